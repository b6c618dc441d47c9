/*
 * Turns keyer text into a list of key-down and key-up durations. HorarioCW lower-cases the text
 * and takes it one character at a time; PasosDeCaracter handles line ends, speed steps and quote
 * marks itself and hands every other character to a Horario. The Horario looks up the Morse
 * pattern and appends the steps. EstadoCW carries the speed bar, its correction and the element
 * time across characters and across calls, so a speed step affects every later character. PasosDe
 * flattens the per-character steps into one list.
 */
#include "HorarioCW.h"

#include "AjustesCW.h"

#include <QHash>

int AjusteDeVelocidad(int ppm, int anterior) {
    int c = anterior;
    // CorreccionVelocidad writes into c and reports success; on failure the previous correction is
    // returned unchanged.
    return CorreccionVelocidad(ppm, &c) ? c : anterior;
}

QString PatronDe(QChar c) {
    // The table is built once, on the first call. Each pattern gets a closing '0' so that cw ends
    // the letter with a letter gap. Characters not in the table give an empty pattern and send
    // nothing.
    static const QHash<QChar, QString> tabla = [] {
        QHash<QChar, QString> t;
        const char *letras[] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
        for (int i = 0; i < 26; ++i)
            t.insert(QChar('a' + i), QString::fromLatin1(letras[i]) + '0');
        const char *cifras[] = {"-----", ".----", "..---", "...--", "....-",
                                ".....", "-....", "--...", "---..", "----."};
        for (int i = 0; i < 10; ++i)
            t.insert(QChar('0' + i), QString::fromLatin1(cifras[i]) + '0');
        const std::pair<char, const char *> signos[] = {
            {',', "--..--"}, {'.', ".-.-.-"}, {'/', "-..-."},  {'\\', "-..-."}, {'=', "-...-"},
            {'?', "..--.."}, {':', "---..."}, {'\'', ".-..-."}, {'(', "-.--.-"}, {')', "-.--.-"},
            {'*', ".-..."},  {'@', "-.--."},  {'&', ".-.-."},   {'%', "...-."},  {'~', "-...-.-"}};
        for (const auto &[c, p] : signos)
            t.insert(QChar(c), QString::fromLatin1(p) + '0');
        return t;
    }();
    return tabla.value(c.toLower());
}

int VelocidadTrasPaso(QChar paso, int ppm) {
    // '>' stops at 40, so 38 gives 40. Any other character lowers the speed, stopping at 10, so 12
    // gives 10.
    if (paso == '>')
        return ppm < 36 ? ppm + 4 : 40;
    return ppm > 14 ? ppm - 4 : 10;
}

// Worked examples: t=70 gives n=210, q=52, r=2, and since q is even the result is 52. t=71 gives
// r=1, so 53. t=73 gives n=219, q=54, r=3, so 55.
int TresCuartos(int t) {
    const int n = 3 * t;
    const int q = n / 4;
    const int r = n % 4;
    if (r < 2)
        return q;
    if (r > 2)
        return q + 1;
    return q % 2 == 0 ? q : q + 1;
}

int PausaEntreLetras(int t) { return 2 * t; }

QChar TomarCaracter(QString &buffer) {
    if (buffer.isEmpty())
        return QChar();
    const QChar c = buffer.at(0);
    buffer = buffer.mid(1, 500);
    return c;
}

namespace {

// The Part's routines, each adding its stretch of the line to the character's steps.
class Horario {
public:
    Horario(EstadoCW &e, QList<PasoCW> &pasos) : e_(e), pasos_(pasos) {}

    // With a correction of 10, T is 60 ms: a dit is 60 ms, a dah 180 ms, and each element is
    // followed by a 45 ms gap.
    int T() const { return e_.TiempoElementoCW + 50; }
    void Esperar(int ms) { pasos_ << PasoCW{false, ms}; }
    void EnviarPunto() { pasos_ << PasoCW{true, T()}; }
    void EnviarRaya() { pasos_ << PasoCW{true, 3 * T()}; }
    void PausaTrasPunto() { Esperar(TresCuartos(T())); }
    void PausaTrasRaya() { Esperar(TresCuartos(T())); }
    void betuszunet() { Esperar(PausaEntreLetras(T())); }

    void cw(const QString &patron) {
        // The element time is copied only here, so a speed step takes effect from the next
        // character that has a pattern.
        e_.TiempoElementoCW = e_.AjusteVelocidadCW;
        // At most 20 symbols are read. A '0' adds the letter gap and ends the character; any other
        // unknown symbol adds only an element gap.
        for (int i = 0; i < std::min<int>(20, patron.size()); ++i) {
            const QChar x = patron.at(i);
            if (x == '.') {
                EnviarPunto();
                PausaTrasPunto();
            } else if (x == '-') {
                EnviarRaya();
                PausaTrasRaya();
            } else if (x == '0') {
                betuszunet();
                return;
            } else {
                PausaTrasPunto();
            }
        }
    }

    void dekod(QChar c) {
        if (c.isNull())
            return;
        // A space adds only a letter gap, timed with the element time left by the previous
        // character. The wait after every character then brings it to a word gap.
        if (c == ' ') {
            betuszunet();
            return;
        }
        const QString PatronMorse = PatronDe(c);
        if (!PatronMorse.isEmpty())
            cw(PatronMorse);
    }

private:
    EstadoCW &e_;
    QList<PasoCW> &pasos_;
};

} // namespace

CaracterCW PasosDeCaracter(QChar c, EstadoCW &estado) {
    CaracterCW r;
    r.c = c;
    // A line end and a speed step produce no steps; the caller reads finDeLinea or velocidadNueva
    // instead.
    if (c == '\n') {
        r.finDeLinea = true;
        return r;
    }
    if (c == '>' || c == '<') {
        estado.velocidad = VelocidadTrasPaso(c, estado.velocidad);
        estado.AjusteVelocidadCW = AjusteDeVelocidad(estado.velocidad, estado.AjusteVelocidadCW);
        r.velocidadNueva = estado.velocidad;
        return r;
    }
    // A quote mark produces nothing at all, not even the wait after a character.
    if (c == '"')
        return r;
    Horario h(estado, r.pasos);
    h.dekod(c);
    h.Esperar(h.T()); // after every character, with the element time left by dekod
    return r;
}

QList<CaracterCW> HorarioCW(QString texto, EstadoCW &estado) {
    QList<CaracterCW> r;
    // The first take already drops everything beyond 501 characters, because TomarCaracter keeps
    // at most 500 behind the character it takes.
    texto = texto.toLower();
    while (!texto.isEmpty())
        r << PasosDeCaracter(TomarCaracter(texto), estado);
    return r;
}

QList<PasoCW> PasosDe(const QList<CaracterCW> &horario) {
    QList<PasoCW> r;
    // Steps are appended in order, and neighbouring steps of the same kind are not merged.
    for (const CaracterCW &c : horario)
        r << c.pasos;
    return r;
}

// A seeded property test of the ADIF reader. Files are written the way real logs are: blocks of
// several programs in one file, each with its own field order, names' letter case and separators,
// this program's export or backup followed by other programs' records, optional fields in some
// records only (or, as a contest logger writes, the same fields in every record of a block),
// fields the import does not keep, keys written again with the same value, remarks quoting records
// or a record's first fields; QSOs sharing dates, minutes and calls (a contest's day, the same
// call on two bands, a QSO logged twice, calls in lower case). They are damaged in known ways, any
// number per record and side by side: lost "<EOR>"s, "<EOR" without ">", "<EOR>" misspelt ("EOR>",
// "<E0R>", "< EOR>") or replaced by text that ends nothing ("[EOR]", "<EOR/>"), text that is no tag
// after a value, one to three keys missing (in the first, a middle or the last record of a run, in
// neighbours, complementing each other, the first field of records in the middle of a long run),
// runs shifted by what their first record lost and their last kept, short and too long lengths (some landing right on a later tag, some reaching past the
// text's end), in one or several runs of 2 to 3,000 records or with no "<EOR>" at all.
// No damage is left out: every file is checked against what must hold whatever the reader's rule
// for cutting records (the model's allowances are listed with Modelo):
// - a file without damage reads exactly, record by record;
// - every kept field of a stored QSO is one written record's value, save the declared allowances
//   and a value whose own length was damaged;
// - no key is stored from inside the text a length that fits nowhere covers;
// - stored QSOs come in the text's order, and no written field is stored twice;
// - the records read are at least the fewest the text allows and at most the records written
//   (plus those a wrong length opened out of values' text);
// - a QSO whose record and both neighbouring "<EOR>"s are undamaged, and that no wrong length
//   reaches, reads exactly, in order, and is stored or not as its written fields are.
// The one tool the checks borrow from the rule is the value rule itself (Lectura): which tags the
// text still holds, and where records end ("<EOR>", damaged ones where a tag could stand).
// Command line (besides Qt Test's): --semilla N and --archivos M run another seed and file count,
// --archivo K only the file K of each row, --resumen every file, with the failing files counted
// per kind of failure and the three smallest of each kind printed, --guardar DIR each failing file
// written to DIR as "row-file.adi". PROP_DEPURAR in the environment also prints the reading, the
// model's stretches and what the other counts and cuts fail on; PROP_CORTAR_TODAS lets the model
// cut right lengths too where the records they hold show and reading them whole leaves damage.
#include "adifimport/ConversionAdif.h"
#include "adifimport/LectorAdif.h"
#include "adifimport/RespaldoAdif.h"
#include "platform/Runtime.h"
#include "search/ExportarAdif.h"

#include <QVarLengthArray>
#include <QtTest>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace {

struct Opciones {
    quint64 semilla = 20240106;
    int archivos = 10000; // over the four rows, most of them to other programs' files
    int archivo = -1;     // only this file of each row, whatever the count
    bool resumen = false;
    QString carpeta; // where the failing files are written, if given
};
Opciones opciones;

// ---- Randomness: one generator per file, from the seed, the row and the file's index.

struct Azar {
    std::mt19937_64 g;
    Azar(quint64 semilla, int fila, int indice) {
        std::seed_seq s{quint32(semilla), quint32(semilla >> 32), quint32(fila), quint32(indice)};
        g.seed(s);
    }
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }
    qint64 entre64(qint64 a, qint64 b) { return std::uniform_int_distribution<qint64>(a, b)(g); }
    // Spread over orders of magnitude: as many small values as large ones.
    int escalonado(int a, int b) {
        const double x = std::uniform_real_distribution<double>(std::log(double(a)), std::log(double(b) + 1))(g);
        return std::clamp(int(std::exp(x)), a, b);
    }
    bool si(double p) { return std::bernoulli_distribution(p)(g); }
    template <typename T> const T &uno(const QList<T> &l) { return l[entre(0, int(l.size()) - 1)]; }
    template <typename T> void barajar(QList<T> &l) { std::shuffle(l.begin(), l.end(), g); }
};

// ---- Fields.

const std::pair<Campo, const char *> kNombres[] = {
    {Campo::MY_SIG_INFO, "MY_SIG_INFO"}, {Campo::SOTA_REF, "SOTA_REF"}, {Campo::MY_SOTA_REF, "MY_SOTA_REF"},
    {Campo::SIG_INFO, "SIG_INFO"}, {Campo::NAME, "NAME"}, {Campo::GRIDSQUARE, "GRIDSQUARE"},
    {Campo::MY_GRIDSQUARE, "MY_GRIDSQUARE"}, {Campo::QSL_RCVD, "QSL_RCVD"},
    {Campo::STATION_CALLSIGN, "STATION_CALLSIGN"}, {Campo::CALL, "CALL"}, {Campo::QSO_DATE, "QSO_DATE"},
    {Campo::TIME_ON, "TIME_ON"}, {Campo::BAND, "BAND"}, {Campo::FREQ, "FREQ"}, {Campo::RST_SENT, "RST_SENT"},
    {Campo::RST_RCVD, "RST_RCVD"}, {Campo::OPERATOR, "OPERATOR"}, {Campo::MODE, "MODE"},
    {Campo::PROP_MODE, "PROP_MODE"}, {Campo::COMMENT, "COMMENT"}, {Campo::SAT_NAME, "SAT_NAME"},
    {Campo::PROGRAMID, "PROGRAMID"}, {Campo::APP_CORVALEN_PVO, kCampoEstadoPvO}};
static_assert(std::size(kNombres) == kCamposLeidos);

QByteArray nombreDe(Campo c) { return kNombres[static_cast<int>(c)].second; }

// The kept field an upper-case name names, or -1.
int campoDe(const QByteArray &nombre) {
    static const QHash<QByteArray, int> campos = [] {
        QHash<QByteArray, int> h;
        for (const auto &[c, n] : kNombres)
            h.insert(n, static_cast<int>(c));
        return h;
    }();
    return campos.value(nombre, -1);
}

constexpr Campo kClaves[] = {Campo::CALL, Campo::QSO_DATE, Campo::TIME_ON};
bool esClave(int c) {
    return c == int(Campo::CALL) || c == int(Campo::QSO_DATE) || c == int(Campo::TIME_ON);
}

// ---- The text's grammar, as the value rule words it: tags, blanks, where a declared length ends.

bool esBlanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool esNombre(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

enum class TipoTag { Ninguna, Campo, Eor, Eoh };
struct Tag {
    TipoTag tipo = TipoTag::Ninguna;
    QByteArray nombre; // upper case
    qint64 largo = 0;
    qsizetype valor = 0; // first byte after '>'
};

// A tag "<NAME:n[:t]>" (blanks allowed before n), "<EOR>" or "<EOH>" at d[i], in any letter case.
Tag tagEn(const QByteArray &d, qsizetype i) {
    Tag t;
    const qsizetype n = d.size();
    if (i >= n || d[i] != '<')
        return t;
    qsizetype j = i + 1;
    while (j < n && j - i - 1 <= 64 && esNombre(d[j]))
        ++j;
    if (j == i + 1 || j - i - 1 > 64 || j >= n)
        return t;
    if (d[j] == '>') {
        const QByteArray nombre = d.mid(i + 1, j - i - 1).toUpper();
        if (nombre == "EOR" || nombre == "EOH") {
            t.tipo = nombre == "EOR" ? TipoTag::Eor : TipoTag::Eoh;
            t.valor = j + 1;
        }
        return t;
    }
    if (d[j] != ':')
        return t;
    qsizetype k = j + 1;
    while (k < n && (d[k] == ' ' || d[k] == '\t'))
        ++k;
    int cifras = 0;
    qint64 largo = 0;
    while (k < n && d[k] >= '0' && d[k] <= '9' && cifras <= 10) {
        largo = largo * 10 + (d[k] - '0');
        ++k;
        ++cifras;
    }
    if (cifras == 0 || cifras > 10)
        return t;
    if (k < n && d[k] == ':') {
        const qsizetype tipo = ++k;
        while (k < n && k - tipo < 64 && esNombre(d[k]))
            ++k;
        if (k == tipo)
            return t;
    }
    if (k >= n || d[k] != '>')
        return t;
    t.tipo = TipoTag::Campo;
    t.nombre = d.mid(i + 1, j - i - 1).toUpper();
    t.largo = largo;
    t.valor = k + 1;
    return t;
}

// The length of the valid UTF-8 character at d[i] (1 for ASCII), or 0.
int largoUtf8(const QByteArray &d, qsizetype i) {
    const uchar c = uchar(d[i]);
    if (c < 0x80)
        return 1;
    int extra;
    uint cp;
    if (c >= 0xC2 && c <= 0xDF)
        extra = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        extra = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        extra = 3, cp = c & 0x07;
    else
        return 0;
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= d.size() || (uchar(d[i + k]) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (uchar(d[i + k]) & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return extra + 1;
}

// The end of n UTF-8 characters from v, or -1 where the bytes stop being valid UTF-8 or the text ends first.
qsizetype finEnCaracteres(const QByteArray &d, qsizetype v, qint64 n) {
    qsizetype p = v;
    for (qint64 k = 0; k < n; ++k) {
        if (p >= d.size())
            return -1;
        const int l = largoUtf8(d, p);
        if (l == 0)
            return -1;
        p += l;
    }
    return p;
}

// The UTF-8 characters of d[a, b), or -1 where those bytes are no valid UTF-8.
qint64 caracteresEntre(const QByteArray &d, qsizetype a, qsizetype b) {
    qint64 n = 0;
    for (qsizetype p = a; p < b; ++n) {
        const int l = largoUtf8(d, p);
        if (l == 0 || p + l > b)
            return -1;
        p += l;
    }
    return n;
}

// An "<EOR" that lost its ">" at e: a blank, a line end, a "<" or the end of the text after it.
bool eorAbierto(const QByteArray &d, qsizetype e) {
    return d.mid(e, 4).toUpper() == "<EOR" && (e + 4 == d.size() || esBlanco(d[e + 4]) || d[e + 4] == '<');
}
// An "<EOR>" misspelt at e as other programs' files show it: "EOR>" without its "<", "<E0R>", "< EOR>".
bool eorMal(const QByteArray &d, qsizetype e) {
    const QByteArray x = d.mid(e, 6).toUpper();
    return (x.startsWith("EOR>") && (e == 0 || (d[e - 1] != '<' && (e == 1 || d[e - 1] != ' ' || d[e - 2] != '<')))) ||
           x.startsWith("<E0R>") || x.startsWith("< EOR>");
}

// A value ending at e fits: after it, past blanks and line ends, comes a tag, an "<EOR" that lost
// its ">", a misspelt "<EOR>", or the end of the text.
bool encaja(const QByteArray &d, qsizetype e) {
    while (e < d.size() && esBlanco(d[e]))
        ++e;
    return e >= d.size() || tagEn(d, e).tipo != TipoTag::Ninguna || eorAbierto(d, e) || eorMal(d, e);
}

// ---- The QSOs' keys, as real logs have them: a contest's one or two days with many QSOs in one
// minute, a day's log with the same call on two bands, a QSO logged twice, calls in lower case.

const QList<QString> kIndicativos = {
    "LU1AB",  "EA2CD", "K6CA",  "LU4FM/P",   "CE3ABC",  "PY2XX", "W1AW",   "LU9DPD", "CX2AQ", "VK2ABC",
    "JA1XYZ", "G4ABC", "F5XYZ", "EA8/DL1XY", "LU5FF/M", "EA7HZ", "XE1ABC", "OA4DX",  "HC1AB", "LU8EJ",
    "EA3GHQ", "N2XYZ", "LU2CHQ", "EA1ÑA"};
const QList<QString> kPrefijos = {"LU", "EA", "CE", "PY", "CX", "OA", "HC", "XE", "VK", "JA", "DL", "ON", "PA", "K", "W", "N"};

QString letras(Azar &az, int n) {
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar('A' + az.entre(0, 25));
    return s;
}

QString nuevaLlamada(Azar &az) {
    if (az.si(0.3))
        return az.uno(kIndicativos);
    QString c = az.uno(kPrefijos) + QString::number(az.entre(0, 9)) + letras(az, az.entre(2, 3));
    if (az.si(0.1))
        c += QStringLiteral("/P");
    return c;
}

QString hora(int minuto, int segundo, bool conSegundos) {
    QString t = QStringLiteral("%1%2").arg(minuto / 60 % 24, 2, 10, QLatin1Char('0')).arg(minuto % 60, 2, 10, QLatin1Char('0'));
    if (conSegundos)
        t += QStringLiteral("%1").arg(segundo, 2, 10, QLatin1Char('0'));
    return t;
}

// The keys of a file's QSOs, one after the other.
struct Diario {
    bool concurso = false;
    double minusculas = 0; // share of calls written in lower case
    double segundos = 0;   // share of times with seconds
    QDate fecha;
    int minuto = 0;
    QList<QString> llamadas; // the calls worked so far
    std::array<QString, 3> ultimas; // the last QSO's keys

    Diario(Azar &az) {
        concurso = az.si(0.3);
        minusculas = az.si(0.15) ? az.entre(1, 10) / 10.0 : 0;
        segundos = az.uno(QList<double>{0, 0, 0.5, 1});
        fecha = QDate(az.entre(2015, 2025), az.entre(1, 12), az.entre(1, 28));
        minuto = az.entre(0, 23 * 60);
    }
    // CALL, QSO_DATE and TIME_ON of the next QSO.
    std::array<QString, 3> siguiente(Azar &az) {
        if (!ultimas[0].isEmpty() && az.si(0.03))
            return ultimas; // logged twice
        const int paso = concurso ? (az.si(0.4) ? 0 : az.entre(1, 3)) : (az.si(0.2) ? 0 : az.entre(1, 300));
        minuto += paso;
        if (minuto >= 24 * 60 && (!concurso || az.si(0.5))) {
            fecha = fecha.addDays(minuto / (24 * 60));
            minuto %= 24 * 60;
        }
        minuto %= 24 * 60;
        QString llamada;
        if (!llamadas.isEmpty() && az.si(concurso ? 0.15 : 0.25))
            llamada = llamadas[az.entre(std::max(0, int(llamadas.size()) - 20), int(llamadas.size()) - 1)].toUpper();
        else
            llamadas << (llamada = nuevaLlamada(az));
        if (az.si(minusculas))
            llamada = llamada.toLower();
        ultimas = {llamada, fecha.toString(QStringLiteral("yyyyMMdd")), hora(minuto, az.entre(0, 59), az.si(segundos))};
        return ultimas;
    }
};

// The keys of a record quoted in a value: calls and dates of their own.
QString llamadaCitada(Azar &az) { return QStringLiteral("ZZ") + QString::number(az.entre(0, 9)) + letras(az, 3); }
QString fechaCitada(Azar &az) { return QDate(az.entre(2001, 2010), az.entre(1, 12), az.entre(1, 28)).toString(QStringLiteral("yyyyMMdd")); }

// ---- Values of the fields that are no keys.

const QList<QString> kPropios = {"LU5XYZ", "EA4ABC", "CE2XX", "LU1AA/M"};
const QList<std::pair<QString, QString>> kBandas = {
    {"160m", "1.840"}, {"80m", "3.573"}, {"40m", "7.074"},  {"20m", "14.074"}, {"15m", "21.250"},
    {"10m", "28.500"}, {"6m", "50.313"}, {"2m", "145.500"}, {"70cm", "433.500"}};
const QList<QString> kModos = {"SSB", "CW", "FT8", "FM", "RTTY", "AM", "FT4"};
const QList<QString> kReportes = {"59", "599", "57", "579", "-12", "+03"};
const QList<QString> kNombresOp = {"Ana", "José Luis", "Begoña", "Raúl", "Muñoz", "Íñigo", "Güemes",
                                   "Ñandú", " María", "Sofía  Pérez", "Ana ", "Ñandú  ", "José "};
const QList<QString> kComentarios = {"Buena señal", "QSL vía buró", "Temp 20°C en Ushuaia", "Feliz año",
                                     "20240106 0900 K9ZZ", "antena a 10 m, ¡excelente!", "73 de Peñarol",
                                     "  dos blancos", "señal ok   ", "€ 5 "};
// "<", ">" and ":" anywhere.
const QList<QString> kSignos = {"1<2", "a>b", "x:y", "<>", "<:>", "a < b > c", "::", "> <", "<<", ">>",
                                "de 3:30 a 4:00", "<a", "b>", ":<EO", "<EOR", "EOR>", "<eor", "<EOF>", "<EOH",
                                ">fin", ":"};
// Values holding tag-like text that no record quotes.
const QList<QString> kEtiquetas = {"sked <EOR> ok", "<EOR>", "nota <EOH> fin", "a<b:2>cd", "Tomás <EOR>",
                                   "Eva <EOH>", "<NAME:4>Juan", "<eor>minúsculas", "x<MODE:2>CW<EOR>y"};
const QList<QString> kLineas = {"línea uno\r\nlínea dos", "uno\ndos", "tres\rcuatro", "fin\r\n  sangría",
                                "a\n\nb", "\r\ninicio"};
const QList<QString> kAnchos = {"Precio 5 €", "𝄞 clave de sol", "€€€", "ok 𝄞", "★ DX ★", "😀", "€ 𝄞 € 𝄞"};
// Windows-1252 text to write as such inside a UTF-8 file.
const QList<QString> kCp1252 = {"Peñarol", "Temp 20°C", "¡excelente!", "Muñoz", "5 €", "José", "año"};
const QList<QString> kCuadros = {"FF78", "GF05TJ", "IN80dk", "JN11", "FG76"};
const QList<QString> kReferencias = {"AR-0012", "EA-0345", "K-0001", "LU/CB-001"};
const QList<QString> kConfirmadas = {"Y", "N", "R"};

// A record quoted in a value, with keys of its own: whole, cut, in words, or after an "<EOR>" whole
// records and the first fields of one, up to the value's end (right lengths keep them all a value).
QStringList camposCitados(Azar &az) {
    auto campo = [&](QString nombre, const QString &v) {
        if (az.si(0.3))
            nombre = nombre.toLower();
        return QLatin1Char('<') + nombre + QLatin1Char(':') + QString::number(v.size()) +
               (az.si(0.2) ? QStringLiteral(":S") : QString()) + QLatin1Char('>') + v;
    };
    QStringList partes = {campo(QStringLiteral("CALL"), llamadaCitada(az)),
                          campo(QStringLiteral("QSO_DATE"), fechaCitada(az)),
                          campo(QStringLiteral("TIME_ON"), hora(az.entre(0, 24 * 60 - 1), 0, false))};
    if (az.si(0.3))
        partes.insert(az.entre(0, 3), campo(QStringLiteral("BAND"), QStringLiteral("20m")));
    return partes;
}
// After an "<EOR>", up to the value's end, whole records, ended by their "<EOR>"s, or the first
// fields of one (what a length that swallowed records holds too).
QString registrosTrasEor(Azar &az) {
    QString s = QStringLiteral("ej<EOR>");
    if (az.si(0.5)) {
        for (int k = az.entre(1, 2); k > 0; --k)
            s += camposCitados(az).join(QString()) + QStringLiteral("<EOR>");
        return s;
    }
    if (az.si(0.3))
        s += camposCitados(az).join(QString()) + QStringLiteral("<EOR>");
    const QStringList partes = camposCitados(az);
    return s + partes.first(az.entre(1, int(partes.size()))).join(QString());
}
QString registroCitado(Azar &az) {
    QStringList partes = camposCitados(az);
    switch (az.entre(0, 6)) {
    case 0: return partes.join(QString()) + QStringLiteral("<EOR>");
    case 1: return partes.join(QString());
    case 2: return QStringLiteral("ej: ") + partes.join(QStringLiteral(" ")) + QStringLiteral(" <EOR> fin");
    case 3: return QStringLiteral("x<EOR>") + partes.join(QString()) + QStringLiteral(" fin");
    case 4: return QStringLiteral("ver ") + partes[az.entre(0, int(partes.size()) - 1)];
    case 5: {
        partes.removeAt(az.entre(0, int(partes.size()) - 1));
        return partes.join(QString()) + (az.si(0.5) ? QStringLiteral("<EOR>") : QString());
    }
    default: return registrosTrasEor(az);
    }
}

QString textoLibre(Azar &az, const QList<QString> &comunes) {
    switch (az.entre(0, 11)) {
    case 0: return az.uno(kSignos);
    case 1: return az.uno(kEtiquetas);
    case 2: return az.uno(kLineas);
    case 3: return az.uno(kAnchos);
    case 4:
    case 5: return registroCitado(az);
    default: return az.uno(comunes);
    }
}

QString valorDe(Azar &az, Campo c) {
    switch (c) {
    case Campo::STATION_CALLSIGN:
    case Campo::OPERATOR: return az.uno(kPropios);
    case Campo::BAND: return az.uno(kBandas).first;
    case Campo::FREQ: return az.uno(kBandas).second;
    case Campo::MODE: return az.uno(kModos);
    case Campo::RST_SENT:
    case Campo::RST_RCVD: return az.uno(kReportes);
    case Campo::NAME: return textoLibre(az, kNombresOp);
    case Campo::COMMENT: return textoLibre(az, kComentarios);
    case Campo::GRIDSQUARE:
    case Campo::MY_GRIDSQUARE: return az.uno(kCuadros);
    case Campo::SIG_INFO:
    case Campo::SOTA_REF:
    case Campo::MY_SIG_INFO:
    case Campo::MY_SOTA_REF: return az.uno(kReferencias);
    case Campo::QSL_RCVD: return az.uno(kConfirmadas);
    default: return QStringLiteral("x");
    }
}

// ---- The way a file is written.

// Blanks and line ends as escapes.
QString visible(const QByteArray &b) {
    QString s = QString::fromLatin1(b);
    s.replace('\t', QStringLiteral("\\t")).replace('\r', QStringLiteral("\\r")).replace('\n', QStringLiteral("\\n"));
    return s;
}

enum class Escritor { Otro, Exportacion, Respaldo, RespaldoUtf8 };
enum class Cabecera { Ninguna, Etiquetas, Texto, ConEor };

// How one program writes its records: a file holds one block per program that wrote into it.
struct Bloque {
    QByteArray separador; // between the fields of a record
    int letras = 0;       // tag names: 0 upper case, 1 lower case, 2 mixed
    bool tipos = false;   // type indicators, of any letter
    bool ceros = false;   // lengths with leading zeros, now and then
    bool blanco = false;  // a blank after the colon, now and then
    bool ajenoPrimero = false; // a field the import does not keep first in every record
    QList<Campo> orden; // the kept fields' order, the same in every record of the block
    // A contest logger's block: every record writes the same fields (fijos besides the keys), none
    // twice, no other field now and then.
    bool uniforme = false;
    QList<Campo> fijos;
    // Keys every record writes again, with the same value, after its first otraVezTras kept fields
    // (at its end where it has fewer): a program that ends each record with its CALL, say.
    QList<Campo> otraVez;
    int otraVezTras = 0;
};

struct Forma {
    Escritor escritor = Escritor::Otro;
    bool utf8 = false;
    bool enCaracteres = false; // lengths count characters (UTF-8 only)
    bool bom = false;
    QByteArray finLinea = "\r\n";
    bool cp1252 = false;  // some values in Windows-1252 inside the UTF-8 text
    Cabecera cabecera = Cabecera::Ninguna;
    QList<Bloque> bloques; // other programs' ways of writing, in the file's order
    int propios = 0;       // this program's file: its records, before the other blocks'

    bool propio() const { return escritor != Escritor::Otro; }
    QString codificacion() const {
        return !utf8 ? QStringLiteral("Windows-1252") : enCaracteres ? QStringLiteral("UTF-8 en caracteres")
                                                                     : QStringLiteral("UTF-8 en bytes");
    }
    QString escritorTexto() const {
        static const char *const n[] = {"otro programa", "exportación propia", "respaldo propio",
                                        "respaldo guardado como UTF-8"};
        return QString::fromUtf8(n[static_cast<int>(escritor)]);
    }
    QString texto() const {
        QStringList t{escritorTexto(), codificacion()};
        if (!propio()) {
            static const char *const c[] = {"sin cabecera", "cabecera", "texto y cabecera", "cabecera con <EOR>"};
            t << (finLinea == "\r\n" ? "CR LF" : finLinea == "\n" ? "LF" : "CR") << QString::fromUtf8(c[int(cabecera)]);
            if (bom)
                t << QStringLiteral("BOM");
            if (cp1252)
                t << QStringLiteral("valores en Windows-1252");
        }
        for (const Bloque &b : bloques) {
            static const char *const l[] = {"mayúsculas", "minúsculas", "mezcladas"};
            QStringList o;
            for (Campo c : b.orden)
                if (esClave(int(c)))
                    o << QString::fromLatin1(nombreDe(c));
            QStringList x{b.separador.isEmpty() ? QStringLiteral("campos juntos")
                                                : QStringLiteral("campos separados por \"%1\"").arg(visible(b.separador)),
                          QStringLiteral("nombres en ") + QString::fromUtf8(l[b.letras]), o.join(QLatin1Char('-'))};
            if (b.tipos)
                x << QStringLiteral("con tipos");
            if (b.ceros)
                x << QStringLiteral("largos con ceros");
            if (b.blanco)
                x << QStringLiteral("blanco tras los dos puntos");
            if (b.ajenoPrimero)
                x << QStringLiteral("un campo no guardado primero");
            if (b.uniforme)
                x << QStringLiteral("todos los registros con los mismos campos");
            if (!b.otraVez.isEmpty()) {
                QStringList o;
                for (Campo c : b.otraVez)
                    o << QString::fromLatin1(nombreDe(c));
                x << QStringLiteral("%1 otra vez tras %2 campos").arg(o.join(QLatin1Char('-'))).arg(b.otraVezTras);
            }
            t << QStringLiteral("bloque (") + x.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return t.join(QStringLiteral(", "));
    }
};

const QList<Campo> kCamposOtros = {Campo::STATION_CALLSIGN, Campo::CALL,     Campo::QSO_DATE,   Campo::TIME_ON,
                                   Campo::BAND,             Campo::FREQ,     Campo::MODE,       Campo::RST_SENT,
                                   Campo::RST_RCVD,         Campo::NAME,     Campo::COMMENT,    Campo::GRIDSQUARE,
                                   Campo::MY_GRIDSQUARE,    Campo::OPERATOR, Campo::SIG_INFO,   Campo::QSL_RCVD};

Bloque elegirBloque(Azar &az, const Forma &f) {
    Bloque b;
    const QByteArray separadores[] = {"", " ", f.finLinea, "\t", "\t" + f.finLinea};
    b.separador = separadores[az.entre(0, 4)];
    b.letras = az.entre(0, 2);
    b.tipos = az.si(0.3);
    b.ceros = az.si(0.15);
    b.blanco = az.si(0.15);
    b.ajenoPrimero = az.si(0.15);
    b.orden = kCamposOtros;
    az.barajar(b.orden);
    b.uniforme = az.si(0.3);
    if (b.uniforme)
        for (Campo c : kCamposOtros)
            if (!esClave(static_cast<int>(c)) && (c == Campo::BAND || c == Campo::MODE || az.si(0.4)))
                b.fijos << c;
    if (az.si(0.12)) {
        const int k = az.entre(0, 3);
        b.otraVez = k < 2 ? QList<Campo>{Campo::CALL} : k < 3 ? QList<Campo>{Campo::QSO_DATE, Campo::TIME_ON}
                                                            : QList<Campo>{Campo::CALL, Campo::QSO_DATE, Campo::TIME_ON};
        b.otraVezTras = az.si(0.5) ? 99 : az.entre(3, 8);
    }
    return b;
}

Forma elegirForma(Azar &az, Escritor escritor) {
    Forma f;
    f.escritor = escritor;
    if (f.propio()) {
        f.utf8 = f.enCaracteres = escritor == Escritor::RespaldoUtf8;
        // Now and then other programs' records added after this program's.
        for (int k = az.si(0.3) ? az.entre(1, 2) : 0; k > 0; --k)
            f.bloques << elegirBloque(az, f);
        return f;
    }
    f.utf8 = az.si(0.6);
    f.enCaracteres = f.utf8 && az.si(0.5);
    f.bom = f.utf8 && az.si(0.25);
    f.cp1252 = f.utf8 && az.si(0.2);
    const QByteArray fines[] = {"\r\n", "\n", "\r"};
    f.finLinea = fines[az.entre(0, 2)];
    const int c = az.entre(0, 9);
    f.cabecera = c < 3 ? Cabecera::Ninguna : c < 6 ? Cabecera::Etiquetas : c < 8 ? Cabecera::Texto : Cabecera::ConEor;
    for (int k = az.si(0.4) ? az.entre(2, 3) : 1; k > 0; --k)
        f.bloques << elegirBloque(az, f);
    return f;
}

// ---- Records as written.

// "<EOR>", none, "<EOR" without ">", misspelt, or text like it that ends no record ("[EOR]", "<EOR/>")
enum class Fin { Eor, SinEor, Abierto, Mal, Basura };
enum class DanoLargo { Ninguno, Corto, Largo, HastaEtiqueta, Lejos };
const char *const kDanosLargo[] = {"", "largo corto", "largo de más", "largo de más hasta una etiqueta",
                                   "largo de más, lejos"};

// One field as written: name (in the file's letter case), value, the kept field it is, if any.
struct Pieza {
    QByteArray nombre;
    QString valor;
    int campo = -1;
    bool repetida = false; // a field written a second time (a key: with the same value)
    bool cp1252 = false;   // written in Windows-1252 inside a UTF-8 file
    QByteArray tipo;       // type indicator, or empty
    int ceros = 0;         // leading zeros of the length
    bool blanco = false;   // a blank after the colon
    DanoLargo dano = DanoLargo::Ninguno;
    qint64 declarado = 0; // the length written, when damaged
    QByteArray basura;    // text that is no tag right after the value (its length then fits nowhere)
    // Filled as the file is written: in the file, where its tag, its value and the value's end are.
    qsizetype etiqueta = 0, inicio = 0, fin = 0;
};

struct Registro {
    QList<Pieza> piezas; // every field, in order
    QByteArray separador; // between its fields
    QByteArray eor = "<EOR>"; // as written, misspelt where fin is Mal
    Fin fin = Fin::Eor;
    bool uniforme = false; // of a block whose records all write the same fields
    quint32 sinClaves = 0; // the kept fields left out (keys, or BAND and MODE), one bit per field
    // Filled as the file is written.
    qsizetype inicio = 0, posEor = -1; // in the file; posEor: its "<EOR>" (damaged too), -1 without one
    qsizetype final = 0;               // after its line end

    bool escrita(const Pieza &p) const { return p.campo < 0 || !(sinClaves & (1u << p.campo)); }
    bool danado() const {
        return fin != Fin::Eor || sinClaves != 0 || std::any_of(piezas.cbegin(), piezas.cend(), [](const Pieza &p) {
                   return p.dano != DanoLargo::Ninguno || !p.basura.isEmpty();
               });
    }
};

enum class Escena { SinDano, Sueltos, Tramo, SinNingunEor };
const char *const kEscenas[] = {"sin daño", "daños sueltos", "un tramo sin <EOR>", "sin ningún <EOR>"};

struct Archivo {
    Forma forma;
    Escena escena = Escena::SinDano;
    QByteArray antes;           // text before the header's fields
    QList<Pieza> cabecera;      // the header's fields, "<EOH>" written after them
    QByteArray eoh;             // "<EOH>" in the file's letter case, or empty without a header
    QByteArray trasCampoCabecera; // after each header field
    QByteArray pie;
    QList<Registro> registros;
    QByteArray bytes;
    qsizetype finCabecera = 0; // after the header's "<EOH>"
};

QByteArray enLetras(Azar &az, QByteArray nombre, int letras) {
    for (char &ch : nombre)
        if (letras == 1 || (letras == 2 && az.si(0.5)))
            ch = char(QChar::toLower(uint(uchar(ch))));
    return nombre;
}

QByteArray codificar(const Pieza &p, const Forma &f) {
    return f.utf8 && !p.cp1252 ? p.valor.toUtf8() : rt::aCp1252(p.valor);
}
// The value's right length in the file's count.
qint64 largoDe(const Pieza &p, const Forma &f) {
    if (f.enCaracteres && !p.cp1252)
        return p.valor.toUcs4().size();
    return codificar(p, f).size();
}
qint64 largoEscrito(const Pieza &p, const Forma &f) { return p.dano != DanoLargo::Ninguno ? p.declarado : largoDe(p, f); }

// ---- Other programs' records.

// The fields of another program's record: the kept ones in the block's order, now and then one
// written twice (the first counts) and fields the reader skips.
QList<Pieza> piezasDe(Azar &az, const std::map<Campo, QString> &qso, const Forma &f, const Bloque &b) {
    QList<Pieza> piezas;
    for (Campo c : b.orden)
        if (qso.count(c))
            piezas << Pieza{enLetras(az, nombreDe(c), b.letras), qso.at(c), static_cast<int>(c)};
    if (!b.uniforme && az.si(0.1)) {
        QList<int> repetibles;
        for (int i = 0; i < piezas.size(); ++i)
            if (!esClave(piezas[i].campo))
                repetibles << i;
        if (!repetibles.isEmpty()) {
            const int i = az.uno(repetibles);
            Pieza otra = piezas[i];
            otra.valor = valorDe(az, static_cast<Campo>(otra.campo));
            if (otra.valor == piezas[i].valor)
                otra.valor += QStringLiteral("x");
            otra.repetida = true;
            piezas.insert(az.entre(i + 1, int(piezas.size())), otra);
        }
    }
    // Keys written again with the same value (a call now and then in another letter case): the
    // block's habit, or now and then in one record.
    auto otraVez = [&](int i, int donde) {
        Pieza otra = piezas[i];
        otra.nombre = enLetras(az, nombreDe(static_cast<Campo>(otra.campo)), b.letras);
        if (otra.campo == int(Campo::CALL) && az.si(0.3))
            otra.valor = otra.valor == otra.valor.toUpper() ? otra.valor.toLower() : otra.valor.toUpper();
        otra.repetida = true;
        piezas.insert(donde, otra);
    };
    if (!b.otraVez.isEmpty()) {
        const int donde = std::min<int>(b.otraVezTras, int(piezas.size()));
        for (int k = int(b.otraVez.size()) - 1; k >= 0; --k)
            for (int i = 0; i < donde; ++i)
                if (piezas[i].campo == int(b.otraVez[k]) && !piezas[i].repetida) {
                    otraVez(i, donde);
                    break;
                }
    } else if (az.si(0.05)) {
        QList<int> claves;
        for (int i = 0; i < piezas.size(); ++i)
            if (esClave(piezas[i].campo))
                claves << i;
        if (!claves.isEmpty()) {
            const int i = az.uno(claves);
            otraVez(i, az.entre(i + 1, int(piezas.size())));
        }
    }
    static const QList<std::pair<QByteArray, QString>> ajenos = {
        {"NOTES", "nota libre"}, {"APP_X_Y", "abc"}, {"USERDEF1", "Córdoba"}, {"MY_RIG", "IC-7300"},
        {"CONTEST_ID", "CQ-WW-SSB"}, {"SRX", "0123"}, {"STX", "57"}, {"QTH", "Bahía Blanca"}, {"CQZ", "13"}};
    for (int n = b.uniforme ? 0 : az.entre(0, 2); n > 0; --n) {
        const auto &[nombre, valor] = az.uno(ajenos);
        bool ya = false;
        for (const Pieza &p : piezas)
            ya = ya || p.nombre.toUpper() == nombre;
        if (!ya)
            piezas.insert(az.entre(0, int(piezas.size())), Pieza{enLetras(az, nombre, b.letras), valor});
    }
    if (b.ajenoPrimero)
        piezas.prepend(Pieza{enLetras(az, "TX_PWR", b.letras), QString::number(az.entre(5, 1500))});
    for (Pieza &p : piezas) {
        if (b.tipos && az.si(0.7))
            p.tipo = QByteArray(1, az.si(0.5) ? char('A' + az.entre(0, 25)) : char('a' + az.entre(0, 25)));
        if (b.ceros && az.si(0.5))
            p.ceros = az.entre(1, 3);
        p.blanco = b.blanco && az.si(0.5);
        if (f.cp1252 && (p.campo < 0 || p.campo == int(Campo::NAME) || p.campo == int(Campo::COMMENT)) && az.si(0.3))
            p.valor = az.uno(kCp1252), p.cp1252 = true;
        if (!f.utf8 || p.cp1252)
            p.valor = rt::deCp1252(rt::aCp1252(p.valor)); // what the code page keeps
    }
    return piezas;
}

// n records of a block: each with the diary's keys, its band and mode most often, other fields now and then.
QList<Registro> registrosOtros(Azar &az, int n, const Forma &f, const Bloque &b, Diario &diario) {
    QList<Registro> registros;
    for (int i = 0; i < n; ++i) {
        std::map<Campo, QString> qso;
        const auto claves = diario.siguiente(az);
        for (int k = 0; k < 3; ++k)
            qso[kClaves[k]] = claves[k];
        for (Campo c : kCamposOtros)
            if (!esClave(static_cast<int>(c)) &&
                (b.uniforme ? b.fijos.contains(c) : az.si(c == Campo::BAND || c == Campo::MODE ? 0.8 : 0.4)))
                qso[c] = valorDe(az, c);
        Registro r;
        r.piezas = piezasDe(az, qso, f, b);
        r.separador = b.separador;
        r.uniforme = b.uniforme;
        r.eor = '<' + enLetras(az, "EOR", b.letras) + '>';
        registros << r;
    }
    return registros;
}

// ---- This program's records: RegistroAdif's and RegistroRespaldo's lines, read back into fields.

void escribirPieza(QByteArray &b, Pieza &p, const Forma &f);

// The fields of a record line this program wrote ("<NAME:n>" then n Windows-1252 bytes, up to "<EOR>").
QList<Pieza> piezasDeLinea(const QByteArray &b) {
    QList<Pieza> piezas;
    qsizetype i = 0;
    while (i < b.size()) {
        const Tag t = tagEn(b, i);
        if (t.tipo == TipoTag::Eor)
            return piezas;
        if (t.tipo != TipoTag::Campo)
            qFatal("línea propia ilegible en %lld: %s", qlonglong(i), b.constData());
        Pieza p;
        p.nombre = b.mid(i + 1, t.nombre.size());
        p.valor = rt::deCp1252(b.mid(t.valor, t.largo));
        p.campo = campoDe(t.nombre);
        piezas << p;
        i = t.valor + t.largo;
    }
    qFatal("línea propia sin <EOR>: %s", b.constData());
}

FilaRespaldo filaRespaldo(Azar &az, Diario &diario, int i, const Forma &f) {
    FilaRespaldo r;
    r.micall = az.uno(kPropios);
    auto claves = diario.siguiente(az);
    r.estacion = claves[0].toUpper(); // the log holds calls in upper case
    const QString &fecha = claves[1], &hora = claves[2];
    r.fecha = fecha.mid(6, 2) + '/' + fecha.mid(4, 2) + '/' + fecha.left(4);
    r.hora = hora.left(2) + ':' + hora.mid(2, 2);
    r.modo = az.uno(kModos);
    const auto banda = az.uno(kBandas);
    r.banda = banda.first;
    r.frecuencia = banda.second;
    r.rse = az.uno(kReportes);
    r.rsr = az.uno(kReportes);
    auto opcional = [&](double p, Campo c) { return az.si(p) ? valorDe(az, c) : QString(); };
    r.operador = opcional(0.25, Campo::OPERATOR);
    r.obs = opcional(0.6, Campo::COMMENT);
    r.migrid = opcional(0.25, Campo::MY_GRIDSQUARE);
    r.sugrid = opcional(0.25, Campo::GRIDSQUARE);
    r.sota = opcional(0.25, Campo::SOTA_REF);
    r.pota = opcional(0.25, Campo::SIG_INFO);
    r.mypota = opcional(0.25, Campo::MY_SIG_INFO);
    r.mysota = opcional(0.25, Campo::MY_SOTA_REF);
    if (f.escritor != Escritor::Exportacion && az.si(0.4))
        r.pvo = QString::number(az.entre(0, 2));
    r.nombreLog = QStringLiteral("Log %1").arg(i % 3);
    return r;
}

// The search list's row (FilaQSO cells) that the export writes.
QStringList filaLista(const FilaRespaldo &r) {
    return {"nombre1", "1",        r.estacion, r.banda,  r.frecuencia, r.modo, r.rse,  r.rsr,    r.fecha,  r.hora, r.micall,
            r.operador, r.obs,     r.migrid,   r.sugrid, r.pvo,        "",     "",     r.sota,   r.mypota, r.pota, r.mysota};
}

QList<Registro> registrosPropios(Azar &az, int n, const Forma &f, Diario &diario) {
    QList<Registro> registros;
    const bool qslmsg = az.si(0.5);
    for (int i = 0; i < n; ++i) {
        const FilaRespaldo fila = filaRespaldo(az, diario, i, f);
        const QString linea = f.escritor == Escritor::Exportacion ? *RegistroAdif(filaLista(fila), qslmsg)
                                                                   : RegistroRespaldo(fila);
        Registro r;
        const QByteArray bytes = rt::aCp1252(linea);
        r.piezas = piezasDeLinea(bytes);
        r.eor = "<EOR>";
        // Written back field by field, the line must come out as the program wrote it.
        QByteArray otra;
        for (Pieza p : r.piezas)
            escribirPieza(otra, p, Forma());
        if (otra + "<EOR>" != bytes)
            qFatal("línea propia escrita de otro modo: %s", bytes.constData());
        registros << r;
    }
    return registros;
}

// ---- The header.

void elegirCabecera(Azar &az, Archivo &a) {
    const Forma &f = a.forma;
    if (f.propio()) {
        QByteArray texto;
        for (const QString &l : CabeceraAdif(QStringLiteral("3.20"), QDateTime(QDate(2026, 1, 6), QTime(9, 0), Qt::UTC)))
            texto += rt::aCp1252(l) + "\r\n";
        // Read back into fields, "<EOH>" last.
        qsizetype i = 0;
        while (i < texto.size()) {
            const Tag t = tagEn(texto, i);
            if (t.tipo == TipoTag::Eoh)
                break;
            if (t.tipo == TipoTag::Campo) {
                Pieza p;
                p.nombre = texto.mid(i + 1, t.nombre.size());
                p.valor = rt::deCp1252(texto.mid(t.valor, t.largo));
                p.campo = campoDe(t.nombre);
                a.cabecera << p;
                i = t.valor + t.largo;
            } else {
                ++i;
            }
        }
        a.eoh = "<EOH>";
        a.trasCampoCabecera = "\r\n";
        a.pie = "<EOF>\r\n";
        return;
    }
    if (f.cabecera == Cabecera::Ninguna)
        return;
    const int letras = f.bloques[0].letras;
    auto campo = [&](const QByteArray &nombre, const QString &valor) {
        return Pieza{enLetras(az, nombre, letras), valor, campoDe(nombre)};
    };
    const QString programa = az.uno(QList<QString>{"Otro Log", "QSOmático", "Registro Sur 2.3"});
    if (f.cabecera != Cabecera::Etiquetas)
        a.antes = (f.utf8 ? QStringLiteral("Exportación del registro").toUtf8()
                          : rt::aCp1252(QStringLiteral("Exportación del registro"))) +
                  f.finLinea;
    a.cabecera << campo("ADIF_VER", "3.1.4") << campo("PROGRAMID", programa);
    if (f.cabecera == Cabecera::ConEor) {
        // Samples of records, whole or cut, after an "<EOR>" up to the value's end too.
        a.cabecera << campo("USERDEF1", QStringLiteral("EJEMPLO,{") + registroCitado(az) + QStringLiteral("<EOR>}"));
        if (az.si(0.5))
            a.cabecera << campo("USERDEF2", QStringLiteral("fin <EOR> campo"));
        a.cabecera.insert(az.entre(0, int(a.cabecera.size())), campo(az.si(0.5) ? "USERDEF3" : "APP_EJEMPLO", registrosTrasEor(az)));
    }
    for (Pieza &p : a.cabecera)
        if (!f.utf8)
            p.valor = rt::deCp1252(rt::aCp1252(p.valor));
    a.eoh = '<' + enLetras(az, "EOH", letras) + '>';
    a.trasCampoCabecera = f.bloques[0].separador;
}

// ---- Writing the file.

void escribirPieza(QByteArray &b, Pieza &p, const Forma &f) {
    p.etiqueta = b.size();
    b += '<' + p.nombre + ':';
    if (p.blanco)
        b += ' ';
    b += QByteArray(p.ceros, '0') + QByteArray::number(largoEscrito(p, f));
    if (!p.tipo.isEmpty())
        b += ':' + p.tipo;
    b += '>';
    p.inicio = b.size();
    b += codificar(p, f);
    p.fin = b.size();
    b += p.basura;
}

void escribir(Archivo &a) {
    const Forma &f = a.forma;
    QByteArray &b = a.bytes;
    b.clear();
    if (f.bom)
        b += "\xEF\xBB\xBF";
    b += a.antes;
    for (Pieza &p : a.cabecera) {
        escribirPieza(b, p, f);
        b += a.trasCampoCabecera;
    }
    if (!a.eoh.isEmpty())
        b += a.eoh + f.finLinea;
    a.finCabecera = b.size();
    for (Registro &r : a.registros) {
        r.inicio = b.size();
        bool primera = true;
        for (Pieza &p : r.piezas) {
            if (!r.escrita(p))
                continue;
            if (!primera)
                b += r.separador;
            primera = false;
            escribirPieza(b, p, f);
        }
        if (r.separador == f.finLinea || r.separador == "\t" + f.finLinea)
            b += f.finLinea;
        r.posEor = r.fin == Fin::SinEor || r.fin == Fin::Basura ? -1 : b.size();
        if (r.fin == Fin::Eor || r.fin == Fin::Mal || r.fin == Fin::Basura)
            b += r.eor;
        else if (r.fin == Fin::Abierto)
            b += r.eor.left(4);
        b += f.finLinea;
        r.final = b.size();
    }
    b += a.pie;
}

// ---- Damage.

// A damage of the record's end: lost, without its ">", or misspelt.
void danarFin(Azar &az, Registro &r) {
    const int k = az.entre(0, 99);
    r.fin = k < 50 ? Fin::SinEor : k < 68 ? Fin::Abierto : k < 90 ? Fin::Mal : Fin::Basura;
    if (r.fin == Fin::Mal || r.fin == Fin::Basura) {
        const bool minusculas = r.eor == "<eor>";
        QByteArray mal = r.fin == Fin::Mal ? az.uno(QList<QByteArray>{"EOR>", "<E0R>", "< EOR>", "<EOR >"})
                                           : az.uno(QList<QByteArray>{"[EOR]", "<EOR/>", "<EO R>", "<2EOR>"});
        r.eor = minusculas ? mal.toLower() : mal;
    }
}
// One to three of the keys the record still writes, left out.
void quitarClaves(Azar &az, Registro &r) {
    QList<int> claves;
    for (const Pieza &p : r.piezas)
        if (esClave(p.campo) && r.escrita(p))
            claves << p.campo;
    az.barajar(claves);
    const int k = az.entre(0, 9), n = k < 6 ? 1 : k < 9 ? 2 : 3;
    for (int i = 0; i < std::min<int>(n, int(claves.size())); ++i)
        r.sinClaves |= 1u << claves[i];
}

// Chooses the structural damage of the file's scene, and which fields get a wrong length.
void elegirDanos(Azar &az, Archivo &a, QList<std::pair<int, int>> &largos) {
    QList<Registro> &rs = a.registros;
    const int n = int(rs.size());
    // A written piece of record i, now and then one whose value quotes tags.
    auto pieza = [&](int i) {
        QList<int> ps, citas;
        for (int j = 0; j < rs[i].piezas.size(); ++j)
            if (rs[i].escrita(rs[i].piezas[j]) && rs[i].piezas[j].dano == DanoLargo::Ninguno &&
                rs[i].piezas[j].basura.isEmpty()) {
                ps << j;
                if (rs[i].piezas[j].valor.contains('<'))
                    citas << j;
            }
        return ps.isEmpty() ? -1 : !citas.isEmpty() && az.si(0.5) ? az.uno(citas) : az.uno(ps);
    };
    // Text that is no tag after a right value.
    auto basura = [&](int i) {
        if (const int j = pieza(i); j >= 0)
            rs[i].piezas[j].basura = az.uno(QList<QByteArray>{" fin x", "[EOR]", "<EOR/>", "<EOF>", " finEOR>",
                                                              "<EO R>", "<2EOR>", " // 73", "]"});
    };
    auto marcarLargo = [&](int i) {
        const int j = pieza(i);
        if (j < 0)
            return;
        rs[i].piezas[j].dano = DanoLargo::Largo; // its kind is chosen when the text is known
        largos << std::pair{i, j};
    };
    auto mezcla = [&](int i) {
        bool algo = false;
        while (!algo) {
            if (az.si(0.45))
                danarFin(az, rs[i]), algo = true;
            if (az.si(0.3))
                quitarClaves(az, rs[i]), algo = true;
            if (az.si(0.5)) {
                marcarLargo(i);
                if (az.si(0.2))
                    marcarLargo(i);
                algo = true;
            }
            if (az.si(0.12))
                basura(i), algo = true;
        }
    };
    // A run whose every reading is shifted: its first record lost the fields it begins with (one
    // or two), its last kept only those.
    auto desplazar = [&](int desde, int hasta) {
        QList<int> primeros;
        for (const Pieza &p : rs[desde].piezas) {
            if (!rs[desde].escrita(p))
                continue;
            if (p.campo < 0 || primeros.size() == 2)
                break;
            primeros << p.campo;
        }
        if (primeros.isEmpty())
            return;
        primeros = primeros.first(az.entre(1, int(primeros.size())));
        for (int c : primeros)
            rs[desde].sinClaves |= 1u << c;
        for (const Pieza &p : rs[hasta].piezas)
            if (p.campo >= 0 && !primeros.contains(p.campo))
                rs[hasta].sinClaves |= 1u << p.campo;
    };
    // Neighbours i and i + 1 whose lost keys complement each other, BAND or MODE missing in one.
    auto complementarias = [&](int i) {
        const quint32 todas = (1u << int(Campo::CALL)) | (1u << int(Campo::QSO_DATE)) | (1u << int(Campo::TIME_ON));
        const quint32 unas = az.uno(QList<quint32>{1u << int(Campo::CALL), 1u << int(Campo::QSO_DATE),
                                                   1u << int(Campo::TIME_ON), todas & ~(1u << int(Campo::CALL)),
                                                   todas & ~(1u << int(Campo::TIME_ON))});
        rs[i].sinClaves |= unas;
        rs[i + 1].sinClaves |= todas & ~unas;
        if (az.si(0.7))
            rs[i + az.entre(0, 1)].sinClaves |= 1u << int(az.si(0.5) ? Campo::BAND : Campo::MODE);
    };
    switch (a.escena) {
    case Escena::SinDano: break;
    case Escena::Sueltos:
        for (int k = az.entre(1, 4); k > 0; --k) {
            const int i = az.entre(0, n - 1);
            mezcla(i);
            if (i + 1 < n && az.si(0.3))
                mezcla(i + 1);
        }
        break;
    case Escena::Tramo: {
        // One run, or several with records alone between them.
        const int corridas = n >= 7 && az.si(0.35) ? az.entre(2, std::min(4, n / 3)) : 1;
        QList<int> bordes; // the runs' first and last records
        if (corridas == 1) {
            const int largo = n >= 100 ? az.escalonado(2, n) : az.entre(2, n);
            const int desde = az.entre(0, n - largo);
            bordes << desde << desde + largo - 1;
        } else {
            const int parte = n / corridas;
            for (int k = 0; k < corridas; ++k) {
                // The run, then at least one record alone before the next one.
                const int desde = k * parte + (parte >= 4 ? az.entre(0, 1) : 0);
                bordes << desde << desde + az.entre(1, k * parte + parte - 2 - desde);
            }
        }
        for (int r = 0; r + 1 < bordes.size(); r += 2) {
            const int desde = bordes[r], hasta = bordes[r + 1], largo = hasta - desde + 1;
            for (int i = desde; i < hasta; ++i)
                if (az.si(0.97))
                    danarFin(az, rs[i]);
            if (az.si(0.5))
                danarFin(az, rs[hasta]);
            if (az.si(0.6)) // keys missing in the first, a middle or the last record of the run, or in neighbours
                for (int k = az.entre(1, 3); k > 0; --k) {
                    const int donde = az.entre(0, 3);
                    const int i = donde == 0 ? desde : donde == 2 ? hasta : az.entre(desde, hasta);
                    quitarClaves(az, rs[i]);
                    if (donde == 3 && i < hasta)
                        quitarClaves(az, rs[i + 1]);
                }
            if (az.si(0.2)) // losses at both ends
                quitarClaves(az, rs[desde]), quitarClaves(az, rs[hasta]);
            if (az.si(0.25))
                complementarias(az.entre(desde, hasta - 1));
            if (largo >= 6 && az.si(rs[desde].uniforme ? 0.3 : 0.05)) {
                // A record in the middle of the run that lost the kept field it begins with, and
                // now and then nothing else lost in the run: from there on the walk from the start
                // cuts each record after the next one's first field, the walk from the end does not.
                if (az.si(0.5))
                    for (int i = desde; i <= hasta; ++i) {
                        rs[i].sinClaves = 0;
                        rs[i].fin = i < hasta ? Fin::SinEor : Fin::Eor;
                    }
                Registro &r = rs[az.entre(desde + 2, hasta - 2)];
                for (const Pieza &p : r.piezas)
                    if (p.campo >= 0 && r.escrita(p)) {
                        r.sinClaves |= 1u << p.campo;
                        break;
                    }
                continue;
            }
            for (int i = desde; i <= hasta; ++i)
                if (az.si(largo > 50 ? 0.05 : 0.15))
                    quitarClaves(az, rs[i]);
            if (az.si(0.4))
                for (int k = az.entre(1, 3); k > 0; --k)
                    marcarLargo(az.entre(desde, hasta));
            if (az.si(0.1))
                basura(az.entre(desde, hasta));
            if (az.si(rs[desde].uniforme ? 0.6 : 0.1)) {
                // Every reading shifted: the whole run, or its first three or four records, the
                // run going on after them with records that lost nothing.
                const int tramo = largo >= 5 && az.si(0.6) ? az.entre(3, 4) : largo;
                for (int i = desde; i <= std::min(hasta, desde + tramo); ++i) {
                    if (tramo < largo)
                        rs[i].sinClaves = 0;
                    if (i < hasta)
                        rs[i].fin = Fin::SinEor;
                }
                desplazar(desde, desde + tramo - 1);
            }
        }
        break;
    }
    case Escena::SinNingunEor:
        for (Registro &r : rs)
            danarFin(az, r);
        if (az.si(0.5))
            for (int k = az.entre(1, std::min(5, n)); k > 0; --k)
                quitarClaves(az, rs[az.entre(0, n - 1)]);
        if (az.si(0.3))
            for (int k = az.entre(1, 3); k > 0; --k)
                marcarLargo(az.entre(0, n - 1));
        break;
    }
}

// The units a file counts lengths in over d[a, b): characters where it counts them and those bytes
// are valid UTF-8, otherwise bytes; with otra the other count, where it exists.
qint64 unidades(const QByteArray &d, qsizetype a, qsizetype b, bool caracteres) {
    if (caracteres) {
        const qint64 n = caracteresEntre(d, a, b);
        if (n >= 0)
            return n;
    }
    return b - a;
}

// Gives piece p of record i its wrong length, the text written with every length after it already
// final: a short one (now and then right before tag-like text inside the value), one too long by a
// little, one that lands right on a later tag (or before the blanks in front of it), or one that
// reaches far, past the end of the text at times.
void elegirLargo(Azar &az, Archivo &a, int i, int j) {
    const Forma &f = a.forma;
    Pieza &p = a.registros[i].piezas[j];
    const QByteArray &d = a.bytes;
    const qint64 natural = largoDe(p, f);
    const bool caracteres = f.enCaracteres ? !az.si(0.15) : f.utf8 && az.si(0.15);
    const int tipo = az.entre(0, 9);
    if (natural > 0 && tipo < 3) {
        p.dano = DanoLargo::Corto;
        QList<qsizetype> menores; // '<' inside the value
        for (qsizetype k = p.inicio + 1; k < p.fin; ++k)
            if (d[k] == '<')
                menores << k;
        if (!menores.isEmpty() && az.si(0.5)) {
            qsizetype t = az.uno(menores);
            if (az.si(0.3))
                while (t > p.inicio && esBlanco(d[t - 1]))
                    --t;
            p.declarado = unidades(d, p.inicio, t, caracteres);
        } else {
            p.declarado = natural - az.entre(1, int(std::min<qint64>(natural, 12)));
        }
        return;
    }
    if (tipo < 6) {
        p.dano = DanoLargo::Largo;
        p.declarado = natural + az.entre(1, 12);
        return;
    }
    if (tipo < 9) {
        // A later tag: of this record, of the next few, or tag-like text in a later value; now and
        // then the first tag of a later record (past whole records, the form the rule cuts).
        const int ultimo = std::min<int>(int(a.registros.size()) - 1, i + (az.si(0.8) ? az.entre(0, 3) : az.entre(4, 40)));
        const qsizetype hasta = a.registros[ultimo].final;
        QList<qsizetype> tags;
        if (az.si(0.3)) {
            for (int k = i + 1; k <= ultimo; ++k)
                tags << a.registros[k].inicio;
        } else {
            for (qsizetype k = p.fin; k < hasta; ++k)
                if (d[k] == '<' && tagEn(d, k).tipo != TipoTag::Ninguna)
                    tags << k;
        }
        qsizetype t = tags.isEmpty() ? -1 : az.uno(tags);
        if (t >= 0 && az.si(0.3))
            while (t > p.fin && esBlanco(d[t - 1]))
                --t;
        if (t >= 0 && unidades(d, p.inicio, t, caracteres) != natural) {
            p.dano = DanoLargo::HastaEtiqueta;
            p.declarado = unidades(d, p.inicio, t, caracteres);
            return;
        }
    }
    p.dano = DanoLargo::Lejos;
    const qint64 resto = d.size() - p.fin;
    p.declarado = natural + az.entre64(13, std::max<qint64>(14, resto + 60));
}

// The lengths are given last to first, each on the text as written with the ones after it.
void elegirLargos(Azar &az, Archivo &a, QList<std::pair<int, int>> largos) {
    std::sort(largos.begin(), largos.end());
    largos.erase(std::unique(largos.begin(), largos.end()), largos.end());
    for (auto it = largos.crbegin(); it != largos.crend(); ++it) {
        Registro &r = a.registros[it->first];
        r.piezas[it->second].dano = DanoLargo::Ninguno;
        if (!r.escrita(r.piezas[it->second]))
            continue; // its key was left out afterwards
        escribir(a);
        elegirLargo(az, a, it->first, it->second);
    }
    escribir(a);
}

Archivo generar(quint64 semilla, Escritor escritor, int indice) {
    Azar az(semilla, static_cast<int>(escritor), indice);
    Archivo a;
    a.forma = elegirForma(az, escritor);
    const int e = az.entre(0, 99);
    a.escena = e < 20 ? Escena::SinDano : e < 60 ? Escena::Sueltos : e < 85 ? Escena::Tramo : Escena::SinNingunEor;
    int n = az.entre(a.escena == Escena::Tramo ? 2 : 1, 12);
    // Now and then a long file, with a long run or no "<EOR>" at all.
    if (az.si(a.forma.propio() ? 0.02 : 0.04)) {
        n = az.escalonado(100, a.forma.propio() ? 600 : 3000);
        a.escena = az.si(0.6) ? Escena::Tramo : Escena::SinNingunEor;
    }
    Diario diario(az);
    // The blocks' shares of the records: this program's first, in its own file.
    const int bloques = int(a.forma.bloques.size()) + a.forma.propio();
    QList<int> cortes;
    for (int k = 1; k < bloques; ++k)
        cortes << az.entre(a.forma.propio() ? 1 : 0, n);
    std::sort(cortes.begin(), cortes.end());
    cortes.prepend(0);
    cortes << n;
    for (int k = 0; k < bloques; ++k) {
        const int cuantos = cortes[k + 1] - cortes[k];
        if (a.forma.propio() && k == 0) {
            a.registros << registrosPropios(az, cuantos, a.forma, diario);
            a.forma.propios = cuantos;
        } else {
            a.registros << registrosOtros(az, cuantos, a.forma, a.forma.bloques[k - a.forma.propio()], diario);
        }
    }
    elegirCabecera(az, a);
    QList<std::pair<int, int>> largos;
    elegirDanos(az, a, largos);
    escribir(a);
    elegirLargos(az, a, largos);
    return a;
}

// ---- What the text holds: the value rule applied to it (the one part of the rule the checks use).

// A field tag the text holds, with where its value ends.
struct Ficha {
    qsizetype etiqueta = 0, valor = 0, fin = 0;
    QByteArray nombre;
    int campo = -1;
    qint64 largo = 0;       // as declared
    bool encaja = true;     // its length fits in some count
    bool alcanzada = false; // its whole field inside where an earlier length that fits nowhere reaches
};

QString decodificar(const QByteArray &b, bool utf8);

// How a Lectura treats a value whose length fits and that holds an "<EOR>" followed, up to its end,
// by whole records and a record's first fields. A right length is the value whatever it holds; a
// wrong one (the generator knows which) may have swallowed records, and a reader may mend that.
enum class Corte {
    ConDano,  // a wrong length is cut where reading it whole leaves damage the cut mends
    Siempre,  // a wrong length is cut wherever the swallowed records show
    Declarada // as ConDano, and a right one too where its record writes a field again after it
              // with another value, or where it reaches the end of the text (declared: the text
              // cannot tell it from a length that swallowed)
};

// The tags of a text read by the value rule: after the header, the field tags and record ends.
// Where both counts fit a length, or neither does and no tag is reached, caracteres says which
// count is taken (the file's other lengths tell; Modelo takes both where they do not).
struct Lectura {
    const QByteArray &d;
    bool caracteres;
    const QSet<qsizetype> &danadas; // the tags of written fields whose length is wrong
    Corte modo;
    QList<std::pair<qsizetype, qsizetype>> eorsTexto; // every "<EOR>" and damaged one in the text: start, end
    bool eleccion = false;      // the count mattered somewhere
    QList<Ficha> fichas;
    QList<int> cortes;          // for each record end ("<EOR>", damaged ones too), the number of fichas before it
    QList<qsizetype> eors;      // their positions
    qsizetype finCabecera = -1;
    bool soloBytes; // this program's file whose lengths count bytes: Windows-1252 text, no other count
    bool cortar = false;        // past the header: a value may be cut at an "<EOR>" it holds
    QByteArray nombreValor;     // the name of the field whose value is being read
    qsizetype alcance = -1;     // how far the lengths that fit nowhere reach
    QSet<qsizetype> cortadasDerechas; // the tags of right lengths cut (Corte::Declarada)

    Lectura(const QByteArray &texto, bool enCaracteres, bool propio, const QSet<qsizetype> &danadas, Corte modo)
        : d(texto), caracteres(enCaracteres), danadas(danadas), modo(modo),
          soloBytes(propio && !enCaracteres && !texto.startsWith("\xEF\xBB\xBF")) {
        for (qsizetype i = 0; i < d.size(); ++i)
            if ((d[i] == '<' || (d[i] | 0x20) == 'e') && finDeEor(i) > i)
                eorsTexto << std::pair{i, finDeEor(i)};
        leer();
    }

    // After an "<EOR>" or a damaged one at e, or e.
    qsizetype finDeEor(qsizetype e) const {
        if (e < d.size() && d[e] == '<' && tagEn(d, e).tipo == TipoTag::Eor)
            return e + 5;
        if (eorAbierto(d, e))
            return e + 4;
        if (eorMal(d, e))
            return e + (d[e] != '<' ? 4 : d[e + 1] == ' ' ? 6 : 5);
        return e;
    }

    // The end of a value of declared length n from v that fits in either count, or -1.
    qsizetype finQueEncaja(qsizetype v, qint64 n) {
        const qsizetype eb = n <= d.size() - v ? v + qsizetype(n) : -1;
        qsizetype ec = soloBytes ? -1 : finEnCaracteres(d, v, n);
        if (ec == eb)
            ec = -1;
        const bool fb = eb >= 0 && encaja(d, eb), fc = ec >= 0 && encaja(d, ec);
        if (fb && fc) {
            eleccion = true;
            return caracteres ? ec : eb;
        }
        return fb ? eb : fc ? ec : -1;
    }

    qsizetype trasBlancos(qsizetype q) const {
        while (q < d.size() && esBlanco(d[q]))
            ++q;
        return q;
    }

    // A whole record from q: past blanks, fields whose lengths fit, holding the three keys, then
    // its own "<EOR>" (or a damaged one). After that end, or -1.
    qsizetype registroEntero(qsizetype q) {
        quint32 claves = 0;
        for (;;) {
            q = trasBlancos(q);
            if (const qsizetype f = finDeEor(q); f > q)
                return claves == 7 ? f : -1;
            const Tag t = tagEn(d, q);
            if (t.tipo != TipoTag::Campo)
                return -1;
            const qsizetype f = finQueEncaja(t.valor, t.largo);
            if (f < 0)
                return -1;
            const int c = campoDe(t.nombre);
            if (esClave(c))
                claves |= 1u << (c - int(Campo::CALL));
            q = f;
        }
    }

    // The first fields of a record from q up to e: fields whose lengths fit, no record end, and the
    // record going on after e (the last value reaching past it, pasa, or a field tag after it).
    bool primerosCampos(qsizetype q, qsizetype e, bool &clave, bool &pasa) {
        clave = pasa = false;
        bool alguno = false;
        for (;;) {
            q = trasBlancos(q);
            if (q >= e)
                return alguno && tagEn(d, trasBlancos(std::max(q, e))).tipo == TipoTag::Campo;
            const Tag t = tagEn(d, q);
            if (t.tipo != TipoTag::Campo)
                return false;
            const qsizetype f = finQueEncaja(t.valor, t.largo);
            if (f < 0)
                return false;
            clave = clave || esClave(campoDe(t.nombre));
            alguno = true;
            if (f > e)
                return pasa = true;
            q = f;
        }
    }

    // A value as compared when written twice: without the line break that ends it; a call in upper case.
    QString comparable(const QByteArray &nombre, qsizetype v, qsizetype f) const {
        while (f > v && (d[f - 1] == '\n' || d[f - 1] == '\r'))
            --f;
        const QString x = decodificar(d.mid(v, f - v), true);
        return nombre == "CALL" ? x.toUpper() : x;
    }

    // Whether the fields after a value ending at e, up to its record's end, write the value's own
    // name (propio) or a name of antes with another value than there, and the record the cut would
    // begin there, with its first fields from q up to e, writes no name twice (or the cut mends nothing).
    bool repiteTras(qsizetype q0, qsizetype e, const QByteArray &propio, const QHash<QByteArray, QString> &antes) {
        QSet<QByteArray> tras;
        for (qsizetype q = q0;;) {
            q = trasBlancos(q);
            const Tag t = tagEn(d, q);
            if (q >= e || t.tipo != TipoTag::Campo)
                break;
            tras.insert(t.nombre);
            const qsizetype f = finQueEncaja(t.valor, t.largo);
            if (f < 0 || f > e)
                break;
            q = f;
        }
        bool repite = false;
        for (qsizetype q = e;;) {
            q = trasBlancos(q);
            if (q >= d.size() || finDeEor(q) > q)
                return repite;
            const Tag t = tagEn(d, q);
            if (t.tipo == TipoTag::Eor || t.tipo == TipoTag::Eoh)
                return repite;
            if (t.tipo == TipoTag::Ninguna) {
                // Text that is no tag (the text a length that fits nowhere covers, say): on to the
                // next '<', where a tag or a damaged "<EOR>" ends the walk.
                for (q = d.indexOf('<', q + 1); q >= 0 && tagEn(d, q).tipo == TipoTag::Ninguna && finDeEor(q) == q;
                     q = d.indexOf('<', q + 1))
                    ;
                if (q < 0)
                    return repite;
                continue;
            }
            if (tras.contains(t.nombre))
                return false;
            tras.insert(t.nombre);
            const qsizetype f = finQueEncaja(t.valor, t.largo);
            repite = repite || t.nombre == propio ||
                     (f > t.valor && antes.contains(t.nombre) && antes.value(t.nombre) != comparable(t.nombre, t.valor, f));
            q = std::max(f, t.valor);
        }
    }

    // The value [v, e) that fits, with the tag at etiqueta, cut at an "<EOR>" it holds after which
    // only fields whose tags fit come up to its end: whole records, then the first fields of one
    // that goes on after the value; a key among them. Only a wrong length, as modo says: with
    // Corte::ConDano where reading it whole leaves damage. That "<EOR>", or -1.
    qsizetype corte(qsizetype etiqueta, qsizetype v, qsizetype e) {
        static const bool todas = qEnvironmentVariableIsSet("PROP_CORTAR_TODAS"); // to tell the rule's cuts apart
        const bool derecha = !danadas.contains(etiqueta);
        if (!cortar || (!todas && derecha && modo != Corte::Declarada))
            return -1;
        auto enLista = [&](qsizetype x) {
            return std::lower_bound(eorsTexto.cbegin(), eorsTexto.cend(), x,
                                    [](const auto &a, qsizetype b) { return a.first < b; }) - eorsTexto.cbegin();
        };
        const qsizetype primero = enLista(v), ultimo = enLista(e) - 1;
        if (ultimo < primero)
            return -1;
        const bool blancos = trasBlancos(eorsTexto[ultimo].second) >= e;
        bool clave = false, pasa = false;
        const bool primeros = !blancos && primerosCampos(eorsTexto[ultimo].second, e, clave, pasa);
        if (!blancos && !primeros)
            return -1;
        qsizetype k = primero;
        for (; k <= ultimo; ++k) {
            bool llega = false;
            for (qsizetype p = k, registros = 0;; ++registros) {
                if (p == ultimo) {
                    llega = registros > 0 || (primeros && clave);
                    break;
                }
                const qsizetype sigue = registroEntero(eorsTexto[p].second);
                if (sigue < 0 || sigue > e)
                    break;
                p = enLista(sigue) - 1;
                if (p < 0 || eorsTexto[p].second != sigue)
                    break;
            }
            if (llega)
                break;
        }
        if (k > ultimo)
            return -1;
        if (modo != Corte::Siempre) {
            // The damage the cut mends: a field that cannot hold such text, the end of the text,
            // a field running past the value, or the record writing again what it wrote before
            // with another value (the record: the fields since its stretch began, from the last
            // name written twice on).
            static const QSet<QByteArray> breves = {"QSO_DATE", "TIME_ON", "BAND", "MODE", "FREQ"};
            QHash<QByteArray, QString> antes;
            for (int j = cortes.isEmpty() ? 0 : cortes.last(); j < fichas.size(); ++j) {
                if (antes.contains(fichas[j].nombre))
                    antes.clear();
                antes.insert(fichas[j].nombre, comparable(fichas[j].nombre, fichas[j].valor, fichas[j].fin));
            }
            const bool repite = repiteTras(eorsTexto[ultimo].second, e, nombreValor, antes);
            const bool alFin = trasBlancos(e) >= d.size();
            if (derecha && !todas ? !repite && !alFin
                                  : !breves.contains(nombreValor) && !alFin && !pasa && !repite)
                return -1;
            if (derecha)
                cortadasDerechas.insert(etiqueta);
        }
        return eorsTexto[k].first;
    }

    // The first tag in [v, hasta), or -1.
    qsizetype primerTag(qsizetype v, qsizetype hasta) {
        for (qsizetype i = d.indexOf('<', v); i >= 0 && i < hasta; i = d.indexOf('<', i + 1))
            if (tagEn(d, i).tipo != TipoTag::Ninguna)
                return i;
        return -1;
    }

    // A length that fits in neither count: the value ends at the first tag it reaches, else as
    // declared. Its end, and where the reading goes on; alcance takes its reach where it ended
    // at a tag short of the text's end (the text up to there may be the value's).
    std::pair<qsizetype, qsizetype> finSinEncaje(qsizetype v, qint64 n) {
        const qsizetype eb = n <= d.size() - v ? v + qsizetype(n) : -1;
        const qsizetype ec = soloBytes ? -1 : finEnCaracteres(d, v, n);
        const qsizetype hasta = eb < 0 ? d.size() : std::max(eb, ec);
        const qsizetype t = primerTag(v, hasta);
        if (t >= 0 && eb >= 0 && cortar)
            alcance = std::max(alcance, hasta); // a length past the text's end holds no text at all
        if (t >= 0) {
            qsizetype f = t;
            while (f > v && esBlanco(d[f - 1]))
                --f;
            return {f, t};
        }
        qsizetype f;
        if (eb >= 0 && ec >= 0 && eb != ec) {
            eleccion = true;
            f = caracteres ? ec : eb;
        } else {
            f = eb >= 0 ? eb : ec >= 0 ? ec : d.size();
        }
        return {f, f};
    }

    // Where the value of declared length n from v ends, and where the reading goes on.
    std::pair<qsizetype, qsizetype> finValor(qsizetype etiqueta, qsizetype v, qint64 n) {
        const qsizetype e = finQueEncaja(v, n);
        if (e < 0)
            return finSinEncaje(v, n);
        const qsizetype c = corte(etiqueta, v, e);
        return c >= 0 ? std::pair{c, c} : std::pair{e, e};
    }

    // The header ends at the first "<EOH>" ahead of the first "<EOR>", read from tag to tag with no
    // value cut; the records after it (from the start without a header) are read again.
    void leer() {
        const qsizetype inicio = d.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        for (qsizetype i = d.indexOf('<', inicio); i >= 0 && finCabecera < 0; i = d.indexOf('<', i)) {
            const Tag t = tagEn(d, i);
            if (t.tipo == TipoTag::Eor)
                break;
            if (t.tipo == TipoTag::Eoh)
                finCabecera = t.valor;
            i = t.tipo == TipoTag::Campo ? std::max(finValor(i, t.valor, t.largo).second, t.valor)
                : t.tipo == TipoTag::Ninguna ? i + 1 : t.valor;
        }
        cortar = true;
        // A record ends at an "<EOR>", and at a damaged one where a tag could stand: after a value,
        // a record's end or "<EOH>", with only blanks and line ends between.
        auto fin = [&](qsizetype e) {
            cortes << int(fichas.size());
            eors << e;
        };
        bool posicion = true; // i is where a tag could stand
        for (qsizetype i = finCabecera >= 0 ? finCabecera : inicio; i < d.size();) {
            if (posicion) {
                const qsizetype q = trasBlancos(i);
                if (q < d.size() && (eorAbierto(d, q) || eorMal(d, q))) {
                    fin(q);
                    i = finDeEor(q);
                    continue;
                }
            }
            const qsizetype siguiente = d.indexOf('<', i);
            if (siguiente < 0)
                break;
            i = siguiente;
            const Tag t = tagEn(d, i);
            posicion = true;
            switch (t.tipo) {
            case TipoTag::Eor: fin(i), i = t.valor; break;
            case TipoTag::Eoh: i = t.valor; break;
            case TipoTag::Campo: {
                nombreValor = t.nombre;
                const bool encajo = finQueEncaja(t.valor, t.largo) >= 0;
                const qsizetype antes = alcance;
                const auto [fin, sigue] = finValor(i, t.valor, t.largo);
                qsizetype sinLinea = fin; // a line break that ends the value is no part of it
                while (sinLinea > t.valor && (d[sinLinea - 1] == '\n' || d[sinLinea - 1] == '\r'))
                    --sinLinea;
                const bool alcanzada = i < antes && sinLinea <= antes; // the whole field inside a reach
                fichas << Ficha{i, t.valor, fin, t.nombre, campoDe(t.nombre), t.largo, encajo, alcanzada};
                i = std::max(sigue, t.valor);
                break;
            }
            case TipoTag::Ninguna: ++i, posicion = false; break;
            }
        }
    }
};

// ---- What a reader must give for a text: a Modelo per count the text allows.
//
// The checks judge a reading on the field tags the text holds by the value rule (Lectura), each
// traced to a written record: its own tag, or text inside one of its values that a wrong length
// opened. A length that fits is the value, whole; only a wrong one (the generator knows which) may
// be read cut at an "<EOR>" it holds, where the records it swallowed show after it (Corte). Between
// two record ends the fields form a stretch. What holds for any reader:
// - A stretch where a key is written twice and some field is written twice with two values (CALL
//   in any letter case) holds more than one record: a QSO stored from it is a span of its fields
//   with no name twice whose kept fields are all of one written record (its tags, or text of its
//   values a wrong length opened).
// - Any other stretch shows one record: its fields, each at its first occurrence, may be one QSO.
// - No QSO is stored with a key where a length that fits nowhere reaches.
// - The records read are at least the fewest the text allows (a stretch with fields one record; a
//   stretch that holds more cut into the fewest parts with no name twice), and at most the records
//   written, plus those the text of values adds: an "<EOR>" inside a value that a wrong length
//   opened, two parts for each value whose text became fields, and one for each field a record
//   writes again.
// - Stored QSOs come in the text's order, none from a field another stored QSO took.
// - A value whose range differs from the written one is compared with the text it then covers,
//   with or without the blanks and line ends it ends with; a value whose own length is damaged may
//   read anyhow.
// - Where both counts fit a length (or neither does and no tag is reached), the count the file's
//   other lengths use is taken; where the lengths the text shows (every field tag, those inside
//   values too; a reader cannot tell the damaged ones; a length over bytes that are no UTF-8 tells
//   nothing) fit in neither count only, or some in each, the text does not tell, and either passes.
//   In this program's file the count always matters: read in bytes, it is Windows-1252 text with
//   no other count.
// The allowances, where the text cannot tell a damaged file from a right one, are these and no
// others: neighbours whose lost keys complement each other and whose repeated fields hold one value
// each read as one QSO; a run that reads as records all written in one same order, a field left
// out of some, is read so; a length that swallowed records or a record's first fields and ends
// right before an `<EOR>`, or before fields its record never wrote, reads as written (a remark,
// and those fields its record's: the same text as a right remark quoting them); a record that
// writes a key again with its value and another field twice with two values reads as the records
// it would be cut into; a right length quoting a record after an `<EOR>`, where its record then
// writes a field again with another value or the length reaches the end of the text, reads cut at
// that `<EOR>`, as a length that swallowed the record. A stretch that writes no key twice is one
// record, whatever other field it writes twice: each field at its first occurrence.

QString decodificar(const QByteArray &b, bool utf8) {
    if (utf8) {
        bool valido = true;
        for (qsizetype i = 0; i < b.size() && valido;) {
            const int l = largoUtf8(b, i);
            valido = l > 0;
            i += l;
        }
        if (valido)
            return QString::fromUtf8(b);
    }
    return rt::deCp1252(b);
}

struct FichaModelo {
    Ficha f;
    int registro = -1;   // the written record whose tag it is or whose value holds it; -1: none
    int pieza = -1;      // the written piece whose tag it is; -1: text inside a value
    bool libre = false;  // its own length damaged: its value may read anyhow
    QStringList valores; // the values a reader may give
    int nombre = 0;      // its name, numbered within the text
    int tramo = -1;
};

struct Tramo {
    int desde = 0, hasta = 0; // fichas [desde, hasta)
    bool conEor = false;
    qsizetype eor = -1;
    bool corrida = false;  // the text holds more than one record
    QList<int> mismoOrden; // a run whose fewest parts all write the same names in the same order: where each begins
};

struct Modelo {
    QList<FichaModelo> fichas;
    QList<Tramo> tramos;
    int nombres = 0;
    qint64 minimo = 0, maximo = 0;
    QHash<QString, QList<int>> llamadas; // CALL fichas by the values they may read as
    QList<int> llamadasLibres;           // CALL fichas whose own length is damaged
    QHash<qsizetype, int> porEtiqueta;   // fichas by the position of their tag
    QSet<qsizetype> cortadasDerechas;    // Lectura's
};

Modelo modelar(const Archivo &a, const Lectura &l) {
    Modelo m;
    m.cortadasDerechas = l.cortadasDerechas;
    const QByteArray &d = a.bytes;
    const int n = int(a.registros.size());
    // Written tags by position, and the written values' ranges in order.
    QHash<qsizetype, std::pair<int, int>> escritas;
    QList<std::tuple<qsizetype, qsizetype, int, int>> rangos; // inicio, fin, record, piece
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < a.registros[i].piezas.size(); ++j) {
            const Pieza &p = a.registros[i].piezas[j];
            if (!a.registros[i].escrita(p))
                continue;
            escritas.insert(p.etiqueta, {i, j});
            rangos << std::tuple{p.inicio, p.fin, i, j};
        }
    QHash<QByteArray, int> nombres;
    std::set<std::pair<int, int>> valoresAbiertos; // written values whose text became fichas
    for (const Ficha &f : l.fichas) {
        FichaModelo x;
        x.f = f;
        auto nombre = nombres.constFind(f.nombre);
        if (nombre == nombres.cend())
            nombre = nombres.insert(f.nombre, int(nombres.size()));
        x.nombre = nombre.value();
        const QByteArray bytes = d.mid(f.valor, f.fin - f.valor);
        // This program's file whose lengths count bytes is Windows-1252 text, whatever bytes it holds.
        const QString texto = decodificar(bytes, a.forma.utf8 && (!a.forma.propio() || l.caracteres));
        if (const auto it = escritas.constFind(f.etiqueta); it != escritas.cend()) {
            x.registro = it->first;
            x.pieza = it->second;
            const Pieza &p = a.registros[x.registro].piezas[x.pieza];
            x.libre = p.dano != DanoLargo::Ninguno;
            if (f.valor == p.inicio && f.fin == p.fin)
                x.valores = {p.valor};
        } else {
            auto r = std::upper_bound(rangos.cbegin(), rangos.cend(), f.etiqueta,
                                      [](qsizetype v, const auto &t) { return v < std::get<0>(t); });
            if (r != rangos.cbegin() && f.etiqueta < std::get<1>(*std::prev(r))) {
                x.registro = std::get<2>(*std::prev(r));
                valoresAbiertos.insert({x.registro, std::get<3>(*std::prev(r))});
            }
        }
        if (x.valores.isEmpty()) {
            // The text it covers, with or without the blanks and line ends it ends with.
            QString s = texto;
            x.valores << s;
            while (!s.isEmpty() && (s.back() == '\r' || s.back() == '\n'))
                s.chop(1);
            x.valores << s;
            while (!s.isEmpty() && esBlanco(char(s.back().unicode())))
                s.chop(1);
            x.valores << s;
            x.valores.removeDuplicates();
        }
        m.porEtiqueta.insert(f.etiqueta, int(m.fichas.size()));
        if (x.f.campo == int(Campo::CALL)) {
            if (x.libre)
                m.llamadasLibres << int(m.fichas.size());
            for (const QString &v : x.valores)
                m.llamadas[v] << int(m.fichas.size());
        }
        m.fichas << x;
    }
    m.nombres = int(nombres.size());
    // The stretches between real "<EOR>"s, and the records the text holds.
    QSet<qsizetype> eorsEscritos;
    for (const Registro &r : a.registros)
        if (r.fin != Fin::SinEor)
            eorsEscritos.insert(r.posEor);
    int desde = 0;
    qint64 extra = 0;
    for (int k = 0; k <= l.cortes.size(); ++k) {
        Tramo t;
        t.desde = desde;
        t.hasta = k < l.cortes.size() ? l.cortes[k] : int(m.fichas.size());
        t.conEor = k < l.cortes.size();
        t.eor = t.conEor ? l.eors[k] : -1;
        if (t.conEor && !eorsEscritos.contains(t.eor))
            ++extra; // an "<EOR>" out of a value's text
        // More than one record: a key written twice, and some field written twice with two values.
        std::array<int, kCamposLeidos> claves{};
        bool claveDos = false, dosValores = false;
        int otraVez = 0;
        QHash<int, QString> primeros; // each name's first value
        for (int j = t.desde; j < t.hasta; ++j) {
            FichaModelo &x = m.fichas[j];
            x.tramo = int(m.tramos.size());
            if (const int c = x.f.campo; esClave(c))
                claveDos = claveDos || ++claves[c] > 1;
            QString v = x.valores.first(); // a line break that ends a value is no part of it
            while (v.endsWith(QLatin1Char('\n')) || v.endsWith(QLatin1Char('\r')))
                v.chop(1);
            if (x.f.campo == int(Campo::CALL))
                v = v.toUpper();
            if (const auto it = primeros.constFind(x.nombre); it == primeros.cend())
                primeros.insert(x.nombre, v);
            else
                dosValores = dosValores || *it != v;
            if (x.pieza >= 0 && a.registros[x.registro].piezas[x.pieza].repetida)
                ++otraVez; // a record's field written again: a part more, where it splits a run
        }
        t.corrida = claveDos && dosValores;
        if (t.corrida)
            extra += otraVez;
        if (!t.corrida) {
            m.minimo += t.hasta > t.desde;
        } else {
            // The fewest parts with no name twice: each as long as it can be.
            std::vector<int> visto(m.nombres, -1);
            QList<int> inicios{t.desde};
            for (int j = t.desde; j < t.hasta; ++j) {
                const FichaModelo &x = m.fichas[j];
                if (visto[x.nombre] >= inicios.last())
                    inicios << j;
                visto[x.nombre] = j;
            }
            m.minimo += inicios.size();
            // Every part writing the same names in the same order, some with one of them left
            // out: the run reads so.
            inicios << t.hasta;
            auto nombresDe = [&](int k) {
                QList<int> v;
                for (int j = inicios[k]; j < inicios[k + 1]; ++j)
                    v << m.fichas[j].nombre;
                return v;
            };
            QList<int> todos;
            for (int k = 0; k + 1 < inicios.size(); ++k)
                if (const QList<int> v = nombresDe(k); v.size() > todos.size())
                    todos = v;
            bool mismo = true;
            for (int k = 0; k + 1 < inicios.size() && mismo; ++k) {
                const QList<int> v = nombresDe(k);
                if (v.size() == todos.size()) {
                    mismo = v == todos;
                } else {
                    mismo = false;
                    for (int x = 0; x < todos.size() && !mismo && v.size() + 1 == todos.size(); ++x) {
                        QList<int> w = todos;
                        w.removeAt(x);
                        mismo = w == v;
                    }
                }
            }
            if (mismo)
                t.mismoOrden = inicios;
        }
        desde = t.hasta;
        m.tramos << t;
    }
    m.maximo = n + extra + 2 * qint64(valoresAbiertos.size());
    return m;
}

// ---- The checks.

struct Fallo {
    QString tipo;     // the kind of failure, empty: the file reads as it must
    QString texto;    // what differs
    int registro = 0; // the written record it concerns, for the report
};

QString valorTexto(const RegistroLeido &r, int c) {
    return r.tiene(static_cast<Campo>(c)) ? QLatin1Char('"') + r.valor(static_cast<Campo>(c)) + QLatin1Char('"')
                                          : QStringLiteral("(ausente)");
}
QString registroTexto(const RegistroLeido &r) {
    QStringList t;
    for (Campo c : kClaves)
        t << QString::fromLatin1(nombreDe(c)) + QLatin1Char('=') + valorTexto(r, int(c));
    for (int c = 0; c < kCamposLeidos; ++c)
        if (!esClave(c) && r.tiene(static_cast<Campo>(c)))
            t << QString::fromLatin1(nombreDe(static_cast<Campo>(c))) + QLatin1Char('=') + valorTexto(r, c);
    return t.join(QLatin1Char(' '));
}

// Whether a reader gives ficha x's field the value v.
bool da(const FichaModelo &x, const QString &v) { return x.libre || x.valores.contains(v); }

// Whether r reads as the fichas [s, e]: each kept field it has at its first occurrence there, and
// none it lacks; no key where a length that fits nowhere reaches.
bool esLectura(const Modelo &m, const RegistroLeido &r, int s, int e) {
    std::array<int, kCamposLeidos> primera;
    primera.fill(-1);
    for (int j = s; j <= e; ++j)
        if (const int c = m.fichas[j].f.campo; c >= 0 && primera[c] < 0)
            primera[c] = j;
    for (int c = 0; c < kCamposLeidos; ++c) {
        if ((primera[c] >= 0) != r.tiene(static_cast<Campo>(c)))
            return false;
        if (primera[c] >= 0 && !da(m.fichas[primera[c]], r.valor(static_cast<Campo>(c))))
            return false;
        if (primera[c] >= 0 && esClave(c) && m.fichas[primera[c]].f.alcanzada)
            return false;
    }
    return true;
}

// Whether the kept fields of fichas [s, e] are all of one written record: its tags, text of its
// values, and after a remark of it whose wrong length fits, whatever that length swallowed.
bool deUnRegistro(const Modelo &m, int s, int e) {
    static const QSet<int> breves = {int(Campo::QSO_DATE), int(Campo::TIME_ON), int(Campo::BAND), int(Campo::MODE),
                                     int(Campo::FREQ)};
    int w = -1;
    for (int j = s; j <= e; ++j) {
        const FichaModelo &x = m.fichas[j];
        if (x.f.campo < 0)
            continue;
        if (x.registro < 0 || (w >= 0 && x.registro != w))
            return false;
        w = x.registro;
        if (x.libre && x.f.encaja && x.pieza >= 0 && !breves.contains(x.f.campo))
            return true;
    }
    return true;
}

// The fichas a stored QSO r whose CALL is ficha k reads as, all after ficha despues: its whole
// stretch where the text shows one record; in a stretch that holds more, a span with no name twice
// whose kept fields are of one written record, or a part of a run whose fewest parts all write the
// same names in the same order. {-1, -1}: none.
std::pair<int, int> lecturaEn(const Modelo &m, const RegistroLeido &r, int k, int despues) {
    const Tramo &t = m.tramos[m.fichas[k].tramo];
    if (!t.corrida) {
        if (t.desde > despues && esLectura(m, r, t.desde, t.hasta - 1))
            return {t.desde, t.hasta - 1};
        return {-1, -1};
    }
    std::pair<int, int> mejor{-1, -1}; // the one that ends first, leaving the most to the next QSOs
    for (int p = 0; p + 1 < t.mismoOrden.size(); ++p)
        if (t.mismoOrden[p] <= k && k < t.mismoOrden[p + 1]) {
            if (t.mismoOrden[p] > despues && esLectura(m, r, t.mismoOrden[p], t.mismoOrden[p + 1] - 1))
                mejor = {t.mismoOrden[p], t.mismoOrden[p + 1] - 1};
            break;
        }
    int campos = 0;
    for (int c = 0; c < kCamposLeidos; ++c)
        campos += r.tiene(static_cast<Campo>(c));
    // A ficha the span may hold: a field r lacks none.
    auto cabe = [&](int j) {
        const FichaModelo &x = m.fichas[j];
        return x.f.campo < 0 || (r.tiene(static_cast<Campo>(x.f.campo)) && da(x, r.valor(static_cast<Campo>(x.f.campo))));
    };
    if (!cabe(k))
        return mejor;
    std::vector<char> visto(m.nombres, 0);
    for (int s = k; s >= std::max(t.desde, despues + 1); --s) {
        if (!cabe(s))
            break;
        std::fill(visto.begin(), visto.end(), 0);
        int cubiertos = 0;
        bool repetido = false;
        auto tomar = [&](int j) {
            const FichaModelo &x = m.fichas[j];
            if (visto[x.nombre]++)
                repetido = true;
            cubiertos += x.f.campo >= 0;
        };
        for (int j = s; j <= k && !repetido; ++j)
            tomar(j);
        if (repetido)
            break; // a wider span holds the same name twice too
        for (int e = k; !repetido && (mejor.first < 0 || e < mejor.second);) {
            if (cubiertos == campos && deUnRegistro(m, s, e) && esLectura(m, r, s, e)) {
                mejor = {s, e};
                break;
            }
            if (++e >= t.hasta || !cabe(e))
                break;
            tomar(e);
        }
    }
    return mejor;
}

Fallo comprobarModelo(const Archivo &a, const ArchivoAdif &leido, const Modelo &m) {
    const QList<RegistroLeido> &rs = leido.registros;
    const int n = int(a.registros.size());
    OpcionesLectura o;
    o.exportacionPvO = EsExportacionPvO(leido.programa);
    QList<ErrorLectura> errores;
    for (const RegistroLeido &r : rs)
        errores << ConvertirRegistro(r, o).error;

    // What a written record reads as where nothing else reaches it: each kept field at its first
    // occurrence, as the text holds it; and the QSO as written.
    auto esperado = [&](int i, std::array<QStringList, kCamposLeidos> &valores, RegistroLeido &escrito) {
        const Registro &w = a.registros[i];
        for (const Pieza &p : w.piezas) {
            if (p.campo < 0 || !w.escrita(p) || escrito.tiene(static_cast<Campo>(p.campo)))
                continue;
            const int x = m.porEtiqueta.value(p.etiqueta, -1);
            valores[p.campo] = x >= 0 ? m.fichas[x].valores : QStringList{p.valor};
            escrito.presentes |= 1u << p.campo;
            escrito.valores[p.campo] = p.valor;
        }
    };
    auto igual = [](const RegistroLeido &r, const std::array<QStringList, kCamposLeidos> &valores,
                    const RegistroLeido &escrito) {
        for (int c = 0; c < kCamposLeidos; ++c)
            if (escrito.tiene(static_cast<Campo>(c)) != r.tiene(static_cast<Campo>(c)) ||
                (r.tiene(static_cast<Campo>(c)) && !valores[c].contains(r.valor(static_cast<Campo>(c)))))
                return false;
        return r.conFin && !r.partido;
    };

    // The written records that the text shows as a run: a key written again with its value and
    // another field written twice with two values (declared: they read as the records they are cut into).
    std::vector<char> comoCorrida(n, 0);
    for (const FichaModelo &x : m.fichas)
        if (x.pieza >= 0 && x.tramo >= 0 && m.tramos[x.tramo].corrida)
            comoCorrida[x.registro] = 1;
    // And those whose right value quoting a record's first fields is read cut (declared).
    for (const qsizetype etiqueta : m.cortadasDerechas)
        if (const int x = m.porEtiqueta.value(etiqueta, -1); x >= 0 && m.fichas[x].registro >= 0)
            comoCorrida[m.fichas[x].registro] = 1;

    // A file without damage reads exactly, record by record.
    if (std::none_of(a.registros.cbegin(), a.registros.cend(), [](const Registro &w) { return w.danado(); }) &&
        std::none_of(comoCorrida.cbegin(), comoCorrida.cend(), [](char c) { return c; })) {
        for (int i = 0; i < n; ++i) {
            std::array<QStringList, kCamposLeidos> valores;
            RegistroLeido escrito;
            esperado(i, valores, escrito);
            if (i >= rs.size() || !igual(rs[i], valores, escrito))
                return Fallo{QStringLiteral("archivo sin daño leído distinto"),
                             QStringLiteral("QSO %1 de %2: escrito %3, leído %4")
                                 .arg(i + 1).arg(n).arg(registroTexto(escrito),
                                      i < rs.size() ? registroTexto(rs[i]) + (rs[i].conFin ? QString() : QStringLiteral(" sin fin")) +
                                                          (rs[i].partido ? QStringLiteral(" partido") : QString())
                                                    : QStringLiteral("nada")),
                             i};
            if (errores[i] != ConvertirRegistro(escrito, o).error)
                return Fallo{QStringLiteral("archivo sin daño guardado o no distinto"),
                             QStringLiteral("QSO %1 de %2: la importación lo cuenta como %3, el QSO escrito como %4")
                                 .arg(i + 1).arg(n).arg(int(errores[i])).arg(int(ConvertirRegistro(escrito, o).error)),
                             i};
        }
        if (rs.size() != n)
            return Fallo{QStringLiteral("archivo sin daño leído distinto"),
                         QStringLiteral("se leyeron %1 registros, se escribieron %2").arg(rs.size()).arg(n), 0};
        return {};
    }

    // The clean QSOs: undamaged, their "<EOR>" and the one before (or the header) undamaged, the
    // fields between them exactly theirs, no wrong length reaching them. Each reads exactly, in
    // the text's order.
    QList<std::pair<qsizetype, qsizetype>> alcances; // where a wrong length may reach
    for (const Registro &w : a.registros)
        for (const Pieza &p : w.piezas)
            if (p.dano != DanoLargo::Ninguno && w.escrita(p)) {
                const qsizetype eb = p.declarado <= a.bytes.size() - p.inicio ? p.inicio + qsizetype(p.declarado) : a.bytes.size();
                const qsizetype ec = finEnCaracteres(a.bytes, p.inicio, p.declarado);
                alcances << std::pair{p.inicio, ec < 0 ? a.bytes.size() : std::max(eb, ec)};
            }
    QHash<qsizetype, int> tramoDeEor;
    for (int k = 0; k < m.tramos.size(); ++k)
        if (m.tramos[k].conEor)
            tramoDeEor.insert(m.tramos[k].eor, k);
    int anterior = -1;
    for (int i = 0; i < n; ++i) {
        const Registro &w = a.registros[i];
        if (w.danado() || comoCorrida[i] || (i > 0 && a.registros[i - 1].fin != Fin::Eor))
            continue;
        const int k = tramoDeEor.value(w.posEor, -1);
        if (k < 0 || (i > 0 ? k == 0 || m.tramos[k - 1].eor != a.registros[i - 1].posEor : k != 0))
            continue;
        const Tramo &t = m.tramos[k];
        if (t.hasta - t.desde != w.piezas.size())
            continue;
        bool suyas = true;
        for (int j = 0; j < w.piezas.size() && suyas; ++j)
            suyas = m.fichas[t.desde + j].f.etiqueta == w.piezas[j].etiqueta;
        if (!suyas || std::any_of(alcances.cbegin(), alcances.cend(),
                                  [&](const auto &x) { return x.first < w.final && x.second > w.inicio; }))
            continue;
        std::array<QStringList, kCamposLeidos> valores;
        RegistroLeido escrito;
        esperado(i, valores, escrito);
        int j = anterior + 1;
        while (j < rs.size() && !igual(rs[j], valores, escrito))
            ++j;
        auto fallo = [&](const QString &tipo, const QString &que) {
            return Fallo{tipo, QStringLiteral("QSO %1 de %2, intacto: escrito %3; %4").arg(i + 1).arg(n).arg(registroTexto(escrito), que), i};
        };
        if (j >= rs.size()) {
            // For the report: the first record read after the previous one with its call.
            int parecido = anterior + 1;
            while (parecido < rs.size() && rs[parecido].valor(Campo::CALL) != escrito.valor(Campo::CALL))
                ++parecido;
            return fallo(QStringLiteral("QSO intacto no leído tal cual"),
                         parecido < rs.size() ? QStringLiteral("leído %1 en el registro %2").arg(registroTexto(rs[parecido])).arg(parecido + 1)
                                              : QStringLiteral("ningún registro leído tras el %1 lo tiene").arg(anterior + 1));
        }
        if (errores[j] != ConvertirRegistro(escrito, o).error)
            return fallo(QStringLiteral("QSO intacto guardado o no distinto"),
                         QStringLiteral("la importación lo cuenta como %1, el QSO escrito como %2")
                             .arg(int(errores[j])).arg(int(ConvertirRegistro(escrito, o).error)));
        anterior = j;
    }

    // Every stored QSO: fields the text holds as one record, in the text's order, none taken twice.
    int despues = -1;
    for (int j = 0; j < rs.size(); ++j) {
        if (errores[j] != ErrorLectura::Ninguno)
            continue;
        const RegistroLeido &r = rs[j];
        auto buscar = [&](int desde) {
            const QList<int> &exactas = m.llamadas.value(r.valor(Campo::CALL));
            auto a = std::upper_bound(exactas.cbegin(), exactas.cend(), desde);
            auto b = std::upper_bound(m.llamadasLibres.cbegin(), m.llamadasLibres.cend(), desde);
            while (a != exactas.cend() || b != m.llamadasLibres.cend()) {
                const int k = b == m.llamadasLibres.cend() || (a != exactas.cend() && *a < *b) ? *a++ : *b++;
                const auto lectura = lecturaEn(m, r, k, desde);
                if (lectura.first >= 0)
                    return lectura;
            }
            return std::pair{-1, -1};
        };
        const auto lectura = buscar(despues);
        if (lectura.first >= 0) {
            despues = lectura.second;
            continue;
        }
        const auto antes = buscar(-1);
        int registro = 0;
        if (const QList<int> l = m.llamadas.value(r.valor(Campo::CALL)); !l.isEmpty())
            registro = std::max(0, m.fichas[l.first()].registro);
        if (antes.first >= 0)
            return Fallo{QStringLiteral("QSO guardado dos veces o fuera de orden"),
                         QStringLiteral("registro leído %1 de %2, guardado: %3; el texto lo tiene antes de lo que otro QSO guardado tomó")
                             .arg(j + 1).arg(rs.size()).arg(registroTexto(r)),
                         std::max(0, m.fichas[antes.first].registro)};
        return Fallo{QStringLiteral("QSO guardado con campos de registros distintos"),
                     QStringLiteral("registro leído %1 de %2, guardado: %3; el texto no tiene esos campos como un registro")
                         .arg(j + 1).arg(rs.size()).arg(registroTexto(r)),
                     registro};
    }

    // The count: every record the text holds, once.
    if (rs.size() < m.minimo || rs.size() > m.maximo) {
        // The first damaged record, for the report.
        int registro = 0;
        while (registro + 1 < n && !a.registros[registro].danado())
            ++registro;
        return Fallo{QStringLiteral("número de registros"),
                     QStringLiteral("se leyeron %1 registros, el texto tiene de %2 a %3 (se escribieron %4)")
                         .arg(rs.size()).arg(m.minimo).arg(m.maximo).arg(n),
                     registro};
    }
    return {};
}

// The counts the text allows: the file's, and, where the count matters, the other one unless the lengths the text shows
// (the header's and those of the tags it holds, right or not: a reader cannot tell) fit in that
// count only and never in the other only.
QList<bool> cuentas(const Archivo &a, const Lectura &l) {
    const bool propia = a.forma.enCaracteres;
    // In this program's file the count also tells how every value is read (bytes: Windows-1252).
    if (!l.eleccion && !a.forma.propio())
        return {propia};
    bool solo[2] = {false, false}; // some length fits in bytes only, in characters only
    auto mira = [&](qsizetype v, qint64 n) {
        const qsizetype eb = n <= a.bytes.size() - v ? v + qsizetype(n) : -1;
        const qsizetype ec = finEnCaracteres(a.bytes, v, n);
        // No reading in characters (bytes that are no UTF-8, or the text ends first): no evidence.
        if (eb == ec || ec < 0)
            return;
        const bool fb = eb >= 0 && encaja(a.bytes, eb), fc = ec >= 0 && encaja(a.bytes, ec);
        if (fb != fc)
            solo[fc] = true;
    };
    // Every field tag of the text, those inside values too: a length that fits in one count may
    // swallow tags whose lengths fit in the other only.
    for (qsizetype i = a.bytes.indexOf('<'); i >= 0; i = a.bytes.indexOf('<', i + 1))
        if (const Tag t = tagEn(a.bytes, i); t.tipo == TipoTag::Campo)
            mira(t.valor, t.largo);
    return solo[propia] && !solo[!propia] ? QList<bool>{propia} : QList<bool>{propia, !propia};
}

Fallo comprobar(const Archivo &a) {
    ArchivoAdif leido;
    if (!LeerAdif(a.bytes, leido))
        return {QStringLiteral("LeerAdif falló"), QStringLiteral("LeerAdif falló"), 0};
    QSet<qsizetype> danadas; // the tags of the written fields whose length is wrong
    for (const Registro &w : a.registros)
        for (const Pieza &p : w.piezas)
            if (p.dano != DanoLargo::Ninguno && w.escrita(p))
                danadas.insert(p.etiqueta);
    const Lectura primera(a.bytes, a.forma.enCaracteres, a.forma.propio(), danadas, Corte::ConDano);
    if (qEnvironmentVariableIsSet("PROP_DEPURAR")) {
        for (const RegistroLeido &r : leido.registros)
            qInfo().noquote() << "leído:" << registroTexto(r) << (r.conFin ? "" : "sin fin") << (r.partido ? "partido" : "");
        const Modelo m = modelar(a, primera);
        for (const Tramo &t : m.tramos) {
            QStringList x;
            for (int j = t.desde; j < t.hasta; ++j)
                x << QString::fromLatin1(m.fichas[j].f.nombre) + QLatin1Char('=') + m.fichas[j].valores.first().left(20) +
                         QStringLiteral("(%1%2)").arg(m.fichas[j].registro).arg(m.fichas[j].f.alcanzada ? "!" : "");
            qInfo().noquote() << (t.corrida ? "corrida:" : "tramo:") << x.join(QLatin1Char(' '));
        }
    }
    Fallo f = comprobarModelo(a, leido, modelar(a, primera));
    if (f.tipo.isEmpty())
        return f;
    // The other count, and a wrong length cut wherever the records it swallowed show.
    const QList<bool> c = cuentas(a, primera);
    for (int k = 0; k < c.size(); ++k)
        for (const Corte modo : {Corte::ConDano, Corte::Siempre, Corte::Declarada}) {
            if (k == 0 && modo == Corte::ConDano)
                continue;
            if (modo == Corte::Siempre && danadas.isEmpty())
                continue;
            const Lectura otra(a.bytes, c[k], a.forma.propio(), danadas, modo);
            const Fallo g = comprobarModelo(a, leido, modelar(a, otra));
            if (g.tipo.isEmpty())
                return {};
            if (qEnvironmentVariableIsSet("PROP_DEPURAR")) {
                qInfo().noquote() << "con la otra cuenta o cortes:" << g.tipo << g.texto;
                const Modelo mo = modelar(a, otra);
                for (const Tramo &t : mo.tramos) {
                    QStringList x;
                    for (int j = t.desde; j < t.hasta; ++j)
                        x << QString::fromLatin1(mo.fichas[j].f.nombre) + QLatin1Char('=') +
                                 mo.fichas[j].valores.first().left(20) + QStringLiteral("(%1)").arg(mo.fichas[j].registro);
                    qInfo().noquote() << "  " << (t.corrida ? "corrida:" : "tramo:") << x.join(QLatin1Char(' '));
                }
            }
        }
    return f;
}

// ---- Reports.

QString escapar(const QByteArray &b) {
    QString s;
    for (const char ch : b) {
        const uchar c = uchar(ch);
        if (c == '\n')
            s += QStringLiteral("\\n\n");
        else if (c == '\r')
            s += QStringLiteral("\\r");
        else if (c == '\t')
            s += QStringLiteral("\\t");
        else if (c == '\\')
            s += QStringLiteral("\\\\");
        else if (c >= 0x20 && c < 0x7F)
            s += QLatin1Char(char(c));
        else
            s += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    return s;
}

// The labels of a record's damage.
QStringList danosDe(const Registro &r) {
    QStringList d;
    if (r.fin == Fin::SinEor)
        d << QStringLiteral("sin <EOR>");
    else if (r.fin == Fin::Abierto)
        d << QStringLiteral("<EOR sin >");
    else if (r.fin == Fin::Mal)
        d << QStringLiteral("<EOR> escrito \"%1\"").arg(QString::fromLatin1(r.eor));
    else if (r.fin == Fin::Basura)
        d << QStringLiteral("en vez de <EOR>, \"%1\"").arg(QString::fromLatin1(r.eor));
    for (Campo c : {Campo::CALL, Campo::QSO_DATE, Campo::TIME_ON, Campo::BAND, Campo::MODE})
        if (r.sinClaves & (1u << int(c)))
            d << QStringLiteral("sin ") + QString::fromLatin1(nombreDe(c));
    for (const Pieza &p : r.piezas) {
        if (p.dano != DanoLargo::Ninguno)
            d << QString::fromUtf8(kDanosLargo[int(p.dano)]) + QStringLiteral(" en ") + QString::fromLatin1(p.nombre) +
                     QStringLiteral(" (%1)").arg(p.declarado);
        if (!p.basura.isEmpty())
            d << QStringLiteral("texto tras ") + QString::fromLatin1(p.nombre) + QStringLiteral(" (\"%1\")").arg(QString::fromLatin1(p.basura));
    }
    return d;
}

QString danosTexto(const Archivo &a) {
    QStringList d;
    for (int i = 0; i < a.registros.size(); ++i) {
        const QStringList x = danosDe(a.registros[i]);
        if (!x.isEmpty())
            d << QStringLiteral("QSO %1: %2").arg(i + 1).arg(x.join(QStringLiteral(", ")));
    }
    if (d.size() > 12)
        d = d.first(6) << QStringLiteral("… %1 más …").arg(d.size() - 12) << d.last(6);
    return d.isEmpty() ? QStringLiteral("ninguno") : d.join(QStringLiteral("; "));
}

// The text, or in a long file its header and the records around record j.
QString textoDe(const Archivo &a, int j) {
    if (a.bytes.size() <= 6000)
        return escapar(a.bytes);
    const int n = int(a.registros.size());
    const int desde = std::max(0, j - 2), hasta = std::min(n - 1, j + 2);
    const qsizetype ini = a.registros[desde].inicio, fin = a.registros[hasta].final;
    QString s = escapar(a.bytes.left(a.finCabecera));
    if (ini > a.finCabecera)
        s += QStringLiteral("[… %1 bytes, QSOs 1 a %2 …]\n").arg(ini - a.finCabecera).arg(desde);
    s += escapar(a.bytes.mid(ini, fin - ini));
    if (fin < a.bytes.size())
        s += QStringLiteral("[… %1 bytes, QSOs %2 a %3 …]").arg(a.bytes.size() - fin).arg(hasta + 2).arg(n);
    return s;
}

QString informe(const Archivo &a, const char *fila, int indice, const Fallo &f) {
    return QStringLiteral("semilla %1, fila %2, archivo %3 (--semilla %1 --archivo %3 'lectura:%2')\nforma: %4\n"
                          "escena: %5, %6 QSOs\ndaños: %7\ntexto (%8 bytes):\n%9\n%10: %11")
        .arg(opciones.semilla)
        .arg(QString::fromUtf8(fila))
        .arg(indice)
        .arg(a.forma.texto(), QString::fromUtf8(kEscenas[int(a.escena)]))
        .arg(a.registros.size())
        .arg(danosTexto(a))
        .arg(a.bytes.size())
        .arg(textoDe(a, f.registro), f.tipo, f.texto);
}

// The failing files counted per kind of failure, way of writing and kinds of damage in the file,
// with the three smallest files of each kind.
struct Resumen {
    struct Tipo {
        int archivos = 0;
        std::multimap<qsizetype, QString> ejemplos;
    };
    std::map<QString, Tipo> tipos;
    std::map<QString, std::pair<int, int>> rasgos; // failing and total files per trait of the writing
    int fallidos = 0, total = 0;

    static QStringList clasesDe(const Registro &x) {
        QStringList r;
        for (QString d : danosDe(x)) {
            d = d.section(QStringLiteral(" en "), 0, 0).section(QStringLiteral(" ("), 0, 0);
            if (d.startsWith(QStringLiteral("sin ")) && d != QStringLiteral("sin <EOR>"))
                d = QStringLiteral("sin clave");
            if (d.startsWith(QStringLiteral("<EOR> escrito")))
                d = QStringLiteral("<EOR> mal escrito");
            if (d.startsWith(QStringLiteral("en vez de <EOR>")))
                d = QStringLiteral("texto en vez de <EOR>");
            if (d.startsWith(QStringLiteral("texto tras")))
                d = QStringLiteral("texto tras un valor");
            r << d;
        }
        return r;
    }
    static QStringList clasesDeDano(const Archivo &a) {
        QStringList r;
        for (const Registro &x : a.registros)
            r << clasesDe(x);
        r.removeDuplicates();
        r.sort();
        return r;
    }
    static QStringList rasgosDe(const Archivo &a) {
        const Forma &f = a.forma;
        QStringList r{f.escritorTexto(), f.codificacion(), QString::fromUtf8(kEscenas[int(a.escena)])};
        if (!f.propio())
            r << QStringLiteral("cabecera %1").arg(int(f.cabecera)) << QStringLiteral("fin de línea \"%1\"").arg(visible(f.finLinea));
        if (!f.bloques.isEmpty())
            r << QStringLiteral("%1 bloques de otros programas").arg(f.bloques.size());
        for (const Bloque &b : f.bloques)
            r << QStringLiteral("separador \"%1\"").arg(visible(b.separador)) << QStringLiteral("letras %1").arg(b.letras)
              << (b.tipos ? "con tipos" : "sin tipos");
        if (a.registros.size() >= 100)
            r << QStringLiteral("archivo largo");
        for (const QString &d : clasesDeDano(a))
            r << QStringLiteral("con daño ") + d;
        r.removeDuplicates();
        return r;
    }
    void anotar(const Archivo &a, const Fallo *f, const QString &texto) {
        ++total;
        for (const QString &r : rasgosDe(a)) {
            rasgos[r].second += 1;
            rasgos[r].first += f != nullptr;
        }
        if (!f)
            return;
        ++fallidos;
        // The damage of the record concerned and its neighbours, and whether their values hold tag-like text.
        QStringList danos;
        bool etiquetas = false;
        const int n = int(a.registros.size());
        for (int k = std::max(0, f->registro - 1); k <= std::min(n - 1, f->registro + 1); ++k) {
            danos << clasesDe(a.registros[k]);
            for (const Pieza &p : a.registros[k].piezas)
                etiquetas = etiquetas || p.valor.contains('<');
        }
        danos.removeDuplicates();
        danos.sort();
        const bool citaEnCabecera =
            std::any_of(a.cabecera.cbegin(), a.cabecera.cend(), [](const Pieza &p) { return p.valor.contains('<'); });
        Tipo &t = tipos[f->tipo + QStringLiteral(" | ") + a.forma.escritorTexto() + QStringLiteral(" | ") +
                        QString::fromUtf8(kEscenas[int(a.escena)]) + QStringLiteral(" | ") +
                        (danos.isEmpty() ? QStringLiteral("sin daño cerca") : danos.join(QStringLiteral(", "))) +
                        (etiquetas ? QStringLiteral(" | valores con etiquetas") : QString()) +
                        (citaEnCabecera ? QStringLiteral(" | cabecera con etiquetas") : QString()) +
                        (n >= 100 ? QStringLiteral(" | archivo largo") : QString())];
        ++t.archivos;
        t.ejemplos.emplace(a.bytes.size(), texto);
        if (t.ejemplos.size() > 3)
            t.ejemplos.erase(std::prev(t.ejemplos.end()));
    }
    void imprimir() const {
        qInfo().noquote() << QStringLiteral("%1 de %2 archivos fallan").arg(fallidos).arg(total);
        for (const auto &[nombre, t] : tipos)
            qInfo().noquote() << QStringLiteral("  %1: %2").arg(t.archivos, 5).arg(nombre);
        qInfo().noquote() << "por rasgo (fallan / total):";
        for (const auto &[nombre, n] : rasgos)
            qInfo().noquote() << QStringLiteral("  %1 / %2  %3").arg(n.first, 5).arg(n.second, 5).arg(nombre);
        for (const auto &[nombre, t] : tipos) {
            qInfo().noquote() << QStringLiteral("==== %1").arg(nombre);
            for (const auto &[tamano, texto] : t.ejemplos)
                qInfo().noquote() << texto << "\n----";
        }
    }
};

} // namespace

class TstPropiedades : public QObject {
    Q_OBJECT
private slots:
    void lectura_data();
    void lectura();
};

// One row per kind of writer; most files are other programs', whose ways of writing vary most.
void TstPropiedades::lectura_data() {
    QTest::addColumn<int>("escritor");
    QTest::addColumn<int>("archivos");
    const int n = opciones.archivos;
    QTest::newRow("other programs") << int(Escritor::Otro) << n - 3 * (n / 10);
    QTest::newRow("own export") << int(Escritor::Exportacion) << n / 10;
    QTest::newRow("own backup") << int(Escritor::Respaldo) << n / 10;
    QTest::newRow("own backup saved as UTF-8") << int(Escritor::RespaldoUtf8) << n / 10;
}

void TstPropiedades::lectura() {
    QFETCH(int, escritor);
    QFETCH(int, archivos);
    Resumen resumen;
    const int desde = std::max(opciones.archivo, 0), hasta = opciones.archivo >= 0 ? opciones.archivo + 1 : archivos;
    for (int k = desde; k < hasta; ++k) {
        const Archivo a = generar(opciones.semilla, static_cast<Escritor>(escritor), k);
        const Fallo f = comprobar(a);
        if (f.tipo.isEmpty()) {
            resumen.anotar(a, nullptr, {});
            continue;
        }
        const QString texto = informe(a, QTest::currentDataTag(), k, f);
        if (!opciones.carpeta.isEmpty()) {
            QFile archivo(QStringLiteral("%1/%2-%3.adi").arg(opciones.carpeta).arg(escritor).arg(k));
            if (archivo.open(QIODevice::WriteOnly))
                archivo.write(a.bytes);
        }
        if (!opciones.resumen) {
            qInfo().noquote() << texto;
            QFAIL(qPrintable(QStringLiteral("archivo %1: %2: %3").arg(k).arg(f.tipo, f.texto)));
        }
        resumen.anotar(a, &f, texto);
    }
    if (resumen.fallidos > 0) {
        resumen.imprimir();
        QFAIL(qPrintable(QStringLiteral("%1 de %2 archivos fallan").arg(resumen.fallidos).arg(resumen.total)));
    }
}

// Qt Test's main, with this test's own options taken out of the command line first.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    for (int i = 1; i < args.size();) {
        const QString &o = args[i];
        if (o == QLatin1String("--resumen")) {
            opciones.resumen = true;
            args.removeAt(i);
        } else if (o == QLatin1String("--guardar") && i + 1 < args.size()) {
            opciones.carpeta = args[i + 1];
            args.remove(i, 2);
        } else if ((o == QLatin1String("--semilla") || o == QLatin1String("--archivos") ||
                    o == QLatin1String("--archivo")) && i + 1 < args.size()) {
            const qulonglong v = args[i + 1].toULongLong();
            if (o == QLatin1String("--semilla"))
                opciones.semilla = v;
            else if (o == QLatin1String("--archivos"))
                opciones.archivos = int(v);
            else
                opciones.archivo = int(v);
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (opciones.resumen && !args.contains(QLatin1String("-maxwarnings")))
        args << QStringLiteral("-maxwarnings") << QStringLiteral("0"); // the summary is long
    TstPropiedades t;
    return QTest::qExec(&t, args);
}

#include "tst_propiedades.moc"

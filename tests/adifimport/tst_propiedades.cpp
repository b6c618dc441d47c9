// A seeded property test of the ADIF reader. Files are written from known QSOs the ways other
// programs and this program write them, and damaged in known ways: lost "<EOR>"s, "<EOR" without
// ">", missing keys, short and too long lengths (some landing right on a later tag), any number of
// them side by side, in runs of up to 2,000 records or with no "<EOR>" at all. No damage is left
// out: every file is checked against what must hold whatever the reader's rule for cutting records:
// - a file without damage reads exactly;
// - a stored QSO's CALL, QSO_DATE and TIME_ON are those of one written QSO (a key whose own length
//   is damaged may differ), and no written QSO is stored twice (keys are distinct across a file, so
//   that a mix always shows);
// - the records read are the records the text holds;
// - a QSO whose record and both neighbouring "<EOR>"s are undamaged, and that no wrong length
//   reaches, reads exactly and is stored or not as its written fields are.
// The one tool the checks borrow from the rule is the value rule itself (Lectura): which tags the
// text still holds. The exemptions it brings are listed with Modelo.
// Command line (besides Qt Test's): --semilla N and --archivos M run another seed and file count,
// --archivo K only the file K of each row, --resumen every file, with the failing files counted
// per kind of failure and the three smallest of each kind printed, --guardar DIR each failing file
// written to DIR as "row-file.adi".
#include "adifimport/ConversionAdif.h"
#include "adifimport/LectorAdif.h"
#include "adifimport/RespaldoAdif.h"
#include "platform/Runtime.h"
#include "search/ExportarAdif.h"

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

// A value ending at e fits: after it, past blanks and line ends, comes a tag, an "<EOR" that lost
// its ">" (then a blank, a line end, a "<" or the end of the text), or the end of the text.
bool encaja(const QByteArray &d, qsizetype e) {
    while (e < d.size() && esBlanco(d[e]))
        ++e;
    if (e >= d.size() || tagEn(d, e).tipo != TipoTag::Ninguna)
        return true;
    return d.mid(e, 4).toUpper() == "<EOR" && (e + 4 == d.size() || esBlanco(d[e + 4]) || d[e + 4] == '<');
}

// ---- The QSOs' keys: distinct across a file, none the beginning of another, so that a key read
// names one written QSO (or one record quoted in a value) and a cut one names none.

struct Claves {
    std::array<QSet<QString>, 3> valores, prefijos;
    bool libre(int k, const QString &v) const {
        if (valores[k].contains(v) || prefijos[k].contains(v))
            return false;
        for (int n = 1; n < v.size(); ++n)
            if (valores[k].contains(v.left(n)))
                return false;
        return true;
    }
    QString tomar(int k, const QString &v) {
        valores[k].insert(v);
        for (int n = 1; n < v.size(); ++n)
            prefijos[k].insert(v.left(n));
        return v;
    }
};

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

QString nuevaLlamada(Azar &az, Claves &k, int orden) {
    if (orden < kIndicativos.size() && az.si(0.8)) {
        const QString &c = kIndicativos[az.entre(0, int(kIndicativos.size()) - 1)];
        if (k.libre(0, c))
            return k.tomar(0, c);
    }
    for (;;) {
        QString c = az.uno(kPrefijos) + QString::number(az.entre(0, 9)) + letras(az, az.entre(2, 3));
        if (az.si(0.1))
            c += QStringLiteral("/P");
        if (k.libre(0, c))
            return k.tomar(0, c);
    }
}
QString nuevaFecha(Azar &az, Claves &k, int desde, int hasta) {
    for (;;) {
        const int a = az.entre(desde, hasta), m = az.entre(1, 12);
        const QString f = QDate(a, m, az.entre(1, 28)).toString(QStringLiteral("yyyyMMdd"));
        if (k.libre(1, f))
            return k.tomar(1, f);
    }
}
QString nuevaHora(Azar &az, Claves &k, bool segundos) {
    for (;;) {
        const int h = az.entre(0, 23), m = az.entre(0, 59);
        QString t = QStringLiteral("%1%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
        if (segundos)
            t += QStringLiteral("%1").arg(az.entre(0, 59), 2, 10, QLatin1Char('0'));
        if (k.libre(2, t))
            return k.tomar(2, t);
    }
}
// The keys of a record quoted in a value: calls of their own, dates before any QSO's.
QString llamadaCitada(Azar &az, Claves &k) {
    for (;;) {
        const QString c = QStringLiteral("ZZ") + QString::number(az.entre(0, 9)) + letras(az, 3);
        if (k.libre(0, c))
            return k.tomar(0, c);
    }
}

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

// A record quoted in a value: its keys are new to the file. Never an "<EOR>" followed by whole
// records up to the value's end (that form the rule cuts; only a too long length makes it).
QString registroCitado(Azar &az, Claves &k) {
    auto campo = [&](QString nombre, const QString &v) {
        if (az.si(0.3))
            nombre = nombre.toLower();
        return QLatin1Char('<') + nombre + QLatin1Char(':') + QString::number(v.size()) +
               (az.si(0.2) ? QStringLiteral(":S") : QString()) + QLatin1Char('>') + v;
    };
    QStringList partes = {campo(QStringLiteral("CALL"), llamadaCitada(az, k)),
                          campo(QStringLiteral("QSO_DATE"), nuevaFecha(az, k, 2001, 2010)),
                          campo(QStringLiteral("TIME_ON"), nuevaHora(az, k, false))};
    if (az.si(0.3))
        partes.insert(az.entre(0, 3), campo(QStringLiteral("BAND"), QStringLiteral("20m")));
    switch (az.entre(0, 5)) {
    case 0: return partes.join(QString()) + QStringLiteral("<EOR>");
    case 1: return partes.join(QString());
    case 2: return QStringLiteral("ej: ") + partes.join(QStringLiteral(" ")) + QStringLiteral(" <EOR> fin");
    case 3: return QStringLiteral("x<EOR>") + partes.join(QString());
    case 4: return QStringLiteral("ver ") + partes[az.entre(0, int(partes.size()) - 1)];
    default: {
        partes.removeAt(az.entre(0, int(partes.size()) - 1));
        return partes.join(QString()) + (az.si(0.5) ? QStringLiteral("<EOR>") : QString());
    }
    }
}

QString textoLibre(Azar &az, Claves &k, const QList<QString> &comunes) {
    switch (az.entre(0, 11)) {
    case 0: return az.uno(kSignos);
    case 1: return az.uno(kEtiquetas);
    case 2: return az.uno(kLineas);
    case 3: return az.uno(kAnchos);
    case 4:
    case 5: return registroCitado(az, k);
    default: return az.uno(comunes);
    }
}

QString valorDe(Azar &az, Campo c, Claves &k) {
    switch (c) {
    case Campo::STATION_CALLSIGN:
    case Campo::OPERATOR: return az.uno(kPropios);
    case Campo::BAND: return az.uno(kBandas).first;
    case Campo::FREQ: return az.uno(kBandas).second;
    case Campo::MODE: return az.uno(kModos);
    case Campo::RST_SENT:
    case Campo::RST_RCVD: return az.uno(kReportes);
    case Campo::NAME: return textoLibre(az, k, kNombresOp);
    case Campo::COMMENT: return textoLibre(az, k, kComentarios);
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

struct Forma {
    Escritor escritor = Escritor::Otro;
    bool utf8 = false;
    bool enCaracteres = false; // lengths count characters (UTF-8 only)
    bool bom = false;
    QByteArray finLinea = "\r\n";
    QByteArray separador; // between the fields of a record
    int letras = 0;       // tag names: 0 upper case, 1 lower case, 2 mixed
    bool tipos = false;   // type indicators, of any letter
    bool ceros = false;   // lengths with leading zeros, now and then
    bool blanco = false;  // a blank after the colon, now and then
    bool cp1252 = false;  // some values in Windows-1252 inside the UTF-8 text
    bool ajenoPrimero = false; // a field the import does not keep first in every record
    Cabecera cabecera = Cabecera::Ninguna;
    QList<Campo> orden; // the kept fields' order, the same in every record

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
        if (propio())
            return escritorTexto() + QStringLiteral(", ") + codificacion();
        static const char *const l[] = {"mayúsculas", "minúsculas", "mezcladas"};
        static const char *const c[] = {"sin cabecera", "cabecera", "texto y cabecera", "cabecera con <EOR>"};
        QStringList t{escritorTexto(), codificacion(),
                      finLinea == "\r\n" ? "CR LF" : finLinea == "\n" ? "LF" : "CR",
                      separador.isEmpty() ? QStringLiteral("campos juntos")
                                          : QStringLiteral("campos separados por \"%1\"").arg(visible(separador)),
                      QStringLiteral("nombres en ") + QString::fromUtf8(l[letras])};
        if (bom)
            t << QStringLiteral("BOM");
        if (tipos)
            t << QStringLiteral("con tipos");
        if (ceros)
            t << QStringLiteral("largos con ceros");
        if (blanco)
            t << QStringLiteral("blanco tras los dos puntos");
        if (cp1252)
            t << QStringLiteral("valores en Windows-1252");
        if (ajenoPrimero)
            t << QStringLiteral("un campo no guardado primero");
        t << QString::fromUtf8(c[int(cabecera)]);
        return t.join(QStringLiteral(", "));
    }
};

const QList<Campo> kCamposOtros = {Campo::STATION_CALLSIGN, Campo::CALL,     Campo::QSO_DATE,   Campo::TIME_ON,
                                   Campo::BAND,             Campo::FREQ,     Campo::MODE,       Campo::RST_SENT,
                                   Campo::RST_RCVD,         Campo::NAME,     Campo::COMMENT,    Campo::GRIDSQUARE,
                                   Campo::MY_GRIDSQUARE,    Campo::OPERATOR, Campo::SIG_INFO,   Campo::QSL_RCVD};

Forma elegirForma(Azar &az, Escritor escritor) {
    Forma f;
    f.escritor = escritor;
    if (f.propio()) {
        f.utf8 = f.enCaracteres = escritor == Escritor::RespaldoUtf8;
        return f;
    }
    f.utf8 = az.si(0.6);
    f.enCaracteres = f.utf8 && az.si(0.5);
    f.bom = f.utf8 && az.si(0.25);
    f.cp1252 = f.utf8 && az.si(0.2);
    const QByteArray fines[] = {"\r\n", "\n", "\r"};
    f.finLinea = fines[az.entre(0, 2)];
    const QByteArray separadores[] = {"", " ", f.finLinea, "\t", "\t" + f.finLinea};
    f.separador = separadores[az.entre(0, 4)];
    f.letras = az.entre(0, 2);
    f.tipos = az.si(0.3);
    f.ceros = az.si(0.15);
    f.blanco = az.si(0.15);
    f.ajenoPrimero = az.si(0.15);
    const int c = az.entre(0, 9);
    f.cabecera = c < 3 ? Cabecera::Ninguna : c < 6 ? Cabecera::Etiquetas : c < 8 ? Cabecera::Texto : Cabecera::ConEor;
    f.orden = kCamposOtros;
    az.barajar(f.orden);
    return f;
}

// ---- Records as written.

enum class Fin { Eor, SinEor, Abierto }; // "<EOR>", none, "<EOR" without ">"
enum class DanoLargo { Ninguno, Corto, Largo, HastaEtiqueta, Lejos };
const char *const kDanosLargo[] = {"", "largo corto", "largo de más", "largo de más hasta una etiqueta",
                                   "largo de más, lejos"};

// One field as written: name (in the file's letter case), value, the kept field it is, if any.
struct Pieza {
    QByteArray nombre;
    QString valor;
    int campo = -1;
    bool repetida = false; // a kept field written a second time
    bool cp1252 = false;   // written in Windows-1252 inside a UTF-8 file
    QByteArray tipo;       // type indicator, or empty
    int ceros = 0;         // leading zeros of the length
    bool blanco = false;   // a blank after the colon
    DanoLargo dano = DanoLargo::Ninguno;
    qint64 declarado = 0; // the length written, when damaged
    // Filled as the file is written: in the file, where its tag, its value and the value's end are.
    qsizetype etiqueta = 0, inicio = 0, fin = 0;
};

struct Registro {
    QList<Pieza> piezas; // every field, in order
    QByteArray eor = "<EOR>";
    Fin fin = Fin::Eor;
    int sinClave = -1; // the key left out
    // Filled as the file is written.
    qsizetype inicio = 0, posEor = -1; // in the file; posEor: its "<EOR>" ("<EOR"), -1 without one
    qsizetype final = 0;               // after its line end

    bool escrita(const Pieza &p) const { return sinClave < 0 || p.campo != sinClave; }
    bool danado() const {
        return fin != Fin::Eor || sinClave >= 0 ||
               std::any_of(piezas.cbegin(), piezas.cend(), [](const Pieza &p) { return p.dano != DanoLargo::Ninguno; });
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

// The fields of another program's record: the kept ones in the file's order, now and then one
// written twice (the first counts) and fields the reader skips.
QList<Pieza> piezasDe(Azar &az, const std::map<Campo, QString> &qso, const Forma &f, Claves &k) {
    QList<Pieza> piezas;
    for (Campo c : f.orden)
        if (qso.count(c))
            piezas << Pieza{enLetras(az, nombreDe(c), f.letras), qso.at(c), static_cast<int>(c)};
    if (az.si(0.15)) {
        QList<int> repetibles;
        for (int i = 0; i < piezas.size(); ++i)
            if (!esClave(piezas[i].campo))
                repetibles << i;
        if (!repetibles.isEmpty()) {
            const int i = az.uno(repetibles);
            Pieza otra = piezas[i];
            otra.valor = valorDe(az, static_cast<Campo>(otra.campo), k);
            if (otra.valor == piezas[i].valor)
                otra.valor += QStringLiteral("x");
            otra.repetida = true;
            piezas.insert(az.entre(i + 1, int(piezas.size())), otra);
        }
    }
    static const QList<std::pair<QByteArray, QString>> ajenos = {
        {"NOTES", "nota libre"}, {"APP_X_Y", "abc"}, {"USERDEF1", "Córdoba"}, {"MY_RIG", "IC-7300"},
        {"TX_PWR", "100"}};
    for (int n = az.entre(0, 2); n > 0; --n) {
        const auto &[nombre, valor] = az.uno(ajenos);
        piezas.insert(az.entre(0, int(piezas.size())), Pieza{enLetras(az, nombre, f.letras), valor});
    }
    if (f.ajenoPrimero)
        piezas.prepend(Pieza{enLetras(az, "TX_PWR", f.letras), QString::number(az.entre(5, 1500))});
    for (Pieza &p : piezas) {
        if (f.tipos && az.si(0.7))
            p.tipo = QByteArray(1, az.si(0.5) ? char('A' + az.entre(0, 25)) : char('a' + az.entre(0, 25)));
        if (f.ceros && az.si(0.5))
            p.ceros = az.entre(1, 3);
        p.blanco = f.blanco && az.si(0.5);
        if (f.cp1252 && (p.campo < 0 || p.campo == int(Campo::NAME) || p.campo == int(Campo::COMMENT)) && az.si(0.3))
            p.valor = az.uno(kCp1252), p.cp1252 = true;
        if (!f.utf8 || p.cp1252)
            p.valor = rt::deCp1252(rt::aCp1252(p.valor)); // what the code page keeps
    }
    return piezas;
}

QList<Registro> registrosOtros(Azar &az, int n, const Forma &f, Claves &k) {
    QList<Registro> registros;
    const bool segundos = n > 700; // four-digit times run out
    for (int i = 0; i < n; ++i) {
        std::map<Campo, QString> qso;
        qso[Campo::CALL] = nuevaLlamada(az, k, i);
        qso[Campo::QSO_DATE] = nuevaFecha(az, k, 2015, 2026);
        qso[Campo::TIME_ON] = nuevaHora(az, k, segundos || az.si(0.5));
        for (Campo c : kCamposOtros)
            if (!esClave(static_cast<int>(c)) && az.si(c == Campo::BAND || c == Campo::MODE ? 0.8 : 0.4))
                qso[c] = valorDe(az, c, k);
        Registro r;
        r.piezas = piezasDe(az, qso, f, k);
        r.eor = '<' + enLetras(az, "EOR", f.letras) + '>';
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

FilaRespaldo filaRespaldo(Azar &az, Claves &k, int i, const Forma &f) {
    FilaRespaldo r;
    r.micall = az.uno(kPropios);
    r.estacion = nuevaLlamada(az, k, i);
    const QString fecha = nuevaFecha(az, k, 2015, 2026), hora = nuevaHora(az, k, false);
    r.fecha = fecha.mid(6, 2) + '/' + fecha.mid(4, 2) + '/' + fecha.left(4);
    r.hora = hora.left(2) + ':' + hora.mid(2, 2);
    r.modo = az.uno(kModos);
    const auto banda = az.uno(kBandas);
    r.banda = banda.first;
    r.frecuencia = banda.second;
    r.rse = az.uno(kReportes);
    r.rsr = az.uno(kReportes);
    auto opcional = [&](double p, Campo c) { return az.si(p) ? valorDe(az, c, k) : QString(); };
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

QList<Registro> registrosPropios(Azar &az, int n, const Forma &f, Claves &k) {
    QList<Registro> registros;
    const bool qslmsg = az.si(0.5);
    for (int i = 0; i < n; ++i) {
        const FilaRespaldo fila = filaRespaldo(az, k, i, f);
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

void elegirCabecera(Azar &az, Archivo &a, Claves &k) {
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
    auto campo = [&](const QByteArray &nombre, const QString &valor) {
        return Pieza{enLetras(az, nombre, f.letras), valor, campoDe(nombre)};
    };
    const QString programa = az.uno(QList<QString>{"Otro Log", "QSOmático", "Registro Sur 2.3"});
    if (f.cabecera != Cabecera::Etiquetas)
        a.antes = (f.utf8 ? QStringLiteral("Exportación del registro").toUtf8()
                          : rt::aCp1252(QStringLiteral("Exportación del registro"))) +
                  f.finLinea;
    a.cabecera << campo("ADIF_VER", "3.1.4") << campo("PROGRAMID", programa);
    if (f.cabecera == Cabecera::ConEor) {
        a.cabecera << campo("USERDEF1", QStringLiteral("EJEMPLO,{") + registroCitado(az, k) + QStringLiteral("<EOR>}"));
        if (az.si(0.5))
            a.cabecera << campo("USERDEF2", QStringLiteral("fin <EOR> campo"));
    }
    for (Pieza &p : a.cabecera)
        if (!f.utf8)
            p.valor = rt::deCp1252(rt::aCp1252(p.valor));
    a.eoh = '<' + enLetras(az, "EOH", f.letras) + '>';
    a.trasCampoCabecera = f.separador;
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
                b += f.separador;
            primera = false;
            escribirPieza(b, p, f);
        }
        if (f.separador == f.finLinea || f.separador == "\t" + f.finLinea)
            b += f.finLinea;
        r.posEor = r.fin == Fin::SinEor ? -1 : b.size();
        if (r.fin == Fin::Eor)
            b += r.eor;
        else if (r.fin == Fin::Abierto)
            b += r.eor.left(4);
        b += f.finLinea;
        r.final = b.size();
    }
    b += a.pie;
}

// ---- Damage.

// A damage of the record's end and keys, at random.
void danarFin(Azar &az, Registro &r) { r.fin = az.si(0.7) ? Fin::SinEor : Fin::Abierto; }
void quitarClave(Azar &az, Registro &r) {
    QList<int> claves;
    for (const Pieza &p : r.piezas)
        if (esClave(p.campo))
            claves << p.campo;
    if (!claves.isEmpty())
        r.sinClave = az.uno(claves);
}

// Chooses the structural damage of the file's scene, and which fields get a wrong length.
void elegirDanos(Azar &az, Archivo &a, QList<std::pair<int, int>> &largos) {
    QList<Registro> &rs = a.registros;
    const int n = int(rs.size());
    auto marcarLargo = [&](int i) {
        QList<int> ps;
        for (int j = 0; j < rs[i].piezas.size(); ++j)
            if (rs[i].escrita(rs[i].piezas[j]) && rs[i].piezas[j].dano == DanoLargo::Ninguno)
                ps << j;
        if (ps.isEmpty())
            return;
        const int j = az.uno(ps);
        rs[i].piezas[j].dano = DanoLargo::Largo; // its kind is chosen when the text is known
        largos << std::pair{i, j};
    };
    auto mezcla = [&](int i) {
        bool algo = false;
        while (!algo) {
            if (az.si(0.45))
                danarFin(az, rs[i]), algo = true;
            if (rs[i].sinClave < 0 && az.si(0.3))
                quitarClave(az, rs[i]), algo = true;
            if (az.si(0.5)) {
                marcarLargo(i);
                if (az.si(0.2))
                    marcarLargo(i);
                algo = true;
            }
        }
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
        const int largo = n >= 100 ? az.escalonado(3, n) : az.entre(3, n);
        const int desde = az.entre(0, n - largo), hasta = desde + largo - 1;
        for (int i = desde; i < hasta; ++i)
            rs[i].fin = az.si(0.85) ? Fin::SinEor : Fin::Abierto;
        if (az.si(0.5))
            danarFin(az, rs[hasta]);
        if (az.si(0.6)) { // the key missing in the first, a middle or the last record of the run
            const int donde = az.entre(0, 2);
            quitarClave(az, rs[donde == 0 ? desde : donde == 2 ? hasta : az.entre(desde, hasta)]);
        }
        for (int i = desde; i <= hasta; ++i)
            if (rs[i].sinClave < 0 && az.si(largo > 50 ? 0.05 : 0.2))
                quitarClave(az, rs[i]);
        if (az.si(0.4))
            for (int k = az.entre(1, 3); k > 0; --k)
                marcarLargo(az.entre(desde, hasta));
        break;
    }
    case Escena::SinNingunEor:
        for (Registro &r : rs)
            r.fin = az.si(0.85) ? Fin::SinEor : Fin::Abierto;
        if (az.si(0.5))
            for (int k = az.entre(1, std::min(3, n)); k > 0; --k)
                quitarClave(az, rs[az.entre(0, n - 1)]);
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
    Claves claves;
    a.forma = elegirForma(az, escritor);
    const int e = az.entre(0, 99);
    a.escena = e < 20 ? Escena::SinDano : e < 65 ? Escena::Sueltos : e < 87 ? Escena::Tramo : Escena::SinNingunEor;
    int n = az.entre(a.escena == Escena::Tramo ? 3 : 1, 12);
    // Now and then a long file, with a long run or no "<EOR>" at all.
    if (az.si(a.forma.propio() ? 0.02 : 0.04)) {
        n = az.escalonado(100, a.forma.propio() ? 600 : 2000);
        a.escena = az.si(0.6) ? Escena::Tramo : Escena::SinNingunEor;
    }
    a.registros = a.forma.propio() ? registrosPropios(az, n, a.forma, claves) : registrosOtros(az, n, a.forma, claves);
    elegirCabecera(az, a, claves);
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
    qint64 largo = 0; // as declared
};

// The tags of a text read by the value rule: after the header, the field tags and "<EOR>"s.
// Where both counts fit a length, or neither does and no tag is reached, caracteres says which
// count is taken (the file's other lengths tell; Modelo takes both where they do not).
struct Lectura {
    const QByteArray &d;
    bool caracteres;
    QList<qsizetype> eorsTexto; // every "<EOR>" in the text, values included
    bool eleccion = false;      // the count mattered somewhere
    QList<Ficha> fichas;
    QList<int> cortes;          // for each real "<EOR>", the number of fichas before it
    QList<qsizetype> eors;      // their positions
    qsizetype finCabecera = -1;

    bool soloBytes; // this program's file whose lengths count bytes: Windows-1252 text, no other count

    Lectura(const QByteArray &texto, bool enCaracteres, bool propio)
        : d(texto), caracteres(enCaracteres), soloBytes(propio && !enCaracteres && !texto.startsWith("\xEF\xBB\xBF")) {
        for (qsizetype i = d.indexOf('<'); i >= 0; i = d.indexOf('<', i + 1))
            if (tagEn(d, i).tipo == TipoTag::Eor)
                eorsTexto << i;
        leer();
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

    // From q to e, past blanks, only whole records: tags whose lengths fit, holding CALL, QSO_DATE
    // and TIME_ON, each ended by its own "<EOR>". The "<EOR>"s of the whole ones go to cadena.
    bool soloRegistros(qsizetype q, qsizetype e, QList<qsizetype> &cadena) {
        int registros = 0;
        for (;;) {
            while (q < e && esBlanco(d[q]))
                ++q;
            if (q >= e)
                return q == e && registros > 0;
            quint32 claves = 0;
            qsizetype eor = -1;
            for (;;) {
                const Tag t = tagEn(d, q);
                if (t.tipo == TipoTag::Eor && t.valor <= e) {
                    eor = q;
                    q = t.valor;
                    break;
                }
                if (t.tipo != TipoTag::Campo)
                    return false;
                const qsizetype f = finQueEncaja(t.valor, t.largo);
                if (f < 0 || f > e)
                    return false;
                const int c = campoDe(t.nombre);
                if (esClave(c))
                    claves |= 1u << c;
                q = f;
                while (q < e && esBlanco(d[q]))
                    ++q;
            }
            if (claves != ((1u << int(Campo::CALL)) | (1u << int(Campo::QSO_DATE)) | (1u << int(Campo::TIME_ON))))
                return false;
            cadena << eor; // a try from an "<EOR>" that ends a whole record fails as this one does
            ++registros;
        }
    }

    // The value [v, e) that fits, cut at an "<EOR>" it holds after which only whole records come up
    // to its end: that "<EOR>", or -1.
    qsizetype corte(qsizetype v, qsizetype e) {
        QSet<qsizetype> fallidos; // "<EOR>"s of a chain that failed: a try from them fails the same way
        for (auto it = std::lower_bound(eorsTexto.cbegin(), eorsTexto.cend(), v); it != eorsTexto.cend() && *it + 5 <= e;
             ++it) {
            if (fallidos.contains(*it))
                continue;
            QList<qsizetype> cadena;
            if (soloRegistros(*it + 5, e, cadena))
                return *it;
            for (qsizetype x : cadena)
                fallidos.insert(x);
        }
        return -1;
    }

    // The first tag in [v, hasta), or -1.
    qsizetype primerTag(qsizetype v, qsizetype hasta) {
        for (qsizetype i = d.indexOf('<', v); i >= 0 && i < hasta; i = d.indexOf('<', i + 1))
            if (tagEn(d, i).tipo != TipoTag::Ninguna)
                return i;
        return -1;
    }

    // Where the value of declared length n from v ends, and where the reading goes on.
    std::pair<qsizetype, qsizetype> finValor(qsizetype v, qint64 n) {
        const qsizetype e = finQueEncaja(v, n);
        if (e >= 0) {
            const qsizetype c = corte(v, e);
            return c >= 0 ? std::pair{c, c} : std::pair{e, e};
        }
        // Fits in neither count: to the first tag it reaches, else as declared.
        const qsizetype eb = n <= d.size() - v ? v + qsizetype(n) : -1;
        const qsizetype ec = soloBytes ? -1 : finEnCaracteres(d, v, n);
        const qsizetype alcance = eb < 0 ? d.size() : std::max(eb, ec);
        const qsizetype t = primerTag(v, alcance);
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

    void leer() {
        bool vistoEor = false, conCabecera = false;
        qsizetype i = d.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        for (i = d.indexOf('<', i); i >= 0; i = d.indexOf('<', i)) {
            const Tag t = tagEn(d, i);
            switch (t.tipo) {
            case TipoTag::Eor:
                cortes << int(fichas.size());
                eors << i;
                vistoEor = true;
                i = t.valor;
                break;
            case TipoTag::Eoh:
                // The header ends at the first "<EOH>" ahead of the first "<EOR>".
                if (!conCabecera && !vistoEor) {
                    conCabecera = true;
                    fichas.clear();
                    finCabecera = t.valor;
                }
                i = t.valor;
                break;
            case TipoTag::Campo: {
                const auto [fin, sigue] = finValor(t.valor, t.largo);
                fichas << Ficha{i, t.valor, fin, t.nombre, campoDe(t.nombre), t.largo};
                i = std::max(sigue, t.valor);
                break;
            }
            case TipoTag::Ninguna: ++i; break;
            }
        }
    }
};

// ---- What a reader must give for a text: a Modelo per count the text allows.
//
// The checks judge keys and counts on the tags the text holds by the value rule (Lectura), with
// each tag traced to its source: a written record, or, for text inside a written value (a record
// quoted in a value, tag-like text) that a wrong length made into tags, that value. Between two
// real "<EOR>"s the keys fall into runs from one source each; the border between two neighbouring
// runs shows in the text where a key of one clashes with a key of the other (the same field,
// another value), and, where the stretch holds more than one record (a key written again with
// another value), where the file's own key order shows a record beginning: a key that comes at or
// before the one written just before it in the order the file writes its keys (a value's text
// written in another order is runs apart at such a key). Runs joined by borders that do not show
// form a group. The exemptions, and only these:
// - A group whose keys do not clash is one record to the text, as the rule says ("one record unless
//   a key is written again with another value"): a stored QSO may take its keys from any of its
//   runs. Without damage every border shows (each record keeps two keys of three, keys are
//   distinct); it takes a wrong length that swallows keys (a value that swallowed the next
//   record's "<EOR>", CALL and QSO_DATE and fits before its TIME_ON, in a record without TIME_ON),
//   or two damaged values that read alike.
// - A group whose runs clash all the same (A, B, C where only A and C clash) leaves open where its
//   records end: it counts from the fewest records its keys can be cut into to one per run, and a
//   stored QSO takes its keys from one source. Keys of one source, in one stretch, pass whatever
//   the groups.
// - A stretch holding keys that came out of a value's text counts from the fewest records all its
//   keys can be cut into: whether that text begins a record of its own, or splits the record
//   around it in two, the text does not say.
// - Where fewer than two records alone (between two real "<EOR>"s, the three keys fields of one
//   written record) show the file's key order, the text does not show it: a run's count may
//   follow any order. Stored keys are still judged by the file's own order.
// - Where both counts fit a length (or neither does and no tag is reached), the count the file's
//   other lengths use is taken; where the lengths the text shows (every field tag, those inside
//   values too; a reader cannot tell the damaged ones; a length over bytes that are no UTF-8 tells
//   nothing) fit in neither count only, or some in each, the text does not tell, and either passes.
//   In this program's file the count always matters: read in bytes, it is Windows-1252 text with
//   no other count.
// - A value whose range the rule changes (a wrong length, or a right one whose end the rule moves)
//   is compared with the text it then covers, with or without the blanks and line ends it ends
//   with. A key whose own length is damaged may read otherwise, but not as another source's key.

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

struct Fuente { // what wrote a ficha
    int registro = -1; // the written record, -1 for the header
    int pieza = -1;    // the written piece; -1: text inside a value
    int unidad = 0;    // records: their index; text in a value: one unit per value
};

struct Tramo {
    QList<int> fichas; // indices into Modelo::fichas
    bool conEor = false;
    qsizetype eor = -1;
    bool varios = false; // a key written again with another value: the text holds more than one record
};

// Within a stretch, the keys in runs from one source each; a group joins neighbouring runs where
// no key of one clashes with a key of the other (the same field with another value): the text
// shows no border between them.
struct Grupo {
    bool choque = false; // two of its runs clash all the same: where its border lies is open
    int minimo = 0, maximo = 0;
};

struct FichaModelo {
    Ficha f;
    Fuente fuente;
    bool libre = false;   // its own length damaged: its value may differ, but be no other source's key
    QStringList valores;  // the values a reader may give (for libre, the rule's reading of it)
    QString texto;        // the value as the text has it
    int tramo = -1;
    int grupo = -1;       // keys only
};

struct Modelo {
    bool caracteres = false;
    QList<FichaModelo> fichas;
    QList<Tramo> tramos;
    QList<Grupo> grupos;
    qint64 minimo = 0, maximo = 0;
    QHash<std::pair<int, QString>, QList<int>> porValor; // key fichas by field and value
    // The first key ficha of a field in a group: of a source where the group clashes, of the group
    // otherwise (source -1).
    QHash<quint64, int> primera;
    QHash<std::pair<int, int>, int> primeraDeFuente; // the first key ficha of a source, by (source, field)
    std::set<std::pair<int, int>> libres; // (group, source) holding a key of damaged length

    static quint64 clave(int grupo, int unidad, int campo) {
        return (quint64(grupo) << 40) | (quint64(unidad + 1) << 8) | quint64(campo);
    }
};

const Pieza &piezaDe(const Archivo &a, const Fuente &x) {
    return x.registro < 0 ? a.cabecera[x.pieza] : a.registros[x.registro].piezas[x.pieza];
}

Modelo modelar(const Archivo &a, const Lectura &l) {
    Modelo m;
    // The rank of each key in the order the file writes them (this program: CALL, QSO_DATE, TIME_ON).
    std::array<int, kCamposLeidos> rango{};
    {
        int r = 0;
        for (Campo c : a.forma.propio() ? QList<Campo>{kClaves[0], kClaves[1], kClaves[2]} : a.forma.orden)
            if (esClave(int(c)))
                rango[int(c)] = r++;
    }
    m.caracteres = l.caracteres;
    const QByteArray &d = a.bytes;
    const int n = int(a.registros.size());
    // Written tags by position, and the written values' ranges in order.
    QHash<qsizetype, std::pair<int, int>> escritas;
    QList<std::tuple<qsizetype, qsizetype, int, int>> rangos; // inicio, fin, record, piece
    for (int j = 0; j < a.cabecera.size(); ++j) {
        escritas.insert(a.cabecera[j].etiqueta, {-1, j});
        rangos << std::tuple{a.cabecera[j].inicio, a.cabecera[j].fin, -1, j};
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < a.registros[i].piezas.size(); ++j) {
            const Pieza &p = a.registros[i].piezas[j];
            if (!a.registros[i].escrita(p))
                continue;
            escritas.insert(p.etiqueta, {i, j});
            rangos << std::tuple{p.inicio, p.fin, i, j};
        }
    int siguienteUnidad = n;
    QHash<std::pair<int, int>, int> unidadDeValor;
    for (const Ficha &f : l.fichas) {
        FichaModelo x;
        x.f = f;
        const QByteArray bytes = d.mid(f.valor, f.fin - f.valor);
        // This program's file whose lengths count bytes is Windows-1252 text, whatever bytes it holds.
        x.texto = decodificar(bytes, a.forma.utf8 && (!a.forma.propio() || l.caracteres));
        if (const auto it = escritas.constFind(f.etiqueta); it != escritas.cend()) {
            x.fuente = {it->first, it->second, it->first};
            const Pieza &p = piezaDe(a, x.fuente);
            x.libre = p.dano != DanoLargo::Ninguno;
            if (f.valor == p.inicio && f.fin == p.fin)
                x.valores = {p.valor};
        } else {
            auto r = std::upper_bound(rangos.cbegin(), rangos.cend(), f.etiqueta,
                                      [](qsizetype v, const auto &t) { return v < std::get<0>(t); });
            int registro = -2, pieza = -1;
            if (r != rangos.cbegin() && f.etiqueta < std::get<1>(*std::prev(r)))
                registro = std::get<2>(*std::prev(r)), pieza = std::get<3>(*std::prev(r));
            auto u = unidadDeValor.constFind({registro, pieza});
            if (u == unidadDeValor.cend())
                u = unidadDeValor.insert({registro, pieza}, siguienteUnidad++);
            x.fuente = {registro, -1, u.value()};
        }
        if (x.valores.isEmpty()) {
            // The text it covers, with or without the blanks and line ends it ends with.
            QString s = x.texto;
            x.valores << s;
            while (!s.isEmpty() && (s.back() == '\r' || s.back() == '\n'))
                s.chop(1);
            x.valores << s;
            while (!s.isEmpty() && esBlanco(char(s.back().unicode())))
                s.chop(1);
            x.valores << s;
            x.valores.removeDuplicates();
        }
        m.fichas << x;
    }
    // The stretches between real "<EOR>"s.
    int desde = 0;
    for (int k = 0; k <= l.cortes.size(); ++k) {
        Tramo t;
        const int hasta = k < l.cortes.size() ? l.cortes[k] : int(m.fichas.size());
        t.conEor = k < l.cortes.size();
        t.eor = t.conEor ? l.eors[k] : -1;
        std::map<int, QString> visto;
        for (int j = desde; j < hasta; ++j) {
            t.fichas << j;
            m.fichas[j].tramo = int(m.tramos.size());
            if (const FichaModelo &x = m.fichas[j]; esClave(x.f.campo)) {
                const auto v = visto.find(x.f.campo);
                t.varios = t.varios || (v != visto.end() && v->second != x.texto);
                visto[x.f.campo] = x.texto;
            }
        }
        desde = hasta;
        m.tramos << t;
    }
    auto choca = [](const std::map<int, QString> &a, const std::map<int, QString> &b) {
        return std::any_of(a.cbegin(), a.cend(), [&](const auto &x) {
            const auto y = b.find(x.first);
            return y != b.end() && y->second != x.second;
        });
    };
    // A stretch's records, from the fewest to the most, as the keys' order rango cuts it; with
    // registrar, its groups are the model's.
    auto contar = [&](const Tramo &t, const std::array<int, kCamposLeidos> &rango, bool registrar) {
        // Where the text holds more than one record, the file's key order shows where they begin.
        auto sube = [&](int antes, int despues) { return !t.varios || rango[despues] > rango[antes]; };
        // Runs of keys from one source (that rise in the file's key order, where the text holds more
        // than one record: a source's keys written in another order, out of a value's text, are
        // runs apart): their keys, and their fichas.
        QList<std::map<int, QString>> corridas;
        QList<QList<int>> fichas;
        int unidad = -1, ultima = -1;
        for (int j : t.fichas) {
            const FichaModelo &x = m.fichas[j];
            if (!esClave(x.f.campo))
                continue;
            if (corridas.isEmpty() || x.fuente.unidad != unidad || !sube(ultima, x.f.campo))
                corridas << std::map<int, QString>(), fichas << QList<int>();
            unidad = x.fuente.unidad;
            ultima = x.f.campo;
            corridas.last().emplace(x.f.campo, x.texto);
            fichas.last() << j;
        }
        if (corridas.isEmpty()) // no key: one record when it holds any field
            return std::pair<qint64, qint64>(!t.fichas.isEmpty(), !t.fichas.isEmpty());
        // The fewest parts the stretch's keys can be cut into.
        std::map<int, QString> parte;
        int partes = 1;
        bool citadas = false; // keys out of a value's text
        for (const QList<int> &c : fichas)
            for (int j : c) {
                const FichaModelo &x = m.fichas[j];
                citadas = citadas || x.fuente.pieza < 0;
                if (auto it = parte.find(x.f.campo); it != parte.end() && it->second != x.texto) {
                    ++partes;
                    parte.clear();
                }
                parte.emplace(x.f.campo, x.texto);
            }
        qint64 minimo = 0, maximo = 0;
        for (int k = 0; k < corridas.size();) {
            int hasta = k + 1;
            while (hasta < corridas.size() && !choca(corridas[hasta - 1], corridas[hasta]) &&
                   sube(m.fichas[fichas[hasta - 1].last()].f.campo, m.fichas[fichas[hasta].first()].f.campo))
                ++hasta;
            Grupo g;
            // The fewest parts its keys can be cut into, none holding a key twice with another value.
            std::map<int, QString> suya;
            int suyas = 1;
            for (int c = k; c < hasta; ++c)
                for (const auto &[campo, valor] : corridas[c]) {
                    if (auto it = suya.find(campo); it != suya.end() && it->second != valor) {
                        g.choque = true;
                        ++suyas;
                        suya.clear();
                    }
                    suya.emplace(campo, valor);
                }
            g.minimo = suyas;
            g.maximo = g.choque ? hasta - k : 1;
            minimo += g.minimo;
            maximo += g.maximo;
            if (registrar) {
                for (int c = k; c < hasta; ++c)
                    for (int j : fichas[c])
                        m.fichas[j].grupo = int(m.grupos.size());
                m.grupos << g;
            }
            k = hasta;
        }
        // Where a value's text became keys, whether they begin a record of their own is open: from
        // the fewest parts of the whole stretch up.
        return std::pair<qint64, qint64>(citadas ? std::min<qint64>(minimo, partes) : minimo, maximo);
    };
    // The text shows the file's key order where at least two records alone (between two real
    // "<EOR>"s, no key written again, the three keys fields of one written record) show it; else
    // how many records a run holds is open: the count may follow any order.
    bool muestraOrden = a.forma.propio();
    {
        int solos = 0;
        for (const Tramo &t : m.tramos) {
            if (!t.conEor || t.varios)
                continue;
            std::map<int, const FichaModelo *> primeras;
            for (int j : t.fichas)
                if (const FichaModelo &x = m.fichas[j]; esClave(x.f.campo))
                    primeras.emplace(x.f.campo, &x);
            const bool suyo = primeras.size() == 3 && std::all_of(primeras.cbegin(), primeras.cend(), [&](const auto &p) {
                return p.second->fuente.pieza >= 0 && p.second->fuente.unidad == primeras.cbegin()->second->fuente.unidad;
            });
            solos += suyo;
        }
        muestraOrden = muestraOrden || solos >= 2;
    }
    for (const Tramo &t : m.tramos) {
        auto [minimo, maximo] = contar(t, rango, true);
        if (!muestraOrden)
            for (const auto &orden : std::array<std::array<Campo, 3>, 6>{{{Campo::CALL, Campo::QSO_DATE, Campo::TIME_ON},
                                                                          {Campo::CALL, Campo::TIME_ON, Campo::QSO_DATE},
                                                                          {Campo::QSO_DATE, Campo::CALL, Campo::TIME_ON},
                                                                          {Campo::QSO_DATE, Campo::TIME_ON, Campo::CALL},
                                                                          {Campo::TIME_ON, Campo::CALL, Campo::QSO_DATE},
                                                                          {Campo::TIME_ON, Campo::QSO_DATE, Campo::CALL}}}) {
                std::array<int, kCamposLeidos> otro{};
                for (int r = 0; r < 3; ++r)
                    otro[int(orden[r])] = r;
                const auto [menos, mas] = contar(t, otro, false);
                minimo = std::min(minimo, menos);
                maximo = std::max(maximo, mas);
            }
        m.minimo += minimo;
        m.maximo += maximo;
    }
    for (int j = 0; j < m.fichas.size(); ++j) {
        const FichaModelo &x = m.fichas[j];
        if (!esClave(x.f.campo))
            continue;
        for (const QString &v : x.valores)
            m.porValor[{x.f.campo, v}] << j;
        const int unidad = m.grupos[x.grupo].choque ? x.fuente.unidad : -1;
        if (!m.primera.contains(Modelo::clave(x.grupo, unidad, x.f.campo)))
            m.primera.insert(Modelo::clave(x.grupo, unidad, x.f.campo), j);
        if (!m.primeraDeFuente.contains({x.fuente.unidad, x.f.campo}))
            m.primeraDeFuente.insert({x.fuente.unidad, x.f.campo}, j);
        if (x.libre)
            m.libres.insert({x.grupo, x.fuente.unidad});
    }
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
QString clavesTexto(const RegistroLeido &r) {
    QStringList t;
    for (Campo c : kClaves)
        t << QString::fromLatin1(nombreDe(c)) + QLatin1Char('=') + valorTexto(r, int(c));
    return t.join(QLatin1Char(' '));
}

// The written record a ficha traces to, for reports.
int registroDe(const FichaModelo &x) { return std::max(0, x.fuente.registro); }

Fallo comprobarModelo(const Archivo &a, const ArchivoAdif &leido, const Modelo &m) {
    const QList<RegistroLeido> &rs = leido.registros;
    const int n = int(a.registros.size());
    OpcionesLectura o;
    o.exportacionPvO = EsExportacionPvO(leido.programa);
    QList<ErrorLectura> errores;
    QHash<QString, QList<int>> porLlamada;
    for (int j = 0; j < rs.size(); ++j) {
        errores << ConvertirRegistro(rs[j], o).error;
        if (rs[j].tiene(Campo::CALL))
            porLlamada[rs[j].valor(Campo::CALL)] << j;
    }

    // The clean QSOs: undamaged, between two real "<EOR>"s that are theirs and the one before
    // (or the header), the fields between them exactly theirs.
    QHash<qsizetype, int> tramoDeEor;
    for (int k = 0; k < m.tramos.size(); ++k)
        if (m.tramos[k].conEor)
            tramoDeEor.insert(m.tramos[k].eor, k);
    int anterior = -1;
    for (int i = 0; i < n; ++i) {
        const Registro &w = a.registros[i];
        if (w.danado() || (i > 0 && a.registros[i - 1].fin != Fin::Eor))
            continue;
        const int k = tramoDeEor.value(w.posEor, -1);
        if (k < 0 || (i > 0 ? k == 0 || m.tramos[k - 1].eor != a.registros[i - 1].posEor : k != 0))
            continue;
        const Tramo &t = m.tramos[k];
        QList<int> piezas;
        for (int j = 0; j < w.piezas.size(); ++j)
            piezas << j;
        if (t.fichas.size() != piezas.size())
            continue;
        bool suyas = true;
        for (int j = 0; j < piezas.size() && suyas; ++j)
            suyas = m.fichas[t.fichas[j]].f.etiqueta == w.piezas[j].etiqueta;
        if (!suyas)
            continue;
        // What it must read: each kept field at its first occurrence; and the written QSO.
        std::array<const QStringList *, kCamposLeidos> esperado{};
        RegistroLeido escrito;
        for (int j = 0; j < piezas.size(); ++j) {
            const Pieza &p = w.piezas[j];
            if (p.campo < 0 || esperado[p.campo])
                continue;
            esperado[p.campo] = &m.fichas[t.fichas[j]].valores;
            escrito.presentes |= 1u << p.campo;
            escrito.valores[p.campo] = p.valor;
        }
        const QString &llamada = escrito.valor(Campo::CALL);
        QList<int> hallados;
        for (const QString &v : *esperado[int(Campo::CALL)])
            hallados << porLlamada.value(v);
        std::sort(hallados.begin(), hallados.end());
        hallados.erase(std::unique(hallados.begin(), hallados.end()), hallados.end());
        auto fallo = [&](const QString &tipo, const QString &que) {
            return Fallo{tipo, QStringLiteral("QSO %1 de %2 (%3), intacto: %4").arg(i + 1).arg(n).arg(llamada, que), i};
        };
        if (hallados.isEmpty())
            return fallo(QStringLiteral("QSO intacto no leído"), QStringLiteral("ningún registro leído lo tiene"));
        if (hallados.size() > 1)
            return fallo(QStringLiteral("QSO intacto leído dos veces"),
                         QStringLiteral("registros leídos %1 y %2").arg(hallados[0] + 1).arg(hallados[1] + 1));
        const int j = hallados[0];
        const RegistroLeido &r = rs[j];
        for (int c = 0; c < kCamposLeidos; ++c) {
            const bool espera = esperado[c] != nullptr;
            if (espera != r.tiene(static_cast<Campo>(c)) || (espera && !esperado[c]->contains(r.valor(static_cast<Campo>(c)))))
                return fallo(QStringLiteral("QSO intacto leído distinto"),
                             QStringLiteral("%1 leído %2, esperado %3")
                                 .arg(QString::fromLatin1(nombreDe(static_cast<Campo>(c))), valorTexto(r, c),
                                      espera ? QLatin1Char('"') + esperado[c]->join(QStringLiteral("\" o \"")) + QLatin1Char('"')
                                             : QStringLiteral("(ausente)")));
        }
        if (!r.conFin || r.partido)
            return fallo(QStringLiteral("QSO intacto leído distinto"),
                         r.partido ? QStringLiteral("marcado partido") : QStringLiteral("sin fin"));
        const ErrorLectura debe = ConvertirRegistro(escrito, o).error;
        if (errores[j] != debe)
            return fallo(QStringLiteral("QSO intacto guardado o no distinto"),
                         QStringLiteral("la importación lo cuenta como %1, el QSO escrito como %2").arg(int(errores[j])).arg(int(debe)));
        if (j <= anterior)
            return fallo(QStringLiteral("QSOs intactos en otro orden"),
                         QStringLiteral("leído en el registro %1, tras el %2").arg(j + 1).arg(anterior + 1));
        anterior = j;
    }

    // Every stored QSO: its keys from one source, or from one group where the text shows no border.
    std::set<std::pair<int, int>> usados; // (group, source; -1 for a group that does not clash)
    for (int j = 0; j < rs.size(); ++j) {
        if (errores[j] != ErrorLectura::Ninguno)
            continue;
        const RegistroLeido &r = rs[j];
        // Candidates: the groups and sources of fichas holding one of its keys, or a damaged one.
        std::set<std::pair<int, int>> candidatos;
        for (Campo c : kClaves)
            for (int x : m.porValor.value({int(c), r.valor(c)}))
                candidatos.insert({m.fichas[x].grupo, m.fichas[x].fuente.unidad});
        candidatos.insert(m.libres.cbegin(), m.libres.cend());
        // Whether ficha x (-1: none) gives key c its stored value, or, damaged, no other source's.
        auto da = [&](int x, Campo c) {
            return x >= 0 && (m.fichas[x].valores.contains(r.valor(c)) ||
                              (m.fichas[x].libre && !m.porValor.contains({int(c), r.valor(c)})));
        };
        QList<std::pair<int, int>> validos;
        for (const auto &[k, u] : candidatos) {
            const int unidad = m.grupos[k].choque ? u : -1;
            bool ok = true;
            for (Campo c : kClaves) // the first occurrence counts
                ok = ok && da(m.primera.value(Modelo::clave(k, unidad, int(c)), -1), c);
            if (ok && !validos.contains(std::pair{k, unidad}))
                validos << std::pair{k, unidad};
        }
        // Else the keys of one source, in one stretch, whatever the groups.
        if (validos.isEmpty())
            for (const auto &[k, u] : candidatos) {
                bool suyas = true;
                int tramo = -1;
                for (Campo c : kClaves) {
                    const int x = m.primeraDeFuente.value({u, int(c)}, -1);
                    suyas = suyas && da(x, c) && (tramo < 0 || m.fichas[x].tramo == tramo);
                    if (x >= 0)
                        tramo = m.fichas[x].tramo;
                }
                if (suyas && !validos.contains(std::pair{-2, u}))
                    validos << std::pair{-2, u};
            }
        const QString tipo = QStringLiteral("QSO guardado con claves de QSOs distintos");
        if (validos.isEmpty()) {
            // For the report: a record holding one of its keys, as a field or inside a value.
            int registro = -1;
            for (Campo c : kClaves)
                for (int x : m.porValor.value({int(c), r.valor(c)}))
                    registro = registroDe(m.fichas[x]);
            for (int i = 0; i < n && registro < 0; ++i)
                for (const Pieza &p : a.registros[i].piezas)
                    if (!r.valor(Campo::CALL).isEmpty() && p.valor.contains(r.valor(Campo::CALL)))
                        registro = i;
            registro = std::max(registro, 0);
            return Fallo{tipo, QStringLiteral("registro leído %1 de %2, guardado: %3, claves que ningún QSO que el texto tiene lleva juntas")
                                   .arg(j + 1).arg(rs.size()).arg(clavesTexto(r)), registro};
        }
        const auto libre = std::find_if(validos.cbegin(), validos.cend(), [&](const auto &v) { return !usados.count(v); });
        if (libre == validos.cend())
            return Fallo{QStringLiteral("QSO guardado dos veces"),
                         QStringLiteral("registro leído %1 de %2, guardado: %3, ya guardado antes").arg(j + 1).arg(rs.size()).arg(clavesTexto(r)),
                         registroDe(m.fichas[m.primera.value(Modelo::clave(validos[0].first, validos[0].second, int(Campo::CALL)))])};
        usados.insert(*libre);
    }

    // The count: every record the text holds, once.
    if (rs.size() < m.minimo || rs.size() > m.maximo) {
        // The first stretch whose records are not there, for the report.
        int registro = 0;
        for (const FichaModelo &x : m.fichas)
            if (x.fuente.registro >= 0 && a.registros[x.fuente.registro].danado()) {
                registro = x.fuente.registro;
                break;
            }
        return Fallo{QStringLiteral("número de registros"),
                     m.minimo == m.maximo
                         ? QStringLiteral("se leyeron %1 registros, el texto tiene %2").arg(rs.size()).arg(m.minimo)
                         : QStringLiteral("se leyeron %1 registros, el texto tiene de %2 a %3").arg(rs.size()).arg(m.minimo).arg(m.maximo),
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
    const Lectura primera(a.bytes, a.forma.enCaracteres, a.forma.propio());
    Fallo f = comprobarModelo(a, leido, modelar(a, primera));
    if (f.tipo.isEmpty())
        return f;
    const QList<bool> c = cuentas(a, primera);
    for (int k = 1; k < c.size(); ++k) {
        const Lectura otra(a.bytes, c[k], a.forma.propio());
        if (comprobarModelo(a, leido, modelar(a, otra)).tipo.isEmpty())
            return {};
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
    if (r.sinClave >= 0)
        d << QStringLiteral("sin ") + QString::fromLatin1(nombreDe(static_cast<Campo>(r.sinClave)));
    for (const Pieza &p : r.piezas)
        if (p.dano != DanoLargo::Ninguno)
            d << QString::fromUtf8(kDanosLargo[int(p.dano)]) + QStringLiteral(" en ") + QString::fromLatin1(p.nombre) +
                     QStringLiteral(" (%1)").arg(p.declarado);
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
            r << QStringLiteral("cabecera %1").arg(int(f.cabecera))
              << QStringLiteral("separador \"%1\"").arg(visible(f.separador))
              << QStringLiteral("fin de línea \"%1\"").arg(visible(f.finLinea))
              << QStringLiteral("letras %1").arg(f.letras) << (f.tipos ? "con tipos" : "sin tipos");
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

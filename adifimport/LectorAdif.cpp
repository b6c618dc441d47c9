#include "LectorAdif.h"

#include "platform/Runtime.h"
#include "search/ExportarAdif.h"

#include <QSet>
#include <algorithm>
#include <cstring>

namespace {

const char *const kNombres[kCamposLeidos] = {
    "MY_SIG_INFO", "SOTA_REF", "MY_SOTA_REF", "SIG_INFO", "NAME",     "GRIDSQUARE", "MY_GRIDSQUARE", "QSL_RCVD",
    "STATION_CALLSIGN", "CALL", "QSO_DATE", "TIME_ON",   "BAND",     "FREQ",       "RST_SENT",      "RST_RCVD",
    "OPERATOR",    "MODE",     "PROP_MODE",   "COMMENT",  "SAT_NAME", "PROGRAMID",  kCampoEstadoPvO};

constexpr unsigned char mayus(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
constexpr bool esNombre(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
constexpr bool esBlanco(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr bool esContinuacion(unsigned char c) { return (c & 0xC0) == 0x80; }

// Index of a kept field by its upper-case name, or -1.
int indiceCampo(const char *nombre, qsizetype largo) {
    static const auto largos = [] {
        std::array<qsizetype, kCamposLeidos> l{};
        for (int i = 0; i < kCamposLeidos; ++i)
            l[i] = static_cast<qsizetype>(std::strlen(kNombres[i]));
        return l;
    }();
    for (int i = 0; i < kCamposLeidos; ++i)
        if (largos[i] == largo && kNombres[i][0] == nombre[0] && std::memcmp(kNombres[i], nombre, largo) == 0)
            return i;
    return -1;
}

enum class Etiqueta { Ninguna, Campo, Simple };

// A tag starting at d[i] == '<': "<NAME>" (Simple) or "<NAME:length[:type]>" (Campo). A field
// tag whose length cannot be a length (more than 10 digits, a sign, other characters) has
// largo -1.
struct Tag {
    Etiqueta tipo = Etiqueta::Ninguna;
    qsizetype nombre = 0, largoNombre = 0; // name bytes
    qsizetype valor = 0;                   // first byte after '>'
    long long largo = 0;                   // declared length
};

// The characters a broken length may hold between ':' and '>', at most kLargoRoto of them.
constexpr bool enLargoRoto(unsigned char c) {
    return esNombre(c) || c == '-' || c == '+' || c == '.' || c == ',' || c == ':' || c == ' ' || c == '\t';
}
constexpr qsizetype kLargoRoto = 24;

Tag leerTag(const char *d, qsizetype i, qsizetype fin) {
    Tag t;
    qsizetype j = i + 1;
    while (j < fin && esNombre(static_cast<unsigned char>(d[j])))
        ++j;
    if (j == i + 1 || j >= fin || j - i - 1 > 64)
        return t;
    t.nombre = i + 1;
    t.largoNombre = j - i - 1;
    if (d[j] == '>') {
        t.tipo = Etiqueta::Simple;
        t.valor = j + 1;
        return t;
    }
    if (d[j] != ':')
        return t;
    qsizetype k = j + 1;
    while (k < fin && (d[k] == ' ' || d[k] == '\t'))
        ++k;
    long long n = 0;
    int cifras = 0;
    while (k < fin && d[k] >= '0' && d[k] <= '9' && cifras <= 10) {
        n = n * 10 + (d[k] - '0');
        ++k;
        ++cifras;
    }
    if (k < fin && d[k] == ':') { // type indicator
        ++k;
        while (k < fin && esNombre(static_cast<unsigned char>(d[k])))
            ++k;
    }
    if (cifras <= 10 && k < fin && d[k] == '>') {
        t.tipo = Etiqueta::Campo;
        t.valor = k + 1;
        t.largo = n;
        return t;
    }
    // A length that cannot be one: the tag still names a field, whose value ends at the next tag.
    k = j + 1;
    while (k < fin && k - j <= kLargoRoto && enLargoRoto(static_cast<unsigned char>(d[k])))
        ++k;
    if (k >= fin || d[k] != '>' || k - j > kLargoRoto)
        return t;
    t.tipo = Etiqueta::Campo;
    t.valor = k + 1;
    t.largo = -1;
    return t;
}

bool nombreEs(const char *d, const Tag &t, const char *nombre) {
    const qsizetype n = static_cast<qsizetype>(std::strlen(nombre));
    if (t.largoNombre != n)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (mayus(static_cast<unsigned char>(d[t.nombre + i])) != static_cast<unsigned char>(nombre[i]))
            return false;
    return true;
}

// A field tag, "<EOR>" or "<EOH>" starts at d[i].
bool esTagSiguiente(const char *d, qsizetype i, qsizetype fin) {
    const Tag t = leerTag(d, i, fin);
    return t.tipo == Etiqueta::Campo ||
           (t.tipo == Etiqueta::Simple && (nombreEs(d, t, "EOR") || nombreEs(d, t, "EOH")));
}

// First field tag, "<EOR>" or "<EOH>" in [desde, hasta), or hasta.
qsizetype proximoTag(const char *d, qsizetype desde, qsizetype hasta, qsizetype fin) {
    qsizetype i = desde;
    while (i < hasta) {
        const void *p = std::memchr(d + i, '<', hasta - i);
        if (!p)
            return hasta;
        i = static_cast<const char *>(p) - d;
        if (esTagSiguiente(d, i, fin))
            return i;
        ++i;
    }
    return hasta;
}

// Length of the valid UTF-8 sequence of more than one byte at d[i] (ending before b), or 0.
int largoSecuencia(const unsigned char *d, qsizetype i, qsizetype b) {
    const unsigned char c = d[i];
    int extra = 0;
    unsigned int cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= b || !esContinuacion(d[i + k]))
            return 0;
        cp = (cp << 6) | (d[i + k] & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return extra + 1;
}

// Tells avance how far a pass over the text got, every kPasosAvance tags (or other '<') that a
// walk looks at, so that a reading is heard however its records end. Once avance says stop, every
// walk ends at its next step.
class Pulso {
public:
    Pulso(const AvanceLectura &avance, PasadaAdif pasada, qsizetype fin)
        : avance_(avance), pasada_(pasada), fin_(std::max<qsizetype>(fin, 1)) {}
    // The step just taken is one to tell avance of.
    bool toca() { return avance_ && ++pasos_ % kPasosAvance == 0; }
    // Tells avance that the walk is at posicion; false once it said stop.
    bool informar(qsizetype posicion, long long lineas = 0, long long registros = 0) {
        if (!detenido_)
            detenido_ = !avance_(pasada_, static_cast<int>(posicion * 1000 / fin_), lineas, registros);
        return !detenido_;
    }
    // A step of a walk at posicion: false once avance said stop.
    bool seguir(qsizetype posicion) { return !detenido_ && (!toca() || informar(posicion)); }

private:
    static constexpr unsigned kPasosAvance = 16;
    const AvanceLectura &avance_;
    PasadaAdif pasada_;
    qsizetype fin_;
    unsigned pasos_ = 0;
    bool detenido_ = false;
};

// "<EOR>", in any case, at d[i].
bool esEor(const char *d, qsizetype i, qsizetype fin) {
    return i + 5 <= fin && d[i] == '<' && mayus(d[i + 1]) == 'E' && mayus(d[i + 2]) == 'O' && mayus(d[i + 3]) == 'R' &&
           d[i + 4] == '>';
}

// The kept field a field tag names, or -1.
int campoDe(const char *d, const Tag &t) {
    char nombre[64];
    for (qsizetype k = 0; k < t.largoNombre; ++k)
        nombre[k] = static_cast<char>(mayus(static_cast<unsigned char>(d[t.nombre + k])));
    return indiceCampo(nombre, t.largoNombre);
}

// Every "<EOR>" and every tag of a kept field from desde, inside counted values too.
FinesAdif buscarFines(const char *d, qsizetype desde, qsizetype fin, Pulso *pulso = nullptr) {
    FinesAdif f;
    for (qsizetype i = desde; i < fin; ++i) {
        const void *p = std::memchr(d + i, '<', fin - i);
        if (!p)
            break;
        i = static_cast<const char *>(p) - d;
        if (pulso && !pulso->seguir(i))
            break;
        if (esEor(d, i, fin)) {
            f.eor.append(i);
            continue;
        }
        const Tag t = leerTag(d, i, fin);
        const int c = t.tipo == Etiqueta::Campo ? campoDe(d, t) : -1;
        if (c >= 0)
            f.campos[c].append(i);
    }
    return f;
}

// A walk over the text from tag to tag, in the record that the split rule reads: the kept fields
// it holds and where it ends. The values asked about go forward, so each position list is walked
// once.
class Registro {
public:
    explicit Registro(const FinesAdif &fines) : fines(fines) {}
    // A field tag of the kept field c (-1: another) is read: true when the record already holds c,
    // which then begins the next record.
    bool campo(int c) {
        if (c < 0)
            return false;
        const quint32 bit = 1u << c;
        const bool repetido = presentes & bit;
        if (repetido)
            presentes = 0;
        presentes |= bit;
        return repetido;
    }
    // "<EOR>" or "<EOH>": the next field begins a record.
    void terminar() { presentes = 0; }
    // The end of the record for a value starting at v: the first "<EOR>" or tag of a kept field
    // the record holds at or after v, or fin.
    qsizetype hasta(qsizetype v, qsizetype fin) {
        qsizetype f = siguiente(fines.eor, k[kCamposLeidos], v, fin);
        for (int c = 0; c < kCamposLeidos; ++c)
            if (presentes & (1u << c))
                f = std::min(f, siguiente(fines.campos[c], k[c], v, fin));
        return f;
    }

private:
    static qsizetype siguiente(const QList<qsizetype> &l, qsizetype &k, qsizetype v, qsizetype fin) {
        while (k < l.size() && l[k] < v)
            ++k;
        return k < l.size() ? l[k] : fin;
    }
    const FinesAdif &fines;
    quint32 presentes = 0;
    std::array<qsizetype, kCamposLeidos + 1> k{}; // next position of each list; the last one "<EOR>"
};

// The end of n UTF-8 characters from desde, or why that reading cannot be a value's: the bytes
// stop being valid UTF-8 (kNoUtf8; Windows-1252 bytes 0x80-0xBF look like continuation bytes),
// or the end of the record (finRegistro, a tag) or of the text comes first (kPasa: the reading
// would take in the end of a record). The scan never goes past that end, so it costs no more than
// the rest of the record.
constexpr qsizetype kNoUtf8 = -1, kPasa = -2;
qsizetype finEnCaracteres(const char *d, qsizetype desde, long long n, qsizetype fin, qsizetype finRegistro) {
    const auto *u = reinterpret_cast<const unsigned char *>(d);
    qsizetype i = desde;
    for (; n > 0; --n) {
        if (i >= fin || i >= finRegistro)
            return kPasa;
        if (u[i] < 0x80) {
            ++i;
            continue;
        }
        const int largo = largoSecuencia(u, i, fin);
        if (largo == 0)
            return kNoUtf8;
        i += largo;
    }
    return i;
}

// The declared length ends the value at f: right after it comes a field tag, "<EOR>" or "<EOH>",
// blanks or line ends before one, or the end of the text.
bool finLimpio(const char *d, qsizetype f, qsizetype fin) {
    while (f < fin && esBlanco(static_cast<unsigned char>(d[f])))
        ++f;
    if (f >= fin)
        return true;
    return d[f] == '<' && esTagSiguiente(d, f, fin);
}

// The same, with nothing between: the next tag right at f, or the end of the text.
bool finExacto(const char *d, qsizetype f, qsizetype fin) {
    return f >= fin || (d[f] == '<' && esTagSiguiente(d, f, fin));
}

// The value starting at v ends at the next tag, without the blanks and line ends before it.
qsizetype hastaTag(const char *d, qsizetype v, qsizetype fin) {
    qsizetype f = proximoTag(d, v, fin, fin);
    while (f > v && esBlanco(static_cast<unsigned char>(d[f - 1])))
        --f;
    return f;
}

// End of a value starting at v of declared length largo (-1: a length that cannot be one). With
// utf8 the length counts bytes or characters, as the text around shows; enCaracteres tells which.
// A length counts characters where the bytes do not end the value cleanly (they end inside a
// character or leave text of the value before the next tag) and the characters are valid UTF-8;
// a reading in characters that would run past the end of the record (finRegistro) is no reading
// of the value, which then ends at the next tag. With exacto (a file whose lengths are known to
// count characters) a length that lands right on the next tag in characters counts them where the
// bytes stop at blanks before it.
qsizetype finValor(const char *d, qsizetype v, long long largo, qsizetype fin, bool utf8,
                   qsizetype finRegistro = 0, bool *enCaracteres = nullptr, bool exacto = false) {
    if (enCaracteres)
        *enCaracteres = false;
    // No length, or one past the end of the text.
    if (largo < 0 || largo > fin - v)
        return hastaTag(d, v, fin);
    const qsizetype porBytes = v + static_cast<qsizetype>(largo);
    qsizetype f = porBytes;
    if (utf8) {
        const bool limpio = finLimpio(d, porBytes, fin);
        if (!limpio || (exacto && !finExacto(d, porBytes, fin))) {
            const qsizetype c = finEnCaracteres(d, v, largo, fin, finRegistro);
            if (c == kPasa && !limpio)
                return hastaTag(d, v, fin);
            // Where the bytes end cleanly, the characters only where they land right on the next tag.
            if (c >= 0 && c != porBytes && (!limpio || finExacto(d, c, fin))) {
                f = c;
                if (enCaracteres)
                    *enCaracteres = true;
            }
        }
    }
    // A length that runs into the next tag (what follows it is no tag) ends the value before
    // that tag and the blanks before it. A value whose length fits keeps any tag-like text.
    if (!finLimpio(d, f, fin)) {
        const qsizetype tag = proximoTag(d, v, f, fin);
        if (tag < f) {
            f = tag;
            while (f > v && esBlanco(static_cast<unsigned char>(d[f - 1])))
                --f;
        }
    }
    // A length that counted the line break after the value.
    while (f > v && (d[f - 1] == '\n' || d[f - 1] == '\r'))
        --f;
    return f;
}

QString decodificar(const char *d, qsizetype n, bool utf8) {
    if (utf8)
        return QString::fromUtf8(d, n);
    return rt::deCp1252(QByteArray::fromRawData(d, n));
}

// Checks d[a, b) as UTF-8: false at the first byte that is no part of a valid sequence (with
// seguir, the check goes on past it). multibyte: a valid sequence of more than one byte was met.
bool validarUtf8(const unsigned char *d, qsizetype a, qsizetype b, bool &multibyte, bool seguir = false) {
    bool valido = true;
    for (qsizetype i = a; i < b;) {
        if (d[i] < 0x80) {
            ++i;
            continue;
        }
        const int largo = largoSecuencia(d, i, b);
        if (largo == 0) {
            if (!seguir)
                return false;
            valido = false;
            ++i;
            continue;
        }
        multibyte = true;
        i += largo;
    }
    return valido;
}

// The end of a field's value and how its bytes are read.
struct Valor {
    qsizetype fin;
    bool utf8;
};

// How a file's values are read: the encoding, and whether its lengths are known to count
// characters (TextoAdif::largosEnCaracteres).
struct Modo {
    Codificacion codificacion;
    bool enCaracteres = false;
};

// The value of the field tag t, in a record that ends at finRegistro.
Valor leerValor(const char *d, const Tag &t, qsizetype fin, qsizetype finRegistro, Modo modo) {
    switch (modo.codificacion) {
    case Codificacion::Cp1252:
        return {finValor(d, t.valor, t.largo, fin, false), false};
    case Codificacion::Utf8:
        return {finValor(d, t.valor, t.largo, fin, true, finRegistro, nullptr, modo.enCaracteres), true};
    case Codificacion::PorValor:
    case Codificacion::PorValorPropio:
        break;
    }
    // A length read in characters covers valid UTF-8 only, so the bytes kept decide.
    bool enCaracteres = false;
    const qsizetype f = finValor(d, t.valor, t.largo, fin, true, finRegistro, &enCaracteres, modo.enCaracteres);
    bool multibyte = false;
    const bool utf8 = validarUtf8(reinterpret_cast<const unsigned char *>(d), t.valor, f, multibyte) && multibyte;
    return {f, utf8 && (modo.codificacion == Codificacion::PorValor || enCaracteres)};
}

// Walks the tags from desde, over each field's counted value (read as the records are), to the
// first "<EOH>" or, with hastaEor, "<EOR>": the position of that tag, or -1 when there is none.
// With programa, the value of the last PROGRAMID passed on the way.
qsizetype recorrerHastaFin(const char *d, qsizetype desde, qsizetype fin, Modo modo, const FinesAdif &fines,
                           bool hastaEor, QString *programa = nullptr, Pulso *pulso = nullptr) {
    Registro registro(fines);
    qsizetype i = desde;
    while (i < fin) {
        const void *p = std::memchr(d + i, '<', fin - i);
        if (!p)
            return -1;
        i = static_cast<const char *>(p) - d;
        if (pulso && !pulso->seguir(i))
            return -1;
        const Tag t = leerTag(d, i, fin);
        if (t.tipo == Etiqueta::Simple && (nombreEs(d, t, "EOH") || (hastaEor && nombreEs(d, t, "EOR"))))
            return i;
        if (t.tipo != Etiqueta::Campo) {
            if (t.tipo == Etiqueta::Simple && nombreEs(d, t, "EOR"))
                registro.terminar();
            ++i;
            continue;
        }
        registro.campo(campoDe(d, t));
        const Valor v = leerValor(d, t, fin, registro.hasta(t.valor, fin), modo);
        if (programa && nombreEs(d, t, "PROGRAMID"))
            *programa = decodificar(d + t.valor, v.fin - t.valor, v.utf8);
        i = v.fin;
    }
    return -1;
}

// Where the header ends: at the first "<EOH>" tag reached from tag to tag, never one inside a
// counted value; in a text whose first non-blank character is '<', only at one ahead of the
// first "<EOR>". -1: no header.
qsizetype buscarEoh(const char *d, qsizetype desde, qsizetype fin, Modo modo, const FinesAdif &fines,
                    Pulso *pulso = nullptr) {
    qsizetype i = desde;
    while (i < fin && esBlanco(static_cast<unsigned char>(d[i])))
        ++i;
    if (i >= fin)
        return -1;
    if (d[i] != '<')
        return recorrerHastaFin(d, i, fin, modo, fines, false, nullptr, pulso);
    const qsizetype f = recorrerHastaFin(d, i, fin, modo, fines, true, nullptr, pulso);
    return f >= 0 && mayus(static_cast<unsigned char>(d[f + 3])) == 'H' ? f : -1; // "<EOH>", not "<EOR>"
}

// True when a counted length, taken in UTF-8 characters, ends right on the next tag while taken
// in bytes it stops short of it, or stops at blanks before it: lengths counted before the text
// was saved as UTF-8 (this program writes each value right before the next tag). Fields are
// walked as Windows-1252 and the walk stops at the first such length.
bool largosSoloEnUtf8(const char *d, qsizetype desde, qsizetype fin, const FinesAdif &fines, Pulso *pulso = nullptr) {
    Registro registro(fines);
    qsizetype i = desde;
    Tag t;
    bool leido = false; // t is the field tag at i
    while (i < fin) {
        if (pulso && !pulso->seguir(i))
            return false;
        if (!leido) {
            const void *p = std::memchr(d + i, '<', fin - i);
            if (!p)
                return false;
            i = static_cast<const char *>(p) - d;
            t = leerTag(d, i, fin);
            if (t.tipo != Etiqueta::Campo) {
                if (t.tipo == Etiqueta::Simple && (nombreEs(d, t, "EOR") || nombreEs(d, t, "EOH")))
                    registro.terminar();
                ++i;
                continue;
            }
        }
        leido = false;
        registro.campo(campoDe(d, t));
        if (t.largo < 0 || t.largo > fin - t.valor) {
            i = finValor(d, t.valor, t.largo, fin, false);
            continue;
        }
        const qsizetype porBytes = t.valor + static_cast<qsizetype>(t.largo);
        if (porBytes < fin && d[porBytes] == '<') { // most often the next field's tag
            const Tag siguiente = leerTag(d, porBytes, fin);
            if (siguiente.tipo == Etiqueta::Campo) {
                t = siguiente;
                i = porBytes;
                leido = true;
                continue;
            }
        }
        // Only valid UTF-8 within the record is read in characters.
        const qsizetype porCaracteres = finEnCaracteres(d, t.valor, t.largo, fin, registro.hasta(t.valor, fin));
        const bool enCaracteres = porCaracteres >= 0 && porCaracteres != porBytes;
        if (enCaracteres && finExacto(d, porCaracteres, fin) && !finExacto(d, porBytes, fin))
            return true;
        if (finLimpio(d, porBytes, fin)) {
            i = porBytes;
            continue;
        }
        if (enCaracteres && finLimpio(d, porCaracteres, fin))
            return true;
        i = finValor(d, t.valor, t.largo, fin, false);
    }
    return false;
}

// The value of the last PROGRAMID of the header; empty without one.
QString programaDeCabecera(const TextoAdif &texto, Pulso *pulso) {
    QString programa;
    if (texto.eoh >= 0)
        recorrerHastaFin(texto.bytes.constData(), texto.inicio, texto.eoh,
                         {texto.codificacion, texto.largosEnCaracteres}, texto.fines, false, &programa, pulso);
    return programa;
}

bool contiene(const char *d, qsizetype desde, qsizetype hasta, const char *texto) {
    const qsizetype n = static_cast<qsizetype>(std::strlen(texto));
    return QByteArrayView(d + desde, hasta - desde).indexOf(QByteArrayView(texto, n)) >= 0;
}

} // namespace

bool EsUtf8(const QByteArray &bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    bool multibyte = false;
    return validarUtf8(reinterpret_cast<const unsigned char *>(bytes.constData()), 0, bytes.size(), multibyte) &&
           multibyte;
}

long long ContarLineas(const char *d, qsizetype n) {
    long long lineas = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] == '\n')
            ++lineas;
        else if (d[i] == '\r') {
            ++lineas;
            if (i + 1 < n && d[i + 1] == '\n')
                ++i;
        }
    }
    if (n > 0 && d[n - 1] != '\n' && d[n - 1] != '\r')
        ++lineas;
    return lineas;
}

bool EsDeEstePrograma(const QString &programa) {
    return programa.trimmed().compare(QLatin1String(kProgramaAdif), Qt::CaseInsensitive) == 0;
}

TextoAdif CorregirADIFUnRenglon(const QByteArray &bytes, const AvanceLectura &avance) {
    Pulso pulso(avance, PasadaAdif::Preparacion, bytes.size());
    TextoAdif t;
    t.bytes = bytes;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    t.inicio = bom ? 3 : 0;
    bool multibyte = false;
    const bool valido = validarUtf8(reinterpret_cast<const unsigned char *>(bytes.constData()), t.inicio,
                                    bytes.size(), multibyte, true);
    if (!multibyte) // ASCII, or no byte of it UTF-8
        t.codificacion = valido && bom ? Codificacion::Utf8 : Codificacion::Cp1252;
    else
        t.codificacion = valido ? Codificacion::Utf8 : Codificacion::PorValor;
    t.fines = buscarFines(bytes.constData(), t.inicio, bytes.size(), &pulso);
    t.eoh = buscarEoh(bytes.constData(), t.inicio, bytes.size(), {t.codificacion}, t.fines, &pulso);
    // This program writes Windows-1252, whatever bytes its text happens to hold, unless its
    // lengths show the text was saved again as UTF-8; a byte-order mark says UTF-8 only in front
    // of UTF-8 bytes.
    if (multibyte && EsDeEstePrograma(programaDeCabecera(t, &pulso))) {
        t.largosEnCaracteres = largosSoloEnUtf8(bytes.constData(), t.inicio, bytes.size(), t.fines, &pulso);
        if (!t.largosEnCaracteres && (!valido || !bom))
            t.codificacion = valido ? Codificacion::Cp1252 : Codificacion::PorValorPropio;
        t.eoh = buscarEoh(bytes.constData(), t.inicio, bytes.size(), {t.codificacion, t.largosEnCaracteres}, t.fines,
                          &pulso);
    }
    return t;
}

QString LeerProgramIdADIF(const TextoAdif &texto, const AvanceLectura &avance) {
    Pulso pulso(avance, PasadaAdif::Preparacion, texto.bytes.size());
    return programaDeCabecera(texto, &pulso);
}

bool LeerAdif(const QByteArray &bytes, ArchivoAdif &a, const AvanceLectura &avance) {
    a = ArchivoAdif();
    // Once avance says stop, no later step walks the text.
    bool detenida = false;
    AvanceLectura oido;
    if (avance)
        oido = [&](PasadaAdif pasada, int porMil, long long lineas, long long registros) {
            detenida = detenida || !avance(pasada, porMil, lineas, registros);
            return !detenida;
        };
    const TextoAdif texto = CorregirADIFUnRenglon(bytes, oido);
    if (!detenida) {
        a.conCabecera = texto.eoh >= 0;
        a.programa = LeerProgramIdADIF(texto, oido);
        if (a.conCabecera)
            a.deEqsl = contiene(bytes.constData(), texto.inicio, texto.eoh, "eQSL.cc");
    }
    if (detenida || !UnirRenglonesADIF(texto, a, oido)) {
        a = ArchivoAdif();
        return false;
    }
    return true;
}

bool UnirRenglonesADIF(const TextoAdif &texto, ArchivoAdif &a, const AvanceLectura &avance) {
    const char *d = texto.bytes.constData();
    const qsizetype fin = texto.bytes.size();
    const qsizetype inicio = texto.eoh >= 0 ? texto.eoh + 5 : texto.inicio;
    a.registros.clear();
    a.estaciones.clear();
    a.lineas = 0;
    a.utf8 = texto.codificacion == Codificacion::Utf8;
    const Modo modo{texto.codificacion, texto.largosEnCaracteres};

    qsizetype lineasHasta = 0; // lines are counted up to here
    auto contar = [&](qsizetype hasta) {
        // A CR LF split at the boundary is counted once: the CR then ended its line.
        if (hasta > lineasHasta) {
            long long n = 0;
            for (qsizetype i = lineasHasta; i < hasta; ++i)
                n += d[i] == '\n' ? (i > 0 && d[i - 1] == '\r' ? 0 : 1) : (d[i] == '\r' ? 1 : 0);
            a.lineas += n;
            lineasHasta = hasta;
        }
    };

    a.registros.reserve(texto.fines.eor.size() + 1); // room for every record at once: one "<EOR>" each
    QSet<QString> vistas;
    RegistroLeido actual;
    actual.conFin = false;
    bool conCampos = false;
    Registro registro(texto.fines);
    qsizetype desdeRegistro = inicio;
    qsizetype i = inicio;
    Pulso pulso(avance, PasadaAdif::Registros, fin);
    auto cerrarRegistro = [&](bool conFin, qsizetype hasta) {
        if (conCampos) {
            actual.conFin = conFin;
            if (actual.tiene(Campo::PROGRAMID))
                a.programa = actual.valor(Campo::PROGRAMID);
            if (!a.deEqsl && contiene(d, desdeRegistro, hasta, "eQSL.cc"))
                a.deEqsl = true;
            if (actual.tiene(Campo::STATION_CALLSIGN)) {
                const QString &s = actual.valor(Campo::STATION_CALLSIGN);
                if (!vistas.contains(s)) {
                    vistas.insert(s);
                    a.estaciones << s;
                }
            }
            a.registros.append(std::move(actual));
        }
        actual = RegistroLeido();
        conCampos = false;
        desdeRegistro = hasta;
    };

    while (i < fin) {
        const void *p = std::memchr(d + i, '<', fin - i);
        if (!p)
            break;
        i = static_cast<const char *>(p) - d;
        if (pulso.toca()) {
            contar(i);
            if (!pulso.informar(i, a.lineas, a.registros.size()))
                return false;
        }
        const Tag t = leerTag(d, i, fin);
        if (t.tipo == Etiqueta::Simple) {
            if (nombreEs(d, t, "EOR")) {
                cerrarRegistro(true, t.valor);
                registro.terminar();
            }
            i = t.valor;
            continue;
        }
        if (t.tipo != Etiqueta::Campo) {
            ++i;
            continue;
        }
        const int c = campoDe(d, t);
        if (registro.campo(c)) {
            // A kept field met again: the "<EOR>" before it is missing, and the next record
            // begins at it.
            actual.partido = true;
            cerrarRegistro(true, i);
        }
        const Valor v = leerValor(d, t, fin, registro.hasta(t.valor, fin), modo);
        conCampos = true;
        if (c >= 0) {
            actual.presentes |= 1u << c;
            actual.valores[c] = decodificar(d + t.valor, v.fin - t.valor, v.utf8);
            a.utf8 = a.utf8 || v.utf8;
        }
        i = v.fin;
    }
    cerrarRegistro(false, fin);
    contar(fin);
    if (fin > 0 && d[fin - 1] != '\n' && d[fin - 1] != '\r')
        ++a.lineas;
    return !avance || avance(PasadaAdif::Registros, 1000, a.lineas, a.registros.size());
}

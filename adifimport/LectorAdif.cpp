#include "LectorAdif.h"

#include "platform/Runtime.h"
#include "search/ExportarAdif.h"

#include <QSet>
#include <algorithm>
#include <bit>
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

// Longest name a tag may have; a longer run of name characters after '<' is no tag, and its scan
// stops there, so reading a tag costs a bounded number of bytes.
constexpr qsizetype kLargoNombre = 64;

Tag leerTag(const char *d, qsizetype i, qsizetype fin) {
    Tag t;
    qsizetype j = i + 1;
    const qsizetype tope = std::min(fin, i + 2 + kLargoNombre);
    while (j < tope && esNombre(static_cast<unsigned char>(d[j])))
        ++j;
    if (j == i + 1 || j >= fin || j - i - 1 > kLargoNombre)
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
    while (k < fin && k - j <= kLargoRoto && (d[k] == ' ' || d[k] == '\t'))
        ++k;
    long long n = 0;
    int cifras = 0;
    while (k < fin && d[k] >= '0' && d[k] <= '9' && cifras <= 10) {
        n = n * 10 + (d[k] - '0');
        ++k;
        ++cifras;
    }
    if (k < fin && d[k] == ':') { // type indicator
        const qsizetype tipo = ++k;
        while (k < fin && k - tipo <= kLargoNombre && esNombre(static_cast<unsigned char>(d[k])))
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
// walk looks at and every kBytesAvance bytes it passes, so that a reading is heard however its
// records end and however long its values. Once avance says stop, every walk ends at its next step.
class Pulso {
public:
    Pulso(const AvanceLectura &avance, PasadaAdif pasada, qsizetype fin)
        : avance_(avance), pasada_(pasada), fin_(std::max<qsizetype>(fin, 1)) {}
    // The step just taken, to posicion, is one to tell avance of.
    bool toca(qsizetype posicion) {
        return avance_ && (++pasos_ % kPasosAvance == 0 || posicion - informado_ >= kBytesAvance);
    }
    // Tells avance that the walk is at posicion; false once it said stop.
    bool informar(qsizetype posicion, long long lineas = 0, long long registros = 0) {
        informado_ = posicion;
        if (!detenido_)
            detenido_ = !avance_(pasada_, static_cast<int>(posicion * 1000 / fin_), lineas, registros);
        return !detenido_;
    }
    // A step of a walk at posicion: false once avance said stop.
    bool seguir(qsizetype posicion) { return !detenido_ && (!toca(posicion) || informar(posicion)); }
    // A byte of a pass that looks at every byte: false once avance said stop.
    bool byte(qsizetype posicion) {
        return !detenido_ && (!avance_ || posicion - informado_ < kBytesAvance || informar(posicion));
    }

private:
    static constexpr unsigned kPasosAvance = 16;
    static constexpr qsizetype kBytesAvance = 64 * 1024;
    qsizetype informado_ = 0;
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

constexpr qsizetype kRunCorto = 64; // blanks scanned one by one before the index of runs is asked

// The index of the whole text as UTF-8 and of its long runs of blanks (FinesAdif). Eight ASCII
// bytes in a row are marked at once; a run of more than kRunCorto blanks holds a byte at a multiple
// of kRunCorto, so only those bytes are looked at to find the runs.
// False when pulso said stop. multibyte: a valid sequence of more than one byte starts at desde or
// after it.
bool indexar(const char *d, qsizetype desde, qsizetype fin, FinesAdif &f, Pulso *pulso) {
    const auto *u = reinterpret_cast<const unsigned char *>(d);
    const qsizetype palabras = (fin + 63) / 64;
    f.inicios = QList<quint64>(palabras, 0);
    f.antes = QList<qsizetype>(palabras + 1, 0);
    for (qsizetype i = 0, aviso = 0; i < fin;) {
        if (pulso && i >= aviso) {
            if (!pulso->byte(i))
                return false;
            aviso = i + 4096;
        }
        if (i % 8 == 0 && i + 8 <= fin) {
            quint64 ocho;
            std::memcpy(&ocho, u + i, 8);
            if (!(ocho & 0x8080808080808080ull)) {
                f.inicios[i / 64] |= quint64(0xFF) << (i % 64);
                i += 8;
                continue;
            }
        }
        if (u[i] < 0x80) {
            f.inicios[i / 64] |= quint64(1) << (i % 64);
            ++i;
            continue;
        }
        const int largo = largoSecuencia(u, i, fin);
        if (largo == 0) {
            if (!f.invalidos.isEmpty() && f.invalidos.last().second == i)
                ++f.invalidos.last().second;
            else
                f.invalidos.append({i, i + 1});
            ++i;
            continue;
        }
        f.multibyte = f.multibyte || i >= desde;
        f.inicios[i / 64] |= quint64(1) << (i % 64);
        i += largo;
    }
    for (qsizetype w = 0; w < palabras; ++w)
        f.antes[w + 1] = f.antes[w] + std::popcount(f.inicios[w]);
    for (qsizetype p = 0; p < fin; p += kRunCorto) {
        if (!esBlanco(u[p]))
            continue;
        qsizetype a = p, b = p;
        while (a > 0 && esBlanco(u[a - 1]))
            --a;
        while (b < fin && esBlanco(u[b]))
            ++b;
        if (b - a > kRunCorto) {
            f.blancos.append({a, b});
            p = b - b % kRunCorto; // the next multiple after the run is looked at next
        }
    }
    return true;
}

// Every "<EOR>" and every tag of a kept field from desde, inside counted values too.
FinesAdif buscarFines(const char *d, qsizetype desde, qsizetype fin, Pulso *pulso = nullptr) {
    FinesAdif f;
    if (!indexar(d, desde, fin, f, pulso))
        return f;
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

// The end of n UTF-8 characters from desde (a byte that begins a character), or -1 where that
// reading cannot be a value's: the bytes stop being valid UTF-8 (Windows-1252 bytes 0x80-0xBF look
// like continuation bytes) or the text ends first. Found in the index of the text, whatever n.
qsizetype finEnCaracteres(const char *d, qsizetype desde, long long n, qsizetype fin, const FinesAdif &f) {
    if (n <= 0)
        return desde;
    const auto inv = std::upper_bound(f.invalidos.cbegin(), f.invalidos.cend(), desde,
                                      [](qsizetype p, const auto &run) { return p < run.second; });
    const qsizetype invalido = inv == f.invalidos.cend() ? fin : std::max(inv->first, desde);
    // The character starts before desde, then the start of the n-th character from desde.
    const qsizetype w = desde / 64;
    const quint64 previos = desde % 64 ? f.inicios[w] & ((quint64(1) << (desde % 64)) - 1) : 0;
    const long long buscado = f.antes[w] + std::popcount(previos) + n - 1;
    if (buscado >= f.antes.last())
        return -1;
    const qsizetype p = std::upper_bound(f.antes.cbegin(), f.antes.cend(), buscado) - f.antes.cbegin() - 1;
    quint64 bits = f.inicios[p];
    for (long long k = buscado - f.antes[p]; k > 0; --k)
        bits &= bits - 1;
    const qsizetype ultimo = p * 64 + std::countr_zero(bits);
    if (ultimo >= invalido)
        return -1;
    const auto *u = reinterpret_cast<const unsigned char *>(d);
    return ultimo + (u[ultimo] < 0x80 ? 1 : largoSecuencia(u, ultimo, fin));
}

// The first byte at or after f that is no blank or line end, or fin.
qsizetype trasBlancos(const char *d, qsizetype f, qsizetype fin, const FinesAdif &fines) {
    const qsizetype tope = std::min(fin, f + kRunCorto);
    while (f < tope && esBlanco(static_cast<unsigned char>(d[f])))
        ++f;
    if (f < fin && esBlanco(static_cast<unsigned char>(d[f]))) { // inside a long run
        const auto r = std::upper_bound(fines.blancos.cbegin(), fines.blancos.cend(), f,
                                        [](qsizetype p, const auto &run) { return p < run.first; });
        return std::prev(r)->second;
    }
    return f;
}

// The declared length ends the value at f: right after it comes a field tag, "<EOR>" or "<EOH>",
// blanks or line ends before one, or the end of the text.
bool finLimpio(const char *d, qsizetype f, qsizetype fin, const FinesAdif &fines) {
    f = trasBlancos(d, f, fin, fines);
    if (f >= fin)
        return true;
    return d[f] == '<' && esTagSiguiente(d, f, fin);
}

// The same, with nothing between: the next tag right at f, or the end of the text.
bool finExacto(const char *d, qsizetype f, qsizetype fin) {
    return f >= fin || (d[f] == '<' && esTagSiguiente(d, f, fin));
}

// f moved back over the blanks and line ends before it, to v at the most.
qsizetype antesDeBlancos(const char *d, qsizetype v, qsizetype f) {
    while (f > v && esBlanco(static_cast<unsigned char>(d[f - 1])))
        --f;
    return f;
}

// The value starting at v ends at the next tag, without the blanks and line ends before it.
qsizetype hastaTag(const char *d, qsizetype v, qsizetype fin) {
    return antesDeBlancos(d, v, proximoTag(d, v, fin, fin));
}

// Whether the tags of CALL, QSO_DATE and TIME_ON each stand in [desde, hasta).
bool clavesEntre(const FinesAdif &fines, qsizetype desde, qsizetype hasta) {
    for (const Campo c : {Campo::CALL, Campo::QSO_DATE, Campo::TIME_ON}) {
        const auto &l = fines.campos[static_cast<int>(c)];
        const auto t = std::lower_bound(l.cbegin(), l.cend(), desde);
        if (t == l.cend() || *t >= hasta)
            return false;
    }
    return true;
}

// A value [v, f) whose length fits but that swallowed whole records: it holds an "<EOR>" followed
// by the tags of a whole QSO (CALL, QSO_DATE and TIME_ON); the value then ends at that "<EOR>".
// Or it holds the tags of a whole QSO and then an "<EOR>": the value then ends at the first tag it
// holds. Either without the blanks before. Otherwise it ends at f.
qsizetype sinRegistrosTragados(const char *d, qsizetype v, qsizetype f, qsizetype fin, const FinesAdif &fines) {
    const auto primero = std::lower_bound(fines.eor.cbegin(), fines.eor.cend(), v);
    if (primero == fines.eor.cend() || *primero >= f)
        return f;
    const qsizetype ultimo = *std::prev(std::lower_bound(primero, fines.eor.cend(), f));
    qsizetype corte = -1;
    if (clavesEntre(fines, *primero, f))
        corte = *primero;
    else if (clavesEntre(fines, v, ultimo))
        corte = proximoTag(d, v, f, fin);
    return corte < 0 ? f : antesDeBlancos(d, v, corte);
}

// How a value's end at f fits: right before a tag or the end of the text (2), with only blanks or
// line ends between (1), or not at all (0).
int ajuste(const char *d, qsizetype f, qsizetype fin, const FinesAdif &fines) {
    if (f < 0)
        return 0;
    if (finExacto(d, f, fin))
        return 2;
    return finLimpio(d, f, fin, fines) ? 1 : 0;
}

// End of a value starting at v of declared length largo (-1: a length that cannot be one, whose
// value ends at the next tag). With utf8 the length may count bytes or UTF-8 characters;
// enCaracteres tells which was taken.
// - A length that fits in either count (ajuste) is the value, whatever text it holds. Where both
//   fit, bytes win, unless the file's lengths are known to count characters (enCaracteresPrimero)
//   and they fit no less closely. The one exception is a value that swallowed whole records
//   (sinRegistrosTragados).
// - A length that fits in neither count ends the value at the first tag it reaches, without the
//   blanks before it; one that reaches no tag is read as it says (in characters where the bytes
//   would end inside one).
// A line break that ends the value is no part of it.
qsizetype finValor(const char *d, qsizetype v, long long largo, qsizetype fin, const FinesAdif &fines, bool utf8,
                   bool *enCaracteres = nullptr, bool enCaracteresPrimero = false) {
    if (enCaracteres)
        *enCaracteres = false;
    if (largo < 0)
        return hastaTag(d, v, fin);
    const qsizetype porBytes = largo <= fin - v ? v + static_cast<qsizetype>(largo) : -1;
    qsizetype porCaracteres = utf8 ? finEnCaracteres(d, v, largo, fin, fines) : -1;
    if (porCaracteres == porBytes)
        porCaracteres = -1;
    const int enB = ajuste(d, porBytes, fin, fines), enC = ajuste(d, porCaracteres, fin, fines);
    qsizetype f;
    bool caracteres;
    if (enB || enC) {
        caracteres = enB == 0 || (enCaracteresPrimero && enC >= enB);
        f = sinRegistrosTragados(d, v, caracteres ? porCaracteres : porBytes, fin, fines);
    } else {
        const qsizetype alcance = porBytes < 0 ? fin : std::max(porBytes, porCaracteres);
        const qsizetype tag = proximoTag(d, v, alcance, fin);
        if (tag < alcance) {
            f = antesDeBlancos(d, v, tag);
            caracteres = porCaracteres >= 0 && (porBytes < 0 || porBytes > f);
        } else {
            caracteres = porCaracteres >= 0 && porBytes >= 0 && porBytes < fin && esContinuacion(d[porBytes]);
            f = caracteres ? porCaracteres : (porBytes < 0 ? fin : porBytes);
        }
    }
    if (enCaracteres)
        *enCaracteres = caracteres;
    while (f > v && (d[f - 1] == '\n' || d[f - 1] == '\r'))
        --f;
    return f;
}

QString decodificar(const char *d, qsizetype n, bool utf8) {
    if (utf8)
        return QString::fromUtf8(d, n);
    return rt::deCp1252(QByteArray::fromRawData(d, n));
}

// Checks d[a, b) as UTF-8: false at the first byte that is no part of a valid sequence.
// multibyte: a valid sequence of more than one byte was met.
bool validarUtf8(const unsigned char *d, qsizetype a, qsizetype b, bool &multibyte) {
    for (qsizetype i = a; i < b;) {
        if (d[i] < 0x80) {
            ++i;
            continue;
        }
        const int largo = largoSecuencia(d, i, b);
        if (largo == 0)
            return false;
        multibyte = true;
        i += largo;
    }
    return true;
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
    bool enCaracteres = false; // TextoAdif::largosEnCaracteres
};

// The value of the field tag t.
Valor leerValor(const char *d, const Tag &t, qsizetype fin, const FinesAdif &fines, Modo modo) {
    switch (modo.codificacion) {
    case Codificacion::Cp1252:
        return {finValor(d, t.valor, t.largo, fin, fines, false), false};
    case Codificacion::Utf8:
        return {finValor(d, t.valor, t.largo, fin, fines, true, nullptr, modo.enCaracteres), true};
    case Codificacion::PorValor:
    case Codificacion::PorValorPropio:
        break;
    }
    // A length read in characters covers valid UTF-8 only, so the bytes kept decide.
    bool enCaracteres = false;
    const qsizetype f = finValor(d, t.valor, t.largo, fin, fines, true, &enCaracteres, modo.enCaracteres);
    bool multibyte = false;
    const bool utf8 = validarUtf8(reinterpret_cast<const unsigned char *>(d), t.valor, f, multibyte) && multibyte;
    return {f, utf8 && (modo.codificacion == Codificacion::PorValor || enCaracteres)};
}

// Walks the tags from desde, over each field's counted value (read as the records are), to the
// first "<EOH>" or, with hastaEor, "<EOR>": the position of that tag, or -1 when there is none.
// With programa, the value of the last PROGRAMID passed on the way.
qsizetype recorrerHastaFin(const char *d, qsizetype desde, qsizetype fin, Modo modo, const FinesAdif &fines,
                           bool hastaEor, QString *programa = nullptr, Pulso *pulso = nullptr) {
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
            ++i;
            continue;
        }
        const Valor v = leerValor(d, t, fin, fines, modo);
        if (programa && nombreEs(d, t, "PROGRAMID"))
            *programa = decodificar(d + t.valor, v.fin - t.valor, v.utf8);
        i = v.fin;
    }
    return -1;
}

// Where the header ends: at the first "<EOH>" tag reached from tag to tag, never one inside a
// counted value, and only at one ahead of the first "<EOR>" (a record ended by "<EOR>" is never
// header). -1: no header.
qsizetype buscarEoh(const char *d, qsizetype desde, qsizetype fin, Modo modo, const FinesAdif &fines,
                    Pulso *pulso = nullptr) {
    const qsizetype f = recorrerHastaFin(d, desde, fin, modo, fines, true, nullptr, pulso);
    return f >= 0 && mayus(static_cast<unsigned char>(d[f + 3])) == 'H' ? f : -1; // "<EOH>", not "<EOR>"
}

// True when a counted length fits closer taken in UTF-8 characters than taken in bytes (ajuste):
// lengths counted before the text was saved as UTF-8 (this program writes each value right before
// the next tag). Fields are walked as Windows-1252 and the walk stops at the first such length.
bool largosSoloEnUtf8(const char *d, qsizetype desde, qsizetype fin, const FinesAdif &fines, Pulso *pulso = nullptr) {
    qsizetype i = desde;
    while (i < fin) {
        const void *p = std::memchr(d + i, '<', fin - i);
        if (!p)
            return false;
        i = static_cast<const char *>(p) - d;
        if (pulso && !pulso->seguir(i))
            return false;
        const Tag t = leerTag(d, i, fin);
        if (t.tipo != Etiqueta::Campo) {
            ++i;
            continue;
        }
        if (t.largo > 0 && t.largo <= fin - t.valor) {
            const qsizetype porBytes = t.valor + static_cast<qsizetype>(t.largo);
            const qsizetype porCaracteres = finEnCaracteres(d, t.valor, t.largo, fin, fines);
            if (porCaracteres != porBytes && ajuste(d, porCaracteres, fin, fines) > ajuste(d, porBytes, fin, fines))
                return true;
        }
        i = finValor(d, t.valor, t.largo, fin, fines, false);
    }
    return false;
}

// The fields read between two "<EOR>"s (or before the end of the text), split into records.
// Without a field met again they are one record. Otherwise they are cut where they hold the keys
// of more than one QSO: each part holds two or more of CALL, QSO_DATE and TIME_ON, every part but
// the first holds a CALL, and two parts in a row with the same CALL are cut only when both are
// whole (all three keys). Of the ways to cut (none among them), the one taken recovers the most
// whole QSOs, then (between ways that cut) keeps the first part whole, then begins its parts with
// the field the first part begins with, then leaves out the fewest fields met again within a part
// (the first occurrence counts), then begins them at a CALL, then cuts as late as it can. Every
// part but the last is a record whose "<EOR>" is missing (partido, repetido); a part that is no
// whole QSO is no QSO (conFin false). The text's last record without "<EOR>" is partido when it is
// a whole QSO and keeps conFin false when not.
struct Tramo {
    struct CampoLeido {
        int campo;
        QString valor;
    };
    bool conCampos = false; // any field tag, kept or not

    static constexpr quint32 kClaves = (1u << static_cast<int>(Campo::CALL)) |
                                       (1u << static_cast<int>(Campo::QSO_DATE)) |
                                       (1u << static_cast<int>(Campo::TIME_ON));

    // A kept field read. Until one comes again, the values go straight into one record.
    void agregar(int c, QString valor) {
        const quint32 bit = 1u << c;
        if (campos.isEmpty() && !(directo.presentes & bit)) {
            directo.presentes |= bit;
            directo.valores[c] = std::move(valor);
            orden[enOrden++] = c;
            return;
        }
        for (int k = 0; k < enOrden; ++k)
            campos.append({orden[k], std::move(directo.valores[orden[k]])});
        enOrden = 0;
        directo = RegistroLeido();
        campos.append({c, std::move(valor)});
    }

    // Many fields without an "<EOR>": the records cut so far, but the last two parts, are given to
    // guardar, so a text of records that never end holds only a few of them at a time.
    template <typename Guardar> void adelantar(Guardar &&guardar) {
        if (campos.size() < proximoIntento)
            return;
        const QList<qsizetype> partes = cortes();
        if (partes.size() < 3) { // not cut yet: tried again at twice the fields
            proximoIntento = 2 * campos.size();
            return;
        }
        guardarPartes(partes.first(partes.size() - 1), false, guardar);
        campos.remove(0, partes[partes.size() - 2]);
        proximoIntento = campos.size() + kTrozo;
    }

    template <typename Guardar> void partir(bool conEor, Guardar &&guardar) {
        if (conCampos)
            campos.isEmpty() ? ultimo(std::move(directo), conEor, guardar) : partirCampos(conEor, guardar);
        directo = RegistroLeido();
        enOrden = 0;
        campos.clear();
        proximoIntento = kTrozo;
        conCampos = false;
    }

private:
    RegistroLeido directo;
    std::array<int, kCamposLeidos> orden{}; // the fields of directo, in order
    int enOrden = 0;
    QList<CampoLeido> campos; // once a kept field came again: every kept field, in order

    // The longest part, in kept fields, that a cut makes; a longer record is never cut.
    static constexpr qsizetype kParteMaxima = 2 * kCamposLeidos;
    static constexpr qsizetype kTrozo = 4096; // fields held before records are given out
    qsizetype proximoIntento = kTrozo;
    static constexpr int kCall = static_cast<int>(Campo::CALL);

    static bool entero(quint32 presentes) { return (presentes & kClaves) == kClaves; }

    template <typename Guardar> static void ultimo(RegistroLeido &&r, bool conEor, Guardar &guardar) {
        if (!conEor) {
            r.conFin = entero(r.presentes);
            r.partido = r.conFin;
        }
        guardar(std::move(r));
    }

    // The best way to cut campos[0, j) found so far, by the order of preference above.
    struct Corte {
        bool alcanzado = false;
        long long enteros = 0, primeroEntero = 0, repetidos = 0, parecidos = 0, enCall = 0, cortes = 0;
        qsizetype desde = 0;    // where its last part begins
        qsizetype call = -1;    // the CALL of its last part, or -1
        bool ultimoEntero = false;
        // With entreCortes, o cuts too; a single record is not weighed by its first part.
        bool mejorQue(const Corte &o, bool entreCortes = true) const {
            if (!o.alcanzado)
                return alcanzado;
            const long long p = entreCortes ? primeroEntero : 0, op = entreCortes ? o.primeroEntero : 0;
            return std::tie(enteros, p, parecidos, o.repetidos, enCall, cortes) >
                   std::tie(o.enteros, op, o.parecidos, repetidos, o.enCall, o.cortes);
        }
    };

    bool mismaLlamada(qsizetype a, qsizetype b) const {
        return a >= 0 && b >= 0 && campos[a].valor.trimmed().compare(campos[b].valor.trimmed(), Qt::CaseInsensitive) == 0;
    }

    // Where each part begins, first to last.
    QList<qsizetype> cortes() const {
        const qsizetype m = campos.size();
        QList<Corte> mejor(m + 1);
        mejor[0].alcanzado = true;
        for (qsizetype j = 1; j <= m; ++j) {
            quint32 presentes = 0;
            qsizetype call = -1;
            for (qsizetype i = j - 1; i >= 0 && j - i <= kParteMaxima; --i) {
                presentes |= 1u << campos[i].campo;
                if (campos[i].campo == kCall)
                    call = i;
                const Corte &antes = mejor[i];
                if (!antes.alcanzado || std::popcount(presentes & kClaves) < 2 || (i > 0 && call < 0) ||
                    (i == 0 && j == m)) // the whole, uncut, is weighed apart
                    continue;
                const bool esEntero = entero(presentes);
                if (i > 0 && mismaLlamada(antes.call, call) && !(esEntero && antes.ultimoEntero))
                    continue;
                Corte c = antes;
                c.enteros += esEntero;
                c.primeroEntero += i == 0 && esEntero;
                c.repetidos += (j - i) - std::popcount(presentes);
                if (i > 0) {
                    c.parecidos += campos[i].campo == campos[0].campo;
                    c.enCall += campos[i].campo == kCall;
                    c.cortes += i;
                }
                c.desde = i;
                c.call = call;
                c.ultimoEntero = esEntero;
                if (c.mejorQue(mejor[j]))
                    mejor[j] = c;
            }
        }
        // Not cut at all, as the reading of a single record.
        quint32 todos = 0;
        for (const CampoLeido &c : campos)
            todos |= 1u << c.campo;
        Corte uno;
        uno.alcanzado = true;
        uno.enteros = uno.primeroEntero = entero(todos);
        uno.repetidos = m - std::popcount(todos);
        QList<qsizetype> partes;
        if (mejor[m].alcanzado && mejor[m].desde > 0 && mejor[m].mejorQue(uno, false))
            for (qsizetype j = m; j > 0; j = mejor[j].desde)
                partes.prepend(mejor[j].desde);
        else
            partes = {0};
        return partes;
    }

    template <typename Guardar> void partirCampos(bool conEor, Guardar &guardar) {
        QList<qsizetype> limites = cortes();
        limites.append(campos.size());
        guardarPartes(limites, true, guardar, conEor);
    }

    // The records of the parts between limites (where each begins, then where the last one ends);
    // with todas the last one is the last record between two "<EOR>"s.
    template <typename Guardar>
    void guardarPartes(const QList<qsizetype> &limites, bool todas, Guardar &guardar, bool conEor = false) {
        const qsizetype n = limites.size() - 1;
        for (qsizetype k = 0; k < n; ++k) {
            const qsizetype hasta = limites[k + 1];
            RegistroLeido r;
            for (qsizetype j = limites[k]; j < hasta; ++j) {
                const quint32 bit = 1u << campos[j].campo;
                if (r.presentes & bit)
                    continue; // the first occurrence counts
                r.presentes |= bit;
                r.valores[campos[j].campo] = std::move(campos[j].valor);
            }
            if (k + 1 < n || !todas) {
                r.partido = r.repetido = true;
                r.conFin = entero(r.presentes);
                guardar(std::move(r));
            } else {
                if (n > 1 && !entero(r.presentes))
                    r.conFin = false;
                ultimo(std::move(r), conEor, guardar);
            }
        }
    }
};

// The value of the last PROGRAMID of the header; empty without one.
QString programaDeCabecera(const TextoAdif &texto, Pulso *pulso) {
    QString programa;
    if (texto.eoh >= 0)
        recorrerHastaFin(texto.bytes.constData(), texto.inicio, texto.eoh,
                         {texto.codificacion, texto.largosEnCaracteres}, texto.fines, false, &programa,
                         pulso);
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
    t.fines = buscarFines(bytes.constData(), t.inicio, bytes.size(), &pulso);
    const bool multibyte = t.fines.multibyte;
    const bool valido = t.fines.invalidos.isEmpty();
    if (!multibyte) // ASCII, or no byte of it UTF-8
        t.codificacion = valido && bom ? Codificacion::Utf8 : Codificacion::Cp1252;
    else
        t.codificacion = valido ? Codificacion::Utf8 : Codificacion::PorValor;
    t.eoh = buscarEoh(bytes.constData(), t.inicio, bytes.size(), {t.codificacion}, t.fines, &pulso);
    t.propio = EsDeEstePrograma(programaDeCabecera(t, &pulso));
    // This program writes Windows-1252, whatever bytes its text happens to hold, unless its
    // lengths show the text was saved again as UTF-8; a byte-order mark says UTF-8 only in front
    // of UTF-8 bytes.
    if (multibyte && t.propio) {
        t.largosEnCaracteres = largosSoloEnUtf8(bytes.constData(), t.inicio, bytes.size(), t.fines, &pulso);
        if (!t.largosEnCaracteres && (!valido || !bom))
            t.codificacion = valido ? Codificacion::Cp1252 : Codificacion::PorValorPropio;
    }
    if (t.largosEnCaracteres)
        t.eoh = buscarEoh(bytes.constData(), t.inicio, bytes.size(), {t.codificacion, true}, t.fines, &pulso);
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
    Tramo tramo;
    qsizetype desdeTramo = inicio;
    qsizetype i = inicio;
    Pulso pulso(avance, PasadaAdif::Registros, fin);
    // The fields read since the last "<EOR>" (up to hasta) become records.
    auto guardar = [&](RegistroLeido &&r) {
        if (r.tiene(Campo::PROGRAMID))
            a.programa = r.valor(Campo::PROGRAMID);
        if (r.tiene(Campo::STATION_CALLSIGN)) {
            const QString &s = r.valor(Campo::STATION_CALLSIGN);
            if (!vistas.contains(s)) {
                vistas.insert(s);
                a.estaciones << s;
            }
        }
        a.registros.append(std::move(r));
    };
    auto cerrarTramo = [&](bool conEor, qsizetype hasta) {
        if (!a.deEqsl && tramo.conCampos && contiene(d, desdeTramo, hasta, "eQSL.cc"))
            a.deEqsl = true;
        tramo.partir(conEor, guardar);
        desdeTramo = hasta;
    };

    while (i < fin) {
        const void *p = std::memchr(d + i, '<', fin - i);
        if (!p)
            break;
        i = static_cast<const char *>(p) - d;
        if (pulso.toca(i)) {
            contar(i);
            if (!pulso.informar(i, a.lineas, a.registros.size()))
                return false;
        }
        const Tag t = leerTag(d, i, fin);
        if (t.tipo == Etiqueta::Simple) {
            if (nombreEs(d, t, "EOR"))
                cerrarTramo(true, t.valor);
            i = t.valor;
            continue;
        }
        if (t.tipo != Etiqueta::Campo) {
            ++i;
            continue;
        }
        const int c = campoDe(d, t);
        const Valor v = leerValor(d, t, fin, texto.fines, modo);
        tramo.conCampos = true;
        if (c >= 0) {
            tramo.agregar(c, decodificar(d + t.valor, v.fin - t.valor, v.utf8));
            tramo.adelantar(guardar);
            a.utf8 = a.utf8 || v.utf8;
        }
        i = v.fin;
    }
    cerrarTramo(false, fin);
    contar(fin);
    if (fin > 0 && d[fin - 1] != '\n' && d[fin - 1] != '\r')
        ++a.lineas;
    return !avance || avance(PasadaAdif::Registros, 1000, a.lineas, a.registros.size());
}

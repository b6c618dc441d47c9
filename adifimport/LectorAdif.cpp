#include "LectorAdif.h"

#include "platform/Runtime.h"
#include "search/ExportarAdif.h"

#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <limits>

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
        hecho_ = 0;
        if (!detenido_)
            detenido_ = !avance_(pasada_, static_cast<int>(posicion * 1000 / fin_), lineas, registros);
        return !detenido_;
    }
    // A step of a walk at posicion: false once avance said stop.
    bool seguir(qsizetype posicion) { return !detenido_ && (!toca(posicion) || informar(posicion)); }
    // Work done on n more bytes of a long value at posicion (checked or decoded): avance is told
    // at least every kBytesAvance bytes of it, never of a position behind the last told. False
    // once avance said stop.
    bool trabajo(qsizetype posicion, qsizetype n) {
        if (detenido_ || !avance_)
            return !detenido_;
        hecho_ += n;
        return hecho_ < kBytesAvance || informar(std::max(posicion, informado_));
    }
    // A byte of a pass that looks at every byte: false once avance said stop.
    bool byte(qsizetype posicion) {
        return !detenido_ && (!avance_ || posicion - informado_ < kBytesAvance || informar(posicion));
    }

private:
    static constexpr unsigned kPasosAvance = 16;
    static constexpr qsizetype kBytesAvance = 64 * 1024;
    qsizetype informado_ = 0;
    qsizetype hecho_ = 0; // bytes of long values worked on since avance was last told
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
// The name of the field tag t in upper case, into nombre (kLargoNombre bytes at the most).
void nombreEnMayusculas(const char *d, const Tag &t, char *nombre) {
    for (qsizetype k = 0; k < t.largoNombre; ++k)
        nombre[k] = static_cast<char>(mayus(static_cast<unsigned char>(d[t.nombre + k])));
}

int campoDe(const char *d, const Tag &t) {
    char nombre[kLargoNombre];
    nombreEnMayusculas(d, t, nombre);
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

// An "<EOR" that lost its ">" at d[i]: a blank, a line end, a "<" or the end of the text after it.
bool esEorRoto(const char *d, qsizetype i, qsizetype fin) {
    return i + 4 <= fin && d[i] == '<' && mayus(d[i + 1]) == 'E' && mayus(d[i + 2]) == 'O' && mayus(d[i + 3]) == 'R' &&
           (i + 4 == fin || esBlanco(static_cast<unsigned char>(d[i + 4])) || d[i + 4] == '<');
}

// The declared length ends the value at f: right after it comes a field tag, "<EOR>" or "<EOH>"
// (or an "<EOR" without its ">"), blanks or line ends before one, or the end of the text.
bool finLimpio(const char *d, qsizetype f, qsizetype fin, const FinesAdif &fines) {
    f = trasBlancos(d, f, fin, fines);
    if (f >= fin)
        return true;
    return d[f] == '<' && (esTagSiguiente(d, f, fin) || esEorRoto(d, f, fin));
}

// The same, with nothing between: the next tag right at f, or the end of the text.
bool finExacto(const char *d, qsizetype f, qsizetype fin) {
    return f >= fin || (d[f] == '<' && (esTagSiguiente(d, f, fin) || esEorRoto(d, f, fin)));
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

// How a value's end at f fits: right before a tag or the end of the text (2), with only blanks or
// line ends between (1), or not at all (0).
int ajuste(const char *d, qsizetype f, qsizetype fin, const FinesAdif &fines) {
    if (f < 0)
        return 0;
    if (finExacto(d, f, fin))
        return 2;
    return finLimpio(d, f, fin, fines) ? 1 : 0;
}

// The ends a declared length gives a value starting at v: in bytes, and (utf8) in UTF-8
// characters where that reading differs; -1 where the text ends first or, in characters, where
// the bytes stop being valid UTF-8.
std::pair<qsizetype, qsizetype> finesDeclarados(const char *d, qsizetype v, long long largo, qsizetype fin,
                                                const FinesAdif &fines, bool utf8) {
    const qsizetype porBytes = largo <= fin - v ? v + static_cast<qsizetype>(largo) : -1;
    qsizetype porCaracteres = utf8 ? finEnCaracteres(d, v, largo, fin, fines) : -1;
    if (porCaracteres == porBytes)
        porCaracteres = -1;
    return {porBytes, porCaracteres};
}

// Which count a fitting length is read in: the one that fits; where both do, the file's
// (enCaracteresPrimero: its lengths count characters). Nothing fits: {-1, false}.
std::pair<qsizetype, bool> finQueEncaja(const char *d, qsizetype porBytes, qsizetype porCaracteres, qsizetype fin,
                                        const FinesAdif &fines, bool enCaracteresPrimero) {
    const int enB = ajuste(d, porBytes, fin, fines), enC = ajuste(d, porCaracteres, fin, fines);
    if (!enB && !enC)
        return {-1, false};
    const bool caracteres = enB == 0 || (enCaracteresPrimero && enC > 0);
    return {caracteres ? porCaracteres : porBytes, caracteres};
}

// The end of a whole record that begins after desde: blanks or line ends, then field tags whose
// lengths fit (finQueEncaja), among them CALL, QSO_DATE and TIME_ON, then its own "<EOR>". The
// position right after that "<EOR>", or -1. Remembered per "<EOR>" in fines.
qsizetype finDeRegistroEntero(const char *d, qsizetype desde, qsizetype fin, const FinesAdif &fines, bool utf8,
                              bool enCaracteresPrimero) {
    constexpr quint32 claves = (1u << static_cast<int>(Campo::CALL)) | (1u << static_cast<int>(Campo::QSO_DATE)) |
                               (1u << static_cast<int>(Campo::TIME_ON));
    quint32 vistos = 0;
    qsizetype i = desde;
    for (;;) {
        i = trasBlancos(d, i, fin, fines);
        if (i >= fin || d[i] != '<')
            return -1;
        if (esEor(d, i, fin))
            return (vistos & claves) == claves ? i + 5 : -1;
        const Tag t = leerTag(d, i, fin);
        if (t.tipo != Etiqueta::Campo || t.largo < 0)
            return -1;
        const auto [porBytes, porCaracteres] = finesDeclarados(d, t.valor, t.largo, fin, fines, utf8);
        const qsizetype f = finQueEncaja(d, porBytes, porCaracteres, fin, fines, enCaracteresPrimero).first;
        if (f < 0)
            return -1;
        if (const int c = campoDe(d, t); c >= 0)
            vistos |= 1u << c;
        i = f;
    }
}

// A fitting value [v, f) that swallowed records: it holds an "<EOR>" after which, up to f, come
// only whole records (finDeRegistroEntero), blanks and line ends between. The value then ends at
// the first such "<EOR>", without the blanks before it; otherwise at f.
qsizetype sinRegistrosTragados(const char *d, qsizetype v, qsizetype f, qsizetype fin, const FinesAdif &fines,
                               bool utf8, bool enCaracteresPrimero) {
    auto e = std::lower_bound(fines.eor.cbegin(), fines.eor.cend(), v);
    QSet<qsizetype> fallidos; // "<EOR>"s met on a chain that did not end at f
    for (; e != fines.eor.cend() && *e < f; ++e) {
        if (fallidos.contains(*e))
            continue;
        QList<qsizetype> cadena;
        bool llega = false;
        for (qsizetype p = *e;;) {
            cadena << p;
            if (trasBlancos(d, p + 5, fin, fines) >= f) {
                llega = p + 5 <= f;
                break;
            }
            const qsizetype clave = p * 4 + (utf8 ? 2 : 0) + (enCaracteresPrimero ? 1 : 0);
            auto memo = fines.registroTras.constFind(clave);
            if (memo == fines.registroTras.cend())
                memo = fines.registroTras.insert(clave, finDeRegistroEntero(d, p + 5, fin, fines, utf8, enCaracteresPrimero));
            const qsizetype siguiente = memo.value();
            if (siguiente < 0 || siguiente > f)
                break;
            p = siguiente - 5;
        }
        if (llega && cadena.size() > 1)
            return antesDeBlancos(d, v, *e);
        for (const qsizetype p : cadena)
            fallidos.insert(p);
    }
    return f;
}

// f moved back to the first byte of a UTF-8 sequence that it would cut, to v at the most.
qsizetype noDentroDeCaracter(const char *d, qsizetype v, qsizetype f, qsizetype fin) {
    const auto *u = reinterpret_cast<const unsigned char *>(d);
    qsizetype s = f;
    while (s > v && f - s < 3 && s < fin && esContinuacion(u[s]))
        --s;
    return s < f && largoSecuencia(u, s, fin) > f - s ? s : f;
}

// End of a value starting at v of declared length largo (-1: a length that cannot be one, whose
// value ends at the next tag). With utf8 the length may count bytes or UTF-8 characters;
// enCaracteres tells which was taken.
// - A length that fits in either count (ajuste) is the value, whatever text it holds; where both
//   fit, the count the file's lengths use (enCaracteresPrimero). The one exception is a value
//   that swallowed whole records (sinRegistrosTragados).
// - A length that fits in neither count ends the value at the first tag it reaches, without the
//   blanks before it; one that reaches no tag is read as it says, in the count the file's lengths
//   use (in characters too where the bytes end inside one), never inside a character.
// A line break that ends the value is no part of it. alcance: where a length that fits nowhere
// reaches when a tag ended the value before it (the text up to there may be the value's), else -1.
qsizetype finValor(const char *d, qsizetype v, long long largo, qsizetype fin, const FinesAdif &fines, bool utf8,
                   bool *enCaracteres = nullptr, bool enCaracteresPrimero = false, qsizetype *alcance = nullptr) {
    if (enCaracteres)
        *enCaracteres = false;
    if (alcance)
        *alcance = -1;
    if (largo < 0)
        return hastaTag(d, v, fin);
    const auto [porBytes, porCaracteres] = finesDeclarados(d, v, largo, fin, fines, utf8);
    auto [f, caracteres] = finQueEncaja(d, porBytes, porCaracteres, fin, fines, enCaracteresPrimero);
    if (f >= 0) {
        f = sinRegistrosTragados(d, v, f, fin, fines, utf8, enCaracteresPrimero);
    } else {
        const qsizetype hasta = porBytes < 0 ? fin : std::max(porBytes, porCaracteres);
        const qsizetype tag = proximoTag(d, v, hasta, fin);
        if (tag < hasta) {
            if (alcance)
                *alcance = hasta;
            f = antesDeBlancos(d, v, tag);
            caracteres = porCaracteres >= 0 && (porBytes < 0 || porBytes > f);
        } else {
            caracteres = porCaracteres >= 0 && (enCaracteresPrimero || (porBytes >= 0 && porBytes < fin &&
                                                                         esContinuacion(d[porBytes])));
            f = caracteres ? porCaracteres : (porBytes < 0 ? fin : porBytes);
            if (utf8 && !caracteres && f < fin && esContinuacion(d[f])) {
                // Bytes that end inside a character: a length longer than the characters left in
                // valid UTF-8 runs to the end of the text; otherwise back to that character's start.
                const bool validoHastaElFin =
                    fines.invalidos.isEmpty() || fines.invalidos.last().second <= v;
                f = validoHastaElFin ? fin : noDentroDeCaracter(d, v, f, fin);
            }
        }
    }
    if (enCaracteres)
        *enCaracteres = caracteres;
    while (f > v && (d[f - 1] == '\n' || d[f - 1] == '\r'))
        --f;
    return f;
}

constexpr qsizetype kTrozoValor = 64 * 1024; // a long value is checked and decoded this much at a time

// The n bytes at d as text; a long value a piece at a time, each piece told to pulso.
QString decodificar(const char *d, qsizetype n, bool utf8, Pulso *pulso = nullptr, qsizetype posicion = 0) {
    auto una = [utf8](const char *p, qsizetype m) {
        return utf8 ? QString::fromUtf8(p, m) : rt::deCp1252(QByteArray::fromRawData(p, m));
    };
    if (!pulso || n <= kTrozoValor)
        return una(d, n);
    QString texto;
    texto.reserve(n);
    for (qsizetype i = 0; i < n;) {
        qsizetype m = std::min(kTrozoValor, n - i);
        while (utf8 && i + m < n && esContinuacion(static_cast<unsigned char>(d[i + m])))
            --m; // pieces of whole characters
        texto += una(d + i, m);
        i += m;
        if (!pulso->trabajo(posicion + i, m))
            break; // the reading stops: the value is not used
    }
    return texto;
}

// Checks d[a, b) as UTF-8: false at the first byte that is no part of a valid sequence.
// multibyte: a valid sequence of more than one byte was met.
bool validarUtf8(const unsigned char *d, qsizetype a, qsizetype b, bool &multibyte, Pulso *pulso = nullptr) {
    for (qsizetype i = a, aviso = a + kTrozoValor; i < b;) {
        if (pulso && i >= aviso) {
            if (!pulso->trabajo(i, i - aviso + kTrozoValor))
                return false; // the reading stops: the answer is not used
            aviso = i + kTrozoValor;
        }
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

// The end of a field's value, how its bytes are read, and how far its length reaches where a tag
// ended it before (finValor's alcance).
struct Valor {
    qsizetype fin;
    bool utf8;
    qsizetype alcance = -1;
};

// How a file's values are read: the encoding, and whether its lengths are known to count
// characters (TextoAdif::largosEnCaracteres).
struct Modo {
    Codificacion codificacion;
    bool enCaracteres = false; // TextoAdif::largosEnCaracteres
};

// The value of the field tag t.
Valor leerValor(const char *d, const Tag &t, qsizetype fin, const FinesAdif &fines, Modo modo, Pulso *pulso) {
    qsizetype alcance = -1;
    switch (modo.codificacion) {
    case Codificacion::Cp1252: {
        const qsizetype f = finValor(d, t.valor, t.largo, fin, fines, false, nullptr, false, &alcance);
        return {f, false, alcance};
    }
    case Codificacion::Utf8: {
        const qsizetype f = finValor(d, t.valor, t.largo, fin, fines, true, nullptr, modo.enCaracteres, &alcance);
        return {f, true, alcance};
    }
    case Codificacion::PorValor:
    case Codificacion::PorValorPropio:
        break;
    }
    // A length read in characters covers valid UTF-8 only, so the bytes kept decide.
    bool enCaracteres = false;
    const qsizetype f = finValor(d, t.valor, t.largo, fin, fines, true, &enCaracteres, modo.enCaracteres, &alcance);
    bool multibyte = false;
    const bool utf8 = validarUtf8(reinterpret_cast<const unsigned char *>(d), t.valor, f, multibyte, pulso) && multibyte;
    return {f, utf8 && (modo.codificacion == Codificacion::PorValor || enCaracteres), alcance};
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
        const Valor v = leerValor(d, t, fin, fines, modo, pulso);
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

// Whether the file's lengths count UTF-8 characters: more of its lengths fit (ajuste) only taken
// in characters than only taken in bytes. porCercania: a file that writes each value right before
// the next tag (this program's), where a length that fits right before it in one count and before
// blanks in the other counts for the first. Every field tag of the text counts, those inside
// values too, so that a wrong length that fits in one count hides none of the lengths it swallowed.
bool largosEnCaracteres(const char *d, qsizetype desde, qsizetype fin, const FinesAdif &fines, bool porCercania,
                        Pulso *pulso) {
    long long enBytes = 0, enCaracteres = 0;
    qsizetype i = desde;
    while (i < fin) {
        const void *p = std::memchr(d + i, '<', fin - i);
        if (!p)
            break;
        i = static_cast<const char *>(p) - d;
        if (pulso && !pulso->seguir(i))
            return false;
        const Tag t = leerTag(d, i, fin);
        if (t.tipo != Etiqueta::Campo) {
            ++i;
            continue;
        }
        if (t.largo > 0) {
            const auto [porBytes, porCaracteres] = finesDeclarados(d, t.valor, t.largo, fin, fines, true);
            if (porCaracteres >= 0) {
                int enB = ajuste(d, porBytes, fin, fines), enC = ajuste(d, porCaracteres, fin, fines);
                if (!porCercania) { // fitting before blanks or right before the tag alike
                    enB = enB > 0;
                    enC = enC > 0;
                }
                enCaracteres += enC > enB;
                enBytes += enB > enC;
            }
        }
        i = t.valor;
    }
    // This program writes Windows-1252: its file that holds valid multi-byte UTF-8 was saved
    // again as UTF-8 unless more of its lengths count bytes.
    return porCercania ? enCaracteres >= enBytes : enCaracteres > enBytes;
}

// A field read between two "<EOR>"s: where its value lies and which field it is.
struct CampoTramo {
    qsizetype inicio;
    quint32 largo;
    qint32 nombre; // a kept field (Campo), or kCamposLeidos + the index of another name; bit 30: UTF-8;
                   // bit 29: its tag lies where an earlier length that fits nowhere reaches
    static constexpr qint32 kUtf8 = 1 << 30;
    static constexpr qint32 kDudoso = 1 << 29;
    int campo() const { return nombre & ~(kUtf8 | kDudoso); }
    bool utf8() const { return nombre & kUtf8; }
    bool dudoso() const { return nombre & kDudoso; }
};

constexpr int kCall = static_cast<int>(Campo::CALL);
constexpr int kClavesCampos[] = {kCall, static_cast<int>(Campo::QSO_DATE), static_cast<int>(Campo::TIME_ON)};
constexpr quint32 kClaves = (1u << kClavesCampos[0]) | (1u << kClavesCampos[1]) | (1u << kClavesCampos[2]);

// Which key a field is (0 CALL, 1 QSO_DATE, 2 TIME_ON), or -1.
int claveDe(int campo) {
    for (int k = 0; k < 3; ++k)
        if (kClavesCampos[k] == campo)
            return k;
    return -1;
}

// The fields read between two "<EOR>"s (or before the end of the text), made into records.
// They are one record, each kept field at its first occurrence, unless a key (CALL, QSO_DATE,
// TIME_ON) is written again with another value. Then the text holds more than one QSO, and it is
// cut by the order in which the file writes its keys: a record begins where a key follows one that
// stands at or after it in that order. The order is CALL, QSO_DATE, TIME_ON in this program's
// files, else the one most of the file's records alone show (at least two of them); without one,
// each of the six orders is tried, and those that give the fewest records (or one more, where an
// end of the lightest reading is no whole QSO) are the readings the text allows. A part is stored
// only when it holds all three keys and every reading the text allows has the same part; any
// other part is counted and not stored (RegistroLeido::conFin false). The fields between the keys
// of two parts go to the one before or the one after as the places their names take among a
// record's keys say (learned from the records alone and, with one reading, from the run itself),
// the latest cut among equals.
class Tramo {
public:
    Tramo(const char *d, Pulso &pulso) : d_(d), pulso_(pulso) {}

    bool conCampos = false; // any field tag, kept or not
    int ordenPropio = -1;   // the order of the keys in the file, where this program wrote it

    // A field whose value is [inicio, fin); alcance: finValor's, -1 for none.
    void agregar(qsizetype etiqueta, qsizetype inicio, qsizetype fin, bool utf8, int nombre, qsizetype alcance) {
        const bool dudoso = etiqueta < alcance_;
        alcance_ = std::max(alcance_, alcance);
        campos_.push_back({inicio, static_cast<quint32>(fin - inicio),
                           nombre | (utf8 ? CampoTramo::kUtf8 : 0) | (dudoso ? CampoTramo::kDudoso : 0)});
        const int k = claveDe(nombre);
        if (k < 0)
            return;
        const QString v = normalizada(campos_.back(), k);
        if (!valor_[k].isNull() && v != valor_[k])
            varios_ = true;
        valor_[k] = v;
    }

    // The records of the fields read, given to guardar (reservar first hears how many come);
    // false when the reading was stopped. conEor: an "<EOR>" ends them, else the end of the text.
    // Records run together while the file's key order is unknown wait for the records alone still
    // to come (pendientes); lugar: how many records were given before them.
    template <typename Reservar, typename Guardar>
    bool partir(bool conEor, qsizetype lugar, Reservar &&reservar, Guardar &&guardar) {
        bool seguir = true;
        if (conCampos) {
            if (!varios_) {
                if (conEor)
                    aprender();
                reservar(1);
                guardarParte(cuantos(), true, conEor, true, guardar);
            } else if (conEor && ordenDelArchivo() < 0) {
                std::move(campos_.begin(), campos_.end(), std::back_inserter(camposPendientes_));
                // Each run's fields are followed by a mark telling where its records go.
                camposPendientes_.push_back({-1, static_cast<quint32>(lugar), 0});
            } else {
                seguir = partirEnQsos(conEor, reservar, guardar);
            }
        }
        campos_.clear();
        dados_ = 0;
        varios_ = false;
        valor_ = {};
        conCampos = false;
        return seguir;
    }

    bool hayPendientes() const { return !camposPendientes_.empty(); }

    // Where the records of the runs that waited go: for each place among the other records (lugar,
    // how many of them come first), how many records the runs there and before gave.
    struct Pendiente {
        qint32 registros;
        qint32 lugar; // a file holds fewer than 2^31 records
    };

    // The records run together that waited for the whole text's records alone, given to guardar
    // in the order of the text (reservar first hears how many come); false when the reading was
    // stopped. Their fields are freed as they go. lugares: where their records go.
    template <typename Reservar, typename Guardar>
    bool pendientes(qsizetype fin, std::vector<Pendiente> &lugares, Reservar &&reservar, Guardar &&guardar) {
        piso_ = fin;
        campos_.swap(camposPendientes_);
        qint32 dados = 0;
        auto contado = [&](RegistroLeido &&r) {
            ++dados;
            guardar(std::move(r));
        };
        while (!campos_.empty()) {
            dados_ = 0;
            tope_ = 0;
            while (campos_[static_cast<size_t>(tope_)].inicio >= 0)
                ++tope_;
            if (!partirEnQsos(true, reservar, contado))
                return false;
            const qint32 lugar = static_cast<qint32>(campos_.front().largo);
            campos_.pop_front();
            if (lugares.empty() || lugares.back().lugar != lugar)
                lugares.push_back({0, lugar});
            lugares.back().registros = dados;
        }
        tope_ = -1;
        dados_ = 0;
        std::deque<CampoTramo>().swap(campos_);
        return true;
    }

private:

    // The six orders of the keys: the rank of each key (CALL, QSO_DATE, TIME_ON) in each.
    static constexpr std::array<std::array<qint8, 3>, 6> kOrdenes{
        {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    // A name's place among a record's keys: how many of them stand before it (0 to 3).
    using Votos = std::array<qint32, 4>;
    struct Clave {
        quint32 campo : 29;  // index of the field (a file holds fewer than 2^29)
        quint32 clave : 2;   // 0 CALL, 1 QSO_DATE, 2 TIME_ON
        quint32 dudosa : 1;  // CampoTramo::dudoso
    };

    const char *d_;
    Pulso &pulso_;
    std::deque<CampoTramo> campos_; // in pieces: no copy of the whole as it grows, freed as it goes
    qint32 dados_ = 0;              // fields already made into records and dropped from campos_
    bool varios_ = false;           // a key written again with another value
    std::array<QString, 3> valor_;  // the last value of each key (null: none yet)
    qsizetype alcance_ = -1;        // how far the lengths that fit nowhere reach, over the whole text
    std::deque<CampoTramo> camposPendientes_;
    qint32 tope_ = -1; // where the fields of the run being read end, -1: at the end of campos_
    qsizetype piso_ = 0; // no progress is told of a position before this
    // What the file's records alone (ended by their own "<EOR>", all three keys) show: how many
    // write their keys in each order, and the places each name takes among their keys.
    std::array<qint32, 6> ordenes_{};
    qint32 solos_ = 0;
    std::vector<Votos> lugares_;

    const CampoTramo &campo(qint32 i) const { return campos_[static_cast<size_t>(i - dados_)]; }
    qint32 cuantos() const { return tope_ >= 0 ? tope_ : dados_ + static_cast<qint32>(campos_.size()); }
    QString valor(const CampoTramo &c) const { return decodificar(d_ + c.inicio, c.largo, c.utf8(), &pulso_, c.inicio); }
    // A key's value as compared: blanks around ignored, a call in any case.
    QString normalizada(const CampoTramo &c, int clave) const {
        const QString v = valor(c).trimmed();
        return clave == 0 ? v.toUpper() : v;
    }
    // A step of a long loop over the fields: false once the reading was stopped.
    bool latido(qint32 i) const { return i % 4096 || pulso_.seguir(std::max(campo(i).inicio, piso_)); }

    static void votar(std::vector<Votos> &votos, int nombre, int lugar) {
        if (static_cast<size_t>(nombre) >= votos.size())
            votos.resize(static_cast<size_t>(nombre) + 1, Votos{});
        ++votos[static_cast<size_t>(nombre)][static_cast<size_t>(lugar)];
    }
    // The place most votes give a name, or -1 without a vote.
    static int lugarDe(const std::vector<Votos> &votos, int nombre) {
        if (static_cast<size_t>(nombre) >= votos.size())
            return -1;
        const Votos &v = votos[static_cast<size_t>(nombre)];
        const auto m = std::max_element(v.cbegin(), v.cend());
        return *m > 0 ? static_cast<int>(m - v.cbegin()) : -1;
    }

    // A record alone: the order of its keys and the places of its other names, when it holds all three.
    void aprender() {
        std::array<qint8, 3> rango{-1, -1, -1};
        qint8 vistas = 0;
        for (const CampoTramo &c : campos_)
            if (const int k = claveDe(c.campo()); k >= 0 && rango[k] < 0)
                rango[k] = vistas++;
        if (vistas < 3)
            return;
        const auto o = std::find(kOrdenes.cbegin(), kOrdenes.cend(), rango) - kOrdenes.cbegin();
        ++ordenes_[static_cast<size_t>(o)];
        ++solos_;
        int antes = 0, claves = 0;
        for (const CampoTramo &c : campos_) {
            if (const int k = claveDe(c.campo()); k >= 0) {
                if (!(claves & (1 << k)))
                    claves |= 1 << k, ++antes;
            } else {
                votar(lugares_, c.campo(), antes);
            }
        }
    }

    // The order of the keys most of the file's records alone show, at least two of them; -1: none.
    int ordenDelArchivo() const {
        if (ordenPropio >= 0)
            return ordenPropio;
        const auto m = std::max_element(ordenes_.cbegin(), ordenes_.cend());
        return *m >= 2 && 2 * *m > solos_ ? static_cast<int>(m - ordenes_.cbegin()) : -1;
    }

    // The line ends between two fields (3 for more).
    int lineasEntre(const CampoTramo &antes, const CampoTramo &c) const {
        int lineas = 0;
        for (qsizetype p = antes.inicio + antes.largo; p < c.inicio && lineas < 3; ++p)
            if (d_[p] == '\n' || (d_[p] == '\r' && (p + 1 >= c.inicio || d_[p + 1] != '\n')))
                ++lineas;
        return lineas;
    }

    // Marks of a record's beginning that an order's parts surely hold past their start: from a
    // part's first key to its last, and from the run's start or up to its end for the first and
    // last parts (where a part begins among the fields between two parts' keys is open). The run's
    // first field begins a record, and the file writes its fields in one order, so a field of that
    // name (not a key) begins one too; and more line ends between two fields than the run most
    // often has between two fields are where an "<EOR>" was lost (a record's own line, or its
    // "<EOR>"'s). comienzos: each part's first key. False when the reading was stopped.
    bool comienzosDentro(const std::vector<qint32> &comienzos, const std::vector<Clave> &claves, size_t &dentro) const {
        const int primero = claveDe(campo(dados_).campo()) < 0 ? campo(dados_).campo() : -1;
        const qint32 n = cuantos();
        std::array<qint32, 4> veces{};
        for (qint32 x = dados_ + 1; x < n; ++x) {
            if (!latido(x))
                return false;
            ++veces[static_cast<size_t>(lineasEntre(campo(x - 1), campo(x)))];
        }
        const int usual = static_cast<int>(std::max_element(veces.cbegin(), veces.cend()) - veces.cbegin());
        const size_t partes = comienzos.size();
        for (size_t j = 0; j < partes; ++j) {
            const qint32 desde = j == 0 ? dados_ + 1 : static_cast<qint32>(claves[static_cast<size_t>(comienzos[j])].campo) + 1;
            const qint32 hasta = j + 1 == partes ? n - 1
                                                 : static_cast<qint32>(claves[static_cast<size_t>(comienzos[j + 1]) - 1].campo);
            for (qint32 x = desde; x <= hasta; ++x) {
                if (!latido(x))
                    return false;
                dentro += campo(x).campo() == primero || lineasEntre(campo(x - 1), campo(x)) > usual;
            }
        }
        return true;
    }

    template <typename Reservar, typename Guardar> bool partirEnQsos(bool conEor, Reservar &reservar, Guardar &guardar) {
        const qint32 n = cuantos();
        std::vector<Clave> claves;
        for (qint32 i = dados_; i < n; ++i) {
            if (!latido(i))
                return false;
            if (const int k = claveDe(campo(i).campo()); k >= 0)
                claves.push_back({static_cast<quint32>(i), static_cast<quint32>(k), campo(i).dudoso()});
        }
        const size_t m = claves.size(); // at least two: a key was written again
        // In order o, a part begins at key i + 1.
        auto corte = [&](int o, size_t i) {
            return kOrdenes[o][claves[i + 1].clave] <= kOrdenes[o][claves[i].clave];
        };
        // The first key of each part in order o.
        auto comienzosDe = [&](int o) {
            std::vector<qint32> c{0};
            for (size_t i = 0; i + 1 < m; ++i)
                if (corte(o, i))
                    c.push_back(static_cast<qint32>(i + 1));
            return c;
        };
        // The readings the text allows, the one the fields go to first: the file's order, else
        // the orders giving the fewest parts.
        QVarLengthArray<int, 6> lecturas;
        std::vector<qint32> comienzos;
        if (const int o = ordenDelArchivo(); o >= 0) {
            lecturas.append(o);
            comienzos = comienzosDe(o);
        } else {
            std::array<size_t, 6> partes{};
            for (int o = 0; o < 6; ++o)
                for (size_t i = 0; i + 1 < m; ++i)
                    partes[o] += corte(o, i);
            // The keys' order shows in a run only at its ends: an order that turns the same cycle
            // from another key costs one part more, whatever the run's length. Where the lightest
            // reading's first or last part is no whole QSO (a key lost there, or one out of a
            // value's text, which costs as much) or holds a key that may be a value's text (its tag
            // where a length that fits nowhere reaches), that end is no evidence, and every order
            // within one part of the lightest is a reading too; so where the lightest reading's
            // parts hold a record's beginning past their start (comienzosDentro).
            const size_t menor = *std::min_element(partes.cbegin(), partes.cend());
            const int ligera = static_cast<int>(std::find(partes.cbegin(), partes.cend(), menor) - partes.cbegin());
            comienzos = comienzosDe(ligera);
            auto rota = [&](size_t a, size_t b) { // the part of keys [a, b)
                return b - a < 3 || std::any_of(claves.cbegin() + static_cast<qsizetype>(a),
                                                claves.cbegin() + static_cast<qsizetype>(b),
                                                [](const Clave &k) { return k.dudosa; });
            };
            bool extremoRoto = rota(0, comienzos.size() > 1 ? static_cast<size_t>(comienzos[1]) : m) ||
                               rota(static_cast<size_t>(comienzos.back()), m);
            if (!extremoRoto) {
                size_t dentro = 0;
                if (!comienzosDentro(comienzos, claves, dentro))
                    return false;
                extremoRoto = dentro > 0;
            }
            lecturas.append(ligera);
            for (int o = 0; o < 6; ++o)
                if (o != ligera && partes[o] <= menor + (extremoRoto ? 1 : 0))
                    lecturas.append(o);
        }
        const int o = lecturas[0];
        // Whether each part may be stored: all three keys (their ranks rise within a part, so three
        // keys are the three), and the same part in every reading.
        const size_t partes = comienzos.size();
        std::vector<bool> qso(partes);
        for (size_t j = 0; j < partes; ++j) {
            const size_t a = static_cast<size_t>(comienzos[j]);
            const size_t b = j + 1 < partes ? static_cast<size_t>(comienzos[j + 1]) - 1 : m - 1;
            bool seguro = b - a == 2;
            for (qsizetype l = 1; l < lecturas.size() && seguro; ++l) {
                const int otra = lecturas[l];
                seguro = (a == 0 || corte(otra, a - 1)) && (b + 1 == m || corte(otra, b));
                for (size_t i = a; i < b && seguro; ++i)
                    seguro = !corte(otra, i);
            }
            qso[j] = seguro;
        }
        // The places of the names: the records alone, and with one reading the run's own certain
        // stretches: before a first key that comes first, between two keys that follow each other
        // in the order, after a last key that comes last.
        std::vector<Votos> votos = lugares_;
        const std::array<qint8, 3> &rango = kOrdenes[o];
        if (lecturas.size() == 1) {
            auto votarEntre = [&](qint32 desde, qint32 hasta, int lugar) {
                for (qint32 x = desde; x < hasta; ++x) {
                    if (!latido(x))
                        return false;
                    if (claveDe(campo(x).campo()) < 0)
                        votar(votos, campo(x).campo(), lugar);
                }
                return true;
            };
            if (rango[claves[0].clave] == 0 && !votarEntre(dados_, claves[0].campo, 0))
                return false;
            for (size_t i = 0; i + 1 < m; ++i)
                if (rango[claves[i + 1].clave] == rango[claves[i].clave] + 1 &&
                    !votarEntre(claves[i].campo + 1, claves[i + 1].campo, rango[claves[i + 1].clave]))
                    return false;
            if (rango[claves[m - 1].clave] == 2 && !votarEntre(claves[m - 1].campo + 1, n, 3))
                return false;
        }
        // Where each part but the first begins: among the fields between the last key of the part
        // before (rank ra) and its own first key (rank rb), the cut that leaves the fewest names out
        // of place: a name whose place is ra or less after it, one whose place is past rb before it.
        // Each part's first key is replaced by where the part begins (no later part needs it).
        comienzos[0] = dados_;
        for (size_t j = 1; j < partes; ++j) {
            const Clave &ka = claves[static_cast<size_t>(comienzos[j]) - 1], &kb = claves[static_cast<size_t>(comienzos[j])];
            const int ra = rango[ka.clave], rb = rango[kb.clave];
            qint32 costo = 0;
            for (qint32 x = ka.campo + 1; x < kb.campo; ++x)
                costo += lugarDe(votos, campo(x).campo()) > rb;
            qint32 mejor = costo, donde = ka.campo + 1;
            for (qint32 x = ka.campo + 1; x < kb.campo; ++x) {
                if (!latido(x))
                    return false;
                const int l = lugarDe(votos, campo(x).campo());
                costo += (l >= 0 && l <= ra) - (l > rb);
                if (costo <= mejor)
                    mejor = costo, donde = x + 1;
            }
            comienzos[j] = donde;
        }
        std::vector<Clave>().swap(claves); // freed before the records take their room
        std::vector<Votos>().swap(votos);
        reservar(static_cast<qsizetype>(partes));
        for (size_t j = 0; j < partes; ++j)
            guardarParte(j + 1 < partes ? comienzos[j + 1] : n, qso[j], conEor, j + 1 == partes, guardar);
        return true;
    }

    // The record of the fields up to hasta not yet given, each kept one at its first occurrence;
    // they are then dropped. qso: it may be stored; ultima: the last part before the "<EOR>"
    // (conEor) or the end of the text.
    template <typename Guardar> void guardarParte(qint32 hasta, bool qso, bool conEor, bool ultima, Guardar &guardar) {
        RegistroLeido r;
        for (; dados_ < hasta; ++dados_) {
            const CampoTramo c = campos_.front();
            campos_.pop_front();
            const int n = c.campo();
            if (n >= kCamposLeidos || (r.presentes & (1u << n)))
                continue;
            r.presentes |= 1u << n;
            r.valores[n] = valor(c);
        }
        const bool entero = (r.presentes & kClaves) == kClaves;
        if (!ultima) {
            r.partido = r.repetido = true;
            r.conFin = qso && entero;
        } else if (!conEor) {
            r.conFin = qso && entero;
            r.partido = r.conFin;
        } else {
            r.conFin = qso;
        }
        guardar(std::move(r));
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
    if (multibyte)
        t.largosEnCaracteres = largosEnCaracteres(bytes.constData(), t.inicio, bytes.size(), t.fines, t.propio, &pulso);
    if (multibyte && t.propio) {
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
    const QString programa = a.programa; // the header's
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
    Pulso pulso(avance, PasadaAdif::Registros, fin);
    QHash<QByteArray, int> otros; // the names of the fields not kept, numbered after the kept ones
    auto numero = [&](const Tag &t) {
        char nombre[kLargoNombre];
        nombreEnMayusculas(d, t, nombre);
        if (const int c = indiceCampo(nombre, t.largoNombre); c >= 0)
            return c;
        auto it = otros.constFind(QByteArray::fromRawData(nombre, t.largoNombre));
        if (it == otros.cend())
            it = otros.insert(QByteArray(nombre, t.largoNombre), kCamposLeidos + int(otros.size()));
        return it.value();
    };
    Tramo tramo(d, pulso);
    if (texto.propio) // this program's export and backup write CALL, QSO_DATE, TIME_ON
        tramo.ordenPropio = 0;
    qsizetype desdeTramo = inicio;
    qsizetype i = inicio;
    // The fields read since the last "<EOR>" (up to hasta) become records.
    auto anotar = [&](const RegistroLeido &r) {
        if (r.tiene(Campo::PROGRAMID))
            a.programa = r.valor(Campo::PROGRAMID);
        if (r.tiene(Campo::STATION_CALLSIGN)) {
            const QString &s = r.valor(Campo::STATION_CALLSIGN);
            if (!vistas.contains(s)) {
                vistas.insert(s);
                a.estaciones << s;
            }
        }
    };
    auto guardar = [&](RegistroLeido &&r) {
        anotar(r);
        a.registros.append(std::move(r));
    };
    // Room for n more records: exactly where it suffices for them, else twice the room so far, so
    // that many small reservations do not each move every record read.
    auto reservar = [&](qsizetype n) {
        if (a.registros.size() + n > a.registros.capacity())
            a.registros.reserve(std::max(a.registros.size() + n, 2 * a.registros.capacity()));
    };
    auto cerrarTramo = [&](bool conEor, qsizetype hasta) {
        if (!a.deEqsl && tramo.conCampos && contiene(d, desdeTramo, hasta, "eQSL.cc"))
            a.deEqsl = true;
        desdeTramo = hasta;
        return tramo.partir(conEor, a.registros.size(), reservar, guardar);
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
            if (nombreEs(d, t, "EOR") && !cerrarTramo(true, t.valor))
                return false;
            i = t.valor;
            continue;
        }
        if (t.tipo != Etiqueta::Campo) {
            ++i;
            continue;
        }
        const int c = numero(t);
        const Valor v = leerValor(d, t, fin, texto.fines, modo, &pulso);
        tramo.conCampos = true;
        if (c < kCamposLeidos)
            a.utf8 = a.utf8 || v.utf8;
        tramo.agregar(i, t.valor, v.fin, v.utf8, c, v.alcance);
        i = v.fin;
    }
    if (!cerrarTramo(false, fin))
        return false;
    if (tramo.hayPendientes()) {
        // Records run together that waited for the file's key order: given after the others, then
        // moved in place to where the text has them (lugar: how many of the others come first).
        const qsizetype antes = a.registros.size();
        std::vector<Tramo::Pendiente> esperados;
        if (!tramo.pendientes(fin, esperados, reservar, [&](RegistroLeido &&r) { a.registros.append(std::move(r)); }))
            return false;
        // Where the record at x goes: one of the others after the late ones placed before it; a
        // late one after the others placed before its run and the late ones before it.
        auto destino = [&](qsizetype x) -> qsizetype {
            if (x >= antes) {
                const qsizetype t = x - antes;
                const auto p = std::upper_bound(esperados.cbegin(), esperados.cend(), t,
                                                [](qsizetype v, const auto &e) { return v < e.registros; });
                return p->lugar + t;
            }
            const auto p = std::upper_bound(esperados.cbegin(), esperados.cend(), x,
                                            [](qsizetype v, const auto &e) { return v < e.lugar; });
            return x + (p == esperados.cbegin() ? 0 : std::prev(p)->registros);
        };
        // Nothing moves where every late record comes after all the others.
        const bool enSuLugar = std::all_of(esperados.cbegin(), esperados.cend(), [&](const auto &e) { return e.lugar == antes; });
        std::vector<bool> puesto(enSuLugar ? 0 : static_cast<size_t>(a.registros.size()));
        RegistroLeido *registros = enSuLugar ? nullptr : a.registros.data();
        for (qsizetype x = 0; x < static_cast<qsizetype>(puesto.size()); ++x) {
            if (puesto[static_cast<size_t>(x)])
                continue;
            RegistroLeido llevado = std::move(registros[x]);
            for (qsizetype y = destino(x);; y = destino(y)) {
                std::swap(llevado, registros[y]);
                puesto[static_cast<size_t>(y)] = true;
                if (y == x)
                    break;
            }
        }
        a.programa = programa;
        a.estaciones.clear();
        vistas.clear();
        for (const RegistroLeido &r : a.registros)
            anotar(r);
    }
    contar(fin);
    if (fin > 0 && d[fin - 1] != '\n' && d[fin - 1] != '\r')
        ++a.lineas;
    return !avance || avance(PasadaAdif::Registros, 1000, a.lineas, a.registros.size());
}

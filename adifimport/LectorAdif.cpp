#include "LectorAdif.h"

#include "platform/Runtime.h"
#include "search/ExportarAdif.h"

#include <QHash>
#include <QSet>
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
    // A walk that goes on a pass which already told desde starts there.
    Pulso(const AvanceLectura &avance, PasadaAdif pasada, qsizetype fin, qsizetype desde = 0)
        : informado_(desde), avance_(avance), pasada_(pasada), fin_(std::max<qsizetype>(fin, 1)) {}
    // The step just taken, to posicion, is one to tell avance of.
    bool toca(qsizetype posicion) {
        return avance_ && (++pasos_ % kPasosAvance == 0 || posicion - informado_ >= kBytesAvance);
    }
    // Tells avance that the walk is at posicion; false once it said stop. What avance hears never
    // goes back: a walk over what was read before (a run's fields) tells the furthest position,
    // lines and records told so far.
    bool informar(qsizetype posicion, long long lineas = 0, long long registros = 0) {
        informado_ = std::max(informado_, posicion);
        lineas_ = std::max(lineas_, lineas);
        registros_ = std::max(registros_, registros);
        hecho_ = 0;
        if (!detenido_ && avance_)
            detenido_ = !avance_(pasada_, static_cast<int>(informado_ * 1000 / fin_), lineas_, registros_);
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
    long long lineas_ = 0, registros_ = 0;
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

qsizetype eorDanado(const char *d, qsizetype i, qsizetype fin);

// Every record end ("<EOR>" and its damaged forms, eorDanado) and every tag of a kept field from
// desde, inside counted values too.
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
        if (esEor(d, i, fin) || eorDanado(d, i, fin)) {
            f.eor.append(i);
            continue;
        }
        const Tag t = leerTag(d, i, fin);
        const int c = t.tipo == Etiqueta::Campo ? campoDe(d, t) : -1;
        if (c >= 0)
            f.campos[c].append(i);
    }
    // "EOR>" without its "<", found from its '>'.
    QList<qsizetype> sinAbrir;
    for (qsizetype k = desde + 3; k < fin; ++k) {
        const void *p = std::memchr(d + k, '>', fin - k);
        if (!p)
            break;
        k = static_cast<const char *>(p) - d;
        if (k - 3 >= desde && eorDanado(d, k - 3, fin) && d[k - 3] != '<')
            sinAbrir.append(k - 3);
    }
    if (!sinAbrir.isEmpty()) {
        QList<qsizetype> todos(f.eor.size() + sinAbrir.size());
        std::merge(f.eor.cbegin(), f.eor.cend(), sinAbrir.cbegin(), sinAbrir.cend(), todos.begin());
        f.eor = std::move(todos);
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

// The length of an "<EOR>" damaged at d[i] in one of the ways other programs' files show, or 0: an
// "<EOR" that lost its ">" (then a blank, a line end, a "<" or the end of the text), "EOR>" without
// its "<" (not the tail of a real "<EOR>" nor of "< EOR>"), "<E0R>" with a zero, "< EOR>" with a blank.
qsizetype eorDanado(const char *d, qsizetype i, qsizetype fin) {
    auto es = [&](const char *texto) {
        qsizetype j = i;
        for (; *texto; ++j, ++texto)
            if (j >= fin || mayus(static_cast<unsigned char>(d[j])) != static_cast<unsigned char>(*texto))
                return qsizetype(0);
        return j - i;
    };
    if (const qsizetype n = es("<EOR"); n && (i + n == fin || esBlanco(static_cast<unsigned char>(d[i + n])) || d[i + n] == '<'))
        return n;
    if (i == 0 || (d[i - 1] != '<' && (i == 1 || d[i - 1] != ' ' || d[i - 2] != '<')))
        if (const qsizetype n = es("EOR>"))
            return n;
    if (const qsizetype n = es("<E0R>"))
        return n;
    return es("< EOR>");
}

// The length of the record end at d[i]: "<EOR>" or one damaged (eorDanado); 0 where none is.
qsizetype marcaDeFin(const char *d, qsizetype i, qsizetype fin) { return esEor(d, i, fin) ? 5 : eorDanado(d, i, fin); }

// A tag a declared length may end right before: a field tag, "<EOR>" or "<EOH>", or a damaged
// "<EOR>" (eorDanado).
bool tagDeFin(const char *d, qsizetype f, qsizetype fin) {
    return (d[f] == '<' && esTagSiguiente(d, f, fin)) || eorDanado(d, f, fin) > 0;
}

// The declared length ends the value at f: right after it comes a tag (tagDeFin), blanks or line
// ends before one, or the end of the text.
bool finLimpio(const char *d, qsizetype f, qsizetype fin, const FinesAdif &fines) {
    f = trasBlancos(d, f, fin, fines);
    return f >= fin || tagDeFin(d, f, fin);
}

// The same, with nothing between: the next tag right at f, or the end of the text.
bool finExacto(const char *d, qsizetype f, qsizetype fin) { return f >= fin || tagDeFin(d, f, fin); }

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

// The field tag at d[i] whose length fits (finQueEncaja): the end of its value, and in campo the
// kept field it names (or -1); -1 where no such tag stands there.
qsizetype campoQueEncaja(const char *d, qsizetype i, qsizetype fin, const FinesAdif &fines, bool utf8,
                         bool enCaracteresPrimero, int &campo) {
    if (i >= fin || d[i] != '<')
        return -1;
    const Tag t = leerTag(d, i, fin);
    if (t.tipo != Etiqueta::Campo || t.largo < 0)
        return -1;
    const auto [porBytes, porCaracteres] = finesDeclarados(d, t.valor, t.largo, fin, fines, utf8);
    campo = campoDe(d, t);
    return finQueEncaja(d, porBytes, porCaracteres, fin, fines, enCaracteresPrimero).first;
}

// The end of a whole record that begins after desde: blanks or line ends, then field tags whose
// lengths fit, among them CALL, QSO_DATE and TIME_ON, then its own "<EOR>" (or one damaged). The
// position of that "<EOR>", or -1.
qsizetype finDeRegistroEntero(const char *d, qsizetype desde, qsizetype fin, const FinesAdif &fines, bool utf8,
                              bool enCaracteresPrimero) {
    quint32 vistos = 0;
    for (qsizetype i = desde;;) {
        i = trasBlancos(d, i, fin, fines);
        if (i < fin && marcaDeFin(d, i, fin))
            return (vistos & kClaves) == kClaves ? i : -1;
        int c = -1;
        const qsizetype f = campoQueEncaja(d, i, fin, fines, utf8, enCaracteresPrimero, c);
        if (f < 0)
            return -1;
        if (c >= 0)
            vistos |= 1u << c;
        i = f;
    }
}

// The first fields of a record from desde, up to f: field tags whose lengths fit, blanks and line
// ends between, no "<EOR>", and the record goes on after f (the last value reaches past f, or a
// field tag follows it). clave: a key among them; cruza: the last value reaches past f.
bool primerosCampos(const char *d, qsizetype desde, qsizetype f, qsizetype fin, const FinesAdif &fines, bool utf8,
                    bool enCaracteresPrimero, bool &clave, bool &cruza) {
    clave = false;
    cruza = false;
    bool alguno = false;
    for (qsizetype i = desde;;) {
        i = trasBlancos(d, i, fin, fines);
        if (i >= f) {
            const qsizetype sigue = trasBlancos(d, std::max(i, f), fin, fines);
            return alguno && sigue < fin && leerTag(d, sigue, fin).tipo == Etiqueta::Campo;
        }
        int c = -1;
        const qsizetype e = campoQueEncaja(d, i, fin, fines, utf8, enCaracteresPrimero, c);
        if (e < 0)
            return false;
        if (c >= 0 && claveDe(c) >= 0)
            clave = true;
        alguno = true;
        if (e > f) {
            cruza = true;
            return true;
        }
        i = e;
    }
}

// What is known of a value while its record is read, to tell whether it swallowed records.
struct ContextoValor {
    int campo = -1; // the kept field it is, or -1
    // Whether the fields after the value (from its end, the second position), up to the record's
    // end, write the value's own field, or a field the record wrote before it with another value, while
    // with the fields inside the value after its last "<EOR>" (from the first position) they write
    // no field twice: cut there, the value leaves one whole record after it.
    std::function<bool(qsizetype, qsizetype)> repiteTras;
};

// The kept fields whose values can hold no other text: a date, a time, a band, a mode, a frequency.
bool sinTextoLibre(int campo) {
    return campo == static_cast<int>(Campo::QSO_DATE) || campo == static_cast<int>(Campo::TIME_ON) ||
           campo == static_cast<int>(Campo::BAND) || campo == static_cast<int>(Campo::MODE) ||
           campo == static_cast<int>(Campo::FREQ);
}

// A fitting value [v, f) that swallowed records: it holds an "<EOR>" (or one damaged) after which,
// up to f, come only fields whose tags fit, holding a key: whole records (finDeRegistroEntero), then
// possibly the first fields of a record that goes on after the value (primerosCampos); and reading
// it whole leaves damage that cutting it mends: the fields after it repeat its record's (repiteTras),
// a field inside it runs past its end, its field holds no free text (sinTextoLibre), or it reaches
// the end of the text. The value then ends at the first such "<EOR>", without the blanks before it;
// otherwise at f. Each "<EOR>" inside the value is walked from once: a chain of records that failed
// fails from any of its members.
qsizetype sinRegistrosTragados(const char *d, qsizetype v, qsizetype f, qsizetype fin, const FinesAdif &fines,
                               bool utf8, bool enCaracteresPrimero, const ContextoValor &contexto, Pulso *pulso) {
    const qsizetype primero = std::lower_bound(fines.eor.cbegin(), fines.eor.cend(), v) - fines.eor.cbegin();
    const qsizetype ultimo = std::lower_bound(fines.eor.cbegin(), fines.eor.cend(), f) - fines.eor.cbegin() - 1;
    if (ultimo < primero)
        return f;
    // How the text after the last "<EOR>" inside reaches f: blanks only, or a record's first fields.
    const qsizetype q = fines.eor[ultimo] + marcaDeFin(d, fines.eor[ultimo], fin);
    const bool soloBlancos = trasBlancos(d, q, fin, fines) >= f;
    bool clave = false, cruza = false;
    const bool primeros = !soloBlancos && primerosCampos(d, q, f, fin, fines, utf8, enCaracteresPrimero, clave, cruza);
    if (!soloBlancos && !primeros)
        return f;
    const bool dano = cruza || sinTextoLibre(contexto.campo) || trasBlancos(d, f, fin, fines) >= fin ||
                      (contexto.repiteTras && contexto.repiteTras(q, f));
    if (!dano)
        return f;
    std::vector<bool> visto(static_cast<size_t>(ultimo - primero + 1));
    for (qsizetype e = primero; e <= ultimo; ++e) {
        if (visto[static_cast<size_t>(e - primero)])
            continue;
        bool llega = false;
        for (qsizetype p = e, registros = 0;; ++registros) {
            visto[static_cast<size_t>(p - primero)] = true;
            if (p == ultimo) {
                llega = registros > 0 || (primeros && clave);
                break;
            }
            const qsizetype desde = fines.eor[p] + marcaDeFin(d, fines.eor[p], fin);
            const qsizetype siguiente = finDeRegistroEntero(d, desde, fin, fines, utf8, enCaracteresPrimero);
            if (pulso && !pulso->trabajo(fines.eor[e], 5 + (siguiente < 0 ? 0 : siguiente - desde)))
                return f; // the reading stops: the value is not used
            if (siguiente < 0 || siguiente + marcaDeFin(d, siguiente, fin) > f)
                break;
            p = std::lower_bound(fines.eor.cbegin() + p, fines.eor.cend(), siguiente) - fines.eor.cbegin();
            if (visto[static_cast<size_t>(p - primero)])
                break;
        }
        if (llega)
            return antesDeBlancos(d, v, fines.eor[e]);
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
//   fit, the count the file's lengths use (enCaracteresPrimero). The one exception, with
//   a record's contexto (never in the header), is a value that swallowed records
//   (sinRegistrosTragados).
// - A length that fits in neither count ends the value at the first tag it reaches, without the
//   blanks before it; one that reaches no tag is read as it says, in the count the file's lengths
//   use (in characters too where the bytes end inside one), never inside a character.
// A line break that ends the value is no part of it. alcance: where a length that fits nowhere
// reaches when a tag ended the value before it (the text up to there may be the value's), else -1.
qsizetype finValor(const char *d, qsizetype v, long long largo, qsizetype fin, const FinesAdif &fines, bool utf8,
                   bool *enCaracteres = nullptr, bool enCaracteresPrimero = false, qsizetype *alcance = nullptr,
                   const ContextoValor *contexto = nullptr, Pulso *pulso = nullptr, bool *sinEncaje = nullptr) {
    if (enCaracteres)
        *enCaracteres = false;
    if (sinEncaje)
        *sinEncaje = false;
    if (alcance)
        *alcance = -1;
    if (largo < 0)
        return hastaTag(d, v, fin);
    const auto [porBytes, porCaracteres] = finesDeclarados(d, v, largo, fin, fines, utf8);
    auto [f, caracteres] = finQueEncaja(d, porBytes, porCaracteres, fin, fines, enCaracteresPrimero);
    if (f >= 0) {
        if (contexto)
            f = sinRegistrosTragados(d, v, f, fin, fines, utf8, enCaracteresPrimero, *contexto, pulso);
    } else {
        if (sinEncaje)
            *sinEncaje = true;
        const qsizetype hasta = porBytes < 0 ? fin : std::max(porBytes, porCaracteres);
        const qsizetype tag = proximoTag(d, v, hasta, fin);
        if (tag < hasta) {
            if (alcance && porBytes >= 0) // a length past the text's end holds no text at all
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
    bool sinEncaje = false; // its length fits nowhere
};

// How a file's values are read: the encoding, and whether its lengths are known to count
// characters (TextoAdif::largosEnCaracteres).
struct Modo {
    Codificacion codificacion;
    bool enCaracteres = false; // TextoAdif::largosEnCaracteres
    const ContextoValor *contexto = nullptr; // a record's value, which may have swallowed records
};

// The value of the field tag t.
Valor leerValor(const char *d, const Tag &t, qsizetype fin, const FinesAdif &fines, Modo modo, Pulso *pulso) {
    qsizetype alcance = -1;
    bool sinEncaje = false;
    switch (modo.codificacion) {
    case Codificacion::Cp1252: {
        const qsizetype f =
            finValor(d, t.valor, t.largo, fin, fines, false, nullptr, false, &alcance, modo.contexto, pulso, &sinEncaje);
        return {f, false, alcance, sinEncaje};
    }
    case Codificacion::Utf8: {
        const qsizetype f = finValor(d, t.valor, t.largo, fin, fines, true, nullptr, modo.enCaracteres, &alcance,
                                     modo.contexto, pulso, &sinEncaje);
        return {f, true, alcance, sinEncaje};
    }
    case Codificacion::PorValor:
    case Codificacion::PorValorPropio:
        break;
    }
    // A length read in characters covers valid UTF-8 only, so the bytes kept decide.
    bool enCaracteres = false;
    const qsizetype f = finValor(d, t.valor, t.largo, fin, fines, true, &enCaracteres, modo.enCaracteres, &alcance,
                                 modo.contexto, pulso, &sinEncaje);
    bool multibyte = false;
    const bool utf8 = validarUtf8(reinterpret_cast<const unsigned char *>(d), t.valor, f, multibyte, pulso) && multibyte;
    return {f, utf8 && (modo.codificacion == Codificacion::PorValor || enCaracteres), alcance, sinEncaje};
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
                   // bit 29: its tag lies where an earlier length that fits nowhere reaches; bit 28:
                   // its value may be damaged (its length fits nowhere, or its text holds a tag)
    static constexpr qint32 kUtf8 = 1 << 30;
    static constexpr qint32 kDudoso = 1 << 29;
    static constexpr qint32 kDanado = 1 << 28;
    int campo() const { return nombre & ~(kUtf8 | kDudoso | kDanado); }
    bool utf8() const { return nombre & kUtf8; }
    bool dudoso() const { return nombre & kDudoso; }
    bool danado() const { return nombre & (kDudoso | kDanado); }
};

// The fields read between two "<EOR>"s (or before the end of the text), made into records.
// Where no key (CALL, QSO_DATE, TIME_ON) is written twice, whatever the values, they are one
// record, each kept field at its first occurrence. Otherwise they are a run of records, and a
// record writes no field twice (kept or not): the readings of the run are its cuts into the fewest
// parts in which no field is written twice. Found in two walks over the fields, whatever the run's
// length: every part as long as no field repeats, from the start (each cut as late as a reading may
// have it) and from the end (as early); the j-th cut of every reading lies between the two walks'
// j-th cuts, so a cut both share is every reading's. A part is stored only where it holds the three
// keys, none of them where an earlier length that fits nowhere still reaches, and its cuts and its
// neighbours' other cuts are certain (partirEnQsos); every other part is counted as no QSO
// (RegistroLeido::conFin false).
class Tramo {
public:
    Tramo(const char *d, Pulso &pulso) : d_(d), pulso_(pulso) {}

    bool conCampos = false; // any field tag, kept or not

    // How far the reading may tell avance it got at posicion: not past a long value still to be
    // decoded, whose decoding then tells its own progress.
    qsizetype hecho(qsizetype posicion) const { return retenido_ >= 0 ? std::min(posicion, retenido_) : posicion; }

    // A field whose value is [inicio, fin); alcance: finValor's, -1 for none; danado: its value may
    // be damaged (its length fits nowhere, or its text holds a tag).
    void agregar(qsizetype etiqueta, qsizetype inicio, qsizetype fin, bool utf8, int nombre, qsizetype alcance,
                 bool danado) {
        const bool dudoso = etiqueta < alcance_ && fin <= alcance_; // the whole field inside the reach
        alcance_ = std::max(alcance_, alcance);
        campos_.push_back({inicio, static_cast<quint32>(fin - inicio),
                           nombre | (utf8 ? CampoTramo::kUtf8 : 0) | (dudoso ? CampoTramo::kDudoso : 0) |
                               (danado ? CampoTramo::kDanado : 0)});
        if (fin - inicio > kTrozoValor && retenido_ < 0)
            retenido_ = inicio;
        if (const int k = claveDe(nombre); k >= 0) {
            varios_ = varios_ || (claves_ & (1u << k));
            claves_ |= 1u << k;
        }
        // The first value of each name in the stretch, against which a name written again is told
        // to hold another value.
        const size_t n = static_cast<size_t>(nombre);
        if (n >= primeros_.size())
            primeros_.resize(n + 1);
        Primero &p = primeros_[n];
        if (p.tramo != tramo_)
            p = {tramo_, inicio, fin - inicio};
        else if (!distinto_)
            distinto_ = otroValor(p.inicio, p.largo, nombre, inicio, fin);
        // The record being read, as the walk from the stretch's start cuts it: a name met again
        // begins the next one.
        if (n >= enParte_.size())
            enParte_.resize(n + 1);
        if (enParte_[n].tramo == tramo_ && enParte_[n].parte == parte_)
            ++parte_;
        enParte_[n] = {tramo_, parte_, inicio, fin - inicio};
    }

    // The record being read (the stretch's last part, as the walk from its start cuts it) wrote
    // the name with a value other than [inicio, fin).
    bool otroValorEnRegistro(int nombre, qsizetype inicio, qsizetype fin) const {
        const size_t n = static_cast<size_t>(nombre);
        if (n >= enParte_.size() || enParte_[n].tramo != tramo_ || enParte_[n].parte != parte_)
            return false;
        return otroValor(enParte_[n].inicio, enParte_[n].largo, nombre, inicio, fin);
    }
    // The value [desde, desde + largo) of the name differs from [inicio, fin) (CALL's letter case
    // aside; a line break that ends a value is no part of it).
    bool otroValor(qsizetype desde, qsizetype largo, int nombre, qsizetype inicio, qsizetype fin) const {
        auto sinFinDeLinea = [this](qsizetype a, qsizetype b) {
            while (b > a && (d_[b - 1] == '\r' || d_[b - 1] == '\n'))
                --b;
            return b;
        };
        const qsizetype hasta = sinFinDeLinea(desde, desde + largo);
        fin = sinFinDeLinea(inicio, fin);
        bool ascii = true, igual = hasta - desde == fin - inicio;
        for (qsizetype k = desde; k < hasta && ascii; ++k)
            ascii = static_cast<unsigned char>(d_[k]) < 0x80;
        for (qsizetype k = inicio; k < fin && ascii; ++k)
            ascii = static_cast<unsigned char>(d_[k]) < 0x80;
        for (qsizetype k = 0; igual && k < fin - inicio; ++k) {
            const unsigned char a = d_[desde + k], b = d_[inicio + k];
            igual = nombre == kCall ? mayus(a) == mayus(b) : a == b;
        }
        if (igual || ascii)
            return !igual;
        // The same text in other bytes: a value in UTF-8 and one in Windows-1252, say.
        auto texto = [this](qsizetype a, qsizetype b) {
            bool multibyte = false;
            return decodificar(d_ + a, b - a, validarUtf8(reinterpret_cast<const unsigned char *>(d_), a, b, multibyte));
        };
        return texto(desde, hasta).compare(texto(inicio, fin), nombre == kCall ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0;
    }

    // What the last stretch made into records was: none, one record (nombres: its names in order;
    // limpio: ended by an undamaged "<EOR>"), or a run (nombres: those of its first stored part,
    // none where no part was stored). Names are kept for records of up to kNombresVistos fields.
    enum class Hecho { Nada, Registro, Corrida };
    struct Ultimo {
        Hecho hecho = Hecho::Nada;
        std::vector<qint32> nombres;
        bool limpio = false;
    };
    static constexpr qint32 kNombresVistos = 64;
    // What the last stretch made, taken (the next stretch fills it anew).
    Ultimo tomarUltimo() { return std::move(ultimo_); }

    // Whether b writes a's names, those they share, in a's order turned round (not as a does):
    // records written in one order, read from the middle of one to the middle of the next.
    static bool girado(const std::vector<qint32> &a, const std::vector<qint32> &b) {
        auto comunes = [](const std::vector<qint32> &x, const std::vector<qint32> &y) {
            std::vector<qint32> r;
            for (qint32 v : x)
                if (std::find(y.cbegin(), y.cend(), v) != y.cend())
                    r.push_back(v);
            return r;
        };
        const std::vector<qint32> x = comunes(a, b), y = comunes(b, a);
        if (x.size() != y.size() || x.size() < 2 || x == y)
            return false;
        for (size_t k = 1; k < x.size(); ++k)
            if (std::equal(x.cbegin() + k, x.cend(), y.cbegin()) && std::equal(x.cbegin(), x.cbegin() + k, y.cend() - k))
                return true;
        return false;
    }

    // The records of the fields read, given to guardar (reservar first hears how many come);
    // false when the reading was stopped. conEor: an "<EOR>" ends them, else the end of the text;
    // roto: that "<EOR>" was damaged (the last record is marked as having lost it).
    template <typename Reservar, typename Guardar>
    bool partir(bool conEor, bool roto, Reservar &&reservar, Guardar &&guardar) {
        roto_ = roto;
        ultimo_ = {};
        bool seguir = true;
        if (conCampos) {
            if (!varios_ || !distinto_) {
                reservar(1);
                ultimo_ = {Hecho::Registro, nombresDe(0, static_cast<qint32>(campos_.size())), conEor && !roto};
                seguir = guardarParte(static_cast<qint32>(campos_.size()), true, false, conEor, true, guardar);
            } else {
                seguir = partirEnQsos(conEor, reservar, guardar);
            }
        }
        campos_.clear();
        dados_ = 0;
        retenido_ = -1;
        varios_ = false;
        distinto_ = false;
        claves_ = 0;
        ++tramo_;
        conCampos = false;
        return seguir;
    }

private:
    const char *d_;
    Pulso &pulso_;
    std::deque<CampoTramo> campos_; // in pieces: no copy of the whole as it grows, freed as it goes
    qint32 dados_ = 0;              // fields of the run already made into records and dropped
    bool varios_ = false;           // a key written again
    bool distinto_ = false;         // a name written again with another value
    struct Primero {
        qint64 tramo = -1; // the stretch it was met in
        qsizetype inicio = 0, largo = 0;
    };
    std::vector<Primero> primeros_; // per name, its first value in the stretch
    struct EnParte {
        qint64 tramo = -1, parte = 0; // the stretch and the part it was last met in
        qsizetype inicio = 0, largo = 0;
    };
    std::vector<EnParte> enParte_; // per name, its value in the part it was last met in
    qint64 parte_ = 0;             // the part being read, numbered over the whole text
    qint64 tramo_ = 0;              // the stretch being read, numbered from the text's start
    quint32 claves_ = 0;            // the keys written so far
    qsizetype alcance_ = -1;        // how far the lengths that fit nowhere reach, over the whole text
    std::vector<qint32> sellos_;    // per name, the last part it was met in (partes_ numbers them)
    qint32 partes_ = 0;
    unsigned latidos_ = 0;
    qsizetype retenido_ = -1;       // where the first long value not yet made into a record begins
    bool roto_ = false;             // the "<EOR>" that ends the fields was damaged
    Ultimo ultimo_;

    const CampoTramo &campo(qint32 i) const { return campos_[static_cast<size_t>(i - dados_)]; }
    // The names of the fields [desde, hasta) not yet given, where they are few enough.
    std::vector<qint32> nombresDe(qint32 desde, qint32 hasta) const {
        std::vector<qint32> v;
        if (hasta - desde <= kNombresVistos)
            for (qint32 i = desde; i < hasta; ++i)
                v.push_back(campo(i).campo());
        return v;
    }
    QString valor(const CampoTramo &c) const { return decodificar(d_ + c.inicio, c.largo, c.utf8(), &pulso_, c.inicio); }
    // A step of a long loop over the fields: false once the reading was stopped. avance hears of
    // every 4096 fields, at the furthest position told (what it hears never goes back).
    bool latido(qint32 i) { return ++latidos_ % 4096 || pulso_.informar(campo(i).inicio); }

    // A new number for the names met in a part: parts are numbered anew in every walk, so no
    // name's mark needs clearing.
    qint32 nuevaParte() {
        if (partes_ == std::numeric_limits<qint32>::max()) {
            std::fill(sellos_.begin(), sellos_.end(), 0);
            partes_ = 0;
        }
        return ++partes_;
    }

    // Whether two parts write their names in one order: the same names in the same order, or the
    // one the other with one name left out.
    static bool enUnOrden(const std::vector<qint32> &a, const std::vector<qint32> &b) {
        const std::vector<qint32> &largo = a.size() >= b.size() ? a : b, &corto = a.size() >= b.size() ? b : a;
        if (largo.size() - corto.size() > 1)
            return false;
        const auto [l, c] = std::mismatch(largo.cbegin(), largo.cend(), corto.cbegin(), corto.cend());
        if (largo.size() == corto.size())
            return l == largo.cend();
        return std::equal(l + 1, largo.cend(), c, corto.cend());
    }

    // Where each part but the first begins, every part as long as no field repeats in it: walked
    // from the start (adelante) or from the end. False when the reading was stopped.
    bool cortes(bool adelante, qint32 n, std::vector<qint32> &c) {
        qint32 parte = nuevaParte();
        for (qint32 k = 0; k < n; ++k) {
            const qint32 x = adelante ? k : n - 1 - k;
            if (!latido(x))
                return false;
            const size_t nombre = static_cast<size_t>(campo(x).campo());
            if (nombre >= sellos_.size())
                sellos_.resize(nombre + 1, 0);
            if (sellos_[nombre] == parte) {
                c.push_back(adelante ? x : x + 1);
                parte = nuevaParte();
            }
            sellos_[nombre] = parte;
        }
        if (!adelante)
            std::reverse(c.begin(), c.end());
        return true;
    }

    template <typename Reservar, typename Guardar> bool partirEnQsos(bool conEor, Reservar &reservar, Guardar &guardar) {
        const qint32 n = static_cast<qint32>(campos_.size());
        ultimo_ = {Hecho::Corrida, {}, conEor && !roto_};
        std::vector<qint32> tarde, temprano;
        if (!cortes(true, n, tarde) || !cortes(false, n, temprano))
            return false;
        // Both walks give the fewest parts; the late cuts are a reading the fields go to.
        const size_t partes = tarde.size() + 1;
        Q_ASSERT(temprano.size() == tarde.size());
        // A record that lost fields (a key, or fields a wrong length swallowed) can make the fewest
        // parts fewer than the records written, and then every reading may cut the same wrong
        // place. So a cut counts as certain only where every reading has it and the parts on its
        // two sides write their names in one order (the same names, or one of them left out on one
        // side), and neither holds a field that a wrong length may have made or moved: a tag where
        // a length that fits nowhere reaches, a value whose length fits nowhere or whose text holds
        // a tag.
        std::vector<bool> cierta(tarde.size());
        std::vector<qint32> antes, nombres;
        bool danadaAntes = false;
        // A run whose first record lost its first fields and whose last kept only those reads, in
        // both walks alike, as records shifted by them, each in one same order. So the run is read
        // at all (anclada) only where its first and last parts write their names in one order with
        // the parts beside them, and the walk from the start, whose parts are stored, reads every
        // part in the order of its longest part, or that order with one name left out: a record
        // that lost more than one name, or the field it begins with, shows a shift there.
        bool anclada = true;
        // The longest part's names (the first such part's), against which every part is read.
        auto desdeDe = [&](size_t j) { return j == 0 ? 0 : tarde[j - 1]; };
        auto hastaDe = [&](size_t j) { return j + 1 < partes ? tarde[j] : n; };
        size_t larga = 0;
        for (size_t j = 1; j < partes; ++j)
            if (hastaDe(j) - desdeDe(j) > hastaDe(larga) - desdeDe(larga))
                larga = j;
        std::vector<qint32> referencia;
        for (qint32 x = desdeDe(larga); x < hastaDe(larga); ++x) {
            if (!latido(x))
                return false;
            referencia.push_back(campo(x).campo());
        }
        for (size_t j = 0; j < partes; ++j) {
            nombres.clear();
            bool danada = false;
            for (qint32 x = desdeDe(j); x < hastaDe(j); ++x) {
                if (!latido(x))
                    return false;
                nombres.push_back(campo(x).campo());
                danada = danada || campo(x).danado();
            }
            anclada = anclada && enUnOrden(referencia, nombres);
            if (j > 0) {
                const bool orden = enUnOrden(antes, nombres);
                cierta[j - 1] = tarde[j - 1] == temprano[j - 1] && !danada && !danadaAntes && orden;
                if (j == 1 || j + 1 == partes)
                    anclada = anclada && orden;
            }
            std::swap(antes, nombres);
            danadaAntes = danada;
        }
        // A part next to a cut that is not certain may itself hold a neighbour's field, and then
        // its other cut vouches for nothing: a part is stored only where the cuts of both its
        // neighbours are certain too.
        auto segura = [&](qsizetype k) { return k < 0 || k >= qsizetype(cierta.size()) || cierta[size_t(k)]; };
        reservar(static_cast<qsizetype>(partes));
        for (size_t j = 0; j < partes; ++j) {
            const qsizetype k = static_cast<qsizetype>(j);
            const bool fija = anclada && segura(k - 2) && segura(k - 1) && segura(k) && segura(k + 1);
            if (fija && ultimo_.nombres.empty())
                ultimo_.nombres = nombresDe(desdeDe(j), hastaDe(j));
            if (!guardarParte(hastaDe(j), fija, true, conEor, j + 1 == partes, guardar))
                return false;
        }
        return true;
    }

    // The record of the fields up to hasta not yet given, each kept one at its first occurrence;
    // they are then dropped. qso: it may be stored; deRun: a part of a run, stored only where it is
    // whole and none of its keys is dudoso; ultima: the last part before the "<EOR>" (conEor) or the
    // end of the text.
    template <typename Guardar>
    bool guardarParte(qint32 hasta, bool qso, bool deRun, bool conEor, bool ultima, Guardar &guardar) {
        RegistroLeido r;
        bool dudosa = false;
        for (; dados_ < hasta; ++dados_) {
            if (!latido(dados_))
                return false;
            const CampoTramo c = campos_.front();
            campos_.pop_front();
            const int n = c.campo();
            dudosa = dudosa || (c.dudoso() && claveDe(n) >= 0);
            if (n >= kCamposLeidos || (r.presentes & (1u << n)))
                continue;
            r.presentes |= 1u << n;
            r.valores[n] = valor(c);
        }
        qso = qso && !dudosa;
        const bool entero = (r.presentes & kClaves) == kClaves;
        if (!ultima) {
            r.partido = r.repetido = true;
            r.conFin = qso && entero;
        } else if (!conEor || roto_) {
            r.conFin = qso && entero;
            r.partido = roto_ || r.conFin;
        } else {
            r.conFin = qso && (entero || !deRun);
        }
        guardar(std::move(r));
        return true;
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
    // The header is read again after the preparation walked the whole text: that pass never goes back.
    Pulso pulso(avance, PasadaAdif::Preparacion, texto.bytes.size(), texto.bytes.size());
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
    ContextoValor contexto;
    const Modo modo{texto.codificacion, texto.largosEnCaracteres, &contexto};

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
    qsizetype desdeTramo = inicio;
    qsizetype i = inicio;
    // A record made, with the program and station it names.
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
    // Room for n more records: exactly where it suffices for them, else twice the room so far, so
    // that many small reservations do not each move every record read.
    auto reservar = [&](qsizetype n) {
        if (a.registros.size() + n > a.registros.capacity())
            a.registros.reserve(std::max(a.registros.size() + n, 2 * a.registros.capacity()));
    };
    // A run whose records are read in one order is shifted where a record next to it, ended by
    // an undamaged "<EOR>", writes the same names in that order turned round (Tramo::girado): the
    // run's first record lost its first fields and its last kept only those, and every reading
    // cuts each record where the next one's first fields end. Its parts are then no QSOs.
    Tramo::Ultimo previo;
    qsizetype corridaDesde = -1, corridaHasta = -1; // the records of the run right before (previo)
    auto revocar = [&](qsizetype desde, qsizetype hasta) {
        for (qsizetype k = desde; k < hasta; ++k)
            a.registros[k].conFin = false;
    };
    auto cerrarTramo = [&](bool conEor, bool roto, qsizetype hasta) {
        if (!a.deEqsl && tramo.conCampos && contiene(d, desdeTramo, hasta, "eQSL.cc"))
            a.deEqsl = true;
        desdeTramo = hasta;
        const qsizetype antes = a.registros.size();
        if (!tramo.partir(conEor, roto, reservar, guardar))
            return false;
        Tramo::Ultimo x = tramo.tomarUltimo();
        if (x.hecho == Tramo::Hecho::Corrida && !x.nombres.empty()) {
            if (previo.hecho == Tramo::Hecho::Registro && previo.limpio && Tramo::girado(x.nombres, previo.nombres))
                revocar(antes, a.registros.size());
            corridaDesde = antes;
            corridaHasta = a.registros.size();
        } else {
            if (x.hecho == Tramo::Hecho::Registro && x.limpio && corridaDesde >= 0 &&
                Tramo::girado(previo.nombres, x.nombres))
                revocar(corridaDesde, corridaHasta);
            if (x.hecho != Tramo::Hecho::Nada)
                corridaDesde = -1;
        }
        if (x.hecho != Tramo::Hecho::Nada)
            previo = std::move(x);
        return true;
    };
    // Whether the fields from k up to the record's end write the field of the value, or a field
    // the record being read wrote with another value (Tramo::otroValorEnRegistro), and the fields
    // from desde (inside the value) on write none twice: each field tag reached from tag to tag,
    // over the values whose lengths fit.
    int campoValor = -1;
    std::vector<qint64> vistoTras; // per name, the last walk that met it
    qint64 paseo = 0;
    contexto.repiteTras = [&](qsizetype desde, qsizetype k) {
        ++paseo;
        bool repite = false;
        for (qsizetype j = desde;;) { // the value's fields after its last "<EOR>": they fit up to k
            j = trasBlancos(d, j, fin, texto.fines);
            if (j >= k || d[j] != '<')
                break;
            const Tag t = leerTag(d, j, fin);
            if (t.tipo != Etiqueta::Campo)
                break;
            const size_t c = static_cast<size_t>(numero(t));
            if (c >= vistoTras.size())
                vistoTras.resize(c + 1, 0);
            vistoTras[c] = paseo;
            int kept = -1;
            const qsizetype e = campoQueEncaja(d, j, fin, texto.fines, texto.codificacion != Codificacion::Cp1252,
                                               texto.largosEnCaracteres, kept);
            if (e < 0 || e > k)
                break;
            j = e;
        }
        while (k < fin) {
            k = trasBlancos(d, k, fin, texto.fines);
            if (k >= fin || marcaDeFin(d, k, fin))
                return repite;
            if (d[k] != '<') {
                const void *q = std::memchr(d + k, '<', fin - k);
                if (!q)
                    return repite;
                k = static_cast<const char *>(q) - d;
                continue;
            }
            const Tag t = leerTag(d, k, fin);
            if (t.tipo == Etiqueta::Simple && (nombreEs(d, t, "EOR") || nombreEs(d, t, "EOH")))
                return repite;
            if (t.tipo != Etiqueta::Campo) {
                ++k;
                continue;
            }
            const int c = numero(t);
            if (static_cast<size_t>(c) >= vistoTras.size())
                vistoTras.resize(static_cast<size_t>(c) + 1, 0);
            if (vistoTras[static_cast<size_t>(c)] == paseo)
                return false; // a field twice after the cut too: the cut mends nothing
            vistoTras[static_cast<size_t>(c)] = paseo;
            int kept = -1;
            const qsizetype e = campoQueEncaja(d, k, fin, texto.fines, texto.codificacion != Codificacion::Cp1252,
                                               texto.largosEnCaracteres, kept);
            repite = repite || c == campoValor ||
                     (e > t.valor && tramo.otroValorEnRegistro(c, t.valor, e));
            k = e > t.valor ? e : t.valor;
        }
        return repite;
    };

    // Damaged "<EOR>"s end a record only where a tag could stand: right after a value or a tag,
    // blanks and line ends between.
    bool trasTag = true;
    while (i < fin) {
        if (trasTag) {
            const qsizetype j = trasBlancos(d, i, fin, texto.fines);
            if (j < fin && !esEor(d, j, fin))
                if (const qsizetype n = eorDanado(d, j, fin)) {
                    if (!cerrarTramo(true, true, j + n))
                        return false;
                    i = j + n;
                    continue;
                }
        }
        const void *p = std::memchr(d + i, '<', fin - i);
        if (!p)
            break;
        i = static_cast<const char *>(p) - d;
        if (pulso.toca(tramo.hecho(i))) {
            contar(i);
            if (!pulso.informar(tramo.hecho(i), a.lineas, a.registros.size()))
                return false;
        }
        const Tag t = leerTag(d, i, fin);
        if (t.tipo == Etiqueta::Simple) {
            const bool eor = nombreEs(d, t, "EOR");
            if (eor && !cerrarTramo(true, false, t.valor))
                return false;
            i = t.valor;
            trasTag = eor || nombreEs(d, t, "EOH"); // another bracketed word ("<EOF>") is text
            continue;
        }
        if (t.tipo != Etiqueta::Campo) {
            ++i;
            trasTag = false;
            continue;
        }
        const int c = numero(t);
        campoValor = c;
        contexto.campo = c < kCamposLeidos ? c : -1;
        const Valor v = leerValor(d, t, fin, texto.fines, modo, &pulso);
        tramo.conCampos = true;
        if (c < kCamposLeidos)
            a.utf8 = a.utf8 || v.utf8;
        tramo.agregar(i, t.valor, v.fin, v.utf8, c, v.alcance, v.sinEncaje || proximoTag(d, t.valor, v.fin, fin) < v.fin);
        i = v.fin;
        trasTag = true;
    }
    if (!cerrarTramo(false, false, fin))
        return false;
    contar(fin);
    if (fin > 0 && d[fin - 1] != '\n' && d[fin - 1] != '\r')
        ++a.lineas;
    return !avance || avance(PasadaAdif::Registros, 1000, a.lineas, a.registros.size());
}

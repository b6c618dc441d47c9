/*
 * Holds the settings window's rules that need no window. These are key filters that upper-case
 * ASCII and admit a fixed set, the grid locator's last-character check, the account test's URL,
 * and the conversion of a reply body to plain text. TextoDeRespuesta decodes the bytes by the
 * stated charset. For HTML it then hands the text to TextoDeHtml, which walks it once, using
 * finDeEtiqueta to skip tags and entidadNombrada to decode references. No state is kept apart from
 * two lookup tables built on first use.
 */
#include "ReglasAjustes.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

namespace {
bool letra(QChar c) { return c >= 'A' && c <= 'Z'; }
bool digito(QChar c) { return c >= '0' && c <= '9'; }
// Only ASCII a-z is upper-cased, by subtracting 32; accented letters stay as they are and then
// fail the A-Z test.
QChar mayuscula(QChar c) { return (c >= 'a' && c <= 'z') ? QChar(c.unicode() - 32) : c; }
} // namespace

QChar FiltroSenal(QChar c) {
    if (c.unicode() == 8)
        return c;
    const QChar m = mayuscula(c);
    return (letra(m) || digito(m) || m == '/' || m == '?') ? m : QChar();
}

QChar FiltroDiferencia(QChar c) {
    if (c.unicode() == 8)
        return c;
    return (digito(c) || c == '-' || c == '?') ? c : QChar();
}

QChar FiltroGrid(QChar c) {
    if (c.unicode() == 8)
        return c;
    const QChar m = mayuscula(c);
    return (letra(m) || digito(m) || m == '?') ? m : QChar();
}

QString CorregirGrid(const QString &texto) {
    const qsizetype n = texto.size();
    if (n == 0)
        return texto;
    const QChar ultimo = texto.back();
    // n is the 1-based position of the last character. For "FN3", n is 3, so a digit is wanted and
    // "FNA" would become "FN". Beyond six characters, digits are wanted.
    const bool quiereLetra = n == 1 || n == 2 || n == 5 || n == 6;
    const bool bien = quiereLetra ? letra(ultimo) : digito(ultimo);
    return bien ? texto : texto.left(n - 1);
}

bool LargoGridValido(const QString &texto) { return texto.isEmpty() || texto.size() == 6; }

// QUrl::toPercentEncoding leaves only unreserved ASCII unescaped, so reading its bytes as Latin-1
// loses nothing.
QString CodificarValorConsulta(const QString &valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

QString UrlPruebaCuenta(const QString &base, const QString &usuario, const QString &clave, const QString &senal) {
    // Every value is encoded, so an "&" or "=" inside a password cannot split the query.
    return base + QStringLiteral("/php/corvalen_c2.php?") + QStringLiteral("user=") + CodificarValorConsulta(usuario) +
           QStringLiteral("&pass=") + CodificarValorConsulta(clave) + QStringLiteral("&micall=") +
           CodificarValorConsulta(senal);
}

namespace {
// The named references of HTML 4 for Latin-1 (code points 160 to 255, in order) and a few more.
const char *const kLatin1[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

char32_t entidadNombrada(QStringView nombre) {
    static const QHash<QString, char32_t> tabla = [] {
        QHash<QString, char32_t> t;
        // Index i of kLatin1 maps to code point 160 + i: "nbsp" at 0 gives 160, and "eacute" at 73
        // gives 233.
        for (int i = 0; i < 96; ++i)
            t.insert(QString::fromLatin1(kLatin1[i]), char32_t(160 + i));
        const std::pair<const char *, char32_t> otras[] = {
            {"amp", '&'},       {"lt", '<'},        {"gt", '>'},        {"quot", '"'},      {"apos", '\''},
            {"euro", 0x20AC},   {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},
            {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bull", 0x2022},   {"hellip", 0x2026}, {"trade", 0x2122}};
        for (const auto &[n, c] : otras)
            t.insert(QString::fromLatin1(n), c);
        return t;
    }();
    // Names are matched with case, so "Eacute" and "eacute" differ. An unknown name gives 0, which
    // the caller takes as no reference.
    return tabla.value(nombre.toString(), 0);
}

bool blanco(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool esBloque(const QString &n) {
    static const QSet<QString> bloques = {
        "address", "article", "aside", "blockquote", "center", "dd", "div", "dl", "dt", "fieldset", "figure", "footer",
        "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "li", "main", "nav", "ol", "p", "pre", "section",
        "table", "td", "th", "tr", "ul"};
    return bloques.contains(n);
}

// Characters after a reference's "&", its ";" included, at most: the longest reference read
// ("&#x10FFFF;", "&hellip;") fits, and a "&" far from any ";" costs no more than this.
constexpr qsizetype kLargoReferencia = 12;

// Where the tag whose name ends before k closes: the index of its ">", quoted attribute values
// skipped whole (a quote opens one only where a value starts, after "="), or -1 when the tag
// never closes. Each character is looked at once.
qsizetype finDeEtiqueta(QStringView h, qsizetype k) {
    const qsizetype n = h.size();
    while (k < n) {
        const QChar c = h[k++];
        if (c == '>')
            return k - 1;
        if (c != '=')
            continue;
        while (k < n && blanco(h[k]))
            ++k;
        // Only a quote right after "=" and blanks opens a value, so an apostrophe elsewhere in the
        // tag is ordinary. A value that never closes makes the whole tag unclosed.
        if (k < n && (h[k] == '"' || h[k] == '\'')) {
            const qsizetype cierre = h.indexOf(h[k], k + 1);
            if (cierre < 0)
                return -1;
            k = cierre + 1;
        }
    }
    return -1;
}

// The text of an HTML page in one pass: tags dropped, the contents of script, style and title
// left out (to the end when never closed), comments left out, blanks collapsed outside <pre>,
// a line break for <br> and around blocks, references decoded. With a <body> tag met outside
// those, only the body: from that tag to its last closing tag, or to the end.
QString TextoDeHtml(QStringView h) {
    QString out;
    out.reserve(h.size());
    const qsizetype n = h.size();
    bool espacio = false; // blanks seen since the last character
    // Counts the open <pre> tags, so nested ones keep blanks until the outermost closes; a stray
    // closing tag cannot take it below 0.
    int pre = 0;
    bool cuerpo = false;     // a <body> tag was met
    qsizetype finCuerpo = -1; // the text's length at its last closing tag
    auto cortarBlancos = [&] {
        while (!out.isEmpty() && out.back() == ' ')
            out.chop(1);
    };
    auto salto = [&](bool siempre) {
        cortarBlancos();
        // With siempre false, a break is added only where the text does not already end in one, so
        // adjacent blocks give a single newline; <br> always adds one.
        if (siempre || (!out.isEmpty() && out.back() != '\n'))
            out += '\n';
        espacio = false;
    };
    auto poner = [&](QStringView t) {
        // A pending blank becomes one space, never at the start of the text or of a line.
        if (espacio && !out.isEmpty() && out.back() != '\n')
            out += ' ';
        espacio = false;
        out += t;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = h[i];
        if (c == '<') {
            if (h.mid(i, 4) == u"<!--") {
                const qsizetype f = h.indexOf(u"-->", i + 4);
                // An unclosed comment swallows the rest of the page.
                i = f < 0 ? n : f + 3;
                continue;
            }
            qsizetype k = i + 1;
            const bool cierre = k < n && h[k] == '/';
            if (cierre)
                ++k;
            // Only a letter, or "!" or "?" on an opening, starts a tag. "a < b" or "<3" falls
            // through, and the "<" is kept as text.
            if (k < n && (h[k].isLetter() || (!cierre && (h[k] == '!' || h[k] == '?')))) {
                const qsizetype inicio = k;
                while (k < n && (h[k].isLetterOrNumber()))
                    ++k;
                const QString nombre = h.mid(inicio, k - inicio).toString().toLower();
                const qsizetype f = finDeEtiqueta(h, k);
                if (f < 0)
                    break; // a tag never closed: the rest is not text
                i = f + 1;
                if (!cierre && (nombre == u"script" || nombre == u"style" || nombre == u"title")) {
                    // The closing tag is searched for without regard to case, so
                    // "<SCRIPT>...</script>" ends there; its ">" is then found with finDeEtiqueta.
                    const qsizetype j = h.indexOf(QString(QStringLiteral("</") + nombre), i, Qt::CaseInsensitive);
                    const qsizetype g = j < 0 ? -1 : finDeEtiqueta(h, j + 2 + nombre.size());
                    i = g < 0 ? n : g + 1;
                    continue;
                }
                // A second opening <body> is ignored. Each closing one after the first opening
                // moves finCuerpo, so the last one wins.
                if (nombre == u"body") {
                    if (!cierre && !cuerpo) { // what came before is the head
                        cuerpo = true;
                        out.clear();
                        espacio = false;
                        pre = 0;
                    } else if (cierre && cuerpo) {
                        finCuerpo = out.size();
                    }
                } else if (nombre == u"br") {
                    salto(true);
                } else if (esBloque(nombre)) {
                    salto(false);
                    if (nombre == u"pre")
                        pre = cierre ? qMax(0, pre - 1) : pre + 1;
                }
                continue;
            }
        } else if (c == '&') {
            // The ";" must fall within the next 12 characters. A lone "&", "& x" or "&;" stays
            // literal.
            const qsizetype largo = h.mid(i + 1, kLargoReferencia).indexOf(u';');
            if (largo > 0) {
                const QStringView ref = h.mid(i + 1, largo);
                char32_t cp = 0;
                if (ref.front() == '#') {
                    bool ok = false;
                    const uint v = (ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X')) ? ref.mid(2).toUInt(&ok, 16)
                                                                                         : ref.mid(1).toUInt(&ok, 10);
                    // Zero, surrogates and values past U+10FFFF are refused, so "&#0;" or
                    // "&#xD800;" stays as written.
                    if (ok && v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
                        cp = v;
                } else {
                    cp = entidadNombrada(ref);
                }
                if (cp != 0) {
                    // A non-breaking space comes out as a plain space. It goes through poner
                    // rather than the blank handling, so it is never collapsed.
                    const QString t = cp == 0xA0 ? QStringLiteral(" ") : QString::fromUcs4(&cp, 1);
                    poner(t);
                    i += largo + 2;
                    continue;
                }
            }
        } else if (blanco(c)) {
            // Inside <pre>, blanks are copied and CR is dropped, so CR LF gives one line break.
            // Elsewhere any run of blanks becomes one pending space.
            if (pre > 0) {
                if (c == '\n')
                    out += '\n';
                else if (c != '\r')
                    out += c;
            } else {
                espacio = true;
            }
            ++i;
            continue;
        }
        poner(h.mid(i, 1));
        ++i;
    }
    if (finCuerpo >= 0)
        out.truncate(finCuerpo);
    return out.trimmed();
}
} // namespace

QString TextoDeRespuesta(const QByteArray &cuerpo, const QByteArray &tipo) {
    QString texto;
    const QByteArray t = tipo.toLower();
    // The type is lower-cased first, so "Charset=" is also found. For "text/html; charset=utf-8;
    // x=y" the name read is "utf-8".
    const int cs = t.indexOf("charset=");
    if (cs >= 0) {
        QByteArray nombre = t.mid(cs + 8).trimmed();
        const int fin = nombre.indexOf(';');
        if (fin >= 0)
            nombre = nombre.left(fin).trimmed();
        QStringDecoder dec(nombre.constData());
        if (dec.isValid())
            texto = dec(cuerpo);
        else
            texto = QString::fromLatin1(cuerpo);
    } else {
        // With no charset stated, the body is read as UTF-8.
        texto = QString::fromUtf8(cuerpo);
    }
    // Any type naming html counts; an empty type is judged by the reply's first non-blank
    // character.
    const bool html = t.contains("html") || (t.isEmpty() && texto.trimmed().startsWith('<'));
    if (!html)
        return texto;
    return TextoDeHtml(texto);
}

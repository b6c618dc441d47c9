/*
 * Percent-encodes query values and passwords, builds request URLs from their pairs, and turns
 * reply bytes into text. ArmarPedido encodes every value with ValorConsulta, or with ValorClave
 * for a password. ValorClave runs CodificarURL first, and the general encoding then keeps the
 * escapes that step made. TextoDeXml decodes the bytes by their declared charset, ValorEtiqueta
 * takes one tag's value from that text, and DecodificarEntidades resolves that value's references.
 */
#include "Consultas.h"

#include <QRegularExpression>
#include <QStringDecoder>

QString CodificarURL(const QString &clave) {
    // "%" comes first so the escapes added for later characters are not encoded again: "a%b&"
    // becomes "a%25b", then "a%25b%26".
    static const char kReservados[] = "%!*'();:@&=+$,/?#[]";
    QString s = clave;
    for (const char *c = kReservados; *c; ++c) {
        // The character's code as two upper-case hex digits: "=" (61) gives "%3D".
        const QString escape = QStringLiteral("%%1").arg(int(uchar(*c)), 2, 16, QLatin1Char('0')).toUpper();
        s.replace(QLatin1Char(*c), escape);
    }
    return s;
}

namespace {
// Every byte of the UTF-8 text but the unreserved characters (and "%" when kept) as %XX.
QByteArray codificar(const QString &texto, bool dejarPorciento) {
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    const QByteArray bytes = texto.toUtf8();
    // Each byte grows to at most three, so one reservation covers the worst case.
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const uchar c = uchar(ch);
        // With dejarPorciento, "%" stays literal so escapes already in the text pass through
        // unchanged.
        const bool libre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || (dejarPorciento && c == '%');
        if (libre) {
            out += char(c);
        } else {
            out += '%';
            // High nibble, then low: the byte 0xC3 that starts "é" in UTF-8 gives "%C3".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
} // namespace

QByteArray ValorConsulta(const QString &valor) { return codificar(valor, false); }

// "a b&" gives "a b%26" from CodificarURL, then "a%20b%26": the space is encoded and the existing
// escape is kept.
QByteArray ValorClave(const QString &clave) { return codificar(CodificarURL(clave), true); }

QUrl ArmarPedido(const QString &base, const QString &ruta, const QList<ParConsulta> &pares, char separador) {
    // The base and path go in as they are; only the pair keys and values are escaped.
    QByteArray texto = base.toUtf8() + ruta.toUtf8();
    for (qsizetype i = 0; i < pares.size(); ++i) {
        if (i > 0)
            texto += separador;
        const ParConsulta &par = pares[i];
        texto += ValorConsulta(par.clave) + '=' + (par.esClave ? ValorClave(par.valor) : ValorConsulta(par.valor));
    }
    // fromEncoded reads the bytes as already encoded, so the URL keeps the escapes built here.
    return QUrl::fromEncoded(texto, QUrl::TolerantMode);
}

QString TextoDeXml(const QByteArray &cuerpo, const QByteArray &tipo) {
    QByteArray juego;
    const QByteArray t = tipo.toLower();
    // The search runs on a lower-cased copy, so "Charset=" matches too and the name comes out
    // lower-cased; 8 is the length of "charset=".
    const int cs = t.indexOf("charset=");
    if (cs >= 0) {
        juego = t.mid(cs + 8).trimmed();
        const int fin = juego.indexOf(';');
        if (fin >= 0)
            juego = juego.left(fin).trimmed();
        juego.replace('"', "");
    } else {
        // Only the first 200 bytes are read, as Latin-1, and the declaration must open the body,
        // apart from leading blanks.
        static const QRegularExpression rx(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
        const auto m = rx.match(QString::fromLatin1(cuerpo.left(200)));
        if (m.hasMatch())
            juego = m.captured(1).toLatin1();
    }
    if (!juego.isEmpty()) {
        // An unknown charset name gives an invalid decoder, and the body falls back to UTF-8.
        QStringDecoder dec(juego.constData());
        if (dec.isValid())
            return dec(cuerpo);
    }
    return QString::fromUtf8(cuerpo);
}

QString ValorEtiqueta(const QString &texto, const QString &etiqueta, bool *presente) {
    const QString abre = '<' + etiqueta + '>';
    const QString cierra = QStringLiteral("</") + etiqueta + '>';
    const qsizetype fin = texto.indexOf(cierra);
    if (presente)
        *presente = fin >= 0;
    if (fin < 0)
        return {};
    const qsizetype inicio = texto.indexOf(abre);
    // An opening tag found only after the first close, as in "</call><call>", gives an empty value
    // while presente is still true.
    if (inicio < 0 || inicio + abre.size() > fin)
        return {};
    return DecodificarEntidades(texto.mid(inicio + abre.size(), fin - inicio - abre.size()));
}

QTextOption::WrapMode AjusteDeLineas(const QString &texto) {
    constexpr qsizetype kTiradaLarga = 256;
    qsizetype tirada = 0;
    for (const QChar c : texto) {
        // A blank resets the run, so only 257 characters in a row without one switch to wrapping
        // anywhere.
        tirada = c.isSpace() ? 0 : tirada + 1;
        if (tirada > kTiradaLarga)
            return QTextOption::WrapAnywhere;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

QString DecodificarEntidades(const QString &texto) {
    if (!texto.contains('&'))
        return texto;
    static const QRegularExpression rx(QStringLiteral("&(#[0-9]+|#[xX][0-9A-Fa-f]+|lt|gt|amp|quot|apos);"));
    QString out;
    qsizetype desde = 0;
    auto it = rx.globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        out += texto.mid(desde, m.capturedStart() - desde);
        const QString e = m.captured(1);
        QString r;
        if (e == QLatin1String("lt"))
            r = QStringLiteral("<");
        else if (e == QLatin1String("gt"))
            r = QStringLiteral(">");
        else if (e == QLatin1String("amp"))
            r = QStringLiteral("&");
        else if (e == QLatin1String("quot"))
            r = QStringLiteral("\"");
        else if (e == QLatin1String("apos"))
            r = QStringLiteral("'");
        else {
            bool ok = false;
            // e is the capture without "&" and ";", so e.at(1) is the x of a hex reference; "#x41"
            // and "#65" both give "A".
            const uint cp = e.at(1).toLower() == 'x' ? e.mid(2).toUInt(&ok, 16) : e.mid(1).toUInt(&ok, 10);
            // Zero, values past the Unicode range and surrogate halves are not characters, so
            // those references stay as written.
            if (ok && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                const char32_t c = cp;
                r = QString::fromUcs4(&c, 1);
            } else
                r = m.captured(0);
        }
        out += r;
        desde = m.capturedEnd();
    }
    out += texto.mid(desde);
    return out;
}

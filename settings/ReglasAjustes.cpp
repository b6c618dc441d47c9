#include "ReglasAjustes.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {
bool letra(QChar c) { return c >= 'A' && c <= 'Z'; }
bool digito(QChar c) { return c >= '0' && c <= '9'; }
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
    const bool quiereLetra = n == 1 || n == 2 || n == 5 || n == 6;
    const bool bien = quiereLetra ? letra(ultimo) : digito(ultimo);
    return bien ? texto : texto.left(n - 1);
}

bool LargoGridValido(const QString &texto) { return texto.isEmpty() || texto.size() == 6; }

QString CodificarValorConsulta(const QString &valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

QString UrlPruebaCuenta(const QString &base, const QString &usuario, const QString &clave, const QString &senal) {
    return base + QStringLiteral("/php/corvalen_c2.php?") + QStringLiteral("user=") + CodificarValorConsulta(usuario) +
           QStringLiteral("&pass=") + CodificarValorConsulta(clave) + QStringLiteral("&micall=") +
           CodificarValorConsulta(senal);
}

QString TextoDeRespuesta(const QByteArray &cuerpo, const QByteArray &tipo) {
    QString texto;
    const QByteArray t = tipo.toLower();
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
        texto = QString::fromUtf8(cuerpo);
    }
    const bool html = t.contains("html") || (t.isEmpty() && texto.trimmed().startsWith('<'));
    if (!html)
        return texto;
    static const QRegularExpression rxCuerpo(QStringLiteral("<body[^>]*>(.*)</body>"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = rxCuerpo.match(texto);
    if (m.hasMatch())
        texto = m.captured(1);
    static const QRegularExpression rxCodigo(QStringLiteral("<(script|style)[^>]*>.*?</\\1>"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
    texto.remove(rxCodigo);
    return QTextDocumentFragment::fromHtml(texto).toPlainText().trimmed();
}

/*
 * Reads the first line of a downloaded version file, splits version texts into major, minor and
 * patch numbers to compare them, and builds the check's messages and the request addresses for the
 * version file, presence reports and help page. The functions share no state: each takes its texts
 * and returns a value.
 */
#include "Version.h"

#include "Consultas.h"
#include "platform/Runtime.h"

#include <QStringDecoder>

QString PrimeraLineaVersion(const QByteArray &cuerpo) {
    qsizetype fin = cuerpo.size();
    // The scan stops at the first CR or LF, so "1.2.3\r\nnotas" gives "1.2.3"; a body with neither
    // is taken whole.
    for (qsizetype i = 0; i < cuerpo.size(); ++i)
        if (cuerpo[i] == '\r' || cuerpo[i] == '\n') {
            fin = i;
            break;
        }
    const QByteArray linea = cuerpo.left(fin);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8(linea);
    // The decoder's error flag is read after decoding the line, so any invalid UTF-8 makes the
    // same bytes be read again as single-byte text.
    return utf8.hasError() ? rt::deCp1252(linea) : texto;
}

namespace {
struct Partes {
    long long mayor = 0, menor = 0, parche = 0;
    bool valida = false;
};

Partes partir(const QString &v) {
    Partes p;
    // Validity counts the dots in the whole text, while the parts are read separately: "2.10"
    // gives 2, 10 and 0 but is not valid.
    p.valida = v.count(QLatin1Char('.')) >= 2;
    const qsizetype punto = v.indexOf(QLatin1Char('.'));
    p.mayor = rt::valEntero(punto < 0 ? v : v.left(punto));
    // Only the ten characters after the first dot are kept, so anything past them never reaches
    // the minor or patch number.
    const QString resto = punto < 0 ? QString() : v.mid(punto + 1, 10);
    const qsizetype punto2 = resto.indexOf(QLatin1Char('.'));
    p.menor = rt::valEntero(punto2 < 0 ? resto : resto.left(punto2));
    p.parche = punto2 < 0 ? 0 : rt::valEntero(resto.mid(punto2 + 1));
    return p;
}
} // namespace

ComparacionVersion CompararVersiones(const QString &web, const QString &instalada) {
    const Partes w = partir(web), i = partir(instalada);
    ComparacionVersion c;
    // desactualizada is set even when either text is invalid, so it means something only together
    // with valida.
    c.valida = w.valida && i.valida;
    // The first part that differs decides: web "2.1.0" against "2.0.9" has equal majors and minor
    // 1 > 0, so it is outdated. Equal versions give false.
    if (w.mayor != i.mayor)
        c.desactualizada = w.mayor > i.mayor;
    else if (w.menor != i.menor)
        c.desactualizada = w.menor > i.menor;
    else
        c.desactualizada = w.parche > i.parche;
    return c;
}

QString MensajeVersion(const QString &instalada, const QString &lineaWeb, bool desactualizada) {
    return QStringLiteral("Su versión: ") + instalada + QStringLiteral("\r\nen la Web: ") + lineaWeb +
           QStringLiteral("\r\n\r\n") + (desactualizada ? QStringLiteral("debe actualizar!") : QStringLiteral("está actualizado"));
}

QString MensajeFalloVersion(const QString &motivo) {
    // "Tiempo agotado" becomes "tiempo agotado." and an empty reason leaves just "."
    QString texto = motivo.trimmed();
    if (!texto.isEmpty())
        texto[0] = texto[0].toLower();
    if (!texto.endsWith(QLatin1Char('.')))
        texto += QLatin1Char('.');
    return QStringLiteral("No se pudo verificar la versión: ") + texto;
}

QString MotivoVersionInvalida() { return QStringLiteral("el sitio no informa un número de versión válido"); }

QUrl PedidoVersion(const QString &sitio) { return ArmarPedido(sitio, QStringLiteral("/assets/pellmar/version.dat")); }

QUrl PedidoPresencia(const QString &sitio, const QString &senal, const QString &version, const QString &comando) {
    return ArmarPedido(sitio, QStringLiteral("/corvalen.php?"),
                       {{QStringLiteral("qrz"), senal},
                        {QStringLiteral("prog"), QStringLiteral("Corvalen Pellmar 2")},
                        {QStringLiteral("ver"), version},
                        {QStringLiteral("comando"), comando}});
}

QUrl PaginaAyuda(const QString &sitio) {
    QUrl u(sitio + QStringLiteral("/ayuda"));
    // The scheme is set to https whatever scheme the site text carried.
    u.setScheme(QStringLiteral("https"));
    return u;
}

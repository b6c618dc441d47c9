/*
 * Builds the request URLs for the QRZ, HamQTH and PvO call look-ups and turns their tagged replies
 * into the text shown to the operator. Every request goes through ArmarPedido with the service's
 * base address, path and query pairs. Every reply field is read with ValorEtiqueta, whose found
 * flag decides whether a line is written at all.
 */
#include "Busquedas.h"

#include "Consultas.h"

namespace {
const QString kFin = QStringLiteral("\r\n");
}

QUrl PedidoLoginQRZ(const QString &base, const QString &usuario, const QString &clave) {
    // The password pair carries ArmarPedido's third field set to true, and both QRZ requests pass
    // ';' where HamQTH and PvO leave ArmarPedido's default.
    return ArmarPedido(base, QStringLiteral("/xml/?"),
                       {{QStringLiteral("username"), usuario}, {QStringLiteral("password"), clave, true}}, ';');
}

QUrl PedidoRegistroQRZ(const QString &base, const QString &clave, const QString &senal) {
    return ArmarPedido(base, QStringLiteral("/xml/current/?"),
                       {{QStringLiteral("s"), clave}, {QStringLiteral("callsign"), senal}}, ';');
}

QUrl PedidoLoginHamQTH(const QString &base, const QString &usuario, const QString &clave) {
    return ArmarPedido(base, QStringLiteral("/xml.php?"),
                       {{QStringLiteral("u"), usuario}, {QStringLiteral("p"), clave, true}});
}

QUrl PedidoBusquedaPvO(const QString &base, const QString &senal) {
    return ArmarPedido(base, QStringLiteral("/php/corvalen_pvo.php?"), {{QStringLiteral("qrz"), senal}});
}

QString ResultadoQRZ(const QString &texto, const QString &senalBuscada) {
    bool hay = false;
    const QString call = ValorEtiqueta(texto, QStringLiteral("call"), &hay);
    // A reply without a call tag counts as the call not being listed.
    if (!hay)
        return senalBuscada + QStringLiteral(" No está en ") + QLatin1String(kDominioQRZ) + '!';
    QString r;
    auto linea = [&](const char *etiqueta, const QString &antes, bool mayusculas = false) {
        bool p = false;
        const QString v = ValorEtiqueta(texto, QLatin1String(etiqueta), &p);
        // An absent tag adds no line, while a present but empty one adds the label alone.
        if (p)
            r += antes + (mayusculas ? v.toUpper() : v) + kFin;
    };
    r += call.toUpper() + kFin;
    linea("Count", {}, true);
    linea("aliases", QStringLiteral("Alias: "), true);
    bool hayNombre = false, hayPila = false;
    const QString pila = ValorEtiqueta(texto, QStringLiteral("fname"), &hayPila);
    const QString nombre = ValorEtiqueta(texto, QStringLiteral("name"), &hayNombre);
    // With a last name the first name goes before it; with only a first name it stands alone.
    if (hayNombre)
        r += pila + ' ' + nombre + kFin;
    else if (hayPila)
        r += pila + kFin;
    linea("addr1", {});
    linea("addr2", {});
    linea("state", QStringLiteral("Estado: "));
    linea("country", {});
    linea("zip", QStringLiteral("ZIP: "));
    linea("grid", QStringLiteral("Grid Locator: "));
    linea("email", QStringLiteral("email: "));
    linea("url", QStringLiteral("web: "));
    linea("eqsl", QStringLiteral("eQSL: "));
    linea("image", QStringLiteral("Imagen: "));
    return r;
}

ResultadoPvO ArmarResultadoPvO(const QString &texto, const QString &senalBuscada) {
    ResultadoPvO res;
    bool hay = false;
    const QString callV = ValorEtiqueta(texto, QStringLiteral("call"), &hay);
    const QString lineaCall = hay ? callV.toUpper() + kFin : QString();
    bool hayAlias = false;
    const QString aliasV = ValorEtiqueta(texto, QStringLiteral("aliases"), &hayAlias);
    const QString lineaAlias = hayAlias ? QStringLiteral("Alias: ") + aliasV.toUpper() + kFin : QString();
    // The not-found message needs both a missing call and an XML header, so a reply that is not
    // XML still yields whatever fields it has.
    if (lineaCall.isEmpty() && texto.contains(QLatin1String("<?xml"))) {
        res.texto = senalBuscada + QStringLiteral(" No está en Pvo!");
        return res;
    }
    auto parte = [&](const char *etiqueta, const QString &antes, const QString &despues) {
        bool p = false;
        const QString v = ValorEtiqueta(texto, QLatin1String(etiqueta), &p);
        return p ? antes + v + despues : QString();
    };
    // Name and email keep their line break because they are reused inside texto as well as
    // returned apart; grilla is the bare value, without label.
    res.nombre = parte("name", {}, kFin);
    res.email = parte("email", {}, kFin);
    res.grilla = ValorEtiqueta(texto, QStringLiteral("grid"));
    res.texto = lineaCall + lineaAlias + res.nombre + parte("addr1", {}, kFin) + parte("addr2", {}, kFin) +
                parte("grid", QStringLiteral("Grid Locator: "), kFin) + res.email +
                parte("ultimo", QStringLiteral("último QSO: "), {});
    return res;
}

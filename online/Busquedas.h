#pragma once
// The callsign lookups in the QRZ XML service and in the online log service: their requests
// and the result texts built from their replies. Free of windows.
#include <QString>
#include <QUrl>

struct DireccionesWeb;

// The QRZ login: base + "/xml/?username=...;password=..." (password through CodificarURL).
QUrl PedidoLoginQRZ(const QString &base, const QString &usuario, const QString &clave);
// The QRZ record: base + "/xml/current/?s=<key>;callsign=<call>".
QUrl PedidoRegistroQRZ(const QString &base, const QString &clave, const QString &senal);
// The HamQTH login: base + "/xml.php?u=...&p=...".
QUrl PedidoLoginHamQTH(const QString &base, const QString &usuario, const QString &clave);
// The online log service's lookup: base + "/php/corvalen_pvo.php?qrz=<call>".
QUrl PedidoBusquedaPvO(const QString &base, const QString &senal);

// The domain name of the QRZ service in the texts shown.
inline const char *kDominioQRZ = "QRZ.com";

// The QRZ record result: the 14 lines (each ending in CR LF, missing values left out), or the
// not-found line when the reply has no call.
QString ResultadoQRZ(const QString &texto, const QString &senalBuscada);

// The online log service's result and the three values for the copy buttons.
struct ResultadoPvO {
    QString texto;
    QString nombre; // the name line with its CR LF
    QString email;  // the e-mail line with its CR LF
    QString grilla; // the bare grid locator
};
ResultadoPvO ArmarResultadoPvO(const QString &texto, const QString &senalBuscada);

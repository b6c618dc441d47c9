#pragma once
// The version check against the home site's version file, and the presence reports. Free of
// windows: the check only tells; nothing downloaded is ever opened or run.
#include <QByteArray>
#include <QString>
#include <QUrl>

// The first line of the version file's body: up to the first CR or LF, as UTF-8 when it is
// valid UTF-8, else single-byte.
QString PrimeraLineaVersion(const QByteArray &cuerpo);

struct ComparacionVersion {
    bool valida = false;       // both texts hold at least two dots
    bool desactualizada = false; // the web version is higher
};
// Splits each text into major (before the first dot), minor and patch (of the next 10
// characters, before and after their first dot), each read by its leading number, and compares
// them in that order.
ComparacionVersion CompararVersiones(const QString &web, const QString &instalada);

// The four-line message: "Su versión: ", "en la Web: ", an empty line, the verdict.
QString MensajeVersion(const QString &instalada, const QString &lineaWeb, bool desactualizada);

// The failure of the version check in one sentence: "No se pudo verificar la versión: " and the
// reason, its first letter in lower case, with a final period.
QString MensajeFalloVersion(const QString &motivo);
// The reason given when the version file's first line is no version number.
QString MotivoVersionInvalida();

// The version file: base + "/assets/pellmar/version.dat".
QUrl PedidoVersion(const QString &sitio);
// A presence report: base + "/corvalen.php?qrz=...&prog=Corvalen Pellmar 2&ver=...&comando=...".
QUrl PedidoPresencia(const QString &sitio, const QString &senal, const QString &version, const QString &comando);
// The help page: the home site's "/ayuda" over TLS.
QUrl PaginaAyuda(const QString &sitio);

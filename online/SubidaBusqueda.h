#pragma once
// The uploads of the search window's listed QSOs to the online log service and to eQSL: the
// values taken from a list row, the requests and the reply classification. Free of windows.
#include <QString>
#include <QStringList>
#include <QUrl>

// Colours of the panel lines (&HBBGGRR).
constexpr unsigned kNegro = 0x000000;
constexpr unsigned kVerdeOscuro = 0x004000;
constexpr unsigned kRojo = 0x0000FF;
constexpr unsigned kAzulOscuro = 0xC00000;

// The band of a frequency text by its whole megahertz, or empty.
QString BandaDeSubida(const QString &frecuencia);

// The values of one list row (FilaQSO, read by column number).
struct FilaSubida {
    QString micall, sucall, banda, modo, fecha, hora, rst, x_qslMSG, prop;
};
FilaSubida ArmarFilaSubida(const QStringList &fila, bool comentarioComoQSLMSG);
// base + "/php/corvalen2Pellmar.php?user=...&pass=...&micall=...&...&x_qslMSG=...&prop=...".
QUrl PedidoSubidaPvO(const QString &base, const QString &usuario, const QString &clave, const FilaSubida &f);

// eQSL: the header of an upload and the one-record ADIF text of a row, "<EOR><EOF>" at its end.
QString CabeceraEQSL(const QString &version);
QString RegistroEQSL(const QStringList &fila, bool comentarioComoQSLMSG);
// base + "/qslcard/importADIF.cfm?ADIFData=<header and record>&EQSL_USER=...&EQSL_PSWD=...".
QUrl PedidoSubidaEQSL(const QString &base, const QString &adif, const QString &usuario, const QString &clave);

// What one reply does to the shared upload state.
struct ClasificacionRespuesta {
    unsigned color = kVerdeOscuro;
    bool abortar = false;
    int erroresPvO = 0, erroresEQSL = 0;
    int cargadosPvO = 0, duplicadosPvO = 0, cargadosEQSL = 0, duplicadosEQSL = 0;
};
ClasificacionRespuesta ClasificarRespuestaWeb(const QString &respuesta);

// The message of an upload stopped because its request numero reached no server (refused, TLS);
// servicio is "PvO" or "eQSL".
QString MensajeSubidaBusquedaSinConexion(const QString &servicio, int numero, const QString &descripcion);

#pragma once
// The whole-log upload and confirmation check: the current log's Argentine QSOs not yet
// confirmed go to the online log service one by one, and each QSO's upload state takes what
// the service said of it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

class Programa;

// One QSO prepared for sending, every field text.
struct QSOSubida {
    QString id, micall, sucall, banda, modo, fecha, hora, rst;
};

// The band sent for a stored Banda: unchanged when it holds a lower-case "m", else the band of
// the frequency pattern it matches whole ("14.###.#" is "20m", "#" one digit), else empty.
QString BandaSubida(const QString &banda);
// The QSO from its Tabla1 values.
QSOSubida ArmarQSOSubida(const QString &id, const QString &miCall, const QString &estacion, const QString &banda,
                         const QString &modo, const QString &satelite, const QString &fecha, const QString &hora,
                         const QString &rse);
// base + "/php/corvalen3.php?user=...&pass=...&micall=...&sucall=...&banda=...&modo=...&fecha=...&hora=...&rst=...".
QUrl PedidoSubidaLog(const QString &base, const QString &usuario, const QString &clave, const QSOSubida &q);

// What a reply says of its QSO.
struct RespuestaSubida {
    bool esError = false; // holds "PvO", "Contraseña" or "Argentina": listed, nothing written
    QString estado;       // "1", "2", or empty: nothing written
    QString linea;        // the progress line
};
// numero is the QSO's number in the run; exito tells whether the reply is an HTTP success.
RespuestaSubida ClasificarRespuestaSubida(int numero, const QString &respuesta, bool exito);

// The message of a run stopped because its request numero reached no server (refused, TLS).
QString MensajeSubidaSinConexion(int numero, const QString &descripcion);

// The scan of a log.
struct EscaneoSubida {
    long long conCall = 0;      // QSOs with a worked call
    long long confirmados = 0;  // in state 2
    long long moviles = 0;      // "/MM" or "/MA"
    long long sinProvincia = 0;
    long long candidatos = 0;
    QStringList propias;        // own calls of the candidates, in order of first appearance
    QList<QSOSubida> aEnviar;   // the first 1000 candidates in chronological order
};
constexpr int kLimiteSubida = 1000;
// A statement of the scan with its values.
struct ConsultaEscaneo {
    QString sql;
    QVariantList valores;
};
// The scan's first two statements on a log, as it runs them on a log whose candidates all have
// a mode: the count by class and own call, then the first candidates to send.
QList<ConsultaEscaneo> ConsultasDelEscaneo(const QString &nombreLog);
// Throws ErrorBase.
EscaneoSubida EscanearLog(Programa &p, const QString &nombreLog);
// The closing message of a scan with nothing to send, or empty when there is something.
QString MensajeSinCandidatos(const EscaneoSubida &e, const QString &nombreLog);
// The question before sending.
QString PreguntaSubida(const EscaneoSubida &e, const QString &nombreLog);

// Where the upload shows its progress: the contest analysis window's list, in its progress use.
class ProgresoSubida {
public:
    virtual ~ProgresoSubida() = default;
    virtual void mostrar() = 0; // modeless
    virtual void vaciar() = 0;
    virtual void agregar(const QString &linea) = 0; // and selects it, the last line
    virtual void ocultar() = 0;
    virtual bool visible() const = 0;
    virtual QStringList lineas() const = 0;
};
ProgresoSubida &ProgresoDeSubida(Programa &p);

// Form1.suych_Click: the whole operation.
void SubirLogCompleto(Programa &p);

#pragma once
// The program's HTTP client: one QNetworkAccessManager, and channels named after the hidden
// browsers of the windows. Every request is a GET with a time-out; a new request on a channel
// aborts the one still in flight there, which then reports nothing. Every reply is read up to
// its channel's limit: past it the transfer stops and the request fails. A network error is a
// failure even when a status arrived (a reply cut short is never taken for a whole one); only
// the error of an HTTP status of 400 or more leaves its page whole. Replies are asked for
// uncompressed, and one that comes compressed all the same fails before its body is read.
#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// What a caller reads of a reply: a few KB for a lookup, an upload's answer, the members query,
// the account test and the version file; the master list is a file of its own size.
constexpr qint64 kLimiteRespuesta = 16 * 1024;
constexpr qint64 kLimiteListaMaster = 4 * 1024 * 1024;
// The number of the failure of a reply longer than its limit.
constexpr int kErrorRespuestaLarga = 1001;
// The number of the failure of a reply sent compressed, which no request asks for.
constexpr int kErrorRespuestaComprimida = 1002;

struct RespuestaWeb {
    bool llego = false;    // a whole reply arrived (any HTTP status)
    bool vencida = false;  // no answer within the wait: the request was aborted
    bool excedida = false; // longer than the channel's limit: the transfer was stopped
    int estado = 0;        // HTTP status, 0 without one (kept for a failed transfer too)
    QByteArray cuerpo;     // empty unless llego
    QByteArray tipo; // Content-Type
    // A failure: a text that never holds the address (it may carry a secret) and a number
    // (the HTTP status, or the network error's code).
    QString descripcion;
    int numero = 0;
    bool exito() const { return llego && estado >= 200 && estado < 300; }
    // Nothing reached the server: no status, no time-out, no cut (refused, TLS, unknown host).
    bool sinConexion() const { return !llego && !vencida && !excedida && estado == 0; }
};

// The length a Content-Length header declares, as Qt gives it (repeated headers joined by ", "):
// the one number where all its values agree; -1 without a value; kLargoContradictorio where
// they disagree or are not numbers, a reply whose end nobody can tell.
constexpr qint64 kLargoContradictorio = -2;
qint64 LargoDeclarado(const QByteArray &valor);
// A status whose reply has no body whatever its headers say: 1xx, 204 and 304.
bool SinCuerpo(int estado);
// A Content-Encoding that says the body is encoded (gzip, deflate ...).
bool RespuestaComprimida(const QByteArray &codificacion);
// The failure texts of a status other than 2xx (with the server's reason phrase cut to a short
// line) and of a reply sent compressed.
QString TextoDeEstado(int estado, const QString &razon);
QString TextoRespuestaComprimida(const QByteArray &codificacion);

// A failure notice followed by the transfer's reason on its own line; a reply that arrived,
// or no reply within the wait, has no reason to add.
QString AvisoConMotivo(const QString &aviso, const RespuestaWeb &r);

class CanalWeb : public QObject {
    Q_OBJECT
public:
    CanalWeb(QNetworkAccessManager &red, const QString &nombre, QObject *padre = nullptr);
    ~CanalWeb() override;

    QString nombre() const { return objectName(); }
    // Sends a GET; whatever is in flight on this channel is aborted first and never reported.
    // With sinCache the reply never comes from a cache. The reply, or its failure or time-out,
    // arrives as completo().
    void navegar(const QUrl &url, int esperaMs, bool sinCache = false);
    // Aborts the request in flight, which reports nothing.
    void detener();
    bool ocupado() const { return !actual_.isNull(); }
    // The most a reply may hold (kLimiteRespuesta unless set); applies from the next request.
    void ponerLimite(qint64 bytes) { limite_ = bytes; }
    qint64 limite() const { return limite_; }
    // Number of the request sent last (counts every navegar()).
    quint64 numero() const { return numero_; }

    // Sends a GET and waits for it in a local loop with these flags; the window repaints.
    RespuestaWeb pedirYEsperar(const QUrl &url, int esperaMs, bool sinCache = false,
                               QEventLoop::ProcessEventsFlags banderas = QEventLoop::ExcludeUserInputEvents);

signals:
    void completo(const RespuestaWeb &respuesta);
    // A request in flight was aborted by detener() or by a new request.
    void interrumpido();

private:
    enum class Fin { Completa, Vencida, Excedida, Comprimida };
    void leer();
    void terminar(Fin como);
    QNetworkAccessManager &red_;
    QPointer<QNetworkReply> actual_;
    QTimer *plazo_;
    quint64 numero_ = 0;
    qint64 limite_ = kLimiteRespuesta;
    qint64 limiteActual_ = kLimiteRespuesta;
    QByteArray leido_; // the reply in flight, read as it comes
};

// The text of a failed request for the operator, without its address.
QString DescripcionError(int codigoRed);

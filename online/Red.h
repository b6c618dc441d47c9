#pragma once
// The program's HTTP client: libcurl's multi interface driven by the event loop (ClienteWeb),
// and channels named after the hidden browsers of the windows. Every request is a GET with a
// time-out; a new request on a channel aborts the one still in flight there, which then reports
// nothing. Every reply is read up to its channel's limit as its bytes arrive: past it the
// transfer stops and the request fails; its headers (trailer included) have a bound of their
// own. A transfer error is a failure even when a status arrived (a reply cut short, sized or
// chunked, or with malformed chunking is never taken for a whole one); only the page of an HTTP
// status of 400 or more is read whole. Replies are asked for uncompressed, and one that comes
// compressed all the same fails before its body is read. TLS is checked against the system's
// certificates; a redirect from https may only lead to https. A proxy that refuses the tunnel to
// an https address fails with its answer and no status.
#include <QByteArray>
#include <QEventLoop>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

// What a caller reads of a reply: a few KB for a lookup, an upload's answer, the members query,
// the account test and the version file; the master list is a file of its own size.
constexpr qint64 kLimiteRespuesta = 16 * 1024;
constexpr qint64 kLimiteListaMaster = 4 * 1024 * 1024;
// The number of the failure of a reply longer than its limit.
constexpr int kErrorRespuestaLarga = 1001;
// The number of the failure of a reply sent compressed, which no request asks for.
constexpr int kErrorRespuestaComprimida = 1002;
// The number of the failure of TLS without the system's certificates (their file is missing).
constexpr int kErrorSinCertificados = 1003;
// The most the header lines of one request may hold, its redirects', 1xx replies' and trailer
// included: past it the transfer stops as a reply too long.
constexpr qint64 kLimiteCabeceras = 256 * 1024;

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

// The length a Content-Length header declares (repeated headers joined by ", "):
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

// The one client: a libcurl multi handle whose sockets and timer the event loop watches, so the
// window stays responsive while requests run. Made by the program object; the channels use it.
class ClienteWeb : public QObject {
    Q_OBJECT
public:
    explicit ClienteWeb(QObject *padre = nullptr);
    ~ClienteWeb() override;
    ClienteWeb(const ClienteWeb &) = delete;
    ClienteWeb &operator=(const ClienteWeb &) = delete;

    // A PEM file of certificates trusted in place of the system's, from the next request on;
    // empty: the system's. Only the tests' set-up sets it, for their own server's certificate.
    static void ponerCertificadosDePrueba(const QString &archivoPem);

private:
    friend class CanalWeb;
    struct Vigia; // the notifiers of one socket
    static int alSocket(void *easy, int socket, int que, void *yo, void *porSocket);
    static int alReloj(void *multi, long ms, void *yo);
    void accion(int socket, int bits);
    void revisar();
    void *multi_;
    QTimer reloj_;
    QHash<int, Vigia *> vigias_;
};

class CanalWeb : public QObject {
    Q_OBJECT
public:
    CanalWeb(ClienteWeb &red, const QString &nombre, QObject *padre = nullptr);
    ~CanalWeb() override;

    QString nombre() const { return objectName(); }
    // Sends a GET; whatever is in flight on this channel is aborted first and never reported.
    // With sinCache the reply never comes from a cache. The reply, or its failure or time-out,
    // arrives as completo().
    void navegar(const QUrl &url, int esperaMs, bool sinCache = false);
    // Aborts the request in flight, which reports nothing.
    void detener();
    bool ocupado() const { return bool(actual_); }
    // The most a reply may hold (kLimiteRespuesta unless set); applies from the next request.
    void ponerLimite(qint64 bytes) { limite_ = bytes; }
    qint64 limite() const { return limite_; }
    // Number of the request sent last (counts every navegar()).
    quint64 numero() const { return numero_; }

    // Sends a GET and waits for it in a local loop with these flags; the window repaints. The input
    // the flags held back is delivered as the wait ends. When QCoreApplication::exit ends the loop
    // (the program is ending) the request is dropped and the reply reads as cancelled.
    RespuestaWeb pedirYEsperar(const QUrl &url, int esperaMs, bool sinCache = false,
                               QEventLoop::ProcessEventsFlags banderas = QEventLoop::ExcludeUserInputEvents);

    struct Pedido; // the transfer in flight

signals:
    void completo(const RespuestaWeb &respuesta);
    // A request in flight was aborted by detener() or by a new request.
    void interrumpido();

private:
    friend class ClienteWeb;
    // The transfer of request `numero` ended with libcurl's code `codigo` (-1: the time-out).
    void terminar(quint64 numero, int codigo);
    void soltar();
    ClienteWeb &red_;
    std::unique_ptr<Pedido> actual_;
    QTimer *plazo_;
    quint64 numero_ = 0;
    qint64 limite_ = kLimiteRespuesta;
};

// The text of a failed request for the operator, without its address.
QString DescripcionError(int codigoRed);

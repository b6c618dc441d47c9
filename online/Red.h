#pragma once
// The program's HTTP client: one QNetworkAccessManager, and channels named after the hidden
// browsers of the windows. Every request is a GET with a time-out; a new request on a channel
// aborts the one still in flight there, which then reports nothing.
#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct RespuestaWeb {
    bool llego = false;   // the server answered (any HTTP status)
    bool vencida = false; // no answer within the wait: the request was aborted
    int estado = 0;       // HTTP status, 0 without an answer
    QByteArray cuerpo;
    QByteArray tipo; // Content-Type
    // A failure: a text that never holds the address (it may carry a secret) and a number
    // (the HTTP status, or the network error's code).
    QString descripcion;
    int numero = 0;
    bool exito() const { return llego && estado >= 200 && estado < 300; }
};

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
    void terminar(bool vencida);
    QNetworkAccessManager &red_;
    QPointer<QNetworkReply> actual_;
    QTimer *plazo_;
    quint64 numero_ = 0;
};

// The text of a failed request for the operator, without its address.
QString DescripcionError(int codigoRed);

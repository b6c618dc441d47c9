#pragma once
// A small HTTP server on 127.0.0.1 for the tests of the online features.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
        QUrl url() const { return QUrl(QString::fromLatin1(target)); }
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        int delayMs = 0;    // answer late
        bool never = false; // never answer
        // Content-Length sent in place of the body's size; a larger one leaves the reply cut
        // short when the connection closes after the body.
        qint64 declaredLength = -1;
        bool omitLength = false; // no Content-Length: the body ends when the connection closes
        // A body of this many bytes, `body` repeated, written as the socket drains (0: `body` once).
        qint64 streamBytes = 0;
        QByteArray reason; // the status line's reason phrase; empty: "OK" for 200, else "ERR"
        QList<QPair<QByteArray, QByteArray>> headers; // sent after Content-Type
        // The body in chunks of this many bytes (Transfer-Encoding: chunked, no Content-Length);
        // 0: not chunked.
        int chunkBytes = 0;
        bool withoutLastChunk = false; // the chunked body stops before its last (empty) chunk
        // The whole reply in one go, with the connection's close in the same segment as its
        // last bytes.
        bool closeWithLastBytes = false;
        // The reply's raw bytes in place of all the above, written as the socket drains: called
        // with the count sent so far, it gives the next piece; an empty piece ends the reply
        // and closes. Writing stops when the peer closes.
        std::function<QByteArray(qint64)> raw;
    };
    using Handler = std::function<Response(const Request &)>;

    explicit TestHttpServer(QObject *parent = nullptr);
    // Open connections are let go before the members they report to.
    ~TestHttpServer() override;
    bool listen();
    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>", with no trailing "/".
    QString baseUrl() const;
    // A handler for one path (exact match, query excluded); a default answers 404.
    void on(const QByteArray &path, Handler h) { handlers_[path] = std::move(h); }
    void onAny(Handler h) { fallback_ = std::move(h); }
    QList<Request> requests;

    // The bytes in the gzip format (RFC 1952), for a body sent with "Content-Encoding: gzip".
    static QByteArray gzip(const QByteArray &datos);

private:
    void leer(QTcpSocket *s);
    QTcpServer server_;
    QHash<QByteArray, Handler> handlers_;
    Handler fallback_;
    QHash<QTcpSocket *, QByteArray> buffers_;
};

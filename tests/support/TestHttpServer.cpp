/*
 * Runs an HTTP server on the loopback address for tests. Each connection's bytes gather in
 * `buffers_` until a whole head and its declared body have come. The parsed request is appended to
 * `requests` and routed by its path without the query to a handler, else to the fallback, else to
 * a 404. The returned `Response` then picks how the reply leaves: never, from a raw source, as a
 * whole, chunked, closed in the segment of its last bytes, streamed from a repeated body, or after
 * a delay. `gzip` wraps `qCompress` output as a gzip member.
 */
#include "TestHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several pending connections, so all are taken.
        while (QTcpSocket *s = server_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { leer(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                // The socket's partial request goes with it. `deleteLater` is used because the
                // socket is still emitting.
                buffers_.remove(s);
                s->deleteLater();
            });
        }
    });
}

TestHttpServer::~TestHttpServer() {
    // The sockets' lambdas capture `this`, so they are cut off before the server object is gone.
    for (QTcpSocket *s : server_.findChildren<QTcpSocket *>())
        s->disconnect(this);
}

// Port 0 lets the system choose a free port, which `baseUrl` reads back.
bool TestHttpServer::listen() { return server_.listen(QHostAddress::LocalHost, 0); }

QString TestHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

namespace {
// Writes the bytes straight to the socket with its output corked, then shuts its sending side
// down and uncorks it: the close (FIN) leaves in the same segment as the last bytes.
void enviarYCerrar(QTcpSocket *s, const QByteArray &bytes) {
    // The descriptor is written directly, so these bytes bypass `QTcpSocket`'s own buffer.
    const int fd = int(s->socketDescriptor());
    int si = 1, no = 0;
    ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &si, sizeof si);
    // `send` may take part of the bytes; the loop resumes from `hechos`.
    for (qsizetype hechos = 0; hechos < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + hechos, size_t(bytes.size() - hechos), MSG_NOSIGNAL);
        if (n > 0) {
            hechos += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // The descriptor is non-blocking: when its buffer is full, this waits up to 1 s for
            // room and tries again.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        } else {
            // Any other error stops sending, but the shutdown and uncork below still run.
            break;
        }
    }
    ::shutdown(fd, SHUT_WR);
    ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &no, sizeof no);
}
} // namespace

void TestHttpServer::leer(QTcpSocket *s) {
    QByteArray &buf = buffers_[s];
    buf += s->readAll();
    // Until the blank line arrives, the bytes stay in `buf` for the next `readyRead`.
    const int fin = buf.indexOf("\r\n\r\n");
    if (fin < 0)
        return;
    Request r;
    // Splitting on `'\n'` leaves a `'\r'` on each line, which the trims remove.
    const QList<QByteArray> lineas = buf.left(fin).split('\n');
    // `"GET /a?b=1 HTTP/1.1"` gives method `GET` and target `/a?b=1`.
    const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
    r.method = primera.value(0);
    r.target = primera.value(1);
    for (int i = 1; i < lineas.size(); ++i) {
        const int c = lineas[i].indexOf(':');
        // Header names are lowercased, so lookups such as `content-length` match any casing sent.
        // A line with no name before `':'` is skipped.
        if (c > 0)
            r.headers.insert(lineas[i].left(c).trimmed().toLower(), lineas[i].mid(c + 1).trimmed());
    }
    // Without the header, the length is 0 and the request is complete at its head.
    const int largo = r.headers.value("content-length").toInt();
    // With the head ending at `fin` = 40 and a length of 10, 54 bytes are needed: 40 + 4 + 10.
    if (buf.size() < fin + 4 + largo)
        return;
    r.body = buf.mid(fin + 4, largo);
    buf.clear();
    requests << r;

    // `/a?b=1` routes as `/a`.
    const QByteArray path = r.target.left(r.target.indexOf('?') >= 0 ? r.target.indexOf('?') : r.target.size());
    Response resp;
    if (handlers_.contains(path))
        resp = handlers_[path](r);
    else if (fallback_)
        resp = fallback_(r);
    else {
        resp.status = 404;
        resp.body = "not found";
    }
    // `never` records the request but leaves the connection open with no reply.
    if (resp.never)
        return;
    // `resp` is copied into the lambda so it can still run from the timer after `leer` returns.
    auto responder = [s, resp] {
        if (resp.raw) {
            // The count is shared across the calls of `seguir`, so each call of `resp.raw` knows
            // how much has been sent.
            auto enviado = std::make_shared<qint64>(0);
            auto seguir = [s, resp, enviado] {
                // Pieces are written only while Qt holds under 256 KiB unsent; `bytesWritten`
                // calls this again as the buffer drains.
                while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 256 * 1024) {
                    const QByteArray trozo = resp.raw(*enviado);
                    // No status line is added in this mode. The source's bytes are the whole
                    // reply, and an empty piece closes the connection.
                    if (trozo.isEmpty()) {
                        s->disconnectFromHost();
                        return;
                    }
                    *enviado += trozo.size();
                    s->write(trozo);
                }
            };
            QObject::connect(s, &QTcpSocket::bytesWritten, s, seguir);
            seguir();
            return;
        }
        // A streamed reply declares `streamBytes` as its length, not the size of the pattern in
        // `body`.
        const qint64 tamano = resp.streamBytes > 0 ? resp.streamBytes : resp.body.size();
        const QByteArray razon = !resp.reason.isEmpty() ? resp.reason : QByteArray(resp.status == 200 ? "OK" : "ERR");
        QByteArray out = "HTTP/1.1 " + QByteArray::number(resp.status) + ' ' + razon +
                         "\r\nContent-Type: " + resp.contentType;
        for (const auto &h : resp.headers)
            out += "\r\n" + h.first + ": " + h.second;
        if (resp.chunkBytes > 0)
            out += "\r\nTransfer-Encoding: chunked";
        else if (!resp.omitLength)
            out += "\r\nContent-Length: " + QByteArray::number(resp.declaredLength >= 0 ? resp.declaredLength : tamano);
        out += "\r\nConnection: close\r\n\r\n";
        if (resp.chunkBytes > 0) {
            // A 10-byte body with `chunkBytes` 4 gives chunks of 4, 4 and 2 bytes, sizes written
            // in hex.
            for (qsizetype i = 0; i < resp.body.size(); i += resp.chunkBytes) {
                const QByteArray trozo = resp.body.mid(i, resp.chunkBytes);
                out += QByteArray::number(trozo.size(), 16) + "\r\n" + trozo + "\r\n";
            }
            if (!resp.withoutLastChunk)
                out += "0\r\n\r\n";
            if (!resp.closeWithLastBytes) {
                s->write(out);
                s->flush();
                // `disconnectFromHost` closes only after the pending bytes are written.
                s->disconnectFromHost();
                return;
            }
        }
        if (resp.closeWithLastBytes) {
            // Chunked output already holds the body, so it is not added again.
            enviarYCerrar(s, resp.chunkBytes > 0 ? out : out + resp.body);
            return;
        }
        // An empty body cannot be repeated into pieces, so it is sent whole even when
        // `streamBytes` is set.
        if (resp.streamBytes <= 0 || resp.body.isEmpty()) {
            s->write(out + resp.body);
            s->flush();
            s->disconnectFromHost();
            return;
        }
        // Streamed: a few chunks in the socket at a time, so the server holds little.
        s->write(out);
        auto enviado = std::make_shared<qint64>(0);
        auto seguir = [s, resp, enviado] {
            while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 256 * 1024 &&
                   *enviado < resp.streamBytes) {
                QByteArray trozo;
                // With `streamBytes` 100000 and a 1000-byte body, the first piece grows to 66000
                // bytes and the second is cut to the remaining 34000.
                while (trozo.size() < 64 * 1024)
                    trozo += resp.body;
                trozo.truncate(qMin<qint64>(trozo.size(), resp.streamBytes - *enviado));
                *enviado += trozo.size();
                s->write(trozo);
            }
            // The close waits until every byte has been handed on and the buffer is empty.
            if (*enviado >= resp.streamBytes && s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() == 0)
                s->disconnectFromHost();
        };
        QObject::connect(s, &QTcpSocket::bytesWritten, s, seguir);
        seguir();
    };
    // With `s` as the context, the timer is dropped if the socket is destroyed first.
    if (resp.delayMs > 0)
        QTimer::singleShot(resp.delayMs, s, responder);
    else
        responder();
}

QByteArray TestHttpServer::gzip(const QByteArray &datos) {
    // qCompress gives a 4-byte length, a zlib stream (2-byte header, raw deflate, Adler-32):
    // the raw deflate goes between the gzip header and its CRC-32 and length.
    const QByteArray z = qCompress(datos, 9);
    // A 30-byte `z` gives bytes 6 to 25: a 20-byte deflate stream.
    const QByteArray deflate = z.mid(4 + 2, z.size() - 4 - 2 - 4);
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : datos) {
        crc ^= quint8(c);
        // This is the bitwise CRC-32 of the input. `0u - (crc & 1u)` is all ones only when the low
        // bit is set, so the polynomial is XORed in only then.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += deflate;
    const quint32 largo = quint32(datos.size());
    // The CRC, then the input size modulo 2^32, each written low byte first.
    for (const quint32 v : {crc, largo})
        for (int k = 0; k < 4; ++k)
            out += char((v >> (8 * k)) & 0xFF);
    return out;
}

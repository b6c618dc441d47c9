/*
 * Sends one GET over its own TCP or TLS socket, reads the HTTP reply as its bytes arrive, and
 * follows redirects. PedirDirecto loops over the hops. For each one, unPedido opens a socket,
 * writes the request once it is connected or encrypted, and feeds every arrival to a Lectura.
 * Lectura steps through the status line, the headers and then a body bounded by its length, by its
 * chunks or by the close. One deadline spans all hops, so each hop gets only what is left. The Fin
 * a Lectura ends in decides which RespuestaWeb fields are set.
 */
#include "PedidoDirecto.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {
// As many as Qt's own client follows.
constexpr int kMaxRedirecciones = 50;

// Ninguno while the reply is still being read; each other value is final, and PedirDirecto maps
// each one to its own outcome.
enum class Fin { Ninguno, Completa, Cortada, Vencida, Excedida, Comprimida, Protocolo, Red };

// One reply read off the connection as its bytes come.
class Lectura {
public:
    explicit Lectura(qint64 limite) : limite_(limite) {}

    // Takes the bytes that came; true once the reply has ended one way or another.
    bool tomar(const QByteArray &bytes) {
        pendiente_ += bytes;
        // Steps run until one needs more bytes or the reply ends; bytes left after the end stay
        // unread in pendiente_.
        while (fin == Fin::Ninguno && avanzar()) {
        }
        return fin != Fin::Ninguno;
    }
    // The connection closed: a body that declares no end ends here; anything else is cut short.
    void cerrada() {
        if (fin != Fin::Ninguno)
            return;
        // Only a plain body without a declared length (largo_ below zero) is complete at the
        // close; a close during the headers or a chunk is Cortada.
        fin = fase_ == Fase::Cuerpo && largo_ < 0 ? Fin::Completa : Fin::Cortada;
    }

    Fin fin = Fin::Ninguno;
    int estado = 0;
    QString razon;
    QByteArray cuerpo;
    QByteArray cabecera(const QByteArray &nombre) const {
        QList<QByteArray> valores;
        for (const auto &c : cabeceras_)
            if (c.first.compare(nombre, Qt::CaseInsensitive) == 0)
                valores << c.second;
        // Repeated headers are joined with ", " in the order they came; a missing header gives an
        // empty array.
        return valores.join(", ");
    }

private:
    enum class Fase { Estado, Cabeceras, Cuerpo, Trozo, DatosTrozo, FinTrozo, Cola };

    // A line ended by LF (a CR before it dropped); false until it has come whole.
    bool linea(QByteArray *l) {
        const qsizetype n = pendiente_.indexOf('\n');
        if (n < 0) {
            // Over 64 KiB pending with no LF is a protocol failure, so pending bytes stop growing
            // there.
            if (pendiente_.size() > 64 * 1024) // no header line is this long
                fin = Fin::Protocolo;
            return false;
        }
        *l = pendiente_.left(n);
        if (l->endsWith('\r'))
            l->chop(1);
        pendiente_.remove(0, n + 1);
        return true;
    }
    void alCuerpo(const QByteArray &bytes) {
        cuerpo += bytes;
        if (cuerpo.size() > limite_)
            fin = Fin::Excedida;
    }
    void cabecerasLeidas() {
        // A compressed Content-Encoding ends the reply at its headers, before any body is read.
        if (RespuestaComprimida(cabecera("Content-Encoding"))) {
            fin = Fin::Comprimida;
            return;
        }
        // When SinCuerpo holds for the status, the reply ends at the blank line and no length is
        // read.
        if (SinCuerpo(estado)) {
            fin = Fin::Completa;
            return;
        }
        // Chunked framing takes precedence over any Content-Length.
        if (cabecera("Transfer-Encoding").toLower().contains("chunked")) {
            fase_ = Fase::Trozo;
            return;
        }
        largo_ = LargoDeclarado(cabecera("Content-Length"));
        // Any other negative length leaves largo_ below zero, so the body then runs to the close.
        if (largo_ == kLargoContradictorio)
            fin = Fin::Protocolo;
        else if (largo_ > limite_)
            fin = Fin::Excedida;
        else if (largo_ == 0)
            fin = Fin::Completa;
        else
            fase_ = Fase::Cuerpo;
    }
    // One step of the reading; false when it waits for more bytes.
    bool avanzar() {
        QByteArray l;
        switch (fase_) {
        case Fase::Estado: {
            if (!linea(&l))
                return false;
            // "HTTP/1.1 200 OK"
            const QList<QByteArray> partes = l.split(' ');
            bool ok = false;
            estado = partes.value(1).toInt(&ok);
            // The line must start with "HTTP/" and carry a status from 100 to 999 as its second
            // word: "HTTP/1.1 200 OK" gives 200.
            if (!l.startsWith("HTTP/") || !ok || estado < 100 || estado > 999) {
                fin = Fin::Protocolo;
                return false;
            }
            // Everything after the second space, so a reason such as "Not Found" stays whole. With
            // no second space the expression gives the whole line, which the next check clears.
            razon = QString::fromLatin1(l.mid(l.indexOf(' ', l.indexOf(' ') + 1) + 1)).trimmed();
            if (partes.size() < 3)
                razon.clear();
            fase_ = Fase::Cabeceras;
            return true;
        }
        case Fase::Cabeceras: {
            if (!linea(&l))
                return false;
            if (l.isEmpty()) {
                cabecerasLeidas();
                return true;
            }
            const qsizetype c = l.indexOf(':');
            // A line without a colon, or one that starts with a colon, is skipped.
            if (c > 0)
                cabeceras_.append({l.left(c).trimmed(), l.mid(c + 1).trimmed()});
            return true;
        }
        case Fase::Cuerpo: {
            if (pendiente_.isEmpty())
                return false;
            // With a declared length, no more than the missing bytes are taken: with largo_ 100
            // and 90 bytes read, 10 of 50 pending bytes are taken and 40 are left.
            const qsizetype n = largo_ < 0 ? pendiente_.size() : qMin<qint64>(pendiente_.size(), largo_ - cuerpo.size());
            alCuerpo(pendiente_.left(n));
            pendiente_.remove(0, n);
            if (fin == Fin::Ninguno && largo_ >= 0 && cuerpo.size() == largo_)
                fin = Fin::Completa;
            return true;
        }
        case Fase::Trozo: {
            // A chunk's size in hex, maybe with extensions after ';'.
            if (!linea(&l))
                return false;
            bool ok = false;
            // The size ends at ";" when extensions follow: "1a;ext=1" gives 26.
            trozo_ = l.left(l.indexOf(';') >= 0 ? l.indexOf(';') : l.size()).trimmed().toLongLong(&ok, 16);
            if (!ok || trozo_ < 0) {
                fin = Fin::Protocolo;
                return false;
            }
            // A zero-size chunk is the last one; its trailer follows.
            fase_ = trozo_ == 0 ? Fase::Cola : Fase::DatosTrozo;
            return true;
        }
        case Fase::DatosTrozo: {
            if (pendiente_.isEmpty())
                return false;
            const qsizetype n = qMin<qint64>(pendiente_.size(), trozo_);
            alCuerpo(pendiente_.left(n));
            pendiente_.remove(0, n);
            trozo_ -= n;
            if (trozo_ == 0)
                fase_ = Fase::FinTrozo;
            return true;
        }
        case Fase::FinTrozo: {
            if (!linea(&l))
                return false;
            if (!l.isEmpty()) {
                // Anything other than an empty line right after a chunk's data is a framing error.
                fin = Fin::Protocolo;
                return false;
            }
            fase_ = Fase::Trozo;
            return true;
        }
        case Fase::Cola: {
            // The trailer's lines up to an empty one: the last chunk has come.
            if (!linea(&l))
                return false;
            // Trailer lines are read and dropped.
            if (l.isEmpty())
                fin = Fin::Completa;
            return true;
        }
        }
        return false;
    }

    const qint64 limite_;
    Fase fase_ = Fase::Estado;
    QByteArray pendiente_;
    QList<QPair<QByteArray, QByteArray>> cabeceras_;
    qint64 largo_ = -1;
    qint64 trozo_ = 0;
};

int codigoDeRed(QAbstractSocket::SocketError e) {
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError: return QNetworkReply::SslHandshakeFailedError;
    // Socket errors with no counterpart become UnknownNetworkError.
    default: return QNetworkReply::UnknownNetworkError;
    }
}

// One request and its reply, within the deadline. codigo: the network error of a Fin::Red.
void unPedido(const QUrl &url, const QDeadlineTimer &plazo, Lectura &lectura, int &codigo) {
    const bool tls = url.scheme() == QLatin1String("https");
    std::unique_ptr<QTcpSocket> s(tls ? new QSslSocket : new QTcpSocket);
    QEventLoop bucle;
    QTimer vence;
    vence.setSingleShot(true);
    // The time-out marks the reply Vencida even when some of its bytes have come.
    QObject::connect(&vence, &QTimer::timeout, &bucle, [&] {
        lectura.fin = Fin::Vencida;
        bucle.quit();
    });
    const auto enviar = [&] {
        // Path and query are sent fully encoded, so the escapes ArmarPedido built are kept; an
        // empty path becomes "/".
        QByteArray destino = url.path(QUrl::FullyEncoded).toLatin1();
        if (destino.isEmpty())
            destino = "/";
        if (url.hasQuery())
            destino += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
        if (url.port() >= 0)
            host += ':' + QByteArray::number(url.port());
        // "identity" asks for no compression, and "Connection: close" lets the server's close end
        // a body that has no length.
        s->write("GET " + destino + " HTTP/1.1\r\nHost: " + host +
                 "\r\nAccept-Encoding: identity\r\nConnection: close\r\nUser-Agent: Mozilla/5.0\r\n\r\n");
    };
    QObject::connect(s.get(), &QAbstractSocket::readyRead, &bucle, [&] {
        if (lectura.tomar(s->readAll()))
            bucle.quit();
    });
    QObject::connect(s.get(), &QAbstractSocket::disconnected, &bucle, [&] {
        // The bytes that came with the close are read before the close counts, so a body ended by
        // the close keeps its tail.
        lectura.tomar(s->readAll());
        lectura.cerrada();
        bucle.quit();
    });
    QObject::connect(s.get(), &QAbstractSocket::errorOccurred, &bucle, [&](QAbstractSocket::SocketError e) {
        // A remote close is handled by the disconnected signal, which still reads the last bytes.
        if (e == QAbstractSocket::RemoteHostClosedError)
            return; // the close is read as it comes, with its last bytes
        // An end already marked, such as a complete reply, is not overwritten by a later error.
        if (lectura.fin == Fin::Ninguno) {
            lectura.fin = Fin::Red;
            codigo = codigoDeRed(e);
        }
        bucle.quit();
    });
    // The URL's own port wins; otherwise 443 is used for https and 80 for http.
    const quint16 puerto = quint16(url.port(tls ? 443 : 80));
    if (tls) {
        auto *ssl = static_cast<QSslSocket *>(s.get());
        QObject::connect(ssl, &QSslSocket::encrypted, &bucle, enviar);
        ssl->connectToHostEncrypted(url.host(), puerto);
    } else {
        QObject::connect(s.get(), &QAbstractSocket::connected, &bucle, enviar);
        s->connectToHost(url.host(), puerto);
    }
    // The timer gets what is left of the shared deadline, at least 1 ms, so an expired deadline
    // still ends the wait.
    vence.start(int(qMax<qint64>(1, plazo.remainingTime())));
    // The loop runs only while no end is marked, and user input is held back while it runs.
    if (lectura.fin == Fin::Ninguno)
        bucle.exec(QEventLoop::ExcludeUserInputEvents);
    // The handlers are cut before abort, so signals raised by abort no longer reach lectura or
    // bucle.
    s->disconnect(&bucle);
    s->abort();
}
} // namespace

RespuestaWeb PedirDirecto(const QUrl &inicial, int esperaMs, qint64 limite) {
    const QDeadlineTimer plazo(qMax(1, esperaMs));
    QUrl url = inicial;
    RespuestaWeb res;
    for (int saltos = 0;; ++saltos) {
        // A fresh Lectura for each hop, so a redirect's headers and body do not carry over to the
        // next hop.
        Lectura lectura(qMax<qint64>(1, limite));
        int codigo = 0;
        // A scheme other than http or https, as from a Location header, fails as
        // ProtocolUnknownError without connecting.
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
            lectura.fin = Fin::Red;
            codigo = QNetworkReply::ProtocolUnknownError;
        } else {
            unPedido(url, plazo, lectura, codigo);
        }
        res.estado = lectura.estado;
        const QByteArray destino = lectura.cabecera("Location");
        if (lectura.fin == Fin::Completa && !destino.isEmpty() &&
            (lectura.estado == 301 || lectura.estado == 302 || lectura.estado == 303 || lectura.estado == 307 ||
             lectura.estado == 308)) {
            const QUrl siguiente = url.resolved(QUrl::fromEncoded(destino));
            // saltos counts the redirects already followed, so 50 are followed and the 51st is
            // refused.
            if (saltos >= kMaxRedirecciones) {
                lectura.fin = Fin::Red;
                codigo = QNetworkReply::TooManyRedirectsError;
            } else if (url.scheme() == QLatin1String("https") && siguiente.scheme() == QLatin1String("http")) {
                lectura.fin = Fin::Red;
                codigo = QNetworkReply::InsecureRedirectError;
            } else {
                url = siguiente;
                continue;
            }
        }
        switch (lectura.fin) {
        case Fin::Completa:
            res.llego = true;
            res.cuerpo = lectura.cuerpo;
            res.tipo = lectura.cabecera("Content-Type");
            // A complete reply with a failing status still sets llego and keeps its body; numero
            // and descripcion then carry the status.
            if (!res.exito()) {
                res.numero = res.estado;
                res.descripcion = TextoDeEstado(res.estado, lectura.razon);
            }
            break;
        case Fin::Vencida:
        // Ninguno is left only if the wait ended with no end marked, and it counts as a time-out.
        case Fin::Ninguno:
            res.vencida = true;
            res.numero = QNetworkReply::TimeoutError;
            break;
        case Fin::Excedida:
            res.excedida = true;
            res.numero = kErrorRespuestaLarga;
            break;
        case Fin::Comprimida:
            res.numero = kErrorRespuestaComprimida;
            res.descripcion = TextoRespuestaComprimida(lectura.cabecera("Content-Encoding"));
            break;
        case Fin::Cortada: res.numero = QNetworkReply::RemoteHostClosedError; break;
        case Fin::Protocolo: res.numero = QNetworkReply::ProtocolFailure; break;
        case Fin::Red: res.numero = codigo; break;
        }
        // A failure without a text of its own gets DescripcionError's text for its number.
        if (!res.llego && res.descripcion.isEmpty())
            res.descripcion = DescripcionError(res.numero);
        return res;
    }
}

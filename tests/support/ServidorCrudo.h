#pragma once
// A raw HTTP peer on 127.0.0.1 in a thread of its own, as a server on another machine would be:
// it writes whatever its source gives as fast as the client takes it, whatever the client's
// event loop is doing. Each connection: the request's head is read, then the source's pieces
// are written until one comes empty or the client closes.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class ServidorCrudo {
public:
    // Called with the count sent so far, gives the next piece; an empty piece ends the reply.
    using Fuente = std::function<QByteArray(qint64)>;

    explicit ServidorCrudo(Fuente fuente) : fuente_(std::move(fuente)) {
        escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::listen(escucha_, 8) != 0 || ::getsockname(escucha_, reinterpret_cast<sockaddr *>(&a), &largo) != 0)
            return;
        puerto_ = ntohs(a.sin_port);
        hilo_ = std::thread([this] { servir(); });
    }
    ~ServidorCrudo() {
        fin_ = true;
        if (hilo_.joinable())
            hilo_.join();
        if (escucha_ >= 0)
            ::close(escucha_);
    }
    ServidorCrudo(const ServidorCrudo &) = delete;
    ServidorCrudo &operator=(const ServidorCrudo &) = delete;

    bool escucha() const { return puerto_ != 0; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto_); }
    // Bytes written on all connections.
    qint64 enviados() const { return enviados_; }

private:
    // Waits up to 50 ms for the socket; false when the server is to stop.
    bool esperar(int fd, short evento) {
        pollfd p{fd, evento, 0};
        while (!fin_) {
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }
    void servir() {
        while (esperar(escucha_, POLLIN)) {
            const int c = ::accept(escucha_, nullptr, nullptr);
            if (c < 0)
                continue;
            const int si = 1; // each piece leaves as it is written
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
            QByteArray pedido;
            char buf[4096];
            while (!pedido.contains("\r\n\r\n") && esperar(c, POLLIN)) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                pedido.append(buf, n);
            }
            qint64 enviado = 0;
            for (QByteArray trozo = fuente_(0); !trozo.isEmpty() && !fin_; trozo = fuente_(enviado)) {
                qsizetype hechos = 0;
                while (hechos < trozo.size() && esperar(c, POLLOUT)) {
                    const ssize_t n = ::send(c, trozo.constData() + hechos, size_t(trozo.size() - hechos), MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    hechos += n;
                }
                enviado += hechos;
                enviados_ += hechos;
                if (hechos < trozo.size())
                    break; // the client closed
            }
            ::close(c);
        }
    }

    Fuente fuente_;
    int escucha_ = -1;
    quint16 puerto_ = 0;
    std::atomic<bool> fin_{false};
    std::atomic<qint64> enviados_{0};
    std::thread hilo_;
};

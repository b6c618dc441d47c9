#include "Red.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

CanalWeb::CanalWeb(QNetworkAccessManager &red, const QString &nombre, QObject *padre)
    : QObject(padre), red_(red), plazo_(new QTimer(this)) {
    setObjectName(nombre);
    plazo_->setSingleShot(true);
    connect(plazo_, &QTimer::timeout, this, [this] { terminar(true); });
}

CanalWeb::~CanalWeb() { detener(); }

void CanalWeb::navegar(const QUrl &url, int esperaMs, bool sinCache) {
    detener();
    ++numero_;
    QNetworkRequest pedido(url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (sinCache) {
        pedido.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        pedido.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        pedido.setRawHeader("Cache-Control", "no-cache");
        pedido.setRawHeader("Pragma", "no-cache");
    }
    QNetworkReply *r = red_.get(pedido);
    actual_ = r;
    connect(r, &QNetworkReply::finished, this, [this, r] {
        if (r == actual_)
            terminar(false);
    });
    plazo_->start(qMax(1, esperaMs));
}

void CanalWeb::detener() {
    plazo_->stop();
    if (QNetworkReply *r = actual_.data()) {
        actual_.clear();
        disconnect(r, nullptr, this, nullptr);
        r->abort();
        r->deleteLater();
        emit interrumpido();
    }
}

void CanalWeb::terminar(bool vencida) {
    plazo_->stop();
    QNetworkReply *r = actual_.data();
    if (!r)
        return;
    actual_.clear();
    disconnect(r, nullptr, this, nullptr);
    RespuestaWeb res;
    if (vencida) {
        r->abort();
        res.vencida = true;
        res.numero = QNetworkReply::TimeoutError;
        res.descripcion = DescripcionError(res.numero);
    } else {
        const QVariant estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (estado.isValid()) {
            res.llego = true;
            res.estado = estado.toInt();
            res.cuerpo = r->readAll();
            res.tipo = r->rawHeader("Content-Type");
            if (!res.exito()) {
                res.numero = res.estado;
                res.descripcion = QStringLiteral("El servidor respondió ") + QString::number(res.estado) + ' ' +
                                  r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            }
        } else {
            res.numero = r->error();
            res.descripcion = DescripcionError(res.numero);
        }
    }
    r->deleteLater();
    emit completo(res);
}

RespuestaWeb CanalWeb::pedirYEsperar(const QUrl &url, int esperaMs, bool sinCache,
                                     QEventLoop::ProcessEventsFlags banderas) {
    RespuestaWeb res;
    bool listo = false;
    QEventLoop bucle;
    bool cortado = false;
    navegar(url, esperaMs, sinCache);
    const auto c = connect(this, &CanalWeb::completo, &bucle, [&](const RespuestaWeb &r) {
        res = r;
        listo = true;
        bucle.quit();
    });
    const auto i = connect(this, &CanalWeb::interrumpido, &bucle, [&] {
        cortado = true;
        bucle.quit();
    });
    while (!listo && !cortado)
        bucle.exec(banderas);
    disconnect(c);
    disconnect(i);
    if (!listo) { // replaced by another request on this channel
        res.vencida = true;
        res.numero = QNetworkReply::OperationCanceledError;
        res.descripcion = DescripcionError(res.numero);
    }
    return res;
}

QString DescripcionError(int codigoRed) {
    switch (codigoRed) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("Conexión rechazada por el servidor");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("El servidor cerró la conexión");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("Servidor no encontrado");
    case QNetworkReply::TimeoutError: return QStringLiteral("Tiempo de espera agotado");
    case QNetworkReply::OperationCanceledError: return QStringLiteral("Operación cancelada");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("Falló la conexión segura (TLS)");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError: return QStringLiteral("Sin acceso a la red");
    case QNetworkReply::ProtocolUnknownError: return QStringLiteral("Protocolo desconocido");
    default: return QStringLiteral("Error de red");
    }
}

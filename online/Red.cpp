#include "Red.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// A failure of the transfer itself (connection, TLS, a reply cut short, a broken protocol), as
// opposed to an HTTP status that Qt also reports as an error with the whole page read.
bool falloDeTransferencia(QNetworkReply::NetworkError e) {
    return (e > QNetworkReply::NoError && e < QNetworkReply::ContentAccessDenied) ||
           e == QNetworkReply::ProtocolUnknownError || e == QNetworkReply::ProtocolFailure;
}
} // namespace

CanalWeb::CanalWeb(QNetworkAccessManager &red, const QString &nombre, QObject *padre)
    : QObject(padre), red_(red), plazo_(new QTimer(this)) {
    setObjectName(nombre);
    plazo_->setSingleShot(true);
    connect(plazo_, &QTimer::timeout, this, [this] { terminar(Fin::Vencida); });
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
    leido_.clear();
    limiteActual_ = qMax<qint64>(1, limite_);
    QNetworkReply *r = red_.get(pedido);
    actual_ = r;
    // Read as it comes, so no more than the limit is ever held; a declared length past the
    // limit stops the transfer before its body.
    connect(r, &QNetworkReply::metaDataChanged, this, [this, r] {
        if (r != actual_)
            return;
        const QVariant largo = r->header(QNetworkRequest::ContentLengthHeader);
        if (largo.isValid() && largo.toLongLong() > limiteActual_)
            terminar(Fin::Excedida);
    });
    connect(r, &QNetworkReply::readyRead, this, [this, r] {
        if (r == actual_)
            leer();
    });
    connect(r, &QNetworkReply::finished, this, [this, r] {
        if (r == actual_)
            terminar(Fin::Completa);
    });
    plazo_->start(qMax(1, esperaMs));
}

void CanalWeb::leer() {
    QNetworkReply *r = actual_.data();
    if (!r)
        return;
    leido_ += r->read(limiteActual_ + 1 - leido_.size());
    if (leido_.size() > limiteActual_)
        terminar(Fin::Excedida);
}

void CanalWeb::detener() {
    plazo_->stop();
    leido_.clear();
    if (QNetworkReply *r = actual_.data()) {
        actual_.clear();
        disconnect(r, nullptr, this, nullptr);
        r->abort();
        r->deleteLater();
        emit interrumpido();
    }
}

void CanalWeb::terminar(Fin como) {
    plazo_->stop();
    QNetworkReply *r = actual_.data();
    if (!r)
        return;
    if (como == Fin::Completa) {
        leer(); // what is left; may find the reply too long
        if (!actual_)
            return;
    }
    actual_.clear();
    disconnect(r, nullptr, this, nullptr);
    RespuestaWeb res;
    const QVariant estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    res.estado = estado.isValid() ? estado.toInt() : 0;
    if (como == Fin::Vencida) {
        r->abort();
        res.vencida = true;
        res.numero = QNetworkReply::TimeoutError;
        res.descripcion = DescripcionError(res.numero);
    } else if (como == Fin::Excedida) {
        r->abort();
        res.excedida = true;
        res.numero = kErrorRespuestaLarga;
        res.descripcion = DescripcionError(res.numero);
    } else if (estado.isValid() && !falloDeTransferencia(r->error())) {
        res.llego = true;
        res.cuerpo = leido_;
        res.tipo = r->rawHeader("Content-Type");
        if (!res.exito()) {
            res.numero = res.estado;
            res.descripcion = QStringLiteral("El servidor respondió ") + QString::number(res.estado) + ' ' +
                              r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        }
    } else {
        res.numero = r->error() == QNetworkReply::NoError ? int(QNetworkReply::UnknownNetworkError) : int(r->error());
        res.descripcion = DescripcionError(res.numero);
    }
    leido_.clear();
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
    case kErrorRespuestaLarga: return QStringLiteral("Respuesta demasiado larga");
    default: return QStringLiteral("Error de red");
    }
}

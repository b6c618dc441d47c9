#include "Red.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// A body shorter than its declared length: the connection closed before the reply ended. Qt
// reports this as RemoteHostClosedError, but not when the close reaches it with the last bytes.
bool cortadaAntesDeSuLargo(QNetworkReply *r, qint64 leidos) {
    bool ok = false;
    const qint64 declarado = r->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && leidos < declarado;
}

// The errors Qt gives for an HTTP status of 400 or more, whose page is read whole: such a reply
// is the server's answer. Any other error, whatever the status (a redirect refused or looping,
// a connection cut), leaves the reply incomplete.
bool errorDelEstado(QNetworkReply::NetworkError e, int estado) {
    if (estado < 400)
        return false;
    switch (e) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError: return true;
    default: return false;
    }
}

// A reply whose body is encoded (gzip, deflate ...).
bool comprimida(QNetworkReply *r) {
    const QByteArray c = r->rawHeader("Content-Encoding").trimmed();
    return !c.isEmpty() && c.compare("identity", Qt::CaseInsensitive) != 0;
}

// A text of the server (its reason phrase) as one short line: it may send thousands of characters.
QString razonBreve(const QString &razon) {
    constexpr int kLargo = 60;
    const QString r = razon.simplified();
    return r.size() <= kLargo ? r : r.left(kLargo - 3) + QStringLiteral("...");
}
} // namespace

QString AvisoConMotivo(const QString &aviso, const RespuestaWeb &r) {
    if (r.llego || r.vencida || r.descripcion.isEmpty())
        return aviso;
    return aviso + QStringLiteral("\r\n") + r.descripcion;
}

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
    // Left to itself Qt asks for gzip and inflates the body, but then it drops the declared
    // length and takes a stream cut short for a whole one; so no reply is asked for compressed.
    pedido.setRawHeader("Accept-Encoding", "identity");
    leido_.clear();
    limiteActual_ = qMax<qint64>(1, limite_);
    QNetworkReply *r = red_.get(pedido);
    actual_ = r;
    // Read as it comes, so no more than the limit is ever held; a declared length past the
    // limit stops the transfer before its body.
    connect(r, &QNetworkReply::metaDataChanged, this, [this, r] {
        if (r != actual_)
            return;
        // Compressed though not asked for: its body is never read nor inflated.
        if (comprimida(r)) {
            terminar(Fin::Comprimida);
            return;
        }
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
    if (como == Fin::Completa && comprimida(r))
        como = Fin::Comprimida;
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
    } else if (como == Fin::Comprimida) {
        r->abort();
        res.numero = kErrorRespuestaComprimida;
        res.descripcion = QStringLiteral("El servidor envió la respuesta comprimida (") +
                          razonBreve(QString::fromLatin1(r->rawHeader("Content-Encoding"))) +
                          QStringLiteral(") sin que se le pidiera");
    } else if (estado.isValid() && (r->error() == QNetworkReply::NoError || errorDelEstado(r->error(), res.estado)) &&
               !cortadaAntesDeSuLargo(r, leido_.size())) {
        res.llego = true;
        res.cuerpo = leido_;
        res.tipo = r->rawHeader("Content-Type");
        if (!res.exito()) {
            res.numero = res.estado;
            res.descripcion = QStringLiteral("El servidor respondió ") + QString::number(res.estado) + ' ' +
                              razonBreve(r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        }
    } else {
        res.numero = r->error() != QNetworkReply::NoError && !errorDelEstado(r->error(), res.estado)
                         ? int(r->error())
                         : int(QNetworkReply::RemoteHostClosedError); // cut short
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
    case QNetworkReply::ProtocolFailure: return QStringLiteral("La respuesta no respeta el protocolo HTTP");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("El servidor redirige sin fin (demasiadas redirecciones)");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Redirección rechazada: de una conexión segura (https) a una sin cifrar (http)");
    case QNetworkReply::UnknownContentError: return QStringLiteral("El contenido de la respuesta no es válido");
    case kErrorRespuestaLarga: return QStringLiteral("Respuesta demasiado larga");
    default: return QStringLiteral("Error de red");
    }
}

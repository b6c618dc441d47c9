#include "Red.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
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

bool comprimida(QNetworkReply *r) { return RespuestaComprimida(r->rawHeader("Content-Encoding")); }

// A text of the server (its reason phrase) as one short line: it may send thousands of characters.
QString razonBreve(const QString &razon) {
    constexpr int kLargo = 60;
    const QString r = razon.simplified();
    return r.size() <= kLargo ? r : r.left(kLargo - 3) + QStringLiteral("...");
}
} // namespace

qint64 LargoDeclarado(const QByteArray &valor) {
    if (valor.trimmed().isEmpty())
        return -1;
    qint64 largo = -1;
    for (const QByteArray &v : valor.split(',')) {
        bool ok = false;
        const qint64 n = v.trimmed().toLongLong(&ok);
        if (!ok || n < 0 || (largo >= 0 && n != largo))
            return kLargoContradictorio;
        largo = n;
    }
    return largo;
}

bool SinCuerpo(int estado) { return (estado >= 100 && estado < 200) || estado == 204 || estado == 304; }

bool RespuestaComprimida(const QByteArray &codificacion) {
    const QByteArray c = codificacion.trimmed();
    return !c.isEmpty() && c.compare("identity", Qt::CaseInsensitive) != 0;
}

QString TextoDeEstado(int estado, const QString &razon) {
    return QStringLiteral("El servidor respondió ") + QString::number(estado) + ' ' + razonBreve(razon);
}

QString TextoRespuestaComprimida(const QByteArray &codificacion) {
    return QStringLiteral("El servidor envió la respuesta comprimida (") +
           razonBreve(QString::fromLatin1(codificacion)) + QStringLiteral(") sin que se le pidiera");
}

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
        const QVariant estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (largo.isValid() && largo.toLongLong() > limiteActual_ && !SinCuerpo(estado.toInt()))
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
        res.descripcion = TextoRespuestaComprimida(r->rawHeader("Content-Encoding"));
    } else if (estado.isValid() && !SinCuerpo(res.estado) &&
               LargoDeclarado(r->rawHeader("Content-Length")) == kLargoContradictorio) {
        res.numero = QNetworkReply::ProtocolFailure;
        res.descripcion = DescripcionError(res.numero);
    } else if (estado.isValid() && (r->error() == QNetworkReply::NoError || errorDelEstado(r->error(), res.estado)) &&
               (SinCuerpo(res.estado) || leido_.size() >= LargoDeclarado(r->rawHeader("Content-Length")))) {
        // Qt sometimes reports a body cut short as finished when the close comes with its last
        // bytes: only its declared length tells. A 1xx, 204 or 304 reply has no body whatever
        // length it declares.
        res.llego = true;
        res.cuerpo = leido_;
        res.tipo = r->rawHeader("Content-Type");
        if (!res.exito()) {
            res.numero = res.estado;
            res.descripcion = TextoDeEstado(res.estado, r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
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

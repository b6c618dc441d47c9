/*
 * Implements the HTTP client on libcurl's multi interface. ClienteWeb turns libcurl's socket and
 * timer callbacks into QSocketNotifiers and a single-shot QTimer, so the Qt event loop drives
 * transfers through accion(). revisar() then hands each finished transfer to its channel. Each
 * CanalWeb holds at most one Pedido, the easy handle plus the reply being parsed. Pedido's header
 * and write callbacks enforce the limits and reject compressed or contradictory replies by
 * returning 0, which makes libcurl abort. terminar() turns the Pedido's state and libcurl's code
 * into a RespuestaWeb for completo(), and pedirYEsperar() waits for it in a local loop.
 */
#include "Red.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QSocketNotifier>

#include <curl/curl.h>

#include <mutex>

namespace {
// A text of the server (its reason phrase) as one short line: it may send thousands of characters.
QString razonBreve(const QString &razon) {
    // A text longer than 60 characters keeps 57 of them plus "...", so the result never exceeds
    // 60.
    constexpr int kLargo = 60;
    // simplified() turns line breaks and runs of whitespace into single blanks.
    const QString r = razon.simplified();
    return r.size() <= kLargo ? r : r.left(kLargo - 3) + QStringLiteral("...");
}

// The failure text of a proxy that refused the tunnel to an https address (its answer to CONNECT).
QString textoDeProxy(long estado, const QString &razon) {
    return QStringLiteral("El proxy respondió ") + QString::number(estado) + ' ' + razonBreve(razon);
}

// As many as a browser follows.
constexpr long kMaxRedirecciones = 20;

// One file name for the whole process: ponerCertificadosDePrueba sets it, and every later navegar
// reads it.
QString &certificadosDePrueba() {
    static QString archivo;
    return archivo;
}

// The codings of a Transfer-Encoding other than chunked (which libcurl reads): none is asked for.
QByteArray codificacionDeTransferencia(const QByteArray &valor) {
    // For "gzip, chunked" this gives "gzip", and for "chunked" or "identity" it gives "". An empty
    // result means the transfer coding needs nothing that was not asked for.
    QList<QByteArray> otras;
    for (const QByteArray &v : valor.split(',')) {
        const QByteArray c = v.trimmed().toLower();
        if (!c.isEmpty() && c != "chunked" && c != "identity")
            otras << v.trimmed();
    }
    return otras.join(", ");
}
} // namespace

// "10" and "10, 10" give 10, while "10, 12", "abc", "-5" and "10," (its empty last value) give
// kLargoContradictorio. A blank value gives -1.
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
    // An empty value, or "identity" in any letter case, counts as uncompressed. "identity, gzip"
    // counts as compressed, since it is compared whole.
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

// What the transfer in flight has read, as its bytes arrive.
struct CanalWeb::Pedido {
    // Fin records why a callback stopped the transfer. terminar reads it before libcurl's code,
    // because a callback returning 0 makes libcurl report only a write error.
    enum class Fin { Ninguno, Excedida, Comprimida, Protocolo };
    CanalWeb *canal = nullptr;
    // The channel's request number at navegar; terminar uses it to drop reports of requests that
    // were since replaced.
    quint64 numero = 0;
    CURL *easy = nullptr;
    curl_slist *cabeceras = nullptr;
    // Copied from the channel at navegar, so ponerLimite affects only later requests.
    qint64 limite = kLimiteRespuesta;
    Fin fin = Fin::Ninguno;
    bool segura = false; // began on https
    // The reply being read (a redirect or a 1xx reply starts anew).
    int estado = 0;
    QString razon;
    // Content-Encoding, Transfer-Encoding and Content-Length are joined over repeated headers with
    // ", ". Content-Type and Location keep the last value.
    QByteArray tipo, codificacion, transferencia, largos, destino;
    bool enCuerpo = false; // its headers ended
    // Never reset at a new status line, so it counts the redirects' and 1xx replies' header bytes
    // too.
    qint64 bytesDeCabecera = 0;
    QByteArray cuerpo;
    // libcurl writes its error text here (CURLOPT_ERRORBUFFER); it lives exactly as long as the
    // easy handle.
    char error[CURL_ERROR_SIZE] = {};

    ~Pedido() {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(cabeceras);
    }

    // A header line, the status line, the blank line that ends them or a trailer's line.
    bool cabecera(const char *datos, size_t n) {
        // Counted before any other test, so status lines, blank lines and trailer lines all count
        // toward kLimiteCabeceras.
        bytesDeCabecera += qint64(n);
        if (bytesDeCabecera > kLimiteCabeceras) {
            fin = Fin::Excedida;
            return false;
        }
        // trimmed() drops the CRLF, so the blank line that ends the headers becomes empty.
        const QByteArray linea = QByteArray(datos, qsizetype(n)).trimmed();
        if (linea.startsWith("HTTP/")) { // a new reply
            const qsizetype a = linea.indexOf(' ');
            const qsizetype b = linea.indexOf(' ', a + 1);
            // "HTTP/1.1 404 Not Found" gives a=8, b=12, estado 404 and razon "Not Found". "HTTP/2
            // 200" has no second blank (b=-1), so it gives 200 and an empty razon.
            estado = linea.mid(a + 1, b < 0 ? -1 : b - a - 1).toInt();
            razon = b < 0 ? QString() : QString::fromLatin1(linea.mid(b + 1)).trimmed();
            // The previous reply's headers (a redirect or a 1xx) are forgotten, so cabecerasLeidas
            // judges only this reply's.
            tipo.clear();
            codificacion.clear();
            transferencia.clear();
            largos.clear();
            destino.clear();
            cuerpo.truncate(0); // its room kept
            enCuerpo = false;
            return true;
        }
        if (enCuerpo) // the trailer's lines: counted, no more
            return true;
        if (linea.isEmpty()) {
            enCuerpo = true;
            // Runs once per reply, at the blank line; returning false stops the transfer before
            // any body byte.
            return cabecerasLeidas();
        }
        const qsizetype c = linea.indexOf(':');
        // A line without a colon, or starting with one, is ignored.
        if (c <= 0)
            return true;
        const QByteArray nombre = linea.left(c).trimmed().toLower();
        const QByteArray valor = linea.mid(c + 1).trimmed();
        // Two Content-Length headers of 10 and 12 leave largos "10, 12", which LargoDeclarado
        // reports as contradictory.
        const auto unir = [&](QByteArray &a) { a = a.isEmpty() ? valor : a + ", " + valor; };
        if (nombre == "content-type")
            tipo = valor;
        else if (nombre == "content-encoding")
            unir(codificacion);
        else if (nombre == "transfer-encoding")
            unir(transferencia);
        else if (nombre == "content-length")
            unir(largos);
        else if (nombre == "location")
            destino = valor;
        return true;
    }

    // The reply's headers came: one compressed, of lengths that disagree or declaring more than
    // the limit stops here, before its body. A 1xx reply and a redirect to follow have none.
    bool cabecerasLeidas() {
        // These replies are not final: their headers are reset when the next status line arrives.
        if ((estado >= 100 && estado < 200) || (estado >= 300 && estado < 400 && !destino.isEmpty()))
            return true;
        // Compression is tested before SinCuerpo, so a 204 or 304 carrying Content-Encoding gzip
        // also fails.
        if (RespuestaComprimida(codificacion) || !codificacionDeTransferencia(transferencia).isEmpty()) {
            fin = Fin::Comprimida;
            return false;
        }
        if (SinCuerpo(estado))
            return true;
        // -1 (no Content-Length) passes; such a body is bounded only by datos() as it arrives.
        const qint64 largo = LargoDeclarado(largos);
        if (largo == kLargoContradictorio) {
            fin = Fin::Protocolo;
            return false;
        }
        // With the 16 KB limit (16384), a declared length of 20000 stops here before the body.
        if (largo > limite) {
            fin = Fin::Excedida;
            return false;
        }
        return true;
    }

    bool datos(const char *d, size_t n) {
        // Tested before appending, so cuerpo never grows past limite. Holding 16000 bytes under a
        // 16384 limit, a 1000-byte chunk is refused whole.
        if (cuerpo.size() + qint64(n) > limite) {
            fin = Fin::Excedida;
            return false;
        }
        cuerpo.append(d, qsizetype(n));
        return true;
    }

    static size_t alCabecera(char *d, size_t tam, size_t n, void *yo) {
        // Any count other than tam*n makes libcurl abort the transfer; fin keeps the reason.
        return static_cast<Pedido *>(yo)->cabecera(d, tam * n) ? tam * n : 0;
    }
    static size_t alDatos(char *d, size_t tam, size_t n, void *yo) {
        return static_cast<Pedido *>(yo)->datos(d, tam * n) ? tam * n : 0;
    }
};

// The notifiers of one socket libcurl watches.
struct ClienteWeb::Vigia {
    QSocketNotifier *lee = nullptr;
    QSocketNotifier *escribe = nullptr;
};

ClienteWeb::ClienteWeb(QObject *padre) : QObject(padre) {
    static std::once_flag iniciado;
    // curl_global_init must run once per process before libcurl is used; call_once keeps it to one
    // call however many clients are made.
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &ClienteWeb::alSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &ClienteWeb::alReloj);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    reloj_.setSingleShot(true);
    // When the timer expires, libcurl is told its time-out has come (CURL_SOCKET_TIMEOUT).
    connect(&reloj_, &QTimer::timeout, this, [this] { accion(CURL_SOCKET_TIMEOUT, 0); });
}

ClienteWeb::~ClienteWeb() {
    curl_multi_cleanup(multi_);
    for (Vigia *v : std::as_const(vigias_)) {
        delete v->lee;
        delete v->escribe;
        delete v;
    }
}

void ClienteWeb::ponerCertificadosDePrueba(const QString &archivoPem) { certificadosDePrueba() = archivoPem; }

// libcurl reports what to watch on a socket: in, out, both or remove. Each direction gets its own
// notifier, made on first need and re-enabled later. A direction no longer asked for is released.
int ClienteWeb::alSocket(void *, int socket, int que, void *yo, void *) {
    auto *c = static_cast<ClienteWeb *>(yo);
    Vigia *v = c->vigias_.value(socket);
    const auto soltar = [](QSocketNotifier *&n) {
        if (!n)
            return;
        // It may be the notifier that called: it goes once its signal returns.
        n->setEnabled(false);
        n->deleteLater();
        n = nullptr;
    };
    if (que == CURL_POLL_REMOVE) {
        if (v) {
            soltar(v->lee);
            soltar(v->escribe);
            // The Vigia is freed only after its notifiers are released.
            delete c->vigias_.take(socket);
        }
        return 0;
    }
    if (!v)
        v = c->vigias_[socket] = new Vigia;
    const auto vigilar = [c, socket](QSocketNotifier *&n, QSocketNotifier::Type tipo, int bits) {
        if (!n) {
            n = new QSocketNotifier(socket, tipo, c);
            // bits tells libcurl which direction became ready when the notifier fires.
            QObject::connect(n, &QSocketNotifier::activated, c, [c, socket, bits] { c->accion(socket, bits); });
        }
        n->setEnabled(true);
    };
    if (que & CURL_POLL_IN)
        vigilar(v->lee, QSocketNotifier::Read, CURL_CSELECT_IN);
    else
        soltar(v->lee);
    if (que & CURL_POLL_OUT)
        vigilar(v->escribe, QSocketNotifier::Write, CURL_CSELECT_OUT);
    else
        soltar(v->escribe);
    return 0;
}

// ms -1 means libcurl wants no timer, and 0 means act at once (the next event loop pass). The wait
// is capped at one day (86400000 ms) so it fits QTimer's int.
int ClienteWeb::alReloj(void *, long ms, void *yo) {
    auto *c = static_cast<ClienteWeb *>(yo);
    if (ms < 0)
        c->reloj_.stop();
    else
        c->reloj_.start(int(qMin<long>(ms, 24L * 3600 * 1000)));
    return 0;
}

void ClienteWeb::accion(int socket, int bits) {
    int corriendo = 0;
    curl_multi_socket_action(multi_, socket, bits, &corriendo);
    // Each socket or timer event ends with revisar(), so a finished transfer is reported in the
    // same pass.
    revisar();
}

void ClienteWeb::revisar() {
    // Every ended transfer first, then their reports: a report may start or stop requests.
    struct Terminado {
        // QPointer: a channel destroyed by an earlier report in this pass is skipped rather than
        // called.
        QPointer<CanalWeb> canal;
        quint64 numero;
        int codigo;
    };
    QList<Terminado> terminados;
    int quedan = 0;
    while (CURLMsg *m = curl_multi_info_read(multi_, &quedan)) {
        if (m->msg != CURLMSG_DONE)
            continue;
        CanalWeb::Pedido *p = nullptr;
        // CURLINFO_PRIVATE returns the Pedido pointer navegar stored in the handle.
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &p);
        if (p)
            terminados.append({p->canal, p->numero, int(m->data.result)});
    }
    for (const Terminado &t : terminados)
        if (t.canal)
            t.canal->terminar(t.numero, t.codigo);
}

CanalWeb::CanalWeb(ClienteWeb &red, const QString &nombre, QObject *padre)
    : QObject(padre), red_(red), plazo_(new QTimer(this)) {
    setObjectName(nombre);
    plazo_->setSingleShot(true);
    // The channel's own time-out, with the same wait given to libcurl; it reports whatever request
    // is current when it fires, as code -1.
    connect(plazo_, &QTimer::timeout, this, [this] { terminar(numero_, -1); });
}

// Destroying a channel with a request in flight emits interrumpido(), never completo().
CanalWeb::~CanalWeb() { detener(); }

void CanalWeb::navegar(const QUrl &url, int esperaMs, bool sinCache) {
    // The previous request is removed first and reported only through interrumpido().
    detener();
    ++numero_;
    auto p = std::make_unique<Pedido>();
    p->canal = this;
    p->numero = numero_;
    // A limit of zero or less becomes 1 byte.
    p->limite = qMax<qint64>(1, limite_);
    p->segura = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // Room for the whole limit up front, so the body never moves as it grows (a move holds it
    // twice); pages not written to take no memory.
    p->cuerpo.reserve(qMin<qint64>(p->limite, 16 * 1024 * 1024));
    CURL *e = p->easy = curl_easy_init();
    const QByteArray direccion = url.toEncoded();
    curl_easy_setopt(e, CURLOPT_URL, direccion.constData());
    // revisar() finds the Pedido again through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, p.get());
    // Keeps libcurl from using signals (as for DNS time-outs).
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, p->error);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect from https may only lead to https.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, p->segura ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirecciones);
    // libcurl's time-out and plazo_ use the same wait; terminar reports either one as a time-out.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(qMax(1, esperaMs)));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Mozilla/5.0");
    // Bodies are never inflated: a reply compressed though not asked for fails at its headers.
    curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Asks for an uncompressed reply; cabecerasLeidas enforces it.
    p->cabeceras = curl_slist_append(p->cabeceras, "Accept-Encoding: identity");
    if (sinCache) {
        p->cabeceras = curl_slist_append(p->cabeceras, "Cache-Control: no-cache");
        p->cabeceras = curl_slist_append(p->cabeceras, "Pragma: no-cache");
    }
    // The list must outlive the transfer: the Pedido owns it and frees it after the easy handle.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, p->cabeceras);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Pedido::alCabecera);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, p.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Pedido::alDatos);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, p.get());
    const QString &ca = certificadosDePrueba();
    if (!ca.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, ca.toLocal8Bit().constData());
    // Only the pointer moves, so the Pedido address handed to libcurl stays valid.
    actual_ = std::move(p);
    curl_multi_add_handle(red_.multi_, e);
    plazo_->start(qMax(1, esperaMs));
}

// The transfer in flight leaves the client, reporting nothing.
void CanalWeb::soltar() {
    // The easy handle leaves the multi handle before the Pedido, and the easy handle with it, is
    // destroyed.
    plazo_->stop();
    if (actual_) {
        curl_multi_remove_handle(red_.multi_, actual_->easy);
        actual_.reset();
    }
}

void CanalWeb::detener() {
    // With nothing in flight, only the timer is stopped and nothing is emitted.
    if (!actual_) {
        plazo_->stop();
        return;
    }
    soltar();
    emit interrumpido();
}

namespace {
// The failure number of a libcurl code (a QNetworkReply error, as the texts are numbered).
int numeroDeCurl(int codigo, bool segura, const char *error) {
    switch (codigo) {
    case CURLE_COULDNT_CONNECT: return QNetworkReply::ConnectionRefusedError;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return QNetworkReply::HostNotFoundError;
    case CURLE_OPERATION_TIMEDOUT: return QNetworkReply::TimeoutError;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR: return QNetworkReply::RemoteHostClosedError;
    case CURLE_RECV_ERROR:
        // Malformed chunking, or the connection lost.
        return QByteArray(error).contains("chunk") ? QNetworkReply::ProtocolFailure
                                                   : QNetworkReply::RemoteHostClosedError;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: return QNetworkReply::ProtocolFailure;
    case CURLE_TOO_MANY_REDIRECTS: return QNetworkReply::TooManyRedirectsError;
    // A header line past libcurl's own bound (CURL_MAX_HTTP_HEADER), before ours is reached.
    case CURLE_OUT_OF_MEMORY:
#if LIBCURL_VERSION_NUM >= 0x080600
    case CURLE_TOO_LARGE:
#endif
        return kErrorRespuestaLarga;
    case CURLE_SSL_CACERT_BADFILE: return kErrorSinCertificados;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // From https, only a redirect elsewhere gets here.
        return segura ? QNetworkReply::InsecureRedirectError : QNetworkReply::ProtocolUnknownError;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return QNetworkReply::SslHandshakeFailedError;
    default: return QNetworkReply::UnknownNetworkError;
    }
}
} // namespace

void CanalWeb::terminar(quint64 numero, int codigo) {
    // Drops a report for anything but the current request: a stale time-out, a replaced transfer,
    // or the second of two reports for one transfer.
    if (!actual_ || numero != numero_ || actual_->numero != numero)
        return;
    plazo_->stop();
    curl_multi_remove_handle(red_.multi_, actual_->easy);
    // actual_ is empty while completo() is emitted, so a handler may call navegar; the Pedido is
    // freed when terminar returns.
    const std::unique_ptr<Pedido> p = std::move(actual_);
    RespuestaWeb res;
    // A 1xx status, or none, becomes 0. A transfer cut after its headers keeps the final reply's
    // status.
    res.estado = p->estado >= 200 ? p->estado : 0;
    // Checked in order: time-out, then a callback's stop, then the transfer's own result.
    if (codigo == -1 || codigo == CURLE_OPERATION_TIMEDOUT) {
        res.vencida = true;
        res.numero = QNetworkReply::TimeoutError;
        res.descripcion = DescripcionError(res.numero);
    } else if (p->fin == Pedido::Fin::Excedida) {
        res.excedida = true;
        res.numero = kErrorRespuestaLarga;
        res.descripcion = DescripcionError(res.numero);
    } else if (p->fin == Pedido::Fin::Comprimida) {
        res.numero = kErrorRespuestaComprimida;
        const QByteArray transferencia = codificacionDeTransferencia(p->transferencia);
        // Content-Encoding gzip reads "(gzip)". With no Content-Encoding, Transfer-Encoding "gzip,
        // chunked" also reads "(gzip)".
        res.descripcion = TextoRespuestaComprimida(RespuestaComprimida(p->codificacion) ? p->codificacion : transferencia);
    } else if (p->fin == Pedido::Fin::Protocolo) {
        res.numero = QNetworkReply::ProtocolFailure;
        res.descripcion = DescripcionError(res.numero);
    } else if (codigo == CURLE_OK && res.estado > 0) {
        res.llego = true;
        res.cuerpo = p->cuerpo;
        res.tipo = p->tipo;
        if (!res.exito()) {
            res.numero = res.estado;
            res.descripcion = TextoDeEstado(res.estado, p->razon);
        }
    } else if (long tunel = 0; codigo != CURLE_OK &&
                                 curl_easy_getinfo(p->easy, CURLINFO_HTTP_CONNECTCODE, &tunel) == CURLE_OK &&
                                 tunel >= 300) {
        // The proxy refused the tunnel: its answer is no status of the server, which nothing reached.
        res.estado = 0;
        // 407 asks for proxy credentials; any other status of 300 or more is a refusal.
        res.numero = tunel == 407 ? QNetworkReply::ProxyAuthenticationRequiredError
                                  : QNetworkReply::ProxyConnectionRefusedError;
        res.descripcion = textoDeProxy(tunel, p->razon);
    } else {
        // CURLE_OK without a final status (nothing past a 1xx) counts as a protocol failure.
        res.numero = codigo == CURLE_OK ? int(QNetworkReply::ProtocolFailure) : numeroDeCurl(codigo, p->segura, p->error);
        // Also marks the case where libcurl's own header bound stopped the transfer.
        res.excedida = res.numero == kErrorRespuestaLarga;
        res.descripcion = DescripcionError(res.numero);
    }
    emit completo(res);
}

// navegar may run before the connections: completo() and interrumpido() are emitted only later,
// from the event loop.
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
    bucle.exec(banderas);
    // Back with neither: QCoreApplication::exit is ending every event loop (and any later exec()
    // returns at once), so the request is dropped and reported as cancelled.
    const bool saliendo = !listo && !cortado;
    disconnect(c);
    disconnect(i);
    // detener() emits interrumpido() here, but the connection to this loop is already gone.
    if (saliendo)
        detener();
    else if (banderas & QEventLoop::ExcludeUserInputEvents)
        QCoreApplication::processEvents(); // the input held back (a window's close box) is served now
    if (!listo) { // replaced by another request on this channel, or the program is ending
        res.vencida = true;
        res.numero = QNetworkReply::OperationCanceledError;
        res.descripcion = DescripcionError(res.numero);
    }
    return res;
}

// An HTTP status passed here falls to the default text; terminar words statuses with TextoDeEstado
// instead.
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
    case kErrorSinCertificados:
        return QStringLiteral("Faltan los certificados del sistema para la conexión segura "
                              "(instale el paquete ca-certificates)");
    default: return QStringLiteral("Error de red");
    }
}

// The online plumbing: the password encoding, the query builder against the server's decoded
// query, the built-in addresses, the reply text and its values, and the channels (a new request
// aborts the one in flight, the time-out, failures described without their address).
#include "Consulta.h"
#include "ProgramaDePrueba.h"
#include "ServidorCrudo.h"
#include "TestHttpServer.h"
#include "contest/ActualizacionMaster.h"
#include "online/Consultas.h"
#include "online/Red.h"
#include "settings/ReglasAjustes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>

#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <sys/socket.h>

namespace {
// A TLS server on 127.0.0.1 with a certificate of its own, made out to 127.0.0.1. While it
// lives, new requests trust that certificate (in place of the system's) unless it is made
// untrusted.
class ServidorTls {
public:
    // Starts from the process's default TLS configuration and adds the certificate and key from
    // the fixtures. It listens on a free port of 127.0.0.1.
    explicit ServidorTls(bool confiable = true) : original_(QSslConfiguration::defaultConfiguration()) {
        QFile crt(QStringLiteral(FIXTURES_DIR "/online/servidor.crt"));
        QFile clave(QStringLiteral(FIXTURES_DIR "/online/servidor.key"));
        // If either fixture file cannot be opened, the constructor returns early: escucha_ stays
        // false and no test trust is installed.
        if (!crt.open(QIODevice::ReadOnly) || !clave.open(QIODevice::ReadOnly))
            return;
        const QSslCertificate certificado(&crt, QSsl::Pem);
        QSslConfiguration deServidor = original_;
        deServidor.setLocalCertificate(certificado);
        deServidor.setPrivateKey(QSslKey(&clave, QSsl::Rsa, QSsl::Pem));
        servidor.setSslConfiguration(deServidor);
        // Only a trusted server installs its certificate for the client. An untrusted one leaves
        // the client's own trust store in place, so the handshake is expected to fail.
        if (confiable)
            ClienteWeb::ponerCertificadosDePrueba(crt.fileName());
        // Listening only counts when the certificate parsed and the listen succeeded. Port 0 lets
        // the system pick a free port.
        escucha_ = !certificado.isNull() && servidor.listen(QHostAddress::LocalHost, 0);
    }
    // Ends the test trust when the server goes out of scope, so later requests in the same process
    // do not trust the fixture certificate.
    ~ServidorTls() { ClienteWeb::ponerCertificadosDePrueba({}); }
    // Copying is deleted so that only one object, and one destructor, manages the test trust.
    ServidorTls(const ServidorTls &) = delete;
    ServidorTls &operator=(const ServidorTls &) = delete;

    bool escucha() const { return escucha_; }
    // "https://<host>:<port>", with no trailing "/".
    QString base(const QString &host = QStringLiteral("127.0.0.1")) const {
        // The port is read from the live server. Passing "localhost" gives an address that does
        // not match the certificate's name.
        return QStringLiteral("https://%1:%2").arg(host).arg(servidor.serverPort());
    }
    // Public so that tests can connect to its connection signals and read what clients send.
    QSslServer servidor;

private:
    // The default configuration as it was at construction. The server's own configuration is built
    // from it.
    const QSslConfiguration original_;
    bool escucha_ = false;
};

// The peak of the process's resident memory in KB since the last reset.
qint64 PicoDeMemoriaKb() {
    // Returns -1 when the status file cannot be opened or has no VmHWM line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The value after "VmHWM:" is trimmed, and its first blank-separated word is the number of KB.
    // For example, "VmHWM:    12345 kB" gives 12345.
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
// Lowers the peak of resident memory to what is resident now.
void ReiniciarPicoDeMemoria() {
    // If the file cannot be opened for writing, the peak is left as it is.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A reply whose body is sent in chunks of this size, ending with its last chunk.
QByteArray EnTrozos(const QByteArray &cuerpo, int trozo) {
    // Each chunk is its size in hex, CRLF, the data, and CRLF. For example, "abcde" with trozo 2
    // gives "2\r\nab\r\n2\r\ncd\r\n1\r\ne\r\n" and then the last chunk "0\r\n\r\n". It returns
    // only the body, with no headers.
    QByteArray out;
    for (qsizetype i = 0; i < cuerpo.size(); i += trozo)
        out += QByteArray::number(cuerpo.mid(i, trozo).size(), 16) + "\r\n" + cuerpo.mid(i, trozo) + "\r\n";
    return out + "0\r\n\r\n";
}

// A raw reply: `cabeza` then `relleno` repeated until `total` bytes went out (-1: without end).
std::function<QByteArray(qint64)> Crudo(const QByteArray &cabeza, const QByteArray &relleno = {}, qint64 total = 0) {
    // `enviado` is the count of bytes already sent. The first call, at 0, returns the head.
    return [=](qint64 enviado) -> QByteArray {
        if (enviado == 0)
            return cabeza;
        // An empty result ends the reply. That happens with no filler, or once `total` is reached.
        // With the default total of 0, nothing follows the head.
        if (relleno.isEmpty() || (total >= 0 && enviado >= total))
            return {};
        QByteArray trozo;
        // The filler is repeated until the piece holds at least 64 KB, so each write is large.
        while (trozo.size() < 64 * 1024)
            trozo += relleno;
        // With a bound, the last piece is trimmed to what remains. For example, total 100000 with
        // 70000 sent gives at most 30000 bytes. With -1, the piece is returned whole, with no end.
        return total >= 0 ? trozo.left(total - enviado) : trozo;
    };
}

// A master list of some 5 KB, a call a line.
QByteArray ListaDePrueba() {
    // Builds lines "LU<n>ABC\n", where n is the list's size so far: "LU0ABC\n" (7 bytes), then
    // "LU7ABC\n", and so on. The same list comes out on every call, so a handler and a test's
    // expectation agree.
    QByteArray lista;
    // The loop stops at the first size of 5000 or more, so the list runs slightly past 5000 bytes.
    while (lista.size() < 5000)
        lista += "LU" + QByteArray::number(lista.size()) + "ABC\n";
    return lista;
}
} // namespace

// Each slot tests one part of the network layer directly: the encoding and parsing functions, a
// named channel, or the master list's channel.
class TstRed : public QObject {
    Q_OBJECT
private slots:
    void codificarURL_data();
    void codificarURL();
    void valoresDeIdaYVuelta_data();
    void valoresDeIdaYVuelta();
    void direccionesConSecretosSonSeguras();
    void textoDeXml_data();
    void textoDeXml();
    void valorEtiqueta_data();
    void valorEtiqueta();
    void nuevoPedidoAbortaElAnterior();
    void vencimientoYFallas_data();
    void vencimientoYFallas();
    void respuestasLargasYCortadas_data();
    void respuestasLargasYCortadas();
    void largosDeclarados_data();
    void largosDeclarados();
    void listaMaster_data();
    void listaMaster();
    void listaMasterConTls_data();
    void listaMasterConTls();
    void respuestasComprimidas_data();
    void respuestasComprimidas();
    void respuestasHostiles_data();
    void respuestasHostiles();
    void flujoSinFin_data();
    void flujoSinFin();
    void trozosDeUnByte_data();
    void trozosDeUnByte();
    void proxyDelEntorno();
    void proxyQueRechaza_data();
    void proxyQueRechaza();
    void redirecciones_data();
    void redirecciones();
    void razonDeUnaLinea();
    void textoDeRespuesta_data();
    void textoDeRespuesta();
    void ajusteDeLineas();
};

// The characters that have a meaning in a query or URL, each encoded as '%' and two uppercase hex
// digits.
void TstRed::codificarURL_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("salida");
    const char *pares[][2] = {{"%", "%25"}, {"!", "%21"}, {"*", "%2A"}, {"'", "%27"}, {"(", "%28"},
                              {")", "%29"}, {";", "%3B"}, {":", "%3A"}, {"@", "%40"}, {"&", "%26"},
                              {"=", "%3D"}, {"+", "%2B"}, {"$", "%24"}, {",", "%2C"}, {"/", "%2F"},
                              {"?", "%3F"}, {"#", "%23"}, {"[", "%5B"}, {"]", "%5D"}};
    for (auto &p : pares)
        QTest::newRow(p[0]) << QString::fromLatin1(p[0]) << QString::fromLatin1(p[1]);
    // '%' is encoded as well as '&', so "a%&b" becomes "a%25%26b" with no double encoding.
    QTest::newRow("percent first") << "a%&b" << "a%25%26b";
    // An escape typed as text is not kept as an escape: its '%' is encoded, which gives "%2526".
    QTest::newRow("escape typed as text") << "%26" << "%2526";
    // A blank, accented letters and "-_.~" come back from CodificarURL unchanged.
    QTest::newRow("blank and accents pass") << "clave ñá-_.~" << "clave ñá-_.~";
    QTest::newRow("other characters pass") << "<\"^`{|}>\\" << "<\"^`{|}>\\";
}

void TstRed::codificarURL() {
    QFETCH(QString, entrada);
    QFETCH(QString, salida);
    QCOMPARE(CodificarURL(entrada), salida);
}

void TstRed::valoresDeIdaYVuelta_data() {
    // Values with separators, escapes, markup, quotes, a line break and non-ASCII letters. Each is
    // sent as a user value and as a password value.
    QTest::addColumn<QString>("valor");
    for (const char *v : {";", "&", "=", "#", "%", "+", " ", "ñ", "/", "a&b=c;d#e", "%26", "100%", "<b>x</b>",
                          "q\"u'o`te", "línea\r\nnueva", "LU1ABC/P", "plain"})
        QTest::newRow(v) << QString::fromUtf8(v);
}

// Every value, password or not, reaches the server whole, with either separator, and no value
// adds or changes a key.
void TstRed::valoresDeIdaYVuelta() {
    // Each value goes through ArmarPedido and a channel to the server, once with '&' and once with
    // ';' as separator. The server's decoded query must match.
    QFETCH(QString, valor);
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t(false);
    for (char sep : {'&', ';'}) {
        // Requests are cleared for each separator, so the count and the first request refer to
        // this pass only.
        s.requests.clear();
        // The third field marks the password entry. "otro" comes last, so a separator leaking out
        // of a value would change what follows it.
        const QUrl url = ArmarPedido(s.baseUrl(), QStringLiteral("/x/?"),
                                     {{"user", valor}, {"pass", valor, true}, {"otro", QStringLiteral("fin")}}, sep);
        QVERIFY(!url.toString().isEmpty());
        // A real round trip with a 5000 ms wait. The failure message shows the channel's
        // description.
        const RespuestaWeb r = t->canal("prueba").pedirYEsperar(url, 5000);
        QVERIFY2(r.llego, qPrintable(r.descripcion));
        QCOMPARE(s.requests.size(), 1);
        const auto &pedido = s.requests.first();
        QCOMPARE(consulta::ruta(pedido), QByteArray("/x/"));
        // Exactly three keys, in order. A value that broke its encoding would add or rename a key.
        QCOMPARE(consulta::claves(pedido, sep), QStringList({"user", "pass", "otro"}));
        QCOMPARE(consulta::valor(pedido, "user", sep), valor);
        QCOMPARE(consulta::valor(pedido, "pass", sep), valor);
        QCOMPARE(consulta::valor(pedido, "otro", sep), QStringLiteral("fin"));
    }
}

void TstRed::direccionesConSecretosSonSeguras() {
    // The built-in addresses that are used with user names, passwords or keys.
    const DireccionesWeb d;
    // Each must use https and have no trailing '/'. The '/' check guards against a doubled slash
    // when a path is appended.
    for (const QString &a : {d.qrz, d.hamqth, d.pvo, d.pvoAlternativa, d.eqsl}) {
        QVERIFY2(a.startsWith("https://"), qPrintable(a));
        QVERIFY(!a.endsWith('/'));
    }
    // The service's address keeps the service's host name.
    QVERIFY(d.pvo.contains(QUrl(QStringLiteral("http://www.pvonet.com.ar")).host()));
}

// The charset comes from the Content-Type header first, then from the XML declaration, and
// otherwise defaults to UTF-8.
void TstRed::textoDeXml_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("utf-8 by default") << QByteArray("<a>Jos\xc3\xa9</a>") << QByteArray("text/xml")
                                      << QString::fromUtf8("<a>José</a>");
    QTest::newRow("charset of the header")
        << QByteArray("<a>Jos\xe9</a>") << QByteArray("text/xml; charset=ISO-8859-1") << QString::fromUtf8("<a>José</a>");
    QTest::newRow("encoding of the declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>Jos\xe9</a>") << QByteArray("text/xml")
        << QString::fromUtf8("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>José</a>");
    // The declaration says Latin-1, but the header's utf-8 is used. The declaration itself stays
    // in the text unchanged.
    QTest::newRow("header wins") << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>Jos\xc3\xa9</a>")
                                 << QByteArray("text/xml; charset=utf-8")
                                 << QString::fromUtf8("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>José</a>");
}

void TstRed::textoDeXml() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(QByteArray, tipo);
    QFETCH(QString, texto);
    QCOMPARE(TextoDeXml(cuerpo, tipo), texto);
}

// Each row gives the text, the element name, the value expected, and whether the element is
// present.
void TstRed::valorEtiqueta_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("presente");
    QTest::newRow("simple") << "<a><call>LU1ABC</call></a>" << "call" << "LU1ABC" << true;
    // When an element occurs twice, the first occurrence's value is returned.
    QTest::newRow("first of two") << "<call>A</call><call>B</call>" << "call" << "A" << true;
    // Names are matched case-sensitively, so "<Call>" is not found as "call".
    QTest::newRow("case-sensitive") << "<Call>A</Call>" << "call" << "" << false;
    // A search for "name" does not match inside "<fname>": the earlier fname element is skipped.
    QTest::newRow("name is not fname") << "<fname>Ana</fname><name>Paz</name>" << "name" << "Paz" << true;
    QTest::newRow("missing") << "<a></a>" << "call" << "" << false;
    // An empty element is present with an empty value. This is how a caller tells it apart from a
    // missing element.
    QTest::newRow("empty but present") << "<call></call>" << "call" << "" << true;
    // The named references amp, lt, gt, quot and apos are decoded, and so are decimal and hex
    // numeric ones. "&nbsp;" stays as written.
    QTest::newRow("entities") << "<name>P&amp;A &lt;x&gt; &#241;&#xF1; &quot;q&apos; &nbsp;</name>" << "name"
                              << QString::fromUtf8("P&A <x> ññ \"q' &nbsp;") << true;
}

void TstRed::valorEtiqueta() {
    QFETCH(QString, texto);
    QFETCH(QString, etiqueta);
    QFETCH(QString, valor);
    QFETCH(bool, presente);
    // The flag starts as the opposite of the expected value, so the check proves that
    // ValorEtiqueta wrote it.
    bool p = !presente;
    QCOMPARE(ValorEtiqueta(texto, etiqueta, &p), valor);
    QCOMPARE(p, presente);
}

// A second request on the same channel, made while the first waits 300 ms, cancels the first. Only
// the second is reported.
void TstRed::nuevoPedidoAbortaElAnterior() {
    TestHttpServer s;
    QVERIFY(s.listen());
    // Answers only after 300 ms, which is long enough to send the second request while this one is
    // pending.
    s.on("/lento", [](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.body = "lento";
        r.delayMs = 300;
        return r;
    });
    s.on("/rapido", [](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.body = "rapido";
        return r;
    });
    ProgramaDePrueba t(false);
    // canal() returns the same object for the same name and a different one for another name.
    CanalWeb &c = t->canal("Form1.WebBrowser5");
    QCOMPARE(&t->canal("Form1.WebBrowser5"), &c);
    QVERIFY(&t->canal("Form1.WebBrowser2") != &c);
    QList<QByteArray> cuerpos;
    // Every completed reply's body is collected, so a late report from the slow request would show
    // up here.
    connect(&c, &CanalWeb::completo, this, [&](const RespuestaWeb &r) { cuerpos << r.cuerpo; });
    c.navegar(QUrl(s.baseUrl() + "/lento"), 5000);
    // The slow request has reached the server before the second one is sent.
    QTRY_COMPARE(s.requests.size(), 1);
    c.navegar(QUrl(s.baseUrl() + "/rapido"), 5000);
    // The fast reply completes first.
    QTRY_COMPARE(cuerpos.size(), 1);
    // The extra 500 ms passes the slow reply's 300 ms delay. A report from it would have been
    // added by now.
    QTest::qWait(500); // the slow reply would have come by now
    QCOMPARE(cuerpos, QList<QByteArray>({"rapido"}));
    // After the one reply completes, the channel is idle.
    QVERIFY(!c.ocupado());
}

void TstRed::vencimientoYFallas_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("never answers") << "nunca";
    QTest::newRow("answers late") << "tarde";
    QTest::newRow("500") << "500";
    QTest::newRow("refused") << "rechazada";
}

// Each case makes a 100 ms request with a password in the query: no answer, a late answer, a 500,
// or a refused connection. Each must fail without putting the password or the host in its
// description.
void TstRed::vencimientoYFallas() {
    QFETCH(QString, caso);
    TestHttpServer s;
    QVERIFY(s.listen());
    // One handler for every case. Only the field that matters to the case differs from a plain 200
    // "cuerpo" reply.
    s.onAny([caso](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.never = caso == "nunca";
        r.delayMs = caso == "tarde" ? 400 : 0;
        r.status = caso == "500" ? 500 : 200;
        r.body = "cuerpo";
        return r;
    });
    QString base = s.baseUrl();
    // For the refused case the address moves to a port that was just free and is then closed, so
    // the connection is refused.
    if (caso == "rechazada") {
        QTcpServer libre;
        QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
        base = QStringLiteral("http://127.0.0.1:%1").arg(libre.serverPort());
        libre.close();
    }
    ProgramaDePrueba t(false);
    // The password is marked as such. The check below makes sure its value does not appear in the
    // description.
    const QUrl url = ArmarPedido(base, "/p?", {{"pass", "s3cr3t0", true}});
    CanalWeb &c = t->canal("x");
    QSignalSpy completos(&c, &CanalWeb::completo);
    // A 100 ms limit. The late case answers after 400 ms, well past it.
    const RespuestaWeb r = c.pedirYEsperar(url, 100);
    // Waits long enough for the late reply to arrive if it were going to be reported.
    QTest::qWait(450);
    QCOMPARE(completos.size(), 1); // a late reply is never reported
    QVERIFY(!r.exito());
    // The description names neither the password nor the address.
    QVERIFY(!r.descripcion.contains("s3cr3t0"));
    QVERIFY(!r.descripcion.contains("127.0.0.1"));
    QVERIFY(!r.descripcion.isEmpty());
    // Each failure carries a nonzero number.
    QVERIFY(r.numero != 0);
    // A 500 reply arrived, with its status and body kept, but it is not a success. A refusal is
    // neither arrived nor timed out. The other two cases are time-outs with nothing arrived.
    if (caso == "500") {
        QVERIFY(r.llego);
        QCOMPARE(r.estado, 500);
        QCOMPARE(r.cuerpo, QByteArray("cuerpo"));
    } else if (caso == "rechazada") {
        QVERIFY(!r.llego && !r.vencida);
    } else {
        QVERIFY(r.vencida && !r.llego);
    }
}

// Each row gives the bytes streamed, the declared length, whether the length header is left out,
// the channel's limit, and the expected outcome.
void TstRed::respuestasLargasYCortadas_data() {
    QTest::addColumn<qint64>("tamano");
    QTest::addColumn<qint64>("declarado"); // -1: the body's size
    QTest::addColumn<bool>("sinLargo");
    QTest::addColumn<qint64>("limite");
    QTest::addColumn<QString>("fin"); // "entera", "larga", "cortada"
    const qint64 mb50 = 50LL * 1024 * 1024;
    // 50 MB, both with its length declared and with no length, goes past the default limit.
    QTest::newRow("50 MB declared") << mb50 << qint64(-1) << false << kLimiteRespuesta << "larga";
    QTest::newRow("50 MB, no length") << mb50 << qint64(-1) << true << kLimiteRespuesta << "larga";
    // Declared 100 but streaming 50 MB: the reply is taken as whole at 100 bytes, the declared
    // length, as the size check below traces.
    QTest::newRow("declared small, body long") << mb50 << qint64(100) << false << kLimiteRespuesta << "entera";
    // A body exactly at the limit is whole. One byte more makes it too long.
    QTest::newRow("exactly the limit") << kLimiteRespuesta << qint64(-1) << true << kLimiteRespuesta << "entera";
    QTest::newRow("one byte past") << kLimiteRespuesta + 1 << qint64(-1) << true << kLimiteRespuesta << "larga";
    // A channel limit of 999 against a 1000-byte body.
    QTest::newRow("channel limit of its own") << qint64(1000) << qint64(-1) << true << qint64(999) << "larga";
    // Declared 5000 but only 20 bytes sent before the close: a cut reply.
    QTest::newRow("cut short") << qint64(20) << qint64(5000) << false << kLimiteRespuesta << "cortada";
}

// A reply past the channel's limit stops the transfer and fails, its body not kept; a reply
// whose connection closes before its declared length is a failure too, though a status came.
void TstRed::respuestasLargasYCortadas() {
    // Each row is checked on a single request with a 20 s wait.
    QFETCH(qint64, tamano);
    QFETCH(qint64, declarado);
    QFETCH(bool, sinLargo);
    QFETCH(qint64, limite);
    QFETCH(QString, fin);
    TestHttpServer s;
    QVERIFY(s.listen());
    s.onAny([&](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        // The base body. `streamBytes` sets how many bytes go out in all.
        r.body = "Guardado duplicado!Y ";
        r.streamBytes = tamano;
        r.declaredLength = declarado;
        r.omitLength = sinLargo;
        return r;
    });
    ProgramaDePrueba t(false);
    CanalWeb &c = t->canal("x");
    // A channel starts with kLimiteRespuesta before ponerLimite changes it.
    QCOMPARE(c.limite(), kLimiteRespuesta);
    c.ponerLimite(limite);
    const RespuestaWeb r = c.pedirYEsperar(QUrl(s.baseUrl() + "/p"), 20000);
    QVERIFY(!r.vencida);
    if (fin == "entera") {
        QVERIFY2(r.exito(), qPrintable(r.descripcion));
        // The body's size is the smaller of the bytes sent and the declared length. For example,
        // min(50 MB, 100) = 100. With no declared length, it is the full size.
        QCOMPARE(r.cuerpo.size(), qMin(tamano, declarado >= 0 ? declarado : tamano));
        return;
    }
    // A long or cut reply counts as not arrived, even though the 200 status came.
    QVERIFY(!r.llego);
    QVERIFY(!r.exito());
    // It is not a connection failure, so the no-connection checks elsewhere do not fire for it.
    QVERIFY(!r.sinConexion());
    QVERIFY(r.cuerpo.isEmpty());
    // The status stays readable after the failure.
    QCOMPARE(r.estado, 200);
    if (fin == "larga") {
        QVERIFY(r.excedida);
        QCOMPARE(r.numero, kErrorRespuestaLarga);
        QCOMPARE(r.descripcion, QStringLiteral("Respuesta demasiado larga"));
    } else {
        QVERIFY(!r.excedida);
        QCOMPARE(r.numero, int(QNetworkReply::RemoteHostClosedError));
        QCOMPARE(r.descripcion, DescripcionError(QNetworkReply::RemoteHostClosedError));
    }
}

// Each row gives the status, the body sent, the Content-Length header values, and the expected
// outcome. The connection closes with the last bytes.
void TstRed::largosDeclarados_data() {
    QTest::addColumn<int>("estado");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QList<QByteArray>>("largos"); // one Content-Length header each
    QTest::addColumn<QString>("fin");                // "entera", "cortada", "fuera de protocolo"
    const QByteArray pagina(500, 'p');
    // Two headers that agree, with the full body: whole.
    QTest::newRow("two equal lengths, whole") << 200 << pagina << QList<QByteArray>{"500", "500"} << "entera";
    // Two equal headers, but a 404 page cut to 100 of 500 bytes: cut, even though the status is an
    // error page.
    QTest::newRow("two equal lengths, cut page") << 404 << pagina.left(100) << QList<QByteArray>{"500", "500"}
                                                 << "cortada";
    QTest::newRow("equal lengths on one line, cut page") << 404 << pagina.left(100) << QList<QByteArray>{"500, 500"}
                                                         << "cortada";
    // Two headers that disagree: a protocol failure, even with a full body.
    QTest::newRow("lengths that disagree") << 200 << pagina << QList<QByteArray>{"500", "600"} << "fuera de protocolo";
    QTest::newRow("lengths on one line that disagree") << 200 << pagina << QList<QByteArray>{"500, 400"}
                                                       << "fuera de protocolo";
    // No body comes with these statuses, whatever length the headers give.
    QTest::newRow("304 with a length") << 304 << QByteArray() << QList<QByteArray>{"500"} << "entera";
    // A 204 declaring 500 bytes is whole with no body.
    QTest::newRow("204 with a length") << 204 << QByteArray() << QList<QByteArray>{"500"} << "entera";
}

// The declared length is read where repeated values agree (Qt joins repeated headers into
// "500, 500"); values that disagree make the reply a protocol fault. A 204 or 304 reply has no
// body whatever length it declares, and its status stays the reason. The connection closes with
// the last bytes, which Qt at times takes for a whole reply: many runs.
void TstRed::largosDeclarados() {
    // Each row runs 100 requests on one channel, since the close that comes with the last bytes
    // makes the outcome vary from run to run.
    QFETCH(int, estado);
    QFETCH(QByteArray, cuerpo);
    QFETCH(QList<QByteArray>, largos);
    QFETCH(QString, fin);
    TestHttpServer s;
    QVERIFY(s.listen());
    s.onAny([&](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.status = estado;
        r.body = cuerpo;
        // The built-in length header is left out, so only the row's headers declare a length.
        r.omitLength = true;
        for (const QByteArray &l : largos)
            r.headers << qMakePair(QByteArray("Content-Length"), l);
        // The close is sent together with the last bytes, not after a separate wait.
        r.closeWithLastBytes = true;
        return r;
    });
    ProgramaDePrueba t(false);
    for (int vuelta = 0; vuelta < 100; ++vuelta) {
        const RespuestaWeb r = t->canal("x").pedirYEsperar(QUrl(s.baseUrl() + "/p"), 20000);
        // Labels each check with the run and the description, so a failure shows which run broke.
        const QByteArray cual = "vuelta " + QByteArray::number(vuelta) + ": " + r.descripcion.toUtf8();
        QVERIFY(!r.vencida);
        QCOMPARE(r.estado, estado);
        if (fin == "entera") {
            QVERIFY2(r.llego, cual.constData());
            QCOMPARE(r.cuerpo, cuerpo);
            // A whole reply counts as a success only below 300. A 304 arrived but is not a
            // success.
            QCOMPARE(r.exito(), estado < 300);
            if (estado >= 300) {
                // For a status of 300 or more, the description begins with the server's status,
                // and the number equals the status.
                QVERIFY2(r.descripcion.startsWith(QStringLiteral("El servidor respondió %1 ").arg(estado)), cual.constData());
                QCOMPARE(r.numero, estado);
            }
            continue;
        }
        // A cut or conflicting reply is not arrived and keeps no body. Its number and its
        // description both come from the reply's error.
        QVERIFY2(!r.llego, cual.constData());
        QVERIFY(r.cuerpo.isEmpty());
        // Cut rows give a remote-close error, and disagreeing rows give a protocol failure.
        const int numero = fin == "cortada" ? QNetworkReply::RemoteHostClosedError : QNetworkReply::ProtocolFailure;
        QCOMPARE(r.numero, numero);
        QCOMPARE(r.descripcion, DescripcionError(numero));
    }
}

// Each row names a server behaviour and the number expected. A few rows expect a body: the list
// itself or the redirect target's "llegada".
void TstRed::listaMaster_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("numero"); // 0: a whole 200 reply, its body "cuerpo"
    QTest::addColumn<QByteArray>("cuerpo");
    const QByteArray lista = ListaDePrueba();
    QTest::newRow("chunked, whole") << "trozos" << 0 << lista;
    // Only the first 3000 bytes are sent, in chunks, and the last chunk never comes.
    QTest::newRow("chunked, cut before the last chunk") << "trozos cortada" << int(QNetworkReply::RemoteHostClosedError)
                                                        << QByteArray();
    // Chunked, with the channel's limit lowered to 4000 below the list's size of about 5000.
    QTest::newRow("chunked, past the limit") << "trozos larga" << kErrorRespuestaLarga << QByteArray();
    QTest::newRow("length, whole") << "largo" << 0 << lista;
    QTest::newRow("length, cut") << "largo cortada" << int(QNetworkReply::RemoteHostClosedError) << QByteArray();
    QTest::newRow("equal lengths, cut") << "largos iguales cortada" << int(QNetworkReply::RemoteHostClosedError)
                                        << QByteArray();
    QTest::newRow("lengths that disagree") << "largos distintos" << int(QNetworkReply::ProtocolFailure) << QByteArray();
    QTest::newRow("length past the limit") << "largo larga" << kErrorRespuestaLarga << QByteArray();
    // With neither a length nor chunks, the body runs to the close.
    QTest::newRow("no length, to the close") << "sin largo" << 0 << lista;
    // A 304 arrives with its status as the number. It is not a success.
    QTest::newRow("304 with a length") << "304" << 304 << QByteArray();
    QTest::newRow("redirect") << "redireccion" << 0 << QByteArray("llegada");
    // A redirect that points back at its own path fails as too many redirects.
    QTest::newRow("redirect loop") << "bucle" << int(QNetworkReply::TooManyRedirectsError) << QByteArray();
    QTest::newRow("compressed") << "gzip" << kErrorRespuestaComprimida << QByteArray();
    QTest::newRow("refused") << "rechazada" << int(QNetworkReply::ConnectionRefusedError) << QByteArray();
    QTest::newRow("no answer") << "nunca" << int(QNetworkReply::TimeoutError) << QByteArray();
}

// The master list's channel: whole only at its declared length, at a chunked body's last chunk
// or, declaring neither, at the close; the rest as any channel (limit, redirects, compressed
// replies, time-out, the same texts). The close comes with the last bytes: many runs.
void TstRed::listaMaster() {
    // The master list's channel is checked against each server behaviour, 30 runs each.
    QFETCH(QString, caso);
    QFETCH(int, numero);
    QFETCH(QByteArray, cuerpo);
    const QByteArray lista = ListaDePrueba();
    TestHttpServer s;
    QVERIFY(s.listen());
    // By default: text/plain, the list as the body, and the close sent with the last bytes. Each
    // case changes only what it needs.
    s.onAny([&](const TestHttpServer::Request &pedido) {
        TestHttpServer::Response r;
        r.contentType = "text/plain";
        r.body = lista;
        r.closeWithLastBytes = true;
        // Chunks of 700 bytes. The cut case sends 3000 bytes and leaves out the last chunk.
        if (caso.startsWith("trozos")) {
            r.chunkBytes = 700;
            r.withoutLastChunk = caso == "trozos cortada";
            if (caso == "trozos cortada")
                r.body = lista.left(3000);
        } else if (caso == "largo cortada") {
            // Declares one byte more than is sent, so the body comes up short.
            r.declaredLength = lista.size() + 1;
        } else if (caso == "largos iguales cortada" || caso == "largos distintos") {
            r.omitLength = true;
            // The equal case declares 10 more than the list in both headers, so the body is short
            // of it. The disagreeing case declares the list's size in one header and 9 in the
            // other.
            const QByteArray largo = QByteArray::number(lista.size() + (caso == "largos distintos" ? 0 : 10));
            r.headers = {{"Content-Length", largo}, {"Content-Length", caso == "largos distintos" ? "9" : largo}};
        } else if (caso == "sin largo") {
            r.omitLength = true;
        } else if (caso == "304") {
            // A 304 with a declared length of 500 and no body.
            r.status = 304;
            r.body.clear();
            r.declaredLength = 500;
        } else if (caso == "redireccion" || caso == "bucle") {
            // "/destino" answers "llegada". Any other path gets a 301: to "/destino" for a plain
            // redirect, or back to "/p" for the loop.
            if (caso == "redireccion" && pedido.target == "/destino") {
                r.body = "llegada";
            } else {
                r.status = 301;
                r.body.clear();
                r.headers = {{"Location", caso == "bucle" ? "/p" : "/destino"}};
            }
        } else if (caso == "gzip") {
            // The body is compressed with a Content-Encoding header, though the client did not ask
            // for compression.
            r.body = TestHttpServer::gzip(lista);
            r.headers = {{"Content-Encoding", "gzip"}};
        } else if (caso == "nunca") {
            // The server never answers, so only the channel's wait ends the request.
            r.never = true;
        }
        return r;
    });
    QString base = s.baseUrl();
    // For the refused case, a port is taken and then released, so nothing listens there.
    if (caso == "rechazada") {
        QTcpServer libre;
        QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
        base = QStringLiteral("http://127.0.0.1:%1").arg(libre.serverPort());
        libre.close();
    }
    ProgramaDePrueba t(false);
    // The master list's channel starts with its own limit, kLimiteListaMaster, not the general
    // one.
    CanalWeb &c = CanalMaster(t.p());
    QCOMPARE(c.limite(), kLimiteListaMaster);
    // The "larga" rows lower the limit to 4000, below the list's size of just over 5000.
    if (caso.endsWith("larga"))
        c.ponerLimite(4000);
    // 30 runs, since the close that comes with the last bytes makes the outcome vary.
    for (int vuelta = 0; vuelta < 30; ++vuelta) {
        // The no-answer case waits 100 ms. The others wait 20 s.
        const RespuestaWeb r = c.pedirYEsperar(QUrl(base + "/p"), caso == "nunca" ? 100 : 20000);
        const QByteArray cual = "vuelta " + QByteArray::number(vuelta) + ": " + r.descripcion.toUtf8();
        // A zero number means a whole 200 reply: it succeeds with the row's body and keeps the
        // text/plain type.
        if (numero == 0) {
            QVERIFY2(r.exito(), cual.constData());
            QCOMPARE(r.cuerpo, cuerpo);
            QCOMPARE(r.tipo, QByteArray("text/plain"));
            continue;
        }
        QCOMPARE(r.numero, numero);
        QVERIFY(!r.descripcion.isEmpty());
        // A 304 arrived, and its description begins with the server's status.
        if (numero == 304) {
            QVERIFY(r.llego);
            QVERIFY2(r.descripcion.startsWith(QString::fromUtf8("El servidor respondió 304 ")), cual.constData());
            continue;
        }
        QVERIFY2(!r.llego, cual.constData());
        QVERIFY(r.cuerpo.isEmpty());
        // Each failure sets exactly the flag for its kind: timed out only for a time-out,
        // oversized only for too long, no connection only for a refusal.
        QCOMPARE(r.vencida, numero == QNetworkReply::TimeoutError);
        QCOMPARE(r.excedida, numero == kErrorRespuestaLarga);
        QCOMPARE(r.sinConexion(), numero == QNetworkReply::ConnectionRefusedError);
        // The compressed reply's description names the compression the server used.
        if (numero == kErrorRespuestaComprimida)
            QCOMPARE(r.descripcion, QString::fromUtf8("El servidor envió la respuesta comprimida (gzip) sin que se le pidiera"));
        else
            QCOMPARE(r.descripcion, DescripcionError(numero));
    }
}

// The master list over TLS. Each row gives the case, the number, the body, and the exact
// description.
void TstRed::listaMasterConTls_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("numero"); // 0: a whole 200 reply, its body "cuerpo"
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QString>("descripcion");
    const QByteArray lista = ListaDePrueba();
    const int cortada = QNetworkReply::RemoteHostClosedError;
    const int tls = QNetworkReply::SslHandshakeFailedError;
    const QString cerro = QString::fromUtf8("El servidor cerró la conexión");
    const QString fallaTls = QString::fromUtf8("Falló la conexión segura (TLS)");
    QTest::newRow("chunked, whole") << "trozos" << 0 << lista << "";
    QTest::newRow("chunked, cut before the last chunk") << "trozos cortada" << cortada << QByteArray() << cerro;
    // The TCP connection closes without TLS's own close first, and this still counts as cut.
    QTest::newRow("chunked, cut with no TLS close") << "trozos cortada sin cierre" << cortada << QByteArray() << cerro;
    QTest::newRow("length, whole") << "largo" << 0 << lista << "";
    QTest::newRow("length, cut") << "largo cortada" << cortada << QByteArray() << cerro;
    QTest::newRow("no length, to the close") << "sin largo" << 0 << lista << "";
    QTest::newRow("redirect within https") << "redireccion" << 0 << QByteArray("llegada") << "";
    // A redirect from https to a plain http address is refused with its own text.
    QTest::newRow("redirect to http")
        << "a http" << int(QNetworkReply::InsecureRedirectError) << QByteArray()
        << QString::fromUtf8("Redirección rechazada: de una conexión segura (https) a una sin cifrar (http)");
    // The certificate is not installed as trusted, so the handshake fails.
    QTest::newRow("untrusted certificate") << "no confiable" << tls << QByteArray() << fallaTls;
    QTest::newRow("certificate for another host") << "otro nombre" << tls << QByteArray() << fallaTls;
    // An https request to a peer that answers in plain HTTP fails as a TLS handshake failure.
    QTest::newRow("peer without TLS") << "sin tls" << tls << QByteArray() << fallaTls;
    // With the trust store's file missing, the failure names the system certificates.
    QTest::newRow("system certificates missing")
        << "sin certificados" << kErrorSinCertificados << QByteArray()
        << QString::fromUtf8("Faltan los certificados del sistema para la conexión segura "
                             "(instale el paquete ca-certificates)");
}

// The master list's channel over TLS: the peer's certificate is checked (trusted, made out to
// the host asked for) before anything is sent, a reply is whole or cut as over plain HTTP, and a
// redirect may not leave TLS. Failures carry the channels' texts.
void TstRed::listaMasterConTls() {
    // The same cases as over plain HTTP, written by hand on a TLS socket, plus the certificate
    // checks. The request lines that arrive show what was sent.
    QFETCH(QString, caso);
    QFETCH(int, numero);
    QFETCH(QByteArray, cuerpo);
    QFETCH(QString, descripcion);
    const QByteArray lista = ListaDePrueba();
    TestHttpServer plano; // where a redirect to http would lead
    QVERIFY(plano.listen());
    plano.onAny([](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.body = "llegada";
        return r;
    });
    // Builds the whole reply from the request line and the case. Every 200 reply declares
    // "Connection: close".
    const auto respuesta = [&](const QByteArray &linea) -> QByteArray {
        const QByteArray cabeza = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        // Redirects to the plain server's "/destino". The check at the end makes sure nothing
        // reached it.
        if (caso == "a http")
            return "HTTP/1.1 302 Found\r\nLocation: " + plano.baseUrl().toLatin1() + "/destino\r\nContent-Length: 0\r\n\r\n";
        // "/destino" answers the 7-byte "llegada". Anything else gets a 301 to it.
        if (caso == "redireccion")
            return linea.startsWith("GET /destino ") ? cabeza + "Content-Length: 7\r\n\r\nllegada"
                                                      : "HTTP/1.1 301 Moved\r\nLocation: /destino\r\nContent-Length: 0\r\n\r\n";
        // Chunks of 700, as in listaMaster. Only the whole case gets the last chunk. The cut cases
        // send 3000 bytes.
        if (caso.startsWith("trozos")) {
            const QByteArray enviado = caso == "trozos" ? lista : lista.left(3000);
            QByteArray out = cabeza + "Transfer-Encoding: chunked\r\n\r\n";
            for (qsizetype i = 0; i < enviado.size(); i += 700)
                out += QByteArray::number(enviado.mid(i, 700).size(), 16) + "\r\n" + enviado.mid(i, 700) + "\r\n";
            if (caso == "trozos")
                out += "0\r\n\r\n";
            return out;
        }
        // No length and no chunks: the body ends when the connection closes.
        if (caso == "sin largo")
            return cabeza + "\r\n" + lista;
        // The cut case declares one byte more than it sends.
        const qsizetype largo = lista.size() + (caso == "largo cortada" ? 1 : 0);
        return cabeza + "Content-Length: " + QByteArray::number(largo) + "\r\n\r\n" + lista;
    };
    // Only the untrusted case leaves the certificate out of the client's trust.
    ServidorTls tls(caso != "no confiable");
    QVERIFY(tls.escucha());
    if (caso == "sin certificados") // the store's file is not there, as without ca-certificates
        ClienteWeb::ponerCertificadosDePrueba(QStringLiteral(FIXTURES_DIR "/online/no-existe.crt"));
    QList<QByteArray> pedidos; // the request lines the TLS server read
    // The server hands out a socket here only after its handshake completes. When the client
    // rejects the certificate, no request line is recorded.
    connect(&tls.servidor, &QTcpServer::pendingConnectionAvailable, this, [&] {
        // Drains every waiting connection, so two runs that arrive together are both served.
        while (QTcpSocket *c = tls.servidor.nextPendingConnection()) {
            // The buffer is shared so that each copy of the lambda, the direct call and the
            // readyRead connection, adds to the same bytes.
            auto leido = std::make_shared<QByteArray>();
            const auto leer = [&, c, leido] {
                *leido += c->readAll();
                // Waits until the request's headers end with a blank line.
                if (!leido->contains("\r\n\r\n"))
                    return;
                // Only the request line is kept, for the checks on what was asked.
                const QByteArray linea = leido->left(leido->indexOf("\r\n"));
                // Cleared so that a second request on the same socket starts fresh.
                leido->clear();
                pedidos << linea;
                c->write(respuesta(linea));
                if (caso == "trozos cortada sin cierre") {
                    // The TCP close without TLS's own close (close_notify) before it.
                    c->flush();
                    ::shutdown(int(c->socketDescriptor()), SHUT_WR);
                    return;
                }
                // Closes after each reply. The no-length case needs this to end its body.
                c->disconnectFromHost();
            };
            // The socket is the context, so the connection ends when the socket is destroyed.
            connect(c, &QTcpSocket::readyRead, c, leer);
            // Called once right away, since bytes may already be waiting before readyRead is
            // connected.
            leer();
        }
    });
    // A peer that answers in plain HTTP whatever it is sent.
    QTcpServer sinTls;
    QVERIFY(sinTls.listen(QHostAddress::LocalHost, 0));
    QByteArray llegadoSinTls;
    // Records whatever arrives, answers with a plain 400, and closes. A client expecting TLS reads
    // that answer as a failed handshake.
    connect(&sinTls, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *c = sinTls.nextPendingConnection()) {
            connect(c, &QTcpSocket::readyRead, c, [&, c] {
                llegadoSinTls += c->readAll();
                // The answer is plain text, so the client's handshake cannot complete.
                c->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                c->disconnectFromHost();
            });
        }
    });
    // "otro nombre" asks for localhost, where the certificate names 127.0.0.1. "sin tls" uses
    // https against the plain port.
    const QString base = caso == "otro nombre" ? tls.base(QStringLiteral("localhost"))
                         : caso == "sin tls"   ? QStringLiteral("https://127.0.0.1:%1").arg(sinTls.serverPort())
                                               : tls.base();
    ProgramaDePrueba t(false);
    // 10 runs, with each run opening the master channel again.
    for (int vuelta = 0; vuelta < 10; ++vuelta) {
        const RespuestaWeb r = CanalMaster(t.p()).pedirYEsperar(QUrl(base + "/p"), 20000);
        const QByteArray cual = "vuelta " + QByteArray::number(vuelta) + ": " + r.descripcion.toUtf8();
        QVERIFY2(!r.vencida, cual.constData());
        if (numero == 0) {
            QVERIFY2(r.exito(), cual.constData());
            QCOMPARE(r.cuerpo, cuerpo);
            continue;
        }
        QVERIFY2(!r.llego, cual.constData());
        QVERIFY(r.cuerpo.isEmpty());
        QCOMPARE(r.numero, numero);
        QCOMPARE(r.descripcion, descripcion);
        // Only certificate and handshake failures count as no connection. A cut reply or a refused
        // redirect does not.
        QCOMPARE(r.sinConexion(), numero == QNetworkReply::SslHandshakeFailedError || numero == kErrorSinCertificados);
    }
    // On a TLS failure, neither server saw a request line, so no request was sent before the
    // check.
    if (numero == QNetworkReply::SslHandshakeFailedError || numero == kErrorSinCertificados) {
        // Nothing was sent to a peer not checked.
        QVERIFY(pedidos.isEmpty());
        QVERIFY(!llegadoSinTls.contains("GET "));
    } else {
        // Every other case sent "GET /p" first. Only the redirect case also asked for "/destino".
        QVERIFY(!pedidos.isEmpty());
        QCOMPARE(pedidos.first(), QByteArray("GET /p HTTP/1.1"));
        QCOMPARE(pedidos.contains("GET /destino HTTP/1.1"), caso == "redireccion");
    }
    // The plain server got nothing, even when a redirect pointed there.
    QVERIFY(plano.requests.isEmpty());
}

// Each row gives a Content-Encoding, its body, the status, and the channel's limit.
void TstRed::respuestasComprimidas_data() {
    QTest::addColumn<QByteArray>("codificacion"); // Content-Encoding
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<int>("estado");
    QTest::addColumn<qint64>("limite");
    const QByteArray pagina = "<p>Guardado duplicado!Y</p>";
    const QByteArray bomba = TestHttpServer::gzip(QByteArray(15 * 1024 * 1024, ' ')); // 15 MB in 15 KB
    // "identity" is the only coding that is accepted, and it gives the page back whole.
    QTest::newRow("identity") << QByteArray("identity") << pagina << 200 << kLimiteRespuesta;
    QTest::newRow("gzip, whole") << QByteArray("gzip") << TestHttpServer::gzip(pagina) << 200 << kLimiteRespuesta;
    QTest::newRow("gzip, broken stream")
        << QByteArray("gzip") << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03" + QByteArray(300, '\xff'))
        << 200 << kLimiteRespuesta;
    QTest::newRow("gzip, bomb") << QByteArray("gzip") << bomba << 200 << kLimiteRespuesta;
    // The coding's case does not matter. The description names it as sent, "GZip", since it is
    // built from the header's value.
    QTest::newRow("gzip, bomb on the master list") << QByteArray("GZip") << bomba << 200 << kLimiteListaMaster;
    // A compressed 404 fails for its compression, and its status is still kept.
    QTest::newRow("gzip, 404 page") << QByteArray("gzip") << TestHttpServer::gzip(pagina) << 404 << kLimiteRespuesta;
    // qCompress puts a 4-byte size before the zlib data. mid(4) drops it, leaving a zlib stream as
    // the deflate body.
    QTest::newRow("deflate") << QByteArray("deflate") << qCompress(pagina).mid(4) << 200 << kLimiteRespuesta;
}

// No reply is asked for compressed; one that comes compressed all the same (a broken stream, a
// bomb, even a good one) fails with its reason though a status came, and nothing of it is kept.
void TstRed::respuestasComprimidas() {
    // Each row makes one request, so the bomb never goes through a second decode.
    QFETCH(QByteArray, codificacion);
    QFETCH(QByteArray, cuerpo);
    QFETCH(int, estado);
    QFETCH(qint64, limite);
    TestHttpServer s;
    QVERIFY(s.listen());
    s.onAny([&](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.status = estado;
        r.body = cuerpo;
        r.headers = {{"Content-Encoding", codificacion}};
        return r;
    });
    ProgramaDePrueba t(false);
    CanalWeb &c = t->canal("x");
    c.ponerLimite(limite);
    const RespuestaWeb r = c.pedirYEsperar(QUrl(s.baseUrl() + "/p"), 20000);
    QCOMPARE(s.requests.size(), 1);
    // The request asks for no compression.
    QCOMPARE(s.requests.first().headers.value("accept-encoding"), QByteArray("identity"));
    QVERIFY(!r.vencida);
    // The status is kept whether the reply is accepted or not.
    QCOMPARE(r.estado, estado);
    if (codificacion == "identity") {
        QVERIFY2(r.exito(), qPrintable(r.descripcion));
        QCOMPARE(r.cuerpo, cuerpo);
        return;
    }
    // Any coding other than identity fails. It is not arrived, not a connection failure, not
    // oversized, and no body is kept.
    QVERIFY(!r.llego);
    QVERIFY(!r.exito());
    QVERIFY(!r.sinConexion());
    QVERIFY(!r.excedida);
    QVERIFY(r.cuerpo.isEmpty());
    QCOMPARE(r.numero, kErrorRespuestaComprimida);
    // The description carries the coding exactly as the header gave it.
    QCOMPARE(r.descripcion, QString::fromUtf8("El servidor envió la respuesta comprimida (%1) sin que se le pidiera")
                                .arg(QString::fromLatin1(codificacion)));
}

// Raw replies sent byte for byte, each tried on a channel and on the master list download.
void TstRed::respuestasHostiles_data() {
    QTest::addColumn<QByteArray>("respuesta"); // the raw reply, then the close
    QTest::addColumn<QByteArray>("relleno");   // sent after it without end, unless empty
    QTest::addColumn<int>("numero");            // 0: a whole 200 reply, its body "hello"
    QTest::addColumn<QString>("descripcion");
    // The status line and type that the other replies build on.
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    const QByteArray trozos = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray entera = ok + "Content-Length: 5\r\n\r\nhello";
    const QString protocolo = DescripcionError(QNetworkReply::ProtocolFailure);
    const QString larga = QStringLiteral("Respuesta demasiado larga");
    // The head never ends: header lines of about 1 KB keep coming, and the size bound stops it.
    QTest::newRow("headers without end") << ok << QByteArray("X-Relleno: " + QByteArray(1000, 'a') + "\r\n")
                                         << kErrorRespuestaLarga << larga;
    // One header line of 200 KB is enough to fail as too long, even though a whole reply follows.
    QTest::newRow("one header line of 200 KB")
        << ok + "X-Larga: " + QByteArray(200 * 1024, 'a') + "\r\nContent-Length: 5\r\n\r\nhello" << QByteArray()
        << kErrorRespuestaLarga << larga;
    // A chunked body ends, but the trailer lines after it never stop.
    QTest::newRow("trailer without end") << trozos + "5\r\nhello\r\n0\r\n"
                                         << QByteArray("X-Cola: " + QByteArray(1000, 'a') + "\r\n")
                                         << kErrorRespuestaLarga << larga;
    // An interim 1xx reply is skipped, and the 200 that follows is read normally.
    QTest::newRow("100 before the 200") << "HTTP/1.1 100 Continue\r\n\r\n" + entera << QByteArray() << 0 << "";
    QTest::newRow("103 before the 200")
        << "HTTP/1.1 103 Early Hints\r\nLink: </e.css>; rel=preload\r\n\r\n" + entera << QByteArray() << 0 << "";
    QTest::newRow("chunked, whole") << trozos + "5\r\nhello\r\n0\r\n\r\n" << QByteArray() << 0 << "";
    // A chunk size with too many hex digits for any size fails as a protocol fault.
    QTest::newRow("chunk size too long") << trozos + "FFFFFFFFFFFFFFFFFFFF\r\nhello\r\n0\r\n\r\n" << QByteArray()
                                         << int(QNetworkReply::ProtocolFailure) << protocolo;
    // A negative chunk size and an empty one also fail as protocol faults.
    QTest::newRow("negative chunk size") << trozos + "-5\r\nhello\r\n0\r\n\r\n" << QByteArray()
                                         << int(QNetworkReply::ProtocolFailure) << protocolo;
    QTest::newRow("empty chunk size") << trozos + "\r\nhello\r\n0\r\n\r\n" << QByteArray()
                                      << int(QNetworkReply::ProtocolFailure) << protocolo;
    // A chunk with more data than its size line fails.
    QTest::newRow("chunk longer than its size") << trozos + "5\r\nhelloXX\r\n0\r\n\r\n" << QByteArray()
                                                << int(QNetworkReply::ProtocolFailure) << protocolo;
    // A gzip transfer coding under chunked counts as a compressed reply that was not asked for.
    QTest::newRow("gzip, chunked") << ok + "Transfer-Encoding: gzip, chunked\r\n\r\n" +
                                          EnTrozos(TestHttpServer::gzip(ListaDePrueba()), 700)
                                   << QByteArray() << kErrorRespuestaComprimida
                                   << QString::fromUtf8("El servidor envió la respuesta comprimida (gzip) sin que se le pidiera");
}

// Replies no server should send, on a channel and on the master list: a 1xx before the reply is
// read past; headers or a trailer without end stop at a bound; a malformed chunk or a transfer
// coding not asked for fails. Whatever they send, memory stays within a few MB.
void TstRed::respuestasHostiles() {
    // Each row runs three rounds of a channel request and a master list download, and the peak
    // memory growth over all rounds is checked.
    QFETCH(QByteArray, respuesta);
    QFETCH(QByteArray, relleno);
    QFETCH(int, numero);
    QFETCH(QString, descripcion);
    TestHttpServer s;
    QVERIFY(s.listen());
    s.onAny([&](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        // With filler, the stream has no end (-1). Without it, the bound is 0, so only the head
        // goes out and then the close.
        r.raw = Crudo(respuesta, relleno, relleno.isEmpty() ? 0 : -1);
        return r;
    });
    ProgramaDePrueba t(false);
    // The master list download is pointed at the same server, so both paths get the same raw
    // reply.
    t->UrlSitio = s.baseUrl();
    // Resets the peak so that the growth measured belongs to this test.
    ReiniciarPicoDeMemoria();
    const qint64 antes = PicoDeMemoriaKb();
    // Three rounds, each with a channel request and then a master list download.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const RespuestaWeb r = t->canal("x").pedirYEsperar(QUrl(s.baseUrl() + "/p"), 20000);
        const QByteArray cual = "vuelta " + QByteArray::number(vuelta) + ": " + r.descripcion.toUtf8();
        QVERIFY2(!r.vencida, cual.constData());
        // The download reports its failure as the error "falla" with the channel's description.
        const DescargaMaster d = DescargarMaster(t.p(), 20000);
        if (numero == 0) {
            QVERIFY2(r.exito(), cual.constData());
            QCOMPARE(r.cuerpo, QByteArray("hello"));
            QVERIFY2(d.ok, qPrintable(d.error + ' ' + d.descripcion));
            QCOMPARE(d.cuerpo, QByteArray("hello"));
            continue;
        }
        QVERIFY2(!r.llego, cual.constData());
        QVERIFY(r.cuerpo.isEmpty());
        QCOMPARE(r.numero, numero);
        QCOMPARE(r.descripcion, descripcion);
        QCOMPARE(r.excedida, numero == kErrorRespuestaLarga);
        QVERIFY(!d.ok);
        // The download's error class is "falla", and its description matches the channel's.
        QCOMPARE(d.error, QStringLiteral("falla"));
        QCOMPARE(d.descripcion, descripcion);
    }
    // The growth is taken from the peak, so it also catches memory that was freed before the end.
    const qint64 crecio = PicoDeMemoriaKb() - antes;
    // The peak grew by less than 16 MB across all rounds.
    QVERIFY2(crecio < 16 * 1024, qPrintable(QStringLiteral("grew by %1 KB").arg(crecio)));
}

// Each row picks the channel or the master list, and one huge chunk or many 64 KB chunks.
void TstRed::flujoSinFin_data() {
    QTest::addColumn<bool>("lista");   // the master list's request, else a channel's
    QTest::addColumn<bool>("unTrozo"); // one chunk of 2 GB, else chunks of 64 KB
    QTest::newRow("channel, 64 KB chunks") << false << false;
    QTest::newRow("channel, one chunk") << false << true;
    QTest::newRow("master list, 64 KB chunks") << true << false;
    QTest::newRow("master list, one chunk") << true << true;
}

// A chunked stream of 2 GB, from a server that writes as fast as it is read, stops at the
// limit: memory grows by the limit and a few MB.
void TstRed::flujoSinFin() {
    // One stream of 2 GB per row. Only the size limit can end it before the 60 s wait.
    QFETCH(bool, lista);
    QFETCH(bool, unTrozo);
    // The size of the endless stream, in bytes.
    constexpr qint64 k2GB = 2LL * 1024 * 1024 * 1024;
    const QByteArray cabeza = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
    // One chunk: the head declares a single chunk whose hex size matches 2 GB, then raw 64 KB
    // pieces. Many chunks: one 64 KB chunk from EnTrozos with chopped(5) removing its final
    // "0\r\n\r\n", so each repeat adds another chunk and the body never closes.
    ServidorCrudo s(unTrozo ? Crudo(cabeza + "80000000\r\n", QByteArray(64 * 1024, 'x'), k2GB)
                            : Crudo(cabeza, EnTrozos(QByteArray(64 * 1024, 'x'), 64 * 1024).chopped(5), k2GB));
    QVERIFY(s.escucha());
    ProgramaDePrueba t(false);
    // The master list download goes to the raw server.
    t->UrlSitio = s.base();
    // The peak is reset before the request, so the measured growth is this stream's.
    ReiniciarPicoDeMemoria();
    const qint64 antes = PicoDeMemoriaKb();
    QString descripcion;
    if (lista) {
        const DescargaMaster d = DescargarMaster(t.p(), 60000);
        QVERIFY(!d.ok);
        QCOMPARE(d.error, QStringLiteral("falla"));
        descripcion = d.descripcion;
    } else {
        const RespuestaWeb r = t->canal("x").pedirYEsperar(QUrl(s.base() + "/p"), 60000);
        QVERIFY(r.excedida && !r.llego);
        descripcion = r.descripcion;
    }
    QCOMPARE(descripcion, QStringLiteral("Respuesta demasiado larga"));
    const qint64 crecio = PicoDeMemoriaKb() - antes;
    // The expected ceiling in KB: the path's own limit, since the lists and channels differ.
    const qint64 limite = (lista ? kLimiteListaMaster : kLimiteRespuesta) / 1024;
    // The growth stays under that limit plus 8 MB.
    QVERIFY2(crecio < limite + 8 * 1024, qPrintable(QStringLiteral("grew by %1 KB").arg(crecio)));
    // The server sent under 512 MB, a quarter of the stream. Since the server writes only as fast
    // as the client reads, this shows the read stopped.
    QVERIFY2(s.enviados() < k2GB / 4, qPrintable(QStringLiteral("%1 bytes sent").arg(s.enviados())));
}

// How many 1-byte chunks each write carries: one, or 10,000.
void TstRed::trozosDeUnByte_data() {
    QTest::addColumn<int>("porEnvio"); // chunks the server writes at a time
    QTest::newRow("one chunk a write") << 1;
    QTest::newRow("10,000 chunks a write") << 10000;
}

// A body in 1-byte chunks without end, from a server that writes as fast as it is read: the
// time-out holds.
void TstRed::trozosDeUnByte() {
    // A body that arrives in 1-byte chunks and never ends, with a large limit and a 2 s wait.
    QFETCH(int, porEnvio);
    // Each chunk is six bytes on the wire: "1", CRLF, one byte, CRLF.
    const QByteArray trozos = QByteArray("1\r\nx\r\n").repeated(porEnvio);
    // The first write is the head, and every later one is more chunks, with no bound.
    ServidorCrudo s([&](qint64 enviado) -> QByteArray {
        return enviado == 0 ? "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"
                            : trozos;
    });
    QVERIFY(s.escucha());
    ProgramaDePrueba t(false);
    CanalWeb &c = t->canal("x");
    // 512 MB is far more than 1-byte chunks can bring in 2 s, so the time-out must end the
    // request, not the limit.
    c.ponerLimite(512LL * 1024 * 1024);
    QElapsedTimer reloj;
    reloj.start();
    // A 2 s wait while data keeps arriving.
    const RespuestaWeb r = c.pedirYEsperar(QUrl(s.base() + "/p"), 2000);
    const qint64 tardo = reloj.elapsed();
    QVERIFY(r.vencida && !r.llego);
    QCOMPARE(r.descripcion, QStringLiteral("Tiempo de espera agotado"));
    // The request gave up in under 4 s: arriving data did not extend the wait.
    QVERIFY2(tardo < 4000, qPrintable(QStringLiteral("%1 ms").arg(tardo)));
}

// The usual proxy variable is honoured: the request goes to the proxy, with the whole address.
void TstRed::proxyDelEntorno() {
    // With http_proxy set, the request to an unreachable host goes to the proxy, with the full URL
    // as its target.
    TestHttpServer proxy;
    QVERIFY(proxy.listen());
    proxy.onAny([](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.body = "por el proxy";
        return r;
    });
    // Saves both variables so they can be restored after the request.
    const QByteArray antes = qgetenv("http_proxy"), sinProxy = qgetenv("no_proxy");
    // The test server acts as the proxy.
    qputenv("http_proxy", proxy.baseUrl().toLatin1());
    // no_proxy is unset so that no host is excluded from the proxy.
    qunsetenv("no_proxy");
    ProgramaDePrueba t(false);
    // The ".invalid" name cannot resolve, so a success can only come through the proxy.
    const RespuestaWeb r = t->canal("x").pedirYEsperar(QUrl("http://servicio.invalid/p?a=1"), 5000);
    // Restores the variables before any check, so a failed check does not leave the environment
    // changed.
    antes.isNull() ? qunsetenv("http_proxy") : qputenv("http_proxy", antes);
    if (!sinProxy.isNull())
        qputenv("no_proxy", sinProxy);
    QVERIFY2(r.exito(), qPrintable(r.descripcion));
    QCOMPARE(r.cuerpo, QByteArray("por el proxy"));
    QCOMPARE(proxy.requests.size(), 1);
    // The proxy receives the full address as the request target, query included.
    QCOMPARE(proxy.requests.first().target, QByteArray("http://servicio.invalid/p?a=1"));
}

// A proxy that answers the tunnel request with 403 or 407. Each maps to its own proxy error
// number.
void TstRed::proxyQueRechaza_data() {
    QTest::addColumn<int>("estado");
    QTest::addColumn<QByteArray>("razon");
    QTest::addColumn<int>("numero");
    QTest::newRow("403") << 403 << QByteArray("Forbidden") << int(QNetworkReply::ProxyConnectionRefusedError);
    QTest::newRow("407") << 407 << QByteArray("Proxy Authentication Required")
                         << int(QNetworkReply::ProxyAuthenticationRequiredError);
}

// A proxy that refuses the tunnel to an https address is named with its answer; nothing
// reached the server.
void TstRed::proxyQueRechaza() {
    // An https address through a proxy that refuses the CONNECT. The description must carry the
    // proxy's status and reason.
    QFETCH(int, estado);
    QFETCH(QByteArray, razon);
    QFETCH(int, numero);
    TestHttpServer proxy;
    QVERIFY(proxy.listen());
    proxy.onAny([&](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.status = estado;
        r.reason = razon;
        // Only the 407 row sends an authentication challenge.
        r.body = "no";
        if (estado == 407)
            r.headers = {{"Proxy-Authenticate", "Basic realm=\"proxy\""}};
        return r;
    });
    const QByteArray antes = qgetenv("https_proxy"), sinProxy = qgetenv("no_proxy");
    // https_proxy is set, since the target is an https address.
    qputenv("https_proxy", proxy.baseUrl().toLatin1());
    qunsetenv("no_proxy");
    ProgramaDePrueba t(false);
    // The CONNECT is refused, so the request ends well within the 20 s wait.
    const RespuestaWeb r = t->canal("x").pedirYEsperar(QUrl("https://servicio.invalid/p?a=1"), 20000);
    antes.isNull() ? qunsetenv("https_proxy") : qputenv("https_proxy", antes);
    if (!sinProxy.isNull())
        qputenv("no_proxy", sinProxy);
    QCOMPARE(proxy.requests.size(), 1);
    // Exactly one request reached the proxy, and it was the tunnel request.
    QCOMPARE(proxy.requests.first().method, QByteArray("CONNECT"));
    // The tunnel target is the host with the https default port, 443.
    QCOMPARE(proxy.requests.first().target, QByteArray("servicio.invalid:443"));
    // The description names the proxy's status and reason.
    QCOMPARE(r.descripcion, QString::fromUtf8("El proxy respondió %1 %2").arg(estado).arg(QString::fromLatin1(razon)));
    QCOMPARE(r.numero, numero);
    QVERIFY(!r.llego && !r.vencida && !r.excedida);
    // The refusal counts as no connection, without the arrived, timed-out or oversized flags.
    QVERIFY(r.sinConexion());
}

// Each row names a redirect case and the failure text expected. An empty text means the redirect
// is followed.
void TstRed::redirecciones_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("descripcion"); // empty: the redirect is followed
    QTest::newRow("followed") << "seguida" << "";
    QTest::newRow("loop") << "bucle" << QString::fromUtf8("El servidor redirige sin fin (demasiadas redirecciones)");
    QTest::newRow("https to http")
        << "insegura" << QString::fromUtf8("Redirección rechazada: de una conexión segura (https) a una sin cifrar (http)");
}

// A redirect is followed unless it loops or leaves TLS for plain HTTP; either failure says what
// happened.
void TstRed::redirecciones() {
    // A plain redirect is followed. A loop and a step from https to http each fail with their own
    // text.
    QFETCH(QString, caso);
    QFETCH(QString, descripcion);
    TestHttpServer s;
    QVERIFY(s.listen());
    // "/p" redirects to itself, which makes the loop.
    s.on("/p", [](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.status = 302;
        r.headers = {{"Location", "/p"}};
        return r;
    });
    // "/ir" redirects once to "/destino".
    s.on("/ir", [](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.status = 301;
        r.headers = {{"Location", "/destino"}};
        return r;
    });
    // "/destino" is the end of the followed redirect. The insecure case must never reach it.
    s.on("/destino", [](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.body = "llegada";
        return r;
    });
    // The TLS server stands for the https side of the insecure redirect.
    ServidorTls tls;
    QVERIFY(tls.escucha());
    const QByteArray destinoPlano = s.baseUrl().toLatin1() + "/destino";
    // Any request to the TLS server gets a 302 to the plain server's "/destino".
    connect(&tls.servidor, &QTcpServer::pendingConnectionAvailable, this, [&] {
        QTcpSocket *c = tls.servidor.nextPendingConnection();
        connect(c, &QTcpSocket::readyRead, c, [c, destinoPlano] {
            // The request is read and discarded. Every request gets the same redirect.
            c->readAll();
            c->write("HTTP/1.1 302 Found\r\nLocation: " + destinoPlano + "\r\nContent-Length: 0\r\n\r\n");
            c->disconnectFromHost();
        });
    });

    ProgramaDePrueba t(false);
    // The insecure case starts on TLS, the loop at "/p", and the followed case at "/ir".
    const QString url = caso == "insegura" ? tls.base() + "/p"
                        : caso == "bucle"  ? s.baseUrl() + "/p"
                                           : s.baseUrl() + "/ir";
    const RespuestaWeb r = t->canal("x").pedirYEsperar(QUrl(url), 20000);
    // None of the three cases waits out the 20 s.
    QVERIFY(!r.vencida);
    if (descripcion.isEmpty()) {
        QVERIFY2(r.exito(), qPrintable(r.descripcion));
        QCOMPARE(r.cuerpo, QByteArray("llegada"));
        return;
    }
    // A refused redirect is not arrived, and its description says which refusal it was.
    QVERIFY(!r.llego);
    QCOMPARE(r.descripcion, descripcion);
    // Nothing was taken from the plain address.
    for (const auto &pedido : s.requests)
        QVERIFY(pedido.target != "/destino");
}

// The server's reason phrase goes into the failure's text cut to a short line.
void TstRed::razonDeUnaLinea() {
    // A 404 whose reason phrase runs over 6000 characters.
    TestHttpServer s;
    QVERIFY(s.listen());
    s.onAny([](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.status = 404;
        r.body = "no";
        // A readable start, then 6000 filler bytes. The check shows where the description cuts it.
        r.reason = "No encontrado " + QByteArray(6000, 'x');
        return r;
    });
    ProgramaDePrueba t(false);
    const RespuestaWeb r = t->canal("x").pedirYEsperar(QUrl(s.baseUrl() + "/p"), 5000);
    QVERIFY(r.llego);
    QCOMPARE(r.estado, 404);
    QVERIFY2(r.descripcion.startsWith(QString::fromUtf8("El servidor respondió 404 No encontrado xxx")),
             qPrintable(r.descripcion));
    // The description is cut to at most 100 characters.
    QVERIFY2(r.descripcion.size() <= 100, qPrintable(r.descripcion));
    // A cut description ends with "..." to show that it was shortened.
    QVERIFY(r.descripcion.endsWith(QStringLiteral("...")));
}

// Each row gives a body, its Content-Type, and the text it reduces to.
void TstRed::textoDeRespuesta_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QString>("texto");
    // text/plain is returned unchanged, blanks, markup and line ends included.
    QTest::newRow("plain text as it is") << QByteArray("a  <b>x</b>\r\n") << QByteArray("text/plain")
                                         << "a  <b>x</b>\r\n";
    // Only the body's contents are kept. Tag names match in any case, as "<BODY class=x>" shows.
    QTest::newRow("body only") << QByteArray("<html><head><title>T</title></head><BODY class=x>Hola</body></html>")
                               << QByteArray("text/html") << "Hola";
    // Runs of blanks, tabs and line ends collapse to one blank, and the ends are trimmed.
    QTest::newRow("blanks collapse") << QByteArray("<p>  a \r\n  b\t</p>") << QByteArray("text/html") << "a b";
    // Block ends and "<br>" each give a newline. Two "<br>" in a row give an empty line between c
    // and d.
    QTest::newRow("blocks and breaks") << QByteArray("<div>a</div><div>b<br>c<br><br>d</div><p>e</p>x")
                                       << QByteArray("text/html") << "a\nb\nc\n\nd\ne\nx";
    // Named and numeric references are decoded. An unknown reference and a lone '&' stay as
    // written. "&nbsp;" becomes a blank that is not collapsed, so " &nbsp;x" gives two blanks
    // before x.
    QTest::newRow("references") << QByteArray("v&aacute;lido &amp; &lt;b&gt; &#241;&#xF1; &nbsp;x &bogus; &")
                                << QByteArray("text/html") << QString::fromUtf8("válido & <b> ññ  x &bogus; &");
    // Scripts, styles and comments are dropped with their contents. A '<' inside a script does not
    // end it, and "</SCRIPT>" closes it in any case.
    QTest::newRow("script and style left out")
        << QByteArray("a<script>if (x<y) alert(1)</SCRIPT>b<style>p{}</style>c<!-- <b>no</b> -->d")
        << QByteArray("text/html") << "abcd";
    // An unclosed script, comment or tag drops everything after it and keeps the text before.
    QTest::newRow("unclosed script") << QByteArray("antes<script>" + QByteArray(1000, 'x')) << QByteArray("text/html")
                                     << "antes";
    // An unclosed comment keeps only the text before it.
    QTest::newRow("unclosed comment") << QByteArray("antes<!-- nada") << QByteArray("text/html") << "antes";
    // An unclosed tag keeps only the text before it.
    QTest::newRow("unclosed tag") << QByteArray("antes<b class='x") << QByteArray("text/html") << "antes";
    // A '<' followed by a blank or a digit is not a tag and is kept as text.
    QTest::newRow("a lone angle") << QByteArray("1 < 2 y 3 <4") << QByteArray("text/html") << "1 < 2 y 3 <4";
    // Inside "<pre>", blanks are kept and CRLF becomes a single LF.
    QTest::newRow("pre keeps blanks") << QByteArray("<pre>a  b\r\n c</pre>") << QByteArray("text/html")
                                      << "a  b\n c";
    // With no type given, a body that starts with a tag is read as HTML.
    QTest::newRow("no type, starts with a tag") << QByteArray("<b>OK!</b>") << QByteArray() << "OK!";
    // The header's Latin-1 charset is used to decode the page.
    QTest::newRow("latin1 page") << QByteArray("<p>Contrase\xf1" "a</p>") << QByteArray("text/html; charset=iso-8859-1")
                                 << QString::fromUtf8("Contraseña");
}

// Compares the whole text for each row. Collapsing and newlines are checked exactly.
void TstRed::textoDeRespuesta() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(QByteArray, tipo);
    QFETCH(QString, texto);
    QCOMPARE(TextoDeRespuesta(cuerpo, tipo), texto);
}

// A run without blanks past 256 characters wraps anywhere; words wrap at their ends.
void TstRed::ajusteDeLineas() {
    // A run of exactly 256 characters with no blank still wraps at word boundaries.
    QCOMPARE(AjusteDeLineas("LU1ABC\r\nJuan " + QString(256, 'x') + " y"), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // At 257 characters with no blank, the text wraps anywhere.
    QCOMPARE(AjusteDeLineas("LU1ABC\r\nJuan " + QString(257, 'x')), QTextOption::WrapAnywhere);
    // Two runs of 200 on separate lines stay under the limit: a line end breaks a run just as a
    // blank does.
    QCOMPARE(AjusteDeLineas(QString(200, 'x') + "\n" + QString(200, 'x')), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

QTEST_MAIN(TstRed)
#include "tst_red.moc"

// The version check against the home site (two fetches, webo.txt, the four-line or critical
// message), the help links, and the dormant presence reports, home page and closing countdown.
#include "LimiteDeArchivos.h"
#include "Servicio.h"
#include "online/Form18.h"
#include "online/Version.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <qpa/qwindowsysteminterface.h>

// Each private slot is a Qt Test case; a slot with a matching _data slot runs once for each row
// that _data adds, and reads that row's columns through QFETCH.
class TstVersion : public QObject {
    Q_OBJECT
private slots:
    void verificar_data();
    void verificar();
    void fallas_data();
    void fallas();
    void largaOCortada_data();
    void largaOCortada();
    void cierreEnLaEspera_data();
    void cierreEnLaEspera();
    void silenciosa();
    void ayuda();
    void presenciaYCierre();
};

// Each row pairs the body served as version.dat with the exact dialog text and whether that box
// must be critical; the web line in the text is the body's first line without its line break, so
// "2.1.35 beta\nnotas" shows as "2.1.35 beta".
void TstVersion::verificar_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("critico");
    // The running version reads 2.1.34; the flag picks the closing sentence, true for a web
    // version above it.
    auto msj = [](const QString &linea, bool debe) {
        return QString::fromUtf8("Su versión: 2.1.34\r\nen la Web: ") + linea + "\r\n\r\n" +
               (debe ? QString("debe actualizar!") : QString::fromUtf8("está actualizado"));
    };
    QTest::newRow("same") << QByteArray("2.1.34\r\n") << msj("2.1.34", false) << false;
    QTest::newRow("newer minor") << QByteArray("2.2.0") << msj("2.2.0", true) << false;
    QTest::newRow("older minor") << QByteArray("2.0.99") << msj("2.0.99", false) << false;
    QTest::newRow("older major") << QByteArray("1.9.50") << msj("1.9.50", false) << false;
    QTest::newRow("newer major") << QByteArray("3.0.0") << msj("3.0.0", true) << false;
    // Minor 10 against minor 1 must rank as newer, so each part is weighed as a whole number.
    QTest::newRow("minor compared as a number") << QByteArray("2.10.0") << msj("2.10.0", true) << false;
    QTest::newRow("newer patch with a word") << QByteArray("2.1.35 beta\nnotas") << msj("2.1.35 beta", true) << false;
    // The expected line keeps the accented letter, so the body has to be read as UTF-8 for this
    // row to pass.
    QTest::newRow("utf-8 accents") << QByteArray("2.1.34 versi\xc3\xb3n") << msj(QString::fromUtf8("2.1.34 versión"), false)
                                   << false;
    // A line without two dots: one sentence with the reason, no bare number.
    const QString invalida =
        QString::fromUtf8("No se pudo verificar la versión: el sitio no informa un número de versión válido.");
    // Fewer than three dotted parts, down to an empty body, give the invalid-number sentence in a
    // critical box instead of a comparison.
    QTest::newRow("one number") << QByteArray("3") << invalida << true;
    QTest::newRow("one dot") << QByteArray("2.1") << invalida << true;
    QTest::newRow("empty") << QByteArray("") << invalida << true;
}

// Serves the row's body on the second fetch. Checks the box's text and style, that both fetches
// asked for no-cache, and that webo.txt ends up holding exactly that body.
void TstVersion::verificar() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(QString, mensaje);
    QFETCH(bool, critico);
    TestHttpServer s;
    QVERIFY(s.listen());
    // Counts the fetches so the first one gets 9.9.9; a result built from the first fetch would
    // then show 9.9.9 and fail the text compare.
    int vez = 0;
    s.on("/assets/pellmar/version.dat", [&](const TestHttpServer::Request &) {
        // The first body is dropped; only the second one counts.
        return servicio::respuesta(++vez == 1 ? QByteArray("9.9.9") : cuerpo, 200, "text/plain");
    });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    // The old content is longer than every row's body, so a webo.txt rewritten without truncation
    // would keep a tail of it and fail the last compare.
    t.escribir("webo.txt", "viejo contenido mas largo que el nuevo");
    f.ac_Click();
    QCOMPARE(s.requests.size(), 2);
    for (const auto &r : s.requests)
        QCOMPARE(r.headers.value("cache-control"), QByteArray("no-cache"));
    QCOMPARE(t.dialogos().texts(), QStringList({mensaje}));
    QCOMPARE(t.dialogos().shown.first().style, critico ? MsgStyle::Critical : MsgStyle::Exclamation);
    // Invalid bodies are still written to webo.txt as served.
    QCOMPARE(t.leer("webo.txt"), cuerpo);
}

// The main window's close box clicked while the check waits for the site (user input held
// back): the question comes when that wait ends, and the check goes on or stops with the answer.
void TstVersion::cierreEnLaEspera_data() {
    // The answer given to the quit question; true means Yes.
    QTest::addColumn<bool>("sale");
    QTest::newRow("no sale") << false;
    QTest::newRow("sale") << true;
}

void TstVersion::cierreEnLaEspera() {
    QFETCH(bool, sale);
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The close is raised inside the first fetch's handler, so it reaches the window while the
    // program still waits for that fetch.
    s.on("/assets/pellmar/version.dat", [&](const TestHttpServer::Request &) {
        if (s.requests.size() == 1) // the close box, as the window system reports a click on it
            QWindowSystemInterface::handleCloseEvent(f.windowHandle());
        return servicio::respuesta("2.1.34\r\n", 200, "text/plain");
    });
    t.escribir("webo.txt", "viejo");
    // Stays -1 if the quit question never shows, which fails the compare below.
    int pedidosAlPreguntar = -1;
    // Only the quit question takes an answer from this list.
    t.dialogos().answers = {sale ? MsgResult::Yes : MsgResult::No};
    // Runs for each box shown, the quit question and the version message alike.
    t.dialogos().onShow = [&](const FakeDialogs::Shown &m) {
        if (m.text.startsWith("Sale de"))
            pedidosAlPreguntar = s.requests.size();
        // A box on the screen is modal: the windows under it take no close while it is up.
        QDialog caja(&f);
        caja.setModal(true);
        // Accepts the modal box after 100 ms so exec returns and the check can go on.
        QTimer::singleShot(100, &caja, &QDialog::accept);
        caja.exec();
    };
    f.ac_Click();
    // Delivers any close event still queued before the results are read.
    QCoreApplication::processEvents();

    const QString pregunta = "Sale de Corvalena Pellmar?";
    const QString version = QString::fromUtf8("Su versión: 2.1.34\r\nen la Web: 2.1.34\r\n\r\nestá actualizado");
    // Leaving shows only the question; staying shows the question and then the up-to-date message.
    QCOMPARE(t.dialogos().texts(), sale ? QStringList{pregunta} : QStringList({pregunta, version}));
    QCOMPARE(pedidosAlPreguntar, 1); // asked once the first fetch's wait was over
    QCOMPARE(t->terminado(), sale);
    QCOMPARE(f.isVisible(), !sale);
    // Leaving drops the second fetch: webo.txt stays as it was.
    QCOMPARE(s.requests.size(), sale ? 1 : 2);
    QCOMPARE(t.leer("webo.txt"), sale ? QByteArray("viejo") : QByteArray("2.1.34\r\n"));
}

// caso picks how the site or the file system fails; motivo is the reason expected right after the
// fixed opening words.
void TstVersion::fallas_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("404") << "404" << "el servidor respondió 404";
    QTest::newRow("never answers") << "nunca" << "tiempo de espera agotado";
    QTest::newRow("unreachable") << "rechazada" << "conexión rechazada por el servidor";
    QTest::newRow("webo.txt not writable") << "archivo" << "no se pudo escribir webo.txt";
    QTest::newRow("404 with a long reason") << "razon" << QString::fromUtf8("el servidor respondió 404 Falta xxx");
    QTest::newRow("redirect loop") << "bucle" << "el servidor redirige sin fin (demasiadas redirecciones)";
    QTest::newRow("webo.txt past the file-size limit") << "limite" << "no se pudo escribir webo.txt (File too large)";
}

void TstVersion::fallas() {
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    TestHttpServer s;
    QVERIFY(s.listen());
    s.on("/assets/pellmar/version.dat", [&](const TestHttpServer::Request &) {
        // The body is "2.1.40\r\n" plus 500 bytes, 508 in all, above the 100-byte limit that the
        // limite row sets.
        auto r = servicio::respuesta("2.1.40\r\n" + QByteArray(500, 'n'), caso == "404" ? 404 : 200, "text/plain");
        // A response that never comes makes the check run out of time.
        r.never = caso == "nunca";
        if (caso == "razon") {
            r.status = 404;
            // A 6000-byte reason phrase must still fit the 150-character message, so only its
            // start may appear.
            r.reason = "Falta " + QByteArray(6000, 'x');
        } else if (caso == "bucle") {
            // A 302 back to the same path loops until the redirect count runs out.
            r.status = 302;
            r.headers = {{"Location", "/assets/pellmar/version.dat"}};
        }
        return r;
    });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    if (caso == "rechazada") {
        QTcpServer libre;
        QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
        t->UrlSitio = QStringLiteral("http://127.0.0.1:%1").arg(libre.serverPort());
    }
    // A folder named webo.txt leaves no file to write; that row skips the kept-content check,
    // having no old file.
    if (caso == "archivo")
        QVERIFY(QDir(t.carpeta()).mkdir("webo.txt"));
    else
        t.escribir("webo.txt", "2.1.30\r\n");
    {
        // Under the limit the whole new file cannot be written; the old one is.
        LimiteDeArchivos limite(caso == "limite" ? 100 : RLIM_INFINITY);
        QVERIFY(limite.ok());
        f.ac_Click();
    }
    if (caso != "archivo")
        QCOMPARE(t.leer("webo.txt"), QByteArray("2.1.30\r\n")); // kept whole
    // Every failure shows exactly one box, and it is critical.
    QCOMPARE(t.dialogos().shown.size(), 1);
    QCOMPARE(t.dialogos().shown.first().style, MsgStyle::Critical);
    // One sentence with the reason: no second line with a bare error number, no address.
    const QString texto = t.dialogos().lastText();
    const QString inicio = QString::fromUtf8("No se pudo verificar la versión: ");
    QVERIFY2(texto.startsWith(inicio + motivo), qPrintable(texto));
    QVERIFY2(texto.endsWith('.') && !texto.contains('\r') && !texto.contains('\n'), qPrintable(texto));
    // Caps the sentence at 150 characters, which the 6000-byte reason would otherwise overrun.
    QVERIFY2(texto.size() <= 150, qPrintable(texto));
    // The message never names the local server's address.
    QVERIFY(!texto.contains("127.0.0.1"));
}

// tamano is how many bytes the server streams and declarado the length it announces; the rows
// stream 50 MB, or nothing against an announced 500.
void TstVersion::largaOCortada_data() {
    QTest::addColumn<qint64>("tamano");
    QTest::addColumn<qint64>("declarado");
    QTest::addColumn<QString>("razon");
    // The reason inside the one-sentence failure message.
    QTest::newRow("50 MB") << 50LL * 1024 * 1024 << qint64(-1) << "respuesta demasiado larga.";
    QTest::newRow("cut short") << qint64(0) << qint64(500) << QString::fromUtf8("el servidor cerró la conexión.");
}

// A version file longer than its lines can be, or cut short, fails the check with its reason;
// webo.txt keeps what it held.
void TstVersion::largaOCortada() {
    QFETCH(qint64, tamano);
    QFETCH(qint64, declarado);
    QFETCH(QString, razon);
    TestHttpServer s;
    QVERIFY(s.listen());
    s.on("/assets/pellmar/version.dat", [&](const TestHttpServer::Request &) {
        auto r = servicio::respuesta("9.9.9\r\n", 200, "text/plain");
        r.streamBytes = tamano;
        r.declaredLength = declarado;
        return r;
    });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    // A long wait keeps a timeout from coming first, so the message carries the row's own reason
    // checked below.
    t->Esperas.versionMs = 20000;
    t.escribir("webo.txt", "2.1.30\r\n");
    f.ac_Click();
    QCOMPARE(t.dialogos().shown.size(), 1);
    QCOMPARE(t.dialogos().shown.first().style, MsgStyle::Critical);
    QVERIFY2(t.dialogos().lastText().contains(razon), qPrintable(t.dialogos().lastText()));
    // Neither failure touches webo.txt.
    QCOMPARE(t.leer("webo.txt"), QByteArray("2.1.30\r\n"));
}

// The dormant check tells only when out of date, and nothing on a failure.
void TstVersion::silenciosa() {
    TestHttpServer s;
    QVERIFY(s.listen());
    QByteArray cuerpo = "2.1.34";
    s.on("/assets/pellmar/version.dat",
         [&](const TestHttpServer::Request &) { return servicio::respuesta(cuerpo, 200, "text/plain"); });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    // Timer4 is idle after start-up; one tick after starting it leaves it stopped, so the dormant
    // check runs once per start.
    QVERIFY(!f.Timer4->isActive());
    f.Timer4->start();
    f.Timer4_Timer();
    QVERIFY(!f.Timer4->isActive());
    QVERIFY(t.dialogos().shown.isEmpty());
    // A two-part version is invalid, and the dormant check stays silent on it.
    cuerpo = "2.1";
    f.Timer4_Timer();
    QVERIFY(t.dialogos().shown.isEmpty());
    // A newer web version is the one case that shows a box.
    cuerpo = "2.1.40";
    f.Timer4_Timer();
    QCOMPARE(t.dialogos().texts(),
             QStringList({QString::fromUtf8("Su versión: 2.1.34\r\nen la Web: 2.1.40\r\n\r\ndebe actualizar!")}));
    t.dialogos().clear();
    // A site that cannot be reached also ends without a box.
    t->UrlSitio = "http://127.0.0.1:1";
    f.Timer4_Timer();
    QVERIFY(t.dialogos().shown.isEmpty());
}

void TstVersion::ayuda() {
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    // The site is given as http, yet the help entry opens it as https with /ayuda appended.
    t->UrlSitio = "http://www.ejemplo.com.ar";
    QAction *entrada = f.findChild<QAction *>("aywebo");
    // The help entry is found by its object name and must be enabled before it is triggered.
    QVERIFY(entrada && entrada->isEnabled());
    entrada->trigger();
    f.AbrirAyudaPDF();
    QCOMPARE(t.escritorio().urls, QList<QUrl>({QUrl("https://www.ejemplo.com.ar/ayuda"),
                                               QUrl::fromLocalFile(t.ruta("Corvalen Pellmar 2.pdf"))}));
    QVERIFY(t.dialogos().shown.isEmpty());
    // Opening help leaves the version-check action enabled.
    QVERIFY(f.findChild<QAction *>("ac")->isEnabled());

    // A desktop without an opener: the operator is told what could not be opened.
    t.escritorio().failing = true;
    entrada->trigger();
    f.AbrirAyudaPDF();
    // Each failure names what could not be opened on a second line after a CR LF, in an
    // exclamation box.
    QCOMPARE(t.dialogos().texts(),
             QStringList({QString::fromUtf8("No se pudo abrir la dirección\r\nhttps://www.ejemplo.com.ar/ayuda"),
                          "No se pudo abrir el archivo\r\n" + t.ruta("Corvalen Pellmar 2.pdf")}));
    for (const auto &m : t.dialogos().shown)
        QCOMPARE(m.style, MsgStyle::Exclamation);
}

// Drives the presence reports, the home page and the closing countdown by calling each timer's
// slot by hand.
void TstVersion::presenciaYCierre() {
    TestHttpServer s;
    QVERIFY(s.listen());
    s.onAny([](const TestHttpServer::Request &) { return servicio::respuesta("ok"); });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    // The call holds a space, "&" and "=", so the report must encode it and the server must decode
    // it back unchanged.
    t->form2().Text1->setText("LU9 &ABC=");
    f.Timer5->start();
    f.Timer5_Timer();
    // Timer5 stops after its tick, and the window title gains a trailing "*".
    QVERIFY(!f.Timer5->isActive());
    QCOMPARE(f.windowTitle(), QString("Corvalen Pellmar V2.1.34*"));
    QVERIFY(servicio::esperar([&] { return s.requests.size() == 1; }));
    const auto &on = s.requests.first();
    QCOMPARE(consulta::ruta(on), QByteArray("/corvalen.php"));
    // The query keys must come in exactly this order.
    QCOMPARE(consulta::claves(on), QStringList({"qrz", "prog", "ver", "comando"}));
    QCOMPARE(consulta::valor(on, "qrz"), QString("LU9 &ABC="));
    QCOMPARE(consulta::valor(on, "prog"), QString("Corvalen Pellmar 2"));
    QCOMPARE(consulta::valor(on, "ver"), QString("2.1.34"));
    QCOMPARE(consulta::valor(on, "comando"), QString("on"));

    // Closing starts Timer6 and asks for the site's home page at "/".
    f.Command10_Click();
    QVERIFY(f.Timer6->isActive());
    QVERIFY(servicio::esperar([&] { return s.requests.size() == 2; }));
    QCOMPARE(s.requests[1].target, QByteArray("/"));
    // Stopped so the ticks below are the only ones that count.
    f.Timer6->stop();
    // Each tick advances the countdown; after 24 ticks the label reads 24/25, the bar sits at 24,
    // and no off report has gone out yet.
    for (int i = 1; i <= 24; ++i)
        f.Timer6_Timer();
    QCOMPARE(t->form18().Label1->text(), QString("Aguarde, cerrando Corvalen Pellmar2 ...24/25"));
    QCOMPARE(t->form18().ProgressBar1->value(), 24);
    QTest::qWait(50);
    QCOMPARE(s.requests.size(), 2);
    // The 25th tick stops Timer6, hides the closing form, and sends the off report with the same
    // call.
    f.Timer6->start();
    f.Timer6_Timer();
    QVERIFY(!f.Timer6->isActive());
    QVERIFY(!t->form18().isVisible());
    QVERIFY(servicio::esperar([&] { return s.requests.size() == 3; }));
    QCOMPARE(consulta::valor(s.requests[2], "comando"), QString("off"));
    QCOMPARE(consulta::valor(s.requests[2], "qrz"), QString("LU9 &ABC="));
    // Without an own call the reports send nothing.
    t->form2().Text1->clear();
    // With the call cleared, a presence tick sends no request.
    f.Timer5_Timer();
    QTest::qWait(50);
    QCOMPARE(s.requests.size(), 3);
}

QTEST_MAIN(TstVersion)
#include "tst_version.moc"

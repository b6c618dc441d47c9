// The callsign lookups: QRZ (login, record, the 14 lines, errors handled once, time-outs) and
// the online log service (the result text, the copy buttons, the widths, the one-second gate),
// from the main window and from the QSO editor, against the test server.
#include "Servicio.h"
#include "online/Busquedas.h"
#include "search/Form5.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The login reply the qrz rows share. Its session key holds an XML entity and the characters ';'
// and '=', and qrz expects the record request to carry that key with the entity resolved. None of
// the key may show in the window, the status label or any message.
const QByteArray kLogin = "<?xml version=\"1.0\"?><QRZDatabase><Session><Key>k3y;=&amp;x</Key><Count>12</Count>"
                          "</Session></QRZDatabase>";
const QByteArray kRegistro =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><QRZDatabase><Callsign><call>lu1abc</call><aliases>lu1zz</aliases>"
    "<fname>Juan</fname><name>P&#233;rez &amp; Hijos</name><addr1>Calle 1</addr1><addr2>Rosario</addr2>"
    "<state>SF</state><zip>2000</zip><country>Argentina</country><grid>FF97</grid><email>j@x.ar</email>"
    "<url>http://x.ar</url><eqsl>1</eqsl><image>http://x.ar/i.jpg</image></Callsign>"
    "<Session><Key>k3y</Key><Count>13</Count></Session></QRZDatabase>";

// The text of the window, or the messages, after one lookup started by `iniciar`.
struct Vista {
    // Set on the first tick that finds the window shown. After that, later ticks of the same
    // lookup return early, so the values read first are kept.
    bool mostrada = false;
    QString titulo, texto, l1, l2, l3;
    // The window's outer width as anchoExterior() gives it. The tests expect 5910 for QRZ, 8000
    // for the service lookup from the main window, and 5800 for the service lookup from the
    // editor.
    int ancho = 0;
    // True only when Frame1 and Frame2 both lie wholly inside the window's rectangle. A frame that
    // is partly clipped makes it false.
    bool botonesVisibles = false;
    // True only when Command1, Command2 and Command4 each lie wholly outside the window's
    // rectangle, so none of them can be seen.
    bool botonesFuera = false;
};

// Maps the widget's top-left corner into the window's coordinates and builds its rectangle there.
// The whole rectangle must be contained, so a widget that sticks out by one pixel is not inside.
bool dentro(QWidget *w, QWidget *ventana) {
    const QRect r(w->mapTo(ventana, QPoint(0, 0)), w->size());
    return ventana->rect().contains(r);
}
// A widget is outside only when its rectangle does not intersect the window at all. A partly
// visible widget is therefore neither inside nor outside.
bool fuera(QWidget *w, QWidget *ventana) {
    const QRect r(w->mapTo(ventana, QPoint(0, 0)), w->size());
    return !ventana->rect().intersects(r);
}

// Starts a lookup and, when the result window shows, reads it and presses Esc in its text box.
Vista buscar(ProgramaDePrueba &t, const std::function<void()> &iniciar, const std::function<void(Form33 &)> &mas = {}) {
    // The poll below fills this. If the window never shows within the wait, it comes back with
    // mostrada false and empty texts.
    Vista v;
    // A local 5 ms poll. It fires while `iniciar` runs and during the wait after it, and it stops
    // when buscar returns.
    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        // Each tick does nothing until form33 is loaded and shown. It also does nothing once the
        // window has been read, so a second showing within one call cannot overwrite the values
        // read first.
        if (!t->form33Cargado() || !t->form33().isVisible() || v.mostrada)
            return;
        Form33 &w = t->form33();
        v.mostrada = true;
        v.titulo = w.windowTitle();
        v.texto = w.texto();
        v.l1 = w.Label1->text();
        v.l2 = w.Label2->text();
        v.l3 = w.Label3->text();
        v.ancho = w.anchoExterior();
        v.botonesVisibles = dentro(w.Frame1, &w) && dentro(w.Frame2, &w);
        v.botonesFuera = fuera(w.Command1, &w) && fuera(w.Command2, &w) && fuera(w.Command4, &w);
        // The extra action runs after every value is captured, so its clicks cannot change what
        // Vista reports.
        if (mas)
            mas(w);
        // Esc hides the window. That makes the wait below succeed: it needs the window read and no
        // longer visible.
        QTest::keyClick(w.Text1, Qt::Key_Escape);
    });
    sondeo.start(5);
    iniciar();
    // Waits up to 1500 ms. When no window appears, the condition never holds and the wait ends at
    // its limit.
    servicio::esperar([&] { return v.mostrada && !t->form33().isVisible(); }, 1500);
    // A short pause after the window is hidden, so queued events are handled before the caller
    // checks the main window.
    QTest::qWait(50);
    return v;
}
} // namespace

// Each slot starts the program with its addresses pointed at a local TestHttpServer and drives a
// lookup through button clicks.
class TstBusquedas : public QObject {
    Q_OBJECT
private slots:
    void qrz_data();
    void qrz();
    void qrzSinCuenta();
    void qrzDesdeEditor();
    void respuestasAntesDeEstarLista();
    void pvo_data();
    void pvo();
    void copiarYEsc();
    void pvoDesdeEditorYCompuerta();
    void respuestasLargas_data();
    void respuestasLargas();
};

// In each row, pedidosRegistro is 1 when the login succeeds and a record request follows, and 0
// when the login fails and the lookup stops there.
void TstBusquedas::qrz_data() {
    QTest::addColumn<QByteArray>("login");     // "" = never answers
    QTest::addColumn<QByteArray>("registro");
    QTest::addColumn<QString>("resultado");    // the window's text, empty when no window
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<int>("pedidosRegistro");
    // The window's text for kRegistro. Every line ends in CRLF, including the last. The lowercase
    // call and alias from the record come back uppercased.
    const QString todo = QString::fromUtf8("LU1ABC\r\n13\r\nAlias: LU1ZZ\r\nJuan Pérez & Hijos\r\nCalle 1\r\nRosario\r\n"
                                           "Estado: SF\r\nArgentina\r\nZIP: 2000\r\nGrid Locator: FF97\r\n"
                                           "email: j@x.ar\r\nweb: http://x.ar\r\neQSL: 1\r\nImagen: http://x.ar/i.jpg\r\n");
    QTest::newRow("full record") << kLogin << kRegistro << todo << QStringList() << 1;
    QByteArray sinMail = kRegistro;
    sinMail.replace("<email>j@x.ar</email>", "").replace("<url>http://x.ar</url>", "");
    QString esperado = todo;
    esperado.remove("email: j@x.ar\r\n").remove("web: http://x.ar\r\n");
    QTest::newRow("no e-mail, no web") << kLogin << sinMail << esperado << QStringList() << 1;
    QByteArray sinNombre = kRegistro;
    // Without a name, the name line holds only the first name.
    sinNombre.replace("<name>P&#233;rez &amp; Hijos</name>", "");
    esperado = todo;
    esperado.replace(QString::fromUtf8("Juan Pérez & Hijos\r\n"), "Juan\r\n");
    QTest::newRow("first name, no name") << kLogin << sinNombre << esperado << QStringList() << 1;
    QByteArray sinPila = kRegistro;
    // Without a first name, the name line begins with a blank. The blank joining the two parts
    // stays even when the first part is empty.
    sinPila.replace("<fname>Juan</fname>", "");
    esperado = todo;
    esperado.replace(QString::fromUtf8("Juan Pérez"), QString::fromUtf8(" Pérez"));
    QTest::newRow("name, no first name") << kLogin << sinPila << esperado << QStringList() << 1;
    // A "not found" error in the record: the window still shows, with a fixed text built from the
    // typed call, and no message appears.
    QTest::newRow("record without call")
        << kLogin << QByteArray("<QRZDatabase><Session><Error>Not found: LU1ABC</Error></Session></QRZDatabase>")
        << QString::fromUtf8("LU1ABC No está en QRZ.com!") << QStringList() << 1;
    // A login error: its text, with entities decoded, follows "QRZ.com dice:" in one message, and
    // no record request is made. qrz checks that the message is critical.
    QTest::newRow("login error")
        << QByteArray("<QRZDatabase><Session><Error>Username/password incorrect &lt;x&gt;</Error></Session></QRZDatabase>")
        << kRegistro << QString() << QStringList({"QRZ.com dice:\r\nUsername/password incorrect <x>"}) << 0;
    // A login reply that is an HTML page and not the expected XML gives the same no-connection
    // message as a server that never answers.
    QTest::newRow("login is an html page") << QByteArray("<html><body><h1>Bad Gateway</h1></body></html>") << kRegistro
                                           << QString() << QStringList({"No parece haber conexión de internet!"}) << 0;
    // An empty login body sets `never` in the handler, so the request gets no answer within the
    // lookup's wait.
    QTest::newRow("login never answers") << QByteArray() << kRegistro << QString()
                                         << QStringList({"No parece haber conexión de internet!"}) << 0;
    // The login succeeds but the record request gets no answer. One message appears, and there is
    // no window.
    QTest::newRow("record never answers") << kLogin << QByteArray() << QString()
                                          << QStringList({"No parece haber conexión de internet!"}) << 1;
}

// Each row runs one QRZ lookup from the main window's button against two handlers, one for the
// login path and one for the record path.
void TstBusquedas::qrz() {
    QFETCH(QByteArray, login);
    QFETCH(QByteArray, registro);
    QFETCH(QString, resultado);
    QFETCH(QStringList, mensajes);
    QFETCH(int, pedidosRegistro);
    TestHttpServer s;
    QVERIFY(s.listen());
    // The handlers capture the row's bodies by reference, so they are read when the request
    // arrives, not when the handler is registered.
    s.on("/xml/", [&](const TestHttpServer::Request &) {
        auto r = servicio::respuesta(login);
        // An empty body stands for a server that holds the request open and never replies.
        r.never = login.isEmpty();
        return r;
    });
    s.on("/xml/current/", [&](const TestHttpServer::Request &) {
        auto r = servicio::respuesta(registro);
        r.never = registro.isEmpty();
        return r;
    });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    // A password made of characters with meaning in a query (separators, '=', '%', '#', a blank, a
    // non-ASCII letter). It must reach the server whole.
    const QString clave = QString::fromUtf8("p&ss;w=rd %ñ#");
    // The user name likewise holds a separator, '&' and '=', so an encoding gap in either value
    // would change the keys the server decodes.
    t->form2().Text5->setText("us;er&=");
    t->form2().Text6->setText(clave);
    f.Corresponsal->setText("LU1ABC");
    QStringList estados;
    // `estados` captures the status label right after the click and again after the waits, so the
    // first text can be checked even though it is cleared later.
    const Vista v = buscar(t, [&] {
        f.Command13_Click();
        estados << f.Label20->text();
        // Waits until the login and, when the row expects one, the record request have reached the
        // server.
        servicio::esperar([&] { return s.requests.size() >= 1 + pedidosRegistro; });
        // The message wait is given 1000 ms only when the row expects no window. When a result is
        // expected, it is given 0.
        servicio::esperar([&] { return !t.dialogos().shown.isEmpty(); }, resultado.isEmpty() ? 1000 : 0);
        estados << f.Label20->text();
    });
    // The first status is set synchronously by the click, before any reply arrives.
    QCOMPARE(estados.first(), QString("Conectando a QRZ ..."));
    // The whole list of messages is compared, so an error reported twice fails just as a missing
    // one does.
    QCOMPARE(t.dialogos().texts(), mensajes);
    // Critical when the message relays QRZ's own error text ("dice:"). Exclamation for the
    // no-connection notice.
    if (!mensajes.isEmpty())
        QCOMPARE(t.dialogos().shown.first().style,
                 mensajes.first().contains("dice:") ? MsgStyle::Critical : MsgStyle::Exclamation);
    // A window shows exactly when the row expects a result text.
    QCOMPARE(v.mostrada, !resultado.isEmpty());
    if (v.mostrada) {
        QCOMPARE(v.texto, resultado);
        QCOMPARE(v.titulo, QString("QRZ"));
        // The QRZ window's outer width.
        QCOMPARE(v.ancho, 5910);
        // In the QRZ window the copy buttons sit wholly outside the visible area.
        QVERIFY(v.botonesFuera);
        // Once the result shows, the status label is hidden and emptied.
        QVERIFY(!f.Label20->isVisible());
        QCOMPARE(f.Label20->text(), QString());
    }
    // The login, then at most one record request with the key of the login.
    QCOMPARE(s.requests.size(), 1 + pedidosRegistro);
    // Requests are recorded in arrival order, so the first is always the login.
    const auto &l = s.requests.first();
    QCOMPARE(consulta::ruta(l), QByteArray("/xml/"));
    // The login query has exactly these two keys, in this order, split on ';'. A value that leaked
    // a separator would add a key here.
    QCOMPARE(consulta::claves(l, ';'), QStringList({"username", "password"}));
    QCOMPARE(consulta::valor(l, "username", ';'), QString("us;er&="));
    QCOMPARE(consulta::valor(l, "password", ';'), clave);
    if (pedidosRegistro) {
        const auto &r = s.requests[1];
        QCOMPARE(consulta::ruta(r), QByteArray("/xml/current/"));
        QCOMPARE(consulta::claves(r, ';'), QStringList({"s", "callsign"}));
        // The record request carries the session key with its entity resolved. That is, the key is
        // read as XML text and then re-encoded for the query.
        QCOMPARE(consulta::valor(r, "s", ';'), QString("k3y;=&x"));
        QCOMPARE(consulta::valor(r, "callsign", ';'), QString("LU1ABC"));
        // The last capture may come before or after the label is cleared, so either the empty text
        // or the record-search text is accepted.
        QCOMPARE(estados.last().isEmpty() || estados.last() == "Buscando a LU1ABC en QRZ", true);
    }
    // No secret is shown anywhere.
    for (const QString &m : t.dialogos().texts() + QStringList{v.texto, f.Label20->text()}) {
        // Covers every message, the window's text and the status label: neither the password nor
        // any part of the session key may appear in them.
        QVERIFY(!m.contains(clave));
        QVERIFY(!m.contains("k3y"));
    }
}

void TstBusquedas::qrzSinCuenta() {
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    f.Corresponsal->setText("LU1ABC");
    // Messages are cleared per case, so each comparison sees only that case's message.
    for (int caso = 0; caso < 3; ++caso) {
        t.dialogos().clear();
        t->form2().Text5->setText(caso == 1 ? "" : "user");
        t->form2().Text6->setText(caso == 0 ? "" : (caso == 2 ? "" : "x"));
        if (caso == 2)
            t->form2().Text5->setText("");
        f.Command13_Click();
        QCOMPARE(t.dialogos().texts(), QStringList({QString::fromUtf8("Sin configurar Usuario o Contraseña!")}));
    }
    // The dormant HamQTH login has no built-in account either.
    t.dialogos().clear();
    // The HamQTH login, with no account set in the program, stops at the same configuration
    // message.
    f.Command12_Click();
    QCOMPARE(t.dialogos().texts(), QStringList({QString::fromUtf8("Sin configurar Usuario o Contraseña!")}));
    // After 50 ms the server has still received nothing: none of the four attempts so far sent a
    // request.
    QTest::qWait(50);
    QVERIFY(s.requests.isEmpty());
    QVERIFY(t->HamQTH.usuario.isEmpty() && t->HamQTH.clave.isEmpty());
    // With an account set, it logs in with the password encoded, and its reply holds no QRZ key.
    t->HamQTH = {"lu9ab", "12345678&"};
    // Any path answers with a HamQTH session reply, which holds no QRZ key.
    s.onAny([](const TestHttpServer::Request &) { return servicio::respuesta("<HamQTH><session><session_id>x</session_id></session></HamQTH>"); });
    t.dialogos().clear();
    f.Command12_Click();
    // Waits for the one message this login produces.
    QVERIFY(servicio::esperar([&] { return !t.dialogos().shown.isEmpty(); }));
    QCOMPARE(s.requests.size(), 1);
    QCOMPARE(consulta::ruta(s.requests.first()), QByteArray("/xml.php"));
    // The "p" value, decoded with the default separator, equals the password exactly, '&'
    // included.
    QCOMPARE(consulta::valor(s.requests.first(), "p"), QString("12345678&"));
    // This is the message the test expects after that session reply.
    QCOMPARE(t.dialogos().texts(), QStringList({QString::fromUtf8("No parece haber conexión de internet!")}));
}

// The editor's lookup takes its call from the editor's own field. The main window's call is set to
// a different call so that a mix-up would show.
void TstBusquedas::qrzDesdeEditor() {
    TestHttpServer s;
    QVERIFY(s.listen());
    s.on("/xml/", [](const TestHttpServer::Request &) { return servicio::respuesta(kLogin); });
    s.on("/xml/current/", [](const TestHttpServer::Request &) { return servicio::respuesta(kRegistro); });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    t->form2().Text5->setText("user");
    // A password with a blank has to arrive with the blank intact.
    t->form2().Text6->setText("a b");
    f.Corresponsal->setText("LU7XYZ");
    Form5 &e = t->form5();
    // The editor's call has a portable suffix. It is sent as typed, while the window shows the
    // record's own call.
    e.Text2->setText("LU1ABC/P");
    const Vista v = buscar(t, [&] { e.Command13_Click(); });
    QVERIFY(v.mostrada);
    // The text begins with the call from kRegistro, not the "/P" form that was typed.
    QCOMPARE(v.texto.left(8), QString("LU1ABC\r\n"));
    // SenalBuscada keeps the call as it was typed in the editor, suffix included.
    QCOMPARE(t->SenalBuscada, QString("LU1ABC/P"));
    QCOMPARE(consulta::valor(s.requests.first(), "password", ';'), QString("a b"));
    QCOMPARE(consulta::valor(s.requests[1], "callsign", ';'), QString("LU1ABC/P"));
    // A lookup started from the editor leaves the main window's status label hidden.
    QVERIFY(!f.Label20->isVisible());
    QVERIFY(t->Direcciones.qrz.startsWith("http")); // the editor's login uses the QRZ address
}

// Lookups made before PrincipalLista is set still send their requests, but their replies produce
// no message and no window.
void TstBusquedas::respuestasAntesDeEstarLista() {
    TestHttpServer s;
    QVERIFY(s.listen());
    s.onAny([](const TestHttpServer::Request &) { return servicio::respuesta("<html>x</html>"); });
    ProgramaDePrueba t;
    prueba::escribirConfig(t);
    Form1 &f = prueba::cargar(t);
    // Addresses are pointed at the server after prueba::cargar, so the program is loaded but not
    // marked ready.
    servicio::apuntar(t, s);
    // A precondition: the main window is not yet marked ready.
    QVERIFY(!t->PrincipalLista);
    t->form2().Text5->setText("u");
    t->form2().Text6->setText("p");
    f.Corresponsal->setText("LU1ABC");
    // Both lookups are started one after the other, the QRZ one and then the service one.
    f.Command13_Click();
    f.Command14_Click();
    // Both requests reached the server, so nothing was held back on the sending side.
    QVERIFY(servicio::esperar([&] { return s.requests.size() == 2; }));
    // Gives the HTML replies time to be handled before checking that they produced nothing
    // visible.
    QTest::qWait(100);
    QVERIFY(t.dialogos().shown.isEmpty());
    QVERIFY(!t->form33Cargado());
}

// Each row gives the body and status the service path answers with, and what the window and its
// three labels should hold.
void TstBusquedas::pvo_data() {
    QTest::addColumn<QByteArray>("cuerpo"); // "" = refused connection
    QTest::addColumn<int>("estado");
    QTest::addColumn<bool>("ventana");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("etiquetas");
    // An ISO-8859-1 body, as its declaration says. The accented name must come out decoded. The
    // fields map to text lines, and the name, e-mail and grid also go to the three labels.
    const QByteArray completo = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><pvo><call>lu1abc</call>"
                                "<aliases>lu1zz</aliases><name>Jos\xe9 P</name><addr1>Calle 1</addr1>"
                                "<addr2>Rosario</addr2><grid>FF97ab</grid><email>j@x.ar</email>"
                                "<ultimo>01/02/2024</ultimo></pvo>";
    // The labels hold the name and the e-mail each followed by CRLF, and the grid with no line
    // end. The "ultimo" line is last and has no CRLF.
    QTest::newRow("full") << completo << 200 << true
                          << QString::fromUtf8("LU1ABC\r\nAlias: LU1ZZ\r\nJosé P\r\nCalle 1\r\nRosario\r\n"
                                               "Grid Locator: FF97ab\r\nj@x.ar\r\núltimo QSO: 01/02/2024")
                          << QStringList({QString::fromUtf8("José P\r\n"), "j@x.ar\r\n", "FF97ab"});
    QByteArray sinUltimo = completo;
    sinUltimo.replace("<ultimo>01/02/2024</ultimo>", "");
    // Without the last-QSO element, the text ends with the e-mail's CRLF.
    QTest::newRow("no ultimo") << sinUltimo << 200 << true
                               << QString::fromUtf8("LU1ABC\r\nAlias: LU1ZZ\r\nJosé P\r\nCalle 1\r\nRosario\r\n"
                                                    "Grid Locator: FF97ab\r\nj@x.ar\r\n")
                               << QStringList({QString::fromUtf8("José P\r\n"), "j@x.ar\r\n", "FF97ab"});
    // An error element still opens the window, with a not-found text that keeps the call's case as
    // typed ("LU1abc") and empty labels.
    QTest::newRow("not known") << QByteArray("<?xml version=\"1.0\"?><pvo><error>no</error></pvo>") << 200 << true
                               << QString::fromUtf8("LU1abc No está en Pvo!") << QStringList({"", "", ""});
    // An HTML 404 page opens the window with an empty text and empty labels. There is no message.
    QTest::newRow("html error page") << QByteArray("<html><body>Not Found</body></html>") << 404 << true << QString()
                                     << QStringList({"", "", ""});
    // An empty body here stands for a refused connection. There is no window, only a message.
    QTest::newRow("refused") << QByteArray() << 0 << false << QString() << QStringList();
}

// One service lookup per row, from the main window's button, with the reply served on the
// service's lookup path.
void TstBusquedas::pvo() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(int, estado);
    QFETCH(bool, ventana);
    QFETCH(QString, texto);
    QFETCH(QStringList, etiquetas);
    TestHttpServer s;
    QVERIFY(s.listen());
    s.on("/php/corvalen_pvo.php",
         [&](const TestHttpServer::Request &) { return servicio::respuesta(cuerpo, estado, "text/xml"); });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    // For the refused row, the service address is moved to a port that a listener held only inside
    // this block. Once the block ends, nothing listens there.
    if (cuerpo.isEmpty()) {
        QTcpServer libre;
        QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
        t->UrlServicio = QStringLiteral("http://127.0.0.1:%1").arg(libre.serverPort());
    }
    // A call in mixed case, to show that the query and the not-found text keep it as typed.
    f.Corresponsal->setText("LU1abc");
    QString estadoLabel;
    bool visibleLabel = false;
    const Vista v = buscar(t, [&] {
        f.Command14_Click();
        // Both label values are read synchronously after the click, before any reply is handled.
        estadoLabel = f.Label20->text();
        visibleLabel = !f.Label20->isHidden();
        servicio::esperar([&] { return !t.dialogos().shown.isEmpty() || (t->form33Cargado() && t->form33().isVisible()); });
    });
    // The status shows the call as typed while the request is pending.
    QCOMPARE(estadoLabel, QString("Buscando a LU1abc en PvO ..."));
    QVERIFY(visibleLabel);
    // Whatever the outcome, the status label is hidden and cleared afterwards.
    QVERIFY(f.Label20->isHidden());
    QCOMPARE(f.Label20->text(), QString());
    QCOMPARE(v.mostrada, ventana);
    if (!ventana) { // the notice, then the reason on its own line
        QCOMPARE(t.dialogos().texts().size(), 1);
        // The single message is split on CRLF: the first line is the notice and the second is the
        // reason, which must not be empty.
        const QStringList lineas = t.dialogos().texts().first().split("\r\n");
        QCOMPARE(lineas.size(), 2);
        QCOMPARE(lineas[0], QString::fromUtf8("No parece haber conexión de internet!"));
        QVERIFY(!lineas[1].isEmpty());
        return;
    }
    QVERIFY(t.dialogos().shown.isEmpty());
    // For the error rows the window shows but its text is the row's text: a not-found notice or
    // empty.
    QCOMPARE(v.texto, texto);
    // The three labels are compared together, in order: name, e-mail, grid.
    QCOMPARE(QStringList({v.l1, v.l2, v.l3}), etiquetas);
    QCOMPARE(v.titulo, QString("Pvonet"));
    // The service window opened from the main window is 8000 wide, and its copy frames lie inside
    // it.
    QCOMPARE(v.ancho, 8000);
    QVERIFY(v.botonesVisibles);
    // The call goes in the "qrz" query key, unchanged in case.
    QCOMPARE(consulta::valor(s.requests.first(), "qrz"), QString("LU1abc"));
}

// "Nombre" and "Grilla" write into the entry panel and grey out, still greyed at the next lookup;
// Esc hides the window wherever the focus is.
void TstBusquedas::copiarYEsc() {
    // Two lookups. The first copies the name and grid with the window's buttons. The second checks
    // that those buttons stay disabled and copies the e-mail.
    TestHttpServer s;
    QVERIFY(s.listen());
    // The name holds a CRLF and a numeric reference. When copied, the line break is gone and the
    // reference is decoded.
    s.on("/php/corvalen_pvo.php", [](const TestHttpServer::Request &) {
        return servicio::respuesta("<?xml version=\"1.0\"?><r><call>LU1ABC</call><name>Ana\r\nMar&#237;a</name>"
                                   "<grid>GF05TX</grid><email>a@b.c</email></r>");
    });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    f.Corresponsal->setText("LU1ABC");
    // Obs starts with text to show that a copy replaces it and does not add to it.
    f.Obs->setText("viejo");
    bool grisesAlVolver = false;
    Vista v = buscar(t, [&] { f.Command14_Click(); }, [&](Form33 &w) {
        // Command1 copies the name into Obs, and Command4 copies the grid into Text2, as the
        // checks after the lookup show.
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QTest::mouseClick(w.Command4, Qt::LeftButton);
        // The focus is moved off the text box before buscar presses Esc.
        w.Command2->setFocus();
    });
    QVERIFY(v.mostrada);
    // The copied name has its CR and LF removed and its reference decoded.
    QCOMPARE(f.Obs->text(), QString::fromUtf8("AnaMaría"));
    QCOMPARE(f.Text2->text(), QString("GF05TX"));
    // The second lookup reads the buttons' state before clicking Command2.
    v = buscar(t, [&] { f.Command14_Click(); }, [&](Form33 &w) {
        // Command1 and Command4 stay disabled from the first lookup, and Command2 is still
        // enabled.
        grisesAlVolver = !w.Command1->isEnabled() && !w.Command4->isEnabled() && w.Command2->isEnabled();
        QTest::mouseClick(w.Command2, Qt::LeftButton);
    });
    QVERIFY(grisesAlVolver);
    // Command2 wrote the e-mail into Obs, replacing the copied name.
    QCOMPARE(f.Obs->text(), QString("a@b.c"));
}

// The editor's service lookup, with its wait gate shortened to 300 ms: the window may show only
// after the gate, not as soon as the reply arrives.
void TstBusquedas::pvoDesdeEditorYCompuerta() {
    TestHttpServer s;
    QVERIFY(s.listen());
    QElapsedTimer reloj;
    // Stays -1 if the handler never runs. The gap check below would then compare against -1.
    qint64 respondio = -1;
    s.on("/php/corvalen_pvo.php", [&](const TestHttpServer::Request &) {
        respondio = reloj.elapsed();
        return servicio::respuesta("<?xml version=\"1.0\"?><r><call>LU1ABC</call></r>");
    });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    // The gate's interval. The check below allows 50 ms of slack and expects at least 250 ms
    // between the reply and the window showing.
    f.Timer8->setInterval(300);
    t->UrlServicio = "http://127.0.0.1:1"; // the editor's lookup goes to the service's main host instead
    Form5 &e = t->form5();
    e.Text2->setText("LU1ABC");
    reloj.start();
    qint64 mostrada = -1;
    // Records when the window was first seen, to measure the gap from the server's reply.
    const Vista v = buscar(t, [&] { e.Command3_Click(); }, [&](Form33 &) { mostrada = reloj.elapsed(); });
    QVERIFY(v.mostrada);
    QVERIFY(t->BusquedaDesdeEditor);
    // An editor lookup gives a window 5800 wide with the copy buttons out of view.
    QCOMPARE(v.ancho, 5800);
    QVERIFY(v.botonesFuera);
    // The window showed no sooner than the gate allowed after the reply. The message gives the gap
    // in ms.
    QVERIFY2(mostrada - respondio >= 250, qPrintable(QString::number(mostrada - respondio)));
    // The gate timer has stopped and its completion flag is set.
    QVERIFY(!f.Timer8->isActive());
    QVERIFY(t->EsperaBusquedaCumplida);
    // The main window's own lookup makes it wide again.
    t->UrlServicio = s.baseUrl();
    // A lookup from the main window clears the editor flag, and the window is 8000 wide again.
    f.Corresponsal->setText("LU1ABC");
    const Vista w = buscar(t, [&] { f.Command14_Click(); });
    QVERIFY(!t->BusquedaDesdeEditor);
    // The width goes back to the main window's 8000.
    QCOMPARE(w.ancho, 8000);
}

// Each row names one of the three lookup paths. That path answers with the endless body, and the
// others answer normally.
void TstBusquedas::respuestasLargas_data() {
    QTest::addColumn<QByteArray>("largo"); // the path that answers 50 MB
    QTest::newRow("QRZ login") << QByteArray("/xml/");
    QTest::newRow("QRZ record") << QByteArray("/xml/current/");
    QTest::newRow("service lookup") << QByteArray("/php/corvalen_pvo.php");
}

// A 50 MB reply to a lookup (one huge value) is read no further than a lookup reads: the lookup
// fails as without a connection, and no window shows any of it.
void TstBusquedas::respuestasLargas() {
    // The chosen path starts a record and opens a name element that the streamed bytes never
    // close.
    QFETCH(QByteArray, largo);
    TestHttpServer s;
    QVERIFY(s.listen());
    // All three paths are registered. The login path returns kLogin, and any other path not chosen
    // returns kRegistro.
    for (const QByteArray &ruta : {QByteArray("/xml/"), QByteArray("/xml/current/"), QByteArray("/php/corvalen_pvo.php")})
        s.on(ruta, [ruta, largo](const TestHttpServer::Request &) {
            if (ruta != largo)
                return servicio::respuesta(ruta == "/xml/" ? kLogin : kRegistro);
            // A record that starts normally but never ends within the body, so only the size limit
            // can end the read.
            auto r = servicio::respuesta("<?xml version=\"1.0\"?><QRZDatabase><Callsign><call>LU1ABC</call><name>");
            r.body += QByteArray(1000, 'x');
            // The server keeps sending up to 50 MB.
            r.streamBytes = 50LL * 1024 * 1024;
            return r;
        });
    ProgramaDePrueba t;
    Form1 &f = servicio::arrancar(t, s);
    t->Esperas.busquedaMs = 60000; // the reply's length, not the wait, ends it
    t->form2().Text5->setText("u");
    t->form2().Text6->setText("c");
    f.Corresponsal->setText("LU1ABC");
    const Vista v = buscar(t, [&] {
        // The service path is reached by the service button, and the two QRZ paths by the QRZ
        // button. For the record path, the login succeeds first.
        largo == "/php/corvalen_pvo.php" ? f.Command14_Click() : f.Command13_Click();
        servicio::esperar([&] { return !t.dialogos().shown.isEmpty(); });
    });
    QVERIFY(!v.mostrada);
    // One message: the no-connection notice, with the oversize reason on the second line.
    QCOMPARE(t.dialogos().texts(),
             QStringList({QString::fromUtf8("No parece haber conexión de internet!\r\nRespuesta demasiado larga")}));
    // The last request went to the long path, so the lookup got that far before failing.
    QCOMPARE(consulta::ruta(s.requests.last()), largo);
}

QTEST_MAIN(TstBusquedas)
#include "tst_busquedas.moc"

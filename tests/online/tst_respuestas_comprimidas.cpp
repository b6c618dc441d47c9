// Every channel against a server that sends its reply compressed though none was asked for (a
// broken gzip stream, a decompression bomb of 15 MB in 15 KB) or cuts a chunked reply before its
// last chunk, the close in the same segment as its last bytes (many runs). Each request fails
// with its reason as its channel reports failures, nothing of the reply is shown, counted or
// stored, and the files written from replies (webo.txt, webomc.txt, master.txt) keep what they
// held.
#include "../search/LogDeBusqueda.h"
#include "Servicio.h"
#include "awards/Form14.h"
#include "contest/ActualizacionMaster.h"
#include "contest/Form4.h"
#include "contest/MasterCheck.h"
#include "mainwindow/Arranque.h"
#include "contestadmin/Form13.h"
#include "online/SubidaBusqueda.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

namespace {
// Reasons the channels must report: kComprimida for the broken-stream and bomb rows, kCortada for
// the cut chunked reply; kSinConexion is the text the lookups put before the reason.
const QString kComprimida = QString::fromUtf8("El servidor envió la respuesta comprimida (gzip) sin que se le pidiera");
const QString kCortada = QString::fromUtf8("El servidor cerró la conexión");
const QString kSinConexion = QString::fromUtf8("No parece haber conexión de internet!");

// A QRZ login answer carrying a session key; served on /xml/ so the record lookup can log in
// before its own request, and used whole as the cut body when /xml/ itself is under test.
const QByteArray kLogin = "<?xml version=\"1.0\"?><QRZDatabase><Session><Key>k3y</Key></Session></QRZDatabase>";

QByteArray cuerpoHostil(const QString &clase) {
    // Static, so the 15 MB of spaces are compressed once and every bomb row reuses the same bytes.
    if (clase == "bomba") {
        static const QByteArray bomba = TestHttpServer::gzip(QByteArray(15 * 1024 * 1024, ' '));
        return bomba;
    }
    // A gzip header, then bytes that inflate to nothing.
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + QByteArray(300, '\xff');
}

// Returns one entry per text block of the editor, so a failure line can be counted as an exact
// whole line; an empty document still gives one empty entry.
QStringList lineasPanel(QTextEdit *e) {
    QStringList l;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next())
        l << b.text();
    return l;
}
} // namespace

class TstRespuestasComprimidas : public QObject {
    Q_OBJECT
private slots:
    void porCanal_data();
    void porCanal();

private:
    void porCanalUnaVez(const QString &canal, const QByteArray &ruta, const QString &clase, const QString &kMotivo);
};

// Ten channels times three classes give 30 rows named "channel, class"; the first word of the
// channel selects the branch in porCanalUnaVez.
void TstRespuestasComprimidas::porCanal_data() {
    QTest::addColumn<QString>("canal");
    QTest::addColumn<QByteArray>("ruta"); // the path answered with the hostile reply
    QTest::addColumn<QString>("clase");   // "rota" (broken stream), "bomba" or "cortada" (chunked, cut)
    const QList<QPair<QString, QByteArray>> canales = {
        {"Form1.WebBrowser1 whole-log upload", "/php/corvalen3.php"},
        {"Form1.WebBrowser2 QRZ login", "/xml/"},
        {"Form1.WebBrowser3 QRZ record", "/xml/current/"},
        {"Form1.WebBrowser5 service lookup", "/php/corvalen_pvo.php"},
        {"Form1.Inet1 version file", "/assets/pellmar/version.dat"},
        {"Form4.Inet1 master list", "/assets/pellmar/master.txt"},
        {"Form6.WebBrowser1 upload to the service", "/php/corvalen2Pellmar.php"},
        {"Form6.WebBrowser1 upload to eQSL", "/qslcard/importADIF.cfm"},
        {"Form14.WebBrowser1 members query", "/php/corvalen55.php"},
        {"Form2.WebBrowser1 account test", "/php/corvalen_c2.php"},
    };
    for (const auto &c : canales)
        for (const char *clase : {"rota", "bomba", "cortada"})
            QTest::newRow(qPrintable(c.first + ", " + clase)) << c.first << c.second << QString::fromLatin1(clase);
}

void TstRespuestasComprimidas::porCanal() {
    QFETCH(QString, canal);
    QFETCH(QByteArray, ruta);
    QFETCH(QString, clase);
    // Both gzip classes expect kComprimida. The cut case runs ten times, each with a fresh server
    // and program; the first failing run ends the row and its index is logged.
    const QString kMotivo = clase == "cortada" ? kCortada : kComprimida;
    const int vueltas = clase == "cortada" ? 10 : 1;
    for (int vuelta = 0; vuelta < vueltas; ++vuelta) {
        porCanalUnaVez(canal, ruta, clase, kMotivo);
        // A failed QCOMPARE or QVERIFY only returns from porCanalUnaVez, so the loop has to ask
        // whether the test already failed before going on.
        if (QTest::currentTestFailed()) {
            qWarning("run %d", vuelta);
            return;
        }
    }
}

void TstRespuestasComprimidas::porCanalUnaVez(const QString &canal, const QByteArray &ruta, const QString &clase,
                                              const QString &kMotivo) {
    TestHttpServer s;
    QVERIFY(s.listen());
    // The path under test gets the hostile reply; otherwise /xml/ answers the login so the QRZ
    // record channel gets past its login, and every other path gets a plain OK!.
    s.onAny([&](const TestHttpServer::Request &r) {
        const QByteArray camino = consulta::ruta(r);
        if (camino == ruta && clase == "cortada") {
            // What the channel would take if whole: a newer version, a newer list, an upload's OK.
            const QByteArray cuerpo = camino.endsWith("version.dat")  ? "2.9.99\r\n"
                                      : camino.endsWith("master.txt") ? "#01/01/2030\nLU1ABC\n"
                                      : camino == "/xml/"             ? kLogin
                                                                      : "OK!";
            // The padding spreads the body over many 700-byte chunks ("OK!" plus 8000 spaces is
            // 8003 bytes, about twelve chunks), so the useful text at its start has already
            // arrived when the reply is cut.
            auto h = servicio::respuesta(cuerpo + QByteArray(8000, ' '), 200, "text/plain; charset=utf-8");
            h.chunkBytes = 700;
            h.withoutLastChunk = true;
            h.closeWithLastBytes = true;
            return h;
        }
        if (camino == ruta) {
            auto h = servicio::respuesta(cuerpoHostil(clase), 200, "text/plain; charset=utf-8");
            // Declares gzip although every request asks for identity, as checked at the end.
            h.headers = {{"Content-Encoding", "gzip"}};
            return h;
        }
        if (camino == "/xml/")
            return servicio::respuesta(kLogin);
        return servicio::respuesta("OK!", 200, "text/plain");
    });
    ProgramaDePrueba t;
    // The files are seeded with known bytes, stray carriage returns included; quedanArchivos
    // compares them byte for byte after the channel has run.
    t.escribir("webo.txt", "2.1.30\r\n");
    t.escribir("webomc.txt", "#01/01/2020\r\n\rW1AW\r\n\r\r\n");
    t.escribir("master.txt", "#02/05/2023\r\nLU1ABC\r\nLU2DEF\r\n");
    const auto quedanArchivos = [&] {
        return t.leer("webo.txt") == "2.1.30\r\n" && t.leer("webomc.txt") == "#01/01/2020\r\n\rW1AW\r\n\r\r\n" &&
               t.leer("master.txt") == "#02/05/2023\r\nLU1ABC\r\nLU2DEF\r\n";
    };
    // nombre is the first word of the channel column and picks the branch; que is the rest, used
    // to choose the eQSL upload.
    const QString nombre = canal.section(' ', 0, 0);
    const QString que = canal.section(' ', 1);

    if (nombre == "Form1.WebBrowser1") {
        // One Argentine QSO without a PvO state in the log named by LogenUso, so the upload has a
        // single request to send.
        t->base().ejecutar("INSERT INTO Tabla1 (\"Nombre Log\", Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, "
                           "RSR, PvO, Nombre_Sat, Argento) VALUES ('Diario','SSB','20m','LU9ABC','LU4DDD',"
                           "'05/01/2024','10:00','59','59','','','Chaco')");
        Form1 &f = servicio::arrancar(t, s, {"LogenUso=Diario"});
        t->form2().user_pvo->setText("yo");
        t->form2().pass_pvo->setText("clave");
        t.dialogos().answers = {MsgResult::Yes};
        f.suych_Click();
        // Besides the question, only the progress line "1 " plus the reason appears, and the QSO's
        // PvO state stays empty.
        QCOMPARE(t.dialogos().shown.size(), 1); // the question only
        QCOMPARE(t->form13().List1->count(), 1);
        QCOMPARE(t->form13().List1->item(0)->text(), "1 " + kMotivo);
        QCOMPARE(t.filas("SELECT PvO FROM Tabla1 WHERE Estacion='LU4DDD'").first().first().toString(), QString());
    } else if (nombre.startsWith("Form1.")) {
        Form1 &f = servicio::arrancar(t, s);
        if (nombre == "Form1.Inet1") {
            f.ac_Click();
            // The reason is lower-cased at its first letter: both reasons begin with "El", so "e"
            // plus mid(1) turns "El servidor cerró la conexión" into "el servidor cerró la
            // conexión".
            QCOMPARE(t.dialogos().texts(), QStringList{QString::fromUtf8("No se pudo verificar la versión: e") +
                                                       kMotivo.mid(1) + '.'});
            QCOMPARE(t.dialogos().shown.first().style, MsgStyle::Critical);
        } else {
            // A lookup: the message, and no result window.
            t->form2().Text5->setText("u");
            t->form2().Text6->setText("c");
            f.Corresponsal->setText("LU1ABC");
            bool ventana = false;
            // Polls every 5 ms for the result window; if it appears it is flagged and rejected so
            // it cannot hold up the wait.
            QTimer sondeo;
            connect(&sondeo, &QTimer::timeout, this, [&] {
                if (t->form33Cargado() && t->form33().isVisible()) {
                    ventana = true;
                    t->form33().reject();
                }
            });
            sondeo.start(5);
            // The service lookup starts from Command14, the QRZ login and record lookups from
            // Command13.
            nombre == "Form1.WebBrowser5" ? f.Command14_Click() : f.Command13_Click();
            // Waits up to 5 s for either outcome, then 100 ms more so a result window opened just
            // after the message is still caught.
            QVERIFY(servicio::esperar([&] { return !t.dialogos().shown.isEmpty() || ventana; }, 5000));
            QTest::qWait(100);
            QVERIFY(!ventana);
            QCOMPARE(t.dialogos().texts(), QStringList{kSinConexion + "\r\n" + kMotivo});
            // Only the service lookup must leave Label20 hidden.
            QVERIFY(f.Label20->isHidden() || nombre != "Form1.WebBrowser5");
        }
    } else if (nombre == "Form4.Inet1") {
        t->UrlSitio = s.baseUrl();
        // The list is loaded from the seeded master.txt first, so ListaMaster holds LU1ABC and
        // LU2DEF and must still hold them after the failed update.
        QVERIFY(CargarListaMaster(t.p()));
        ActualizarMaster(t.p(), false, 20000);
        QCOMPARE(t.dialogos().texts(),
                 QStringList{QString::fromUtf8("No se pudo descargar la lista Master check: ") + kMotivo + '.'});
        QCOMPARE(t->ListaMaster, QStringList({"LU1ABC", "LU2DEF"}));
    } else if (nombre == "Form6.WebBrowser1") {
        cargarLogDeBusqueda(t);
        servicio::apuntar(t, s);
        t->form2().Text8->setText("yo");
        t->form2().Text7->setText("clave");
        t->form2().Text9->setText("yo");
        t->form2().Text10->setText("clave");
        Form6 &f = t->form6();
        f.show();
        QVERIFY(servicio::esperar([&] { return f.Command3->isEnabled() && f.modelo->filas() > 0; }));
        const int filas = f.modelo->filas();
        // No answers the COMMENT question; each row of the model then sends one request.
        t.dialogos().answers = {MsgResult::No};
        que.contains("eQSL") ? f.Command8_Click() : f.Command6_Click();
        QCOMPARE(s.requests.size(), filas);
        QCOMPARE(t.dialogos().shown.size(), 1); // the COMMENT question only
        const QStringList panel = lineasPanel(f.RichTextBox1);
        // QStringList::count counts exact matches, so each row must leave a line that is the
        // reason alone.
        QCOMPARE(panel.count(kMotivo), filas);
        QVERIFY(panel.contains("QSOs   Cargados: 0"));
        QCOMPARE(f.ProgressBar1->value(), 0);
    } else if (nombre == "Form14.WebBrowser1") {
        // Pointing the address at the test server sends the query to the hostile path.
        t->Direcciones.pvoMiembros = s.baseUrl();
        Form14 &v = t->form14();
        v.Command1_Click();
        QCOMPARE(s.requests.size(), 1);
        QCOMPARE(t.dialogos().texts(),
                 QStringList{QString::fromUtf8("No parace haber conexión con internet!\r\n") + kMotivo});
        QCOMPARE(v.List3->count(), 0);
    } else if (nombre == "Form2.WebBrowser1") {
        t->Direcciones.pvo = s.baseUrl();
        Form2 &f = t->form2();
        f.Text1->setText("LU1ABC");
        f.Command4_Click();
        QCOMPARE(s.requests.size(), 1);
        QCOMPARE(f.Label3->text(), kMotivo);
        QCOMPARE(t.dialogos().texts(), QStringList{kMotivo});
    } else {
        QFAIL(qPrintable("unknown channel " + nombre));
    }
    // Common to every channel: the last request went to the hostile path, each request asked for
    // identity encoding, and the three files are unchanged.
    QVERIFY(!s.requests.isEmpty());
    QCOMPARE(consulta::ruta(s.requests.last()), ruta);
    for (const auto &r : s.requests)
        QCOMPARE(r.headers.value("accept-encoding"), QByteArray("identity"));
    QVERIFY(quedanArchivos());
}

QTEST_MAIN(TstRespuestasComprimidas)
#include "tst_respuestas_comprimidas.moc"

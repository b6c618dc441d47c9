// The master-list update against the local HTTP server.
#include "ProgramaDePrueba.h"
#include "TestHttpServer.h"
#include "contest/ActualizacionMaster.h"
#include "contest/Form4.h"
#include "contest/MasterCheck.h"
#include "mainwindow/Arranque.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

// Each test builds a fresh ProgramaDePrueba and a TestHttpServer, points UrlSitio at the server's
// base URL and answers /assets/pellmar/master.txt from a handler. It then calls ActualizarMaster
// and checks the dialog texts, the bytes left in master.txt and t->ListaMaster.
class TstMaster : public QObject {
    Q_OBJECT
private slots:
    // Every row starts from the same local list dated 02/05/2023. It gives the server's status,
    // body and delay in milliseconds, the one dialog text expected, and the file bytes and list
    // expected afterwards. Rows that must not update expect the local bytes and calls unchanged.
    void actualizar_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("demora");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QByteArray>("master");
        QTest::addColumn<QStringList>("lista");
        const QByteArray local = "#02/05/2023\r\nLU1ABC\r\nLU2DEF\r\n";
        const QStringList listaLocal = {"LU1ABC", "LU2DEF"};
        QTest::newRow("misma fecha") << 200 << QByteArray("#02/05/2023\nW1AW\n") << 0
                                     << "Su archivo Master check con fecha 02/05/2023 está acualizado!" << local
                                     << listaLocal;
        // On a newer list each LF is followed by a CR in the saved file and a final "\r\n" is
        // added, so "W1AW\n" is stored as "W1AW\n\r". The file keeps "k1abc" as sent, while the
        // list holds "K1ABC".
        QTest::newRow("más nueva, solo LF")
            << 200 << QByteArray("#03/05/2023\nW1AW\nk1abc\n") << 0
            << "Su archivo Master check con fecha 02/05/2023 estaba desacualizado!\r\n\r\nen la web tiene fecha: "
               "03/05/2023\r\n\r\nYa está actualizado!"
            << QByteArray("#03/05/2023\n\rW1AW\n\rk1abc\n\r\r\n") << QStringList{"W1AW", "K1ABC"};
        // With CR LF ends the same rule gives "\r\n\r": the CR already before each LF stays and
        // one more follows the LF.
        QTest::newRow("más nueva, CR LF")
            << 200 << QByteArray("#03/05/2023\r\nW1AW\r\n") << 0
            << "Su archivo Master check con fecha 02/05/2023 estaba desacualizado!\r\n\r\nen la web tiene fecha: "
               "03/05/2023\r\n\r\nYa está actualizado!"
            << QByteArray("#03/05/2023\r\n\rW1AW\r\n\r\r\n") << QStringList{"W1AW"};
        QTest::newRow("404") << 404 << QByteArray("no está") << 0
                             << "No se pudo descargar la lista Master check: el sitio respondió 404." << local
                             << listaLocal;
        // A 200 answer is not enough: a body with no "#" date line, such as an HTML error page, is
        // refused and the local list stays.
        QTest::newRow("página de error") << 200 << QByteArray("<html><body>Error</body></html>") << 0
                                         << "La lista Master check descargada no tiene fecha válida: no se actualiza su archivo."
                                         << local << listaLocal;
        // The 3000 ms delay is longer than the 500 that actualizar passes to ActualizarMaster, so
        // this row reaches the no-connection message.
        QTest::newRow("sin respuesta") << 200 << QByteArray("#03/05/2023\nW1AW\n") << 3000
                                       << "No parece haber conexión de internet!" << local << listaLocal;
    }
    void actualizar() {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, demora);
        QFETCH(QString, mensaje);
        QFETCH(QByteArray, master);
        QFETCH(QStringList, lista);
        ProgramaDePrueba t;
        TestHttpServer servidor;
        QVERIFY(servidor.listen());
        // The handler captures the fetched row values by reference; they live until the test
        // returns, which is after the only call that reaches the server.
        servidor.on("/assets/pellmar/master.txt", [&](const TestHttpServer::Request &) {
            TestHttpServer::Response r;
            r.status = estado;
            r.body = cuerpo;
            r.delayMs = demora;
            return r;
        });
        t->UrlSitio = servidor.baseUrl();
        // The local list is written and loaded first so the update has a local date to compare
        // with the web one.
        t.escribir("master.txt", "#02/05/2023\r\nLU1ABC\r\nLU2DEF\r\n");
        QVERIFY(CargarListaMaster(t.p()));
        Form4 &f = t->form4();
        ActualizarMaster(t.p(), false, 500);
        // With false as the second argument, every row ends with exactly one dialog text, whether
        // the update was made or refused.
        QCOMPARE(t.dialogos().texts(), QStringList{mensaje});
        QCOMPARE(t.leer("master.txt"), master);
        QCOMPARE(t->ListaMaster, lista);
        // The group title carries the list size, so the two local calls give "MasterCheck (2)".
        QCOMPARE(f.Frame2->title(), QString("MasterCheck (%1)").arg(lista.size()));
        QVERIFY(f.Label20->isHidden());
        // There is one GET per update in every row, including 404 and the timeout, so no second
        // request is made.
        QCOMPARE(servidor.requests.size(), 1);
        QCOMPARE(servidor.requests[0].method, QByteArray("GET"));
    }

    // A list longer than a list can be, or cut short, changes nothing and says why; a long real
    // list still passes.
    void largaOCortada_data() {
        QTest::addColumn<qint64>("tamano");
        QTest::addColumn<qint64>("declarado");
        QTest::addColumn<QString>("mensaje");
        // The 50 MB stream is refused as too long while the 1 MB one in the last row is accepted,
        // so the accepted size lies between the two. The "cortada" row declares 500 bytes, streams
        // no extra bytes and expects the closed-connection message.
        QTest::newRow("50 MB") << 50LL * 1024 * 1024 << qint64(-1)
                               << "No se pudo descargar la lista Master check: Respuesta demasiado larga.";
        QTest::newRow("cortada") << qint64(0) << qint64(500)
                                 << QString::fromUtf8("No se pudo descargar la lista Master check: El servidor cerró la conexión.");
        QTest::newRow("1 MB") << 1024LL * 1024 << qint64(-1) << "";
    }
    void largaOCortada() {
        QFETCH(qint64, tamano);
        QFETCH(qint64, declarado);
        QFETCH(QString, mensaje);
        ProgramaDePrueba t;
        TestHttpServer servidor;
        QVERIFY(servidor.listen());
        servidor.on("/assets/pellmar/master.txt", [&](const TestHttpServer::Request &) {
            TestHttpServer::Response r;
            r.body = "#03/05/2023\nW1AW\n";
            r.streamBytes = tamano;
            r.declaredLength = declarado;
            return r;
        });
        t->UrlSitio = servidor.baseUrl();
        t.escribir("master.txt", "#02/05/2023\r\nLU1ABC\r\n");
        QVERIFY(CargarListaMaster(t.p()));
        // 20000 leaves time for a large stream, so the outcome depends on size and completeness
        // rather than on the time limit.
        ActualizarMaster(t.p(), false, 20000);
        // An empty expected message marks the row that must succeed: one dialog, W1AW in the list
        // and a saved file larger than the streamed byte count.
        if (mensaje.isEmpty()) {
            QCOMPARE(t.dialogos().shown.size(), 1);
            QVERIFY(t->ListaMaster.contains("W1AW"));
            QVERIFY(t.leer("master.txt").size() > tamano);
            return;
        }
        QCOMPARE(t.dialogos().texts(), QStringList{mensaje});
        QCOMPARE(t.leer("master.txt"), QByteArray("#02/05/2023\r\nLU1ABC\r\n"));
        // A refused download must leave no webomc.txt behind, besides keeping the old master.txt
        // and list.
        QVERIFY(!QFile::exists(t.ruta("webomc.txt")));
        QCOMPARE(t->ListaMaster, QStringList{"LU1ABC"});
    }

    // A list sent in chunks replaces master.txt only when its last chunk came: one cut before it,
    // its connection closed in the same segment as its last bytes, keeps the installed list and
    // says why, on every run.
    void listaEnTrozos_data() {
        QTest::addColumn<bool>("cortada");
        QTest::addColumn<bool>("mismoSegmento"); // the close comes with the last bytes
        QTest::newRow("entera") << false << true;
        QTest::newRow("cortada antes del último trozo, cierre con los últimos bytes") << true << true;
        QTest::newRow("cortada antes del último trozo, cierre aparte") << true << false;
    }
    void listaEnTrozos() {
        QFETCH(bool, cortada);
        QFETCH(bool, mismoSegmento);
        // The list grows until it reaches 20905 bytes, so at 1000 bytes a chunk it spans about 21
        // chunks. The cut case sends only its first half, whose date line is still valid.
        QByteArray lista = "#03/05/2023\n";
        for (int i = 0; lista.size() < 20905; ++i)
            lista += "LU" + QByteArray::number(i) + "ABC\n";
        const QByteArray enviada = cortada ? lista.left(lista.size() / 2) : lista;
        ProgramaDePrueba t;
        TestHttpServer servidor;
        QVERIFY(servidor.listen());
        servidor.on("/assets/pellmar/master.txt", [&](const TestHttpServer::Request &) {
            TestHttpServer::Response r;
            r.contentType = "text/plain";
            r.body = enviada;
            r.chunkBytes = 1000;
            r.withoutLastChunk = cortada;
            r.closeWithLastBytes = mismoSegmento;
            return r;
        });
        t->UrlSitio = servidor.baseUrl();
        const QByteArray local = "#02/05/2023\r\nLU1ABC\r\n";
        // Each round rewrites and reloads the local list and clears the dialogs, so every round
        // starts from the same state and its texts are checked alone.
        for (int vuelta = 0; vuelta < 60; ++vuelta) {
            t.escribir("master.txt", local);
            QVERIFY(CargarListaMaster(t.p()));
            t.dialogos().clear();
            ActualizarMaster(t.p(), false, 20000);
            const QString cual = QStringLiteral("vuelta %1").arg(vuelta);
            if (cortada) {
                QCOMPARE(t.dialogos().texts(),
                         QStringList{"No se pudo descargar la lista Master check: El servidor cerró la conexión."});
                QVERIFY2(t.leer("master.txt") == local, qPrintable(cual));
                QCOMPARE(t->ListaMaster, QStringList{"LU1ABC"});
            } else {
                QCOMPARE(t.dialogos().texts(),
                         QStringList{"Su archivo Master check con fecha 02/05/2023 estaba desacualizado!\r\n\r\nen la "
                                     "web tiene fecha: 03/05/2023\r\n\r\nYa está actualizado!"});
                // A complete list must be saved exactly as TextoWebomc converts the text that was
                // sent.
                QVERIFY2(t.leer("master.txt") == TextoWebomc(lista), qPrintable(cual));
            }
        }
        // Sixty rounds, one request each.
        QCOMPARE(servidor.requests.size(), 60);
    }

    // Without a local list the web one is always taken.
    void sinListaLocal() {
        // No master.txt is written or loaded, so even an old web date (2020) is taken. The
        // converted text is read back from webomc.txt, with the same LF-then-CR ends as in
        // actualizar.
        ProgramaDePrueba t;
        TestHttpServer servidor;
        QVERIFY(servidor.listen());
        servidor.on("/assets/pellmar/master.txt", [](const TestHttpServer::Request &) {
            TestHttpServer::Response r;
            r.body = "#01/01/2020\nW1AW\n";
            return r;
        });
        t->UrlSitio = servidor.baseUrl();
        ActualizarMaster(t.p(), false, 2000);
        QCOMPARE(t->ListaMaster, QStringList{"W1AW"});
        QCOMPARE(t->FechaMaster, QDate(2020, 1, 1));
        QCOMPARE(t.leer("webomc.txt"), QByteArray("#01/01/2020\n\rW1AW\n\r\r\n"));
    }

    // The age check asks only when the web list is newer, and updates on Yes.
    void controlDeEdad() {
        ProgramaDePrueba t;
        TestHttpServer servidor;
        QVERIFY(servidor.listen());
        QByteArray cuerpo = "#02/05/2023\nW1AW\n";
        servidor.on("/assets/pellmar/master.txt", [&](const TestHttpServer::Request &) {
            TestHttpServer::Response r;
            r.body = cuerpo;
            return r;
        });
        t->UrlSitio = servidor.baseUrl();
        t.escribir("master.txt", "#02/05/2023\r\nLU1ABC\r\n");
        CargarListaMaster(t.p());
        // Loading the list leaves Timer4 stopped.
        QVERIFY(!t->form4().Timer4->isActive());
        // With true, an equal web date shows no dialog at all.
        ActualizarMaster(t.p(), true, 2000);
        QVERIFY(t.dialogos().shown.isEmpty());
        // The handler reads cuerpo by reference, so this change is what the next request returns.
        cuerpo = "#03/05/2023\nW1AW\n";
        // The queued No leaves LU1ABC in place; the Yes queued next installs W1AW.
        t.dialogos().answers = {MsgResult::No};
        ActualizarMaster(t.p(), true, 2000);
        QCOMPARE(t->ListaMaster, QStringList{"LU1ABC"});
        t.dialogos().answers = {MsgResult::Yes};
        ActualizarMaster(t.p(), true, 2000);
        QCOMPARE(t->ListaMaster, QStringList{"W1AW"});
    }

    void fechaDeLista_data() {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QDate>("fecha");
        // FechaDeListaMaster reads the date after "#" on the first line. Blanks around it are
        // allowed, and both dd/MM/yyyy and yyyy-MM-dd parse; a missing "#" or an empty body gives
        // an invalid QDate.
        QTest::newRow("dd/mm/aaaa") << QByteArray("#02/05/2023\nX") << QDate(2023, 5, 2);
        QTest::newRow("con blancos") << QByteArray("# 02/05/2023 \r\nX") << QDate(2023, 5, 2);
        QTest::newRow("ISO") << QByteArray("#2023-05-02\n") << QDate(2023, 5, 2);
        QTest::newRow("sin numeral") << QByteArray("02/05/2023\n") << QDate();
        QTest::newRow("vacío") << QByteArray() << QDate();
    }
    void fechaDeLista() {
        QFETCH(QByteArray, cuerpo);
        QFETCH(QDate, fecha);
        QCOMPARE(FechaDeListaMaster(cuerpo), fecha);
    }
};

QTEST_MAIN(TstMaster)
#include "tst_master.moc"

// Runtime conventions and the platform doubles.
#include "ProgramaDePrueba.h"
#include "TestHttpServer.h"
#include "platform/Runtime.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>

// Each slot checks one part of the rt helpers or of the test doubles by itself; only
// escrituraCorta leaves the process, running a helper program so that its write limit cannot touch
// the test.
class TstRuntime : public QObject {
    Q_OBJECT
private slots:
    // rt::val reads the number at the start of the text, skipping leading blanks and stopping at
    // the first character that cannot continue it: "14,200" gives 14, "1.2.3" gives 1.2, and a
    // leading minus or no digit gives 0.
    void val_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("banda") << "160m" << 160.0;
        QTest::newRow("70cm") << "70cm" << 70.0;
        QTest::newRow("1.25m") << "1.25m" << 1.25;
        QTest::newRow("punto") << "14.200" << 14.2;
        QTest::newRow("coma") << "14,200" << 14.0;
        QTest::newRow("blancos") << "   7.1x" << 7.1;
        QTest::newRow("sin numero") << "abc" << 0.0;
        QTest::newRow("vacio") << "" << 0.0;
        QTest::newRow("dos puntos") << "1.2.3" << 1.2;
        QTest::newRow("menos") << "-3" << 0.0;
    }
    void val() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QCOMPARE(rt::val(texto), valor);
    }

    void numeroImpreso() {
        // A number gets a trailing blank and, when not negative, a leading blank where a minus
        // would go: 1 gives " 1 ", -3 gives "-3 ".
        QCOMPARE(rt::numeroImpreso(1), QStringLiteral(" 1 "));
        QCOMPARE(rt::numeroImpreso(0), QStringLiteral(" 0 "));
        QCOMPARE(rt::numeroImpreso(-3), QStringLiteral("-3 "));
    }

    void fechas() {
        // leerFecha takes only day/month/year with slashes and checks the calendar: 29/02 exists
        // in 2024 but not in 2023, and the ISO form is refused.
        QCOMPARE(rt::leerFecha("29/02/2024"), QDate(2024, 2, 29));
        QVERIFY(!rt::leerFecha("29/02/2023").isValid());
        QVERIFY(!rt::leerFecha("2024-02-01").isValid());
        // textoFecha pads day and month to two digits; leerHora takes the time with or without
        // seconds and refuses hour 25.
        QCOMPARE(rt::textoFecha(QDate(2026, 1, 5)), QStringLiteral("05/01/2026"));
        QCOMPARE(rt::leerHora("13:05:42"), QTime(13, 5, 42));
        QCOMPARE(rt::leerHora("23:55"), QTime(23, 55));
        QVERIFY(!rt::leerHora("25:00").isValid());
    }

    void cp1252() {
        // Each character maps to one Windows-1252 byte (ó to F3, € to 80, the curly quotes to 91
        // and 92), so 15 characters give 15 bytes; one the code page lacks becomes "?".
        const QString s = QStringLiteral("Córdoba € ‘x’ Ñ");
        const QByteArray b = rt::aCp1252(s);
        QCOMPARE(b, QByteArray("C\xF3rdoba \x80 \x91x\x92 \xD1"));
        QCOMPARE(rt::deCp1252(b), s);
        QCOMPARE(rt::largoCp1252(s), 15);
        QCOMPARE(rt::aCp1252(QStringLiteral("日")), QByteArray("?"));
    }

    void archivos() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("x.txt");
        // Every line, the empty last one too, ends in CRLF and goes out as Windows-1252; with true
        // the file also loses read permission for group and others.
        QVERIFY(rt::escribirLineas(ruta, {"uno", "Río", ""}, true));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("uno\r\nR\xEDo\r\n\r\n"));
        QCOMPARE(QFile::permissions(ruta) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QCOMPARE(*rt::leerLineas(ruta), (QStringList{"uno", "Río", ""}));
        QFile g(dir.filePath("y.txt"));
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("a\nb\rc\r\nd");
        g.close();
        // LF, CR and CRLF all end a line, a last line without an end is still read, and a final
        // CRLF adds no empty line.
        QCOMPARE(*rt::leerLineas(dir.filePath("y.txt")), (QStringList{"a", "b", "c", "d"}));
        // A missing file gives an empty result, and a folder that does not exist makes the write
        // fail.
        QVERIFY(!rt::leerLineas(dir.filePath("falta.txt")));
        QVERIFY(!rt::escribirLineas(dir.filePath("no/existe/x.txt"), {"a"}));
    }

    // A write that comes up short (a full disk, a quota) leaves the old file as it was and says so.
    void escrituraCorta_data() {
        // limite is the helper's bound, bytes how much to write (the copy gets its source path
        // instead), modo what is written, completa whether it fits: 3000 against 8000 is cut, 5000
        // against 5000 just fits.
        QTest::addColumn<QString>("modo");
        QTest::addColumn<qint64>("limite");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("completa");
        QTest::newRow("lineas, corta a mitad") << "lineas" << qint64(3000) << qint64(8000) << false;
        QTest::newRow("lineas, corta en el ultimo bloque") << "lineas" << qint64(20000) << qint64(20040) << false;
        QTest::newRow("lineas, entra") << "lineas" << qint64(1000000) << qint64(8000) << true;
        QTest::newRow("bytes, corta") << "bytes" << qint64(4096) << qint64(70000) << false;
        QTest::newRow("bytes, entra justo") << "bytes" << qint64(5000) << qint64(5000) << true;
        // The whole-base ADIF backup and the copy of the base write through their own files.
        QTest::newRow("respaldo, corta en el ultimo bloque") << "respaldo" << qint64(3000) << qint64(8000) << false;
        QTest::newRow("respaldo, entra") << "respaldo" << qint64(1000000) << qint64(8000) << true;
        QTest::newRow("copia, corta") << "copia" << qint64(40000) << qint64(0) << false;
        QTest::newRow("copia, entra") << "copia" << qint64(1000000) << qint64(0) << true;
    }
    void escrituraCorta() {
        QFETCH(QString, modo);
        QFETCH(qint64, limite);
        QFETCH(qint64, bytes);
        QFETCH(bool, completa);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("config.ini");
        // The old contents are written first so a cut write can be shown to leave them byte for
        // byte.
        const QByteArray viejo("Estacion=LU1ABC\r\nLogenUso=Diario\r\n");
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(viejo);
        }
        const QString origen = QStringLiteral(SUPPLIED_DIR "/base0.mdb"); // what the copy copies
        QProcess escritor;
        // SIGXFSZ at its default, as a shell leaves it: the helper's own start-up, the program's,
        // must keep it from ending the process.
        escritor.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_DFL); });
        escritor.start(QStringLiteral(ESCRITOR_LIMITADO),
                       {QString::number(limite), ruta, modo == "copia" ? origen : QString::number(bytes), modo});
        QVERIFY(escritor.waitForFinished(30000));
        QCOMPARE(escritor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(escritor.exitCode(), completa ? 0 : 1);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ahora = f.readAll();
        if (modo == "copia" && completa) {
            QFile o(origen);
            QVERIFY(o.open(QIODevice::ReadOnly));
            QCOMPARE(ahora, o.readAll());
        } else if (completa) {
            // A complete write is at least the asked size and ends with its mode's last piece:
            // CRLF for lines, "<EOF>" and CRLF for the backup, "b" for raw bytes.
            QVERIFY(ahora.size() >= bytes);
            const QByteArray fin = modo == "lineas" ? "\r\n" : modo == "respaldo" ? "<EOF>\r\n" : "b";
            QVERIFY(ahora.endsWith(fin));
        } else {
            QCOMPARE(ahora, viejo);
            // The system's own reason is told, not the cancelling of the file or an unknown error.
            const QString motivo = QString::fromLocal8Bit(escritor.readAllStandardError().trimmed());
            // EFBIG's text is what a write over a file-size limit reports once SIGXFSZ does not
            // end the process.
            QVERIFY2(motivo.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(motivo));
        }
        // No half-written temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"config.ini"});
    }

    void dobles() {
        ProgramaDePrueba t(false);
        // The queued Yes answers the first question; with the queue empty the second gets No, and
        // texts keeps both questions in order.
        t.dialogos().answers << MsgResult::Yes;
        QVERIFY(preguntaSiNo(t->dialogos(), "¿Seguro?"));
        QVERIFY(!preguntaSiNo(t->dialogos(), "¿Otra vez?")); // default No
        QCOMPARE(t.dialogos().texts(), (QStringList{"¿Seguro?", "¿Otra vez?"}));

        QString err;
        auto linea = t->puertos().open("ttyS0", &err);
        QVERIFY(linea);
        QVERIFY(linea->setRts(true));
        linea.reset(); // closing releases the lines
        QVERIFY(!t.puertos().rts("ttyS0"));
        QVERIFY(!t->puertos().open("COM9", &err));
        QVERIFY(!err.isEmpty());
    }

    void servidorHttp() {
        TestHttpServer srv;
        QVERIFY(srv.listen());
        // The handler answers with the request's query, so "/hola?a=1" comes back as "hola a=1";
        // requests counts each request served.
        srv.on("/hola", [](const TestHttpServer::Request &r) {
            TestHttpServer::Response resp;
            resp.body = "hola " + r.url().query().toUtf8();
            return resp;
        });
        QNetworkAccessManager nam;
        QNetworkReply *rep = nam.get(QNetworkRequest(QUrl(srv.baseUrl() + "/hola?a=1")));
        QSignalSpy fin(rep, &QNetworkReply::finished);
        QVERIFY(fin.wait(5000));
        QCOMPARE(rep->readAll(), QByteArray("hola a=1"));
        QCOMPARE(srv.requests.size(), 1);
        rep->deleteLater();
    }
};

QTEST_MAIN(TstRuntime)
#include "tst_runtime.moc"

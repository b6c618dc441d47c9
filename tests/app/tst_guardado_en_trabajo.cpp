// A QSO the operator stores while a long job runs stays stored however the program then ends:
// through the main window's close box and "Sí", a terminate signal, or a kill -9. Each run is a
// process of its own (guardado_en_trabajo) that starts as main() does, starts the job from its
// menu entry on a base of a large contest and a large log, and types LU5QSO into the main window
// and clicks "Ingresar QSO" from inside the job's yield to the event loop. The analysis' and the
// backup's windows drop those keys; the store is then called as the button calls it. The base is then opened
// as the next start opens it: a QSO the window listed is in it, and one the window refused (with
// its reason in a message) is not.
#include "EsperaCortada.h"
#include "FinPorSenal.h"
#include "logstore/BaseDatos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
constexpr int kQSOsDelLog = 20000;
constexpr int kQSOsDelConcurso = 60000;
constexpr int kRegistrosAdif = 60000;

void llenarBase(const QString &ruta) {
    const QString con = QStringLiteral("llenado");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), con);
        d.setDatabaseName(ruta);
        QVERIFY(d.open());
        QVERIFY(d.transaction());
        QSqlQuery q(d);
        QVERIFY(q.prepare(QStringLiteral(
            "INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, \"Nombre Log\", "
            "Frecuencia, PvO) VALUES ('SSB', '40m', 'LU9ABC', ?, ?, '10:00:00', '59', '59', '', 'Diario', "
            "'7.100', '1')")));
        for (int i = 0; i < kQSOsDelLog; ++i) {
            q.addBindValue(QStringLiteral("LU%1AA").arg(i));
            q.addBindValue(QDate(2010, 1, 1).addDays(i / 100).toString(QStringLiteral("dd/MM/yyyy")));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Tabla2 (\"Nombre Log\", PvO, Nombre_Sat) "
                                      "VALUES ('GRANDE', 'GRANDE', 'Fija')")));
        QVERIFY(q.prepare(QStringLiteral(
            "INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\", Frecuencia, "
            "PvO, Nombre_Sat) VALUES (?, '40m', 'LU9ABC', ?, ?, ?, '59', 'BA', 'GRANDE', '7000', 'GRANDE', "
            "'Fija')")));
        for (int i = 0; i < kQSOsDelConcurso; ++i) {
            q.addBindValue(i % 2 ? QStringLiteral("SSB") : QStringLiteral("CW"));
            q.addBindValue(QStringLiteral("LU%1AB").arg(i % 7000));
            const QDateTime t = QDateTime(QDate(2024, 3, 15), QTime(0, 0)).addSecs(i * 20);
            q.addBindValue(t.toString(QStringLiteral("yyyyMMdd")));
            q.addBindValue(t.toString(QStringLiteral("HHmm")));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(d.commit());
        d.close();
    }
    QSqlDatabase::removeDatabase(con);
}

QByteArray archivoAdif() {
    QByteArray a = "Importado\r\n<EOH>\r\n";
    const QDateTime inicio(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 0; i < kRegistrosAdif; ++i) {
        const QDateTime t = inicio.addSecs(60LL * i);
        const QByteArray llamada = "LU" + QByteArray::number(i) + "IM";
        a += "<CALL:" + QByteArray::number(llamada.size()) + '>' + llamada + "<QSO_DATE:8>" +
             t.toString("yyyyMMdd").toLatin1() + "<TIME_ON:4>" + t.toString("HHmm").toLatin1() +
             "<BAND:3>20m<MODE:3>SSB<RST_SENT:2>59<RST_RCVD:2>59<STATION_CALLSIGN:6>LU9ABC<EOR>\r\n";
    }
    return a;
}

// The QSOs with LU5QSO in the base as the program's next start finds it, or the opening's error.
QString guardadosAlAbrir(const QString &ruta) {
    try {
        BaseDatos b(ruta);
        QSqlQuery q = b.ejecutar(QStringLiteral("SELECT count(*) FROM Tabla1 WHERE Estacion='LU5QSO' AND "
                                                "\"Nombre Log\"='Diario'"));
        return q.next() ? q.value(0).toString() : QStringLiteral("?");
    } catch (const ErrorBase &e) {
        return e.texto;
    }
}
} // namespace

class TstGuardadoEnTrabajo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(modelo.isValid());
        QVERIFY(cortada::copiar(QStringLiteral(SUPPLIED_DIR "/base0.mdb"), modelo.filePath("base0.mdb")));
        llenarBase(modelo.filePath("base0.mdb"));
        QFile f(modelo.filePath("importado.adi"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray a = archivoAdif();
        QCOMPARE(f.write(a), a.size());
    }

    void guardadoDuranteElTrabajo_data() {
        QTest::addColumn<QString>("trabajo");
        QTest::addColumn<QString>("fin");
        // What the operator sees of the store: the QSO listed, or refused with this reason.
        QTest::addColumn<QString>("rechazo");
        // Whether the job's window keeps the main window from taking keys.
        QTest::addColumn<bool>("modal");
        const QString enRespaldo = QStringLiteral("Se está haciendo el BackUp de la base de datos");
        const QString enCarga = QStringLiteral("Un trabajo en curso escribe en la base de datos");
        for (const char *fin : {"cierre", "SIGTERM", "kill -9"}) {
            QTest::addRow("análisis, %s", fin) << "analisis" << fin << QString() << true;
            QTest::addRow("respaldo, %s", fin) << "respaldo" << fin << enRespaldo << true;
            QTest::addRow("carga, %s", fin) << "carga" << fin << enCarga << false;
        }
    }
    void guardadoDuranteElTrabajo() {
        QFETCH(QString, trabajo);
        QFETCH(QString, fin);
        QFETCH(QString, rechazo);
        QFETCH(bool, modal);
        QTemporaryDir dir;
        cortada::prepararCarpeta(dir);
        if (QTest::currentTestFailed())
            return;
        QFile::remove(dir.filePath("base0.mdb"));
        QVERIFY(cortada::copiar(modelo.filePath("base0.mdb"), dir.filePath("base0.mdb")));
        QFile mem(dir.filePath("mem.ini"));
        QVERIFY(mem.open(QIODevice::WriteOnly));
        mem.write("7.100\r\n40m\r\n 0 \r\n\r\n");
        mem.close();

        QStringList args{dir.path(), trabajo, fin == "cierre" ? "cierre" : "senal"};
        if (trabajo == "analisis")
            args << "GRANDE";
        if (trabajo == "carga")
            args << modelo.filePath("importado.adi");
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(GUARDADO_EN_TRABAJO), args);
        QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
        QByteArray dicho;
        QElapsedTimer espera;
        espera.start();
        while (!dicho.contains("guardado ") && p.state() == QProcess::Running && espera.elapsed() < 120000) {
            p.waitForReadyRead(100);
            dicho += p.readAllStandardOutput();
        }
        while (!dicho.contains("guardado ") || !dicho.endsWith('\n')) {
            if (!p.waitForReadyRead(5000))
                break;
            dicho += p.readAllStandardOutput();
        }
        QVERIFY2(dicho.contains("guardado "), (dicho + p.readAllStandardError()).constData());
        QVERIFY2(p.state() == QProcess::Running || fin == "cierre", "the job ended before the quit");
        if (fin == "SIGTERM") {
            QVERIFY2(terminarConSenal(p, SIGTERM) >= 0, "still running 5 s after SIGTERM");
        } else if (fin == "kill -9") {
            p.kill();
            QVERIFY(p.waitForFinished(10000));
        } else {
            QVERIFY2(p.waitForFinished(5000), "still running 5 s after the close box");
        }
        if (fin != "kill -9") {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);
        }
        const QByteArray linea = dicho.mid(dicho.indexOf("guardado ")).split('\n').first();
        qInfo("%s", linea.constData());
        const QList<QByteArray> partes = linea.split(' ');
        QVERIFY2(partes.size() > 3, linea.constData());
        const bool listado = partes[1] == "1";
        QCOMPARE(partes[2] == "1", modal);
        const QString dichos = QString::fromUtf8(linea.mid(linea.indexOf(" | ") + 3));

        // What the window showed is what the base holds.
        QCOMPARE(guardadosAlAbrir(dir.filePath("base0.mdb")), listado ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(integridadDe(dir.filePath("base0.mdb")), QStringLiteral("ok"));
        if (rechazo.isEmpty()) {
            QVERIFY2(listado, linea.constData());
            QVERIFY2(dichos.isEmpty(), linea.constData());
        } else {
            QVERIFY2(!listado, linea.constData());
            QVERIFY2(dichos.startsWith("No se pudo guardar el QSO!\\r\\n\\r\\n" + rechazo), linea.constData());
        }
    }

private:
    QTemporaryDir modelo;
};

QTEST_GUILESS_MAIN(TstGuardadoEnTrabajo)
#include "tst_guardado_en_trabajo.moc"

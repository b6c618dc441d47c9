// A terminate signal that finds the program in a long wait ends the run at once. Waiting for a
// reply (its wait runs events in a loop of its own), the request is dropped: nothing written,
// replaced or said. Importing a large ADIF file, the import stops as a Yes to "Cancela el
// proceso?" stops it: during the reading nothing is staged and the log is untouched; during the
// loading the log keeps the QSOs loaded so far, whole and in the loading's order, and the base is
// intact. The run is a process of its own (espera_cortada) that starts as main() does, with every
// service pointed at a server here that takes the request and never answers.
#include "EsperaCortada.h"
#include "FinPorSenal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
constexpr int kRegistros = 150000;

// The log "Diario": its header row and two QSOs the upload sends.
void llenarLog(const QString &ruta) {
    const QString con = QStringLiteral("llenado");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), con);
        d.setDatabaseName(ruta);
        QVERIFY(d.open());
        QSqlQuery q(d);
        for (const char *sql :
             {"INSERT INTO Tabla1 (\"Nombre Log\", Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, PvO, Argento) "
              "VALUES ('Diario', '', '', '', '', '', '', '', '', '', '')",
              "INSERT INTO Tabla1 (\"Nombre Log\", Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, PvO, Argento) "
              "VALUES ('Diario', 'SSB', '20m', 'LU9ABC', 'LU1AAA', '02/01/2024', '10:00', '59', '59', '', 'Chaco')",
              "INSERT INTO Tabla1 (\"Nombre Log\", Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, PvO, Argento) "
              "VALUES ('Diario', 'CW', '40m', 'LU9ABC', 'LU2BBB', '03/01/2024', '11:00', '599', '599', '', 'Salta')"})
            QVERIFY2(q.exec(QString::fromLatin1(sql)), qPrintable(q.lastError().text()));
        d.close();
    }
    QSqlDatabase::removeDatabase(con);
}

// A program folder: the supplied files, a config.ini whose log is "Diario", and that log.
void prepararCarpeta(const QTemporaryDir &dir) {
    cortada::prepararCarpeta(dir);
    if (!QTest::currentTestFailed())
        llenarLog(dir.filePath("base0.mdb"));
}

// QSO i of the file: LU<i>, one minute after QSO i-1 from 1 January 2020 on.
QByteArray archivoGrande() {
    QByteArray a = "Generado\r\n<PROGRAMID:4>Otro<EOH>\r\n";
    a.reserve(kRegistros * 140);
    const QDateTime inicio(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 0; i < kRegistros; ++i) {
        const QDateTime t = inicio.addSecs(60LL * i);
        const QByteArray llamada = "LU" + QByteArray::number(i);
        a += "<CALL:" + QByteArray::number(llamada.size()) + '>' + llamada + "<QSO_DATE:8>" +
             t.toString("yyyyMMdd").toLatin1() + "<TIME_ON:4>" + t.toString("HHmm").toLatin1() +
             "<BAND:3>20m<MODE:3>SSB<RST_SENT:2>59<RST_RCVD:2>59<STATION_CALLSIGN:6>LU9ABC<EOR>\r\n";
    }
    return a;
}
} // namespace

class TstFinEnEspera : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(adif.isValid());
        QFile f(adif.filePath("grande.adi"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray a = archivoGrande();
        QCOMPARE(f.write(a), a.size());
    }

    void senalEnLaEspera_data() {
        QTest::addColumn<QString>("espera");
        QTest::newRow("verificación de versión") << "version";
        QTest::newRow("lista master") << "master";
        QTest::newRow("búsqueda en PvO") << "busqueda";
        QTest::newRow("subida del log") << "subida";
        QTest::newRow("consulta de miembros") << "miembros";
    }
    void senalEnLaEspera() {
        QFETCH(QString, espera);
        QTemporaryDir dir;
        prepararCarpeta(dir);
        if (QTest::currentTestFailed())
            return;

        QTcpServer servidor; // takes the request and never answers
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        cortada::arrancar(p, {dir.path(), espera, QStringLiteral("http://127.0.0.1:%1").arg(servidor.serverPort())});
        QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
        // The request has reached the server: the program waits for its reply.
        QVERIFY2(servidor.waitForNewConnection(60000), p.readAll().constData());
        QVERIFY2(p.state() == QProcess::Running, p.readAll().constData());
        const QMap<QString, QByteArray> antes = contenidoDeCarpeta(dir.path());

        const qint64 ms = terminarConSigterm(p);
        QVERIFY2(ms >= 0, "still running 5 s after SIGTERM");
        qInfo("ended %lld ms after SIGTERM", ms);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // Nothing was written: base0.mdb and every file as they were, no file added or removed.
        const QMap<QString, QByteArray> despues = contenidoDeCarpeta(dir.path());
        QCOMPARE(despues.keys(), antes.keys());
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            QVERIFY2(despues.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    void senalEnLaImportacion_data() {
        QTest::addColumn<QString>("paso");
        QTest::addColumn<int>("senal");
        QTest::newRow("lectura, SIGTERM") << "lectura" << int(SIGTERM);
        QTest::newRow("carga, SIGTERM") << "carga" << int(SIGTERM);
        QTest::newRow("carga, SIGHUP") << "carga" << int(SIGHUP);
    }
    void senalEnLaImportacion() {
        QFETCH(QString, paso);
        QFETCH(int, senal);
        QTemporaryDir dir;
        prepararCarpeta(dir);
        if (QTest::currentTestFailed())
            return;
        const QString base = dir.filePath("base0.mdb");
        const QStringList antes = estacionesDe(base);
        QCOMPARE(antes, (QStringList{"LU1AAA", "LU2BBB"}));

        QProcess p;
        cortada::arrancar(p, {dir.path(), paso, adif.filePath("grande.adi")});
        QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
        // The reading's or the loading's bar has moved: the signal finds it under way.
        const QByteArray enCurso = paso == "lectura" ? "leyendo\n" : "cargando\n";
        QByteArray dicho;
        while (!dicho.contains(enCurso) && p.state() == QProcess::Running && p.waitForReadyRead(120000))
            dicho += p.readAllStandardOutput();
        QVERIFY2(dicho.contains(enCurso), (dicho + p.readAllStandardError()).constData());

        const qint64 ms = terminarConSenal(p, senal);
        QVERIFY2(ms >= 0, "still running 5 s after the signal");
        qInfo("ended %lld ms after the signal", ms);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        QCOMPARE(integridadDe(base), QStringLiteral("ok"));
        QVERIFY(!QFile::exists(dir.filePath("base0.mdb-journal")));
        const QStringList estaciones = estacionesDe(base);
        const int preparados = columnaDe(base, QStringLiteral("SELECT COUNT(*) FROM Tabla3")).value(0).toInt();
        if (paso == "lectura") {
            QCOMPARE(preparados, 0);
            QCOMPARE(estaciones, antes);
            return;
        }
        // The loading runs from the newest QSO back; what it wrote before the signal stays.
        QCOMPARE(preparados, kRegistros);
        QCOMPARE(estaciones.mid(0, 2), antes);
        const QStringList cargados = estaciones.mid(2);
        qInfo("%lld of %d QSOs loaded", qlonglong(cargados.size()), kRegistros);
        QVERIFY2(cargados.size() < kRegistros, "the whole file was loaded");
        for (int i = 0; i < cargados.size(); ++i)
            QCOMPARE(cargados.at(i), QStringLiteral("LU%1").arg(kRegistros - 1 - i));
    }

private:
    QTemporaryDir adif;
};

QTEST_GUILESS_MAIN(TstFinEnEspera)
#include "tst_fin_en_espera.moc"

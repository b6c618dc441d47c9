// A terminate signal that finds the program waiting for a reply (its wait runs events in a loop of
// its own) ends the run at once, the request dropped: nothing written, replaced or said. The run
// is a process of its own (espera_cortada) that starts as main() does, with every service pointed
// at a server here that takes the request and never answers.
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

namespace {
bool copiar(const QString &desde, const QString &hacia) {
    return QFile::copy(desde, hacia) &&
           QFile::setPermissions(hacia, QFile::permissions(desde) | QFileDevice::WriteOwner);
}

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
} // namespace

class TstFinEnEspera : public QObject {
    Q_OBJECT
private slots:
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
        QVERIFY(dir.isValid());
        for (const char *f : {"base0.mdb", "dxcc.txt", "master.txt"})
            QVERIFY(copiar(QStringLiteral(SUPPLIED_DIR "/") + QLatin1String(f), dir.filePath(QLatin1String(f))));
        QFile config(dir.filePath("config.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("Estacion=LU9ABC\r\nOperador=LU9ABC\r\nDiferUTC=-3\r\nLogenUso=Diario\r\nGridLoca=GF05\r\n"
                     "Puerto  =NINGUNO\r\nPinPTT  =0\r\n");
        config.close();
        llenarLog(dir.filePath("base0.mdb"));

        QTcpServer servidor; // takes the request and never answers
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        for (const char *v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            e.remove(v);
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(ESPERA_CORTADA),
                {dir.path(), espera, QStringLiteral("http://127.0.0.1:%1").arg(servidor.serverPort())});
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
};

QTEST_GUILESS_MAIN(TstFinEnEspera)
#include "tst_fin_en_espera.moc"

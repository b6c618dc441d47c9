// A terminate signal that finds the program in a long job ends the run within a second, the job
// stopped at its next step as a cancel stops it. The contest analysis writes no report and opens
// no editor, and leaves its marks in Tabla2 as they were before it or whole; the backup leaves the
// day's older copy whole and no part of the new one; the provinces award neither fills its list
// nor builds its grid. Nothing is said. The run is a process of its own (espera_cortada) that
// starts as main() does and starts the job from its menu entry, on a base of a large log and a
// large contest.
#include "EsperaCortada.h"
#include "FinPorSenal.h"
#include "awards/ReglasPremio.h"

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
constexpr int kQSOsDelLog = 150000;
constexpr int kQSOsDelConcurso = 50000;
const QString kConcurso = QStringLiteral("GRANDE");
const QString kCopiaDelDia = QStringLiteral("base0_14_12_26.mdb"); // the date of the helper's clock

// The log "Diario" (every QSO with a province, an upload state and a grid square) and the
// contest kConcurso, whose rows carry the marks "antes" of an earlier analysis.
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
            "Frecuencia, SuGrid, PvO, Argento) VALUES (?, ?, 'LU9ABC', ?, ?, ?, '59', '59', ?, 'Diario', "
            "'7.100', ?, ?, ?)")));
        const QStringList bandas{"160m", "80m", "40m", "20m", "15m", "10m"};
        const QStringList provincias = premio::Provincias();
        for (int i = 0; i < kQSOsDelLog; ++i) {
            q.addBindValue(i % 3 ? QStringLiteral("SSB") : QStringLiteral("CW"));
            q.addBindValue(bandas.at(i % bandas.size()));
            q.addBindValue(QStringLiteral("LU%1AA").arg(i % 20000));
            q.addBindValue(QDate(2010, 1, 1).addDays(i / 100).toString(QStringLiteral("dd/MM/yyyy")));
            q.addBindValue(QTime(0, 0).addSecs(i % 1440 * 60).toString(QStringLiteral("HH:mm")));
            q.addBindValue(QStringLiteral("QSO número %1, saludos y buenos DX").arg(i));
            q.addBindValue(QStringLiteral("F%1%2ab").arg(QChar('A' + i % 18)).arg(i % 100, 2, 10, QChar('0')));
            q.addBindValue(QString::number(i % 3));
            q.addBindValue(provincias.at(i % provincias.size()));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Tabla2 (\"Nombre Log\", PvO, Nombre_Sat, Argento, Perfil, SOTA) "
                                      "VALUES ('GRANDE', 'GRANDE', 'Fija', 'antes', 'antes', 'antes')")));
        QVERIFY(q.prepare(QStringLiteral(
            "INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\", Frecuencia, "
            "PvO, Nombre_Sat, Argento, Perfil, SOTA) VALUES (?, ?, 'LU9ABC', ?, ?, ?, '59', ?, 'GRANDE', '7000', "
            "'GRANDE', 'Fija', 'antes', 'antes', 'antes')")));
        const QStringList intercambios{"BA", "CO", "SF", "ME", "TU", "CH", "SA", "NQ"};
        for (int i = 0; i < kQSOsDelConcurso; ++i) {
            q.addBindValue(i % 2 ? QStringLiteral("SSB") : QStringLiteral("CW"));
            q.addBindValue(bandas.at(1 + i % 3));
            q.addBindValue(QStringLiteral("LU%1AB").arg(i % 7000));
            const QDateTime t = QDateTime(QDate(2024, 3, 15), QTime(0, 0)).addSecs(i * 20);
            q.addBindValue(t.toString(QStringLiteral("yyyyMMdd")));
            q.addBindValue(t.toString(QStringLiteral("HHmm")));
            q.addBindValue(intercambios.at(i % intercambios.size()));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(d.commit());
        d.close();
    }
    QSqlDatabase::removeDatabase(con);
}

// The rows of the contest whose marks are still "antes", and all of its rows.
QPair<int, int> marcasDeAntes(const QString &base) {
    const QStringList r = columnaDe(base, QStringLiteral("SELECT sum(Perfil='antes' AND SOTA='antes') || ' ' || "
                                                         "count(*) FROM Tabla2 WHERE \"Nombre Log\"='GRANDE'"));
    const QStringList n = r.value(0).split(' ');
    return {n.value(0).toInt(), n.value(1).toInt()};
}

// Reads the helper's lines until one is `linea`, or the run ends; true when it came.
bool esperarLinea(QProcess &p, const QByteArray &linea, QByteArray &dicho) {
    QElapsedTimer espera;
    espera.start();
    while (!dicho.split('\n').contains(linea) && p.state() == QProcess::Running && espera.elapsed() < 120000) {
        p.waitForReadyRead(100);
        dicho += p.readAllStandardOutput();
    }
    return dicho.split('\n').contains(linea);
}

// The lines the helper wrote after the signal that tell of an editor or a message.
QByteArrayList dichosAlFinal(const QByteArray &salida) {
    QByteArrayList r;
    for (const QByteArray &l : salida.split('\n'))
        if (l.startsWith("editor: ") || l.startsWith("caja: "))
            r << l;
    return r;
}
// Starts the helper with args, waits until it says enCurso, sends senal and checks that the program
// ended normally within a second; what it said so far is left in dicho.
void terminarDurante(QProcess &p, const QStringList &args, const QByteArray &enCurso, int senal, QByteArray &dicho) {
    cortada::arrancar(p, args);
    QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
    QVERIFY2(esperarLinea(p, enCurso, dicho), (dicho + p.readAllStandardError()).constData());
    const qint64 ms = terminarConSenal(p, senal);
    QVERIFY2(ms >= 0, "still running 5 s after the signal");
    qInfo("ended %lld ms after the signal", ms);
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(ms < 1000, qPrintable(QStringLiteral("ended %1 ms after the signal").arg(ms)));
}
} // namespace

class TstFinEnTrabajo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(modelo.isValid());
        QVERIFY(cortada::copiar(QStringLiteral(SUPPLIED_DIR "/base0.mdb"), modelo.filePath("base0.mdb")));
        llenarBase(modelo.filePath("base0.mdb"));
    }

    // The analysis runs (its marks or its report pass) when the signal comes.
    void senalEnElAnalisis_data() {
        QTest::addColumn<int>("senal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void senalEnElAnalisis() {
        QFETCH(int, senal);
        QTemporaryDir dir;
        prepararCarpeta(dir);
        if (QTest::currentTestFailed())
            return;
        const QString base = dir.filePath("base0.mdb");
        QCOMPARE(marcasDeAntes(base), qMakePair(kQSOsDelConcurso + 1, kQSOsDelConcurso + 1));

        QProcess p;
        QByteArray dicho;
        terminarDurante(p, {dir.path(), "analisis", kConcurso}, "analizando", senal, dicho);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dichosAlFinal(p.readAllStandardOutput()), QByteArrayList());
        QCOMPARE(QDir(dir.path()).entryList({"Analisis_*"}, QDir::Files), QStringList());
        // The marks as before the analysis, or every one of them its own.
        QCOMPARE(integridadDe(base), QStringLiteral("ok"));
        QVERIFY(!QFile::exists(dir.filePath("base0.mdb-journal")));
        const auto [antes, filas] = marcasDeAntes(base);
        QCOMPARE(filas, kQSOsDelConcurso + 1);
        QVERIFY2(antes == 0 || antes == filas, qPrintable(QStringLiteral("%1 rows keep their old marks").arg(antes)));
    }

    // The backup copies the base and checks the new copy before it replaces the day's earlier one,
    // or only copies it.
    void senalEnElRespaldo_data() {
        QTest::addColumn<bool>("copiaAnterior");
        QTest::addColumn<QByteArray>("enCurso");
        QTest::addColumn<QString>("disco");
        QTest::newRow("en la revisión") << true << QByteArray("respaldando") << "lento";
        QTest::newRow("en la copia") << false << QByteArray("copiando") << "lento";
        // The check's thread still running when the process ends.
        QTest::newRow("en la revisión retenida") << true << QByteArray("revisando") << "retenida";
    }
    void senalEnElRespaldo() {
        QFETCH(bool, copiaAnterior);
        QFETCH(QByteArray, enCurso);
        QFETCH(QString, disco);
        QTemporaryDir dir;
        prepararCarpeta(dir);
        if (QTest::currentTestFailed())
            return;
        const QByteArray anterior = "copia de la mañana";
        if (copiaAnterior) {
            QFile f(dir.filePath(kCopiaDelDia));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(anterior);
        }
        const QStringList copias = QDir(dir.path()).entryList({"base0*"}, QDir::Files | QDir::Hidden);

        QProcess p;
        QByteArray dicho;
        terminarDurante(p, {dir.path(), "respaldo", disco}, enCurso, SIGTERM, dicho);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dichosAlFinal(p.readAllStandardOutput()), QByteArrayList());
        // No new copy nor a part of one; the earlier copy whole.
        QCOMPARE(QDir(dir.path()).entryList({"base0*"}, QDir::Files | QDir::Hidden), copias);
        if (copiaAnterior) {
            QFile f(dir.filePath(kCopiaDelDia));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), anterior);
        }
    }

    // The award reads its source list, or builds its grid, when the signal comes.
    void senalEnElPremio_data() {
        QTest::addColumn<QByteArray>("enCurso");
        QTest::newRow("lista fuente") << QByteArray("premio");
        QTest::newRow("grilla") << QByteArray("fuente");
    }
    void senalEnElPremio() {
        QFETCH(QByteArray, enCurso);
        QTemporaryDir dir;
        prepararCarpeta(dir);
        if (QTest::currentTestFailed())
            return;
        QProcess p;
        QByteArray dicho;
        terminarDurante(p, {dir.path(), "premio", "-"}, enCurso, SIGTERM, dicho);
        if (QTest::currentTestFailed())
            return;
        dicho += p.readAllStandardOutput();
        QVERIFY2(!dicho.contains("grilla\n"), dicho.constData());
        if (enCurso == "premio")
            QVERIFY2(!dicho.contains("fuente\n"), dicho.constData());
        QCOMPARE(dichosAlFinal(dicho), QByteArrayList());
    }

private:
    // The supplied files, config.ini and the large base, copied for each case.
    void prepararCarpeta(const QTemporaryDir &dir) {
        cortada::prepararCarpeta(dir);
        if (QTest::currentTestFailed())
            return;
        QFile::remove(dir.filePath("base0.mdb"));
        QVERIFY(cortada::copiar(modelo.filePath("base0.mdb"), dir.filePath("base0.mdb")));
    }

    QTemporaryDir modelo;
};

QTEST_GUILESS_MAIN(TstFinEnTrabajo)
#include "tst_fin_en_trabajo.moc"

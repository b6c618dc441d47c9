// The built program itself, started with its real platform services on a temporary program
// folder: it must come up, write its start-up checkpoints, stay up, and end cleanly on a
// terminate signal, also while it waits for a reply; a start refused (a second copy on the same
// folder while the first runs, a lock that cannot be used) ends with a failed start's status.
#include "FinPorSenal.h"
#include "mainwindow/Arranque.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
const QByteArray kPuntos(" 1 \r\n 2 \r\n 3 \r\n 4 \r\n");

bool copiar(const QString &desde, const QString &hacia) {
    QFile::remove(hacia);
    return QFile::copy(desde, hacia) &&
           QFile::setPermissions(hacia, QFile::permissions(desde) | QFileDevice::WriteOwner);
}

QByteArray leer(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString &ruta, const QByteArray &bytes) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Many QSOs of one log, written in a single transaction.
void llenarBase(const QString &ruta, int cantidad) {
    const QString con = QStringLiteral("llenado");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), con);
        d.setDatabaseName(ruta);
        QVERIFY(d.open());
        QVERIFY(d.transaction());
        QSqlQuery q(d);
        QVERIFY(q.prepare(QStringLiteral(
            "INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\", Frecuencia) "
            "VALUES ('SSB', '40m', 'LU1ABC', ?, ?, ?, '59', '59', 'Diario', '7.100')")));
        for (int i = 0; i < cantidad; ++i) {
            q.addBindValue(QStringLiteral("LU%1AA").arg(i % 10000));
            q.addBindValue(QDate(2020, 1, 1).addDays(i / 1000).toString(QStringLiteral("dd/MM/yyyy")));
            q.addBindValue(QTime(0, 0).addSecs(i % 86400).toString(QStringLiteral("HH:mm:ss")));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(d.commit());
        d.close();
    }
    QSqlDatabase::removeDatabase(con);
}

class Carpeta {
public:
    Carpeta() {
        const QString exe = QStringLiteral(CORVALEN_EXE);
        ok = dir.isValid() && copiar(exe, ruta(QStringLiteral("corvalen")));
        for (const char *f : {"base0.mdb", "dxcc.txt", "master.txt"})
            ok = ok && copiar(QStringLiteral(SUPPLIED_DIR "/") + QLatin1String(f), ruta(QLatin1String(f)));
    }
    QString ruta(const QString &archivo) const { return dir.filePath(archivo); }
    void configurar() {
        escribir(ruta("config.ini"), "Estacion=LU1ABC\r\nOperador=LU1ABC\r\nDiferUTC=-3\r\nLogenUso=Diario\r\n"
                                     "GridLoca=GF05\r\nPuerto  =NINGUNO\r\nPinPTT  =1\r\n");
    }
    // Starts the program; env holds extra variables. With a limit, the program runs under that
    // file-size limit (RLIMIT_FSIZE) and SIGXFSZ at its default, as a shell starts it. With
    // candadoPropio, a lock left by a crash that names the program's own process number (as after
    // a reboot) is written just before it starts. With ignorada, it starts with that signal
    // ignored, as nohup starts a program with SIGHUP.
    void arrancar(QProcess &p, const QStringList &env = {}, rlim_t limite = 0, bool candadoPropio = false,
                  int ignorada = 0) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        for (const QString &v : env)
            e.insert(v.section('=', 0, 0), v.section('=', 1));
        p.setProcessEnvironment(e);
        const QByteArray candado = QFile::encodeName(ruta("corvalen.lock"));
        const QByteArray cola = "\ncorvalen\n" + QSysInfo::machineHostName().toLocal8Bit() + '\n';
        p.setChildProcessModifier([limite, candadoPropio, candado, cola, ignorada] {
            // Only async-signal-safe calls here: this runs between fork and exec.
            if (candadoPropio) {
                char numero[24];
                int n = 0;
                for (long v = ::getpid(); v > 0; v /= 10)
                    numero[n++] = char('0' + v % 10);
                char texto[24];
                for (int i = 0; i < n; ++i)
                    texto[i] = numero[n - 1 - i];
                const int fd = ::open(candado.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd >= 0) {
                    [[maybe_unused]] auto a = ::write(fd, texto, size_t(n));
                    [[maybe_unused]] auto b = ::write(fd, cola.constData(), size_t(cola.size()));
                    ::close(fd);
                }
            }
            if (ignorada > 0)
                ::signal(ignorada, SIG_IGN);
            if (limite > 0) {
                ::signal(SIGXFSZ, SIG_DFL); // an ignored signal would pass through exec
                const rlimit r{limite, limite};
                ::setrlimit(RLIMIT_FSIZE, &r);
            }
        });
        p.setWorkingDirectory(dir.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(ruta("corvalen"), {});
    }
    QTemporaryDir dir;
    bool ok = false;
};

// The checkpoints are complete and the program is still running some seconds later.
void quedaArriba(Carpeta &c, QProcess &p) {
    QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
    QElapsedTimer espera;
    espera.start();
    while (leer(c.ruta("debug.txt")) != kPuntos && p.state() == QProcess::Running && espera.elapsed() < 120000)
        p.waitForFinished(100);
    QVERIFY2(p.state() == QProcess::Running,
             qPrintable(QStringLiteral("ended (status %1, code %2): ").arg(p.exitStatus()).arg(p.exitCode()) +
                        QString::fromLocal8Bit(p.readAll())));
    QCOMPARE(leer(c.ruta("debug.txt")), kPuntos);
    QVERIFY2(!p.waitForFinished(3000), qPrintable(QString::fromLocal8Bit(p.readAll())));
    QCOMPARE(p.state(), QProcess::Running);
    QVERIFY(QFile::exists(c.ruta("corvalen.lock")));
}

void terminaLimpio(Carpeta &c, QProcess &p) {
    p.terminate(); // SIGTERM
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // The lock goes with a normal end; its file stays, for the next start to lock.
    QVERIFY(QFile::exists(c.ruta("corvalen.lock")));
    QVERIFY(!CandadoTomado(c.ruta("corvalen.lock")));
}
} // namespace

class TstInicio : public QObject {
    Q_OBJECT
private slots:
    void arrancaYTermina_data() {
        QTest::addColumn<bool>("config");
        QTest::addColumn<int>("qsos");
        QTest::addColumn<QByteArray>("candado");
        QTest::addColumn<QStringList>("entorno");
        QTest::newRow("carpeta configurada") << true << 0 << QByteArray() << QStringList();
        QTest::newRow("primera vez, sin config.ini") << false << 0 << QByteArray() << QStringList();
        QTest::newRow("100.000 QSOs") << true << 100000 << QByteArray() << QStringList();
        // A machine whose media back-end has no plug-ins at all: the player is made only on first use.
        QTest::newRow("sin plug-ins de audio")
            << true << 0 << QByteArray()
            << QStringList{"GST_PLUGIN_SYSTEM_PATH_1_0=/nonexistent", "GST_PLUGIN_PATH_1_0=/nonexistent",
                           "GST_REGISTRY_1_0=/nonexistent/registro.bin"};
        // Locks left by a crash or a full disk: nobody holds them.
        QTest::newRow("candado vacio") << true << 0 << QByteArray("") << QStringList();
        QTest::newRow("candado ilegible") << true << 0 << QByteArray("\x01\x02" "basura\n") << QStringList();
        QTest::newRow("candado de un proceso muerto")
            << true << 0 << QByteArray("999999999\ncorvalen\n\n") << QStringList();
        // The folder moved to another machine with the lock of a crash in it.
        QTest::newRow("candado de otra máquina")
            << true << 0 << QByteArray("999999\ncorvalen\notra-maquina\n") << QStringList();
        // After a reboot the crashed run's process number is the new run's own.
        QTest::newRow("candado con el número del propio proceso") << true << 0 << QByteArray() << QStringList{"propio"};
    }
    void arrancaYTermina() {
        QFETCH(bool, config);
        QFETCH(int, qsos);
        QFETCH(QByteArray, candado);
        QFETCH(QStringList, entorno);
        Carpeta c;
        QVERIFY(c.ok);
        if (config)
            c.configurar();
        if (qsos > 0)
            llenarBase(c.ruta("base0.mdb"), qsos);
        if (!candado.isNull())
            escribir(c.ruta("corvalen.lock"), candado);
        const bool propio = entorno.removeAll("propio") > 0;
        QProcess p;
        c.arrancar(p, entorno, 0, propio);
        quedaArriba(c, p);
        terminaLimpio(c, p);
    }

    // SIGINT and SIGHUP (a closed terminal, a logout) end the program as SIGTERM does: a normal
    // end that releases the lock. A SIGHUP ignored from the start (nohup) stays ignored.
    void senalesDeTerminar_data() {
        QTest::addColumn<int>("senal");
        QTest::addColumn<bool>("ignorada");
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGHUP bajo nohup") << int(SIGHUP) << true;
    }
    void senalesDeTerminar() {
        QFETCH(int, senal);
        QFETCH(bool, ignorada);
        Carpeta c;
        QVERIFY(c.ok);
        c.configurar();
        QProcess p;
        c.arrancar(p, {}, 0, false, ignorada ? senal : 0);
        quedaArriba(c, p);
        QCOMPARE(::kill(pid_t(p.processId()), senal), 0);
        if (ignorada) {
            QVERIFY2(!p.waitForFinished(3000), qPrintable(QString::fromLocal8Bit(p.readAll())));
            terminaLimpio(c, p);
            return;
        }
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!CandadoTomado(c.ruta("corvalen.lock")));
    }

    // Under a file-size limit a write past it fails and the program goes on: the start-up's
    // writes (satelites.txt; the journal of the base's one-time conversion) cannot end it, and
    // nothing is left half-written.
    void limiteDeTamano_data() {
        QTest::addColumn<int>("limite");
        QTest::addColumn<bool>("satelites");
        QTest::newRow("satelites.txt") << 300 << false; // above the lock file, whatever the host name
        QTest::newRow("diario de la base") << 1024 << true;
    }
    void limiteDeTamano() {
        QFETCH(int, limite);
        QFETCH(bool, satelites);
        Carpeta c;
        QVERIFY(c.ok);
        c.configurar();
        QProcess p;
        c.arrancar(p, {}, limite);
        quedaArriba(c, p);
        terminaLimpio(c, p);

        QStringList esperados{"base0.mdb", "config.ini", "corvalen", "corvalen.lock",
                              "debug.txt", "dxcc.txt", "master.txt"};
        if (satelites)
            esperados << "satelites.txt";
        esperados.sort();
        QCOMPARE(QDir(c.dir.path()).entryList(QDir::Files, QDir::Name), esperados);
        if (satelites)
            QVERIFY(leer(c.ruta("satelites.txt")).endsWith("\r\n"));
        // The base is whole; its conversion waits for a start that can write it.
        const QString con = QStringLiteral("revision");
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), con);
            d.setDatabaseName(c.ruta("base0.mdb"));
            QVERIFY(d.open());
            QSqlQuery q(d);
            QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(q.exec("PRAGMA user_version") && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            d.close();
        }
        QSqlDatabase::removeDatabase(con);
    }

    // The dated copy put back as base0.mdb after a crash is the base the next start opens, exactly
    // as it was copied: nothing of the crashed session lands on it.
    void copiaRepuestaTrasCaida() {
        Carpeta c;
        QVERIFY(c.ok);
        c.configurar();
        QProcess sesion;
        sesion.setProcessEnvironment([] {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("QT_QPA_PLATFORM", "offscreen");
            return e;
        }());
        sesion.start(QStringLiteral(SESION_CORTADA), {c.dir.path(), "40", "25"});
        QVERIFY2(sesion.waitForStarted(10000), qPrintable(sesion.errorString()));
        QElapsedTimer espera;
        espera.start();
        while (!sesion.readAllStandardOutput().contains("listo") && sesion.state() == QProcess::Running &&
               espera.elapsed() < 60000)
            sesion.waitForReadyRead(100);
        QVERIFY2(sesion.state() == QProcess::Running, sesion.readAllStandardError().constData());
        sesion.kill(); // SIGKILL
        QVERIFY(sesion.waitForFinished(10000));
        QCOMPARE(sesion.exitStatus(), QProcess::CrashExit);

        QStringList antes, todas;
        for (int i = 0; i < 65; ++i)
            (i < 40 ? antes : todas) << QStringLiteral("LU%1AA").arg(i);
        todas = antes + todas;
        // base0.mdb alone, copied as the kill left it.
        QVERIFY(QFile::copy(c.ruta("base0.mdb"), c.ruta("sola.mdb")));

        QVERIFY(QFile::remove(c.ruta("base0.mdb")));
        QVERIFY(QFile::copy(c.ruta("base0_14_12_26.mdb"), c.ruta("base0.mdb")));
        const QByteArray copia = leer(c.ruta("base0_14_12_26.mdb"));
        QProcess p;
        c.arrancar(p);
        quedaArriba(c, p);
        terminaLimpio(c, p);
        QCOMPARE(estacionesDe(c.ruta("base0.mdb")), antes);
        QCOMPARE(integridadDe(c.ruta("base0.mdb")), QStringLiteral("ok"));
        QCOMPARE(leer(c.ruta("base0_14_12_26.mdb")), copia);
        for (const char *diario : {"base0.mdb-wal", "base0.mdb-shm", "base0.mdb-journal"})
            QVERIFY2(!QFile::exists(c.ruta(diario)), diario);
        // The file alone held every QSO the killed session had committed.
        QCOMPARE(estacionesDe(c.ruta("sola.mdb")), todas);
    }

    // "Actualizaciones" (its menu entry triggered from inside the program) waits for the site,
    // reached through a proxy here that never answers: a terminate signal ends the run at once,
    // the request dropped, nothing written and no message.
    void senalEnLaVerificacion() {
        Carpeta c;
        QVERIFY(c.ok);
        c.configurar();
        QTcpServer proxy;
        QVERIFY(proxy.listen(QHostAddress::LocalHost));
        QProcess p;
        c.arrancar(p, {QStringLiteral("http_proxy=http://127.0.0.1:%1").arg(proxy.serverPort()), "no_proxy=",
                       "NO_PROXY=", "LD_PRELOAD=" ROBOT_ACCION, "ROBOT_ACCION=ac"});
        QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
        QVERIFY2(proxy.waitForNewConnection(60000), p.readAll().constData());
        QTcpSocket *pedido = proxy.nextPendingConnection();
        QByteArray linea;
        while (!linea.contains("\r\n") && pedido->waitForReadyRead(10000))
            linea += pedido->readAll();
        QVERIFY2(linea.contains("/assets/pellmar/version.dat"), linea.constData());
        QElapsedTimer espera;
        espera.start();
        while (leer(c.ruta("debug.txt")) != kPuntos && p.state() == QProcess::Running && espera.elapsed() < 120000)
            p.waitForFinished(100);
        QVERIFY2(p.state() == QProcess::Running, p.readAll().constData());
        const QMap<QString, QByteArray> antes = contenidoDeCarpeta(c.dir.path());

        const qint64 ms = terminarConSigterm(p);
        QVERIFY2(ms >= 0, "still running 5 s after SIGTERM");
        qInfo("ended %lld ms after SIGTERM", ms);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!CandadoTomado(c.ruta("corvalen.lock")));
        const QMap<QString, QByteArray> despues = contenidoDeCarpeta(c.dir.path());
        QCOMPARE(despues.keys(), antes.keys());
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            QVERIFY2(despues.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // A start that cannot take the lock (a copy runs on the folder, or corvalen.lock is a folder)
    // shows why and, its box answered, ends as a failed start: a non-zero status, the window never
    // loaded. A running first copy goes on undisturbed, holding its lock.
    void arranqueRechazado_data() {
        QTest::addColumn<bool>("primeraCopia");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("segunda copia") << true << "Corvalen 2.1.34 ya se está ejecutando en una instancia anterior!";
        QTest::newRow("candado que es una carpeta")
            << false << "No se puede usar el archivo corvalen.lock!\\r\\n%1: es una carpeta";
    }
    void arranqueRechazado() {
        QFETCH(bool, primeraCopia);
        QFETCH(QString, mensaje);
        Carpeta c;
        QVERIFY(c.ok);
        c.configurar();
        QProcess primera;
        if (primeraCopia) {
            c.arrancar(primera);
            quedaArriba(c, primera);
            QFile::remove(c.ruta("debug.txt"));
        } else {
            QVERIFY(QDir(c.dir.path()).mkdir("corvalen.lock"));
        }

        QProcess rechazada;
        c.arrancar(rechazada, {"LD_PRELOAD=" ROBOT_ACCION, "ROBOT_CAJA=1"});
        QVERIFY2(rechazada.waitForStarted(10000), qPrintable(rechazada.errorString()));
        QVERIFY(rechazada.waitForFinished(120000));
        const QByteArray dicho = rechazada.readAll();
        const QByteArray caja = "caja: " + mensaje.replace("%1", c.ruta("corvalen.lock")).toUtf8() + '\n';
        QVERIFY2(dicho.contains(caja), dicho.constData());
        QCOMPARE(rechazada.exitStatus(), QProcess::NormalExit);
        QCOMPARE(rechazada.exitCode(), 1);
        QVERIFY(!QFile::exists(c.ruta("debug.txt")));

        if (primeraCopia) {
            QCOMPARE(primera.state(), QProcess::Running);
            QVERIFY(CandadoTomado(c.ruta("corvalen.lock")));
            terminaLimpio(c, primera);
        }
    }
};

QTEST_GUILESS_MAIN(TstInicio)
#include "tst_inicio.moc"

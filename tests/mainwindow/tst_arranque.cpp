// Start-up and shutdown of the main window: the first run, a configured folder restored from
// its files, the second copy, the checkpoints and both ways out.
#include "BaseDanada.h"
#include "CarpetaSoloLectura.h"
#include "LimiteDeArchivos.h"
#include "Principal.h"
#include "ServiciosDobles.h"
#include "SesionCortada.h"
#include "contest/Form4.h"
#include "mainwindow/Arranque.h"
#include "mainwindow/Respaldo.h"
#include "settings/Form2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace prueba;

namespace {
// The user and group the copies of the paired starts run as when the test runs as root.
constexpr unsigned kSinPrivilegios = 65534;

// A configured folder of 3,000 QSOs in the log "Diario" whose session was killed inside a commit,
// its journal (header written) left beside base0.mdb and the day's dated copy made before.
void cortadaEnUnCommit(ProgramaDePrueba &t) {
    escribirConfig(t);
    danada::llenar(t, "Tabla1", "Diario", 3000);
    t->base().cerrar();
    const QString error = sesion::cortar(t.carpeta(), 2, 5, 400);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(sesion::diarioConCabecera(t.ruta("base0.mdb-journal")));
}
} // namespace

class TstArranque : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setActiveWindow(nullptr); }

    void primeraVezYCancelar() {
        ProgramaDePrueba t;
        Form1 &f = t->form1();
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(f.Form_Initialize());
        f.Form_Load();
        // The defaults of a fresh folder.
        QCOMPARE(f.mhz->currentText(), QStringLiteral("3"));
        QCOMPARE(f.Text1->text(), QStringLiteral("650"));
        QCOMPARE(f.Label7->text(), QStringLiteral("80m"));
        QCOMPARE(f.Combo1->currentText(), QStringLiteral("SSB"));
        QCOMPARE(f.Combo1->count(), 9);
        QCOMPARE(f.mhz->count(), 35);
        QCOMPARE(f.Combo2->count(), 13);
        QCOMPARE(f.RSE->text(), QStringLiteral("59"));
        QVERIFY(!f.Check1->isChecked());
        QCOMPARE(f.Label11->text(), QStringLiteral("LU"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Corvalen Pellmar V2.1.34"));
        QCOMPARE(f.ListView2->columnCount(), 22);
        QVERIFY(f.ListView2->isColumnHidden(0) && f.ListView2->isColumnHidden(1));
        QVERIFY(!f.ListView2->isColumnHidden(2));
        QVERIFY(QFile::exists(t.ruta("satelites.txt")));
        QCOMPARE(t.leer("debug.txt"), QByteArray(" 1 \r\n 2 \r\n 3 \r\n 4 \r\n"));
        QVERIFY(!t->CargandoPrincipal);
        QVERIFY(!t->form4Cargado()); // no master.txt: the contest window is not loaded

        // About 0.9 s later the settings window opens as the first-run dialog; Cancelar ends.
        qint64 abierto = -1;
        bool primeraVez = false;
        QTimer vigia;
        vigia.setInterval(20);
        connect(&vigia, &QTimer::timeout, [&] {
            Form2 &f2 = t->form2();
            if (!f2.isVisible())
                return;
            vigia.stop();
            abierto = reloj.elapsed();
            primeraVez = t->PrimeraVez;
            f2.Command2->click();
            if (f2.isVisible())
                f2.reject(); // never leave the test blocked on the dialog
        });
        vigia.start();
        QTRY_VERIFY_WITH_TIMEOUT(abierto >= 0, 5000);
        QVERIFY2(abierto >= 850, qPrintable(QString::number(abierto)));
        QVERIFY(primeraVez);
        QVERIFY(t->terminado());
        QVERIFY(!QFile::exists(t.ruta("config.ini")));
        QVERIFY(f.ListView2->isHidden());
        reanudarAplicacion();
    }

    // The first-run dialog lists "NINGUNO" and the system's ports, and the push-to-talk delays,
    // as every later start does; a port chosen there is saved.
    void primeraVezYGuardar() {
        ProgramaDePrueba t;
        Form1 &f = cargar(t);
        QStringList puertos, antes;
        QTimer::singleShot(0, [&] {
            Form2 &f2 = t->form2();
            for (int i = 0; i < f2.Puerto->count(); ++i)
                puertos << f2.Puerto->itemText(i);
            for (int i = 0; i < f2.Combo1->count(); ++i)
                antes << f2.Combo1->itemText(i);
            f2.Text1->setText("LU9ABC");
            f2.Puerto->setCurrentText("ttyUSB0");
            f2.Command1->click();
            if (f2.isVisible())
                f2.reject();
        });
        f.Timer2_Timer();
        QCOMPARE(puertos, QStringList({"NINGUNO", "ttyS0", "ttyS1", "ttyUSB0"}));
        QCOMPARE(antes, QStringList({"0", "100", "200", "300", "400", "500"}));
        QVERIFY(rt::deCp1252(t.leer("config.ini")).split("\r\n").contains("Puerto  =ttyUSB0"));
        QVERIFY(!t->terminado());
        QVERIFY(!t->PrimeraVez);
        QVERIFY(QFile::exists(t.ruta("config.ini")));
        QCOMPARE(f.Label2->text(), QStringLiteral("LU9ABC"));
        QVERIFY(f.ListView2->isHidden()); // no page is listed on this road
    }

    void carpetaConfigurada() {
        ProgramaDePrueba t;
        escribirConfig(t);
        for (int i = 0; i < 25; ++i)
            agregarQSO(t, "Diario", QString("LU%1AA").arg(i), "10/01/2025", QString("10:%1:00").arg(i, 2, 10, QChar('0')));
        agregarQSO(t, "Otro", "K1ABC", "10/01/2025", "10:00:00");
        rt::escribirLineas(t.ruta("mem.ini"), {"14.200", "20m", " 1 ", ""});
        rt::escribirLineas(t.ruta("memModo.cfg"), {"CW"});
        rt::escribirLineas(t.ruta("memMhz.cfg"), {"7"});
        rt::escribirLineas(t.ruta("memKhz.cfg"), {"025"});
        rt::escribirLineas(t.ruta("memqSat.cfg"), {" 0 "});
        rt::escribirLineas(t.ruta("memsat.ini"), {"SO-50"});
        rt::escribirLineas(t.ruta("master.txt"), {"#12/05/2025", "lu1abc ", " LU2DEF"});
        t.reloj().local = QDateTime(QDate(2025, 6, 1), QTime(18, 45, 30));

        QVERIFY(IniciarPrograma(t.p()));
        Form1 &f = t->form1();
        QVERIFY(f.isVisible());
        QVERIFY(f.isMaximized());
        QTRY_COMPARE_WITH_TIMEOUT(f.ListView2->topLevelItemCount(), 20, 5000);
        QVERIFY(f.ListView2->isVisible());
        QCOMPARE(f.ListView2->topLevelItem(0)->text(2), QStringLiteral("LU24AA"));
        QCOMPARE(f.Label6->text(), QStringLiteral("Log: Diario, con 25 QSOs"));
        QCOMPARE(f.txt_total->text(), QStringLiteral("2"));
        QVERIFY(f.mas->isEnabled() && f.ultima->isEnabled() && !f.menos->isEnabled());
        QCOMPARE(f.Frame1->title(), QStringLiteral("Diario"));
        QCOMPARE(f.Label2->text(), QStringLiteral("LU9ABC"));
        QCOMPARE(f.Label8->text(), QStringLiteral("GF05"));
        QVERIFY(!t->form2().isVisible());

        // The entry panel as the memory files left it; the one-line files win over mem.ini.
        QCOMPARE(f.Combo1->currentText(), QStringLiteral("CW"));
        QCOMPARE(f.RSE->text(), QStringLiteral("599"));
        QCOMPARE(f.mhz->currentText(), QStringLiteral("7"));
        QCOMPARE(f.Text1->text(), QStringLiteral("025"));
        QCOMPARE(f.Label7->text(), QStringLiteral("40m"));
        QVERIFY(f.Check1->isChecked());
        QVERIFY(!f.Label11->isHidden());
        QCOMPARE(f.Fecha->text(), QStringLiteral("01/06/2025")); // local date and time of the start
        QCOMPARE(f.Hora->text(), QStringLiteral("18:45"));
        QVERIFY(!f.Check2->isChecked());
        QCOMPARE(f.Combo3->currentText(), QStringLiteral("SO-50"));
        QVERIFY(t.dialogos().shown.isEmpty());

        // Reference lists.
        QCOMPARE(t->ListaMaster, (QStringList{"LU1ABC", "LU2DEF"}));
        QCOMPARE(t->CantidadMaster, 2);
        QCOMPARE(t->FechaMaster, QDate(2025, 5, 12));
        QCOMPARE(t->form4().Frame2->title(), QStringLiteral("MasterCheck (2)"));
        QCOMPARE(t.leer("debug.txt"), QByteArray(" 1 \r\n 2 \r\n 3 \r\n 4 \r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(t->PrincipalLista, 3000);
        QCOMPARE(f.Hora->text(), QStringLiteral("18:45")); // manual entry: the clock writes nothing
    }

    void memorias_data() {
        QTest::addColumn<QStringList>("memIni");
        QTest::addColumn<QString>("memModo");
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<QString>("khz");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("modo");
        QTest::newRow("sin archivos") << QStringList() << QString() << "3" << "650" << "80m" << "SSB";
        QTest::newRow("14.200") << QStringList{"14.200", "20m", " 0 ", ""} << QString() << "14" << "200" << "20m"
                                << "SSB";
        QTest::newRow("MHz fuera de la lista") << QStringList{"99.123", "", " 0 ", ""} << QString() << "3" << "123"
                                               << "80m" << "SSB";
        QTest::newRow("sin punto") << QStringList{"14200", "20m", " 0 ", ""} << QString() << "3" << "142" << "20m"
                                   << "SSB";
        QTest::newRow("kHz largo") << QStringList{"7.0355", "40m", " 0 ", ""} << QString() << "7" << "035" << "40m"
                                   << "SSB";
        QTest::newRow("modo desconocido") << QStringList() << "FT8" << "3" << "650" << "80m" << "SSB";
        // Damaged memory files: what the panel would not accept is left out, its defaults stand.
        QTest::newRow("banda que el panel no tiene") << QStringList{"14.200", "23cm", " 0 ", ""} << QString() << "14"
                                                     << "200" << "80m" << "SSB";
        QTest::newRow("lineas binarias")
            << QStringList{QString::fromLatin1("7.\x01\x02\x03"), QString::fromLatin1("\x01\xff\xfe"), "\x02", ""}
            << QString::fromLatin1("\x7f\x01") << "3" << "650" << "80m" << "SSB";
        QTest::newRow("banda enorme") << QStringList{"14.200", QString(20000, 'x'), " 0 ", ""} << QString() << "3"
                                      << "650" << "80m" << "SSB";
        QTest::newRow("kHz con letras") << QStringList{"14.2a0", "20m", " 0 ", ""} << QString() << "14" << "650"
                                        << "20m" << "SSB";
        QTest::newRow("modo largo") << QStringList() << QString(200, 'S') << "3" << "650" << "80m" << "SSB";
    }
    void memorias() {
        QFETCH(QStringList, memIni);
        QFETCH(QString, memModo);
        QFETCH(QString, mhz);
        QFETCH(QString, khz);
        QFETCH(QString, banda);
        QFETCH(QString, modo);
        ProgramaDePrueba t;
        if (!memIni.isEmpty())
            rt::escribirLineas(t.ruta("mem.ini"), memIni);
        if (!memModo.isEmpty())
            rt::escribirLineas(t.ruta("memModo.cfg"), {memModo});
        Form1 &f = cargar(t);
        QCOMPARE(f.mhz->currentText(), mhz);
        QCOMPARE(f.Text1->text(), khz);
        QCOMPARE(f.Label7->text(), banda);
        QCOMPARE(f.Combo1->currentText(), modo);
        QVERIFY(!f.Check1->isChecked());
        QVERIFY(t.dialogos().shown.isEmpty()); // band checks stay quiet while loading
    }

    void listaMasterLlena() {
        ProgramaDePrueba t;
        QStringList lineas;
        for (int i = 0; i < 2005; ++i)
            lineas << QString("W%1X").arg(i);
        rt::escribirLineas(t.ruta("master.txt"), lineas);
        cargar(t);
        QCOMPARE(t->ListaMaster.size(), 2001);
        QCOMPARE(t->ListaMaster.last(), QStringLiteral("W2000X"));
        QCOMPARE(t->CantidadMaster, 2001);
        QCOMPARE(t->form4().Frame2->title(), QStringLiteral("MasterCheck (2001)"));
    }

    void segundaCopia() {
        ProgramaDePrueba t;
        FakeDialogs *d1 = nullptr, *d2 = nullptr, *d3 = nullptr;
        {
            Programa primera(t.carpeta(), serviciosDobles(&d1));
            QVERIFY(primera.form1().Form_Initialize());
            {
                Programa segunda(t.carpeta(), serviciosDobles(&d2));
                QVERIFY(!segunda.form1().Form_Initialize());
                QVERIFY(segunda.terminado());
                QCOMPARE(segunda.codigoDeSalida(), 1);
                QCOMPARE(d2->texts(),
                         QStringList{"Corvalen 2.1.34 ya se está ejecutando en una instancia anterior!"});
                QCOMPARE(int(d2->shown[0].style), int(MsgStyle::Critical));
                QCOMPARE(int(d2->shown[0].buttons), int(MsgButtons::Ok));
                QVERIFY(!IniciarPrograma(segunda));
            }
            QVERIFY(!primera.terminado());
            QVERIFY(d1->shown.isEmpty());
        }
        // Once the first copy has ended, the program starts again.
        Programa otra(t.carpeta(), serviciosDobles(&d3));
        QVERIFY(otra.form1().Form_Initialize());
        QVERIFY(d3->shown.isEmpty());
        reanudarAplicacion();
    }

    // A lock no running copy holds is taken over whatever it names: another machine, this very
    // process (its number came back after a reboot), a process gone, a live process of another
    // program, nothing readable. Only a copy that really runs, a process of its own holding the
    // file, refuses the start. Where the folder cannot be written (read-only, or a full disk: here a
    // file-size limit, no byte more can be written) a lock nobody holds cannot be replaced: the
    // start says why and ends, keeping the file, and starts once the folder takes writes again.
    void candadoAbandonado_data() {
        QTest::addColumn<QString>("candado");
        QTest::addColumn<QString>("carpeta");
        for (const char *candado : {"otra máquina", "pid propio", "pid muerto", "pid vivo ajeno", "copia en marcha",
                                    "vacío", "basura"})
            for (const char *carpeta : {"escribible", "sólo lectura", "llena"})
                QTest::newRow(qPrintable(QString::fromUtf8(candado) + ", " + QString::fromUtf8(carpeta)))
                    << QString::fromUtf8(candado) << QString::fromUtf8(carpeta);
    }
    void candadoAbandonado() {
        QFETCH(QString, candado);
        QFETCH(QString, carpeta);
        ProgramaDePrueba t;
        const QByteArray maquina = QSysInfo::machineHostName().toLocal8Bit();
        const auto nombreDe = [](qint64 pid) {
            return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName().toUtf8();
        };
        QProcess copia;
        if (candado == "copia en marcha") {
            copia.start(QStringLiteral(COPIA_EN_MARCHA), {t.carpeta()});
            QVERIFY2(copia.waitForReadyRead(30000), copia.readAllStandardError().constData());
            QCOMPARE(copia.readAllStandardOutput(), QByteArray("listo\n"));
            QVERIFY(CandadoTomado(t.ruta("corvalen.lock")));
        } else if (candado == "otra máquina") {
            t.escribir("corvalen.lock", "999999\ncorvalen\notra-maquina\n");
        } else if (candado == "pid propio") {
            const qint64 propio = QCoreApplication::applicationPid();
            t.escribir("corvalen.lock", QByteArray::number(propio) + '\n' + nombreDe(propio) + '\n' + maquina + '\n');
        } else if (candado == "pid muerto") {
            t.escribir("corvalen.lock", "999999999\ncorvalen\n" + maquina + '\n');
        } else if (candado == "pid vivo ajeno") {
            const qint64 padre = ::getppid(); // the runner of this test: alive, and another program
            t.escribir("corvalen.lock", QByteArray::number(padre) + '\n' + nombreDe(padre) + '\n' + maquina + '\n');
        } else if (candado == "vacío") {
            t.escribir("corvalen.lock", "");
        } else {
            t.escribir("corvalen.lock", "\x01\x02" "basura\n");
        }
        const QByteArray dejado = t.leer("corvalen.lock");
        FakeDialogs *d1 = nullptr, *d2 = nullptr;
        {
            Programa p(t.carpeta(), serviciosDobles(&d1));
            p.form1();
            bool arranco = false;
            if (carpeta == "sólo lectura") {
                CarpetaSoloLectura soloLectura(t.carpeta());
                QVERIFY(soloLectura.ok());
                arranco = p.form1().Form_Initialize();
            } else if (carpeta == "llena") {
                LimiteDeArchivos limite(1);
                QVERIFY(limite.ok());
                arranco = p.form1().Form_Initialize();
            } else {
                arranco = p.form1().Form_Initialize();
            }
            if (candado == "copia en marcha") {
                QVERIFY(!arranco);
                QCOMPARE(d1->texts(), QStringList{"Corvalen 2.1.34 ya se está ejecutando en una instancia anterior!"});
                QCOMPARE(int(d1->shown[0].style), int(MsgStyle::Critical));
                QVERIFY(CandadoTomado(t.ruta("corvalen.lock")));
                QCOMPARE(t.leer("corvalen.lock"), dejado);
                copia.closeWriteChannel();
                QVERIFY(copia.waitForFinished(10000));
                QCOMPARE(copia.exitCode(), 0);
            } else if (carpeta == "escribible") {
                QVERIFY2(arranco, qPrintable(d1->texts().join('|')));
                QVERIFY(d1->shown.isEmpty());
                QVERIFY(!p.terminado());
                // The lock now names this process and is held.
                QCOMPARE(t.leer("corvalen.lock").split('\n').value(0),
                         QByteArray::number(QCoreApplication::applicationPid()));
                QVERIFY(CandadoTomado(t.ruta("corvalen.lock")));
            } else {
                QVERIFY(!arranco);
                QVERIFY(p.terminado());
                const int numero = carpeta == "llena" ? EFBIG : EACCES;
                const QString frase = carpeta == "llena" ? "El disco está lleno!" : "La carpeta del programa no se puede escribir!";
                QCOMPARE(d1->texts(), QStringList{frase + "\r\n" + t.carpeta() + ": " +
                                                  QString::fromLocal8Bit(std::strerror(numero))});
                QCOMPARE(int(d1->shown[0].style), int(MsgStyle::Critical));
                if (carpeta == "sólo lectura")
                    QCOMPARE(t.leer("corvalen.lock"), dejado);
            }
        }
        QVERIFY(!QFile::exists(t.ruta("corvalen.lock")) || !CandadoTomado(t.ruta("corvalen.lock")));
        Programa otra(t.carpeta(), serviciosDobles(&d2));
        QVERIFY(otra.form1().Form_Initialize());
        QVERIFY(d2->shown.isEmpty());
        reanudarAplicacion();
    }

    // Two copies started at the same instant on one folder, over no lock, a lock a crash left on
    // another machine, an empty one, and locks the copies cannot write: another user's or their
    // own read-only one. Every time exactly one runs, holding the lock, and the other says a copy
    // runs; a lock it can write names it, one it cannot is left byte for byte. Another user's lock
    // they cannot even read: both refuse, naming it. The copies run without root's rights (run as
    // root, the test drops them to an unprivileged user that owns the folder). One write on a pipe
    // releases both copies together, and every lock step of theirs waits a random moment first, so
    // their steps interleave.
    void dosCopiasALaPar_data() {
        QTest::addColumn<QByteArray>("candado"); // null: no lock file
        QTest::addColumn<int>("permisos");       // 0: as written
        QTest::addColumn<bool>("ajeno");         // owned by a user other than the copies'
        QTest::addColumn<QString>("resultado");
        const QByteArray otraMaquina("999999\ncorvalen\notra-maquina\n");
        QTest::newRow("sin candado") << QByteArray() << 0 << false << "lo nombra";
        QTest::newRow("candado de otra máquina") << otraMaquina << 0 << false << "lo nombra";
        QTest::newRow("candado vacío") << QByteArray("") << 0 << false << "lo nombra";
        QTest::newRow("candado de otro usuario") << otraMaquina << 0644 << true << "intacto";
        QTest::newRow("candado propio de sólo lectura") << otraMaquina << 0444 << false << "intacto";
        QTest::newRow("candado de otro usuario que no se lee") << otraMaquina << 0600 << true << "ilegible";
    }
    void dosCopiasALaPar() {
        QFETCH(QByteArray, candado);
        QFETCH(int, permisos);
        QFETCH(bool, ajeno);
        QFETCH(QString, resultado);
        ProgramaDePrueba t;
        const bool comoRoot = ::geteuid() == 0;
        const QByteArray archivo = QFile::encodeName(t.ruta("corvalen.lock"));
        // The helper, where the unprivileged user reaches it.
        QTemporaryDir programa;
        QString ejecutable = QStringLiteral(ARRANQUE_A_LA_PAR);
        if (comoRoot) {
            QVERIFY(programa.isValid());
            ejecutable = programa.filePath("arranque_a_la_par");
            QVERIFY(QFile::copy(QStringLiteral(ARRANQUE_A_LA_PAR), ejecutable));
            QCOMPARE(::chmod(QFile::encodeName(programa.path()).constData(), 0755), 0);
            QCOMPARE(::chmod(QFile::encodeName(ejecutable).constData(), 0755), 0);
            const QDir carpeta(t.carpeta());
            const QStringList todo = carpeta.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) << ".";
            for (const QString &f : todo)
                QCOMPARE(::chown(QFile::encodeName(carpeta.filePath(f)).constData(), kSinPrivilegios,
                                 kSinPrivilegios), 0);
        }
        // Another user's lock reaches the copies through its bits for others: without root, the
        // test's own file with those bits stands for it.
        const int modo = ajeno && !comoRoot ? (permisos & 07) * 0111 : permisos;
        const auto ponerCandado = [&] {
            QFile::remove(t.ruta("corvalen.lock"));
            if (candado.isNull())
                return true;
            t.escribir("corvalen.lock", candado);
            if (comoRoot && !ajeno && ::chown(archivo.constData(), kSinPrivilegios, kSinPrivilegios) != 0)
                return false;
            return permisos == 0 || ::chmod(archivo.constData(), mode_t(modo)) == 0;
        };
        int barrera[2];
        QVERIFY(::pipe2(barrera, O_CLOEXEC) == 0);
        const int lectura = barrera[0];
        QProcess copias[2];
        for (QProcess &c : copias) {
            c.setChildProcessModifier([lectura, comoRoot] {
                // Only the read end reaches the copies; only async-signal-safe calls here.
                ::fcntl(lectura, F_SETFD, 0);
                if (comoRoot && (::setgroups(0, nullptr) != 0 || ::setgid(kSinPrivilegios) != 0 ||
                                 ::setuid(kSinPrivilegios) != 0)) {
                    static const char fallo[] = "cannot drop root's rights\n";
                    [[maybe_unused]] auto n = ::write(2, fallo, sizeof fallo - 1);
                    ::_exit(126);
                }
            });
            c.start(ejecutable, {t.carpeta(), QString::number(lectura), "2000"});
        }
        const auto linea = [](QProcess &c) {
            while (!c.canReadLine())
                if (!c.waitForReadyRead(30000))
                    return QByteArray("(nada) ") + c.readAllStandardError();
            return c.readLine().trimmed();
        };
        const QByteArray otra = QStringLiteral("Corvalen 2.1.34 ya se está ejecutando en una instancia anterior!").toUtf8();
        const QByteArray ilegible = ("No se puede usar el archivo corvalen.lock!\\r\\n" + t.ruta("corvalen.lock") + ": " +
                                     QString::fromLocal8Bit(std::strerror(EACCES)))
                                        .toUtf8();
        QStringList malas;
        const int rondas = 200;
        for (int ronda = 0; ronda < rondas; ++ronda) {
            for (QProcess &c : copias)
                QCOMPARE(linea(c), QByteArray("listo"));
            QVERIFY(ponerCandado());
            QCOMPARE(::write(barrera[1], "xx", 2), ssize_t(2));
            const QByteArray dichos[2] = {linea(copias[0]), linea(copias[1])};
            const int corren = int(dichos[0] == "corre") + int(dichos[1] == "corre");
            const int enMarcha = dichos[0] == "corre" ? 0 : 1;
            QString mala;
            if (resultado == "ilegible") {
                if (dichos[0] != ilegible || dichos[1] != ilegible)
                    mala = QString::fromUtf8(dichos[0] + " / " + dichos[1]);
            } else if (corren != 1 || dichos[1 - enMarcha] != otra) {
                mala = QString::fromUtf8(dichos[0] + " / " + dichos[1]);
            } else if (!CandadoTomado(t.ruta("corvalen.lock"))) {
                mala = QStringLiteral("the lock is not held");
            } else if (resultado == "intacto" ? t.leer("corvalen.lock") != candado
                                              : t.leer("corvalen.lock").split('\n').value(0) !=
                                                    QByteArray::number(copias[enMarcha].processId())) {
                mala = QStringLiteral("the lock holds: ") + t.leer("corvalen.lock");
            }
            if (!mala.isEmpty())
                malas << QStringLiteral("round %1: ").arg(ronda) + mala;
            for (QProcess &c : copias)
                c.write("soltar\n");
        }
        ::close(barrera[0]);
        ::close(barrera[1]); // the copies waiting for the next round end
        for (QProcess &c : copias) {
            QVERIFY(c.waitForFinished(30000));
            QCOMPARE(c.exitCode(), 0);
        }
        QVERIFY2(malas.isEmpty(), qPrintable(QStringLiteral("%1 of %2 rounds; first: ").arg(malas.size()).arg(rondas) +
                                             malas.value(0)));
    }

    // A corvalen.lock that is not a regular file of the folder is neither used nor followed: the
    // start names it and why, and ends, leaving it and what a link points at as they were (for
    // root too, whom no file mode stops).
    void candadoQueNoEsUnArchivo_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("causa");
        QTest::newRow("enlace a un archivo") << "enlace" << "es un enlace simbólico";
        QTest::newRow("enlace roto") << "enlace roto" << "es un enlace simbólico";
        QTest::newRow("carpeta") << "carpeta" << "es una carpeta";
        QTest::newRow("tubería") << "tubería" << "no es un archivo común";
    }
    void candadoQueNoEsUnArchivo() {
        QFETCH(QString, tipo);
        QFETCH(QString, causa);
        ProgramaDePrueba t;
        QTemporaryDir otra;
        QVERIFY(otra.isValid());
        const QString candado = t.ruta("corvalen.lock");
        const QString destino = otra.filePath("datos.txt");
        const QByteArray datos("datos de otro programa\n");
        if (tipo == "enlace") {
            QFile f(destino);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(datos), datos.size());
        }
        if (tipo.startsWith("enlace"))
            QVERIFY(QFile::link(destino, candado));
        else if (tipo == "carpeta")
            QVERIFY(QDir().mkdir(candado));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(candado).constData(), 0644), 0);
        const auto entradas = [](const QString &ruta) {
            return QDir(ruta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        };
        const QStringList antes = entradas(otra.path());
        FakeDialogs *d = nullptr;
        {
            Programa p(t.carpeta(), serviciosDobles(&d));
            const bool arranco = p.form1().Form_Initialize();
            // Nothing was made or written through a link.
            QCOMPARE(entradas(otra.path()), antes);
            if (tipo == "enlace") {
                QFile f(destino);
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), datos);
            }
            QCOMPARE(d->texts(), QStringList{"No se puede usar el archivo corvalen.lock!\r\n" + candado + ": " + causa});
            QCOMPARE(int(d->shown[0].style), int(MsgStyle::Critical));
            QVERIFY(!arranco);
            QVERIFY(p.terminado());
        }
        const QFileInfo queda(candado);
        QCOMPARE(queda.isSymLink(), tipo.startsWith("enlace"));
        QCOMPARE(queda.isDir(), tipo == "carpeta");
        if (tipo == "enlace") {
            // A copy holding the file a link points at is no running copy of this folder.
            QFile f(destino);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(::flock(f.handle(), LOCK_EX | LOCK_NB), 0);
            QVERIFY(CandadoTomado(destino));
            QVERIFY(!CandadoTomado(candado));
        }
        reanudarAplicacion();
    }

    // A corvalen.lock that is another name of a file (a hard link: to the base, or to a file of
    // another folder) is locked as it is and never written: the file keeps every byte under both
    // names, and a second copy is still refused while the first runs.
    void candadoConOtroNombre_data() {
        QTest::addColumn<bool>("base");
        QTest::newRow("la base de la carpeta") << true;
        QTest::newRow("un archivo de otra carpeta") << false;
    }
    void candadoConOtroNombre() {
        QFETCH(bool, base);
        ProgramaDePrueba t;
        QTemporaryDir otra;
        QVERIFY(otra.isValid());
        const QString otroNombre = base ? t.ruta("base0.mdb") : otra.filePath("notas.txt");
        if (!base) {
            QFile f(otroNombre);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("notas de otro programa\n") > 0);
        }
        const auto leer = [](const QString &ruta) {
            QFile f(ruta);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ilegible)");
        };
        const QByteArray datos = leer(otroNombre);
        const QString candado = t.ruta("corvalen.lock");
        QCOMPARE(::link(QFile::encodeName(otroNombre).constData(), QFile::encodeName(candado).constData()), 0);
        FakeDialogs *d1 = nullptr, *d2 = nullptr;
        {
            Programa primera(t.carpeta(), serviciosDobles(&d1));
            QVERIFY2(primera.form1().Form_Initialize(), qPrintable(d1->texts().join('|')));
            QVERIFY(d1->shown.isEmpty());
            QVERIFY(CandadoTomado(candado));
            QCOMPARE(leer(otroNombre), datos);
            {
                Programa segunda(t.carpeta(), serviciosDobles(&d2));
                QVERIFY(!segunda.form1().Form_Initialize());
                QCOMPARE(d2->texts(), QStringList{"Corvalen 2.1.34 ya se está ejecutando en una instancia anterior!"});
            }
            QVERIFY(CandadoTomado(candado));
            QCOMPARE(leer(otroNombre), datos);
        }
        QVERIFY(!CandadoTomado(candado));
        QCOMPARE(leer(otroNombre), datos);
        QCOMPARE(leer(candado), datos);
        reanudarAplicacion();
    }

    // What the start says when the lock cannot be taken, from the system's error of a write in
    // the program folder, for errors no test folder gives (a read-only disk, a quota, a lock
    // taken at this moment by a copy that is starting).
    void textoSinCandado_data() {
        QTest::addColumn<bool>("tomado");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("texto");
        const QString otra = "Corvalen 2.1.34 ya se está ejecutando en una instancia anterior!";
        const auto motivo = [](int n) { return "\r\n/prog: " + QString::fromLocal8Bit(std::strerror(n)); };
        const QString carpeta = "La carpeta del programa no se puede escribir!";
        const QString lleno = "El disco está lleno!";
        QTest::newRow("otra copia") << true << 0 << otra;
        QTest::newRow("otra copia, disco lleno") << true << ENOSPC << otra;
        QTest::newRow("nadie lo tiene, la carpeta se escribe") << false << 0 << otra;
        QTest::newRow("carpeta de sólo lectura") << false << EROFS << carpeta + motivo(EROFS);
        QTest::newRow("carpeta sin permiso") << false << EACCES << carpeta + motivo(EACCES);
        QTest::newRow("disco lleno") << false << ENOSPC << lleno + motivo(ENOSPC);
        QTest::newRow("cuota agotada") << false << EDQUOT << lleno + motivo(EDQUOT);
        QTest::newRow("límite de tamaño") << false << EFBIG << lleno + motivo(EFBIG);
    }
    void textoSinCandado() {
        QFETCH(bool, tomado);
        QFETCH(int, numero);
        QFETCH(QString, texto);
        QCOMPARE(TextoSinCandado("2.1.34", "/prog", tomado, numero, false), texto);
    }

    void salidas_data() {
        QTest::addColumn<bool>("porMenu");
        QTest::addColumn<bool>("si");
        QTest::newRow("cierre, no") << false << false;
        QTest::newRow("cierre, si") << false << true;
        QTest::newRow("Salir, no") << true << false;
        QTest::newRow("Salir, si") << true << true;
    }
    void salidas() {
        QFETCH(bool, porMenu);
        QFETCH(bool, si);
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        const QByteArray configAntes = t.leer("config.ini");
        t->form2().Text1->setText("LU7NEW");
        f.Combo1->setCurrentText("FM");
        f.Check2->setChecked(true);
        t.dialogos().answers << (si ? MsgResult::Yes : MsgResult::No);
        if (porMenu)
            f.salir_Click();
        else
            f.close();
        QCOMPARE(t.dialogos().texts(), QStringList{"Sale de Corvalena Pellmar?"});
        QCOMPARE(int(t.dialogos().shown[0].style), int(MsgStyle::Question));
        QCOMPARE(int(t.dialogos().shown[0].buttons), int(MsgButtons::YesNo));
        QCOMPARE(t->terminado(), si);
        if (!porMenu)
            QCOMPARE(f.isVisible(), !si);
        for (const char *archivo : {"memModo.cfg", "memMhz.cfg", "memKhz.cfg", "memqSat.cfg"})
            QCOMPARE(QFile::exists(t.ruta(archivo)), si);
        if (si) {
            QCOMPARE(rt::leerLineas(t.ruta("memModo.cfg"))->value(0), QStringLiteral("FM"));
            QCOMPARE(rt::leerLineas(t.ruta("memqSat.cfg"))->value(0), QStringLiteral(" 1 "));
        }
        const bool configEscrita = t.leer("config.ini") != configAntes;
        QCOMPARE(configEscrita, si && !porMenu); // "Salir" does not write config.ini
        if (configEscrita)
            QVERIFY(t.leer("config.ini").contains("Estacion=LU7NEW"));
        if (si)
            reanudarAplicacion();
    }

    // A config.ini without the current log's name (cut short, damaged): the program says so and
    // opens the first log of the picker's order, or a new "Log inicial".
    void configSinLog_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("logs");
        QTest::addColumn<QString>("abierto");
        QTest::newRow("sin linea LogenUso") << QByteArray("Estacion=LU9ABC\r\n") << QStringList{"Zeta", "alfa"}
                                            << "alfa";
        QTest::newRow("LogenUso vacio") << QByteArray("Estacion=LU9ABC\r\nLogenUso=\r\n") << QStringList{"Diario"}
                                        << "Diario";
        QTest::newRow("archivo vacio, base sin logs") << QByteArray() << QStringList() << "Log inicial";
    }
    void configSinLog() {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, logs);
        QFETCH(QString, abierto);
        ProgramaDePrueba t;
        t.escribir("config.ini", config);
        for (const QString &l : logs)
            agregarQSO(t, l, "LU1AA", "10/01/2025", "10:00:00");
        Form1 &f = cargar(t);
        f.Timer2_Timer();
        QCOMPARE(t->NombreLogActual, abierto);
        QCOMPARE(t.dialogos().texts(),
                 QStringList{"La configuración no indica el log en uso: se abre el log " + abierto + "."});
        QCOMPARE(f.Frame1->title(), abierto);
        QCOMPARE(f.Label6->text(), QString("Log: %1, con %2 QSOs").arg(abierto).arg(logs.isEmpty() ? 0 : 1));
        if (logs.isEmpty())
            QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE \"Nombre Log\"='Log inicial'")[0][0].toInt(), 1);
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE \"Nombre Log\" IS NULL OR \"Nombre Log\"=''")[0][0].toInt(),
                 0);
    }

    // A base that another program holds locked (EXCLUSIVE: not even read) is a locked base, not
    // an invalid one: the start-up says only that, and goes on.
    void baseBloqueada() {
        ProgramaDePrueba t;
        escribirConfig(t);
        agregarQSO(t, "Diario", "LU1AA", "10/01/2025", "10:00:00");
        t->base().cerrar();
        {
            QSqlDatabase otro = QSqlDatabase::addDatabase("QSQLITE", "otro programa");
            otro.setDatabaseName(t.ruta("base0.mdb"));
            QVERIFY(otro.open());
            QSqlQuery q(otro);
            QVERIFY(q.exec("BEGIN EXCLUSIVE"));
            Form1 &f = cargar(t);
            f.Timer2_Timer();
            QVERIFY(!t->terminado());
            QVERIFY(!t.dialogos().shown.isEmpty());
            for (const QString &texto : t.dialogos().texts())
                QCOMPARE(texto, QString::fromUtf8("La base de datos está bloqueada por otro programa!\r\n"
                                                  "database is locked"));
            q.exec("ROLLBACK");
            q = QSqlQuery();
            otro.close();
        }
        QSqlDatabase::removeDatabase("otro programa");
    }

    // The day's dated copy put back as base0.mdb after a session killed inside a commit, the
    // session's journal still beside it: the start keeps the copy as it was, sets the journal
    // aside, says so, and shows the copy's log.
    void copiaRepuestaJuntoAUnDiario() {
        ProgramaDePrueba t;
        cortadaEnUnCommit(t);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QFile::remove(t.ruta("base0.mdb")));
        QVERIFY(QFile::copy(t.ruta("base0_14_12_26.mdb"), t.ruta("base0.mdb")));
        const QByteArray diario = t.leer("base0.mdb-journal");

        t.reiniciar();
        Form1 &f = cargar(t);
        f.Timer2_Timer();
        QVERIFY(!t->terminado());
        QCOMPARE(f.Label6->text(), QStringLiteral("Log: Diario, con 3002 QSOs"));
        QCOMPARE(t.dialogos().texts(),
                 QStringList{QString::fromUtf8("El archivo base0.mdb-journal que quedó junto a la base de datos no es "
                                               "de ella: aplicarlo la dañaría!\r\nSe usa base0.mdb tal como estaba; "
                                               "aquel archivo quedó aparte como base0.mdb-journal.ajeno.")});
        QCOMPARE(t.filas("PRAGMA integrity_check")[0][0].toString(), QStringLiteral("ok"));
        QVERIFY(!QFile::exists(t.ruta("base0.mdb-journal")));
        QCOMPARE(t.leer("base0.mdb-journal.ajeno"), diario);
        // The same day's "Hacer BackUp" copies the kept base over the dated copy.
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE Modo<>''")[0][0].toInt(), 3002);
        HacerRespaldoBase(t.p());
        QCOMPARE(t.dialogos().lastText(), t.ruta("base0_14_12_26.mdb") + " creada!");
        QCOMPARE(t.leer("base0_14_12_26.mdb"), t.leer("base0.mdb"));
    }

    // A base that cannot be written, its own journal waiting beside it: the start says what is
    // wrong, not that the base is invalid, and leaves both files as they were (for root too).
    void diarioQueEsperaSobreBaseDeSoloLectura() {
        ProgramaDePrueba t;
        cortadaEnUnCommit(t);
        if (QTest::currentTestFailed())
            return;
        const QByteArray base = t.leer("base0.mdb"), diario = t.leer("base0.mdb-journal");
        {
            CarpetaSoloLectura soloLectura(t.ruta("base0.mdb"));
            QVERIFY(soloLectura.ok());
            t.reiniciar();
            Form1 &f = cargar(t);
            f.Timer2_Timer();
            QVERIFY(!t->terminado());
            QVERIFY(!t.dialogos().texts().isEmpty());
            QCOMPARE(t.dialogos().texts().first(),
                     QString::fromUtf8("No se puede escribir el archivo base0.mdb, y el archivo base0.mdb-journal que "
                                       "quedó junto a la base de datos espera ser aplicado a ella: no se abrió "
                                       "base0.mdb, que sigue como estaba!"));
            t->base().cerrar();
        }
        QCOMPARE(t.leer("base0.mdb"), base);
        QCOMPARE(t.leer("base0.mdb-journal"), diario);
    }

    void errorAlLeerLaBase() {
        ProgramaDePrueba t(false); // no database file at all
        escribirConfig(t);
        t.escribir("base0.mdb", "esto no es una base");
        Form1 &f = cargar(t);
        f.Timer2_Timer(); // the failure is told, the program goes on
        QVERIFY(!t->terminado());
        QCOMPARE(t.dialogos().shown.size(), 1);
    }
};

QTEST_MAIN(TstArranque)
#include "tst_arranque.moc"

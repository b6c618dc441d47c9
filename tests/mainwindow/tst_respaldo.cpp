// The dated backup copy of base0.mdb: its name from the clock, its bytes, its replacement on the
// same day, and what a cancelled or failed copy leaves behind.
#include "BaseDanada.h"
#include "ProgramaDePrueba.h"
#include "logstore/RevisionAparte.h"
#include "mainwindow/Respaldo.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {
void agregar(ProgramaDePrueba &t, const QString &estacion) {
    t->base().ejecutar("INSERT INTO Tabla1 (Modo, Estacion, Fecha, Hora, \"Nombre Log\") "
                       "VALUES ('SSB', ?, '14/12/2026', '12:00:00', 'Diario')",
                       {estacion});
}

QStringList archivos(ProgramaDePrueba &t) { return QDir(t.carpeta()).entryList(QDir::Files, QDir::Name); }

// The names of the files of the folder this process holds open (an unnamed temporary file shows
// as "#<inode> (deleted)"), each once, sorted.
QStringList abiertosEn(const QString &carpeta) {
    QStringList r;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString destino = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (QFileInfo(destino).path() == carpeta && !r.contains(QFileInfo(destino).fileName()))
            r << QFileInfo(destino).fileName();
    }
    r.sort();
    return r;
}

// The stations of Tabla1 in the base file at ruta, read on a read-only connection of its own.
QStringList estaciones(const QString &ruta) {
    QStringList r;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "lectura");
        d.setDatabaseName("file:" + ruta + "?mode=ro");
        d.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
        if (d.open()) {
            QSqlQuery q(d);
            q.exec("SELECT Estacion FROM Tabla1 ORDER BY id");
            while (q.next())
                r << q.value(0).toString();
        }
        d.close();
    }
    QSqlDatabase::removeDatabase("lectura");
    return r;
}
// Rows of Tabla1 that the index t1_log_estacion lacks, as in a copy of the file taken while a QSO
// was being stored: the index is declared for CW rows only while SSB rows are added, then for
// every row again.
void indiceSinFilas(ProgramaDePrueba &t, const QStringList &estaciones) {
    t->base().cerrar();
    const QString indice = t.filas("SELECT sql FROM sqlite_master WHERE name='t1_log_estacion'")[0][0].toString();
    const auto declarar = [&](const QString &sql) {
        {
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "esquema");
            d.setDatabaseName(t.ruta("base0.mdb"));
            QVERIFY(d.open());
            QSqlQuery q(d);
            QVERIFY(q.exec("PRAGMA writable_schema=ON"));
            QVERIFY(q.prepare("UPDATE sqlite_master SET sql=? WHERE name='t1_log_estacion'"));
            q.addBindValue(sql);
            QVERIFY(q.exec());
            d.close();
        }
        QSqlDatabase::removeDatabase("esquema");
    };
    declarar(indice + " WHERE Modo='CW'");
    for (const QString &e : estaciones)
        agregar(t, e);
    t->base().cerrar();
    declarar(indice);
}
} // namespace

class TstRespaldo : public QObject {
    Q_OBJECT
private slots:
    void nombre_data() {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("archivo");
        QTest::newRow("diciembre") << QDate(2026, 12, 13) << "base0_13_12_26.mdb";
        QTest::newRow("un digito") << QDate(2025, 1, 5) << "base0_05_01_25.mdb";
        QTest::newRow("cambio de siglo") << QDate(2100, 3, 9) << "base0_09_03_00.mdb";
    }
    void nombre() {
        QFETCH(QDate, dia);
        QFETCH(QString, archivo);
        QCOMPARE(RutaRespaldo("/prog", QDateTime(dia, QTime(23, 59))), "/prog/" + archivo);
    }

    // The copy holds the base byte for byte; the same day replaces it without a question, another
    // day adds a copy beside it.
    void copiar() {
        ProgramaDePrueba t;
        agregar(t, "LU1AAA");
        const QString hoy = t.ruta("base0_14_12_26.mdb");
        HacerRespaldoBase(t.p());
        QCOMPARE(t.leer("base0_14_12_26.mdb"), t.leer("base0.mdb"));
        // The copy alone holds every committed QSO, the program's connection still open.
        QCOMPARE(estaciones(hoy), QStringList{"LU1AAA"});
        QCOMPARE(t.dialogos().shown.size(), 1);
        QCOMPARE(t.dialogos().lastText(), hoy + " creada!");
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Information);

        agregar(t, "LU2BBB");
        const QByteArray primera = t.leer("base0_14_12_26.mdb");
        HacerRespaldoBase(t.p());
        QVERIFY(t.leer("base0_14_12_26.mdb") != primera);
        QCOMPARE(t.leer("base0_14_12_26.mdb"), t.leer("base0.mdb"));
        QCOMPARE(estaciones(hoy), QStringList({"LU1AAA", "LU2BBB"}));
        QCOMPARE(t.dialogos().shown.size(), 2);

        t.reloj().local = QDateTime(QDate(2026, 12, 15), QTime(0, 5));
        HacerRespaldoBase(t.p());
        QCOMPARE(archivos(t), QStringList({"base0.mdb", "base0_14_12_26.mdb", "base0_15_12_26.mdb"}));
        QCOMPARE(t.dialogos().lastText(), t.ruta("base0_15_12_26.mdb") + " creada!");
    }

    // A base that fails SQLite's integrity check never replaces the day's copy: the operator is
    // told (the engine's code for a damaged file on a line of its own, then what the check found)
    // and the copy stays as it was. With no copy of the day yet, the copy is made.
    void baseDanada_data() {
        QTest::addColumn<QString>("dano");
        QTest::addColumn<bool>("habiaCopia");
        QTest::addColumn<QString>("hallazgo");
        QTest::newRow("índice sin filas") << "indice" << true << "row 2 missing from index t1_log_estacion";
        QTest::newRow("hoja de tabla dañada") << "hoja" << true << "";
        QTest::newRow("índice sin filas, primera copia del día") << "indice" << false << "";
    }
    void baseDanada() {
        QFETCH(QString, dano);
        QFETCH(bool, habiaCopia);
        QFETCH(QString, hallazgo);
        ProgramaDePrueba t;
        const QString hoy = t.ruta("base0_14_12_26.mdb");
        agregar(t, "LU1AAA");
        if (dano == "hoja")
            danada::llenar(t, "Tabla1", "Diario", 400);
        if (habiaCopia) {
            HacerRespaldoBase(t.p());
            QCOMPARE(t.dialogos().lastText(), hoy + " creada!");
        }
        const QByteArray anterior = habiaCopia ? t.leer("base0_14_12_26.mdb") : QByteArray();
        if (dano == "indice") {
            indiceSinFilas(t, {"LU2BBB", "LU3CCC"});
        } else {
            t->base().cerrar();
            QVERIFY(danada::danarHojaCon(t.ruta("base0.mdb"), danada::marca(200)));
        }
        QVERIFY(t.filas("PRAGMA integrity_check")[0][0].toString() != "ok");
        t.dialogos().shown.clear();

        HacerRespaldoBase(t.p());
        QCOMPARE(t.dialogos().shown.size(), 1);
        const QString texto = t.dialogos().lastText();
        if (!habiaCopia) {
            QCOMPARE(texto, hoy + " creada!");
            QCOMPARE(t.leer("base0_14_12_26.mdb"), t.leer("base0.mdb"));
            return;
        }
        const QString inicio = QString::fromUtf8("11\r\nLa base de datos está dañada!\r\n");
        const QString fin = "\r\nNo se reemplaza " + hoy + ".";
        QVERIFY2(texto.startsWith(inicio) && texto.endsWith(fin), qPrintable(texto));
        if (!hallazgo.isEmpty())
            QCOMPARE(texto.mid(inicio.size(), texto.size() - inicio.size() - fin.size()), hallazgo);
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Plain);
        QCOMPARE(t.leer("base0_14_12_26.mdb"), anterior);
        QCOMPARE(archivos(t), QStringList({"base0.mdb", "base0_14_12_26.mdb"}));
    }

    // Cancel in the progress window: "Operation Failed", and the day's earlier copy stays whole.
    void cancelar() {
        ProgramaDePrueba t;
        t.escribir("base0_14_12_26.mdb", "copia de la mañana");
        QTimer buscar;
        int vistos = 0;
        QObject::connect(&buscar, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QProgressDialog *>(w)) {
                    ++vistos;
                    d->cancel();
                }
        });
        buscar.start(0);
        HacerRespaldoBase(t.p());
        buscar.stop();
        QVERIFY(vistos > 0);
        QCOMPARE(t.dialogos().lastText(), QString("Operation Failed"));
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Plain);
        QCOMPARE(t.leer("base0_14_12_26.mdb"), QByteArray("copia de la mañana"));
        QCOMPARE(archivos(t), QStringList({"base0.mdb", "base0_14_12_26.mdb"}));
    }

    // A copy that cannot be made tells the system's error number on a line of its own, then the
    // file and the system's reason; it leaves no file, nor makes a base.
    void fallar() {
        ProgramaDePrueba t(false);
        t.escribir("base0_14_12_26.mdb", "copia de ayer");
        HacerRespaldoBase(t.p());
        QCOMPARE(t.dialogos().lastText(), QString::number(ENOENT) + "\r\nNo se puede leer " + t.ruta("base0.mdb") +
                                              ": " + QString::fromLocal8Bit(std::strerror(ENOENT)));
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Plain);
        QCOMPARE(archivos(t), QStringList({"base0_14_12_26.mdb"}));
        QCOMPARE(t.leer("base0_14_12_26.mdb"), QByteArray("copia de ayer"));
    }

    // A copy cut short by a file-size limit: the limit's error number and reason, and the day's
    // earlier copy stays whole.
    void archivoDemasiadoGrande() {
        ProgramaDePrueba t;
        t->base().transaccion([&] {
            for (int i = 0; i < 400; ++i)
                t->base().ejecutar("INSERT INTO Tabla1 (Modo, Estacion, Obs, \"Nombre Log\") VALUES ('SSB', ?, ?, 'Diario')",
                                   {QStringLiteral("LU%1AA").arg(i), QString(500, 'x')});
        });
        t->base().cerrar();
        t.escribir("base0_14_12_26.mdb", "copia de ayer");
        rlimit antes{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &antes), 0);
        auto senal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes;
        limite.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
        HacerRespaldoBase(t.p());
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);
        QCOMPARE(t.dialogos().lastText(), QString::number(EFBIG) + "\r\nNo se puede escribir " +
                                              t.ruta("base0_14_12_26.mdb") + ": " +
                                              QString::fromLocal8Bit(std::strerror(EFBIG)));
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Plain);
        QCOMPARE(archivos(t), QStringList({"base0.mdb", "base0_14_12_26.mdb"}));
        QCOMPARE(t.leer("base0_14_12_26.mdb"), QByteArray("copia de ayer"));
    }

    // While the bytes are copied no write lands in the base: the copy is one consistent state.
    void consistente() {
        ProgramaDePrueba t;
        agregar(t, "LU1AAA");
        bool escribio = true;
        QString error;
        {
            QSqlDatabase otra = QSqlDatabase::addDatabase("QSQLITE", "escritor");
            otra.setDatabaseName(t.ruta("base0.mdb"));
            otra.setConnectOptions("QSQLITE_BUSY_TIMEOUT=50");
            QVERIFY(otra.open());
            const auto r = CopiarBaseDatos(t.ruta("base0.mdb"), t.ruta("copia.mdb"), [&](qint64 hechos, qint64) {
                if (hechos == 0) {
                    QSqlQuery q(otra);
                    escribio = q.exec("INSERT INTO Tabla1 (Modo, Estacion, \"Nombre Log\") VALUES ('CW', 'LU9ZZZ', 'Diario')");
                    error = q.lastError().text();
                }
                return true;
            });
            QCOMPARE(r.estado, ResultadoCopia::Hecha);
            QVERIFY2(!escribio, "a write landed while the copy ran");
            QVERIFY(error.contains("locked"));
            QSqlQuery q(otra);
            QVERIFY(q.exec("INSERT INTO Tabla1 (Modo, Estacion, \"Nombre Log\") VALUES ('CW', 'LU9ZZZ', 'Diario')"));
            otra.close();
        }
        QSqlDatabase::removeDatabase("escritor");
        QCOMPARE(estaciones(t.ruta("copia.mdb")), QStringList{"LU1AAA"});
        QCOMPARE(estaciones(t.ruta("base0.mdb")), QStringList({"LU1AAA", "LU9ZZZ"}));
    }

    // Another program reading the base (a read transaction open) keeps no copy out: the copy is
    // made at once and is in the rollback journal's form (file format bytes 18 and 19 at 1), so
    // it opens read-only from a read-only folder, leaving no file beside it.
    void conLectorAbierto() {
        ProgramaDePrueba t;
        agregar(t, "LU1AAA");
        agregar(t, "LU2BBB");
        {
            QSqlDatabase lector = QSqlDatabase::addDatabase("QSQLITE", "lector");
            lector.setDatabaseName(t.ruta("base0.mdb"));
            QVERIFY(lector.open());
            QSqlQuery q(lector);
            QVERIFY(q.exec("BEGIN"));
            QVERIFY(q.exec("SELECT count(*) FROM Tabla1") && q.next());
            HacerRespaldoBase(t.p());
            QVERIFY(q.exec("SELECT count(*) FROM Tabla1") && q.next()); // the reader went on undisturbed
            QVERIFY(q.exec("COMMIT"));
            q = QSqlQuery();
            lector.close();
        }
        QSqlDatabase::removeDatabase("lector");
        QCOMPARE(t.dialogos().texts(), QStringList{t.ruta("base0_14_12_26.mdb") + " creada!"});
        const QByteArray copia = t.leer("base0_14_12_26.mdb");
        QCOMPARE(copia.mid(18, 2), QByteArray("\x01\x01", 2));

        const QString carpeta = t.ruta("solo_lectura");
        QVERIFY(QDir().mkdir(carpeta));
        const QString ruta = carpeta + "/base0_14_12_26.mdb";
        QVERIFY(QFile::copy(t.ruta("base0_14_12_26.mdb"), ruta));
        QVERIFY(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QVERIFY(QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QStringList leidas = estaciones(ruta);
        const QStringList quedan = QDir(carpeta).entryList(QDir::Files, QDir::Name);
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(leidas, QStringList({"LU1AAA", "LU2BBB"}));
        QCOMPARE(quedan, QStringList{"base0_14_12_26.mdb"});
    }

    // While the copy waits for a base another program holds locked, the progress window is
    // served and its Cancel ends the wait: "Operation Failed", the day's earlier copy whole.
    void cancelarMientrasEspera() {
        ProgramaDePrueba t;
        agregar(t, "LU1AAA");
        t.escribir("base0_14_12_26.mdb", "copia de la mañana");
        {
            QSqlDatabase otro = QSqlDatabase::addDatabase("QSQLITE", "otro programa");
            otro.setDatabaseName(t.ruta("base0.mdb"));
            QVERIFY(otro.open());
            QSqlQuery q(otro);
            QVERIFY(q.exec("BEGIN EXCLUSIVE"));
            QTimer buscar;
            int vistos = 0;
            QObject::connect(&buscar, &QTimer::timeout, [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible()) {
                        ++vistos;
                        d->cancel();
                    }
            });
            buscar.start(0);
            HacerRespaldoBase(t.p());
            buscar.stop();
            q.exec("ROLLBACK");
            q = QSqlQuery();
            otro.close();
            QVERIFY(vistos > 0);
        }
        QSqlDatabase::removeDatabase("otro programa");
        QCOMPARE(t.dialogos().texts(), QStringList{"Operation Failed"});
        QCOMPARE(t.leer("base0_14_12_26.mdb"), QByteArray("copia de la mañana"));
        QCOMPARE(archivos(t), QStringList({"base0.mdb", "base0_14_12_26.mdb"}));
    }

    // The program ends (a quit asked) while the progress window is up, before or during the
    // check of the base against the day's earlier copy, or during the bytes' copy: the copy stops,
    // nothing is said, and the folder is as it was.
    void terminarDuranteElRespaldo_data() {
        QTest::addColumn<bool>("copiaAnterior");
        QTest::newRow("con la copia de la mañana") << true;
        QTest::newRow("primera del día") << false;
    }
    void terminarDuranteElRespaldo() {
        QFETCH(bool, copiaAnterior);
        ProgramaDePrueba t;
        for (int i = 0; i < 20; ++i)
            agregar(t, QStringLiteral("LU%1AA").arg(i));
        if (copiaAnterior)
            t.escribir("base0_14_12_26.mdb", "copia de la mañana");
        const QStringList antes = archivos(t);
        QTimer buscar;
        bool visto = false;
        QObject::connect(&buscar, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog *>(w) && w->isVisible() && !visto) {
                    visto = true;
                    t->terminar();
                }
        });
        buscar.start(0);
        HacerRespaldoBase(t.p());
        buscar.stop();
        QVERIFY(visto);
        QCOMPARE(t.dialogos().texts(), QStringList());
        QCOMPARE(archivos(t), antes);
        if (copiaAnterior)
            QCOMPARE(t.leer("base0_14_12_26.mdb"), QByteArray("copia de la mañana"));
    }

    // Over the day's earlier copy the new copy is checked once its bytes are written: the
    // callback is told the copy over the first half of the total, then the check's pages over the
    // second, and a cancel during the check ends it at once, the check left to end on its own:
    // the earlier copy stays whole, no part of the new one is left.
    void cancelarEnLaRevision() {
        ProgramaDePrueba t;
        for (int i = 0; i < 2000; ++i)
            agregar(t, QStringLiteral("LU%1AA").arg(i));
        t.escribir("base0_14_12_26.mdb", "copia de la mañana");
        const qint64 tam = QFileInfo(t.ruta("base0.mdb")).size();
        // A check that reads a page every 10 ms until it is let go.
        std::atomic<bool> suelta{false}, salio{false};
        RevisionAparte::ponerRevision([&](const std::string &, AvanceRevision &a) {
            a.total = 1000;
            while (!suelta) {
                QThread::msleep(10);
                if (a.leidas < a.total)
                    ++a.leidas;
            }
            salio = true;
            return std::string();
        });
        QList<qint64> vistos;
        qint64 totalVisto = 0;
        const auto r = CopiarBaseDatos(t.ruta("base0.mdb"), t.ruta("base0_14_12_26.mdb"), [&](qint64 hechos, qint64 total) {
            vistos << hechos;
            totalVisto = total;
            return vistos.count() < 2 || hechos <= tam || hechos == vistos[vistos.size() - 2];
        });
        const bool seguia = !salio;
        suelta = true;
        QTRY_VERIFY(salio);
        RevisionAparte::ponerRevision({});
        QCOMPARE(r.estado, ResultadoCopia::Cancelada);
        QVERIFY(seguia);
        QCOMPARE(totalVisto, 2 * tam);
        QVERIFY(std::is_sorted(vistos.begin(), vistos.end()));
        QVERIFY2(vistos.last() > tam && vistos.last() < 2 * tam, qPrintable(QString::number(vistos.last())));
        QCOMPARE(t.leer("base0_14_12_26.mdb"), QByteArray("copia de la mañana"));
        QCOMPARE(archivos(t), QStringList({"base0.mdb", "base0_14_12_26.mdb"}));
    }

    // SQLite's check counts every page of the base it reads, each once: all of them by its end.
    // Abandoned, it leaves its thread to end on its own while the file goes.
    void paginasDeLaRevision() {
        ProgramaDePrueba t;
        for (int i = 0; i < 2000; ++i)
            agregar(t, QStringLiteral("LU%1AA").arg(i));
        const qint64 paginas = t.filas("PRAGMA page_count")[0][0].toLongLong();
        t->base().cerrar();
        AvanceRevision avance;
        QCOMPARE(RevisarIntegridad(t.ruta("base0.mdb").toStdString(), avance), std::string());
        QCOMPARE(avance.total.load(), paginas);
        QCOMPARE(avance.leidas.load(), paginas);

        QVERIFY(QFile::copy(t.ruta("base0.mdb"), t.ruta("otra.mdb")));
        {
            RevisionAparte abandonada(t.ruta("otra.mdb"));
        }
        QVERIFY(QFile::remove(t.ruta("otra.mdb")));
        RevisionAparte entera(t.ruta("base0.mdb"));
        QVERIFY(entera.esperar(10000));
        QCOMPARE(entera.falla(), QString());
        QCOMPARE(entera.parte(), 1.0);
    }

    // A cancel from the progress callback at the last chunk still leaves no copy behind.
    void cancelarAlFinal() {
        ProgramaDePrueba t;
        const auto r = CopiarBaseDatos(t.ruta("base0.mdb"), t.ruta("copia.mdb"),
                                       [](qint64 hechos, qint64 total) { return hechos < total; });
        QCOMPARE(r.estado, ResultadoCopia::Cancelada);
        QCOMPARE(archivos(t), QStringList({"base0.mdb"}));
    }
};

QTEST_MAIN(TstRespaldo)
#include "tst_respaldo.moc"

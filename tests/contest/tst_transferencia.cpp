// Transfer of a contest into the main log and its deletion, from the contest window's menu.
#include "AbrirConcurso.h"
#include "CasosBanda.h"
#include "CerrojoEscritura.h"
#include "contest/ListaConcurso.h"
#include "mainwindow/Form1.h"

#include <QAction>
#include <QGroupBox>
#include <QTreeWidget>
#include <QtTest>

using concurso::fila;

namespace {
// Makes "Diario" the current main log and shows it in Form1's labels. The transfer's question and
// its failure texts name this log, and the copied rows carry it in "Nombre Log".
void logPrincipal(ProgramaDePrueba &t) {
    t->NombreLogActual = "Diario";
    t->form1().Label6->setText("Log: Diario, con 0 QSOs");
    t->form1().Frame1->setTitle("Diario");
}

// Contest C gets a header row and four QSOs, so the question counts 4. The fourth repeats the
// first's mode, band, call, date and time, so a transfer copies 3 and counts 1 duplicate. The row
// of contest OTRO must be left out of every count.
void contestConQSOs(ProgramaDePrueba &t) {
    fila(t, "C", "Incremental");
    fila(t, "C", "Incremental", "CW", "20m", "W1AW", "20260102", "0930", "1", "5");
    fila(t, "C", "Incremental", "SSB", "40m", "K1AB", "20260102", "0940", "2", "7");
    fila(t, "C", "Incremental", "DG", "10m", "K2AB", "20260102", "0950", "3", "9");
    fila(t, "C", "Incremental", "CW", "20m", "W1AW", "20260102", "0930", "4", "5"); // the same QSO again
    fila(t, "OTRO", "Fija", "CW", "20m", "W9XX", "20260102", "0930", "MA", "NH");
}

// A main-log QSO with W1AW on CW at 09:30 on the band and frequency (MHz) given.
void enElLog(ProgramaDePrueba &t, const QString &banda, const QString &mhz) {
    // Writes straight into the main log in that log's own forms: date as dd/MM/yyyy, time as
    // HH:mm:ss and frequency in MHz. The contest rows use yyyyMMdd and HHmm instead.
    t.filas("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\", Frecuencia) "
            "VALUES ('CW',?,'LU1AA','W1AW','02/01/2026','09:30:00','599','599','Diario',?)",
            {banda, mhz});
}

// A contest QSO with W1AW on CW on the band and kHz given.
void enElConcurso(ProgramaDePrueba &t, const QString &banda, const QString &khz, const QString &hora, const QString &serie) {
    fila(t, "C", "Incremental", "CW", banda, "W1AW", "20260102", hora, serie, "5");
    // Puts the kHz on the row fila just inserted. It finds that row as the one with the highest
    // id.
    t.filas("UPDATE Tabla2 SET Frecuencia=? WHERE id=(SELECT max(id) FROM Tabla2)", {khz});
}

// Returns the main-log QSOs as text, in insertion order, with the header rows (empty Modo) left
// out. The tests index the columns: 3 band, 4 sent report, 7 time, 8 frequency, 9 Obs.
QList<QStringList> principal(ProgramaDePrueba &t) {
    QList<QStringList> r;
    for (const QVariantList &f :
         t.filas("SELECT Estacion, MyCall, Modo, Banda, RSE, RSR, Fecha, Hora, Frecuencia, Obs, \"Nombre Log\", PvO "
                 "FROM Tabla1 WHERE Modo<>'' ORDER BY id")) {
        QStringList l;
        for (const QVariant &v : f)
            l << v.toString();
        r << l;
    }
    return r;
}
} // namespace

class TstTransferencia : public QObject {
    Q_OBJECT
private slots:
    // Runs the transfer twice. The second run finds all four contest QSOs already in the main log,
    // so it copies nothing and counts 4 duplicates.
    void transferir() {
        ProgramaDePrueba t;
        logPrincipal(t);
        contestConQSOs(t);
        QStringList primera, segunda;
        concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().answers = {MsgResult::Yes};
            f.tbp->trigger();
            // Each run shows the question first and the result second.
            primera = t.dialogos().texts();
            t.dialogos().clear();
            t.dialogos().answers = {MsgResult::Yes};
            f.tbp_Click();
            segunda = t.dialogos().texts();
        });
        QCOMPARE(primera, (QStringList{"Pasa el log de concurso C con 4 QSOs \r\nal log base Diario?",
                                       "Transferencia:\r\nCopiados: 3\r\nDuplicados: 1"}));
        QCOMPARE(segunda.value(1), QStringLiteral("Transferencia:\r\nCopiados: 0\r\nDuplicados: 4"));
        const auto filas = principal(t);
        QCOMPARE(filas.size(), 3);
        // Shows how a contest row becomes a main-log row. 20260102 becomes 02/01/2026, 0930
        // becomes 09:30:00, and 20m gives 14.000 MHz. A CW report becomes 599 while SSB below gets
        // 59. Obs names the contest.
        QCOMPARE(filas[0], (QStringList{"W1AW", "LU1AA", "CW", "20m", "599", "599", "02/01/2026", "09:30:00",
                                        "14.000", "Concurso C", "Diario", "1"}));
        QCOMPARE(filas[1][4], QStringLiteral("59"));
        QCOMPARE(filas[1][8], QStringLiteral("7.000"));
        QCOMPARE(filas[2][4], QStringLiteral("599"));
        QCOMPARE(filas[2][8], QStringLiteral("28.000"));
        // The main window's list shows the three new rows without any further action.
        QCOMPARE(t->form1().ListView2->topLevelItemCount(), 3); // page 1 reloaded
    }

    // Bands the Cabrillo import reads: a band the log store names takes its frequency; a band
    // kept as its Cabrillo designator takes none, whatever number its text begins with.
    void bandasDelCabrillo() {
        // Only 70cm is a band name the main log knows, so only it gets a frequency (435.100). The
        // Cabrillo designators 70, 10G and 2.3G keep an empty frequency.
        ProgramaDePrueba t;
        logPrincipal(t);
        fila(t, "C", "Incremental");
        fila(t, "C", "Incremental", "CW", "70cm", "W1AW", "20260102", "0930", "1", "5");
        fila(t, "C", "Incremental", "CW", "70", "W2AW", "20260102", "0931", "2", "5");
        fila(t, "C", "Incremental", "CW", "10G", "W3AW", "20260102", "0932", "3", "5");
        fila(t, "C", "Incremental", "CW", "2.3G", "W4AW", "20260102", "0933", "4", "5");
        concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().answers = {MsgResult::Yes};
            f.tbp_Click();
        });
        QStringList bandas, frecuencias;
        for (const QStringList &l : principal(t)) {
            bandas << l[3];
            frecuencias << l[8];
        }
        QCOMPARE(bandas, (QStringList{"70cm", "70", "10G", "2.3G"}));
        QCOMPARE(frecuencias, (QStringList{"435.100", "", "", ""}));
    }

    // The 60, 30, 17 and 12 m QSOs of a Cabrillo import (empty band, kHz stored) reach the main
    // log with their frequency in MHz, and only one on a band already worked is a duplicate.
    void bandasSinNombre() {
        ProgramaDePrueba t;
        logPrincipal(t);
        fila(t, "C", "Incremental");
        // 10136 and 10140 both fall in the 30 m band. The fourth QSO (at 09:33) repeats the
        // first's call and mode there, so it is the one duplicate. That leaves 4 copied and 1
        // duplicate.
        const QStringList khz = {"10136", "18100", "24940", "10140", "5357"};
        for (int i = 0; i < khz.size(); ++i) {
            // Times run 0930 to 0934, one minute apart, one for each kHz value.
            fila(t, "C", "Incremental", "CW", "", "K6AA", "20260102", QString("093%1").arg(i), QString::number(i + 1),
                 "5");
            t.filas("UPDATE Tabla2 SET Frecuencia=? WHERE id=(SELECT max(id) FROM Tabla2)", {khz[i]});
        }
        QStringList textos;
        concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().answers = {MsgResult::Yes};
            f.tbp_Click();
            textos = t.dialogos().texts();
        });
        QCOMPARE(textos.value(1), QStringLiteral("Transferencia:\r\nCopiados: 4\r\nDuplicados: 1"));
        QStringList frecuencias;
        for (const QStringList &l : principal(t))
            frecuencias << l[3] + '|' + l[8];
        // The band stays empty and the kHz become MHz with three decimals: 10136 gives 10.136 and
        // 5357 gives 5.357. The 10140 row is missing because it was the duplicate.
        QCOMPARE(frecuencias, (QStringList{"|10.136", "|18.100", "|24.940", "|5.357"}));
    }

    // The band of the duplicate rule: a main-log QSO against a contest QSO three minutes later.
    void bandasDelDuplicado_data() {
        QTest::addColumn<QString>("bandaGuardada");
        QTest::addColumn<QString>("mhzGuardado");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("khz");
        QTest::addColumn<bool>("copia");
        // Each case gives a stored side g and a new side n. The main-log side is written in MHz as
        // given, while the contest side goes through bandas::khz.
        bandas::cadaCaso([](const QString &nombre, const bandas::Lado &g, const bandas::Lado &n, bool copia) {
            QTest::newRow(qPrintable(nombre)) << QString(g.banda) << QString(g.mhz) << QString(n.banda)
                                              << bandas::khz(n.mhz) << copia;
        });
    }
    // A main-log QSO at 09:30 meets a contest QSO at 09:33 with the same call and mode. When copia
    // holds, the band rule treats them as one QSO, so nothing is copied.
    void bandasDelDuplicado() {
        QFETCH(QString, bandaGuardada);
        QFETCH(QString, mhzGuardado);
        QFETCH(QString, banda);
        QFETCH(QString, khz);
        QFETCH(bool, copia);
        ProgramaDePrueba t;
        logPrincipal(t);
        enElLog(t, bandaGuardada, mhzGuardado);
        fila(t, "C", "Incremental");
        enElConcurso(t, banda, khz, "0933", "1");
        QStringList textos;
        const auto r = concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().answers = {MsgResult::Yes};
            f.tbp_Click();
            textos = t.dialogos().texts();
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(textos.value(1), copia ? QStringLiteral("Transferencia:\r\nCopiados: 0\r\nDuplicados: 1")
                                        : QStringLiteral("Transferencia:\r\nCopiados: 1\r\nDuplicados: 0"));
        QCOMPARE(principal(t).size(), copia ? 1 : 2);
        // Whatever the case, the row already in the log keeps its band, reports, date, time and
        // frequency.
        QCOMPARE(principal(t)[0].mid(3, 6), (QStringList{bandaGuardada, "599", "599", "02/01/2026", "09:30:00", mhzGuardado}));
    }

    // A main-log QSO without band and frequency keeps out no contest QSO on a named band.
    void logSinBandaNiFrecuencia() {
        ProgramaDePrueba t;
        logPrincipal(t);
        enElLog(t, "", "");
        fila(t, "C", "Incremental");
        enElConcurso(t, "20m", "", "0933", "1");
        enElConcurso(t, "15m", "", "0936", "2");
        QStringList textos;
        concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().answers = {MsgResult::Yes};
            f.tbp_Click();
            textos = t.dialogos().texts();
        });
        QCOMPARE(textos.value(1), QStringLiteral("Transferencia:\r\nCopiados: 2\r\nDuplicados: 0"));
        QStringList bandasEnLog;
        for (const QStringList &l : principal(t))
            bandasEnLog << l[3] + '|' + l[7];
        QCOMPARE(bandasEnLog, (QStringList{"|09:30:00", "20m|09:33:00", "15m|09:36:00"}));
    }

    void rechazosYNo() {
        ProgramaDePrueba t;
        logPrincipal(t);
        contestConQSOs(t);
        QStringList sinQSOs;
        // The contest has no QSOs, so only the notice appears and no question is asked.
        concurso::crear(t, "VACIO", "Incremental", [&](Form4 &f) {
            f.tbp_Click();
            sinQSOs = t.dialogos().texts();
            t.dialogos().clear();
        });
        QCOMPARE(sinQSOs, QStringList{"el log de concurso VACIO no tiene QSOs para pasar al log Base Diario"});
        // Answering No to the transfer and then to the deletion must change nothing. The main log
        // stays empty and C keeps its header plus four QSOs, 5 rows in all.
        concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().answers = {MsgResult::No};
            f.tbp_Click();
            t.dialogos().answers = {MsgResult::No};
            f.elo_Click();
        });
        QVERIFY(principal(t).isEmpty());
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2 WHERE \"Nombre Log\"='C'")[0][0].toInt(), 5);
    }

    // An insert that fails half-way leaves the main log as it was and shows the engine's text.
    void transferenciaFallida() {
        ProgramaDePrueba t;
        logPrincipal(t);
        contestConQSOs(t);
        // The trigger aborts the insert for K2AB, the third QSO. An empty main log afterwards
        // shows that the two rows already inserted were undone too.
        t->base().ejecutar("CREATE TRIGGER falla BEFORE INSERT ON Tabla1 WHEN NEW.Estacion='K2AB' "
                           "BEGIN SELECT RAISE(ABORT, 'sin espacio'); END");
        QStringList textos;
        concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().answers = {MsgResult::Yes};
            f.tbp_Click();
            textos = t.dialogos().texts();
        });
        QVERIFY(principal(t).isEmpty());
        QCOMPARE(textos.size(), 2);
        QVERIFY(textos[1].contains("sin espacio"));
        // A failed transfer shows the question and the error, but no summary.
        QVERIFY(!textos.join('|').contains("Transferencia:"));
    }

    // Another program holds the base's write lock when the transfer starts and lets it go within
    // the busy time-out: the transfer waits for it, as a single store does, and copies.
    void transferenciaBajoCerrojo() {
        ProgramaDePrueba t;
        logPrincipal(t);
        contestConQSOs(t);
        QStringList textos;
        concurso::abrir(t, "C", [&](Form4 &f) {
            // The lock is taken before the click. Its release is arranged before the click too, as
            // the click returns only when the transfer ends. The release comes 300 ms later,
            // within the busy time-out.
            CerrojoEscritura cerrojo(t.ruta("base0.mdb"));
            QVERIFY(cerrojo.tomado());
            t.dialogos().answers = {MsgResult::Yes};
            cerrojo.soltarTras(std::chrono::milliseconds(300));
            f.tbp_Click();
            textos = t.dialogos().texts();
        });
        QCOMPARE(textos.value(1), QStringLiteral("Transferencia:\r\nCopiados: 3\r\nDuplicados: 1"));
        QCOMPARE(principal(t).size(), 3);
    }

    // The engine's failure reaches the operator as a Spanish sentence first, then its own text.
    void transferenciaSobreBaseDeSoloLectura() {
        ProgramaDePrueba t;
        logPrincipal(t);
        contestConQSOs(t);
        // The base is closed before its file is marked read-only, so the transfer runs against the
        // read-only file.
        t->base().cerrar();
        marcarBaseSoloLectura(t.ruta("base0.mdb"));
        QStringList textos;
        concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().answers = {MsgResult::Yes};
            f.tbp_Click();
            textos = t.dialogos().texts();
        });
        QCOMPARE(textos.size(), 2);
        QVERIFY2(textos[1].endsWith(QString::fromUtf8("La base de datos es de sólo lectura!\r\n"
                                                      "attempt to write a readonly database")),
                 qPrintable(textos[1]));
        QVERIFY(principal(t).isEmpty());
    }

    // The deletion removes the contest, header included, and unloads the window.
    void eliminar() {
        ProgramaDePrueba t;
        logPrincipal(t);
        contestConQSOs(t);
        QStringList textos;
        // Triggering the delete action asks one question. Answering Yes removes C's header and
        // four QSOs, leaves OTRO's row, and unloads Form4.
        const auto r = concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().answers = {MsgResult::Yes};
            f.elo->trigger();
            textos = t.dialogos().texts();
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(textos, QStringList{"Elimina log C?"});
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2 WHERE \"Nombre Log\"='C'")[0][0].toInt(), 0);
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2 WHERE \"Nombre Log\"='OTRO'")[0][0].toInt(), 1);
        QVERIFY(!t->form4Cargado());
        QVERIFY(t->form1().isVisible());
        // The next contest starts from a fresh window.
        int filas = -1;
        QString label9;
        // A new contest opened after the deletion must start with an empty model and a zero count.
        concurso::crear(t, "NUEVO", "Incremental", [&](Form4 &f) {
            filas = f.modelo->rowCount();
            label9 = f.Label9->text();
        });
        QCOMPARE(filas, 0);
        QCOMPARE(label9, QStringLiteral("0 QSOs "));
    }
};

// Creates the application that every test above needs, runs the slots and returns their result.
QTEST_MAIN(TstTransferencia)
#include "tst_transferencia.moc"

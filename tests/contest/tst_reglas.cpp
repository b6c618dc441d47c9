// Contest rules without the window on screen: the contest table, the look-ups, the Cabrillo
// helpers, the master check and its loader, the keyer settings files.
#include "AbrirConcurso.h"
#include "contest/AjustesCW.h"
#include "contest/Cabrillo.h"
#include "contest/ListaConcurso.h"
#include "contest/MasterCheck.h"
#include "contest/RegistrosConcurso.h"
#include "mainwindow/Arranque.h"
#include "platform/Runtime.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using concurso::fila;

namespace {
// Builds one contest row in the vc-indexed layout. Fields not set stay empty, the own call is
// always LU1AA, and the contest name goes to both vcNombreLog and vcPvO. The frequency comes from
// FrecuenciaPorDefecto, so "20m" with "CW" stores "14050".
QStringList valores(const QString &estacion, const QString &banda, const QString &modo, const QString &rse,
                    const QString &rsr, const QString &fecha, const QString &hora, const QString &concurso) {
    QStringList v(vcCantidad);
    v[vcEstacion] = estacion;
    v[vcBanda] = banda;
    v[vcModo] = modo;
    v[vcRSE] = rse;
    v[vcRSR] = rsr;
    v[vcFecha] = fecha;
    v[vcHora] = hora;
    v[vcMiCall] = "LU1AA";
    v[vcNombreLog] = concurso;
    v[vcFrecuencia] = FrecuenciaPorDefecto(banda, modo);
    v[vcPvO] = concurso;
    v[vcNombreSat] = "Incremental";
    return v;
}

// Turns a query row into strings; null columns become empty strings, so whole rows can be compared
// with QStringList literals.
QStringList texto(const QVariantList &f) {
    QStringList l;
    for (const QVariant &v : f)
        l << v.toString();
    return l;
}
} // namespace

// Most tests build a ProgramaDePrueba for window and database state. The helpers without state
// (frequency table, Cabrillo splitting, candidates, line-end rewriting) are called directly.
class TstReglasConcurso : public QObject {
    Q_OBJECT
private slots:
    // Header row, QSO row and the insert counter, from the manager and from the window.
    void guardarQSOConcurso() {
        ProgramaDePrueba t;
        Form4 &f = t->form4();
        // Two header rows, carrying only the name, PvO and "Fija", each add one to lcontrol but
        // none to the grid, because Label2 does not name ARRL yet.
        const QString antes = f.lcontrol->text();
        QStringList cab(vcCantidad);
        cab[vcNombreLog] = cab[vcPvO] = "ARRL";
        cab[vcNombreSat] = "Fija";
        GuardarQSOConcurso(t.p(), cab);
        GuardarQSOConcurso(t.p(), cab);
        QCOMPARE(f.lcontrol->text(), QString::number(antes.toInt() + 2));
        QCOMPARE(f.modelo->rowCount(), 0); // Label2 still shows its design caption
        f.Label2->setText("ARRL");
        // Once Label2 is ARRL and the counter is "0", one QSO row brings the counter to 1 and
        // appears in the grid.
        f.lcontrol->setText("0");
        GuardarQSOConcurso(t.p(), valores("W1AW", "20m", "CW", "5NN", "MA", "20260101", "1200", "ARRL"));
        QCOMPARE(f.lcontrol->text(), QStringLiteral("1"));
        QCOMPARE(f.modelo->rowCount(), 1);
        // The grid's column 7 shows "599", while Tabla2 keeps the sent "5NN", as the row check
        // below shows.
        QCOMPARE(f.modelo->celda(0, 7), QStringLiteral("599"));
        const auto filas = t.filas("SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                                   "\"Nombre Log\", Frecuencia, PvO, Nombre_Sat FROM Tabla2 ORDER BY id");
        // There are three rows: the two headers, whose only filled columns are Nombre Log, PvO and
        // Nombre_Sat, and the QSO. The SELECT lists the columns in the order of the expected
        // lists.
        QCOMPARE(filas.size(), 3);
        QCOMPARE(texto(filas[0]), (QStringList{"", "", "", "", "", "", "", "", "", "", "ARRL", "", "ARRL", "Fija"}));
        QCOMPARE(texto(filas[2]), (QStringList{"CW", "20m", "LU1AA", "W1AW", "20260101", "1200", "5NN", "MA", "", "",
                                               "ARRL", "14050", "ARRL", "Incremental"}));
        // Column 1 of the grid holds the Tabla2 id of the row just saved, which is the largest id.
        QCOMPARE(f.modelo->celda(0, 1), t.filas("SELECT max(id) FROM Tabla2")[0][0].toString());
    }

    void qsoIdentico_data() {
        QTest::addColumn<QStringList>("otro");
        QTest::addColumn<bool>("identico");
        // Only the hour is left out of the match: a copy differing only in time counts as
        // identical. A different received exchange, contest or band each makes it a new QSO.
        const QStringList base = valores("W1AW", "20m", "CW", "MA", "NH", "20260101", "1200", "ARRL");
        QStringList hora = base;
        hora[vcHora] = "2359";
        QStringList recibido = base;
        recibido[vcRSR] = "VT";
        QStringList concurso = base;
        concurso[vcNombreLog] = "OTRO";
        QStringList banda = base;
        banda[vcBanda] = "40m";
        QTest::newRow("solo la hora") << hora << true;
        QTest::newRow("intercambio recibido") << recibido << false;
        QTest::newRow("otro concurso") << concurso << false;
        QTest::newRow("otra banda") << banda << false;
    }
    void qsoIdentico() {
        QFETCH(QStringList, otro);
        QFETCH(bool, identico);
        ProgramaDePrueba t;
        Form4 &f = t->form4();
        f.Label2->setText("ARRL");
        GuardarQSOConcurso(t.p(), valores("W1AW", "20m", "CW", "MA", "NH", "20260101", "1200", "ARRL"));
        // The window date is set to the stored QSO's day, written as dd/MM/yyyy against the stored
        // 20260101.
        f.Fecha->setText("01/01/2026");
        QCOMPARE(f.QSOIdentico(otro), identico);
    }

    // A check that cannot be made refuses the QSO, with the reason, and never lets it through.
    void qsoIdenticoFallido() {
        ProgramaDePrueba t;
        Form4 &f = t->form4();
        f.Label2->setText("ARRL");
        f.Fecha->setText("01/01/2026");
        // Renaming Tabla2 makes the look-up query fail. QSOIdentico then answers true, the
        // refusing answer, and shows one dialog carrying the database error.
        t->base().ejecutar("ALTER TABLE Tabla2 RENAME TO Otra");
        QVERIFY(f.QSOIdentico(valores("W1AW", "20m", "CW", "MA", "NH", "20260101", "1200", "ARRL")));
        QCOMPARE(t.dialogos().texts().size(), 1);
        QVERIFY2(t.dialogos().lastText().contains("no such table: Tabla2"), qPrintable(t.dialogos().lastText()));
    }

    void ultimoModoBanda() {
        ProgramaDePrueba t;
        Form4 &f = t->form4();
        f.Label2->setText("C1");
        fila(t, "C1", "Incremental");
        // With only the header row there is no QSO, so both look-ups give an empty string.
        QCOMPARE(UltimoModoBanda(t.p(), "M"), QString());
        QCOMPARE(UltimoModoBanda(t.p(), "B"), QString());
        QVERIFY(ExisteConcurso(t.p(), "C1"));
        QVERIFY(ExisteConcurso(t.p(), "c1")); // names compare without regard to case
        QVERIFY(!ExisteConcurso(t.p(), "C2"));
        fila(t, "C1", "Incremental", "CW", "40m", "W1AW", "20260101", "1000", "1");
        fila(t, "C1", "Incremental", "SSB", "20m", "K1AB", "20260101", "1100", "2");
        // Order is by date and time, not by storage. K2AB (20260101 1200) is newest, so the mode
        // is CW; its band is empty, so "B" takes the newest row that has one, K1AB with 20m. K3AB,
        // stored last, is a day older and is not chosen.
        fila(t, "C1", "Incremental", "CW", "", "K2AB", "20260101", "1200", "3"); // newest, no band
        fila(t, "C1", "Incremental", "DG", "10m", "K3AB", "20251231", "2359", "4"); // stored last, older
        f.HScroll1->setValue(33);
        QCOMPARE(UltimoModoBanda(t.p(), "M"), QStringLiteral("CW"));
        QCOMPARE(UltimoModoBanda(t.p(), "B"), QStringLiteral("20m"));
        QCOMPARE(UltimoModoBanda(t.p(), "m"), QStringLiteral("20m")); // only "M" asks for the mode
        QCOMPARE(t->VelocidadCW, 33);
        // Ties in date and time go to the later id.
        fila(t, "C1", "Incremental", "FM", "2m", "K4AB", "20260101", "1200", "5");
        // K4AB ties K2AB at 20260101 1200 and has the later id, so its FM is taken.
        QCOMPARE(UltimoModoBanda(t.p(), "M"), QStringLiteral("FM"));
    }

    void ultimaSerieEnviada() {
        ProgramaDePrueba t;
        t->form4().Label2->setText("C1");
        fila(t, "C1", "Incremental");
        QString modo = "CW";
        // The last argument of fila is the sent serial (RSE). With no CW row yet the result is an
        // invalid QVariant.
        QVERIFY(!UltimaSerieEnviada(t.p(), "", modo, "20m").isValid()); // no CW QSO: False
        for (int i = 1; i <= 5; ++i)
            fila(t, "C1", "Incremental", "SSB", "20m", QString("K%1AB").arg(i), "20260101", "1000", QString::number(i));
        fila(t, "C1", "Incremental", "CW", "20m", "W1AW", "20260102", "1000", "1");
        fila(t, "C1", "Incremental", "CW", "20m", "W2AW", "20260101", "0900", "2"); // stored last, older time
        // Unlike UltimoModoBanda, the serial follows storage order: W2AW was stored after W1AW
        // though it is a day older, and its "2" is returned.
        QCOMPARE(UltimaSerieEnviada(t.p(), "", modo, "20m").toString(), QStringLiteral("2"));
        modo = "PH";
        // "PH" reads the SSB rows, returns the fifth serial and rewrites the by-reference mode to
        // "SSB".
        QCOMPARE(UltimaSerieEnviada(t.p(), "", modo, "20m").toString(), QStringLiteral("5"));
        QCOMPARE(modo, QStringLiteral("SSB"));
        // An empty last RSE gives the previous one of the mode.
        fila(t, "C1", "Incremental", "CW", "20m", "W3AW", "20260103", "1000", "");
        modo = "CW";
        // W3AW is the newest CW row but has an empty RSE, so the previous CW serial "2" is
        // returned.
        QCOMPARE(UltimaSerieEnviada(t.p(), "", modo, "20m").toString(), QStringLiteral("2"));
        // Rows of the mode with no RSE at all: empty text, not False.
        fila(t, "C1", "Incremental", "FM", "2m", "W4AW", "20260103", "1000", "");
        modo = "FM";
        const QVariant s = UltimaSerieEnviada(t.p(), "", modo, "2m");
        QVERIFY(s.isValid());
        // The FM mode has rows but none with an RSE. The result is valid and empty, which isValid
        // tells apart from the invalid no-row answer.
        QCOMPARE(s.toString(), QString());
    }

    void frecuenciaPorDefecto_data() {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("khz");
        // In these rows each band pairs SSB and FM with one kHz value and CW and DG with a lower
        // one, as 40m gives 7100 and 7010. 6m gives 50000 for both, and 30m, absent from the
        // table, gives an empty string.
        QTest::newRow("160 SSB") << "160m" << "SSB" << "1840";
        QTest::newRow("160 CW") << "160m" << "CW" << "1810";
        QTest::newRow("80 FM") << "80m" << "FM" << "3650";
        QTest::newRow("80 DG") << "80m" << "DG" << "3510";
        QTest::newRow("40 SSB") << "40m" << "SSB" << "7100";
        QTest::newRow("40 CW") << "40m" << "CW" << "7010";
        QTest::newRow("20 SSB") << "20m" << "SSB" << "14200";
        QTest::newRow("20 CW") << "20m" << "CW" << "14050";
        QTest::newRow("15 FM") << "15m" << "FM" << "21200";
        QTest::newRow("15 CW") << "15m" << "CW" << "21050";
        QTest::newRow("10 SSB") << "10m" << "SSB" << "28400";
        QTest::newRow("10 DG") << "10m" << "DG" << "28050";
        QTest::newRow("6 CW") << "6m" << "CW" << "50000";
        QTest::newRow("6 SSB") << "6m" << "SSB" << "50000";
        QTest::newRow("2 FM") << "2m" << "FM" << "144000";
        QTest::newRow("otra banda") << "30m" << "CW" << "";
    }
    void frecuenciaPorDefecto() {
        QFETCH(QString, banda);
        QFETCH(QString, modo);
        QFETCH(QString, khz);
        QCOMPARE(FrecuenciaPorDefecto(banda, modo), khz);
    }

    void dividirLineaCabrillo_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QStringList>("esperado");
        // Slot 0 is "" for an accepted line and "*" for a rejected one, whose slots 1 to 10 stay
        // empty. For an accepted line, slots 1 to 10 take the tokens after the first.
        const QStringList larga = {"", "14000", "CW", "2026-01-01", "1200", "LU1AA", "599", "001", "W1AW", "599", "MA"};
        QTest::newRow("larga") << "QSO: 14000 CW 2026-01-01 1200 LU1AA 599 001 W1AW 599 MA" << larga;
        // Runs of blanks collapse, so doubled and trailing blanks split like single ones.
        QTest::newRow("blancos dobles") << "QSO:  14000 CW   2026-01-01 1200 LU1AA 599 001 W1AW  599 MA   " << larga;
        // A line of 11 or more tokens is the long form; tokens past the tenth, such as the
        // trailing "1", are dropped.
        QTest::newRow("campo once") << "QSO: 14000 CW 2026-01-01 1200 LU1AA 599 001 W1AW 599 MA 1" << larga;
        // A line of 9 or 10 tokens is the short form. Frequency to own call fill slots 1 to 5, the
        // exchanges go to slots 7 and 10 with the other call in 8, and "599" is supplied in slots
        // 6 and 9.
        QTest::newRow("corta") << "QSO: 7074 DG 2026-01-01 1200 LU1AA GF05 W1AW FN42"
                               << QStringList{"", "7074", "DG", "2026-01-01", "1200", "LU1AA", "599", "GF05", "W1AW",
                                              "599", "FN42"};
        QTest::newRow("nueve campos") << "QSO: 7074 DG 2026-01-01 1200 LU1AA GF05 W1AW FN42 X"
                                      << QStringList{"", "7074", "DG", "2026-01-01", "1200", "LU1AA", "599", "GF05",
                                                     "W1AW", "599", "FN42"};
        // Eight tokens are too few, so the line is rejected.
        QTest::newRow("siete campos") << "QSO: 7074 DG 2026-01-01 1200 LU1AA GF05 W1AW"
                                      << QStringList{"*", "", "", "", "", "", "", "", "", "", ""};
        // A leading blank is not trimmed: it splits off an empty first token, so "QSO:" lands in
        // slot 1 and every field moves one slot right.
        QTest::newRow("blanco al comienzo")
            << " QSO: 14000 CW 2026-01-01 1200 LU1AA 599 001 W1AW 599"
            << QStringList{"", "QSO:", "14000", "CW", "2026-01-01", "1200", "LU1AA", "599", "001", "W1AW", "599"};
        QTest::newRow("vacía") << "" << QStringList{"*", "", "", "", "", "", "", "", "", "", ""};
    }
    void dividirLineaCabrillo() {
        QFETCH(QString, linea);
        QFETCH(QStringList, esperado);
        QCOMPARE(DividirLineaCabrillo(linea), esperado);
    }

    void corregirFinDeLinea_data() {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("despues");
        const QByteArray largo(120, 'A');
        // A file with LF ends and a long line gets each LF turned into CR LF and one more CR LF
        // added. So "END-OF-LOG:\n" ends as "END-OF-LOG:\r\n\r\n".
        QTest::newRow("solo LF, largo") << QByteArray("START-OF-LOG: 3.0\n" + largo + "\nEND-OF-LOG:\n")
                                        << QByteArray("START-OF-LOG: 3.0\r\n" + largo + "\r\nEND-OF-LOG:\r\n\r\n");
        // Files already using CR LF, and short LF-only files, come back byte for byte.
        QTest::newRow("CR LF con una línea larga") << QByteArray("A\r\n" + largo + "\r\nB\r\n")
                                                   << QByteArray("A\r\n" + largo + "\r\nB\r\n");
        QTest::newRow("corto") << QByteArray("A\nB\nC\n") << QByteArray("A\nB\nC\n");
        // Bytes above 127 pass through untouched, and a last line with no end gets just one CR LF.
        QTest::newRow("bytes de 8 bits") << QByteArray("QSO: \xd1\xe1\n" + largo)
                                         << QByteArray("QSO: \xd1\xe1\r\n" + largo + "\r\n");
    }
    void corregirFinDeLinea() {
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, despues);
        QTemporaryDir d;
        const QString ruta = d.filePath("log.cbr");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(antes);
        f.close();
        // The file is rewritten in place and its path is returned.
        QCOMPARE(CorregirFinDeLinea(ruta), ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), despues);
    }
    void corregirFinDeLineaSinArchivo() {
        QTemporaryDir d;
        // A missing file throws ErrorArchivoCabrillo instead of returning a path.
        QVERIFY_THROWS_EXCEPTION(ErrorArchivoCabrillo, CorregirFinDeLinea(d.filePath("no.cbr")));
    }

    // The Part's fixtures: prefix and pattern passes and their colours.
    void candidatosMaster() {
        const QStringList lista = {"QQ1AA", "QQ1AB", "QQ2AA"};
        // The prefix pass gives QQ1AA and QQ1AB, then the pattern pass adds QQ2AA. distinto flags
        // each character that differs from the typed text; characters past its end count as
        // differing only for pattern matches, as QQ2AA's slots 2 to 4 show.
        const auto c = CandidatosMaster(lista, "QQ1");
        QCOMPARE(c.size(), 3);
        QCOMPARE(c[0].senal, QStringLiteral("QQ1AA"));
        QCOMPARE(c[0].distinto, (QList<bool>{false, false, false, false, false}));
        QCOMPARE(c[2].senal, QStringLiteral("QQ2AA"));
        QCOMPARE(c[2].distinto, (QList<bool>{false, false, true, true, true}));
        // QQ7ABCD differs from QQ1ABC at slot 2 and in its extra last character. Against QQ1XBC it
        // differs at slots 2 and 3 and is not offered.
        const auto d = CandidatosMaster({"QQ7ABCD"}, "QQ1ABC");
        QCOMPARE(d.size(), 1);
        QCOMPARE(d[0].distinto, (QList<bool>{false, false, true, false, false, false, true}));
        QVERIFY(CandidatosMaster({"QQ7ABCD"}, "QQ1XBC").isEmpty());
    }
    void masterLimites() {
        // More than 15 prefix matches: all listed, and the pattern pass looks at slot 0 only.
        QStringList lista = {"ZZ9ZZ", "ZZ1AA"};
        for (int i = 0; i < 20; ++i)
            lista << QString("LU1A%1").arg(QChar('A' + i));
        lista << "LU2AB";
        const auto c = CandidatosMaster(lista, "LU1A");
        QCOMPARE(c.size(), 20);
        // Slot 2000 is never offered.
        QStringList grande;
        // grande holds 2000 calls at indexes 0 to 1999, and VP8ZZ is appended as index 2000, which
        // is skipped. Placed at 1999, it is found.
        for (int i = 0; i < 2000; ++i)
            grande << QString("W%1X").arg(i);
        grande << "VP8ZZ";
        QVERIFY(CandidatosMaster(grande, "VP8").isEmpty());
        grande[1999] = "VP8ZZ";
        QCOMPARE(CandidatosMaster(grande, "VP8").size(), 1);
        // The pattern pass ends once the counter passes 15.
        QStringList patron;
        for (int i = 0; i < 30; ++i)
            patron << QString("LU%1AB").arg(i % 10) + QString(QChar('A' + i));
        QCOMPARE(CandidatosMaster(patron, "LUXAB").size(), 16);
    }

    // The box and the hidden list, line k with item k, and the double-click.
    void masterEnLaVentana() {
        ProgramaDePrueba t;
        t->ListaMaster = {"QQ1AA", "QQ1AB", "QQ2AA"};
        Form4 &f = t->form4();
        // List1 gets one item per line of MCheck, in the same order, so a line number picks its
        // call.
        BuscarEnMaster(t.p(), "QQ1");
        QCOMPARE(f.List1->count(), 3);
        QCOMPARE(f.MCheck->toPlainText(), QStringLiteral("QQ1AA\nQQ1AB\nQQ2AA"));
        QTextCursor c(f.MCheck->document()->findBlockByNumber(2));
        c.movePosition(QTextCursor::Right);
        c.movePosition(QTextCursor::Right); // after "QQ": the next character is red
        c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
        // Red marks the character that differs from the typed prefix (the third of QQ2AA), and
        // blue marks a matching one.
        QCOMPARE(c.charFormat().foreground().color(), QColor(255, 0, 0));
        QTextCursor a(f.MCheck->document()->findBlockByNumber(0));
        a.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
        QCOMPARE(a.charFormat().foreground().color(), QColor(0, 0, 255));
        // The window must be shown and exposed for cursorRect to give real positions for the
        // double-click.
        f.resize(1024, 690);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect linea2 = f.MCheck->cursorRect(QTextCursor(f.MCheck->document()->findBlockByNumber(1)));
        f.MCheck_DblClick(linea2.center());
        // Double-clicking the second line copies its call, QQ1AB, to Corresponsal and moves focus
        // to RSR.
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("QQ1AB"));
        QCOMPARE(f.focusWidget(), f.RSR);
        // Below the last candidate nothing happens.
        BuscarEnMaster(t.p(), "QQ1");
        f.Corresponsal->setText("X");
        // A point two pixels above the bottom of the viewport lies below the three lines, so
        // Corresponsal keeps "X".
        f.MCheck_DblClick(QPoint(10, f.MCheck->viewport()->height() - 2));
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("X"));
        f.hide();
    }

    // The same list written with every kind of line end loads the same.
    void cargarListaMaster_data() {
        QTest::addColumn<QByteArray>("fin");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF CR") << QByteArray("\n\r");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void cargarListaMaster() {
        QFETCH(QByteArray, fin);
        ProgramaDePrueba t;
        // The file mixes a lower-case call, an empty line and blanks around a call. Loading
        // uppercases and trims the calls and drops the empty line, giving three calls and the
        // count 3, with the date read from the "#" line.
        t.escribir("master.txt", "#02/05/2023" + fin + "lu1abc" + fin + fin + "  W1AW " + fin + "K1ABC" + fin);
        QVERIFY(CargarListaMaster(t.p()));
        QCOMPARE(t->ListaMaster, (QStringList{"LU1ABC", "W1AW", "K1ABC"}));
        QCOMPARE(t->CantidadMaster, 3);
        QCOMPARE(t->FechaMaster, QDate(2023, 5, 2));
        QCOMPARE(CandidatosMaster(t->ListaMaster, "W1A").size(), 1);
        // Without a date line the date is reset.
        t.escribir("master.txt", "W1AW" + fin);
        QVERIFY(CargarListaMaster(t.p()));
        QVERIFY(!t->FechaMaster.isValid());
    }

    void macros_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("esperado");
        // Rows start from MacrosPorDefecto and change only the macros the file names; macro n sets
        // slot n-1.
        const auto d = MacrosPorDefecto();
        QStringList def(d.begin(), d.end());
        QStringList dosMarcas = def;
        // "macro3=TUmacro3= " gives "TU ": both markers are removed and the blank after the second
        // one stays.
        dosMarcas[2] = "TU ";
        QTest::newRow("marca dos veces") << QByteArray("macro3=TUmacro3= \r\n") << dosMarcas;
        QStringList raras = def;
        raras[0] = "CQ TEST LU1AA";
        // Junk lines, blank lines and a bare "=" are ignored, and a line ending in LF alone is
        // read. Blanks inside the value are kept, as in "  NR? ".
        raras[6] = "  NR? ";
        QTest::newRow("líneas raras") << QByteArray("basura\r\n\r\nmacro1=CQ TEST LU1AA\nmacro7=  NR? \r\n=\r\n") << raras;
    }
    void macros() {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, esperado);
        ProgramaDePrueba t;
        // TextoMacro is reset to the defaults before reading, so the slots the file does not name
        // compare equal to them.
        t->TextoMacro = MacrosPorDefecto();
        t.escribir("macros_concurso_3.cfg", archivo);
        QVERIFY(LeerMacros(t.p()));
        QCOMPARE(QStringList(t->TextoMacro.begin(), t->TextoMacro.end()), esperado);
    }
    void macrosSinArchivo() {
        ProgramaDePrueba t;
        // With no file, LeerMacros succeeds and writes the seven defaults, one "macroN=" line each
        // with CR LF ends.
        QVERIFY(LeerMacros(t.p()));
        QCOMPARE(t.leer("macros_concurso_3.cfg"),
                 QByteArray("macro1=CQ #MISD# #MISD# >>TEST<<\r\nmacro2=#SUSD# >>#RST#<< #SERIE# #SERIE#\r\n"
                            "macro3=TU\r\nmacro4=#MISD#\r\nmacro5=#SUSD#\r\nmacro6=AGN\r\nmacro7=NR?\r\n"));
    }
    void macrosNoSeEscriben() {
        ProgramaDePrueba t;
        // A folder with the file's name cannot be written over. LeerMacros returns false, fills
        // the error text and leaves the first macro at its default.
        QDir(t.carpeta()).mkdir("macros_concurso_3.cfg"); // a folder in its place: cannot be written
        QString error;
        QVERIFY(!LeerMacros(t.p(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(t->TextoMacro[0], MacrosPorDefecto()[0]);
    }

    void varCW_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<bool>("dtr");
        // The first line is the port, or "NINGUNO" when it is empty or absent. The second line,
        // trimmed, gives DTR only when it is "1"; a missing file or a missing second line keeps
        // DTR true, while an empty second line or any other value makes it false.
        QTest::newRow("sin archivo") << QByteArray() << "NINGUNO" << true;
        QTest::newRow("DTR con blancos") << QByteArray("ttyS1\r\n 1 \r\n") << "ttyS1" << true;
        QTest::newRow("RTS") << QByteArray("ttyS1\r\n0\r\n") << "ttyS1" << false;
        QTest::newRow("otro valor") << QByteArray("ttyS1\r\n7\r\n") << "ttyS1" << false;
        QTest::newRow("solo el puerto") << QByteArray("ttyUSB0\r\n") << "ttyUSB0" << true;
        QTest::newRow("vacío") << QByteArray("\r\n\r\n") << "NINGUNO" << false;
    }
    void varCW() {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, puerto);
        QFETCH(bool, dtr);
        ProgramaDePrueba t;
        // A null array marks the no-file row; the empty-lines row still writes a file.
        if (!archivo.isNull())
            t.escribir("varCW.cfg", archivo);
        const VarCW v = LeerVarCW(t.p());
        QCOMPARE(v.puerto, puerto);
        QCOMPARE(v.dtr, dtr);
        // Saving writes the port and then "0" for false, each followed by CR LF.
        QVERIFY(GuardarVarCW(t.p(), "ttyS0", false));
        QCOMPARE(t.leer("varCW.cfg"), QByteArray("ttyS0\r\n0\r\n"));
    }

    void velocidad_data() {
        QTest::addColumn<int>("ppm");
        QTest::addColumn<int>("correccion");
        // Each speed in ppm maps to the correction stored in AjusteVelocidadCW; 38 and 39 give the
        // same -19.
        QTest::newRow("10") << 10 << 70;
        QTest::newRow("20") << 20 << 10;
        QTest::newRow("24") << 24 << -1;
        QTest::newRow("38") << 38 << -19;
        QTest::newRow("39") << 39 << -19;
        QTest::newRow("40") << 40 << -20;
    }
    void velocidad() {
        QFETCH(int, ppm);
        QFETCH(int, correccion);
        ProgramaDePrueba t;
        Form4 &f = t->form4();
        // A QScrollBar emits valueChanged only when its value changes, so a different value is set
        // first. Otherwise a start value equal to ppm would leave the correction and label
        // untouched.
        f.HScroll1->setValue(ppm == 10 ? 11 : 10);
        f.HScroll1->setValue(ppm);
        QCOMPARE(t->AjusteVelocidadCW, correccion);
        QCOMPARE(f.LabelVel->text(), QString("Vel %1 ppm").arg(ppm));
    }
};

QTEST_MAIN(TstReglasConcurso)
#include "tst_reglas.moc"

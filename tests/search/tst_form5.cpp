// The QSO editor: opening from the main list and by F5, its filters and field tests, the band
// rule, storing and deleting, and database failures.
#include "Llegada.h"
#include "ProgramaDePrueba.h"
#include "VentanaModal.h"
#include "logstore/PaginaLog.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "search/EdicionQSO.h"
#include "search/ExportarAdif.h"
#include "search/Form5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace {
// Name of the log every helper fills and loads unless told otherwise; rows of another log are made
// by passing a different name to insertar, as abrePorId does.
const QString kLog = QStringLiteral("Base");

// One QSO's varying columns, holding the values most tests expect back: the editor shows "13:05"
// for the stored "13:05:42", and PvO "1" shows as uploaded but not confirmed. With the satellite
// and reference fields empty, the satellite field stays hidden and both reference labels stay off.
struct QSO {
    QString estacion = "LU1ABC";
    QString banda = "20m";
    QString frecuencia = "14.200";
    QString modo = "SSB";
    QString fecha = "14/12/2026";
    QString hora = "13:05:42";
    QString pvo = "1";
    QString satelite;
    QString sota, iota, pota, mysota;
    QString obs = "Buen QSO";
};

// Adds one QSO to `log` and returns its id, read as the greatest id in Tabla1 right after the
// insert. The statement fixes MyCall LU9XYZ, reports 59 and 57, operator LU8OPR, grids GF05AB and
// FF78 and an empty Argento, so the tests compare against these.
long long insertar(ProgramaDePrueba &t, const QSO &q, const QString &log = kLog) {
    // The bound list follows the fourteen placeholders in column order: Modo, Banda, Estacion,
    // Fecha, Hora, Obs, the log name, Frecuencia, PvO, Nombre_Sat, SOTA, IOTA, POTA, MYSOTA.
    // Reordering either side silently swaps columns.
    t.filas("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
            "\"Nombre Log\", Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA) "
            "VALUES (?,?,'LU9XYZ',?,?,?,'59','57',?,'LU8OPR',?,?,'GF05AB','FF78',?,?,'',?,?,?,?)",
            {q.modo, q.banda, q.estacion, q.fecha, q.hora, q.obs, log, q.frecuencia, q.pvo, q.satelite, q.sota,
             q.iota, q.pota, q.mysota});
    return t.filas("SELECT max(id) FROM Tabla1")[0][0].toLongLong();
}

// A log of n QSOs, one a day backwards from 14/12/2026 (LU0AA newest), and page `desde` shown.
void llenar(ProgramaDePrueba &t, int n, int desde = 1) {
    // A row carrying only the log name goes in first. Its Modo is left unset, so whether it reads
    // Null or empty, the tests' `Modo<>''` queries and counts skip it.
    t.filas("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)", {kLog});
    // Inserting from the oldest down keeps ids and dates in step. With n = 3, LU2AA gets
    // 12/12/2026, LU1AA 13/12/2026, and LU0AA 14/12/2026 with the highest id.
    for (int i = n - 1; i >= 0; --i) {
        QSO q;
        q.estacion = QStringLiteral("LU%1AA").arg(i);
        q.fecha = QDate(2026, 12, 14).addDays(-i).toString("dd/MM/yyyy");
        insertar(t, q);
    }
    // EditarQSOPorId works on the log named here, as abrePorId shows by switching it.
    // CargarPaginaLog then fills ListView2 from record `desde`; with 25 QSOs and desde 21 the page
    // holds five rows, so a page is twenty records.
    t->NombreLogActual = kLog;
    CargarPaginaLog(t.p(), kLog, desde);
}

// Returns the first 22 cells of the main-list row whose column 1 holds `id`, the shape the editor
// openers take. An id not on the current page gives an empty list, which eliminar uses to see a
// deleted row gone. Cells the tests change: 4 frequency, 5 mode, 15 PvO, 18 SOTA, 19 IOTA, 20
// POTA, 21 own SOTA.
QStringList filaDeLista(Form1 &f, long long id) {
    for (int i = 0; i < f.ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = f.ListView2->topLevelItem(i);
        if (it->text(1).toLongLong() == id) {
            QStringList s;
            for (int c = 0; c < 22; ++c)
                s << it->text(c);
            return s;
        }
    }
    return {};
}

// Column 2, the worked station, of every row in list order, used to see which page is showing.
QStringList estaciones(Form1 &f) {
    QStringList s;
    for (int i = 0; i < f.ListView2->topLevelItemCount(); ++i)
        s << f.ListView2->topLevelItem(i)->text(2);
    return s;
}

// Every entry of a combo box in order, used to compare the mode and MHz lists each opener builds.
QStringList items(QComboBox *c) {
    QStringList s;
    for (int i = 0; i < c->count(); ++i)
        s << c->itemText(i);
    return s;
}

// What conEditor reports about one modal run; corrio stays false when the opener shows no editor,
// which the tests expecting no opening rely on.
struct Resultado {
    bool corrio = false;          // the editor was shown and the step ran
    bool abiertoTrasPaso = false; // the step left the editor on the screen (then it is closed)
};

// Runs `paso` while the editor is shown modally by `abrir`. An editor left open by the step is
// closed; one that stays open beyond the time limit is closed and the test fails.
Resultado conEditor(ProgramaDePrueba &t, const std::function<void(Form5 &)> &paso, const std::function<void()> &abrir) {
    // The first callback hands correrModal the editor only while form5Cargado says it is loaded,
    // and null otherwise; the step receives the same editor through form5().
    const CorridaModal c = correrModal([&t]() -> QDialog * { return t->form5Cargado() ? &t->form5() : nullptr; },
                                       [] { return true; }, [&] { paso(t->form5()); }, abrir);
    // A timeout or other error from the modal run is recorded as a failure here. The Resultado is
    // still returned and the calling test goes on with its own checks.
    if (!c.error.isEmpty())
        QTest::qFail(qPrintable(c.error), __FILE__, __LINE__);
    return {c.corrio, c.abiertaTrasPaso};
}

// Types a text key by key; characters beyond ASCII go as key events carrying their text.
void teclear(QWidget *w, const QString &texto) {
    for (QChar c : texto) {
        // ASCII goes through keyClick as a plain character. Anything else, such as "ñ" or "µ", is
        // sent as a KeyPress with Key_unknown whose text is that character, which is what a
        // field's key filter sees.
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &e);
        }
    }
}

// Focus checks need the editor to be the active window, since QApplication::focusWidget reports
// focus only there. The QVERIFY returns only from this helper: a failure is recorded, but the step
// carries on.
void activar(Form5 &f) {
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
}

// Leaves a field by moving the focus to another.
void salir(QWidget *de, QWidget *a) {
    // Checking that `de` really took the focus makes the move to `a` a genuine focus-out of `de`,
    // and that focus-out is what runs the field tests on leaving.
    de->setFocus();
    QCOMPARE(QApplication::focusWidget(), de);
    a->setFocus();
}

// Reads one stored QSO by id as a list indexed 0 Modo, 1 Banda, 2 MyCall, 3 Estacion, 4 Fecha, 5
// Hora, 6 RSE, 7 RSR, 8 Obs, 9 Operador, 10 MiGrid, 11 SuGrid, 12 Frecuencia, 13 PvO, 14
// Nombre_Sat, 15 Argento, 16 SOTA, 17 IOTA, 18 POTA, 19 MYSOTA, 20 log name, 21 the storage type
// of PvO. An id no longer there gives an empty list.
QVariantList fila(ProgramaDePrueba &t, long long id) {
    const auto r = t.filas("SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, MiGrid, "
                           "SuGrid, Frecuencia, PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA, \"Nombre Log\", "
                           "typeof(PvO) FROM Tabla1 WHERE id=?",
                           {id});
    return r.isEmpty() ? QVariantList() : r[0];
}
} // namespace

// Each slot builds its own ProgramaDePrueba, so no database or window state passes between tests.
// A slot ending in _data feeds rows to the slot of the same name.
class TstForm5 : public QObject {
    Q_OBJECT
private slots:
    // A double-click on a main-list row fills every field from the row's cells.
    void abreDesdeFilaDeLista() {
        ProgramaDePrueba t;
        // The same leading log-name row that llenar adds, followed by the single QSO under test.
        t.filas("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)", {kLog});
        QSO q;
        q.estacion = "LU5FXY"; // Argentine call
        q.frecuencia = "7.0355";
        q.banda = "40m";
        q.modo = "FT8";
        q.pvo = "2";
        // The padded satellite name and the lower-case own SOTA check that the list opener trims
        // the first without upper-casing it, while "lu/cb-002" comes back upper-cased.
        q.satelite = "  ao-91 ";
        q.sota = "LU/BA-001";
        q.mysota = "lu/cb-002";
        q.iota = "AR-0001";
        q.pota = "AR-0002";
        const long long id = insertar(t, q);
        t->NombreLogActual = kLog;
        CargarPaginaLog(t.p(), kLog, 1);
        const QStringList celdas = filaDeLista(t->form1(), id);
        QCOMPARE(celdas.size(), 22);

        // Both globals are preset to values the opening must change or keep: FormularioLlamador
        // becomes "Form1", and SaltarRecargaBusqueda stays false.
        t->FormularioLlamador = "Form6";
        t->SaltarRecargaBusqueda = false;
        // Starts true, so a false value read inside the step proves the flag was cleared by the
        // time the editor was shown.
        bool editando = true;
        const Resultado r = conEditor(t, [&](Form5 &f) {
            editando = t->EditandoDesdeLista;
            QCOMPARE(f.windowTitle(), QStringLiteral("Edición de QSO #%1").arg(id));
            QCOMPARE(f.Text2->text(), QStringLiteral("LU5FXY"));
            QCOMPARE(f.Text1->text(), QStringLiteral("LU9XYZ"));
            QCOMPARE(f.Text3->text(), QStringLiteral("LU8OPR"));
            QCOMPARE(f.Text4->text(), QStringLiteral("14/12/2026"));
            // The stored "13:05:42" is shown with hours and minutes only.
            QCOMPARE(f.Text5->text(), QStringLiteral("13:05"));
            QCOMPARE(f.Text6->text(), QStringLiteral("59"));
            QCOMPARE(f.Text7->text(), QStringLiteral("57"));
            QCOMPARE(f.Text8->text(), QStringLiteral("Buen QSO"));
            QCOMPARE(f.Text10->text(), QStringLiteral("GF05AB"));
            QCOMPARE(f.Text11->text(), QStringLiteral("FF78"));
            QCOMPARE(f.Label11->text(), QStringLiteral("40m"));
            // The frequency "7.0355" is split at the point: "7" is picked in the MHz box and the
            // four digits "0355" go to the kHz field unrounded.
            QCOMPARE(f.mhz->currentText(), QStringLiteral("7"));
            QCOMPARE(f.Text9->text(), QStringLiteral("0355"));
            // The main-list opener's MHz list has 35 entries; the slice at 14..19 shows 53 and 54
            // followed directly by 144 to 147.
            QCOMPARE(items(f.mhz).size(), 35);
            QCOMPARE(items(f.mhz).mid(14, 6), QStringList({"53", "54", "144", "145", "146", "147"}));
            QCOMPARE(items(f.Combo2), QStringList({"SSB", "CW", "FM", "AM", "DVoice", "DV IP", "Echo", "Echo IP",
                                                   "FT8"}));
            QCOMPARE(f.Combo2->currentText(), QStringLiteral("FT8"));
            // PvO "2" shows "SI" in both boxes, uploaded and confirmed.
            QCOMPARE(f.subidoAPvo->text(), QStringLiteral("SI"));
            QCOMPARE(f.ConfAPvo->text(), QStringLiteral("SI"));
            QCOMPARE(f.Text12->text(), QStringLiteral("ao-91")); // as stored, trimmed
            QVERIFY(f.Text12->isVisible());
            // A satellite name on the row is enough to show the satellite field and its "Satélite"
            // label.
            QVERIFY(f.Label5[1]->isVisible());
            QCOMPARE(f.Label5[1]->text(), QStringLiteral("Satélite"));
            QCOMPARE(f.SOTA->text(), QStringLiteral("LU/BA-001"));
            QCOMPARE(f.MYSOTA->text(), QStringLiteral("LU/CB-002"));
            QCOMPARE(f.IOTA->text(), QStringLiteral("AR-0001"));
            QCOMPARE(f.POTA->text(), QStringLiteral("AR-0002"));
            // Both reference labels show here because each pair is filled: SOTA with own SOTA, and
            // IOTA with POTA.
            QVERIFY(f.Label20->isVisible());
            QVERIFY(f.Label21->isVisible());
            // Esc leaves without storing, so the stored frequency checked at the end must still
            // read "7.0355".
            QTest::keyClick(f.Text8, Qt::Key_Escape);
        }, [&] { EditarQSODesdeFila(t.p(), celdas); });
        QVERIFY(r.corrio);
        QVERIFY(!r.abiertoTrasPaso);
        QVERIFY(!editando); // the editor's activation clears the flag
        QCOMPARE(t->FormularioLlamador, QStringLiteral("Form1"));
        QVERIFY(!t->SaltarRecargaBusqueda); // an edit from the main list leaves it alone
        QVERIFY(!t->form5Cargado());        // Esc unloads the editor
        // Index 12 is Frecuencia; the MHz and kHz split never reached the base.
        QCOMPARE(fila(t, id)[12].toString(), QStringLiteral("7.0355"));
    }

    // Each row sets PvO and the four reference cells. "subido" and "confirmado" are the texts
    // expected in subidoAPvo and ConfAPvo, and p2p and s2s say whether Label20 and Label21 show.
    void indicadoresYEstado_data() {
        QTest::addColumn<QString>("pvo");
        QTest::addColumn<QString>("sota");
        QTest::addColumn<QString>("mysota");
        QTest::addColumn<QString>("pota");
        QTest::addColumn<QString>("iota");
        QTest::addColumn<QString>("subido");
        QTest::addColumn<QString>("confirmado");
        QTest::addColumn<bool>("p2p");
        QTest::addColumn<bool>("s2s");
        // Only pairs light a label. A SOTA with an IOTA ("vacio"), or an own SOTA with a POTA
        // ("0"), shows neither; POTA with IOTA shows Label20, SOTA with own SOTA shows Label21.
        // PvO "" and "0" read NO/NO, "1" reads SI/NO, "2" reads SI/SI.
        QTest::newRow("vacio") << "" << "LU/BA-001" << "" << "" << "AR-1" << "NO" << "NO" << false << false;
        QTest::newRow("0") << "0" << "" << "LU/BA-1" << "AR-2" << "" << "NO" << "NO" << false << false;
        QTest::newRow("1") << "1" << "LU/BA-001" << "LU/BA-2" << "" << "" << "SI" << "NO" << false << true;
        QTest::newRow("2") << "2" << "" << "" << "AR-2" << "AR-1" << "SI" << "SI" << true << false;
        // Any other state leaves the labels as they were (a fresh editor shows "NO").
        QTest::newRow("7") << "7" << "" << "" << "" << "" << "NO" << "NO" << false << false;
    }
    void indicadoresYEstado() {
        QFETCH(QString, pvo);
        QFETCH(QString, sota);
        QFETCH(QString, mysota);
        QFETCH(QString, pota);
        QFETCH(QString, iota);
        QFETCH(QString, subido);
        QFETCH(QString, confirmado);
        QFETCH(bool, p2p);
        QFETCH(bool, s2s);
        ProgramaDePrueba t;
        llenar(t, 1);
        // The labels of an earlier opening are overwritten (or kept, for an unknown state).
        t->form5().Label20->show();
        t->form5().Label21->show();
        // Takes the cells of the only QSO on the page; they are changed before the opening, while
        // the base row keeps llenar's values.
        QStringList celdas = t->form1().ListView2->topLevelItem(0) ? filaDeLista(t->form1(),
            t->form1().ListView2->topLevelItem(0)->text(1).toLongLong()) : QStringList();
        // Cell 15 is PvO and cells 18 to 21 are SOTA, IOTA, POTA and own SOTA, so the editor's
        // indicators come from these cells and not from the base.
        celdas[15] = pvo;
        celdas[18] = sota;
        celdas[19] = iota;
        celdas[20] = pota;
        celdas[21] = mysota;
        conEditor(t, [&](Form5 &f) {
            QCOMPARE(f.subidoAPvo->text(), subido);
            QCOMPARE(f.ConfAPvo->text(), confirmado);
            QCOMPARE(f.Label20->isVisible(), p2p);
            QCOMPARE(f.Label21->isVisible(), s2s);
            // llenar's QSO has no satellite name, so the satellite field and its label stay hidden
            // whatever the row.
            QVERIFY(!f.Text12->isVisible());
            QVERIFY(!f.Label5[1]->isVisible());
        }, [&] { EditarQSODesdeFila(t.p(), celdas); });
    }

    // The row's frequency: "," read as ".", MHz values outside the list kept, no point at all.
    void frecuenciaDeFila_data() {
        // Each row gives the frequency cell, the expected MHz entry and kHz text, and the size of
        // the MHz list after filling.
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<QString>("khz");
        QTest::addColumn<int>("items");
        QTest::newRow("coma") << "14,200" << "14" << "200" << 35;
        QTest::newRow("cuatro") << "7.0355" << "7" << "0355" << 35;
        // "1296" and "0" are not among the 35 entries, so filling adds the value and the count
        // becomes 36. "28" is listed and, having no point, leaves the kHz field empty.
        QTest::newRow("1296") << "1296.200" << "1296" << "200" << 36;
        QTest::newRow("bajo 1 MHz") << "0.475" << "0" << "475" << 36;
        QTest::newRow("sin punto") << "28" << "28" << "" << 35;
    }
    void frecuenciaDeFila() {
        QFETCH(QString, frecuencia);
        QFETCH(QString, mhz);
        QFETCH(QString, khz);
        QFETCH(int, items);
        ProgramaDePrueba t;
        llenar(t, 1);
        QStringList celdas = filaDeLista(t->form1(), t->form1().ListView2->topLevelItem(0)->text(1).toLongLong());
        // Only the frequency cell changes; the band cell stays "20m", which shows that filling
        // does not derive the band from the MHz.
        celdas[4] = frecuencia;
        conEditor(t, [&](Form5 &f) {
            QCOMPARE(f.mhz->currentText(), mhz);
            QCOMPARE(f.Text9->text(), khz);
            QCOMPARE(f.mhz->count(), items);
            QCOMPARE(f.Label11->text(), QStringLiteral("20m")); // the row's band, not recomputed
            // No band warning appears while filling, even for values the band rule would reject.
            QCOMPARE(t.dialogos().shown.size(), 0);
        }, [&] { EditarQSODesdeFila(t.p(), celdas); });
    }

    // A stored frequency survives an edit of the remarks, whatever its shape.
    void frecuenciaIntactaAlGuardar_data() {
        QTest::addColumn<QString>("frecuencia");
        QTest::newRow("1296") << "1296.200";
        QTest::newRow("bajo 1 MHz") << "0.475";
        QTest::newRow("sin punto") << "28";
        QTest::newRow("cuatro decimales") << "7.0355";
        QTest::newRow("vacia") << "";
        QTest::newRow("comun") << "14.200";
    }
    void frecuenciaIntactaAlGuardar() {
        QFETCH(QString, frecuencia);
        ProgramaDePrueba t;
        llenar(t, 1);
        // A second QSO carries the frequency under test and is dated a day after llenar's QSO; the
        // page is reloaded so that its row is on the list for filaDeLista.
        QSO q;
        q.frecuencia = frecuencia;
        q.fecha = "15/12/2026";
        const long long id = insertar(t, q);
        CargarPaginaLog(t.p(), kLog, 1);
        conEditor(t, [&](Form5 &f) {
            // Only the remarks change before Command1 stores. The frequency read back must equal
            // the inserted text exactly, the empty one included.
            QTest::keyClicks(f.Text8, " y largo");
            f.Command1->click();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        const QVariantList r = fila(t, id);
        QCOMPARE(r[8].toString(), QStringLiteral("Buen QSO y largo"));
        QCOMPARE(r[12].toString(), frecuencia);
        QCOMPARE(t.dialogos().shown.size(), 0);
    }

    // Choosing another MHz, or changing the kHz, writes the two parts.
    void frecuenciaEditada() {
        ProgramaDePrueba t;
        QSO q;
        q.frecuencia = "1296.200";
        t.filas("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)", {kLog});
        const long long id = insertar(t, q);
        t->NombreLogActual = kLog;
        CargarPaginaLog(t.p(), kLog, 1);
        conEditor(t, [&](Form5 &f) {
            // Setting the text directly skips the completion that runs on leaving the kHz field,
            // so "25" is stored as given: "1296" plus "." plus "25" makes "1296.25".
            f.Text9->setText("25");
            f.Command1->click();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        QCOMPARE(fila(t, id)[12].toString(), QStringLiteral("1296.25"));
        // Reloads the page so the next opening reads "1296.25" from the list cells.
        CargarPaginaLog(t.p(), kLog, 1);
        conEditor(t, [&](Form5 &f) {
            // Picking 7 MHz, once the editor is shown, recomputes the band, and "7" with "100"
            // stores "7.100".
            f.mhz->setCurrentText("7");
            f.Text9->setText("100");
            f.Command1->click();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        QCOMPARE(fila(t, id)[12].toString(), QStringLiteral("7.100"));
        QCOMPARE(fila(t, id)[1].toString(), QStringLiteral("40m"));
    }

    // F5: the QSO of the current log by its id, or the newest; the F5 mode list.
    void abrePorId() {
        ProgramaDePrueba t;
        // llenar(3) gives LU2AA, LU1AA and LU0AA, with LU0AA newest at 14/12/2026.
        llenar(t, 3);
        QSO otro;
        otro.estacion = "K1XX";
        otro.modo = "Echo";
        otro.fecha = "01/01/2020";
        // K1XX gets a higher id than LU0AA but an older date, and the "Otro log" QSO gets the
        // highest id of all, so the openings below show how the newest QSO is picked.
        const long long idOtro = insertar(t, otro);
        const long long idAjeno = insertar(t, QSO(), "Otro log");
        const long long idNuevo = t.filas("SELECT id FROM Tabla1 WHERE Estacion='LU0AA'")[0][0].toLongLong();

        QString titulo, estacion, hora;
        QStringList modos;
        // Copies what the step sees into locals so each opening can be checked after the editor
        // closes; every F5 opening expects 35 MHz entries.
        auto leer = [&](Form5 &f) {
            titulo = f.windowTitle();
            estacion = f.Text2->text();
            hora = f.Text5->text();
            modos = items(f.Combo2);
            QCOMPARE(f.mhz->count(), 35);
        };
        // Preset so that F5 can be seen to reset the caller to "Form1".
        t->FormularioLlamador = "Form6";
        QVERIFY(conEditor(t, leer, [&] { EditarQSOPorId(t.p(), QString::number(idOtro)); }).corrio);
        QCOMPARE(titulo, QStringLiteral("Edición de QSO #%1").arg(idOtro));
        QCOMPARE(estacion, QStringLiteral("K1XX"));
        QCOMPARE(hora, QStringLiteral("13:05"));
        // This is F5's own mode list: the QSO's "Echo" follows the four fixed entries, while the
        // SSB QSO opened at 369 gets just the four.
        QCOMPARE(modos, QStringList({"SSB", "FM", "CW", "Sat", "Echo"}));
        QCOMPARE(t->FormularioLlamador, QStringLiteral("Form1"));

        // An empty id opens LU0AA, the newest by date in this log, not the QSO with the greatest
        // id.
        conEditor(t, leer, [&] { EditarQSOPorId(t.p(), QString()); });
        QCOMPARE(titulo, QStringLiteral("Edición de QSO #%1").arg(idNuevo));
        QCOMPARE(modos, QStringList({"SSB", "FM", "CW", "Sat"}));
        // An id of another log, or one that is gone, opens the newest QSO of this log.
        conEditor(t, leer, [&] { EditarQSOPorId(t.p(), QString::number(idAjeno)); });
        QCOMPARE(estacion, QStringLiteral("LU0AA"));
        conEditor(t, leer, [&] { EditarQSOPorId(t.p(), "99999"); });
        QCOMPARE(estacion, QStringLiteral("LU0AA"));
        // None of these fallbacks shows a dialog.
        QCOMPARE(t.dialogos().shown.size(), 0);

        // With a log that has no QSOs, the editor either never shows or is not visible, and the
        // exclamation at 380 is the only message of the whole test.
        t->NombreLogActual = "Vacio";
        QVERIFY(!conEditor(t, leer, [&] { EditarQSOPorId(t.p(), QString()); }).corrio ||
                !t->form5().isVisible());
        QCOMPARE(t.dialogos().texts(), QStringList({"No hay QSOs para Editar!"}));
        QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Exclamation);
    }

    // A legend counting no QSO opens nothing.
    void leyendaSinQSOs() {
        ProgramaDePrueba t;
        llenar(t, 1);
        const QStringList celdas = filaDeLista(t->form1(), t->form1().ListView2->topLevelItem(0)->text(1).toLongLong());
        // The legend claims zero QSOs while the list still holds a row; the openers go by the
        // legend.
        t->form1().Label6->setText("Log: Base, con 0 QSOs");
        // Preset so the test can see that FormularioLlamador still becomes "Form1" and
        // EditandoDesdeLista stays false, even though nothing opens.
        t->FormularioLlamador = "Form6";
        bool visto = false;
        conEditor(t, [&](Form5 &) { visto = true; }, [&] { EditarQSODesdeFila(t.p(), celdas); });
        QVERIFY(!visto);
        QCOMPARE(t->FormularioLlamador, QStringLiteral("Form1"));
        QVERIFY(!t->EditandoDesdeLista);
        // The search opener refuses too, but with a message; texts() holding that single message
        // proves the list opener showed none.
        conEditor(t, [&](Form5 &) { visto = true; }, [&] { EditarQSODesdeBusqueda(t.p(), celdas); });
        QVERIFY(!visto);
        QCOMPARE(t.dialogos().texts(), QStringList({"No hay QSOs para exportar!"}));
    }

    // Every opener shows the own SOTA reference as stored, upper-cased within Windows-1252 where
    // the box is upper-cased (the main list and F5), and "Guardar" with nothing edited stores
    // what it shows, which the ADIF record then carries; the satellite's name is stored
    // upper-cased within Windows-1252 too.
    void mayusculasPorAbridor_data() {
        QTest::addColumn<int>("abridor");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("muestra");
        // The openers sit in a table so each gets the same three stored values; `abridor` travels
        // as an int through the data column and is cast back in the test.
        const struct {
            const char *nombre;
            AbridorEditor a;
        } abridores[] = {{"lista", AbridorEditor::ListaPrincipal}, {"F5", AbridorEditor::TeclaF5},
                         {"busqueda", AbridorEditor::Busqueda}};
        for (const auto &a : abridores) {
            // The list and F5 upper-case the own SOTA they show; the search opener shows it as
            // stored.
            const bool principal = a.a != AbridorEditor::Busqueda;
            // "µ" has no upper case in Windows-1252, so it stays for every opener. "ÿ" becomes
            // "Ÿ", and "ω", outside the code page, is left as is while the Latin letters around it
            // are raised.
            QTest::addRow("%s, micro", a.nombre) << int(a.a) << "LU/µ" << "LU/µ";
            QTest::addRow("%s, minusculas", a.nombre) << int(a.a) << "lu/µ-ÿ" << (principal ? "LU/µ-Ÿ" : "lu/µ-ÿ");
            QTest::addRow("%s, sin Cp1252", a.nombre) << int(a.a) << "lu/ω" << (principal ? "LU/ω" : "lu/ω");
        }
    }
    void mayusculasPorAbridor() {
        QFETCH(int, abridor);
        QFETCH(QString, guardado);
        QFETCH(QString, muestra);
        ProgramaDePrueba t;
        t.filas("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)", {kLog});
        QSO q;
        q.mysota = guardado;
        // The satellite name is stored upper-cased whatever the opener: "qo-µ" comes back as
        // "QO-µ", keeping its "µ".
        q.satelite = "qo-µ";
        const long long id = insertar(t, q);
        t->NombreLogActual = kLog;
        CargarPaginaLog(t.p(), kLog, 1);
        const QStringList celdas = filaDeLista(t->form1(), id);
        QString visto;
        const Resultado r = conEditor(t, [&](Form5 &f) {
            visto = f.MYSOTA->text();
            // Guardar with nothing edited, so the own SOTA stored at column 19 is exactly what the
            // box showed.
            f.Command1->click();
        }, [&] {
            switch (AbridorEditor(abridor)) {
            case AbridorEditor::ListaPrincipal: EditarQSODesdeFila(t.p(), celdas); break;
            case AbridorEditor::TeclaF5: EditarQSOPorId(t.p(), QString::number(id)); break;
            case AbridorEditor::Busqueda: EditarQSODesdeBusqueda(t.p(), celdas); break;
            }
        });
        QVERIFY(r.corrio);
        QCOMPARE(visto, muestra);
        QCOMPARE(fila(t, id)[19].toString(), muestra);
        QCOMPARE(fila(t, id)[14].toString(), QStringLiteral("QO-µ"));
        // Reloads so the list cells that RegistroAdif reads carry the stored values.
        CargarPaginaLog(t.p(), kLog, 1);
        const auto registro = RegistroAdif(filaDeLista(t->form1(), id), false);
        QVERIFY(registro);
        // The MY_SOTA_REF check runs only for values that come through a round trip to
        // Windows-1252 unchanged; "LU/ω" does not.
        if (rt::deCp1252(rt::aCp1252(muestra)) == muestra) // else the export's own message
            QVERIFY2(registro->contains(CampoAdif("MY_SOTA_REF", muestra)), qPrintable(*registro));
    }

    // The search window's opener: its own lists; Esc tells the search window to keep its rows.
    void abreDesdeBusqueda() {
        ProgramaDePrueba t;
        llenar(t, 1);
        QStringList celdas = filaDeLista(t->form1(), t->form1().ListView2->topLevelItem(0)->text(1).toLongLong());
        // Cell 5 is the mode and cell 21 the own SOTA; only the cells change, and the base row
        // keeps SSB.
        celdas[5] = "Echo";
        celdas[21] = "lu/cb-002";
        QStringList modos, mhz;
        QString mysota;
        conEditor(t, [&](Form5 &f) {
            modos = items(f.Combo2);
            mhz = items(f.mhz);
            mysota = f.MYSOTA->text();
            QCOMPARE(f.Combo2->currentText(), QStringLiteral("Echo"));
            QTest::keyClick(f.Text2, Qt::Key_Escape);
        }, [&] { EditarQSODesdeBusqueda(t.p(), celdas); });
        // The search opener builds shorter lists: six modes, with Echo but no "Echo IP", and 33
        // MHz entries where 51 and 52 lead to 220, against 53 and 54 then 144 in the main list.
        QCOMPARE(modos, QStringList({"SSB", "CW", "FM", "AM", "DVoice", "Echo"}));
        QCOMPARE(mhz.size(), 33);
        QCOMPARE(mhz.mid(12, 3), QStringList({"51", "52", "220"}));
        QCOMPARE(mysota, QStringLiteral("lu/cb-002"));
        // Esc from the search opener sets SaltarRecargaBusqueda and unloads the editor.
        QVERIFY(t->SaltarRecargaBusqueda);
        QVERIFY(!t->form5Cargado());
    }

    // Storing rewrites the twenty columns by id and reloads the page that was showing.
    void guardaYRecargaLaPagina() {
        ProgramaDePrueba t;
        llenar(t, 25, 21); // page 2: LU20AA .. LU24AA
        Form1 &f1 = t->form1();
        QCOMPARE(estaciones(f1).first(), QStringLiteral("LU20AA"));
        // Takes the third row of page 2, so the reload after storing can be checked against the
        // same page.
        const long long id = f1.ListView2->topLevelItem(2)->text(1).toLongLong();
        // PvO is set to '2' in the base and the page reloaded, so the cells handed to the editor
        // carry it; the store below still writes PvO as the empty text.
        t.filas("UPDATE Tabla1 SET PvO='2' WHERE id=?", {id});
        CargarPaginaLog(t.p(), kLog, 21);
        const QStringList celdas = filaDeLista(f1, id);

        const Resultado r = conEditor(t, [&](Form5 &f) {
            f.Text2->clear();
            // Lower-case input is upper-cased by the key filters: "lu1dz" is stored as "LU1DZ" and
            // "lu2aa/p" as "LU2AA/P".
            QTest::keyClicks(f.Text2, "lu1dz");
            f.Text1->clear();
            QTest::keyClicks(f.Text1, "lu2aa/p");
            f.Text3->clear();
            QTest::keyClicks(f.Text3, "lu3aa");
            f.Text4->clear();
            QTest::keyClicks(f.Text4, "01/02/2025");
            f.Text5->clear();
            QTest::keyClicks(f.Text5, "23:59");
            f.Combo2->setCurrentText("CW");
            f.Text6->clear();
            QTest::keyClicks(f.Text6, "599");
            f.Text7->clear();
            QTest::keyClicks(f.Text7, "5");
            f.Text8->clear();
            // The apostrophe is gone by the time the store is done, leaving "Its fine" in both the
            // field and the base.
            QTest::keyClicks(f.Text8, "It's fine");
            f.Text10->clear();
            QTest::keyClicks(f.Text10, "fe48aa");
            f.Text11->clear();
            QTest::keyClicks(f.Text11, "gg12");
            f.Check1->setChecked(true);
            QTest::keyClicks(f.Text12, "so-50");
            f.Check1->setChecked(false); // a hidden satellite name is stored too
            // References are trimmed: "lu/ba-001  " and " lu/cb-002" are stored as "LU/BA-001" and
            // "LU/CB-002", while IOTA, which has no key filter, keeps "ar-0001" in lower case.
            QTest::keyClicks(f.SOTA, "lu/ba-001  ");
            QTest::keyClicks(f.MYSOTA, " lu/cb-002");
            QTest::keyClicks(f.IOTA, "ar-0001 ");
            QTest::keyClicks(f.POTA, "ar-0002");
            f.Command1->click();
            // A successful store hides the editor without unloading it.
            QVERIFY(!f.isVisible());
            QCOMPARE(f.Text8->text(), QStringLiteral("Its fine"));
            QCOMPARE(f.SOTA->text(), QStringLiteral("LU/BA-001"));
            QCOMPARE(f.Text12->text(), QStringLiteral("SO-50"));
        }, [&] { EditarQSODesdeFila(t.p(), celdas); });
        QVERIFY(!r.abiertoTrasPaso);
        QVERIFY(t->form5Cargado()); // hidden, not unloaded
        QCOMPARE(t.dialogos().shown.size(), 0);
        const QVariantList v = fila(t, id);
        // The band stays "20m" because the MHz was not touched. Argento, written empty by
        // insertar, reads "Buenos Aires" after the store.
        QCOMPARE(v.mid(0, 21), QVariantList({"CW", "20m", "LU2AA/P", "LU1DZ", "01/02/2025", "23:59", "599", "5",
                                             "Its fine", "LU3AA", "FE48AA", "GG12", "14.200", "", "SO-50",
                                             "Buenos Aires", "LU/BA-001", "ar-0001", "AR-0002", "LU/CB-002",
                                             kLog}));
        QCOMPARE(v[21].toString(), QStringLiteral("text")); // PvO is the empty text, not Null
        // Same page, with the edited row.
        QCOMPARE(t->PrimerRegistroPagina, 21);
        QVERIFY(!f1.ListView2->isHidden());
        // The page keeps its five rows with LU1DZ in place of the edited one, and the count at 540
        // shows that no row was added.
        QCOMPARE(f1.ListView2->topLevelItemCount(), 5);
        QCOMPARE(filaDeLista(f1, id).value(2), QStringLiteral("LU1DZ"));
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE Modo<>''")[0][0].toInt(), 25);
    }

    // A date that the editor shows with "-" is stored with "/"; other rows are untouched.
    void soloSuFila() {
        ProgramaDePrueba t;
        llenar(t, 3);
        // LU1AA is the middle QSO, dated 13/12/2026 by llenar. Every other row, the log-name row
        // included, is captured whole to compare afterwards.
        const long long id = t.filas("SELECT id FROM Tabla1 WHERE Estacion='LU1AA'")[0][0].toLongLong();
        const auto antes = t.filas("SELECT * FROM Tabla1 WHERE id<>? ORDER BY id", {id});
        conEditor(t, [&](Form5 &f) {
            QTest::keyClicks(f.Text8, "!");
            f.Command1->click();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        QCOMPARE(t.filas("SELECT * FROM Tabla1 WHERE id<>? ORDER BY id", {id}), antes);
        QCOMPARE(fila(t, id)[8].toString(), QStringLiteral("Buen QSO!"));
        // The date comes back as "13/12/2026"; the stored hour "13:05:42" is rewritten as "13:05".
        QCOMPARE(fila(t, id)[4].toString(), QStringLiteral("13/12/2026"));
        QCOMPARE(fila(t, id)[5].toString(), QStringLiteral("13:05")); // the editor keeps hours and minutes
    }

    // The checks of "Guardar", in their order; nothing is written and the editor stays open.
    void rechazosAlGuardar_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("satelite");
        QTest::addColumn<QString>("micall");
        QTest::addColumn<QString>("estacion");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("rse");
        QTest::addColumn<QString>("rsr");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("estilo");
        QTest::addColumn<QString>("foco");
        // The rows run in the order of the checks: satellite name, own station, operator, the two
        // reports, date, hour. The first three show Critical messages and the rest Exclamation;
        // `foco` is the objectName of the field that must hold the focus afterwards.
        const int crit = int(MsgStyle::Critical), excl = int(MsgStyle::Exclamation);
        QTest::newRow("satelite") << "Sat" << "  " << "LU9XYZ" << "LU1ABC" << "LU8OPR" << "59" << "57"
                                  << "14/12/2026" << "13:05" << "Debe agregar el nombre del Satélite" << crit
                                  << "Text12";
        QTest::newRow("propia") << "SSB" << "" << "LU9XYZ" << "LU9XYZ" << "LU8OPR" << "59" << "57"
                                << "14/12/2026" << "13:05" << "QSO con la propia estación???" << crit << "Text2";
        // With MyCall and the station both empty they are equal, so the own-station message wins
        // even though the operator is empty too.
        QTest::newRow("ambas vacias") << "SSB" << "" << "" << "" << "" << "" << ""
                                      << "14/12/2026" << "13:05" << "QSO con la propia estación???" << crit
                                      << "Text2";
        // MyCall differs from the station here, while the station and the operator are both empty,
        // and the operator message is the one shown.
        QTest::newRow("operador") << "SSB" << "" << "LU9XYZ" << "" << "" << "59" << "57"
                                  << "14/12/2026" << "13:05" << "QSO con el Operador???" << crit << "Text2";
        QTest::newRow("rse blancos") << "SSB" << "" << "LU9XYZ" << "LU1ABC" << "LU8OPR" << "  " << "57"
                                     << "14/12/2026" << "13:05" << "Reporte incorrecto!" << excl << "Text6";
        // A single-digit RSE "5" passes; only the empty RSR is refused.
        QTest::newRow("rsr vacio") << "SSB" << "" << "LU9XYZ" << "LU1ABC" << "LU8OPR" << "5" << ""
                                   << "14/12/2026" << "13:05" << "Reporte incorrecto!" << excl << "Text7";
        // 31/02 is refused as a day that does not exist, with the same message as a badly
        // formatted date.
        QTest::newRow("fecha") << "SSB" << "" << "LU9XYZ" << "LU1ABC" << "LU8OPR" << "5" << "5"
                               << "31/02/2026" << "13:05" << "Error Fecha!\r\nFormato: DD/MM/AAAA" << excl
                               << "Text4";
        QTest::newRow("hora") << "SSB" << "" << "LU9XYZ" << "LU1ABC" << "LU8OPR" << "5" << "5"
                              << "14/12/2026" << "24:00" << "Error Hora!\r\nMayor de 23." << excl << "Text5";
    }
    void rechazosAlGuardar() {
        QFETCH(QString, modo);
        QFETCH(QString, satelite);
        QFETCH(QString, micall);
        QFETCH(QString, estacion);
        QFETCH(QString, operador);
        QFETCH(QString, rse);
        QFETCH(QString, rsr);
        QFETCH(QString, fecha);
        QFETCH(QString, hora);
        QFETCH(QString, mensaje);
        QFETCH(int, estilo);
        QFETCH(QString, foco);
        ProgramaDePrueba t;
        llenar(t, 1);
        const long long id = t.filas("SELECT id FROM Tabla1 WHERE Modo<>''")[0][0].toLongLong();
        const QVariantList antes = fila(t, id);
        QString enfocado;
        bool visible = false, sateliteVisible = false;
        const Resultado r = conEditor(t, [&](Form5 &f) {
            activar(f);
            // A mode missing from this opener's list, such as "Sat" in the main-list list, is
            // appended and selected so the satellite check can be reached.
            const int i = f.Combo2->findText(modo);
            if (i >= 0)
                f.Combo2->setCurrentIndex(i);
            else {
                f.Combo2->addItem(modo);
                f.Combo2->setCurrentIndex(f.Combo2->count() - 1);
            }
            f.Text12->setText(satelite);
            f.Text1->setText(micall);
            f.Text2->setText(estacion);
            f.Text3->setText(operador);
            f.Text6->setText(rse);
            f.Text7->setText(rsr);
            f.Text4->setText(fecha);
            f.Text5->setText(hora);
            // The focus starts in the remarks, so any other field focused after the click was
            // moved there by the failing check.
            f.Text8->setFocus();
            f.Command1->click();
            enfocado = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            visible = f.isVisible();
            sateliteVisible = f.Text12->isVisible() && f.Label5[1]->isVisible();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        // A refused store leaves the editor open, so conEditor closes it; the row read back must
        // equal the one read before.
        QVERIFY(r.abiertoTrasPaso);
        QVERIFY(visible);
        QCOMPARE(t.dialogos().texts(), QStringList({mensaje}));
        QCOMPARE(int(t.dialogos().shown[0].style), estilo);
        QCOMPARE(enfocado, foco);
        if (foco == "Text12")
            QVERIFY(sateliteVisible); // the hidden satellite field is shown to take the name
        QCOMPARE(fila(t, id), antes);
    }

    // A single-digit report is accepted; an own call only differs from the worked call.
    void reporteDeUnDigito() {
        ProgramaDePrueba t;
        llenar(t, 1);
        const long long id = t.filas("SELECT id FROM Tabla1 WHERE Modo<>''")[0][0].toLongLong();
        conEditor(t, [&](Form5 &f) {
            f.Text6->setText("5");
            f.Text7->setText("9");
            // F5's mode list holds "Sat", so setCurrentText selects it and the satellite check
            // needs a name. The name is given in lower case and stored as "ISS".
            f.Combo2->setCurrentText("Sat");
            f.Text12->setText("iss");
            f.Command1->click();
        }, [&] { EditarQSOPorId(t.p(), QString::number(id)); });
        QCOMPARE(t.dialogos().shown.size(), 0);
        // Columns 6 and 7, RSE and RSR, keep their single digits.
        QCOMPARE(fila(t, id).mid(6, 2), QVariantList({"5", "9"}));
        QCOMPARE(fila(t, id)[0].toString(), QStringLiteral("Sat"));
        QCOMPARE(fila(t, id)[14].toString(), QStringLiteral("ISS"));
    }

    // Key filters: upper-cased or dropped as typed; typing limits.
    void filtrosDeTeclas_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        // The station field keeps letters, digits, "/" and "?", upper-cased; "-", the space and
        // "ñ" are dropped as typed.
        QTest::newRow("senal") << "Text2" << "lu1-abc/p ñ?" << "LU1ABC/P?";
        QTest::newRow("operador") << "Text3" << "lu8.opr" << "LU8OPR";
        QTest::newRow("grilla") << "Text11" << "gf05ab" << "GF05AB";
        // A grid refuses a digit as its first character and stops at six characters; "?" is
        // dropped from the own grid.
        QTest::newRow("grilla digito primero") << "Text11" << "1gf" << "GF";
        QTest::newRow("grilla pregunta") << "Text10" << "g?f0?5" << "GF05";
        QTest::newRow("grilla larga") << "Text10" << "gf05abcd" << "GF05AB";
        // The date field keeps only digits and "/", and the hour field only digits and ":",
        // without checking their shape while typing.
        QTest::newRow("fecha") << "Text4" << "1a/2-3/2024x" << "1/23/2024";
        QTest::newRow("hora") << "Text5" << "12h:3a4" << "12:34";
        // SOTA keeps the space. IOTA has no filter and keeps lower case, reports and kHz stop at
        // three characters, and the satellite field keeps lower case while typing.
        QTest::newRow("sota") << "SOTA" << "lu/ba-001 x" << "LU/BA-001 X";
        QTest::newRow("mysota") << "MYSOTA" << "lu/cb-1" << "LU/CB-1";
        QTest::newRow("pota") << "POTA" << "ar-0001" << "AR-0001";
        QTest::newRow("iota sin filtro") << "IOTA" << "ar-0001" << "ar-0001";
        QTest::newRow("rse tres") << "Text6" << "5999" << "599";
        QTest::newRow("khz tres") << "Text9" << "1234" << "123";
        QTest::newRow("satelite") << "Text12" << "so-50" << "so-50";
        // Upper-cased within the code page: "µ" has no upper case there, "ÿ" has.
        QTest::newRow("mysota micro") << "MYSOTA" << "lu/µ" << "LU/µ";
        QTest::newRow("sota y con dieresis") << "SOTA" << "ÿ-µ" << "Ÿ-µ";
    }
    void filtrosDeTeclas() {
        QFETCH(QString, campo);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        ProgramaDePrueba t;
        llenar(t, 1);
        QString texto;
        conEditor(t, [&](Form5 &f) {
            // Fields are found by objectName, the names the data rows give.
            auto *c = f.findChild<QLineEdit *>(campo);
            QVERIFY(c);
            c->clear();
            teclear(c, tecleado);
            QTest::keyClick(c, Qt::Key_Return); // Enter types nothing and presses no button
            texto = c->text();
            QVERIFY(f.isVisible());
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), t->form1().ListView2->topLevelItem(0)->text(1).toLongLong())); });
        QCOMPARE(texto, queda);
    }

    // Text that reaches a field by any way goes in and is stored as the same characters typed.
    void textoQueLlega_data() { llegada::filasPorVia(); }
    // Gives one row for each way text can reach a field, taken from llegada::filasPorVia. Every
    // way passes through the same filters, so the expected texts do not depend on the row.
    void textoQueLlega() {
        QFETCH(int, via);
        ProgramaDePrueba t;
        llenar(t, 1);
        const long long id = t->form1().ListView2->topLevelItem(0)->text(1).toLongLong();
        const auto como = llegada::Via(via);
        QStringList textos;
        conEditor(t, [&](Form5 &f) {
            activar(f);
            // The station drops "-", the space, "ñ" and the newline; POTA drops the tab; the
            // report stops at "599"; the remarks drop the tab, line and paragraph separators, CR,
            // LF and the byte-order mark, leaving "buenQSOµ".
            textos << llegada::enCampo(f.Text2, como, "lu1-abc/p ñ?\n") << llegada::enCampo(f.MYSOTA, como, "lu/µ")
                   << llegada::enCampo(f.POTA, como, "ar-µ\t1") << llegada::enCampo(f.Text6, como, "5999")
                   << llegada::enCampo(f.Text8, como, "buen\tQSO\u2028\r\n\ufeffµ\u2029");
            f.Command1->click();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        QCOMPARE(textos, (QStringList{"LU1ABC/P?", "LU/µ", "AR-µ1", "599", "buenQSOµ"}));
        const QVariantList v = fila(t, id);
        // The base gets exactly the texts the fields held: station, RSE, remarks, POTA and own
        // SOTA.
        QCOMPARE(v[3].toString(), QStringLiteral("LU1ABC/P?"));
        QCOMPARE(v[6].toString(), QStringLiteral("599"));
        QCOMPARE(v[8].toString(), QStringLiteral("buenQSOµ"));
        QCOMPARE(v[18].toString(), QStringLiteral("AR-µ1"));
        QCOMPARE(v[19].toString(), QStringLiteral("LU/µ"));
    }

    // Long stored values are shown and stored whole; Backspace still works in a full field.
    void valoresLargosSeConservan() {
        ProgramaDePrueba t;
        t.filas("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)", {kLog});
        QSO q;
        // 70 characters of remarks, a 21-character SOTA, and below them an 8-character own grid
        // and a lower-case other grid all go past the typing limits and filters.
        q.obs = QString(70, 'x');
        q.sota = "LU/BA-001-EXTRA-LARGO";
        const long long id = insertar(t, q);
        t.filas("UPDATE Tabla1 SET SuGrid='gf05ab', MiGrid='GF05AB12' WHERE id=?", {id});
        t->NombreLogActual = kLog;
        CargarPaginaLog(t.p(), kLog, 1);
        conEditor(t, [&](Form5 &f) {
            // Loading shows all of these untouched, lower case included.
            QCOMPARE(f.Text8->text().size(), 70);
            QCOMPARE(f.Text11->text(), QStringLiteral("gf05ab"));
            QCOMPARE(f.Text10->text(), QStringLiteral("GF05AB12"));
            // End then Backspace turns "59" into "5", and typing "8" makes "58".
            QTest::keyClick(f.Text6, Qt::Key_End);
            QTest::keyClick(f.Text6, Qt::Key_Backspace);
            QTest::keyClicks(f.Text6, "8");
            QTest::keyClicks(f.Text8, "y"); // full: dropped
            f.Command1->click();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        // After Guardar the long values come back whole; only RSE changed.
        const QVariantList v = fila(t, id);
        QCOMPARE(v[6].toString(), QStringLiteral("58"));
        QCOMPARE(v[8].toString(), QString(70, 'x'));
        QCOMPARE(v[10].toString(), QStringLiteral("GF05AB12"));
        QCOMPARE(v[11].toString(), QStringLiteral("gf05ab"));
        QCOMPARE(v[16].toString(), QStringLiteral("LU/BA-001-EXTRA-LARGO"));
    }

    // Field tests on leaving a field: message, focus back, text unchanged.
    void pruebasAlSalir_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        // The own grid (Text10) needs six characters or nothing, the other grid (Text11) takes
        // four, and three is refused in both.
        QTest::newRow("grilla propia 4") << "Text10" << "GF05" << "Grilla incorrecta!";
        QTest::newRow("grilla propia 3") << "Text10" << "GF0" << "Grilla incorrecta!";
        QTest::newRow("grilla propia 6") << "Text10" << "GF05AB" << "";
        QTest::newRow("grilla propia vacia") << "Text10" << "" << "";
        QTest::newRow("su grilla 4") << "Text11" << "GF05" << "";
        QTest::newRow("su grilla 3") << "Text11" << "GF0" << "Grilla incorrecta!";
        // A date must be DD/MM/AAAA with slashes and a real day: 29/02/2024 passes as a leap day,
        // while 31/02/2024, a two-digit year, dashes and an empty field fail.
        QTest::newRow("fecha 8") << "Text4" << "01/02/24" << "Error Fecha!\r\nFormato: DD/MM/AAAA";
        QTest::newRow("fecha guiones") << "Text4" << "01-02-2024" << "Error Fecha!\r\nFormato: DD/MM/AAAA";
        QTest::newRow("31 febrero") << "Text4" << "31/02/2024" << "Error Fecha!\r\nFormato: DD/MM/AAAA";
        QTest::newRow("fecha vacia") << "Text4" << "" << "Error Fecha!\r\nFormato: DD/MM/AAAA";
        QTest::newRow("fecha buena") << "Text4" << "29/02/2024" << "";
        // The hour needs HH:MM: "24:00" fails on the hour, "12:60" on the minutes, and "1200" or
        // an empty field on the format.
        QTest::newRow("24:00") << "Text5" << "24:00" << "Error Hora!\r\nMayor de 23.";
        QTest::newRow("12:60") << "Text5" << "12:60" << "Error Minutos!\r\nMayor de 59.";
        QTest::newRow("1200") << "Text5" << "1200" << "Error Hora!\r\nFormato: HH:MM";
        QTest::newRow("hora vacia") << "Text5" << "" << "Error Hora!\r\nFormato: HH:MM";
        QTest::newRow("23:59") << "Text5" << "23:59" << "";
    }
    void pruebasAlSalir() {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        ProgramaDePrueba t;
        llenar(t, 1);
        QString enfocado, queda;
        bool focoAlMensaje = false;
        conEditor(t, [&](Form5 &f) {
            activar(f);
            auto *c = f.findChild<QLineEdit *>(campo);
            c->setText(texto);
            // Records whether the field under test holds the focus at the moment the message
            // appears.
            t.dialogos().onShow = [&](const FakeDialogs::Shown &) { focoAlMensaje = QApplication::focusWidget() == c; };
            salir(c, f.Text8);
            enfocado = QApplication::focusWidget()->objectName();
            queda = c->text();
            // Moving on once the field is right: no further message.
            if (!mensaje.isEmpty()) {
                // A valid value followed by leaving again must raise no second message, which the
                // single-text comparison at 806 checks.
                c->setText(campo == "Text4" ? "01/02/2024" : campo == "Text5" ? "12:00" : "GF05AB");
                f.Text8->setFocus();
            }
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), t->form1().ListView2->topLevelItem(0)->text(1).toLongLong())); });
        // Cleared here because the hook captures this test's locals by reference.
        t.dialogos().onShow = nullptr;
        QCOMPARE(t.dialogos().texts(), mensaje.isEmpty() ? QStringList() : QStringList({mensaje}));
        if (!mensaje.isEmpty()) {
            QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Exclamation);
            QCOMPARE(enfocado, campo);
            // Date and time take the focus before the message, the grids after it.
            QCOMPARE(focoAlMensaje, campo == "Text4" || campo == "Text5");
        } else {
            QCOMPARE(enfocado, QStringLiteral("Text8"));
        }
        // The refused text stays in the field as typed; it is neither cleared nor corrected.
        QCOMPARE(queda, texto);
    }

    // kHz completion on leaving, then the band rule with its warning.
    void bandaAlSalirDeKHz_data() {
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<QString>("khz");
        QTest::addColumn<QString>("completo");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<bool>("fuera");
        // Leaving the kHz field pads it on the right with zeros to three digits: "5" becomes
        // "500", "25" becomes "250", and an empty field becomes "000".
        QTest::newRow("5") << "14" << "5" << "500" << "20m" << false;
        QTest::newRow("25") << "14" << "25" << "250" << "20m" << false;
        QTest::newRow("vacio") << "14" << "" << "000" << "20m" << false;
        // The MHz picks the band label: 3 gives 80m, 10 gives 30m, 24 gives 12m, 435 gives 70cm.
        // 3.450, 10.260 and 24.800 are flagged as out of band, while 3.500 is accepted.
        QTest::newRow("80m bajo") << "3" << "45" << "450" << "80m" << true;
        QTest::newRow("80m bien") << "3" << "5" << "500" << "80m" << false;
        QTest::newRow("30m alto") << "10" << "26" << "260" << "30m" << true;
        QTest::newRow("12m bajo") << "24" << "8" << "800" << "12m" << true;
        QTest::newRow("70cm") << "435" << "1" << "100" << "70cm" << false;
    }
    void bandaAlSalirDeKHz() {
        QFETCH(QString, mhz);
        QFETCH(QString, khz);
        QFETCH(QString, completo);
        QFETCH(QString, banda);
        QFETCH(bool, fuera);
        ProgramaDePrueba t;
        llenar(t, 1);
        QString etiqueta, enfocado, texto;
        conEditor(t, [&](Form5 &f) {
            activar(f);
            f.mhz->setCurrentText(mhz);
            t.dialogos().clear(); // choosing the MHz runs the rule on the old kHz
            f.Text9->setText(khz);
            // Leaving for Text6 runs the completion and then the band rule.
            salir(f.Text9, f.Text6);
            etiqueta = f.Label11->text();
            enfocado = QApplication::focusWidget()->objectName();
            texto = f.Text9->text();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), t->form1().ListView2->topLevelItem(0)->text(1).toLongLong())); });
        QCOMPARE(texto, completo);
        QCOMPARE(etiqueta, banda);
        if (fuera) {
            // The warning joins the MHz, a point and the completed kHz, such as "3.450 KHz", then
            // a blank line and "Fuera de banda!"; the focus goes back to the kHz field.
            QCOMPARE(t.dialogos().texts(), QStringList({mhz + "." + completo + " KHz\r\n\r\nFuera de banda!"}));
            QCOMPARE(enfocado, QStringLiteral("Text9"));
        } else {
            QCOMPARE(t.dialogos().shown.size(), 0);
            QCOMPARE(enfocado, QStringLiteral("Text6"));
        }
    }

    // Choosing a MHz recomputes the band once the editor is shown, never while it is filled.
    void bandaAlElegirMHz() {
        ProgramaDePrueba t;
        t.filas("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)", {kLog});
        QSO q;
        q.banda = "20m";
        q.frecuencia = "3.450"; // stored band and frequency disagree, and the kHz is out of band
        const long long id = insertar(t, q);
        t->NombreLogActual = kLog;
        CargarPaginaLog(t.p(), kLog, 1);
        QString alAbrir, trasElegir;
        int mensajesAlAbrir = -1;
        conEditor(t, [&](Form5 &f) {
            // Filling keeps the stored "20m" and shows no warning, even for 3.450.
            alAbrir = f.Label11->text();
            mensajesAlAbrir = int(t.dialogos().shown.size());
            // Once the editor is shown, choosing 7 MHz turns the label into "40m", and the store
            // writes band 40m with frequency "7.450".
            f.mhz->setCurrentText("7");
            trasElegir = f.Label11->text();
            f.Command1->click();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        QCOMPARE(alAbrir, QStringLiteral("20m"));
        QCOMPARE(mensajesAlAbrir, 0);
        QCOMPARE(trasElegir, QStringLiteral("40m"));
        QCOMPARE(fila(t, id)[1].toString(), QStringLiteral("40m"));
        QCOMPARE(fila(t, id)[12].toString(), QStringLiteral("7.450"));

        // With the kHz out of band for the chosen MHz, the warning comes at once.
        CargarPaginaLog(t.p(), kLog, 1);
        // Clears the earlier messages so only the one raised by the choice is counted.
        t.dialogos().clear();
        conEditor(t, [&](Form5 &f) { f.mhz->setCurrentText("3"); },
                  [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        QCOMPARE(t.dialogos().texts(), QStringList({"3.450 KHz\r\n\r\nFuera de banda!"}));
    }

    // The satellite box shows and hides the field; the text stays.
    void casillaSatelite() {
        ProgramaDePrueba t;
        llenar(t, 1);
        conEditor(t, [&](Form5 &f) {
            QVERIFY(!f.Text12->isVisible());
            // A click on Check1 shows the field and its label; a second click hides both but keeps
            // the typed "AO-7".
            QTest::mouseClick(f.Check1, Qt::LeftButton);
            QVERIFY(f.Text12->isVisible());
            QVERIFY(f.Label5[1]->isVisible());
            f.Text12->setText("AO-7");
            QTest::mouseClick(f.Check1, Qt::LeftButton);
            QVERIFY(!f.Text12->isVisible());
            QVERIFY(!f.Label5[1]->isVisible());
            QCOMPARE(f.Text12->text(), QStringLiteral("AO-7"));
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), t->form1().ListView2->topLevelItem(0)->text(1).toLongLong())); });
    }

    // The queued answer to the deletion question: "no" keeps the row, "si" deletes it.
    void eliminar_data() {
        QTest::addColumn<bool>("si");
        QTest::newRow("no") << false;
        QTest::newRow("si") << true;
    }
    void eliminar() {
        QFETCH(bool, si);
        ProgramaDePrueba t;
        llenar(t, 25, 21);
        Form1 &f1 = t->form1();
        // The second row of page 2, records from 21 of 25, so the reload can be checked against
        // the same page.
        const long long id = f1.ListView2->topLevelItem(1)->text(1).toLongLong();
        // The fake dialogs hand out queued answers; this one replies to the single question.
        t.dialogos().answers << (si ? MsgResult::Yes : MsgResult::No);
        bool visible = true;
        const Resultado r = conEditor(t, [&](Form5 &f) {
            f.Command2->click();
            visible = f.isVisible();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(f1, id)); });
        // Either answer leaves the editor hidden but still loaded.
        QVERIFY(!r.abiertoTrasPaso);
        QVERIFY(!visible);
        QVERIFY(t->form5Cargado());
        QCOMPARE(t.dialogos().shown.size(), 1);
        const FakeDialogs::Shown &m = t.dialogos().shown[0];
        // The question names the QSO's id and asks with Question style and Yes and No buttons.
        QCOMPARE(m.text, QStringLiteral("Elimina el QSO #%1?\r\n\r\nLos datos no se podrán recuperar!").arg(id));
        QCOMPARE(m.style, MsgStyle::Question);
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE id=?", {id})[0][0].toInt(), si ? 0 : 1);
        // The page that was showing is loaded again, with the row gone after a deletion.
        QCOMPARE(t->PrimerRegistroPagina, 21);
        QVERIFY(!f1.ListView2->isHidden());
        QCOMPARE(f1.ListView2->topLevelItemCount(), si ? 4 : 5);
        QCOMPARE(filaDeLista(f1, id).isEmpty(), si);
        // The legend counts QSOs, 25 or 24, and leaves out the log-name row that llenar adds.
        QCOMPARE(f1.Label6->text(), QStringLiteral("Log: Base, con %1 QSOs").arg(si ? 24 : 25));
    }

    // "No" is the default answer of the deletion question.
    void eliminarPorDefectoNo() {
        ProgramaDePrueba t;
        llenar(t, 1);
        const long long id = t.filas("SELECT id FROM Tabla1 WHERE Modo<>''")[0][0].toLongLong();
        // No answer is queued, so the question gets whatever the fake dialogs return for an empty
        // queue; the row must still be there afterwards.
        conEditor(t, [&](Form5 &f) { f.Command2->click(); },
                  [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE id=?", {id})[0][0].toInt(), 1);
    }

    // A QSO deleted meanwhile: storing changes nothing and the list is reloaded.
    void guardarQSOBorrado() {
        ProgramaDePrueba t;
        llenar(t, 2);
        // The cells are taken before the row is deleted, so the editor opens on a QSO the base no
        // longer has.
        const long long id = t.filas("SELECT id FROM Tabla1 WHERE Estacion='LU1AA'")[0][0].toLongLong();
        const QStringList celdas = filaDeLista(t->form1(), id);
        t.filas("DELETE FROM Tabla1 WHERE id=?", {id});
        bool visible = true;
        conEditor(t, [&](Form5 &f) {
            // Storing then updates no row and shows no message; it hides the editor and reloads
            // the list, which now has one row.
            f.Command1->click();
            visible = f.isVisible();
        }, [&] { EditarQSODesdeFila(t.p(), celdas); });
        QVERIFY(!visible);
        QCOMPARE(t.dialogos().shown.size(), 0);
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE Modo<>''")[0][0].toInt(), 1);
        QCOMPARE(t->form1().ListView2->topLevelItemCount(), 1);
    }

    // A failing statement shows the engine's text; the editor stays open with the edit, and a
    // second try after the failure is gone stores it.
    void falloDeLaBase() {
        ProgramaDePrueba t;
        llenar(t, 1);
        const long long id = t.filas("SELECT id FROM Tabla1 WHERE Modo<>''")[0][0].toLongLong();
        QStringList textos;
        bool abiertoTrasFallo = false, abiertoTrasBorrar = false;
        QString obs;
        conEditor(t, [&](Form5 &f) {
            QTest::keyClicks(f.Text8, " editado");
            // Renaming the table makes every statement on Tabla1 fail, so both Guardar and the
            // deletion below report the engine's text, which names Tabla1.
            t.filas("ALTER TABLE Tabla1 RENAME TO Guardada");
            f.Command1->click();
            abiertoTrasFallo = f.isVisible();
            obs = f.Text8->text();
            // Answers Yes to the deletion question, so the failing delete is actually tried.
            t.dialogos().answers << MsgResult::Yes;
            f.Command2->click();
            abiertoTrasBorrar = f.isVisible();
            textos = t.dialogos().texts();
            // With the name restored, the third Guardar stores the edit still held in the remarks
            // field.
            t.filas("ALTER TABLE Guardada RENAME TO Tabla1");
            f.Command1->click();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        QVERIFY(abiertoTrasFallo);
        QVERIFY(abiertoTrasBorrar);
        QCOMPARE(obs, QStringLiteral("Buen QSO editado"));
        // Three messages in order: the failed store in Plain style, the deletion question, then
        // the failed deletion.
        QCOMPARE(textos.size(), 3);
        QVERIFY2(textos[0].contains("Tabla1"), qPrintable(textos[0]));
        QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Plain);
        QVERIFY(textos[1].startsWith("Elimina el QSO #"));
        QVERIFY2(textos[2].contains("Tabla1"), qPrintable(textos[2]));
        QCOMPARE(fila(t, id)[8].toString(), QStringLiteral("Buen QSO editado"));
    }

    // F5 on a base that cannot be read says why and opens nothing.
    void falloAlAbrirPorId() {
        ProgramaDePrueba t;
        llenar(t, 1);
        // With Tabla1 renamed, reading the QSO fails: a single message names the table and the
        // step never runs.
        t.filas("ALTER TABLE Tabla1 RENAME TO Guardada");
        bool visto = false;
        conEditor(t, [&](Form5 &) { visto = true; }, [&] { EditarQSOPorId(t.p(), "1"); });
        QVERIFY(!visto);
        QCOMPARE(t.dialogos().shown.size(), 1);
        QVERIFY2(t.dialogos().lastText().contains("Tabla1"), qPrintable(t.dialogos().lastText()));
    }

    // A hidden editor keeps the box and the indicators; after Esc the next opening starts afresh.
    void estadoEntreAperturas() {
        ProgramaDePrueba t;
        llenar(t, 2);
        const long long id = t.filas("SELECT id FROM Tabla1 WHERE Estacion='LU1AA'")[0][0].toLongLong();
        conEditor(t, [&](Form5 &f) {
            // Guardar only hides the editor, so the ticked box survives to the next opening; Esc
            // then unloads it, and the third opening finds the box clear.
            f.Check1->setChecked(true);
            f.Command1->click();
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        bool marcada = false;
        conEditor(t, [&](Form5 &f) {
            marcada = f.Check1->isChecked();
            // Esc goes to the dialog itself, not to a field.
            QTest::keyClick(&f, Qt::Key_Escape);
        }, [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        QVERIFY(marcada);
        QVERIFY(!t->form5Cargado());
        conEditor(t, [&](Form5 &f) { marcada = f.Check1->isChecked(); },
                  [&] { EditarQSODesdeFila(t.p(), filaDeLista(t->form1(), id)); });
        QVERIFY(!marcada);
    }

    // The close box unloads like Esc; from the search window it keeps the search rows.
    void cajaDeCierre() {
        ProgramaDePrueba t;
        llenar(t, 1);
        const QStringList celdas = filaDeLista(t->form1(), t->form1().ListView2->topLevelItem(0)->text(1).toLongLong());
        // close() on an editor opened from the search window unloads it just as Esc does, and sets
        // SaltarRecargaBusqueda so the search rows are kept.
        const Resultado r = conEditor(t, [&](Form5 &f) { f.close(); }, [&] { EditarQSODesdeBusqueda(t.p(), celdas); });
        QVERIFY(!r.abiertoTrasPaso);
        QVERIFY(t->SaltarRecargaBusqueda);
        QVERIFY(!t->form5Cargado());
    }
};

// QTEST_MAIN creates the application and runs every private slot in turn, each after its _data
// slot; the .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstForm5)
#include "tst_form5.moc"

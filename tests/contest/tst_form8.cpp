// The contest manager: its list, creating, opening and deleting contests, from the main menu.
#include "AbrirConcurso.h"
#include "Llegada.h"
#include "contestadmin/Concursos.h"
#include "contest/ListaConcurso.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QTreeView>
#include <QtTest>

using concurso::fila;

namespace {
// Collects each top-level row of the manager's tree as its four column texts, in display order, so
// a test can compare the whole list in one QCOMPARE; an empty tree gives an empty list.
QList<QStringList> lista(Form8 &m) {
    QList<QStringList> r;
    for (int i = 0; i < m.ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = m.ListView1->topLevelItem(i);
        r << QStringList{it->text(0), it->text(1), it->text(2), it->text(3)};
    }
    return r;
}
} // namespace

// Every slot builds its own ProgramaDePrueba, so database rows, queued dialog answers and loaded
// forms start fresh in each test.
class TstForm8 : public QObject {
    Q_OBJECT
private slots:
    // With a call sign in Label2, the "cabro" action (Ctrl+O) loads the manager non-modal with
    // Option1 checked, and Form4 is prepared as well: mode changes suspended, SSB chosen among
    // four modes, "3" in mhz, "650" in Text1, the call sign copied into Text2, and column 1 of
    // ListView2 hidden.
    void desdeElMenu() {
        ProgramaDePrueba t;
        Form1 &f1 = t->form1();
        f1.Label2->setText("LU1AA");
        QAction *cabro = f1.findChild<QAction *>("cabro");
        QVERIFY(cabro && cabro->isEnabled());
        QCOMPARE(cabro->shortcut(), QKeySequence("Ctrl+O"));
        cabro->trigger();
        QVERIFY(t->form8Cargado());
        Form8 &m = t->form8();
        QVERIFY(m.isVisible());
        QVERIFY(!m.isModal());
        QCOMPARE(m.windowTitle(), QStringLiteral("Logs de Concursos ..."));
        QVERIFY(lista(m).isEmpty());
        QVERIFY(m.Option1->isChecked());
        Form4 &f = t->form4();
        QVERIFY(t->SuspenderCambioModo);
        QCOMPARE(f.Combo1->currentText(), QStringLiteral("SSB"));
        QCOMPARE(f.Combo1->count(), 4);
        QCOMPARE(f.mhz->currentText(), QStringLiteral("3"));
        QCOMPARE(f.Text1->text(), QStringLiteral("650"));
        QCOMPARE(f.Text2->text(), QStringLiteral("LU1AA"));
        QCOMPARE(f.modelo->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Corresponsal"));
        QVERIFY(f.ListView2->isColumnHidden(1));
        m.close();
        // QTRY_VERIFY keeps polling until its timeout, so the unload may finish after close() has
        // returned.
        QTRY_VERIFY(!t->form8Cargado()); // closing unloads it
    }

    // The name box has the focus at every opening, wherever it was left: first opening, again
    // while loaded, again after a contest was run, and again after the close box unloaded it.
    void focoEnElNombre() {
        ProgramaDePrueba t;
        fila(t, "CQ", "Incremental");
        QStringList focos;
        // Opens through the menu, records the focused widget's name (or "ninguno"), types "x"
        // there and appends Text1's text; "Text1:X" therefore means the focus was on Text1 and the
        // typing came out upper case.
        auto abrir = [&] {
            Form8 &m = concurso::menu(t);
            focos << (m.focusWidget() ? m.focusWidget()->objectName() : QString("ninguno"));
            if (m.focusWidget())
                QTest::keyClicks(m.focusWidget(), "x");
            focos.last() += ":" + m.Text1->text();
            return &m;
        };
        Form8 *m = abrir();
        // Moving the focus away before reopening checks that a later opening does not keep the
        // focus where the user left it.
        m->ListView1->setFocus();
        m = abrir();
        m->Option2->setFocus();
        const auto r = concurso::abrir(t, "CQ", [](Form4 &) {});
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        m = abrir();
        m->close();
        QTRY_VERIFY(!t->form8Cargado());
        abrir();
        // Every entry reads "X", never an accumulated "XX", so the name box is also emptied at
        // each opening.
        QCOMPARE(focos, QStringList({"Text1:X", "Text1:X", "Text1:X", "Text1:X"}));
    }

    void listaDeConcursos() {
        ProgramaDePrueba t;
        // Only CQ gets QSO rows, three of them numbered 1 to 3, so the fourth column should read
        // "3" for CQ and "0" for SOLO.
        fila(t, "SOLO", "Fija");
        fila(t, "CQ", "Incremental");
        for (int i = 0; i < 3; ++i)
            fila(t, "CQ", "Incremental", "CW", "20m", QString("W%1AW").arg(i), "20260101", "1000", QString::number(i + 1));
        Form8 &m = concurso::menu(t);
        // CQ is listed before SOLO even though SOLO was added first; column 0 holds "nombre2" for
        // both rows and stays hidden.
        QCOMPARE(lista(m), (QList<QStringList>{{"nombre2", "CQ", "Incremental", "3"}, {"nombre2", "SOLO", "Fija", "0"}}));
        QVERIFY(m.ListView1->isColumnHidden(0));
    }

    // Each row gives the typed text, the option to check, the stored name, and the RSE and Label4
    // texts expected in Form4. For example, "  o'brien test  " loses its blanks and apostrophe and
    // becomes "OBRIEN TEST"; incremental contests show "1" and "0", fixed ones leave both empty.
    void crear_data() {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("rse");
        QTest::addColumn<QString>("label4");
        QTest::newRow("incremental") << "cq ww" << "Incremental" << "CQ WW" << "1" << "0";
        QTest::newRow("fija") << "arrl dx" << "Fija" << "ARRL DX" << "" << "";
        QTest::newRow("apóstrofo y blancos") << "  o'brien test  " << "Incremental" << "OBRIEN TEST" << "1" << "0";
        QTest::newRow("con &") << "r&r" << "Fija" << "R&R" << "" << "";
    }
    void crear() {
        QFETCH(QString, escrito);
        QFETCH(QString, tipo);
        QFETCH(QString, nombre);
        QFETCH(QString, rse);
        QFETCH(QString, label4);
        ProgramaDePrueba t;
        Form8 &m = concurso::menu(t);
        QTest::keyClicks(m.Text1, escrito);
        // Keystrokes arrive upper-cased in the box, so typing "cq ww" already reads "CQ WW" before
        // creation.
        QCOMPARE(m.Text1->text(), escrito.toUpper());
        (tipo == "Fija" ? m.Option2 : m.Option1)->setChecked(true);
        QString rseVisto, label4Visto, label2, label3;
        bool managerOculto = false, principalMinimizada = false;
        // The first lambda snapshots Form4 while the contest window is up, including whether the
        // manager was hidden and the main window minimized at that moment; the second one starts
        // the creation.
        const auto r = concurso::correr(t, [&](Form4 &f) {
            rseVisto = f.RSE->text();
            label4Visto = f.Label4->text();
            label2 = f.Label2->text();
            label3 = f.Label3->text();
            managerOculto = !m.isVisible();
            principalMinimizada = t->form1().isMinimized();
        }, [&] { m.Command1_Click(); }, 10000);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(rseVisto, rse);
        QCOMPARE(label4Visto, label4);
        QCOMPARE(label2, nombre);
        QCOMPARE(label3, tipo);
        QVERIFY(managerOculto);
        QVERIFY(principalMinimizada);
        // Besides the new row, creation leaves the name and the type in fields of the program
        // object.
        QCOMPARE(t->NombreConcursoNuevo, nombre);
        QCOMPARE(t->TipoSerieConcurso, tipo);
        // In the single Tabla2 row both "Nombre Log" and PvO hold the name, Nombre_Sat holds the
        // type, and Modo and Fecha stay empty.
        const auto filas = t.filas("SELECT \"Nombre Log\", PvO, Nombre_Sat, Modo, Fecha FROM Tabla2");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][0].toString(), nombre);
        QCOMPARE(filas[0][1].toString(), nombre);
        QCOMPARE(filas[0][2].toString(), tipo);
        QVERIFY(filas[0][3].toString().isEmpty() && filas[0][4].toString().isEmpty());
        Form8 &m2 = concurso::menu(t);
        QCOMPARE(lista(m2).value(0).value(1), nombre);
        // Its row offers the deletion under its own name, "&" shown as itself.
        m2.ListView1->setCurrentItem(m2.ListView1->topLevelItem(0));
        m2.ListView1_MouseDown(Qt::RightButton, QPoint(10, 10));
        // The menu text doubles "&" so that it displays literally; replacing "&&" back gives, for
        // example, "Borrar R&R" for the name "R&R".
        QCOMPARE(m2.mnuBorrar->text().replace("&&", "&"), "Borrar " + nombre);
        m2.mnuMenu->hide();
        // The queued Yes answers the confirmation; the row leaves both Tabla2 and the open list
        // without reopening the manager.
        t.dialogos().answers = {MsgResult::Yes};
        m2.mnuBorrar->trigger();
        QCOMPARE(t.dialogos().lastText(),
                 "Elimina el concurso " + nombre + "?\r\n\r\nLos datos no se podrán recuperar!");
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2")[0][0].toInt(), 0);
        QVERIFY(lista(m2).isEmpty());
    }

    // The name box gives what typing the same characters would, however they arrive: upper case
    // within the code page ("µ" stays), line breaks left out.
    void nombreQueLlega_data() { llegada::filasPorVia(); }
    // "via" picks how the text reaches the box; every way must come out the same.
    // NombreConcursoLimpio gives that same result directly, so the box and the function follow one
    // rule.
    void nombreQueLlega() {
        QFETCH(int, via);
        ProgramaDePrueba t;
        Form8 &m = concurso::menu(t);
        QCOMPARE(llegada::enCampo(m.Text1, llegada::Via(via), QString::fromUtf8("cq µw ÿ\n")),
                 QString::fromUtf8("CQ µW Ÿ"));
        QCOMPARE(NombreConcursoLimpio(QString::fromUtf8("cq µw ÿ")), QString::fromUtf8("CQ µW Ÿ"));
    }

    // Enter in the name box creates the contest, as "Crear" does.
    void enterEnElNombreCrea() {
        ProgramaDePrueba t;
        Form8 &m = concurso::menu(t);
        m.Text1->setFocus();
        QTest::keyClicks(m.Text1, "cq ar");
        QString visto;
        const auto r = concurso::correr(t, [&](Form4 &f) { visto = f.Label2->text(); },
                                        [&] { QTest::keyClick(m.Text1, Qt::Key_Return); }, 10000);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(visto, QStringLiteral("CQ AR"));
        // The row is stored under the upper-cased name, the same as when creating through "Crear".
        QCOMPARE(t.filas("SELECT \"Nombre Log\" FROM Tabla2")[0][0].toString(), QStringLiteral("CQ AR"));
    }

    // A blank name gives no dialog and clears the box. A lower-case "cq" still clashes with the
    // existing CQ: the warning is shown, the manager stays open with "CQ" kept, no row is added
    // and Form4 stays hidden.
    void nombresRechazados() {
        ProgramaDePrueba t;
        fila(t, "CQ", "Incremental");
        Form8 &m = concurso::menu(t);
        m.Text1->setText("   ");
        m.Command1_Click();
        QVERIFY(t.dialogos().shown.isEmpty());
        QCOMPARE(m.Text1->text(), QString());
        m.Text1->setText("cq");
        m.Command1_Click();
        QCOMPARE(t.dialogos().texts(), QStringList{"Ya existe un concurso creado con el nombre CQ\r\n\r\nElija otro nombre!"});
        QVERIFY(m.isVisible());
        QCOMPARE(m.Text1->text(), QStringLiteral("CQ"));
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2")[0][0].toInt(), 1);
        QVERIFY(!t->form4().isVisible());
    }

    void borrarConNo() {
        ProgramaDePrueba t;
        fila(t, "CQ", "Incremental");
        fila(t, "XX", "Fija");
        Form8 &m = concurso::menu(t);
        // With no current item, a right click leaves the menu entry as the bare "Borrar".
        m.ListView1_MouseDown(Qt::RightButton, QPoint(10, 10)); // no selection: nothing
        QCOMPARE(m.mnuBorrar->text(), QStringLiteral("Borrar"));
        m.ListView1->setCurrentItem(m.ListView1->topLevelItem(1));
        m.ListView1_MouseDown(Qt::RightButton, QPoint(10, 10));
        m.mnuMenu->hide();
        // After No both rows remain. The following Yes removes XX, which sits at index 1 behind
        // CQ, so only CQ is left.
        t.dialogos().answers = {MsgResult::No};
        m.mnuBorrar->trigger();
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2")[0][0].toInt(), 2);
        t.dialogos().answers = {MsgResult::Yes};
        m.mnuBorrar->trigger();
        QCOMPARE(lista(m), (QList<QStringList>{{"nombre2", "CQ", "Incremental", "0"}}));
    }

    // Opening shows the contest's QSOs newest first in alternating colours, from the local clock.
    void abrir() {
        ProgramaDePrueba t;
        fila(t, "CQ", "Incremental");
        fila(t, "CQ", "Incremental", "CW", "20m", "W1AW", "20260101", "1000", "1", "5");
        fila(t, "CQ", "Incremental", "FM", "2m", "W2AW", "20260101", "1010", "2", "");
        fila(t, "CQ", "Incremental", "SSB", "", "W3AW", "20260101", "1020", "3", "7");
        t.reloj().local = QDateTime(QDate(2026, 5, 4), QTime(7, 8));
        t->ColorFilaConcurso = 0;
        QStringList primera, segunda, tercera;
        QString label9, label4, fecha, frame3;
        // The colours start at 1, so reading 0 for the middle row proves that the value was
        // actually fetched.
        quint32 c0 = 1, c1 = 1, c2 = 1;
        concurso::abrir(t, "CQ", [&](Form4 &f) {
            for (int c = 0; c < 12; ++c) {
                primera << f.modelo->celda(0, c);
                segunda << f.modelo->celda(1, c);
                tercera << f.modelo->celda(2, c);
            }
            c0 = f.modelo->fila(0).color;
            c1 = f.modelo->fila(1).color;
            c2 = f.modelo->fila(2).color;
            label9 = f.Label9->text();
            label4 = f.Label4->text();
            frame3 = f.Frame3->title();
        });
        // Rows come newest first: W3AW at 1020 is row 0. RST is "59" for SSB and FM and "599" for
        // CW, a missing band stays empty, and an empty exchange stays empty.
        QCOMPARE(primera.mid(2), (QStringList{"", "SSB", "20260101", "1020", "LU1AA", "59", "3", "W3AW", "59", "7"}));
        QCOMPARE(segunda.mid(7), (QStringList{"59", "2", "W2AW", "59", ""}));
        QCOMPARE(tercera.mid(7), (QStringList{"599", "1", "W1AW", "599", "5"}));
        QCOMPARE(primera[0], QStringLiteral("nombre1"));
        // With ColorFilaConcurso set to 0, row colours alternate between 0x004000 and 0, starting
        // with the newest row.
        QCOMPARE(c0, 0x004000u);
        QCOMPARE(c1, 0u);
        QCOMPARE(c2, 0x004000u);
        QCOMPARE(label9, QStringLiteral("3 QSOs "));
        QCOMPARE(label4, QStringLiteral("1"));
        QCOMPARE(frame3, QStringLiteral("Log Concurso: CQ"));
    }
};

// QTEST_MAIN supplies main(), which runs each private slot, including every data row of the
// data-driven slots.
QTEST_MAIN(TstForm8)
#include "tst_form8.moc"

// Paging through the main list with keys, buttons and the go-to box; sorting a page; opening
// a row, or the last stored QSO, in the QSO editor.
#include "Principal.h"
#include "VentanaModal.h"
#include "logstore/Leyenda.h"
#include "mainwindow/Paginado.h"
#include "search/Form5.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

using namespace prueba;

namespace {
// Station of the QSO at a position of the list (1 is the newest of 61).
QString estacionEn(int posicion) { return QString("Q%1ABC").arg(62 - posicion, 2, 10, QChar('0')); }

// Adds cantidad QSOs to log "Diario", stations Q01ABC upward; the day is i/3 and the hour i%3+10,
// so date and time grow with i (i=3, 4, 5 fall on day one at 10, 11 and 12 o'clock), and the last
// one added is the newest, first in the list.
void llenar(ProgramaDePrueba &t, int cantidad) {
    for (int i = 1; i <= cantidad; ++i) {
        const QDate d = QDate(2024, 1, 1).addDays(i / 3);
        agregarQSO(t, "Diario", QString("Q%1ABC").arg(i, 2, 10, QChar('0')), rt::textoFecha(d),
                   QString("%1:00:00").arg(i % 3 + 10));
    }
}

struct Pagina {
    int primero;  // position of the first row listed
    // Rows listed on the page; a full page holds 20.
    int filas;
    QString botones; // "1111": Primera, Anterior, Siguiente, Ultima enabled
};

// Reads the page back from the first row's station: "Q41ABC" gives 62-41 = 21. With no rows the
// station is empty, toInt gives 0 and primero comes out as 62.
Pagina pagina(Form1 &f) {
    Pagina p;
    p.filas = f.ListView2->topLevelItemCount();
    const QString primera = p.filas ? f.ListView2->topLevelItem(0)->text(2) : QString();
    p.primero = 62 - primera.mid(1, 2).toInt();
    // One '0' or '1' per button in this fixed order, so "0011" means only the last two are
    // enabled.
    for (QPushButton *b : {f.anterior, f.menos, f.mas, f.ultima})
        p.botones += b->isEnabled() ? '1' : '0';
    return p;
}

// Runs an action that opens the QSO editor modally; reads it once it shows and closes it.
QString conEditor(Programa &p, const std::function<void()> &accion, QString *estacion = nullptr) {
    QString titulo;
    // A polling timer is used because accion blocks in the editor's modal loop; the timer's 10 ms
    // timeouts still fire inside that loop.
    QTimer lector;
    lector.setInterval(10);
    QObject::connect(&lector, &QTimer::timeout, [&] {
        // form5() is reached only once form5Cargado() is true, and the editor is read only after
        // it is visible.
        if (!p.form5Cargado() || !p.form5().isVisible())
            return;
        // Stopped first so the editor is read and closed once.
        lector.stop();
        Form5 &e = p.form5();
        titulo = e.windowTitle();
        if (estacion)
            *estacion = e.Text2->text();
        // Rejecting ends the modal loop, which lets accion return.
        e.reject();
    });
    lector.start();
    accion();
    Form1 &f = p.form1();
    // The main window is made active again so the next key presses and focus checks start from it.
    QApplication::setActiveWindow(&f);
    // A failed wait only warns; the title is returned either way, empty if the editor never
    // showed.
    if (!QTest::qWaitForWindowActive(&f))
        qWarning("the main window did not come back");
    return titulo;
}
} // namespace

// Each private slot is a test run by QTEST_MAIN; a _data slot feeds rows to the slot of the same
// name, and init runs before every test.
class TstPaginado : public QObject {
    Q_OBJECT
private slots:
    // No window stays active from the test before, so each focus check depends only on what the
    // current test did.
    void init() { QApplication::setActiveWindow(nullptr); }

    void teclasYBotones() {
        ProgramaDePrueba t;
        escribirConfig(t);
        llenar(t, 61);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // Checks one page against both the rows shown and the program's page state; the page box
        // must agree, and the focus stays in Corresponsal after every move.
        auto comprobar = [&](int primero, int filas, const QString &botones, int paginaActual) {
            const Pagina p = pagina(f);
            QCOMPARE(p.primero, primero);
            QCOMPARE(p.filas, filas);
            QCOMPARE(p.botones, botones);
            QCOMPARE(t->PaginaActual, paginaActual);
            QCOMPARE(t->PrimerRegistroPagina, primero);
            QCOMPARE(f.txt_pagina->text(), QString::number(paginaActual));
            QCOMPARE(foco(), f.Corresponsal);
        };
        QCOMPARE(f.ListView2->topLevelItem(0)->text(2), estacionEn(1));
        // 61 QSOs at 20 a page make ceil(61/20) = 4 pages.
        QCOMPARE(f.txt_total->text(), QStringLiteral("4"));
        comprobar(1, 20, "0011", 1);
        tecla(Qt::Key_PageDown);
        comprobar(21, 20, "1111", 2);
        tecla(Qt::Key_End);
        // The last page starts at (4-1)*20+1 = 61 and holds the one row left, so the last two
        // buttons are off.
        comprobar(61, 1, "1100", 4);
        tecla(Qt::Key_PageDown); // its button is off: nothing happens
        comprobar(61, 1, "1100", 4);
        tecla(Qt::Key_PageUp);
        // PageUp from the one-row last page goes back a full page, to 41.
        comprobar(41, 20, "1111", 3);
        tecla(Qt::Key_Home);
        comprobar(1, 20, "0011", 1);
        // Home on the first page again changes nothing.
        tecla(Qt::Key_Home);
        comprobar(1, 20, "0011", 1);
        QTest::mouseClick(f.mas, Qt::LeftButton);
        comprobar(21, 20, "1111", 2);
        QTest::mouseClick(f.ultima, Qt::LeftButton);
        comprobar(61, 1, "1100", 4);
        // The buttons match the keys: f.mas is PageDown, f.ultima End, f.menos PageUp and
        // f.anterior Home.
        QTest::mouseClick(f.menos, Qt::LeftButton);
        comprobar(41, 20, "1111", 3);
        QTest::mouseClick(f.anterior, Qt::LeftButton);
        comprobar(1, 20, "0011", 1);
        // Paging never shows a message.
        QVERIFY(t.dialogos().shown.isEmpty());
    }

    void irAPagina_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("paginaActual");
        QTest::addColumn<int>("primero");
        QTest::addColumn<QString>("caja");
        QTest::newRow("3") << "3" << 3 << 41 << "3";
        // "99" is clamped to the last page, 4, and the box is rewritten with it; "0", an empty box
        // and letters all fall back to page 1.
        QTest::newRow("99") << "99" << 4 << 61 << "4";
        QTest::newRow("0") << "0" << 1 << 1 << "1";
        QTest::newRow("vacio") << "" << 1 << 1 << "1";
        QTest::newRow("letras") << "x" << 1 << 1 << "1";
    }
    void irAPagina() {
        QFETCH(QString, texto);
        QFETCH(int, paginaActual);
        QFETCH(int, primero);
        QFETCH(QString, caja);
        ProgramaDePrueba t;
        escribirConfig(t);
        llenar(t, 61);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // Starting on page 2 makes every expected result a real move, the fallback to page 1
        // included.
        tecla(Qt::Key_PageDown); // from page 2
        // The box holds the focus when Command8 is clicked, yet the focus must end in
        // Corresponsal.
        f.Text3->setFocus();
        f.Text3->setText(texto);
        QTest::mouseClick(f.Command8, Qt::LeftButton);
        QCOMPARE(t->PaginaActual, paginaActual);
        QCOMPARE(t->PrimerRegistroPagina, primero);
        QCOMPARE(pagina(f).primero, primero);
        QCOMPARE(f.Text3->text(), caja);
        QCOMPARE(foco(), f.Corresponsal);
    }

    void irALaMismaPaginaNoRecarga() {
        ProgramaDePrueba t;
        escribirConfig(t);
        llenar(t, 61);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Text3->setText("3");
        f.Command8_Click();
        // A mark written into the shown row survives a second jump to page 3, so asking for the
        // page already shown does not rebuild the list.
        f.ListView2->topLevelItem(0)->setText(2, "marca");
        f.Command8_Click();
        QCOMPARE(f.ListView2->topLevelItem(0)->text(2), QStringLiteral("marca"));
        f.menos_Click(); // from page 3 back to a middle page: all four on
        // Page 2 starts at 21.
        QCOMPARE(pagina(f).primero, 21);
        QCOMPARE(pagina(f).botones, QStringLiteral("1111"));
    }

    void unaSolaPagina() {
        ProgramaDePrueba t;
        escribirConfig(t);
        // Exactly 20 QSOs fill one page: all four buttons are off and no key leaves page 1.
        llenar(t, 20);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QCOMPARE(pagina(f).botones, QStringLiteral("0000"));
        for (int k : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End})
            tecla(k);
        QCOMPARE(t->PaginaActual, 1);
        QCOMPARE(t->PrimerRegistroPagina, 1);
    }

    void teclaDePaginaEnUnaLista() {
        ProgramaDePrueba t;
        escribirConfig(t);
        llenar(t, 61);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Combo1->setCurrentText("FM");
        // With a combo box focused, each page key still pages the list, and the combo keeps the
        // text set before it.
        f.Combo1->setFocus();
        QCOMPARE(foco(), f.Combo1);
        tecla(Qt::Key_PageDown);
        QCOMPARE(t->PaginaActual, 2);
        QCOMPARE(f.Combo1->currentText(), QStringLiteral("FM"));
        f.mhz->setCurrentText("14");
        f.mhz->setFocus();
        tecla(Qt::Key_End);
        QCOMPARE(t->PaginaActual, 4);
        QCOMPARE(f.mhz->currentText(), QStringLiteral("14"));
        f.Combo1->setFocus();
        tecla(Qt::Key_Home);
        QCOMPARE(t->PaginaActual, 1);
        QCOMPARE(f.Combo1->currentText(), QStringLiteral("FM"));
    }

    void ordenarPorColumna() {
        ProgramaDePrueba t;
        escribirConfig(t);
        llenar(t, 30);
        // Only three stations move to 40m: Q30ABC and Q25ABC lie on page 1 (Q30ABC down to
        // Q11ABC), Q05ABC on page 2 (Q10ABC down to Q01ABC).
        t->base().ejecutar("UPDATE Tabla1 SET Banda='40m' WHERE Estacion IN ('Q30ABC','Q25ABC','Q05ABC')");
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QHeaderView *h = f.ListView2->header();
        // A point 5 pixels inside the header section of column 2, at half the header's height.
        const QPoint estacion(h->sectionViewportPosition(2) + 5, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, estacion);
        // Sorting reorders only the page shown: ascending, the lowest station of page 1 is Q11ABC,
        // not Q01ABC.
        QCOMPARE(f.ListView2->topLevelItem(0)->text(2), QStringLiteral("Q11ABC"));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, estacion); // every click flips the order
        QCOMPARE(f.ListView2->topLevelItem(0)->text(2), QStringLiteral("Q30ABC"));
        f.ListView2_ColumnClick(1); // the hidden "ID" column sorts by "Banda"
        // Column 1 maps to column 3, the same mapping ColumnaDeOrden(1) gives in reglas.
        QCOMPARE(f.ListView2->sortColumn(), 3);
        QCOMPARE(f.ListView2->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(f.ListView2->topLevelItem(0)->text(3), QStringLiteral("20m"));
        // Ascending, the two 40m rows of page 1 close it at rows 18 and 19.
        QCOMPARE(f.ListView2->topLevelItem(19)->text(3), QStringLiteral("40m"));
        // A second click on the same column turns the order to descending, so 40m comes first.
        f.ListView2_ColumnClick(1);
        QCOMPARE(f.ListView2->topLevelItem(0)->text(3), QStringLiteral("40m"));
        // The next page comes sorted the same way.
        tecla(Qt::Key_PageDown);
        // Page 2 holds the remaining 30-20 = 10 rows; Q05ABC, its one 40m row, leads under the
        // order kept from page 1.
        QCOMPARE(f.ListView2->topLevelItemCount(), 10);
        QCOMPARE(f.ListView2->sortColumn(), 3);
        QCOMPARE(f.ListView2->topLevelItem(0)->text(2), QStringLiteral("Q05ABC"));
    }

    void dobleClicAbreElEditor() {
        ProgramaDePrueba t;
        escribirConfig(t);
        llenar(t, 30);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QTreeWidgetItem *fila = f.ListView2->topLevelItem(4);
        // x=20 lies inside the first visible column, and y is the middle of the row's rectangle.
        const QPoint punto(20, f.ListView2->visualItemRect(fila).center().y());
        QString estacion;
        // The single click makes the row current before the double click, as the next line checks.
        QTest::mouseClick(f.ListView2->viewport(), Qt::LeftButton, {}, punto);
        QCOMPARE(f.ListView2->currentItem(), fila);
        const QString titulo = conEditor(t.p(), [&] {
            QTest::mouseDClick(f.ListView2->viewport(), Qt::LeftButton, {}, punto);
        }, &estacion);
        // The title carries the id from column 1, and the editor's Text2 the station from column
        // 2.
        QCOMPARE(titulo, QStringLiteral("Edición de QSO #") + fila->text(1));
        QCOMPARE(estacion, fila->text(2));
        QCOMPARE(t->FormularioLlamador, QStringLiteral("Form1"));
    }

    void f5EditaElUltimoQSO() {
        ProgramaDePrueba t;
        escribirConfig(t);
        llenar(t, 5);
        // This QSO is newer than the five but belongs to log "Otro", so F5 must skip it and open
        // the top row of "Diario".
        agregarQSO(t, "Otro", "K1ABC", "01/01/2030", "10:00:00");
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        const QString idMasNuevo = f.ListView2->topLevelItem(0)->text(1);
        // Right after start-up: the newest QSO of the current log.
        QCOMPARE(conEditor(t.p(), [] { tecla(Qt::Key_F5); }), QStringLiteral("Edición de QSO #") + idMasNuevo);
        QCOMPARE(t->FormularioLlamador, QStringLiteral("Form1"));

        // After a store: that QSO, even when the contest window wrote its own id into Label4.
        f.Corresponsal->setFocus();
        // A call typed in Corresponsal and Return pressed in Obs store a QSO, whose id is then
        // taken from UltimoIdPrincipal.
        escribir("LU1HAB");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        const QString guardado = t->UltimoIdPrincipal;
        QVERIFY(!guardado.isEmpty());
        f.Label4->setText("99999");
        QString estacion;
        // The title must carry the stored id rather than Label4's 99999, and the editor must show
        // the call typed.
        QCOMPARE(conEditor(t.p(), [] { tecla(Qt::Key_F5); }, &estacion), QStringLiteral("Edición de QSO #") + guardado);
        QCOMPARE(estacion, QStringLiteral("LU1HAB"));
    }

    // Back from the editor, opened from a row or by F5, whatever it did: the focus is in the call
    // field, so the next call typed goes there (the go-to-page box would drop its letters).
    void focoTrasElEditor_data() {
        // Six rows: each way of opening crossed with the editor's three endings.
        QTest::addColumn<bool>("porF5");
        QTest::addColumn<QString>("accion");
        for (bool f5 : {false, true})
            for (const char *a : {"Eliminar Sí", "Eliminar No", "Guardar"})
                QTest::addRow("%s, %s", f5 ? "F5" : "doble clic", a) << f5 << QString::fromUtf8(a);
    }
    void focoTrasElEditor() {
        QFETCH(bool, porF5);
        QFETCH(QString, accion);
        ProgramaDePrueba t;
        escribirConfig(t);
        llenar(t, 30);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        if (accion.startsWith("Eliminar"))
            t.dialogos().answers << (accion.endsWith("Sí") ? MsgResult::Yes : MsgResult::No);
        QTreeWidgetItem *fila = f.ListView2->topLevelItem(4);
        const QPoint punto(20, f.ListView2->visualItemRect(fila).center().y());
        // F5 needs no row selected; the double-click path first makes its row current.
        if (!porF5)
            QTest::mouseClick(f.ListView2->viewport(), Qt::LeftButton, {}, punto);
        const CorridaModal c = correrModal(
            [&t]() -> QDialog * { return t->form5Cargado() ? &t->form5() : nullptr; }, [] { return true; },
            [&] {
                Form5 &e = t->form5();
                // "Guardar" presses Command1, and both deletes press Command2.
                QTest::mouseClick(accion == "Guardar" ? e.Command1 : e.Command2, Qt::LeftButton);
            },
            [&] {
                if (porF5)
                    tecla(Qt::Key_F5);
                else
                    QTest::mouseDClick(f.ListView2->viewport(), Qt::LeftButton, {}, punto);
            });
        // Requires that the step ran, that the editor was closed after it and that no error text
        // came back.
        QVERIFY2(c.corrio && !c.abiertaTrasPaso && c.error.isEmpty(), qPrintable(c.error));
        // Only a confirmed delete removes a row: 30 becomes 29.
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1")[0][0].toInt(), accion == "Eliminar Sí" ? 29 : 30);
        // The desktop gives the main window back once the editor is gone.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCoreApplication::processEvents();
        QVERIFY(foco());
        escribir("lu2xyz");
        // Letters typed in lowercase appear in uppercase in the call field.
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("LU2XYZ"));
        QCOMPARE(foco(), f.Corresponsal);
        // The go-to box still reads "1", so none of the letters reached it.
        QCOMPARE(f.Text3->text(), QStringLiteral("1"));
    }

    // The editor opened again after a "Guardar" clicked with the mouse starts in its first field,
    // as the first opening does: an Enter or a Space there neither stores nor closes, so the QSO
    // opened keeps its seconds and its upload mark.
    void editorReabreEnElPrimerCampo_data() {
        // Six rows: two ways of opening crossed with three keys.
        QTest::addColumn<bool>("porF5");
        QTest::addColumn<int>("teclaPulsada");
        const std::pair<const char *, Qt::Key> teclas[] = {
            {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"espacio", Qt::Key_Space}};
        for (bool f5 : {false, true})
            for (const auto &[nombre, k] : teclas)
                QTest::addRow("%s, %s", f5 ? "F5" : "doble clic", nombre) << f5 << int(k);
    }
    void editorReabreEnElPrimerCampo() {
        QFETCH(bool, porF5);
        QFETCH(int, teclaPulsada);
        ProgramaDePrueba t;
        escribirConfig(t);
        llenar(t, 30);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // Clicks and then double-clicks the row at the index, the click making it current first.
        auto dobleClic = [&](int fila) {
            const QPoint punto(20, f.ListView2->visualItemRect(f.ListView2->topLevelItem(fila)).center().y());
            QTest::mouseClick(f.ListView2->viewport(), Qt::LeftButton, {}, punto);
            QTest::mouseDClick(f.ListView2->viewport(), Qt::LeftButton, {}, punto);
        };
        auto editor = [&t]() -> QDialog * { return t->form5Cargado() ? &t->form5() : nullptr; };
        // The step runs once the desktop has made the editor the active window.
        auto activo = [&t] { return QApplication::activeWindow() == &t->form5(); };

        QString focoPrimera;
        CorridaModal c = correrModal(editor, activo, [&] {
            Form5 &e = t->form5();
            // Name of the focused widget at the first opening, empty if nothing has focus.
            focoPrimera = foco() ? foco()->objectName() : QString();
            QTest::mouseClick(e.Command1, Qt::LeftButton); // nothing changed
        }, [&] { dobleClic(4); });
        QVERIFY2(c.corrio && !c.abiertaTrasPaso && c.error.isEmpty(), qPrintable(c.error));
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(focoPrimera, QStringLiteral("Text1"));

        // Every row is saved so that the second opening and its key press can be shown to change
        // nothing.
        const auto antes = t.filas("SELECT * FROM Tabla1 ORDER BY id");
        QString focoSegunda, titulo;
        bool abiertoTrasTecla = false;
        c = correrModal(editor, activo, [&] {
            Form5 &e = t->form5();
            titulo = e.windowTitle();
            focoSegunda = foco() ? foco()->objectName() : QString();
            // The key goes to the focused field, or to the editor itself when nothing has focus.
            QTest::keyClick(foco() ? foco() : &e, Qt::Key(teclaPulsada));
            // The editor must still be open after the key; Escape then closes it so the run can
            // end.
            abiertoTrasTecla = e.isVisible();
            QTest::keyClick(&e, Qt::Key_Escape);
        }, [&] {
            if (porF5)
                tecla(Qt::Key_F5);
            else
                dobleClic(7);
        });
        QVERIFY2(c.corrio && !c.abiertaTrasPaso && c.error.isEmpty(), qPrintable(c.error));
        // The QSO opened the second time is one the first "Guardar" left alone.
        const auto abierto = t.filas("SELECT length(Hora), PvO FROM Tabla1 WHERE id=?", {titulo.section('#', 1).toLongLong()});
        QCOMPARE(abierto, (QList<QVariantList>{{8, QStringLiteral("1")}}));
        QCOMPARE(t.filas("SELECT * FROM Tabla1 ORDER BY id"), antes);
        // No message came up during either opening.
        QCOMPARE(t.dialogos().shown.size(), 0);
        QVERIFY(abiertoTrasTecla);
        QCOMPARE(focoSegunda, QStringLiteral("Text1"));
    }

    void f5SinQSOs() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        // With an empty base, F5 shows one message and the editor stays closed.
        tecla(Qt::Key_F5);
        QCOMPARE(t.dialogos().texts(), QStringList{"No hay QSOs para Editar!"});
        QVERIFY(!t->form5Cargado() || !t->form5().isVisible());
    }

    void reglas() {
        // At 20 a page, a count n ends on a page starting at ((n+19)/20-1)*20+1: 40 gives 21, 60
        // gives 41 and 61 gives 61.
        QCOMPARE(PrimerRegistroUltimaPagina(21), 21);
        QCOMPARE(PrimerRegistroUltimaPagina(40), 21);
        QCOMPARE(PrimerRegistroUltimaPagina(60), 41);
        QCOMPARE(PrimerRegistroUltimaPagina(61), 61);
        // Page 3 starts at (3-1)*20+1 = 41.
        QCOMPARE(PrimerRegistroDePagina(3), 41);
        // The fraction is dropped, not rounded: "2.7" gives 2, not 3.
        QCOMPARE(LeerPaginaPedida("2.7", 4).pagina, 2);
        QCOMPARE(LeerPaginaPedida("5", 0).pagina, 1); // an empty log counts as one page
        // Column 1 sorts by column 3, and column 2 by itself.
        QCOMPARE(ColumnaDeOrden(1), 3);
        QCOMPARE(ColumnaDeOrden(2), 2);
    }

    // The page number and the page count fit their labels and stay clear of the captions beside
    // them on both screens, for a log of 1,150,000 QSOs and one of 9,999,999 pages, on its first
    // page and on its last. The log's count is the one the base keeps; the page shown holds the
    // one QSO stored.
    void cuentasCaben_data() {
        // Four rows: two screens crossed with two counts; 9999999*20 QSOs make exactly 9,999,999
        // pages, and 1,150,000 make 57,500.
        QTest::addColumn<QSize>("pantalla");
        QTest::addColumn<qlonglong>("qsos");
        for (const QSize &s : {QSize(1366, 768), QSize(1920, 1080)})
            for (const qlonglong n : {1150000LL, 9999999LL * 20})
                QTest::addRow("%lld QSOs at %dx%d", n, s.width(), s.height()) << s << n;
    }
    void cuentasCaben() {
        QFETCH(QSize, pantalla);
        QFETCH(qlonglong, qsos);
        ProgramaDePrueba t;
        t.escritorio().screen = pantalla;
        escribirConfig(t);
        llenar(t, 1);
        // Only the stored count is raised, so the labels show the large numbers while the base
        // holds a single row.
        t->base().ejecutar(QStringLiteral("UPDATE ConteoLogs SET n=? WHERE nombre='Diario'"), {qsos});
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // Pages by ceiling division: (1150000+19)/20 = 57500.
        const QString total = QString::number((qsos + 19) / 20);
        QCOMPARE(f.txt_total->text(), total);
        // The labels in their left-to-right order; each is checked against the one before it.
        const QList<QLabel *> fila = {f.Label10[0], f.txt_pagina, f.Label10[1], f.txt_total, f.Label10[2]};
        auto comprobar = [&] {
            QStringList p;
            QRect anterior;
            QString anteriorNombre;
            for (QLabel *l : fila) {
                const QFontMetrics fm(l->font());
                const int ancho = fm.horizontalAdvance(l->text());
                // A text wider than its label's contents rectangle does not fit.
                if (ancho > l->contentsRect().width())
                    p << QStringLiteral("%1 \"%2\": %3 > %4").arg(l->objectName(), l->text()).arg(ancho).arg(l->contentsRect().width());
                // Where the text is drawn, and a blank's width on each side of it.
                const QRect texto = QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                                        QSize(ancho, fm.height()), l->contentsRect())
                                        .translated(l->pos())
                                        .adjusted(-fm.horizontalAdvance(' ') / 2, 0, fm.horizontalAdvance(' ') / 2, 0);
                // A text box, widened by half a blank on each side, that meets the previous one,
                // or a label whose left edge starts before the previous text's right edge, counts
                // as running into it.
                if (anterior.isValid() && (texto.intersects(anterior) || l->geometry().left() < anterior.right()))
                    p << QStringLiteral("%1 \"%2\" runs into %3").arg(l->objectName(), l->text(), anteriorNombre);
                anterior = texto;
                anteriorNombre = l->objectName();
            }
            // The last text must end before the go-to box begins.
            if (f.Text3->geometry().left() <= anterior.right())
                p << QStringLiteral("%1 runs into Text3").arg(anteriorNombre);
            return p;
        };
        QStringList p = comprobar();
        QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
        // The last page shows the widest page number, equal to the total, so the labels are
        // checked again there.
        QTest::mouseClick(f.ultima, Qt::LeftButton);
        QCOMPARE(f.txt_pagina->text(), total);
        p = comprobar();
        QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
    }
};

// QTEST_MAIN supplies main, which creates the application and runs the suite; the .moc include
// builds the class's meta-object in this file.
QTEST_MAIN(TstPaginado)
#include "tst_paginado.moc"

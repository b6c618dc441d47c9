// The page loader: labels, button states and rows of the main list.
#include "ProgramaDePrueba.h"
#include "logstore/BaseDatos.h"
#include "logstore/PaginaLog.h"
#include "mainwindow/Form1.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

namespace {
// n QSOs of one log, one a day backwards from 14/12/2026 10:00, in scrambled insert order, plus
// a header row and QSOs of another log.
void llenar(ProgramaDePrueba &t, const QString &log, int n) {
    // The row that only names the log and carries no Modo; the counts test below expects
    // contarQSOs to leave such rows out, so llenar(t, "Base", 5) counts 5, not 6.
    t.filas("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)", {log});
    const QDate hoy(2026, 12, 14);
    for (int k = 0; k < n; ++k) {
        // i takes each value 0..n-1 once because 13 and n share no factor. For n = 20 the inserts
        // go i = 0, 13, 6, 19, 12, ..., so the shown order can only come from sorting. Station
        // LUiABC is dated i days back, so a lower i means a newer QSO and LU0ABC is the newest.
        // For n = 0 the loop never runs, so there is no modulo by zero.
        const int i = (k * 13) % n; // inserts out of date order (13 is prime to every n used)
        const QDate d = hoy.addDays(-i);
        t.filas("INSERT INTO Tabla1 (Modo, Banda, Estacion, Fecha, Hora, \"Nombre Log\", SOTA, PvO) "
                "VALUES ('SSB','20m',?,?,?,?,?,?)",
                {QStringLiteral("LU%1ABC").arg(i), d.toString("dd/MM/yyyy"), QStringLiteral("13:05:42"), log,
                 i == 1 ? QStringLiteral("LU/BA-001") : QString(), QStringLiteral(" 1 ")});
    }
    // Dated 01/01/2030, later than any Base QSO, so this row would head every page if the loader
    // did not keep to the chosen log; each call to llenar adds one more of these.
    t.filas("INSERT INTO Tabla1 (Modo, Banda, Estacion, Fecha, Hora, \"Nombre Log\") "
            "VALUES ('CW','40m','K1ABC','01/01/2030','00:00:00','Otro')");
}

// Station texts (column 2) of the list's rows, in their shown order.
QStringList estaciones(Form1 &f) {
    QStringList s;
    for (int i = 0; i < f.ListView2->topLevelItemCount(); ++i)
        s << f.ListView2->topLevelItem(i)->text(2);
    return s;
}

// The four navigation buttons' enabled states as a 1/0 string in the order anterior, menos, mas,
// ultima, so "0011" means only the forward pair is enabled.
QString estados(Form1 &f) {
    QString s;
    for (QPushButton *b : {f.anterior, f.menos, f.mas, f.ultima})
        s += b->isEnabled() ? '1' : '0';
    return s;
}
} // namespace

class TstPaginaLog : public QObject {
    Q_OBJECT
private slots:
    // Twenty rows a page. For 61 QSOs there are (61 + 19) / 20 = 4 pages, and page 4 starts at
    // record 61, the QSO 60 days back, so it shows the single row LU60ABC. An empty log still
    // shows "1" as its page total, and a page past the end shows no rows with every button
    // enabled.
    void paginas_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("pagina");
        QTest::addColumn<int>("filas");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("botones");
        QTest::addColumn<QString>("primera");
        QTest::newRow("vacio") << 0 << 1 << 0 << "1" << "0000" << "";
        QTest::newRow("20") << 20 << 1 << 20 << "1" << "0000" << "LU0ABC";
        QTest::newRow("21 p1") << 21 << 1 << 20 << "2" << "0011" << "LU0ABC";
        QTest::newRow("21 p2") << 21 << 2 << 1 << "2" << "1100" << "LU20ABC";
        QTest::newRow("61 p2") << 61 << 2 << 20 << "4" << "1111" << "LU20ABC";
        QTest::newRow("61 p4") << 61 << 4 << 1 << "4" << "1100" << "LU60ABC";
        QTest::newRow("61 p3") << 61 << 3 << 20 << "4" << "1111" << "LU40ABC";
        QTest::newRow("pasado el final") << 61 << 9 << 0 << "4" << "1111" << "";
    }
    void paginas() {
        QFETCH(int, n);
        QFETCH(int, pagina);
        QFETCH(int, filas);
        QFETCH(QString, total);
        QFETCH(QString, botones);
        QFETCH(QString, primera);
        ProgramaDePrueba t;
        llenar(t, "Base", n);
        t->NombreLogActual = "Base";
        t->PaginaActual = pagina;
        Form1 &f = t->form1();
        // First record of the page, counted from 1: page 3 gives 41, the QSO 40 days back,
        // LU40ABC.
        CargarPaginaLog(t.p(), "Base", 20 * (pagina - 1) + 1);
        QCOMPARE(f.ListView2->topLevelItemCount(), filas);
        QCOMPARE(f.txt_pagina->text(), QString::number(pagina));
        QCOMPARE(f.txt_total->text(), total);
        QCOMPARE(estados(f), botones);
        QCOMPARE(f.Label6->text(), QStringLiteral("Log: Base, con %1 QSOs").arg(n));
        // Rounded-up division; for n = 0 this stays 0 while txt_total shows "1".
        QCOMPARE(t->TotalPaginas, (n + 19) / 20);
        QCOMPARE(t->PrimerRegistroPagina, 20 * (pagina - 1) + 1);
        QVERIFY(!f.ListView2->isHidden());
        QVERIFY(f.Label9->isHidden());
        QVERIFY(f.ProgressBar1->isHidden());
        for (QPushButton *b : {f.anterior, f.menos, f.mas, f.ultima, f.Command8})
            QVERIFY(!b->isHidden());
        if (filas > 0) {
            QCOMPARE(estaciones(f).first(), primera);
            // Newest first, chronologically across months and years.
            const QStringList s = estaciones(f);
            // mid(2) and chopped(3) take LU20ABC to 20, and a rising number means an older date.
            // Dates are stored as dd/MM/yyyy text, which sorted as text would put 30/11 ahead of
            // 14/12, so this only holds under a date-wise order.
            for (int i = 1; i < s.size(); ++i)
                QVERIFY(s[i - 1].mid(2).chopped(3).toInt() < s[i].mid(2).chopped(3).toInt());
        }
    }

    // With n = 3, (k * 13) % 3 equals k, so the QSOs go in for i = 0, 1, 2 and are shown newest
    // first; row 1 is the QSO dated 13/12/2026 that holds the SOTA reference.
    void contenidoDeFila() {
        ProgramaDePrueba t;
        llenar(t, "Base", 3);
        t->NombreLogActual = "Base";
        Form1 &f = t->form1();
        CargarPaginaLog(t.p(), "Base", 1);
        QTreeWidgetItem *it = f.ListView2->topLevelItem(0);
        QCOMPARE(it->text(0), QStringLiteral("nombre1"));
        QCOMPARE(it->text(8), QStringLiteral("14/12/2026"));
        // The stored time 13:05:42 is shown cut to hours and minutes.
        QCOMPARE(it->text(9), QStringLiteral("13:05"));
        QCOMPARE(it->text(15), QStringLiteral("1")); // trimmed
        // The station column is drawn in dark green, RGB 0, 64, 0.
        QCOMPARE(it->foreground(2).color(), QColor(0, 0x40, 0));
        // Row 1 carries a SOTA reference, the rows around it do not inherit it.
        QCOMPARE(f.ListView2->topLevelItem(0)->text(18), QString());
        QCOMPARE(f.ListView2->topLevelItem(1)->text(18), QStringLiteral("LU/BA-001"));
        QCOMPARE(f.ListView2->topLevelItem(2)->text(18), QString());
        // The first two columns hold text, such as nombre1 in column 0, but are hidden from view.
        QVERIFY(f.ListView2->isColumnHidden(0));
        QVERIFY(f.ListView2->isColumnHidden(1));
        QCOMPARE(f.ListView2->headerItem()->text(12), QStringLiteral("Observaciones"));
    }

    // A start of 0 lies below the first record and still yields the first 20 rows, from LU0ABC;
    // the page label shows PaginaActual as set, 0, and with 30 QSOs every button is enabled.
    void desdeCeroOMenor() {
        ProgramaDePrueba t;
        llenar(t, "Base", 30);
        t->NombreLogActual = "Base";
        t->PaginaActual = 0;
        CargarPaginaLog(t.p(), "Base", 0);
        QCOMPARE(t->form1().ListView2->topLevelItemCount(), 20);
        QCOMPARE(estaciones(t->form1()).first(), QStringLiteral("LU0ABC"));
        QCOMPARE(t->form1().txt_pagina->text(), QStringLiteral("0"));
        QCOMPARE(estados(t->form1()), QStringLiteral("1111"));
    }

    void apostrofesYMayusculas() {
        ProgramaDePrueba t;
        llenar(t, "Dx de Juan", 2);
        t->NombreLogActual = "dx de Ju'an";
        // An empty log argument makes the loader use NombreLogActual. The stored name loses its
        // apostrophe but keeps its own letter case, and the rows of "Dx de Juan" match regardless
        // of case.
        CargarPaginaLog(t.p(), "", 1);
        QCOMPARE(t->NombreLogActual, QStringLiteral("dx de Juan"));
        QCOMPARE(t->form1().Label6->text(), QStringLiteral("Log: dx de Juan, con 2 QSOs"));
        QCOMPARE(t->form1().ListView2->topLevelItemCount(), 2);
    }

    // The base file is rebuilt with crearArchivo(..., false) and given one QSO; loading the page
    // must still list it and leave Tabla1 with 23 columns.
    void columnaFaltanteActualiza() {
        ProgramaDePrueba t;
        // Removed first so crearArchivo starts from no file.
        QFile::remove(t.ruta("base0.mdb"));
        QVERIFY(BaseDatos::crearArchivo(t.ruta("base0.mdb"), false));
        t.filas("INSERT INTO Tabla1 (Modo, Banda, Estacion, Fecha, Hora, \"Nombre Log\") "
                "VALUES ('SSB','20m','LU1ABC','14/12/2026','10:00:00','Base')");
        t->NombreLogActual = "Base";
        CargarPaginaLog(t.p(), "Base", 1);
        QCOMPARE(t->form1().ListView2->topLevelItemCount(), 1);
        QVERIFY(!t->form1().ListView2->isHidden());
        QCOMPARE(t.filas("SELECT count(*) FROM pragma_table_info('Tabla1')")[0][0].toInt(), 23);
    }

    // Same base as above, marked read-only before the load: the load must end with the list
    // hidden, Label6 keeping its earlier text, no dialog shown and the navigation buttons still
    // visible.
    void columnaQueNoSePuedeAgregar() {
        ProgramaDePrueba t;
        QFile::remove(t.ruta("base0.mdb"));
        QVERIFY(BaseDatos::crearArchivo(t.ruta("base0.mdb"), false));
        t.filas("INSERT INTO Tabla1 (Modo, Banda, Estacion, Fecha, Hora, \"Nombre Log\") "
                "VALUES ('SSB','20m','LU1ABC','14/12/2026','10:00:00','Base')");
        marcarBaseSoloLectura(t.ruta("base0.mdb"));
        t->NombreLogActual = "Base";
        t->form1().Label6->setText("anterior");
        CargarPaginaLog(t.p(), "Base", 1); // ends quietly
        QVERIFY(t->form1().ListView2->isHidden());
        QCOMPARE(t->form1().Label6->text(), QStringLiteral("anterior"));
        QCOMPARE(t.dialogos().shown.size(), 0);
        QVERIFY(!t->form1().mas->isHidden());
    }

    // The kept counts follow inserts, deletes, renames and header rows, also from other connections.
    void conteos() {
        ProgramaDePrueba t;
        llenar(t, "Base", 5);
        llenar(t, "Otra", 3);
        BaseDatos &b = t->base();
        // The lookup ignores letter case: "base" finds the 5 QSOs of Base, and the header row is
        // not among them.
        QCOMPARE(b.contarQSOs("base"), 5LL);
        t.filas("DELETE FROM Tabla1 WHERE Estacion='LU1ABC' AND \"Nombre Log\"='Base'");
        QCOMPARE(b.contarQSOs("Base"), 4LL);
        t.filas("UPDATE Tabla1 SET \"Nombre Log\"='Nueva' WHERE \"Nombre Log\"='Otra'");
        QCOMPARE(b.contarQSOs("Otra"), 0LL);
        QCOMPARE(b.contarQSOs("Nueva"), 3LL);
        // A QSO whose Modo becomes empty drops out of the count, taking it from 4 to 3.
        t.filas("UPDATE Tabla1 SET Modo='' WHERE Estacion='LU2ABC' AND \"Nombre Log\"='Base'");
        QCOMPARE(b.contarQSOs("Base"), 3LL);
        QCOMPARE(b.contarQSOs("Nadie"), 0LL);
        QCOMPARE(b.contarQSOs("Otro"), 2LL); // llenar adds one "Otro" QSO per call
    }

    // A base made before the kept counts gets them filled when it is opened.
    void conteosEnBaseAnterior() {
        ProgramaDePrueba t;
        llenar(t, "Base", 7);
        // Dropping the count table and its three triggers leaves a base without kept counts. The
        // first contarQSOs must rebuild the count of 7, and the count of 8 after the next insert
        // shows the triggers are back.
        t.filas("DROP TABLE ConteoLogs");
        t.filas("DROP TRIGGER conteo_alta");
        t.filas("DROP TRIGGER conteo_baja");
        t.filas("DROP TRIGGER conteo_cambio");
        QCOMPARE(t->base().contarQSOs("BASE"), 7LL);
        t.filas("INSERT INTO Tabla1 (Modo, \"Nombre Log\") VALUES ('CW', 'Base')");
        QCOMPARE(t->base().contarQSOs("Base"), 8LL);
    }

    void sinBase() {
        ProgramaDePrueba t(false);
        t->NombreLogActual = "Base";
        // With the helper built from false, the load must throw ErrorBase.
        QVERIFY_THROWS_EXCEPTION(ErrorBase, CargarPaginaLog(t.p(), "Base", 1));
    }
};

// QTEST_MAIN supplies main, which builds the application object and runs every private slot; the
// moc include provides the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TstPaginaLog)
#include "tst_paginalog.moc"

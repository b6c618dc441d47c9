// The search window: its boxes and their rules, the opening fill, Buscar and Borrar Filtros,
// the sort, the closing, the refresh of an edited row, the editor opened from the list, the
// hidden station search and the QSL-card designer hand-off.
#include "LogDeBusqueda.h"
#include "ProgramaDePrueba.h"
#include "VentanaModal.h"
#include "logstore/PaginaLog.h"
#include "mainwindow/Form1.h"
#include "mainwindow/Menus.h"
#include "search/Busqueda.h"
#include "search/DisenadorQSL.h"
#include "search/EdicionQSO.h"
#include "search/Form5.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

namespace {
Form6 &abrir(ProgramaDePrueba &t) {
    cargarLogDeBusqueda(t);
    Form6 &f = t->form6();
    f.show();
    return f;
}

void activar(QWidget &w) {
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QList<int> ids(Form6 &f) {
    QList<int> l;
    for (int n = 1; n <= f.modelo->filas(); ++n)
        l << f.filaLista(n).at(1).toInt();
    return l;
}

QStringList columna(Form6 &f, int c) {
    QStringList l;
    for (int n = 1; n <= f.modelo->filas(); ++n)
        l << f.filaLista(n).at(c);
    return l;
}

// Types a text key by key; characters beyond ASCII go as key events carrying their text.
void teclear(QWidget *w, const QString &texto) {
    for (QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &e);
        }
    }
}

void salir(QWidget *de, QWidget *a) {
    de->setFocus();
    QCOMPARE(QApplication::focusWidget(), de);
    a->setFocus();
}

// Shows f modally and runs paso once the window is on the screen with Buscar enabled (its list
// filled), looking every cadaMs milliseconds; bounded as correrModal says.
CorridaModal conVentana(Form6 &f, const std::function<void()> &paso, int cadaMs = 10) {
    return correrModal([&f]() -> QDialog * { return &f; }, [&f] { return f.Command3->isEnabled(); }, paso,
                       [&f] { f.exec(); }, cadaMs);
}

// Double-clicks list row n (from 1) and runs paso while the editor is on the screen; the editor
// is closed after the step if it is still open.
// With hastaActivo, the step waits until the editor is the active window.
void editarFila(ProgramaDePrueba &t, Form6 &f, int n, const std::function<void(Form5 &)> &paso,
                bool hastaActivo = false) {
    const QModelIndex i = f.modelo->index(n - 1, 2);
    f.ListView2->setCurrentIndex(i);
    const QPoint punto = f.ListView2->visualRect(i).center();
    const CorridaModal r = correrModal([&t]() -> QDialog * { return t->form5Cargado() ? &t->form5() : nullptr; },
                                       [&] { return !hastaActivo || QApplication::activeWindow() == &t->form5(); },
                                       [&] { paso(t->form5()); },
                                       [&] {
                                           QTest::mouseClick(f.ListView2->viewport(), Qt::LeftButton, {}, punto);
                                           QTest::mouseDClick(f.ListView2->viewport(), Qt::LeftButton, {}, punto);
                                       });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(r.corrio);
}
} // namespace

class TstForm6 : public QObject {
    Q_OBJECT
private slots:
    void creado() {
        ProgramaDePrueba t;
        Form6 &f = t->form6();
        QCOMPARE(f.windowTitle(), QString("Exportar ..."));
        QCOMPARE(f.findChild<QCheckBox *>("IOTA")->text(), QString("MY POTA"));
        QCOMPARE(f.findChild<QPushButton *>("Command8")->text(), QString("Subir a eQSL"));
        QVERIFY(f.Option4->isChecked());
        for (QRadioButton *o : {f.Option1, f.Option2, f.Option3, f.Option4})
            QVERIFY(!o->isEnabled());
        QVERIFY(!f.Command4->isEnabled());
        QVERIFY(!f.Command6->isEnabled());
        QVERIFY(!f.Command8->isEnabled());
        for (QWidget *w : std::initializer_list<QWidget *>{f.Command5, f.Command2, f.Combo1, f.Combo2, f.Check3,
                                                            f.Image1, f.Image2, f.Frame5, f.Option1, f.Option2})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(!f.Timer1->isActive());
        QCOMPARE(f.Timer1->interval(), 250);
        QCOMPARE(f.Timer2->interval(), 5000);
        QCOMPARE(f.Text1->maxLength(), 10);
        QCOMPARE(f.modelo->columnCount(), 22);
        QCOMPARE(f.modelo->headerData(17, Qt::Horizontal).toString(), QString("Provincia"));
    }

    // Every caption fits its control at the window's design size: the check boxes, options
    // and buttons that are shown, and the single-line labels, are as wide as their text needs.
    void captionsEnteros() {
        ProgramaDePrueba t;
        Form6 &f = t->form6();
        QStringList cortados;
        for (QAbstractButton *b : f.findChildren<QAbstractButton *>()) {
            if (b->text().isEmpty() || b->isHidden()) // hidden ones are never shown
                continue;
            if (b->sizeHint().width() > b->width())
                cortados << QStringLiteral("%1 \"%2\": %3 > %4")
                                .arg(b->objectName(), b->text())
                                .arg(b->sizeHint().width())
                                .arg(b->width());
        }
        for (QLabel *l : f.findChildren<QLabel *>()) {
            if (l->text().isEmpty() || l->wordWrap() || l == f.Label7 || l == f.Label6)
                continue;
            const int ancho = l->fontMetrics().horizontalAdvance(l->text());
            if (ancho > l->contentsRect().width())
                cortados << QStringLiteral("%1 \"%2\": %3 > %4")
                                .arg(l->objectName(), l->text())
                                .arg(ancho)
                                .arg(l->contentsRect().width());
        }
        QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join("; ")));
    }

    void reglasDeTeclas_data() {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::newRow("corresponsal a mayusculas") << "Text5" << "lu1abc/p" << "LU1ABC/P";
        QTest::newRow("corresponsal sin enie, guion ni blanco") << "Text5" << QString::fromUtf8("lu1ñ- é") << "LU1";
        QTest::newRow("comodines en la señal") << "Text3" << "q1*?" << "Q1*?";
        QTest::newRow("operador") << "Text4" << "q1op%" << "Q1OP";
        QTest::newRow("fecha") << "Text1" << "01/a2-2024?" << "01/22024?";
        QTest::newRow("fecha hasta 10") << "Text2" << "01/02/20245" << "01/02/2024";
        QTest::newRow("modo libre") << "Text6" << "ssb" << "ssb";
        QTest::newRow("observaciones libres") << "Text8" << QString::fromUtf8("año 100%") << QString::fromUtf8("año 100%");
    }
    void reglasDeTeclas() {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        ProgramaDePrueba t;
        Form6 &f = t->form6();
        auto *c = f.findChild<CajaBusqueda *>(caja);
        teclear(c, tecleado);
        QCOMPARE(c->text(), queda);
    }

    void bandaAlSalir_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::newRow("numero") << "20" << "20M";
        QTest::newRow("con m") << "2m" << "2M";
        QTest::newRow("centimetros") << "70cm" << "70CM";
        QTest::newRow("blancos") << " 40 " << "40M";
        QTest::newRow("vacia") << "" << "";
    }
    void bandaAlSalir() {
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        activar(f);
        f.Text7->setText(tecleado);
        salir(f.Text7, f.Text8);
        QCOMPARE(f.Text7->text(), queda);
        QCOMPARE(t.dialogos().shown.size(), 0);
    }

    void fechaAlSalir_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("mensaje");
        QTest::newRow("buena") << "05/03/2024" << false;
        QTest::newRow("blancos") << "   " << false;
        QTest::newRow("31 de febrero") << "31/02/2024" << true;
        QTest::newRow("signo") << "??" << true;
    }
    void fechaAlSalir() {
        QFETCH(QString, texto);
        QFETCH(bool, mensaje);
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        activar(f);
        f.Text2->setText(texto);
        salir(f.Text2, f.Text8);
        if (mensaje) {
            QCOMPARE(t.dialogos().texts(), QStringList{"Error en el formato de fecha!"});
            QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Critical);
            QCOMPARE(QApplication::focusWidget(), f.Text2);
        } else {
            QCOMPARE(t.dialogos().shown.size(), 0);
            QCOMPARE(QApplication::focusWidget(), f.Text8);
        }
        QCOMPARE(f.Text2->text(), texto);
    }

    // "Borrar Filtros" follows the filters; the six reference boxes only enable it.
    void reglaDeBorrarFiltros() {
        ProgramaDePrueba t;
        Form6 &f = t->form6();
        f.SOTA->setChecked(true);
        QVERIFY(f.Command4->isEnabled());
        f.SOTA->setChecked(false);
        QVERIFY(f.Command4->isEnabled());
        f.Text6->setText("x");
        QVERIFY(f.Command4->isEnabled());
        f.Text6->setText("");
        QVERIFY(!f.Command4->isEnabled());
        f.Text3->setText(" ");
        QVERIFY(f.Command4->isEnabled()); // blanks count
        f.Text3->setText("");
        f.S2S->setChecked(true);
        f.Text8->setText("a");
        f.Text8->setText("");
        QVERIFY(!f.Command4->isEnabled()); // S2S does not count
        f.Check1->setChecked(true);
        QVERIFY(f.Command4->isEnabled());
    }

    // The satellite picture blinks while "Satélite" is ticked and stays in view once cleared.
    void imagenDelSatelite() {
        ProgramaDePrueba t;
        Form6 &f = t->form6();
        f.Check1->setChecked(true);
        QVERIFY(f.Timer1->isActive());
        const bool antes = f.Image2->isVisibleTo(&f);
        f.Timer1_Timer();
        QCOMPARE(f.Image2->isVisibleTo(&f), !antes);
        f.Check1->setChecked(false);
        QVERIFY(!f.Timer1->isActive());
        QVERIFY(f.Image2->isVisibleTo(&f));
    }

    void soloArgentinos() {
        ProgramaDePrueba t;
        Form6 &f = t->form6();
        f.Check2->setChecked(true);
        QVERIFY(f.Option4->isEnabled());
        QVERIFY(f.Option3->isEnabled());
        QVERIFY(f.Image1->isVisibleTo(&f));
        QVERIFY(f.Command4->isEnabled());
        f.Option3->setChecked(true);
        f.Check2->setChecked(false);
        QVERIFY(!f.Option3->isEnabled());
        QVERIFY(!f.Image1->isVisibleTo(&f));
        QVERIFY(f.Option3->isChecked());
    }

    void reglaDeLaCuenta_data() {
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<bool>("exportar");
        QTest::newRow("cero") << "0" << false;
        QTest::newRow("signo") << "?" << false;
        QTest::newRow("doce") << "12" << true;
    }
    void reglaDeLaCuenta() {
        QFETCH(QString, cuenta);
        QFETCH(bool, exportar);
        ProgramaDePrueba t;
        Form6 &f = t->form6();
        f.ponerCuenta(cuenta);
        QCOMPARE(f.Command1->isEnabled(), exportar);
        QVERIFY(f.subidasDisponibles); // the uploads exist
        QCOMPARE(f.Command6->isEnabled(), exportar);
        QCOMPARE(f.Command8->isEnabled(), exportar);
    }

    // The upload log: each line at the end, in its colour (&HBBGGRR).
    void lineaDeSubida() {
        ProgramaDePrueba t;
        Form6 &f = t->form6();
        f.AgregarLineaSubida(0x0000FF, "Subiendo LU1ABC ...");
        f.AgregarLineaSubida(0x008000, "OK");
        QCOMPARE(f.RichTextBox1->toPlainText(), QString("Subiendo LU1ABC ...\nOK\n"));
        QTextCursor c(f.RichTextBox1->document());
        c.setPosition(2);
        QCOMPARE(c.charFormat().foreground().color(), QColor(255, 0, 0));
        c.setPosition(22);
        QCOMPARE(c.charFormat().foreground().color(), QColor(0, 128, 0));
    }

    // Opening lists the whole current log, newest first; the date boxes are emptied, the others
    // keep their filters; the main list is hidden.
    void apertura() {
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        CargarPaginaLog(t.p(), t->NombreLogActual, 1);
        Form6 &f = t->form6();
        f.Text1->setText("01/01/2024");
        f.Text5->setText("LU*");
        t->IgnorarRespuestaWeb = true;
        f.show();
        QCOMPARE(ids(f), QList<int>({1, 6, 3, 7, 2, 5, 4}));
        QCOMPARE(f.Label6->text(), QString("7"));
        QCOMPARE(t->ContadorQSOs, 7LL);
        QVERIFY(f.Label7->text().startsWith("SELECT * FROM Tabla1 WHERE [Modo]<>'' and [Nombre Log]='Principal'"));
        QCOMPARE(f.Text1->text(), QString());
        QCOMPARE(f.Text5->text(), QString("LU*"));
        QVERIFY(!t->IgnorarRespuestaWeb);
        QVERIFY(f.Frame2->isEnabled());
        QVERIFY(f.Command1->isEnabled());
        QVERIFY(f.Command4->isEnabled());
        QVERIFY(!f.Label13->isVisible());
        QVERIFY(!f.ProgressBar2->isVisible());
        QVERIFY(f.ListView2->isVisible());
        QVERIFY(!t->form1().ListView2->isVisibleTo(&t->form1()));
        QCOMPARE(f.modelo->data(f.modelo->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(0, 0x40, 0));
        QCOMPARE(f.Frame5->pos(), QPoint(8, 3));
    }

    // Enter in any box runs Buscar; the key is not typed into the box.
    void buscarConEnter() {
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        activar(f);
        f.Text5->setFocus();
        teclear(f.Text5, "lu*");
        QTest::keyClick(f.Text5, Qt::Key_Return);
        QCOMPARE(f.Text5->text(), QString("LU*"));
        QCOMPARE(ids(f), QList<int>({1, 6, 3, 4}));
        QCOMPARE(f.Label6->text(), QString("4"));
        QVERIFY(f.Label7->text().contains("AND [Estacion] LIKE 'LU*' "));
        QCOMPARE(columna(f, 15), QStringList({"1", "0", "2", "2"})); // the state as a number
        QVERIFY(f.Frame3->isEnabled());
        QVERIFY(f.Command4->isEnabled());

        f.Check2->setChecked(true);
        f.Option3->setChecked(true);
        f.Text1->setText("01/02/2024");
        QTest::keyClick(f.ListView2, Qt::Key_Enter);
        QCOMPARE(ids(f), QList<int>({3}));
    }

    // A date box that is no date: the message, nothing listed, the focus in the box, and the
    // window usable again.
    void buscarConFechaMala() {
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        activar(f);
        f.Text2->setText("31/02/2024");
        f.Command3_Click();
        QCOMPARE(t.dialogos().texts(), QStringList{"31/02/2024\r\nformato de fecha no válido!"});
        QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Exclamation);
        QCOMPARE(f.Label6->text(), QString("0"));
        QCOMPARE(f.modelo->filas(), 0);
        QVERIFY(!f.Command1->isEnabled());
        QVERIFY(f.Command3->isEnabled());
        QVERIFY(f.Frame3->isEnabled());
        QCOMPARE(QApplication::focusWidget(), f.Text2);
        QVERIFY(f.Label7->text().startsWith("SELECT * FROM Tabla1"));
    }

    // A search whose rows pass a rule in code keeps their ids in a temporary table: base0.mdb
    // keeps its bytes, its change counter included, through two such searches and a sort.
    void busquedaNoEscribeLaBase_data() {
        QTest::addColumn<bool>("argentinos");
        QTest::addColumn<bool>("confirmados");
        QTest::addColumn<QString>("obs");
        QTest::addColumn<QList<int>>("esperados");
        QTest::newRow("Solo Argentinos") << true << false << "" << QList<int>({1, 6, 3, 7, 4});
        QTest::newRow("Solo Argentinos confirmados") << true << true << "" << QList<int>({3, 4});
        QTest::newRow("observacion con letra fuera de ASCII") << false << false << QString::fromUtf8("año")
                                                              << QList<int>({4});
    }
    void busquedaNoEscribeLaBase() {
        QFETCH(bool, argentinos);
        QFETCH(bool, confirmados);
        QFETCH(QString, obs);
        QFETCH(QList<int>, esperados);
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        activar(f);
        const QByteArray antes = t.leer("base0.mdb");
        QVERIFY(antes.size() > 100);
        if (argentinos)
            QTest::mouseClick(f.Check2, Qt::LeftButton, {}, QPoint(5, f.Check2->height() / 2));
        if (confirmados)
            QTest::mouseClick(f.Option3, Qt::LeftButton, {}, QPoint(5, f.Option3->height() / 2));
        f.Text8->setFocus();
        teclear(f.Text8, obs);
        for (int vez = 0; vez < 2; ++vez) {
            QTest::keyClick(f.Text8, Qt::Key_Return);
            QCOMPARE(ids(f), esperados);
        }
        f.ListView2_ColumnClick(2); // "ID", ascending: the sort reads the temporary table
        QCOMPARE(ids(f).size(), esperados.size());
        const QByteArray despues = t.leer("base0.mdb");
        QCOMPARE(qFromBigEndian<quint32>(despues.constData() + 24), qFromBigEndian<quint32>(antes.constData() + 24));
        QVERIFY(despues == antes);
        QVERIFY(!QFile::exists(t.ruta("base0.mdb-journal")));
    }

    // Borrar Filtros empties the filters and lists everything; the chosen option stays.
    void borrarFiltros() {
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        f.Check2->setChecked(true);
        f.Option3->setChecked(true);
        f.Check1->setChecked(true);
        f.Text8->setText("x");
        f.P2P->setChecked(true);
        f.Command3_Click();
        QCOMPARE(f.modelo->filas(), 0);
        QTest::mouseClick(f.Command4, Qt::LeftButton);
        QCOMPARE(ids(f), QList<int>({1, 6, 3, 7, 2, 5, 4}));
        QVERIFY(!f.Check2->isChecked());
        QVERIFY(!f.P2P->isChecked());
        QVERIFY(!f.Timer1->isActive());
        QVERIFY(f.Option3->isChecked());
        QVERIFY(!f.Option3->isEnabled());
        QCOMPARE(f.Text8->text(), QString());
        QVERIFY(f.Command4->isEnabled()); // enabled again at the end of the search
    }

    // Each click reverses the order; "ID" sorts by number; a later fill keeps the sort.
    void ordenar() {
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        QHeaderView *h = f.ListView2->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, 5));
        QCOMPARE(columna(f, 2), QStringList({"W1AW", "LW5MNO", "LU4JKL", "LU3GHI", "LU2DEF", "LU1ABC", "EA4XYZ"}));
        f.ListView2_ColumnClick(3);
        QCOMPARE(columna(f, 2), QStringList({"EA4XYZ", "LU1ABC", "LU2DEF", "LU3GHI", "LU4JKL", "LW5MNO", "W1AW"}));
        f.ListView2_ColumnClick(4); // "Banda", descending now
        QCOMPARE(columna(f, 3), QStringList({"80m", "40m", "40m", "2m", "20m", "20m", "20m"}));

        // Ten QSOs more: ids 10 and more sort after 9 by number, not as text.
        for (int i = 0; i < 5; ++i)
            t->base().ejecutar("INSERT INTO Tabla1 (Modo, Estacion, Fecha, Hora, \"Nombre Log\") "
                               "VALUES ('SSB','LU9AA','01/01/2020','10:00','Principal')");
        f.Command4_Click();
        QCOMPARE(columna(f, 3).first(), QString("80m")); // the fill keeps the sort
        f.ListView2_ColumnClick(2); // "ID", ascending
        QCOMPARE(ids(f), QList<int>({1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15}));
        f.ListView2_ColumnClick(9); // "Fecha", by date
        QCOMPARE(columna(f, 8).first(), QString("05/03/2024"));
        QCOMPARE(columna(f, 8).last(), QString("01/01/2020"));
    }

    // Closing empties the main list and loads its first page; Esc does not close.
    void cerrar() {
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        Form1 &m = t->form1();
        Form6 &f = t->form6();
        int filasVistas = -1;
        bool visibleTrasEsc = false;
        const CorridaModal r = conVentana(f, [&] {
            QTest::keyClick(&f, Qt::Key_Escape);
            visibleTrasEsc = f.isVisible();
            f.Text5->setText("LU1ABC");
            f.Command3_Click();
            filasVistas = f.modelo->filas();
            f.close();
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY2(!r.abiertaTrasPaso, "el cierre se perdió");
        QVERIFY(visibleTrasEsc);
        QCOMPARE(filasVistas, 1);
        QVERIFY(!f.isVisible());
        QVERIFY(m.ListView2->isVisibleTo(&m));
        QCOMPARE(m.ListView2->topLevelItemCount(), 7);
        QCOMPARE(m.Label6->text(), QString("Log: Principal, con 7 QSOs"));
    }

    // A close asked while the opening fill or a search lets events run is not lost: the work
    // ends with its rows listed, then the window closes and the main list is back.
    void cerrarMientrasTrabaja_data() {
        QTest::addColumn<bool>("enBusqueda");
        QTest::newRow("llenado de apertura") << false;
        QTest::newRow("busqueda") << true;
    }
    void cerrarMientrasTrabaja() {
        QFETCH(bool, enBusqueda);
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        Form1 &m = t->form1();
        Form6 &f = t->form6();
        QObject ctx;
        bool pedido = false;
        bool ocupada = false;
        int filasAlCerrar = -1;
        auto pedirCierre = [&] {
            QTimer::singleShot(0, &ctx, [&] {
                pedido = true;
                ocupada = !f.Command3->isEnabled();
                f.close();
            });
        };
        QObject::connect(&f, &QDialog::finished, &ctx, [&] { filasAlCerrar = f.modelo->filas(); });
        if (!enBusqueda)
            pedirCierre();
        const CorridaModal r = correrModal([&f]() -> QDialog * { return &f; },
                                           [&] { return enBusqueda && f.Command3->isEnabled(); },
                                           [&] {
                                               f.Text5->setText("LU1ABC");
                                               pedirCierre();
                                               f.Command3_Click();
                                           },
                                           [&] { f.exec(); });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(pedido);
        QVERIFY(ocupada); // asked while the work ran
        QVERIFY2(!r.abiertaTrasPaso, "el cierre pedido durante la búsqueda se perdió");
        QCOMPARE(filasAlCerrar, enBusqueda ? 1 : 7);
        QVERIFY(!f.isVisible());
        QVERIFY(m.ListView2->isVisibleTo(&m));
        QCOMPARE(m.ListView2->topLevelItemCount(), 7);
    }

    // Buscar is enabled again only when it can run: clicked at the first moment it is enabled
    // after the opening fill or after a search, it searches.
    void buscarEnCuantoSeHabilita_data() {
        QTest::addColumn<bool>("trasBusqueda");
        QTest::newRow("tras el llenado de apertura") << false;
        QTest::newRow("tras una busqueda") << true;
    }
    void buscarEnCuantoSeHabilita() {
        QFETCH(bool, trasBusqueda);
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        Form6 &f = t->form6();
        if (trasBusqueda)
            f.show();
        bool clicado = false;
        QString cuenta;
        QTimer sonda; // looks whenever events run, the work's own pending-event runs included
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            if (clicado || !f.isVisible() || !f.Command3->isEnabled())
                return;
            clicado = true;
            f.Text5->setText("LU1ABC");
            QTest::mouseClick(f.Command3, Qt::LeftButton);
            cuenta = f.Label6->text();
        });
        sonda.start(0);
        if (trasBusqueda)
            f.Command3_Click();
        else
            f.show();
        QTRY_VERIFY(clicado);
        QCOMPARE(cuenta, QString("1"));
        QCOMPARE(ids(f), QList<int>({1}));
    }

    // After a QSO is deleted from the list's editor, the main list shows the log without it,
    // whether the search window is then closed or hidden by the export.
    void borradoYListaPrincipal_data() {
        QTest::addColumn<bool>("exportar");
        QTest::newRow("cerrar") << false;
        QTest::newRow("exportar") << true;
    }
    void borradoYListaPrincipal() {
        QFETCH(bool, exportar);
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        CargarPaginaLog(t.p(), t->NombreLogActual, 1);
        Form1 &m = t->form1();
        QCOMPARE(m.ListView2->topLevelItemCount(), 7);
        Form6 &f = t->form6();
        f.show();
        QCOMPARE(f.filaLista(1).at(2), QString("LU1ABC"));
        t.dialogos().answers = {MsgResult::Yes};
        editarFila(t, f, 1, [&](Form5 &e) { QTest::mouseClick(e.Command2, Qt::LeftButton); });
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE id=1")[0][0].toInt(), 0);
        if (exportar) {
            t.dialogos().clear();
            t.dialogos().answers = {MsgResult::No, MsgResult::No};
            t.dialogos().files = {t.ruta("lista.adi")};
            f.Command1_Click();
            QFile adif(t.ruta("lista.adi"));
            QVERIFY(adif.open(QIODevice::ReadOnly));
            QVERIFY(!adif.readAll().contains("LU1ABC"));
        } else {
            f.close();
        }
        QVERIFY(!f.isVisible());
        QVERIFY(m.ListView2->isVisibleTo(&m));
        QCOMPARE(m.ListView2->topLevelItemCount(), 6);
        for (int i = 0; i < m.ListView2->topLevelItemCount(); ++i)
            for (int c = 0; c < m.ListView2->columnCount(); ++c)
                QVERIFY(m.ListView2->topLevelItem(i)->text(c) != QString("LU1ABC"));
        QCOMPARE(m.Label6->text(), QString("Log: Principal, con 6 QSOs"));
    }

    // The close box unloads the window: the next opening from the menu starts with empty
    // filters, the options as designed and the list unsorted. A window hidden by the export
    // stays loaded.
    void cerrarDescarga() {
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        CargarPaginaLog(t.p(), t->NombreLogActual, 1);
        Form1 &m = t->form1();
        CrearMenus(t.p(), m);
        MenuPrincipal &menu = MenuPrincipalDe(m);
        auto ventana = [&t]() -> QDialog * { return t->form6Cargado() ? &t->form6() : nullptr; };
        auto lista = [&t] { return t->form6Cargado() && t->form6().Command3->isEnabled(); };
        CorridaModal r = correrModal(ventana, lista,
                                     [&] {
                                         Form6 &f = t->form6();
                                         f.Text5->setText("LU*");
                                         f.Check2->setChecked(true);
                                         f.Option3->setChecked(true);
                                         f.Command3_Click();
                                         f.ListView2_ColumnClick(3);
                                         QCOMPARE(f.modelo->filas(), 2);
                                         f.close();
                                     },
                                     [&] { menu.eadif_Click(); });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.corrio);
        QVERIFY(!t->form6Cargado());

        bool limpia = false;
        r = correrModal(ventana, lista,
                        [&] {
                            Form6 &f = t->form6();
                            QCOMPARE(f.Text5->text(), QString());
                            QVERIFY(!f.Check2->isChecked());
                            QVERIFY(f.Option4->isChecked());
                            QVERIFY(!f.Option3->isEnabled());
                            QVERIFY(!f.modelo->ordenActivo());
                            QVERIFY(!f.ListView2->header()->isSortIndicatorShown());
                            QCOMPARE(ids(f), QList<int>({1, 6, 3, 7, 2, 5, 4}));
                            f.Command3_Click(); // Buscar applies no hidden filter
                            QCOMPARE(ids(f), QList<int>({1, 6, 3, 7, 2, 5, 4}));
                            limpia = true;
                            t.dialogos().answers = {MsgResult::No, MsgResult::No};
                            t.dialogos().files = {t.ruta("todo.adi")};
                            f.Command1_Click();
                        },
                        [&] { menu.eadif_Click(); });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(limpia);
        QVERIFY(t->form6Cargado()); // hidden by the export, not unloaded
        QVERIFY(!r.abiertaTrasPaso);
    }

    // A log without QSOs: the window closes at once and the operator is told.
    void sinQSOs() {
        ProgramaDePrueba t;
        t->NombreLogActual = "Vacio";
        t->base().ejecutar("INSERT INTO Tabla1 (\"Nombre Log\", Modo) VALUES ('Vacio','')");
        Form6 &f = t->form6();
        f.Text5->setText("LU");
        const CorridaModal r = correrModal([&f]() -> QDialog * { return &f; }, [] { return false; }, [] {},
                                           [&f] { f.exec(); });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(t.dialogos().texts(), QStringList{"No Hay QSOs para Buscar!"});
        QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Exclamation);
        QCOMPARE(f.Text5->text(), QString()); // loaded afresh next time
    }

    // The refresh of an edited row: rewritten in place, removed when gone or without a station,
    // left when its mode is empty; the date boxes are emptied and the count follows the list.
    void refrescarFila() {
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        f.ListView2_ColumnClick(3); // a sorted list keeps its order
        const QList<int> antes = ids(f);
        f.Text1->setText("01/01/2024");
        f.Text5->setText("LU*");
        f.Label7->setText("consulta");

        t->base().ejecutar("UPDATE Tabla1 SET Estacion='LU1ABD', Hora='16:45:10', Obs='nuevo', PvO='', "
                           "Argento=' Capital ', SOTA=' LU/BA-009 ' WHERE id=1");
        RefrescarFilaBusqueda(t.p(), "1");
        QCOMPARE(ids(f), antes);
        const int n = static_cast<int>(antes.indexOf(1)) + 1;
        QCOMPARE(f.filaLista(n), QStringList({"nombre1", "1", "LU1ABD", "20m", "14.200", "SSB", "59", "57",
                                              "05/03/2024", "16:45", "Q1AAA", "Q1AAA", "nuevo", "GF05", "FF95", "",
                                              "", "Capital", "LU/BA-009", "", "", ""}));
        QCOMPARE(f.Label6->text(), QString("7"));
        QCOMPARE(f.Text1->text(), QString());
        QCOMPARE(f.Text5->text(), QString("LU*"));
        QCOMPARE(f.Label7->text(), QString("consulta"));
        QVERIFY(f.ListView2->isVisible());
        QVERIFY(!f.Label13->isVisible());

        t->base().ejecutar("UPDATE Tabla1 SET Modo='' WHERE id=2");
        RefrescarFilaBusqueda(t.p(), "2");
        QCOMPARE(f.modelo->filas(), 7);

        t->base().ejecutar("DELETE FROM Tabla1 WHERE id=3");
        RefrescarFilaBusqueda(t.p(), "3");
        QCOMPARE(f.modelo->filas(), 6);
        QVERIFY(!ids(f).contains(3));
        QCOMPARE(f.Label6->text(), QString("6"));
        QCOMPARE(t->ContadorQSOs, 6LL);

        t->base().ejecutar("UPDATE Tabla1 SET Estacion='' WHERE id=4");
        RefrescarFilaBusqueda(t.p(), "4");
        QCOMPARE(f.Label6->text(), QString("5"));

        RefrescarFilaBusqueda(t.p(), "999"); // no row: nothing changes
        QCOMPARE(f.Label6->text(), QString("5"));
    }

    // A row far down a long list is refreshed too.
    void refrescarFilaLejana() {
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        t->base().transaccion([&] {
            for (int i = 0; i < 10050; ++i)
                t->base().ejecutar("INSERT INTO Tabla1 (Modo, Estacion, Fecha, Hora, \"Nombre Log\") "
                                   "VALUES ('SSB','LU9AA','01/01/2020','10:00','Principal')");
        });
        Form6 &f = t->form6();
        f.show();
        QCOMPARE(f.modelo->filas(), 10057);
        const int ultimo = f.filaLista(10057).at(1).toInt();
        t->base().ejecutar("UPDATE Tabla1 SET Estacion='LU9ZZ' WHERE id=?", {ultimo});
        RefrescarFilaBusqueda(t.p(), QString::number(ultimo));
        QCOMPARE(f.filaLista(10057).at(2), QString("LU9ZZ"));
    }

    // A QSO double-clicked in the list opens in the editor; storing and deleting there update
    // the list without a new search, and the next activation keeps the rows.
    void editarDesdeLaLista() {
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        CargarPaginaLog(t.p(), t->NombreLogActual, 1); // the legend that the editor reads
        Form6 &f = t->form6();
        f.show();
        f.Text5->setText("LU*");
        f.Command3_Click();
        QCOMPARE(ids(f), QList<int>({1, 6, 3, 4}));

        editarFila(t, f, 3, [&](Form5 &e) {
            QCOMPARE(e.windowTitle(), QString::fromUtf8("Edición de QSO #3"));
            QCOMPARE(e.Text2->text(), QString("LU2DEF"));
            QCOMPARE(e.Text12->text(), QString("SAT-1"));
            QCOMPARE(t->FormularioLlamador, QString("Form6"));
            e.Text8->setText("editado");
            QTest::mouseClick(e.Command1, Qt::LeftButton);
        });
        QCOMPARE(t.filas("SELECT Obs FROM Tabla1 WHERE id=3")[0][0].toString(), QString("editado"));
        QCOMPARE(ids(f), QList<int>({1, 6, 3, 4})); // no new search
        QCOMPARE(f.filaLista(3).at(12), QString("editado"));
        QCOMPARE(f.filaLista(3).at(15), QString("")); // stored as not uploaded
        QVERIFY(!t->SaltarRecargaBusqueda);

        t.dialogos().answers = {MsgResult::Yes};
        editarFila(t, f, 1, [&](Form5 &e) { QTest::mouseClick(e.Command2, Qt::LeftButton); });
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE id=1")[0][0].toInt(), 0);
        QCOMPARE(ids(f), QList<int>({6, 3, 4}));
        QCOMPARE(f.Label6->text(), QString("3"));
        QVERIFY(!t->SaltarRecargaBusqueda);

        // Esc in the editor: nothing stored, the list kept.
        editarFila(t, f, 1, [&](Form5 &e) { QTest::keyClick(&e, Qt::Key_Escape); });
        QCOMPARE(ids(f), QList<int>({6, 3, 4}));
        QVERIFY(!t->SaltarRecargaBusqueda);
    }

    // Opened again from the list after a "Guardar" clicked with the mouse, the editor starts in
    // its first field: an Enter or a Space there neither stores nor closes.
    void editorReabreEnElPrimerCampo_data() {
        QTest::addColumn<int>("tecla");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("espacio") << int(Qt::Key_Space);
    }
    void editorReabreEnElPrimerCampo() {
        QFETCH(int, tecla);
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        CargarPaginaLog(t.p(), t->NombreLogActual, 1);
        Form6 &f = t->form6();
        f.show();
        activar(f);
        f.Text5->setText("LU*");
        f.Command3_Click();
        QCOMPARE(ids(f), QList<int>({1, 6, 3, 4}));

        QString foco1, foco2;
        editarFila(t, f, 3, [&](Form5 &e) {
            foco1 = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QTest::mouseClick(e.Command1, Qt::LeftButton);
        }, true);
        QCOMPARE(foco1, QString("Text1"));
        const auto antes = t.filas("SELECT * FROM Tabla1 ORDER BY id");
        bool abierto = false;
        editarFila(t, f, 1, [&](Form5 &e) {
            QWidget *w = QApplication::focusWidget();
            foco2 = w ? w->objectName() : QString();
            QTest::keyClick(w ? w : &e, Qt::Key(tecla));
            abierto = e.isVisible();
            QTest::keyClick(&e, Qt::Key_Escape);
        }, true);
        QCOMPARE(t.filas("SELECT * FROM Tabla1 ORDER BY id"), antes);
        QCOMPARE(t.dialogos().shown.size(), 0);
        QVERIFY(abierto);
        QCOMPARE(foco2, QString("Text1"));
    }

    // The hidden search by own call and operator: empty lists ask for empty values; "Todos"
    // lists the whole log in the short form; the count and query labels stay.
    void buscarPorEstacion() {
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        f.Command2_Click();
        QCOMPARE(f.modelo->filas(), 0);
        QCOMPARE(f.modelo->columnCount(), 17);
        QCOMPARE(f.Label6->text(), QString("7"));
        f.Combo1->addItem("Todos");
        f.Combo2->addItem("Q1OP");
        f.Command2_Click();
        QCOMPARE(ids(f), QList<int>({3}));
        QCOMPARE(f.filaLista(1).at(4), QString()); // no frequency in the short form
        QCOMPARE(f.filaLista(1).size(), 22);
    }

    // The QSL-card designer: the program and its design are checked, then the program starts
    // with one argument and the card can be opened.
    void disenadorQSL() {
        ProgramaDePrueba t;
        QSOParaTarjeta q{"Q1AAA", "LU2DEF/D", "15/02/2024", "20:15", "FM", "2m", "59", "sat-1", "tnx qso  73"};
        // Missing program: told before any design is read.
        EntregarADisenadorQSL(t.p(), q);
        QCOMPARE(t.dialogos().texts(), QStringList{"No se encuentra programa Tavrin"});
        QVERIFY(QFile::exists(t.ruta("disenador.cfg")));

        QDir(t.carpeta()).mkpath("Tavrin/MisQSLs");
        t.escribir("Tavrin/Tavrin.exe", "");
        t.escribir("Tavrin/MisQSLs/a.qsl", "Nombre=uno\r\nSuCall=Q1AAA \r\n");
        t.dialogos().clear();
        EntregarADisenadorQSL(t.p(), q);
        QCOMPARE(t.dialogos().texts(), QStringList{QString::fromUtf8("El programa Tavrin no tiene Diseño de QSL para Q1AAA")});
        QCOMPARE(t.escritorio().programs.size(), 0);

        t.escribir("Tavrin/MisQSLs/b.qsl", "SuCall=Q1AAA\r\n");
        t.dialogos().clear();
        t.dialogos().answers = {MsgResult::Yes};
        EntregarADisenadorQSL(t.p(), q);
        QCOMPARE(t.escritorio().programs.size(), 1);
        QCOMPARE(t.escritorio().programs[0].first, t.ruta("Tavrin/Tavrin.exe"));
        QCOMPARE(t.escritorio().programs[0].second,
                 QStringList{"Tavri$de=Q1AAA$para=LU2DEF/D$fecha=15/02/2024$hora=20:15$modo=FM$banda=2m$reporte=59"
                             "$sat=SAT-1$nota=tnx qso  73"});
        QCOMPARE(t.dialogos().texts(), QStringList{"QSL LU2DEF_D_15022024.jpg guardada en " + t.ruta("Tavrin/Salida/") +
                                                   "\r\n\r\nDesea verla?"});
        QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Question);
        QCOMPARE(t.escritorio().urls, QList<QUrl>{QUrl::fromLocalFile(t.ruta("Tavrin/Salida/LU2DEF_D_15022024.jpg"))});

        // No opens nothing; an empty satellite leaves "$sat=" before "$nota=".
        q.satelite.clear();
        t.dialogos().answers = {MsgResult::No};
        EntregarADisenadorQSL(t.p(), q);
        QVERIFY(t.escritorio().programs[1].second[0].contains("$sat=$nota="));
        QCOMPARE(t.escritorio().urls.size(), 1);

        // A designer that cannot start: told, and no card is offered.
        t.escritorio().programsFail = true;
        t.dialogos().clear();
        EntregarADisenadorQSL(t.p(), q);
        QCOMPARE(t.dialogos().texts(), QStringList{"No se pudo iniciar el programa Tavrin:\r\n" + t.ruta("Tavrin/Tavrin.exe")});
        QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Exclamation);
        QCOMPARE(t.escritorio().urls.size(), 1);
    }

    // The places are settings of disenador.cfg; the editor's fields are what goes.
    void disenadorDesdeElEditor() {
        ProgramaDePrueba t;
        QTemporaryDir otra;
        QDir(otra.path()).mkpath("d");
        QFile(otra.filePath("prog")).open(QIODevice::WriteOnly);
        QFile d(otra.filePath("d/z.qsl"));
        d.open(QIODevice::WriteOnly);
        d.write("SuCall=Q1AAA\r\n");
        d.close();
        t.escribir("disenador.cfg", ("Programa=" + otra.filePath("prog") + "\r\nDisenos=" + otra.filePath("d") +
                                     "\r\nSalida=" + otra.filePath("s"))
                                        .toUtf8());
        Form5 &e = t->form5();
        e.Text1->setText("Q1AAA");
        e.Text2->setText("LU1ABC");
        e.Text4->setText("05/03/2024");
        e.Text5->setText("14:07");
        e.Combo2->addItem("SSB");
        e.Label11->setText("20m");
        e.Text6->setText("59");
        e.Text12->setText("");
        e.Text8->setText("hola");
        TarjetaQSLDelEditor(t.p());
        QCOMPARE(t.escritorio().programs.size(), 1);
        QCOMPARE(t.escritorio().programs[0].first, otra.filePath("prog"));
        QCOMPARE(t.escritorio().programs[0].second,
                 QStringList{"Tavri$de=Q1AAA$para=LU1ABC$fecha=05/03/2024$hora=14:07$modo=SSB$banda=20m$reporte=59"
                             "$sat=$nota=hola"});
        QCOMPARE(t.dialogos().lastText(), "QSL LU1ABC_05032024.jpg guardada en " + otra.filePath("s") +
                                              "/\r\n\r\nDesea verla?");
    }
};

QTEST_MAIN(TstForm6)
#include "tst_form6.moc"

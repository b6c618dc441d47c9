// The main window's menu bar: captions, shortcuts and states of every entry, the windows they
// open, the shortcuts while a text field has the focus, the About window, the double-clicks on
// the logo and the activation captions, and the hidden maintenance commands.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTreeWidget>

#include "Principal.h"
#include "mainwindow/Form10.h"
#include "mainwindow/Form3.h"
#include "mainwindow/Mantenimiento.h"
#include "mainwindow/Menus.h"
#include "mainwindow/ModoSatelite.h"
#include "search/Form6.h"
#include "settings/Form2.h"
#include "settings/Form16.h"

namespace {
void conectar(ProgramaDePrueba &t) {
    Form1 &f = t->form1();
    CrearMenus(t.p(), f);
    ConectarModoSatelite(t.p(), f);
    ConectarMantenimiento(t.p(), f);
}

// Settings, the window loaded, page 1 listed, shown and active with the focus in the call box.
Form1 &arrancar(ProgramaDePrueba &t, const QStringList &config = {}) {
    prueba::escribirConfig(t, config);
    conectar(t);
    Form1 &f = t->form1();
    [&] { QVERIFY(prueba::arrancar(t)); }();
    return f;
}

// Tells whether a Ctrl+Q key press reached the control it watches.
class EspiaCtrlQ : public QObject {
public:
    EspiaCtrlQ(bool *paso, QObject *padre) : QObject(padre), paso_(paso) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Q)
            *paso_ = true;
        return false;
    }

private:
    bool *paso_;
};

QAction *accion(Form1 &f, const QString &nombre) { return f.findChild<QAction *>(nombre); }

QStringList nombres(const QList<QAction *> &acciones) {
    QStringList r;
    for (QAction *a : acciones)
        r << a->objectName();
    return r;
}

// Runs an action that opens a modal window; once the window runs its own event loop, notes it
// and closes it (a window that lets events run while it is being shown is left alone until then).
template <typename W> bool abre(W &ventana, const std::function<void()> &accionar) {
    bool visible = false;
    QTimer espera;
    const int nivel = QThread::currentThread()->loopLevel();
    QObject::connect(&espera, &QTimer::timeout, [&] {
        if (!ventana.isVisible() || QThread::currentThread()->loopLevel() <= nivel)
            return;
        visible = true;
        espera.stop();
        ventana.reject();
    });
    espera.start(5);
    accionar();
    espera.stop();
    return visible;
}

// Gives the main window back the focus after a modal window, with the call box focused.
bool activar(Form1 &f, QWidget *campo = nullptr) {
    QApplication::setActiveWindow(&f);
    if (!QTest::qWaitForWindowActive(&f))
        return false;
    (campo ? campo : f.Corresponsal)->setFocus();
    return QApplication::focusWidget() == (campo ? campo : f.Corresponsal);
}
} // namespace

class TstMenus : public QObject {
    Q_OBJECT
private slots:
    void orden() {
        ProgramaDePrueba t;
        conectar(t);
        Form1 &f = t->form1();
        QCOMPARE(nombres(f.menuBar()->actions()), QStringList({"archivo", "ayuy"}));
        QCOMPARE(nombres(f.findChild<QMenu *>("archivo")->actions()),
                 QStringList({"ppeerr", "conf", "alog", "nuevo", "borralog", "aaa", "eadif", "lda2", "lados", "parg",
                              "div2", "iadif", "ttt", "cabro", "anacal", "div", "hbdd", "lll", "salir"}));
        QCOMPARE(nombres(f.findChild<QMenu *>("lados")->actions()), QStringList({"suych", "ssub"}));
        QCOMPARE(nombres(f.findChild<QMenu *>("hbdd")->actions()), QStringList({"badeda", "badif"}));
        QCOMPARE(nombres(f.findChild<QMenu *>("ayuy")->actions()), QStringList({"aywebo", "ac", "aaa888", "acerca"}));
        for (const char *s : {"aaa", "div2", "ttt", "div", "lll", "aaa888"})
            QVERIFY2(accion(f, s)->isSeparator(), s);
    }

    void entradas_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("atajo");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("habilitada");
        QTest::newRow("archivo") << "archivo" << "Archivo" << "" << true << true;
        QTest::newRow("ppeerr") << "ppeerr" << "Perfiles" << "" << false << true;
        QTest::newRow("conf") << "conf" << "Configuración" << "Ctrl+C" << true << true;
        QTest::newRow("alog") << "alog" << "Abrir Log" << "Ctrl+A" << true << true;
        QTest::newRow("nuevo") << "nuevo" << "Nuevo Log" << "Ctrl+N" << true << true;
        QTest::newRow("borralog") << "borralog" << "Borrar Log" << "" << true << true;
        QTest::newRow("eadif") << "eadif" << "Buscar/Exportar" << "Ctrl+B" << true << true;
        QTest::newRow("lda2") << "lda2" << "Pvonet" << "" << false << true;
        QTest::newRow("lados") << "lados" << "Pvonet" << "" << false << false;
        QTest::newRow("suych") << "suych" << "Subir y Chequear Confirmaciones" << "Ctrl+Q" << true << true;
        QTest::newRow("ssub") << "ssub" << QString::fromUtf8("Sólo Subir") << "Ctrl+U" << true << false;
        QTest::newRow("parg") << "parg" << "Provincias Argentinas" << "Ctrl+P" << true << true;
        QTest::newRow("iadif") << "iadif" << "Importar ADIF" << "Ctrl+I" << true << true;
        QTest::newRow("cabro") << "cabro" << "Concursos" << "Ctrl+O" << true << true;
        QTest::newRow("anacal") << "anacal" << QString::fromUtf8("Análisis de Concurso") << "Ctrl+M" << true << true;
        QTest::newRow("hbdd") << "hbdd" << "Hacer BackUp" << "" << true << true;
        QTest::newRow("badeda") << "badeda" << "Base de Datos" << "Ctrl+D" << true << true;
        QTest::newRow("badif") << "badif" << "ADIF" << "Ctrl+F" << true << true;
        QTest::newRow("salir") << "salir" << "Salir" << "Ctrl+S" << true << true;
        QTest::newRow("ayuy") << "ayuy" << "Ayuda" << "" << true << true;
        QTest::newRow("aywebo") << "aywebo" << "Ayuda en la web" << "Ctrl+Y" << true << true;
        QTest::newRow("ac") << "ac" << "Actualizaciones" << "Ctrl+Z" << true << true;
        QTest::newRow("acerca") << "acerca" << "Acerca de ..." << "Ctrl+R" << true << true;
    }
    void entradas() {
        QFETCH(QString, nombre);
        QFETCH(QString, titulo);
        QFETCH(QString, atajo);
        QFETCH(bool, visible);
        QFETCH(bool, habilitada);
        ProgramaDePrueba t;
        prueba::escribirConfig(t);
        conectar(t);
        Form1 &f = prueba::cargar(t);
        f.Timer2_Timer(); // the start-up tick enables "Archivo"
        QAction *a = accion(f, nombre);
        QVERIFY(a);
        QCOMPARE(a->text(), titulo);
        QCOMPARE(a->shortcut().toString(), atajo);
        QCOMPARE(a->isVisible(), visible);
        if (visible) // Qt keeps hidden entries disabled as well
            QCOMPARE(a->isEnabled(), habilitada);
        else
            QVERIFY(!a->isVisible());
        QCOMPARE(MenuPrincipal::usable(a), visible && habilitada && nombre != "suych" && nombre != "ssub");
    }

    // "Archivo" stays disabled from the load until the first page is listed; its shortcuts too.
    void archivoEnArranque() {
        ProgramaDePrueba t;
        prueba::escribirConfig(t);
        conectar(t);
        Form1 &f = prueba::cargar(t);
        QAction *archivo = accion(f, "archivo");
        QVERIFY(!archivo->isEnabled());
        QVERIFY(!MenuPrincipal::usable(accion(f, "alog")));
        QSignalSpy abierto(accion(f, "nuevo"), &QAction::triggered);
        t.dialogos().inputs = {QString("Nuevo")};
        accion(f, "nuevo")->trigger();
        QCOMPARE(t.dialogos().shown.size(), 0);
        f.Timer2_Timer();
        QVERIFY(archivo->isEnabled());
        QVERIFY(MenuPrincipal::usable(accion(f, "alog")));
    }

    // Ctrl+C, Ctrl+A and Ctrl+S are the menu's while the call box has the focus: the box does not
    // copy, select all or take the key.
    void atajosEnCampo() {
        ProgramaDePrueba t;
        Form1 &f = arrancar(t);
        prueba::escribir("LU1ABC");
        f.Corresponsal->selectAll();
        QGuiApplication::clipboard()->setText("antes");

        rt::escribirLineas(t.ruta("config.ini"), {"Estacion=LU5XYZ", "LogenUso=Diario"});
        QString estacion;
        QVERIFY(abre(t->form2(), [&] {
            QTimer::singleShot(0, [&] { estacion = t->form2().Text1->text(); });
            prueba::tecla(Qt::Key_C, Qt::ControlModifier);
        }));
        QCOMPARE(estacion, QString("LU5XYZ")); // the settings were read again before showing
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("antes"));
        QCOMPARE(f.Corresponsal->text(), QString("LU1ABC"));

        QVERIFY(activar(f));
        f.Corresponsal->deselect();
        QVERIFY(abre(t->form3(), [&] { prueba::tecla(Qt::Key_A, Qt::ControlModifier); }));
        QVERIFY(!f.Corresponsal->hasSelectedText());

        QVERIFY(activar(f));
        t.dialogos().answers = {MsgResult::No};
        prueba::tecla(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(t.dialogos().texts(), QStringList({"Sale de Corvalena Pellmar?"}));
        QCOMPARE(f.Corresponsal->text(), QString("LU1ABC"));
    }

    // While another window of the program is active, its keys are its own: Ctrl+S there does not
    // leave the program.
    void otraVentana() {
        ProgramaDePrueba t;
        Form1 &f = arrancar(t);
        QLineEdit otra;
        otra.show();
        QApplication::setActiveWindow(&otra);
        QVERIFY(QTest::qWaitForWindowActive(&otra));
        otra.setFocus();
        QTest::keyClick(&otra, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(t.dialogos().shown.isEmpty());
        otra.close();
        QVERIFY(activar(f));
        t.dialogos().answers = {MsgResult::No};
        prueba::tecla(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(t.dialogos().texts(), QStringList({"Sale de Corvalena Pellmar?"}));
    }

    // The same from the log list: Ctrl+A opens the picker rather than selecting every row.
    void atajoEnLista() {
        ProgramaDePrueba t;
        prueba::agregarQSO(t, "Diario", "LU1AAA", "01/02/2025", "10:00:00");
        Form1 &f = arrancar(t);
        QVERIFY(activar(f, f.ListView2));
        QVERIFY(abre(t->form3(), [&] { prueba::tecla(Qt::Key_A, Qt::ControlModifier); }));
        QVERIFY(f.ListView2->selectedItems().isEmpty());
    }

    // Ctrl+Z belongs to "Actualizaciones": the remarks box does not undo its typing.
    void deshacerNoEsDelCampo() {
        ProgramaDePrueba t;
        Form1 &f = arrancar(t);
        QVERIFY(activar(f, f.Obs));
        prueba::escribir("hola");
        prueba::tecla(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Obs->text(), QString("hola"));
    }

    // Ctrl+Q is no usable menu entry: the key goes on to the window's key handling.
    void ctrlQ() {
        ProgramaDePrueba t;
        Form1 &f = arrancar(t);
        QSignalSpy subir(accion(f, "suych"), &QAction::triggered);
        bool paso = false;
        f.Corresponsal->installEventFilter(new EspiaCtrlQ(&paso, f.Corresponsal));
        prueba::escribir("LU1ABC");
        prueba::tecla(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(subir.count(), 0);
        QVERIFY(paso);
    }

    // "Buscar/Exportar" reads the count from the legend, whatever the log's name holds.
    void buscarExportar() {
        ProgramaDePrueba t;
        Form1 &f = arrancar(t, {"LogenUso=Salida (2024), con amigos"});
        MenuPrincipal &m = MenuPrincipalDe(f);
        t->IgnorarRespuestaWeb = false;
        m.eadif->trigger();
        QCOMPARE(t.dialogos().texts(), QStringList({"No Hay QSOs para Buscar!"}));
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
        QVERIFY(t->IgnorarRespuestaWeb);
        QVERIFY(!t->form6Cargado());

        prueba::agregarQSO(t, "Salida (2024), con amigos", "LU1AAA", "01/02/2025", "10:00:00");
        f.ListView2->clear();
        f.Timer2_Timer();
        QCOMPARE(f.Label6->text(), QString("Log: Salida (2024), con amigos, con 1 QSOs"));
        t.dialogos().clear();
        t->IgnorarRespuestaWeb = false;
        QVERIFY(activar(f));
        QVERIFY(abre(t->form6(), [&] { prueba::tecla(Qt::Key_B, Qt::ControlModifier); }));
        QVERIFY(t.dialogos().texts().isEmpty());
    }

    void ventanas() {
        ProgramaDePrueba t;
        Form1 &f = arrancar(t);
        MenuPrincipal &m = MenuPrincipalDe(f);
        QVERIFY(abre(t->form16(), [&] { m.ppeerr_Click(); }));
        QVERIFY(abre(t->form2(), [&] { m.conf->trigger(); }));
        QVERIFY(abre(t->form3(), [&] { m.alog->trigger(); }));
    }

    // The About window: version and thanks lines, the update note blinking 500 ms on and 100 ms
    // off from 250 ms after it opens, afresh at each opening.
    void acercaDe() {
        ProgramaDePrueba t;
        Form1 &f = arrancar(t);
        for (int vez = 0; vez < 2; ++vez) {
            QVERIFY(activar(f));
            bool revisado = false;
            QTimer::singleShot(0, [&] {
                Form10 &a = t->form10();
                QVERIFY(a.isVisible());
                QCOMPARE(a.windowTitle(), QString("Acerca de ..."));
                QCOMPARE(a.Label1->text(), QString::fromUtf8("Versión 2.1.34"));
                QVERIFY(a.Label5->text().startsWith("Muchas gracias a los amigos que colaboraron con un cafecito: \n"));
                QVERIFY(a.Timer1->isActive());
                QCOMPARE(a.Timer1->interval(), 250);
                QVERIFY(!a.Label4->isHidden());
                QTRY_VERIFY_WITH_TIMEOUT(a.Label4->isHidden(), 1000);
                QCOMPARE(a.Timer1->interval(), 100);
                QTRY_VERIFY_WITH_TIMEOUT(!a.Label4->isHidden(), 1000);
                QCOMPARE(a.Timer1->interval(), 500);
                a.Timer1_Timer();
                QVERIFY(a.Label4->isHidden());
                revisado = true;
                a.close();
            });
            prueba::tecla(Qt::Key_R, Qt::ControlModifier);
            QVERIFY(revisado);
            QVERIFY(!t->form10Cargado()); // unloaded when closed
        }
    }

    // The About window's texts fit their boxes at every moment of the blinking note: each
    // wrapped text gets the height its width needs and lies inside the window.
    void acercaDeSinCortes() {
        ProgramaDePrueba t;
        Form10 &a = t->form10();
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        for (int vez = 0; vez < 3; ++vez) {
            QApplication::processEvents();
            for (QLabel *l : {a.Label1, a.Label2, a.Label3, a.Label4, a.Label5}) {
                if (l->isHidden())
                    continue;
                QVERIFY2(l->height() >= l->heightForWidth(l->width()),
                         qPrintable(QStringLiteral("%1: %2 < %3").arg(l->objectName()).arg(l->height()).arg(
                             l->heightForWidth(l->width()))));
                QVERIFY2(a.rect().contains(l->geometry()), qPrintable(l->objectName()));
            }
            a.Timer1_Timer();
        }
    }

    void dobleClic() {
        ProgramaDePrueba t;
        Form1 &f = arrancar(t);
        f.Check4->setChecked(true);
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mouseDClick(f.Label19[2], Qt::LeftButton);
        QVERIFY(t.escritorio().editedFiles.isEmpty()); // no summit list, nothing happens
        t.escribir("summitslist_Arg.csv", "LU/BA-001\r\n");
        QTest::mouseDClick(f.Label19[1], Qt::LeftButton);
        QCOMPARE(t.escritorio().editedFiles, QStringList({t.ruta("summitslist_Arg.csv")}));
        QVERIFY(t.escritorio().programs.isEmpty());

        QTest::mouseDClick(f.Image1, Qt::LeftButton);
        QCOMPARE(t.escritorio().urls, QList<QUrl>({QUrl(t->UrlSitio)}));
        QVERIFY(t.dialogos().shown.isEmpty());

        // Without a desktop opener the operator is told the address and the file's full path.
        t.escritorio().failing = true;
        QTest::mouseDClick(f.Image1, Qt::LeftButton);
        QTest::mouseDClick(f.Label19[1], Qt::LeftButton);
        QCOMPARE(t.dialogos().texts(),
                 QStringList({QString::fromUtf8("No se pudo abrir la dirección\r\n") + QUrl(t->UrlSitio).toString(),
                              "No se pudo abrir el archivo\r\n" + t.ruta("summitslist_Arg.csv")}));

        // An opener that fails only when it ends: nothing is said until then.
        t.dialogos().clear();
        t.escritorio().failing = false;
        t.escritorio().deferred = true;
        QTest::mouseDClick(f.Image1, Qt::LeftButton);
        QVERIFY(t.dialogos().shown.isEmpty());
        t.escritorio().finish(false);
        QCOMPARE(t.dialogos().texts(),
                 QStringList{QString::fromUtf8("No se pudo abrir la dirección\r\n") + QUrl(t->UrlSitio).toString()});
    }

    // The five maintenance buttons are never shown and take neither the focus nor Enter.
    void mantenimientoOculto() {
        ProgramaDePrueba t;
        Form1 &f = arrancar(t);
        for (QPushButton *b : {f.Command3, f.Command4, f.Command5, f.Command6, f.Command9}) {
            QVERIFY(b->isHidden());
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QVERIFY(!b->isDefault());
            QVERIFY(!b->autoDefault());
        }
        QCOMPARE(f.Command5->text(), QString("Hacer Tabla!"));
        QWidget *w = f.Corresponsal;
        for (int i = 0; i < 200; ++i) {
            w = w->nextInFocusChain();
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                for (QPushButton *b : {f.Command3, f.Command4, f.Command5, f.Command6, f.Command9})
                    QVERIFY(w != b);
        }
    }

    // The base reset empties the three tables and restarts their counters; the list keeps its rows
    // until the next page load.
    void reiniciarBase() {
        ProgramaDePrueba t;
        prueba::agregarQSO(t, "Diario", "LU1AAA", "01/02/2025", "10:00:00");
        prueba::agregarQSO(t, "Diario", "LU2BBB", "01/02/2025", "10:05:00");
        t->base().ejecutar("INSERT INTO Tabla2 (Modo, \"Nombre Log\") VALUES ('CW', 'Concurso')");
        t->base().ejecutar("INSERT INTO Tabla3 (Modo, \"Nombre Log\") VALUES ('SSB', 'Diario')");
        Form1 &f = arrancar(t);
        QCOMPARE(f.ListView2->topLevelItemCount(), 2);
        f.Command5->click();
        for (const char *tabla : {"Tabla1", "Tabla2", "Tabla3"}) {
            QCOMPARE(t.filas(QString("SELECT count(*) FROM %1").arg(tabla)).value(0).value(0).toInt(), 0);
            t->base().ejecutar(QString("INSERT INTO %1 (Modo, \"Nombre Log\") VALUES ('FM', 'Diario')").arg(tabla));
            QCOMPARE(t.filas(QString("SELECT max(id) FROM %1").arg(tabla)).value(0).value(0).toInt(), 1);
        }
        QCOMPARE(f.ListView2->topLevelItemCount(), 2);
        QCOMPARE(t->NombreLogActual, QString("Diario"));
        QCOMPARE(t->base().contarQSOs("Diario"), 1);
        // On empty tables only the counters change.
        mantenimiento::Command5_Click(t.p());
        t->base().ejecutar("INSERT INTO Tabla1 (Modo) VALUES ('FM')");
        QCOMPARE(t.filas("SELECT max(id) FROM Tabla1").value(0).value(0).toInt(), 1);
        QVERIFY(t.dialogos().shown.isEmpty());
    }

    // Command3 upgrades an old base; Command4, Command6 and Command9 change nothing.
    void otrosComandos() {
        ProgramaDePrueba t(false);
        QVERIFY(BaseDatos::crearArchivo(t.ruta("base0.mdb"), false));
        t->base().ejecutar("INSERT INTO Tabla1 (Modo, Banda) VALUES ('SSB', '20m')");
        t->base().ejecutar("INSERT INTO Tabla3 (Modo, Banda) VALUES ('SSB', '20m')");
        Form1 &f = t->form1();
        ConectarMantenimiento(t.p(), f);
        for (QPushButton *b : {f.Command4, f.Command6, f.Command9})
            b->click();
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1").value(0).value(0).toInt(), 1);
        QCOMPARE(t.filas("SELECT count(*) FROM pragma_table_info('Tabla1') WHERE name='MYSOTA'").value(0).value(0).toInt(), 0);
        f.Command3->click();
        for (const char *tabla : {"Tabla1", "Tabla2", "Tabla3"})
            QCOMPARE(t.filas(QString("SELECT count(*) FROM pragma_table_info('%1') WHERE name IN "
                                     "('Perfil','SOTA','IOTA','POTA','MYSOTA')").arg(tabla))
                         .value(0).value(0).toInt(), 5);
        QVERIFY(t.dialogos().shown.isEmpty());
    }
};
QTEST_MAIN(TstMenus)
#include "tst_menus.moc"

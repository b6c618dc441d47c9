// Log management: the picker with its counts, opening, creating and deleting logs, read back
// from Tabla1, config.ini and the main window.
#include <QLineEdit>

#include "Principal.h"
#include "VentanaModal.h"
#include "mainwindow/Almacenar.h"
#include "mainwindow/Form3.h"
#include "mainwindow/Logs.h"
#include "mainwindow/Menus.h"
#include "logstore/EscriturasQSO.h"
#include "logstore/Leyenda.h"
#include "search/EdicionQSO.h"
#include "search/Form5.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"
#include "settings/Configuracion.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {
void cabecera(ProgramaDePrueba &t, const QString &log) {
    t->base().ejecutar("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)", {log});
}

void qsos(ProgramaDePrueba &t, const QString &log, int n) {
    t->base().transaccion([&] {
        for (int i = 0; i < n; ++i)
            prueba::agregarQSO(t, log, QStringLiteral("LU%1ABC").arg(i % 10), "01/02/2025",
                               QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QChar('0')));
    });
}

// The window loaded, the settings read and page 1 of the log of config.ini listed.
Form1 &iniciar(ProgramaDePrueba &t, const QString &log = "Diario") {
    prueba::escribirConfig(t, {"LogenUso=" + log});
    Form1 &f = prueba::cargar(t);
    f.Timer2_Timer();
    CrearMenus(t.p(), f);
    return f;
}

QStringList entradas(const QListWidget *l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

QString logEnConfig(ProgramaDePrueba &t) {
    for (const QString &l : rt::deCp1252(t.leer("config.ini")).split("\r\n"))
        if (l.startsWith("LogenUso="))
            return l.mid(9);
    return "<ninguno>";
}

long long filasDe(ProgramaDePrueba &t, const QString &log) {
    return t.filas("SELECT count(*) FROM Tabla1 WHERE \"Nombre Log\"=?", {log}).value(0).value(0).toLongLong();
}

long long cabecerasDe(ProgramaDePrueba &t, const QString &log) {
    return t.filas("SELECT count(*) FROM Tabla1 WHERE \"Nombre Log\"=? AND coalesce(Modo,'')=''", {log})
        .value(0)
        .value(0)
        .toLongLong();
}

// Runs "Abrir Log" and, while the picker is open, reads its entries and acts on it.
QStringList abrirSelector(ProgramaDePrueba &t, Form1 &f, std::function<void(Form3 &)> accion) {
    QStringList vistas;
    QTimer::singleShot(0, [&] {
        Form3 &s = t->form3();
        vistas = entradas(s.List1);
        accion(s);
        if (s.isVisible())
            s.close();
    });
    MenuPrincipalDe(f).alog->trigger();
    return vistas;
}
// Chooses the picker entry of a log by its name and double-clicks it; true when the picker
// closed (the log was opened).
bool elegirEnSelector(ProgramaDePrueba &t, Form1 &f, const QString &nombre) {
    bool cerrado = false;
    abrirSelector(t, f, [&](Form3 &s) {
        for (int i = 0; i < s.List1->count(); ++i)
            if (s.List1->item(i)->data(Qt::UserRole).toString() == nombre)
                s.List1->setCurrentRow(i);
        if (s.List1->currentItem() && s.List1->currentItem()->data(Qt::UserRole).toString() == nombre)
            s.List1_DblClick();
        cerrado = !s.isVisible();
    });
    return cerrado;
}

// The rows the search window lists when opened from the menu.
int filasDeLaBusqueda(ProgramaDePrueba &t, Form1 &f) {
    int filas = -1;
    const CorridaModal r = correrModal([&t]() -> QDialog * { return t->form6Cargado() ? &t->form6() : nullptr; },
                                       [&t] { return t->form6().Command3->isEnabled(); },
                                       [&] {
                                           filas = t->form6().modelo->filas();
                                           t->form6().close();
                                       },
                                       [&] { MenuPrincipalDe(f).eadif->trigger(); });
    if (!r.error.isEmpty())
        qWarning("%s", qPrintable(r.error));
    return filas;
}

// Opens the editor on the newest QSO of the current log, as F5 does, writes "editado" into its
// remarks and stores it; the call the editor showed.
QString editarUltimo(ProgramaDePrueba &t) {
    QString editada;
    const CorridaModal e = correrModal([&t]() -> QDialog * { return t->form5Cargado() ? &t->form5() : nullptr; },
                                       [] { return true; },
                                       [&] {
                                           Form5 &ed = t->form5();
                                           editada = ed.Text2->text();
                                           ed.Text8->clear();
                                           QTest::keyClicks(ed.Text8, "editado");
                                           ed.Command1->click();
                                       },
                                       [&] { EditarQSOPorId(t.p(), QString()); });
    if (!e.error.isEmpty())
        qWarning("%s", qPrintable(e.error));
    return editada;
}

// The restart: a fresh program object on the same folder, started as the program starts.
Form1 &reiniciar(ProgramaDePrueba &t) {
    t.reiniciar();
    Form1 &f = prueba::cargar(t);
    f.Timer2_Timer();
    f.Timer1_Timer(); // the clock's date and time
    CrearMenus(t.p(), f);
    return f;
}

bool almacenar(ProgramaDePrueba &t, Form1 &f, const QString &estacion) {
    f.Timer1_Timer(); // the clock's date and time
    f.Corresponsal->setText(estacion);
    const bool guardado = AlmacenarQSO(t.p());
    if (!guardado)
        qWarning("%s", qPrintable(t.dialogos().texts().join(" | ")));
    return guardado;
}

QString logDe(ProgramaDePrueba &t, const QString &estacion) {
    return t.filas("SELECT \"Nombre Log\" FROM Tabla1 WHERE Estacion=?", {estacion}).value(0).value(0).toString();
}
} // namespace

class TstLogs : public QObject {
    Q_OBJECT
private slots:
    void entradasDelSelector_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("simple") << "Diario";
        QTest::newRow("parentesis") << "Portable (2024)";
        QTest::newRow("coma y con") << "Salida (2024), con amigos";
        QTest::newRow("como una entrada") << "Viejo (12 QSOs)";
    }
    void entradasDelSelector() {
        QFETCH(QString, nombre);
        QCOMPARE(NombreDeEntrada(EntradaSelector(nombre, 7)), nombre);
        QCOMPARE(EntradaSelector(nombre, 7), nombre + " (7 QSOs)");
        QCOMPARE(NombreDeEntrada("Sin cuenta"), QString("Sin cuenta"));
        QCOMPARE(NombreLogNuevo("Pru'eba'"), QString("Prueba"));
    }

    // Names ascending, each with its QSO count; a header-only log counts 0. A double-click opens
    // a log: page 1 and its legend, config.ini and the entry panel's caption follow.
    void listarYAbrir() {
        ProgramaDePrueba t;
        qsos(t, "Diario", 120);
        cabecera(t, "Concurso");
        cabecera(t, "Diario");
        qsos(t, "Salida (2024), con amigos", 3);
        Form1 &f = iniciar(t);
        QCOMPARE(f.Label6->text(), QString("Log: Diario, con 120 QSOs"));

        const QStringList vistas = abrirSelector(t, f, [&](Form3 &s) {
            QVERIFY(QTest::qWaitForWindowExposed(&s));
            const QRect r = s.List1->visualItemRect(s.List1->item(0));
            QTest::mouseClick(s.List1->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(s.List1->viewport(), Qt::LeftButton, {}, r.center());
        });
        QCOMPARE(vistas, QStringList({"Concurso (0 QSOs)", "Diario (120 QSOs)", "Salida (2024), con amigos (3 QSOs)"}));
        QCOMPARE(t->form3().windowTitle(), QString("Abrir Log ..."));
        QVERIFY(!t->form3().isVisible());
        QCOMPARE(t->NombreLogActual, QString("Concurso"));
        QCOMPARE(f.Label6->text(), QString("Log: Concurso, con 0 QSOs"));

        abrirSelector(t, f, [](Form3 &s) {
            s.List1->setCurrentRow(2);
            s.List1_DblClick();
        });
        QCOMPARE(t->NombreLogActual, QString("Salida (2024), con amigos"));
        QCOMPARE(logEnConfig(t), QString("Salida (2024), con amigos"));
        QCOMPARE(f.Frame1->title(), QString("Salida (2024), con amigos"));
        QCOMPARE(f.Label6->text(), QString("Log: Salida (2024), con amigos, con 3 QSOs"));
        QCOMPARE(NombreDeLeyenda(f.Label6->text()), QString("Salida (2024), con amigos"));
        QCOMPARE(CantidadDeLeyenda(f.Label6->text()), 3);
        QCOMPARE(f.ListView2->topLevelItemCount(), 3);
        QVERIFY(t.dialogos().shown.isEmpty());
    }

    // Closing the picker with its close box, or a double-click with nothing chosen, changes nothing.
    void cerrarSinElegir() {
        ProgramaDePrueba t;
        qsos(t, "Diario", 2);
        qsos(t, "Otro", 1);
        Form1 &f = iniciar(t);
        const QByteArray config = t.leer("config.ini");
        abrirSelector(t, f, [](Form3 &s) {
            s.List1->clearSelection();
            s.List1_DblClick();
            QVERIFY(s.isVisible());
        });
        QCOMPARE(t->NombreLogActual, QString("Diario"));
        QCOMPARE(t.leer("config.ini"), config);
    }

    // An existing name in any letter case is refused and asked again; apostrophes go; the new
    // log is its header row, current, saved and listed empty.
    void crear() {
        ProgramaDePrueba t;
        qsos(t, "Diario", 4);
        Form1 &f = iniciar(t);
        t.dialogos().inputs = {QString("diario"), QString("Pru'eba")};
        MenuPrincipalDe(f).nuevo->trigger();

        const auto &vistos = t.dialogos().shown;
        QCOMPARE(vistos.size(), 3);
        QCOMPARE(vistos[0].kind, QString("input"));
        QCOMPARE(vistos[0].text, QString("Ingrese el nombre del nuevo Log"));
        QCOMPARE(vistos[0].title, QString());
        QCOMPARE(vistos[1].text, QString("El log diario ya existe!"));
        QCOMPARE(vistos[1].style, MsgStyle::Exclamation);
        QCOMPARE(vistos[2].kind, QString("input"));

        QCOMPARE(t->NombreLogActual, QString("Prueba"));
        QCOMPARE(cabecerasDe(t, "Prueba"), 1);
        QCOMPARE(filasDe(t, "Prueba"), 1);
        QCOMPARE(logEnConfig(t), QString("Prueba"));
        QCOMPARE(f.Label6->text(), QString("Log: Prueba, con 0 QSOs"));
        QCOMPARE(f.ListView2->topLevelItemCount(), 0);
        QCOMPARE(abrirSelector(t, f, [](Form3 &) {}), QStringList({"Diario (4 QSOs)", "Prueba (0 QSOs)"}));
    }

    void crearNada_data() {
        QTest::addColumn<QList<std::optional<QString>>>("respuestas");
        QTest::newRow("cancelar") << QList<std::optional<QString>>{std::nullopt};
        QTest::newRow("vacio") << QList<std::optional<QString>>{QString()};
        QTest::newRow("apostrofes") << QList<std::optional<QString>>{QString("'''")};
        QTest::newRow("repetido y cancelar") << QList<std::optional<QString>>{QString("DIARIO"), std::nullopt};
        // Names config.ini cannot give back are refused before anything is created.
        QTest::newRow("fuera de Windows-1252 y cancelar")
            << QList<std::optional<QString>>{QString::fromUtf8("Concurso 日本"), std::nullopt};
        QTest::newRow("101 caracteres y cancelar") << QList<std::optional<QString>>{QString(101, 'L'), std::nullopt};
    }

    void crearNombreQueLaConfiguracionNoGuarda_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("japones") << QString::fromUtf8("Concurso 日本");
        QTest::newRow("emoji") << QString::fromUtf8("DX 📻");
        QTest::newRow("101 caracteres") << QString(101, 'L');
    }
    void crearNombreQueLaConfiguracionNoGuarda() {
        QFETCH(QString, nombre);
        ProgramaDePrueba t;
        qsos(t, "Diario", 1);
        Form1 &f = iniciar(t);
        t.dialogos().inputs = {nombre, QString::fromUtf8("Año ñandú €")};
        MenuPrincipalDe(f).nuevo->trigger();
        const auto &vistos = t.dialogos().shown;
        QCOMPARE(vistos.size(), 3);
        QCOMPARE(vistos[1].style, MsgStyle::Exclamation);
        QVERIFY(vistos[1].text.startsWith("El nombre " + nombre + " no se puede usar"));
        QCOMPARE(vistos[2].kind, QString("input")); // asked again
        QCOMPARE(cabecerasDe(t, nombre), 0);
        // A name of the code page, 100 characters or fewer, goes through.
        QCOMPARE(t->NombreLogActual, QString::fromUtf8("Año ñandú €"));
        QCOMPARE(logEnConfig(t), QString::fromUtf8("Año ñandú €"));
    }
    // A log whose name config.ini cannot carry (written before "Nuevo Log" refused such names,
    // or brought in with imported QSOs) opens for this run: legend, list, search, editor,
    // storing and deletion work on it, while config.ini keeps naming the log it had, whoever
    // writes it, and the operator is told once which log the next start opens. The restart
    // opens that log, lists no other log than the base holds, and files every QSO where it went.
    void abrirNombreQueLaConfiguracionNoGuarda_data() { crearNombreQueLaConfiguracionNoGuarda_data(); }
    void abrirNombreQueLaConfiguracionNoGuarda() {
        QFETCH(QString, nombre);
        ProgramaDePrueba t;
        qsos(t, "Diario", 1);
        cabecera(t, nombre);
        qsos(t, nombre, 2);
        Form1 &f = iniciar(t);
        QVERIFY(elegirEnSelector(t, f, nombre));
        QCOMPARE(t.dialogos().shown.size(), 1);
        QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Information);
        QCOMPARE(t.dialogos().lastText(),
                 "El log " + nombre +
                     QString::fromUtf8(" queda abierto hasta que se cierre el programa: su nombre no se puede guardar "
                                       "en config.ini (admite hasta 100 caracteres y solo letras, números y signos de "
                                       "Europa occidental). Al iniciarse otra vez, el programa abrirá el log Diario."));
        QCOMPARE(t->NombreLogActual, nombre);
        QCOMPARE(f.Label6->text(), "Log: " + nombre + ", con 2 QSOs");
        QCOMPARE(f.Frame1->title(), nombre);
        QCOMPARE(f.ListView2->topLevelItemCount(), 2);
        QCOMPARE(logEnConfig(t), QString("Diario"));

        // Storing, the search window and the editor work on it.
        QVERIFY(almacenar(t, f, "LU5XYZ"));
        QCOMPARE(logDe(t, "LU5XYZ"), nombre);
        QCOMPARE(f.Label6->text(), "Log: " + nombre + ", con 3 QSOs");
        QCOMPARE(filasDeLaBusqueda(t, f), 3);
        const QString editada = editarUltimo(t);
        QCOMPARE(editada, QString("LU5XYZ")); // the newest QSO of the log
        QCOMPARE(t.filas("SELECT Obs, \"Nombre Log\" FROM Tabla1 WHERE Estacion='LU5XYZ'"),
                 QList<QVariantList>({QVariantList{QString("editado"), nombre}}));

        // Every writer of config.ini keeps its log: the settings read and saved again, the close box.
        LeerConfig(t.p()); // as the menu's "Configuración" does
        QCOMPARE(t->NombreLogActual, nombre);
        QCOMPARE(f.Frame1->title(), nombre);
        GuardarConfig(t.p());
        QCOMPARE(logEnConfig(t), QString("Diario"));
        QCOMPARE(t->NombreLogActual, nombre);
        QCOMPARE(t.dialogos().shown.size(), 1); // told once
        t.dialogos().answers = {MsgResult::Yes};
        QVERIFY(f.Form_QueryUnload());
        QCOMPARE(logEnConfig(t), QString("Diario"));
        prueba::reanudarAplicacion();

        // The restart opens config.ini's log; the picker lists the two logs the base holds.
        Form1 &f2 = reiniciar(t);
        QCOMPARE(t->NombreLogActual, QString("Diario"));
        QCOMPARE(f2.Label6->text(), QString("Log: Diario, con 1 QSOs"));
        QStringList listados = abrirSelector(t, f2, [](Form3 &) {});
        listados.sort();
        QStringList esperados{"Diario (1 QSOs)", EntradaSelector(nombre, 3)};
        esperados.sort();
        QCOMPARE(listados, esperados);
        QVERIFY(almacenar(t, f2, "LU6XYZ"));
        QCOMPARE(logDe(t, "LU6XYZ"), QString("Diario"));
        QCOMPARE(filasDe(t, nombre), 4); // its header and 3 QSOs
        QCOMPARE(t.filas("SELECT count(DISTINCT \"Nombre Log\") FROM Tabla1")[0][0].toInt(), 2);

        // Deleting it takes its rows only and moves to the first log config.ini can name.
        QVERIFY(elegirEnSelector(t, f2, nombre));
        t.dialogos().answers = {MsgResult::Yes};
        MenuPrincipalDe(f2).borralog->trigger();
        QCOMPARE(filasDe(t, nombre), 0);
        QCOMPARE(filasDe(t, "Diario"), 2);
        QCOMPARE(t->NombreLogActual, QString("Diario"));
        QCOMPARE(logEnConfig(t), QString("Diario"));
    }

    // With no log named in config.ini, the start-up opens the first log it can keep there.
    void alIniciarSaltaNombresQueLaConfiguracionNoGuarda() {
        ProgramaDePrueba t;
        qsos(t, QString::fromUtf8("A 🏔"), 1);
        qsos(t, "B", 1);
        prueba::escribirConfig(t, {"LogenUso="});
        Form1 &f = prueba::cargar(t);
        f.Timer2_Timer();
        QCOMPARE(t->NombreLogActual, QString("B"));
        QCOMPARE(f.Label6->text(), QString("Log: B, con 1 QSOs"));
    }

    // Rows of an older base without a log name (NULL, made the empty text at start-up) form no
    // log: no command files a QSO under the empty name, and config.ini never names it. The
    // picker lists them apart, after the logs, and opens them for this run as a log config.ini
    // cannot name: they can be listed, searched, edited and deleted.
    void logSinNombre() {
        ProgramaDePrueba t;
        t.filas("PRAGMA user_version=0");
        qsos(t, "Diario", 1);
        prueba::agregarQSO(t, "", "LU7AAA", "01/02/2025", "10:00:00");
        prueba::agregarQSO(t, "", "LU7BBB", "01/02/2025", "11:00:00");
        t.filas("UPDATE Tabla1 SET \"Nombre Log\"=NULL WHERE \"Nombre Log\"=''");
        Form1 &f = iniciar(t);
        QCOMPARE(filasDe(t, ""), 2); // the start-up's conversion
        QCOMPARE(abrirSelector(t, f, [](Form3 &) {}), QStringList({"Diario (1 QSOs)", "(sin nombre) (2 QSOs)"}));
        QVERIFY(t.dialogos().shown.isEmpty());

        QVERIFY(elegirEnSelector(t, f, ""));
        QCOMPARE(t.dialogos().shown.size(), 1);
        QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Information);
        QCOMPARE(t.dialogos().lastText(),
                 QString::fromUtf8("Los QSOs sin nombre de log quedan abiertos hasta que se abra otro log o se cierre "
                                   "el programa: se pueden ver, buscar, corregir, exportar y borrar, pero no forman "
                                   "un log y no se les agregan QSOs. Al iniciarse otra vez, el programa abrirá el "
                                   "log Diario."));
        QVERIFY(t->NombreLogActual.isEmpty());
        QCOMPARE(f.Label6->text(), QString("Log: (sin nombre), con 2 QSOs"));
        QCOMPARE(f.Frame1->title(), QString("(sin nombre)"));
        QCOMPARE(f.ListView2->topLevelItemCount(), 2);
        QCOMPARE(logEnConfig(t), QString("Diario"));

        // No QSO goes to them: storing says why and stores nothing.
        f.Timer1_Timer();
        f.Corresponsal->setText("LU5XYZ");
        QVERIFY(!AlmacenarQSO(t.p()));
        QCOMPARE(t.dialogos().lastText(), QString("No se pudo guardar el QSO!\r\n\r\nNo hay un log en uso: abra o "
                                                  "cree un log para guardar QSOs."));
        QCOMPARE(f.Corresponsal->text(), QString("LU5XYZ")); // what was typed stays
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE Estacion='LU5XYZ'")[0][0].toInt(), 0);
        QVERIFY_THROWS_EXCEPTION(ErrorBase, EscrituraImportados{t.p()}); // nor an ADIF import

        // The search window lists them; the editor corrects the newest.
        QCOMPARE(filasDeLaBusqueda(t, f), 2);
        const QString editada = editarUltimo(t);
        QCOMPARE(editada, QString("LU7BBB"));
        QCOMPARE(t.filas("SELECT Obs, \"Nombre Log\" FROM Tabla1 WHERE Estacion='LU7BBB'"),
                 QList<QVariantList>({QVariantList{QString("editado"), QString("")}}));

        // The settings read and saved again keep them open and config.ini's log; no log is made.
        LeerConfig(t.p());
        QVERIFY(t->NombreLogActual.isEmpty());
        GuardarConfig(t.p());
        QVERIFY(t->NombreLogActual.isEmpty());
        QCOMPARE(f.Frame1->title(), QString("(sin nombre)"));
        QCOMPARE(logEnConfig(t), QString("Diario"));
        QCOMPARE(filasDe(t, "Log inicial"), 0);
        t.dialogos().answers = {MsgResult::Yes};
        QVERIFY(f.Form_QueryUnload());
        QCOMPARE(logEnConfig(t), QString("Diario"));
        prueba::reanudarAplicacion();

        // The restart opens Diario; nothing was misfiled.
        Form1 &f2 = reiniciar(t);
        QCOMPARE(t->NombreLogActual, QString("Diario"));
        QCOMPARE(f2.Label6->text(), QString("Log: Diario, con 1 QSOs"));
        QCOMPARE(abrirSelector(t, f2, [](Form3 &) {}), QStringList({"Diario (1 QSOs)", "(sin nombre) (2 QSOs)"}));
        QVERIFY(almacenar(t, f2, "LU6XYZ"));
        QCOMPARE(logDe(t, "LU6XYZ"), QString("Diario"));
        QCOMPARE(t.filas("SELECT count(DISTINCT \"Nombre Log\") FROM Tabla1")[0][0].toInt(), 2);

        // Deleting them takes them alone and goes back to a log.
        QVERIFY(elegirEnSelector(t, f2, ""));
        t.dialogos().answers = {MsgResult::Yes};
        MenuPrincipalDe(f2).borralog->trigger();
        QCOMPARE(filasDe(t, ""), 0);
        QCOMPARE(filasDe(t, "Diario"), 2);
        QCOMPARE(t->NombreLogActual, QString("Diario"));
        QCOMPARE(f2.Label6->text(), QString("Log: Diario, con 2 QSOs"));
        QCOMPARE(logEnConfig(t), QString("Diario"));
        QCOMPARE(abrirSelector(t, f2, [](Form3 &) {}), QStringList({"Diario (2 QSOs)"}));
        QVERIFY(!AbrirLog(t.p(), "")); // nothing left to open
        QCOMPARE(t->NombreLogActual, QString("Diario"));
    }

    void crearNada() {
        QFETCH(QList<std::optional<QString>>, respuestas);
        ProgramaDePrueba t;
        qsos(t, "Diario", 1);
        Form1 &f = iniciar(t);
        const QByteArray config = t.leer("config.ini");
        t.dialogos().inputs = respuestas;
        MenuPrincipalDe(f).nuevo->trigger();
        QCOMPARE(t->NombreLogActual, QString("Diario"));
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1").value(0).value(0).toInt(), 1);
        QCOMPARE(t.leer("config.ini"), config);
    }

    // The log cannot be registered: the operator is told and the current log stays.
    void crearFalla() {
        ProgramaDePrueba t;
        qsos(t, "Diario", 1);
        Form1 &f = iniciar(t);
        const QByteArray config = t.leer("config.ini");
        t->base().ejecutar("CREATE TRIGGER lleno BEFORE INSERT ON Tabla1 BEGIN SELECT RAISE(ABORT, 'base llena'); END");
        t.dialogos().inputs = {QString("Nuevo")};
        MenuPrincipalDe(f).nuevo->trigger();
        QVERIFY(t.dialogos().lastText().contains("base llena"));
        QCOMPARE(t->NombreLogActual, QString("Diario"));
        QCOMPARE(filasDe(t, "Nuevo"), 0);
        QCOMPARE(t.leer("config.ini"), config);
    }

    // The question names the log and its count; No changes nothing.
    void borrarNo() {
        ProgramaDePrueba t;
        qsos(t, "Concurso", 2);
        qsos(t, "Diario", 1);
        Form1 &f = iniciar(t, "Concurso");
        const QByteArray config = t.leer("config.ini");
        t.dialogos().answers = {MsgResult::No};
        MenuPrincipalDe(f).borralog->trigger();
        const auto &q = t.dialogos().shown.value(0);
        QCOMPARE(q.text, QString::fromUtf8("Esta seguro de borrar Log: Concurso, con 2 QSOs\r\n\r\n"
                                           "los QSOs no podrán recuperarse!"));
        QCOMPARE(q.style, MsgStyle::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QCOMPARE(filasDe(t, "Concurso"), 2);
        QCOMPARE(t->NombreLogActual, QString("Concurso"));
        QCOMPARE(f.ListView2->topLevelItemCount(), 2);
        QCOMPARE(t.leer("config.ini"), config);
    }

    // Every row of the log goes, header included; the first remaining log becomes current.
    void borrar() {
        ProgramaDePrueba t;
        qsos(t, "Prueba", 1);
        qsos(t, "Concurso", 2);
        cabecera(t, "Concurso");
        cabecera(t, "Diario");
        Form1 &f = iniciar(t, "Concurso");
        t.dialogos().answers = {MsgResult::Yes};
        MenuPrincipalDe(f).borralog->trigger();
        QCOMPARE(filasDe(t, "Concurso"), 0);
        QCOMPARE(filasDe(t, "Prueba"), 1);
        QCOMPARE(t->NombreLogActual, QString("Diario"));
        QCOMPARE(logEnConfig(t), QString("Diario"));
        QCOMPARE(f.Label6->text(), QString("Log: Diario, con 0 QSOs"));
        QCOMPARE(entradas(t->form3().List1), QStringList({"Diario", "Prueba"}));
    }

    // Deleting the only log leaves "Base 1" current, registered so the picker lists it.
    void borrarUltimo() {
        ProgramaDePrueba t;
        qsos(t, "Diario", 3);
        Form1 &f = iniciar(t);
        t.dialogos().answers = {MsgResult::Yes};
        MenuPrincipalDe(f).borralog->trigger();
        QCOMPARE(filasDe(t, "Diario"), 0);
        QCOMPARE(t->NombreLogActual, QString("Base 1"));
        QCOMPARE(logEnConfig(t), QString("Base 1"));
        QCOMPARE(cabecerasDe(t, "Base 1"), 1);
        QCOMPARE(f.ListView2->topLevelItemCount(), 0);
        QCOMPARE(abrirSelector(t, f, [](Form3 &) {}), QStringList({"Base 1 (0 QSOs)"}));
    }

    // A deletion that fails midway, or whose default log cannot be registered, is undone whole.
    void borrarFalla_data() {
        QTest::addColumn<QString>("disparador");
        QTest::newRow("borrado") << "BEFORE DELETE";
        QTest::newRow("cabecera por defecto") << "BEFORE INSERT";
    }
    void borrarFalla() {
        QFETCH(QString, disparador);
        ProgramaDePrueba t;
        qsos(t, "Diario", 3);
        Form1 &f = iniciar(t);
        const QByteArray config = t.leer("config.ini");
        t->base().ejecutar("CREATE TRIGGER falla " + disparador + " ON Tabla1 BEGIN SELECT RAISE(ABORT, 'disco'); END");
        t.dialogos().answers = {MsgResult::Yes};
        MenuPrincipalDe(f).borralog->trigger();
        QVERIFY(t.dialogos().lastText().contains("disco"));
        QCOMPARE(filasDe(t, "Diario"), 3);
        QCOMPARE(t->NombreLogActual, QString("Diario"));
        QCOMPARE(t.leer("config.ini"), config);
    }
};

QTEST_MAIN(TstLogs)
#include "tst_logs.moc"

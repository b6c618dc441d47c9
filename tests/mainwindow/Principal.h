#pragma once
// Helpers of the main window's tests: a program folder with settings, the window loaded and
// shown, and keys typed into whatever has the focus.
#include "ProgramaDePrueba.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace prueba {

// A config.ini as the settings window writes it; extra lines replace the keys they name.
inline void escribirConfig(ProgramaDePrueba &t, const QStringList &cambios = {}) {
    QStringList lineas = {
        "Estacion=LU9ABC",   "Operador=LU9OPR", "DiferUTC=-3",   "LogenUso=Diario", "GridLoca=GF05",
        "UserPvO_=",         "PassPvO_=",       "NoBorrar=0",    "Pantalla=0",      "MySOTA__=",
        "MyPOTA__=",         "Activac_=0",      "HAMQuser=",     "HAMQpass=",       "PVOQ_web=",
        "PVOQuser=",         "PVOQpass=",       "eQSLuser=",     "eQSLpass=",       "ArcAudio=",
        "Puerto  =NINGUNO",  "PinPTT  =0",      "TAntes  =0",    "TDespues=0",      "BuscaE  =0"};
    for (const QString &c : cambios) {
        const QString clave = c.left(9);
        for (QString &l : lineas)
            if (l.startsWith(clave))
                l = c;
    }
    rt::escribirLineas(t.ruta("config.ini"), lineas);
}

// Stores a QSO row of a log straight into the database.
inline void agregarQSO(ProgramaDePrueba &t, const QString &log, const QString &estacion, const QString &fecha,
                       const QString &hora, const QString &grid = {}) {
    t->base().ejecutar("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                       "\"Nombre Log\", Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, "
                       "MYSOTA) VALUES ('SSB','20m','LU9ABC',?,?,?,'59','59','','LU9OPR',?,'14.200','GF05',?,"
                       "'1','','','','','','')",
                       {estacion, fecha, hora, log, grid});
}

// The window's load with its timers held, so each test ticks them itself.
inline Form1 &cargar(ProgramaDePrueba &t) {
    Form1 &f = t->form1();
    f.Form_Load();
    f.Timer1->stop();
    f.Timer2->stop();
    f.Timer7->stop();
    return f;
}

// Load, settings and page 1 (the start-up tick), the first clock tick, then the window on screen.
inline bool arrancar(ProgramaDePrueba &t) {
    Form1 &f = cargar(t);
    f.Timer2_Timer();
    f.Timer1_Timer();
    f.show();
    QApplication::setActiveWindow(&f);
    if (!QTest::qWaitForWindowActive(&f))
        return false;
    // Whatever the showing left queued runs now, not in the middle of the test's typing.
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != &f)
        return false;
    f.Corresponsal->setFocus();
    return QApplication::focusWidget() == f.Corresponsal;
}

// Message boxes as a desktop shows them: while a box is up it is the active window, and the main
// window becomes active again only a while after the box has gone, so the code that runs right
// after the box finds the window inactive. The window is back once the test lets events run.
inline void cajasQueDesactivan(ProgramaDePrueba &t, Form1 &f) {
    t.dialogos().onShow = [&f](const FakeDialogs::Shown &) {
        QApplication::setActiveWindow(nullptr);
        QTimer::singleShot(0, &f, [&f] { QApplication::setActiveWindow(&f); });
    };
}

inline QWidget *foco() { return QApplication::focusWidget(); }
inline void tecla(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(foco(), Qt::Key(key), m); }
inline void escribir(const QString &s) { QTest::keyClicks(foco(), s); }

// After the program was ended, nested event loops would return at once: run one empty main loop
// so the next modal window of the same test executable works again.
inline void reanudarAplicacion() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
}

} // namespace prueba

#pragma once
// The main window of the import and backup tests: settings with the log "Diario", the menus,
// the load and page 1.
#include "../mainwindow/Principal.h"
#include "mainwindow/Menus.h"

namespace prueba {
inline Form1 &iniciarConMenus(ProgramaDePrueba &t) {
    escribirConfig(t, {"LogenUso=Diario"});
    CrearMenus(t.p(), t->form1());
    Form1 &f = cargar(t);
    f.Timer2_Timer();
    return f;
}
} // namespace prueba

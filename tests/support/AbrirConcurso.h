#pragma once
// Opens the contest window as the operator does: the main menu's "Concursos", then the
// manager's "Aceptar" (a new contest) or a double-click on a listed one, with the window shown
// modally. The step runs while the window is on the screen; the window is then left (its
// closing questions answered Yes) unless the step already closed it.
#include "ProgramaDePrueba.h"
#include "VentanaModal.h"
#include "contest/Form4.h"
#include "contestadmin/Form8.h"
#include "mainwindow/Form1.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>

namespace concurso {

inline QDialog *ventana(ProgramaDePrueba &t) { return t->form4Cargado() ? &t->form4() : nullptr; }

// The main menu's step, with the own call the main window shows.
inline Form8 &menu(ProgramaDePrueba &t, const QString &miSenal = QStringLiteral("LU1AA")) {
    t->form1().Label2->setText(miSenal);
    cabro_Click(t.p());
    return t->form8();
}

// Leaves the contest window when the step left it open.
inline void salir(ProgramaDePrueba &t) {
    if (!t->form4Cargado() || !t->form4().isVisible())
        return;
    Form4 &f = t->form4();
    const int preguntas = f.Corresponsal->text().isEmpty() ? 1 : 2;
    for (int i = 0; i < preguntas; ++i)
        t.dialogos().answers.prepend(MsgResult::Yes);
    f.reject();
}

inline CorridaModal correr(ProgramaDePrueba &t, const std::function<void(Form4 &)> &paso,
                           const std::function<void()> &abrir, int plazoMs) {
    return correrModal([&t] { return ventana(t); }, [] { return true; },
                       [&t, paso] {
                           paso(t->form4());
                           salir(t);
                       },
                       abrir, 10, plazoMs);
}

// A new contest named nombre ("Incremental" or "Fija").
inline CorridaModal crear(ProgramaDePrueba &t, const QString &nombre, const QString &tipo,
                          const std::function<void(Form4 &)> &paso, const QString &miSenal = QStringLiteral("LU1AA"),
                          int plazoMs = 10000) {
    Form8 &m = menu(t, miSenal);
    m.Text1->setText(nombre);
    (tipo == QLatin1String("Fija") ? m.Option2 : m.Option1)->setChecked(true);
    return correr(t, paso, [&m] { m.Command1_Click(); }, plazoMs);
}

// An existing contest, opened from the manager's list.
inline CorridaModal abrir(ProgramaDePrueba &t, const QString &nombre, const std::function<void(Form4 &)> &paso,
                          const QString &miSenal = QStringLiteral("LU1AA"), int plazoMs = 10000) {
    Form8 &m = menu(t, miSenal);
    const auto items = m.ListView1->findItems(nombre, Qt::MatchExactly, 1);
    if (items.isEmpty())
        return {false, false, QStringLiteral("el concurso %1 no está en la lista").arg(nombre)};
    m.ListView1->setCurrentItem(items.first());
    return correr(t, paso, [&m] { m.ListView1_DblClick(); }, plazoMs);
}

// A contest row stored straight into Tabla2 (a header row when modo is empty).
inline void fila(ProgramaDePrueba &t, const QString &concurso, const QString &tipo, const QString &modo = {},
                 const QString &banda = {}, const QString &estacion = {}, const QString &fecha = {},
                 const QString &hora = {}, const QString &rse = {}, const QString &rsr = {},
                 const QString &micall = QStringLiteral("LU1AA")) {
    auto v = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    t->base().ejecutar("INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\", "
                       "PvO, Nombre_Sat) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                       {v(modo), v(banda), modo.isEmpty() ? QVariant() : QVariant(micall), v(estacion), v(fecha),
                        v(hora), v(rse), v(rsr), concurso, concurso, tipo});
}

} // namespace concurso

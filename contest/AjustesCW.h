#pragma once
// The keyer settings file varCW.cfg, the macro file macros_concurso_3.cfg and the speed table.
#include <QString>
#include <array>

class Programa;

struct VarCW {
    QString puerto = QStringLiteral("NINGUNO");
    bool dtr = true;
};
// Reads varCW.cfg; without the file (or with unusable lines) the defaults.
VarCW LeerVarCW(Programa &p);
// Writes the two lines (port, 1 for DTR else 0); false with the error text when it cannot.
bool GuardarVarCW(Programa &p, const QString &puerto, bool dtr, QString *error = nullptr);

const std::array<QString, 7> &MacrosPorDefecto();
// Reads the macros into TextoMacro by the marker rule; when the file is missing the defaults
// are taken and written. False (with the error) when the file could not be written.
bool LeerMacros(Programa &p, QString *error = nullptr);
// Writes TextoMacro to the file; the old file is kept when the new one cannot be written.
bool GuardarMacros(Programa &p, QString *error = nullptr);
// Applies the marker rule of one line to the macros.
void AplicarLineaMacro(std::array<QString, 7> &macros, const QString &linea);

// The keyer correction in ms for a speed in wpm; false for a speed outside 10 to 40.
bool CorreccionVelocidad(int ppm, int *correccion);

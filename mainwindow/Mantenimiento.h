#pragma once
// Maintenance commands of the main window's hidden buttons Command3, Command4, Command5,
// Command6 and Command9. No menu, key or control offers them to the operator.
class Form1;
class Programa;

namespace mantenimiento {
// Command3: the schema upgrade and nothing else.
void Command3_Click(Programa &p);
// Command4: a trial join of Tabla1 and Tabla3 on Banda; keeps nothing.
void Command4_Click(Programa &p);
// Command5 "Hacer Tabla!": base reset. Empties Tabla1, Tabla2 and Tabla3 and restarts their
// counters at 1, one statement after the other, with no question. Throws ErrorBase at the first
// statement that fails; the statements before it stay done.
void Command5_Click(Programa &p);
// Command6: reads the first row of each table field by field; keeps nothing.
void Command6_Click(Programa &p);
// Command9: nothing.
void Command9_Click(Programa &p);
} // namespace mantenimiento

// Connects the five hidden buttons and makes sure none takes the focus or a default press.
void ConectarMantenimiento(Programa &p, Form1 &f);

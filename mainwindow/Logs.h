#pragma once
// Log management: the logs of Tabla1 with their QSO counts, opening, creating and deleting a
// log. After each change the main list shows page 1 of the current log and config.ini keeps it.
#include <QList>
#include <QString>
#include <QStringList>

class Programa;

struct LogConConteo {
    QString nombre;
    long long qsos = 0;
};

// The distinct log names of Tabla1, ascending as the database sorts them (letter case ignored);
// rows without a log name are no log. Throws ErrorBase.
QStringList NombresDeLogs(Programa &p);
// The same names with their QSO counts (header rows left out). Throws ErrorBase.
QList<LogConConteo> LogsConConteo(Programa &p);

// Picker entry: the name, " (", the count and " QSOs)".
QString EntradaSelector(const QString &nombre, long long qsos);
// The log name of a picker entry: the entry without the part the listing appended; an entry
// without it is taken whole.
QString NombreDeEntrada(const QString &entrada);

// The name a new log gets from what the operator typed: every apostrophe removed.
QString NombreLogNuevo(const QString &tecleado);

// "Abrir Log": lists every log with its count in the picker and shows it modally.
void ListarLogs(Programa &p);
// Makes a log current: page 1 of it, then the settings saved. A log whose name config.ini
// cannot carry is current for this run only: config.ini keeps naming the log it had, and the
// operator is told which log the next start opens. The empty name is no log (false).
bool AbrirLog(Programa &p, const QString &nombre);
// "Nuevo Log": asks for the name and creates the log with its header row.
void CrearLog(Programa &p);
// Start-up with no current log name: says so and makes current the first log in the picker's
// order, or a new "Log inicial" when the base has none.
void ElegirLogAlIniciar(Programa &p);
// "Borrar Log": after the question, deletes the current log and moves to the first one left.
void BorrarLogActual(Programa &p);

// Name that becomes current when the last log has been deleted.
inline const char *kLogPorDefecto = "Base 1";
// Name of the log registered when the base has none.
inline const char *kLogInicial = "Log inicial";

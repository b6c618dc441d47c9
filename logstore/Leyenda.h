#pragma once
// The main window's legend "Log: <name>, con <n> QSOs" and its readers.
#include <QString>

// How windows show a log name; the rows without one read "(sin nombre)".
QString NombreVisibleDeLog(const QString &nombreLog);
QString ConstruirLeyenda(const QString &nombreLog, long long cantidad);
// The log name of a legend; the count is matched at the end, so names holding "," or "con" read whole.
QString NombreDeLeyenda(const QString &leyenda);
// The QSO count of a legend, or -1 when it holds none.
long long CantidadDeLeyenda(const QString &leyenda);

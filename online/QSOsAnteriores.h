#pragma once
// The earlier QSOs with a call: the QSOs of the current log whose worked station begins with the
// typed call, oldest first, listed one padded line a QSO in the previous-QSOs window.
#include <QString>
#include <QStringList>

class Programa;

// The list's first line: "MiCall", "SuCall", "Banda", "Modo", "Fecha", "Hora", padded and
// joined by blanks.
QString EncabezadoQSOsAnteriores();
// One QSO's line: own call, station, band and mode padded, the date with "/" for "-", the time,
// joined by "|".
QString LineaQSOAnterior(const QString &miCall, const QString &estacion, const QString &banda,
                         const QString &modo, const QString &fecha, const QString &hora);
// The lines of the QSOs of a log whose station begins with the call (letter case ignored, every
// character matched as itself), in chronological order. Throws ErrorBase.
QStringList QSOsAnteriores(Programa &p, const QString &nombreLog, const QString &senal);

// The main window's "?" button and Ctrl+X: the list in the previous-QSOs window shown modally,
// or "Sin QSOs con " and the call.
void MostrarQSOsAnteriores(Programa &p);

#pragma once
// Storing the entry panel's QSO in the current log, and the time base of the date and time fields.
#include "logstore/EscriturasQSO.h"

#include <QString>
#include <optional>

class Programa;

struct FechaHoraUTC {
    QString fecha; // "dd/mm/yyyy"
    QString hora;  // "hh:mm:ss"
};

// The stored date and time from the fields: day first, minus restarHoras hours. Nothing when the
// fields do not hold a readable date and time.
std::optional<FechaHoraUTC> ComponerFechaHora(const QString &fecha, const QString &hora, int restarHoras);

// Hours to subtract from the typed date and time: the UTC difference while the time-base label
// is shown and reads "LU", else 0, so the difference is never applied twice.
int DesplazamientoDeEntrada(Programa &p);

// The QSO of the entry panel as it will be stored (date and time still as typed).
DatosQSO LeerPanel(Programa &p);

// The pre-store checks of the keyboard road: report, satellite, own station and operator. Shows
// the message and puts the focus on the field at fault; true when the QSO may be stored.
bool ComprobarAntesDeGuardar(Programa &p);

// Stores the panel's QSO, then clears the call, the grid and (unless kept) the remarks and lists
// page 1. The panel keeps every value when the QSO cannot be stored. True when it was stored.
bool AlmacenarQSO(Programa &p);

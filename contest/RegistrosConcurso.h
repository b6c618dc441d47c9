#pragma once
// The contest table Tabla2: its one writer and the look-ups of the contest window and the
// contest manager. Dates "yyyymmdd" and times "hhmm" in UTC, frequency in kHz.
#include <QString>
#include <QStringList>
#include <QVariant>

class Programa;

// The thirteen values of a contest row in the writer's order.
enum ValorConcurso {
    vcEstacion, vcBanda, vcModo, vcRSE, vcRSR, vcFecha, vcHora, vcMiCall, vcNombreLog, vcObs,
    vcFrecuencia, vcPvO, vcNombreSat, vcCantidad
};

// Appends one row to Tabla2, raises Form4.lcontrol by one and puts the QSO at the top of the
// contest list. Throws ErrorBase; nothing is stored then and neither moves.
void GuardarQSOConcurso(Programa &p, const QStringList &valores);
// True when the contest already holds a QSO with the same keys on the given "yyyymmdd" date.
// Its statement runs on the contest-and-station index; a stored NULL reads as the empty text.
// Bound: contest, station, date, sent, received, mode, band, own call.
extern const char *const kConsultaQSOIdentico;
bool ExisteQSOIdentico(Programa &p, const QStringList &valores, const QString &fechaAMD);

// Mode ("M") or band (anything else) of the newest QSO of the contest, carried over from
// earlier rows where empty; ties in date and time go to the later id.
QString UltimoModoBandaDe(Programa &p, const QString &concurso, const QString &selector);
// The same for the contest open in Form4 (its Label2); also copies the speed bar into VelocidadCW.
QString UltimoModoBanda(Programa &p, const QString &selector);
// The last non-empty RSE of the contest's most recently stored QSOs of the mode; an invalid
// QVariant (False) when the contest has no QSO of that mode. "PH" in modo becomes "SSB".
QVariant UltimaSerieEnviadaDe(Programa &p, const QString &concurso, QString &modo);
QVariant UltimaSerieEnviada(Programa &p, const QString &senal, QString &modo, const QString &banda);
// True when Tabla2 holds a row with that name.
bool ExisteConcurso(Programa &p, const QString &nombre);

// Default frequency in kHz of the band in the mode ("SSB" and "FM" take the phone column).
QString FrecuenciaPorDefecto(const QString &banda, const QString &modo);

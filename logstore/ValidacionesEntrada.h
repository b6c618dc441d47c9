#pragma once
// Checks on what the operator types: 1 for invalid, 0 for valid.
#include <QString>

class Programa;

int ValidarHora(const QString &hora);
int ValidarFecha(const QString &fecha);
// Report check for a mode: 3 characters (RST) for "CW" and "Sat CW", else 2 (RS).
int ValidarReporte(const QString &reporte, const QString &modo);
// On the main window's current mode.
int ValidarReportePrincipal(Programa &p, const QString &reporte);
int ValidarReporteEditor(const QString &reporte);
// The pre-store check for a mode and the call and report texts; the empty text when all pass.
QString ValidarAntesDeGuardar(const QString &corresponsal, const QString &rsr, const QString &rse,
                              const QString &modo);
// On the main window's fields.
QString ValidarAntesDeGuardar(Programa &p);
QString RellenarEspacios(const QString &texto, int ancho);

#pragma once
// The exports of the open contest of the contest window: Cabrillo (through the header dialog
// Form9) and ADIF.
#include <QString>
#include <functional>

class Programa;

// The QSO lines of a contest for the Cabrillo export, in order of date and time.
struct QSOsCabrillo {
    enum Estado { Listos, OtraSenal, SinQSOs } estado = SinQSOs;
    QString texto; // the lines, each ended by "\n"
    int cantidad = 0;
};
// Throws ErrorBase on a database failure.
QSOsCabrillo LeerQSOsCabrillo(Programa &p, const QString &concurso, const QString &senal,
                              const std::function<void()> &ceder = {});

// The Cabrillo export: builds the QSO lines and shows the header dialog modally.
void ExportarCabrillo(Programa &p, const QString &concurso, const QString &senal);

// The ADIF export of a contest, with its messages and save dialog.
void ExportarAdifConcurso(Programa &p, const QString &concurso, const QString &senal);

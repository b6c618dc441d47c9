#pragma once
// The ADIF 3.04 file of one contest: the header of the search export and one record per
// contest QSO with the contest fields STX, SRX and CONTEST_ID.
#include <QString>
#include <QStringList>

// One contest QSO as the export takes it from Tabla2.
struct QSOAdifConcurso {
    QString micall;
    QString estacion;
    QString fecha; // "yyyymmdd"
    QString hora;  // "hhmm"
    QString modo;
    QString banda;
    QString rse;
    QString rsr;
    QString khz; // the kHz stored with the QSO
};

// FREQ in MHz for each band the contest window logs; empty for any other band.
QString FrecuenciaAdifDeBanda(const QString &banda);
// The record line, "<EOR>" included. A band with no FREQ of its own (4 m, 1.25 m, 70 cm and the
// bands above) gets the stored kHz as FREQ, empty when none, and, where ADIF names the band, BAND
// after FREQ; an empty band (60, 30, 17 and 12 m of a Cabrillo import) gets the stored kHz as FREQ
// and the band the log files that kHz under (BandaDeDuplicado: the program's band, else the ADIF band).
QString RegistroAdifConcurso(const QSOAdifConcurso &q, const QString &concurso);

#pragma once
// Cabrillo 3.0 logs of a contest: the header and QSO lines written for a contest of Tabla2, and
// the reading of the QSO lines of a log written by another program.
#include <QString>
#include <QStringList>
#include <optional>

// One contest QSO as the writer takes it.
struct QSOCabrillo {
    QString modo;
    QString banda;
    QString fecha; // "yyyymmdd"
    QString hora;  // "hhmm"
    QString micall;
    QString rse;
    QString estacion;
    QString rsr;
    QString khz; // the kHz stored with the QSO, written only for a band without a Cabrillo frequency
};

// The frequency column of a QSO line: kHz for the HF bands, the band designator from 6 m up
// ("50", "144", "222" for 1.25m, "432" for 70cm, "1.2G" for 23cm, and a band stored as its
// designator, "902", "2.3G" ...); any other band value as it is. LineaQSOCabrillo writes the
// QSO's stored kHz where the band gives nothing (the empty band of 60, 30, 17 and 12 m).
QString FrecuenciaCabrilloDeBanda(const QString &banda);
// True for a band text that is a Cabrillo designator kept as it was read ("70", "902",
// "2.3G" ...: bands the system has no name for).
bool EsDesignadorCabrillo(const QString &banda);
// The ADIF band of a contest band from 4 m up ("4m", "1.25m", "70cm", "33cm", "23cm" ...);
// empty for any other band and for "LIGHT".
QString BandaAdifDeConcurso(const QString &banda);
// One QSO line, without line end: 79 characters when every value fits its column.
QString LineaQSOCabrillo(const QSOCabrillo &q);

// The values of the fifteen header lines.
struct EncabezadoCabrillo {
    QString callsign;
    QString contest;
    QString operador;  // SINGLE-OP, MULTI-OP, CHECKLOG
    QString potencia;  // HIGH, LOW, QRP
    QString banda;     // ALL, 160m ... 2m, as the choice box offers it
    QString modo;      // CW, DIGI, FM, RTTY, SSB, MIXED
    QString overlay;
    QString operadores;
    QString nombre;
    QString domicilio1;
    QString domicilio2;
    QString domicilio3;
    QString email;
    QString version; // VersionPrograma
};

// The band category as Cabrillo 3.0 spells it ("160M" ... "2M", "ALL").
QString CategoriaBandaCabrillo(const QString &banda);
// The fifteen header lines, without line ends.
QStringList CabeceraCabrillo(const EncabezadoCabrillo &e);
// How many of the lines are QSO lines whose frequency field holds no frequency (no kHz, no band
// designator): the lines of a QSO with neither band nor kHz stored, left blank by the writer.
int LineasQSOSinFrecuencia(const QStringList &lineas);
// The lines of the whole file: the header, the QSO text as the operator left it (its lines
// split at any line end; a final line end adds no empty line) and "END-OF-LOG:".
QStringList LineasArchivoCabrillo(const QStringList &cabecera, const QString &textoQSOs);

// The choices of the header dialog, in the order offered, and their defaults.
QStringList CategoriasOperador();
QStringList CategoriasPotencia();
QStringList CategoriasBanda();
QStringList CategoriasModo();
QStringList CategoriasOverlay();

// ---------------------------------------------------------------------------------------------
// Reading.

// True when the first token of the upper-cased line is "QSO:" or "X-QSO:" (also when the
// frequency touches the tag, as in "QSO:144000").
bool EsLineaQSOCabrillo(const QString &lineaMayus);
// The line with a blank between the tag and a frequency that touches it, ready for
// DividirLineaCabrillo.
QString NormalizarLineaQSOCabrillo(const QString &lineaMayus);
// Band from the frequency field: 1### 160m, 3### 80m, 7### 40m, 14### 20m, 21### 15m,
// 28### 10m; then a Cabrillo 3.0 band designator ("50" ... "LIGHT") or a kHz value within a
// designator's band, as the system's band name where it has one ("6m", "2m", "1.25m", "70cm",
// "23cm", "10m" for 29xxx) and as the designator where it has none ("70", "902", "2.3G" ...);
// empty for any other value (the 60, 30, 17 and 12 m bands, decimals, units).
QString BandaDeFrecuenciaCabrillo(const QString &frecuencia);
// "PH" is SSB; SSB and CW stay; every other mode word is DG.
QString ModoDeCabrillo(const QString &modo);
// The date field without its "-".
QString FechaDeCabrillo(const QString &fecha);

// The columns of Tabla2 that an imported line gives.
struct QSOLeidoCabrillo {
    QString modo;
    QString banda;
    QString micall; // field 5, the sent call
    QString estacion;
    QString fecha;
    QString hora;
    QString rse;
    QString rsr;
    QString khz; // field 1 when it is a whole number of kHz, stored as the QSO's frequency
};
// The QSO of the ten fields given by DividirLineaCabrillo (index 1 to 10 used); nothing when
// field 5 is empty (too few fields).
std::optional<QSOLeidoCabrillo> QSODeCamposCabrillo(const QStringList &campos);

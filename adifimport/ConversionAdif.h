#pragma once
// The import's reading of one ADIF record into the values staged in Tabla3: the log's text forms,
// band and frequency filled from each other, default reports, the digital-voice and satellite
// rules, the upload state of an export of the online log service, and the checks that reject a
// record.
#include "LectorAdif.h"

#include <QString>

// The 21 values of one staged QSO, in the order AgregarQSOTabla3 takes them.
struct QSOImportado {
    QString micall;      // 1 own call
    QString estacion;    // 2 worked call
    QString fecha;       // 3 "dd/mm/yyyy"
    QString hora;        // 4 "hh:mm"
    QString banda;       // 5
    QString frecuencia;  // 6 MHz
    QString modo;        // 7
    QString rse;         // 8
    QString rsr;         // 9
    QString operador;    // 10
    QString propagacion; // 11 read, never stored
    QString satelite;    // 12
    QString pvo;         // 13 upload state
    QString obs;         // 14
    QString dupe;        // 15 "VA" or the id of the stored duplicate
    QString migrid;      // 16
    QString sugrid;      // 17
    QString sota;        // 18 worked summit
    QString mypota;      // 19 own park
    QString pota;        // 20 worked park
    QString mysota;      // 21 own summit
};

// Why a record is not staged; the names are those of the summary lines.
enum class ErrorLectura { Ninguno, Fecha, QTR, ADIF };

struct OpcionesLectura {
    bool exportacionPvO = false; // the program label names the online log service
    bool sota = false;           // NAME is the worked summit, COMMENT the own summit
    bool pota = false;           // NAME is the worked park, COMMENT the own park
    QString senalPorDefecto;     // the own call typed by the operator, when any
};

struct ResultadoLectura {
    QSOImportado qso;
    ErrorLectura error = ErrorLectura::Ninguno;
    bool sinBandaNiFrecuencia = false; // counted where the QSO is still staged
    // The record's own BAND (in the log's form) and FREQ, before either is filled from the
    // other, cut as staged: what the duplicate look-up compares.
    QString bandaPropia, frecuenciaPropia;
};

ResultadoLectura ConvertirRegistro(const RegistroLeido &r, const OpcionesLectura &o);

// The report given when the file has none: "59" for phone and data modes, "599" otherwise.
QString ReportePorDefecto(const QString &modo);
// The program label names the online log service.
bool EsExportacionPvO(const QString &programa);

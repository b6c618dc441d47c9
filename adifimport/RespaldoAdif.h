#pragma once
// The whole-base ADIF backup: one record line per QSO of every log, carrying its log name and
// the stored upload state, in Windows-1252 text with CR LF line ends.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The Tabla1 columns a backup record is made of.
struct FilaRespaldo {
    QString micall, estacion, modo, banda, frecuencia, fecha, hora, rse, rsr, satelite, operador, obs, migrid,
        sota, pota, mypota, mysota, sugrid, pvo, nombreLog;
};

// The record line, "<EOR>" included. A date that does not read gives an empty QSO_DATE; an empty
// own call gives no STATION_CALLSIGN.
QString RegistroRespaldo(const FilaRespaldo &f);

struct ResultadoRespaldo {
    bool ok = false;
    QString error;           // the reason when not ok
    long long registros = 0; // records written
    long long conPerdidas = 0; // records with characters the code page lacks (written as "?")
};

// Writes the header, one record per row that fila gives (nothing: no more rows; a log's header
// row, without mode, worked call and own call, is left out) and "<EOF>" to ruta. The file is made under a temporary name and put in
// place only when complete, so on failure an older file stays intact. avance is called after
// each record with the count so far; false from it abandons the file. An exception from fila (a
// row that cannot be read) abandons the file too and goes to the caller.
ResultadoRespaldo EscribirRespaldo(const QString &ruta, const QString &version, const QDateTime &utc,
                                   const std::function<std::optional<FilaRespaldo>()> &fila,
                                   const std::function<bool(long long)> &avance = {});

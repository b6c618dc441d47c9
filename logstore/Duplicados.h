#pragma once
// Duplicate look-ups before a QSO is written. Both take the fourteen values of one QSO in
// fixed positions (index 0 holds position 1): 1 own call, 2 worked station, 3 date, 4 time,
// 5 band (contest name for a contest), 6 frequency in MHz (the band for a contest), 7 mode.
// The band is compared by MismaBanda (logstore/ReglasBanda): an empty band counts as the band of
// the QSO's frequency, so QSOs on 60, 30, 17 and 12 m kept with an empty band are told apart,
// and two empty bands are one band where either QSO has no frequency.
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

class Programa;

// The look-ups' statements, on the (log, station) indexes; a stored NULL in a compared column
// reads as the empty text. Bound: log (contest), station, mode, the band the QSO is on
// (BandaDeDuplicado, empty when none is known), own call. They give the rows of that band and
// those of an empty band; MismaBanda then decides on each.
extern const char *const kConsultaDuplicadoEnLog;
extern const char *const kConsultaDuplicadoEnConcurso;

// The id of a QSO of the current log with the same keys less than 10 minutes away.
std::optional<long long> DuplicadoEnLog(Programa &p, const QStringList &valores);
// True when the contest already holds a QSO with the same keys, at any time; khz is the QSO's
// frequency in kHz.
bool DuplicadoEnConcurso(Programa &p, const QStringList &valores, const QString &khz = {});

// The same look-up for many QSOs of one import: one prepared statement, the log named once.
// Each stored QSO is the duplicate of one staged QSO at most: a look-up takes the closest stored
// QSO within the 10 minutes that no earlier look-up of this finder took.
class BuscadorDuplicados {
public:
    BuscadorDuplicados(Programa &p, const QString &nombreLog); // throws ErrorBase
    // frecuencia in MHz.
    std::optional<long long> buscar(const QString &micall, const QString &estacion, const QString &fecha,
                                    const QString &hora, const QString &banda, const QString &modo,
                                    const QString &frecuencia = {});

private:
    QString log_;
    QSqlQuery q_;
    QSet<long long> tomados_;
};

/*
 * Looks for a stored QSO with the same own call, station, mode and band before a new one is
 * written. Rows come from the bound statements, and MismaBanda then decides on the band of each. A
 * log duplicate must also lie under ten whole minutes away; a contest duplicate may lie at any
 * time. BuscadorDuplicados repeats the log look-up with one prepared statement and keeps the ids
 * it has handed out, so no stored QSO serves two staged QSOs.
 */
#include "Duplicados.h"

#include "Leyenda.h"
#include "ReglasBanda.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QLabel>

const char *const kConsultaDuplicadoEnLog =
    "SELECT id, Fecha, Hora, Banda, Frecuencia FROM Tabla1 WHERE \"Nombre Log\"=? AND Estacion=? "
    "AND coalesce(Modo,'') COLLATE NOCASE=? AND (coalesce(Banda,'') COLLATE NOCASE=? OR coalesce(Banda,'')='') "
    "AND coalesce(MyCall,'') COLLATE NOCASE=? ORDER BY id";
const char *const kConsultaDuplicadoEnConcurso =
    "SELECT Banda, Frecuencia FROM Tabla2 WHERE \"Nombre Log\"=? AND Estacion=? AND coalesce(Modo,'') COLLATE NOCASE=? "
    "AND (coalesce(Banda,'') COLLATE NOCASE=? OR coalesce(Banda,'')='') AND coalesce(MyCall,'') COLLATE NOCASE=?";

namespace {
// Positions count from 1; one past the end gives a null QString, which binding turns into the
// empty text.
QString pos(const QStringList &v, int n) { return n - 1 < v.size() ? v[n - 1] : QString(); }

// The band of a QSO of the main log (frequency in MHz) or of a contest (in kHz).
BandaQSO bandaDeLog(const QString &banda, const QString &mhz) { return {banda, rt::val(mhz) * 1000}; }
BandaQSO bandaDeConcurso(const QString &banda, const QString &khz) { return {banda, rt::val(khz)}; }

// The band bound to the statements: the rows on it and those of an empty band are the ones
// MismaBanda can find on the QSO's band.
QString bandaBuscada(const BandaQSO &b) { return BandaDeDuplicado(b.banda, b.khz); }

// Date and time cut to the whole minute; invalid when either does not read.
QDateTime momento(const QString &fecha, const QString &hora) {
    const QDate d = rt::leerFecha(fecha);
    const QTime t = rt::leerHora(hora);
    if (!d.isValid() || !t.isValid())
        return {};
    // Seconds are dropped, so 12:00:59 and 12:09:30 compare as 12:00 and 12:09, nine minutes
    // apart; UTC keeps daylight-saving shifts out of secsTo.
    return QDateTime(d, QTime(t.hour(), t.minute()), Qt::UTC);
}
} // namespace

std::optional<long long> DuplicadoEnLog(Programa &p, const QStringList &v) {
    if (pos(v, 3).isEmpty())
        return std::nullopt;
    try {
        // The log searched is the one named in the main window's legend label.
        const QString log = NombreDeLeyenda(p.form1().Label6->text());
        const QDateTime nuevo = momento(pos(v, 3), pos(v, 4));
        if (!nuevo.isValid())
            return std::nullopt;
        const BandaQSO banda = bandaDeLog(pos(v, 5), pos(v, 6));
        // The bound order follows the placeholders: log, station (2), mode (7), band, own call
        // (1).
        QSqlQuery q = p.base().ejecutar(QString::fromLatin1(kConsultaDuplicadoEnLog),
                                        {log, pos(v, 2), pos(v, 7), bandaBuscada(banda), pos(v, 1)});
        // Rows come in id order, and the first one on the same band within ten minutes is
        // returned, not the closest.
        while (q.next()) {
            if (!MismaBanda(banda, bandaDeLog(q.value(3).toString(), q.value(4).toString())))
                continue;
            const QDateTime guardado = momento(q.value(1).toString(), q.value(2).toString());
            // A stored QSO whose date or time does not read ends the look-up with no duplicate,
            // even where later rows would match.
            if (!guardado.isValid())
                return std::nullopt;
            // Integer minutes: 12:00 against 12:09 is 540 s, 9 minutes, a duplicate; against 12:10
            // it is 600 s, 10, not one.
            if (std::llabs(guardado.secsTo(nuevo)) / 60 < 10)
                return q.value(0).toLongLong();
        }
    } catch (const ErrorBase &) {
    }
    return std::nullopt;
}

bool DuplicadoEnConcurso(Programa &p, const QStringList &v, const QString &khz) {
    if (pos(v, 3).isEmpty())
        return false;
    try {
        // Mode, band and own call are compared past the contest-and-station index: a contest's
        // rows of one mode can be thousands.
        const BandaQSO banda = bandaDeConcurso(pos(v, 6), khz);
        // Position 5 is the contest name and position 6 its band, so they take the places of log
        // and band.
        QSqlQuery q = p.base().ejecutar(QString::fromLatin1(kConsultaDuplicadoEnConcurso),
                                        {pos(v, 5), pos(v, 2), pos(v, 7), bandaBuscada(banda), pos(v, 1)});
        while (q.next())
            if (MismaBanda(banda, bandaDeConcurso(q.value(0).toString(), q.value(1).toString())))
                return true;
        return false;
    } catch (const ErrorBase &) {
        return false;
    }
}

// Prepared once and forward-only, as each look-up reads its rows a single time.
BuscadorDuplicados::BuscadorDuplicados(Programa &p, const QString &nombreLog) : log_(nombreLog), q_(p.base().db()) {
    q_.setForwardOnly(true);
    if (!q_.prepare(QString::fromLatin1(kConsultaDuplicadoEnLog)))
        throw ErrorBase(textoError(q_));
}

std::optional<long long> BuscadorDuplicados::buscar(const QString &micall, const QString &estacion,
                                                    const QString &fecha, const QString &hora,
                                                    const QString &banda, const QString &modo,
                                                    const QString &frecuencia) {
    if (fecha.isEmpty())
        return std::nullopt;
    const QDateTime nuevo = momento(fecha, hora);
    if (!nuevo.isValid())
        return std::nullopt;
    const BandaQSO comparada = bandaDeLog(banda, frecuencia);
    q_.bindValue(0, ValorSql(log_));
    q_.bindValue(1, ValorSql(estacion));
    q_.bindValue(2, ValorSql(modo));
    q_.bindValue(3, ValorSql(bandaBuscada(comparada)));
    q_.bindValue(4, ValorSql(micall));
    std::optional<long long> id;
    long long distancia = 0;
    // A failed run throws nothing and gives no duplicate.
    if (q_.exec()) {
        while (q_.next()) {
            if (!MismaBanda(comparada, bandaDeLog(q_.value(3).toString(), q_.value(4).toString())))
                continue;
            const QDateTime guardado = momento(q_.value(1).toString(), q_.value(2).toString());
            if (!guardado.isValid())
                break; // as DuplicadoEnLog: a stored QSO whose date does not read ends the look-up
            const long long d = std::llabs(guardado.secsTo(nuevo));
            const long long candidato = q_.value(0).toLongLong();
            // With the strict comparison, the earliest row in id order wins a tie in distance; a
            // row already taken is passed over without ending the look-up.
            if (d / 60 < 10 && (!id || d < distancia) && !tomados_.contains(candidato)) {
                id = candidato;
                distancia = d;
            }
        }
    }
    // Releases the result so the statement can be bound and run again for the next QSO.
    q_.finish();
    // Marks the id as taken, so a later look-up of this finder cannot claim the same stored QSO.
    if (id)
        tomados_.insert(*id);
    return id;
}

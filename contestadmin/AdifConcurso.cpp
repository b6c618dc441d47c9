/*
 * Builds one ADIF record of a contest QSO. FREQ comes from a fixed MHz table of the contest
 * window's bands or from the stored kHz, and each field goes through CampoAdif in a fixed order
 * ending in "<EOR>".
 */
#include "AdifConcurso.h"

#include "Cabrillo.h"
#include "logstore/ReglasBanda.h"
#include "platform/Runtime.h"
#include "search/ExportarAdif.h"

QString FrecuenciaAdifDeBanda(const QString &banda) {
    static const struct {
        const char *banda, *mhz;
    } tabla[] = {{"160m", "1.820"},   {"80m", "3.500"},   {"40m", "7.000"},  {"20m", "14.000"},
                 {"15m", "21.000"}, {"10m", "28.000"}, {"6m", "52.000"}, {"2m", "144.000"}};
    for (const auto &t : tabla)
        if (banda == QLatin1String(t.banda))
            return QString::fromLatin1(t.mhz);
    return {};
}

QString RegistroAdifConcurso(const QSOAdifConcurso &q, const QString &concurso) {
    // One report serves both RST fields: "59" only for SSB, "599" for every other mode, FM
    // included.
    const QString reporte = q.modo == QLatin1String("SSB") ? QStringLiteral("59") : QStringLiteral("599");
    QString l;
    l.reserve(256);
    l += CampoAdif(QStringLiteral("STATION_CALLSIGN"), q.micall);
    l += CampoAdif(QStringLiteral("CALL"), q.estacion);
    l += CampoAdif(QStringLiteral("QSO_DATE"), q.fecha.left(4) + q.fecha.mid(4, 2) + q.fecha.right(2));
    l += CampoAdif(QStringLiteral("TIME_ON"), q.hora);
    l += CampoAdif(QStringLiteral("MODE"), q.modo);
    QString frecuencia, banda;
    // An empty band gets no BAND when the stored kHz gives no frequency.
    if (q.banda.isEmpty()) {
        frecuencia = MHzDeKHz(q.khz);
        if (!frecuencia.isEmpty())
            banda = BandaDeDuplicado({}, rt::val(q.khz)); // the band the log files it under
    } else {
        // A band found in the table gets its MHz and no BAND field.
        frecuencia = FrecuenciaAdifDeBanda(q.banda);
        if (frecuencia.isEmpty()) { // a band with no FREQ of its own: the stored kHz, and the band by name
            frecuencia = MHzDeKHz(q.khz);
            banda = BandaAdifDeConcurso(q.banda);
        }
    }
    // FREQ is written even when empty; BAND only when a band was found.
    l += CampoAdif(QStringLiteral("FREQ"), frecuencia);
    if (!banda.isEmpty())
        l += CampoAdif(QStringLiteral("BAND"), banda);
    l += CampoAdif(QStringLiteral("RST_SENT"), reporte);
    l += CampoAdif(QStringLiteral("STX"), q.rse);
    l += CampoAdif(QStringLiteral("RST_RCVD"), reporte);
    l += CampoAdif(QStringLiteral("SRX"), q.rsr);
    l += CampoAdif(QStringLiteral("CONTEST_ID"), concurso);
    l += QStringLiteral("<EOR>");
    return l;
}

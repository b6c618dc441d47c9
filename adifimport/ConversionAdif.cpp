/*
 * Turns one read ADIF record into the values staged for a QSO, plus a result that says whether the
 * record is rejected and why. ConvertirRegistro copies the fields and applies the SOTA/POTA
 * options. It rewrites the date and time into the log's forms and fills band or frequency from the
 * other. It then normalizes satellite and digital-voice modes, fills missing reports with
 * ReportePorDefecto, cuts each value to its staged width, and checks the date and time last. The
 * missing-EOR and missing call/date/time rejections return early, so each record gets at most one
 * error.
 */
#include "ConversionAdif.h"

#include "logstore/ReglasBanda.h"
#include "platform/Runtime.h"

namespace {
// ADIF enumeration values are compared in any letter case; the values are staged as written.
bool igual(const QString &valor, QLatin1String fijo) { return valor.compare(fijo, Qt::CaseInsensitive) == 0; }

// Matched in exact letter case, unlike igual: "dmr" is not turned into DVoice.
bool esVozDigital(const QString &modo) {
    static const QStringList nombres = {"DIGITALVOICE", "C4FM", "DMR", "VOI", "DSTAR", "FREEDV"};
    return nombres.contains(modo);
}

// The first n characters are all ASCII digits.
bool cifras(const QString &s, int n) {
    // A shorter string fails at once, so s[i] is never read past its end.
    if (s.size() < n)
        return false;
    for (int i = 0; i < n; ++i)
        if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
            return false;
    return true;
}

bool horaValida(const QString &hora) {
    // Exactly one colon is required, so "1230" and "12:30:00" fail whatever rt::leerHora would
    // make of them.
    if (hora.count(QLatin1Char(':')) != 1)
        return false;
    const QTime t = rt::leerHora(hora);
    return t.isValid();
}
} // namespace

QString ReportePorDefecto(const QString &modo) {
    static const QStringList fonia = {"DVoice", "DATA", "FM", "SSB", "LSB", "USB"};
    // Exact spellings only: a DMR QSO, already rewritten to "DVoice", gets "59"; "CW" or "SAT"
    // gets "599".
    return fonia.contains(modo) ? QStringLiteral("59") : QStringLiteral("599");
}

// Case-sensitive substring test on the program label.
bool EsExportacionPvO(const QString &programa) { return programa.contains(QLatin1String("PvO")); }

ResultadoLectura ConvertirRegistro(const RegistroLeido &r, const OpcionesLectura &o) {
    ResultadoLectura res;
    QSOImportado &q = res.qso;
    auto v = [&](Campo c) -> const QString & { return r.valor(c); };

    q.mypota = v(Campo::MY_SIG_INFO);
    q.sota = v(Campo::SOTA_REF);
    q.mysota = v(Campo::MY_SOTA_REF);
    q.pota = v(Campo::SIG_INFO);
    // NAME replaces the worked reference only with an option on; pota wins if both are set.
    if (r.tiene(Campo::NAME)) {
        if (o.pota)
            q.pota = rt::mayusculasCp1252(v(Campo::NAME));
        else if (o.sota)
            q.sota = rt::mayusculasCp1252(v(Campo::NAME));
    }
    q.sugrid = v(Campo::GRIDSQUARE);
    q.migrid = v(Campo::MY_GRIDSQUARE);
    // QSL_RCVD is the upload state only in that service's exports; it is mapped from Y/N further
    // down.
    if (o.exportacionPvO)
        q.pvo = v(Campo::QSL_RCVD);
    q.micall = v(Campo::STATION_CALLSIGN);
    q.estacion = v(Campo::CALL);
    // Only digits make a date or a time: "2026+1+2" or "1 30" are counted as errors.
    bool fechaEnCifras = false, horaEnCifras = false;
    if (r.tiene(Campo::QSO_DATE)) {
        const QString &f = v(Campo::QSO_DATE);
        // Built even from malformed text, e.g. "20260102" gives "02/01/2026"; fechaEnCifras
        // records whether the first eight characters were digits, for the final check.
        q.fecha = f.mid(6, 2) + QLatin1Char('/') + f.mid(4, 2) + QLatin1Char('/') + f.left(4);
        fechaEnCifras = cifras(f, 8);
    }
    if (r.tiene(Campo::TIME_ON)) {
        const QString &h = v(Campo::TIME_ON);
        // "1230" gives "12:30"; seconds, as in "123045", are dropped.
        q.hora = h.left(2) + QLatin1Char(':') + h.mid(2, 2);
        horaEnCifras = cifras(h, 4);
    }
    q.banda = v(Campo::BAND).toLower(); // the log's form: "20m", "70cm"
    q.frecuencia = v(Campo::FREQ);
    q.rse = v(Campo::RST_SENT);
    q.rsr = v(Campo::RST_RCVD);
    q.operador = v(Campo::OPERATOR);
    q.modo = v(Campo::MODE);
    if (o.exportacionPvO && igual(q.modo, QLatin1String("SAT")))
        q.modo = QStringLiteral("FM");
    if (esVozDigital(q.modo))
        q.modo = QStringLiteral("DVoice");
    q.propagacion = v(Campo::PROP_MODE);
    q.obs = v(Campo::COMMENT);
    if (r.tiene(Campo::COMMENT)) {
        if (o.pota)
            q.mypota = rt::mayusculasCp1252(q.obs);
        else if (o.sota)
            q.mysota = rt::mayusculasCp1252(q.obs);
    }
    q.satelite = v(Campo::SAT_NAME);

    if (!r.conFin) { // the text after the last "<EOR>", no QSO of its own
        res.error = ErrorLectura::ADIF;
        return res;
    }

    // Taken before the fill-ins below, so the duplicate look-up compares only the file's own
    // values.
    res.bandaPropia = q.banda.left(9);
    res.frecuenciaPropia = q.frecuencia.left(10);
    // With both empty nothing is filled and the record goes on; only the flag reports it.
    if (q.banda.isEmpty() && q.frecuencia.isEmpty())
        res.sinBandaNiFrecuencia = true;
    else if (q.frecuencia.isEmpty())
        q.frecuencia = FrecuenciaDeBanda(q.banda);
    else if (q.banda.isEmpty())
        q.banda = BandaDeFrecuencia(q.frecuencia);

    if (igual(q.modo, QLatin1String("SAT"))) {
        q.modo = QStringLiteral("FM");
        if (igual(q.propagacion, QLatin1String("SAT")) && q.satelite.isEmpty())
            q.satelite = QStringLiteral("Via Satelite");
    }

    const QString reporte = ReportePorDefecto(q.modo);
    if (q.rse.isEmpty())
        q.rse = reporte;
    if (q.rsr.isEmpty())
        q.rsr = reporte;

    // "Y" becomes "2", "N" becomes "1", anything else stays; APP_CORVALEN_PVO then overrides all
    // of them.
    if (q.pvo == QLatin1String("Y"))
        q.pvo = QStringLiteral("2");
    else if (q.pvo == QLatin1String("N"))
        q.pvo = QStringLiteral("1");
    if (r.tiene(Campo::APP_CORVALEN_PVO))
        q.pvo = v(Campo::APP_CORVALEN_PVO);

    // The operator's call replaces STATION_CALLSIGN in every record.
    if (!o.senalPorDefecto.isEmpty())
        q.micall = o.senalPorDefecto;

    if (q.estacion.isEmpty() || q.fecha.isEmpty() || q.hora.isEmpty()) {
        res.error = ErrorLectura::ADIF;
        return res;
    }

    // Reached only with an empty mode, since mode "SAT" was already turned into FM above.
    if (igual(q.propagacion, QLatin1String("SAT")) && q.modo.isEmpty()) {
        q.modo = QStringLiteral("FM");
        if (q.satelite.isEmpty())
            q.satelite = QStringLiteral("Satélite");
    }

    // bandaPropia and frecuenciaPropia were cut to the same 9 and 10 characters.
    q.modo.truncate(7);
    q.banda.truncate(9);
    q.micall.truncate(20);
    q.estacion.truncate(20);
    q.rse.truncate(3);
    q.rsr.truncate(3);
    q.obs.truncate(100);
    q.operador.truncate(50);
    q.frecuencia.truncate(10);
    q.migrid.truncate(6);
    q.sugrid.truncate(6);

    // The date is checked first, so a record with both a bad date and a bad time counts only as
    // Fecha.
    if (!fechaEnCifras || !rt::leerFecha(q.fecha).isValid())
        res.error = ErrorLectura::Fecha;
    else if (!horaEnCifras || !horaValida(q.hora))
        res.error = ErrorLectura::QTR;
    return res;
}

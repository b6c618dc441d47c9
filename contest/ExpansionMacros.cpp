/*
 * Builds the keyer text for each contest macro by substituting the #MISD#, #SUSD#, #RST# and
 * #SERIE# tokens from a DatosMacro snapshot. Cut numbers (0 as T, 9 as N) go through one helper
 * for both the report and the serial, so every expansion sends them the same way.
 */
#include "ExpansionMacros.h"

namespace {

QString cortar(QString s, bool cortos) {
    if (cortos) {
        s.replace('0', 'T');
        s.replace('9', 'N');
    }
    return s;
}

// An index past the list gives empty text rather than failing.
QString macro(const DatosMacro &d, int i) { return i < d.macros.size() ? d.macros.at(i) : QString(); }

} // namespace

QString ReporteMacro(bool cortos) { return cortar(QStringLiteral(" 599 "), cortos); }

QString SerieParaEnviar(const QString &serie, const QString &tipoSerie, bool cortos) {
    QString s = serie;
    if (tipoSerie == QLatin1String("Incremental")) {
        // Only one- and two-character serials are padded: "7" becomes "007", which cut numbers
        // send as "TT7". Longer or empty serials pass unchanged.
        if (s.size() == 1)
            s = QStringLiteral("00") + s;
        else if (s.size() == 2)
            s = QStringLiteral("0") + s;
    }
    return cortar(s, cortos);
}

QString TextoDeMacro(int indice, const DatosMacro &d) {
    const QString reporte = ReporteMacro(d.numerosCortos);
    QString t;
    switch (indice) {
    case 0:
        t = macro(d, 0);
        t.replace(QStringLiteral("#MISD#"), d.miSenal);
        break;
    case 1: {
        // The remembered exchange replaces the typed serial only when both the remembered call and
        // exchange are set.
        const bool recordada = !d.SenalESM.isEmpty() && !d.SerieESM.isEmpty();
        t = macro(d, 1);
        t.replace(QStringLiteral("#SUSD#"), d.suSenal);
        t.replace(QStringLiteral("#RST#"), reporte);
        t.replace(QStringLiteral("#SERIE#"),
                  SerieParaEnviar(recordada ? d.SerieESM : d.serie, d.tipoSerie, d.numerosCortos));
        break;
    }
    case 2:
        // A call other than the remembered one is acknowledged by name as the call followed by "
        // TU"; the same call sends the plain F3 text.
        t = d.suSenal != d.SenalESM ? d.suSenal + QStringLiteral(" TU") : macro(d, 2);
        break;
    case 3:
        t = macro(d, 3);
        t.replace(QStringLiteral("#MISD#"), d.miSenal);
        break;
    case 4:
        t = macro(d, 4);
        t.replace(QStringLiteral("#SUSD#"), d.suSenal);
        break;
    case 5:
    case 6:
        t = macro(d, indice);
        break;
    // Index 7 reuses the F2 text with the call token blanked and puts the call in front, always
    // with the typed serial.
    case 7:
        t = macro(d, 1);
        t.replace(QStringLiteral("#SUSD#"), QString());
        t.replace(QStringLiteral("#RST#"), reporte);
        t.replace(QStringLiteral("#SERIE#"), SerieParaEnviar(d.serie, d.tipoSerie, d.numerosCortos));
        t = d.suSenal + QStringLiteral(" ") + t;
        break;
    default:
        break;
    }
    return t;
}

QString TextoIntercambio(const QString &llamada, const QString &serie, bool cortos) {
    // Unlike ReporteMacro, the report here has no surrounding blanks.
    return llamada + QStringLiteral(" ") + (cortos ? QStringLiteral("5NN") : QStringLiteral("599")) +
           QStringLiteral(" ") + cortar(serie, cortos);
}

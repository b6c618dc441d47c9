/*
 * Turns list rows into an ADIF file: CabeceraAdif gives the header lines, RegistroAdif gives one
 * record line per row, and EscribirAdif converts each line to Windows-1252 bytes with CR LF and
 * hands the whole buffer to rt::escribirArchivo. A row whose date does not read stops the export
 * before anything is written.
 */
#include "ExportarAdif.h"

#include "platform/Runtime.h"


namespace {
// These modes get fixed MODE and PROP_MODE pairs with their lengths already counted. Any other
// mode gives the empty text, and RegistroAdif then writes MODE with the mode as stored.
QString fijoModo(const QString &modo) {
    if (modo == QLatin1String("Echo"))
        return QStringLiteral("<MODE:2>FM<PROP_MODE:3>ECH");
    if (modo == QLatin1String("Echo IP"))
        return QStringLiteral("<MODE:3>VOI<PROP_MODE:3>ECH");
    if (modo == QLatin1String("DV IP"))
        return QStringLiteral("<MODE:12>DIGITALVOICE<PROP_MODE:8>INTERNET");
    if (modo == QLatin1String("DVoice"))
        return QStringLiteral("<MODE:12>DIGITALVOICE");
    return {};
}
} // namespace

QString CampoAdif(const QString &nombre, const QString &valor) {
    // The length is the value's Windows-1252 byte count, for example "<MODE:3>SSB".
    return QLatin1Char('<') + nombre + QLatin1Char(':') + QString::number(rt::largoCp1252(valor)) +
           QLatin1Char('>') + valor;
}

QStringList CabeceraAdif(const QString &version, const QDateTime &utc) {
    return {CampoAdif(QStringLiteral("PROGRAMID"), QLatin1String(kProgramaAdif)),
            CampoAdif(QStringLiteral("PROGRAMVERSION"), version),
            QStringLiteral("<ADIF_VER:4>3.04"),
            CampoAdif(QStringLiteral("CREATED_TIMESTAMP"), utc.toString(QStringLiteral("yyyyMMdd hhmmss"))),
            QStringLiteral("<EOH>")};
}

std::optional<QString> RegistroAdif(const QStringList &fila, bool qslmsg, QString *error) {
    auto c = [&](int i) { return i < fila.size() ? fila.at(i) : QString(); };
    const QDate fecha = rt::leerFecha(c(8));
    if (!fecha.isValid()) {
        if (error)
            *error = QStringLiteral("La fecha \"") + c(8) + QStringLiteral("\" del QSO con ") + c(2) +
                     QStringLiteral(" no es válida.");
        return std::nullopt;
    }
    QString l;
    l.reserve(256);
    l += CampoAdif(QStringLiteral("STATION_CALLSIGN"), c(10));
    l += CampoAdif(QStringLiteral("CALL"), c(2));
    l += fijoModo(c(5));
    // Detected by the "<MODE:" text, so a fixed pair from fijoModo is never followed by a second
    // MODE field.
    if (!l.contains(QLatin1String("<MODE:")))
        l += CampoAdif(QStringLiteral("MODE"), c(5));
    l += CampoAdif(QStringLiteral("BAND"), c(3));
    l += CampoAdif(QStringLiteral("FREQ"), c(4));
    l += CampoAdif(QStringLiteral("QSO_DATE"), fecha.toString(QStringLiteral("yyyyMMdd")));
    // "14:35" becomes "1435".
    l += CampoAdif(QStringLiteral("TIME_ON"), c(9).remove(QLatin1Char(':')));
    l += CampoAdif(QStringLiteral("RST_SENT"), c(6));
    l += CampoAdif(QStringLiteral("RST_RCVD"), c(7));
    // A satellite QSO gets PROP_MODE SAT and its name; the receive band is 70cm when the band is
    // "2m", and 2m for any other band.
    if (!c(16).isEmpty()) {
        l += QStringLiteral("<PROP_MODE:3>SAT");
        l += CampoAdif(QStringLiteral("SAT_NAME"), c(16));
        l += c(3) == QLatin1String("2m") ? QStringLiteral("<BAND_RX:4>70cm") : QStringLiteral("<BAND_RX:2>2m");
    }
    // Skips values that are blank after trimming, but writes the value untrimmed.
    auto opcional = [&](const char *nombre, int columna) {
        if (!c(columna).trimmed().isEmpty())
            l += CampoAdif(QLatin1String(nombre), c(columna));
    };
    opcional("OPERATOR", 11);
    opcional("COMMENT", 12);
    // Repeats the remarks as QSLMSG when asked; this test is not trimmed, unlike COMMENT.
    if (qslmsg && !c(12).isEmpty())
        l += CampoAdif(QStringLiteral("QSLMSG"), c(12));
    opcional("MY_GRIDSQUARE", 13);
    opcional("GRIDSQUARE", 14);
    opcional("SOTA_REF", 18);
    opcional("SIG_INFO", 20);
    opcional("MY_SOTA_REF", 21);
    // Cell 19 (the IOTA column) is written as MY_SIG_INFO and cell 20 (POTA) as SIG_INFO.
    opcional("MY_SIG_INFO", 19);
    l += QStringLiteral("<EOR>");
    return l;
}

bool EscribirAdif(const QString &ruta, int n, const std::function<QStringList(int)> &fila, bool qslmsg,
                  const QString &version, const QDateTime &utc, QString *error) {
    QByteArray datos;
    datos.reserve(static_cast<qsizetype>(n) * 220 + 256);
    for (const QString &l : CabeceraAdif(version, utc)) {
        datos += rt::aCp1252(l);
        datos += "\r\n";
    }
    for (int i = 0; i < n; ++i) {
        const auto registro = RegistroAdif(fila(i), qslmsg, error);
        // Returns false before any write; error already holds the reason from RegistroAdif.
        if (!registro)
            return false;
        datos += rt::aCp1252(*registro);
        datos += "\r\n";
    }
    datos += "<EOF>\r\n";

    return rt::escribirArchivo(ruta, datos, false, error);
}

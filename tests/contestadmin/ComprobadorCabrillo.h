#pragma once
// A check of Cabrillo 3.0 QSO lines written from the format's own rules, independent of the
// system's reader and writer: tag, frequency or band, mode, date, time, then the sent and the
// received call, report and exchange.
#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace cabrillo3 {

// The frequency field: kHz within an HF amateur band, or a band designator.
inline bool frecuenciaValida(const QString &f) {
    static const QStringList designadores{"50",  "70",  "144", "222", "432", "902",  "1.2G", "2.3G", "3.4G",
                                          "5.7G", "10G", "24G", "47G", "75G", "122G", "134G", "241G", "LIGHT"};
    if (designadores.contains(f))
        return true;
    static const QRegularExpression digitos(QStringLiteral("^\\d+$"));
    if (!digitos.match(f).hasMatch())
        return false;
    const long long khz = f.toLongLong();
    static const long long hf[][2] = {{1800, 2000},   {3500, 4000},   {5250, 5450},   {7000, 7300},
                                      {10100, 10150}, {14000, 14350}, {18068, 18168}, {21000, 21450},
                                      {24890, 24990}, {28000, 29700}};
    for (const auto &r : hf)
        if (khz >= r[0] && khz <= r[1])
            return true;
    return false;
}

// What is wrong with one QSO line (empty when nothing is).
inline QStringList erroresLineaQSO(const QString &linea) {
    QStringList e;
    const QStringList t = linea.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (t.value(0) != QLatin1String("QSO:") && t.value(0) != QLatin1String("X-QSO:"))
        e << QStringLiteral("no QSO: tag");
    if (t.size() != 11)
        return e << QStringLiteral("%1 fields").arg(t.size());
    if (!frecuenciaValida(t[1]))
        e << QStringLiteral("frequency '%1'").arg(t[1]);
    if (!QStringList{"CW", "PH", "FM", "RY", "DG"}.contains(t[2]))
        e << QStringLiteral("mode '%1'").arg(t[2]);
    if (!QDate::fromString(t[3], QStringLiteral("yyyy-MM-dd")).isValid())
        e << QStringLiteral("date '%1'").arg(t[3]);
    if (t[4].size() != 4 || !QTime::fromString(t[4], QStringLiteral("HHmm")).isValid())
        e << QStringLiteral("time '%1'").arg(t[4]);
    static const QRegularExpression reporte(QStringLiteral("^[1-5][1-9][1-9]?$"));
    for (int i : {6, 9})
        if (!reporte.match(t[i]).hasMatch())
            e << QStringLiteral("report '%1'").arg(t[i]);
    return e;
}

// What is wrong with a whole file: its first and last lines and every QSO line, each error
// prefixed by its line number.
inline QStringList erroresArchivo(const QString &texto) {
    QStringList lineas = texto.split(QStringLiteral("\r\n"));
    if (lineas.value(lineas.size() - 1).isEmpty())
        lineas.removeLast();
    QStringList e;
    if (lineas.value(0) != QLatin1String("START-OF-LOG: 3.0"))
        e << QStringLiteral("1: no START-OF-LOG: 3.0");
    if (lineas.value(lineas.size() - 1) != QLatin1String("END-OF-LOG:"))
        e << QStringLiteral("last: no END-OF-LOG:");
    for (int i = 0; i < lineas.size(); ++i)
        if (lineas[i].startsWith(QLatin1String("QSO:")))
            for (const QString &x : erroresLineaQSO(lineas[i]))
                e << QStringLiteral("%1: %2").arg(i + 1).arg(x);
    return e;
}

} // namespace cabrillo3

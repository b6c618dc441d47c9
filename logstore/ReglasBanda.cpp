/*
 * Band and frequency conversions. Two tables coexist: a coarse MHz table (bandaArchivada) gives
 * the band a stored frequency is filed under, and a kHz table gives the ADIF band.
 * BandaDeDuplicado prefers the first and falls back to the second, and MismaBanda builds its
 * comparison on BandaDeDuplicado.
 */
#include "ReglasBanda.h"

#include "platform/Runtime.h"

#include <cmath>

namespace {
// The band a frequency in MHz is filed under; empty outside the table.
QString bandaArchivada(double f) {
    struct Rango { double desde, hasta; const char *banda; };
    static const Rango tabla[] = {
        {1, 2, "160m"}, {3, 4, "80m"}, {5, 6, "60m"}, {7, 8, "40m"}, {10, 11, "30m"},
        {14, 15, "20m"}, {18, 19, "17m"}, {21, 22, "15m"}, {24, 25, "12m"}, {28, 30, "10m"},
        {50, 55, "6m"}, {144, 148, "2m"}, {430, 440, "70cm"},
    };
    // Both bounds are inclusive: 4.0 MHz is "80m", while 4.5 or 9 MHz fall between ranges and give
    // empty.
    for (const Rango &r : tabla)
        if (f >= r.desde && f <= r.hasta)
            return QString::fromLatin1(r.banda);
    return {};
}
} // namespace

QString BandaDeFrecuencia(const QString &frecuenciaMHz) { return bandaArchivada(rt::val(frecuenciaMHz)); }

QString FrecuenciaDeBanda(const QString &banda) {
    struct Fila { double n; const char *frec; };
    static const Fila tabla[] = {
        {160, "1.820"}, {80, "3.600"}, {60, "5.100"}, {40, "7.100"}, {30, "10.100"}, {20, "14.100"},
        {17, "18.100"}, {15, "21.100"}, {12, "24.900"}, {10, "28.500"}, {6, "52.000"}, {2, "145.000"},
        {70, "435.100"},
    };
    // The lookup uses the number rt::val reads from the band text. The key 70 yields the 70cm
    // frequency 435.100, and the key 2 yields 145.000.
    const double n = rt::val(banda);
    for (const Fila &f : tabla)
        if (f.n == n)
            return QString::fromLatin1(f.frec);
    return {};
}

QString BandaDeMHz(double m) {
    // Only whole numbers can match: 14.0 gives "20m", while 14.5 gives empty.
    if (m != std::floor(m))
        return {};
    const int v = static_cast<int>(m);
    switch (v) {
    case 1: return QStringLiteral("160m");
    case 3: return QStringLiteral("80m");
    case 5: return QStringLiteral("60m");
    case 7: return QStringLiteral("40m");
    case 10: return QStringLiteral("30m");
    case 14: return QStringLiteral("20m");
    case 18: return QStringLiteral("17m");
    case 21: return QStringLiteral("15m");
    case 24: return QStringLiteral("12m");
    case 28: case 29: return QStringLiteral("10m");
    case 1267: return QStringLiteral("23cm");
    default: break;
    }
    // The ranges are checked only after the switch, and their bounds are inclusive, so 54 is "6m"
    // and 443 is "70cm".
    if (v >= 50 && v <= 54) return QStringLiteral("6m");
    if (v >= 144 && v <= 147) return QStringLiteral("2m");
    if (v >= 220 && v <= 224) return QStringLiteral("1.25m");
    if (v >= 430 && v <= 443) return QStringLiteral("70cm");
    return {};
}

bool FueraDeBanda(const QString &banda, double k) {
    // Per the header, k is the kHz part. For 80m, 450 is outside; for 30m, 300 is outside; for
    // 12m, 850 is outside. Every other band is never outside.
    if (banda == QLatin1String("80m")) return k < 500;
    if (banda == QLatin1String("30m")) return k > 250;
    if (banda == QLatin1String("12m")) return k < 890;
    return false;
}

QString BandaAdifDeKHz(double khz) {
    struct Rango { double desde, hasta; const char *banda; };
    static const Rango tabla[] = {
        {135.7, 137.8, "2190m"},   {472, 479, "630m"},         {501, 504, "560m"},
        {1800, 2000, "160m"},      {3500, 4000, "80m"},         {5060, 5450, "60m"},
        {7000, 7300, "40m"},       {10100, 10150, "30m"},       {14000, 14350, "20m"},
        {18068, 18168, "17m"},     {21000, 21450, "15m"},       {24890, 24990, "12m"},
        {28000, 29700, "10m"},     {40000, 45000, "8m"},        {50000, 54000, "6m"},
        {54000, 69900, "5m"},      {70000, 71000, "4m"},        {144000, 148000, "2m"},
        {222000, 225000, "1.25m"}, {420000, 450000, "70cm"},    {902000, 928000, "33cm"},
        {1240000, 1300000, "23cm"}, {2300000, 2450000, "13cm"}, {3300000, 3500000, "9cm"},
        {5650000, 5925000, "6cm"}, {10000000, 10500000, "3cm"}, {24000000, 24250000, "1.25cm"},
        {47000000, 47200000, "6mm"}, {75500000, 81000000, "4mm"}, {119980000, 123000000, "2.5mm"},
        {134000000, 149000000, "2mm"}, {241000000, 250000000, "1mm"}, {300000000, 7500000000, "submm"},
    };
    // The first matching range wins, so 54000, which lies in both 6m and 5m, reads "6m".
    for (const Rango &r : tabla)
        if (khz >= r.desde && khz <= r.hasta)
            return QString::fromLatin1(r.banda);
    return {};
}

QString MHzDeKHz(const QString &khz) {
    // Only plain ASCII digits are accepted; "10.136" or "-5" give empty.
    if (khz.isEmpty())
        return {};
    for (QChar c : khz)
        if (c < u'0' || c > u'9')
            return {};
    QString s = khz;
    // Leading zeros beyond four digits are dropped and short numbers padded to four. So "7"
    // becomes "0007" and then "0.007", and "010136" becomes "10136" and then "10.136".
    while (s.size() > 4 && s.startsWith(u'0'))
        s.remove(0, 1);
    s = s.rightJustified(4, u'0');
    s.insert(s.size() - 3, u'.');
    return s;
}

QString BandaDeDuplicado(const QString &banda, double khz) {
    if (!banda.isEmpty())
        return banda;
    // For example, 10136 kHz becomes 10.136 MHz, which is "30m". 1296100 kHz becomes 1296.1 MHz,
    // which is filed under no band and so falls back to the ADIF "23cm".
    const QString archivada = bandaArchivada(khz / 1000);
    return archivada.isEmpty() ? BandaAdifDeKHz(khz) : archivada;
}

bool MismaBanda(const BandaQSO &a, const BandaQSO &b) {
    // Both texts are empty and at least one frequency is not positive; !(x > 0) also catches NaN.
    // Such QSOs are on the same band whatever the other frequency.
    if (a.banda.isEmpty() && b.banda.isEmpty() && (!(a.khz > 0) || !(b.khz > 0)))
        return true;
    const QString banda = BandaDeDuplicado(a.banda, a.khz);
    const QString otra = BandaDeDuplicado(b.banda, b.khz);
    // Two empty band texts whose frequencies name no band: the texts are all there is to compare.
    if (a.banda.isEmpty() && b.banda.isEmpty() && banda.isEmpty() && otra.isEmpty())
        return true;
    // An empty derived band never matches here. For example, "40m" and "40M" match, and an empty
    // band at 7100 kHz matches "40m".
    return !banda.isEmpty() && banda.compare(otra, Qt::CaseInsensitive) == 0;
}

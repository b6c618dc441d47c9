#pragma once
// The band cases of the duplicate checks: seven stored QSOs against nine incoming ones, each a
// band text and a frequency in MHz (empty: none), and whether the incoming QSO is a copy of the
// stored one. Every path that looks duplicates up runs the same cases.
#include <QString>
#include <cmath>

namespace bandas {

struct Lado {
    const char *nombre, *banda, *mhz;
};

inline constexpr Lado kGuardados[] = {
    {"nada", "", ""},           {"14.200", "", "14.200"},   {"20m", "20m", ""},       {"20m+14.200", "20m", "14.200"},
    {"40m+7.100", "40m", "7.100"}, {"7.100", "", "7.100"}, {"10.120", "", "10.120"},
};
inline constexpr Lado kNuevos[] = {
    {"nada", "", ""},       {"20m", "20m", ""},    {"14.2", "", "14.2"}, {"20m+14.2", "20m", "14.2"},
    {"40m", "40m", ""},     {"7.1", "", "7.1"},    {"20m+7.1", "20m", "7.1"}, {"10.12", "", "10.12"},
    {"30m", "30m", ""},
};
// A row per stored QSO, a letter per incoming one: C copy, N new.
inline constexpr const char *kCopias[] = {
    "CNCNNCNCN", "CCCCNNCNN", "NCCCNNCNN", "NCCCNNCNN", "NNNNCCNNN", "CNNNCCNNN", "CNNNNNNCC",
};

// Calls caso(name, stored, incoming, copy) for each of the 63 cases.
template <class F> void cadaCaso(F caso) {
    for (int g = 0; g < int(std::size(kGuardados)); ++g)
        for (int n = 0; n < int(std::size(kNuevos)); ++n)
            caso(QStringLiteral("%1 x %2").arg(QLatin1String(kGuardados[g].nombre), QLatin1String(kNuevos[n].nombre)),
                 kGuardados[g], kNuevos[n], kCopias[g][n] == 'C');
}

// A frequency in MHz as the contest table keeps it, in whole kHz ("14.2" -> "14200").
inline QString khz(const char *mhz) {
    const QString m = QString::fromLatin1(mhz);
    return m.isEmpty() ? m : QString::number(std::lround(m.toDouble() * 1000));
}

} // namespace bandas

/*
 * Builds the "Log: <name>, con <n> QSOs" legend and reads it back. The anchored pattern is
 * compiled once and shared by both readers.
 */
#include "Leyenda.h"

#include <QRegularExpression>

namespace {
const QRegularExpression &patron() {
    // The greedy name group backtracks to the last ", con <digits> QSOs", so "Log: A, con B, con 5
    // QSOs" yields the name "A, con B" and the count 5.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("Log: (.*), con ([0-9]+) QSOs")),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}
} // namespace

QString NombreVisibleDeLog(const QString &nombreLog) {
    return nombreLog.isEmpty() ? QStringLiteral("(sin nombre)") : nombreLog;
}

QString ConstruirLeyenda(const QString &nombreLog, long long cantidad) {
    return QStringLiteral("Log: ") + nombreLog + QStringLiteral(", con ") + QString::number(cantidad) +
           QStringLiteral(" QSOs");
}

QString NombreDeLeyenda(const QString &leyenda) {
    const auto m = patron().match(leyenda);
    if (m.hasMatch())
        return m.captured(1);
    // Fallback for text that does not fit the pattern: every "Log: " is stripped and the text is
    // kept up to the first comma. With no comma, the whole rest is kept.
    QString t = leyenda;
    t.remove(QStringLiteral("Log: "));
    return t.left(t.indexOf(','));
}

long long CantidadDeLeyenda(const QString &leyenda) {
    const auto m = patron().match(leyenda);
    return m.hasMatch() ? m.captured(2).toLongLong() : -1;
}

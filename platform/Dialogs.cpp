#include "Dialogs.h"

#include <QRegularExpression>

QString ExtensionDeFiltro(const QString &filter) {
    // The first pattern of the first filter: "*.log" of "CABRILLO (*.log)" or of "*.log *.txt".
    static const QRegularExpression patron(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch m = patron.match(filter.section(QStringLiteral(";;"), 0, 0));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString ConExtension(const QString &file, const QString &filter) {
    const QString extension = ExtensionDeFiltro(filter);
    const QString nombre = file.section(QLatin1Char('/'), -1);
    if (extension.isEmpty() || nombre.isEmpty() || nombre.contains(QLatin1Char('.')))
        return file;
    return file + QLatin1Char('.') + extension;
}

#include "AbrirYGuardar.h"

#include "Desktop.h"
#include "Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QString rutaCompleta(const QString &archivo) { return QDir::toNativeSeparators(QFileInfo(archivo).absoluteFilePath()); }
} // namespace

bool AbrirDireccion(Desktop &escritorio, Dialogs &dialogos, const QUrl &url) {
    if (escritorio.openUrl(url))
        return true;
    aviso(dialogos, url.isLocalFile()
                        ? QStringLiteral("No se pudo abrir el archivo\r\n") + rutaCompleta(url.toLocalFile())
                        : QStringLiteral("No se pudo abrir la dirección\r\n") + url.toString());
    return false;
}

bool AbrirEnEditor(Desktop &escritorio, Dialogs &dialogos, const QString &archivo) {
    if (escritorio.openInTextEditor(archivo))
        return true;
    aviso(dialogos, QStringLiteral("No se pudo abrir el archivo\r\n") + rutaCompleta(archivo));
    return false;
}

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

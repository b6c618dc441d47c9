/*
 * Opens addresses and files through the desktop and warns the operator when the desktop reports a
 * failure, and gives save dialogs an extension from their filter. The warning text is built before
 * the open call and copied into the callback, so the callback can run after the function has
 * returned.
 */
#include "AbrirYGuardar.h"

#include "Desktop.h"
#include "Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QString rutaCompleta(const QString &archivo) { return QDir::toNativeSeparators(QFileInfo(archivo).absoluteFilePath()); }
} // namespace

void AbrirDireccion(Desktop &escritorio, Dialogs &dialogos, const QUrl &url) {
    const QString fallo = url.isLocalFile()
                              ? QStringLiteral("No se pudo abrir el archivo\r\n") + rutaCompleta(url.toLocalFile())
                              : QStringLiteral("No se pudo abrir la dirección\r\n") + url.toString();
    // Only the dialogs are captured by reference, so they must still exist whenever the desktop
    // invokes the callback.
    escritorio.openUrl(url, [&dialogos, fallo](bool abierto) {
        if (!abierto)
            aviso(dialogos, fallo);
    });
}

void AbrirEnEditor(Desktop &escritorio, Dialogs &dialogos, const QString &archivo) {
    const QString fallo = QStringLiteral("No se pudo abrir el archivo\r\n") + rutaCompleta(archivo);
    escritorio.openInTextEditor(archivo, [&dialogos, fallo](bool abierto) {
        if (!abierto)
            aviso(dialogos, fallo);
    });
}

QString ExtensionDeFiltro(const QString &filter) {
    // The first pattern of the first filter: "*.log" of "CABRILLO (*.log)" or of "*.log *.txt".
    static const QRegularExpression patron(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch m = patron.match(filter.section(QStringLiteral(";;"), 0, 0));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString ConExtension(const QString &file, const QString &filter) {
    const QString extension = ExtensionDeFiltro(filter);
    // The name is what follows the last '/', so a dot in a folder name does not count:
    // "dir.v2/salida" gets the extension, "salida.txt" keeps its own, and a path ending in '/' is
    // returned unchanged.
    const QString nombre = file.section(QLatin1Char('/'), -1);
    if (extension.isEmpty() || nombre.isEmpty() || nombre.contains(QLatin1Char('.')))
        return file;
    return file + QLatin1Char('.') + extension;
}

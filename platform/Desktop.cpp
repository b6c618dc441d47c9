/*
 * Opens an address or a file in the text editor through the desktop and returns whether it worked.
 * On failure it warns with the address or the file's full native path before returning false.
 */
#include "Desktop.h"

#include "Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString rutaCompleta(const QString &archivo) { return QDir::toNativeSeparators(QFileInfo(archivo).absoluteFilePath()); }
} // namespace

bool AbrirDireccion(Desktop &escritorio, Dialogs &dialogos, const QUrl &url) {
    // Success returns at once, so the warning is shown only when the desktop refuses.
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

#pragma once
// What the windows use of the desktop and the file dialogs beyond the bare services: opening
// with a message on failure, and the save dialogs' extension rule.
#include <QString>
#include <QUrl>

class Desktop;
class Dialogs;

// Open an address or a file (in the text editor) and tell the operator, with the address or the
// file's full path, when the desktop could not: at once when the opener cannot start, or when it
// ends with a failure. The dialogs must outlive the desktop.
void AbrirDireccion(Desktop &escritorio, Dialogs &dialogos, const QUrl &url);
void AbrirEnEditor(Desktop &escritorio, Dialogs &dialogos, const QString &archivo);

// The extension of a save dialog's filter ("log" of "CABRILLO (*.log)"); empty when it names none.
QString ExtensionDeFiltro(const QString &filter);
// The save dialogs' rule: a chosen file name without an extension gets the filter's one; a name
// that holds a dot keeps it.
QString ConExtension(const QString &file, const QString &filter);

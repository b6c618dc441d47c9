#pragma once
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Services of the operating system's desktop.
class Desktop {
public:
    // Told once whether an opening worked: at once when the opener could not be started,
    // otherwise when it has ended (true only when it ended normally with code 0). The window is
    // never held while the opener runs.
    using Resultado = std::function<void(bool abierto)>;

    virtual ~Desktop() = default;
    // Opens an address, or a local file, with the desktop's associated program.
    virtual void openUrl(const QUrl &url, Resultado resultado) = 0;
    // Starts a program with an argument list and does not wait for it; never through a shell.
    // False when it could not be started.
    virtual bool startProgram(const QString &program, const QStringList &args) = 0;
    // Opens a file in the system's text editor.
    virtual void openInTextEditor(const QString &file, Resultado resultado) = 0;
    // Size of the available screen in pixels.
    virtual QSize screenSize() const = 0;
};

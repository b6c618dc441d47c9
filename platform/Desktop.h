#pragma once
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

// Services of the operating system's desktop.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts a program with an argument list; never through a shell.
    virtual bool startProgram(const QString &program, const QStringList &args) = 0;
    // Opens a file in the system's text editor.
    virtual bool openInTextEditor(const QString &file) = 0;
    // Size of the available screen in pixels.
    virtual QSize screenSize() const = 0;
};

#pragma once
#include "AudioPlayer.h"
#include "Clock.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "SerialLines.h"

#include <QSet>
#include <functional>

class QMediaPlayer;
class QProcess;
class QWidget;

// Width a window needs for the window manager to show its whole title in the title bar: the
// text in a bold face and room for the bar's icon and buttons.
int AnchoParaTitulo(const QWidget &ventana, const QString &titulo);
class QAudioOutput;

// The boxes and file dialogs follow the zoom every window follows (`zoom`, 1 on the design
// screen): their letters and sizes grow with it, their titles stay whole.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(std::function<double()> zoom = {});
    MsgResult message(const QString &text, MsgStyle style, MsgButtons buttons, const QString &title,
                      MsgResult defaultButton) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    std::optional<QString> openFile(const QString &title, const QString &filter, const QString &dir) override;
    std::optional<QString> saveFile(const QString &title, const QString &filter, const QString &dir,
                                    const QString &suggested) override;

private:
    double zoom() const;
    std::function<double()> zoom_;
};

class QtClock : public Clock {
public:
    QDateTime localNow() const override;
    QDateTime utcNow() const override;
};

class QtSerialPorts : public SerialPorts {
public:
    QStringList available() const override;
    std::unique_ptr<SerialLine> open(const QString &name, QString *errorText) override;
};

// The media player is made on first use, and only when the media back-end has what it needs:
// the player's own construction does not survive a back-end that lacks its parts.
class QtAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    bool unavailable() const override;
    bool open(const QString &file) override;
    void close() override;
    void play() override;
    void stop() override;
    void rewind() override;
    bool isPlaying() const override;
    qint64 lengthMs() const override;
    qint64 positionMs() const override;
    QString errorText() const override;

    // The parts of the GStreamer back-end the player needs that this machine lacks; empty when
    // all are there (or another back-end is chosen).
    static QStringList missingBackendParts();

private:
    bool ensurePlayer();
    QMediaPlayer *player_ = nullptr;
    QAudioOutput *output_ = nullptr;
    QString error_;
    QString backendError_;
    bool checked_ = false;
    bool playing_ = false;
};

// Opens through the desktop's opener (xdg-open) or a text editor run as a child process, with
// the file or address as its argument, and waits for its end from the event loop. An opener
// still running when the desktop goes is left to run.
class QtDesktop : public Desktop {
public:
    QtDesktop() = default;
    QtDesktop(const QtDesktop &) = delete;
    QtDesktop &operator=(const QtDesktop &) = delete;
    ~QtDesktop() override;
    void openUrl(const QUrl &url, Resultado resultado) override;
    bool startProgram(const QString &program, const QStringList &args) override;
    void openInTextEditor(const QString &file, Resultado resultado) override;
    QSize screenSize() const override;

private:
    void correr(const QString &programa, const QStringList &argumentos, Resultado resultado);
    QSet<QProcess *> enCurso_;
};

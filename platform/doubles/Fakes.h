#pragma once
// Test doubles of the platform services: they record what the program asked for and answer
// from a script set by the test, so no test ever blocks on a modal box or touches a device.
#include "../AudioPlayer.h"
#include "../Clock.h"
#include "../Desktop.h"
#include "../Dialogs.h"
#include "../SerialLines.h"

#include <QQueue>
#include <QTimeZone>
#include <QList>
#include <functional>
#include <map>
#include <mutex>

class FakeDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "input", "open", "save"
        QString text;
        MsgStyle style = MsgStyle::Plain;
        MsgButtons buttons = MsgButtons::Ok;
        QString title;
        QString filter;
    };
    QList<Shown> shown;
    // Scripted answers, consumed in order; when empty: Ok / the default button, cancelled input.
    QList<MsgResult> answers;
    QList<std::optional<QString>> inputs;
    // Files chosen in the open and save dialogs; a saved name gets the filter's extension as the
    // real dialog adds it (ConExtension).
    QList<std::optional<QString>> files;
    // Called as each box is shown (after it is recorded), for tests that act while it is open.
    std::function<void(const Shown &)> onShow;

    MsgResult message(const QString &text, MsgStyle style, MsgButtons buttons, const QString &title,
                      MsgResult defaultButton) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QString> openFile(const QString &title, const QString &filter, const QString &dir) override;
    std::optional<QString> saveFile(const QString &title, const QString &filter, const QString &dir,
                                    const QString &suggested) override;

    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }
};

class FakeClock : public Clock {
public:
    QDateTime local = QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0));
    int utcOffsetSeconds = -3 * 3600; // Argentina
    QDateTime localNow() const override { return local; }
    QDateTime utcNow() const override {
        QDateTime u = local.addSecs(-utcOffsetSeconds);
        return QDateTime(u.date(), u.time(), Qt::UTC);
    }
};

// Records every line change of every port with its steady-clock time. Lines may be switched from
// another thread (the keyer's); read what it recorded through copia() while it may still run.
class FakeSerialPorts : public SerialPorts {
public:
    struct Event {
        QString port;
        QString line; // "RTS", "DTR", "OPEN", "CLOSE"
        bool on = false;
        qint64 ns = 0;
    };
    QStringList ports{"ttyS0", "ttyS1", "ttyUSB0"};
    QStringList failingPorts; // these cannot be opened
    QStringList failingLines; // "ttyS0:RTS" cannot be set
    QList<Event> events;
    std::map<QString, std::pair<bool, bool>> state; // port -> (rts, dtr)

    QStringList available() const override { return ports; }
    std::unique_ptr<SerialLine> open(const QString &name, QString *errorText) override;
    void record(const QString &port, const QString &line, bool on);
    QList<Event> eventsOf(const QString &line) const;
    QList<Event> copia() const;
    bool rts(const QString &port) const;
    bool dtr(const QString &port) const;
    // Steady-clock nanoseconds on the scale of Event::ns.
    static qint64 ahoraNs();
    bool fallaLinea(const QString &puertoYLinea) const;
    mutable std::mutex mutex;
};

class FakeAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    using AudioPlayer::AudioPlayer;
    QStringList calls; // "open:<file>", "play", "stop", "rewind", "close"
    QStringList unplayable; // files that cannot be opened
    qint64 length = 10000;
    qint64 position = 0;
    bool playing = false;
    bool open(const QString &file) override;
    void close() override;
    void play() override;
    void stop() override;
    void rewind() override;
    bool isPlaying() const override { return playing; }
    qint64 lengthMs() const override { return length; }
    qint64 positionMs() const override { return position; }
    QString errorText() const override { return error; }
    bool unavailable() const override { return backendMissing; }
    // No media back-end: nothing opens.
    bool backendMissing = false;
    // Test side: the playback reaches its end, or fails.
    void finish(bool ok = true);
    QString error;
};

class FakeDesktop : public Desktop {
public:
    QList<QUrl> urls;
    QList<QPair<QString, QStringList>> programs;
    QStringList editedFiles;
    QSize screen{1366, 768};
    // The desktop has nothing to open files and addresses with: both are recorded and refused.
    bool failing = false;
    // Programs are recorded and cannot be started.
    bool programsFail = false;
    // Openings stay unanswered in `pending` until the test ends them with finish(), as a real
    // opener answers when it ends; otherwise they are answered at once.
    bool deferred = false;
    QList<Resultado> pending;
    void openUrl(const QUrl &url, Resultado resultado) override {
        urls << url;
        answer(std::move(resultado));
    }
    bool startProgram(const QString &program, const QStringList &args) override {
        programs.append({program, args});
        return !programsFail;
    }
    void openInTextEditor(const QString &file, Resultado resultado) override {
        editedFiles << file;
        answer(std::move(resultado));
    }
    // Ends the oldest pending opening.
    void finish(bool opened) {
        if (!pending.isEmpty())
            pending.takeFirst()(opened);
    }
    QSize screenSize() const override { return screen; }

private:
    void answer(Resultado resultado) {
        if (deferred)
            pending << std::move(resultado);
        else
            resultado(!failing);
    }
};

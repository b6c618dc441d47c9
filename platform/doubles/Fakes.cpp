/*
 * Test doubles that record what the program asks of them and answer from a script the test sets.
 * FakeDialogs adds each box to `shown`, calls onShow, then takes its answer from the front of the
 * matching scripted list. FakeSerialPorts hands out FakeSerialLine objects, and each one sends
 * every line change back through the owner's record(). record() updates the event list and the
 * per-port RTS/DTR state under one mutex, with times taken from one steady clock. FakeAudioPlayer
 * logs each call in `calls` and keeps playing until the test calls finish(), which emits finished.
 */
#include "Fakes.h"
#include "../AbrirYGuardar.h"

#include <QElapsedTimer>

MsgResult FakeDialogs::message(const QString &text, MsgStyle style, MsgButtons buttons, const QString &title,
                               MsgResult defaultButton) {
    Shown s{"message", text, style, buttons, title, {}};
    shown << s;
    if (onShow)
        onShow(s);
    if (!answers.isEmpty())
        return answers.takeFirst();
    // With no scripted answer left, a box with only an Ok button answers Ok and any other box
    // answers the caller's default button.
    return buttons == MsgButtons::Ok ? MsgResult::Ok : defaultButton;
}

std::optional<QString> FakeDialogs::inputBox(const QString &prompt, const QString &title, const QString &) {
    Shown s{"input", prompt, MsgStyle::Plain, MsgButtons::OkCancel, title, {}};
    shown << s;
    if (onShow)
        onShow(s);
    // An empty inputs list reads as a cancelled box. A scripted std::nullopt entry also cancels,
    // and it is consumed like any other entry.
    return inputs.isEmpty() ? std::nullopt : inputs.takeFirst();
}

std::optional<QString> FakeDialogs::openFile(const QString &title, const QString &filter, const QString &) {
    Shown s{"open", title, MsgStyle::Plain, MsgButtons::OkCancel, title, filter};
    shown << s;
    if (onShow)
        onShow(s);
    return files.isEmpty() ? std::nullopt : files.takeFirst();
}

std::optional<QString> FakeDialogs::saveFile(const QString &title, const QString &filter, const QString &,
                                             const QString &) {
    Shown s{"save", title, MsgStyle::Plain, MsgButtons::OkCancel, title, filter};
    shown << s;
    if (onShow)
        onShow(s);
    // A scripted std::nullopt is consumed and cancels. Only a chosen name goes through
    // ConExtension with the box's filter.
    if (files.isEmpty())
        return std::nullopt;
    const std::optional<QString> elegido = files.takeFirst();
    return elegido ? std::optional<QString>(ConExtension(*elegido, filter)) : std::nullopt;
}

QStringList FakeDialogs::texts() const {
    QStringList t;
    for (const Shown &s : shown)
        t << s.text;
    return t;
}

namespace {
qint64 sinceStart() {
    // The timer is a static local, so it starts on the first call and every Event::ns and
    // ahoraNs() share one origin. C++ makes the initialisation of a static local thread-safe,
    // which matters because the keyer thread may record first.
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t.nsecsElapsed();
}

class FakeSerialLine : public SerialLine {
public:
    FakeSerialLine(FakeSerialPorts *owner, QString name) : owner_(owner), name_(std::move(name)) {}
    // Destroying a line closes it, so a test always finds both lines cleared and a CLOSE event
    // recorded.
    ~FakeSerialLine() override { close(); }
    QString portName() const override { return name_; }
    bool isOpen() const override { return open_; }
    bool setRts(bool on) override { return set("RTS", on); }
    bool setDtr(bool on) override { return set("DTR", on); }
    // A closed line reads both lines as off, whatever the owner's state map still holds.
    bool rts() const override { return open_ && owner_->rts(name_); }
    bool dtr() const override { return open_ && owner_->dtr(name_); }
    QString errorText() const override { return error_; }
    void close() override {
        if (!open_)
            return;
        set("RTS", false);
        set("DTR", false);
        owner_->record(name_, "CLOSE", false);
        open_ = false;
    }
    bool set(const QString &line, bool on) {
        // A closed line, or a "port:LINE" name listed in failingLines, fails: error_ is set and no
        // event is recorded.
        if (!open_ || owner_->fallaLinea(name_ + ":" + line)) {
            error_ = QStringLiteral("No se pudo cambiar la línea ") + line;
            return false;
        }
        owner_->record(name_, line, on);
        return true;
    }

private:
    FakeSerialPorts *owner_;
    QString name_;
    QString error_;
    // A line exists only after open() succeeds, so it starts out open.
    bool open_ = true;
};
} // namespace

std::unique_ptr<SerialLine> FakeSerialPorts::open(const QString &name, QString *errorText) {
    // A name in failingPorts fails even when it is also listed in ports.
    if (failingPorts.contains(name) || !ports.contains(name)) {
        if (errorText)
            *errorText = QStringLiteral("No se puede abrir el puerto ") + name;
        return nullptr;
    }
    // OPEN is recorded before the two lines are cleared, so a test sees OPEN, RTS off, DTR off in
    // that order.
    record(name, "OPEN", true);
    auto line = std::make_unique<FakeSerialLine>(this, name);
    line->setRts(false);
    line->setDtr(false);
    return line;
}

qint64 FakeSerialPorts::ahoraNs() { return sinceStart(); }

bool FakeSerialPorts::fallaLinea(const QString &puertoYLinea) const {
    std::lock_guard<std::mutex> lock(mutex);
    return failingLines.contains(puertoYLinea);
}

QList<FakeSerialPorts::Event> FakeSerialPorts::copia() const {
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy taken under the lock, so a test can read it while the keyer thread is still
    // recording.
    return events;
}

void FakeSerialPorts::record(const QString &port, const QString &line, bool on) {
    std::lock_guard<std::mutex> lock(mutex);
    events << Event{port, line, on, sinceStart()};
    // OPEN and CLOSE are logged as events but change no state. The first RTS or DTR event of a
    // port creates its entry as (false, false) before one side is set.
    if (line == "RTS")
        state[port].first = on;
    else if (line == "DTR")
        state[port].second = on;
}

QList<FakeSerialPorts::Event> FakeSerialPorts::eventsOf(const QString &line) const {
    std::lock_guard<std::mutex> lock(mutex);
    QList<Event> out;
    for (const Event &e : events)
        if (e.line == line)
            out << e;
    return out;
}

bool FakeSerialPorts::rts(const QString &port) const {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = state.find(port);
    // A port with no recorded RTS or DTR change reads as off.
    return it != state.end() && it->second.first;
}

bool FakeSerialPorts::dtr(const QString &port) const {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = state.find(port);
    return it != state.end() && it->second.second;
}

bool FakeAudioPlayer::open(const QString &file) {
    calls << "open:" + file;
    if (backendMissing) {
        error = QStringLiteral("Faltan componentes del sistema de audio");
        return false;
    }
    // A file that fails to open leaves position as it was; only a successful open rewinds to 0.
    if (unplayable.contains(file)) {
        error = QStringLiteral("No se puede reproducir ") + file;
        return false;
    }
    position = 0;
    return true;
}

void FakeAudioPlayer::close() {
    calls << "close";
    // Closing or stopping during playback ends it as a success: position jumps to length and
    // finished(true) is emitted.
    if (playing)
        finish(true);
}

void FakeAudioPlayer::play() {
    calls << "play";
    playing = true;
}

void FakeAudioPlayer::stop() {
    calls << "stop";
    if (playing)
        finish(true);
}

void FakeAudioPlayer::rewind() {
    calls << "rewind";
    position = 0;
}

void FakeAudioPlayer::finish(bool ok) {
    // playing is cleared and position set before the emit, so a slot connected to finished already
    // reads a stopped player at its end.
    playing = false;
    position = length;
    emit finished(ok);
}

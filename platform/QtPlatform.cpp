#include "QtPlatform.h"

#include <QApplication>
#include <QAbstractButton>
#include <QAudioOutput>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStandardPaths>

static QString tituloOr(const QString &title) {
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

MsgResult QtDialogs::message(const QString &text, MsgStyle style, MsgButtons buttons, const QString &title,
                             MsgResult defaultButton) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(tituloOr(title));
    box.setTextFormat(Qt::PlainText); // service replies are shown, never rendered
    box.setText(text);
    switch (style) {
    case MsgStyle::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgStyle::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgStyle::Information: box.setIcon(QMessageBox::Information); break;
    case MsgStyle::Question: box.setIcon(QMessageBox::Question); break;
    case MsgStyle::Plain: box.setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons sb;
    switch (buttons) {
    case MsgButtons::Ok: sb = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: sb = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: sb = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(sb);
    box.button(QMessageBox::Yes) ? box.button(QMessageBox::Yes)->setText("Sí") : void();
    auto toStd = [](MsgResult r) {
        switch (r) {
        case MsgResult::Ok: return QMessageBox::Ok;
        case MsgResult::Cancel: return QMessageBox::Cancel;
        case MsgResult::Yes: return QMessageBox::Yes;
        case MsgResult::No: return QMessageBox::No;
        }
        return QMessageBox::Ok;
    };
    if (box.button(toStd(defaultButton)))
        box.setDefaultButton(toStd(defaultButton));
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Ok: return MsgResult::Ok;
    default: // closed by its close box
        return buttons == MsgButtons::Ok ? MsgResult::Ok
               : (buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel);
    }
}

std::optional<QString> QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText) {
    bool ok = false;
    QString s = QInputDialog::getText(QApplication::activeWindow(), tituloOr(title), prompt, QLineEdit::Normal,
                                      defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return s;
}

std::optional<QString> QtDialogs::openFile(const QString &title, const QString &filter, const QString &dir) {
    QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), title, dir, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> QtDialogs::saveFile(const QString &title, const QString &filter, const QString &dir,
                                           const QString &suggested) {
    QString start = dir;
    if (!suggested.isEmpty())
        start = dir.isEmpty() ? suggested : dir + "/" + suggested;
    // The callers ask their own overwrite question.
    QString f = QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, filter, nullptr,
                                             QFileDialog::DontConfirmOverwrite);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

QDateTime QtClock::localNow() const { return QDateTime::currentDateTime(); }
QDateTime QtClock::utcNow() const { return QDateTime::currentDateTimeUtc(); }

namespace {
class QtSerialLine : public SerialLine {
public:
    explicit QtSerialLine(const QString &name) { port_.setPortName(name); }
    bool openPort(QString *err) {
        if (!port_.open(QIODevice::ReadWrite)) {
            if (err)
                *err = port_.errorString();
            return false;
        }
        // The transmitter is keyed only when the program means to.
        port_.setRequestToSend(false);
        port_.setDataTerminalReady(false);
        return true;
    }
    ~QtSerialLine() override { close(); }
    QString portName() const override { return port_.portName(); }
    bool isOpen() const override { return port_.isOpen(); }
    bool setRts(bool on) override { return port_.isOpen() && port_.setRequestToSend(on); }
    bool setDtr(bool on) override { return port_.isOpen() && port_.setDataTerminalReady(on); }
    bool rts() const override { return port_.isOpen() && port_.isRequestToSend(); }
    bool dtr() const override { return port_.isOpen() && port_.isDataTerminalReady(); }
    QString errorText() const override { return port_.errorString(); }
    void close() override {
        if (port_.isOpen()) {
            port_.setRequestToSend(false);
            port_.setDataTerminalReady(false);
            port_.close();
        }
    }

private:
    mutable QSerialPort port_;
};
} // namespace

QStringList QtSerialPorts::available() const {
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    names.sort();
    return names;
}

std::unique_ptr<SerialLine> QtSerialPorts::open(const QString &name, QString *errorText) {
    auto line = std::make_unique<QtSerialLine>(name);
    if (!line->openPort(errorText))
        return nullptr;
    return line;
}

QtAudioPlayer::QtAudioPlayer(QObject *parent)
    : AudioPlayer(parent), player_(new QMediaPlayer(this)), output_(new QAudioOutput(this)) {
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::positionChanged, this, &AudioPlayer::positionChanged);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia && playing_) {
            playing_ = false;
            emit finished(true);
        } else if (s == QMediaPlayer::InvalidMedia && playing_) {
            playing_ = false;
            emit finished(false);
        }
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
        error_ = text;
        if (playing_) {
            playing_ = false;
            emit finished(false);
        }
    });
}

bool QtAudioPlayer::open(const QString &file) {
    error_.clear();
    if (!QFileInfo::exists(file)) {
        error_ = QStringLiteral("No se encuentra el archivo ") + file;
        return false;
    }
    player_->setSource(QUrl::fromLocalFile(file));
    return player_->error() == QMediaPlayer::NoError;
}

void QtAudioPlayer::close() {
    stop();
    player_->setSource(QUrl());
}

void QtAudioPlayer::play() {
    playing_ = true;
    player_->play();
}

void QtAudioPlayer::stop() {
    bool was = playing_;
    playing_ = false;
    player_->stop();
    if (was)
        emit finished(true);
}

void QtAudioPlayer::rewind() { player_->setPosition(0); }
bool QtAudioPlayer::isPlaying() const { return playing_; }
qint64 QtAudioPlayer::lengthMs() const { return player_->duration(); }
qint64 QtAudioPlayer::positionMs() const { return player_->position(); }
QString QtAudioPlayer::errorText() const { return error_.isEmpty() ? player_->errorString() : error_; }

bool QtDesktop::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

bool QtDesktop::startProgram(const QString &program, const QStringList &args) {
    return QProcess::startDetached(program, args);
}

bool QtDesktop::openInTextEditor(const QString &file) {
    // The system's text editor: a graphical one when present, else the desktop's association.
    for (const char *editor : {"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma", "leafpad"}) {
        QString path = QStandardPaths::findExecutable(QString::fromLatin1(editor));
        if (!path.isEmpty())
            return QProcess::startDetached(path, {file});
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

QSize QtDesktop::screenSize() const {
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->availableGeometry().size();
    return {1366, 768};
}

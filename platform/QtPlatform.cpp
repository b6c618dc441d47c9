/*
 * Provides the Qt versions of the platform services: message, input and file dialogs scaled by a
 * zoom callback, the clock, serial lines whose RTS and DTR lines are switched, a media player
 * built on first use, and a desktop opener run as child processes. The dialogs share letrasAlZoom
 * and AnchoParaTitulo, which enlarge a widget's letters and keep it wide enough for its whole
 * title. QtSerialPorts::open hands out a QtSerialLine only after its port has opened with both
 * control lines low. QtAudioPlayer needs open() before play(): open() builds the player once,
 * after probing the GStreamer parts, and a playing run's end reaches finished() only while
 * playing_ is set. QtDesktop keeps each opener process in enCurso_ until the first of its end or
 * its failure to start reaches the caller.
 */
#include "QtPlatform.h"
#include "AbrirYGuardar.h"

#include <QApplication>
#include <QAbstractButton>
#include <QAudioOutput>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLibrary>
#include <QListView>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <termios.h>
#endif

// An empty title falls back to the application's name, so no box or input dialog shows a blank
// title bar.
static QString tituloOr(const QString &title) {
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

namespace {
// A dialog's letters at the zoom; its controls take them.
void letrasAlZoom(QWidget &ventana, double zoom) {
    // A font set in points scales as a fraction; one set only in pixels has no point size, so its
    // pixel size is scaled and rounded instead, e.g. 12 px at zoom 1.25 becomes 15 px.
    QFont letra = ventana.font();
    if (letra.pointSizeF() > 0)
        letra.setPointSizeF(letra.pointSizeF() * zoom);
    else
        letra.setPixelSize(qRound(letra.pixelSize() * zoom));
    ventana.setFont(letra);
}

// Gives the standard pixmap that message() redraws at the zoom; Plain yields SP_CustomBase, which
// is never drawn because message() skips the icon for Plain.
QStyle::StandardPixmap iconoDe(MsgStyle style) {
    switch (style) {
    case MsgStyle::Exclamation: return QStyle::SP_MessageBoxWarning;
    case MsgStyle::Critical: return QStyle::SP_MessageBoxCritical;
    case MsgStyle::Information: return QStyle::SP_MessageBoxInformation;
    case MsgStyle::Question: return QStyle::SP_MessageBoxQuestion;
    case MsgStyle::Plain: break;
    }
    return QStyle::SP_CustomBase;
}

// A file dialog at the zoom: its letters, the size Qt gave it times the zoom, its title whole,
// a side bar as wide as its widest place and the list's columns as wide as their captions.
void archivosAlZoom(QFileDialog &dialogo, double zoom) {
    // The size Qt gave the dialog is read before the letters grow, so the zoom multiplies the
    // unzoomed size exactly once.
    const QSize base = dialogo.size();
    letrasAlZoom(dialogo, zoom);
    // The minimum width is only ever raised, to the title's width, never lowered.
    dialogo.setMinimumWidth(std::max(dialogo.minimumWidth(), AnchoParaTitulo(dialogo, dialogo.windowTitle())));
    // E.g. a 600×400 dialog at zoom 1.5 becomes 900×600, unless the minimum width set above is
    // wider.
    dialogo.resize(std::max(qRound(base.width() * zoom), dialogo.minimumWidth()), qRound(base.height() * zoom));
    // The side bar and the list are found by their object names; a dialog without such children
    // simply skips these steps.
    if (auto *lugares = dialogo.findChild<QListView *>(QStringLiteral("sidebar")))
        lugares->setMinimumWidth(lugares->sizeHintForColumn(0) + 2 * lugares->frameWidth());
    if (auto *lista = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *cabecera = lista->header();
        // Hidden columns are left alone; visible ones only grow to their caption's size hint and
        // are never made narrower.
        for (int i = 0; i < cabecera->count(); ++i)
            if (!cabecera->isSectionHidden(i))
                cabecera->resizeSection(i, std::max(cabecera->sectionSize(i), cabecera->sectionSizeHint(i)));
    }
}
} // namespace

QtDialogs::QtDialogs(std::function<double()> zoom) : zoom_(std::move(zoom)) {}

// With no callback given every dialog stays at its unzoomed size, factor 1.0.
double QtDialogs::zoom() const { return zoom_ ? zoom_() : 1.0; }

// Builds the box over the active window, maps the style and button set onto Qt's, scales its
// letters, icon and width by the zoom, runs it modally and maps Qt's answer back to MsgResult.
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
    // Alt+S and S answer Yes, Alt+N and N answer No.
    if (QAbstractButton *si = box.button(QMessageBox::Yes))
        si->setText(QStringLiteral("&Sí"));
    if (QAbstractButton *no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("&No"));
    // The letters and the icon at the zoom.
    const double z = zoom();
    letrasAlZoom(box, z);
    // A Plain box has no icon to scale.
    if (style != MsgStyle::Plain) {
        // The icon's side follows the style's metric times the zoom, e.g. a metric of 32 at zoom
        // 1.5 asks for a 48-pixel side.
        const int lado = qRound(box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box) * z);
        QPixmap dibujo = box.style()->standardIcon(iconoDe(style), nullptr, &box).pixmap(QSize(lado, lado));
        // The size given to scaled() is in device pixels, hence multiplied by the ratio: a side of
        // 48 at ratio 2 asks for 96.
        if (dibujo.deviceIndependentSize().width() < lado) // an icon drawn at one size only
            dibujo = dibujo.scaled(QSize(lado, lado) * dibujo.devicePixelRatio(), Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation);
        box.setIconPixmap(dibujo);
    }
    // The box sizes itself to its text, wrapping a long one at a width it chooses for the screen;
    // a spacer across its layout keeps it as wide as its title and widens that width by the zoom.
    int ancho = AnchoParaTitulo(box, box.windowTitle());
    // Without a screen only the title's width is kept.
    if (QScreen *pantalla = box.screen()) {
        const QFontMetrics medidas(box.font());
        int linea = 0;
        // Each line is measured without its surrounding blanks and the widest one is kept.
        for (const QString &l : text.split(QLatin1Char('\n')))
            linea = std::max(linea, medidas.horizontalAdvance(l.trimmed()));
        const int corte = std::min(pantalla->availableGeometry().width() / 2, 500); // Qt's own
        // E.g. an available width of 1920 gives min(960, 500) = 500; at zoom 1.5 the cap is 750,
        // so a 900-pixel line sets ancho to 750 unless the title needs more.
        ancho = std::max(ancho, std::min(linea, qRound(corte * z)));
    }
    // The spacer spans every column in a new bottom row, so the grid cannot lay the box out
    // narrower than ancho; a layout that is not a grid gets no spacer.
    if (auto *rejilla = qobject_cast<QGridLayout *>(box.layout()))
        rejilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                         rejilla->rowCount(), 0, 1, rejilla->columnCount());
    auto toStd = [](MsgResult r) {
        switch (r) {
        case MsgResult::Ok: return QMessageBox::Ok;
        case MsgResult::Cancel: return QMessageBox::Cancel;
        case MsgResult::Yes: return QMessageBox::Yes;
        case MsgResult::No: return QMessageBox::No;
        }
        return QMessageBox::Ok;
    };
    // The default is set only when that button is in the chosen set, e.g. Ok asked of a Yes/No box
    // leaves Qt's own default.
    if (box.button(toStd(defaultButton)))
        box.setDefaultButton(toStd(defaultButton));
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Ok: return MsgResult::Ok;
    default: // closed by its close box
        // A box closed without a button gives Ok for an Ok box, No for Yes/No, and Cancel for
        // Ok/Cancel and Yes/No/Cancel.
        return buttons == MsgButtons::Ok ? MsgResult::Ok
               : (buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel);
    }
}

// Returns the typed text on acceptance, even when it is empty, and nothing on Cancel or close.
std::optional<QString> QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText) {
    QInputDialog dialogo(QApplication::activeWindow());
    dialogo.setWindowTitle(tituloOr(title));
    dialogo.setInputMode(QInputDialog::TextInput);
    dialogo.setLabelText(prompt);
    dialogo.setTextValue(defaultText);
    const int base = dialogo.minimumSizeHint().width(); // lays the dialog out
    const double z = zoom();
    letrasAlZoom(dialogo, z);
    // The layout fixes the dialog's size: its field keeps it as wide as the zoom and the title need.
    if (auto *campo = dialogo.findChild<QLineEdit *>()) {
        const QMargins margenes = dialogo.layout() ? dialogo.layout()->contentsMargins() : QMargins();
        // E.g. a base of 300 at zoom 1.5 with margins of 11 and 11 gives the field 428 pixels,
        // unless the title needs more; the margins are taken off because the field sits inside
        // them.
        campo->setMinimumWidth(std::max(qRound(base * z), AnchoParaTitulo(dialogo, dialogo.windowTitle())) -
                               margenes.left() - margenes.right());
    }
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.textValue();
}

std::optional<QString> QtDialogs::openFile(const QString &title, const QString &filter, const QString &dir) {
    QFileDialog dialogo(QApplication::activeWindow(), title, dir, filter);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the operator choose only one file that already exists.
    dialogo.setFileMode(QFileDialog::ExistingFile);
    archivosAlZoom(dialogo, zoom());
    // An accepted dialog with no selection, or with an empty first path, also counts as cancelled.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    const QString f = dialogo.selectedFiles().constFirst();
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> QtDialogs::saveFile(const QString &title, const QString &filter, const QString &dir,
                                           const QString &suggested) {
    // The suggested name is joined to the folder so the dialog opens there with the name filled
    // in, e.g. "/home/x" and "a.log" give "/home/x/a.log"; with no folder the name stands alone.
    QString start = dir;
    if (!suggested.isEmpty())
        start = dir.isEmpty() ? suggested : dir + "/" + suggested;
    QFileDialog dialogo(QApplication::activeWindow(), title, start, filter);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setOption(QFileDialog::DontConfirmOverwrite); // the callers ask their own question
    // A name typed without an extension gets the chosen filter's one.
    dialogo.setDefaultSuffix(ExtensionDeFiltro(filter));
    // The suffix follows whichever filter the operator switches to; capturing the dialog by
    // reference holds because the connection's context is the dialog itself and ends with it.
    QObject::connect(&dialogo, &QFileDialog::filterSelected, &dialogo,
                     [&dialogo](const QString &elegido) { dialogo.setDefaultSuffix(ExtensionDeFiltro(elegido)); });
    archivosAlZoom(dialogo, zoom());
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    const QString f = dialogo.selectedFiles().constFirst();
    if (f.isEmpty())
        return std::nullopt;
    // The selected filter's extension is added once more to a name with no dot, e.g. "/tmp/qso"
    // with "CABRILLO (*.log)" becomes "/tmp/qso.log".
    return ConExtension(f, dialogo.selectedNameFilter());
}

int AnchoParaTitulo(const QWidget &ventana, const QString &titulo) {
    // Title bars commonly use a bold face; beside the text they hold the icon and three buttons.
    QFont fuente = ventana.font();
    fuente.setBold(true);
    const QFontMetrics medidas(fuente);
    // Eight line heights leave room for the icon, the buttons and padding: a 200-pixel title in a
    // bold font 16 pixels high needs 200 + 128 = 328.
    return medidas.horizontalAdvance(titulo) + 8 * medidas.height();
}

QDateTime QtClock::localNow() const { return QDateTime::currentDateTime(); }
QDateTime QtClock::utcNow() const { return QDateTime::currentDateTimeUtc(); }

namespace {
// Owns one QSerialPort named at construction; QtSerialPorts::open opens it through openPort(), and
// destroying the line closes the port with both lines dropped.
class QtSerialLine : public SerialLine {
public:
    explicit QtSerialLine(const QString &name) { port_.setPortName(name); }
    // On failure the port stays closed and err, when given, takes the port's error text.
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
    // The destructor closes the port, so a line that is simply dropped still leaves RTS and DTR
    // low.
    ~QtSerialLine() override { close(); }
    QString portName() const override { return port_.portName(); }
    bool isOpen() const override { return port_.isOpen(); }
#ifdef Q_OS_UNIX
    // The lines are switched with an ioctl on the open port's descriptor, which any thread may
    // do: the CW keyer switches them from its own thread while the port object stays on the
    // window's thread.
    bool setRts(bool on) override { return ponerLinea(TIOCM_RTS, on); }
    bool setDtr(bool on) override { return ponerLinea(TIOCM_DTR, on); }
    bool rts() const override { return leerLinea(TIOCM_RTS); }
    bool dtr() const override { return leerLinea(TIOCM_DTR); }
    // The last ioctl failure's text comes first; ponerLinea clears it on success, after which the
    // port's own text shows.
    QString errorText() const override { return error_.isEmpty() ? port_.errorString() : error_; }
#else
    // Off Unix the lines go through QSerialPort, and each call gives false on a closed port.
    bool setRts(bool on) override { return port_.isOpen() && port_.setRequestToSend(on); }
    bool setDtr(bool on) override { return port_.isOpen() && port_.setDataTerminalReady(on); }
    bool rts() const override { return port_.isOpen() && port_.isRequestToSend(); }
    bool dtr() const override { return port_.isOpen() && port_.isDataTerminalReady(); }
    QString errorText() const override { return port_.errorString(); }
#endif
    // Both lines are dropped before the port closes; closing an already closed line does nothing.
    void close() override {
        if (port_.isOpen()) {
            port_.setRequestToSend(false);
            port_.setDataTerminalReady(false);
            port_.close();
        }
    }

private:
#ifdef Q_OS_UNIX
    // TIOCMBIS raises and TIOCMBIC drops the modem bits named in bit; a closed port records a
    // fixed message and a failed ioctl records errno's text.
    bool ponerLinea(int bit, bool on) {
        const int fd = port_.isOpen() ? static_cast<int>(port_.handle()) : -1;
        if (fd < 0 || ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0) {
            error_ = fd < 0 ? QStringLiteral("El puerto no está abierto") : QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        error_.clear();
        return true;
    }
    // TIOCMGET reads all the modem bits into estado and the asked one is tested; a closed port or
    // a failed ioctl reads as low and records no error.
    bool leerLinea(int bit) const {
        int estado = 0;
        const int fd = port_.isOpen() ? static_cast<int>(port_.handle()) : -1;
        return fd >= 0 && ::ioctl(fd, TIOCMGET, &estado) == 0 && (estado & bit) != 0;
    }
    QString error_;
#endif
    // Mutable, so the const readers can use the port.
    mutable QSerialPort port_;
};
} // namespace

QStringList QtSerialPorts::available() const {
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    // Sorted, so the list comes out in the same order whatever order the system enumerates the
    // ports in.
    names.sort();
    return names;
}

// Gives null, with errorText filled when given, if the port does not open; otherwise ownership of
// the open line passes to the caller.
std::unique_ptr<SerialLine> QtSerialPorts::open(const QString &name, QString *errorText) {
    auto line = std::make_unique<QtSerialLine>(name);
    if (!line->openPort(errorText))
        return nullptr;
    return line;
}

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent) {}

QStringList QtAudioPlayer::missingBackendParts() {
    // Only the GStreamer back-end is probed; any other chosen back-end counts as complete.
    const QByteArray elegido = qgetenv("QT_MEDIA_BACKEND");
    if (!elegido.isEmpty() && elegido != "gstreamer")
        return {};
    // The library is resolved at run time: the program does not link against it.
    QLibrary gst(QStringLiteral("gstreamer-1.0"), 0);
    using Init = int (*)(int *, char ***, void **);
    using Find = void *(*)(const char *);
    using Unref = void (*)(void *);
    // A library that cannot be loaded, or lacks any of these three symbols, is reported by its
    // name alone.
    auto init = reinterpret_cast<Init>(gst.resolve("gst_init_check"));
    auto find = reinterpret_cast<Find>(gst.resolve("gst_element_factory_find"));
    auto unref = reinterpret_cast<Unref>(gst.resolve("gst_object_unref"));
    if (!init || !find || !unref)
        return {QStringLiteral("libgstreamer-1.0")};
    // gst_init_check answers zero when initialisation fails; it is called with no command-line
    // arguments.
    if (!init(nullptr, nullptr, nullptr))
        return {QStringLiteral("gst_init")};
    QStringList faltan;
    // decodebin (base plug-ins) is built with the player itself; the others carry any sound out.
    for (const char *elemento : {"decodebin", "audioconvert", "audioresample", "volume", "autoaudiosink"}) {
        // A found factory comes back referenced and is released at once; each element not found is
        // named in the list.
        if (void *fabrica = find(elemento))
            unref(fabrica);
        else
            faltan << QString::fromLatin1(elemento);
    }
    return faltan;
}

// True only after the probe has run and failed, never before the first open().
bool QtAudioPlayer::unavailable() const {
    return checked_ && !player_;
}

// The probe runs at most once: checked_ is set before probing, so after a failure later calls give
// false at once and backendError_ keeps the reason.
bool QtAudioPlayer::ensurePlayer() {
    if (player_)
        return true;
    if (checked_)
        return false;
    checked_ = true;
    // Set before any QMediaPlayer exists, so the probe and the player use the same back-end; a
    // value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    const QStringList faltan = missingBackendParts();
    if (!faltan.isEmpty()) {
        backendError_ = QStringLiteral("Faltan componentes del sistema de audio (GStreamer): ") +
                        faltan.join(QStringLiteral(", "));
        return false;
    }
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(this);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::positionChanged, this, &AudioPlayer::positionChanged);
    // An end is reported only while playing_ is set, so a run already ended by stop() or an error
    // gets no second finished().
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
        // The error text is kept for errorText() even when nothing is playing.
        error_ = text;
        if (playing_) {
            playing_ = false;
            emit finished(false);
        }
    });
    return true;
}

bool QtAudioPlayer::open(const QString &file) {
    // Cleared first so errorText() speaks only of this opening; a missing file is caught before
    // any player is built.
    error_.clear();
    if (!QFileInfo::exists(file)) {
        error_ = QStringLiteral("No se encuentra el archivo ") + file;
        return false;
    }
    if (!ensurePlayer()) {
        error_ = backendError_;
        return false;
    }
    player_->setSource(QUrl::fromLocalFile(file));
    // True when setSource raised no immediate error; failures found later while loading arrive
    // through errorOccurred.
    return player_->error() == QMediaPlayer::NoError;
}

void QtAudioPlayer::close() {
    // Stopping first ends a playing run with finished(true) before the source is cleared.
    stop();
    if (player_)
        player_->setSource(QUrl());
}

void QtAudioPlayer::play() {
    // Without a player, i.e. before a successful open(), play does nothing and emits nothing.
    if (!player_)
        return;
    playing_ = true;
    player_->play();
}

void QtAudioPlayer::stop() {
    bool was = playing_;
    // playing_ is cleared before the player stops, so the media status handler cannot report this
    // run again.
    playing_ = false;
    if (player_)
        player_->stop();
    if (was)
        emit finished(true);
}

void QtAudioPlayer::rewind() {
    if (player_)
        player_->setPosition(0);
}
bool QtAudioPlayer::isPlaying() const { return playing_; }
// Both read 0 while no player exists.
qint64 QtAudioPlayer::lengthMs() const { return player_ ? player_->duration() : 0; }
qint64 QtAudioPlayer::positionMs() const { return player_ ? player_->position() : 0; }
QString QtAudioPlayer::errorText() const {
    // The player's own text shows only when no message of this class's own is held.
    if (!error_.isEmpty() || !player_)
        return error_;
    return player_->errorString();
}

QtDesktop::~QtDesktop() {
    // An opener may hold a page or a file open for as long as the operator looks at it: it is
    // not ended with the program (a QProcess would kill it), only no longer listened to.
    for (QProcess *proceso : std::as_const(enCurso_))
        proceso->disconnect();
}

// Starts one child process and tells resultado once about it; enCurso_ holds the process until
// then.
void QtDesktop::correr(const QString &programa, const QStringList &argumentos, Resultado resultado) {
    auto *proceso = new QProcess;
    proceso->setProgram(programa);
    proceso->setArguments(argumentos);
    proceso->setProcessChannelMode(QProcess::ForwardedChannels); // nothing piles up unread
    proceso->setStandardInputFile(QProcess::nullDevice());
    enCurso_.insert(proceso);
    // Removing the process from the set is the guard: the first of finished and FailedToStart
    // reports, and any later signal finds it gone.
    auto fin = [this, proceso, resultado = std::move(resultado)](bool abierto) {
        if (!enCurso_.remove(proceso))
            return; // told once
        proceso->disconnect();
        // Deleted later because fin runs inside one of the process's own signals.
        proceso->deleteLater();
        resultado(abierto);
    };
    QObject::connect(proceso, &QProcess::finished, proceso, [fin](int codigo, QProcess::ExitStatus estado) {
        // A crash or a non-zero exit code reports false.
        fin(estado == QProcess::NormalExit && codigo == 0);
    });
    QObject::connect(proceso, &QProcess::errorOccurred, proceso, [fin](QProcess::ProcessError error) {
        // Other errors are left to finished, which still follows them.
        if (error == QProcess::FailedToStart)
            fin(false);
    });
    // start() returns at once; the outcome arrives through the event loop.
    proceso->start();
}

void QtDesktop::openUrl(const QUrl &url, Resultado resultado) {
    const QString abridor = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (abridor.isEmpty()) { // no opener of its own: whatever Qt's services find
        // This path reports at once with Qt's answer and starts no tracked process.
        resultado(QDesktopServices::openUrl(url));
        return;
    }
    // A local file is passed as an absolute path; any other address is passed fully encoded, so
    // spaces and non-ASCII characters reach the opener escaped.
    correr(abridor,
           {url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath() : url.toString(QUrl::FullyEncoded)},
           std::move(resultado));
}

bool QtDesktop::startProgram(const QString &program, const QStringList &args) {
    // The child is not tracked; false only when it could not be started.
    return QProcess::startDetached(program, args);
}

void QtDesktop::openInTextEditor(const QString &file, Resultado resultado) {
    // The system's text editor: a graphical one when present, else the desktop's association.
    for (const char *editor : {"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma", "leafpad"}) {
        const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(editor));
        if (!ruta.isEmpty()) {
            correr(ruta, {QFileInfo(file).absoluteFilePath()}, std::move(resultado));
            return;
        }
    }
    openUrl(QUrl::fromLocalFile(file), std::move(resultado));
}

QSize QtDesktop::screenSize() const {
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->availableGeometry().size();
    // Without a primary screen a fixed 1366×768 is given, so callers still get a usable size.
    return {1366, 768};
}

/*
 * Configuration dialog for the station call signs, grid and UTC offset, the accounts of several
 * online services, the serial port and line used for PTT, an audio file for the CQ caller, and a
 * PvO account test. Guardar runs comprobarSenales, then comprobarGuardables, then guardar,
 * stopping at the first failure. Cancelar ends the program on a first run and otherwise validates
 * and saves too. Enter anywhere saves, while Escape and the title-bar close are swallowed, so only
 * the two buttons leave the window. State shared with Programa includes SegundosEspera, advanced
 * by Timer1 during the account test, and the audio player, which other windows also use.
 */
#include "Form2.h"
#include "mainwindow/Disposicion.h"

#include "Colores.h"
#include "Configuracion.h"
#include "PTT.h"
#include "ReglasAjustes.h"
#include "app/Controles.h"
#include "app/EntradaFiltrada.h"
#include "app/Programa.h"
#include "online/Red.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "platform/SerialLines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
using controles::boton;
using controles::crear;
using controles::etiqueta;
using controles::marco;

// A password box. The account boxes, users and passwords, take what arrives as typed (they are
// EntradaFiltradas): a tab or a line break never reaches the stored value.
QLineEdit *clave(QLineEdit *e) {
    // Characters are hidden. They are shown only while an Image label or Command3 is held down.
    e->setEchoMode(QLineEdit::Password);
    return e;
}
} // namespace

Form2::Form2(Programa &p) : QDialog(nullptr), p_(p) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Configuración"));
    // A fixed 409 by 592 pixel window.
    setFixedSize(6135 / 15, 8880 / 15);

    auto *est = marco(this, "FrameEstacion", QString(), 120, 0, 3975, 2655);
    // The four boxes take what typing gives, however text arrives.
    auto caja = [est](const char *nombre, int y, int ancho, QChar (*filtro)(QChar), int largo) {
        auto *c = crear<EntradaFiltrada>(est, nombre, 1920, y, ancho, 360);
        c->filtro = filtro;
        c->setMaxLength(largo);
        return c;
    };
    etiqueta(est, "LabelEstacion", QStringLiteral("Estación"), 120, 240, 1800, 255);
    Text1 = caja("Text1", 200, 1900, FiltroSenal, 15);
    etiqueta(est, "LabelOperador", QStringLiteral("Operador"), 120, 840, 1800, 255);
    Text2 = caja("Text2", 800, 1900, FiltroSenal, 15);
    etiqueta(est, "LabelGrid", QStringLiteral("Grid Locator"), 120, 1440, 1800, 255);
    Text4 = caja("Text4", 1400, 1900, FiltroGrid, 6);
    etiqueta(est, "LabelUTC", QStringLiteral("Diferencia UTC"), 120, 2040, 1800, 255);
    Text3 = caja("Text3", 2000, 700, FiltroDiferencia, 3);
    Text3->setText(QStringLiteral("-3"));

    Command1 = boton(this, "Command1", QStringLiteral("Guardar"), 4200, 120, 1815, 615);
    Command2 = boton(this, "Command2", QStringLiteral("Cancelar"), 4200, 840, 1815, 615);

    auto *opc = marco(this, "FrameOpciones", QStringLiteral("Opciones"), 4200, 1560, 1815, 1095);
    panta = crear<QCheckBox>(opc, "panta", 120, 300, 1600, 300);
    panta->setText(QStringLiteral("Oscuro"));
    Check1 = crear<QCheckBox>(opc, "Check1", 120, 660, 1600, 300);
    Check1->setText(QStringLiteral("Buscar Ent."));

    auto *pvonet = marco(this, "FramePvonet", QStringLiteral("Pvonet"), 120, 2760, 5895, 1215);
    etiqueta(pvonet, "LabelUsuario1", QStringLiteral("Usuario"), 120, 300, 1200, 255);
    Text8 = crear<EntradaFiltrada>(pvonet, "Text8", 1320, 260, 2400, 360);
    etiqueta(pvonet, "LabelClave1", QStringLiteral("Contraseña"), 120, 720, 1200, 255);
    Text7 = clave(crear<EntradaFiltrada>(pvonet, "Text7", 1320, 680, 2400, 360));
    Image2 = etiqueta(pvonet, "Image2", QStringLiteral("Ver"), 3840, 680, 500, 360);

    auto *eqsl = marco(this, "FrameEqsl", QStringLiteral("eQSL"), 120, 3960, 5895, 1215);
    etiqueta(eqsl, "LabelUsuario2", QStringLiteral("Usuario"), 120, 300, 1200, 255);
    Text9 = crear<EntradaFiltrada>(eqsl, "Text9", 1320, 260, 2400, 360);
    etiqueta(eqsl, "LabelClave2", QStringLiteral("Contraseña"), 120, 720, 1200, 255);
    Text10 = clave(crear<EntradaFiltrada>(eqsl, "Text10", 1320, 680, 2400, 360));
    Image3 = etiqueta(eqsl, "Image3", QStringLiteral("Ver"), 3840, 680, 500, 360);

    auto *qrz = marco(this, "FrameQrz", QStringLiteral("qrz.com"), 120, 5160, 5895, 1215);
    etiqueta(qrz, "LabelUsuario3", QStringLiteral("Usuario"), 120, 300, 1200, 255);
    Text5 = crear<EntradaFiltrada>(qrz, "Text5", 1320, 260, 2400, 360);
    etiqueta(qrz, "LabelClave3", QStringLiteral("Contraseña"), 120, 720, 1200, 255);
    Text6 = clave(crear<EntradaFiltrada>(qrz, "Text6", 1320, 680, 2400, 360));
    Image1 = etiqueta(qrz, "Image1", QStringLiteral("Ver"), 3840, 680, 500, 360);

    auto *cq = marco(this, "FrameCQ", QStringLiteral("Llamador CQ ..."), 120, 6480, 5895, 2295);
    etiqueta(cq, "LabelPuerto", QStringLiteral("Puerto"), 120, 300, 700, 255);
    Puerto = crear<QComboBox>(cq, "Puerto", 840, 260, 1300, 360);
    RTS = crear<QCheckBox>(cq, "RTS", 2220, 280, 1000, 300);
    RTS->setText(QStringLiteral("RTS (7)"));
    DTR = crear<QCheckBox>(cq, "DTR", 3240, 280, 1000, 300);
    DTR->setText(QStringLiteral("DTR (4)"));
    Command8 = boton(cq, "Command8", QStringLiteral("Prueba de PTT"), 4260, 240, 1560, 400);
    Label6 = etiqueta(cq, "Label6", QString(), 120, 780, 4500, 300);
    Label6->setAutoFillBackground(true);
    Label6->setStyleSheet(QStringLiteral("background:white"));
    Command5 = boton(cq, "Command5", QStringLiteral("…"), 4680, 740, 360, 360);
    Command5->setToolTip(QStringLiteral("Elegir Archivo de audio"));
    Command6 = boton(cq, "Command6", QStringLiteral("▶"), 5060, 740, 360, 360);
    Command6->setToolTip(QStringLiteral("Reproducir"));
    Command7 = boton(cq, "Command7", QStringLiteral("■"), 5440, 740, 360, 360);
    Command7->setToolTip(QStringLiteral("Detener"));
    Command7->setEnabled(false);
    // sFondo is the grey track and sPorcentaje the blue fill over it. The fill starts 1 px wide
    // (15 twips) and is resized by MMControl1_StatusUpdate.
    sFondo = crear<QFrame>(cq, "sFondo", 120, 1260, 5655, 200);
    sFondo->setStyleSheet(QStringLiteral("background:#c0c0c0"));
    sPorcentaje = crear<QFrame>(cq, "sPorcentaje", 120, 1260, 15, 200);
    sPorcentaje->setStyleSheet(QStringLiteral("background:#000080"));
    auto *nota = etiqueta(cq, "LabelNota",
                          QStringLiteral("Si no desea usar un puerto Serie para el PTT, puede usar el VOX del equipo de radio."),
                          120, 1620, 5655, 520);
    nota->setWordWrap(true);
    nota->setStyleSheet(QStringLiteral("background:red; color:white"));
    // These controls and the PvO frame start at y 9000 twips, which is 600 px, beyond the fixed
    // 592 px height set above.
    Combo1 = crear<QComboBox>(this, "Combo1", 120, 9000, 900, 360);
    Combo2 = crear<QComboBox>(this, "Combo2", 1200, 9000, 900, 360);

    auto *pvo = marco(this, "FramePvO", QStringLiteral("PvO"), 960, 9000, 4935, 2055);
    etiqueta(pvo, "LabelUserPvo", QStringLiteral("Usuario (email):"), 120, 300, 1500, 255);
    user_pvo = crear<EntradaFiltrada>(pvo, "user_pvo", 1680, 260, 3000, 360);
    etiqueta(pvo, "LabelPassPvo", QStringLiteral("Contraseña:"), 120, 720, 1500, 255);
    pass_pvo = clave(crear<EntradaFiltrada>(pvo, "pass_pvo", 1680, 680, 2500, 360));
    Command3 = boton(pvo, "Command3", QStringLiteral("?"), 4260, 680, 420, 360);
    Command4 = boton(pvo, "Command4", QStringLiteral("Probar"), 1680, 1140, 1200, 400);
    Label3 = etiqueta(this, "Label3", QStringLiteral(" ..."), 120, 11200, 5000, 300);
    ProgressBar1 = crear<QProgressBar>(this, "ProgressBar1", 120, 11600, 5000, 240);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick a second, each adding one to p_.SegundosEspera. Command4_Click gives up after 15
    // ticks.
    Timer1->setInterval(1000);

    Label3->setTextFormat(Qt::PlainText); // the service's reply is shown, never rendered
    Label3->setWordWrap(true);
    conectar();
    AjustarDialogoAPantalla(p_, this);
}

Form2::~Form2() {
    // Closing the port releases both lines; the indicators belong to windows going away too.
    MSComm1.reset();
}

void Form2::conectar() {
    // With no default button, Enter never clicks a button on its own. eventFilter and
    // keyPressEvent turn it into Command1_Click instead.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &Form2::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form2::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form2::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form2::Command7_Click);
    // The PvO password is shown only while Command3 is held down.
    connect(Command3, &QPushButton::pressed, this, [this] { pass_pvo->setEchoMode(QLineEdit::Normal); });
    connect(Command3, &QPushButton::released, this, [this] { pass_pvo->setEchoMode(QLineEdit::Password); });
    connect(Command8, &QPushButton::pressed, this, [this] {
        // The line chosen on press is kept, so the release drops that same line even if RTS or DTR
        // change in between.
        lineaPrueba_ = LineaPTT(p_);
        ActivarPTT(p_, lineaPrueba_);
    });
    connect(Command8, &QPushButton::released, this, &Form2::soltarPruebaPTT);
    connect(Timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
    connect(panta, &QCheckBox::toggled, this,
            [this](bool oscuro) { AplicarColores(p_, oscuro ? 0x404040u : 0x8000000Fu); });
    // RTS and DTR exclude each other, but both may be left unchecked.
    connect(RTS, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            DTR->setChecked(false);
    });
    connect(DTR, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            RTS->setChecked(false);
    });
    // This fires on any index change, including ones made from code, and each one calls
    // ElegirPuertoPTT.
    connect(Puerto, &QComboBox::currentIndexChanged, this, [this](int) { Puerto_Click(); });
    // Choosing the chosen port again reopens it when it is not open (an adapter plugged back).
    connect(Puerto, &QComboBox::activated, this, [this](int i) {
        const QString elegido = Puerto->itemText(i);
        // The port counts as open only if it is open under the same name that was picked.
        const bool abierto = MSComm1 && MSComm1->isOpen() && MSComm1->portName() == elegido;
        if (i == Puerto->currentIndex() && elegido != QLatin1String("NINGUNO") && !abierto)
            Puerto_Click();
    });
    connect(Text4, &QLineEdit::textChanged, this, &Form2::Text4_Change);
    // The player is shared, so MMControl1_Done uses reproduciendo_ to ignore playback that this
    // window did not start.
    connect(&p_.reproductor(), &AudioPlayer::finished, this, [this](bool) { MMControl1_Done(); });
    connect(&p_.reproductor(), &AudioPlayer::positionChanged, this, &Form2::MMControl1_StatusUpdate);
}

bool Form2::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Returning true keeps Enter away from the child with focus, so a single save runs. Escape
        // is swallowed the same way.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Command1_Click();
            return true;
        }
        if (k->key() == Qt::Key_Escape)
            return true;
    } else if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
        // A press on an Image label reveals its password box, and the release hides it again.
        const auto modo = e->type() == QEvent::MouseButtonPress ? QLineEdit::Normal : QLineEdit::Password;
        if (o == Image1)
            Text6->setEchoMode(modo);
        else if (o == Image2)
            Text7->setEchoMode(modo);
        else if (o == Image3)
            Text10->setEchoMode(modo);
    } else if (e->type() == QEvent::FocusOut && o == Text4) {
        const auto razon = static_cast<QFocusEvent *>(e)->reason();
        // Losing focus to another window or a popup, or while hidden, skips the grid check. A
        // click on Guardar moves focus with another reason, so the check runs first.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason && isVisible())
            Text4_LostFocus();
    }
    return QDialog::eventFilter(o, e);
}

// Handles keys that reach the dialog itself rather than a child.
void Form2::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        Command1_Click();
    else if (e->key() != Qt::Key_Escape) // the window closes only with its buttons
        QDialog::keyPressEvent(e);
}

// The title-bar close is ignored, so the dialog ends only through accept or reject.
void Form2::closeEvent(QCloseEvent *e) { e->ignore(); }

void Form2::hideEvent(QHideEvent *e) {
    // A test PTT still held when the window hides is released here.
    soltarPruebaPTT();
    QDialog::hideEvent(e);
}

// The stored line is cleared before DesactivarPTT, so a second call, as on release followed by
// hide, does nothing.
void Form2::soltarPruebaPTT() {
    if (lineaPrueba_.isEmpty())
        return;
    const QString linea = lineaPrueba_;
    lineaPrueba_.clear();
    DesactivarPTT(p_, linea);
}

void Form2::Text4_Change() {
    const QString t = Text4->text();
    const QString c = CorregirGrid(t);
    if (c != t) {
        Text4->setText(c); // raises this handling again for the new last character
        // The cursor moves to the end after the replacement so that typing continues after the
        // corrected text.
        Text4->setCursorPosition(static_cast<int>(Text4->text().size()));
    }
}

// An invalid grid shows a warning and puts the focus back in Text4.
void Form2::Text4_LostFocus() {
    if (LargoGridValido(Text4->text()))
        return;
    aviso(p_.dialogos(), QStringLiteral("Grilla incorrecta!"));
    Text4->setFocus();
}

void Form2::Timer1_Timer() { ++p_.SegundosEspera; }

// Text1 is required. Text2 may be empty but must be a call sign when filled. The first failure
// focuses its box and stops the check.
bool Form2::comprobarSenales() {
    if (Text1->text().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("La Señal Distintiva de la Estación es obligatiria!"));
        return false;
    }
    for (QLineEdit *t : {Text1, Text2}) {
        if (t == Text2 && t->text().isEmpty())
            continue;
        if (!EsSenalDistintiva(t->text())) {
            critico(p_.dialogos(), t->text() + QStringLiteral(" no es una señal distintiva!"));
            t->setFocus();
            return false;
        }
    }
    return true;
}

// Eight text fields are checked in the listed order. The password boxes, the port and the audio
// path are not in this list.
bool Form2::comprobarGuardables() {
    const std::pair<QLineEdit *, const char *> campos[] = {
        {Text1, "Estación"},          {Text2, "Operador"},           {Text3, "Diferencia UTC"},
        {Text4, "Grid Locator"},      {Text8, "Usuario de Pvonet"},  {Text9, "Usuario de eQSL"},
        {Text5, "Usuario de qrz.com"}, {user_pvo, "Usuario (email) de PvO"},
    };
    for (const auto &[campo, nombre] : campos) {
        if (ConfigPuedeGuardar(campo->text()))
            continue;
        aviso(p_.dialogos(), QStringLiteral("El valor de \"") + QString::fromUtf8(nombre) +
                                 QStringLiteral("\" no se puede guardar: admite hasta 100 caracteres y solo letras, "
                                                "números y signos de Europa occidental."));
        campo->setFocus();
        return false;
    }
    return true;
}

// Only ErrorArchivo and ErrorBase are caught. Either one leads to a warning and a false return,
// and any other exception propagates to the caller.
bool Form2::guardar() {
    QString error;
    try {
        GuardarConfig(p_);
        return true;
    } catch (const ErrorArchivo &e) {
        error = e.texto;
    } catch (const ErrorBase &e) {
        error = e.texto;
    }
    aviso(p_.dialogos(), QStringLiteral("No se pudo guardar la configuración!\n") + error);
    return false;
}

void Form2::Command1_Click() {
    if (!comprobarSenales() || !comprobarGuardables() || !guardar())
        return;
    // The flags are changed only after a successful save. Timer7 is started before the dialog
    // closes.
    p_.PrimeraVez = false;
    p_.form1().Timer7->start();
    accept();
}

// On a first run, Cancelar ends the program. Otherwise it still validates and saves, stopping
// Timer7 unless the main window is loading. Any failure keeps the dialog open.
void Form2::Command2_Click() {
    if (p_.PrimeraVez) {
        p_.terminar(); // nothing is saved
        reject();
        return;
    }
    if (!comprobarSenales() || !comprobarGuardables())
        return;
    if (!p_.CargandoPrincipal)
        p_.form1().Timer7->stop();
    if (!guardar())
        return;
    reject();
}

void Form2::Puerto_Click() { ElegirPuertoPTT(p_); }

namespace {
void colorTexto(QLabel *l, const QColor &c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}
} // namespace

// Tests the PvO account, waiting at most 15 ticks of Timer1 while the progress bar follows
// p_.SegundosEspera. The button stays disabled until a result arrives, except when the program is
// ending.
void Form2::Command4_Click() {
    colorTexto(Label3, QColor(0, 0, 0));
    ProgressBar1->setRange(0, 15);
    ProgressBar1->setValue(0);
    p_.SegundosEspera = 0;
    Timer1->start();
    Command4->setEnabled(false);

    const QString usuario = user_pvo->text();
    const QString senal = Text1->text();
    Label3->setText(QStringLiteral("user=") + usuario + QStringLiteral("\nmicall=") + senal + QStringLiteral("\n"));
    // Over TLS to the service's main host, through the program's one network manager: a TLS
    // error fails the test, and the reply is read up to the channel's limit.
    CanalWeb &canal = p_.canal(QStringLiteral("Form2.WebBrowser1"));
    RespuestaWeb r;
    bool llego = false;
    // The lambda captures locals by reference, so the disconnect after the loop keeps a late reply
    // from writing to them once this method returns.
    const auto c = connect(&canal, &CanalWeb::completo, this, [&](const RespuestaWeb &res) {
        r = res;
        llego = true;
    });
    // The channel's own limit only backs up the 15 ticks of Timer1.
    canal.navegar(QUrl(UrlPruebaCuenta(p_.Direcciones.pvo, usuario, pass_pvo->text(), senal), QUrl::TolerantMode),
                  16 * Timer1->interval() + 1000);
    while (!llego) {
        // qBound keeps the bar inside its 0..15 range.
        ProgressBar1->setValue(qBound(0, p_.SegundosEspera, 15));
        if (p_.SegundosEspera >= 15 || p_.terminado())
            break;
        // Blocks until some event arrives, such as a Timer1 tick, so the loop checks its exit
        // conditions at least once a second.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    disconnect(c);
    if (p_.terminado()) { // the program is ending
        canal.detener();
        Timer1->stop();
        return;
    }

    // A timeout is either no reply within 15 ticks or a reply the channel marks as vencida.
    if (!llego || r.vencida) {
        canal.detener(); // a reply coming later is never read
        p_.SegundosEspera = 0;
        ProgressBar1->setValue(0);
        colorTexto(Label3, QColor(255, 0, 0));
        Label3->setText(QStringLiteral("No parace haber conexión con internet!"));
    } else if (!r.llego) { // refused, TLS, cut short, too long
        Label3->setText(r.descripcion);
        mensaje(p_.dialogos(), r.descripcion);
    } else {
        // Label3 is plain text, so the converted body is shown as characters.
        Label3->setText(TextoDeRespuesta(r.cuerpo, r.tipo));
        p_.SegundosEspera = 0;
    }
    Command4->setEnabled(true);
    Timer1->stop();
}

void Form2::Command5_Click() {
    const auto archivo = p_.dialogos().openFile(QStringLiteral("Abrir Archivo de Audio ..."),
                                                QStringLiteral("Audio (*.mp3 *.wav)"), p_.carpeta());
    // Returns when the dialog is cancelled or gives an empty name.
    if (!archivo || archivo->isEmpty())
        return;
    // config.ini is single-byte, one setting a line: a path it cannot carry back is refused.
    if (!ConfigPuedeGuardar(*archivo, 1000)) {
        aviso(p_.dialogos(), QStringLiteral("El nombre del archivo tiene caracteres que la configuración no puede "
                                            "guardar. Cámbielo de nombre o de carpeta:\n") + *archivo);
        return;
    }
    Label6->setText(*archivo);
}

void Form2::Command6_Click() {
    const QString archivo = Label6->text();
    if (archivo.isEmpty())
        return;
    Command6->setEnabled(false);
    Command7->setEnabled(true);
    AudioPlayer &a = p_.reproductor();
    // Cleared before closing, so a finished signal that arrives meanwhile is ignored by
    // MMControl1_Done. It is set again only once the file has opened.
    reproduciendo_ = false;
    a.close();
    if (!a.open(archivo)) {
        aviso(p_.dialogos(), archivo + QStringLiteral("\n") + a.errorText());
        Command6->setEnabled(true);
        Command7->setEnabled(false);
        return;
    }
    a.rewind();
    reproduciendo_ = true;
    a.play();
}

void Form2::Command7_Click() {
    AudioPlayer &a = p_.reproductor();
    a.stop();
    a.close();
    reproduciendo_ = false;
    // The progress fill goes back to its 1 px starting width.
    sPorcentaje->resize(1, sPorcentaje->height());
    Command6->setEnabled(true);
    Command7->setEnabled(false);
}

void Form2::MMControl1_Done() {
    if (!reproduciendo_) // another window's playback on the shared player
        return;
    reproduciendo_ = false;
    Command6->setEnabled(true);
    Command7->setEnabled(false);
}

void Form2::MMControl1_StatusUpdate(qint64 posicion) {
    AudioPlayer &a = p_.reproductor();
    // A length of zero or less would divide by zero below, so the update is skipped.
    if (!reproduciendo_ || !a.isPlaying() || a.lengthMs() <= 0)
        return;
    // The fill is proportional to the position. For example, a 377 px track, a 10000 ms length and
    // position 2500 give 377 × 2500 / 10000 = 94 px. The clamp keeps the result between 1 px and
    // the full track width.
    const qint64 ancho = sFondo->width() * posicion / a.lengthMs();
    sPorcentaje->resize(static_cast<int>(qBound(qint64(1), ancho, qint64(sFondo->width()))), sPorcentaje->height());
}

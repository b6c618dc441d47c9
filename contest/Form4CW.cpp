// The contest window's keyboard commands, ESM and the automatic CQ, the macros sent through
// the keyer, the keyer's port and speed settings, the mode panels and the voice CQ.
#include "AjustesCW.h"
#include "ExpansionMacros.h"
#include "Form20.h"
#include "Form22.h"
#include "Form4.h"
#include "Form4Interno.h"
#include "ListaConcurso.h"
#include "ManipuladorCW.h"
#include "RegistrosConcurso.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "mainwindow/LlamadorCQ.h"
#include "platform/Runtime.h"
#include "settings/PTT.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

using form4::colores;
using form4::elegir;

namespace {

// kNinguno is the first entry of the port list. Choosing it, or leaving the text empty, means no
// port is opened and the keyer gets an output with no port.
const QString kNinguno = QStringLiteral("NINGUNO");

// A click on a macro label.
class ClicEnEtiqueta : public QObject {
public:
    // Parented to the label it watches, so the filter is destroyed with it. Each press on the
    // label runs the action.
    ClicEnEtiqueta(QObject *padre, std::function<void()> accion) : QObject(padre), accion_(std::move(accion)) {}

protected:
    // Only MouseButtonPress returns true, so the press stops here; a release or a double click
    // still reaches the label.
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::MouseButtonPress) {
            accion_();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> accion_;
};

// The window stops being the active one.
class AlDesactivar : public QObject {
public:
    // Runs the action on every WindowDeactivate but never consumes the event, so the window still
    // handles its own deactivation.
    AlDesactivar(QObject *padre, std::function<void()> accion) : QObject(padre), accion_(std::move(accion)) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::WindowDeactivate)
            accion_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> accion_;
};

// Qt reports the main Return key and the keypad Enter key as separate codes; both count as Enter
// here.
bool enter(int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; }

} // namespace

// Needs the controls made by crearControles, since every lambda reads them. The keyer's signals
// drive the echo line, the speed bar, the key indicator, the error notice and the port settings.
void Form4::conectarCW() {
    ManipuladorCW &m = p_.manipulador();
    // Built from the controls each time the keyer calls it, so a port or line change takes effect
    // without wiring again. Example: COM3 with Check3 ticked gives COM3 on DTR; with Check3 clear
    // it is RTS, even when Check4 is clear too.
    m.salida = [this] {
        SalidaCW s;
        const QString puerto = Combo3->currentText();
        if (puerto.isEmpty() || puerto == kNinguno)
            return s; // no port chosen: nothing is keyed
        // The keyer gets a plain pointer, while the window keeps ownership in MSComm1, which
        // cerrarPuertoCW resets.
        s.puerto = MSComm1.get();
        s.nombrePuerto = puerto;
        s.linea = Check3->isChecked() ? QStringLiteral("DTR") : QStringLiteral("RTS");
        return s;
    };
    // An automatic sending empties the echo line so that it shows only the new text, while manual
    // keying keeps it. InhabilitarPuertoCW runs on every start and is paired with
    // HabilitarPuertoCW in the fin handler and in DetenerCW.
    connect(&m, &ManipuladorCW::comienzo, this, [this](bool manual) {
        if (!manual)
            Label10->clear();
        InhabilitarPuertoCW(p_);
    });
    // Each sent character is appended, so Label10 grows into the echo of the whole text.
    connect(&m, &ManipuladorCW::eco, this, [this](const QString &c) { Label10->setText(Label10->text() + c); });
    connect(&m, &ManipuladorCW::velocidadPorTexto, this, [this](int ppm) {
        // The bar follows a speed step of the text without taking the focus.
        p_.VelocidadCambiada = true;
        HScroll1->setValue(ppm);
        p_.VelocidadCambiada = false;
        // Written after the bar's own handler has run, so this is the speed text left on screen.
        LabelVel->setText(QStringLiteral("Vel=") + QString::number(ppm) + QStringLiteral(" ppm"));
    });
    // Image1 is shown for exactly as long as the key is down.
    connect(&m, &ManipuladorCW::tecla, this, [this](bool abajo) { Image1->setVisible(abajo); });
    // The error text goes on a second line only when the keyer gave one.
    connect(&m, &ManipuladorCW::fallo, this, [this](const QString &puerto, const QString &linea, const QString &error) {
        aviso(p_.dialogos(), QStringLiteral("No se pudo manipular la línea ") + linea + QStringLiteral(" del puerto ") +
                                 puerto + QStringLiteral("! Se detuvo la transmisión.") +
                                 (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
    });
    // A fin that arrives while a later sending is already running is ignored, so the port settings
    // stay locked and the indicator stays up.
    connect(&m, &ManipuladorCW::fin, this, [this] {
        if (p_.manipulador().enviando())
            return; // a new sending has started meanwhile
        HabilitarPuertoCW(p_);
        Image1->hide();
        p_.DetenerCW = false;
        // The automatic CQ waits its 4 seconds from the end of the sending.
        if (TimerACQ->isActive())
            TimerACQ->start();
    });
    // A key held down when the window loses the keyboard never sees its release.
    installEventFilter(new AlDesactivar(this, [this] { ManipuladorArriba(); }));

    // The voice caller draws its progress on sFondo and sPorcentaje. Combo1_Click uses llamador_
    // without a null check, so it must not run before this line.
    llamador_ = new LlamadorCQ(p_, sFondo, sPorcentaje, this);

    connect(ESM, &QCheckBox::toggled, this, [this] { ESM_Click(); });
    // toggled fires both for the button being cleared and for the one being chosen. Testing on
    // makes each switch run only the handler of the selected button.
    connect(RUN, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RUN_Click();
    });
    connect(SYP, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SYP_Click();
    });
    connect(Check9, &QCheckBox::toggled, this, [this] { Check9_Click(); });
    connect(RSR, &QLineEdit::textChanged, this, [this] { RSR_Change(); });
    connect(TimerACQ, &QTimer::timeout, this, [this] { TimerACQ_Timer(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    // The seven labels map to macros 0–6, the same indexes F1–F7 reach. i is captured by value so
    // that each label keeps its own index.
    for (int i = 0; i < 7; ++i)
        macros[i]->installEventFilter(new ClicEnEtiqueta(macros[i], [this, i] { macros_Click(i); }));
}

// Form_KeyDown returning true ends the handling here. Otherwise Enter goes to Form_KeyPress, the
// store step, and other keys fall through.
void Form4::keyPressEvent(QKeyEvent *e) {
    // Keys of a focused control were seen by the window's filter already.
    QWidget *f = focusWidget();
    if (!f || f == this) {
        if (Form_KeyDown(e))
            return;
        if (enter(e->key())) {
            Form_KeyPress();
            return;
        }
    }
    if (e->key() == Qt::Key_Escape)
        return; // Esc stops a transmission; it never closes the window
    QDialog::keyPressEvent(e);
}

// Mirrors the press: Form_KeyUp runs only when no child has the focus, and QDialog always gets the
// release too.
void Form4::keyReleaseEvent(QKeyEvent *e) {
    QWidget *f = focusWidget();
    if (!f || f == this)
        Form_KeyUp(e);
    QDialog::keyReleaseEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Key map

bool Form4::Form_KeyDown(QKeyEvent *e) {
    // Returns true when the key is fully handled. False lets the caller go on, for example to
    // store on Enter or to type the character.
    const int k = e->key();
    // Ctrl alone only records its state and is never consumed.
    if (k == Qt::Key_Control) {
        p_.CtrlPresionado = true;
        return false;
    }
    // The real state of Ctrl: a modal window may have taken its key-up.
    p_.CtrlPresionado = e->modifiers().testFlag(Qt::ControlModifier);
    const bool cw = Combo1->currentText() == QLatin1String("CW");
    QWidget *foco = focusWidget();
    switch (k) {
    // Form22 lives on the stack, so it is destroyed as soon as mostrarModal returns.
    case Qt::Key_F9: {
        Form22 f(p_, this);
        mostrarModal(f);
        return true;
    }
    // Space swaps the focus between the call and the received exchange. In any other field it
    // types a space.
    case Qt::Key_Space:
        if (foco == Corresponsal) {
            RSR->setFocus();
            return true;
        }
        if (foco == RSR) {
            Corresponsal->setFocus();
            return true;
        }
        return false;
    case Qt::Key_F8:
        ListView2->hide();
        ListView2->show();
        return true;
    case Qt::Key_F12:
        EditarUltimoQSOConcurso();
        return true;
    // PageDown raises the speed and PageUp lowers it, one step at a time within the bar's 10–40
    // range. Each change reaches the keyer through HScroll1_Change.
    case Qt::Key_PageDown:
        if (HScroll1->value() < 40)
            HScroll1->setValue(HScroll1->value() + 1);
        return true;
    case Qt::Key_PageUp:
        if (HScroll1->value() > 10)
            HScroll1->setValue(HScroll1->value() - 1);
        return true;
    // Without Ctrl, W is left to be typed as a letter.
    case Qt::Key_W:
        if (!p_.CtrlPresionado)
            return false;
        Corresponsal->clear();
        Corresponsal->setFocus();
        return true;
    // Manual keying works only with the CW panel shown. Auto-repeats are ignored, so a held key
    // gives a single key-down, and Form_KeyUp releases it.
    case Qt::Key_Down:
        if (Frame1->isHidden())
            return false;
        if (!e->isAutoRepeat())
            ManipuladorAbajo();
        return true;
    // CW always stops. In CW mode the worked-before list and the duplicate flag are hidden, and
    // the bar goes back to VelocidadCW, the speed saved by the last macro. Otherwise the voice CQ
    // stops as well.
    case Qt::Key_Escape:
        DetenerCW();
        if (cw) {
            Frame4->hide();
            Label7->hide();
            TimerACQ->stop(); // the Auto CQ box keeps its tick
            HScroll1->setValue(p_.VelocidadCW);
        } else {
            DetenerVozCQ();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // RUN, both fields empty: F1 (CQ). Call typed, no exchange: macro 7, which has no label,
        // and the call and sent serial are remembered. Call and exchange: Auto CQ off and F3. An
        // exchange without a call sends nothing.
        if (ESM->isChecked() && cw) {
            const QString senal = Corresponsal->text();
            const QString recibido = RSR->text();
            if (RUN->isChecked()) {
                if (senal.isEmpty() && recibido.isEmpty()) {
                    macros_Click(0);
                    Corresponsal->setFocus();
                } else if (!senal.isEmpty() && recibido.isEmpty()) {
                    macros_Click(7);
                    p_.SenalESM = senal;
                    p_.SerieESM = RSE->text();
                    RSR->setFocus();
                } else if (!senal.isEmpty()) {
                    Check9->setChecked(false);
                    TimerACQ->stop();
                    macros_Click(2); // stores the QSO first
                    Corresponsal->setFocus();
                }
            } else {
                // S&P, both fields empty: the remembered station's exchange is sent again if both
                // values exist, otherwise F4. Call only: F4. Call and exchange: remember them and
                // send F2.
                if (senal.isEmpty() && recibido.isEmpty()) {
                    if (!p_.SenalESM.isEmpty() && !p_.SerieESM.isEmpty())
                        EnviarIntercambio(p_.SenalESM, p_.SerieESM);
                    else
                        macros_Click(3);
                } else if (!senal.isEmpty() && recibido.isEmpty()) {
                    macros_Click(3);
                } else if (!senal.isEmpty()) {
                    p_.SenalESM = senal;
                    p_.SerieESM = RSE->text();
                    macros_Click(1);
                }
            }
        }
        return false; // the store step follows
    default:
        break;
    }
    // F1–F7 give indexes 0–6 (F3 → 2) while the voice panel is hidden. In voice mode only F1 does
    // anything, starting the voice CQ, yet F2–F7 are still consumed.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F7) {
        if (Label13->isHidden())
            macros_Click(k - Qt::Key_F1);
        else if (k == Qt::Key_F1 && !cw)
            IniciarVozCQ();
        return true;
    }
    return false;
}

// The release uses the same conditions as the press, so every manual key-down gets its key-up.
void Form4::Form_KeyUp(QKeyEvent *e) {
    if (e->key() == Qt::Key_Control)
        p_.CtrlPresionado = false;
    else if (e->key() == Qt::Key_Down && !e->isAutoRepeat() && !Frame1->isHidden())
        ManipuladorArriba();
}

// ---------------------------------------------------------------------------------------------
// ESM and the operating style

void Form4::ESM_Click() {
    // Turning ESM on enables RUN, S&P and Auto CQ, with Auto CQ left off. Turning it off forces
    // RUN and disables all three. With ESM off, ResaltarMacroESM paints every label plain.
    if (ESM->isChecked()) {
        RUN->setEnabled(true);
        SYP->setEnabled(true);
        Check9->setEnabled(true);
        Check9->setChecked(false);
        ResaltarMacroESM(0);
    } else {
        // Checking RUN can run RUN_Click through toggled, and RUN_Click enables Check9. Check9 is
        // therefore disabled only after that.
        RUN->setChecked(true);
        RUN->setEnabled(false);
        SYP->setEnabled(false);
        Check9->setChecked(false);
        Check9->setEnabled(false);
        ResaltarMacroESM(0);
    }
    p_.SenalESM.clear();
    p_.SerieESM.clear();
    Corresponsal->setFocus();
}

// RUN starts at F1 (CQ) with Auto CQ available but off, and with no remembered station.
void Form4::RUN_Click() {
    Corresponsal->setFocus();
    ResaltarMacroESM(0);
    p_.SenalESM.clear();
    p_.SerieESM.clear();
    Check9->setChecked(false);
    Check9->setEnabled(true);
}

// S&P has no Auto CQ; its first step, F4 (my call), is highlighted.
void Form4::SYP_Click() {
    Corresponsal->setFocus();
    Check9->setChecked(false);
    Check9->setEnabled(false);
    p_.SenalESM.clear();
    p_.SerieESM.clear();
    ResaltarMacroESM(3);
}

// Runs only when RSR changes. RUN: call and exchange highlight F3, call alone highlights F2, and
// an empty call changes nothing. S&P: F2 when both fields are filled or both are empty.
void Form4::RSR_Change() {
    const bool senal = !Corresponsal->text().isEmpty();
    const bool recibido = !RSR->text().isEmpty();
    if (RUN->isChecked()) {
        if (senal && recibido)
            ResaltarMacroESM(2);
        else if (senal)
            ResaltarMacroESM(1);
    } else if (SYP->isChecked()) {
        if (senal == recibido)
            ResaltarMacroESM(1);
    }
}

// start() makes the first CQ come 4000 ms after ticking the box, not at once.
void Form4::Check9_Click() {
    if (Check9->isChecked())
        TimerACQ->start();
    else
        TimerACQ->stop();
    Corresponsal->setFocus();
}

void Form4::TimerACQ_Timer() {
    // While the keyer sends, a tick queues nothing; the 4 s run again from the end of the sending.
    if (p_.manipulador().enviando())
        return;
    // In ESM S&P, macro 0 switches to RUN, and RUN_Click then clears Check9 and stops this timer.
    macros_Click(0);
}

// ---------------------------------------------------------------------------------------------
// Macros and the keyer

void Form4::macros_Click(int Index) {
    // Saved as VelocidadCW, the speed Esc restores after the text itself has changed the speed.
    p_.VelocidadCW = HScroll1->value();
    // Checking RUN runs RUN_Click, which clears the remembered station and switches Auto CQ off.
    if (Index == 0 && ESM->isChecked() && SYP->isChecked())
        RUN->setChecked(true);
    // A snapshot of the macro texts and the field values for TextoDeMacro to expand.
    DatosMacro d;
    for (const QString &m : p_.TextoMacro)
        d.macros << m;
    d.miSenal = Text2->text();
    d.suSenal = Corresponsal->text();
    d.serie = RSE->text();
    d.tipoSerie = Label3->text();
    d.numerosCortos = Check5->isChecked();
    d.SenalESM = p_.SenalESM;
    d.SerieESM = p_.SerieESM;
    // The text comes from the fields as they are before the store step empties them.
    const QString texto = TextoDeMacro(Index, d);
    // F3 stores the QSO only after its text has been built, so the sent TU still carries the call
    // and serial.
    if (Index == 2 && !Corresponsal->text().isEmpty() && !RSR->text().isEmpty())
        Form_KeyPress();
    ManipuladorCW &m = p_.manipulador();
    m.agregarTextoCW(texto);
    m.EnviarCW();
}

void Form4::EnviarIntercambio(const QString &llamada, const QString &serie) {
    ManipuladorCW &m = p_.manipulador();
    // Sends the remembered call and serial as an exchange without using a macro; Check5 chooses
    // short numbers.
    m.agregarTextoCW(TextoIntercambio(llamada, serie, Check5->isChecked()));
    m.EnviarCW();
}

void Form4::Command5_Click() {
    {
        // The inner block destroys Form20 before the focus moves.
        Form20 f(p_, this);
        mostrarModal(f);
    }
    // Back to the call field, not to the button that opened the editor.
    Corresponsal->setFocus();
}

// p_.DetenerCW is true only while detener runs on an active sending, and it is always false on
// return. The port is unlocked and the indicator hidden only when something was being sent.
void Form4::DetenerCW() {
    ManipuladorCW &m = p_.manipulador();
    const bool enviaba = m.enviando();
    p_.DetenerCW = enviaba;
    m.detener(); // returns with the line up and the rest of the text dropped
    if (enviaba) {
        HabilitarPuertoCW(p_);
        Image1->hide();
    }
    p_.DetenerCW = false;
}

void Form4::ManipuladorAbajo() { p_.manipulador().ManipuladorAbajo(); }

void Form4::ManipuladorArriba() { p_.manipulador().ManipuladorArriba(); }

// ---------------------------------------------------------------------------------------------
// Mode panels and the voice CQ

void Form4::panelesPorModo(bool cw) {
    // Label13's visibility is what Form_KeyDown uses to decide what F1–F7 mean.
    Frame1->setVisible(cw);
    Command5->setVisible(cw);
    Frame6->setVisible(cw);
    for (QWidget *w : std::initializer_list<QWidget *>{sFondo, sPorcentaje, Label8, Label13})
        w->setVisible(!cw);
}

// Leaving CW unticks ESM (running ESM_Click), stops Auto CQ and CW, and releases the PTT line
// before the voice panel is shown.
void Form4::Combo1_Click() {
    if (p_.SuspenderCambioModo)
        return;
    if (llamador_->enAire())
        DetenerVozCQ(); // a voice CQ ends with its mode
    QString modo = Combo1->currentText();
    if (modo == QLatin1String("CW")) {
        panelesPorModo(true);
    } else {
        ESM->setChecked(false);
        TimerACQ->stop();
        DetenerCW();
        DesactivarPTT(p_, LineaPTT(p_));
        panelesPorModo(false);
    }
    // The duplicate flag is cleared first and shown only if the call was worked before in the new
    // mode and band. A database error leaves it hidden.
    try {
        Corresponsal->setFocus();
        Label7->hide();
        if (TrabajadoAntes(p_, Corresponsal->text(), modo, Combo2->currentText()))
            Label7->show();
    } catch (const ErrorBase &) {
        // The change itself always completes.
    }
    // Unless the serial type is Fija, RSE becomes the last serial sent to this call in this mode
    // and band plus one, for example 14 → 15. On error RSE is left as it was.
    if (Label3->text() != QLatin1String("Fija")) {
        try {
            QString m = Combo1->currentText();
            const QVariant s = UltimaSerieEnviada(p_, Corresponsal->text(), m, Combo2->currentText());
            RSE->setText(QString::number(rt::valEntero(s.toString()) + 1));
        } catch (const ErrorBase &) {
        }
    }
}

void Form4::IniciarVozCQ() { llamador_->iniciar(); }

// CW is stopped before the caller.
void Form4::DetenerVozCQ() {
    DetenerCW();
    llamador_->detener();
}

// The null check lets this run before conectarCW has made the caller. The voice CQ is stopped only
// while it is on the air.
void Form4::terminarTransmisiones() {
    DetenerCW();
    if (llamador_ && llamador_->enAire())
        DetenerVozCQ();
}

// ---------------------------------------------------------------------------------------------
// Keyer settings

void Form4::cerrarPuertoCW() {
    if (!MSComm1)
        return;
    // The keyer holds a raw pointer to this port, so it is stopped before reset frees the port.
    p_.manipulador().detener(); // the keyer lets go of the port first
    MSComm1->setDtr(false);
    MSComm1->setRts(false);
    MSComm1->close();
    MSComm1.reset();
}

void Form4::leerVarCW() {
    const VarCW v = LeerVarCW(p_);
    {
        // Signals are blocked so that clearing and refilling the list never runs Combo3_Click.
        // Index -1 makes the next choice always count as a change.
        const QSignalBlocker s1(Combo3);
        Combo3->clear();
        Combo3->addItem(kNinguno);
        Combo3->addItems(p_.puertos().available());
        Combo3->setCurrentIndex(-1);
    }
    // The two boxes are set as opposites from the saved flag.
    Check3->setChecked(v.dtr);
    Check4->setChecked(!v.dtr);
    seleccionarPuertoCW(v.puerto, true);
}

void Form4::seleccionarPuertoCW(const QString &puerto, bool avisarSiFalta) {
    // A saved port missing from the list falls back to NINGUNO, with a warning only when one is
    // asked for.
    if (Combo3->findText(puerto, Qt::MatchExactly) < 0) {
        if (avisarSiFalta)
            aviso(p_.dialogos(), puerto + QStringLiteral("\nEl puerto no existe en este equipo."));
        elegir(Combo3, kNinguno);
        return;
    }
    if (Combo3->currentText() == puerto)
        Combo3_Click(); // the same entry chosen again: the port is opened again
    else
        elegir(Combo3, puerto);
}

void Form4::Combo3_Click() {
    // Focus moves only while the window is visible, because leerVarCW can run while it is hidden.
    if (isVisible())
        Corresponsal->setFocus();
    if (p_.CargandoPrincipal)
        return;
    // The open port is always closed first, and nothing new is opened while the main window loads.
    cerrarPuertoCW();
    Image1->hide();
    const QString puerto = Combo3->currentText();
    if (puerto.isEmpty() || puerto == kNinguno)
        return;
    QString error;
    std::unique_ptr<SerialLine> linea = p_.puertos().open(puerto, &error);
    if (!linea) {
        aviso(p_.dialogos(), QStringLiteral("No se puede abrir el puerto ") + puerto + QStringLiteral(":\r\n") + error);
        elegir(Combo3, kNinguno);
        return;
    }
    // Both lines start low, so opening the port never leaves the key down.
    linea->setDtr(false);
    linea->setRts(false);
    MSComm1 = std::move(linea);
}

void Form4::Check3_Click() {
    // The two boxes exclude each other. Unticking one leaves both clear, and then salida uses RTS.
    if (Check3->isChecked())
        Check4->setChecked(false);
    if (isVisible())
        Corresponsal->setFocus();
}

void Form4::Check4_Click() {
    if (Check4->isChecked())
        Check3->setChecked(false);
    if (isVisible())
        Corresponsal->setFocus();
}

void Form4::HScroll1_Change() {
    const int v = HScroll1->value();
    LabelVel->setText(QStringLiteral("Vel ") + QString::number(v) + QStringLiteral(" ppm"));
    int c = 0;
    // The correction is stored only when CorreccionVelocidad accepts the speed.
    if (CorreccionVelocidad(v, &c))
        p_.AjusteVelocidadCW = c;
    p_.manipulador().fijarVelocidad(v);
    // Speed steps that come from the sent text leave the focus where it is.
    if (!p_.VelocidadCambiada && isVisible())
        Corresponsal->setFocus();
}

// The chosen label turns orange and the rest light cyan, but only with ESM ticked. An index
// outside 0–6, such as 7, leaves all seven plain.
void Form4::ResaltarMacroESM(int indice) {
    for (int i = 0; i < 7; ++i) {
        const bool resaltada = ESM->isChecked() && i == indice;
        colores(macros[i], resaltada ? QColor(255, 192, 128) : QColor(192, 255, 255), Qt::black);
    }
}

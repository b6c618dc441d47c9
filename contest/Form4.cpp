// The contest window: construction, its lifecycle (loading, showing, resizing, the opening
// step, the clock and layout timers) and the ways of leaving it.
#include "Form4.h"
#include "ActualizacionMaster.h"
#include "AjustesCW.h"
#include "Form4Interno.h"
#include "ListaConcurso.h"
#include "ManipuladorCW.h"
#include "RegistrosConcurso.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "settings/Form2.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

using form4::elegir;

namespace {
// The band list Form_Activate refills Combo2 with.
const QStringList kBandas = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
} // namespace

Form4::Form4(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Concurso"));
    QFont fuente = font();
    fuente.setPointSize(9);
    setFont(fuente);
    // Controls are created and the window sized before conectar and Form_Load, so the layout
    // captured in Form_Load is of the 1024 by 690 design size.
    crearControles();
    resize(1024, 690);
    move(160, 20);
    conectar();
    ResaltarMacroESM(0);
    Form_Load();
    // A second contest in the same run still shows the count of the list loaded at start-up,
    // an empty list's 0 included.
    Frame2->setTitle(QStringLiteral("MasterCheck (") + QString::number(p_.CantidadMaster) + ')');
}

Form4::~Form4() {
    // The keyer is stopped and loses its output line before cerrarPuertoCW closes the port.
    p_.manipulador().detener();
    p_.manipulador().salida = nullptr;
    cerrarPuertoCW();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Form4::Form_Load() {
    ubicarBarra();
    // Until this capture the layout is empty and resizeEvent only places the menu bar.
    disposicion_ = CapturarDisposicion(this);
    AjustarFormAPantalla(p_, this, height(), width(), x(), y(), true);
}

void Form4::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    if (!disposicion_.isEmpty())
        ReescalarControles(this, disposicion_, true);
    ubicarBarra();
    if (disposicion_.isEmpty())
        return;
    aplicarAnchos();
    ListView2->hide();
    ListView2->show();
}

void Form4::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // In manual time mode the clock stays stopped, so the typed date and time are kept.
    if (!Check2->isChecked())
        Timer1->start();
    // Only a show made by the program runs the opening step; mostrarModal runs it again after each
    // modal window.
    if (!e->spontaneous())
        Form_Activate();
}

void Form4::hideEvent(QHideEvent *e) {
    QDialog::hideEvent(e);
    Timer1->stop();
}

int Form4::mostrarModal(QDialog &d) {
    const int r = d.exec();
    if (isVisible())
        Form_Activate();
    return r;
}

void Form4::Form_Activate() {
    // Each flag skips one reload. The flags are set when the keyboard-send window or the macro
    // editor closes, so returning from them keeps the entries. DetenerCW is cleared either way.
    if (p_.TecladoCWCerrado) {
        p_.TecladoCWCerrado = false;
        p_.DetenerCW = false;
        return;
    }
    if (p_.MacrosEditadas) {
        p_.MacrosEditadas = false;
        p_.DetenerCW = false;
        return;
    }
    macros[3]->setText(QStringLiteral("F4-") + Text2->text());
    leerVarCW();
    QString error;
    if (!LeerMacros(p_, &error))
        aviso(p_.dialogos(), QStringLiteral("No se pudo guardar el archivo de macros: ") + error);
    const QString banda = Combo2->currentText();
    // The speed goes back to 20 wpm on each opening.
    HScroll1->setValue(20);
    {
        const QSignalBlocker silencio(Combo2);
        Combo2->clear();
        Combo2->addItems(kBandas);
        Combo2->setCurrentIndex(-1);
    }
    if (!elegir(Combo2, banda))
        elegir(Combo2, QStringLiteral("80m"));
    sPorcentaje->resize(0, sPorcentaje->height());

    // A "Fija" contest sends the fixed exchange from Label4 and defaults to SSB. Any other gets
    // the last serial sent, looked up by worked call, mode and band, plus one, so "41" gives "42".
    const bool fija = Label3->text() == QLatin1String("Fija");
    RSE->regla = fija ? CampoConcurso::Regla::Intercambio : CampoConcurso::Regla::Serie;
    RSR->regla = RSE->regla;
    try {
        const QString modo = UltimoModoBanda(p_, QStringLiteral("M"));
        const QString bandaUltima = UltimoModoBanda(p_, QStringLiteral("B"));
        if (!bandaUltima.isEmpty())
            elegir(Combo2, bandaUltima);
        if (!fija) {
            if (!modo.isEmpty())
                elegir(Combo1, modo);
            QString m = Combo1->currentText();
            const QVariant s = UltimaSerieEnviada(p_, Corresponsal->text(), m, Combo2->currentText());
            RSE->setText(QString::number(rt::valEntero(s.toString()) + 1));
        } else {
            RSE->setText(Label4->text());
            elegir(Combo1, modo.isEmpty() ? QStringLiteral("SSB") : modo);
        }
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    p_.SuspenderCambioModo = false;
    // Timer2 fires once, since it stops itself, to set the panels for the chosen mode.
    Timer2->start();
    anchosLista(ModeloConcurso::anchosAbiertos());
    Frame3->setTitle(QStringLiteral("Log Concurso: ") + Label2->text());
}

void Form4::Timer2_Timer() {
    Timer2->stop();
    const bool cw = Combo1->currentText() == QLatin1String("CW");
    Frame1->setVisible(cw);
    Command5->setVisible(cw);
    Frame6->setVisible(cw);
    for (QWidget *w : std::initializer_list<QWidget *>{sFondo, sPorcentaje, Label8, Label13})
        w->setVisible(!cw);
}

void Form4::Timer1_Timer() {
    const QDateTime local = p_.reloj().localNow();
    // Seconds are dropped, then the offset is subtracted. Local 14:37:52 with Text3 "-3" gives
    // 14:37 plus 10,800 s, so 17:37 UTC; "1.5" moves back 5,400 s.
    const QDateTime minuto(local.date(), QTime(local.time().hour(), local.time().minute()));
    const QString dif = p_.form2().Text3->text().trimmed();
    // The UTC difference in hours ("-3"); empty or not a number counts as 0.
    bool ok = false;
    const double horas = dif.toDouble(&ok);
    const QDateTime utc = minuto.addSecs(-qRound((ok ? horas : 0.0) * 3600));
    Fecha->setText(utc.toString(QStringLiteral("dd/MM/yyyy")));
    Hora->setText(utc.toString(QStringLiteral("HH:mm")));
}

void Form4::Timer4_Timer() { ActualizarMaster(p_, true); }

void Form4::Check2_Click() {
    const bool manual = Check2->isChecked();
    Fecha->setEnabled(manual);
    Hora->setEnabled(manual);
    if (manual) {
        Timer1->stop();
    } else {
        Timer1_Timer(); // the clock's UTC at once, not the typed values until the next tick
        Timer1->start();
    }
    Corresponsal->setFocus();
}

void Form4::Check5_Click() { Corresponsal->setFocus(); }

void Form4::Picture1_Click() { Corresponsal->setFocus(); }

void Form4::aPantallaCompleta() {
    if (p_.form1Cargado())
        p_.form1().showMaximized();
}

bool Form4::Form_QueryUnload() {
    // The keyer is stopped before the questions, so it stays stopped even when the operator
    // answers No.
    if (Combo1->currentText() == QLatin1String("CW")) {
        ESM->setChecked(false);
        TimerACQ->stop();
        DetenerCW();
    }
    if (!Corresponsal->text().isEmpty() &&
        !preguntaSiNo(p_.dialogos(), Corresponsal->text() + QStringLiteral(" sin registrar, lo descarta?")))
        return false;
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral(" Sale del concurso?")))
        return false;
    QString error;
    // The keyer settings are saved only after the operator agrees to leave. A failure is reported
    // but does not keep the window open.
    if (!GuardarVarCW(p_, Combo3->currentText(), Check3->isChecked(), &error))
        aviso(p_.dialogos(), QStringLiteral("No se pudo guardar varCW.cfg: ") + error);
    aPantallaCompleta();
    return true;
}

void Form4::closeEvent(QCloseEvent *e) {
    // Once the questions were answered Yes, or the program is ending, the close goes through
    // without asking again.
    if (saliendo_ || p_.terminado()) {
        QDialog::closeEvent(e);
        return;
    }
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    saliendo_ = true;
    // The opener reads descargaPendiente after its modal loop to unload the window.
    descargaPendiente = true;
    QDialog::closeEvent(e);
}

void Form4::reject() {
    // Same questions as a window close; declining leaves the window open.
    if (!saliendo_ && !p_.terminado()) {
        if (!Form_QueryUnload())
            return;
        saliendo_ = true;
        descargaPendiente = true;
    }
    // Clock, transmissions and port are released on every path that reaches the real reject.
    Timer1->stop();
    terminarTransmisiones();
    cerrarPuertoCW();
    QDialog::reject();
}

void Form4::sdc_Click() {
    if (Combo1->currentText() == QLatin1String("CW")) {
        ESM->setChecked(false);
        TimerACQ->stop();
        DetenerCW();
    }
    // Saved without an error report. reject then asks the closing questions, which save again and
    // may still keep the window open.
    GuardarVarCW(p_, Combo3->currentText(), Check3->isChecked());
    aPantallaCompleta();
    reject();
}

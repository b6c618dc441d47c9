// The main window's event handlers: start-up and shutdown, the entry panel, the key map and the
// list's paging and row actions. The rules they apply live in the plain functions of this folder.
#include "Almacenar.h"
#include "Arranque.h"
#include "Form1.h"
#include "LlamadorCQ.h"
#include "Logs.h"
#include "PanelEntrada.h"
#include "Paginado.h"
#include "app/Programa.h"
#include "logstore/CalculoBanda.h"
#include "logstore/Estructura.h"
#include "logstore/EscriturasQSO.h"
#include "logstore/Leyenda.h"
#include "logstore/PaginaLog.h"
#include "logstore/ValidacionesEntrada.h"
#include "search/ColumnasQSO.h"
#include "search/EdicionQSO.h"
#include "settings/Configuracion.h"
#include "settings/Form2.h"
#include "settings/Memorias.h"
#include "settings/PTT.h"
#include "contest/Form4.h"
#include "online/QSOsAnteriores.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
// This is the background of the entry field that has the focus. alRecibirFoco paints it and
// alPerderFoco puts back kSinFoco.
const QColor kConFoco(0xC0, 0xC0, 0xFF); // &HFFC0C0
const QColor kSinFoco(0xFF, 0xFF, 0xFF);

// Only the Base role of the field's palette changes, so its text and selection colours stay as
// they were.
void colorCampo(QLineEdit *campo, const QColor &c) {
    QPalette pal = campo->palette();
    pal.setColor(QPalette::Base, c);
    campo->setPalette(pal);
}

// Every exception type is caught, not only std::exception, and nothing is reported, so a failed
// step shows only as its missing effect.
template <typename F> void intentar(F &&paso) {
    try {
        paso();
    } catch (...) {
        // A failing start-up step is skipped; the load goes on with the next one.
    }
}

// Gives the exception's text as a QString, so it can be added to the messages shown to the
// operator.
QString textoDe(const std::exception &e) { return QString::fromStdString(e.what()); }
} // namespace

// ---------------------------------------------------------------- start-up and shutdown

bool Form1::Form_Initialize() {
    // This is set before the lock is taken, because both the message for a lock not taken and the
    // window title show it.
    p_.VersionPrograma = QStringLiteral("2.1.34");
    // A lock no running copy holds is taken over whatever it names (another machine, this very
    // process number after a reboot, a process gone, nothing readable).
    candado_ = std::make_unique<CandadoPrograma>();
    if (!candado_->tomar(p_.carpeta())) {
        // Held by a running copy, a folder that cannot be written (read-only, a full disk), or a
        // corvalen.lock that is no lock file (a link, a folder, unreadable).
        const bool tomado = candado_->tomado();
        const int numero = candado_->error();
        const bool delArchivo = candado_->delArchivo();
        // The lock object is dropped only after its state has been copied out, so the message can
        // still say whether the lock was held, give the error number and tell whether the file
        // caused it.
        candado_.reset();
        critico(p_.dialogos(), TextoSinCandado(p_.VersionPrograma, p_.carpeta(), tomado, numero, delArchivo));
        p_.terminar(1); // a failed start
        return false;
    }
    return true;
}

void Form1::Form_Load() {
    // The design size leaves the whole design client area below a menu bar.
    const int barra = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(kAnchoDiseno, kAltoDiseno + barra);
    // The layout is captured at the design size, before any screen fit, so that resizeEvent always
    // scales from the design geometry. Until this capture, disposicion_ is empty and resizeEvent
    // scales nothing.
    disposicion_ = CapturarDisposicion(this);
    AjustarFormAPantalla(p_, this, height(), width(), x(), y(), true);

    PuntosDeControl control(p_.ruta(QStringLiteral("debug.txt")));
    control.marcar();
    Label20->hide();
    Label20->clear();
    // CargandoPrincipal stays true through the restoring of memories, lists and the prefix table.
    // VerificarEstructuraBase runs only after it is cleared.
    p_.CargandoPrincipal = true;
    p_.PrimeraVez = false;
    // The File menu is set to "0" here. Timer2 sets it to "1" only after it has read the settings
    // or the first-run settings window has closed.
    HabilitarMenuArchivo(p_, QStringLiteral("0"));
    setWindowTitle(QStringLiteral("Corvalen Pellmar V") + p_.VersionPrograma);
    LlenarLista(Combo1, {"SSB", "FM", "AM", "CW", "DG", "DVoice", "DV IP", "Echo", "Echo IP"}, QStringLiteral("SSB"));
    // The starting choices agree with each other: 3 in mhz, 80m in Combo2 and the 80m shown in
    // Label7.
    Label7->setText(QStringLiteral("80m"));
    LlenarLista(mhz, {"1",   "3",   "5",   "7",   "10",  "14",  "18",  "21",  "24",  "28",  "29",  "50",
                      "51",  "52",  "53",  "54",  "144", "145", "146", "147", "220", "221", "222", "223",
                      "224", "430", "431", "432", "433", "434", "435", "436", "437", "438", "439"},
                QStringLiteral("3"));
    control.marcar();
    LlenarLista(Combo2, {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m", "70cm"},
                QStringLiteral("80m"));
    ListView2->clear();
    // The count 22 must match encabezadosLista and anchosLista, which are indexed up to 21 without
    // a check. The widths are in twips, 15 to a pixel, so 1200 gives 80 pixels. A width of 0 hides
    // the column.
    ListView2->setColumnCount(22);
    ListView2->setHeaderLabels(encabezadosLista());
    for (int i = 0; i < 22; ++i) {
        ListView2->setColumnWidth(i, anchosLista()[i] / 15);
        ListView2->setColumnHidden(i, anchosLista()[i] == 0);
    }
    ajustarColumnas(1.0); // the design letters; each resize zooms them
    Label11->setText(QStringLiteral("LU"));

    // Each restoring step runs on its own under intentar, so a file or table that fails to load
    // leaves the steps after it to run.
    intentar([&] { RestaurarMemIni(p_); });
    intentar([&] { PrepararSatelites(p_); });
    sPorcentaje->resize(0, sPorcentaje->height());
    control.marcar();
    intentar([&] { RestaurarMemoriasCfg(p_); });
    intentar([&] {
        // The Frame2 title shows CantidadMaster only when CargarListaMaster reports success.
        if (CargarListaMaster(p_))
            p_.form4().Frame2->setTitle(QStringLiteral("MasterCheck (") + QString::number(p_.CantidadMaster) + ')');
    });
    control.marcar();
    intentar([&] { CargarTablaPrefijos(p_); });
    p_.CargandoPrincipal = false;
    intentar([&] { VerificarEstructuraBase(p_); });

    // The timers start only at the end of the load, so Timer1's clock and Timer2's reading of the
    // settings find the window already set up.
    Timer1->start();
    Timer2->start();
    Timer7->start();
}

void Form1::Timer2_Timer() {
    // The timer stops first so that this handler runs once; exec below runs a nested event loop in
    // which a running timer would fire again.
    Timer2->stop();
    if (!QFileInfo::exists(p_.ruta(QStringLiteral("config.ini")))) {
        p_.PrimeraVez = true;
        LlenarListasPTT(p_); // the port and delay lists, as reading the settings fills them
        p_.form2().exec(); // Guardar writes config.ini; Cancelar ends the program
        // When the settings window ends the program, the menu is left at "0" and no log is loaded.
        if (p_.terminado())
            return;
        HabilitarMenuArchivo(p_, QStringLiteral("1"));
        return;
    }
    try {
        LeerConfig(p_);
    } catch (const std::exception &e) {
        mensaje(p_.dialogos(), QStringLiteral("No se pudo leer config.ini: ") + textoDe(e));
    }
    if (p_.NombreLogActual.isEmpty()) // a damaged config.ini: no QSO may go to a log without a name
        ElegirLogAlIniciar(p_);
    HabilitarMenuArchivo(p_, QStringLiteral("0"));
    ListView2->clear();
    try {
        // Page 1 of the current log is loaded. A store error is shown, and the menu is enabled all
        // the same.
        CargarPaginaLog(p_, p_.NombreLogActual, 1);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    HabilitarMenuArchivo(p_, QStringLiteral("1"));
}

// Timer7 does nothing except stop itself on its first tick.
void Form1::Timer7_Timer() { Timer7->stop(); }

void Form1::Timer1_Timer() {
    // PrincipalLista turns true on Timer1's first tick and nothing here clears it. Until then the
    // choice handlers, Check1_Click and Text1_Change do not move the focus.
    p_.PrincipalLista = true;
    // With Check1 ticked, the operator types the date and time. Otherwise each tick rewrites both
    // from the clock.
    const bool manual = Check1->isChecked();
    Fecha->setEnabled(manual);
    Hora->setEnabled(manual);
    if (!manual)
        mostrarRelojUTC();
}

void Form1::mostrarRelojUTC() {
    // The offset typed in the settings window's Text3 is taken off the local clock, and the result
    // is shown as UTC.
    const QDateTime utc = HoraDePared(p_.reloj().localNow(), DiferenciaUTC(p_.form2().Text3->text()));
    const QString fecha = TextoFechaCampo(utc), hora = TextoHoraCampo(utc);
    // A field is written only when its text differs, so a tick that changes nothing leaves the
    // field's cursor and selection alone.
    if (Fecha->text() != fecha)
        Fecha->setText(fecha);
    if (Hora->text() != hora)
        Hora->setText(hora);
}

void Form1::resizeEvent(QResizeEvent *e) {
    QMainWindow::resizeEvent(e);
    // A resize can arrive before Form_Load has captured the design layout. Until then there is
    // nothing to scale from.
    if (disposicion_.isEmpty())
        return;
    ReescalarControles(this, disposicion_, true);
    ajustarColumnas(ZoomDe(this));
}

void Form1::ajustarColumnas(double zoom) {
    // The design widths were made for letters of about 5 pixels at the design size; wider
    // letters get proportionally wider columns, by the same factor at every zoom.
    QFont disenio = ListView2->font();
    // Dividing by the zoom brings the font back to its design size, so the letter measured is the
    // one the design widths were made for.
    disenio.setPointSizeF(disenio.pointSizeF() / zoom);
    const double letra = QFontMetricsF(disenio).averageCharWidth();
    // Narrower letters never shrink the columns below the zoomed design widths. For example,
    // letters averaging 6 pixels at zoom 1.5 give a factor of 6 / 5 × 1.5 = 1.8, while letters of
    // 4 pixels give 1.5.
    const double factor = std::max(1.0, letra / 5.0) * zoom;
    QList<int> anchos;
    for (int w : anchosLista())
        anchos << w / 15;
    AjustarColumnas(ListView2, anchos, factor);
    AnchosParaValoresUsuales(ListView2, zoom);
}

bool Form1::Form_QueryUnload() {
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral("Sale de Corvalena Pellmar?")))
        return false;
    // Closing the window saves config.ini before the program ends. salir_Click ends the program
    // without saving it.
    terminarPrograma(true);
    return true;
}

void Form1::closeEvent(QCloseEvent *e) {
    // Once the program is ending, the close is accepted without asking again.
    if (p_.terminado() || Form_QueryUnload())
        e->accept();
    else
        e->ignore();
}

void Form1::salir_Click() {
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral("Sale de Corvalena Pellmar?")))
        return;
    // Salir skips config.ini, but terminarPrograma still saves the memories.
    terminarPrograma(false);
}

void Form1::terminarPrograma(bool guardarConfig) {
    llamador_->liberar(); // the transmitter never stays keyed after the program
    if (guardarConfig) {
        try {
            GuardarConfig(p_);
        } catch (const std::exception &e) {
            mensaje(p_.dialogos(), QStringLiteral("No se pudo guardar config.ini: ") + textoDe(e));
        }
    }
    p_.ceder();
    try {
        // The memories are saved whether or not the settings were. A failure in either step is
        // shown but does not stop the shutdown.
        GuardarMemoriasCfg(p_);
    } catch (const std::exception &e) {
        mensaje(p_.dialogos(), textoDe(e));
    }
    p_.terminar();
}

// ---------------------------------------------------------------- entry panel

void Form1::entrarEnCampo(QLineEdit *campo) {
    if (campoActual_ && campoActual_ != campo) {
        // The field the operator was in lost the focus without being told (the move was made
        // while the window was not active): its checks run first, and one that keeps the
        // operator there wins.
        salirDeCampo(campoActual_);
        // If the old field's checks moved the focus elsewhere, the new field is not entered:
        // neither its colour nor CampoConFoco changes.
        if (focusWidget() != campo)
            return;
    }
    campoActual_ = campo;
    alRecibirFoco(campo, true);
}

void Form1::salirDeCampo(QLineEdit *campo) {
    // This is cleared before the checks run, so entrarEnCampo, if reached while they move the
    // focus, does not leave this field a second time.
    if (campoActual_ == campo)
        campoActual_ = nullptr;
    alPerderFoco(campo);
}

void Form1::alRecibirFoco(QLineEdit *campo, bool seleccionar) {
    // The CampoConFoco codes are 1 Corresponsal, 2 Fecha, 3 Hora, 4 RSE, 5 RSR, 6 Text1, 7 Text2
    // and 8 Obs. Any other field gets 0. caminoEnter reads the same codes.
    static QLineEdit *const Form1::*const orden[] = {&Form1::Corresponsal, &Form1::Fecha, &Form1::Hora,
                                                    &Form1::RSE,          &Form1::RSR,   &Form1::Text1,
                                                    &Form1::Text2,        &Form1::Obs};
    int codigo = 0;
    for (int i = 0; i < 8; ++i)
        if (this->*orden[i] == campo)
            codigo = i + 1;
    p_.CampoConFoco = codigo;
    colorCampo(campo, kConFoco);
    if (!seleccionar)
        return;
    switch (codigo) {
    // Fecha selects its first two characters. Hora selects the two characters from position 3, so
    // for 12:34 that is 34.
    case 2: campo->setSelection(0, 2); break;
    case 3: campo->setSelection(3, 2); break;
    case 4:
    case 5:
    case 6: campo->selectAll(); break;
    // Corresponsal, Text2, Obs and any field without a code get no selection.
    default: campo->deselect(); break;
    }
}

void Form1::alPerderFoco(QLineEdit *campo) {
    colorCampo(campo, kSinFoco);
    // Obs has no leave check; only the other seven fields run one.
    if (campo == Corresponsal)
        Corresponsal_LostFocus();
    else if (campo == Fecha)
        Fecha_LostFocus();
    else if (campo == Hora)
        Hora_LostFocus();
    else if (campo == RSE)
        RSE_LostFocus();
    else if (campo == RSR)
        RSR_LostFocus();
    else if (campo == Text1)
        Text1_LostFocus();
    else if (campo == Text2)
        Text2_LostFocus();
}

void Form1::Corresponsal_Change() {
    const QString senal = Corresponsal->text();
    // The three buttons need some call. The Ctrl+L, Ctrl+Q and Ctrl+X keys also require at least
    // four characters.
    for (QPushButton *b : {Command13, Command14, Command7})
        b->setEnabled(!senal.isEmpty());
    if (senal.isEmpty()) {
        Label18->clear();
        return;
    }
    // With the settings' Check1 ticked, the country is looked up while the call is typed, from the
    // third character on. Otherwise Corresponsal_LostFocus looks it up when the field is left.
    if (p_.form2().Check1->isChecked() && senal.size() >= 3)
        Label18->setText(TextoPais(p_, senal));
}

void Form1::Corresponsal_LostFocus() {
    const QString senal = Corresponsal->text();
    if (senal.isEmpty())
        return;
    // A call that does not look valid keeps the focus, and neither the grid nor the country is
    // filled.
    if (!PareceSenalDistintiva(senal)) {
        aviso(p_.dialogos(), MensajeSenalInvalida(senal));
        enfocar(Corresponsal);
        return;
    }
    // A call with a slash gets no earlier grid, and a grid already typed is kept.
    if (!senal.contains('/') && Text2->text().isEmpty()) {
        try {
            Text2->setText(SuGridAnterior(p_, senal));
        } catch (const ErrorBase &) {
            // No earlier grid can be read: the field stays empty.
        }
    }
    if (!p_.form2().Check1->isChecked())
        Label18->setText(TextoPais(p_, senal));
}

void Form1::Fecha_LostFocus() {
    QString fecha = Fecha->text();
    if (!fecha.isEmpty()) {
        // An empty date is not completed, but the check below still refuses it, so the field
        // cannot be left empty.
        fecha = CompletarAnio(fecha);
        if (fecha != Fecha->text())
            Fecha->setText(fecha);
    }
    if (fecha.isEmpty() || ValidarFecha(fecha) != 0) {
        aviso(p_.dialogos(), MensajeFechaInvalida(fecha));
        enfocar(Fecha);
    }
}

void Form1::Hora_LostFocus() {
    // Unlike the date, the time is normalised even when it is empty, and then validated.
    const QString hora = NormalizarHora(Hora->text());
    if (hora != Hora->text())
        Hora->setText(hora);
    if (ValidarHora(hora) != 0) {
        aviso(p_.dialogos(), MensajeHoraInvalida(hora));
        enfocar(Hora);
    }
}

void Form1::RSE_LostFocus() {
    // A bad report is replaced with the default report for the mode in Combo1 before the focus
    // goes back, so the field holds a valid value again.
    if (ValidarReportePrincipal(p_, RSE->text()) == 0)
        return;
    aviso(p_.dialogos(), MensajeReporteInvalido(RSE->text()));
    RSE->setText(ReporteInicial(Combo1->currentText()));
    enfocar(RSE);
}

void Form1::RSR_LostFocus() {
    if (ValidarReportePrincipal(p_, RSR->text()) == 0)
        return;
    aviso(p_.dialogos(), MensajeReporteInvalido(RSR->text()));
    RSR->setText(ReporteInicial(Combo1->currentText()));
    enfocar(RSR);
}

void Form1::Text1_Change() {
    // Typing the third digit goes on to the remarks; the padding made on leaving the field does not.
    if (Text1->text().size() == 3 && p_.PrincipalLista && !rellenandoKhz_)
        enfocar(Obs);
}

void Form1::Text1_LostFocus() {
    const QString khz = RellenarKhz(Text1->text());
    if (khz != Text1->text()) {
        // The flag makes Text1_Change ignore this setText, which would otherwise send the focus to
        // Obs when the padded text has three characters.
        rellenandoKhz_ = true;
        Text1->setText(khz);
        rellenandoKhz_ = false;
    }
    // The band is worked out on every leave, whether or not the kHz text was padded.
    CalcularBandaPrincipal(p_);
}

void Form1::Text2_Change() {
    // The text is written back only when the rule changes it, so the change this setText raises
    // finds the text already in form and stops there.
    const QString grilla = AplicarReglaGrilla(Text2->text());
    if (grilla != Text2->text()) {
        Text2->setText(grilla);
        Text2->setCursorPosition(static_cast<int>(grilla.size()));
    }
}

void Form1::Text2_LostFocus() {
    if (LargoDeGrillaValido(Text2->text()))
        return;
    aviso(p_.dialogos(), QStringLiteral("Grilla incorrecta!"));
    enfocar(Text2);
}

void Form1::Check1_Click() {
    if (Check1->isChecked()) {
        Label11->show();
        // With LU shown, the local clock is used as it is. With UTC shown, the settings offset is
        // taken off.
        const int restar = Label11->text() == QLatin1String("LU") ? 0 : DiferenciaUTC(p_.form2().Text3->text());
        const QDateTime t = HoraDePared(p_.reloj().localNow(), restar);
        Fecha->setEnabled(true);
        Hora->setEnabled(true);
        Fecha->setText(TextoFechaCampo(t));
        Hora->setText(TextoHoraCampo(t));
        Timer3->start();
    } else {
        Label11->hide();
        Timer3->stop();
        // The clock's UTC at once: a QSO stored before the next tick must not take the typed
        // (or local) time as UTC.
        Fecha->setEnabled(false);
        Hora->setEnabled(false);
        mostrarRelojUTC();
    }
    // During the load, before Timer1's first tick, the change is not saved and the focus stays
    // where it is.
    if (!p_.PrincipalLista)
        return;
    enfocar(Corresponsal);
    try {
        GuardarMemIni(p_);
    } catch (const std::exception &e) {
        mensaje(p_.dialogos(), textoDe(e));
    }
}

void Form1::Label11_Click() {
    // UTC turns into LU and any other text turns into UTC, and then both fields are filled again
    // from the clock.
    Label11->setText(Label11->text() == QLatin1String("UTC") ? QStringLiteral("LU") : QStringLiteral("UTC"));
    const int restar = Label11->text() == QLatin1String("LU") ? 0 : DiferenciaUTC(p_.form2().Text3->text());
    const QDateTime t = HoraDePared(p_.reloj().localNow(), restar);
    Fecha->setText(TextoFechaCampo(t));
    Hora->setText(TextoHoraCampo(t));
}

void Form1::Check3_Click() {
    if (p_.PrincipalLista)
        enfocar(Corresponsal);
}

void Form1::Check4_Click() { activador->setVisible(Check4->isChecked()); }

void Form1::Combo1_Click() {
    // A change of mode resets both reports to that mode's default, even reports the operator has
    // already typed.
    const QString r = ReporteInicial(Combo1->currentText());
    RSE->setText(r);
    RSR->setText(r);
    if (p_.PrincipalLista)
        enfocar(Corresponsal);
}

void Form1::Combo2_Click() {
    if (p_.PrincipalLista)
        enfocar(Corresponsal);
}

void Form1::mhz_Click() {
    // With no kHz typed, no band is worked out and the focus does not move.
    if (Text1->text().isEmpty())
        return;
    CalcularBandaPrincipal(p_);
    if (p_.PrincipalLista)
        enfocar(Corresponsal);
}

// ---------------------------------------------------------------- keys and storing

bool Form1::Form_KeyDown(QKeyEvent *e, QWidget *receptor) {
    const int tecla = e->key();
    if (tecla == Qt::Key_Control) {
        p_.CtrlPresionado = true;
        return false;
    }
    // The real state of Ctrl: a key-up lost to a modal window must not leave it held.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    p_.CtrlPresionado = ctrl;
    // Every Ctrl shortcut returns false, so the key still reaches the focused control after its
    // action runs.
    const bool llamadaLarga = Corresponsal->text().size() >= 4;
    if (ctrl) {
        switch (tecla) {
        case Qt::Key_L:
            if (llamadaLarga)
                Command14_Click();
            return false;
        case Qt::Key_Q:
            if (llamadaLarga)
                Command13_Click();
            return false;
        case Qt::Key_X:
            if (llamadaLarga)
                Command7_Click();
            return false;
        case Qt::Key_W:
            Corresponsal->clear();
            Text2->clear();
            enfocar(Corresponsal);
            return false;
        default:
            break;
        }
    }
    // A page key pages the log; in a choice list it would also change the choice.
    auto pagina = [&](QPushButton *b, void (Form1::*accion)()) {
        if (b->isEnabled() && !b->isHidden()) // hidden while a page loads
            (this->*accion)();
        // The key is swallowed only when a choice list has it, so the list does not also change
        // its choice. Anywhere else the key goes on.
        return qobject_cast<QComboBox *>(receptor) != nullptr;
    };
    switch (tecla) {
    case Qt::Key_Escape: llamador_->detener(); return false;
    case Qt::Key_F1: llamador_->iniciar(); return false;
    case Qt::Key_PageDown: return pagina(mas, &Form1::mas_Click);
    case Qt::Key_PageUp: return pagina(menos, &Form1::menos_Click);
    case Qt::Key_Home: return pagina(anterior, &Form1::anterior_Click);
    case Qt::Key_End: return pagina(ultima, &Form1::ultima_Click);
    case Qt::Key_Return:
    case Qt::Key_Enter: caminoEnter(); return false;
    case Qt::Key_F5: editarUltimoQSO(); return false;
    default: return false;
    }
}

void Form1::Form_KeyUp(QKeyEvent *e) {
    if (e->key() == Qt::Key_Control)
        p_.CtrlPresionado = false;
}

void Form1::caminoEnter() {
    // Enter in any field first runs the same checks as storing. When they fail, the focus stays
    // and nothing is stored.
    if (!ComprobarAntesDeGuardar(p_))
        return;
    // Each code moves the focus to the next field in entry order. Obs (8) and a field without a
    // code (0) store the QSO.
    switch (p_.CampoConFoco) {
    case 1:
        if (Check1->isChecked()) {
            enfocar(Fecha);
            Fecha->setSelection(0, 2);
        } else {
            enfocar(RSE); // the clock fills date and time
            RSE->selectAll();
        }
        break;
    case 2:
        enfocar(Hora);
        Hora->setSelection(3, 2);
        break;
    case 3:
        enfocar(RSE);
        RSE->selectAll();
        break;
    case 4:
        enfocar(RSR);
        RSR->selectAll();
        break;
    // With Check2 ticked, the kHz field is skipped and RSR leads straight to the grid.
    case 5: enfocar(Check2->isChecked() ? Text2 : Text1); break;
    case 6: enfocar(Text2); break;
    case 7: enfocar(Obs); break;
    default: Command2_Click(); break;
    }
}

void Form1::Command2_Click() {
    // The button runs the same checks as Enter: a QSO without call or with bad reports is refused.
    if (!ComprobarAntesDeGuardar(p_))
        return;
    AlmacenarQSO(p_);
}

// The lookups of the call come with the online services.
void Form1::Command7_Click() { MostrarQSOsAnteriores(p_); }

void Form1::editarUltimoQSO() {
    // The count shown in Label6 is checked first, so an empty log gets the message without any
    // read from the store.
    if (CantidadDeLeyenda(Label6->text()) <= 0) {
        aviso(p_.dialogos(), QStringLiteral("No hay QSOs para Editar!"));
        return;
    }
    QString id;
    try {
        id = IdParaEditar(p_);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    if (id.isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("No hay QSOs para Editar!"));
        return;
    }
    // Both markers are set before the editor opens, so it knows which window called it and that
    // the edit did not come from a double-click.
    p_.FormularioLlamador = QStringLiteral("Form1");
    p_.EditandoDesdeLista = true;
    EditarQSOPorId(p_, id);
}

// ---------------------------------------------------------------- paging and row actions

void Form1::aplicarBotones(int pagina) {
    // With one page or none, the buttons are left as they are.
    if (p_.TotalPaginas <= 1)
        return;
    const EstadoBotonesPagina e = BotonesParaPagina(pagina, p_.TotalPaginas);
    anterior->setEnabled(e.primera);
    menos->setEnabled(e.anterior);
    mas->setEnabled(e.siguiente);
    ultima->setEnabled(e.ultima);
}

void Form1::recargarPagina() {
    ListView2->clear();
    try {
        CargarPaginaLog(p_, p_.NombreLogActual, p_.PrimerRegistroPagina);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    enfocar(Corresponsal);
}

void Form1::anterior_Click() {
    p_.PaginaActual = 1;
    aplicarBotones(1);
    p_.PrimerRegistroPagina = 1;
    recargarPagina();
}

void Form1::menos_Click() {
    p_.PaginaActual -= 1;
    aplicarBotones(p_.PaginaActual);
    // The page and its first record move together. Page 1 starts at record 1, and each step adds
    // or takes away kFilasPorPagina, so with 50 rows page 3 starts at record 101.
    p_.PrimerRegistroPagina -= kFilasPorPagina;
    recargarPagina();
}

void Form1::mas_Click() {
    p_.PaginaActual += 1;
    aplicarBotones(p_.PaginaActual);
    p_.PrimerRegistroPagina += kFilasPorPagina;
    recargarPagina();
}

void Form1::ultima_Click() {
    p_.PaginaActual = p_.TotalPaginas;
    aplicarBotones(p_.PaginaActual);
    // The last page's first record comes from the count shown in Label6, not from TotalPaginas.
    p_.PrimerRegistroPagina = PrimerRegistroUltimaPagina(CantidadDeLeyenda(Label6->text()));
    recargarPagina();
}

void Form1::Command8_Click() {
    // LeerPaginaPedida gives both the page to load and the text the box should show. Asking for
    // the page already shown only moves the focus.
    const PaginaPedida pedida = LeerPaginaPedida(Text3->text(), p_.TotalPaginas);
    if (Text3->text() != pedida.textoCaja)
        Text3->setText(pedida.textoCaja);
    if (pedida.pagina == p_.PaginaActual) {
        enfocar(Corresponsal);
        return;
    }
    p_.PaginaActual = pedida.pagina;
    aplicarBotones(pedida.pagina);
    p_.PrimerRegistroPagina = PrimerRegistroDePagina(pedida.pagina);
    recargarPagina();
}

void Form1::Command11_Click() { recargarPagina(); }

void Form1::ListView2_ColumnClick(int columna) {
    const int clave = ColumnaDeOrden(columna);
    // Each click flips ordenLista_ between 0 (ascending) and 1 (descending) whichever column was
    // clicked, so a new column keeps alternating rather than starting ascending. ColumnaDeOrden
    // may sort by a column other than the one clicked.
    ordenLista_ = 1 - ordenLista_;
    const auto orden = ordenLista_ == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    // Sorting stays on, so the pages loaded later come sorted the same way.
    ListView2->setSortingEnabled(true);
    ListView2->header()->setSortIndicator(clave, orden);
    ListView2->sortItems(clave, orden);
}

void Form1::ListView2_DblClick() {
    p_.FormularioLlamador = QStringLiteral("Form1");
    // FormularioLlamador is set even when there is nothing to edit.
    if (CantidadDeLeyenda(Label6->text()) <= 0)
        return;
    QTreeWidgetItem *fila = ListView2->currentItem();
    if (!fila || !fila->isSelected())
        return;
    p_.EditandoDesdeLista = true;
    QStringList celdas;
    // All 22 cells are passed in column order, hidden columns included.
    for (int c = 0; c < 22; ++c)
        celdas << fila->text(c);
    EditarQSODesdeFila(p_, celdas);
}

// The contest window's entry and storing: the entry fields, their checks, the store step
// (Enter) and the window's key routing.
#include "Form4.h"
#include "Form4Interno.h"
#include "ListaConcurso.h"
#include "MasterCheck.h"
#include "RegistrosConcurso.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "logstore/ReglasBanda.h"
#include "logstore/ValidacionesEntrada.h"
#include "platform/Runtime.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

using form4::colores;

// ---------------------------------------------------------------------------------------------
// CampoConcurso

CampoConcurso::CampoConcurso(QWidget *padre, Regla r, int largo)
    : EntradaFiltrada(padre, [this](QChar c) { return filtrar(c, regla); }, largo), regla(r) {
    setMaxLength(largo);
    // Date and time fields get their separator and group sizes, the dd/mm/aaaa and hh:mm shapes
    // that Fecha_LostFocus, Hora_LostFocus and the store check.
    if (r == Regla::Fecha)
        conFormato(QLatin1Char('/'), {2, 2, 4});
    else if (r == Regla::Hora)
        conFormato(QLatin1Char(':'), {2, 2});
}

// The character is upper-cased first, so the field only ever holds capitals, and then tested
// against the rule. An allowed character comes back upper-cased; a refused one comes back as a
// null QChar. For example, 'k' under Senal gives 'K', and 'k' under Serie gives a null QChar. '?'
// passes every rule but Digitos, and Libre lets everything through.
QChar CampoConcurso::filtrar(QChar c, Regla r) {
    const QChar u = rt::mayusculaCp1252(c);
    const bool digito = u >= QLatin1Char('0') && u <= QLatin1Char('9');
    const bool letra = u >= QLatin1Char('A') && u <= QLatin1Char('Z');
    const bool pregunta = u == QLatin1Char('?');
    bool ok = false;
    switch (r) {
    case Regla::Senal: ok = letra || digito || u == QLatin1Char('/') || pregunta; break;
    case Regla::Fecha: ok = digito || u == QLatin1Char('/') || pregunta; break;
    case Regla::Hora: ok = digito || u == QLatin1Char(':') || pregunta; break;
    case Regla::Serie: ok = digito || pregunta; break;
    case Regla::Intercambio: ok = letra || digito || pregunta; break;
    case Regla::Digitos: ok = digito; break;
    case Regla::Libre: return u;
    }
    return ok ? u : QChar();
}

void CampoConcurso::focusInEvent(QFocusEvent *e) {
    // The base handling runs first; the callback is optional and may be unset.
    EntradaFiltrada::focusInEvent(e);
    if (alEntrar)
        alEntrar();
}

// ---------------------------------------------------------------------------------------------
// Entry and storing

void Form4::Corresponsal_Change() {
    // Each edit of the call stops the timer, which starts again further down only when the field
    // is left empty, SYP is unchecked and Check9 is checked.
    TimerACQ->stop();
    // The candidate list and the worked-before label are reset on each change, so nothing from the
    // previous call stays on screen.
    List1->clear();
    Frame4->hide();
    Label7->hide();
    const QString senal = Corresponsal->text();
    // A failing worked-before look-up is swallowed, so typing never stops on it and Label7 stays
    // hidden.
    try {
        QString modo = Combo1->currentText();
        if (TrabajadoAntes(p_, senal, modo, Combo2->currentText()))
            Label7->show();
    } catch (const ErrorBase &) {
        // The look-up has nothing to show; the entry goes on.
    }
    // The master look-up and the country are only asked for from the third character on.
    if (senal.size() >= 3)
        BuscarEnMaster(p_, senal);
    if (senal.isEmpty()) {
        Frame4->hide();
        Label11->clear();
        ResaltarMacroESM(0);
        MCheck->clear();
        if (!SYP->isChecked() && Check9->isChecked())
            TimerACQ->start();
    }
    if (senal.size() >= 3)
        Label11->setText(PaisDeSenal(p_, senal));
    // While no sent serial is typed, F5 shows the current call and the call and empty serial are
    // stored for the macro. Otherwise F5 falls back to its fixed caption.
    if (!senal.isEmpty() && RSE->text().isEmpty()) {
        macros[4]->setText(QStringLiteral("F5-") + senal);
        p_.SenalESM = senal;
        p_.SerieESM = RSE->text();
        ResaltarMacroESM(1);
    } else {
        macros[4]->setText(QStringLiteral("F5-SuCall"));
    }
    // With SYP checked this highlight replaces whichever one was set above.
    if (SYP->isChecked())
        ResaltarMacroESM(3);
}

void Form4::Corresponsal_LostFocus() {
    colores(Corresponsal, Qt::white, Qt::black);
    const QString senal = Corresponsal->text().trimmed();
    if (senal.isEmpty())
        return;
    // Your own call typed as the other station only gets a warning. The worked-before check is
    // skipped for it.
    if (senal == Text2->text()) {
        aviso(p_.dialogos(), QStringLiteral("QSO con ") + senal + QStringLiteral(" ???"));
        return;
    }
    try {
        QString modo = Combo1->currentText();
        if (TrabajadoAntes(p_, senal, modo, Combo2->currentText()))
            Label7->show();
    } catch (const ErrorBase &) {
    }
}

// Sending the focus back to a field that does not read makes the field the operator went to
// lose it on the way: its own check keeps quiet then, so one message is shown and the focus
// stays in the field that was left.
void Form4::devolverFoco(CampoConcurso *campo, const QString &texto) {
    avisandoFechaHora_ = true;
    aviso(p_.dialogos(), texto);
    campo->setFocus();
    // The flag must be cleared after setFocus; left set, every later date and time check would
    // stay silent.
    avisandoFechaHora_ = false;
}

void Form4::Fecha_LostFocus() {
    colores(Fecha, Qt::white, Qt::black);
    if (avisandoFechaHora_)
        return;
    QString t = Fecha->text();
    // A year that reads as 0 (none typed, or 0000) is replaced by 2000. For example, "05/03/"
    // becomes "05/03/2000".
    if (rt::valEntero(t.mid(6, 4)) == 0) {
        t = t.left(6) + QStringLiteral("2000");
        Fecha->setText(t);
    }
    if (ValidarFecha(t) == 1)
        devolverFoco(Fecha, QStringLiteral("la Fecha ") + t + QStringLiteral(" no es válida!\r\n\r\nFormato: dd/mm/aaaa"));
}

void Form4::Hora_LostFocus() {
    colores(Hora, Qt::white, Qt::black);
    if (avisandoFechaHora_)
        return;
    // A time the parser reads is rewritten as two-digit HH:mm. An unreadable one stays as typed,
    // for ValidarHora to refuse.
    const QTime h = rt::leerHora(Hora->text());
    if (h.isValid())
        Hora->setText(h.toString(QStringLiteral("HH:mm")));
    if (ValidarHora(Hora->text()) == 1)
        devolverFoco(Hora, QStringLiteral("la Hora ") + Hora->text() + QStringLiteral(" no es válida!\r\n\r\nFormato: hh:mm"));
}

void Form4::Text2_Change() { macros[3]->setText(QStringLiteral("F4-") + Text2->text()); }

void Form4::Text1_LostFocus() {
    const QString t = Text1->text();
    // Short text is padded with zeros to three characters, so "7" becomes "007" and an empty field
    // becomes "000". Longer text is left as it is, because rightJustified does not cut it.
    Text1->setText(t.isEmpty() ? QStringLiteral("000") : t.rightJustified(3, '0'));
}

void Form4::mhz_Click() { Label6->setText(BandaDeMHz(rt::val(mhz->currentText()))); }

// Returns 1 at the first missing field and 0 when all are present. The fields are checked in
// order: own call, date, time, other call, sent serial, received serial. A missing other call or
// received serial only gets the focus, with no message.
int Form4::ValidarQSOConcurso() {
    if (Text2->text().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Falta su Señal Distintiva!"));
        return 1;
    }
    if (Fecha->text().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Falta la Fecha!"));
        Fecha->setFocus();
        return 1;
    }
    if (Hora->text().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Falta el QTR!"));
        Hora->setFocus();
        return 1;
    }
    if (Corresponsal->text().isEmpty()) {
        Corresponsal->setFocus();
        return 1;
    }
    if (RSE->text().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Falta la Serie Enviada"));
        RSE->setFocus();
        return 1;
    }
    if (RSR->text().isEmpty()) {
        RSR->setFocus();
        return 1;
    }
    return 0;
}

bool Form4::QSOIdentico(const QStringList &valores) {
    const QString f = Fecha->text();
    // dd/mm/aaaa is reordered to aaaammdd, the form the duplicate look-up compares against.
    const QString amd = f.mid(6, 4) + f.mid(3, 2) + f.left(2);
    try {
        return ExisteQSOIdentico(p_, valores, amd);
    } catch (const ErrorBase &e) {
        // A check that could not be made refuses the store: an unchecked QSO may be a copy.
        mensaje(p_.dialogos(), e.texto);
        // Returning true makes Form_KeyPress stop before storing.
        return true;
    }
}

void Form4::Form_KeyPress() {
    if (!Check2->isChecked())
        Timer1_Timer(); // the clock at the moment of the store, not at its last tick
    // Missing fields come first, then the validity of the date and then of the time; the first
    // failure stops the store with the focus on that field.
    if (ValidarQSOConcurso() != 0)
        return;
    // A typed date or time that was never left is checked here.
    if (ValidarFecha(Fecha->text()) == 1) {
        aviso(p_.dialogos(), QStringLiteral("la Fecha ") + Fecha->text() +
                                 QStringLiteral(" no es válida!\r\n\r\nFormato: dd/mm/aaaa"));
        Fecha->setFocus();
        return;
    }
    if (ValidarHora(Hora->text()) == 1) {
        aviso(p_.dialogos(), QStringLiteral("la Hora ") + Hora->text() +
                                 QStringLiteral(" no es válida!\r\n\r\nFormato: hh:mm"));
        Hora->setFocus();
        return;
    }
    MCheck->clear();
    const QDate d = rt::leerFecha(Fecha->text());
    const QTime t = rt::leerHora(Hora->text());
    // Date and time are stored as yyyyMMdd and HHmm, parsed from the checked fields.
    const QString fecha = d.toString(QStringLiteral("yyyyMMdd"));
    const QString hora = t.toString(QStringLiteral("HHmm"));
    const QString banda = Combo2->currentText(), modo = Combo1->currentText();
    // The list is sized to vcCantidad and filled by the vc indices. The contest name from Label2
    // goes into both vcNombreLog and vcPvO.
    QStringList v(vcCantidad);
    v[vcEstacion] = Corresponsal->text();
    v[vcBanda] = banda;
    v[vcModo] = modo;
    v[vcRSE] = RSE->text();
    v[vcRSR] = RSR->text();
    v[vcFecha] = fecha;
    v[vcHora] = hora;
    v[vcMiCall] = Text2->text();
    v[vcNombreLog] = Label2->text();
    v[vcFrecuencia] = FrecuenciaPorDefecto(banda, modo);
    v[vcPvO] = Label2->text();
    v[vcNombreSat] = Label3->text();
    // The previous text of lcontrol is kept so that a failed store can put it back.
    const QString antes = lcontrol->text();
    lcontrol->setText(QStringLiteral("0"));
    // A duplicate, or a check that could not be made, leaves every field as typed for the
    // operator.
    if (QSOIdentico(v))
        return;
    try {
        GuardarQSOConcurso(p_, v);
    } catch (const ErrorBase &e) {
        lcontrol->setText(antes);
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    // Label9 holds the count as "N QSOs"; its number goes up by one after each stored QSO.
    Label9->setText(QString::number(rt::valEntero(Label9->text()) + 1) + QStringLiteral(" QSOs"));
    Corresponsal->clear();
    // In an "Incremental" contest the sent serial goes up by one, written without leading zeros,
    // so "007" becomes "8".
    if (Label3->text() == QLatin1String("Incremental"))
        RSE->setText(QString::number(rt::valEntero(RSE->text()) + 1));
    RSR->clear();
    // With Check2 checked the clock is not refreshed at the store, so the focus goes to the time
    // field; otherwise it goes to the next call.
    if (Check2->isChecked())
        Hora->setFocus();
    else
        Corresponsal->setFocus();
}

bool Form4::eventFilter(QObject *o, QEvent *e) {
    // The filter is watching several widgets, so the checks are ordered: the pointer events of the
    // two widgets are taken first, then keys.
    if (o == MCheck->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        MCheck_DblClick(static_cast<QMouseEvent *>(e)->position().toPoint());
        return true;
    }
    if (o == Picture1 && e->type() == QEvent::MouseButtonPress) {
        Picture1_Click();
        return true;
    }
    // Key releases are passed on to Form_KeyUp but not consumed, so the widget still receives
    // them.
    if (e->type() == QEvent::KeyRelease)
        Form_KeyUp(static_cast<QKeyEvent *>(e));
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        // Ctrl+C, Ctrl+A and Ctrl+F belong to the menu once its entries can be used, also in a
        // text field: left unaccepted, the override lets the shortcut take the key.
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->modifiers() == Qt::ControlModifier) {
            for (QAction *a : {eca, ead, IMP_C_FT8})
                if (a->isEnabled() && a->shortcut().matches(QKeySequence(k->keyCombination())) == QKeySequence::ExactMatch)
                    return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Form_KeyDown gets the first say on a key press, then the optional teclaPrevia hook. Only
        // after both does Enter store the QSO, from whichever filtered widget has the focus.
        if (Form_KeyDown(k))
            return true;
        if (teclaPrevia && teclaPrevia(k))
            return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Form_KeyPress();
            return true;
        }
        if (k->key() == Qt::Key_Escape)
            return true; // Esc belongs to the keyer (a stop request), never to closing the window
        if (o == MCheck || o == MCheck->viewport())
            return true; // the box takes no key
    }
    return QDialog::eventFilter(o, e);
}

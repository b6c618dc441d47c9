/*
 * Sends typed text through the contest keyer from a single-line box. Enter and Esc are caught both
 * by an event filter on the box and by the dialog's own key handler, and both routes end in
 * Form_KeyPress.
 */
#include "Form22.h"
#include "mainwindow/Disposicion.h"

#include "ManipuladorCW.h"
#include "app/Controles.h"
#include "app/EntradaFiltrada.h"
#include "app/Programa.h"

#include <QKeyEvent>
#include <QLineEdit>

Form22::Form22(Programa &p, QWidget *padre) : QDialog(padre), p_(p) {
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("Tx por teclado"));
    // 480 by 60 pixels.
    setFixedSize(7200 / 15, 900 / 15);
    // What arrives goes in as typed: a tab or a line break is nothing the keyer sends.
    Text1 = controles::crear<EntradaFiltrada>(this, QStringLiteral("Text1"), 120, 240, 6960, 420);
    QFont f = Text1->font();
    f.setPointSize(12);
    Text1->setFont(f);
    // The filter lets Enter and Esc act before the line edit handles them.
    Text1->installEventFilter(this);
    AjustarDialogoAPantalla(p_, this);
}

void Form22::Form_KeyPress(int tecla) {
    ManipuladorCW &m = p_.manipulador();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        p_.ceder();
        // The box keeps its text; the text replaces what was still to be sent.
        m.ponerTextoCW(Text1->text());
        m.EnviarCW();
    } else if (tecla == Qt::Key_Escape) {
        // The flag makes the contest window's opening step skip once when it is activated again.
        p_.TecladoCWCerrado = true;
        m.detener();
        // Clearing after detener leaves nothing pending for a later EnviarCW.
        m.ponerTextoCW(QString());
        done(QDialog::Rejected);
    }
}

bool Form22::eventFilter(QObject *o, QEvent *e) {
    if (o == Text1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
            Form_KeyPress(k);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Form22::keyPressEvent(QKeyEvent *e) {
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
        Form_KeyPress(k);
        return;
    }
    QDialog::keyPressEvent(e);
}

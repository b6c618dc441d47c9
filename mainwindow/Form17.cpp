/*
 * Builds the previous-QSOs dialog, a grey list with bold green text inside a group box, and sends
 * Escape to Form_KeyDown from two places: the event filter on the list and the dialog's own key
 * handler. Form_KeyDown returns true only for the key it handles.
 */
#include "Form17.h"
#include "Disposicion.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

Form17::Form17(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form17"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint); // no minimise or full size
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSizeF(9.75);
    fuente.setBold(true);
    List1->setFont(fuente);
    QPalette colores = List1->palette();
    colores.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
    colores.setColor(QPalette::Text, QColor(0x00, 0xFF, 0x00));
    List1->setPalette(colores);
    auto *marco = new QVBoxLayout(Frame1);
    marco->addWidget(List1);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(Frame1);
    resize(640, 320);
    // The filter lets Form_KeyDown see each key pressed while the list has the focus, before the
    // list itself handles it.
    List1->installEventFilter(this);
    AjustarDialogoAPantalla(p_, this);
}

Form17::~Form17() = default;

bool Form17::Form_KeyDown(int tecla) {
    if (tecla != Qt::Key_Escape)
        return false;
    hide(); // stays loaded; the opener's modal call returns
    return true;
}

// Only a key that Form_KeyDown handles is swallowed here; every other event goes on to the list as
// usual.
bool Form17::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent *>(e)->key()))
        return true;
    return QDialog::eventFilter(o, e);
}

void Form17::keyPressEvent(QKeyEvent *e) {
    if (!Form_KeyDown(e->key()))
        QDialog::keyPressEvent(e);
}

#include "EntradaFiltrada.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace {
bool esControl(QChar c) { return c.category() == QChar::Other_Control; }

// What never goes into a one-line value: a control (tab, line breaks), the line and paragraph
// separators, the byte order mark.
bool rompeLaLinea(QChar c) {
    return esControl(c) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar::ByteOrderMark;
}

// Keys that only change what the next key types.
bool esModificador(int k) {
    switch (k) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return k >= Qt::Key_Dead_Grave && k <= Qt::Key_Dead_Longsolidusoverlay;
    }
}

// A key that carries text for the field, as a line edit would insert it: a character typed
// plainly or with Shift, or held with Alt, Meta or Ctrl+Alt (AltGr on some keyboards), or a
// format character held with Ctrl+Shift. Ctrl alone or with Shift, and a standard key sequence
// (select all, copy, undo, ...), are commands.
bool esTexto(const QKeyEvent *e) {
    const QString t = e->text();
    if (t.isEmpty() || esControl(t.at(0)))
        return false;
    const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier |
                                                      Qt::ShiftModifier);
    if (!(m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return true;
    if (t.at(0).category() != QChar::Other_Format &&
        (m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    for (int k = QKeySequence::HelpContents; k <= QKeySequence::Cancel; ++k)
        if (e->matches(QKeySequence::StandardKey(k)))
            return false;
    return true;
}

// The paste entry of the standard context menu. Some Qt versions name it, the others connect it
// by the slot's signature.
bool esPegar(QAction *a, QLineEdit *campo) {
    if (a->objectName() == QLatin1String("edit-paste"))
        return true;
    return QObject::disconnect(a, SIGNAL(triggered()), campo, SLOT(paste())) ||
           QObject::disconnect(a, &QAction::triggered, campo, &QLineEdit::paste);
}
} // namespace

EntradaFiltrada::EntradaFiltrada(QWidget *padre, Filtro f, int limite)
    : QLineEdit(padre), filtro(std::move(f)), limite_(limite) {}

void EntradaFiltrada::conFormato(QChar separador, QList<int> anchos) { tecleo_.emplace(separador, std::move(anchos)); }

void EntradaFiltrada::llenar(const QString &valor) {
    if (limite_ > 0)
        setMaxLength(std::max(limite_, static_cast<int>(valor.size())));
    setText(valor);
}

void EntradaFiltrada::escribir(const QString &texto) {
    if (isReadOnly())
        return;
    for (QChar tecleado : texto) {
        if (rompeLaLinea(tecleado))
            continue;
        const QChar c = filtro ? filtro(tecleado) : tecleado;
        if (c.isNull())
            continue;
        if (tecleo_) {
            tecleo_->escribir(this, c, limite_ > 0 ? limite_ : maxLength());
            continue;
        }
        // A character goes in where typing it would: over the selection, while the typing
        // limit leaves room (a longer stored value is kept, and takes nothing more).
        const int queda = static_cast<int>(text().size() - selectedText().size());
        if (limite_ > 0 && queda >= limite_)
            continue;
        insert(QString(c));
    }
}

void EntradaFiltrada::cortarTecleo() {
    if (tecleo_)
        tecleo_->reiniciar();
}

void EntradaFiltrada::keyPressEvent(QKeyEvent *e) {
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(e); // returnPressed, as from any line edit
        e->ignore();                 // and the key goes on to the window
        return;
    }
    if (k == Qt::Key_Escape) {
        e->ignore(); // the window's
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        escribir(QGuiApplication::clipboard()->text());
        return;
    }
    // A key the window takes as a shortcut never gets here; any other key with text is typed.
    if (esTexto(e)) {
        escribir(e->text());
        return;
    }
    if (!esModificador(k))
        cortarTecleo();
    QLineEdit::keyPressEvent(e);
}

void EntradaFiltrada::inputMethodEvent(QInputMethodEvent *e) {
    const QString dado = e->commitString();
    if (dado.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    if (e->replacementLength() > 0)
        setSelection(cursorPosition() + e->replacementStart(), e->replacementLength());
    escribir(dado);
    // What the input method is still composing is shown as it says.
    QInputMethodEvent resto(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&resto);
}

void EntradaFiltrada::mousePressEvent(QMouseEvent *e) {
    cortarTecleo();
    QLineEdit::mousePressEvent(e);
}

void EntradaFiltrada::mouseReleaseEvent(QMouseEvent *e) {
    QClipboard *portapapeles = QGuiApplication::clipboard();
    if (e->button() == Qt::MiddleButton && !isReadOnly() && portapapeles->supportsSelection()) {
        // The X selection goes in where the press put the cursor.
        deselect();
        escribir(portapapeles->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void EntradaFiltrada::dropEvent(QDropEvent *e) {
    if (e->source() == this || isReadOnly() || !e->mimeData()->hasText()) {
        QLineEdit::dropEvent(e); // text moved within the field was already typed
        return;
    }
    // Dropped text is typed where it is dropped; over a whole date or time, which it replaces.
    cortarTecleo();
    if (tecleo_)
        selectAll();
    else
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
    escribir(e->mimeData()->text());
    e->acceptProposedAction();
}

void EntradaFiltrada::contextMenuEvent(QContextMenuEvent *e) {
    // The standard menu, shown as the line edit shows it, with its paste typed.
    QMenu *m = createStandardContextMenu();
    m->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *a : m->actions()) {
        if (esPegar(a, this)) {
            disconnect(a, &QAction::triggered, this, nullptr);
            connect(a, &QAction::triggered, this, [this] { escribir(QGuiApplication::clipboard()->text()); });
        }
    }
    m->popup(e->globalPos());
}

void EntradaFiltrada::focusInEvent(QFocusEvent *e) {
    QLineEdit::focusInEvent(e);
    cortarTecleo();
}

void EntradaFiltrada::focusOutEvent(QFocusEvent *e) {
    QLineEdit::focusOutEvent(e);
    const Qt::FocusReason r = e->reason();
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
        return;
    if (alSalir && window()->isVisible())
        alSalir();
}

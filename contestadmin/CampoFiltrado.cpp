/*
 * Line edit whose typed characters and pastes all go through escribir, which runs the text through
 * TextoFiltrado with the filter and inserts whatever survives. Return, Enter and Escape are left
 * to the window, control characters and Ctrl combinations go to QLineEdit, and losing the focus to
 * another control runs alSalir. llenar puts stored values in without filtering.
 */
#include "CampoFiltrado.h"

#include "app/EntradaFiltrada.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <algorithm>

CampoFiltrado::CampoFiltrado(QWidget *padre, Filtro f, int lim) : QLineEdit(padre), filtro(std::move(f)), limite(lim) {
    if (limite > 0)
        setMaxLength(limite);
}

void CampoFiltrado::llenar(const QString &valor) {
    if (limite > 0)
        setMaxLength(std::max(limite, static_cast<int>(valor.size())));
    setText(valor);
}

void CampoFiltrado::escribir(const QString &texto) {
    const QString s = TextoFiltrado(texto, [this](QChar c) { return filtro ? filtro(c) : c; });
    if (!s.isEmpty())
        insert(s);
}

void CampoFiltrado::keyPressEvent(QKeyEvent *e) {
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
        e->ignore(); // the window handles them
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        escribir(QApplication::clipboard()->text());
        return;
    }
    const QString t = e->text();
    // Characters below 0x20 and DEL count as non-characters and, like Ctrl combinations, get
    // QLineEdit's own handling.
    const bool caracter = !t.isEmpty() && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7f;
    if (!caracter || (e->modifiers() & Qt::ControlModifier)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    escribir(t);
}

void CampoFiltrado::focusOutEvent(QFocusEvent *e) {
    QLineEdit::focusOutEvent(e);
    const Qt::FocusReason r = e->reason();
    // Losing the focus to another window, a popup or the menu bar does not count as leaving the
    // box.
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
        return;
    if (alSalir && window()->isVisible())
        alSalir();
}

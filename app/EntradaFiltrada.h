#pragma once
// A one-line field whose typed and pasted text goes through the field's own filter: Enter is
// left to the window, and leaving the field for another control of the window calls alSalir.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <functional>

// What of texto goes into a field: filtro gives each character as it goes in, or a null QChar for
// one left out.
template <typename Filtro> QString TextoFiltrado(const QString &texto, Filtro &&filtro) {
    QString s;
    for (QChar c : texto) {
        const QChar f = filtro(c);
        if (!f.isNull())
            s += f;
    }
    return s;
}

class EntradaFiltrada : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> alSalir;

protected:
    // Inserts what of `texto` passes the field's filter.
    virtual void escribir(const QString &texto) = 0;
    // A character key that reaches the editor as it is, without the filter.
    virtual bool teclaDirecta(QKeyEvent *e) const { return e->modifiers() & (Qt::ControlModifier | Qt::AltModifier); }
    // Whether the context menu's paste goes through the filter too.
    virtual bool pegadoFiltrado() const { return true; }

    void keyPressEvent(QKeyEvent *e) override {
        const int k = e->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            e->ignore();
            return;
        }
        if (e->matches(QKeySequence::Paste)) {
            escribir(QApplication::clipboard()->text());
            return;
        }
        const QString t = e->text();
        const bool caracter = !t.isEmpty() && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7f;
        if (!caracter || teclaDirecta(e)) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        escribir(t);
    }

    void focusOutEvent(QFocusEvent *e) override {
        QLineEdit::focusOutEvent(e);
        const Qt::FocusReason r = e->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
            return;
        if (!window()->isVisible() || !alSalir)
            return;
        alSalir();
    }

    void contextMenuEvent(QContextMenuEvent *e) override {
        QMenu *m = createStandardContextMenu();
        for (QAction *a : m->actions()) {
            if (a->objectName() == QLatin1String("edit-paste") && pegadoFiltrado()) {
                disconnect(a, &QAction::triggered, nullptr, nullptr);
                connect(a, &QAction::triggered, this, [this] { escribir(QApplication::clipboard()->text()); });
            }
        }
        m->exec(e->globalPos());
        delete m;
    }
};

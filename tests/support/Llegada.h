#pragma once
// The ways text reaches a one-line field, as an operator uses them: typed key by key, Ctrl+V,
// Shift+Insert, the field's own context menu ("Pegar" chosen in the real menu), a drop of text
// from another program, and keys typed with a modifier held that still carry their character
// (Alt, Ctrl+Alt and Meta as X11 gives them, AltGr's third level, and a format character such as
// a zero-width joiner typed with Ctrl+Shift). The middle-button paste of the X selection is not
// among them: the offscreen platform the tests run on has no selection clipboard.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QtTest>

namespace llegada {

enum class Via { Teclas, CtrlV, MayusInsert, Menu, Soltar, Alt, CtrlAlt, Meta, AltGr, CtrlMayus };

inline const QList<Via> &todas() {
    static const QList<Via> v = {Via::Teclas, Via::CtrlV,   Via::MayusInsert, Via::Menu,  Via::Soltar,
                                 Via::Alt,    Via::CtrlAlt, Via::Meta,        Via::AltGr, Via::CtrlMayus};
    return v;
}

inline const char *nombre(Via v) {
    switch (v) {
    case Via::Teclas: return "tecleado";
    case Via::CtrlV: return "Ctrl+V";
    case Via::MayusInsert: return "Mayús+Insert";
    case Via::Menu: return "menú Pegar";
    case Via::Soltar: return "soltado";
    case Via::Alt: return "Alt";
    case Via::CtrlAlt: return "Ctrl+Alt";
    case Via::Meta: return "Meta";
    case Via::AltGr: return "AltGr";
    case Via::CtrlMayus: return "Ctrl+Mayús";
    }
    return "";
}

// One key of the keyboard carrying the character, with the modifiers held.
inline void teclaDe(QWidget *w, QChar c, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    const Qt::Key k = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, w, k, QString(c), mod);
}

// The modifiers a way types a character with. A third level (AltGr, or Ctrl+Alt where a keyboard
// gives AltGr so) gives digits, signs and letters beyond A-Z; a letter of A-Z is typed plainly (Ctrl
// held with it would be the window's Ctrl command). A format character is the only one that
// Ctrl+Shift gives.
inline Qt::KeyboardModifiers modificadores(Via v, QChar c) {
    const bool letraAZ = c.toUpper() >= u'A' && c.toUpper() <= u'Z';
    switch (v) {
    case Via::Alt: return Qt::AltModifier;
    case Via::CtrlAlt: return letraAZ ? Qt::NoModifier : Qt::ControlModifier | Qt::AltModifier;
    case Via::Meta: return Qt::MetaModifier;
    case Via::AltGr: return letraAZ ? Qt::NoModifier : Qt::GroupSwitchModifier;
    case Via::CtrlMayus:
        return c.category() == QChar::Other_Format ? Qt::ControlModifier | Qt::ShiftModifier : Qt::NoModifier;
    default: return Qt::NoModifier;
    }
}

// Right click and the field's context menu; the paste entry is chosen with the keyboard in the
// menu itself. False when no menu or no paste entry came up.
inline bool pegarConMenu(QLineEdit *campo, QPoint punto) {
    bool elegida = false, visto = false;
    // A menu run with exec() is looked at from its own loop, one shown with popup() once the
    // events run.
    QTimer::singleShot(0, campo, [&elegida, &visto] {
        visto = true;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions()) {
            const QString t = a->text().section(QLatin1Char('\t'), 0, 0);
            if (t == QLatin1String("&Paste") || t == QLatin1String("&Pegar")) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                elegida = true;
                return;
            }
        }
        menu->close();
    });
    QTest::mousePress(campo, Qt::RightButton, {}, punto);
    QContextMenuEvent e(QContextMenuEvent::Mouse, punto, campo->mapToGlobal(punto));
    QApplication::sendEvent(campo, &e);
    QTest::mouseRelease(campo, Qt::RightButton, {}, punto);
    if (!QTest::qWaitFor([&visto] { return visto && !QApplication::activePopupWidget(); }, 2000))
        return false;
    // A desktop leaves the window active under its menus; the offscreen platform takes the
    // activation away with the closed menu.
    QCoreApplication::processEvents();
    if (!QApplication::activeWindow())
        QApplication::setActiveWindow(campo->window());
    return QTest::qWaitFor([campo] { return campo->window()->isActiveWindow(); }, 2000) && elegida;
}

// Text dragged from another program and dropped at punto.
inline void soltar(QLineEdit *campo, const QString &texto, QPoint punto) {
    QMimeData datos;
    datos.setText(texto);
    QDragEnterEvent entra(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(campo, &entra);
    QDragMoveEvent mueve(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(campo, &mueve);
    QDropEvent suelta(QPointF(punto), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(campo, &suelta);
}

// The first point of the field, where a drop goes in front of its text.
inline QPoint alPrincipio(QLineEdit *campo) { return QPoint(campo->contentsRect().left() + 1, campo->height() / 2); }
// A point past the field's text, where a drop goes at its end.
inline QPoint alFinal(QLineEdit *campo) { return QPoint(campo->width() - 4, campo->height() / 2); }

// Puts texto into the focused field the way v gives it; a drop lands at `donde` (the end of
// the field when null), the context menu opens at the end of the field. False when the menu
// did not offer its paste.
inline bool poner(QLineEdit *campo, Via v, const QString &texto, QPoint donde = {}) {
    switch (v) {
    case Via::Teclas: // a line break or a tab is no character typed into a field
    case Via::Alt:
    case Via::CtrlAlt:
    case Via::Meta:
    case Via::AltGr:
    case Via::CtrlMayus:
        for (QChar c : texto)
            if (c.category() != QChar::Other_Control)
                teclaDe(campo, c, modificadores(v, c));
        return true;
    case Via::CtrlV:
        QGuiApplication::clipboard()->setText(texto);
        QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
        return true;
    case Via::MayusInsert:
        QGuiApplication::clipboard()->setText(texto);
        QTest::keyClick(campo, Qt::Key_Insert, Qt::ShiftModifier);
        return true;
    case Via::Menu:
        QGuiApplication::clipboard()->setText(texto);
        return pegarConMenu(campo, alFinal(campo));
    case Via::Soltar:
        soltar(campo, texto, donde.isNull() ? alFinal(campo) : donde);
        return true;
    }
    return false;
}

// A table's column "via", a row for each way.
inline void filasPorVia() {
    QTest::addColumn<int>("via");
    for (Via v : todas())
        QTest::newRow(nombre(v)) << int(v);
}

// Empties the field, gives it the focus and puts texto in the way v gives it: the field's text
// then, or a note that the way failed.
inline QString enCampo(QLineEdit *campo, Via v, const QString &texto) {
    campo->clear();
    campo->setFocus();
    return poner(campo, v, texto) ? campo->text() : QStringLiteral("(%1 no llegó)").arg(QLatin1String(nombre(v)));
}

// Keys typed into the focused field, written as a line: "<" Backspace, ">" Delete, "{" Left,
// "}" Right, "|" a click where the cursor is (which must leave it there), any other character
// typed. A line starting "pegar:", "insert:", "menu:" or "soltar:" puts the rest in with Ctrl+V,
// Shift+Insert, the context menu, or dropped in front of the field. An empty string when all
// went as said, else what did not.
inline QString teclear(QLineEdit *campo, const QString &linea) {
    const struct {
        const char *prefijo;
        Via via;
    } vias[] = {{"pegar:", Via::CtrlV}, {"insert:", Via::MayusInsert}, {"menu:", Via::Menu}, {"soltar:", Via::Soltar}};
    for (const auto &v : vias)
        if (linea.startsWith(QLatin1String(v.prefijo)))
            return poner(campo, v.via, linea.mid(qstrlen(v.prefijo)), alPrincipio(campo)) ? QString()
                                                                                           : QStringLiteral("sin menú");
    for (QChar c : linea) {
        if (c == QLatin1Char('<')) {
            QTest::keyClick(campo, Qt::Key_Backspace);
        } else if (c == QLatin1Char('>')) {
            QTest::keyClick(campo, Qt::Key_Delete);
        } else if (c == QLatin1Char('{')) {
            QTest::keyClick(campo, Qt::Key_Left);
        } else if (c == QLatin1Char('}')) {
            QTest::keyClick(campo, Qt::Key_Right);
        } else if (c == QLatin1Char('|')) {
            const int cursor = campo->cursorPosition();
            QTest::mouseClick(campo, Qt::LeftButton, {},
                              cursor == campo->text().size()
                                  ? alFinal(campo)
                                  : campo->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
            if (campo->cursorPosition() != cursor)
                return QStringLiteral("el clic movió el cursor a %1").arg(campo->cursorPosition());
        } else {
            QTest::keyClicks(campo, QString(c));
        }
    }
    return {};
}

} // namespace llegada

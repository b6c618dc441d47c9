/*
 * Keeps a job window's modality through an application-wide event filter instead of Qt's modality.
 * The constructor records every other visible top-level window, with its native window, as
 * blocked, along with the windows whose close box is heard. eventFilter maps each input event's
 * target to one of those windows through bloqueadaDe, then swallows the event or brings the job's
 * window forward. MostrarConModalidadPropia shows a dialog without Qt modality under such a filter
 * and runs a local loop until the dialog hides or is destroyed.
 */
#include "ModalidadPropia.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>

ModalidadPropia::ModalidadPropia(QWidget *ventana, const QList<QWidget *> &cierreOido) : ventana_(ventana) {
    // Only windows visible at this moment are blocked, so windows shown later, such as questions
    // asked during the job, take input.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != ventana && w->isVisible()) {
            bloqueadas_ << w;
            if (w->windowHandle())
                ventanasBloqueadas_ << w->windowHandle();
        }
    for (QWidget *w : cierreOido)
        oidas_ << w;
    // A filter on the application sees each object's events before the object itself does.
    qApp->installEventFilter(this);
}

ModalidadPropia::~ModalidadPropia() {
    // qApp is null once the application object is gone, and then there is nothing to remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

QObject *ModalidadPropia::bloqueadaDe(QObject *o) const {
    // A QWindow target is the native window that receives the window system's close, matched
    // against the recorded handles.
    if (auto *v = qobject_cast<QWindow *>(o)) {
        for (const QPointer<QWindow> &b : ventanasBloqueadas_)
            if (b == v)
                return v;
        return nullptr;
    }
    QWidget *w = qobject_cast<QWidget *>(o);
    // An action counts as belonging to the first widget it is attached to, and a shortcut to its
    // parent widget.
    if (auto *a = qobject_cast<QAction *>(o)) {
        for (QObject *asociado : a->associatedObjects())
            if ((w = qobject_cast<QWidget *>(asociado)))
                break;
    } else if (auto *s = qobject_cast<QShortcut *>(o)) {
        w = s->parentWidget();
    }
    if (!w)
        return nullptr;
    // Any child widget resolves to its top-level window, so a button inside a blocked window is
    // blocked too.
    QWidget *tope = w->window();
    for (const QPointer<QWidget> &b : bloqueadas_)
        if (b == tope)
            return tope;
    return nullptr;
}

bool ModalidadPropia::eventFilter(QObject *o, QEvent *e) {
    switch (e->type()) {
    case QEvent::Close: {
        // The window system's close of a blocked window: only the heard ones take it.
        if (!e->spontaneous())
            return false;
        QObject *b = bloqueadaDe(o);
        if (!b)
            return false;
        // b may be a widget or a QWindow, so a heard window is matched either way.
        for (const QPointer<QWidget> &w : oidas_)
            if (w && (w == b || w->windowHandle() == b))
                return false;
        e->ignore();
        return true;
    }
    case QEvent::WindowActivate:
        // A blocked window the window system made active (a click on its title bar or close box,
        // or its focus given back after the quit question): the job's window comes back over it.
        if (o->isWidgetType() && bloqueadaDe(o) == o && ventana_ && ventana_->isVisible())
            QTimer::singleShot(0, ventana_, [v = ventana_] {
                if (v && v->isVisible()) {
                    v->raise();
                    v->activateWindow();
                }
            });
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        // The press is eaten, and the job's window is brought forward instead.
        if (!bloqueadaDe(o))
            return false;
        if (ventana_ && ventana_->isVisible()) {
            ventana_->raise();
            ventana_->activateWindow();
        }
        return true;
    case QEvent::ShortcutOverride:
        if (!bloqueadaDe(o))
            return false;
        // Accepting the override consumes the key as the widget's own, so no shortcut fires; the
        // KeyPress that follows is dropped below.
        e->accept(); // no shortcut of a blocked window runs
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // The rest of each gesture is dropped without a word; paint, resize and other events pass.
        return bloqueadaDe(o) != nullptr;
    default:
        return false;
    }
}

namespace {
// Ends a loop when the watched window hides.
class AlOcultar : public QObject {
public:
    AlOcultar(QWidget *w, QEventLoop &bucle) : w_(w), bucle_(bucle) { w->installEventFilter(this); }
    ~AlOcultar() override {
        if (w_)
            w_->removeEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override {
        if (o == w_ && e->type() == QEvent::Hide)
            bucle_.quit();
        return false;
    }

private:
    QPointer<QWidget> w_;
    QEventLoop &bucle_;
};
} // namespace

void MostrarConModalidadPropia(QDialog &d, const QList<QWidget *> &cierreOido) {
    // The QPointer notices when handlers run during show delete the dialog.
    QPointer<QDialog> dialogo = &d;
    // Qt modality would block every other window, including the heard ones.
    d.setWindowModality(Qt::NonModal);
    ModalidadPropia modalidad(&d, cierreOido);
    QEventLoop bucle;
    AlOcultar vigia(&d, bucle);
    // Destruction also ends the loop, since a deleted dialog may never send Hide.
    QObject::connect(&d, &QObject::destroyed, &bucle, &QEventLoop::quit);
    d.show();
    // A dialog hidden during show has already sent its Hide, and the loop would never end.
    if (!dialogo || !dialogo->isVisible())
        return; // hidden as it was shown
    dialogo->raise();
    dialogo->activateWindow();
    // On return, vigia and modalidad are destroyed in reverse order, removing both filters.
    bucle.exec(QEventLoop::DialogExec);
}

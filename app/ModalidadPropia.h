#pragma once
// The modality of a long job's window kept by the program instead of Qt. Qt drops the close box
// of every window a modal one blocks, so under a modal job window the main window's close box
// would go unheard until the job ends. While a ModalidadPropia lives, the operator's keys, clicks,
// wheel and shortcuts reach only its window and the windows shown after it began (the boxes
// asked meanwhile); a click on another window brings the job's window to the front; the close
// box of the windows named as heard reaches them, that of the others is dropped as Qt drops it.
#include <QList>
#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;
class QWindow;

class ModalidadPropia : public QObject {
public:
    // ventana must not be shown modally by Qt itself (a Qt-modal window blocks every other).
    ModalidadPropia(QWidget *ventana, const QList<QWidget *> &cierreOido);
    ~ModalidadPropia() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The window of the blocked ones that o belongs to; null when o may take input.
    QObject *bloqueadaDe(QObject *o) const;
    QPointer<QWidget> ventana_;
    QList<QPointer<QWidget>> bloqueadas_;
    QList<QPointer<QWindow>> ventanasBloqueadas_;
    QList<QPointer<QWidget>> oidas_;
};

// Shows the dialog under ModalidadPropia and returns once it is hidden or gone, or the program
// ends (QCoreApplication::exit ends every loop).
void MostrarConModalidadPropia(QDialog &d, const QList<QWidget *> &cierreOido);

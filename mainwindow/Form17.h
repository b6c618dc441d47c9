#pragma once
// The previous-QSOs list: the QSOs of the current log with the typed call; Esc hides it.
#include <QDialog>

class Programa;
class QGroupBox;
class QListWidget;

class Form17 : public QDialog {
    Q_OBJECT
public:
    explicit Form17(Programa &p);
    ~Form17() override;

    QGroupBox *Frame1;
    QListWidget *List1;

    // Key preview: Esc hides the window, whichever control has the focus.
    bool Form_KeyDown(int tecla);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    Programa &p_;
};

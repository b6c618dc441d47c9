#pragma once
// Keyboard sending "Tx por teclado": Enter sends the typed text in CW, Esc stops and closes.
#include <QDialog>

class Programa;
class QLineEdit;

class Form22 : public QDialog {
    Q_OBJECT
public:
    Form22(Programa &p, QWidget *padre = nullptr);

    QLineEdit *Text1;

    // The window sees every key before its box.
    void Form_KeyPress(int tecla);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    Programa &p_;
};

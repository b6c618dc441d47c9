#pragma once
// Help of the import window's SOTA and POTA boxes: which ADIF fields those loggers use.
#include <QDialog>

class Programa;
class QGroupBox;
class QLabel;

class Form21 : public QDialog {
    Q_OBJECT
public:
    explicit Form21(Programa &p);

    QGroupBox *Frame1;
    QLabel *Label1;

    void Form_Activate();
    static QString TextoAyuda();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    Programa &p_;
};

#pragma once
// The contest window.
#include <QMainWindow>

class Programa;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

class Form4 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form4(Programa &p);
    ~Form4() override;

    QGroupBox *Frame2; // master check
    QLabel *Label8;    // transmit indicator
    QComboBox *Combo3; // keyer port
    QCheckBox *Check3; // keyer DTR
    QCheckBox *Check4; // keyer RTS

private:
    Programa &p_;
};

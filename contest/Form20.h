#pragma once
// The macro editor "Macros CW": the seven macros of F1 to F7 with the legend of their variables.
#include <QDialog>

class Programa;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Form20 : public QDialog {
    Q_OBJECT
public:
    Form20(Programa &p, QWidget *padre = nullptr);

    QGroupBox *Frame1; // "Variables"
    QGroupBox *Frame2; // "Macros"
    QLabel *Label2[8] = {}; // legend text, rows 0 to 4, 6 and 7
    QLabel *Label3[8] = {}; // legend variable
    QLabel *Label1[7];      // "F1" to "F7"
    QLineEdit *Text1[7];
    QPushButton *Command1; // "Aceptar"
    QPushButton *Command2; // "Cancelar"
    QPushButton *Command3; // "Botón de Pánico (macros default)"

    void Form_Activate();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Form_KeyDown(int tecla);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    // Writes the macros; reports a file that cannot be written (the old one is kept).
    bool guardar();

    Programa &p_;
};

#pragma once
// The Cabrillo header dialog: the header values of the export, the QSO lines of the contest
// and the button that writes the file.
#include <QDialog>

class Programa;
class EntradaFiltrada;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Form9 : public QDialog {
    Q_OBJECT
public:
    explicit Form9(Programa &p);
    ~Form9() override;

    EntradaFiltrada *Text1; // own call
    QLineEdit *Text2;     // name
    QLineEdit *Text3;     // contest
    QLineEdit *Text4;     // address lines
    QLineEdit *Text5;
    QLineEdit *Text6;
    QLineEdit *Text7; // e-mail
    QLineEdit *Text9; // operators
    QPlainTextEdit *Text8; // QSO lines, then the whole log
    QComboBox *Combo1;     // operator category
    QComboBox *Combo2;     // power
    QComboBox *Combo3;     // band
    QComboBox *Combo4;     // mode
    QComboBox *Combo5;     // overlay
    static constexpr int kEtiquetas = 11;
    QLabel *Label2[kEtiquetas]; // captions; Label2[5] is "Operadores"
    QPushButton *Command1;      // "Cabrillo"

    // The own call of the contest window, put into Text1 when the dialog is shown.
    QString senalConcurso;

    void Form_Activate();
    void Combo1_Click();
    void Command1_Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Programa &p_;
};

#pragma once
// The settings window "Configuración": the live store of the station's settings.
#include <QDialog>
#include <memory>

class Programa;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class SerialLine;

class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(Programa &p);
    ~Form2() override;

    QLineEdit *Text1;  // own call
    QLineEdit *Text2;  // operator
    QLineEdit *Text3;  // UTC difference
    QLineEdit *Text4;  // grid locator
    QLineEdit *Text5;  // QRZ user
    QLineEdit *Text6;  // QRZ password
    QLineEdit *Text7;  // query account password
    QLineEdit *Text8;  // query account user
    QLineEdit *Text9;  // eQSL user
    QLineEdit *Text10; // eQSL password
    QLineEdit *user_pvo;
    QLineEdit *pass_pvo;
    QCheckBox *Check1; // "Buscar Ent."
    QCheckBox *panta;  // "Oscuro"
    QComboBox *Puerto;
    QCheckBox *RTS;
    QCheckBox *DTR;
    QLabel *Label6; // CQ audio file
    QComboBox *Combo1; // PTT lead, ms
    QComboBox *Combo2; // PTT lag, ms
    QPushButton *Command1; // "Guardar"
    QPushButton *Command2; // "Cancelar"
    QPushButton *Command3; // "?"
    QPushButton *Command4; // "Probar"
    QPushButton *Command5; // choose audio file
    QPushButton *Command6; // play
    QPushButton *Command7; // stop
    QPushButton *Command8; // "Prueba de PTT"
    QLabel *Image1;
    QLabel *Image2;
    QLabel *Image3;
    QLabel *Label3; // test reply
    QProgressBar *ProgressBar1;
    QFrame *sFondo;
    QFrame *sPorcentaje;
    QTimer *Timer1;
    // The push-to-talk port; null while none is open.
    std::unique_ptr<SerialLine> MSComm1;

    // Event handling, also called as ordinary methods.
    void Command1_Click(); // "Guardar"
    void Command2_Click(); // "Cancelar"
    void Command4_Click(); // "Probar"
    void Command5_Click(); // choose the CQ audio file
    void Command6_Click(); // test playback
    void Command7_Click(); // stop the test playback
    void Puerto_Click();
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void conectar();
    void soltarPruebaPTT();
    bool comprobarSenales();
    // Refuses, with a message and the focus on the field, a value config.ini cannot carry.
    bool comprobarGuardables();
    bool guardar();
    void Text4_Change();
    void Text4_LostFocus();
    void MMControl1_Done();
    void MMControl1_StatusUpdate(qint64 posicion);
    Programa &p_;
    bool reproduciendo_ = false; // the test playback is this window's
    QString lineaPrueba_;        // line keyed by "Prueba de PTT", empty when none
};

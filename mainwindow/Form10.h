#pragma once
// The About window "Acerca de ...": version, description, credits and a blinking update note.
#include <QDialog>

class Programa;
class QFrame;
class QLabel;
class QTimer;

class Form10 : public QDialog {
    Q_OBJECT
public:
    explicit Form10(Programa &p);
    ~Form10() override;

    QLabel *Label1; // version line
    QLabel *Label2; // description
    QLabel *Label3; // credits
    QLabel *Label4; // update note, blinking
    QLabel *Label5; // thanks
    QLabel *Image1;
    QFrame *Line1;
    QTimer *Timer1;

    void Form_Load();
    void Timer1_Timer();
    void Form_QueryUnload();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    Programa &p_;
};

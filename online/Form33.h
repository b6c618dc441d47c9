#pragma once
// The lookup result window: the result as plain text and three buttons that copy the looked-up
// name, e-mail address or grid locator into the main window's entry panel. Loaded on first
// use, kept loaded, shown modally by the lookups.
#include <QDialog>

class Programa;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class Form33 : public QDialog {
    Q_OBJECT
public:
    explicit Form33(Programa &p);

    QPlainTextEdit *Text1;
    QGroupBox *Frame1; // "Agregar a Obs."
    QPushButton *Command1; // "Nombre"
    QPushButton *Command2; // "eMail"
    QGroupBox *Frame2; // "Agregar"
    QPushButton *Command4; // "Grilla"
    QLabel *Label1; // the name to copy, invisible
    QLabel *Label2; // the e-mail address to copy, invisible
    QLabel *Label3; // the grid locator to copy, invisible

    // The result as the lookup gave it, lines ending in CR LF.
    QString texto() const { return texto_; }
    void ponerTexto(const QString &t);
    // The window's outer width in twips; the height never changes.
    void ponerAnchoExterior(int twips);
    int anchoExterior() const { return anchoExterior_; }

    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    // Esc hides the window wherever the focus is; true when the key was taken.
    bool Form_KeyDown(int tecla);

    // The outer border the window's width includes, in twips each side.
    static constexpr int kBordeTwips = 60;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    Programa &p_;
    QString texto_;
    int anchoExterior_ = 5835;
};

#pragma once
// The satellite list editor "Editar Satélites ...": adds, changes and deletes the lines of
// satelites.txt and reloads the main window's satellite choice after every write.
#include <QDialog>
#include <QStringList>

class Programa;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class Form11 : public QDialog {
    Q_OBJECT
public:
    explicit Form11(Programa &p);
    ~Form11() override;

    // List frame "Editar".
    QGroupBox *Frame2;
    QListWidget *List1; // one item per line, kept in alphabetical order
    QLabel *Label2;     // hidden: list position of the satellite open in the edit frame

    // Add frame "Agregar".
    QGroupBox *Frame1;
    QLineEdit *Text1;    // name
    QComboBox *Combo1;   // uplink band
    QLineEdit *Frec_new; // uplink frequency
    QComboBox *Combo2;   // downlink band
    QComboBox *Combo3;   // mode
    QLineEdit *Text4;    // sub-tone
    QPushButton *Command1; // "Agregar"

    // Edit frame "Editando ...", over the list frame while a satellite is open.
    QGroupBox *Frame3;
    QLineEdit *Text2;  // name
    QComboBox *Combo8; // uplink band
    QLineEdit *Text5;  // uplink frequency
    QComboBox *Combo7; // downlink band
    QComboBox *Combo6; // mode
    QLineEdit *Text3;  // sub-tone
    QPushButton *Command2; // "Aceptar"
    QPushButton *Command4; // "Eliminar"
    QPushButton *Command3; // "Cancelar"

    void Command1_Click();
    void List1_DblClick();
    void Command2_Click();
    void Command4_Click();
    void Command3_Click();
    // Format and band checks of a frequency box when it loses the focus.
    void Frec_new_LostFocus();
    void Text5_LostFocus();

    // Most characters a frequency box takes from the keyboard (7, or 8 on "23cm").
    int limiteFrecuencia(const QLineEdit *caja) const;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void Form_Load();
    void llenarLista(bool comoSeisCampos);
    bool verificarFrecuencia(QLineEdit *caja, const QString &banda);
    bool rechazaPuntoYComa(QLineEdit *nombre, QLineEdit *frecuencia, QLineEdit *subtono);
    QStringList items() const;
    int posicionAbierta() const;
    bool guardarLista(const QStringList &lineas);
    void elegir(QComboBox *c, const QString &valor);

    Programa &p_;
    int limiteNuevo_ = 7;
    int limiteEdicion_ = 7;
    bool verificando_ = false;
};

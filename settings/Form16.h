#pragma once
// The station profiles window "Perfiles": the names of up to three profiles in Perfiles.cfg.
#include <QDialog>
#include <QStringList>
#include <array>

class Programa;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The three profile names of a Perfiles.cfg (lines "Perfil1=", "Perfil2=", "Perfil3=" followed
// by a name; the key may stand anywhere in a line, and a later line for the same profile wins).
using ListaPerfiles = std::array<QString, 3>;
ListaPerfiles LeerPerfiles(const QStringList &lineas);
QStringList LineasPerfiles(const ListaPerfiles &nombres);

class Form16 : public QDialog {
    Q_OBJECT
public:
    explicit Form16(Programa &p);
    ~Form16() override;

    QGroupBox *Frame1;
    QLabel *Label1[3];      // "Perfil 1" ... "Perfil 3"
    QLineEdit *Perfil1[3];  // name boxes, object names Perfil1_0 ... Perfil1_2
    QPushButton *Crear1;
    QPushButton *Crear2;
    QPushButton *Crear3;
    QPushButton *Cargar1;   // no action: a profile carries no settings
    QPushButton *Cargar2;
    QPushButton *Cargar3;

    // Reads Perfiles.cfg into the boxes and sets the buttons; runs each time the window shows.
    void Form_Activate();
    // Any "Crear": writes the three names, upper-cased, to Perfiles.cfg.
    void Crear_Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Programa &p_;
};

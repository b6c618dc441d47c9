#pragma once
// The contest record editor "Edición de Registro #": one QSO of the open contest, filled by
// the contest window and shown modally over it. Esc or the close box closes it.
#include <QDialog>

class Programa;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the contest window hands the editor.
struct RegistroParaEditar {
    QString id, banda, modo, fecha, hora, micall, rse, estacion, rsr, frecuencia, concurso, tipo, posicion;
};

class Form7 : public QDialog {
    Q_OBJECT
public:
    explicit Form7(Programa &p);
    ~Form7() override;

    QLabel *Label1;     // "Banda"
    QComboBox *Combo1;  // band
    QLineEdit *Text3;   // kHz
    QLabel *Label2;     // "Modo"
    QComboBox *Combo2;  // mode
    QLabel *Label4;     // "Mi Señal Distintiva"
    QLineEdit *Text1;   // own call, disabled
    QLabel *Label6;     // "Corresponsal"
    QLineEdit *Text2;   // worked call
    QLabel *Label7;     // "Fecha UTC"
    QLineEdit *Text4;   // date "yyyymmdd"
    QLineEdit *Text5;   // time "hhmm"
    QLabel *Label8;     // "Serie E"
    QLineEdit *Text6;   // sent exchange
    QLabel *Label9;     // "Serie R"
    QLineEdit *Text7;   // received exchange
    QLabel *Label5[5];  // "Hora UTC", "HHMM", "AAAAMMDD", "Concurso:", "Tipo:"
    QLabel *Label3;     // contest name
    QLabel *Label10;    // serial type
    QLabel *Label11;    // position in the contest list, hidden
    QPushButton *Command1; // "Guardar"
    QPushButton *Command2; // "Eliminar"

    // Fills every control from the record.
    void llenar(const RegistroParaEditar &r);
    // The record's id, read back from the caption.
    QString idDelTitulo() const;

private:
    Programa &p_;
};

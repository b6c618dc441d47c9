#pragma once
// The contest record editor "Edición de Registro #": one QSO of the open contest, filled by
// the contest window and shown modally over it. Esc or the close box closes it.
#include "app/EntradaFiltrada.h"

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
    EntradaFiltrada *Text3; // kHz
    QLabel *Label2;     // "Modo"
    QComboBox *Combo2;  // mode
    QLabel *Label4;     // "Mi Señal Distintiva"
    EntradaFiltrada *Text1; // own call, disabled
    QLabel *Label6;     // "Corresponsal"
    EntradaFiltrada *Text2; // worked call
    QLabel *Label7;     // "Fecha UTC"
    EntradaFiltrada *Text4; // date "yyyymmdd"
    EntradaFiltrada *Text5; // time "hhmm"
    QLabel *Label8;     // "Serie E"
    EntradaFiltrada *Text6; // sent exchange
    QLabel *Label9;     // "Serie R"
    EntradaFiltrada *Text7; // received exchange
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

    // Event procedures, also called as methods.
    void Form_Activate();
    bool Form_KeyDown(int tecla);
    void Command1_Click();
    void Command2_Click();
    // Leave checks: true when the box passes; otherwise its messages are shown and it gets
    // the focus back.
    bool Text3_LostFocus();
    bool Text4_LostFocus();
    bool Text5_LostFocus();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool probar(EntradaFiltrada *caja, const QStringList &mensajes);
    void recargarLista(int posicion);
    Programa &p_;
    QString bandaAbierta_; // as stored, kept while the operator picks no other
    QString modoAbierto_;
    bool probando_ = false; // a check is telling the operator
};

#pragma once
// The QSO editor "Edición de QSO #": one QSO of the main log in editable fields.
#include "EdicionQSO.h"
#include "app/EntradaFiltrada.h"

#include <QDialog>
#include <QLineEdit>
#include <functional>

class Programa;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// A text field of the editor: its key filter and its typing limit (a value put in by code may be
// longer and is kept whole).
class CampoTexto : public EntradaFiltrada {
public:
    CampoTexto(QWidget *padre, FiltroTecla filtro, int limite);
};

class Form5 : public QDialog {
    Q_OBJECT
public:
    explicit Form5(Programa &p);
    ~Form5() override;

    CampoTexto *Text1;  // own call
    CampoTexto *Text2;  // worked call
    CampoTexto *Text3;  // operator
    CampoTexto *Text4;  // date
    CampoTexto *Text5;  // time
    CampoTexto *Text6;  // sent report
    CampoTexto *Text7;  // received report
    CampoTexto *Text8;  // remarks
    CampoTexto *Text9;  // kHz
    CampoTexto *Text10; // own grid
    CampoTexto *Text11; // worked grid
    CampoTexto *Text12; // satellite
    CampoTexto *SOTA;
    CampoTexto *POTA;
    CampoTexto *IOTA;   // own POTA park
    CampoTexto *MYSOTA;
    static constexpr int kEtiquetas = 19;
    QLabel *Label5[kEtiquetas]; // captions; Label5[1] is "Satélite"
    QLabel *Label11;  // band
    QLabel *Label20;  // "P2P"
    QLabel *Label21;  // "S2S"
    QComboBox *Combo2; // mode
    QComboBox *mhz;
    QCheckBox *Check1; // shows the satellite field
    QPushButton *Command1;  // "Guardar"
    QPushButton *Command2;  // "Eliminar"
    QPushButton *Command3;  // online log service lookup
    QPushButton *Command13; // QRZ lookup
    QPushButton *Command4;  // QSL card
    QListWidget *File1;     // never shown
    QGroupBox *Frame1;      // "Pvonet", never shown
    QLabel *Label6;         // "Subido:"
    QLabel *Label7;         // "Confirmado:"
    QLabel *subidoAPvo;
    QLabel *ConfAPvo;

    // The frequency as the opener gave it, and its two parts as shown: storing keeps the
    // given text while neither part has been changed.
    QString frecuenciaAbierta;
    QString mhzAbierto;
    QString khzAbierto;

    // Event procedures, also called as methods.
    void Check1_Click();
    void mhz_Click();
    void Text9_LostFocus();
    void Text10_LostFocus();
    void Text11_LostFocus();
    void Text4_LostFocus();
    void Text5_LostFocus();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command13_Click();
    void Command4_Click();
    // Esc and the close box: the editor is unloaded once it has left the screen.
    void descargar();
    bool descargaPedida() const { return descargaPedida_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void alCambiarGrilla(CampoTexto *campo);
    void rechazar(CampoTexto *campo, const QString &mensaje, bool focoPrimero);
    void Form_QueryUnload();
    Programa &p_;
    bool descargaPedida_ = false;
    bool probando_ = false; // a field test is telling the operator; other fields keep quiet
};

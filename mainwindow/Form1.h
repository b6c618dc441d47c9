#pragma once
// The main logging window.
#include <QMainWindow>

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
class QTreeWidget;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(Programa &p);
    ~Form1() override;

    Programa &programa() { return p_; }

    // Entry panel.
    QGroupBox *Frame1;
    QLineEdit *Corresponsal;
    QLineEdit *Fecha;
    QLineEdit *Hora;
    QLineEdit *RSE;
    QLineEdit *RSR;
    QComboBox *Combo1;  // mode
    QComboBox *mhz;     // whole MHz
    QLineEdit *Text1;   // kHz
    QLabel *Label7;     // band
    QComboBox *Combo2;  // band list, never shown
    QLineEdit *Text2;   // worked grid
    QLineEdit *Obs;
    QCheckBox *Check1;  // "QTR manual"
    QCheckBox *Check2;  // "Vía Satélite"
    QCheckBox *Check3;  // "No Borrar"
    QLabel *Label11;    // time base "LU"/"UTC"
    QLabel *Label20;    // lookup progress
    QPushButton *Command14; // "L"
    QPushButton *Command7;  // "?"
    QPushButton *Command4;  // never shown
    QLabel *Label1[12];     // captions; 6 and 7 sit in Frame5
    QGroupBox *Frame2;      // satellite panel
    QComboBox *Combo3;      // satellites
    QLabel *Subida;
    QLabel *Bajada;
    QLabel *Modo;
    QLabel *Subtono;
    QPushButton *Command1;  // "Editar"
    QPushButton *Command15; // passes page

    // Log list.
    QGroupBox *Frame3;
    QTreeWidget *ListView2;
    QLineEdit *Text4; // never shown

    // Bottom bar: paging and CQ caller.
    QGroupBox *Frame4;
    QPushButton *anterior;
    QPushButton *menos;
    QPushButton *mas;
    QPushButton *ultima;
    QLineEdit *Text3;
    QPushButton *Command8;
    QLabel *Label10[3];
    QLabel *txt_pagina;
    QLabel *txt_total;
    QPushButton *Command11; // never shown
    QLabel *Label12;        // "Llamador CQ (F1)"
    QLabel *Label13;        // "Tx" indicator
    QFrame *sFondo;
    QFrame *sPorcentaje;

    // Station panel.
    QGroupBox *Frame5;
    QLabel *Label2; // own call
    QLabel *Label3; // operator
    QLabel *Label8; // own grid
    QCheckBox *Check4; // "Activación"
    QGroupBox *activador;
    QLineEdit *SOTA;
    QLineEdit *POTA_IN;
    QLineEdit *MYSOTA;
    QLineEdit *MY_POTA;
    QLabel *Label19[4];
    QLabel *Image1;
    QLabel *Image2;
    QPushButton *Command9;
    QPushButton *Command10;
    QPushButton *Command12;
    QPushButton *Command16;

    QPushButton *Command2;  // "Ingresar QSO"
    QPushButton *Command13; // "Q"
    QLabel *Label6;  // legend
    QLabel *Label5;  // keyboard hint
    QLabel *Label18; // country or province
    QLabel *Label9;  // "Cargando log ..."
    QLabel *Label4;  // id of the last stored QSO, never shown
    QProgressBar *ProgressBar1;
    QGroupBox *Frame6; // never shown
    QPushButton *Command3;
    QPushButton *Command5;
    QPushButton *Command6;

    QTimer *Timer1;
    QTimer *Timer2;
    QTimer *Timer3;
    QTimer *Timer4;
    QTimer *Timer5;
    QTimer *Timer6;
    QTimer *Timer7;
    QTimer *Timer8;
    QTimer *Timer9;
    QTimer *Timer10;

    // Column headers and widths (twips) of the log list.
    static const QStringList &encabezadosLista();
    static const QList<int> &anchosLista();

private:
    Programa &p_;
};

#pragma once
// The ADIF import window "Importar ADIF ...": Abrir reads a file and stages its QSOs in Tabla3
// with their duplicate marks; Cargar moves them into the current log. Shown modally.
#include "LectorAdif.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>

class Programa;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class Form12 : public QDialog {
    Q_OBJECT
public:
    explicit Form12(Programa &p);
    ~Form12() override;

    QPushButton *Command1; // "Abrir"
    QPushButton *Command3; // "Cargar"
    QGroupBox *Frame2;     // "Campos Especiales"
    QCheckBox *Check1;     // "SOTA"
    QCheckBox *Check2;     // "POTA"
    QPushButton *Command6; // "?"
    QList<QLabel *> Label1; // row captions; 7 ("Path:") hidden
    QLabel *Label2;  // file name
    QLabel *Label3;  // full path, never shown
    QLabel *Label4;  // program
    QLabel *Label5;  // lines
    QLabel *Label6;  // records
    QLabel *Label7;  // stations
    QLabel *Label8;  // progress text
    QProgressBar *ProgressBar1;
    QListWidget *List2; // messages
    QLabel *Label9;     // new QSOs
    QLabel *Label10;    // duplicates
    QListWidget *List1; // station calls, outside the visible area
    QListWidget *List3; // scratch list, outside the visible area
    QPushButton *Command2; // the record reading, never visible
    QPushButton *Command4; // enables "Cargar", never visible
    QPushButton *Command5; // runs Abrir, never visible

    // The records of the file last read by Abrir.
    QList<RegistroLeido> RegistrosADIF;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Check1_Click();
    void Check2_Click();
    void Command6_Click();

    // The window was closed through its close box (the caller then discards it).
    bool cerradaPorCierre() const { return cerradaPorCierre_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Refreshes the progress and lets events run about every 50 ms (always with forzar); false
    // once the close box or the program's end (Programa::terminado) has stopped the running step.
    bool ceder(bool forzar = false);
    bool abrir();
    void finAbrir();
    // The cancel question of a running step; true to stop.
    bool preguntarCancelacion();
    // A reading stopped by a Yes to "Cancela el proceso?" (Esc or the close box) ends without its
    // summary; after Esc the window hides, which closes it.
    void cancelarLectura();

    Programa &p_;
    QElapsedTimer reloj_;
    bool detener_ = false;
    bool lecturaCancelada_ = false;
    bool cerradaPorCierre_ = false;
    long long nuevos_ = 0;
    long long duplicados_ = 0;
};

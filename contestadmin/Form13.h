#pragma once
// The contest analysis window "Análisis": the contests of Tabla2 with QSOs; a double-click
// analyses one and writes its report. The whole-log upload also shows it as its progress
// window and writes its lines into List1.
#include "Analisis.h"

#include <QDialog>

class Programa;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTimer;
class QTreeWidget;

class Form13 : public QDialog {
    Q_OBJECT
public:
    explicit Form13(Programa &p);
    ~Form13() override;

    QTreeWidget *ListView1; // the contests: "nombre2", name, serial type, QSO count
    QLabel *Label13;        // status line, blinking while an analysis runs
    QTimer *Timer1;         // 300 ms blink
    QListWidget *List7;     // the key list of the last marking pass, never shown
    QListWidget *List1;     // progress lines of the whole-log upload; hidden outside the visible area
                            // but in the progress use
    QGroupBox *Frame1;      // "Multiplicador": no behaviour depends on it
    QRadioButton *Option1;
    QRadioButton *Option2;
    QCheckBox *Check1;

    // Event procedures, also called as methods.
    void Form_Activate();
    bool Form_KeyDown(int tecla);
    void ListView1_DblClick();
    void Timer1_Timer();
    void AnalizarConcurso(const QString &concurso);
    void blanqueo(const QString &concurso);

    bool analizando() const { return analizando_; }

    // The progress use of the whole-log upload: List1 is shown over the window's upper part, and
    // the activation neither rebuilds the contest list nor closes the window. The analysis use
    // (the default) hides List1 and puts it back outside. Both places at the window's zoom.
    void usarComoProgreso(bool progreso);
    bool enUsoDeProgreso() const { return usoProgreso_; }

protected:
    void showEvent(QShowEvent *e) override;
    // While an analysis runs, the close box asks "Cancela el proceso?": Yes stops it at its next
    // step, No lets it go on; the window stays shown either way until the analysis ends.
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Programa &p_;
    ClavesAnalisis claves_;
    bool analizando_ = false;
    bool cancelado_ = false; // the operator stopped the running analysis
    bool usoProgreso_ = false;
};

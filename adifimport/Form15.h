#pragma once
// The whole-base ADIF backup window "Back Up ...": the logs of the base with their QSO counts
// and "Hacer ADIF", which writes every QSO of every log into one ADIF file. Modeless.
#include <QDialog>

class Programa;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class Form15 : public QDialog {
    Q_OBJECT
public:
    explicit Form15(Programa &p);

    QTreeWidget *ListView1; // "Log", "QSOs"
    QListWidget *List1;     // "name (n QSOs)"
    QLabel *Label3;         // caption "Logs:"
    QLabel *Label1;         // number of logs
    QLabel *Label4;         // caption "QSOs:"
    QLabel *Label2;         // total QSOs
    QPushButton *Command1;  // "Hacer ADIF"
    QProgressBar *ProgressBar1;

    // Fills the lists from the base (the menu entry then shows the window). Throws ErrorBase.
    void Llenar();
    void ListView1_ColumnClick(int columna);
    void Command1_Click();

private:
    Programa &p_;
    int columnaOrden_ = -1;
    Qt::SortOrder orden_ = Qt::DescendingOrder;
};

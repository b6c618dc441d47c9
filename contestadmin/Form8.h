#pragma once
// The contest manager "Logs de Concursos ...": lists the contests, creates, opens and deletes
// them, and shows the contest window modally. Shown modeless from the main menu "Concursos".
#include <QDialog>

class Programa;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class Form8 : public QDialog {
    Q_OBJECT
public:
    explicit Form8(Programa &p);
    ~Form8() override;

    QGroupBox *Frame1; // "Existentes ..."
    QTreeWidget *ListView1;
    QGroupBox *Frame3; // "Crear uno nuevo ..."
    QLabel *Label1;    // "Nombre"
    QLineEdit *Text1;
    QGroupBox *Frame2; // "Tipo de Serie"
    QRadioButton *Option1; // "Incremental"
    QRadioButton *Option2; // "Fija"
    QPushButton *Command1; // "Aceptar"
    QMenu *mnuMenu;        // the popup, never in a menu bar
    QAction *mnuBorrar;

    // Rebuilds the contest list.
    void LlenarLista();
    void Command1_Click();
    void ListView1_DblClick();
    // Right button: offers the deletion of the selected contest at pos (global).
    void ListView1_MouseDown(Qt::MouseButton boton, const QPoint &pos);
    void mnuBorrar_Click();

    // Shows the contest window modally with the main window minimised; unloads it afterwards
    // when it was left.
    void mostrarConcurso();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Programa &p_;
    QString aBorrar_; // the contest the popup offers
};

// The main menu's "Concursos": prepares the contest window and shows the manager.
void cabro_Click(Programa &p);

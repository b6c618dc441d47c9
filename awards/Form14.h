#pragma once
// The provinces award window "Argentina en PvO": the 25 provinces by band with their worked,
// uploaded and confirmed icons, the counts row, the confirmed and worked grid squares, the
// link to the service's site and the hidden members query. Shown modally; its close box
// unloads it.
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QWindow>

#include "ReglasPremio.h"

class ModeloFuente;
class Programa;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeView;
class QTreeWidget;
class CanalWeb;

class Form14 : public QDialog {
    Q_OBJECT
public:
    explicit Form14(Programa &p);
    ~Form14() override;

    QTreeWidget *ListView2; // the grid
    QProgressBar *ProgressBar1;
    QGroupBox *Frame4; // "Grillas"
    QGroupBox *Frame2; // "Confirmadas"
    QListWidget *List1;
    QGroupBox *Frame3; // "Trabajadas"
    QListWidget *List2;
    QLabel *Label1[3]; // legend: confirmed, uploaded, worked
    QLabel *Image3;    // confirmed icon
    QLabel *Image2;    // uploaded icon
    QLabel *Image1;    // worked icon
    QLabel *Image4;    // the service's picture: its site on a double-click
    QPushButton *Command1; // "Miembros", never shown
    // Members frame, hidden until the members query shows it.
    QGroupBox *Frame5;
    QListWidget *List3;
    QPushButton *Command2;
    QTreeView *ListView1; // the source list
    ModeloFuente *modelo; // the rows of ListView1
    CanalWeb *WebBrowser1; // the members query's channel

    // The grid icons 1 worked, 2 uploaded, 3 confirmed (16 x 16).
    static QIcon ImageList1(int numero);

    // Which award the window shows: the main log's (built at each activation) or the search
    // results' (built by the search window, kept as it is).
    enum class Uso { PremioDelLog, ResultadosDeBusqueda };
    Uso uso = Uso::PremioDelLog;

    // Event procedures, also called as methods.
    void Form_Activate();
    void ListView2_ColumnClick(int columna); // the header's position, from 0
    void Command1_Click();
    void Command2_Click();
    void Image4_DblClick();

    // The grid emptied and given its 15 columns.
    void prepararGrilla();
    // The 25 province rows of a grid; with delLog the names are coloured by their best cell and
    // the counts row follows, otherwise every name is black.
    void ponerFilas(const premio::Grilla &g, bool delLog);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;

private:
    void activacionDelPrograma(QWindow *foco);
    void terminarCierrePendiente();
    Programa &p_;
    Qt::SortOrder orden_ = Qt::AscendingOrder;
    bool construyendo_ = false;
    bool recienMostrada_ = false; // the showing built the grid; the activation that follows does not
    QPointer<QWindow> focoAnterior_;
    bool esperandoMiembros_ = false; // the members query waits for its reply
    bool cierrePendiente_ = false;   // a close asked during that wait, carried out after it
};

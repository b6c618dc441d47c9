#pragma once
// Layout helper: the design records of a window's controls, fitting the window to the screen
// and rescaling every control on each resize. Geometry is in pixels (a design screen of
// 1366 x 768), font sizes in whole points. Every window follows one zoom: the main and contest
// windows the smaller ratio of their size to their design size, dialogs the screen's
// (ZoomDePantalla); fonts, control sizes, check box marks, menus and list columns follow it.
#include <QList>
#include <QString>

class Programa;
class QObject;
class QSize;
class QTreeView;
class QWidget;

struct PosicionControl {
    QString Name;
    int Index = -1; // member of a control array ("Label1_3" is Label1 with index 3), else -1
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int FontSize = 0;
};

using Disposicion = QList<PosicionControl>;

constexpr int kPantallaDisenoAncho = 1366;
constexpr int kPantallaDisenoAlto = 768;

// The controls of a window in its own enumeration order: widgets inside the central area and
// its frames, timers and menu entries. Internal parts of compound widgets are not controls.
QList<QObject *> ControlesDe(QWidget *frm);
// Splits an object name into the control's name and its array index.
void NombreEIndice(const QString &objectName, QString *nombre, int *indice);

// Record 0 is the window itself ("TheForm", its outer Width and Height); then one record per control.
Disposicion CapturarDisposicion(QWidget *frm);
// The zoom of the screen against the design screen: the smaller of its two ratios.
double ZoomDePantalla(const QSize &pantalla);
// The zoom the window holding w was last laid out at (1 before its first rescale).
double ZoomDe(const QWidget *w);

// Sets the window's Height, Width, Top and Left from its design values and the screen size.
void AjustarFormAPantalla(Programa &p, QWidget *frm, int alto, int ancho, int izquierda, int arriba,
                          bool mantenerProporcion);
// Moves, sizes and sets the font of every control from its design record at the window's size;
// check box and option marks grow with the zoom, the menu bar and its menus take the window's
// font at the zoom.
void ReescalarControles(QWidget *frm, const Disposicion &disposicion, bool mantenerProporcion);
// A dialog at the screen's zoom, once, after its controls are built: its layout captured, its
// size (fixed or not) times the zoom, every control rescaled as ReescalarControles does.
// A dialog sized by its layouts keeps that: its controls' letters grow and the layout follows.
void AjustarDialogoAPantalla(Programa &p, QWidget *dlg);
// A list's columns at a zoom: each design width in pixels times the zoom, and at least what
// its header's caption needs; a width of 0 stays 0 (the column is not shown).
void AjustarColumnas(QTreeView *lista, const QList<int> &anchos, double zoom);

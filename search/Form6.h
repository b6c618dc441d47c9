#pragma once
// The search window "Exportar ...": filters over the current log, the result list, the ADIF
// export of the listed QSOs and the opening of one of them in the QSO editor. Shown modally
// by the main window.
#include "app/EntradaFiltrada.h"

#include <QDialog>
#include <QLineEdit>
#include <functional>

class ModeloBusqueda;
class Programa;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;
class QTreeView;
struct FiltrosBusqueda;
struct RespuestaWeb;
class QUrl;

// A filter box: its key rule and its handler for leaving the box. A free box takes every
// character as it is.
class CajaBusqueda : public EntradaFiltrada {
public:
    enum class Regla { Libre, Fecha, Senal };
    CajaBusqueda(QWidget *padre, Regla regla);
    Regla regla;
    // The character that reaches the box (upper-cased), or a null character when dropped.
    static QChar filtrar(QChar c, Regla regla);
};

class Form6 : public QDialog {
    Q_OBJECT
public:
    explicit Form6(Programa &p);
    ~Form6() override;

    // Frame "Mi estación".
    QGroupBox *Frame2;
    QLabel *Label1;
    CajaBusqueda *Text3; // own call
    QLabel *Label2;
    CajaBusqueda *Text4; // operator
    // Frame "QSOs".
    QGroupBox *Frame3;
    QLabel *Label8;
    CajaBusqueda *Text5; // worked call
    QLabel *Label9;
    CajaBusqueda *Text6; // mode
    QLabel *Label10;
    CajaBusqueda *Text7; // band
    QLabel *Label11;
    CajaBusqueda *Text8; // remarks
    QLabel *Label3;
    CajaBusqueda *Text1; // "Desde"
    QLabel *Label4;
    CajaBusqueda *Text2; // "Hasta"
    QCheckBox *SOTA;
    QCheckBox *MYSOTA;
    QCheckBox *POTA;
    QCheckBox *IOTA; // "MY POTA"
    QCheckBox *S2S;
    QCheckBox *P2P;
    QCheckBox *Check1; // "Satélite"
    QLabel *Image2;    // satellite picture
    QCheckBox *Check3; // "Distintas Provincias", never shown
    QGroupBox *Frame4; // "Pvo"
    QCheckBox *Check2; // "Solo Argentinos"
    QRadioButton *Option4; // "Todos"
    QRadioButton *Option3; // "Confirmados"
    QRadioButton *Option2; // "Subidos", never shown
    QRadioButton *Option1; // "No Subidos", never shown
    QLabel *Image1;        // Argentine flag
    // Buttons.
    QPushButton *Command3; // "Buscar"
    QPushButton *Command4; // "Borrar Filtros"
    QPushButton *Command1; // "Exportar ADIF"
    QPushButton *Command6; // "Subir a PvO"
    QPushButton *Command8; // "Subir a eQSL"
    QPushButton *Command5; // provinces table, never shown
    QPushButton *Command2; // search by station and operator, never shown
    QComboBox *Combo1;     // own call, never shown
    QComboBox *Combo2;     // operator, never shown
    QListWidget *List1;    // never shown
    // Results.
    QGroupBox *Frame1;
    QTreeView *ListView2;
    ModeloBusqueda *modelo; // the rows of ListView2
    QLabel *Label13;        // "Buscando ..."
    QProgressBar *ProgressBar2;
    QLabel *Label12; // "QSOs:"
    QLabel *Label6;  // number of listed rows
    QLabel *Label7;  // query text
    QLabel *Label5;  // never shown
    // Upload panel.
    QGroupBox *Frame5; // "Respuesta"
    QTextEdit *RichTextBox1;
    QProgressBar *ProgressBar1;
    QPushButton *Command7; // "Cerrar"
    QTimer *Timer1; // satellite picture, 250 ms
    QTimer *Timer2; // upload reply time-out, 5,000 ms
    QWidget *WebBrowser1; // the uploads' browser: names their channel, never shown

    // The upload buttons follow the count rule only once the uploads exist.
    bool subidasDisponibles = false;

    void HabilitarControles();
    void InhabilitarControles();
    void HabilitarBorrarFiltros();
    // Appends texto and a line break to the upload log in color (&HBBGGRR).
    void AgregarLineaSubida(quint32 color, const QString &texto);

    // Writes the count label; its change handler (the count rule) runs.
    void ponerCuenta(const QString &texto);
    // Row n (from 1) of the list in the FilaQSO layout; empty beyond the last row.
    QStringList filaLista(int n) const;
    // The filters as the boxes hold them.
    FiltrosBusqueda filtros() const;

    // Event procedures, also called as methods.
    void Form_Activate();
    void Form_QueryUnload();
    void Form_KeyDown(int tecla);
    void Check1_Click();
    void Check2_Click();
    void Text1_LostFocus();
    void Text2_LostFocus();
    void Text7_LostFocus();
    void Label6_Change();
    void Timer1_Timer();
    void Command1_Click(); // Exportar ADIF
    void Command2_Click(); // search by station and operator
    void Command3_Click(); // Buscar
    void Command4_Click(); // Borrar Filtros
    void Command5_Click(); // provinces table
    void Command7_Click(); // "Cerrar" of the upload panel
    void ListView2_ColumnClick(int posicion); // the header's position, from 1
    void ListView2_DblClick();
    // The uploads of the listed QSOs (online/).
    void Command6_Click(); // "Subir a PvO"
    void Command8_Click(); // "Subir a eQSL"
    void WebBrowser1_NavigateComplete2(const RespuestaWeb &r);
    void Timer2_Timer();
    bool subiendo() const { return subiendo_; }

    // Rewrites or removes the list row of this QSO after the editor stored or deleted it.
    void refrescarFila(long long id);

    // The window was closed (its close box, or closed by its own rules) rather than hidden by
    // the export: the opener unloads it once its modal loop has returned, so the next opening
    // starts from the window's design state.
    bool descargarAlVolver() const { return descargar_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void pruebaFecha(CajaBusqueda *caja);
    void restablecer();
    void terminarOcupado(); // the fill or the search ended: a close asked meanwhile is carried out
    void recargarListaPrincipal(); // page 1 of the current log into the main list, shown
    Programa &p_;
    bool ocupado_ = false;         // a fill or a search is running; the controls are disabled
    bool cierrePendiente_ = false; // a close was asked while busy
    bool descargar_ = false;       // closed: to be unloaded by the opener
    bool subiendo_ = false;        // an upload is running
    QString sinConexion_;          // why the upload's last request reached no server; it stops the upload
    int cuentaSubida() const;
    bool prepararSubida(const QString &usuario, const QString &clave, int *cuenta);
    void terminarSubida();
    void esperarRespuesta(const QUrl &url);
};

// Called by the QSO editor after it stored or deleted a QSO opened from the search list:
// the list row of that id is rewritten from Tabla1, or removed when the QSO is gone or has no
// worked station; no new search runs. Does nothing while the search window is not loaded.
void RefrescarFilaBusqueda(Programa &p, const QString &id);

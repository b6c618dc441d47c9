#pragma once
// The main logging window: start-up and shutdown, the QSO entry panel with its keyboard
// commands, the voice CQ caller and the paged log list.
#include "Disposicion.h"

#include <QMainWindow>
#include <memory>

class CandadoPrograma;
class LlamadorCQ;
class Programa;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
struct RespuestaWeb;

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
    QWidget *MMControl1; // the CQ player's place; the player is the program's audio service
    QWidget *Inet1;      // file fetcher, never shown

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
    QWidget *WebBrowser1; // online services, never shown
    QWidget *WebBrowser2;
    QWidget *WebBrowser3;
    QWidget *WebBrowser5;
    QGroupBox *Frame6; // master-list merge tool, never shown
    QListWidget *List1;
    QListWidget *List2;
    QListWidget *List3;
    QListWidget *List4;
    QPushButton *Command17;
    QLabel *Label14; // "NUEVO"
    QLabel *Label15; // "ACTUAL"
    QLabel *Label16; // "AGREGA"
    QLabel *Label17; // "QUEDA"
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

    // Design size and place of the window, in pixels on the 1366 x 768 design screen.
    static constexpr int kAnchoDiseno = 896;
    static constexpr int kAltoDiseno = 666;
    static constexpr int kIzquierdaDiseno = 235;
    static constexpr int kArribaDiseno = 36;

    // Start-up and shutdown.
    // Version text and the refusal of a second running copy; false when this copy must end.
    bool Form_Initialize();
    void Form_Load();
    void Timer1_Timer();
    // The UTC clock into the date and time fields (the station's clock shifted by the settings'
    // UTC difference, to the minute).
    void mostrarRelojUTC();
    void Timer2_Timer();
    void Timer3_Timer() {}
    void Timer7_Timer();
    // The exit question and the saves of the close box; true when the program ends.
    bool Form_QueryUnload();
    void salir_Click();
    const Disposicion &disposicion() const { return disposicion_; }

    // Entry panel.
    void Corresponsal_Change();
    void Corresponsal_LostFocus();
    void Fecha_LostFocus();
    void Hora_LostFocus();
    void RSE_LostFocus();
    void RSR_LostFocus();
    void Text1_Change();
    void Text1_LostFocus();
    void Text2_Change();
    void Text2_LostFocus();
    void Check1_Click();
    void Check3_Click();
    void Check4_Click();
    void Combo1_Click();
    void Combo2_Click();
    void mhz_Click();
    void Label11_Click();

    // Keyboard commands and storing.
    // The key map; true when the key must not reach the focused control.
    bool Form_KeyDown(QKeyEvent *e, QWidget *receptor);
    void Form_KeyUp(QKeyEvent *e);
    void Command2_Click();
    void Command13_Click();
    void Command14_Click();
    void Command7_Click();

    // Online lookups, version check, presence reports and the whole-log upload (online/).
    void Command12_Click(); // HamQTH login, reached by nothing
    void Command10_Click(); // home page and closing countdown, reached by nothing
    void WebBrowser1_DownloadComplete();
    void WebBrowser2_DownloadComplete(const RespuestaWeb &r);
    void WebBrowser2_DocumentComplete(const RespuestaWeb &r);
    void WebBrowser3_DocumentComplete(const RespuestaWeb &r);
    void WebBrowser5_DocumentComplete(const RespuestaWeb &r);
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer6_Timer();
    void Timer8_Timer();
    void Timer10_Timer();
    void ac_Click();
    void aywebo_Click();
    void suych_Click();
    void AbrirAyudaPDF();
    LlamadorCQ &llamador() { return *llamador_; }

    // Paging and row actions.
    void anterior_Click();
    void menos_Click();
    void mas_Click();
    void ultima_Click();
    void Command8_Click();
    void Command11_Click();
    void ListView2_ColumnClick(int columna);
    void ListView2_DblClick();

    // Moves the focus, once the window is ready for it.
    void enfocar(QWidget *w);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void crearControles();
    void conectar();
    void caminoEnter();
    void editarUltimoQSO();
    bool comandoEnCampo(QWidget *w, QKeyEvent *e);
    QLineEdit *campoDe(QObject *o) const;
    void entrarEnCampo(QLineEdit *campo);
    void salirDeCampo(QLineEdit *campo);
    void alRecibirFoco(QLineEdit *campo, bool seleccionar);
    void alPerderFoco(QLineEdit *campo);
    void aplicarBotones(int pagina);
    void ajustarColumnas(double zoom);
    void recargarPagina();
    void terminarPrograma(bool guardarConfig);

    Programa &p_;
    Disposicion disposicion_;
    std::unique_ptr<CandadoPrograma> candado_;
    LlamadorCQ *llamador_ = nullptr;
    int ordenLista_ = 1; // the first header click sorts ascending
    bool rellenandoKhz_ = false;
    // The entry field the operator is in: entered and not yet left, also while another window
    // (a message box) is active.
    QLineEdit *campoActual_ = nullptr;
};

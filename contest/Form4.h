#pragma once
// The contest window "Concurso": one contest at a time, logged QSO by QSO from the keyboard in
// UTC, with serial numbers, the duplicate flag, the worked-before list, the country and the
// master-list candidates. Shown modally by the contest manager; unloaded when the contest is
// left. Loaded hidden at start-up (the master-list count goes into Frame2), which builds
// controls only.
#include "app/EntradaFiltrada.h"
#include "mainwindow/Disposicion.h"

#include <QDialog>
#include <QLineEdit>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class ModeloConcurso;
class Programa;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTextEdit;
class QTimer;
class QTreeView;
class QTreeWidget;
class LlamadorCQ;
class SerialLine;

// An entry field of the contest window: its key rule (for text however it arrives), its
// length and its focus colours; the date and the time are typed over.
class CampoConcurso : public EntradaFiltrada {
public:
    enum class Regla { Senal, Fecha, Hora, Serie, Intercambio, Digitos, Libre };
    CampoConcurso(QWidget *padre, Regla regla, int largo);
    Regla regla;
    // The character that reaches the field (upper-cased), or a null character when dropped.
    static QChar filtrar(QChar c, Regla regla);
    std::function<void()> alEntrar;

protected:
    void focusInEvent(QFocusEvent *e) override;
};

class Form4 : public QDialog {
    Q_OBJECT
public:
    explicit Form4(Programa &p);
    ~Form4() override;

    // Contest and count.
    QLabel *Label5[2]; // "Concurso:", "Serie Tipo:"
    QLabel *Label2;    // name of the open contest
    QLabel *Label3;    // serial type
    QLabel *Label4;    // exchange of a fixed-exchange contest, hidden
    QLabel *Label9;    // QSO count
    QLabel *lcontrol;  // insert counter, hidden
    QLabel *Label7;    // "DUPLICADO"
    // Entry.
    QLabel *Label1[9]; // captions of the entry fields
    CampoConcurso *Text2;        // own call
    CampoConcurso *Fecha;        // UTC date "dd/mm/yyyy"
    CampoConcurso *Hora;         // UTC time "hh:mm"
    CampoConcurso *Corresponsal; // worked call
    CampoConcurso *RSE;          // exchange sent
    CampoConcurso *RSR;          // exchange received
    QComboBox *Combo1;           // mode
    QComboBox *Combo2;           // band
    QCheckBox *Check2;           // "QTR Manual"
    QCheckBox *Check5;           // "0T-9N"
    QComboBox *mhz;              // never shown
    CampoConcurso *Text1;        // kHz, never shown
    QLabel *Label6;              // band of mhz, never shown
    // Lists.
    QGroupBox *Frame3; // "Log ..."
    QTreeView *ListView2;
    ModeloConcurso *modelo; // the rows of ListView2
    QGroupBox *Frame4;      // earlier QSOs with the typed call
    QTreeWidget *ListView1;
    QGroupBox *Frame5; // "Multiplicador CAHF"
    QLabel *Label11;
    // Master check.
    QGroupBox *Frame2; // "MasterCheck"
    QTextEdit *MCheck;
    QListWidget *List1; // hidden
    QLabel *Label20;    // "Acualización MasterCheck ..."
    // CW panel.
    QGroupBox *Frame1; // "Macros CW"
    QLabel *macros[7];
    QLabel *Label17; // "Interfase"
    QComboBox *Combo3; // keyer port
    QCheckBox *Check3; // keyer DTR
    QCheckBox *Check4; // keyer RTS
    QScrollBar *HScroll1; // speed, 10 to 40 wpm
    QLabel *LabelVel;
    QLabel *Label10; // echo of the text sent
    QLabel *Picture1; // manual key
    QLabel *Image1;   // key-down indicator
    QLabel *Label12, *Label14, *Label15, *Label16; // key legends
    // Operating style.
    QGroupBox *Frame6; // "Control"
    QCheckBox *ESM;
    QRadioButton *RUN;
    QRadioButton *SYP;
    QCheckBox *Check9; // "Auto CQ (4 s.)"
    QPushButton *Command5; // "Editar Macros"
    // Voice panel.
    QLabel *Label13; // "Llamador CQ (F1)"
    QLabel *Label8;  // transmit indicator
    QLabel *sFondo;
    QLabel *sPorcentaje;
    // Never shown.
    QPushButton *Command1; // "Cabrillo"
    QPushButton *Command2; // "ADIF"
    QPushButton *Command3; // "Eliminar"
    QPushButton *Command4; // "LogPPal"
    QCheckBox *Check8;     // "MasterCheck"
    QCheckBox *Check7;     // "Fondo Oscuro"
    QCheckBox *Check1;
    QCheckBox *Check6;     // "Peso"
    // Timers.
    QTimer *Timer1;   // UTC clock, 1,000 ms
    QTimer *Timer2;   // layout by mode, 500 ms
    QTimer *Timer3;   // 250 ms, empty
    QTimer *Timer4;   // master-list age check, 5,000 ms, never started
    QTimer *TimerACQ; // automatic CQ, 4,000 ms
    // Menu "Operaciones".
    QMenuBar *barra;
    QMenu *opera;
    QAction *eca, *ead, *IMP_C_FT8, *elo, *tbp, *amc, *div, *sdc;

    // The keyer port (MSComm1): open while a port is chosen.
    SerialLine *puertoCW() const { return MSComm1.get(); }
    void cerrarPuertoCW();
    // Column widths of ListView2 in twips at the design size; the window's zoom applies.
    void anchosLista(const QList<int> &twips);

    // Set once the contest has been left or deleted: the opener unloads the window after its
    // modal loop has returned.
    bool descargaPendiente = false;

    // Lifecycle.
    void Form_Load();
    void Form_Activate();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer4_Timer();
    void Check2_Click();
    void Check5_Click();
    void Picture1_Click();
    // Closing by code: the closing questions first (none after a deletion).
    void reject() override;
    // The closing questions; true when the window may close.
    bool Form_QueryUnload();
    void sdc_Click();
    // Shows a modal window of this program over the contest window; the opening step runs
    // again when it closes.
    int mostrarModal(QDialog &d);

    // Entry and storing.
    void Corresponsal_Change();
    void Corresponsal_LostFocus();
    void Fecha_LostFocus();
    void Hora_LostFocus();
    void Text2_Change();
    void Text1_LostFocus();
    void mhz_Click();
    int ValidarQSOConcurso();
    // The store step (Enter).
    void Form_KeyPress();
    // True when the contest already holds the QSO, or when the check fails (its message is shown):
    // either way the QSO is not stored.
    bool QSOIdentico(const QStringList &valores);

    // Master check.
    // A double-click at pos (viewport coordinates) of the box.
    void MCheck_DblClick(const QPoint &pos);

    // Keyer settings written ahead for the keyer.
    void Combo3_Click();
    void Check3_Click();
    void Check4_Click();
    void HScroll1_Change();
    void ResaltarMacroESM(int indice);

    // Menu.
    void amc_Click();
    void tbp_Click();
    void elo_Click();
    // The exports and the FT4/FT8 import of the contest management.
    void eca_Click();
    void ead_Click();
    void IMP_C_FT8_Click();
    void Command1_Click(); // "Cabrillo", never shown
    void Command2_Click(); // "ADIF", never shown
    void Command3_Click();
    void Command4_Click();

    // Record editor.
    void ListView2_DblClick();
    void EditarUltimoQSOConcurso();

    // The keys that the window sees before its fields: true when the key must not reach the
    // field. The keyer's key map comes in front of this.
    std::function<bool(QKeyEvent *)> teclaPrevia;

    // Keyboard commands, ESM and the automatic CQ (Form4CW.cpp). Form_KeyDown is true when the
    // key must not reach the focused control.
    bool Form_KeyDown(QKeyEvent *e);
    void Form_KeyUp(QKeyEvent *e);
    void ESM_Click();
    void RUN_Click();
    void SYP_Click();
    void RSR_Change();
    void Check9_Click();
    void TimerACQ_Timer();
    // Macros and the keyer.
    void macros_Click(int Index);
    void EnviarIntercambio(const QString &llamada, const QString &serie);
    void Command5_Click();
    // The stop request: the keyer releases the line at once and drops the rest of the text.
    void DetenerCW();
    void ManipuladorAbajo();
    void ManipuladorArriba();
    // Mode panels and the voice CQ.
    void Combo1_Click();
    void IniciarVozCQ();
    void DetenerVozCQ();
    LlamadorCQ *llamador() const { return llamador_; }
    // Ends every transmission of the window, releasing its line: the keyer's sending and the
    // voice CQ. Run by every way of leaving and before the window is destroyed.
    void terminarTransmisiones();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void crearControles();
    void conectar();
    void ubicarBarra();
    void aPantallaCompleta();
    void leerVarCW();
    void seleccionarPuertoCW(const QString &puerto, bool avisarSiFalta);
    void conectarCW();
    void panelesPorModo(bool cw);

    Programa &p_;
    Disposicion disposicion_;
    QList<int> anchosTwips_;
    void aplicarAnchos();
    std::unique_ptr<SerialLine> MSComm1;
    bool saliendo_ = false; // the closing questions were answered Yes
    bool actualizandoMaster_ = false;
    LlamadorCQ *llamador_ = nullptr;
    // The date or time check is telling the operator and sending the focus back: the other
    // field's check keeps quiet meanwhile.
    bool avisandoFechaHora_ = false;
    void devolverFoco(CampoConcurso *campo, const QString &texto);
};

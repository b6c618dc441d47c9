// The contest window's set-up: its menu and controls at the design geometry, and their
// connections.
#include "Form4.h"
#include "Form4Interno.h"
#include "ListaConcurso.h"
#include "app/ControlesPixel.h"
#include "app/Programa.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using form4::colores;

namespace {
// Every y in crearControles is offset by this; ubicarBarra scales it by the zoom.
constexpr int kBarra = 24; // height of the menu bar above the design area

// &HFFC0C0: red 192, green 192, blue 255.
QColor colorFoco() { return QColor(192, 192, 255); }

using controles::pixel::alElegir;
using controles::pixel::casilla;
using controles::pixel::crear;
using controles::pixel::etiqueta;
using controles::pixel::marco;
using controles::pixel::temporizador;

// Design geometry in pixels at a 1366 x 768 screen, below the menu bar; no button is a default one.
QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    // A push button in a QDialog is auto-default by default. Turning that off keeps Enter from
    // pressing whichever button has the focus, so Enter reaches the store step.
    auto *b = controles::pixel::boton(padre, nombre, texto, x, y, w, h);
    b->setAutoDefault(false);
    return b;
}
} // namespace

// Must run before conectar and conectarCW, which use every control made here. Coordinates are
// design pixels, with y offset by the menu bar height.
void Form4::crearControles() {
    const int y0 = kBarra;
    barra = new QMenuBar(this);
    opera = barra->addMenu(QStringLiteral("Operaciones"));
    opera->setObjectName(QStringLiteral("opera"));
    opera->menuAction()->setObjectName(QStringLiteral("opera"));
    // Each action gets its object name. A shortcut is set only when one is given, in window
    // context, so it works from any control of this window.
    auto entrada = [this](const char *nombre, const QString &texto, QKeySequence atajo = {}) {
        QAction *a = opera->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        if (!atajo.isEmpty()) {
            a->setShortcut(atajo);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        return a;
    };
    eca = entrada("eca", QStringLiteral("Exportar Cabrillo"), QKeySequence(Qt::CTRL | Qt::Key_C));
    ead = entrada("ead", QStringLiteral("Exportar ADIF"), QKeySequence(Qt::CTRL | Qt::Key_A));
    IMP_C_FT8 = entrada("IMP_C_FT8", QStringLiteral("Importar Cabrillo FT4/FT8"), QKeySequence(Qt::CTRL | Qt::Key_F));
    elo = entrada("elo", QStringLiteral("Eliminar Log"));
    tbp = entrada("tbp", QStringLiteral("Transferir a Base Principal"));
    amc = entrada("amc", QStringLiteral("Actualización MasterCheck"));
    div = opera->addSeparator();
    div->setObjectName(QStringLiteral("div"));
    sdc = entrada("sdc", QStringLiteral("Salir de Concurso"));

    // Contest, count and duplicate flag.
    Label5[0] = etiqueta(this, "Label5_0", QStringLiteral("Concurso:"), 8, y0 + 8, 70, 20);
    // negrita copies Label2's font with bold added and is reused for several labels.
    Label2 = etiqueta(this, "Label2", QStringLiteral("Label2"), 80, y0 + 8, 300, 20);
    QFont negrita = Label2->font();
    negrita.setBold(true);
    Label2->setFont(negrita);
    Label5[1] = etiqueta(this, "Label5_1", QStringLiteral("Serie Tipo:"), 390, y0 + 8, 76, 20);
    Label3 = etiqueta(this, "Label3", QString(), 468, y0 + 8, 100, 20);
    Label3->setFont(negrita);
    Label4 = etiqueta(this, "Label4", QStringLiteral("Label4"), 572, y0 + 8, 40, 20);
    Label4->hide();
    Label9 = etiqueta(this, "Label9", QStringLiteral("0 QSOs "), 580, y0 + 8, 110, 20);
    Label9->setFont(negrita);
    lcontrol = etiqueta(this, "lcontrol", QStringLiteral("1000"), 690, y0 + 8, 40, 20);
    lcontrol->hide();
    // Sits over the QSO count area in red with white text. Combo1_Click shows it when the call was
    // worked before.
    Label7 = etiqueta(this, "Label7", QStringLiteral("DUPLICADO"), 660, y0 + 4, 120, 28);
    QFont grande = Label7->font();
    grande.setBold(true);
    grande.setPointSize(12);
    Label7->setFont(grande);
    Label7->setAlignment(Qt::AlignCenter);
    colores(Label7, QColor(255, 0, 0), Qt::white);
    Label7->hide();

    // Entry.
    static const char *titulos[9] = {"Corresponsal", "Serie Enviada", "Serie Recibida", "Mi Señal Distintiva",
                                     "        Fecha              Hora", "MHz", "Banda", "KHz", "Modo"};
    // The x and width of each heading. MHz and KHz (indexes 5 and 7) sit at x 0 and are hidden.
    // The "Fecha Hora" heading spans both fields, 146 to 300.
    static const int tx[9] = {300, 446, 542, 8, 146, 0, 710, 0, 644};
    static const int tw[9] = {140, 94, 98, 134, 154, 40, 70, 40, 62};
    for (int i = 0; i < 9; ++i)
        Label1[i] = etiqueta(this, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(titulos[i]), tx[i], y0 + 36,
                             tw[i], 18);
    Label1[5]->hide();
    Label1[7]->hide();
    Text2 = new CampoConcurso(this, CampoConcurso::Regla::Senal, 15);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(8, y0 + 56, 134, 30);
    // Own call is shown but cannot be edited.
    Text2->setEnabled(false);
    Fecha = new CampoConcurso(this, CampoConcurso::Regla::Fecha, 10);
    Fecha->setObjectName(QStringLiteral("Fecha"));
    Fecha->setGeometry(146, y0 + 56, 96, 30);
    Hora = new CampoConcurso(this, CampoConcurso::Regla::Hora, 5);
    Hora->setObjectName(QStringLiteral("Hora"));
    Hora->setGeometry(244, y0 + 56, 54, 30);
    Corresponsal = new CampoConcurso(this, CampoConcurso::Regla::Senal, 12);
    Corresponsal->setObjectName(QStringLiteral("Corresponsal"));
    Corresponsal->setGeometry(300, y0 + 56, 142, 30);
    RSE = new CampoConcurso(this, CampoConcurso::Regla::Intercambio, 6);
    RSE->setObjectName(QStringLiteral("RSE"));
    RSE->setGeometry(446, y0 + 56, 92, 30);
    RSR = new CampoConcurso(this, CampoConcurso::Regla::Intercambio, 6);
    RSR->setObjectName(QStringLiteral("RSR"));
    RSR->setGeometry(542, y0 + 56, 98, 30);
    QFont campo = Corresponsal->font();
    campo.setPointSize(12);
    campo.setBold(true);
    // Every field gets a bold 12-point font on white. All but the call are centred.
    for (CampoConcurso *c : {Text2, Fecha, Hora, Corresponsal, RSE, RSR}) {
        c->setFont(campo);
        colores(c, Qt::white, Qt::black);
        if (c != Corresponsal)
            c->setAlignment(Qt::AlignCenter);
    }
    // Applied after the loop, so Fecha and Hora end at 10 points instead of 12.
    QFont chica = Fecha->font();
    chica.setPointSize(10);
    Fecha->setFont(chica);
    Hora->setFont(chica);
    Fecha->setEnabled(false);
    Hora->setEnabled(false);
    // Combo1 sits under the Modo heading and Combo2 under Banda.
    Combo1 = crear<QComboBox>(this, "Combo1", 644, y0 + 56, 62, 30);
    Combo2 = crear<QComboBox>(this, "Combo2", 710, y0 + 56, 74, 30);
    Check2 = casilla(this, "Check2", QStringLiteral("QTR Manual"), 8, y0 + 94, 110, 20);
    Check5 = casilla(this, "Check5", QStringLiteral("0T-9N"), 124, y0 + 94, 80, 20);
    // Ticked by default, so macros use short numbers (numerosCortos) from the start.
    Check5->setChecked(true);
    Label20 = etiqueta(this, "Label20", QStringLiteral("Acualización MasterCheck ..."), 300, y0 + 94, 240, 20);
    Label20->hide();
    // mhz, Text1 and Label6 are hidden at the origin, but mhz and Text1 are still wired in
    // conectar.
    mhz = crear<QComboBox>(this, "mhz", 0, 0, 50, 24);
    mhz->hide();
    Text1 = new CampoConcurso(this, CampoConcurso::Regla::Digitos, 3);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(0, 0, 40, 24);
    Text1->hide();
    Label6 = etiqueta(this, "Label6", QString(), 0, 0, 40, 20);
    Label6->hide();

    // QSO list and worked-before list.
    Frame3 = marco(this, "Frame3", QStringLiteral("Log ..."), 8, y0 + 118, 776, 372);
    ListView2 = crear<QTreeView>(Frame3, "ListView2", 8, 20, 760, 344);
    // The model is parented to the view, so it is deleted with the view.
    modelo = new ModeloConcurso(ListView2);
    ListView2->setModel(modelo);
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setItemsExpandable(false);
    ListView2->setAllColumnsShowFocus(true);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->header()->setStretchLastSection(false);
    // Placed over the lower part of the QSO list, from y 214 of the log frame's 372. It stays
    // hidden until the worked-before list is shown, and Esc hides it again.
    Frame4 = marco(Frame3, "Frame4", QString(), 8, 214, 760, 150);
    Frame4->setAutoFillBackground(true); // covers the QSO list beneath it, margins included
    ListView1 = crear<QTreeWidget>(Frame4, "ListView1", 4, 8, 752, 138);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    Frame4->hide();

    // Country, style, master check.
    Frame6 = marco(this, "Frame6", QStringLiteral("Control"), 792, y0 + 4, 224, 92);
    ESM = casilla(Frame6, "ESM", QStringLiteral("&ESM"), 10, 20, 80, 20);
    RUN = crear<QRadioButton>(Frame6, "RUN", 10, 44, 80, 20);
    RUN->setText(QStringLiteral("&Run"));
    SYP = crear<QRadioButton>(Frame6, "SYP", 100, 44, 80, 20);
    // "&&" shows a literal ampersand, so the text reads S&P with S as its mnemonic.
    SYP->setText(QStringLiteral("&S&&P"));
    RUN->setChecked(true);
    // RUN and S&P stay disabled until ESM_Click enables them.
    RUN->setEnabled(false);
    SYP->setEnabled(false);
    // Stays disabled until ESM is on in RUN.
    Check9 = casilla(Frame6, "Check9", QStringLiteral("&Auto CQ (4 s.)"), 10, 66, 200, 20);
    Check9->setEnabled(false);
    Frame6->hide();
    Command5 = boton(this, "Command5", QStringLiteral("Editar Macros"), 792, y0 + 100, 224, 26);
    Command5->hide();
    Frame5 = marco(this, "Frame5", QStringLiteral("Multiplicador CAHF"), 792, y0 + 130, 224, 58);
    Label11 = etiqueta(Frame5, "Label11", QString(), 8, 22, 208, 28);
    Label11->setFont(negrita);
    Frame2 = marco(this, "Frame2", QStringLiteral("MasterCheck"), 792, y0 + 192, 224, 470);
    // Read-only monospaced text. The hidden List1 shares its top-left corner.
    MCheck = crear<QTextEdit>(Frame2, "MCheck", 8, 20, 208, 442);
    MCheck->setReadOnly(true);
    MCheck->setUndoRedoEnabled(false);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(11);
    mono.setBold(true);
    MCheck->setFont(mono);
    List1 = crear<QListWidget>(Frame2, "List1", 8, 20, 20, 20);
    List1->hide();

    // CW panel.
    Frame1 = marco(this, "Frame1", QStringLiteral("Macros CW"), 8, y0 + 494, 776, 168);
    static const char *etiquetas[7] = {"F1-CQ", "F2-Serie", "F3-TU", "F4-Mi Call", "F5-SuCall", "F6-AGN?", "F7- NR?"};
    for (int i = 0; i < 7; ++i) {
        // Labels are 104 px wide every 108 px: F1 at x 8, F7 at 656, ending at 760 inside the 776
        // px frame.
        macros[i] = etiqueta(Frame1, QStringLiteral("macros_%1").arg(i), QString::fromLatin1(etiquetas[i]),
                             8 + i * 108, 20, 104, 26);
        macros[i]->setAlignment(Qt::AlignCenter);
        macros[i]->setFrameShape(QFrame::Box);
    }
    Label17 = etiqueta(Frame1, "Label17", QStringLiteral("Interfase"), 8, 56, 66, 22);
    Combo3 = crear<QComboBox>(Frame1, "Combo3", 76, 54, 120, 26);
    Check3 = casilla(Frame1, "Check3", QStringLiteral("DTR"), 204, 56, 56, 22);
    Check4 = casilla(Frame1, "Check4", QStringLiteral("RTS"), 262, 56, 56, 22);
    HScroll1 = crear<QScrollBar>(Frame1, "HScroll1", 326, 58, 220, 18);
    HScroll1->setOrientation(Qt::Horizontal);
    // The range 10–40 matches the PageUp and PageDown limits in Form_KeyDown. No handler is
    // connected yet, so setValue leaves LabelVel's text as it is.
    HScroll1->setRange(10, 40);
    HScroll1->setPageStep(1);
    HScroll1->setValue(10);
    LabelVel = etiqueta(Frame1, "LabelVel", QStringLiteral("Vel 20 ppm"), 552, 56, 100, 22);
    // As a label, Picture1 is skipped by the filter loop in conectar, so it gets its own filter
    // there.
    Picture1 = etiqueta(Frame1, "Picture1", QStringLiteral("↓"), 660, 50, 40, 32);
    Picture1->setToolTip(QStringLiteral("Keyer Manual (flecha abajo)"));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setFrameShape(QFrame::Panel);
    // Red square that conectarCW shows while the key is down.
    Image1 = etiqueta(Frame1, "Image1", QString(), 708, 52, 28, 28);
    colores(Image1, QColor(255, 0, 0), Qt::white);
    Image1->hide();
    Label10 = etiqueta(Frame1, "Label10", QString(), 8, 88, 760, 24);
    Label10->setFrameShape(QFrame::StyledPanel);
    Label12 = etiqueta(Frame1, "Label12", QStringLiteral("    F9: Tx Teclado"), 8, 130, 180, 22);
    Label14 = etiqueta(Frame1, "Label14", QStringLiteral("Ctrl+W: Borra Estación"), 196, 130, 190, 22);
    Label15 = etiqueta(Frame1, "Label15", QStringLiteral("   ESC: Para Tx"), 392, 130, 170, 22);
    Label16 = etiqueta(Frame1, "Label16", QStringLiteral("   F12: Edita último QSO"), 566, 130, 200, 22);
    Frame1->hide();

    // Voice panel.
    Label13 = etiqueta(this, "Label13", QStringLiteral("Llamador CQ (F1)"), 16, y0 + 510, 200, 28);
    Label13->setFont(negrita);
    Label8 = etiqueta(this, "Label8", QStringLiteral("Tx"), 224, y0 + 510, 44, 28);
    Label8->setAlignment(Qt::AlignCenter);
    colores(Label8, QColor(64, 0, 0), Qt::white);
    sFondo = etiqueta(this, "sFondo", QString(), 16, y0 + 546, 400, 14);
    colores(sFondo, QColor(200, 200, 200), Qt::black);
    // Starts 0 px wide at the same origin as sFondo and is created later, so it stacks above it.
    // The voice caller gets both.
    sPorcentaje = etiqueta(this, "sPorcentaje", QString(), 16, y0 + 546, 0, 14);
    colores(sPorcentaje, QColor(0, 128, 0), Qt::black);

    // Never shown.
    Command1 = boton(this, "Command1", QStringLiteral("Cabrillo"), 0, 0, 60, 20);
    Command2 = boton(this, "Command2", QStringLiteral("ADIF"), 0, 0, 60, 20);
    Command3 = boton(this, "Command3", QStringLiteral("Eliminar"), 0, 0, 60, 20);
    Command4 = boton(this, "Command4", QStringLiteral("LogPPal"), 0, 0, 60, 20);
    Check8 = casilla(this, "Check8", QStringLiteral("MasterCheck"), 0, 0, 60, 20);
    Check7 = casilla(this, "Check7", QStringLiteral("Fondo Oscuro"), 0, 0, 60, 20);
    Check1 = casilla(this, "Check1", QString(), 0, 0, 60, 20);
    Check6 = casilla(this, "Check6", QStringLiteral("Peso"), 0, 0, 60, 20);
    for (QWidget *w : std::initializer_list<QWidget *>{Command1, Command2, Command3, Command4, Check8, Check7, Check1,
                                                       Check6})
        w->hide();

    // Intervals are in milliseconds; TimerACQ's 4000 is the Auto CQ pause.
    Timer1 = temporizador(this, "Timer1", 1000);
    Timer2 = temporizador(this, "Timer2", 500);
    Timer3 = temporizador(this, "Timer3", 250);
    Timer4 = temporizador(this, "Timer4", 5000);
    TimerACQ = temporizador(this, "TimerACQ", 4000);

    // Tab order of the entry.
    setTabOrder(Fecha, Hora);
    // Fecha and Hora are disabled, so Tab passes over them.
    setTabOrder(Hora, Corresponsal);
    setTabOrder(Corresponsal, RSE);
    setTabOrder(RSE, RSR);
}

void Form4::conectar() {
    // On entry each field records its number in CampoConFoco (Fecha 1, Hora 2, Corresponsal 3, RSE
    // 4, RSR 5) and takes the focus colour.
    Corresponsal->alEntrar = [this] {
        p_.CampoConFoco = 3;
        colores(Corresponsal, colorFoco(), Qt::black);
    };
    Corresponsal->alSalir = [this] { Corresponsal_LostFocus(); };
    Fecha->alEntrar = [this] {
        p_.CampoConFoco = 1;
        colores(Fecha, colorFoco(), Qt::black);
    };
    Fecha->alSalir = [this] { Fecha_LostFocus(); };
    Hora->alEntrar = [this] {
        p_.CampoConFoco = 2;
        colores(Hora, colorFoco(), Qt::black);
        // Deferred by a zero-delay shot so that focus-in handling does not reset it. It selects
        // the two characters from position 3, for example 37 in 14:37.
        QTimer::singleShot(0, Hora, [this] { Hora->setSelection(3, 2); });
    };
    Hora->alSalir = [this] { Hora_LostFocus(); };
    RSE->alEntrar = [this] {
        p_.CampoConFoco = 4;
        colores(RSE, colorFoco(), Qt::black);
    };
    // RSE and RSR just return to white on leaving. The other fields go to their LostFocus
    // handlers.
    RSE->alSalir = [this] { colores(RSE, Qt::white, Qt::black); };
    RSR->alEntrar = [this] {
        p_.CampoConFoco = 5;
        colores(RSR, colorFoco(), Qt::black);
    };
    RSR->alSalir = [this] { colores(RSR, Qt::white, Qt::black); };
    Text1->alSalir = [this] { Text1_LostFocus(); };
    connect(Corresponsal, &QLineEdit::textChanged, this, [this] { Corresponsal_Change(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });

    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(Check5, &QCheckBox::clicked, this, [this] { Check5_Click(); });
    connect(Check8, &QCheckBox::clicked, this, [this] {
        // At zoom 1 the width is 884 px with MasterCheck and 757 px without it. The height is
        // kept.
        resize(qRound((Check8->isChecked() ? 13260 : 11355) / 15.0 * ZoomDePantalla(p_.escritorio().screenSize())),
               height());
        Corresponsal->setFocus();
    });
    connect(Check7, &QCheckBox::clicked, this, [this] { Corresponsal->setFocus(); });
    connect(Check3, &QCheckBox::toggled, this, [this] { Check3_Click(); });
    connect(Check4, &QCheckBox::toggled, this, [this] { Check4_Click(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    alElegir(Combo3, this, [this] { Combo3_Click(); });
    alElegir(mhz, this, [this] { mhz_Click(); });

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    connect(Timer4, &QTimer::timeout, this, [this] { Timer4_Timer(); });

    connect(amc, &QAction::triggered, this, [this] { amc_Click(); });
    connect(tbp, &QAction::triggered, this, [this] { tbp_Click(); });
    connect(elo, &QAction::triggered, this, [this] { elo_Click(); });
    connect(eca, &QAction::triggered, this, [this] { eca_Click(); });
    connect(ead, &QAction::triggered, this, [this] { ead_Click(); });
    connect(IMP_C_FT8, &QAction::triggered, this, [this] { IMP_C_FT8_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(sdc, &QAction::triggered, this, [this] { sdc_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(ListView2, &QTreeView::doubleClicked, this, [this] { ListView2_DblClick(); });

    // The window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
    MCheck->viewport()->installEventFilter(this);
    Picture1->installEventFilter(this);
    alElegir(Combo1, this, [this] { Combo1_Click(); });
    // The CW wiring runs last, after every control has been made.
    conectarCW();
}

// The bar spans the window width, and its 24 px height is scaled by the zoom: 30 px at 1.25.
void Form4::ubicarBarra() { barra->setGeometry(0, 0, width(), qRound(kBarra * ZoomDe(this))); }

#include "Form4.h"

#include "ActualizacionMaster.h"
#include "AjustesCW.h"
#include "ListaConcurso.h"
#include "ManipuladorCW.h"
#include "MasterCheck.h"
#include "RegistrosConcurso.h"
#include "Transferencia.h"
#include "app/ControlesPixel.h"
#include "app/Programa.h"
#include "contestadmin/ExportarConcurso.h"
#include "contestadmin/Form7.h"
#include "contestadmin/ImportarCabrillo.h"
#include "logstore/BaseDatos.h"
#include "logstore/PaginaLog.h"
#include "logstore/ReglasBanda.h"
#include "logstore/ValidacionesEntrada.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "settings/Form2.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

namespace {
const QString kNinguno = QStringLiteral("NINGUNO");
const QStringList kBandas = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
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
    auto *b = controles::pixel::boton(padre, nombre, texto, x, y, w, h);
    b->setAutoDefault(false);
    return b;
}

void colores(QWidget *w, const QColor &fondo, const QColor &texto) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, fondo);
    pal.setColor(QPalette::Base, fondo);
    pal.setColor(QPalette::WindowText, texto);
    pal.setColor(QPalette::Text, texto);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

bool elegir(QComboBox *c, const QString &texto) {
    const int i = c->findText(texto, Qt::MatchExactly);
    if (i < 0)
        return false;
    c->setCurrentIndex(i);
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// CampoConcurso

CampoConcurso::CampoConcurso(QWidget *padre, Regla r, int largo) : EntradaFiltrada(padre), regla(r) {
    setMaxLength(largo);
}

QChar CampoConcurso::filtrar(QChar c, Regla r) {
    const QChar u = c.toUpper();
    const bool digito = u >= QLatin1Char('0') && u <= QLatin1Char('9');
    const bool letra = u >= QLatin1Char('A') && u <= QLatin1Char('Z');
    const bool pregunta = u == QLatin1Char('?');
    bool ok = false;
    switch (r) {
    case Regla::Senal: ok = letra || digito || u == QLatin1Char('/') || pregunta; break;
    case Regla::Fecha: ok = digito || u == QLatin1Char('/') || pregunta; break;
    case Regla::Hora: ok = digito || u == QLatin1Char(':') || pregunta; break;
    case Regla::Serie: ok = digito || pregunta; break;
    case Regla::Intercambio: ok = letra || digito || pregunta; break;
    case Regla::Digitos: ok = digito; break;
    case Regla::Libre: return u;
    }
    return ok ? u : QChar();
}

void CampoConcurso::escribir(const QString &texto) {
    QString s;
    for (QChar c : texto) {
        const QChar f = filtrar(c, regla);
        if (!f.isNull())
            s += f;
    }
    if (!s.isEmpty())
        insert(s);
}

void CampoConcurso::focusInEvent(QFocusEvent *e) {
    QLineEdit::focusInEvent(e);
    if (alEntrar)
        alEntrar();
}

// ---------------------------------------------------------------------------------------------
// Building the window

Form4::Form4(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Concurso"));
    QFont fuente = font();
    fuente.setPointSize(9);
    setFont(fuente);
    crearControles();
    resize(1024, 690);
    move(160, 20);
    conectar();
    ResaltarMacroESM(0);
    Form_Load();
    // A second contest in the same run still shows the count of the list loaded at start-up,
    // an empty list's 0 included.
    Frame2->setTitle(QStringLiteral("MasterCheck (") + QString::number(p_.CantidadMaster) + ')');
}

Form4::~Form4() {
    p_.manipulador().detener();
    p_.manipulador().salida = nullptr;
    cerrarPuertoCW();
}

void Form4::crearControles() {
    const int y0 = kBarra;
    barra = new QMenuBar(this);
    opera = barra->addMenu(QStringLiteral("Operaciones"));
    opera->setObjectName(QStringLiteral("opera"));
    opera->menuAction()->setObjectName(QStringLiteral("opera"));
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
    for (CampoConcurso *c : {Text2, Fecha, Hora, Corresponsal, RSE, RSR}) {
        c->setFont(campo);
        colores(c, Qt::white, Qt::black);
        if (c != Corresponsal)
            c->setAlignment(Qt::AlignCenter);
    }
    QFont chica = Fecha->font();
    chica.setPointSize(10);
    Fecha->setFont(chica);
    Hora->setFont(chica);
    Fecha->setEnabled(false);
    Hora->setEnabled(false);
    Combo1 = crear<QComboBox>(this, "Combo1", 644, y0 + 56, 62, 30);
    Combo2 = crear<QComboBox>(this, "Combo2", 710, y0 + 56, 74, 30);
    Check2 = casilla(this, "Check2", QStringLiteral("QTR Manual"), 8, y0 + 94, 110, 20);
    Check5 = casilla(this, "Check5", QStringLiteral("0T-9N"), 124, y0 + 94, 80, 20);
    Check5->setChecked(true);
    Label20 = etiqueta(this, "Label20", QStringLiteral("Acualización MasterCheck ..."), 300, y0 + 94, 240, 20);
    Label20->hide();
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
    SYP->setText(QStringLiteral("&S&&P"));
    RUN->setChecked(true);
    RUN->setEnabled(false);
    SYP->setEnabled(false);
    Check9 = casilla(Frame6, "Check9", QStringLiteral("&Auto CQ (4 s.)"), 10, 66, 200, 20);
    Check9->setEnabled(false);
    Frame6->hide();
    Command5 = boton(this, "Command5", QStringLiteral("Editar Macros"), 792, y0 + 100, 224, 26);
    Command5->hide();
    Frame5 = marco(this, "Frame5", QStringLiteral("Multiplicador CAHF"), 792, y0 + 130, 224, 58);
    Label11 = etiqueta(Frame5, "Label11", QString(), 8, 22, 208, 28);
    Label11->setFont(negrita);
    Frame2 = marco(this, "Frame2", QStringLiteral("MasterCheck"), 792, y0 + 192, 224, 470);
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
    HScroll1->setRange(10, 40);
    HScroll1->setPageStep(1);
    HScroll1->setValue(10);
    LabelVel = etiqueta(Frame1, "LabelVel", QStringLiteral("Vel 20 ppm"), 552, 56, 100, 22);
    Picture1 = etiqueta(Frame1, "Picture1", QStringLiteral("↓"), 660, 50, 40, 32);
    Picture1->setToolTip(QStringLiteral("Keyer Manual (flecha abajo)"));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setFrameShape(QFrame::Panel);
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

    Timer1 = temporizador(this, "Timer1", 1000);
    Timer2 = temporizador(this, "Timer2", 500);
    Timer3 = temporizador(this, "Timer3", 250);
    Timer4 = temporizador(this, "Timer4", 5000);
    TimerACQ = temporizador(this, "TimerACQ", 4000);

    // Tab order of the entry.
    setTabOrder(Fecha, Hora);
    setTabOrder(Hora, Corresponsal);
    setTabOrder(Corresponsal, RSE);
    setTabOrder(RSE, RSR);
}

void Form4::conectar() {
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
        QTimer::singleShot(0, Hora, [this] { Hora->setSelection(3, 2); });
    };
    Hora->alSalir = [this] { Hora_LostFocus(); };
    RSE->alEntrar = [this] {
        p_.CampoConFoco = 4;
        colores(RSE, colorFoco(), Qt::black);
    };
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
    conectarCW();
}

void Form4::anchosLista(const QList<int> &twips) {
    anchosTwips_ = twips;
    aplicarAnchos();
}

void Form4::aplicarAnchos() {
    QList<int> anchos;
    for (int w : anchosTwips_)
        anchos << w / 15;
    AjustarColumnas(ListView2, anchos, ZoomDe(this));
    for (int i = 0; i < anchosTwips_.size(); ++i)
        ListView2->setColumnHidden(i, anchosTwips_[i] == 0);
}

void Form4::ubicarBarra() { barra->setGeometry(0, 0, width(), qRound(kBarra * ZoomDe(this))); }

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Form4::Form_Load() {
    ubicarBarra();
    disposicion_ = CapturarDisposicion(this);
    AjustarFormAPantalla(p_, this, height(), width(), x(), y(), true);
}

void Form4::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    if (!disposicion_.isEmpty())
        ReescalarControles(this, disposicion_, true);
    ubicarBarra();
    if (disposicion_.isEmpty())
        return;
    aplicarAnchos();
    ListView2->hide();
    ListView2->show();
}

void Form4::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (!Check2->isChecked())
        Timer1->start();
    if (!e->spontaneous())
        Form_Activate();
}

void Form4::hideEvent(QHideEvent *e) {
    QDialog::hideEvent(e);
    Timer1->stop();
}

int Form4::mostrarModal(QDialog &d) {
    const int r = d.exec();
    if (isVisible())
        Form_Activate();
    return r;
}

void Form4::Form_Activate() {
    if (p_.TecladoCWCerrado) {
        p_.TecladoCWCerrado = false;
        p_.DetenerCW = false;
        return;
    }
    if (p_.MacrosEditadas) {
        p_.MacrosEditadas = false;
        p_.DetenerCW = false;
        return;
    }
    macros[3]->setText(QStringLiteral("F4-") + Text2->text());
    leerVarCW();
    QString error;
    if (!LeerMacros(p_, &error))
        aviso(p_.dialogos(), QStringLiteral("No se pudo guardar el archivo de macros: ") + error);
    const QString banda = Combo2->currentText();
    HScroll1->setValue(20);
    {
        const QSignalBlocker silencio(Combo2);
        Combo2->clear();
        Combo2->addItems(kBandas);
        Combo2->setCurrentIndex(-1);
    }
    if (!elegir(Combo2, banda))
        elegir(Combo2, QStringLiteral("80m"));
    sPorcentaje->resize(0, sPorcentaje->height());

    const bool fija = Label3->text() == QLatin1String("Fija");
    RSE->regla = fija ? CampoConcurso::Regla::Intercambio : CampoConcurso::Regla::Serie;
    RSR->regla = RSE->regla;
    try {
        const QString modo = UltimoModoBanda(p_, QStringLiteral("M"));
        const QString bandaUltima = UltimoModoBanda(p_, QStringLiteral("B"));
        if (!bandaUltima.isEmpty())
            elegir(Combo2, bandaUltima);
        if (!fija) {
            if (!modo.isEmpty())
                elegir(Combo1, modo);
            QString m = Combo1->currentText();
            const QVariant s = UltimaSerieEnviada(p_, Corresponsal->text(), m, Combo2->currentText());
            RSE->setText(QString::number(rt::valEntero(s.toString()) + 1));
        } else {
            RSE->setText(Label4->text());
            elegir(Combo1, modo.isEmpty() ? QStringLiteral("SSB") : modo);
        }
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    p_.SuspenderCambioModo = false;
    Timer2->start();
    anchosLista(ModeloConcurso::anchosAbiertos());
    Frame3->setTitle(QStringLiteral("Log Concurso: ") + Label2->text());
}

void Form4::Timer2_Timer() {
    Timer2->stop();
    const bool cw = Combo1->currentText() == QLatin1String("CW");
    Frame1->setVisible(cw);
    Command5->setVisible(cw);
    Frame6->setVisible(cw);
    for (QWidget *w : std::initializer_list<QWidget *>{sFondo, sPorcentaje, Label8, Label13})
        w->setVisible(!cw);
}

void Form4::Timer1_Timer() {
    const QDateTime local = p_.reloj().localNow();
    const QDateTime minuto(local.date(), QTime(local.time().hour(), local.time().minute()));
    const QString dif = p_.form2().Text3->text().trimmed();
    // The UTC difference in hours ("-3"); empty or not a number counts as 0.
    bool ok = false;
    const double horas = dif.toDouble(&ok);
    const QDateTime utc = minuto.addSecs(-qRound((ok ? horas : 0.0) * 3600));
    Fecha->setText(utc.toString(QStringLiteral("dd/MM/yyyy")));
    Hora->setText(utc.toString(QStringLiteral("HH:mm")));
}

void Form4::Timer4_Timer() { ActualizarMaster(p_, true); }

void Form4::Check2_Click() {
    const bool manual = Check2->isChecked();
    Fecha->setEnabled(manual);
    Hora->setEnabled(manual);
    if (manual)
        Timer1->stop();
    else
        Timer1->start();
    Corresponsal->setFocus();
}

void Form4::Check5_Click() { Corresponsal->setFocus(); }

void Form4::Picture1_Click() { Corresponsal->setFocus(); }

void Form4::aPantallaCompleta() {
    if (p_.form1Cargado())
        p_.form1().showMaximized();
}

bool Form4::Form_QueryUnload() {
    if (Combo1->currentText() == QLatin1String("CW")) {
        ESM->setChecked(false);
        TimerACQ->stop();
        DetenerCW();
    }
    if (!Corresponsal->text().isEmpty() &&
        !preguntaSiNo(p_.dialogos(), Corresponsal->text() + QStringLiteral(" sin registrar, lo descarta?")))
        return false;
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral(" Sale del concurso?")))
        return false;
    QString error;
    if (!GuardarVarCW(p_, Combo3->currentText(), Check3->isChecked(), &error))
        aviso(p_.dialogos(), QStringLiteral("No se pudo guardar varCW.cfg: ") + error);
    aPantallaCompleta();
    return true;
}

void Form4::closeEvent(QCloseEvent *e) {
    if (saliendo_ || p_.terminado()) {
        QDialog::closeEvent(e);
        return;
    }
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    saliendo_ = true;
    descargaPendiente = true;
    QDialog::closeEvent(e);
}

void Form4::reject() {
    if (!saliendo_ && !p_.terminado()) {
        if (!Form_QueryUnload())
            return;
        saliendo_ = true;
        descargaPendiente = true;
    }
    Timer1->stop();
    terminarTransmisiones();
    cerrarPuertoCW();
    QDialog::reject();
}

void Form4::sdc_Click() {
    if (Combo1->currentText() == QLatin1String("CW")) {
        ESM->setChecked(false);
        TimerACQ->stop();
        DetenerCW();
    }
    GuardarVarCW(p_, Combo3->currentText(), Check3->isChecked());
    aPantallaCompleta();
    reject();
}

// ---------------------------------------------------------------------------------------------
// Entry and storing

void Form4::Corresponsal_Change() {
    TimerACQ->stop();
    List1->clear();
    Frame4->hide();
    Label7->hide();
    const QString senal = Corresponsal->text();
    try {
        QString modo = Combo1->currentText();
        if (TrabajadoAntes(p_, senal, modo, Combo2->currentText()))
            Label7->show();
    } catch (const ErrorBase &) {
        // The look-up has nothing to show; the entry goes on.
    }
    if (senal.size() >= 3)
        BuscarEnMaster(p_, senal);
    if (senal.isEmpty()) {
        Frame4->hide();
        Label11->clear();
        ResaltarMacroESM(0);
        MCheck->clear();
        if (!SYP->isChecked() && Check9->isChecked())
            TimerACQ->start();
    }
    if (senal.size() >= 3)
        Label11->setText(PaisDeSenal(p_, senal));
    if (!senal.isEmpty() && RSE->text().isEmpty()) {
        macros[4]->setText(QStringLiteral("F5-") + senal);
        p_.SenalESM = senal;
        p_.SerieESM = RSE->text();
        ResaltarMacroESM(1);
    } else {
        macros[4]->setText(QStringLiteral("F5-SuCall"));
    }
    if (SYP->isChecked())
        ResaltarMacroESM(3);
}

void Form4::Corresponsal_LostFocus() {
    colores(Corresponsal, Qt::white, Qt::black);
    const QString senal = Corresponsal->text().trimmed();
    if (senal.isEmpty())
        return;
    if (senal == Text2->text()) {
        aviso(p_.dialogos(), QStringLiteral("QSO con ") + senal + QStringLiteral(" ???"));
        return;
    }
    try {
        QString modo = Combo1->currentText();
        if (TrabajadoAntes(p_, senal, modo, Combo2->currentText()))
            Label7->show();
    } catch (const ErrorBase &) {
    }
}

// Sending the focus back to a field that does not read makes the field the operator went to
// lose it on the way: its own check keeps quiet then, so one message is shown and the focus
// stays in the field that was left.
void Form4::devolverFoco(CampoConcurso *campo, const QString &texto) {
    avisandoFechaHora_ = true;
    aviso(p_.dialogos(), texto);
    campo->setFocus();
    avisandoFechaHora_ = false;
}

void Form4::Fecha_LostFocus() {
    colores(Fecha, Qt::white, Qt::black);
    if (avisandoFechaHora_)
        return;
    QString t = Fecha->text();
    if (rt::valEntero(t.mid(6, 4)) == 0) {
        t = t.left(6) + QStringLiteral("2000");
        Fecha->setText(t);
    }
    if (ValidarFecha(t) == 1)
        devolverFoco(Fecha, QStringLiteral("la Fecha ") + t + QStringLiteral(" no es válida!\r\n\r\nFormato: dd/mm/aaaa"));
}

void Form4::Hora_LostFocus() {
    colores(Hora, Qt::white, Qt::black);
    if (avisandoFechaHora_)
        return;
    const QTime h = rt::leerHora(Hora->text());
    if (h.isValid())
        Hora->setText(h.toString(QStringLiteral("HH:mm")));
    if (ValidarHora(Hora->text()) == 1)
        devolverFoco(Hora, QStringLiteral("la Hora ") + Hora->text() + QStringLiteral(" no es válida!\r\n\r\nFormato: hh:mm"));
}

void Form4::Text2_Change() { macros[3]->setText(QStringLiteral("F4-") + Text2->text()); }

void Form4::Text1_LostFocus() {
    const QString t = Text1->text();
    Text1->setText(t.isEmpty() ? QStringLiteral("000") : t.rightJustified(3, '0'));
}

void Form4::mhz_Click() { Label6->setText(BandaDeMHz(rt::val(mhz->currentText()))); }

int Form4::ValidarQSOConcurso() {
    if (Text2->text().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Falta su Señal Distintiva!"));
        return 1;
    }
    if (Fecha->text().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Falta la Fecha!"));
        Fecha->setFocus();
        return 1;
    }
    if (Hora->text().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Falta el QTR!"));
        Hora->setFocus();
        return 1;
    }
    if (Corresponsal->text().isEmpty()) {
        Corresponsal->setFocus();
        return 1;
    }
    if (RSE->text().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Falta la Serie Enviada"));
        RSE->setFocus();
        return 1;
    }
    if (RSR->text().isEmpty()) {
        RSR->setFocus();
        return 1;
    }
    return 0;
}

bool Form4::QSOIdentico(const QStringList &valores) {
    const QString f = Fecha->text();
    const QString amd = f.mid(6, 4) + f.mid(3, 2) + f.left(2);
    try {
        return ExisteQSOIdentico(p_, valores, amd);
    } catch (const ErrorBase &e) {
        // A check that could not be made refuses the store: an unchecked QSO may be a copy.
        mensaje(p_.dialogos(), e.texto);
        return true;
    }
}

void Form4::Form_KeyPress() {
    if (ValidarQSOConcurso() != 0)
        return;
    // A typed date or time that was never left is checked here.
    if (ValidarFecha(Fecha->text()) == 1) {
        aviso(p_.dialogos(), QStringLiteral("la Fecha ") + Fecha->text() +
                                 QStringLiteral(" no es válida!\r\n\r\nFormato: dd/mm/aaaa"));
        Fecha->setFocus();
        return;
    }
    if (ValidarHora(Hora->text()) == 1) {
        aviso(p_.dialogos(), QStringLiteral("la Hora ") + Hora->text() +
                                 QStringLiteral(" no es válida!\r\n\r\nFormato: hh:mm"));
        Hora->setFocus();
        return;
    }
    MCheck->clear();
    const QDate d = rt::leerFecha(Fecha->text());
    const QTime t = rt::leerHora(Hora->text());
    const QString fecha = d.toString(QStringLiteral("yyyyMMdd"));
    const QString hora = t.toString(QStringLiteral("HHmm"));
    const QString banda = Combo2->currentText(), modo = Combo1->currentText();
    QStringList v(vcCantidad);
    v[vcEstacion] = Corresponsal->text();
    v[vcBanda] = banda;
    v[vcModo] = modo;
    v[vcRSE] = RSE->text();
    v[vcRSR] = RSR->text();
    v[vcFecha] = fecha;
    v[vcHora] = hora;
    v[vcMiCall] = Text2->text();
    v[vcNombreLog] = Label2->text();
    v[vcFrecuencia] = FrecuenciaPorDefecto(banda, modo);
    v[vcPvO] = Label2->text();
    v[vcNombreSat] = Label3->text();
    const QString antes = lcontrol->text();
    lcontrol->setText(QStringLiteral("0"));
    if (QSOIdentico(v))
        return;
    try {
        GuardarQSOConcurso(p_, v);
    } catch (const ErrorBase &e) {
        lcontrol->setText(antes);
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    Label9->setText(QString::number(rt::valEntero(Label9->text()) + 1) + QStringLiteral(" QSOs"));
    Corresponsal->clear();
    if (Label3->text() == QLatin1String("Incremental"))
        RSE->setText(QString::number(rt::valEntero(RSE->text()) + 1));
    RSR->clear();
    if (Check2->isChecked())
        Hora->setFocus();
    else
        Corresponsal->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Master check

void Form4::MCheck_DblClick(const QPoint &pos) {
    // The line under the pointer gives the item of List1; below the last candidate, nothing.
    const QTextBlock b = MCheck->cursorForPosition(pos).block();
    const QRectF r = MCheck->document()->documentLayout()->blockBoundingRect(b).translated(
        0, -MCheck->verticalScrollBar()->value());
    const int linea = b.blockNumber();
    if (pos.y() > r.bottom() || linea >= List1->count())
        return;
    Corresponsal->setText(QString(List1->item(linea)->text()).remove('\n'));
    RSR->setFocus();
}

bool Form4::eventFilter(QObject *o, QEvent *e) {
    if (o == MCheck->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        MCheck_DblClick(static_cast<QMouseEvent *>(e)->position().toPoint());
        return true;
    }
    if (o == Picture1 && e->type() == QEvent::MouseButtonPress) {
        Picture1_Click();
        return true;
    }
    if (e->type() == QEvent::KeyRelease)
        Form_KeyUp(static_cast<QKeyEvent *>(e));
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        // Ctrl+C, Ctrl+A and Ctrl+F belong to the menu once its entries can be used, also in a
        // text field: left unaccepted, the override lets the shortcut take the key.
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->modifiers() == Qt::ControlModifier) {
            for (QAction *a : {eca, ead, IMP_C_FT8})
                if (a->isEnabled() && a->shortcut().matches(QKeySequence(k->keyCombination())) == QKeySequence::ExactMatch)
                    return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (Form_KeyDown(k))
            return true;
        if (teclaPrevia && teclaPrevia(k))
            return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Form_KeyPress();
            return true;
        }
        if (k->key() == Qt::Key_Escape)
            return true; // Esc belongs to the keyer (a stop request), never to closing the window
        if (o == MCheck || o == MCheck->viewport())
            return true; // the box takes no key
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// Keyer settings

void Form4::cerrarPuertoCW() {
    if (!MSComm1)
        return;
    p_.manipulador().detener(); // the keyer lets go of the port first
    MSComm1->setDtr(false);
    MSComm1->setRts(false);
    MSComm1->close();
    MSComm1.reset();
}

void Form4::leerVarCW() {
    const VarCW v = LeerVarCW(p_);
    {
        const QSignalBlocker s1(Combo3);
        Combo3->clear();
        Combo3->addItem(kNinguno);
        Combo3->addItems(p_.puertos().available());
        Combo3->setCurrentIndex(-1);
    }
    Check3->setChecked(v.dtr);
    Check4->setChecked(!v.dtr);
    seleccionarPuertoCW(v.puerto, true);
}

void Form4::seleccionarPuertoCW(const QString &puerto, bool avisarSiFalta) {
    if (Combo3->findText(puerto, Qt::MatchExactly) < 0) {
        if (avisarSiFalta)
            aviso(p_.dialogos(), puerto + QStringLiteral("\nEl puerto no existe en este equipo."));
        elegir(Combo3, kNinguno);
        return;
    }
    if (Combo3->currentText() == puerto)
        Combo3_Click(); // the same entry chosen again: the port is opened again
    else
        elegir(Combo3, puerto);
}

void Form4::Combo3_Click() {
    if (isVisible())
        Corresponsal->setFocus();
    if (p_.CargandoPrincipal)
        return;
    cerrarPuertoCW();
    Image1->hide();
    const QString puerto = Combo3->currentText();
    if (puerto.isEmpty() || puerto == kNinguno)
        return;
    QString error;
    std::unique_ptr<SerialLine> linea = p_.puertos().open(puerto, &error);
    if (!linea) {
        aviso(p_.dialogos(), QStringLiteral("No se puede abrir el puerto ") + puerto + QStringLiteral(":\r\n") + error);
        elegir(Combo3, kNinguno);
        return;
    }
    linea->setDtr(false);
    linea->setRts(false);
    MSComm1 = std::move(linea);
}

void Form4::Check3_Click() {
    if (Check3->isChecked())
        Check4->setChecked(false);
    if (isVisible())
        Corresponsal->setFocus();
}

void Form4::Check4_Click() {
    if (Check4->isChecked())
        Check3->setChecked(false);
    if (isVisible())
        Corresponsal->setFocus();
}

void Form4::HScroll1_Change() {
    const int v = HScroll1->value();
    LabelVel->setText(QStringLiteral("Vel ") + QString::number(v) + QStringLiteral(" ppm"));
    int c = 0;
    if (CorreccionVelocidad(v, &c))
        p_.AjusteVelocidadCW = c;
    p_.manipulador().fijarVelocidad(v);
    if (!p_.VelocidadCambiada && isVisible())
        Corresponsal->setFocus();
}

void Form4::ResaltarMacroESM(int indice) {
    for (int i = 0; i < 7; ++i) {
        const bool resaltada = ESM->isChecked() && i == indice;
        colores(macros[i], resaltada ? QColor(255, 192, 128) : QColor(192, 255, 255), Qt::black);
    }
}

// ---------------------------------------------------------------------------------------------
// Menu

void Form4::amc_Click() { ActualizarMaster(p_); }

void Form4::tbp_Click() { Command4_Click(); }

void Form4::elo_Click() { Command3_Click(); }

void Form4::eca_Click() { Command1_Click(); }
void Form4::ead_Click() { Command2_Click(); }
void Form4::IMP_C_FT8_Click() { ImportarCabrilloFT8(p_); }
void Form4::Command1_Click() { ExportarCabrillo(p_, Label2->text(), Text2->text()); }
void Form4::Command2_Click() { ExportarAdifConcurso(p_, Label2->text(), Text2->text()); }

void Form4::Command4_Click() {
    const QString concurso = Label2->text();
    const QString log = p_.form1().Frame1->title();
    if (rt::valEntero(Label9->text()) == 0) {
        p_.dialogos().message(QStringLiteral("el log de concurso ") + concurso +
                                  QStringLiteral(" no tiene QSOs para pasar al log Base ") + log,
                              MsgStyle::Information);
        return;
    }
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral("Pasa el log de concurso ") + concurso + QStringLiteral(" con ") +
                                         Label9->text() + QStringLiteral("\r\nal log base ") + log + '?'))
        return;
    ResultadoTransferencia r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        r = TransferirConcurso(p_, concurso);
    } catch (const ErrorBase &e) {
        QApplication::restoreOverrideCursor();
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    QApplication::restoreOverrideCursor();
    p_.form1().ListView2->clear();
    try {
        CargarPaginaLog(p_, p_.NombreLogActual, 1);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    p_.dialogos().message(QStringLiteral("Transferencia:\r\nCopiados: ") + QString::number(r.copiados) +
                              QStringLiteral("\r\nDuplicados: ") + QString::number(r.duplicados),
                          MsgStyle::Information);
}

void Form4::Command3_Click() {
    const QString concurso = Label2->text();
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral("Elimina log ") + concurso + '?'))
        return;
    try {
        BorrarConcurso(p_, concurso);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    Label2->clear();
    aPantallaCompleta();
    // The window goes without its closing questions and is loaded afresh for the next contest.
    saliendo_ = true;
    descargaPendiente = true;
    reject();
}

// ---------------------------------------------------------------------------------------------
// Record editor

void Form4::ListView2_DblClick() {
    p_.SuspenderCambioModo = true;
    const QModelIndexList sel = ListView2->selectionModel() ? ListView2->selectionModel()->selectedRows()
                                                            : QModelIndexList();
    if (sel.isEmpty()) {
        p_.SuspenderCambioModo = false;
        return;
    }
    const int fila = sel.first().row();
    RegistroParaEditar r;
    r.id = QString::number(rt::valEntero(modelo->celda(fila, 1)));
    r.banda = modelo->celda(fila, 2);
    r.modo = modelo->celda(fila, 3);
    r.fecha = modelo->celda(fila, 4);
    r.hora = modelo->celda(fila, 5);
    r.micall = modelo->celda(fila, 6);
    r.rse = modelo->celda(fila, 8);
    r.estacion = modelo->celda(fila, 9);
    r.rsr = modelo->celda(fila, 11);
    r.concurso = Label2->text();
    r.tipo = Label3->text();
    r.posicion = QString::number(fila + 1);
    try {
        QSqlQuery q = p_.base().ejecutar(QStringLiteral("SELECT Frecuencia FROM Tabla2 WHERE id=?"), {r.id.toLongLong()});
        if (q.next())
            r.frecuencia = q.value(0).toString();
    } catch (const ErrorBase &e) {
        p_.SuspenderCambioModo = false;
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    Form7 &f7 = p_.form7();
    f7.llenar(r);
    mostrarModal(f7);
}

void Form4::EditarUltimoQSOConcurso() {
    RegistroParaEditar r;
    try {
        QSqlQuery q = p_.base().ejecutar(
            QStringLiteral("SELECT id, Banda, Modo, Fecha, Hora, MyCall, RSE, Estacion, RSR, Frecuencia FROM Tabla2 "
                           "WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id DESC LIMIT 1"),
            {Label2->text()});
        if (!q.next())
            return; // no QSO yet: nothing to open
        r.id = q.value(0).toString();
        r.banda = q.value(1).toString();
        r.modo = q.value(2).toString();
        r.fecha = q.value(3).toString();
        r.hora = q.value(4).toString();
        r.micall = q.value(5).toString();
        r.rse = q.value(6).toString();
        r.estacion = q.value(7).toString();
        r.rsr = q.value(8).toString();
        r.frecuencia = q.value(9).toString();
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    r.concurso = Label2->text();
    r.tipo = Label3->text();
    r.posicion = QStringLiteral("1");
    p_.SuspenderCambioModo = true;
    Form7 &f7 = p_.form7();
    f7.llenar(r);
    mostrarModal(f7);
}

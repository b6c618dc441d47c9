#include "Form1.h"

#include "app/Programa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Design geometry is given in twips (15 to a pixel).
template <typename W> W *crear(QWidget *padre, const QString &nombre, int x, int y, int w, int h) {
    auto *c = new W(padre);
    c->setObjectName(nombre);
    c->setGeometry(x / 15, y / 15, w / 15, h / 15);
    return c;
}

QLabel *etiqueta(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    auto *l = crear<QLabel>(padre, nombre, x, y, w, h);
    l->setText(texto);
    return l;
}

QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    auto *b = crear<QPushButton>(padre, nombre, x, y, w, h);
    b->setText(texto);
    return b;
}

QCheckBox *casilla(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    auto *b = crear<QCheckBox>(padre, nombre, x, y, w, h);
    b->setText(texto);
    return b;
}

QGroupBox *marco(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    auto *g = crear<QGroupBox>(padre, nombre, x, y, w, h);
    g->setTitle(texto);
    return g;
}

QTimer *temporizador(QObject *padre, const char *nombre, int ms) {
    auto *t = new QTimer(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setInterval(ms);
    return t;
}
} // namespace

const QStringList &Form1::encabezadosLista() {
    static const QStringList h = {
        "Indice", "ID", "Estación", "Banda", "Frec", "Modo", "RSe", "RSr", "Fecha", "Hora UTC", "MiCall",
        "Operador", "Observaciones", "Mi Grilla", "Su Grilla", "PvO", "Satélite", "Argentina", "SOTA",
        "MYPOTA", "POTA", "MYSOTA"};
    return h;
}

const QList<int> &Form1::anchosLista() {
    static const QList<int> w = {0, 0, 1000, 750, 1000, 1000, 700, 700, 1500, 1000, 1300,
                                 1300, 5000, 1000, 1000, 500, 1000, 1000, 1500, 1500, 1500, 1500};
    return w;
}

Form1::Form1(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Corvalen Pellmar V") + p.VersionPrograma);
    auto *centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("centro"));
    setCentralWidget(centro);
    resize(13440 / 15, 9990 / 15);

    // Entry panel.
    Frame1 = marco(centro, "Frame1", QString(), 120, 60, 9600, 3000);
    static const char *const titulos[12] = {"Corresponsal", "RS(e)", "RS(r)", "Observaciones",
                                            "        Fecha              Hora", "MHz", "Estación", "Operador",
                                            "Modo", "Banda", "KHz", "GridLoc"};
    static const int posTitulo[12][2] = {{240, 300}, {4440, 300}, {5280, 300}, {240, 1500}, {2280, 300}, {1560, 900},
                                         {0, 0}, {0, 0}, {240, 900}, {3600, 900}, {2520, 900}, {4440, 900}};
    for (int i = 0; i < 12; ++i) {
        if (i == 6 || i == 7) {
            Label1[i] = nullptr;
            continue;
        }
        Label1[i] = etiqueta(Frame1, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(titulos[i]),
                             posTitulo[i][0], posTitulo[i][1], 2200, 255);
    }
    Corresponsal = crear<QLineEdit>(Frame1, "Corresponsal", 240, 540, 1900, 360);
    Fecha = crear<QLineEdit>(Frame1, "Fecha", 2280, 540, 1300, 360);
    Hora = crear<QLineEdit>(Frame1, "Hora", 3640, 540, 700, 360);
    RSE = crear<QLineEdit>(Frame1, "RSE", 4440, 540, 700, 360);
    RSE->setText(QStringLiteral("59"));
    RSR = crear<QLineEdit>(Frame1, "RSR", 5280, 540, 700, 360);
    RSR->setText(QStringLiteral("59"));
    Combo1 = crear<QComboBox>(Frame1, "Combo1", 240, 1140, 1200, 360);
    mhz = crear<QComboBox>(Frame1, "mhz", 1560, 1140, 900, 360);
    Text1 = crear<QLineEdit>(Frame1, "Text1", 2520, 1140, 900, 360);
    Label7 = etiqueta(Frame1, "Label7", QStringLiteral("160m"), 3600, 1140, 700, 360);
    Combo2 = crear<QComboBox>(Frame1, "Combo2", 3600, 1140, 700, 360);
    Combo2->hide();
    Text2 = crear<QLineEdit>(Frame1, "Text2", 4440, 1140, 1540, 360);
    Obs = crear<QLineEdit>(Frame1, "Obs", 240, 1740, 5740, 360);
    Check1 = casilla(Frame1, "Check1", QStringLiteral("QTR manual"), 240, 2280, 1500, 300);
    Check2 = casilla(Frame1, "Check2", QStringLiteral("Vía Satélite"), 1800, 2280, 1500, 300);
    Check3 = casilla(Frame1, "Check3", QStringLiteral("No Borrar"), 3360, 2280, 1500, 300);
    Label11 = etiqueta(Frame1, "Label11", QStringLiteral("UTC"), 4440, 2280, 500, 300);
    Label11->setToolTip(QStringLiteral("Clic para cambiar LU/UTC"));
    Label11->hide();
    Label20 = etiqueta(Frame1, "Label20", QString(), 240, 2640, 5740, 255);
    Label20->hide();
    Command14 = boton(Frame1, "Command14", QStringLiteral("L"), 2160, 540, 300, 360);
    Command14->setToolTip(QStringLiteral("Buscar Corresponsal en PvO (Ctrl+L)"));
    Command14->setEnabled(false);
    Command14->hide(); // placed over the call box's end by the entry panel
    Command7 = boton(Frame1, "Command7", QStringLiteral("?"), 2160, 540, 300, 360);
    Command7->setToolTip(QStringLiteral("Buscar Corresponsal en log (Ctrl+X)"));
    Command7->setEnabled(false);
    Command7->hide();
    Command4 = boton(Frame1, "Command4", QStringLiteral("Command4"), 0, 0, 300, 300);
    Command4->hide();

    Frame2 = marco(Frame1, "Frame2", QStringLiteral("Satélite"), 6120, 240, 3360, 2640);
    Frame2->hide();
    Combo3 = crear<QComboBox>(Frame2, "Combo3", 120, 300, 2000, 360);
    Subida = etiqueta(Frame2, "Subida", QStringLiteral("Subida:"), 120, 780, 3100, 300);
    Bajada = etiqueta(Frame2, "Bajada", QStringLiteral("Bajada:"), 120, 1140, 3100, 300);
    Modo = etiqueta(Frame2, "Modo", QStringLiteral("Modo:"), 120, 1500, 3100, 300);
    Subtono = etiqueta(Frame2, "Subtono", QStringLiteral("SubTono:"), 120, 1860, 3100, 300);
    Command1 = boton(Frame2, "Command1", QStringLiteral("Editar"), 2220, 300, 1000, 360);
    Command15 = boton(Frame2, "Command15", QStringLiteral("Pasos"), 2220, 2220, 1000, 360);
    Command15->setToolTip(QStringLiteral("Pasos en AMSAT LU"));
    Command15->hide();

    // Log list.
    Frame3 = marco(centro, "Frame3", QStringLiteral("Log ..."), 120, 3960, 13200, 4800);
    ListView2 = crear<QTreeWidget>(Frame3, "ListView2", 120, 300, 12960, 4380);
    ListView2->setColumnCount(22);
    ListView2->setHeaderLabels(encabezadosLista());
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < 22; ++i) {
        ListView2->setColumnWidth(i, anchosLista()[i] / 15);
        if (anchosLista()[i] == 0)
            ListView2->setColumnHidden(i, true);
    }
    ListView2->hide();
    Text4 = crear<QLineEdit>(Frame3, "Text4", 0, 0, 300, 300);
    Text4->hide();
    Label9 = etiqueta(Frame3, "Label9", QString(), 240, 600, 3000, 300);
    Label9->hide();
    ProgressBar1 = crear<QProgressBar>(Frame3, "ProgressBar1", 240, 960, 4500, 240);
    ProgressBar1->setRange(0, 20);
    ProgressBar1->hide();

    // Bottom bar.
    Frame4 = marco(centro, "Frame4", QString(), 120, 8820, 13200, 1080);
    anterior = boton(Frame4, "anterior", QStringLiteral("Primera"), 120, 360, 1100, 480);
    menos = boton(Frame4, "menos", QStringLiteral("Anterior"), 1260, 360, 1100, 480);
    mas = boton(Frame4, "mas", QStringLiteral("Siguiente"), 2400, 360, 1100, 480);
    ultima = boton(Frame4, "ultima", QStringLiteral("Ultima"), 3540, 360, 1100, 480);
    for (QPushButton *b : {anterior, menos, mas, ultima})
        b->setEnabled(false);
    Label10[0] = etiqueta(Frame4, "Label10_0", QStringLiteral("Página:"), 4800, 420, 700, 300);
    txt_pagina = etiqueta(Frame4, "txt_pagina", QStringLiteral("0"), 5520, 420, 600, 300);
    Label10[1] = etiqueta(Frame4, "Label10_1", QStringLiteral("Total:"), 6120, 420, 600, 300);
    txt_total = etiqueta(Frame4, "txt_total", QStringLiteral("0"), 6720, 420, 600, 300);
    Label10[2] = etiqueta(Frame4, "Label10_2", QStringLiteral("Página"), 7320, 420, 700, 300);
    Text3 = crear<QLineEdit>(Frame4, "Text3", 8040, 360, 600, 420);
    Text3->setText(QStringLiteral("1"));
    Command8 = boton(Frame4, "Command8", QStringLiteral("Ir"), 8700, 360, 600, 480);
    Command11 = boton(Frame4, "Command11", QStringLiteral("Command11"), 0, 0, 300, 300);
    Command11->hide();
    Label12 = etiqueta(Frame4, "Label12", QStringLiteral("Llamador CQ (F1)"), 9480, 240, 1800, 300);
    Label13 = etiqueta(Frame4, "Label13", QStringLiteral("Tx"), 12600, 240, 480, 300);
    Label13->setAlignment(Qt::AlignCenter);
    Label13->setAutoFillBackground(true);
    sFondo = crear<QFrame>(Frame4, "sFondo", 9480, 600, 3600, 240);
    sFondo->setFrameShape(QFrame::Box);
    sPorcentaje = crear<QFrame>(Frame4, "sPorcentaje", 9480, 600, 0, 240);
    sPorcentaje->setAutoFillBackground(true);

    // Station panel.
    Frame5 = marco(centro, "Frame5", QString(), 9840, 60, 3480, 3840);
    Label1[6] = etiqueta(Frame5, "Label1_6", QStringLiteral("Estación"), 120, 240, 1200, 255);
    Label1[7] = etiqueta(Frame5, "Label1_7", QStringLiteral("Operador"), 120, 780, 1200, 255);
    Label2 = etiqueta(Frame5, "Label2", QString(), 120, 480, 3200, 300);
    Label3 = etiqueta(Frame5, "Label3", QString(), 120, 1020, 3200, 300);
    Label8 = etiqueta(Frame5, "Label8", QString(), 120, 1380, 3200, 300);
    Check4 = casilla(Frame5, "Check4", QStringLiteral("Activación"), 120, 1740, 1800, 300);
    activador = marco(Frame5, "activador", QString(), 120, 2040, 3240, 1740);
    activador->hide();
    static const char *const refs[4] = {"SOTA", "POTA", "MYSOTA", "MYPOTA"};
    for (int i = 0; i < 4; ++i)
        Label19[i] = etiqueta(activador, QStringLiteral("Label19_%1").arg(i), QString::fromLatin1(refs[i]),
                              120 + (i % 2) * 1560, 120 + (i / 2) * 780, 1400, 255);
    SOTA = crear<QLineEdit>(activador, "SOTA", 120, 360, 1400, 360);
    POTA_IN = crear<QLineEdit>(activador, "POTA_IN", 1680, 360, 1400, 360);
    MYSOTA = crear<QLineEdit>(activador, "MYSOTA", 120, 1140, 1400, 360);
    MY_POTA = crear<QLineEdit>(activador, "MY_POTA", 1680, 1140, 1400, 360);
    Image1 = etiqueta(Frame5, "Image1", QString(), 2040, 1620, 1320, 360);
    Image1->setToolTip(QStringLiteral("Ir a la web (doble clic)"));
    Image2 = etiqueta(Frame5, "Image2", QString(), 0, 0, 300, 300);
    Image2->hide();
    Command9 = boton(Frame5, "Command9", QStringLiteral("Command9"), 0, 0, 300, 300);
    Command10 = boton(Frame5, "Command10", QStringLiteral("Command10"), 0, 0, 300, 300);
    Command12 = boton(Frame5, "Command12", QStringLiteral("Command12"), 0, 0, 300, 300);
    Command16 = boton(Frame5, "Command16", QStringLiteral("Command16"), 0, 0, 300, 300);
    for (QPushButton *b : {Command9, Command10, Command12, Command16})
        b->hide();

    Command2 = boton(centro, "Command2", QStringLiteral("Ingresar QSO"), 120, 3240, 2000, 480);
    Command13 = boton(centro, "Command13", QStringLiteral("Q"), 2160, 3240, 360, 480);
    Command13->setToolTip(QStringLiteral("Buscar Corresponsal en QRZ (Ctrl+Q)"));
    Command13->setEnabled(false);
    Label6 = etiqueta(centro, "Label6", QStringLiteral("Log conn."), 2640, 3300, 4200, 300);
    Label5 = etiqueta(centro, "Label5", QStringLiteral("F5 edita último QSO        <enter> tab"), 6960, 3300, 3600, 300);
    Label18 = etiqueta(centro, "Label18", QString(), 2640, 3600, 4200, 300);
    Label4 = etiqueta(centro, "Label4", QString(), 0, 0, 300, 300);
    Label4->hide();
    Frame6 = marco(centro, "Frame6", QStringLiteral("Frame6"), 0, 0, 300, 300);
    Frame6->hide();
    Command3 = boton(centro, "Command3", QStringLiteral("Command3"), 0, 0, 300, 300);
    Command5 = boton(centro, "Command5", QStringLiteral("Hacer Tabla!"), 0, 0, 300, 300);
    Command6 = boton(centro, "Command6", QStringLiteral("Command6"), 0, 0, 300, 300);
    for (QPushButton *b : {Command3, Command5, Command6})
        b->hide();

    Timer1 = temporizador(this, "Timer1", 1000);
    Timer2 = temporizador(this, "Timer2", 900);
    Timer3 = temporizador(this, "Timer3", 250);
    Timer4 = temporizador(this, "Timer4", 5000);
    Timer5 = temporizador(this, "Timer5", 5000);
    Timer6 = temporizador(this, "Timer6", 200);
    Timer7 = temporizador(this, "Timer7", 20000);
    Timer8 = temporizador(this, "Timer8", 1000);
    Timer9 = temporizador(this, "Timer9", 150);
    Timer10 = temporizador(this, "Timer10", 2);
}

Form1::~Form1() = default;

// The main window's controls, their wiring and the window-wide key and focus handling.
#include "Form1.h"

#include "Arranque.h"
#include "LlamadorCQ.h"
#include "Mantenimiento.h"
#include "Menus.h"
#include "ModoSatelite.h"
#include "PanelEntrada.h"
#include "app/ControlesPixel.h"
#include "app/EntradaFiltrada.h"
#include "app/Programa.h"
#include "online/ServiciosForm1.h"
#include "settings/Colores.h"
#include "settings/Configuracion.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
using controles::pixel::boton;
using controles::pixel::casilla;
using controles::pixel::crear;
using controles::pixel::etiqueta;
using controles::pixel::marco;
using controles::pixel::temporizador;
using controles::pixel::alElegir;

// A field named and placed, typing up to largo characters.
EntradaFiltrada *ubicada(EntradaFiltrada *e, const QString &nombre, int largo, int x, int y, int w, int h) {
    // Geometry here is in design pixels; the layout helper rescales it later. setMaxLength also
    // limits pasted text.
    e->setObjectName(nombre);
    e->setGeometry(x, y, w, h);
    e->setMaxLength(largo);
    return e;
}

// A free-text box: what arrives goes in as typed (a tab or a line break is left out).
EntradaFiltrada *caja(QWidget *padre, const QString &nombre, int largo, int x, int y, int w, int h) {
    // An empty filter means no key filter. largo goes both to the field itself and to
    // setMaxLength.
    return ubicada(new EntradaFiltrada(padre, {}, largo), nombre, largo, x, y, w, h);
}

// A field whose text, however it arrives, goes through its key filter; with `archivo`, only what
// config.ini can carry goes in.
EntradaFiltrada *caja(QWidget *padre, const QString &nombre, int largo, FiltroCampo filtro, int x, int y, int w,
                      int h, bool archivo = false) {
    // A refused character comes back as a null QChar. With archivo set, the character the filter
    // gives back must also be one config.ini can hold.
    auto *e = ubicada(new EntradaFiltrada(
                          padre,
                          [filtro, archivo](QChar tecleado) {
                              const std::optional<QChar> c = FiltrarCaracter(filtro, tecleado);
                              return c && (!archivo || CabeEnElArchivo(*c)) ? *c : QChar();
                          },
                          largo),
                      nombre, largo, x, y, w, h);
    // The groups and separator make the lengths add up: a date is 2+2+4 digits with two "/",
    // giving the maximum of 10, and a time is 2+2 digits with one ":", giving 5.
    if (filtro == FiltroCampo::Fecha)
        e->conFormato(QLatin1Char('/'), {2, 2, 4});
    else if (filtro == FiltroCampo::Hora)
        e->conFormato(QLatin1Char(':'), {2, 2});
    return e;
}

QWidget *invisible(QWidget *padre, const QString &nombre) {
    // A hidden named widget. It holds a control's name and a place in the layout records without
    // showing anything.
    auto *w = crear<QWidget>(padre, nombre, 0, 0, 20, 20);
    w->hide();
    return w;
}

// A text colour of its own, as the runtime's &HBBGGRR value.
void tinta(QWidget *w, quint32 color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ColorDeSistema(color));
    w->setPalette(pal);
}

void colorFondo(QWidget *w, const QColor &fondo, const QColor &texto) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, fondo);
    pal.setColor(QPalette::WindowText, texto);
    w->setPalette(pal);
    // Without autoFillBackground a label or frame does not paint its Window colour, and only the
    // text colour would show.
    w->setAutoFillBackground(true);
}

} // namespace

// The 22 captions, in column order. ListView2 is built with 22 columns and reads anchosLista by
// the same index, so both lists must keep 22 entries.
const QStringList &Form1::encabezadosLista() {
    static const QStringList h = {
        "Indice", "ID", "Estación", "Banda", "Frec", "Modo", "RSe", "RSr", "Fecha", "Hora UTC", "MiCall",
        "Operador", "Observaciones", "Mi Grilla", "Su Grilla", "PvO", "Satélite", "Argentina", "SOTA",
        "MYPOTA", "POTA", "MYSOTA"};
    return h;
}

// Widths in twips, divided by 15 to give pixels when the list is built. A width of 0 hides the
// column, here Indice and ID.
const QList<int> &Form1::anchosLista() {
    static const QList<int> w = {0, 0, 1000, 750, 1000, 1000, 700, 700, 1500, 1000, 1300,
                                 1300, 5000, 1000, 1000, 500, 1000, 1000, 1500, 1500, 1500, 1500};
    return w;
}

Form1::Form1(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Corvalen Pellmar V") + p.VersionPrograma);
    // A 9 pt base font. The layout helper reads the window's font to size the menus, so this is
    // also their design size.
    QFont fuente = font();
    fuente.setPointSize(9);
    setFont(fuente);
    crearControles();
    resize(kAnchoDiseno, kAltoDiseno);
    move(kIzquierdaDiseno, kArribaDiseno);
    // LlamadorCQ is handed sFondo and sPorcentaje, so it can only be made after crearControles.
    llamador_ = new LlamadorCQ(p_, sFondo, sPorcentaje, this);
    // conectar installs the key filter on the widgets that exist at this point, so the controls
    // must be built first.
    conectar();
    CrearMenus(p_, *this);
    ConectarModoSatelite(p_, *this);
    ConectarMantenimiento(p_, *this);
}

Form1::~Form1() = default;

void Form1::crearControles() {
    // The layout helper treats controls placed on this central widget as placed directly on the
    // window.
    auto *centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("centro"));
    setCentralWidget(centro);

    // Entry panel.
    Frame1 = marco(centro, "Frame1", QString(), 8, 4, 640, 200);
    // Titles and positions are indexed like Label1. Entries 6 and 7 are skipped here, so their
    // positions are left as zeros.
    static const char *const titulos[12] = {"Corresponsal", "RS(e)", "RS(r)", "Observaciones",
                                            "        Fecha              Hora", "MHz", "Estación", "Operador",
                                            "Modo", "Banda", "KHz", "GridLoc"};
    // Each entry holds x, y and width; the height is 16.
    static const int posTitulo[12][3] = {{12, 20, 130}, {352, 20, 44}, {402, 20, 44}, {12, 120, 200},
                                         {182, 20, 168}, {108, 70, 60}, {0, 0, 0}, {0, 0, 0},
                                         {12, 70, 90}, {236, 70, 60}, {174, 70, 56}, {302, 70, 70}};
    for (int i = 0; i < 12; ++i) {
        if (i == 6 || i == 7)
            continue; // these two caption the station panel
        Label1[i] = etiqueta(Frame1, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(titulos[i]),
                             posTitulo[i][0], posTitulo[i][1], posTitulo[i][2], 16);
    }
    // The captions sit at y 20 and 70, with their fields just below at y 38 and 88. Combo1 lies
    // under "Modo", mhz under "MHz", Text1 under "KHz", Label7 under "Banda" and Text2 under
    // "GridLoc".
    Corresponsal = caja(Frame1, "Corresponsal", 15, FiltroCampo::Senal, 12, 38, 132, 24);
    Command14 = boton(Frame1, "Command14", QStringLiteral("L"), 148, 38, 24, 24);
    Command14->setToolTip(QStringLiteral("Buscar Corresponsal en PvO (Ctrl+L)"));
    Command7 = boton(Frame1, "Command7", QStringLiteral("?"), 174, 38, 24, 24);
    Command7->setToolTip(QStringLiteral("Buscar Corresponsal en log (Ctrl+X)"));
    // With NoFocus, a click on these buttons does not take the focus out of the entry field, so
    // the field is not left, and not checked on leaving, just by that click.
    for (QPushButton *b : {Command14, Command7}) {
        b->setEnabled(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    Fecha = caja(Frame1, "Fecha", 10, FiltroCampo::Fecha, 204, 38, 88, 24);
    Hora = caja(Frame1, "Hora", 5, FiltroCampo::Hora, 296, 38, 50, 24);
    // RSE and RSR are free text of up to 3 characters, starting at "59".
    RSE = caja(Frame1, "RSE", 3, 352, 38, 44, 24);
    RSE->setText(QStringLiteral("59"));
    RSR = caja(Frame1, "RSR", 3, 402, 38, 44, 24);
    RSR->setText(QStringLiteral("59"));
    Combo1 = crear<QComboBox>(Frame1, "Combo1", 12, 88, 90, 24);
    mhz = crear<QComboBox>(Frame1, "mhz", 108, 88, 60, 24);
    Text1 = caja(Frame1, "Text1", 3, FiltroCampo::Digitos, 174, 88, 56, 24);
    // Label7 and Combo2 share one rectangle. Combo2 starts hidden, so the band shows as a sunken
    // label.
    Label7 = etiqueta(Frame1, "Label7", QStringLiteral("160m"), 236, 88, 60, 24);
    Label7->setFrameShape(QFrame::Panel);
    Label7->setFrameShadow(QFrame::Sunken);
    Label7->setAlignment(Qt::AlignCenter);
    Combo2 = crear<QComboBox>(Frame1, "Combo2", 236, 88, 60, 24);
    Combo2->hide();
    Text2 = caja(Frame1, "Text2", 6, FiltroCampo::Grilla, 302, 88, 70, 24);
    Obs = caja(Frame1, "Obs", 50, 12, 138, 434, 24);
    Check1 = casilla(Frame1, "Check1", QStringLiteral("QTR manual"), 12, 172, 100, 20);
    Label11 = etiqueta(Frame1, "Label11", QStringLiteral("UTC"), 114, 172, 34, 20);
    Label11->setToolTip(QStringLiteral("Clic para cambiar LU/UTC"));
    Label11->setAlignment(Qt::AlignCenter);
    Label11->setFrameShape(QFrame::Box);
    Label11->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the click on Label11 reaches Label11_Click through
    // eventFilter.
    Label11->hide();
    Check2 = casilla(Frame1, "Check2", QStringLiteral("Vía Satélite"), 156, 172, 104, 20);
    Check3 = casilla(Frame1, "Check3", QStringLiteral("No Borrar"), 266, 172, 96, 20);
    Command4 = boton(Frame1, "Command4", QStringLiteral("Command4"), 0, 0, 20, 20);
    Command4->hide();

    // The satellite frame sits at the right edge of the entry panel, from x 452 to 634, and starts
    // hidden.
    Frame2 = marco(Frame1, "Frame2", QStringLiteral("Satélite"), 452, 14, 182, 180);
    Frame2->hide();
    Combo3 = crear<QComboBox>(Frame2, "Combo3", 8, 22, 110, 24);
    Command1 = boton(Frame2, "Command1", QStringLiteral("Editar"), 122, 22, 52, 24);
    Subida = etiqueta(Frame2, "Subida", QStringLiteral("Subida:"), 8, 52, 166, 18);
    Bajada = etiqueta(Frame2, "Bajada", QStringLiteral("Bajada:"), 8, 72, 166, 18);
    Modo = etiqueta(Frame2, "Modo", QStringLiteral("Modo:"), 8, 92, 166, 18);
    Subtono = etiqueta(Frame2, "Subtono", QStringLiteral("SubTono:"), 8, 112, 166, 18);
    Command15 = boton(Frame2, "Command15", QStringLiteral("Pasos"), 8, 144, 70, 26);
    Command15->setToolTip(QStringLiteral("Pasos en AMSAT LU"));
    Command15->hide();

    // Log list.
    Frame3 = marco(centro, "Frame3", QStringLiteral("Log ..."), 8, 268, 880, 326);
    ListView2 = crear<QTreeWidget>(Frame3, "ListView2", 8, 20, 864, 298);
    ListView2->setColumnCount(22);
    ListView2->setHeaderLabels(encabezadosLista());
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setAlternatingRowColors(true);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < 22; ++i) {
        // Twips to pixels: 1000 gives 66 and 5000 gives 333.
        ListView2->setColumnWidth(i, anchosLista()[i] / 15);
        ListView2->setColumnHidden(i, anchosLista()[i] == 0);
    }
    ListView2->header()->setSectionsClickable(true);
    ListView2->header()->setStretchLastSection(false);
    {
        QFont f = ListView2->font();
        f.setPointSize(8);
        ListView2->setFont(f);
    }
    ListView2->hide();
    Text4 = crear<QLineEdit>(Frame3, "Text4", 0, 0, 20, 20);
    Text4->hide();
    Label9 = etiqueta(Frame3, "Label9", QString(), 16, 40, 240, 20);
    Label9->hide();
    ProgressBar1 = crear<QProgressBar>(Frame3, "ProgressBar1", 16, 64, 300, 16);
    // The bar shows no percentage text; its steps run from 0 to 20.
    ProgressBar1->setRange(0, 20);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    // Bottom bar.
    Frame4 = marco(centro, "Frame4", QString(), 8, 598, 880, 62);
    anterior = boton(Frame4, "anterior", QStringLiteral("Primera"), 8, 18, 68, 30);
    menos = boton(Frame4, "menos", QStringLiteral("Anterior"), 80, 18, 68, 30);
    mas = boton(Frame4, "mas", QStringLiteral("Siguiente"), 152, 18, 68, 30);
    ultima = boton(Frame4, "ultima", QStringLiteral("Ultima"), 224, 18, 68, 30);
    for (QPushButton *b : {anterior, menos, mas, ultima})
        b->setEnabled(false);
    // The page number and the page count each hold seven digits.
    Label10[0] = etiqueta(Frame4, "Label10_0", QStringLiteral("Página:"), 304, 24, 48, 18);
    txt_pagina = etiqueta(Frame4, "txt_pagina", QStringLiteral("0"), 356, 24, 58, 18);
    Label10[1] = etiqueta(Frame4, "Label10_1", QStringLiteral("Total:"), 418, 24, 36, 18);
    txt_total = etiqueta(Frame4, "txt_total", QStringLiteral("0"), 458, 24, 58, 18);
    Label10[2] = etiqueta(Frame4, "Label10_2", QStringLiteral("Página"), 522, 24, 44, 18);
    Text3 = caja(Frame4, "Text3", 4, FiltroCampo::Digitos, 570, 21, 44, 24);
    Text3->setText(QStringLiteral("1"));
    Command8 = boton(Frame4, "Command8", QStringLiteral("Ir"), 618, 19, 36, 28);
    Command11 = boton(Frame4, "Command11", QStringLiteral("Command11"), 0, 0, 20, 20);
    Command11->hide();
    Label12 = etiqueta(Frame4, "Label12", QStringLiteral("Llamador CQ (F1)"), 664, 14, 140, 18);
    Label13 = etiqueta(Frame4, "Label13", QStringLiteral("Tx"), 828, 24, 40, 24);
    Label13->setAlignment(Qt::AlignCenter);
    colorFondo(Label13, QColor(0x40, 0x00, 0x00), Qt::white);
    sFondo = crear<QFrame>(Frame4, "sFondo", 664, 36, 161, 12); // 2415 twips
    colorFondo(sFondo, QColor(0xC0, 0xC0, 0xC0), Qt::black);
    // sPorcentaje lies over sFondo, at the same place, and starts with width 0.
    sPorcentaje = crear<QFrame>(Frame4, "sPorcentaje", 664, 36, 0, 12);
    colorFondo(sPorcentaje, QColor(0x00, 0x00, 0x80), Qt::white);
    // Named placeholders with no visible part, hidden.
    MMControl1 = invisible(Frame4, "MMControl1");
    Inet1 = invisible(Frame4, "Inet1");

    // Station panel.
    Frame5 = marco(centro, "Frame5", QString(), 656, 4, 232, 260);
    Label1[6] = etiqueta(Frame5, "Label1_6", QStringLiteral("Estación"), 10, 16, 100, 16);
    Label2 = etiqueta(Frame5, "Label2", QString(), 10, 35, 212, 24);
    Label1[7] = etiqueta(Frame5, "Label1_7", QStringLiteral("Operador"), 10, 62, 100, 16);
    Label3 = etiqueta(Frame5, "Label3", QString(), 10, 81, 212, 24);
    for (QLabel *l : {Label2, Label3}) {
        QFont f = l->font();
        f.setPointSize(12);
        f.setBold(true);
        l->setFont(f);
    }
    Label8 = etiqueta(Frame5, "Label8", QString(), 10, 110, 100, 20);
    Check4 = casilla(Frame5, "Check4", QStringLiteral("Activación"), 10, 134, 100, 20);
    Image1 = etiqueta(Frame5, "Image1", QStringLiteral("Corvalen"), 120, 110, 102, 44);
    Image1->setToolTip(QStringLiteral("Ir a la web (doble clic)"));
    Image1->setAlignment(Qt::AlignCenter);
    {
        QFont f = Image1->font();
        f.setPointSize(11);
        f.setBold(true);
        f.setItalic(true);
        Image1->setFont(f);
        colorFondo(Image1, QColor(0x00, 0x40, 0x80), Qt::white);
    }
    activador = marco(Frame5, "activador", QString(), 6, 158, 220, 96);
    activador->hide();
    static const char *const refs[4] = {"SOTA", "POTA", "MYSOTA", "MYPOTA"};
    // Column i%2 and row i/2: i=3 gives x 114 and y 52, which puts the caption 18 px above the
    // MY_POTA field at y 70.
    for (int i = 0; i < 4; ++i)
        Label19[i] = etiqueta(activador, QStringLiteral("Label19_%1").arg(i), QString::fromLatin1(refs[i]),
                              8 + (i % 2) * 106, 6 + (i / 2) * 46, 98, 16);
    SOTA = caja(activador, "SOTA", 10, FiltroCampo::Referencia, 8, 24, 98, 22);
    POTA_IN = caja(activador, "POTA_IN", 8, FiltroCampo::Referencia, 114, 24, 98, 22);
    // The own references get the archivo limit, so only characters config.ini can hold go in.
    MYSOTA = caja(activador, "MYSOTA", 10, FiltroCampo::Referencia, 8, 70, 98, 22, true);
    MY_POTA = caja(activador, "MY_POTA", 8, FiltroCampo::Referencia, 114, 70, 98, 22, true);
    Image2 = etiqueta(Frame5, "Image2", QString(), 0, 0, 20, 20);
    Image2->hide();
    Command9 = boton(Frame5, "Command9", QStringLiteral("Command9"), 0, 0, 20, 20);
    Command10 = boton(Frame5, "Command10", QStringLiteral("Command10"), 0, 0, 20, 20);
    Command12 = boton(Frame5, "Command12", QStringLiteral("Command12"), 0, 0, 20, 20);
    Command16 = boton(Frame5, "Command16", QStringLiteral("Command16"), 0, 0, 20, 20);
    for (QPushButton *b : {Command9, Command10, Command12, Command16})
        b->hide();

    // Under the entry panel.
    Command2 = boton(centro, "Command2", QStringLiteral("Ingresar QSO"), 8, 210, 120, 30);
    Command13 = boton(centro, "Command13", QStringLiteral("Q"), 132, 210, 30, 30);
    Command13->setToolTip(QStringLiteral("Buscar Corresponsal en QRZ (Ctrl+Q)"));
    Command13->setEnabled(false);
    Command13->setFocusPolicy(Qt::NoFocus);
    Label6 = etiqueta(centro, "Label6", QStringLiteral("Log conn."), 172, 207, 476, 18);
    {
        QFont f = Label6->font();
        f.setBold(true);
        Label6->setFont(f);
    }
    Label18 = etiqueta(centro, "Label18", QString(), 172, 228, 476, 17);
    Label5 = etiqueta(centro, "Label5", QStringLiteral("F5 edita último QSO        <enter> tab"), 8, 248, 250, 16);
    Label20 = etiqueta(centro, "Label20", QString(), 264, 248, 384, 16);
    Label20->hide();
    Label4 = etiqueta(centro, "Label4", QString(), 0, 0, 20, 20);
    Label4->hide();
    WebBrowser1 = invisible(centro, "WebBrowser1");
    WebBrowser2 = invisible(centro, "WebBrowser2");
    WebBrowser3 = invisible(centro, "WebBrowser3");
    WebBrowser5 = invisible(centro, "WebBrowser5");

    Frame6 = marco(centro, "Frame6", QStringLiteral("Frame6"), 0, 0, 400, 200);
    Frame6->hide();
    List1 = crear<QListWidget>(Frame6, "List1", 8, 36, 90, 120);
    List2 = crear<QListWidget>(Frame6, "List2", 104, 36, 90, 120);
    List3 = crear<QListWidget>(Frame6, "List3", 200, 36, 90, 120);
    List4 = crear<QListWidget>(Frame6, "List4", 296, 36, 90, 120);
    Label14 = etiqueta(Frame6, "Label14", QStringLiteral("NUEVO"), 8, 18, 90, 17);
    Label15 = etiqueta(Frame6, "Label15", QStringLiteral("ACTUAL"), 104, 18, 90, 17);
    Label16 = etiqueta(Frame6, "Label16", QStringLiteral("AGREGA"), 200, 18, 90, 17);
    Label17 = etiqueta(Frame6, "Label17", QStringLiteral("QUEDA"), 296, 18, 90, 17);
    Command17 = boton(Frame6, "Command17", QStringLiteral("Command17"), 8, 164, 100, 26);
    Command3 = boton(centro, "Command3", QStringLiteral("Command3"), 0, 0, 20, 20);
    Command5 = boton(centro, "Command5", QStringLiteral("Hacer Tabla!"), 0, 0, 20, 20);
    Command6 = boton(centro, "Command6", QStringLiteral("Command6"), 0, 0, 20, 20);
    for (QPushButton *b : {Command3, Command5, Command6})
        b->hide();

    // Intervals in milliseconds. Timer2 fires once per start; the rest repeat.
    Timer1 = temporizador(this, "Timer1", 1000);
    Timer2 = temporizador(this, "Timer2", 900);
    Timer2->setSingleShot(true);
    Timer3 = temporizador(this, "Timer3", 250);
    Timer4 = temporizador(this, "Timer4", 5000);
    Timer5 = temporizador(this, "Timer5", 5000);
    Timer6 = temporizador(this, "Timer6", 200);
    Timer7 = temporizador(this, "Timer7", 20000);
    Timer8 = temporizador(this, "Timer8", 1000);
    Timer9 = temporizador(this, "Timer9", 150);
    Timer10 = temporizador(this, "Timer10", 2);

    // The text colours the window is built with; the dark and light schemes replace some of them.
    tinta(Label1[11], 0x40C0); // "GridLoc"
    tinta(Label7, 0x8000);
    tinta(Label18, 0xC000);
    tinta(Label6, 0x80);
    tinta(Subida, 0xFF);
    tinta(Bajada, 0x4000);
    for (QLabel *l : {Label2, Label3})
        tinta(l, 0x8000);
    tinta(Label8, 0xC00000);
    for (QLabel *l : {txt_pagina, txt_total})
        tinta(l, 0x4000);
    // The SOTA captions (0 worked, 2 own) and the POTA captions (1 worked, 3 own).
    tinta(Label19[0], 0x8000);
    tinta(Label19[2], 0x8000);
    tinta(Label19[1], 0xFF0000);
    tinta(Label19[3], 0xFF0000);
    tinta(Check1, 0xFF);
    for (QCheckBox *c : {Check2, Check4})
        tinta(c, 0x800000);
    tinta(Check3, 0xFF0000);

    // Tab order: the eight entry fields first, in their table order.
    QWidget *orden[] = {Corresponsal, Fecha, Hora, RSE, RSR, Text1, Text2, Obs};
    // Seven calls chain the eight fields in the order of the array.
    for (int i = 0; i + 1 < 8; ++i)
        setTabOrder(orden[i], orden[i + 1]);
}

void Form1::conectar() {
    // Only these four timers are wired here.
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
    connect(Timer3, &QTimer::timeout, this, &Form1::Timer3_Timer);
    connect(Timer7, &QTimer::timeout, this, &Form1::Timer7_Timer);
    ConectarServiciosWeb(*this);

    connect(Corresponsal, &QLineEdit::textChanged, this, &Form1::Corresponsal_Change);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(Check1, &QCheckBox::toggled, this, &Form1::Check1_Click);
    connect(Check3, &QCheckBox::toggled, this, &Form1::Check3_Click);
    connect(Check4, &QCheckBox::toggled, this, &Form1::Check4_Click);
    // alElegir runs each handler when an entry of the list is chosen.
    alElegir(Combo1, this, [this] { Combo1_Click(); });
    alElegir(Combo2, this, [this] { Combo2_Click(); });
    alElegir(mhz, this, [this] { mhz_Click(); });

    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command13, &QPushButton::clicked, this, &Form1::Command13_Click);
    connect(Command14, &QPushButton::clicked, this, &Form1::Command14_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(anterior, &QPushButton::clicked, this, &Form1::anterior_Click);
    connect(menos, &QPushButton::clicked, this, &Form1::menos_Click);
    connect(mas, &QPushButton::clicked, this, &Form1::mas_Click);
    connect(ultima, &QPushButton::clicked, this, &Form1::ultima_Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
    connect(Command11, &QPushButton::clicked, this, &Form1::Command11_Click);
    // A click on a column header goes to ListView2_ColumnClick with the section's index.
    connect(ListView2->header(), &QHeaderView::sectionClicked, this, &Form1::ListView2_ColumnClick);
    connect(ListView2, &QTreeWidget::itemDoubleClicked, this, [this] { ListView2_DblClick(); });

    // Key preview: the window sees every key of its controls before they do.
    installEventFilter(this);
    // Only widgets that exist at this point get the filter; a widget made later gets none.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

QLineEdit *Form1::campoDe(QObject *o) const {
    // A table of pointers to members, holding the same eight fields as the tab order. Anything
    // else, Text4 among them, gives nullptr.
    static QLineEdit *const Form1::*const campos[] = {&Form1::Corresponsal, &Form1::Fecha, &Form1::Hora,
                                                     &Form1::RSE,          &Form1::RSR,   &Form1::Text1,
                                                     &Form1::Text2,        &Form1::Obs};
    for (auto c : campos)
        if (this->*c == o)
            return this->*c;
    return nullptr;
}

bool Form1::eventFilter(QObject *o, QEvent *e) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Keys of widgets in other windows pass on untouched.
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->window() != this)
            break;
        // A key that its control leaves unused travels on to the control's parents: it is
        // handled once, where it was first delivered.
        QWidget *destino = QApplication::focusWidget();
        if (!destino || destino->window() != this)
            destino = focusWidget() ? focusWidget() : this;
        if (w != destino)
            break;
        auto *k = static_cast<QKeyEvent *>(e);
        // A release goes to Form_KeyUp but is not consumed, so the control still receives it.
        if (e->type() == QEvent::KeyRelease) {
            Form_KeyUp(k);
            break;
        }
        // Form_KeyDown may delete the widget. QPointer turns null when it does, and the event is
        // then swallowed so no deleted widget gets it.
        QPointer<QWidget> vivo(w);
        if (Form_KeyDown(k, w) || !vivo)
            return true;
        // A key Form_KeyDown leaves unhandled reaches the control, unless it is one of the
        // window's Ctrl commands typed in a filtered field.
        return comandoEnCampo(w, k);
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        QLineEdit *campo = campoDe(o);
        const auto razon = static_cast<QFocusEvent *>(e)->reason();
        // Opening a combo list or a context menu moves the focus with PopupFocusReason. That is
        // not a move between fields.
        if (!campo || razon == Qt::PopupFocusReason)
            break;
        if (razon == Qt::ActiveWindowFocusReason && (e->type() == QEvent::FocusOut || campo == campoActual_)) {
            // Switching windows (a message box among them) is no move between fields: the field
            // the operator is in keeps its place and is only marked again when the window is back.
            if (e->type() == QEvent::FocusIn)
                alRecibirFoco(campo, false);
            break;
        }
        // Otherwise a move between fields; also when the window becomes active on another field
        // than the one the operator was in, for the focus was moved while the window was not
        // active, when Qt sends no focus events.
        o->event(e); // the box's own handling first, so the selection set here stands
        if (e->type() == QEvent::FocusIn)
            entrarEnCampo(campo);
        else
            salirDeCampo(campo);
        return true;
    }
    case QEvent::MouseButtonPress:
        // Only a left click changes Label11; other buttons pass on.
        if (o == Label11 && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            Label11_Click();
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(o, e);
}

bool Form1::comandoEnCampo(QWidget *w, QKeyEvent *e) {
    // Plain line edits and other widgets keep their Ctrl keys.
    if (!dynamic_cast<EntradaFiltrada *>(w))
        return false;
    // The window's Ctrl commands do not also edit a filtered field (Ctrl+X would cut the call).
    static const int comandos[] = {Qt::Key_L, Qt::Key_Q, Qt::Key_X, Qt::Key_W};
    // Only the Ctrl bit is tested, so Ctrl+Shift+X is swallowed too.
    return e->modifiers() & Qt::ControlModifier &&
           std::find(std::begin(comandos), std::end(comandos), e->key()) != std::end(comandos);
}

void Form1::enfocar(QWidget *w) {
    // A null or disabled widget is left alone and the focus stays where it is.
    if (!w || !w->isEnabled())
        return;
    w->setFocus(Qt::OtherFocusReason);
    // In an active window the focus events make the move themselves. A hidden window, or a widget
    // of another window, gets only setFocus.
    if (isActiveWindow() || !isVisible() || w->window() != this)
        return;
    // Right after a message box, or from another window, this window is not active yet and Qt
    // only notes the new focus: the move between fields is made here as the focus events would
    // have made it, so the field left is checked now and the field reached is ready for typing.
    if (QLineEdit *campo = campoDe(w); campo && focusWidget() == campo)
        entrarEnCampo(campo);
    else if (campoActual_ && focusWidget() != campoActual_)
        salirDeCampo(campoActual_);
}

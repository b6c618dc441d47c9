/*
 * A modal search and export window over the current log. Filter fields made of CajaBusqueda boxes,
 * each with its own key rule, and a set of check boxes feed filtros(). PrepararBusqueda turns
 * those filters into a source that ModeloBusqueda shows in ListView2, reading rows page by page.
 * The row count written to Label6 through ponerCuenta decides, via Label6_Change, whether export
 * and upload are possible. Showing the window runs Form_Activate, which lists the whole log.
 * Form_Activate and Command3_Click let events run through p_.ceder(), so ocupado_ guards against
 * re-entry and cierrePendiente_ delays a close until terminarOcupado. Closing the window, or
 * exporting, reloads the main window's list.
 */
#include "online/Red.h"
#include "mainwindow/Disposicion.h"
#include "Form6.h"

#include "Busqueda.h"
#include "ColumnasQSO.h"
#include "EdicionQSO.h"
#include "ExportarAdif.h"
#include "ModeloBusqueda.h"
#include "app/Controles.h"
#include "app/Programa.h"
#include "awards/Premio.h"
#include "logstore/BaseDatos.h"
#include "logstore/PaginaLog.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "platform/AbrirYGuardar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <climits>

// ---------------------------------------------------------------------------------------------
// CajaBusqueda

CajaBusqueda::CajaBusqueda(QWidget *padre, Regla r)
    : EntradaFiltrada(padre, r == Regla::Libre ? Filtro() : [r](QChar c) { return filtrar(c, r); }), regla(r) {}

// Maps one typed character under a rule. Fecha and Senal return the upper-cased character when it
// is allowed, and a null QChar when it is not. Under Senal, 'a' becomes 'A' and '-' gives a null
// QChar. The constructor installs no filter for Libre, so that case only matters when the method
// is called directly.
QChar CajaBusqueda::filtrar(QChar c, Regla r) {
    const QChar u = c.toUpper();
    const bool digito = u >= QLatin1Char('0') && u <= QLatin1Char('9');
    const bool letra = u >= QLatin1Char('A') && u <= QLatin1Char('Z');
    switch (r) {
    case Regla::Libre:
        return c;
    case Regla::Fecha:
        return (digito || u == QLatin1Char('/') || u == QLatin1Char('?')) ? u : QChar();
    case Regla::Senal:
        return (letra || digito || u == QLatin1Char('/') || u == QLatin1Char('?') || u == QLatin1Char('*')) ? u
                                                                                                             : QChar();
    }
    // Reached only with a Regla value outside the three cases; such a character is refused.
    return QChar();
}

// ---------------------------------------------------------------------------------------------
// Building the window

namespace {
using controles::crear;
using controles::etiqueta;
using controles::marco;

// Wraps controles::boton so a Latin-1 name can be passed in.
QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto, int x, int y, int w, int h) {
    auto *b = controles::boton(padre, QString::fromLatin1(nombre), texto, x, y, w, h);
    b->setAutoDefault(false); // Enter belongs to Buscar
    return b;
}

QCheckBox *casilla(QWidget *padre, const char *nombre, const QString &texto, int x, int y, int w) {
    // Coordinates are in units of 15 per pixel, as in the other helpers; the height of 300 is
    // fixed for every check box.
    auto *c = crear<QCheckBox>(padre, nombre, x, y, w, 300);
    c->setText(texto);
    return c;
}

CajaBusqueda *caja(QWidget *padre, const char *nombre, CajaBusqueda::Regla r, int x, int y, int w) {
    auto *c = new CajaBusqueda(padre, r);
    c->setObjectName(QString::fromLatin1(nombre));
    // Each value is divided by 15 with integer division. A width of 2500 gives 166 px, and every
    // box is 315/15 = 21 px high.
    c->setGeometry(x / 15, y / 15, w / 15, 315 / 15);
    return c;
}

// Draws a 36×24 icon: three 8-px bands, sky blue, white and sky blue again, with a gold disc of
// radius 3 at the centre. It is used as Image1, shown while Check2 is on.
QPixmap bandera() {
    QPixmap px(36, 24);
    QPainter g(&px);
    const QColor celeste(0x74, 0xAC, 0xDF);
    g.fillRect(0, 0, 36, 8, celeste);
    g.fillRect(0, 8, 36, 8, Qt::white);
    g.fillRect(0, 16, 36, 8, celeste);
    g.setBrush(QColor(0xF6, 0xB4, 0x0E));
    g.setPen(Qt::NoPen);
    g.drawEllipse(QPoint(18, 12), 3, 3);
    return px;
}

// Draws a 30×30 icon on a transparent background: two blue panels either side of a grey round
// body. It is used as Image2, which blinks while Check1 is on.
QPixmap satelite() {
    QPixmap px(30, 30);
    px.fill(Qt::transparent);
    QPainter g(&px);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::darkGray, 1));
    g.setBrush(QColor(0x30, 0x60, 0xC0));
    g.drawRect(1, 11, 9, 8);
    g.drawRect(20, 11, 9, 8);
    g.setBrush(QColor(0xC0, 0xC0, 0xC0));
    g.drawEllipse(QPoint(15, 15), 5, 5);
    g.drawLine(10, 15, 20, 15);
    g.drawLine(15, 10, 15, 4);
    return px;
}
} // namespace

// Has no parent and is modal; its fixed size of 13800/15 × 8520/15 comes to 920 × 568 px before
// AjustarDialogoAPantalla adjusts it.
Form6::Form6(Programa &p) : QDialog(nullptr), p_(p) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Exportar ..."));
    setModal(true);
    setFixedSize(13800 / 15, 8520 / 15);

    using R = CajaBusqueda::Regla;

    Frame2 = marco(this, "Frame2", QStringLiteral("Mi estación"), 120, 60, 2760, 2400);
    Label1 = etiqueta(Frame2, "Label1", QStringLiteral("Señal Distintiva"), 120, 300, 2500, 240);
    Text3 = caja(Frame2, "Text3", R::Senal, 120, 540, 2500);
    Label2 = etiqueta(Frame2, "Label2", QStringLiteral("Operador"), 120, 960, 2500, 240);
    Text4 = caja(Frame2, "Text4", R::Senal, 120, 1200, 2500);

    Frame3 = marco(this, "Frame3", QStringLiteral("QSOs"), 3000, 60, 10680, 2400);
    Label8 = etiqueta(Frame3, "Label8", QStringLiteral("Corresponsal"), 120, 300, 1800, 240);
    Text5 = caja(Frame3, "Text5", R::Senal, 120, 540, 1800);
    Label9 = etiqueta(Frame3, "Label9", QStringLiteral("Modo"), 2040, 300, 900, 240);
    Text6 = caja(Frame3, "Text6", R::Libre, 2040, 540, 900);
    Label10 = etiqueta(Frame3, "Label10", QStringLiteral("Banda"), 3060, 300, 900, 240);
    Text7 = caja(Frame3, "Text7", R::Libre, 3060, 540, 900);
    Label11 = etiqueta(Frame3, "Label11", QStringLiteral("Observaciones"), 4080, 300, 2400, 240);
    Text8 = caja(Frame3, "Text8", R::Libre, 4080, 540, 2400);
    Label3 = etiqueta(Frame3, "Label3", QStringLiteral("Desde"), 6660, 580, 600, 240);
    Text1 = caja(Frame3, "Text1", R::Fecha, 7260, 540, 1260);
    Label4 = etiqueta(Frame3, "Label4", QStringLiteral("Hasta"), 6660, 1000, 600, 240);
    Text2 = caja(Frame3, "Text2", R::Fecha, 7260, 960, 1260);
    // The two date boxes take at most ten characters from typing.
    Text1->setMaxLength(10);
    Text2->setMaxLength(10);
    SOTA = casilla(Frame3, "SOTA", QStringLiteral("SOTA"), 120, 1080, 900);
    MYSOTA = casilla(Frame3, "MYSOTA", QStringLiteral("MY SOTA"), 1080, 1080, 1300);
    POTA = casilla(Frame3, "POTA", QStringLiteral("POTA"), 2440, 1080, 900);
    IOTA = casilla(Frame3, "IOTA", QStringLiteral("MY POTA"), 3400, 1080, 1300);
    S2S = casilla(Frame3, "S2S", QStringLiteral("S2S"), 4760, 1080, 800);
    P2P = casilla(Frame3, "P2P", QStringLiteral("P2P"), 5620, 1080, 800);
    Check1 = casilla(Frame3, "Check1", QStringLiteral("Satélite"), 120, 1620, 1300);
    Image2 = crear<QLabel>(Frame3, "Image2", 1440, 1500, 480, 480);
    Image2->setPixmap(satelite());
    Image2->hide();
    Check3 = casilla(Frame3, "Check3", QStringLiteral("Distintas Provincias"), 2220, 1620, 2200);
    Check3->hide();
    Image1 = crear<QLabel>(Frame3, "Image1", 7990, 1560, 560, 380);
    Image1->setPixmap(bandera());
    Image1->hide();
    // Option2 and Option1 sit on the same spots as Option4 and Option3 but stay hidden. All four
    // stay disabled until Check2_Click enables them.
    Frame4 = marco(Frame3, "Frame4", QStringLiteral("Pvo"), 8610, 180, 1980, 2100);
    Check2 = casilla(Frame4, "Check2", QStringLiteral("Solo Argentinos"), 90, 300, 1830);
    Option4 = crear<QRadioButton>(Frame4, "Option4", 90, 720, 1830, 300);
    Option4->setText(QStringLiteral("Todos"));
    Option3 = crear<QRadioButton>(Frame4, "Option3", 90, 1140, 1830, 300);
    Option3->setText(QStringLiteral("Confirmados"));
    Option2 = crear<QRadioButton>(Frame4, "Option2", 90, 720, 1830, 300);
    Option2->setText(QStringLiteral("Subidos"));
    Option1 = crear<QRadioButton>(Frame4, "Option1", 90, 1140, 1830, 300);
    Option1->setText(QStringLiteral("No Subidos"));
    Option2->hide();
    Option1->hide();
    Option4->setChecked(true);
    for (QRadioButton *o : {Option4, Option3, Option2, Option1})
        o->setEnabled(false);

    const int yb = 2580;
    Command3 = boton(this, "Command3", QStringLiteral("Buscar"), 120, yb, 1500, 420);
    Command3->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Command4 = boton(this, "Command4", QStringLiteral("Borrar Filtros"), 1740, yb, 1500, 420);
    // Stays off until a filter box or check box changes; see HabilitarBorrarFiltros and the toggle
    // connections below.
    Command4->setEnabled(false);
    Command1 = boton(this, "Command1", QStringLiteral("Exportar ADIF"), 3360, yb, 1700, 420);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command6 = boton(this, "Command6", QStringLiteral("Subir a PvO"), 5180, yb, 1700, 420);
    Command6->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    Command8 = boton(this, "Command8", QStringLiteral("Subir a eQSL"), 7000, yb, 1700, 420);
    Command8->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    // The upload buttons stay off until Label6_Change sees a nonzero count and subidasDisponibles.
    Command6->setEnabled(false);
    Command8->setEnabled(false);
    // Command5, Command2, Combo1, Combo2 and List1 are never shown. Command2_Click still reads
    // Combo1 and Combo2, and Command5_Click can be called as a method.
    Command5 = boton(this, "Command5", QString(), 8820, yb, 420, 420);
    Command5->hide();
    Command2 = boton(this, "Command2", QStringLiteral("Buscar"), 9300, yb, 900, 420);
    Command2->hide();
    Combo1 = crear<QComboBox>(this, "Combo1", 9300, yb, 900, 315);
    Combo1->hide();
    Combo2 = crear<QComboBox>(this, "Combo2", 10260, yb, 900, 315);
    Combo2->hide();
    List1 = crear<QListWidget>(this, "List1", 10260, yb, 900, 420);
    List1->hide();
    Label12 = etiqueta(this, "Label12", QStringLiteral("QSOs:"), 11400, yb + 60, 700, 300);
    // Holds the row count as text; ponerCuenta writes it and then reapplies the button rules.
    Label6 = etiqueta(this, "Label6", QString(), 12120, yb + 60, 1500, 300);

    Frame1 = marco(this, "Frame1", QString(), 120, 3120, 13560, 5280);
    // The model is owned by the window as its QObject parent, and it is the one source of the
    // list's rows.
    modelo = new ModeloBusqueda(p_, this);
    ListView2 = crear<QTreeView>(Frame1, "ListView2", 60, 120, 13440, 5100);
    ListView2->setModel(modelo);
    ListView2->setRootIsDecorated(false);
    ListView2->setItemsExpandable(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->setAllColumnsShowFocus(true);
    ListView2->header()->setSectionsClickable(true);
    ListView2->header()->setStretchLastSection(false);
    // Columns 0 and 1 carry the row's keys and are not shown.
    auto columnas = [this] {
        QList<int> anchos;
        for (int c = 0; c < modelo->columnCount(); ++c) {
            anchos << ModeloBusqueda::anchos().at(c) / 15;
            ListView2->setColumnHidden(c, anchos.last() == 0);
        }
        AjustarColumnas(ListView2, anchos, ZoomDe(this));
        AnchosParaValoresUsuales(ListView2, ZoomDe(this));
    };
    columnas();
    connect(modelo, &QAbstractItemModel::modelReset, this, columnas);
    // Label13 and ProgressBar2 sit inside Frame1 and are shown while the list is hidden for a fill
    // or a search.
    Label13 = etiqueta(Frame1, "Label13", QStringLiteral("Buscando ..."), 240, 600, 3000, 300);
    ProgressBar2 = crear<QProgressBar>(Frame1, "ProgressBar2", 240, 960, 4500, 240);
    ProgressBar2->hide();
    Label7 = etiqueta(this, "Label7", QString(), 120, 8700, 13560, 300);
    Label5 = etiqueta(this, "Label5", QString(), 120, 9000, 3000, 300);
    Label5->hide();

    // The "Respuesta" panel covers nearly the whole window at the same origin. It holds the upload
    // log written by AgregarLineaSubida, and Command7 hides it again.
    Frame5 = marco(this, "Frame5", QStringLiteral("Respuesta"), 120, 45, 13560, 8400);
    RichTextBox1 = crear<QTextEdit>(Frame5, "RichTextBox1", 120, 300, 13320, 7200);
    RichTextBox1->setReadOnly(true);
    RichTextBox1->setStyleSheet(QStringLiteral("background-color: rgb(224, 224, 224);"));
    RichTextBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ProgressBar1 = crear<QProgressBar>(Frame5, "ProgressBar1", 120, 7620, 9000, 300);
    Command7 = boton(Frame5, "Command7", QStringLiteral("Cerrar"), 11400, 7560, 1900, 420);
    // Opaque over the list: a new line repaints the panel alone, not the list beneath it.
    Frame5->setAutoFillBackground(true);
    Frame5->hide();

    // Each 250 ms tick flips Image2's visibility, so one on–off cycle of the blink takes 500 ms.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(5000);
    // A plain hidden widget. Web replies reach the window through the "Form6.WebBrowser1" channel
    // connected below, not through this widget.
    WebBrowser1 = new QWidget(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->hide();

    // Handlers. Values put in by code raise them too.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    // Check2 also ends in Check1_Click, which restarts the blink when Check1 is on and recomputes
    // Command4.
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });
    for (QCheckBox *c : {SOTA, MYSOTA, POTA, IOTA, S2S, P2P})
        connect(c, &QCheckBox::toggled, this, [this] { Command4->setEnabled(true); });
    for (CajaBusqueda *t : {Text1, Text2, Text8})
        connect(t, &QLineEdit::textChanged, this, [this] { Check1_Click(); });
    for (CajaBusqueda *t : {Text3, Text4, Text5, Text6, Text7})
        connect(t, &QLineEdit::textChanged, this, [this] { HabilitarBorrarFiltros(); });
    // alSalir runs the checks as focus leaves a box: a date test for Text1 and Text2, and band
    // normalisation for Text7.
    Text1->alSalir = [this] { Text1_LostFocus(); };
    Text2->alSalir = [this] { Text2_LostFocus(); };
    Text7->alSalir = [this] { Text7_LostFocus(); };
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    connect(&p_.canal(QStringLiteral("Form6.WebBrowser1")), &CanalWeb::completo, this,
            [this](const RespuestaWeb &r) { WebBrowser1_NavigateComplete2(r); });
    // Decides whether the two upload buttons may ever be enabled (see HabilitarControles and
    // Label6_Change).
    subidasDisponibles = true;
    // The header gives a zero-based section; ListView2_ColumnClick expects a one-based position
    // and subtracts 1 again.
    connect(ListView2->header(), &QHeaderView::sectionClicked, this,
            [this](int seccion) { ListView2_ColumnClick(seccion + 1); });
    connect(ListView2, &QTreeView::doubleClicked, this, [this] { ListView2_DblClick(); });

    // The window sees every key first: Enter anywhere runs Buscar.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    ListView2->viewport()->installEventFilter(this);
    AjustarDialogoAPantalla(p_, this);
    // Run again after AjustarDialogoAPantalla so the widths suit the zoom the window ends up with.
    AnchosParaValoresUsuales(ListView2, ZoomDe(this)); // in the letters at the zoom
}

Form6::~Form6() = default;

// ---------------------------------------------------------------------------------------------
// Window rules

void Form6::HabilitarControles() {
    // Turns the filters and main buttons back on. The upload buttons follow only
    // subidasDisponibles here, so callers call ponerCuenta afterwards to apply the count as well.
    for (QWidget *w : std::initializer_list<QWidget *>{Frame2, Frame3, Command1, Command3, Command4})
        w->setEnabled(true);
    Command6->setEnabled(subidasDisponibles);
    Command8->setEnabled(subidasDisponibles);
}

void Form6::InhabilitarControles() {
    // Disables the upload buttons too, so nothing can start while a fill or search lets events
    // run.
    for (QWidget *w : std::initializer_list<QWidget *>{Frame2, Frame3, Command1, Command3, Command4, Command6, Command8})
        w->setEnabled(false);
}

// Command4 is enabled when any of the eight boxes holds text or any of these six boxes is checked.
// S2S and P2P are not examined here; their toggles enable the button only through the
// constructor's connection.
void Form6::HabilitarBorrarFiltros() {
    bool alguno = false;
    for (CajaBusqueda *t : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        alguno = alguno || !t->text().isEmpty();
    for (QCheckBox *c : {Check1, Check2, SOTA, IOTA, POTA, MYSOTA})
        alguno = alguno || c->isChecked();
    Command4->setEnabled(alguno);
}

void Form6::AgregarLineaSubida(quint32 color, const QString &texto) {
    QTextCursor c(RichTextBox1->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    // The colour is packed with red in the low byte, then green, then blue: 0x0000FF gives pure
    // red and 0xFF0000 gives pure blue.
    f.setForeground(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    c.insertText(texto + QLatin1Char('\n'), f);
    // The end stays in view.
    QScrollBar *barra = RichTextBox1->verticalScrollBar();
    barra->setValue(barra->maximum());
}

// QLabel has no text-changed signal, so the button rules are applied by hand after each write.
void Form6::ponerCuenta(const QString &texto) {
    Label6->setText(texto);
    Label6_Change();
}

void Form6::Label6_Change() {
    // A count that reads as zero turns export off. The upload buttons also need
    // subidasDisponibles.
    const bool hay = rt::val(Label6->text()) != 0;
    Command1->setEnabled(hay);
    Command6->setEnabled(hay && subidasDisponibles);
    Command8->setEnabled(hay && subidasDisponibles);
}

// n is one-based: filaLista(1) returns the model's row 0.
QStringList Form6::filaLista(int n) const { return modelo->fila(n - 1); }

FiltrosBusqueda Form6::filtros() const {
    FiltrosBusqueda f;
    f.micall = Text3->text();
    f.operador = Text4->text();
    f.estacion = Text5->text();
    f.modo = Text6->text();
    f.banda = Text7->text();
    f.obs = Text8->text();
    f.pota = POTA->isChecked();
    f.iota = IOTA->isChecked();
    f.sota = SOTA->isChecked();
    f.mysota = MYSOTA->isChecked();
    f.s2s = S2S->isChecked();
    f.p2p = P2P->isChecked();
    f.satelite = Check1->isChecked();
    f.desde = Text1->text();
    f.hasta = Text2->text();
    f.soloArgentinos = Check2->isChecked();
    f.estado = Option3->isChecked()   ? EstadoBuscado::Confirmados
               : Option2->isChecked() ? EstadoBuscado::Subidos
               : Option1->isChecked() ? EstadoBuscado::NoSubidos
                                      : EstadoBuscado::Todos;
    return f;
}

void Form6::Check1_Click() {
    // While Check1 is on, Timer1 makes Image2 blink.
    if (Check1->isChecked()) {
        Timer1->start();
    } else {
        Timer1->stop();
        Image2->show();
    }
    HabilitarBorrarFiltros();
}

void Form6::Check2_Click() {
    // The status options and Image1 are available only while Check2 is on.
    const bool si = Check2->isChecked();
    for (QRadioButton *o : {Option1, Option2, Option3, Option4})
        o->setEnabled(si);
    Image1->setVisible(si);
    Check1_Click();
}

void Form6::pruebaFecha(CajaBusqueda *caja) {
    const QString t = caja->text().trimmed();
    // An empty box passes. Text that rt::leerFecha cannot read brings an error and focus goes back
    // to the box.
    if (t.isEmpty() || rt::leerFecha(t).isValid())
        return;
    p_.dialogos().message(QStringLiteral("Error en el formato de fecha!"), MsgStyle::Critical);
    caja->setFocus();
}

void Form6::Text1_LostFocus() { pruebaFecha(Text1); }
void Form6::Text2_LostFocus() { pruebaFecha(Text2); }

// Upper-cases and trims the band, then appends an M when there is none: "20" becomes "20M", "2m"
// becomes "2M", and "70CM" stays as it is.
void Form6::Text7_LostFocus() {
    QString t = Text7->text().toUpper().trimmed();
    Text7->setText(t);
    if (!t.isEmpty() && !t.contains(QLatin1Char('M')))
        Text7->setText(t + QLatin1Char('M'));
}

void Form6::Timer1_Timer() { Image2->setVisible(!Image2->isVisible()); }

// 13 is the code that both key handlers pass for Return and Enter.
void Form6::Form_KeyDown(int tecla) {
    if (tecla == 13)
        Command3_Click();
}

bool Form6::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Return and Enter in any child are consumed and run Buscar, so a focused button or the
        // list never acts on them. Every other event passes on.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Form_KeyDown(13);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Form6::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Form_KeyDown(13);
        return;
    }
    // Swallowing Esc keeps QDialog from rejecting, and so hiding, the window.
    if (e->key() == Qt::Key_Escape)
        return; // the window closes only by its close box
    QDialog::keyPressEvent(e);
}

void Form6::closeEvent(QCloseEvent *e) {
    // Setting the flag does not itself close the window; the close goes on only when ocupado_ is
    // false.
    if (subiendo_)
        p_.AbortarSubida = true; // the upload stops after the reply in flight, then the window closes
    if (ocupado_) {
        // A fill or a search in progress finishes first; the window closes right after it.
        cierrePendiente_ = true;
        e->ignore();
        return;
    }
    cierrePendiente_ = false;
    Form_QueryUnload();
    // The flag is only set here; acting on it is left to the code that showed the window.
    descargar_ = true; // whoever showed the window unloads it once its modal loop has returned
    QDialog::closeEvent(e);
}

// Must run at the end of every busy stretch. A close that was held back by closeEvent is replayed
// here.
void Form6::terminarOcupado() {
    ocupado_ = false;
    if (!cierrePendiente_)
        return;
    // Queued: a fill that runs while the window is being shown modally ends before the modal
    // loop starts, and a window hidden then would leave that loop waiting for ever.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again because a new fill or search may have started, or the close may have
            // been dropped, before the queued call runs.
            if (!cierrePendiente_ || ocupado_)
                return;
            cierrePendiente_ = false;
            if (isVisible())
                close();
        },
        Qt::QueuedConnection);
}

void Form6::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Only a show requested by the program refills the list. A spontaneous show from the window
    // system, such as a restore from minimised, does not.
    if (!e->spontaneous())
        Form_Activate();
}

void Form6::Form_QueryUnload() { recargarListaPrincipal(); }

// The main window's list is cleared and page 1 of the current log is reloaded. The list is shown
// again even if loading failed.
void Form6::recargarListaPrincipal() {
    Form1 &f = p_.form1();
    f.ListView2->clear();
    try {
        CargarPaginaLog(p_, p_.NombreLogActual, 1);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    f.ListView2->show();
}

// ocupado_ and cierrePendiente_ are left as they are.
void Form6::restablecer() {
    // The window as it is when loaded afresh.
    for (CajaBusqueda *t : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        t->clear();
    for (QCheckBox *c : {Check1, Check2, Check3, SOTA, IOTA, POTA, MYSOTA, S2S, P2P})
        c->setChecked(false);
    Option4->setChecked(true);
    Timer1->stop();
    Image2->hide();
    Image1->hide();
    Command4->setEnabled(false);
    modelo->vaciar();
    Label6->clear();
    Label7->clear();
    Frame5->hide();
}

// ---------------------------------------------------------------------------------------------
// Fills

void Form6::Form_Activate() {
    // Runs on each programmatic show and after an edit from ListView2_DblClick.
    if (ocupado_)
        return; // activated again while its own fill or a search lets events run
    // The flag is consumed here: it skips one refill only.
    if (p_.SaltarRecargaBusqueda) {
        p_.SaltarRecargaBusqueda = false;
        return;
    }
    long long cantidad = 0;
    try {
        // If counting fails, cantidad stays 0 and the window then closes through the empty-log
        // path below, after the error message.
        cantidad = p_.base().contarQSOs(p_.NombreLogActual);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    if (cantidad == 0) {
        // The window leaves the screen first, then the operator is told.
        QMetaObject::invokeMethod(
            this,
            [this] {
                close();
                restablecer();
                aviso(p_.dialogos(), QStringLiteral("No Hay QSOs para Buscar!"));
            },
            Qt::QueuedConnection);
        return;
    }
    // Busy from here to the end, and the controls say so whenever events run: a click or a
    // close that arrives meanwhile is never taken by a window that only looks ready.
    ocupado_ = true;
    InhabilitarControles();
    p_.IgnorarRespuestaWeb = false;
    Frame5->move(120 / 15, 45 / 15);
    p_.ceder();
    p_.form1().ListView2->hide();
    Combo1->clear();
    Combo2->clear();
    Text1->clear();
    Text2->clear();
    modelo->vaciar();
    ListView2->hide();
    Label13->setText(QStringLiteral("Buscando ..."));
    Label13->show();
    // The count is clamped so it fits the progress bar's int range.
    ProgressBar2->setRange(0, static_cast<int>(std::min<long long>(cantidad, INT_MAX)));
    ProgressBar2->setValue(0);
    ProgressBar2->show();

    p_.ContadorQSOs = 0;
    // The list reads its rows as they are shown: only the first page is read here.
    ResultadoBusqueda r;
    // The query text is kept even when the fill fails, so Label7 always shows what was asked.
    r.textoConsulta = ConsultaLogCompleto(p_.NombreLogActual).texto;
    try {
        modelo->mostrar(FuenteLogCompleto(p_));
    } catch (const ErrorBase &e) {
        r.fallo = ResultadoBusqueda::Fallo::Base;
        r.error = e.texto;
    }
    // The bar jumps to full whether or not the fill succeeded, because the rows are read lazily.
    ProgressBar2->setValue(ProgressBar2->maximum());
    p_.ContadorQSOs = modelo->filas();
    if (r.fallo == ResultadoBusqueda::Fallo::Base)
        mensaje(p_.dialogos(), r.error);

    ListView2->show();
    ProgressBar2->hide();
    Label13->hide();
    p_.ceder();
    HabilitarControles();
    // Comes after HabilitarControles so the count has the last word on the export and upload
    // buttons.
    ponerCuenta(QString::number(p_.ContadorQSOs));
    Label7->setText(r.textoConsulta);
    terminarOcupado();
}

void Form6::Command3_Click() {
    if (ocupado_)
        return;
    ocupado_ = true;
    InhabilitarControles();
    // "?" stands in Label6 while the search runs, and Label6_Change sees it as the count.
    ponerCuenta(QStringLiteral("?"));
    Label13->setText(QStringLiteral("Buscando ..."));
    Label13->show();
    // A range of 0..0 makes QProgressBar show an indeterminate busy bar.
    ProgressBar2->setRange(0, 0); // the number of rows is known only at the end
    ProgressBar2->show();
    p_.ceder();
    ListView2->hide();
    modelo->vaciar();

    p_.ContadorQSOs = 0;
    FuenteLista fuente;
    // Each progress report from PrepararBusqueda lets events run, so the window stays responsive
    // during a long query.
    ResultadoBusqueda r = PrepararBusqueda(p_, filtros(), fuente, [&](long long) { p_.ceder(); });

    CajaBusqueda *malaFecha = nullptr;
    // A bad Desde or Hasta date gets a warning naming the text, and the list stays empty.
    if (r.fallo == ResultadoBusqueda::Fallo::FechaDesde || r.fallo == ResultadoBusqueda::Fallo::FechaHasta) {
        malaFecha = r.fallo == ResultadoBusqueda::Fallo::FechaDesde ? Text1 : Text2;
        aviso(p_.dialogos(), malaFecha->text() + QStringLiteral("\r\nformato de fecha no válido!"));
    } else if (r.fallo == ResultadoBusqueda::Fallo::Base) {
        mensaje(p_.dialogos(), r.error);
    } else {
        try {
            modelo->mostrar(fuente);
        } catch (const ErrorBase &e) {
            mensaje(p_.dialogos(), e.texto);
        }
    }
    p_.ContadorQSOs = modelo->filas();

    Label13->hide();
    ProgressBar2->hide();
    p_.ceder();
    HabilitarControles();
    ponerCuenta(QString::number(p_.ContadorQSOs));
    Label7->setText(r.textoConsulta);
    ListView2->show();
    terminarOcupado();
    // Focus moves only after HabilitarControles has re-enabled Frame3; a box inside a disabled
    // frame cannot take focus.
    if (malaFecha)
        malaFecha->setFocus();
}

void Form6::Command4_Click() {
    // Each clear can fire the change handlers connected in the constructor; the search then lists
    // the whole log with no filters.
    for (CajaBusqueda *t : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        t->setText(QString());
    for (QCheckBox *c : {Check1, Check2, Check3, SOTA, IOTA, POTA, MYSOTA, S2S, P2P})
        c->setChecked(false);
    Command3_Click();
}

// Lists by the station in Combo1 and the operator in Combo2 with the short column layout.
// modelReset then reapplies column widths and hiding for that layout.
void Form6::Command2_Click() {
    ListView2->hide();
    modelo->vaciar(ModeloBusqueda::kColumnasCortas);
    try {
        modelo->mostrar(FuentePorEstacionYOperador(p_, Combo1->currentText(), Combo2->currentText()),
                        ModeloBusqueda::kColumnasCortas);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    ListView2->show();
}

void Form6::Command5_Click() {
    // The provinces table of the award window is built from the whole log listed here.
    Command5->setEnabled(false);
    // Clearing the filters first makes the list cover the whole log before the award window reads
    // it.
    Command4_Click();
    MostrarPremioDeBusqueda(p_, *this);
}

void Form6::Command7_Click() { Frame5->hide(); }

void Form6::ListView2_ColumnClick(int posicion) {
    if (ocupado_)
        return;
    // "ID" sorts by its number; the order flips with every click, whichever column.
    const int columna = posicion - 1;
    // The new order is the opposite of the model's current order, whichever column is clicked.
    // After an ascending sort on one column, clicking another sorts it descending.
    const Qt::SortOrder orden =
        modelo->orden() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    try {
        modelo->sort(columna, orden);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    ListView2->header()->setSortIndicatorShown(true);
    ListView2->header()->setSortIndicator(columna, orden);
}

void Form6::ListView2_DblClick() {
    const QModelIndex i = ListView2->currentIndex();
    // Ignored while a fill or search is running, because the model is being rebuilt.
    if (!i.isValid() || ocupado_)
        return;
    QStringList fila;
    try {
        fila = modelo->fila(i.row());
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    // When the editor sets SaltarRecargaBusqueda, the Form_Activate call below only sees the flag,
    // clears it and returns, so the next show lists the log again.
    EditarQSODesdeBusqueda(p_, fila);
    // The search window is active again once the editor has left the screen.
    if (p_.SaltarRecargaBusqueda)
        Form_Activate();
}

// ---------------------------------------------------------------------------------------------
// ADIF export

void Form6::Command1_Click() {
    Dialogs &d = p_.dialogos();
    // The answer is kept in Programa, and EscribirAdif receives it below.
    p_.ComentarioComoQSLMSG = d.message(QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"), MsgStyle::Question,
                                        MsgButtons::YesNo, {}, MsgResult::Yes) == MsgResult::Yes;
    // The count is capped by the rows the model holds: Label6 "120" with 120 rows gives 120. A
    // count of zero or less stops the export.
    const long long n = std::min<long long>(rt::valEntero(Label6->text()), modelo->filas());
    if (n <= 0) {
        aviso(d, QStringLiteral("No hay QSOs para exportar!"));
        return;
    }
    const auto ruta = d.saveFile(QStringLiteral("Exportar a ADIF ..."), QStringLiteral("ADIF (*.adi)"));
    if (!ruta || ruta->isEmpty())
        return;
    // Overwriting needs an explicit Yes; the dialog's default button is No.
    if (QFileInfo::exists(*ruta)) {
        const QString q = QStringLiteral("El archivo \r\n") + *ruta + QStringLiteral("\r\nya existe!\r\n\r\nsobregraba?");
        if (d.message(q, MsgStyle::Question, MsgButtons::YesNo, {}, MsgResult::No) != MsgResult::Yes)
            return;
    }
    QString error;
    bool escrito = false;
    try {
        // The rows in list order, read page by page: a long list is not kept whole for this.
        ModeloBusqueda::Lectura lectura(*modelo);
        // EscribirAdif is given the row count and a callback, and lectura.siguiente() hands over
        // the next row in list order on each call. On failure the reason comes back in error.
        escrito = EscribirAdif(*ruta, static_cast<int>(n), [&lectura](int) { return lectura.siguiente(); },
                               p_.ComentarioComoQSLMSG, p_.VersionPrograma, p_.reloj().utcNow(), &error);
    } catch (const ErrorBase &e) {
        error = e.texto;
    }
    if (!escrito) {
        mensaje(d, QStringLiteral("No se pudo exportar a ") + *ruta + QStringLiteral("\r\n") + error);
        return;
    }
    // The window is hidden, not closed, so closeEvent does not run; the main list is reloaded
    // directly just below.
    hide();
    // The main list comes back as the log now is (a QSO deleted from this window is gone).
    recargarListaPrincipal();
    if (d.message(*ruta + QStringLiteral("\r\nGuardado!\r\n\r\nDesea verlo?"), MsgStyle::Exclamation,
                  MsgButtons::YesNo, {}, MsgResult::No) == MsgResult::Yes)
        AbrirEnEditor(p_.escritorio(), p_.dialogos(), *ruta);
}

// ---------------------------------------------------------------------------------------------
// Refresh of an edited row

void Form6::refrescarFila(long long id) {
    Label13->setText(QStringLiteral("Actualizando ..."));
    Label13->show();
    ListView2->hide();
    p_.ceder();
    // Clearing the dates also raises Check1_Click through their textChanged connections.
    Text1->setText(QString());
    Text2->setText(QString());

    std::optional<QStringList> fila;
    bool leida = true;
    try {
        fila = LeerFilaQSO(p_, id);
    } catch (const ErrorBase &e) {
        leida = false; // the row stays as it is
        mensaje(p_.dialogos(), e.texto);
    }
    p_.ceder();
    // A failed read changes nothing, and so does a row whose column 5 is empty. A missing row, or
    // one whose column 2 is empty, is removed from the list. Any other row is rewritten in place.
    // An id that is not in the list (r < 0) is left alone.
    if (leida && !(fila && fila->at(5).isEmpty())) {
        try {
            const int r = modelo->filaDeId(id);
            if (r >= 0) {
                if (!fila || fila->at(2).isEmpty())
                    modelo->quitar(r);
                else
                    modelo->reescribir(r, *fila);
            }
        } catch (const ErrorBase &e) {
            mensaje(p_.dialogos(), e.texto); // the list stays as it is
        }
    }

    Label13->hide();
    p_.ceder();
    ListView2->show();
    // The count is taken from the model after the change, so a removed row lowers it by one.
    p_.ContadorQSOs = modelo->filas();
    ponerCuenta(QString::number(p_.ContadorQSOs));
}

// Does nothing unless the search window is loaded. The id text is turned into a number by
// rt::valEntero.
void RefrescarFilaBusqueda(Programa &p, const QString &id) {
    if (!p.form6Cargado())
        return;
    p.form6().refrescarFila(rt::valEntero(id));
}

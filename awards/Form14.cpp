/*
 * Builds the provinces award window: a grid of one row per province with icons in its cell columns
 * for worked, uploaded and confirmed, two lists of confirmed and worked squares, a legend, and a
 * hidden members panel that queries an online service. Form_Activate rebuilds the grid and lists
 * from the current log each time the window is shown, and again each time it becomes the program's
 * active window after another of the program's windows; it yields to events first and gives up
 * when the program is ending. A click on a column header re-sorts the rows by hand with the
 * award's text order. The members query waits in a local event loop on a named web channel and
 * defers any close asked during that wait until the wait ends.
 */
#include "Form14.h"
#include "mainwindow/Disposicion.h"

#include "ModeloFuente.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "online/Red.h"
#include "settings/Form2.h"
#include "settings/ReglasAjustes.h"
#include "platform/AbrirYGuardar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QUrl>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <array>

namespace {
// kVerde marks confirmed items and kNaranja worked ones, in the icons and in the province names;
// kRojoOscuro is the text of the worked squares; kGrisClaro is the background of both square
// lists.
const QColor kVerde(0x00, 0x80, 0x00);
const QColor kNaranja(0xC0, 0x40, 0x00);
const QColor kRojoOscuro(0x80, 0x00, 0x00);
const QColor kGrisClaro(0xE0, 0xE0, 0xE0);

// The new widget is owned by padre through Qt's parent tree and gets an object name, so it can be
// found by that name.
template <typename W> W *control(QWidget *padre, const char *nombre) {
    auto *w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

// The two square lists share the grey background and the minimum width and differ only in text
// colour.
QListWidget *listaCuadros(QWidget *padre, const char *nombre, const QColor &texto) {
    auto *l = control<QListWidget>(padre, nombre);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Base, kGrisClaro);
    pal.setColor(QPalette::Text, texto);
    l->setPalette(pal);
    l->setMinimumWidth(110);
    return l;
}

// The service's picture: its name on a blue plate.
QPixmap logoServicio() {
    // A fixed 96 by 40 pixel picture drawn in code, with a transparent margin outside the rounded
    // plate.
    QPixmap pm(96, 40);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x10, 0x30, 0x70), 2));
    g.setBrush(QColor(0x2a, 0x60, 0xb0));
    g.drawRoundedRect(QRectF(1, 1, 94, 38), 8, 8);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(22);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, 96, 40), Qt::AlignCenter, QStringLiteral("PvO"));
    return pm;
}
} // namespace

namespace {
// The numbers 1 to 3 are the icon numbers stored in the grid cells; any other number leaves the 16
// by 16 pixmap transparent.
QIcon dibujarIcono(int numero) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    switch (numero) {
    case 1: { // worked: an orange-brown ring
        g.setPen(QPen(kNaranja, 2.5));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        break;
    }
    case 2: { // uploaded: a blue arrow pointing up
        QPainterPath flecha;
        flecha.moveTo(8, 1);
        flecha.lineTo(15, 8);
        flecha.lineTo(10.5, 8);
        flecha.lineTo(10.5, 15);
        flecha.lineTo(5.5, 15);
        flecha.lineTo(5.5, 8);
        flecha.lineTo(1, 8);
        flecha.closeSubpath();
        g.setPen(QPen(QColor(0x10, 0x30, 0x80), 1));
        g.setBrush(QColor(0x30, 0x70, 0xe0));
        g.drawPath(flecha);
        break;
    }
    case 3: { // confirmed: a white tick on a green disc
        g.setPen(Qt::NoPen);
        g.setBrush(kVerde);
        g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        g.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12, 4.5)}));
        break;
    }
    default:
        break;
    }
    return QIcon(pm);
}
} // namespace

QIcon Form14::ImageList1(int numero) {
    // Drawn once and kept for the run (never destroyed after the application).
    static const auto *iconos = new std::array<QIcon, 3>{dibujarIcono(1), dibujarIcono(2), dibujarIcono(3)};
    // A cell value v is shown with icon v + 1, so a cell holding 2 gets icon 3, the green tick; a
    // number outside 1 to 3 gives a null icon.
    return numero >= 1 && numero <= 3 ? (*iconos)[numero - 1] : QIcon();
}

Form14::Form14(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Argentina en PvO"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ListView2 = control<QTreeWidget>(this, "ListView2");
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setSortingEnabled(false);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->header()->setSectionsClickable(true);
    ListView2->header()->setStretchLastSection(false);
    ListView2->setIconSize(QSize(16, 16));
    // Qt's own sorting is off, so header clicks go to ListView2_ColumnClick, which reorders the
    // rows itself.
    connect(ListView2->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView2_ColumnClick(c); });

    ProgressBar1 = control<QProgressBar>(this, "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(14);
    // Shown only while Form_Activate builds the grid.
    ProgressBar1->hide();

    Frame4 = control<QGroupBox>(this, "Frame4");
    Frame4->setTitle(QStringLiteral("Grillas"));
    Frame2 = control<QGroupBox>(Frame4, "Frame2");
    Frame2->setTitle(QStringLiteral("Confirmadas"));
    List1 = listaCuadros(Frame2, "List1", kVerde);
    Frame3 = control<QGroupBox>(Frame4, "Frame3");
    Frame3->setTitle(QStringLiteral("Trabajadas"));
    List2 = listaCuadros(Frame3, "List2", kRojoOscuro);
    (new QVBoxLayout(Frame2))->addWidget(List1);
    (new QVBoxLayout(Frame3))->addWidget(List2);
    auto *grillas = new QVBoxLayout(Frame4);
    grillas->addWidget(Frame2, 1);
    grillas->addWidget(Frame3, 1);

    static const char *nombresLeyenda[3] = {"Label1_0", "Label1_1", "Label1_2"};
    static const char *textosLeyenda[3] = {"Confirmado", " Subido (aún no Confirmado)", "Trabajado"};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = control<QLabel>(this, nombresLeyenda[i]);
        Label1[i]->setText(QString::fromUtf8(textosLeyenda[i]));
    }
    Image3 = control<QLabel>(this, "Image3");
    Image2 = control<QLabel>(this, "Image2");
    Image1 = control<QLabel>(this, "Image1");
    Image3->setPixmap(ImageList1(3).pixmap(16, 16));
    Image2->setPixmap(ImageList1(2).pixmap(16, 16));
    Image1->setPixmap(ImageList1(1).pixmap(16, 16));
    Image4 = control<QLabel>(this, "Image4");
    Image4->setPixmap(logoServicio());
    Image4->setToolTip(QStringLiteral("Ir a la web (doble clic)"));
    Image4->setCursor(Qt::PointingHandCursor);
    Image4->installEventFilter(this);

    Command1 = control<QPushButton>(this, "Command1");
    Command1->setText(QStringLiteral("Miembros"));
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // The channel belongs to the program and is shared by name, so this window never deletes it.
    WebBrowser1 = &p.canal(QStringLiteral("Form14.WebBrowser1"));

    Frame5 = control<QGroupBox>(this, "Frame5");
    Frame5->setTitle(QStringLiteral("Miembros de PvO"));
    List3 = control<QListWidget>(Frame5, "List3");
    Command2 = control<QPushButton>(Frame5, "Command2");
    Command2->setText(QStringLiteral("Command2"));
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    ListView1 = control<QTreeView>(Frame5, "ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    modelo = new ModeloFuente(this);
    ListView1->setModel(modelo);
    for (int c = 0; c < premio::FilaFuente::kCeldas; ++c)
        ListView1->setColumnWidth(c, premio::AnchosFuente().at(c) / 15);
    auto *miembros = new QGridLayout(Frame5);
    miembros->addWidget(List3, 0, 0);
    miembros->addWidget(Command2, 1, 0, Qt::AlignLeft);
    miembros->addWidget(ListView1, 0, 1, 2, 1);
    miembros->setColumnStretch(1, 1);
    List3->setMaximumHeight(120);
    ListView1->setMaximumHeight(160);
    // Hidden until Command1 opens the members panel; Command2 hides it again.
    Frame5->hide();

    // Grid on the left with the progress bar under it; squares on the right; legend and the
    // service's picture below.
    auto *leyenda = new QGridLayout;
    leyenda->addWidget(Image3, 0, 0);
    leyenda->addWidget(Label1[0], 0, 1);
    leyenda->addWidget(Image2, 1, 0);
    leyenda->addWidget(Label1[1], 1, 1);
    leyenda->addWidget(Image1, 2, 0);
    leyenda->addWidget(Label1[2], 2, 1);
    leyenda->setColumnStretch(2, 1);
    auto *pie = new QHBoxLayout;
    pie->addLayout(leyenda, 1);
    pie->addWidget(Command1);
    pie->addWidget(Image4, 0, Qt::AlignRight | Qt::AlignVCenter);

    auto *izquierda = new QVBoxLayout;
    izquierda->addWidget(ListView2, 1);
    izquierda->addWidget(ProgressBar1);
    izquierda->addLayout(pie);
    auto *arriba = new QHBoxLayout;
    arriba->addLayout(izquierda, 1);
    arriba->addWidget(Frame4);
    auto *caja = new QVBoxLayout(this);
    caja->addLayout(arriba, 1);
    caja->addWidget(Frame5);

    AjustarDialogoAPantalla(p_, this);
    // After the dialog is fitted to the screen, the pixel sizes set above are scaled by its zoom:
    // at 1.5 the bar becomes 21 pixels high and the icons 24 pixels.
    const double zoom = ZoomDe(this);
    ProgressBar1->setMaximumHeight(qRound(14 * zoom));
    List3->setMaximumHeight(qRound(120 * zoom));
    ListView1->setMaximumHeight(qRound(160 * zoom));
    for (QListWidget *l : {List1, List2})
        l->setMinimumWidth(qRound(110 * zoom));
    const int icono = qRound(16 * zoom);
    ListView2->setIconSize(QSize(icono, icono));
    Image3->setPixmap(ImageList1(3).pixmap(icono, icono));
    Image2->setPixmap(ImageList1(2).pixmap(icono, icono));
    Image1->setPixmap(ImageList1(1).pixmap(icono, icono));
    prepararGrilla();
    // The grid fits its 15 columns and 26 rows.
    int ancho = 0;
    for (int c = 0; c < ListView2->header()->count(); ++c)
        ancho += ListView2->columnWidth(c);
    // The columns' summed widths, plus the scroll bar and 4 pixels of frame, so no column is cut.
    ListView2->setMinimumWidth(ancho + 4 + ListView2->verticalScrollBar()->sizeHint().width());
    // Header plus 26 rows of font height + 4 plus 4 pixels: a 24 pixel header and a 16 pixel font
    // give 24 + 26 × 20 + 4 = 548, capped at 420 at zoom 1, though the window itself is sized from
    // the full 548.
    const int alto = ListView2->header()->sizeHint().height() + 26 * (ListView2->fontMetrics().height() + 4) + 4;
    ListView2->setMinimumHeight(std::min(alto, qRound(420 * zoom)));
    resize(ancho + qRound(200 * zoom), alto + qRound(140 * zoom));

    // The focus window is followed for the whole application, since a return from a message box is
    // only seen there.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) { activacionDelPrograma(w); });
}

Form14::~Form14() = default;

void Form14::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // A show from the window system (a window brought back) does not rebuild; a show asked by the
    // program builds and marks the window as just shown.
    if (e->spontaneous())
        return;
    recienMostrada_ = true;
    Form_Activate();
}

void Form14::activacionDelPrograma(QWindow *foco) {
    // Built again each time the window becomes the program's active window: after another of
    // the program's windows (a message box, say), not on a return from another program.
    QWindow *antes = focoAnterior_;
    // A focus passing to another program arrives as null and is stored, so the next return has no
    // previous window and builds nothing; a message box closing gives a previous window and
    // rebuilds.
    focoAnterior_ = foco;
    if (!foco)
        return;
    if (foco != windowHandle()) {
        recienMostrada_ = false;
        return;
    }
    if (recienMostrada_) {
        recienMostrada_ = false; // the showing has just built it
        return;
    }
    if (antes && isVisible())
        Form_Activate();
}

bool Form14::eventFilter(QObject *o, QEvent *e) {
    // The double click is consumed here, so it reaches no other handler of the logo.
    if (o == Image4 && e->type() == QEvent::MouseButtonDblClick) {
        Image4_DblClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Clears every row and sets headers and widths afresh; the sort indicator is hidden because rows
// come back in build order.
void Form14::prepararGrilla() {
    ListView2->clear();
    ListView2->setColumnCount(premio::EncabezadosGrilla().size());
    ListView2->setHeaderLabels(premio::EncabezadosGrilla());
    QList<int> anchos;
    for (int c = 0; c < premio::EncabezadosGrilla().size(); ++c)
        anchos << premio::AnchosGrilla().at(c) / 15;
    AjustarColumnas(ListView2, anchos, ZoomDe(this));
    ListView2->header()->setSortIndicatorShown(false);
}

// Rows are built apart and added together. The province name is black for a list not built from
// the log, green when the province has a confirmation, else orange. Each filled cell gets its icon
// and, under Qt::UserRole, the same number; the bar advances one step per province without passing
// its maximum.
void Form14::ponerFilas(const premio::Grilla &g, bool delLog) {
    QList<QTreeWidgetItem *> filas;
    for (int p = 0; p < premio::kProvincias; ++p) {
        auto *it = new QTreeWidgetItem;
        it->setText(0, QStringLiteral("nombre1"));
        it->setText(2, premio::Provincias().at(p));
        it->setForeground(2, !delLog ? QColor(Qt::black) : g.tieneConfirmada(p) ? kVerde : kNaranja);
        for (int c = 0; c < premio::kColumnasCelda; ++c) {
            const int v = g.celdas[p][c];
            if (v != premio::Vacia) {
                it->setIcon(premio::kPrimeraColumnaCelda + c, ImageList1(v + 1));
                it->setData(premio::kPrimeraColumnaCelda + c, Qt::UserRole, v + 1); // the icon's number
            }
        }
        filas << it;
        ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
    }
    if (delLog) {
        // A last row with each column's count, added only for the log's own grid.
        auto *ultima = new QTreeWidgetItem;
        ultima->setText(0, QStringLiteral("nombre1"));
        ultima->setText(2, QStringLiteral("Confirmados/Trabajados"));
        for (int c = 0; c < premio::kColumnasCelda; ++c)
            ultima->setText(premio::kPrimeraColumnaCelda + c, g.conteo(c));
        filas << ultima;
    }
    ListView2->addTopLevelItems(filas);
}

void Form14::Form_Activate() {
    // construyendo_ stops a second build starting from the events that ceder() runs during this
    // one.
    if (uso != Uso::PremioDelLog || construyendo_)
        return;
    construyendo_ = true;
    Frame4->hide();
    p_.ceder();
    if (p_.terminado()) { // the program is ending: nothing is built
        construyendo_ = false;
        return;
    }
    List1->clear();
    List2->clear();
    ProgressBar1->show();
    prepararGrilla();
    ProgressBar1->setRange(0, 26);
    ProgressBar1->setValue(0);

    premio::Grilla g;
    try {
        // A quit ends the aggregates at once.
        SentenciasInterrumpibles vigia(p_.base().db(), [this] { return !p_.terminado(); });
        g = premio::GrillaDelLog(p_.base(), p_.NombreLogActual);
    } catch (const ErrorBase &e) {
        // After a database error nothing is thrown further: if the program goes on, the default
        // grid built above is still shown.
        if (!p_.terminado())
            mensaje(p_.dialogos(), e.texto);
    }
    if (p_.terminado()) {
        construyendo_ = false;
        return;
    }
    ponerFilas(g, true);
    List1->addItems(g.confirmadas);
    List2->addItems(g.trabajadas);
    // The confirmed caption is written while source rows are walked, so an empty list keeps
    // the design caption; the worked caption is always written at the end.
    if (modelo->filas() > 0)
        Frame2->setTitle(QStringLiteral("Confirmadas (%1)").arg(List1->count()));
    Frame3->setTitle(QStringLiteral("Trabajadas (%1)").arg(List2->count()));

    Frame4->show();
    ListView2->show();
    ProgressBar1->hide();
    construyendo_ = false;
}

void Form14::ListView2_ColumnClick(int columna) {
    // "ID" sorts by "160m"; the order flips with every click, whichever column; the counts row
    // sorts with the others.
    const int clave = columna == 1 ? premio::kPrimeraColumnaCelda : columna;
    // The order flips on every click, even when the column changes.
    orden_ = orden_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    QList<QTreeWidgetItem *> filas;
    while (ListView2->topLevelItemCount() > 0)
        filas << ListView2->takeTopLevelItem(0);
    const bool desc = orden_ == Qt::DescendingOrder;
    // stable_sort keeps rows with equal text in their previous order; swapping the arguments gives
    // the descending order without reversing those ties.
    std::stable_sort(filas.begin(), filas.end(), [clave, desc](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return desc ? premio::TextoAntes(b->text(clave), a->text(clave))
                    : premio::TextoAntes(a->text(clave), b->text(clave));
    });
    // The same items go back, so their icons and stored numbers stay with them.
    ListView2->addTopLevelItems(filas);
    ListView2->header()->setSortIndicatorShown(true);
    ListView2->header()->setSortIndicator(columna, orden_);
}

void Form14::Command1_Click() {
    Command1->setEnabled(false);
    Frame5->show();
    Form2 &f2 = p_.form2();
    // The wait below counts seconds in p_.SegundosEspera, which is zeroed here and again after the
    // wait.
    p_.SegundosEspera = 0;
    f2.Timer1->start();
    // A close asked from here on, the first yield included, waits for the query's end.
    esperandoMiembros_ = true;
    p_.ceder();

    RespuestaWeb respuesta;
    bool llego = false;
    // The handler captures locals by reference, so it is disconnected before they go out of scope.
    const auto c = connect(WebBrowser1, &CanalWeb::completo, this, [&](const RespuestaWeb &r) {
        respuesta = r;
        llego = true;
    });
    // The channel's own limit only backs up the 15 ticks of the settings window's timer.
    WebBrowser1->navegar(QUrl(p_.Direcciones.pvoMiembros + QStringLiteral("/php/corvalen55.php?")),
                         16 * f2.Timer1->interval() + 1000);
    // Leaves on the reply, on 15 seconds counted, on a close asked meanwhile, or when the program
    // is ending; WaitForMoreEvents sleeps until an event comes.
    while (!llego && p_.SegundosEspera < 15 && !cierrePendiente_ && !p_.terminado())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    esperandoMiembros_ = false;
    disconnect(c);
    f2.Timer1->stop();
    p_.SegundosEspera = 0;
    // A failed transfer (refused, cut short, longer than the channel's limit) ends as the
    // time-out does: nothing is added.
    if (!llego || !respuesta.llego) {
        WebBrowser1->detener(); // a reply coming later is never read
        if (cierrePendiente_ || p_.terminado()) {
            terminarCierrePendiente();
            return;
        }
        aviso(p_.dialogos(), AvisoConMotivo(QStringLiteral("No parace haber conexión con internet!"), respuesta));
        return;
    }
    // The body is read as text according to the reply's type.
    const QString texto = TextoDeRespuesta(respuesta.cuerpo, respuesta.tipo);
    p_.ceder();
    // A reply without the markers where the line needs them adds nothing.
    if (const std::optional<QString> linea = premio::LineaMiembros(texto)) {
        List3->addItem(*linea);
        List3->setCurrentRow(List3->count() - 1);
    }
    p_.ceder();
    terminarCierrePendiente();
}

void Form14::terminarCierrePendiente() {
    // Nothing to do unless a close came during the members wait.
    if (!cierrePendiente_)
        return;
    cierrePendiente_ = false;
    // Queued: the window goes once the members query has returned.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void Form14::Command2_Click() {
    // The lines already in List3 stay; only the panel is hidden.
    Command1->setEnabled(true);
    Frame5->hide();
}

void Form14::Image4_DblClick() {
    AbrirDireccion(p_.escritorio(), p_.dialogos(), QUrl(p_.Direcciones.pvoInicio));
}

void Form14::closeEvent(QCloseEvent *e) {
    if (esperandoMiembros_) {
        // The members query is waiting: it ends its wait and the window closes right after.
        cierrePendiente_ = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void Form14::done(int r) {
    // done() covers accept and reject, which close the dialog without going through closeEvent, so
    // they are deferred in the same way.
    if (esperandoMiembros_) {
        cierrePendiente_ = true;
        return;
    }
    QDialog::done(r);
}

void Form14::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape)
        return; // the window closes only by its close box
    QDialog::keyPressEvent(e);
}

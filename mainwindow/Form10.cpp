/*
 * Shows the about window: a drawn logo, the version and fixed texts, and a red note that blinks
 * while the window is open. The constructor builds the widgets and layout, then calls Form_Load,
 * which fills the texts, starts Timer1 and sets the height. Timer1_Timer then switches the note
 * between shown and hidden. Closing the window, or ending it through done, stops the timer.
 * showEvent treats a stopped timer as the sign that the window is being shown again, and reruns
 * Form_Load.
 */
#include "Form10.h"
#include "Disposicion.h"

#include "app/Programa.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Every label wraps its text, so its height depends on the fixed width that the constructor sets
// later.
QLabel *etiqueta(QWidget *padre, const char *nombre) {
    auto *l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setWordWrap(true);
    return l;
}

// A small drawn logo: an antenna mast with its radiating arcs.
QPixmap logo() {
    QPixmap pm(72, 72);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x00, 0x40, 0x80), 3));
    g.drawLine(36, 30, 36, 68);
    g.drawLine(24, 68, 48, 68);
    g.setPen(QPen(QColor(0x00, 0x80, 0x00), 2));
    // Draws three arcs of radius 8, 16 and 24 around the mast top at (36, 30). Qt takes angles in
    // sixteenths of a degree, so each arc runs from 30° to 150°, the upper part of the circle.
    for (int r = 8; r <= 24; r += 8)
        g.drawArc(QRectF(36 - r, 30 - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    return pm;
}
} // namespace

Form10::Form10(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Acerca de ..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint); // no minimise or full size

    Label1 = etiqueta(this, "Label1");
    QFont grande = Label1->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    Label1->setFont(grande);
    Label2 = etiqueta(this, "Label2");
    Label3 = etiqueta(this, "Label3");
    Label4 = etiqueta(this, "Label4");
    QPalette rojo = Label4->palette();
    rojo.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    Label4->setPalette(rojo);
    // The blinking note keeps its place while hidden, so the other texts never move.
    QSizePolicy nota = Label4->sizePolicy();
    nota.setRetainSizeWhenHidden(true);
    Label4->setSizePolicy(nota);
    Label5 = etiqueta(this, "Label5");
    Image1 = etiqueta(this, "Image1");
    Image1->setPixmap(logo());
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(Image1);
    auto *textos = new QVBoxLayout;
    textos->addWidget(Label1);
    textos->addWidget(Label2);
    arriba->addLayout(textos, 1);
    auto *caja = new QVBoxLayout(this);
    caja->addLayout(arriba);
    caja->addWidget(Line1);
    caja->addWidget(Label3);
    caja->addWidget(Label4);
    caja->addWidget(Label5);
    // The width is fixed before Form_Load runs, because Form_Load wraps the texts at this width to
    // work out the height.
    setFixedWidth(520);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, &Form10::Timer1_Timer);
    AjustarDialogoAPantalla(p_, this);
    Form_Load();
}

Form10::~Form10() = default;

void Form10::Form_Load() {
    // Resetting the interval to 250 ms makes the first shown phase after each load last 250 ms
    // instead of 500 ms. Showing Label4 makes the cycle always start from visible.
    Timer1->setInterval(250);
    Timer1->start();
    Label4->show();
    Label1->setText(QStringLiteral("Versión ") + p_.VersionPrograma);
    Label2->setText(QStringLiteral(
        "Corvalen Pellmar es un libro de guardia para radioaficionados, pensado para el uso diario "
        "en la estación.\n\n"
        "Registra los QSOs en varios logs, con búsqueda, edición y exportación ADIF, y trabaja vía "
        "satélite y con referencias SOTA y POTA.\n\n"
        "Maneja concursos con números de serie, macros en CW y llamador de CQ por voz, y exporta en "
        "formato Cabrillo.\n\n"
        "Consulta indicativos en línea, sube QSOs a PvO y a eQSL y sigue el diploma de las Provincias "
        "Argentinas.\n\n"
        "Es software libre, hecho por y para la comunidad de radioaficionados."));
    Label3->setText(QStringLiteral("Gracias a todos los colegas que probaron el programa y enviaron sus "
                                   "sugerencias y reportes de errores."));
    Label4->setText(QStringLiteral("Última actualización: referencias SOTA y POTA propias y del corresponsal, "
                                   "con las mejoras sugeridas por los usuarios."));
    Label5->setText(QStringLiteral("Muchas gracias a los amigos que colaboraron con un cafecito: ") +
                    QStringLiteral("\n") +
                    QStringLiteral("los radioaficionados que apoyan el desarrollo del programa."));
    // The window is as tall as its wrapped texts need at its width: none is cut.
    layout()->activate();
    setFixedHeight(layout()->totalHeightForWidth(width()));
}

void Form10::Timer1_Timer() {
    // The note shows for 500 ms and hides for 100 ms.
    if (!Label4->isHidden()) {
        Label4->hide();
        Timer1->setInterval(100);
    } else {
        Label4->show();
        Timer1->setInterval(500);
    }
}

// Stopping the timer is also what lets showEvent recognise a later show and reload the texts.
void Form10::Form_QueryUnload() { Timer1->stop(); }

void Form10::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (!Timer1->isActive())
        Form_Load(); // shown again without being reloaded
}

void Form10::closeEvent(QCloseEvent *e) {
    Form_QueryUnload();
    QDialog::closeEvent(e);
}

// Accepting or rejecting the dialog, including with Esc, ends it through done without a close
// event, so the timer is stopped here as well.
void Form10::done(int r) {
    Form_QueryUnload();
    QDialog::done(r);
}

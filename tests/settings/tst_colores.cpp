// The main window's colour scheme.
#include "../mainwindow/Principal.h"
#include "mainwindow/Form1.h"
#include "settings/Colores.h"
#include "settings/Configuracion.h"
#include "settings/Form2.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Both helpers read the colour held in the widget's own palette, the value AplicarColores sets,
// not the pixels a style finally draws; casillasPintadasConElEsquema checks the drawn pixels
// instead.
QColor texto(QWidget *w) { return w->palette().color(QPalette::WindowText); }
QColor fondo(QWidget *w) { return w->palette().color(QPalette::Window); }

// The colours as RGB, as verificar uses them: kGrisOscuro is the dark background, kPlata the dark
// titles and list, kVerde the dark station text and kCianPalido the dark check-box captions; the
// next line holds the light scheme's text colours.
const QColor kGrisOscuro(64, 64, 64), kPlata(192, 192, 192), kVerde(0, 255, 0), kCianPalido(128, 255, 255);
const QColor kNegro(0, 0, 0), kVerdeOscuro(0, 64, 0), kAzul(0, 0, 255);

// One scheme as verificar expects it: the background shared by the window and the recoloured
// controls, then the title, station and check-box caption text colours, and the list's Base
// colour.
struct Esquema {
    QColor fondo, titulo, estacion, casilla, lista;
};

// The controls are walked in groups that share a colour, so one Esquema describes the whole
// window; a QCOMPARE failure leaves the function at the first wrong control.
void verificar(Form1 &f, const Esquema &e) {
    QCOMPARE(fondo(&f), e.fondo);
    for (QWidget *w : {static_cast<QWidget *>(f.Frame1), static_cast<QWidget *>(f.Frame2),
                       static_cast<QWidget *>(f.Frame3)}) {
        QCOMPARE(fondo(w), e.fondo);
        QCOMPARE(texto(w), e.titulo);
    }
    for (QWidget *w : {static_cast<QWidget *>(f.Frame4), static_cast<QWidget *>(f.Frame5),
                       static_cast<QWidget *>(f.activador)})
        QCOMPARE(fondo(w), e.fondo);
    // Label1 entries 0 to 10 take the title colour; entry 11 gets only the background, and its own
    // text colour is kept (see loNoNombradoConservaSusColores).
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(fondo(f.Label1[i]), e.fondo);
        QCOMPARE(texto(f.Label1[i]), e.titulo);
    }
    QCOMPARE(fondo(f.Label1[11]), e.fondo);
    for (QLabel *l : {f.Label10[0], f.Label10[1], f.Label10[2], f.Label6, f.Modo, f.Subtono, f.Subida, f.Bajada}) {
        QCOMPARE(fondo(l), e.fondo);
        QCOMPARE(texto(l), e.titulo);
    }
    // Label19 is split: entries 0 and 2 take the station colour with Label2 and Label3, while
    // entries 1 and 3 take the caption colour with the check boxes below.
    for (QLabel *l : {f.Label2, f.Label3, f.Label8, f.txt_pagina, f.txt_total, f.Label19[0], f.Label19[2]}) {
        QCOMPARE(fondo(l), e.fondo);
        QCOMPARE(texto(l), e.estacion);
    }
    for (QWidget *w : {static_cast<QWidget *>(f.Label19[1]), static_cast<QWidget *>(f.Label19[3]),
                       static_cast<QWidget *>(f.Check2), static_cast<QWidget *>(f.Check3),
                       static_cast<QWidget *>(f.Check4)}) {
        QCOMPARE(fondo(w), e.fondo);
        QCOMPARE(texto(w), e.casilla);
    }
    // These keep their text colour but get the background; a QLabel paints its palette's Window
    // colour only when autoFillBackground is set, so the flag is checked as well as the palette.
    for (QWidget *w : {static_cast<QWidget *>(f.Label7), static_cast<QWidget *>(f.Label9),
                       static_cast<QWidget *>(f.Label18), static_cast<QWidget *>(f.Check1)}) {
        QCOMPARE(fondo(w), e.fondo);
        QVERIFY(w->autoFillBackground());
    }
    // The list is checked on Base, the role an item view fills its viewport with, rather than
    // Window.
    QCOMPARE(f.ListView2->palette().color(QPalette::Base), e.lista);
}

} // namespace

class TestColores : public QObject {
    Q_OBJECT
private slots:
    void colorDeSistema_data();
    void colorDeSistema();
    void oscuroYVueltaAlClaro();
    void cualquierOtroColorEsClaro();
    void loNoNombradoConservaSusColores();
    void casillaOscuroAplicaElEsquema();
    void casillasPintadasConElEsquema();
    void coloresAlArrancar_data();
    void coloresAlArrancar();
};

// Values are &HBBGGRR, the low byte red: 0x40C0 splits into blue 0x00, green 0x40 = 64 and red
// 0xC0 = 192, giving QColor(192, 64, 0). The two values with the top bit set come from the
// application palette: 0x8000000F gives Window and 0x80000005 gives Base.
void TestColores::colorDeSistema_data() {
    QTest::addColumn<quint32>("valor");
    QTest::addColumn<QColor>("color");
    QTest::newRow("rojo") << quint32(0xFF) << QColor(255, 0, 0);
    QTest::newRow("azul") << quint32(0xFF0000) << QColor(0, 0, 255);
    QTest::newRow("cian pálido") << quint32(0xFFFF80) << QColor(128, 255, 255);
    QTest::newRow("naranja") << quint32(0x40C0) << QColor(192, 64, 0);
    QTest::newRow("cara de botón") << quint32(0x8000000F) << QApplication::palette().color(QPalette::Window);
    QTest::newRow("fondo de ventana") << quint32(0x80000005) << QApplication::palette().color(QPalette::Base);
}

void TestColores::colorDeSistema() {
    QFETCH(quint32, valor);
    QFETCH(QColor, color);
    QCOMPARE(ColorDeSistema(valor), color);
}

// The dark scheme is applied twice, so a second call must not shift any colour; then 0x8000000F
// brings back the light one on the palette's Window colour.
void TestColores::oscuroYVueltaAlClaro() {
    ProgramaDePrueba t;
    Form1 &f = t->form1();
    AplicarColores(t.p(), 0x404040);
    verificar(f, {kGrisOscuro, kPlata, kVerde, kCianPalido, kPlata});
    AplicarColores(t.p(), 0x404040); // the same twice changes nothing
    verificar(f, {kGrisOscuro, kPlata, kVerde, kCianPalido, kPlata});
    // Read from the application palette at run time, so the expectation follows whatever desktop
    // style the run uses.
    const QColor boton = QApplication::palette().color(QPalette::Window);
    AplicarColores(t.p(), 0x8000000F);
    verificar(f, {boton, kNegro, kVerdeOscuro, kAzul, QApplication::palette().color(QPalette::Base)});
}

// Only 0x404040 gives the dark text colours in these cases: white gets the light text on a white
// background, and 0x404041, one unit away, still leaves Label2 in dark green.
void TestColores::cualquierOtroColorEsClaro() {
    ProgramaDePrueba t;
    AplicarColores(t.p(), 0xFFFFFF);
    verificar(t->form1(), {QColor(255, 255, 255), kNegro, kVerdeOscuro, kAzul,
                           QApplication::palette().color(QPalette::Base)});
    AplicarColores(t.p(), 0x404041);
    QCOMPARE(texto(t->form1().Label2), kVerdeOscuro);
}

// Every palette is copied before AplicarColores and compared afterwards. Only WindowText, Text and
// Base are compared, because several of these controls get the new background while keeping their
// text colours.
void TestColores::loNoNombradoConservaSusColores() {
    ProgramaDePrueba t;
    Form1 &f = t->form1();
    QWidget *quietos[] = {f.Label1[11], f.Label7, f.Label18, f.Label9, f.Check1, f.Label5, f.Label11, f.Label20,
                          f.Corresponsal, f.Obs, f.Label4};
    QList<QPalette> antes;
    for (QWidget *w : quietos)
        antes << w->palette();
    const QColor listaTexto = f.ListView2->palette().color(QPalette::Text);
    AplicarColores(t.p(), 0x404040);
    for (int i = 0; i < int(std::size(quietos)); ++i) {
        QCOMPARE(texto(quietos[i]), antes[i].color(QPalette::WindowText));
        QCOMPARE(quietos[i]->palette().color(QPalette::Text), antes[i].color(QPalette::Text));
        QCOMPARE(quietos[i]->palette().color(QPalette::Base), antes[i].color(QPalette::Base));
    }
    QCOMPARE(f.ListView2->palette().color(QPalette::Text), listaTexto);
}

// Each click toggles panta: the first applies the dark scheme, the second the light one. Label6,
// built in 0x80 (red 128, dark red), must then be black.
void TestColores::casillaOscuroAplicaElEsquema() {
    ProgramaDePrueba t;
    Form2 &f2 = t->form2();
    QTest::mouseClick(f2.panta, Qt::LeftButton);
    QCOMPARE(fondo(&t->form1()), kGrisOscuro);
    QTest::mouseClick(f2.panta, Qt::LeftButton);
    QCOMPARE(fondo(&t->form1()), QApplication::palette().color(QPalette::Window));
    QCOMPARE(texto(t->form1().Label6), kNegro);
}

// The check boxes are drawn on the scheme's background, as the labels beside them: in the dark
// scheme no light band is left behind their pale captions.
void TestColores::casillasPintadasConElEsquema() {
    ProgramaDePrueba t;
    Form1 &f = t->form1();
    // The window is shown and its exposure awaited before grabbing, so the image holds what the
    // check boxes actually paint in the laid-out window.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    AplicarColores(t.p(), 0x404040);
    for (QCheckBox *c : {f.Check1, f.Check2, f.Check3, f.Check4}) {
        // mapTo turns the box's top-left corner into window coordinates, so the grabbed rectangle
        // covers the box exactly; the failure message names the box and the colour found.
        const QImage img = f.grab(QRect(c->mapTo(&f, QPoint(0, 0)), c->size())).toImage();
        // The corners lie outside the indicator and the caption.
        for (const QPoint &p : {QPoint(img.width() - 1, 0), QPoint(img.width() - 1, img.height() - 1)})
            QVERIFY2(img.pixelColor(p) == kGrisOscuro,
                     qPrintable(c->objectName() + ": " + img.pixelColor(p).name()));
    }
}

// Text colours of the main window's controls: as built, in the dark scheme and in the light one
// (&HBBGGRR values; kSistema is the desktop's text colour, which a control built with it inherits).
constexpr quint32 kSistema = 0x80000012;
// One control's text colour in the three states coloresAlArrancar checks, as &HBBGGRR values
// passed to ColorDeSistema; control is the object name findChild looks up.
struct Tintas {
    const char *control;
    quint32 construido, oscuro, claro;
};
// Example: Label6 is built in 0x80, red 128; it turns silver 0xC0C0C0 in the dark scheme and black
// in the light one. Label19_1 goes from blue 0xFF0000 to pale cyan 0xFFFF80, kCianPalido.
const Tintas kTintas[] = {
    {"Frame1", kSistema, 0xC0C0C0, 0x0},     {"Frame2", kSistema, 0xC0C0C0, 0x0},
    {"Frame3", kSistema, 0xC0C0C0, 0x0},     {"Label1_0", kSistema, 0xC0C0C0, 0x0},
    {"Label1_1", kSistema, 0xC0C0C0, 0x0},   {"Label1_2", kSistema, 0xC0C0C0, 0x0},
    {"Label1_3", kSistema, 0xC0C0C0, 0x0},   {"Label1_4", kSistema, 0xC0C0C0, 0x0},
    {"Label1_5", kSistema, 0xC0C0C0, 0x0},   {"Label1_6", kSistema, 0xC0C0C0, 0x0},
    {"Label1_7", kSistema, 0xC0C0C0, 0x0},   {"Label1_8", kSistema, 0xC0C0C0, 0x0},
    {"Label1_9", kSistema, 0xC0C0C0, 0x0},   {"Label1_10", kSistema, 0xC0C0C0, 0x0},
    {"Label10_0", kSistema, 0xC0C0C0, 0x0},  {"Label10_1", kSistema, 0xC0C0C0, 0x0},
    {"Label10_2", kSistema, 0xC0C0C0, 0x0},  {"Label6", 0x80, 0xC0C0C0, 0x0},
    {"Modo", kSistema, 0xC0C0C0, 0x0},       {"Subtono", kSistema, 0xC0C0C0, 0x0},
    {"Subida", 0xFF, 0xC0C0C0, 0x0},         {"Bajada", 0x4000, 0xC0C0C0, 0x0},
    {"Label2", 0x8000, 0xFF00, 0x4000},      {"Label3", 0x8000, 0xFF00, 0x4000},
    {"Label8", 0xC00000, 0xFF00, 0x4000},    {"txt_pagina", 0x4000, 0xFF00, 0x4000},
    {"txt_total", 0x4000, 0xFF00, 0x4000},   {"Label19_0", 0x8000, 0xFF00, 0x4000},
    {"Label19_2", 0x8000, 0xFF00, 0x4000},   {"Label19_1", 0xFF0000, 0xFFFF80, 0xFF0000},
    {"Label19_3", 0xFF0000, 0xFFFF80, 0xFF0000}, {"Check2", 0x800000, 0xFFFF80, 0xFF0000},
    {"Check4", 0x800000, 0xFFFF80, 0xFF0000}, {"Check3", 0xFF0000, 0xFFFF80, 0xFF0000},
    // Recoloured backgrounds, text colours kept in both schemes.
    {"Frame4", kSistema, kSistema, kSistema}, {"Frame5", kSistema, kSistema, kSistema},
    {"activador", kSistema, kSistema, kSistema}, {"Label9", kSistema, kSistema, kSistema},
    {"Label1_11", 0x40C0, 0x40C0, 0x40C0},   {"Label7", 0x8000, 0x8000, 0x8000},
    {"Label18", 0xC000, 0xC000, 0xC000},     {"Check1", 0xFF, 0xFF, 0xFF},
};

// The three rows start with Pantalla=0, start with Pantalla=1, and start dark and then switch to
// light; columna picks the matching Tintas value.
void TestColores::coloresAlArrancar_data() {
    QTest::addColumn<int>("pantalla");
    QTest::addColumn<bool>("volverAlClaro");
    QTest::addColumn<int>("columna"); // 0 as built, 1 dark, 2 light
    QTest::newRow("Pantalla=0: los colores de construcción") << 0 << false << 0;
    QTest::newRow("Pantalla=1: el esquema oscuro") << 1 << false << 1;
    QTest::newRow("oscuro y luego claro") << 1 << true << 2;
}

// The window started as the operator starts it, with Pantalla= from config.ini; then, in the
// third case, "Oscuro" unticked in the settings window.
void TestColores::coloresAlArrancar() {
    QFETCH(int, pantalla);
    QFETCH(bool, volverAlClaro);
    QFETCH(int, columna);
    ProgramaDePrueba t;
    // The settings file is written before prueba::cargar builds the window, so the colours come
    // from the normal start-up path and not from a direct AplicarColores call.
    prueba::escribirConfig(t, {QStringLiteral("Pantalla=%1").arg(pantalla)});
    Form1 &f = prueba::cargar(t);
    f.Timer2_Timer(); // reads the settings, lists page 1
    // panta starts ticked only for Pantalla=1, which shows the file was read before the colours
    // are checked.
    QCOMPARE(t->form2().panta->isChecked(), pantalla == 1);
    if (volverAlClaro)
        QTest::mouseClick(t->form2().panta, Qt::LeftButton);
    // Only the dark column expects the dark grey; the built window and the light scheme both sit
    // on the application palette's Window colour.
    const QColor fondoEsperado =
        columna == 1 ? kGrisOscuro : QApplication::palette().color(QPalette::Window);
    QCOMPARE(fondo(&f), fondoEsperado);
    QStringList malos;
    // Mismatches are collected in malos so one run lists every wrong control instead of stopping
    // at the first; a name findChild cannot find fails at once, since nothing can be compared.
    for (const Tintas &c : kTintas) {
        auto *w = f.findChild<QWidget *>(QString::fromLatin1(c.control));
        QVERIFY2(w, c.control);
        const quint32 valor = columna == 0 ? c.construido : columna == 1 ? c.oscuro : c.claro;
        const QColor esperado = ColorDeSistema(valor);
        // The widget's own foregroundRole is read instead of WindowText, so one check fits frames,
        // labels and check boxes alike.
        const QColor visto = w->palette().color(w->foregroundRole());
        if (visto != esperado)
            malos << QStringLiteral("%1: %2, no %3").arg(c.control, visto.name(), esperado.name());
    }
    QVERIFY2(malos.isEmpty(), qPrintable(malos.join('\n')));
}

QTEST_MAIN(TestColores)
#include "tst_colores.moc"

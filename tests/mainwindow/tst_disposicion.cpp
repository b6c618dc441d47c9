// The layout helper on the main window: fitting to the screen, rescaling at any window size,
// the design records, and a look at the window at full size on common screens (every control
// inside its frame, none over another, every text fitting its control).
#include "Principal.h"
#include "mainwindow/Disposicion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

using namespace prueba;

namespace {
// Searches the records in order and returns the first whose name and index both match, or null
// when none does; the default index of -1 matches records for single controls, while members of a
// control array are found by their own index, as with "Label1", 0.
const PosicionControl *registro(const Disposicion &d, const QString &nombre, int indice = -1) {
    for (const PosicionControl &r : d)
        if (r.Name == nombre && r.Index == indice)
            return &r;
    return nullptr;
}

// Collects one readable line per layout problem over the visible controls: lying outside the
// parent, overlapping a sibling, text wider or taller than the control, or a font under 8 points;
// an empty list means the window passes.
QStringList problemas(Form1 &f) {
    QStringList out;
    const QList<QObject *> controles = ControlesDe(&f);
    QList<QWidget *> visibles;
    for (QObject *o : controles)
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisible())
            visibles << w;
    for (QWidget *w : visibles) {
        const QString n = w->objectName();
        const QRect r = w->geometry();
        // The geometry is in the parent's coordinates, as is the parent's own rect, so this holds
        // only when the control lies wholly inside its parent.
        if (!w->parentWidget()->rect().contains(r))
            out << n + " sale de " + w->parentWidget()->objectName();
        for (QWidget *o : visibles) {
            // Only siblings are compared, and skipping the partner whose name sorts before this
            // one checks each pair once, from the side of the name that sorts first.
            if (o == w || o->parentWidget() != w->parentWidget() || o->objectName() < n)
                continue;
            if ((n == "sFondo" && o->objectName() == "sPorcentaje") || (n == "sPorcentaje" && o->objectName() == "sFondo"))
                continue; // the progress bar is drawn over its background
            if (r.intersects(o->geometry()))
                out << n + " tapa a " + o->objectName();
        }
        // Each kind of control gets its own allowance for padding beside the text; a check box is
        // judged by its size hint instead and leaves the text empty, so the width and height tests
        // below skip it.
        const QFontMetrics fm(w->font());
        QString texto;
        int margen = 0;
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap()) {
            texto = l->text();
            margen = 2 * l->frameWidth();
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            texto = b->text();
            margen = 6;
        } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
            if (c->sizeHint().width() > c->width())
                out << n + " no muestra su texto entero";
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            texto = g->title();
            margen = 16;
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (e->height() < fm.height() + 4)
                out << n + " es más baja que su letra";
            texto = e->text();
            margen = 12;
        } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
            if (cb->height() < fm.height() + 4)
                out << n + " es más baja que su letra";
            texto = cb->currentText();
            margen = 24;
        }
        // For example, a button whose text is 60 pixels wide fails at a width of 64, since 60 plus
        // its margin of 6 is 66.
        if (!texto.isEmpty() && fm.horizontalAdvance(texto) + margen > w->width())
            out << n + " corta su texto \"" + texto + "\"";
        // Group boxes are left out of the height test; one pixel of slack is allowed, so a
        // 16-pixel font passes in a 15-pixel control but not in a 14-pixel one.
        if (!texto.isEmpty() && !qobject_cast<QGroupBox *>(w) && fm.height() > w->height() + 1)
            out << n + " corta la altura de su texto";
        // Scaling down for a small screen must keep every font at 8 points or more, or this line
        // reports it.
        if (w->font().pointSizeF() < 8)
            out << n + " tiene letra ilegible";
    }
    return out;
}

// The window at work: a page listed, satellite and activation panels, a lookup line and a long legend.
void poblar(ProgramaDePrueba &t, Form1 &f) {
    // Twenty-five contacts with calls from LU0ABC/P to LU24ABC/P; the widest of these is the one
    // the Estación column is measured against later.
    for (int i = 0; i < 25; ++i)
        agregarQSO(t, "Diario", QString("LU%1ABC/P").arg(i), "01/02/2025", "10:00:00", "GF05");
    // Runs the timer's handler once, directly, instead of waiting for the timer to fire.
    f.Timer2_Timer();
    f.Label6->setText("Log: Concurso Nacional de Invierno, con 123456 QSOs");
    f.Label18->setText("Santiago del Estero");
    f.Label2->setText("LU1ABC/MM");
    f.Label3->setText("LU9XYZW");
    f.Label8->setText("GF05XW");
    f.Corresponsal->setText("EA8/LU1ABC/QRP");
    f.Obs->setText("Muy buena señal, dipolo a 12 m, 100 W, saludos");
    f.Check1->setChecked(true);
    f.Check4->setChecked(true);
    f.Frame2->show();
    f.Command15->show();
    f.Combo3->setCurrentText("LILACSAT-2");
    f.Subida->setText("Subida: 70cm 435.100");
    f.Bajada->setText("Bajada: 2m");
    f.Modo->setText("Modo: SSB");
    f.Subtono->setText("SubTono: 100.4");
    f.Label20->setText("Buscando a EA8/LU1ABC/QRP en PvO ...");
    f.Label20->show();
    // Four-digit page numbers, the widest the page boxes are tested with.
    f.txt_pagina->setText("9999");
    f.txt_total->setText("9999");
}
} // namespace

class TstDisposicion : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with no active window, so focus left over from an earlier test cannot reach
    // this one.
    void init() { QApplication::setActiveWindow(nullptr); }

    void ajusteAPantalla_data() {
        QTest::addColumn<QSize>("pantalla");
        QTest::addColumn<double>("factor");
        QTest::newRow("1366x768") << QSize(1366, 768) << 1.0;
        // The factor is the screen width over 1366; for 1920 it is about 1.4056, so the expected
        // width is the design width times that, rounded.
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 1920.0 / 1366;
        QTest::newRow("1280x1024") << QSize(1280, 1024) << 1280.0 / 1366;
        QTest::newRow("1024x600") << QSize(1024, 600) << 1024.0 / 1366;
    }
    void ajusteAPantalla() {
        QFETCH(QSize, pantalla);
        QFETCH(double, factor);
        ProgramaDePrueba t;
        t.escritorio().screen = pantalla;
        Form1 &f = cargar(t);
        // The design size: the design client area below the menu bar.
        const int barra = f.menuWidget() ? f.menuWidget()->sizeHint().height() : 0;
        // Record 0 is the form itself, and its height includes the menu bar above the design
        // client area.
        const int alto = Form1::kAltoDiseno + barra;
        QCOMPARE(f.disposicion()[0].Width, Form1::kAnchoDiseno);
        QCOMPARE(f.disposicion()[0].Height, alto);
        QCOMPARE(f.width(), qRound(Form1::kAnchoDiseno * factor));
        QCOMPARE(f.height(), qRound(alto * factor));
        QCOMPARE(f.pos(), QPoint(qRound(Form1::kIzquierdaDiseno * factor), qRound(Form1::kArribaDiseno * factor)));

        // Shown at its fitted size, every control keeps its design proportions.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Taking the smaller of the two ratios scales controls evenly, so a control never grows
        // past its share of the narrower direction.
        const double m = std::min(double(f.width()) / Form1::kAnchoDiseno, double(f.height()) / alto);
        for (const char *nombre : {"Frame1", "Corresponsal", "ListView2", "anterior", "Label13"}) {
            const PosicionControl *r = registro(f.disposicion(), nombre);
            QVERIFY(r);
            auto *w = f.findChild<QWidget *>(nombre);
            QVERIFY(qAbs(w->width() - r->Width * m) <= 1);
            QVERIFY(qAbs(w->height() - r->Height * m) <= 1);
            QVERIFY(qAbs(w->font().pointSizeF() - r->FontSize * m) < 0.01);
        }
        // At a factor of 1 the design geometry and the 9-point font come through unchanged.
        if (factor == 1.0) {
            QCOMPARE(f.Corresponsal->geometry(), QRect(12, 38, 132, 24));
            QCOMPARE(f.Corresponsal->font().pointSizeF(), 9.0);
        }
    }

    void pantallaCompletaConOtraProporcion() {
        ProgramaDePrueba t;
        Form1 &f = cargar(t);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QSize antes = f.size();
        QHash<QString, QRect> disenio;
        for (QObject *o : ControlesDe(&f))
            if (auto *w = qobject_cast<QWidget *>(o))
                disenio[w->objectName()] = w->geometry();

        const int W = 1366, H = 705;
        f.resize(W, H);
        const int W0 = f.disposicion()[0].Width, H0 = f.disposicion()[0].Height;
        const double rx = double(W) / W0, ry = double(H) / H0, m = std::min(rx, ry);
        QCOMPARE(m, ry);
        // Directly on the window: scaled by m and moved in the direction whose ratio exceeds m.
        const PosicionControl *marco = registro(f.disposicion(), "Frame1");
        // The extra width is split on both sides in proportion to how far rx exceeds m; for
        // example, with rx of 1.2 and m of 1.0 the frame moves right by a twelfth of the extra
        // width.
        const double x = marco->Left * m + ((W - W0) / 2.0) * (rx - m) / rx;
        QCOMPARE(f.Frame1->x(), qRound(x));
        QCOMPARE(f.Frame1->y(), qRound(marco->Top * m));
        QCOMPARE(f.Frame1->width(), qRound(marco->Width * m));
        // Inside a frame: only scaled, its place within the frame kept.
        const PosicionControl *c = registro(f.disposicion(), "Corresponsal");
        // A control inside a frame moves only with its frame, so its own position is just its
        // record scaled.
        QCOMPARE(f.Corresponsal->pos(), QPoint(qRound(c->Left * m), qRound(c->Top * m)));
        QVERIFY(qAbs(f.Corresponsal->font().pointSizeF() - 9 * m) < 0.01);
        // Two members of one control array each follow their own record.
        QCOMPARE(f.Label1[0]->x(), qRound(registro(f.disposicion(), "Label1", 0)->Left * m));
        QCOMPARE(f.Label1[3]->y(), qRound(registro(f.disposicion(), "Label1", 3)->Top * m));

        // Back to the fitted size: every control as it was, the records never change.
        f.showMinimized();
        f.showNormal();
        f.resize(antes);
        for (QObject *o : ControlesDe(&f))
            if (auto *w = qobject_cast<QWidget *>(o))
                QCOMPARE(w->geometry(), disenio[w->objectName()]);
        QCOMPARE(f.Corresponsal->font().pointSizeF(), 9.0);
    }

    void registros() {
        ProgramaDePrueba t;
        Form1 &f = t->form1();
        auto *menu = f.menuBar()->addMenu("Prueba");
        menu->setObjectName("menuDePrueba");
        menu->addAction("Entrada")->setObjectName("entradaDePrueba");
        // Fonts of 8.25 and 9.75 points are recorded as 8 and 10, so the recorded font size is
        // rounded to a whole number.
        QFont ocho = f.Image2->font();
        ocho.setPointSizeF(8.25);
        f.Image2->setFont(ocho);
        QFont diez = f.Command3->font();
        diez.setPointSizeF(9.75);
        f.Command3->setFont(diez);
        const Disposicion d = CapturarDisposicion(&f);
        QCOMPARE(d[0].Name, QStringLiteral("TheForm"));
        QCOMPARE(registro(d, "Image2")->FontSize, 8);
        QCOMPARE(registro(d, "Command3")->FontSize, 10);
        const PosicionControl *timer = registro(d, "Timer1");
        QVERIFY(timer);
        // A timer has no geometry or font, so its record holds zeros.
        QCOMPARE(timer->Width, 0);
        QCOMPARE(timer->FontSize, 0);
        QVERIFY(registro(d, "menuDePrueba"));
        QVERIFY(registro(d, "entradaDePrueba"));
        QCOMPARE(registro(d, "entradaDePrueba")->Width, 0);
        QVERIFY(registro(d, "Label1", 11));
        QVERIFY(registro(d, "Label10", 2));
        QVERIFY(registro(d, "Label19", 3));
        QVERIFY(!registro(d, "centro")); // the central area is no control
        for (const char *nombre : {"MMControl1", "Inet1", "WebBrowser5", "Frame6", "List4", "Command17",
                                   "Label17", "Timer10", "Command16", "Text4"})
            QVERIFY2(registro(d, nombre), nombre);
        // Both values of the last argument must run over menus, menu entries and timers without
        // failing.
        ReescalarControles(&f, d, true); // menus and timers are skipped without failing
        ReescalarControles(&f, d, false);
    }

    void aspectoEnPantallas_data() {
        QTest::addColumn<QSize>("pantalla");
        QTest::addColumn<QSize>("ventana"); // client area of the window at full size
        // Each full-size client area is 63 pixels shorter than its screen.
        QTest::newRow("1366x768 completa") << QSize(1366, 768) << QSize(1366, 705);
        QTest::newRow("1920x1080 completa") << QSize(1920, 1080) << QSize(1920, 1017);
        QTest::newRow("1366x768 ajustada") << QSize(1366, 768) << QSize();
        QTest::newRow("1280x1024 completa") << QSize(1280, 1024) << QSize(1280, 961);
    }
    void aspectoEnPantallas() {
        QFETCH(QSize, pantalla);
        QFETCH(QSize, ventana);
        ProgramaDePrueba t;
        escribirConfig(t);
        t.escritorio().screen = pantalla;
        Form1 &f = cargar(t);
        poblar(t, f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        if (ventana.isValid())
            f.resize(ventana);
        QVERIFY(f.ListView2->isVisible());
        QStringList p = problemas(f);
        // The list's columns grow with its letters: a portable call and a date fit their cells.
        const QFontMetrics fm(f.ListView2->font());
        // Eight pixels are allowed for cell padding; columns 2 and 8 are the ones holding the call
        // and the date.
        if (fm.horizontalAdvance("LU24ABC/P") + 8 > f.ListView2->columnWidth(2))
            p << "la columna Estación corta las señales";
        if (fm.horizontalAdvance("01/02/2025") + 8 > f.ListView2->columnWidth(8))
            p << "la columna Fecha corta las fechas";
        // When the variable is set, a screenshot named after the data tag, such as
        // "1366x768_completa.png", is saved before the check, so a failing layout is still
        // captured.
        const QString carpeta = qEnvironmentVariable("CORVALEN_CAPTURAS");
        if (!carpeta.isEmpty()) {
            QDir().mkpath(carpeta);
            f.grab().save(carpeta + "/" + QString(QTest::currentDataTag()).replace(' ', '_') + ".png");
        }
        QVERIFY2(p.isEmpty(), qPrintable(p.join("\n")));
    }
};

QTEST_MAIN(TstDisposicion)
#include "tst_disposicion.moc"

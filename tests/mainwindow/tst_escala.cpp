// Every window at one zoom: on each screen the main and contest windows and every dialog take
// the screen's zoom for their letters, controls, check box marks, menus and list columns, and no
// caption or column header is cut. Each window is measured on the design screen and on the
// screen of the case, in two programs, and the two are compared.
#include "AbrirConcurso.h"
#include "Principal.h"
#include "adifimport/Form12.h"
#include "adifimport/Form15.h"
#include "adifimport/Form21.h"
#include "awards/Form14.h"
#include "contest/Form20.h"
#include "contest/Form22.h"
#include "contest/ListaConcurso.h"
#include "contestadmin/Form13.h"
#include "contestadmin/Form7.h"
#include "contestadmin/Form9.h"
#include "mainwindow/Disposicion.h"
#include "mainwindow/Form10.h"
#include "mainwindow/Form17.h"
#include "mainwindow/Form3.h"
#include "mainwindow/Menus.h"
#include "online/Form18.h"
#include "online/Form33.h"
#include "search/Form5.h"
#include "search/Form6.h"
#include "settings/Form11.h"
#include "settings/Form16.h"
#include "settings/Form2.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeView>

using namespace prueba;

namespace {

struct Control {
    double letra = 0;
    QSize tamano;
    bool enLayout = false; // placed by a layout, not by the window's records
    int marca = 0;         // check box or option mark
};

struct Vista {
    QSize tamano;
    bool porLayout = false;
    QHash<QString, Control> controles;
    QHash<QString, QList<int>> columnas;
    QList<double> menus;
    QStringList cortes;
    QStringList tapados; // visible controls that overlap a visible sibling
};

QString clave(QWidget *w, QWidget *ventana) {
    QStringList ruta;
    for (QWidget *x = w; x && x != ventana; x = x->parentWidget())
        ruta.prepend(x->objectName());
    return ruta.join('/');
}

QString sinAtajos(QString s) {
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove('&');
    s.replace(QChar(1), QChar('&'));
    return s;
}

QSize pantallaActual; // of the window being measured, for the picture's name

// Overlaps that the design means: a bar drawn over its background, and the contest window's
// earlier QSOs, a panel shown over the lower part of its QSO list.
const QList<QPair<QString, QString>> kSuperpuestosAdrede{{"sFondo", "sPorcentaje"}, {"ListView2", "Frame4"}};

// Each pair of visible controls of the window, children of the same parent, of which one covers
// part of the other where it can be seen (within the parent; a control kept outside the visible
// area covers nothing). Controls designed edge to edge may share a border line of one design
// pixel at the zoom.
QStringList controlesTapados(QWidget *v) {
    QList<QWidget *> visibles;
    for (QObject *o : ControlesDe(v))
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisible() && w->window() == v)
            visibles << w;
    const int borde = int(std::ceil(ZoomDe(v)));
    auto texto = [](const QRect &g) { return QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()); };
    QStringList r;
    for (int i = 0; i < visibles.size(); ++i)
        for (int j = i + 1; j < visibles.size(); ++j) {
            QWidget *a = visibles[i], *b = visibles[j];
            if (a->parentWidget() != b->parentWidget())
                continue;
            const QRect area = a->parentWidget()->rect();
            const QRect comun = a->geometry().intersected(b->geometry()).intersected(area);
            if (comun.isEmpty() || std::min(comun.width(), comun.height()) <= borde)
                continue;
            if (kSuperpuestosAdrede.contains({a->objectName(), b->objectName()}) ||
                kSuperpuestosAdrede.contains({b->objectName(), a->objectName()}))
                continue;
            r << QStringLiteral("%1 (%2) y %3 (%4) se tapan en %5")
                     .arg(clave(a, v), texto(a->geometry()), clave(b, v), texto(b->geometry()), texto(comun));
        }
    return r;
}

bool nombrado(const QWidget *w) {
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

// Every caption against its text's width, and what the comparison between sizes needs. With
// CORVALEN_CAPTURAS set, a picture of the window goes to that folder.
Vista medir(QWidget *v) {
    const QString carpeta = qEnvironmentVariable("CORVALEN_CAPTURAS");
    if (!carpeta.isEmpty()) {
        QDir().mkpath(carpeta);
        const QSize pantalla = pantallaActual;
        v->grab().save(QStringLiteral("%1/%2_%3x%4.png").arg(carpeta, v->objectName()).arg(pantalla.width()).arg(pantalla.height()));
    }
    Vista r;
    r.tamano = v->size();
    r.porLayout = v->layout() != nullptr;
    r.tapados = controlesTapados(v);
    auto cortado = [&r, v](QWidget *w, const QString &texto, int necesita, int tiene) {
        r.cortes << QStringLiteral("%1 \"%2\": %3 > %4").arg(clave(w, v), texto).arg(necesita).arg(tiene);
    };
    for (QWidget *w : v->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != v)
            continue;
        const QFontMetrics fm(w->font());
        QStyle *st = w->style();
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (!l->text().isEmpty() && !l->wordWrap() && l->textFormat() != Qt::RichText &&
                !(l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
                for (const QString &linea : l->text().split('\n')) {
                    const int ancho = fm.horizontalAdvance(linea);
                    if (ancho > l->contentsRect().width())
                        cortado(l, linea, ancho, l->contentsRect().width());
                }
            }
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            const QString t = sinAtajos(b->text());
            const int ancho = fm.horizontalAdvance(t) + 6;
            if (!t.isEmpty() && ancho > b->width())
                cortado(b, t, ancho, b->width());
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            auto *b = static_cast<QAbstractButton *>(w);
            const bool casilla = qobject_cast<QCheckBox *>(w);
            const int marca = st->pixelMetric(casilla ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                              nullptr, w);
            const int espacio = st->pixelMetric(
                casilla ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
            const QString t = sinAtajos(b->text());
            const int ancho = marca + espacio + fm.horizontalAdvance(t);
            if (!t.isEmpty() && ancho > b->width())
                cortado(b, t, ancho, b->width());
            if (nombrado(w))
                r.controles[clave(w, v)].marca = marca;
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            const int ancho = fm.horizontalAdvance(g->title()) + 16;
            if (!g->title().isEmpty() && ancho > g->width())
                cortado(g, g->title(), ancho, g->width());
        } else if (auto *lista = qobject_cast<QTreeView *>(w)) {
            QHeaderView *h = lista->header();
            const QFontMetrics fh(h->font());
            const int margen = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            QList<int> anchos;
            for (int i = 0; i < h->count(); ++i) {
                anchos << (h->isSectionHidden(i) ? 0 : h->sectionSize(i));
                if (h->isHidden() || anchos.last() == 0)
                    continue; // a column of no width is not shown
                const QString t = lista->model()->headerData(i, Qt::Horizontal).toString();
                const int ancho = fh.horizontalAdvance(t) + margen;
                if (!t.isEmpty() && ancho > anchos.last())
                    cortado(h, QStringLiteral("columna ") + t, ancho, anchos.last());
            }
            if (nombrado(w))
                r.columnas[clave(w, v)] = anchos;
        }
        auto *principal = qobject_cast<QMainWindow *>(v);
        if (nombrado(w) && !(principal && w == principal->centralWidget())) { // the central area is no control
            Control &c = r.controles[clave(w, v)];
            c.letra = w->font().pointSizeF();
            c.tamano = w->size();
            c.enLayout = w->parentWidget() && w->parentWidget()->layout();
        }
    }
    if (auto *barra = v->findChild<QMenuBar *>()) {
        r.menus << barra->font().pointSizeF();
        for (QAction *a : barra->actions())
            if (a->menu())
                r.menus << a->menu()->font().pointSizeF();
    }
    return r;
}

void mostrar(QWidget &w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

// Shows the named window in program t as the operator meets it and measures it.
Vista abrirYMedir(ProgramaDePrueba &t, const QString &nombre) {
    Vista r;
    auto medirDialogo = [&r](QWidget &w) {
        mostrar(w);
        r = medir(&w);
        w.hide();
    };
    if (nombre == "Form1") {
        escribirConfig(t);
        for (int i = 0; i < 5; ++i)
            agregarQSO(t, "Diario", QString("LU%1ABC/P").arg(i), "01/02/2025", "10:00:00", "GF05");
        Form1 &f = cargar(t);
        f.Timer2_Timer();
        mostrar(f);
        r = medir(&f);
    } else if (nombre == "Form4") {
        concurso::fila(t, "Prueba", "Incremental");
        concurso::fila(t, "Prueba", "Incremental", "SSB", "40m", "LU1ABC", "20250201", "1000", "59001", "59002");
        const CorridaModal c = concurso::abrir(t, "Prueba", [&](Form4 &f) {
            QString modo = QStringLiteral("SSB");
            TrabajadoAntes(t.p(), QStringLiteral("LU1ABC"), modo, QStringLiteral("40m")); // the worked-before list
            r = medir(&f);
        });
        if (!c.corrio)
            r.cortes << "la ventana de concurso no se abrió: " + c.error;
    } else if (nombre == "Form8") {
        concurso::fila(t, "Concurso Nacional de Invierno", "Incremental");
        Form8 &f = concurso::menu(t);
        r = medir(&f);
        f.hide();
    } else if (nombre == "Form2") {
        medirDialogo(t->form2());
    } else if (nombre == "Form3") {
        medirDialogo(t->form3());
    } else if (nombre == "Form5") {
        medirDialogo(t->form5());
    } else if (nombre == "Form6") {
        // A log with QSOs: on an empty one the window closes at once, saying there is nothing to search.
        t->NombreLogActual = QStringLiteral("Diario");
        for (int i = 0; i < 5; ++i)
            agregarQSO(t, "Diario", QString("LU%1ABC/P").arg(i), "01/02/2025", "10:00:00", "GF05");
        Form6 &f = t->form6(); // shown modally, as its menu entry does
        const CorridaModal c = correrModal([&f]() -> QDialog * { return &f; }, [&f] { return f.Command3->isEnabled(); },
                                           [&] { r = medir(&f); }, [&f] { f.exec(); });
        if (!c.corrio)
            r.cortes << "la búsqueda no se abrió: " + c.error;
    } else if (nombre == "Form7") {
        medirDialogo(t->form7());
    } else if (nombre == "Form9") {
        medirDialogo(t->form9());
    } else if (nombre == "Form10") {
        medirDialogo(t->form10());
    } else if (nombre == "Form11") {
        medirDialogo(t->form11());
    } else if (nombre == "Form12") {
        medirDialogo(t->form12());
    } else if (nombre == "Form13") {
        concurso::fila(t, "Prueba", "Incremental");
        concurso::fila(t, "Prueba", "Incremental", "SSB", "40m", "LU1ABC", "20250201", "1000", "59001", "59002");
        // Opened by the main menu's entry, which shows it modally in its analysis use.
        CrearMenus(t.p(), t->form1());
        QAction *entrada = t->form1().findChild<QAction *>(QStringLiteral("anacal"));
        const CorridaModal c = correrModal([&t]() -> QDialog * { return t->form13Cargado() ? &t->form13() : nullptr; },
                                           [] { return true; }, [&] { r = medir(&t->form13()); },
                                           [entrada] { entrada->trigger(); });
        if (!c.corrio)
            r.cortes << QStringLiteral("el análisis no se abrió: ") + c.error;
    } else if (nombre == "Form14") {
        medirDialogo(t->form14());
    } else if (nombre == "Form15") {
        t->form15().Llenar();
        medirDialogo(t->form15());
    } else if (nombre == "Form16") {
        medirDialogo(t->form16());
    } else if (nombre == "Form17") {
        medirDialogo(t->form17());
    } else if (nombre == "Form18") {
        medirDialogo(t->form18());
    } else if (nombre == "Form20") {
        Form20 f(t.p());
        medirDialogo(f);
    } else if (nombre == "Form21") {
        medirDialogo(t->form21());
    } else if (nombre == "Form22") {
        Form22 f(t.p());
        medirDialogo(f);
    } else if (nombre == "Form33") {
        medirDialogo(t->form33());
    }
    return r;
}

bool cerca(double a, double b, double tolerancia) { return std::abs(a - b) <= tolerancia; }
} // namespace

class TstEscala : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setActiveWindow(nullptr); }

    void unaEscala_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QSize>("pantalla");
        const char *ventanas[] = {"Form1",  "Form4",  "Form8",  "Form2",  "Form3",  "Form5",  "Form6",  "Form7",
                                  "Form9",  "Form10", "Form11", "Form12", "Form13", "Form14", "Form15", "Form16",
                                  "Form17", "Form18", "Form20", "Form21", "Form22", "Form33"};
        for (const char *v : ventanas)
            for (const QSize &s : {QSize(1366, 768), QSize(1920, 1080)})
                QTest::addRow("%s %dx%d", v, s.width(), s.height()) << QString::fromLatin1(v) << s;
    }
    void unaEscala() {
        QFETCH(QString, ventana);
        QFETCH(QSize, pantalla);
        // The screen's zoom: the smaller of its ratios to the design screen.
        const double z = std::min(double(pantalla.width()) / kPantallaDisenoAncho,
                                  double(pantalla.height()) / kPantallaDisenoAlto);
        Vista disenio;
        {
            ProgramaDePrueba t;
            t.escritorio().screen = pantallaActual = QSize(kPantallaDisenoAncho, kPantallaDisenoAlto);
            disenio = abrirYMedir(t, ventana);
        }
        ProgramaDePrueba t;
        t.escritorio().screen = pantallaActual = pantalla;
        const Vista v = abrirYMedir(t, ventana);
        QVERIFY(!v.controles.isEmpty());

        QStringList p = v.cortes;
        // The window, its controls' letters and sizes, the marks, the menus and the columns, all at zoom z.
        // A window sized by its layouts follows its letters, which do not grow quite linearly
        // (and wrapped texts break at other words).
        const double tolAncho = v.porLayout ? 0.1 * v.tamano.width() : 2;
        const double tolAlto = v.porLayout ? 0.1 * v.tamano.height() : 2;
        if (!cerca(v.tamano.width(), disenio.tamano.width() * z, tolAncho) ||
            !cerca(v.tamano.height(), disenio.tamano.height() * z, tolAlto))
            p << QStringLiteral("la ventana mide %1x%2, no %3x%4")
                     .arg(v.tamano.width())
                     .arg(v.tamano.height())
                     .arg(disenio.tamano.width() * z)
                     .arg(disenio.tamano.height() * z);
        for (auto it = v.controles.cbegin(); it != v.controles.cend(); ++it) {
            if (!disenio.controles.contains(it.key()))
                continue;
            const Control &a = disenio.controles[it.key()];
            const Control &b = it.value();
            if (!cerca(b.letra, a.letra * z, 0.05))
                p << QStringLiteral("%1: letra de %2 puntos, no %3").arg(it.key()).arg(b.letra).arg(a.letra * z);
            if (!b.enLayout && (!cerca(b.tamano.width(), a.tamano.width() * z, 2) ||
                                !cerca(b.tamano.height(), a.tamano.height() * z, 2)))
                p << QStringLiteral("%1: mide %2x%3, no %4x%5")
                         .arg(it.key())
                         .arg(b.tamano.width())
                         .arg(b.tamano.height())
                         .arg(a.tamano.width() * z)
                         .arg(a.tamano.height() * z);
            if (a.marca > 0 && !cerca(b.marca, a.marca * z, 1))
                p << QStringLiteral("%1: marca de %2, no %3").arg(it.key()).arg(b.marca).arg(a.marca * z);
        }
        for (auto it = v.columnas.cbegin(); it != v.columnas.cend(); ++it) {
            const QList<int> antes = disenio.columnas.value(it.key());
            for (int i = 0; i < std::min(antes.size(), it.value().size()); ++i)
                if (it.value()[i] < antes[i] * z - 2)
                    p << QStringLiteral("%1: columna %2 de %3, no %4").arg(it.key()).arg(i).arg(it.value()[i]).arg(antes[i] * z);
        }
        for (int i = 0; i < std::min(v.menus.size(), disenio.menus.size()); ++i)
            if (!cerca(v.menus[i], disenio.menus[i] * z, 0.05))
                p << QStringLiteral("menú %1: letra de %2 puntos, no %3").arg(i).arg(v.menus[i]).arg(disenio.menus[i] * z);
        QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
    }

    // No visible control covers part of a visible neighbour, on either screen.
    void ningunControlTapado_data() { unaEscala_data(); }
    void ningunControlTapado() {
        QFETCH(QString, ventana);
        QFETCH(QSize, pantalla);
        ProgramaDePrueba t;
        t.escritorio().screen = pantallaActual = pantalla;
        const Vista v = abrirYMedir(t, ventana);
        QVERIFY(!v.controles.isEmpty());
        QVERIFY2(v.cortes.filter(QStringLiteral("no se abri")).isEmpty(), qPrintable(v.cortes.join('\n')));
        QVERIFY2(v.tapados.isEmpty(), qPrintable(v.tapados.join('\n')));
    }
};

QTEST_MAIN(TstEscala)
#include "tst_escala.moc"

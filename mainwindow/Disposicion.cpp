/*
 * Lays out a window from design records. CapturarDisposicion reads each control's place, size and
 * font into records, with record 0 holding the window's own size. ReescalarControles or
 * AjustarDialogoAPantalla later hand those records to aplicar together with a new window size.
 * Capture and apply both walk controls in the one order ControlesDe gives, and a record finds its
 * control again by the name and array index NombreEIndice splits out. An object name must
 * therefore stay the same between capture and rescale. aplicar stores the zoom it used as the
 * window's "zoom" property, which ZoomDe reads back for any widget inside, and check boxes and
 * options share one scaled proxy style owned by the window.
 */
#include "Disposicion.h"

#include "app/Programa.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <cmath>
#include <limits>

namespace {
// A named object counts as a control. Qt's internal parts carry names that start with "qt_", and
// so does the scaled style made below, which keeps it out of the records. An unnamed widget is
// never recorded nor rescaled.
bool esControl(const QObject *o) {
    const QString n = o->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

// The area whose children are placed "directly on the window".
QWidget *areaDe(QWidget *frm) {
    // A main window without a central widget, and any other window, is its own area.
    if (auto *mw = qobject_cast<QMainWindow *>(frm))
        if (QWidget *c = mw->centralWidget())
            return c;
    return frm;
}

// Depth first: the records of a frame's controls come right after the frame's own record, in its
// children's order.
void agregarWidgets(QWidget *padre, QList<QObject *> &out) {
    for (QObject *o : padre->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || !esControl(w))
            continue;
        out << w;
        // Frames hold controls of their own; other widgets' children are their internal parts.
        if (qobject_cast<QGroupBox *>(w))
            agregarWidgets(w, out);
    }
}

// Separators are skipped, and the entries of a submenu follow right after the entry that opens it.
void agregarMenus(QMenu *menu, QList<QObject *> &out) {
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !esControl(a))
            continue;
        out << a;
        if (QMenu *sub = a->menu())
            agregarMenus(sub, out);
    }
}

// A 16-bit value rounded half to even; nothing when it does not fit.
bool a16(double v, int *out) {
    // NaN or infinity gives nothing and leaves *out as it was, so the record's field keeps its 0.
    if (!std::isfinite(v))
        return false;
    // For example 2.5 gives 2, 3.5 gives 4 and -32768.4 gives -32768, while 32767.6 rounds to
    // 32768 and is refused.
    const double r = std::nearbyint(v); // the default rounding mode goes to the even neighbour
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return false;
    *out = static_cast<int>(r);
    return true;
}

// lround sends halves away from zero (2.5 gives 3, -2.5 gives -3), unlike a16.
int redondear(double v) { return static_cast<int>(std::lround(v)); }

// The name of the window property that holds the last zoom applied; ZoomDe reads it.
const char *const kZoom = "zoom";

// The marks of check boxes and options at the window's zoom: the style draws them in the
// rectangle these sizes give.
class EstiloEscalado : public QProxyStyle {
public:
    // Set by estiloDe before each layout, so a window's marks always follow its latest zoom.
    double escala = 1.0;
    int pixelMetric(PixelMetric m, const QStyleOption *o, const QWidget *w) const override {
        const int v = QProxyStyle::pixelMetric(m, o, w);
        switch (m) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            // For example, a 13 px indicator at zoom 1.5 gives 19.5, which rounds to 20.
            return redondear(v * escala);
        default:
            return v;
        }
    }
};

// One style for the marks of a window, owned by the window so that it outlives its controls.
EstiloEscalado *estiloDe(QWidget *frm, double escala) {
    // The style is looked up by name among the window's direct children only. The first call makes
    // it with the window as parent, so it is deleted with the window; later calls reuse it and
    // only change its scale.
    auto *e = static_cast<EstiloEscalado *>(
        frm->findChild<QProxyStyle *>(QStringLiteral("qt_estilo_escalado"), Qt::FindDirectChildrenOnly));
    if (!e) {
        e = new EstiloEscalado;
        e->setObjectName(QStringLiteral("qt_estilo_escalado"));
        e->setParent(frm);
    }
    e->escala = escala;
    return e;
}

// menuWidget may hold a widget that is not a menu bar, and then there is none; other windows use a
// direct child menu bar.
QMenuBar *barraDe(QWidget *frm) {
    if (auto *mw = qobject_cast<QMainWindow *>(frm))
        return qobject_cast<QMenuBar *>(mw->menuWidget());
    return frm->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
}

// A submenu gets the same letters as the menu that opens it, at any depth.
void fuenteDeMenus(QMenu *menu, const QFont &f) {
    menu->setFont(f);
    for (QAction *a : menu->actions())
        if (QMenu *sub = a->menu())
            fuenteDeMenus(sub, f);
}

// The records applied at zoom m; razonX, razonY and the sizes give the offset of the controls
// placed directly on the window.
void aplicar(QWidget *frm, const Disposicion &disposicion, bool mantenerProporcion, double W, double H) {
    // Both callers check that record 0 has a positive width and height before calling, which keeps
    // the divisions below finite.
    const double W0 = disposicion[0].Width, H0 = disposicion[0].Height;
    const double razonY = H / H0;
    const double razonX = W / W0;
    // For example, a 1366 x 768 design at 1920 x 1080 gives razonX 1.4056 and razonY 1.40625, so m
    // is 1.4056.
    const double m = razonY <= razonX ? razonY : razonX;
    // Without proportion, fonts and marks follow the height ratio alone.
    const double zoom = mantenerProporcion ? m : razonY;
    frm->setProperty(kZoom, zoom);
    QWidget *area = areaDe(frm);
    const QList<QObject *> controles = ControlesDe(frm);
    EstiloEscalado *estilo = nullptr;

    // A record whose control is gone or renamed finds no match and is skipped. So is a record that
    // matches a timer, a menu entry or a menu, which is a window of its own.
    for (int i = 1; i < disposicion.size(); ++i) {
        const PosicionControl &r = disposicion[i];
        QWidget *w = nullptr;
        for (QObject *o : controles) {
            QString nombre;
            int indice;
            NombreEIndice(o->objectName(), &nombre, &indice);
            if (nombre == r.Name && indice == r.Index) {
                w = qobject_cast<QWidget *>(o); // a timer or a menu entry has nothing to place
                break;
            }
        }
        if (!w || w->isWindow())
            continue;
        // A FontSize of 0 (nothing captured) leaves the control's font as it is.
        const double fuente = r.FontSize * zoom;
        if (r.FontSize > 0 && fuente > 0) {
            QFont f = w->font();
            f.setPointSizeF(fuente);
            w->setFont(f);
        }
        // The shared style is made only when the window has a check box or option. updateGeometry
        // lets layouts see the larger size hint of a grown mark.
        if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            if (!estilo)
                estilo = estiloDe(frm, zoom);
            if (w->style() != estilo)
                w->setStyle(estilo);
            w->updateGeometry();
        }
        double x, y, ancho, alto;
        // Stretched mode: each axis scales by its own ratio, so shapes may distort.
        if (!mantenerProporcion) {
            x = r.Left * razonX;
            ancho = r.Width * razonX;
            alto = r.Height * razonY;
            y = r.Top * razonY;
        } else {
            // Only controls placed directly on the window get the offset below; controls inside
            // frames move with their frame. For example, with W0=1000, W=2000, H0=600 and H=900:
            // m=1.5, x grows by 500*(2-1.5)/2=125, and y by 150*0=0.
            const bool directo = w->parentWidget() == area || w->parentWidget() == frm;
            x = r.Left * m;
            y = r.Top * m;
            if (directo) {
                x += ((W - W0) / 2) * (razonX - m) / razonX;
                y += ((H - H0) / 2) * (razonY - m) / razonY;
            }
            ancho = r.Width * m;
            alto = r.Height * m;
        }
        // Rounding can make a tiny size negative, so it is clamped at 0.
        w->setGeometry(redondear(x), redondear(y), std::max(0, redondear(ancho)), std::max(0, redondear(alto)));
    }
    // The menu bar, its menus and the window's pop-up menus: the window's own letters (the
    // helper never changes them) at the zoom.
    QFont letraMenus = frm->font();
    // The window's own font is never set here, so repeated rescales multiply the design size once
    // and do not compound.
    letraMenus.setPointSizeF(letraMenus.pointSizeF() * zoom);
    if (QMenuBar *barra = barraDe(frm)) {
        barra->setFont(letraMenus);
        for (QAction *a : barra->actions())
            if (QMenu *menu = a->menu())
                fuenteDeMenus(menu, letraMenus);
    }
    // findChildren searches at every depth, so the bar's menus are set again, with the same font.
    for (QMenu *menu : frm->findChildren<QMenu *>())
        menu->setFont(letraMenus);
}
} // namespace

double ZoomDePantalla(const QSize &pantalla) {
    // For example, 1920 x 1080 gives fy 1.40625 and fx 1.4056, so the zoom is 1.4056.
    const double fy = static_cast<double>(pantalla.height()) / kPantallaDisenoAlto;
    const double fx = static_cast<double>(pantalla.width()) / kPantallaDisenoAncho;
    return fy > fx ? fx : fy;
}

double ZoomDe(const QWidget *w) {
    // A null widget, or a window never rescaled, gives 1.
    const QVariant z = w ? w->window()->property(kZoom) : QVariant();
    return z.isValid() ? z.toDouble() : 1.0;
}

// The order is fixed: the central area's widgets, then widgets on the main window outside that
// area, then timers, then menu entries. CapturarDisposicion and aplicar both rely on it.
QList<QObject *> ControlesDe(QWidget *frm) {
    QList<QObject *> out;
    QWidget *area = areaDe(frm);
    agregarWidgets(area, out);
    if (area != frm) {
        // Widgets placed on the window itself, outside its central area (bars are not controls).
        for (QObject *o : frm->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w == area || w->isWindow() || !esControl(w) || qobject_cast<QMenuBar *>(w))
                continue;
            // Only a main window's status bar is skipped; a status bar on another window counts as
            // a control.
            if (qobject_cast<QMainWindow *>(frm) && w->inherits("QStatusBar"))
                continue;
            out << w;
            if (qobject_cast<QGroupBox *>(w))
                agregarWidgets(w, out);
        }
    }
    // Only timers that are direct children of the window and carry a name count.
    for (QObject *o : frm->children())
        if (qobject_cast<QTimer *>(o) && esControl(o))
            out << o;
    if (auto *mw = qobject_cast<QMainWindow *>(frm))
        if (auto *barra = qobject_cast<QMenuBar *>(mw->menuWidget()))
            for (QAction *a : barra->actions()) {
                // A bar entry counts when either its action or its menu is named. The named action
                // is recorded in preference to its menu.
                if (!esControl(a) && !(a->menu() && esControl(a->menu())))
                    continue;
                out << (esControl(a) ? static_cast<QObject *>(a) : a->menu());
                if (QMenu *m = a->menu())
                    agregarMenus(m, out);
            }
    return out;
}

void NombreEIndice(const QString &objectName, QString *nombre, int *indice) {
    // The match is greedy: "a_1_2" gives the name "a_1" and index 2, while "txt_pagina" has no
    // digits at the end and keeps index -1.
    static const QRegularExpression arreglo(QRegularExpression::anchoredPattern(QStringLiteral("(.+)_([0-9]+)")));
    const auto m = arreglo.match(objectName);
    if (m.hasMatch()) {
        *nombre = m.captured(1);
        *indice = m.captured(2).toInt();
    } else {
        *nombre = objectName;
        *indice = -1;
    }
}

// Record 0 is named "TheForm" with index 0. Its Left, Top and FontSize stay 0, and a size that
// does not fit 16 bits stays 0 too.
Disposicion CapturarDisposicion(QWidget *frm) {
    Disposicion d;
    PosicionControl forma;
    forma.Name = QStringLiteral("TheForm");
    forma.Index = 0;
    a16(frm->height(), &forma.Height);
    a16(frm->width(), &forma.Width);
    d << forma;
    for (QObject *o : ControlesDe(frm)) {
        PosicionControl r;
        NombreEIndice(o->objectName(), &r.Name, &r.Index);
        // Timers, menu entries and menus keep only their name and index, with every number 0.
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow()) { // a menu has no place of its own
            const double pts = w->font().pointSizeF();
            // A font set in pixels reports a point size of -1, so FontSize stays 0 and aplicar
            // leaves that font alone.
            if (pts > 0)
                a16(pts, &r.FontSize);
            a16(w->x(), &r.Left);
            a16(w->y(), &r.Top);
            a16(w->width(), &r.Width);
            a16(w->height(), &r.Height);
        }
        d << r;
    }
    return d;
}

void AjustarFormAPantalla(Programa &p, QWidget *frm, int alto, int ancho, int izquierda, int arriba,
                          bool mantenerProporcion) {
    const QSize pantalla = p.escritorio().screenSize();
    double fy = static_cast<double>(pantalla.height()) / kPantallaDisenoAlto;
    double fx = static_cast<double>(pantalla.width()) / kPantallaDisenoAncho;
    // Keeping proportion uses the smaller ratio on both axes.
    if (mantenerProporcion) {
        if (fy > fx)
            fy = fx;
        else
            fx = fy;
    }
    // For example, a design width of 900 on a 1920 x 1080 screen with proportion gives
    // 900*1.4056=1265.
    frm->resize(redondear(ancho * fx), redondear(alto * fy));
    frm->move(redondear(izquierda * fx), redondear(arriba * fy));
}

void ReescalarControles(QWidget *frm, const Disposicion &disposicion, bool mantenerProporcion) {
    // With no records, or a design size of 0, nothing moves; this also keeps aplicar from dividing
    // by 0.
    if (disposicion.isEmpty() || disposicion[0].Width <= 0 || disposicion[0].Height <= 0)
        return;
    // Uses the window's current size, so it suits being called after each resize.
    aplicar(frm, disposicion, mantenerProporcion, frm->width(), frm->height());
}

void AjustarDialogoAPantalla(Programa &p, QWidget *dlg) {
    // The records are captured from the dialog as it stands now, which makes its built sizes the
    // design sizes.
    const double z = ZoomDePantalla(p.escritorio().screenSize());
    const Disposicion d = CapturarDisposicion(dlg);
    if (d[0].Width <= 0 || d[0].Height <= 0)
        return;
    const QSize tamano(redondear(d[0].Width * z), redondear(d[0].Height * z));
    // Limits of its size too (a fixed width, say); the unbounded ones stay so.
    auto limite = [z](int v) { return v >= QWIDGETSIZE_MAX ? v : redondear(v * z); };
    const QSize minimo = dlg->minimumSize(), maximo = dlg->maximumSize();
    // An equal minimum and maximum size mean the dialog has a fixed size, which becomes the scaled
    // size.
    if (minimo == maximo) {
        dlg->setFixedSize(tamano);
    } else {
        dlg->setMinimumSize(limite(minimo.width()), limite(minimo.height()));
        dlg->setMaximumSize(limite(maximo.width()), limite(maximo.height()));
        // WA_Resized is set only when the dialog was given a size explicitly. Otherwise its
        // layouts pick the size, and it keeps that.
        if (dlg->testAttribute(Qt::WA_Resized))
            dlg->resize(tamano);
    }
    // The lists' columns as they were built are their design widths.
    QList<QPair<QTreeView *, QList<int>>> columnas;
    // Widths are read before aplicar changes the fonts, which also changes the headers' size
    // hints.
    for (QTreeView *l : dlg->findChildren<QTreeView *>()) {
        QList<int> anchos;
        for (int i = 0; i < l->header()->count(); ++i)
            anchos << l->header()->sectionSize(i);
        columnas << qMakePair(l, anchos);
    }
    // The records at exactly the zoom, whatever the rounding of the window's size.
    aplicar(dlg, d, true, d[0].Width * z, d[0].Height * z);
    for (const auto &c : columnas)
        AjustarColumnas(c.first, c.second, z);
}

void AjustarColumnas(QTreeView *lista, const QList<int> &anchos, double zoom) {
    QHeaderView *h = lista->header();
    for (int i = 0; i < anchos.size(); ++i) {
        // For example, a design width of 100 at zoom 1.5 becomes 150, or 170 if the header's
        // caption hint is 170. A hidden section needs nothing extra.
        if (anchos[i] <= 0) {
            lista->setColumnWidth(i, 0);
            continue;
        }
        const int necesario = h->isSectionHidden(i) ? 0 : h->sectionSizeHint(i);
        lista->setColumnWidth(i, std::max(redondear(anchos[i] * zoom), necesario));
    }
}

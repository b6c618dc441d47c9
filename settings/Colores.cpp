#include "Colores.h"

#include "app/Programa.h"
#include "mainwindow/Form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QTreeWidget>

namespace {

constexpr quint32 kOscuro = 0x404040;

// Text colours of the two schemes.
struct Tinta {
    quint32 oscuro;
    quint32 claro;
};
constexpr Tinta kTitulo{0xC0C0C0, 0x0};
constexpr Tinta kEstacion{0xFF00, 0x4000};
constexpr Tinta kCasilla{0xFFFF80, 0xFF0000};

void pintar(QWidget *w, const QColor &fondo, const QColor *texto) {
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, fondo);
    if (texto)
        pal.setColor(QPalette::WindowText, *texto);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Qt hands a container's colours down to its controls; the scheme recolours only the controls
// it names, so every other control inside keeps the colours it shows now.
void fijarColoresDeHijos(QWidget *marco) {
    if (!marco)
        return;
    for (QWidget *w : marco->findChildren<QWidget *>()) {
        QPalette pal = w->palette();
        bool cambio = false;
        for (QPalette::ColorRole rol : {QPalette::WindowText, QPalette::Window}) {
            if (rol == QPalette::Window && !w->autoFillBackground())
                continue;
            if (!pal.isBrushSet(QPalette::Active, rol)) {
                pal.setBrush(rol, pal.brush(QPalette::Active, rol));
                cambio = true;
            }
        }
        if (cambio)
            w->setPalette(pal);
    }
}

} // namespace

QColor ColorDeSistema(quint32 color) {
    if (color & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (color & 0xFF) {
        case 0x05: return pal.color(QPalette::Base);       // window and list background
        case 0x08: return pal.color(QPalette::Text);       // window text
        case 0x12: return pal.color(QPalette::ButtonText); // button text
        case 0x0F:                                          // button face
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void AplicarColores(Programa &p, quint32 color) {
    Form1 &f = p.form1();
    const bool oscuro = color == kOscuro;
    const QColor fondo = ColorDeSistema(color);
    auto tinta = [oscuro](Tinta t) { return ColorDeSistema(oscuro ? t.oscuro : t.claro); };
    const QColor titulo = tinta(kTitulo), estacion = tinta(kEstacion), casilla = tinta(kCasilla);

    for (QWidget *w : {static_cast<QWidget *>(&f), static_cast<QWidget *>(f.Frame1), static_cast<QWidget *>(f.Frame2),
                       static_cast<QWidget *>(f.Frame3), static_cast<QWidget *>(f.Frame4),
                       static_cast<QWidget *>(f.Frame5), static_cast<QWidget *>(f.activador)})
        fijarColoresDeHijos(w);

    // The window itself: only its background.
    QPalette pal = f.palette();
    pal.setColor(QPalette::Window, fondo);
    f.setPalette(pal);

    for (QWidget *w : {static_cast<QWidget *>(f.Frame1), static_cast<QWidget *>(f.Frame2),
                       static_cast<QWidget *>(f.Frame3)})
        pintar(w, fondo, &titulo);
    for (QWidget *w : {static_cast<QWidget *>(f.Frame4), static_cast<QWidget *>(f.Frame5),
                       static_cast<QWidget *>(f.activador)})
        pintar(w, fondo, nullptr);

    for (int i = 0; i < 12; ++i)
        pintar(f.Label1[i], fondo, i == 11 ? nullptr : &titulo); // "GridLoc" keeps its colour
    for (QLabel *l : f.Label10)
        pintar(l, fondo, &titulo);
    for (QLabel *l : {f.Label6, f.Modo, f.Subtono, f.Subida, f.Bajada})
        pintar(l, fondo, &titulo);
    for (QLabel *l : {f.Label2, f.Label3, f.Label8, f.txt_pagina, f.txt_total})
        pintar(l, fondo, &estacion);
    // The SOTA captions (0 worked, 2 own) and the POTA captions (1 worked, 3 own).
    pintar(f.Label19[0], fondo, &estacion);
    pintar(f.Label19[2], fondo, &estacion);
    pintar(f.Label19[1], fondo, &casilla);
    pintar(f.Label19[3], fondo, &casilla);
    for (QLabel *l : {f.Label7, f.Label9, f.Label18})
        pintar(l, fondo, nullptr);

    // A check box fills its background with the button colour unless told otherwise: it takes
    // the window colour of the scheme, as the labels do.
    for (QCheckBox *c : {f.Check1, f.Check2, f.Check3, f.Check4})
        c->setBackgroundRole(QPalette::Window);
    pintar(f.Check1, fondo, nullptr);
    for (QCheckBox *c : {f.Check2, f.Check3, f.Check4})
        pintar(c, fondo, &casilla);

    QPalette lista = f.ListView2->palette();
    lista.setColor(QPalette::Base, ColorDeSistema(oscuro ? 0xC0C0C0 : 0x80000005));
    f.ListView2->setPalette(lista);
}

void AplicarPantalla(Programa &, int) {}

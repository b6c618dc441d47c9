#pragma once
// Building a window's controls from design geometry in twips (15 to a pixel), each named by
// its objectName so tests and other windows find it.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace controles {

template <typename W> W *crear(QWidget *padre, const QString &nombre, int x, int y, int w, int h) {
    auto *c = new W(padre);
    c->setObjectName(nombre);
    c->setGeometry(x / 15, y / 15, w / 15, h / 15);
    return c;
}

inline QLabel *etiqueta(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    auto *l = crear<QLabel>(padre, nombre, x, y, w, h);
    l->setText(texto);
    return l;
}

inline QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    auto *b = crear<QPushButton>(padre, nombre, x, y, w, h);
    b->setText(texto);
    return b;
}

inline QGroupBox *marco(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    auto *g = crear<QGroupBox>(padre, nombre, x, y, w, h);
    g->setTitle(texto);
    return g;
}

} // namespace controles

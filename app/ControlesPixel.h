#pragma once
// Building a window's controls from design geometry already in pixels, each named by its
// objectName, and the click of a choice list; shared by the main and contest windows.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace controles::pixel {

template <typename W> W *crear(QWidget *padre, const QString &nombre, int x, int y, int w, int h) {
    auto *c = new W(padre);
    c->setObjectName(nombre);
    c->setGeometry(x, y, w, h);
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

inline QCheckBox *casilla(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    auto *b = crear<QCheckBox>(padre, nombre, x, y, w, h);
    b->setText(texto);
    return b;
}

inline QGroupBox *marco(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    auto *g = crear<QGroupBox>(padre, nombre, x, y, w, h);
    g->setTitle(texto);
    return g;
}

inline QTimer *temporizador(QObject *padre, const char *nombre, int ms) {
    auto *t = new QTimer(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setInterval(ms);
    return t;
}

// A choice list's click: raised by a new selection, whether the operator's or the program's, and
// by the operator choosing the entry already selected.
inline void alElegir(QComboBox *c, QObject *ctx, std::function<void()> manejador) {
    auto recien = std::make_shared<bool>(false);
    // Adding entries chooses nothing, though the list selects the first one added to it empty.
    auto agregando = std::make_shared<bool>(false);
    QObject::connect(c->model(), &QAbstractItemModel::rowsAboutToBeInserted, ctx, [=] { *agregando = true; });
    QObject::connect(c->model(), &QAbstractItemModel::rowsInserted, ctx, [=] { *agregando = false; });
    QObject::connect(c, &QComboBox::currentIndexChanged, ctx, [=](int i) {
        if (i < 0 || *agregando)
            return; // an emptied list chooses nothing
        *recien = true;
        QTimer::singleShot(0, ctx, [recien] { *recien = false; });
        manejador();
    });
    QObject::connect(c, &QComboBox::activated, ctx, [=](int) {
        if (!*recien)
            manejador();
        *recien = false;
    });
}

} // namespace controles::pixel

#pragma once
// Building a window's controls from design geometry in twips (15 to a pixel), each named by
// its objectName so tests and other windows find it.
#include "ControlesPixel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace controles {

template <typename W> W *crear(QWidget *padre, const QString &nombre, int x, int y, int w, int h) {
    return pixel::crear<W>(padre, nombre, x / 15, y / 15, w / 15, h / 15);
}

inline QLabel *etiqueta(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    return pixel::etiqueta(padre, nombre, texto, x / 15, y / 15, w / 15, h / 15);
}

inline QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    return pixel::boton(padre, nombre, texto, x / 15, y / 15, w / 15, h / 15);
}

inline QGroupBox *marco(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    return pixel::marco(padre, nombre, texto, x / 15, y / 15, w / 15, h / 15);
}

} // namespace controles

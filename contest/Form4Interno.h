/*
 * Inline helpers shared by the contest window's files. colores writes one background and one text
 * colour into a widget's palette, for both the window roles and the input roles, and turns on
 * auto-fill so that the background is actually painted. elegir selects a combo entry by its exact
 * text and reports whether one was found; an unknown text leaves the selection as it was.
 */
#pragma once
// Small helpers shared by the contest window's source files.
#include <QColor>
#include <QComboBox>
#include <QPalette>
#include <QWidget>

namespace form4 {

inline void colores(QWidget *w, const QColor &fondo, const QColor &texto) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, fondo);
    pal.setColor(QPalette::Base, fondo);
    pal.setColor(QPalette::WindowText, texto);
    pal.setColor(QPalette::Text, texto);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

inline bool elegir(QComboBox *c, const QString &texto) {
    const int i = c->findText(texto, Qt::MatchExactly);
    if (i < 0)
        return false;
    c->setCurrentIndex(i);
    return true;
}

} // namespace form4

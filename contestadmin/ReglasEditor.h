#pragma once
// Rules of the contest record editor: its key filters and the checks of the kHz, date and
// time boxes.
#include <QChar>
#include <QString>
#include <QStringList>

enum class TeclaConcurso {
    Senal,      // letters, digits, "/", "?"
    Digitos,    // digits, "?"
    Intercambio // letters, digits, "?"
};
// The character to insert (upper-cased), or a null character when it is dropped.
QChar FiltrarTeclaConcurso(QChar c, TeclaConcurso t);
// The filter of the exchange boxes for a serial type.
TeclaConcurso TeclaIntercambio(const QString &tipo);

// The messages of a check, in the order shown; empty when the box passes.
QStringList PruebaKHzConcurso(const QString &texto);
QStringList PruebaFechaConcurso(const QString &texto); // "yyyymmdd"
QStringList PruebaHoraConcurso(const QString &texto);  // "hhmm"

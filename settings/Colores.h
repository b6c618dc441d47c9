#pragma once
// The main window's colour scheme.
#include <QColor>
#include <QtGlobal>

class Programa;

// Colour as the runtime's 32-bit &HBBGGRR value (or &H800000nn for a system colour).
// &H404040 selects the dark text colours; any other colour the light ones. Either way it
// becomes the background of the main window and of its scheme's frames, labels and boxes.
void AplicarColores(Programa &p, quint32 color);
// Takes the dark-screen setting and does nothing.
void AplicarPantalla(Programa &p, int oscuro);

// The QColor of a 32-bit runtime colour; system colours follow the application's palette.
QColor ColorDeSistema(quint32 color);

#pragma once
// Band and frequency rules: bands by wavelength text, frequencies as text in MHz.
#include <QString>

QString BandaDeFrecuencia(const QString &frecuenciaMHz);
QString FrecuenciaDeBanda(const QString &banda);
// Band of a whole-MHz number (the band calculations of the entry windows); empty when none.
QString BandaDeMHz(double mhz);
// True when the kHz part lies outside the band's segment (80 m, 30 m, 12 m).
bool FueraDeBanda(const QString &banda, double khz);

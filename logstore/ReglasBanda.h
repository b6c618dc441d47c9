#pragma once
// Band and frequency rules: bands by wavelength text, frequencies as text in MHz.
#include <QString>

QString BandaDeFrecuencia(const QString &frecuenciaMHz);
QString FrecuenciaDeBanda(const QString &banda);
// Band of a whole-MHz number (the band calculations of the entry windows); empty when none.
QString BandaDeMHz(double mhz);
// True when the kHz part lies outside the band's segment (80 m, 30 m, 12 m).
bool FueraDeBanda(const QString &banda, double khz);
// The ADIF band of a frequency in kHz ("30m" for 10136, "23cm" for 1296100); empty outside
// every band.
QString BandaAdifDeKHz(double khz);
// A whole number of kHz ("10136") in MHz with three decimals ("10.136"); empty for any other text.
QString MHzDeKHz(const QString &khz);
// The band a duplicate check compares: the band itself, or for an empty band the ADIF band of
// the QSO's kHz (empty without kHz or outside every band, so two such QSOs are on one band).
QString BandaDeDuplicado(const QString &banda, double khz);
// A QSO with neither band nor frequency (kHz, or MHz: only its sign counts): a duplicate check
// cannot tell its band from any other, so it compares the other keys alone.
bool SinBandaNiFrecuencia(const QString &banda, double frecuencia);

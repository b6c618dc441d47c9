#pragma once
// Band and frequency rules: bands by wavelength text, frequencies as text in MHz.
#include <QString>

// The band a QSO with this frequency and no band is filed under ("80m" for 3 to 4 MHz); empty
// outside the program's bands.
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
// The band a QSO is on for the duplicate checks: the band itself, or for an empty band the band
// its kHz is filed under (BandaDeFrecuencia), so that a QSO imported without a band and read
// again is on the band it was stored with; a kHz filed under no band gives its ADIF band
// (BandaAdifDeKHz). Empty without kHz or outside every band: no known band.
QString BandaDeDuplicado(const QString &banda, double khz);

// One QSO's band as the duplicate checks compare it: its band text and its frequency in kHz
// (0 or less: none).
struct BandaQSO {
    QString banda;
    double khz = 0;
};
// The one band rule of every duplicate check: two QSOs are on the same band when both band texts
// are empty and at least one of them has no frequency, or when the bands they are on
// (BandaDeDuplicado) are known and equal, whatever the letter case; two empty band texts whose
// frequencies both lie outside every band compare as the empty texts they are. A QSO with neither
// band nor frequency is thus on the band of every QSO with an empty band text, and of no other.
bool MismaBanda(const BandaQSO &a, const BandaQSO &b);

#pragma once
// The band calculations of the entry windows: band from the whole MHz, out-of-band warning,
// band written into the window's band label.
class QComboBox;
class QLineEdit;
class QLabel;
class Programa;

// Works on the main window's MHz choice, kHz box and band label.
int CalcularBandaPrincipal(Programa &p);
// Works on an editor's three controls.
int CalcularBandaEditor(Programa &p, QComboBox *mhz, QLineEdit *khz, QLabel *banda);
// Shared steps; avisar false keeps the warning quiet.
int CalcularBanda(Programa &p, QComboBox *mhz, QLineEdit *khz, QLabel *banda, bool avisar);

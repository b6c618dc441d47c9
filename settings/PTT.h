#pragma once
// The push-to-talk line of the settings window's serial port and the transmit indicators.
#include <QString>

class Programa;

// "RTS" when the settings window's RTS box is checked, else "DTR".
QString LineaPTT(Programa &p);
// Keys the line ("RTS" or "DTR") of the push-to-talk port. The indicators turn red only when
// the line was really set; a line that cannot be set is reported. With no port chosen
// (the transmitter on VOX) nothing is keyed and nothing is reported.
void ActivarPTT(Programa &p, const QString &linea);
// Releases the line; the indicators show "off". A line that cannot be released is reported
// and the port is closed, which drops both lines.
void DesactivarPTT(Programa &p, const QString &linea);
// Lock and unlock the contest window's keyer-port controls while CW is sent.
void InhabilitarPuertoCW(Programa &p);
void HabilitarPuertoCW(Programa &p);

// Refills the settings window's fixed lists: the ports ("NINGUNO" and the serial ports the
// system has) and the lead and lag times.
void LlenarListasPTT(Programa &p);
// Selects a stored port in the port list (which opens it); a port this computer does not
// have is reported and "NINGUNO" is selected instead.
void SeleccionarPuertoPTT(Programa &p, const QString &puerto);
// The port list's choice: closes the port and opens the one selected, both lines off.
void ElegirPuertoPTT(Programa &p);
// Sets both transmit indicators to the "on" or "off" colours.
void IndicadoresPTT(Programa &p, bool transmitiendo);

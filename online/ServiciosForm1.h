#pragma once
// The main window's part of the online services: its hidden browsers' channels and the timers
// of the lookups, the dormant presence reports and the whole-log upload.
#include <QString>

class Form1;
class Programa;

// Connects the channels "Form1.WebBrowser1" to "Form1.WebBrowser5" and the timers 4, 5, 6, 8
// and 10 to their handlers; called once when the window wires its controls.
void ConectarServiciosWeb(Form1 &f);

// The QSO editor's lookups of its worked call: the QRZ login (the main window handles the
// replies, without its status label) and the online log service's lookup at the service's main
// host, whose result window is the narrow one.
void BuscarEnQRZDesdeEditor(Programa &p, const QString &senal);
void BuscarEnPvODesdeEditor(Programa &p, const QString &senal);

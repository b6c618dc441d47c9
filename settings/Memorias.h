#pragma once
// The entry panel's memory between sessions: mem.ini, memModo.cfg, memMhz.cfg, memKhz.cfg,
// memqSat.cfg and memsat.ini in the program folder (Windows-1252, CR LF, each file written
// whole). The writers throw ErrorArchivo (Configuracion.h) with the file's error text when a
// file cannot be written; the file then keeps what it held.
#include <QString>

class Programa;

// mem.ini: MHz "." kHz, the band label, the "QTR manual" box printed as a number, an empty line.
void GuardarMemIni(Programa &p);
// memModo.cfg, memMhz.cfg, memKhz.cfg and memqSat.cfg, in this order; stops at the first failure.
void GuardarMemoriasCfg(Programa &p);
// memsat.ini: the name of the satellite last chosen.
void GuardarMemSat(Programa &p, const QString &valor);
// First line of memsat.ini; empty when the file is missing, empty or unreadable. Never throws.
QString LeerMemSat(Programa &p);

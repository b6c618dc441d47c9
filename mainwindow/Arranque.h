#pragma once
class Programa;

// Loads master.txt into the master-check list.
void CargarListaMaster(Programa &p);
// Loads dxcc.txt into the prefix table.
void CargarTablaPrefijos(Programa &p);
// Start-up of the program: reference lists, database probe, main window and page 1.
// False when the program must end at once.
bool IniciarPrograma(Programa &p);

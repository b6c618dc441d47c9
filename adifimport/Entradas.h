#pragma once
// The main window's menu entries of the ADIF import and the whole-base backup.
class Programa;

// "Archivo" > "Importar ADIF": resets the import window and shows it modally.
void iadif_Click(Programa &p);
// "Hacer BackUp" > "ADIF": fills the backup window and shows it modeless.
void badif_Click(Programa &p);

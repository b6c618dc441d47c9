#pragma once
// The import of an FT4/FT8 Cabrillo log written by another program into the contest open in
// the contest window.
class Programa;

// Asks for the file, adds its QSO lines sent under the own call that the contest does not hold
// yet, and tells the operator what it did. The file itself is only read.
void ImportarCabrilloFT8(Programa &p);

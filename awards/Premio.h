#pragma once
// Opening the provinces award window: from the main log (its source list filled first) or
// from the search results.
class Form6;
class Programa;

// The main window's "Provincias Argentinas": the current log's QSOs with a province go into the
// award's source list, then the window is shown modally and builds its grid.
void AbrirPremioDelLog(Programa &p);
// The search window's provinces button, once its list holds the whole log: the grid of the
// listed QSOs' upload states, shown in the award window in place of the search window.
void MostrarPremioDeBusqueda(Programa &p, Form6 &f);

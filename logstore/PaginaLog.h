#pragma once
#include <QString>

class Programa;

constexpr int kFilasPorPagina = 20;

// Loads one page of the current log into the main list, newest first. The caller has emptied
// the list. Throws ErrorBase when the database cannot be opened or counted.
void CargarPaginaLog(Programa &p, const QString &nombreLog, int desde);

#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class Programa;

// Start-up probe: runs the schema upgrade when the newer columns are missing.
// Throws ErrorBase when the database or Tabla1 cannot be opened.
void VerificarEstructuraBase(Programa &p);
// Adds the five upgrade columns to the three tables; harmless when repeated, reports nothing.
void ActualizarEstructuraBase(Programa &p);
// Runs a statement; a base without the upgrade columns is upgraded and the statement run again.
// Throws ErrorBase.
QSqlQuery EjecutarConEstructura(Programa &p, const QString &sql, const QVariantList &valores = {});

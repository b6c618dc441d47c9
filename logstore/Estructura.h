#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class Programa;

// Start-up probe: turns the NULLs of older bases into empty texts once (TextosSinNulos), and runs
// the schema upgrade when the newer columns are missing.
// Throws ErrorBase when the database or Tabla1 cannot be opened.
void VerificarEstructuraBase(Programa &p);
// Once per base, in one transaction: the text columns that the duplicate and identity look-ups
// compare get the empty text where they hold NULL, and the base is marked (user_version 1) so
// that it is not done again. A base that cannot be written is left as it is.
void TextosSinNulos(Programa &p);
// Adds the five upgrade columns to the three tables; harmless when repeated, reports nothing.
void ActualizarEstructuraBase(Programa &p);
// Runs a statement; a base without the upgrade columns is upgraded and the statement run again.
// Throws ErrorBase.
QSqlQuery EjecutarConEstructura(Programa &p, const QString &sql, const QVariantList &valores = {});

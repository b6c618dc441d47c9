#pragma once
class Programa;

// Start-up probe: runs the schema upgrade when the newer columns are missing.
// Throws ErrorBase when the database or Tabla1 cannot be opened.
void VerificarEstructuraBase(Programa &p);
// Adds the five upgrade columns to the three tables; harmless when repeated, reports nothing.
void ActualizarEstructuraBase(Programa &p);

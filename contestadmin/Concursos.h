#pragma once
// The contests of Tabla2 as the contest manager lists them.
#include <QList>
#include <QString>

class Programa;

struct ResumenConcurso {
    QString nombre; // trimmed
    QString tipo;   // serial type, trimmed
    long long qsos = 0; // rows less the header row
};
// Every contest with its serial type and QSO count, in one grouped query. Throws ErrorBase.
QList<ResumenConcurso> ListarConcursos(Programa &p);
// A new contest's name as stored: upper case, apostrophes removed, blanks trimmed.
QString NombreConcursoLimpio(const QString &escrito);

#pragma once
// The master-list partial check: candidates for a typed call, with the colour of each character.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Programa;

struct CandidatoMaster {
    QString senal;
    // One flag a character: true where it differs from the typed text (drawn red).
    QList<bool> distinto;
};
// Prefix matches of the first 2,000 entries, then pattern matches (third character any) up to
// the counter of 15.
QList<CandidatoMaster> CandidatosMaster(const QStringList &lista, const QString &parcial);
// Wildcard match: "?" one character, "*" any run, every other character itself.
bool CoincideComodin(const QString &texto, const QString &patron);

// Writes the candidates into Form4.MCheck and Form4.List1.
void BuscarEnMaster(Programa &p, const QString &parcial);
void AgregarLineaMCheck(Programa &p, quint32 color, const QString &texto, const QString &modo);
void AgregarTextoMCheck(Programa &p, quint32 color, const QString &texto);

// The date of a master list's date line (its "#" removed): day/month/year, or year-month-day.
QDate LeerFechaMaster(const QString &texto);

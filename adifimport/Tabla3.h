#pragma once
// The staging table Tabla3 of the ADIF import: emptying it, staging QSOs with their duplicate
// marks, and reading the staged rows back for the loading.
#include "ConversionAdif.h"

#include <QSqlQuery>
#include <QString>
#include <optional>

class Programa;

// Stages one QSO: reports cut to 3 characters, remarks to 100, grids without surrounding blanks,
// "Nombre Log" the current log and "Argento" the province of the worked call. Throws ErrorBase.
void AgregarQSOTabla3(Programa &p, const QSOImportado &q);

// The same for many QSOs through one prepared statement; the caller holds the transaction.
class EscritorTabla3 {
public:
    explicit EscritorTabla3(Programa &p); // throws ErrorBase
    void agregar(const QSOImportado &q);  // throws ErrorBase

private:
    Programa &p_;
    QSqlQuery q_;
};

void VaciarTabla3(Programa &p); // throws ErrorBase

// The duplicate look-up of the import, one prepared statement for the whole file: a QSO of the
// log with the same mode, band, own call and worked call less than 10 minutes away.
class BuscadorDuplicados {
public:
    BuscadorDuplicados(Programa &p, const QString &nombreLog); // throws ErrorBase
    std::optional<long long> buscar(const QSOImportado &q);

private:
    QString log_;
    QSqlQuery q_;
};

#pragma once
// The staging table Tabla3 of the ADIF import: emptying it, staging QSOs with their duplicate
// marks, and reading the staged rows back for the loading.
#include "ConversionAdif.h"

#include <QSqlQuery>
#include <QString>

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

// A larger page cache for the connection while an import pass runs; the previous size comes back
// at the end.
class CacheAmplia {
public:
    explicit CacheAmplia(Programa &p);
    ~CacheAmplia();

private:
    Programa &p_;
    QVariant anterior_;
};

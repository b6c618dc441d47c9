#pragma once
// Inserts and single-field updates of QSOs in the main log.
#include <QString>
#include <memory>
#include <optional>

class Programa;

// The values of one QSO as the entry windows and the import hand them over.
struct DatosQSO {
    QString estacion;   // Estacion
    QString banda;      // Banda
    QString modo;       // Modo
    QString rse;        // RSE
    QString rsr;        // RSR
    QString fecha;      // Fecha, "dd/mm/yyyy"
    QString hora;       // Hora, "hh:mm:ss" or "hh:mm"
    QString micall;     // MyCall
    QString operador;   // Operador
    QString obs;        // Obs
    QString frecuencia; // Frecuencia, MHz
    QString migrid;     // MiGrid
    QString sugrid;     // SuGrid
    QString satelite;   // Nombre_Sat
    QString sota;       // SOTA, worked summit
    QString mypota;     // IOTA, own POTA park
    QString pota;       // POTA, worked park
    QString mysota;     // MYSOTA, own summit
};

// Stores a QSO of the main window or a contest transfer in the current log with upload state
// "1" and the province of the call, then fills the grid into earlier QSOs. Returns the new id.
// Throws ErrorBase; nothing is stored then and Form1.Label4 keeps its text.
long long GuardarQSO(Programa &p, const DatosQSO &q);
void CompletarSuGrid(Programa &p, const QString &estacion, const QString &grid);
// Shows the engine's error text on failure.
void ActualizarSuGrid(Programa &p, const QString &grid, const QString &id);
QString SuGridAnterior(Programa &p, const QString &estacion);
// An imported QSO with its own upload state and province.
long long AgregarQSOImportado(Programa &p, const DatosQSO &q, const QString &pvo, const QString &argento);
void ActualizarQSOImportado(Programa &p, const DatosQSO &q, const QString &pvo, const QString &argento,
                            const QString &id);
// AgregarQSOImportado and ActualizarQSOImportado for a whole import: the same writes through
// statements prepared once. The caller holds the transaction. Throw ErrorBase.
class EscrituraImportados {
public:
    explicit EscrituraImportados(Programa &p);
    ~EscrituraImportados();
    long long agregar(const DatosQSO &q, const QString &pvo, const QString &argento);
    void actualizar(const DatosQSO &q, const QString &pvo, const QString &argento, const QString &id);

private:
    struct Sentencias;
    Programa &p_;
    std::unique_ptr<Sentencias> s_;
};

// Shows the engine's error text on failure.
void ActualizarEstadoPvO(Programa &p, const QString &id, const QString &estado);

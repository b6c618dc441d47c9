#pragma once
// Rules on callsigns: plausibility, the Argentine suffix and province, and the country by prefix.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

bool EsSenalDistintiva(const QString &texto);
// The suffix of an Argentine callsign (possibly empty); nothing for any other callsign.
std::optional<QString> SufijoArgentino(const QString &senal);
QString ProvinciaPorLetra(const QString &sufijo);
// A province name, the empty text, or nothing (false) for a callsign with exactly two "/".
std::optional<QString> ProvinciaDeSenal(const QString &senal);
// What the Argento column stores: a false result is stored as the empty text.
QString ProvinciaParaGuardar(const QString &senal);

// The prefix table loaded from dxcc.txt: up to 23,001 lines, each "prefix;...;country".
class TablaDePrefijos {
public:
    static constexpr int kCapacidad = 23001;
    static constexpr int kBuscables = 22901;
    void cargar(const QStringList &lineas);
    void vaciar();
    int cantidad() const { return static_cast<int>(lineas_.size()); }
    const QStringList &lineas() const { return lineas_; }
    // Country of the longest prefix; province for Argentina; empty when nothing matches.
    QString PaisDeSenal(const QString &senal) const;
    // Reference form of the same search, a plain scan of the table (kept for tests and checks).
    QString PaisDeSenalLineal(const QString &senal) const;

private:
    QStringList lineas_;
    QHash<QString, int> indice_; // prefix -> first searchable slot holding it
};

// The country (last field) of a table line.
QString PaisDeLinea(const QString &linea);

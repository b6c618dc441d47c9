#pragma once
// The provinces award without its window: the province list, the grid columns, the cell rule,
// the aggregates that give the grid and the grid squares of a log, the grid of the search
// results, and the members reply.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class BaseDatos;

namespace premio {

constexpr int kProvincias = 25;
constexpr int kBandas = 11;          // "160m" to "6m"
constexpr int kColumnasCelda = 12;   // the bands and "Sat"
constexpr int kColumnaSat = 11;      // index of "Sat" among the cell columns
constexpr int kPrimeraColumnaCelda = 3; // grid column of "160m"

// The 25 provinces in the order of their suffix letters.
const QStringList &Provincias();
// Index of a province name compared character for character, or -1.
int IndiceProvincia(const QString &nombre);
// "160m" ... "6m", "Sat".
const QStringList &ColumnasCelda();
// Index among the 11 band columns of a band text compared exactly ("40m", not "40M"), or -1.
int ColumnaDeBanda(const QString &banda);

// The grid's 15 columns and their widths in twips.
const QStringList &EncabezadosGrilla();
const QList<int> &AnchosGrilla();
// The source list's 18 columns and their widths in twips.
const QStringList &EncabezadosFuente();
const QList<int> &AnchosFuente();

// Cell values: empty, worked, uploaded, confirmed. The icon of a cell is its value plus 1.
enum Celda : int { Vacia = -1, Trabajada = 0, Subida = 1, Confirmada = 2 };
// The class of an upload state as the source list holds it (trimmed): "1" uploaded, "2"
// confirmed, anything else (also "", "0" and unknown texts) worked.
int ClaseEstado(const QString &estadoRecortado);
// A cell never goes down.
inline void AplicarCelda(int &celda, int valor) {
    if (valor > celda)
        celda = valor;
}

struct Grilla {
    Grilla() {
        for (auto &fila : celdas)
            fila.fill(Vacia);
    }
    std::array<std::array<int, kColumnasCelda>, kProvincias> celdas;
    QStringList confirmadas; // grid squares with a confirmed QSO, sorted
    QStringList trabajadas;  // the other worked squares, sorted

    // Provinces whose cell in this column holds the value.
    int contar(int columna, int valor) const;
    // "confirmed/uploaded" of a column, for the last row.
    QString conteo(int columna) const;
    bool tieneConfirmada(int provincia) const;
    bool operator==(const Grilla &o) const = default;
};

// The main log's award over the QSOs of a log with a province and a mode (both trimmed, not
// empty): one aggregate for the cells, one for the squares. Throws ErrorBase.
Grilla GrillaDelLog(BaseDatos &base, const QString &nombreLog);
// The award of the search results that Borrar Filtros lists (every QSO of the log): a cell
// takes the highest numeric upload state 1 or 2 met there; the band must equal a column's
// name exactly, "Sat" included; no squares. Throws ErrorBase.
Grilla GrillaDeResultados(BaseDatos &base, const QString &nombreLog);

// One row of the source list (FilaProvincia), kept compactly: cells 1 to 17 in one text.
class FilaFuente {
public:
    static constexpr int kCeldas = 18;
    FilaFuente() = default;
    // From the cells of a row; cell 0 is not kept (it is always "nombre1"). Cells that are views
    // into texto are kept in place; the others are added to it.
    FilaFuente(QString texto, const std::array<QStringView, kCeldas> &celdas);
    explicit FilaFuente(const std::array<QStringView, kCeldas> &celdas) : FilaFuente(QString(), celdas) {}
    QStringView celda(int c) const;

private:
    QString texto_;
    std::array<quint32, kCeldas> ini_{}, fin_{};
};
// The rows of a log that carry a province and a mode (both trimmed), oldest first, shaped for
// the source list: "dd/mm/yyyy" dates, "hh:mm" times, the worked grid upper-cased, the upload
// state, satellite and province trimmed. seguir, when given, is asked after each row read: false
// stops the reading with TrabajoDetenido. Throws ErrorBase.
std::vector<FilaFuente> LeerFuente(BaseDatos &base, const QString &nombreLog,
                                   const std::function<bool()> &seguir = {});

// The members line "A B>C" of a reply, or nothing when the reply lacks "nomo:" or "ultimar:"
// where the pieces need them.
std::optional<QString> LineaMiembros(const QString &respuesta);

// Text order of the grid's column sort: without regard to case, accents after their letter.
bool TextoAntes(const QString &a, const QString &b);

} // namespace premio

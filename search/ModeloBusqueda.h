#pragma once
// The rows of the search list (FilaQSO) as a table model, so that a list of a whole log fills
// and sorts quickly.
//
// Columns, numbered from 0 as other windows read them:
//   0 "Indice" (the fixed text "nombre1"), 1 "ID" (id), 2 "Estación", 3 "Banda", 4 "Frec",
//   5 "Modo", 6 "RSe", 7 "RSr", 8 "Fecha" (dd/mm/yyyy), 9 "Hora UTC" (hh:mm), 10 "MiCall",
//   11 "Operador", 12 "Observaciones", 13 "Mi Grilla", 14 "Su Grilla", 15 "PvO",
//   16 "Satélite", 17 "Provincia", 18 "SOTA", 19 "MYPOTA" (the IOTA column), 20 "POTA",
//   21 "MYSOTA".
// Rows are addressed from 0 here; the list's row n (counted from 1) is row n - 1.
#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <vector>

class ModeloBusqueda : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnas = 22;
    static constexpr int kColumnasCortas = 17; // the short form of the station search
    static const QStringList &encabezados();
    static const QList<int> &anchos(); // twips

    // One row kept compactly: cells 1 to 21 in one text (cell 0 is the fixed "nombre1").
    class Fila {
    public:
        Fila() = default;
        // From the cells of a row; cell 0 is not kept, missing cells are empty.
        explicit Fila(const QStringList &celdas);
        explicit Fila(const std::array<QStringView, kColumnas> &celdas);
        QStringView celda(int c) const;
        QStringList celdas() const; // always 22

    private:
        QString texto_;
        std::array<quint32, kColumnas> fin_{}; // fin_[c]: end of cell c in texto_, fin_[0] = 0
    };

    explicit ModeloBusqueda(QObject *padre = nullptr);

    // Empties the list and gives it 22 columns, or 17 for the short form.
    void vaciar(int columnas = kColumnas);
    // Puts these rows in the list in place of the ones it holds; sorted when sorting is on.
    void reemplazar(std::vector<Fila> &&filas);

    int filas() const { return static_cast<int>(filas_.size()); }
    // The 22 cells of row r (0-based), as other windows read the search list.
    QStringList fila(int r) const;
    QString celda(int r, int c) const;
    // The row whose ID (column 1) equals id, or -1.
    int filaDeId(long long id) const;
    // Rewrites cells 2 to 21 of row r from a 22-cell row; cells 0 and 1 stay.
    void reescribir(int r, const QStringList &celdas);
    void quitar(int r);

    // Sorting: the column and order the list keeps, applied to every later fill too.
    void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;
    bool ordenActivo() const { return ordenActivo_; }
    int columnaOrden() const { return columnaOrden_; }
    Qt::SortOrder orden() const { return orden_; }

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;

private:
    void ordenarFilas();
    std::vector<Fila> filas_;
    int columnas_ = kColumnas;
    bool ordenActivo_ = false;
    int columnaOrden_ = 0;
    Qt::SortOrder orden_ = Qt::AscendingOrder;
};

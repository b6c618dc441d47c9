#pragma once
// The rows of the search list (FilaQSO) as a table model that reads them from the base as they
// are shown and sorts them in SQL, so that a list of a whole log opens at once whatever its size.
//
// Columns, numbered from 0 as other windows read them:
//   0 "Indice" (the fixed text "nombre1"), 1 "ID" (id), 2 "Estación", 3 "Banda", 4 "Frec",
//   5 "Modo", 6 "RSe", 7 "RSr", 8 "Fecha" (dd/mm/yyyy), 9 "Hora UTC" (hh:mm), 10 "MiCall",
//   11 "Operador", 12 "Observaciones", 13 "Mi Grilla", 14 "Su Grilla", 15 "PvO",
//   16 "Satélite", 17 "Provincia", 18 "SOTA", 19 "MYPOTA" (the IOTA column), 20 "POTA",
//   21 "MYSOTA".
// Rows are addressed from 0 here; the list's row n (counted from 1) is row n - 1.
//
// A list of the whole log is read newest first, page by page, as the view scrolls
// (canFetchMore / fetchMore); any other list knows the ids of all its rows in their order and
// reads the rows themselves a page at a time when they are asked for. Every reader that asks
// for row r by number gets it, read if need be.
#include "Busqueda.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <array>
#include <vector>

class Programa;

class ModeloBusqueda : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnas = 22;
    static constexpr int kColumnasCortas = 17; // the short form of the station search
    static constexpr int kPagina = 256;        // rows read at a time for the view
    static constexpr int kPaginaLectura = 2048; // rows read at a time by a walk of the whole list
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

    ModeloBusqueda(Programa &p, QObject *padre = nullptr);

    // Empties the list and gives it 22 columns, or 17 for the short form.
    void vaciar(int columnas = kColumnas);
    // Lists the rows of fuente, sorted as the list is sorted. Throws ErrorBase; the list is
    // empty then.
    void mostrar(const FuenteLista &fuente, int columnas = kColumnas);

    // Rows of the list, read or not.
    int filas() const { return static_cast<int>(total_); }
    // The 22 cells of row r (0-based), read if need be; empty beyond the last row. Throws ErrorBase.
    QStringList fila(int r) const;
    QString celda(int r, int c) const;
    // The row whose ID (column 1) equals id, or -1.
    int filaDeId(long long id) const;
    // Rewrites cells 2 to 21 of row r from a 22-cell row; cells 0 and 1 stay.
    void reescribir(int r, const QStringList &celdas);
    void quitar(int r);

    // Reads the rows in list order from row 0 without keeping the ones not read yet, as a
    // reader of the whole list (the ADIF export) does: siguiente() gives row 0, 1, 2, ...
    class Lectura {
    public:
        explicit Lectura(const ModeloBusqueda &m);
        // Empty after the last row. Throws ErrorBase, also when the list ended at a row that the
        // view could not read while scrolling (the list is then incomplete).
        QStringList siguiente();

    private:
        const ModeloBusqueda &m_;
        int proxima_ = 0;
        // A list known by its ids is read in one statement in its order; a row that is not the
        // one the list expects there (the base changed meanwhile) ends that and the rest is read
        // by id.
        std::unique_ptr<FlujoLista> flujo_;
        bool sinFlujo_ = false;
        PosicionLog pos_;
        std::vector<Fila> pagina_;
        size_t enPagina_ = 0;
    };

    // Sorting: the column and order the list keeps, applied to every later fill too. Throws
    // ErrorBase; the list is empty then.
    void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;
    bool ordenActivo() const { return ordenActivo_; }
    int columnaOrden() const { return columnaOrden_; }
    Qt::SortOrder orden() const { return orden_; }

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &padre) const override;
    void fetchMore(const QModelIndex &padre) override;

private:
    bool porPaginas() const { return fuente_.tipo == FuenteLista::Tipo::LogEntero && !pos_.fin; }
    // Reads the next page of the whole log: its rows into filas_, their ids into nuevos.
    void leerPagina(std::vector<long long> &nuevos) const;
    // Makes row r readable.
    void asegurar(int r) const;
    const Fila *filaLeida(int r) const;
    void listar(); // ids_ or the first page of fuente_ in the current order
    void quedarVacia(); // after a failed listing

    Programa &p_;
    FuenteLista fuente_;
    int columnas_ = kColumnas;
    long long total_ = 0;
    // The list's order: the ids of the rows known so far (all of them unless read by pages).
    mutable std::vector<long long> ids_;
    mutable QHash<long long, Fila> filas_; // rows read, by id
    mutable PosicionLog pos_;              // the reading by pages
    bool porIds_ = false;                  // all ids known, read from a query in the list's order
    QSet<long long> fuera_;                // ids rewritten or removed here: never read again from the base
    QList<long long> quitadas_;
    bool ordenActivo_ = false;
    QString falloLectura_; // the base failed while the view scrolled and the list ended there: the reason
    int columnaOrden_ = 0;
    Qt::SortOrder orden_ = Qt::AscendingOrder;
};

/*
 * Keeps the award's source rows in a vector and serves them to a view as a flat table. Both vaciar
 * and reemplazar swap the whole contents between beginResetModel and endResetModel, so attached
 * views drop their old indexes and read the rows again.
 */
#include "ModeloFuente.h"

#include <QColor>

ModeloFuente::ModeloFuente(QObject *padre) : QAbstractTableModel(padre) {}

void ModeloFuente::vaciar() {
    beginResetModel();
    filas_.clear();
    // clear alone keeps the capacity of a whole log; this frees it.
    filas_.shrink_to_fit();
    endResetModel();
}

void ModeloFuente::reemplazar(std::vector<premio::FilaFuente> &&filas) {
    beginResetModel();
    // The caller's rows are moved in, not copied.
    filas_ = std::move(filas);
    endResetModel();
}

QString ModeloFuente::celda(int r, int c) const {
    if (r < 0 || r >= filas())
        return {};
    return filas_[r].celda(c).toString();
}

// A valid parent would be a cell, and cells have no children, so the table stays one level deep.
int ModeloFuente::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : filas(); }

int ModeloFuente::columnCount(const QModelIndex &padre) const {
    return padre.isValid() ? 0 : premio::FilaFuente::kCeldas;
}

QVariant ModeloFuente::data(const QModelIndex &i, int rol) const {
    if (!i.isValid() || i.row() >= filas() || i.column() >= premio::FilaFuente::kCeldas)
        return {};
    if (rol == Qt::DisplayRole)
        return filas_[i.row()].celda(i.column()).toString();
    // Every column from 1 on gets dark green text; column 0 keeps the view's default colour.
    if (rol == Qt::ForegroundRole && i.column() >= 1)
        return QColor(0x00, 0x40, 0x00); // dark green
    return {};
}

QVariant ModeloFuente::headerData(int seccion, Qt::Orientation o, int rol) const {
    // Other sections and roles fall back to the base class's default headers.
    if (o == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < premio::FilaFuente::kCeldas)
        return premio::EncabezadosFuente().at(seccion);
    return QAbstractTableModel::headerData(seccion, o, rol);
}

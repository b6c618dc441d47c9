#pragma once
// The award's source list (FilaProvincia rows) as a table model: a whole log fits.
#include "ReglasPremio.h"

#include <QAbstractTableModel>
#include <vector>

class ModeloFuente : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloFuente(QObject *padre = nullptr);

    void vaciar();
    void reemplazar(std::vector<premio::FilaFuente> &&filas);
    int filas() const { return static_cast<int>(filas_.size()); }
    // Cell c of row r (both from 0); empty outside the list.
    QString celda(int r, int c) const;

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;

private:
    std::vector<premio::FilaFuente> filas_;
};

#include "ModeloBusqueda.h"

#include "platform/Runtime.h"

#include <QColor>
#include <algorithm>
#include <numeric>

namespace {
const QString kIndice = QStringLiteral("nombre1");

// Sort key kinds: numbers, dates, text.
enum class Clave { Numero, Fecha, Texto };
Clave claveDe(int columna) {
    switch (columna) {
    case 1: // ID
    case 4: // Frec
        return Clave::Numero;
    case 8: // Fecha
        return Clave::Fecha;
    default:
        return Clave::Texto;
    }
}

// "dd/mm/yyyy" as "yyyymmdd"; any other text sorts as it is, before every date.
QString claveFecha(QStringView s) {
    if (s.size() == 10 && s[2] == QLatin1Char('/') && s[5] == QLatin1Char('/'))
        return s.mid(6, 4).toString() + s.mid(3, 2).toString() + s.mid(0, 2).toString();
    return QLatin1Char(' ') + s.toString();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Fila

ModeloBusqueda::Fila::Fila(const QStringList &celdas) {
    qsizetype largo = 0;
    for (int c = 1; c < kColumnas && c < celdas.size(); ++c)
        largo += celdas[c].size();
    texto_.reserve(largo);
    fin_[0] = 0;
    for (int c = 1; c < kColumnas; ++c) {
        if (c < celdas.size())
            texto_ += celdas[c];
        fin_[c] = static_cast<quint32>(texto_.size());
    }
}

ModeloBusqueda::Fila::Fila(const std::array<QStringView, kColumnas> &celdas) {
    qsizetype largo = 0;
    for (int c = 1; c < kColumnas; ++c)
        largo += celdas[c].size();
    texto_.reserve(largo);
    fin_[0] = 0;
    for (int c = 1; c < kColumnas; ++c) {
        texto_ += celdas[c];
        fin_[c] = static_cast<quint32>(texto_.size());
    }
}

QStringView ModeloBusqueda::Fila::celda(int c) const {
    if (c == 0)
        return kIndice;
    if (c < 0 || c >= kColumnas)
        return {};
    return QStringView(texto_).mid(fin_[c - 1], fin_[c] - fin_[c - 1]);
}

QStringList ModeloBusqueda::Fila::celdas() const {
    QStringList l;
    l.reserve(kColumnas);
    for (int c = 0; c < kColumnas; ++c)
        l << celda(c).toString();
    return l;
}

// ---------------------------------------------------------------------------------------------
// ModeloBusqueda

const QStringList &ModeloBusqueda::encabezados() {
    static const QStringList h = {
        "Indice", "ID", "Estación", "Banda", "Frec", "Modo", "RSe", "RSr", "Fecha", "Hora UTC", "MiCall",
        "Operador", "Observaciones", "Mi Grilla", "Su Grilla", "PvO", "Satélite", "Provincia", "SOTA",
        "MYPOTA", "POTA", "MYSOTA"};
    return h;
}

const QList<int> &ModeloBusqueda::anchos() {
    static const QList<int> w = {0, 0, 1000, 750, 750, 750, 750, 750, 1300, 1000, 1000,
                                 1000, 3000, 1000, 1000, 1000, 1000, 1000, 1500, 1500, 1500, 1500};
    return w;
}

ModeloBusqueda::ModeloBusqueda(QObject *padre) : QAbstractTableModel(padre) {}

void ModeloBusqueda::vaciar(int columnas) {
    beginResetModel();
    filas_.clear();
    filas_.shrink_to_fit();
    columnas_ = columnas;
    endResetModel();
}

void ModeloBusqueda::reemplazar(std::vector<Fila> &&filas) {
    beginResetModel();
    filas_ = std::move(filas);
    if (ordenActivo_)
        ordenarFilas();
    endResetModel();
}

QStringList ModeloBusqueda::fila(int r) const {
    if (r < 0 || r >= filas())
        return {};
    return filas_[r].celdas();
}

QString ModeloBusqueda::celda(int r, int c) const {
    if (r < 0 || r >= filas())
        return {};
    return filas_[r].celda(c).toString();
}

int ModeloBusqueda::filaDeId(long long id) const {
    for (int r = 0; r < filas(); ++r) {
        const QStringView celda = filas_[r].celda(1);
        bool ok = false;
        long long n = celda.toLongLong(&ok);
        if (!ok)
            n = rt::valEntero(celda.toString());
        if (n == id)
            return r;
    }
    return -1;
}

void ModeloBusqueda::reescribir(int r, const QStringList &celdas) {
    if (r < 0 || r >= filas())
        return;
    QStringList nuevas = celdas;
    while (nuevas.size() < kColumnas)
        nuevas << QString();
    nuevas[1] = filas_[r].celda(1).toString();
    filas_[r] = Fila(nuevas);
    emit dataChanged(index(r, 0), index(r, columnas_ - 1));
}

void ModeloBusqueda::quitar(int r) {
    if (r < 0 || r >= filas())
        return;
    beginRemoveRows({}, r, r);
    filas_.erase(filas_.begin() + r);
    endRemoveRows();
}

void ModeloBusqueda::sort(int columna, Qt::SortOrder orden) {
    if (columna < 0 || columna >= kColumnas)
        return;
    ordenActivo_ = true;
    columnaOrden_ = columna;
    orden_ = orden;
    beginResetModel();
    ordenarFilas();
    endResetModel();
}

void ModeloBusqueda::ordenarFilas() {
    const int n = filas();
    std::vector<int> indices(n);
    std::iota(indices.begin(), indices.end(), 0);
    const int c = columnaOrden_;
    const bool desc = orden_ == Qt::DescendingOrder;
    switch (claveDe(c)) {
    case Clave::Numero: {
        std::vector<double> k(n);
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            k[i] = filas_[i].celda(c).toDouble(&ok);
            if (!ok) // the leading number of any other text
                k[i] = rt::val(filas_[i].celda(c).toString());
        }
        std::stable_sort(indices.begin(), indices.end(),
                         [&](int a, int b) { return desc ? k[b] < k[a] : k[a] < k[b]; });
        break;
    }
    case Clave::Fecha: {
        std::vector<QString> k(n);
        for (int i = 0; i < n; ++i)
            k[i] = claveFecha(filas_[i].celda(c));
        std::stable_sort(indices.begin(), indices.end(),
                         [&](int a, int b) { return desc ? k[b] < k[a] : k[a] < k[b]; });
        break;
    }
    case Clave::Texto: {
        std::vector<QString> k(n);
        for (int i = 0; i < n; ++i)
            k[i] = filas_[i].celda(c).toString().toCaseFolded();
        std::stable_sort(indices.begin(), indices.end(),
                         [&](int a, int b) { return desc ? k[b] < k[a] : k[a] < k[b]; });
        break;
    }
    }
    std::vector<Fila> ordenadas;
    ordenadas.reserve(n);
    for (int i : indices)
        ordenadas.push_back(std::move(filas_[i]));
    filas_ = std::move(ordenadas);
}

int ModeloBusqueda::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : filas(); }

int ModeloBusqueda::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : columnas_; }

QVariant ModeloBusqueda::data(const QModelIndex &i, int rol) const {
    if (!i.isValid() || i.row() >= filas() || i.column() >= columnas_)
        return {};
    if (rol == Qt::DisplayRole)
        return filas_[i.row()].celda(i.column()).toString();
    if (rol == Qt::ForegroundRole && i.column() >= 1)
        return QColor(0x00, 0x40, 0x00); // &H004000
    return {};
}

QVariant ModeloBusqueda::headerData(int seccion, Qt::Orientation o, int rol) const {
    if (o == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < columnas_)
        return encabezados().at(seccion);
    return QAbstractTableModel::headerData(seccion, o, rol);
}

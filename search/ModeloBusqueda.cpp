/*
 * Serves the search result list to a Qt view as a table model whose rows are read from the log
 * base only when they are needed. Each row is cached as a Fila, keyed by QSO id in filas_, while
 * ids_ holds the listed ids in display order. A whole log with no sort and no removed rows is
 * listed page by page, following the base position pos_ as the view scrolls
 * (canFetchMore/fetchMore). Any other list gets all its ids at once and reads a page of cells
 * around each row asked for. Rows rewritten or removed here are kept in fuera_, so later reads
 * skip them and a sort keeps their cells. Lectura walks the whole list in order, reading rows the
 * model has not cached without keeping them.
 */
#include "ModeloBusqueda.h"

#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "platform/Runtime.h"

#include <QColor>
#include <algorithm>

namespace {
// Cell 0 of every row is this fixed text. It is never read from the base.
const QString kIndice = QStringLiteral("nombre1");

// The id cell is parsed as a plain integer first. Only text that does not parse goes through
// rt::valEntero.
long long idDe(QStringView celda) {
    bool ok = false;
    const long long n = celda.toLongLong(&ok);
    return ok ? n : rt::valEntero(celda.toString());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Fila

ModeloBusqueda::Fila::Fila(const QStringList &celdas) {
    // Cell 0 is skipped, since celda(0) answers kIndice. Cells 1 onward are joined into texto_,
    // and fin_[c] is the end offset of cell c. For example, cells 1 and 2 holding "12" and "LU1AA"
    // give texto_ "12LU1AA", fin_[1] = 2 and fin_[2] = 7. Cells missing from a short list become
    // empty, because fin_ repeats the previous offset.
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

// Same layout as the list constructor. Here all kColumnas views are present, so no cell is padded.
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

// Cell c is the slice between fin_[c-1] and fin_[c]. The view points into texto_, so it is valid
// only while this Fila lives unchanged.
QStringView ModeloBusqueda::Fila::celda(int c) const {
    if (c == 0)
        return kIndice;
    if (c < 0 || c >= kColumnas)
        return {};
    return QStringView(texto_).mid(fin_[c - 1], fin_[c] - fin_[c - 1]);
}

// Gives the full row, with cell 0 first, in the column order of encabezados().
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
    // Gives one header per column, in the order of the Fila cells.
    static const QStringList h = {
        "Indice", "ID", "Estación", "Banda", "Frec", "Modo", "RSe", "RSr", "Fecha", "Hora UTC", "MiCall",
        "Operador", "Observaciones", "Mi Grilla", "Su Grilla", "PvO", "Satélite", "Provincia", "SOTA",
        "MYPOTA", "POTA", "MYSOTA"};
    return h;
}

const QList<int> &ModeloBusqueda::anchos() {
    // Gives the widths in header order. The Indice and ID columns get 0.
    static const QList<int> w = {0, 0, 1000, 750, 750, 750, 750, 750, 1300, 1000, 1000,
                                 1000, 3000, 1000, 1000, 1000, 1000, 1000, 1500, 1500, 1500, 1500};
    return w;
}

ModeloBusqueda::ModeloBusqueda(Programa &p, QObject *padre) : QAbstractTableModel(padre), p_(p) {}

// Clears the list, the rewritten and removed ids, and the read failure, and releases their memory.
// The sort state (ordenActivo_, columnaOrden_, orden_) is kept, so the next mostrar lists in the
// same order.
void ModeloBusqueda::vaciar(int columnas) {
    beginResetModel();
    fuente_ = FuenteLista{};
    ids_.clear();
    ids_.shrink_to_fit();
    filas_.clear();
    filas_.squeeze();
    pos_ = PosicionLog{};
    fuera_.clear();
    quitadas_.clear();
    falloLectura_.clear();
    total_ = 0;
    columnas_ = columnas;
    endResetModel();
}

// vaciar publishes the empty model with its own reset. The second reset covers the new rows. If
// listar throws, the model is left empty and endResetModel runs before the rethrow, so the view's
// begin/end pair stays balanced.
void ModeloBusqueda::mostrar(const FuenteLista &fuente, int columnas) {
    vaciar(columnas);
    if (fuente.tipo == FuenteLista::Tipo::Vacia)
        return;
    beginResetModel();
    fuente_ = fuente;
    try {
        listar();
    } catch (...) {
        quedarVacia();
        endResetModel();
        throw;
    }
    endResetModel();
}

// With pos_.fin set, no further page is fetched. fuera_ and quitadas_ are left as they are.
void ModeloBusqueda::quedarVacia() {
    fuente_ = FuenteLista{};
    ids_.clear();
    filas_.clear();
    pos_ = PosicionLog{};
    pos_.fin = true;
    porIds_ = false;
    total_ = 0;
}

// Paged mode needs a whole log with no sort and no removed rows. Every other case takes the ids
// path below. After the first page, total_ is the base count until the log's end is reached. From
// then on it is the number of ids actually listed, which can be lower because skipped ids are not
// counted.
void ModeloBusqueda::listar() {
    ids_.clear();
    filas_.clear();
    falloLectura_.clear();
    pos_ = PosicionLog{};
    porIds_ = false;
    if (fuente_.tipo == FuenteLista::Tipo::LogEntero && !ordenActivo_ && quitadas_.isEmpty()) {
        // Newest first on the date index: the count is kept by the base, the rows come by pages.
        total_ = p_.base().contarQSOs(p_.NombreLogActual);
        std::vector<long long> nuevos;
        leerPagina(nuevos);
        ids_ = std::move(nuevos);
        if (pos_.fin)
            total_ = static_cast<long long>(ids_.size());
        return;
    }
    // In id mode, paging is finished from the start. total_ is exact, and rows are read by id on
    // demand.
    pos_.fin = true;
    porIds_ = true;
    if (fuente_.tipo == FuenteLista::Tipo::Ids && !ordenActivo_ && quitadas_.isEmpty())
        ids_ = fuente_.ids;
    else
        ids_ = IdsDeLista(p_, fuente_, ordenActivo_ ? OrdenDeColumna(columnaOrden_, orden_) : OrdenPredeterminado(),
                          quitadas_);
    total_ = static_cast<long long>(ids_.size());
}

// Continues from pos_ for up to kPagina rows. New ids go to nuevos, and their cells are cached in
// filas_.
void ModeloBusqueda::leerPagina(std::vector<long long> &nuevos) const {
    LeerPaginaLog(p_, pos_, kPagina, fuente_.forma, [&](const CeldasFila &c) {
        const long long id = idDe(c[1]);
        if (fuera_.contains(id) || filas_.contains(id))
            return; // rewritten or removed here, or met again after its key changed
        nuevos.push_back(id);
        filas_.insert(id, Fila(c));
    });
}

// Makes row r available. In paged mode, pages are read until ids_ reaches row r or the log ends,
// and each batch is announced to the view as inserted rows. The const_cast lets data(), which is
// const, trigger these inserts.
void ModeloBusqueda::asegurar(int r) const {
    if (r < 0)
        return;
    if (porPaginas()) {
        auto *m = const_cast<ModeloBusqueda *>(this);
        while (static_cast<size_t>(r) >= ids_.size() && !pos_.fin) {
            std::vector<long long> nuevos;
            auto agregar = [&] {
                if (nuevos.empty())
                    return;
                const int antes = static_cast<int>(ids_.size());
                m->beginInsertRows({}, antes, antes + static_cast<int>(nuevos.size()) - 1);
                ids_.insert(ids_.end(), nuevos.begin(), nuevos.end());
                m->endInsertRows();
            };
            try {
                leerPagina(nuevos);
            } catch (...) {
                agregar(); // the rows read before the failure: the reading has moved past them
                throw;
            }
            agregar();
        }
        if (pos_.fin)
            m->total_ = static_cast<long long>(ids_.size());
        return;
    }
    // Nothing to read when r is past the ids or already cached.
    if (static_cast<size_t>(r) >= ids_.size() || filas_.contains(ids_[r]))
        return;
    // The page around row r, the rows not read yet.
    const int inicio = r - r % kPagina;
    const int fin = std::min<int>(inicio + kPagina, static_cast<int>(ids_.size()));
    std::vector<long long> faltan;
    for (int i = inicio; i < fin; ++i)
        if (!filas_.contains(ids_[i]))
            faltan.push_back(ids_[i]);
    LeerFilasPorId(p_, faltan.data(), static_cast<int>(faltan.size()), fuente_.forma,
                   [this](const CeldasFila &c) { filas_.insert(idDe(c[1]), Fila(c)); });
    // A row gone from the base meanwhile shows its id alone.
    for (long long id : faltan)
        if (!filas_.contains(id)) {
            QStringList vacia(kColumnas);
            vacia[1] = QString::number(id);
            filas_.insert(id, Fila(vacia));
        }
}

// The bound is filas(), not ids_.size(). It answers null when the row is still not read. The
// pointer lives in filas_ and is valid only until filas_ next changes.
const ModeloBusqueda::Fila *ModeloBusqueda::filaLeida(int r) const {
    if (r < 0 || r >= filas())
        return nullptr;
    asegurar(r);
    if (static_cast<size_t>(r) >= ids_.size())
        return nullptr;
    auto it = filas_.constFind(ids_[r]);
    return it == filas_.constEnd() ? nullptr : &it.value();
}

QStringList ModeloBusqueda::fila(int r) const {
    const Fila *f = filaLeida(r);
    return f ? f->celdas() : QStringList();
}

QString ModeloBusqueda::celda(int r, int c) const {
    const Fila *f = filaLeida(r);
    return f ? f->celda(c).toString() : QString();
}

// Searches the listed ids first. In id mode, and for ids rewritten or removed here, absence is
// final.
int ModeloBusqueda::filaDeId(long long id) const {
    auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it != ids_.end())
        return static_cast<int>(it - ids_.begin());
    if (!porPaginas() || fuera_.contains(id))
        return -1;
    // Not read yet: read on when the base holds it in this list.
    QVariantList valores = fuente_.valores;
    valores << id;
    // The list condition with its values, followed by the id as the last parameter, confirms that
    // the base holds this QSO in the list before paging on for it.
    QSqlQuery q = p_.base().ejecutar(QStringLiteral("SELECT 1 FROM Tabla1 WHERE (") + fuente_.condicion +
                                         QStringLiteral(") AND id=?"),
                                     valores);
    if (!q.next())
        return -1;
    while (!pos_.fin) {
        const size_t antes = ids_.size();
        asegurar(static_cast<int>(antes));
        for (size_t i = antes; i < ids_.size(); ++i)
            if (ids_[i] == id)
                return static_cast<int>(i);
        // Stops a round that added no row, so the loop cannot spin.
        if (ids_.size() == antes)
            break;
    }
    return -1;
}

// Pads the row to kColumnas cells and forces cell 1 to the row's own id. Marking the id in fuera_
// keeps later page reads from listing the base's version again, and lets sort keep these cells.
void ModeloBusqueda::reescribir(int r, const QStringList &celdas) {
    if (r < 0 || static_cast<size_t>(r) >= ids_.size())
        return;
    QStringList nuevas = celdas;
    while (nuevas.size() < kColumnas)
        nuevas << QString();
    const long long id = ids_[r];
    nuevas[1] = QString::number(id);
    filas_.insert(id, Fila(nuevas));
    fuera_.insert(id);
    emit dataChanged(index(r, 0), index(r, columnas_ - 1));
}

// Besides removing the row, the id goes into quitadas_. From the next listar on, the list is built
// by IdsDeLista without it, since paged mode requires quitadas_ to be empty.
void ModeloBusqueda::quitar(int r) {
    if (r < 0 || static_cast<size_t>(r) >= ids_.size())
        return;
    const long long id = ids_[r];
    beginRemoveRows({}, r, r);
    ids_.erase(ids_.begin() + r);
    filas_.remove(id);
    fuera_.insert(id);
    quitadas_ << id;
    --total_;
    endRemoveRows();
}

// An out-of-range column is ignored. The order is stored even for an empty list, so the next
// mostrar uses it. listar clears filas_, so rewritten rows are saved before it and put back after
// it.
void ModeloBusqueda::sort(int columna, Qt::SortOrder orden) {
    if (columna < 0 || columna >= kColumnas)
        return;
    ordenActivo_ = true;
    columnaOrden_ = columna;
    orden_ = orden;
    if (fuente_.tipo == FuenteLista::Tipo::Vacia)
        return;
    // The rows rewritten here keep the cells shown; the base sorts the list.
    QHash<long long, Fila> reescritas;
    for (long long id : std::as_const(fuera_)) {
        auto it = filas_.constFind(id);
        if (it != filas_.constEnd())
            reescritas.insert(id, it.value());
    }
    beginResetModel();
    try {
        listar();
    } catch (...) {
        quedarVacia();
        endResetModel();
        throw;
    }
    for (auto it = reescritas.constBegin(); it != reescritas.constEnd(); ++it)
        filas_.insert(it.key(), it.value());
    endResetModel();
}

// In paged mode, only the rows read so far are counted. fetchMore adds more as the view scrolls.
int ModeloBusqueda::rowCount(const QModelIndex &padre) const {
    if (padre.isValid())
        return 0;
    return porPaginas() ? static_cast<int>(ids_.size()) : filas();
}

int ModeloBusqueda::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : columnas_; }

// Stays true in paged mode even after the log's end. fetchMore then adds nothing, because asegurar
// stops at pos_.fin.
bool ModeloBusqueda::canFetchMore(const QModelIndex &padre) const { return !padre.isValid() && porPaginas(); }

// Asks for the row just past the last one read, which brings the next page. Only ErrorBase is
// caught; any other exception propagates.
void ModeloBusqueda::fetchMore(const QModelIndex &padre) {
    if (padre.isValid() || !porPaginas())
        return;
    try {
        asegurar(static_cast<int>(ids_.size()));
    } catch (const ErrorBase &e) {
        // The base failed while scrolling: the list keeps what it holds, known to be incomplete.
        pos_.fin = true;
        falloLectura_ = e.texto;
    }
}

QVariant ModeloBusqueda::data(const QModelIndex &i, int rol) const {
    if (!i.isValid() || i.row() >= rowCount() || i.column() >= columnas_)
        return {};
    // A base error while reading gives an empty cell instead of an exception inside the view.
    if (rol == Qt::DisplayRole) {
        try {
            const Fila *f = filaLeida(i.row());
            return f ? f->celda(i.column()).toString() : QString();
        } catch (const ErrorBase &) {
            return QString(); // read again by the next reader that asks for it
        }
    }
    if (rol == Qt::ForegroundRole && i.column() >= 1)
        return QColor(0x00, 0x40, 0x00); // &H004000
    return {};
}

QVariant ModeloBusqueda::headerData(int seccion, Qt::Orientation o, int rol) const {
    if (o == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < columnas_)
        return encabezados().at(seccion);
    return QAbstractTableModel::headerData(seccion, o, rol);
}

// ---------------------------------------------------------------------------------------------
// Lectura

ModeloBusqueda::Lectura::Lectura(const ModeloBusqueda &m) : m_(m), pos_(m.pos_) {}

// Returns the rows in list order, then an empty list at the end. Lectura starts from a copy of
// pos_, so its reading never advances the model's own paging. In id mode, rows are first streamed
// by a FlujoLista with the same order and exclusions. Each streamed row is accepted only while its
// id matches ids_[r]. On the first mismatch or end of stream, the stream is dropped for good and
// reading goes on by pages.
QStringList ModeloBusqueda::Lectura::siguiente() {
    if (!m_.falloLectura_.isEmpty())
        throw ErrorBase(m_.falloLectura_); // rows the view could not read are missing from the list
    const int r = proxima_;
    // The end is judged by filas(), the model's row count.
    if (r >= m_.filas())
        return {};
    const size_t conocidas = m_.ids_.size();
    // A stream is tried only when the current page is used up, and never again after it failed
    // once.
    if (m_.porIds_ && !sinFlujo_ && enPagina_ >= pagina_.size()) {
        if (!flujo_)
            flujo_ = std::make_unique<FlujoLista>(
                m_.p_, m_.fuente_, m_.ordenActivo_ ? OrdenDeColumna(m_.columnaOrden_, m_.orden_) : OrdenPredeterminado(),
                m_.quitadas_);
        CeldasFila celdas;
        if (static_cast<size_t>(r) < conocidas && flujo_->siguiente(celdas) && idDe(celdas[1]) == m_.ids_[r]) {
            ++proxima_;
            auto g = m_.filas_.constFind(m_.ids_[r]); // a row rewritten here keeps its cells
            return g != m_.filas_.constEnd() ? g.value().celdas() : CeldasALista(celdas);
        }
        sinFlujo_ = true;
        flujo_.reset();
    }
    // Refills the page once it is used up. kPaginaLectura sets the size of each refill.
    if (enPagina_ >= pagina_.size()) {
        pagina_.clear();
        enPagina_ = 0;
        if (static_cast<size_t>(r) < conocidas) {
            // The next page of known rows: those the list holds, the others read here and not kept.
            const int fin = std::min<int>(r + kPaginaLectura, static_cast<int>(conocidas));
            std::vector<long long> faltan;
            for (int i = r; i < fin; ++i)
                if (!m_.filas_.contains(m_.ids_[i]))
                    faltan.push_back(m_.ids_[i]);
            QHash<long long, Fila> leidas;
            LeerFilasPorId(m_.p_, faltan.data(), static_cast<int>(faltan.size()), m_.fuente_.forma,
                           [&](const CeldasFila &c) { leidas.insert(idDe(c[1]), Fila(c)); });
            for (int i = r; i < fin; ++i) {
                auto g = m_.filas_.constFind(m_.ids_[i]);
                pagina_.push_back(g != m_.filas_.constEnd() ? g.value() : leidas.value(m_.ids_[i]));
            }
        } else {
            // Beyond the rows the list has read: on through the whole log, page by page.
            while (pagina_.empty() && !pos_.fin)
                LeerPaginaLog(m_.p_, pos_, kPaginaLectura, m_.fuente_.forma, [&](const CeldasFila &c) {
                    const long long id = idDe(c[1]);
                    if (!m_.fuera_.contains(id) && !m_.filas_.contains(id))
                        pagina_.push_back(Fila(c));
                });
            // The log ended with nothing new, so the reading ends.
            if (pagina_.empty())
                return {};
        }
    }
    ++proxima_;
    return pagina_[enPagina_++].celdas();
}

/*
 * Backs the contest window's QSO list with a twelve-column table model and fills it from the log
 * database. CargarListaConcurso replaces every row with the contest's QSOs newest first, while
 * AgregarFilaConcurso puts one row on top. Each row takes its report from ReporteConcurso and its
 * colour from AvanzarColorFila, which flips a colour kept in Programa so that consecutive rows
 * alternate across calls. TrabajadoAntes separately rebuilds the worked-before tree with the
 * station's earlier QSOs on the same mode and band, and shows its frame only when it finds any.
 */
#include "ListaConcurso.h"

#include "Form4.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "logstore/ReglasBanda.h"
#include "platform/Runtime.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QTreeWidget>

// ---------------------------------------------------------------------------------------------
// ModeloConcurso

ModeloConcurso::ModeloConcurso(QObject *padre) : QAbstractTableModel(padre) {}

const QStringList &ModeloConcurso::encabezados() {
    static const QStringList h = {"Indice", "ID", "Frec", "Modo", "Fecha", "Hora",
                                  "Estación", "RSe", "SerieE", "Corresponsal", "RSr", "SerieR"};
    return h;
}

// Widths are in twips; the two leading zeros give the index and id columns no width.
const QList<int> &ModeloConcurso::anchosIniciales() {
    static const QList<int> w = {0, 0, 750, 750, 1500, 750, 1000, 750, 750, 2000, 750, 750};
    return w;
}

const QList<int> &ModeloConcurso::anchosAbiertos() {
    static const QList<int> w = {0, 0, 750, 750, 1500, 1000, 1500, 750, 1500, 2000, 750, 1500};
    return w;
}

// The table is flat: a valid parent has no children, so views ask only the root for rows and
// columns.
int ModeloConcurso::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(filas_.size()); }

int ModeloConcurso::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : 12; }

QVariant ModeloConcurso::data(const QModelIndex &i, int rol) const {
    if (!i.isValid() || i.row() >= int(filas_.size()))
        return {};
    const Fila &f = filas_[i.row()];
    if (rol == Qt::DisplayRole)
        return f.celdas[i.column()];
    // Column 0 keeps the view's default colour, and cells 1 to 11 show the row's &HBBGGRR colour.
    // For example, 0x004000 gives RGB(0, 64, 0).
    if (rol == Qt::ForegroundRole && i.column() > 0)
        return ColorVB(f.color);
    return {};
}

QVariant ModeloConcurso::headerData(int seccion, Qt::Orientation o, int rol) const {
    if (o == Qt::Horizontal && rol == Qt::DisplayRole)
        return encabezados_.value(seccion);
    return {};
}

QString ModeloConcurso::celda(int fila, int columna) const {
    // Out-of-range coordinates give an empty string, unlike fila(), which indexes directly.
    if (fila < 0 || fila >= int(filas_.size()) || columna < 0 || columna >= 12)
        return {};
    return filas_[fila].celdas[columna];
}

void ModeloConcurso::vaciar() {
    beginResetModel();
    filas_.clear();
    endResetModel();
}

void ModeloConcurso::agregar(const QList<Fila> &filas) {
    if (filas.isEmpty())
        return;
    // The new rows are announced at the end: with 3 rows and 2 added, the range is rows 3 to 4.
    // The empty case returns earlier because its range would end before it starts.
    beginInsertRows({}, int(filas_.size()), int(filas_.size() + filas.size() - 1));
    filas_.insert(filas_.end(), filas.begin(), filas.end());
    endInsertRows();
}

void ModeloConcurso::insertarArriba(const Fila &f) {
    // Only row 0 is announced; the existing rows move down by one in the view.
    beginInsertRows({}, 0, 0);
    filas_.push_front(f);
    endInsertRows();
}

void ModeloConcurso::ponerEncabezados(const QStringList &h) {
    encabezados_ = h;
    // Sections 0 to 11 cover all twelve columns.
    emit headerDataChanged(Qt::Horizontal, 0, 11);
}

// ---------------------------------------------------------------------------------------------

QString ReporteConcurso(const QString &modo) {
    // SSB and FM take the two-digit phone report; CW or any other mode, including an empty one,
    // gets "599".
    return (modo == QLatin1String("SSB") || modo == QLatin1String("FM")) ? QStringLiteral("59")
                                                                          : QStringLiteral("599");
}

quint32 AvanzarColorFila(Programa &p) {
    // The value is kept in Programa, so it carries over between loads. Starting from 0, the rows
    // get 0x004000, 0, 0x004000, and so on.
    p.ColorFilaConcurso = p.ColorFilaConcurso == 0x004000 ? 0 : 0x004000;
    return p.ColorFilaConcurso;
}

// Splits &HBBGGRR: the low byte is red and the high byte is blue.
QColor ColorVB(quint32 bgr) { return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff)); }

namespace {
// Rows come newest first by id, and rows with an empty mode are left out. CargarListaConcurso
// reads the selected columns by their positions 0 to 8.
const char *kConsultaLista = "SELECT id, Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR FROM Tabla2 "
                             "WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id DESC";

ModeloConcurso::Fila filaDe(Programa &p, const QString &id, const QString &modo, const QString &banda,
                            const QString &micall, const QString &estacion, const QString &fecha,
                            const QString &hora, const QString &rse, const QString &rsr) {
    ModeloConcurso::Fila f;
    const QString reporte = ReporteConcurso(modo);
    // The cells follow the model's layout, not the query's order: the own call goes to cell 6, the
    // worked station to cell 9, and the derived report fills both cells 7 and 10.
    f.celdas = {QStringLiteral("nombre1"), id, banda, modo, fecha, hora, micall, reporte, rse, estacion, reporte, rsr};
    // Every row built advances the shared colour, so the alternation follows the order in which
    // rows are built.
    f.color = AvanzarColorFila(p);
    return f;
}
} // namespace

void CargarListaConcurso(Programa &p, const QString &concurso) {
    Form4 &f = p.form4();
    // The view stays hidden while the query runs and the model is refilled.
    f.ListView2->hide();
    QSqlQuery q = p.base().ejecutar(QString::fromLatin1(kConsultaLista), {concurso});
    QList<ModeloConcurso::Fila> filas;
    QString ultimaRSE;
    while (q.next()) {
        filas << filaDe(p, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                        q.value(8).toString());
        // Rows arrive newest first, so after the loop this holds the sent exchange of the oldest
        // QSO; it stays empty when there are no rows.
        ultimaRSE = q.value(7).toString();
    }
    // The rows are collected first and then handed over in one insert after the reset.
    f.modelo->vaciar();
    f.modelo->agregar(filas);
    f.ListView2->show();
    // For example, 42 rows give "42 QSOs ".
    f.Label9->setText(QString::number(filas.size()) + QStringLiteral(" QSOs "));
    f.Label4->setText(ultimaRSE);
}

void AgregarFilaConcurso(Programa &p, const QString &concurso, const QStringList &v) {
    if (concurso == QLatin1String("Label2"))
        return;
    // The row's id is the contest's highest id with a mode, read back from the database. The other
    // cells come from v, and any entry missing from v becomes an empty cell.
    QSqlQuery q = p.base().ejecutar(
        QStringLiteral("SELECT id FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id DESC LIMIT 1"), {concurso});
    if (!q.next())
        return;
    // v: Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, ...
    Form4 &f = p.form4();
    f.modelo->insertarArriba(filaDe(p, q.value(0).toString(), v.value(0), v.value(1), v.value(2), v.value(3),
                                    v.value(4), v.value(5), v.value(6), v.value(7)));
}

bool TrabajadoAntes(Programa &p, const QString &estacion, QString &modo, const QString &banda) {
    Form4 &f = p.form4();
    QTreeWidget *l = f.ListView1;
    // The tree is cleared, and its ten columns, captions and widths are set again on every call.
    l->clear();
    static const QStringList h = {"Indice", "ID", "Frec", "Modo", "Fecha", "Hora",
                                  "Estación", "SerieE", "Corresponsal", "SerieR"};
    static const int w[] = {0, 0, 750, 1000, 1500, 1000, 1500, 1200, 1500, 1200};
    l->setColumnCount(10);
    l->setHeaderLabels(h);
    QList<int> anchos;
    for (int i = 0; i < 10; ++i) {
        // Converts twips to pixels at 15 twips a pixel, so 1500 becomes 100. Columns of width 0,
        // the index and id, are hidden.
        anchos << w[i] / 15;
        l->setColumnHidden(i, w[i] == 0);
    }
    AjustarColumnas(l, anchos, ZoomDe(l));
    // modo is a reference, so the caller sees "SSB" afterwards.
    if (modo == QLatin1String("PH"))
        modo = QStringLiteral("SSB");
    // The rows of the band and of an empty band; MismaBanda decides on each with its kHz.
    QSqlQuery q = p.base().ejecutar(
        QStringLiteral("SELECT id, Banda, Modo, Fecha, Hora, MyCall, RSE, Estacion, RSR, Frecuencia FROM Tabla2 "
                       "WHERE \"Nombre Log\"=? AND Estacion=? AND coalesce(Modo,'') COLLATE NOCASE=? "
                       "AND (coalesce(Banda,'') COLLATE NOCASE=? OR coalesce(Banda,'')='') "
                       "ORDER BY Fecha DESC, Hora DESC, id DESC"),
        {f.Label2->text(), estacion, modo, banda});
    bool hay = false;
    QList<QTreeWidgetItem *> filas;
    while (q.next()) {
        // Only rows that MismaBanda accepts are listed. The frequency in column 9 lets it place
        // rows whose band is empty.
        if (!MismaBanda({banda}, {q.value(1).toString(), rt::val(q.value(9).toString())}))
            continue;
        hay = true;
        auto *it = new QTreeWidgetItem(QStringList{QStringLiteral("nombre2"), q.value(0).toString(), q.value(1).toString(),
                                                   q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                                                   q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                                                   q.value(8).toString()});
        // Only the id column is coloured, in dark green.
        it->setForeground(1, ColorVB(0x004000));
        filas << it;
    }
    // With no rows the tree stays empty and Frame4 is left as it was.
    if (hay) {
        l->addTopLevelItems(filas);
        f.Frame4->show();
    }
    return hay;
}

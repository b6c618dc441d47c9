/*
 * Loads one page of kFilasPorPagina QSOs of the current log into Form1's ListView2.
 * CargarPaginaLog hides the list, counts the log's QSOs and sets the page labels and navigation
 * buttons. listarPagina then queries one page, and filaQSO turns each row into a tree item. A
 * missing-column error triggers one schema upgrade and a retry, and only rows with a non-empty
 * mode are listed.
 */
#include "PaginaLog.h"

#include "Estructura.h"
#include "Leyenda.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {
const char *kColumnas =
    "id, Estacion, Banda, Frecuencia, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, Obs, MiGrid, SuGrid, "
    "PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA";

// Column 0 gets a fixed text. The 21 query values fill columns 1 to 21 in kColumnas order, so
// index 7 is Fecha, 8 is Hora, and 14 onward are PvO through MYSOTA.
QTreeWidgetItem *filaQSO(const QSqlQuery &q) {
    QStringList celdas;
    celdas << QStringLiteral("nombre1");
    for (int c = 0; c < 21; ++c) {
        QString v = q.value(c).toString();
        if (c == 8) // "Hora UTC": hours and minutes
            v = v.left(5);
        else if (c == 7) { // "Fecha": dd/mm/yyyy
            const QDate d = rt::leerFecha(v);
            if (d.isValid())
                v = rt::textoFecha(d);
        } else if (c >= 14)
            v = v.trimmed();
        celdas << v;
    }
    auto *item = new QTreeWidgetItem(celdas);
    // Only the 21 data columns are coloured; column 0 keeps the default colour.
    const QColor verde(0x00, 0x40, 0x00); // &H004000
    for (int c = 1; c < 22; ++c)
        item->setForeground(c, verde);
    return item;
}

void mostrarBotones(Form1 &f, bool visibles) {
    for (QPushButton *b : {f.anterior, f.menos, f.mas, f.ultima, f.Command8})
        b->setVisible(visibles);
}

void finCarga(Form1 &f) {
    mostrarBotones(f, true);
    f.Label9->hide();
    f.ProgressBar1->hide();
}

// Fills the page; returns false after a failure that must end the load.
void listarPagina(Programa &p, Form1 &f, long long n, int desde) {
    // desde is 1-based, and values below 1 start at the first row. A start at or past the count
    // lists nothing.
    const long long inicio = desde < 1 ? 0 : desde - 1;
    if (inicio >= n)
        return;
    const long long filas = std::min<long long>(kFilasPorPagina, n - inicio);
    const QString base = QStringLiteral("SELECT %1 FROM Tabla1 WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY ")
                             .arg(QLatin1String(kColumnas));
    QSqlQuery q;
    // Example with n=100 and desde=81: inicio is 80, which exceeds 50, so filas is 20 and the
    // offset is 100-80-20=0 in ascending order. Reversing those 20 rows gives the same
    // newest-first rows as offset 80 descending.
    bool invertida = inicio > n / 2;
    if (!invertida) {
        q = p.base().ejecutar(base + QStringLiteral(FECHA_ORDEN " DESC, Hora DESC, id DESC LIMIT ? OFFSET ?"),
                              {p.NombreLogActual, filas, inicio});
    } else {
        // Pages near the end are read from the oldest QSO backwards: the same order, mirrored.
        q = p.base().ejecutar(base + QStringLiteral(FECHA_ORDEN " ASC, Hora ASC, id ASC LIMIT ? OFFSET ?"),
                              {p.NombreLogActual, filas, n - inicio - filas});
    }
    QList<QTreeWidgetItem *> items;
    while (q.next())
        items << filaQSO(q);
    if (invertida)
        std::reverse(items.begin(), items.end());
    f.ProgressBar1->show();
    f.ListView2->addTopLevelItems(items);
    // Set once, to the number of rows loaded, within the 0..kFilasPorPagina range the caller set.
    f.ProgressBar1->setValue(static_cast<int>(items.size()));
}
} // namespace

// The nombreLog argument is ignored; the page is always taken from p.NombreLogActual.
void CargarPaginaLog(Programa &p, const QString & /*nombreLog*/, int desde) {
    Form1 &f = p.form1();
    f.ListView2->hide();
    f.Label9->setText(QStringLiteral("Cargando log ..."));
    f.Label9->show();
    f.ProgressBar1->setRange(0, kFilasPorPagina);
    f.ProgressBar1->setValue(0);
    p.ceder();

    bool reintentado = false;
    for (;;) {
        mostrarBotones(f, false);
        // Single quotes are removed from the stored current name itself, so the change lasts
        // beyond this load.
        p.NombreLogActual.remove('\'');
        const long long n = p.base().contarQSOs(p.NombreLogActual);
        p.ceder();

        // Ceiling division: n=41 gives 3 pages. n=0 gives 0, and the total label then shows "1".
        p.TotalPaginas = static_cast<int>((n + kFilasPorPagina - 1) / kFilasPorPagina);
        // Only a load from the first row resets PaginaActual; any other load keeps the page number
        // the caller set.
        if (desde == 1)
            p.PaginaActual = 1;
        p.PrimerRegistroPagina = desde;
        f.txt_pagina->setText(QString::number(p.PaginaActual));
        f.txt_total->setText(p.TotalPaginas == 0 ? QStringLiteral("1") : QString::number(p.TotalPaginas));

        const bool varias = n > kFilasPorPagina;
        const bool primera = p.PaginaActual == 1;
        // On a single page the first page is also the last, but "!primera" keeps it from counting
        // as last. "varias" disables all four buttons in that case anyway.
        const bool ultimaPag = p.PaginaActual == p.TotalPaginas && !primera;
        f.anterior->setEnabled(varias && !primera);
        f.menos->setEnabled(varias && !primera);
        f.mas->setEnabled(varias && !ultimaPag);
        f.ultima->setEnabled(varias && !ultimaPag);

        try {
            listarPagina(p, f, n, desde);
        } catch (const ErrorBase &e) {
            finCarga(f);
            // At most one upgrade and retry per load. A second missing-column error ends the load
            // with the list hidden.
            if (e.faltaColumna && !reintentado) {
                reintentado = true;
                ActualizarEstructuraBase(p);
                continue;
            }
            return; // the list stays hidden until the next load
        }
        f.ListView2->show();
        f.Label6->setText(ConstruirLeyenda(NombreVisibleDeLog(p.NombreLogActual), n));
        finCarga(f);
        p.ceder();
        return;
    }
}

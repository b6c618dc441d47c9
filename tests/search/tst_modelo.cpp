// The search list's model: it reads a long list as it is shown, and every reader that asks for
// row n by number, or walks the whole list, still sees every row in the list's order.
#include "LogDeBusqueda.h"
#include "ProgramaDePrueba.h"
#include "search/Busqueda.h"
#include "search/ModeloBusqueda.h"

#include <QtTest>

namespace {
// n QSOs of log "Largo": dates spread over years, several on the same date and time, some with
// no stored time or date, and rows of another log between them.
void cargarLogLargo(ProgramaDePrueba &t, int n) {
    t->base().transaccion([&] {
        for (int i = 0; i < n; ++i) {
            const QDate d = QDate(2010, 1, 1).addDays((i * 37) % 4000);
            QVariant hora = QStringLiteral("%1:%2").arg(i % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0'));
            QVariant fecha = d.toString("dd/MM/yyyy");
            if (i % 97 == 5)
                hora = QVariant();
            if (i % 211 == 7)
                fecha = QVariant();
            if (i % 50 == 0 && i > 0) { // same date and time as the QSO before
                fecha = QDate(2010, 1, 1).addDays(((i - 1) * 37) % 4000).toString("dd/MM/yyyy");
                hora = QStringLiteral("%1:%2")
                           .arg((i - 1) % 24, 2, 10, QChar('0'))
                           .arg((i - 1) % 60, 2, 10, QChar('0'));
            }
            t->base().ejecutar("INSERT INTO Tabla1 (Modo, Banda, Estacion, Fecha, Hora, \"Nombre Log\", Frecuencia) "
                               "VALUES ('SSB', ?, ?, ?, ?, 'Largo', ?)",
                               {i % 3 ? "20m" : "40m", QStringLiteral("LU%1ABC").arg(i % 10), fecha, hora,
                                QString::number(7 + i % 20)});
            if (i % 10 == 0)
                t->base().ejecutar("INSERT INTO Tabla1 (Modo, Estacion, Fecha, Hora, \"Nombre Log\") "
                                   "VALUES ('CW', 'EA1X', '01/01/2015', '10:00', 'Otro')");
        }
    });
    t->NombreLogActual = QStringLiteral("Largo");
}

QList<long long> idsLeidos(ModeloBusqueda &m) {
    QList<long long> l;
    for (int r = 0; r < m.filas(); ++r)
        l << m.fila(r).at(1).toLongLong();
    return l;
}

QList<long long> idsDeLectura(const ModeloBusqueda &m) {
    QList<long long> l;
    ModeloBusqueda::Lectura lectura(m);
    for (QStringList f = lectura.siguiente(); !f.isEmpty(); f = lectura.siguiente())
        l << f.at(1).toLongLong();
    return l;
}

QList<long long> idsEnElOrdenDe(ProgramaDePrueba &t, const QString &orden) {
    QList<long long> l;
    for (const QVariantList &f : t.filas("SELECT id FROM Tabla1 WHERE \"Nombre Log\"='Largo' AND Modo<>'' ORDER BY " +
                                         orden))
        l << f[0].toLongLong();
    return l;
}
} // namespace

class TstModelo : public QObject {
    Q_OBJECT
private slots:
    // The whole log opens with one page read; row n by number, the view's fetches and a walk of
    // the whole list all give every row once, newest first, rows with no date or time last.
    void logEnteroPorPaginas() {
        ProgramaDePrueba t;
        cargarLogLargo(t, 1200);
        ModeloBusqueda m(t.p());
        m.mostrar(FuenteLogCompleto(t.p()));
        QCOMPARE(m.filas(), 1200);
        QCOMPARE(m.rowCount(), ModeloBusqueda::kPagina);
        QVERIFY(m.canFetchMore({}));
        m.fetchMore({});
        QCOMPARE(m.rowCount(), 2 * ModeloBusqueda::kPagina);

        QList<long long> esperados;
        ListarLogCompleto(t.p(), [&](const CeldasFila &c) { esperados << c[1].toLongLong(); });
        const QList<long long> sinNulos = idsEnElOrdenDe(
            t, "(Fecha IS NULL OR Hora IS NULL), " FECHA_ORDEN " DESC, Hora DESC, id DESC");
        const QList<long long> walk = idsDeLectura(m); // before the rows are read into the list
        QCOMPARE(walk.size(), 1200);
        QCOMPARE(walk.mid(0, 1000), sinNulos.mid(0, 1000));
        QCOMPARE(QSet<long long>(walk.begin(), walk.end()).size(), 1200);
        QCOMPARE(m.rowCount(), 2 * ModeloBusqueda::kPagina); // the walk kept nothing

        const QList<long long> porNumero = idsLeidos(m);
        QCOMPARE(porNumero, walk);
        QCOMPARE(m.rowCount(), 1200);
        QVERIFY(!m.canFetchMore({}));
        // The same rows as the streaming fill, each built the same way.
        QCOMPARE(QSet<long long>(esperados.begin(), esperados.end()), QSet<long long>(walk.begin(), walk.end()));
        QStringList primera;
        ListarLogCompleto(t.p(), [&](const CeldasFila &c) {
            if (primera.isEmpty())
                primera = CeldasALista(c);
        });
        QCOMPARE(m.fila(0), primera);
    }

    // Sorting happens in the base; rows by number and the walk follow the sorted order.
    void ordenEnLaBase_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("orden");
        QTest::addColumn<QString>("sql");
        QTest::newRow("estacion ascendente") << 2 << int(Qt::AscendingOrder) << "Estacion ASC, id ASC";
        QTest::newRow("banda descendente") << 3 << int(Qt::DescendingOrder) << "Banda DESC, id DESC";
        QTest::newRow("frecuencia como numero") << 4 << int(Qt::AscendingOrder)
                                                << "CAST(Frecuencia AS REAL) ASC, id ASC";
        QTest::newRow("id descendente") << 1 << int(Qt::DescendingOrder) << "id DESC";
    }
    void ordenEnLaBase() {
        QFETCH(int, columna);
        QFETCH(int, orden);
        QFETCH(QString, sql);
        ProgramaDePrueba t;
        cargarLogLargo(t, 700);
        ModeloBusqueda m(t.p());
        m.mostrar(FuenteLogCompleto(t.p()));
        m.sort(columna, Qt::SortOrder(orden));
        const QList<long long> esperados = idsEnElOrdenDe(t, sql);
        QCOMPARE(m.filas(), 700);
        QCOMPARE(idsDeLectura(m), esperados);
        QCOMPARE(idsLeidos(m), esperados);
    }

    // A row removed or rewritten before the rest of the list is read is neither lost nor listed
    // twice, also when its date moves it further down the list.
    void cambiosAntesDeLeerElResto() {
        ProgramaDePrueba t;
        cargarLogLargo(t, 900);
        ModeloBusqueda m(t.p());
        m.mostrar(FuenteLogCompleto(t.p()));
        const long long borrada = m.fila(3).at(1).toLongLong();
        const long long movida = m.fila(4).at(1).toLongLong();
        t->base().ejecutar("DELETE FROM Tabla1 WHERE id=?", {borrada});
        m.quitar(3);
        t->base().ejecutar("UPDATE Tabla1 SET Fecha='01/01/2011', Obs='editado' WHERE id=?", {movida});
        QStringList nueva = m.fila(3);
        nueva[12] = "editado";
        m.reescribir(3, nueva);
        QCOMPARE(m.filas(), 899);
        const QList<long long> ids = idsLeidos(m);
        QCOMPARE(ids.size(), 899);
        QCOMPARE(ids.count(movida), 1);
        QVERIFY(!ids.contains(borrada));
        QCOMPARE(m.fila(3).at(12), QString("editado"));
        QCOMPARE(m.filaDeId(movida), 3);
    }

    // A sorted list walked after edits: the walk gives the rows in the list's order, with the
    // rewritten row where the list shows it and the removed one left out.
    void lecturaDeListaOrdenadaTrasCambios() {
        ProgramaDePrueba t;
        cargarLogLargo(t, 600);
        ModeloBusqueda m(t.p());
        m.mostrar(FuenteLogCompleto(t.p()));
        m.sort(2, Qt::AscendingOrder);
        const long long borrada = m.fila(10).at(1).toLongLong();
        t->base().ejecutar("DELETE FROM Tabla1 WHERE id=?", {borrada});
        m.quitar(10);
        const long long movida = m.fila(20).at(1).toLongLong();
        t->base().ejecutar("UPDATE Tabla1 SET Estacion='ZZ9ZZ', Obs='editado' WHERE id=?", {movida});
        QStringList nueva = m.fila(20);
        nueva[2] = "ZZ9ZZ";
        nueva[12] = "editado";
        m.reescribir(20, nueva);

        QList<QStringList> caminadas;
        ModeloBusqueda::Lectura lectura(m);
        for (QStringList f = lectura.siguiente(); !f.isEmpty(); f = lectura.siguiente())
            caminadas << f;
        QCOMPARE(caminadas.size(), 599);
        for (int r = 0; r < m.filas(); ++r)
            QCOMPARE(caminadas[r], m.fila(r));
        QCOMPARE(caminadas[20].at(12), QString("editado"));
    }

    // A row far down a list that has not been read yet is found by its id.
    void filaDeIdLejana() {
        ProgramaDePrueba t;
        cargarLogLargo(t, 800);
        ModeloBusqueda m(t.p());
        m.mostrar(FuenteLogCompleto(t.p()));
        const QList<long long> orden = idsDeLectura(m);
        QCOMPARE(m.filaDeId(orden[700]), 700);
        QCOMPARE(m.filaDeId(999999), -1);
    }
};

QTEST_MAIN(TstModelo)
#include "tst_modelo.moc"

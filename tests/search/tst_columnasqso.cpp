// The QSO lists (the main window's and the search window's) show the call, the frequency and the
// province whole, with their longest usual values, on the design screen and on a larger one.
#include "../mainwindow/Principal.h"
#include "VentanaModal.h"
#include "search/Form6.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

using namespace prueba;

namespace {

struct Valores {
    const char *estacion, *frecuencia, *provincia;
};
// A 15-character call, 2 m, 70 cm and 23 cm frequencies, the longest province names.
const Valores kValores[] = {
    {"EA8/DL1ABCD/QRP", "145.500", "Santiago del Estero"},
    {"EA8/DL1ABC/P", "435.000", "Buenos Aires"},
    {"LU1ABC", "1296.100", "Tierra del Fuego"},
};

void agregarQSOs(ProgramaDePrueba &t) {
    for (const Valores &v : kValores)
        t->base().ejecutar("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, "
                           "Operador, \"Nombre Log\", Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, SOTA, "
                           "IOTA, POTA, MYSOTA) VALUES ('FM','2m','LU9ABC',?,'01/02/2025','10:00:00','59','59','',"
                           "'LU9OPR','Diario',?,'GF05','','1','',?,'','','','')",
                           {QString::fromLatin1(v.estacion), QString::fromLatin1(v.frecuencia),
                            QString::fromLatin1(v.provincia)});
}

// Every cell of the call, frequency and province columns against the width its text needs in
// the list's letters (what the list itself would give the column to show it whole).
QStringList cortados(QTreeView *lista) {
    QStringList r;
    QAbstractItemModel *m = lista->model();
    for (int fila = 0; fila < m->rowCount(); ++fila)
        for (int columna : {2, 4, 17}) {
            const QModelIndex i = m->index(fila, columna);
            const int necesita = lista->sizeHintForIndex(i).width();
            const int tiene = lista->header()->sectionSize(columna);
            if (necesita > tiene)
                r << QStringLiteral("\"%1\" (columna %2): %3 > %4")
                         .arg(i.data().toString())
                         .arg(columna)
                         .arg(necesita)
                         .arg(tiene);
        }
    if (m->rowCount() != int(std::size(kValores)))
        r << QStringLiteral("%1 filas listadas").arg(m->rowCount());
    return r;
}

} // namespace

class TstColumnasQSO : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setActiveWindow(nullptr); }

    void valoresEnteros_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QSize>("pantalla");
        for (const char *v : {"Form1", "Form6"})
            for (const QSize &s : {QSize(1366, 768), QSize(1920, 1080)})
                QTest::addRow("%s %dx%d", v, s.width(), s.height()) << QString::fromLatin1(v) << s;
    }
    void valoresEnteros() {
        QFETCH(QString, ventana);
        QFETCH(QSize, pantalla);
        ProgramaDePrueba t;
        t.escritorio().screen = pantalla;
        escribirConfig(t);
        agregarQSOs(t);
        QStringList malos;
        if (ventana == "Form1") {
            Form1 &f = cargar(t);
            f.Timer2_Timer(); // lists page 1
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QVERIFY(f.ListView2->isVisible());
            malos = cortados(f.ListView2);
        } else {
            t->NombreLogActual = QStringLiteral("Diario");
            Form6 &f = t->form6(); // shown modally, as its menu entry does
            const CorridaModal c =
                correrModal([&f]() -> QDialog * { return &f; }, [&f] { return f.Command3->isEnabled(); },
                            [&] { malos = cortados(f.ListView2); }, [&f] { f.exec(); });
            QVERIFY2(c.corrio, qPrintable(c.error));
        }
        QVERIFY2(malos.isEmpty(), qPrintable(malos.join('\n')));
    }
};

QTEST_MAIN(TstColumnasQSO)
#include "tst_columnasqso.moc"

// Provinces award figures on a program folder holding one log of 100,000 QSOs, every one with a
// province, plus 20,000 in other logs: the main window's "Provincias Argentinas" up to the window
// shown with its grid, the activation's grid build, and the grid of the search results.
#include "Banco.h"
#include "app/Programa.h"
#include "awards/Form14.h"
#include "awards/ModeloFuente.h"
#include "awards/Premio.h"
#include "awards/ReglasPremio.h"
#include "logstore/PaginaLog.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "platform/doubles/Fakes.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSqlQuery>
#include "ProgramaDePrueba.h"
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {
using banco::memoriaKB;
void poblar(Programa &p, int principal, int otros) {
    // A fixed seed makes every run insert the same rows, so figures from different runs compare on
    // the same data.
    QRandomGenerator g(42);
    const QDate inicio(2015, 1, 1);
    static const char *bandas[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "17m", "12m", "30m", "60m"};
    // PvO is drawn from these four values, one row in four each; the query plans below map '2' to
    // 2, '1' to 1 and everything else, the empty value included, to 0.
    static const char *estados[] = {"", "0", "1", "2"};
    const QStringList provincias = premio::Provincias();
    // All 120,000 inserts run in one transaction on one prepared statement, with ten placeholders
    // bound per row in the order of the addBindValue calls below.
    p.base().transaccion([&] {
        QSqlQuery q(p.base().db());
        q.prepare("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                  "\"Nombre Log\", Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA) "
                  "VALUES ('SSB',?,'LU9XYZ',?,?,?,'59','59',?,'LU9XYZ',?,'14.200','GF05',?,?,?,?,'','','','')");
        for (int i = 0; i < principal + otros; ++i) {
            const QDate d = inicio.addDays(g.bounded(4000));
            q.addBindValue(QString::fromLatin1(bandas[g.bounded(12)]));
            // A call such as "LU7KAA": a digit and one letter vary, so at most 260 distinct
            // stations.
            q.addBindValue(QStringLiteral("LU%1%2AA").arg(g.bounded(10)).arg(QChar('A' + g.bounded(26))));
            q.addBindValue(rt::textoFecha(d));
            q.addBindValue(QTime(g.bounded(24), g.bounded(60), g.bounded(60)).toString("hh:mm:ss"));
            q.addBindValue(g.bounded(4) == 0 ? QStringLiteral("Saludos desde Córdoba, tnx QSO 73") : QString());
            // The first principal rows go to "Principal" and the rest rotate over "Otro 0" to
            // "Otro 4" by i % 5, e.g. i = 100,003 gives "Otro 3".
            q.addBindValue(i < principal ? QStringLiteral("Principal") : QStringLiteral("Otro %1").arg(i % 5));
            // Two letters from C to H, two digits, then "ab", e.g. "DF37ab": 6 × 6 × 100 = 3,600
            // distinct four-character squares, which the grid query cuts with substr(SuGrid,1,4).
            q.addBindValue(QStringLiteral("%1%2%3%4ab")
                               .arg(QChar('C' + g.bounded(6)))
                               .arg(QChar('C' + g.bounded(6)))
                               .arg(g.bounded(10))
                               .arg(g.bounded(10)));
            q.addBindValue(QString::fromLatin1(estados[g.bounded(4)]));
            q.addBindValue(g.bounded(20) == 0 ? QStringLiteral("AO-91") : QString());
            // Every row, in every log, gets a province, so trim(Argento)<>'' matches them all.
            q.addBindValue(provincias[g.bounded(provincias.size())]);
            q.exec();
        }
    });
}

// Wall-clock and CPU milliseconds of a step. On a shared machine the wall figure carries the
// waits for other processes; the best of a few runs is kept.
struct Cifra {
    // Starts huge so the first tomar always takes its run.
    double pared = 1e18;
    double cpu = 0;
    // Keeps the processor time of the run with the best wall time, not the lowest processor time
    // on its own.
    void tomar(double p, double c) {
        if (p < pared) {
            pared = p;
            cpu = c;
        }
    }
};

template <typename F> Cifra medir(int veces, F &&fn) {
    Cifra r;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        // Processor time is read just outside the timer, so both figures cover the same call of
        // fn.
        const double c0 = banco::cpuHiloMs();
        t.start();
        fn();
        r.tomar(t.nsecsElapsed() / 1e6, banco::cpuHiloMs() - c0);
    }
    return r;
}

// The elapsed time and the processor time of the thread, each judged against the same target.
void linea(const char *que, const Cifra &c, double objetivo) {
    std::printf("%-58s %8.1f ms   (target <= %.0f ms) %s   processor %6.1f ms (target <= %.0f ms) %s\n", que, c.pared,
                objetivo, banco::veredicto(c.pared <= objetivo), c.cpu, objetivo, banco::veredicto(c.cpu <= objetivo));
}

// Runs abrir, which shows the award window modally; once it shows its grid, paso runs and the
// window is closed. Returns the milliseconds from the start to the grid on the screen.
std::pair<double, double> hastaLaGrilla(Programa &p, const std::function<void()> &abrir,
                                        const std::function<void()> &paso) {
    QElapsedTimer t;
    // Both stay -1 when the poll never sees the grid before abrir returns.
    double hasta = -1, cpu = -1, c0 = 0;
    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        // Once hasta is set, later timeouts return at once, so paso and close run a single time.
        if (hasta >= 0 || !p.form14Cargado())
            return;
        Form14 &f = p.form14();
        // Waits for the modal window, its Frame4 and at least 25 top-level items in ListView2
        // before timing stops.
        if (!f.isModal() || !f.isVisible() || !f.Frame4->isVisible() || f.ListView2->topLevelItemCount() < 25)
            return;
        hasta = t.nsecsElapsed() / 1e6;
        cpu = banco::cpuHiloMs() - c0;
        paso();
        f.close();
    });
    // A 1 ms poll: it fires from the event loop that runs while abrir blocks on the modal window.
    sondeo.start(1);
    c0 = banco::cpuHiloMs();
    t.start();
    abrir();
    sondeo.stop();
    return {hasta, cpu};
}

void plan(Programa &p, const QString &sql) {
    // The single placeholder in the query text is bound to "Principal"; column 3 of each plan row
    // is SQLite's detail text.
    QSqlQuery q = p.base().ejecutar("EXPLAIN QUERY PLAN " + sql, {QStringLiteral("Principal")});
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(3).toString()));
}
} // namespace

int main(int argc, char **argv) {
    // The offscreen platform lets the windows show and lay out with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramaDePrueba prueba; // temporary program folder with the supplied base and the doubles
    Programa &p = prueba.p();
    std::printf("Filling the base: 100,000 QSOs with a province in one log, 20,000 in others ...\n");
    poblar(p, 100000, 20000);
    p.NombreLogActual = "Principal";
    Form1 &f1 = p.form1();
    CargarPaginaLog(p, p.NombreLogActual, 1);
    std::printf("legend: %s\n", qPrintable(f1.Label6->text()));

    std::printf("query plans:\n");
    // NOT INDEXED makes SQLite plan a scan of Tabla1 instead of an index.
    const QString desde = " FROM Tabla1 NOT INDEXED WHERE \"Nombre Log\"=? AND Modo<>'' AND trim(Modo)<>'' AND "
                          "trim(Argento)<>''";
    plan(p, "SELECT DISTINCT trim(Argento) COLLATE BINARY, Banda COLLATE BINARY, ifnull(trim(Nombre_Sat),'')<>'', "
            "CASE ifnull(trim(PvO),'') WHEN '2' THEN 2 WHEN '1' THEN 1 ELSE 0 END" + desde);
    plan(p, "SELECT substr(SuGrid,1,4) COLLATE BINARY AS cu, max(ifnull(trim(PvO),'')='2')" + desde +
                " AND trim(substr(SuGrid,1,4))<>'' GROUP BY cu");

    Cifra abrir, activacion, grilla, lectura, busqueda;
    int filas = 0, confirmadas = 0, trabajadas = 0;
    long long memoria = -1;
    // Three rounds: each figure keeps its best wall time through Cifra::tomar.
    for (int vez = 0; vez < 3; ++vez) {
        const auto [pared, cpu] = hastaLaGrilla(p, [&] { AbrirPremioDelLog(p); }, [&] {
            Form14 &f = p.form14();
            // Memory is sampled inside paso, while the award window is still open, and the highest
            // sample over the rounds is kept.
            memoria = std::max(memoria, memoriaKB());
            filas = f.modelo->filas();
            confirmadas = f.List1->count();
            trabajadas = f.List2->count();
            activacion.tomar(medir(1, [&] { f.Form_Activate(); }).pared, 0);
            // This second activation's wall and processor times both go to Cifra::tomar and
            // replace the first one's when faster.
            const Cifra a = medir(1, [&] { f.Form_Activate(); });
            activacion.tomar(a.pared, a.cpu);
            const Cifra g = medir(1, [&] { premio::GrillaDelLog(p.base(), p.NombreLogActual); });
            grilla.tomar(g.pared, g.cpu);
        });
        abrir.tomar(pared, cpu);
    }
    std::printf("source rows %d, ContadorQSOs %lld, squares %d confirmed and %d worked\n", filas, p.ContadorQSOs,
                confirmadas, trabajadas);
    // Reading the source rows is timed apart from the window, as the best of three calls.
    lectura = medir(3, [&] { premio::LeerFuente(p.base(), p.NombreLogActual); });

    Form6 &f6 = p.form6();
    f6.show();
    // Fills the search list that the award grid is then built from.
    f6.Command4_Click();
    std::printf("search list: %d rows\n", f6.modelo->filas());
    for (int vez = 0; vez < 3; ++vez) {
        const auto [pared, cpu] = hastaLaGrilla(p, [&] { MostrarPremioDeBusqueda(p, f6); }, [] {});
        busqueda.tomar(pared, cpu);
        f6.show();
    }

    std::printf("\n");
    linea("Provincias Argentinas: award window shown with its grid", abrir, 1000);
    linea("  of which reading the source rows", lectura, 1000);
    // Memory is in kB: the 300 MB target is 307,200 kB, and -1 (unknown) passes.
    std::printf("%-58s %8.1f MB   (target <= 300 MB) %s\n", "Resident memory with the award window open",
                memoria / 1024.0, banco::veredicto(memoria <= 300 * 1024));
    linea("Activation grid build (aggregates, 26 rows, squares)", activacion, 300);
    linea("  of which the two aggregates", grilla, 300);
    linea("Grid from the search results (100,000 listed)", busqueda, 300);
    return 0;
}

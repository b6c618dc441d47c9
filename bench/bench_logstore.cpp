// Log store figures on a program folder holding one log of 100,000 QSOs plus 20,000 in other logs.
#include "Banco.h"
#include "app/Programa.h"
#include "logstore/Duplicados.h"
#include "logstore/EscriturasQSO.h"
#include "logstore/Leyenda.h"
#include "logstore/PaginaLog.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "platform/doubles/Fakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QSqlQuery>
#include "ProgramaDePrueba.h"
#include <QTreeWidget>
#include <cstdio>

namespace {
using banco::llamada;
// Runs fn veces times, passing each run's index, and returns the mean time of one run in
// microseconds; callers divide by 1000 to get milliseconds, and veces must be above zero.
template <typename F> double microsegundos(int veces, F &&fn) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < veces; ++i)
        fn(i);
    return t.nsecsElapsed() / 1000.0 / veces;
}

// Passes the same layout arguments for every figure, so all of this program's result lines print
// alike.
void linea(const char *que, double valor, const char *unidad, double objetivo) {
    banco::linea(que, valor, unidad, objetivo, 52, 3);
}
} // namespace

int main(int argc, char **argv) {
    // Set before QApplication is built, so the widgets run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramaDePrueba prueba; // temporary program folder with the supplied base and the doubles
    Programa &p = prueba.p();
    std::printf("Filling the base: 100,000 QSOs in one log, 20,000 in others ...\n");
    banco::poblarLog(p, 100000, 20000, QString(), true);
    p.NombreLogActual = "Principal";
    Form1 &f = p.form1();

    // Clearing the list before each load means every timed load starts from the same empty list.
    f.ListView2->clear();
    CargarPaginaLog(p, p.NombreLogActual, 1); // warm up
    const double pag1 = microsegundos(50, [&](int) {
        f.ListView2->clear();
        CargarPaginaLog(p, p.NombreLogActual, 1);
    }) / 1000.0;
    // The first row of the last page at 20 rows a page: with TotalPaginas at 5000, this gives 20 *
    // 4999 + 1 = 99,981.
    const int ultimaDesde = 20 * (p.TotalPaginas - 1) + 1;
    const double pagN = microsegundos(50, [&](int) {
        f.ListView2->clear();
        // Sets the current page to the last one, as paging there would, before loading from that
        // row.
        p.PaginaActual = p.TotalPaginas;
        CargarPaginaLog(p, p.NombreLogActual, ultimaDesde);
    }) / 1000.0;
    std::printf("last page: %d, rows listed %d, legend \"%s\"\n", p.TotalPaginas, f.ListView2->topLevelItemCount(),
                qPrintable(f.Label6->text()));

    // A fixed seed means every run draws the same calls.
    QRandomGenerator g(7);
    const double guardar = microsegundos(200, [&](int i) {
        DatosQSO q;
        q.estacion = llamada(g);
        q.banda = "40m";
        q.modo = "CW";
        q.fecha = "14/12/2026";
        // Each QSO's time is i seconds after 10:00, so the 200 saves differ: i = 75 gives
        // 10:01:15.
        q.hora = QTime(10, 0).addSecs(i).toString("hh:mm:ss");
        q.frecuencia = "7.020";
        q.sugrid = "GF05";
        GuardarQSO(p, q);
    }) / 1000.0;

    f.Label6->setText(ConstruirLeyenda("Principal", 100200));
    const double dup = microsegundos(2000, [&](int) {
        const QString c = llamada(g);
        DuplicadoEnLog(p, {"LU9XYZ", c, "14/12/2026", "10:05", "20m", "", "SSB", "", "", "", "", "", "", ""});
    }) / 1000.0;

    const auto dxcc = rt::leerLineas(QStringLiteral(SUPPLIED_DIR "/dxcc.txt"));
    p.TablaPrefijos.cargar(*dxcc);
    QStringList llamadas;
    for (int i = 0; i < 10000; ++i)
        llamadas << (i % 10 == 0 ? llamada(g) + "/P" : llamada(g));
    int hallados = 0;
    // hallados counts the calls that found a country and is printed at the end beside the timing.
    const double pais = microsegundos(10000, [&](int i) { hallados += !PaisDeSenal(p, llamadas[i]).isEmpty(); });

    std::printf("\n");
    linea("CargarPaginaLog, page 1", pag1, "ms", 5);
    linea("CargarPaginaLog, last page", pagN, "ms", 5);
    linea("GuardarQSO with a grid, back-fill included", guardar, "ms", 5);
    linea("DuplicadoEnLog", dup, "ms", 1);
    linea("PaisDeSenal over 10,000 mixed calls, a call", pais, "us", 5);
    std::printf("(countries found for %d of 10,000 calls)\n", hallados);
    return 0;
}

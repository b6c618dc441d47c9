// Log store figures on a program folder holding one log of 100,000 QSOs plus 20,000 in other logs.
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
QString llamada(QRandomGenerator &g) {
    static const char *pre[] = {"LU", "LW", "EA", "K", "W", "DL", "PY", "CE", "JA", "VK", "G", "F", "I", "ZS"};
    return QString::fromLatin1(pre[g.bounded(14)]) + QString::number(g.bounded(10)) +
           QChar('A' + g.bounded(26)) + QChar('A' + g.bounded(26)) + QChar('A' + g.bounded(26));
}

void poblar(Programa &p, int principal, int otros) {
    QRandomGenerator g(42);
    const QDate inicio(2015, 1, 1);
    p.base().transaccion([&] {
        QSqlQuery q(p.base().db());
        q.prepare("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                  "\"Nombre Log\", Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA) "
                  "VALUES ('SSB','20m','LU9XYZ',?,?,?,'59','59','','LU9XYZ',?,'14.200','GF05',?,'1','','','','','','')");
        for (int i = 0; i < principal + otros; ++i) {
            const QDate d = inicio.addDays(g.bounded(4000));
            q.addBindValue(llamada(g));
            q.addBindValue(rt::textoFecha(d));
            q.addBindValue(QTime(g.bounded(24), g.bounded(60), g.bounded(60)).toString("hh:mm:ss"));
            q.addBindValue(i < principal ? QStringLiteral("Principal") : QStringLiteral("Otro %1").arg(i % 5));
            q.addBindValue(g.bounded(3) == 0 ? QStringLiteral("FF95") : QString());
            q.exec();
        }
    });
}

template <typename F> double microsegundos(int veces, F &&fn) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < veces; ++i)
        fn(i);
    return t.nsecsElapsed() / 1000.0 / veces;
}

void linea(const char *que, double valor, const char *unidad, double objetivo) {
    std::printf("%-52s %10.3f %s   (target <= %.0f %s) %s\n", que, valor, unidad, objetivo, unidad,
                valor <= objetivo ? "OK" : "OVER");
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramaDePrueba prueba; // temporary program folder with the supplied base and the doubles
    Programa &p = prueba.p();
    std::printf("Filling the base: 100,000 QSOs in one log, 20,000 in others ...\n");
    poblar(p, 100000, 20000);
    p.NombreLogActual = "Principal";
    Form1 &f = p.form1();

    f.ListView2->clear();
    CargarPaginaLog(p, p.NombreLogActual, 1); // warm up
    const double pag1 = microsegundos(50, [&](int) {
        f.ListView2->clear();
        CargarPaginaLog(p, p.NombreLogActual, 1);
    }) / 1000.0;
    const int ultimaDesde = 20 * (p.TotalPaginas - 1) + 1;
    const double pagN = microsegundos(50, [&](int) {
        f.ListView2->clear();
        p.PaginaActual = p.TotalPaginas;
        CargarPaginaLog(p, p.NombreLogActual, ultimaDesde);
    }) / 1000.0;
    std::printf("last page: %d, rows listed %d, legend \"%s\"\n", p.TotalPaginas, f.ListView2->topLevelItemCount(),
                qPrintable(f.Label6->text()));

    QRandomGenerator g(7);
    const double guardar = microsegundos(200, [&](int i) {
        DatosQSO q;
        q.estacion = llamada(g);
        q.banda = "40m";
        q.modo = "CW";
        q.fecha = "14/12/2026";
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

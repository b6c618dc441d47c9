// Keyer timing: each line change's deviation from its ideal time (the first key-down plus the
// schedule's durations) while the window's thread is kept busy, the delay from a stop request
// to the line up, and the processor time taken while sending.
#include "contest/ExpansionMacros.h"
#include "contest/HorarioCW.h"
#include "contest/ManipuladorCW.h"
#include "platform/doubles/Fakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

const QStringList kMacros{"CQ #MISD# #MISD# >>TEST<<", "#SUSD# >>#RST#<< #SERIE# #SERIE#", "TU", "#MISD#",
                          "#SUSD#", "AGN", "NR?"};

QString cargaMedia() {
    QFile f("/proc/loadavg");
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    return QString::fromLatin1(f.readAll()).section(' ', 0, 2);
}

double cpuSegundos() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

void esperar(ManipuladorCW &m) {
    while (m.enviando()) {
        QEventLoop bucle;
        QObject::connect(&m, &ManipuladorCW::fin, &bucle, &QEventLoop::quit);
        QTimer::singleShot(100, &bucle, &QEventLoop::quit);
        bucle.exec();
    }
}

// The window thread's load: busy 3 to 15 ms every 150 ms.
struct Carga {
    QTimer t;
    QRandomGenerator g{7};
    Carga() {
        QObject::connect(&t, &QTimer::timeout, [this] {
            QElapsedTimer e;
            e.start();
            const int ms = 3 + g.bounded(13);
            volatile double x = 0;
            while (e.elapsed() < ms)
                x = x + 1;
        });
        t.start(150);
    }
};

struct Cifras {
    double media = 0, p99 = 0, peor = 0;
    int bordes = 0;
};

Cifras desviaciones(const QList<FakeSerialPorts::Event> &ev, const QList<PasoCW> &pasos) {
    QList<qint64> vistos;
    for (const auto &e : ev)
        if (e.line == "DTR" && (e.on || !vistos.isEmpty()))
            vistos << e.ns;
    QList<double> ideal;
    double t = 0;
    bool abajo = false;
    for (const PasoCW &p : pasos) {
        if (p.abajo != abajo) {
            ideal << t;
            abajo = p.abajo;
        }
        t += p.ms;
    }
    if (abajo)
        ideal << t;
    Cifras c;
    QList<double> d;
    for (int i = 0; i < std::min(ideal.size(), vistos.size()); ++i)
        d << std::abs((vistos[i] - vistos[0]) / 1e6 - ideal[i]);
    if (d.isEmpty())
        return c;
    std::sort(d.begin(), d.end());
    double s = 0;
    for (double x : d)
        s += x;
    c.media = s / d.size();
    c.p99 = d[std::min<int>(d.size() - 1, int(d.size() * 0.99))];
    c.peor = d.last();
    c.bordes = d.size();
    if (ideal.size() != vistos.size())
        std::printf("  (ADVERTENCIA: %lld bordes vistos, %lld esperados)\n", (long long)vistos.size(),
                    (long long)ideal.size());
    return c;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    std::printf("Carga media del equipo: %s\n", qPrintable(cargaMedia()));

    DatosMacro d;
    d.macros = kMacros;
    d.miSenal = "LU9XYZ";
    d.suSenal = "LU1AA";
    d.serie = "57";
    d.tipoSerie = "Incremental";
    QString texto200;
    const QString palabras = "CQ TEST DE LU9XYZ 5NN 057 TU QRZ AGN NR? 73 ";
    while (texto200.size() < 200)
        texto200 += palabras;
    texto200.truncate(200);
    const QString buffer = TextoDeMacro(0, d) + " " + TextoDeMacro(1, d) + " " + texto200;

    std::printf("\nDesviación de cada borde respecto de su hora ideal (objetivo: media <= 0,5 ms, p99 <= 1 ms, "
                "peor <= 3 ms)\n");
    std::printf("  el hilo de la ventana ocupado 3 a 15 ms cada 150 ms\n");
    bool bien = true;
    for (int ppm : {20, 30, 40}) {
        FakeSerialPorts puertos;
        QString err;
        auto linea = puertos.open("ttyS0", &err);
        ManipuladorCW m;
        m.salida = [&] { return SalidaCW{linea.get(), "ttyS0", "DTR"}; };
        m.fijarVelocidad(ppm);
        EstadoCW e;
        e.velocidad = ppm;
        e.AjusteVelocidadCW = AjusteDeVelocidad(ppm, 0);
        const QList<PasoCW> pasos = PasosDe(HorarioCW(buffer, e));
        Carga carga;
        m.agregarTextoCW(buffer);
        m.EnviarCW();
        esperar(m);
        const Cifras c = desviaciones(puertos.copia(), pasos);
        const bool ok = c.media <= 0.5 && c.p99 <= 1.0 && c.peor <= 3.0;
        bien = bien && ok;
        std::printf("  %2d ppm: %4d bordes, media %.3f ms, p99 %.3f ms, peor %.3f ms  %s\n", ppm, c.bordes, c.media,
                    c.p99, c.peor, ok ? "ok" : "FUERA DE OBJETIVO");
    }

    std::printf("\nParada: de la petición a la línea arriba, 50 paradas en rayas a 10 ppm (objetivo: <= 5 ms)\n");
    {
        FakeSerialPorts puertos;
        QString err;
        auto linea = puertos.open("ttyS0", &err);
        ManipuladorCW m;
        m.salida = [&] { return SalidaCW{linea.get(), "ttyS0", "DTR"}; };
        m.fijarVelocidad(10);
        QRandomGenerator g(11);
        QList<double> demoras;
        for (int i = 0; i < 50; ++i) {
            m.agregarTextoCW("TTTTTTTT");
            m.EnviarCW();
            while (!puertos.dtr("ttyS0"))
                QThread::usleep(200);
            QThread::msleep(5 + g.bounded(300)); // somewhere inside the 360 ms dah
            const qint64 pedido = FakeSerialPorts::ahoraNs();
            m.detener();
            const auto ev = puertos.eventsOf("DTR");
            demoras << (ev.last().ns - pedido) / 1e6;
            app.processEvents();
        }
        std::sort(demoras.begin(), demoras.end());
        const bool ok = demoras.last() <= 5.0;
        bien = bien && ok;
        std::printf("  mediana %.3f ms, peor %.3f ms  %s\n", demoras[demoras.size() / 2], demoras.last(),
                    ok ? "ok" : "FUERA DE OBJETIVO");
    }

    std::printf("\nProcesador mientras envía a 20 ppm (objetivo: <= 5 %% de un núcleo)\n");
    {
        FakeSerialPorts puertos;
        QString err;
        auto linea = puertos.open("ttyS0", &err);
        ManipuladorCW m;
        m.salida = [&] { return SalidaCW{linea.get(), "ttyS0", "DTR"}; };
        m.fijarVelocidad(20);
        QElapsedTimer reloj;
        const double cpu0 = cpuSegundos();
        reloj.start();
        m.agregarTextoCW(TextoDeMacro(0, d) + " " + TextoDeMacro(1, d) + " " + texto200.left(40));
        m.EnviarCW();
        esperar(m);
        const double pared = reloj.nsecsElapsed() / 1e9;
        const double uso = 100.0 * (cpuSegundos() - cpu0) / pared;
        const bool ok = uso <= 5.0;
        bien = bien && ok;
        std::printf("  %.1f s enviando, %.2f %% de un núcleo  %s\n", pared, uso, ok ? "ok" : "FUERA DE OBJETIVO");
    }
    std::printf("\nCarga media del equipo al terminar: %s\n", qPrintable(cargaMedia()));
    return bien ? 0 : 1;
}

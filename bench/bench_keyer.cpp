// Keyer timing with the contest window open in CW on a contest of 10,000 QSOs: each line
// change's deviation from its deadline (the first key-down plus the schedule's durations, moved
// on by the lateness of each change later than the keyer's tolerance, as the keyer does) and the
// shortest element or gap against its schedule, while the window's thread types a call every
// 150 ms and stores a QSO every second; the delay from Esc to the line up, and the processor time
// taken while sending. It prints whether the system let the keyer lock memory and take a
// real-time priority.
#include "AbrirConcurso.h"
#include "Banco.h"
#include "contest/ExpansionMacros.h"
#include "contest/HorarioCW.h"
#include "contest/ManipuladorCW.h"
#include "platform/doubles/Fakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QComboBox>
#include <QRandomGenerator>
#include <QScrollBar>
#include "contest/ListaConcurso.h"
#include <QSqlQuery>
#include <QTest>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {
using banco::cpuSegundos;
using banco::llamada;

const double kToleranciaMs = std::chrono::duration<double, std::milli>(ManipuladorCW::kTolerancia).count();

const QStringList kMacros{"CQ #MISD# #MISD# >>TEST<<", "#SUSD# >>#RST#<< #SERIE# #SERIE#", "TU", "#MISD#",
                          "#SUSD#", "AGN", "NR?"};

QString cargaMedia() {
    QFile f("/proc/loadavg");
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    return QString::fromLatin1(f.readAll()).section(' ', 0, 2);
}

void esperar(ManipuladorCW &m) {
    while (m.enviando()) {
        QEventLoop bucle;
        QObject::connect(&m, &ManipuladorCW::fin, &bucle, &QEventLoop::quit);
        QTimer::singleShot(100, &bucle, &QEventLoop::quit);
        bucle.exec();
    }
}

// The window's work while the keyer sends: a call typed every 150 ms, a QSO stored every second.
struct Carga {
    QTimer tecleo, guardado;
    QRandomGenerator g{7};
    explicit Carga(Form4 &f) {
        QObject::connect(&tecleo, &QTimer::timeout, [this, &f] {
            f.Corresponsal->setText(f.Corresponsal->text().size() >= 6 ? QString() : f.Corresponsal->text() +
                                                                                         llamada(g).left(2));
        });
        QObject::connect(&guardado, &QTimer::timeout, [this, &f] {
            f.Corresponsal->setText(llamada(g));
            f.RSR->setText(QString::number(g.bounded(999)));
            f.Form_KeyPress();
        });
        tecleo.start(150);
        guardado.start(1000);
    }
};

struct Cifras {
    double media = 0, p99 = 0, peor = 0;
    int bordes = 0;
    int movidos = 0;      // changes late beyond the tolerance, each moving the rest of the sending
    double corto = 0;     // the shortest element or gap less its schedule, milliseconds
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
    double corrimiento = 0; // how far the deadlines have moved
    for (int i = 0; i < std::min(ideal.size(), vistos.size()); ++i) {
        const double visto = (vistos[i] - vistos[0]) / 1e6;
        const double retraso = visto - (ideal[i] + corrimiento);
        d << std::abs(retraso);
        if (retraso > kToleranciaMs) {
            corrimiento += retraso;
            ++c.movidos;
        }
        if (i > 0)
            c.corto = std::min(c.corto, (vistos[i] - vistos[i - 1]) / 1e6 - (ideal[i] - ideal[i - 1]));
    }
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
        std::printf("  (WARNING: %lld edges seen, %lld expected)\n", (long long)vistos.size(),
                    (long long)ideal.size());
    return c;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    std::printf("Load average of the machine: %s\n", qPrintable(cargaMedia()));

    DatosMacro d;
    d.macros = kMacros;
    d.miSenal = "LU1AA";
    d.suSenal = "LU1ZZ";
    d.serie = "57";
    d.tipoSerie = "Incremental";
    QString texto200;
    const QString palabras = "CQ TEST DE LU1AA 5NN 057 TU QRZ AGN NR? 73 ";
    while (texto200.size() < 200)
        texto200 += palabras;
    texto200.truncate(200);
    const QString buffer = TextoDeMacro(0, d) + " " + TextoDeMacro(1, d) + " " + texto200;

    ProgramaDePrueba t;
    QRandomGenerator semilla(3);
    banco::poblarConcurso(t.p(), "CQ WW", 10000, semilla);
    t.escribir("varCW.cfg", "ttyS0\r\n1\r\n");
    FakeSerialPorts &puertos = t.puertos();
    bool bien = true;

    const auto r = concurso::abrir(
        t, "CQ WW",
        [&](Form4 &f) {
            f.Combo1->setCurrentText("CW");
            ManipuladorCW &m = t->manipulador();
            std::printf("\nContest window in CW, %d QSOs listed; while the keyer sends, the window types a call "
                        "every 150 ms and stores a QSO every second.\n",
                        f.modelo->rowCount());
            std::printf("Memory locked: %s, real-time priority: %s\n", m.memoriaBloqueada() ? "yes" : "no",
                        m.prioridad() == ManipuladorCW::Prioridad::tiempoReal ? "yes"
                        : m.prioridad() == ManipuladorCW::Prioridad::elevada  ? "no (raised nice value)"
                                                                               : "no");
            std::printf("Deviation of each edge from its deadline, the ideal time moved on by every edge later than "
                        "%.1f ms (targets: mean <= 0.5 ms, p99 <= 1 ms, worst <= 3 ms); no element or gap shorter "
                        "than its schedule by more than %.1f ms\n",
                        kToleranciaMs, kToleranciaMs);
            for (int ppm : {20, 30, 40}) {
                f.HScroll1->setValue(ppm);
                EstadoCW e;
                e.velocidad = ppm;
                e.AjusteVelocidadCW = AjusteDeVelocidad(ppm, 0);
                const QList<PasoCW> pasos = PasosDe(HorarioCW(buffer, e));
                const int antes = int(puertos.copia().size());
                int guardadas = 0;
                {
                    Carga carga(f);
                    QObject::connect(&carga.guardado, &QTimer::timeout, [&] { ++guardadas; });
                    m.agregarTextoCW(buffer);
                    m.EnviarCW();
                    esperar(m);
                }
                const Cifras c = desviaciones(puertos.copia().mid(antes), pasos);
                const bool ok = c.media <= 0.5 && c.p99 <= 1.0 && c.peor <= 3.0 && c.corto >= -kToleranciaMs;
                bien = bien && ok;
                std::printf("  %2d wpm: %4d edges, %d QSOs stored meanwhile, mean %.3f ms, p99 %.3f ms, worst %.3f ms,"
                            " %d deadlines moved, shortest element or gap %+.3f ms against its schedule  %s\n",
                            ppm, c.bordes, guardadas, c.media, c.p99, c.peor, c.movidos, c.corto,
                            ok ? "ok" : "OUT OF TARGET");
            }

            std::printf("\nEsc: from the key press to the line up, 50 stops in dahs at 10 wpm (target: <= 5 ms)\n");
            f.HScroll1->setValue(10);
            QRandomGenerator g(11);
            QList<double> demoras;
            for (int i = 0; i < 50; ++i) {
                m.agregarTextoCW("TTTTTTTT");
                m.EnviarCW();
                while (!puertos.dtr("ttyS0"))
                    QThread::usleep(200);
                QThread::msleep(5 + g.bounded(300)); // somewhere inside the 360 ms dah
                const qint64 pedido = FakeSerialPorts::ahoraNs();
                QTest::keyClick(f.Corresponsal, Qt::Key_Escape);
                const auto ev = puertos.eventsOf("DTR");
                demoras << (ev.last().ns - pedido) / 1e6;
                app.processEvents();
                f.HScroll1->setValue(10);
            }
            std::sort(demoras.begin(), demoras.end());
            const bool ok = demoras.last() <= 5.0;
            bien = bien && ok;
            std::printf("  median %.3f ms, worst %.3f ms  %s\n", demoras[demoras.size() / 2], demoras.last(),
                        ok ? "ok" : "OUT OF TARGET");

            std::printf("\nProcessor time of the process while sending at 20 wpm (target: <= 5 %% of one core)\n");
            f.HScroll1->setValue(20);
            QElapsedTimer reloj;
            const double cpu0 = cpuSegundos();
            reloj.start();
            m.agregarTextoCW(TextoDeMacro(0, d) + " " + TextoDeMacro(1, d));
            m.EnviarCW();
            esperar(m);
            const double pared = reloj.nsecsElapsed() / 1e9;
            const double uso = 100.0 * (cpuSegundos() - cpu0) / pared;
            const bool okCpu = uso <= 5.0;
            bien = bien && okCpu;
            std::printf("  %.1f s sending, %.2f %% of one core  %s\n", pared, uso, okCpu ? "ok" : "OUT OF TARGET");
            f.Corresponsal->clear();
        },
        QStringLiteral("LU1AA"), 30 * 60 * 1000);
    if (!r.error.isEmpty())
        std::printf("%s\n", qPrintable(r.error));
    std::printf("\nLoad average at the end: %s\n", qPrintable(cargaMedia()));
    return bien ? 0 : 1;
}

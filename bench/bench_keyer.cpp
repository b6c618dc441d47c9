// Keyer timing with the contest window open in CW on a contest of 10,000 QSOs: each line
// change's deviation from its deadline (the first key-down plus the schedule's durations, moved
// on by the lateness of each change later than the keyer's tolerance, as the keyer does) and the
// shortest element or gap against its schedule, while the window's thread types a call every
// 150 ms and stores a QSO every second; the delay from Esc to the line up, and the processor time
// taken while sending. It prints whether the system let the keyer lock memory and take a
// real-time priority. An edge late by about the tolerance counts as moving the schedule when the
// next edges show it did. Beside each sending one probe thread on each processor, with the
// keyer's priority and timer slack, doing nothing but sleep to absolute deadlines at the same
// cadence, measures how late the machine itself wakes a thread (a virtual machine's host may hold
// up one processor while the others run on, and the keyer's thread may be on any of them): the
// keyer's worst edge is judged against 3 ms or the probes' worst plus 1 ms, whichever is larger,
// so a figure out of target is the keyer's own.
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
#include <atomic>
#include <ctime>
#include <sys/resource.h>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {
using banco::cargaMedia;
using banco::cpuSegundos;
using banco::llamada;
using banco::veredicto;

const double kToleranciaMs = std::chrono::duration<double, std::milli>(ManipuladorCW::kTolerancia).count();
// Around the tolerance, how far the keyer's and the recorder's readings of one edge may differ.
const double kBandaMs = 0.5;
// How early against its deadline an edge may read, the two readings being taken apart.
const double kAntelacionMs = 0.1;

const QStringList kMacros{"CQ #MISD# #MISD# >>TEST<<", "#SUSD# >>#RST#<< #SERIE# #SERIE#", "TU", "#MISD#",
                          "#SUSD#", "AGN", "NR?"};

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

struct Estadistica {
    int n = 0;
    double media = 0, p99 = 0, peor = 0;
};

Estadistica estadistica(QList<double> d) {
    Estadistica e;
    if (d.isEmpty())
        return e;
    std::sort(d.begin(), d.end());
    double s = 0;
    for (double x : d)
        s += x;
    e.n = int(d.size());
    e.media = s / d.size();
    e.p99 = d[std::min<int>(d.size() - 1, int(d.size() * 0.99))];
    e.peor = d.last();
    return e;
}

// The ideal times of the line changes of a schedule, milliseconds from the first key-down.
QList<double> bordesIdeales(const QList<PasoCW> &pasos) {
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
    return ideal;
}

// A bare thread, tied to one processor, with the keyer's priority and timer slack, that sleeps to
// absolute deadlines at the cadence of a schedule's edges (moving on by a lateness beyond the
// keyer's tolerance, as the keyer does) and records how late each wake-up is. It runs from its
// construction to parar().
class Sonda {
public:
    Sonda(const QList<double> &ideal, int procesador) : procesador_(procesador) {
        for (int i = 1; i < ideal.size(); ++i)
            intervalos_.push_back(std::chrono::nanoseconds(qint64((ideal[i] - ideal[i - 1]) * 1e6)));
        if (intervalos_.empty())
            intervalos_.push_back(std::chrono::milliseconds(30));
        hilo_ = std::thread([this] { correr(); });
    }
    ~Sonda() { parar(); }
    void parar() {
        fin_ = true;
        if (hilo_.joinable())
            hilo_.join();
    }
    Estadistica cifras() const { return estadistica(retrasos_); }
    const QList<double> &retrasos() const { return retrasos_; }
    int procesador() const { return procesador_; }
    bool fijado() const { return fijado_; }
    ManipuladorCW::Prioridad prioridad() const { return prioridad_; }

private:
    void correr() {
        using Reloj = std::chrono::steady_clock;
        static_assert(Reloj::is_steady);
        cpu_set_t uno;
        CPU_ZERO(&uno);
        CPU_SET(procesador_, &uno);
        fijado_ = pthread_setaffinity_np(pthread_self(), sizeof uno, &uno) == 0;
        prioridad_ = ManipuladorCW::prepararHiloDeTiempo();
        Reloj::time_point cursor = Reloj::now();
        for (size_t i = 0; !fin_; i = (i + 1) % intervalos_.size()) {
            cursor += intervalos_[i];
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(cursor.time_since_epoch()).count();
            const timespec hasta{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &hasta, nullptr) != 0) {
            }
            const Reloj::duration retraso = Reloj::now() - cursor;
            retrasos_ << std::chrono::duration<double, std::milli>(retraso).count();
            if (retraso > ManipuladorCW::kTolerancia)
                cursor += retraso;
        }
    }
    std::vector<std::chrono::nanoseconds> intervalos_;
    QList<double> retrasos_;
    std::atomic<bool> fin_{false};
    int procesador_ = 0;
    bool fijado_ = false;
    ManipuladorCW::Prioridad prioridad_ = ManipuladorCW::Prioridad::normal;
    std::thread hilo_;
};

// One probe on each processor the process may run on: the keyer's thread is not tied to one,
// and the machine may hold up one processor while the others run on.
class Sondas {
public:
    explicit Sondas(const QList<double> &ideal) {
        cpu_set_t permitidos;
        CPU_ZERO(&permitidos);
        if (sched_getaffinity(0, sizeof permitidos, &permitidos) != 0)
            CPU_SET(0, &permitidos);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &permitidos))
                sondas_.push_back(std::make_unique<Sonda>(ideal, c));
    }
    void parar() {
        for (auto &s : sondas_)
            s->parar();
    }
    int cantidad() const { return int(sondas_.size()); }
    bool todasFijadas() const {
        return std::all_of(sondas_.begin(), sondas_.end(), [](const auto &s) { return s->fijado(); });
    }
    ManipuladorCW::Prioridad prioridad() const { return sondas_.front()->prioridad(); }
    // Every wake-up of every probe together.
    Estadistica cifras() const {
        QList<double> todos;
        for (const auto &s : sondas_)
            todos += s->retrasos();
        return estadistica(todos);
    }
    // The processor whose probe woke latest.
    int procesadorDelPeor() const {
        int peor = -1;
        double maximo = -1;
        for (const auto &s : sondas_) {
            const double p = s->cifras().peor;
            if (p > maximo) {
                maximo = p;
                peor = s->procesador();
            }
        }
        return peor;
    }

private:
    std::vector<std::unique_ptr<Sonda>> sondas_;
};

const char *textoPrioridad(ManipuladorCW::Prioridad p) {
    return p == ManipuladorCW::Prioridad::tiempoReal ? "yes"
           : p == ManipuladorCW::Prioridad::elevada  ? "no (raised nice value)"
                                                      : "no";
}

Cifras desviaciones(const QList<FakeSerialPorts::Event> &ev, const QList<PasoCW> &pasos) {
    QList<qint64> vistos;
    for (const auto &e : ev)
        if (e.line == "DTR" && (e.on || !vistos.isEmpty()))
            vistos << e.ns;
    const QList<double> ideal = bordesIdeales(pasos);
    Cifras c;
    QList<double> d;
    double corrimiento = 0; // how far the deadlines have moved
    const int n = int(std::min(ideal.size(), vistos.size()));
    auto visto = [&](int i) { return (vistos[i] - vistos[0]) / 1e6; };
    for (int i = 0; i < n; ++i) {
        const double retraso = visto(i) - (ideal[i] + corrimiento);
        d << std::abs(retraso);
        bool movido = retraso > kToleranciaMs;
        // The recorder times a change inside the line call, the keyer a moment later once the
        // call returns: an edge late by about the tolerance may have moved the schedule or not. The
        // next edges tell which, as the keyer never changes the line ahead of its deadline: had
        // the schedule moved, none of them would come early against it.
        if (std::abs(retraso - kToleranciaMs) < kBandaMs && i + 1 < n) {
            double antes = 0;
            for (int j = i + 1; j < std::min(n, i + 6); ++j)
                antes = std::min(antes, visto(j) - (ideal[j] + corrimiento + retraso));
            movido = antes > -kAntelacionMs;
        }
        if (movido) {
            corrimiento += retraso;
            ++c.movidos;
        }
        if (i > 0)
            c.corto = std::min(c.corto, (vistos[i] - vistos[i - 1]) / 1e6 - (ideal[i] - ideal[i - 1]));
    }
    if (d.isEmpty())
        return c;
    const Estadistica e = estadistica(d);
    c.media = e.media;
    c.p99 = e.p99;
    c.peor = e.peor;
    c.bordes = e.n;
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
                        textoPrioridad(m.prioridad()));
            std::printf("Deviation of each edge from its deadline, the ideal time moved on by every edge later than "
                        "%.1f ms (targets: mean <= 0.5 ms, p99 <= 1 ms, worst <= the larger of 3 ms and the probes' "
                        "worst + 1 ms); no element or gap shorter than its schedule by more than %.1f ms.\n"
                        "Probes: a bare thread on each processor with the keyer's priority and timer slack sleeping to "
                        "absolute deadlines at the same cadence beside each sending; their figures are how late this "
                        "machine wakes a thread.\n",
                        kToleranciaMs, kToleranciaMs);
            for (int ppm : {20, 30, 40}) {
                f.HScroll1->setValue(ppm);
                EstadoCW e;
                e.velocidad = ppm;
                e.AjusteVelocidadCW = AjusteDeVelocidad(ppm, 0);
                const QList<PasoCW> pasos = PasosDe(HorarioCW(buffer, e));
                const int antes = int(puertos.copia().size());
                int guardadas = 0;
                Estadistica sonda;
                ManipuladorCW::Prioridad prioridadSonda;
                int sondas = 0, procesadorPeor = -1;
                bool fijadas = false;
                {
                    Sondas s(bordesIdeales(pasos));
                    Carga carga(f);
                    QObject::connect(&carga.guardado, &QTimer::timeout, [&] { ++guardadas; });
                    m.agregarTextoCW(buffer);
                    m.EnviarCW();
                    esperar(m);
                    s.parar();
                    sonda = s.cifras();
                    prioridadSonda = s.prioridad();
                    sondas = s.cantidad();
                    procesadorPeor = s.procesadorDelPeor();
                    fijadas = s.todasFijadas();
                }
                const Cifras c = desviaciones(puertos.copia().mid(antes), pasos);
                const double topePeor = std::max(3.0, sonda.peor + 1.0);
                const bool okMedia = c.media <= 0.5, okP99 = c.p99 <= 1.0, okPeor = c.peor <= topePeor,
                           okCorto = c.corto >= -kToleranciaMs;
                bien = bien && okMedia && okP99 && okPeor && okCorto;
                std::printf("  %2d wpm: keyer: %4d edges, %d QSOs stored meanwhile, %d deadlines moved; mean %.3f ms "
                            "%s, p99 %.3f ms %s, worst %.3f ms (target <= %.3f ms) %s, shortest element or gap "
                            "%+.3f ms against its schedule %s\n",
                            ppm, c.bordes, guardadas, c.movidos, c.media, veredicto(okMedia), c.p99, veredicto(okP99),
                            c.peor, topePeor, veredicto(okPeor), c.corto, veredicto(okCorto));
                std::printf("          probes, the machine's reference and no figure of the keyer's: %d (one per "
                            "processor%s), %5d wake-ups, real-time priority: %s, late by mean %.3f ms, p99 %.3f ms, "
                            "worst %.3f ms (processor %d)\n",
                            sondas, fijadas ? "" : ", NOT TIED: the system refused", sonda.n,
                            textoPrioridad(prioridadSonda), sonda.media, sonda.p99, sonda.peor, procesadorPeor);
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
            const double mediana = demoras[demoras.size() / 2];
            const bool ok = demoras.last() <= 5.0;
            bien = bien && ok;
            std::printf("  median %.3f ms %s, worst %.3f ms %s\n", mediana, veredicto(mediana <= 5.0), demoras.last(),
                        veredicto(ok));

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
            std::printf("  %.1f s sending, %.2f %% of one core  %s\n", pared, uso, veredicto(okCpu));
            f.Corresponsal->clear();
        },
        QStringLiteral("LU1AA"), 30 * 60 * 1000);
    if (!r.error.isEmpty())
        std::printf("%s\n", qPrintable(r.error));
    std::printf("\nLoad average at the end: %s\n", qPrintable(cargaMedia()));
    return bien ? 0 : 1;
}

#pragma once
// Helpers shared by the benchmarks: random callsigns, the filling of a contest, timing,
// processor time, memory of the process and the figure lines they print.
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>

class Programa;

namespace banco {

// A callsign of one of 14 prefixes, a digit and three letters.
QString llamada(QRandomGenerator &g);

// Tabla1: principal QSOs in the log "Principal", then otros in "Otro 0" to "Otro 4"; all SSB on
// 20m from LU9XYZ with the remark obs, random calls and dates from 2015 on, a grid on every third
// drawn. Without segundos the times fall on whole minutes.
void poblarLog(Programa &p, int principal, int otros, const QString &obs, bool segundos);

// A contest of the serial type "Incremental" in Tabla2: its header row, then n QSOs eight
// seconds apart from 28/11/2026 00:00, mode, band, call and received serial drawn from g.
void poblarConcurso(Programa &p, const QString &nombre, int n, QRandomGenerator &g);

// Milliseconds taken by one call of fn.
template <typename F> double ms(F &&fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

// Resident memory of the process now, and its peak, in kB (-1 when unknown).
long long memoriaKB();
long long memoriaMaximaKB();
// Processor time (user and system) of the process in seconds, and of the calling thread in ms.
double cpuSegundos();
double cpuHiloMs();

// The verdict printed beside a figure with a target: "OK" within it, "OVER" beyond it.
const char *veredicto(bool dentro);

// The load average of the last 1, 5 and 15 minutes, as /proc/loadavg gives it ("?" unknown):
// other work on the machine stretches the figures printed beside it.
QString cargaMedia();

// "what  value unit   (target <= n unit) OK|OVER", the what column ancho characters wide.
void linea(const char *que, double valor, const char *unidad, double objetivo, int ancho = 52, int decimales = 1);

// A figure judged against another figure of the same run, by their ratio and a stated margin, so
// that two figures alike never flip the verdict on noise:
// "what  value unit = r x reference   (target <= margen x) OK|OVER". A reference of 0 or less
// (not measured) judges the figure OVER.
void lineaRelativa(const char *que, double valor, const char *unidad, double referencia, const char *deQue,
                   double margen, int ancho = 52, int decimales = 1);

} // namespace banco

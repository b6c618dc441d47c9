/*
 * Helpers shared by the benchmarks: seeded random rows written to Tabla1 and Tabla2 in one
 * transaction each, process memory read from /proc/self/status, processor time from getrusage and
 * the per-thread clock, and printed lines that judge a figure against a target or against another
 * figure. poblarLog and poblarConcurso both draw their calls from llamada on the generator they
 * use, so the order of draws fixes the data a given seed yields.
 */
#include "Banco.h"

#include "app/Programa.h"
#include "platform/Runtime.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>
#include <ctime>
#include <limits>
#include <sys/resource.h>

namespace banco {

QString llamada(QRandomGenerator &g) {
    static const char *pre[] = {"LU", "LW", "EA", "K", "W", "DL", "PY", "CE", "JA", "VK", "G", "F", "I", "ZS"};
    // E.g. prefix "DL", digit 7 and letters "QRS" give "DL7QRS".
    return QString::fromLatin1(pre[g.bounded(14)]) + QString::number(g.bounded(10)) + QChar('A' + g.bounded(26)) +
           QChar('A' + g.bounded(26)) + QChar('A' + g.bounded(26));
}

void poblarLog(Programa &p, int principal, int otros, const QString &obs, bool segundos) {
    // A fixed seed, so the same principal, otros and segundos always produce the same rows.
    QRandomGenerator g(42);
    const QDate inicio(2015, 1, 1);
    p.base().transaccion([&] {
        QSqlQuery q(p.base().db());
        q.prepare("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                  "\"Nombre Log\", Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA) "
                  "VALUES ('SSB','20m','LU9XYZ',?,?,?,'59','59',?,'LU9XYZ',?,'14.200','GF05',?,'1','','','','','','')");
        for (int i = 0; i < principal + otros; ++i) {
            q.addBindValue(llamada(g));
            q.addBindValue(rt::textoFecha(inicio.addDays(g.bounded(4000))));
            // Without segundos each row draws one value fewer, so the later calls and dates differ
            // from a run with seconds.
            const QTime hora = segundos ? QTime(g.bounded(24), g.bounded(60), g.bounded(60))
                                        : QTime(g.bounded(24), g.bounded(60), 0);
            q.addBindValue(hora.toString("hh:mm:ss"));
            q.addBindValue(obs);
            q.addBindValue(i < principal ? QStringLiteral("Principal") : QStringLiteral("Otro %1").arg(i % 5));
            // One row in three, drawn, gets the square "FF95"; the others get an empty SuGrid.
            q.addBindValue(g.bounded(3) == 0 ? QStringLiteral("FF95") : QString());
            q.exec();
        }
    });
}

void poblarConcurso(Programa &p, const QString &nombre, int n, QRandomGenerator &g) {
    static const char *modos[] = {"SSB", "CW", "FM", "DG"};
    static const char *bandas[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
    p.base().transaccion([&] {
        QSqlQuery q(p.base().db());
        // The header row carries the contest name in both "Nombre Log" and PvO, and is inserted
        // before the n QSOs.
        q.prepare("INSERT INTO Tabla2 (\"Nombre Log\", PvO, Nombre_Sat) VALUES (?,?,'Incremental')");
        q.addBindValue(nombre);
        q.addBindValue(nombre);
        q.exec();
        q.prepare("INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\", "
                  "Frecuencia, PvO, Nombre_Sat) VALUES (?,?,'LU1AA',?,?,?,?,?,?,'14050',?,'Incremental')");
        for (int i = 0; i < n; ++i) {
            // QSO i starts i × 8 seconds after midnight; Hora keeps only HHmm, so QSOs 0 to 7 (0
            // to 56 s) all read "0000".
            const QDateTime m = QDateTime(QDate(2026, 11, 28), QTime(0, 0)).addSecs(i * 8);
            q.addBindValue(QString::fromLatin1(modos[g.bounded(4)]));
            q.addBindValue(QString::fromLatin1(bandas[g.bounded(8)]));
            q.addBindValue(llamada(g));
            q.addBindValue(m.toString("yyyyMMdd"));
            q.addBindValue(m.toString("HHmm"));
            // The sent serial counts 1, 2, 3 … while the received one is drawn from 0 to 998.
            q.addBindValue(QString::number(i + 1));
            q.addBindValue(QString::number(g.bounded(999)));
            q.addBindValue(nombre);
            q.addBindValue(nombre);
            q.exec();
        }
    });
}

namespace {
// A "VmRSS:"-style line of /proc/self/status, in kB.
long long estadoKB(const QByteArray &clave) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(clave))
            return l.mid(clave.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}
} // namespace

long long memoriaKB() { return estadoKB("VmRSS:"); }
long long memoriaMaximaKB() { return estadoKB("VmHWM:"); }

double cpuSegundos() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // Seconds and microseconds are added separately, e.g. 2 s + 300,000 µs user and 0 s + 200,000
    // µs system give 2.5.
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double cpuHiloMs() {
    timespec t;
    // This clock counts only the calling thread, so work done on other threads is left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

const char *veredicto(bool dentro) { return dentro ? "OK" : "OVER"; }

QString cargaMedia() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // Keeps the first three space-separated fields, e.g. "0.52 0.48 0.40".
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

void linea(const char *que, double valor, const char *unidad, double objetivo, int ancho, int decimales) {
    std::printf("%-*s %10.*f %s   (target <= %g %s) %s\n", ancho, que, decimales, valor, unidad, objetivo, unidad,
                veredicto(valor <= objetivo));
}

void lineaRelativa(const char *que, double valor, const char *unidad, double referencia, const char *deQue,
                   double margen, int ancho, int decimales) {
    // With no reference the ratio is infinite, so the verdict is always OVER; e.g. 12 against 10
    // gives 1.20 ×, OK under a margin of 1.5.
    const double razon = referencia > 0 ? valor / referencia : std::numeric_limits<double>::infinity();
    std::printf("%-*s %10.*f %s = %.2f x %s   (target <= %.2f x) %s\n", ancho, que, decimales, valor, unidad, razon,
                deQue, margen, veredicto(razon <= margen));
}

} // namespace banco

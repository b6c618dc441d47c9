// A session of the program that a kill cuts short: sesion_cortada <program folder> <before> <after>
// [<inside> [<remark>]] stores <before> QSOs in the log "Diario" through the main window's store, makes the
// day's dated copy with "Hacer BackUp" (base0_14_12_26.mdb, the test clock's day), stores <after>
// more, then prints "listo" and waits to be killed. With <inside>, that many more (stations
// EA<i>ZZ, another stretch of the station index) are stored in one write transaction that the kill
// finds open: the page cache is kept small, so their pages have gone into base0.mdb past the synced
// header of base0.mdb-journal, as in a commit cut short. With <remark> as well, the transaction
// instead sets the remark of the log's first <inside> QSOs to <remark>.
// Exits 1 when a step fails, 2 on bad arguments.
#include "app/Proceso.h"
#include "app/Programa.h"
#include "logstore/EscriturasQSO.h"
#include "mainwindow/Respaldo.h"
#include "platform/doubles/Fakes.h"

#include <QApplication>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {
bool guardar(Programa &p, int desde, int cuantos, const QString &estacion = QStringLiteral("LU%1AA")) {
    for (int i = desde; i < desde + cuantos; ++i) {
        DatosQSO q;
        q.estacion = estacion.arg(i);
        q.banda = QStringLiteral("20m");
        q.modo = QStringLiteral("SSB");
        q.rse = QStringLiteral("59");
        q.rsr = QStringLiteral("59");
        q.fecha = QStringLiteral("14/12/2026");
        q.hora = QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QChar('0'));
        q.micall = QStringLiteral("LU1ABC");
        q.operador = QStringLiteral("LU1ABC");
        q.frecuencia = QStringLiteral("14.200");
        try {
            GuardarQSO(p, q);
        } catch (const ErrorBase &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.texto));
            return false;
        }
    }
    return true;
}
[[noreturn]] void esperarElFin() {
    std::printf("listo\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}
} // namespace

int main(int argc, char *argv[]) {
    IgnorarLimiteDeTamano();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    Servicios s;
    auto dialogos = std::make_unique<FakeDialogs>();
    FakeDialogs *mensajes = dialogos.get();
    s.dialogos = std::move(dialogos);
    s.reloj = std::make_unique<FakeClock>();
    s.puertos = std::make_unique<FakeSerialPorts>();
    s.reproductor = std::make_unique<FakeAudioPlayer>();
    s.escritorio = std::make_unique<FakeDesktop>();
    Programa p(args[1], std::move(s));
    p.salirDeLaAplicacion = false;
    p.NombreLogActual = QStringLiteral("Diario");

    if (!guardar(p, 0, args[2].toInt()))
        return 1;
    HacerRespaldoBase(p);
    const QString respuesta = mensajes->lastText();
    if (!respuesta.endsWith(QStringLiteral(" creada!"))) {
        std::fprintf(stderr, "%s\n", qPrintable(respuesta));
        return 1;
    }
    if (!guardar(p, args[2].toInt(), args[3].toInt()))
        return 1;
    const int dentro = args.value(4).toInt();
    if (dentro > 0) {
        QSqlQuery(p.base().db()).exec(QStringLiteral("PRAGMA cache_size=8"));
        p.base().transaccion([&] {
            if (args.size() > 5) {
                p.base().ejecutar(QStringLiteral("UPDATE Tabla1 SET Obs=? WHERE id IN "
                                                 "(SELECT id FROM Tabla1 WHERE Modo<>'' ORDER BY id LIMIT ?)"),
                                  {args[5], dentro});
            } else if (!guardar(p, args[2].toInt() + args[3].toInt(), dentro, QStringLiteral("EA%1ZZ"))) {
                std::exit(1);
            }
            esperarElFin();
        });
    }
    esperarElFin();
}

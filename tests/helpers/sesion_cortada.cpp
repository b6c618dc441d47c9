// A session of the program that a kill cuts short: sesion_cortada <program folder> <before> <after>
// [<inside> [<remark>]] stores <before> QSOs in the log "Diario" through the main window's store, makes the
// day's dated copy with "Hacer BackUp" (base0_14_12_26.mdb, the test clock's day), stores <after>
// more, then prints "listo" and waits to be killed. With <inside>, that many more (stations
// EA<i>ZZ, another stretch of the station index) are stored in one write transaction that the kill
// finds open: the page cache is kept small, so their pages have gone into base0.mdb past the synced
// header of base0.mdb-journal, as in a commit cut short. With <remark> as well, the transaction
// instead sets the remark of the log's first <inside> QSOs to <remark>. Options, after those:
//   --editar        the <after> step sets the remark of the log's first <after> QSOs to
//                   "editada NN" (as long as the "fila NNNNN" remarks) instead of storing QSOs;
//   --borrar        the transaction deletes the log's first <inside> QSOs;
//   --anterior      the transaction is begun with a plain BEGIN IMMEDIATE, as an older version
//                   began it: page 1 is not put into the journal first;
//   --concurso <c>  the <after> step deletes the first <after> QSOs of the contest <c> one by one,
//                   as its record editor does, and the transaction is "Analizar concurso" of <c>,
//                   which the kill finds inside its first statement once pages went into base0.mdb.
// Exits 1 when a step fails, 2 on bad arguments.
#include "ServiciosDobles.h"
#include "app/Proceso.h"
#include "app/Programa.h"
#include "contestadmin/Analisis.h"
#include "logstore/EscriturasQSO.h"
#include "mainwindow/Respaldo.h"
#include "platform/doubles/Fakes.h"

#include <QApplication>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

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

// Whether the journal at ruta has its header synced: SQLite does so right before it first writes
// pages of a transaction into the base.
bool diarioConCabecera(const QString &ruta) {
    QFile f(ruta);
    char primero = 0;
    return f.open(QIODevice::ReadOnly) && f.getChar(&primero) && primero != 0;
}
} // namespace

int main(int argc, char *argv[]) {
    IgnorarLimiteDeTamano();
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool editar = args.removeAll(QStringLiteral("--editar")) > 0;
    const bool borrar = args.removeAll(QStringLiteral("--borrar")) > 0;
    const bool anterior = args.removeAll(QStringLiteral("--anterior")) > 0;
    QString concurso;
    if (const qsizetype i = args.indexOf(QStringLiteral("--concurso")); i >= 0) {
        if (i + 1 >= args.size())
            return 2;
        concurso = args.takeAt(i + 1);
        args.removeAt(i);
    }
    if (args.size() < 4)
        return 2;
    FakeDialogs *mensajes = nullptr;
    Programa p(args[1], serviciosDobles(&mensajes));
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
    const int despues = args[3].toInt();
    try {
        for (int i = 1; i <= despues && (editar || !concurso.isEmpty()); ++i) {
            if (editar)
                p.base().ejecutar(QStringLiteral("UPDATE Tabla1 SET Obs=? WHERE id=(SELECT id FROM Tabla1 "
                                                 "WHERE Modo<>'' ORDER BY id LIMIT 1 OFFSET ?)"),
                                  {QStringLiteral("editada %1").arg(i, 2, 10, QChar('0')), i - 1});
            else
                p.base().ejecutar(QStringLiteral("DELETE FROM Tabla2 WHERE id=(SELECT id FROM Tabla2 "
                                                 "WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id LIMIT 1)"),
                                  {concurso});
        }
    } catch (const ErrorBase &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.texto));
        return 1;
    }
    if (!editar && concurso.isEmpty() && !guardar(p, args[2].toInt(), despues))
        return 1;
    const int dentro = args.value(4).toInt();
    if (!concurso.isEmpty()) {
        QSqlDatabase &d = p.base().db();
        QSqlQuery(d).exec(QStringLiteral("PRAGMA cache_size=8"));
        static QString diario = p.base().ruta() + QStringLiteral("-journal");
        auto alAvanzar = [](void *) -> int {
            if (diarioConCabecera(diario))
                esperarElFin();
            return 0;
        };
        sqlite3_progress_handler(*static_cast<sqlite3 *const *>(d.driver()->handle().data()), 1000, alAvanzar,
                                 nullptr);
        ClavesAnalisis claves;
        try {
            AnalizarConcursoEnBase(p, concurso, claves, {});
        } catch (const ErrorBase &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.texto));
            return 1;
        }
        std::fprintf(stderr, "the analysis ended before its pages went into the base\n");
        return 1;
    }
    if (dentro > 0) {
        QSqlQuery(p.base().db()).exec(QStringLiteral("PRAGMA cache_size=8"));
        auto cambios = [&] {
            if (args.size() > 5) {
                p.base().ejecutar(QStringLiteral("UPDATE Tabla1 SET Obs=? WHERE id IN "
                                                 "(SELECT id FROM Tabla1 WHERE Modo<>'' ORDER BY id LIMIT ?)"),
                                  {args[5], dentro});
            } else if (borrar) {
                p.base().ejecutar(QStringLiteral("DELETE FROM Tabla1 WHERE id IN "
                                                 "(SELECT id FROM Tabla1 WHERE Modo<>'' ORDER BY id LIMIT ?)"),
                                  {dentro});
            } else if (!guardar(p, args[2].toInt() + despues, dentro, QStringLiteral("EA%1ZZ"))) {
                std::exit(1);
            }
            esperarElFin();
        };
        if (anterior) {
            QSqlQuery(p.base().db()).exec(QStringLiteral("BEGIN IMMEDIATE"));
            cambios();
        }
        p.base().transaccion(cambios);
    }
    esperarElFin();
}

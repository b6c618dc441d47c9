// Writes a file through one of the program's file writers under a file-size limit, so the write
// comes up short for real: escritor_limitado <limit in bytes> <file> <bytes to write> <mode>, with
// mode lineas or bytes (the text file writer), respaldo (the whole-base ADIF backup, records of
// about the bytes given) or copia (the copy of the base; the bytes argument names the base to copy).
// Exits 0 when the writer reports success, 1 when it reports failure, 2 on bad arguments; the
// reason it gives goes to the standard error. It sets its process up as the program does.
#include "adifimport/RespaldoAdif.h"
#include "app/Proceso.h"
#include "mainwindow/Respaldo.h"
#include "platform/Runtime.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char *argv[]) {
    IgnorarLimiteDeTamano();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const rlim_t limite = args[1].toULongLong();
    const rlimit r{limite, limite};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0)
        return 2;
    const qsizetype total = args[3].toLongLong();
    QString error;
    bool ok = false;
    if (args.value(4) == QLatin1String("bytes")) {
        ok = rt::escribirArchivo(args[2], QByteArray(total, 'b'), false, &error);
    } else if (args.value(4) == QLatin1String("respaldo")) {
        qsizetype escrito = 0;
        const ResultadoRespaldo r = EscribirRespaldo(
            args[2], QStringLiteral("1.0"), QDateTime::currentDateTimeUtc(), [&]() -> std::optional<FilaRespaldo> {
                if (escrito >= total)
                    return std::nullopt;
                escrito += 150; // about the length of a record
                FilaRespaldo f;
                f.micall = QStringLiteral("LU1ABC");
                f.estacion = QStringLiteral("W1AW");
                f.modo = QStringLiteral("CW");
                f.banda = QStringLiteral("20m");
                f.fecha = QStringLiteral("01/02/2026");
                f.hora = QStringLiteral("10:00:00");
                f.nombreLog = QStringLiteral("Diario");
                return f;
            });
        ok = r.ok;
        error = r.error;
    } else if (args.value(4) == QLatin1String("copia")) {
        const ResultadoCopia r = CopiarBaseDatos(args[3], args[2], {});
        ok = r.estado == ResultadoCopia::Hecha;
        error = r.error;
    } else {
        QStringList lineas;
        for (qsizetype escrito = 0; escrito < total; escrito += 40) // 40 bytes a line with its CR LF
            lineas << QStringLiteral("Linea=%1").arg(escrito, 32, 10, QChar('0'));
        ok = rt::escribirLineas(args[2], lineas, true, &error);
    }
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return ok ? 0 : 1;
}

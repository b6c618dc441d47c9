// Writes a text file through the program's file writer under a file-size limit, so the write
// comes up short for real: escritor_limitado <limit in bytes> <file> <bytes to write> [lineas|bytes].
// Exits 0 when the writer reports success, 1 when it reports failure, 2 on bad arguments.
#include "platform/Runtime.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const rlim_t limite = args[1].toULongLong();
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG instead of killing
    const rlimit r{limite, limite};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0)
        return 2;
    const qsizetype total = args[3].toLongLong();
    QString error;
    bool ok = false;
    if (args.value(4) == QLatin1String("bytes")) {
        ok = rt::escribirArchivo(args[2], QByteArray(total, 'b'), false, &error);
    } else {
        QStringList lineas;
        for (qsizetype escrito = 0; escrito < total; escrito += 40) // 40 bytes a line with its CR LF
            lineas << QStringLiteral("Linea=%1").arg(escrito, 32, 10, QChar('0'));
        ok = rt::escribirLineas(args[2], lineas, true, &error);
    }
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return ok ? 0 : 1;
}

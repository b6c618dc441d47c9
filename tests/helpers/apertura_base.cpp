// The opening of the program's base in a process of its own: apertura_base <program folder> opens
// base0.mdb as the program's start does, writes each thing the opening told the operator as
// "aviso: <text>" and the QSO count of the log "Diario" as "qsos <n>", and exits 0; when the
// opening fails, writes "error: <text>" and exits 1. Exits 2 on bad arguments.
#include "logstore/BaseDatos.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    BaseDatos base(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/base0.mdb"));
    base.alAvisar([](const QString &texto) { std::printf("aviso: %s\n", texto.toUtf8().constData()); });
    try {
        std::printf("qsos %lld\n", base.contarQSOs(QStringLiteral("Diario")));
    } catch (const ErrorBase &e) {
        std::printf("error: %s\n", e.texto.toUtf8().constData());
        return 1;
    }
    return 0;
}

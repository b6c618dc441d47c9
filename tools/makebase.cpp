// Makes the empty database supplied with the program.
#include "logstore/BaseDatos.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

// Exits with 2 on wrong usage, 1 when the path exists already or creation fails, and 0 once the
// file is made.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makebase <path of base0.mdb>\n");
        return 2;
    }
    const QString ruta = QString::fromLocal8Bit(argv[1]);
    // An existing file is refused before any creation is tried.
    if (QFileInfo::exists(ruta)) {
        std::fprintf(stderr, "makebase: %s exists already\n", argv[1]);
        return 1;
    }
    QString error;
    // On failure the reason left in `error` is printed.
    if (!BaseDatos::crearArchivo(ruta, true, &error)) {
        std::fprintf(stderr, "makebase: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// A running copy of the program on a folder, as far as its start takes the lock: copia_en_marcha
// <folder> takes corvalen.lock through the main window's start, writes "listo" and holds the lock
// until its standard input closes. Exits 1 when the start refused, 0 otherwise.
#include "app/Programa.h"
#include "mainwindow/Form1.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Programa p(QString::fromLocal8Bit(argv[1]), Servicios::deQt());
    if (!p.form1().Form_Initialize())
        return 1;
    std::puts("listo");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

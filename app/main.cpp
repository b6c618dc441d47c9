#include "app/Programa.h"
#include "mainwindow/Arranque.h"
#include "mainwindow/Form1.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvalen Pellmar"));
    // The program folder is the folder of the executable.
    Programa programa(QCoreApplication::applicationDirPath(), Servicios::deQt());
    if (!IniciarPrograma(programa))
        return 0;
    return app.exec();
}

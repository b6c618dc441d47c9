#include "app/Proceso.h"
#include "app/Programa.h"
#include "mainwindow/Arranque.h"
#include "mainwindow/Form1.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    IgnorarLimiteDeTamano();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvalen Pellmar"));
    InstalarTraduccionQt(app);
    TerminarConSenales(app);
    // The program folder is the folder of the executable.
    Programa programa(QCoreApplication::applicationDirPath(), Servicios::deQt());
    if (!IniciarPrograma(programa))
        return programa.codigoDeSalida(); // 1 for a start refused, 0 for an end asked for
    // A terminate signal that came during the start ended no loop yet.
    if (SenalDeTerminarRecibida())
        return 0;
    return app.exec();
}

// Search window figures. First the opening of the window on logs of 10,000 and 1,000,000 QSOs
// (time and resident memory), then, on a program folder holding one log of 100,000 QSOs plus
// 20,000 in other logs: the opening, filtered searches, a sort, the refresh of an edited row
// and the ADIF export of the whole list.
#include "Banco.h"
#include "ProgramaDePrueba.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "search/Busqueda.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

namespace {
using banco::llamada;
using banco::memoriaKB;
using banco::ms;

void poblar(Programa &p, int principal, int otros) {
    QRandomGenerator g(42);
    const QDate inicio(2015, 1, 1);
    static const char *bandas[] = {"160m", "80m", "40m", "20m", "15m", "10m", "2m", "70cm"};
    static const char *modos[] = {"SSB", "CW", "FM", "DG", "Echo"};
    p.base().transaccion([&] {
        QSqlQuery q(p.base().db());
        q.prepare("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                  "\"Nombre Log\", Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA) "
                  "VALUES (?,?,'LU9XYZ',?,?,?,'59','59',?,'LU9XYZ',?,'14.200','GF05',?,?,?,?,?,'',?,'')");
        for (int i = 0; i < principal + otros; ++i) {
            const QDate d = inicio.addDays(g.bounded(4000));
            const QString est = llamada(g);
            q.addBindValue(QString::fromLatin1(modos[g.bounded(5)]));
            q.addBindValue(QString::fromLatin1(bandas[g.bounded(8)]));
            q.addBindValue(est);
            q.addBindValue(rt::textoFecha(d));
            q.addBindValue(QTime(g.bounded(24), g.bounded(60), g.bounded(60)).toString("hh:mm:ss"));
            q.addBindValue(g.bounded(4) == 0 ? QStringLiteral("Saludos desde Córdoba, tnx QSO 73") : QString());
            q.addBindValue(i < principal ? QStringLiteral("Principal") : QStringLiteral("Otro %1").arg(i % 5));
            q.addBindValue(g.bounded(3) == 0 ? QStringLiteral("FF95") : QString());
            q.addBindValue(QString::number(g.bounded(3)));
            q.addBindValue(g.bounded(20) == 0 ? QStringLiteral("AO-91") : QString());
            q.addBindValue(ProvinciaParaGuardar(est));
            q.addBindValue(g.bounded(15) == 0 ? QStringLiteral("LU/BA-001") : QString());
            q.addBindValue(g.bounded(15) == 0 ? QStringLiteral("AR-0001") : QString());
            q.exec();
        }
    });
}

void linea(const char *que, double valor, const char *unidad, double objetivo, int decimales = 1) {
    banco::linea(que, valor, unidad, objetivo, 62, decimales);
}
} // namespace

// Opens the search window on a fresh folder holding one log of n QSOs; time in ms, resident
// memory in kB after opening.
struct Apertura {
    double ms = 0;
    long long kB = 0;
    int filas = 0;
    int leidas = 0;
};
Apertura abrirSobre(int n) {
    Apertura a;
    {
        ProgramaDePrueba prueba; // temporary program folder with the supplied base and the doubles
        Programa &p = prueba.p();
        poblar(p, n, 0);
        p.NombreLogActual = "Principal";
        p.form1();
        Form6 &f = p.form6();
        a.ms = ms([&] {
            f.show();
            QApplication::processEvents(); // its first painting included
        });
        a.kB = memoriaKB();
        a.filas = f.modelo->filas();
        a.leidas = f.modelo->rowCount();
    }
    return a;
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // "--rapido" leaves out the log of 1,000,000 QSOs, whose filling takes most of the run.
    const bool conMillon = !app.arguments().contains(QStringLiteral("--rapido"));
    Apertura millon;
    if (conMillon) {
        std::printf("Opening on a log of 1,000,000 QSOs (filling the base first) ...\n");
        millon = abrirSobre(1000000);
        std::printf("listed %d rows, %d read so far\n", millon.filas, millon.leidas);
    }
    const Apertura diezMil = abrirSobre(10000);
    std::printf("10,000 QSOs: listed %d rows\n", diezMil.filas);

    ProgramaDePrueba prueba; // temporary program folder with the supplied base and the doubles
    Programa &p = prueba.p();
    FakeDialogs *dialogos = &prueba.dialogos();
    std::printf("Filling the base: 100,000 QSOs in one log, 20,000 in others ...\n");
    poblar(p, 100000, 20000);
    p.NombreLogActual = "Principal";
    p.form1();
    Form6 &f = p.form6();

    const double apertura = ms([&] {
        f.show();
        QApplication::processEvents();
    });
    const long long despues = memoriaKB();
    std::printf("listed %d rows, count label \"%s\"\n", f.modelo->filas(), qPrintable(f.Label6->text()));

    FiltrosBusqueda lu1;
    lu1.estacion = "LU1*";
    int filasLu1 = 0;
    const double soloConsulta = ms([&] {
        FuenteLista fuente;
        PrepararBusqueda(p, lu1, fuente);
        ModeloBusqueda m(p);
        m.mostrar(fuente);
        filasLu1 = m.filas();
    });
    std::printf("worked call LU1*, query and list alone: %d rows; plan:\n%s\n", filasLu1,
                qPrintable(PlanDeBusqueda(p, lu1)));
    // Each action is timed on the window as the operator finds it: its pending events have run.
    f.Text5->setText("LU1*");
    QApplication::processEvents();
    const double porEstacion = ms([&] { f.Command3_Click(); });
    std::printf("worked call LU1*: %s rows\n", qPrintable(f.Label6->text()));
    f.Text5->clear();
    f.Text7->setText("20M");
    f.Text8->setText("córdoba");
    f.Text1->setText("01/01/2020");
    const double combinada = ms([&] { f.Command3_Click(); });
    std::printf("band, remarks (beyond ASCII) and date: %s rows\n", qPrintable(f.Label6->text()));
    f.Text7->clear();
    f.Text8->clear();
    f.Text1->clear();
    f.Check2->setChecked(true);
    const double argentinos = ms([&] { f.Command3_Click(); });
    std::printf("Solo Argentinos, Todos: %s rows\n", qPrintable(f.Label6->text()));
    f.Check2->setChecked(false);

    const double todo = ms([&] { f.Command4_Click(); });
    const double orden = ms([&] { f.ListView2_ColumnClick(3); });
    const int id = f.filaLista(f.modelo->filas()).at(1).toInt();
    p.base().ejecutar("UPDATE Tabla1 SET Obs='editado' WHERE id=?", {id});
    const double refresco = ms([&] { RefrescarFilaBusqueda(p, QString::number(id)); });
    const double buscarId = ms([&] { f.modelo->filaDeId(id); });

    long long leidas = 0;
    const double lectura = ms([&] {
        ModeloBusqueda::Lectura l(*f.modelo);
        while (!l.siguiente().isEmpty())
            ++leidas;
    });
    std::printf("read the whole sorted list in order: %lld rows\n", leidas);
    const QString ruta = prueba.ruta("todo.adi");
    dialogos->answers = {MsgResult::Yes, MsgResult::No};
    dialogos->files = {ruta};
    const double exportar = ms([&] { f.Command1_Click(); });
    std::printf("exported %lld bytes, last message \"%s\"\n", static_cast<long long>(QFileInfo(ruta).size()),
                qPrintable(dialogos->lastText().left(40).replace("\r\n", " ")));
    const long long pico = memoriaKB();

    std::printf("\n");
    if (conMillon) {
        linea("Opening the search window, 1,000,000 QSOs", millon.ms, "ms", 300);
        linea("Resident memory after opening, 1,000,000 QSOs", millon.kB / 1024.0, "MB", 150);
    } else {
        std::printf("(the log of 1,000,000 QSOs left out: --rapido)\n");
    }
    linea("Opening the search window, 10,000 QSOs", diezMil.ms, "ms", 300);
    linea("Opening the search window, 100,000 QSOs", apertura, "ms", 300);
    linea("Resident memory after opening, 100,000 QSOs", despues / 1024.0, "MB", 150);
    linea("Search, worked call LU1*, 100,000 QSOs: query and list", soloConsulta, "ms", 20);
    linea("Search, worked call LU1*, 100,000 QSOs: Buscar in the window", porEstacion, "ms", 20);
    linea("Search, band + remarks + Desde", combinada, "ms", 200);
    linea("Search, Solo Argentinos (per-row rule)", argentinos, "ms", 1000);
    linea("Borrar Filtros: whole log listed again", todo, "ms", 1000);
    linea("Sort by station", orden, "ms", 500);
    linea("Refresh of an edited row (last of the list)", refresco, "ms", 50);
    // Parts of the figures around them, each given a share of the whole's target: the row's
    // refresh holds the finding of the row, the export the reading of the list.
    linea("  finding the row by id alone", buscarId, "ms", 20, 3);
    linea("Reading the whole sorted list in order", lectura, "ms", 1000);
    linea("ADIF export of the whole list", exportar, "ms", 2000);
    linea("Resident memory at the end", pico / 1024.0, "MB", 300);
    return 0;
}

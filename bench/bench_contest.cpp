// Contest figures on a program folder with 100,000 QSOs in the current log (plus 20,000 in
// others), Tabla2 holding 30,000 contest QSOs of which 10,000 in the open contest, and the
// supplied master.txt. The window is opened through the manager, as the operator does.
#include "AbrirConcurso.h"
#include "Banco.h"
#include "contest/ListaConcurso.h"
#include "contest/RegistrosConcurso.h"
#include "contest/Transferencia.h"
#include "contestadmin/Concursos.h"
#include "mainwindow/Arranque.h"
#include "platform/Runtime.h"
#include "settings/Form2.h"

#include <QApplication>
#include <QGroupBox>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {
const char *kModos[] = {"SSB", "CW", "FM", "DG"};
const char *kBandas[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
using banco::llamada;

void poblarPrincipal(Programa &p, int principal, int otros) {
    QRandomGenerator g(7);
    p.base().transaccion([&] {
        QSqlQuery q(p.base().db());
        q.prepare("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\", "
                  "Frecuencia, PvO) VALUES (?,?,'LU1AA',?,?,?,'59','59',?,'14.200','1')");
        for (int i = 0; i < principal + otros; ++i) {
            q.addBindValue(QString::fromLatin1(kModos[g.bounded(4)]));
            q.addBindValue(QString::fromLatin1(kBandas[g.bounded(8)]));
            q.addBindValue(llamada(g));
            q.addBindValue(rt::textoFecha(QDate(2015, 1, 1).addDays(g.bounded(4000))));
            q.addBindValue(QTime(g.bounded(24), g.bounded(60)).toString("hh:mm:ss"));
            q.addBindValue(i < principal ? QStringLiteral("Diario") : QStringLiteral("Otro"));
            q.exec();
        }
    });
}

// A figure with its target and verdict.
void cifra(const char *que, double ms, double objetivo) { banco::linea(que, ms, "ms", objetivo, 62, 3); }

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramaDePrueba t;
    t.copiarSuministrado("master.txt");
    t.copiarSuministrado("dxcc.txt");
    std::printf("Load average of the machine: %s\nFilling the program folder ...\n", qPrintable(banco::cargaMedia()));
    std::fflush(stdout);
    poblarPrincipal(t.p(), 100000, 20000);
    QRandomGenerator g(11);
    banco::poblarConcurso(t.p(), "CQ WW", 10000, g);
    banco::poblarConcurso(t.p(), "ARRL", 12000, g);
    banco::poblarConcurso(t.p(), "IARU", 8000, g);
    CargarListaMaster(t.p());
    CargarTablaPrefijos(t.p());
    t->NombreLogActual = "Diario";
    t->form1().Label6->setText("Log: Diario, con 100000 QSOs");
    t->form1().Frame1->setTitle("Diario");
    t->form2().Text3->setText("-3");
    t->form1().show(); // the main window is on the screen when the operator opens a contest

    // The hidden load of the window at start-up: controls and the fit to the screen only.
    {
        ProgramaDePrueba otra;
        cifra("hidden load of the contest window at start-up", banco::ms([&] { otra->form4(); }), 20);
    }

    // Look-ups.
    t->form4().Label2->setText("CQ WW");
    const int veces = 1000;
    cifra("UltimoModoBanda (average)", banco::ms([&] {
              for (int i = 0; i < veces; ++i)
                  UltimoModoBanda(t.p(), i % 2 ? "M" : "B");
          }) / veces,
          2);
    cifra("UltimaSerieEnviada (average)", banco::ms([&] {
              for (int i = 0; i < veces; ++i) {
                  QString m = QString::fromLatin1(kModos[i % 4]);
                  UltimaSerieEnviada(t.p(), "", m, "20m");
              }
          }) / veces,
          2);
    cifra("ExisteConcurso (average)", banco::ms([&] {
              for (int i = 0; i < veces; ++i)
                  ExisteConcurso(t.p(), i % 2 ? "CQ WW" : "NO EXISTE");
          }) / veces,
          2);
    t->descargarForm4();

    // Opening the 10,000-QSO contest from the manager, then typing and storing in it.
    Form8 &m = concurso::menu(t);
    m.ListView1->setCurrentItem(m.ListView1->findItems("CQ WW", Qt::MatchExactly, 1).first());
    QElapsedTimer apertura;
    double abrir = 0, cargaLista = 0, activacion = 0;
    double teclaProm = 0, teclaMax = 0, enterProm = 0, enterMax = 0, enterCpuMax = 0;
    int teclas = 0, enters = 0;
    correrModal(
        [&] { return concurso::ventana(t); }, [] { return true; },
        [&] {
            abrir = apertura.nsecsElapsed() / 1e6;
            Form4 &f = t->form4();
            cargaLista = banco::ms([&] { CargarListaConcurso(t.p(), "CQ WW"); });
            activacion = banco::ms([&] { f.Form_Activate(); });
            f.Timer1_Timer();
            // Each key is timed with the events it leaves behind (the repaint among them), the
            // events pending before it handled first and not counted, as the event loop does
            // between the operator's keys.
            const auto tecla = [&](auto &&pulsar) {
                QCoreApplication::processEvents();
                return banco::ms([&] {
                    pulsar();
                    QCoreApplication::processEvents();
                });
            };
            QRandomGenerator h(3);
            for (int i = 0; i < 100; ++i) {
                const QString senal = t->ListaMaster.value(h.bounded(int(t->ListaMaster.size())));
                f.Corresponsal->clear();
                f.Corresponsal->setFocus();
                for (QChar c : senal) {
                    const double ms = tecla([&] { QTest::keyClick(f.Corresponsal, c.toLatin1()); });
                    teclaProm += ms;
                    teclaMax = std::max(teclaMax, ms);
                    ++teclas;
                }
                if (i % 2 == 0) {
                    f.RSR->setText(QString::number(i));
                    const double cpu0 = banco::cpuHiloMs();
                    const double ms = tecla([&] { QTest::keyClick(f.RSR, Qt::Key_Return); });
                    enterCpuMax = std::max(enterCpuMax, banco::cpuHiloMs() - cpu0);
                    enterProm += ms;
                    enterMax = std::max(enterMax, ms);
                    ++enters;
                }
            }
            f.Corresponsal->clear();
            concurso::salir(t);
        },
        [&] {
            apertura.start();
            m.ListView1_DblClick();
        },
        0, 120000);
    cifra("opening the 10,000-QSO contest (manager to window shown)", abrir, 200);
    // The opening's two parts share its target.
    cifra("  of which CargarListaConcurso", cargaLista, 150);
    cifra("  and the opening step", activacion, 50);
    cifra(qPrintable(QString("keystroke in the call field (average of %1)").arg(teclas)), teclaProm / teclas, 5);
    cifra("keystroke in the call field (worst)", teclaMax, 20);
    {
        // The setting every commit of the Enter ran at, read back from the program's connection.
        QSqlQuery modo(t->base().db());
        const int nivel = modo.exec("PRAGMA synchronous") && modo.next() ? modo.value(0).toInt() : -1;
        static const char *nombres[] = {"OFF", "NORMAL", "FULL", "EXTRA"};
        std::printf("(commits at synchronous=%s)\n", nivel >= 0 && nivel <= 3 ? nombres[nivel] : "?");
    }
    cifra(qPrintable(QString("Enter storing a QSO (average of %1)").arg(enters)), enterProm / enters, 10);
    cifra("Enter storing a QSO (worst)", enterMax, 10);
    cifra("  the most processor time an Enter took", enterCpuMax, 10);
    // The commit the Enter includes, on its own: one QSO row inserted and synced to the disk.
    QList<double> inserciones;
    for (int i = 0; i < 200; ++i)
        inserciones << banco::ms([&] {
            t->base().ejecutar("INSERT INTO Tabla3 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, "
                               "\"Nombre Log\", Frecuencia) VALUES ('SSB', '20m', 'LU1AA', ?, '28/11/2026', "
                               "'10:00:00', '59', '59', 'BANCO', '14200')",
                               {QStringLiteral("LU%1AA").arg(i)});
        });
    std::sort(inserciones.begin(), inserciones.end());
    cifra("  the synced commit of one QSO insert (median of 200)", inserciones[100], 5);
    cifra("  the synced commit of one QSO insert (worst of 200)", inserciones.last(), 10);

    // Transfer and deletion.
    ResultadoTransferencia r;
    cifra("transfer of the 10,000-QSO contest into the 100,000-QSO log",
          banco::ms([&] { r = TransferirConcurso(t.p(), "CQ WW"); }), 2000);
    std::printf("    (copied %d, duplicates %d)\n", r.copiados, r.duplicados);
    cifra("deletion of the contest", banco::ms([&] { BorrarConcurso(t.p(), "CQ WW"); }), 200);

    // The manager's list with 200 contests holding 100,000 QSOs.
    for (int i = 0; i < 198; ++i)
        banco::poblarConcurso(t.p(), QString("CONCURSO %1").arg(i), 80000 / 198, g);
    QList<ResumenConcurso> lista;
    const double listar = banco::ms([&] { lista = ListarConcursos(t.p()); });
    cifra(qPrintable(QString("contest list of the manager (%1 contests)").arg(lista.size())), listar, 100);
    std::printf("Load average at the end: %s\n", qPrintable(banco::cargaMedia()));
    return 0;
}

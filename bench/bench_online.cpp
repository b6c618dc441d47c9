// Online upload figures against a local HTTP server that answers at once, on a program folder
// holding one log of 100,000 QSOs plus 20,000 in other logs.
#include "ProgramaDePrueba.h"
#include "TestHttpServer.h"
#include "mainwindow/Principal.h"
#include "online/SubidaLog.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"
#include "settings/Form2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

namespace {
void poblar(Programa &p, const QString &log, int cuantos, int desde, bool otros) {
    QRandomGenerator g(7 + desde);
    static const char *provincias[] = {"Capital", "Chaco", "Salta", "", "", ""};
    p.base().transaccion([&] {
        QSqlQuery q(p.base().db());
        q.prepare("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                  "\"Nombre Log\", Frecuencia, PvO, Nombre_Sat, Argento) "
                  "VALUES ('SSB','20m','LU9XYZ',?,?,?,'59','59','tnx','LU9XYZ',?,'14.200',?,'',?)");
        for (int i = 0; i < cuantos; ++i) {
            q.addBindValue(QStringLiteral("LU%1ABC").arg(desde + i));
            q.addBindValue(QDate(2015, 1, 1).addDays(g.bounded(4000)).toString("dd/MM/yyyy"));
            q.addBindValue(QTime(g.bounded(24), g.bounded(60)).toString("hh:mm:ss"));
            q.addBindValue(otros ? QStringLiteral("Otro %1").arg(i % 5) : log);
            q.addBindValue(QString::number(g.bounded(3)));
            q.addBindValue(QString::fromLatin1(provincias[g.bounded(6)]));
            q.exec();
        }
    });
}

void figura(const char *que, double valor, const char *unidad, double meta) {
    std::printf("%-62s %9.2f %s  (target <= %.0f %s) %s\n", que, valor, unidad, meta, unidad,
                valor <= meta ? "ok" : "OVER");
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestHttpServer s;
    s.listen();
    s.onAny([](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.body = "a b c d e f Guardado OK! Result: 1";
        return r;
    });
    ProgramaDePrueba t;
    poblar(t.p(), "Principal", 100000, 0, false);
    poblar(t.p(), "", 20000, 100000, true);
    poblar(t.p(), "Doscientos", 200, 200000, false);
    t->base().ejecutar("UPDATE Tabla1 SET Argento='Capital', PvO='' WHERE \"Nombre Log\"='Doscientos'");
    poblar(t.p(), "Dosmil", 2000, 300000, false);
    prueba::escribirConfig(t, {"LogenUso=Principal"});
    Form1 &f = prueba::cargar(t);
    f.Timer2_Timer();
    f.Timer1_Timer();
    DireccionesWeb &d = t->Direcciones;
    d.pvo = d.pvoAlternativa = d.eqsl = s.baseUrl();
    t->form2().user_pvo->setText("user");
    t->form2().pass_pvo->setText("clave");
    for (QLineEdit *e : {t->form2().Text7, t->form2().Text8, t->form2().Text9, t->form2().Text10})
        e->setText("x");

    // Click to question, answered No.
    QElapsedTimer r;
    t.dialogos().answers = {MsgResult::No};
    r.start();
    f.suych_Click();
    figura("whole-log upload, click to question (100,000 QSOs)", r.nsecsElapsed() / 1e6, "ms", 400);

    // 200 candidates sent, each state committed.
    t->NombreLogActual = "Doscientos";
    t.dialogos().answers = {MsgResult::Yes};
    s.requests.clear();
    r.restart();
    f.suych_Click();
    const double porQSO = r.nsecsElapsed() / 1e6 / qMax<qsizetype>(1, s.requests.size());
    figura("whole-log upload of 200 candidates, per QSO", porQSO, "ms", 25);

    // The search window's uploads of 2,000 listed QSOs.
    t->NombreLogActual = "Dosmil";
    Form6 &b = t->form6();
    b.show();
    while (b.modelo->filas() < 2000 || !b.Command3->isEnabled())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int cual = 0; cual < 2; ++cual) {
        t.dialogos().answers = {MsgResult::Ok, MsgResult::No};
        s.requests.clear();
        r.restart();
        cual == 0 ? b.Command6_Click() : b.Command8_Click();
        figura(cual == 0 ? "search upload to the online log service, per row (2,000)"
                         : "search upload to eQSL, per row (2,000)",
               r.nsecsElapsed() / 1e6 / qMax<qsizetype>(1, s.requests.size()), "ms", 5);
    }
    return 0;
}

// Online figures against a local HTTP server: the uploads on a program folder holding three logs
// of 100,000 QSOs (two of them all Argentine and not uploaded, one entered in call order, one in
// random call order as a real log is) plus 20,000 in other logs, beside Python's sqlite3 reading
// the same rows; a 50 MB reply to each kind of request (time, extra memory, longest pause of the
// event loop); a hostile 2 GB chunked stream (peak memory); reading and showing reply text.
#include "Banco.h"
#include "ProgramaDePrueba.h"
#include "ServidorCrudo.h"
#include "TestHttpServer.h"
#include "awards/Form14.h"
#include "contest/ActualizacionMaster.h"
#include "mainwindow/Principal.h"
#include "online/Form33.h"
#include "online/Red.h"
#include "online/SubidaLog.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"
#include "settings/Form2.h"
#include "settings/ReglasAjustes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <fstream>
#include <functional>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <numeric>
#include <QProcess>

namespace {
// cuantos QSOs with the calls LU<desde>ABC on, entered in the order of their numbers or, with
// revuelto, in an order drawn from a fixed seed.
void poblar(Programa &p, const QString &log, int cuantos, int desde, bool otros, bool revuelto = false) {
    QRandomGenerator g(7 + desde);
    QList<int> numeros(cuantos);
    std::iota(numeros.begin(), numeros.end(), desde);
    if (revuelto) {
        QRandomGenerator orden(2028);
        for (int i = cuantos - 1; i > 0; --i)
            std::swap(numeros[i], numeros[orden.bounded(i + 1)]);
    }
    static const char *provincias[] = {"Capital", "Chaco", "Salta", "", "", ""};
    p.base().transaccion([&] {
        QSqlQuery q(p.base().db());
        q.prepare("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                  "\"Nombre Log\", Frecuencia, PvO, Nombre_Sat, Argento) "
                  "VALUES ('SSB','20m','LU9XYZ',?,?,?,'59','59','tnx','LU9XYZ',?,'14.200',?,'',?)");
        for (int i = 0; i < cuantos; ++i) {
            q.addBindValue(QStringLiteral("LU%1ABC").arg(numeros[i]));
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
    std::printf("%-66s %9.2f %s  (target <= %.0f %s) %s\n", que, valor, unidad, meta, unidad,
                banco::veredicto(valor <= meta));
}

using banco::cargaMedia;

// A value of /proc/self/status in kB.
long kB(const char *campo) {
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind(campo, 0) == 0)
            return std::stol(linea.substr(std::string(campo).size()));
    return 0;
}

struct Medida {
    double ms = 0, mb = 0, pausaMs = 0;
};

// Time, memory above the resident size before (peak, after resetting the peak) and the longest
// gap between ticks of a 5 ms timer, which a repaint would wait for too.
Medida medir(const std::function<void()> &accion) {
    QElapsedTimer reloj;
    qint64 ultimo = 0, mayor = 0;
    QTimer pulso;
    pulso.setInterval(5);
    QObject::connect(&pulso, &QTimer::timeout, [&] {
        const qint64 ahora = reloj.elapsed();
        mayor = qMax(mayor, ahora - ultimo);
        ultimo = ahora;
    });
    const long antes = kB("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";
    reloj.start();
    pulso.start();
    accion();
    Medida m;
    m.ms = reloj.nsecsElapsed() / 1e6;
    m.pausaMs = double(qMax(mayor, reloj.elapsed() - ultimo));
    m.mb = (kB("VmHWM:") - antes) / 1024.0;
    return m;
}

void hasta(const std::function<bool()> &cond) {
    QElapsedTimer r;
    r.start();
    while (!cond() && r.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A 50 MB reply to each kind of request, on a small log.
void respuestasDe50MB() {
    constexpr qint64 k50MB = 50LL * 1024 * 1024;
    TestHttpServer s;
    s.listen();
    QByteArray largo; // the path that answers 50 MB; the others answer as the service does
    s.onAny([&](const TestHttpServer::Request &r) {
        const QByteArray ruta = r.target.left(r.target.indexOf('?') >= 0 ? r.target.indexOf('?') : r.target.size());
        TestHttpServer::Response res;
        res.contentType = "text/html; charset=utf-8";
        if (ruta == "/xml/" && largo != ruta)
            res.body = "<QRZDatabase><Session><Key>k</Key></Session></QRZDatabase>";
        else
            res.body = "<?xml version=\"1.0\"?><x><call>LU1ABC</call><name>" + QByteArray(4000, 'x') +
                       " Guardado duplicado!Y nomo: ultimar: OK! Result: 1 #01/01/2030\n";
        if (ruta == largo)
            res.streamBytes = k50MB;
        return res;
    });
    ProgramaDePrueba t;
    t->base().ejecutar("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, \"Nombre Log\", "
                       "Frecuencia, PvO, Argento) VALUES ('SSB','20m','LU9XYZ','LU1ABC','01/01/2024','10:00','59',"
                       "'Principal','14.200','','Capital')");
    prueba::escribirConfig(t, {"LogenUso=Principal"});
    Form1 &f = prueba::cargar(t);
    f.Timer2_Timer();
    f.Timer1_Timer();
    f.show();
    f.Timer8->setInterval(20); // the service lookup's one-second gate, not the reply's handling
    DireccionesWeb &d = t->Direcciones;
    d.qrz = d.pvo = d.pvoAlternativa = d.eqsl = d.pvoMiembros = s.baseUrl();
    t->UrlSitio = t->UrlServicio = s.baseUrl();
    Form2 &f2 = t->form2();
    for (QLineEdit *e : {f2.Text5, f2.Text6, f2.Text7, f2.Text8, f2.Text9, f2.Text10, f2.user_pvo, f2.pass_pvo})
        e->setText("x");
    Form6 &b = t->form6();
    b.show();
    hasta([&] { return b.modelo->filas() > 0 && b.Command3->isEnabled(); });
    auto mensaje = [&] { return !t.dialogos().shown.isEmpty(); };
    struct Caso {
        const char *nombre;
        QByteArray ruta;
        std::function<void()> accion;
    };
    const QList<Caso> casos = {
        {"QRZ login", "/xml/", [&] { f.Command13_Click(); hasta(mensaje); }},
        {"QRZ record", "/xml/current/", [&] { f.Command13_Click(); hasta(mensaje); }},
        {"online log service lookup", "/php/corvalen_pvo.php", [&] { f.Command14_Click(); hasta(mensaje); }},
        {"whole-log upload", "/php/corvalen3.php", [&] {
             t.dialogos().answers = {MsgResult::Yes};
             f.suych_Click();
         }},
        {"search upload to the online log service", "/php/corvalen2Pellmar.php", [&] { b.Command6_Click(); }},
        {"search upload to eQSL", "/qslcard/importADIF.cfm", [&] { b.Command8_Click(); }},
        {"members query", "/php/corvalen55.php", [&] { t->form14().Command1_Click(); }},
        {"version check", "/assets/pellmar/version.dat", [&] { f.ac_Click(); }},
        {"account test (Probar)", "/php/corvalen_c2.php", [&] { f2.Command4_Click(); }},
        {"master list", "/assets/pellmar/master.txt", [&] { ActualizarMaster(t.p(), false); }},
    };
    std::printf("\n50 MB reply to each kind of request (read limit %lld KB; master list %lld KB)\n",
                kLimiteRespuesta / 1024, kLimiteListaMaster / 1024);
    for (const Caso &c : casos) {
        largo = c.ruta;
        t.dialogos().clear();
        const Medida m = medir(c.accion);
        const QString cual = QString::fromLatin1(c.nombre);
        figura(qPrintable(cual + ": time"), m.ms, "ms", 1000);
        figura(qPrintable(cual + ": extra memory"), m.mb, "MB", 20);
        figura(qPrintable(cual + ": longest event-loop pause"), m.pausaMs, "ms", 100);
        if (t->form14Cargado())
            t->form14().Command2_Click();
    }
}

// A chunked stream of 2 GB from a server in a thread of its own, writing as fast as it is read:
// on a channel and on the master list, the time to the refusal, the peak of extra memory and
// the longest pause of the event loop.
void flujoDe2GB() {
    constexpr qint64 k2GB = 2LL * 1024 * 1024 * 1024;
    const QByteArray trozo = "10000\r\n" + QByteArray(64 * 1024, 'x') + "\r\n";
    const QByteArray cabeza = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
    ServidorCrudo s([&](qint64 enviado) -> QByteArray {
        if (enviado == 0)
            return cabeza;
        return enviado >= k2GB ? QByteArray() : trozo;
    });
    ProgramaDePrueba t(false);
    t->UrlSitio = s.base();
    std::printf("\nHostile chunked stream of 2 GB (read limit %lld KB; master list %lld KB)\n",
                kLimiteRespuesta / 1024, kLimiteListaMaster / 1024);
    for (const bool lista : {false, true}) {
        QString motivo;
        const Medida m = medir([&] {
            if (lista)
                motivo = DescargarMaster(t.p(), 60000).descripcion;
            else
                motivo = t->canal(QStringLiteral("x")).pedirYEsperar(QUrl(s.base() + "/p"), 60000).descripcion;
        });
        const QString cual = lista ? QStringLiteral("2 GB stream, master list") : QStringLiteral("2 GB stream, channel");
        std::printf("%s: \"%s\"\n", qPrintable(cual), qPrintable(motivo));
        figura(qPrintable(cual + ": time"), m.ms, "ms", 1000);
        figura(qPrintable(cual + ": peak extra memory"), m.mb,
               "MB", (lista ? kLimiteListaMaster : kLimiteRespuesta) / 1048576.0 + 4);
        figura(qPrintable(cual + ": longest event-loop pause"), m.pausaMs, "ms", 100);
    }
}

// Reading reply text: time per byte at two sizes (linear when the two agree) and pathological
// pages; showing a reply as long as the limit lets in.
void textos() {
    // Freed memory stays with the allocator, so the best of three times the reading and not the
    // kernel's clearing of fresh pages, which on a virtual machine costs several ns per byte at
    // 8 MB and would hide the reading of pages that need little work.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Best of three, against the machine's other load.
    auto porByte = [](const QByteArray &cuerpo) {
        double mejor = 1e18;
        for (int vez = 0; vez < 3; ++vez) {
            QElapsedTimer r;
            r.start();
            const QString t = TextoDeRespuesta(cuerpo, "text/html");
            mejor = qMin(mejor, r.nsecsElapsed() / double(cuerpo.size()) + 0 * t.size());
        }
        return mejor;
    };
    struct Pagina {
        const char *nombre;
        QByteArray trozo;
    };
    const Pagina paginas[] = {{"unclosed <script> repeated", "<script>x"},
                              {"unclosed <style> and comments", "<style><!-- a"},
                              {"nested blocks", "<div><p>a &amp; b<br>"},
                              {"one long line of text", "abcdefghij"},
                              {"quoted '>' in attributes", "<a href=\"#\" onclick=\"return x > 0\">a</a>"},
                              {"'&' without ';'", "&"},
                              {"'<body' in head scripts", "<script>var b = '<body>';</script>"}};
    // A reading that grows with the square of the length costs 8 times as much per byte at 8 MB;
    // a linear one about the same, up to the caches (a factor of 2 to 3 on a loaded machine).
    constexpr double kMargenLineal = 4;
    std::printf("\nReading reply text (ns per byte at 1 MB and at 8 MB: linear when they agree); load average %s\n",
                qPrintable(cargaMedia()));
    for (const Pagina &pg : paginas) {
        const double a = porByte(pg.trozo.repeated(1024 * 1024 / pg.trozo.size()));
        const double b = porByte(pg.trozo.repeated(8 * 1024 * 1024 / pg.trozo.size()));
        const QByteArray unMB = QStringLiteral("at 1 MB (%1 ns/B)").arg(a, 0, 'f', 2).toLatin1();
        banco::lineaRelativa(qPrintable(QStringLiteral("%1, at 8 MB").arg(QString::fromLatin1(pg.nombre))), b, "ns/B",
                             a, unMB.constData(), kMargenLineal, 66, 2);
    }
    QElapsedTimer r;
    r.start();
    TextoDeRespuesta("<html><body>" + QByteArray("<script>").repeated(40000) + "</body></html>", "text/html");
    figura("320 KB of unclosed <script>", r.nsecsElapsed() / 1e6, "ms", 50);

    // Showing: a one-line reply of 4 KB and of the limit's size in each display that shows reply
    // text, best of three; the time per KB agrees at both sizes when the showing is linear.
    ProgramaDePrueba t;
    prueba::escribirConfig(t);
    prueba::cargar(t);
    Form33 &v = t->form33();
    Form2 &f2 = t->form2();
    Form6 &b = t->form6();
    v.show();
    f2.show();
    b.show();
    b.RichTextBox1->show();
    struct Vista {
        const char *nombre;
        std::function<void(const QString &)> mostrar;
    };
    const Vista vistas[] = {
        {"lookup window", [&](const QString &l) { v.ponerTexto(l); v.grab(); }},
        {"account test label", [&](const QString &l) { f2.Label3->setText(l); f2.grab(); }},
        {"search upload panel", [&](const QString &l) {
             b.RichTextBox1->clear();
             RespuestaWeb w;
             w.llego = true;
             w.estado = 200;
             w.cuerpo = l.toUtf8();
             w.tipo = "text/plain";
             t->IgnorarRespuestaWeb = false;
             b.WebBrowser1_NavigateComplete2(w);
             b.RichTextBox1->grab();
         }},
    };
    for (const Vista &w : vistas) {
        double ms[2] = {1e18, 1e18};
        const qsizetype largos[2] = {4096, kLimiteRespuesta};
        for (int k = 0; k < 2; ++k)
            for (int vez = 0; vez < 3; ++vez) {
                const QString linea(largos[k], QLatin1Char(vez == 1 ? 'y' : 'x'));
                r.restart();
                w.mostrar(linea);
                ms[k] = qMin(ms[k], r.nsecsElapsed() / 1e6);
            }
        figura(qPrintable(QString::fromLatin1(w.nombre) + ": a 16 KB line shown"), ms[1], "ms", 200);
        const QByteArray cuatroKB = QStringLiteral("at 4 KB (%1 ms/KB)").arg(ms[0] / 4, 0, 'f', 3).toLatin1();
        banco::lineaRelativa(qPrintable(QString::fromLatin1(w.nombre) + ": per KB at 16 KB"), ms[1] / 16, "ms/KB",
                             ms[0] / 4, cuatroKB.constData(), 2, 66, 3);
    }
}
// The query plan of the scan's statements on a log, as the engine chose it.
void planDelEscaneo(Programa &p, const QString &log) {
    std::printf("Query plan of the scan on the log %s:\n", qPrintable(log));
    const char *nombres[] = {"count by class and own call", "first candidates in date order"};
    int i = 0;
    for (const ConsultaEscaneo &c : ConsultasDelEscaneo(log)) {
        std::printf("  %s\n", nombres[qMin(i++, 1)]);
        QSqlQuery q = p.base().ejecutar(QStringLiteral("EXPLAIN QUERY PLAN ") + c.sql, c.valores);
        while (q.next())
            std::printf("    %s\n", qPrintable(q.value(3).toString()));
    }
}

// The median time in ms of a plain table scan of a log's rows in Python's sqlite3 on the same
// file (NOT INDEXED, the same WHERE as the scan, the columns the upload reads fetched); -1 when
// Python could not run it (said why).
double escaneoPython(const QString &ruta, const QString &log) {
    static const char *kGuion = R"(
import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1])
ms = []
for _ in range(5):
    t = time.perf_counter()
    filas = c.execute('SELECT id, MyCall, Estacion, Banda, Modo, Nombre_Sat, Fecha, Hora, RSE, PvO, Argento '
                      'FROM Tabla1 NOT INDEXED WHERE "Nombre Log"=?', (sys.argv[2],)).fetchall()
    ms.append((time.perf_counter() - t) * 1000)
print(len(filas), sorted(ms)[2])
)";
    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kGuion), ruta, log});
    if (!py.waitForStarted(10000)) {
        std::printf("  Python sqlite3 scan: python3 could not be started (%s); comparison left out\n",
                    qPrintable(py.errorString()));
        return -1;
    }
    py.waitForFinished(120000);
    const QStringList salida = QString::fromLatin1(py.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    if (py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0 || salida.size() != 2) {
        const QString error = QString::fromLocal8Bit(py.readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1);
        std::printf("  Python sqlite3 scan failed (%s); comparison left out\n", qPrintable(error));
        return -1;
    }
    std::printf("  Python sqlite3 table scan (NOT INDEXED) fetched the log's %s rows, median of 5 runs\n",
                qPrintable(salida[0]));
    return salida[1].toDouble();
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
    poblar(t.p(), "Argentino", 100000, 400000, false);
    poblar(t.p(), "Revuelto", 100000, 500000, false, true);
    t->base().ejecutar("UPDATE Tabla1 SET PvO='', Argento=CASE WHEN Argento='' THEN 'Jujuy' ELSE Argento END "
                       "WHERE \"Nombre Log\" IN ('Argentino','Revuelto')");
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

    // Click to question, answered No, five times per log (the median judged, against other work
    // on the machine): the log above, about a third of it to send, and two whose every QSO is
    // Argentine and not uploaded, one in call order and one in random call order; each beside
    // Python's table scan of the same rows.
    QElapsedTimer r;
    // The click to the question may take as long as Python's plain scan of the same rows, up to
    // this margin for the noise of two medians taken apart.
    constexpr double kMargenPython = 1.25;
    auto hastaLaPregunta = [&](const QString &log, const char *que) {
        t->NombreLogActual = log;
        QList<double> ms, cpu;
        QString primera;
        for (int vez = 0; vez < 5; ++vez) {
            t.dialogos().clear();
            t.dialogos().answers = {MsgResult::No};
            const double c0 = banco::cpuHiloMs();
            r.restart();
            f.suych_Click();
            ms << r.nsecsElapsed() / 1e6;
            cpu << banco::cpuHiloMs() - c0;
            primera = t.dialogos().shown.isEmpty() ? QStringLiteral("(no question)")
                                                   : t.dialogos().shown.first().text.section(QStringLiteral("\r\n"), 0, 0);
        }
        std::printf("%s: \"%s\"; load average %s\n", que, qPrintable(primera), qPrintable(cargaMedia()));
        // The runs, each with its processor time, stand on the median's line: the median alone is
        // judged, against the noise of other work on the machine.
        QString corridas;
        for (int i = 0; i < ms.size(); ++i)
            corridas += QStringLiteral("%1%2 (%3)").arg(i ? ", " : "").arg(ms[i], 0, 'f', 0).arg(cpu[i], 0, 'f', 0);
        QList<double> orden = ms;
        std::sort(orden.begin(), orden.end());
        const double mediana = orden[orden.size() / 2];
        std::printf("%-66s %9.2f ms  (target <= 400 ms) %s   runs %s ms, processor ms in brackets\n",
                    qPrintable(QString::fromLatin1(que) + QStringLiteral(", median of 5")), mediana,
                    banco::veredicto(mediana <= 400), qPrintable(corridas));
        const double python = escaneoPython(t.ruta(QStringLiteral("base0.mdb")), log);
        if (python > 0) {
            const QByteArray deQue =
                QStringLiteral("Python sqlite3's table scan (%1 ms)").arg(python, 0, 'f', 0).toLatin1();
            banco::lineaRelativa("  the same median", mediana, "ms", python, deQue.constData(), kMargenPython, 66, 2);
        }
    };
    std::printf("\nWhole-log upload, click to question\n");
    planDelEscaneo(t.p(), QStringLiteral("Revuelto"));
    hastaLaPregunta(QStringLiteral("Principal"), "100,000 QSOs, a third to send");
    hastaLaPregunta(QStringLiteral("Argentino"), "100,000 Argentine QSOs in call order, none uploaded");
    hastaLaPregunta(QStringLiteral("Revuelto"), "100,000 Argentine QSOs in random order, none uploaded");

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
    respuestasDe50MB();
    flujoDe2GB();
    textos();
    return 0;
}

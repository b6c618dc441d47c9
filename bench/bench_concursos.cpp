// Contest management figures on a base of 200 contests holding 100,000 QSOs, one of them of
// 10,000: the Cabrillo export up to its header dialog and its file, the contest ADIF export,
// an FT4/FT8 import of 10,000 lines, the analysis with its report, and a save in the record
// editor with the list reloaded.
#include "Banco.h"
#include "ProgramaDePrueba.h"
#include "app/Programa.h"
#include "contest/Form4.h"
#include "contest/ListaConcurso.h"
#include "contestadmin/Analisis.h"
#include "contestadmin/ExportarConcurso.h"
#include "contestadmin/Form7.h"
#include "contestadmin/Form9.h"
#include "contestadmin/ImportarCabrillo.h"
#include "platform/Runtime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
const QString kGrande = QStringLiteral("GRANDE");

QString llamada(QRandomGenerator &g, int i) {
    static const char *pre[] = {"LU", "LW", "EA", "K", "W", "DL", "PY", "CE", "JA", "VK", "CX", "F", "I", "ZS"};
    return QString::fromLatin1(pre[g.bounded(14)]) + QString::number(i % 10) + QChar('A' + (i / 10) % 26) +
           QChar('A' + (i / 260) % 26) + QChar('A' + (i / 6760) % 26);
}

void poblar(Programa &p) {
    QRandomGenerator g(7);
    static const char *bandas[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
    static const char *modos[] = {"SSB", "CW", "FM", "DG"};
    p.base().transaccion([&] {
        QSqlQuery q(p.base().db());
        q.prepare("INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\", "
                  "Frecuencia, PvO, Nombre_Sat) VALUES (?,?,'LU1ABC',?,?,?,?,?,?,'7000',?,?)");
        auto fila = [&](const QString &nombre, const QString &tipo, const QString &modo, int i) {
            q.addBindValue(modo);
            q.addBindValue(modo.isEmpty() ? QString() : QString::fromLatin1(bandas[g.bounded(8)]));
            q.addBindValue(modo.isEmpty() ? QString() : llamada(g, i));
            const int minuto = i * 2;
            q.addBindValue(modo.isEmpty() ? QString() : QDate(2026, 3, 1).addDays(minuto / 1440).toString("yyyyMMdd"));
            q.addBindValue(modo.isEmpty() ? QString() : QTime(0, 0).addSecs((minuto % 1440) * 60).toString("hhmm"));
            q.addBindValue(modo.isEmpty() ? QString() : QString::number(i + 1));
            q.addBindValue(modo.isEmpty() ? QString() : QString::number(g.bounded(1, 500)));
            q.addBindValue(nombre);
            q.addBindValue(nombre);
            q.addBindValue(tipo);
            q.exec();
        };
        int total = 0;
        for (int c = 0; c < 200; ++c) {
            const QString nombre = c == 0 ? kGrande : QStringLiteral("CONCURSO %1").arg(c);
            const QString tipo = c % 2 ? QStringLiteral("Fija") : QStringLiteral("Incremental");
            fila(nombre, tipo, QString(), 0);
            const int n = c == 0 ? 10000 : (c <= 52 ? 453 : 452);
            for (int i = 0; i < n; ++i)
                fila(nombre, tipo, QString::fromLatin1(modos[g.bounded(4)]), i);
            total += n;
        }
        std::printf("base: 200 contests, %d QSOs\n", total);
    });
}

// A figure of -1 was never reached (the dialog did not show): over its target.
void figura(const char *que, qint64 ms, int objetivo) {
    banco::linea(que, ms < 0 ? qInf() : double(ms), "ms", objetivo, 58, 0);
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        ProgramaDePrueba prueba; // temporary program folder with the supplied base and the doubles
        Programa &p = prueba.p();
        FakeDialogs *dialogos = &prueba.dialogos();
        if (const auto l = rt::leerLineas(QStringLiteral(SUPPLIED_DIR "/dxcc.txt")))
            p.TablaPrefijos.cargar(*l);
        poblar(p);
        Form4 &f4 = p.form4();
        f4.Label2->setText(kGrande);
        f4.Label3->setText(QStringLiteral("Incremental"));
        f4.Text2->setText(QStringLiteral("LU1ABC"));
        CargarListaConcurso(p, kGrande);

        // Cabrillo: from the menu to the header dialog on the screen, then its file.
        QElapsedTimer t;
        qint64 alDialogo = -1, archivo = -1;
        dialogos->files = {prueba.ruta("grande.log")};
        // The export yields to the event loop while it reads the QSOs: wait for the dialog itself.
        QTimer sondeo;
        QObject::connect(&sondeo, &QTimer::timeout, [&] {
            if (alDialogo >= 0 || !p.form9Cargado() || !p.form9().isVisible())
                return;
            alDialogo = t.elapsed();
            Form9 &f9 = p.form9();
            f9.Text2->setText(QStringLiteral("Operador"));
            QElapsedTimer e;
            e.start();
            f9.Command1_Click();
            archivo = e.elapsed();
            if (f9.isVisible())
                f9.reject();
        });
        sondeo.start(1);
        t.start();
        f4.eca->trigger();
        sondeo.stop();
        figura("Cabrillo export, menu to header dialog (10,000 QSOs)", alDialogo, 500);
        figura("Cabrillo export, file written", archivo, 200);

        dialogos->files = {prueba.ruta("grande.adi")};
        t.start();
        f4.ead->trigger();
        figura("contest ADIF export (10,000 QSOs)", t.elapsed(), 300);

        // The analysis, report written.
        ClavesAnalisis claves;
        t.start();
        // Events run about every 100 ms; the marks' writing at the end runs none.
        QElapsedTimer entreEventos;
        entreEventos.start();
        qint64 sinEventos = 0;
        const auto informe = AnalizarConcursoEnBase(p, kGrande, claves, [&] {
            sinEventos = std::max(sinEventos, entreEventos.restart());
            p.ceder();
        });
        sinEventos = std::max(sinEventos, entreEventos.elapsed());
        figura("AnalizarConcurso, report written (10,000 QSOs)", t.elapsed(), 1000);
        figura("AnalizarConcurso, longest stretch without events (10,000 QSOs)", sinEventos, 200);
        if (!informe)
            std::printf("  the report was not written\n");

        // "Guardar" in the record editor, list reload and selection included.
        QSqlQuery q = p.base().ejecutar(
            "SELECT id, Banda, Modo, Fecha, Hora, MyCall, RSE, Estacion, RSR, Frecuencia FROM Tabla2 "
            "WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id DESC LIMIT 1 OFFSET 10",
            {kGrande});
        q.next();
        RegistroParaEditar r{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                             q.value(8).toString(), q.value(9).toString(), kGrande, QStringLiteral("Incremental"),
                             QStringLiteral("11")};
        Form7 &f7 = p.form7();
        f7.llenar(r);
        t.start();
        f7.Command1_Click();
        figura("record editor Guardar with the list reloaded (10,000 QSOs)", t.elapsed(), 300);

        // FT4/FT8 import of 10,000 new lines into the big contest.
        QByteArray texto = "START-OF-LOG: 3.0\r\n";
        for (int i = 0; i < 10000; ++i)
            texto += QStringLiteral("QSO: 14074 FT8 2026-03-20 %1 LU1ABC -10 %2 N%3Z -12 %4\r\n")
                         .arg(QTime(0, 0).addSecs((i % 1440) * 60).toString("hhmm"))
                         .arg(i + 1)
                         .arg(i)
                         .arg(i % 90)
                         .toLatin1();
        QFile archivoFT8(prueba.ruta("ft8.log"));
        archivoFT8.open(QIODevice::WriteOnly);
        archivoFT8.write(texto);
        archivoFT8.close();
        dialogos->files = {prueba.ruta("ft8.log")};
        t.start();
        f4.IMP_C_FT8->trigger();
        figura("FT4/FT8 import of 10,000 lines", t.elapsed(), 2000);
        std::printf("  messages: %s\n", qPrintable(dialogos->texts().join(" | ").left(200)));
    }
    return 0;
}

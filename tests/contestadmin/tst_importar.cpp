// The FT4/FT8 Cabrillo import into the open contest, from the contest window's menu.
#include "AbrirConcurso.h"
#include "CerrojoEscritura.h"

#include <QAction>
#include <QLabel>
#include <QtTest>
#include <optional>

namespace {
const QByteArray kArchivo = "START-OF-LOG: 3.0\n"
                            "CALLSIGN: W9XX\n"
                            "SOAPBOX: 3 QSO: fun\n"
                            "QSO: 14074 FT8 2026-01-01 1000 LU1AA 599 1 W1AW 599 5\n"
                            "qso:  7074  FT4   2026-01-01   1005 lu1aa -10 12 K1AB -12 13  extra\n"
                            "X-QSO: 21074 PH 2026-01-01 1010 LU1AA 2 G4XX 7\n"
                            "QSO:144000 FT8 2026-01-01 1015 LU1AA 599 3 PY2AA 599 9\n"
                            "END-OF-LOG:\n";

struct Importacion {
    QStringList mensajes;
    QString label9;
};

// With bajoCerrojo, another connection holds the base's write lock when the import starts and
// lets it go a moment later, well within the busy time-out.
Importacion importar(ProgramaDePrueba &t, const QByteArray &bytes, const QString &nombre = "ft8.log",
                     bool bajoCerrojo = false) {
    t.escribir(nombre, bytes);
    Importacion r;
    concurso::abrir(t, "C", [&](Form4 &f) {
        t.dialogos().clear();
        t.dialogos().files = {t.ruta(nombre)};
        std::optional<CerrojoEscritura> cerrojo;
        if (bajoCerrojo) {
            cerrojo.emplace(t.ruta("base0.mdb"));
            QVERIFY(cerrojo->tomado());
            cerrojo->soltarTras(std::chrono::milliseconds(300));
        }
        f.IMP_C_FT8->trigger();
        for (const auto &s : t.dialogos().shown)
            if (s.kind == "message")
                r.mensajes << (s.title == "Corvalen te informa" ? s.text : "untitled: " + s.text);
        r.label9 = f.Label9->text();
    });
    return r;
}

QList<QVariantList> qsos(ProgramaDePrueba &t) {
    return t.filas("SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, PvO, Nombre_Sat FROM Tabla2 "
                   "WHERE Modo<>'' ORDER BY id");
}
} // namespace

class TstImportar : public QObject {
    Q_OBJECT
private slots:
    void lineasDeVariasFormas_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("bajoCerrojo");
        QTest::newRow("LF") << kArchivo << false;
        QByteArray crlf = kArchivo;
        crlf.replace("\n", "\r\n");
        QTest::newRow("CR LF") << crlf << false;
        // Another program's write lock, let go within the busy time-out: the import waits for it.
        QTest::newRow("bajo cerrojo de otro programa") << kArchivo << true;
    }
    void lineasDeVariasFormas() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, bajoCerrojo);
        ProgramaDePrueba t;
        concurso::fila(t, "C", "Incremental");
        const auto r = importar(t, bytes, "ft8.log", bajoCerrojo);
        QCOMPARE(r.mensajes, QStringList{});
        QCOMPARE(r.label9, QString("4 QSOs"));
        const auto filas = qsos(t);
        QCOMPARE(filas.size(), 4);
        QCOMPARE(filas[0], (QVariantList{"DG", "20m", "LU1AA", "W1AW", "20260101", "1000", "1", "5", "C", "Incremental"}));
        QCOMPARE(filas[1], (QVariantList{"DG", "40m", "LU1AA", "K1AB", "20260101", "1005", "12", "13", "C", "Incremental"}));
        QCOMPARE(filas[2], (QVariantList{"SSB", "15m", "LU1AA", "G4XX", "20260101", "1010", "2", "7", "C", "Incremental"}));
        QCOMPARE(filas[3], (QVariantList{"DG", "2m", "LU1AA", "PY2AA", "20260101", "1015", "3", "9", "C", "Incremental"}));
        QCOMPARE(t.leer("ft8.log"), bytes); // the file is only read

        // A second import finds every line repeated.
        const auto otra = importar(t, bytes);
        QCOMPARE(otra.mensajes, QStringList{"No se agregaron 4 QSOs por estar repetidos en " + t.ruta("ft8.log")});
        QCOMPARE(qsos(t).size(), 4);
    }

    void paradas_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("agregados");
        QTest::newRow("foreign call on the third line")
            << QByteArray("QSO: 14074 FT8 2026-01-01 1000 LU1AA 599 1 W1AW 599 5\r\n"
                          "QSO: 14074 FT8 2026-01-01 1001 LU1AA 599 2 K1AB 599 6\r\n"
                          "QSO: 14074 FT8 2026-01-01 1002 W9XX 599 3 G4XX 599 7\r\n"
                          "QSO: 14074 FT8 2026-01-01 1003 LU1AA 599 4 PY2AA 599 8\r\n")
            << "W9XX no es la SD LU1AA" << 2;
        QTest::newRow("short line") << QByteArray("QSO: 14074 FT8 2026-01-01 1000 LU1AA 599 1 W1AW 599 5\n"
                                                  "QSO: 14074 FT8 2026-01-01 1001 LU1AA 1\n")
                                    << "Al archivo %1\r\nle faltan demasiadas columnas!" << 1;
        QTest::newRow("no QSO lines") << QByteArray("START-OF-LOG: 3.0\nSOAPBOX: QSO: many\n")
                                      << "No se encontraron QSOs en el archivo %1\r\npara incluir!" << 0;
        QTest::newRow("empty") << QByteArray() << "No se encontraron QSOs en el archivo %1\r\npara incluir!" << 0;
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01QSO\x00:\x80\n", 11)
                                << "No se encontraron QSOs en el archivo %1\r\npara incluir!" << 0;
        QTest::newRow("same station twice") << QByteArray("QSO: 14074 FT8 2026-01-01 1000 LU1AA 599 1 W1AW 599 5\n"
                                                          "QSO: 14074 FT8 2026-01-01 1100 LU1AA 599 2 W1AW 599 6\n")
                                            << "No se agregaron 1 QSOs por estar repetidos en %1" << 1;
    }
    void paradas() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mensaje);
        QFETCH(int, agregados);
        ProgramaDePrueba t;
        concurso::fila(t, "C", "Fija");
        const auto r = importar(t, bytes, "archivo.TXT");
        QCOMPARE(r.mensajes, QStringList{mensaje.contains("%1") ? mensaje.arg(t.ruta("archivo.TXT")) : mensaje});
        QCOMPARE(qsos(t).size(), agregados);
        QCOMPARE(r.label9, QString("%1 QSOs").arg(agregados) + (agregados ? "" : " "));
    }

    void cancelado() {
        ProgramaDePrueba t;
        concurso::fila(t, "C", "Fija");
        QStringList mensajes{"x"};
        QString filtro;
        concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().clear();
            t.dialogos().files = {std::nullopt};
            f.IMP_C_FT8->trigger();
            mensajes = t.dialogos().texts();
            filtro = t.dialogos().shown.value(0).filter;
        });
        QCOMPARE(mensajes, QStringList{"Incluir Cabrillo ..."});
        QVERIFY(filtro.contains("[lL][oO][gG]"));
    }
};

QTEST_MAIN(TstImportar)
#include "tst_importar.moc"

// The FT4/FT8 Cabrillo import into the open contest, from the contest window's menu.
#include "AbrirConcurso.h"
#include "CerrojoEscritura.h"
#include "ComprobadorCabrillo.h"
#include "contestadmin/ExportarConcurso.h"
#include "contestadmin/Form9.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <optional>

namespace {
// Cabrillo lines the import must tell apart. The SOAPBOX line holds "QSO:" but does not start with
// it, and it yields no row. The lower-case "qso:" line, with wide spacing and a trailing extra
// column, is taken. So is the "X-QSO:" line, which has no reports, and the "QSO:144000" line with
// no space after the colon. That makes four rows, as lineasDeVariasFormas expects.
const QByteArray kArchivo = "START-OF-LOG: 3.0\n"
                            "CALLSIGN: W9XX\n"
                            "SOAPBOX: 3 QSO: fun\n"
                            "QSO: 14074 FT8 2026-01-01 1000 LU1AA 599 1 W1AW 599 5\n"
                            "qso:  7074  FT4   2026-01-01   1005 lu1aa -10 12 K1AB -12 13  extra\n"
                            "X-QSO: 21074 PH 2026-01-01 1010 LU1AA 2 G4XX 7\n"
                            "QSO:144000 FT8 2026-01-01 1015 LU1AA 599 3 PY2AA 599 9\n"
                            "END-OF-LOG:\n";

// What one import left visible: the text of each message box, and Label9's text read while the
// contest window was still open.
struct Importacion {
    QStringList mensajes;
    QString label9;
};

// With bajoCerrojo, another connection holds the base's write lock when the import starts and
// lets it go a moment later, well within the busy time-out.
Importacion importar(ProgramaDePrueba &t, const QByteArray &bytes, const QString &nombre = "ft8.log",
                     bool bajoCerrojo = false) {
    // The file is written before the contest window opens, so that the file-dialog double can hand
    // back its full path.
    t.escribir(nombre, bytes);
    Importacion r;
    concurso::abrir(t, "C", [&](Form4 &f) {
        // Clearing first means shown holds only this import's dialogs, and the files queue is the
        // answer to the import's open-file dialog.
        t.dialogos().clear();
        t.dialogos().files = {t.ruta(nombre)};
        // Kept in an optional so that the lock is taken only when bajoCerrojo is set, and so that
        // it ends with the lambda.
        std::optional<CerrojoEscritura> cerrojo;
        if (bajoCerrojo) {
            cerrojo.emplace(t.ruta("base0.mdb"));
            QVERIFY(cerrojo->tomado());
            // The release is scheduled before the trigger below, so the import meets a taken lock
            // and has to wait for it.
            cerrojo->soltarTras(std::chrono::milliseconds(300));
        }
        // The menu action runs the whole import before trigger returns, so every dialog it showed
        // is in shown afterwards.
        f.IMP_C_FT8->trigger();
        // The open-file dialog is also in shown; keeping only kind "message" leaves it out.
        for (const auto &s : t.dialogos().shown)
            if (s.kind == "message")
                r.mensajes << (s.title == "Corvalen te informa" ? s.text : "untitled: " + s.text);
        r.label9 = f.Label9->text();
    });
    return r;
}

// Contest "C" exported as Cabrillo to c.log through its window (operator "Juan", No to the
// question), the file read back; nothing when the window did not run.
std::optional<QString> exportarCabrillo(ProgramaDePrueba &t) {
    t.dialogos().clear();
    t.dialogos().files = {t.ruta("c.log")};
    // This No answers the "Desea verlo?" question shown after the save, which bandasDesde6m checks
    // through lastText.
    t.dialogos().answers = {MsgResult::No};
    const auto r = correrModal([&]() -> QDialog * { return t->form9Cargado() ? &t->form9() : nullptr; },
                               [] { return true; },
                               [&] {
                                   // The operator name is filled in and Command1 clicked on Form9
                                   // once it is loaded; the last callable starts the export that
                                   // opens it.
                                   t->form9().Text2->setText("Juan");
                                   t->form9().Command1->click();
                               },
                               [&] { ExportarCabrillo(t.p(), "C", "LU1AA"); });
    // The optional stays empty when the window never ran, and the callers' QVERIFY on it then
    // fails.
    if (!r.corrio)
        return std::nullopt;
    // The bytes are read back one character per byte.
    return QString::fromLatin1(t.leer("c.log"));
}

// The QSO lines of a Cabrillo file.
QStringList lineasQSO(const QString &cabrillo) {
    QStringList lineas;
    // The export writes CR LF line ends, so splitting on "\r\n" gives one entry per line.
    for (const QString &l : cabrillo.split("\r\n"))
        if (l.startsWith("QSO:"))
            lineas << l;
    return lineas;
}

// Rows with a non-empty Modo, in insertion order; column 1 is Banda, which bandasDesde6m reads.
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
        // The same content with CR LF line ends must give the same four rows.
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
        // This creates contest "C" with "Incremental"; each imported row then carries these two
        // values as PvO and Nombre_Sat.
        concurso::fila(t, "C", "Incremental");
        const auto r = importar(t, bytes, "ft8.log", bajoCerrojo);
        QCOMPARE(r.mensajes, QStringList{});
        QCOMPARE(r.label9, QString("4 QSOs"));
        const auto filas = qsos(t);
        QCOMPARE(filas.size(), 4);
        // FT8 and FT4 are stored as "DG" and PH as "SSB". The kHz gives the band: 14074 gives 20m,
        // 7074 gives 40m, 21074 gives 15m, 144000 gives 2m. 2026-01-01 becomes 20260101 and
        // "lu1aa" becomes LU1AA.
        QCOMPARE(filas[0], (QVariantList{"DG", "20m", "LU1AA", "W1AW", "20260101", "1000", "1", "5", "C", "Incremental"}));
        QCOMPARE(filas[1], (QVariantList{"DG", "40m", "LU1AA", "K1AB", "20260101", "1005", "12", "13", "C", "Incremental"}));
        QCOMPARE(filas[2], (QVariantList{"SSB", "15m", "LU1AA", "G4XX", "20260101", "1010", "2", "7", "C", "Incremental"}));
        QCOMPARE(filas[3], (QVariantList{"DG", "2m", "LU1AA", "PY2AA", "20260101", "1015", "3", "9", "C", "Incremental"}));
        // The file is compared byte for byte with what was written, CR LF included.
        QCOMPARE(t.leer("ft8.log"), bytes); // the file is only read

        // A second import finds every line repeated.
        const auto otra = importar(t, bytes);
        // All four lines are refused, and one message gives the count and the file's path.
        QCOMPARE(otra.mensajes, QStringList{"No se agregaron 4 QSOs por estar repetidos en " + t.ruta("ft8.log")});
        QCOMPARE(qsos(t).size(), 4);
    }

    // A line is upper-cased within Windows-1252: a letter whose upper case the code page lacks,
    // or whose upper case is two letters, is stored as the file has it.
    void mayusculasDeWindows1252() {
        ProgramaDePrueba t;
        concurso::fila(t, "C", "Incremental");
        // The station call in lower case with bytes above 127; the expected row shows which
        // letters change.
        const auto r = importar(t, "QSO: 14074 FT8 2026-01-01 1000 lu1aa 599 1 w1\xb5\xdf\xff 599 5\n");
        QCOMPARE(r.mensajes, QStringList{});
        QCOMPARE(qsos(t), (QList<QVariantList>{{"DG", "20m", "LU1AA", QString::fromUtf8("W1µßŸ"), "20260101", "1000",
                                                "1", "5", "C", "Incremental"}}));
    }

    // Lines from 6 m up, by band designator or kHz: each stored with its band, nothing added
    // by a second import, and the contest's Cabrillo and ADIF exports carry every band.
    void bandasDesde6m() {
        // For each case: the frequency column in the file, the band stored, the column written
        // back by the Cabrillo export, and the ADIF BAND, or empty when the record has no BAND.
        struct Caso {
            const char *frecuencia, *banda, *cabrillo, *adif;
        };
        // For example, "29600" kHz is stored as 10m and exported as "28000", while "70200" is
        // stored as "70", exported as "70" and given ADIF band 4m.
        const Caso casos[] = {
            {"50", "6m", "50", ""},          {"70", "70", "70", "4m"},
            {"144", "2m", "144", ""},        {"222", "1.25m", "222", "1.25m"},
            {"432", "70cm", "432", "70cm"},  {"902", "902", "902", "33cm"},
            {"1.2G", "23cm", "1.2G", "23cm"}, {"2.3G", "2.3G", "2.3G", "13cm"},
            {"3.4G", "3.4G", "3.4G", "9cm"}, {"5.7G", "5.7G", "5.7G", "6cm"},
            {"10G", "10G", "10G", "3cm"},    {"24G", "24G", "24G", "1.25cm"},
            {"47G", "47G", "47G", "6mm"},    {"75G", "75G", "75G", "4mm"},
            {"122G", "122G", "122G", "2.5mm"}, {"134G", "134G", "134G", "2mm"},
            {"241G", "241G", "241G", "1mm"}, {"LIGHT", "LIGHT", "LIGHT", ""},
            {"29600", "10m", "28000", ""},   {"70200", "70", "70", "4m"},
            {"222100", "1.25m", "222", "1.25m"}, {"432100", "70cm", "432", "70cm"},
            {"903100", "902", "902", "33cm"}, {"1296100", "23cm", "1.2G", "23cm"},
            {"2304100", "2.3G", "2.3G", "13cm"}, {"10368100", "10G", "10G", "3cm"},
        };
        const int n = int(std::size(casos));
        QByteArray archivo = "START-OF-LOG: 3.0\r\nCALLSIGN: LU1AA\r\n";
        // Line i gets time 10 followed by i in two digits, serial i+1 and call W<i>AA, so no two
        // lines share a station. For example, i=3 gives 1003, serial 4, W3AA.
        for (int i = 0; i < n; ++i)
            archivo += QStringLiteral("QSO: %1 CW 2026-01-01 10%2 LU1AA 599 %3 W%4AA 599 5\r\n")
                           .arg(casos[i].frecuencia)
                           .arg(i, 2, 10, QChar('0'))
                           .arg(i + 1)
                           .arg(i)
                           .toLatin1();
        archivo += "END-OF-LOG:\r\n";

        ProgramaDePrueba t;
        concurso::fila(t, "C", "Incremental");
        // No message means every line was accepted.
        QCOMPARE(importar(t, archivo).mensajes, QStringList{});
        const auto filas = qsos(t);
        QCOMPARE(filas.size(), n);
        for (int i = 0; i < n; ++i)
            QCOMPARE(filas[i].at(1).toString(), QString::fromLatin1(casos[i].banda));

        const auto otra = importar(t, archivo);
        QCOMPARE(otra.mensajes, QStringList{QString("No se agregaron %1 QSOs por estar repetidos en ").arg(n) +
                                            t.ruta("ft8.log")});
        QCOMPARE(qsos(t).size(), n);

        // The Cabrillo file, checked line by line against the format.
        const std::optional<QString> cabrillo = exportarCabrillo(t);
        QVERIFY(cabrillo);
        // An empty list means every line of the exported file passed the format check.
        QCOMPARE(cabrillo3::erroresArchivo(*cabrillo), QStringList{});
        // Every designator is a frequency: no line is counted as without one.
        QCOMPARE(t.dialogos().lastText(), t.ruta("c.log") + "\r\nGuardado!\r\n\r\nDesea verlo?");
        QStringList frecuencias;
        for (const QString &l : lineasQSO(*cabrillo))
            frecuencias << l.split(' ', Qt::SkipEmptyParts).at(1);
        QStringList esperadas;
        for (const Caso &c : casos)
            esperadas << c.cabrillo;
        QCOMPARE(frecuencias, esperadas);

        // The ADIF records: each band by FREQ or by BAND.
        t.dialogos().files = {t.ruta("c.adi")};
        t.dialogos().answers = {MsgResult::No};
        ExportarAdifConcurso(t.p(), "C", "LU1AA");
        // Records are taken to start after the first five CR LF lines of the file.
        const QStringList registros = QString::fromLatin1(t.leer("c.adi")).split("\r\n").mid(5);
        for (int i = 0; i < n; ++i) {
            const QString &reg = registros.at(i);
            const QString adif = QString::fromLatin1(casos[i].adif);
            const QString call = QString("W%1AA").arg(i);
            // Finding call W<i>AA in record i shows that the records keep the order of the lines.
            QVERIFY2(reg.contains(QString("<CALL:%1>%2<").arg(call.size()).arg(call)), qPrintable(reg));
            // A band with no FREQ of its own: the kHz the line gave, in MHz, beside its ADIF band.
            const QString khz = QString::fromLatin1(casos[i].frecuencia);
            bool enKHz = false;
            khz.toLongLong(&enKHz);
            // For example, "222100" gives "222.100" and "29600" gives "29.600". A designator such
            // as "1.2G" fails toLongLong and "50" is shorter than 4 characters, so both give an
            // empty mhz, and the expected record then holds "<FREQ:0>".
            const QString mhz = enKHz && khz.size() >= 4 ? khz.chopped(3) + '.' + khz.right(3) : QString();
            if (adif.isEmpty())
                QVERIFY2(!reg.contains("<BAND:"), qPrintable(reg));
            else
                QVERIFY2(reg.contains(QString("<FREQ:%1>%2<BAND:%3>%4<").arg(mhz.size()).arg(mhz).arg(adif.size()).arg(adif)),
                         qPrintable(reg));
            // An empty FREQ is allowed only when an ADIF band follows it, or for LIGHT.
            QVERIFY2(!reg.contains("<FREQ:0>") || !adif.isEmpty() || casos[i].frecuencia == QByteArray("LIGHT"),
                     qPrintable(reg));
        }
    }

    // The 60, 30, 17 and 12 m bands have no Cabrillo band: the line's kHz is stored with an
    // empty band, and the Cabrillo export writes that kHz back in the frequency column.
    // The contest ADIF export writes that kHz as FREQ in MHz, and the band's ADIF name.
    void bandasSinNombreCabrillo_data() {
        QTest::addColumn<QString>("khz");
        QTest::addColumn<QString>("adif");
        // For example, 5357 kHz gives FREQ "5.357", five characters long.
        QTest::newRow("60 m") << "5357" << "<FREQ:5>5.357<BAND:3>60m<";
        QTest::newRow("30 m") << "10136" << "<FREQ:6>10.136<BAND:3>30m<";
        QTest::newRow("17 m") << "18100" << "<FREQ:6>18.100<BAND:3>17m<";
        QTest::newRow("12 m") << "24940" << "<FREQ:6>24.940<BAND:3>12m<";
    }
    void bandasSinNombreCabrillo() {
        QFETCH(QString, khz);
        QFETCH(QString, adif);
        const QByteArray archivo = QStringLiteral("START-OF-LOG: 3.0\r\n"
                                                  "QSO: %1 FT8 2026-01-01 1000 LU1AA -10 1 W1AW -12 5\r\n"
                                                  "END-OF-LOG:\r\n")
                                       .arg(khz)
                                       .toLatin1();
        ProgramaDePrueba t;
        concurso::fila(t, "C", "Fija");
        QCOMPARE(importar(t, archivo).mensajes, QStringList{});
        // Banda stays empty and Frecuencia keeps the kHz as written.
        QCOMPARE(t.filas("SELECT Banda, Frecuencia FROM Tabla2 WHERE Modo<>''"),
                 (QList<QVariantList>{{"", khz}}));

        const std::optional<QString> cabrillo = exportarCabrillo(t);
        QVERIFY(cabrillo);
        QCOMPARE(cabrillo3::erroresArchivo(*cabrillo), QStringList{});
        const QStringList lineas = lineasQSO(*cabrillo);
        QCOMPARE(lineas.size(), 1);
        // Characters 4 to 9 of the line hold the kHz right-justified to six places, so 5357
        // becomes "  5357".
        QCOMPARE(lineas[0].mid(4, 6), khz.rightJustified(6));
        // The exported QSO line has a fixed width of 79 characters.
        QCOMPARE(lineas[0].size(), 79);

        t.dialogos().files = {t.ruta("c.adi")};
        t.dialogos().answers = {MsgResult::No};
        ExportarAdifConcurso(t.p(), "C", "LU1AA");
        const QStringList registros = QString::fromLatin1(t.leer("c.adi")).split("\r\n").mid(5);
        // value(0) gives an empty string when there is no record, so the check fails instead of
        // reading out of range.
        QVERIFY2(registros.value(0).contains(adif), qPrintable(registros.value(0)));
    }

    // QSOs with one station on bands without a Cabrillo band are told apart by the band of
    // their kHz: only a line on a band already worked is refused, here and on a second import.
    void bandasSinNombreRepetidas_data() {
        QTest::addColumn<QStringList>("khz");
        QTest::addColumn<QStringList>("guardados");
        // 10136 and 10140 kHz are both in 30 m, so the fourth line is refused. In the last row,
        // 14074 and 14080 are both in 20 m.
        QTest::newRow("30, 17, 12 m y otra vez 30 m") << QStringList{"10136", "18100", "24940", "10140"}
                                                      << QStringList{"10136", "18100", "24940"};
        QTest::newRow("60 m y 30 m") << QStringList{"5357", "10136"} << QStringList{"5357", "10136"};
        QTest::newRow("20 m por kHz y 17 m") << QStringList{"14074", "18100", "14080"}
                                             << QStringList{"14074", "18100"};
    }
    void bandasSinNombreRepetidas() {
        QFETCH(QStringList, khz);
        QFETCH(QStringList, guardados);
        QByteArray archivo = "START-OF-LOG: 3.0\r\n";
        // Every line works the same station, K6AA, at times 1000, 1005, 1010 and so on, so only
        // the band can set one line apart from another.
        for (int i = 0; i < khz.size(); ++i)
            archivo += QStringLiteral("QSO: %1 CW 2026-01-01 10%2 LU1AA 599 %3 K6AA 599 5\r\n")
                           .arg(khz[i])
                           .arg(i * 5, 2, 10, QChar('0'))
                           .arg(i + 1)
                           .toLatin1();
        archivo += "END-OF-LOG:\r\n";
        ProgramaDePrueba t;
        concurso::fila(t, "C", "Incremental");
        // For the first row, 4 lines minus 3 kept gives 1 refused, and one message is expected;
        // with 0 refused, no message is expected.
        const int repetidos = int(khz.size() - guardados.size());
        const auto r = importar(t, archivo);
        QCOMPARE(r.mensajes, repetidos ? QStringList{QString("No se agregaron %1 QSOs por estar repetidos en ").arg(repetidos) +
                                                     t.ruta("ft8.log")}
                                       : QStringList{});
        QStringList frecuencias;
        for (const QVariantList &f : t.filas("SELECT Frecuencia FROM Tabla2 WHERE Modo<>'' ORDER BY id"))
            frecuencias << f[0].toString();
        QCOMPARE(frecuencias, guardados);

        const auto otra = importar(t, archivo);
        // On the second import every line is refused, since each band is already worked.
        QCOMPARE(otra.mensajes, QStringList{QString("No se agregaron %1 QSOs por estar repetidos en ").arg(khz.size()) +
                                            t.ruta("ft8.log")});
        QCOMPARE(qsos(t).size(), guardados.size());
    }

    // Each row gives a file, the single message expected (where %1 is the file's path) and how
    // many rows stay stored.
    void paradas_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("agregados");
        // The third line's own call differs from the contest's, so the import stops there: the two
        // lines before it are kept and the fourth is never reached.
        QTest::newRow("foreign call on the third line")
            << QByteArray("QSO: 14074 FT8 2026-01-01 1000 LU1AA 599 1 W1AW 599 5\r\n"
                          "QSO: 14074 FT8 2026-01-01 1001 LU1AA 599 2 K1AB 599 6\r\n"
                          "QSO: 14074 FT8 2026-01-01 1002 W9XX 599 3 G4XX 599 7\r\n"
                          "QSO: 14074 FT8 2026-01-01 1003 LU1AA 599 4 PY2AA 599 8\r\n")
            << "W9XX no es la SD LU1AA" << 2;
        QTest::newRow("short line") << QByteArray("QSO: 14074 FT8 2026-01-01 1000 LU1AA 599 1 W1AW 599 5\n"
                                                  "QSO: 14074 FT8 2026-01-01 1001 LU1AA 1\n")
                                    << "Al archivo %1\r\nle faltan demasiadas columnas!" << 1;
        // SOAPBOX holds "QSO:" but does not start with it, so the file counts as having no QSO
        // lines.
        QTest::newRow("no QSO lines") << QByteArray("START-OF-LOG: 3.0\nSOAPBOX: QSO: many\n")
                                      << "No se encontraron QSOs en el archivo %1\r\npara incluir!" << 0;
        QTest::newRow("empty") << QByteArray() << "No se encontraron QSOs en el archivo %1\r\npara incluir!" << 0;
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01QSO\x00:\x80\n", 11)
                                << "No se encontraron QSOs en el archivo %1\r\npara incluir!" << 0;
        // The same station on the same band an hour later is refused as repeated.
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
        // The ".TXT" name with an upper-case extension is still imported.
        const auto r = importar(t, bytes, "archivo.TXT");
        QCOMPARE(r.mensajes, QStringList{mensaje.contains("%1") ? mensaje.arg(t.ruta("archivo.TXT")) : mensaje});
        QCOMPARE(qsos(t).size(), agregados);
        // With zero rows, Label9 ends in a space, as in "0 QSOs ".
        QCOMPARE(r.label9, QString("%1 QSOs").arg(agregados) + (agregados ? "" : " "));
    }

    void cancelado() {
        ProgramaDePrueba t;
        concurso::fila(t, "C", "Fija");
        QStringList mensajes{"x"};
        QString filtro;
        concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().clear();
            // A nullopt answer makes the open-file dialog return as if cancelled.
            t.dialogos().files = {std::nullopt};
            f.IMP_C_FT8->trigger();
            mensajes = t.dialogos().texts();
            filtro = t.dialogos().shown.value(0).filter;
        });
        // The only dialog shown is the file dialog, so the cancel leads to no message.
        QCOMPARE(mensajes, QStringList{"Incluir Cabrillo ..."});
        // The filter matches "log" in any mix of letter case.
        QVERIFY(filtro.contains("[lL][oO][gG]"));
    }
};

// QTEST_MAIN creates the application and runs every private slot of TstImportar, each _data slot
// before its test.
QTEST_MAIN(TstImportar)
#include "tst_importar.moc"

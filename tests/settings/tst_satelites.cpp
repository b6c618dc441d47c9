// The satellites list: the default file byte for byte and loading it into the main window.
#include "ProgramaDePrueba.h"
#include "mainwindow/Form1.h"
#include "settings/Configuracion.h"
#include "settings/Satelites.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The exact bytes CrearSatelitesPorDefecto must write: sixteen CRLF lines of five ';' fields
// (name, uplink band, downlink band, mode, subtone). Several subtones are a single blank,
// LILACSAT-2's is empty, and AO-92 is deliberately last because cargarDefecto checks its values in
// the labels.
const QByteArray kDefecto = "AO-7;70cm;2m;SSB;100.4\r\n"
                            "AO-73;70cm;2m;SSB; \r\n"
                            "XW-2A;70cm;2m;SSB; \r\n"
                            "XW-2B;70cm;2m;SSB; \r\n"
                            "XW-2C;70cm;2m;SSB; \r\n"
                            "XW-2D;70cm;2m;SSB; \r\n"
                            "XW-2F;70cm;2m;SSB; \r\n"
                            "CAS-4A;70cm;2m;SSB; \r\n"
                            "CAS-4B;70cm;2m;SSB; \r\n"
                            "LILACSAT-2;2m;70cm;SSB;\r\n"
                            "FO-29;2m;70cm;SSB; \r\n"
                            "SO-50;2m;70cm;FM;67.0\r\n"
                            "AO-85;70cm;2m;FM;67.0\r\n"
                            "IO-86;2m;70cm;FM;88.5\r\n"
                            "AO-91;70cm;2m;FM;67.0\r\n"
                            "AO-92;70cm;2m;FM;67.0\r\n";

// Reads the entries in display order, so the comparisons see the order the load produced rather
// than the file order.
QStringList itemsDe(const QComboBox *c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}
// Uplink, downlink, mode and subtone labels, in the order the leyendas columns are written.
QStringList etiquetas(Form1 &f) { return {f.Subida->text(), f.Bajada->text(), f.Modo->text(), f.Subtono->text()}; }
} // namespace

class TstSatelites : public QObject {
    Q_OBJECT
private slots:
    void porDefecto() {
        ProgramaDePrueba t(false);
        // A stale six-field file is already there; the comparison below shows it is replaced
        // whole, not merged or kept.
        t.escribir("satelites.txt", "MINE;2m;70cm;FM;67.0;145.900\r\n");
        CrearSatelitesPorDefecto(t.p());
        QCOMPARE(t.leer("satelites.txt"), kDefecto);
    }

    void porDefectoFalla() {
        ProgramaDePrueba t(false);
        // A folder under the file's name makes the write impossible, and that failure must surface
        // as ErrorArchivo.
        QVERIFY(QDir(t.carpeta()).mkdir("satelites.txt"));
        QVERIFY_THROWS_EXCEPTION(ErrorArchivo, CrearSatelitesPorDefecto(t.p()));
    }

    // The sixteen names sorted, none chosen, the labels showing the last line (AO-92).
    void cargarDefecto() {
        ProgramaDePrueba t(false);
        CrearSatelitesPorDefecto(t.p());
        Form1 &f = t->form1();
        // Attached before the load, so any currentTextChanged emitted while the list is filled
        // would be counted.
        QSignalSpy elegido(f.Combo3, &QComboBox::currentTextChanged);
        CargarSatelites(t.p());
        QCOMPARE(itemsDe(f.Combo3),
                 QStringList({"AO-7", "AO-73", "AO-85", "AO-91", "AO-92", "CAS-4A", "CAS-4B", "FO-29", "IO-86",
                              "LILACSAT-2", "SO-50", "XW-2A", "XW-2B", "XW-2C", "XW-2D", "XW-2F"}));
        QCOMPARE(f.Combo3->currentIndex(), -1);
        QCOMPARE(elegido.count(), 0); // filling the list is no choice of the operator
        // The labels take the file's last line, not the first sorted name; the uplink text ends in
        // a space because a five-field line has no frequency to follow the band.
        QCOMPARE(etiquetas(f), QStringList({"Subida: 70cm ", "Bajada: 2m", "Modo: FM", "SubTono: 67.0"}));
        QCOMPARE(t.leer("satelites.txt"), kDefecto); // reads only

        // A reload drops the current choice.
        f.Combo3->setCurrentIndex(f.Combo3->findText("SO-50"));
        // A second load of the same file neither duplicates the entries nor keeps SO-50 selected.
        CargarSatelites(t.p());
        QCOMPARE(f.Combo3->currentIndex(), -1);
        QCOMPARE(f.Combo3->count(), 16);
    }

    // Each row gives a file, the names expected in the list and the labels of the last line that
    // splits. For "seis campos", the sixth field is appended to the uplink band after one space,
    // giving "Subida: 70cm 435.250".
    void lineas_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("nombres");
        QTest::addColumn<QStringList>("leyendas");
        QTest::newRow("cinco campos") << QByteArray("AO-7;70cm;2m;SSB;100.4\r\n") << QStringList{"AO-7"}
                                      << QStringList{"Subida: 70cm ", "Bajada: 2m", "Modo: SSB", "SubTono: 100.4"};
        QTest::newRow("seis campos") << QByteArray("XO-1;70cm;2m;FM;67.0;435.250\r\n") << QStringList{"XO-1"}
                                     << QStringList{"Subida: 70cm 435.250", "Bajada: 2m", "Modo: FM", "SubTono: 67.0"};
        QTest::newRow("frecuencia en blanco") << QByteArray("XO-1;70cm;2m;FM;67.0; \r\n") << QStringList{"XO-1"}
                                              << QStringList{"Subida: 70cm ", "Bajada: 2m", "Modo: FM", "SubTono: 67.0"};
        // Here the fifth field is a single blank, so the subtone label ends in two spaces while
        // the sixth field becomes the uplink frequency.
        QTest::newRow("23cm") << QByteArray("XO-2;23cm;70cm;SSB; ;1268.500\r\n") << QStringList{"XO-2"}
                              << QStringList{"Subida: 23cm 1268.500", "Bajada: 70cm", "Modo: SSB", "SubTono:  "};
        QTest::newRow("subtono vacio") << QByteArray("LILACSAT-2;2m;70cm;SSB;\r\n") << QStringList{"LILACSAT-2"}
                                       << QStringList{"Subida: 2m ", "Bajada: 70cm", "Modo: SSB", "SubTono: "};
        // The later five-field line leaves the uplink frequency empty; nothing carries over from
        // the six-field line before it.
        QTest::newRow("cinco tras seis") << QByteArray("XO-1;70cm;2m;FM;67.0;435.250\r\nSO-50;2m;70cm;FM;67.0\r\n")
                                         << QStringList{"SO-50", "XO-1"}
                                         << QStringList{"Subida: 2m ", "Bajada: 70cm", "Modo: FM", "SubTono: 67.0"};
        // Repeated names are both listed, and the labels come from the second one.
        QTest::newRow("nombres repetidos") << QByteArray("AO-7;70cm;2m;SSB;100.4\r\nAO-7;2m;70cm;FM;67.0;145.900\r\n")
                                           << QStringList{"AO-7", "AO-7"}
                                           << QStringList{"Subida: 2m 145.900", "Bajada: 70cm", "Modo: FM", "SubTono: 67.0"};
        // Blanks inside fields are kept in the name and the labels, so names are not trimmed.
        QTest::newRow("blancos son datos") << QByteArray(" AO-7 ;70cm ;2m;SSB; 100.4 \r\n") << QStringList{" AO-7 "}
                                           << QStringList{"Subida: 70cm  ", "Bajada: 2m", "Modo: SSB", "SubTono:  100.4 "};
        // Bare LF endings and a last line without any ending are both read.
        QTest::newRow("LF y sin fin") << QByteArray("SO-50;2m;70cm;FM;67.0\nFO-29;2m;70cm;SSB; ") << QStringList{"FO-29", "SO-50"}
                                      << QStringList{"Subida: 2m ", "Bajada: 70cm", "Modo: SSB", "SubTono:  "};
        // Lines that cannot be split are skipped; the load goes on to the end of the file.
        QTest::newRow("lineas rotas") << QByteArray("\r\nSO-50;2m;70cm;FM;67.0\r\nBROKEN;2m\r\n   \r\nFO-29;2m;70cm;SSB; \r\nXX;2m;70cm;FM\r\n")
                                      << QStringList{"FO-29", "SO-50"}
                                      << QStringList{"Subida: 2m ", "Bajada: 70cm", "Modo: SSB", "SubTono:  "};
        // The sort ignores case: "b-1" lands between "A-2" and "C-3".
        QTest::newRow("orden sin mayusculas") << QByteArray("b-1;2m;70cm;FM;\r\nA-2;2m;70cm;FM;\r\nC-3;2m;70cm;FM;\r\n")
                                              << QStringList{"A-2", "b-1", "C-3"}
                                              << QStringList{"Subida: 2m ", "Bajada: 70cm", "Modo: FM", "SubTono: "};
    }
    // Each row gets a fresh program with no default file, so only the row's bytes are loaded.
    void lineas() {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, nombres);
        QFETCH(QStringList, leyendas);
        ProgramaDePrueba t(false);
        t.escribir("satelites.txt", archivo);
        Form1 &f = t->form1();
        CargarSatelites(t.p());
        QCOMPARE(itemsDe(f.Combo3), nombres);
        QCOMPARE(f.Combo3->currentIndex(), -1);
        QCOMPARE(etiquetas(f), leyendas);
    }

    // Nothing to load: the list is emptied, the labels keep what they showed, nothing fails.
    void sinLineas_data() {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QByteArray>("archivo");
        QTest::newRow("vacio") << true << QByteArray();
        QTest::newRow("solo lineas rotas") << true << QByteArray("\r\nAO-7;70cm\r\n");
        QTest::newRow("sin archivo") << false << QByteArray();
    }
    // The first load fills the labels from the default file (AO-92); the second checks that an
    // empty, broken-only or missing file clears the list but leaves those labels alone.
    void sinLineas() {
        QFETCH(bool, existe);
        QFETCH(QByteArray, archivo);
        ProgramaDePrueba t(false);
        CrearSatelitesPorDefecto(t.p());
        Form1 &f = t->form1();
        CargarSatelites(t.p());
        // Removed before the optional rewrite, so the "sin archivo" row really loads with no file.
        QFile::remove(t.ruta("satelites.txt"));
        if (existe)
            t.escribir("satelites.txt", archivo);
        CargarSatelites(t.p());
        QCOMPARE(f.Combo3->count(), 0);
        QCOMPARE(etiquetas(f), QStringList({"Subida: 70cm ", "Bajada: 2m", "Modo: FM", "SubTono: 67.0"}));
    }

    // LeerSatelite cuts five fields at ';' and keeps the rest of the line, semicolons included, as
    // the frequency. A frequency of only blanks becomes empty, and a line with fewer than five
    // fields gives no value.
    void partir_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QStringList>("campos");
        QTest::newRow("cinco") << "AO-7;70cm;2m;SSB;100.4" << true << QStringList{"AO-7", "70cm", "2m", "SSB", "100.4", ""};
        QTest::newRow("seis") << "X;2m;70cm;FM;;145.900" << true << QStringList{"X", "2m", "70cm", "FM", "", "145.900"};
        QTest::newRow("frecuencia con ;") << "X;2m;70cm;FM;67.0;145.9;00" << true
                                         << QStringList{"X", "2m", "70cm", "FM", "67.0", "145.9;00"};
        QTest::newRow("frecuencia de blancos") << "X;2m;70cm;FM;67.0;   " << true
                                              << QStringList{"X", "2m", "70cm", "FM", "67.0", ""};
        QTest::newRow("cuatro campos") << "X;2m;70cm;FM" << false << QStringList{};
        QTest::newRow("vacia") << "" << false << QStringList{};
    }
    // All six fields are compared in order, so a five-field line must yield an empty frequency,
    // not a missing one.
    void partir() {
        QFETCH(QString, linea);
        QFETCH(bool, valida);
        QFETCH(QStringList, campos);
        const auto s = LeerSatelite(linea);
        QCOMPARE(s.has_value(), valida);
        if (s)
            QCOMPARE(QStringList({s->nombre, s->subida, s->bajada, s->modo, s->subtono, s->frecuencia}), campos);
    }
};

// Runs each private slot as a test, with each *_data slot feeding the rows of the slot of the same
// name.
QTEST_MAIN(TstSatelites)
#include "tst_satelites.moc"

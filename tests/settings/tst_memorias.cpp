// The entry memory files: exact bytes of the writers, their failures, and reading memsat.ini.
#include "ProgramaDePrueba.h"
#include "mainwindow/Form1.h"
#include "settings/Configuracion.h"
#include "settings/Memorias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QtTest>

namespace {
// Puts the entry panel into a known state without running the panel's own handlers, whatever
// the main window does on load.
void elegir(QComboBox *c, const QString &texto) {
    // The blocker keeps the combo's change signals from reaching the main window's handlers while
    // the index is set, and it lifts again when the function returns.
    const QSignalBlocker b(c);
    // When the text is not in the list it is appended and selected, so a test can pick a value the
    // window never loaded, such as "DV IP".
    int i = c->findText(texto);
    if (i < 0) {
        c->addItem(texto);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}
// Sets mode, MHz, kHz, band, and the two check boxes that feed the memory writers. Only the band
// is a label, which has no edit handler to block.
void panel(Form1 &f, const QString &modo, const QString &mhz, const QString &khz, const QString &banda, bool qtr,
           bool sat) {
    elegir(f.Combo1, modo);
    elegir(f.mhz, mhz);
    {
        const QSignalBlocker b(f.Text1);
        f.Text1->setText(khz);
    }
    f.Label7->setText(banda);
    // The byte tests show Check1 as the " 0 "/" 1 " flag in mem.ini and Check2 as the flag written
    // to memqSat.cfg.
    const QSignalBlocker b1(f.Check1), b2(f.Check2);
    f.Check1->setChecked(qtr);
    f.Check2->setChecked(sat);
}
} // namespace

class TstMemorias : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the panel values and the exact bytes of mem.ini: MHz and kHz joined by a dot,
    // then the band, then the flag as " 0 " or " 1 ", then an empty line, all ended by CRLF. With
    // an empty kHz the dot stays, giving "7.".
    void memIni_data() {
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<QString>("khz");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<bool>("qtr");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("20m") << "14" << "200" << "20m" << false << QByteArray("14.200\r\n20m\r\n 0 \r\n\r\n");
        QTest::newRow("qtr manual") << "3" << "650" << "80m" << true << QByteArray("3.650\r\n80m\r\n 1 \r\n\r\n");
        QTest::newRow("kHz vacio") << "7" << "" << "40m" << false << QByteArray("7.\r\n40m\r\n 0 \r\n\r\n");
    }
    void memIni() {
        QFETCH(QString, mhz);
        QFETCH(QString, khz);
        QFETCH(QString, banda);
        QFETCH(bool, qtr);
        QFETCH(QByteArray, bytes);
        ProgramaDePrueba t;
        // The old content is longer than any expected output, so leftover bytes at the end would
        // make the comparison fail unless the writer replaces the whole file.
        t.escribir("mem.ini", "old content that is longer than the new one\r\n\r\n\r\n\r\n\r\n");
        // The mode "SSB" appears nowhere in the expected bytes, so mem.ini does not store the
        // mode.
        panel(t->form1(), "SSB", mhz, khz, banda, qtr, false);
        GuardarMemIni(t.p());
        QCOMPARE(t.leer("mem.ini"), bytes);
        // The one-line files belong to the end of the program, not to a stored QSO.
        QVERIFY(!QFileInfo::exists(t.ruta("memModo.cfg")));
    }

    void memoriasCfg_data() {
        QTest::addColumn<bool>("sat");
        QTest::addColumn<QByteArray>("qsat");
        QTest::newRow("satelite") << true << QByteArray(" 1 \r\n");
        QTest::newRow("sin satelite") << false << QByteArray(" 0 \r\n");
    }
    // Four one-line files come out, each ended by CRLF: mode, MHz, kHz and the satellite flag. The
    // band "70cm" and the Check1 value appear in none of them.
    void memoriasCfg() {
        QFETCH(bool, sat);
        QFETCH(QByteArray, qsat);
        ProgramaDePrueba t;
        panel(t->form1(), "DV IP", "435", "550", "70cm", true, sat);
        GuardarMemoriasCfg(t.p());
        QCOMPARE(t.leer("memModo.cfg"), QByteArray("DV IP\r\n"));
        QCOMPARE(t.leer("memMhz.cfg"), QByteArray("435\r\n"));
        QCOMPARE(t.leer("memKhz.cfg"), QByteArray("550\r\n"));
        QCOMPARE(t.leer("memqSat.cfg"), qsat);
        QVERIFY(!QFileInfo::exists(t.ruta("mem.ini")));
    }

    // A file that cannot be written is reported to the caller and keeps what it held; the
    // files after it in the order are not written.
    void escritorFalla() {
        ProgramaDePrueba t;
        panel(t->form1(), "CW", "14", "025", "20m", false, false);
        // A directory with the file's name makes opening it for writing fail. memMhz.cfg is second
        // in the order, so memModo.cfg is already written, memKhz.cfg keeps its 999 and
        // memqSat.cfg is never created.
        QVERIFY(QDir(t.carpeta()).mkdir("memMhz.cfg"));
        t.escribir("memKhz.cfg", "999\r\n");
        QVERIFY_THROWS_EXCEPTION(ErrorArchivo, GuardarMemoriasCfg(t.p()));
        QCOMPARE(t.leer("memModo.cfg"), QByteArray("CW\r\n"));
        QCOMPARE(t.leer("memKhz.cfg"), QByteArray("999\r\n"));
        QVERIFY(!QFileInfo::exists(t.ruta("memqSat.cfg")));

        QVERIFY(QDir(t.carpeta()).mkdir("mem.ini"));
        QVERIFY_THROWS_EXCEPTION(ErrorArchivo, GuardarMemIni(t.p()));
        QVERIFY(QDir(t.carpeta()).mkdir("memsat.ini"));
        try {
            GuardarMemSat(t.p(), "AO-7");
            QFAIL("no error reported");
        } catch (const ErrorArchivo &e) {
            // The error's text names the file that failed, so the caller can show it.
            QVERIFY(e.texto.contains("memsat.ini"));
        }
        // Reading the same unreadable file is quiet.
        QCOMPARE(LeerMemSat(t.p()), QString());
    }

    void memSat_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("normal") << "SO-50" << QByteArray("SO-50\r\n");
        QTest::newRow("blancos son datos") << " AO-7 " << QByteArray(" AO-7 \r\n");
        // The non-ASCII letters are written as single Windows-1252 bytes, not as UTF-8, and read
        // back to the same string.
        QTest::newRow("Windows-1252") << QString::fromUtf8("ÑANDÚ-1") << QByteArray("\xD1" "AND\xDA" "-1\r\n");
        QTest::newRow("vacio") << "" << QByteArray("\r\n");
    }
    void memSat() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, bytes);
        ProgramaDePrueba t(false);
        // Writing another name first shows that each save replaces the file. In the empty-name row
        // only CRLF remains.
        GuardarMemSat(t.p(), "XW-2A");
        GuardarMemSat(t.p(), nombre);
        QCOMPARE(t.leer("memsat.ini"), bytes);
        QCOMPARE(LeerMemSat(t.p()), nombre);
    }

    // The reader returns only the first line, with or without a line ending, split on CRLF or on a
    // bare LF. An empty file or an empty first line gives an empty string.
    void leerMemSat_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("vacio") << QByteArray() << "";
        QTest::newRow("sin fin de linea") << QByteArray("FO-29") << "FO-29";
        QTest::newRow("solo la primera linea") << QByteArray("AO-91\r\nAO-92\r\n") << "AO-91";
        QTest::newRow("primera linea vacia") << QByteArray("\r\nAO-92\r\n") << "";
        QTest::newRow("LF") << QByteArray("IO-86\nX\n") << "IO-86";
    }
    void leerMemSat() {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, esperado);
        ProgramaDePrueba t(false);
        t.escribir("memsat.ini", contenido);
        QCOMPARE(LeerMemSat(t.p()), esperado);
    }

    void leerMemSatSinArchivo() {
        ProgramaDePrueba t(false);
        QCOMPARE(LeerMemSat(t.p()), QString());
        // A missing file reads as an empty string, and reading does not create it.
        QVERIFY(!QFileInfo::exists(t.ruta("memsat.ini")));
    }
};

QTEST_MAIN(TstMemorias)
#include "tst_memorias.moc"

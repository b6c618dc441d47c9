// The satellite list editor: adding, changing and deleting lines of satelites.txt, its checks
// and messages, and the reload of the main window's satellite choice.
#include "Llegada.h"
#include "ProgramaDePrueba.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "settings/Form11.h"
#include "settings/Satelites.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Tests the satellite list editor window against the satelites.txt file it edits. Each test builds
// an Editor, which writes the file into a test folder, loads it into the main window and shows the
// editor. The test then drives either the add frame (Text1, Combo1, Combo2, Frec_new, Text4,
// Command1) or the edit frame opened by double-clicking a list item (Text2, Combo8, Combo7,
// Combo6, Text3, Text5, Command2, Command4). It compares the file's bytes, the list items, the
// main window's Combo3 and the messages recorded by the fixture's dialog recorder. The recorder
// also supplies preset answers to yes/no questions, and each method ending in _data declares the
// columns and rows its namesake fetches.
const QByteArray kDefecto = "AO-7;70cm;2m;SSB;100.4\r\nAO-73;70cm;2m;SSB; \r\nXW-2A;70cm;2m;SSB; \r\n"
                            "XW-2B;70cm;2m;SSB; \r\nXW-2C;70cm;2m;SSB; \r\nXW-2D;70cm;2m;SSB; \r\n"
                            "XW-2F;70cm;2m;SSB; \r\nCAS-4A;70cm;2m;SSB; \r\nCAS-4B;70cm;2m;SSB; \r\n"
                            "LILACSAT-2;2m;70cm;SSB;\r\nFO-29;2m;70cm;SSB; \r\nSO-50;2m;70cm;FM;67.0\r\n"
                            "AO-85;70cm;2m;FM;67.0\r\nIO-86;2m;70cm;FM;88.5\r\nAO-91;70cm;2m;FM;67.0\r\n"
                            "AO-92;70cm;2m;FM;67.0\r\n";

// The list right after the window loads: six fields, alphabetical.
const QStringList kLista = {"AO-7;70cm;2m;SSB;100.4;", "AO-73;70cm;2m;SSB; ;", "AO-85;70cm;2m;FM;67.0;",
                            "AO-91;70cm;2m;FM;67.0;",  "AO-92;70cm;2m;FM;67.0;", "CAS-4A;70cm;2m;SSB; ;",
                            "CAS-4B;70cm;2m;SSB; ;",   "FO-29;2m;70cm;SSB; ;",   "IO-86;2m;70cm;FM;88.5;",
                            "LILACSAT-2;2m;70cm;SSB; ;", "SO-50;2m;70cm;FM;67.0;", "XW-2A;70cm;2m;SSB; ;",
                            "XW-2B;70cm;2m;SSB; ;",    "XW-2C;70cm;2m;SSB; ;",   "XW-2D;70cm;2m;SSB; ;",
                            "XW-2F;70cm;2m;SSB; ;"};

// Joins lines into file bytes with a CR LF after each one, the same ending kDefecto uses; for
// example {"A;B"} gives "A;B\r\n". Lines pass through toLatin1, so only Latin-1 text gives the
// intended bytes.
QByteArray archivo(const QStringList &lineas) {
    QByteArray b;
    for (const QString &l : lineas)
        b += l.toLatin1() + "\r\n";
    return b;
}

// Reads every item's text in display order, so comparisons against kLista also check the sorting.
QStringList items(const QListWidget *l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// findText matches the whole text exactly. A failed QVERIFY2 returns only from this helper, but
// the test is already marked failed.
void elegir(QComboBox *c, const QString &texto) {
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    c->setCurrentIndex(i);
}

// A program with the default satellites loaded in the main window and the editor shown.
struct Editor {
    // Constructed with false. It gives access to the test folder's files, the dialog recorder and,
    // through ->, the program's windows.
    ProgramaDePrueba t;
    // Points at the editor that t's program holds; the fixture never deletes it.
    Form11 *f = nullptr;
    explicit Editor(const QByteArray &contenido = kDefecto) : t(false) {
        // The file must be written before CargarSatelites so that the load reads this content; the
        // editor's list is then filled from that load.
        t.escribir("satelites.txt", contenido);
        CargarSatelites(t.p());
        f = &t->form11();
        f->show();
        // Making the editor the active window lets focus changes deliver the focus-out frequency
        // checks.
        QApplication::setActiveWindow(f);
    }
    // Double-clicks the item of a satellite.
    void abrir(const QString &nombre) {
        for (int i = 0; i < f->List1->count(); ++i) {
            QListWidgetItem *it = f->List1->item(i);
            // Compares only the first field, the name, so "SO-50" finds "SO-50;2m;70cm;FM;67.0;"
            // whatever the other fields hold.
            if (it->text().section(';', 0, 0) != nombre)
                continue;
            const QPoint centro = f->List1->visualItemRect(it).center();
            // The single click selects the item before the double click that opens it; both land
            // at the centre of the item's rectangle in viewport coordinates.
            QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {}, centro);
            QTest::mouseDClick(f->List1->viewport(), Qt::LeftButton, {}, centro);
            return;
        }
        // Reached only when no item's name matches.
        QFAIL(qPrintable("not in the list: " + nombre));
    }
    void escribirEn(QLineEdit *caja, const QString &texto) {
        // keyClicks inserts at the cursor, so the box is cleared first. Typing key by key sends
        // the text through the box's key filter and length limit, which setText would bypass.
        caja->clear();
        QTest::keyClicks(caja, texto);
    }
    // Raw bytes, so comparisons also see the CR LF endings and the code page bytes.
    QByteArray leido() const { return t.leer("satelites.txt"); }
};
} // namespace

// Each private slot is one test run by QTEST_MAIN; every test starts from a fresh Editor and
// folder.
class TstForm11 : public QObject {
    Q_OBJECT
private slots:
    // Checks the state after loading. The list is sorted, every line has six fields, and an empty
    // field becomes one blank: "AO-73;70cm;2m;SSB; " shows as "AO-73;70cm;2m;SSB; ;". The edit
    // frame starts hidden on exactly the add frame's rectangle, and the add frame starts on 2m
    // uplink, 70cm downlink and FM.
    void carga() {
        Editor e;
        Form11 &f = *e.f;
        QCOMPARE(f.windowTitle(), QString::fromUtf8("Editar Satélites ..."));
        QCOMPARE(items(f.List1), kLista);
        QVERIFY(f.Frame3->isHidden());
        QCOMPARE(f.Frame3->geometry(), f.Frame2->geometry());
        QCOMPARE(f.Combo1->currentText(), QString("2m"));
        QCOMPARE(f.Combo2->currentText(), QString("70cm"));
        QCOMPARE(f.Combo3->currentText(), QString("FM"));
        QCOMPARE(f.Combo3->count(), 2);
        QVERIFY(f.Text1->text().isEmpty() && f.Frec_new->text().isEmpty() && f.Text4->text().isEmpty());
        QCOMPARE(e.leido(), kDefecto); // loading writes nothing
    }

    // Hiding the window ends the modal dialog.
    void modal() {
        Editor e;
        e.f->hide();
        bool cerrado = false;
        // Queued at 0 ms, so the Command3 click runs inside the event loop that exec starts.
        QTimer::singleShot(0, e.f, [&] { e.f->Command3_Click(); });
        // A fallback so that a close that fails cannot hang the test. Once exec has returned,
        // cerrado turns the fallback into a no-op.
        QTimer::singleShot(5000, e.f, [&] { if (!cerrado) e.f->done(0); });
        e.f->exec();
        cerrado = true;
        QVERIFY(!e.f->isVisible());
    }

    void agregar() {
        Editor e;
        Form11 &f = *e.f;
        Form1 &principal = e.t->form1();
        // Choosing something beforehand lets the test show that the reload after the add clears
        // the choice to -1.
        principal.Combo3->setCurrentIndex(3);
        // Typed in lower case; the file gets the name in upper case.
        QTest::keyClicks(f.Text1, "xo-99");
        elegir(f.Combo1, "70cm");
        elegir(f.Combo2, "2m");
        QTest::keyClicks(f.Frec_new, "435.250");
        QTest::keyClicks(f.Text4, "67.0");
        QTest::mouseClick(f.Command1, Qt::LeftButton);

        QCOMPARE(e.t.dialogos().shown.size(), 0);
        // The new line is appended after the untouched old content, with the frequency as its
        // sixth field.
        QCOMPARE(e.leido(), kDefecto + "XO-99;70cm;2m;FM;67.0;435.250\r\n");
        // The main window's choice follows the file, with nothing chosen.
        QCOMPARE(principal.Combo3->count(), 17);
        QVERIFY(principal.Combo3->findText("XO-99") >= 0);
        QCOMPARE(principal.Combo3->currentIndex(), -1);
        // After the reload, the main window's uplink label shows the new entry's band and
        // frequency.
        QCOMPARE(principal.Subida->text(), QString("Subida: 70cm 435.250"));
        // The list holds the lines as they stand in the file.
        const QStringList l = items(f.List1);
        QCOMPARE(l.size(), 17);
        QCOMPARE(l.first(), QString("AO-7;70cm;2m;SSB;100.4"));
        QVERIFY(l.contains("LILACSAT-2;2m;70cm;SSB; "));
        QVERIFY(l.contains("XO-99;70cm;2m;FM;67.0;435.250"));
        QCOMPARE(l.last(), QString("XW-2F;70cm;2m;SSB; "));
        // Name and frequency are emptied for the next one; the rest stays; the window stays.
        QVERIFY(f.Text1->text().isEmpty() && f.Frec_new->text().isEmpty());
        // The sub-tone, bands and mode are kept so that a series of similar satellites can be
        // entered.
        QCOMPARE(f.Text4->text(), QString("67.0"));
        QCOMPARE(f.Combo1->currentText(), QString("70cm"));
        QVERIFY(f.isVisible());
    }

    // Empty frequency and sub-tone become one blank each; the band range is not an add's check;
    // a name stored in lower case is not the same name.
    void agregarSinDatos() {
        // The file's only entry is the lower-case "xo-1", so the add's "XO-1" is not rejected as a
        // duplicate.
        Editor e("xo-1;2m;70cm;FM;67.0\r\n");
        Form11 &f = *e.f;
        QTest::keyClicks(f.Text1, "xo-1");
        // Called directly, so no focus change happens and no focus-out frequency check runs. Empty
        // frequency and sub-tone give "XO-1;2m;70cm;FM; ; ".
        f.Command1_Click();
        QTest::keyClicks(f.Text1, "r2");
        QTest::keyClicks(f.Frec_new, "149.000");
        QCOMPARE(f.Text4->text(), QString(" ")); // the blank put in by the add stays
        e.escribirEn(f.Text4, "67.0");
        // 149.000 lies outside 2m (see frecuencia) but is written as typed, because the add checks
        // only the format.
        f.Command1_Click();
        QCOMPARE(e.t.dialogos().shown.size(), 0);
        QCOMPARE(e.leido(), QByteArray("xo-1;2m;70cm;FM;67.0\r\nXO-1;2m;70cm;FM; ; \r\nR2;2m;70cm;FM;67.0;149.000\r\n"));
    }

    // Adding to a folder without the file creates it.
    void agregarSinArchivo() {
        Editor e;
        // Removed after loading, so the list still holds the 16 loaded entries when the add runs.
        QFile::remove(e.t.ruta("satelites.txt"));
        QTest::keyClicks(e.f->Text1, "nuevo");
        e.f->Command1_Click();
        // The add creates the file holding just the new line. The list and the main window are
        // rebuilt from that file, so they hold only this one entry.
        QCOMPARE(e.leido(), QByteArray("NUEVO;2m;70cm;FM; ; \r\n"));
        QCOMPARE(items(e.f->List1), QStringList({"NUEVO;2m;70cm;FM; ; "}));
        QCOMPARE(e.t->form1().Combo3->count(), 1);
    }

    // Each row is one invalid add. foco names the widget that should hold focus afterwards; when
    // foco is empty, focus is not checked. A name of three spaces counts as missing. 70cm with
    // "435.25" is one digit short of MMM.KKK, and 23cm needs four MHz digits. The duplicate check
    // ignores case and reports the name in upper case. ";" is refused because it separates the
    // fields.
    void agregarRechazado_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("subida");
        QTest::addColumn<QString>("bajada");
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<QString>("subtono");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("foco");
        const QString n = QString::fromUtf8("Falta el nombre del Satélite!");
        const QString pc = QString::fromUtf8("No se puede usar \";\" en los datos del Satélite!");
        QTest::newRow("sin nombre") << "" << "2m" << "70cm" << "" << "" << n << "Text1";
        QTest::newRow("nombre en blanco") << "   " << "2m" << "70cm" << "" << "" << n << "Text1";
        QTest::newRow("bandas iguales") << "XO-1" << "70cm" << "70cm" << "" << ""
                                        << "Banda de Subida igual a la de Bajada ?" << "Combo2";
        QTest::newRow("sin punto") << "XO-1" << "2m" << "70cm" << "145900" << ""
                                   << "El formato de la frecuencia es:\r\n\r\nMMM.KKK" << "Frec_new";
        QTest::newRow("70cm corta") << "XO-1" << "70cm" << "2m" << "435.25" << ""
                                    << "El formato de la frecuencia es:\r\n\r\nMMM.KKK" << "Frec_new";
        QTest::newRow("23cm corta") << "XO-1" << "23cm" << "70cm" << "1268.50" << ""
                                    << "En 23 cm, el formato de la frecuencia es:\r\n\r\nMMMM.KKK" << "Frec_new";
        QTest::newRow("repetido") << "SO-50" << "2m" << "70cm" << "" << ""
                                  << QString::fromUtf8("el satélite SO-50 ya está en la lista!") << "";
        QTest::newRow("repetido en minusculas") << "ao-7" << "70cm" << "2m" << "" << ""
                                                << QString::fromUtf8("el satélite AO-7 ya está en la lista!") << "";
        QTest::newRow("; en el nombre") << "XO;1" << "2m" << "70cm" << "" << "" << pc << "Text1";
        QTest::newRow("; en el subtono") << "XO-1" << "2m" << "70cm" << "" << "67;0" << pc << "Text4";
    }
    void agregarRechazado() {
        QFETCH(QString, nombre);
        QFETCH(QString, subida);
        QFETCH(QString, bajada);
        QFETCH(QString, frecuencia);
        QFETCH(QString, subtono);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        Editor e;
        Form11 &f = *e.f;
        QTest::keyClicks(f.Text1, nombre);
        elegir(f.Combo1, subida);
        elegir(f.Combo2, bajada);
        QTest::keyClicks(f.Frec_new, frecuencia);
        QTest::keyClicks(f.Text4, subtono);
        // Focus is moved away from every box under test, so a matching focus widget afterwards can
        // come only from the rejection.
        f.Text4->setFocus();
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        // Exactly one message per refused add, always in the exclamation style.
        QCOMPARE(e.t.dialogos().shown.size(), 1);
        QCOMPARE(e.t.dialogos().shown[0].text, mensaje);
        QCOMPARE(e.t.dialogos().shown[0].style, MsgStyle::Exclamation);
        if (!foco.isEmpty())
            QCOMPARE(f.focusWidget()->objectName(), foco);
        // A refused add writes nothing, leaves the list alone and keeps what was typed.
        QCOMPARE(e.leido(), kDefecto);
        QCOMPARE(items(f.List1), kLista);
        QCOMPARE(f.Frec_new->text(), frecuencia); // what was typed stays
        QCOMPARE(f.Text4->text(), subtono);
    }

    // Traced band limits: on 2m, 143.999 and 149.000 are refused and 148.000 is accepted. On 70cm,
    // 430.000 and 440.000 pass and 441.000 is refused. On 23cm, 1268.000 passes while 1266.999 and
    // 1269.000 are refused. "?" passes in the kHz digits but fails the band test in the MHz
    // digits. An empty mensaje means no message.
    void frecuencia_data() {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<QString>("mensaje");
        const QString f = "El formato de la frecuencia es:\r\n\r\nMMM.KKK";
        const QString r23 = QString::fromUtf8("\r\nNo es de la banda de satélites en 23cm!\r\ndebe estar en 1267MHz");
        QTest::newRow("2m") << "2m" << "145.900" << "";
        QTest::newRow("2m borde") << "2m" << "148.000" << "";
        QTest::newRow("2m fuera") << "2m" << "149.000" << "La frecuencia es 149.000\r\nNo es de la banda de 2m!";
        QTest::newRow("2m bajo") << "2m" << "143.999" << "La frecuencia es 143.999\r\nNo es de la banda de 2m!";
        QTest::newRow("sin punto") << "2m" << "145900" << f;
        QTest::newRow("70cm borde") << "70cm" << "440.000" << "";
        QTest::newRow("70cm bajo borde") << "70cm" << "430.000" << "";
        QTest::newRow("70cm fuera") << "70cm" << "441.000" << "La frecuencia es 441.000\r\nNo es de la banda de 70m!";
        QTest::newRow("23cm 1268") << "23cm" << "1268.000" << "";
        QTest::newRow("23cm fuera") << "23cm" << "1269.000" << "La frecuencia es 1269.000" + r23;
        QTest::newRow("23cm bajo") << "23cm" << "1266.999" << "La frecuencia es 1266.999" + r23;
        QTest::newRow("23cm corta") << "23cm" << "1268.00" << "En 23 cm, el formato de la frecuencia es:\r\n\r\nMMMM.KKK";
        QTest::newRow("2m en 23cm") << "23cm" << "145.900" << "En 23 cm, el formato de la frecuencia es:\r\n\r\nMMMM.KKK";
        QTest::newRow("? en kHz") << "2m" << "145.?00" << "";
        QTest::newRow("? en MHz") << "2m" << "14?.000" << "La frecuencia es 14?.000\r\nNo es de la banda de 2m!";
        QTest::newRow("vacia") << "70cm" << "" << "";
    }
    // Leaving a frequency box checks its format and band; after a message the focus goes back.
    void frecuencia() {
        QFETCH(QString, banda);
        QFETCH(QString, frecuencia);
        QFETCH(QString, mensaje);
        Editor e;
        Form11 &f = *e.f;
        // Focus-out events reach the boxes only while the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        elegir(f.Combo1, banda);
        f.Frec_new->setFocus();
        QTest::keyClicks(f.Frec_new, frecuencia);
        // Moving focus away from Frec_new triggers its check; processEvents lets any queued
        // handling run before the recorder is read.
        f.Text4->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(e.t.dialogos().lastText(), mensaje);
        // After a message, focus returns to the frequency box; without one, it stays on Text4.
        QCOMPARE(f.focusWidget(), mensaje.isEmpty() ? static_cast<QWidget *>(f.Text4) : f.Frec_new);
        QCOMPARE(f.Frec_new->text(), frecuencia);
        f.Frec_new->clear(); // an empty box is not checked

        // The edit frame's box, against its own uplink band.
        e.t.dialogos().clear();
        // SO-50 has a 2m uplink and AO-7 a 70cm uplink, but Combo8 is then set to the row's band
        // anyway.
        e.abrir(banda == "2m" ? "SO-50" : "AO-7");
        elegir(f.Combo8, banda);
        f.Text5->setFocus();
        QTest::keyClicks(f.Text5, frecuencia);
        // Leaving Text5 runs the same check against Combo8's band.
        f.Text3->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(e.t.dialogos().lastText(), mensaje);
    }

    // Digits, "." and "?" only, up to 7 characters, 8 on 23cm.
    void teclas() {
        Editor e;
        Form11 &f = *e.f;
        // Trace: the filter keeps 1,4,5,.,9,0,0,? giving "145.900?"; the 7-character limit on 2m
        // then drops the "?", leaving "145.900".
        QTest::keyClicks(f.Frec_new, "14a5.9;x00?-");
        QCOMPARE(f.Frec_new->text(), QString("145.900"));
        QTest::keyClick(f.Frec_new, Qt::Key_Backspace);
        QCOMPARE(f.Frec_new->text(), QString("145.90"));
        elegir(f.Combo1, "23cm");
        // Switching to 23cm raises the limit to 8, so only the "1" of "012" fits.
        QTest::keyClicks(f.Frec_new, "012");
        QCOMPARE(f.Frec_new->text(), QString("145.9001"));
        elegir(f.Combo1, "2m"); // a shorter limit keeps the text
        QCOMPARE(f.Frec_new->text(), QString("145.9001"));
        // The box already holds 8 characters, over the 2m limit, so any further key is refused.
        QTest::keyClick(f.Frec_new, Qt::Key_5);
        QCOMPARE(f.Frec_new->text(), QString("145.9001"));
        QApplication::clipboard()->setText(";;;");
        // A paste by Ctrl+V adds nothing, whatever the clipboard holds.
        QTest::keyClick(f.Frec_new, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.Frec_new->text(), QString("145.9001"));
        // The edit frame's box follows its own band.
        e.abrir("SO-50");
        // SO-50's uplink is 2m, so the limit is 7 and "1268.5000" is cut to "1268.50".
        QTest::keyClicks(f.Text5, "1268.5000");
        QCOMPARE(f.Text5->text(), QString("1268.50"));
        elegir(f.Combo8, "23cm");
        // With Combo8 on 23cm the limit is 8, so only the "0" of "09" fits.
        QTest::keyClicks(f.Text5, "09");
        QCOMPARE(f.Text5->text(), QString("1268.500"));
    }

    // Name and sub-tone reach their boxes by any way, in the add frame and in the edit frame:
    // the line written is what the boxes show, a tab, a line break, a line or paragraph separator
    // or a byte order mark never in it.
    void textoQueLlega_data() { llegada::filasPorVia(); }
    void textoQueLlega() {
        // The via column is declared by llegada::filasPorVia; each row sends the text through one
        // way of arrival.
        QFETCH(int, via);
        const auto v = llegada::Via(via);
        Editor e;
        Form11 &f = *e.f;
        const QString nombre = llegada::enCampo(f.Text1, v, "xo\t-9\u2028\r\n9\ufeff");
        const QString subtono = llegada::enCampo(f.Text4, v, "67\r\n.0\t\u2029");
        QCOMPARE(nombre, QString("xo-99"));
        QCOMPARE(subtono, QString("67.0"));
        f.Command1_Click();
        QCOMPARE(e.t.dialogos().texts(), QStringList());
        // The name is upper-cased, the unchosen defaults are kept, and the empty frequency becomes
        // one blank.
        QCOMPARE(e.leido(), kDefecto + "XO-99;2m;70cm;FM;67.0; \r\n");

        e.abrir("SO-50");
        const QString cambiado = llegada::enCampo(f.Text2, v, "\ufeffso\t-5\r\n1\u2029");
        const QString otroTono = llegada::enCampo(f.Text3, v, "\t74.4\n");
        QCOMPARE(cambiado, QString("so-51"));
        QCOMPARE(otroTono, QString("74.4"));
        f.Command2_Click();
        QCOMPARE(e.t.dialogos().texts(), QStringList());
        // The changed line replaces SO-50 with the new name and sub-tone; the line is then
        // rewritten in six-field form.
        QVERIFY2(e.leido().contains("\r\nSO-51;2m;70cm;FM;74.4; \r\n"), e.leido().constData());
        // No stray tab and no empty line reaches the file.
        QVERIFY2(!e.leido().contains('\t') && !e.leido().contains("\n\n"), e.leido().constData());
    }

    // A name is upper-cased within Windows-1252, in the add frame and in the edit frame: a letter
    // whose upper case the code page lacks, or whose upper case is two letters, stays as typed.
    // The file holds the name's code page bytes and the main window offers it as written.
    void nombreEnMayusculas_data() {
        // tecleado is the typed name; nombre is what the file and the main window should hold. µ
        // and ß stay, ÿ, ñ, š, œ and ž take their upper case, and the dotless ı becomes a plain I.
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("µ") << QString::fromUtf8("so-µ") << QString::fromUtf8("SO-µ");
        QTest::newRow("ß") << QString::fromUtf8("ß-1") << QString::fromUtf8("ß-1");
        QTest::newRow("ÿ") << QString::fromUtf8("ÿo-2") << QString::fromUtf8("ŸO-2");
        QTest::newRow("ñ š œ ž") << QString::fromUtf8("ñšœž-3") << QString::fromUtf8("ÑŠŒŽ-3");
        QTest::newRow("ı") << QString::fromUtf8("xı-4") << QString("XI-4");
    }
    void nombreEnMayusculas() {
        QFETCH(QString, tecleado);
        QFETCH(QString, nombre);
        {
            Editor e;
            Form11 &f = *e.f;
            QCOMPARE(llegada::enCampo(f.Text1, llegada::Via::Teclas, tecleado), tecleado);
            f.Command1_Click();
            QCOMPARE(e.t.dialogos().texts(), QStringList());
            QVERIFY(e.leido().startsWith(kDefecto));
            // Only the appended line is compared, as code page bytes built by rt::aCp1252, since
            // the file holds those bytes.
            QCOMPARE(e.leido().mid(kDefecto.size()), rt::aCp1252(nombre + ";2m;70cm;FM; ; ") + "\r\n");
            QVERIFY(e.t->form1().Combo3->findText(nombre) >= 0);
        }
        Editor e;
        Form11 &f = *e.f;
        e.abrir("SO-50");
        QCOMPARE(llegada::enCampo(f.Text2, llegada::Via::Teclas, tecleado), tecleado);
        f.Command2_Click();
        QCOMPARE(e.t.dialogos().texts(), QStringList());
        QStringList esperado = kLista;
        // Index 10 of kLista is SO-50. Its frequency was empty, so the rewritten line ends in "; "
        // where the others end in ";".
        esperado[10] = nombre + ";2m;70cm;FM;67.0; ";
        QCOMPARE(e.leido().split('\n').value(10), rt::aCp1252(esperado[10]) + "\r");
        QCOMPARE(e.leido(), rt::aCp1252(esperado.join("\r\n") + "\r\n"));
        QVERIFY(e.t->form1().Combo3->findText(nombre) >= 0);
    }

    // A frequency dropped on its box from another program takes the box's characters only (its
    // keys take no paste): what the line gets is what the box shows, checked as typed.
    void frecuenciaSoltada_data() {
        QTest::addColumn<bool>("edicion");
        QTest::addColumn<QString>("soltado");
        QTest::addColumn<QString>("caja");
        // linea is empty when the action is refused.
        QTest::addColumn<QString>("linea"); // the line written, none when refused
        QTest::addColumn<QString>("mensaje");
        const QString formato = "El formato de la frecuencia es:\r\n\r\nMMM.KKK";
        // Rows: a tab inside the dropped text is dropped, and so is a CR LF in the middle. A
        // trailing newline or CR is also dropped, which leaves a frequency too short for MMM.KKK,
        // so the add or change then refuses it.
        QTest::newRow("agregar, tabulador") << false << "435\t.250" << "435.250" << "XO-99;70cm;2m;FM; ;435.250" << "";
        QTest::newRow("agregar, salto al final") << false << "435.25\n" << "435.25" << "" << formato;
        QTest::newRow("cambiar, CR LF") << true << "145.8\r\n50" << "145.850" << "SO-50;2m;70cm;FM;67.0;145.850" << "";
        QTest::newRow("cambiar, CR al final") << true << "145.85\r" << "145.85" << "" << formato;
    }
    void frecuenciaSoltada() {
        QFETCH(bool, edicion);
        QFETCH(QString, soltado);
        QFETCH(QString, caja);
        QFETCH(QString, linea);
        QFETCH(QString, mensaje);
        Editor e;
        Form11 &f = *e.f;
        // edicion chooses between the edit frame's box and the add frame's box.
        QLineEdit *frecuencia = edicion ? f.Text5 : f.Frec_new;
        if (edicion) {
            e.abrir("SO-50");
        } else {
            e.escribirEn(f.Text1, "xo-99");
            elegir(f.Combo1, "70cm");
            elegir(f.Combo2, "2m");
        }
        frecuencia->setFocus();
        // Drops the text at the end of the box's current content.
        llegada::soltar(frecuencia, soltado, llegada::alFinal(frecuencia));
        QCOMPARE(frecuencia->text(), caja);
        if (edicion)
            f.Command2_Click();
        else
            f.Command1_Click();
        // The message comes from the add or change click and is empty when the line was accepted.
        QCOMPARE(e.t.dialogos().lastText(), mensaje);
        if (linea.isEmpty())
            QCOMPARE(e.leido(), kDefecto);
        else
            QVERIFY2(e.leido().contains("\r\n" + linea.toLatin1() + "\r\n"), e.leido().constData());
    }

    // The edit frame lies over the list and hides it whole: the window looks the same within
    // the frame's rectangle whether the list beneath holds its lines or is not drawn at all.
    void marcoDeEdicionTapaLaLista() {
        Editor e;
        Form11 &f = *e.f;
        e.abrir("SO-50");
        QVERIFY(f.Frame3->isVisible());
        const QRect zona = f.Frame3->geometry();
        // The frame's rectangle is grabbed with the list drawn and again with it hidden; equal
        // images mean the frame covers the list fully.
        const QImage conLista = f.grab(zona).toImage();
        f.List1->hide();
        const QImage sinLista = f.grab(zona).toImage();
        QCOMPARE(conLista.size(), sinLista.size());
        QVERIFY(conLista == sinLista);
    }

    void abrir() {
        // Sorted, the list reads SO-50, X-23, X-B, so SO-50 sits at position 0 and X-23 at
        // position 1.
        Editor e("X-23;23cm;70cm;SSB; ;1268.500\r\nSO-50;2m;70cm;FM;67.0\r\nX-B;2m;70cm;FM;67.0; \r\n");
        Form11 &f = *e.f;
        e.abrir("SO-50");
        QVERIFY(f.Frame3->isVisible());
        // Label2 shows the opened line's position in the list.
        QCOMPARE(f.Label2->text(), QString("0"));
        QCOMPARE(f.Text2->text(), QString("SO-50"));
        QCOMPARE(f.Combo8->currentText(), QString("2m"));
        QCOMPARE(f.Combo7->currentText(), QString("70cm"));
        QCOMPARE(f.Combo6->currentText(), QString("FM"));
        QCOMPARE(f.Text3->text(), QString("67.0"));
        QCOMPARE(f.Text5->text(), QString());
        // A 2m uplink gives the frequency box a 7-character limit; 23cm below gives 8.
        QCOMPARE(f.limiteFrecuencia(f.Text5), 7);
        e.abrir("X-23");
        QCOMPARE(f.Label2->text(), QString("1"));
        QCOMPARE(f.Combo8->currentText(), QString("23cm"));
        QCOMPARE(f.Combo6->currentText(), QString("SSB"));
        // A blank sub-tone is shown as the single blank, not emptied.
        QCOMPARE(f.Text3->text(), QString(" "));
        QCOMPARE(f.Text5->text(), QString("1268.500"));
        QCOMPARE(f.limiteFrecuencia(f.Text5), 8);
        e.abrir("X-B"); // a frequency of blanks is none: the box stays empty
        QCOMPARE(f.Text5->text(), QString());
    }

    // Right after loading, a change rewrites every line in the six-field form of the list.
    void cambiar() {
        Editor e;
        Form11 &f = *e.f;
        Form1 &principal = e.t->form1();
        e.abrir("SO-50");
        // SO-50 is at position 10 in kLista.
        QCOMPARE(f.Label2->text(), QString("10"));
        e.escribirEn(f.Text3, "74.4");
        e.escribirEn(f.Text5, "145.850");
        // Set beforehand so the reload's clearing of the choice to -1 can be seen.
        principal.Combo3->setCurrentIndex(2);
        QTest::mouseClick(f.Command2, Qt::LeftButton);
        QStringList esperado = kLista;
        esperado[10] = "SO-50;2m;70cm;FM;74.4;145.850";
        // Every line comes back in the list's six-field form with its trailing ";", and the
        // changed line ends with the frequency.
        QCOMPARE(e.leido(), archivo(esperado));
        QCOMPARE(e.t.dialogos().shown.size(), 0);
        // A successful change hides both the edit frame and the window, unlike an add or a delete.
        QVERIFY(!f.isVisible());
        QVERIFY(f.Frame3->isHidden());
        QCOMPARE(principal.Combo3->count(), 16);
        QCOMPARE(principal.Combo3->currentIndex(), -1);
        QCOMPARE(principal.Subtono->text(), QString("SubTono:  ")); // XW-2F, the last line

        // The window stays loaded: opened again, it shows the list as it was left.
        f.show();
        QCOMPARE(items(f.List1), esperado);
    }

    // A new name keeps the line's place in the list; empty boxes become one blank.
    void cambiarNombre() {
        Editor e;
        Form11 &f = *e.f;
        // AO-85 is at position 2 in kLista; the new name stays at that position rather than being
        // sorted again.
        e.abrir("AO-85");
        e.escribirEn(f.Text2, "zz-1");
        // The cleared sub-tone and the empty frequency become "; ; " at the end of the line.
        f.Text3->clear();
        f.Command2_Click();
        QStringList esperado = kLista;
        esperado[2] = "ZZ-1;70cm;2m;FM; ; ";
        QCOMPARE(e.leido(), archivo(esperado));
        QVERIFY(e.t->form1().Combo3->findText("ZZ-1") >= 0);
        QCOMPARE(e.t->form1().Combo3->findText("AO-85"), -1);
    }

    // A name of one blank counts as missing. Another satellite's name typed in lower case is a
    // duplicate. "1459" lacks the dot, and ";" is refused in the name.
    void cambiarRechazado_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sin nombre") << " " << "" << QString::fromUtf8("Falta el nombre del Satélite!") << "Text2";
        QTest::newRow("nombre de otro") << "ao-7" << "" << QString::fromUtf8("el satélite AO-7 ya está en la lista!") << "";
        QTest::newRow("formato") << "SO-50" << "1459" << "El formato de la frecuencia es:\r\n\r\nMMM.KKK" << "Text5";
        QTest::newRow(";") << "SO;50" << "" << QString::fromUtf8("No se puede usar \";\" en los datos del Satélite!")
                           << "Text2";
    }
    void cambiarRechazado() {
        QFETCH(QString, nombre);
        QFETCH(QString, frecuencia);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        Editor e;
        Form11 &f = *e.f;
        e.abrir("SO-50");
        e.escribirEn(f.Text2, nombre);
        e.escribirEn(f.Text5, frecuencia);
        f.Command2_Click();
        QCOMPARE(e.t.dialogos().lastText(), mensaje);
        if (!foco.isEmpty())
            QCOMPARE(f.focusWidget()->objectName(), foco);
        QCOMPARE(e.leido(), kDefecto);
        QCOMPARE(items(f.List1), kLista);
        // After a refused change, the edit frame and the window both stay open, and the file and
        // list are unchanged.
        QVERIFY(f.Frame3->isVisible());
        QVERIFY(f.isVisible());
    }

    // After an add, a change writes the other lines in the form they had in the file.
    void cambiarTrasAgregar() {
        Editor e;
        Form11 &f = *e.f;
        QTest::keyClicks(f.Text1, "aaa-1");
        // The add refills the list from the file, so its lines now hold the five-field file form.
        f.Command1_Click();
        e.abrir("AO-7");
        f.Command2_Click();
        // AAA-1 sorts first. AO-7, the line opened and saved without edits, gains a blank sixth
        // field; AO-73 keeps its file form.
        QStringList esperado = {"AAA-1;2m;70cm;FM; ; ", "AO-7;70cm;2m;SSB;100.4; ", "AO-73;70cm;2m;SSB; "};
        QCOMPARE(archivo(QStringList(esperado)), e.leido().left(archivo(esperado).size()));
        QVERIFY(e.leido().contains("\r\nLILACSAT-2;2m;70cm;SSB; \r\n"));
        QVERIFY(e.leido().endsWith("\r\nXW-2F;70cm;2m;SSB; \r\n"));
        // 16 default lines plus the added one.
        QCOMPARE(e.leido().count("\r\n"), 17);
    }

    // An add while a satellite is open closes the edit frame: the refilled list can hold
    // another satellite at the remembered position, which must never be overwritten.
    void agregarConEdicionAbierta() {
        Editor e;
        Form11 &f = *e.f;
        e.abrir("AO-7");
        // AO-7 is at position 0; after the add, AAA-1 takes that position.
        QCOMPARE(f.Label2->text(), QString("0"));
        QTest::keyClicks(f.Text1, "aaa-1");
        f.Command1_Click();
        QVERIFY(f.Frame3->isHidden());
        const QByteArray tras = e.leido();
        // With the frame closed by the add, neither the change nor the delete touches the file.
        f.Command2_Click();
        f.Command4_Click();
        QCOMPARE(e.leido(), tras);
        QVERIFY(tras.startsWith("AO-7;70cm;2m;SSB;100.4\r\n"));
    }

    void eliminar() {
        Editor e;
        Form11 &f = *e.f;
        e.abrir("XW-2C");
        // The preset No answers the question; nothing is removed and the frame stays open.
        e.t.dialogos().answers = {MsgResult::No};
        QTest::mouseClick(f.Command4, Qt::LeftButton);
        QCOMPARE(e.t.dialogos().shown.size(), 1);
        QCOMPARE(e.t.dialogos().shown[0].text, QString::fromUtf8("Elimina Satélite XW-2C?"));
        QCOMPARE(e.t.dialogos().shown[0].style, MsgStyle::Question);
        QCOMPARE(e.t.dialogos().shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(e.leido(), kDefecto);
        QVERIFY(f.Frame3->isVisible());

        // The question names the box's text; the line removed is the one opened.
        e.escribirEn(f.Text2, "OTRO");
        e.t.dialogos().answers = {MsgResult::Yes};
        QTest::mouseClick(f.Command4, Qt::LeftButton);
        QCOMPARE(e.t.dialogos().lastText(), QString::fromUtf8("Elimina Satélite OTRO?"));
        QStringList esperado = kLista;
        // XW-2C is at position 13 in kLista. The remaining lines are written in the list's
        // six-field form.
        esperado.removeAt(13);
        QCOMPARE(e.leido(), archivo(esperado));
        QVERIFY(f.Frame3->isHidden());
        // A delete keeps the window open and refreshes the list and the main window's choice.
        QVERIFY(f.isVisible());
        QCOMPARE(items(f.List1), esperado);
        QCOMPARE(e.t->form1().Combo3->count(), 15);
        QCOMPARE(e.t->form1().Combo3->findText("XW-2C"), -1);
    }

    void cancelar() {
        Editor e;
        Form11 &f = *e.f;
        e.abrir("AO-7");
        e.escribirEn(f.Text2, "OTRO");
        // Closing discards the edited name and writes nothing; the list keeps its loaded lines.
        QTest::mouseClick(f.Command3, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QVERIFY(f.Frame3->isHidden());
        QCOMPARE(e.leido(), kDefecto);
        QCOMPARE(items(f.List1), kLista);
    }

    // Hand-edited lines: values the lists do not offer are kept, broken lines are kept as they
    // stand, blank lines are dropped.
    void lineasAMano() {
        // Trace: the blank line is dropped and "BROKEN;2m" is kept as it stands.
        // "ODD-1;13cm;2m;CW;" gets its empty fifth field as one blank and a trailing ";".
        Editor e("ODD-1;13cm;2m;CW;\r\n\r\nBROKEN;2m\r\nAO-7;70cm;2m;SSB;100.4\r\n");
        Form11 &f = *e.f;
        QCOMPARE(items(f.List1), QStringList({"AO-7;70cm;2m;SSB;100.4;", "BROKEN;2m", "ODD-1;13cm;2m;CW; ;"}));
        e.abrir("ODD-1");
        // 13cm and CW are not among the offered values but are shown as they are.
        QCOMPARE(f.Combo8->currentText(), QString("13cm"));
        QCOMPARE(f.Combo6->currentText(), QString("CW"));
        f.Command2_Click();
        // The rewrite keeps BROKEN untouched, puts AO-7 in list form, and gives ODD-1 a blank
        // frequency.
        QCOMPARE(e.leido(), QByteArray("AO-7;70cm;2m;SSB;100.4;\r\nBROKEN;2m\r\nODD-1;13cm;2m;CW; ; \r\n"));
        // The change hid the window, so it is shown again before the next open.
        f.show();
        // Even a line with two fields opens, filling only the name and uplink band.
        e.abrir("BROKEN");
        QCOMPARE(f.Text2->text(), QString("BROKEN"));
        QCOMPARE(f.Combo8->currentText(), QString("2m"));
        QVERIFY(f.Frame3->isVisible());
    }

    // A file that cannot be written is told, and the list keeps agreeing with the file.
    void fallaEscritura() {
        Editor e;
        Form11 &f = *e.f;
        QFile::remove(e.t.ruta("satelites.txt"));
        // A folder with the file's name stands where the file was, so writing and reading it both
        // fail.
        QVERIFY(QDir(e.t.carpeta()).mkdir("satelites.txt"));
        e.abrir("SO-50");
        e.escribirEn(f.Text3, "74.4");
        f.Command2_Click();
        // The failed change reports the save error and leaves the list, the edit frame and the
        // window as they were.
        QVERIFY(e.t.dialogos().lastText().startsWith("No se pudo guardar satelites.txt"));
        QCOMPARE(items(f.List1), kLista);
        QVERIFY(f.Frame3->isVisible());
        QVERIFY(f.isVisible());

        e.t.dialogos().clear();
        e.t.dialogos().answers = {MsgResult::Yes};
        // Answering Yes to the delete still fails at the save; the list keeps the line.
        f.Command4_Click();
        QVERIFY(e.t.dialogos().lastText().startsWith("No se pudo guardar satelites.txt"));
        QCOMPARE(items(f.List1), kLista);

        e.t.dialogos().clear();
        QTest::keyClicks(f.Text1, "xo-1");
        f.Command1_Click();
        // The add reports that the file could not be read, and neither the list nor the main
        // window's 16 entries change.
        QCOMPARE(e.t.dialogos().lastText(), QString("No se pudo leer satelites.txt"));
        QCOMPARE(items(f.List1), kLista);
        QCOMPARE(e.t->form1().Combo3->count(), 16);
    }
};

// Creates the QApplication and runs every private slot of TstForm11, feeding each _data method's
// rows to its test.
QTEST_MAIN(TstForm11)
#include "tst_form11.moc"

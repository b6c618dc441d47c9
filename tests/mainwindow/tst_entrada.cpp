// The QSO entry panel of the main window: key filters, focus codes and colours, the checks made
// on leaving a field, the country label and the Ctrl commands.
#include "Llegada.h"
#include "Principal.h"
#include "settings/Configuracion.h"
#include "settings/Form2.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace prueba;

namespace {
// Reads the Base role of the palette, the colour a QLineEdit paints behind its text, so the focus
// colouring the program applies can be compared directly.
QColor fondo(QLineEdit *e) { return e->palette().color(QPalette::Base); }
// The background a field carries while it has the focus; the field just left goes back to white,
// as focoCodigosYColores checks for every step.
const QColor kAzul(0xC0, 0xC0, 0xFF);

// The keys of config.ini in the order the program writes them.
QStringList clavesDelArchivo(const QByteArray &archivo) {
    // The comparison made with this list depends on order, so a rewritten file must keep both
    // which keys there are and their order; a value holding a line break would split its line and
    // add a key.
    QStringList claves;
    // The file is decoded as Windows-1252 and cut at CR LF. The first nine characters are each key
    // with its "=", e.g. "Pantalla=1" gives "Pantalla=" and "BuscaE  =1" gives "BuscaE  =".
    for (const QString &l : rt::deCp1252(archivo).split("\r\n", Qt::SkipEmptyParts))
        claves << l.left(9);
    return claves;
}
} // namespace

// Each private slot is a test that QTest runs in turn, and a slot ending in _data fills the rows
// of the slot of the same name. Each test builds its own ProgramaDePrueba, writes config.ini with
// escribirConfig, starts the program with arrancar and only then touches Form1, so no state
// carries from one test to the next.
class TstEntrada : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before each test function and each data row, so no window stays active from
    // an earlier case; tests that need the main window active wait for it themselves.
    void init() { QApplication::setActiveWindow(nullptr); }

    // Each row names the field by its object name, the characters typed one at a time, and the
    // text that must remain. For example, the call keeps "/?9" out of "ñé- +ü/?9", a 17-letter
    // call stops at 15, the time keeps digits and colon, and RSE and Obs take anything.
    void filtros_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::newRow("llamada en mayusculas") << "Corresponsal" << "lu1abc" << "LU1ABC";
        QTest::newRow("llamada rechaza") << "Corresponsal" << "ñé- +ü/?9" << "/?9";
        QTest::newRow("llamada 15") << "Corresponsal" << "ABCDEFGHIJKLMNOPQ" << "ABCDEFGHIJKLMNO";
        QTest::newRow("fecha") << "Fecha" << "a1:2/x" << "12/";
        QTest::newRow("hora") << "Hora" << "1a2/:3" << "12:3";
        QTest::newRow("khz") << "Text1" << "4x." << "4";
        QTest::newRow("grilla") << "Text2" << "g-f" << "GF";
        QTest::newRow("pagina") << "Text3" << "2a3" << "23";
        QTest::newRow("sota") << "SOTA" << "lu/ba-001" << "LU/BA-001";
        QTest::newRow("reporte sin filtro") << "RSE" << "5a" << "5a";
        QTest::newRow("observaciones") << "Obs" << "hola ñandú" << "hola ñandú";
    }
    void filtros() {
        QFETCH(QString, campo);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Check1->setChecked(true); // date and time can be typed
        f.Check4->setChecked(true);
        // findChild searches by object name, and the QVERIFY stops a row whose name matches no
        // field before it is dereferenced.
        auto *e = f.findChild<QLineEdit *>(campo);
        QVERIFY(e);
        e->clear();
        e->setFocus();
        // Keys go to whatever widget holds the focus, so this check makes sure it is the field's
        // own filter that is being tested.
        QCOMPARE(foco(), e);
        // The key code comes from the upper-cased character, which for ñ or ü is not one of Qt's
        // named keys; the text argument carries the character itself, as a keyboard would send it.
        for (QChar c : tecleado) // typed one by one, letters beyond ASCII included
            QTest::sendKeyEvent(QTest::Click, foco(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        QCOMPARE(e->text(), queda);
    }

    // A key held with Alt, Ctrl+Alt or Meta that carries a character (as X11 gives Alt+letter)
    // is typed through the field's filter; Ctrl with W, held with Alt too, is still the window's.
    void teclasConModificador_data() {
        // Rows pair a field and its starting text with one key, its modifiers and the text it
        // carries. Alt+B adds "B" to the call, giving LU1AAB. The call refuses '@', kHz and time
        // refuse 'z', and the page refuses 'e'. Obs takes "ñ" as is, and Ctrl+Alt+W empties the
        // call as Ctrl+W does in teclasControl.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("queda");
        // The modifiers are kept as plain ints to fit the int column, and are turned back into
        // KeyboardModifiers when the key is sent.
        const int alt = Qt::AltModifier, ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        QTest::newRow("llamada Alt+B") << "Corresponsal" << "LU1AA" << int(Qt::Key_B) << alt << "b" << "LU1AAB";
        QTest::newRow("llamada Ctrl+Alt+@") << "Corresponsal" << "LU1" << int(Qt::Key_At) << ctrlAlt << "@" << "LU1";
        QTest::newRow("khz Alt+z") << "Text1" << "14" << int(Qt::Key_Z) << alt << "z" << "14";
        QTest::newRow("hora Alt+z") << "Hora" << "10:2" << int(Qt::Key_Z) << alt << "z" << "10:2";
        QTest::newRow("pagina Alt+e") << "Text3" << "1" << int(Qt::Key_E) << alt << "e" << "1";
        QTest::newRow("obs Meta+ñ") << "Obs" << "a" << int(Qt::Key_unknown) << int(Qt::MetaModifier) << "ñ" << "añ";
        QTest::newRow("llamada Ctrl+Alt+W") << "Corresponsal" << "LU1AA" << int(Qt::Key_W) << ctrlAlt << "w" << "";
    }
    void teclasConModificador() {
        QFETCH(QString, campo);
        QFETCH(QString, antes);
        QFETCH(int, tecla);
        QFETCH(int, mods);
        QFETCH(QString, texto);
        QFETCH(QString, queda);
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Check1->setChecked(true); // the time can be typed
        auto *e = f.findChild<QLineEdit *>(campo);
        QVERIFY(e);
        e->clear();
        e->setFocus();
        // Types the starting text through the normal path first. The compare after it confirms the
        // filter kept all of it, so the final compare measures only the modified key.
        escribir(antes);
        QCOMPARE(e->text(), antes);
        // Sent straight to the field rather than to foco(), with the modifiers and text exactly as
        // the row gives them.
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key(tecla), texto, Qt::KeyboardModifiers(mods));
        QCOMPARE(e->text(), queda);
        // No dialog may appear; the failure message joins the texts of any dialogs that did, so a
        // failing row shows what was said.
        QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
    }

    // Text that reaches a field by any way gives what typing the same characters gives:
    // upper-cased within the code page, the characters the field refuses left out, its length.
    void textoQueLlega_data() {
        // Every case is repeated once for each way in llegada::todas(), so a new way of delivering
        // text is covered by all cases without new rows.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("queda");
        // Plain C strings, since addRow formats its row name from them and each is turned into a
        // QString with fromUtf8. In "gfa059ab" the grid drops the third-place 'a' and the
        // fifth-place '9', leaving GF05AB. ÿ becomes Ÿ, while µ and ƒ stay as they are because
        // their capitals are not in Windows-1252. Ω, tabs, line breaks, the zero-width joiner, the
        // byte-order mark and U+2028/U+2029 are dropped.
        const struct {
            const char *campo, *texto, *queda;
        } casos[] = {
            {"Corresponsal", "LU1aaa", "LU1AAA"},
            {"Corresponsal", "ñé- +ü/?9\n", "/?9"},
            {"Corresponsal", "abcdefghijklmnopq", "ABCDEFGHIJKLMNO"},
            {"Text2", "gfa059ab", "GF05AB"},
            {"Text3", "2a3", "23"},
            {"SOTA", "lu/µ", "LU/µ"},
            {"SOTA", "lu/ba-001\r\n", "LU/BA-001"},
            {"POTA_IN", "ÿar-µ", "ŸAR-µ"},
            {"MYSOTA", "lu/µ", "LU/µ"},
            {"MYSOTA", "ƒa\tΩ", "ƒA"},
            {"MY_POTA", "ar-µ", "AR-µ"},
            {"Corresponsal", "lu\u200d1aa", "LU1AA"},
            {"Obs", "hola\tmundo\r\nfin ñ", "holamundofin ñ"},
            {"Obs", "\ufeffhola\u2028mundo\u2029fin ñ", "holamundofin ñ"},
            {"RSE", "5\n9", "59"},
            {"RSR", "\t57", "57"},
        };
        for (const auto &c : casos)
            for (llegada::Via v : llegada::todas())
                QTest::addRow("%s, %s, %s", c.campo, llegada::nombre(v), c.texto)
                    << c.campo << int(v) << QString::fromUtf8(c.texto)
                    << QString::fromUtf8(c.queda);
    }
    void textoQueLlega() {
        QFETCH(QString, campo);
        QFETCH(int, via);
        QFETCH(QString, texto);
        QFETCH(QString, queda);
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Check4->setChecked(true);
        auto *e = f.findChild<QLineEdit *>(campo);
        QVERIFY(e);
        // enCampo delivers the text to the field by the given way; its result must equal queda,
        // the same text typing would leave.
        QCOMPARE(llegada::enCampo(e, llegada::Via(via), texto), queda);
        QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
    }

    void focoCodigosYColores() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Check1->setChecked(true);
        f.Hora->setText("21:47");
        f.Corresponsal->setText("LU1HAB");
        // Starts at the call with valid values in it, so the Tab walk below raises no warning that
        // would pull the focus back.
        f.Corresponsal->setFocus();
        // The order Tab is expected to follow; field i carries the code i + 1 in CampoConFoco,
        // from 1 for the call to 8 for Obs.
        QLineEdit *orden[] = {f.Corresponsal, f.Fecha, f.Hora, f.RSE, f.RSR, f.Text1, f.Text2, f.Obs};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(foco(), orden[i]);
            QCOMPARE(t->CampoConFoco, i + 1);
            QCOMPARE(fondo(orden[i]), kAzul);
            if (i > 0)
                QCOMPARE(fondo(orden[i - 1]), QColor(Qt::white));
            // Entering the time selects the minutes, "47" of "21:47", and entering the date
            // selects its first two characters.
            if (orden[i] == f.Hora)
                QCOMPARE(f.Hora->selectedText(), QStringLiteral("47"));
            if (orden[i] == f.Fecha)
                QCOMPARE(f.Fecha->selectedText(), f.Fecha->text().left(2));
            if (orden[i] == f.Obs || orden[i] == f.Corresponsal)
                QVERIFY(!orden[i]->hasSelectedText());
            // No Tab after Obs, the eighth and last field, so CampoConFoco stays 8 for the check
            // below.
            if (i < 7)
                tecla(Qt::Key_Tab);
        }
        QVERIFY(t.dialogos().shown.isEmpty());
        // Other controls leave the code as it was.
        f.Combo1->setFocus();
        // Moving to the combo box keeps the last code, yet Obs still loses its blue background.
        QCOMPARE(t->CampoConFoco, 8);
        QCOMPARE(fondo(f.Obs), QColor(Qt::white));
    }

    // Columns: field, mode chosen in Combo1, text set, text expected after leaving, and warning
    // ("" for none). "05/03/" gets the year 2000; "9:5" becomes "09:05"; "59" in CW becomes "599"
    // with a warning; "69" in SSB becomes "59"; kHz "5" becomes "500". A five-character grid is
    // refused.
    void alSalir_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("llamada sin digito") << "Corresponsal" << "SSB" << "LU" << "LU"
                                            << "LU NO Parece ser una Señal distintiva Válida!";
        QTest::newRow("llamada sin letra") << "Corresponsal" << "SSB" << "123" << "123"
                                           << "123 NO Parece ser una Señal distintiva Válida!";
        QTest::newRow("llamada vacia pasa") << "Corresponsal" << "SSB" << "" << "" << "";
        QTest::newRow("anio 2000") << "Fecha" << "SSB" << "05/03/" << "05/03/2000" << "";
        QTest::newRow("anio corto") << "Fecha" << "SSB" << "05/03/24" << "05/03/24"
                                    << "la Fecha 05/03/24 no es válida!\r\n\r\nFormato: dd/mm/aaaa";
        QTest::newRow("31 de febrero") << "Fecha" << "SSB" << "31/02/2024" << "31/02/2024"
                                       << "la Fecha 31/02/2024 no es válida!\r\n\r\nFormato: dd/mm/aaaa";
        QTest::newRow("fecha vacia") << "Fecha" << "SSB" << "" << ""
                                     << "la Fecha  no es válida!\r\n\r\nFormato: dd/mm/aaaa";
        QTest::newRow("hora corta") << "Hora" << "SSB" << "9:5" << "09:05" << "";
        QTest::newRow("hora 24") << "Hora" << "SSB" << "24:00" << "24:00"
                                 << "la Hora 24:00 no es válida!\r\n\r\nFormato: hh:mm";
        QTest::newRow("CW 59") << "RSE" << "CW" << "59" << "599" << "el Reporte 59 no es válido!";
        QTest::newRow("SSB 69") << "RSR" << "SSB" << "69" << "59" << "el Reporte 69 no es válido!";
        QTest::newRow("CW 599") << "RSR" << "CW" << "599" << "599" << "";
        QTest::newRow("khz un digito") << "Text1" << "SSB" << "5" << "500" << "";
        QTest::newRow("grilla 5") << "Text2" << "SSB" << "GF05A" << "GF05A" << "Grilla incorrecta!";
        QTest::newRow("grilla 6") << "Text2" << "SSB" << "GF05AB" << "GF05AB" << "";
    }
    void alSalir() {
        QFETCH(QString, campo);
        QFETCH(QString, modo);
        QFETCH(QString, texto);
        QFETCH(QString, queda);
        QFETCH(QString, mensaje);
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Check1->setChecked(true);
        // The mode decides which report is valid, e.g. 599 passes in CW; it is chosen before the
        // field receives its text.
        f.Combo1->setCurrentText(modo);
        f.mhz->setCurrentText("14");
        auto *e = f.findChild<QLineEdit *>(campo);
        e->setFocus();
        e->setText(texto);
        // Earlier setup may have raised dialogs, so only those raised by leaving the field are
        // counted below.
        t.dialogos().clear();
        // Moving the focus away is what runs the field's leave checks.
        f.Combo1->setFocus(); // the focus goes elsewhere
        QCOMPARE(e->text(), queda);
        if (mensaje.isEmpty()) {
            QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
            QCOMPARE(foco(), f.Combo1);
        } else {
            QCOMPARE(t.dialogos().texts(), QStringList{mensaje});
            QCOMPARE(int(t.dialogos().shown.last().style), int(MsgStyle::Exclamation));
            // With a warning the focus returns to the field, so the value stays until corrected.
            QCOMPARE(foco(), e); // the operator cannot leave a bad value
        }
    }

    void khzYBanda() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // 3 MHz makes 450 kHz fall outside the band, giving the warning text "3.450 KHz" below.
        f.mhz->setCurrentText("3");
        f.Text1->clear();
        f.Text1->setFocus();
        escribir("45");
        QCOMPARE(foco(), f.Text1);
        escribir("0"); // the third digit jumps to the remarks, and leaving checks the band
        QCOMPARE(t.dialogos().texts(), QStringList{"3.450 KHz\r\n\r\nFuera de banda!"});
        QCOMPARE(foco(), f.Text1);
        // The band label follows the MHz choice even when the kHz value is out of band.
        QCOMPARE(f.Label7->text(), QStringLiteral("80m"));

        // Padding on leaving does not jump past the grid.
        t.dialogos().clear();
        // A call is set first; otherwise Return in kHz raises "Falta el Corresponsal!", as a row
        // of trasUnAviso shows.
        f.Corresponsal->setText("LU1HAB");
        f.Text1->setText("7");
        f.Text1->setFocus();
        tecla(Qt::Key_Return);
        // "7" is padded with zeros to three digits, and Return moves to the grid, not on to Obs.
        QCOMPARE(f.Text1->text(), QStringLiteral("700"));
        QCOMPARE(foco(), f.Text2);
        QVERIFY(t.dialogos().shown.isEmpty());

        // Choosing the MHz recalculates the band only when kHz holds text.
        f.Text1->clear();
        // A marker text: it surviving the MHz change shows no recalculation took place while kHz
        // was empty.
        f.Label7->setText("x");
        f.mhz->setCurrentText("7");
        QCOMPARE(f.Label7->text(), QStringLiteral("x"));
        f.Text1->setText("100");
        f.mhz->setCurrentText("14");
        QCOMPARE(f.Label7->text(), QStringLiteral("20m"));
        // Choosing the MHz also sends the focus to the call field.
        QCOMPARE(foco(), f.Corresponsal);
    }

    // A warning sends the operator back to a field, which comes back with its text selected so
    // that the corrected value replaces it; and a field left through the program's own move
    // gets its checks. Both also when the box took the activation away from the window and the
    // focus moved before the window was active again, as on a desktop.
    void trasUnAviso_data() {
        // Every case runs twice, once with message boxes taking activation from the window. Row
        // one needs no key, since the third digit already triggers the band check. Row two expects
        // both warnings in order: missing call, then band. Row three sets RSE back to 59, and
        // typing 57 there leaves the focus in RSE.
        QTest::addColumn<bool>("desactiva");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QStringList>("mensajes");
        QTest::addColumn<QString>("seleccion");
        QTest::addColumn<QString>("corregido");
        QTest::addColumn<QString>("focoFinal");
        const QString banda = "3.450 KHz\r\n\r\nFuera de banda!";
        for (bool desactiva : {false, true}) {
            const char *como = desactiva ? " (la caja desactiva)" : "";
            QTest::addRow("tercer digito fuera de banda%s", como)
                << desactiva << "Text1" << "450" << 0 << QStringList{banda} << "450" << "550" << "Obs";
            QTest::addRow("enter en kHz sin llamada%s", como)
                << desactiva << "Text1" << "45" << int(Qt::Key_Return)
                << QStringList{"Falta el Corresponsal!", banda} << "450" << "550" << "Obs";
            QTest::addRow("reporte invalido%s", como)
                << desactiva << "RSE" << "69" << int(Qt::Key_Tab) << QStringList{"el Reporte 69 no es válido!"}
                << "59" << "57" << "RSE";
        }
    }
    void trasUnAviso() {
        QFETCH(bool, desactiva);
        QFETCH(QString, campo);
        QFETCH(QString, tecleado);
        QFETCH(int, tecla);
        QFETCH(QStringList, mensajes);
        QFETCH(QString, seleccion);
        QFETCH(QString, corregido);
        QFETCH(QString, focoFinal);
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.mhz->setCurrentText("3");
        // Makes the shown boxes deactivate the main window, as a desktop does.
        if (desactiva)
            cajasQueDesactivan(t, f);
        auto *e = f.findChild<QLineEdit *>(campo);
        e->clear();
        e->setFocus();
        escribir(tecleado);
        if (tecla)
            prueba::tecla(tecla);
        QCOMPARE(t.dialogos().texts(), mensajes);
        // QTRY_COMPARE keeps processing events until the window is active again or it times out,
        // so the focus checks below see the settled state.
        QTRY_COMPARE(QApplication::activeWindow(), &f);
        QCOMPARE(foco(), e);
        QCOMPARE(e->selectedText(), seleccion);
        QCOMPARE(f.Label7->text(), QStringLiteral("80m"));
        // The selected value is overwritten, so each character typed after the warning counts.
        escribir(corregido); // replaces the selected value: no keystroke is lost
        QCOMPARE(e->text(), corregido);
        QCOMPARE(foco(), f.findChild<QLineEdit *>(focoFinal));
        // The corrected value raises no new warning; 550 kHz at 3 MHz lies in the band, so the
        // list is unchanged.
        QCOMPARE(t.dialogos().texts(), mensajes);
    }

    // The program moves the focus while another of its windows is the active one: the kHz field
    // left is padded and its band checked all the same.
    void movidaConOtraVentanaActiva() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.mhz->setCurrentText("3");
        f.Text1->clear();
        f.Text1->setFocus();
        escribir("45");
        QApplication::setActiveWindow(nullptr); // the operator went to another window
        // Ticking Check3 moves the main window's focus to the call without any key, while the
        // window is not active.
        f.Check3->setChecked(true);             // which moves the main window's focus to the call
        // The kHz field is still padded, "45" giving "450", and the band still checked.
        QCOMPARE(f.Text1->text(), QStringLiteral("450"));
        QCOMPARE(t.dialogos().texts(), QStringList{"3.450 KHz\r\n\r\nFuera de banda!"});
        QApplication::setActiveWindow(&f);
        QCOMPARE(foco(), f.Text1); // the warning keeps the operator in the field, ready to retype
        QCOMPARE(f.Text1->selectedText(), QStringLiteral("450"));
    }

    void reglaDeGrilla() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Text2->setFocus();
        // The grid refuses a digit as first character, so the field stays empty.
        escribir("1");
        QCOMPARE(f.Text2->text(), QString());
        escribir("gfa"); // a letter as third character is removed at once
        QCOMPARE(f.Text2->text(), QStringLiteral("GF"));
        // The '9' is refused as fifth character, leaving GF05.
        escribir("059");
        QCOMPARE(f.Text2->text(), QStringLiteral("GF05"));
        escribir("ab");
        QCOMPARE(f.Text2->text(), QStringLiteral("GF05AB"));
    }

    void modoYReportes() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // A report that CW does not accept, set before the mode change so the reset can be seen.
        f.RSE->setText("44");
        f.Text2->setFocus();
        // Choosing CW sets both reports to 599 and sends the focus to the call.
        f.Combo1->setCurrentText("CW");
        QCOMPARE(f.RSE->text(), QStringLiteral("599"));
        QCOMPARE(f.RSR->text(), QStringLiteral("599"));
        QCOMPARE(foco(), f.Corresponsal);
        // Choosing the mode already chosen resets the reports as well.
        f.RSE->setText("579");
        QCoreApplication::processEvents(); // the operator's choice comes after the program's
        // setCurrentText with the current text emits no change, so activated is emitted by hand,
        // as an operator picking the same entry would.
        emit f.Combo1->activated(f.Combo1->currentIndex());
        QCOMPARE(f.RSE->text(), QStringLiteral("599"));
        f.Combo1->setCurrentText("FM");
        // FM gives two-digit reports of 59.
        QCOMPARE(f.RSR->text(), QStringLiteral("59"));
    }

    void paisDeLaLlamada() {
        ProgramaDePrueba t;
        // The supplied country file, and "BuscaE  =1" turns the lookup on, which the next check
        // confirms through form2's Check1.
        t.copiarSuministrado("dxcc.txt");
        escribirConfig(t, {"BuscaE  =1"});
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QVERIFY(t->form2().Check1->isChecked());
        f.Label18->setText("antes");
        escribir("EA");
        // Two characters do not yet trigger a lookup; the third does.
        QCOMPARE(f.Label18->text(), QStringLiteral("antes"));
        escribir("8");
        QVERIFY(!f.Label18->text().isEmpty());
        QVERIFY(f.Label18->text() != QLatin1String("antes"));
        tecla(Qt::Key_Backspace);
        tecla(Qt::Key_Backspace);
        tecla(Qt::Key_Backspace);
        QVERIFY(f.Label18->text().isEmpty()); // an empty call empties it and disables the lookups
        QVERIFY(!f.Command14->isEnabled());

        // With this option off the country is looked up only when the call field is left.
        t->form2().Check1->setChecked(false);
        escribir("LU1HAB");
        QVERIFY(f.Label18->text().isEmpty()); // only on leaving the field
        tecla(Qt::Key_Tab);
        QCOMPARE(f.Label18->text(), QStringLiteral("Córdoba"));
    }

    void barraNoLlenaGrilla() {
        ProgramaDePrueba t;
        escribirConfig(t);
        // Two logged QSOs with different grids: one for the call with a prefix and slash, and one
        // for the plain call.
        agregarQSO(t, "Diario", "EA8/LU1ABC", "01/01/2025", "10:00:00", "IL18");
        agregarQSO(t, "Diario", "LU1ABC", "01/01/2025", "11:00:00", "GF05");
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        escribir("EA8/LU1ABC");
        tecla(Qt::Key_Tab);
        // A call with a slash leaves the grid empty, even though that exact call was logged with
        // IL18.
        QVERIFY(f.Text2->text().isEmpty());
        f.Corresponsal->setFocus();
        f.Corresponsal->setText("LU1ABC");
        tecla(Qt::Key_Tab);
        // The plain call fills the grid from its logged QSO.
        QCOMPARE(f.Text2->text(), QStringLiteral("GF05"));
    }

    void teclasControl() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Obs->setText("queda");
        f.Text2->setText("GF05");
        escribir("LU1HAB");
        // Ctrl+X acts as the lookup key here and must not act as cut on the call field.
        tecla(Qt::Key_X, Qt::ControlModifier); // the lookup key does not cut the call
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("LU1HAB"));
        // Ctrl+W empties the call and the grid but keeps Obs, and the focus goes back to the call.
        tecla(Qt::Key_W, Qt::ControlModifier);
        QVERIFY(f.Corresponsal->text().isEmpty());
        QVERIFY(f.Text2->text().isEmpty());
        QCOMPARE(f.Obs->text(), QStringLiteral("queda"));
        QCOMPARE(foco(), f.Corresponsal);

        // A Ctrl key-up lost to a modal window must not turn plain letters into commands.
        QTest::keyPress(foco(), Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(t->CtrlPresionado);
        // Letters arriving without the Ctrl modifier clear the flag, so W is typed as a letter and
        // not taken as the clear command.
        escribir("LU1W");
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("LU1W"));
        QVERIFY(!t->CtrlPresionado);
        QTest::keyPress(foco(), Qt::Key_Control, Qt::ControlModifier);
        QTest::keyRelease(foco(), Qt::Key_Control);
        QVERIFY(!t->CtrlPresionado);
    }

    // The own SOTA and POTA boxes, whose values config.ini keeps: a line break pasted or typed
    // never enters them, pasted letters are upper-cased as typed ones, and an upper-cased letter
    // stays one the file can hold. Closed with "Sí" and started again, the box comes back as it
    // was and every other setting is intact.
    void referenciasPropiasTrasReiniciar_data() {
        // Each row names one of the own boxes, how text arrives and what must remain. A pasted
        // "\nEstacion=" keeps no line break and is upper-cased, so config.ini gains no line that
        // reads as a key; the key list compared after leaving proves it. Characters whose capitals
        // are outside Windows-1252 keep their case.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("como"); // "Ctrl+V", "Mayús+Insert" or "teclas"
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("queda");
        QTest::newRow("MYSOTA, Estacion") << "MYSOTA" << "Ctrl+V" << "\nEstacion=" << "ESTACION=";
        QTest::newRow("MYSOTA, LogenUso") << "MYSOTA" << "Ctrl+V" << "\rLogenUso=" << "LOGENUSO=";
        QTest::newRow("MYSOTA, PassPvO_") << "MYSOTA" << "Ctrl+V" << "\nPassPvO_=" << "PASSPVO_=";
        QTest::newRow("MYSOTA, Pantalla") << "MYSOTA" << "Mayús+Insert" << "\nPantalla=" << "PANTALLA=";
        QTest::newRow("MYSOTA, fin de renglón") << "MYSOTA" << "Ctrl+V" << "LU/BA-001\r\n" << "LU/BA-001";
        QTest::newRow("MYSOTA, tabulador") << "MYSOTA" << "Ctrl+V" << "LU/\tBA" << "LU/BA";
        QTest::newRow("MY_POTA, CR LF") << "MY_POTA" << "Ctrl+V" << "A\r\nB=1" << "AB=1";
        QTest::newRow("MY_POTA, Activac_") << "MY_POTA" << "Mayús+Insert" << "\nActiva" << "ACTIVA";
        QTest::newRow("MYSOTA, micro") << "MYSOTA" << "teclas" << "lu/µ" << "LU/µ";
        QTest::newRow("MYSOTA, f con gancho") << "MYSOTA" << "teclas" << "ƒa" << "ƒA";
        QTest::newRow("MYSOTA, y con diéresis") << "MYSOTA" << "teclas" << "ÿñé" << "ŸÑÉ";
        QTest::newRow("MY_POTA, micro") << "MY_POTA" << "teclas" << "ar-µ" << "AR-µ";
    }
    void referenciasPropiasTrasReiniciar() {
        QFETCH(QString, campo);
        QFETCH(QString, como);
        QFETCH(QString, texto);
        QFETCH(QString, queda);
        ProgramaDePrueba t;
        // Both boxes start filled and the password is stored through ClaveAlArchivo, so the
        // rewrite can be checked against many kinds of value.
        escribirConfig(t, {"PassPvO_=" + ClaveAlArchivo("Clave1", ClaveCifradoPorDefecto(), true), "Pantalla=1",
                           "Activac_=1", "NoBorrar=1", "MySOTA__=LU/BA-001", "MyPOTA__=AR-0001"});
        // Read before start-up, so it records the keys in the order escribirConfig wrote them.
        const QStringList claves = clavesDelArchivo(t.leer("config.ini"));
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // With these settings the activation panel is shown from the start, so both own boxes can
        // take input.
        QVERIFY(!f.activador->isHidden());
        auto *caja = f.findChild<QLineEdit *>(campo);
        QVERIFY(caja);
        caja->setFocus();
        QCOMPARE(foco(), caja);
        caja->clear();
        if (como == "teclas") {
            for (QChar c : texto)
                QTest::sendKeyEvent(QTest::Click, foco(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        } else {
            // The clipboard holds the text, and the paste key then delivers it to the field with
            // the focus.
            QGuiApplication::clipboard()->setText(texto);
            if (como == "Ctrl+V")
                tecla(Qt::Key_V, Qt::ControlModifier);
            else
                tecla(Qt::Key_Insert, Qt::ShiftModifier);
        }
        QCOMPARE(caja->text(), queda);

        // The queued answer is "Yes" to the exit question, which makes Form_QueryUnload return
        // true and write config.ini.
        t.dialogos().answers = {MsgResult::Yes};
        QVERIFY(f.Form_QueryUnload()); // "Sí" to leaving: config.ini is written
        prueba::reanudarAplicacion();
        // The rewritten file must hold exactly the same keys in the same order; an extra or lost
        // key shows up here.
        QCOMPARE(clavesDelArchivo(t.leer("config.ini")), claves);

        // Starts the program again on the same files, so every value below comes from the
        // rewritten config.ini.
        t.reiniciar();
        QVERIFY(arrancar(t));
        Form1 &g = t->form1();
        Form2 &ajustes = t->form2();
        QCOMPARE(g.findChild<QLineEdit *>(campo)->text(), queda);
        // The other box keeps its starting value.
        QCOMPARE((campo == "MYSOTA" ? g.MY_POTA : g.MYSOTA)->text(),
                 QString(campo == "MYSOTA" ? "AR-0001" : "LU/BA-001"));
        // These values come from escribirConfig and the extra lines above; each must survive the
        // rewrite unchanged.
        QCOMPARE(ajustes.Text1->text(), QStringLiteral("LU9ABC"));
        QCOMPARE(g.Label2->text(), QStringLiteral("LU9ABC"));
        QCOMPARE(ajustes.Text2->text(), QStringLiteral("LU9OPR"));
        QCOMPARE(t->NombreLogActual, QStringLiteral("Diario"));
        QCOMPARE(ajustes.pass_pvo->text(), QStringLiteral("Clave1"));
        QVERIFY(ajustes.panta->isChecked());
        QVERIFY(g.Check4->isChecked());
        QVERIFY(g.Check3->isChecked());
        QCOMPARE(ajustes.Text4->text(), QStringLiteral("GF05"));
        QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
    }

    void activacion() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // Hidden with the default settings.
        QVERIFY(f.activador->isHidden());
        f.MYSOTA->setText("LU/BA-001");
        f.Check4->setChecked(true);
        // Shown once Check4 is ticked with a SOTA reference present, and hidden again when Check4
        // is unticked.
        QVERIFY(!f.activador->isHidden());
        f.Check4->setChecked(false);
        QVERIFY(f.activador->isHidden());
        // Hiding the panel keeps the reference typed in it.
        QCOMPARE(f.MYSOTA->text(), QStringLiteral("LU/BA-001"));
    }
};

// QTEST_MAIN supplies main with an application object. The moc include is needed because
// TstEntrada uses Q_OBJECT inside a .cpp file.
QTEST_MAIN(TstEntrada)
#include "tst_entrada.moc"

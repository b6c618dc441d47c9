// Storing a QSO from the main window: the keyboard road through the fields, the pre-store
// refusals, the time base of the date and time fields and what the panel keeps afterwards.
#include "Llegada.h"
#include "Principal.h"
#include "mainwindow/Almacenar.h"
#include "search/ExportarAdif.h"
#include "settings/Form2.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace prueba;

// Qt Test suite for storing a QSO from the main window. Each private slot is a test function, and
// each builds its own ProgramaDePrueba, so no test sees another's database, config, clock or
// dialogs.
class TstAlmacenar : public QObject {
    Q_OBJECT

    static QList<QVariantList> qsos(ProgramaDePrueba &t) {
        // Reads the stored QSOs in insertion order, by id. The tests use column 5 for Fecha, 6 for
        // Hora, 9 for Obs, 12 for SuGrid and 17 for id. Rows with an empty Modo are skipped, so a
        // refused store shows as an empty list.
        return t.filas("SELECT Estacion, Banda, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, Obs, Frecuencia, "
                       "MiGrid, SuGrid, PvO, Nombre_Sat, Argento, \"Nombre Log\", id FROM Tabla1 WHERE Modo<>'' "
                       "ORDER BY id");
    }

private slots:
    // Qt Test runs init before every test function. Clearing the active window keeps a window left
    // by an earlier test from holding focus.
    void init() { QApplication::setActiveWindow(nullptr); }

    void qsoTecleadoDeCorrido() {
        ProgramaDePrueba t;
        t.copiarSuministrado("dxcc.txt");
        escribirConfig(t);
        rt::escribirLineas(t.ruta("mem.ini"), {"14.100", "20m", " 0 ", ""});
        agregarQSO(t, "Diario", "LU1HAB", "01/03/2025", "10:00:00");     // no grid yet: back-filled
        agregarQSO(t, "Diario", "LU1HAB", "02/03/2025", "10:00:00", "FF95"); // keeps its own
        agregarQSO(t, "Otro", "LU1HAB", "03/03/2025", "10:00:00");       // another log: untouched
        // The local clock reads 21:30:45 on 14/12. The fields show 00:30 on 15/12: three hours on,
        // with the day rolled over and the seconds dropped.
        t.reloj().local = QDateTime(QDate(2026, 12, 14), QTime(21, 30, 45));
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QCOMPARE(f.Fecha->text(), QStringLiteral("15/12/2026")); // the clock shows UTC
        QCOMPARE(f.Hora->text(), QStringLiteral("00:30"));
        // While "QTR manual" is unticked, the clock fills the date, so the date field is disabled.
        QVERIFY(!f.Fecha->isEnabled());

        escribir("lu1hab");
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("LU1HAB"));
        // Command13 becomes enabled as soon as a call is in the field, and it is disabled again
        // after the store.
        QVERIFY(f.Command13->isEnabled());
        tecla(Qt::Key_Return);
        QCOMPARE(foco(), f.RSE);
        // The default report 59 is selected, so the digits typed next replace it instead of adding
        // to it.
        QCOMPARE(f.RSE->selectedText(), QStringLiteral("59"));
        QCOMPARE(f.Text2->text(), QStringLiteral("FF95")); // the grid known from an earlier QSO
        QCOMPARE(f.Label18->text(), QStringLiteral("Córdoba"));
        escribir("57");
        tecla(Qt::Key_Return);
        QCOMPARE(foco(), f.RSR);
        escribir("58");
        tecla(Qt::Key_Return);
        QCOMPARE(foco(), f.Text1);
        // CampoConFoco holds the panel's own index of the focused field; 6 is the value it takes
        // while Text1 has focus.
        QCOMPARE(t->CampoConFoco, 6);
        // With 14.100 in the memory, the three digits "200" give the stored Frecuencia 14.200 and
        // the band 20m in Label7. Typing the third digit moves focus on by itself.
        escribir("200"); // the third digit goes on to the remarks
        QCOMPARE(foco(), f.Obs);
        QCOMPARE(f.Label7->text(), QStringLiteral("20m"));
        // Backtab goes from the remarks back to the worked grid. selectAll makes the typed "ff78"
        // replace the FF95 found earlier, and it is stored upper-cased.
        tecla(Qt::Key_Backtab);
        QCOMPARE(foco(), f.Text2);
        f.Text2->selectAll();
        escribir("ff78");
        tecla(Qt::Key_Return);
        QCOMPARE(foco(), f.Obs);
        escribir("Buen QSO");
        // Enter in the remarks is what stores the QSO here.
        tecla(Qt::Key_Return);

        // The failure message lists the text of every dialog shown, so an unexpected refusal says
        // why.
        QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
        const auto filas = qsos(t);
        QCOMPARE(filas.size(), 4);
        const QVariantList q = filas.last();
        // The order matches columns 0 to 16 of qsos. LU9ABC and LU9OPR are the own call and
        // operator from the config, GF05 is the own grid, Nombre_Sat is empty for a non-satellite
        // QSO, and Argento is the province found through dxcc.txt.
        const QStringList esperado = {"LU1HAB", "20m", "SSB", "57", "58", "15/12/2026", "00:30:00", "LU9ABC",
                                      "LU9OPR", "Buen QSO", "14.200", "GF05", "FF78", "1", "", "Córdoba", "Diario"};
        for (int i = 0; i < esperado.size(); ++i)
            QCOMPARE(q[i].toString(), esperado[i]);
        // The new row's id is shown in Label4 and kept in UltimoIdPrincipal.
        QCOMPARE(f.Label4->text(), q[17].toString());
        QCOMPARE(t->UltimoIdPrincipal, q[17].toString());
        // Back-fill: the earlier QSO without grid of this log gets it; the others keep theirs.
        QCOMPARE(filas[0][12].toString(), QStringLiteral("FF78"));
        QCOMPARE(filas[1][12].toString(), QStringLiteral("FF95"));
        // The QSO in log "Otro" had no grid and still has none: the back-fill stays inside the log
        // being stored to.
        QCOMPARE(filas[2][12].toString(), QString());

        // The panel after the store: call, grid and remarks empty, the rest kept, page 1 listed.
        QVERIFY(f.Corresponsal->text().isEmpty());
        QVERIFY(f.Text2->text().isEmpty());
        QVERIFY(f.Obs->text().isEmpty());
        QCOMPARE(f.RSE->text(), QStringLiteral("57"));
        QCOMPARE(f.Text1->text(), QStringLiteral("200"));
        QCOMPARE(foco(), f.Corresponsal);
        QVERIFY(!f.Command13->isEnabled());
        QVERIFY(f.Label18->text().isEmpty());
        // The count of 3 covers log "Diario" only: its two earlier QSOs plus the new one, without
        // the QSO in "Otro".
        QCOMPARE(f.Label6->text(), QStringLiteral("Log: Diario, con 3 QSOs"));
        // Page 1 of the list starts with the new QSO. Column 2 holds the call and column 9 the
        // time as HH:MM, without seconds.
        QCOMPARE(f.ListView2->topLevelItem(0)->text(2), QStringLiteral("LU1HAB"));
        QCOMPARE(f.ListView2->topLevelItem(0)->text(9), QStringLiteral("00:30"));
        // The entry memory was written with the store.
        QCOMPARE(rt::leerLineas(t.ruta("mem.ini"))->value(0), QStringLiteral("14.200"));
    }

    // A call that reaches the field by any way is stored, or refused, as the same call typed:
    // upper-cased, its province found, one call among the worked ones, the own call refused.
    void senalQueLlega_data() {
        // The arrival route is kept as an int and turned back into a Via with llegada::Via(via) in
        // the test.
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("mensaje");
        for (llegada::Via v : llegada::todas()) {
            const char *n = llegada::nombre(v);
            QTest::addRow("%s, LU1aaa", n) << int(v) << "LU1aaa" << "LU1AAA" << "";
            QTest::addRow("%s, lu1aaa", n) << int(v) << "lu1aaa" << "LU1AAA" << "";
            // The config names LU7HGT as the station. The mixed-case "LU7hgt" is still refused as
            // the own call, and nothing is stored.
            QTest::addRow("%s, propia", n) << int(v) << "LU7hgt" << "" << "QSO con la propia estación???";
        }
    }
    void senalQueLlega() {
        QFETCH(int, via);
        QFETCH(QString, texto);
        QFETCH(QString, guardada);
        QFETCH(QString, mensaje);
        ProgramaDePrueba t;
        t.copiarSuministrado("dxcc.txt");
        escribirConfig(t, {"Estacion=LU7HGT"});
        agregarQSO(t, "Diario", "LU1AAA", "01/03/2025", "10:00:00"); // typed before
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // poner returns true once the text has reached the field by that route. Whatever the
        // route, the field must then show it upper-cased.
        QVERIFY(llegada::poner(f.Corresponsal, llegada::Via(via), texto));
        QCOMPARE(f.Corresponsal->text(), texto.toUpper());
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        // An accepted call shows no dialog at all. A refused one shows exactly the one message
        // from the data row.
        QCOMPARE(t.dialogos().texts(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        const auto filas = t.filas("SELECT Estacion, Argento FROM Tabla1 WHERE Modo<>'' ORDER BY id");
        // The seeded LU1AAA row is always present, so 1 row means the call was refused and 2 rows
        // mean it was stored.
        QCOMPARE(filas.size(), guardada.isEmpty() ? 1 : 2);
        if (!guardada.isEmpty()) {
            QCOMPARE(filas[1][0].toString(), guardada);
            QCOMPARE(filas[1][1].toString(), QStringLiteral("Capital"));
            // A single distinct Estacion means the new row holds exactly LU1AAA, the same text as
            // the earlier QSO, with no case variant.
            QCOMPARE(t.filas("SELECT DISTINCT Estacion FROM Tabla1 WHERE Modo<>''").size(), 1);
        } else {
            // When the store is refused, focus returns to the call field.
            QCOMPARE(foco(), f.Corresponsal);
        }
    }

    // The worked and the own references, however they reach their fields, are stored upper-cased
    // within the code page.
    void referenciasQueLlegan_data() { llegada::filasPorVia(); }
    void referenciasQueLlegan() {
        QFETCH(int, via);
        ProgramaDePrueba t;
        // Activac_=1 makes the activator frame visible. The own references entered below need that
        // frame to be showing.
        escribirConfig(t, {"Activac_=1"});
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QVERIFY(!f.activador->isHidden());
        // µ appears in every reference. The expected values keep it as µ while the Latin letters
        // around it turn upper case.
        const QString textos[] = {"lu/µ", "ar-µ1", "lu/µ2", "ar-µ3"};
        // Fields map to columns as follows: SOTA to SOTA, MY_POTA to IOTA, POTA_IN to POTA and
        // MYSOTA to MYSOTA. This follows the SELECT below and its expected list.
        QLineEdit *campos[] = {f.SOTA, f.MY_POTA, f.POTA_IN, f.MYSOTA};
        for (int i = 0; i < 4; ++i)
            QVERIFY(!llegada::enCampo(campos[i], llegada::Via(via), textos[i]).contains("no llegó"));
        f.Corresponsal->setFocus();
        escribir("LU1HAB");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
        const auto r = t.filas("SELECT SOTA, IOTA, POTA, MYSOTA FROM Tabla1 WHERE Modo<>''");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0], (QVariantList{"LU/µ", "AR-µ1", "LU/µ2", "AR-µ3"}));
    }

    // Remarks that reach the box by any way are stored as the box shows them: a tab, a line
    // break, a line or paragraph separator or a byte order mark is no part of them, so the list shows one line and the ADIF record keeps its COMMENT
    // on the record's line.
    void observacionesQueLlegan_data() { llegada::filasPorVia(); }
    void observacionesQueLlegan() {
        QFETCH(int, via);
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Corresponsal->setFocus();
        escribir("LU1HAB");
        // The input holds a tab, U+2028, CR LF, a byte order mark U+FEFF and U+2029. enCampo
        // returns the field's text after the arrival.
        const QString obs = llegada::enCampo(f.Obs, llegada::Via(via), QStringLiteral("buen\tQSO\u2028\r\n\ufeffen\u2029 20 ñ"));
        // Each of those characters is dropped with nothing in its place. "buen\tQSO" becomes
        // "buenQSO", not "buen QSO", while the ordinary spaces and the ñ stay.
        QCOMPARE(obs, QStringLiteral("buenQSOen 20 ñ"));
        tecla(Qt::Key_Return);
        QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
        QCOMPARE(qsos(t).value(0).value(9).toString(), obs);
        QTreeWidgetItem *item = f.ListView2->topLevelItem(0);
        QVERIFY(item);
        // Column 12 of the list row holds the remarks.
        QCOMPARE(item->text(12), obs);
        QStringList celdas;
        for (int c = 0; c < item->columnCount(); ++c)
            celdas << item->text(c);
        // The ADIF record is built from the cells of the list row; a null result means no record
        // was produced.
        const auto registro = RegistroAdif(celdas, false);
        QVERIFY(registro);
        // 14 is the character count of "buenQSOen 20 ñ". The "<" right after it shows that the
        // next tag follows on the same line, with no break in between.
        QVERIFY2(registro->contains(QStringLiteral("<COMMENT:14>buenQSOen 20 ñ<")), qPrintable(*registro));
    }

    void rechazos_data() {
        QTest::addColumn<QString>("senal");
        QTest::addColumn<QString>("rse");
        QTest::addColumn<QString>("rsr");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("estilo");
        QTest::addColumn<QString>("campo");
        // Exclamation is used for missing or malformed input, Critical for a QSO with the own
        // station or the operator.
        const int excl = int(MsgStyle::Exclamation), crit = int(MsgStyle::Critical);
        QTest::newRow("sin llamada") << "" << "11" << "11" << "SSB" << "Falta el Corresponsal!" << excl
                                     << "Corresponsal";
        // Both reports are out of range in this row, yet the received one is named. So the
        // received report is checked before the sent one.
        QTest::newRow("recibido") << "LU1HAB" << "60" << "69" << "SSB" << "Reporte Recibido no válido!" << excl
                                  << "RSR";
        QTest::newRow("enviado") << "LU1HAB" << "60" << "59" << "SSB" << "Reporte Enviado no válido!" << excl << "RSE";
        // In CW the reports have three digits: 599 passes and 999 is refused.
        QTest::newRow("enviado CW") << "LU1HAB" << "999" << "599" << "CW" << "Reporte Enviado no válido!" << excl
                                    << "RSE";
        QTest::newRow("propia") << "LU9ABC" << "59" << "59" << "SSB" << "QSO con la propia estación???" << crit
                                << "Corresponsal";
        QTest::newRow("operador") << "LU9OPR" << "59" << "59" << "SSB" << "QSO con el Operador???" << crit
                                  << "Corresponsal";
    }
    void rechazos() {
        QFETCH(QString, senal);
        QFETCH(QString, rse);
        QFETCH(QString, rsr);
        QFETCH(QString, modo);
        QFETCH(QString, texto);
        QFETCH(int, estilo);
        QFETCH(QString, campo);
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // The mode is set first, because the report checks depend on it: the CW row is judged on
        // three digits.
        f.Combo1->setCurrentText(modo);
        f.Corresponsal->setText(senal);
        f.RSE->setText(rse);
        f.RSR->setText(rsr);
        f.Obs->setText("x");
        // The checks run on every Enter, in any field: here the remarks, which would store.
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(t.dialogos().shown.size(), 1);
        QCOMPARE(t.dialogos().lastText(), texto);
        QCOMPARE(int(t.dialogos().shown.last().style), estilo);
        // Focus goes to the field named in the campo column, compared by objectName.
        QCOMPARE(foco()->objectName(), campo);
        QVERIFY(qsos(t).isEmpty());
        // A refused store leaves the remarks in place for the operator to fix and retry.
        QCOMPARE(f.Obs->text(), QStringLiteral("x"));

        // The button refuses the same QSO: no unchecked store by mouse.
        t.dialogos().clear();
        // Command2 is the store button. Here it is clicked with the same bad input and must refuse
        // in the same way.
        f.Command2->click();
        QCOMPARE(t.dialogos().texts(), QStringList{texto});
        QVERIFY(qsos(t).isEmpty());
    }

    void botonSinLlamadaConElRaton() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Obs->setFocus();
        // A real mouse click is made while focus is in the remarks. The refusal still sends focus
        // to the call field.
        QTest::mouseClick(f.Command2, Qt::LeftButton);
        QCOMPARE(t.dialogos().texts(), QStringList{"Falta el Corresponsal!"});
        QCOMPARE(foco(), f.Corresponsal);
        QVERIFY(qsos(t).isEmpty());
        escribir("LU1HAB");
        f.Obs->setFocus();
        QTest::mouseClick(f.Command2, Qt::LeftButton);
        // Once a call is present, the same click stores the QSO.
        QCOMPARE(qsos(t).size(), 1);
    }

    // "QTR manual" ticked with the mouse, then the next call and Enter typed: Enter goes on to the
    // date, and the date typed next goes there. Also when the tick and the keys come while the
    // store before them is still loading the list (the load lets the operator's input run).
    void qtrManualConElRaton_data() {
        QTest::addColumn<QSize>("pantalla");
        QTest::addColumn<QString>("antes");
        // Each of the three starting situations is tried at both screen sizes.
        for (const QSize &s : {QSize(1366, 768), QSize(1920, 1080)})
            for (const char *a : {"nada", "foco en Observaciones", "durante el guardado"})
                QTest::addRow("%dx%d, %s", s.width(), s.height(), a) << s << QString::fromLatin1(a);
    }
    void qtrManualConElRaton() {
        QFETCH(QSize, pantalla);
        QFETCH(QString, antes);
        ProgramaDePrueba t;
        t.escritorio().screen = pantalla;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QVERIFY(!f.Fecha->isEnabled());
        // The flag records whether the list was hidden when the lambda ran. A hidden list proves
        // the tick and the keys arrived while a page was loading.
        bool enLaCarga = false; // the list is hidden while a page loads
        auto marcarYTeclear = [&] {
            enLaCarga = f.ListView2->isHidden();
            QTest::mouseClick(f.Check1, Qt::LeftButton);
            escribir("ea4xyz");
            tecla(Qt::Key_Return);
        };
        if (antes == "durante el guardado") {
            escribir("lu1hab");
            // The queued lambda waits for the event loop. The store started by the click below
            // processes events while it loads the list, so the lambda runs inside that store;
            // enLaCarga confirms it.
            QMetaObject::invokeMethod(&f, marcarYTeclear, Qt::QueuedConnection);
            QTest::mouseClick(f.Command2, Qt::LeftButton);
            QCOMPARE(qsos(t).size(), 1);
            QVERIFY(enLaCarga);
        } else {
            if (antes == "foco en Observaciones")
                QTest::mouseClick(f.Obs, Qt::LeftButton);
            marcarYTeclear();
        }
        QVERIFY(f.Check1->isChecked());
        // "31" typed after Enter must land in the date field and replace only the day part, so the
        // date then starts with "31/".
        escribir("31");
        QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
        // The second call also reaches the field upper-cased.
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("EA4XYZ"));
        QCOMPARE(foco(), f.Fecha);
        QVERIFY2(f.Fecha->text().startsWith("31/"), qPrintable(f.Fecha->text()));
    }

    // A date or time typed over what the field holds, with the field reached as the operator
    // reaches it ("seleccion": Enter from the call, the day or the minutes selected), or after a
    // click at a character ("clic N", -1 the end). "<" stands for Backspace, ">" for Delete,
    // "pegar:", "insert:", "menu:" and "soltar:" for the text after it pasted with Ctrl+V, with
    // Shift+Insert, with the context menu, or dropped in front of the field. The field then
    // holds what was typed, and Enter stores it or refuses it with its message.
    void fechaYHoraTecleadas_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("mensaje");
        const QString malaFecha = "la Fecha %1 no es válida!\r\n\r\nFormato: dd/mm/aaaa";
        const QString malaHora = "la Hora %1 no es válida!\r\n\r\nFormato: hh:mm";
        // The clock shows 14/12/2026 13:20 UTC.
        QTest::newRow("dia") << "Fecha" << "seleccion" << "05" << "05/12/2026" << "05/12/2026" << "";
        QTest::newRow("un digito") << "Fecha" << "seleccion" << "1" << "1/12/2026" << "" << malaFecha.arg("1/12/2026");
        QTest::newRow("31 de febrero") << "Fecha" << "seleccion" << "31/02/2026" << "31/02/2026" << ""
                                       << malaFecha.arg("31/02/2026");
        QTest::newRow("31 de abril") << "Fecha" << "seleccion" << "31/04/2026" << "31/04/2026" << ""
                                     << malaFecha.arg("31/04/2026");
        QTest::newRow("29/02 sin bisiesto") << "Fecha" << "seleccion" << "29/02/2025" << "29/02/2025" << ""
                                            << malaFecha.arg("29/02/2025");
        QTest::newRow("fecha entera") << "Fecha" << "seleccion" << "15/03/2025" << "15/03/2025" << "15/03/2025" << "";
        QTest::newRow("dia cero") << "Fecha" << "seleccion" << "00/01/2026" << "00/01/2026" << ""
                                  << malaFecha.arg("00/01/2026");
        // A fifth year digit does not land, so the field keeps 15/03/2025.
        QTest::newRow("de mas") << "Fecha" << "seleccion" << "15/03/20255" << "15/03/2025" << "15/03/2025" << "";
        // "0503" without slashes fills the day and the month, 05/03, and the year 2026 stays.
        QTest::newRow("sin barras") << "Fecha" << "seleccion" << "0503" << "05/03/2026" << "05/03/2026" << "";
        // Short date parts are refused, while a short hour such as "9:15" is stored as 09:15:00.
        QTest::newRow("partes cortas") << "Fecha" << "seleccion" << "5/3/2025" << "5/3/2025" << ""
                                       << malaFecha.arg("5/3/2025");
        QTest::newRow("suprimir y dia") << "Fecha" << "seleccion" << ">05" << "05/12/2026" << "05/12/2026" << "";
        QTest::newRow("clic al final") << "Fecha" << "clic -1" << "15/03/2025" << "15/03/2025" << "15/03/2025" << "";
        QTest::newRow("clic al principio") << "Fecha" << "clic 0" << "31/04/2026" << "31/04/2026" << ""
                                           << malaFecha.arg("31/04/2026");
        // With the cursor at 3, the start of the month, typing "03" replaces only the month:
        // 14/03/2026.
        QTest::newRow("clic en el mes") << "Fecha" << "clic 3" << "03" << "14/03/2026" << "14/03/2026" << "";
        QTest::newRow("clic en el mes, y anio") << "Fecha" << "clic 3" << "03/2025" << "14/03/2025" << "14/03/2025"
                                                << "";
        QTest::newRow("clic ante la barra") << "Fecha" << "clic 2" << "/03" << "14/03/2026" << "14/03/2026" << "";
        // From position 5, the end of the month, two Backspaces remove "12" and "03" goes in its
        // place.
        QTest::newRow("mes borrado") << "Fecha" << "clic 5" << "<<03" << "14/03/2026" << "14/03/2026" << "";
        // The pasted letter and line break do not land: "1a5/03/2025\n" leaves 15/03/2025.
        QTest::newRow("fecha pegada") << "Fecha" << "seleccion" << "pegar:1a5/03/2025\n" << "15/03/2025"
                                      << "15/03/2025" << "";
        QTest::newRow("minutos") << "Hora" << "seleccion" << "45" << "13:45" << "13:45:00" << "";
        // The field shows "13:5"; the stored value is padded to 13:05:00.
        QTest::newRow("un minuto") << "Hora" << "seleccion" << "5" << "13:5" << "13:05:00" << "";
        QTest::newRow("hora entera") << "Hora" << "seleccion" << "21:30" << "21:30" << "21:30:00" << "";
        QTest::newRow("hora 25") << "Hora" << "seleccion" << "25:00" << "25:00" << "" << malaHora.arg("25:00");
        QTest::newRow("hora clic al final") << "Hora" << "clic -1" << "07:45" << "07:45" << "07:45:00" << "";
        // "0745" typed from position 0 gets its colon: 07:45.
        QTest::newRow("hora sin dos puntos") << "Hora" << "clic 0" << "0745" << "07:45" << "07:45:00" << "";
        QTest::newRow("hora corta") << "Hora" << "clic 0" << "9:15" << "9:15" << "09:15:00" << "";
        QTest::newRow("hora pegada") << "Hora" << "seleccion" << "pegar:21:30" << "21:30" << "21:30:00" << "";
        // At the end of "13:20", two Backspaces remove "20" and "30" takes its place.
        QTest::newRow("minutos borrados") << "Hora" << "clic -1" << "<<30" << "13:30" << "13:30:00" << "";
        // "|" is a click where the cursor is, "{" and "}" the Left and Right keys: each ends a
        // typing in one go, also where the cursor stays.
        QTest::newRow("clic tras la fecha") << "Fecha" << "clic -1" << "14/12/2026|22/05/2025" << "22/05/2025"
                                            << "22/05/2025" << "";
        QTest::newRow("clic tras 05/0") << "Fecha" << "clic -1" << "05/0|05/01/2025" << "05/01/2025" << "05/01/2025"
                                        << "";
        QTest::newRow("clic tras la hora") << "Hora" << "clic -1" << "07:43|12:30" << "12:30" << "12:30:00" << "";
        QTest::newRow("clic tras 12:3") << "Hora" << "clic -1" << "12:3|12:30" << "12:30" << "12:30:00" << "";
        // Left then Right end the first typing, so the "1" gives way to the "07:45" typed after
        // them.
        QTest::newRow("izquierda y derecha") << "Hora" << "clic -1" << "1{}07:45" << "07:45" << "07:45:00" << "";
        // Pasted with the context menu, Shift+Insert or dropped in front of the field: as typed.
        QTest::newRow("fecha del menu") << "Fecha" << "seleccion" << "menu:03/05/2025" << "03/05/2025"
                                        << "03/05/2025" << "";
        QTest::newRow("fecha con Mayus+Insert") << "Fecha" << "seleccion" << "insert:03/05/2025" << "03/05/2025"
                                                << "03/05/2025" << "";
        QTest::newRow("fecha soltada") << "Fecha" << "seleccion" << "soltar:03/05/2025" << "03/05/2025"
                                       << "03/05/2025" << "";
        QTest::newRow("hora del menu") << "Hora" << "seleccion" << "menu:21:30" << "21:30" << "21:30:00" << "";
        QTest::newRow("hora soltada") << "Hora" << "seleccion" << "soltar:21:30" << "21:30" << "21:30:00" << "";
    }
    void fechaYHoraTecleadas() {
        QFETCH(QString, campo);
        QFETCH(QString, como);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        QFETCH(QString, guardada);
        QFETCH(QString, mensaje);
        ProgramaDePrueba t;
        // DiferUTC=-3 with the local clock at 10:20:45 gives 13:20 UTC, which the fields show once
        // Label11 is switched to UTC.
        escribirConfig(t, {"DiferUTC=-3"});
        t.reloj().local = QDateTime(QDate(2026, 12, 14), QTime(10, 20, 45));
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        escribir("lu1hab");
        // Ticking "QTR manual" makes the date and time editable, and the click on Label11 switches
        // their time base to UTC.
        QTest::mouseClick(f.Check1, Qt::LeftButton);
        QTest::mouseClick(f.Label11, Qt::LeftButton); // the fields in UTC
        QCOMPARE(f.Label11->text(), QStringLiteral("UTC"));
        QCOMPARE(f.Fecha->text(), QStringLiteral("14/12/2026"));
        QCOMPARE(f.Hora->text(), QStringLiteral("13:20"));
        QCOMPARE(foco(), f.Corresponsal);
        // One Enter from the call field reaches Fecha, and a second one reaches Hora.
        tecla(Qt::Key_Return);
        if (campo == "Hora")
            tecla(Qt::Key_Return);
        auto *e = f.findChild<QLineEdit *>(campo);
        QCOMPARE(foco(), e);
        if (como.startsWith("clic ")) {
            const int n = como.mid(5).toInt();
            // The cursor is placed at n, or at the end when n is -1, and then the first two
            // characters are selected. The click must clear that selection and leave the cursor at
            // n: at the end it lands 4 px from the right edge, otherwise at the centre of the
            // cursor rectangle.
            e->setCursorPosition(n < 0 ? int(e->text().size()) : n);
            const QPoint punto = n < 0 ? QPoint(e->width() - 4, e->height() / 2) : e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            e->setSelection(0, 2);
            QTest::mouseClick(e, Qt::LeftButton, {}, punto);
            QVERIFY(!e->hasSelectedText());
            QCOMPARE(e->cursorPosition(), n < 0 ? int(e->text().size()) : n);
        }
        // teclear returns an empty string when every key and paste arrived; otherwise it describes
        // what failed.
        const QString fallo = llegada::teclear(e, tecleado);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        QCOMPARE(e->text(), queda);
        // Enter is pressed up to eight times, each press moving on through the fields until the
        // QSO is stored or a dialog appears. The cap stops the loop if neither happens.
        for (int i = 0; i < 8 && t.dialogos().shown.isEmpty() && qsos(t).isEmpty(); ++i)
            tecla(Qt::Key_Return);
        QCOMPARE(t.dialogos().texts(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        const auto filas = qsos(t);
        QCOMPARE(filas.size(), guardada.isEmpty() ? 0 : 1);
        if (!guardada.isEmpty())
            QCOMPARE(filas[0][campo == "Fecha" ? 5 : 6].toString(), guardada);
        else
            QCOMPARE(foco(), e);
    }

    // "QTR manual" unticked with the mouse, the QSO stored before the clock ticks: the fields show
    // the clock's UTC at once, and the store takes the clock at its own moment.
    void qtrManualDesmarcado_data() {
        QTest::addColumn<int>("segundos");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("hora");
        // The local clock reads 22:40:10 with DiferUTC=-3, which gives 01:40 on 15/12. The 10
        // seconds are dropped, so the stored time is 01:40:00.
        QTest::newRow("al instante") << 0 << "15/12/2026" << "01:40:00";
        // 180 seconds later the clock reads 01:43 UTC. The store reads the clock itself instead of
        // the field that still shows 01:40.
        QTest::newRow("tres minutos despues") << 180 << "15/12/2026" << "01:43:00";
    }
    void qtrManualDesmarcado() {
        QFETCH(int, segundos);
        QFETCH(QString, fecha);
        QFETCH(QString, hora);
        ProgramaDePrueba t;
        escribirConfig(t, {"DiferUTC=-3"});
        t.reloj().local = QDateTime(QDate(2026, 12, 14), QTime(22, 40, 10));
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QTest::mouseClick(f.Check1, Qt::LeftButton);
        // Ticking shows the local time in the fields, labelled LU.
        QCOMPARE(f.Label11->text(), QStringLiteral("LU")); // the local time in the fields
        QCOMPARE(f.Hora->text(), QStringLiteral("22:40"));
        // Unticking brings the fields back to UTC at once, without waiting for a timer tick.
        QTest::mouseClick(f.Check1, Qt::LeftButton);
        QVERIFY(!f.Check1->isChecked());
        QCOMPARE(f.Fecha->text(), QStringLiteral("15/12/2026"));
        QCOMPARE(f.Hora->text(), QStringLiteral("01:40"));
        // The clock is moved but no tick runs, so the time field still shows 01:40.
        t.reloj().local = t.reloj().local.addSecs(segundos); // no tick meanwhile
        QCOMPARE(foco(), f.Corresponsal);
        escribir("lu1hab");
        for (int i = 0; i < 8 && t.dialogos().shown.isEmpty() && qsos(t).isEmpty(); ++i)
            tecla(Qt::Key_Return);
        QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
        const auto filas = qsos(t);
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][5].toString(), fecha);
        QCOMPARE(filas[0][6].toString(), hora);
        // After the store, the time field shows the stored time, without seconds.
        QCOMPARE(f.Hora->text(), hora.left(5)); // the fields show what was stored
    }

    void baseDelTiempo_data() {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("diferencia");
        QTest::addColumn<QDateTime>("reloj");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("fechaGuardada");
        QTest::addColumn<QString>("horaGuardada");
        const QDateTime noche(QDate(2023, 12, 31), QTime(21, 30, 45));
        // The clock is at 21:30:45 on 31/12/2023 with DiferUTC=-3, giving 00:30:00 on 01/01/2024.
        // The year rolls over and the seconds are dropped.
        QTest::newRow("reloj UTC") << false << "LU" << "-3" << noche << "" << "" << "01/01/2024" << "00:30:00";
        // With no difference configured, the local clock is stored as it stands: 21:30:00.
        QTest::newRow("reloj sin diferencia") << false << "LU" << "" << noche << "" << "" << "31/12/2023" << "21:30:00";
        // 23:10 typed in local time at -3 is stored as 02:10:00 on the next day, 01/01/2024.
        QTest::newRow("manual LU") << true << "LU" << "-3" << noche << "31/12/2023" << "23:10" << "01/01/2024"
                                   << "02:10:00";
        // Values typed in UTC are stored exactly as typed.
        QTest::newRow("manual UTC") << true << "UTC" << "-3" << noche << "15/06/2024" << "08:05" << "15/06/2024"
                                    << "08:05:00";
        // At +2, 01:15 on 01/03/2024 goes back to 23:15 on 29/02, since 2024 is a leap year.
        QTest::newRow("manual LU al este") << true << "LU" << "2" << noche << "01/03/2024" << "01:15" << "29/02/2024"
                                           << "23:15:00";
    }
    void baseDelTiempo() {
        QFETCH(bool, manual);
        QFETCH(QString, etiqueta);
        QFETCH(QString, diferencia);
        QFETCH(QDateTime, reloj);
        QFETCH(QString, fecha);
        QFETCH(QString, hora);
        QFETCH(QString, fechaGuardada);
        QFETCH(QString, horaGuardada);
        ProgramaDePrueba t;
        escribirConfig(t, {"DiferUTC=" + diferencia});
        t.reloj().local = reloj;
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        if (manual) {
            f.Check1->setChecked(true);
            QVERIFY(f.Label11->isVisible());
            // Clicking Label11 toggles between LU and UTC, so it is clicked only when the label
            // shows the other one.
            if (f.Label11->text() != etiqueta)
                QTest::mouseClick(f.Label11, Qt::LeftButton);
            QCOMPARE(f.Label11->text(), etiqueta);
            // Timer1_Timer is called directly to act as a clock tick.
            f.Timer1_Timer(); // the clock leaves manual fields alone
            QVERIFY(f.Fecha->isEnabled());
            f.Fecha->setText(fecha);
            f.Hora->setText(hora);
        } else {
            // The label is hidden while unticked. In the "reloj UTC" row it is set to LU here and
            // the store is still in UTC, 00:30:00.
            f.Label11->setText(etiqueta); // hidden: never shifts the clock's UTC again
            f.Timer1_Timer();
        }
        f.Corresponsal->setFocus();
        escribir("LU1HAB");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        const auto filas = qsos(t);
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][5].toString(), fechaGuardada);
        QCOMPARE(filas[0][6].toString(), horaGuardada);
    }

    void etiquetaLUyUTC() {
        ProgramaDePrueba t;
        escribirConfig(t, {"DiferUTC=-3"});
        t.reloj().local = QDateTime(QDate(2024, 5, 10), QTime(22, 40, 10));
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Label11->setText("UTC");
        // Setting the label to UTC before the tick puts the fields three hours ahead: 22:40 on
        // 10/05 becomes 01:40 on 11/05.
        f.Check1->setChecked(true); // switched on in UTC: three hours ahead of the local clock
        QCOMPARE(f.Fecha->text(), QStringLiteral("11/05/2024"));
        QCOMPARE(f.Hora->text(), QStringLiteral("01:40"));
        QCOMPARE(foco(), f.Corresponsal);
        QCOMPARE(rt::leerLineas(t.ruta("mem.ini"))->value(2), QStringLiteral(" 1 "));
        f.Hora->setText("05:55");
        // Switching back to LU drops the typed 05:55 and shows the local clock, 22:40 on 10/05.
        QTest::mouseClick(f.Label11, Qt::LeftButton); // back to local time, typed values replaced
        QCOMPARE(f.Label11->text(), QStringLiteral("LU"));
        QCOMPARE(f.Fecha->text(), QStringLiteral("10/05/2024"));
        QCOMPARE(f.Hora->text(), QStringLiteral("22:40"));
        f.Check1->setChecked(false);
        QVERIFY(f.Label11->isHidden());
        QCOMPARE(rt::leerLineas(t.ruta("mem.ini"))->value(2), QStringLiteral(" 0 "));
    }

    void noBorrarYReferencias() {
        ProgramaDePrueba t;
        // NoBorrar=1 keeps the remarks after a store. MySOTA__ and MyPOTA__ supply the own summit
        // and the own park.
        escribirConfig(t, {"NoBorrar=1", "MySOTA__=LU/BA-001", "MyPOTA__=AR-0001"});
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QVERIFY(f.Check3->isChecked());
        f.SOTA->setText("LU/CB-010");
        f.POTA_IN->setText("AR-0099");
        escribir("LU1HAB");
        f.Obs->setText("Contest");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(f.Obs->text(), QStringLiteral("Contest"));
        // The worked summit and park are cleared after the store, even with NoBorrar set.
        QVERIFY(f.SOTA->text().isEmpty());
        QVERIFY(f.POTA_IN->text().isEmpty());
        const auto r = t.filas("SELECT SOTA, IOTA, POTA, MYSOTA FROM Tabla1 WHERE Modo<>''");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QStringLiteral("LU/CB-010"));
        // The own park is stored in the IOTA column.
        QCOMPARE(r[0][1].toString(), QStringLiteral("AR-0001")); // own park always
        QCOMPARE(r[0][2].toString(), QStringLiteral("AR-0099"));
        QCOMPARE(r[0][3].toString(), QString()); // own summit only while activating

        // Check4 shows the activator frame; while it is ticked, the own summit is stored with the
        // QSO.
        f.Check4->setChecked(true);
        QVERIFY(!f.activador->isHidden());
        escribir("LU1HAC");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(t.filas("SELECT MYSOTA FROM Tabla1 WHERE Estacion='LU1HAC'")[0][0].toString(),
                 QStringLiteral("LU/BA-001"));
    }

    void insercionFallidaConservaElQSO() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // Label4 is set to 7 to check that a failed insert leaves the last shown id untouched.
        f.Label4->setText("7");
        // Renaming Tabla1 makes the insert fail while the rest of the database stays as it was.
        t->base().ejecutar("ALTER TABLE Tabla1 RENAME TO Tabla1Aparte");
        escribir("LU1HAB");
        f.Text2->setText("GF05");
        f.Obs->setText("no perder");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(t.dialogos().shown.size(), 1);
        // Exactly one dialog appears, and its text begins with the store-failure message; every
        // field keeps what was typed.
        QVERIFY(t.dialogos().lastText().startsWith("No se pudo guardar el QSO!"));
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("LU1HAB"));
        QCOMPARE(f.Text2->text(), QStringLiteral("GF05"));
        QCOMPARE(f.Obs->text(), QStringLiteral("no perder"));
        QCOMPARE(f.Label4->text(), QStringLiteral("7"));

        t->base().ejecutar("ALTER TABLE Tabla1Aparte RENAME TO Tabla1");
        t.dialogos().clear();
        // With the table name restored, one more Enter stores the kept values, including the
        // remarks.
        tecla(Qt::Key_Return);
        QVERIFY(t.dialogos().shown.isEmpty());
        QCOMPARE(qsos(t).size(), 1);
        QCOMPARE(qsos(t)[0][9].toString(), QStringLiteral("no perder"));
    }

    void fechaIlegibleNoSeGuarda() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        // Manual mode makes the typed date count. February 2024 has 29 days, so day 31 is refused.
        f.Check1->setChecked(true);
        f.Fecha->setText("31/02/2024");
        f.Corresponsal->setText("LU1HAB");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QVERIFY(t.dialogos().lastText().startsWith("la Fecha 31/02/2024 no es válida!"));
        QCOMPARE(foco(), f.Fecha);
        QVERIFY(qsos(t).isEmpty());
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("LU1HAB"));
    }

    void satelite() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Check2->setChecked(true);
        f.Frame2->show();
        // Index -1 leaves no satellite chosen, which must block the store.
        f.Combo3->setCurrentIndex(-1);
        escribir("LU1HAB");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(t.dialogos().lastText(), QStringLiteral("Elija un satélite!"));
        QCOMPARE(foco(), f.Combo3);
        QVERIFY(qsos(t).isEmpty());
        f.Combo3->setCurrentText("SO-50");
        // The mode label carries a prefix; the stored Modo is "FM" alone.
        f.Modo->setText("Modo: FM");
        // AlmacenarQSO is called directly with t.p(), skipping the Enter path once the satellite
        // is chosen.
        AlmacenarQSO(t.p());
        const auto r = t.filas("SELECT Nombre_Sat, Modo FROM Tabla1 WHERE Modo<>''");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QStringLiteral("SO-50"));
        QCOMPARE(r[0][1].toString(), QStringLiteral("FM"));
    }

    void componerFechaHora() {
        // 23:10 at -3 becomes 02:10:00 on 01/01/2024, with both the day and the year rolling over.
        QCOMPARE(ComponerFechaHora("31/12/2023", "23:10", -3)->fecha, QStringLiteral("01/01/2024"));
        QCOMPARE(ComponerFechaHora("31/12/2023", "23:10", -3)->hora, QStringLiteral("02:10:00"));
        // 00:30 at +1 falls back to 23:30 on 29/02/2024.
        QCOMPARE(ComponerFechaHora("01/03/2024", "00:30", 1)->fecha, QStringLiteral("29/02/2024"));
        // An empty date, an empty time or an hour of 25 gives an empty result instead of a date
        // and time.
        QVERIFY(!ComponerFechaHora("", "10:00", 0));
        QVERIFY(!ComponerFechaHora("01/01/2024", "", 0));
        QVERIFY(!ComponerFechaHora("01/01/2024", "25:00", 0));
    }
};

// QTEST_MAIN supplies main() for the suite. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TstAlmacenar)
#include "tst_almacenar.moc"

// The whole-base ADIF backup: the record writer, the window's log list and counts, the file
// against a fixture and an independent reader, failures that keep an older file, and the round
// trip through this program's own import into a fresh program folder.
#include "BaseDanada.h"
#include "Importacion.h"
#include "VentanaModal.h"
#include "adifimport/Form12.h"
#include "adifimport/Form15.h"
#include "adifimport/RespaldoAdif.h"
#include "mainwindow/Menus.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include "search/ExportarAdif.h"

namespace {
Form1 &iniciar(ProgramaDePrueba &t) { return prueba::iniciarConMenus(t); }

// The 21 columns, in the order both guardar's values and idaYVuelta's SELECT use. "Nombre Log" is
// quoted because of its space, and idaYVuelta strips those quotes to name the columns in its
// messages.
const char *kColumnas = "Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, \"Nombre Log\", "
                        "Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA";

// A QSO by its columns in kColumnas order.
void guardar(ProgramaDePrueba &t, const QStringList &v) {
    // Each string becomes one bound value. v must hold exactly one entry per column of kColumnas
    // (21), since the statement has 21 placeholders.
    QVariantList valores;
    for (const QString &s : v)
        valores << s;
    t->base().ejecutar(QStringLiteral("INSERT INTO Tabla1 (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                           .arg(QLatin1String(kColumnas)),
                       valores);
}

void cabecera(ProgramaDePrueba &t, const QString &log) {
    t->base().ejecutar("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)", {log});
}

// The fields of an ADIF text, read by a plain walk over "<NAME:len>" tags (lengths in bytes).
QList<QMap<QString, QString>> leerIndependiente(const QByteArray &bytes) {
    QList<QMap<QString, QString>> registros;
    QMap<QString, QString> actual;
    // Records start after the header's "<EOH>" marker. If there is no marker, the walk starts at
    // byte 0.
    const int eoh = bytes.indexOf("<EOH>");
    // 5 is the length of "<EOH>", so the walk begins at the first byte after the marker.
    int i = eoh < 0 ? 0 : eoh + 5;
    // Anchored at the '<' being looked at. Group 1 is the field name and group 2 is the optional
    // byte length. Markers such as <EOR> have no length.
    static const QRegularExpression tag(QStringLiteral("^<([A-Za-z_]+)(?::(\\d+))?>"));
    // Latin-1 turns each byte into exactly one QChar, so positions in texto are byte offsets. The
    // byte lengths in the tags can then move i directly.
    const QString texto = QString::fromLatin1(bytes);
    while ((i = texto.indexOf('<', i)) >= 0) {
        const auto m = tag.match(QStringView(texto).mid(i));
        // A '<' that does not start a tag is stepped over one character at a time.
        if (!m.hasMatch()) {
            ++i;
            continue;
        }
        i += m.capturedLength();
        // A tag without a length carries no value. Only EOR matters: it closes the record. Any
        // fields after the last EOR are never added to the result.
        if (m.captured(2).isEmpty()) {
            if (m.captured(1).toUpper() == "EOR") {
                registros << actual;
                actual.clear();
            }
            continue;
        }
        // The value is taken from the raw bytes, not from texto, and decoded from the code page. i
        // then skips exactly n bytes. This is why tag-like text inside a remark, such as
        // "<CALL:4>W1AW" in idaYVuelta, is never read as a tag.
        const int n = m.captured(2).toInt();
        actual[m.captured(1).toUpper()] = rt::deCp1252(bytes.mid(i, n));
        i += n;
    }
    return registros;
}

// Gives a row whose record is kBase plus LOG_NAME. With no argument the state is empty, and
// registro_data expects an empty state to write no QSL or state field.
FilaRespaldo fila(const QString &pvo = {}) {
    FilaRespaldo f;
    f.micall = "LU9ABC";
    f.estacion = "LU1AA";
    f.modo = "SSB";
    f.banda = "20m";
    f.frecuencia = "14.200";
    f.fecha = "25/12/2026";
    f.hora = "15:30:00";
    f.rse = "59";
    f.rsr = "57";
    f.pvo = pvo;
    f.nombreLog = "Diario";
    return f;
}

// The expected opening of fila()'s record. Date 25/12/2026 becomes QSO_DATE 20261225 and time
// 15:30:00 becomes TIME_ON 1530, without the seconds.
const QString kBase = "<STATION_CALLSIGN:6>LU9ABC<CALL:5>LU1AA<MODE:3>SSB<BAND:3>20m<FREQ:6>14.200"
                      "<QSO_DATE:8>20261225<TIME_ON:4>1530<RST_SENT:2>59<RST_RCVD:2>57";
} // namespace

class TstRespaldo : public QObject {
    Q_OBJECT
private slots:
    void registro_data();
    void registro();
    void llenado();
    void archivo();
    void sobregrabar();
    void fallosConservanElArchivo();
    void baseDanadaConservaElArchivo();
    void caracteresPerdidos();
    void todosLosQSOs();
    void idaYVuelta_data();
    void idaYVuelta();
    void bytesDelArchivo_data();
    void bytesDelArchivo();
};

void TstRespaldo::registro_data() {
    QTest::addColumn<FilaRespaldo>("f");
    QTest::addColumn<QString>("linea");
    // The state rows show the state carried as APP_CORVALEN_PVO. "0" adds QSL_RCVD N, "2" adds Y,
    // "1" adds no QSL_RCVD, and an empty state adds neither field.
    QTest::newRow("plain, empty state") << fila() << kBase + "<LOG_NAME:6>Diario<EOR>";
    QTest::newRow("state 0") << fila("0") << kBase + "<QSL_RCVD:1>N<APP_CORVALEN_PVO:1>0<LOG_NAME:6>Diario<EOR>";
    QTest::newRow("state 1") << fila("1") << kBase + "<APP_CORVALEN_PVO:1>1<LOG_NAME:6>Diario<EOR>";
    QTest::newRow("state 2") << fila("2") << kBase + "<QSL_RCVD:1>Y<APP_CORVALEN_PVO:1>2<LOG_NAME:6>Diario<EOR>";
    FilaRespaldo f = fila();
    // Leading and trailing blanks are trimmed here: " AO-91 " is written as SAT_NAME:5. A
    // satellite name also brings PROP_MODE SAT in front of it.
    f.satelite = " AO-91 ";
    f.operador = "LU9OPR";
    // The remark keeps its trailing space. Its length is 8 because "ó" is one byte in the code
    // page.
    f.obs = "Córdoba ";
    f.migrid = "GF05";
    f.sugrid = "FF78";
    f.sota = " LU/CB-001";
    f.pota = "AR-0002 ";
    f.mypota = "AR-0001";
    f.mysota = "LU/SA-002";
    QTest::newRow("every optional field")
        << f
        << kBase + "<PROP_MODE:3>SAT<SAT_NAME:5>AO-91<OPERATOR:6>LU9OPR<COMMENT:8>Córdoba <MY_GRIDSQUARE:4>GF05"
                   "<SOTA_REF:9>LU/CB-001<SIG_INFO:7>AR-0002<MY_SIG_INFO:7>AR-0001<MY_SOTA_REF:9>LU/SA-002"
                   "<GRIDSQUARE:4>FF78<LOG_NAME:6>Diario<EOR>";
    // A blank remark writes no COMMENT at all. An empty time and a date that cannot be read still
    // write their tags, each with length 0.
    f = fila();
    f.obs = "   ";
    f.hora = "";
    f.fecha = "99/99/2026";
    QTest::newRow("blank remark, empty time, damaged date")
        << f
        << QString("<STATION_CALLSIGN:6>LU9ABC<CALL:5>LU1AA<MODE:3>SSB<BAND:3>20m<FREQ:6>14.200<QSO_DATE:0>"
                   "<TIME_ON:0><RST_SENT:2>59<RST_RCVD:2>57<LOG_NAME:6>Diario<EOR>");
}

void TstRespaldo::registro() {
    QFETCH(FilaRespaldo, f);
    QFETCH(QString, linea);
    // RegistroRespaldo returns one record as text ending in <EOR>, with no line break.
    // bytesDelArchivo adds the CR LF itself.
    QCOMPARE(RegistroRespaldo(f), linea);
}

void TstRespaldo::llenado() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    for (int i = 0; i < 10; ++i)
        prueba::agregarQSO(t, "A", QString("LU%1AA").arg(i), "01/01/2026", "10:00:00");
    for (int i = 0; i < 9; ++i)
        prueba::agregarQSO(t, "B", QString("LU%1BB").arg(i), "01/01/2026", "10:00:00");
    cabecera(t, "A");
    cabecera(t, "C");
    // "badif" is the menu action that opens the backup window, Form15. The window is not modal.
    f.findChild<QAction *>("badif")->trigger();
    Form15 &w = t->form15();
    QVERIFY(w.isVisible());
    QVERIFY(!w.isModal());
    QCOMPARE(w.windowTitle(), QString("Back Up ..."));
    QVERIFY(w.Command1->isEnabled());
    // Three logs (A, B, C) and 19 QSOs (10 + 9). Neither header row is counted.
    QCOMPARE(w.Label1->text(), QString("3"));
    QCOMPARE(w.Label2->text(), QString("19"));
    QCOMPARE(w.List1->item(0)->text(), QString("A (10 QSOs)"));
    QCOMPARE(w.List1->item(2)->text(), QString("C (0 QSOs)"));
    QCOMPARE(w.ListView1->headerItem()->text(0), QString("Log"));
    QCOMPARE(w.ListView1->headerItem()->text(1), QString("QSOs"));
    // Only the second row's count cell is checked for this dark green colour.
    QCOMPARE(w.ListView1->topLevelItem(1)->foreground(1).color(), QColor(0x00, 0x40, 0x00));
    auto columna = [&](int c) {
        QStringList l;
        for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i)
            l << w.ListView1->topLevelItem(i)->text(c);
        return l;
    };
    QCOMPARE(columna(0), (QStringList{"A", "B", "C"}));
    w.ListView1_ColumnClick(1);
    // Sorted as text, the order would be "0", "10", "9". A second click on the same column
    // reverses the order.
    QCOMPARE(columna(1), (QStringList{"0", "9", "10"})); // by number, not as text
    w.ListView1_ColumnClick(1);
    QCOMPARE(columna(1), (QStringList{"10", "9", "0"}));
    w.ListView1_ColumnClick(0);
    QCOMPARE(columna(0), (QStringList{"A", "B", "C"}));
}

void TstRespaldo::archivo() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    // The clock is fixed so the header's timestamp matches the fixture byte for byte.
    t.reloj().local = QDateTime(QDate(2026, 12, 14), QTime(21, 30, 5)); // 00:30:05 UTC the next day
    cabecera(t, "Diario");
    guardar(t, {"SSB", "20m", "LU9ABC", "LU1HA", "25/12/2026", "15:30:00", "59", "57", "Muy buena señal ", "LU9OPR",
                "Diario", "14.200", "GF05", "FF78", "2", "", "Córdoba", "LU/CB-001", "", "", ""});
    guardar(t, {"FM", "2m", "LU9ABC", "LU2BB", "26/12/2026", "01:05:00", "59", "59", "", "", "Diario", "145.960",
                "", "", "1", "AO-91", "Buenos Aires", "", "AR-0001", "AR-0002", "LU/SA-002"});
    guardar(t, {"DV IP", "70cm", "LU9ABC", "EA1XX", "27/12/2026", "09:00:00", "59", "59", "O'Higgins", "", "Otro",
                "435.100", "", "", "0", "", "", "", "", "", ""});
    // This QSO has an empty own call (MyCall). It must still be written, without STATION_CALLSIGN.
    guardar(t, {"CW", "40m", "", "LU5ZZ", "27/12/2026", "09:00:00", "599", "599", "sin indicativo", "", "Diario",
                "7.010", "", "", "", "", "", "", "", "", ""});
    f.ListView2->hide();
    f.findChild<QAction *>("badif")->trigger();
    Form15 &w = t->form15();
    const QString ruta = t.ruta("respaldo.adi");
    // Queued answers: the file dialog returns ruta, and the "Desea verlo?" question after saving
    // gets Yes. That Yes is why the file then appears in editedFiles.
    t.dialogos().files << ruta;
    t.dialogos().answers << MsgResult::Yes;
    w.Command1->click();
    QCOMPARE(t.dialogos().shown[0].title, QString("Exportar a ADIF ..."));
    QCOMPARE(t.dialogos().shown[0].filter, QString("ADIF (*.adi)"));
    QCOMPARE(t.dialogos().lastText(), ruta + "\r\nGuardado!\r\n\r\nDesea verlo?");
    QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
    QCOMPARE(t.escritorio().editedFiles, QStringList{ruta});
    QVERIFY(!w.isVisible());
    // After a successful save the window closes and its button stays disabled.
    QVERIFY(!w.Command1->isEnabled());
    QVERIFY(f.ListView2->isVisibleTo(&f));

    // Two checks follow. The exact bytes are compared with the fixture, then the file is read back
    // by leerIndependiente rather than by the program's own import.
    const QByteArray escrito = t.leer("respaldo.adi");
    QFile fixture(QStringLiteral(FIXTURES_DIR "/adifimport/respaldo.adi"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QCOMPARE(escrito, fixture.readAll());

    // Every QSO, the one without an own call too: as many records as the window counted.
    const auto registros = leerIndependiente(escrito);
    QCOMPARE(registros.size(), 4);
    QCOMPARE(QString::number(registros.size()), w.Label2->text());
    QCOMPARE(registros[0]["COMMENT"], QString("Muy buena señal "));
    // Stored state "2" comes back as QSL_RCVD Y, as in registro_data.
    QCOMPARE(registros[0]["QSL_RCVD"], QString("Y"));
    QCOMPARE(registros[1]["SAT_NAME"], QString("AO-91"));
    QCOMPARE(registros[1]["MY_SIG_INFO"], QString("AR-0001"));
    QCOMPARE(registros[2]["LOG_NAME"], QString("Otro"));
    QCOMPARE(registros[2]["MODE"], QString("DV IP"));
    QVERIFY(!registros[3].contains("STATION_CALLSIGN"));
    QCOMPARE(registros[3]["CALL"], QString("LU5ZZ"));
    QCOMPARE(registros[3]["COMMENT"], QString("sin indicativo"));
    // The last record's line break is followed by an <EOF> line of its own.
    QVERIFY(escrito.endsWith("<EOR>\r\n<EOF>\r\n"));
}

void TstRespaldo::sobregrabar() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    prueba::agregarQSO(t, "Diario", "LU1AA", "25/12/2026", "10:00:00");
    t.escribir("viejo.adi", "viejo");
    f.findChild<QAction *>("badif")->trigger();
    Form15 &w = t->form15();
    t.dialogos().files << t.ruta("viejo.adi");
    // No answers the overwrite question. The old file's bytes stay as they were, and the window
    // stays open with its button enabled so the user can choose again.
    t.dialogos().answers << MsgResult::No;
    w.Command1->click();
    QCOMPARE(t.dialogos().lastText(), "El archivo \r\n" + t.ruta("viejo.adi") + "\r\nya existe!\r\n\r\nsobregraba?");
    QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Question);
    QCOMPARE(t.leer("viejo.adi"), QByteArray("viejo"));
    QVERIFY(w.Command1->isEnabled());
    QVERIFY(w.isVisible());
}

void TstRespaldo::fallosConservanElArchivo() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    for (int i = 0; i < 5; ++i)
        prueba::agregarQSO(t, "Diario", QString("LU%1AA").arg(i), "25/12/2026", "10:00:00");
    f.findChild<QAction *>("badif")->trigger();
    Form15 &w = t->form15();
    // A destination that cannot be created.
    t.escribir("archivo", "x");
    t.dialogos().files << t.ruta("archivo/respaldo.adi");
    w.Command1->click();
    QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Critical);
    QVERIFY(t.dialogos().lastText().startsWith("No se pudo guardar el archivo\r\n" + t.ruta("archivo/respaldo.adi")));
    QVERIFY(w.Command1->isEnabled());
    QVERIFY(w.isVisible());
    // A write that stops half-way leaves the older file as it was.
    t.escribir("viejo.adi", "viejo");
    int n = 0;
    // The row source gives five copies of fila() and then stops. The fourth callback returns false
    // once its argument reaches 3, and the result must report failure.
    const auto r = EscribirRespaldo(
        t.ruta("viejo.adi"), "1", QDateTime::currentDateTimeUtc(),
        [&]() -> std::optional<FilaRespaldo> { return n++ < 5 ? std::optional(fila()) : std::nullopt; },
        [](long long k) { return k < 3; });
    QVERIFY(!r.ok);
    QCOMPARE(t.leer("viejo.adi"), QByteArray("viejo"));
    // Only viejo.adi matches "viejo" in the folder, so nothing written under a name like it is
    // left beside it.
    QCOMPARE(QDir(t.carpeta()).entryList(QDir::Files).filter("viejo"), QStringList{"viejo.adi"});
}

// A base whose rows cannot all be read: the write is cancelled as a failed write is, the older
// file stays as it was, no temporary file is left and the operator is told the base is damaged.
void TstRespaldo::baseDanadaConservaElArchivo() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    // logDanado must succeed for the rest of the test to mean anything. The window still counts
    // 3000 QSOs before the write is tried.
    QVERIFY(danada::logDanado(t, "Diario", 3000));
    t.escribir("viejo.adi", "viejo");
    f.findChild<QAction *>("badif")->trigger();
    Form15 &w = t->form15();
    QCOMPARE(w.Label2->text(), QString("3000"));
    t.dialogos().files << t.ruta("viejo.adi");
    // Yes answers the overwrite question, so the failure happens during the write itself and not
    // before it.
    t.dialogos().answers << MsgResult::Yes;
    w.Command1->click();
    QVERIFY2(t.dialogos().lastText().startsWith("No se pudo guardar el archivo\r\n" + t.ruta("viejo.adi") +
                                                "\r\nLa base de datos está dañada!\r\n"),
             qPrintable(t.dialogos().lastText()));
    QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Critical);
    QCOMPARE(t.leer("viejo.adi"), QByteArray("viejo"));
    QCOMPARE(QDir(t.carpeta()).entryList(QDir::Files).filter("viejo"), QStringList{"viejo.adi"});
    QVERIFY(w.Command1->isEnabled());
    QVERIFY(w.isVisible());
    // On failure the program offers no "view it" question, so no file is opened in an editor.
    QVERIFY(t.escritorio().editedFiles.isEmpty());
}

void TstRespaldo::caracteresPerdidos() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    prueba::agregarQSO(t, "Diario", "LU1AA", "25/12/2026", "10:00:00");
    prueba::agregarQSO(t, "Diario", "SP1AA", "25/12/2026", "11:00:00");
    prueba::agregarQSO(t, "Diario", "DL1AA", "25/12/2026", "12:00:00");
    prueba::agregarQSO(t, "Diario", "DL2AA", "25/12/2026", "13:00:00");
    t->base().ejecutar("UPDATE Tabla1 SET Obs='Łódź' WHERE Estacion='SP1AA'");
    // A C1 control that the code page reads as another character is lost too; an undefined
    // byte's control comes back as it was.
    t->base().ejecutar("UPDATE Tabla1 SET Obs=? WHERE Estacion='DL1AA'", {QString("a") + QChar(0x80) + "b"});
    t->base().ejecutar("UPDATE Tabla1 SET Obs=? WHERE Estacion='DL2AA'", {QString("a") + QChar(0x81) + "b"});
    f.findChild<QAction *>("badif")->trigger();
    t.dialogos().files << t.ruta("r.adi");
    t->form15().Command1->click();
    // Three messages in order: the file dialog, the loss warning and then the saved message. The 2
    // counts SP1AA ("Łódź") and DL1AA (0x80). DL2AA (0x81) is not counted.
    const QStringList textos = t.dialogos().texts();
    QCOMPARE(textos.size(), 3);
    QCOMPARE(textos[1], QString("2 QSO(s) tienen caracteres que el ADIF no admite: se guardaron como \"?\"."));
    QCOMPARE(t.dialogos().shown[1].style, MsgStyle::Exclamation);
    // In "Łódź", "Ł" and "ź" become "?". "ó" is kept as a single byte, giving a length of 4.
    QVERIFY(t.leer("r.adi").contains("<COMMENT:4>?\xF3" "d?"));
}

// QSOs without an own call (empty, or NULL as older versions stored it) are written without
// STATION_CALLSIGN; a log's header row is no record. Records written: the window's count.
void TstRespaldo::todosLosQSOs() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    // A log with only its header row. It must add no record.
    cabecera(t, "Vacio");
    for (int i = 0; i < 5; ++i)
        prueba::agregarQSO(t, "Diario", QString("LU%1AA").arg(i), "25/12/2026", QString("1%1:00:00").arg(i));
    prueba::agregarQSO(t, "Otro", "EA1XX", "26/12/2026", "10:00:00");
    t.filas("UPDATE Tabla1 SET MyCall='' WHERE Estacion='LU1AA'");
    // Both an empty string and NULL in MyCall are covered. Both must lead to a record without
    // STATION_CALLSIGN.
    t.filas("UPDATE Tabla1 SET MyCall=NULL WHERE Estacion IN ('LU2AA', 'EA1XX')");
    f.findChild<QAction *>("badif")->trigger();
    Form15 &w = t->form15();
    // 5 + 1 QSOs. Rows without an own call are counted, and the header row of "Vacio" is not.
    QCOMPARE(w.Label2->text(), QString("6"));
    t.dialogos().files << t.ruta("todo.adi");
    w.Command1->click();
    QVERIFY(t.dialogos().lastText().contains("Guardado!"));
    const auto registros = leerIndependiente(t.leer("todo.adi"));
    QCOMPARE(QString::number(registros.size()), w.Label2->text());
    QStringList sinSenal, llamadas;
    for (const auto &r : registros) {
        llamadas << r["CALL"];
        if (!r.contains("STATION_CALLSIGN"))
            sinSenal << r["CALL"];
        else
            QCOMPARE(r["STATION_CALLSIGN"], QString("LU9ABC"));
    }
    QCOMPARE(llamadas, (QStringList{"LU0AA", "LU1AA", "LU2AA", "LU3AA", "LU4AA", "EA1XX"}));
    QCOMPARE(sinSenal, (QStringList{"LU1AA", "LU2AA", "EA1XX"}));
}

// A base backed up, imported into the empty log of a fresh program folder and compared column by
// column: QSOs of every kind, and remarks whose only non-ASCII bytes happen to read as UTF-8; the
// file as written, and re-saved by a text editor as UTF-8 with or without a byte-order mark.
void TstRespaldo::idaYVuelta_data() {
    QTest::addColumn<QList<QStringList>>("qsos");
    QTest::addColumn<QString>("guardadoComo"); // as written, or re-saved as "UTF-8" or "UTF-8 BOM"
    // Each row is in kColumnas order. The PvO column takes the values empty, "0", "1" and "2". The
    // last four remarks hold text that looks like ADIF tags.
    const QList<QStringList> todos{
        {"FM", "2m", "LU9ABC", "LU1HA", "25/12/2026", "15:30:00", "59", "59", "por satélite", "LU9OPR", "Diario",
         "145.960", "GF05", "FF78", "", "AO-91", "Córdoba", "", "", "", ""},
        {"SSB", "20m", "LU9ABC", "LU2DA", "25/12/2026", "16:00:00", "57", "55", "", "", "Diario", "14.250", "GF05", "",
         "0", "", "Buenos Aires", "LU/CB-001", "AR-0001", "AR-0002", "LU/SA-002"},
        {"CW", "40m", "LU9ABC", "EA1XX", "26/12/2026", "01:00:00", "599", "579", "O'Higgins dijo 'hola'", "", "Diario",
         "7.010", "", "", "1", "", "", "", "", "", ""},
        {"FT8", "6m", "LU9ABC", "PY2AA", "26/12/2026", "02:00:00", "-10", "-12", "Ñandú, Córdoba ", "LU9ÑOP", "Diario",
         "50.313", "", "GG66", "2", "", "", "", "", "", ""},
        {"DV IP", "70cm", "LU9ABC", "LU3FA", "27/12/2026", "23:59:00", "59", "59", "  ", "", "Diario", "435.100", "", "",
         "2", "", "Santa Fe", "", "", "", ""},
        {"DVoice", "2m", "LU9ABC/P", "LU4VA/M", "28/12/2026", "00:00:00", "59", "59", "móvil", "", "Diario", "145.500",
         "FF55", "", "1", "", "Mendoza", "", "", "", ""},
        // Remarks holding tag-like text, with fields after them, and a QSO without own call.
        {"SSB", "20m", "LU9ABC", "EA2AA", "29/12/2026", "10:00:00", "59", "59", "sked <EOR> ok", "", "Diario",
         "14.200", "GF05", "IO91", "2", "", "", "EA2/NA-001", "", "", ""},
        {"CW", "40m", "LU9ABC", "DL1AA", "29/12/2026", "11:00:00", "599", "599", "<CALL:4>W1AW", "", "Diario", "7.010",
         "GF05", "JO62", "2", "", "", "DL/AM-001", "", "", ""},
        {"CW", "40m", "LU9ABC", "PY2BB", "29/12/2026", "12:00:00", "599", "599", "<A:1>", "", "Diario", "7.010",
         "GF05", "GG66", "0", "", "", "", "", "", ""},
        {"CW", "40m", "", "W1AW", "29/12/2026", "13:00:00", "599", "599", "a<b:2>cd", "", "Diario", "7.010", "GF05",
         "FN31", "2", "", "", "W1/MA-001", "", "", ""},
    };
    // Remarks made of characters whose code-page bytes also form valid UTF-8. The import must
    // still bring back the text as it was stored.
    const QList<QStringList> comoUtf8{
        {"SSB", "20m", "LU9ABC", "LU1HA", "25/12/2026", "15:30:00", "59", "59", "Ã± en la nota", "", "Diario",
         "14.200", "", "", "", "", "Córdoba", "", "", "", ""},
        {"CW", "40m", "LU9ABC", "LU2DA", "25/12/2026", "16:00:00", "599", "599", "Â°C", "", "Diario", "7.010", "", "",
         "", "", "Buenos Aires", "", "", "", ""}};
    QTest::newRow("every kind of QSO") << todos << "";
    QTest::newRow("every kind of QSO, re-saved as UTF-8") << todos << "UTF-8";
    QTest::newRow("every kind of QSO, re-saved as UTF-8 with BOM") << todos << "UTF-8 BOM";
    QTest::newRow("remarks whose bytes read as UTF-8") << comoUtf8 << "";
    QTest::newRow("remarks whose bytes read as UTF-8, re-saved as UTF-8") << comoUtf8 << "UTF-8";
}

void TstRespaldo::idaYVuelta() {
    QFETCH(QList<QStringList>, qsos);
    QFETCH(QString, guardadoComo);
    ProgramaDePrueba origen;
    Form1 &f1 = iniciar(origen);
    // The header row for Diario makes the log exist before its QSOs are stored.
    cabecera(origen, "Diario");
    for (const QStringList &q : qsos)
        guardar(origen, q);
    f1.findChild<QAction *>("badif")->trigger();
    origen.dialogos().files << origen.ruta("base.adi");
    // No answer is queued, because base.adi does not exist yet in the fresh folder.
    origen->form15().Command1->click();
    QVERIFY(QFile::exists(origen.ruta("base.adi")));

    ProgramaDePrueba destino;
    Form1 &f2 = iniciar(destino);
    QByteArray copia = origen.leer("base.adi");
    if (!guardadoComo.isEmpty())
        copia = (guardadoComo.endsWith("BOM") ? "\xEF\xBB\xBF" : "") + rt::deCp1252(copia).toUtf8();
    destino.escribir("base.adi", copia);
    destino.dialogos().files << destino.ruta("base.adi");
    // The first argument gives the import window once it is loaded. The third clicks its two
    // buttons in order. The last triggers the "iadif" menu action that starts the import.
    const auto r = correrModal([&]() -> QDialog * { return destino->form12Cargado() ? &destino->form12() : nullptr; },
                               [] { return true; },
                               [&] {
                                   destino->form12().Command1->click();
                                   destino->form12().Command3->click();
                               },
                               [&] { f2.findChild<QAction *>("iadif")->trigger(); });
    // After the step the import window must no longer be open.
    QVERIFY(!r.abiertaTrasPaso);
    QCOMPARE(destino.dialogos().texts().size(), 1); // the file dialog only: nothing rejected, asked or lost

    // Modo<>'' drops header rows, because a NULL Modo never passes the comparison. Ordering by
    // date and time pairs the rows of both bases. Perfil is compared as well.
    const QString sql = QStringLiteral("SELECT %1, Perfil FROM Tabla1 WHERE Modo<>'' ORDER BY Fecha, Hora")
                            .arg(QLatin1String(kColumnas));
    const auto antes = origen.filas(sql);
    const auto despues = destino.filas(sql);
    QCOMPARE(despues.size(), antes.size());
    // Same order as the SELECT's columns, with the quotes around "Nombre Log" removed.
    const QStringList nombres = QString(kColumnas).remove('"').split(", ") << "Perfil";
    for (int i = 0; i < antes.size(); ++i)
        for (int c = 0; c < nombres.size(); ++c) {
            QString esperado = antes[i][c].toString();
            if (nombres[c] == "Hora")
                esperado = esperado.left(5); // stored seconds are always ":00"
            if (esperado.trimmed().isEmpty())
                esperado.clear(); // a blank value is written as no field
            if (nombres[c] == "PvO" && esperado.isEmpty())
                esperado = "0"; // an empty state is stored as "0" by every import
            QVERIFY2(despues[i][c].toString() == esperado,
                     qPrintable(QString("QSO %1, %2: \"%3\" / \"%4\"")
                                    .arg(i)
                                    .arg(nombres[c], despues[i][c].toString(), esperado)));
        }
}

// The file's bytes are the record text in the code page, line by line, and a record counts as
// lossy when its bytes do not read back as its text ("?" for a missing character, or a C1
// control the code page reads as another character): values at the edges of the code page, of
// the date and time readings and of the blank rules.
void TstRespaldo::bytesDelArchivo_data() {
    QTest::addColumn<QList<FilaRespaldo>>("filas");
    // Each row starts from fila("1") and changes only what the lambda sets. The state is "1", so
    // no QSL_RCVD field is written unless a row sets pvo.
    auto con = [](auto cambio) {
        FilaRespaldo f = fila("1");
        cambio(f);
        return f;
    };
    // Four C1 controls. The row after the next one adds a literal "?" to check that a real
    // question mark is not taken as a lost character.
    const QString c1 = QString(QChar(0x80)) + QChar(0x81) + QChar(0x8D) + QChar(0x9F);
    QTest::newRow("code page") << QList<FilaRespaldo>{
        con([](FilaRespaldo &f) { f.obs = "€ ‚ƒ„…†‡ˆ‰Š‹ŒŽ ‘’“”•–—˜™š›œžŸ ¡ÿ"; }),
        con([&](FilaRespaldo &f) { f.obs = c1; }),
        con([&](FilaRespaldo &f) { f.obs = c1 + "?"; }),
        con([](FilaRespaldo &f) { f.obs = QString(QChar(0x80)); }),
        con([](FilaRespaldo &f) { f.obs = QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D); }),
        con([](FilaRespaldo &f) { f.obs = "Łódź"; }),
        con([](FilaRespaldo &f) { f.obs = "¿qué?"; }),
        con([](FilaRespaldo &f) { f.operador = "😀"; }),
        con([](FilaRespaldo &f) { f.estacion = "ΜΜ0Ƒ"; }),
        con([](FilaRespaldo &f) { f.nombreLog = QString(QChar(0)) + "x\r\n<EOR>"; }),
    };
    QTest::newRow("dates and times") << QList<FilaRespaldo>{
        con([](FilaRespaldo &f) { f.fecha = "29/02/2024"; }),  con([](FilaRespaldo &f) { f.fecha = "29/02/2025"; }),
        con([](FilaRespaldo &f) { f.fecha = "31/04/2026"; }),  con([](FilaRespaldo &f) { f.fecha = "00/01/2026"; }),
        con([](FilaRespaldo &f) { f.fecha = "01/01/0000"; }),  con([](FilaRespaldo &f) { f.fecha = "31/12/0999"; }),
        con([](FilaRespaldo &f) { f.fecha = " 01/02/2026"; }), con([](FilaRespaldo &f) { f.fecha = "1/2/26"; }),
        con([](FilaRespaldo &f) { f.fecha = "1/2/99"; }),      con([](FilaRespaldo &f) { f.fecha = "01-02-2026"; }),
        con([](FilaRespaldo &f) { f.fecha = "0a/02/2026"; }),  con([](FilaRespaldo &f) { f.fecha = "١٢/٠٢/٢٠٢٦"; }),
        con([](FilaRespaldo &f) { f.fecha = ""; }),            con([](FilaRespaldo &f) { f.fecha = QString(); }),
        con([](FilaRespaldo &f) { f.hora = "1530"; }),         con([](FilaRespaldo &f) { f.hora = "5:3"; }),
        con([](FilaRespaldo &f) { f.hora = "15:30:45"; }),     con([](FilaRespaldo &f) { f.hora = QString(); }),
    };
    QTest::newRow("blanks and states") << QList<FilaRespaldo>{
        con([](FilaRespaldo &f) {
            // Each of these is some form of blank or line separator around a value. The expected
            // bytes still come from RegistroRespaldo itself, so this row checks the file against
            // the record text.
            f.obs = QString(QChar(0xA0));
            f.operador = QString(QChar(0x3000));
            f.satelite = "\t";
            f.sota = QString(QChar(0x2028)) + "LU/CB-001";
            f.pota = " AR-0001\n";
            f.migrid = QString();
        }),
        con([](FilaRespaldo &f) { f.pvo = "  2"; }), con([](FilaRespaldo &f) { f.pvo = "2.9"; }),
        con([](FilaRespaldo &f) { f.pvo = "x"; }),   con([](FilaRespaldo &f) { f.pvo = "-1"; }),
        con([](FilaRespaldo &f) { f.pvo = "0 "; }),  con([](FilaRespaldo &f) { f.micall = QString(); }),
        con([](FilaRespaldo &f) { f.obs = QString(300, QChar(0xE9)); }),
    };
}

void TstRespaldo::bytesDelArchivo() {
    QFETCH(QList<FilaRespaldo>, filas);
    QTemporaryDir dir;
    const QString ruta = dir.filePath("r.adi");
    // A fixed time, so the header lines built below match the ones the writer put in the file.
    const QDateTime utc(QDate(2026, 12, 14), QTime(21, 30, 5), Qt::UTC);
    qsizetype i = 0;
    // Called without the fourth callback. The file is built from these rows alone.
    const auto r = EscribirRespaldo(ruta, "2.1", utc, [&]() -> std::optional<FilaRespaldo> {
        return i < filas.size() ? std::optional(filas[i++]) : std::nullopt;
    });
    QVERIFY(r.ok);
    QByteArray esperado;
    // Each header line from CabeceraAdif is written in the code page and ends in CR LF, like each
    // record line.
    for (const QString &l : CabeceraAdif("2.1", utc))
        esperado += rt::aCp1252(l) + "\r\n";
    long long perdidas = 0;
    for (const FilaRespaldo &f : filas) {
        const QString linea = RegistroRespaldo(f);
        const QDate fecha = rt::leerFecha(f.fecha);
        // The date field holds yyyyMMdd only when rt::leerFecha gives a valid date, and is
        // otherwise empty. For "25/12/2026" the line must contain "<QSO_DATE:8>20261225<". For an
        // unreadable date it must contain "<QSO_DATE:0><".
        const QString qsoDate = fecha.isValid() ? fecha.toString("yyyyMMdd") : QString();
        QVERIFY2(linea.contains(QString("<QSO_DATE:%1>%2<").arg(qsoDate.size()).arg(qsoDate)), qPrintable(linea));
        const QByteArray bytes = rt::aCp1252(linea);
        // The code page gives one byte per QChar. The lengths counted in the text therefore equal
        // the byte lengths in the file, even for characters it cannot hold.
        QCOMPARE(bytes.size(), linea.size());
        // A record is lossy when its bytes do not decode back to its text. For example, "😀" is two
        // QChars that both become "?".
        if (rt::deCp1252(bytes) != linea)
            ++perdidas;
        esperado += bytes + "\r\n";
    }
    esperado += "<EOF>\r\n";
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray escrito = f.readAll();
    // Lines are compared one by one first, so a mismatch is shown as hex for that line alone. The
    // whole comparison then catches extra or missing lines.
    const QList<QByteArray> a = escrito.split('\n'), b = esperado.split('\n');
    for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k)
        QVERIFY2(a[k] == b[k], qPrintable(QString("line %1: %2 / %3").arg(k).arg(QString::fromLatin1(a[k].toHex(' ')),
                                                                                  QString::fromLatin1(b[k].toHex(' ')))));
    QCOMPARE(escrito, esperado);
    // The writer must report one record per row it was given, and the same number of lossy records
    // as counted above.
    QCOMPARE(r.registros, filas.size());
    QCOMPARE(r.conPerdidas, perdidas);
}

QTEST_MAIN(TstRespaldo)
#include "tst_respaldo.moc"

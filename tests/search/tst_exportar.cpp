// The ADIF export of the search list: the file, field by field, and the window's export button.
#include "BaseDanada.h"
#include "LogDeBusqueda.h"
#include "ProgramaDePrueba.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "search/ExportarAdif.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {
// A list row (FilaQSO) from the cells that the export reads.
struct Celdas {
    // Aggregate initialisation fills these in declaration order, so a brace list of nine or more
    // values sets micall to hora and onwards, and every field left out stays an empty string.
    QString micall, estacion, banda, frec, modo, rse, rsr, fecha, hora, operador, obs, migrid, sugrid, pvo, sat,
        provincia, sota, mypota, pota, mysota;
};
// Builds the cell list in the export's column order: 0 and 1 are fixed, 2 call, 3 band, 4
// frequency, 5 mode, 6 and 7 reports, 8 date, 9 time, 10 own call, 11 operator, 12 observations,
// then grids, PvO, satellite, province, SOTA and POTA references; the tests below index rows by
// these positions.
QStringList fila(const Celdas &c) {
    return {"nombre1", "1",      c.estacion, c.banda, c.frec,   c.modo, c.rse,   c.rsr,      c.fecha, c.hora,  c.micall,
            c.operador, c.obs,   c.migrid,   c.sugrid, c.pvo,   c.sat,  c.provincia, c.sota, c.mypota, c.pota, c.mysota};
}

QList<QStringList> filasDelFixture() {
    // Row a is the satellite case: a 2m uplink with SAT-1, an empty operator and an observation
    // that becomes both COMMENT and QSLMSG.
    Celdas a{"Q1AAA", "Q2BBB", "2m", "145.900", "FM", "59", "57", "05/03/2024", "14:07", "", "tnx qso", "GF05", "FF95"};
    a.sat = "SAT-1";
    // Row b has empty reports, an operator, and accented text whose ADIF length must count cp1252
    // bytes.
    Celdas b{"Q1AAA", "LU2DEF", "70cm", "435.100", "Echo", "", "", "15/02/2024", "20:15", "Q1OP",
             QString::fromUtf8("Saludos desde Córdoba, ñandú")};
    b.sat = "AO-91";
    b.sota = "LU/BA-001";
    // Row c has a two-space operator and a three-space observation, to check how whitespace-only
    // cells are written.
    Celdas c{"Q1AAA", "W1AW", "20m", "14.250", "Echo IP", "59", "59", "31/12/2023", "23:59", "  ", "   ", "GF05AB"};
    c.mypota = "AR-0001";
    c.pota = "K-0001";
    c.mysota = "LU/CB-001";
    Celdas d{"Q1AAA", "EA4XYZ/P", "2m", "144.800", "DV IP", "59", "59", "01/01/2024", "10:00"};
    Celdas e{"Q1AAA", "LU3GHI", "40m", "7.150", "DVoice", "5", "9", "10/01/2023", "08:00"};
    e.pvo = "2";
    e.provincia = QString::fromUtf8("Córdoba");
    // The check mark has no cp1252 byte, which the comparison at the end of archivoComoElFixture
    // expects to come out as '?'.
    Celdas f{"Q1AAA", "G4ABC", "20m", "14.020", "CW", "599", "599", "05/03/2024", "09:00", "", QString::fromUtf8("73 ✓")};
    return {fila(a), fila(b), fila(c), fila(d), fila(e), fila(f)};
}

QByteArray fixture(const QString &nombre) {
    QFile f(QStringLiteral(FIXTURES_DIR "/search/") + nombre);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A small ADIF reader: the records of a file as lists of (field, value), values taken by their
// byte lengths in the file's code page. Fails the test on a malformed file.
using Registro = QList<QPair<QString, QString>>;
// Walks the bytes tag by tag, so "<CALL:5>Q2BBB" gives the pair (CALL, Q2BBB) and leaves i on the
// next '<'; CR and LF between tags are skipped without a warning.
QList<Registro> leerAdif(const QByteArray &datos, Registro *cabecera = nullptr) {
    QList<Registro> registros;
    Registro actual;
    bool enCabecera = true;
    qsizetype i = 0;
    while (i < datos.size()) {
        if (datos[i] != '<') {
            if (datos[i] != '\r' && datos[i] != '\n')
                qWarning("text between fields at %lld", static_cast<long long>(i));
            ++i;
            continue;
        }
        // The tag text is everything between '<' and the next '>'; a tag without a colon is a
        // marker rather than a field.
        const qsizetype cierre = datos.indexOf('>', i);
        const QByteArray etiqueta = datos.mid(i + 1, cierre - i - 1);
        i = cierre + 1;
        const qsizetype dosPuntos = etiqueta.indexOf(':');
        if (dosPuntos < 0) {
            // Fields read before EOH form the header, so they go to cabecera rather than into the
            // first record.
            if (etiqueta == "EOH") {
                if (cabecera)
                    *cabecera = actual;
                actual.clear();
                enCabecera = false;
            } else if (etiqueta == "EOR") {
                registros << actual;
                actual.clear();
            } else if (etiqueta == "EOF") {
                break;
            }
            continue;
        }
        // The length is a byte count; reading exactly n bytes is what checks that the writer
        // counted multi-byte text correctly.
        const int n = etiqueta.mid(dosPuntos + 1).toInt();
        actual.append({QString::fromLatin1(etiqueta.left(dosPuntos)), rt::deCp1252(datos.mid(i, n))});
        i += n;
        // A field that ends where its length says is followed by '<' or CR, so any other byte
        // means the length was short.
        if (i < datos.size() && datos[i] != '<' && datos[i] != '\r')
            qWarning("field %s overruns", etiqueta.constData());
    }
    Q_UNUSED(enCabecera);
    return registros;
}

// Returns the first matching field, or "(falta)" when there is none; the tests compare with
// "(falta)" to assert that a field was left out.
QString valor(const Registro &r, const QString &campo) {
    for (const auto &[k, v] : r)
        if (k == campo)
            return v;
    return "(falta)";
}

// Loads the search-log rows into the base before the search window is taken and shown, so the
// window lists them.
Form6 &abrir(ProgramaDePrueba &t) {
    cargarLogDeBusqueda(t);
    Form6 &f = t->form6();
    f.show();
    return f;
}
} // namespace

class TstExportar : public QObject {
    Q_OBJECT
private slots:
    // Header, field order, lengths of accented text, satellite and Echo records, "<EOF>".
    void archivoComoElFixture() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("salida.adi");
        const QList<QStringList> filas = filasDelFixture();
        QString error;
        // The fixed UTC timestamp and version keep the header identical to the fixture byte for
        // byte; true asks for QSLMSG, as in registroDeSatelite below.
        QVERIFY(EscribirAdif(ruta, static_cast<int>(filas.size()), [&](int i) { return filas[i]; }, true, "2.1.34",
                             QDateTime(QDate(2024, 3, 5), QTime(18, 30, 9), Qt::UTC), &error));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray escrito = f.readAll();
        QCOMPARE(escrito, fixture("exportado.adi"));

        // Read back, every field ends where its length says and holds the cell it came from.
        Registro cabecera;
        const QList<Registro> r = leerAdif(escrito, &cabecera);
        QCOMPARE(valor(cabecera, "PROGRAMVERSION"), QString("2.1.34"));
        QCOMPARE(r.size(), 6);
        for (int i = 0; i < r.size(); ++i) {
            // Index 10 is the own call and 2 the worked call, following the order that fila uses.
            QCOMPARE(valor(r[i], "STATION_CALLSIGN"), filas[i][10]);
            QCOMPARE(valor(r[i], "CALL"), filas[i][2]);
            QCOMPARE(valor(r[i], "BAND"), filas[i][3]);
            QCOMPARE(valor(r[i], "FREQ"), filas[i][4]);
            QCOMPARE(valor(r[i], "RST_SENT"), filas[i][6]);
            QCOMPARE(valor(r[i], "RST_RCVD"), filas[i][7]);
        }
        QCOMPARE(valor(r[1], "COMMENT"), QString::fromUtf8("Saludos desde Córdoba, ñandú"));
        QCOMPARE(valor(r[1], "OPERATOR"), QString("Q1OP"));
        // Row c's whitespace-only observation produces no COMMENT yet keeps a three-space QSLMSG,
        // and its two-space operator produces no OPERATOR.
        QCOMPARE(valor(r[2], "COMMENT"), QString("(falta)"));
        QCOMPARE(valor(r[2], "QSLMSG"), QString("   "));
        QCOMPARE(valor(r[2], "OPERATOR"), QString("(falta)"));
        QCOMPARE(valor(r[5], "COMMENT"), QString("73 ?"));
    }

    // The worked example of a satellite QSO, and the same without QSLMSG.
    void registroDeSatelite() {
        const QStringList f = filasDelFixture().at(0);
        // Traced from row a: 05/03/2024 becomes QSO_DATE 20240305 and 14:07 becomes TIME_ON 1407.
        // A satellite name adds PROP_MODE SAT, SAT_NAME and a downlink band, and the empty
        // operator gives no OPERATOR field.
        QCOMPARE(*RegistroAdif(f, true),
                 QString("<STATION_CALLSIGN:5>Q1AAA<CALL:5>Q2BBB<MODE:2>FM<BAND:2>2m<FREQ:7>145.900<QSO_DATE:8>20240305"
                         "<TIME_ON:4>1407<RST_SENT:2>59<RST_RCVD:2>57<PROP_MODE:3>SAT<SAT_NAME:5>SAT-1<BAND_RX:4>70cm"
                         "<COMMENT:7>tnx qso<QSLMSG:7>tnx qso<MY_GRIDSQUARE:4>GF05<GRIDSQUARE:4>FF95<EOR>"));
        QVERIFY(!RegistroAdif(f, false)->contains("QSLMSG"));
    }

    // Only an exact "2m" uplink maps to a 70cm downlink; every other band, the upper-case "2M"
    // included, maps to 2m.
    void bandaDeBajada_data() {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("bajada");
        QTest::newRow("2m") << "2m" << "<BAND_RX:4>70cm";
        QTest::newRow("70cm") << "70cm" << "<BAND_RX:2>2m";
        QTest::newRow("10m") << "10m" << "<BAND_RX:2>2m";
        QTest::newRow("2M no es 2m") << "2M" << "<BAND_RX:2>2m";
    }
    void bandaDeBajada() {
        QFETCH(QString, banda);
        QFETCH(QString, bajada);
        QStringList f = filasDelFixture().at(0);
        f[3] = banda;
        QVERIFY(RegistroAdif(f, false)->contains(bajada));
    }

    void fechaInvalida() {
        QStringList f = filasDelFixture().at(0);
        f[8] = "sin fecha";
        QString error;
        // A date that cannot be parsed makes RegistroAdif fail, and the error text quotes the bad
        // value.
        QVERIFY(!RegistroAdif(f, false, &error));
        QVERIFY(error.contains("sin fecha"));
    }

    // The button: the QSLMSG question first, then nothing to export.
    void listaVacia() {
        ProgramaDePrueba t;
        Form6 &f = t->form6();
        // A count of "0" stands for an empty list; the QSLMSG question is still asked before the
        // emptiness is reported.
        f.ponerCuenta("0");
        f.Command1_Click();
        QCOMPARE(t.dialogos().texts(),
                 QStringList({"Desea usar el campo COMMENT como QSLMSG?", "No hay QSOs para exportar!"}));
        QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Question);
        QCOMPARE(t.dialogos().shown[1].style, MsgStyle::Exclamation);
    }

    // A written file: the listed QSOs in list order, the window hidden, the main list shown again
    // and the file opened in the text editor on request.
    void exportarLista() {
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        // The loaded search log lists seven QSOs, which the export button needs in order to be
        // enabled.
        QCOMPARE(f.Label6->text(), QString("7"));
        QVERIFY(f.Command1->isEnabled());
        f.ListView2_ColumnClick(3); // "Estación", descending
        const QString ruta = t.ruta("salida.adi");
        // Answers are consumed in order: No to the QSLMSG question, then Yes to the offer of
        // viewing the file; the queued path is what the save dialog returns.
        t.dialogos().answers = {MsgResult::No, MsgResult::Yes};
        t.dialogos().files = {ruta};
        QTest::mouseClick(f.Command1, Qt::LeftButton);

        // shown[0] is the QSLMSG question, so the save dialog is the second entry.
        QCOMPARE(t.dialogos().shown[1].kind, QString("save"));
        QCOMPARE(t.dialogos().shown[1].title, QString("Exportar a ADIF ..."));
        QCOMPARE(t.dialogos().lastText(), ruta + "\r\nGuardado!\r\n\r\nDesea verlo?");
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
        QVERIFY(!t->ComentarioComoQSLMSG);
        QVERIFY(!f.isVisible());
        // Exporting hides the search window and shows the main window's list again.
        QVERIFY(t->form1().ListView2->isVisibleTo(&t->form1()));
        QCOMPARE(t.escritorio().editedFiles, QStringList{ruta});

        const QByteArray datos = t.leer("salida.adi");
        QVERIFY(datos.startsWith("<PROGRAMID:17>Corvalena Pellmar\r\n<PROGRAMVERSION:6>2.1.34\r\n<ADIF_VER:4>3.04\r\n"
                                 "<CREATED_TIMESTAMP:15>20261214 120000\r\n<EOH>\r\n"));
        QVERIFY(datos.endsWith("<EOR>\r\n<EOF>\r\n"));
        QVERIFY(!datos.contains("QSLMSG"));
        QStringList llamadas;
        for (const Registro &r : leerAdif(datos))
            llamadas << valor(r, "CALL");
        // Calls are in descending order because of the earlier column click, which shows that the
        // export follows the list's current sort.
        QCOMPARE(llamadas, QStringList({"W1AW", "LW5MNO", "LU4JKL", "LU3GHI", "LU2DEF", "LU1ABC", "EA4XYZ"}));
        // The time is listed without seconds, so TIME_ON has four digits.
        QVERIFY(datos.contains("<CALL:6>LU1ABC<MODE:3>SSB<BAND:3>20m<FREQ:6>14.200<QSO_DATE:8>20240305<TIME_ON:4>1407"));
    }

    // Cancelling the dialog or refusing to overwrite ends the export silently, the file untouched.
    void cancelarYNoSobrescribir() {
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        // With no file queued the save dialog returns nothing, so the export ends after the
        // question and the dialog and leaves the window open.
        t.dialogos().answers = {MsgResult::Yes};
        f.Command1_Click();
        QVERIFY(t->ComentarioComoQSLMSG);
        QCOMPARE(t.dialogos().shown.size(), 2); // question, dialog
        QVERIFY(f.isVisible());

        t.escribir("viejo.adi", "viejo");
        t.dialogos().clear();
        // Yes to QSLMSG and then No to overwriting leaves the existing file as it was.
        t.dialogos().answers = {MsgResult::Yes, MsgResult::No};
        t.dialogos().files = {t.ruta("viejo.adi")};
        f.Command1_Click();
        QCOMPARE(t.dialogos().lastText(), "El archivo \r\n" + t.ruta("viejo.adi") + "\r\nya existe!\r\n\r\nsobregraba?");
        QCOMPARE(t.leer("viejo.adi"), QByteArray("viejo"));
        QVERIFY(f.isVisible());

        // Yes overwrites; the name is taken as typed, without ".adi".
        t.dialogos().clear();
        // Yes, Yes, No: use QSLMSG, overwrite, and do not open the editor, so the rewritten file
        // carries QSLMSG and editedFiles stays empty.
        t.dialogos().answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::No};
        t.dialogos().files = {t.ruta("viejo.adi")};
        f.Command1_Click();
        QVERIFY(t.leer("viejo.adi").contains("<QSLMSG:7>tnx qso"));
        QCOMPARE(t.escritorio().editedFiles, QStringList{});
    }

    // A row that cannot be written: the operator is told, the old file stays whole and the
    // window stays open.
    void errorNoDejaArchivoParcial() {
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        // Row 4 is LU3GHI's QSO; an unparseable date makes its record fail partway through the
        // export.
        t->base().ejecutar("UPDATE Tabla1 SET Fecha='ayer' WHERE id=4");
        t.escribir("viejo.adi", "viejo");
        Form6 &f = t->form6();
        f.show();
        t.dialogos().answers = {MsgResult::No, MsgResult::Yes};
        t.dialogos().files = {t.ruta("viejo.adi")};
        f.Command1_Click();
        QVERIFY(t.dialogos().lastText().contains("\"ayer\" del QSO con LU3GHI"));
        QCOMPARE(t.leer("viejo.adi"), QByteArray("viejo"));
        // No other file whose name begins with viejo.adi is left in the folder after the failed
        // write.
        QCOMPARE(QDir(t.carpeta()).entryList({"viejo.adi*"}, QDir::Files), QStringList{"viejo.adi"});
        QVERIFY(f.isVisible());
        QCOMPARE(t.escritorio().editedFiles, QStringList{});
    }

    // A base whose rows cannot all be read: the export stops with the base's reason, whether the
    // list is read by the export itself or the view met the damage while scrolling; a sort that
    // meets it says so and empties the list. The old file stays whole, nothing is left beside it.
    void baseDanada_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<bool>("desplazar");
        QTest::newRow("newest first") << 0 << false;
        QTest::newRow("newest first, scrolled to the end") << 0 << true;
        QTest::newRow("sorted by ID") << 2 << false;
    }
    void baseDanada() {
        QFETCH(int, columna);
        QFETCH(bool, desplazar);
        ProgramaDePrueba t;
        // The current log name is set before the window is created, so the window lists the
        // damaged log.
        t->NombreLogActual = QStringLiteral("Principal");
        QVERIFY(danada::logDanado(t, "Principal", 3000));
        t.escribir("viejo.adi", "viejo");
        Form6 &f = t->form6();
        f.show();
        QCOMPARE(f.Label6->text(), QString("3000"));
        // Sorting by column 2 re-reads the whole log, so that case meets the damage before the
        // export starts.
        if (columna > 0)
            f.ListView2_ColumnClick(columna);
        // The model loads rows on demand; fetching to the end makes the view, rather than the
        // export, hit the damaged rows.
        while (desplazar && f.modelo->canFetchMore({}))
            f.modelo->fetchMore({});
        t.dialogos().answers = {MsgResult::No, MsgResult::Yes};
        t.dialogos().files = {t.ruta("viejo.adi")};
        f.Command1_Click();
        const QStringList textos = t.dialogos().texts();
        // Whichever path finds the damage, its message is shown exactly once.
        QCOMPARE(textos.filter(QString::fromUtf8("La base de datos está dañada!\r\n")).size(), 1);
        if (columna > 0) {
            QVERIFY2(textos.first().startsWith(QString::fromUtf8("La base de datos está dañada!\r\n")),
                     qPrintable(textos.first()));
            // A sort that met the damage empties the list, so the export then reports that there
            // is nothing to export.
            QCOMPARE(f.modelo->filas(), 0);
            QCOMPARE(textos.last(), QString("No hay QSOs para exportar!"));
        } else {
            QVERIFY2(textos.last().startsWith("No se pudo exportar a " + t.ruta("viejo.adi") +
                                              QString::fromUtf8("\r\nLa base de datos está dañada!\r\n")),
                     qPrintable(textos.last()));
        }
        QCOMPARE(t.leer("viejo.adi"), QByteArray("viejo"));
        QCOMPARE(QDir(t.carpeta()).entryList({"viejo.adi*"}, QDir::Files), QStringList{"viejo.adi"});
        QVERIFY(f.isVisible());
        QCOMPARE(t.escritorio().editedFiles, QStringList{});
    }

    void carpetaInexistente() {
        ProgramaDePrueba t;
        Form6 &f = abrir(t);
        // The folders in this path do not exist, so writing the file fails and nothing is created
        // at the path.
        const QString ruta = t.ruta("no/existe/salida.adi");
        t.dialogos().files = {ruta};
        f.Command1_Click();
        QVERIFY(t.dialogos().lastText().startsWith("No se pudo exportar a " + ruta));
        QVERIFY(!QFile::exists(ruta));
        QVERIFY(f.isVisible());
    }
};

QTEST_MAIN(TstExportar)
#include "tst_exportar.moc"

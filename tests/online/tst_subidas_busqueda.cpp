// The uploads of the search window's listed QSOs to the online log service and to eQSL: the
// values of a row, the eQSL record, the reply markers with their colours and counts, and the
// window's runs against the test server (errors, stops, late replies, limits, busy state).
#include "../search/LogDeBusqueda.h"
#include "VentanaModal.h"
#include "Servicio.h"
#include "online/SubidaBusqueda.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeView>

namespace {
// A search-list row (FilaQSO) with the columns the uploads read.
QStringList fila(const QString &estacion, const QString &frec, const QString &modo, const QString &fecha,
                 const QString &hora, const QString &obs = {}, const QString &sat = {}, const QString &banda = "20m") {
    // Twenty-two empty columns; only the ones below are filled, so columns 7, 11, 13 to 15 and 17
    // to 21 stay empty. Column 2 is read as the worked call (sucall, CALL), column 10 as the own
    // call (micall, STATION_CALLSIGN), 8 and 9 as date and time, 12 as remarks and 16 as satellite
    // name.
    QStringList f(22);
    f[0] = "nombre1";
    f[1] = "1";
    f[2] = estacion;
    // The band column is not always what gets sent: the "band from frequency" row passes "40m"
    // here with 14.074 and expects 20m back.
    f[3] = banda;
    f[4] = frec;
    f[5] = modo;
    f[6] = "59";
    f[8] = fecha;
    f[9] = hora;
    f[10] = "Q1AAA";
    f[12] = obs;
    f[16] = sat;
    return f;
}

// One block of the reply box: its text and the colour of its first fragment, packed so it compares
// directly with kRojo, kVerdeOscuro and the other colour constants.
struct Linea {
    QString texto;
    unsigned color;
};

// Walks the document's blocks in order. The colour is packed as red | green<<8 | blue<<16, so pure
// red (255,0,0) becomes 0x0000FF and pure blue (0,0,255) becomes 0xFF0000.
QList<Linea> lineas(QTextEdit *e) {
    QList<Linea> l;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
        // Only a final empty block is dropped: the one left after the last paragraph break.
        // Because of this, counts such as 1 + filas + 5 never include it, while empty blocks in
        // the middle are still listed.
        if (b.text().isEmpty() && !b.next().isValid())
            break;
        // An empty block has no fragment, so it is reported as black. A block with several colours
        // reports only its first fragment's colour.
        const QColor c = b.begin().atEnd() ? QColor(Qt::black) : b.begin().fragment().charFormat().foreground().color();
        l.append({b.text(), unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16});
    }
    return l;
}

// The same walk as lineas, keeping only the texts, for checks that ignore colour.
QStringList textos(QTextEdit *e) {
    QStringList t;
    for (const Linea &l : lineas(e))
        t << l.texto;
    return t;
}

// Adds n QSOs to the log "Principal".
void generar(ProgramaDePrueba &t, int n) {
    // All n inserts run in one transaction. Each call is distinct (LU0X, LU1X, ...) and is bound
    // as a parameter, while every other column is fixed. These rows are added to the log's own
    // rows, so preguntaDeLista expects 7 + n listed rows.
    t->base().transaccion([&] {
        for (int i = 0; i < n; ++i)
            t->base().ejecutar("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, \"Nombre Log\", "
                               "Frecuencia) VALUES ('SSB','20m','Q1AAA',?,'01/01/2020','10:00','59','Principal','14.200')",
                               {QStringLiteral("LU%1X").arg(i)});
    });
}

// Prepares the window for an upload: loads the search log, adds `extra` QSOs and points the
// services at `s`. It sets credentials containing &, @, =, #, % and a space; the upload tests
// check that these reach the server unchanged as user/pass and EQSL_USER/EQSL_PSWD.
Form6 &abrir(ProgramaDePrueba &t, const TestHttpServer &s, int extra = 0) {
    cargarLogDeBusqueda(t);
    generar(t, extra);
    servicio::apuntar(t, s);
    t->form2().Text8->setText("us&er");
    t->form2().Text7->setText("cl@ve &=#");
    t->form2().Text9->setText("eq user");
    t->form2().Text10->setText("p%ss");
    Form6 &f = t->form6();
    f.show();
    // Returns only once Command3 is enabled and the model has rows. Clicking an upload before the
    // list is filled would send nothing.
    servicio::esperar([&] { return f.Command3->isEnabled() && f.modelo->filas() > 0; });
    return f;
}

// A server answering each request with the reply its worked call maps to ("" = never).
void responderPorCall(TestHttpServer &s, const QByteArray &ruta, const QMap<QString, QByteArray> &tabla,
                      const QByteArray &porDefecto = "OK!") {
    // The table and the default reply are captured by value because the handler is stored in the
    // server and called after this function returns.
    s.on(ruta, [tabla, porDefecto](const TestHttpServer::Request &r) {
        // Online-log requests carry the call as sucall. eQSL requests carry it only inside
        // ADIFData, so the regex takes it from the record: "<CALL:6>LU1ABC<BAND:..." yields
        // "LU1ABC".
        QString call = consulta::valor(r, "sucall");
        if (call == "<ausente>")
            call = QRegularExpression("<CALL:\\d+>([^<]*)").match(consulta::valor(r, "ADIFData")).captured(1);
        const QByteArray cuerpo = tabla.value(call, porDefecto);
        auto res = servicio::respuesta(cuerpo, 200, "text/html; charset=utf-8");
        // An empty reply body marks the request as never answered, so the client waits until its
        // own time-out.
        res.never = cuerpo.isEmpty();
        return res;
    });
}
} // namespace

// Qt Test runs each private slot as one test. Each `_data` slot supplies the rows for the slot of
// the same name, read back with QFETCH.
class TstSubidasBusqueda : public QObject {
    Q_OBJECT
private slots:
    void filaSubida_data();
    void filaSubida();
    void registroEQSL_data();
    void registroEQSL();
    void clasificar_data();
    void clasificar();
    void subidaPvO();
    void tresErroresYContrasena();
    void respuestaTardia();
    void respuestasLargasYCortadas_data();
    void respuestasLargasYCortadas();
    void sinConexion_data();
    void sinConexion();
    void preguntaDeLista_data();
    void preguntaDeLista();
    void limiteDeFilas();
    void ocupadaYCierre();
    void subidaEQSL();
};

// Cases for ArmarFilaSubida: the band is taken from the frequency, the mode name is mapped, the
// prop field is chosen from the IP modes and the satellite column, and the time loses its colon
// (07:05 becomes 0705).
void TstSubidasBusqueda::filaSubida_data() {
    QTest::addColumn<QStringList>("fila");
    QTest::addColumn<bool>("comentario");
    QTest::addColumn<QStringList>("valores"); // micall sucall banda modo fecha hora rst x_qslMSG prop
    QTest::newRow("band from frequency") << fila("LU1ABC", "14.074", "FT8", "05/03/2024", "07:05", "", "", "40m")
                                         << false
                                         << QStringList{"Q1AAA", "LU1ABC", "20m", "FT8", "05/03/2024", "0705", "59", "", ""};
    // Frequencies with no band in the mapping, 5.3 and 1296.1 MHz here, give an empty band instead
    // of falling back to the row's 20m.
    QTest::newRow("5.3 MHz") << fila("A", "5.3", "SSB", "01/01/2024", "10:00") << false
                             << QStringList{"Q1AAA", "A", "", "SSB", "01/01/2024", "1000", "59", "", ""};
    QTest::newRow("1296 MHz") << fila("A", "1296.1", "SSB", "01/01/2024", "10:00") << false
                              << QStringList{"Q1AAA", "A", "", "SSB", "01/01/2024", "1000", "59", "", ""};
    QTest::newRow("70cm, 29 MHz edge") << fila("A", "435.000", "FM", "01/01/2024", "10:00") << false
                                       << QStringList{"Q1AAA", "A", "70cm", "FM", "01/01/2024", "1000", "59", "", ""};
    QTest::newRow("DVoice") << fila("A", "145.500", "DVoice", "01/01/2024", "10:00") << false
                            << QStringList{"Q1AAA", "A", "2m", "DV", "01/01/2024", "1000", "59", "", ""};
    // The IP modes ignore the frequency: 7.100 and an empty frequency both give 2m, with prop
    // INTERNET.
    QTest::newRow("DV IP") << fila("A", "7.100", "DV IP", "01/01/2024", "10:00") << false
                           << QStringList{"Q1AAA", "A", "2m", "DV", "01/01/2024", "1000", "59", "", "INTERNET"};
    QTest::newRow("Echo IP") << fila("A", "", "Echo IP", "01/01/2024", "10:00") << false
                             << QStringList{"Q1AAA", "A", "2m", "ECHO", "01/01/2024", "1000", "59", "", "INTERNET"};
    // With a satellite named, Echo gives prop ECHO while SSB gives SAT. The mode stays as written
    // ("Echo", not "ECHO").
    QTest::newRow("Echo satellite") << fila("A", "435.100", "Echo", "01/01/2024", "10:00", "", "AO-7") << false
                                    << QStringList{"Q1AAA", "A", "70cm", "Echo", "01/01/2024", "1000", "59", "", "ECHO"};
    QTest::newRow("SSB satellite") << fila("A", "145.900", "SSB", "01/01/2024", "10:00", "", "SO-50") << false
                                   << QStringList{"Q1AAA", "A", "2m", "SSB", "01/01/2024", "1000", "59", "", "SAT"};
    // Remarks go to x_qslMSG only when `comentario` is true. Characters such as &, # and = are
    // kept as-is in the field value.
    QTest::newRow("remarks as QSLMSG") << fila("A/P", "14.2", "SSB", "01/01/2024", "10:00", "a&b#c=d") << true
                                       << QStringList{"Q1AAA", "A/P", "20m", "SSB", "01/01/2024", "1000", "59", "a&b#c=d", ""};
    QTest::newRow("remarks not asked") << fila("A", "14.2", "SSB", "01/01/2024", "10:00", "a&b") << false
                                       << QStringList{"Q1AAA", "A", "20m", "SSB", "01/01/2024", "1000", "59", "", ""};
}

void TstSubidasBusqueda::filaSubida() {
    QFETCH(QStringList, fila);
    QFETCH(bool, comentario);
    QFETCH(QStringList, valores);
    const FilaSubida f = ArmarFilaSubida(fila, comentario);
    // The nine fields are compared in the order given in the `valores` column comment.
    QCOMPARE((QStringList{f.micall, f.sucall, f.banda, f.modo, f.fecha, f.hora, f.rst, f.x_qslMSG, f.prop}), valores);
}

// Expected ADIF records. Each field is written <NAME:length>value, the date dd/mm/yyyy becomes
// yyyymmdd (05/03/2024 gives 20240305), and every record ends with <EOR><EOF>.
void TstSubidasBusqueda::registroEQSL_data() {
    QTest::addColumn<QStringList>("fila");
    QTest::addColumn<bool>("comentario");
    QTest::addColumn<QString>("registro");
    QTest::newRow("plain, no remarks")
        << fila("LU1ABC", "14.200", "SSB", "05/03/2024", "07:05") << true
        << "<STATION_CALLSIGN:5>Q1AAA<CALL:6>LU1ABC<BAND:3>20m<MODE:3>SSB<QSO_DATE:8>20240305<TIME_ON:4>0705<EOR><EOF>";
    // Echo IP is sent as MODE FM with PROP_MODE ECH, whereas DV IP below becomes DIGITALVOICE with
    // no PROP_MODE.
    QTest::newRow("Echo IP") << fila("A", "145.000", "Echo IP", "01/01/2024", "10:00") << false
                             << "<STATION_CALLSIGN:5>Q1AAA<CALL:1>A<BAND:2>2m<MODE:2>FM<QSO_DATE:8>20240101"
                                "<TIME_ON:4>1000<PROP_MODE:3>ECH<EOR><EOF>";
    QTest::newRow("DV IP, 5.3 MHz empty band") << fila("A", "5.3", "DV IP", "01/01/2024", "10:00") << false
                                               << "<STATION_CALLSIGN:5>Q1AAA<CALL:1>A<BAND:0><MODE:12>DIGITALVOICE"
                                                  "<QSO_DATE:8>20240101<TIME_ON:4>1000<EOR><EOF>";
    // Lengths count characters, not UTF-8 bytes: "gracias & ñ" is 11 characters, although ñ takes
    // two bytes. COMMENT is written whenever there are remarks, and QSLMSG only when comentario is
    // true. The first row, with comentario true but no remarks, has neither.
    QTest::newRow("satellite, comment and qslmsg")
        << fila("A", "435.1", "SSB", "01/01/2024", "10:00", QString::fromUtf8("gracias & ñ"), "AO-7") << true
        << QString::fromUtf8("<STATION_CALLSIGN:5>Q1AAA<CALL:1>A<BAND:4>70cm<MODE:3>SSB<QSO_DATE:8>20240101"
                             "<TIME_ON:4>1000<PROP_MODE:3>SAT<SAT_NAME:4>AO-7<COMMENT:11>gracias & ñ"
                             "<QSLMSG:11>gracias & ñ<EOR><EOF>");
    QTest::newRow("comment without qslmsg") << fila("A", "7.1", "CW", "01/01/2024", "10:00", "x") << false
                                            << "<STATION_CALLSIGN:5>Q1AAA<CALL:1>A<BAND:3>40m<MODE:2>CW"
                                               "<QSO_DATE:8>20240101<TIME_ON:4>1000<COMMENT:1>x<EOR><EOF>";
}

void TstSubidasBusqueda::registroEQSL() {
    QFETCH(QStringList, fila);
    QFETCH(bool, comentario);
    QFETCH(QString, registro);
    QCOMPARE(RegistroEQSL(fila, comentario), registro);
    // The header is the fixed program text, the version and <EOH>. subidaEQSL expects the same
    // text for version 2.1.34 at the head of every ADIFData.
    QCOMPARE(CabeceraEQSL("2.1.34"), QString("Corvalen Pellmar Ver 2.1.34<EOH>"));
}

// Reply texts mapped to a colour, an abort flag and six counters. The counter order is given in
// the `cuentas` column comment.
void TstSubidasBusqueda::clasificar_data() {
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<unsigned>("color");
    QTest::addColumn<bool>("abortar");
    QTest::addColumn<QList<int>>("cuentas"); // errPvO errEQSL cargPvO dupPvO cargEQSL dupEQSL
    QTest::newRow("loaded") << "LU1ABC OK! Guardado" << kVerdeOscuro << false << QList<int>{0, 0, 1, 0, 0, 0};
    QTest::newRow("duplicate") << "LU1ABC duplicado!" << kRojo << false << QList<int>{0, 0, 0, 1, 0, 0};
    // A reply starting "Error" raises both the online-log and the eQSL error counters, while "Call
    // ni Alias" raises only the online-log one.
    QTest::newRow("error") << "Error: fecha" << kRojo << false << QList<int>{1, 1, 0, 0, 0, 0};
    QTest::newRow("call ni alias") << "Call ni Alias" << kRojo << false << QList<int>{1, 0, 0, 0, 0, 0};
    // The password and membership replies abort the run but touch no counter.
    QTest::newRow("password") << QString::fromUtf8("Error de Contraseña!") << kRojo << true << QList<int>{0, 0, 0, 0, 0, 0};
    QTest::newRow("not a member") << "NO existe en PvO!" << kRojo << true << QList<int>{0, 0, 0, 0, 0, 0};
    QTest::newRow("eqsl loaded") << "Result: 1 out of 1 records added" << kVerdeOscuro << false << QList<int>{0, 0, 0, 0, 1, 0};
    // An eQSL duplicate stays dark green, unlike the online log's "duplicado!" reply, which is
    // red.
    QTest::newRow("eqsl duplicate") << "Result: 0 out of 1 Duplicate" << kVerdeOscuro << false << QList<int>{0, 0, 0, 0, 0, 1};
    // Matching is case-sensitive: "error: ok!" hits no marker, so it gets the dark green default
    // and no counts.
    QTest::newRow("case matters") << "error: ok!" << kVerdeOscuro << false << QList<int>{0, 0, 0, 0, 0, 0};
}

void TstSubidasBusqueda::clasificar() {
    QFETCH(QString, respuesta);
    QFETCH(unsigned, color);
    QFETCH(bool, abortar);
    QFETCH(QList<int>, cuentas);
    const ClasificacionRespuesta c = ClasificarRespuestaWeb(respuesta);
    QCOMPARE(c.color, color);
    QCOMPARE(c.abortar, abortar);
    QCOMPARE((QList<int>{c.erroresPvO, c.erroresEQSL, c.cargadosPvO, c.duplicadosPvO, c.cargadosEQSL, c.duplicadosEQSL}),
             cuentas);
}

// The fixture log: every listed row sent in list order, with its values whole; the replies in
// their colours, the counts, the end lines; "Cerrar" disabled while it runs.
void TstSubidasBusqueda::subidaPvO() {
    TestHttpServer s;
    QVERIFY(s.listen());
    // Starts true and is ANDed at every request, so it stays true only if Command7 was disabled at
    // each one. The null check on `ventana` skips any request made before abrir returns.
    bool cerrarDuranteSubida = true;
    ProgramaDePrueba t;
    Form6 *ventana = nullptr;
    s.on("/php/corvalen2Pellmar.php", [&](const TestHttpServer::Request &r) {
        if (ventana)
            cerrarDuranteSubida = cerrarDuranteSubida && !ventana->Command7->isEnabled();
        const QString call = consulta::valor(r, "sucall");
        // Every call is acknowledged except EA4XYZ, which gets the duplicate reply. That gives the
        // 6 loaded and 1 duplicate checked below.
        return servicio::respuesta(call == "EA4XYZ" ? "EA4XYZ duplicado!" : (call + " OK!").toUtf8());
    });
    Form6 &f = abrir(t, s);
    ventana = &f;
    // The single answer goes to the COMMENT question. Yes makes each row's remarks travel as
    // x_qslMSG, which is checked for EA4XYZ ("100% copy").
    t.dialogos().answers = {MsgResult::Yes}; // COMMENT as QSLMSG
    const int filas = f.modelo->filas();
    QCOMPARE(filas, 7);
    QStringList calls;
    // filaLista is 1-based, and column 2 is the worked call. These calls give the expected send
    // order.
    for (int n = 1; n <= filas; ++n)
        calls << f.filaLista(n)[2];
    f.Command6_Click();
    // Only the COMMENT question appears: the list has fewer than 51 rows and no reply is an error,
    // so no other box is shown.
    QCOMPARE(t.dialogos().texts(), QStringList({"Desea usar el campo COMMENT como QSLMSG?"}));
    QVERIFY(cerrarDuranteSubida);
    QVERIFY(f.Command7->isEnabled());
    QCOMPARE(s.requests.size(), filas);
    QStringList enviados;
    for (const auto &r : s.requests) {
        // Every request must carry exactly these keys, in this order.
        QCOMPARE(consulta::claves(r), QStringList({"user", "pass", "micall", "sucall", "banda", "modo", "fecha", "hora",
                                                   "rst", "x_qslMSG", "prop"}));
        // The credentials arrive decoded to exactly what was typed, so & = # and the space did not
        // split or alter the fields.
        QCOMPARE(consulta::valor(r, "user"), QString("us&er"));
        QCOMPARE(consulta::valor(r, "pass"), QString("cl@ve &=#"));
        enviados << consulta::valor(r, "sucall");
    }
    QCOMPARE(enviados, calls);
    const int i2 = calls.indexOf("EA4XYZ");
    QCOMPARE(consulta::valor(s.requests[i2], "x_qslMSG"), QString("100% copy"));
    QCOMPARE(consulta::valor(s.requests[i2], "fecha"), QString("01/01/2024"));
    QCOMPARE(consulta::valor(s.requests[i2], "banda"), QString("40m"));
    QCOMPARE(f.Frame5->title(), QString("Respuesta de Pvonet ..."));
    QVERIFY(f.Frame5->isVisible());
    const QList<Linea> l = lineas(f.RichTextBox1);
    QCOMPARE(l.first().texto, QString("Conectando con PvO ..."));
    QCOMPARE(l.first().color, kNegro);
    // One "Conectando" line, one reply line per row, then five closing lines: 1 + 7 + 5 = 13
    // lines.
    QCOMPARE(l.size(), 1 + filas + 5);
    for (int n = 0; n < filas; ++n) {
        const bool dup = calls[n] == "EA4XYZ";
        QCOMPARE(l[1 + n].texto, dup ? QString("EA4XYZ duplicado!") : calls[n] + " OK!");
        QCOMPARE(l[1 + n].color, dup ? kRojo : kVerdeOscuro);
    }
    QStringList fin;
    for (int n = 1 + filas; n < l.size(); ++n) {
        fin << l[n].texto;
        QCOMPARE(l[n].color, kAzulOscuro);
    }
    // Twenty-eight dashes frame the counts. Loaded 6 + duplicates 1 add up to the 7 rows.
    QCOMPARE(fin, QStringList({QString(28, '-'), "QSOs   Cargados: 6", "QSOs Duplicados: 1", "Desconectado de PvO.",
                               QString(28, '-')}));
    // The progress bar counts the duplicate row too, so it reaches the full row count.
    QCOMPARE(f.ProgressBar1->value(), filas);
    QVERIFY(!f.RichTextBox1->toPlainText().contains("cl@ve"));
    // After the run, both uploads and the search are enabled again.
    QVERIFY(f.Command6->isEnabled() && f.Command8->isEnabled() && f.Command3->isEnabled());
    // The alternative host while UrlServicio is set, the main one while it is empty.
    TestHttpServer otro;
    QVERIFY(otro.listen());
    otro.onAny([](const TestHttpServer::Request &) { return servicio::respuesta("OK!"); });
    // While UrlServicio is set, the next run goes to `otro`, and `s` must receive nothing more.
    // The count check after the third run (2 * filas) confirms this.
    t->Direcciones.pvoAlternativa = otro.baseUrl();
    f.Command6_Click();
    QCOMPARE(otro.requests.size(), filas);
    t->UrlServicio.clear();
    f.Command6_Click();
    QCOMPARE(s.requests.size(), 2 * filas);
}

void TstSubidasBusqueda::tresErroresYContrasena() {
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    // Captured by reference, so each change below alters the replies of the next run without a new
    // handler.
    QByteArray respuesta = "Error: fecha";
    s.onAny([&](const TestHttpServer::Request &) { return servicio::respuesta(respuesta); });
    Form6 &f = abrir(t, s);
    f.Command6_Click();
    // Only 3 of the 7 rows are sent: the third "Error" reply stops the upload and shows the box
    // below.
    QCOMPARE(s.requests.size(), 3);
    QCOMPARE(t.dialogos().texts().last(),
             QString::fromUtf8("Se prdujeron 3 Errores en la subida a PvO \r\nreviste los parámetros"));
    // The last line is the dash rule, so the second-to-last line is the disconnect line.
    QCOMPARE(textos(f.RichTextBox1).last(2).first(), QString("Desconectado de PvO."));
    // The next upload starts from zero errors again.
    s.requests.clear();
    // "Call ni Alias" counts as an online-log error too. Reaching 3 requests again shows the
    // counter restarted at zero.
    respuesta = "Call ni Alias";
    f.Command6_Click();
    QCOMPARE(s.requests.size(), 3);
    // A wrong password stops the upload after its reply, with no box.
    s.requests.clear();
    t.dialogos().clear();
    // The literal is split after the escape because 'a' is a hex digit: "\xb1a" would be parsed as
    // one escape instead of ñ followed by 'a'.
    respuesta = "Error de Contrase\xc3\xb1""a!";
    // The eQSL upload stops after one request. Although the reply contains "Error", the password
    // reply aborts without an error box.
    f.Command8_Click();
    QCOMPARE(s.requests.size(), 1);
    QCOMPARE(t.dialogos().texts(), QStringList({"Desea usar el campo COMMENT como QSLMSG?"}));
    QCOMPARE(textos(f.RichTextBox1).last(2).first(), QString("Desconectado de eQSL."));
}

// A reply that comes after its row's time-out is neither shown nor counted, nor ends the next
// row's wait; the unanswered row itself is neither counted nor shown. The rows answered at once
// wait far longer than any load delays a reply; the late and the unanswered row have their
// time-out fire as the server holds their request, and the late reply leaves only after it.
void TstSubidasBusqueda::respuestaTardia() {
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    Form6 &f = abrir(t, s);
    // The long interval means rows answered at once never time out, even on a loaded machine.
    constexpr int kEspera = 60000;
    f.Timer2->setInterval(kEspera);
    int vencidas = 0;
    // Counts the time-outs and restores the full wait for the next row. The connection is removed
    // after the run so that later time-outs do not touch the captured locals.
    const auto vencida = connect(f.Timer2, &QTimer::timeout, &f, [&] {
        ++vencidas;
        f.Timer2->setInterval(kEspera); // the next row waits the whole time again
    });
    QStringList calls;
    for (int n = 1; n <= f.modelo->filas(); ++n)
        calls << f.filaLista(n)[2];
    s.on("/php/corvalen2Pellmar.php", [&](const TestHttpServer::Request &r) {
        const QString call = consulta::valor(r, "sucall");
        auto res = servicio::respuesta("OK!", 200, "text/html; charset=utf-8");
        // The first call gets a late reply, 1 ms after its time-out. The second never gets an
        // answer.
        if (call == calls[0] || call == calls[1]) {
            // The row's time-out is due now; the late reply's timer, due after it, fires after it.
            f.Timer2->start(0);
            res.body = "tarde OK!";
            res.delayMs = 1;
            res.never = call == calls[1];
        }
        return res;
    });
    f.Command6_Click();
    disconnect(vencida);
    // Exactly two time-outs: one per held row. Every other row ended on its reply.
    QCOMPARE(vencidas, 2);
    QCOMPARE(s.requests.size(), calls.size());
    const QStringList t2 = textos(f.RichTextBox1);
    QVERIFY(!t2.contains("tarde OK!"));
    // Only the rows answered at once show "OK!" and are counted: 7 rows - 2 gives 5.
    QCOMPARE(t2.count("OK!"), calls.size() - 2);
    QVERIFY(t2.contains(QString("QSOs   Cargados: %1").arg(calls.size() - 2)));
    QCOMPARE(f.ProgressBar1->value(), calls.size() - 2);
    // Gives the held late reply time to arrive. The log must not change after the run has ended.
    QTest::qWait(100);
    QCOMPARE(textos(f.RichTextBox1), t2);
}

void TstSubidasBusqueda::respuestasLargasYCortadas_data() {
    QTest::addColumn<bool>("eqsl");
    QTest::newRow("online log service") << false;
    QTest::newRow("eQSL") << true;
}

// A 50 MB one-line reply, and one cut short, are failed rows: neither shown nor counted, and the
// upload goes on with the next row.
void TstSubidasBusqueda::respuestasLargasYCortadas() {
    QFETCH(bool, eqsl);
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    Form6 &f = abrir(t, s);
    const int filas = f.modelo->filas();
    // Counts requests across the whole run, so only the first and second replies are damaged.
    int n = 0;
    s.onAny([&](const TestHttpServer::Request &) {
        // This body contains both "OK!" and "Result: 1", so the same reply is counted as loaded by
        // either upload.
        auto r = servicio::respuesta("OK! Result: 1 ");
        if (++n == 1)
            r.streamBytes = 50LL * 1024 * 1024;
        else if (n == 2)
            r.declaredLength = 400;
        return r;
    });
    eqsl ? f.Command8_Click() : f.Command6_Click();
    QCOMPARE(s.requests.size(), filas);
    const QStringList texto = textos(f.RichTextBox1);
    // The two damaged replies are not counted: filas - 2 loaded.
    QVERIFY(texto.contains(QString("QSOs   Cargados: %1").arg(filas - 2)));
    // Each failed row is listed in red with its reason.
    QList<Linea> fallidas;
    for (const Linea &l : lineas(f.RichTextBox1))
        if (l.color == kRojo)
            fallidas << l;
    QCOMPARE(fallidas.size(), 2);
    QCOMPARE(fallidas[0].texto, QString("Respuesta demasiado larga"));
    QCOMPARE(fallidas[1].texto, QString::fromUtf8("El servidor cerró la conexión"));
    // No connection box appears, because a damaged reply fails only its row and does not stop the
    // upload.
    QVERIFY(t.dialogos().texts().filter("conect").isEmpty());
    QCOMPARE(f.ProgressBar1->value(), filas - 2);
    // The 50 MB body is not copied into the reply box.
    QVERIFY(f.RichTextBox1->toPlainText().size() < 10000);
    QVERIFY(f.Command6->isEnabled() && f.Command8->isEnabled());
}

void TstSubidasBusqueda::sinConexion_data() {
    QTest::addColumn<bool>("eqsl");
    QTest::addColumn<QString>("caso");
    // For the lost case, 2 answered requests means the third row is the first refused.
    QTest::addColumn<int>("atendidas"); // requests answered before the server is gone
    for (const bool eqsl : {false, true}) {
        const char *s = eqsl ? "eQSL, " : "online log service, ";
        QTest::newRow(QByteArray(s + QByteArray("refused")).constData()) << eqsl << "rechazada" << 0;
        QTest::newRow(QByteArray(s + QByteArray("TLS failure")).constData()) << eqsl << "tls" << 0;
        QTest::newRow(QByteArray(s + QByteArray("lost at the third row")).constData()) << eqsl << "perdida" << 2;
    }
}

// A request that reaches no server stops the upload with one message that gives the reason and
// where it stopped; no further row is sent.
void TstSubidasBusqueda::sinConexion() {
    QFETCH(bool, eqsl);
    QFETCH(QString, caso);
    QFETCH(int, atendidas);
    TestHttpServer s;
    QVERIFY(s.listen());
    // A plain TCP server that answers each request by hand. Content-Length 14 matches the 14
    // characters of "OK! Result: 1 ".
    QTcpServer otro;
    QVERIFY(otro.listen(QHostAddress::LocalHost, 0));
    int conexiones = 0;
    connect(&otro, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *c = otro.nextPendingConnection()) {
            ++conexiones;
            connect(c, &QTcpSocket::readyRead, c, [c] {
                c->readAll();
                c->write("HTTP/1.1 200 OK\r\nContent-Length: 14\r\nConnection: close\r\n\r\nOK! Result: 1 ");
                c->disconnectFromHost();
            });
            // After the `atendidas`-th connection the server stops listening, so the next
            // connection is refused. The expected count of 2 for two answered rows relies on each
            // request opening its own connection. With 0 this never triggers.
            if (conexiones == atendidas)
                otro.close(); // the next request is refused
        }
    });
    // In the TLS case, https against this plain server fails the handshake after one accepted
    // connection. This is why that case expects 1 connection.
    const QString base =
        QStringLiteral("%1://127.0.0.1:%2").arg(caso == "tls" ? "https" : "http").arg(otro.serverPort());
    // In the refused case, nothing listens on the port from the start.
    if (caso == "rechazada")
        otro.close();
    ProgramaDePrueba t;
    Form6 &f = abrir(t, s);
    // All three service addresses point at `otro`, so `s` must receive nothing.
    t->Direcciones.pvo = t->Direcciones.pvoAlternativa = t->Direcciones.eqsl = base;
    // No declines the COMMENT question so the upload starts.
    t.dialogos().answers = {MsgResult::No};
    eqsl ? f.Command8_Click() : f.Command6_Click();
    QCOMPARE(s.requests.size(), 0);
    QCOMPARE(conexiones, caso == "tls" ? 1 : atendidas);
    // Exactly two dialogs: the COMMENT question and one exclamation. Each failed row does not get
    // its own box.
    QCOMPARE(t.dialogos().shown.size(), 2); // the COMMENT question, then the one message
    QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
    const QString servicio = eqsl ? "eQSL" : "PvO";
    const QString mensaje = t.dialogos().lastText();
    if (atendidas == 0) {
        // The message begins with the service name and the reason. With nothing sent, it ends
        // saying no QSO arrived.
        QVERIFY2(mensaje.startsWith(QString::fromUtf8("No se pudo conectar con %1: ").arg(servicio)), qPrintable(mensaje));
        QVERIFY(mensaje.endsWith(QString::fromUtf8("\r\nNingún QSO llegó al servicio.")));
    } else {
        // "desde el 3" numbers rows from 1: rows 1 and 2 were answered, so row 3 is the first
        // lost.
        QCOMPARE(mensaje, QString::fromUtf8("Se perdió la conexión con %1: Conexión rechazada por el servidor\r\n"
                                            "Los QSOs desde el 3 no llegaron al servicio.")
                              .arg(servicio));
    }
    // Neither the server address nor either password may appear in the message.
    QVERIFY(!mensaje.contains("127.0.0.1"));
    QVERIFY(!mensaje.contains("p%ss") && !mensaje.contains("cl@ve"));
    const QStringList texto = textos(f.RichTextBox1);
    QVERIFY(texto.contains(QString("QSOs   Cargados: %1").arg(atendidas)));
    QCOMPARE(f.ProgressBar1->value(), atendidas);
    QVERIFY(f.Command6->isEnabled() && f.Command8->isEnabled() && f.Command7->isEnabled());
    // The window is no longer uploading after the failure, and every button is enabled again.
    QVERIFY(!f.subiendo());
}

void TstSubidasBusqueda::preguntaDeLista_data() {
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("pregunta");
    // 43 extra + 7 = 50 rows, with no question. 44 + 7 = 51 rows asks first.
    QTest::newRow("50") << 43 << false;
    QTest::newRow("51") << 44 << true;
}

void TstSubidasBusqueda::preguntaDeLista() {
    QFETCH(int, extra);
    QFETCH(bool, pregunta);
    TestHttpServer s;
    QVERIFY(s.listen());
    s.onAny([](const TestHttpServer::Request &) { return servicio::respuesta("OK!"); });
    ProgramaDePrueba t;
    Form6 &f = abrir(t, s, extra);
    QCOMPARE(f.modelo->filas(), 7 + extra);
    // With 50 rows, Cancel goes to the COMMENT question, and the upload still sends every row.
    t.dialogos().answers = {MsgResult::Cancel};
    f.Command6_Click();
    if (pregunta) {
        QCOMPARE(t.dialogos().shown.first().text,
                 QString("Más de 50 QSOs para subir!\r\n\r\npuede que domore mucho tiempo, prosigue o Cancela?\r\n\r\n"
                         "SUGERENCIA: Filre por fecha para subilos en etapas"));
        QCOMPARE(t.dialogos().shown.first().buttons, MsgButtons::OkCancel);
        // Cancel on the list question sends nothing.
        QVERIFY(s.requests.isEmpty());
        t.dialogos().clear();
        // Ok continues past the list question. No then declines the COMMENT question.
        t.dialogos().answers = {MsgResult::Ok, MsgResult::No};
        f.Command6_Click();
    }
    QCOMPARE(s.requests.size(), 7 + extra);
}

void TstSubidasBusqueda::limiteDeFilas() {
    TestHttpServer s;
    QVERIFY(s.listen());
    s.onAny([](const TestHttpServer::Request &) { return servicio::respuesta("OK!"); });
    ProgramaDePrueba t;
    // 7 log rows plus 1994 added rows give 2001 listed rows.
    Form6 &f = abrir(t, s, 2001 - 7);
    QCOMPARE(f.modelo->filas(), 2001);
    t.dialogos().answers = {MsgResult::Ok, MsgResult::No};
    f.Command6_Click();
    // Only the first 2000 rows are sent. The one over the limit is not.
    QCOMPARE(s.requests.size(), 2000);
    const QStringList l = textos(f.RichTextBox1);
    QCOMPARE(l.last(), QString("Desconectado de PvO."));
    // At the limit the line before the disconnect line is not a count line.
    QVERIFY(!l.last(2).first().startsWith("QSOs"));
    QVERIFY(f.Command7->isEnabled());
}

// While one upload runs the window is busy: the other upload, the search and the sort wait; a
// close stops the upload after the reply in flight, writes its end lines, then closes.
void TstSubidasBusqueda::ocupadaYCierre() {
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    Form6 *ventana = nullptr;
    // One entry per request: whether any of the two uploads, the search or Frame3 was enabled at
    // that moment.
    QList<bool> libres;
    int respondidas = 0;
    s.onAny([&](const TestHttpServer::Request &) {
        if (ventana) {
            libres << (ventana->Command6->isEnabled() || ventana->Command8->isEnabled() ||
                       ventana->Command3->isEnabled() || ventana->Frame3->isEnabled());
            if (++respondidas == 2)
                QTimer::singleShot(0, ventana, [ventana] { ventana->close(); });
        }
        auto r = servicio::respuesta("Result: 1");
        // Each reply takes 20 ms, so the check at 30 ms lands while the upload is running.
        r.delayMs = 20;
        return r;
    });
    cargarLogDeBusqueda(t);
    servicio::apuntar(t, s);
    // Only eQSL credentials are set, because only the eQSL upload is started here.
    t->form2().Text9->setText("u");
    t->form2().Text10->setText("p");
    Form6 &f = t->form6();
    ventana = &f;
    bool cerrarHabilitado = false;
    // Arguments: the window, the condition to wait for (Command3 enabled), the step that starts
    // the upload, and how the window runs. The checks require that the run reports no error and
    // that the window is not open after the step.
    const CorridaModal c = correrModal([&f]() -> QDialog * { return &f; }, [&f] { return f.Command3->isEnabled(); },
                                       [&] {
                                           QTimer::singleShot(30, &f, [&] { cerrarHabilitado = f.Command7->isEnabled(); });
                                           f.Command8_Click();
                                       },
                                       [&f] { f.exec(); });
    QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
    QVERIFY(!c.abiertaTrasPaso);
    QVERIFY(!f.isVisible());
    QCOMPARE(s.requests.size(), 2);
    QVERIFY(!libres.contains(true));
    QVERIFY(cerrarHabilitado);
    QCOMPARE(textos(f.RichTextBox1).last(2).first(), QString("Desconectado de eQSL."));
    // The two "Result: 1" replies answered before the close are both counted.
    QVERIFY(textos(f.RichTextBox1).contains("QSOs   Cargados: 2"));
}

void TstSubidasBusqueda::subidaEQSL() {
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    // The LU1ABC reply contains both "records added" and "Duplicate". It is counted as a
    // duplicate, which gives filas - 1 loaded and 1 duplicate.
    responderPorCall(s, "/qslcard/importADIF.cfm", {{"LU1ABC", "Result: 0 out of 1 records added Duplicate"}},
                     "Result: 1 out of 1 records added");
    Form6 &f = abrir(t, s);
    t.dialogos().answers = {MsgResult::No};
    f.Command8_Click();
    const int filas = f.modelo->filas();
    QCOMPARE(s.requests.size(), filas);
    for (int n = 0; n < filas; ++n) {
        const auto &r = s.requests[n];
        // Each request carries exactly these three keys.
        QCOMPARE(consulta::claves(r), QStringList({"ADIFData", "EQSL_USER", "EQSL_PSWD"}));
        QCOMPARE(consulta::valor(r, "ADIFData"),
                 "Corvalen Pellmar Ver 2.1.34<EOH>" + RegistroEQSL(f.filaLista(n + 1), false));
        QCOMPARE(consulta::valor(r, "EQSL_USER"), QString("eq user"));
        QCOMPARE(consulta::valor(r, "EQSL_PSWD"), QString("p%ss"));
    }
    const QList<Linea> l = lineas(f.RichTextBox1);
    QCOMPARE(f.Frame5->title(), QString("Respuesta de Log eQSL ..."));
    QCOMPARE(l[0].texto, QString("Conectando con eQSL ..."));
    // The eQSL rule has 26 dashes, against 28 for the online log.
    QCOMPARE(l[1].texto, QString(26, '-'));
    const QString reg = RegistroEQSL(f.filaLista(1), false);
    // Each sent record is shown in dark blue as its first 75 characters plus " ...", followed by
    // its reply line.
    QCOMPARE(l[2].texto, reg.left(75) + " ...");
    QCOMPARE(l[2].color, kAzulOscuro);
    QCOMPARE(l[3].color, kVerdeOscuro);
    const QStringList t2 = textos(f.RichTextBox1);
    QVERIFY(t2.contains(QString("QSOs   Cargados: %1").arg(filas - 1)));
    QVERIFY(t2.contains("QSOs Duplicados: 1"));
    // The dash rule is last, so the disconnect line is second to last.
    QCOMPARE(t2.at(t2.size() - 2), QString("Desconectado de eQSL."));
    QVERIFY(f.Command8->isEnabled());
}

// Creates the application object and runs every test slot.
QTEST_MAIN(TstSubidasBusqueda)
#include "tst_subidas_busqueda.moc"

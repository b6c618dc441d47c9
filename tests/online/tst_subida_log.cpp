// The whole-log upload and confirmation check: the scan of a small fixture log, the question,
// the requests in order, the states written only where the service said so for that QSO, the
// progress lines, the reload, the limits, the time-out and the stops.
#include "Servicio.h"
#include "contestadmin/Form13.h"
#include "online/SubidaLog.h"

#include <QListWidget>

#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeWidget>

namespace {
// One Tabla1 row, its fields in the order the insert binds them.
struct Q {
    QString log, modo, banda, micall, estacion, fecha, hora, pvo, sat, argento;
};

void insertar(ProgramaDePrueba &t, const QList<Q> &qs) {
    // All rows go in one transaction; RSE and RSR are always 59.
    t->base().transaccion([&] {
        for (const Q &q : qs)
            t->base().ejecutar("INSERT INTO Tabla1 (\"Nombre Log\", Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, "
                               "RSR, PvO, Nombre_Sat, Argento) VALUES (?,?,?,?,?,?,?,'59','59',?,?,?)",
                               {q.log, q.modo, q.banda, q.micall, q.estacion, q.fecha, q.hora, q.pvo, q.sat, q.argento});
    });
}

// The fixture log "Diario" (in the config's LogenUso) and a QSO of another log.
void fixture(ProgramaDePrueba &t) {
    // The upload in subida reports 13 QSOs here, 2 non-Argentine (EA4XYZ and the blank Argento)
    // and 2 mobile (/MM and /MA), and sends 13 − 2 − 2 = 9; LU4DDD/M is sent although it ends in
    // /M.
    insertar(t, {
        {"Diario", "", "", "", "", "", "", "", "", ""}, // the log's header row
        {"Diario", "SSB", "20m", "LU9ABC", "", "01/01/2024", "10:00", "", "", "Capital"},
        {"Diario", "SSB", "20m", "LU9ABC", "LU1AAA", "02/01/2024", "10:00", "2", "", "Capital"},
        {"Diario", "SSB", "20m", "LU9ABC", "LU1AAB", "02/01/2024", "11:00", " 2 ", "", "Capital"},
        {"Diario", "SSB", "20m", "LU9ABC", "LU2BBB/MM", "03/01/2024", "10:00", "", "", "Chaco"},
        {"Diario", "SSB", "20m", "LU9ABC", "LU3CCC/MA", "03/01/2024", "11:00", "", "", "Chaco"},
        {"Diario", "SSB", "20m", "LU9ABC", "EA4XYZ", "04/01/2024", "10:00", "", "", ""},
        {"Diario", "SSB", "20m", "LU9ABC", "LU0ZZZ", "04/01/2024", "11:00", "", "", " "},
        // Candidates, oldest first; the dates sort as dates, not as texts.
        {"Diario", "SSB", "14.074.5", "LU9ABC", "LU4DDD/M", "05/01/2024", "10:00", "", "", "Chaco"},
        {"Diario", "CW", "40m", "LU9XYZ", "LU5EEE", "06/01/2024", "10:00", "0", "", "Salta"},
        {"Diario", "CW", "40M", "LU9ABC", "LU6FFF", "07/01/2024", "10:00", "1", "", "Salta"},
        {"Diario", "FM", "145.900.0", "LU9ABC", "LU7GGG", "08/01/2024", "07:05:33", "", " SO-50 ", "Jujuy"},
        {"Diario", "SSB", "", "LU9ABC", "LU8HHH", "09/01/2024", "10:00", "", "", "Jujuy"},
        {"Diario", "SSB", "20m", "LU9ABC", "LU8III", "10/01/2024", "10:00", "", "", "Jujuy"},
        {"Diario", "SSB", "20m", "LU9ABC", "LU8JJJ", "11/01/2024", "10:00", "", "", "Jujuy"},
        {"Diario", "SSB", "20m", "LU9ABC", "LU8KKK", "12/01/2024", "10:00", "1", "", "Jujuy"},
        {"Diario", "SSB", "20m", "LU9ABC", "LU8LLL", "01/02/2023", "10:00", "", "", "Jujuy"},
        {"Otro", "SSB", "20m", "LU9ABC", "LU9OTR", "01/01/2024", "10:00", "", "", "Capital"},
    });
}

// "<no>" marks a missing row, so it cannot be mistaken for an empty state.
QString estado(ProgramaDePrueba &t, const QString &estacion) {
    const auto f = t.filas("SELECT PvO FROM Tabla1 WHERE Estacion=?", {estacion});
    return f.isEmpty() ? QString("<no>") : f.first().value(0).toString();
}

// The server's reply per worked call.
void responder(TestHttpServer &s, const QMap<QString, TestHttpServer::Response> &tabla) {
    // Keyed on the sucall value of the query; calls not in the table get a plain "Guardado". The
    // table is captured by value, so the handler keeps its own copy after responder returns.
    s.on("/php/corvalen3.php", [tabla](const TestHttpServer::Request &r) {
        return tabla.value(consulta::valor(r, "sucall"), servicio::respuesta("Guardado", 200, "text/html"));
    });
}

Form1 &iniciar(ProgramaDePrueba &t, TestHttpServer &s) {
    // The user and password carry spaces and &, @, ;, = and %, so the query must encode them; the
    // requests must decode back to them, and the password must show nowhere.
    Form1 &f = servicio::arrancar(t, s, {"LogenUso=Diario"});
    t->form2().user_pvo->setText("lu9 abc&x");
    t->form2().pass_pvo->setText("p@ss;=&%");
    return f;
}
} // namespace

class TstSubidaLog : public QObject {
    Q_OBJECT
private slots:
    void bandas_data();
    void bandas();
    void clasificar_data();
    void clasificar();
    void subida();
    void sinCuenta();
    void logsSinCandidatos();
    void masDeMil();
    void ordenDelEscaneo();
    void vencimiento();
    void respuestasFallidas_data();
    void respuestasFallidas();
    void sinConexion_data();
    void sinConexion();
    void detenidaConEsc();
    void falloDeBase();
};

// Frequencies written as MHz.kHz.tenths map to band names, and band names like 40m or 70cm pass
// through; upper case, empty, too few or too many digits, a leading letter and 435 MHz all give an
// empty band.
void TstSubidaLog::bandas_data() {
    QTest::addColumn<QString>("banda");
    QTest::addColumn<QString>("enviada");
    for (auto [b, e] : std::initializer_list<std::pair<const char *, const char *>>{
             {"14.074.5", "20m"}, {"1.840.0", "160m"}, {"3.700.1", "80m"}, {"7.100.0", "40m"}, {"10.136.0", "30m"},
             {"18.100.0", "17m"}, {"21.300.0", "15m"}, {"24.900.0", "12m"}, {"28.500.0", "10m"}, {"52.000.0", "6m"},
             {"146.520.0", "2m"}, {"40m", "40m"}, {"70cm", "70cm"}, {"40M", ""}, {"", ""}, {"14.074", ""},
             {"14.0745.1", ""}, {"x14.074.5", ""}, {"435.000.0", ""}})
        QTest::newRow(b) << QString(b) << QString(e);
}

void TstSubidaLog::bandas() {
    QFETCH(QString, banda);
    QFETCH(QString, enviada);
    QCOMPARE(BandaSubida(banda), enviada);
}

// ClasificarRespuestaSubida(3, reply, ok) gives the state to write and the progress line. With six
// words first, the line is the index, then first>second third/fourth >, then a suffix set by the
// seventh word: duplicado!Y or !S gives 2, duplicado!N or Guardado gives 1, and any other word or
// a failed request gives no state and no suffix. The last three rows are error replies, listed
// whole after the index with no state, even the one whose seventh word is Guardado.
void TstSubidaLog::clasificar_data() {
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<bool>("exito");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("linea");
    QTest::newRow("Guardado alone") << "Guardado" << true << "1" << "3 > / >Subido!";
    QTest::newRow("six words and confirmed")
        << "LU1 ABC 20m SSB 05/01/2024 1000 duplicado!Y" << true << "2" << "3 LU1>ABC 20m/SSB >Chequeado, Confirmado!";
    QTest::newRow("S is confirmed too") << "a b c d e f duplicado!S" << true << "2" << "3 a>b c/d >Chequeado, Confirmado!";
    QTest::newRow("not yet confirmed, text after")
        << "a b c d e f duplicado!N y algo mas" << true << "1" << QString::fromUtf8("3 a>b c/d >Chequeado, aún no Confirmado!");
    QTest::newRow("six words and Guardado") << "a b c d e f Guardado" << true << "1" << "3 a>b c/d >Subido!";
    QTest::newRow("no marker") << "a b c d e f nada" << true << "" << "3 a>b c/d >";
    QTest::newRow("No Guardado") << "a b c d e f No Guardado" << true << "" << "3 a>b c/d >";
    QTest::newRow("marker not first") << QString::fromUtf8("a b c d e f falló, duplicado!Y pendiente") << true << ""
                                      << "3 a>b c/d >";
    QTest::newRow("http error page") << "Guardado" << false << "" << "3 > / >";
    QTest::newRow("error reply") << "Guardado pero el call no existe en PvO" << true << ""
                                 << "3 Guardado pero el call no existe en PvO";
    QTest::newRow("password") << QString::fromUtf8("Contraseña incorrecta") << true << ""
                              << QString::fromUtf8("3 Contraseña incorrecta");
    QTest::newRow("not Argentine") << "a b c d e f Guardado Argentina" << true << "" << "3 a b c d e f Guardado Argentina";
}

void TstSubidaLog::clasificar() {
    QFETCH(QString, respuesta);
    QFETCH(bool, exito);
    QFETCH(QString, estado);
    QFETCH(QString, linea);
    const RespuestaSubida r = ClasificarRespuestaSubida(3, respuesta, exito);
    QCOMPARE(r.estado, estado);
    QCOMPARE(r.linea, linea);
}

void TstSubidaLog::subida() {
    TestHttpServer s;
    QVERIFY(s.listen());
    auto resp = [](const QByteArray &b, int estado = 200) { return servicio::respuesta(b, estado, "text/html"); };
    // One reply per classification case; LU8HHH's Guardado comes with status 500, and LU8JJJ's
    // confirmation comes inside HTML markup.
    responder(s, {{"LU8LLL", resp("Guardado")},
                  {"LU4DDD/M", resp("1 2 3 4 5 6 duplicado!Y")},
                  {"LU5EEE", resp("a b c d e f duplicado!N")},
                  {"LU6FFF", resp("x y z w v u No Guardado")},
                  {"LU7GGG", resp("El call no existe en PvO")},
                  {"LU8HHH", resp("Guardado", 500)},
                  {"LU8III", resp("a b c d e f falló, duplicado!Y pendiente")},
                  {"LU8JJJ", resp("<html><body><p>a b c d e f duplicado!S</p></body></html>")},
                  {"LU8KKK", resp("a b c d e f Guardado")}});
    ProgramaDePrueba t;
    fixture(t);
    Form1 &f = iniciar(t, s);
    // Cleared so that rows seen at the end prove the list was reloaded.
    f.ListView2->clear();
    t.dialogos().answers = {MsgResult::Yes};
    f.suych_Click();
    QCOMPARE(t.dialogos().shown.size(), 1);
    const auto &pregunta = t.dialogos().shown.first();
    QCOMPARE(pregunta.buttons, MsgButtons::YesNo);
    // 13 QSOs less 2 non-Argentine and 2 mobile leave 9 to send; the two calls listed are the
    // MyCall values of those nine.
    QCOMPARE(pregunta.text, QString::fromUtf8("log Diario con 13 QSO(s)\r\n\r\nEstaciones NO Argentinas: 2\r\n"
                                              "Estaciones Móviles: 2\r\n\r\n2 Calls: LU9ABC LU9XYZ \r\n"
                                              "Aquellos Alias de los 2 que no estén registrados en PvO No serán subidos."
                                              "\r\n\r\nSube a PvO el log Diario con 9 QSO(s)?"));
    // Oldest first: LU8LLL, dated 01/02/2023, leads, then the 2024 QSOs by date.
    const QStringList orden = {"LU8LLL", "LU4DDD/M", "LU5EEE", "LU6FFF", "LU7GGG", "LU8HHH", "LU8III", "LU8JJJ", "LU8KKK"};
    QCOMPARE(s.requests.size(), orden.size());
    for (int i = 0; i < orden.size(); ++i) {
        const auto &r = s.requests[i];
        // Every request carries exactly these keys in this order.
        QCOMPARE(consulta::claves(r), QStringList({"user", "pass", "micall", "sucall", "banda", "modo", "fecha", "hora", "rst"}));
        QCOMPARE(consulta::valor(r, "sucall"), orden[i]);
        QCOMPARE(consulta::valor(r, "user"), QString("lu9 abc&x"));
        QCOMPARE(consulta::valor(r, "pass"), QString("p@ss;=&%"));
        QCOMPARE(consulta::valor(r, "rst"), QString("59"));
    }
    auto pedido = [&](const QString &call) { return s.requests[orden.indexOf(call)]; };
    // 14.074.5 is sent as 20m, and 40M and an empty band as empty; the satellite QSO goes as band
    // 2m and mode Sat, with its time cut to HHMM (07:05:33 gives 0705).
    QCOMPARE(consulta::valor(pedido("LU4DDD/M"), "banda"), QString("20m"));
    QCOMPARE(consulta::valor(pedido("LU5EEE"), "banda"), QString("40m"));
    QCOMPARE(consulta::valor(pedido("LU5EEE"), "micall"), QString("LU9XYZ"));
    QCOMPARE(consulta::valor(pedido("LU6FFF"), "banda"), QString(""));
    QCOMPARE(consulta::valor(pedido("LU7GGG"), "banda"), QString("2m"));
    QCOMPARE(consulta::valor(pedido("LU7GGG"), "modo"), QString("Sat"));
    QCOMPARE(consulta::valor(pedido("LU7GGG"), "hora"), QString("0705"));
    QCOMPARE(consulta::valor(pedido("LU7GGG"), "fecha"), QString("08/01/2024"));
    QCOMPARE(consulta::valor(pedido("LU8HHH"), "banda"), QString(""));
    // States: written only where the service said so for that QSO.
    const QMap<QString, QString> estados = {{"LU8LLL", "1"}, {"LU4DDD/M", "2"}, {"LU5EEE", "1"}, {"LU6FFF", "1"},
                                            {"LU7GGG", ""},  {"LU8HHH", ""},    {"LU8III", ""},  {"LU8JJJ", "2"},
                                            {"LU8KKK", "1"}, {"LU1AAA", "2"},   {"LU2BBB/MM", ""}, {"EA4XYZ", ""},
                                            {"LU9OTR", ""}};
    // LU7GGG, LU8HHH and LU8III stay empty though they were requested; LU1AAA keeps 2, and the
    // mobile, foreign and other-log rows are untouched.
    for (auto it = estados.begin(); it != estados.end(); ++it)
        QCOMPARE(estado(t, it.key()) + " " + it.key(), it.value() + " " + it.key());
    // The progress window: up although Tabla2 holds no contest, its list in sight, the last
    // line selected.
    QVERIFY(t->form13Cargado());
    Form13 &v = t->form13();
    QVERIFY(v.isVisible());
    QVERIFY(!v.isModal());
    QVERIFY(t.dialogos().texts().size() == 1);
    // The list must lie wholly inside the window.
    QVERIFY(v.rect().contains(QRect(v.List1->mapTo(&v, QPoint(0, 0)), v.List1->size())));
    QVERIFY(v.List1->isVisible());
    QCOMPARE(v.List1->currentRow(), v.List1->count() - 1);
    QStringList lineas;
    for (int i = 0; i < v.List1->count(); ++i)
        lineas << v.List1->item(i)->text();
    // One line per request in send order, numbered from 1.
    QCOMPARE(lineas, QStringList({"1 > / >Subido!", "2 1>2 3/4 >Chequeado, Confirmado!",
                                  QString::fromUtf8("3 a>b c/d >Chequeado, aún no Confirmado!"), "4 x>y z/w >",
                                  "5 El call no existe en PvO", "6 > / >", "7 a>b c/d >",
                                  "8 a>b c/d >Chequeado, Confirmado!", "9 a>b c/d >Subido!"}));
    // When the run ends, both timers are stopped and the running flag is cleared.
    QVERIFY(!f.Timer10->isActive());
    QVERIFY(!t->form2().Timer1->isActive());
    QVERIFY(f.ListView2->topLevelItemCount() > 0); // page 1 reloaded
    QVERIFY(!t->SubidaLogEnCurso);
    // Neither the progress lines nor any dialog may show the password.
    for (const QString &l : lineas + t.dialogos().texts())
        QVERIFY(!l.contains("p@ss"));
}

// A missing user and then a missing password each stop the run before any request with their own
// message; for the user, Form2 is also opened non-modal.
void TstSubidaLog::sinCuenta() {
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    fixture(t);
    Form1 &f = iniciar(t, s);
    t->form2().user_pvo->clear();
    f.suych_Click();
    QCOMPARE(t.dialogos().texts(), QStringList({"Falta configurar el usuario de PvO!"}));
    QVERIFY(t->form2().isVisible());
    QVERIFY(!t->form2().isModal());
    t->form2().hide();
    // The dialog log is cleared so the second message is checked alone.
    t.dialogos().clear();
    t->form2().user_pvo->setText("u");
    t->form2().pass_pvo->clear();
    f.suych_Click();
    QCOMPARE(t.dialogos().texts(), QStringList({QString::fromUtf8("Falta configurar la contraseña de PvO!")}));
    QVERIFY(s.requests.isEmpty());
}

void TstSubidaLog::logsSinCandidatos() {
    TestHttpServer s;
    QVERIFY(s.listen());
    struct Caso {
        QList<Q> filas;
        QString mensaje;
    };
    // An empty log, a log whose only Argentine QSO is already at 2, and one with only a foreign
    // and a /MM station each get their own exclamation and send nothing.
    const QList<Caso> casos = {
        {{{"Diario", "", "", "", "", "", "", "", "", ""}}, "No hay QSOs en el log Diario"},
        {{{"Diario", "SSB", "20m", "A", "LU1AAA", "01/01/2024", "10:00", "2", "", "Capital"}},
         "No hay estaciones argentinas que no se hayan subido a PvO en\r\nLog: Diario"},
        {{{"Diario", "SSB", "20m", "A", "EA1AAA", "01/01/2024", "10:00", "", "", ""},
          {"Diario", "SSB", "20m", "A", "LU1A/MM", "01/01/2024", "10:00", "", "", "Chaco"}},
         "No hay estaciones argentinas en\r\nLog: Diario"},
    };
    for (const Caso &c : casos) {
        // A fresh program per case; the one shared server must see no request at all.
        ProgramaDePrueba t;
        insertar(t, c.filas);
        Form1 &f = iniciar(t, s);
        f.suych_Click();
        QCOMPARE(t.dialogos().texts(), QStringList({c.mensaje}));
        QCOMPARE(t.dialogos().shown.first().style, MsgStyle::Exclamation);
    }
    QVERIFY(s.requests.isEmpty());
}

void TstSubidaLog::masDeMil() {
    TestHttpServer s;
    QVERIFY(s.listen());
    responder(s, {});
    ProgramaDePrueba t;
    QList<Q> qs;
    // 1001 QSOs one day apart from 01/01/2020, with worked calls LU0000X to LU1000X (arg pads i to
    // four digits, so i = 1000 gives LU1000X).
    for (int i = 0; i < 1001; ++i)
        qs.append({"Diario", "SSB", "20m", "LU9ABC", QStringLiteral("LU%1X").arg(i, 4, 10, QChar('0')),
                   QDate(2020, 1, 1).addDays(i).toString("dd/MM/yyyy"), "10:00", "", "", "Capital"});
    insertar(t, qs);
    Form1 &f = iniciar(t, s);
    t.dialogos().answers = {MsgResult::Yes};
    f.suych_Click();
    const QString pregunta = t.dialogos().shown.first().text;
    // The question warns of the limit and offers only the first 1000.
    QVERIFY(pregunta.endsWith("Call: LU9ABC \r\nSe Tienen 1001 QSOs, se enviarán solo los 1000 primeros\r\n"
                              "Sube a PvO el log Diario con 1000 QSO(s)?"));
    QCOMPARE(s.requests.size(), 1000);
    // Only the 1000 oldest are sent: LU0999X is the last and gets 1, and LU1000X keeps its empty
    // state.
    QCOMPARE(consulta::valor(s.requests.last(), "sucall"), QString("LU0999X"));
    QCOMPARE(estado(t, "LU1000X"), QString(""));
    QCOMPARE(estado(t, "LU0999X"), QString("1"));
}

// The scan's order: by date, then time, then entry; the own calls in the order in which they
// first appear in it, however far into the log; QSOs without a mode are candidates too.
void TstSubidaLog::ordenDelEscaneo() {
    // candidatos is checked against the row count, propias against the own calls in first-seen
    // order, primeras against the first calls of aEnviar, and aEnviar against its expected size.
    struct Caso {
        const char *nombre;
        QList<Q> filas;
        QStringList propias;
        QStringList primeras; // the first calls to send
        int aEnviar;
    };
    const auto q = [](const char *micall, const char *estacion, const char *fecha, const char *hora = "10:00",
                      const char *modo = "SSB") {
        return Q{"Diario", modo, "20m", micall, estacion, fecha, hora, "", "", "Chaco"};
    };
    // 1001 QSOs a day apart from 2020 on, then own calls that come later.
    QList<Q> muchos;
    for (int i = 0; i < 1001; ++i)
        muchos.append(q("LU9ABC", qPrintable(QStringLiteral("LU%1X").arg(i, 4, 10, QChar('0'))),
                        qPrintable(QDate(2020, 1, 1).addDays(i).toString("dd/MM/yyyy"))));
    // Own calls that first appear after the 1000th QSO: lu9abc in 2030, which differs only in case
    // and is counted apart, and LU9ZZZ in 2032.
    muchos += {q("lu9abc", "LU2AAA", "01/01/2030"), q("LU9ZZZ", "LU4AAA", "01/01/2032")};
    // Adds two QSOs without a mode: LU9XYZ in 2021, inside the first 1000, and LU9MMM in 2031. The
    // expected own calls therefore follow date order: LU9ABC, LU9XYZ, lu9abc, LU9MMM, LU9ZZZ.
    const QList<Q> sinModo = muchos + QList<Q>{q("LU9XYZ", "LU1SM", "02/01/2021", "10:00", ""),
                                               q("LU9MMM", "LU3AAA", "01/01/2031", "10:00", "")};
    // In the first case LU1BBB and LU1CCC share 02/01/2024 10:00, so entry order puts LU1BBB first
    // and LU9BBB becomes the first own call; in the second, LU1CCC at 22:00 precedes the mode-less
    // LU1BBB at 23:00 on the same day.
    const QList<Caso> casos = {
        {"same date and time: the first entry",
         {q("LU9AAA", "LU1AAA", "09/01/2024"), q("LU9BBB", "LU1BBB", "02/01/2024"),
          q("LU9AAA", "LU1CCC", "02/01/2024")},
         {"LU9BBB", "LU9AAA"},
         {"LU1BBB", "LU1CCC", "LU1AAA"},
         3},
        {"without a mode",
         {q("LU9ABC", "LU1AAA", "03/01/2024"), q("LU9ZZZ", "LU1BBB", "02/01/2024", "23:00", ""),
          q("LU9ABC", "LU1CCC", "02/01/2024", "22:00")},
         {"LU9ABC", "LU9ZZZ"},
         {"LU1CCC", "LU1BBB", "LU1AAA"},
         3},
        {"own calls past the first 1000", muchos, {"LU9ABC", "lu9abc", "LU9ZZZ"}, {"LU0000X", "LU0001X"}, 1000},
        {"and without a mode", sinModo, {"LU9ABC", "LU9XYZ", "lu9abc", "LU9MMM", "LU9ZZZ"}, {"LU0000X", "LU0001X"},
         1000},
    };
    for (const Caso &c : casos) {
        ProgramaDePrueba t;
        insertar(t, c.filas);
        const EscaneoSubida e = EscanearLog(t.p(), "Diario");
        // Every row here is Argentine, fixed and without a PvO state, so each one is a candidate.
        QCOMPARE(e.candidatos, c.filas.size());
        QCOMPARE(e.propias, c.propias);
        QCOMPARE(e.aEnviar.size(), c.aEnviar);
        QStringList primeras;
        for (int i = 0; i < c.primeras.size(); ++i)
            primeras << e.aEnviar[i].sucall;
        QCOMPARE(primeras, c.primeras);
    }
}

// No reply within 15 ticks: the message, the progress hidden, the list reloaded, and a reply
// that comes later never read.
void TstSubidaLog::vencimiento() {
    TestHttpServer s;
    QVERIFY(s.listen());
    // The reply for the second call arrives only after 400 ms.
    auto tarde = servicio::respuesta("a b c d e f duplicado!Y", 200, "text/html");
    tarde.delayMs = 400;
    responder(s, {{"LU4DDD/M", tarde}});
    ProgramaDePrueba t;
    fixture(t);
    Form1 &f = iniciar(t, s);
    // At 5 ms a tick, 15 ticks are about 75 ms, so the wait runs out long before the late reply.
    t->form2().Timer1->setInterval(5);
    f.ListView2->clear();
    t.dialogos().answers = {MsgResult::Yes};
    f.suych_Click();
    QCOMPARE(t.dialogos().texts().last(), QString::fromUtf8("No parace haber conexión con internet!"));
    // LU8LLL is answered at once; LU4DDD/M is the request that times out, and nothing after it is
    // sent.
    QCOMPARE(s.requests.size(), 2);
    QVERIFY(!t->form13().isVisible());
    QVERIFY(f.ListView2->topLevelItemCount() > 0);
    QVERIFY(!f.Timer10->isActive());
    QVERIFY(!t->form2().Timer1->isActive());
    QCOMPARE(t->SegundosEspera, 0);
    // Waits past the 400 ms so the late reply arrives; it must not write LU4DDD/M's state.
    QTest::qWait(500);
    QCOMPARE(estado(t, "LU4DDD/M"), QString(""));
    QCOMPARE(estado(t, "LU8LLL"), QString("1"));
}

void TstSubidaLog::respuestasFallidas_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<qint64>("declarado");
    QTest::addColumn<qint64>("tamano");
    QTest::addColumn<QString>("linea");
    const QString cerro = QString::fromUtf8("2 El servidor cerró la conexión");
    // A declared length of 4000 with a body of about 20 bytes and nothing more streamed means the
    // connection closes early, even though the text already holds a marker.
    QTest::newRow("cut after Guardado") << QByteArray("a b c d e f Guardado") << qint64(4000) << qint64(0) << cerro;
    QTest::newRow("cut after duplicado!Y") << QByteArray("a b c d e f duplicado!Y") << qint64(4000) << qint64(0)
                                           << cerro;
    // The third row streams 50 MB after a start that already holds a marker; it must fail as too
    // long.
    QTest::newRow("50 MB") << QByteArray("a b c d e f duplicado!Y ") << qint64(-1) << 50LL * 1024 * 1024
                           << "2 Respuesta demasiado larga";
}

// A reply whose connection closes before its declared length, or one longer than an answer can
// be, is a failed request: listed with its reason, no state written, and the run goes on.
void TstSubidaLog::respuestasFallidas() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(qint64, declarado);
    QFETCH(qint64, tamano);
    QFETCH(QString, linea);
    TestHttpServer s;
    QVERIFY(s.listen());
    auto fallida = servicio::respuesta(cuerpo, 200, "text/html");
    fallida.declaredLength = declarado;
    fallida.streamBytes = tamano;
    responder(s, {{"LU4DDD/M", fallida}});
    ProgramaDePrueba t;
    fixture(t);
    Form1 &f = iniciar(t, s);
    t.dialogos().answers = {MsgResult::Yes};
    f.suych_Click();
    QCOMPARE(t.dialogos().shown.size(), 1); // the question only
    // All nine requests go out; only LU4DDD/M's fails, and it is listed second.
    QCOMPARE(s.requests.size(), 9);
    QCOMPARE(estado(t, "LU4DDD/M"), QString(""));
    QCOMPARE(estado(t, "LU8LLL"), QString("1"));
    QCOMPARE(estado(t, "LU5EEE"), QString("1"));
    QCOMPARE(t->form13().List1->count(), 9);
    QCOMPARE(t->form13().List1->item(1)->text(), linea);
}

void TstSubidaLog::sinConexion_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("refused") << "rechazada";
    QTest::newRow("TLS failure") << "tls";
}

// With no connection the run says once that nothing reached the service and stops: no line,
// no state.
void TstSubidaLog::sinConexion() {
    QFETCH(QString, caso);
    TestHttpServer s;
    QVERIFY(s.listen());
    // A plain TCP server that answers raw HTTP. Closed before use, its port refuses the
    // connection; left open behind an https address, it takes one connection on which the TLS
    // handshake cannot complete.
    QTcpServer otro;
    QVERIFY(otro.listen(QHostAddress::LocalHost, 0));
    int conexiones = 0;
    connect(&otro, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *c = otro.nextPendingConnection();
        ++conexiones;
        c->write("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nGuardado");
        c->disconnectFromHost();
    });
    const QString base = QStringLiteral("%1://127.0.0.1:%2").arg(caso == "tls" ? "https" : "http").arg(otro.serverPort());
    if (caso == "rechazada")
        otro.close();
    ProgramaDePrueba t;
    fixture(t);
    Form1 &f = iniciar(t, s);
    // Only the upload address is pointed at it; the test server stays for the rest.
    t->Direcciones.pvo = base;
    t.dialogos().answers = {MsgResult::Yes};
    f.suych_Click();
    // The question and the one failure message.
    QCOMPARE(t.dialogos().shown.size(), 2);
    const QString mensaje = t.dialogos().lastText();
    QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
    QVERIFY2(mensaje.startsWith(QString::fromUtf8("No se pudo conectar con PvO: ")), qPrintable(mensaje));
    QVERIFY(mensaje.endsWith(QString::fromUtf8("\r\nNingún QSO llegó al servicio.")));
    QCOMPARE(conexiones, caso == "tls" ? 1 : 0);
    QCOMPARE(t->form13().List1->count(), 0);
    QCOMPARE(estado(t, "LU8LLL"), QString(""));
    QCOMPARE(estado(t, "LU4DDD/M"), QString(""));
    // Earlier states (LU5EEE 0, LU6FFF 1) stay as the fixture wrote them.
    QCOMPARE(estado(t, "LU5EEE"), QString("0"));
    QCOMPARE(estado(t, "LU6FFF"), QString("1"));
    QVERIFY(!f.Timer10->isActive());
    QVERIFY(!t->form2().Timer1->isActive());
    QVERIFY(!t->SubidaLogEnCurso);
    QVERIFY(!mensaje.contains("p@ss"));
}

// Hiding the progress window stops the upload after the reply in flight; a second start while
// it runs is refused.
void TstSubidaLog::detenidaConEsc() {
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    int cuantas = 0;
    Form1 *ventana = nullptr;
    // On the second request, a call is queued to run once control is back in the event loop while
    // its 20 ms delayed reply is pending: a second start, then Escape on the progress list.
    s.on("/php/corvalen3.php", [&](const TestHttpServer::Request &) {
        if (++cuantas == 2) {
            QTimer::singleShot(0, [&] {
                ventana->suych_Click(); // refused: one runs
                QTest::keyClick(t->form13().List1, Qt::Key_Escape);
            });
        }
        auto r = servicio::respuesta("Guardado", 200, "text/html");
        r.delayMs = 20;
        return r;
    });
    fixture(t);
    Form1 &f = iniciar(t, s);
    ventana = &f;
    t.dialogos().answers = {MsgResult::Yes};
    f.suych_Click();
    // Two requests only: the one in flight finishes and its Guardado is written to LU4DDD/M, then
    // nothing more is sent.
    QCOMPARE(s.requests.size(), 2);
    // The refused second start shows no dialog.
    QCOMPARE(t.dialogos().shown.size(), 1);
    QCOMPARE(t->form13().List1->count(), 2);
    QVERIFY(!t->form13().isVisible());
    QCOMPARE(estado(t, "LU4DDD/M"), QString("1"));
    QCOMPARE(estado(t, "LU5EEE"), QString("0"));
    QVERIFY(!f.Timer10->isActive());
}

void TstSubidaLog::falloDeBase() {
    TestHttpServer s;
    QVERIFY(s.listen());
    ProgramaDePrueba t;
    fixture(t);
    Form1 &f = iniciar(t, s);
    // With Tabla1 renamed the scan's query fails; a single plain message naming the table replaces
    // the question, and nothing is sent.
    t->base().ejecutar("ALTER TABLE Tabla1 RENAME TO Otra");
    f.suych_Click();
    QCOMPARE(t.dialogos().shown.size(), 1);
    QCOMPARE(t.dialogos().shown.first().style, MsgStyle::Plain);
    QVERIFY(t.dialogos().lastText().contains("Tabla1"));
    QVERIFY(!f.Timer10->isActive());
    QVERIFY(s.requests.isEmpty());
}

QTEST_MAIN(TstSubidaLog)
#include "tst_subida_log.moc"

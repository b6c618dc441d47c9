// The push-to-talk port and lines, the transmit indicators and the keyer-port lock.
#include "ProgramaDePrueba.h"
#include "contest/Form4.h"
#include "mainwindow/Form1.h"
#include "settings/Configuracion.h"
#include "settings/Form2.h"
#include "settings/PTT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Bright red shows a keyed line, dark red an idle one, and the text is always white.
const QColor kRojo(255, 0, 0);
const QColor kRojoOscuro(0x40, 0, 0);
const QColor kBlanco(255, 255, 255);

// The Window role is the colour painted when autoFillBackground is on, which is checked alongside
// it.
QColor fondo(QLabel *l) { return l->palette().color(QPalette::Window); }

// Both indicators show the same state in the same colours; white text.
void indicadores(ProgramaDePrueba &t, const QColor &esperado) {
    // Label13 on the main window and Label8 on Form4 must agree in every case checked.
    for (QLabel *l : {t->form1().Label13, t->form4().Label8}) {
        QCOMPARE(fondo(l), esperado);
        QCOMPARE(l->palette().color(QPalette::WindowText), kBlanco);
        QVERIFY(l->autoFillBackground());
    }
}

// Turns the fake port log into strings such as "ttyS0:RTS+", "ttyS0:DTR-" or "ttyS0:OPEN". OPEN
// and CLOSE carry no sign because they are not line levels.
QStringList eventos(const FakeSerialPorts &s) {
    QStringList out;
    for (const auto &e : s.events)
        out << e.port + ":" + e.line + (e.line == "OPEN" || e.line == "CLOSE" ? QString() : (e.on ? "+" : "-"));
    return out;
}

// Unlike the memory tests, signals are not blocked here, so Form2's port handler runs. A name not
// in the list gives index -1, which clears the selection.
void elegir(Form2 &f, const QString &puerto) { f.Puerto->setCurrentIndex(f.Puerto->findText(puerto)); }

} // namespace

class TestPTT : public QObject {
    Q_OBJECT
private slots:
    void listaDePuertosDelSistema();
    void abrirPuertoDejaLasLineasApagadas();
    void pruebaDePTTConmutaLaLineaElegida_data();
    void pruebaDePTTConmutaLaLineaElegida();
    void sinPuertoNoSeConmutaNiSeEnciendeElIndicador();
    void casillasRTSyDTRSeExcluyen();
    void puertoQueNoAbreVuelveANinguno();
    void lineaQueNoSePuedeActivar();
    void lineaQueNoSePuedeLiberarCierraElPuerto();
    void ocultarLaVentanaSueltaLaPrueba();
    void cambiarDePuertoTransmitiendoLibera();
    void releerAjustesReabreElPuerto();
    void puertoIgnoradoMientrasCargaLaPrincipal();
    void reelegirElPuertoLoReabre();
    void terminarElProgramaLiberaLaLinea();
    void bloqueoDelPuertoCW();
};

void TestPTT::listaDePuertosDelSistema() {
    ProgramaDePrueba t;
    t.puertos().ports = {"ttyS0", "ttyACM0"};
    Form2 &f = t->form2();
    QCOMPARE(f.Puerto->count(), 0); // empty until the settings are read
    LlenarListasPTT(t.p());
    // Two system ports plus the "NINGUNO" entry, which always comes first, make three. Filling the
    // lists selects nothing and opens no port.
    QCOMPARE(f.Puerto->count(), 3);
    QCOMPARE(f.Puerto->itemText(0), QStringLiteral("NINGUNO"));
    QCOMPARE(f.Puerto->itemText(2), QStringLiteral("ttyACM0"));
    QCOMPARE(f.Puerto->currentIndex(), -1);
    QCOMPARE(f.Combo1->currentIndex(), -1);
    QVERIFY(!f.MSComm1);
}

void TestPTT::abrirPuertoDejaLasLineasApagadas() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    LlenarListasPTT(t.p());
    elegir(f, QStringLiteral("ttyS1"));
    QVERIFY(f.MSComm1 && f.MSComm1->isOpen());
    // Opening is logged before anything else, and no line event that follows sets a line high, so
    // the radio is not keyed on open.
    QCOMPARE(eventos(t.puertos()).first(), QStringLiteral("ttyS1:OPEN"));
    QVERIFY(!t.puertos().rts("ttyS1"));
    QVERIFY(!t.puertos().dtr("ttyS1"));
    for (const auto &e : t.puertos().events)
        QVERIFY(!e.on || e.line == "OPEN");
    indicadores(t, kRojoOscuro);
    QVERIFY(t.dialogos().shown.isEmpty());
    // Back to "NINGUNO": the port closes.
    elegir(f, QStringLiteral("NINGUNO"));
    QVERIFY(!f.MSComm1);
    QCOMPARE(eventos(t.puertos()).last(), QStringLiteral("ttyS1:CLOSE"));
}

void TestPTT::pruebaDePTTConmutaLaLineaElegida_data() {
    QTest::addColumn<bool>("rts");
    QTest::addColumn<QString>("linea");
    QTest::newRow("RTS") << true << "RTS";
    QTest::newRow("DTR") << false << "DTR";
}

void TestPTT::pruebaDePTTConmutaLaLineaElegida() {
    QFETCH(bool, rts);
    QFETCH(QString, linea);
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    LlenarListasPTT(t.p());
    (rts ? f.RTS : f.DTR)->setChecked(true);
    elegir(f, QStringLiteral("ttyS0"));
    // The log is cleared after opening so that only the keying events are compared.
    t.puertos().events.clear();
    QCOMPARE(LineaPTT(t.p()), linea);

    // Command8 works on press and release, not on click: pressing keys the line and turns both
    // indicators red, releasing unkeys it.
    QTest::mousePress(f.Command8, Qt::LeftButton);
    QCOMPARE(eventos(t.puertos()), QStringList{"ttyS0:" + linea + "+"});
    indicadores(t, kRojo);
    QTest::mouseRelease(f.Command8, Qt::LeftButton);
    QCOMPARE(eventos(t.puertos()), (QStringList{"ttyS0:" + linea + "+", "ttyS0:" + linea + "-"}));
    indicadores(t, kRojoOscuro);
    QVERIFY(t.dialogos().shown.isEmpty());
}

void TestPTT::sinPuertoNoSeConmutaNiSeEnciendeElIndicador() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    LlenarListasPTT(t.p());
    elegir(f, QStringLiteral("NINGUNO"));
    f.RTS->setChecked(true);
    QTest::mousePress(f.Command8, Qt::LeftButton);
    indicadores(t, kRojoOscuro); // nothing keyed: no red
    QTest::mouseRelease(f.Command8, Qt::LeftButton);
    indicadores(t, kRojoOscuro);
    QVERIFY(t.puertos().events.isEmpty());
    QVERIFY(t.dialogos().shown.isEmpty()); // no port chosen is the VOX set-up, not a fault
    // A line name that is no line keys nothing.
    elegir(f, QStringLiteral("ttyS0"));
    t.puertos().events.clear();
    // "CTS" is neither RTS nor DTR, so nothing is logged and the indicators stay dark.
    ActivarPTT(t.p(), QStringLiteral("CTS"));
    QVERIFY(t.puertos().events.isEmpty());
    indicadores(t, kRojoOscuro);
}

void TestPTT::casillasRTSyDTRSeExcluyen() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    // RTS and DTR act like radio buttons: checking one unchecks the other, whether by mouse or
    // from code. Unchecking leaves both off.
    QTest::mouseClick(f.RTS, Qt::LeftButton);
    QVERIFY(f.RTS->isChecked() && !f.DTR->isChecked());
    QTest::mouseClick(f.DTR, Qt::LeftButton);
    QVERIFY(f.DTR->isChecked() && !f.RTS->isChecked());
    QTest::mouseClick(f.DTR, Qt::LeftButton); // unchecking changes nothing else
    QVERIFY(!f.DTR->isChecked() && !f.RTS->isChecked());
    // With neither box checked the line reported is DTR.
    QCOMPARE(LineaPTT(t.p()), QStringLiteral("DTR"));
    f.RTS->setChecked(true); // from code: the same handling
    f.DTR->setChecked(true);
    QVERIFY(!f.RTS->isChecked());
}

void TestPTT::puertoQueNoAbreVuelveANinguno() {
    ProgramaDePrueba t;
    // When a port fails to open: one exclamation dialog whose text is the port name, a newline and
    // the message; the selection falls back to NINGUNO; and the port that was open before, ttyS0,
    // has been closed.
    t.puertos().failingPorts = {"ttyS1"};
    Form2 &f = t->form2();
    LlenarListasPTT(t.p());
    elegir(f, QStringLiteral("ttyS0"));
    elegir(f, QStringLiteral("ttyS1"));
    QCOMPARE(t.dialogos().shown.size(), 1);
    QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Exclamation);
    QCOMPARE(t.dialogos().lastText(), QStringLiteral("ttyS1\nNo se puede abrir el puerto ttyS1"));
    QCOMPARE(f.Puerto->currentText(), QStringLiteral("NINGUNO"));
    QVERIFY(!f.MSComm1);
    QVERIFY(eventos(t.puertos()).contains(QStringLiteral("ttyS0:CLOSE")));
    indicadores(t, kRojoOscuro);
    // At start-up the same happens while the settings are read, and the next save stores NINGUNO.
    ProgramaDePrueba u;
    u.puertos().failingPorts = {"ttyUSB0"};
    // Keys in config.ini are padded to a fixed width before "=", which the saved line at the end
    // must match exactly.
    u.escribir(QStringLiteral("config.ini"), "Estacion=LU1ABC\r\nPuerto  =ttyUSB0\r\n");
    LeerConfig(u.p());
    QCOMPARE(u.dialogos().shown.size(), 1);
    QCOMPARE(u->form2().Puerto->currentText(), QStringLiteral("NINGUNO"));
    GuardarConfig(u.p());
    // The fallback is stored, so the failing port is not tried again on the next start.
    QVERIFY(u.leer(QStringLiteral("config.ini")).contains("\r\nPuerto  =NINGUNO\r\n"));
}

void TestPTT::lineaQueNoSePuedeActivar() {
    ProgramaDePrueba t;
    t.puertos().failingLines = {"ttyS0:RTS"};
    Form2 &f = t->form2();
    LlenarListasPTT(t.p());
    // While RTS is failing, opening ttyS0 leaves the program in a reported, closed state. The
    // failure is then lifted, and passing through NINGUNO reopens the port cleanly before the real
    // check.
    elegir(f, QStringLiteral("ttyS0")); // releasing RTS fails too: reported, port closed
    t.dialogos().clear();
    t.puertos().failingLines.clear();
    elegir(f, QStringLiteral("NINGUNO"));
    elegir(f, QStringLiteral("ttyS0"));
    QVERIFY(t.dialogos().shown.isEmpty());
    t.puertos().failingLines = {"ttyS0:RTS"};
    // A failed keying shows the message once, leaves the indicators dark and leaves the line low.
    ActivarPTT(t.p(), QStringLiteral("RTS"));
    QCOMPARE(t.dialogos().shown.size(), 1);
    QVERIFY(t.dialogos().lastText().startsWith(QStringLiteral("No se pudo activar la línea RTS del puerto ttyS0!")));
    indicadores(t, kRojoOscuro);
    QVERIFY(!t.puertos().rts("ttyS0"));
    // The other line still works.
    ActivarPTT(t.p(), QStringLiteral("DTR"));
    indicadores(t, kRojo);
    QVERIFY(t.puertos().dtr("ttyS0"));
    DesactivarPTT(t.p(), QStringLiteral("DTR"));
    QVERIFY(!t.puertos().dtr("ttyS0"));
}

void TestPTT::lineaQueNoSePuedeLiberarCierraElPuerto() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    LlenarListasPTT(t.p());
    elegir(f, QStringLiteral("ttyS0"));
    ActivarPTT(t.p(), QStringLiteral("RTS"));
    indicadores(t, kRojo);
    // Keying succeeded before this; only releasing the line fails from here on.
    t.puertos().failingLines = {"ttyS0:RTS"};
    t.puertos().events.clear();
    DesactivarPTT(t.p(), QStringLiteral("RTS"));
    QCOMPARE(t.dialogos().shown.size(), 1);
    QVERIFY(t.dialogos().lastText().startsWith(QStringLiteral("No se pudo liberar la línea RTS del puerto ttyS0")));
    QVERIFY(eventos(t.puertos()).contains(QStringLiteral("ttyS0:CLOSE")));
    // The port object is kept but closed, so later calls find it closed instead of missing.
    QVERIFY(!f.MSComm1->isOpen());
    indicadores(t, kRojoOscuro);
    // Keying again is refused with a message, never a red indicator.
    t.dialogos().clear();
    // A closed port refuses keying on any line, not only the one that failed.
    ActivarPTT(t.p(), QStringLiteral("DTR"));
    QCOMPARE(t.dialogos().shown.size(), 1);
    QVERIFY(t.dialogos().lastText().contains(QStringLiteral("no está abierto")));
    indicadores(t, kRojoOscuro);
}

void TestPTT::ocultarLaVentanaSueltaLaPrueba() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    LlenarListasPTT(t.p());
    // The window is shown so that hide() below is a real hide. Hiding while Command8 is still held
    // must drop the line and darken the indicators.
    f.show();
    elegir(f, QStringLiteral("ttyS0"));
    f.RTS->setChecked(true);
    QTest::mousePress(f.Command8, Qt::LeftButton);
    QVERIFY(t.puertos().rts("ttyS0"));
    f.hide();
    QVERIFY(!t.puertos().rts("ttyS0"));
    indicadores(t, kRojoOscuro);
}

void TestPTT::cambiarDePuertoTransmitiendoLibera() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    LlenarListasPTT(t.p());
    elegir(f, QStringLiteral("ttyS0"));
    ActivarPTT(t.p(), QStringLiteral("DTR"));
    QVERIFY(t.puertos().dtr("ttyS0"));
    // Changing port while keyed releases the line before the old port closes.
    elegir(f, QStringLiteral("NINGUNO"));
    QVERIFY(!t.puertos().dtr("ttyS0"));
    indicadores(t, kRojoOscuro);
}

void TestPTT::releerAjustesReabreElPuerto() {
    ProgramaDePrueba t;
    t.escribir(QStringLiteral("config.ini"), "Puerto  =ttyS0\r\nPinPTT  =1\r\n");
    LeerConfig(t.p());
    // A second read of the same settings closes the open port and opens it again: two OPEN events,
    // one CLOSE.
    LeerConfig(t.p());
    QCOMPARE(eventos(t.puertos()).count(QStringLiteral("ttyS0:OPEN")), 2);
    QCOMPARE(eventos(t.puertos()).count(QStringLiteral("ttyS0:CLOSE")), 1);
    QVERIFY(t->form2().MSComm1->isOpen());
    // An empty port value selects nothing and leaves the open port alone.
    t.escribir(QStringLiteral("config.ini"), "Puerto  =\r\n");
    LeerConfig(t.p());
    // The empty value clears the selection but does not close the port that is already open.
    QCOMPARE(t->form2().Puerto->currentIndex(), -1);
    QVERIFY(t->form2().MSComm1->isOpen());
}

void TestPTT::puertoIgnoradoMientrasCargaLaPrincipal() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    LlenarListasPTT(t.p());
    // While the main window is loading, a port choice is ignored: no port object is made and
    // nothing is logged.
    t->CargandoPrincipal = true;
    elegir(f, QStringLiteral("ttyS0"));
    QVERIFY(!f.MSComm1);
    QVERIFY(t.puertos().events.isEmpty());
}

void TestPTT::reelegirElPuertoLoReabre() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    LlenarListasPTT(t.p());
    elegir(f, QStringLiteral("ttyS0"));
    // The port is closed behind the program's back. QComboBox emits activated even when the index
    // is unchanged, so choosing the same entry opens the port again.
    f.MSComm1->close(); // say the adapter went away
    const int i = f.Puerto->currentIndex();
    emit f.Puerto->activated(i);
    QVERIFY(f.MSComm1->isOpen());
    QCOMPARE(eventos(t.puertos()).count(QStringLiteral("ttyS0:OPEN")), 2);
}

void TestPTT::terminarElProgramaLiberaLaLinea() {
    // Ports whose record outlives the program.
    struct Ports : SerialPorts {
        FakeSerialPorts *real;
        explicit Ports(FakeSerialPorts *r) : real(r) {}
        QStringList available() const override { return real->available(); }
        std::unique_ptr<SerialLine> open(const QString &n, QString *e) override { return real->open(n, e); }
    };
    FakeSerialPorts registro;
    QTemporaryDir dir;
    // The services are filled by hand with fakes, because only the ports must outlive the program.
    Servicios s;
    s.dialogos = std::make_unique<FakeDialogs>();
    s.reloj = std::make_unique<FakeClock>();
    s.puertos = std::make_unique<Ports>(&registro);
    s.reproductor = std::make_unique<FakeAudioPlayer>();
    s.escritorio = std::make_unique<FakeDesktop>();
    auto p = std::make_unique<Programa>(dir.path(), std::move(s));
    LlenarListasPTT(*p);
    elegir(p->form2(), QStringLiteral("ttyS0"));
    ActivarPTT(*p, QStringLiteral("RTS"));
    QVERIFY(registro.rts("ttyS0"));
    // Destroying the program releases the keyed RTS, and the last event logged is the port's
    // CLOSE.
    p.reset();
    QVERIFY(!registro.rts("ttyS0"));
    QCOMPARE(eventos(registro).last(), QStringLiteral("ttyS0:CLOSE"));
}

void TestPTT::bloqueoDelPuertoCW() {
    ProgramaDePrueba t;
    Form4 &f4 = t->form4();
    // Form4's Combo3, Check3 and Check4 are disabled and enabled together.
    InhabilitarPuertoCW(t.p());
    QVERIFY(!f4.Combo3->isEnabled());
    QVERIFY(!f4.Check3->isEnabled());
    QVERIFY(!f4.Check4->isEnabled());
    HabilitarPuertoCW(t.p());
    QVERIFY(f4.Combo3->isEnabled());
    QVERIFY(f4.Check3->isEnabled());
    QVERIFY(f4.Check4->isEnabled());
}

QTEST_MAIN(TestPTT)
#include "tst_ptt.moc"

// The keyer's player on the serial double: the order and times of the line changes, the stop,
// text queued while sending, the manual key, a failing line and the end of the program.
#include "ProgramaDePrueba.h"
#include "contest/ManipuladorCW.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

namespace {

// Line changes of one line as "+"/"-" with their milliseconds from the first key-down.
struct Borde {
    bool on;
    double ms;
};

QList<Borde> bordes(const FakeSerialPorts &s, const QString &linea) {
    QList<Borde> r;
    qint64 t0 = -1;
    for (const auto &e : s.copia()) {
        if (e.line != linea)
            continue;
        if (t0 < 0) {
            if (!e.on)
                continue; // the line cleared when the port opened
            t0 = e.ns;
        }
        r << Borde{e.on, (e.ns - t0) / 1e6};
    }
    return r;
}

// The ideal edges of a schedule: each change of the line at the sum of the durations before it.
QList<Borde> idealDe(const QList<PasoCW> &pasos) {
    QList<Borde> r;
    int t = 0;
    bool abajo = false;
    for (const PasoCW &p : pasos) {
        if (p.abajo != abajo) {
            r << Borde{p.abajo, double(t)};
            abajo = p.abajo;
        }
        t += p.ms;
    }
    if (abajo)
        r << Borde{false, double(t)};
    return r;
}

// The ideal edges of a text sent from the start at a speed bar value.
QList<Borde> idealA(const QString &texto, int ppm) {
    EstadoCW e;
    e.velocidad = ppm;
    e.AjusteVelocidadCW = AjusteDeVelocidad(ppm, 0);
    return idealDe(PasosDe(HorarioCW(texto, e)));
}

QString signos(const QList<Borde> &b) {
    QString s;
    for (const Borde &x : b)
        s += x.on ? '+' : '-';
    return s;
}

struct Banco {
    ProgramaDePrueba t;
    std::unique_ptr<SerialLine> linea;
    std::unique_ptr<ManipuladorCW> m;
    explicit Banco(const QString &cual = "DTR", const QString &puerto = "ttyS0") {
        QString error;
        linea = t.puertos().open(puerto, &error);
        m = std::make_unique<ManipuladorCW>();
        m->salida = [this, cual, puerto] { return SalidaCW{linea.get(), puerto, cual}; };
    }
    ~Banco() { m.reset(); } // the keyer goes before the line it keys
    // Waits for the end of the sending, with the window's events running meanwhile.
    bool esperarFin(int ms = 10000) {
        QElapsedTimer reloj;
        reloj.start();
        while (m->enviando() && reloj.elapsed() < ms)
            QTest::qWait(5);
        QCoreApplication::processEvents();
        return !m->enviando();
    }
};

// Each element and gap (the time between neighbouring edges) against its schedule: never shorter
// (by more than the keyer's tolerance for an edge it does not move the rest for), whatever the
// machine's load. Longer is only a sanity bound for gross faults: a busy machine may stall the
// keyer's thread in any one of them, so it is the median that stays within `demora` plus 100 ms of
// its schedule; the benchmark (bench_keyer) measures the real accuracy.
void compararTiempos(const QList<Borde> &vistos, const QList<Borde> &ideal, double demora = 0) {
    const double tolerancia = std::chrono::duration<double, std::milli>(ManipuladorCW::kTolerancia).count();
    QList<double> retrasos;
    for (int i = 1; i < std::min(vistos.size(), ideal.size()); ++i) {
        const double visto = vistos.at(i).ms - vistos.at(i - 1).ms;
        const double previsto = ideal.at(i).ms - ideal.at(i - 1).ms;
        QVERIFY2(visto >= previsto - tolerancia, qPrintable(QString("%1 %2: %3 ms en lugar de %4")
                                                                .arg(vistos.at(i - 1).on ? "elemento" : "pausa")
                                                                .arg(i)
                                                                .arg(visto, 0, 'f', 3)
                                                                .arg(previsto)));
        retrasos << visto - previsto;
    }
    if (retrasos.isEmpty())
        return;
    std::sort(retrasos.begin(), retrasos.end());
    const double mediana = retrasos.at(retrasos.size() / 2);
    QVERIFY2(mediana < demora + 100.0, qPrintable(QString("retraso mediano %1 ms").arg(mediana, 0, 'f', 3)));
}

// Sleeps on the test's thread while the keyer's thread goes on.
void dormir(int ms) { QThread::msleep(ms); }

} // namespace

class TestManipulador : public QObject {
    Q_OBJECT
private slots:
    void ordenYTiemposDeLosBordes_data();
    void ordenYTiemposDeLosBordes();
    void unaDemoraNoAcortaNiUneElementos_data();
    void unaDemoraNoAcortaNiUneElementos();
    void unaSenalLentaNoCorreElHorario();
    void unEcoLentoNoDemoraLaLetra();
    void unaLlamadaDemoradaNoAcortaElElemento();
    void escEnMedioDeUnaRaya();
    void detenerMientrasElHiloSeDemora_data();
    void detenerMientrasElHiloSeDemora();
    void detenerSinEnviarNoAfectaAlSiguiente();
    void textoAgregadoMientrasEnvia();
    void velocidadDeLaBarraDesdeElSiguienteCaracter();
    void ecoYPasosDeVelocidad();
    void manipuladorManual();
    void textoMientrasElManualEstaAbajo();
    void lineaQueFallaDetieneYAvisaUnaVez();
    void sinPuertoNoManipula();
    void destruirMientrasEnviaSueltaLaLinea();
};

void TestManipulador::ordenYTiemposDeLosBordes_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ppm");
    QTest::newRow("DTR, CQ a 20") << "DTR" << "CQ" << 20;
    QTest::newRow("RTS, 5NN a 12") << "RTS" << "5NN TU" << 12;
}

void TestManipulador::ordenYTiemposDeLosBordes() {
    QFETCH(QString, linea);
    QFETCH(QString, texto);
    QFETCH(int, ppm);
    Banco b(linea);
    b.m->fijarVelocidad(ppm);
    b.m->agregarTextoCW(texto);
    b.m->EnviarCW();
    QVERIFY(b.m->enviando());
    QVERIFY(b.esperarFin());
    QVERIFY(!b.m->enviando());
    QVERIFY(b.m->TextoCW().isEmpty());

    const QList<Borde> ideal = idealA(texto, ppm);
    const QList<Borde> vistos = bordes(b.t.puertos(), linea);
    QCOMPARE(signos(vistos), signos(ideal));
    compararTiempos(vistos, ideal);
    // The whole sending, as a sanity bound: a stall may lengthen it; a keyer that doubled every
    // element would not stay within it.
    const double total = vistos.last().ms - vistos.first().ms;
    const double previsto = ideal.last().ms - ideal.first().ms;
    QVERIFY2(total < 1.5 * previsto + 500.0, qPrintable(QString("%1 ms en lugar de %2").arg(total).arg(previsto)));
    // The other line never moved, and the keyed one ends up.
    const QString otra = linea == "DTR" ? "RTS" : "DTR";
    QVERIFY(signos(bordes(b.t.puertos(), otra)).isEmpty());
    QCOMPARE(linea == "DTR" ? b.t.puertos().dtr("ttyS0") : b.t.puertos().rts("ttyS0"), false);
}

void TestManipulador::unaDemoraNoAcortaNiUneElementos_data() {
    QTest::addColumn<int>("ppm");
    QTest::addColumn<QList<int>>("demoras"); // the line changes before which the keyer's thread stalls
    QTest::addColumn<int>("ms");
    // "OOO": changes 0 to 5 key the first O's three dahs, 6 is the second O's first key-down.
    QTest::newRow("10 ppm, al soltar una raya") << 10 << QList<int>{1} << 150;
    QTest::newRow("10 ppm, al bajar para una raya") << 10 << QList<int>{2} << 150;
    QTest::newRow("10 ppm, entre letras") << 10 << QList<int>{6} << 150;
    QTest::newRow("10 ppm, dos seguidas") << 10 << QList<int>{3, 4} << 150;
    QTest::newRow("40 ppm, varias cortas") << 40 << QList<int>{1, 2, 9, 12} << 25;
}

void TestManipulador::unaDemoraNoAcortaNiUneElementos() {
    QFETCH(int, ppm);
    QFETCH(QList<int>, demoras);
    QFETCH(int, ms);
    Banco b;
    b.m->fijarVelocidad(ppm);
    std::atomic<int> despertares{0};
    b.m->alDespertar = [&](int cambio) {
        ++despertares;
        if (demoras.contains(cambio))
            QThread::msleep(ms); // the process stopped between the wake-up and the line change
    };
    b.m->agregarTextoCW("OOO");
    b.m->EnviarCW();
    QVERIFY(b.esperarFin());

    const QList<Borde> ideal = idealA("OOO", ppm);
    const QList<Borde> vistos = bordes(b.t.puertos(), "DTR");
    // Every change was keyed (no two elements merged into one key-down), each element and gap
    // at least its schedule, the one that held the stall longer by it.
    QCOMPARE(despertares.load(), ideal.size());
    QCOMPARE(signos(vistos), signos(ideal));
    compararTiempos(vistos, ideal, ms);
}

// A slow receiver of the edge signal (called on the keyer's thread here) delays what follows
// the change, not the change: the schedule is not moved by it.
void TestManipulador::unaSenalLentaNoCorreElHorario() {
    Banco b;
    b.m->fijarVelocidad(20);
    QObject::connect(b.m.get(), &ManipuladorCW::tecla, b.m.get(), [](bool) { QThread::msleep(30); },
                     Qt::DirectConnection);
    b.m->agregarTextoCW("EEEE");
    b.m->EnviarCW();
    QVERIFY(b.esperarFin());

    const QList<Borde> ideal = idealA("EEEE", 20);
    const QList<Borde> vistos = bordes(b.t.puertos(), "DTR");
    QCOMPARE(signos(vistos), signos(ideal));
    compararTiempos(vistos, ideal, 30);
    // Moved by each slow signal, the eight edges would end 210 ms late.
    const double total = vistos.last().ms - vistos.first().ms;
    const double previsto = ideal.last().ms - ideal.first().ms;
    QVERIFY2(total < previsto + 100.0, qPrintable(QString("%1 ms en lugar de %2").arg(total).arg(previsto)));
}

// The character is taken and echoed ahead of its first key-down: a receiver of the echo that
// takes a few milliseconds (called on the keyer's thread here) leaves the letter gaps as they are.
void TestManipulador::unEcoLentoNoDemoraLaLetra() {
    Banco b;
    b.m->fijarVelocidad(30);
    const int demora = int(ManipuladorCW::kPreparacion.count()) - 1;
    QObject::connect(b.m.get(), &ManipuladorCW::eco, b.m.get(), [demora](const QString &) { QThread::msleep(demora); },
                     Qt::DirectConnection);
    const QString texto(12, QChar('E'));
    b.m->agregarTextoCW(texto);
    b.m->EnviarCW();
    QVERIFY(b.esperarFin());

    const QList<Borde> ideal = idealA(texto, 30);
    const QList<Borde> vistos = bordes(b.t.puertos(), "DTR");
    QCOMPARE(signos(vistos), signos(ideal));
    compararTiempos(vistos, ideal, demora);
    // Each gap before a key-down: echoed in it, the 11 would all come `demora` long; a busy
    // machine may stretch a few.
    int largas = 0;
    for (int i = 2; i < vistos.size(); i += 2)
        if (vistos.at(i).ms - vistos.at(i - 1).ms >= ideal.at(i).ms - ideal.at(i - 1).ms + demora - 1)
            ++largas;
    QVERIFY2(largas <= 3, qPrintable(QString("%1 pausas largas de 11").arg(largas)));
}

// A line whose driver call is held up before the line changes (every third call, 6 ms): the
// change comes late, and the element or gap it starts keeps its whole length.
void TestManipulador::unaLlamadaDemoradaNoAcortaElElemento() {
    class LineaLenta : public SerialLine {
    public:
        explicit LineaLenta(SerialLine &l) : l_(l) {}
        QString portName() const override { return l_.portName(); }
        bool isOpen() const override { return l_.isOpen(); }
        bool setRts(bool on) override { return l_.setRts(on); }
        bool setDtr(bool on) override {
            if (++llamadas_ % 3 == 0)
                QThread::msleep(6);
            return l_.setDtr(on);
        }
        bool rts() const override { return l_.rts(); }
        bool dtr() const override { return l_.dtr(); }
        QString errorText() const override { return l_.errorText(); }
        void close() override { l_.close(); }

    private:
        SerialLine &l_;
        int llamadas_ = 0;
    };
    Banco b;
    LineaLenta lenta(*b.linea);
    b.m->salida = [&lenta] { return SalidaCW{&lenta, "ttyS0", "DTR"}; };
    b.m->fijarVelocidad(30);
    const QString texto = "EIEIE";
    b.m->agregarTextoCW(texto);
    b.m->EnviarCW();
    QVERIFY(b.esperarFin());
    const QList<Borde> vistos = bordes(b.t.puertos(), "DTR");
    const QList<Borde> ideal = idealA(texto, 30);
    QCOMPARE(signos(vistos), signos(ideal));
    compararTiempos(vistos, ideal, 6);
}

void TestManipulador::escEnMedioDeUnaRaya() {
    Banco b;
    b.m->fijarVelocidad(10); // a dah of 360 ms
    QSignalSpy fin(b.m.get(), &ManipuladorCW::fin);
    QSignalSpy tecla(b.m.get(), &ManipuladorCW::tecla);
    b.m->agregarTextoCW("TTTTTTTT");
    b.m->EnviarCW();
    QTRY_VERIFY_WITH_TIMEOUT(b.t.puertos().dtr("ttyS0"), 2000);
    dormir(100);
    const qint64 pedido = FakeSerialPorts::ahoraNs();
    b.m->detener();
    // detener() returns with the line up: mid-element, long before the dah's end.
    QVERIFY(!b.t.puertos().dtr("ttyS0"));
    const QList<FakeSerialPorts::Event> ev = b.t.puertos().eventsOf("DTR");
    QVERIFY(!ev.last().on);
    QVERIFY2(ev.last().ns - pedido < 50'000'000, "la línea tardó en subir");
    QVERIFY(!b.m->enviando());
    QVERIFY(b.m->TextoCW().isEmpty());
    QTRY_COMPARE(fin.size(), 1);
    // The rest was discarded: nothing more is keyed.
    const int cambios = b.t.puertos().eventsOf("DTR").size();
    dormir(450);
    QCOMPARE(b.t.puertos().eventsOf("DTR").size(), cambios);
    QTRY_COMPARE(tecla.last().at(0).toBool(), false);
}

void TestManipulador::detenerMientrasElHiloSeDemora_data() {
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("cambio"); // the key-down before which the thread is late
    QTest::addColumn<bool>("soltar"); // the manual key released instead of a stop
    QTest::newRow("texto, segundo punto") << false << 2 << false;
    QTest::newRow("texto, primer punto") << false << 0 << false;
    QTest::newRow("manipulador manual") << true << 0 << false;
    QTest::newRow("manipulador manual soltado") << true << 0 << true;
}

// A stop (or the manual key's release) asked while the keyer's thread is late before a key-down
// (woken, not yet keying): the line never goes down after the request.
void TestManipulador::detenerMientrasElHiloSeDemora() {
    QFETCH(bool, manual);
    QFETCH(int, cambio);
    QFETCH(bool, soltar);
    Banco b;
    b.m->fijarVelocidad(40);
    std::atomic<bool> demorado{false}, pidiendo{false};
    b.m->alDespertar = [&](int c) {
        if (c != cambio)
            return;
        demorado = true;
        // Late until the stop is on its way, and well past it.
        QElapsedTimer reloj;
        reloj.start();
        while (!pidiendo && reloj.elapsed() < 5000)
            QThread::usleep(100);
        QThread::msleep(300);
    };
    if (manual) {
        b.m->ManipuladorAbajo();
    } else {
        b.m->agregarTextoCW("EEEE");
        b.m->EnviarCW();
    }
    QTRY_VERIFY_WITH_TIMEOUT(demorado.load(), 3000);
    pidiendo = true;
    const qint64 pedido = FakeSerialPorts::ahoraNs();
    if (soltar) {
        b.m->ManipuladorArriba();
        QVERIFY(b.esperarFin());
    } else {
        b.m->detener();
    }
    QVERIFY(!b.t.puertos().dtr("ttyS0"));
    QVERIFY(!b.m->enviando());
    for (const auto &e : b.t.puertos().eventsOf("DTR"))
        QVERIFY2(!(e.on && e.ns >= pedido),
                 qPrintable(QString("la línea bajó %1 ms después de pedir la detención").arg((e.ns - pedido) / 1e6)));
    QCOMPARE(signos(bordes(b.t.puertos(), "DTR")), QString(cambio == 2 ? "+-" : ""));
    // Nothing more is keyed.
    dormir(100);
    QCOMPARE(signos(bordes(b.t.puertos(), "DTR")), QString(cambio == 2 ? "+-" : ""));
}

void TestManipulador::detenerSinEnviarNoAfectaAlSiguiente() {
    Banco b;
    b.m->fijarVelocidad(40);
    b.m->detener(); // nothing is sent: no effect
    b.m->agregarTextoCW("EE");
    b.m->EnviarCW();
    QVERIFY(b.esperarFin());
    QCOMPARE(signos(bordes(b.t.puertos(), "DTR")), QString("+-+-"));
}

void TestManipulador::textoAgregadoMientrasEnvia() {
    Banco b;
    b.m->fijarVelocidad(40);
    b.m->agregarTextoCW("T");
    b.m->EnviarCW();
    QTRY_VERIFY_WITH_TIMEOUT(b.t.puertos().dtr("ttyS0"), 2000);
    b.m->agregarTextoCW("EE"); // a function key while the text is sent
    b.m->EnviarCW();
    QVERIFY(b.esperarFin());
    const QList<Borde> v = bordes(b.t.puertos(), "DTR");
    QCOMPARE(signos(v), QString("+-+-+-"));
    // T's dah, then two dits, on one schedule.
    compararTiempos(v, idealA("TEE", 40));
}

void TestManipulador::velocidadDeLaBarraDesdeElSiguienteCaracter() {
    Banco b;
    b.m->fijarVelocidad(10);
    b.m->agregarTextoCW("EE");
    b.m->EnviarCW();
    QTRY_VERIFY_WITH_TIMEOUT(b.t.puertos().dtr("ttyS0"), 2000);
    b.m->fijarVelocidad(40); // a page key during the first E
    QVERIFY(b.esperarFin());
    const QList<Borde> v = bordes(b.t.puertos(), "DTR");
    QCOMPARE(v.size(), 4);
    compararTiempos(v.mid(0, 2), {{true, 0}, {false, 120}}); // the first dit at 10 wpm
    QVERIFY(v.at(3).ms - v.at(2).ms < 60); // the second at 40 (30 ms)
    QCOMPARE(b.m->TiempoElementoCW(), -20);
}

void TestManipulador::ecoYPasosDeVelocidad() {
    Banco b;
    b.m->fijarVelocidad(38);
    QSignalSpy eco(b.m.get(), &ManipuladorCW::eco);
    QSignalSpy vel(b.m.get(), &ManipuladorCW::velocidadPorTexto);
    b.m->agregarTextoCW(">e<\n");
    b.m->EnviarCW();
    QVERIFY(b.esperarFin());
    QTRY_COMPARE(eco.size(), 4);
    QString todo;
    for (const auto &a : eco)
        todo += a.at(0).toString();
    QCOMPARE(todo, QString(">E<\n"));
    QCOMPARE(vel.size(), 2);
    QCOMPARE(vel.at(0).at(0).toInt(), 40);
    QCOMPARE(vel.at(1).at(0).toInt(), 36);
    QCOMPARE(b.m->velocidad(), 36);
    QCOMPARE(b.m->AjusteVelocidadCW(), -17);
}

void TestManipulador::manipuladorManual() {
    Banco b("RTS");
    QSignalSpy comienzo(b.m.get(), &ManipuladorCW::comienzo);
    b.m->ManipuladorAbajo();
    QTRY_VERIFY_WITH_TIMEOUT(b.t.puertos().rts("ttyS0"), 2000);
    QVERIFY(b.m->enviando());
    b.m->ManipuladorAbajo(); // key repeat: already down
    dormir(60);
    QVERIFY(b.t.puertos().rts("ttyS0"));
    b.m->ManipuladorArriba();
    QVERIFY(b.esperarFin());
    QVERIFY(!b.t.puertos().rts("ttyS0"));
    QCOMPARE(signos(bordes(b.t.puertos(), "RTS")), QString("+-"));
    QVERIFY(bordes(b.t.puertos(), "RTS").at(1).ms >= 50);
    QCOMPARE(comienzo.size(), 1);
}

void TestManipulador::textoMientrasElManualEstaAbajo() {
    Banco b;
    b.m->fijarVelocidad(40);
    b.m->ManipuladorAbajo();
    QTRY_VERIFY_WITH_TIMEOUT(b.t.puertos().dtr("ttyS0"), 2000);
    b.m->agregarTextoCW("E");
    b.m->EnviarCW(); // waits for the key's release
    dormir(80);
    QCOMPARE(signos(bordes(b.t.puertos(), "DTR")), QString("+"));
    b.m->ManipuladorArriba();
    QVERIFY(b.esperarFin());
    QCOMPARE(signos(bordes(b.t.puertos(), "DTR")), QString("+-+-"));
    // A text being sent ignores the manual key.
    b.m->agregarTextoCW("TT");
    b.m->EnviarCW();
    b.m->ManipuladorAbajo();
    b.m->ManipuladorArriba();
    QVERIFY(b.esperarFin());
    QCOMPARE(signos(bordes(b.t.puertos(), "DTR")), QString("+-+-+-+-"));
}

void TestManipulador::lineaQueFallaDetieneYAvisaUnaVez() {
    Banco b("RTS");
    b.t.puertos().failingLines << "ttyS0:RTS";
    QSignalSpy fallo(b.m.get(), &ManipuladorCW::fallo);
    QSignalSpy tecla(b.m.get(), &ManipuladorCW::tecla);
    b.m->agregarTextoCW("CQ CQ TEST");
    b.m->EnviarCW();
    QVERIFY(b.esperarFin());
    QTRY_COMPARE(fallo.size(), 1);
    QCOMPARE(fallo.at(0).at(0).toString(), QString("ttyS0"));
    QCOMPARE(fallo.at(0).at(1).toString(), QString("RTS"));
    QVERIFY(!fallo.at(0).at(2).toString().isEmpty());
    QVERIFY(b.m->TextoCW().isEmpty());
    QVERIFY(!b.m->enviando());
    // The key-down picture never showed a key that was not down.
    QVERIFY(tecla.isEmpty());
    // The next sending tries again, and reports again once.
    b.m->agregarTextoCW("E");
    b.m->EnviarCW();
    QVERIFY(b.esperarFin());
    QTRY_COMPARE(fallo.size(), 2);

    // A port chosen that could not be opened cannot key either.
    Banco c;
    c.linea.reset();
    QSignalSpy fallo2(c.m.get(), &ManipuladorCW::fallo);
    c.m->agregarTextoCW("E");
    c.m->EnviarCW();
    QVERIFY(c.esperarFin());
    QTRY_COMPARE(fallo2.size(), 1);
    QCOMPARE(fallo2.at(0).at(1).toString(), QString("DTR"));
}

void TestManipulador::sinPuertoNoManipula() {
    // No port chosen: the text runs through its timing with nothing keyed and nothing reported.
    ManipuladorCW m;
    QSignalSpy fallo(&m, &ManipuladorCW::fallo);
    QSignalSpy tecla(&m, &ManipuladorCW::tecla);
    QSignalSpy fin(&m, &ManipuladorCW::fin);
    m.fijarVelocidad(40);
    m.agregarTextoCW("EE");
    m.EnviarCW();
    QTRY_COMPARE_WITH_TIMEOUT(fin.size(), 1, 3000);
    QVERIFY(fallo.isEmpty());
    QVERIFY(tecla.isEmpty());
}

void TestManipulador::destruirMientrasEnviaSueltaLaLinea() {
    Banco b;
    b.m->fijarVelocidad(10);
    b.m->agregarTextoCW("TTTT");
    b.m->EnviarCW();
    QTRY_VERIFY_WITH_TIMEOUT(b.t.puertos().dtr("ttyS0"), 2000);
    b.m.reset(); // joins the thread after releasing the line
    QVERIFY(!b.t.puertos().dtr("ttyS0"));
    const int cambios = b.t.puertos().eventsOf("DTR").size();
    dormir(400);
    QCOMPARE(b.t.puertos().eventsOf("DTR").size(), cambios);
}

QTEST_MAIN(TestManipulador)
#include "tst_manipulador.moc"

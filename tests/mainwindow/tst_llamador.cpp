// The voice CQ caller: F1 plays the recorded CQ while the push-to-talk line is keyed, the
// progress bar follows the playback, and every end of it (the recording's end, a failure, Esc,
// closing the window) releases the line.
#include "Principal.h"
#include "mainwindow/LlamadorCQ.h"

#include <QFrame>
#include <QLabel>

using namespace prueba;

namespace {
// Indicator colours the tests compare exactly: kRojo while the transmitter is keyed, kRojoOscuro
// once it is released.
const QColor kRojo(0xFF, 0x00, 0x00);      // &HFF
const QColor kRojoOscuro(0x40, 0x00, 0x00); // &H40

// Reads the Window role of Label13's palette, so only a colour set through the palette is seen
// here.
QColor indicador(Form1 &f) { return f.Label13->palette().color(QPalette::Window); }
} // namespace

// Each test starts its own ProgramaDePrueba with a config that names ttyS0 and a recording, starts
// it, presses F1 and then follows the fake player's calls, the fake port's RTS and DTR lines, the
// indicator, the progress bar and the dialogs through one way the playback ends.
class TstLlamador : public QObject {
    Q_OBJECT

    static bool linea(ProgramaDePrueba &t, const QString &cual) {
        // Any name other than "RTS" reads DTR. Both reads are on ttyS0, the port every config here
        // names.
        return cual == QLatin1String("RTS") ? t.puertos().rts("ttyS0") : t.puertos().dtr("ttyS0");
    }

private slots:
    // Runs before each test, so no window left active by an earlier test stays active.
    void init() { QApplication::setActiveWindow(nullptr); }

    // PinPTT selects the keyed line: "1" keys RTS and "0" keys DTR. Each row also checks that the
    // other line stays released.
    void reproduceYLibera_data() {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("linea");
        QTest::newRow("RTS") << "1" << "RTS";
        QTest::newRow("DTR") << "0" << "DTR";
    }
    void reproduceYLibera() {
        QFETCH(QString, pin);
        QFETCH(QString, linea);
        const QString otra = linea == "RTS" ? "DTR" : "RTS";
        ProgramaDePrueba t;
        escribirConfig(t, {"ArcAudio=/audio/cq.wav", "Puerto  =ttyS0", "PinPTT  =" + pin});
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        FakeAudioPlayer &a = t.reproductor();
        // The line must start released, and the calls are cleared so the comparison after F1 holds
        // only what F1 did.
        QVERIFY(!this->linea(t, linea));
        a.calls.clear();

        tecla(Qt::Key_F1);
        // The player is closed before the file is opened, even on this first press.
        QCOMPARE(a.calls, (QStringList{"close", "open:/audio/cq.wav", "rewind", "play"}));
        QVERIFY(a.playing);
        QVERIFY(this->linea(t, linea));
        QVERIFY(!this->linea(t, otra));
        QCOMPARE(indicador(f), kRojo);
        QVERIFY(f.llamador().enAire());

        // Progress: the bar's width is the background's times position over length.
        a.position = 2500;
        emit a.positionChanged(2500);
        QCOMPARE(f.sPorcentaje->width(), f.sFondo->width() / 4);
        a.position = 5000;
        emit a.positionChanged(5000);
        QCOMPARE(f.sPorcentaje->width(), f.sFondo->width() / 2);

        // The recording ends: the transmitter goes off, the bar keeps its width.
        a.finish(true);
        QVERIFY(!this->linea(t, linea));
        QCOMPARE(indicador(f), kRojoOscuro);
        QCOMPARE(f.sPorcentaje->width(), f.sFondo->width() / 2);

        // Esc afterwards only closes the player and resets the bar.
        a.calls.clear();
        tecla(Qt::Key_Escape);
        QCOMPARE(a.calls, (QStringList{"stop", "close"}));
        QCOMPARE(f.sPorcentaje->width(), 1);
        QVERIFY(!this->linea(t, linea));
        QVERIFY(t.dialogos().shown.isEmpty());
    }

    // The program ends while the caller waits for the media back-end to learn the recording's
    // length: the wait ends there, and nothing is played or keyed on the way out.
    void finMientrasEsperaElLargo() {
        ProgramaDePrueba t;
        escribirConfig(t, {"ArcAudio=/audio/cq.wav", "Puerto  =ttyS0", "PinPTT  =1"});
        QVERIFY(arrancar(t));
        FakeAudioPlayer &a = t.reproductor();
        // A length of 0 keeps the caller waiting. The timer fires 50 ms into that wait, asks the
        // program to end, and only afterwards gives a usable length, so nothing may start once the
        // wait is over.
        a.length = 0;
        QTimer::singleShot(50, &t.p(), [&] {
            t->terminar();
            a.length = 10000; // read just after the end was asked
        });
        tecla(Qt::Key_F1);
        QVERIFY(!a.playing);
        QVERIFY(!a.calls.contains("play"));
        QVERIFY(!t.puertos().rts("ttyS0"));
        QVERIFY(!t->form1().llamador().enAire());
    }

    void escDuranteLaReproduccion() {
        ProgramaDePrueba t;
        escribirConfig(t, {"ArcAudio=/audio/cq.wav", "Puerto  =ttyS0", "PinPTT  =1"});
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        FakeAudioPlayer &a = t.reproductor();
        tecla(Qt::Key_F1);
        QVERIFY(t.puertos().rts("ttyS0"));
        tecla(Qt::Key_Escape);
        QVERIFY(!t.puertos().rts("ttyS0"));
        QVERIFY(!a.playing);
        // Only the last two calls are checked, because F1's open, rewind and play come before
        // them.
        QCOMPARE(a.calls.mid(a.calls.size() - 2), (QStringList{"stop", "close"}));
        QCOMPARE(indicador(f), kRojoOscuro);
        QCOMPARE(f.sPorcentaje->width(), 1);
        QVERIFY(!f.llamador().enAire());
    }

    void f1OtraVezReinicia() {
        ProgramaDePrueba t;
        escribirConfig(t, {"ArcAudio=/audio/cq.wav", "Puerto  =ttyS0", "PinPTT  =1"});
        QVERIFY(arrancar(t));
        FakeAudioPlayer &a = t.reproductor();
        tecla(Qt::Key_F1);
        // Both logs are cleared after the first press, so only the second press's release and
        // re-key are counted.
        t.puertos().events.clear();
        a.calls.clear();
        tecla(Qt::Key_F1);
        QCOMPARE(a.calls, (QStringList{"close", "open:/audio/cq.wav", "rewind", "play"}));
        const auto rts = t.puertos().eventsOf("RTS");
        QCOMPARE(rts.size(), 2); // released with the old playback, keyed for the new one
        QVERIFY(!rts[0].on);
        QVERIFY(rts[1].on);
        QVERIFY(t.puertos().rts("ttyS0"));
    }

    void falloDeReproduccionLibera() {
        ProgramaDePrueba t;
        escribirConfig(t, {"ArcAudio=/audio/cq.wav", "Puerto  =ttyS0", "PinPTT  =1"});
        QVERIFY(arrancar(t));
        tecla(Qt::Key_F1);
        QVERIFY(t.puertos().rts("ttyS0"));
        // The error is set before finish(false), so the message carries the back-end's text after
        // a blank line.
        t.reproductor().error = QStringLiteral("Internal data stream error.");
        t.reproductor().finish(false);
        QVERIFY(!t.puertos().rts("ttyS0"));
        QCOMPARE(indicador(t->form1()), kRojoOscuro);
        QCOMPARE(t.dialogos().texts(),
                 QStringList{"No se puede reproducir el archivo de audio /audio/cq.wav\r\n\r\nInternal data stream error."});
    }

    // Without a media back-end F1 says so and never keys the transmitter.
    void sinSistemaDeAudio() {
        ProgramaDePrueba t;
        escribirConfig(t, {"ArcAudio=/audio/cq.wav", "Puerto  =ttyS0", "PinPTT  =1"});
        QVERIFY(arrancar(t));
        t.reproductor().backendMissing = true;
        // Port events are cleared after start-up, so any keying by F1 would show as an RTS event.
        t.puertos().events.clear();
        tecla(Qt::Key_F1);
        QVERIFY(!t.reproductor().calls.contains("play"));
        QVERIFY(t.puertos().eventsOf("RTS").isEmpty());
        QVERIFY(!t->form1().llamador().enAire());
        QCOMPARE(t.dialogos().shown.size(), 1);
        QVERIFY(t.dialogos().lastText().startsWith("No se puede reproducir el archivo de audio /audio/cq.wav"));
        QCOMPARE(int(t.dialogos().shown[0].style), int(MsgStyle::Exclamation));
    }

    void cerrarLaVentanaLibera() {
        ProgramaDePrueba t;
        escribirConfig(t, {"ArcAudio=/audio/cq.wav", "Puerto  =ttyS0", "PinPTT  =1"});
        QVERIFY(arrancar(t));
        tecla(Qt::Key_F1);
        QVERIFY(t.puertos().rts("ttyS0"));
        // Closing the window asks a question. The queued Yes lets it end the program while
        // playing.
        t.dialogos().answers << MsgResult::Yes;
        t->form1().close();
        QVERIFY(t->terminado());
        QVERIFY(!t.puertos().rts("ttyS0"));
        QVERIFY(!t.reproductor().playing);
        reanudarAplicacion();
    }

    // None of the three rows may reach "play". An empty path is never opened, a file the fake
    // marks unplayable is opened and fails, and a zero-length recording is opened but not played.
    void sinArchivoReproducible_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<qint64>("largo");
        QTest::addColumn<bool>("abre");
        QTest::newRow("sin archivo") << "" << qint64(10000) << false;
        QTest::newRow("no se abre") << "/audio/roto.wav" << qint64(10000) << true;
        QTest::newRow("largo cero") << "/audio/vacio.wav" << qint64(0) << true;
    }
    void sinArchivoReproducible() {
        QFETCH(QString, archivo);
        QFETCH(qint64, largo);
        QFETCH(bool, abre);
        ProgramaDePrueba t;
        escribirConfig(t, {"ArcAudio=" + archivo, "Puerto  =ttyS0", "PinPTT  =1"});
        QVERIFY(arrancar(t));
        FakeAudioPlayer &a = t.reproductor();
        a.unplayable << "/audio/roto.wav";
        a.length = largo;
        t.puertos().events.clear();
        a.calls.clear();
        tecla(Qt::Key_F1);
        QVERIFY(!a.calls.contains("play"));
        // The open call is looked up by the row's path, so "abre" says whether the caller got as
        // far as opening the file.
        QCOMPARE(a.calls.contains("open:" + archivo), abre);
        QVERIFY(t.puertos().eventsOf("RTS").isEmpty());
        QVERIFY(t.puertos().eventsOf("DTR").isEmpty());
        QCOMPARE(indicador(t->form1()), kRojoOscuro);
        QVERIFY(t.dialogos().shown.isEmpty()); // nothing is said
    }
};

QTEST_MAIN(TstLlamador)
#include "tst_llamador.moc"

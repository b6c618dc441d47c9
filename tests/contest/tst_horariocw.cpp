// The CW element schedule, the Morse table and the speed table, without a thread or a clock.
#include "contest/HorarioCW.h"

#include <QtTest>

namespace {

// "D180 U45 ..." : each step down (D) or up (U) with its milliseconds.
QString texto(const QList<PasoCW> &pasos) {
    QStringList l;
    for (const PasoCW &p : pasos)
        l << QString(p.abajo ? "D" : "U") + QString::number(p.ms);
    return l.join(' ');
}

// Builds a state at speed bar ppm with that speed's correction. The 0 is only the previous
// correction, which AjusteDeVelocidad keeps outside 10 to 40 wpm, so aVelocidad(5) would leave a
// correction of 0.
EstadoCW aVelocidad(int ppm) {
    EstadoCW e;
    e.velocidad = ppm;
    e.AjusteVelocidadCW = AjusteDeVelocidad(ppm, 0);
    return e;
}

} // namespace

// Each slot is a Qt Test case. Each slot ending in _data feeds the slot of the same name row by
// row, which reads the row through QFETCH.
class TestHorarioCW : public QObject {
    Q_OBJECT
private slots:
    void pasos_data();
    void pasos();
    void pasosDeVelocidadEnElTexto_data();
    void pasosDeVelocidadEnElTexto();
    void tablaDeVelocidad();
    void redondeoALaPar_data();
    void redondeoALaPar();
    void tablaMorse_data();
    void tablaMorse();
    void buferDeQuinientos();
    void ecoYFinDeLinea();
    void elementoSinPatronUsaElUltimo();
};

void TestHorarioCW::pasos_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ppm");
    QTest::addColumn<QString>("pasos");
    // T = correction + 50; dit T, dah 3T, gaps 0.75T, letter gap 2T, T after every character.
    QTest::newRow("C a 20") << "C" << 20 << "D180 U45 D60 U45 D180 U45 D60 U45 U120 U60";
    // At 10 wpm the correction is 70, so T = 120: a dah of 360, a gap of 90, a letter gap of 240,
    // then 120.
    QTest::newRow("T a 10") << "T" << 10 << "D360 U90 U240 U120";
    QTest::newRow("T a 20") << "T" << 20 << "D180 U45 U120 U60";
    // 38 and 39 wpm share the correction -19, so T = 31 for both, and 0.75T = 23.25 rounds to 23.
    QTest::newRow("T a 38") << "T" << 38 << "D93 U23 U62 U31";
    QTest::newRow("T a 39") << "T" << 39 << "D93 U23 U62 U31";
    // At 40 wpm T = 30, and 0.75T = 22.5 rounds to the even 22.
    QTest::newRow("T a 40") << "T" << 40 << "D90 U22 U60 U30";
    QTest::newRow("minúsculas") << "t" << 20 << "D180 U45 U120 U60";
    // '+' has no pattern, so between A and B it adds only the single wait U60.
    QTest::newRow("A+B") << "A+B" << 20
                         << "D60 U45 D180 U45 U120 U60 U60 D180 U45 D60 U45 D60 U45 D60 U45 U120 U60";
    QTest::newRow("comillas ni se manipulan ni esperan") << "E\"E" << 20 << "D60 U45 U120 U60 D60 U45 U120 U60";
    QTest::newRow("retorno de carro espera T") << "E\rE" << 20 << "D60 U45 U120 U60 U60 D60 U45 U120 U60";
    QTest::newRow("blanco: pausa de letra y T") << "E E" << 20
                                                << "D60 U45 U120 U60 U120 U60 D60 U45 U120 U60";
    QTest::newRow("ñ sin patrón espera T") << "EÑ" << 20 << "D60 U45 U120 U60 U60";
    // The backslash takes the slash pattern here.
    QTest::newRow("barra invertida como barra") << "\\" << 40 << "D90 U22 D30 U22 D30 U22 D90 U22 D30 U22 U60 U30";
    QTest::newRow("fin de línea sin espera") << "E\nE" << 20 << "D60 U45 U120 U60 D60 U45 U120 U60";
}

void TestHorarioCW::pasos() {
    QFETCH(QString, texto);
    QFETCH(int, ppm);
    QFETCH(QString, pasos);
    EstadoCW e = aVelocidad(ppm);
    // The leading :: picks the file's helper texto, which the fetched local QString of the same
    // name hides.
    QCOMPARE(::texto(PasosDe(HorarioCW(texto, e))), pasos);
}

void TestHorarioCW::pasosDeVelocidadEnElTexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ppm");
    QTest::addColumn<QString>("pasos");
    QTest::addColumn<QList<int>>("velocidades"); // the bar after each speed step
    QTest::addColumn<int>("velocidadFinal");
    // TEST at 28 wpm: T = -6 + 50 = 44.
    QTest::newRow(">>TEST<< a 20")
        << ">>TEST<<" << 20
        << "D132 U33 U88 U44 D44 U33 U88 U44 D44 U33 D44 U33 D44 U33 U88 U44 D132 U33 U88 U44" << QList<int>{24, 28, 24, 20}
        << 20;
    // 37 + 4 would pass 40, so the step stops at 40 and E is sent with T = 30.
    QTest::newRow("> a 37") << ">E" << 37 << "D30 U22 U60 U30" << QList<int>{40} << 40;
    // At the top the step is still reported, with 40, though the speed stays the same; '>' alone
    // sends no steps.
    QTest::newRow("> a 40") << ">" << 40 << "" << QList<int>{40} << 40;
    // 12 - 4 stops at the floor of 10, so T = 120.
    QTest::newRow("< a 12") << "<E" << 12 << "D120 U90 U240 U120" << QList<int>{10} << 10;
    QTest::newRow("< a 10") << "<" << 10 << "" << QList<int>{10} << 10;
    // A blank takes no new element time: it keeps the one of the last character with a pattern.
    QTest::newRow("blanco tras >") << "E> E" << 20 << "D60 U45 U120 U60 U120 U60 D49 U37 U98 U49" << QList<int>{24}
                                   << 24;
}

void TestHorarioCW::pasosDeVelocidadEnElTexto() {
    QFETCH(QString, texto);
    QFETCH(int, ppm);
    QFETCH(QString, pasos);
    QFETCH(QList<int>, velocidades);
    QFETCH(int, velocidadFinal);
    EstadoCW e = aVelocidad(ppm);
    // HorarioCW leaves the last speed and its correction in e, which the last two checks read.
    const QList<CaracterCW> h = HorarioCW(texto, e);
    QCOMPARE(::texto(PasosDe(h)), pasos);
    QList<int> vistas;
    // Only characters that carry a speed step set velocidadNueva; 0 means none.
    for (const CaracterCW &c : h)
        if (c.velocidadNueva)
            vistas << c.velocidadNueva;
    QCOMPARE(vistas, velocidades);
    QCOMPARE(e.velocidad, velocidadFinal);
    QCOMPARE(e.AjusteVelocidadCW, AjusteDeVelocidad(velocidadFinal, 0));
}

void TestHorarioCW::tablaDeVelocidad() {
    // One correction for each wpm from 10 to 40, 31 entries indexed by ppm - 10. T = correction +
    // 50, so 20 wpm gives 60.
    const QList<int> esperado{70, 60, 52, 44, 36, 30, 25, 21, 17, 13, 10, 6,   3,   1,   -1, -2,
                              -4, -5, -6, -8, -10, -11, -12, -14, -15, -16, -17, -18, -19, -19, -20};
    // Passing 99 as the previous correction shows that speeds in range ignore it.
    for (int ppm = 10; ppm <= 40; ++ppm)
        QCOMPARE(AjusteDeVelocidad(ppm, 99), esperado.at(ppm - 10));
    // Any other value keeps the previous correction.
    QCOMPARE(AjusteDeVelocidad(9, 7), 7);
    QCOMPARE(AjusteDeVelocidad(41, -3), -3);
    QCOMPARE(AjusteDeVelocidad(0, 0), 0);
}

void TestHorarioCW::redondeoALaPar_data() {
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("tresCuartos");
    // TresCuartos rounds exact halves to the even integer (22.5 to 22, 25.5 to 26) and other
    // fractions to the nearest one (23.25 to 23, 24.75 to 25).
    QTest::newRow("30 -> 22.5") << 30 << 22;
    QTest::newRow("34 -> 25.5") << 34 << 26;
    QTest::newRow("62 -> 46.5") << 62 << 46;
    QTest::newRow("31 -> 23.25") << 31 << 23;
    QTest::newRow("33 -> 24.75") << 33 << 25;
    QTest::newRow("60 -> 45") << 60 << 45;
}

void TestHorarioCW::redondeoALaPar() {
    QFETCH(int, t);
    QFETCH(int, tresCuartos);
    QCOMPARE(TresCuartos(t), tresCuartos);
    QCOMPARE(PausaEntreLetras(t), 2 * t);
}

void TestHorarioCW::tablaMorse_data() {
    QTest::addColumn<QString>("caracteres");
    QTest::addColumn<QString>("patrones");
    QTest::newRow("letras") << "abcdefghijklmnopqrstuvwxyz"
                            << ".- -... -.-. -.. . ..-. --. .... .. .--- -.- .-.. -- -. --- .--. --.- .-. ... - ..- ...- "
                               ".-- -..- -.-- --..";
    QTest::newRow("mayúsculas") << "QZ" << "--.- --..";
    QTest::newRow("cifras") << "0123456789" << "----- .---- ..--- ...-- ....- ..... -.... --... ---.. ----.";
    QTest::newRow("signos") << ",./\\=?:'()" << "--..-- .-.-.- -..-. -..-. -...- ..--.. ---... .-..-. -.--.- -.--.-";
    QTest::newRow("señales") << "*@&%~" << ".-... -.--. .-.-. ...-. -...-.-";
    // The blank, the quote, the angle brackets, '+', '-', '#', '!' and ñ all come back empty; the
    // test writes each as "_".
    QTest::newRow("sin patrón") << "+-#!ñ\"<> " << "_ _ _ _ _ _ _ _ _";
}

void TestHorarioCW::tablaMorse() {
    QFETCH(QString, caracteres);
    QFETCH(QString, patrones);
    QStringList vistos;
    for (QChar c : caracteres) {
        const QString p = PatronDe(c);
        if (p.isEmpty()) {
            vistos << "_";
            continue;
        }
        // Each pattern returned here ends in a '0' terminator, which is chopped off before
        // comparing.
        QVERIFY2(p.endsWith('0'), qPrintable(p));
        vistos << p.chopped(1);
    }
    QCOMPARE(vistos.join(' '), patrones);
}

void TestHorarioCW::buferDeQuinientos() {
    // The buffer keeps at most 500 pending characters after each one taken: 600 send 501.
    QString texto;
    for (int i = 0; i < 600; ++i)
        texto += QChar('a' + i % 26);
    EstadoCW e = aVelocidad(20);
    const QList<CaracterCW> h = HorarioCW(texto, e);
    // The first character is taken before the trim, and then 500 stay. So 600 letters give 501
    // characters, and the last one sent is at index 500: the tail past it is dropped.
    QCOMPARE(h.size(), 501);
    QCOMPARE(h.last().c, texto.at(500));

    QString b = "xy" + QString(700, 'e');
    QCOMPARE(TomarCaracter(b), QChar('x'));
    // "xy" plus 700 'e' makes 702 characters. After 'x' is taken, the 701 left are cut to 500.
    QCOMPARE(b.size(), 500);
    QString vacio;
    // An empty buffer yields a null QChar.
    QVERIFY(TomarCaracter(vacio).isNull());
}

void TestHorarioCW::ecoYFinDeLinea() {
    EstadoCW e = aVelocidad(20);
    const QList<CaracterCW> h = HorarioCW(">A\n\"", e);
    // Every character gets an entry even without steps, so '>', '\n' and '"' are still there for
    // the echo. Only the '\n' entry is marked as the end of a line.
    QCOMPARE(h.size(), 4);
    QCOMPARE(h.at(0).c, QChar('>'));
    QVERIFY(h.at(0).pasos.isEmpty());
    QVERIFY(h.at(2).finDeLinea);
    QVERIFY(h.at(2).pasos.isEmpty());
    QVERIFY(h.at(3).pasos.isEmpty());
}

void TestHorarioCW::elementoSinPatronUsaElUltimo() {
    // A character without a pattern waits the element time left by the last one that had one,
    // and a speed change reaches the schedule only with the next character that has a pattern.
    EstadoCW e = aVelocidad(20);
    // TiempoElementoCW holds the correction, not T. 70 is the 10 wpm value, so the first '+' waits
    // 70 + 50 = 120.
    e.TiempoElementoCW = 70; // left by a sending at 10 wpm
    QCOMPARE(texto(PasosDe(HorarioCW("+E+", e))), QString("U120 D60 U45 U120 U60 U60"));
    // After E at 20 wpm it holds that speed's correction, 10. The last '+' waits with it: U60.
    QCOMPARE(e.TiempoElementoCW, 10);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no widgets are created.
QTEST_GUILESS_MAIN(TestHorarioCW)
#include "tst_horariocw.moc"

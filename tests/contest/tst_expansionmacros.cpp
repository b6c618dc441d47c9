// Macro expansion as a table of cases: the text handed to the keyer.
#include "contest/ExpansionMacros.h"

#include <QtTest>

namespace {

// Checks the keyer's text-expansion functions as data-driven Qt tests. TextoDeMacro expands one
// entry of a macro list, chosen by key index, using the call, serial and mode settings held in a
// DatosMacro. SerieParaEnviar formats the serial that is sent, and TextoIntercambio builds a plain
// exchange line. Each _data method fills a table of rows, and its paired test method fetches those
// columns by name and compares the function's result with the expected text. kDefecto is the
// default set of seven macros; F1 to F7 in row names refer to its indexes 0 to 6.
const QStringList kDefecto{"CQ #MISD# #MISD# >>TEST<<", "#SUSD# >>#RST#<< #SERIE# #SERIE#", "TU", "#MISD#",
                           "#SUSD#", "AGN", "NR?"};

} // namespace

// Each pair of slots is a QtTest data-driven test: the _data slot runs first and registers the
// rows, then the plain slot runs once per row.
class TestExpansionMacros : public QObject {
    Q_OBJECT
private slots:
    void macros_data();
    void macros();
    void serie_data();
    void serie();
    void intercambio_data();
    void intercambio();
};

// The columns mirror the DatosMacro fields that macros() fills. miSenal is always LU9ZZ, so #MISD#
// expands to that call, and #SUSD# expands to the suSenal column.
void TestExpansionMacros::macros_data() {
    QTest::addColumn<int>("indice");
    QTest::addColumn<QStringList>("macros");
    QTest::addColumn<QString>("suSenal");
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("cortos");
    QTest::addColumn<QString>("senalESM");
    QTest::addColumn<QString>("serieESM");
    QTest::addColumn<QString>("texto");
    const QString inc = "Incremental";
    // Index 0 expands both #MISD# tokens, and the ">>TEST<<" text passes through untouched.
    QTest::newRow("F1") << 0 << kDefecto << "LU1AA" << "7" << inc << true << "" << "" << "CQ LU9ZZ LU9ZZ >>TEST<<";
    // With short numbers on, #RST# gives 5NN and serial 7 is padded to 007, then sent with each 0
    // as T, giving TT7.
    QTest::newRow("F2 con cortos") << 1 << kDefecto << "LU1AA" << "7" << inc << true << "" << ""
                                   << "LU1AA >> 5NN << TT7 TT7";
    // With short numbers off, the same serial is only zero-padded (007) and the report is 599.
    QTest::newRow("F2 sin cortos") << 1 << kDefecto << "LU1AA" << "7" << inc << false << "" << ""
                                   << "LU1AA >> 599 << 007 007";
    // When senalESM equals the worked call, serieESM (9) is sent instead of the field's 12: 9
    // becomes 009, then TTN.
    QTest::newRow("F2 recuerda la serie ESM") << 1 << kDefecto << "LU1AA" << "12" << inc << true << "LU1AA" << "9"
                                              << "LU1AA >> 5NN << TTN TTN";
    // With no senalESM, the field serial 12 is used: 012 becomes T12.
    QTest::newRow("F2 sin señal ESM usa el campo") << 1 << kDefecto << "LU1AA" << "12" << inc << true << "" << "9"
                                                   << "LU1AA >> 5NN << T12 T12";
    // A fixed serial is not padded; with short numbers, B90 becomes BNT (9 to N, 0 to T).
    QTest::newRow("F2 fija") << 1 << kDefecto << "LU1AA" << "B90" << "Fija" << true << "" << ""
                             << "LU1AA >> 5NN << BNT BNT";
    // F3 sends only TU when the call matches the stored ESM call. In the next row the call
    // differs, so the corrected call goes before TU.
    QTest::newRow("F3 misma señal ESM") << 2 << kDefecto << "LU1AA" << "7" << inc << true << "LU1AA" << "007" << "TU";
    QTest::newRow("F3 señal corregida") << 2 << kDefecto << "LU1AB" << "7" << inc << true << "LU1AA" << "007"
                                        << "LU1AB TU";
    QTest::newRow("F4") << 3 << kDefecto << "LU1AA" << "7" << inc << true << "" << "" << "LU9ZZ";
    QTest::newRow("F5") << 4 << kDefecto << "LU1AA" << "7" << inc << true << "" << "" << "LU1AA";
    QTest::newRow("F6") << 5 << kDefecto << "LU1AA" << "7" << inc << true << "" << "" << "AGN";
    QTest::newRow("F7") << 6 << kDefecto << "LU1AA" << "7" << inc << true << "" << "" << "NR?";
    // Index 7 lies past the seven macros and still yields the call and exchange. senalESM "X"
    // differs from the call, so the field serial 90 is sent as TNT.
    QTest::newRow("ESM: llamada e intercambio") << 7 << kDefecto << "LU1AA" << "90" << inc << true << "X" << "5"
                                                << "LU1AA  >> 5NN << TNT TNT";
    // A variant set shows that each key expands only some tokens. F1 expands #MISD# but leaves
    // #RST# and #SUSD# as text, F4 leaves #SUSD#, and F6 expands nothing.
    QStringList otras = kDefecto;
    otras[0] = "CQ #RST# #SUSD# #MISD#";
    otras[3] = "DE #MISD# #SUSD#";
    otras[5] = "#MISD# AGN";
    QTest::newRow("variables no listadas quedan como texto") << 0 << otras << "LU1AA" << "7" << inc << true << "" << ""
                                                             << "CQ #RST# #SUSD# LU9ZZ";
    QTest::newRow("F4 deja #SUSD#") << 3 << otras << "LU1AA" << "7" << inc << true << "" << "" << "DE LU9ZZ #SUSD#";
    QTest::newRow("F6 sin cambios") << 5 << otras << "LU1AA" << "7" << inc << true << "" << "" << "#MISD# AGN";
    // An empty worked call makes the #SUSD#-only macro expand to an empty string.
    QTest::newRow("campo vacío") << 4 << kDefecto << "" << "7" << inc << true << "" << "" << "";
}

// Runs one row: it builds a DatosMacro from the fetched columns and compares the expansion.
void TestExpansionMacros::macros() {
    QFETCH(int, indice);
    QFETCH(QStringList, macros);
    QFETCH(QString, suSenal);
    QFETCH(QString, serie);
    QFETCH(QString, tipo);
    QFETCH(bool, cortos);
    QFETCH(QString, senalESM);
    QFETCH(QString, serieESM);
    QFETCH(QString, texto);
    DatosMacro d;
    d.macros = macros;
    d.miSenal = "LU9ZZ";
    d.suSenal = suSenal;
    d.serie = serie;
    d.tipoSerie = tipo;
    d.numerosCortos = cortos;
    d.SenalESM = senalESM;
    d.SerieESM = serieESM;
    // The second comparison checks that expansion works on a copy, so d.macros still holds the
    // unexpanded tokens afterwards.
    QCOMPARE(TextoDeMacro(indice, d), texto);
    // The stored macros keep their variables.
    QCOMPARE(d.macros, macros);
}

// Incremental serials are padded to three digits, and with short numbers each 0 becomes T and each
// 9 becomes N. For example, 109 gives 1TN, and 123 has neither digit so it stays as is. Four
// digits (1000) are kept and give 1TTT. Fixed serials are sent as typed unless short numbers are
// on, and an empty serial stays empty.
void TestExpansionMacros::serie_data() {
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("cortos");
    QTest::addColumn<QString>("enviada");
    QTest::newRow("7") << "7" << "Incremental" << true << "TT7";
    QTest::newRow("90") << "90" << "Incremental" << true << "TNT";
    QTest::newRow("123") << "123" << "Incremental" << true << "123";
    QTest::newRow("109") << "109" << "Incremental" << true << "1TN";
    QTest::newRow("42 sin cortos") << "42" << "Incremental" << false << "042";
    QTest::newRow("1000") << "1000" << "Incremental" << true << "1TTT";
    QTest::newRow("fija tal cual") << "9" << "Fija" << false << "9";
    QTest::newRow("fija con cortos") << "BA09" << "Fija" << true << "BATN";
    QTest::newRow("vacía") << "" << "Incremental" << true << "";
}

void TestExpansionMacros::serie() {
    QFETCH(QString, serie);
    QFETCH(QString, tipo);
    QFETCH(bool, cortos);
    QFETCH(QString, enviada);
    QCOMPARE(SerieParaEnviar(serie, tipo, cortos), enviada);
}

// The call, report and serial are separated by single spaces. Unlike SerieParaEnviar, the serial
// here gets no leading zeros: 7 stays 7, and 90 with short numbers becomes NT rather than TNT.
void TestExpansionMacros::intercambio_data() {
    QTest::addColumn<QString>("llamada");
    QTest::addColumn<QString>("serie");
    QTest::addColumn<bool>("cortos");
    QTest::addColumn<QString>("texto");
    QTest::newRow("sin cortos") << "LU1AA" << "7" << false << "LU1AA 599 7";
    QTest::newRow("con cortos, sin ceros delante") << "LU1AA" << "90" << true << "LU1AA 5NN NT";
}

void TestExpansionMacros::intercambio() {
    QFETCH(QString, llamada);
    QFETCH(QString, serie);
    QFETCH(bool, cortos);
    QFETCH(QString, texto);
    QCOMPARE(TextoIntercambio(llamada, serie, cortos), texto);
}

// A GUI-less main is enough because these functions only build strings.
QTEST_GUILESS_MAIN(TestExpansionMacros)
#include "tst_expansionmacros.moc"

// The Cabrillo writer and the rules of the Cabrillo reader, without a window.
#include "ComprobadorCabrillo.h"
#include "contest/Cabrillo.h"
#include "contestadmin/Cabrillo.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// The QSO template of Cabrillo 3.0: tag, frequency, mode, date, time, call, report, exchange,
// call, report, exchange, separated by blanks.
const QRegularExpression kPlantilla(QStringLiteral(
    R"(^QSO: +(\d+) ([A-Z]{2}) (\d{4}-\d{2}-\d{2}) (\d{4}) (\S+) +(59|599) (\S+) +(\S+) +(59|599) (\S+) *$)"));
} // namespace

// Qt Test runs each private slot as a test function, and a slot ending in _data supplies the rows
// that QFETCH reads in the slot of the same name, once per row.
class TstCabrillo : public QObject {
    Q_OBJECT
private slots:
    // The expected lines show the layout: the frequency right-aligned in six columns after the
    // tag, SSB and FM written as PH, a 59 report for PH and 599 otherwise, calls padded to
    // thirteen columns and exchanges to six, each field followed by one blank.
    void lineaQSO_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("micall");
        QTest::addColumn<QString>("rse");
        QTest::addColumn<QString>("estacion");
        QTest::addColumn<QString>("rsr");
        QTest::addColumn<QString>("linea");
        //                                                         "QSO:ffffff mo yyyy-mm-dd hhmm ccccccccccccc rst eeeeee ccccccccccccc rst eeeeee"
        QTest::newRow("160m SSB") << "SSB" << "160m" << "20240315" << "LU1ABC" << "1" << "LU2DEF" << "5"
                                  << "QSO:  1820 PH 2024-03-15 1402 LU1ABC         59 1      LU2DEF         59 5     ";
        // FM has no mode of its own in the line and is written as PH, so it gets the 59 report.
        QTest::newRow("80m FM") << "FM" << "80m" << "20240315" << "LU1ABC" << "12" << "LU2DEF" << "34"
                                << "QSO:  3500 PH 2024-03-15 1402 LU1ABC         59 12     LU2DEF         59 34    ";
        // The exchange is copied as text, so the leading zeros of 001 stay.
        QTest::newRow("40m CW") << "CW" << "40m" << "20240315" << "LU1ABC" << "001" << "LU2DEF" << "5NN"
                                << "QSO:  7000 CW 2024-03-15 1402 LU1ABC        599 001    LU2DEF        599 5NN   ";
        QTest::newRow("20m DG") << "DG" << "20m" << "20241231" << "LU1ABC" << "BA" << "PY2XYZ" << "SP"
                                << "QSO: 14000 DG 2024-12-31 1402 LU1ABC        599 BA     PY2XYZ        599 SP    ";
        QTest::newRow("15m") << "CW" << "15m" << "20240101" << "LU1ABC" << "1" << "W1AW" << "2"
                             << "QSO: 21000 CW 2024-01-01 1402 LU1ABC        599 1      W1AW          599 2     ";
        QTest::newRow("10m") << "SSB" << "10m" << "20240101" << "LU1ABC" << "1" << "W1AW" << "2"
                             << "QSO: 28000 PH 2024-01-01 1402 LU1ABC         59 1      W1AW           59 2     ";
        // From 6 m up, the frequency column holds the band designator (50) instead of a kHz value.
        QTest::newRow("6m designator") << "SSB" << "6m" << "20240101" << "LU1ABC" << "1" << "W1AW" << "2"
                                       << "QSO:    50 PH 2024-01-01 1402 LU1ABC         59 1      W1AW           59 2     ";
        QTest::newRow("2m designator") << "FM" << "2m" << "20240101" << "LU1ABC" << "1" << "W1AW" << "2"
                                       << "QSO:   144 PH 2024-01-01 1402 LU1ABC         59 1      W1AW           59 2     ";
        // A fourteen-character call overflows its thirteen-column field; it is not cut, and every
        // later field moves one column right, so this line is 80 characters long.
        QTest::newRow("long worked call pushes the rest")
            << "CW" << "40m" << "20240315" << "LU1ABC" << "1" << "LU1ABCDEFGHIJK" << "5"
            << "QSO:  7000 CW 2024-03-15 1402 LU1ABC        599 1      LU1ABCDEFGHIJK 599 5     ";
        // Fields are padded to a minimum width but never truncated, so the seven-character
        // exchange pushes the worked call one column to the right.
        QTest::newRow("seven-character exchange pushes the call")
            << "CW" << "40m" << "20240315" << "LU1ABC" << "1234567" << "LU2DEF" << "5"
            << "QSO:  7000 CW 2024-03-15 1402 LU1ABC        599 1234567 LU2DEF        599 5     ";
        // Thirteen characters exactly fill the call field, so the line keeps its 79 columns.
        QTest::newRow("long own call") << "CW" << "40m" << "20240315" << "LU1ABC/QRP/MM" << "1" << "LU2DEF" << "5"
                                       << "QSO:  7000 CW 2024-03-15 1402 LU1ABC/QRP/MM 599 1      LU2DEF        599 5     ";
        // The date is cut by position without checking its form: first four characters, the next
        // two, then the last two, giving 15/0, 3/ and 24.
        QTest::newRow("date in another form is cut the same way")
            << "CW" << "40m" << "15/03/2024" << "LU1ABC" << "1" << "LU2DEF" << "5"
            << "QSO:  7000 CW 15/0-3/-24 1402 LU1ABC        599 1      LU2DEF        599 5     ";
        // With no band there is no frequency, so the six-column frequency field is all blanks.
        QTest::newRow("empty band") << "CW" << "" << "20240315" << "LU1ABC" << "1" << "LU2DEF" << "5"
                                    << "QSO:       CW 2024-03-15 1402 LU1ABC        599 1      LU2DEF        599 5     ";
    }
    // Each row is written with the fixed time 1402 and compared whole; two extra checks apply only
    // to the rows they fit.
    void lineaQSO() {
        QFETCH(QString, modo);
        QFETCH(QString, banda);
        QFETCH(QString, fecha);
        QFETCH(QString, micall);
        QFETCH(QString, rse);
        QFETCH(QString, estacion);
        QFETCH(QString, rsr);
        QFETCH(QString, linea);
        // The braced fields go in the order mode, band, date, time, own call, sent exchange,
        // worked call, received exchange.
        const QString l = LineaQSOCabrillo({modo, banda, fecha, "1402", micall, rse, estacion, rsr});
        QCOMPARE(l, linea);
        QVERIFY2(l.at(4) == u' ', "the tag is always followed by a blank");
        // The full width is 4 for the tag, then 6+1, 2+1, 10+1, 4+1, 13+1, 3+1, 6+1, 13+1, 3+1, 6,
        // which sums to 79; only rows whose fields all fit their widths must have that length.
        const bool cabe = micall.size() <= 13 && rse.size() <= 6 && estacion.size() <= 13 && rsr.size() <= 6;
        if (cabe)
            QCOMPARE(l.size(), 79);
        // The template needs a numeric frequency and a yyyy-mm-dd date, so it is skipped for the
        // empty-band row and the row with a date in another form.
        if (!banda.isEmpty() && fecha.size() == 8) {
            const auto m = kPlantilla.match(l);
            QVERIFY2(m.hasMatch(), qPrintable(l));
            // Groups 5, 7, 8 and 10 are own call, sent exchange, worked call and received
            // exchange; the template shows the padding never reaches into the values.
            QCOMPARE(m.captured(5), micall);
            QCOMPARE(m.captured(7), rse);
            QCOMPARE(m.captured(8), estacion);
            QCOMPARE(m.captured(10), rsr);
        }
    }

    // A QSO whose band has no Cabrillo frequency (60, 30, 17, 12 m are stored with an empty band)
    // is written with its stored kHz; a band that has one keeps it whatever kHz was stored.
    void frecuenciaGuardada_data() {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("khz");
        QTest::addColumn<QString>("columna");
        // The stored kHz is right-aligned in the six-column frequency field, so four digits get
        // two leading blanks.
        QTest::newRow("60 m") << "" << "5357" << "  5357";
        QTest::newRow("30 m") << "" << "10136" << " 10136";
        QTest::newRow("17 m") << "" << "18100" << " 18100";
        QTest::newRow("12 m") << "" << "24940" << " 24940";
        // A band with a Cabrillo frequency writes that frequency, so the stored 7074 becomes 7000.
        QTest::newRow("40 m keeps its band's kHz") << "40m" << "7074" << "  7000";
        // The 2 m band writes its designator 144, not the stored 144300.
        QTest::newRow("2 m keeps its designator") << "2m" << "144300" << "   144";
    }
    // The kHz value is set after construction because the braced initializer does not include it.
    void frecuenciaGuardada() {
        QFETCH(QString, banda);
        QFETCH(QString, khz);
        QFETCH(QString, columna);
        QSOCabrillo q{"CW", banda, "20240315", "1402", "LU1ABC", "1", "LU2DEF", "5"};
        q.khz = khz;
        const QString l = LineaQSOCabrillo(q);
        // The tag takes columns 0 to 3, so mid(4, 6) is exactly the frequency field.
        QCOMPARE(l.mid(4, 6), columna);
        QCOMPARE(l.size(), 79);
        // An empty list from cabrillo3::erroresLineaQSO means the line passes that Cabrillo 3.0
        // check.
        QCOMPARE(cabrillo3::erroresLineaQSO(l), QStringList{});
    }

    // HF in kHz; from 6 m up the band designators; other values as they are.
    void frecuencias() {
        // HF bands map to fixed kHz values, for example 160m to 1820 rather than the 1800 band
        // edge.
        QCOMPARE(FrecuenciaCabrilloDeBanda("160m"), QString("1820"));
        QCOMPARE(FrecuenciaCabrilloDeBanda("20m"), QString("14000"));
        QCOMPARE(FrecuenciaCabrilloDeBanda("6m"), QString("50"));
        QCOMPARE(FrecuenciaCabrilloDeBanda("2m"), QString("144"));
        QCOMPARE(FrecuenciaCabrilloDeBanda("1.25m"), QString("222"));
        QCOMPARE(FrecuenciaCabrilloDeBanda("70cm"), QString("432"));
        // 23cm maps to the designator 1.2G; a value that is already a designator, like 2.3G, comes
        // back unchanged.
        QCOMPARE(FrecuenciaCabrilloDeBanda("23cm"), QString("1.2G"));
        QCOMPARE(FrecuenciaCabrilloDeBanda("2.3G"), QString("2.3G"));
        // Names with no Cabrillo frequency, such as 30m, and raw kHz such as 144000 are returned
        // as given.
        QCOMPARE(FrecuenciaCabrilloDeBanda("30m"), QString("30m"));
        QCOMPARE(FrecuenciaCabrilloDeBanda("144000"), QString("144000"));
        // A value as wide as the column still leaves a blank after the tag.
        QVERIFY(LineaQSOCabrillo({"CW", "144000", "20240101", "1200", "A", "1", "B", "2"}).startsWith("QSO: 144000 CW"));
    }

    // The header is built from the fields of EncabezadoCabrillo and compared line by line, so its
    // order is fixed by this list.
    void cabecera() {
        EncabezadoCabrillo e;
        e.callsign = "LU1ABC";
        e.contest = "CONCURSO PATRIO";
        e.operador = "MULTI-OP";
        e.potencia = "LOW";
        e.banda = "40m";
        e.modo = "SSB";
        e.overlay = "CLASSIC";
        e.operadores = "LU1ABC LU2DEF";
        e.nombre = "Juan Pérez";
        e.domicilio1 = "Calle 1";
        e.email = "juan@example.com";
        e.version = "2.1.34";
        const QStringList esperado{"START-OF-LOG: 3.0",
                                   "CALLSIGN: LU1ABC",
                                   "CONTEST: CONCURSO PATRIO",
                                   "CATEGORY-OPERATOR: MULTI-OP",
                                   "CATEGORY-POWER: LOW",
                                   "CATEGORY-BAND: 40M",
                                   "CATEGORY-MODE: SSB",
                                   "CATEGORY-OVERLAY: CLASSIC",
                                   "OPERATORS: LU1ABC LU2DEF",
                                   QString::fromUtf8("NAME: Juan Pérez"),
                                   "ADDRESS: Calle 1",
                                   "ADDRESS: ",
                                   "ADDRESS: ",
                                   "EMAIL: juan@example.com",
                                   "CREATED-BY: QV PELLMAR 2.1.34"};
        QCOMPARE(CabeceraCabrillo(e), esperado);
        // Every category from CategoriasBanda must come back from CategoriaBandaCabrillo
        // upper-cased.
        for (const QString &b : CategoriasBanda())
            QCOMPARE(CategoriaBandaCabrillo(b), b == "ALL" ? b : b.toUpper());
    }

    // "END-OF-LOG:" always stands on a line of its own; edited lines are kept as they are.
    void archivoCompleto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("lineas");
        // The header lines come first and END-OF-LOG: last; a final line break in the text does
        // not add an empty line before it.
        QTest::newRow("final line break") << "A\nB\n" << QStringList{"H", "A", "B", "END-OF-LOG:"};
        QTest::newRow("no final line break") << "A\nB" << QStringList{"H", "A", "B", "END-OF-LOG:"};
        // CR LF counts as one line break, and an empty line inside the text is kept.
        QTest::newRow("CR LF and an empty line") << "A\r\n\r\nB\r\n" << QStringList{"H", "A", "", "B", "END-OF-LOG:"};
        // Empty text still gives the header and the END-OF-LOG: line.
        QTest::newRow("empty") << "" << QStringList{"H", "END-OF-LOG:"};
    }
    void archivoCompleto() {
        QFETCH(QString, texto);
        QFETCH(QStringList, lineas);
        QCOMPARE(LineasArchivoCabrillo({"H"}, texto), lineas);
    }

    // A QSO line starts with QSO: or X-QSO: after optional whitespace, and the tag must be
    // followed by whitespace or directly by the frequency.
    void esLineaQSO_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<bool>("esQSO");
        QTest::addColumn<QString>("normalizada");
        QTest::newRow("QSO") << "QSO: 14074 FT8 2024-03-15 1402 LU1ABC 599 1 W1AW 599 2" << true
                             << "QSO: 14074 FT8 2024-03-15 1402 LU1ABC 599 1 W1AW 599 2";
        QTest::newRow("X-QSO") << "X-QSO: 7000 CW 2024-03-15 1402 LU1ABC 599 1 W1AW 599 2" << true
                               << "X-QSO: 7000 CW 2024-03-15 1402 LU1ABC 599 1 W1AW 599 2";
        // Normalization puts one blank between the tag and a frequency that touches it.
        QTest::newRow("frequency touching the tag") << "QSO:144000 PH 2024-01-01 1200 A 59 1 B 59 2" << true
                                                    << "QSO: 144000 PH 2024-01-01 1200 A 59 1 B 59 2";
        // Leading blanks are dropped, and the tab after the tag becomes a single blank.
        QTest::newRow("leading blanks and tabs") << "  QSO:\t14074 FT8" << true << "QSO: 14074 FT8";
        // QSO: in the middle of a line does not make it a QSO line; only the start of the line
        // counts.
        QTest::newRow("soapbox mentioning QSO:") << "SOAPBOX: 100 QSO: fun" << false << "";
        QTest::newRow("header") << "CALLSIGN: LU1ABC" << false << "";
        // A tag glued to letters is rejected, unlike a tag glued to a number.
        QTest::newRow("tag glued to a word") << "QSO:ABC" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void esLineaQSO() {
        QFETCH(QString, linea);
        QFETCH(bool, esQSO);
        QFETCH(QString, normalizada);
        QCOMPARE(EsLineaQSOCabrillo(linea), esQSO);
        // Normalization is only checked for lines that are recognized as QSO lines.
        if (esQSO)
            QCOMPARE(NormalizarLineaQSOCabrillo(linea), normalizada);
    }

    // The value is either a kHz number or a Cabrillo designator, and the result is the system's
    // band name, or empty when none applies.
    void bandaDeFrecuencia_data() {
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<QString>("banda");
        QTest::newRow("160") << "1840" << "160m";
        QTest::newRow("80") << "3573" << "80m";
        QTest::newRow("40") << "7074" << "40m";
        QTest::newRow("20") << "14074" << "20m";
        QTest::newRow("15") << "21074" << "15m";
        QTest::newRow("10") << "28074" << "10m";
        // 6 m accepts its designator 50 and kHz from the band up to 54000 inclusive; 2 m likewise
        // accepts 144 and up to 148000.
        QTest::newRow("6 designator") << "50" << "6m";
        QTest::newRow("6 kHz") << "50313" << "6m";
        QTest::newRow("6 top") << "54000" << "6m";
        QTest::newRow("2 designator") << "144" << "2m";
        QTest::newRow("2 kHz") << "144174" << "2m";
        QTest::newRow("2 top") << "148000" << "2m";
        // The other Cabrillo 3.0 designators: the system's band name where it has one.
        QTest::newRow("4 designator") << "70" << "70";
        QTest::newRow("1.25 designator") << "222" << "1.25m";
        QTest::newRow("70 cm designator") << "432" << "70cm";
        QTest::newRow("33 cm designator") << "902" << "902";
        QTest::newRow("23 cm designator") << "1.2G" << "23cm";
        // Each higher designator maps to itself.
        for (const char *d : {"2.3G", "3.4G", "5.7G", "10G", "24G", "47G", "75G", "122G", "134G", "241G", "LIGHT"})
            QTest::addRow("designator %s", d) << d << d;
        // kHz values within a designator's band.
        QTest::newRow("10 m above 28999") << "29600" << "10m";
        // 29700 is still 10 m, so the upper edge of that band is inclusive.
        QTest::newRow("10 m top") << "29700" << "10m";
        QTest::newRow("4 kHz") << "70200" << "70";
        QTest::newRow("1.25 kHz") << "222100" << "1.25m";
        QTest::newRow("70 cm kHz") << "432100" << "70cm";
        // 420000 is the lowest kHz value accepted as 70 cm.
        QTest::newRow("70 cm bottom") << "420000" << "70cm";
        QTest::newRow("33 cm kHz") << "903100" << "902";
        QTest::newRow("23 cm kHz") << "1296100" << "23cm";
        QTest::newRow("13 cm kHz") << "2304100" << "2.3G";
        QTest::newRow("3 cm kHz") << "10368100" << "10G";
        QTest::newRow("1 mm kHz") << "241000000" << "241G";
        // No Cabrillo band.
        QTest::newRow("30 m") << "10136" << "";
        QTest::newRow("17 m") << "18100" << "";
        // A kHz value just above 2 m and below 1.25 m falls in no band, so the ranges do not
        // touch.
        QTest::newRow("between 2 m and 1.25 m") << "148001" << "";
        QTest::newRow("between 70 cm and 33 cm") << "450001" << "";
        // 137 is neither a designator nor inside any band, so it gives no band.
        QTest::newRow("2200 m") << "137" << "";
        // Only plain digits count as kHz, so decimals, a unit suffix or a lower-case designator
        // give no band.
        QTest::newRow("decimals") << "14074.5" << "";
        QTest::newRow("unit") << "14074K" << "";
        QTest::newRow("lower-case designator") << "1.2g" << "";
        // A number too large to hold gives an empty result, the same as any other unusable value.
        QTest::newRow("too many digits") << "99999999999999999999999" << "";
        // 5000 lies between 80 m and 40 m and matches no band.
        QTest::newRow("5 kHz") << "5000" << "";
        QTest::newRow("empty") << "" << "";
    }
    void bandaDeFrecuencia() {
        QFETCH(QString, frecuencia);
        QFETCH(QString, banda);
        QCOMPARE(BandaDeFrecuenciaCabrillo(frecuencia), banda);
    }

    // PH and SSB read as SSB, CW stays CW, and every other mode, even FM or an empty one, reads as
    // DG.
    void modoYFecha() {
        QCOMPARE(ModoDeCabrillo("PH"), QString("SSB"));
        QCOMPARE(ModoDeCabrillo("SSB"), QString("SSB"));
        QCOMPARE(ModoDeCabrillo("CW"), QString("CW"));
        for (const char *m : {"FT8", "FT4", "RY", "FM", "DG", ""})
            QCOMPARE(ModoDeCabrillo(m), QString("DG"));
        // The reader drops the dashes from the date.
        QCOMPARE(FechaDeCabrillo("2024-03-15"), QString("20240315"));
    }

    // The ten fields of a line as the splitter gives them (index 0 unused here).
    void qsoDeCampos() {
        // Fields 1 to 10 are frequency, mode, date, time, own call, sent report, sent exchange,
        // worked call, received report and received exchange; both reports are dropped and only
        // the exchanges are kept in rse and rsr.
        const QStringList campos{"", "14074", "FT8", "2024-03-15", "1402", "LU1ABC", "599", "12", "W1AW", "599", "MA"};
        const auto q = QSODeCamposCabrillo(campos);
        QVERIFY(q);
        QCOMPARE(q->banda, QString("20m"));
        QCOMPARE(q->modo, QString("DG"));
        QCOMPARE(q->fecha, QString("20240315"));
        QCOMPARE(q->hora, QString("1402"));
        QCOMPARE(q->micall, QString("LU1ABC"));
        QCOMPARE(q->rse, QString("12"));
        QCOMPARE(q->estacion, QString("W1AW"));
        QCOMPARE(q->rsr, QString("MA"));
        QCOMPARE(q->khz, QString("14074"));
        // A list of eleven empty fields gives no QSO at all.
        QVERIFY(!QSODeCamposCabrillo(QStringList(11, QString())));
        // Only a whole number of kHz is kept as the QSO's frequency: not a band designator, a
        // value with decimals or a unit.
        for (const char *f : {"50", "144", "902", "1.2G", "LIGHT", "14074.5", "14074K"}) {
            QStringList otra = campos;
            otra[1] = QString::fromLatin1(f);
            // The QSO is still built for these values, only without a frequency; 50 and 144 are
            // all digits but count as designators.
            QVERIFY2(QSODeCamposCabrillo(otra)->khz.isEmpty(), f);
        }
    }

    // What the writer writes, the system's own reader reads back, and the line is a valid
    // Cabrillo 3.0 QSO line: every band the contest window logs and every band the import
    // reads, each mode.
    void idaYVuelta_data() {
        // Each band the writer emits must come back from the reader as the same band name.
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("modoLeido");
        const char *bandas[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
        for (const char *b : bandas) {
            QTest::addRow("%s SSB", b) << b << "SSB" << "SSB";
            QTest::addRow("%s CW", b) << b << "CW" << "CW";
        }
        // FM is written as PH, and PH reads back as SSB, so FM does not survive the round trip.
        QTest::newRow("FM reads as SSB") << "2m" << "FM" << "SSB";
        QTest::newRow("DG") << "20m" << "DG" << "DG";
        // The higher designators are written as they are and read back unchanged.
        for (const char *b : {"70", "1.25m", "70cm", "902", "23cm", "2.3G", "3.4G", "5.7G", "10G", "24G", "47G", "75G",
                              "122G", "134G", "241G", "LIGHT"})
            QTest::addRow("%s CW", b) << b << "CW" << "CW";
    }
    void idaYVuelta() {
        QFETCH(QString, banda);
        QFETCH(QString, modo);
        QFETCH(QString, modoLeido);
        const QString l = LineaQSOCabrillo({modo, banda, "20240315", "1402", "LU1ABC", "12", "W1AW", "BA"});
        QCOMPARE(cabrillo3::erroresLineaQSO(l), QStringList{});
        QVERIFY(EsLineaQSOCabrillo(l));
        // The reading path is normalize, then split into fields, then build the QSO, in that
        // order.
        const auto q = QSODeCamposCabrillo(DividirLineaCabrillo(NormalizarLineaQSOCabrillo(l)));
        QVERIFY(q);
        QCOMPARE(q->banda, banda);
        QCOMPARE(q->modo, modoLeido);
        QCOMPARE(q->fecha, QString("20240315"));
        QCOMPARE(q->hora, QString("1402"));
        QCOMPARE(q->micall, QString("LU1ABC"));
        QCOMPARE(q->rse, QString("12"));
        QCOMPARE(q->estacion, QString("W1AW"));
        QCOMPARE(q->rsr, QString("BA"));
    }

    // Real line shapes through the splitter.
    void lectura_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QStringList>("qso"); // band, mode, date, time, own call, sent, worked, received
        // Negative reports such as -10 fill the report fields and are dropped; the exchanges 12
        // and 13 are kept.
        QTest::newRow("long form") << "QSO: 14074 FT8 2024-03-15 1402 LU1ABC -10 12 W1AW -12 13"
                                   << QStringList{"20m", "DG", "20240315", "1402", "LU1ABC", "12", "W1AW", "13"};
        // With eight tokens after the tag there are no reports, and the splitter still places
        // calls and exchanges in the right fields.
        QTest::newRow("short form") << "QSO: 7074 FT4 2024-03-15 1402 LU1ABC 12 W1AW 13"
                                    << QStringList{"40m", "DG", "20240315", "1402", "LU1ABC", "12", "W1AW", "13"};
        // Runs of blanks are treated as one separator, and a token after the received exchange is
        // ignored.
        QTest::newRow("extra tokens and blanks") << "QSO:   21000  PH   2024-03-15  1402 LU1ABC 59 1 W1AW 59 2 0  "
                                                 << QStringList{"15m", "SSB", "20240315", "1402", "LU1ABC", "1", "W1AW", "2"};
        QTest::newRow("X-QSO") << "X-QSO: 28000 CW 2024-03-15 1402 LU1ABC 599 1 W1AW 599 2"
                               << QStringList{"10m", "CW", "20240315", "1402", "LU1ABC", "1", "W1AW", "2"};
        QTest::newRow("2 m touching the tag") << "QSO:144000 PH 2024-03-15 1402 LU1ABC 59 1 W1AW 59 2"
                                              << QStringList{"2m", "SSB", "20240315", "1402", "LU1ABC", "1", "W1AW", "2"};
        // Seven tokens are too few for a QSO, so the reader must reject the line.
        QTest::newRow("seven tokens") << "QSO: 14074 FT8 2024-03-15 1402 LU1ABC 12 W1AW" << QStringList{};
    }
    void lectura() {
        QFETCH(QString, linea);
        QFETCH(QStringList, qso);
        QVERIFY(EsLineaQSOCabrillo(linea));
        const auto q = QSODeCamposCabrillo(DividirLineaCabrillo(NormalizarLineaQSOCabrillo(linea)));
        // An empty expected list marks a line the reader must reject, and the test ends there.
        if (qso.isEmpty()) {
            QVERIFY(!q);
            return;
        }
        QVERIFY(q);
        QCOMPARE((QStringList{q->banda, q->modo, q->fecha, q->hora, q->micall, q->rse, q->estacion, q->rsr}), qso);
    }
};

// QTEST_GUILESS_MAIN creates a core application with no GUI and runs every test slot of the class.
QTEST_GUILESS_MAIN(TstCabrillo)
#include "tst_cabrillo.moc"

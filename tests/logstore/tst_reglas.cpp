// Callsign, province, country, band and entry rules.
#include "CasosBanda.h"
#include "ProgramaDePrueba.h"
#include "logstore/CalculoBanda.h"
#include "logstore/Leyenda.h"
#include "logstore/ReglasBanda.h"
#include "logstore/ReglasSenal.h"
#include "logstore/ValidacionesEntrada.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QtTest>

class TstReglas : public QObject {
    Q_OBJECT
private slots:
    // EsSenalDistintiva asks for at least one digit and something other than digits: "LUABC" and
    // "123" fail, while "1/" passes with only a slash beside its digit.
    void senalDistintiva_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("normal") << "LU1ABC" << true;
        QTest::newRow("sin digito") << "LUABC" << false;
        QTest::newRow("solo digitos") << "123" << false;
        QTest::newRow("digito y barra") << "1/" << true;
        QTest::newRow("vacio") << "" << false;
    }
    void senalDistintiva() {
        QFETCH(QString, texto);
        QFETCH(bool, esperado);
        QCOMPARE(EsSenalDistintiva(texto), esperado);
    }

    // SufijoArgentino gives no value for calls outside Argentina (L0, LA, LX, K) and otherwise
    // gives the suffix in capitals. Most rows keep at most two letters after the last digit, so
    // LU10ABC and L21ABC give AB and LU1 gives the empty text, while the AZ row keeps ten.
    void sufijo_data() {
        QTest::addColumn<QString>("senal");
        QTest::addColumn<bool>("argentina");
        QTest::addColumn<QString>("sufijo");
        QTest::newRow("minusculas") << "lu1abc" << true << "AB";
        QTest::newRow("AZ diez") << "AZ1ABCDEFGHIJKL" << true << "ABCDEFGHIJ";
        QTest::newRow("AY8A") << "AY8A" << true << "A";
        QTest::newRow("L0") << "L0ABC" << false << "";
        QTest::newRow("LA") << "LA1ABC" << false << "";
        QTest::newRow("LX") << "LX1ABC" << false << "";
        QTest::newRow("LU1 vacio") << "LU1" << true << "";
        QTest::newRow("LU10ABC") << "LU10ABC" << true << "AB";
        QTest::newRow("L21ABC") << "L21ABC" << true << "AB";
        QTest::newRow("LW9EOC") << "LW9EOC" << true << "EO";
        QTest::newRow("LU1A") << "LU1A" << true << "A";
        QTest::newRow("K1ABC") << "K1ABC" << false << "";
    }
    void sufijo() {
        QFETCH(QString, senal);
        QFETCH(bool, argentina);
        QFETCH(QString, sufijo);
        const auto r = SufijoArgentino(senal);
        // has_value marks an Argentine call; the suffix is compared only then.
        QCOMPARE(r.has_value(), argentina);
        if (argentina)
            QCOMPARE(*r, sufijo);
    }

    // The first letter names the province. After G and X the second letter decides (GN gives
    // Formosa, XN gives Santa Cruz), and M, a digit or nothing there falls to Chaco or Tierra del
    // Fuego. A lowercase letter, a digit or the empty text gives the empty text.
    void provinciaPorLetra_data() {
        QTest::addColumn<QString>("sufijo");
        QTest::addColumn<QString>("provincia");
        QTest::newRow("GM") << "GM" << "Chaco";
        QTest::newRow("GN") << "GN" << "Formosa";
        QTest::newRow("G") << "G" << "Chaco";
        QTest::newRow("XM") << "XM" << "Tierra del Fuego";
        QTest::newRow("XN") << "XN" << "Santa Cruz";
        QTest::newRow("X") << "X" << "Tierra del Fuego";
        QTest::newRow("G5") << "G5" << "Chaco";
        QTest::newRow("minuscula") << "a" << "";
        QTest::newRow("vacio") << "" << "";
        QTest::newRow("KZZ") << "KZZ" << "Tucumán";
        QTest::newRow("A") << "A" << "Capital";
        QTest::newRow("E") << "EE" << "Buenos Aires";
        QTest::newRow("H") << "H" << "Córdoba";
        QTest::newRow("J") << "J" << "Entre Ríos";
        QTest::newRow("V") << "V" << "Río Negro";
        QTest::newRow("Y") << "Y" << "Neuquén";
        QTest::newRow("Z") << "Z" << "Antártida";
        QTest::newRow("digito") << "5" << "";
    }
    void provinciaPorLetra() {
        QFETCH(QString, sufijo);
        QFETCH(QString, provincia);
        QCOMPARE(ProvinciaPorLetra(sufijo), provincia);
    }

    // ProvinciaDeSenal returns no value only for the call with two slashes. A trailing /MM, /MA or
    // /1, or a foreign prefix such as EA8/, gives the empty text, while /V and /H replace the
    // province of the suffix letter A (Capital) with Río Negro and Córdoba.
    void provinciaDeSenal_data() {
        QTest::addColumn<QString>("senal");
        QTest::addColumn<bool>("falso");
        QTest::addColumn<QString>("provincia");
        QTest::newRow("LU1ABC") << "LU1ABC" << false << "Capital";
        QTest::newRow("MM") << "LU1ABC/MM" << false << "";
        QTest::newRow("MA") << "LU1ABC/MA" << false << "";
        QTest::newRow("/V") << "LU1ABC/V" << false << "Río Negro";
        QTest::newRow("/H") << "LU1ABC/H" << false << "Córdoba";
        QTest::newRow("EA8/") << "EA8/LU1ABC" << false << "";
        QTest::newRow("dos barras") << "EA8/LU1ABC/P" << true << "";
        QTest::newRow("/1") << "LU1ABC/1" << false << "";
        QTest::newRow("K1ABC") << "K1ABC" << false << "";
        QTest::newRow("minusculas") << "lw9eoc" << false << "Buenos Aires";
    }
    void provinciaDeSenal() {
        QFETCH(QString, senal);
        QFETCH(bool, falso);
        QFETCH(QString, provincia);
        const auto r = ProvinciaDeSenal(senal);
        // falso is true exactly when no value came back.
        QCOMPARE(!r.has_value(), falso);
        if (r)
            QCOMPARE(*r, provincia);
        QCOMPARE(ProvinciaParaGuardar(senal), provincia); // false is stored as the empty text
    }

    // Each line is prefix;...;country, and the last field is the country. The longest prefix wins
    // (EA8 over EA), and of equal prefixes the first line wins (K gives United States). An
    // Argentine call yields its province, and /MM yields Mendoza here though ProvinciaDeSenal
    // gives the empty text. A blank line ends the table, so K after it is never found, and a line
    // without a semicolon does not claim its prefix.
    void paisDeSenal_data() {
        QTest::addColumn<QStringList>("tabla");
        QTest::addColumn<QString>("senal");
        QTest::addColumn<QString>("pais");
        const QStringList base = {"L;Argentina", "LU;Argentina", "K;United States", "K;Otro", "EA8;Canarias",
                                  "EA;Spain"};
        QTest::newRow("prefijo mas largo") << base << "LU1ABC" << "Capital";
        QTest::newRow("primera linea gana") << base << "K1ABC" << "United States";
        QTest::newRow("mas largo EA8") << base << "EA8XX" << "Canarias";
        QTest::newRow("MM da Mendoza") << base << "LU1ABC/MM" << "Mendoza";
        QTest::newRow("barra /H") << base << "LU1ABC/H" << "Córdoba";
        QTest::newRow("nada") << base << "ZZ9ZZ" << "";
        QTest::newRow("vacio") << base << "" << "";
        QTest::newRow("linea en blanco oculta")
            << QStringList{"EA;Spain", "", "K;United States"} << "K1ABC" << "";
        QTest::newRow("linea sin punto y coma") << QStringList{"K United States", "K;USA"} << "K1" << "USA";
        QTest::newRow("campos intermedios") << QStringList{"VK;x;y;Australia"} << "VK2AA" << "Australia";
    }
    void paisDeSenal() {
        QFETCH(QStringList, tabla);
        QFETCH(QString, senal);
        QFETCH(QString, pais);
        TablaDePrefijos t;
        t.cargar(tabla);
        QCOMPARE(t.PaisDeSenal(senal), pais);
        // The indexed lookup and the plain scan must agree on every row.
        QCOMPARE(t.PaisDeSenalLineal(senal), pais);
    }

    // The index gives the very answers of the plain scan on the supplied table.
    void paisDeSenalIndiceIgualQueScan() {
        // SUPPLIED_DIR is a string-literal macro joined to the file name; the table must load with
        // more than a thousand lines.
        const auto lineas = rt::leerLineas(QStringLiteral(SUPPLIED_DIR "/dxcc.txt"));
        QVERIFY(lineas && lineas->size() > 1000);
        TablaDePrefijos t;
        t.cargar(*lineas);
        // A fixed seed keeps the 600 random calls the same on every run. bounded(7) yields 0 to 6,
        // so each call is 2 to 8 characters of capitals, digits and slashes.
        QRandomGenerator gen(7);
        // Fixed calls with /MM, with a prefix before a slash and with short or digit-led prefixes
        // come before the random ones.
        QStringList llamadas = {"LU1ABC", "LU1ABC/MM", "EA8/LU1ABC", "K1ABC", "VP8/LU1ZA", "CE0Y", "4U1ITU"};
        const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/");
        for (int i = 0; i < 600; ++i) {
            QString c;
            const int n = 2 + gen.bounded(7);
            for (int k = 0; k < n; ++k)
                c += letras[gen.bounded(letras.size())];
            llamadas << c;
        }
        for (const QString &c : llamadas)
            QCOMPARE(t.PaisDeSenal(c), t.PaisDeSenalLineal(c));
        QCOMPARE(t.PaisDeSenal("LU1ABC"), QStringLiteral("Capital"));
        QCOMPARE(t.PaisDeSenal("EA1ABC"), QStringLiteral("España"));
    }

    // Of 23010 lines only 23001 are counted. P22900 is found by its own line, while P22901 comes
    // back with the country of its shorter prefix P2290.
    void tablaLlena() {
        QStringList muchas;
        for (int i = 0; i < 23010; ++i)
            muchas << QStringLiteral("P%1;Pais%1").arg(i);
        TablaDePrefijos t;
        t.cargar(muchas);
        QCOMPARE(t.cantidad(), 23001);
        QCOMPARE(t.PaisDeSenal("P22900"), QStringLiteral("Pais22900"));
        QCOMPARE(t.PaisDeSenal("P22901"), QStringLiteral("Pais2290")); // beyond the searched slots
    }

    // BandaDeFrecuencia reads MHz text and counts a comma as the decimal point: 2 is 160m, 2.5 is
    // no band, 430 to 440 is 70cm and 30 is 10m. 441 and 1296.2 get no band, and text that is not
    // a number gives the empty text.
    void bandaDeFrecuencia_data() {
        QTest::addColumn<QString>("f");
        QTest::addColumn<QString>("banda");
        QTest::newRow("2") << "2" << "160m";
        QTest::newRow("2.5") << "2.5" << "";
        QTest::newRow("coma") << "14,200" << "20m";
        QTest::newRow("14.200") << "14.200" << "20m";
        QTest::newRow("430") << "430" << "70cm";
        QTest::newRow("440") << "440" << "70cm";
        QTest::newRow("441") << "441" << "";
        QTest::newRow("23cm") << "1296.2" << "";
        QTest::newRow("30") << "30" << "10m";
        QTest::newRow("texto") << "abc" << "";
    }
    void bandaDeFrecuencia() {
        QFETCH(QString, f);
        QFETCH(QString, banda);
        QCOMPARE(BandaDeFrecuencia(f), banda);
    }

    // FrecuenciaDeBanda gives a band's default frequency as MHz text with three decimals; 23cm,
    // 1.25m and the empty text have none.
    void frecuenciaDeBanda_data() {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("f");
        QTest::newRow("160m") << "160m" << "1.820";
        QTest::newRow("70cm") << "70cm" << "435.100";
        QTest::newRow("23cm") << "23cm" << "";
        QTest::newRow("1.25m") << "1.25m" << "";
        QTest::newRow("6m") << "6m" << "52.000";
        QTest::newRow("60m") << "60m" << "5.100";
        QTest::newRow("vacio") << "" << "";
    }
    void frecuenciaDeBanda() {
        QFETCH(QString, banda);
        QFETCH(QString, f);
        QCOMPARE(FrecuenciaDeBanda(banda), f);
    }

    // The band comparison of the duplicate checks, either way round.
    void mismaBanda_data() {
        QTest::addColumn<QString>("bandaA");
        QTest::addColumn<double>("khzA");
        QTest::addColumn<QString>("bandaB");
        QTest::addColumn<double>("khzB");
        QTest::addColumn<bool>("misma");
        // Each shared case gives both sides as band text and MHz; bandas::khz gives the kHz of
        // that MHz value, and copia is the expected answer.
        bandas::cadaCaso([](const QString &nombre, const bandas::Lado &g, const bandas::Lado &n, bool copia) {
            QTest::newRow(qPrintable(nombre)) << QString(g.banda) << bandas::khz(g.mhz).toDouble() << QString(n.banda)
                                              << bandas::khz(n.mhz).toDouble() << copia;
        });
        // A band text, matched without regard to case, decides the answer even when the other
        // side's 7100 kHz would be filed under another band.
        QTest::newRow("letter case") << "20M" << 0.0 << "20m" << 7100.0 << true;
        // A band text with no known frequency range still matches itself.
        QTest::newRow("a band without a frequency range") << "70" << 0.0 << "70" << 0.0 << true;
        // Where neither frequency names a band, the empty band texts are all there is to compare.
        QTest::newRow("kHz outside every band") << "" << 13000.0 << "" << 13000.0 << true;
        // 13000 and 13500 kHz both name no band, so the two empty texts match; 14200 kHz names
        // 20m, so the next row breaks the match.
        QTest::newRow("kHz outside every band, both sides apart") << "" << 13000.0 << "" << 13500.0 << true;
        QTest::newRow("kHz outside every band, a kHz inside one") << "" << 13000.0 << "" << 14200.0 << false;
        QTest::newRow("kHz outside every band, none") << "" << 13000.0 << "" << 0.0 << true;
        QTest::newRow("kHz outside every band, a band") << "" << 13000.0 << "20m" << 0.0 << false;
        // 5357 kHz with no band text counts as 60m.
        QTest::newRow("60 m by kHz") << "" << 5357.0 << "60m" << 0.0 << true;
        // A frequency without a band text is on the band an import files that frequency under,
        // also where the band's segment does not reach it.
        const struct {
            double khz;
            const char *banda;
        } archivadas[] = {{3200, "80m"},  {7350, "40m"},  {1500, "160m"}, {10050, "30m"},
                          {14400, "20m"}, {29800, "10m"}, {54500, "6m"}};
        for (const auto &a : archivadas) {
            // The row name is in MHz with three decimals, so 3200 kHz becomes 3.200.
            const QString mhz = QString::number(a.khz / 1000, 'f', 3);
            // Three rows per frequency: band and kHz against the bare kHz, the band alone against
            // it, and 17m against it, which must not match.
            QTest::newRow(qPrintable(mhz + " MHz filed as " + a.banda)) << a.banda << a.khz << "" << a.khz << true;
            QTest::newRow(qPrintable(mhz + " MHz, the band named")) << a.banda << 0.0 << "" << a.khz << true;
            QTest::newRow(qPrintable(mhz + " MHz against another band")) << "17m" << 0.0 << "" << a.khz << false;
        }
        // 54500 kHz is filed as 6m, so the 5m text must not claim it.
        QTest::newRow("54.500 MHz is not 5 m") << "5m" << 0.0 << "" << 54500.0 << false;
        // Frequencies the import files under no band keep their band segments.
        QTest::newRow("23 cm by kHz") << "" << 1296100.0 << "23cm" << 0.0 << true;
        // Two frequencies outside every filing band still differ when they sit in different
        // segments, here 1.25 m against 23 cm.
        QTest::newRow("1.25 m and 23 cm by kHz") << "" << 222100.0 << "" << 1296100.0 << false;
        QTest::newRow("2190 m by kHz") << "" << 136.0 << "2190m" << 0.0 << true;
    }
    void mismaBanda() {
        QFETCH(QString, bandaA);
        QFETCH(double, khzA);
        QFETCH(QString, bandaB);
        QFETCH(double, khzB);
        QFETCH(bool, misma);
        QCOMPARE(MismaBanda({bandaA, khzA}, {bandaB, khzB}), misma);
        // Swapping the sides must give the same answer.
        QCOMPARE(MismaBanda({bandaB, khzB}, {bandaA, khzA}), misma);
    }

    // Every frequency an import files under a band (a whole kHz every 5 kHz up to 450 MHz, as
    // the main log keeps it in MHz and a contest in kHz) is on that band for the duplicate checks.
    void bandaDeDuplicadoComoLaImportacion() {
        // Steps of 5 kHz from 0 to 450000 make 90001 frequencies, each turned into MHz text with
        // three decimals (14200 becomes 14.200). Those that BandaDeFrecuencia files under no band
        // are skipped.
        for (int khz = 0; khz <= 450000; khz += 5) {
            const QString mhz = QString::number(khz / 1000.0, 'f', 3);
            const QString archivada = BandaDeFrecuencia(mhz);
            if (archivada.isEmpty())
                continue;
            // With no band text supplied, both the kHz read back from the MHz text and the whole
            // kHz value must give the filed band.
            if (BandaDeDuplicado({}, rt::val(mhz) * 1000) != archivada || BandaDeDuplicado({}, khz) != archivada)
                QFAIL(qPrintable(mhz + " MHz: filed as " + archivada + ", duplicate band " +
                                 BandaDeDuplicado({}, rt::val(mhz) * 1000)));
        }
    }

    // Band label and warnings of both entry windows.
    void calcularBanda_data() {
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<QString>("khz");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<bool>("aviso");
        // The mhz combo and the kHz field together give the frequency. 3 and 499 make 3.499 MHz,
        // still labelled 80m but with a warning, while 3.500 is quiet. 10.251 and 24.889 warn the
        // same way, and 148 and 1268 MHz get no label and no warning.
        QTest::newRow("29") << "29" << "000" << "10m" << false;
        QTest::newRow("147") << "147" << "000" << "2m" << false;
        QTest::newRow("148") << "148" << "000" << "" << false;
        QTest::newRow("443") << "443" << "000" << "70cm" << false;
        QTest::newRow("1267") << "1267" << "000" << "23cm" << false;
        QTest::newRow("1268") << "1268" << "000" << "" << false;
        QTest::newRow("14 999") << "14" << "999" << "20m" << false;
        QTest::newRow("3 499") << "3" << "499" << "80m" << true;
        QTest::newRow("3 500") << "3" << "500" << "80m" << false;
        QTest::newRow("10 251") << "10" << "251" << "30m" << true;
        QTest::newRow("10 250") << "10" << "250" << "30m" << false;
        QTest::newRow("24 889") << "24" << "889" << "12m" << true;
        QTest::newRow("24 890") << "24" << "890" << "12m" << false;
        QTest::newRow("222") << "222" << "100" << "1.25m" << false;
    }
    void calcularBanda() {
        QFETCH(QString, mhz);
        QFETCH(QString, khz);
        QFETCH(QString, banda);
        QFETCH(bool, aviso);
        ProgramaDePrueba t;
        Form1 &f = t->form1();
        f.mhz->clear();
        f.mhz->addItem(mhz);
        f.Text1->setText(khz);

        t->CargandoPrincipal = true; // loading: silent, band still written
        CalcularBandaPrincipal(t.p());
        QCOMPARE(f.Label7->text(), banda);
        QCOMPARE(t.dialogos().shown.size(), 0);

        t->CargandoPrincipal = false;
        // The label is preset so the second call must write it again.
        f.Label7->setText("x");
        CalcularBandaPrincipal(t.p());
        QCOMPARE(f.Label7->text(), banda);
        QCOMPARE(t.dialogos().shown.size(), aviso ? 1 : 0);
        if (aviso) {
            // The warning text is the MHz and kHz fields joined by a dot, then " KHz", two CR LF
            // pairs and "Fuera de banda!", shown as an exclamation box.
            QCOMPARE(t.dialogos().lastText(), mhz + "." + khz + " KHz\r\n\r\nFuera de banda!");
            QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
        }

        // The editor's calculation warns even while the main window loads.
        t.dialogos().clear();
        t->CargandoPrincipal = true;
        QComboBox em;
        em.addItem(mhz);
        QLineEdit ek(khz);
        QLabel eb;
        // The editor version takes its own combo, field and label in place of the main window's
        // widgets.
        CalcularBandaEditor(t.p(), &em, &ek, &eb);
        QCOMPARE(eb.text(), banda);
        QCOMPARE(t.dialogos().shown.size(), aviso ? 1 : 0);
    }

    // ValidarHora returns 0 for a valid time and 1 otherwise. It wants two digits, a colon and two
    // digits, with the hour below 24 and the minute below 60. It refuses a single-digit hour, a
    // dot, letters (O for zero as well) and a trailing newline.
    void hora_data() {
        QTest::addColumn<QString>("t");
        QTest::addColumn<int>("r");
        QTest::newRow("23:59") << "23:59" << 0;
        QTest::newRow("24:00") << "24:00" << 1;
        QTest::newRow("12:60") << "12:60" << 1;
        QTest::newRow("9:30") << "9:30" << 1;
        QTest::newRow("12.30") << "12.30" << 1;
        QTest::newRow("00:00") << "00:00" << 0;
        QTest::newRow("letras") << "ab:cd" << 1;
        QTest::newRow("letra en la hora") << "2a:30" << 1;
        QTest::newRow("O por cero") << "21:3O" << 1;
        QTest::newRow("salto de linea al final") << "12:30\n" << 1;
    }
    void hora() {
        QFETCH(QString, t);
        QFETCH(int, r);
        QCOMPARE(ValidarHora(t), r);
    }

    // ValidarFecha wants dd/MM/yyyy with a two-digit day and month and a real calendar day: 29/02
    // passes in 2024 and fails in 2023, and 31/04 fails. Any trailing character, even a blank or
    // line break, and non-ASCII digits make it fail.
    void fecha_data() {
        QTest::addColumn<QString>("d");
        QTest::addColumn<int>("r");
        QTest::newRow("bisiesto") << "29/02/2024" << 0;
        QTest::newRow("no bisiesto") << "29/02/2023" << 1;
        QTest::newRow("31 abril") << "31/04/2024" << 1;
        QTest::newRow("dia 0") << "00/01/2024" << 1;
        QTest::newRow("patron") << "1/1/2024" << 1;
        QTest::newRow("mes 13") << "12/13/2024" << 1;
        QTest::newRow("normal") << "14/12/2026" << 0;
        QTest::newRow("salto de linea al final") << "14/12/2026\n" << 1;
        QTest::newRow("CR LF al final") << "14/12/2026\r\n" << 1;
        QTest::newRow("blanco al final") << "14/12/2026 " << 1;
        QTest::newRow("digitos no ASCII") << QString::fromUtf8("١٤/١٢/٢٠٢٦") << 1;
    }
    void fecha() {
        QFETCH(QString, d);
        QFETCH(int, r);
        QCOMPARE(ValidarFecha(d), r);
    }

    // SSB reports are two digits, and of 59, 69 and 50 only 59 passes. CW reports are three
    // digits: 599 and 999 pass while 909, 990 and 59 fail. "Sat CW" takes the three-digit rule.
    void reporte_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("r");
        QTest::addColumn<int>("esperado");
        QTest::newRow("SSB 59") << "SSB" << "59" << 0;
        QTest::newRow("SSB 69") << "SSB" << "69" << 1;
        QTest::newRow("SSB 50") << "SSB" << "50" << 1;
        QTest::newRow("SSB 599") << "SSB" << "599" << 1;
        QTest::newRow("CW 599") << "CW" << "599" << 0;
        QTest::newRow("CW 909") << "CW" << "909" << 1;
        QTest::newRow("CW 990") << "CW" << "990" << 1;
        QTest::newRow("CW 999") << "CW" << "999" << 0;
        QTest::newRow("CW 59") << "CW" << "59" << 1;
        QTest::newRow("Sat CW 599") << "Sat CW" << "599" << 0;
    }
    void reporte() {
        QFETCH(QString, modo);
        QFETCH(QString, r);
        QFETCH(int, esperado);
        QCOMPARE(ValidarReporte(r, modo), esperado);
        // The editor's check takes no mode and accepts every report in this table.
        QCOMPARE(ValidarReporteEditor(r), 0);
        ProgramaDePrueba t(false);
        // The main-window variant reads the mode from Combo1, whose only item is the row's mode.
        t->form1().Combo1->addItem(modo);
        QCOMPARE(ValidarReportePrincipal(t.p(), r), esperado);
    }

    // The checks run in order: a missing call is reported before bad reports, and a bad received
    // report before a bad sent one. In CW a sent 999 is refused here though ValidarReporte accepts
    // it, and 509 passes.
    void antesDeGuardar_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("rsr");
        QTest::addColumn<QString>("rse");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin call") << "" << "x" << "y" << "SSB" << "Falta el Corresponsal!";
        QTest::newRow("recibido primero") << "LU1ABC" << "9" << "69" << "SSB" << "Reporte Recibido no válido!";
        QTest::newRow("enviado") << "LU1ABC" << "59" << "60" << "SSB" << "Reporte Enviado no válido!";
        QTest::newRow("CW 999") << "LU1ABC" << "599" << "999" << "CW" << "Reporte Enviado no válido!";
        QTest::newRow("CW 509") << "LU1ABC" << "599" << "509" << "CW" << "";
        QTest::newRow("ok") << "LU1ABC" << "59" << "57" << "SSB" << "";
    }
    void antesDeGuardar() {
        QFETCH(QString, call);
        QFETCH(QString, rsr);
        QFETCH(QString, rse);
        QFETCH(QString, modo);
        QFETCH(QString, mensaje);
        QCOMPARE(ValidarAntesDeGuardar(call, rsr, rse, modo), mensaje);
        ProgramaDePrueba t(false);
        Form1 &f = t->form1();
        f.Corresponsal->setText(call);
        f.RSR->setText(rsr);
        f.RSE->setText(rse);
        f.Combo1->addItem(modo);
        // The same check, reading call, reports and mode from the main window's fields.
        QCOMPARE(ValidarAntesDeGuardar(t.p()), mensaje);
    }

    // RellenarEspacios pads with blanks to one past the width: "abc" at width 5 becomes 6
    // characters and "abcde" gains one blank, while "abcdef" and longer come back unchanged.
    void rellenar() {
        QCOMPARE(RellenarEspacios("abc", 5), QStringLiteral("abc   "));
        QCOMPARE(RellenarEspacios("abcde", 5), QStringLiteral("abcde "));
        QCOMPARE(RellenarEspacios("abcdef", 5), QStringLiteral("abcdef"));
        QCOMPARE(RellenarEspacios("abcdefg", 5), QStringLiteral("abcdefg"));
    }

    // Round trip through the legend text: the name, even with commas, with "con" or with its own
    // "con 3 QSOs", and also the empty name, must come back along with the count 12.
    void leyenda_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("simple") << "Base 1";
        QTest::newRow("coma") << "Portable, 2024";
        QTest::newRow("con") << "QSOs con amigos, con 3 QSOs";
        QTest::newRow("vacio") << "";
    }
    void leyenda() {
        QFETCH(QString, nombre);
        const QString l = ConstruirLeyenda(nombre, 12);
        QCOMPARE(NombreDeLeyenda(l), nombre);
        QCOMPARE(CantidadDeLeyenda(l), 12LL);
    }
};

// QTEST_MAIN supplies main; the moc include provides the Q_OBJECT code for the class declared in
// this .cpp file.
QTEST_MAIN(TstReglas)
#include "tst_reglas.moc"

// Reading ADIF texts and turning their records into staged values, without a window: the line
// ends, encodings, header, record splitting, field grammar, conversions, defaults and checks.
#include "adifimport/ConversionAdif.h"
#include "adifimport/LectorAdif.h"
#include "platform/Runtime.h"

#include <QtTest>

namespace {
QString valorDe(const QSOImportado &q, const QString &nombre) {
    const std::pair<const char *, const QString *> campos[] = {
        {"micall", &q.micall},   {"estacion", &q.estacion}, {"fecha", &q.fecha},       {"hora", &q.hora},
        {"banda", &q.banda},     {"frecuencia", &q.frecuencia}, {"modo", &q.modo},     {"rse", &q.rse},
        {"rsr", &q.rsr},         {"operador", &q.operador}, {"propagacion", &q.propagacion},
        {"satelite", &q.satelite}, {"pvo", &q.pvo},          {"obs", &q.obs},           {"migrid", &q.migrid},
        {"sugrid", &q.sugrid},   {"sota", &q.sota},         {"mypota", &q.mypota},     {"pota", &q.pota},
        {"mysota", &q.mysota}};
    for (const auto &[n, v] : campos)
        if (nombre == QLatin1String(n))
            return *v;
    qFatal("campo desconocido %s", qPrintable(nombre));
}

struct Lectura {
    ArchivoAdif archivo;
    QList<QSOImportado> staged;
    QString errores; // "Fecha QTR Banda ADIF"
};

Lectura leer(const QByteArray &texto, const QString &opciones) {
    Lectura l;
    LeerAdif(texto, l.archivo);
    OpcionesLectura o;
    o.exportacionPvO = EsExportacionPvO(l.archivo.programa);
    o.sota = opciones.contains(QLatin1String("sota"));
    o.pota = opciones.contains(QLatin1String("pota"));
    const int sd = opciones.indexOf(QLatin1String("sd="));
    if (sd >= 0)
        o.senalPorDefecto = opciones.mid(sd + 3).section(QLatin1Char(' '), 0, 0);
    int f = 0, h = 0, b = 0, a = 0;
    for (const RegistroLeido &r : l.archivo.registros) {
        const ResultadoLectura res = ConvertirRegistro(r, o);
        b += res.sinBandaNiFrecuencia && res.error == ErrorLectura::Ninguno;
        switch (res.error) {
        case ErrorLectura::Fecha: ++f; break;
        case ErrorLectura::QTR: ++h; break;
        case ErrorLectura::ADIF: ++a; break;
        case ErrorLectura::Ninguno: l.staged << res.qso; break;
        }
    }
    l.errores = QStringLiteral("%1 %2 %3 %4").arg(f).arg(h).arg(b).arg(a);
    return l;
}

const QByteArray kQso = "<CALL:5>LU1AA<QSO_DATE:8>20261225<TIME_ON:4>1530<BAND:3>20m<MODE:3>SSB<EOR>";
} // namespace

class TstLector : public QObject {
    Q_OBJECT
private slots:
    void registros_data();
    void registros();
    void registrosJuntos_data();
    void registrosJuntos();
    void lineasYCabecera_data();
    void lineasYCabecera();
    void codificacion_data();
    void codificacion();
    void estacionesDistintas();
    void avanceEnValoresLargos_data();
    void avanceEnValoresLargos();
    void avanceEnUnaCorridaLarga();
    void archivoSinLimite();
    void loQueElArchivoTiene_data();
    void loQueElArchivoTiene();
    void registrosSinEorConClavesPerdidas_data();
    void registrosSinEorConClavesPerdidas();
    void corridasDeTres();
};

// Each row: the file, the options ("pvo" is given by the header's program), the records found,
// the error counts "Fecha QTR Banda/Frec. ADIF." and, per staged QSO, the values it must hold.
void TstLector::registros_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("opciones");
    QTest::addColumn<int>("encontrados");
    QTest::addColumn<QString>("errores");
    QTest::addColumn<QStringList>("esperados");

    QTest::newRow("basic record") << kQso << "" << 1 << "0 0 0 0"
                                  << QStringList{"estacion=LU1AA;fecha=25/12/2026;hora=15:30;banda=20m;"
                                                 "frecuencia=14.100;modo=SSB;rse=59;rsr=59;pvo=;micall="};
    QTest::newRow("lower-case tags keep the value's case")
        << QByteArray("<call:5>lu1aa<qso_date:8>20261225<time_on:4>1530<band:3>20m<mode:2>cw<comment:5>Hola!<eor>")
        << "" << 1 << "0 0 0 0" << QStringList{"estacion=lu1aa;modo=cw;obs=Hola!;rse=599"};
    QTest::newRow("type indicators and six-digit time")
        << QByteArray("<CALL:5:S>LU1AA<QSO_DATE:8:D>20261225<TIME_ON:6:T>153012<FREQ:6:N>14.074<MODE:3>FT8<EOR>")
        << "" << 1 << "0 0 0 0" << QStringList{"hora=15:30;banda=20m;frecuencia=14.074;rse=599;rsr=599"};
    QTest::newRow("one line holding three records")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<MODE:2>FM<EOR>"
                      "<CALL:4>BB2B<QSO_DATE:8>20260102<TIME_ON:4>0100<BAND:2>6m<MODE:2>CW<eor>"
                      "<CALL:4>CC3C<QSO_DATE:8>20260103<TIME_ON:4>0200<BAND:3>40M<MODE:3>SSB<Eor>")
        << "" << 3 << "0 0 0 0"
        << QStringList{"estacion=AA1A;frecuencia=145.000", "estacion=BB2B;banda=6m",
                       "estacion=CC3C;banda=40m;frecuencia=7.100"};
    QTest::newRow("record over many lines with comments between fields")
        << QByteArray("// first QSO\r\n<CALL:5>LU1AA // worked\r\n<QSO_DATE:8>20261225\n<TIME_ON:4>1530\r"
                      "<BAND:3>20m <MODE:3>SSB\r\n  // done\r\n<EOR>\r\n")
        << "" << 1 << "0 0 0 0" << QStringList{"estacion=LU1AA;hora=15:30;modo=SSB"};
    QTest::newRow("length too long runs into the next tag")
        << QByteArray("<CALL:9>LU1AA <QSO_DATE:8>20261225<TIME_ON:4>1530<BAND:3>20m<MODE:5>SSB<EOR>")
        << "" << 1 << "0 0 0 0" << QStringList{"estacion=LU1AA;fecha=25/12/2026;modo=SSB"};
    QTest::newRow("a length that runs into the next tag of a real export")
        << QByteArray("<STATION_CALLSIGN:11>M0NOM/P ") + kQso << "" << 1 << "0 0 0 0"
        << QStringList{"micall=M0NOM/P;estacion=LU1AA;fecha=25/12/2026"};
    QTest::newRow("exact lengths keep tag-like text")
        << QByteArray("<COMMENT:13>sked <EOH> ok<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m"
                      "<MODE:3>SSB<GRIDSQUARE:4>FF78<EOR>\r\n"
                      "<COMMENT:12><CALL:4>W1AW<CALL:4>BB2B<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m<EOR>\r\n"
                      "<CALL:4>CC3C<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m<COMMENT:5><A:1>\r\n<EOR>\r\n"
                      "<CALL:4>DD4D<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m<COMMENT:8>a<b:2>cd<EOR>"
                      "<CALL:4>EE5E<COMMENT:8>a<b:2>cd")
        << "" << 5 << "0 0 0 1"
        << QStringList{"obs=sked <EOH> ok;estacion=AA1A;sugrid=FF78", "obs=<CALL:4>W1AW;estacion=BB2B",
                       "obs=<A:1>;estacion=CC3C", "obs=a<b:2>cd;estacion=DD4D"};
    // A length that fits is the value, an "<EOR>" in its text included, in any file.
    QTest::newRow("an exact length over an EOR")
        << QByteArray("<COMMENT:13>sked <EOR> ok<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m<EOR>")
        << "" << 1 << "0 0 0 0" << QStringList{"obs=sked <EOR> ok;estacion=AA1A"};
    // This program's file: its lengths are as it wrote them, a remark may hold "<EOR>" as text.
    QTest::newRow("this program's file, an exact length over an EOR")
        << QByteArray("<PROGRAMID:17>Corvalena Pellmar<EOH>\r\n<COMMENT:13>sked <EOR> ok<CALL:4>AA1A"
                      "<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m<EOR>")
        << "" << 1 << "0 0 0 0" << QStringList{"obs=sked <EOR> ok;estacion=AA1A"};
    QTest::newRow("this program's file, a length past the EOR")
        << QByteArray("<PROGRAMID:17>Corvalena Pellmar<EOH>\r\n<COMMENT:14>sked <EOR> ok<CALL:4>AA1A"
                      "<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m<EOR>")
        << "" << 2 << "0 0 0 1" << QStringList{"obs=;estacion=AA1A"};
    {
        const QByteArray a = "<CALL:4>K7YA<QSO_DATE:8>20261225<TIME_ON:4>1000<BAND:3>20m<MODE:3>SSB<EOR>\r\n";
        const QByteArray c = "<STATION_CALLSIGN:5>EI9XX<CALL:4>K7YC<QSO_DATE:8>20261225<TIME_ON:4>1200<BAND:3>20m"
                             "<MODE:2>CW<EOR>\r\n";
        const QByteArray d = "<CALL:4>K7YD<QSO_DATE:8>20261225<TIME_ON:4>1300<BAND:3>40m<MODE:2>CW<EOR>\r\n";
        auto b = [](qsizetype largo) {
            return "<CALL:4>K7YB<QSO_DATE:8>20261225<TIME_ON:4>1100<BAND:3>20m<MODE:3>SSB<COMMENT:" +
                   QByteArray::number(largo) + ">corto<EOR>\r\n";
        };
        const QString cuatro = "estacion=K7YA;obs=|estacion=K7YB;obs=corto|estacion=K7YC;micall=EI9XX;modo=CW|"
                               "estacion=K7YD;banda=40m";
        const qsizetype resto = QByteArray("corto<EOR>\r\n").size() + c.size();
        QTest::newRow("a byte length landing exactly on a later tag")
            << a + b(resto) + c + d << "" << 4 << "0 0 0 0" << cuatro.split('|');
        QTest::newRow("a byte length landing exactly on the end of the file")
            << a + b(resto + d.size()) + c + d << "" << 4 << "0 0 0 0" << cuatro.split('|');
        QTest::newRow("a byte length landing exactly on the EOR")
            << a + b(5) + c + d << "" << 4 << "0 0 0 0" << cuatro.split('|');
    }
    QTest::newRow("a length that counts the value's own line break")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m<MODE:3>CW\n<EOR>\n"
                      "<CALL:5>BB2B\n<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m<MODE:4>SSB\r\n<EOR>\r\n")
        << "" << 2 << "0 0 0 0" << QStringList{"modo=CW;estacion=AA1A", "modo=SSB;estacion=BB2B"};
    QTest::newRow("line break inside a value is kept")
        << QByteArray("<COMMENT:11>hola\r\nmundo") + kQso << "" << 1 << "0 0 0 0"
        << QStringList{"obs=hola\r\nmundo;estacion=LU1AA"};
    // A field met again starts the next record: the "<EOR>" before it is missing.
    // A field met again: the first occurrence counts, unless both parts are QSOs of their own.
    // Two calls before one date and time, and no record alone: which call they go with is open.
    QTest::newRow("a call written again with another value: two records, unknown fields ignored")
        << QByteArray("<APP_X_Y:3>abc<QSL_SENT:1>Y<CALL:5>LU1AA<CALL:5>LU2BB<IOTA:6>SA-001") + kQso.mid(13) << ""
        << 2 << "0 0 0 2" << QStringList{};
    QTest::newRow("record without CALL is an ADIF. error")
        << QByteArray("<QSO_DATE:8>20261225<TIME_ON:4>1530<BAND:3>20m<EOR>") + kQso << "" << 2 << "0 0 0 1"
        << QStringList{"estacion=LU1AA"};
    QTest::newRow("last record without EOR, a QSO of its own")
        << kQso + "\r\n<CALL:5>LU2BB<QSO_DATE:8>20261225<TIME_ON:4>1530<BAND:3>20m\r\n<EOF>\r\n" << "" << 2
        << "0 0 0 0" << QStringList{"estacion=LU1AA", "estacion=LU2BB;banda=20m"};
    QTest::newRow("last record without EOR and without a time is an ADIF. error")
        << kQso + "\r\n<CALL:5>LU2BB<QSO_DATE:8>20261225<BAND:3>20m\r\n<EOF>\r\n" << "" << 2 << "0 0 0 1"
        << QStringList{"estacion=LU1AA"};
    QTest::newRow("end marker after the last record is no record") << kQso + "\r\n<EOF>\r\n\r\n" << "" << 1
                                                                    << "0 0 0 0" << QStringList{"estacion=LU1AA"};
    // The header ends at the first "<EOH>" reached from tag to tag, never at one inside a counted
    // value; in a file that begins with a tag, only at one before the first "<EOR>". What stands
    // before it is no record.
    QTest::newRow("EOH inside a value of a file without header")
        << kQso + "\r\n<CALL:5>LU2BB<QSO_DATE:8>20261225<TIME_ON:4>1600<BAND:3>40m<COMMENT:9>x <EOH> y<EOR>\r\n" +
               "<CALL:5>LU3CC<QSO_DATE:8>20261226<TIME_ON:4>0800<BAND:3>80m<EOR>\r\n"
        << "" << 3 << "0 0 0 0"
        << QStringList{"estacion=LU1AA", "estacion=LU2BB;obs=x <EOH> y", "estacion=LU3CC;banda=80m"};
    const QByteArray nota = "leer <EOH><CALL:4>W1AW<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m<EOR>";
    QTest::newRow("EOH inside a value of the header")
        << "Exportado\r\n<APP_X_NOTA:12>leer <EOH> y\r\n<EOH>\r\n" + kQso << "" << 1 << "0 0 0 0"
        << QStringList{"estacion=LU1AA"};
    // A header value whose length fits is the value, a quoted record with its "<EOR>" included.
    QTest::newRow("a header value quoting a record")
        << "Exportado\r\n<APP_X_NOTA:" + QByteArray::number(nota.size()) + ">" + nota + "\r\n<EOH>\r\n" + kQso << ""
        << 1 << "0 0 0 0" << QStringList{"estacion=LU1AA"};
    QTest::newRow("free text, then records, an EOH inside a value")
        << QByteArray("Log exported\r\n<CALL:5>EA1AB<QSO_DATE:8>20261225<TIME_ON:4>1000<EOR>\r\n"
                      "<CALL:5>EA2CD<QSO_DATE:8>20261225<TIME_ON:4>1100<COMMENT:9>ver <EOH> x<EOR>\r\n"
                      "<CALL:5>EA3EF<QSO_DATE:8>20261225<TIME_ON:4>1200<EOR>\r\n")
        << "" << 3 << "0 0 3 0" << QStringList{"estacion=EA1AB", "estacion=EA2CD;obs=ver", "estacion=EA3EF"};
    const QByteArray k1aa = "<CALL:4>K1AA<QSO_DATE:8>20261225<TIME_ON:4>1530<BAND:3>20m<MODE:3>SSB<COMMENT:6>propio<EOR>";
    const QByteArray cabecera = "<PROGRAMID:4>Otro<COMMENT:8>cabecera<OPERATOR:4>HDR1<EOH>\r\n";
    QTest::newRow("a file that begins with its header's tags")
        << cabecera + k1aa + "\r\n" + kQso << "" << 2 << "0 0 0 0"
        << QStringList{"estacion=K1AA;obs=propio;operador=", "estacion=LU1AA;obs=;operador="};
    QTest::newRow("a header after blanks")
        << " \r\n\t" + cabecera + k1aa << "" << 1 << "0 0 0 0" << QStringList{"estacion=K1AA;obs=propio;operador="};
    QTest::newRow("a header after text")
        << "Exportado\r\n" + cabecera + k1aa << "" << 1 << "0 0 0 0"
        << QStringList{"estacion=K1AA;obs=propio;operador="};
    QTest::newRow("only a header that begins with a tag") << QByteArray("<PROGRAMID:4>Otro<EOH>\r\n") << "" << 0
                                                          << "0 0 0 0" << QStringList{};
    QTest::newRow("EOH after the first record of a file without header")
        << kQso + "\r\n<EOH>\r\n" + k1aa << "" << 2 << "0 0 0 0"
        << QStringList{"estacion=LU1AA", "estacion=K1AA;obs=propio"};
    QTest::newRow("bands in upper case take the log's form")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:4>70CM<MODE:2>FM<EOR>"
                      "<CALL:4>BB2B<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20M<MODE:2>FM<EOR>")
        << "" << 2 << "0 0 0 0"
        << QStringList{"banda=70cm;frecuencia=435.100", "banda=20m;frecuencia=14.100"};
    QTest::newRow("bad date, bad time, empty date, missing date")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260231<TIME_ON:4>1000<BAND:3>20m<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260210<TIME_ON:4>2510<BAND:3>20m<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:0><TIME_ON:4>1000<BAND:3>20m<EOR>"
                      "<CALL:4>AA1A<TIME_ON:4>1000<BAND:3>20m<EOR>"
                      "<CALL:0><QSO_DATE:8>20260210<TIME_ON:4>1000<BAND:3>20m<EOR>")
        << "" << 5 << "2 1 0 2" << QStringList{};
    QTest::newRow("dates and times that are not digits")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>2026+1+2<TIME_ON:4>1000<BAND:3>20m<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>2026 1 2<TIME_ON:4>1000<BAND:3>20m<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:7>2026012<TIME_ON:4>1000<BAND:3>20m<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260102<TIME_ON:4>+5+5<BAND:3>20m<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260102<TIME_ON:4>1 30<BAND:3>20m<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260102<TIME_ON:6>1030xx<BAND:3>20m<EOR>")
        << "" << 6 << "3 2 0 0" << QStringList{"fecha=02/01/2026;hora=10:30"};
    QTest::newRow("band and frequency filled from each other")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<FREQ:5>7.074<MODE:3>FT8<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<FREQ:3>2.5<MODE:2>AM<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:4>23cm<MODE:4>DATA<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<MODE:5>dstar<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m<MODE:5>DSTAR<EOR>")
        << "" << 5 << "0 0 1 0"
        << QStringList{"banda=40m;rse=599", "banda=;frecuencia=2.5;rsr=599", "frecuencia=;rse=59",
                       "banda=;frecuencia=;modo=dstar;rse=599", "modo=DVoice;rse=59"};
    QTest::newRow("satellite rules")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<MODE:3>SAT<PROP_MODE:3>sat<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<PROP_MODE:3>SAT<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<MODE:3>SSB<PROP_MODE:3>SAT"
                      "<SAT_NAME:4>AO-7<EOR>")
        << "" << 3 << "0 0 0 0"
        << QStringList{"modo=FM;satelite=Via Satelite;rse=59", "modo=FM;satelite=Satélite;rse=599",
                       "modo=SSB;satelite=AO-7;propagacion=SAT"};
    // PROP_MODE is read in any letter case; the value is passed as the file writes it.
    QTest::newRow("PROP_MODE in any letter case, no MODE: a satellite QSO")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<PROP_MODE:3>sat<EOR>"
                      "<CALL:4>BB2B<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<PROP_MODE:3>Sat<EOR>")
        << "" << 2 << "0 0 0 0"
        << QStringList{"estacion=AA1A;modo=FM;satelite=Satélite;rse=599;propagacion=sat",
                       "estacion=BB2B;modo=FM;satelite=Satélite;rse=599;propagacion=Sat"};
    QTest::newRow("export of the online log service")
        << QByteArray("<PROGRAMID:9>PvO Arg 1<EOH>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<MODE:3>sat<PROP_MODE:3>SAT"
                      "<QSL_RCVD:1>Y<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<MODE:2>FM<QSL_RCVD:1>N<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<MODE:2>FM<QSL_RCVD:1>y<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<MODE:2>FM<EOR>")
        << "" << 4 << "0 0 0 0"
        << QStringList{"modo=FM;satelite=;pvo=2", "pvo=1", "pvo=y", "pvo="};
    QTest::newRow("QSL_RCVD of any other program is ignored")
        << QByteArray("<PROGRAMID:5>Otros<EOH><CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m"
                      "<MODE:2>FM<QSL_RCVD:1>Y<EOR>")
        << "" << 1 << "0 0 0 0" << QStringList{"pvo="};
    QTest::newRow("the backup's upload state is read")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m<MODE:2>FM<QSL_RCVD:1>N"
                      "<APP_CORVALEN_PVO:1>0<EOR><CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:2>2m"
                      "<MODE:2>FM<app_corvalen_pvo:1>1<EOR>")
        << "" << 2 << "0 0 0 0" << QStringList{"pvo=0", "pvo=1"};
    QTest::newRow("POTA box: NAME and COMMENT give the parks")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>40m<MODE:3>SSB<NAME:7>ar-0012"
                      "<COMMENT:7>ar-0099<SIG_INFO:7>XX-0001<EOR>"
                      "<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>40m<MODE:3>SSB<SIG_INFO:7>AR-0001"
                      "<EOR>")
        << "pota" << 2 << "0 0 0 0"
        << QStringList{"pota=AR-0012;mypota=AR-0099;obs=ar-0099;sota=", "pota=AR-0001;mypota="};
    QTest::newRow("SOTA box: NAME and COMMENT give the summits")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>40m<MODE:3>SSB<NAME:9>lu/cb-001"
                      "<COMMENT:9>lu/sa-002<EOR>")
        << "sota" << 1 << "0 0 0 0" << QStringList{"sota=LU/CB-001;mysota=LU/SA-002;pota=;obs=lu/sa-002"};
    // Upper-cased within Windows-1252: µ has its upper case outside it, ß two letters.
    QTest::newRow("POTA box: parks upper-cased within Windows-1252")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>40m<MODE:3>SSB<NAME:6>ar-\xb5\xdf\xff"
                      "<COMMENT:4>\xb5-\xe7" "1<EOR>")
        << "pota" << 1 << "0 0 0 0" << QStringList{QString::fromUtf8("pota=AR-µßŸ;mypota=µ-Ç1;obs=µ-ç1")};
    QTest::newRow("SOTA box: summits upper-cased within Windows-1252")
        << QByteArray("<CALL:4>AA1A<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>40m<MODE:3>SSB<NAME:4>lu/\xb5"
                      "<COMMENT:5>lu/\xdf\xff<EOR>")
        << "sota" << 1 << "0 0 0 0" << QStringList{QString::fromUtf8("sota=LU/µ;mysota=LU/ßŸ;obs=lu/ßÿ")};
    QTest::newRow("typed own call replaces the file's")
        << QByteArray("<STATION_CALLSIGN:5>LU9ZZ") + kQso << "sd=LU5XX" << 1 << "0 0 0 0"
        << QStringList{"micall=LU5XX"};
    // A length that runs past the end of the file or cannot be a length ends the value at the
    // next tag, as a length that runs into the next tag does: no record is swallowed.
    const QByteArray k1 = "<CALL:4>K1AA<QSO_DATE:8>20261225<TIME_ON:4>1000<BAND:3>20m<MODE:3>SSB<EOR>\r\n";
    const QByteArray k3 = "<CALL:4>K3AA<QSO_DATE:8>20261225<TIME_ON:4>1200<BAND:3>20m<MODE:3>SSB<EOR>\r\n";
    auto k2 = [](const QByteArray &comentario) {
        return "<CALL:4>K2AA<QSO_DATE:8>20261225<TIME_ON:4>1100<BAND:3>20m<MODE:3>SSB" + comentario + "<EOR>\r\n";
    };
    const QStringList tres{"estacion=K1AA;obs=", "estacion=K2AA;obs=corto;modo=SSB", "estacion=K3AA;obs="};
    QTest::newRow("a length past the end of the file") << k1 + k2("<COMMENT:99999>corto") + k3 << "" << 3
                                                        << "0 0 0 0" << tres;
    QTest::newRow("a length past the end, blanks before the tag")
        << k1 + k2("<COMMENT:99999>corto \r\n") + k3 << "" << 3 << "0 0 0 0" << tres;
    QTest::newRow("a length of 11 digits") << k1 + k2("<COMMENT:12345678901>corto") + k3 << "" << 3 << "0 0 0 0"
                                           << tres;
    QTest::newRow("a negative length") << k1 + k2("<COMMENT:-5>corto") + k3 << "" << 3 << "0 0 0 0" << tres;
    QTest::newRow("a length that is no number") << k1 + k2("<COMMENT:5x>corto") + k3 << "" << 3 << "0 0 0 0"
                                                << tres;
    QTest::newRow("a length past the end in the last record")
        << k1 + "<CALL:4>K2AA<QSO_DATE:8>20261225<TIME_ON:4>1100<BAND:3>20m<COMMENT:40>sin fin\r\n" << "" << 2
        << "0 0 0 0" << QStringList{"estacion=K1AA", "estacion=K2AA;obs=sin fin"};
    QTest::newRow("a length past the end of a UTF-8 value")
        << k1 + k2("<COMMENT:99999>" + QStringLiteral("corto").toUtf8()) + "<CALL:4>K3AA<QSO_DATE:8>20261225"
                   "<TIME_ON:4>1200<BAND:3>20m<MODE:3>SSB<NAME:4>" + QStringLiteral("Peña").toUtf8() + "<EOR>"
        << "" << 3 << "0 0 0 0" << tres;
    QTest::newRow("a length far past its value that stays in a UTF-8 file")
        << k1 + k2("<COMMENT:400>corto") + k3 + k1 + "<CALL:4>K4AA<NAME:4>" + QStringLiteral("Peña").toUtf8() +
               "<QSO_DATE:8>20261225<TIME_ON:4>1300<BAND:3>20m<COMMENT:300>sin\r\n<EOR>\r\n" + k3 + k3 + k3
        << "" << 8 << "0 0 0 5"
        << QStringList{"estacion=K1AA;obs=", "estacion=K2AA;obs=corto", "estacion=K3AA;obs="};
    QTest::newRow("cuts to the log's widths")
        << QByteArray("<CALL:22>ABCDEFGHIJKLMNOPQRSTUV<QSO_DATE:8>20260101<TIME_ON:4>0000<BAND:3>20m"
                      "<MODE:8>ABCDEFGH<RST_SENT:4>5999<GRIDSQUARE:8>GF05TJ12<EOR>")
        << "" << 1 << "0 0 0 0" << QStringList{"estacion=ABCDEFGHIJKLMNOPQRST;modo=ABCDEFG;rse=599;sugrid=GF05TJ"};
}

void TstLector::registros() {
    QFETCH(QByteArray, texto);
    QFETCH(QString, opciones);
    QFETCH(int, encontrados);
    QFETCH(QString, errores);
    QFETCH(QStringList, esperados);
    const Lectura l = leer(texto, opciones);
    QCOMPARE(l.archivo.registros.size(), encontrados);
    QCOMPARE(l.errores, errores);
    QCOMPARE(l.staged.size(), esperados.size());
    for (int i = 0; i < esperados.size(); ++i)
        for (const QString &par : esperados[i].split(QLatin1Char(';'))) {
            const QString nombre = par.section(QLatin1Char('='), 0, 0);
            QVERIFY2(valorDe(l.staged[i], nombre) == par.section(QLatin1Char('='), 1),
                     qPrintable(QStringLiteral("QSO %1, %2: \"%3\"").arg(i).arg(par, valorDe(l.staged[i], nombre))));
        }
}

// Records whose "<EOR>" is missing or broken, and records that write a field twice. A key written
// again with another value begins another record; any other field met again keeps its first
// occurrence. Each row: the file and, per record read, "CALL|COMMENT" with "|partido" where its
// "<EOR>" was missing and "|sin fin" where it is no QSO that may be stored; and, where given,
// further values of each record.
void TstLector::registrosJuntos_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QStringList>("leidos");
    QTest::addColumn<QStringList>("valores");

    auto r = [](const char *call, const char *hora, const QByteArray &comentario, const QByteArray &fin) {
        return "<CALL:4>" + QByteArray(call) + "<QSO_DATE:8>20261225<TIME_ON:4>" + hora +
               "<BAND:3>20m<MODE:3>SSB<COMMENT:" + QByteArray::number(comentario.size()) + ">" + comentario + fin;
    };
    const QByteArray k1 = r("K1AA", "1000", "uno", "<EOR>\r\n"), k3 = r("K3AA", "1200", "tres", "<EOR>\r\n");
    // Missing "<EOR>"s: the records still split.
    QTest::newRow("a record without EOR") << k1 + r("K2AA", "1100", "dos", "\r\n") + k3
                                          << QStringList{"K1AA|uno", "K2AA|dos|partido", "K3AA|tres"}
                                          << QStringList{"TIME_ON=1000", "TIME_ON=1100", "TIME_ON=1200"};
    QTest::newRow("EOR without its closing bracket") << k1 + r("K2AA", "1100", "dos", "<EOR\r\n") + k3
                                                     << QStringList{"K1AA|uno", "K2AA|dos|partido", "K3AA|tres"}
                                                     << QStringList{};
    QTest::newRow("EOR without its closing bracket, the next tag right after")
        << k1 + r("K2AA", "1100", "dos", "<eor") + k3 << QStringList{"K1AA|uno", "K2AA|dos|partido", "K3AA|tres"}
        << QStringList{};
    QTest::newRow("two records in a row without EOR")
        << r("K1AA", "1000", "uno", "") + r("K2AA", "1100", "dos", " ") + k3
        << QStringList{"K1AA|uno|partido", "K2AA|dos|partido", "K3AA|tres"} << QStringList{};
    // Records in two key orders: the date written again can only begin the next record, but the
    // next record writes two fewer fields, which K2AA's record may have lost: neither is stored.
    QTest::newRow("the next record begins with another field")
        << k1 + r("K2AA", "1100", "dos", "\r\n") + "<QSO_DATE:8>20261226<call:4>K3AA<TIME_ON:4>1200<COMMENT:4>tres<EOR>"
        << QStringList{"K1AA|uno", "K2AA|dos|partido|sin fin", "K3AA|tres|sin fin"}
        << QStringList{"QSO_DATE=20261225", "QSO_DATE=20261225;BAND=20m", "QSO_DATE=20261226;BAND=;MODE="};
    // In a run a record writes no field twice: the fields written again are a part of their own,
    // a part unlike its neighbour, so neither K3AA nor K2AA beside it is certain.
    QTest::newRow("a record without EOR before one that writes a field twice")
        << k1 + r("K2AA", "1100", "dos", "\r\n") + r("K3AA", "1200", "tres", "<COMMENT:4>otra<BAND:3>40m<EOR>")
        << QStringList{"K1AA|uno", "K2AA|dos|partido|sin fin", "K3AA|tres|partido|sin fin", "|otra|sin fin"}
        << QStringList{"BAND=20m", "BAND=20m", "BAND=20m", "BAND=40m"};
    // The file's last record without "<EOR>", or with "<EOR" without ">": kept as a QSO when it is
    // one of its own, marked as missing its "<EOR>".
    QTest::newRow("the last two records without EOR")
        << k1 + r("K2AA", "1100", "dos", "\r\n") + r("K3AA", "1200", "tres", "\r\n")
        << QStringList{"K1AA|uno", "K2AA|dos|partido", "K3AA|tres|partido"} << QStringList{};
    QTest::newRow("the last record without EOR") << k1 + r("K2AA", "1100", "dos", "")
                                                 << QStringList{"K1AA|uno", "K2AA|dos|partido"} << QStringList{};
    QTest::newRow("the last record with EOR without its closing bracket")
        << k1 + r("K2AA", "1100", "dos", "<EOR\r\n") << QStringList{"K1AA|uno", "K2AA|dos|partido"}
        << QStringList{};
    QTest::newRow("the last record without EOR, no QSO of its own")
        << k1 + "<CALL:4>K2AA<QSO_DATE:8>20261225<COMMENT:3>dos\r\n" << QStringList{"K1AA|uno", "K2AA|dos|sin fin"}
        << QStringList{};
    QTest::newRow("text after the last EOR is no record") << k1 + "<EOF>\r\n" << QStringList{"K1AA|uno"}
                                                          << QStringList{};
    // Fields written twice in one record: the first occurrence counts.
    const QByteArray estacion = "<STATION_CALLSIGN:5>EI9XX";
    const QByteArray mitad = "<STATION_CALLSIGN:5>EI9XX<CALL:4>K9BA<QSO_DATE:8>20240105<COMMENT:3>abc"
                             "<TIME_ON:4>0800<COMMENT:3>def<BAND:3>20m<MODE:3>SSB<EOR>\r\n";
    QByteArray mitad2 = mitad;
    mitad2.replace("K9BA", "K9BB");
    const QString completo = "STATION_CALLSIGN=EI9XX;QSO_DATE=20240105;TIME_ON=0800;BAND=20m;MODE=SSB";
    QTest::newRow("COMMENT twice in the middle, two records")
        << mitad + mitad2 << QStringList{"K9BA|abc", "K9BB|abc"} << QStringList{completo, completo};
    QTest::newRow("COMMENT twice at the start")
        << "<COMMENT:3>abc<COMMENT:3>def" + estacion + "<CALL:4>K9BA<QSO_DATE:8>20240105<TIME_ON:4>0800"
                                                       "<BAND:3>20m<MODE:3>SSB<EOR>"
        << QStringList{"K9BA|abc"} << QStringList{completo};
    QTest::newRow("COMMENT twice at the end")
        << estacion + "<CALL:4>K9BA<QSO_DATE:8>20240105<TIME_ON:4>0800<BAND:3>20m<MODE:3>SSB<COMMENT:3>abc"
                      "<COMMENT:3>def<EOR>"
        << QStringList{"K9BA|abc"} << QStringList{completo};
    QTest::newRow("BAND and FREQ twice")
        << estacion + "<CALL:4>K9BA<QSO_DATE:8>20240105<TIME_ON:4>0800<BAND:3>20m<FREQ:6>14.200<COMMENT:3>abc"
                      "<BAND:3>40m<FREQ:5>7.100<MODE:3>SSB<EOR>"
        << QStringList{"K9BA|abc"} << QStringList{completo + ";FREQ=14.200"};
    QTest::newRow("STATION_CALLSIGN twice")
        << estacion + "<CALL:4>K9BA<QSO_DATE:8>20240105<TIME_ON:4>0800<STATION_CALLSIGN:5>EI8YY<BAND:3>20m"
                      "<MODE:3>SSB<COMMENT:3>abc<EOR>"
        << QStringList{"K9BA|abc"} << QStringList{completo};
    QTest::newRow("OPERATOR, NAME and SIG_INFO twice")
        << estacion + "<CALL:4>K9BA<OPERATOR:5>EI9XX<NAME:3>Ann<SIG_INFO:7>AR-0001<QSO_DATE:8>20240105"
                      "<TIME_ON:4>0800<OPERATOR:5>EI8YY<NAME:3>Bob<SIG_INFO:7>AR-0002<BAND:3>20m<MODE:3>SSB<EOR>"
        << QStringList{"K9BA|"} << QStringList{completo + ";OPERATOR=EI9XX;NAME=Ann;SIG_INFO=AR-0001"};
    QTest::newRow("the same field in another letter case")
        << estacion + "<CALL:4>K9BA<QSO_DATE:8>20240105<comment:3>abc<TIME_ON:4>0800<COMMENT:3>def"
                      "<band:3>20m<MODE:3>SSB<Band:3>40m<EOR>"
        << QStringList{"K9BA|abc"} << QStringList{completo};
    // A key written again begins another record; the two parts write different names, so the
    // cut between them, though the only one, may have moved a field: neither is stored.
    QTest::newRow("GRIDSQUARE and TIME_ON twice")
        << estacion + "<CALL:4>K9BA<QSO_DATE:8>20240105<TIME_ON:4>0800<GRIDSQUARE:4>FF78<TIME_ON:4>0810"
                      "<GRIDSQUARE:4>GF05<BAND:3>20m<MODE:3>SSB<EOR>"
        << QStringList{"K9BA||partido|sin fin", "||sin fin"}
        << QStringList{"STATION_CALLSIGN=EI9XX;QSO_DATE=20240105;TIME_ON=0800;GRIDSQUARE=FF78;BAND=",
                       "TIME_ON=0810;GRIDSQUARE=GF05;BAND=20m"};
    QTest::newRow("NOTES, APP_ and USERDEF twice")
        << estacion + "<NOTES:1>a<APP_X:1>a<USERDEF1:1>a<CALL:4>K9BA<QSO_DATE:8>20240105<TIME_ON:4>0800"
                      "<NOTES:1>b<APP_X:1>b<USERDEF1:1>b<BAND:3>20m<MODE:3>SSB<EOR>"
        << QStringList{"K9BA|"} << QStringList{completo};
    QTest::newRow("a field the import does not keep, met again, is no split")
        << "<APP_X:1>a<APP_X:1>b" + k1 << QStringList{"K1AA|uno"} << QStringList{};
    QTest::newRow("CALL twice before the date and time")
        << QByteArray("<CALL:4>K9BA<CALL:4>K9BB<QSO_DATE:8>20240105<TIME_ON:4>0800<EOR>")
        << QStringList{"K9BA||partido|sin fin", "K9BB||sin fin"} << QStringList{"TIME_ON=", "TIME_ON=0800"};
    // A wrong length cuts a value at a CALL tag inside its text: that CALL is a record of its own,
    // and no QSO; the date and time before it may be its own, so EA1AB is no QSO either, nor
    // EA2CD beside that doubtful part.
    QTest::newRow("a CALL inside a cut value, no date or time")
        << QByteArray("<CALL:5>EA1AB<COMMENT:15>ver <CALL:3>X9Z x\r\n<CALL:5>EA2CD<EOR>")
        << QStringList{"EA1AB|ver|partido|sin fin", "X9Z||partido|sin fin", "EA2CD||sin fin"} << QStringList{};
    QTest::newRow("a CALL inside a cut value, the next record without EOR")
        << QByteArray("<CALL:5>EA1AB<QSO_DATE:8>20240105<TIME_ON:4>0800<COMMENT:15>ver <CALL:3>X9Z x\r\n"
                      "<CALL:5>EA2CD<QSO_DATE:8>20240106<TIME_ON:4>0900<EOR>")
        << QStringList{"EA1AB|ver|partido|sin fin", "X9Z||partido|sin fin", "EA2CD||sin fin"}
        << QStringList{"QSO_DATE=20240105", "QSO_DATE=", "QSO_DATE=20240106"};
    // A wrong length on a UTF-8 value, in a record without "<EOR>", that read in characters ends
    // right on a later tag: it fits, so it is the value, tags of the next record's fields included
    // (no "<EOR>" stands inside to show swallowed records).
    auto largoHasta = [](const QByteArray &antes, const QByteArray &valor, const QByteArray &despues,
                         const QByteArray &hasta) {
        const qsizetype enCaracteres = QString::fromUtf8(valor + despues.left(despues.indexOf(hasta))).size();
        return antes + "<COMMENT:" + QByteArray::number(enCaracteres) + ">" + valor + despues;
    };
    const QByteArray sinComentario = "<CALL:4>K1AA<QSO_DATE:8>20261225<TIME_ON:4>1000<BAND:3>20m<MODE:3>SSB";
    const QByteArray pena = QStringLiteral("Peña").toUtf8();
    const QByteArray k2 = r("K2AA", "1100", "dos", "<EOR>\r\n");
    QTest::newRow("a length in characters past the next record's first field")
        << largoHasta(sinComentario, pena, "\r\n" + k2 + k3, "<COMMENT:3>dos")
        << QStringList{"K1AA|Peña\r\n<CALL:4>K2AA<QSO_DATE:8>20261225<TIME_ON:4>1100<BAND:3>20m<MODE:3>SSB",
                       "K3AA|tres"}
        << QStringList{};
    QTest::newRow("a length in characters past the same field met again")
        << largoHasta(sinComentario, pena, " <APP_X:1>a<COMMENT:4>otra<NAME:3>abc<EOR>\r\n" + k3, "<NAME:3>")
        << QStringList{"K1AA|Peña <APP_X:1>a<COMMENT:4>otra", "K3AA|tres"} << QStringList{"NAME=abc", "NAME="};
    QTest::newRow("a length in characters past a field met again, no EOR in the file")
        << largoHasta(sinComentario, pena, "\r\n" + r("K2AA", "1100", "dos", "") + r("K3AA", "1200", "tres", ""),
                      "<CALL:4>K3AA")
        << QStringList{"K1AA|Peña\r\n<CALL:4>K2AA<QSO_DATE:8>20261225<TIME_ON:4>1100<BAND:3>20m<MODE:3>SSB"
                       "<COMMENT:3>dos|partido|sin fin",
                       "K3AA|tres|sin fin"}
        << QStringList{};
    // A length that fits is the value, whatever text it holds; only an "<EOR>" followed by the
    // tags of a whole QSO inside it shows a length that swallowed records.
    QTest::newRow("a right byte length holding EOR")
        << "<STATION_CALLSIGN:5>EI9XX<CALL:4>K6FA<QSO_DATE:8>20240105<TIME_ON:4>0800<BAND:3>20m<MODE:3>SSB"
           "<COMMENT:13>sked <EOR> ok<GRIDSQUARE:4>FN42<OPERATOR:5>EI9OP<EOR>\r\n" + k3
        << QStringList{"K6FA|sked <EOR> ok", "K3AA|tres"}
        << QStringList{"GRIDSQUARE=FN42;OPERATOR=EI9OP;BAND=20m", "GRIDSQUARE=;BAND=20m"};
    const QByteArray k7yb = r("K7YB", "1100", "dos", "<EOR>\r\n");
    const QByteArray propia = "<PROGRAMID:17>Corvalena Pellmar<EOH>\r\n";
    const QByteArray k7ya = "<CALL:4>K7YA<QSO_DATE:8>20261225<TIME_ON:4>1000<COMMENT:" +
                            QByteArray::number(5 + 7 + k7yb.size()) + ">corto<EOR>\r\n";
    // A length over an "<EOR>" and a whole record, the next record's fields after it: the records
    // it swallowed are read, in this program's file too.
    QTest::newRow("this program's file, a length over an EOR and a whole record")
        << propia + k7ya + k7yb + k3 << QStringList{"K7YA|corto", "K7YB|dos", "K3AA|tres"}
        << QStringList{"TIME_ON=1000", "TIME_ON=1100", "TIME_ON=1200"};
    QTest::newRow("a length in characters too long, fitting nowhere")
        << QStringLiteral("<CALL:5>EA1AB<QSO_DATE:8>20240101<TIME_ON:4>1200<COMMENT:20>ñandú<BAND:3>20M<MODE:2>CW<EOR>")
               .toUtf8()
        << QStringList{"EA1AB|ñandú"} << QStringList{"BAND=20M;MODE=CW"};
    // Records that run together: a QSO is never completed with another's fields, never dropped;
    // a part is stored only where every cut into the fewest parts has it and its neighbours are
    // records of one kind.
    QTest::newRow("a record without time or EOR before a whole one")
        << QByteArray("<CALL:4>K6CA<QSO_DATE:8>20240105<BAND:3>20m<MODE:3>SSB\r\n"
                      "<CALL:4>K6CB<QSO_DATE:8>20240105<TIME_ON:4>0805<BAND:3>40m<MODE:2>CW<COMMENT:3>dos<EOR>")
        << QStringList{"K6CA||partido|sin fin", "K6CB|dos|sin fin"}
        << QStringList{"TIME_ON=;BAND=20m;MODE=SSB", "TIME_ON=0805;BAND=40m;MODE=CW"};
    QTest::newRow("a record without call or EOR before a whole one")
        << QByteArray("<QSO_DATE:8>20240105<TIME_ON:4>0715<BAND:3>20m<MODE:3>SSB\r\n"
                      "<CALL:4>K8HE<QSO_DATE:8>20240105<TIME_ON:4>0720<BAND:3>40m<MODE:2>CW<EOR>")
        << QStringList{"K8HE||partido|sin fin", "||sin fin"}
        << QStringList{"TIME_ON=0715;BAND=20m", "TIME_ON=0720;BAND=40m"};
    QTest::newRow("a whole record without EOR before one without time")
        << r("K6BA", "1000", "uno", "\r\n") + "<CALL:4>K6BB<QSO_DATE:8>20261225<BAND:3>40m<MODE:2>CW<COMMENT:3>dos<EOR>"
        << QStringList{"K6BA|uno|partido", "K6BB|dos|sin fin"} << QStringList{"TIME_ON=1000", "TIME_ON=;BAND=40m"};
    const QByteArray ea1ab = "<CALL:5>EA1AB<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<COMMENT:3>abc\r\n";
    QTest::newRow("a whole record without EOR before one writing COMMENT twice ahead of its time")
        << ea1ab + "<CALL:5>EA2CD<QSO_DATE:8>20240102<COMMENT:3>def<COMMENT:3>ghi<TIME_ON:4>1300<MODE:3>SSB<EOR>"
        << QStringList{"EA1AB|abc|partido|sin fin", "EA2CD|def|partido|sin fin", "|ghi|sin fin"}
        << QStringList{"TIME_ON=1200;MODE=", "QSO_DATE=20240102;TIME_ON=;BAND=", "TIME_ON=1300;MODE=SSB"};
    QTest::newRow("a whole record without EOR before one writing NAME twice ahead of its time")
        << ea1ab + "<CALL:5>EA2CD<QSO_DATE:8>20240102<NAME:3>Ann<NAME:3>Bob<TIME_ON:4>1300<MODE:3>SSB<EOR>"
        << QStringList{"EA1AB|abc|partido|sin fin", "EA2CD||partido|sin fin", "||sin fin"}
        << QStringList{"NAME=", "NAME=Ann;TIME_ON=", "NAME=Bob;TIME_ON=1300"};
    QTest::newRow("records in time, date, call order without EOR")
        << QByteArray("<TIME_ON:4>1000<QSO_DATE:8>20240101<CALL:4>K1AA<BAND:3>20m\r\n"
                      "<TIME_ON:4>1100<QSO_DATE:8>20240102<CALL:4>K2AA<BAND:3>40m\r\n"
                      "<TIME_ON:4>1200<QSO_DATE:8>20240103<CALL:4>K3AA<BAND:3>80m<EOR>")
        << QStringList{"K1AA||partido", "K2AA||partido", "K3AA|"}
        << QStringList{"TIME_ON=1000;BAND=20m", "TIME_ON=1100;BAND=40m", "TIME_ON=1200;BAND=80m"};
    QTest::newRow("a record writing COMMENT twice without EOR before a whole one")
        << "<CALL:4>K1AA<QSO_DATE:8>20261225<TIME_ON:4>1000<COMMENT:3>uno<COMMENT:4>otra\r\n" + k3
        << QStringList{"K1AA|uno|partido|sin fin", "K3AA|otra|partido|sin fin", "|tres|sin fin"}
        << QStringList{"TIME_ON=1000", "TIME_ON=1200;BAND=20m"};
    // This program's backup saved again as UTF-8: lengths in characters over any text.
    const QByteArray reGuardado =
        propia + QStringLiteral("<CALL:4>K9AA<QSO_DATE:8>20240106<TIME_ON:4>0800<OPERATOR:5>Muñoz"
                                "<COMMENT:13>Peña <EOR> ok<EOR>\r\n<CALL:4>K9AB<QSO_DATE:8>20240106<TIME_ON:4>0805"
                                "<COMMENT:53>año <CALL:4>K9ZZ <QSO_DATE:8>20240106 <TIME_ON:4>0900<EOR>\r\n")
                     .toUtf8();
    QTest::newRow("this program's backup saved again as UTF-8, tags in remarks")
        << reGuardado
        << QStringList{"K9AA|Peña <EOR> ok",
                       QStringLiteral("K9AB|año <CALL:4>K9ZZ <QSO_DATE:8>20240106 <TIME_ON:4>0900")}
        << QStringList{QStringLiteral("OPERATOR=Muñoz"), "TIME_ON=0805"};
    // A wrong length on a UTF-8 value whose reading in characters takes in the "<EOR>" after it and
    // fits right before the next record: it is the value, "<EOR>" included; the next record is still
    // read, cut from this one where the remark written again shows the cut, but a value holding a
    // tag may have moved fields, so neither is stored.
    {
        const QByteArray antes = "<CALL:5>LU1AA<QSO_DATE:8>20261225<TIME_ON:4>1530<BAND:3>20m";
        const QByteArray despues = "<CALL:5>LU2BB<QSO_DATE:8>20261225<TIME_ON:4>1600<BAND:3>20m<COMMENT:2>ok<EOR>";
        const QString emoji = QStringLiteral("\U0001F600");
        for (const auto &[nombre, largo, valor, entre] :
             {std::tuple{"a length in characters that would take in the EOR and the line break", 9, emoji + emoji, "<EOR>\r\n"},
              std::tuple{"CJK text, a length one short", 8, QStringLiteral("中文字"), "<EOR>"},
              std::tuple{"a length in UTF-16 units", 10, emoji.repeated(5), "<EOR>"}})
            QTest::newRow(nombre) << antes + "<COMMENT:" + QByteArray::number(largo) + ">" + valor.toUtf8() + entre + despues
                                  << QStringList{"LU1AA|" + valor + "<EOR>|partido|sin fin", "LU2BB|ok|sin fin"}
                                  << QStringList{"TIME_ON=1530", "TIME_ON=1600"};
    }
}

void TstLector::registrosJuntos() {
    QFETCH(QByteArray, texto);
    QFETCH(QStringList, leidos);
    QFETCH(QStringList, valores);
    ArchivoAdif a;
    QVERIFY(LeerAdif(texto, a));
    QStringList registros;
    for (const RegistroLeido &r : a.registros)
        registros << r.valor(Campo::CALL) + '|' + r.valor(Campo::COMMENT) +
                         (r.partido ? "|partido" : "") + (r.conFin ? "" : "|sin fin");
    QCOMPARE(registros, leidos);
    // Further values of each record, as "FIELD=value;...", where the row gives them.
    static const std::pair<const char *, Campo> nombres[] = {
        {"STATION_CALLSIGN", Campo::STATION_CALLSIGN}, {"QSO_DATE", Campo::QSO_DATE}, {"TIME_ON", Campo::TIME_ON},
        {"BAND", Campo::BAND}, {"FREQ", Campo::FREQ}, {"MODE", Campo::MODE}, {"OPERATOR", Campo::OPERATOR},
        {"NAME", Campo::NAME}, {"SIG_INFO", Campo::SIG_INFO}, {"GRIDSQUARE", Campo::GRIDSQUARE}};
    for (qsizetype i = 0; i < valores.size(); ++i)
        for (const QString &par : valores[i].split(QLatin1Char(';'))) {
            const QString nombre = par.section(QLatin1Char('='), 0, 0);
            const auto c = std::find_if(std::begin(nombres), std::end(nombres),
                                        [&](const auto &n) { return nombre == QLatin1String(n.first); });
            QVERIFY2(c != std::end(nombres), qPrintable(nombre));
            QCOMPARE(nombre + '=' + a.registros.value(i).valor(c->second), par);
        }
}

// Line ends and the header: lines counted with every kind of end, the program taken from the
// header and replaced by one inside a record, no header without "<EOH>".
void TstLector::lineasYCabecera_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<long long>("lineas");
    QTest::addColumn<bool>("cabecera");
    QTest::addColumn<QString>("programa");
    QTest::addColumn<int>("registros");

    const QByteArray cab = "Log export\r\n<ADIF_VER:5>3.1.4\r\n<PROGRAMID:6>Logger\r\n<EOH>\r\n";
    QTest::newRow("CR LF") << cab + kQso + "\r\n" + kQso + "\r\n" << 6LL << true << "Logger" << 2;
    QByteArray lf = cab + kQso + "\n" + kQso + "\n";
    lf.replace("\r\n", "\n");
    QTest::newRow("LF") << lf << 6LL << true << "Logger" << 2;
    QByteArray cr = lf;
    cr.replace('\n', '\r');
    QTest::newRow("CR") << cr << 6LL << true << "Logger" << 2;
    QTest::newRow("no final line end") << cab + kQso << 5LL << true << "Logger" << 1;
    QTest::newRow("lower-case eoh, program on its line")
        << QByteArray("Log\r\n<programid:3>abc<eoh>") + kQso << 2LL << true << "abc" << 1;
    QTest::newRow("begins with a tag: the header ends at its EOH")
        << QByteArray("<PROGRAMID:3>abc<ADIF_VER:4>3.04<EOH>") + kQso << 1LL << true << "abc" << 1;
    QTest::newRow("begins with a tag, a header only")
        << QByteArray("<PROGRAMID:4>Otro<EOH>\r\n") << 1LL << true << "Otro" << 0;
    QTest::newRow("begins with a tag, EOH after the first record: no header")
        << kQso + "<PROGRAMID:3>abc<EOH>" + kQso << 1LL << false << "abc" << 2;
    QTest::newRow("no EOH: no header, fields belong to the records")
        << QByteArray("<ADIF_VER:5>3.1.4 ") + kQso << 1LL << false << "" << 1;
    QTest::newRow("a header's length past the end of the file")
        << QByteArray("<PROGRAMID:99999>Otro<EOH>\r\n") + kQso + "\r\n" + kQso + "\r\n" + kQso << 4LL << true
        << "Otro" << 3;
    QTest::newRow("a header's length past the end, after text")
        << QByteArray("Log\r\n<PROGRAMID:99999>Otro\r\n<EOH>\r\n") + kQso << 4LL << true << "Otro" << 1;
    QTest::newRow("a header's length that cannot be a length")
        << QByteArray("<PROGRAMID:-4>Otro<ADIF_VER:12345678901>3.04<EOH>") + kQso << 1LL << true << "Otro" << 1;
    // A value whose wrong length, read in UTF-8 characters, runs past the "<EOH>" right up to a tag
    // of the first record: it fits, so it holds that "<EOH>"; the file has no header, and its one
    // record holds the first PROGRAMID.
    const QByteArray resto = "\r\n<EOH>\r\n<CALL:5>LU1AA<PROGRAMID:4>Otro<QSO_DATE:8>20261225";
    QTest::newRow("a length in characters past the EOH")
        << "Log\r\n<PROGRAMID:6>Logger<APP_X_NOTA:" +
               QByteArray::number(QString::fromUtf8(QStringLiteral("Peña").toUtf8() + resto.left(resto.indexOf("<QSO")))
                                      .size()) +
               ">" + QStringLiteral("Peña").toUtf8() + resto + "<TIME_ON:4>1530<BAND:3>20m<MODE:3>SSB<EOR>"
        << 4LL << false << "Logger" << 1;
    QTest::newRow("free text, a record, then an EOH inside a value")
        << QByteArray("Log exported\r\n<CALL:5>EA1AB<EOR>\r\n<CALL:5>EA2CD<COMMENT:9>ver <EOH> x<EOR>\r\n"
                      "<CALL:5>EA3EF<EOR>\r\n")
        << 4LL << false << "" << 3;
    QTest::newRow("a header value holding EOR")
        << QByteArray("Log\r\n<USERDEF1:15>fin <EOR> campo<PROGRAMID:6>Logger<EOH>\r\n") + kQso << 3LL << true
        << "Logger" << 1;
    QTest::newRow("program inside a record replaces the header's")
        << cab + "<PROGRAMID:5>Other" + kQso << 5LL << true << "Other" << 1;
    QTest::newRow("empty file") << QByteArray() << 0LL << false << "" << 0;
    QTest::newRow("binary bytes") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR<\0<>", 21) << 4LL << false << ""
                                  << 0;
}

void TstLector::lineasYCabecera() {
    QFETCH(QByteArray, texto);
    QFETCH(long long, lineas);
    QFETCH(bool, cabecera);
    QFETCH(QString, programa);
    QFETCH(int, registros);
    ArchivoAdif a;
    QVERIFY(LeerAdif(texto, a));
    QCOMPARE(a.lineas, lineas);
    QCOMPARE(a.conCabecera, cabecera);
    QCOMPARE(a.programa, programa);
    QCOMPARE(a.registros.size(), registros);
}

// The encoding: UTF-8 with or without a byte-order mark, lengths counted in bytes or in
// characters; Windows-1252 otherwise; decided per value where the file's bytes disagree.
void TstLector::codificacion_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("estacion");

    const QString nandu = QStringLiteral("Ñandú Córdoba");
    const QByteArray u = nandu.toUtf8(); // 16 bytes, 13 characters
    const QByteArray resto = "<CALL:5>LU1AA<QSO_DATE:8>20261225<TIME_ON:4>1530<BAND:3>20m<EOR>";
    QTest::newRow("UTF-8 with BOM, bytes") << "\xEF\xBB\xBF<COMMENT:16>" + u + resto << true << nandu << "LU1AA";
    QTest::newRow("UTF-8 without BOM, bytes") << "<COMMENT:16>" + u + resto << true << nandu << "LU1AA";
    QTest::newRow("UTF-8, characters, text left before the next tag")
        << "<COMMENT:13>" + u + " <CALL:5>LU1AA<QSO_DATE:8>20261225<TIME_ON:4>1530<BAND:3>20m<EOR>" << true << nandu
        << "LU1AA";
    QTest::newRow("UTF-8, bytes leave a character of the value")
        << "<COMMENT:2>" + QStringLiteral("Ñu").toUtf8() + resto << true << "Ñu"
        << "LU1AA";
    QTest::newRow("UTF-8, byte count ending inside a character")
        << "<COMMENT:3>" + QStringLiteral("ÑÑ").toUtf8() + resto << true << "ÑÑ"
        << "LU1AA";
    QTest::newRow("UTF-8, characters, the value last in the record")
        << resto.left(resto.size() - 5) + "<COMMENT:13>" + u + "<EOR>" << true << nandu << "LU1AA";
    QTest::newRow("Windows-1252 accents") << QByteArray("<COMMENT:13>\xD1" "and\xFA" " C\xF3rdoba") + resto << false
                                          << nandu << "LU1AA";
    // This program writes Windows-1252: its files are read so, whatever their bytes look like.
    const QByteArray pares = "<COMMENT:13>\xC3\xB1 en la nota" + resto; // "Ã± en la nota", or "ñ en la nota"
    const QByteArray propia = "<PROGRAMID:17>Corvalena Pellmar\r\n<PROGRAMVERSION:4>3.20\r\n<ADIF_VER:4>3.04\r\n"
                              "<CREATED_TIMESTAMP:15>20261225 153000\r\n<EOH>\r\n";
    QTest::newRow("this program's file, bytes that read as UTF-8")
        << propia + pares << false << QStringLiteral("Ã± en la nota") << "LU1AA";
    QTest::newRow("this program named in a header, any case")
        << "Copia\r\n<programid:19> corvalena PELLMAR <EOH>\r\n<COMMENT:3>\xC2\xB0" "C" + resto << false
        << QStringLiteral("Â°C") << "LU1AA";
    QTest::newRow("this program's file saved with a byte-order mark")
        << "\xEF\xBB\xBF" + propia + pares << true << QStringLiteral("ñ en la nota") << "LU1AA";
    QTest::newRow("another program's file with the same bytes")
        << "<PROGRAMID:4>Otro<EOH>\r\n" + pares << true << QStringLiteral("ñ en la nota") << "LU1AA";
    QTest::newRow("this program named in a record only")
        << pares.left(pares.size() - 5) + "<PROGRAMID:17>Corvalena Pellmar<EOR>" << true
        << QStringLiteral("ñ en la nota") << "LU1AA";
    // This program's backup as written and re-saved by a text editor: the lengths count
    // characters, so only the reading that lands them on the next tag is the file's.
    const QString nota = QStringLiteral("ñandú en la nota"); // 16 characters
    const QByteArray respaldo = propia + "<COMMENT:16>" + rt::aCp1252(nota) + resto;
    const QByteArray reGuardado = rt::deCp1252(respaldo).toUtf8();
    QTest::newRow("this program's backup as written") << respaldo << false << nota << "LU1AA";
    QTest::newRow("this program's backup re-saved as UTF-8") << reGuardado << true << nota << "LU1AA";
    QTest::newRow("this program's backup re-saved as UTF-8 with a byte-order mark")
        << "\xEF\xBB\xBF" + reGuardado << true << nota << "LU1AA";
    QTest::newRow("re-saved as UTF-8, a first value that lands either way")
        << propia + "<APP_X_NOTA:2>" + QStringLiteral("é ").toUtf8() + "<COMMENT:16>" + nota.toUtf8() + resto
        << true << nota << "LU1AA";
    QTest::newRow("another program's UTF-8, lengths in characters")
        << "<PROGRAMID:4>Otro<EOH>\r\n<COMMENT:16>" + nota.toUtf8() + resto << true << nota << "LU1AA";
    QTest::newRow("another program's Windows-1252")
        << "<PROGRAMID:4>Otro<EOH>\r\n<COMMENT:16>" + rt::aCp1252(nota) + resto << false << nota << "LU1AA";
    QTest::newRow("other code page read as Windows-1252")
        << QByteArray("<COMMENT:3>\x80\x9F\xFF") + resto << false << QStringLiteral("€Ÿÿ") << "LU1AA";
    // Files whose bytes disagree: each value read as UTF-8 where its bytes are valid UTF-8 with a
    // multi-byte sequence, as Windows-1252 otherwise; this program's own values that fit either
    // way stay Windows-1252. Several records: "obs" and "estacion" list them, split at "|".
    const QByteArray otro = "<PROGRAMID:4>Otro<EOH>\r\n";
    const QByteArray resto2 = "<CALL:5>LU2BB<QSO_DATE:8>20261225<TIME_ON:4>1600<BAND:3>20m<EOR>";
    QTest::newRow("a byte-order mark in front of Windows-1252 bytes")
        << "\xEF\xBB\xBF" + otro + "<COMMENT:16>" + rt::aCp1252(nota) + resto << false << nota << "LU1AA";
    QTest::newRow("this program's backup with a byte-order mark added")
        << "\xEF\xBB\xBF" + respaldo + "<COMMENT:5>" + rt::aCp1252(QStringLiteral("Peña ")) + resto2 + pares
        << false << QStringLiteral("ñandú en la nota|Peña |Ã± en la nota") << "LU1AA|LU2BB|LU1AA";
    QTest::newRow("a Windows-1252 sign in the preamble of a UTF-8 file, lengths in characters")
        << "Exportado \xA9 2026\r\n" + otro + "<COMMENT:16>" + nota.toUtf8() + resto << true << nota << "LU1AA";
    QTest::newRow("a Windows-1252 sign in the preamble of a UTF-8 file, lengths in bytes")
        << "Exportado \xA9 2026\r\n" + otro + "<COMMENT:18>" + nota.toUtf8() + resto << true << nota << "LU1AA";
    QTest::newRow("a record appended in Windows-1252 to a UTF-8 file")
        << otro + "<COMMENT:4>" + QStringLiteral("Peña").toUtf8() + resto + "\r\n<COMMENT:4>" +
               rt::aCp1252(QStringLiteral("Peña")) + resto2
        << true << QStringLiteral("Peña|Peña") << "LU1AA|LU2BB";
    QTest::newRow("a record appended in Windows-1252 to this program's backup re-saved as UTF-8")
        << reGuardado + "\r\n<COMMENT:4>" + rt::aCp1252(QStringLiteral("Peña")) + resto2 << true
        << nota + "|" + QStringLiteral("Peña") << "LU1AA|LU2BB";
    QTest::newRow("one character cut in half in a UTF-8 file")
        << otro + "<COMMENT:16>" + nota.toUtf8() + resto + "<COMMENT:3>Pe\xC3" + resto2 << true
        << nota + "|" + QStringLiteral("PeÃ") << "LU1AA|LU2BB";
    QTest::newRow("this program's backup re-saved as UTF-8, accented values ending in blanks")
        << propia + "<COMMENT:5>" + QStringLiteral("Peña ").toUtf8() + resto + "\r\n<NAME:7>" +
               QStringLiteral("Núñez  ").toUtf8() + "<COMMENT:7>" + QStringLiteral("Camión ").toUtf8() + resto2
        << true << QStringLiteral("Peña |Camión ") << "LU1AA|LU2BB";
    // A wrong length on a UTF-8 value whose reading in characters takes in the "<EOR>" after it and
    // fits right before the next record is read in registrosJuntos. A length that fits in bytes
    // keeps any text, an "<EOR>" included. A length that fits in bytes keeps any text, an "<EOR>" included.
    const QByteArray sinFin = resto.left(resto.size() - 5);
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("a length that fits in bytes keeps a tag-like remark")
        << sinFin + "<COMMENT:19>" + QStringLiteral("Peña <EOF> y <EOH>").toUtf8() + "<EOR>" + resto2 << true
        << QStringLiteral("Peña <EOF> y <EOH>|") << "LU1AA|LU2BB";
    QTest::newRow("a length that fits in bytes over an EOR")
        << sinFin + "<COMMENT:19>" + QStringLiteral("Peña <EOR> y <EOH>").toUtf8() + "<EOR>" + resto2 << true
        << QStringLiteral("Peña <EOR> y <EOH>|") << "LU1AA|LU2BB";
    // A reading in characters that ends inside a tag is no fit: the value ends before that tag.
    const QByteArray omega = QStringLiteral("ΩSj中t").toUtf8(); // 8 bytes, 5 characters
    QTest::newRow("a right byte length, the characters ending inside a tag")
        << sinFin + "<COMMENT:8>" + omega + "\n<EOF> x<EOR>" + resto2 << true << QStringLiteral("ΩSj中t|")
        << "LU1AA|LU2BB";
    QTest::newRow("a right byte length before the next tag")
        << sinFin + "<COMMENT:8>" + omega + "\n<EOR>" + resto2 << true << QStringLiteral("ΩSj中t|")
        << "LU1AA|LU2BB";
    QTest::newRow("a right length in characters before text")
        << sinFin + "<COMMENT:5>" + omega + " y<EOR>" + resto2 << true << QStringLiteral("ΩSj中t|")
        << "LU1AA|LU2BB";
    // This program's Windows-1252 file: a header value outside ASCII before a line break is no
    // sign of lengths in UTF-8 characters (bytes 0x80-0xBF look like continuation bytes).
    QTest::newRow("this program's file, a header value outside ASCII before CR LF")
        << "<PROGRAMID:17>Corvalena Pellmar\r\n<USERDEF1:9>" + rt::aCp1252(QStringLiteral("QTH «Río»")) +
               "\r\n<EOH>\r\n<COMMENT:4>" + rt::aCp1252(QStringLiteral("ÑƒAA")) + resto
        << false << QStringLiteral("ÑƒAA") << "LU1AA";
    // The encoding is decided on the bytes kept, not on the span of a wrong length.
    QTest::newRow("a wrong length that runs into the next field")
        << "<COMMENT:10>" + QStringLiteral("óé").toUtf8() + "<NAME:1>\xbf" + resto << true << QStringLiteral("óé")
        << "LU1AA";
    QTest::newRow("the same value with its right length")
        << "<COMMENT:4>" + QStringLiteral("óé").toUtf8() + "<NAME:1>\xbf" + resto << true << QStringLiteral("óé")
        << "LU1AA";
}

void TstLector::codificacion() {
    QFETCH(QByteArray, texto);
    QFETCH(bool, utf8);
    QFETCH(QString, obs);
    QFETCH(QString, estacion);
    const Lectura l = leer(texto, {});
    const QStringList observaciones = obs.split(QLatin1Char('|')), estaciones = estacion.split(QLatin1Char('|'));
    QCOMPARE(l.staged.size(), observaciones.size());
    for (qsizetype i = 0; i < l.staged.size(); ++i) {
        QCOMPARE(l.staged[i].obs, observaciones[i]);
        QCOMPARE(l.staged[i].estacion, estaciones[i]);
    }
    QCOMPARE(l.archivo.utf8, utf8);
}

// A reading of few tags and long values is heard every 64 KB of text in each pass, and stops when
// told to; a header of more fields than a report's step (its PROGRAMID read again once the text
// is prepared) never sets the preparation back.
void TstLector::avanceEnValoresLargos_data() {
    QTest::addColumn<QByteArray>("cabecera");
    QTest::addColumn<QByteArray>("valor");
    const qsizetype n = 4 * 1024 * 1024;
    QTest::newRow("bytes that are no UTF-8") << QByteArray() << QByteArray(n, '\xE9');
    QTest::newRow("UTF-8 text") << QByteArray() << QStringLiteral("ñ").toUtf8().repeated(n / 2);
    QTest::newRow("ASCII") << QByteArray() << QByteArray(n, 'a');
    // A remark whose length runs over a great many "<EOR>"s, each a possible end of swallowed records.
    QTest::newRow("a remark over a million EORs") << QByteArray() << "x" + QByteArray("<EOR>").repeated(n / 5);
    QByteArray cabecera = "Log\r\n<ADIF_VER:5>3.1.4\r\n<PROGRAMID:8>Otro Log\r\n";
    for (int i = 0; i < 20; ++i)
        cabecera += "<APP_X_" + QByteArray::number(i) + ":1>" + QByteArray::number(i % 10) + "\r\n";
    cabecera += "<EOH>\r\n";
    QTest::newRow("ASCII after a header of 22 fields") << cabecera << QByteArray(n, 'a');
    QTest::newRow("UTF-8 text after a header of 22 fields")
        << cabecera << QStringLiteral("ñ").toUtf8().repeated(n / 2);
}

void TstLector::avanceEnValoresLargos() {
    QFETCH(QByteArray, cabecera);
    QFETCH(QByteArray, valor);
    const QByteArray texto = cabecera + "<CALL:5>LU1AA\r\n<QSO_DATE:8>20261225\r\n<TIME_ON:4>1530\r\n<COMMENT:" +
                             QByteArray::number(valor.size()) + ">" + valor + "<EOR>\r\n";
    QMap<PasadaAdif, int> avisos;
    // What a pass reports never goes back: how far it got, the lines and the records read.
    QMap<PasadaAdif, std::tuple<int, long long, long long>> ultimo;
    QStringList atras;
    ArchivoAdif a;
    QVERIFY(LeerAdif(texto, a, [&](PasadaAdif pasada, int porMil, long long lineas, long long registros) {
        ++avisos[pasada];
        const auto [p, l, r] = ultimo.value(pasada);
        if (porMil < p || lineas < l || registros < r)
            atras << QStringLiteral("%1 %2 %3 after %4 %5 %6").arg(porMil).arg(lineas).arg(registros).arg(p).arg(l).arg(r);
        ultimo[pasada] = {porMil, lineas, registros};
        return true;
    }));
    QVERIFY2(atras.isEmpty(), qPrintable(atras.join("; ")));
    QCOMPARE(a.registros.size(), 1);
    QCOMPARE(a.registros[0].valor(Campo::COMMENT).size(), a.utf8 ? valor.size() / 2 : valor.size());
    QCOMPARE(a.programa, cabecera.isEmpty() ? QString() : QStringLiteral("Otro Log"));
    const int porPasada = static_cast<int>(texto.size() / (64 * 1024)) - 1;
    for (const PasadaAdif pasada : {PasadaAdif::Preparacion, PasadaAdif::Registros})
        QVERIFY2(avisos[pasada] >= porPasada, qPrintable(QStringLiteral("%1 de %2").arg(avisos[pasada]).arg(porPasada)));
    // Told to stop at the first report, the reading stops there.
    int llamadas = 0;
    QVERIFY(!LeerAdif(texto, a, [&](PasadaAdif, int, long long, long long) { return ++llamadas < 2; }));
    QCOMPARE(llamadas, 2);
    QVERIFY(a.registros.isEmpty());
}

// Records run together with no "<EOR>" at all: once the walk over the text has reached its end,
// the walks that split the run's fields into records are heard at least once every 4,096 fields.
void TstLector::avanceEnUnaCorridaLarga() {
    const int registros = 32768, campos = 5 * registros;
    QByteArray texto;
    for (int i = 0; i < registros; ++i)
        texto += "<CALL:6>LU" + QByteArray::number(1000 + i % 9000) + "\n<QSO_DATE:8>20260101\n<TIME_ON:4>" +
                 QByteArray::number(1000 + i % 50) + "\n<BAND:3>20m\n<MODE:2>CW\n";
    // One field a line: the walk over the text tells ever more lines; what the split tells does not
    // go back, so its reports repeat the last lines told.
    long long lineasAntes = -1;
    int oidos = 0;
    ArchivoAdif a;
    QVERIFY(LeerAdif(texto, a, [&](PasadaAdif pasada, int porMil, long long lineas, long long) {
        if (pasada == PasadaAdif::Registros && porMil < 1000) {
            oidos += lineas == lineasAntes;
            lineasAntes = lineas;
        }
        return true;
    }));
    QCOMPARE(a.lineas, 5LL * registros);
    QVERIFY2(oidos >= campos / 4096, qPrintable(QStringLiteral("%1 de %2").arg(oidos).arg(campos / 4096)));
}

void TstLector::estacionesDistintas() {
    const QByteArray texto = "<STATION_CALLSIGN:5>LU1AA" + kQso + "<station_callsign:5>LU2BB" + kQso +
                             "<STATION_CALLSIGN:5>LU1AA" + kQso + kQso;
    ArchivoAdif a;
    QVERIFY(LeerAdif(texto, a));
    QCOMPARE(a.estaciones, (QStringList{"LU1AA", "LU2BB"}));
    QCOMPARE(a.registros.size(), 4);
    QVERIFY(!a.deEqsl);
    QVERIFY(LeerAdif("Received eQSLs\r\n<PROGRAMID:21>eQSL.cc DownloadInBox<EOH>" + kQso, a));
    QVERIFY(a.deEqsl);
    QVERIFY(LeerAdif(kQso + "<CALL:4>AA1A<COMMENT:15>via www.eQSL.cc<EOR>", a));
    QVERIFY(a.deEqsl);
}

// More records than the old fixed arrays held, all read and accepted.
void TstLector::archivoSinLimite() {
    QByteArray texto = "<EOH>\r\n";
    for (int i = 0; i < 10001; ++i)
        texto += "<CALL:5>LU" + QByteArray::number(i % 10) + "ABC<QSO_DATE:8>20260101<TIME_ON:4>" +
                 QByteArray::number(1000 + i % 50) + "<BAND:3>20m<EOR>\n";
    const Lectura l = leer(texto, {});
    QCOMPARE(l.archivo.registros.size(), 10001);
    QCOMPARE(l.staged.size(), 10001);
    QCOMPARE(l.archivo.lineas, 10002LL);
}

// What a file holds, and nothing else: values that quote records are kept whole where their
// lengths fit; records that run together give a QSO only where one record holds its keys. Each
// row: the records read, the errors ("Fecha QTR Banda ADIF") and the QSOs staged, as
// "call|date|time|band|mode|remark|grid|rsr".
void TstLector::loQueElArchivoTiene_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<int>("registros");
    QTest::addColumn<QString>("errores");
    QTest::addColumn<QStringList>("guardados");

    auto campo = [](const char *nombre, const QByteArray &valor) {
        return '<' + QByteArray(nombre) + ':' + QByteArray::number(valor.size()) + '>' + valor;
    };
    // A record: call, date, time, band, mode, then further text (fields or "<EOR>").
    auto qso = [&](const char *call, const char *fecha, const char *hora, const char *banda, const char *modo,
                   const QByteArray &mas = "<EOR>\r\n") {
        QByteArray r = campo("CALL", call);
        if (*fecha)
            r += campo("QSO_DATE", fecha);
        if (*hora)
            r += campo("TIME_ON", hora);
        return r + campo("BAND", banda) + campo("MODE", modo) + mas;
    };
    const QByteArray k9ab = qso("K9AB", "20240106", "1000", "20m", "SSB");
    const QString k9abLeido = "K9AB|06/01/2024|10:00|20m|SSB|||59";

    QTest::newRow("a right length over a quoted record and its EOR, the record's fields after it")
        << qso("K9AA", "20240106", "0800", "40m", "SSB",
               campo("NOTES", "copia: <CALL:4>K9ZA<QSO_DATE:8>20240106<TIME_ON:4>0900<BAND:3>20m<MODE:2>CW<EOR>") +
                   "<COMMENT:3>uno<GRIDSQUARE:4>FN42<EOR>\r\n") + k9ab
        << 2 << "0 0 0 0" << QStringList{"K9AA|06/01/2024|08:00|40m|SSB|uno|FN42|59", k9abLeido};
    QTest::newRow("a right length over an EOR, then a record's keys and more text")
        << qso("K9AC", "20240106", "0830", "15m", "FT8",
               campo("COMMENT", "fin <EOR> <CALL:4>K9ZZ <QSO_DATE:8>20240106 <TIME_ON:4>0900 ok") + "<EOR>\r\n") + k9ab
        << 2 << "0 0 0 0"
        << QStringList{"K9AC|06/01/2024|08:30|15m|FT8|fin <EOR> <CALL:4>K9ZZ <QSO_DATE:8>20240106 <TIME_ON:4>0900 ok||599",
                       k9abLeido};
    QTest::newRow("a right length over an EOR and a whole record, then text")
        << qso("K9AD", "20240106", "0840", "20m", "CW",
               campo("COMMENT", "x <EOR><CALL:4>K9ZB<QSO_DATE:8>20240106<TIME_ON:4>0900<EOR> y") + "<EOR>\r\n") + k9ab
        << 2 << "0 0 0 0"
        << QStringList{"K9AD|06/01/2024|08:40|20m|CW|x <EOR><CALL:4>K9ZB<QSO_DATE:8>20240106<TIME_ON:4>0900<EOR> y||599",
                       k9abLeido};
    QTest::newRow("a remark naming the tags in plain words")
        << campo("CALL", "K9AE") + campo("QSO_DATE", "20240106") + campo("TIME_ON", "0850") +
               campo("COMMENT", "formato: <EOR> cierra; <CALL:n> <QSO_DATE:n> <TIME_ON:n> son claves") +
               campo("BAND", "20m") + campo("MODE", "SSB") + "<EOR>\r\n" + k9ab
        << 2 << "0 0 0 0"
        << QStringList{"K9AE|06/01/2024|08:50|20m|SSB|formato: <EOR> cierra; <CALL:n> <QSO_DATE:n> <TIME_ON:n> son claves||59",
                       k9abLeido};
    QTest::newRow("a header enumeration quoting a sample record")
        << "Exportado\r\n" + campo("ADIF_VER", "3.1.4") + campo("PROGRAMID", "OtroLog") +
               campo("USERDEF1", "EJEMPLO,{<CALL:4>K9ZA<QSO_DATE:8>20240106<TIME_ON:4>0900<EOR>}") + "<EOH>\r\n" +
               campo("STATION_CALLSIGN", "LU1AA") + k9ab
        << 1 << "0 0 0 0" << QStringList{k9abLeido};
    // A too-long length that fits after an EOR and whole records: the records are read.
    const QByteArray k9af = qso("K9AF", "20240106", "1100", "40m", "CW", "<COMMENT:") ;
    const QByteArray k9ag = qso("K9AG", "20240106", "1110", "40m", "CW");
    QTest::newRow("a too-long length over an EOR and whole records")
        << k9af + QByteArray::number(5 + 7 + k9ag.size() + k9ab.size()) + ">corto<EOR>\r\n" + k9ag + k9ab
        << 3 << "0 0 0 0"
        << QStringList{"K9AF|06/01/2024|11:00|40m|CW|corto||599", "K9AG|06/01/2024|11:10|40m|CW|||599", k9abLeido};
    const QByteArray k9ah = "<CALL:4>K9AH<QSO_DATE:8>20240106<BAND:3>40m<MODE:2>CW<EOR>";
    // Without that exception the value takes K9AF's "<EOR>" too: K9AF runs into K9AB, and its
    // remark, written by K9AF alone, could end either record, so neither is stored.
    QTest::newRow("a too-long length over an EOR and a record without time: a value")
        << k9af + QByteArray::number(5 + 7 + k9ah.size()) + ">corto<EOR>\r\n" + k9ah + "\r\n" + k9ab
        << 2 << "0 0 0 2" << QStringList{};

    // Records run together, cut where no field is written twice: a record is stored only where
    // every such cut into the fewest parts gives it, whatever order the file writes its keys in.
    QTest::newRow("a record without time, then two whole ones, two EORs missing")
        << qso("K6CA", "20240106", "", "20m", "SSB", "<COMMENT:3>uno\r\n") +
               qso("K6CB", "20240106", "0805", "40m", "CW", "<COMMENT:3>dos\r\n") +
               qso("K6CC", "20240106", "0810", "20m", "SSB", "<COMMENT:4>tres<EOR>\r\n")
        << 3 << "0 0 0 1"
        << QStringList{"K6CB|06/01/2024|08:05|40m|CW|dos||599", "K6CC|06/01/2024|08:10|20m|SSB|tres||59"};
    const QByteArray sinLlamada = "<QSO_DATE:8>20240105<TIME_ON:4>0715<BAND:3>20m<MODE:3>SSB<COMMENT:3>uno\r\n";
    QTest::newRow("a record without call before two whole ones, the file's records begin with CALL")
        << qso("K8HC", "20240105", "0650", "80m", "CW") + qso("K8HD", "20240105", "0700", "80m", "CW") + sinLlamada +
               qso("K8HE", "20240106", "0720", "40m", "CW", "<COMMENT:3>dos\r\n") +
               qso("K8HF", "20240106", "0725", "40m", "CW") + qso("K8HG", "20240106", "0730", "40m", "CW")
        << 6 << "0 0 0 3"
        << QStringList{"K8HC|05/01/2024|06:50|80m|CW|||599", "K8HD|05/01/2024|07:00|80m|CW|||599",
                       "K8HG|06/01/2024|07:30|40m|CW|||599"};
    QTest::newRow("a record without call first: where records begin is open")
        << sinLlamada + qso("K8HE", "20240106", "0720", "40m", "CW", "<COMMENT:3>dos\r\n") +
               qso("K8HF", "20240106", "0725", "40m", "CW")
        << 3 << "0 0 0 3" << QStringList{};
    QTest::newRow("records that begin with TIME_ON, the first without date")
        << QByteArray("<TIME_ON:4>0900<CALL:4>K7TA<BAND:3>20m<MODE:2>CW\r\n"
                      "<TIME_ON:4>0905<CALL:4>K7TB<QSO_DATE:8>20240106<BAND:3>40m<MODE:3>SSB\r\n"
                      "<TIME_ON:4>0910<CALL:4>K7TC<QSO_DATE:8>20240107<BAND:3>80m<MODE:2>CW<EOR>\r\n")
        << 3 << "0 0 0 1" << QStringList{"K7TB|06/01/2024|09:05|40m|SSB|||59", "K7TC|07/01/2024|09:10|80m|CW|||599"};
    // Records that begin with QSO_DATE, the first without date, the second without time: cut by
    // the order TIME_ON, CALL, QSO_DATE the text reads just as well, K7DA would take K7DB's date.
    const QByteArray k7d = "<TIME_ON:4>1254<MODE:3>SSB<CALL:4>K7DA<NAME:3>Ana\r\n"
                           "<QSO_DATE:8>20250826<BAND:3>15m<MODE:2>CW<CALL:4>K7DB\r\n"
                           "<QSO_DATE:8>20251217<BAND:3>15m<TIME_ON:4>1539<MODE:2>CW<CALL:4>K7DC<EOR>\r\n";
    QTest::newRow("records run together whose key order the text leaves open")
        << k7d << 3 << "0 0 0 3" << QStringList{};
    QTest::newRow("the same records after records alone in one key order")
        << QByteArray("<QSO_DATE:8>20251201<BAND:3>20m<TIME_ON:4>1000<MODE:3>SSB<CALL:4>K7DX<EOR>\r\n"
                      "<QSO_DATE:8>20251202<BAND:3>40m<TIME_ON:4>1100<MODE:3>SSB<CALL:4>K7DY<EOR>\r\n") + k7d
        << 5 << "0 0 0 3"
        << QStringList{"K7DX|01/12/2025|10:00|20m|SSB|||59", "K7DY|02/12/2025|11:00|40m|SSB|||59"};
    QTest::newRow("the same call run together, the second without time")
        << qso("K5SA", "20240106", "0900", "20m", "SSB", "\r\n") + qso("K5SA", "20240107", "", "40m", "CW") + k9ab
        << 3 << "0 0 0 1" << QStringList{"K5SA|06/01/2024|09:00|20m|SSB|||59", k9abLeido};
    QTest::newRow("the same call run together after records alone")
        << k9ab + qso("K9AC", "20240106", "1010", "20m", "SSB") + qso("K5SA", "20240106", "0900", "20m", "SSB", "\r\n") +
               qso("K5SA", "20240107", "", "40m", "CW")
        << 4 << "0 0 0 1"
        << QStringList{k9abLeido, "K9AC|06/01/2024|10:10|20m|SSB|||59", "K5SA|06/01/2024|09:00|20m|SSB|||59"};
    QTest::newRow("records run together before records alone in one key order")
        << k7d + "<QSO_DATE:8>20251201<BAND:3>20m<TIME_ON:4>1000<MODE:3>SSB<CALL:4>K7DX<EOR>\r\n"
                 "<QSO_DATE:8>20251202<BAND:3>40m<TIME_ON:4>1100<MODE:3>SSB<CALL:4>K7DY<EOR>\r\n"
        << 5 << "0 0 0 3"
        << QStringList{"K7DX|01/12/2025|10:00|20m|SSB|||59", "K7DY|02/12/2025|11:00|40m|SSB|||59"};
    // A length that fits nowhere reads its value up to the first tag; the tags its length still
    // reaches may be the value's text, and a part holding such a key is no QSO.
    QTest::newRow("records run together, a key out of a too-long value at an end")
        << QByteArray("<NAME:30>ver <CALL:4>K9ZQ<QSO_DATE:8>20240106<BAND:3>20m<TIME_ON:4>0900<MODE:2>CW"
                      "<QSO_DATE:8>20240106<BAND:3>40m<CALL:4>K9QB<MODE:3>SSB"
                      "<QSO_DATE:8>20240107<BAND:3>15m<TIME_ON:4>1000<MODE:2>CW<EOR>\r\n") + k9ab
        << 4 << "0 0 0 3" << QStringList{k9abLeido};
    // Records that begin with MODE, the first without time, the last's call and date in a
    // too-long remark: the MODE written again cuts every record, but the whole part's neighbours
    // write other names, so none is certain.
    {
        const QByteArray tragado = "<CALL:4>K2RC<QSO_DATE:8>20240107";
        QTest::newRow("records run together, a name written again showing where records begin")
            << "<MODE:3>FT8<CALL:4>K2RA<QSO_DATE:8>20240106<BAND:3>20m\r\n"
               "<MODE:2>CW<TIME_ON:4>0905<CALL:4>K2RB<QSO_DATE:8>20240106<BAND:3>40m\r\n"
               "<MODE:3>SSB<TIME_ON:4>0910<COMMENT:" + QByteArray::number(2 + tragado.size()) + ">ok" + tragado +
                   "<BAND:3>80m<EOR>\r\n" + k9ab
            << 4 << "0 0 0 3" << QStringList{k9abLeido};
    }
    // Records that begin with TIME_ON, the first without time, the last's date and call in a
    // too-long report: each TIME_ON may end a record as well as begin the next, so none is certain.
    for (const auto &[nombre, entreCampos, entreRegistros] :
         {std::tuple{"records run together a blank line apart, the lightest cut across one", "\r\n", "\r\n\r\n"},
          std::tuple{"records run together a line apart, fields a blank apart, the lightest cut across a line", " ",
                     "\r\n"}}) {
        const QByteArray c = entreCampos, r = entreRegistros;
        const QByteArray tragado = "59" + c + "<QSO_DATE:8>20240107" + c + "<CALL:4>K2TC";
        QTest::newRow(nombre) << "<QSO_DATE:8>20240106" + c + "<BAND:3>20m" + c + "<CALL:4>K2TA" + c + "<MODE:2>CW" + r +
                                     "<TIME_ON:4>0905" + c + "<QSO_DATE:8>20240106" + c + "<BAND:3>40m" + c +
                                     "<CALL:4>K2TB" + c + "<MODE:2>CW" + r + "<TIME_ON:4>0910" + c + "<RST_RCVD:" +
                                     QByteArray::number(tragado.size()) + ">" + tragado + c + "<MODE:2>CW<EOR>\r\n" + k9ab
                              << 4 << "0 0 0 3" << QStringList{k9abLeido};
    }
    // A right length up to a broken "<EOR" (no ">") fits: the value quoting a record is kept whole.
    QTest::newRow("a right length over a quoted record, then a broken EOR")
        << qso("K9AJ", "20240106", "0830", "15m", "FT8",
               campo("COMMENT", "x<EOR><CALL:4>K9ZC<QSO_DATE:8>20240106<TIME_ON:4>0900") + "\r\n<EOR\r\n") +
               qso("K9AK", "20240106", "0840", "20m", "CW") + k9ab
        << 3 << "0 0 0 0"
        << QStringList{"K9AJ|06/01/2024|08:30|15m|FT8|x<EOR><CALL:4>K9ZC<QSO_DATE:8>20240106<TIME_ON:4>0900||599",
                       "K9AK|06/01/2024|08:40|20m|CW|||599", k9abLeido};
    const QByteArray tragado = "<EOR>\r\n<CALL:4>K4LB<QSO_DATE:8>20240106";
    QTest::newRow("a too-long length that lands right before the next record's time")
        << qso("K4LA", "20240106", "0900", "20m", "SSB", "<COMMENT:" + QByteArray::number(4 + tragado.size()) + ">hola") +
               tragado + "<TIME_ON:4>0910<BAND:3>40m<MODE:2>CW<EOR>\r\n" + k9ab
        << 3 << "0 0 0 0"
        << QStringList{"K4LA|06/01/2024|09:00|20m|SSB|hola||59", "K4LB|06/01/2024|09:10|40m|CW|||599", k9abLeido};
    QTest::newRow("fields not kept first in every record, records run together")
        << QByteArray("<TX_PWR:3>100<CALL:4>K3PA<QSO_DATE:8>20240106<TIME_ON:4>0900<BAND:3>20m<MODE:3>SSB\r\n"
                      "<TX_PWR:2>50<RST_RCVD:2>57<CALL:4>K3PB<QSO_DATE:8>20240106<TIME_ON:4>0905<BAND:3>20m<MODE:3>SSB\r\n"
                      "<TX_PWR:2>10<RST_RCVD:2>55<CALL:4>K3PC<QSO_DATE:8>20240106<TIME_ON:4>0910<BAND:3>20m<MODE:3>SSB<EOR>\r\n")
        << 3 << "0 0 0 0"
        << QStringList{"K3PA|06/01/2024|09:00|20m|SSB|||59", "K3PB|06/01/2024|09:05|20m|SSB|||57",
                       "K3PC|06/01/2024|09:10|20m|SSB|||55"};
    QByteArray muchos;
    for (int i = 0; i < 50; ++i)
        muchos += "<COMMENT:3>c" + QByteArray::number(10 + i);
    // In a run a record writes no field twice: each remark written again is a part of its own, with
    // no key, so no cut beside them is certain and neither QSO is stored.
    QTest::newRow("a QSO writing a remark 50 times before a lost EOR")
        << qso("K2MA", "20240106", "0900", "20m", "SSB", muchos + "\r\n") +
               qso("K2MB", "20240106", "0905", "40m", "CW", "<EOR>\r\n")
        << 50 << "0 0 0 50" << QStringList{};
    // A length longer than the characters left and ending inside the last one in bytes: the value
    // runs to the end of the text, no character cut in half.
    QTest::newRow("a too-long length at the end of the text")
        << qso("K1UA", "20240106", "0900", "20m", "SSB", QStringLiteral("<COMMENT:6>ñandú").toUtf8())
        << 1 << "0 0 0 0" << QStringList{"K1UA|06/01/2024|09:00|20m|SSB|ñandú||59"};
    // Both counts fit: the count the file's other lengths use wins.
    const QString enes = QString(11, QChar(0xF1));
    QTest::newRow("both counts fit in a file whose lengths count characters")
        << QStringLiteral("<CALL:4>K1NA<QSO_DATE:8>20240106<TIME_ON:4>0900<NAME:5>Muñoz<MODE:3>SSB<EOR>\r\n"
                          "<CALL:4>K1NB<QSO_DATE:8>20240106<TIME_ON:4>0905<COMMENT:22>%1<BAND:3>20m<MODE:3>SSB<EOR>\r\n"
                          "<CALL:4>K1NC<QSO_DATE:8>20240106<TIME_ON:4>0910<NAME:4>Peña<BAND:3>40m<MODE:2>CW<EOR>\r\n")
               .arg(enes).toUtf8()
        << 3 << "0 0 2 0"
        << QStringList{"K1NA|06/01/2024|09:00||SSB|||59", "K1NB|06/01/2024|09:05||SSB|" + enes + "<BAND:3>20m||59",
                       "K1NC|06/01/2024|09:10|40m|CW|||599"};
    // This program's file saved again as UTF-8: a too-long length that fits in bytes on a later tag,
    // followed by the next record's fields, swallowed the records up to there: they are read.
    {
        const QByteArray k1vb = QStringLiteral("<CALL:4>K1VB<QSO_DATE:8>20240106<TIME_ON:4>0905<BAND:3>20m<MODE:3>SSB"
                                               "<NAME:5>Muñoz<EOR>\r\n").toUtf8();
        const QByteArray k1vc = QStringLiteral("<CALL:4>K1VC<QSO_DATE:8>20240106<TIME_ON:4>0910<BAND:3>20m<MODE:3>SSB"
                                               "<COMMENT:11>Buena señal<EOR>\r\n").toUtf8();
        const QByteArray k1vd = "<CALL:4>K1VD<QSO_DATE:8>20240106<TIME_ON:4>0915<BAND:3>20m<MODE:3>SSB<EOR>\r\n";
        const QByteArray resto = "-12<EOR>\r\n" + k1vb + k1vc;
        QTest::newRow("this program's file saved as UTF-8, a too-long length that fits in bytes")
            << "<PROGRAMID:17>Corvalena Pellmar<EOH>\r\n<CALL:4>K1VA<QSO_DATE:8>20240106<TIME_ON:4>0900<BAND:3>20m"
               "<MODE:3>SSB<RST_RCVD:" + QByteArray::number(resto.size()) + ">" + resto + k1vd
            << 4 << "0 0 0 0"
            << QStringList{"K1VA|06/01/2024|09:00|20m|SSB|||-12", "K1VB|06/01/2024|09:05|20m|SSB|||59",
                           "K1VC|06/01/2024|09:10|20m|SSB|Buena señal||59", "K1VD|06/01/2024|09:15|20m|SSB|||59"};
    }
    // This program's file holding multi-byte UTF-8, one length that fits in bytes only and one in
    // characters only: saved again as UTF-8, its lengths count characters.
    {
        const QByteArray resto = QStringLiteral("señal<GRIDSQUARE:4>FF78").toUtf8();
        QTest::newRow("this program's file saved as UTF-8, the counts of its lengths even")
            << "<PROGRAMID:17>Corvalena Pellmar<EOH>\r\n<CALL:4>K1WA<QSO_DATE:8>20240106<TIME_ON:4>0900<BAND:3>20m"
               "<COMMENT:" + QByteArray::number(resto.size()) + ">" + resto + "<MODE:3>SSB<EOR>\r\n" +
                   QStringLiteral("<CALL:4>K1WC<QSO_DATE:8>20240106<TIME_ON:4>0910<BAND:3>20m<MODE:3>SSB<COMMENT:5>Muñoz<EOR>\r\n").toUtf8()
            << 2 << "0 0 0 0"
            << QStringList{QStringLiteral("K1WA|06/01/2024|09:00|20m|SSB|señal<GRIDSQUARE:4>FF78||59"),
                           QStringLiteral("K1WC|06/01/2024|09:10|20m|SSB|Muñoz||59")};
    }
    // Neither count fits and no tag follows: the value is read in the count the file uses.
    QTest::newRow("a length that fits in neither count before a broken EOR, lengths in characters")
        << QStringLiteral("<CALL:4>K1NA<QSO_DATE:8>20240106<TIME_ON:4>0900<NAME:5>Muñoz<BAND:3>20m<MODE:3>SSB<EOR>\r\n"
                          "<CALL:4>K1NB<QSO_DATE:8>20240106<TIME_ON:4>0905<BAND:3>20m<MODE:3>SSB<COMMENT:5>EA1ÑA<EOR\r\n")
               .toUtf8()
        << 2 << "0 0 0 0"
        << QStringList{"K1NA|06/01/2024|09:00|20m|SSB|||59", "K1NB|06/01/2024|09:05|20m|SSB|EA1ÑA||59"};
    QTest::newRow("both counts fit in a file whose lengths count bytes")
        << QStringLiteral("<CALL:4>K1NA<QSO_DATE:8>20240106<TIME_ON:4>0900<NAME:6>Muñoz<MODE:3>SSB<EOR>\r\n"
                          "<CALL:4>K1NB<QSO_DATE:8>20240106<TIME_ON:4>0905<COMMENT:22>%1<BAND:3>20m<MODE:3>SSB<EOR>\r\n"
                          "<CALL:4>K1NC<QSO_DATE:8>20240106<TIME_ON:4>0910<NAME:5>Peña<BAND:3>40m<MODE:2>CW<EOR>\r\n")
               .arg(enes).toUtf8()
        << 3 << "0 0 1 0"
        << QStringList{"K1NA|06/01/2024|09:00||SSB|||59", "K1NB|06/01/2024|09:05|20m|SSB|" + enes + "||59",
                       "K1NC|06/01/2024|09:10|40m|CW|||599"};
    // Records run together are cut only where the text proves the cut: into the fewest parts in
    // which no field is written twice, a part stored only where every such cut has it.
    {
        auto r = [&](std::initializer_list<std::pair<const char *, const char *>> campos, const QByteArray &fin) {
            QByteArray b;
            for (const auto &[n, v] : campos)
                b += campo(n, v);
            return b + fin;
        };
        const QByteArray k1aa = r({{"CALL", "K1AA"}, {"QSO_DATE", "20240101"}, {"TIME_ON", "0900"}, {"BAND", "20m"},
                                   {"MODE", "SSB"}}, "<EOR>\r\n");
        const QByteArray k1ab = r({{"CALL", "K1AB"}, {"QSO_DATE", "20240101"}, {"TIME_ON", "0905"}, {"BAND", "20m"},
                                   {"MODE", "SSB"}}, "<EOR>\r\n");
        const QString k1aaLeido = "K1AA|01/01/2024|09:00|20m|SSB|||59", k1abLeido = "K1AB|01/01/2024|09:05|20m|SSB|||59";
        // Two more records in another program's key order, the first's EOR lost.
        for (const auto &[nombre, cabecera, orden] :
             {std::tuple{"an appended log in another key order, one EOR lost", "", "TCD"},
              std::tuple{"an appended log writing date, time, call, one EOR lost", "", "DTC"},
              std::tuple{"this program's export followed by another program's records, one EOR lost",
                         "<PROGRAMID:17>Corvalena Pellmar<EOH>\r\n", "TCD"}}) {
            auto otro = [orden = QByteArray(orden), &campo](const QByteArray &call, const QByteArray &fecha,
                                                            const QByteArray &hora, const QByteArray &banda) {
                QByteArray b;
                for (const char c : orden)
                    b += c == 'T' ? campo("TIME_ON", hora) : c == 'C' ? campo("CALL", call) : campo("QSO_DATE", fecha);
                return b + campo("BAND", banda) + campo("MODE", "CW");
            };
            QTest::newRow(nombre) << cabecera + k1aa + k1ab + otro("K2AA", "20240102", "1000", "40m") + "\r\n" +
                                         otro("K2AB", "20240103", "1010", "80m") + "<EOR>\r\n"
                                  << 4 << "0 0 0 0"
                                  << QStringList{k1aaLeido, k1abLeido, "K2AA|02/01/2024|10:00|40m|CW|||599",
                                                 "K2AB|03/01/2024|10:10|80m|CW|||599"};
        }
        // The first with only TIME_ON, the last without it: the fewest parts begin either with the
        // time or with the call, so no part is certain.
        const QByteArray ea1bb =
            r({{"CALL", "EA1BB"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0801"}, {"BAND", "20m"}, {"MODE", "CW"}}, "");
        const QByteArray soloHora = r({{"TIME_ON", "0800"}, {"BAND", "20m"}, {"MODE", "CW"}}, "");
        const QByteArray ea2bc = r({{"CALL", "EA2BC"}, {"QSO_DATE", "20240106"}, {"BAND", "40m"}, {"MODE", "CW"}}, "<EOR>\r\n");
        QTest::newRow("three records on one line, the first with only a time, the last without")
            << soloHora + ea1bb + ea2bc << 3 << "0 0 0 3" << QStringList{};
        QByteArray cincuenta;
        for (int i = 0; i < 50; ++i)
            cincuenta += r({{"CALL", "EA1BB"}, {"QSO_DATE", "20240106"}, {"TIME_ON", QByteArray::number(1000 + i)},
                            {"BAND", "20m"}, {"MODE", "CW"}}, "");
        QTest::newRow("fifty whole records between a record with only a time and one without")
            << soloHora + cincuenta + ea2bc << 52 << "0 0 0 52" << QStringList{};
        // Lost keys that complement each other stay apart where a key is written twice.
        const QByteArray ea1cc =
            r({{"CALL", "EA1CC"}, {"QSO_DATE", "20240107"}, {"TIME_ON", "0800"}, {"BAND", "20m"}, {"MODE", "SSB"}}, "\r\n");
        QTest::newRow("lost keys that complement each other in neighbours")
            << ea1cc + r({{"CALL", "EA1DD"}, {"BAND", "15m"}, {"MODE", "FT8"}}, "\r\n") +
                   r({{"QSO_DATE", "20240107"}, {"TIME_ON", "0820"}, {"BAND", "2m"}, {"MODE", "FM"}}, "\r\n") +
                   r({{"CALL", "EA1FF"}, {"QSO_DATE", "20240107"}, {"TIME_ON", "0830"}, {"BAND", "20m"}, {"MODE", "SSB"}},
                     "<EOR>\r\n")
            << 4 << "0 0 0 4" << QStringList{};
        QTest::newRow("a record without date before one writing date, time, call")
            << r({{"TIME_ON", "0900"}, {"CALL", "EA1CC"}, {"BAND", "20m"}, {"MODE", "SSB"}}, "\r\n") +
                   r({{"QSO_DATE", "20240108"}, {"TIME_ON", "0910"}, {"CALL", "EA1CD"}, {"BAND", "40m"}, {"MODE", "SSB"}},
                     "<EOR>\r\n")
            << 2 << "0 0 0 2" << QStringList{};
        // Neighbours that share their date, as in every log.
        QTest::newRow("the same date in neighbours, the first without time")
            << k9ab +
                   r({{"CALL", "K5SA"}, {"QSO_DATE", "20240106"}, {"BAND", "20m"}, {"MODE", "SSB"}, {"COMMENT", "uno"}},
                     "\r\n") +
                   r({{"QSO_DATE", "20240106"}, {"TIME_ON", "0910"}, {"BAND", "40m"}, {"MODE", "CW"}, {"COMMENT", "dos"}},
                     "<EOR>\r\n") + k9ab
            << 4 << "0 0 0 2" << QStringList{k9abLeido, k9abLeido};
        QTest::newRow("the same date in neighbours, the first without call")
            << r({{"QSO_DATE", "20240106"}, {"TIME_ON", "0900"}, {"BAND", "40m"}, {"MODE", "CW"}, {"COMMENT", "uno"}},
                 "\r\n") +
                   r({{"CALL", "K6SB"}, {"QSO_DATE", "20240106"}, {"BAND", "20m"}, {"MODE", "SSB"}, {"COMMENT", "dos"}},
                     "<EOR>\r\n")
            << 2 << "0 0 0 2" << QStringList{};
        QTest::newRow("the same call and date in neighbours, the first without time")
            << r({{"CALL", "K5SB"}, {"QSO_DATE", "20240106"}, {"BAND", "20m"}, {"MODE", "SSB"}, {"COMMENT", "uno"}},
                 "\r\n") +
                   r({{"CALL", "K5SB"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "1210"}, {"BAND", "40m"}, {"MODE", "CW"},
                      {"COMMENT", "dos"}},
                     "<EOR>\r\n")
            << 2 << "0 0 0 1" << QStringList{"K5SB|06/01/2024|12:10|40m|CW|dos||599"};
        QTest::newRow("the same call written twice in one record")
            << r({{"CALL", "K5SC"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "1200"}, {"CALL", "K5SC"}, {"BAND", "20m"},
                  {"MODE", "SSB"}}, "<EOR>\r\n") + k9ab
            << 2 << "0 0 0 0" << QStringList{"K5SC|06/01/2024|12:00|20m|SSB|||59", k9abLeido};
        // A too-long length that swallows the EOR and the first fields of the next record.
        const QByteArray kl1b = r({{"CALL", "KL1B"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0910"}}, "");
        for (const auto &[nombre, resto] :
             {std::pair{"a too-long length landing right before the next record's grid",
                        QByteArray("<GRIDSQUARE:4>JO22<BAND:3>40m<MODE:2>CW<EOR>\r\n")},
              std::pair{"a too-long length landing right before the next record's band",
                        QByteArray("<BAND:3>40m<MODE:2>CW<GRIDSQUARE:4>JO22<EOR>\r\n")},
              std::pair{"a too-long length landing before an EOR inside the next record's remark",
                        QByteArray("<COMMENT:10>ver <EOR y<BAND:3>40m<MODE:2>CW<GRIDSQUARE:4>JO22<EOR>\r\n")}}) {
            const QByteArray tragado = "<EOR>\r\n" + kl1b + QByteArray(resto).left(resto.startsWith("<COMMENT") ? 16 : 0);
            QTest::newRow(nombre)
                << r({{"CALL", "KL1A"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0900"}, {"BAND", "20m"}, {"MODE", "SSB"}},
                     "<COMMENT:" + QByteArray::number(4 + tragado.size()) + ">hola") +
                       tragado + QByteArray(resto).mid(resto.startsWith("<COMMENT") ? 16 : 0) + k9ab
                << 3 << "0 0 0 0"
                << QStringList{"KL1A|06/01/2024|09:00|20m|SSB|hola||59",
                               QString("KL1B|06/01/2024|09:10|40m|CW|") + (resto.startsWith("<COMMENT") ? "ver <EOR y" : "") +
                                   "|JO22|599",
                               k9abLeido};
        }
        QTest::newRow("a too-long length landing right before the last record's band")
            << r({{"CALL", "KL1A"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0900"}, {"BAND", "20m"}, {"MODE", "SSB"}},
                 "<COMMENT:" + QByteArray::number(4 + 7 + kl1b.size()) + ">hola<EOR>\r\n") +
                   kl1b + "<BAND:3>40m<MODE:2>CW<EOR>\r\n"
            << 2 << "0 0 0 0"
            << QStringList{"KL1A|06/01/2024|09:00|20m|SSB|hola||59", "KL1B|06/01/2024|09:10|40m|CW|||599"};
        // A key inside a value whose length fits nowhere is no QSO.
        for (const QByteArray &roto : {QByteArray("EOR>"), QByteArray("<E0R>"), QByteArray("< EOR>")}) {
            const QByteArray valor = "copia <EOR><CALL:4>Q1XX<QSO_DATE:8>20230723<TIME_ON:4>1200<EOR> fin";
            QTest::newRow(QByteArray("a record quoted in a remark ended by " + roto).constData())
                << r({{"CALL", "K7QA"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0900"}, {"BAND", "20m"},
                      {"MODE", "SSB"}}, "<COMMENT:" + QByteArray::number(valor.size()) + ">" + valor + roto + "\r\n") +
                       k9ab
                << 2 << "0 0 0 0"
                << QStringList{"K7QA|06/01/2024|09:00|20m|SSB|" + QString::fromLatin1(valor) + "||59", k9abLeido};
        }
        QTest::newRow("a key inside a short value, the key order shown")
            << k9ab + k9ab +
                   r({{"CALL", "EA1AB"}, {"QSO_DATE", "20240105"}, {"TIME_ON", "0800"}, {"BAND", "20m"}, {"MODE", "SSB"}},
                     "<NOTES:14>ver <CALL:3>X9Z ok<EOR>\r\n")
            << 4 << "0 0 0 2" << QStringList{k9abLeido, k9abLeido};
        // No record follows a header value: the exception for swallowed records is no rule there.
        const QByteArray k9zl =
            r({{"CALL", "K9ZL"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0900"}, {"BAND", "20m"}, {"MODE", "CW"}}, "<EOR>");
        QTest::newRow("a header value holding EOR and a whole record")
            << "Exportado\r\n" + campo("APP_OTRO_EJEMPLO", "ver<EOR>" + k9zl) + campo("PROGRAMID", "OtroLog") +
                   "<EOH>\r\n" + k9ab
            << 1 << "0 0 0 0" << QStringList{k9abLeido};
        // This program writes every length right: a remark holding a record is a remark.
        const QByteArray zz8z =
            r({{"CALL", "ZZ8Z"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0900"}, {"BAND", "20m"}, {"MODE", "CW"}}, "<EOR>");
        QTest::newRow("this program's export, a remark holding EOR and a record")
            << "<PROGRAMID:17>Corvalena Pellmar<EOH>\r\n" +
                   r({{"CALL", "K9AA"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0800"}, {"BAND", "20m"}, {"MODE", "SSB"},
                      {"COMMENT", "x<EOR>" + zz8z}}, "<EOR>\r\n") +
                   r({{"CALL", "K9AB"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0801"}, {"BAND", "20m"}, {"MODE", "SSB"},
                      {"COMMENT", "ok <EOR><CALL:1>Z<QSO_DATE:1>2<TIME_ON:1>0<EOR>"}}, "<EOR>\r\n")
            << 2 << "0 0 0 0"
            << QStringList{"K9AA|06/01/2024|08:00|20m|SSB|x<EOR>" + QString::fromLatin1(zz8z) + "||59",
                           "K9AB|06/01/2024|08:01|20m|SSB|ok <EOR><CALL:1>Z<QSO_DATE:1>2<TIME_ON:1>0<EOR>||59"};
        QTest::newRow("another program's remark holding EOR and a whole record before its own EOR")
            << r({{"CALL", "K9AA"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0800"}, {"BAND", "20m"}, {"MODE", "SSB"},
                  {"COMMENT", "x<EOR>" + zz8z}}, "<EOR>\r\n") + k9ab
            << 2 << "0 0 0 0"
            << QStringList{"K9AA|06/01/2024|08:00|20m|SSB|x<EOR>" + QString::fromLatin1(zz8z) + "||59", k9abLeido};

        // Right files: a right length is the value, however much of a record it quotes.
        QTest::newRow("a remark quoting a record's start in the middle of a record")
            << QByteArray("<STATION_CALLSIGN:5>EI9XX<CALL:5>KG6AB<COMMENT:22>sked <EOR><CALL:4>W1AW"
                          "<QSO_DATE:8>20240108<TIME_ON:4>1051<BAND:3>80m<MODE:4>RTTY<EOR>\r\n")
            << 1 << "0 0 0 0" << QStringList{"KG6AB|08/01/2024|10:51|80m|RTTY|sked <EOR><CALL:4>W1AW||599"};
        QTest::newRow("a remark quoting a record's call and date before the record's time")
            << QByteArray("<CALL:4>K1AA<QSO_DATE:8>20240101<COMMENT:40>ver <EOR><CALL:3>X9Z<QSO_DATE:8>20230101"
                          "<TIME_ON:4>1200<MODE:2>CW<BAND:3>20m<EOR>\r\n")
            << 1 << "0 0 0 0" << QStringList{"K1AA|01/01/2024|12:00|20m|CW|ver <EOR><CALL:3>X9Z<QSO_DATE:8>20230101||599"};
        const QByteArray cita = "ver <EOR><CALL:4>K9ZY<QSO_DATE:8>20240106<TIME_ON:4>0930<BAND:3>20m<MODE:2>CW";
        for (const auto &[nombre, resto, grid] :
             {std::tuple{"a remark quoting a whole record's fields in the middle of a record", "", ""},
              std::tuple{"a remark quoting a whole record's fields before the record's grid", "<GRIDSQUARE:4>FN31",
                         "FN31"}})
            QTest::newRow(nombre) << "<CALL:4>K9ZW" + campo("COMMENT", cita) +
                                         "<QSO_DATE:8>20240107<TIME_ON:4>1130<BAND:3>40m<MODE:3>SSB" + resto + "<EOR>\r\n" +
                                         k9ab
                                  << 2 << "0 0 0 0"
                                  << QStringList{"K9ZW|07/01/2024|11:30|40m|SSB|" + QString::fromLatin1(cita) + "|" +
                                                     grid + "|59",
                                                 k9abLeido};
        // A key written again with the value it had: one record.
        const QByteArray k9gc = "<call:4>K9GC<STATION_CALLSIGN:5>EI9XX<CALL:4>K9GC<QSO_DATE:8>20240110<TIME_ON:4>1200"
                                "<BAND:3>20m<MODE:2>CW<EOR>\r\n";
        const QString k9gcLeido = "K9GC|10/01/2024|12:00|20m|CW|||599";
        QTest::newRow("a call written again with its value") << k9gc + k9ab << 2 << "0 0 0 0"
                                                             << QStringList{k9gcLeido, k9abLeido};
        QTest::newRow("a call written again in another letter case, after the remark")
            << QByteArray("<CALL:4>k9gd<QSO_DATE:8>20240110<TIME_ON:4>1210<COMMENT:3>uno<CALL:4>K9GD<BAND:3>20m"
                          "<MODE:2>CW<EOR>\r\n") + k9ab
            << 2 << "0 0 0 0" << QStringList{"k9gd|10/01/2024|12:10|20m|CW|uno||599", k9abLeido};
        QTest::newRow("date and time written twice in every record")
            << QByteArray("<CALL:4>K9GE<QSO_DATE:8>20240110<TIME_ON:4>1220<BAND:3>20m<QSO_DATE:8>20240110"
                          "<TIME_ON:4>1220<MODE:2>CW<EOR>\r\n"
                          "<CALL:4>K9GF<QSO_DATE:8>20240110<TIME_ON:4>1230<BAND:3>20m<QSO_DATE:8>20240110"
                          "<TIME_ON:4>1230<MODE:2>CW<EOR>\r\n")
            << 2 << "0 0 0 0" << QStringList{"K9GE|10/01/2024|12:20|20m|CW|||599", "K9GF|10/01/2024|12:30|20m|CW|||599"};
        QTest::newRow("the three keys written twice")
            << QByteArray("<CALL:4>K9GG<QSO_DATE:8>20240110<TIME_ON:4>1240<BAND:3>20m<MODE:2>CW<CALL:4>K9GG"
                          "<QSO_DATE:8>20240110<TIME_ON:4>1240<EOR>\r\n") + k9ab
            << 2 << "0 0 0 0" << QStringList{"K9GG|10/01/2024|12:40|20m|CW|||599", k9abLeido};
        {
            QByteArray texto = "<PROGRAMID:17>Corvalena Pellmar<EOH>\r\n" + k1aa + k1ab;
            QStringList leidos{k1aaLeido, k1abLeido};
            for (int i = 0; i < 4; ++i) {
                const QByteArray call = "K3C" + QByteArray(1, char('A' + i)), hora = "110" + QByteArray::number(i);
                texto += r({{"CALL", call.constData()}, {"QSO_DATE", "20240102"}, {"TIME_ON", hora.constData()},
                            {"BAND", "40m"}, {"MODE", "CW"}, {"CALL", call.constData()}}, "<EOR>\r\n");
                leidos << QString::fromLatin1(call + "|02/01/2024|11:0" + QByteArray::number(i) + "|40m|CW|||599");
            }
            QTest::newRow("another program appended after this program's export, ending each record with its call")
                << texto << 6 << "0 0 0 0" << leidos;
        }
        // "EOR>" ends a record only where a tag could stand.
        QTest::newRow("free text between fields holding EOR>")
            << QByteArray("<CALL:5>KF9DB<QSO_DATE:8>20240128 // THEOR> x <TIME_ON:4>0851<BAND:3>20m<MODE:2>CW<EOR>\r\n") +
                   k9ab
            << 2 << "0 0 0 0" << QStringList{"KF9DB|28/01/2024|08:51|20m|CW|||599", k9abLeido};

        // Damaged files: no QSO with another record's field.
        QTest::newRow("lost keys that complement each other, an optional field missing")
            << QByteArray("<CALL:4>K1AA<QSO_DATE:8>20240101<TIME_ON:4>0900<BAND:3>20M<MODE:2>CW\r\n"
                          "<CALL:4>K2AA<QSO_DATE:8>20240102<MODE:3>SSB\r\n"
                          "<TIME_ON:4>0920<BAND:3>40M\r\n"
                          "<CALL:4>K4AA<QSO_DATE:8>20240104<TIME_ON:4>0940<BAND:3>80M<MODE:3>FT8<EOR>\r\n")
            << 3 << "0 0 0 3" << QStringList{};
        QTest::newRow("records run together whose fewest reading is shifted")
            << QByteArray("<MODE:4>RTTY<QSO_DATE:8>20240407<TIME_ON:4>0856\r\n"
                          "<CALL:6>G4LT/P<QSO_DATE:8>20240722<TIME_ON:4>0900\r\n"
                          "<CALL:5>JA1AI<MODE:4>RTTY\r\n"
                          "<CALL:5>F9S/P<MODE:3>SSB<QSO_DATE:8>20240827<TIME_ON:4>0909<EOR>\r\n")
            << 3 << "0 0 0 3" << QStringList{};
        QTest::newRow("a key where a length that fits nowhere reaches, the record alone")
            << QByteArray("<QSO_DATE:8>20240101<TIME_ON:4>0900<COMMENT:23>ver <CALL:3>X9Z ok<BAND:3>20m<MODE:2>CW<EOR>\r\n") +
                   k9ab
            << 2 << "0 0 0 1" << QStringList{k9abLeido};
        // A remark quoting a record after an "<EOR>" of its own, its length fitting nowhere: its
        // value ends at that "<EOR>", and the quoted record is counted, not stored.
        const QByteArray q1xx = "copia <EOR><CALL:4>Q1XX<QSO_DATE:8>20230723<TIME_ON:4>1200<EOR>";
        const QString k7qbLeido = "K7QB|06/01/2024|09:00|20m|SSB|copia||59";
        for (const QByteArray &tras : {QByteArray(" fin x"), QByteArray("[EOR]"), QByteArray("<EOR/>"), QByteArray("<EOF>"),
                                       QByteArray(" finEOR>")})
            QTest::newRow(QByteArray("a right length quoting a record, then " + tras).constData())
                << r({{"CALL", "K7QB"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0900"}, {"BAND", "20m"}, {"MODE", "SSB"}},
                     campo("COMMENT", q1xx) + tras + "<EOR>\r\n") + k9ab
                << 3 << "0 0 0 1" << QStringList{k7qbLeido, k9abLeido};
        for (const int desvio : {-3, 2})
            QTest::newRow(QByteArray("a length " + QByteArray::number(desvio) + " off quoting a record").constData())
                << r({{"CALL", "K7QB"}, {"QSO_DATE", "20240106"}, {"TIME_ON", "0900"}, {"BAND", "20m"}, {"MODE", "SSB"}},
                     "<COMMENT:" + QByteArray::number(q1xx.size() + desvio) + ">" + q1xx + "<EOR>\r\n") + k9ab
                << 3 << "0 0 0 1" << QStringList{k7qbLeido, k9abLeido};
        for (const QByteArray &roto : {QByteArray("<EOR"), QByteArray("EOR>"), QByteArray("<E0R>"), QByteArray("< EOR>")}) {
            const QByteArray tragado = "1200<CALL:4>K1AA<MODE:3>SSB" + roto + "\r\n<QSO_DATE:8>20240102<TIME_ON:4>1300";
            QTest::newRow(QByteArray("a too-long time landing on the next call, the EOR written " + roto).constData())
                << "<QSO_DATE:8>20240101<TIME_ON:" + QByteArray::number(tragado.size()) + ">" + tragado +
                       "<CALL:4>K1AB<MODE:2>CW<EOR>\r\n"
                << 2 << "0 0 1 1" << QStringList{"K1AB|02/01/2024|13:00||CW|||599"};
        }
        QTest::newRow("a record writing its remark twice inside a run")
            << QByteArray("<CALL:4>K1AA<QSO_DATE:8>20240101<TIME_ON:4>0900<COMMENT:3>uno\r\n"
                          "<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>0905<COMMENT:3>dos<COMMENT:4>dos2\r\n"
                          "<CALL:4>K1AC<QSO_DATE:8>20240101<TIME_ON:4>0910<COMMENT:4>tres<EOR>\r\n")
            << 4 << "0 0 0 4" << QStringList{};
    }
    // A field written again shows the next record only where it holds another value than the
    // record being read gave it.
    QTest::newRow("a remark quoting a call and a time, the record's date written again after it")
        << campo("CALL", "K8QA") + campo("QSO_DATE", "20240106") + campo("TIME_ON", "0900") +
               campo("COMMENT", "ver <EOR><CALL:5>ZZ1AB<TIME_ON:4>1200") + campo("QSO_DATE", "20240106") +
               campo("BAND", "20m") + campo("MODE", "CW") + "<EOR>\r\n" + k9ab
        << 2 << "0 0 0 0"
        << QStringList{"K8QA|06/01/2024|09:00|20m|CW|ver <EOR><CALL:5>ZZ1AB<TIME_ON:4>1200||599", k9abLeido};
    // (The remark holds tags, so the run's cut is not certain: both are counted.)
    QTest::newRow("a remark quoting whole records in the second of two records run together")
        << campo("BAND", "20m") + campo("CALL", "K1XA") + campo("QSO_DATE", "20240106") + campo("TIME_ON", "0900") +
               campo("MODE", "CW") + "\r\n" + campo("BAND", "40m") + campo("CALL", "K1XB") +
               campo("COMMENT", "ej<EOR><CALL:5>ZZ6YO<QSO_DATE:8>20060214<TIME_ON:4>0555<EOR>") +
               campo("QSO_DATE", "20240107") + campo("TIME_ON", "1000") + campo("MODE", "SSB") + "<EOR>\r\n"
        << 2 << "0 0 0 2" << QStringList{};
    QTest::newRow("a call written again in another letter case beyond ASCII")
        << campo("CALL", "EA1\xc3\x91" "A") + campo("QSO_DATE", "20240106") + campo("TIME_ON", "0900") + campo("BAND", "20m") +
               campo("MODE", "CW") + campo("COMMENT", "uno") + campo("CALL", "ea1\xc3\xb1" "a") + "<EOR>\r\n" + k9ab
        << 2 << "0 0 0 0" << QStringList{"EA1\u00d1A|06/01/2024|09:00|20m|CW|uno||599", k9abLeido};
    QTest::newRow("a name written twice, in UTF-8 and in Windows-1252, with a key written again")
        << campo("CALL", "K2NA") + campo("QSO_DATE", "20240106") + campo("TIME_ON", "0900") + campo("BAND", "20m") +
               campo("MODE", "CW") + campo("NAME", "Mu\xc3\xb1oz") + campo("TIME_ON", "0900") + campo("NAME", "Mu\xf1oz") +
               "<EOR>\r\n" + k9ab
        << 2 << "0 0 0 0" << QStringList{"K2NA|06/01/2024|09:00|20m|CW|||599", k9abLeido};
    // A too-long mode over an EOR, a whole record ended by "< EOR>" and the next one's first fields.
    {
        const QByteArray tragado = "CW<EOR>\r\n" + campo("CALL", "K6EB") + campo("QSO_DATE", "20240106") +
                                   campo("TIME_ON", "0910") + campo("MODE", "SSB") + "< EOR>\r\n" + campo("BAND", "40m");
        QTest::newRow("a too-long mode over a record ended by < EOR>")
            << campo("CALL", "K6EA") + campo("QSO_DATE", "20240106") + campo("TIME_ON", "0900") + campo("BAND", "20m") +
                   "<MODE:" + QByteArray::number(tragado.size()) + ">" + tragado + campo("CALL", "K6EC") +
                   campo("QSO_DATE", "20240106") + campo("TIME_ON", "0920") + campo("MODE", "FT8") + "<EOR>\r\n"
            << 3 << "0 0 1 0"
            << QStringList{"K6EA|06/01/2024|09:00|20m|CW|||599", "K6EB|06/01/2024|09:10||SSB|||59",
                           "K6EC|06/01/2024|09:20|40m|FT8|||599"};
    }
    // Records written operator first, run together: the first lost its operator, the last kept only
    // its own. Both walks cut each record after the next one's operator, in one order.
    {
        auto registro = [&](const char *op, const char *hora, const char *call) {
            return campo("OPERATOR", op) + campo("TIME_ON", hora) + campo("CALL", call) + campo("QSO_DATE", "20240106") +
                   campo("BAND", "20m");
        };
        const QByteArray corrida = registro("", "0900", "K5RA").mid(11) + "\r\n" + registro("OPB", "0901", "K5RB") +
                                   "\r\n" + registro("OPC", "0902", "K5RC") + "\r\n" + campo("OPERATOR", "OPD") + "<EOR>\r\n";
        QTest::newRow("records run together shifted by their first field, a record after them")
            << corrida + registro("OPE", "0903", "K5RE") + "<EOR>\r\n"
            << 4 << "0 0 0 3" << QStringList{"K5RE|06/01/2024|09:03|20m||||599"};
        // The same, cut in two ways along the run: its first records shifted, its last ones not.
        const QByteArray dos = campo("STATION_CALLSIGN", "S1") + campo("CALL", "K4RA") + campo("TIME_ON", "0900") +
                               "\r\n";
        auto entero = [&](const char *fecha, const char *s, const char *call, const char *hora) {
            return campo("QSO_DATE", fecha) + campo("STATION_CALLSIGN", s) + campo("CALL", call) + campo("TIME_ON", hora) +
                   "\r\n";
        };
        // Shifted by the first record's first fields, a record further on without two of them.
        auto cdtb = [&](const char *call, const char *hora, const char *fecha, const char *banda) {
            QByteArray r;
            if (*call)
                r += campo("CALL", call) + campo("TIME_ON", hora);
            if (*fecha)
                r += campo("QSO_DATE", fecha);
            return r + campo("BAND", banda) + "\r\n";
        };
        QTest::newRow("records run together shifted by their first fields, one without two of them")
            << cdtb("", "", "20240101", "20m") + cdtb("K3RB", "0902", "20240102", "40m") +
                   cdtb("K3RC", "0903", "20240103", "80m") + cdtb("", "", "20240104", "15m") +
                   cdtb("K3RE", "0905", "20240105", "10m") + cdtb("K3RF", "0906", "20240106", "6m") +
                   campo("CALL", "K3RG") + campo("TIME_ON", "0907") + "<EOR>\r\n"
            << 6 << "0 0 0 6" << QStringList{};
        // Neighbours in a run that each lost another field: the parts on the two sides of their
        // cut write their names in no one order, so no cut near them is certain.
        QTest::newRow("records run together, two neighbours each without another field")
            << qso("K3NA", "20240101", "0901", "20m", "CW", campo("RST_SENT", "59") + "\r\n") + campo("CALL", "K3NB") +
                   campo("QSO_DATE", "20240102") + campo("TIME_ON", "0902") + campo("MODE", "CW") +
                   campo("RST_SENT", "57") + "\r\n" + campo("CALL", "K3NC") + campo("QSO_DATE", "20240103") +
                   campo("TIME_ON", "0903") + campo("BAND", "40m") + campo("RST_SENT", "55") + "\r\n" +
                   qso("K3ND", "20240104", "0904", "80m", "CW", campo("RST_SENT", "53") + "<EOR>\r\n")
            << 4 << "0 0 0 4" << QStringList{};
        QTest::newRow("records run together, cut in two ways along the run")
            << dos + entero("20240102", "S2", "K4RB", "0901") + entero("20240103", "S3", "K4RC", "0902") +
                   campo("QSO_DATE", "20240104") + "\r\n" + entero("20240105", "S5", "K4RE", "0904") +
                   entero("20240106", "S6", "K4RF", "0905") + "<EOR>\r\n"
            << 5 << "0 0 0 5" << QStringList{};
    }
}

void TstLector::loQueElArchivoTiene() {
    QFETCH(QByteArray, texto);
    QFETCH(int, registros);
    QFETCH(QString, errores);
    QFETCH(QStringList, guardados);
    const Lectura l = leer(texto, {});
    QStringList leidos;
    for (const QSOImportado &q : l.staged)
        leidos << QStringList{q.estacion, q.fecha, q.hora, q.banda, q.modo, q.obs, q.sugrid, q.rsr}.join('|');
    QCOMPARE(leidos, guardados);
    QCOMPARE(l.errores, errores);
    QCOMPARE(l.archivo.registros.size(), registros);
}

// Long runs of records that no "<EOR>" ends, some without a key, in several field orders: every
// record is counted, whatever the file's length. A key lost in the middle of a record leaves every
// cut certain, and each other record is read exactly. A key lost at a record's end leaves that
// field free to end one record or begin the next from there on: the records on the far side of
// the lost keys, and the one or two beside them, are counted, not stored. A key lost at a record's
// start makes the walk from the start read every record after it shifted by one field, which a
// run whose first record lost its first fields shows too: the whole run is counted, not stored.
void TstLector::registrosSinEorConClavesPerdidas_data() {
    QTest::addColumn<QByteArrayList>("orden");
    QTest::addColumn<int>("cuantos");
    QTest::addColumn<QByteArray>("perdida");
    const QByteArrayList cdt = {"CALL", "QSO_DATE", "TIME_ON", "BAND", "MODE", "RST_SENT"};
    const QByteArrayList tcd = {"TIME_ON", "CALL", "QSO_DATE", "MODE", "BAND", "RST_SENT"};
    const QByteArrayList bdc = {"BAND", "QSO_DATE", "RST_SENT", "CALL", "MODE", "TIME_ON"};
    QTest::newRow("call first, 1,200 records, time lost") << cdt << 1200 << QByteArray("TIME_ON");
    QTest::newRow("call first, 400 records, time lost") << cdt << 400 << QByteArray("TIME_ON");
    QTest::newRow("time first, 1,200 records, time lost") << tcd << 1200 << QByteArray("TIME_ON");
    QTest::newRow("time first, 1,200 records, date lost") << tcd << 1200 << QByteArray("QSO_DATE");
    QTest::newRow("band first, 1,200 records, call lost") << bdc << 1200 << QByteArray("CALL");
    QTest::newRow("band first, 3,000 records, time lost") << bdc << 3000 << QByteArray("TIME_ON");
}

void TstLector::registrosSinEorConClavesPerdidas() {
    QFETCH(QByteArrayList, orden);
    QFETCH(int, cuantos);
    QFETCH(QByteArray, perdida);
    auto valor = [](const QByteArray &nombre, int i) -> QByteArray {
        if (nombre == "CALL")
            return "K" + QByteArray::number(100000 + i);
        if (nombre == "QSO_DATE")
            return QDate(2020, 1, 1).addDays(i).toString("yyyyMMdd").toLatin1();
        if (nombre == "TIME_ON")
            return QTime(0, 0).addSecs(60 * (i % 1440)).toString("hhmm").toLatin1();
        if (nombre == "BAND")
            return i % 2 ? "20m" : "40m";
        if (nombre == "MODE")
            return i % 3 ? "SSB" : "CW";
        return "5" + QByteArray::number(i % 10);
    };
    QByteArray texto;
    for (int i = 0; i < cuantos; ++i) {
        for (const QByteArray &n : orden)
            if (!(n == perdida && i % 97 == 96)) {
                const QByteArray v = valor(n, i);
                texto += '<' + n + ':' + QByteArray::number(v.size()) + '>' + v;
            }
        texto += "\r\n";
    }
    const Lectura l = leer(texto, {});
    const int primera = 96, ultima = cuantos - 1 - (cuantos % 97); // the first and last records without the key
    auto cierto = [&](int i) {
        if (perdida == orden.first())
            return false;
        if (perdida == orden.last())
            return i > ultima + 1;
        return i % 97 != 96;
    };
    int ciertos = 0;
    for (int i = 0; i < cuantos; ++i)
        ciertos += cierto(i);
    QCOMPARE(l.archivo.registros.size(), qsizetype(cuantos));
    QCOMPARE(l.errores, QStringLiteral("0 0 0 %1").arg(cuantos - ciertos));
    QCOMPARE(l.staged.size(), qsizetype(ciertos));
    for (int i = 0, j = 0; i < cuantos; ++i) {
        if (!cierto(i))
            continue;
        const QSOImportado &q = l.staged[j++];
        QCOMPARE(q.estacion, QString::fromLatin1(valor("CALL", i)));
        QCOMPARE(q.hora, QTime(0, 0).addSecs(60 * (i % 1440)).toString("hh:mm"));
        QCOMPARE(q.fecha, QDate(2020, 1, 1).addDays(i).toString("dd/MM/yyyy"));
        QCOMPARE(q.banda, QString::fromLatin1(valor("BAND", i)));
        QCOMPARE(q.rse, QString::fromLatin1(valor("RST_SENT", i)));
    }
}

// Every run of three records that lost their "<EOR>"s, written in one of four field orders, each
// record with any of its keys lost but one and BAND and MODE each written or not, every value its own: no
// stored QSO holds another record's field, save where no text can tell (two neighbours that write
// no field in common, read as one QSO; a run whose fewest reading is records all written in one
// order, a name left out of some; a stretch that writes no key twice, read as one record that
// writes its other fields twice).
void TstLector::corridasDeTres() {
    const QList<QByteArrayList> ordenes = {{"CALL", "QSO_DATE", "TIME_ON", "BAND", "MODE"},
                                           {"TIME_ON", "CALL", "QSO_DATE", "MODE", "BAND"},
                                           {"BAND", "QSO_DATE", "CALL", "MODE", "TIME_ON"},
                                           {"MODE", "QSO_DATE", "TIME_ON", "CALL", "BAND"}};
    // Each record's value of each field, told apart from every other record's.
    auto valor = [](const QByteArray &nombre, int r) -> QByteArray {
        if (nombre == "CALL")
            return "K" + QByteArray::number(r + 1) + "AA";
        if (nombre == "QSO_DATE")
            return "2024010" + QByteArray::number(r + 1);
        if (nombre == "TIME_ON")
            return "090" + QByteArray::number(r + 1);
        if (nombre == "BAND")
            return QList<QByteArray>{"20m", "40m", "80m"}[r];
        return QList<QByteArray>{"CW", "SSB", "FT8"}[r];
    };
    long long archivos = 0, fallos = 0;
    QString primero;
    for (const QByteArrayList &orden : ordenes)
        for (int combinacion = 0; combinacion < 32 * 32 * 32; ++combinacion) {
            QByteArray texto;
            bool ok = true;
            QList<std::pair<QByteArray, int>> escritos; // name, record
            for (int r = 0; r < 3; ++r) {
                const int c = (combinacion >> (5 * r)) & 31; // bits 0-2: keys lost, 3: no band, 4: no mode
                if ((c & 7) == 7) // a record keeps a key at least
                    ok = false;
                for (const QByteArray &n : orden) {
                    const int k = n == "CALL" ? 0 : n == "QSO_DATE" ? 1 : n == "TIME_ON" ? 2 : n == "BAND" ? 3 : 4;
                    if (c & (1 << k))
                        continue;
                    const QByteArray v = valor(n, r);
                    texto += '<' + n + ':' + QByteArray::number(v.size()) + '>' + v;
                    escritos.append({n, r});
                }
                texto += r < 2 ? "\r\n" : "<EOR>\r\n";
            }
            if (!ok)
                continue;
            ++archivos;
            // The fewest reading, from the start: all its parts the same names in the same order.
            QList<QByteArrayList> partes{{}};
            for (const auto &[n, r] : escritos) {
                if (partes.last().contains(n))
                    partes.append(QByteArrayList{});
                partes.last() << n;
            }
            // Whether two parts write their names in one order (a name left out on one side).
            auto seguidas = [](const QByteArrayList &a, const QByteArrayList &b) {
                const QByteArrayList &l = a.size() >= b.size() ? a : b, &c = a.size() >= b.size() ? b : a;
                for (qsizetype i = 0; i < l.size(); ++i) // a name left out
                    if (l.size() == c.size() + 1 && QByteArrayList(l).mid(0, i) + l.mid(i + 1) == c)
                        return true;
                return l == c;
            };
            // Every part the longest part's order, or it with one name left out.
            QByteArrayList larga;
            for (const QByteArrayList &p : partes)
                if (p.size() > larga.size())
                    larga = p;
            bool unOrden = true;
            for (const QByteArrayList &p : partes)
                unOrden = unOrden && seguidas(larga, p);
            // No key written twice: the stretch is one record, each field at its first occurrence
            // (a record may write any other field twice).
            const bool unRegistro = std::count_if(escritos.cbegin(), escritos.cend(), [](const auto &e) { return e.first == "CALL"; }) <= 1 &&
                                    std::count_if(escritos.cbegin(), escritos.cend(), [](const auto &e) { return e.first == "QSO_DATE"; }) <= 1 &&
                                    std::count_if(escritos.cbegin(), escritos.cend(), [](const auto &e) { return e.first == "TIME_ON"; }) <= 1;
            const Lectura l = leer(texto, {});
            for (const QSOImportado &q : l.staged) {
                const std::pair<QByteArray, QString> campos[] = {
                    {"CALL", q.estacion}, {"QSO_DATE", q.fecha.mid(6) + q.fecha.mid(3, 2) + q.fecha.left(2)},
                    {"TIME_ON", q.hora.left(2) + q.hora.mid(3)}, {"BAND", q.banda}, {"MODE", q.modo}};
                QSet<int> de;
                bool ajeno = false; // a value no record wrote
                for (const auto &[n, v] : campos) {
                    int fuente = -1;
                    for (const auto &[en, er] : escritos)
                        if (en == n && QString::fromLatin1(valor(n, er)) == v)
                            fuente = er;
                    if (fuente >= 0)
                        de.insert(fuente);
                    else if (!v.isEmpty() && n != "BAND" && n != "MODE")
                        ajeno = true;
                }
                bool permitido = de.size() <= 1;
                if (de.size() == 2) { // neighbours writing no field in common
                    const QList<int> dos = de.values();
                    const int a = std::min(dos[0], dos[1]), b = std::max(dos[0], dos[1]);
                    bool comun = false;
                    for (const auto &[n, r] : escritos)
                        comun = comun || (r == a && std::any_of(escritos.cbegin(), escritos.cend(),
                                                                [&](const auto &e) { return e.second == b && e.first == n; }));
                    permitido = b == a + 1 && !comun;
                }
                permitido = (permitido || unOrden || unRegistro) && !ajeno;
                if (!permitido && fallos++ == 0)
                    primero = QString::fromLatin1(texto) + " -> " + q.estacion + " " + q.fecha + " " + q.hora + " " +
                              q.banda + " " + q.modo;
            }
        }
    QVERIFY2(fallos == 0, qPrintable(QStringLiteral("%1 of %2 files: %3").arg(fallos).arg(archivos).arg(primero)));
}

QTEST_GUILESS_MAIN(TstLector)
#include "tst_lector.moc"

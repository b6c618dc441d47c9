// The log search without its window: filters, patterns, queries and the rows they list.
#include "LogDeBusqueda.h"
#include "ProgramaDePrueba.h"
#include "search/Busqueda.h"

#include <QSqlQuery>
#include <QtTest>

// Lets both types be QtTest data columns, fetched with QFETCH.
Q_DECLARE_METATYPE(FiltrosBusqueda)
Q_DECLARE_METATYPE(ResultadoBusqueda::Fallo)

namespace {
// What one search handed back: ids from cell 1 and the cells as text, in the order the callback
// received them, plus the result.
struct Listado {
    QList<int> ids;
    QList<QStringList> filas;
    ResultadoBusqueda r;
};

Listado buscar(ProgramaDePrueba &t, const FiltrosBusqueda &f) {
    Listado l;
    l.r = EjecutarBusqueda(t.p(), f, [&](const CeldasFila &c) {
        // Cell 1 holds the QSO id, as the expected rows below show with "1" in that place.
        l.ids << c[1].toInt();
        l.filas << CeldasALista(c);
    });
    return l;
}

// Applies one lambda to default filters so each data row fits on one line.
FiltrosBusqueda con(std::function<void(FiltrosBusqueda &)> poner) {
    FiltrosBusqueda f;
    poner(f);
    return f;
}
} // namespace

// Every test loads the fixture into a fresh ProgramaDePrueba, so no test sees another's rows.
class TstBusqueda : public QObject {
    Q_OBJECT
private slots:
    // Each filter alone and together, over the fixture log (ids newest first).
    void filtros_data() {
        QTest::addColumn<FiltrosBusqueda>("filtros");
        QTest::addColumn<QList<int>>("ids");
        using F = FiltrosBusqueda &;
        // Newest first means by date, not by the date's text: 31/12/2023 lies after 01/01/2024.
        QTest::newRow("sin filtros, sin cabecera ni otros logs") << FiltrosBusqueda{} << QList<int>{1, 6, 3, 7, 2, 5, 4};
        // micall is matched regardless of case: "q1bbb" finds QSO 4.
        QTest::newRow("mi señal, sin mayusculas") << con([](F f) { f.micall = "q1bbb"; }) << QList<int>{4};
        QTest::newRow("operador") << con([](F f) { f.operador = "Q1OP"; }) << QList<int>{3};
        QTest::newRow("corresponsal exacto") << con([](F f) { f.estacion = "LU1ABC"; }) << QList<int>{1};
        // Without a wildcard the call must match whole, so "LU1" finds nothing; "*" stands for any
        // run and "?" for one character.
        QTest::newRow("corresponsal sin comodin no es prefijo") << con([](F f) { f.estacion = "LU1"; }) << QList<int>{};
        QTest::newRow("corresponsal LU*") << con([](F f) { f.estacion = "LU*"; }) << QList<int>{1, 6, 3, 4};
        QTest::newRow("corresponsal con ?") << con([](F f) { f.estacion = "L??ABC"; }) << QList<int>{1};
        QTest::newRow("modo") << con([](F f) { f.modo = "cw"; }) << QList<int>{6, 2};
        QTest::newRow("banda") << con([](F f) { f.banda = "20M"; }) << QList<int>{1, 6, 4};
        // The band is not trimmed: "20M" matches the stored "20m" rows, "20M " none.
        QTest::newRow("banda con blanco no recortado") << con([](F f) { f.banda = "20M "; }) << QList<int>{};
        QTest::newRow("observaciones en cualquier parte") << con([](F f) { f.obs = "qso"; }) << QList<int>{1};
        // "%", "_", "[" and the apostrophe typed in the observations are matched as themselves.
        QTest::newRow("% literal") << con([](F f) { f.obs = "%"; }) << QList<int>{2};
        QTest::newRow("_ literal") << con([](F f) { f.obs = "_"; }) << QList<int>{3, 5};
        QTest::newRow("apostrofo") << con([](F f) { f.obs = "o'c"; }) << QList<int>{3};
        QTest::newRow("corchete literal") << con([](F f) { f.obs = "[t"; }) << QList<int>{5};
        // A backslash is no escape either, so "\%" asks for a backslash followed by a percent sign
        // and finds nothing.
        QTest::newRow("barra invertida no es escape") << con([](F f) { f.obs = "\\%"; }) << QList<int>{};
        // Case is folded on accented letters too, but ñ and n stay different; "?" takes the ñ as
        // one character.
        QTest::newRow("acento sin importar mayusculas") << con([](F f) { f.obs = "año"; }) << QList<int>{4};
        QTest::newRow("sin acento no es lo mismo") << con([](F f) { f.obs = "ano"; }) << QList<int>{};
        QTest::newRow("comodin en lugar de la enie") << con([](F f) { f.obs = "A?O*"; }) << QList<int>{4};
        QTest::newRow("SOTA") << con([](F f) { f.sota = true; }) << QList<int>{6, 4};
        QTest::newRow("MY SOTA") << con([](F f) { f.mysota = true; }) << QList<int>{4};
        QTest::newRow("POTA") << con([](F f) { f.pota = true; }) << QList<int>{7, 5};
        QTest::newRow("MY POTA") << con([](F f) { f.iota = true; }) << QList<int>{5};
        QTest::newRow("S2S") << con([](F f) { f.s2s = true; }) << QList<int>{4};
        QTest::newRow("P2P") << con([](F f) { f.p2p = true; }) << QList<int>{5};
        // Setting s2s with sota lists the same rows as s2s alone.
        QTest::newRow("S2S con SOTA") << con([](F f) { f.s2s = f.sota = true; }) << QList<int>{4};
        QTest::newRow("satelite") << con([](F f) { f.satelite = true; }) << QList<int>{3};
        QTest::newRow("señal y banda") << con([](F f) { f.micall = "Q1AAA"; f.banda = "20m"; }) << QList<int>{1, 6};
        QTest::newRow("SOTA y señal") << con([](F f) { f.sota = true; f.micall = "Q1AAA"; }) << QList<int>{6};
        // Both date limits include their own day, a range that ends before it starts lists
        // nothing, and blanks around or missing zeros still read as 01/02/2024.
        QTest::newRow("desde") << con([](F f) { f.desde = "01/02/2024"; }) << QList<int>{1, 6, 3, 7};
        QTest::newRow("hasta") << con([](F f) { f.hasta = "01/01/2024"; }) << QList<int>{2, 5, 4};
        QTest::newRow("desde y hasta el mismo dia") << con([](F f) { f.desde = f.hasta = "05/03/2024"; })
                                                    << QList<int>{1, 6};
        QTest::newRow("desde despues de hasta") << con([](F f) { f.desde = "01/01/2024"; f.hasta = "31/12/2023"; })
                                                << QList<int>{};
        QTest::newRow("fecha con blancos alrededor") << con([](F f) { f.desde = " 1/2/2024 "; }) << QList<int>{1, 6, 3, 7};
        QTest::newRow("argentinos, todos") << con([](F f) { f.soloArgentinos = true; }) << QList<int>{1, 6, 3, 7, 4};
        // estado narrows only the Argentine listing; the row below shows it alone leaves all seven
        // rows.
        QTest::newRow("argentinos, confirmados")
            << con([](F f) { f.soloArgentinos = true; f.estado = EstadoBuscado::Confirmados; }) << QList<int>{3, 4};
        QTest::newRow("argentinos, subidos")
            << con([](F f) { f.soloArgentinos = true; f.estado = EstadoBuscado::Subidos; }) << QList<int>{1, 7};
        QTest::newRow("argentinos, no subidos")
            << con([](F f) { f.soloArgentinos = true; f.estado = EstadoBuscado::NoSubidos; }) << QList<int>{6};
        QTest::newRow("la opcion sola no filtra")
            << con([](F f) { f.estado = EstadoBuscado::Confirmados; }) << QList<int>{1, 6, 3, 7, 2, 5, 4};
        QTest::newRow("argentinos confirmados desde")
            << con([](F f) {
                   f.soloArgentinos = true;
                   f.estado = EstadoBuscado::Confirmados;
                   f.desde = "01/02/2024";
               })
            << QList<int>{3};
    }
    void filtros() {
        QFETCH(FiltrosBusqueda, filtros);
        QFETCH(QList<int>, ids);
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        const Listado l = buscar(t, filtros);
        QCOMPARE(l.r.fallo, ResultadoBusqueda::Fallo::Ninguno);
        QCOMPARE(l.ids, ids);
        // listadas counts the rows handed to the callback, so it must equal the number of ids.
        QCOMPARE(l.r.listadas, static_cast<long long>(ids.size()));
    }

    // A date limit that is no date stops the search when a row reaches its test, not before.
    void fechaInvalida_data() {
        QTest::addColumn<FiltrosBusqueda>("filtros");
        QTest::addColumn<ResultadoBusqueda::Fallo>("fallo");
        using F = FiltrosBusqueda &;
        using R = ResultadoBusqueda::Fallo;
        // A limit of only blanks is a fault.
        QTest::newRow("desde") << con([](F f) { f.desde = "31/02/2024"; }) << R::FechaDesde;
        QTest::newRow("desde en blanco") << con([](F f) { f.desde = "   "; }) << R::FechaDesde;
        // desde is tested before hasta: a bad desde wins over a good hasta.
        QTest::newRow("desde mala, hasta buena") << con([](F f) { f.desde = "?"; f.hasta = "01/01/2000"; }) << R::FechaDesde;
        QTest::newRow("hasta") << con([](F f) { f.desde = "01/01/2000"; f.hasta = "1/13/2024"; }) << R::FechaHasta;
        // With desde in 2030 every row fails it before hasta is read, and with "NADIE" no row
        // passes the call, so the bad limit is never met and there is no fault.
        QTest::newRow("ninguna fila llega a hasta") << con([](F f) { f.desde = "01/01/2030"; f.hasta = "x"; }) << R::Ninguno;
        QTest::newRow("ninguna fila llega a desde") << con([](F f) { f.estacion = "NADIE"; f.desde = "x"; }) << R::Ninguno;
    }
    void fechaInvalida() {
        QFETCH(FiltrosBusqueda, filtros);
        QFETCH(ResultadoBusqueda::Fallo, fallo);
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        const Listado l = buscar(t, filtros);
        QCOMPARE(l.r.fallo, fallo);
        // No row is listed in any of these cases, faulted or not.
        QCOMPARE(l.ids, QList<int>{});
    }

    // The query text shown to the operator keeps the log's own syntax, apostrophes doubled.
    void textoDeLaConsulta() {
        // c.texto is the text shown, in the log's own form: patterns upper-cased with "*",
        // apostrophes doubled, s2s adding a second [SOTA] test; the comparison is exact, blanks
        // included.
        FiltrosBusqueda f;
        f.estacion = "lu*";
        f.obs = "o'c";
        f.sota = f.s2s = f.satelite = true;
        const ConsultaBusqueda c = ConsultaDeFiltros("Log 'uno'", f);
        QCOMPARE(c.texto, QString("SELECT * FROM Tabla1 WHERE [Nombre Log]='Log ''uno''' and [Modo]<>''"
                                  "AND [Estacion] LIKE 'LU*' AND [Obs] LIKE '*O''C*' AND [SOTA] <>''"
                                  "AND [MYSOTA] <>'' AND [SOTA] <>''AND [Nombre_Sat] <>''  ORDER BY [Fecha] desc, [Hora] desc"));
        // Nothing typed reaches the SQL text: the log name and the patterns are bound.
        QVERIFY(!c.sql.contains("uno"));
        QVERIFY(!c.sql.contains("LU"));
        // The bound values are the log name and the LIKE patterns, apostrophes single since
        // nothing is quoted: "LU%" for the call, "%O'C%" for anywhere in the observations.
        QCOMPARE(c.valores, QVariantList({"Log 'uno'", "LU%", "%O'C%"}));
        // The full-log text puts the Modo test before the log name and writes DESC.
        QCOMPARE(ConsultaLogCompleto("Log 'uno'").texto,
                 QString("SELECT * FROM Tabla1 WHERE [Modo]<>'' and [Nombre Log]='Log ''uno''' ORDER BY [Fecha] DESC, "
                         "[Hora] DESC"));
    }

    void patrones_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("like");
        // PatronLike turns "*" into "%" and "?" into "_".
        QTest::newRow("comodines") << "L*?X" << "L%_X";
        // Literal "%", "_" and backslash each get a backslash before them, while "[" and the
        // apostrophe pass unchanged.
        QTest::newRow("literales") << "100%_\\[x]'" << "100\\%\\_\\\\[x]'";
        // A letter outside ASCII becomes "_": "AÑO" gives "A_O".
        QTest::newRow("letra acentuada") << QString::fromUtf8("AÑO") << "A_O";
    }
    void patrones() {
        QFETCH(QString, tecleado);
        QFETCH(QString, like);
        QCOMPARE(PatronLike(tecleado), like);
    }

    // The whole log in the opening form: every column, the time without seconds, Null as empty,
    // the reference columns trimmed; the filtered search writes the upload state as a number.
    void filasDelLog() {
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        QList<QStringList> filas;
        const ResultadoBusqueda r = ListarLogCompleto(t.p(), [&](const CeldasFila &c) { filas << CeldasALista(c); });
        QCOMPARE(r.fallo, ResultadoBusqueda::Fallo::Ninguno);
        QCOMPARE(r.listadas, 7LL);
        QCOMPARE(filas.size(), 7);
        // QSO 1 in full: 22 cells, the time cut to "14:07", the upload state "1" at index 15, and
        // empty cells where no value is stored.
        QCOMPARE(filas[0], QStringList({"nombre1", "1", "LU1ABC", "20m", "14.200", "SSB", "59", "57", "05/03/2024",
                                        "14:07", "Q1AAA", "Q1AAA", "tnx qso", "GF05", "FF95", "1", "", "Capital", "",
                                        "", "", ""}));
        // The third row is QSO 3; index 16 holds its satellite, as LeerFilaQSO also shows.
        QCOMPARE(filas[2].mid(15), QStringList({"2", "SAT-1", "Buenos Aires", "", "", "", ""}));
        QCOMPARE(filas[4], QStringList({"nombre1", "2", "EA4XYZ", "40m", "7.020", "CW", "599", "599", "01/01/2024",
                                        "10:00", "Q1AAA", "Q1AAA", "100% copy", "", "", "0", "", "", "", "", "", ""}));
        QCOMPARE(filas[6].at(15), QString("2"));
        QCOMPARE(filas[6].mid(18), QStringList({"LU/BA-001", "", "", "LU/CB-001"}));
        // The query text names the current log set by the fixture loader.
        QVERIFY(r.textoConsulta.startsWith("SELECT * FROM Tabla1 WHERE [Modo]<>'' and [Nombre Log]='Principal'"));

        const Listado b = buscar(t, FiltrosBusqueda{});
        // The filtered search writes the state as a number: an empty state as "0", a stored "2 "
        // as "2".
        QCOMPARE(b.filas[0].at(15), QString("1"));
        QCOMPARE(b.filas[1].at(15), QString("0")); // empty state
        QCOMPARE(b.filas[6].at(15), QString("2")); // "2 "
        QCOMPARE(b.filas[2].at(17), QString("Buenos Aires"));
    }

    // A log whose name holds an apostrophe and "con" lists its own QSOs.
    void logConComillas() {
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        t->NombreLogActual = "Log con 'comillas'";
        // Only QSO 10 is in that log, and both readers find it, so the apostrophes reach the base
        // as part of the bound name.
        QCOMPARE(buscar(t, {}).ids, QList<int>{10});
        QList<int> ids;
        ListarLogCompleto(t.p(), [&](const CeldasFila &c) { ids << c[1].toInt(); });
        QCOMPARE(ids, QList<int>{10});
    }

    // The dates are read whatever their stored shape; a date that is no date stays as stored.
    void fechaYHora_data() {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("celdaFecha");
        QTest::addColumn<QString>("celdaCorta");
        QTest::addColumn<QString>("celdaHora");
        // FechaDeLista fills missing zeros and reads dashes and blanks as separators; with its
        // second argument true, "03-07 2024" keeps its blank and only the dash becomes a slash.
        QTest::newRow("normales") << "03/07/2024" << "14:05:33" << "03/07/2024" << "03/07/2024" << "14:05";
        QTest::newRow("sin ceros") << "3/7/2024" << "9:05" << "03/07/2024" << "03/07/2024" << "09:05";
        QTest::newRow("con guiones y blancos") << "03-07 2024" << "" << "03/07/2024" << "03/07 2024" << "";
        // Text that is no date or time comes back as stored; HoraDeLista pads the hour and drops
        // seconds, and empty stays empty.
        QTest::newRow("texto") << "ayer" << "x" << "ayer" << "ayer" << "x";
    }
    void fechaYHora() {
        QFETCH(QString, fecha);
        QFETCH(QString, hora);
        QFETCH(QString, celdaFecha);
        QFETCH(QString, celdaCorta);
        QFETCH(QString, celdaHora);
        QCOMPARE(FechaDeLista(fecha), celdaFecha);
        QCOMPARE(FechaDeLista(fecha, true), celdaCorta);
        QCOMPARE(HoraDeLista(hora), celdaHora);
    }

    // The hidden search by own call and operator: the short form, and "Todos" for any value.
    void porEstacionYOperador() {
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        auto listar = [&](const QString &c, const QString &o) {
            QList<QStringList> filas;
            // Each row is cut to its first 17 cells, the short form.
            ListarPorEstacionYOperador(t.p(), c, o, [&](const CeldasFila &f) { filas << CeldasALista(f, 17); });
            return filas;
        };
        QCOMPARE(listar("", "").size(), 0); // empty lists ask for QSOs with neither
        const auto todas = listar("Todos", "Todos");
        QCOMPARE(todas.size(), 7);
        // In this form index 4 and indexes 13 to 16 are empty even where the full log has values
        // there.
        QCOMPARE(todas[0], QStringList({"nombre1", "1", "LU1ABC", "20m", "", "SSB", "59", "57", "05/03/2024", "14:07",
                                        "Q1AAA", "Q1AAA", "tnx qso", "", "", "", ""}));
        const auto bbb = listar("Q1BBB", "Todos");
        QCOMPARE(bbb.size(), 1);
        QCOMPARE(bbb[0].at(1), QString("4"));
        QCOMPARE(listar("Todos", "Q1OP").size(), 1);
        QCOMPARE(listar("Q1AAA", "Q1OP").at(0).at(1), QString("3"));
    }

    void estacionArgentina_data() {
        QTest::addColumn<QString>("senal");
        QTest::addColumn<bool>("argentina");
        // LU and LW calls are Argentine; suffixes after a slash, one or two, keep the answer of
        // the base call, except "/MM", which makes it foreign.
        QTest::newRow("LU") << "LU1ABC" << true;
        QTest::newRow("LW") << "LW5MNO" << true;
        QTest::newRow("extranjera") << "EA4XYZ" << false;
        QTest::newRow("portable en Argentina") << "LU1ABC/D" << true;
        QTest::newRow("maritima") << "LU1ABC/MM" << false;
        QTest::newRow("dos barras, argentina") << "LU1ABC/D/P" << true;
        QTest::newRow("dos barras, extranjera") << "EA4XYZ/P/QRP" << false;
    }
    void estacionArgentina() {
        QFETCH(QString, senal);
        QFETCH(bool, argentina);
        QCOMPARE(EsEstacionArgentina(senal), argentina);
    }

    // One QSO read back by id for the refresh: header rows too, other logs not.
    void leerFila() {
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        // LeerFilaQSO returns the row's cells or nothing: id 8 is a header row with an empty mode,
        // id 9 belongs to another log, 999 does not exist.
        QCOMPARE(LeerFilaQSO(t.p(), 3)->at(16), QString("SAT-1"));
        QCOMPARE(LeerFilaQSO(t.p(), 8)->at(5), QString(""));
        QVERIFY(!LeerFilaQSO(t.p(), 9));
        QVERIFY(!LeerFilaQSO(t.p(), 999));
    }

    // A base without the reference columns is upgraded and searched.
    void baseSinColumnasNuevas() {
        // The base file is made afresh without the reference columns; searching it with the SOTA
        // filter must still succeed and then list its one QSO.
        ProgramaDePrueba t(false);
        QVERIFY(BaseDatos::crearArchivo(t.ruta("base0.mdb"), false));
        t->base().ejecutar("INSERT INTO Tabla1 (Modo, Estacion, Fecha, Hora, \"Nombre Log\") "
                           "VALUES ('SSB','LU1ABC','01/01/2024','10:00','Principal')");
        t->NombreLogActual = "Principal";
        FiltrosBusqueda f;
        f.sota = true;
        QCOMPARE(buscar(t, f).r.fallo, ResultadoBusqueda::Fallo::Ninguno);
        QCOMPARE(buscar(t, {}).ids, QList<int>{1});
    }

    // A worked-call filter with a fixed beginning reads the (log, station) index range, also on
    // a log that makes up most of the table; a pattern that starts with a wildcard cannot.
    void planDeLaBusqueda_data() {
        QTest::addColumn<QString>("estacion");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<bool>("indice");
        QTest::newRow("prefijo") << "LU1*" << "" << true;
        QTest::newRow("prefijo y banda") << "LU1*" << "20M" << true;
        QTest::newRow("completa") << "LU1ABC" << "" << true;
        QTest::newRow("con ? dentro") << "L?1*" << "" << true;
        QTest::newRow("empieza con *") << "*1ABC" << "" << false;
        QTest::newRow("empieza con ?") << "?U1ABC" << "" << false;
    }
    void planDeLaBusqueda() {
        QFETCH(QString, estacion);
        QFETCH(QString, banda);
        QFETCH(bool, indice);
        ProgramaDePrueba t;
        cargarLogDeBusqueda(t);
        // 3000 more Principal QSOs on 20m, LU0AAA to LU9AAA in turn, so the index choice is
        // checked where this log is most of the table.
        t->base().transaccion([&] {
            for (int i = 0; i < 3000; ++i)
                t->base().ejecutar("INSERT INTO Tabla1 (Modo, Banda, Estacion, Fecha, Hora, \"Nombre Log\") "
                                   "VALUES ('SSB', '20m', ?, '01/01/2020', '10:00', 'Principal')",
                                   {QStringLiteral("LU%1AAA").arg(i % 10)});
        });
        FiltrosBusqueda f;
        f.estacion = estacion;
        f.banda = banda;
        const QString plan = PlanDeBusqueda(t.p(), f);
        // The fixed start before the first wildcard bounds the range: "L?1*" still has "L", while
        // a leading "*" or "?" leaves nothing to bound and the table is scanned.
        QCOMPARE(plan.contains("USING INDEX t1_log_estacion (Nombre Log=? AND Estacion>? AND Estacion<?)"), indice);
        QCOMPARE(plan.contains("SCAN Tabla1"), !indice);
        // The listed rows are those of the plain reading.
        FuenteLista fuente;
        QCOMPARE(PrepararBusqueda(t.p(), f, fuente).fallo, ResultadoBusqueda::Fallo::Ninguno);
        // The ids read through the prepared list source in default order must equal those of the
        // plain search, and must not be empty, or the comparison would prove nothing.
        const std::vector<long long> ids = IdsDeLista(t.p(), fuente, OrdenPredeterminado());
        QList<int> esperados;
        EjecutarBusqueda(t.p(), f, [&](const CeldasFila &c) { esperados << c[1].toInt(); });
        QCOMPARE(QList<int>(ids.begin(), ids.end()), esperados);
        QVERIFY(!esperados.isEmpty());
    }

    // A base that cannot be read is reported, not thrown.
    void baseFaltante() {
        // No base file is made here, so the search reports Fallo::Base with the file's name in the
        // error.
        ProgramaDePrueba t(false);
        t->NombreLogActual = "Principal";
        const Listado l = buscar(t, {});
        QCOMPARE(l.r.fallo, ResultadoBusqueda::Fallo::Base);
        QVERIFY(l.r.error.contains("base0.mdb"));
    }
};

QTEST_MAIN(TstBusqueda)
#include "tst_busqueda.moc"

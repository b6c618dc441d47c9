/*
 * Builds and runs the searches of the log list over Tabla1. The query builders fill a
 * ConsultaBusqueda with parameterised SQL, its bound values, the bare condition for reuse, the
 * patterns that only code can check, and a bracketed text of the query for display. Each row comes
 * back as one packed text; Lector splits it with partir, and Armador turns the raw cells into list
 * cells with normalised dates and times. A search either streams every row to a sink, or prepares
 * a FuenteLista whose condition later reads ids, pages or a FlujoLista in any column order.
 * Filters applied in code run once, and the ids of the rows that pass are stored in a temporary
 * table.
 */
#include "Busqueda.h"

#include "app/Programa.h"
#include "app/Texto.h"
#include "logstore/BaseDatos.h"
#include "logstore/Estructura.h"
#include "logstore/ReglasSenal.h"
#include "platform/Runtime.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {
// FilaQSO columns of the text filters.
enum ColumnaFila { cEstacion = 2, cBanda = 3, cModo = 5, cFecha = 8, cHora = 9, cMyCall = 10, cOperador = 11,
                   // Values are cell positions in FilaQSO and in the packed row. Cell 1 is id, and
                   // the rest follow the column order of seleccion().
                   cObs = 12, cPvO = 15 };

// id comes last, so rows with the same date and hour still have a fixed order.
const QString kOrden = QStringLiteral(" ORDER BY " FECHA_ORDEN " DESC, Hora DESC, id DESC");
// ASCII unit separator. A stored value that contains it makes partir reject the whole row.
constexpr QChar kSeparador(0x1f);

// Every fill reads one text a row: the 21 columns of FilaQSO from id to MYSOTA, joined by a
// separator (a Null column gives an empty text), so the driver makes one string a row.
QString seleccion() {
    // Built once: 21 "%s" joined by the separator. The text ends in " FROM Tabla1 ", and both
    // ejecutarUnaVez and seleccionConClave find that exact text to edit the statement.
    static const QString s = [] {
        QString formato = QStringLiteral("%s");
        for (int i = 1; i < 21; ++i)
            formato += kSeparador + QStringLiteral("%s");
        return QStringLiteral("SELECT printf('") + formato +
               QStringLiteral("', id, Estacion, Banda, Frecuencia, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, "
                              "Obs, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA) FROM Tabla1 ");
    }();
    return s;
}

QString comillas(const QString &s) {
    // Doubles single quotes for the display text only. The statements that actually run take their
    // values as bound parameters.
    QString t = s;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return t;
}

// A text as a bound value: never Null, so a comparison with an empty text stays a comparison.
QVariant texto(const QString &s) { return s.isNull() ? QVariant(QString::fromLatin1("", 0)) : QVariant(s); }

// A query that returns most of the table is read in the table's own order and sorted by the
// engine afterwards: far quicker than one index step and one table lookup per row.
bool recorrerTabla(Programa &p, const ConsultaBusqueda &c) {
    // A query by id, or one that the Estacion index can narrow, is never read by walking the
    // table.
    if (c.porId || c.indiceEstacion)
        return false;
    // The largest id stands for the size of the table.
    QSqlQuery t = p.base().ejecutar(QStringLiteral("SELECT max(id) FROM Tabla1"));
    const long long total = t.next() ? t.value(0).toLongLong() : 0;
    long long filas = 0;
    // With no date limits, the count is every QSO of the log.
    if (c.claveDesde.isEmpty() && c.claveHasta.isEmpty()) {
        filas = p.base().contarQSOs(p.NombreLogActual);
    } else {
        // The rows within the dates, counted on the date index alone.
        QSqlQuery q = p.base().ejecutar(
            QStringLiteral("SELECT count(*) FROM Tabla1 WHERE \"Nombre Log\"=? AND Modo<>'' AND " FECHA_ORDEN
                           ">=? AND " FECHA_ORDEN "<=?"),
            {texto(p.NombreLogActual), c.claveDesde,
             c.claveHasta.isEmpty() ? QStringLiteral("99999999") : c.claveHasta});
        filas = q.next() ? q.value(0).toLongLong() : 0;
    }
    // For example, 3000 rows out of a max id of 10000 gives 12000 ≥ 10000, so the table is walked.
    // 2000 rows or fewer never walk the table, however small it is.
    return filas > 2000 && filas * 4 >= total;
}

QSqlQuery ejecutarUnaVez(Programa &p, const ConsultaBusqueda &c) {
    QString sql = c.sql;
    if (recorrerTabla(p, c))
        sql.replace(QStringLiteral(" FROM Tabla1 "), QStringLiteral(" FROM Tabla1 NOT INDEXED "));
    return p.base().ejecutar(sql, c.valores);
}

QSqlQuery ejecutar(Programa &p, const ConsultaBusqueda &c) {
    try {
        return ejecutarUnaVez(p, c);
    } catch (const ErrorBase &e) {
        // Only a missing column leads to the upgrade. Any other error goes up unchanged, and so
        // does a failure of the second attempt.
        if (!e.faltaColumna)
            throw;
    }
    // A base that predates the reference columns: upgrade it and run the query again.
    ActualizarEstructuraBase(p);
    return ejecutarUnaVez(p, c);
}

using cadenas::digitos;
using cadenas::sinBlancos;

// Callers check the digits with digitos first, so toInt never gets text it cannot read here.
int numero(QStringView s) { return s.toInt(); }

// A stored date already in the list's form, which most are.
bool fechaDeLista(QStringView s) {
    if (s.size() != 10 || s[2] != QLatin1Char('/') || s[5] != QLatin1Char('/') || !digitos(s, 0, 2) ||
        !digitos(s, 3, 2) || !digitos(s, 6, 4))
        return false;
    // The right shape is not enough. "31/02/2024" has it, fails isValid, and goes through
    // FechaDeLista instead.
    return QDate::isValid(numero(s.mid(6, 4)), numero(s.mid(3, 2)), numero(s.mid(0, 2)));
}

// "hh:mm" or "hh:mm:ss" with two-digit parts: the list shows its first five characters.
bool horaDeLista(QStringView s) {
    if ((s.size() != 5 && s.size() != 8) || s[2] != QLatin1Char(':') || !digitos(s, 0, 2) || !digitos(s, 3, 2))
        return false;
    // With seconds present, they must be two digits of at most 59.
    if (s.size() == 8 && (s[5] != QLatin1Char(':') || !digitos(s, 6, 2) || numero(s.mid(6, 2)) > 59))
        return false;
    // "24:00" or "12:60" fail here and go through HoraDeLista instead.
    return numero(s.mid(0, 2)) < 24 && numero(s.mid(3, 2)) < 60;
}

// Splits a packed row into its raw cells 1 to 21; false when a value held the separator.
bool partir(QStringView t, std::array<QStringView, 22> &crudas) {
    qsizetype inicio = 0;
    int c = 1;
    // The pass at i == size closes the last cell. 21 values need exactly 20 separators; one extra
    // separator pushes c past 21 and the row is refused.
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == kSeparador) {
            if (c > 21)
                return false;
            // Slot 0 is never filled; raw cells run from 1 so their indices match the FilaQSO
            // columns.
            crudas[c++] = t.mid(inicio, i - inicio);
            inicio = i + 1;
        }
    }
    return c == 22;
}

// The cells of one row from its raw cells; texts that had to be made are kept in the builder.
class Armador {
public:
    // Cells are views into the packed text held by Lector or into this builder's own strings. They
    // stay valid only until the next row is read or armar runs again, so a sink must copy anything
    // it keeps.
    void armar(const std::array<QStringView, 22> &crudas, FormaFila forma, CeldasFila &celdas) {
        static const QString kIndice = QStringLiteral("nombre1");
        // Cell 0 always holds the same fixed text.
        celdas[0] = kIndice;
        const QStringView fecha = crudas[cFecha];
        const QStringView hora = crudas[cHora];
        if (forma == FormaFila::Corta) {
            for (int c = 1; c < 22; ++c)
                celdas[c] = {};
            // The short form keeps only these columns, untrimmed; every other cell stays empty.
            for (int c : {1, 2, 3, 5, 6, 7, 10, 11, 12})
                celdas[c] = crudas[c];
            // The short form passes true, so the blanks of an unreadable date stay as they are.
            celdas[cFecha] = fechaDeLista(fecha) ? fecha : QStringView(fecha_ = FechaDeLista(fecha.toString(), true));
            celdas[cHora] = horaDeLista(hora) ? hora.left(5) : QStringView(hora_ = HoraDeLista(hora.toString()));
            return;
        }
        for (int c = 1; c < 22; ++c)
            celdas[c] = c >= cPvO ? sinBlancos(crudas[c]) : crudas[c];
        celdas[cFecha] = fechaDeLista(fecha) ? fecha : QStringView(fecha_ = FechaDeLista(fecha.toString()));
        celdas[cHora] = horaDeLista(hora) ? hora.left(5) : QStringView(hora_ = HoraDeLista(hora.toString()));
        if (forma == FormaFila::Busqueda)
            celdas[cPvO] = pvo_ = QString::number(rt::val(crudas[cPvO].toString()));
    }

private:
    // One slot for each made text, so each row overwrites the texts of the row before it.
    QString fecha_, hora_, pvo_;
};

// Reads the rows of a query, as packed rows, through the builder.
struct Lector {
    explicit Lector(QSqlQuery &consulta) : q(consulta) {}
    QSqlQuery &q;
    QString empaquetada;
    std::array<QStringView, 22> crudas{};
    bool siguiente() {
        // A row whose values held the separator is skipped without a word, and reading goes on
        // with the next one.
        while (SiguienteFila(q)) {
            empaquetada = q.value(0).toString();
            if (partir(empaquetada, crudas))
                return true;
        }
        return false;
    }
};

bool pasaVerificacion(const std::array<QStringView, 22> &crudas, const ConsultaBusqueda &c) {
    // Every pattern must match its column. With no patterns, every row passes.
    for (const auto &[columna, patron] : c.verificar)
        if (!CoincidePatron(crudas[columna].toString(), patron))
            return false;
    return true;
}

constexpr int kCadaCuantas = 1000; // rows between two calls of avance
} // namespace

// ---------------------------------------------------------------------------------------------
// Patterns

QString PatronLike(const QString &tecleado) {
    // Typed * and ? become LIKE's % and _. A literal %, _ or backslash is escaped with a
    // backslash, to match the ESCAPE '\' clause. For example, "EA*" gives "EA%" and "50%" gives
    // "50\%". A non-ASCII letter becomes _, because SQLite's LIKE folds case only for ASCII. So
    // "ÑA*" gives "_A%", and CoincidePatron checks the letter afterwards.
    QString s;
    s.reserve(tecleado.size() + 4);
    for (QChar c : tecleado) {
        if (c == QLatin1Char('*'))
            s += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            s += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) {
            s += QLatin1Char('\\');
            s += c;
        } else if (c.unicode() >= 0x80 && c.toUpper() != c.toLower())
            s += QLatin1Char('_'); // a letter LIKE cannot fold: any one character, checked afterwards
        else
            s += c;
    }
    return s;
}

bool PatronNecesitaVerificar(const QString &tecleado) {
    // True exactly when PatronLike would turn some letter into _.
    for (QChar c : tecleado)
        if (c.unicode() >= 0x80 && c.toUpper() != c.toLower())
            return true;
    return false;
}

bool CoincidePatron(const QString &texto, const QString &tecleado) {
    // The whole text must match, regardless of case. "EA*" matches "ea1xyz" but not "xea1". *
    // spans line breaks too.
    QString re;
    for (QChar c : tecleado) {
        if (c == QLatin1Char('*'))
            re += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression r(QRegularExpression::anchoredPattern(re),
                               QRegularExpression::CaseInsensitiveOption |
                                   QRegularExpression::DotMatchesEverythingOption);
    return r.match(texto).hasMatch();
}

// ---------------------------------------------------------------------------------------------
// Queries

ConsultaBusqueda ConsultaLogCompleto(const QString &nombreLog) {
    ConsultaBusqueda c;
    // The condition is kept without WHERE so a FuenteLista can reuse it.
    c.condicion = QStringLiteral("\"Nombre Log\"=? AND Modo<>''");
    c.sql = seleccion() + QStringLiteral("WHERE ") + c.condicion + kOrden;
    c.valores = {texto(nombreLog)};
    // A display form of the query, with bracketed column names and the values quoted inline. It is
    // never executed.
    c.texto = QStringLiteral("SELECT * FROM Tabla1 WHERE [Modo]<>'' and [Nombre Log]='") + comillas(nombreLog) +
              QStringLiteral("' ORDER BY [Fecha] DESC, [Hora] DESC");
    return c;
}

ConsultaBusqueda ConsultaDeFiltros(const QString &nombreLog, const FiltrosBusqueda &f, std::optional<QDate> desde,
                                   std::optional<QDate> hasta) {
    ConsultaBusqueda c;
    QString where = QStringLiteral("WHERE \"Nombre Log\"=? AND Modo<>''");
    c.valores = {texto(nombreLog)};
    c.texto = QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='") + comillas(nombreLog) +
              QStringLiteral("' and [Modo]<>''");

    // An empty filter adds nothing. The typed value is upper-cased, and Obs matches anywhere:
    // "vhf" becomes "*VHF*", then "%VHF%".
    auto filtroTexto = [&](const QString &valor, const char *columna, int celda, bool enCualquierParte) {
        if (valor.isEmpty())
            return;
        const QString v = valor.toUpper();
        const QString patron = enCualquierParte ? QLatin1Char('*') + v + QLatin1Char('*') : v;
        where += QStringLiteral(" AND ") + QLatin1String(columna) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        const QString like = PatronLike(patron);
        c.valores << like;
        // A pattern that starts with a fixed character lets the engine read an index range.
        if (celda == cEstacion && !like.startsWith(QLatin1Char('%')) && !like.startsWith(QLatin1Char('_')))
            c.indiceEstacion = true;
        c.otrosFiltros = true;
        // The pattern goes into verificar in its typed form, with * and ?, for CoincidePatron to
        // check in code.
        if (PatronNecesitaVerificar(patron))
            c.verificar.append({celda, patron});
        c.texto += QStringLiteral("AND [") + QLatin1String(columna) + QStringLiteral("] LIKE '") + comillas(patron) +
                   QStringLiteral("' ");
    };
    filtroTexto(f.micall, "MyCall", cMyCall, false);
    filtroTexto(f.operador, "Operador", cOperador, false);
    filtroTexto(f.estacion, "Estacion", cEstacion, false);
    filtroTexto(f.modo, "Modo", cModo, false);
    filtroTexto(f.banda, "Banda", cBanda, false);
    filtroTexto(f.obs, "Obs", cObs, true);

    // Each checked box requires a non-empty value in its column.
    auto conValor = [&](bool marcado, const char *columna) {
        if (!marcado)
            return;
        where += QStringLiteral(" AND ") + QLatin1String(columna) + QStringLiteral("<>''");
        c.texto += QStringLiteral("AND [") + QLatin1String(columna) + QStringLiteral("] <>''");
        c.otrosFiltros = true;
    };
    conValor(f.pota, "POTA");
    conValor(f.iota, "IOTA");
    conValor(f.sota, "SOTA");
    conValor(f.mysota, "MYSOTA");
    // The S2S, P2P and satellite boxes count as filters too, so with any of them the list is no
    // longer the whole log.
    c.otrosFiltros = c.otrosFiltros || f.s2s || f.p2p || f.satelite;
    if (f.s2s) {
        where += QStringLiteral(" AND MYSOTA<>'' AND SOTA<>''");
        c.texto += QStringLiteral("AND [MYSOTA] <>'' AND [SOTA] <>''");
    }
    if (f.p2p) {
        where += QStringLiteral(" AND IOTA<>'' AND POTA<>''");
        c.texto += QStringLiteral("AND [IOTA] <>'' AND [POTA] <>''");
    }
    if (f.satelite) {
        where += QStringLiteral(" AND Nombre_Sat<>''");
        c.texto += QStringLiteral("AND [Nombre_Sat] <>'' ");
    }
    c.texto += QStringLiteral(" ORDER BY [Fecha] desc, [Hora] desc");

    // The date limits compare chronologically, on stored dates of the "dd/mm/yyyy" form.
    if (desde || hasta)
        where += QStringLiteral(" AND Fecha GLOB '[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]'");
    if (desde) {
        // yyyyMMdd keys sort as text in time order: "20240131" < "20240201".
        c.claveDesde = desde->toString(QStringLiteral("yyyyMMdd"));
        where += QStringLiteral(" AND " FECHA_ORDEN ">=?");
        c.valores << c.claveDesde;
    }
    if (hasta) {
        c.claveHasta = hasta->toString(QStringLiteral("yyyyMMdd"));
        where += QStringLiteral(" AND " FECHA_ORDEN "<=?");
        c.valores << c.claveHasta;
    }
    c.sql = seleccion() + where + kOrden;
    // mid(6) drops the six characters of "WHERE ".
    c.condicion = where.mid(6); // without its "WHERE"

    return c;
}

ConsultaBusqueda ConsultaPorEstacionYOperador(const QString &nombreLog, const QString &micall, const QString &operador) {
    ConsultaBusqueda c;
    QString where = QStringLiteral("WHERE \"Nombre Log\"=? AND Modo<>''");
    c.valores = {texto(nombreLog)};
    c.texto = QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='") + comillas(nombreLog) +
              QStringLiteral("' and [Modo]<>'' ");
    if (micall != QLatin1String("Todos")) {
        where += QStringLiteral(" AND coalesce(MyCall,'') COLLATE NOCASE=?");
        c.valores << texto(micall);
        c.texto += QStringLiteral(" and [MyCall]='") + comillas(micall) + QStringLiteral("' ");
    }
    if (operador != QLatin1String("Todos")) {
        where += QStringLiteral(" AND coalesce(Operador,'') COLLATE NOCASE=?");
        c.valores << texto(operador);
        c.texto += QStringLiteral(" and [Operador]='") + comillas(operador) + QStringLiteral("' ");
    }
    c.texto += QStringLiteral(" order by [Fecha] DESC, [Hora] desc");
    c.sql = seleccion() + where + kOrden;
    c.condicion = where.mid(6);
    c.otrosFiltros = true;
    return c;
}

// ---------------------------------------------------------------------------------------------
// Rows

QString FechaDeLista(const QString &guardada, bool conservarBlancos) {
    // A readable date is rewritten in the list's form. An unreadable one is kept, with each "-"
    // turned into "/" and, unless conservarBlancos, each blank too.
    const QDate d = rt::leerFecha(guardada);
    if (d.isValid())
        return rt::textoFecha(d);
    QString t = guardada;
    t.replace(QLatin1Char('-'), QLatin1Char('/'));
    if (!conservarBlancos)
        t.replace(QLatin1Char(' '), QLatin1Char('/'));
    return t;
}

QString HoraDeLista(const QString &guardada) {
    // An empty time stays empty. A readable time shows as hh:mm with its seconds dropped, and any
    // other text is kept as stored.
    if (guardada.isEmpty())
        return guardada;
    const QTime t = rt::leerHora(guardada);
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : guardada;
}

QStringList CeldasALista(const CeldasFila &c, int cuantas) {
    QStringList l;
    l.reserve(cuantas);
    for (int i = 0; i < cuantas; ++i)
        l << c[i].toString();
    return l;
}

bool EsEstacionArgentina(const QString &estacion) {
    // When ProvinciaDeSenal gives a value, the call is Argentine exactly when that value is
    // non-empty. With no value, only the part before the first "/" goes to SufijoArgentino, so
    // "X/Y/Z" is judged by "X".
    const auto provincia = ProvinciaDeSenal(estacion);
    if (provincia)
        return !provincia->isEmpty();
    // A call with two "/" has no province of its own: it counts by its base call.
    return SufijoArgentino(estacion.section(QLatin1Char('/'), 0, 0)).has_value();
}

bool PasaEstado(const QString &pvo, EstadoBuscado estado) {
    // val reads the leading number: "2" counts as confirmed, "1" as uploaded, and "0", empty or
    // non-numeric text as not uploaded.
    const double n = rt::val(pvo);
    switch (estado) {
    case EstadoBuscado::Todos:
        return true;
    case EstadoBuscado::Confirmados:
        return n == 2;
    case EstadoBuscado::Subidos:
        return n == 1;
    case EstadoBuscado::NoSubidos:
        return n == 0;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Runs

ResultadoBusqueda EjecutarBusqueda(Programa &p, const FiltrosBusqueda &f, const SumideroFilas &fila,
                                   const AvanceFilas &avance) {
    ResultadoBusqueda r;
    // A limit that is no date is told when the first row reaches it; until then the valid limits
    // before it narrow the query.
    const QDate dDesde = rt::leerFecha(f.desde);
    const QDate dHasta = rt::leerFecha(f.hasta);
    const bool malaDesde = !f.desde.isEmpty() && !dDesde.isValid();
    const bool malaHasta = !f.hasta.isEmpty() && !dHasta.isValid();
    std::optional<QDate> limDesde, limHasta;
    if (!f.desde.isEmpty() && !malaDesde)
        limDesde = dDesde;
    if (!malaDesde && !f.hasta.isEmpty() && !malaHasta)
        limHasta = dHasta;
    const ConsultaBusqueda c = ConsultaDeFiltros(p.NombreLogActual, f, limDesde, limHasta);
    r.textoConsulta = c.texto;
    try {
        QSqlQuery q = ejecutar(p, c);
        Lector l(q);
        Armador armador;
        CeldasFila celdas;
        long long leidas = 0;
        if (avance)
            avance(0);
        while (l.siguiente()) {
            if (++leidas % kCadaCuantas == 0 && avance)
                avance(leidas);
            // Patterns are checked before the bad-date test, so a bad limit fails the search only
            // when some row passes the patterns; with none, the search ends with zero rows and no
            // failure.
            if (!pasaVerificacion(l.crudas, c))
                continue;
            if (malaDesde || malaHasta) {
                // The first passing row meets the bad limit, so a failed search never has any rows
                // listed.
                r.fallo = malaDesde ? ResultadoBusqueda::Fallo::FechaDesde : ResultadoBusqueda::Fallo::FechaHasta;
                return r;
            }
            // The Argentine-station and status filters apply only when soloArgentinos is set.
            if (f.soloArgentinos) {
                if (!EsEstacionArgentina(l.crudas[cEstacion].toString()))
                    continue;
                if (!PasaEstado(l.crudas[cPvO].toString(), f.estado))
                    continue;
            }
            armador.armar(l.crudas, FormaFila::Busqueda, celdas);
            fila(celdas);
            ++r.listadas;
        }
        if (avance)
            avance(leidas);
    } catch (const ErrorBase &e) {
        r.fallo = ResultadoBusqueda::Fallo::Base;
        r.error = e.texto;
    }
    return r;
}

namespace {
// Runs like EjecutarBusqueda, but has no filters applied in code and no date checks.
ResultadoBusqueda listar(Programa &p, const ConsultaBusqueda &c, FormaFila forma, const SumideroFilas &fila,
                         const AvanceFilas &avance) {
    ResultadoBusqueda r;
    r.textoConsulta = c.texto;
    try {
        QSqlQuery q = ejecutar(p, c);
        Lector l(q);
        Armador armador;
        CeldasFila celdas;
        long long leidas = 0;
        if (avance)
            avance(0);
        while (l.siguiente()) {
            if (++leidas % kCadaCuantas == 0 && avance)
                avance(leidas);
            armador.armar(l.crudas, forma, celdas);
            fila(celdas);
            ++r.listadas;
        }
        if (avance)
            avance(leidas);
    } catch (const ErrorBase &e) {
        r.fallo = ResultadoBusqueda::Fallo::Base;
        r.error = e.texto;
    }
    return r;
}
} // namespace

ResultadoBusqueda ListarLogCompleto(Programa &p, const SumideroFilas &fila, const AvanceFilas &avance) {
    return listar(p, ConsultaLogCompleto(p.NombreLogActual), FormaFila::Apertura, fila, avance);
}

ResultadoBusqueda ListarPorEstacionYOperador(Programa &p, const QString &micall, const QString &operador,
                                             const SumideroFilas &fila, const AvanceFilas &avance) {
    return listar(p, ConsultaPorEstacionYOperador(p.NombreLogActual, micall, operador), FormaFila::Corta, fila,
                  avance);
}

// The row must belong to the current log, or the result is empty. Database errors are not caught
// here.
std::optional<QStringList> LeerFilaQSO(Programa &p, long long id) {
    ConsultaBusqueda c;
    c.sql = seleccion() + QStringLiteral("WHERE id=? AND \"Nombre Log\"=?");
    c.valores = {id, texto(p.NombreLogActual)};
    // porId keeps recorrerTabla from walking the table for a lookup of one row.
    c.porId = true;
    QSqlQuery q = ejecutar(p, c);
    Lector l(q);
    if (!l.siguiente())
        return std::nullopt;
    Armador armador;
    CeldasFila celdas;
    armador.armar(l.crudas, FormaFila::Apertura, celdas);
    return CeldasALista(celdas);
}

// ---------------------------------------------------------------------------------------------
// Lists read as they are shown

namespace {
// The temp schema belongs to this connection alone.
const QString kTablaIds = QStringLiteral("temp.ListaBusqueda");

QSqlQuery consultar(Programa &p, const QString &sql, const QVariantList &valores) {
    return EjecutarConEstructura(p, sql, valores);
}

// The rows that a pass in code let through, kept where the list's queries can name them; the
// temporary table leaves base0.mdb untouched.
void guardarIds(Programa &p, const std::vector<long long> &ids) {
    p.base().trabajoTemporal([&] {
        // Each call creates the table if it is missing and empties it, so it holds only this
        // search's ids. INSERT OR IGNORE drops a repeated id through the primary key.
        p.base().ejecutar(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ListaBusqueda (id INTEGER PRIMARY KEY)"));
        p.base().ejecutar(QStringLiteral("DELETE FROM ") + kTablaIds);
        QSqlQuery q(p.base().db());
        q.prepare(QStringLiteral("INSERT OR IGNORE INTO ") + kTablaIds + QStringLiteral(" (id) VALUES (?)"));
        for (long long id : ids) {
            q.bindValue(0, id);
            if (!q.exec())
                throw ErrorBase(textoError(q));
        }
    });
}

// The two date limits of Buscar: a limit that is no date is told when the first row reaches it;
// until then the valid limits before it narrow the query.
struct Limites {
    bool malaDesde = false, malaHasta = false;
    std::optional<QDate> desde, hasta;
};
// Follows the same rules as EjecutarBusqueda: a bad start date drops the end limit too.
Limites limites(const FiltrosBusqueda &f) {
    Limites l;
    const QDate dDesde = rt::leerFecha(f.desde);
    const QDate dHasta = rt::leerFecha(f.hasta);
    l.malaDesde = !f.desde.isEmpty() && !dDesde.isValid();
    l.malaHasta = !f.hasta.isEmpty() && !dHasta.isValid();
    if (!f.desde.isEmpty() && !l.malaDesde)
        l.desde = dDesde;
    if (!l.malaDesde && !f.hasta.isEmpty() && !l.malaHasta)
        l.hasta = dHasta;
    return l;
}

QString seleccionConClave() {
    static const QString s = [] {
        QString t = seleccion();
        // The date key, Hora and id are added after the packed text as columns 1 to 3, and
        // LeerPaginaLog reads them as its page position. The match includes the ")" that closes
        // printf.
        t.replace(QStringLiteral(") FROM Tabla1 "), QStringLiteral("), " FECHA_ORDEN ", Hora, id FROM Tabla1 "));
        return t;
    }();
    return s;
}

// For example, 3 gives "?,?,?".
QString marcas(qsizetype n) {
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}
// The statement that reads a list: what (a select over Tabla1 ending in "FROM Tabla1 "), the
// list's condition without the ids in fuera, in the given order.
QSqlQuery consultaDeLista(Programa &p, const QString &que, const FuenteLista &fuente, const QString &orden,
                          const QList<long long> &fuera) {
    // The condition is parenthesised so the added AND applies to all of it. NOT INDEXED goes right
    // after "FROM Tabla1 ".
    QString sql = que + (fuente.recorrer ? QStringLiteral("NOT INDEXED ") : QString()) + QStringLiteral("WHERE (") +
                  fuente.condicion + QLatin1Char(')');
    QVariantList valores = fuente.valores;
    if (!fuera.isEmpty()) {
        // The excluded ids are bound after the condition's own values, in their order.
        sql += QStringLiteral(" AND id NOT IN (") + marcas(fuera.size()) + QLatin1Char(')');
        for (long long id : fuera)
            valores << id;
    }
    sql += QStringLiteral(" ORDER BY ") + orden;
    return consultar(p, sql, valores);
}
} // namespace

FuenteLista FuenteLogCompleto(Programa &p) {
    FuenteLista f;
    f.tipo = FuenteLista::Tipo::LogEntero;
    const ConsultaBusqueda c = ConsultaLogCompleto(p.NombreLogActual);
    f.condicion = c.condicion;
    f.valores = c.valores;
    f.forma = FormaFila::Apertura;
    // Sorted by a column, a log that fills most of the table is read by walking the table.
    try {
        // Whether to walk the table is decided once here, when the list is prepared.
        f.recorrer = recorrerTabla(p, c);
    } catch (const ErrorBase &) {
        f.recorrer = false; // the reading itself reports the failure
    }
    return f;
}

FuenteLista FuentePorEstacionYOperador(Programa &p, const QString &micall, const QString &operador) {
    FuenteLista f;
    f.tipo = FuenteLista::Tipo::Consulta;
    const ConsultaBusqueda c = ConsultaPorEstacionYOperador(p.NombreLogActual, micall, operador);
    f.condicion = c.condicion;
    f.valores = c.valores;
    f.forma = FormaFila::Corta;
    return f;
}

ResultadoBusqueda PrepararBusqueda(Programa &p, const FiltrosBusqueda &f, FuenteLista &fuente,
                                   const AvanceFilas &avance) {
    fuente = FuenteLista{};
    fuente.forma = FormaFila::Busqueda;
    const Limites l = limites(f);
    const ConsultaBusqueda c = ConsultaDeFiltros(p.NombreLogActual, f, l.desde, l.hasta);
    ResultadoBusqueda r;
    r.textoConsulta = c.texto;
    try {
        // Bad date limits, patterns with non-ASCII letters and the Argentine filter all need code.
        // EjecutarBusqueda applies them, and the sink keeps cell 1, the id.
        if (l.malaDesde || l.malaHasta || !c.verificar.isEmpty() || f.soloArgentinos) {
            // Rules applied in code: one pass, and the rows that pass are kept by id.
            std::vector<long long> ids;
            r = EjecutarBusqueda(
                p, f, [&](const CeldasFila &fila) { ids.push_back(fila[1].toLongLong()); }, avance);
            if (r.fallo != ResultadoBusqueda::Fallo::Ninguno)
                return r;
            guardarIds(p, ids);
            fuente.tipo = FuenteLista::Tipo::Ids;
            // Later reads select the stored rows through the temporary table, in whatever order
            // they ask for.
            fuente.condicion = QStringLiteral("id IN (SELECT id FROM ") + kTablaIds + QLatin1Char(')');
            fuente.ids = std::move(ids);
            return r;
        }
        fuente.condicion = c.condicion;
        fuente.valores = c.valores;
        fuente.recorrer = recorrerTabla(p, c);
        // With no filter and no dates, the list is the whole log.
        if (!c.otrosFiltros && !l.desde && !l.hasta) {
            fuente.tipo = FuenteLista::Tipo::LogEntero;
        } else {
            fuente.tipo = FuenteLista::Tipo::Consulta;
        }
    } catch (const ErrorBase &e) {
        fuente = FuenteLista{};
        r.fallo = ResultadoBusqueda::Fallo::Base;
        r.error = e.texto;
    }
    return r;
}

QString PlanDeBusqueda(Programa &p, const FiltrosBusqueda &f) {
    FuenteLista fuente;
    // The result is ignored; after a failure fuente has been reset.
    PrepararBusqueda(p, f, fuente);
    if (fuente.tipo == FuenteLista::Tipo::Vacia)
        return {};
    QSqlQuery q = consultaDeLista(p, QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM Tabla1 "), fuente,
                                  OrdenPredeterminado(), {});
    QStringList pasos;
    // Column 3 of an EXPLAIN QUERY PLAN row is its detail text.
    while (q.next())
        pasos << q.value(3).toString();
    return pasos.join(QLatin1Char('\n'));
}

QString OrdenPredeterminado() { return QStringLiteral(FECHA_ORDEN " DESC, Hora DESC, id DESC"); }

// c is a FilaQSO column. Any column below 2 or above 21 sorts by id; the null entries of the table
// are 0, 1 and 8, all handled before the lookup.
QString OrdenDeColumna(int c, Qt::SortOrder orden) {
    const QString d = orden == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    static const char *columnas[] = {nullptr,  nullptr, "Estacion", "Banda",  "Frecuencia", "Modo",   "RSE",
                                     "RSR",    nullptr, "Hora",     "MyCall", "Operador",   "Obs",    "MiGrid",
                                     "SuGrid", "PvO",   "Nombre_Sat", "Argento", "SOTA",     "IOTA",   "POTA",
                                     "MYSOTA"};
    switch (c) {
    case 1:
        return QStringLiteral("id") + d;
    case 4:
        // The CAST sorts frequencies as numbers, so 7.074 comes before 14.074 in ascending order.
        return QStringLiteral("CAST(Frecuencia AS REAL)") + d + QStringLiteral(", id") + d;
    case 8:
        return QStringLiteral(FECHA_ORDEN) + d + QStringLiteral(", Hora") + d + QStringLiteral(", id") + d;
    default:
        break;
    }
    if (c < 2 || c > 21)
        return QStringLiteral("id") + d;
    const QString col = QLatin1String(columnas[c]);
    // The cells of columns 15 and later are shown trimmed; text sorts without regard to case.
    const QString valor = c >= cPvO ? QStringLiteral("trim(coalesce(%1,''))").arg(col)
                                    : QStringLiteral("coalesce(%1,'')").arg(col);
    // id, in the same direction, breaks ties, so two reads of the same list agree.
    return valor + QStringLiteral(" COLLATE NOCASE") + d + QStringLiteral(", id") + d;
}


std::vector<long long> IdsDeLista(Programa &p, const FuenteLista &fuente, const QString &orden,
                                  const QList<long long> &fuera) {
    std::vector<long long> ids;
    if (fuente.tipo == FuenteLista::Tipo::Vacia)
        return ids;
    // The ids come back in the list's order, without the rows listed in fuera.
    QSqlQuery q = consultaDeLista(p, QStringLiteral("SELECT id FROM Tabla1 "), fuente, orden, fuera);
    while (SiguienteFila(q))
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

void LeerFilasPorId(Programa &p, const long long *ids, int cuantos, FormaFila forma, const SumideroFilas &fila) {
    // Ids go in batches of 500, each bound as its own parameter. With no ORDER BY, each batch's
    // rows arrive in the engine's order, and an id with no row is simply absent.
    constexpr int kTanda = 500;
    Armador armador;
    CeldasFila celdas;
    for (int i = 0; i < cuantos; i += kTanda) {
        const int n = std::min(kTanda, cuantos - i);
        QVariantList valores;
        valores.reserve(n);
        for (int k = 0; k < n; ++k)
            valores << ids[i + k];
        QSqlQuery q = consultar(p, seleccion() + QStringLiteral("WHERE id IN (") + marcas(n) + QLatin1Char(')'),
                                valores);
        Lector l(q);
        while (l.siguiente()) {
            armador.armar(l.crudas, forma, celdas);
            fila(celdas);
        }
    }
}

// Pages are read in two phases, carried across calls in pos. First come the rows with a date key
// and a time, newest first, each page continuing from the last key read. Then come the rows
// missing either, by descending id.
int LeerPaginaLog(Programa &p, PosicionLog &pos, int cuantas, FormaFila forma, const SumideroFilas &fila) {
    int leidas = 0;
    Armador armador;
    CeldasFila celdas;
    std::array<QStringView, 22> crudas{};
    const QVariant log = texto(p.NombreLogActual);
    while (!pos.fin && leidas < cuantas) {
        QString sql = seleccionConClave() + QStringLiteral("WHERE \"Nombre Log\"=? AND Modo<>''");
        QVariantList valores{log};
        if (!pos.nulos) {
            // Newest first on the date index, each page from the key of the last row read.
            sql += QStringLiteral(" AND " FECHA_ORDEN " IS NOT NULL AND Hora IS NOT NULL");
            if (pos.empezada) {
                // The separate <= on the date key lets the engine bound its index range. The
                // row-value comparison takes only rows strictly after the last one read in
                // descending order.
                sql += QStringLiteral(" AND " FECHA_ORDEN "<=? AND (" FECHA_ORDEN ", Hora, id) < (?, ?, ?)");
                valores << pos.fecha << pos.fecha << pos.hora << pos.id;
            }
            sql += QStringLiteral(" ORDER BY ") + OrdenPredeterminado();
        } else {
            sql += QStringLiteral(" AND (" FECHA_ORDEN " IS NULL OR Hora IS NULL)");
            if (pos.empezada) {
                sql += QStringLiteral(" AND id<?");
                valores << pos.id;
            }
            sql += QStringLiteral(" ORDER BY id DESC");
        }
        // LIMIT asks only for the rows still wanted.
        const int pedidas = cuantas - leidas;
        sql += QStringLiteral(" LIMIT ?");
        valores << pedidas;
        QSqlQuery q = consultar(p, sql, valores);
        int n = 0;
        QString empaquetada;
        while (SiguienteFila(q)) {
            ++n;
            // The position moves on even for a row that partir rejects, so the next page does not
            // read it again. Such a row does not count in leidas, so the loop asks for more.
            pos.empezada = true;
            pos.fecha = q.value(1);
            pos.hora = q.value(2);
            pos.id = q.value(3).toLongLong();
            empaquetada = q.value(0).toString();
            if (!partir(empaquetada, crudas))
                continue;
            armador.armar(crudas, forma, celdas);
            fila(celdas);
            ++leidas;
        }
        // Fewer rows than asked means the phase is exhausted. For example, asking 50 and getting
        // 30 switches to the rows without a key, and the loop asks for 20 more; a short read there
        // ends the log.
        if (n < pedidas) {
            if (pos.nulos) {
                pos.fin = true;
            } else {
                pos.nulos = true;
                pos.empezada = false;
            }
        }
    }
    return leidas;
}

struct FlujoLista::Estado {
    // q is declared before l, so l is bound to the moved query held in this struct.
    explicit Estado(QSqlQuery consulta, FormaFila f) : q(std::move(consulta)), l(q), forma(f) {}
    QSqlQuery q;
    Lector l;
    Armador armador;
    FormaFila forma;
};

FlujoLista::FlujoLista(Programa &p, const FuenteLista &fuente, const QString &orden, const QList<long long> &fuera) {
    if (fuente.tipo == FuenteLista::Tipo::Vacia)
        return;
    // An empty source leaves e_ null, and siguiente then returns false at once.
    e_ = std::make_unique<Estado>(consultaDeLista(p, seleccion(), fuente, orden, fuera), fuente.forma);
}

FlujoLista::~FlujoLista() = default;

bool FlujoLista::siguiente(CeldasFila &celdas) {
    if (!e_ || !e_->l.siguiente())
        return false;
    // The cells point into the state's packed text and builder, so they last only until the next
    // call.
    e_->armador.armar(e_->l.crudas, e_->forma, celdas);
    return true;
}

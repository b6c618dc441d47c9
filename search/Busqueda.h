#pragma once
// The log search without its window: the filters, the queries built from them (every value
// bound), the rows of the search list (FilaQSO) and the runs of the three list fills.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <qnamespace.h>

class Programa;

// Upload state asked for together with "Solo Argentinos".
enum class EstadoBuscado { Todos, Confirmados, Subidos, NoSubidos };

// The search window's filters. Texts are taken as the boxes hold them (the search upper-cases
// them); a text takes part when it is not empty, blanks included.
struct FiltrosBusqueda {
    QString micall;   // Text3, MyCall
    QString operador; // Text4, Operador
    QString estacion; // Text5, Estacion
    QString modo;     // Text6, Modo
    QString banda;    // Text7, Banda
    QString obs;      // Text8, Obs, matched anywhere
    bool pota = false;   // worked park set
    bool iota = false;   // own park set
    bool sota = false;   // worked summit set
    bool mysota = false; // own summit set
    bool s2s = false;    // own and worked summit set
    bool p2p = false;    // own and worked park set
    bool satelite = false;
    QString desde; // Text1, first date, "dd/mm/yyyy"
    QString hasta; // Text2, last date
    bool soloArgentinos = false;
    EstadoBuscado estado = EstadoBuscado::Todos;
};

// A typed pattern: "*" stands for any run of characters and "?" for any one character; every
// other character, "%", "_", "[" and the apostrophe included, stands for itself. Letters match
// without regard to case.
// The pattern for SQLite's LIKE with the escape character "\".
QString PatronLike(const QString &tecleado);
// True when LIKE alone cannot decide (letters beyond ASCII, whose case LIKE does not fold):
// the rows it returns are then checked with CoincidePatron.
bool PatronNecesitaVerificar(const QString &tecleado);
bool CoincidePatron(const QString &texto, const QString &tecleado);

// A query ready to run: the SQL with its bound values, and its text as shown to the operator
// (the log's own query syntax, every apostrophe of a value doubled).
struct ConsultaBusqueda {
    QString sql;
    QVariantList valores;
    QString texto;
    // FilaQSO column and typed pattern of each text filter that the rows must pass in code too.
    QList<QPair<int, QString>> verificar;
    // The date limits as sortable keys ("yyyymmdd"), empty when not set; a query over most of
    // the table walks the table and sorts instead of stepping through the date index.
    QString claveDesde;
    QString claveHasta;
    bool porId = false; // one row by its id
    // The condition of sql alone (without "WHERE"), for the list that reads the rows as shown.
    QString condicion;
    // The worked-call filter is a pattern with a fixed beginning, which the (log, station) index
    // narrows; such a query never walks the table.
    bool indiceEstacion = false;
    // A filter beyond the log and the dates takes part.
    bool otrosFiltros = false;
};

// The whole current log, newest first (the window's opening fill).
ConsultaBusqueda ConsultaLogCompleto(const QString &nombreLog);
// The filtered search. desde and hasta are the date limits that take part in the query; the
// typed texts are checked by EjecutarBusqueda.
ConsultaBusqueda ConsultaDeFiltros(const QString &nombreLog, const FiltrosBusqueda &f,
                                   std::optional<QDate> desde = {}, std::optional<QDate> hasta = {});
// The search by own call and operator ("Todos" chooses every value).
ConsultaBusqueda ConsultaPorEstacionYOperador(const QString &nombreLog, const QString &micall,
                                              const QString &operador);

// How a fill writes a row.
enum class FormaFila {
    Apertura, // opening fill and refresh: PvO trimmed
    Busqueda, // filtered search: PvO as a number ("0" for empty)
    Corta     // search by station and operator: 17 columns, eleven of them filled
};
// The date and time cells: "dd/mm/yyyy" (each "-" and, unless conservarBlancos, each blank
// turned into "/") and "hh:mm". A text that is no date or time stays as stored.
QString FechaDeLista(const QString &guardada, bool conservarBlancos = false);
QString HoraDeLista(const QString &guardada);

// The cells of one listed row (FilaQSO, cell 0 "nombre1"), as views that hold only while the
// receiving function runs. The short form leaves cells 17 to 21 empty.
using CeldasFila = std::array<QStringView, 22>;
QStringList CeldasALista(const CeldasFila &c, int cuantas = 22);

// Whether a worked station counts as Argentine for "Solo Argentinos".
bool EsEstacionArgentina(const QString &estacion);
// Whether a row's upload state (its PvO text) passes the chosen option.
bool PasaEstado(const QString &pvo, EstadoBuscado estado);

// Runs a fill. Each listed row goes to fila; avance is called now and then with the number of
// rows read so far (the caller lets the window breathe there).
struct ResultadoBusqueda {
    enum class Fallo { Ninguno, FechaDesde, FechaHasta, Base };
    Fallo fallo = Fallo::Ninguno;
    QString error;          // the engine's text for Fallo::Base
    QString textoConsulta;  // for Form6.Label7
    long long listadas = 0; // rows handed to fila
};
using SumideroFilas = std::function<void(const CeldasFila &fila)>;
using AvanceFilas = std::function<void(long long leidas)>;

// Buscar: the filters over the current log, newest first. A date limit that does not read as a
// date stops the search (Fallo::FechaDesde or FechaHasta) when a row reaches its test, as the
// window tells the operator; nothing is listed then.
ResultadoBusqueda EjecutarBusqueda(Programa &p, const FiltrosBusqueda &f, const SumideroFilas &fila,
                                   const AvanceFilas &avance = {});
// The opening fill: every QSO of the current log, newest first.
ResultadoBusqueda ListarLogCompleto(Programa &p, const SumideroFilas &fila, const AvanceFilas &avance = {});
// The search by own call and operator, in the short row form.
ResultadoBusqueda ListarPorEstacionYOperador(Programa &p, const QString &micall, const QString &operador,
                                             const SumideroFilas &fila, const AvanceFilas &avance = {});
// A list for the search window: the rows of Tabla1 that pass a condition, in one row form.
// The window's model reads them page by page as they are shown and sorts them in SQL.
struct FuenteLista {
    enum class Tipo {
        Vacia,    // nothing listed
        LogEntero, // the whole current log: read newest first page by page, on the date index
        Consulta, // the rows of condicion
        Ids       // rows found by a pass in code, in ids (newest first); condicion names them too
    };
    Tipo tipo = Tipo::Vacia;
    QString condicion; // over Tabla1, every value bound
    QVariantList valores;
    bool recorrer = false; // read the whole list by walking the table rather than an index
    FormaFila forma = FormaFila::Apertura;
    std::vector<long long> ids;
};
// The opening fill's list: the whole current log.
FuenteLista FuenteLogCompleto(Programa &p);
// The list of the search by own call and operator (short form).
FuenteLista FuentePorEstacionYOperador(Programa &p, const QString &micall, const QString &operador);
// Buscar as a list. Rules that SQL cannot apply (Solo Argentinos, letters beyond ASCII) are
// applied here in one pass and the passing rows kept by id; a date limit that is no date fails
// as in EjecutarBusqueda, with an empty list. avance is called now and then during that pass.
ResultadoBusqueda PrepararBusqueda(Programa &p, const FiltrosBusqueda &f, FuenteLista &fuente,
                                   const AvanceFilas &avance = {});
// The engine's plan (EXPLAIN QUERY PLAN, one step a line) of the query that lists Buscar's rows.
QString PlanDeBusqueda(Programa &p, const FiltrosBusqueda &f);

// Where the page-by-page reading of the whole log stands.
struct PosicionLog {
    QVariant fecha; // sort key of the last row read ("yyyymmdd")
    QVariant hora;
    long long id = 0;
    bool empezada = false;
    bool nulos = false; // the rows without a date or time, read last
    bool fin = false;
};
// Reads up to cuantas rows of the whole current log after pos, newest first (rows without a
// stored date or time come after all others); pos moves on. Returns the rows read. Throws ErrorBase.
int LeerPaginaLog(Programa &p, PosicionLog &pos, int cuantas, FormaFila forma, const SumideroFilas &fila);
// The ids of a list in the given order (an ORDER BY clause), leaving out the ids in fuera.
// Throws ErrorBase.
std::vector<long long> IdsDeLista(Programa &p, const FuenteLista &fuente, const QString &orden,
                                  const QList<long long> &fuera = {});
// Reads the rows of these ids, in no particular order. Throws ErrorBase.
void LeerFilasPorId(Programa &p, const long long *ids, int cuantos, FormaFila forma, const SumideroFilas &fila);
// Reads the rows of a list in one statement, in the given order (an ORDER BY clause), leaving
// out the ids in fuera: the same rows, in the same order, as IdsDeLista gives their ids.
class FlujoLista {
public:
    FlujoLista(Programa &p, const FuenteLista &fuente, const QString &orden, const QList<long long> &fuera = {});
    ~FlujoLista();
    // The next row; false after the last. Throws ErrorBase.
    bool siguiente(CeldasFila &celdas);

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

// The ORDER BY clause of the list sorted by column c (0 to 21); the default order is newest first.
QString OrdenDeColumna(int c, Qt::SortOrder orden);
QString OrdenPredeterminado();

// The current log's row of this id (header rows included) in the list form of the opening
// fill; nothing when the QSO is not in the current log. Throws ErrorBase.
std::optional<QStringList> LeerFilaQSO(Programa &p, long long id);

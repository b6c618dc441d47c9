#pragma once
// The connection to base0.mdb (an SQLite file) in the program folder, opened once per run.
// Every statement commits at once; a batch that belongs together runs in one transaction.
// The base runs on SQLite's rollback journal with synchronous=EXTRA: a commit is on the disk, in
// base0.mdb itself, when it returns, and the journal's deletion with it.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

struct sqlite3;

// The text of an engine error for the operator: a sentence of what it means (the base locked by
// another program, the disk full, a read-only or damaged base, or a general database error), a
// line break, and the engine's own text. An error without an engine code gives its text alone.
QString textoError(const QSqlError &e);
// Whether an engine error is a lock another program holds on the file (busy or locked).
bool EsBloqueo(const QSqlError &e);

// A database failure that goes to the caller; what() holds the error text as textoError gives it.
class ErrorBase : public std::runtime_error {
public:
    explicit ErrorBase(const QString &text, bool columnaFaltante = false)
        : std::runtime_error(text.toStdString()), texto(text), faltaColumna(columnaFaltante) {}
    QString texto;
    bool faltaColumna;
};

// A long job stopped at one of its steps (the program is ending): thrown through the transaction
// it runs in, which is then rolled back, to the window that started it, which says nothing.
struct TrabajoDetenido {};

// Sortable form of the "dd/mm/yyyy" date column; the indexes use the very same expression.
#define FECHA_ORDEN "(substr(Fecha,7,4)||substr(Fecha,4,2)||substr(Fecha,1,2))"

class BaseDatos {
public:
    explicit BaseDatos(const QString &ruta);
    ~BaseDatos();
    BaseDatos(const BaseDatos &) = delete;
    BaseDatos &operator=(const BaseDatos &) = delete;

    QString ruta() const { return ruta_; }
    // Opens the file on first use; throws ErrorBase when it is missing or not a database. A
    // journal left beside the file is rolled back by SQLite, unless the journal itself shows that
    // it was written for another base (its copy of page 1 bears a change counter the file cannot
    // hold, or the file is smaller than the transaction began with: a copy put back in its place):
    // then it is renamed aside (base0.mdb-journal.ajeno) and avisar is told. Where the journal
    // cannot be set aside or rolled back (a full disk, a read-only file or folder), the opening
    // throws and leaves both files as they were.
    QSqlDatabase &db();
    void cerrar();
    // Where the opening tells the operator what it did with a journal that was not the base's.
    void alAvisar(std::function<void(const QString &)> avisar) { avisar_ = std::move(avisar); }

    // QSO count of a log, header rows left out (letter case ignored).
    long long contarQSOs(const QString &nombreLog);
    // Runs a statement with bound values; throws ErrorBase on failure. A statement that writes,
    // run outside a transaction, runs in one of its own (transaccion).
    QSqlQuery ejecutar(const QString &sql, const QVariantList &valores = {});
    // Runs fn inside one write transaction; rolls back and rethrows on failure. The transaction
    // takes the write lock when it starts, so a lock held by another program is waited for up to
    // the busy time-out, as a single statement waits. Its first statement rewrites page 1 as it
    // is, so that page is the first in the journal (see revisarDiario).
    template <typename F> void transaccion(F &&fn) { enTransaccion(false, fn); }
    // Runs fn, which works on temporary tables only, in a deferred transaction without the page 1
    // rewrite: nothing of it reaches base0.mdb. A write of fn to the base itself is rolled back
    // and thrown as ErrorBase.
    template <typename F> void trabajoTemporal(F &&fn) { enTransaccion(true, fn); }
    // Whether the connection is open and inside a transaction.
    bool enTransaccion() const;
    // Why writes are refused now (see EscriturasSuspendidas); empty when they are not.
    const QString &suspension() const { return suspension_; }

    // Schema of the supplied file. With ampliada, the five upgrade columns are created too.
    static void crearEsquema(QSqlDatabase &d, bool ampliada);
    // Creates a new empty file at ruta; false when it cannot.
    static bool crearArchivo(const QString &ruta, bool ampliada, QString *error = nullptr);
    // Sets a connection that writes the base: the rollback journal, every commit synced.
    static void ajustarEscritura(QSqlDatabase &d);

private:
    void revisarDiario();
    void abrir();
    void empezarEscritura();
    void terminarEscritura();
    void empezarTemporal();
    void terminarTemporal();
    template <typename F> void enTransaccion(bool temporal, F &&fn) {
        temporal ? empezarTemporal() : empezarEscritura();
        try {
            fn();
        } catch (...) {
            deshacer();
            throw;
        }
        temporal ? terminarTemporal() : terminarEscritura();
    }
    void deshacer();
    void asegurarIndices();
    QString ruta_;
    QString conexion_;
    QSqlDatabase db_;
    std::function<void(const QString &)> avisar_;
    QString suspension_;
    bool temporal_ = false; // inside trabajoTemporal
    friend class EscriturasSuspendidas;
};

// While it lives, every write to the base that starts, and every writing statement run through
// ejecutar outside trabajoTemporal, is refused at once with ErrorBase(motivo): neither waits nor
// joins a transaction that is open. Held while a long job lets events run inside its write
// transaction (Programa::ceder), so an operator's store never lands in a transaction that a stop
// or a kill would roll back, and while the backup holds its read transaction, which a commit
// would wait for in vain (the backup cannot go on while the store waits). Nested ones keep the
// innermost reason until they end.
class EscriturasSuspendidas {
public:
    EscriturasSuspendidas(BaseDatos &b, const QString &motivo);
    ~EscriturasSuspendidas();
    EscriturasSuspendidas(const EscriturasSuspendidas &) = delete;
    EscriturasSuspendidas &operator=(const EscriturasSuspendidas &) = delete;

private:
    BaseDatos &b_;
    QString antes_;
};

QString textoError(const QSqlQuery &q);

// While it lives, a statement that runs on the connection d asks seguir every thousand steps of
// the engine; a false ends that statement with the engine's interrupt error, which reaches its
// caller as any engine error does. A long statement of a long job is so stopped at once when the
// job must end. One at a time on a connection.
class SentenciasInterrumpibles {
public:
    SentenciasInterrumpibles(const QSqlDatabase &d, std::function<bool()> seguir);
    ~SentenciasInterrumpibles();
    SentenciasInterrumpibles(const SentenciasInterrumpibles &) = delete;
    SentenciasInterrumpibles &operator=(const SentenciasInterrumpibles &) = delete;
    // Whether seguir said false, so a statement was interrupted.
    bool interrumpida() const { return interrumpida_; }

private:
    static int alAvanzar(void *yo);
    sqlite3 *motor_;
    std::function<bool()> seguir_;
    bool interrumpida_ = false;
};

// The first finding of SQLite's integrity check of the open base d: empty when it finds the
// base whole; the engine's error text when the check cannot run through it.
QString FallaDeIntegridad(QSqlDatabase &d);

// A value as it is bound: a null QString would go in as SQL NULL, which `col=?` never matches,
// so it goes in as the empty text. Every statement that writes or looks up Tabla1, Tabla2 or
// Tabla3 binds through this (ejecutar does).
QVariant ValorSql(const QVariant &v);

// Steps q to its next row: false after the last row. A step that fails (a damaged page, a read
// error of the file) throws ErrorBase, where next() alone would end the rows as if all were read.
bool SiguienteFila(QSqlQuery &q);

#include "BaseDatos.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QtEndian>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {
QAtomicInt contador;

const char *kTabla1 =
    "CREATE TABLE Tabla1 (id INTEGER PRIMARY KEY AUTOINCREMENT, Modo TEXT COLLATE NOCASE, "
    "Banda TEXT COLLATE NOCASE, MyCall TEXT COLLATE NOCASE, Estacion TEXT COLLATE NOCASE, "
    "Fecha TEXT COLLATE NOCASE, Hora TEXT COLLATE NOCASE, RSE TEXT COLLATE NOCASE, RSR TEXT COLLATE NOCASE, "
    "Obs TEXT COLLATE NOCASE, Operador TEXT COLLATE NOCASE, \"Nombre Log\" TEXT COLLATE NOCASE, "
    "Frecuencia TEXT COLLATE NOCASE, MiGrid TEXT COLLATE NOCASE, SuGrid TEXT COLLATE NOCASE, "
    "PvO TEXT COLLATE NOCASE, Nombre_Sat TEXT COLLATE NOCASE, Argento TEXT COLLATE NOCASE)";
const char *kTabla2 =
    "CREATE TABLE Tabla2 (id INTEGER PRIMARY KEY AUTOINCREMENT, Modo TEXT COLLATE NOCASE, "
    "Banda TEXT COLLATE NOCASE, MyCall TEXT COLLATE NOCASE, Estacion TEXT COLLATE NOCASE, "
    "Fecha TEXT COLLATE NOCASE, Hora TEXT COLLATE NOCASE, RSE TEXT COLLATE NOCASE, RSR TEXT COLLATE NOCASE, "
    "Obs TEXT COLLATE NOCASE, Operador TEXT COLLATE NOCASE, \"Nombre Log\" TEXT COLLATE NOCASE, "
    "Frecuencia TEXT COLLATE NOCASE, PvO TEXT COLLATE NOCASE, Nombre_Sat TEXT COLLATE NOCASE, "
    "Argento TEXT COLLATE NOCASE)";
const char *kTabla3 =
    "CREATE TABLE Tabla3 (id INTEGER PRIMARY KEY AUTOINCREMENT, Modo TEXT COLLATE NOCASE, "
    "Banda TEXT COLLATE NOCASE, MyCall TEXT COLLATE NOCASE, Estacion TEXT COLLATE NOCASE, "
    "Fecha TEXT COLLATE NOCASE, Hora TEXT COLLATE NOCASE, RSE TEXT COLLATE NOCASE, RSR TEXT COLLATE NOCASE, "
    "Obs TEXT COLLATE NOCASE, Operador TEXT COLLATE NOCASE, \"Nombre Log\" TEXT COLLATE NOCASE, "
    "Frecuencia TEXT COLLATE NOCASE, MiGrid TEXT COLLATE NOCASE, SuGrid TEXT COLLATE NOCASE, "
    "PvO TEXT COLLATE NOCASE, Nombre_Sat TEXT COLLATE NOCASE, Argento TEXT COLLATE NOCASE, "
    "Dupe TEXT COLLATE NOCASE)";

// Indexes that keep the list page, the duplicate checks and the grid back-fill fast, and the
// QSO count of every log (header rows left out), kept by triggers so no load walks the log.
const char *kIndices[] = {
    "CREATE TABLE IF NOT EXISTS ConteoLogs (nombre TEXT COLLATE NOCASE PRIMARY KEY, n INTEGER NOT NULL)",
    "CREATE TRIGGER IF NOT EXISTS conteo_alta AFTER INSERT ON Tabla1 WHEN NEW.Modo<>'' BEGIN "
    "INSERT INTO ConteoLogs(nombre, n) VALUES (coalesce(NEW.\"Nombre Log\",''), 1) "
    "ON CONFLICT(nombre) DO UPDATE SET n=n+1; END",
    "CREATE TRIGGER IF NOT EXISTS conteo_baja AFTER DELETE ON Tabla1 WHEN OLD.Modo<>'' BEGIN "
    "UPDATE ConteoLogs SET n=n-1 WHERE nombre=coalesce(OLD.\"Nombre Log\",''); END",
    "CREATE TRIGGER IF NOT EXISTS conteo_cambio AFTER UPDATE OF Modo, \"Nombre Log\" ON Tabla1 BEGIN "
    "UPDATE ConteoLogs SET n=n-1 WHERE OLD.Modo<>'' AND nombre=coalesce(OLD.\"Nombre Log\",''); "
    "INSERT INTO ConteoLogs(nombre, n) SELECT coalesce(NEW.\"Nombre Log\",''), 1 WHERE NEW.Modo<>'' "
    "ON CONFLICT(nombre) DO UPDATE SET n=n+1; END",
    "CREATE INDEX IF NOT EXISTS t1_log_fecha ON Tabla1(\"Nombre Log\", " FECHA_ORDEN ", Hora) WHERE Modo<>''",
    "CREATE INDEX IF NOT EXISTS t1_log_estacion ON Tabla1(\"Nombre Log\", Estacion)",
    "CREATE INDEX IF NOT EXISTS t2_log_estacion ON Tabla2(\"Nombre Log\", Estacion)",
    // The open contest: its list newest first, its latest QSO by date and time, its last
    // serial of a mode.
    "CREATE INDEX IF NOT EXISTS t2_log ON Tabla2(\"Nombre Log\")",
    "CREATE INDEX IF NOT EXISTS t2_log_fecha ON Tabla2(\"Nombre Log\", Fecha, Hora, id) WHERE Modo<>''",
    "CREATE INDEX IF NOT EXISTS t2_log_modo ON Tabla2(\"Nombre Log\", Modo, id)",
};

bool esSqlite(const QString &ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    return head == QByteArray("SQLite format 3\0", 16) || f.size() == 0;
}

// The primary code of an engine error (of an extended one too); -1 without one.
int codigoPrimario(const QSqlError &e) {
    bool ok = false;
    const int codigo = e.nativeErrorCode().toInt(&ok);
    return ok ? codigo & 0xFF : -1;
}

// SQLITE_BUSY, SQLITE_LOCKED: another program holds the file.
bool esBloqueo(int codigoPrimario) { return codigoPrimario == 5 || codigoPrimario == 6; }

// A rollback journal whose header has been written (its first byte not zero): SQLite rolls it
// back onto the base at the opening. One whose header never was is left alone.
bool diarioConCabecera(const QString &diario) {
    QFile f(diario);
    char primero = 0;
    return f.open(QIODevice::ReadOnly) && f.getChar(&primero) && primero != 0;
}

quint32 grande32(const QByteArray &b, qsizetype en) { return qFromBigEndian<quint32>(b.constData() + en); }

// What a rollback journal tells of the base it was written for.
struct Diario {
    quint32 paginasAntes = 0; // the base's size in pages when the transaction began
    quint32 pagina = 0;       // page size
    std::optional<quint32> contador; // file change counter of its original page 1, when it holds it
};

// Reads the journal at ruta record by record as SQLite plays it back: header after header, each
// at a multiple of the first one's sector size and starting with the journal's magic number;
// then its records (page number, page, checksum: the header's nonce plus every 200th byte of the
// page from its end), up to where SQLite would stop (a record cut short, page 0 or the locking
// page, a wrong checksum). A transaction still running writes its last header with the magic
// number and the record count at zero until it syncs them: SQLite plays none of those records
// back (no page of them has gone into the base), but the ones whose checksum holds are read
// here too, since page 1 is often among them. Empty when the first header is not whole.
std::optional<Diario> leerDiario(const QString &ruta) {
    static const QByteArray magia("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 tamano = f.size();
    Diario d;
    quint32 sector = 0;
    qint64 donde = 0;
    for (;;) {
        const qint64 cabecera = donde == 0 ? 0 : ((donde - 1) / sector + 1) * sector;
        if (!f.seek(cabecera))
            break;
        const QByteArray h = f.read(28);
        const bool sincronizada = h.startsWith(magia);
        const bool pendiente = cabecera > 0 && h.size() == 28 && h.startsWith(QByteArray(12, '\0'));
        if (h.size() < 28 || (!sincronizada && !pendiente))
            return cabecera == 0 ? std::nullopt : std::optional<Diario>(d);
        quint32 registros = grande32(h, 8);
        const quint32 semilla = grande32(h, 12);
        if (cabecera == 0) {
            d.paginasAntes = grande32(h, 16);
            sector = grande32(h, 20);
            d.pagina = grande32(h, 24);
            auto potencia = [](quint32 v) { return (v & (v - 1)) == 0; };
            if (d.pagina < 512 || d.pagina > 65536 || !potencia(d.pagina) || sector < 32 || sector > 65536 ||
                !potencia(sector))
                return std::nullopt;
        }
        if (cabecera + sector > tamano)
            return cabecera == 0 ? std::nullopt : std::optional<Diario>(d);
        donde = cabecera + sector;
        const qint64 largo = qint64(d.pagina) + 8;
        if (registros == 0xFFFFFFFFu)
            registros = quint32((tamano - sector) / largo);
        if (pendiente)
            registros = quint32((tamano - donde) / largo);
        const quint32 bloqueo = quint32(0x40000000 / d.pagina) + 1;
        for (quint32 i = 0; i < registros; ++i, donde += largo) {
            if (!f.seek(donde))
                return d;
            const QByteArray r = f.read(largo);
            if (r.size() < largo)
                return d;
            const quint32 numero = grande32(r, 0);
            if (numero == 0 || numero == bloqueo)
                return d;
            if (numero > d.paginasAntes)
                continue;
            quint32 suma = semilla;
            for (qint64 j = qint64(d.pagina) - 200; j > 0; j -= 200)
                suma += static_cast<unsigned char>(r[4 + j]);
            if (suma != grande32(r, 4 + d.pagina))
                return d;
            if (numero == 1) {
                d.contador = grande32(r, 4 + 24);
                return d;
            }
        }
        if (pendiente)
            return d;
    }
    return d;
}

// Whether a journal belongs to another base than the file at base. Until the transaction's commit
// the file never drops below the size the transaction began at, counted as SQLite counts it (a
// partial last page is a page). Every transaction of the program puts page 1 into its journal
// first (one of an older version may not hold it), and the file keeps that page until the commit
// writes it, with the counter that the journal's copy holds plus one. A base whose counter is
// neither, or that is smaller, is not the one the journal was written for (a copy put back in its
// place).
bool diarioAjeno(const Diario &d, const QString &base) {
    QFile f(base);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray cabecera = f.read(100);
    const bool conContador = d.contador && cabecera.size() == 100;
    const quint32 contador = conContador ? grande32(cabecera, 24) : 0;
    if (conContador && contador == *d.contador + 1)
        return false; // the commit has written page 1, and may have shrunk the file since
    const qint64 paginas = (f.size() + d.pagina - 1) / d.pagina;
    if (paginas < qint64(d.paginasAntes))
        return true;
    return conContador && contador != *d.contador;
}

// The engine's handle of the connection d; null when it is no SQLite connection.
sqlite3 *motor(const QSqlDatabase &d) {
    const QVariant h = d.driver()->handle();
    return qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.data()) : nullptr;
}

// Whether the prepared q writes.
bool escritura(const QSqlQuery &q) {
    const QVariant sentencia = q.result()->handle();
    if (qstrcmp(sentencia.typeName(), "sqlite3_stmt*") != 0)
        return false;
    sqlite3_stmt *s = *static_cast<sqlite3_stmt *const *>(sentencia.data());
    return s && !sqlite3_stmt_readonly(s);
}

// Whether the prepared q writes while its connection d is in no transaction.
bool escrituraSuelta(const QSqlDatabase &d, const QSqlQuery &q) {
    const QVariant sentencia = q.result()->handle();
    if (qstrcmp(sentencia.typeName(), "sqlite3_stmt*") != 0)
        return false;
    sqlite3 *b = motor(d);
    sqlite3_stmt *s = *static_cast<sqlite3_stmt *const *>(sentencia.data());
    return b && s && sqlite3_get_autocommit(b) && !sqlite3_stmt_readonly(s);
}

// Whether another connection holds SQLite's pending or reserved lock on the file at ruta: a
// transaction that is running owns the journal, which is then no journal left behind.
bool diarioEnUso(const QString &ruta) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0x40000000; // SQLite's PENDING_BYTE, the reserved byte next to it
    l.l_len = 2;
    const bool usado = ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return usado;
}

// Whether this thread may write the file or folder at ruta, as its rights and the file system say.
bool sePuedeEscribir(const QString &ruta) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(ruta).constData(), W_OK, AT_EACCESS) == 0;
}

// Syncs the folder at ruta, so that a rename in it survives a power cut.
bool sincronizarCarpeta(const QString &ruta) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}
} // namespace

SentenciasInterrumpibles::SentenciasInterrumpibles(const QSqlDatabase &d, std::function<bool()> seguir)
    : motor_(motor(d)), seguir_(std::move(seguir)) {
    if (motor_)
        sqlite3_progress_handler(motor_, 1000, &SentenciasInterrumpibles::alAvanzar, this);
}

SentenciasInterrumpibles::~SentenciasInterrumpibles() {
    if (motor_)
        sqlite3_progress_handler(motor_, 0, nullptr, nullptr);
}

int SentenciasInterrumpibles::alAvanzar(void *yo) {
    auto *s = static_cast<SentenciasInterrumpibles *>(yo);
    if (!s->seguir_ || s->seguir_())
        return 0;
    s->interrumpida_ = true;
    return 1;
}

QString FallaDeIntegridad(QSqlDatabase &d) {
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
        return q.lastError().databaseText();
    if (!q.next())
        return q.lastError().databaseText();
    const QString hallazgo = q.value(0).toString();
    return hallazgo == QLatin1String("ok") ? QString() : hallazgo;
}

bool EsBloqueo(const QSqlError &e) { return e.type() != QSqlError::NoError && esBloqueo(codigoPrimario(e)); }

QString textoError(const QSqlError &e) {
    const QString motor = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const int codigo = codigoPrimario(e);
    if (codigo < 0 || e.type() == QSqlError::NoError)
        return motor;
    QString frase;
    if (esBloqueo(codigo)) {
        frase = QStringLiteral("La base de datos está bloqueada por otro programa!");
    } else {
        switch (codigo) {
        case 13: // SQLITE_FULL
            frase = QStringLiteral("El disco está lleno!");
            break;
        case 8: // SQLITE_READONLY
            frase = QStringLiteral("La base de datos es de sólo lectura!");
            break;
        case 11: // SQLITE_CORRUPT
        case 26: // SQLITE_NOTADB
            frase = QStringLiteral("La base de datos está dañada!");
            break;
        default:
            frase = QStringLiteral("Error en la base de datos!");
        }
    }
    return frase + QStringLiteral("\r\n") + motor;
}

QString textoError(const QSqlQuery &q) {
    return textoError(q.lastError());
}

QVariant ValorSql(const QVariant &v) {
    if (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull())
        return QVariant(QStringLiteral(""));
    return v;
}

BaseDatos::BaseDatos(const QString &ruta)
    : ruta_(ruta), conexion_(QStringLiteral("base0_%1").arg(contador.fetchAndAddRelaxed(1))) {}

BaseDatos::~BaseDatos() { cerrar(); }

void BaseDatos::cerrar() {
    if (db_.isValid() && db_.isOpen()) {
        // A base an earlier release left on the write-ahead journal that another program held
        // open at the opening is put on the rollback journal here, when it can be at once.
        QSqlQuery q(db_);
        q.exec(QStringLiteral("PRAGMA busy_timeout=0"));
        q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    if (db_.isValid())
        db_.close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(conexion_))
        QSqlDatabase::removeDatabase(conexion_);
}

QSqlDatabase &BaseDatos::db() {
    if (db_.isValid() && db_.isOpen())
        return db_;
    if (!QFileInfo::exists(ruta_))
        throw ErrorBase(QStringLiteral("No se encuentra la base de datos %1").arg(QFileInfo(ruta_).fileName()));
    if (!esSqlite(ruta_))
        throw ErrorBase(QStringLiteral("El archivo %1 no es una base de datos de este programa")
                            .arg(QFileInfo(ruta_).fileName()));
    revisarDiario();
    abrir();
    // SQLite's rollback journal, every commit synced to the disk before it returns: a committed
    // QSO is in base0.mdb itself, survives a crash of the program or a power cut. A base an
    // earlier release left on the write-ahead journal has that journal folded into the file here
    // (base0.mdb-wal and -shm go); a read-only file, or one another program holds open, keeps its
    // journal until a later opening.
    ajustarEscritura(db_);
    asegurarIndices();
    return db_;
}

void BaseDatos::revisarDiario() {
    // A journal left by a transaction cut short is rolled back onto the file by SQLite at the
    // opening. One written for another base (a copy put back in its place) is set aside first,
    // the folder synced: the base file itself is never written here, so a kill at any point
    // leaves the pair as it was or the journal aside.
    const QString diario = ruta_ + QStringLiteral("-journal");
    if (!diarioConCabecera(diario) || QFileInfo(ruta_).size() == 0 || diarioEnUso(ruta_))
        return;
    const QFileInfo base(ruta_);
    const QString nombre = base.fileName(), nombreDiario = QFileInfo(diario).fileName();
    const std::optional<Diario> d = leerDiario(diario);
    if (d && diarioAjeno(*d, ruta_)) {
        QString aparte = diario + QStringLiteral(".ajeno");
        for (int i = 2; QFileInfo::exists(aparte); ++i)
            aparte = diario + QStringLiteral(".ajeno.%1").arg(i);
        const QByteArray desde = QFile::encodeName(diario), hacia = QFile::encodeName(aparte);
        QString falla;
        if (std::rename(desde.constData(), hacia.constData()) != 0) {
            falla = qt_error_string(errno);
        } else if (!sincronizarCarpeta(base.absolutePath())) {
            falla = qt_error_string(errno);
            std::rename(hacia.constData(), desde.constData());
        }
        if (!falla.isEmpty())
            throw ErrorBase(QStringLiteral("El archivo %1 que quedó junto a la base de datos no es de ella, y no se "
                                           "pudo apartar: no se abrió %2, que sigue como estaba!\r\n%3")
                                .arg(nombreDiario, nombre, falla));
        if (avisar_)
            avisar_(QStringLiteral("El archivo %1 que quedó junto a la base de datos no es de ella: aplicarlo la "
                                   "dañaría!\r\nSe usa %2 tal como estaba; aquel archivo quedó aparte como %3.")
                        .arg(nombreDiario, nombre, QFileInfo(aparte).fileName()));
        return;
    }
    // SQLite's rollback writes the base and the journal and deletes the journal; where it cannot,
    // it refuses the base as if it were no database (a read-only base or journal) or fails after
    // writing the base (a read-only folder).
    QString cerrado;
    if (!sePuedeEscribir(base.absolutePath()))
        cerrado = QStringLiteral("en la carpeta %1").arg(QDir::toNativeSeparators(base.absolutePath()));
    else if (!sePuedeEscribir(ruta_))
        cerrado = QStringLiteral("el archivo %1").arg(nombre);
    else if (!sePuedeEscribir(diario))
        cerrado = QStringLiteral("el archivo %1").arg(nombreDiario);
    if (!cerrado.isEmpty())
        throw ErrorBase(QStringLiteral("No se puede escribir %1, y el archivo %2 que quedó junto a la base de datos "
                                       "espera ser aplicado a ella: no se abrió %3, que sigue como estaba!")
                            .arg(cerrado, nombreDiario, nombre));
}

void BaseDatos::abrir() {
    if (!db_.isValid())
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexion_);
    db_.setDatabaseName(ruta_);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db_.open())
        throw ErrorBase(textoError(db_.lastError()));
    QSqlQuery probe(db_);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString t = textoError(probe);
        const bool bloqueada = esBloqueo(codigoPrimario(probe.lastError()));
        probe = QSqlQuery();
        db_.close();
        if (bloqueada) // locked, not invalid
            throw ErrorBase(t);
        throw ErrorBase(QStringLiteral("El archivo %1 no es una base de datos válida: %2")
                            .arg(QFileInfo(ruta_).fileName(), t));
    }
}

void BaseDatos::ajustarEscritura(QSqlDatabase &d) {
    // EXTRA syncs the folder too once a commit has deleted its journal, so that no power cut
    // brings the journal back to undo the commit.
    QSqlQuery q(d);
    q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    q.exec(QStringLiteral("PRAGMA synchronous=EXTRA"));
}

void BaseDatos::asegurarIndices() {
    // Missing tables or a read-only file leave the indexes out; the operations still work.
    QSqlQuery q(db_);
    const bool habia = q.exec(QStringLiteral("SELECT 1 FROM ConteoLogs LIMIT 0"));
    if (!db_.transaction())
        return;
    for (const char *sql : kIndices)
        q.exec(QString::fromLatin1(sql));
    if (!habia)
        q.exec(QStringLiteral("INSERT INTO ConteoLogs(nombre, n) SELECT coalesce(\"Nombre Log\",''), count(*) "
                              "FROM Tabla1 WHERE Modo<>'' GROUP BY coalesce(\"Nombre Log\",'') COLLATE NOCASE"));
    if (!db_.commit())
        db_.rollback();
}

bool BaseDatos::enTransaccion() const {
    sqlite3 *b = db_.isValid() && db_.isOpen() ? motor(db_) : nullptr;
    return b && !sqlite3_get_autocommit(b);
}

EscriturasSuspendidas::EscriturasSuspendidas(BaseDatos &b, const QString &motivo)
    : b_(b), antes_(std::exchange(b.suspension_, motivo)) {}

EscriturasSuspendidas::~EscriturasSuspendidas() { b_.suspension_ = antes_; }

void BaseDatos::empezarEscritura() {
    if (!suspension_.isEmpty())
        throw ErrorBase(suspension_);
    // BEGIN IMMEDIATE takes the write lock at once, under the busy time-out; a deferred BEGIN
    // would take it at the first write, after a read, and fail at once when another holds it.
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw ErrorBase(textoError(q));
    // Page 1 goes into the journal first, rewritten with its own application id: SQLite journals
    // it at the first change and otherwise only at the commit, so a journal the transaction leaves
    // always holds it, with the change counter that names the base it was written for. A base
    // that cannot be written takes no page into a journal.
    QString falla;
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next()) {
        falla = textoError(q);
    } else {
        const QString id = q.value(0).toString();
        q.finish();
        const bool hecho = q.exec(QStringLiteral("PRAGMA application_id=") + id);
        if (!hecho && codigoPrimario(q.lastError()) != SQLITE_READONLY)
            falla = textoError(q);
    }
    if (!falla.isEmpty()) {
        deshacer();
        throw ErrorBase(falla);
    }
}

void BaseDatos::terminarEscritura() {
    temporal_ = false;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString t = textoError(q);
        deshacer();
        throw ErrorBase(t);
    }
}

void BaseDatos::empezarTemporal() {
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("BEGIN")))
        throw ErrorBase(textoError(q));
    temporal_ = true;
}

void BaseDatos::terminarTemporal() {
    // A write to the base itself went into a journal without page 1 first: it does not stay.
    sqlite3 *b = motor(db_);
    if (b && sqlite3_txn_state(b, "main") == SQLITE_TXN_WRITE) {
        deshacer();
        throw ErrorBase(QStringLiteral("Error en la base de datos!\r\nUn trabajo sobre tablas temporales "
                                       "escribió en base0.mdb."));
    }
    terminarEscritura();
}

void BaseDatos::deshacer() {
    temporal_ = false;
    if (db_.isOpen())
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
}

long long BaseDatos::contarQSOs(const QString &nombreLog) {
    ejecutar(QStringLiteral("SELECT 1 FROM Tabla1 LIMIT 0")); // a missing table goes to the caller
    try {
        QSqlQuery q = ejecutar(QStringLiteral("SELECT n FROM ConteoLogs WHERE nombre=?"), {nombreLog});
        return q.next() ? q.value(0).toLongLong() : 0;
    } catch (const ErrorBase &) {
        // A file where the count table could not be made: count the rows.
        QSqlQuery q = ejecutar(QStringLiteral("SELECT count(*) FROM Tabla1 WHERE \"Nombre Log\"=? AND Modo<>''"),
                               {nombreLog});
        return q.next() ? q.value(0).toLongLong() : 0;
    }
}

QSqlQuery BaseDatos::ejecutar(const QString &sql, const QVariantList &valores) {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        QString t = textoError(q);
        throw ErrorBase(t, t.contains(QLatin1String("no such column")));
    }
    for (const QVariant &v : valores)
        q.addBindValue(ValorSql(v));
    auto correr = [&] {
        if (!q.exec()) {
            QString t = textoError(q);
            throw ErrorBase(t, t.contains(QLatin1String("no such column")));
        }
    };
    // A write outside a transaction runs in one of transaccion(), as every write does.
    if (!suspension_.isEmpty() && !temporal_ && escritura(q))
        throw ErrorBase(suspension_);
    if (escrituraSuelta(db_, q))
        transaccion(correr);
    else
        correr();
    return q;
}

void BaseDatos::crearEsquema(QSqlDatabase &d, bool ampliada) {
    QSqlQuery q(d);
    for (const char *sql : {kTabla1, kTabla2, kTabla3})
        if (!q.exec(QString::fromLatin1(sql)))
            throw ErrorBase(textoError(q));
    if (ampliada) {
        for (const char *t : {"Tabla1", "Tabla2", "Tabla3"})
            for (const char *c : {"Perfil", "SOTA", "IOTA", "POTA", "MYSOTA"})
                if (!q.exec(QStringLiteral("ALTER TABLE %1 ADD [%2] char(25) COLLATE NOCASE")
                                .arg(QLatin1String(t), QLatin1String(c))))
                    throw ErrorBase(textoError(q));
    }
    for (const char *sql : kIndices)
        if (!q.exec(QString::fromLatin1(sql)))
            throw ErrorBase(textoError(q));
}

bool BaseDatos::crearArchivo(const QString &ruta, bool ampliada, QString *error) {
    const QString con = QStringLiteral("crear_%1").arg(contador.fetchAndAddRelaxed(1));
    bool ok = true;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), con);
        d.setDatabaseName(ruta);
        if (!d.open()) {
            ok = false;
            if (error)
                *error = textoError(d.lastError());
        } else {
            ajustarEscritura(d);
            try {
                crearEsquema(d, ampliada);
            } catch (const ErrorBase &e) {
                ok = false;
                if (error)
                    *error = e.texto;
            }
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(con);
    return ok;
}

bool SiguienteFila(QSqlQuery &q) {
    if (q.next())
        return true;
    if (q.lastError().type() != QSqlError::NoError)
        throw ErrorBase(textoError(q));
    return false;
}

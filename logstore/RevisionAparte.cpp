/*
 * Runs SQLite's integrity check on a detached thread and reports its progress as the share of the
 * base's distinct pages read so far. A counting VFS wraps the default one: RevisarIntegridad opens
 * the file read-only through it, builds a Cuenta from page_size and page_count, and points the
 * thread's cuentaDelHilo at it while integrity_check runs, so leer can mark each first read of a
 * main-file page. RevisionAparte starts the thread with a shared Estado, which the thread fills
 * with the finding and the end flag before notifying; esperar, parte and falla read that state.
 * The destructor abandons a running check through AvanceRevision, which interrupts the connection
 * the check handed it.
 */
#include "RevisionAparte.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// ------------------------------------------------------------------ the pages a check reads
// A file system of SQLite's (a VFS) over the default one that tells, for the main base file of
// the connections a thread opens through it while a count is set, each distinct page read.

namespace {
// One check's count: vistas has one slot per page of the base, so a page read twice counts once,
// and tamPagina turns a read offset into a page index.
struct Cuenta {
    AvanceRevision *avance = nullptr;
    std::vector<bool> vistas;
    long long tamPagina = 4096;
};
// Reads happen on the thread that runs the check, which alone sets this.
thread_local Cuenta *cuentaDelHilo = nullptr;

// The file object SQLite allocates with vfsContado's szOsFile: this struct followed directly by
// the default VFS's own file, which abrir places at a + 1.
struct ArchivoContado {
    sqlite3_file base;  // its methods are ours
    sqlite3_file *real; // the default file system's file, right after this struct
    bool principal;
};

// Filled once by vfsContadoRegistrado; every open through the counting VFS depends on that having
// run first.
sqlite3_vfs *vfsReal = nullptr;
sqlite3_vfs vfsContado;
sqlite3_io_methods metodos;
constexpr const char *kNombreVfs = "corvalen_revision";

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<ArchivoContado *>(f)->real; }

int cerrar(sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); }
// The read goes to the real file first; only a successful read of the main base file, on a thread
// whose count is set, is counted. Example: with tamPagina 4096, a read at offset 8192 is page 2; a
// page at or past vistas' size is ignored.
int leer(sqlite3_file *f, void *datos, int largo, sqlite3_int64 desde) {
    const int rc = real(f)->pMethods->xRead(real(f), datos, largo, desde);
    Cuenta *c = cuentaDelHilo;
    if (c && reinterpret_cast<ArchivoContado *>(f)->principal && rc == SQLITE_OK) {
        const auto pagina = static_cast<size_t>(desde / c->tamPagina);
        if (pagina < c->vistas.size() && !c->vistas[pagina]) {
            c->vistas[pagina] = true;
            // Atomic because parte reads the counter from another thread; nothing else is ordered
            // by it.
            c->avance->leidas.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return rc;
}
int escribir(sqlite3_file *f, const void *d, int n, sqlite3_int64 o) { return real(f)->pMethods->xWrite(real(f), d, n, o); }
int truncar(sqlite3_file *f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
int sincronizar(sqlite3_file *f, int fl) { return real(f)->pMethods->xSync(real(f), fl); }
int tamano(sqlite3_file *f, sqlite3_int64 *n) { return real(f)->pMethods->xFileSize(real(f), n); }
int bloquear(sqlite3_file *f, int n) { return real(f)->pMethods->xLock(real(f), n); }
int desbloquear(sqlite3_file *f, int n) { return real(f)->pMethods->xUnlock(real(f), n); }
int reservado(sqlite3_file *f, int *r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int control(sqlite3_file *f, int op, void *a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int sector(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int caracteristicas(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
// The shared-memory calls pass through only when the real file's methods are version 2 or later;
// otherwise map and lock report SQLITE_IOERR and unmap succeeds with nothing to undo.
int shmMap(sqlite3_file *f, int i, int n, int e, void volatile **p) {
    return real(f)->pMethods->iVersion >= 2 ? real(f)->pMethods->xShmMap(real(f), i, n, e, p) : SQLITE_IOERR;
}
int shmLock(sqlite3_file *f, int o, int n, int fl) {
    return real(f)->pMethods->iVersion >= 2 ? real(f)->pMethods->xShmLock(real(f), o, n, fl) : SQLITE_IOERR;
}
void shmBarrier(sqlite3_file *f) {
    if (real(f)->pMethods->iVersion >= 2)
        real(f)->pMethods->xShmBarrier(real(f));
}
int shmUnmap(sqlite3_file *f, int b) {
    return real(f)->pMethods->iVersion >= 2 ? real(f)->pMethods->xShmUnmap(real(f), b) : SQLITE_OK;
}
// No memory map: every page goes through leer.
int fetch(sqlite3_file *, sqlite3_int64, int, void **p) {
    *p = nullptr;
    return SQLITE_OK;
}
int unfetch(sqlite3_file *, sqlite3_int64, void *) { return SQLITE_OK; }

// The real file's bytes are zeroed before the default xOpen fills them. principal comes from
// SQLITE_OPEN_MAIN_DB, so journal and temporary files are never counted. pMethods stays null when
// the real open set none, so SQLite does not call these methods on a file that never opened.
int abrir(sqlite3_vfs *, sqlite3_filename nombre, sqlite3_file *f, int flags, int *salida) {
    auto *a = reinterpret_cast<ArchivoContado *>(f);
    a->real = reinterpret_cast<sqlite3_file *>(a + 1);
    a->principal = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    std::memset(a->real, 0, static_cast<size_t>(vfsReal->szOsFile));
    const int rc = vfsReal->xOpen(vfsReal, nombre, a->real, flags, salida);
    a->base.pMethods = a->real->pMethods ? &metodos : nullptr;
    return rc;
}

// Registered once; the default file system's other calls take any VFS of its kind.
const char *vfsContadoRegistrado() {
    static std::once_flag una;
    // call_once keeps concurrent first checks from registering twice. The copy takes every member
    // of the default VFS, so only xOpen, the name, the chain link and the file size differ;
    // szOsFile grows to hold both structs.
    std::call_once(una, [] {
        vfsReal = sqlite3_vfs_find(nullptr);
        vfsContado = *vfsReal;
        vfsContado.szOsFile = static_cast<int>(sizeof(ArchivoContado)) + vfsReal->szOsFile;
        vfsContado.zName = kNombreVfs;
        vfsContado.pNext = nullptr;
        vfsContado.xOpen = abrir;
        // Version 3 includes xFetch and xUnfetch, so SQLite asks fetch for mapped pages and falls
        // back to reading when it gets a null pointer.
        metodos = {3,        cerrar,  leer,        escribir,        truncar, sincronizar,
                   tamano,   bloquear, desbloquear, reservado,      control, sector,
                   caracteristicas, shmMap, shmLock, shmBarrier, shmUnmap, fetch,
                   unfetch};
        // Registered with makeDflt 0: it is used only when named, and the default VFS stays the
        // default.
        sqlite3_vfs_register(&vfsContado, 0);
    });
    return kNombreVfs;
}

// With a connection, its last error message; with none (an open that failed before allocating
// one), the generic text for the code.
std::string errorDe(sqlite3 *c, int rc) { return c ? sqlite3_errmsg(c) : sqlite3_errstr(rc); }
} // namespace

// Under m_, so abandonar either sees the connection and interrupts it, or has already marked the
// check abandoned, in which case null is stored and false returned.
bool AvanceRevision::conexion(sqlite3 *c) {
    std::lock_guard<std::mutex> l(m_);
    conexion_ = abandonada_ ? nullptr : c;
    return !abandonada_;
}

void AvanceRevision::abandonar() {
    std::lock_guard<std::mutex> l(m_);
    abandonada_ = true;
    if (conexion_)
        sqlite3_interrupt(conexion_);
}

// The result is empty when integrity_check answers "ok", and also when the check was abandoned
// before its connection was handed over.
std::string RevisarIntegridad(const std::string &ruta, AvanceRevision &avance) {
    sqlite3 *c = nullptr;
    int rc = sqlite3_open_v2(ruta.c_str(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, vfsContadoRegistrado());
    std::string falla;
    if (rc != SQLITE_OK) {
        falla = errorDe(c, rc);
        // A failed open may still return a handle that must be closed; closing null does nothing.
        sqlite3_close(c);
        return falla;
    }
    if (!avance.conexion(c)) {
        sqlite3_close(c);
        return {};
    }
    // Runs one statement and keeps the first column of its first row; with no row it stores the
    // error text instead and returns false. It writes the enclosing rc.
    auto valor = [&](const char *sql, std::string &texto) {
        sqlite3_stmt *s = nullptr;
        rc = sqlite3_prepare_v2(c, sql, -1, &s, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(s);
        const bool fila = rc == SQLITE_ROW;
        if (fila) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
            texto = t ? t : "";
        } else {
            texto = errorDe(c, rc);
        }
        sqlite3_finalize(s);
        return fila;
    };
    std::string pagina, paginas;
    if (valor("PRAGMA page_size", pagina) && valor("PRAGMA page_count", paginas)) {
        Cuenta cuenta;
        cuenta.avance = &avance;
        // Example: "4096" gives 4096; text atoll cannot read gives 0, raised to 512, so leer never
        // divides by zero.
        cuenta.tamPagina = std::max(512LL, std::atoll(pagina.c_str()));
        // At least one slot, so total is positive and parte always divides by a non-zero value.
        const long long n = std::max(1LL, std::atoll(paginas.c_str()));
        cuenta.vistas.assign(static_cast<size_t>(n), false);
        avance.total = n;
        cuentaDelHilo = &cuenta;
        // A whole base answers "ok" in the first row, otherwise the first finding; an interrupted
        // check returns no row, and falla then takes the error text.
        if (valor("PRAGMA integrity_check", falla) && falla == "ok")
            falla.clear();
        cuentaDelHilo = nullptr;
    } else if (falla.empty()) {
        falla = pagina.empty() ? paginas : pagina;
    }
    // Cleared before closing, so a later abandonar never interrupts a handle that is gone.
    avance.conexion(nullptr);
    sqlite3_close(c);
    return falla;
}

// ------------------------------------------------------------------ the check's thread

namespace {
// The replacement check set by ponerRevision, guarded by mRevision and read once by each
// constructor.
std::mutex mRevision;
Revision revisionDePrueba;
} // namespace

// Shared by the object and its thread; m guards terminada and falla, while avance keeps its own
// atomics and lock.
struct RevisionAparte::Estado {
    AvanceRevision avance;
    std::mutex m;
    std::condition_variable cv;
    bool terminada = false;
    std::string falla;
};

void RevisionAparte::ponerRevision(Revision revision) {
    std::lock_guard<std::mutex> l(mRevision);
    revisionDePrueba = std::move(revision);
}

RevisionAparte::RevisionAparte(const QString &ruta) : estado_(std::make_shared<Estado>()) {
    Revision revision;
    {
        std::lock_guard<std::mutex> l(mRevision);
        // An empty Revision, as from ponerRevision({}), selects RevisarIntegridad.
        revision = revisionDePrueba ? revisionDePrueba : Revision(RevisarIntegridad);
    }
    // The thread holds the state, and touches nothing else of the program: it may outlive this
    // object, and the process may end while it runs.
    auto correr = [e = estado_, r = std::move(revision), archivo = ruta.toStdString()] {
        // Runs without e->m held, so esperar, parte and falla are not blocked while the check
        // reads.
        std::string falla = r(archivo, e->avance);
        {
            std::lock_guard<std::mutex> l(e->m);
            e->falla = std::move(falla);
            e->terminada = true;
        }
        e->cv.notify_all();
    };
    try {
        // std::thread throws system_error when no thread can start; the check then counts as ended
        // with that message, so esperar returns at once.
        std::thread(std::move(correr)).detach();
    } catch (const std::system_error &err) {
        std::lock_guard<std::mutex> l(estado_->m);
        estado_->falla = std::string("No se pudo revisar la copia: ") + err.what();
        estado_->terminada = true;
    }
}

// The test and abandonar run under e->m, so terminada cannot turn true between them. The thread's
// own copy of estado_ keeps the state alive after this object is gone.
RevisionAparte::~RevisionAparte() {
    std::lock_guard<std::mutex> l(estado_->m);
    if (!estado_->terminada)
        estado_->avance.abandonar();
}

// With the predicate, the result is terminada at the moment the wait ends; an ended check returns
// true at once, even for ms 0.
bool RevisionAparte::esperar(int ms) {
    std::unique_lock<std::mutex> l(estado_->m);
    return estado_->cv.wait_for(l, std::chrono::milliseconds(ms), [this] { return estado_->terminada; });
}

// total stays 0 until the page count is known, so the share is 0 at first. Example: 250 distinct
// pages out of 1000 gives 0.25.
double RevisionAparte::parte() const {
    const long long total = estado_->avance.total.load();
    if (total <= 0)
        return 0;
    return std::min(1.0, double(estado_->avance.leidas.load()) / double(total));
}

QString RevisionAparte::falla() const {
    std::lock_guard<std::mutex> l(estado_->m);
    return QString::fromStdString(estado_->falla);
}

#pragma once
// SQLite's integrity check of a base file on a thread of its own, with a read-only connection of
// its own, so that the thread that waits for it stays free: SQLite 3.40 walks a whole b-tree
// before it calls a progress handler or looks at an interrupt, which on a large base read from
// the disk takes seconds.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

// How far a check has got: the base's distinct pages read so far, out of its pages; and the
// connection an abandoned check is interrupted through.
struct AvanceRevision {
    std::atomic<long long> leidas{0};
    std::atomic<long long> total{0};

    // Called by the check with its open connection, and with null before it closes it; false
    // when the check was abandoned already (it then closes at once).
    bool conexion(sqlite3 *c);
    // Interrupts the connection, if any, and marks the check abandoned.
    void abandonar();

private:
    std::mutex m_;
    sqlite3 *conexion_ = nullptr;
    bool abandonada_ = false;
};

// A check of the base file at ruta: its first finding, or "" when the base is whole.
using Revision = std::function<std::string(const std::string &ruta, AvanceRevision &avance)>;

// SQLite's integrity check of the file at ruta, opened read-only, counting the pages it reads.
std::string RevisarIntegridad(const std::string &ruta, AvanceRevision &avance);

class RevisionAparte {
public:
    // Starts the check of the file at ruta, which must not change while it runs.
    explicit RevisionAparte(const QString &ruta);
    // A check still running is abandoned, not waited for: interrupted where SQLite looks, and left
    // to end on its thread, which then only closes its connection. The file may go meanwhile.
    ~RevisionAparte();
    RevisionAparte(const RevisionAparte &) = delete;
    RevisionAparte &operator=(const RevisionAparte &) = delete;

    // Waits up to ms milliseconds for the end; true once the check has ended.
    bool esperar(int ms);
    // The share of the base read so far, from 0 to 1.
    double parte() const;
    // The first finding once the check has ended: empty when the base is whole.
    QString falla() const;

    // Puts revision in the place of RevisarIntegridad for the checks started afterwards ({} puts
    // it back): a test's check that holds as a cold disk does.
    static void ponerRevision(Revision revision);

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

#pragma once
// The dated backup copy of base0.mdb in the program folder, with a progress window.
#include <QDateTime>
#include <QString>
#include <functional>

class Programa;

// "<folder>/base0_dd_mm_yy.mdb" for a local date and time.
QString RutaRespaldo(const QString &carpeta, const QDateTime &local);

struct ResultadoCopia {
    enum Estado { Hecha, Cancelada, Fallida };
    Estado estado = Fallida;
    int codigo = 0;   // the system's error number (errno) of a failed copy; the engine's code when
                      // the base could not be read through it
    QString error;    // what failed and the reason
};

// Told after every chunk with the bytes copied and the total; false cancels the copy.
using AvanceCopia = std::function<bool(qint64 hechos, qint64 total)>;

// Copies the database file origen to destino while a read transaction on it keeps every writer
// out, so the copy is a consistent database holding every committed QSO; other readers do not
// delay it. A writer's lock is waited for up to 5 s, avance told (with nothing copied) between
// short waits, so a cancel ends the wait. The bytes go to a new file beside destino, which
// replaces destino only once complete: a failed or cancelled copy leaves destino as it was.
// An existing destino is never replaced by a base that fails SQLite's integrity check: the new
// file is checked once the read transaction has ended, on a thread of its own (RevisionAparte),
// and one that fails the check gives the engine's code for a damaged file (11) and the check's
// first finding. With a check, avance's total is twice the base's size: the copy's bytes, then
// the share of the new file's pages checked, told about every 50 ms; a cancel then abandons the
// check at once (it ends on its own thread, which touches only the new file, already removed).
ResultadoCopia CopiarBaseDatos(const QString &origen, const QString &destino, const AvanceCopia &avance);

// The menu entry "Base de Datos": copies base0.mdb to the day's backup with a progress window
// and tells the result.
void HacerRespaldoBase(Programa &p);

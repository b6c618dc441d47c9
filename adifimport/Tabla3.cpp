/*
 * Stages imported QSOs in Tabla3, empties that table, and enlarges the SQLite page cache for the
 * length of an import pass. EscritorTabla3 prepares one 22-column INSERT in its constructor and
 * binds and runs it for each QSO in agregar; AgregarQSOTabla3 builds a writer for a single QSO.
 * Failures to prepare or run the statement become ErrorBase, flagged when the message names a
 * missing column.
 */
#include "Tabla3.h"

#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "logstore/ReglasSenal.h"
#include "platform/Runtime.h"


namespace {
// The placeholders are bound by position, so the values array in agregar must follow this column
// list entry for entry.
const char *kInsertar =
    "INSERT INTO Tabla3 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, \"Nombre Log\", "
    "Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, Dupe, SOTA, IOTA, POTA, MYSOTA) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

void preparar(Programa &p, QSqlQuery &q, const char *sql) {
    q = QSqlQuery(p.base().db());
    if (!q.prepare(QString::fromLatin1(sql))) {
        const QString t = textoError(q);
        throw ErrorBase(t, t.contains(QLatin1String("no such column")));
    }
}

void ejecutar(QSqlQuery &q) {
    if (!q.exec()) {
        const QString t = textoError(q);
        throw ErrorBase(t, t.contains(QLatin1String("no such column")));
    }
}

} // namespace

EscritorTabla3::EscritorTabla3(Programa &p) : p_(p) { preparar(p, q_, kInsertar); }

void EscritorTabla3::agregar(const QSOImportado &q) {
    const QVariant valores[] = {q.modo,     q.banda,          q.micall,          q.estacion,
                                q.fecha,    q.hora,           q.rse.left(3),     q.rsr.left(3),
                                q.obs.left(100), q.operador,  p_.NombreLogActual, q.frecuencia,
                                q.migrid.trimmed(), q.sugrid.trimmed(), q.pvo, q.satelite,
                                ProvinciaParaGuardar(q.estacion), q.dupe, q.sota, q.mypota,
                                q.pota,     q.mysota};
    // The loop bound of 22 must match both the placeholder count and the size of valores.
    for (int i = 0; i < 22; ++i)
        q_.bindValue(i, ValorSql(valores[i]));
    ejecutar(q_);
}

void AgregarQSOTabla3(Programa &p, const QSOImportado &q) { EscritorTabla3(p).agregar(q); }

void VaciarTabla3(Programa &p) { p.base().ejecutar(QStringLiteral("DELETE FROM Tabla3")); }

CacheAmplia::CacheAmplia(Programa &p) : p_(p) {
    // Any ErrorBase here is swallowed, so the import still runs with the connection's own cache
    // size.
    try {
        QSqlQuery q = p.base().ejecutar(QStringLiteral("PRAGMA cache_size"));
        if (q.next())
            anterior_ = q.value(0);
        // A negative cache_size is read as kibibytes: 65536 KiB is 64 MiB.
        p.base().ejecutar(QStringLiteral("PRAGMA cache_size=-65536")); // 64 MB
    } catch (const ErrorBase &) {
    }
}

CacheAmplia::~CacheAmplia() {
    if (!anterior_.isValid())
        return;
    try {
        p_.base().ejecutar(QStringLiteral("PRAGMA cache_size=") + QString::number(anterior_.toLongLong()));
    } catch (const ErrorBase &) {
    }
}

#include "Tabla3.h"

#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "logstore/ReglasSenal.h"
#include "platform/Runtime.h"

#include <QDateTime>

namespace {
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

// Date and time cut to the whole minute; invalid when either does not read.
QDateTime momento(const QString &fecha, const QString &hora) {
    const QDate d = rt::leerFecha(fecha);
    const QTime t = rt::leerHora(hora);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, QTime(t.hour(), t.minute()), Qt::UTC);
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
    for (int i = 0; i < 22; ++i)
        q_.bindValue(i, valores[i]);
    ejecutar(q_);
}

void AgregarQSOTabla3(Programa &p, const QSOImportado &q) { EscritorTabla3(p).agregar(q); }

void VaciarTabla3(Programa &p) { p.base().ejecutar(QStringLiteral("DELETE FROM Tabla3")); }

BuscadorDuplicados::BuscadorDuplicados(Programa &p, const QString &nombreLog) : log_(nombreLog) {
    preparar(p, q_,
             "SELECT id, Fecha, Hora FROM Tabla1 WHERE \"Nombre Log\"=? AND Modo=? AND Banda=? AND MyCall=? "
             "AND Estacion=? ORDER BY id");
    q_.setForwardOnly(true);
}

std::optional<long long> BuscadorDuplicados::buscar(const QSOImportado &q) {
    if (q.fecha.isEmpty())
        return std::nullopt;
    const QDateTime nuevo = momento(q.fecha, q.hora);
    if (!nuevo.isValid())
        return std::nullopt;
    q_.bindValue(0, log_);
    q_.bindValue(1, q.modo);
    q_.bindValue(2, q.banda);
    q_.bindValue(3, q.micall);
    q_.bindValue(4, q.estacion);
    if (!q_.exec())
        return std::nullopt;
    std::optional<long long> id;
    while (q_.next()) {
        const QDateTime guardado = momento(q_.value(1).toString(), q_.value(2).toString());
        if (!guardado.isValid())
            break;
        if (std::llabs(guardado.secsTo(nuevo)) / 60 < 10) {
            id = q_.value(0).toLongLong();
            break;
        }
    }
    q_.finish();
    return id;
}

#include "Duplicados.h"

#include "Leyenda.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QLabel>

namespace {
QString pos(const QStringList &v, int n) { return n - 1 < v.size() ? v[n - 1] : QString(); }

// Date and time cut to the whole minute; invalid when either does not read.
QDateTime momento(const QString &fecha, const QString &hora) {
    const QDate d = rt::leerFecha(fecha);
    const QTime t = rt::leerHora(hora);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, QTime(t.hour(), t.minute()), Qt::UTC);
}
} // namespace

std::optional<long long> DuplicadoEnLog(Programa &p, const QStringList &v) {
    if (pos(v, 3).isEmpty())
        return std::nullopt;
    try {
        const QString log = NombreDeLeyenda(p.form1().Label6->text());
        const QDateTime nuevo = momento(pos(v, 3), pos(v, 4));
        if (!nuevo.isValid())
            return std::nullopt;
        QSqlQuery q = p.base().ejecutar(
            QStringLiteral("SELECT id, Fecha, Hora FROM Tabla1 WHERE \"Nombre Log\"=? AND Modo=? AND Banda=? "
                           "AND MyCall=? AND Estacion=? ORDER BY id"),
            {log, pos(v, 7), pos(v, 5), pos(v, 1), pos(v, 2)});
        while (q.next()) {
            const QDateTime guardado = momento(q.value(1).toString(), q.value(2).toString());
            if (!guardado.isValid())
                return std::nullopt;
            if (std::llabs(guardado.secsTo(nuevo)) / 60 < 10)
                return q.value(0).toLongLong();
        }
    } catch (const ErrorBase &) {
    }
    return std::nullopt;
}

bool DuplicadoEnConcurso(Programa &p, const QStringList &v) {
    if (pos(v, 3).isEmpty())
        return false;
    try {
        // "+Modo" keeps the look-up on the contest-and-station index: a contest's rows of one
        // mode can be thousands.
        QSqlQuery q = p.base().ejecutar(
            QStringLiteral("SELECT 1 FROM Tabla2 WHERE \"Nombre Log\"=? AND +Modo=? AND Banda=? AND MyCall=? "
                           "AND Estacion=? LIMIT 1"),
            {pos(v, 5), pos(v, 7), pos(v, 6), pos(v, 1), pos(v, 2)});
        return q.next();
    } catch (const ErrorBase &) {
        return false;
    }
}

BuscadorDuplicados::BuscadorDuplicados(Programa &p, const QString &nombreLog) : log_(nombreLog), q_(p.base().db()) {
    q_.setForwardOnly(true);
    if (!q_.prepare(QStringLiteral("SELECT id, Fecha, Hora FROM Tabla1 WHERE \"Nombre Log\"=? AND Modo=? AND Banda=? "
                                   "AND MyCall=? AND Estacion=? ORDER BY id")))
        throw ErrorBase(textoError(q_));
}

std::optional<long long> BuscadorDuplicados::buscar(const QString &micall, const QString &estacion,
                                                    const QString &fecha, const QString &hora,
                                                    const QString &banda, const QString &modo) {
    if (fecha.isEmpty())
        return std::nullopt;
    const QDateTime nuevo = momento(fecha, hora);
    if (!nuevo.isValid())
        return std::nullopt;
    int i = 0;
    for (const QString &v : {log_, modo, banda, micall, estacion})
        q_.bindValue(i++, v);
    std::optional<long long> id;
    if (q_.exec()) {
        while (q_.next()) {
            const QDateTime guardado = momento(q_.value(1).toString(), q_.value(2).toString());
            if (!guardado.isValid())
                break;
            if (std::llabs(guardado.secsTo(nuevo)) / 60 < 10) {
                id = q_.value(0).toLongLong();
                break;
            }
        }
    }
    q_.finish();
    return id;
}

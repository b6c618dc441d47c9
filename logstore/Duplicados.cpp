#include "Duplicados.h"

#include "Leyenda.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QLabel>

const char *const kConsultaDuplicadoEnLog =
    "SELECT id, Fecha, Hora FROM Tabla1 WHERE \"Nombre Log\"=? AND Estacion=? AND coalesce(Modo,'') COLLATE NOCASE=? "
    "AND coalesce(Banda,'') COLLATE NOCASE=? AND coalesce(MyCall,'') COLLATE NOCASE=? ORDER BY id";
const char *const kConsultaDuplicadoEnConcurso =
    "SELECT 1 FROM Tabla2 WHERE \"Nombre Log\"=? AND Estacion=? AND coalesce(Modo,'') COLLATE NOCASE=? "
    "AND coalesce(Banda,'') COLLATE NOCASE=? AND coalesce(MyCall,'') COLLATE NOCASE=? LIMIT 1";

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
        QSqlQuery q = p.base().ejecutar(QString::fromLatin1(kConsultaDuplicadoEnLog),
                                        {log, pos(v, 2), pos(v, 7), pos(v, 5), pos(v, 1)});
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

bool DuplicadoEnConcurso(Programa &p, const QStringList &v, const QString &) {
    if (pos(v, 3).isEmpty())
        return false;
    try {
        // Mode, band and own call are compared past the contest-and-station index: a contest's
        // rows of one mode can be thousands.
        QSqlQuery q = p.base().ejecutar(QString::fromLatin1(kConsultaDuplicadoEnConcurso),
                                        {pos(v, 5), pos(v, 2), pos(v, 7), pos(v, 6), pos(v, 1)});
        return q.next();
    } catch (const ErrorBase &) {
        return false;
    }
}

BuscadorDuplicados::BuscadorDuplicados(Programa &p, const QString &nombreLog) : log_(nombreLog), q_(p.base().db()) {
    q_.setForwardOnly(true);
    if (!q_.prepare(QString::fromLatin1(kConsultaDuplicadoEnLog)))
        throw ErrorBase(textoError(q_));
}

std::optional<long long> BuscadorDuplicados::buscar(const QString &micall, const QString &estacion,
                                                    const QString &fecha, const QString &hora,
                                                    const QString &banda, const QString &modo,
                                                    const QString &) {
    if (fecha.isEmpty())
        return std::nullopt;
    const QDateTime nuevo = momento(fecha, hora);
    if (!nuevo.isValid())
        return std::nullopt;
    int i = 0;
    for (const QString &v : {log_, estacion, modo, banda, micall})
        q_.bindValue(i++, ValorSql(v));
    std::optional<long long> id;
    long long distancia = 0;
    if (q_.exec()) {
        while (q_.next()) {
            const QDateTime guardado = momento(q_.value(1).toString(), q_.value(2).toString());
            if (!guardado.isValid())
                break; // as DuplicadoEnLog: a stored QSO whose date does not read ends the look-up
            const long long d = std::llabs(guardado.secsTo(nuevo));
            const long long candidato = q_.value(0).toLongLong();
            if (d / 60 < 10 && (!id || d < distancia) && !tomados_.contains(candidato)) {
                id = candidato;
                distancia = d;
            }
        }
    }
    q_.finish();
    if (id)
        tomados_.insert(*id);
    return id;
}

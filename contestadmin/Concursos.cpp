/*
 * Lists the contests of Tabla2 with their serial type and QSO count, and cleans a new contest's
 * name.
 */
#include "Concursos.h"

#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "platform/Runtime.h"

QList<ResumenConcurso> ListarConcursos(Programa &p) {
    QList<ResumenConcurso> r;
    QSqlQuery q = p.base().ejecutar(
        QStringLiteral("SELECT \"Nombre Log\", max(coalesce(Nombre_Sat,'')), count(*) FROM Tabla2 "
                       "WHERE \"Nombre Log\"<>'' GROUP BY \"Nombre Log\" ORDER BY \"Nombre Log\""));
    while (q.next())
        r.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toLongLong() - 1});
    return r;
}

QString NombreConcursoLimpio(const QString &escrito) {
    return rt::mayusculasCp1252(QString(escrito).remove('\'')).trimmed();
}

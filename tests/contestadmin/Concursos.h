#pragma once
// Contest fixtures written straight into Tabla2, in the forms the contest window stores.
#include "ProgramaDePrueba.h"

#include <QFile>
#include <QVariant>

namespace concursos {

struct Fila {
    QString modo, banda, micall, estacion, fecha, hora, rse, rsr;
    QString frecuencia = QStringLiteral("7000");
};

// The header row that creates a contest.
inline void crear(ProgramaDePrueba &t, const QString &nombre, const QString &tipo) {
    t->base().ejecutar(QStringLiteral("INSERT INTO Tabla2 (\"Nombre Log\", PvO, Nombre_Sat) VALUES (?,?,?)"),
                       {nombre, nombre, tipo});
}

// One QSO; returns its id.
inline long long qso(ProgramaDePrueba &t, const QString &nombre, const QString &tipo, const Fila &f) {
    QSqlQuery q = t->base().ejecutar(
        QStringLiteral("INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\", "
                       "Frecuencia, PvO, Nombre_Sat) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
        {f.modo, f.banda, f.micall, f.estacion, f.fecha, f.hora, f.rse, f.rsr, nombre, f.frecuencia, nombre, tipo});
    return q.lastInsertId().toLongLong();
}

inline QByteArray fixture(const QString &nombre) {
    QFile f(QStringLiteral(FIXTURES_DIR "/contestadmin/") + nombre);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline QByteArray leerArchivo(const QString &ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace concursos

#include "Estructura.h"

#include "app/Programa.h"

void VerificarEstructuraBase(Programa &p) {
    BaseDatos &b = p.base();
    b.ejecutar(QStringLiteral("SELECT 1 FROM Tabla1 LIMIT 0"));
    try {
        QSqlQuery hay = b.ejecutar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM Tabla1)"));
        if (!hay.next() || !hay.value(0).toBool())
            return; // nothing to read, nothing to probe
        b.ejecutar(QStringLiteral("SELECT SOTA FROM Tabla1 LIMIT 1"));
    } catch (const ErrorBase &) {
        ActualizarEstructuraBase(p);
    }
}

void ActualizarEstructuraBase(Programa &p) {
    static const char *const sentencias[] = {
        "ALTER TABLE Tabla1 ADD [Perfil] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla2 ADD [Perfil] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla3 ADD [Perfil] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla1 ADD [SOTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla1 ADD [IOTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla1 ADD [POTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla1 ADD [MYSOTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla2 ADD [SOTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla2 ADD [IOTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla2 ADD [POTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla2 ADD [MYSOTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla3 ADD [SOTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla3 ADD [IOTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla3 ADD [POTA] char(25) COLLATE NOCASE",
        "ALTER TABLE Tabla3 ADD [MYSOTA] char(25) COLLATE NOCASE",
    };
    for (const char *s : sentencias) {
        try {
            p.base().ejecutar(QString::fromLatin1(s));
        } catch (const ErrorBase &) {
            // The column exists already, the table is missing or the file is read-only.
        }
    }
}

QSqlQuery EjecutarConEstructura(Programa &p, const QString &sql, const QVariantList &valores) {
    try {
        return p.base().ejecutar(sql, valores);
    } catch (const ErrorBase &e) {
        if (!e.faltaColumna)
            throw;
    }
    ActualizarEstructuraBase(p);
    return p.base().ejecutar(sql, valores);
}

#include "Estructura.h"

#include "app/Programa.h"

namespace {
// The text columns compared by equality look-ups, per table.
struct TextosComparados {
    const char *tabla;
    QStringList columnas;
};
} // namespace

void TextosSinNulos(Programa &p) {
    BaseDatos &b = p.base();
    try {
        {
            // Finished before the write transaction: a statement still open would make it ask
            // for the write lock while holding a read lock, which SQLite refuses at once
            // (SQLITE_BUSY without waiting) when another program holds the write lock.
            QSqlQuery v = b.ejecutar(QStringLiteral("PRAGMA user_version"));
            const bool hecho = v.next() && v.value(0).toLongLong() >= 1;
            v.finish();
            if (hecho)
                return;
        }
        const TextosComparados tablas[] = {
            {"Tabla1", {"\"Nombre Log\"", "Modo", "Banda", "MyCall", "Estacion"}},
            {"Tabla2", {"\"Nombre Log\"", "Modo", "Banda", "MyCall", "Estacion", "Fecha", "RSE", "RSR"}},
        };
        b.transaccion([&] {
            for (const TextosComparados &t : tablas) {
                const QString tabla = QLatin1String(t.tabla);
                QSqlQuery existe =
                    b.ejecutar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"), {tabla});
                if (!existe.next())
                    continue;
                // One column at a time: the count triggers then run only for rows whose mode or
                // log name really changes.
                for (const QString &c : t.columnas)
                    b.ejecutar(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + c +
                               QStringLiteral("='' WHERE ") + c + QStringLiteral(" IS NULL"));
            }
            b.ejecutar(QStringLiteral("PRAGMA user_version=1"));
        });
    } catch (const ErrorBase &) {
        // A base that cannot be written keeps its NULLs until a later start-up manages it.
    }
}

void VerificarEstructuraBase(Programa &p) {
    BaseDatos &b = p.base();
    b.ejecutar(QStringLiteral("SELECT 1 FROM Tabla1 LIMIT 0"));
    TextosSinNulos(p);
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

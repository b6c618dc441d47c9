/*
 * Fills Tabla1 of a test program's base from a fixture file in FIXTURES_DIR/search, all in one
 * transaction, then makes "Principal" the current log. Blank lines and lines starting with "#" are
 * skipped; the first other line names the columns, and each later line becomes one bound insert,
 * "~" as Null and fields missing at the end as QString().
 */
#pragma once
// Loads the search fixture log (tests/fixtures/search/log_busqueda.txt) into a test program's
// base: "|"-separated columns named by its first line, "~" for a field never set.
#include "ProgramaDePrueba.h"

#include <QFile>
#include <QSqlQuery>

inline void cargarLogDeBusqueda(ProgramaDePrueba &t, const QString &archivo = QStringLiteral("log_busqueda.txt")) {
    QFile f(QStringLiteral(FIXTURES_DIR "/search/") + archivo);
    // qFatal ends the whole test program, not just the slot.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(archivo));
    QStringList columnas;
    t->base().transaccion([&] {
        for (const QString &linea : QString::fromUtf8(f.readAll()).split('\n')) {
            if (linea.isEmpty() || linea.startsWith('#'))
                continue;
            const QStringList campos = linea.split('|');
            if (columnas.isEmpty()) {
                columnas = campos;
                continue;
            }
            QStringList nombres, marcas;
            QVariantList valores;
            for (int i = 0; i < columnas.size(); ++i) {
                // Column names are quoted so names with a blank, such as "Nombre Log", stay one
                // identifier.
                nombres << '"' + columnas[i] + '"';
                marcas << "?";
                const QString v = i < campos.size() ? campos[i] : QString();
                valores << (v == "~" ? QVariant() : QVariant(v));
            }
            t->base().ejecutar("INSERT INTO Tabla1 (" + nombres.join(',') + ") VALUES (" + marcas.join(',') + ")",
                               valores);
        }
    });
    t->NombreLogActual = QStringLiteral("Principal");
}

#pragma once
// A base with one damaged table page: many QSO rows are stored, then the start of the table leaf
// page that holds one of them is overwritten with 0xFF, so a walk of the table reads the rows
// before that page and then fails with the engine's "malformed" error.
#include "ProgramaDePrueba.h"

#include <QFile>
#include <QString>

namespace danada {

// The remark of row i (1-based), which finds its page in the file.
inline QString marca(int i) { return QStringLiteral("fila %1").arg(i, 5, 10, QLatin1Char('0')); }

// n QSOs of the log (Tabla1) or contest (Tabla2) nombre, in one statement: station "LU<i>AA",
// remark marca(i), one a minute from 25/12/2026 00:00. A contest's own header row is not made here.
inline void llenar(ProgramaDePrueba &t, const QString &tabla, const QString &nombre, int n) {
    t->base().ejecutar(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
                       "INSERT INTO %1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                       "\"Nombre Log\", Frecuencia, PvO, Nombre_Sat, Argento) "
                       "SELECT 'SSB', '40m', 'LU9ABC', 'LU'||i||'AA', '25/12/2026', "
                       "printf('%02d:%02d:00', (i/60)%24, i%60), '59', '59', printf('fila %05d', i), '', ?, "
                       "'7.100', '', '', '' FROM n")
            .arg(tabla),
        {n, nombre});
}

// Overwrites the first 16 bytes of the table leaf page of the SQLite file at ruta that holds
// texto. The program's connection must be closed first (t->base().cerrar()), so that no page of
// the file is kept in its cache. False when no such page is found.
inline bool danarHojaCon(const QString &ruta, const QString &texto) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray todo = f.readAll();
    if (todo.size() < 100)
        return false;
    int pagina = (static_cast<unsigned char>(todo[16]) << 8) | static_cast<unsigned char>(todo[17]);
    if (pagina == 1)
        pagina = 65536;
    const qsizetype donde = todo.indexOf(texto.toUtf8());
    if (donde < 0)
        return false;
    const qsizetype inicio = donde / pagina * pagina;
    if (inicio == 0 || static_cast<unsigned char>(todo[inicio]) != 0x0D) // a table leaf, not the first page
        return false;
    return f.seek(inicio) && f.write(QByteArray(16, '\xFF')) == 16 && f.flush();
}

// A base of n QSOs of the log nombre in Tabla1 whose row n/2 lies in a damaged page.
inline bool logDanado(ProgramaDePrueba &t, const QString &nombre, int n) {
    llenar(t, QStringLiteral("Tabla1"), nombre, n);
    t->base().cerrar();
    return danarHojaCon(t.ruta(QStringLiteral("base0.mdb")), marca(n / 2));
}

} // namespace danada

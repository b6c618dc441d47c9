// Ending a started program with a terminate signal, and the folder and base it leaves behind.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <csignal>

// Sends the signal senal and waits up to 5 s for the process to end. Returns the milliseconds it
// took, or -1 where it was still running and had to be killed.
inline qint64 terminarConSenal(QProcess &p, int senal) {
    QElapsedTimer reloj;
    reloj.start();
    ::kill(pid_t(p.processId()), senal);
    if (p.waitForFinished(5000))
        return reloj.elapsed();
    p.kill();
    p.waitForFinished(10000);
    return -1;
}

inline qint64 terminarConSigterm(QProcess &p) { return terminarConSenal(p, SIGTERM); }

// Every file of the folder with its bytes.
inline QMap<QString, QByteArray> contenidoDeCarpeta(const QString &carpeta) {
    QMap<QString, QByteArray> r;
    const QDir dir(carpeta);
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(n));
        r[n] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ilegible)");
    }
    return r;
}

// The first column of what sql gives on the SQLite base at ruta, read on a connection of its own;
// empty when the base cannot be opened.
inline QStringList columnaDe(const QString &ruta, const QString &sql) {
    QStringList r;
    const QString con = QStringLiteral("revision");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), con);
        d.setDatabaseName(ruta);
        if (d.open()) {
            QSqlQuery q(d);
            q.exec(sql);
            while (q.next())
                r << q.value(0).toString();
            q.finish();
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(con);
    return r;
}

// The QSO stations of Tabla1 in id order (log header rows left out).
inline QStringList estacionesDe(const QString &ruta) {
    return columnaDe(ruta, QStringLiteral("SELECT Estacion FROM Tabla1 WHERE Modo<>'' ORDER BY id"));
}

// The engine's integrity verdict on the base: "ok" when whole.
inline QString integridadDe(const QString &ruta) {
    return columnaDe(ruta, QStringLiteral("PRAGMA integrity_check")).join('|');
}

// Ending a started program with SIGTERM, and the folder it leaves behind.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>

// Sends SIGTERM and waits up to 5 s for the process to end. Returns the milliseconds it took, or
// -1 where it was still running and had to be killed.
inline qint64 terminarConSigterm(QProcess &p) {
    QElapsedTimer reloj;
    reloj.start();
    p.terminate();
    if (p.waitForFinished(5000))
        return reloj.elapsed();
    p.kill();
    p.waitForFinished(10000);
    return -1;
}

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

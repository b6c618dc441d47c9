#pragma once
// What the helper programs that run a job share: a line told to the test, and a check polled
// until it holds.
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <functional>

// Writes linea and a line end to the standard output, at once.
inline void decir(const QString &linea) {
    std::puts(linea.toUtf8().constData());
    std::fflush(stdout);
}

// Runs paso every 20 ms until it returns true.
inline void sondear(QObject *duenio, std::function<bool()> paso) {
    auto *t = new QTimer(duenio);
    QObject::connect(t, &QTimer::timeout, t, [t, paso] {
        if (paso()) {
            t->stop();
            t->deleteLater();
        }
    });
    t->start(20);
}

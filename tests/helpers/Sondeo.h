#pragma once
// What the helper programs that run a job share: the main window as the program's start loads
// it, a line told to the test, and a check polled until it holds.
#include "app/Programa.h"
#include "mainwindow/Form1.h"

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

// The main window loaded as main() loads it, with the settings and the log's first page read once
// and the timers that would read them again stopped; not shown yet.
inline Form1 &ventanaPrincipal(Programa &p) {
    Form1 &f = p.form1();
    f.Form_Load();
    f.Timer1->stop();
    f.Timer2->stop();
    f.Timer7->stop();
    f.Timer2_Timer();
    return f;
}

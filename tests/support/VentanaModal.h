#pragma once
// Drives a window shown modally (exec) by the code under test, with a time limit: the test goes
// on and fails with a message instead of waiting for ever on a window that nothing closes.
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <functional>

struct CorridaModal {
    bool corrio = false;          // the step ran
    bool abiertaTrasPaso = false; // the step left the window on the screen (then it was rejected)
    QString error;                // why the window had to be ended; empty when it ended in time
};

// Runs `abrir`, which shows a window modally. Every `cadaMs` milliseconds (0: whenever events
// run, including the pending-event runs of the code under test) the window given by `ventana`
// (null while it does not exist) is looked at; the first time it is on the screen and `lista`
// holds, `paso` runs once. A window still open once the events queued by the step have run
// (the step left it open, for instance because a check in it failed and returned early) is
// rejected; so is one still open `plazoMs` after the start, and `error` then says so. The
// window is ended only from its own modal loop: hidden earlier, while the code under test is
// still showing it, that loop would never end.
inline CorridaModal correrModal(const std::function<QDialog *()> &ventana, const std::function<bool()> &lista,
                                const std::function<void()> &paso, const std::function<void()> &abrir,
                                int cadaMs = 10, int plazoMs = 10000) {
    CorridaModal r;
    bool terminar = false;
    bool terminando = false;
    const int nivel = QThread::currentThread()->loopLevel();
    QElapsedTimer reloj;
    reloj.start();
    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        if (terminando)
            return;
        QDialog *d = ventana();
        const bool visible = d && d->isVisible();
        if (!r.corrio && visible && lista()) {
            r.corrio = true;
            paso();
            // Looked at once the events that the step queued (a close, say) have run.
            QMetaObject::invokeMethod(
                &sondeo,
                [&] {
                    QDialog *v = ventana();
                    if (v && v->isVisible()) {
                        r.abiertaTrasPaso = true;
                        terminar = true;
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        const bool enUnBucle = QThread::currentThread()->loopLevel() > nivel;
        if (!terminar && reloj.elapsed() >= plazoMs && d && (visible || enUnBucle)) {
            r.error = QStringLiteral("%1 sigue abierta tras %2 ms%3: se la cierra")
                          .arg(d->objectName())
                          .arg(plazoMs)
                          .arg(r.corrio ? QString() : QStringLiteral(" sin quedar lista para el paso"));
            terminar = true;
        }
        if (!terminar || !enUnBucle)
            return;
        d = ventana();
        if (!d)
            return;
        terminar = false;
        terminando = true;
        if (!d->isVisible())
            d->show(); // hidden while its loop runs: only a visible dialog can end that loop
        d->reject();
        terminando = false;
    });
    sondeo.start(cadaMs);
    abrir();
    sondeo.stop();
    return r;
}

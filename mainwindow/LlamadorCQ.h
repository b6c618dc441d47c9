#pragma once
// The voice CQ caller: plays the recorded CQ file while the push-to-talk line is keyed, and
// shows the playback's progress. Every end of a playback releases the line.
#include <QObject>
#include <QString>

class Programa;
class QWidget;

class LlamadorCQ : public QObject {
    Q_OBJECT
public:
    // fondo is the progress bar's background, barra the bar drawn over it.
    LlamadorCQ(Programa &p, QWidget *fondo, QWidget *barra, QObject *padre = nullptr);
    ~LlamadorCQ() override;

    // F1: plays the file of the settings (again from its start when it plays) and keys the line.
    void iniciar();
    // Esc: releases the line, stops and closes the player, resets the bar.
    void detener();
    // Releases a keyed line and stops the playback (the window closes).
    void liberar();
    bool enAire() const { return enAire_; }

private:
    void alAvanzar(qint64 posicion);
    void alTerminar(bool ok);
    qint64 largo();
    void noSePuedeReproducir(const QString &motivo);

    Programa &p_;
    QWidget *fondo_;
    QWidget *barra_;
    bool enAire_ = false;
    QString linea_;
};

#include "LlamadorCQ.h"

#include "app/Programa.h"
#include "settings/Form2.h"
#include "settings/PTT.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QWidget>

LlamadorCQ::LlamadorCQ(Programa &p, QWidget *fondo, QWidget *barra, QObject *padre)
    : QObject(padre), p_(p), fondo_(fondo), barra_(barra) {
    AudioPlayer &a = p_.reproductor();
    connect(&a, &AudioPlayer::positionChanged, this, &LlamadorCQ::alAvanzar);
    connect(&a, &AudioPlayer::finished, this, &LlamadorCQ::alTerminar);
}

LlamadorCQ::~LlamadorCQ() {
    // The settings window owns the port; when it is gone its port has been closed already.
    if (enAire_ && p_.form2Cargado())
        liberar();
}

qint64 LlamadorCQ::largo() {
    AudioPlayer &a = p_.reproductor();
    // A media backend may learn the length of a file only once it has read its header.
    QElapsedTimer espera;
    espera.start();
    while (a.lengthMs() <= 0 && espera.elapsed() < 1000 && !p_.terminado())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    return a.lengthMs();
}

void LlamadorCQ::iniciar() {
    AudioPlayer &a = p_.reproductor();
    a.close(); // a playback under way ends here, and its end releases the line
    const QString archivo = p_.form2().Label6->text();
    if (archivo.isEmpty())
        return;
    if (!a.open(archivo)) {
        if (a.unavailable()) // no media back-end: the operator learns why F1 does nothing
            noSePuedeReproducir(a.errorText());
        return;
    }
    a.rewind();
    const qint64 ms = largo();
    if (p_.terminado()) { // the program is ending: nothing is keyed
        a.close();
        return;
    }
    if (ms <= 0) {
        const QString error = a.errorText();
        a.close();
        if (!error.isEmpty())
            noSePuedeReproducir(error);
        return;
    }
    a.play();
    if (!a.isPlaying()) {
        noSePuedeReproducir(a.errorText()); // failed at once: nothing to key
        return;
    }
    linea_ = LineaPTT(p_);
    enAire_ = true;
    ActivarPTT(p_, linea_);
}

void LlamadorCQ::detener() {
    const QString elegida = LineaPTT(p_);
    const bool otraLinea = enAire_ && linea_ != elegida;
    enAire_ = false;
    DesactivarPTT(p_, elegida);
    if (otraLinea)
        DesactivarPTT(p_, linea_);
    AudioPlayer &a = p_.reproductor();
    a.stop();
    a.close();
    barra_->resize(1, barra_->height()); // 15 twips
}

void LlamadorCQ::liberar() {
    if (!enAire_)
        return;
    enAire_ = false;
    DesactivarPTT(p_, linea_);
    p_.reproductor().stop();
}

void LlamadorCQ::alAvanzar(qint64 posicion) {
    AudioPlayer &a = p_.reproductor();
    const qint64 total = a.lengthMs();
    // The player is shared by the main and contest windows: only the caller on the air draws.
    if (!enAire_ || !a.isPlaying() || total <= 0)
        return;
    const qint64 ancho = fondo_->width() * std::clamp<qint64>(posicion, 0, total) / total;
    barra_->resize(static_cast<int>(ancho), barra_->height());
}

void LlamadorCQ::alTerminar(bool ok) {
    // The end of the recording, a failed playback or a stop: the transmitter goes off in every case.
    if (!enAire_)
        return;
    enAire_ = false;
    DesactivarPTT(p_, linea_);
    if (!ok)
        noSePuedeReproducir(p_.reproductor().errorText());
}

void LlamadorCQ::noSePuedeReproducir(const QString &motivo) {
    QString texto = QStringLiteral("No se puede reproducir el archivo de audio ") + p_.form2().Label6->text();
    if (!motivo.isEmpty())
        texto += QStringLiteral("\r\n\r\n") + motivo;
    aviso(p_.dialogos(), texto);
}

#pragma once
// The CW keyer: one for the program's run. Text appended to the transmit buffer is keyed on a
// serial line by a thread of its own that sleeps to absolute steady-clock deadlines (each edge
// at the start of the sending plus the sum of the schedule's durations, moved on by the lateness
// of an edge that came late), so the window's thread stays free, nothing it does stretches an
// element and no stall shortens one. Each character is taken and echoed a little ahead of its
// first edge, so that work never delays the edge. The thread touches no widget: what the window
// shows reaches it as queued signals.
#include "HorarioCW.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SerialLine;

// Where a sending goes: the open port (null when none is open) and the line "DTR" or "RTS".
struct SalidaCW {
    SerialLine *puerto = nullptr;
    QString nombrePuerto; // the port chosen, for the report of a line that cannot be set
    QString linea;
};

class ManipuladorCW : public QObject {
    Q_OBJECT
public:
    explicit ManipuladorCW(QObject *padre = nullptr);
    // Releases the line and joins the thread.
    ~ManipuladorCW() override;

    // Asked on the caller's thread at the start of every sending and every manual key-down.
    // Without it (or with no port chosen) the text runs through its timing keying nothing.
    std::function<SalidaCW()> salida;

    // The transmit buffer.
    QString TextoCW() const;
    void ponerTextoCW(const QString &texto);
    void agregarTextoCW(const QString &texto);
    // Starts sending the buffer; while a sending runs, the text appended stays queued behind it.
    void EnviarCW();
    // The stop request: releases the line at once (mid-element if need be), discards the
    // buffer and returns once the line is up. No effect while nothing is sent.
    void detener();
    // True from EnviarCW (or a manual key-down) until the line is released at the end.
    bool enviando() const;

    // The manual key, through the same thread: one driver of the line at a time. A key-down
    // while a text is sent is ignored; a text sent while the key is held waits for its release.
    void ManipuladorAbajo();
    void ManipuladorArriba();

    // The speed bar's value (words per minute) and its correction, from the bar's handler; a
    // sending takes the new correction from its next character that has a pattern.
    void fijarVelocidad(int ppm);
    int velocidad() const { return velocidad_; }
    int AjusteVelocidadCW() const { return ajuste_; }
    // Last element correction copied at the start of a character.
    int TiempoElementoCW() const { return tiempoElemento_; }

    // What the system granted the keyer (the program asks where it may, as a normal user too):
    // the process's memory locked, and the priority of the keyer's thread.
    enum class Prioridad { normal, elevada, tiempoReal };
    bool memoriaBloqueada() const { return memoriaBloqueada_; }
    Prioridad prioridad() const { return prioridad_; }
    // Prepares the calling thread as the keyer's own: the finest timer slack and the highest
    // priority the system grants. The benchmark's probe thread takes the same.
    static Prioridad prepararHiloDeTiempo();

    // A line change later than this after its deadline moves every later deadline of the
    // sending by its lateness; within it the schedule keeps its absolute deadlines.
    static constexpr std::chrono::microseconds kTolerancia{1000};
    // How long before its first edge a character is taken from the buffer and echoed.
    static constexpr std::chrono::milliseconds kPreparacion{5};

    // Test seam: run on the keyer's thread when it wakes for a line change of a sending, before
    // the change, with the change's number in the sending (from 0), and before the manual key's
    // key-down (0). A test stalls the thread here, as a loaded machine does.
    std::function<void(int)> alDespertar;

signals:
    // A sending (manual false) or the manual key starts: emitted on the caller's thread.
    void comienzo(bool manual);
    // The character taken from the buffer, upper-cased.
    void eco(const QString &c);
    // A speed step of the text set the bar to this value.
    void velocidadPorTexto(int ppm);
    // The line really went down or up.
    void tecla(bool abajo);
    // The line could not be set: the sending stopped. Reported once per sending.
    void fallo(const QString &puerto, const QString &linea, const QString &error);
    // The sending (or the manual key) ended and the line is up.
    void fin();

private:
    using Reloj = std::chrono::steady_clock;
    void bucle();
    void enviarTexto(std::unique_lock<std::mutex> &lock);
    void manual(std::unique_lock<std::mutex> &lock);
    // Switch the line with the lock held (released only to emit); false when it fails (after
    // releasing what it can and reporting) and, for a key-down, when a stop is pending.
    bool EncenderLinea(std::unique_lock<std::mutex> &lock);
    bool ApagarLinea(std::unique_lock<std::mutex> &lock);
    bool ponerLinea(std::unique_lock<std::mutex> &lock, bool abajo);
    // Sleeps to an absolute deadline; false when a stop or the end cut the wait short.
    bool EsperarPreciso(std::unique_lock<std::mutex> &lock, Reloj::time_point hasta);
    void terminar(std::unique_lock<std::mutex> &lock);

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable libre_;
    QString buffer_;
    bool enviando_ = false;  // a text is to be sent or being sent
    bool manualPedido_ = false;
    bool activo_ = false;    // the thread holds the line (text or manual key)
    bool detener_ = false;
    bool salir_ = false;
    SalidaCW salida_;
    bool abajo_ = false;     // the line is down (thread only)
    Reloj::time_point cambio_{}; // when the line last changed (thread only)
    bool fallo_ = false;     // the line failed in this sending (thread only)
    bool iniciado_ = false;  // the thread has taken its priority
    bool memoriaBloqueada_ = false;
    Prioridad prioridad_ = Prioridad::normal;
    std::atomic<int> velocidad_{20};
    std::atomic<int> ajuste_{0};
    std::atomic<int> tiempoElemento_{0};
    std::thread hilo_;
};

#include "ManipuladorCW.h"

#include "platform/SerialLines.h"

#include <algorithm>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace {

#ifdef Q_OS_LINUX
// Memory may be locked without a limit: an unlimited lock limit, or CAP_IPC_LOCK.
bool bloqueoSinLimite() {
    rlimit r{};
    if (getrlimit(RLIMIT_MEMLOCK, &r) == 0 && r.rlim_cur == RLIM_INFINITY)
        return true;
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return false;
    char linea[256];
    unsigned long long efectivas = 0;
    bool leida = false;
    while (!leida && std::fgets(linea, sizeof linea, f))
        leida = std::sscanf(linea, "CapEff: %llx", &efectivas) == 1;
    std::fclose(f);
    const int capIpcLock = 14;
    return leida && (efectivas >> capIpcLock & 1);
}
#endif

// Locks the process's memory once (the pages in use and those to come, as they are touched), so
// that the keyer never waits for a page to come back from disk. Only where no lock limit applies:
// under a finite one, locking the pages to come would make the process's later allocations fail
// once it outgrew the limit.
bool bloquearMemoria() {
#ifdef Q_OS_LINUX
    static const bool bloqueada = [] {
        if (!bloqueoSinLimite())
            return false;
        int modo = MCL_CURRENT | MCL_FUTURE;
#ifdef MCL_ONFAULT
        modo |= MCL_ONFAULT;
#endif
        return mlockall(modo) == 0;
    }();
    return bloqueada;
#else
    return false;
#endif
}

// Puts the calling thread ahead of ordinary work where the system grants it: a real-time
// priority (CAP_SYS_NICE or an rtprio limit), else a lower nice value within the nice limit.
ManipuladorCW::Prioridad subirPrioridad() {
#ifdef Q_OS_LINUX
    sched_param fifo{};
    fifo.sched_priority = 1;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &fifo) == 0)
        return ManipuladorCW::Prioridad::tiempoReal;
    rlimit r{};
    if (getrlimit(RLIMIT_NICE, &r) == 0) {
        const int tope = 20 - int(std::min<rlim_t>(r.rlim_cur, 40)); // the lowest nice allowed
        const int nice = std::max(tope, -10);
        if (nice < 0 && setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), nice) == 0)
            return ManipuladorCW::Prioridad::elevada;
    }
#endif
    return ManipuladorCW::Prioridad::normal;
}

} // namespace

ManipuladorCW::ManipuladorCW(QObject *padre) : QObject(padre) {
    ajuste_ = 0;
    memoriaBloqueada_ = bloquearMemoria();
    hilo_ = std::thread([this] { bucle(); });
    std::unique_lock<std::mutex> lock(mutex_);
    libre_.wait(lock, [this] { return iniciado_; });
}

ManipuladorCW::~ManipuladorCW() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        salir_ = true;
        detener_ = true;
    }
    cv_.notify_all();
    if (hilo_.joinable())
        hilo_.join();
}

QString ManipuladorCW::TextoCW() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return buffer_;
}

void ManipuladorCW::ponerTextoCW(const QString &texto) {
    std::lock_guard<std::mutex> lock(mutex_);
    buffer_ = texto;
}

void ManipuladorCW::agregarTextoCW(const QString &texto) {
    std::lock_guard<std::mutex> lock(mutex_);
    buffer_ += texto;
}

bool ManipuladorCW::enviando() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return enviando_ || manualPedido_ || activo_;
}

void ManipuladorCW::EnviarCW() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (enviando_ || salir_)
            return; // the text stays queued behind the one being sent
        if (buffer_.isEmpty())
            return;
        if (!activo_)
            salida_ = salida ? salida() : SalidaCW{};
        enviando_ = true;
        detener_ = false;
    }
    emit comienzo(false);
    cv_.notify_all();
}

void ManipuladorCW::detener() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!enviando_ && !manualPedido_ && !activo_)
        return; // nothing is sent: no effect on later sending
    detener_ = true;
    manualPedido_ = false;
    cv_.notify_all();
    libre_.wait(lock, [this] { return !activo_ && !enviando_ && !manualPedido_; });
}

void ManipuladorCW::ManipuladorAbajo() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (enviando_ || manualPedido_ || salir_)
            return; // a text is being sent, or the key is already down (key repeat)
        if (!activo_)
            salida_ = salida ? salida() : SalidaCW{};
        manualPedido_ = true;
        detener_ = false;
    }
    emit comienzo(true);
    cv_.notify_all();
}

void ManipuladorCW::ManipuladorArriba() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!manualPedido_)
            return;
        manualPedido_ = false;
    }
    cv_.notify_all();
}

void ManipuladorCW::fijarVelocidad(int ppm) {
    ajuste_ = AjusteDeVelocidad(ppm, ajuste_);
    if (ppm >= 10 && ppm <= 40)
        velocidad_ = ppm;
}

ManipuladorCW::Prioridad ManipuladorCW::prepararHiloDeTiempo() {
#ifdef Q_OS_LINUX
    // Wake-ups as close to the deadline as the kernel allows.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    return subirPrioridad();
}

void ManipuladorCW::bucle() {
    // The thread only ever sleeps between edges, so a high priority costs others nothing.
    const Prioridad prioridad = prepararHiloDeTiempo();
    std::unique_lock<std::mutex> lock(mutex_);
    prioridad_ = prioridad;
    iniciado_ = true;
    libre_.notify_all();
    for (;;) {
        cv_.wait(lock, [this] { return salir_ || manualPedido_ || enviando_; });
        if (salir_)
            break;
        activo_ = true;
        fallo_ = false;
        if (manualPedido_)
            manual(lock);
        else
            enviarTexto(lock);
        terminar(lock);
    }
    if (abajo_)
        ApagarLinea(lock);
    activo_ = enviando_ = manualPedido_ = false;
    buffer_.clear();
    libre_.notify_all();
}

void ManipuladorCW::terminar(std::unique_lock<std::mutex> &lock) {
    if (abajo_)
        ApagarLinea(lock);
    if (fallo_ || detener_ || salir_) {
        buffer_.clear();
        enviando_ = false;
        manualPedido_ = false;
    }
    // A manual key released while a text waited, or pressed again as it was released: that goes
    // on on the same line.
    if (!salir_ && (manualPedido_ || (enviando_ && !buffer_.isEmpty())))
        return;
    buffer_.clear();
    enviando_ = false;
    detener_ = false;
    activo_ = false;
    salida_ = SalidaCW{};
    libre_.notify_all();
    lock.unlock();
    emit fin();
    lock.lock();
}

void ManipuladorCW::manual(std::unique_lock<std::mutex> &lock) {
    const std::function<void(int)> despertar = alDespertar;
    if (despertar) {
        lock.unlock();
        despertar(0);
        lock.lock();
    }
    if (!manualPedido_)
        return; // released before the line went down
    if (!EncenderLinea(lock))
        return;
    cv_.wait(lock, [this] { return salir_ || detener_ || !manualPedido_; });
}

void ManipuladorCW::enviarTexto(std::unique_lock<std::mutex> &lock) {
    const std::function<void(int)> despertar = alDespertar;
    int cambio = 0;
    // The deadline of the step to come: the start of the sending (once its first character is
    // ready) plus the schedule's durations, moved on by the lateness of every late line change.
    Reloj::time_point cursor{};
    bool empezado = false;
    bool alcanzado = true; // the thread has waited out the cursor
    for (;;) {
        if (detener_ || salir_)
            return;
        if (buffer_.isEmpty()) {
            // The last gap is waited out whole; text appended meanwhile goes on the same schedule.
            if (alcanzado)
                return;
            if (!EsperarPreciso(lock, cursor))
                return;
            alcanzado = true;
            continue;
        }
        // The character is taken and echoed a little ahead of its first edge (see
        // kPreparacion), so that this work and its signals never delay the edge.
        const QChar c = TomarCaracter(buffer_);
        EstadoCW e;
        e.velocidad = velocidad_;
        e.AjusteVelocidadCW = ajuste_;
        e.TiempoElementoCW = tiempoElemento_;
        const CaracterCW r = PasosDeCaracter(c, e);
        tiempoElemento_ = e.TiempoElementoCW;
        if (r.velocidadNueva) {
            velocidad_ = e.velocidad;
            ajuste_ = e.AjusteVelocidadCW;
        }
        lock.unlock();
        emit eco(QString(c.toUpper()));
        if (r.velocidadNueva)
            emit velocidadPorTexto(r.velocidadNueva);
        lock.lock();
        if (!empezado) {
            cursor = Reloj::now();
            empezado = true;
        }
        for (const PasoCW &paso : r.pasos) {
            if (paso.abajo != abajo_) {
                if (!alcanzado && !EsperarPreciso(lock, cursor))
                    return;
                alcanzado = true;
                if (despertar) {
                    lock.unlock();
                    despertar(cambio);
                    lock.lock();
                }
                ++cambio;
                // With the lock held again: a stop asked while the thread was late is seen here.
                const bool bien = paso.abajo ? EncenderLinea(lock) : ApagarLinea(lock);
                if (!bien)
                    return;
                // A change later than the tolerance (a stalled machine, a slow wake-up) moves the
                // rest of the sending by its lateness, measured at the change itself (not after
                // the signal that follows it): the element or gap it starts keeps its whole
                // length instead of catching up.
                const Reloj::duration retraso = cambio_ - cursor;
                if (retraso > kTolerancia)
                    cursor += retraso;
            }
            if (paso.ms > 0) {
                cursor += std::chrono::milliseconds(paso.ms);
                alcanzado = false;
            }
        }
        // Every character ends on a gap of at least one element: the next one is prepared
        // within it, kPreparacion before the deadline.
        if (!alcanzado && Reloj::now() < cursor - kPreparacion && !EsperarPreciso(lock, cursor - kPreparacion))
            return;
    }
}

bool ManipuladorCW::EsperarPreciso(std::unique_lock<std::mutex> &lock, Reloj::time_point hasta) {
    return !cv_.wait_until(lock, hasta, [this] { return detener_ || salir_; });
}

bool ManipuladorCW::EncenderLinea(std::unique_lock<std::mutex> &lock) { return ponerLinea(lock, true); }
bool ManipuladorCW::ApagarLinea(std::unique_lock<std::mutex> &lock) { return ponerLinea(lock, false); }

bool ManipuladorCW::ponerLinea(std::unique_lock<std::mutex> &lock, bool abajo) {
    // The stop is looked at and the line set under the lock, so a stop asked at any moment
    // before (the thread late after its wake-up, say) keeps the line up, and detener() finds
    // the line as it is. Signals go out without the lock.
    if (abajo && (detener_ || salir_))
        return false;
    // salida_ changes only while the thread is idle.
    const SalidaCW s = salida_;
    if (s.nombrePuerto.isEmpty() && !s.puerto) {
        cambio_ = Reloj::now();
        abajo_ = abajo; // no port chosen: the timing runs, nothing is keyed
        return true;
    }
    SerialLine *l = s.puerto;
    const bool dtr = s.linea == QLatin1String("DTR");
    const bool bien = l && l->isOpen() && (dtr ? l->setDtr(abajo) : l->setRts(abajo));
    if (bien) {
        // Timed once the call has returned: a call held up on its way moves the schedule too,
        // so the element or gap it starts is never cut short.
        cambio_ = Reloj::now();
        abajo_ = abajo;
        lock.unlock();
        emit tecla(abajo);
        lock.lock();
        return true;
    }
    const QString error = l ? l->errorText() : QString();
    if (l && l->isOpen()) {
        // Release what can be released.
        dtr ? l->setDtr(false) : l->setRts(false);
    }
    const bool estabaAbajo = abajo_;
    abajo_ = false;
    const bool avisar = !fallo_;
    fallo_ = true;
    lock.unlock();
    if (estabaAbajo)
        emit tecla(false);
    if (avisar)
        emit fallo(s.nombrePuerto, s.linea, error);
    lock.lock();
    return false;
}

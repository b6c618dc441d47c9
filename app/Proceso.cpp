#include "Proceso.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int tuberia[2] = {-1, -1};
// Set by the handler itself, so a long job that runs no events meanwhile sees the signal at once.
volatile std::sig_atomic_t llegada = 0;

void alRecibir(int) {
    // Only async-signal-safe work here: the flag, and a byte that wakes the event loop.
    llegada = 1;
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(tuberia[0], &c, 1);
}
} // namespace

bool InstalarTraduccionQt(QCoreApplication &app) {
    auto *t = new QTranslator(&app);
    if (!t->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    return true;
}

void TerminarConSenales(QCoreApplication &app) {
    if (tuberia[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, tuberia) != 0)
        return;
    auto *aviso = new QSocketNotifier(tuberia[1], QSocketNotifier::Read, &app);
    QObject::connect(aviso, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] const auto n = ::read(tuberia[1], &c, 1);
        QCoreApplication::exit(0); // not quit(): that asks each window to close first
    });
    struct sigaction sa {};
    sa.sa_handler = alRecibir;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    // A hang-up (a closed terminal, a logout) ends the program as well, unless it was started
    // with SIGHUP ignored (nohup).
    struct sigaction antes {};
    if (::sigaction(SIGHUP, nullptr, &antes) == 0 && antes.sa_handler != SIG_IGN)
        ::sigaction(SIGHUP, &sa, nullptr);
}

bool SenalDeTerminarRecibida() { return llegada != 0; }

void IgnorarLimiteDeTamano() {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGXFSZ, &sa, nullptr);
}

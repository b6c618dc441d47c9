// One of two copies of the program started together on one folder, round after round:
// arranque_a_la_par <folder> <fd> [microseconds] makes the program object and its main window,
// prints "listo" and waits for one byte on the inherited descriptor fd (the test's barrier: one
// write there releases both copies at once); then it runs the start (the lock) and prints "corre"
// or the messages it showed, on one line (their line ends written as \r and \n). A line on its
// standard input ends that program object, releasing what it took, and the next round begins.
// Ends at the end of its input.
//
// With microseconds, every flock of this process, the start's and the system library's alike,
// first waits a random time up to that many microseconds, so that the two copies' steps interleave
// in every order a busy machine can give them.
#include "ServiciosDobles.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/doubles/Fakes.h"

#include <QApplication>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
long esperaMaxima = 0;
} // namespace

extern "C" int flock(int fd, int operacion) {
    if (esperaMaxima > 0) {
        thread_local std::minstd_rand azar(unsigned(::getpid()) * 7919u + unsigned(::time(nullptr)));
        ::usleep(useconds_t(azar() % unsigned(esperaMaxima + 1)));
    }
    return int(::syscall(SYS_flock, fd, operacion));
}

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int barrera = std::atoi(argv[2]);
    if (argc > 3)
        esperaMaxima = std::atol(argv[3]);
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    for (;;) {
        FakeDialogs *dialogos = nullptr;
        Programa p(carpeta, serviciosDobles(&dialogos));
        p.salirDeLaAplicacion = false;
        p.form1();
        std::cout << "listo" << std::endl;
        char byte = 0;
        ssize_t n;
        while ((n = ::read(barrera, &byte, 1)) < 0 && errno == EINTR) {
        }
        if (n != 1)
            return 0;
        if (p.form1().Form_Initialize())
            std::cout << "corre" << std::endl;
        else
            std::cout << dialogos->texts()
                             .join(QLatin1Char('|'))
                             .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                             .replace(QLatin1Char('\n'), QLatin1String("\\n"))
                             .toStdString()
                      << std::endl;
        std::string linea;
        if (!std::getline(std::cin, linea))
            return 0;
    }
}

// File operations cut short, loaded with LD_PRELOAD into a process under test. With
// CORTE_CARPETA=<folder>, every write, truncation, sync, unlink and rename of a file in that folder
// (or of the folder itself) is one operation, counted from 1. With CORTE_EN=<n>, the n-th is not
// done: the process kills itself with SIGKILL there, as a kill -9 would find it; with
// CORTE_ERRNO=<e> as well, that one alone fails with errno e instead (a full disk, an I/O error).
// At exit the count goes to standard error as "operaciones <n>".
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cerrno>
#include <string>

namespace {
std::atomic<long> cuenta{0};

const std::string &carpeta() {
    static const std::string c = [] {
        const char *e = getenv("CORTE_CARPETA");
        char real[PATH_MAX];
        return std::string(e && realpath(e, real) ? real : "");
    }();
    return c;
}

bool enCarpeta(std::string ruta) {
    const std::string &c = carpeta();
    if (c.empty() || ruta.empty())
        return false;
    if (ruta[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        ruta = std::string(cwd) + '/' + ruta;
    }
    return ruta.compare(0, c.size(), c) == 0 && (ruta.size() == c.size() || ruta[c.size()] == '/');
}

bool fdEnCarpeta(int fd) {
    char enlace[64], ruta[PATH_MAX];
    snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(enlace, ruta, sizeof ruta - 1);
    if (n <= 0)
        return false;
    ruta[n] = 0;
    return enCarpeta(ruta);
}

// Counts one operation when it is in the folder; false when it must fail, errno set.
bool seguir(bool enLaCarpeta) {
    if (!enLaCarpeta)
        return true;
    const long n = ++cuenta;
    const char *en = getenv("CORTE_EN");
    if (!en || n != atol(en))
        return true;
    const char *e = getenv("CORTE_ERRNO");
    if (!e)
        raise(SIGKILL);
    errno = atoi(e);
    return false;
}

template <typename F> F siguiente(const char *nombre) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, nombre)); }

struct AlSalir {
    ~AlSalir() {
        if (!carpeta().empty())
            fprintf(stderr, "operaciones %ld\n", cuenta.load());
    }
} alSalir;
} // namespace

extern "C" {
ssize_t write(int fd, const void *b, size_t n) {
    static auto f = siguiente<ssize_t (*)(int, const void *, size_t)>("write");
    return seguir(fdEnCarpeta(fd)) ? f(fd, b, n) : -1;
}
ssize_t pwrite(int fd, const void *b, size_t n, off_t o) {
    static auto f = siguiente<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return seguir(fdEnCarpeta(fd)) ? f(fd, b, n, o) : -1;
}
ssize_t pwrite64(int fd, const void *b, size_t n, off64_t o) {
    static auto f = siguiente<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    return seguir(fdEnCarpeta(fd)) ? f(fd, b, n, o) : -1;
}
int ftruncate(int fd, off_t n) {
    static auto f = siguiente<int (*)(int, off_t)>("ftruncate");
    return seguir(fdEnCarpeta(fd)) ? f(fd, n) : -1;
}
int ftruncate64(int fd, off64_t n) {
    static auto f = siguiente<int (*)(int, off64_t)>("ftruncate64");
    return seguir(fdEnCarpeta(fd)) ? f(fd, n) : -1;
}
int fsync(int fd) {
    static auto f = siguiente<int (*)(int)>("fsync");
    return seguir(fdEnCarpeta(fd)) ? f(fd) : -1;
}
int fdatasync(int fd) {
    static auto f = siguiente<int (*)(int)>("fdatasync");
    return seguir(fdEnCarpeta(fd)) ? f(fd) : -1;
}
int unlink(const char *r) {
    static auto f = siguiente<int (*)(const char *)>("unlink");
    return seguir(enCarpeta(r)) ? f(r) : -1;
}
int unlinkat(int d, const char *r, int fl) {
    static auto f = siguiente<int (*)(int, const char *, int)>("unlinkat");
    return seguir(d == AT_FDCWD && enCarpeta(r)) ? f(d, r, fl) : -1;
}
int rename(const char *a, const char *b) {
    static auto f = siguiente<int (*)(const char *, const char *)>("rename");
    return seguir(enCarpeta(a) || enCarpeta(b)) ? f(a, b) : -1;
}
int renameat(int da, const char *a, int db, const char *b) {
    static auto f = siguiente<int (*)(int, const char *, int, const char *)>("renameat");
    return seguir((da == AT_FDCWD && enCarpeta(a)) || (db == AT_FDCWD && enCarpeta(b))) ? f(da, a, db, b) : -1;
}
int renameat2(int da, const char *a, int db, const char *b, unsigned fl) {
    static auto f = siguiente<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    return seguir((da == AT_FDCWD && enCarpeta(a)) || (db == AT_FDCWD && enCarpeta(b))) ? f(da, a, db, b, fl) : -1;
}
}

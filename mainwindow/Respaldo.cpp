#include "Respaldo.h"

#include "Form1.h"
#include "app/ModalidadPropia.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "logstore/RevisionAparte.h"
#include "platform/Runtime.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cerrno>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr qint64 kBloque = 256 * 1024;
// A lock another program holds on the base is waited for in waits of kEsperaBreve ms, up to
// kEsperaTotal ms in all (the base's own busy time-out).
constexpr int kEsperaBreve = 100;
constexpr qint64 kEsperaTotal = 5000;
const QString kLeer = QStringLiteral("No se puede leer ");
const QString kEscribir = QStringLiteral("No se puede escribir ");
QAtomicInt contadorConexiones;

ResultadoCopia fallo(int codigo, const QString &texto) {
    ResultadoCopia r;
    r.estado = ResultadoCopia::Fallida;
    r.codigo = codigo;
    r.error = texto;
    return r;
}

// A failure of the file system: the system's error number (read by the caller right after the
// failing call, before anything else can change it) with the file and the system's reason.
ResultadoCopia falloDelSistema(int numero, const QString &que, const QString &archivo, const QString &textoQt) {
    const QString motivo = numero != 0 ? QString::fromLocal8Bit(std::strerror(numero)) : textoQt;
    return fallo(numero, que + archivo + QStringLiteral(": ") + motivo);
}

ResultadoCopia hecha() {
    ResultadoCopia r;
    r.estado = ResultadoCopia::Hecha;
    return r;
}

ResultadoCopia cancelada() {
    ResultadoCopia r;
    r.estado = ResultadoCopia::Cancelada;
    return r;
}

// Bytes of origen into the open file, chunk by chunk; ruta names the copy in messages.
ResultadoCopia copiarBytes(QFile &origen, QFile &destino, const QString &ruta, const AvanceCopia &avance) {
    const qint64 total = origen.size();
    qint64 hechos = 0;
    for (;;) {
        if (avance && !avance(hechos, total))
            return cancelada();
        errno = 0;
        const QByteArray bloque = origen.read(kBloque);
        if (bloque.isEmpty()) {
            const int numero = errno;
            if (origen.error() != QFileDevice::NoError)
                return falloDelSistema(numero, kLeer, origen.fileName(), origen.errorString());
            break;
        }
        QString motivo;
        errno = 0;
        if (!rt::escribirTodo(destino, bloque.constData(), bloque.size(), &motivo))
            return falloDelSistema(errno, kEscribir, ruta, motivo);
        hechos += bloque.size();
    }
    if (avance && !avance(hechos, total))
        return cancelada();
    return hecha();
}

// The new copy: a file of its own beside destino, made afresh (never opened through a link),
// which takes destino's name only once it is whole, synced and checked, and is removed otherwise.
struct CopiaNueva {
    explicit CopiaNueva(const QString &d) : destino(d) {}
    ~CopiaNueva() {
        archivo.close();
        if (!ruta.isEmpty() && !puesta)
            QFile::remove(ruta);
    }
    CopiaNueva(const CopiaNueva &) = delete;
    CopiaNueva &operator=(const CopiaNueva &) = delete;

    ResultadoCopia abrir() {
        static const QString letras = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        for (int intento = 0; intento < 100; ++intento) {
            QString nombre = destino + u'.';
            for (int i = 0; i < 6; ++i)
                nombre += letras.at(QRandomGenerator::global()->bounded(letras.size()));
            const int fd = ::open(QFile::encodeName(nombre).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return falloDelSistema(errno, kEscribir, destino, QString());
            ruta = nombre;
            if (!archivo.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                return fallo(0, kEscribir + destino + QStringLiteral(": ") + archivo.errorString());
            }
            return hecha();
        }
        return falloDelSistema(EEXIST, kEscribir, destino, QString());
    }
    // On the disk before it is checked or takes destino's name.
    ResultadoCopia asentar() {
        errno = 0;
        if (::fsync(archivo.handle()) != 0)
            return falloDelSistema(errno, kEscribir, destino, QString());
        archivo.close();
        return hecha();
    }
    ResultadoCopia ponerEnLugar() {
        if (::rename(QFile::encodeName(ruta).constData(), QFile::encodeName(destino).constData()) != 0)
            return falloDelSistema(errno, kEscribir, destino, QString());
        puesta = true;
        return hecha();
    }

    const QString destino;
    QString ruta;
    QFile archivo;
    bool puesta = false;
};

// SQLite's integrity check of the new copy at ruta, run apart (RevisionAparte): avance is told the
// share checked about every kEsperaBreve / 2 ms, and its false abandons the check at once, which
// leaves it to end on its own thread. A copy that fails the check never takes destino's place.
ResultadoCopia revisarCopia(const QString &ruta, const QString &destino, const std::function<bool(double)> &avance) {
    RevisionAparte revision(ruta);
    do {
        if (!avance(revision.parte()))
            return cancelada();
    } while (!revision.esperar(kEsperaBreve / 2));
    const QString falla = revision.falla();
    if (!falla.isEmpty())
        return fallo(11, QStringLiteral("La base de datos está dañada!\r\n") + falla +
                             QStringLiteral("\r\nNo se reemplaza ") + destino + QStringLiteral("."));
    return hecha();
}
} // namespace

QString RutaRespaldo(const QString &carpeta, const QDateTime &local) {
    return carpeta + QStringLiteral("/base0_") + local.date().toString(QStringLiteral("dd_MM_yy")) +
           QStringLiteral(".mdb");
}

ResultadoCopia CopiarBaseDatos(const QString &origen, const QString &destino, const AvanceCopia &avance) {
    QFile archivo(origen);
    errno = 0;
    if (!archivo.open(QIODevice::ReadOnly))
        return falloDelSistema(errno, kLeer, origen, archivo.errorString());

    const QString conexion = QStringLiteral("respaldo_%1").arg(contadorConexiones.fetchAndAddRelaxed(1));
    ResultadoCopia r;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexion);
        d.setDatabaseName(origen);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kEsperaBreve));
        bool leyendo = false;
        bool cancelo = false;
        QSqlError error;
        if (d.open()) {
            QSqlQuery q(d);
            if (q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
                q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
                // Left on the write-ahead journal by an earlier release and held open by another
                // program since: the file alone may lack the last commits, so it is not copied.
                error = QSqlError(QString(), QStringLiteral("database is locked"), QSqlError::StatementError,
                                  QStringLiteral("5"));
            } else {
                q.finish();
                // A read transaction that has read holds the file's shared lock until it ends: no
                // write can land in the file while its bytes are copied. Readers never keep it out;
                // a writer's lock is waited for in short waits, each told to avance, so a progress
                // window is served and its cancel heard meanwhile.
                QElapsedTimer espera;
                espera.start();
                for (;;) {
                    leyendo = q.exec(QStringLiteral("BEGIN")) &&
                              q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next();
                    if (leyendo)
                        break;
                    error = q.lastError();
                    q.finish();
                    QSqlQuery(d).exec(QStringLiteral("ROLLBACK"));
                    if (!EsBloqueo(error) || espera.elapsed() >= kEsperaTotal)
                        break;
                    if (avance && !avance(0, archivo.size())) {
                        cancelo = true;
                        break;
                    }
                }
            }
            q.finish();
        } else {
            error = d.lastError();
        }
        if (cancelo) {
            r = cancelada();
            if (leyendo)
                QSqlQuery(d).exec(QStringLiteral("COMMIT"));
        } else if (!leyendo) {
            // The engine's failure has no number of the system: its own code goes in its place.
            r = fallo(error.nativeErrorCode().toInt(), textoError(error));
        } else {
            // The bytes go to a new file beside destino under the read transaction; an earlier
            // copy of the day is replaced only by a new one that passes the integrity check, run
            // on the new file once the transaction has ended. The bar runs over the copy, then
            // over the check.
            const bool revisar = QFileInfo::exists(destino);
            const qint64 tam = archivo.size();
            const qint64 escala = revisar ? 2 * tam : tam;
            CopiaNueva nueva(destino);
            r = nueva.abrir();
            if (r.estado == ResultadoCopia::Hecha) {
                r = copiarBytes(archivo, nueva.archivo, destino, [&](qint64 hechos, qint64) {
                    return !avance || avance(hechos, escala);
                });
                if (r.estado == ResultadoCopia::Hecha)
                    r = nueva.asentar();
            }
            QSqlQuery(d).exec(QStringLiteral("COMMIT"));
            if (r.estado == ResultadoCopia::Hecha && revisar)
                r = revisarCopia(nueva.ruta, destino, [&](double parte) {
                    return !avance || avance(tam + static_cast<qint64>(parte * tam), escala);
                });
            if (r.estado == ResultadoCopia::Hecha)
                r = nueva.ponerEnLugar();
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(conexion);
    return r;
}

void HacerRespaldoBase(Programa &p) {
    p.ceder();
    const QString origen = p.ruta(QStringLiteral("base0.mdb"));
    const QString destino = RutaRespaldo(p.carpeta(), p.reloj().localNow());

    QProgressDialog progreso(QStringLiteral("Copiando ") + QFileInfo(origen).fileName() + QStringLiteral(" ..."),
                             QStringLiteral("Cancelar"), 0, 1000, p.form1Cargado() ? &p.form1() : nullptr);
    progreso.setObjectName(QStringLiteral("ProgresoRespaldo"));
    progreso.setWindowTitle(QStringLiteral("Hacer BackUp"));
    // Shown at once and modal: the window stays alive through the copy, and only Cancel reaches it,
    // but for the main window's close box, which asks the quit question.
    progreso.setWindowModality(Qt::NonModal);
    progreso.setAutoClose(false);
    progreso.setAutoReset(false);
    ModalidadPropia modalidad(&progreso, {p.form1Cargado() ? &p.form1() : nullptr});
    progreso.show();
    // The copy's read transaction keeps every commit out until it ends, and the copy cannot go on
    // while a store of the events it lets run waits: the program's writes are refused meanwhile,
    // at once and with the reason (the window is modal: the operator's input waits for it anyway).
    std::optional<EscriturasSuspendidas> suspendidas;
    suspendidas.emplace(p.base(), QStringLiteral("Se está haciendo el BackUp de la base de datos: espere a que "
                                                 "termine e intente de nuevo."));
    // A quit (a terminate signal, the program ending) stops the copy as Cancel does.
    const ResultadoCopia r = CopiarBaseDatos(origen, destino, [&](qint64 hechos, qint64 total) {
        progreso.setValue(total > 0 ? static_cast<int>(hechos * 1000 / total) : 0);
        p.ceder();
        return !progreso.wasCanceled() && !p.terminado();
    });
    suspendidas.reset();
    progreso.close();
    if (p.terminado())
        return; // the program is ending: nothing is said

    switch (r.estado) {
    case ResultadoCopia::Hecha:
        p.dialogos().message(destino + QStringLiteral(" creada!"), MsgStyle::Information);
        break;
    case ResultadoCopia::Cancelada:
        mensaje(p.dialogos(), QStringLiteral("Operation Failed"));
        break;
    case ResultadoCopia::Fallida:
        mensaje(p.dialogos(), QString::number(r.codigo) + QStringLiteral("\r\n") + r.error);
        break;
    }
}

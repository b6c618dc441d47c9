#include "Respaldo.h"

#include "Form1.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "platform/Runtime.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cerrno>
#include <optional>
#include <cstring>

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

ResultadoCopia cancelada() {
    ResultadoCopia r;
    r.estado = ResultadoCopia::Cancelada;
    return r;
}

// Bytes of origen into the open save file, chunk by chunk; ruta names the copy in messages.
ResultadoCopia copiarBytes(QFile &origen, QSaveFile &destino, const QString &ruta, const AvanceCopia &avance) {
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
    ResultadoCopia r;
    r.estado = ResultadoCopia::Hecha;
    return r;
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
        // The check of a large base takes long: avance is told during it as well (about every
        // kEsperaBreve ms), and its cancel interrupts the check.
        QString falla;
        if (leyendo && !cancelo && QFileInfo::exists(destino)) {
            QElapsedTimer ultimo;
            ultimo.start();
            SentenciasInterrumpibles vigia(d, [&] {
                if (!avance || ultimo.elapsed() < kEsperaBreve)
                    return true;
                ultimo.restart();
                return avance(0, archivo.size());
            });
            falla = FallaDeIntegridad(d);
            cancelo = vigia.interrumpida();
        }
        if (cancelo) {
            r = cancelada();
            if (leyendo)
                QSqlQuery(d).exec(QStringLiteral("COMMIT"));
        } else if (!leyendo) {
            // The engine's failure has no number of the system: its own code goes in its place.
            r = fallo(error.nativeErrorCode().toInt(), textoError(error));
        } else if (!falla.isEmpty()) {
            // A base that fails SQLite's integrity check never takes the place of an earlier copy.
            r = fallo(11, QStringLiteral("La base de datos está dañada!\r\n") + falla +
                              QStringLiteral("\r\nNo se reemplaza ") + destino + QStringLiteral("."));
            QSqlQuery(d).exec(QStringLiteral("COMMIT"));
        } else {
            QSaveFile salida(destino);
            salida.setDirectWriteFallback(false);
            // Unbuffered, so that a failed last write shows in copiarBytes and not in commit().
            errno = 0;
            if (!salida.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                r = falloDelSistema(errno, kEscribir, destino, salida.errorString());
            } else {
                r = copiarBytes(archivo, salida, destino, avance);
                if (r.estado == ResultadoCopia::Hecha) {
                    errno = 0;
                    if (!salida.commit())
                        r = falloDelSistema(errno, kEscribir, destino, salida.errorString());
                } else {
                    salida.cancelWriting();
                }
            }
            QSqlQuery(d).exec(QStringLiteral("COMMIT"));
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
    // Shown at once and modal: the window stays alive through the copy, and only Cancel reaches it.
    progreso.setWindowModality(Qt::ApplicationModal);
    progreso.setAutoClose(false);
    progreso.setAutoReset(false);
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

#pragma once
// Another program's write lock on an SQLite file: a connection of its own, on a thread of its
// own, takes the write lock (BEGIN IMMEDIATE) and holds it until soltarTras() was called and its
// time has passed; then it lets the lock go without having written anything.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CerrojoEscritura {
public:
    // Returns once the lock is held (or could not be taken: see tomado()).
    explicit CerrojoEscritura(const QString &ruta) {
        hilo_ = std::thread([this, ruta] { correr(ruta); });
        std::unique_lock l(m_);
        cv_.wait(l, [this] { return estado_ != Estado::Empezando; });
    }
    ~CerrojoEscritura() {
        soltarTras(std::chrono::milliseconds(0));
        hilo_.join();
    }
    CerrojoEscritura(const CerrojoEscritura &) = delete;
    CerrojoEscritura &operator=(const CerrojoEscritura &) = delete;

    bool tomado() {
        std::lock_guard l(m_);
        return estado_ == Estado::Tomado;
    }
    // The lock goes once ms have passed from now (the first call decides).
    void soltarTras(std::chrono::milliseconds ms) {
        std::lock_guard l(m_);
        if (soltar_)
            return;
        soltar_ = true;
        plazo_ = std::chrono::steady_clock::now() + ms;
        cv_.notify_all();
    }

private:
    enum class Estado { Empezando, Tomado, Fallido };

    void correr(const QString &ruta) {
        const QString conexion = QStringLiteral("cerrojo_%1").arg(reinterpret_cast<quintptr>(this));
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexion);
            d.setDatabaseName(ruta);
            const bool abierta = d.open();
            QSqlQuery q(d);
            const bool ok = abierta && q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            std::chrono::steady_clock::time_point plazo;
            {
                std::unique_lock l(m_);
                estado_ = ok ? Estado::Tomado : Estado::Fallido;
                cv_.notify_all();
                cv_.wait(l, [this] { return soltar_; });
                plazo = plazo_;
            }
            if (ok) {
                std::this_thread::sleep_until(plazo);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            q = QSqlQuery();
            d.close();
        }
        QSqlDatabase::removeDatabase(conexion);
    }

    std::thread hilo_;
    std::mutex m_;
    std::condition_variable cv_;
    Estado estado_ = Estado::Empezando;
    bool soltar_ = false;
    std::chrono::steady_clock::time_point plazo_;
};

/*
 * Builds a Programa on a temporary folder with a fake for each service and keeps plain pointers to
 * those fakes so tests can drive them. The `Servicios` value owns the fakes once it is moved into
 * the program. `reiniciar` destroys the program before building a new one on the same folder.
 * `filas` reads base0.mdb through a named connection of its own that is removed after every call.
 */
#include "ProgramaDePrueba.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

ProgramaDePrueba::ProgramaDePrueba(bool conBase) {
    if (conBase)
        copiarSuministrado(QStringLiteral("base0.mdb"));
    // The base is copied first so the file is already in the folder when the program is built.
    crearPrograma();
}

void ProgramaDePrueba::reiniciar() {
    // The old program, and the fakes moved into it, are destroyed before the new ones exist. Until
    // `crearPrograma` returns, the fake pointers point at freed objects.
    programa_.reset();
    crearPrograma();
}

void ProgramaDePrueba::crearPrograma() {
    Servicios s;
    auto d = std::make_unique<FakeDialogs>();
    auto r = std::make_unique<FakeClock>();
    auto pu = std::make_unique<FakeSerialPorts>();
    auto a = std::make_unique<FakeAudioPlayer>();
    auto e = std::make_unique<FakeDesktop>();
    // The pointers are taken before the `unique_ptr`s are moved into `s`, since after each move
    // `d`, `r`, `pu`, `a` and `e` are null.
    dialogos_ = d.get();
    reloj_ = r.get();
    puertos_ = pu.get();
    reproductor_ = a.get();
    escritorio_ = e.get();
    s.dialogos = std::move(d);
    s.reloj = std::move(r);
    s.puertos = std::move(pu);
    s.reproductor = std::move(a);
    s.escritorio = std::move(e);
    programa_ = std::make_unique<Programa>(dir_.path(), std::move(s));
    programa_->salirDeLaAplicacion = false;
}

// The program goes before the temporary folder is removed.
ProgramaDePrueba::~ProgramaDePrueba() { programa_.reset(); }

void ProgramaDePrueba::copiarSuministrado(const QString &archivo) {
    const QString destino = ruta(archivo);
    // `QFile::copy` does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(destino);
    QFile::copy(QStringLiteral(SUPPLIED_DIR "/") + archivo, destino);
    // Makes the copy writable by its owner, whatever permissions the supplied file carries.
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void ProgramaDePrueba::escribir(const QString &archivo, const QByteArray &bytes) {
    QFile f(ruta(archivo));
    // `Truncate` keeps a longer earlier file from leaving its tail after the new bytes.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

QByteArray ProgramaDePrueba::leer(const QString &archivo) const {
    QFile f(ruta(archivo));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QList<QVariantList> ProgramaDePrueba::filas(const QString &sql, const QVariantList &valores) {
    QList<QVariantList> out;
    const QString con = QStringLiteral("prueba_lectura");
    {
        // A connection still registered under this name is reused rather than added twice.
        QSqlDatabase d = QSqlDatabase::contains(con) ? QSqlDatabase::database(con)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), con);
        d.setDatabaseName(ruta(QStringLiteral("base0.mdb")));
        d.open();
        QSqlQuery q(d);
        q.prepare(sql);
        // Values bind in order to the `?` placeholders, e.g. `{"EA1X"}` to `WHERE Estacion=?`.
        for (const QVariant &v : valores)
            q.addBindValue(v);
        // A failed query is only logged; `next()` then yields nothing and the result is an empty
        // list.
        if (!q.exec())
            qWarning("query failed: %s", qPrintable(q.lastError().text()));
        while (q.next()) {
            QVariantList fila;
            for (int i = 0; i < q.record().count(); ++i)
                fila << q.value(i);
            out << fila;
        }
        d.close();
    }
    // The block above has ended, so no `QSqlDatabase` or `QSqlQuery` still uses the connection
    // when it is removed.
    QSqlDatabase::removeDatabase(con);
    return out;
}

void marcarBaseSoloLectura(const QString &ruta) {
    QFile f(ruta);
    // Offset 18 is the write-version byte of the SQLite header. Failing to open, seek or write
    // only logs a warning.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(18) || f.write("\x03", 1) != 1)
        qWarning("cannot mark %s read-only", qPrintable(ruta));
}

#pragma once
// A session of the program killed in a process of its own (the helper sesion_cortada, whose path
// the test target defines as SESION_CORTADA): what the kill leaves in the program folder is what
// a crash leaves there.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace sesion {

// Runs sesion_cortada on carpeta: antes QSOs of the log "Diario" stored, the day's dated copy
// base0_14_12_26.mdb made, despues more stored, and dentro more inside a write transaction (none
// when 0); then kills it. With obs, that transaction sets the remark of the log's first dentro
// QSOs to obs instead. opciones go to sesion_cortada after those (--editar, --borrar, --anterior,
// --concurso <c>). Empty when the kill found it there; otherwise what went wrong.
inline QString cortar(const QString &carpeta, int antes, int despues, int dentro, const QString &obs = {},
                      const QStringList &opciones = {}) {
    QProcess sesion;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    sesion.setProcessEnvironment(e);
    QStringList args{carpeta, QString::number(antes), QString::number(despues), QString::number(dentro)};
    if (!obs.isEmpty())
        args << obs;
    args << opciones;
    sesion.start(QStringLiteral(SESION_CORTADA), args);
    if (!sesion.waitForStarted(10000))
        return sesion.errorString();
    QElapsedTimer espera;
    espera.start();
    QByteArray salida;
    while (!salida.contains("listo") && sesion.state() == QProcess::Running && espera.elapsed() < 60000) {
        sesion.waitForReadyRead(100);
        salida += sesion.readAllStandardOutput();
    }
    if (sesion.state() != QProcess::Running || !salida.contains("listo"))
        return QStringLiteral("the session ended early: ") + QString::fromLocal8Bit(sesion.readAllStandardError());
    sesion.kill(); // SIGKILL
    if (!sesion.waitForFinished(10000))
        return QStringLiteral("the session outlived its kill");
    return {};
}

// Whether the rollback journal at ruta has its header written (its first byte not zero), which
// makes SQLite roll it back onto the base at the next opening.
inline bool diarioConCabecera(const QString &ruta) {
    QFile f(ruta);
    char primero = 0;
    return f.open(QIODevice::ReadOnly) && f.getChar(&primero) && primero != 0;
}

} // namespace sesion

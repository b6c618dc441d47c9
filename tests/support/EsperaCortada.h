// The program folder and the start of espera_cortada, the helper run that a terminate signal
// finds in a long wait or a long job. Only for tests that define ESPERA_CORTADA.
#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace cortada {

inline bool copiar(const QString &desde, const QString &hacia) {
    return QFile::copy(desde, hacia) &&
           QFile::setPermissions(hacia, QFile::permissions(desde) | QFileDevice::WriteOwner);
}

// The supplied files and a config.ini whose log is "Diario".
inline void prepararCarpeta(const QTemporaryDir &dir) {
    QVERIFY(dir.isValid());
    for (const char *f : {"base0.mdb", "dxcc.txt", "master.txt"})
        QVERIFY(copiar(QStringLiteral(SUPPLIED_DIR "/") + QLatin1String(f), dir.filePath(QLatin1String(f))));
    QFile config(dir.filePath("config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("Estacion=LU9ABC\r\nOperador=LU9ABC\r\nDiferUTC=-3\r\nLogenUso=Diario\r\nGridLoca=GF05\r\n"
                 "Puerto  =NINGUNO\r\nPinPTT  =0\r\n");
}

// Starts espera_cortada with args, without the proxies of the environment.
inline void arrancar(QProcess &p, const QStringList &args) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char *v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        e.remove(v);
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(ESPERA_CORTADA), args);
}

} // namespace cortada

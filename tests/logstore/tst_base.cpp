// The log database: schema and upgrade, QSO writes and duplicate checks, read back from the file.
#include "BaseDanada.h"
#include "CarpetaSoloLectura.h"
#include "CasosBanda.h"
#include "CerrojoEscritura.h"
#include "ProgramaDePrueba.h"
#include "SesionCortada.h"
#include "adifimport/Tabla3.h"
#include "contest/RegistrosConcurso.h"
#include "logstore/Duplicados.h"
#include "logstore/EscriturasQSO.h"
#include "logstore/Estructura.h"
#include "logstore/Leyenda.h"
#include "mainwindow/Form1.h"

#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <optional>

namespace {
DatosQSO qso(const QString &estacion, const QString &fecha = "14/12/2026", const QString &hora = "10:00:00",
             const QString &sugrid = {}) {
    DatosQSO q;
    q.estacion = estacion;
    q.banda = "20m";
    q.modo = "SSB";
    q.rse = "59";
    q.rsr = "57";
    q.fecha = fecha;
    q.hora = hora;
    q.micall = "LU9XYZ";
    q.operador = "LU9XYZ";
    q.obs = "";
    q.frecuencia = "14.200";
    q.migrid = "GF05";
    q.sugrid = sugrid;
    return q;
}

QStringList columnas(ProgramaDePrueba &t, const QString &tabla) {
    QStringList c;
    for (const QVariantList &f : t.filas(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabla)))
        c << f[0].toString();
    return c;
}

// A file in the base form: the three tables without the five upgrade columns.
void baseSinAmpliar(ProgramaDePrueba &t) {
    QFile::remove(t.ruta("base0.mdb"));
    QVERIFY(BaseDatos::crearArchivo(t.ruta("base0.mdb"), false));
}

// Rows of a table holding NULL in any of the columns named.
int conNulos(ProgramaDePrueba &t, const QString &tabla, const QStringList &cols) {
    QStringList c;
    for (const QString &n : cols)
        c << QStringLiteral("\"%1\" IS NULL").arg(n);
    return t.filas(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(tabla, c.join(" OR ")))[0][0].toInt();
}

const QStringList kColumnasQSO = {"Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Obs",
                                  "Operador", "Nombre Log", "Frecuencia", "MiGrid", "SuGrid", "PvO", "Nombre_Sat",
                                  "Argento", "SOTA", "IOTA", "POTA", "MYSOTA"};

QStringList valores(const QString &call, const QString &fecha, const QString &hora, const QString &banda = "20m",
                    const QString &modo = "SSB", const QString &micall = "LU9XYZ") {
    // 1 own call, 2 station, 3 date, 4 time, 5 band, 6 -, 7 mode, 8..14 unused
    return {micall, call, fecha, hora, banda, "x", modo, "", "", "", "", "", "", ""};
}
// Bytes 18 and 19 of an SQLite file: 1 and 1 for the rollback journal, 2 and 2 for the
// write-ahead journal.
QByteArray formato(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.read(20).mid(18) : QByteArray();
}

// The QSO stations of Tabla1 in the base file at ruta, on a read-only connection of its own.
QStringList estacionesDe(const QString &ruta) {
    QStringList r;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "otra_lectura");
        d.setDatabaseName(ruta);
        d.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (d.open()) {
            QSqlQuery q(d);
            q.exec("SELECT Estacion FROM Tabla1 WHERE Modo<>'' ORDER BY id");
            while (q.next())
                r << q.value(0).toString();
        }
        d.close();
    }
    QSqlDatabase::removeDatabase("otra_lectura");
    return r;
}

// The rows of Tabla1 (id, station, remark) and the findings of SQLite's integrity check of the
// base file at ruta, read on a connection of its own: a journal beside it is rolled back by
// SQLite first, as any plain connection does.
QStringList instantanea(const QString &ruta) {
    QStringList r;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "instantanea");
        d.setDatabaseName(ruta);
        if (!d.open())
            r << d.lastError().text();
        QSqlQuery q(d);
        if (!q.exec("SELECT id, Estacion, Obs FROM Tabla1 ORDER BY id"))
            r << q.lastError().text();
        while (q.next())
            r << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        if (!q.exec("PRAGMA integrity_check"))
            r << q.lastError().text();
        while (q.next())
            r << q.value(0).toString();
        q = QSqlQuery();
        d.close();
    }
    QSqlDatabase::removeDatabase("instantanea");
    return r;
}

// The file change counter of the SQLite file at ruta (bytes 24 to 27 of its header).
quint32 contadorDe(const QString &ruta) {
    QFile f(ruta);
    const QByteArray h = f.open(QIODevice::ReadOnly) ? f.read(28) : QByteArray();
    return h.size() < 28 ? 0 : qFromBigEndian<quint32>(h.constData() + 24);
}

// Sets that counter, and the one at bytes 92 to 95 that the version number is valid for, as a
// commit that has written page 1 leaves them.
bool ponerContador(const QString &ruta, quint32 contador) {
    QFile f(ruta);
    const quint32 grande = qToBigEndian(contador);
    const QByteArray b(reinterpret_cast<const char *>(&grande), 4);
    return f.open(QIODevice::ReadWrite) && f.seek(24) && f.write(b) == 4 && f.seek(92) && f.write(b) == 4;
}

// base0.mdb with a journal beside it from a session killed inside a write transaction whose pages
// went into the file: the log "Diario" of qsos QSOs (with indiceRoto, its station index
// t1_log_estacion misses rows 101, 2002 and 4003, as REINDEX would mend), 2 more stored, the day's
// dated copy, 5 more, then the transaction of dentro more (with obs, of dentro remarks set to obs;
// opciones go to sesion_cortada). Gives what instantanea read before the session; empty when a step failed.
QStringList diarioCortado(ProgramaDePrueba &t, int qsos, bool indiceRoto, int dentro, const QString &obs,
                          const QStringList &opciones = {}) {
    danada::llenar(t, "Tabla1", "Diario", qsos);
    if (indiceRoto) {
        t->base().ejecutar("DROP INDEX t1_log_estacion");
        t->base().ejecutar("CREATE INDEX t1_log_estacion ON Tabla1(\"Nombre Log\", Estacion) "
                           "WHERE id NOT IN (101, 2002, 4003)");
        t->base().ejecutar("PRAGMA writable_schema=ON");
        t->base().ejecutar("UPDATE sqlite_master SET sql='CREATE INDEX t1_log_estacion ON "
                           "Tabla1(\"Nombre Log\", Estacion)' WHERE name='t1_log_estacion'");
    }
    t->base().cerrar();
    const QStringList antes = instantanea(t.ruta("base0.mdb"));
    const QString error = sesion::cortar(t.carpeta(), 2, 5, dentro, obs, opciones);
    if (!error.isEmpty()) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    if (!sesion::diarioConCabecera(t.ruta("base0.mdb-journal")))
        return {};
    return antes;
}

// One run of apertura_base on carpeta, with corte_de_archivos counting the file operations in
// cortes (none when empty); with cortarEn, the cortarEn-th is cut short: a kill -9 there, or with
// errno, that operation failing with it.
struct Apertura {
    int codigo = -1;
    bool matada = false;
    int operaciones = -1;
    QString salida;
};
Apertura abrirAparte(const QString &carpeta, const QString &cortes = {}, int cortarEn = 0, int errnoFalla = 0) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    if (!cortes.isEmpty()) {
        e.insert("LD_PRELOAD", CORTE_DE_ARCHIVOS);
        e.insert("CORTE_CARPETA", cortes);
        if (cortarEn > 0)
            e.insert("CORTE_EN", QString::number(cortarEn));
        if (errnoFalla > 0)
            e.insert("CORTE_ERRNO", QString::number(errnoFalla));
    }
    p.setProcessEnvironment(e);
    p.start(APERTURA_BASE, {carpeta});
    Apertura a;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        a.salida = "did not end";
        return a;
    }
    a.matada = p.exitStatus() == QProcess::CrashExit;
    a.codigo = a.matada ? -1 : p.exitCode();
    a.salida = QString::fromUtf8(p.readAllStandardOutput());
    const QString errores = QString::fromUtf8(p.readAllStandardError());
    const qsizetype donde = errores.lastIndexOf("operaciones ");
    if (donde >= 0)
        a.operaciones = errores.mid(donde + 12).section('\n', 0, 0).toInt();
    a.salida += errores;
    return a;
}

// The journal files SQLite may leave beside base0.mdb that are there now.
QStringList diarios(ProgramaDePrueba &t) {
    QStringList r;
    for (const char *n : {"base0.mdb-wal", "base0.mdb-shm", "base0.mdb-journal"})
        if (QFileInfo::exists(t.ruta(n)))
            r << n;
    return r;
}

// A base the previous release left on the write-ahead journal, as a kill found it: every QSO
// committed, those after the last checkpoint in base0.mdb-wal only (with base0.mdb-shm beside it
// when shm). Made in the folder of t from the supplied base.
void baseEnWal(ProgramaDePrueba &t, const QStringList &estaciones, bool shm) {
    QTemporaryDir vieja;
    const QString ruta = vieja.filePath("base0.mdb");
    QVERIFY(QFile::copy(QStringLiteral(SUPPLIED_DIR "/base0.mdb"), ruta));
    QVERIFY(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "version_anterior");
        d.setDatabaseName(ruta);
        QVERIFY(d.open());
        QSqlQuery q(d);
        QVERIFY(q.exec("PRAGMA journal_mode=WAL") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(q.exec("PRAGMA wal_autocheckpoint=0"));
        for (int i = 0; i < estaciones.size(); ++i) {
            QVERIFY(q.prepare("INSERT INTO Tabla1 (Modo, Estacion, Fecha, Hora, \"Nombre Log\") "
                              "VALUES ('SSB', ?, '14/12/2026', '10:00:00', 'Diario')"));
            q.addBindValue(estaciones[i]);
            QVERIFY(q.exec());
            if (i == 0) // the first one reaches the file itself
                QVERIFY(q.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        QVERIFY(QFileInfo(ruta + "-wal").size() > 0);
        QFile::remove(t.ruta("base0.mdb"));
        for (const QString &sufijo : shm ? QStringList{"", "-wal", "-shm"} : QStringList{"", "-wal"})
            QVERIFY(QFile::copy(ruta + sufijo, t.ruta("base0.mdb" + sufijo)));
        q = QSqlQuery();
        d.close();
    }
    QSqlDatabase::removeDatabase("version_anterior");
    QCOMPARE(formato(t.ruta("base0.mdb")), QByteArray("\x02\x02", 2));
}
} // namespace

class TstBase : public QObject {
    Q_OBJECT
private slots:
    void esquemaSuministrado() {
        ProgramaDePrueba t;
        const QStringList t1 = {"id", "Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Obs",
                                "Operador", "Nombre Log", "Frecuencia", "MiGrid", "SuGrid", "PvO", "Nombre_Sat",
                                "Argento", "Perfil", "SOTA", "IOTA", "POTA", "MYSOTA"};
        QCOMPARE(columnas(t, "Tabla1"), t1);
        QStringList t2 = t1;
        t2.removeAll("MiGrid");
        t2.removeAll("SuGrid");
        QCOMPARE(columnas(t, "Tabla2"), t2);
        QStringList t3 = t1;
        t3.insert(18, "Dupe");
        QCOMPARE(columnas(t, "Tabla3"), t3);
    }

    void actualizarSobreBaseSinAmpliar() {
        ProgramaDePrueba t;
        baseSinAmpliar(t);
        QCOMPARE(columnas(t, "Tabla1").size(), 18);
        ActualizarEstructuraBase(t.p());
        const QStringList cola = {"Perfil", "SOTA", "IOTA", "POTA", "MYSOTA"};
        for (const char *tabla : {"Tabla1", "Tabla2", "Tabla3"})
            QCOMPARE(columnas(t, tabla).mid(columnas(t, tabla).size() - 5), cola);
        // Repeating it changes nothing and shows nothing.
        ActualizarEstructuraBase(t.p());
        QCOMPARE(columnas(t, "Tabla1").size(), 23);
        QCOMPARE(t.dialogos().shown.size(), 0);
    }

    void sondaDeArranque() {
        // No row at all: nothing to read, no upgrade at start-up.
        ProgramaDePrueba t;
        baseSinAmpliar(t);
        VerificarEstructuraBase(t.p());
        QCOMPARE(columnas(t, "Tabla1").size(), 18);
        // Rows without SOTA: the upgrade runs.
        t.filas("INSERT INTO Tabla1 (\"Nombre Log\") VALUES ('Log inicial')");
        VerificarEstructuraBase(t.p());
        QCOMPARE(columnas(t, "Tabla1").size(), 23);
        QCOMPARE(columnas(t, "Tabla3").size(), 24);
    }

    void archivoFaltanteOAjeno_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("falta") << QByteArray() << false << "No se encuentra la base de datos base0.mdb";
        QTest::newRow("otro programa") << QByteArray("Standard Jet DB\0\0\0\0garbage", 24) << true
                                       << "El archivo base0.mdb no es una base de datos de este programa";
    }
    void archivoFaltanteOAjeno() {
        QFETCH(QByteArray, contenido);
        QFETCH(bool, existe);
        QFETCH(QString, mensaje);
        ProgramaDePrueba t(false);
        if (existe)
            t.escribir("base0.mdb", contenido);
        try {
            VerificarEstructuraBase(t.p());
            QFAIL("no error");
        } catch (const ErrorBase &e) {
            QCOMPARE(e.texto, mensaje);
        }
        QCOMPARE(QFile::exists(t.ruta("base0.mdb")), existe); // never created
        if (existe)
            QCOMPARE(t.leer("base0.mdb"), contenido); // never changed
    }

    void baseDeSoloLectura() {
        ProgramaDePrueba t;
        t.p().NombreLogActual = "Base";
        GuardarQSO(t.p(), qso("LU1ABC"));
        t.p().base().cerrar();
        marcarBaseSoloLectura(t.ruta("base0.mdb"));
        QVERIFY_THROWS_EXCEPTION(ErrorBase, GuardarQSO(t.p(), qso("LU2ABC")));
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1")[0][0].toInt(), 1);
    }

    // A stored QSO is in base0.mdb itself when the store returns: the file copied alone, the
    // program's connection still open, holds it, and no journal file stands beside it.
    void copiaDelArchivoSolo() {
        ProgramaDePrueba t;
        t.p().NombreLogActual = "Diario";
        GuardarQSO(t.p(), qso("LU1ABC"));
        GuardarQSO(t.p(), qso("LU2ABC"));
        QVERIFY(QFile::copy(t.ruta("base0.mdb"), t.ruta("copia.mdb")));
        QCOMPARE(estacionesDe(t.ruta("copia.mdb")), QStringList({"LU1ABC", "LU2ABC"}));
        QCOMPARE(formato(t.ruta("copia.mdb")), QByteArray("\x01\x01", 2));
        QCOMPARE(diarios(t), QStringList());
    }

    // The program's connection commits on the rollback journal, synced to the disk before a
    // store returns, also when another program was reading the base as it opened.
    void diarioSincronizado_data() {
        QTest::addColumn<bool>("lector");
        QTest::newRow("base sola") << false;
        QTest::newRow("otro programa leyendo al abrir") << true;
    }
    void diarioSincronizado() {
        QFETCH(bool, lector);
        ProgramaDePrueba t;
        t.p().NombreLogActual = "Diario";
        {
            QSqlDatabase otro = QSqlDatabase::addDatabase("QSQLITE", "lector");
            otro.setDatabaseName(t.ruta("base0.mdb"));
            QVERIFY(otro.open());
            QSqlQuery q(otro);
            if (lector)
                QVERIFY(q.exec("BEGIN") && q.exec("SELECT count(*) FROM Tabla1") && q.next());
            t->base().db();
            q.exec("COMMIT");
            q = QSqlQuery();
            otro.close();
        }
        QSqlDatabase::removeDatabase("lector");
        GuardarQSO(t.p(), qso("LU1ABC"));
        QSqlQuery q(t->base().db());
        QVERIFY(q.exec("PRAGMA journal_mode") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
        QVERIFY(q.exec("PRAGMA synchronous") && q.next());
        QCOMPARE(q.value(0).toInt(), 3); // EXTRA: the folder is synced once the journal is deleted
        QCOMPARE(formato(t.ruta("base0.mdb")), QByteArray("\x01\x01", 2));
        QCOMPARE(diarios(t), QStringList());
    }

    // Work on temporary tables leaves base0.mdb as it was; a write to the base slipped into it
    // is undone and reported, and the next write transaction runs as ever.
    void trabajoTemporal() {
        ProgramaDePrueba t;
        t.p().NombreLogActual = "Diario";
        GuardarQSO(t.p(), qso("LU1ABC"));
        const QByteArray antes = t.leer("base0.mdb");
        // The temporary table is the program connection's own.
        const auto enLista = [&t] {
            QSqlQuery q = t->base().ejecutar("SELECT count(*) FROM temp.Lista");
            return q.next() ? q.value(0).toInt() : -1;
        };
        t->base().trabajoTemporal([&] {
            t->base().ejecutar("CREATE TEMP TABLE Lista (id INTEGER PRIMARY KEY)");
            t->base().ejecutar("INSERT INTO temp.Lista (id) SELECT id FROM Tabla1");
        });
        QCOMPARE(enLista(), 1);
        QString error;
        try {
            t->base().trabajoTemporal([&] {
                t->base().ejecutar("DELETE FROM temp.Lista");
                t->base().ejecutar("UPDATE Tabla1 SET Obs='perdida'");
            });
        } catch (const ErrorBase &e) {
            error = e.texto;
        }
        QCOMPARE(error, QString::fromUtf8("Error en la base de datos!\r\nUn trabajo sobre tablas temporales escribió "
                                          "en base0.mdb."));
        QCOMPARE(contadorDe(t.ruta("base0.mdb")), qFromBigEndian<quint32>(antes.constData() + 24));
        QVERIFY(t.leer("base0.mdb") == antes);
        QCOMPARE(enLista(), 1);
        GuardarQSO(t.p(), qso("LU2DEF"));
        QCOMPARE(estacionesDe(t.ruta("base0.mdb")), (QStringList{"LU1ABC", "LU2DEF"}));
        QCOMPARE(contadorDe(t.ruta("base0.mdb")), qFromBigEndian<quint32>(antes.constData() + 24) + 1);
    }

    // While SentenciasInterrumpibles lives, a long statement asks its callback as it runs, and a
    // false ends it with the engine's interrupt error; the transaction it ran in is rolled back.
    // Once it is gone, the same statement runs to its end and nothing is asked.
    void sentenciasInterrumpibles() {
        ProgramaDePrueba t;
        t.p().NombreLogActual = "Diario";
        GuardarQSO(t.p(), qso("LU1ABC"));
        const QString larga = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000000) "
                              "SELECT count(*) FROM n";
        int preguntas = 0;
        QString error;
        {
            SentenciasInterrumpibles vigia(t->base().db(), [&] { return ++preguntas < 5; });
            try {
                t->base().transaccion([&] {
                    t->base().ejecutar("UPDATE Tabla1 SET Obs='perdida'");
                    t->base().ejecutar(larga);
                });
            } catch (const ErrorBase &e) {
                error = e.texto;
            }
            QVERIFY(vigia.interrumpida());
        }
        QVERIFY2(error.endsWith("\r\ninterrupted"), qPrintable(error));
        QCOMPARE(t.filas("SELECT Obs FROM Tabla1 WHERE Modo<>''"), (QList<QVariantList>{{""}}));
        const int dichas = preguntas;
        QSqlQuery q = t->base().ejecutar(larga);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2000000);
        QCOMPARE(preguntas, dichas);
        GuardarQSO(t.p(), qso("LU2DEF"));
        QCOMPARE(estacionesDe(t.ruta("base0.mdb")), (QStringList{"LU1ABC", "LU2DEF"}));
    }

    // A session killed inside a write transaction leaves base0.mdb half written beside the journal
    // that undoes it. The base's own journal is always rolled back, as SQLite rolls it back, also
    // over a base whose station index already missed rows (what a plain copy taken during a store
    // can hold): the rows are those before the transaction, the index misses the same rows. So is
    // it beside a copy identical to the base when the transaction began. The same journal beside
    // the day's dated copy put back as base0.mdb is another base's: the copy stays untouched, the
    // journal is set aside under another name, and the operator is told.
    void diarioQueQuedo_data() {
        QTest::addColumn<int>("qsos");
        QTest::addColumn<bool>("indiceRoto");
        QTest::addColumn<int>("dentro");
        QTest::addColumn<QString>("obs");
        QTest::addColumn<QString>("repuesta");
        QTest::addColumn<int>("quedan");
        QTest::addColumn<QStringList>("opciones");
        QTest::newRow("diario de la base")
            << 3000 << false << 400 << QString() << QString() << 3000 + 2 + 5 << QStringList();
        QTest::newRow("diario ajeno a la copia repuesta")
            << 3000 << false << 400 << QString() << "base0_14_12_26.mdb" << 3000 + 2 << QStringList();
        QTest::newRow("copia igual a la base al empezar la transaccion")
            << 3000 << false << 400 << QString() << "comienzo" << 3000 + 2 + 5 << QStringList();
        // The counter of a commit that had written page 1 when the kill came.
        QTest::newRow("pagina 1 ya escrita por el commit")
            << 3000 << false << 400 << QString() << "contador+1" << 3000 + 2 + 5 << QStringList();
        // Another, smaller base that bears the counter of the journal's page 1 by chance.
        QTest::newRow("otra base con el mismo contador")
            << 3000 << false << 400 << QString() << "otra" << 0 << QStringList();
        QTest::newRow("alta sobre un indice que ya faltaba")
            << 5000 << true << 3000 << QString() << QString() << 5000 + 2 + 5 << QStringList();
        QTest::newRow("cambio que agranda las filas, indice que ya faltaba")
            << 5000 << true << 4197 << QString(200, 'x') << QString() << 5000 + 2 + 5 << QStringList();
        QTest::newRow("cambio del mismo largo")
            << 5000 << true << 4197 << QString("fila 9999x") << QString() << 5000 + 2 + 5 << QStringList();
        QTest::newRow("cambio del mismo largo de una version anterior, sin la pagina 1 en el diario")
            << 5000 << true << 4197 << QString("fila 9999x") << QString() << 5000 + 2 + 5 << QStringList{"--anterior"};
    }
    void diarioQueQuedo() {
        QFETCH(int, qsos);
        QFETCH(bool, indiceRoto);
        QFETCH(int, dentro);
        QFETCH(QString, obs);
        QFETCH(QString, repuesta);
        QFETCH(int, quedan);
        QFETCH(QStringList, opciones);
        ProgramaDePrueba t;
        const QStringList antes = diarioCortado(t, qsos, indiceRoto, dentro, obs, opciones);
        QVERIFY(!antes.isEmpty());
        const QByteArray diario = t.leer("base0.mdb-journal");
        // The base as SQLite's own rollback leaves it, on a copy of the pair elsewhere.
        QTemporaryDir otra;
        QVERIFY(QFile::copy(t.ruta("base0.mdb"), otra.filePath("base0.mdb")));
        QVERIFY(QFile::copy(t.ruta("base0.mdb-journal"), otra.filePath("base0.mdb-journal")));
        const QStringList deshecha = instantanea(otra.filePath("base0.mdb"));
        QCOMPARE(deshecha.size(), antes.size() + 2 + 5);
        QVERIFY(!QFile::exists(otra.filePath("base0.mdb-journal")));
        if (indiceRoto)
            QVERIFY(deshecha.contains("row 4003 missing from index t1_log_estacion"));
        else
            QCOMPARE(deshecha.last(), "ok");
        const bool ajena = repuesta == "base0_14_12_26.mdb" || repuesta == "otra";
        const quint32 contador = contadorDe(t.ruta("base0.mdb"));
        if (repuesta == "base0_14_12_26.mdb") {
            QVERIFY(QFile::remove(t.ruta("base0.mdb")));
            QVERIFY(QFile::copy(t.ruta(repuesta), t.ruta("base0.mdb")));
            QCOMPARE_LT(contadorDe(t.ruta("base0.mdb")), contador - 1);
        } else if (repuesta == "otra") {
            QVERIFY(QFile::remove(t.ruta("base0.mdb")));
            t.copiarSuministrado("base0.mdb");
            QVERIFY(ponerContador(t.ruta("base0.mdb"), contador));
        } else if (repuesta == "contador+1") {
            QVERIFY(ponerContador(t.ruta("base0.mdb"), contador + 1));
        } else if (repuesta == "comienzo") {
            QVERIFY(QFile::remove(t.ruta("base0.mdb")));
            QVERIFY(QFile::copy(otra.filePath("base0.mdb"), t.ruta("base0.mdb")));
        }
        const QByteArray copia = t.leer("base0.mdb");
        // The operator's file keeps its access rights.
        const auto permisos = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(t.ruta("base0.mdb"), permisos));

        t.reiniciar();
        QCOMPARE(t->base().contarQSOs("Diario"), quedan);
        QCOMPARE(QFile::permissions(t.ruta("base0.mdb")) & ~(QFile::ReadUser | QFile::WriteUser), permisos);
        if (ajena) {
            QCOMPARE(t.dialogos().texts(), QStringList{QString::fromUtf8(
                "El archivo base0.mdb-journal que quedó junto a la base de datos no es de ella: aplicarlo la "
                "dañaría!\r\nSe usa base0.mdb tal como estaba; aquel archivo quedó aparte como "
                "base0.mdb-journal.ajeno.")});
            QCOMPARE(t.leer("base0.mdb"), copia);
            QCOMPARE(t.leer("base0.mdb-journal.ajeno"), diario);
            QCOMPARE(QDir(t.carpeta()).entryList(QDir::Files, QDir::Name),
                     QStringList({"base0.mdb", "base0.mdb-journal.ajeno", "base0_14_12_26.mdb"}));
            QCOMPARE(instantanea(t.ruta("base0.mdb")).last(), "ok");
            t.escribir("base0.mdb-journal", diario); // again: another name aside, none replaced
            t.reiniciar();
            QCOMPARE(t->base().contarQSOs("Diario"), quedan);
            QCOMPARE(t.leer("base0.mdb"), copia);
            QCOMPARE(t.leer("base0.mdb-journal.ajeno.2"), diario);
            QCOMPARE(t.leer("base0.mdb-journal.ajeno"), diario);
            QVERIFY(t.dialogos().lastText().endsWith("base0.mdb-journal.ajeno.2."));
        } else {
            QCOMPARE(t.dialogos().texts(), QStringList());
            QCOMPARE(instantanea(t.ruta("base0.mdb")), deshecha);
            QCOMPARE(QDir(t.carpeta()).entryList(QDir::Files, QDir::Name),
                     QStringList({"base0.mdb", "base0_14_12_26.mdb"}));
        }
        // The program goes on with it.
        t.p().NombreLogActual = "Diario";
        GuardarQSO(t.p(), qso("LU1ABC"));
        QCOMPARE(t->base().contarQSOs("Diario"), quedan + 1);
    }

    // A transaction that only rewrites pages the file has (marks of "Analizar concurso", a remark
    // of every QSO), killed once SQLite spilled its pages into base0.mdb, and the day's dated copy
    // put back as base0.mdb after the base changed past it by the same size. The journal names its
    // base by its page 1; one of an older version without page 1 is told by the size the
    // transaction began at. The copy stays as it was, the journal goes aside, the operator is told.
    void diarioJuntoALaCopiaRepuesta_data() {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<int>("despues");
        QTest::addColumn<int>("dentro");
        QTest::addColumn<QString>("obs");
        QTest::addColumn<QStringList>("opciones");
        QTest::newRow("analisis del concurso, 30 QSOs borrados tras la copia")
            << "Tabla2" << 30 << 1 << QString() << QStringList{"--concurso", "Concurso"};
        QTest::newRow("observacion de cada QSO, 30 editadas tras la copia")
            << "Tabla1" << 30 << 3000 << "fila 9999x" << QStringList{"--editar"};
        QTest::newRow("diario sin la pagina 1, copia mas chica que la base al empezar")
            << "Tabla1" << 400 << 3000 << "fila 9999x" << QStringList{"--anterior"};
    }
    void diarioJuntoALaCopiaRepuesta() {
        QFETCH(QString, tabla);
        QFETCH(int, despues);
        QFETCH(int, dentro);
        QFETCH(QString, obs);
        QFETCH(QStringList, opciones);
        ProgramaDePrueba t;
        danada::llenar(t, tabla, tabla == "Tabla2" ? "Concurso" : "Diario", 3000);
        t->base().cerrar();
        const QString error = sesion::cortar(t.carpeta(), 2, despues, dentro, obs, opciones);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(sesion::diarioConCabecera(t.ruta("base0.mdb-journal")));
        const QByteArray diario = t.leer("base0.mdb-journal"), copia = t.leer("base0_14_12_26.mdb");
        if (opciones.contains("--anterior"))
            QCOMPARE_LT(copia.size(), QFileInfo(t.ruta("base0.mdb")).size());
        else
            QCOMPARE(copia.size(), QFileInfo(t.ruta("base0.mdb")).size());
        QVERIFY(QFile::remove(t.ruta("base0.mdb")));
        QVERIFY(QFile::copy(t.ruta("base0_14_12_26.mdb"), t.ruta("base0.mdb")));

        t.reiniciar();
        QCOMPARE(t->base().contarQSOs("Diario"), 2 + (tabla == "Tabla1" ? 3000 : 0));
        QCOMPARE(t.dialogos().texts(), QStringList{QString::fromUtf8(
            "El archivo base0.mdb-journal que quedó junto a la base de datos no es de ella: aplicarlo la "
            "dañaría!\r\nSe usa base0.mdb tal como estaba; aquel archivo quedó aparte como "
            "base0.mdb-journal.ajeno.")});
        QCOMPARE(t.leer("base0.mdb"), copia);
        QCOMPARE(t.leer("base0.mdb-journal.ajeno"), diario);
        QCOMPARE(FallaDeIntegridad(t->base().db()), QString());
    }

    // A base whose size is no whole number of pages (a cut copy, a tool's tail), with its own
    // journal from a DELETE killed once its pages went into the file: SQLite counts the partial
    // page as a page, and rolls the journal back; so does the opening.
    void diarioDeBaseConPaginaIncompleta() {
        ProgramaDePrueba t;
        danada::llenar(t, "Tabla1", "Diario", 3000);
        t->base().cerrar();
        {
            QFile f(t.ruta("base0.mdb"));
            QVERIFY(f.open(QIODevice::Append) && f.write(QByteArray(100, '\0')) == 100);
        }
        const QStringList antes = instantanea(t.ruta("base0.mdb"));
        const QString error = sesion::cortar(t.carpeta(), 0, 0, 2000, {}, {"--borrar"});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(sesion::diarioConCabecera(t.ruta("base0.mdb-journal")));
        QTemporaryDir otra;
        QVERIFY(QFile::copy(t.ruta("base0.mdb"), otra.filePath("base0.mdb")));
        QVERIFY(QFile::copy(t.ruta("base0.mdb-journal"), otra.filePath("base0.mdb-journal")));
        QCOMPARE(instantanea(otra.filePath("base0.mdb")), antes);

        t.reiniciar();
        QCOMPARE(t->base().contarQSOs("Diario"), 3000);
        QCOMPARE(t.dialogos().texts(), QStringList());
        QVERIFY(!QFile::exists(t.ruta("base0.mdb-journal")));
        t->base().cerrar();
        QCOMPARE(instantanea(t.ruta("base0.mdb")), antes);
    }

    // A journal whose last record, page 1 with another base's counter, fails its checksum:
    // SQLite plays the records before it back and stops there, and so does the opening's reading
    // of it, which then finds no page 1 and leaves the rollback to SQLite.
    void diarioConUltimoRegistroRoto() {
        ProgramaDePrueba t;
        danada::llenar(t, "Tabla1", "Diario", 3000);
        t->base().cerrar();
        const QStringList antes = instantanea(t.ruta("base0.mdb"));
        const QByteArray base = t.leer("base0.mdb");
        const quint32 pagina = qFromBigEndian<quint16>(base.constData() + 16);
        const quint32 semilla = 0x2a5f31c7;
        auto grande = [](quint32 v) {
            const quint32 g = qToBigEndian(v);
            return QByteArray(reinterpret_cast<const char *>(&g), 4);
        };
        QByteArray diario = QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + grande(2) + grande(semilla) +
                            grande(quint32(base.size() / pagina)) + grande(512) + grande(pagina);
        diario.resize(512, '\0');
        auto registro = [&](quint32 numero, const QByteArray &copia, quint32 error) {
            quint32 suma = semilla;
            for (qint64 i = qint64(pagina) - 200; i > 0; i -= 200)
                suma += static_cast<unsigned char>(copia[i]);
            diario += grande(numero) + copia + grande(suma + error);
        };
        registro(2, base.mid(pagina, pagina), 0);
        QByteArray uno = base.left(pagina);
        uno.replace(24, 4, grande(contadorDe(t.ruta("base0.mdb")) + 7));
        registro(1, uno, 1);
        t.escribir("base0.mdb-journal", diario);
        QTemporaryDir otra;
        QVERIFY(QFile::copy(t.ruta("base0.mdb"), otra.filePath("base0.mdb")));
        QVERIFY(QFile::copy(t.ruta("base0.mdb-journal"), otra.filePath("base0.mdb-journal")));
        QCOMPARE(instantanea(otra.filePath("base0.mdb")), antes);
        QVERIFY(!QFile::exists(otra.filePath("base0.mdb-journal")));

        t.reiniciar();
        QCOMPARE(t->base().contarQSOs("Diario"), 3000);
        QCOMPARE(t.dialogos().texts(), QStringList());
        QVERIFY(!QFile::exists(t.ruta("base0.mdb-journal")));
        QVERIFY(!QFile::exists(t.ruta("base0.mdb-journal.ajeno")));
    }

    // A kill -9 at any write, sync, unlink or rename of the opening, SQLite's rollback included,
    // leaves base0.mdb there and never torn: the next opening ends the work, with the same rows
    // and the same integrity findings as an opening never cut.
    void aperturaCortada_data() {
        QTest::addColumn<bool>("ajeno");
        QTest::newRow("diario de la base, indice que ya faltaba") << false;
        QTest::newRow("diario ajeno a la copia repuesta") << true;
    }
    void aperturaCortada() {
        QFETCH(bool, ajeno);
        ProgramaDePrueba t;
        QVERIFY(!diarioCortado(t, 3000, true, 400, {}).isEmpty());
        if (ajeno) {
            QVERIFY(QFile::remove(t.ruta("base0.mdb")));
            QVERIFY(QFile::copy(t.ruta("base0_14_12_26.mdb"), t.ruta("base0.mdb")));
        }
        const QByteArray base = t.leer("base0.mdb"), diario = t.leer("base0.mdb-journal");
        auto par = [&](QTemporaryDir &d) {
            QFile b(d.filePath("base0.mdb")), j(d.filePath("base0.mdb-journal"));
            return b.open(QIODevice::WriteOnly) && b.write(base) == base.size() && j.open(QIODevice::WriteOnly) &&
                   j.write(diario) == diario.size();
        };
        // An opening never cut, and the count of its file operations.
        QTemporaryDir entera;
        QVERIFY(par(entera));
        const Apertura sinCorte = abrirAparte(entera.path(), entera.path());
        QCOMPARE(sinCorte.codigo, 0);
        QVERIFY2(sinCorte.operaciones > (ajeno ? 1 : 10), qPrintable(sinCorte.salida));
        const QStringList esperada = instantanea(entera.filePath("base0.mdb"));
        QCOMPARE(esperada.mid(3000 + 2 + (ajeno ? 0 : 5), 1), QStringList{"row 101 missing from index t1_log_estacion"});
        for (int n = 1; n <= sinCorte.operaciones; ++n) {
            QTemporaryDir d;
            QVERIFY(par(d));
            const Apertura cortada = abrirAparte(d.path(), d.path(), n);
            QVERIFY2(cortada.matada, qPrintable(QStringLiteral("operation %1: %2").arg(n).arg(cortada.salida)));
            QVERIFY2(QFileInfo(d.filePath("base0.mdb")).size() > 0, qPrintable(QString::number(n)));
            const Apertura siguiente = abrirAparte(d.path());
            QVERIFY2(siguiente.codigo == 0, qPrintable(QStringLiteral("operation %1: %2").arg(n).arg(siguiente.salida)));
            QVERIFY2(instantanea(d.filePath("base0.mdb")) == esperada, qPrintable(QString::number(n)));
            QVERIFY(!QFile::exists(d.filePath("base0.mdb-journal")));
            if (ajeno) {
                QCOMPARE(QFile(d.filePath("base0.mdb")).size(), base.size());
                QFile aparte(d.filePath("base0.mdb-journal.ajeno"));
                QVERIFY(aparte.open(QIODevice::ReadOnly));
                QVERIFY(aparte.readAll() == diario);
            }
        }
    }

    // A folder where the other base's journal cannot be set aside (a full disk; its folder not
    // synced after the rename): the opening says so and changes nothing. Once it can, it does.
    void diarioAjenoSinLugar_data() {
        QTest::addColumn<int>("operacion");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("el renombre no cabe") << 1 << "No space left on device";
        QTest::newRow("la carpeta no se sincroniza") << 2 << "Input/output error";
    }
    void diarioAjenoSinLugar() {
        QFETCH(int, operacion);
        QFETCH(QString, motivo);
        ProgramaDePrueba t;
        QVERIFY(!diarioCortado(t, 3000, false, 400, {}).isEmpty());
        QVERIFY(QFile::remove(t.ruta("base0.mdb")));
        QVERIFY(QFile::copy(t.ruta("base0_14_12_26.mdb"), t.ruta("base0.mdb")));
        t->base().cerrar();
        const QByteArray base = t.leer("base0.mdb"), diario = t.leer("base0.mdb-journal");
        const Apertura llena = abrirAparte(t.carpeta(), t.carpeta(), operacion, operacion == 1 ? 28 : 5);
        QCOMPARE(llena.codigo, 1);
        QCOMPARE(llena.salida.section('\n', 0, 1),
                 QString::fromUtf8("error: El archivo base0.mdb-journal que quedó junto a la base de datos no es de "
                                   "ella, y no se pudo apartar: no se abrió base0.mdb, que sigue como estaba!\r\n") +
                     motivo);
        QCOMPARE(t.leer("base0.mdb"), base);
        QCOMPARE(t.leer("base0.mdb-journal"), diario);
        QCOMPARE(QDir(t.carpeta()).entryList(QDir::Files, QDir::Name),
                 QStringList({"base0.mdb", "base0.mdb-journal", "base0_14_12_26.mdb"}));

        const Apertura luego = abrirAparte(t.carpeta());
        QCOMPARE(luego.codigo, 0);
        QVERIFY2(luego.salida.contains("\nqsos 3002\n"), qPrintable(luego.salida));
        QCOMPARE(t.leer("base0.mdb"), base);
        QCOMPARE(t.leer("base0.mdb-journal.ajeno"), diario);
    }

    // A base whose own journal waits to be rolled back, where the folder, the base or the
    // journal cannot be written (for root too): the opening says what is wrong and changes
    // nothing; once they can be written, it rolls the journal back.
    void diarioQueNoSePuedeAplicar_data() {
        QTest::addColumn<QString>("cerrado");
        QTest::addColumn<QString>("que");
        QTest::newRow("carpeta") << "" << "en la carpeta %1";
        QTest::newRow("base") << "base0.mdb" << "el archivo base0.mdb";
        QTest::newRow("diario") << "base0.mdb-journal" << "el archivo base0.mdb-journal";
    }
    void diarioQueNoSePuedeAplicar() {
        QFETCH(QString, cerrado);
        QFETCH(QString, que);
        ProgramaDePrueba t;
        QVERIFY(!diarioCortado(t, 3000, false, 400, {}).isEmpty());
        const QByteArray base = t.leer("base0.mdb"), diario = t.leer("base0.mdb-journal");
        {
            CarpetaSoloLectura soloLectura(cerrado.isEmpty() ? t.carpeta() : t.ruta(cerrado));
            QVERIFY(soloLectura.ok());
            t.reiniciar();
            try {
                t->base().contarQSOs("Diario");
                QFAIL("no error");
            } catch (const ErrorBase &e) {
                QCOMPARE(e.texto, QString::fromUtf8("No se puede escribir %1, y el archivo base0.mdb-journal que "
                                                    "quedó junto a la base de datos espera ser aplicado a ella: no "
                                                    "se abrió base0.mdb, que sigue como estaba!")
                                      .arg(cerrado.isEmpty() ? que.arg(t.carpeta()) : que));
            }
            t->base().cerrar();
        }
        QCOMPARE(t.leer("base0.mdb"), base);
        QCOMPARE(t.leer("base0.mdb-journal"), diario);
        t.reiniciar();
        QCOMPARE(t->base().contarQSOs("Diario"), 3000 + 2 + 5);
        QVERIFY(!QFile::exists(t.ruta("base0.mdb-journal")));
    }

    // A base the previous release left on the write-ahead journal, its last QSOs in base0.mdb-wal
    // after a crash: the opening folds them into base0.mdb and puts the file on the rollback
    // journal, every QSO kept, no journal file left beside it.
    void baseDeLaVersionAnterior_data() {
        QTest::addColumn<bool>("shm");
        QTest::newRow("-wal y -shm de una caída") << true;
        QTest::newRow("-wal sin -shm") << false;
    }
    void baseDeLaVersionAnterior() {
        QFETCH(bool, shm);
        ProgramaDePrueba t;
        const QStringList estaciones{"LU1AAA", "LU2BBB", "LU3CCC", "LU4DDD"};
        baseEnWal(t, estaciones, shm);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(t->base().contarQSOs("Diario"), 4);
        QCOMPARE(formato(t.ruta("base0.mdb")), QByteArray("\x01\x01", 2));
        QCOMPARE(diarios(t), QStringList());
        t.p().NombreLogActual = "Diario";
        GuardarQSO(t.p(), qso("LU5EEE"));
        QCOMPARE(estacionesDe(t.ruta("base0.mdb")), estaciones + QStringList{"LU5EEE"});
        t->base().cerrar();
        QCOMPARE(t.filas("PRAGMA integrity_check")[0][0].toString(), QStringLiteral("ok"));
        QCOMPARE(diarios(t), QStringList());
    }

    // A base0.mdb-shm left beside the base that nobody can write (here a folder takes its name)
    // is no journal of the rollback journal's: stores go on.
    void shmQueNoSePuedeEscribir() {
        ProgramaDePrueba t;
        QVERIFY(QDir(t.carpeta()).mkdir("base0.mdb-shm"));
        t.p().NombreLogActual = "Diario";
        try {
            GuardarQSO(t.p(), qso("LU1ABC"));
        } catch (const ErrorBase &e) {
            QFAIL(qPrintable(e.texto));
        }
        QCOMPARE(estacionesDe(t.ruta("base0.mdb")), QStringList{"LU1ABC"});
        QVERIFY(t.dialogos().shown.isEmpty());
    }

    // An engine failure reads as a Spanish sentence of what it means, then the engine's own text.
    void textoDeErrores_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("frase");
        QTest::addColumn<QString>("motor");
        QTest::newRow("bloqueada") << "bloqueada" << "La base de datos está bloqueada por otro programa!"
                                   << "database is locked";
        QTest::newRow("llena") << "llena" << "El disco está lleno!" << "database or disk is full";
        QTest::newRow("solo lectura") << "solo lectura" << "La base de datos es de sólo lectura!"
                                      << "attempt to write a readonly database";
        QTest::newRow("dañada") << "dañada" << "La base de datos está dañada!" << "malformed";
        QTest::newRow("otro error") << "otro" << "Error en la base de datos!" << "no such table: Tabla9";
    }
    void textoDeErrores() {
        QFETCH(QString, caso);
        QFETCH(QString, frase);
        QFETCH(QString, motor);
        ProgramaDePrueba t;
        t.p().NombreLogActual = "Base";
        for (int i = 0; i < 20; ++i)
            GuardarQSO(t.p(), qso(QStringLiteral("LU%1ABC").arg(i)));
        std::optional<CerrojoEscritura> cerrojo;
        QString sql = "INSERT INTO Tabla1 (Estacion, \"Nombre Log\", Obs) VALUES ('X', 'Base', ?)";
        QVariantList valores{QString(3000, 'x')};
        if (caso == "bloqueada") {
            cerrojo.emplace(t.ruta("base0.mdb")); // held until the end of the test, past the time-out
            QVERIFY(cerrojo->tomado());
        } else if (caso == "llena") {
            const QString paginas = t.filas("PRAGMA page_count")[0][0].toString();
            t->base().ejecutar("PRAGMA max_page_count=" + paginas);
        } else if (caso == "solo lectura") {
            t->base().cerrar();
            marcarBaseSoloLectura(t.ruta("base0.mdb"));
        } else if (caso == "dañada") {
            // Every page of Tabla1's tree but the first is overwritten with noise.
            t->base().cerrar();
            const int raiz = t.filas("SELECT rootpage FROM sqlite_master WHERE name='Tabla1'")[0][0].toInt();
            const int pagina = t.filas("PRAGMA page_size")[0][0].toInt();
            QFile f(t.ruta("base0.mdb"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(qint64(raiz - 1) * pagina));
            f.write(QByteArray(pagina, '\x5a'));
            f.close();
            sql = "SELECT count(*) FROM Tabla1 WHERE Obs<>?";
        } else {
            sql = "SELECT * FROM Tabla9 WHERE Obs<>?";
        }
        try {
            for (int i = 0; i < 200; ++i) // the full case takes a few rows to fill its pages
                t->base().ejecutar(sql, valores);
            QFAIL("no error");
        } catch (const ErrorBase &e) {
            QVERIFY2(e.texto.startsWith(frase + "\r\n"), qPrintable(e.texto));
            QVERIFY2(e.texto.contains(motor), qPrintable(e.texto));
        }
    }

    // A QSO is never stored without a log name: no list, search or count would ever show it.
    void guardarQSOSinLog() {
        ProgramaDePrueba t;
        t->form1().Label4->setText("7");
        for (const QString &nombre : {QString(), QString("")}) {
            t->NombreLogActual = nombre;
            try {
                GuardarQSO(t.p(), qso("LU1ABC"));
                QFAIL("stored without a log");
            } catch (const ErrorBase &e) {
                QCOMPARE(e.texto, QStringLiteral("No hay un log en uso: abra o cree un log para guardar QSOs."));
            }
        }
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1")[0][0].toInt(), 0);
        QCOMPARE(t->form1().Label4->text(), QStringLiteral("7"));
    }

    void guardarQSO() {
        ProgramaDePrueba t;
        t->NombreLogActual = "Base 1";
        DatosQSO q = qso("LU1ABC");
        q.obs = "QSO con O'Higgins";
        q.satelite = "  SO-50 ";
        q.sota = "LU/BA-001";
        q.mypota = "AR-0001";
        q.pota = "AR-0002";
        q.mysota = "LU/BA-002";
        t->form1().SOTA->setText("x");
        t->form1().POTA_IN->setText("y");
        const long long id = GuardarQSO(t.p(), q);
        QCOMPARE(t->form1().Label4->text(), QString::number(id));
        QVERIFY(t->form1().SOTA->text().isEmpty());
        QVERIFY(t->form1().POTA_IN->text().isEmpty());
        const auto f = t.filas("SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                               "\"Nombre Log\", Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, Perfil, SOTA, "
                               "IOTA, POTA, MYSOTA FROM Tabla1 WHERE id=?",
                               {id});
        QCOMPARE(f.size(), 1);
        const QVariantList esperado = {"SSB", "20m", "LU9XYZ", "LU1ABC", "14/12/2026", "10:00:00", "59", "57",
                                       "QSO con O'Higgins", "LU9XYZ", "Base 1", "14.200", "GF05", "", "1",
                                       "SO-50", "Capital", QVariant(), "LU/BA-001", "AR-0001", "AR-0002",
                                       "LU/BA-002"};
        for (int i = 0; i < esperado.size(); ++i)
            QCOMPARE(f[0][i].toString(), esperado[i].toString());
        QVERIFY(f[0][17].isNull());

        // Two slashes: the false province is stored as the empty text.
        const long long id2 = GuardarQSO(t.p(), qso("EA8/LU1ABC/P"));
        QCOMPARE(t.filas("SELECT Argento FROM Tabla1 WHERE id=?", {id2})[0][0].toString(), QString());
    }

    void rellenoDeGrilla() {
        ProgramaDePrueba t;
        t->NombreLogActual = "Base";
        const long long conGrilla = GuardarQSO(t.p(), qso("LU1ABC", "01/12/2026", "10:00:00", "FF95"));
        const long long sin1 = GuardarQSO(t.p(), qso("LU1ABC", "02/12/2026"));
        const long long sin2 = GuardarQSO(t.p(), qso("lu1abc", "03/12/2026"));
        t->NombreLogActual = "Otro";
        const long long otroLog = GuardarQSO(t.p(), qso("LU1ABC"));
        t->NombreLogActual = "Base";
        const long long nuevo = GuardarQSO(t.p(), qso("LU1ABC", "04/12/2026", "10:00:00", "GF05"));
        auto grid = [&](long long id) {
            return t.filas("SELECT SuGrid FROM Tabla1 WHERE id=?", {id})[0][0].toString();
        };
        QCOMPARE(grid(conGrilla), QStringLiteral("FF95"));
        QCOMPARE(grid(sin1), QStringLiteral("GF05"));
        QCOMPARE(grid(sin2), QStringLiteral("GF05"));
        QCOMPARE(grid(otroLog), QString());
        QCOMPARE(grid(nuevo), QStringLiteral("GF05"));
        QCOMPARE(SuGridAnterior(t.p(), "LU1ABC"), QStringLiteral("FF95")); // first by id
        QCOMPARE(SuGridAnterior(t.p(), "LU7XXX"), QString());

        // A portable call fills nothing.
        const long long p1 = GuardarQSO(t.p(), qso("LU2ABC/P"));
        GuardarQSO(t.p(), qso("LU2ABC/P", "05/12/2026", "10:00:00", "GF15"));
        QCOMPARE(grid(p1), QString());
    }

    void guardarSinColumnasNuevas() {
        ProgramaDePrueba t;
        baseSinAmpliar(t);
        t->form1().Label4->setText("previo");
        QVERIFY_THROWS_EXCEPTION(ErrorBase, GuardarQSO(t.p(), qso("LU1ABC")));
        QCOMPARE(t->form1().Label4->text(), QStringLiteral("previo"));
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1")[0][0].toInt(), 0);
    }

    void importados() {
        ProgramaDePrueba t;
        t->NombreLogActual = "Import";
        DatosQSO q = qso("LU1ABC", "14/12/2026", "10:00");
        q.modo = "DMR";
        q.sota = "  LU/BA-001 ";
        q.obs = "it's";
        const long long id = AgregarQSOImportado(t.p(), q, "2", " Córdoba ");
        auto fila = [&] {
            return t.filas("SELECT Modo, PvO, Argento, SOTA, Obs, Hora FROM Tabla1 WHERE id=?", {id})[0];
        };
        QCOMPARE(fila()[0].toString(), QStringLiteral("DVoice"));
        QCOMPARE(fila()[1].toString(), QStringLiteral("2"));
        QCOMPARE(fila()[2].toString(), QStringLiteral("Córdoba"));
        QCOMPARE(fila()[3].toString(), QStringLiteral("LU/BA-001"));
        QCOMPARE(fila()[4].toString(), QStringLiteral("it's"));
        QCOMPARE(t->form1().Label4->text(), QString::number(id));

        q.modo = "dmr"; // letter case matters for the mapping
        const long long id2 = AgregarQSOImportado(t.p(), q, "0", "");
        QCOMPARE(t.filas("SELECT Modo FROM Tabla1 WHERE id=?", {id2})[0][0].toString(), QStringLiteral("dmr"));

        q.modo = "DMR";
        q.obs = "O'Brien ";
        ActualizarQSOImportado(t.p(), q, "1", " x ", QString::number(id));
        QCOMPARE(fila()[0].toString(), QStringLiteral("DMR"));
        QCOMPARE(fila()[2].toString(), QStringLiteral(" x "));
        QCOMPARE(fila()[3].toString(), QStringLiteral("  LU/BA-001 "));
        QCOMPARE(fila()[4].toString(), QStringLiteral("O'Brien "));
        QCOMPARE(t.filas("SELECT \"Nombre Log\" FROM Tabla1 WHERE id=?", {id})[0][0].toString(),
                 QStringLiteral("Import"));
    }

    void actualizacionesPorId() {
        ProgramaDePrueba t;
        t->NombreLogActual = "Base";
        const long long id = GuardarQSO(t.p(), qso("LU1ABC"));
        ActualizarEstadoPvO(t.p(), QString::number(id), "2");
        ActualizarSuGrid(t.p(), "GF05", QString::number(id));
        const auto f = t.filas("SELECT PvO, SuGrid FROM Tabla1 WHERE id=?", {id});
        QCOMPARE(f[0][0].toString(), QStringLiteral("2"));
        QCOMPARE(f[0][1].toString(), QStringLiteral("GF05"));
        ActualizarEstadoPvO(t.p(), "9999", "2");
        ActualizarSuGrid(t.p(), "XX", "9999");
        QCOMPARE(t.dialogos().shown.size(), 0);
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE PvO='2'")[0][0].toInt(), 1);
    }

    void duplicadoEnLog_data() {
        QTest::addColumn<QString>("fechaGuardada");
        QTest::addColumn<QString>("horaGuardada");
        QTest::addColumn<QStringList>("nuevo");
        QTest::addColumn<bool>("duplicado");
        QTest::newRow("9 minutos") << "14/12/2026" << "10:00:00" << valores("LU1ABC", "14/12/2026", "10:09:59") << true;
        QTest::newRow("10 minutos") << "14/12/2026" << "10:00:00" << valores("LU1ABC", "14/12/2026", "10:10:00") << false;
        QTest::newRow("segundos fuera") << "14/12/2026" << "10:00:00" << valores("LU1ABC", "14/12/2026", "09:50:30") << false;
        QTest::newRow("medianoche") << "14/12/2026" << "23:55" << valores("LU1ABC", "15/12/2026", "00:03") << true;
        QTest::newRow("mayusculas") << "14/12/2026" << "10:00:00" << valores("lu1abc", "14/12/2026", "10:05", "20M", "ssb", "lu9xyz") << true;
        QTest::newRow("otra banda") << "14/12/2026" << "10:00:00" << valores("LU1ABC", "14/12/2026", "10:05", "40m") << false;
        QTest::newRow("otro micall") << "14/12/2026" << "10:00:00" << valores("LU1ABC", "14/12/2026", "10:05", "20m", "SSB", "LU2XYZ") << false;
        QTest::newRow("fecha vacia") << "14/12/2026" << "10:00:00" << valores("LU1ABC", "", "10:05") << false;
        QTest::newRow("fecha invalida") << "14/12/2026" << "10:00:00" << valores("LU1ABC", "xx", "10:05") << false;
    }
    void duplicadoEnLog() {
        QFETCH(QString, fechaGuardada);
        QFETCH(QString, horaGuardada);
        QFETCH(QStringList, nuevo);
        QFETCH(bool, duplicado);
        ProgramaDePrueba t;
        t->NombreLogActual = "Base, 1"; // a comma in the name does not cut the legend's reader
        t->form1().Label6->setText(ConstruirLeyenda("Base, 1", 3));
        const long long id = GuardarQSO(t.p(), qso("LU1ABC", fechaGuardada, horaGuardada));
        t->NombreLogActual = "Otro";
        GuardarQSO(t.p(), qso("LU1ABC", nuevo[2], nuevo[3]));
        const auto r = DuplicadoEnLog(t.p(), nuevo);
        QCOMPARE(r.has_value(), duplicado);
        if (duplicado)
            QCOMPARE(*r, id);
    }

    void duplicadoEnConcurso() {
        ProgramaDePrueba t;
        t.filas("INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, \"Nombre Log\") "
                "VALUES ('CW','40m','LU9XYZ','LU1ABC','20261214','0100','Concurso A')");
        auto v = [](const QString &nombre, const QString &call, const QString &fecha) {
            return QStringList{"lu9xyz", call, fecha, "2300", nombre, "40M", "cw", "", "", "", "", "", "", ""};
        };
        QVERIFY(DuplicadoEnConcurso(t.p(), v("Concurso A", "LU1ABC", "20261214")));
        QVERIFY(!DuplicadoEnConcurso(t.p(), v("Concurso B", "LU1ABC", "20261214")));
        QVERIFY(!DuplicadoEnConcurso(t.p(), v("Concurso A", "LU2ABC", "20261214")));
        QVERIFY(!DuplicadoEnConcurso(t.p(), v("Concurso A", "LU1ABC", "")));
    }

    // Where a band is empty, the band of the QSO's kHz decides, in the main log (frequency in
    // MHz), in an import's look-up and in a contest (frequency in kHz); two empty bands are one
    // band where either side has no frequency, and a side with neither band nor kHz is on no
    // named band.
    void bandaVaciaPorKHz_data() {
        QTest::addColumn<QString>("bandaGuardada");
        QTest::addColumn<QString>("khzGuardado");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("khz");
        QTest::addColumn<bool>("duplicado");
        QTest::newRow("30 m y 17 m") << "" << "10136" << "" << "18100" << false;
        QTest::newRow("60 m y 12 m") << "" << "5357" << "" << "24940" << false;
        QTest::newRow("30 m dos veces") << "" << "10136" << "" << "10140" << true;
        QTest::newRow("sin kHz ninguno") << "" << "" << "" << "" << true;
        // Empty equals empty where one side has no frequency; a named band is another band.
        QTest::newRow("kHz de un solo lado") << "" << "10136" << "" << "" << true;
        QTest::newRow("nada guardado, kHz nuevo") << "" << "" << "" << "10136" << true;
        QTest::newRow("banda guardada, nada nuevo") << "40m" << "" << "" << "" << false;
        QTest::newRow("nada guardado, banda nueva") << "" << "" << "17m" << "" << false;
        QTest::newRow("banda nombrada y kHz de esa banda") << "30m" << "" << "" << "10140" << true;
        QTest::newRow("kHz de esa banda y banda nombrada") << "" << "18100" << "17M" << "" << true;
        QTest::newRow("banda nombrada y kHz de otra") << "17m" << "" << "" << "10140" << false;
        QTest::newRow("bandas nombradas, kHz distintos") << "20m" << "14000" << "20m" << "14074" << true;
        bandas::cadaCaso([](const QString &nombre, const bandas::Lado &g, const bandas::Lado &n, bool copia) {
            QTest::newRow(qPrintable(nombre)) << QString(g.banda) << bandas::khz(g.mhz) << QString(n.banda)
                                              << bandas::khz(n.mhz) << copia;
        });
    }
    void bandaVaciaPorKHz() {
        QFETCH(QString, bandaGuardada);
        QFETCH(QString, khzGuardado);
        QFETCH(QString, banda);
        QFETCH(QString, khz);
        QFETCH(bool, duplicado);
        auto mhz = [](const QString &k) { return k.isEmpty() ? k : QString::number(k.toInt() / 1000.0, 'f', 3); };
        ProgramaDePrueba t;
        t->NombreLogActual = "Diario";
        t->form1().Label6->setText(ConstruirLeyenda("Diario", 1));
        DatosQSO q = qso("K6AA");
        q.banda = bandaGuardada;
        q.frecuencia = mhz(khzGuardado);
        q.modo = "CW";
        const long long id = GuardarQSO(t.p(), q);
        const auto log = DuplicadoEnLog(t.p(), {"LU9XYZ", "K6AA", "14/12/2026", "10:05", banda, mhz(khz), "CW"});
        QCOMPARE(log.has_value(), duplicado);
        BuscadorDuplicados b(t.p(), "Diario");
        const auto importado = b.buscar("LU9XYZ", "K6AA", "14/12/2026", "10:05", banda, "CW", mhz(khz));
        QCOMPARE(importado.has_value(), duplicado);
        if (duplicado)
            QCOMPARE(*importado, id);

        t.filas("INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, Frecuencia, \"Nombre Log\") "
                "VALUES ('CW',?,'LU1AA','K6AA','20260101','1000',?,'C')",
                {bandaGuardada, khzGuardado});
        QCOMPARE(DuplicadoEnConcurso(t.p(), {"LU1AA", "K6AA", "20260101", "1005", "C", banda, "CW"}, khz), duplicado);
    }

    // Every writer of the three tables stores an empty value as the empty text, never as NULL.
    void textosVaciosNoNulos() {
        ProgramaDePrueba t;
        t->NombreLogActual = "Diario";
        DatosQSO q; // every value a null text but the call, date and mode
        q.estacion = "LU1ABC";
        q.fecha = "14/12/2026";
        q.modo = "SSB";
        const long long id = GuardarQSO(t.p(), q);
        AgregarQSOImportado(t.p(), q, QString(), QString());
        ActualizarQSOImportado(t.p(), q, QString(), QString(), QString::number(id));
        {
            EscrituraImportados e(t.p());
            const long long otro = e.agregar(q, QString(), QString());
            e.actualizar(q, QString(), QString(), QString::number(otro));
        }
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE Modo<>''")[0][0].toInt(), 3);
        QCOMPARE(conNulos(t, "Tabla1", kColumnasQSO), 0);

        QSOImportado staged;
        staged.estacion = "LU1ABC";
        AgregarQSOTabla3(t.p(), staged);
        QCOMPARE(conNulos(t, "Tabla3", kColumnasQSO + QStringList{"Dupe"}), 0);

        QStringList cabecera(vcCantidad), contacto(vcCantidad);
        cabecera[vcNombreLog] = "ARRL";
        contacto[vcNombreLog] = "ARRL";
        contacto[vcEstacion] = "W1AW";
        contacto[vcModo] = "CW";
        GuardarQSOConcurso(t.p(), cabecera);
        GuardarQSOConcurso(t.p(), contacto);
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2")[0][0].toInt(), 2);
        QCOMPARE(conNulos(t, "Tabla2",
                          {"Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Obs", "Nombre Log",
                           "Frecuencia", "PvO", "Nombre_Sat"}),
                 0);
    }

    // A stored NULL in a compared column is found as the empty text by every look-up.
    void nulosComoTextoVacio() {
        ProgramaDePrueba t;
        t->form1().Label6->setText(ConstruirLeyenda("Diario", 1));
        t.filas("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, \"Nombre Log\") "
                "VALUES ('SSB', NULL, NULL, 'LU1ABC', '14/12/2026', '10:00', 'Diario')");
        const long long id = t.filas("SELECT max(id) FROM Tabla1")[0][0].toLongLong();
        const auto log = DuplicadoEnLog(t.p(), {"", "LU1ABC", "14/12/2026", "10:05", "", "", "SSB"});
        QVERIFY(log.has_value());
        QCOMPARE(*log, id);
        BuscadorDuplicados b(t.p(), "Diario");
        const auto importado = b.buscar(QString(), "LU1ABC", "14/12/2026", "10:05", QString(), "SSB");
        QVERIFY(importado.has_value());
        QCOMPARE(*importado, id);

        t.filas("INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\") "
                "VALUES ('CW', NULL, NULL, 'W1AW', '20261214', '1000', NULL, NULL, 'ARRL')");
        QVERIFY(DuplicadoEnConcurso(t.p(), {"", "W1AW", "20261214", "1000", "ARRL", "", "CW"}));
        QStringList v(vcCantidad);
        v[vcNombreLog] = "ARRL";
        v[vcEstacion] = "W1AW";
        v[vcModo] = "CW";
        QVERIFY(ExisteQSOIdentico(t.p(), v, "20261214"));
    }

    // The look-ups read the (log, station) indexes, whatever the NULL handling around them.
    void planesDeLosDuplicados_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("valores");
        QTest::addColumn<QString>("indice");
        QTest::newRow("DuplicadoEnLog") << QString(kConsultaDuplicadoEnLog) << 5 << "t1_log_estacion";
        QTest::newRow("DuplicadoEnConcurso") << QString(kConsultaDuplicadoEnConcurso) << 5 << "t2_log_estacion";
        QTest::newRow("QSOIdentico") << QString(kConsultaQSOIdentico) << 8 << "t2_log_estacion";
    }
    void planesDeLosDuplicados() {
        QFETCH(QString, sql);
        QFETCH(int, valores);
        QFETCH(QString, indice);
        ProgramaDePrueba t;
        QVariantList v;
        for (int i = 0; i < valores; ++i)
            v << QStringLiteral("x");
        QStringList pasos;
        for (const QVariantList &f : t.filas("EXPLAIN QUERY PLAN " + sql, v))
            pasos << f[3].toString();
        const QString plan = pasos.join('\n');
        QVERIFY2(plan.contains("USING INDEX " + indice + " (Nombre Log=? AND Estacion=?)"), qPrintable(plan));
    }

    // An older base's NULLs in the compared columns become empty texts once, at start-up, in
    // one transaction; the counts stay.
    void nulosDeBasesAnteriores() {
        ProgramaDePrueba t;
        t.filas("PRAGMA user_version=0");
        t.filas("INSERT INTO Tabla1 (\"Nombre Log\") VALUES ('Diario')");
        t.filas("INSERT INTO Tabla1 (Modo, Estacion, Fecha, Hora, \"Nombre Log\") "
                "VALUES ('SSB', 'LU1ABC', '14/12/2026', '10:00', 'Diario')");
        t.filas("INSERT INTO Tabla2 (Modo, Estacion, Fecha, Hora, \"Nombre Log\") "
                "VALUES ('CW', 'W1AW', '20261214', '1000', 'ARRL')");
        const QStringList t1 = {"Nombre Log", "Modo", "Banda", "MyCall", "Estacion"};
        const QStringList t2 = {"Nombre Log", "Modo", "Banda", "MyCall", "Estacion", "Fecha", "RSE", "RSR"};
        // A failure anywhere leaves every table as it was.
        t.filas("CREATE TRIGGER falla BEFORE UPDATE ON Tabla2 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        VerificarEstructuraBase(t.p());
        QCOMPARE(conNulos(t, "Tabla1", t1), 2);
        QCOMPARE(t.filas("PRAGMA user_version")[0][0].toInt(), 0);
        t.filas("DROP TRIGGER falla");

        VerificarEstructuraBase(t.p());
        QCOMPARE(conNulos(t, "Tabla1", t1), 0);
        QCOMPARE(conNulos(t, "Tabla2", t2), 0);
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE Obs IS NULL")[0][0].toInt(), 2); // not compared
        QCOMPARE(t->base().contarQSOs("Diario"), 1LL);
        QCOMPARE(t.filas("PRAGMA user_version")[0][0].toInt(), 1);
        // Once only: what another program writes later stays as it is.
        t.filas("INSERT INTO Tabla1 (\"Nombre Log\") VALUES ('Otro')");
        VerificarEstructuraBase(t.p());
        QCOMPARE(conNulos(t, "Tabla1", t1), 1);
    }

    // Another program holds the write lock when the conversion starts and lets it go a while
    // later, within the busy time-out: the conversion waits for it and is done at this start.
    void nulosBajoCerrojo() {
        ProgramaDePrueba t;
        t.filas("PRAGMA user_version=0");
        t.filas("INSERT INTO Tabla1 (Modo, Estacion, Fecha, Hora, \"Nombre Log\") "
                "VALUES ('SSB', 'LU1ABC', '14/12/2026', '10:00', NULL)");
        t->base().ejecutar("SELECT 1"); // the program's connection is open before the lock
        {
            CerrojoEscritura cerrojo(t.ruta("base0.mdb"));
            QVERIFY(cerrojo.tomado());
            cerrojo.soltarTras(std::chrono::milliseconds(1500));
            TextosSinNulos(t.p());
        }
        QCOMPARE(conNulos(t, "Tabla1", {"Nombre Log", "Modo", "Banda", "MyCall", "Estacion"}), 0);
        QCOMPARE(t.filas("PRAGMA user_version")[0][0].toInt(), 1);
    }

    // Each stored QSO is the duplicate of one staged QSO at most, the closest one first taken.
    void buscadorUnoPorGuardado() {
        ProgramaDePrueba t;
        t->NombreLogActual = "Diario";
        const long long a = GuardarQSO(t.p(), qso("LU1ABC", "14/12/2026", "10:03:00"));
        const long long b = GuardarQSO(t.p(), qso("LU1ABC", "14/12/2026", "10:00:00"));
        const long long c = GuardarQSO(t.p(), qso("LU1ABC", "14/12/2026", "10:20:00"));
        BuscadorDuplicados d(t.p(), "Diario");
        auto buscar = [&](const QString &hora) {
            return d.buscar("LU9XYZ", "LU1ABC", "14/12/2026", hora, "20m", "SSB").value_or(0);
        };
        QCOMPARE(buscar("10:00"), b); // the closest, though a has the lower id
        QCOMPARE(buscar("10:03"), a);
        QCOMPARE(buscar("10:05"), 0LL); // both taken, and 10:20 is 15 minutes away
        QCOMPARE(buscar("10:14"), c);
        QCOMPARE(buscar("10:14"), 0LL);
        BuscadorDuplicados otro(t.p(), "Diario"); // another import starts afresh
        QCOMPARE(otro.buscar("LU9XYZ", "LU1ABC", "14/12/2026", "10:01", "20m", "SSB").value_or(0), b);
    }
};

QTEST_MAIN(TstBase)
#include "tst_base.moc"

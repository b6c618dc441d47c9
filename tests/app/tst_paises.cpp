// Country names of the supplied prefix table: every entity of the data has its Spanish name, and
// the names reach the program's look-up, the main window and the contest analysis intact.
#include "contestadmin/Analisis.h"
#include "logstore/ReglasSenal.h"
#include "mainwindow/Arranque.h"
#include "platform/Runtime.h"
#include "tests/contestadmin/Concursos.h"
#include "tests/mainwindow/Principal.h"

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QtTest>

using namespace prueba;

namespace {
QStringList lineasUtf8(const QString &ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n');
}

struct Entidad {
    QString nombre;
    bool conPrefijos = false; // false when the data lists only whole callsigns for it
};

// The entities of cty.csv, by the name the generator reads.
QList<Entidad> entidades() {
    QList<Entidad> lista;
    for (const QString &linea : lineasUtf8(QStringLiteral(CTY_CSV))) {
        const QStringList campos = linea.trimmed().split(',');
        if (campos.size() < 10)
            continue;
        Entidad e{campos[1].trimmed().remove(';')};
        for (const QString &pre : campos.mid(9).join(',').remove(';').split(' ', Qt::SkipEmptyParts))
            e.conPrefijos = e.conPrefijos || !pre.startsWith('=');
        lista << e;
    }
    return lista;
}

// The project's table: data name -> Spanish name.
QHash<QString, QString> tablaDeNombres() {
    QHash<QString, QString> tabla;
    for (const QString &l : lineasUtf8(QStringLiteral(PAISES_TSV))) {
        if (l.trimmed().isEmpty() || l.startsWith('#'))
            continue;
        const QStringList campos = l.split('\t');
        if (campos.size() == 2)
            tabla.insert(campos[0], campos[1]);
    }
    return tabla;
}
} // namespace

class TstPaises : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setActiveWindow(nullptr); }

    // One Spanish name for each entity, none shared, each one the code page can write.
    void cadaEntidadConNombrePropio() {
        const QList<Entidad> lista = entidades();
        QVERIFY(lista.size() > 300);
        const QHash<QString, QString> tabla = tablaDeNombres();
        QHash<QString, QString> duenos;
        for (const Entidad &e : lista) {
            QVERIFY2(tabla.contains(e.nombre), qPrintable(e.nombre));
            const QString es = tabla.value(e.nombre);
            QVERIFY2(!es.isEmpty() && es == es.trimmed() && !es.contains(';'), qPrintable(e.nombre));
            QCOMPARE(rt::deCp1252(rt::aCp1252(es)), es);
            QVERIFY2(!duenos.contains(es), qPrintable(es + " : " + duenos.value(es) + " / " + e.nombre));
            duenos.insert(es, e.nombre);
        }
        QCOMPARE(tabla.value("Argentina"), QStringLiteral("Argentina"));
        QCOMPARE(tabla.value("Fed. Rep. of Germany"), QStringLiteral("Alemania"));
    }

    // The installed dxcc.txt names exactly the Spanish names of the entities that have prefixes.
    void datosInstaladosEnCastellano() {
        const auto lineas = rt::leerLineas(QStringLiteral(SUPPLIED_DIR "/dxcc.txt"));
        QVERIFY(lineas && lineas->size() > 1000);
        QSet<QString> instalados;
        for (const QString &l : *lineas)
            instalados.insert(PaisDeLinea(l));
        const QHash<QString, QString> tabla = tablaDeNombres();
        QSet<QString> esperados;
        for (const Entidad &e : entidades())
            if (e.conPrefijos)
                esperados.insert(tabla.value(e.nombre, e.nombre));
        for (const QString &pais : instalados)
            QVERIFY2(esperados.contains(pais), qPrintable(pais));
        QCOMPARE(instalados.size(), esperados.size());
    }

    void paisDeSenal_data() {
        QTest::addColumn<QString>("senal");
        QTest::addColumn<QString>("pais");
        QTest::newRow("EA4XYZ") << "EA4XYZ" << "España";
        QTest::newRow("PY2ABC") << "PY2ABC" << "Brasil";
        QTest::newRow("LU1ABC provincia") << "LU1ABC" << "Capital";
        QTest::newRow("DL1ABC") << "DL1ABC" << "Alemania";
        QTest::newRow("OK1ABC") << "OK1ABC" << "República Checa";
        QTest::newRow("EA8ABC") << "EA8ABC" << "Islas Canarias";
        QTest::newRow("UA9ABC") << "UA9ABC" << "Rusia asiática";
        QTest::newRow("K1ABC") << "K1ABC" << "Estados Unidos";
    }
    // Through the program's start-up loading of the installed file and its look-up.
    void paisDeSenal() {
        QFETCH(QString, senal);
        QFETCH(QString, pais);
        ProgramaDePrueba t;
        t.copiarSuministrado("dxcc.txt");
        CargarTablaPrefijos(t.p());
        QCOMPARE(PaisDeSenal(t.p(), senal), pais);
    }

    // The accented name reaches the main window's label, the base and the analysis report.
    void acentosHastaLaVentanaYLaBase() {
        ProgramaDePrueba t;
        t.copiarSuministrado("dxcc.txt");
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        escribir("ea4xyz");
        tecla(Qt::Key_Return);
        QCOMPARE(f.Label18->text(), QStringLiteral("España"));

        const QString n = "PRUEBA PAISES", i = "Incremental";
        concursos::crear(t, n, i);
        concursos::qso(t, n, i, {"CW", "40m", "LU1ABC", "EA4XYZ", "20240315", "1200", "1", "1"});
        ClavesAnalisis claves;
        QString error;
        const auto ruta = AnalizarConcursoEnBase(t.p(), n, claves, [] {}, &error);
        QVERIFY2(ruta, qPrintable(error));
        const auto filas = t.filas("SELECT Argento FROM Tabla2 WHERE Estacion='EA4XYZ'");
        QCOMPARE(filas.value(0).value(0).toString(), QStringLiteral("España"));
        QVERIFY(concursos::leerArchivo(*ruta).contains("Espa\xF1" "a")); // Windows-1252
    }
};

QTEST_MAIN(TstPaises)
#include "tst_paises.moc"

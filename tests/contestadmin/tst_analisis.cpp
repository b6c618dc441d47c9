// The contest analysis: the marks, the report text and file, and the window Form13.
#include "BaseDanada.h"
#include "CasosBanda.h"
#include "Concursos.h"
#include "VentanaModal.h"
#include "contestadmin/Analisis.h"
#include "contestadmin/Form13.h"
#include "platform/Runtime.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using concursos::Fila;

namespace {
void cargarPrefijos(ProgramaDePrueba &t) {
    t->TablaPrefijos.cargar({"LU;Argentina", "CX;Uruguay", "W;United States"});
}

void concursoFijo(ProgramaDePrueba &t) {
    const QString n = "PRUEBA FIJA", f = "Fija";
    concursos::crear(t, n, f);
    // Inserted out of time order: the report follows date and time.
    concursos::qso(t, n, f, {"SSB", "40m", "LU1ABC", "LU2DEF", "20240315", "1230", "BA", "CO"});
    concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1200", "BA", "SF"});
    concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", "LU3GHI", "20240315", "1210", "BA", "SF"});
    concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1220", "BA", "SF"});
    concursos::qso(t, n, f, {"CW", "20m", "LU1ABC", "W1AW", "20240315", "1300", "BA", ""});
}

void concursoIncremental(ProgramaDePrueba &t) {
    const QString n = "PRUEBA INC", i = "Incremental";
    concursos::crear(t, n, i);
    const Fila filas[] = {
        {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1200", "1", "5"},
        {"CW", "40m", "LU1ABC", "LU4DXX", "20240315", "1201", "2", "7"},
        {"CW", "40m", "LU1ABC", "CX2AB", "20240315", "1202", "3", "1"},
        {"CW", "40m", "LU1ABC", "ZZ9ZZ", "20240315", "1203", "4", "2"},
        {"SSB", "40m", "LU1ABC", "LU2DEF", "20240315", "1204", "5", "9"},
        {"CW", "40m", "LU1ABC", "LU3HAA", "20240315", "1205", "6", "3"},
        {"CW", "40m", "LU1ABC", "CX2AB", "20240315", "1206", "7", "4"},
    };
    for (const Fila &f : filas)
        concursos::qso(t, n, i, f);
}

QTreeWidgetItem *filaDe(Form13 &f, const QString &nombre) {
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
        if (f.ListView1->topLevelItem(i)->text(1) == nombre)
            return f.ListView1->topLevelItem(i);
    return nullptr;
}

// Shows the window modeless, double-clicks the contest and returns the report's path.
QString analizar(ProgramaDePrueba &t, const QString &nombre) {
    Form13 &f = t->form13();
    f.show();
    QTreeWidgetItem *fila = filaDe(f, nombre);
    if (!fila)
        return {};
    f.ListView1->setCurrentItem(fila);
    f.ListView1_DblClick();
    return t.escritorio().editedFiles.value(0);
}
} // namespace

class TstAnalisis : public QObject {
    Q_OBJECT
private slots:
    void informeFija() {
        ProgramaDePrueba t;
        concursoFijo(t);
        const QString ruta = analizar(t, "PRUEBA FIJA");
        QCOMPARE(ruta, t.ruta("Analisis_PRUEBA FIJA (Fija).txt"));
        QCOMPARE(concursos::leerArchivo(ruta), concursos::fixture("analisis_fija.txt"));
        QVERIFY2(!t->form13Cargado(), "the window closes after the analysis");
        QVERIFY(t.dialogos().shown.isEmpty());
    }

    void informeIncremental() {
        ProgramaDePrueba t;
        cargarPrefijos(t);
        concursoIncremental(t);
        const QString ruta = analizar(t, "PRUEBA INC");
        QCOMPARE(concursos::leerArchivo(ruta), concursos::fixture("analisis_incremental.txt"));
        // The scratch columns: the multiplier value and the copy of the exchange on every QSO.
        const auto filas = t.filas("SELECT Estacion, Argento, Perfil, SOTA FROM Tabla2 WHERE Modo<>'' ORDER BY id");
        QCOMPARE(filas.at(0), (QVariantList{"LU2DEF", "Buenos Aires", "5", ""}));
        QCOMPARE(filas.at(2), (QVariantList{"CX2AB", "Uruguay", "1", ""}));
        QCOMPARE(filas.at(3), (QVariantList{"ZZ9ZZ", "", "2", ""}));
        QCOMPARE(filas.at(6), (QVariantList{"CX2AB", "Uruguay", "4", "Duplicado"}));
        // A second run gives the same report and overwrites the first.
        t.escritorio().editedFiles.clear();
        QCOMPARE(analizar(t, "PRUEBA INC"), ruta);
        QCOMPARE(concursos::leerArchivo(ruta), concursos::fixture("analisis_incremental.txt"));
    }

    // Shown modally from the menu: the double-click ends the showing.
    void modal() {
        ProgramaDePrueba t;
        concursoFijo(t);
        QPointer<Form13> f = &t->form13();
        const auto r = correrModal([&]() -> QDialog * { return f.data(); }, [&] { return f && f->ListView1->topLevelItemCount() == 1; },
                                   [&] {
                                       f->ListView1->setCurrentItem(f->ListView1->topLevelItem(0));
                                       f->ListView1_DblClick();
                                   },
                                   [&] { f->exec(); });
        QVERIFY(r.corrio);
        QVERIFY2(!r.abiertaTrasPaso, qPrintable(r.error));
        QCOMPARE(t.escritorio().editedFiles, QStringList{t.ruta("Analisis_PRUEBA FIJA (Fija).txt")});
        QTRY_VERIFY(f.isNull()); // unloaded
    }

    // A contest whose rows cannot all be read: the base's reason, no report, an older one left
    // whole, and no mark changed. (The window's list already fails on such a base; the analysis
    // itself is asked here.)
    void baseDanada() {
        ProgramaDePrueba t;
        const QString n = "PRUEBA FIJA";
        concursos::crear(t, n, "Fija");
        danada::llenar(t, "Tabla2", n, 3000);
        t->base().ejecutar("UPDATE Tabla2 SET Nombre_Sat='Fija', PvO=\"Nombre Log\", SOTA='antes'");
        t->base().cerrar();
        QVERIFY(danada::danarHojaCon(t.ruta("base0.mdb"), danada::marca(1500)));
        const QString informe = "Analisis_PRUEBA FIJA (Fija).txt";
        t.escribir(informe, "viejo");
        ClavesAnalisis claves;
        QString texto;
        try {
            AnalizarConcursoEnBase(t.p(), n, claves, {}, &texto);
        } catch (const ErrorBase &e) {
            texto = e.texto;
        }
        QVERIFY2(texto.startsWith(QString::fromUtf8("La base de datos está dañada!\r\n")), qPrintable(texto));
        QCOMPARE(t.leer(informe), QByteArray("viejo"));
        QCOMPARE(QDir(t.carpeta()).entryList({"Analisis_*"}, QDir::Files), QStringList{informe});
        QCOMPARE(t.filas("SELECT SOTA FROM Tabla2 WHERE id=2"), (QList<QVariantList>{{"antes"}}));
    }

    // The analysis asked to stop at one of its steps (each row read or marked, then the report's
    // writing): before the marks' transaction ends they are rolled back, after it they stay whole;
    // no report is written either way, and the base is left ready for the next analysis.
    void detenido_data() {
        QTest::addColumn<int>("pasosAntesDelFin"); // -1: the first step
        QTest::addColumn<bool>("marcasCompletas");
        QTest::newRow("primer paso") << -1 << false;
        QTest::newRow("último paso de las marcas") << 6 << false; // the report pass: 5 rows, the writing
        QTest::newRow("pase del informe") << 1 << true;
        QTest::newRow("escritura del informe") << 0 << true;
    }
    void detenido() {
        QFETCH(int, pasosAntesDelFin);
        QFETCH(bool, marcasCompletas);
        const QString n = "PRUEBA FIJA";
        const QString marcas = "SELECT Argento, Perfil, SOTA FROM Tabla2 ORDER BY id";
        auto preparar = [](ProgramaDePrueba &t) {
            concursoFijo(t);
            t->base().ejecutar("UPDATE Tabla2 SET Argento='antes', Perfil='antes', SOTA='antes'");
        };
        // A whole analysis: its steps and its marks.
        int pasos = 0;
        QList<QVariantList> completas;
        {
            ProgramaDePrueba t;
            preparar(t);
            ClavesAnalisis claves;
            QVERIFY(AnalizarConcursoEnBase(t.p(), n, claves, {}, nullptr, [&] { return ++pasos < 0; }));
            completas = t.filas(marcas);
        }
        QVERIFY(pasos > 6);
        ProgramaDePrueba t;
        preparar(t);
        const QList<QVariantList> antes = t.filas(marcas);
        QVERIFY(antes != completas);
        const int alto = pasosAntesDelFin < 0 ? 1 : pasos - pasosAntesDelFin;
        int dados = 0;
        bool detenido = false;
        ClavesAnalisis claves;
        try {
            AnalizarConcursoEnBase(t.p(), n, claves, {}, nullptr, [&] { return ++dados == alto; });
        } catch (const TrabajoDetenido &) {
            detenido = true;
        }
        QVERIFY(detenido);
        QCOMPARE(dados, alto);
        QCOMPARE(t.filas(marcas), marcasCompletas ? completas : antes);
        QCOMPARE(QDir(t.carpeta()).entryList({"Analisis_*"}, QDir::Files), QStringList());
        QVERIFY(!QFile::exists(t.ruta("base0.mdb-journal")));
        const auto ruta = AnalizarConcursoEnBase(t.p(), n, claves, {});
        QVERIFY(ruta);
        QCOMPARE(concursos::leerArchivo(*ruta), concursos::fixture("analisis_fija.txt"));
        QCOMPARE(t.filas(marcas), completas);
    }

    // A stop asked exactly at the report's writing, the step after the report pass's last row
    // (told apart from the rows' steps by the marks already in the base): no report is written.
    void detenidoAlEscribirElInforme() {
        ProgramaDePrueba t;
        concursoFijo(t);
        const QString n = "PRUEBA FIJA";
        t->base().ejecutar("UPDATE Tabla2 SET SOTA='antes'");
        const qint64 filasDelInforme = t.filas("SELECT count(*) FROM Tabla2 WHERE Modo<>''")[0][0].toLongLong();
        // Steps once the marks are committed: one per row of the report pass, then the writing.
        qint64 trasLasMarcas = 0;
        auto marcadas = [&] {
            const auto f = t.filas("SELECT count(*) FROM Tabla2 WHERE SOTA='Duplicado'");
            return !f.isEmpty() && f[0][0].toInt() > 0;
        };
        bool detenido = false;
        ClavesAnalisis claves;
        try {
            AnalizarConcursoEnBase(t.p(), n, claves, {}, nullptr, [&] {
                if (trasLasMarcas > 0 || marcadas())
                    ++trasLasMarcas;
                return trasLasMarcas == filasDelInforme + 1;
            });
        } catch (const TrabajoDetenido &) {
            detenido = true;
        }
        QVERIFY2(detenido, qPrintable(QStringLiteral("%1 steps after the marks").arg(trasLasMarcas)));
        QCOMPARE(QDir(t.carpeta()).entryList({"Analisis_*"}, QDir::Files), QStringList());
    }

    // The program ends (a quit asked) while the window analyses: the analysis stops at its first
    // step, its marks rolled back; no report, no editor, nothing said; the window unloaded.
    void terminarDuranteElAnalisis() {
        ProgramaDePrueba t;
        concursoFijo(t);
        t->base().ejecutar("UPDATE Tabla2 SET SOTA='antes'");
        const auto antes = t.filas("SELECT Argento, Perfil, SOTA FROM Tabla2 ORDER BY id");
        bool analizaba = false;
        QTimer::singleShot(0, [&] {
            analizaba = t->form13Cargado() && t->form13().analizando();
            t->terminar();
        });
        QCOMPARE(analizar(t, "PRUEBA FIJA"), QString());
        QVERIFY(analizaba);
        QVERIFY(t.dialogos().shown.isEmpty());
        QCOMPARE(QDir(t.carpeta()).entryList({"Analisis_*"}, QDir::Files), QStringList());
        QCOMPARE(t.filas("SELECT Argento, Perfil, SOTA FROM Tabla2 ORDER BY id"), antes);
        QVERIFY(!QApplication::overrideCursor());
        QTRY_VERIFY(!t->form13Cargado());
    }

    // The report cannot be opened: the operator learns where it was written.
    void informeQueNoSeAbre() {
        ProgramaDePrueba t;
        concursoFijo(t);
        t.escritorio().failing = true;
        const QString ruta = analizar(t, "PRUEBA FIJA");
        QCOMPARE(ruta, t.ruta("Analisis_PRUEBA FIJA (Fija).txt"));
        QVERIFY(QFileInfo(ruta).isFile());
        QCOMPARE(t.dialogos().texts(), QStringList{"No se pudo abrir el archivo\r\n" + ruta});
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
    }

    void listaDeConcursos() {
        ProgramaDePrueba t;
        concursoFijo(t);
        concursos::crear(t, "VACIO", "Incremental");
        Form13 &f = t->form13();
        f.show();
        QCOMPARE(f.ListView1->topLevelItemCount(), 1);
        QTreeWidgetItem *fila = f.ListView1->topLevelItem(0);
        QCOMPARE(fila->text(0), QString("nombre2"));
        QCOMPARE(fila->text(1), QString("PRUEBA FIJA"));
        QCOMPARE(fila->text(2), QString("Fija"));
        QCOMPARE(fila->text(3), QString("5"));
        QCOMPARE(f.ListView1->columnWidth(1), 5200 / 15);
        // Esc hides; the next showing lists every contest once.
        QTest::keyClick(f.ListView1, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QVERIFY(t->form13Cargado());
        f.show();
        QCOMPARE(f.ListView1->topLevelItemCount(), 1);
        QVERIFY(!f.Label13->isVisible());
        // No selected row: nothing starts.
        f.ListView1->clearSelection();
        f.ListView1_DblClick();
        QVERIFY(t.escritorio().editedFiles.isEmpty());
    }

    void sinQSOs() {
        ProgramaDePrueba t;
        concursos::crear(t, "VACIO", "Fija");
        Form13 &f = t->form13();
        f.show();
        QCOMPARE(f.ListView1->topLevelItemCount(), 0);
        f.ListView1_DblClick();
        QCOMPARE(f.Label13->text(), QString::fromUtf8("Ningún Concurso con QSOs para analizar!"));
        QVERIFY(f.Label13->isVisible());
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(f.Timer1->interval(), 300);
        f.Timer1_Timer();
        QVERIFY(!f.Label13->isVisible());
        f.Timer1->stop();
    }

    // Without any contest the window closes itself and says so.
    void sinConcursos() {
        ProgramaDePrueba t;
        QPointer<Form13> f = &t->form13();
        f->show();
        QTRY_VERIFY(!t->form13Cargado());
        QTRY_VERIFY(f.isNull());
        QCOMPARE(t.dialogos().texts(), QStringList{QString::fromUtf8("Ningún Concurso con QSOs para analizar!")});
        QCOMPARE(t.dialogos().shown.at(0).style, MsgStyle::Exclamation);
    }

    // The progress lines of another window: in the analysis use List1 is out of the way (hidden,
    // outside the visible area) yet filled and read; in the progress use it stands over the
    // window's upper part. Both at the window's zoom, on the design screen and a larger one.
    void listaDeProgreso_data() {
        QTest::addColumn<QSize>("pantalla");
        QTest::addColumn<double>("zoom");
        QTest::newRow("1366x768") << QSize(1366, 768) << 1.0;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 1920.0 / 1366;
    }
    void listaDeProgreso() {
        QFETCH(QSize, pantalla);
        QFETCH(double, zoom);
        ProgramaDePrueba t;
        t.escritorio().screen = pantalla;
        concursoFijo(t);
        Form13 &f = t->form13();
        auto enZoom = [zoom](int x, int y, int w, int h) {
            return QRect(qRound(x * zoom), qRound(y * zoom), qRound(w * zoom), qRound(h * zoom));
        };
        f.List1->addItem("QSO 1");
        f.usarComoProgreso(false); // as the menu entry opens it
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.List1->count(), 1);
        QVERIFY(!f.List1->isVisible());
        QVERIFY(!f.rect().intersects(f.List1->geometry()));
        QVERIFY(!f.List7->isVisible());
        QCOMPARE(f.ListView1->geometry(), enZoom(8, 8, 584, 260));
        f.hide();

        f.usarComoProgreso(true);
        f.show();
        QVERIFY(f.List1->isVisible());
        QCOMPARE(f.List1->geometry(), enZoom(8, 8, 584, 372));
        QVERIFY(f.rect().contains(f.List1->geometry()));
        f.hide();

        f.usarComoProgreso(false);
        f.show();
        QVERIFY(!f.List1->isVisible());
        QVERIFY(!f.rect().intersects(f.List1->geometry()));
        QCOMPARE(f.List1->count(), 1);
    }

    // Names that a file name cannot hold stay inside the program folder; the report keeps the
    // real name on its first line.
    void nombreDelInforme() {
        ProgramaDePrueba t;
        const QString nombre = "../FUERA/..", tipo = "Fi/ja";
        concursos::crear(t, nombre, tipo);
        concursos::qso(t, nombre, tipo, {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1200", "1", "2"});
        const QString ruta = analizar(t, nombre);
        QCOMPARE(QFileInfo(ruta).absolutePath(), QDir(t.carpeta()).absolutePath());
        QCOMPARE(QFileInfo(ruta).fileName(), QString("Analisis_.._FUERA_.. (Fi_ja).txt"));
        QVERIFY(concursos::leerArchivo(ruta).startsWith("Concurso: ../FUERA/.. (Fi/ja)\r\n"));
        QVERIFY(!QFileInfo::exists(t.ruta("../FUERA")));
    }

    void nombreDeArchivo_data() {
        QTest::addColumn<QString>("concurso");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("archivo");
        QTest::newRow("plain") << "CQ M" << "Fija" << "Analisis_CQ M (Fija).txt";
        QTest::newRow("reserved") << "A\\B:C*D?E\"F<G>H|I" << "Fija" << "Analisis_A_B_C_D_E_F_G_H_I (Fija).txt";
        QTest::newRow("control") << QString("A\tB") + QChar(1) << "Fija" << "Analisis_A_B_ (Fija).txt";
    }
    void nombreDeArchivo() {
        QFETCH(QString, concurso);
        QFETCH(QString, tipo);
        QFETCH(QString, archivo);
        QCOMPARE(NombreInformeAnalisis(concurso, tipo), archivo);
    }
    void nombreLargo() {
        const QString n = NombreInformeAnalisis(QString(300, u'Ñ'), "Incremental");
        QVERIFY(n.toUtf8().size() <= 255);
        QVERIFY(n.startsWith("Analisis_Ñ"));
        QVERIFY(n.endsWith(" (Incremental).txt"));
    }

    void tiempoYRate_data() {
        QTest::addColumn<int>("qsos");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<QString>("tiempo");
        QTest::addColumn<QString>("rate");
        QTest::newRow("single QSO") << 1 << 0 << "0 min." << "?";
        QTest::newRow("60 minutes") << 30 << 60 << "60 min." << "30,00";
        QTest::newRow("61 minutes") << 61 << 61 << "1 hs. 1 min." << "60,00";
        QTest::newRow("125 minutes") << 250 << 125 << "2 hs. 5 min." << "120,00";
        QTest::newRow("two decimals") << 10 << 7 << "7 min." << "85,71";
        QTest::newRow("one decimal") << 7 << 24 << "24 min." << "17,5";
        QTest::newRow("below one") << 2 << 240 << "4 hs. 0 min." << "0,5";
        QTest::newRow("rounds up to a whole") << 867 << 4001 << "66 hs. 41 min." << "13,00";
    }
    void tiempoYRate() {
        QFETCH(int, qsos);
        QFETCH(int, minutos);
        QFETCH(QString, tiempo);
        QFETCH(QString, rate);
        QCOMPARE(TextoTiempoTotal(minutos), tiempo);
        QCOMPARE(TextoRate(qsos, minutos), rate);
    }

    // Each QSO line shows its own row's values; a date or time that does not read is listed and
    // counted but takes no part in the total time.
    void valoresPropiosYFechasMalas() {
        ProgramaDePrueba t;
        const QString n = "NULOS", f = "Fija";
        concursos::crear(t, n, f);
        concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1200", "11", "AA"});
        t->base().ejecutar("INSERT INTO Tabla2 (Modo, Fecha, Hora, MyCall, \"Nombre Log\", Nombre_Sat) "
                           "VALUES ('CW', '20240315', '1230', 'LU1ABC', ?, 'Fija')",
                           {n});
        concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", "LU5XYZ", "20240315", "1300", "12", "BB"});
        concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", "LU6XYZ", "20240399", "2500", "13", "CC"});
        const QStringList l = QString::fromLatin1(concursos::leerArchivo(analizar(t, n))).split("\r\n");
        QCOMPARE(l.at(3), QString("           QSOs: 4"));
        QCOMPARE(l.at(6), QString("   Tiempo Total: 60 min."));
        QCOMPARE(l.at(7), QString("           Rate: 4,00 QSOs/h."));
        QCOMPARE(l.at(11), QString("CW       20240315 1230 LU1ABC") + QString(34, u' ') + ">");
        QVERIFY(l.at(13).startsWith("CW  40m  20240399 2500 LU1ABC       13     LU6XYZ       CC     >"));
    }

    // Rows of an empty band (60, 30, 17, 12 m from a Cabrillo import) take the band of their kHz:
    // one station on three bands is no duplicate and counts a multiplier on each band; a fourth
    // QSO on a band already worked is the duplicate.
    void bandaVaciaPorKHz() {
        ProgramaDePrueba t;
        const QString n = "WARC", f = "Fija";
        concursos::crear(t, n, f);
        QList<long long> id;
        const char *const khz[] = {"10136", "18100", "24940", "10140"};
        for (int i = 0; i < 4; ++i)
            id << concursos::qso(t, n, f, {"CW", "", "LU1ABC", "K6AA", "20240315", QString("120%1").arg(i), "1", "5",
                                           khz[i]});
        QVERIFY(!analizar(t, n).isEmpty());
        QStringList sota;
        for (const auto &r : t.filas("SELECT SOTA FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id", {n}))
            sota << r.at(0).toString();
        QCOMPARE(sota, (QStringList{"", "5", "5", "Duplicado"}));
    }

    // A row with neither band nor kHz is on no named band: beside rows of its call and mode on
    // 40 m and 20 m it is no duplicate, and it takes the multiplier of its own empty band once.
    void sinBandaNiKHz() {
        ProgramaDePrueba t;
        const QString n = "Sin banda", f = "Fija";
        concursos::crear(t, n, f);
        const struct {
            const char *modo, *banda, *estacion;
        } filas[] = {{"CW", "40m", "K6AA"}, {"CW", "", "K6AA"}, {"CW", "", "W1AW"}, {"CW", "20m", "W1AW"},
                     {"SSB", "20m", "W1AW"}};
        int minuto = 0;
        for (const auto &q : filas)
            concursos::qso(t, n, f, {q.modo, q.banda, "LU1ABC", q.estacion, "20240315",
                                     QString("12%1").arg(minuto++, 2, 10, QChar('0')), "1", "5", ""});
        QVERIFY(!analizar(t, n).isEmpty());
        QStringList sota;
        for (const auto &r : t.filas("SELECT SOTA FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id", {n}))
            sota << r.at(0).toString();
        QCOMPARE(sota, (QStringList{"5", "", "5", "5", "5"}));
    }

    // The band of the duplicate rule in both marks: an earlier and a later QSO with one station
    // and one multiplier value. A copy makes the later one the duplicate and credits the value
    // once; on two bands both count.
    void bandasDelDuplicado_data() {
        QTest::addColumn<QString>("bandaAntes");
        QTest::addColumn<QString>("khzAntes");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("khz");
        QTest::addColumn<bool>("copia");
        bandas::cadaCaso([](const QString &nombre, const bandas::Lado &g, const bandas::Lado &n, bool copia) {
            QTest::newRow(qPrintable(nombre)) << QString(g.banda) << bandas::khz(g.mhz) << QString(n.banda)
                                              << bandas::khz(n.mhz) << copia;
        });
    }
    void bandasDelDuplicado() {
        QFETCH(QString, bandaAntes);
        QFETCH(QString, khzAntes);
        QFETCH(QString, banda);
        QFETCH(QString, khz);
        QFETCH(bool, copia);
        ProgramaDePrueba t;
        const QString n = "BANDAS", f = "Fija";
        concursos::crear(t, n, f);
        concursos::qso(t, n, f, {"CW", bandaAntes, "LU1ABC", "K6AA", "20240315", "1200", "1", "5", khzAntes});
        concursos::qso(t, n, f, {"CW", banda, "LU1ABC", "K6AA", "20240315", "1203", "2", "5", khz});
        QVERIFY(!analizar(t, n).isEmpty());
        QStringList sota;
        for (const auto &r : t.filas("SELECT SOTA FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id", {n}))
            sota << r.at(0).toString();
        QCOMPARE(sota, copia ? (QStringList{"", "Duplicado"}) : (QStringList{"5", "5"}));
    }

    // The marking procedures on their own: the first row of a key counts.
    void marcas() {
        ProgramaDePrueba t;
        const QString n = "MARCAS", f = "Fija";
        concursos::crear(t, n, f);
        concursos::crear(t, "OTRO", f);
        QList<long long> id;
        for (const char *e : {"A1", "B1", "C1", "D1"})
            id << concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", e, "20240315", "1200", "1", "2"});
        const long long otro = concursos::qso(t, "OTRO", f, {"CW", "40m", "LU1ABC", "X", "20240315", "1200", "1", "2"});
        t->base().ejecutar("UPDATE Tabla2 SET Perfil='p', SOTA='s'");
        ClavesAnalisis claves;
        MarcasAnalisis m(t.p(), claves);
        m.blanqueo(n);
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2 WHERE Perfil='' OR SOTA=''").at(0).at(0).toInt(), 0); // noted only
        m.escribir();
        QCOMPARE(t.filas("SELECT Perfil, SOTA FROM Tabla2 WHERE id=?", {otro}).at(0), (QVariantList{"p", "s"}));
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2 WHERE \"Nombre Log\"=? AND Perfil='' AND SOTA=''", {n})
                     .at(0).at(0).toInt(), 5);

        m.MarcarMultiplicador("Buenos Aires", id[0], "CW", {"40m"}, n);
        m.MarcarMultiplicador("Buenos Aires", id[1], "CW", {"40m"}, n);
        m.MarcarMultiplicador("buenos aires", id[2], "CW", {"40m"}, n); // letter case counts
        m.MarcarMultiplicador("Buenos Aires", id[3], "SSB", {"40m"}, n);
        m.escribir();
        QCOMPARE(claves.lista(), (QStringList{"Buenos Aires CW 40m", "buenos aires CW 40m", "Buenos Aires SSB 40m"}));
        auto sota = [&] {
            QStringList s;
            for (const auto &r : t.filas("SELECT SOTA FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id", {n}))
                s << r.at(0).toString();
            return s;
        };
        QCOMPARE(sota(), (QStringList{"Buenos Aires", "", "buenos aires", "Buenos Aires"}));

        claves.vaciar();
        m.blanqueo(n);
        m.MarcarDuplicado("LU2DEF", id[0], "CW", {"40m"}, n);
        m.MarcarDuplicado("LU2DEF", id[1], "CW", {"40m"}, n);
        m.MarcarDuplicado("LU2DEF", id[2], "CW", {"40m"}, n);
        m.MarcarDuplicado("LU2DEF", id[3], "CW", {"20m"}, n);
        m.escribir();
        QCOMPARE(sota(), (QStringList{"", "Duplicado", "Duplicado", ""}));

        m.MarcarArgentoPerfil(n, id[0], "O'H", "D'Artagnan");
        m.escribir();
        QCOMPARE(t.filas("SELECT Argento, Perfil FROM Tabla2 WHERE id=?", {id[0]}).at(0),
                 (QVariantList{"D'Artagnan", "O'H"}));

        // A row stored after the blanking was noted keeps its marks.
        m.blanqueo(n);
        const long long nuevo = concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", "E1", "20240315", "1300", "1", "2"});
        t->base().ejecutar("UPDATE Tabla2 SET Perfil='p', SOTA='s' WHERE id=?", {nuevo});
        m.escribir();
        QCOMPARE(t.filas("SELECT Perfil, SOTA FROM Tabla2 WHERE id=?", {nuevo}).at(0), (QVariantList{"p", "s"}));
        QCOMPARE(t.filas("SELECT Perfil, SOTA FROM Tabla2 WHERE id=?", {id[0]}).at(0), (QVariantList{"", ""}));
    }
};

QTEST_MAIN(TstAnalisis)
#include "tst_analisis.moc"

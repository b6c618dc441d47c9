// The provinces award: the source list and the grid of the main log (Ctrl+P), the counts row,
// the grid squares, the column sort, the grid of the search results, the aggregates against a
// plain walk of the rows, database failures and the link to the service's site.
#include <QAction>
#include <qpa/qwindowsysteminterface.h>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTreeView>
#include <QTreeWidget>

#include "../mainwindow/Principal.h"
#include "../search/LogDeBusqueda.h"
#include "VentanaModal.h"
#include "TestHttpServer.h"
#include "awards/Form14.h"
#include "awards/ModeloFuente.h"
#include "awards/ReglasPremio.h"
#include "logstore/Leyenda.h"
#include "mainwindow/Menus.h"
#include "search/Busqueda.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"
#include "settings/Form2.h"

namespace {
const char *kLog = "../awards/log_premio.txt"; // beside the search fixtures

QStringList lineasFixture(const QString &archivo) {
    QFile f(QStringLiteral(FIXTURES_DIR "/awards/") + archivo);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(archivo));
    QStringList r;
    for (const QString &l : QString::fromUtf8(f.readAll()).split('\n'))
        if (!l.isEmpty() && !l.startsWith('#'))
            r << l;
    return r;
}

// The mark of a grid cell read from its icon.
QChar marca(const QIcon &icono) {
    if (icono.isNull())
        return '.';
    const QImage img = icono.pixmap(16, 16).toImage();
    const char letras[] = {'T', 'S', 'C'};
    for (int n = 1; n <= 3; ++n)
        if (img == Form14::ImageList1(n).pixmap(16, 16).toImage())
            return QChar(letras[n - 1]);
    return '?';
}

QString color(const QBrush &b) {
    if (b.style() == Qt::NoBrush)
        return "-";
    const QColor c = b.color();
    if (c == QColor(0, 128, 0))
        return "verde";
    if (c == QColor(192, 64, 0))
        return "naranja";
    if (c == QColor(0, 0, 0))
        return "negro";
    return c.name();
}

// The grid as the text fixtures write it; a province row with text in a band column, or the
// counts row with an icon, shows as a fault.
QStringList textoGrilla(QTreeWidget *g) {
    QStringList r;
    for (int i = 0; i < g->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = g->topLevelItem(i);
        QStringList celdas;
        const bool conteo = it->text(2) == "Confirmados/Trabajados";
        for (int c = 3; c < 15; ++c) {
            if (conteo)
                celdas << (it->icon(c).isNull() ? it->text(c) : "icono:" + it->text(c));
            else
                celdas << (it->text(c).isEmpty() ? QString(marca(it->icon(c))) : "texto:" + it->text(c));
        }
        QString fila = it->text(2) + '|' + color(it->foreground(2)) + '|' + celdas.join(' ');
        if (it->text(0) != "nombre1" || !it->text(1).isEmpty())
            fila += "|fila:" + it->text(0) + ',' + it->text(1);
        r << fila;
    }
    return r;
}

QStringList elementos(QListWidget *l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// The aborted request's connection reaches the server before the server goes.
bool servidorSinConexiones(TestHttpServer &s) {
    QTest::qWait(200);
    return s.findChildren<QTcpSocket *>().isEmpty();
}

void conectar(ProgramaDePrueba &t) { CrearMenus(t.p(), t->form1()); }

// A program whose current log is the fixture log, its main window started and active.
bool arrancarConLog(ProgramaDePrueba &t, const QString &log = "Principal") {
    prueba::escribirConfig(t, {"LogenUso=" + log});
    cargarLogDeBusqueda(t, kLog);
    if (log != "Principal")
        t->base().ejecutar("UPDATE Tabla1 SET \"Nombre Log\"=? WHERE \"Nombre Log\"='Principal'", {log});
    conectar(t);
    return prueba::arrancar(t);
}

QDialog *premioCargado(ProgramaDePrueba &t) { return t->form14Cargado() ? &t->form14() : nullptr; }

// Opens the award with Ctrl+P and runs paso while it shows its grid.
CorridaModal conPremio(ProgramaDePrueba &t, const std::function<void()> &paso) {
    return correrModal(
        [&t] { return premioCargado(t); },
        [&t] { return t->form14().isModal() && t->form14().Frame4->isVisible(); }, paso,
        [] { prueba::tecla(Qt::Key_P, Qt::ControlModifier); });
}
} // namespace

class TstPremio : public QObject {
    Q_OBJECT
private slots:
    // Ctrl+P on the fixture log: the grid, the counts row, the squares and captions, the source
    // rows and their count, and the window unloaded when closed.
    void premioDelLog() {
        ProgramaDePrueba t;
        QVERIFY(arrancarConLog(t));
        Form1 &f = t->form1();
        QStringList grilla, confirmadas, trabajadas, fuente;
        QString marco2, marco3, titulo;
        QList<QStringList> filas;
        QSet<QString> colores;
        int filasFuente = -1;
        bool progresoQuitado = false, listaPrincipal = false, grillasVisibles = false, barraOculta = false;
        const CorridaModal r = conPremio(t, [&] {
            Form14 &v = t->form14();
            titulo = v.windowTitle();
            grilla = textoGrilla(v.ListView2);
            confirmadas = elementos(v.List1);
            trabajadas = elementos(v.List2);
            marco2 = v.Frame2->title();
            marco3 = v.Frame3->title();
            filasFuente = v.modelo->rowCount();
            for (int r = 0; r < v.modelo->rowCount(); ++r) {
                QStringList celdas;
                for (int c = 0; c < v.modelo->columnCount(); ++c)
                    celdas << v.modelo->index(r, c).data().toString();
                filas << celdas;
            }
            for (int c = 0; c < v.modelo->columnCount(); ++c)
                fuente << v.modelo->headerData(c, Qt::Horizontal).toString();
            for (int c = 1; c < v.modelo->columnCount(); ++c)
                colores.insert(v.modelo->index(1, c).data(Qt::ForegroundRole).value<QColor>().name());
            progresoQuitado = f.Label9->isHidden() && f.ProgressBar1->isHidden();
            listaPrincipal = f.ListView2->isVisible();
            grillasVisibles = v.Frame4->isVisible();
            barraOculta = v.ProgressBar1->isHidden();
            v.close();
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.corrio);
        QCOMPARE(titulo, QString("Argentina en PvO"));
        QCOMPARE(grilla, lineasFixture("grilla_log.txt"));
        QCOMPARE(confirmadas, QStringList({"FF95", "FG12"}));
        QCOMPARE(trabajadas, QStringList({"FE48", "FF60", "FF61", "FF7", "GF05"}));
        QCOMPARE(marco2, QString("Confirmadas (2)"));
        QCOMPARE(marco3, QString("Trabajadas (5)"));
        QVERIFY(progresoQuitado);
        QVERIFY(listaPrincipal);
        QVERIFY(grillasVisibles);
        QVERIFY(barraOculta);
        QVERIFY(t.dialogos().shown.isEmpty());

        // Source rows: the log's QSOs with a province and a mode, oldest first.
        QCOMPARE(fuente, premio::EncabezadosFuente());
        QCOMPARE(filasFuente, 26);
        QCOMPARE(t->ContadorQSOs, 26LL);
        QCOMPARE(filas.first(), QStringList({"nombre1", "30", "LU2CAA", "80m", "3.700", "SSB", "59", "59",
                                             "31/12/2023", "23:00", "LU9ABC", "LU9ABC", QString::fromUtf8("Año nuevo"),
                                             "GF05", "FE48", "0", "", "Capital"}));
        QCOMPARE(filas[1].mid(1, 17), QStringList({"1", "LU1AAA", "20m", "14.200", "SSB", "59", "57", "01/01/2024",
                                                   "10:00", "LU9ABC", "LU9ABC", "tnx", "GF05", "GF05AB", "1", "",
                                                   "Capital"}));
        // Nothing carried over from the row before: a Null remark, satellite, grid.
        QCOMPARE(filas[2].mid(1, 17), QStringList({"2", "LU2AAA", "20m", "14.210", "SSB", "59", "59", "02/01/2024",
                                                   "11:00", "LU9ABC", "LU9ABC", "", "GF05", "GF05", "0", "",
                                                   "Capital"}));
        QCOMPARE(filas[5][8], QString("05/01/2024"));        // stored as 05-01-2024
        QCOMPARE(filas[6][9], QString("14:05"));             // 14:05:33
        QCOMPARE(filas[6][16], QString("SO-50"));            // " SO-50 "
        QCOMPARE(filas[6][14], QString("   "));              // the grid as stored, upper-cased
        QCOMPARE(filas[10][15], QString("1"));               // " 1 "
        QCOMPARE(filas[12][17], QString("Chubut"));          // " Chubut "
        QStringList ids;
        for (const QStringList &fila : filas)
            ids << fila[1];
        QCOMPARE(ids.join(','), QString("30,1,2,3,4,5,6,7,8,9,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29"));
        QCOMPARE(colores, QSet<QString>({"#004000"})); // every cell dark green
        QVERIFY(!t->form14Cargado()); // closing unloaded it
        // Nothing written to the base.
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1").first().first().toInt(), 30);
    }

    // Every cell of a source row is dark green.
    void colorDeLaFuente() {
        ModeloFuente m;
        std::array<QStringView, premio::FilaFuente::kCeldas> celdas{};
        celdas[1] = u"7";
        celdas[17] = u"Salta";
        std::vector<premio::FilaFuente> v;
        v.emplace_back(celdas);
        m.reemplazar(std::move(v));
        for (int c = 1; c < premio::FilaFuente::kCeldas; ++c)
            QCOMPARE(m.index(0, c).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 64, 0));
        QCOMPARE(m.index(0, 0).data().toString(), QString("nombre1"));
        QCOMPARE(m.index(0, 17).data().toString(), QString("Salta"));
    }

    // A second opening starts from the design state, and a log without provinces gives an
    // empty grid with the design caption "Confirmadas".
    void sinProvincias() {
        ProgramaDePrueba t;
        QVERIFY(arrancarConLog(t));
        t->base().ejecutar("UPDATE Tabla1 SET Argento=''");
        for (int vez = 0; vez < 2; ++vez) {
            QStringList grilla;
            QString marco2, marco3;
            int cuadros = -1;
            bool miembrosOculto = false;
            QApplication::setActiveWindow(&t->form1());
            QVERIFY(QTest::qWaitForWindowActive(&t->form1()));
            t->form1().Corresponsal->setFocus();
            const CorridaModal r = conPremio(t, [&] {
                Form14 &v = t->form14();
                grilla = textoGrilla(v.ListView2);
                marco2 = v.Frame2->title();
                marco3 = v.Frame3->title();
                cuadros = v.List1->count() + v.List2->count();
                miembrosOculto = v.Frame5->isHidden() && v.Command1->isHidden();
                if (vez == 0) { // left changed: the next opening must not show it
                    v.Frame5->show();
                    v.Frame2->setTitle("otro");
                }
                v.close();
            });
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            QVERIFY(r.corrio);
            QCOMPARE(grilla.size(), 26);
            for (int i = 0; i < 25; ++i)
                QCOMPARE(grilla[i], premio::Provincias()[i] + "|naranja|. . . . . . . . . . . .");
            QCOMPARE(grilla.last(), QString("Confirmados/Trabajados|-|0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0"));
            QCOMPARE(marco2, QString("Confirmadas"));
            QCOMPARE(marco3, QString("Trabajadas (0)"));
            QCOMPARE(cuadros, 0);
            QVERIFY(miembrosOculto);
            QCOMPARE(t->ContadorQSOs, 0LL);
        }
    }

    // The count comes from the end of the legend.
    void cuentaDeLaLeyenda_data() {
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("vaciar");
        QTest::addColumn<bool>("abre");
        QTest::newRow("sin QSOs") << "Principal" << true << false;
        QTest::newRow("nombre con ', con'") << "Radio, con amigos" << false << true;
        QTest::newRow("nombre con ', con 0'") << "Radio, con 0 amigos" << false << true;
    }
    void cuentaDeLaLeyenda() {
        QFETCH(QString, log);
        QFETCH(bool, vaciar);
        QFETCH(bool, abre);
        ProgramaDePrueba t;
        prueba::escribirConfig(t, {"LogenUso=" + log});
        cargarLogDeBusqueda(t, kLog);
        t->base().ejecutar(vaciar ? QString("DELETE FROM Tabla1 WHERE Modo<>''")
                                  : QString("UPDATE Tabla1 SET \"Nombre Log\"=? WHERE \"Nombre Log\"='Principal'"),
                           vaciar ? QVariantList() : QVariantList{log});
        conectar(t);
        QVERIFY(prueba::arrancar(t));
        QCOMPARE(NombreDeLeyenda(t->form1().Label6->text()), log);
        int filas = -1;
        const CorridaModal r = conPremio(t, [&] {
            filas = t->form14().modelo->rowCount();
            t->form14().close();
        });
        QCOMPARE(r.corrio, abre);
        if (abre) {
            QCOMPARE(filas, 26);
            QVERIFY(t.dialogos().shown.isEmpty());
        } else {
            QVERIFY(r.error.isEmpty() || !t->form14Cargado());
            QCOMPARE(t.dialogos().texts(), QStringList({"No hay QSOs para mostrar!"}));
            QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
            QVERIFY(t->form1().ListView2->isVisible());
            QVERIFY(t->form1().Label9->isHidden());
        }
        QVERIFY(!t->form14Cargado());
    }

    // The sort by a column's texts: "ID" sorts by "160m", the order flips on every click and
    // the counts row sorts with the provinces.
    void ordenPorColumna() {
        ProgramaDePrueba t;
        QVERIFY(arrancarConLog(t));
        QStringList porId, asc, desc, porSat;
        const CorridaModal r = conPremio(t, [&] {
            Form14 &v = t->form14();
            auto nombres = [&] {
                QStringList l;
                for (int i = 0; i < v.ListView2->topLevelItemCount(); ++i)
                    l << v.ListView2->topLevelItem(i)->text(2);
                return l;
            };
            QHeaderView *h = v.ListView2->header();
            // A click on a header runs the sort; the first flips ascending to descending.
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
            desc = nombres();
            v.ListView2_ColumnClick(2);
            asc = nombres();
            v.ListView2_ColumnClick(1);
            porId = nombres();
            v.ListView2_ColumnClick(14);
            porSat = nombres();
            v.close();
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(asc.size(), 26);
        QCOMPARE(asc.first(), QString::fromUtf8("Antártida"));
        QCOMPARE(asc.last(), QString::fromUtf8("Tucumán"));
        // Accents sort with their letter, the counts row among the names.
        QVERIFY(asc.indexOf("Chubut") < asc.indexOf("Confirmados/Trabajados"));
        QVERIFY(asc.indexOf("Confirmados/Trabajados") < asc.indexOf(QString::fromUtf8("Córdoba")));
        QVERIFY(asc.indexOf(QString::fromUtf8("Córdoba")) < asc.indexOf("Corrientes"));
        QVERIFY(asc.indexOf(QString::fromUtf8("Río Negro")) < asc.indexOf("Salta"));
        QStringList invertida = asc;
        std::reverse(invertida.begin(), invertida.end());
        QCOMPARE(desc, invertida);
        // "ID" (empty in every row) sorts by "160m", descending: the counts row "0/0" first.
        QCOMPARE(porId.first(), QString("Confirmados/Trabajados"));
        // "Sat" ascending: the empty cells (the icons have no text) keep their order, "1/1" last.
        QCOMPARE(porSat.last(), QString("Confirmados/Trabajados"));
        QCOMPARE(porSat.first(), porId[1]);
    }

    // The search window's hidden provinces button: the grid of the listed QSOs, the search
    // window hidden and the button left disabled.
    void premioDeBusqueda() {
        ProgramaDePrueba t;
        QVERIFY(arrancarConLog(t));
        Form6 &b = t->form6();
        b.Text5->setText("LU1*"); // Borrar Filtros clears it before the grid is built
        QStringList grilla, cuadros;
        QString marco2, marco3;
        int filasBusqueda = -1;
        bool buscadorOculto = false, grillasVisibles = false, desdeModal = false;
        CorridaModal interna;
        const CorridaModal externa = correrModal(
            [&b]() -> QDialog * { return &b; }, [&b] { return b.Command3->isEnabled(); },
            [&] {
                interna = correrModal([&t] { return premioCargado(t); }, [&t] { return t->form14().isModal(); },
                                      [&] {
                                          Form14 &v = t->form14();
                                          grilla = textoGrilla(v.ListView2);
                                          cuadros = elementos(v.List1) + elementos(v.List2);
                                          marco2 = v.Frame2->title();
                                          marco3 = v.Frame3->title();
                                          filasBusqueda = b.modelo->filas();
                                          buscadorOculto = !b.isVisible();
                                          grillasVisibles = v.Frame4->isVisible();
                                          desdeModal = QApplication::activeModalWidget() == &v;
                                          // A later activation leaves this grid alone.
                                          v.Form_Activate();
                                          if (textoGrilla(v.ListView2) != grilla)
                                              grilla << "reconstruida";
                                          v.close();
                                      },
                                      [&b] { b.Command5_Click(); });
            },
            [&b] { b.exec(); });
        QVERIFY2(externa.error.isEmpty(), qPrintable(externa.error));
        QVERIFY2(interna.error.isEmpty(), qPrintable(interna.error));
        QVERIFY(interna.corrio);
        QCOMPARE(grilla, lineasFixture("grilla_busqueda.txt"));
        QCOMPARE(filasBusqueda, 27); // every QSO of the log
        QVERIFY(buscadorOculto);
        QVERIFY(desdeModal);
        // The rest of the window keeps its design state.
        QVERIFY(grillasVisibles);
        QVERIFY(cuadros.isEmpty());
        QCOMPARE(marco2, QString("Confirmadas"));
        QCOMPARE(marco3, QString("Trabajadas"));
        QVERIFY(b.Text5->text().isEmpty());
        QVERIFY(!b.isVisible());
        QVERIFY(!b.Command5->isEnabled());
        QVERIFY(b.Command5->isHidden());
        QVERIFY(!t->form14Cargado());
        QVERIFY(t->form1().ListView2->isVisible());
    }

    // The aggregates give the grid and the squares of a plain walk of the source rows, once
    // per province, as the rows are listed; the search results' grid likewise from the search
    // list's rows.
    void agregadosComoRecorrido() {
        ProgramaDePrueba t;
        QRandomGenerator g(1234);
        QStringList provincias = premio::Provincias();
        provincias << "Cordoba" << " Salta " << "capital" << "CHACO" << "" << "   " << "Tucuman" << "Neuquén ";
        const QStringList bandas = {"160m", "80m", "40m", "40M", " 40m", "20m", "17M", "15m", "10m", "6m",
                                    "2m",   "70cm", "Sat", "sat", "",     "12m", "30m", "60m", "6M"};
        const QStringList estados = {"", "0", "1", "2", " 1 ", " 2", "X", "3", "1.5", "02", "~"};
        const QStringList sats = {"", "", "", "AO-91", " ", " SO-50 ", "~"};
        const QStringList grillas = {"gf05ab", "GF05", "FF7", "   ", "", "ff95xx", "FF95", "Fg12", "fG12ab", "~",
                                     " ab1", "Ñu12"};
        t->base().transaccion([&] {
            for (int i = 0; i < 3000; ++i) {
                auto elegir = [&](const QStringList &l) -> QVariant {
                    const QString v = l[g.bounded(l.size())];
                    return v == "~" ? QVariant() : QVariant(v);
                };
                const QString log = g.bounded(6) == 0 ? "Otro" : "Principal";
                const QString modo = g.bounded(30) == 0 ? (g.bounded(2) ? "  " : "") : "SSB";
                t->base().ejecutar(
                    "INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, \"Nombre Log\", SuGrid, PvO, "
                    "Nombre_Sat, Argento) VALUES (?,?,'LU9ABC','LU1AAA',?,?,?,?,?,?,?)",
                    {modo, elegir(bandas), QString("%1/%2/2024").arg(1 + g.bounded(28), 2, 10, QChar('0'))
                                               .arg(1 + g.bounded(12), 2, 10, QChar('0')),
                     QString("%1:%2:00").arg(g.bounded(24), 2, 10, QChar('0')).arg(g.bounded(60), 2, 10, QChar('0')),
                     log, elegir(grillas), elegir(estados), elegir(sats), elegir(provincias)});
            }
        });

        // The walk of the main log's award, once per province over the source rows.
        const std::vector<premio::FilaFuente> fuente = premio::LeerFuente(t->base(), "Principal");
        premio::Grilla esperada;
        QStringList lista1, lista2;
        for (int p = 0; p < premio::kProvincias; ++p) {
            for (const premio::FilaFuente &f : fuente) {
                const QString cuadro = f.celda(14).left(4).toString();
                const QString estado = f.celda(15).toString();
                if (!cuadro.trimmed().isEmpty()) {
                    if (estado == "2" && !lista1.contains(cuadro))
                        lista1 << cuadro;
                    else if (estado != "2" && !lista2.contains(cuadro))
                        lista2 << cuadro;
                }
                if (f.celda(17) != premio::Provincias()[p])
                    continue;
                const int valor = estado == "2" ? 2 : estado == "1" ? 1 : 0;
                const int b = premio::ColumnasCelda().indexOf(f.celda(3).toString().toLower());
                if (b >= 0 && b < premio::kBandas)
                    esperada.celdas[p][b] = std::max(esperada.celdas[p][b], valor);
                if (!f.celda(16).isEmpty())
                    esperada.celdas[p][premio::kColumnaSat] = std::max(esperada.celdas[p][premio::kColumnaSat], valor);
            }
        }
        for (const QString &c : lista1)
            lista2.removeAll(c);
        lista1.sort();
        lista2.sort();
        esperada.confirmadas = lista1;
        esperada.trabajadas = lista2;
        const premio::Grilla obtenida = premio::GrillaDelLog(t->base(), "Principal");
        QCOMPARE(obtenida.confirmadas, esperada.confirmadas);
        QCOMPARE(obtenida.trabajadas, esperada.trabajadas);
        QVERIFY(obtenida.celdas == esperada.celdas);
        int marcadas = 0;
        for (const auto &f : obtenida.celdas)
            for (int v : f)
                marcadas += v != premio::Vacia;
        QVERIFY(marcadas > 100); // the log exercises the grid

        // The search results' walk: the rows Borrar Filtros lists.
        t->NombreLogActual = "Principal";
        QList<QStringList> lista;
        const ResultadoBusqueda r =
            EjecutarBusqueda(t.p(), FiltrosBusqueda{}, [&](const CeldasFila &c) { lista << CeldasALista(c); });
        QCOMPARE(r.fallo, ResultadoBusqueda::Fallo::Ninguno);
        premio::Grilla deLista;
        for (int p = 0; p < premio::kProvincias; ++p)
            for (const QStringList &f : lista) {
                const int b = premio::ColumnasCelda().indexOf(f[3]);
                const double v = f[15].toDouble();
                if (f[17] == premio::Provincias()[p] && b >= 0 && (v == 1 || v == 2))
                    deLista.celdas[p][b] = std::max(deLista.celdas[p][b], int(v));
            }
        QVERIFY(premio::GrillaDeResultados(t->base(), "Principal").celdas == deLista.celdas);
    }

    // A base that fails: its text in a plain message, the progress display taken down, the log
    // list shown again and no award window.
    void falloDeLaBase() {
        ProgramaDePrueba t;
        QVERIFY(arrancarConLog(t));
        Form1 &f = t->form1();
        t->base().ejecutar("ALTER TABLE Tabla1 RENAME TO Guardada");
        const CorridaModal r = conPremio(t, [&] { t->form14().close(); });
        QVERIFY(!r.corrio);
        QCOMPARE(t.dialogos().shown.size(), 1);
        QCOMPARE(t.dialogos().shown.first().style, MsgStyle::Plain);
        QVERIFY2(t.dialogos().lastText().contains("Tabla1"), qPrintable(t.dialogos().lastText()));
        QVERIFY(f.Label9->isHidden());
        QVERIFY(f.ProgressBar1->isHidden());
        QVERIFY(f.ListView2->isVisible());
        QVERIFY(!t->form14Cargado());
        QVERIFY(!t->LlenandoPremio);
    }

    // While the progress display lets events run, a second start does nothing.
    void segundoInicio() {
        ProgramaDePrueba t;
        QVERIFY(arrancarConLog(t));
        bool llenando = false, segundaSinVentana = false;
        QTimer::singleShot(0, [&] {
            llenando = t->LlenandoPremio;
            MenuPrincipalDe(t->form1()).parg_Click();
            segundaSinVentana = !t->form14Cargado() || !t->form14().isVisible();
        });
        const CorridaModal r = conPremio(t, [&] { t->form14().close(); });
        QVERIFY(r.corrio);
        QVERIFY(llenando);
        QVERIFY(segundaSinVentana);
        QVERIFY(!t->form14Cargado());
    }

    // The main window's close box clicked while the award reads its source list (the reading
    // lets events run, the progress bar moving): the question comes then; leaving stops the
    // reading, the award window never shows and nothing more is said; staying lets the award
    // come up whole.
    void cerrarDuranteLaLectura_data() {
        QTest::addColumn<bool>("sale");
        QTest::newRow("sale") << true;
        QTest::newRow("no sale") << false;
    }
    void cerrarDuranteLaLectura() {
        QFETCH(bool, sale);
        ProgramaDePrueba t;
        QVERIFY(arrancarConLog(t));
        Form1 &f = t->form1();
        bool cerrada = false, leyendo = false;
        connect(f.ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) {
            if (v > 0 && t->LlenandoPremio && !cerrada) {
                cerrada = true; // the close box, as the window system reports a click on it
                QWindowSystemInterface::handleCloseEvent(f.windowHandle());
            }
        });
        t.dialogos().answers = {sale ? MsgResult::Yes : MsgResult::No};
        t.dialogos().onShow = [&](const FakeDialogs::Shown &) { leyendo = t->LlenandoPremio; };
        int fuente = -1;
        const CorridaModal r = conPremio(t, [&] {
            fuente = t->form14().modelo->filas();
            t->form14().close();
        });
        disconnect(f.ProgressBar1, nullptr, this, nullptr);
        QVERIFY(cerrada);
        QCOMPARE(t.dialogos().texts(), QStringList{"Sale de Corvalena Pellmar?"});
        QVERIFY(leyendo);
        QCOMPARE(t->terminado(), sale);
        QCOMPARE(r.corrio, !sale);
        QCOMPARE(fuente, sale ? -1 : 26); // the fixture's QSOs with a province
        QVERIFY(!t->form14Cargado());
        QVERIFY(!t->LlenandoPremio);
        QVERIFY(f.ProgressBar1->isHidden());
    }

    // The members line: "A B>C" around the markers, at most 2000 characters after "nomo:".
    void lineaMiembros_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("linea"); // "-" for none
        QTest::newRow("completa") << "X nomo:Y ultimar:Z" << "X Y>Z";
        QTest::newRow("separadores") << "abc|nomo:de|ultimar:fg\r\n" << "abc de>fg\r\n";
        QTest::newRow("A vacía") << "_nomo:Y_ultimar:Z" << " Y>Z";
        QTest::newRow("B vacía") << "X_nomo:_ultimar:Z" << "X >Z";
        QTest::newRow("sin nomo") << "X ultimar:Z" << "-";
        QTest::newRow("sin ultimar") << "X nomo:Y" << "-";
        QTest::newRow("nomo al comienzo") << "nomo:Y ultimar:Z" << "-";
        QTest::newRow("ultimar tras nomo") << "X nomo:ultimar:Z" << "-";
        QTest::newRow("vacía") << "" << "-";
        QTest::newRow("ultimar antes de nomo") << "ultimar:Z X nomo:Y" << "-";
        const QString largo(1990, 'b');
        QTest::newRow("C cortada") << "X nomo:" + largo + " ultimar:" + QString(50, 'c')
                                   << "X " + largo + ">" + QString(1, 'c');
        QTest::newRow("ultimar fuera de los 2000") << "X nomo:" + QString(1995, 'b') + " ultimar:Z" << "-";
    }
    void lineaMiembros() {
        QFETCH(QString, respuesta);
        QFETCH(QString, linea);
        const std::optional<QString> r = premio::LineaMiembros(respuesta);
        QCOMPARE(r.value_or("-"), linea);
    }

    // The members query against the service's members page: one line per reply, selected; the
    // frame stays open and the button disabled until the frame's close button.
    void miembros_data() {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("linea"); // "-" for none
        QTest::newRow("línea") << QByteArray("X nomo:Y ultimar:Z") << 200 << "X Y>Z";
        QTest::newRow("html") << QByteArray("<html><body>Ana nomo:42 ultimar:LU1AAA &amp; LU2BBB</body></html>") << 200
                              << "Ana 42>LU1AAA & LU2BBB";
        QTest::newRow("2000 tras nomo:") << "A nomo:" + QByteArray(1995, 'b') + " ultimar:Z" << 200 << "-";
        QTest::newRow("C cortada") << "A nomo:" + QByteArray(10, 'b') + " ultimar:" + QByteArray(3000, 'c') << 200
                                   << "A " + QString(10, 'b') + ">" + QString(2000 - 19, 'c');
        QTest::newRow("sin marcas") << QByteArray("Bienvenidos") << 200 << "-";
        QTest::newRow("error 500") << QByteArray("Internal Server Error") << 500 << "-";
        QTest::newRow("error 500 con marcas") << QByteArray("X nomo:Y ultimar:Z") << 500 << "X Y>Z";
    }
    void miembros() {
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, estado);
        QFETCH(QString, linea);
        ProgramaDePrueba t;
        TestHttpServer s;
        QVERIFY(s.listen());
        s.on("/php/corvalen55.php", [&](const TestHttpServer::Request &) {
            TestHttpServer::Response r;
            r.status = estado;
            r.body = cuerpo;
            r.contentType = cuerpo.startsWith("<html") ? "text/html; charset=utf-8" : "text/plain; charset=utf-8";
            return r;
        });
        t->Direcciones.pvoMiembros = s.baseUrl();
        t->form2().Timer1->setInterval(200);
        Form14 &v = t->form14();
        v.show();
        for (int vez = 1; vez <= 2; ++vez) {
            v.Command1_Click();
            QVERIFY(!v.Frame5->isHidden());
            QVERIFY(!v.Command1->isEnabled());
            QVERIFY(!t->form2().Timer1->isActive());
            QCOMPARE(t->SegundosEspera, 0);
            QVERIFY(t.dialogos().shown.isEmpty());
            QCOMPARE(s.requests.size(), vez);
            QCOMPARE(s.requests.last().method, QByteArray("GET"));
            QCOMPARE(s.requests.last().target, QByteArray("/php/corvalen55.php?"));
            if (linea == "-") {
                QCOMPARE(v.List3->count(), 0);
            } else {
                QCOMPARE(v.List3->count(), vez);
                QCOMPARE(v.List3->item(vez - 1)->text(), linea);
                QCOMPARE(v.List3->currentRow(), vez - 1);
                QVERIFY(v.List3->item(vez - 1)->isSelected());
            }
            v.Command2_Click();
            QVERIFY(v.Frame5->isHidden());
            QVERIFY(v.Command1->isEnabled());
            QVERIFY(v.Command1->isHidden());
        }
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1").first().first().toInt(), 0);
    }

    // A members reply longer than its line can be, or cut short, ends as no reply does: the
    // message, nothing added.
    void miembrosLargaOCortada_data() {
        QTest::addColumn<qint64>("tamano");
        QTest::addColumn<qint64>("declarado");
        QTest::newRow("50 MB") << 50LL * 1024 * 1024 << qint64(-1);
        QTest::newRow("cortada") << qint64(0) << qint64(400);
    }
    void miembrosLargaOCortada() {
        QFETCH(qint64, tamano);
        QFETCH(qint64, declarado);
        ProgramaDePrueba t;
        TestHttpServer s;
        QVERIFY(s.listen());
        s.on("/php/corvalen55.php", [&](const TestHttpServer::Request &) {
            TestHttpServer::Response r;
            r.body = "X nomo:Y ultimar:Z ";
            r.contentType = "text/plain";
            r.streamBytes = tamano;
            r.declaredLength = declarado;
            return r;
        });
        t->Direcciones.pvoMiembros = s.baseUrl();
        Form14 &v = t->form14();
        v.Command1_Click();
        QCOMPARE(s.requests.size(), 1);
        QCOMPARE(t.dialogos().texts().size(), 1); // the notice, then the reason on its own line
        const QStringList lineas = t.dialogos().texts().first().split("\r\n");
        QCOMPARE(lineas.size(), 2);
        QCOMPARE(lineas[0], QString::fromUtf8("No parace haber conexión con internet!"));
        QVERIFY(!lineas[1].isEmpty());
        QCOMPARE(v.List3->count(), 0);
        QVERIFY(!t->form2().Timer1->isActive());
        QCOMPARE(t->SegundosEspera, 0);
    }

    // A members page that never answers: the wait ends after 15 ticks of the settings window's
    // timer, whatever that timer was doing before, with the message; a late reply adds nothing.
    void miembrosSinRespuesta_data() {
        QTest::addColumn<bool>("relojEnMarcha");
        QTest::newRow("reloj parado") << false;
        QTest::newRow("reloj en marcha") << true;
    }
    void miembrosSinRespuesta() {
        QFETCH(bool, relojEnMarcha);
        ProgramaDePrueba t;
        TestHttpServer s;
        QVERIFY(s.listen());
        s.on("/php/corvalen55.php", [](const TestHttpServer::Request &) {
            TestHttpServer::Response r;
            r.body = "X nomo:Y ultimar:Z";
            r.delayMs = 400; // after the wait
            return r;
        });
        t->Direcciones.pvoMiembros = s.baseUrl();
        Form2 &f2 = t->form2();
        f2.Timer1->setInterval(5);
        if (relojEnMarcha)
            f2.Timer1->start();
        t->SegundosEspera = 9;
        int ticks = 0;
        connect(f2.Timer1, &QTimer::timeout, [&] { ++ticks; });
        Form14 &v = t->form14();
        v.Command1_Click();
        QCOMPARE(ticks, 15);
        QCOMPARE(t.dialogos().texts(), QStringList({"No parace haber conexión con internet!"}));
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
        QVERIFY(!f2.Timer1->isActive());
        QCOMPARE(t->SegundosEspera, 0);
        QVERIFY(!v.Frame5->isHidden());
        QVERIFY(!v.Command1->isEnabled());
        QTest::qWait(600);
        QCOMPARE(v.List3->count(), 0);
    }

    // A close asked while the members query waits ends the wait, then the window closes.
    // Closed during the first yield (0 ms) or while waiting for the reply.
    void cerrarDuranteMiembros_data() {
        QTest::addColumn<int>("demora");
        QTest::newRow("primera cesion") << 0;
        QTest::newRow("esperando") << 50;
    }
    void cerrarDuranteMiembros() {
        QFETCH(int, demora);
        ProgramaDePrueba t;
        QVERIFY(arrancarConLog(t));
        TestHttpServer s;
        QVERIFY(s.listen());
        s.on("/php/corvalen55.php", [](const TestHttpServer::Request &) {
            TestHttpServer::Response r;
            r.never = true;
            return r;
        });
        t->Direcciones.pvoMiembros = s.baseUrl();
        t->form2().Timer1->setInterval(1000);
        bool cerrada = false;
        const CorridaModal r = conPremio(t, [&] {
            QTimer::singleShot(demora, [&] { t->form14().close(); });
            t->form14().Command1_Click();
            cerrada = true;
        });
        QVERIFY(cerrada);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(!r.abiertaTrasPaso);
        QVERIFY(!t->form14Cargado());
        QVERIFY(t.dialogos().shown.isEmpty());
        QVERIFY(!t->form2().Timer1->isActive());
        QVERIFY(servidorSinConexiones(s));
    }

    // A double-click on the service's picture opens its home page.
    void sitioDelServicio() {
        ProgramaDePrueba t;
        t->Direcciones.pvoInicio = "http://127.0.0.1:9/inicio";
        Form14 &v = t->form14();
        v.show();
        QTest::mouseClick(v.Image4, Qt::LeftButton);
        QVERIFY(t.escritorio().urls.isEmpty());
        QTest::mouseDClick(v.Image4, Qt::LeftButton);
        QCOMPARE(t.escritorio().urls, QList<QUrl>({QUrl("http://127.0.0.1:9/inicio")}));
    }

    // The grid's icons: three, distinct, 16 x 16, and the legend beside them.
    void iconosYLeyenda() {
        ProgramaDePrueba t;
        Form14 &v = t->form14();
        QImage a = Form14::ImageList1(1).pixmap(16, 16).toImage();
        QImage b = Form14::ImageList1(2).pixmap(16, 16).toImage();
        QImage c = Form14::ImageList1(3).pixmap(16, 16).toImage();
        QVERIFY(a != b && b != c && a != c);
        QCOMPARE(a.size(), QSize(16, 16));
        QCOMPARE(v.Label1[0]->text(), QString("Confirmado"));
        QCOMPARE(v.Label1[1]->text(), QString::fromUtf8(" Subido (aún no Confirmado)"));
        QCOMPARE(v.Label1[2]->text(), QString("Trabajado"));
        QCOMPARE(v.Image3->pixmap().toImage(), c);
        QCOMPARE(v.Image2->pixmap().toImage(), b);
        QCOMPARE(v.Image1->pixmap().toImage(), a);
        QCOMPARE(v.Image4->toolTip(), QString("Ir a la web (doble clic)"));
        QCOMPARE(v.List1->palette().color(QPalette::Text), QColor(0, 128, 0));
        QCOMPARE(v.List2->palette().color(QPalette::Text), QColor(128, 0, 0));
        QCOMPARE(v.List1->palette().color(QPalette::Base), QColor(224, 224, 224));
        QCOMPARE(v.List2->palette().color(QPalette::Base), QColor(224, 224, 224));
        QCOMPARE(v.Frame5->title(), QString("Miembros de PvO"));
        QCOMPARE(v.Command2->text(), QString("Command2"));
        QCOMPARE(v.Command1->text(), QString("Miembros"));
        QVERIFY(v.Command1->isHidden());
        QCOMPARE(v.Frame4->title(), QString("Grillas"));
        QStringList columnas;
        for (int c = 0; c < v.ListView2->columnCount(); ++c)
            columnas << v.ListView2->headerItem()->text(c) + ':' + QString::number(v.ListView2->columnWidth(c));
        QCOMPARE(columnas.join(' '), QString("Indice:0 ID:0 Provincia:166 160m:46 80m:40 60m:40 40m:40 30m:40 "
                                             "20m:40 17m:40 15m:40 12m:40 10m:40 6m:33 Sat:33"));
    }
};

QTEST_MAIN(TstPremio)
#include "tst_premio.moc"

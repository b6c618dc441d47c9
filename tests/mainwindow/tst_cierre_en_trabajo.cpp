// The close boxes while a long job runs from the main menu. The main window's close box asks the
// program's quit question, as Qt would never let it through under a modal window: "Sí" ends the
// job as a quit ends it (no report, no editor, the day's earlier backup copy whole), "No" lets it
// go on. The analysis window's own close box asks "Cancela el proceso?". The backup's check of
// the new copy runs apart: while it is held, Cancel and a quit are served and the bar moves.
#include "../contestadmin/Concursos.h"
#include "Principal.h"
#include "VentanaModal.h"
#include "contestadmin/Form13.h"
#include "logstore/RevisionAparte.h"

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QProgressDialog>
#include <QTreeWidget>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
const QString kSalir = QStringLiteral("Sale de Corvalena Pellmar?");
const QString kCancela = QStringLiteral("Cancela el proceso?");
const QString kCopiaDelDia = QStringLiteral("base0_14_12_26.mdb"); // the test clock's day
const QByteArray kCopiaAnterior = "copia de la mañana";

// The window system's report of a click on the window's close box.
void cajaDeCierre(QWidget *w) {
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(w->windowHandle());
}

void concurso(ProgramaDePrueba &t) {
    const QString n = "PRUEBA FIJA", f = "Fija";
    concursos::crear(t, n, f);
    concursos::qso(t, n, f, {"SSB", "40m", "LU1ABC", "LU2DEF", "20240315", "1230", "BA", "CO"});
    concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1200", "BA", "SF"});
    concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", "LU3GHI", "20240315", "1210", "BA", "SF"});
    concursos::qso(t, n, f, {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1220", "BA", "SF"});
    t->base().ejecutar("UPDATE Tabla2 SET Argento='antes', Perfil='antes', SOTA='antes'");
}

QList<QVariantList> marcas(ProgramaDePrueba &t) { return t.filas("SELECT Argento, Perfil, SOTA FROM Tabla2 ORDER BY id"); }

QStringList copias(ProgramaDePrueba &t) {
    return QDir(t.carpeta()).entryList({"base0*"}, QDir::Files | QDir::Hidden, QDir::Name);
}

QProgressDialog *progresoVisible() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Opens the analysis window from the menu and double-clicks its one contest; alEmpezar runs at
// the analysis' first step (its first run of events).
CorridaModal analizarDesdeElMenu(ProgramaDePrueba &t, Form1 &f, const std::function<void()> &alEmpezar) {
    QPointer<Form13> v = &t->form13();
    return correrModal([&]() -> QDialog * { return v.data(); },
                       [&] { return v && v->ListView1->topLevelItemCount() == 1; },
                       [&] {
                           QTimer::singleShot(0, v, alEmpezar);
                           v->ListView1->setCurrentItem(v->ListView1->topLevelItem(0));
                           v->ListView1_DblClick();
                       },
                       [&] { f.findChild<QAction *>("anacal")->trigger(); });
}

// A check of the new copy that holds until the test lets it go, telling its pages as it waits.
struct RevisionRetenida {
    std::mutex m;
    std::condition_variable cv;
    bool suelta = false;
    std::atomic<bool> entro{false};
    std::atomic<bool> salio{false};

    void soltar() {
        {
            std::lock_guard<std::mutex> l(m);
            suelta = true;
        }
        cv.notify_all();
    }
    bool esperarSalida(int ms) {
        QElapsedTimer r;
        r.start();
        while (!salio && r.elapsed() < ms)
            QThread::msleep(5);
        return salio;
    }
};

void retener(const std::shared_ptr<RevisionRetenida> &r) {
    RevisionAparte::ponerRevision([r](const std::string &, AvanceRevision &a) {
        a.total = 100;
        r->entro = true;
        std::unique_lock<std::mutex> l(r->m);
        // Let go after 5 s at the most, so a program that waits for the check ends.
        for (int i = 0; i < 100 && !r->suelta; ++i) {
            r->cv.wait_for(l, std::chrono::milliseconds(50), [&] { return r->suelta; });
            if (a.leidas < 90)
                ++a.leidas;
        }
        r->salio = true;
        return std::string();
    });
}
} // namespace

class TstCierreEnTrabajo : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { RevisionAparte::ponerRevision({}); }

    // The main window's close box as the analysis runs.
    void cierrePrincipalEnAnalisis_data() {
        QTest::addColumn<bool>("sale");
        QTest::newRow("Sí") << true;
        QTest::newRow("No") << false;
    }
    void cierrePrincipalEnAnalisis() {
        QFETCH(bool, sale);
        ProgramaDePrueba t;
        prueba::escribirConfig(t);
        concurso(t);
        QVERIFY(prueba::arrancar(t));
        Form1 &f = t->form1();
        const auto antes = marcas(t);
        t.dialogos().answers = {sale ? MsgResult::Yes : MsgResult::No};
        bool analizaba = false;
        t.dialogos().onShow = [&](const FakeDialogs::Shown &) {
            analizaba = t->form13Cargado() && t->form13().analizando() && t->form13().isVisible();
        };
        // After "No" the window system gives the main window back its focus, as the click on its
        // close box did: the analysis window comes back over it, where the operator can see it.
        QWidget *activa = nullptr;
        const auto r = analizarDesdeElMenu(t, f, [&] {
            cajaDeCierre(&f);
            if (sale)
                return;
            QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(f.windowHandle());
            QTRY_VERIFY(QApplication::activeWindow() != &f);
            activa = QApplication::activeWindow();
        });
        QVERIFY(r.corrio);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(t.dialogos().texts(), QStringList{kSalir});
        QVERIFY(analizaba);
        if (!sale)
            QVERIFY(activa && qobject_cast<Form13 *>(activa));
        QCOMPARE(t->terminado(), sale);
        QCOMPARE(f.isVisible(), !sale);
        const QString informe = t.ruta("Analisis_PRUEBA FIJA (Fija).txt");
        if (sale) {
            QCOMPARE(t.escritorio().editedFiles, QStringList());
            QVERIFY(!QFile::exists(informe));
            QCOMPARE(marcas(t), antes);
        } else {
            QCOMPARE(t.escritorio().editedFiles, QStringList{informe});
            QVERIFY(marcas(t) != antes);
        }
        QTRY_VERIFY(!t->form13Cargado());
    }

    // The analysis window's own close box as the analysis runs: "Sí" stops it with its marks as
    // before and no report; "No" keeps it on the screen, running to its report.
    void cierreDelAnalisis_data() {
        QTest::addColumn<bool>("cancela");
        QTest::newRow("Sí") << true;
        QTest::newRow("No") << false;
    }
    void cierreDelAnalisis() {
        QFETCH(bool, cancela);
        ProgramaDePrueba t;
        prueba::escribirConfig(t);
        concurso(t);
        QVERIFY(prueba::arrancar(t));
        Form1 &f = t->form1();
        const auto antes = marcas(t);
        t.dialogos().answers = {cancela ? MsgResult::Yes : MsgResult::No};
        bool visibleAlPreguntar = false;
        t.dialogos().onShow = [&](const FakeDialogs::Shown &) {
            visibleAlPreguntar = t->form13Cargado() && t->form13().analizando() && t->form13().isVisible();
        };
        bool visibleTrasLaRespuesta = false;
        const auto r = analizarDesdeElMenu(t, f, [&] {
            cajaDeCierre(&t->form13());
            visibleTrasLaRespuesta = t->form13().isVisible();
        });
        QVERIFY(r.corrio);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(t.dialogos().texts(), QStringList{kCancela});
        QVERIFY(visibleAlPreguntar);
        QVERIFY(visibleTrasLaRespuesta);
        QVERIFY(!t->terminado());
        QVERIFY(f.isVisible());
        const QString informe = t.ruta("Analisis_PRUEBA FIJA (Fija).txt");
        if (cancela) {
            QCOMPARE(t.escritorio().editedFiles, QStringList());
            QVERIFY(!QFile::exists(informe));
            QCOMPARE(marcas(t), antes);
        } else {
            QCOMPARE(t.escritorio().editedFiles, QStringList{informe});
        }
        QTRY_VERIFY(!t->form13Cargado());
        // The menu opens the window again.
        QPointer<Form13> v;
        const auto otra = correrModal([&]() -> QDialog * { return v.data(); }, [] { return true; },
                                      [&] { v->reject(); },
                                      [&] {
                                          v = &t->form13();
                                          f.findChild<QAction *>("anacal")->trigger();
                                      });
        QVERIFY(otra.corrio);
        QVERIFY2(otra.error.isEmpty(), qPrintable(otra.error));
    }

    // The main window's close box while "Hacer BackUp" copies the base over the day's copy.
    void cierrePrincipalEnRespaldo_data() {
        QTest::addColumn<bool>("sale");
        QTest::newRow("Sí") << true;
        QTest::newRow("No") << false;
    }
    void cierrePrincipalEnRespaldo() {
        QFETCH(bool, sale);
        ProgramaDePrueba t;
        prueba::escribirConfig(t);
        QVERIFY(prueba::arrancar(t));
        Form1 &f = t->form1();
        t.escribir(kCopiaDelDia, kCopiaAnterior);
        const QStringList antes = copias(t);
        t.dialogos().answers = {sale ? MsgResult::Yes : MsgResult::No};
        bool respaldaba = false;
        t.dialogos().onShow = [&](const FakeDialogs::Shown &s) {
            if (s.text == kSalir)
                respaldaba = progresoVisible() != nullptr;
        };
        QTimer buscar;
        bool cerrada = false;
        QObject::connect(&buscar, &QTimer::timeout, [&] {
            if (!cerrada && progresoVisible()) {
                cerrada = true;
                cajaDeCierre(&f);
            }
        });
        buscar.start(0);
        f.findChild<QAction *>("badeda")->trigger();
        buscar.stop();
        QVERIFY(cerrada);
        QVERIFY(respaldaba);
        QCOMPARE(t->terminado(), sale);
        if (sale) {
            QCOMPARE(t.dialogos().texts(), QStringList{kSalir});
            QCOMPARE(t.leer(kCopiaDelDia), kCopiaAnterior);
            QCOMPARE(copias(t), antes);
        } else {
            QCOMPARE(t.dialogos().texts(), QStringList({kSalir, t.ruta(kCopiaDelDia) + " creada!"}));
            QCOMPARE(t.leer(kCopiaDelDia), t.leer("base0.mdb"));
        }
    }

    // The check of the new copy held as a cold base holds it: the bar moves on through the
    // check, and Cancel, the main window's close box ("Sí") and a quit are served while the check
    // is still held. The day's earlier copy stays byte for byte, no part of the new one is left,
    // and nothing replaces the copy when the check ends after.
    void revisionRetenida_data() {
        QTest::addColumn<QString>("accion");
        QTest::newRow("Cancelar") << "cancelar";
        QTest::newRow("cierre, Sí") << "cierre";
        QTest::newRow("fin del programa") << "terminar";
    }
    void revisionRetenida() {
        QFETCH(QString, accion);
        ProgramaDePrueba t;
        prueba::escribirConfig(t);
        QVERIFY(prueba::arrancar(t));
        Form1 &f = t->form1();
        t.escribir(kCopiaDelDia, kCopiaAnterior);
        const QStringList antes = copias(t);
        auto retenida = std::make_shared<RevisionRetenida>();
        retener(retenida);
        t.dialogos().answers = {MsgResult::Yes};
        QList<int> valores; // the bar's values while the check is held
        bool hecho = false;
        QTimer buscar;
        QObject::connect(&buscar, &QTimer::timeout, [&] {
            QProgressDialog *d = progresoVisible();
            if (hecho || !d || !retenida->entro)
                return;
            if (valores.isEmpty() || valores.last() != d->value())
                valores << d->value();
            if (valores.size() < 3)
                return;
            hecho = true;
            if (accion == "cancelar")
                d->cancel();
            else if (accion == "cierre")
                cajaDeCierre(&f);
            else
                t->terminar();
        });
        buscar.start(10);
        f.findChild<QAction *>("badeda")->trigger();
        buscar.stop();
        const bool retenidaAlVolver = !retenida->salio;
        retenida->soltar();
        QVERIFY(retenida->esperarSalida(5000));
        QVERIFY2(hecho, qPrintable(QStringLiteral("bar values during the check: %1").arg(valores.size())));
        QVERIFY(retenidaAlVolver);
        QVERIFY2(valores.first() >= 500 && valores.last() < 1000, qPrintable(QString::number(valores.last())));
        QCOMPARE(t.dialogos().texts(), accion == "cancelar"   ? QStringList{"Operation Failed"}
                                       : accion == "cierre" ? QStringList{kSalir}
                                                              : QStringList());
        QCOMPARE(t->terminado(), accion != "cancelar");
        // The check ended after the job: still nothing replaced, nothing left.
        QTest::qWait(100);
        QCOMPARE(t.leer(kCopiaDelDia), kCopiaAnterior);
        QCOMPARE(copias(t), antes);
    }

    // The check held, then let go: the copy takes the day's place once it ends whole.
    void revisionQueTermina() {
        ProgramaDePrueba t;
        prueba::escribirConfig(t);
        QVERIFY(prueba::arrancar(t));
        Form1 &f = t->form1();
        t.escribir(kCopiaDelDia, kCopiaAnterior);
        auto retenida = std::make_shared<RevisionRetenida>();
        retener(retenida);
        QTimer soltar;
        QObject::connect(&soltar, &QTimer::timeout, [&] {
            if (retenida->entro && progresoVisible())
                retenida->soltar();
        });
        soltar.start(50);
        f.findChild<QAction *>("badeda")->trigger();
        soltar.stop();
        QVERIFY(retenida->salio);
        QCOMPARE(t.dialogos().texts(), QStringList{t.ruta(kCopiaDelDia) + " creada!"});
        QCOMPARE(t.leer(kCopiaDelDia), t.leer("base0.mdb"));
        QCOMPARE(copias(t), QStringList({"base0.mdb", kCopiaDelDia}));
    }
};

QTEST_MAIN(TstCierreEnTrabajo)
#include "tst_cierre_en_trabajo.moc"

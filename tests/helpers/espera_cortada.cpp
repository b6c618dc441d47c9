// A run of the program that a terminate signal finds in a long wait or a long job:
// espera_cortada <program folder> <wait> <argument>. It starts as main() does (the terminate
// signals end the event loop), loads the main window on the folder's config.ini and base and,
// from its event loop, starts <wait>. The waits point every service at <argument>, a service
// address: "version" (the version check), "master" (the master list's update), "busqueda" (a
// lookup on the online log service), "subida" (the whole-log upload, its question answered yes)
// or "miembros" (the award window's members query). "lectura" and "carga" open the import window
// through its menu handler and run Abrir on <argument>, an ADIF file, inside it ("carga": then
// Cargar), writing the line "leyendo" once the bar of the reading's records pass has moved,
// "cargando" once the loading's bar has. The long jobs start from their menu entries:
// "analisis" (the analysis of the contest <argument>, double-clicked in its window; the line
// "analizando" once it runs), "respaldo" (the database backup; "respaldando" just before,
// "copiando" once the copy's bar has moved; with <argument> "lento", as on a slow disk; with
// "retenida", the check of the new copy held as on a cold base, "revisando" once it is) and
// "premio" (the provinces award; "premio" just before, "fuente" once its source list is filled,
// "grilla" once its grid is). After their event loop, every file given to the text editor goes
// out as a line "editor: <file>" and every message shown as "caja: <text>". Returns what main's
// event loop returns; 2 on bad arguments.
#include "ServiciosDobles.h"
#include "Sondeo.h"
#include "adifimport/Entradas.h"
#include "adifimport/Form12.h"
#include "app/Proceso.h"
#include "app/Programa.h"
#include "awards/Form14.h"
#include "awards/ModeloFuente.h"
#include "contest/ActualizacionMaster.h"
#include "contestadmin/Form13.h"
#include "logstore/RevisionAparte.h"
#include "mainwindow/Form1.h"
#include "online/SubidaLog.h"
#include "platform/doubles/Fakes.h"
#include "settings/Form2.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {
// Runs the import of the file in the import window; "carga" also loads what Abrir staged.
void importar(Programa &p, bool carga) {
    Form12 &w = p.form12();
    auto cargando = std::make_shared<bool>(false);
    auto dicho = std::make_shared<const char *>(nullptr);
    QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, &w, [&w, carga, cargando, dicho](int v) {
        const char *fase = *cargando ? "cargando"
                           : !carga && w.Label8->text().startsWith(QLatin1String("Lineas")) ? "leyendo"
                                                                                          : nullptr;
        if (v > 0 && fase && fase != *dicho) {
            std::puts(*dicho = fase);
            std::fflush(stdout);
        }
    });
    QTimer::singleShot(0, &w, [&w, carga, cargando] {
        w.Command1->click();
        if (carga && w.Command3->isEnabled()) {
            *cargando = true;
            w.Command3->click();
        }
        if (w.isVisible())
            w.close();
    });
    iadif_Click(p);
}



// Starts a long job from its menu entry, telling when it runs.
void trabajoLargo(Programa &p, Form1 &f, const QString &trabajo, const QString &argumento) {
    if (trabajo == QLatin1String("analisis")) {
        // The window shows the contests; the contest is chosen and double-clicked.
        sondear(&f, [&p, argumento] {
            if (!p.form13Cargado() || !p.form13().isVisible())
                return false;
            Form13 &v = p.form13();
            const auto filas = v.ListView1->findItems(argumento, Qt::MatchExactly, 1);
            if (filas.isEmpty())
                return false;
            sondear(&v, [&p] {
                if (!p.form13Cargado() || !p.form13().analizando())
                    return false;
                decir("analizando");
                return true;
            });
            v.ListView1->setCurrentItem(filas.first());
            QTimer::singleShot(0, &v, [&v] { v.ListView1_DblClick(); });
            return true;
        });
        f.findChild<QAction *>(QStringLiteral("anacal"))->trigger();
    } else if (trabajo == QLatin1String("respaldo")) {
        if (argumento == QLatin1String("lento")) {
            // Every run of events takes 5 ms more, as the copy's chunks do on a slow disk.
            auto *disco = new QTimer(&f);
            QObject::connect(disco, &QTimer::timeout, disco, [] { QThread::msleep(5); });
            disco->start(0);
        } else if (argumento == QLatin1String("retenida")) {
            // The check's thread never ends on its own: the program must end without it.
            RevisionAparte::ponerRevision([](const std::string &, AvanceRevision &) {
                decir("revisando");
                for (;;)
                    QThread::msleep(1000);
                return std::string();
            });
        }
        sondear(&f, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible() && d->value() > 0) {
                    decir("copiando");
                    return true;
                }
            return false;
        });
        decir("respaldando");
        f.findChild<QAction *>(QStringLiteral("badeda"))->trigger();
    } else {
        // The source list filled, the grid built.
        Form14 &v = p.form14();
        QObject::connect(v.modelo, &QAbstractItemModel::modelReset, v.modelo, [&v] {
            if (v.modelo->filas() > 0)
                decir("fuente");
        });
        QObject::connect(v.ListView2->model(), &QAbstractItemModel::rowsInserted, v.ListView2, [] { decir("grilla"); });
        decir("premio");
        f.findChild<QAction *>(QStringLiteral("parg"))->trigger();
    }
}
} // namespace

int main(int argc, char *argv[]) {
    IgnorarLimiteDeTamano();
    QApplication app(argc, argv);
    TerminarConSenales(app);
    const QStringList args = app.arguments();
    const QStringList esperas{"version",  "master",   "busqueda", "subida", "miembros",
                              "lectura",  "carga",    "analisis", "respaldo", "premio"};
    if (args.size() < 4 || !esperas.contains(args[2]))
        return 2;
    FakeDialogs *dialogos = nullptr;
    Servicios s = serviciosDobles(&dialogos);
    dialogos->answers = {MsgResult::Yes};
    const QString espera = args[2];
    const bool importacion = espera == QLatin1String("lectura") || espera == QLatin1String("carga");
    if (importacion)
        dialogos->files << args[3];
    Programa p(args[1], std::move(s));

    Form1 &f = ventanaPrincipal(p);
    if (espera == QLatin1String("analisis") || espera == QLatin1String("respaldo") ||
        espera == QLatin1String("premio")) {
        QTimer::singleShot(0, &app, [&] { trabajoLargo(p, f, espera, args[3]); });
        const int r = app.exec();
        for (const QString &e : static_cast<FakeDesktop &>(p.escritorio()).editedFiles)
            decir(("editor: " + e).toUtf8().constData());
        for (const QString &t : dialogos->texts())
            decir(("caja: " + QString(t).replace('\r', "\\r").replace('\n', "\\n")).toUtf8().constData());
        return r;
    }
    if (importacion) {
        QTimer::singleShot(0, &app, [&] { importar(p, espera == QLatin1String("carga")); });
        return app.exec();
    }
    const QString base = args[3];
    DireccionesWeb &d = p.Direcciones;
    d.qrz = d.hamqth = d.pvo = d.pvoAlternativa = d.eqsl = d.pvoMiembros = d.pvoInicio = base;
    p.UrlSitio = base;
    p.UrlServicio = base;
    p.form2().user_pvo->setText(QStringLiteral("lu9abc"));
    p.form2().pass_pvo->setText(QStringLiteral("clave"));

    QTimer::singleShot(0, &app, [&] {
        if (espera == QLatin1String("version")) {
            f.ac_Click();
        } else if (espera == QLatin1String("master")) {
            ActualizarMaster(p);
        } else if (espera == QLatin1String("busqueda")) {
            f.Corresponsal->setText(QStringLiteral("LU1AA"));
            f.Command14_Click();
        } else if (espera == QLatin1String("subida")) {
            SubirLogCompleto(p);
        } else {
            Form14 &v = p.form14();
            v.show();
            v.Command1_Click();
        }
    });
    return app.exec();
}

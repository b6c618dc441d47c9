// A run of the program that a terminate signal finds in a long wait:
// espera_cortada <program folder> <wait> <service address or ADIF file>. It starts as main() does
// (the terminate signals end the event loop), loads the main window on the folder's config.ini
// and base, points every service at <service address> and, from its event loop, starts <wait>:
// "version" (the version check), "master" (the master list's update), "busqueda" (a lookup on the
// online log service), "subida" (the whole-log upload, its question answered yes) or "miembros"
// (the award window's members query). "lectura" and "carga" open the import window through its
// menu handler and run Abrir on <ADIF file> inside it ("carga": then Cargar), writing the line
// "leyendo" once the bar of the reading's records pass has moved, "cargando" once the loading's
// bar has. Returns what main's event loop returns; 2 on bad arguments.
#include "ServiciosDobles.h"
#include "adifimport/Entradas.h"
#include "adifimport/Form12.h"
#include "app/Proceso.h"
#include "app/Programa.h"
#include "awards/Form14.h"
#include "contest/ActualizacionMaster.h"
#include "mainwindow/Form1.h"
#include "online/SubidaLog.h"
#include "platform/doubles/Fakes.h"
#include "settings/Form2.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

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
} // namespace

int main(int argc, char *argv[]) {
    IgnorarLimiteDeTamano();
    QApplication app(argc, argv);
    TerminarConSenales(app);
    const QStringList args = app.arguments();
    const QStringList esperas{"version", "master", "busqueda", "subida", "miembros", "lectura", "carga"};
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

    Form1 &f = p.form1();
    f.Form_Load();
    f.Timer1->stop();
    f.Timer2->stop();
    f.Timer7->stop();
    f.Timer2_Timer(); // the settings and the log's first page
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

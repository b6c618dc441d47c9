// A run of the program that a terminate signal finds waiting for a reply:
// espera_cortada <program folder> <wait> <service address>. It starts as main() does (SIGTERM and
// SIGINT end the event loop), loads the main window on the folder's config.ini and base, points
// every service at <service address> and, from its event loop, starts <wait>: "version" (the
// version check), "master" (the master list's update), "busqueda" (a lookup on the online log
// service), "subida" (the whole-log upload, its question answered yes) or "miembros" (the award
// window's members query). Returns what main's event loop returns; 2 on bad arguments.
#include "ServiciosDobles.h"
#include "app/Proceso.h"
#include "app/Programa.h"
#include "awards/Form14.h"
#include "contest/ActualizacionMaster.h"
#include "mainwindow/Form1.h"
#include "online/SubidaLog.h"
#include "platform/doubles/Fakes.h"
#include "settings/Form2.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

int main(int argc, char *argv[]) {
    IgnorarLimiteDeTamano();
    QApplication app(argc, argv);
    TerminarConSenales(app);
    const QStringList args = app.arguments();
    const QStringList esperas{"version", "master", "busqueda", "subida", "miembros"};
    if (args.size() < 4 || !esperas.contains(args[2]))
        return 2;
    FakeDialogs *dialogos = nullptr;
    Servicios s = serviciosDobles(&dialogos);
    dialogos->answers = {MsgResult::Yes};
    Programa p(args[1], std::move(s));

    Form1 &f = p.form1();
    f.Form_Load();
    f.Timer1->stop();
    f.Timer2->stop();
    f.Timer7->stop();
    f.Timer2_Timer(); // the settings and the log's first page
    const QString base = args[3];
    DireccionesWeb &d = p.Direcciones;
    d.qrz = d.hamqth = d.pvo = d.pvoAlternativa = d.eqsl = d.pvoMiembros = d.pvoInicio = base;
    p.UrlSitio = base;
    p.UrlServicio = base;
    p.form2().user_pvo->setText(QStringLiteral("lu9abc"));
    p.form2().pass_pvo->setText(QStringLiteral("clave"));

    const QString espera = args[2];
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

// Loaded with LD_PRELOAD into the built program: once a visible window holds an enabled action
// named by ROBOT_ACCION (a menu entry's object name), triggers it once, as the operator's click
// or shortcut does. Uses Qt alone: the program's own code is only reached through its windows.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace {
void arrancar() {
    const QString nombre = qEnvironmentVariable("ROBOT_ACCION");
    if (nombre.isEmpty())
        return;
    auto *sondeo = new QTimer(QCoreApplication::instance());
    sondeo->setInterval(50);
    QObject::connect(sondeo, &QTimer::timeout, sondeo, [sondeo, nombre] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            for (QAction *a : w->findChildren<QAction *>(nombre)) {
                if (!a->isEnabled())
                    continue;
                sondeo->stop();
                sondeo->deleteLater();
                a->trigger();
                return;
            }
        }
    });
    sondeo->start();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(arrancar)

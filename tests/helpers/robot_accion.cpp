// Loaded with LD_PRELOAD into the built program, acting as the operator through its windows. Once a
// visible window holds an enabled action named by ROBOT_ACCION (a menu entry's object name),
// triggers it once, as the operator's click or shortcut does. With ROBOT_CAJA set, answers every
// message box with its default button, after writing "caja: " and its text (line ends as \r and
// \n) as a line on the standard output. Uses Qt alone: the program's own code is only reached
// through its windows.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {
// Runs paso every ms milliseconds until it returns false.
void sondeo(int ms, const std::function<bool()> &paso) {
    auto *t = new QTimer(QCoreApplication::instance());
    t->setInterval(ms);
    QObject::connect(t, &QTimer::timeout, t, [t, paso] {
        if (!paso()) {
            t->stop();
            t->deleteLater();
        }
    });
    t->start();
}

// Triggers the enabled action nombre of a visible window; false once done.
bool dispararAccion(const QString &nombre) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        for (QAction *a : w->findChildren<QAction *>(nombre)) {
            if (!a->isEnabled())
                continue;
            a->trigger();
            return false;
        }
    }
    return true;
}

// Answers the visible message boxes; always true (it keeps watching).
bool responderCajas() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *caja = qobject_cast<QMessageBox *>(w);
        if (!caja || !caja->isVisible())
            continue;
        QAbstractButton *boton = caja->defaultButton();
        if (!boton)
            boton = caja->buttons().value(0);
        if (!boton)
            continue;
        QString texto = caja->text();
        texto.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::fputs(("caja: " + texto + '\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
        boton->click();
    }
    return true;
}

void arrancar() {
    const QString nombre = qEnvironmentVariable("ROBOT_ACCION");
    if (!nombre.isEmpty())
        sondeo(50, [nombre] { return dispararAccion(nombre); });
    if (!qEnvironmentVariableIsEmpty("ROBOT_CAJA"))
        sondeo(50, responderCajas);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(arrancar)

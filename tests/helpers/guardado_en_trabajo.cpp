// A run of the program in which the operator stores a QSO while a long job runs, and which then
// ends: guardado_en_trabajo <program folder> <job> <end> [<argument>]. It starts as main() does,
// loads the main window on the folder's config.ini and base and starts <job> from its menu entry:
// "analisis" (the analysis of the contest <argument>, double-clicked in its window), "respaldo"
// (the database backup, as on a slow disk) or "carga" (the import of the ADIF file <argument>:
// Abrir, then Cargar). Once the job runs (the analysis steps, the copy's or the loading's bar has
// moved), the call LU5QSO is typed into the main window and "Ingresar QSO" clicked, from inside
// the job's own yield to the event loop. Where a window modal to the job drops those keys, the
// call is set and the button's click called as the button would. Then the line
// "guardado <shown> <blocked> <legend> | <messages>" tells whether the main window's list shows
// LU5QSO (1 or 0), whether the typing was dropped (1 or 0), the legend, and what the message boxes
// said since. With <end> "cierre" the main window's close box is clicked next and "Sí"
// answered; with any other <end> the run goes on for the caller's signal. Returns what main's
// event loop returns; 2 on bad arguments.
#include "ServiciosDobles.h"
#include "Sondeo.h"
#include "adifimport/Entradas.h"
#include "adifimport/Form12.h"
#include "app/Proceso.h"
#include "app/Programa.h"
#include "contestadmin/Form13.h"
#include "mainwindow/Form1.h"
#include "platform/doubles/Fakes.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {


// The operator's store, typed into the main window, and what the window shows after it.
void guardar(Programa &p, Form1 &f, FakeDialogs &dialogos, bool cerrar) {
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    const qsizetype cajas = dialogos.shown.size();
    f.Corresponsal->clear();
    QTest::keyClicks(f.Corresponsal, QStringLiteral("lu5qso"));
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    // A window modal to the job drops the keys and the click; the store itself is then called
    // as the button calls it, to show that it cannot join a transaction the job holds.
    const bool bloqueado = f.Corresponsal->text().isEmpty();
    if (bloqueado) {
        f.Corresponsal->setText(QStringLiteral("LU5QSO"));
        f.Command2->click();
    }
    bool enLista = false;
    for (int i = 0; i < f.ListView2->topLevelItemCount(); ++i)
        for (int c = 0; c < f.ListView2->columnCount(); ++c)
            enLista = enLista || f.ListView2->topLevelItem(i)->text(c) == QLatin1String("LU5QSO");
    QStringList dichos = dialogos.texts().mid(cajas);
    for (QString &t : dichos)
        t.replace('\r', "\\r").replace('\n', "\\n");
    decir(QStringLiteral("guardado %1 %2 %3 | %4")
              .arg(enLista)
              .arg(bloqueado)
              .arg(f.Label6->text(), dichos.join(QStringLiteral(" / "))));
    if (cerrar) {
        dialogos.answers = {MsgResult::Yes}; // "Sale de ...?"
        f.close();
    }
    Q_UNUSED(p);
}

void importar(Programa &p, const std::function<void()> &alCargar) {
    Form12 &w = p.form12();
    auto cargando = std::make_shared<bool>(false);
    QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, &w, [cargando, alCargar](int v) {
        if (*cargando && v > 0)
            QTimer::singleShot(0, alCargar); // typed in: it comes with the loading's next yield
    });
    QTimer::singleShot(0, &w, [&w, cargando] {
        w.Command1->click();
        if (w.Command3->isEnabled()) {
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
    const QStringList trabajos{"analisis", "respaldo", "carga"};
    if (args.size() < 4 || !trabajos.contains(args[2]))
        return 2;
    FakeDialogs *dialogos = nullptr;
    Servicios s = serviciosDobles(&dialogos);
    const QString trabajo = args[2];
    const bool cerrar = args[3] == QLatin1String("cierre");
    const QString argumento = args.value(4);
    if (trabajo == QLatin1String("carga"))
        dialogos->files << argumento;
    Programa p(args[1], std::move(s));

    Form1 &f = ventanaPrincipal(p);
    f.show();
    auto almacenar = [&p, &f, dialogos, cerrar] { guardar(p, f, *dialogos, cerrar); };

    QTimer::singleShot(0, &app, [&] {
        if (trabajo == QLatin1String("analisis")) {
            sondear(&f, [&p, argumento, almacenar] {
                if (!p.form13Cargado() || !p.form13().isVisible())
                    return false;
                Form13 &v = p.form13();
                const auto filas = v.ListView1->findItems(argumento, Qt::MatchExactly, 1);
                if (filas.isEmpty())
                    return false;
                sondear(&v, [&p, almacenar] {
                    if (!p.form13Cargado() || !p.form13().analizando())
                        return false;
                    almacenar();
                    return true;
                });
                v.ListView1->setCurrentItem(filas.first());
                QTimer::singleShot(0, &v, [&v] { v.ListView1_DblClick(); });
                return true;
            });
            f.findChild<QAction *>(QStringLiteral("anacal"))->trigger();
        } else if (trabajo == QLatin1String("respaldo")) {
            // Every run of events takes 5 ms more, as the copy's chunks do on a slow disk.
            auto *disco = new QTimer(&f);
            QObject::connect(disco, &QTimer::timeout, disco, [] { QThread::msleep(5); });
            disco->start(0);
            sondear(&f, [almacenar] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible() && d->value() > 0) {
                        almacenar();
                        return true;
                    }
                return false;
            });
            f.findChild<QAction *>(QStringLiteral("badeda"))->trigger();
        } else {
            importar(p, almacenar);
        }
    });
    return app.exec();
}

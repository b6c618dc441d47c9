#include "Premio.h"

#include "Form14.h"
#include "ModeloFuente.h"
#include "ReglasPremio.h"
#include "app/Programa.h"
#include "logstore/Leyenda.h"
#include "mainwindow/Form1.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTreeView>
#include <QTreeWidget>

namespace {
void quitarProgreso(Form1 &f) {
    f.Label9->hide();
    f.ProgressBar1->hide();
    f.ListView2->show(); // as it was: not reloaded
}
} // namespace

void AbrirPremioDelLog(Programa &p) {
    if (p.LlenandoPremio)
        return;
    Form1 &f1 = p.form1();
    // The count at the end of the legend, whatever the log's name holds.
    if (CantidadDeLeyenda(f1.Label6->text()) <= 0) {
        aviso(p.dialogos(), QStringLiteral("No hay QSOs para mostrar!"));
        return;
    }
    p.LlenandoPremio = true;
    f1.Label9->setText(QStringLiteral("Procesando ..."));
    f1.Label9->show();
    f1.ProgressBar1->setRange(0, 500);
    f1.ProgressBar1->show();
    f1.ListView2->hide();
    p.ceder();

    p.ContadorQSOs = 0;
    Form14 &f = p.form14();
    f.modelo->vaciar();
    auto dejar = [&] {
        quitarProgreso(f1);
        p.descargarForm14();
        p.LlenandoPremio = false;
    };
    // The bar is a moving indicator: one step a row, back to 0 from its limit. It is shown and
    // events run at the first row and then about every 100 ms; a quit stops the reading.
    int avance = f1.ProgressBar1->value();
    QElapsedTimer reloj;
    const auto seguir = [&] {
        avance = avance < 500 ? avance + 1 : 0;
        if (!reloj.isValid() || reloj.elapsed() >= 100) {
            f1.ProgressBar1->setValue(avance);
            p.ceder();
            reloj.start();
        }
        return !p.terminado();
    };
    std::vector<premio::FilaFuente> filas;
    try {
        filas = premio::LeerFuente(p.base(), p.NombreLogActual, seguir);
    } catch (const TrabajoDetenido &) {
        dejar(); // the program is ending: nothing is shown or said
        return;
    } catch (const ErrorBase &e) {
        dejar();
        if (!p.terminado())
            mensaje(p.dialogos(), e.texto);
        return;
    }
    f1.ProgressBar1->setValue(avance);
    if (p.terminado()) {
        dejar();
        return;
    }
    p.ContadorQSOs = static_cast<long long>(filas.size());
    f.modelo->reemplazar(std::move(filas));

    quitarProgreso(f1);
    p.LlenandoPremio = false;
    f.uso = Form14::Uso::PremioDelLog;
    f.exec();
    p.descargarForm14(); // the next opening starts from the design state
}

void MostrarPremioDeBusqueda(Programa &p, Form6 &f6) {
    Form14 &f = p.form14();
    f.ProgressBar1->show();
    f.prepararGrilla();
    f.ListView2->hide();
    f6.hide();
    // Shown without being modal while the grid is built; its own build does not run for it.
    f.uso = Form14::Uso::ResultadosDeBusqueda;
    f.show();
    p.ceder();
    f.ProgressBar1->setRange(0, 26);
    f.ProgressBar1->setValue(0);

    premio::Grilla g;
    // The listed rows are every QSO of the current log (Borrar Filtros has just run); an empty
    // list gives an empty grid. A quit ends the aggregate at once.
    if (f6.modelo->filas() > 0 && !p.terminado()) {
        try {
            SentenciasInterrumpibles vigia(p.base().db(), [&p] { return !p.terminado(); });
            g = premio::GrillaDeResultados(p.base(), p.NombreLogActual);
        } catch (const ErrorBase &e) {
            if (!p.terminado())
                mensaje(p.dialogos(), e.texto);
        }
    }
    if (!p.terminado()) { // the program ending builds and shows nothing more
        f.ponerFilas(g, false);
        f.ListView2->show();
        f.ProgressBar1->hide();
        f.hide();
        f.exec();
    }
    p.descargarForm14();
    // The search window stays hidden: the operator is back at the main window, whose list the
    // search window had hidden.
    p.form1().ListView2->show();
}

#include "Entradas.h"

#include "Form12.h"
#include "Form15.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

void iadif_Click(Programa &p) {
    Form12 &f = p.form12();
    f.Command1->setEnabled(true);
    f.Command3->setEnabled(false);
    for (QLabel *l : {f.Label2, f.Label4, f.Label5, f.Label6, f.Label7, f.Label9, f.Label10})
        l->clear();
    f.List2->clear();
    f.ProgressBar1->setValue(0); // not the previous import's progress
    f.exec();
    // Closed through its close box: the next opening starts from the design state.
    if (p.form12Cargado() && p.form12().cerradaPorCierre())
        p.descargarForm12();
}

void badif_Click(Programa &p) {
    Form15 &f = p.form15();
    try {
        f.Llenar();
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
        return;
    }
    f.show();
    f.activateWindow();
}

/*
 * Builds the fixed-size dialog: an empty label above a progress bar running from 0 to 25, starting
 * at 0. Sizes are twips divided by 15.
 */
#include "Form18.h"

#include "app/Controles.h"

#include <QProgressBar>

using namespace controles;

Form18::Form18(QWidget *padre) : QDialog(padre) {
    setObjectName(QStringLiteral("Form18"));
    setFixedSize(5040 / 15, 1500 / 15);
    Label1 = etiqueta(this, QStringLiteral("Label1"), QString(), 240, 240, 4560, 300);
    ProgressBar1 = crear<QProgressBar>(this, QStringLiteral("ProgressBar1"), 240, 720, 4560, 300);
    ProgressBar1->setRange(0, 25);
    ProgressBar1->setValue(0);
}

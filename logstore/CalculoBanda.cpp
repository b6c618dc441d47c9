/*
 * Writes the band of the whole MHz into the label, warning first when the kHz lies outside that
 * band; the main window keeps the warning quiet while it loads, and editors always allow it. A
 * missing control reads as empty text, and the result is always 0.
 */
#include "CalculoBanda.h"

#include "ReglasBanda.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

int CalcularBanda(Programa &p, QComboBox *mhz, QLineEdit *khz, QLabel *etiqueta, bool avisar) {
    const QString m = mhz ? mhz->currentText() : QString();
    const QString k = khz ? khz->text() : QString();
    const QString banda = BandaDeMHz(rt::val(m));
    if (avisar && FueraDeBanda(banda, rt::val(k))) {
        p.dialogos().message(m + "." + k + " KHz\r\n\r\nFuera de banda!", MsgStyle::Exclamation);
        if (khz)
            khz->setFocus();
    }
    if (etiqueta)
        etiqueta->setText(banda);
    return 0;
}

int CalcularBandaPrincipal(Programa &p) {
    Form1 &f = p.form1();
    return CalcularBanda(p, f.mhz, f.Text1, f.Label7, !p.CargandoPrincipal);
}

int CalcularBandaEditor(Programa &p, QComboBox *mhz, QLineEdit *khz, QLabel *banda) {
    return CalcularBanda(p, mhz, khz, banda, true);
}

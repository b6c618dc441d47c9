/*
 * Drives the push-to-talk line of the serial port that the settings window keeps in MSComm1, and
 * keeps the transmit labels of the main and contest windows in step with it. ElegirPuertoPTT
 * replaces that port whenever the list's choice changes. ActivarPTT and DesactivarPTT set one line
 * on the port, and both end by repainting the two indicators. LlenarListasPTT must run before
 * SeleccionarPuertoPTT, since selection looks the port up among the filled items.
 */
#include "PTT.h"

#include "Form2.h"
#include "app/Programa.h"
#include "contest/Form4.h"
#include "mainwindow/Form1.h"
#include "platform/SerialLines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {

const QString kNinguno = QStringLiteral("NINGUNO");

// Only these two names select a line; any other text makes ActivarPTT and DesactivarPTT do nothing
// but repaint the indicators.
bool esLinea(const QString &linea) { return linea == QLatin1String("RTS") || linea == QLatin1String("DTR"); }

bool ponerLinea(SerialLine &s, const QString &linea, bool on) {
    // Any name but "RTS" sets DTR, so the callers check with esLinea first.
    return linea == QLatin1String("RTS") ? s.setRts(on) : s.setDtr(on);
}

void pintar(QLabel *l, const QColor &fondo) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, fondo);
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255));
    l->setPalette(pal);
    l->setAutoFillBackground(true);
}

} // namespace

QString LineaPTT(Programa &p) {
    return p.form2().RTS->isChecked() ? QStringLiteral("RTS") : QStringLiteral("DTR");
}

void IndicadoresPTT(Programa &p, bool transmitiendo) {
    // Bright red while keying, a dark red otherwise; the text stays white either way.
    const QColor fondo = transmitiendo ? QColor(255, 0, 0) : QColor(0x40, 0, 0);
    pintar(p.form1().Label13, fondo);
    pintar(p.form4().Label8, fondo);
}

void ActivarPTT(Programa &p, const QString &linea) {
    Form2 &f = p.form2();
    bool activada = false;
    if (esLinea(linea) && f.MSComm1) {
        SerialLine &s = *f.MSComm1;
        if (!s.isOpen()) {
            aviso(p.dialogos(), QStringLiteral("El puerto ") + s.portName() +
                                    QStringLiteral(" no está abierto! Elíjalo de nuevo en Configuración."));
        } else if (ponerLinea(s, linea, true)) {
            activada = true;
        } else {
            // The error text is read before the rollback, so the report carries the failure of the
            // first call.
            const QString error = s.errorText();
            ponerLinea(s, linea, false);
            aviso(p.dialogos(), QStringLiteral("No se pudo activar la línea ") + linea + QStringLiteral(" del puerto ") +
                                    s.portName() + QStringLiteral("!\n") + error);
        }
    }
    IndicadoresPTT(p, activada);
}

void DesactivarPTT(Programa &p, const QString &linea) {
    Form2 &f = p.form2();
    // A missing or closed port has nothing to release, so only the indicators change.
    if (esLinea(linea) && f.MSComm1 && f.MSComm1->isOpen()) {
        SerialLine &s = *f.MSComm1;
        if (!ponerLinea(s, linea, false)) {
            const QString error = s.errorText();
            s.close(); // closing the port drops both lines
            aviso(p.dialogos(), QStringLiteral("No se pudo liberar la línea ") + linea + QStringLiteral(" del puerto ") +
                                    s.portName() + QStringLiteral(": el puerto se cerró.\n") + error);
        }
    }
    IndicadoresPTT(p, false);
}

void InhabilitarPuertoCW(Programa &p) {
    Form4 &f = p.form4();
    f.Combo3->setEnabled(false);
    f.Check3->setEnabled(false);
    f.Check4->setEnabled(false);
}

void HabilitarPuertoCW(Programa &p) {
    Form4 &f = p.form4();
    f.Combo3->setEnabled(true);
    f.Check3->setEnabled(true);
    f.Check4->setEnabled(true);
}

void LlenarListasPTT(Programa &p) {
    Form2 &f = p.form2();
    // Refilling chooses nothing: the stored choice is selected afterwards.
    for (QComboBox *c : {f.Puerto, f.Combo1, f.Combo2}) {
        const QSignalBlocker bloqueo(c);
        c->clear();
    }
    const QSignalBlocker b0(f.Puerto), b1(f.Combo1), b2(f.Combo2);
    f.Puerto->addItem(kNinguno);
    f.Puerto->addItems(p.puertos().available());
    for (QComboBox *c : {f.Combo1, f.Combo2})
        for (const char *ms : {"0", "100", "200", "300", "400", "500"})
            c->addItem(QString::fromLatin1(ms));
    // Index -1 leaves every list unselected until a stored value is selected in it.
    for (QComboBox *c : {f.Puerto, f.Combo1, f.Combo2})
        c->setCurrentIndex(-1);
}

void SeleccionarPuertoPTT(Programa &p, const QString &puerto) {
    Form2 &f = p.form2();
    int i = f.Puerto->findText(puerto);
    if (i < 0) {
        aviso(p.dialogos(), puerto + QStringLiteral("\nEl puerto no existe en este equipo."));
        // The fallback always exists, because LlenarListasPTT puts "NINGUNO" first.
        i = f.Puerto->findText(kNinguno);
    }
    f.Puerto->setCurrentIndex(i);
}

void ElegirPuertoPTT(Programa &p) {
    // While CargandoPrincipal is set, a change of selection leaves the port as it is.
    if (p.CargandoPrincipal)
        return;
    Form2 &f = p.form2();
    if (f.Puerto->currentIndex() < 0)
        return;
    const QString elegido = f.Puerto->currentText();
    if (f.MSComm1) {
        // This is read before the reset, because the indicators need repainting only when a line
        // was up.
        const bool transmitia = f.MSComm1->isOpen() && (f.MSComm1->rts() || f.MSComm1->dtr());
        f.MSComm1.reset(); // closing releases both lines
        if (transmitia)
            IndicadoresPTT(p, false);
    }
    if (elegido == kNinguno)
        return;
    QString error;
    f.MSComm1 = p.puertos().open(elegido, &error);
    if (!f.MSComm1) {
        aviso(p.dialogos(), elegido + QStringLiteral("\n") + error);
        // With no port, these calls only repaint the indicators as off; then the list goes back to
        // "NINGUNO".
        DesactivarPTT(p, QStringLiteral("RTS"));
        DesactivarPTT(p, QStringLiteral("DTR"));
        f.Puerto->setCurrentIndex(f.Puerto->findText(kNinguno));
        return;
    }
    // A newly opened port starts with both lines released, so opening it does not key the
    // transmitter.
    DesactivarPTT(p, QStringLiteral("RTS"));
    DesactivarPTT(p, QStringLiteral("DTR"));
}

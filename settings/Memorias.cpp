/*
 * Writes and reads the entry panel's small memory files in the program folder. Each writer goes
 * through escribir, which turns a failed write into an ErrorArchivo carrying the file name and the
 * error text. The values are taken from the main window's controls at the time of the call, so
 * these functions save whatever those controls hold then.
 */
#include "Memorias.h"

#include "Configuracion.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
void escribir(Programa &p, const QString &archivo, const QStringList &lineas) {
    QString error;
    if (!rt::escribirLineas(p.ruta(archivo), lineas, false, &error))
        throw ErrorArchivo(QStringLiteral("No se pudo escribir ") + archivo + QStringLiteral(": ") + error);
}

// A check box is stored as a printed number: 1 when checked, 0 when not.
QString casilla(const QCheckBox *c) { return rt::numeroImpreso(c->isChecked() ? 1 : 0); }
} // namespace

void GuardarMemIni(Programa &p) {
    Form1 &f = p.form1();
    escribir(p, QStringLiteral("mem.ini"),
             {f.mhz->currentText() + '.' + f.Text1->text(), f.Label7->text(), casilla(f.Check1), QString()});
}

void GuardarMemoriasCfg(Programa &p) {
    Form1 &f = p.form1();
    escribir(p, QStringLiteral("memModo.cfg"), {f.Combo1->currentText()});
    escribir(p, QStringLiteral("memMhz.cfg"), {f.mhz->currentText()});
    escribir(p, QStringLiteral("memKhz.cfg"), {f.Text1->text()});
    escribir(p, QStringLiteral("memqSat.cfg"), {casilla(f.Check2)});
}

void GuardarMemSat(Programa &p, const QString &valor) { escribir(p, QStringLiteral("memsat.ini"), {valor}); }

QString LeerMemSat(Programa &p) {
    const auto lineas = rt::leerLineas(p.ruta(QStringLiteral("memsat.ini")));
    if (!lineas || lineas->isEmpty())
        return {};
    return lineas->first();
}

#include "Almacenar.h"

#include "Form1.h"
#include "PanelEntrada.h"
#include "app/Programa.h"
#include "logstore/PaginaLog.h"
#include "logstore/ValidacionesEntrada.h"
#include "platform/Runtime.h"
#include "settings/Form2.h"
#include "settings/Memorias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeZone>
#include <QTreeWidget>

std::optional<FechaHoraUTC> ComponerFechaHora(const QString &fecha, const QString &hora, int restarHoras) {
    const QDate d = rt::leerFecha(fecha);
    const QTime t = rt::leerHora(hora);
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    const QDateTime utc = QDateTime(d, t, Qt::UTC).addSecs(-static_cast<qint64>(restarHoras) * 3600);
    return FechaHoraUTC{utc.date().toString(QStringLiteral("dd/MM/yyyy")),
                        utc.time().toString(QStringLiteral("HH:mm:ss"))};
}

int DesplazamientoDeEntrada(Programa &p) {
    Form1 &f = p.form1();
    if (f.Label11->isHidden() || f.Label11->text() != QLatin1String("LU"))
        return 0;
    return DiferenciaUTC(p.form2().Text3->text());
}

DatosQSO LeerPanel(Programa &p) {
    Form1 &f = p.form1();
    DatosQSO q;
    q.estacion = f.Corresponsal->text();
    q.banda = f.Label7->text();
    q.modo = f.Combo1->currentText();
    q.rse = f.RSE->text();
    q.rsr = f.RSR->text();
    q.sota = f.SOTA->text();
    q.pota = f.POTA_IN->text();
    // The own summit only while activating; the own park (kept in the settings) always.
    q.mysota = f.Check4->isChecked() ? f.MYSOTA->text() : QString();
    q.mypota = f.MY_POTA->text();
    q.fecha = f.Fecha->text();
    q.hora = f.Hora->text();
    q.micall = f.Label2->text();
    q.operador = f.Label3->text();
    q.obs = f.Obs->text();
    q.frecuencia = f.mhz->currentText() + '.' + f.Text1->text();
    q.sugrid = f.Text2->text();
    q.migrid = f.Label8->text();
    if (!f.Frame2->isHidden()) {
        q.satelite = f.Combo3->currentText();
        q.modo = f.Modo->text().mid(6); // the caption less "Modo: "
    }
    return q;
}

bool ComprobarAntesDeGuardar(Programa &p) {
    Form1 &f = p.form1();
    Dialogs &d = p.dialogos();
    const QString falta = ValidarAntesDeGuardar(p);
    if (!falta.isEmpty()) {
        aviso(d, falta);
        if (falta == QStringLiteral("Reporte Recibido no válido!"))
            f.enfocar(f.RSR);
        else if (falta == QStringLiteral("Reporte Enviado no válido!"))
            f.enfocar(f.RSE);
        else
            f.enfocar(f.Corresponsal);
        return false;
    }
    if (f.Check2->isChecked() && f.Combo3->currentText().isEmpty()) {
        aviso(d, QStringLiteral("Elija un satélite!"));
        f.enfocar(f.Combo3);
        return false;
    }
    const QString senal = f.Corresponsal->text();
    if (senal == f.Label2->text()) {
        critico(d, QStringLiteral("QSO con la propia estación???"));
        f.enfocar(f.Corresponsal);
        return false;
    }
    if (senal == f.Label3->text()) {
        critico(d, QStringLiteral("QSO con el Operador???"));
        f.enfocar(f.Corresponsal);
        return false;
    }
    return true;
}

bool AlmacenarQSO(Programa &p) {
    Form1 &f = p.form1();
    Dialogs &d = p.dialogos();
    if (!f.Check1->isChecked())
        f.mostrarRelojUTC(); // the clock at the moment of the store, not at its last tick
    DatosQSO q = LeerPanel(p);

    const auto utc = ComponerFechaHora(q.fecha, q.hora, DesplazamientoDeEntrada(p));
    if (!utc) {
        // Possible only with manual entry: nothing is stored and the panel keeps the QSO.
        if (!rt::leerFecha(q.fecha).isValid()) {
            aviso(d, MensajeFechaInvalida(q.fecha));
            f.enfocar(f.Fecha);
        } else {
            aviso(d, MensajeHoraInvalida(q.hora));
            f.enfocar(f.Hora);
        }
        return false;
    }
    q.fecha = utc->fecha;
    q.hora = utc->hora;

    try {
        GuardarMemIni(p);
    } catch (const std::exception &e) {
        mensaje(d, QString::fromStdString(e.what()));
    }

    // Label4 is written by the insert just before its commit: it tells whether the row was stored
    // when a failure comes afterwards (the grid back-fill).
    const QString idAnterior = f.Label4->text();
    f.Label4->clear();
    QString error;
    bool guardado = false;
    try {
        GuardarQSO(p, q);
        guardado = true;
    } catch (const ErrorBase &e) {
        error = e.texto;
        guardado = !f.Label4->text().isEmpty();
    }
    if (!guardado) {
        f.Label4->setText(idAnterior);
        mensaje(d, QStringLiteral("No se pudo guardar el QSO!\r\n\r\n") + error);
        return false;
    }
    p.UltimoIdPrincipal = f.Label4->text();
    if (!error.isEmpty())
        mensaje(d, error);

    f.Corresponsal->clear();
    if (!f.Check3->isChecked())
        f.Obs->clear();
    f.Text2->clear();

    // The call field first: the page load lets input run, and what the operator does meanwhile
    // (the next call, Enter, a box ticked) starts from there and is not undone afterwards.
    f.enfocar(f.Corresponsal);
    f.ListView2->clear();
    try {
        CargarPaginaLog(p, p.NombreLogActual, 1);
    } catch (const ErrorBase &e) {
        mensaje(d, e.texto);
    }
    return true;
}

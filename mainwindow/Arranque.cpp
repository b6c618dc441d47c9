#include "Arranque.h"

#include "Form1.h"
#include "app/Programa.h"
#include "contest/Form4.h"
#include "contest/MasterCheck.h"
#include "platform/Runtime.h"
#include "settings/Memorias.h"
#include "settings/Satelites.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

bool CargarListaMaster(Programa &p) {
    // CR LF, LF CR, LF and CR all end a line; blank lines hold no callsign and are skipped.
    const auto lineas = rt::leerLineas(p.ruta(QStringLiteral("master.txt")));
    if (!lineas)
        return false;
    p.ListaMaster.clear();
    p.CantidadMaster = 0;
    p.FechaMaster = QDate();
    for (const QString &raw : *lineas) {
        const QString l = raw.trimmed().toUpper();
        if (l.contains('#')) {
            const QDate d = LeerFechaMaster(QString(l).remove('#'));
            if (d.isValid())
                p.FechaMaster = d;
            continue;
        }
        if (l.isEmpty())
            continue;
        if (p.ListaMaster.size() >= 2001)
            continue; // no reader goes past the 2,001 stored entries
        p.ListaMaster << l;
        p.CantidadMaster = static_cast<int>(p.ListaMaster.size());
    }
    return true;
}

void CargarTablaPrefijos(Programa &p) {
    const auto lineas = rt::leerLineas(p.ruta(QStringLiteral("dxcc.txt")));
    if (lineas)
        p.TablaPrefijos.cargar(*lineas);
}

bool ElegirEnLista(QComboBox *lista, const QString &texto) {
    const int i = lista->findText(texto, Qt::MatchExactly);
    if (i < 0)
        return false;
    lista->setCurrentIndex(i);
    return true;
}

void LlenarLista(QComboBox *lista, const QStringList &entradas, const QString &elegida) {
    {
        const QSignalBlocker silencio(lista);
        lista->clear();
        lista->addItems(entradas);
        lista->setCurrentIndex(-1);
    }
    ElegirEnLista(lista, elegida);
}

void RestaurarMemIni(Programa &p) {
    Form1 &f = p.form1();
    const auto lineas = rt::leerLineas(p.ruta(QStringLiteral("mem.ini")));
    if (!lineas) {
        f.Text1->setText(QStringLiteral("650"));
        return;
    }
    const QString frecuencia = lineas->value(0);
    const int punto = static_cast<int>(frecuencia.indexOf('.'));
    if (punto >= 0) {
        ElegirEnLista(f.mhz, frecuencia.left(punto));
        f.Text1->setText(frecuencia.mid(punto + 1, 3));
    } else {
        f.Text1->setText(frecuencia.left(3));
    }
    if (lineas->size() < 2)
        return;
    f.Label7->setText(lineas->at(1));
    if (lineas->size() < 3)
        return;
    if (rt::val(lineas->at(2)) == 0) {
        f.Check1->setChecked(false);
    } else {
        f.Check1->setChecked(true);
        const QDateTime ahora = p.reloj().localNow();
        f.Fecha->setText(rt::textoFecha(ahora.date()));
        f.Hora->setText(ahora.time().toString(QStringLiteral("HH:mm")));
    }
}

void RestaurarMemoriasCfg(Programa &p) {
    Form1 &f = p.form1();
    auto primeraLinea = [&p](const char *archivo) -> std::optional<QString> {
        const auto l = rt::leerLineas(p.ruta(QString::fromLatin1(archivo)));
        if (!l)
            return std::nullopt;
        return l->value(0);
    };
    if (const auto modo = primeraLinea("memModo.cfg"))
        ElegirEnLista(f.Combo1, *modo);
    if (const auto m = primeraLinea("memMhz.cfg"))
        ElegirEnLista(f.mhz, *m);
    if (const auto k = primeraLinea("memKhz.cfg"))
        f.Text1->setText(*k);
    if (const auto s = primeraLinea("memqSat.cfg"))
        f.Check2->setChecked(rt::val(*s) != 0);
}

void PrepararSatelites(Programa &p) {
    try {
        if (!QFileInfo::exists(p.ruta(QStringLiteral("satelites.txt"))))
            CrearSatelitesPorDefecto(p);
    } catch (...) {
    }
    try {
        CargarSatelites(p);
    } catch (...) {
    }
    const QString elegido = LeerMemSat(p);
    if (!elegido.isEmpty())
        ElegirEnLista(p.form1().Combo3, elegido);
}

void HabilitarMenuArchivo(Programa &p, const QString &valor) {
    const bool habilitar = valor != QLatin1String("0");
    Form1 &f = p.form1();
    if (auto *menu = f.findChild<QMenu *>(QStringLiteral("archivo")))
        menu->menuAction()->setEnabled(habilitar);
    if (auto *accion = f.findChild<QAction *>(QStringLiteral("archivo")))
        accion->setEnabled(habilitar);
}

void PuntosDeControl::marcar() {
    lineas_ << rt::numeroImpreso(lineas_.size() + 1);
    rt::escribirLineas(ruta_, lineas_); // a folder that cannot be written only loses the checkpoints
}

bool IniciarPrograma(Programa &p) {
    Form1 &f = p.form1();
    if (!f.Form_Initialize())
        return false;
    f.Form_Load();
    if (p.terminado())
        return false;
    f.showMaximized();
    return true;
}

#include "Arranque.h"

#include "Form1.h"
#include "app/Programa.h"
#include "logstore/Estructura.h"
#include "logstore/PaginaLog.h"
#include "platform/Runtime.h"

#include <QFileInfo>
#include <QTreeWidget>

void CargarListaMaster(Programa &p) {
    const auto lineas = rt::leerLineas(p.ruta(QStringLiteral("master.txt")));
    if (!lineas)
        return;
    p.ListaMaster.clear();
    p.CantidadMaster = 0;
    for (const QString &raw : *lineas) {
        const QString l = raw.trimmed().toUpper();
        if (l.contains('#')) {
            const QDate d = rt::leerFecha(QString(l).remove('#'));
            if (d.isValid())
                p.FechaMaster = d;
            continue;
        }
        if (p.ListaMaster.size() >= 2001)
            continue; // no reader goes past the 2,001 stored entries
        p.ListaMaster << l;
        p.CantidadMaster = static_cast<int>(p.ListaMaster.size());
    }
}

void CargarTablaPrefijos(Programa &p) {
    const auto lineas = rt::leerLineas(p.ruta(QStringLiteral("dxcc.txt")));
    if (lineas)
        p.TablaPrefijos.cargar(*lineas);
}

bool IniciarPrograma(Programa &p) {
    Form1 &f = p.form1();
    CargarListaMaster(p);
    CargarTablaPrefijos(p);
    try {
        VerificarEstructuraBase(p);
    } catch (const ErrorBase &e) {
        critico(p.dialogos(), QStringLiteral("No se puede abrir la base de datos: ") + e.texto);
    }
    f.showMaximized();
    try {
        f.ListView2->clear();
        CargarPaginaLog(p, p.NombreLogActual, 1);
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
    }
    return true;
}

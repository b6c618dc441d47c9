/*
 * Connects the hidden maintenance buttons of the main window to handlers that run statements on
 * p.base(). All five handlers go through one lambda, so an ErrorBase a handler throws is shown
 * with mensaje instead of escaping the click.
 */
#include "Mantenimiento.h"

#include "Form1.h"
#include "app/Programa.h"
#include "logstore/Estructura.h"

#include <QPushButton>
#include <QSqlRecord>

namespace mantenimiento {
void Command3_Click(Programa &p) { ActualizarEstructuraBase(p); }

void Command4_Click(Programa &p) {
    QSqlQuery q = p.base().ejecutar(QStringLiteral(
        "SELECT Tabla1.*, Tabla3.* FROM Tabla1 INNER JOIN Tabla3 ON Tabla1.Banda = Tabla3.Banda LIMIT 1"));
    // The row is fetched and then dropped; only whether the join runs matters.
    q.next();
}

void Command5_Click(Programa &p) {
    for (const char *tabla : {"Tabla1", "Tabla2", "Tabla3"}) {
        const QString t = QString::fromLatin1(tabla);
        p.base().ejecutar(QStringLiteral("DELETE FROM ") + t);
        // The counter restarts: the next row gets id 1.
        p.base().ejecutar(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=?"), {t});
    }
}

void Command6_Click(Programa &p) {
    for (const char *tabla : {"Tabla1", "Tabla2", "Tabla3"}) {
        // The name comes from the fixed list above, never from input, so it can be pasted into the
        // statement.
        QSqlQuery q = p.base().ejecutar(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(QLatin1String(tabla)));
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                q.value(i);
    }
}

void Command9_Click(Programa &) {}
} // namespace mantenimiento

void ConectarMantenimiento(Programa &p, Form1 &f) {
    using namespace mantenimiento;
    // Each pair is a button and its handler; the loop treats all five the same way.
    const std::pair<QPushButton *, void (*)(Programa &)> botones[] = {
        {f.Command3, &Command3_Click}, {f.Command4, &Command4_Click}, {f.Command5, &Command5_Click},
        {f.Command6, &Command6_Click}, {f.Command9, &Command9_Click}};
    for (const auto &[boton, manejador] : botones) {
        boton->hide();
        boton->setFocusPolicy(Qt::NoFocus);
        boton->setAutoDefault(false);
        boton->setDefault(false);
        // p is captured by reference, so the Programa must outlive the window; the handler pointer
        // is captured by value.
        QObject::connect(boton, &QPushButton::clicked, &f, [&p, manejador] {
            try {
                manejador(p);
            } catch (const ErrorBase &e) {
                mensaje(p.dialogos(), e.texto);
            }
        });
    }
}

/*
 * Builds and shows the list of earlier QSOs with a call. QSOsAnteriores queries the store for the
 * given log's QSOs whose station begins with the call and turns each row into one line through
 * LineaQSOAnterior. MostrarQSOsAnteriores reads the call typed in the main window. It fills
 * Form17's list with the header and those lines, then shows the window modally.
 */
#include "QSOsAnteriores.h"

#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "logstore/ValidacionesEntrada.h"
#include "mainwindow/Form1.h"
#include "mainwindow/Form17.h"

#include <QLineEdit>
#include <QListWidget>

QString EncabezadoQSOsAnteriores() {
    return QStringList{RellenarEspacios(QStringLiteral("MiCall"), 15), RellenarEspacios(QStringLiteral("SuCall"), 15),
                       RellenarEspacios(QStringLiteral("Banda"), 5),   RellenarEspacios(QStringLiteral("Modo"), 5),
                       RellenarEspacios(QStringLiteral("Fecha"), 7),   RellenarEspacios(QStringLiteral("Hora"), 6)}
        .join(' ');
}

QString LineaQSOAnterior(const QString &miCall, const QString &estacion, const QString &banda,
                         const QString &modo, const QString &fecha, const QString &hora) {
    // Fecha and Hora are not padded; only the date's dashes become slashes. The fields are joined
    // by "|", while the header is joined by blanks.
    return QStringList{RellenarEspacios(miCall, 15), RellenarEspacios(estacion, 15), RellenarEspacios(banda, 5),
                       RellenarEspacios(modo, 5), QString(fecha).replace('-', '/'), hora}
        .join('|');
}

// The prefix test compares the first length(senal) characters of Estacion with the call, so "EA4"
// matches "ea4abc" but not "EA". An empty call matches every row of the log. Rows with an empty
// Modo are left out.
QStringList QSOsAnteriores(Programa &p, const QString &nombreLog, const QString &senal) {
    // The call is compared as a value: "%" and "_" are characters like any other.
    QSqlQuery q = p.base().ejecutar(
        QStringLiteral("SELECT MyCall, Estacion, Banda, Modo, Fecha, Hora FROM Tabla1 "
                       "WHERE \"Nombre Log\"=? AND Modo<>'' AND substr(Estacion, 1, length(?))=? COLLATE NOCASE "
                       "ORDER BY " FECHA_ORDEN ", Hora, id"),
        {nombreLog, senal, senal});
    QStringList lineas;
    while (q.next())
        lineas << LineaQSOAnterior(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
    return lineas;
}

void MostrarQSOsAnteriores(Programa &p) {
    const QString senal = p.form1().Corresponsal->text();
    Form17 &f = p.form17();
    // The list is cleared and given its header before the query, so a failed or empty query
    // returns without opening the window.
    f.List1->clear();
    f.List1->addItem(EncabezadoQSOsAnteriores());
    QStringList lineas;
    // An ErrorBase from the store is shown as a message, and the window is not opened.
    try {
        lineas = QSOsAnteriores(p, p.NombreLogActual, senal);
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
        return;
    }
    if (lineas.isEmpty()) {
        aviso(p.dialogos(), QStringLiteral("Sin QSOs con ") + senal);
        return;
    }
    f.List1->addItems(lineas);
    f.setWindowTitle(senal);
    f.exec();
}

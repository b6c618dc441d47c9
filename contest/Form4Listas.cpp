// The contest window's lists: the column widths of the QSO list, the master-check box and
// the record editor opened from the list.
#include "Form4.h"
#include "ListaConcurso.h"
#include "app/Programa.h"
#include "contestadmin/Form7.h"
#include "logstore/BaseDatos.h"
#include "platform/Runtime.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeView>

// The widths are kept in twips so that aplicarAnchos can apply them again later without the
// caller.
void Form4::anchosLista(const QList<int> &twips) {
    anchosTwips_ = twips;
    aplicarAnchos();
}

void Form4::aplicarAnchos() {
    QList<int> anchos;
    // 15 twips to a pixel, so 1500 twips become 100 pixels before the zoom is applied.
    for (int w : anchosTwips_)
        anchos << w / 15;
    AjustarColumnas(ListView2, anchos, ZoomDe(this));
    // A width of 0 hides that column instead of squeezing it.
    for (int i = 0; i < anchosTwips_.size(); ++i)
        ListView2->setColumnHidden(i, anchosTwips_[i] == 0);
}

// ---------------------------------------------------------------------------------------------
// Master check

void Form4::MCheck_DblClick(const QPoint &pos) {
    // The line under the pointer gives the item of List1; below the last candidate, nothing.
    const QTextBlock b = MCheck->cursorForPosition(pos).block();
    // The block's rectangle is in document coordinates; shifting it by the scroll position puts it
    // in viewport coordinates, the same as pos.
    const QRectF r = MCheck->document()->documentLayout()->blockBoundingRect(b).translated(
        0, -MCheck->verticalScrollBar()->value());
    const int linea = b.blockNumber();
    // A click below the last line of text, or on a line that has no List1 item, does nothing.
    if (pos.y() > r.bottom() || linea >= List1->count())
        return;
    // Line breaks are stripped from the candidate before it becomes the call. The focus then moves
    // on to the received serial.
    Corresponsal->setText(QString(List1->item(linea)->text()).remove('\n'));
    RSR->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Record editor

void Form4::ListView2_DblClick() {
    // SuspenderCambioModo is raised before anything else and lowered again on every path that does
    // not open the editor.
    p_.SuspenderCambioModo = true;
    const QModelIndexList sel = ListView2->selectionModel() ? ListView2->selectionModel()->selectedRows()
                                                            : QModelIndexList();
    if (sel.isEmpty()) {
        p_.SuspenderCambioModo = false;
        return;
    }
    const int fila = sel.first().row();
    RegistroParaEditar r;
    // The list's columns are read by position: 1 id, 2 band, 3 mode, 4 date, 5 time, 6 own call, 8
    // sent serial, 9 station, 11 received serial.
    r.id = QString::number(rt::valEntero(modelo->celda(fila, 1)));
    r.banda = modelo->celda(fila, 2);
    r.modo = modelo->celda(fila, 3);
    r.fecha = modelo->celda(fila, 4);
    r.hora = modelo->celda(fila, 5);
    r.micall = modelo->celda(fila, 6);
    r.rse = modelo->celda(fila, 8);
    r.estacion = modelo->celda(fila, 9);
    r.rsr = modelo->celda(fila, 11);
    r.concurso = Label2->text();
    r.tipo = Label3->text();
    // The position is shown 1-based, so the first row is "1".
    r.posicion = QString::number(fila + 1);
    try {
        // The frequency is not a list column, so it is read from Tabla2 by id. When no row is
        // found it stays empty.
        QSqlQuery q = p_.base().ejecutar(QStringLiteral("SELECT Frecuencia FROM Tabla2 WHERE id=?"), {r.id.toLongLong()});
        if (q.next())
            r.frecuencia = q.value(0).toString();
    } catch (const ErrorBase &e) {
        p_.SuspenderCambioModo = false;
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    Form7 &f7 = p_.form7();
    f7.llenar(r);
    mostrarModal(f7);
}

// Opens the newest QSO of this contest, meaning the highest id whose mode is not empty. Unlike
// ListView2_DblClick, SuspenderCambioModo is only raised once the read has succeeded.
void Form4::EditarUltimoQSOConcurso() {
    RegistroParaEditar r;
    try {
        QSqlQuery q = p_.base().ejecutar(
            QStringLiteral("SELECT id, Banda, Modo, Fecha, Hora, MyCall, RSE, Estacion, RSR, Frecuencia FROM Tabla2 "
                           "WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id DESC LIMIT 1"),
            {Label2->text()});
        if (!q.next())
            return; // no QSO yet: nothing to open
        r.id = q.value(0).toString();
        r.banda = q.value(1).toString();
        r.modo = q.value(2).toString();
        r.fecha = q.value(3).toString();
        r.hora = q.value(4).toString();
        r.micall = q.value(5).toString();
        r.rse = q.value(6).toString();
        r.estacion = q.value(7).toString();
        r.rsr = q.value(8).toString();
        r.frecuencia = q.value(9).toString();
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    r.concurso = Label2->text();
    r.tipo = Label3->text();
    r.posicion = QStringLiteral("1");
    p_.SuspenderCambioModo = true;
    Form7 &f7 = p_.form7();
    f7.llenar(r);
    mostrarModal(f7);
}

// The contest window's menu "Operaciones": master-list update, exports and import, transfer
// to the main log and deletion of the contest.
#include "Form4.h"
#include "ActualizacionMaster.h"
#include "Transferencia.h"
#include "app/Programa.h"
#include "contestadmin/ExportarConcurso.h"
#include "contestadmin/ImportarCabrillo.h"
#include "logstore/BaseDatos.h"
#include "logstore/PaginaLog.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

// ---------------------------------------------------------------------------------------------
// Menu

void Form4::amc_Click() { ActualizarMaster(p_); }

// The menu entries run the same handlers as the window's buttons, so each operation has a single
// body.
void Form4::tbp_Click() { Command4_Click(); }

void Form4::elo_Click() { Command3_Click(); }

void Form4::eca_Click() { Command1_Click(); }
void Form4::ead_Click() { Command2_Click(); }
void Form4::IMP_C_FT8_Click() { ImportarCabrilloFT8(p_); }
void Form4::Command1_Click() { ExportarCabrillo(p_, Label2->text(), Text2->text()); }
void Form4::Command2_Click() { ExportarAdifConcurso(p_, Label2->text(), Text2->text()); }

void Form4::Command4_Click() {
    const QString concurso = Label2->text();
    const QString log = p_.form1().Frame1->title();
    // A count of 0 in Label9 stops the transfer before any question is asked.
    if (rt::valEntero(Label9->text()) == 0) {
        p_.dialogos().message(QStringLiteral("el log de concurso ") + concurso +
                                  QStringLiteral(" no tiene QSOs para pasar al log Base ") + log,
                              MsgStyle::Information);
        return;
    }
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral("Pasa el log de concurso ") + concurso + QStringLiteral(" con ") +
                                         Label9->text() + QStringLiteral("\r\nal log base ") + log + '?'))
        return;
    ResultadoTransferencia r;
    // The wait cursor is restored on both the failing and the succeeding path, before any message
    // is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        r = TransferirConcurso(p_, concurso);
    } catch (const ErrorBase &e) {
        QApplication::restoreOverrideCursor();
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    QApplication::restoreOverrideCursor();
    // The main list is cleared and page 1 of the current log is loaded again. A failed reload is
    // reported, but the copied and duplicate counts are still shown.
    p_.form1().ListView2->clear();
    try {
        CargarPaginaLog(p_, p_.NombreLogActual, 1);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    p_.dialogos().message(QStringLiteral("Transferencia:\r\nCopiados: ") + QString::number(r.copiados) +
                              QStringLiteral("\r\nDuplicados: ") + QString::number(r.duplicados),
                          MsgStyle::Information);
}

// The contest is deleted only after confirmation. If the deletion fails, the window stays as it
// was.
void Form4::Command3_Click() {
    const QString concurso = Label2->text();
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral("Elimina log ") + concurso + '?'))
        return;
    try {
        BorrarConcurso(p_, concurso);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    Label2->clear();
    aPantallaCompleta();
    // The window goes without its closing questions and is loaded afresh for the next contest.
    saliendo_ = true;
    descargaPendiente = true;
    reject();
}

/*
 * Imports a Cabrillo file into the contest open in Form4. The own call, contest name and type are
 * taken from Form4's widgets. Every line is upper-cased and only the QSO lines are parsed, all
 * inside a single database transaction. A line with too few columns or a different own call stops
 * the import but keeps the QSOs added before it. Duplicates already in the contest are counted and
 * skipped. A database error undoes the whole run and reloads the contest list. The messages come
 * after the transaction, so none of them opens while it is still running.
 */
#include "ImportarCabrillo.h"

#include "Cabrillo.h"
#include "LecturaTexto.h"
#include "app/Programa.h"
#include "contest/Cabrillo.h"
#include "contest/Form4.h"
#include "contest/ListaConcurso.h"
#include "contest/RegistrosConcurso.h"
#include "logstore/Duplicados.h"
#include "platform/Runtime.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

namespace {
// Title of every message box this import shows.
const QString kTitulo = QStringLiteral("Corvalen te informa");
}

void ImportarCabrilloFT8(Programa &p) {
    Dialogs &d = p.dialogos();
    // The bracket patterns accept the extensions in any letter case, such as .LOG, .Log or .cbr.
    const auto elegido = d.openFile(QStringLiteral("Incluir Cabrillo ..."),
                                    QStringLiteral("Cabrillo (*.[lL][oO][gG] *.[cC][bB][rR] *.[tT][xX][tT])"));
    if (!elegido || elegido->isEmpty())
        return;
    const QString ruta = *elegido;
    QString error;
    const auto lineas = LeerLineasTexto(ruta, &error);
    if (!lineas) {
        d.message(QStringLiteral("No se pudo leer el archivo ") + ruta + QStringLiteral("\r\n") + error,
                  MsgStyle::Critical, MsgButtons::Ok, kTitulo);
        return;
    }
    Form4 &f4 = p.form4();
    const QString senal = f4.Text2->text();
    const QString concurso = f4.Label2->text();
    const QString tipo = f4.Label3->text();

    // vistas counts every QSO line met, including the one that stops the run. repetidas counts
    // only those skipped as duplicates.
    int vistas = 0, repetidas = 0;
    QString parada; // the message of a stop at a line
    MsgStyle estiloParada = MsgStyle::Information;
    QElapsedTimer reloj;
    reloj.start();
    try {
        p.base().transaccion([&] {
            for (const QString &linea : *lineas) {
                const QString l = rt::mayusculasCp1252(linea);
                if (!EsLineaQSOCabrillo(l))
                    continue;
                ++vistas;
                const auto q = QSODeCamposCabrillo(DividirLineaCabrillo(NormalizarLineaQSOCabrillo(l)));
                if (!q) {
                    parada = QStringLiteral("Al archivo ") + ruta + QStringLiteral("\r\nle faltan demasiadas columnas!");
                    estiloParada = MsgStyle::Critical;
                    return; // what was added stays
                }
                // The file's call is compared after upper-casing, against the own call exactly as
                // it stands in Form4's box.
                if (q->micall != senal) {
                    parada = q->micall + QStringLiteral(" no es la SD ") + senal;
                    return;
                }
                if (DuplicadoEnConcurso(p, {senal, q->estacion, q->fecha, q->hora, concurso, q->banda, q->modo, q->rse,
                                            q->rsr, {}, {}, {}, {}, {}},
                                        q->khz)) {
                    ++repetidas;
                    continue;
                }
                // Fields not set here stay empty strings. The contest name goes into both the log
                // name and PvO, and Form4's type label goes into vcNombreSat.
                QStringList v(vcCantidad);
                v[vcEstacion] = q->estacion;
                v[vcBanda] = q->banda;
                v[vcModo] = q->modo;
                v[vcRSE] = q->rse;
                v[vcRSR] = q->rsr;
                v[vcFecha] = q->fecha;
                v[vcHora] = q->hora;
                v[vcMiCall] = q->micall;
                v[vcFrecuencia] = q->khz;
                v[vcNombreLog] = concurso;
                v[vcPvO] = concurso;
                v[vcNombreSat] = tipo;
                GuardarQSOConcurso(p, v);
                // Form4's counter goes up by one for each stored QSO, so "12 QSOs" becomes "13
                // QSOs".
                f4.Label9->setText(QString::number(rt::valEntero(f4.Label9->text()) + 1) + QStringLiteral(" QSOs"));
                // The event loop is yielded to at most once per 100 ms of work, so a long file
                // does not freeze the window without yielding on every line.
                if (reloj.elapsed() >= 100) {
                    p.ceder();
                    reloj.restart();
                }
            }
        });
    } catch (const ErrorBase &e) {
        // Nothing of this run stays: the list shows the contest as stored.
        try {
            // A failure while reloading is swallowed, so the operator still gets the message
            // below.
            CargarListaConcurso(p, concurso);
        } catch (const ErrorBase &) {
        }
        d.message(QStringLiteral("No se pudo incluir el archivo ") + ruta +
                      QStringLiteral("; no se agregó ningún QSO.\r\n") + e.texto,
                  MsgStyle::Critical, MsgButtons::Ok, kTitulo);
        return;
    }
    // A stop message replaces the counts, so a run that stopped does not also report its
    // duplicates.
    if (!parada.isEmpty()) {
        d.message(parada, estiloParada, MsgButtons::Ok, kTitulo);
        return;
    }
    // A run that added every QSO line and skipped none shows no message at all.
    if (vistas == 0)
        d.message(QStringLiteral("No se encontraron QSOs en el archivo ") + ruta + QStringLiteral("\r\npara incluir!"),
                  MsgStyle::Information, MsgButtons::Ok, kTitulo);
    else if (repetidas > 0)
        d.message(QStringLiteral("No se agregaron ") + QString::number(repetidas) +
                      QStringLiteral(" QSOs por estar repetidos en ") + ruta,
                  MsgStyle::Information, MsgButtons::Ok, kTitulo);
}

/*
 * Checks on typed times, dates and signal reports, each giving 0 for valid and 1 otherwise, and
 * the pre-store check, which gives the first message to show. largoReporte sets the report length
 * for a mode, and reporteGuardable is the store-time test of one report; the Programa overloads
 * read the main window's fields and pass them on.
 */
#include "ValidacionesEntrada.h"

#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
int largoReporte(const QString &modo) {
    return (modo == QLatin1String("CW") || modo == QLatin1String("Sat CW")) ? 3 : 2;
}

// Passes for a length of exactly n, a first character read as 1 to 5 and a last one read as at
// least 1; for 3 characters the middle one is not checked.
bool reporteGuardable(const QString &r, int n) {
    if (r.size() != n)
        return false;
    const double primero = rt::val(r.left(1));
    return primero >= 1 && primero <= 5 && rt::val(r.right(1)) >= 1;
}
} // namespace

int ValidarHora(const QString &t) {
    // Digits on both sides: a time that cannot be read ("2a:30") is refused, never stored empty.
    static const QRegularExpression patron(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{2}:[0-9]{2}")));
    if (!patron.match(t).hasMatch())
        return 1;
    // Hours 00 to 23 and minutes 00 to 59, so "24:00" is refused.
    if (rt::val(t.mid(0, 2)) > 23 || rt::val(t.mid(3, 2)) > 59)
        return 1;
    return 0;
}

int ValidarFecha(const QString &d) {
    // Anchored to the whole text: "$" alone would also accept a line feed at its end.
    static const QRegularExpression patron(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{2}/[0-9]{2}/[0-9]{4}")));
    if (!patron.match(d).hasMatch())
        return 1;
    if (rt::val(d.mid(0, 2)) > 31 || rt::val(d.mid(3, 2)) > 12)
        return 1;
    // After the day and month bounds, rt::leerFecha must still give a valid date.
    return rt::leerFecha(d).isValid() ? 0 : 1;
}

int ValidarReporte(const QString &r, const QString &modo) {
    const int n = largoReporte(modo);
    if (r.size() != n)
        return 1;
    // Unlike the store-time test: for RS the first character must be 1 to 5, for RST the middle
    // one 1 to 9; the last must be at least 1 in both.
    if (n == 2) {
        const double a = rt::val(r.mid(0, 1));
        if (a < 1 || a > 5)
            return 1;
    } else {
        const double b = rt::val(r.mid(1, 1));
        if (b < 1 || b > 9)
            return 1;
    }
    return rt::val(r.right(1)) >= 1 ? 0 : 1;
}

int ValidarReportePrincipal(Programa &p, const QString &r) { return ValidarReporte(r, p.form1().Combo1->currentText()); }

// Accepts any report.
int ValidarReporteEditor(const QString &) { return 0; }

QString ValidarAntesDeGuardar(const QString &corresponsal, const QString &rsr, const QString &rse, const QString &modo) {
    if (corresponsal.isEmpty())
        return QStringLiteral("Falta el Corresponsal!");
    const int n = largoReporte(modo);
    if (!reporteGuardable(rsr, n))
        return QStringLiteral("Reporte Recibido no válido!");
    if (!reporteGuardable(rse, n))
        return QStringLiteral("Reporte Enviado no válido!");
    return {};
}

QString ValidarAntesDeGuardar(Programa &p) {
    Form1 &f = p.form1();
    return ValidarAntesDeGuardar(f.Corresponsal->text(), f.RSR->text(), f.RSE->text(), f.Combo1->currentText());
}

// Pads to one more than w: "ab" with w 4 gives "ab" and three spaces, 5 characters; a text longer
// than w comes back unchanged.
QString RellenarEspacios(const QString &s, int w) {
    if (s.size() > w)
        return s;
    return s + QString(w - s.size() + 1, ' ');
}

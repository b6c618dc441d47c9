#pragma once
// Rules of the main window's QSO entry panel, free of widgets: key filters, the checks and
// rewrites made when a field is left, the default reports and the station's clock offset.
#include <QChar>
#include <QDateTime>
#include <QString>
#include <optional>

class Programa;

// Key filters of the entry fields. Every filter lets Backspace and "?" through. A letter is
// upper-cased only where its upper case is a Windows-1252 character ("µ" stays as typed).
enum class FiltroCampo {
    Senal,      // letters (upper-cased), digits, "/"
    Fecha,      // digits, "/"
    Hora,       // digits, ":"
    Digitos,    // digits (kHz, page number)
    Grilla,     // letters (upper-cased), digits
    Referencia, // anything, letters upper-cased (SOTA and POTA references)
};

// The character to insert for a typed one, or nothing when the field swallows it.
std::optional<QChar> FiltrarCaracter(FiltroCampo filtro, QChar c);

// A call needs at least one letter A-Z and one digit.
bool PareceSenalDistintiva(const QString &senal);
QString MensajeSenalInvalida(const QString &senal);

// A date whose year part reads as 0 gets the year 2000 ("05/03/" becomes "05/03/2000").
QString CompletarAnio(const QString &fecha);
QString MensajeFechaInvalida(const QString &fecha);
// A text that reads as a time of day is rewritten "hh:mm" ("9:5" becomes "09:05"); digits alone stay.
QString NormalizarHora(const QString &hora);
QString MensajeHoraInvalida(const QString &hora);
QString MensajeReporteInvalido(const QString &reporte);
// The kHz part padded on the right to three digits ("5" becomes "500").
QString RellenarKhz(const QString &khz);
// The grid after the edit rule: a last character out of place is removed.
QString AplicarReglaGrilla(const QString &grilla);
bool LargoDeGrillaValido(const QString &grilla);

// "599" for CW and "Sat CW", else "59".
QString ReporteInicial(const QString &modo);

// The settings' UTC difference in hours (local minus UTC), with its sign; 0 when it is no number.
int DiferenciaUTC(const QString &texto);
// A wall-clock time cut to the minute and shifted by hours, free of any time zone rule.
QDateTime HoraDePared(const QDateTime &local, int restarHoras);
QString TextoFechaCampo(const QDateTime &t);
QString TextoHoraCampo(const QDateTime &t);

// The country or province of a call for the panel's label ("Argentina" when the table has none).
QString TextoPais(Programa &p, const QString &senal);

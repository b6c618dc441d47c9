/*
 * Widget-free rules of the entry panel: key filtering, rewrites and checks made on leaving a
 * field, message texts, default reports and clock arithmetic. Each function takes and returns
 * plain values, and only TextoPais reaches the program, for the country table. The letter and
 * digit tests below accept only ASCII A-Z and 0-9, so a lower-case letter passes a filter only
 * after FiltrarCaracter has upper-cased it.
 */
#include "PanelEntrada.h"

#include "app/Programa.h"
#include "platform/Runtime.h"

#include <QTimeZone>

namespace {
bool letra(QChar c) { return c >= 'A' && c <= 'Z'; }
bool digito(QChar c) { return c >= '0' && c <= '9'; }
} // namespace

std::optional<QChar> FiltrarCaracter(FiltroCampo filtro, QChar tecleado) {
    // Backspace and "?" are returned before any filter or upper-casing, so every field accepts
    // them.
    if (tecleado == '\b' || tecleado == '?')
        return tecleado;
    // Upper-cased only where the upper case is a character the single-byte files can hold.
    const QChar c = rt::mayusculaCp1252(tecleado);
    switch (filtro) {
    case FiltroCampo::Senal:
        if (letra(c) || digito(c) || c == '/')
            return c;
        break;
    case FiltroCampo::Fecha:
        if (digito(c) || c == '/')
            return c;
        break;
    case FiltroCampo::Hora:
        if (digito(c) || c == ':')
            return c;
        break;
    case FiltroCampo::Digitos:
        if (digito(c))
            return c;
        break;
    case FiltroCampo::Grilla:
        if (letra(c) || digito(c))
            return c;
        break;
    // References accept every character, upper-cased where possible.
    case FiltroCampo::Referencia:
        return c;
    }
    return std::nullopt;
}

bool PareceSenalDistintiva(const QString &senal) {
    bool hayLetra = false, hayDigito = false;
    for (QChar c : senal) {
        // Both flags are gathered over the whole text: "LU1ABC" passes, while "LUABC" and an empty
        // call do not.
        hayLetra = hayLetra || letra(c);
        hayDigito = hayDigito || digito(c);
    }
    return hayLetra && hayDigito;
}

QString MensajeSenalInvalida(const QString &senal) {
    return senal + QStringLiteral(" NO Parece ser una Señal distintiva Válida!");
}

QString CompletarAnio(const QString &fecha) {
    // Characters 6 to 9 are the year after "dd/mm/"; the day and month are kept as typed.
    if (rt::val(fecha.mid(6, 4)) == 0)
        return fecha.left(6) + QStringLiteral("2000");
    return fecha;
}

QString MensajeFechaInvalida(const QString &fecha) {
    return QStringLiteral("la Fecha ") + fecha + QStringLiteral(" no es válida!\r\n\r\nFormato: dd/mm/aaaa");
}

QString NormalizarHora(const QString &hora) {
    const QTime t = rt::leerHora(hora);
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : hora;
}

QString MensajeHoraInvalida(const QString &hora) {
    return QStringLiteral("la Hora ") + hora + QStringLiteral(" no es válida!\r\n\r\nFormato: hh:mm");
}

QString MensajeReporteInvalido(const QString &reporte) {
    return QStringLiteral("el Reporte ") + reporte + QStringLiteral(" no es válido!");
}

QString RellenarKhz(const QString &khz) {
    if (khz.size() >= 3)
        return khz;
    // Zeros fill to three characters: "12" becomes "120" and an empty text becomes "000"; longer
    // texts stay as they are.
    return khz + QString(3 - khz.size(), '0');
}

QString AplicarReglaGrilla(const QString &grilla) {
    const int n = static_cast<int>(grilla.size());
    if (n == 0)
        return grilla;
    const QChar ultimo = grilla[n - 1];
    // Only the last character is judged: positions 1, 2, 5 and 6 want a letter and the others a
    // digit, so "FF7A" becomes "FF7".
    const bool quiereLetra = n == 1 || n == 2 || n == 5 || n == 6;
    const bool bien = quiereLetra ? letra(ultimo) : digito(ultimo);
    return bien ? grilla : grilla.left(n - 1);
}

bool LargoDeGrillaValido(const QString &grilla) {
    const auto n = grilla.size();
    return n == 0 || n == 4 || n == 6;
}

QString ReporteInicial(const QString &modo) {
    return (modo == QLatin1String("CW") || modo == QLatin1String("Sat CW")) ? QStringLiteral("599")
                                                                             : QStringLiteral("59");
}

int DiferenciaUTC(const QString &texto) {
    QString t = texto.trimmed();
    int signo = 1;
    if (t.startsWith('-') || t.startsWith('+')) {
        signo = t.startsWith('-') ? -1 : 1;
        // The sign is stripped before the number is read, so "-3" gives -3 and "+5" gives 5.
        t = t.mid(1);
    }
    return signo * static_cast<int>(rt::val(t));
}

QDateTime HoraDePared(const QDateTime &local, int restarHoras) {
    // Arithmetic on the bare date and time: a daylight-saving rule of the computer's zone must not
    // move the station's clock.
    const QTime t = local.time();
    // Seconds are dropped and the value is marked UTC so the hour shift is plain arithmetic: 00:30
    // less 3 hours gives 21:30 of the day before.
    const QDateTime pared(local.date(), QTime(t.hour(), t.minute()), Qt::UTC);
    return pared.addSecs(-static_cast<qint64>(restarHoras) * 3600);
}

QString TextoFechaCampo(const QDateTime &t) { return t.date().toString(QStringLiteral("dd/MM/yyyy")); }
QString TextoHoraCampo(const QDateTime &t) { return t.time().toString(QStringLiteral("HH:mm")); }

QString TextoPais(Programa &p, const QString &senal) {
    const QString pais = PaisDeSenal(p, senal);
    return pais.isEmpty() ? QStringLiteral("Argentina") : pais;
}

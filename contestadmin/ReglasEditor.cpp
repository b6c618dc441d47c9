/*
 * Holds the key filters and box checks of the contest record editor. Each check returns its
 * messages in the order they are shown, and an empty list means the box passes.
 */
#include "ReglasEditor.h"

#include "platform/Runtime.h"

QChar FiltrarTeclaConcurso(QChar c, TeclaConcurso t) {
    const QChar u = c.toUpper();
    const bool letra = u >= u'A' && u <= u'Z';
    const bool digito = u >= u'0' && u <= u'9';
    switch (t) {
    case TeclaConcurso::Senal:
        return (letra || digito || u == u'/' || u == u'?') ? u : QChar();
    case TeclaConcurso::Digitos:
        return (digito || u == u'?') ? u : QChar();
    case TeclaConcurso::Intercambio:
        return (letra || digito || u == u'?') ? u : QChar();
    }
    return QChar();
}

TeclaConcurso TeclaIntercambio(const QString &tipo) {
    // Only the "Incremental" type limits the exchange boxes to digits and "?".
    return tipo == QLatin1String("Incremental") ? TeclaConcurso::Digitos : TeclaConcurso::Intercambio;
}

QStringList PruebaKHzConcurso(const QString &texto) {
    // The box holds kHz, which is turned into MHz here. "7050" gives 7.05 and passes, while
    // "200000" gives 200 and fails. Text that reads as 0 asks for a frequency.
    const double mhz = rt::val(texto) / 1000.0;
    if (mhz == 0)
        return {QStringLiteral("Ingrese la frecuencia en KHZ!")};
    if (mhz < 1 || mhz > 150)
        return {texto + QStringLiteral(" KHz NO ES BANDA DE CONCURSO!")};
    return {};
}

QStringList PruebaFechaConcurso(const QString &texto) {
    QStringList m;
    if (texto.size() != 8)
        m << QStringLiteral("Error en la fecha, el formato es AAAAMMDD!");
    // A text of the wrong length still gets the day and month checks. The month is checked only
    // when the day is within 1 to 31.
    const long long dia = rt::valEntero(texto.mid(6, 2));
    const long long mes = rt::valEntero(texto.mid(4, 2));
    if (dia < 1 || dia > 31)
        m << QStringLiteral("Error en la fecha, día ") + QString::number(dia) + u'!';
    else if (mes < 1 || mes > 12)
        m << QStringLiteral("Error en la fecha, mes ") + QString::number(mes) + u'!';
    return m;
}

QStringList PruebaHoraConcurso(const QString &texto) {
    QStringList m;
    if (texto.size() != 4)
        m << QStringLiteral("Error en la HORA, formato HHMM!");
    const long long hora = rt::valEntero(texto.left(2));
    const long long minutos = rt::valEntero(texto.right(2));
    // The hours and the minutes are checked separately, so "2460" gives two messages.
    if (hora > 23)
        m << QStringLiteral("Error en la HORA ") + QString::number(hora) + u'!';
    if (minutos > 59)
        m << QStringLiteral("Error en los MINUTOS ") + QString::number(minutos) + u'!';
    return m;
}

#pragma once
// Expanding the contest macros into the text handed to the keyer. Plain functions: the window
// gathers its fields into DatosMacro and appends the result to the transmit buffer.
#include <QString>
#include <QStringList>

struct DatosMacro {
    QStringList macros;   // the seven macros, F1 to F7
    QString miSenal;      // own call
    QString suSenal;      // worked call
    QString serie;        // the sent-exchange field
    QString tipoSerie;    // "Incremental" or "Fija"
    bool numerosCortos = true; // "0T-9N"
    QString SenalESM;     // the remembered call and exchange
    QString SerieESM;
};

// The report " 599 ", with cut numbers " 5NN ".
QString ReporteMacro(bool cortos);
// The sent exchange: padded to three digits in "Incremental" contests, then cut numbers.
QString SerieParaEnviar(const QString &serie, const QString &tipoSerie, bool cortos);
// The text of macro indice + 1 (0 to 6), or of the call-and-exchange expansion (7).
QString TextoDeMacro(int indice, const DatosMacro &d);
// The resend of a remembered call and exchange: call, report and exchange, blanks between.
QString TextoIntercambio(const QString &llamada, const QString &serie, bool cortos);

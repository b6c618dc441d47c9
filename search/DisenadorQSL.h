#pragma once
// The hand-off of an edited QSO to the QSL-card designer program (Tavrin): the program must
// be there and hold a design for the own call; it is started with the QSO on its command
// line, and the card it is expected to write can be opened.
//
// Its places are settings kept in disenador.cfg in the program folder, one "key=value" a
// line (Windows-1252, CR LF):
//   Programa=<the designer program>          default <program folder>/Tavrin/Tavrin.exe
//   Disenos=<folder of the *.qsl designs>    default <program folder>/Tavrin/MisQSLs
//   Salida=<folder of the finished cards>    default <program folder>/Tavrin/Salida
// The file is written with the defaults when it is missing, so the operator can edit it.
#include <QString>
#include <QStringList>
#include <optional>

class Programa;

struct ConfigDisenador {
    QString programa;
    QString disenos;
    QString salida;
};
ConfigDisenador ConfigDisenadorPorDefecto(const QString &carpetaPrograma);
ConfigDisenador LeerConfigDisenador(const QString &carpetaPrograma);

// The editor's fields that the designer gets.
struct QSOParaTarjeta {
    QString micall;   // Text1
    QString estacion; // Text2
    QString fecha;    // Text4, "dd/mm/yyyy"
    QString hora;     // Text5
    QString modo;     // Combo2
    QString banda;    // Label11
    QString reporte;  // Text6, sent report
    QString satelite; // Text12
    QString obs;      // Text8
};

// The one command-line argument: "Tavri$de=...$para=...$fecha=...$hora=...$modo=...$banda=...
// $reporte=...$sat=...$nota=...", the values as the fields hold them (the satellite upper-cased).
QString ArgumentoDisenador(const QSOParaTarjeta &q);
// The card the designer is expected to write: the worked call with "_" for "/", "_", the date
// without "/", ".jpg".
QString NombreTarjeta(const QString &estacion, const QString &fecha);
// The first design (in name order) with a "SuCall=" line equal to the own call; nothing when
// there is none.
std::optional<QString> DisenoParaSenal(const QString &carpetaDisenos, const QString &micall);

// The QSL button: checks, starts the designer and offers to open the card.
void EntregarADisenadorQSL(Programa &p, const QSOParaTarjeta &q);
// The same from the QSO editor's fields (Form5.Command4_Click).
void TarjetaQSLDelEditor(Programa &p);

#pragma once
// Building the requests of the online services and reading their replies, free of windows.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextOption>
#include <QUrl>

// The percent-encoding of an account password: "%" and the 18 reserved characters
// ! * ' ( ) ; : @ & = + $ , / ? # [ ] become "%" and two upper-case hex digits, "%" first.
// Every other character passes unchanged.
QString CodificarURL(const QString &clave);

// A value of a query, percent-encoded: every character but the unreserved ones of RFC 3986,
// as UTF-8.
QByteArray ValorConsulta(const QString &valor);
// A password as a value of a query: CodificarURL first, then what it leaves outside the
// unreserved set encoded once (its own escapes untouched), so the server decodes what was typed.
QByteArray ValorClave(const QString &clave);

struct ParConsulta {
    QString clave;
    QString valor;
    bool esClave = false; // a password: encoded with ValorClave
};

// base + ruta (which ends in "?" when pares follow) + the pairs "clave=valor" joined by the
// separator, every value encoded. The result keeps the escapes as built.
QUrl ArmarPedido(const QString &base, const QString &ruta, const QList<ParConsulta> &pares = {},
                 char separador = '&');

// The text of a reply as it stands, tags included: the charset of the Content-Type, else the
// one of the XML declaration, else UTF-8.
QString TextoDeXml(const QByteArray &cuerpo, const QByteArray &tipo);
// The text between the first <etiqueta> and the first </etiqueta> that follows it
// (case-sensitive), with its XML entity references decoded; presente tells whether the
// closing tag was found (the value is empty without it).
QString ValorEtiqueta(const QString &texto, const QString &etiqueta, bool *presente = nullptr);
// The wrap a text box needs for a reply text: anywhere when it holds a run without blanks
// longer than a few lines (word wrap looks for such a run's end again on each of its lines, in
// time that grows with the square of its length), else at word ends.
QTextOption::WrapMode AjusteDeLineas(const QString &texto);
// Decodes &lt; &gt; &amp; &quot; &apos; and numeric references; others stay as they are.
QString DecodificarEntidades(const QString &texto);

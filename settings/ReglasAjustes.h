#pragma once
// Rules of the settings window that need no window: key filters, the grid locator edit rule
// and the account test's request and reply.
#include <QByteArray>
#include <QChar>
#include <QString>

// Key filters: the character to insert (upper-cased), or a null QChar to drop the key.
// Backspace (8) always passes.
QChar FiltroSenal(QChar c);      // callsigns: A-Z, 0-9, "/", "?"
QChar FiltroDiferencia(QChar c); // UTC difference: 0-9, "-", "?"
QChar FiltroGrid(QChar c);       // grid locator: A-Z, 0-9, "?"

// The grid edit rule, one step: the text without its last character when that character
// breaks the rule for its position (letters at 1, 2, 5, 6; digits at 3, 4 and beyond), else
// the text unchanged.
QString CorregirGrid(const QString &texto);
// A grid of 0 or 6 characters passes the length check.
bool LargoGridValido(const QString &texto);

// A value of the account test's query, percent-encoded (UTF-8; every reserved character,
// "%" and blanks included).
QString CodificarValorConsulta(const QString &valor);
// The account test's request: base + "/php/corvalen_c2.php?user=...&pass=...&micall=...".
QString UrlPruebaCuenta(const QString &base, const QString &usuario, const QString &clave, const QString &senal);
// The text of a reply page: the body of an HTML page as plain text (a reply of no stated type
// that starts with "<" counts as HTML), any other reply as it is. Linear in the reply's length.
QString TextoDeRespuesta(const QByteArray &cuerpo, const QByteArray &tipo);

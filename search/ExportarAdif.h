#pragma once
// The ADIF 3.04 file of the search list: the listed rows (FilaQSO cells) as written records.
// Text is single-byte Windows-1252 with CR LF line ends; every field length counts the bytes
// of its value in that code page.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The PROGRAMID of every ADIF file this program writes.
inline constexpr const char *kProgramaAdif = "Corvalena Pellmar";

// "<NAME:n>value".
QString CampoAdif(const QString &nombre, const QString &valor);
// The five header lines.
QStringList CabeceraAdif(const QString &version, const QDateTime &utc);
// The record line of one list row (22 cells), "<EOR>" included. Nothing, with the reason in
// error, when the row cannot be written (its date cell is no date).
std::optional<QString> RegistroAdif(const QStringList &fila, bool qslmsg, QString *error = nullptr);

// Writes the header, the records of rows 0 to n - 1 (given by fila) and "<EOF>" to ruta. The
// file is made under a temporary name and put in place only when complete: on failure ruta
// is left as it was and error tells why.
bool EscribirAdif(const QString &ruta, int n, const std::function<QStringList(int)> &fila, bool qslmsg,
                  const QString &version, const QDateTime &utc, QString *error = nullptr);

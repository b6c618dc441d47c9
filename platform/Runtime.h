#pragma once
// Runtime conventions shared by every subsystem: reading a text by its leading number, the
// blank-padded numbers of the print statement, day/month/year dates, and the single-byte
// (Windows-1252) text files with CR LF line ends.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace rt {

// Leading number of a text: leading blanks skipped, digits and one "." read, reading stops at
// the first other character; no leading number reads as 0.
double val(const QString &text);
// Whole part of val(), for texts read as integers.
long long valEntero(const QString &text);

// A number as the print statement writes it: a blank (or "-") before and a blank after.
QString numeroImpreso(long long n);

// Day/month/year texts ("dd/mm/yyyy"); a date that is not a real calendar date gives an invalid QDate.
QDate leerFecha(const QString &dmy);
QString textoFecha(const QDate &d);
// "hh:mm" or "hh:mm:ss"; invalid QTime when it does not read as a time.
QTime leerHora(const QString &text);

// Windows-1252 conversions. Characters that the code page lacks become "?", a C1 control whose
// byte the code page reads as a printable character ("€" for U+0080) too; the controls of the
// five undefined bytes travel as those bytes.
QByteArray aCp1252(const QString &text);
// Appends the code page bytes of text to out (one byte a character, as aCp1252 gives them); true
// when they do not read back through deCp1252 as the text (a "?" written in its place).
bool anexarCp1252(QByteArray &out, QStringView text);
QString deCp1252(const QByteArray &bytes);
// Length of a text in bytes of the code page: one byte a UTF-16 unit.
int largoCp1252(const QString &text);
// True when the code page holds the character (it comes back unchanged from its byte).
bool enCp1252(QChar c);
// The character upper-cased when its upper case is one character the code page holds ("ÿ"
// gives "Ÿ"); else the character as it is ("µ" stays: its upper case "Μ" is Greek).
QChar mayusculaCp1252(QChar c);
QString mayusculasCp1252(const QString &text);

// Reads a text file of the program folder line by line (CR LF, LF or CR ends a line).
std::optional<QStringList> leerLineas(const QString &path);
// Writes lines, each followed by CR LF, replacing the whole file. With privado the file is
// readable by its owner only. The file is written under a temporary name and put in place
// only when complete, so a failure never leaves it half written.
bool escribirLineas(const QString &path, const QStringList &lines, bool privado = false,
                    QString *error = nullptr);
// Writes all the bytes to an open file, writing again after a short write, until every byte is
// written or a write fails; false then, with the system's reason ("No space left on device").
// Open a QSaveFile unbuffered for this: a buffered QSaveFile may lose a failed last flush in commit().
bool escribirTodo(QFileDevice &f, const char *datos, qint64 largo, QString *error = nullptr);
// Replaces a whole file with the bytes given, or leaves the old one in place: every write, the
// flush and the size on disk are checked before the new file takes the old one's name.
bool escribirArchivo(const QString &path, const QByteArray &data, bool privado = false, QString *error = nullptr);

} // namespace rt

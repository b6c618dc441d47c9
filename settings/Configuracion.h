#pragma once
// config.ini: the station settings, written from and read into the settings window.
#include <QString>
#include <stdexcept>

class Programa;
class QLineEdit;

// A settings file that cannot be read or written; texto holds the reason.
class ErrorArchivo : public std::runtime_error {
public:
    explicit ErrorArchivo(const QString &text) : std::runtime_error(text.toStdString()), texto(text) {}
    QString texto;
};

// Writes config.ini from the settings window and the globals; refreshes the main window's
// station labels. A current log whose name the file cannot hold is left out: LogenUso keeps
// naming p.LogEnConfig. The own call and the operator are upper-cased where the code page
// holds the upper case. Throws ErrorArchivo when a value cannot be written on its line as it is
// (a line break, a character outside the code page, too long: the message names the setting)
// or the file cannot be written; the file is then left as it was. Throws ErrorBase when the
// first log cannot be registered.
void GuardarConfig(Programa &p);
// Reads config.ini into the settings window and the globals; refreshes the same labels. A key
// counts only at the start of its line. A current log whose name the file cannot hold stays
// current. Throws ErrorArchivo when the file is missing or unreadable (after the fixed lists
// are filled).
void LeerConfig(Programa &p);
// Scrambles (decodificar false) or unscrambles a password with a key, character by character
// in the single-byte code page.
QString CodificarClave(const QString &texto, const QString &clave, bool decodificar);

// True when config.ini can carry the value and give it back unchanged: characters of its
// single-byte code page only, no line break, and no longer than the reader takes.
bool ConfigPuedeGuardar(const QString &valor, int largo = 100);
// True when config.ini can name this log as the one in use: a name it can carry. The rows
// without a log name are no log it may name.
bool ConfigGuardaLog(const QString &nombre);
// A character config.ini carries on a line and gives back: no control character (line breaks
// among them), one of its code page. A box whose value the file keeps takes no other.
bool CabeEnElArchivo(QChar c);

// The online log service's address used when config.ini gives none.
QString UrlServicioIncorporada();

// The scrambler key: the first line of clave.cfg in the program folder when that file holds
// one, else the key every earlier file was written with.
QString ClaveCifrado(Programa &p);
QString ClaveCifradoPorDefecto();

// A password as config.ini stores it. Passwords whose scrambled form the one-line format
// cannot carry back unchanged (CR or LF, characters outside the code page, code 255) are
// stored as ESC followed by the hex digits of their scrambled UTF-8 bytes.
QString ClaveAlArchivo(const QString &clave, const QString &llave, bool puedeEstarEnClaro = false);
// The password of a config.ini value. With puedeEstarEnClaro, a value written in clear text
// by earlier releases is recognised and taken as it is.
QString ClaveDelArchivo(const QString &valor, const QString &llave, bool puedeEstarEnClaro = false);

/*
 * Runtime text helpers: forgiving number, date and time parsing, the Windows-1252 byte encoding
 * the program's files use, upper case that stays within that encoding, and line files read and
 * written through it. Reading splits on CR, LF or CRLF and decodes each line; writing encodes each
 * line, ends it with CRLF and replaces the file through QSaveFile only after its bytes are forced
 * to disk and their count checked. Both encoding directions rest on the single table kAlto.
 */
#include "Runtime.h"

#include <QFile>
#include <QSaveFile>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace rt {

// Reads the leading number after spaces and tabs: digits with at most one point, stopping at the
// first other character and reading no sign, e.g. "  12.5kHz" gives 12.5, while "-3" and "." give
// 0.
double val(const QString &text) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    QString digits;
    bool point = false;
    for (; i < n; ++i) {
        QChar c = text[i];
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == '.' && !point) {
            point = true;
            digits += c;
        } else
            break;
    }
    if (digits.isEmpty() || digits == ".")
        return 0.0;
    return digits.toDouble();
}

// Floored before the cast, e.g. "7.9" gives 7.
long long valEntero(const QString &text) { return static_cast<long long>(std::floor(val(text))); }

// A non-negative number gets a leading space where a minus would stand and every number a trailing
// one: 5 gives " 5 ", -5 gives "-5 ".
QString numeroImpreso(long long n) {
    if (n < 0)
        return QString::number(n) + ' ';
    return ' ' + QString::number(n) + ' ';
}

QDate leerFecha(const QString &dmy) {
    const QStringList p = dmy.trimmed().split('/');
    // Anything but three slash-separated integers gives a null date.
    if (p.size() != 3)
        return {};
    bool a = false, b = false, c = false;
    int d = p[0].toInt(&a), m = p[1].toInt(&b), y = p[2].toInt(&c);
    if (!a || !b || !c)
        return {};
    // A year of one or two digits is windowed: below 30 into the 2000s, otherwise the 1900s, so
    // "1/2/05" is 2005 and "1/2/95" is 1995.
    if (p[2].size() <= 2)
        y += (y < 30 ? 2000 : 1900);
    return QDate(y, m, d);
}

QString textoFecha(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Takes two or three colon-separated integers, seconds defaulting to 0, e.g. "12:30" is 12:30:00;
// any other shape gives a null time.
QTime leerHora(const QString &text) {
    const QStringList p = text.trimmed().split(':');
    if (p.size() < 2 || p.size() > 3)
        return {};
    bool a = false, b = false, c = true;
    int h = p[0].toInt(&a), m = p[1].toInt(&b), s = p.size() == 3 ? p[2].toInt(&c) : 0;
    if (!a || !b || !c)
        return {};
    return QTime(h, m, s);
}

namespace {
// Code points of bytes 0x80..0x9F in Windows-1252; 0 where the byte is undefined.
constexpr std::array<char16_t, 32> kAlto = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
} // namespace

// Appends one byte per UTF-16 unit and returns true when any character could not be kept: ASCII
// and U+00A0..U+00FF keep their value, table characters take their byte, anything else becomes
// '?'.
bool anexarCp1252(QByteArray &out, QStringView text) {
    const qsizetype inicio = out.size();
    // Every unit yields exactly one byte, so the space is made once and p fills it.
    out.resize(inicio + text.size());
    char *p = out.data() + inicio;
    bool distinto = false;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *p++ = static_cast<char>(u);
            continue;
        }
        if (u < 0xA0) { // undefined bytes travel through unchanged; the others would read back as another character
            const bool otro = kAlto[u - 0x80] != 0;
            *p++ = otro ? '?' : static_cast<char>(u);
            distinto = distinto || otro;
            continue;
        }
        char byte = '?';
        // A linear search of the table: the character's index i gives byte 0x80 + i.
        for (int i = 0; i < 32; ++i)
            if (kAlto[i] == u) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        distinto = distinto || byte == '?';
        *p++ = byte;
    }
    return distinto;
}

QByteArray aCp1252(const QString &text) {
    QByteArray out;
    anexarCp1252(out, text);
    return out;
}

// Table bytes decode to their characters; other bytes keep their value as the code point, so
// undefined bytes in 0x80..0x9F come back as the control characters anexarCp1252 lets through
// unchanged.
QString deCp1252(const QByteArray &bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0 && kAlto[b - 0x80] != 0)
            out.append(QChar(kAlto[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

// One byte per UTF-16 unit, so the encoded length is the string's size.
int largoCp1252(const QString &text) { return static_cast<int>(text.size()); }

// A character belongs to the encoding when it survives encoding and decoding unchanged, e.g. 'é'
// does, while a Greek letter comes back as '?'.
bool enCp1252(QChar c) {
    const QString s(c);
    return deCp1252(aCp1252(s)) == s;
}

QChar mayusculaCp1252(QChar c) {
    const QString arriba = QString(c).toUpper();
    // The upper case is kept only when it is one character still in the encoding, e.g. 'ß' becomes
    // "SS" and is left as it was.
    return arriba.size() == 1 && enCp1252(arriba[0]) ? arriba[0] : c;
}

QString mayusculasCp1252(const QString &text) {
    QString out(text);
    for (QChar &c : out)
        c = mayusculaCp1252(c);
    return out;
}

// Nothing when the file cannot be opened; an empty file gives an empty list. "a\n\nb" gives "a",
// "" and "b", and a final terminator adds no empty line.
std::optional<QStringList> leerLineas(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = f.readAll();
    QStringList lines;
    QByteArray cur;
    for (int i = 0; i < all.size(); ++i) {
        char c = all[i];
        if (c == '\r' || c == '\n') {
            lines << deCp1252(cur);
            cur.clear();
            // CR followed by LF counts as one break.
            if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
                ++i;
        } else
            cur.append(c);
    }
    if (!cur.isEmpty())
        lines << deCp1252(cur);
    return lines;
}

// Loops because a write may take fewer bytes than asked; a write of zero or less, or a device
// error, stops with the device's text or a fixed message.
bool escribirTodo(QFileDevice &f, const char *datos, qint64 largo, QString *error) {
    qint64 escritos = 0;
    while (escritos < largo) {
        const qint64 n = f.write(datos + escritos, largo - escritos);
        if (n <= 0 || f.error() != QFileDevice::NoError) {
            if (error)
                *error = f.error() != QFileDevice::NoError ? f.errorString()
                                                           : QStringLiteral("No se pudo escribir el archivo completo");
            return false;
        }
        escritos += n;
    }
    return true;
}

bool escribirArchivo(const QString &path, const QByteArray &data, bool privado, QString *error) {
    auto falla = [error](const QString &texto) {
        if (error)
            *error = texto;
        return false;
    };
    QSaveFile f(path);
    // Unbuffered: every write reaches the file at once, so a short one shows in its count.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return falla(f.errorString());
    // Set on the file being written, which takes the target's place on commit.
    if (privado)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The reason is read before cancelling: cancelWriting() puts its own in its place.
    QString motivo;
    if (!escribirTodo(f, data.constData(), data.size(), &motivo)) {
        f.cancelWriting();
        return falla(motivo);
    }
    // The bytes on disk must be all of them before the file takes the old one's place.
    struct stat st {};
    // The flush empties Qt's side, fsync forces the bytes to disk, and fstat's size must equal the
    // data's length.
    if (!f.flush() || f.error() != QFileDevice::NoError)
        motivo = f.errorString();
    else if (::fsync(f.handle()) != 0 || ::fstat(f.handle(), &st) != 0)
        motivo = QString::fromLocal8Bit(std::strerror(errno));
    else if (st.st_size != data.size())
        motivo = QStringLiteral("No se pudo escribir el archivo completo");
    if (!motivo.isEmpty()) {
        f.cancelWriting();
        return falla(motivo);
    }
    // The target is replaced only here; when writing was cancelled or commit fails the old file
    // stays as it was.
    if (!f.commit())
        return falla(f.errorString());
    return true;
}

// Each line, the last one included, is encoded and ended with CRLF; an empty list writes an empty
// file.
bool escribirLineas(const QString &path, const QStringList &lines, bool privado, QString *error) {
    QByteArray data;
    for (const QString &l : lines) {
        data += aCp1252(l);
        data += "\r\n";
    }
    return escribirArchivo(path, data, privado, error);
}

} // namespace rt

/*
 * Parses Cabrillo QSO lines into a fixed eleven-slot list and normalises a log file's line ends
 * before it is read. DividirLineaCabrillo squeezes blanks, cuts each field at the next blank and
 * fills in 599 reports for lines that carry none. CorregirFinDeLinea splits the file on CR and
 * rewrites it only when some line runs past 100 bytes.
 */
#include "Cabrillo.h"

#include "platform/Runtime.h"

#include <QFile>

QStringList DividirLineaCabrillo(const QString &linea) {
    QString l = linea;
    // Collapsing runs of blanks makes every blank a field separator, so field k is simply the text
    // after the k-th blank. Fields past the tenth are ignored and each field is capped at 100
    // characters.
    while (l.contains(QLatin1String("  ")))
        l.replace(QLatin1String("  "), QLatin1String(" "));
    while (l.endsWith(' '))
        l.chop(1);
    // Field k starts after the k-th blank; the text before the first blank is the tag.
    QStringList campo(11);
    int blancos = 0;
    for (int i = 0; i < l.size(); ++i) {
        if (l[i] != ' ')
            continue;
        ++blancos;
        if (blancos > 10)
            continue;
        int fin = int(l.indexOf(' ', i + 1));
        if (fin < 0)
            fin = int(l.size());
        campo[blancos] = l.mid(i + 1, std::min(fin - i - 1, 100));
    }
    QStringList r(11);
    // Eight blanks is the fewest accepted. With ten fields all are kept; with eight or nine the
    // line is taken as lacking reports. For example, "QSO: F M D T MI 12 SU 34" gives r[6]="599",
    // r[7]="12", r[8]="SU", r[9]="599", r[10]="34", and a ninth field would be dropped.
    if (blancos < 8) {
        r[0] = QStringLiteral("*");
    } else if (!campo[10].isEmpty()) {
        for (int k = 1; k <= 10; ++k)
            r[k] = campo[k];
    } else {
        for (int k = 1; k <= 5; ++k)
            r[k] = campo[k];
        r[6] = QStringLiteral("599");
        r[7] = campo[6];
        r[8] = campo[7];
        r[9] = QStringLiteral("599");
        r[10] = campo[8];
    }
    return r;
}

QString CorregirFinDeLinea(const QString &archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorArchivoCabrillo(QStringLiteral("No se puede leer el archivo %1: %2").arg(archivo, f.errorString()));
    const QByteArray datos = f.readAll();
    f.close();
    // Lines end at CR (CR LF counting as one end); a bare LF stays inside its line.
    QList<QByteArray> lineas;
    QByteArray actual;
    bool largo = false;
    // A CR ends a line and an LF right after it is swallowed with it. A trailing CR adds no empty
    // line, and text after the last CR becomes the final line.
    for (int i = 0; i < datos.size(); ++i) {
        const char c = datos[i];
        if (c == '\r') {
            lineas << actual;
            actual.clear();
            if (i + 1 < datos.size() && datos[i + 1] == '\n')
                ++i;
            continue;
        }
        actual += c;
        if (actual.size() > 100)
            largo = true;
    }
    if (!actual.isEmpty())
        lineas << actual;
    for (const QByteArray &l : lineas)
        if (l.size() > 100)
            largo = true;
    // Without a long line the file is left untouched.
    if (!largo)
        return archivo;
    QByteArray nuevo;
    nuevo.reserve(datos.size() + datos.size() / 20 + 2);
    // Each inner LF becomes CR LF and each line gets CR LF, so a long line joined by bare LFs
    // splits into shorter lines. The reserve allows about 5% growth.
    for (QByteArray l : lineas) {
        l.replace("\n", "\r\n");
        nuevo += l;
        nuevo += "\r\n";
    }
    QString error;
    if (!rt::escribirArchivo(archivo, nuevo, false, &error))
        throw ErrorArchivoCabrillo(QStringLiteral("No se puede escribir el archivo %1: %2").arg(archivo, error));
    return archivo;
}

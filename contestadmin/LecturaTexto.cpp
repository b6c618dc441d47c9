/*
 * Turns the bytes of a text file into lines. The text is decoded as UTF-8, with Windows-1252 as
 * the fallback, and CR LF, LF and CR all end a line.
 */
#include "LecturaTexto.h"

#include "platform/Runtime.h"

#include <QFile>
#include <QStringDecoder>

QStringList LineasDeTexto(const QByteArray &bytes) {
    QByteArray datos = bytes;
    // A UTF-8 byte order mark is dropped so that it does not become part of the first line.
    if (datos.startsWith("\xEF\xBB\xBF"))
        datos.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(datos);
    if (utf8.hasError())
        texto = rt::deCp1252(datos);
    QStringList lineas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lineas << texto.mid(inicio, i - inicio);
        // A CR followed by LF ends only one line. So "a\r\nb\n" gives "a" and "b", while "a\n\nb"
        // gives "a", "" and "b".
        if (c == u'\r' && i + 1 < texto.size() && texto.at(i + 1) == u'\n')
            ++i;
        inicio = i + 1;
    }
    // The last line is kept even without a line end, but a final line end adds no empty line after
    // it.
    if (inicio < texto.size())
        lineas << texto.mid(inicio);
    return lineas;
}

std::optional<QStringList> LeerLineasTexto(const QString &ruta, QString *error) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    const QByteArray datos = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return LineasDeTexto(datos);
}

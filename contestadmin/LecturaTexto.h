#pragma once
// Reading the text files that the operator brings (Cabrillo logs, datos.cbr): UTF-8 when the
// bytes are valid UTF-8, otherwise Windows-1252; a line ends at CR LF, LF or CR.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

QStringList LineasDeTexto(const QByteArray &bytes);
// Nothing, with the reason in error, when the file cannot be read.
std::optional<QStringList> LeerLineasTexto(const QString &ruta, QString *error = nullptr);

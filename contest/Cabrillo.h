#pragma once
// Splitting a Cabrillo QSO line into its fields and repairing a file's line ends.
#include <QString>
#include <QStringList>
#include <stdexcept>

// Eleven texts: 1 frequency, 2 mode, 3 date, 4 time, 5 own call, 6 sent report, 7 sent
// exchange, 8 worked call, 9 received report, 10 received exchange; element 0 is "*" for a
// line with fewer than eight fields (and 1 to 10 are then empty).
QStringList DividirLineaCabrillo(const QString &linea);

class ErrorArchivoCabrillo : public std::runtime_error {
public:
    explicit ErrorArchivoCabrillo(const QString &t) : std::runtime_error(t.toStdString()), texto(t) {}
    QString texto;
};
// When a line of the file (a line ending at CR, CR LF counting as one) is longer than 100
// characters, rewrites the file with every LF turned into CR LF and CR LF after each line;
// bytes are kept as they are. Returns the same path. Throws ErrorArchivoCabrillo.
QString CorregirFinDeLinea(const QString &archivo);

#pragma once
// A prepared statement run on the engine's own handle of a Qt connection, for the loops that
// write a row per step of a long batch: texts are bound once as UTF-8, with no QVariant and no
// placeholder name per value, and rows are read the same way. Errors read as those of QSqlQuery (textoError).
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SentenciaDirecta {
public:
    SentenciaDirecta() = default;
    // Throws ErrorBase when the connection is not an SQLite one or the statement is refused.
    SentenciaDirecta(QSqlDatabase &db, const char *sql);
    ~SentenciaDirecta();
    SentenciaDirecta(SentenciaDirecta &&o) noexcept;
    SentenciaDirecta &operator=(SentenciaDirecta &&o) noexcept;
    SentenciaDirecta(const SentenciaDirecta &) = delete;
    SentenciaDirecta &operator=(const SentenciaDirecta &) = delete;

    // Position i counts from 0. A null text is bound as the empty text, never as NULL.
    void texto(int i, const QString &valor);
    void entero(int i, long long valor);
    // Runs the statement once and makes it ready for the next values; throws ErrorBase.
    void correr();
    // Steps a query to its next row: false at its end (ready to run again); throws ErrorBase.
    bool siguiente();
    // Column i (from 0) of the current row as text; NULL gives a null QString.
    QString columna(int i) const;
    // The row id the last insert of the connection gave.
    long long ultimoId() const;

private:
    [[noreturn]] void fallar(int codigo) const;
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *st_ = nullptr;
    // Each bound text stays here until its position is bound again or the statement ends.
    std::vector<QByteArray> textos_;
};

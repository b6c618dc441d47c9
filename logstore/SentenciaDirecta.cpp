/*
 * Runs a statement prepared directly on the sqlite3 handle under a Qt SQLite connection. The
 * constructor checks the handle, prepares the statement and keeps one text buffer per parameter.
 * texto and entero bind positions counted from 0; correr runs to the end, siguiente steps rows for
 * columna, and both reset the statement so it can be bound and run again. Every failure goes
 * through fallar, which throws ErrorBase.
 */
#include "SentenciaDirecta.h"

#include "BaseDatos.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

#include <utility>

SentenciaDirecta::SentenciaDirecta(QSqlDatabase &db, const char *sql) {
    // The driver's handle holds an sqlite3* only for Qt's SQLite driver; any other type name, or a
    // null handle, is refused.
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw ErrorBase(QStringLiteral("La base de datos no está abierta."));
    db_ = *static_cast<sqlite3 *const *>(h.data());
    if (!db_)
        throw ErrorBase(QStringLiteral("La base de datos no está abierta."));
    const int r = sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr);
    if (r != SQLITE_OK)
        fallar(r);
    // One kept buffer per parameter position, so texto can refuse positions past the count.
    textos_.resize(static_cast<size_t>(sqlite3_bind_parameter_count(st_)));
}

SentenciaDirecta::~SentenciaDirecta() { sqlite3_finalize(st_); }

SentenciaDirecta::SentenciaDirecta(SentenciaDirecta &&o) noexcept
    : db_(std::exchange(o.db_, nullptr)), st_(std::exchange(o.st_, nullptr)), textos_(std::move(o.textos_)) {}

// Its own statement is finalized before taking the other's; the moved-from object keeps null,
// which finalize accepts.
SentenciaDirecta &SentenciaDirecta::operator=(SentenciaDirecta &&o) noexcept {
    if (this != &o) {
        sqlite3_finalize(st_);
        db_ = std::exchange(o.db_, nullptr);
        st_ = std::exchange(o.st_, nullptr);
        textos_ = std::move(o.textos_);
    }
    return *this;
}

void SentenciaDirecta::texto(int i, const QString &valor) {
    if (i < 0 || static_cast<size_t>(i) >= textos_.size())
        fallar(SQLITE_RANGE);
    // The engine reads the text where it stands (no copy): it is kept until bound again.
    QByteArray &t = textos_[static_cast<size_t>(i)];
    t = valor.toUtf8();
    const int r = sqlite3_bind_text(st_, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_STATIC);
    if (r != SQLITE_OK)
        fallar(r);
}

// No check here: sqlite3_bind_int64 itself returns SQLITE_RANGE for a bad position, which fallar
// throws.
void SentenciaDirecta::entero(int i, long long valor) {
    const int r = sqlite3_bind_int64(st_, i + 1, valor);
    if (r != SQLITE_OK)
        fallar(r);
}

void SentenciaDirecta::correr() {
    int r = sqlite3_step(st_);
    while (r == SQLITE_ROW)
        r = sqlite3_step(st_);
    // Reset before throwing, so the statement stays usable after a failure.
    if (r != SQLITE_DONE) {
        sqlite3_reset(st_);
        fallar(sqlite3_extended_errcode(db_));
    }
    sqlite3_reset(st_);
}

bool SentenciaDirecta::siguiente() {
    const int r = sqlite3_step(st_);
    if (r == SQLITE_ROW)
        return true;
    sqlite3_reset(st_);
    if (r != SQLITE_DONE)
        fallar(sqlite3_extended_errcode(db_));
    return false;
}

QString SentenciaDirecta::columna(int i) const {
    // The text is fetched before the byte count, so the count is of its UTF-8 form.
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st_, i));
    if (!t)
        return {};
    return QString::fromUtf8(t, sqlite3_column_bytes(st_, i));
}

long long SentenciaDirecta::ultimoId() const { return sqlite3_last_insert_rowid(db_); }

void SentenciaDirecta::fallar(int codigo) const {
    // The same error as Qt's driver reports, so the operator reads the same sentence.
    const QString motor = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(codigo));
    throw ErrorBase(textoError(QSqlError(QStringLiteral("Unable to execute statement"), motor,
                                         QSqlError::StatementError, QString::number(codigo))));
}

/*
 * Writes QSOs into Tabla1 of the current log. Single inserts and updates run through
 * p.base().ejecutar, while EscrituraImportados prepares the insert and the update once and rebinds
 * them for each row of an import. Every insert first passes exigirLogEnUso, so a QSO is never
 * stored without a log name, and each insert shows its new id in Form1's Label4. GuardarQSO stores
 * with upload state "1" and then back-fills the station's grid. The import paths fold
 * digital-voice modes into "DVoice" and trim the reference columns.
 */
#include "EscriturasQSO.h"

#include "ReglasSenal.h"
#include "SentenciaDirecta.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {
// The 21 placeholders follow this column order: insertar and EscrituraImportados::agregar must
// bind their values in exactly this order, with the mode first and the log name eleventh.
const char *kInsert =
    "INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, \"Nombre Log\", "
    "Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// A row without a log name belongs to no log: the rows without one, when open, get no more.
void exigirLogEnUso(const Programa &p) {
    // Runs before any statement, so a failed check leaves both the database and Label4 untouched.
    if (p.NombreLogActual.isEmpty())
        throw ErrorBase(QStringLiteral("No hay un log en uso: abra o cree un log para guardar QSOs."));
}

// Shared insert of GuardarQSO and AgregarQSOImportado. Mode, upload state and province come from
// the caller rather than from q, so each path chooses its own.
long long insertar(Programa &p, const DatosQSO &q, const QString &modo, const QString &pvo, const QString &argento,
                   bool recortarReferencias) {
    exigirLogEnUso(p);
    // Only the four reference columns (SOTA, IOTA, POTA, MYSOTA) go through this. The satellite
    // name is always trimmed, and every other field is stored as given.
    auto ref = [&](const QString &s) { return recortarReferencias ? s.trimmed() : s; };
    QSqlQuery ins = p.base().ejecutar(
        QString::fromLatin1(kInsert),
        {modo, q.banda, q.micall, q.estacion, q.fecha, q.hora, q.rse, q.rsr, q.obs, q.operador, p.NombreLogActual,
         q.frecuencia, q.migrid, q.sugrid, pvo, q.satelite.trimmed(), argento, ref(q.sota), ref(q.mypota),
         ref(q.pota), ref(q.mysota)});
    // Label4 is set only after ejecutar has returned, so a thrown ErrorBase leaves its old text in
    // place.
    const long long id = ins.lastInsertId().toLongLong();
    p.form1().Label4->setText(QString::number(id));
    return id;
}

// rt::val's result is cast to long long, which truncates any fraction.
long long idDe(const QString &texto) { return static_cast<long long>(rt::val(texto)); }
} // namespace

long long GuardarQSO(Programa &p, const DatosQSO &q) {
    // The province comes from the station's call. A non-Argentine or two-slash call stores an
    // empty text.
    const long long id = insertar(p, q, q.modo, QStringLiteral("1"), ProvinciaParaGuardar(q.estacion), false);
    // The back-fill runs only when a grid was given and the call has no '/'. For example, "LU1ABC"
    // with "GF05" fills earlier QSOs, but "LU1ABC/P" does not. The new row already has its grid,
    // so the empty-grid filter of the UPDATE skips it.
    if (!q.sugrid.isEmpty() && !q.estacion.contains('/'))
        CompletarSuGrid(p, q.estacion, q.sugrid);
    Form1 &f = p.form1();
    // These fields are cleared only after a successful insert, because an exception in insertar
    // skips these lines.
    f.SOTA->clear();
    f.POTA_IN->clear();
    return id;
}

void CompletarSuGrid(Programa &p, const QString &estacion, const QString &grid) {
    // One statement fills every earlier QSO of the station in this log that has no grid.
    p.base().ejecutar(QStringLiteral("UPDATE Tabla1 SET SuGrid=? WHERE \"Nombre Log\"=? AND Estacion=? "
                                     "AND (SuGrid IS NULL OR SuGrid='')"),
                      {grid, p.NombreLogActual, estacion});
}

// Errors are shown to the user instead of thrown, so the caller cannot tell whether the row
// changed.
void ActualizarSuGrid(Programa &p, const QString &grid, const QString &id) {
    try {
        p.base().ejecutar(QStringLiteral("UPDATE Tabla1 SET SuGrid=? WHERE id=?"), {grid, idDe(id)});
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
    }
}

// The lowest id with a non-empty grid wins, which is the first QSO with that station in this log.
// NULL grids fail "<>''" and are skipped. With no such row the result is an empty QString.
QString SuGridAnterior(Programa &p, const QString &estacion) {
    QSqlQuery q = p.base().ejecutar(
        QStringLiteral("SELECT SuGrid FROM Tabla1 WHERE \"Nombre Log\"=? AND Estacion=? AND SuGrid<>'' "
                       "ORDER BY id LIMIT 1"),
        {p.NombreLogActual, estacion});
    return q.next() ? q.value(0).toString() : QString();
}

long long AgregarQSOImportado(Programa &p, const DatosQSO &q, const QString &pvo, const QString &argento) {
    // A mode listed here, matched exactly and case-sensitively, is stored as "DVoice". Any other
    // mode passes unchanged.
    static const QStringList digitalVoz = {"DIGITALVOICE", "C4FM", "DMR", "VOI", "DSTAR", "FREEDV"};
    const QString modo = digitalVoz.contains(q.modo) ? QStringLiteral("DVoice") : q.modo;
    return insertar(p, q, modo, pvo, argento.trimmed(), true);
}

// Unlike the insert, this update stores q.modo as given, with no DVoice folding. It also leaves
// the log name alone and trims nothing.
void ActualizarQSOImportado(Programa &p, const DatosQSO &q, const QString &pvo, const QString &argento,
                            const QString &id) {
    p.base().ejecutar(
        QStringLiteral("UPDATE Tabla1 SET Modo=?, Banda=?, MyCall=?, Estacion=?, Fecha=?, Hora=?, RSE=?, RSR=?, "
                       "Obs=?, Operador=?, MiGrid=?, SuGrid=?, Frecuencia=?, PvO=?, Nombre_Sat=?, Argento=?, "
                       "SOTA=?, IOTA=?, POTA=?, MYSOTA=? WHERE id=?"),
        {q.modo, q.banda, q.micall, q.estacion, q.fecha, q.hora, q.rse, q.rsr, q.obs, q.operador, q.migrid,
         q.sugrid, q.frecuencia, pvo, q.satelite, argento, q.sota, q.mypota, q.pota, q.mysota, idDe(id)});
}

namespace {
const char *kActualizarImportado =
    "UPDATE Tabla1 SET Modo=?, Banda=?, MyCall=?, Estacion=?, Fecha=?, Hora=?, RSE=?, RSR=?, Obs=?, Operador=?, "
    "MiGrid=?, SuGrid=?, Frecuencia=?, PvO=?, Nombre_Sat=?, Argento=?, SOTA=?, IOTA=?, POTA=?, MYSOTA=? WHERE id=?";

// Binds the texts from position 0 on and runs the statement.
void correr(SentenciaDirecta &s, std::initializer_list<QString> textos, std::optional<long long> id = {}) {
    // Positions run from 0 in the order of textos. The id, when given, takes the next position,
    // which for kActualizarImportado is the WHERE id=? after the twenty SET values.
    int i = 0;
    for (const QString &t : textos)
        s.texto(i++, t);
    if (id)
        s.entero(i, *id);
    s.correr();
}
} // namespace

struct EscrituraImportados::Sentencias {
    SentenciaDirecta insertar;
    SentenciaDirecta actualizar;
};

// Fails before preparing anything when no log is open. The log name itself is read from p_ again
// at each agregar.
EscrituraImportados::EscrituraImportados(Programa &p) : p_(p), s_(std::make_unique<Sentencias>()) {
    exigirLogEnUso(p);
    s_->insertar = SentenciaDirecta(p.base().db(), kInsert);
    s_->actualizar = SentenciaDirecta(p.base().db(), kActualizarImportado);
}

EscrituraImportados::~EscrituraImportados() = default;

// Binds the same values in the same order as insertar with recortarReferencias true. The new id
// comes from the prepared statement's ultimoId.
long long EscrituraImportados::agregar(const DatosQSO &q, const QString &pvo, const QString &argento) {
    static const QStringList digitalVoz = {"DIGITALVOICE", "C4FM", "DMR", "VOI", "DSTAR", "FREEDV"};
    const QString modo = digitalVoz.contains(q.modo) ? QStringLiteral("DVoice") : q.modo;
    correr(s_->insertar, {modo, q.banda, q.micall, q.estacion, q.fecha, q.hora, q.rse, q.rsr, q.obs, q.operador,
                          p_.NombreLogActual, q.frecuencia, q.migrid, q.sugrid, pvo, q.satelite.trimmed(),
                          argento.trimmed(), q.sota.trimmed(), q.mypota.trimmed(), q.pota.trimmed(),
                          q.mysota.trimmed()});
    const long long id = s_->insertar.ultimoId();
    p_.form1().Label4->setText(QString::number(id));
    return id;
}

void EscrituraImportados::actualizar(const DatosQSO &q, const QString &pvo, const QString &argento,
                                     const QString &id) {
    // The column order must match kActualizarImportado, which is the same as
    // ActualizarQSOImportado's.
    correr(s_->actualizar, {q.modo, q.banda, q.micall, q.estacion, q.fecha, q.hora, q.rse, q.rsr, q.obs, q.operador,
                            q.migrid, q.sugrid, q.frecuencia, pvo, q.satelite, argento, q.sota, q.mypota, q.pota,
                            q.mysota},
           idDe(id));
}

// Sets PvO of one row by id. Errors are shown, not thrown.
void ActualizarEstadoPvO(Programa &p, const QString &id, const QString &estado) {
    try {
        p.base().ejecutar(QStringLiteral("UPDATE Tabla1 SET PvO=? WHERE id=?"), {estado, idDe(id)});
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
    }
}

/*
 * Analyses one contest of Tabla2. AnalizarConcursoEnBase reads the contest's rows once and works
 * out each row's multiplier value. MarcasAnalisis notes the Argento, Perfil and SOTA marks, with
 * ClavesAnalisis deciding which row of a value or call comes first on its band, and escribir
 * stores them in one transaction. A second read brings the marks back; ContarAnalisis counts them
 * and InformeAnalisis lays out the report file's lines. Cedente paces the event callback and the
 * stop check at each step.
 */
#include "Analisis.h"

#include "app/Programa.h"
#include "logstore/ReglasBanda.h"
#include "platform/Runtime.h"

#include <QElapsedTimer>
#include <QVariant>

#include <algorithm>
#include <utility>
#include <QFileInfo>

void ClavesAnalisis::vaciar() {
    orden_.clear();
    conjunto_.clear();
    bandas_.clear();
}

bool ClavesAnalisis::agregar(const QString &valor, const QString &modo, const BandaQSO &banda) {
    const QString par = valor + u' ' + modo;
    // Earlier bands are grouped under "value mode"; the row is refused when any of them is
    // MismaBanda with this one, and a refused row adds nothing.
    QList<BandaQSO> &anteriores = bandas_[par];
    for (const BandaQSO &b : anteriores)
        if (MismaBanda(b, banda))
            return false;
    anteriores.append(banda);
    // Two bands that MismaBanda keeps apart can give the same BandaDeDuplicado text; the list then
    // holds that text once while both rows count as added.
    const QString clave = par + u' ' + BandaDeDuplicado(banda.banda, banda.khz);
    if (!conjunto_.contains(clave)) {
        conjunto_.insert(clave);
        orden_ << clave;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace {
QSqlQuery preparar(Programa &p, const QString &sql) {
    QSqlQuery q(p.base().db());
    if (!q.prepare(sql))
        throw ErrorBase(textoError(q));
    return q;
}

void correr(QSqlQuery &q) {
    if (!q.exec())
        throw ErrorBase(textoError(q));
}
} // namespace

MarcasAnalisis::MarcasAnalisis(Programa &p, ClavesAnalisis &claves) : p_(p), claves_(claves) {}
MarcasAnalisis::~MarcasAnalisis() = default;

void MarcasAnalisis::blanqueo(const QString &concurso) {
    // The max id read now bounds the blanking, so rows stored after this call keep Perfil and
    // SOTA; an empty table gives 0.
    QSqlQuery q = p_.base().ejecutar(QStringLiteral("SELECT coalesce(max(id), 0) FROM Tabla2"));
    blanqueoHasta_ = SiguienteFila(q) ? q.value(0).toLongLong() : 0;
    blanqueo_ = concurso;
    // Marks noted in an earlier round and never written are dropped.
    marcas_.clear();
    ids_.clear();
}

void MarcasAnalisis::MarcarArgentoPerfil(const QString &, long long id, const QString &rsr, const QString &valor) {
    // ids_ keeps the first-mark order, which is the order escribir updates rows in.
    if (!marcas_.contains(id))
        ids_ << id;
    Marca &m = marcas_[id];
    m.argento = valor;
    m.perfil = rsr;
    m.conArgento = true;
}

void MarcasAnalisis::marcar(long long id, const QString &marca) {
    if (!marcas_.contains(id))
        ids_ << id;
    Marca &m = marcas_[id];
    // This overwrites any earlier SOTA mark of the row, so in the analysis a row credited as a
    // multiplier and then found to be a duplicate ends as "Duplicado".
    m.sota = marca;
    m.conSota = true;
}

void MarcasAnalisis::escribir(const std::function<bool()> &detener) {
    BaseDatos &b = p_.base();
    b.transaccion([&] {
        // The blanking runs first in the same transaction, so the row updates below overwrite it.
        if (blanqueo_)
            b.ejecutar(QStringLiteral("UPDATE Tabla2 SET Perfil='', SOTA='' WHERE \"Nombre Log\"=? AND id<=?"),
                       {*blanqueo_, blanqueoHasta_});
        // Prepared once and rebound for each row. A NULL parameter makes coalesce keep the stored
        // value, so only the noted fields change.
        QSqlQuery q = preparar(p_, QStringLiteral("UPDATE Tabla2 SET Argento=coalesce(?, Argento), "
                                                  "Perfil=coalesce(?, Perfil), SOTA=coalesce(?, SOTA) WHERE id=?"));
        auto valor = [](bool con, const QString &v) { return con ? ValorSql(v) : QVariant(); };
        for (long long id : std::as_const(ids_)) {
            if (detener && detener())
                throw TrabajoDetenido();
            const Marca &m = marcas_[id];
            q.bindValue(0, valor(m.conArgento, m.argento));
            // Perfil goes with Argento's flag because the two are noted together.
            q.bindValue(1, valor(m.conArgento, m.perfil));
            q.bindValue(2, valor(m.conSota, m.sota));
            q.bindValue(3, id);
            correr(q);
        }
    });
    // Cleared after the transaction so the next round of marks starts empty.
    blanqueo_.reset();
    marcas_.clear();
    ids_.clear();
}

void MarcasAnalisis::MarcarMultiplicador(const QString &valor, long long id, const QString &modo,
                                         const BandaQSO &banda, const QString &) {
    if (claves_.agregar(valor, modo, banda))
        marcar(id, valor);
}

void MarcasAnalisis::MarcarDuplicado(const QString &estacion, long long id, const QString &modo,
                                     const BandaQSO &banda, const QString &) {
    // A refusal from agregar means an earlier row of this call, mode and band exists.
    if (!claves_.agregar(estacion, modo, banda))
        marcar(id, QStringLiteral("Duplicado"));
}

// ---------------------------------------------------------------------------------------------

namespace {
// Pads on the right; a longer text is kept whole and shifts the rest of the line.
QString relleno(const QString &s, int ancho) { return s.size() >= ancho ? s : s + QString(ancho - s.size(), u' '); }

bool digitos(const QString &s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}
} // namespace

QString LineaQSOAnalisis(const FilaAnalisis &f) {
    return relleno(f.modo, 3) + u' ' + relleno(f.banda, 4) + u' ' + f.fecha + u' ' + f.hora + u' ' +
           relleno(f.micall, 12) + u' ' + relleno(f.rse, 6) + u' ' + relleno(f.estacion, 12) + u' ' +
           relleno(f.rsr, 6) + QStringLiteral(" >") + f.marca;
}

QString TextoTiempoTotal(long long minutos) {
    // Strictly above 60: exactly 60 stays "60 min.", and 120 gives "2 hs. 0 min.".
    if (minutos > 60)
        return QString::number(minutos / 60) + QStringLiteral(" hs. ") + QString::number(minutos % 60) +
               QStringLiteral(" min.");
    return QString::number(minutos) + QStringLiteral(" min.");
}

QString TextoRate(long long qsos, long long minutos) {
    if (minutos <= 0)
        return QStringLiteral("?");
    // Hundredths of QSOs per hour, rounded half away from zero.
    const long long centesimos = (qsos * 6000 * 2 + minutos) / (2 * minutos);
    // Example: 30 QSOs in 21 minutes gives (360000+21)/42 = 8571, so "85,71"; 7 in 24 gives 1750,
    // and "50" loses its trailing zero to give "17,5".
    const long long entero = centesimos / 100;
    const long long fraccion = centesimos % 100;
    if (fraccion == 0)
        return QString::number(entero) + QStringLiteral(",00");
    QString f = QStringLiteral("%1").arg(fraccion, 2, 10, QLatin1Char('0'));
    // Only one zero is chopped, so "05" stays.
    if (f.endsWith(u'0'))
        f.chop(1);
    return QString::number(entero) + u',' + f;
}

std::optional<QDateTime> FechaHoraAnalisis(const QString &fecha, const QString &hora) {
    if (fecha.size() != 8 || hora.size() != 4 || !digitos(fecha) || !digitos(hora))
        return std::nullopt;
    const QDate d(fecha.left(4).toInt(), fecha.mid(4, 2).toInt(), fecha.right(2).toInt());
    const QTime t(hora.left(2).toInt(), hora.right(2).toInt());
    // A day or month out of range leaves QDate invalid, so the row gives nothing.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t, Qt::UTC);
}

QString NombreInformeAnalisis(const QString &concurso, const QString &tipo) {
    auto limpio = [](QString s) {
        for (QChar &c : s)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c))
                c = u'_';
        return s;
    };
    QString c = limpio(concurso);
    QString t = limpio(tipo);
    auto nombre = [&] { return QStringLiteral("Analisis_") + c + QStringLiteral(" (") + t + QStringLiteral(").txt"); };
    // Names are limited to 255 bytes on the disk; the contest name gives way first.
    constexpr int kLimite = 255;
    // Size is counted in UTF-8 bytes, so one chopped character can free several bytes; the type is
    // cut only once the contest name is empty.
    while (nombre().toUtf8().size() > kLimite && !c.isEmpty())
        c.chop(1);
    while (nombre().toUtf8().size() > kLimite && !t.isEmpty())
        t.chop(1);
    return nombre();
}

ConteoAnalisis ContarAnalisis(const QList<FilaAnalisis> &filas, const QString &concurso, const QString &tipo,
                              const QString &micall) {
    ConteoAnalisis c;
    c.concurso = concurso;
    c.tipo = tipo;
    c.micall = micall;
    c.filas = filas;
    std::optional<QDateTime> primera, ultima;
    for (const FilaAnalisis &f : filas) {
        ++c.qsos;
        // A row whose date or time does not read still counts as a QSO but does not move the first
        // or last time.
        if (const auto fh = FechaHoraAnalisis(f.fecha, f.hora)) {
            if (!primera)
                primera = fh;
            ultima = fh;
        }
        if (f.marca == QLatin1String("Duplicado"))
            ++c.duplicados;
        else if (!f.marca.isEmpty())
            ++c.multiplicadores;
    }
    if (primera && ultima)
        c.minutos = primera->secsTo(*ultima) / 60;
    return c;
}

QStringList InformeAnalisis(const ConteoAnalisis &c) {
    const QString guiones(54, u'-');
    QStringList l;
    l.reserve(c.filas.size() + 12);
    l << QStringLiteral("Concurso: ") + c.concurso + QStringLiteral(" (") + c.tipo + u')' << guiones
      << QStringLiteral("       Estación: ") + relleno(c.micall, 12)
      << QStringLiteral("           QSOs: ") + QString::number(c.qsos)
      << QStringLiteral("     Duplicados: ") + QString::number(c.duplicados)
      << QStringLiteral("Multiplicadores: ") + QString::number(c.multiplicadores)
      << QStringLiteral("   Tiempo Total: ") + TextoTiempoTotal(c.minutos)
      << QStringLiteral("           Rate: ") + TextoRate(c.qsos, c.minutos) + QStringLiteral(" QSOs/h.");
    if (c.tipo == QLatin1String("Incremental"))
        l << QStringLiteral("           CAHF: ") + QString::number(c.qsos * 10 * c.multiplicadores) +
                 QStringLiteral(" puntos.");
    l << guiones << QString();
    for (const FilaAnalisis &f : c.filas)
        l << LineaQSOAnalisis(f);
    return l;
}

// ---------------------------------------------------------------------------------------------

namespace {
QString texto(const QSqlQuery &q, int i) { return q.value(i).toString(); }

// One step of the analysis: runs ceder at the first step and then about every 100 ms, and
// stops the analysis when detener says so.
class Cedente {
public:
    Cedente(const std::function<void()> &ceder, const std::function<bool()> &detener)
        : ceder_(ceder), detener_(detener) {}
    void operator()() {
        // The timer is invalid before the first call, so ceder runs on the first step.
        if (ceder_ && (!reloj_.isValid() || reloj_.elapsed() >= 100)) {
            ceder_();
            reloj_.start();
        }
        if (detener_ && detener_())
            throw TrabajoDetenido();
    }

private:
    // Holds references, so the functions passed must outlive the Cedente, as the parameters of
    // AnalizarConcursoEnBase do.
    const std::function<void()> &ceder_;
    const std::function<bool()> &detener_;
    QElapsedTimer reloj_;
};
} // namespace

std::optional<QString> AnalizarConcursoEnBase(Programa &p, const QString &concurso, ClavesAnalisis &claves,
                                              const std::function<void()> &ceder, QString *error,
                                              const std::function<bool()> &detener) {
    Cedente cede(ceder, detener);
    BaseDatos &b = p.base();
    const QString orden = QStringLiteral(" ORDER BY Fecha, Hora, id");
    const QString deQSOs = QStringLiteral(" FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo<>''");

    // The marks are worked out from one read of the contest's rows, with no transaction open while
    // events run, and written at the end in one transaction that lets none run.
    {
        // Scoped so the marks are written and MarcasAnalisis is gone before the report's read.
        MarcasAnalisis marcas(p, claves);
        marcas.blanqueo(concurso);
        struct Fila {
            long long id;
            QString estacion, rsr, tipo, modo;
            BandaQSO banda;
            QString valor; // the multiplier value, Argento
        };
        QList<Fila> qsos; // in order of date and time
        {
            QSqlQuery q = b.ejecutar(QStringLiteral("SELECT id, Estacion, RSR, Nombre_Sat, Modo, Banda, Frecuencia") +
                                         deQSOs + orden,
                                     {concurso});
            while (SiguienteFila(q)) {
                qsos.append({q.value(0).toLongLong(), texto(q, 1), texto(q, 2), texto(q, 3).trimmed(), texto(q, 4),
                              {texto(q, 5), rt::val(texto(q, 6))}, {}});
                cede();
            }
        }
        // Value pass.
        for (Fila &f : qsos) {
            // In an "Incremental" contest the value is the country of the call from PaisDeSenal;
            // otherwise it is the received exchange itself.
            f.valor = f.tipo == QLatin1String("Incremental") ? PaisDeSenal(p, f.estacion) : f.rsr;
            marcas.MarcarArgentoPerfil(concurso, f.id, f.rsr, f.valor);
            cede();
        }
        // The rows with a multiplier value, as SQL's trim(Argento)<>'' tells them (blanks only).
        QList<const Fila *> conValor;
        for (const Fila &f : std::as_const(qsos))
            if (std::any_of(f.valor.cbegin(), f.valor.cend(), [](QChar c) { return c != u' '; }))
                conValor << &f;
        // Multiplier pass: per mode and band, each value credited to its newest QSO.
        QList<const Fila *> porId = conValor;
        // Highest id first, so the first row agregar accepts for each key is the latest stored.
        std::sort(porId.begin(), porId.end(), [](const Fila *a, const Fila *b) { return a->id > b->id; });
        // Emptied before each pass so the keys of one pass don't decide the other.
        claves.vaciar();
        for (const Fila *f : std::as_const(porId)) {
            marcas.MarcarMultiplicador(f->valor.trimmed(), f->id, f->modo, f->banda, concurso);
            cede();
        }
        // Duplicate pass, in order of date and time.
        claves.vaciar();
        // conValor keeps the date-and-time order, so the earliest QSO of a call, mode and band
        // stays and later ones become "Duplicado"; rows without a value are never checked.
        for (const Fila *f : std::as_const(conValor)) {
            marcas.MarcarDuplicado(f->estacion.trimmed(), f->id, f->modo, f->banda, concurso);
            cede();
        }
        // The stop check is passed into the writing, where a stop rolls it back.
        marcas.escribir([&] { return detener && detener(); });
    }

    // Report pass.
    QList<FilaAnalisis> filas;
    // The contest text is the name when no row has a non-empty "Nombre Log"; tipo and micall take
    // the last non-empty value read.
    QString nombre = concurso, tipo, micall;
    {
        QSqlQuery q = b.ejecutar(QStringLiteral("SELECT Modo, Banda, Fecha, Hora, MyCall, RSE, Estacion, RSR, "
                                                "\"Nombre Log\", Nombre_Sat, SOTA") +
                                     deQSOs + orden,
                                 {concurso});
        while (SiguienteFila(q)) {
            FilaAnalisis f{texto(q, 0), texto(q, 1), texto(q, 2), texto(q, 3), texto(q, 4),
                           texto(q, 5), texto(q, 6), texto(q, 7), texto(q, 10).trimmed()};
            if (!texto(q, 8).trimmed().isEmpty())
                nombre = texto(q, 8).trimmed();
            if (!texto(q, 9).trimmed().isEmpty())
                tipo = texto(q, 9).trimmed();
            if (!f.micall.isEmpty())
                micall = f.micall;
            filas.append(std::move(f));
            cede();
        }
    }
    cede(); // the last step: a stop here leaves the marks whole and writes no report
    const ConteoAnalisis c = ContarAnalisis(filas, nombre, tipo, micall);
    const QString ruta = p.ruta(NombreInformeAnalisis(nombre, tipo));
    QString e;
    // A failed write leaves the marks stored; only the report is missing.
    if (!rt::escribirLineas(ruta, InformeAnalisis(c), false, &e)) {
        if (error)
            *error = e;
        return std::nullopt;
    }
    return ruta;
}

#include "ReglasPremio.h"

#include "app/Texto.h"
#include "logstore/BaseDatos.h"
#include "logstore/ReglasSenal.h"
#include "platform/Runtime.h"
#include "search/Busqueda.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace premio {

namespace {
constexpr QChar kSeparador(0x1f);

// The rows of the main log's award: a province and a mode, both trimmed, not empty (header rows
// and QSOs without a province are left out). Modo<>'' lets the engine use the partial indexes.
const QString kFilasDelLog = QStringLiteral(
    "WHERE \"Nombre Log\"=? AND Modo<>'' AND trim(Modo)<>'' AND trim(Argento)<>''");

// A log that makes up most of the table is read in the table's own order: far quicker than one
// index step and one table lookup per row.
QString tabla(BaseDatos &base, const QString &nombreLog) {
    QSqlQuery t = base.ejecutar(QStringLiteral("SELECT max(id) FROM Tabla1"));
    const long long total = t.next() ? t.value(0).toLongLong() : 0;
    const long long filas = base.contarQSOs(nombreLog);
    return filas > 2000 && filas * 4 >= total ? QStringLiteral(" FROM Tabla1 NOT INDEXED ")
                                              : QStringLiteral(" FROM Tabla1 ");
}

// A text as a bound value: never Null, so the comparison stays a comparison.
QVariant valor(const QString &s) { return s.isNull() ? QVariant(QString::fromLatin1("", 0)) : QVariant(s); }

using cadenas::digitos;
using cadenas::sinBlancos;

// A stored date already in the list's form "dd/mm/yyyy", as most are.
bool fechaYaFormada(QStringView s) {
    return s.size() == 10 && s[2] == QLatin1Char('/') && s[5] == QLatin1Char('/') && digitos(s, 0, 2) &&
           digitos(s, 3, 2) && digitos(s, 6, 4) &&
           QDate::isValid(s.mid(6, 4).toInt(), s.mid(3, 2).toInt(), s.mid(0, 2).toInt());
}

// "hh:mm" or "hh:mm:ss" with two-digit parts: the list shows its first five characters.
bool horaYaFormada(QStringView s) {
    if ((s.size() != 5 && s.size() != 8) || s[2] != QLatin1Char(':') || !digitos(s, 0, 2) || !digitos(s, 3, 2))
        return false;
    if (s.size() == 8 && (s[5] != QLatin1Char(':') || !digitos(s, 6, 2) || s.mid(6, 2).toInt() > 59))
        return false;
    return s.mid(0, 2).toInt() < 24 && s.mid(3, 2).toInt() < 60;
}

// Squares from the aggregate's groups (the first four characters as stored): upper-cased, and
// two groups that differ only in case become one square.
void ponerCuadros(Grilla &g, const QList<QPair<QString, bool>> &grupos) {
    QHash<QString, bool> cuadros;
    for (const auto &[crudo, confirmado] : grupos) {
        const QString cuadro = crudo.toUpper().left(4);
        cuadros[cuadro] = cuadros.value(cuadro) || confirmado;
    }
    for (auto it = cuadros.cbegin(); it != cuadros.cend(); ++it)
        (it.value() ? g.confirmadas : g.trabajadas) << it.key();
    g.confirmadas.sort();
    g.trabajadas.sort();
}
} // namespace

const QStringList &Provincias() {
    static const QStringList l = [] {
        QStringList r;
        // "G" and "X" stand for two provinces each, told apart by the suffix's second letter.
        for (const char *sufijo : {"A", "D", "F", "GA", "GZ", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
                                   "R", "S", "T", "U", "V", "W", "XA", "XZ", "Y", "Z"})
            r << ProvinciaPorLetra(QString::fromLatin1(sufijo));
        return r;
    }();
    return l;
}

int IndiceProvincia(const QString &nombre) { return Provincias().indexOf(nombre); }

const QStringList &ColumnasCelda() {
    static const QStringList l = {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "Sat"};
    return l;
}

int ColumnaDeBanda(const QString &banda) {
    const int i = ColumnasCelda().indexOf(banda);
    return i < kBandas ? i : -1;
}

const QStringList &EncabezadosGrilla() {
    static const QStringList l = QStringList{"Indice", "ID", "Provincia"} + ColumnasCelda();
    return l;
}

const QList<int> &AnchosGrilla() {
    static const QList<int> l = {0, 0, 2500, 700, 600, 600, 600, 600, 600, 600, 600, 600, 600, 500, 500};
    return l;
}

const QStringList &EncabezadosFuente() {
    static const QStringList l = {"Indice",   "ID",      "Estación",      "Banda",     "Frec",      "Modo",
                                  "RSe",      "RSr",     "Fecha",         "Hora UTC",  "MiCall",    "Operador",
                                  "Observaciones", "Mi Grilla", "Su Grilla", "PvO", "Satélite", "Provincia"};
    return l;
}

const QList<int> &AnchosFuente() {
    static const QList<int> l = {0, 0, 1000, 750, 750, 750, 750, 750, 1300, 1000, 1000, 1000, 3000, 1000, 1000,
                                 1000, 1000, 1000};
    return l;
}

int ClaseEstado(const QString &estadoRecortado) {
    if (estadoRecortado == QLatin1String("2"))
        return Confirmada;
    if (estadoRecortado == QLatin1String("1"))
        return Subida;
    return Trabajada;
}

int Grilla::contar(int columna, int valor) const {
    int n = 0;
    for (const auto &fila : celdas)
        n += fila[columna] == valor;
    return n;
}

QString Grilla::conteo(int columna) const {
    return QString::number(contar(columna, Confirmada)) + QLatin1Char('/') + QString::number(contar(columna, Subida));
}

bool Grilla::tieneConfirmada(int provincia) const {
    const auto &f = celdas[provincia];
    return std::find(f.begin(), f.end(), int(Confirmada)) != f.end();
}

Grilla GrillaDelLog(BaseDatos &base, const QString &nombreLog) {
    Grilla g;
    const QString desde = tabla(base, nombreLog);
    // Cells: every distinct province, band as stored, satellite flag and state class; the best
    // class of each cell is taken below (a distinct list is far quicker for the engine than a
    // grouping, which sorts every row). Texts compare in binary, so "capital" does not join
    // "Capital"; the band is lower-cased below.
    QSqlQuery q = base.ejecutar(
        QStringLiteral("SELECT DISTINCT trim(Argento) COLLATE BINARY, Banda COLLATE BINARY, "
                       "ifnull(trim(Nombre_Sat),'')<>'', "
                       "CASE ifnull(trim(PvO),'') WHEN '2' THEN 2 WHEN '1' THEN 1 ELSE 0 END") +
            desde + kFilasDelLog,
        {valor(nombreLog)});
    while (q.next()) {
        const int p = IndiceProvincia(q.value(0).toString());
        if (p < 0)
            continue;
        const int clase = q.value(3).toInt();
        const int b = ColumnaDeBanda(q.value(1).toString().toLower());
        if (b >= 0)
            AplicarCelda(g.celdas[p][b], clase);
        if (q.value(2).toBool())
            AplicarCelda(g.celdas[p][kColumnaSat], clase);
    }
    // Squares: the first four characters of the worked grid, blank ones left out, and whether a
    // QSO of the square is confirmed.
    QSqlQuery c = base.ejecutar(
        QStringLiteral("SELECT substr(SuGrid,1,4) COLLATE BINARY AS cu, max(ifnull(trim(PvO),'')='2')") + desde +
            kFilasDelLog + QStringLiteral(" AND trim(substr(SuGrid,1,4))<>'' GROUP BY cu"),
        {valor(nombreLog)});
    QList<QPair<QString, bool>> grupos;
    while (c.next())
        grupos.append({c.value(0).toString(), c.value(1).toBool()});
    ponerCuadros(g, grupos);
    return g;
}

Grilla GrillaDeResultados(BaseDatos &base, const QString &nombreLog) {
    Grilla g;
    // The rows that Borrar Filtros lists; the list shows the upload state by its leading number.
    QSqlQuery q = base.ejecutar(
        QStringLiteral("SELECT trim(Argento) COLLATE BINARY AS pr, Banda COLLATE BINARY AS ba, "
                       "PvO COLLATE BINARY AS es") +
            tabla(base, nombreLog) +
            QStringLiteral("WHERE \"Nombre Log\"=? AND Modo<>'' AND trim(Argento)<>'' GROUP BY pr, ba, es"),
        {valor(nombreLog)});
    while (q.next()) {
        const int p = IndiceProvincia(q.value(0).toString());
        const int b = ColumnasCelda().indexOf(q.value(1).toString());
        const double estado = rt::val(q.value(2).toString());
        if (p < 0 || b < 0 || (estado != 1 && estado != 2))
            continue;
        AplicarCelda(g.celdas[p][b], static_cast<int>(estado));
    }
    return g;
}

// ---------------------------------------------------------------------------------------------
// Source list

FilaFuente::FilaFuente(QString texto, const std::array<QStringView, kCeldas> &celdas) : texto_(std::move(texto)) {
    const QChar *base = texto_.constData();
    const qsizetype largo = texto_.size();
    std::array<bool, kCeldas> aparte{};
    for (int c = 1; c < kCeldas; ++c) {
        const QChar *d = celdas[c].data();
        if (celdas[c].isEmpty())
            continue;
        if (d >= base && d + celdas[c].size() <= base + largo) {
            ini_[c] = static_cast<quint32>(d - base);
            fin_[c] = static_cast<quint32>(d - base + celdas[c].size());
        } else {
            aparte[c] = true;
        }
    }
    for (int c = 1; c < kCeldas; ++c)
        if (aparte[c]) {
            ini_[c] = static_cast<quint32>(texto_.size());
            texto_ += celdas[c];
            fin_[c] = static_cast<quint32>(texto_.size());
        }
}

QStringView FilaFuente::celda(int c) const {
    static const QString kIndice = QStringLiteral("nombre1");
    if (c == 0)
        return kIndice;
    if (c < 0 || c >= kCeldas)
        return {};
    return QStringView(texto_).mid(ini_[c], fin_[c] - ini_[c]);
}

namespace {
const char *kColumnasFuente =
    "id, Estacion, Banda, Frecuencia, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, Obs, MiGrid, SuGrid, PvO, "
    "Nombre_Sat, Argento";
// The order of the list: the date as "yyyymmdd", the time as the base compares it (ASCII letters
// without case), then the id. A Null sorts before every text, as in the base.
const char *kClavesFuente = "ifnull('1'||" FECHA_ORDEN ",'0'), ifnull('1'||Hora,'0')";
constexpr int kCampos = 2 + FilaFuente::kCeldas - 1; // the two keys, then cells 1 to 17

// The sort key of a row: as numbers when the date and the time have their usual forms (which
// then order as their texts do), else as the texts.
struct ClaveFuente {
    qint64 fecha = -1; // yyyymmdd, or -1 when the texts decide
    qint64 hora = 0;
    qint64 id = 0;
    QString textoFecha;
    QString textoHora; // ASCII letters lower-cased, as the base compares it
};

ClaveFuente claveDe(QStringView fecha, QStringView hora, qint64 id) {
    ClaveFuente k;
    k.id = id;
    // "1yyyymmdd" and "1hh:mm" or "1hh:mm:ss" of digits.
    const bool fechaNumerica = fecha.size() == 9 && fecha[0] == QLatin1Char('1') && digitos(fecha, 1, 8);
    const bool horaNumerica = (hora.size() == 6 || (hora.size() == 9 && hora[6] == QLatin1Char(':') &&
                                                    digitos(hora, 7, 2))) &&
                              hora[0] == QLatin1Char('1') && hora[3] == QLatin1Char(':') && digitos(hora, 1, 2) &&
                              digitos(hora, 4, 2);
    if (fechaNumerica && horaNumerica) {
        k.fecha = fecha.mid(1).toLongLong();
        k.hora = hora.mid(1, 2).toInt() * 1000000LL + hora.mid(4, 2).toInt() * 1000LL +
                 (hora.size() == 9 ? hora.mid(7, 2).toInt() + 1 : 0);
        return k;
    }
    k.textoFecha = fecha.toString();
    k.textoHora = hora.toString();
    for (QChar &c : k.textoHora)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return k;
}

// The cells of a source row from the stored values 1 to 17 held in t at the given bounds: dates
// and times in the list's forms, the worked grid upper-cased, the last three cells trimmed.
FilaFuente armarFila(QString &&t, std::array<qsizetype, FilaFuente::kCeldas> ini,
                     std::array<qsizetype, FilaFuente::kCeldas> fin) {
    // The grid is upper-cased in place when that keeps its length (plain letters).
    const QStringView grilla = QStringView(t).mid(ini[14], fin[14] - ini[14]);
    QString grillaAparte;
    bool minusculas = false, simple = true;
    for (QChar ch : grilla) {
        minusculas |= ch >= QLatin1Char('a') && ch <= QLatin1Char('z');
        simple &= ch.unicode() < 0x80;
    }
    if (!simple)
        grillaAparte = grilla.toString().toUpper();
    else if (minusculas)
        for (qsizetype i = ini[14]; i < fin[14]; ++i)
            if (t[i] >= QLatin1Char('a') && t[i] <= QLatin1Char('z'))
                t[i] = QChar(t[i].unicode() - 32);

    std::array<QStringView, FilaFuente::kCeldas> celdas;
    for (int c = 1; c < FilaFuente::kCeldas; ++c)
        celdas[c] = QStringView(t).mid(ini[c], fin[c] - ini[c]);
    if (!simple)
        celdas[14] = grillaAparte;
    QString fecha, hora;
    if (!fechaYaFormada(celdas[8])) {
        fecha = FechaDeLista(celdas[8].toString(), true);
        celdas[8] = fecha;
    }
    if (horaYaFormada(celdas[9])) {
        celdas[9] = celdas[9].left(5);
    } else {
        hora = HoraDeLista(celdas[9].toString());
        celdas[9] = hora;
    }
    for (int k = 15; k <= 17; ++k)
        celdas[k] = sinBlancos(celdas[k]);
    return FilaFuente(std::move(t), celdas);
}
} // namespace

std::vector<FilaFuente> LeerFuente(BaseDatos &base, const QString &nombreLog, const std::function<bool()> &seguir) {
    // One packed text a row (a Null column gives an empty text), so the driver makes one
    // string; the rows come in the table's order and are sorted here, which spares the engine
    // a sort of whole rows.
    QString formato = QStringLiteral("%s");
    for (int i = 1; i < kCampos; ++i)
        formato += kSeparador + QStringLiteral("%s");
    const QString sql = QStringLiteral("SELECT printf('") + formato + QStringLiteral("', ") +
                        QLatin1String(kClavesFuente) + QStringLiteral(", ") + QLatin1String(kColumnasFuente) +
                        QStringLiteral(")") + tabla(base, nombreLog) + kFilasDelLog;
    QSqlQuery q = base.ejecutar(sql, {valor(nombreLog)});
    const size_t previstas = static_cast<size_t>(std::max<long long>(0, base.contarQSOs(nombreLog)));
    std::vector<FilaFuente> leidas;
    std::vector<ClaveFuente> claves;
    leidas.reserve(previstas);
    claves.reserve(previstas);
    bool todasNumericas = true;
    std::array<qsizetype, kCampos> ini, fin;
    while (q.next()) {
        QString t = q.value(0).toString();
        int c = 0;
        qsizetype inicio = 0;
        for (qsizetype i = 0; i <= t.size() && c < kCampos; ++i)
            if (i == t.size() || t[i] == kSeparador) {
                ini[c] = inicio;
                fin[c++] = i;
                inicio = i + 1;
            }
        if (c != kCampos || inicio != t.size() + 1) {
            // A value holds the separator: the row is read again column by column (its id, the
            // third field, holds no separator).
            if (c < 3)
                continue;
            QSqlQuery r = base.ejecutar(QStringLiteral("SELECT ") + QLatin1String(kClavesFuente) +
                                            QStringLiteral(", ") + QLatin1String(kColumnasFuente) +
                                            QStringLiteral(" FROM Tabla1 WHERE id=?"),
                                        {QStringView(t).mid(ini[2], fin[2] - ini[2]).toLongLong()});
            if (!r.next())
                continue;
            t.clear();
            for (int k = 0; k < kCampos; ++k) {
                ini[k] = t.size();
                t += r.value(k).toString();
                fin[k] = t.size();
            }
        }
        claves.push_back(claveDe(QStringView(t).mid(ini[0], fin[0] - ini[0]), QStringView(t).mid(ini[1], fin[1] - ini[1]),
                                 QStringView(t).mid(ini[2], fin[2] - ini[2]).toLongLong()));
        todasNumericas &= claves.back().fecha >= 0;
        std::array<qsizetype, FilaFuente::kCeldas> ci{}, cf{};
        for (int k = 1; k < FilaFuente::kCeldas; ++k) {
            ci[k] = ini[k + 1];
            cf[k] = fin[k + 1];
        }
        leidas.push_back(armarFila(std::move(t), ci, cf));
        if (seguir && !seguir())
            throw TrabajoDetenido();
    }

    std::vector<qsizetype> orden(leidas.size());
    for (size_t i = 0; i < orden.size(); ++i)
        orden[i] = static_cast<qsizetype>(i);
    if (todasNumericas) {
        std::sort(orden.begin(), orden.end(), [&claves](qsizetype x, qsizetype y) {
            const ClaveFuente &a = claves[x], &b = claves[y];
            return std::tie(a.fecha, a.hora, a.id) < std::tie(b.fecha, b.hora, b.id);
        });
    } else {
        // Some texts decide: every key as its texts.
        auto textos = [](ClaveFuente &k) {
            if (k.fecha < 0)
                return;
            k.textoFecha = QLatin1Char('1') + QString::number(k.fecha).rightJustified(8, QLatin1Char('0'));
            const qint64 s = k.hora % 1000;
            k.textoHora = QStringLiteral("1%1:%2")
                              .arg(k.hora / 1000000, 2, 10, QLatin1Char('0'))
                              .arg(k.hora / 1000 % 1000, 2, 10, QLatin1Char('0'));
            if (s > 0)
                k.textoHora += QStringLiteral(":%1").arg(s - 1, 2, 10, QLatin1Char('0'));
        };
        for (ClaveFuente &k : claves)
            textos(k);
        std::sort(orden.begin(), orden.end(), [&claves](qsizetype x, qsizetype y) {
            const ClaveFuente &a = claves[x], &b = claves[y];
            if (const int c = QStringView(a.textoFecha).compare(b.textoFecha); c != 0)
                return c < 0;
            if (const int c = QStringView(a.textoHora).compare(b.textoHora); c != 0)
                return c < 0;
            return a.id < b.id;
        });
    }
    std::vector<FilaFuente> filas;
    filas.reserve(leidas.size());
    for (qsizetype i : orden)
        filas.push_back(std::move(leidas[i]));
    return filas;
}

// ---------------------------------------------------------------------------------------------
// Members reply and the column sort

std::optional<QString> LineaMiembros(const QString &respuesta) {
    const qsizetype p = respuesta.indexOf(QLatin1String("nomo:"));
    if (p < 1)
        return std::nullopt; // missing, or at the very start: piece A would have no length
    const QString a = respuesta.left(p - 1);
    const QString resto = respuesta.mid(p + 5, 2000);
    const qsizetype q = resto.indexOf(QLatin1String("ultimar:"));
    if (q < 1)
        return std::nullopt;
    const QString b = resto.left(q - 1);
    const QString c = resto.mid(q + 8, 2000);
    return a + QLatin1Char(' ') + b + QLatin1Char('>') + c;
}

bool TextoAntes(const QString &a, const QString &b) {
    static const QCollator orden = [] {
        QCollator c{QLocale(QLocale::Spanish, QLocale::Argentina)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int r = orden.compare(a, b);
    return r != 0 ? r < 0 : a < b;
}

} // namespace premio

#include "ReglasPremio.h"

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

QStringView sinBlancos(QStringView s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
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
    // Cells: the best state class of every province, band as stored and satellite flag. Texts
    // compare in binary, so "capital" does not join "Capital"; the band is lower-cased below.
    QSqlQuery q = base.ejecutar(
        QStringLiteral("SELECT trim(Argento) COLLATE BINARY AS pr, Banda COLLATE BINARY AS ba, "
                       "ifnull(trim(Nombre_Sat),'')<>'' AS sa, "
                       "max(CASE ifnull(trim(PvO),'') WHEN '2' THEN 2 WHEN '1' THEN 1 ELSE 0 END)") +
            desde + kFilasDelLog + QStringLiteral(" GROUP BY pr, ba, sa"),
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

FilaFuente::FilaFuente(const std::array<QStringView, kCeldas> &celdas) {
    qsizetype largo = 0;
    for (int c = 1; c < kCeldas; ++c)
        largo += celdas[c].size();
    texto_.reserve(largo);
    for (int c = 1; c < kCeldas; ++c) {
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
    return QStringView(texto_).mid(fin_[c - 1], fin_[c] - fin_[c - 1]);
}

std::vector<FilaFuente> LeerFuente(BaseDatos &base, const QString &nombreLog) {
    // One packed text a row (a Null column gives an empty text), so the driver makes one string.
    QString formato = QStringLiteral("%s");
    for (int i = 2; i < FilaFuente::kCeldas; ++i)
        formato += kSeparador + QStringLiteral("%s");
    const QString sql = QStringLiteral("SELECT printf('") + formato +
                        QStringLiteral("', id, Estacion, Banda, Frecuencia, Modo, RSE, RSR, Fecha, Hora, MyCall, "
                                       "Operador, Obs, MiGrid, SuGrid, PvO, Nombre_Sat, Argento)") +
                        tabla(base, nombreLog) + kFilasDelLog +
                        QStringLiteral(" ORDER BY " FECHA_ORDEN ", Hora, id");
    QSqlQuery q = base.ejecutar(sql, {valor(nombreLog)});
    std::vector<FilaFuente> filas;
    filas.reserve(static_cast<size_t>(std::max<long long>(0, base.contarQSOs(nombreLog))));
    std::array<QStringView, FilaFuente::kCeldas> celdas;
    QString fecha, hora, grilla;
    while (q.next()) {
        const QString t = q.value(0).toString();
        int c = 1;
        qsizetype inicio = 0;
        for (qsizetype i = 0; i <= t.size() && c < FilaFuente::kCeldas; ++i)
            if (i == t.size() || t[i] == kSeparador) {
                celdas[c++] = QStringView(t).mid(inicio, i - inicio);
                inicio = i + 1;
            }
        if (c != FilaFuente::kCeldas || inicio != t.size() + 1)
            continue; // a value held the separator: cannot be told apart
        fecha = FechaDeLista(celdas[8].toString(), true);
        hora = HoraDeLista(celdas[9].toString());
        grilla = celdas[14].toString().toUpper();
        celdas[8] = fecha;
        celdas[9] = hora;
        celdas[14] = grilla;
        for (int k = 15; k <= 17; ++k)
            celdas[k] = sinBlancos(celdas[k]);
        filas.emplace_back(celdas);
    }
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

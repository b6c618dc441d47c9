/*
 * Call-sign rules for Argentine provinces, plus a prefix-to-country table. SufijoArgentino
 * recognises an Argentine prefix and cuts out the suffix letters, ProvinciaPorLetra maps the first
 * suffix letter to a province, and ProvinciaDeSenal combines the two and handles slashes.
 * TablaDePrefijos loads "prefix;...;country" lines and indexes the first line of each prefix. It
 * resolves a call by its longest matching prefix and turns "Argentina" into a province.
 */
#include "ReglasSenal.h"

bool EsSenalDistintiva(const QString &texto) {
    int digitos = 0, otros = 0;
    for (QChar c : texto)
        (c >= '0' && c <= '9') ? ++digitos : ++otros;
    return digitos > 0 && otros > 0;
}

std::optional<QString> SufijoArgentino(const QString &senal) {
    const QString s = senal.toUpper();
    if (s.startsWith(QLatin1String("AZ")) || s.startsWith(QLatin1String("AY")))
        return s.mid(3, 10);
    // Matches "L" followed by 1-9 or O-W. For "LU1ABC", resto is "ABC", no digits are skipped, and
    // the result is "AB".
    if (s.size() >= 2 && s[0] == 'L' && ((s[1] >= '1' && s[1] <= '9') || (s[1] >= 'O' && s[1] <= 'W'))) {
        QString resto = s.mid(3, 10);
        int i = 0;
        while (i < resto.size() && resto[i].isDigit() && resto[i].unicode() < 128)
            ++i;
        return resto.mid(i, 2);
    }
    return std::nullopt;
}

QString ProvinciaPorLetra(const QString &sufijo) {
    if (sufijo.isEmpty())
        return {};
    const QChar a = sufijo[0];
    // A one-letter suffix acts as if its second letter were 'A', so "G" reads Chaco and "X" reads
    // Tierra del Fuego.
    const QChar b = sufijo.size() > 1 ? sufijo[1] : QChar('A');
    switch (a.unicode()) {
    case 'A': case 'B': case 'C': return QStringLiteral("Capital");
    case 'D': case 'E': return QStringLiteral("Buenos Aires");
    case 'F': return QStringLiteral("Santa Fe");
    // A second letter from A to M gives Chaco; any later letter gives Formosa.
    case 'G': return b.unicode() <= 'M' ? QStringLiteral("Chaco") : QStringLiteral("Formosa");
    case 'H': return QStringLiteral("Córdoba");
    case 'I': return QStringLiteral("Misiones");
    case 'J': return QStringLiteral("Entre Ríos");
    case 'K': return QStringLiteral("Tucumán");
    case 'L': return QStringLiteral("Corrientes");
    case 'M': return QStringLiteral("Mendoza");
    case 'N': return QStringLiteral("Santiago del Estero");
    case 'O': return QStringLiteral("Salta");
    case 'P': return QStringLiteral("San Juan");
    case 'Q': return QStringLiteral("San Luis");
    case 'R': return QStringLiteral("Catamarca");
    case 'S': return QStringLiteral("La Rioja");
    case 'T': return QStringLiteral("Jujuy");
    case 'U': return QStringLiteral("La Pampa");
    case 'V': return QStringLiteral("Río Negro");
    case 'W': return QStringLiteral("Chubut");
    case 'X': return b.unicode() <= 'M' ? QStringLiteral("Tierra del Fuego") : QStringLiteral("Santa Cruz");
    case 'Y': return QStringLiteral("Neuquén");
    case 'Z': return QStringLiteral("Antártida");
    default: return {};
    }
}

std::optional<QString> ProvinciaDeSenal(const QString &senal) {
    const QString s = senal.toUpper();
    // The slash count picks the path. One slash uses the part after it as the suffix when the part
    // before is Argentine. Two slashes give nullopt. Any other count reads the whole call.
    const int barras = static_cast<int>(s.count('/'));
    if (barras == 1) {
        const int p = static_cast<int>(s.indexOf('/'));
        const QString pre = s.left(p);
        const QString post = s.mid(p + 1, 20);
        // These suffixes give an empty province rather than nullopt. By contrast, "LU1ABC/H"
        // reaches ProvinciaPorLetra("H") and gives "Córdoba".
        if (post == QLatin1String("MM") || post == QLatin1String("MA"))
            return QString();
        if (!SufijoArgentino(pre))
            return QString();
        return ProvinciaPorLetra(post);
    }
    if (barras == 2)
        return std::nullopt;
    const auto suf = SufijoArgentino(s);
    if (!suf)
        return QString();
    return ProvinciaPorLetra(*suf);
}

// Both nullopt and an empty province become an empty text.
QString ProvinciaParaGuardar(const QString &senal) { return ProvinciaDeSenal(senal).value_or(QString()); }

QString PaisDeLinea(const QString &linea) {
    const int p = static_cast<int>(linea.lastIndexOf(';'));
    // A line without ';' gives -1 here, so the whole line, up to 100 characters, is returned.
    return linea.mid(p + 1, 100);
}

namespace {
QString prefijoDeLinea(const QString &linea) { return linea.left(linea.indexOf(';')); }

QString resultado(const QString &pais, const QString &senal) {
    if (pais != QLatin1String("Argentina"))
        return pais;
    const int barra = static_cast<int>(senal.indexOf('/'));
    // For Argentina, the letters after the first slash (up to 5), or from the fourth character on,
    // choose the province. A first letter unknown to ProvinciaPorLetra gives empty.
    const QString texto = barra >= 0 ? senal.mid(barra + 1, 5) : senal.mid(3, 10);
    return ProvinciaPorLetra(texto);
}
} // namespace

void TablaDePrefijos::vaciar() {
    lineas_.clear();
    indice_.clear();
}

void TablaDePrefijos::cargar(const QStringList &lineas) {
    vaciar();
    for (const QString &l : lineas) {
        // Lines beyond kCapacidad are dropped.
        if (lineas_.size() >= kCapacidad)
            break;
        lineas_ << l.trimmed();
    }
    // Only lines up to the first empty slot (and within the searched range) can match.
    const int tope = std::min<int>(static_cast<int>(lineas_.size()), kBuscables);
    for (int i = 0; i < tope; ++i) {
        const QString &l = lineas_[i];
        // The first empty line ends the indexing, even when filled lines follow it.
        if (l.isEmpty())
            break;
        if (!l.contains(';'))
            continue;
        const QString pre = prefijoDeLinea(l);
        // A duplicate prefix keeps its earliest line, which matches the first-found order of
        // PaisDeSenalLineal.
        if (!indice_.contains(pre))
            indice_.insert(pre, i);
    }
}

QString TablaDePrefijos::PaisDeSenal(const QString &senal) const {
    if (senal.isEmpty())
        return {};
    // Tries the longest prefix first and goes down to length 0, so a line with an empty prefix
    // matches any call as a last resort.
    for (int n = static_cast<int>(senal.size()); n >= 0; --n) {
        auto it = indice_.constFind(senal.left(n));
        if (it != indice_.constEnd())
            return resultado(PaisDeLinea(lineas_[it.value()]), senal);
    }
    return {};
}

// Gives the same result as PaisDeSenal by scanning the lines in order for each prefix length, at a
// cost of the call length times the line count.
QString TablaDePrefijos::PaisDeSenalLineal(const QString &senal) const {
    if (senal.isEmpty())
        return {};
    const int tope = std::min<int>(static_cast<int>(lineas_.size()), kBuscables);
    for (int n = static_cast<int>(senal.size()); n >= 0; --n) {
        const QString t = senal.left(n);
        for (int i = 0; i < tope; ++i) {
            const QString &l = lineas_[i];
            if (l.isEmpty())
                break;
            if (l.contains(';') && prefijoDeLinea(l) == t)
                return resultado(PaisDeLinea(l), senal);
        }
    }
    return {};
}

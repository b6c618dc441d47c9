/*
 * Writes and reads Cabrillo 3.0 contest logs. For writing, LineaQSOCabrillo builds each
 * fixed-column QSO line, FrecuenciaCabrilloDeBanda turns the band into the frequency column,
 * CabeceraCabrillo gives the header, and LineasArchivoCabrillo joins the header, the QSO text and
 * the end line. For reading, EsLineaQSOCabrillo recognises a QSO line, NormalizarLineaQSOCabrillo
 * puts a blank between the tag and a frequency that touches it, and QSODeCamposCabrillo turns the
 * split fields into a QSO through BandaDeFrecuenciaCabrillo, ModoDeCabrillo and FechaDeCabrillo.
 * The kBandasCabrillo table is used in both directions.
 */
#include "Cabrillo.h"

#include <QRegularExpression>

namespace {
// Pads on the left to the width, for example ("7000", 6) gives "  7000"; a string already that
// long or longer comes back unchanged and is never cut.
QString derecha(const QString &s, int ancho) { return s.size() >= ancho ? s : QString(ancho - s.size(), u' ') + s; }
// Pads on the right to the width; a longer value is kept whole and pushes the later columns right.
QString izquierda(const QString &s, int ancho) { return s.size() >= ancho ? s : s + QString(ancho - s.size(), u' '); }

// True only for a non-empty run of ASCII digits, so an empty field never counts as a number of
// kHz.
bool soloDigitos(const QString &s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The Cabrillo 3.0 bands: the frequency field's band designator (kHz for HF), the band's kHz
// range, the system's band name ("1.25m", "70cm", "23cm" ...; empty where it has none, and the
// designator is then the band text) and the ADIF band (empty where ADIF has none).
struct BandaCabrillo {
    const char *designador;
    qint64 desde, hasta;
    const char *banda;
    const char *adif;
};
// The kHz ranges do not overlap, so a kHz value matches at most one entry. "LIGHT" has the empty
// range 0 to -1, so it can only be found through its designator.
constexpr BandaCabrillo kBandasCabrillo[] = {
    {"1800", 1800, 2000, "160m", "160m"},
    {"3500", 3500, 4000, "80m", "80m"},
    {"7000", 7000, 7300, "40m", "40m"},
    {"14000", 14000, 14350, "20m", "20m"},
    {"21000", 21000, 21450, "15m", "15m"},
    {"28000", 28000, 29700, "10m", "10m"},
    {"50", 50000, 54000, "6m", "6m"},
    {"70", 70000, 71000, "", "4m"},
    {"144", 144000, 148000, "2m", "2m"},
    {"222", 220000, 225000, "1.25m", "1.25m"},
    {"432", 420000, 450000, "70cm", "70cm"},
    {"902", 902000, 928000, "", "33cm"},
    {"1.2G", 1240000, 1300000, "23cm", "23cm"},
    {"2.3G", 2300000, 2450000, "", "13cm"},
    {"3.4G", 3300000, 3500000, "", "9cm"},
    {"5.7G", 5650000, 5925000, "", "6cm"},
    {"10G", 10000000, 10500000, "", "3cm"},
    {"24G", 24000000, 24250000, "", "1.25cm"},
    {"47G", 47000000, 47200000, "", "6mm"},
    {"75G", 75500000, 81000000, "", "4mm"},
    {"122G", 119980000, 123000000, "", "2.5mm"},
    {"134G", 134000000, 149000000, "", "2mm"},
    {"241G", 241000000, 250000000, "", "1mm"},
    {"LIGHT", 0, -1, "", ""},
};

// The band text a Cabrillo band is stored under.
QString bandaDe(const BandaCabrillo &b) {
    // An entry with an empty system name is stored under its designator, for example {"902", ...,
    // ""} gives "902".
    return QString::fromLatin1(*b.banda ? b.banda : b.designador);
}

// The Cabrillo band stored under the band text, or null.
const BandaCabrillo *cabrilloDeBanda(const QString &banda) {
    for (const BandaCabrillo &b : kBandasCabrillo)
        if (banda == bandaDe(b))
            return &b;
    return nullptr;
}

// The Cabrillo band whose designator is the frequency field f, or null.
const BandaCabrillo *cabrilloDeDesignador(const QString &f) {
    for (const BandaCabrillo &b : kBandasCabrillo)
        if (f == QLatin1String(b.designador))
            return &b;
    return nullptr;
}
} // namespace

// The HF table is checked before kBandasCabrillo, so "160m" gives "1820" and not the table's
// "1800". Other bands follow the table, so "70cm" gives "432" and "902" gives "902". A band found
// in neither table comes back as it is, and an empty band gives empty text, because no entry is
// stored under empty text.
QString FrecuenciaCabrilloDeBanda(const QString &banda) {
    static const struct {
        const char *banda, *khz;
    } hf[] = {{"160m", "1820"},  {"80m", "3500"},  {"40m", "7000"}, {"20m", "14000"},
              {"15m", "21000"}, {"10m", "28000"}};
    for (const auto &t : hf)
        if (banda == QLatin1String(t.banda))
            return QString::fromLatin1(t.khz);
    if (const BandaCabrillo *b = cabrilloDeBanda(banda))
        return QString::fromLatin1(b->designador);
    return banda;
}

// For example "902" gives "33cm" and "6m" gives "6m". "LIGHT" gives empty text because its ADIF
// entry is empty, and a band not in the table gives a null string.
QString BandaAdifDeConcurso(const QString &banda) {
    const BandaCabrillo *b = cabrilloDeBanda(banda);
    return b ? QString::fromLatin1(b->adif) : QString();
}

// True only for the entries that have no system name ("70", "902", "2.3G" ... "LIGHT"), because
// those are the ones stored under their designator.
bool EsDesignadorCabrillo(const QString &banda) {
    const BandaCabrillo *b = cabrilloDeBanda(banda);
    return b && !*b->banda;
}

QString LineaQSOCabrillo(const QSOCabrillo &q) {
    // SSB and FM are written as PH. Their report " 59" is padded to three characters so the later
    // columns line up with the CW "599".
    const bool fonia = q.modo == QLatin1String("SSB") || q.modo == QLatin1String("FM");
    const QString modo = fonia ? QStringLiteral("PH") : q.modo;
    const QString reporte = fonia ? QStringLiteral(" 59") : QStringLiteral("599");
    // A band without a Cabrillo frequency (60, 30, 17, 12 m are kept with an empty band) gives
    // the kHz stored with the QSO.
    const QString porBanda = FrecuenciaCabrilloDeBanda(q.banda);
    // For example, band "40m" gives "  7000". An empty band with a stored kHz of "10110" gives "
    // 10110".
    QString frecuencia = derecha(porBanda.isEmpty() ? q.khz : porBanda, 6);
    // A value of six or more characters has no leading blank after padding, so one is added here
    // to keep the tag from touching the frequency.
    if (frecuencia.at(0) != u' ')
        frecuencia.prepend(u' '); // the tag is always followed by a blank
    // Rearranges "yyyymmdd" into "yyyy-mm-dd" by position only; nothing checks the length of the
    // stored text.
    const QString fecha = q.fecha.left(4) + u'-' + q.fecha.mid(4, 2) + u'-' + q.fecha.right(2);
    QString l;
    // A line is 79 characters when every value fits its column.
    l.reserve(80);
    l += QLatin1String("QSO:");
    l += frecuencia;
    l += u' ';
    l += modo;
    l += u' ';
    l += fecha;
    l += u' ';
    l += q.hora;
    l += u' ';
    l += izquierda(q.micall, 13);
    l += u' ';
    // The same report is written both as sent and as received.
    l += reporte;
    l += u' ';
    l += izquierda(q.rse, 6);
    l += u' ';
    l += izquierda(q.estacion, 13);
    l += u' ';
    l += reporte;
    l += u' ';
    l += izquierda(q.rsr, 6);
    return l;
}

QString CategoriaBandaCabrillo(const QString &banda) {
    // For example "160m" gives "160M". "ALL" is unchanged, and so is "1.25m", because "1.25" is
    // not all digits.
    if (banda.endsWith(u'm') && soloDigitos(banda.chopped(1)))
        return banda.chopped(1) + u'M';
    return banda;
}

QStringList CabeceraCabrillo(const EncabezadoCabrillo &e) {
    // Fifteen lines in a fixed order. The three ADDRESS lines are always written, even when empty,
    // and no value is checked against the category lists.
    return {QStringLiteral("START-OF-LOG: 3.0"),
            QStringLiteral("CALLSIGN: ") + e.callsign,
            QStringLiteral("CONTEST: ") + e.contest,
            QStringLiteral("CATEGORY-OPERATOR: ") + e.operador,
            QStringLiteral("CATEGORY-POWER: ") + e.potencia,
            QStringLiteral("CATEGORY-BAND: ") + CategoriaBandaCabrillo(e.banda),
            QStringLiteral("CATEGORY-MODE: ") + e.modo,
            QStringLiteral("CATEGORY-OVERLAY: ") + e.overlay,
            QStringLiteral("OPERATORS: ") + e.operadores,
            QStringLiteral("NAME: ") + e.nombre,
            QStringLiteral("ADDRESS: ") + e.domicilio1,
            QStringLiteral("ADDRESS: ") + e.domicilio2,
            QStringLiteral("ADDRESS: ") + e.domicilio3,
            QStringLiteral("EMAIL: ") + e.email,
            QStringLiteral("CREATED-BY: QV PELLMAR ") + e.version};
}

int LineasQSOSinFrecuencia(const QStringList &lineas) {
    int n = 0;
    for (const QString &linea : lineas) {
        // Each line is upper-cased first, so a lower-case tag is still counted.
        const QString l = linea.toUpper();
        if (!EsLineaQSOCabrillo(l))
            continue;
        // After normalising, field 1 is the frequency. A blank frequency written by the writer is
        // six spaces, which SectionSkipEmpty skips, so field 1 becomes the mode ("PH", "CW") and
        // the line is counted.
        const QString f = NormalizarLineaQSOCabrillo(l).section(u' ', 1, 1, QString::SectionSkipEmpty);
        if (!soloDigitos(f) && !cabrilloDeDesignador(f))
            ++n;
    }
    return n;
}

QStringList LineasArchivoCabrillo(const QStringList &cabecera, const QString &textoQSOs) {
    QStringList lineas = cabecera;
    QString t = textoQSOs;
    // CRLF is replaced before a lone CR, so a Windows line end becomes one break and not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    // Only one final line end is dropped, and empty text adds no QSO line at all.
    if (t.endsWith(u'\n'))
        t.chop(1);
    if (!t.isEmpty())
        lineas += t.split(u'\n');
    lineas << QStringLiteral("END-OF-LOG:");
    return lineas;
}

QStringList CategoriasOperador() { return {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}; }
QStringList CategoriasPotencia() { return {"HIGH", "LOW", "QRP"}; }
QStringList CategoriasBanda() { return {"ALL", "160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"}; }
QStringList CategoriasModo() { return {"CW", "DIGI", "FM", "RTTY", "SSB", "MIXED"}; }
QStringList CategoriasOverlay() { return {"CLASSIC", "ROOKIE", "YOUTH", "TB-WIRES", "NOVICE-TECH", "YL"}; }

// ---------------------------------------------------------------------------------------------

namespace {
// Length of the tag that opens a QSO line ("QSO:" or "X-QSO:"), 0 when it is none.
int largoEtiqueta(const QString &t) {
    // "X-QSO:" does not start with "QSO:", so the order of the two checks does not matter.
    if (t.startsWith(QLatin1String("QSO:")))
        return 4;
    if (t.startsWith(QLatin1String("X-QSO:")))
        return 6;
    return 0;
}

// Skips the leading whitespace and returns the text up to the next whitespace; a blank line gives
// empty text.
QString primerToken(const QString &linea) {
    qsizetype i = 0;
    while (i < linea.size() && linea.at(i).isSpace())
        ++i;
    qsizetype j = i;
    while (j < linea.size() && !linea.at(j).isSpace())
        ++j;
    return linea.mid(i, j - i);
}
} // namespace

bool EsLineaQSOCabrillo(const QString &lineaMayus) {
    const QString t = primerToken(lineaMayus);
    const int n = largoEtiqueta(t);
    // "QSO:" alone and "QSO:144000" pass. "QSO:ABC" and "QSOX" do not.
    return n > 0 && (t.size() == n || soloDigitos(t.mid(n)));
}

// The tag match is case-sensitive, so the line must already be upper-cased. For example "
// QSO:144000\tCW" becomes "QSO: 144000 CW".
QString NormalizarLineaQSOCabrillo(const QString &lineaMayus) {
    QString l = lineaMayus;
    qsizetype i = 0;
    while (i < l.size() && l.at(i).isSpace())
        ++i;
    l.remove(0, i);
    l.replace(u'\t', u' ');
    const int n = largoEtiqueta(l);
    if (n > 0 && l.size() > n && l.at(n) != u' ')
        l.insert(n, u' ');
    return l;
}

QString BandaDeFrecuenciaCabrillo(const QString &f) {
    if (!soloDigitos(f)) {
        // A band designator from 1.2 GHz up ("1.2G" ... "LIGHT").
        const BandaCabrillo *b = cabrilloDeDesignador(f);
        return b ? bandaDe(*b) : QString();
    }
    // The six whole-field patterns of the HF bands.
    if (f.size() == 4) {
        switch (f.at(0).unicode()) {
        case u'1':
            return QStringLiteral("160m");
        case u'3':
            return QStringLiteral("80m");
        case u'7':
            return QStringLiteral("40m");
        default:
            break;
        }
    }
    // A five-digit value starting with "29" misses these checks, falls through to the 28000 to
    // 29700 range below and gives "10m".
    if (f.size() == 5) {
        if (f.startsWith(QLatin1String("14")))
            return QStringLiteral("20m");
        if (f.startsWith(QLatin1String("21")))
            return QStringLiteral("15m");
        if (f.startsWith(QLatin1String("28")))
            return QStringLiteral("10m");
    }
    // A designator from 50 MHz up, or a kHz value within a band's range.
    bool ok = false;
    // Only up to twelve digits are converted, which fits in qint64. A longer field leaves ok false
    // and can only match a designator.
    const qint64 khz = f.size() <= 12 ? f.toLongLong(&ok) : 0;
    for (const BandaCabrillo &b : kBandasCabrillo) {
        // The designator match is limited to 50 MHz and up, so "50" gives "6m" and "144" gives
        // "2m". A value such as "5357" (60 m) or "10120" fits no pattern and no range and gives
        // empty text.
        if (f == QLatin1String(b.designador) && b.desde >= 50000)
            return bandaDe(b);
        if (ok && khz >= b.desde && khz <= b.hasta)
            return bandaDe(b);
    }
    return {};
}

// For example "RY" and "FM" give "DG".
QString ModoDeCabrillo(const QString &modo) {
    if (modo == QLatin1String("PH"))
        return QStringLiteral("SSB");
    if (modo == QLatin1String("SSB") || modo == QLatin1String("CW"))
        return modo;
    return QStringLiteral("DG");
}

QString FechaDeCabrillo(const QString &fecha) {
    QString f = fecha;
    // "yyyy-mm-dd" gives "yyyymmdd"; a field with no dashes is returned unchanged.
    return f.remove(u'-');
}

std::optional<QSOLeidoCabrillo> QSODeCamposCabrillo(const QStringList &c) {
    // An index past the end reads as empty, so a short line gives empty values rather than
    // failing. Field 5 empty therefore means fewer than six fields. Fields 6 and 9 hold the
    // reports and are not read.
    auto campo = [&](int i) { return i < c.size() ? c.at(i) : QString(); };
    if (campo(5).isEmpty())
        return std::nullopt;
    QSOLeidoCabrillo q;
    q.banda = BandaDeFrecuenciaCabrillo(campo(1));
    q.modo = ModoDeCabrillo(campo(2));
    q.fecha = FechaDeCabrillo(campo(3));
    q.hora = campo(4);
    q.micall = campo(5);
    q.rse = campo(7);
    q.estacion = campo(8);
    q.rsr = campo(10);
    // A whole number of kHz (the digit-only band designators, "50" to "902", are no kHz).
    if (soloDigitos(campo(1)) && campo(1).size() >= 4)
        q.khz = campo(1);
    return q;
}

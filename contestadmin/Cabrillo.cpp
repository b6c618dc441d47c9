#include "Cabrillo.h"

#include <QRegularExpression>

namespace {
QString derecha(const QString &s, int ancho) { return s.size() >= ancho ? s : QString(ancho - s.size(), u' ') + s; }
QString izquierda(const QString &s, int ancho) { return s.size() >= ancho ? s : s + QString(ancho - s.size(), u' '); }

bool soloDigitos(const QString &s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

QString FrecuenciaCabrilloDeBanda(const QString &banda) {
    static const struct {
        const char *banda, *khz;
    } tabla[] = {{"160m", "1820"},  {"80m", "3500"},  {"40m", "7000"}, {"20m", "14000"},
                 {"15m", "21000"}, {"10m", "28000"}, {"6m", "50"},     {"2m", "144"}};
    for (const auto &t : tabla)
        if (banda == QLatin1String(t.banda))
            return QString::fromLatin1(t.khz);
    return banda;
}

QString LineaQSOCabrillo(const QSOCabrillo &q) {
    const bool fonia = q.modo == QLatin1String("SSB") || q.modo == QLatin1String("FM");
    const QString modo = fonia ? QStringLiteral("PH") : q.modo;
    const QString reporte = fonia ? QStringLiteral(" 59") : QStringLiteral("599");
    QString frecuencia = derecha(FrecuenciaCabrilloDeBanda(q.banda), 6);
    if (frecuencia.at(0) != u' ')
        frecuencia.prepend(u' '); // the tag is always followed by a blank
    const QString fecha = q.fecha.left(4) + u'-' + q.fecha.mid(4, 2) + u'-' + q.fecha.right(2);
    QString l;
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
    if (banda.endsWith(u'm') && soloDigitos(banda.chopped(1)))
        return banda.chopped(1) + u'M';
    return banda;
}

QStringList CabeceraCabrillo(const EncabezadoCabrillo &e) {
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

QStringList LineasArchivoCabrillo(const QStringList &cabecera, const QString &textoQSOs) {
    QStringList lineas = cabecera;
    QString t = textoQSOs;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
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
    if (t.startsWith(QLatin1String("QSO:")))
        return 4;
    if (t.startsWith(QLatin1String("X-QSO:")))
        return 6;
    return 0;
}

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
    return n > 0 && (t.size() == n || soloDigitos(t.mid(n)));
}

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
    if (!soloDigitos(f))
        return {};
    if (f == QLatin1String("50"))
        return QStringLiteral("6m");
    if (f == QLatin1String("144"))
        return QStringLiteral("2m");
    if (f.size() == 4) {
        switch (f.at(0).unicode()) {
        case u'1':
            return QStringLiteral("160m");
        case u'3':
            return QStringLiteral("80m");
        case u'7':
            return QStringLiteral("40m");
        default:
            return {};
        }
    }
    if (f.size() == 5) {
        if (f.startsWith(QLatin1String("14")))
            return QStringLiteral("20m");
        if (f.startsWith(QLatin1String("21")))
            return QStringLiteral("15m");
        if (f.startsWith(QLatin1String("28")))
            return QStringLiteral("10m");
        const int khz = f.toInt();
        if (khz >= 50000 && khz <= 54000)
            return QStringLiteral("6m");
        return {};
    }
    if (f.size() == 6) {
        const int khz = f.toInt();
        if (khz >= 144000 && khz <= 148000)
            return QStringLiteral("2m");
    }
    return {};
}

QString ModoDeCabrillo(const QString &modo) {
    if (modo == QLatin1String("PH"))
        return QStringLiteral("SSB");
    if (modo == QLatin1String("SSB") || modo == QLatin1String("CW"))
        return modo;
    return QStringLiteral("DG");
}

QString FechaDeCabrillo(const QString &fecha) {
    QString f = fecha;
    return f.remove(u'-');
}

std::optional<QSOLeidoCabrillo> QSODeCamposCabrillo(const QStringList &c) {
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
    return q;
}

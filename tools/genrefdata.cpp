// Makes the reference lists read by the program from the amateur-radio data files:
//   dxcc.txt   one line per prefix, "prefix;country", in the order of cty.csv, with the country's
//              Spanish name from paises_es.tsv (the data's own name where the table has none)
//   master.txt a "#dd/mm/yyyy" date line, then at most 2,000 callsigns, Argentine ones first
#include "platform/Runtime.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cstdio>

namespace {
QStringList leer(const QString &ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n');
}

// "name<TAB>Spanish name" lines; blank lines and lines starting with "#" are passed over.
QHash<QString, QString> leerNombres(const QStringList &lineas) {
    QHash<QString, QString> nombres;
    for (const QString &l : lineas) {
        if (l.trimmed().isEmpty() || l.startsWith('#'))
            continue;
        const QStringList campos = l.split('\t');
        if (campos.size() == 2 && !campos[1].trimmed().isEmpty())
            nombres.insert(campos[0].trimmed(), campos[1].trimmed().remove(';'));
    }
    return nombres;
}

bool esArgentina(const QString &c) {
    if (c.startsWith("AY") || c.startsWith("AZ"))
        return true;
    return c.size() >= 2 && c[0] == 'L' && ((c[1] >= '1' && c[1] <= '9') || (c[1] >= 'O' && c[1] <= 'W'));
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: genrefdata cty.csv MASTER.SCP paises_es.tsv dxcc.txt master.txt\n");
        return 2;
    }
    const QStringList cty = leer(QString::fromLocal8Bit(argv[1]));
    const QStringList scp = leer(QString::fromLocal8Bit(argv[2]));
    const QHash<QString, QString> nombres = leerNombres(leer(QString::fromLocal8Bit(argv[3])));
    if (cty.isEmpty() || scp.isEmpty() || nombres.isEmpty()) {
        std::fprintf(stderr, "genrefdata: cannot read the input files\n");
        return 1;
    }

    // Zone, position and continent annotations after a prefix are dropped.
    static const QRegularExpression notas(QStringLiteral("\\(.*?\\)|\\[.*?\\]|<.*?>|\\{.*?\\}|~.*?~"));
    QStringList dxcc;
    for (const QString &linea : cty) {
        const QStringList campos = linea.trimmed().split(',');
        if (campos.size() < 10)
            continue;
        QString pais = campos[1].trimmed().remove(';');
        if (nombres.contains(pais))
            pais = nombres.value(pais);
        else
            std::printf("genrefdata: no Spanish name for \"%s\" in paises_es.tsv, kept as it is\n",
                        qPrintable(pais));
        QString lista = campos.mid(9).join(',');
        lista.remove(';');
        for (QString pre : lista.split(' ', Qt::SkipEmptyParts)) {
            if (pre.startsWith('='))
                continue; // exact callsigns are not prefixes
            pre.remove(notas);
            if (!pre.isEmpty())
                dxcc << pre + ';' + pais;
        }
    }

    QStringList argentinos, otros;
    QString fecha = QStringLiteral("01/01/2000");
    static const QRegularExpression release(QStringLiteral("Release (\\d{4})\\.(\\d{2})\\.(\\d{2})"));
    for (const QString &raw : scp) {
        const QString l = raw.trimmed().toUpper();
        if (l.isEmpty())
            continue;
        if (l.startsWith('#')) {
            const auto m = release.match(raw);
            if (m.hasMatch())
                fecha = m.captured(3) + '/' + m.captured(2) + '/' + m.captured(1);
            continue;
        }
        (esArgentina(l) ? argentinos : otros) << l;
    }
    QStringList master{QStringLiteral("#") + fecha};
    master << (argentinos + otros).mid(0, 2000);

    // Windows-1252 with CR LF, as the program reads its text files.
    if (!rt::escribirLineas(QString::fromLocal8Bit(argv[4]), dxcc) ||
        !rt::escribirLineas(QString::fromLocal8Bit(argv[5]), master)) {
        std::fprintf(stderr, "genrefdata: cannot write the output files\n");
        return 1;
    }
    std::printf("dxcc.txt: %lld prefixes, master.txt: %lld callsigns\n", static_cast<long long>(dxcc.size()),
                static_cast<long long>(master.size() - 1));
    return 0;
}

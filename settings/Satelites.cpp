/*
 * Parses the lines of satelites.txt into Satelite values and shows one in the main window's four
 * labels. It also fills the main window's satellite list in sorted order and checks a typed
 * frequency against a band. CargarSatelites reads the file through LeerSatelite, inserting each
 * name where PosicionOrdenada finds its place under the SateliteAntes order.
 * CrearSatelitesPorDefecto writes the built-in list, whose lines use the same format.
 */
#include "Satelites.h"

#include "Configuracion.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

std::optional<Satelite> LeerSatelite(const QString &linea) {
    // Name, bands and mode are the first four fields; the rest is "sub-tone[;frequency]".
    int desde = 0;
    QString campos[4];
    for (QString &campo : campos) {
        // A line with fewer than four ";" gives no satellite; "AO-7;70cm;2m;SSB" fails at the
        // fourth field.
        const int fin = linea.indexOf(';', desde);
        if (fin < 0)
            return std::nullopt;
        campo = linea.mid(desde, fin - desde);
        desde = fin + 1;
    }
    Satelite s{campos[0], campos[1], campos[2], campos[3], {}, {}};
    const QString resto = linea.mid(desde);
    const int otro = resto.indexOf(';');
    // For "AO-7;70cm;2m;SSB;100.4", the rest "100.4" is all sub-tone and there is no frequency; a
    // fifth ";" would split a frequency off.
    if (otro < 0) {
        s.subtono = resto;
    } else {
        s.subtono = resto.left(otro);
        s.frecuencia = resto.mid(otro + 1);
        // A blank frequency, as in "...;67.0; ", is stored empty.
        if (s.frecuencia.trimmed().isEmpty())
            s.frecuencia.clear();
    }
    return s;
}

// The frequency follows the uplink after one space, which is left trailing when there is no
// frequency.
QString LeyendaSubida(const Satelite &s) { return QStringLiteral("Subida: ") + s.subida + ' ' + s.frecuencia; }
QString LeyendaBajada(const Satelite &s) { return QStringLiteral("Bajada: ") + s.bajada; }
QString LeyendaModo(const Satelite &s) { return QStringLiteral("Modo: ") + s.modo; }
QString LeyendaSubtono(const Satelite &s) { return QStringLiteral("SubTono: ") + s.subtono; }

void MostrarSatelite(Programa &p, const Satelite &s) {
    Form1 &f = p.form1();
    f.Subida->setText(LeyendaSubida(s));
    f.Bajada->setText(LeyendaBajada(s));
    f.Modo->setText(LeyendaModo(s));
    f.Subtono->setText(LeyendaSubtono(s));
}

const QStringList &SatelitesPorDefecto() {
    // Several entries end in "; ", so their sub-tone is a single blank, which LeyendaSubtono shows
    // as it is.
    static const QStringList lineas = {
        QStringLiteral("AO-7;70cm;2m;SSB;100.4"),  QStringLiteral("AO-73;70cm;2m;SSB; "),
        QStringLiteral("XW-2A;70cm;2m;SSB; "),     QStringLiteral("XW-2B;70cm;2m;SSB; "),
        QStringLiteral("XW-2C;70cm;2m;SSB; "),     QStringLiteral("XW-2D;70cm;2m;SSB; "),
        QStringLiteral("XW-2F;70cm;2m;SSB; "),     QStringLiteral("CAS-4A;70cm;2m;SSB; "),
        QStringLiteral("CAS-4B;70cm;2m;SSB; "),    QStringLiteral("LILACSAT-2;2m;70cm;SSB;"),
        QStringLiteral("FO-29;2m;70cm;SSB; "),     QStringLiteral("SO-50;2m;70cm;FM;67.0"),
        QStringLiteral("AO-85;70cm;2m;FM;67.0"),   QStringLiteral("IO-86;2m;70cm;FM;88.5"),
        QStringLiteral("AO-91;70cm;2m;FM;67.0"),   QStringLiteral("AO-92;70cm;2m;FM;67.0")};
    return lineas;
}

void CrearSatelitesPorDefecto(Programa &p) {
    QString error;
    if (!rt::escribirLineas(p.ruta(QStringLiteral("satelites.txt")), SatelitesPorDefecto(), false, &error))
        throw ErrorArchivo(QStringLiteral("No se pudo escribir satelites.txt: ") + error);
}

void CargarSatelites(Programa &p) {
    Form1 &f = p.form1();
    QStringList nombres;
    const auto lineas = rt::leerLineas(p.ruta(QStringLiteral("satelites.txt")));
    if (lineas) {
        for (const QString &linea : *lineas) {
            const auto s = LeerSatelite(linea);
            if (!s)
                continue; // blank or hand-broken line: nothing to offer
            nombres.insert(PosicionOrdenada(nombres, s->nombre), s->nombre);
            // Each valid line is shown as it is read, so the labels end up holding the file's last
            // valid line.
            MostrarSatelite(p, *s);
        }
    }
    // Filling the list chooses nothing: the choice handler runs only for a real choice.
    const QSignalBlocker bloqueo(f.Combo3);
    f.Combo3->clear();
    f.Combo3->addItems(nombres);
    // With no readable file, the list is left empty.
    f.Combo3->setCurrentIndex(-1);
}

namespace {
QString nombreDe(const QString &item) {
    const int i = item.indexOf(';');
    return i < 0 ? item : item.left(i);
}
} // namespace

bool SateliteAntes(const QString &a, const QString &b) {
    // Items are ordered by name alone with case ignored, then by the whole line with case ignored,
    // then with case, so "ao-7" and "AO-7" get a fixed order.
    if (int c = QString::compare(nombreDe(a), nombreDe(b), Qt::CaseInsensitive))
        return c < 0;
    if (int c = QString::compare(a, b, Qt::CaseInsensitive))
        return c < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// A linear scan: in the list "AO-7", "FO-29", a new "CAS-4A" gets index 1.
int PosicionOrdenada(const QStringList &lista, const QString &texto) {
    int i = 0;
    // After equal items, as a sorted list box adds them.
    while (i < lista.size() && !SateliteAntes(texto, lista[i]))
        ++i;
    return i;
}

QString ErrorFormatoFrecuencia(const QString &frecuencia, const QString &banda) {
    if (banda == QLatin1String("23cm")) {
        // In 23cm the text must be eight characters with a "." somewhere, as in "1267.500"; other
        // bands take seven, as in "145.950". The dot's place is not checked.
        if (!frecuencia.contains('.') || frecuencia.size() != 8)
            return QStringLiteral("En 23 cm, el formato de la frecuencia es:\r\n\r\nMMMM.KKK");
        return {};
    }
    if (!frecuencia.contains('.') || frecuencia.size() != 7)
        return QStringLiteral("El formato de la frecuencia es:\r\n\r\nMMM.KKK");
    return {};
}

QString ErrorRangoFrecuencia(const QString &frecuencia, const QString &banda) {
    const QString inicio = QStringLiteral("La frecuencia es ") + frecuencia + QStringLiteral("\r\n");
    if (banda == QLatin1String("2m")) {
        // Only the first three characters are compared, so the kHz part never matters: "148.999"
        // is judged by "148" alone.
        const double mhz = rt::val(frecuencia.left(3));
        if (mhz < 144 || mhz > 148)
            return inicio + QStringLiteral("No es de la banda de 2m!");
    } else if (banda == QLatin1String("70cm")) {
        const double mhz = rt::val(frecuencia.left(3));
        if (mhz < 430 || mhz > 440)
            return inicio + QStringLiteral("No es de la banda de 70m!");
    } else if (banda == QLatin1String("23cm")) {
        const double mhz = rt::val(frecuencia.left(4));
        // Only 1267 and 1268 pass in 23cm.
        if (mhz < 1267 || mhz > 1268)
            return inicio + QStringLiteral("No es de la banda de satélites en 23cm!\r\ndebe estar en 1267MHz");
    }
    // Any other band has no range check.
    return {};
}

/*
 * Looks up a partial call in the master list and shows the candidates in the contest window.
 * CandidatosMaster collects the calls that start with the partial, then near matches found through
 * a wildcard pattern, marking each character that differs. BuscarEnMaster writes them one to a
 * line in MCheck, with differing characters in red and the rest in blue, and lists the same calls
 * in List1 in the same order. The other helpers append coloured text to MCheck or parse a date.
 */
#include "MasterCheck.h"

#include "Form4.h"
#include "ListaConcurso.h"
#include "app/Programa.h"
#include "platform/Runtime.h"

#include <QListWidget>
#include <QTextCursor>
#include <QTextEdit>

namespace {
constexpr quint32 kAzul = 0xFF0000;   // &HBBGGRR
constexpr quint32 kRojo = 0x0000FF;
constexpr quint32 kBlanco = 0xFFFFFF;
// At most this many entries of the master list are read; an empty entry ends the list earlier.
constexpr int kEntradasLeidas = 2000; // slots 0 to 1999

// Text always goes at the end of the document; enter starts a new block that carries the same
// colour.
void agregar(QTextEdit *caja, quint32 color, const QString &texto, bool enter) {
    QTextCursor c(caja->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setForeground(ColorVB(color));
    if (!texto.isEmpty())
        c.insertText(texto, f);
    if (enter)
        c.insertBlock(QTextBlockFormat(), f);
}
} // namespace

// ? matches one character and * matches any run. On a mismatch the search backs up to the last *
// and lets it take one more character. The comparison is case-sensitive. For example, "EA5ABC"
// matches "EA?A*", but "EA5" does not, because its text ends before the pattern's "A".
bool CoincideComodin(const QString &texto, const QString &patron) {
    int t = 0, pi = 0, estrella = -1, marca = 0;
    while (t < texto.size()) {
        if (pi < patron.size() && (patron[pi] == '?' || patron[pi] == texto[t])) {
            ++t;
            ++pi;
        } else if (pi < patron.size() && patron[pi] == '*') {
            estrella = pi++;
            marca = t;
        } else if (estrella >= 0) {
            pi = estrella + 1;
            t = ++marca;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the text.
    while (pi < patron.size() && patron[pi] == '*')
        ++pi;
    return pi == patron.size();
}

QList<CandidatoMaster> CandidatosMaster(const QStringList &lista, const QString &parcial) {
    QList<CandidatoMaster> r;
    QStringList vistos;
    const int n = std::min<int>(int(lista.size()), kEntradasLeidas);
    int contador = 0;
    for (int i = 0; i < n; ++i) {
        const QString &e = lista[i];
        if (e.isEmpty())
            break;
        // Prefix matches come first, with no character marked as different.
        if (e.startsWith(parcial)) {
            r.append({e, QList<bool>(e.size(), false)});
            vistos << e;
            ++contador;
        }
    }
    // For example, "EA1ABC" gives "EA?ABC*", which finds calls that differ in the third character,
    // such as "EA5ABC". A two-character partial such as "EA" gives "EA?*", which needs at least
    // three characters.
    const QString patron = parcial.left(2) + '?' + parcial.mid(3, 10) + '*';
    for (int i = 0; i < n; ++i) {
        const QString &e = lista[i];
        if (e.isEmpty())
            break;
        if (CoincideComodin(e, patron)) {
            if (!vistos.contains(e)) {
                QList<bool> distinto(e.size());
                for (int j = 0; j < e.size(); ++j)
                    distinto[j] = j >= parcial.size() || e[j] != parcial[j];
                r.append({e, distinto});
                vistos << e;
            }
            ++contador;
        }
        // The count includes the first pass's hits and every pattern hit, whether listed or
        // already seen; the second pass stops once the count passes 15.
        if (contador > 15)
            break;
    }
    return r;
}

void AgregarLineaMCheck(Programa &p, quint32 color, const QString &texto, const QString &modo) {
    agregar(p.form4().MCheck, color, texto, modo == QLatin1String("ENTER"));
}

void AgregarTextoMCheck(Programa &p, quint32 color, const QString &texto) {
    agregar(p.form4().MCheck, color, texto, false);
}

void BuscarEnMaster(Programa &p, const QString &parcial) {
    Form4 &f = p.form4();
    f.MCheck->clear();
    f.List1->clear();
    const QList<CandidatoMaster> c = CandidatosMaster(p.ListaMaster, parcial);
    // One candidate a line: line k of the box is item k of List1.
    QTextCursor cur(f.MCheck->document());
    // One edit block makes the whole fill a single undo step.
    cur.beginEditBlock();
    QTextCharFormat azul, rojo, blanco;
    azul.setForeground(ColorVB(kAzul));
    rojo.setForeground(ColorVB(kRojo));
    blanco.setForeground(ColorVB(kBlanco));
    QStringList items;
    for (int k = 0; k < c.size(); ++k) {
        // Blocks go only between candidates, so line k holds candidate k.
        if (k > 0)
            cur.insertBlock(QTextBlockFormat(), blanco);
        const CandidatoMaster &m = c[k];
        int j = 0;
        while (j < m.senal.size()) {
            int fin = j;
            // Extends over a run of characters with the same mark, so each run is inserted as one
            // span.
            while (fin < m.senal.size() && m.distinto[fin] == m.distinto[j])
                ++fin;
            cur.insertText(m.senal.mid(j, fin - j), m.distinto[j] ? rojo : azul);
            j = fin;
        }
        items << m.senal;
    }
    cur.endEditBlock();
    f.List1->addItems(items);
}

QDate LeerFechaMaster(const QString &texto) {
    const QString t = texto.trimmed();
    // rt::leerFecha is tried first and the ISO format only when it fails; an invalid result means
    // both failed.
    QDate d = rt::leerFecha(t);
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

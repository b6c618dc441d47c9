/*
 * Fetches the master list from the home site on a size-limited channel, sorts the reply into
 * success or a coded error, writes a reformatted copy to webomc.txt, and compares the date on the
 * list's first line with p.FechaMaster. When the list is newer, and confirmed when preguntar asks,
 * it writes master.txt and reloads the list. The file-level enCurso flag keeps updates from
 * overlapping, and terminar, which hides Label20, restores the cursor and clears the flag, has to
 * run on every exit path, or later updates are refused and the wait cursor stays.
 */
#include "ActualizacionMaster.h"

#include "Form4.h"
#include "MasterCheck.h"
#include "app/Programa.h"
#include "mainwindow/Arranque.h"
#include "online/Red.h"
#include "platform/Runtime.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

CanalWeb &CanalMaster(Programa &p) {
    CanalWeb &c = p.canal(QStringLiteral("Form4.Inet1"));
    // The limit is set again on every call, so each request on this channel carries it.
    c.ponerLimite(kLimiteListaMaster);
    return c;
}

DescargaMaster DescargarMaster(Programa &p, int plazoMs) {
    DescargaMaster r;
    // The list takes master.txt's place: only a whole reply is used.
    const RespuestaWeb w =
        CanalMaster(p).pedirYEsperar(QUrl(p.UrlSitio + QStringLiteral("/assets/pellmar/master.txt")), plazoMs);
    // A time-out is checked first, so it reports "tiempo" whatever else the reply holds.
    if (w.vencida) {
        r.error = QStringLiteral("tiempo");
    } else if (w.sinConexion()) {
        r.error = QStringLiteral("conexion");
    } else if (!w.llego) { // cut short or longer than a list can be
        r.error = QStringLiteral("falla");
        r.descripcion = w.descripcion;
    } else if (w.estado != 200) {
        r.error = QString::number(w.estado);
    } else {
        r.ok = true;
        r.cuerpo = w.cuerpo;
    }
    return r;
}

QDate FechaDeListaMaster(const QByteArray &cuerpo) {
    int fin = 0;
    // The first line ends at the first CR or LF, whichever comes first.
    while (fin < cuerpo.size() && cuerpo[fin] != '\r' && cuerpo[fin] != '\n')
        ++fin;
    const QString primera = rt::deCp1252(cuerpo.left(fin)).trimmed();
    if (!primera.startsWith('#'))
        return {};
    // Only the eleven characters after '#' are handed to LeerFechaMaster; shorter text just yields
    // fewer.
    return LeerFechaMaster(primera.mid(1, 11));
}

QByteArray TextoWebomc(const QByteArray &cuerpo) {
    QByteArray t = cuerpo;
    // Each LF becomes LF CR and a CR LF is added at the end, e.g. "a\nb" becomes "a\n\rb\r\n".
    t.replace("\n", "\n\r");
    t += "\r\n";
    return t;
}

namespace {
bool enCurso = false;

void terminar(Programa &p) {
    if (p.form4Cargado())
        p.form4().Label20->hide();
    QApplication::restoreOverrideCursor();
    enCurso = false;
}
} // namespace

void ActualizarMaster(Programa &p, bool preguntar, int plazoMs) {
    // A second call while one is running returns at once, without messages.
    if (enCurso)
        return; // one update at a time
    enCurso = true;
    p.form4().Label20->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    const DescargaMaster d = DescargarMaster(p, plazoMs);
    // The wait cursor and label are still undone before returning.
    if (p.terminado()) { // the program is ending: no file is replaced, nothing said
        terminar(p);
        return;
    }
    if (!d.ok) {
        terminar(p);
        // The asking update, with preguntar, stays silent on failed downloads.
        if (preguntar)
            return;
        if (d.error == QLatin1String("tiempo") || d.error == QLatin1String("conexion"))
            aviso(p.dialogos(), QStringLiteral("No parece haber conexión de internet!"));
        else if (d.error == QLatin1String("falla"))
            aviso(p.dialogos(), QStringLiteral("No se pudo descargar la lista Master check: ") + d.descripcion + '.');
        else
            aviso(p.dialogos(), QStringLiteral("No se pudo descargar la lista Master check: el sitio respondió ") +
                                    d.error + '.');
        return;
    }
    const QByteArray texto = TextoWebomc(d.cuerpo);
    // Written before the date check, so even an undated list replaces webomc.txt.
    rt::escribirArchivo(p.ruta(QStringLiteral("webomc.txt")), texto); // a copy only: a failure leaves the old one
    const QDate web = FechaDeListaMaster(d.cuerpo);
    if (!web.isValid()) {
        terminar(p);
        if (!preguntar)
            aviso(p.dialogos(), QStringLiteral("La lista Master check descargada no tiene fecha válida: "
                                               "no se actualiza su archivo."));
        return;
    }
    // An invalid held date counts as older, so any dated web list is taken.
    const bool masNueva = !p.FechaMaster.isValid() || web > p.FechaMaster;
    const QString anterior = rt::textoFecha(p.FechaMaster);
    if (preguntar) {
        // When asking, a list that is not newer ends silently, without the up-to-date message.
        if (!masNueva ||
            !preguntaSiNo(p.dialogos(), QStringLiteral("La lista Master check de la web tiene fecha ") +
                                            rt::textoFecha(web) + QStringLiteral(".\r\n\r\nActualiza ahora?"))) {
            terminar(p);
            return;
        }
    }
    if (!masNueva) {
        p.form4().Label20->hide();
        aviso(p.dialogos(), QStringLiteral("Su archivo Master check con fecha ") + anterior +
                                QStringLiteral(" está acualizado!"));
    } else {
        // The new list goes in place only when it is complete.
        QString error;
        if (!rt::escribirArchivo(p.ruta(QStringLiteral("master.txt")), texto, false, &error)) {
            terminar(p);
            aviso(p.dialogos(), QStringLiteral("No se puede escribir el archivo master.txt: ") + error);
            return;
        }
        aviso(p.dialogos(), QStringLiteral("Su archivo Master check con fecha ") + anterior +
                                QStringLiteral(" estaba desacualizado!\r\n\r\nen la web tiene fecha: ") +
                                rt::textoFecha(web) + QStringLiteral("\r\n\r\nYa está actualizado!"));
    }
    // Reached both after a new list is written and when the held one is current, so the list and
    // the frame's count are reloaded either way.
    if (QFile::exists(p.ruta(QStringLiteral("master.txt"))))
        CargarListaMaster(p);
    p.form4().Frame2->setTitle(QStringLiteral("MasterCheck (") + QString::number(p.CantidadMaster) + ')');
    terminar(p);
}

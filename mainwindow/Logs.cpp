/*
 * Manages the logs kept as rows of Tabla1 under the column "Nombre Log". It lists them with their
 * counts in the Form3 picker, opens, creates and deletes them, and picks one at start-up. Each
 * change sets p.NombreLogActual, reloads page 1 into Form1's ListView2 and writes config.ini
 * through GuardarConfig. The database's ErrorBase is shown with mensaje here instead of reaching
 * the menu. Names that ConfigGuardaLog rejects stay current for this run only, while p.LogEnConfig
 * holds the log config.ini still names.
 */
#include "Logs.h"

#include "Form1.h"
#include "Form3.h"
#include "app/Programa.h"
#include "logstore/Leyenda.h"
#include "logstore/PaginaLog.h"
#include "settings/Configuracion.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTreeWidget>
#include <algorithm>

namespace {
// Only the name column is set, so a new log shows up in NombresDeLogs before it holds any QSO.
const QString kInsertarCabecera = QStringLiteral("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)");

// Page 1 of the current log into the emptied main list. A failure is told, not fatal.
void cargarPagina1(Programa &p) {
    Form1 &f = p.form1();
    // The list is emptied first, so a failed load leaves it empty rather than showing the previous
    // log's rows.
    f.ListView2->clear();
    try {
        CargarPaginaLog(p, p.NombreLogActual, 1);
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
    }
}

// config.ini keeps the current log's name: a name it could not give back would send the next
// session's QSOs to another log.
void avisarNombreNoGuardable(Programa &p, const QString &nombre) {
    aviso(p.dialogos(), QStringLiteral("El nombre ") + nombre +
                            QStringLiteral(" no se puede usar: el nombre de un log admite hasta 100 caracteres "
                                           "y solo letras, números y signos de Europa occidental."));
}

// The first of the names that config.ini can carry, or empty.
QString primerLogGuardable(const QStringList &nombres) {
    // The input's order decides; with NombresDeLogs as input that is the ascending order of the
    // database.
    for (const QString &n : nombres)
        if (ConfigGuardaLog(n))
            return n;
    return {};
}

void guardarConfig(Programa &p) {
    // A failed save does not undo the change the caller already made; it is only reported.
    try {
        GuardarConfig(p);
    } catch (const ErrorArchivo &e) {
        mensaje(p.dialogos(), e.texto);
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
    }
}
} // namespace

QStringList NombresDeLogs(Programa &p) {
    // Rows without a log name (NULL in older bases, the empty text since) form no log.
    QSqlQuery q = p.base().ejecutar(QStringLiteral("SELECT DISTINCT \"Nombre Log\" FROM Tabla1 "
                                                   "WHERE \"Nombre Log\"<>'' ORDER BY \"Nombre Log\""));
    QStringList nombres;
    while (q.next())
        nombres << q.value(0).toString();
    return nombres;
}

QList<LogConConteo> LogsConConteo(Programa &p) {
    QList<LogConConteo> logs;
    for (const QString &n : NombresDeLogs(p))
        logs.append({n, p.base().contarQSOs(n)});
    return logs;
}

QString EntradaSelector(const QString &nombre, long long qsos) {
    return nombre + QStringLiteral(" (") + QString::number(qsos) + QStringLiteral(" QSOs)");
}

QString NombreDeEntrada(const QString &entrada) {
    // Anchored and greedy, so only the last suffix goes: "Base 1 (12 QSOs)" gives "Base 1", and "A
    // (3 QSOs) (5 QSOs)" gives "A (3 QSOs)"; DotMatchesEverything lets names holding line breaks
    // match too.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("(.*) \\([0-9]+ QSOs\\)")),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(entrada);
    return m.hasMatch() ? m.captured(1) : entrada;
}

// For example, "O'Brien's" becomes "OBriens".
QString NombreLogNuevo(const QString &tecleado) { return QString(tecleado).remove('\''); }

void ListarLogs(Programa &p) {
    Form3 &f = p.form3();
    f.List1->clear();
    QList<LogConConteo> logs;
    try {
        logs = LogsConConteo(p);
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
        return;
    }
    for (const LogConConteo &l : logs) {
        auto *item = new QListWidgetItem(EntradaSelector(l.nombre, l.qsos), f.List1);
        item->setData(Qt::UserRole, l.nombre); // the name itself, whatever it holds
    }
    // The rows without a log name, apart after the logs: they open for this run only.
    long long sinNombre = 0;
    try {
        // A failed count only leaves out the entry for unnamed rows; the logs listed above still
        // show.
        sinNombre = p.base().contarQSOs(QStringLiteral(""));
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
    }
    if (sinNombre > 0) {
        auto *item = new QListWidgetItem(EntradaSelector(NombreVisibleDeLog({}), sinNombre), f.List1);
        // The empty name in UserRole tells this entry apart from a log whose name reads like its
        // caption.
        item->setData(Qt::UserRole, QStringLiteral(""));
        QFont letra = item->font();
        letra.setItalic(true);
        item->setFont(letra);
    }
    f.exec();
}

bool AbrirLog(Programa &p, const QString &nombre) {
    // The rows without a name open only when some exist; with none, nothing changes and false is
    // returned.
    if (nombre.isEmpty()) {
        long long filas = 0;
        try {
            filas = p.base().contarQSOs(nombre);
        } catch (const ErrorBase &e) {
            mensaje(p.dialogos(), e.texto);
            return false;
        }
        if (filas == 0)
            return false;
    }
    // A name config.ini cannot give back, and the rows without one, are used for this run only;
    // the file keeps the log it names (when it names none, the log that was open).
    const bool soloEstaSesion = !ConfigGuardaLog(nombre);
    // Before NombreLogActual changes, the current log is recorded as the one config.ini keeps, but
    // only when nothing is recorded yet and that name can be stored. For example, with "Base 1"
    // open, opening an unstorable name sets LogEnConfig to "Base 1".
    if (soloEstaSesion && p.LogEnConfig.isEmpty() && ConfigGuardaLog(p.NombreLogActual))
        p.LogEnConfig = p.NombreLogActual;
    // The state is untouched apart from the LogEnConfig step above, which leaves it empty in this
    // case.
    if (nombre.isEmpty() && p.LogEnConfig.isEmpty())
        return false; // no log to go back to at the next start
    p.NombreLogActual = nombre.isEmpty() ? QStringLiteral("") : nombre;
    // cargarPagina1 and guardarConfig report their own failures, so true is returned even when one
    // of them failed.
    cargarPagina1(p);
    guardarConfig(p);
    if (nombre.isEmpty())
        p.dialogos().message(QStringLiteral("Los QSOs sin nombre de log quedan abiertos hasta que se abra otro log o "
                                            "se cierre el programa: se pueden ver, buscar, corregir, exportar y "
                                            "borrar, pero no forman un log y no se les agregan QSOs. Al iniciarse "
                                            "otra vez, el programa abrirá el log ") +
                                 p.LogEnConfig + '.',
                             MsgStyle::Information);
    else if (soloEstaSesion)
        p.dialogos().message(QStringLiteral("El log ") + nombre +
                                 QStringLiteral(" queda abierto hasta que se cierre el programa: su nombre no se "
                                                "puede guardar en config.ini (admite hasta 100 caracteres y solo "
                                                "letras, números y signos de Europa occidental). Al iniciarse otra "
                                                "vez, el programa abrirá el log ") +
                                 p.LogEnConfig + '.',
                             MsgStyle::Information);
    return true;
}

void CrearLog(Programa &p) {
    QString nombre;
    // The question is asked again after an unstorable or duplicate name; Cancel or an empty answer
    // ends without creating anything.
    for (;;) {
        const auto respuesta = p.dialogos().inputBox(QStringLiteral("Ingrese el nombre del nuevo Log"));
        if (!respuesta || respuesta->isEmpty())
            return;
        nombre = NombreLogNuevo(*respuesta);
        // An answer made only of apostrophes also ends here.
        if (nombre.isEmpty())
            return;
        if (!ConfigPuedeGuardar(nombre)) {
            avisarNombreNoGuardable(p, nombre);
            continue;
        }
        QStringList existentes;
        try {
            // If the names cannot be listed, creation is abandoned rather than risking a
            // duplicate.
            existentes = NombresDeLogs(p);
        } catch (const ErrorBase &e) {
            mensaje(p.dialogos(), e.texto);
            return;
        }
        // The comparison ignores letter case: "base 1" is refused when "Base 1" exists.
        const QString mayus = nombre.toUpper();
        const bool existe = std::any_of(existentes.cbegin(), existentes.cend(),
                                        [&](const QString &n) { return n.toUpper() == mayus; });
        if (!existe)
            break;
        aviso(p.dialogos(), QStringLiteral("El log ") + nombre + QStringLiteral(" ya existe!"));
    }
    // The header row first: a log that could not be registered never becomes current.
    try {
        p.base().ejecutar(kInsertarCabecera, {nombre});
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
        return;
    }
    p.NombreLogActual = nombre;
    guardarConfig(p);
    cargarPagina1(p);
}

void ElegirLogAlIniciar(Programa &p) {
    QString nombre;
    try {
        // The first storable name in ascending order; kLogInicial is registered only when no such
        // name exists.
        nombre = primerLogGuardable(NombresDeLogs(p));
        if (nombre.isEmpty()) {
            nombre = QString::fromLatin1(kLogInicial);
            p.base().ejecutar(kInsertarCabecera, {nombre});
        }
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
        // An error in the listing leaves nombre empty and ends here. An error in the insert comes
        // after nombre is set, so that name still becomes current.
        if (nombre.isEmpty())
            return;
    }
    aviso(p.dialogos(), QStringLiteral("La configuración no indica el log en uso: se abre el log ") + nombre + '.');
    p.NombreLogActual = nombre;
    // No page is loaded and config.ini is not written here.
    p.form1().Frame1->setTitle(nombre);
}

void BorrarLogActual(Programa &p) {
    Form1 &f = p.form1();
    // The question names the log by the text of Label6.
    if (!preguntaSiNo(p.dialogos(), QStringLiteral("Esta seguro de borrar ") + f.Label6->text() +
                                        QStringLiteral("\r\n\r\nlos QSOs no podrán recuperarse!")))
        return;
    QStringList restantes;
    try {
        // Deleting the last log registers the default one, so the picker always has a log to list.
        p.base().transaccion([&] {
            p.base().ejecutar(QStringLiteral("DELETE FROM Tabla1 WHERE \"Nombre Log\"=?"), {p.NombreLogActual});
            restantes = NombresDeLogs(p);
            // Remaining logs whose names config.ini cannot carry do not count. If only such logs
            // are left, kLogPorDefecto is still registered.
            if (primerLogGuardable(restantes).isEmpty()) {
                p.base().ejecutar(kInsertarCabecera, {QString::fromLatin1(kLogPorDefecto)});
                // It is appended at the end of the list, not in sorted order.
                restantes << QString::fromLatin1(kLogPorDefecto);
            }
        });
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
        return;
    }
    Form3 &selector = p.form3();
    selector.List1->clear();
    // The picker is refilled with bare names, without counts.
    for (const QString &n : restantes)
        (new QListWidgetItem(n, selector.List1))->setData(Qt::UserRole, n);
    // The current log is the first storable name left, which the step above guarantees exists.
    p.NombreLogActual = primerLogGuardable(restantes);
    cargarPagina1(p);
    guardarConfig(p);
}

#include "SubidaLog.h"
#include "logstore/Leyenda.h"

#include "Consultas.h"
#include "Red.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "logstore/EscriturasQSO.h"
#include "logstore/PaginaLog.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "settings/Form2.h"
#include "settings/ReglasAjustes.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>

namespace {
const QString kFin = QStringLiteral("\r\n");

// Counters, own calls and candidates share these conditions on a row.
#define COND_CALL "ifnull(Estacion,'')<>''"
#define COND_CONF "CAST(trim(ifnull(PvO,'')) AS REAL)=2"
#define COND_MOVIL "(instr(Estacion,'/MM')>0 OR instr(Estacion,'/MA')>0)"
#define COND_SINPROV "trim(ifnull(Argento,''))=''"
#define COND_CANDIDATO COND_CALL " AND NOT " COND_CONF " AND NOT " COND_MOVIL " AND NOT " COND_SINPROV
// The columns of a QSO to send, then its order keys.
#define COLUMNAS_QSO                                                                                           \
    "id, ifnull(MyCall,''), ifnull(Estacion,''), ifnull(Banda,''), ifnull(Modo,''), ifnull(Nombre_Sat,''), " \
    "ifnull(Fecha,''), ifnull(Hora,''), ifnull(RSE,''), " FECHA_ORDEN " AS f, Hora AS h"
} // namespace

QString BandaSubida(const QString &banda) {
    if (banda.contains(QLatin1Char('m')))
        return banda;
    struct Patron {
        QRegularExpression rx;
        QString banda;
    };
    // Compiled once: the upload builds up to a thousand QSOs in a row.
    static const QList<Patron> patrones = [] {
        const std::pair<const char *, const char *> tabla[] = {
            {"1\\.\\d{3}\\.\\d", "160m"}, {"3\\.\\d{3}\\.\\d", "80m"},   {"7\\.\\d{3}\\.\\d", "40m"},
            {"10\\.\\d{3}\\.\\d", "30m"}, {"14\\.\\d{3}\\.\\d", "20m"},  {"18\\.\\d{3}\\.\\d", "17m"},
            {"21\\.\\d{3}\\.\\d", "15m"}, {"24\\.\\d{3}\\.\\d", "12m"},  {"28\\.\\d{3}\\.\\d", "10m"},
            {"5\\d\\.\\d{3}\\.\\d", "6m"}, {"14\\d\\.\\d{3}\\.\\d", "2m"}};
        QList<Patron> l;
        for (const auto &[re, nombre] : tabla)
            l.append({QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(re))),
                      QString::fromLatin1(nombre)});
        return l;
    }();
    for (const Patron &pt : patrones)
        if (pt.rx.match(banda).hasMatch())
            return pt.banda;
    return {};
}

QSOSubida ArmarQSOSubida(const QString &id, const QString &miCall, const QString &estacion, const QString &banda,
                         const QString &modo, const QString &satelite, const QString &fecha, const QString &hora,
                         const QString &rse) {
    QSOSubida q;
    q.id = id;
    q.micall = miCall;
    q.sucall = estacion;
    q.banda = BandaSubida(banda);
    q.modo = satelite.trimmed().isEmpty() ? modo : QStringLiteral("Sat");
    const QDate d = rt::leerFecha(fecha);
    q.fecha = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : fecha;
    q.fecha.replace(QLatin1Char('-'), QLatin1Char('/'));
    const QTime t = rt::leerHora(hora);
    q.hora = t.isValid() ? t.toString(QStringLiteral("hhmm")) : QString(hora).remove(QLatin1Char(':')).left(4);
    q.rst = rse;
    return q;
}

QUrl PedidoSubidaLog(const QString &base, const QString &usuario, const QString &clave, const QSOSubida &q) {
    return ArmarPedido(base, QStringLiteral("/php/corvalen3.php?"),
                       {{QStringLiteral("user"), usuario},
                        {QStringLiteral("pass"), clave, true},
                        {QStringLiteral("micall"), q.micall},
                        {QStringLiteral("sucall"), q.sucall},
                        {QStringLiteral("banda"), q.banda},
                        {QStringLiteral("modo"), q.modo},
                        {QStringLiteral("fecha"), q.fecha},
                        {QStringLiteral("hora"), q.hora},
                        {QStringLiteral("rst"), q.rst}});
}

RespuestaSubida ClasificarRespuestaSubida(int numero, const QString &respuesta, bool exito) {
    RespuestaSubida r;
    const QString n = QString::number(numero);
    if (respuesta.contains(QLatin1String("PvO")) || respuesta.contains(QStringLiteral("Contraseña")) ||
        respuesta.contains(QLatin1String("Argentina"))) {
        r.esError = true;
        r.linea = n + QLatin1Char(' ') + respuesta;
        return r;
    }
    QString texto = respuesta;
    QString palabras[6];
    for (QString &w : palabras) {
        const qsizetype blanco = texto.indexOf(QLatin1Char(' '));
        if (blanco < 0)
            continue;
        w = texto.left(blanco);
        texto = texto.mid(blanco + 1, 2000);
    }
    // The status word: the first word of the rest, exactly one of the markers.
    static const QRegularExpression rxPalabra(QStringLiteral("^\\s*(\\S*)"));
    const QString estado = rxPalabra.match(texto).captured(1);
    QString leyenda;
    if (exito) {
        if (estado == QLatin1String("Guardado")) {
            r.estado = QStringLiteral("1");
            leyenda = QStringLiteral("Subido!");
        } else if (estado == QLatin1String("duplicado!N")) {
            r.estado = QStringLiteral("1");
            leyenda = QStringLiteral("Chequeado, aún no Confirmado!");
        } else if (estado == QLatin1String("duplicado!Y") || estado == QLatin1String("duplicado!S")) {
            r.estado = QStringLiteral("2");
            leyenda = QStringLiteral("Chequeado, Confirmado!");
        }
    }
    r.linea = n + QLatin1Char(' ') + palabras[0] + QLatin1Char('>') + palabras[1] + QLatin1Char(' ') + palabras[2] +
              QLatin1Char('/') + palabras[3] + QStringLiteral(" >") + leyenda;
    return r;
}

namespace {
// The count of a log's rows by class (0 no call, 1 confirmed, 2 mobile, 3 not Argentine,
// 4 candidate) and own call, with how many of them have no mode. The log's rows are read in
// entry order: the index on the log's name lists them by worked call, which in a real log
// scatters the reads over the whole table; their row numbers, gathered from it and sorted, read
// only the log's part of the table, in order.
const QString kSqlClases = QStringLiteral(
    "SELECT CASE WHEN NOT " COND_CALL " THEN 0 WHEN " COND_CONF " THEN 1 WHEN " COND_MOVIL " THEN 2 WHEN " COND_SINPROV
    " THEN 3 ELSE 4 END AS k, ifnull(MyCall,'') AS m, count(*), sum(CASE WHEN Modo<>'' THEN 0 ELSE 1 END) "
    "FROM Tabla1 WHERE rowid IN (SELECT rowid FROM Tabla1 WHERE \"Nombre Log\"=?) GROUP BY k, m COLLATE BINARY");

// The candidates of a log in the scan's order (date, then time, then entry): limite of them
// from desde on, or all from desde on when limite is -1. Those with a mode come in that order
// from the log's date index (which holds the rows with a mode), so the first ones cost no sort
// of the whole log; those without a mode, seldom any, are merged in only when sinModo says
// there are some.
ConsultaEscaneo candidatosEnOrden(const QString &nombreLog, bool sinModo, int limite, int desde) {
    const QString conModo = QStringLiteral("SELECT " COLUMNAS_QSO " FROM Tabla1 WHERE \"Nombre Log\"=? AND Modo<>'' AND "
                                           COND_CANDIDATO " ORDER BY " FECHA_ORDEN ", Hora, id");
    const QString tramo = QStringLiteral(" LIMIT ? OFFSET ?");
    if (!sinModo)
        return {conModo + tramo, {nombreLog, limite, desde}};
    // Enough of those with a mode for the rows asked for; the outer sort sees only these and
    // the few without a mode.
    return {QStringLiteral("SELECT * FROM (") + conModo +
                QStringLiteral(" LIMIT ?) UNION ALL SELECT " COLUMNAS_QSO " FROM Tabla1 WHERE "
                               "\"Nombre Log\"=? AND (Modo IS NULL OR Modo='') AND " COND_CANDIDATO
                               " ORDER BY f, h COLLATE NOCASE, id") +
                tramo,
            {nombreLog, limite < 0 ? -1 : desde + limite, nombreLog, limite, desde}};
}

QSqlQuery ejecutar(BaseDatos &b, const ConsultaEscaneo &c) { return b.ejecutar(c.sql, c.valores); }
} // namespace

QList<ConsultaEscaneo> ConsultasDelEscaneo(const QString &nombreLog) {
    return {{kSqlClases, {nombreLog}}, candidatosEnOrden(nombreLog, false, kLimiteSubida, 0)};
}

EscaneoSubida EscanearLog(Programa &p, const QString &nombreLog) {
    EscaneoSubida e;
    BaseDatos &b = p.base();
    // One pass over the log: each row's class, by own call; its conditions read once.
    QSqlQuery c = b.ejecutar(kSqlClases, {nombreLog});
    QSet<QString> propias; // own calls of the candidates, each letter case apart
    long long sinModo = 0; // candidates without a mode
    while (c.next()) {
        const long long n = c.value(2).toLongLong();
        switch (c.value(0).toInt()) {
        case 1:
            e.confirmados += n;
            break;
        case 2:
            e.moviles += n;
            break;
        case 3:
            e.sinProvincia += n;
            break;
        case 4:
            e.candidatos += n;
            propias.insert(c.value(1).toString());
            sinModo += c.value(3).toLongLong();
            break;
        default:
            continue;
        }
        e.conCall += n;
    }
    if (e.candidatos == 0)
        return e;
    QSet<QString> vistas;
    auto propia = [&](const QString &m) {
        if (!vistas.contains(m)) {
            vistas.insert(m);
            e.propias << m;
        }
    };
    QSqlQuery q = ejecutar(b, candidatosEnOrden(nombreLog, sinModo > 0, kLimiteSubida, 0));
    while (q.next()) {
        e.aEnviar << ArmarQSOSubida(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                    q.value(6).toString(), q.value(7).toString(), q.value(8).toString());
        propia(e.aEnviar.last().micall);
        p.ceder();
    }
    // Own calls that first appear past the QSOs to send: the rest of the scan, up to the last.
    if (e.propias.size() < propias.size()) {
        QSqlQuery r = ejecutar(b, candidatosEnOrden(nombreLog, sinModo > 0, -1, kLimiteSubida));
        while (e.propias.size() < propias.size() && r.next())
            propia(r.value(1).toString());
    }
    return e;
}

QString MensajeSinCandidatos(const EscaneoSubida &e, const QString &nombreLog) {
    const QString log = NombreVisibleDeLog(nombreLog);
    if (e.conCall == 0)
        return QStringLiteral("No hay QSOs en el log ") + log;
    if (e.candidatos == 0 && e.confirmados == 0)
        return QStringLiteral("No hay estaciones argentinas en") + kFin + QStringLiteral("Log: ") + log;
    if (e.candidatos == 0)
        return QStringLiteral("No hay estaciones argentinas que no se hayan subido a PvO en") + kFin +
               QStringLiteral("Log: ") + log;
    return {};
}

QString PreguntaSubida(const EscaneoSubida &e, const QString &nombreLog) {
    QString t = QStringLiteral("log ") + nombreLog + QStringLiteral(" con ") +
                QString::number(e.candidatos + e.moviles + e.sinProvincia) + QStringLiteral(" QSO(s)") + kFin + kFin +
                QStringLiteral("Estaciones NO Argentinas: ") + QString::number(e.sinProvincia) + kFin +
                QStringLiteral("Estaciones Móviles: ") + QString::number(e.moviles) + kFin + kFin;
    if (e.propias.size() == 1) {
        t += QStringLiteral("Call: ") + e.propias.first() + QLatin1Char(' ') + kFin;
    } else {
        t += QString::number(e.propias.size()) + QStringLiteral(" Calls: ");
        for (const QString &c : e.propias)
            t += c + QLatin1Char(' ');
        t += kFin + QStringLiteral("Aquellos Alias de los ") + QString::number(e.propias.size()) +
             QStringLiteral(" que no estén registrados en PvO") + QStringLiteral(" No serán subidos.") + kFin + kFin;
    }
    if (e.candidatos > kLimiteSubida)
        t += QStringLiteral("Se Tienen ") + QString::number(e.candidatos) + QStringLiteral(" QSOs, se enviarán solo los ") +
             QString::number(kLimiteSubida) + QStringLiteral(" primeros") + kFin;
    t += QStringLiteral("Sube a PvO el log ") + nombreLog + QStringLiteral(" con ") +
         QString::number(qMin<long long>(e.candidatos, kLimiteSubida)) + QStringLiteral(" QSO(s)?");
    return t;
}

QString MensajeSubidaSinConexion(int numero, const QString &descripcion) {
    if (numero <= 1)
        return QStringLiteral("No se pudo conectar con PvO: ") + descripcion + kFin +
               QStringLiteral("Ningún QSO llegó al servicio.");
    return QStringLiteral("Se perdió la conexión con PvO: ") + descripcion + kFin + QStringLiteral("Los QSOs desde el ") +
           QString::number(numero) + QStringLiteral(" no llegaron al servicio.");
}

namespace {
void recargarPagina(Programa &p) {
    Form1 &f = p.form1();
    f.Timer10->stop();
    f.ListView2->clear();
    try {
        CargarPaginaLog(p, p.NombreLogActual, 1);
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
    }
}
} // namespace

void SubirLogCompleto(Programa &p) {
    if (p.SubidaLogEnCurso)
        return; // one upload at a time
    Form2 &f2 = p.form2();
    const QString usuario = f2.user_pvo->text();
    const QString clave = f2.pass_pvo->text();
    if (usuario.isEmpty() || clave.isEmpty()) {
        aviso(p.dialogos(), usuario.isEmpty() ? QStringLiteral("Falta configurar el usuario de PvO!")
                                              : QStringLiteral("Falta configurar la contraseña de PvO!"));
        f2.show();
        return;
    }
    Form1 &f1 = p.form1();
    p.SubidaLogEnCurso = true;
    struct Fin {
        Programa &p;
        ~Fin() { p.SubidaLogEnCurso = false; }
    } fin{p};

    ProgresoSubida &progreso = ProgresoDeSubida(p);
    progreso.vaciar();
    const QString log = p.NombreLogActual;
    EscaneoSubida e;
    try {
        e = EscanearLog(p, log);
    } catch (const ErrorBase &err) {
        mensaje(p.dialogos(), err.texto);
        f1.Timer10->stop();
        return;
    }
    const QString sinNada = MensajeSinCandidatos(e, log);
    if (!sinNada.isEmpty()) {
        aviso(p.dialogos(), sinNada);
        return;
    }
    progreso.mostrar();
    if (!preguntaSiNo(p.dialogos(), PreguntaSubida(e, log))) {
        progreso.ocultar();
        return;
    }

    CanalWeb &canal = p.canal(QStringLiteral("Form1.WebBrowser1"));
    f1.Timer10->start();
    int numero = 0;
    for (const QSOSubida &q : e.aEnviar) {
        if (!progreso.visible())
            break; // hidden by the operator: stopped after the reply in flight
        ++numero;
        p.PasoSubida = false;
        p.SegundosEspera = 0;
        f2.Timer1->start();
        RespuestaWeb respuesta;
        bool llego = false;
        const auto c = QObject::connect(&canal, &CanalWeb::completo, &canal, [&](const RespuestaWeb &r) {
            respuesta = r;
            llego = true;
        });
        // The channel's own limit only backs up the 15 ticks of the settings window's timer.
        canal.navegar(PedidoSubidaLog(p.Direcciones.pvo, usuario, clave, q), 16 * f2.Timer1->interval() + 1000);
        while (!llego && p.SegundosEspera < 15 && !p.terminado())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(c);
        if (p.terminado()) { // the program is ending: nothing more is written or said
            canal.detener();
            f2.Timer1->stop();
            return;
        }
        if (!llego || respuesta.vencida) {
            canal.detener(); // a reply coming later is never read
            f2.Timer1->stop();
            p.SegundosEspera = 0;
            aviso(p.dialogos(), QStringLiteral("No parace haber conexión con internet!"));
            progreso.ocultar();
            recargarPagina(p);
            return;
        }
        if (respuesta.sinConexion()) { // nothing reached the service: said once, and the run ends
            f2.Timer1->stop();
            p.SegundosEspera = 0;
            aviso(p.dialogos(), MensajeSubidaSinConexion(numero, respuesta.descripcion));
            recargarPagina(p);
            return;
        }
        // A reply cut short or longer than its limit is a failed request: listed, nothing written.
        const QString texto = respuesta.llego ? TextoDeRespuesta(respuesta.cuerpo, respuesta.tipo) : QString();
        p.ceder();
        f2.Timer1->stop();
        p.SegundosEspera = 0;
        RespuestaSubida r;
        if (respuesta.llego)
            r = ClasificarRespuestaSubida(numero, texto, respuesta.exito());
        else
            r.linea = QString::number(numero) + QLatin1Char(' ') + respuesta.descripcion;
        if (!r.estado.isEmpty())
            ActualizarEstadoPvO(p, q.id, r.estado);
        progreso.agregar(r.linea);
        while (!p.PasoSubida && !p.terminado())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (p.terminado())
            return;
        p.ceder();
    }
    recargarPagina(p);
}

#include "RespaldoAdif.h"

#include "LectorAdif.h"
#include "platform/Runtime.h"
#include "search/ExportarAdif.h"

#include <QSaveFile>

QString RegistroRespaldo(const FilaRespaldo &f) {
    QString l;
    l.reserve(300);
    auto campo = [&](const char *nombre, const QString &valor) { l += CampoAdif(QLatin1String(nombre), valor); };
    auto siNoBlanco = [&](const char *nombre, const QString &valor) {
        if (!valor.trimmed().isEmpty())
            campo(nombre, valor);
    };
    if (!f.micall.isEmpty()) // a QSO without own call is written without the field
        campo("STATION_CALLSIGN", f.micall);
    campo("CALL", f.estacion);
    campo("MODE", f.modo);
    campo("BAND", f.banda);
    campo("FREQ", f.frecuencia);
    const QDate fecha = rt::leerFecha(f.fecha);
    campo("QSO_DATE", fecha.isValid() ? fecha.toString(QStringLiteral("yyyyMMdd")) : QString());
    campo("TIME_ON", f.hora.left(5).remove(QLatin1Char(':')));
    campo("RST_SENT", f.rse);
    campo("RST_RCVD", f.rsr);
    if (!f.satelite.trimmed().isEmpty()) {
        l += QStringLiteral("<PROP_MODE:3>SAT");
        campo("SAT_NAME", f.satelite.trimmed());
    }
    siNoBlanco("OPERATOR", f.operador);
    siNoBlanco("COMMENT", f.obs);
    siNoBlanco("MY_GRIDSQUARE", f.migrid);
    siNoBlanco("SOTA_REF", f.sota.trimmed());
    siNoBlanco("SIG_INFO", f.pota.trimmed());
    siNoBlanco("MY_SIG_INFO", f.mypota.trimmed());
    siNoBlanco("MY_SOTA_REF", f.mysota.trimmed());
    siNoBlanco("GRIDSQUARE", f.sugrid);
    if (!f.pvo.trimmed().isEmpty()) {
        const long long estado = rt::valEntero(f.pvo);
        if (estado == 0)
            l += QStringLiteral("<QSL_RCVD:1>N");
        else if (estado == 2)
            l += QStringLiteral("<QSL_RCVD:1>Y");
        campo(kCampoEstadoPvO, f.pvo.trimmed());
    }
    campo("LOG_NAME", f.nombreLog);
    l += QStringLiteral("<EOR>");
    return l;
}

ResultadoRespaldo EscribirRespaldo(const QString &ruta, const QString &version, const QDateTime &utc,
                                   const std::function<std::optional<FilaRespaldo>()> &fila,
                                   const std::function<bool(long long)> &avance) {
    ResultadoRespaldo r;
    QSaveFile f(ruta);
    // Unbuffered, so that a failed last write shows here, with its reason, and not in commit().
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        r.error = f.errorString();
        return r;
    }
    QByteArray bloque;
    bloque.reserve(1 << 20);
    auto volcar = [&]() {
        if (!rt::escribirTodo(f, bloque.constData(), bloque.size(), &r.error))
            return false;
        bloque.clear();
        return true;
    };
    for (const QString &linea : CabeceraAdif(version, utc)) {
        bloque += rt::aCp1252(linea);
        bloque += "\r\n";
    }
    // A row that cannot be read (fila throws) abandons the file: the save file, never committed,
    // is discarded as the exception leaves.
    while (auto fl = fila()) {
        if (fl->modo.isEmpty() && fl->estacion.isEmpty() && fl->micall.isEmpty())
            continue; // a log's header row
        const QString linea = RegistroRespaldo(*fl);
        const QByteArray bytes = rt::aCp1252(linea);
        if (bytes.contains('?') && rt::deCp1252(bytes) != linea)
            ++r.conPerdidas;
        bloque += bytes;
        bloque += "\r\n";
        ++r.registros;
        if (bloque.size() >= (1 << 20) && !volcar())
            break;
        if (avance && !avance(r.registros)) {
            f.cancelWriting();
            r.error = QStringLiteral("Cancelado");
            return r;
        }
    }
    bloque += "<EOF>\r\n";
    if (!volcar()) {
        f.cancelWriting();
        return r;
    }
    if (!f.commit()) {
        r.error = f.errorString();
        return r;
    }
    r.ok = true;
    return r;
}

#include "RespaldoAdif.h"

#include "LectorAdif.h"
#include "platform/Runtime.h"
#include "search/ExportarAdif.h"

#include <QSaveFile>
#include <charconv>

namespace {
// QSO_DATE of a stored date: the digits of "dd/mm/yyyy" in year, month, day order; any other
// text as rt::leerFecha reads it; empty when it is no date.
QString fechaAdif(const QString &fecha) {
    auto cifra = [&](int i) { return fecha[i] >= QLatin1Char('0') && fecha[i] <= QLatin1Char('9'); };
    if (fecha.size() == 10 && fecha[2] == QLatin1Char('/') && fecha[5] == QLatin1Char('/') && cifra(0) &&
        cifra(1) && cifra(3) && cifra(4) && cifra(6) && cifra(7) && cifra(8) && cifra(9)) {
        auto num = [&](int i, int n) {
            int v = 0;
            for (int k = i; k < i + n; ++k)
                v = v * 10 + (fecha[k].unicode() - '0');
            return v;
        };
        if (!QDate::isValid(num(6, 4), num(3, 2), num(0, 2)))
            return {};
        const QChar c[8] = {fecha[6], fecha[7], fecha[8], fecha[9], fecha[3], fecha[4], fecha[0], fecha[1]};
        return QString(c, 8);
    }
    const QDate d = rt::leerFecha(fecha);
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// The record through a writer w with w.campo(name, value) for a counted field and w.texto(literal).
template <typename Salida> void armarRegistro(const FilaRespaldo &f, Salida &w) {
    auto siNoBlanco = [&](const char *nombre, const QString &valor) {
        if (!valor.trimmed().isEmpty())
            w.campo(nombre, valor);
    };
    if (!f.micall.isEmpty()) // a QSO without own call is written without the field
        w.campo("STATION_CALLSIGN", f.micall);
    w.campo("CALL", f.estacion);
    w.campo("MODE", f.modo);
    w.campo("BAND", f.banda);
    w.campo("FREQ", f.frecuencia);
    w.campo("QSO_DATE", fechaAdif(f.fecha));
    QString hora = f.hora.left(5);
    hora.remove(QLatin1Char(':'));
    w.campo("TIME_ON", hora);
    w.campo("RST_SENT", f.rse);
    w.campo("RST_RCVD", f.rsr);
    if (!f.satelite.trimmed().isEmpty()) {
        w.texto("<PROP_MODE:3>SAT");
        w.campo("SAT_NAME", f.satelite.trimmed());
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
            w.texto("<QSL_RCVD:1>N");
        else if (estado == 2)
            w.texto("<QSL_RCVD:1>Y");
        w.campo(kCampoEstadoPvO, f.pvo.trimmed());
    }
    w.campo("LOG_NAME", f.nombreLog);
    w.texto("<EOR>");
}

struct SalidaTexto {
    QString l;
    void campo(const char *nombre, const QString &valor) { l += CampoAdif(QLatin1String(nombre), valor); }
    void texto(const char *t) { l += QLatin1String(t); }
};

// Straight into the file's bytes, as CampoAdif and rt::aCp1252 would make them.
struct SalidaBytes {
    QByteArray &b;
    bool distinto = false; // some character reads back as another
    void campo(const char *nombre, const QString &valor) {
        b += '<';
        b += nombre;
        b += ':';
        char cifras[24];
        const auto fin = std::to_chars(cifras, cifras + sizeof cifras, valor.size()).ptr;
        b.append(cifras, fin - cifras);
        b += '>';
        if (rt::anexarCp1252(b, valor))
            distinto = true;
    }
    void texto(const char *t) { b += t; }
};
} // namespace

QString RegistroRespaldo(const FilaRespaldo &f) {
    SalidaTexto w;
    w.l.reserve(300);
    armarRegistro(f, w);
    return w.l;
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
        bloque.resize(0); // the capacity stays for the next block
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
        SalidaBytes w{bloque};
        armarRegistro(*fl, w);
        // Lost characters are written as "?"; a record counts when its text does not read back.
        if (w.distinto)
            ++r.conPerdidas;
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

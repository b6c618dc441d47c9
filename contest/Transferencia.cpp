#include "Transferencia.h"

#include "ListaConcurso.h"
#include "app/Programa.h"
#include "contestadmin/Cabrillo.h"
#include "logstore/BaseDatos.h"
#include "logstore/Duplicados.h"
#include "logstore/EscriturasQSO.h"
#include "logstore/ReglasBanda.h"

void PasarQSOConcursoAlLog(Programa &p, const QString &estacion, const QString &micall, const QString &reporte,
                           const QString &fecha, const QString &hora, const QString &frecuencia,
                           const QString &banda, const QString &modo, const QString &obs, const QString &sota,
                           const QString &pota) {
    DatosQSO q;
    q.estacion = estacion;
    q.banda = banda;
    q.modo = modo;
    q.rse = reporte;
    q.rsr = reporte;
    q.fecha = fecha;
    q.hora = hora;
    q.micall = micall;
    q.obs = obs;
    q.frecuencia = frecuencia;
    q.sota = sota;
    q.pota = pota;
    GuardarQSO(p, q);
}

namespace {
// The main log's frequency of a contest band; a band the contest window does not offer takes
// the log store's frequency of that band (empty when it has none). A band kept as its Cabrillo
// designator ("70" for 4 m, "10G" ...) is no band name of the log store: it takes none.
QString FrecuenciaTransferida(const QString &banda) {
    struct F {
        const char *banda, *frec;
    };
    static const F tabla[] = {{"160m", "1.820"}, {"80m", "3.500"},  {"40m", "7.000"}, {"20m", "14.000"},
                              {"15m", "21.000"}, {"10m", "28.000"}, {"6m", "52.000"}, {"2m", "144.000"}};
    for (const F &f : tabla)
        if (banda == QLatin1String(f.banda))
            return QString::fromLatin1(f.frec);
    return EsDesignadorCabrillo(banda) ? QString() : FrecuenciaDeBanda(banda);
}
} // namespace

ResultadoTransferencia TransferirConcurso(Programa &p, const QString &concurso) {
    ResultadoTransferencia r;
    p.base().transaccion([&] {
        QSqlQuery q = p.base().ejecutar(QStringLiteral("SELECT Estacion, MyCall, Modo, Banda, Fecha, Hora, Frecuencia "
                                                       "FROM Tabla2 "
                                                       "WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id"),
                                        {concurso});
        const QString obs = QStringLiteral("Concurso ") + concurso;
        while (q.next()) {
            const QString estacion = q.value(0).toString(), micall = q.value(1).toString();
            const QString modo = q.value(2).toString(), banda = q.value(3).toString();
            const QString f = q.value(4).toString(), h = q.value(5).toString();
            const QString fecha = f.mid(6, 2) + '/' + f.mid(4, 2) + '/' + f.left(4);
            const QString hora = h.left(2) + ':' + h.right(2) + QStringLiteral(":00");
            // An empty band (60, 30, 17, 12 m of a Cabrillo import) takes the kHz stored with it.
            const QString frecuencia = banda.isEmpty() ? MHzDeKHz(q.value(6).toString()) : FrecuenciaTransferida(banda);
            const auto dup = DuplicadoEnLog(p, {micall, estacion, fecha, hora, banda, frecuencia, modo});
            if (dup && *dup != 0) {
                ++r.duplicados;
                continue;
            }
            ++r.copiados;
            PasarQSOConcursoAlLog(p, estacion, micall, ReporteConcurso(modo), fecha, hora, frecuencia, banda, modo,
                                  obs, QString(), QString());
        }
    });
    return r;
}

void BorrarConcurso(Programa &p, const QString &concurso) {
    p.base().transaccion(
        [&] { p.base().ejecutar(QStringLiteral("DELETE FROM Tabla2 WHERE \"Nombre Log\"=?"), {concurso}); });
}

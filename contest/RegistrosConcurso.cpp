/*
 * Stores and reads the contest QSOs of Tabla2. GuardarQSOConcurso writes a row and also updates
 * Form4's counter and contest list. The other functions are parameterised look-ups over the same
 * table keyed by its "Nombre Log" column, and two of them take the contest from Form4's Label2.
 * FrecuenciaPorDefecto uses only a fixed band table.
 */
#include "RegistrosConcurso.h"

#include "Form4.h"
#include "ListaConcurso.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "platform/Runtime.h"

#include <QLabel>
#include <QScrollBar>

void GuardarQSOConcurso(Programa &p, const QStringList &valores) {
    QStringList v = valores;
    // Pads a short list with empty texts so every index up to vcNombreSat below is valid; a longer
    // list keeps its extra values, which are not stored.
    while (v.size() < vcCantidad)
        v << QString();
    // The column list follows the table, not the enum order, so each value is picked by its vc
    // index. The insert runs first: if it throws, the counter and the list below are left
    // unchanged.
    p.base().ejecutar(QStringLiteral("INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, "
                                     "Obs, \"Nombre Log\", Frecuencia, PvO, Nombre_Sat) "
                                     "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      {v[vcModo], v[vcBanda], v[vcMiCall], v[vcEstacion], v[vcFecha], v[vcHora], v[vcRSE], v[vcRSR],
                       v[vcObs], v[vcNombreLog], v[vcFrecuencia], v[vcPvO], v[vcNombreSat]});
    Form4 &f = p.form4();
    // The counter lives only as label text, so it is raised by reading the text back as a number.
    f.lcontrol->setText(QString::number(rt::valEntero(f.lcontrol->text()) + 1));
    AgregarFilaConcurso(p, f.Label2->text(),
                        {v[vcModo], v[vcBanda], v[vcMiCall], v[vcEstacion], v[vcFecha], v[vcHora], v[vcRSE],
                         v[vcRSR], v[vcObs], v[vcNombreLog], v[vcFrecuencia], v[vcPvO], v[vcNombreSat]});
}

const char *const kConsultaQSOIdentico =
    "SELECT 1 FROM Tabla2 WHERE \"Nombre Log\"=? AND Estacion=? AND coalesce(Fecha,'') COLLATE NOCASE=? "
    "AND coalesce(RSE,'') COLLATE NOCASE=? AND coalesce(RSR,'') COLLATE NOCASE=? "
    "AND coalesce(Modo,'') COLLATE NOCASE=? AND coalesce(Banda,'') COLLATE NOCASE=? "
    "AND coalesce(MyCall,'') COLLATE NOCASE=? LIMIT 1";

bool ExisteQSOIdentico(Programa &p, const QStringList &v, const QString &fechaAMD) {
    // v.value gives an empty text for a missing index, so a short list compares as empty fields.
    // Contest and station compare exactly, the other keys ignore case; time and frequency are not
    // compared, so equal keys on the same date are enough.
    QSqlQuery q = p.base().ejecutar(QString::fromLatin1(kConsultaQSOIdentico),
                                    {v.value(vcNombreLog), v.value(vcEstacion), fechaAMD, v.value(vcRSE),
                                     v.value(vcRSR), v.value(vcModo), v.value(vcBanda), v.value(vcMiCall)});
    return q.next();
}

QString UltimoModoBandaDe(Programa &p, const QString &concurso, const QString &selector) {
    // The latest QSO in date and time order (ties to the later id); an empty column carries
    // over from the latest earlier QSO that has one.
    const bool modo = selector == QLatin1String("M");
    // The band query also requires a non-empty Modo, so a row with a band but no mode is skipped
    // for either selector.
    const QString sql = modo ? QStringLiteral("SELECT Modo FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo<>'' "
                                              "ORDER BY Fecha DESC, Hora DESC, id DESC LIMIT 1")
                             : QStringLiteral("SELECT Banda FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo<>'' "
                                              "AND Banda<>'' ORDER BY Fecha DESC, Hora DESC, id DESC LIMIT 1");
    QSqlQuery q = p.base().ejecutar(sql, {concurso});
    return q.next() ? q.value(0).toString() : QString();
}

QString UltimoModoBanda(Programa &p, const QString &selector) {
    Form4 &f = p.form4();
    const QString r = UltimoModoBandaDe(p, f.Label2->text(), selector);
    // The speed bar's position is copied on every call, whichever selector is asked.
    p.VelocidadCW = f.HScroll1->value();
    return r;
}

QVariant UltimaSerieEnviadaDe(Programa &p, const QString &concurso, QString &modo) {
    // modo is changed in place, so the caller's variable also reads "SSB" afterwards.
    if (modo == QLatin1String("PH"))
        modo = QStringLiteral("SSB");
    // The newest row by id, not by date and time.
    QSqlQuery q = p.base().ejecutar(QStringLiteral("SELECT RSE FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo=? "
                                                   "AND RSE<>'' ORDER BY id DESC LIMIT 1"),
                                    {concurso, modo});
    if (q.next())
        return q.value(0).toString();
    // Three outcomes: the RSE text; an empty-text QVariant when the mode has QSOs but none with an
    // RSE; an invalid QVariant when it has none.
    QSqlQuery hay = p.base().ejecutar(
        QStringLiteral("SELECT 1 FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo=? LIMIT 1"), {concurso, modo});
    return hay.next() ? QVariant(QString()) : QVariant();
}

QVariant UltimaSerieEnviada(Programa &p, const QString &, QString &modo, const QString &) {
    return UltimaSerieEnviadaDe(p, p.form4().Label2->text(), modo);
}

bool ExisteConcurso(Programa &p, const QString &nombre) {
    QSqlQuery q = p.base().ejecutar(QStringLiteral("SELECT 1 FROM Tabla2 WHERE \"Nombre Log\"=? LIMIT 1"), {nombre});
    return q.next();
}

QString FrecuenciaPorDefecto(const QString &banda, const QString &modo) {
    struct F {
        const char *banda, *fonia, *otros;
    };
    static const F tabla[] = {{"160m", "1840", "1810"},     {"80m", "3650", "3510"},   {"40m", "7100", "7010"},
                              {"20m", "14200", "14050"},    {"15m", "21200", "21050"}, {"10m", "28400", "28050"},
                              {"6m", "50000", "50000"},     {"2m", "144000", "144000"}};
    // Example: "40m" with "SSB" gives "7100" and with "CW" gives "7010"; a band not in the table
    // gives an empty text.
    const bool fonia = modo == QLatin1String("SSB") || modo == QLatin1String("FM");
    for (const F &f : tabla)
        if (banda == QLatin1String(f.banda))
            return QString::fromLatin1(fonia ? f.fonia : f.otros);
    return QString();
}

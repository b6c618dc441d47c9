/*
 * Exports the QSOs of one contest. LeerQSOsCabrillo reads the rows in date and time order, skips
 * the header row (empty mode), stops with OtraSenal at the first row whose own call differs, and
 * otherwise builds the Cabrillo QSO text. ExportarCabrillo shows that text in Form9 for the
 * header. ExportarAdifConcurso counts the rows, asks for a path and for overwriting, builds every
 * record in memory and only then writes the file. Cedente calls ceder during the long reads, and
 * database errors arrive as ErrorBase and are shown as messages.
 */
#include "ExportarConcurso.h"

#include "AdifConcurso.h"
#include "Cabrillo.h"
#include "Form9.h"
#include "app/Programa.h"
#include "platform/Runtime.h"
#include "search/ExportarAdif.h"
#include "platform/AbrirYGuardar.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QLineEdit>

namespace {
const QString kOtraSenal = QStringLiteral("Error!\r\nEn el log distinta Señal Distintiva");

QString txt(const QSqlQuery &q, int i) { return q.value(i).toString(); }

// Runs ceder about every 100 ms.
struct Cedente {
    std::function<void()> ceder; // a copy: the caller may pass a temporary
    QElapsedTimer reloj;
    // The clock starts at construction, so the first ceder call comes about 100 ms after the read
    // begins, not on the first row.
    explicit Cedente(const std::function<void()> &c) : ceder(c) { reloj.start(); }
    void operator()() {
        // An empty function is never called. The clock limits the calls to one about every 100 ms
        // rather than one per row.
        if (ceder && reloj.elapsed() >= 100) {
            ceder();
            reloj.restart();
        }
    }
};
} // namespace

QSOsCabrillo LeerQSOsCabrillo(Programa &p, const QString &concurso, const QString &senal,
                              const std::function<void()> &ceder) {
    QSOsCabrillo r;
    Cedente cede(ceder);
    QSqlQuery q = p.base().ejecutar(QStringLiteral("SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, "
                                                   "Frecuencia FROM Tabla2 WHERE \"Nombre Log\"=? "
                                                   "ORDER BY Fecha, Hora, id"),
                                    {concurso});
    QString texto;
    while (SiguienteFila(q)) {
        cede();
        // The initializer is positional and follows QSOCabrillo's order (modo, banda, fecha, hora,
        // micall, rse, estacion, rsr, khz), so the SELECT indices are reordered here.
        QSOCabrillo c{txt(q, 0), txt(q, 1), txt(q, 4), txt(q, 5), txt(q, 2), txt(q, 6), txt(q, 3), txt(q, 7), txt(q, 8)};
        if (c.modo.isEmpty())
            continue; // the contest's header row
        // The first mismatch ends the read; r.texto is never set, so no partial text is returned.
        if (c.micall != senal) {
            r.estado = QSOsCabrillo::OtraSenal;
            return r;
        }
        ++r.cantidad;
        texto += LineaQSOCabrillo(c);
        texto += u'\n';
    }
    r.texto = std::move(texto);
    r.estado = r.cantidad == 0 ? QSOsCabrillo::SinQSOs : QSOsCabrillo::Listos;
    return r;
}

void ExportarCabrillo(Programa &p, const QString &concurso, const QString &senal) {
    Form9 &f = p.form9();
    // Cleared first so that a failed or refused read leaves no old lines in the dialog.
    f.Text8->clear();
    QSOsCabrillo r;
    try {
        r = LeerQSOsCabrillo(p, concurso, senal, [&p] { p.ceder(); });
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), QStringLiteral("No se pudo leer el concurso ") + concurso + QStringLiteral(":\r\n") + e.texto);
        return;
    }
    if (r.estado == QSOsCabrillo::OtraSenal) {
        critico(p.dialogos(), kOtraSenal);
        return;
    }
    if (r.estado == QSOsCabrillo::SinQSOs) {
        aviso(p.dialogos(), QStringLiteral("No hay ningún QSO para exportar a Cabrillo!"));
        return;
    }
    f.Text8->setPlainText(r.texto);
    f.Text3->setText(concurso);
    f.setWindowTitle(QStringLiteral("Encabezado de ") + concurso + QStringLiteral(" con ") +
                     QString::number(r.cantidad) + QStringLiteral(" QSO(s)"));
    // Set before exec, so Form9 has the expected call while it is shown modally.
    f.senalConcurso = senal;
    f.exec();
}

void ExportarAdifConcurso(Programa &p, const QString &concurso, const QString &senal) {
    Dialogs &d = p.dialogos();
    long long filas = 0;
    try {
        QSqlQuery q = p.base().ejecutar(QStringLiteral("SELECT count(*) FROM Tabla2 WHERE \"Nombre Log\"=?"), {concurso});
        if (q.next())
            filas = q.value(0).toLongLong();
    } catch (const ErrorBase &e) {
        mensaje(d, QStringLiteral("No se pudo leer el concurso ") + concurso + QStringLiteral(":\r\n") + e.texto);
        return;
    }
    // The header row is counted, so one row or none means the contest has no QSO.
    if (filas <= 1) {
        aviso(d, QStringLiteral("No hay ningún QSO para exportar a ADIF!"));
        return;
    }
    const auto ruta = d.saveFile(QStringLiteral("Exportar a ADIF ..."), QStringLiteral("ADIF (*.adi)"));
    // A cancelled dialog or an empty path ends the export silently.
    if (!ruta || ruta->isEmpty())
        return;
    if (QFileInfo::exists(*ruta)) {
        const QString pregunta =
            QStringLiteral("El archivo \r\n") + *ruta + QStringLiteral("\r\nya existe!\r\n\r\nsobregraba?");
        if (d.message(pregunta, MsgStyle::Question, MsgButtons::YesNo, {}, MsgResult::No) != MsgResult::Yes)
            return;
    }
    // Every record is made, and every own call checked, before anything is written.
    QStringList lineas = CabeceraAdif(p.VersionPrograma, p.reloj().utcNow());
    try {
        Cedente cede([&p] { p.ceder(); });
        QSqlQuery q = p.base().ejecutar(QStringLiteral("SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, "
                                                       "Frecuencia FROM Tabla2 WHERE \"Nombre Log\"=? ORDER BY id"),
                                        {concurso});
        while (SiguienteFila(q)) {
            cede();
            // Positional again, following QSOAdifConcurso's member order. Index 2 (MyCall) and
            // index 0 (Modo) must land in the micall and modo checked below.
            QSOAdifConcurso c{txt(q, 2), txt(q, 3), txt(q, 4), txt(q, 5), txt(q, 0),
                              txt(q, 1), txt(q, 6), txt(q, 7), txt(q, 8)};
            if (c.modo.isEmpty())
                continue;
            // Nothing has been written yet, so a mismatch leaves no partial file.
            if (c.micall != senal) {
                critico(d, kOtraSenal);
                return;
            }
            lineas << RegistroAdifConcurso(c, concurso);
        }
    } catch (const ErrorBase &e) {
        mensaje(d, QStringLiteral("No se pudo leer el concurso ") + concurso + QStringLiteral(":\r\n") + e.texto);
        return;
    }
    QString error;
    if (!rt::escribirLineas(*ruta, lineas, false, &error)) {
        mensaje(d, QStringLiteral("No se pudo guardar ") + *ruta + QStringLiteral("\r\n") + error);
        return;
    }
    if (d.message(*ruta + QStringLiteral("\r\nGuardado!\r\n\r\nDesea verlo?"), MsgStyle::Exclamation,
                  MsgButtons::YesNo, {}, MsgResult::No) == MsgResult::Yes)
        AbrirEnEditor(p.escritorio(), p.dialogos(), *ruta);
}

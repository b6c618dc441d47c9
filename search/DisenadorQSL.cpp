/*
 * Hands a QSO to an outside QSL card designer program. The program's path, its designs folder and
 * its output folder come from a key=value file in the program's folder; that file is written with
 * the defaults when it cannot be read. A send checks that the program exists and that some design
 * names the own call. It then starts the program with the QSO packed into one argument and offers
 * to open the card it expects in the output folder.
 */
#include "DisenadorQSL.h"

#include "Form5.h"
#include "app/Programa.h"
#include "platform/Runtime.h"
#include "platform/AbrirYGuardar.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace {
const QString kArchivo = QStringLiteral("disenador.cfg");

// Uses "/" separators and one trailing "/", so a file name can be appended directly.
QString conBarra(const QString &carpeta) {
    QString s = QDir::fromNativeSeparators(carpeta);
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}
} // namespace

ConfigDisenador ConfigDisenadorPorDefecto(const QString &carpetaPrograma) {
    const QString base = carpetaPrograma + QStringLiteral("/Tavrin/");
    return {base + QStringLiteral("Tavrin.exe"), base + QStringLiteral("MisQSLs"), base + QStringLiteral("Salida")};
}

ConfigDisenador LeerConfigDisenador(const QString &carpetaPrograma) {
    ConfigDisenador c = ConfigDisenadorPorDefecto(carpetaPrograma);
    const QString ruta = carpetaPrograma + QLatin1Char('/') + kArchivo;
    const auto lineas = rt::leerLineas(ruta);
    // An unreadable file is recreated with the defaults, so every key is there to edit, and the
    // defaults are used this time.
    if (!lineas) {
        rt::escribirLineas(ruta, {QStringLiteral("Programa=") + c.programa, QStringLiteral("Disenos=") + c.disenos,
                                  QStringLiteral("Salida=") + c.salida});
        return c;
    }
    for (const QString &l : *lineas) {
        // Splits at the first "=". Lines without one, empty values and unknown keys leave the
        // default, and a key given twice keeps its last value.
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        const QString clave = l.left(igual).trimmed();
        const QString valor = l.mid(igual + 1).trimmed();
        if (valor.isEmpty())
            continue;
        if (clave == QLatin1String("Programa"))
            c.programa = valor;
        else if (clave == QLatin1String("Disenos"))
            c.disenos = valor;
        else if (clave == QLatin1String("Salida"))
            c.salida = valor;
    }
    return c;
}

QString ArgumentoDisenador(const QSOParaTarjeta &q) {
    // Each field follows its "$name=" in a fixed order; only the satellite field is upper-cased.
    return QStringLiteral("Tavri$de=") + q.micall + QStringLiteral("$para=") + q.estacion +
           QStringLiteral("$fecha=") + q.fecha + QStringLiteral("$hora=") + q.hora + QStringLiteral("$modo=") +
           q.modo + QStringLiteral("$banda=") + q.banda + QStringLiteral("$reporte=") + q.reporte +
           QStringLiteral("$sat=") + q.satelite.toUpper() + QStringLiteral("$nota=") + q.obs;
}

QString NombreTarjeta(const QString &estacion, const QString &fecha) {
    // Slashes in the call become "_" and slashes in the date are dropped, so "LU1AB/P" with
    // "dd/mm/yyyy" gives "LU1AB_P_ddmmyyyy.jpg".
    QString e = estacion;
    e.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString f = fecha;
    f.remove(QLatin1Char('/'));
    return e + QLatin1Char('_') + f + QStringLiteral(".jpg");
}

std::optional<QString> DisenoParaSenal(const QString &carpetaDisenos, const QString &micall) {
    const QDir dir(carpetaDisenos);
    // Files are tried in name order, ignoring case, so the first match wins when two files name
    // the same call.
    const QStringList archivos =
        dir.entryList({QStringLiteral("*.qsl")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &a : archivos) {
        const auto lineas = rt::leerLineas(dir.filePath(a));
        if (!lineas)
            continue; // a design that cannot be read holds no design for anybody
        for (const QString &l : *lineas) {
            if (!l.contains(QLatin1String("SuCall=")))
                continue;
            // The rest of the line must equal micall exactly, case included.
            QString senal = l;
            senal.remove(QStringLiteral("SuCall="));
            if (senal == micall)
                return dir.filePath(a);
        }
    }
    return std::nullopt;
}

void EntregarADisenadorQSL(Programa &p, const QSOParaTarjeta &q) {
    Dialogs &d = p.dialogos();
    const ConfigDisenador c = LeerConfigDisenador(p.carpeta());
    // The checks run in this order and the first failure stops the send, so the program is never
    // started without a design for the own call.
    if (!QFileInfo(c.programa).isFile()) {
        aviso(d, QStringLiteral("No se encuentra programa Tavrin"));
        return;
    }
    if (!DisenoParaSenal(c.disenos, q.micall)) {
        aviso(d, QStringLiteral("El programa Tavrin no tiene Diseño de QSL para ") + q.micall);
        return;
    }
    if (!p.escritorio().startProgram(c.programa, {ArgumentoDisenador(q)})) {
        aviso(d, QStringLiteral("No se pudo iniciar el programa Tavrin:\r\n") + c.programa);
        return;
    }
    // The card name is derived here from the QSO rather than reported by the designer. Yes is the
    // default answer.
    const QString tarjeta = NombreTarjeta(q.estacion, q.fecha);
    const QString salida = conBarra(c.salida);
    const MsgResult r = d.message(QStringLiteral("QSL ") + tarjeta + QStringLiteral(" guardada en ") + salida +
                                      QStringLiteral("\r\n\r\nDesea verla?"),
                                  MsgStyle::Question, MsgButtons::YesNo, {}, MsgResult::Yes);
    if (r == MsgResult::Yes)
        AbrirDireccion(p.escritorio(), p.dialogos(), QUrl::fromLocalFile(salida + tarjeta));
}

void TarjetaQSLDelEditor(Programa &p) {
    Form5 &f = p.form5();
    QSOParaTarjeta q;
    // Reads the QSO as the editor's boxes hold it at this moment; the band comes from a label.
    q.micall = f.Text1->text();
    q.estacion = f.Text2->text();
    q.fecha = f.Text4->text();
    q.hora = f.Text5->text();
    q.modo = f.Combo2->currentText();
    q.banda = f.Label11->text();
    q.reporte = f.Text6->text();
    q.satelite = f.Text12->text();
    q.obs = f.Text8->text();
    EntregarADisenadorQSL(p, q);
}

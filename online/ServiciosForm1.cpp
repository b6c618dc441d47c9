// The main window's handlers of the online services: the QRZ and online log service lookups,
// the version check, the help links, the dormant presence reports and the closing countdown.
#include "ServiciosForm1.h"

#include "Busquedas.h"
#include "Consultas.h"
#include "Form18.h"
#include "Form33.h"
#include "Red.h"
#include "SubidaLog.h"
#include "Version.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"
#include "settings/Form2.h"
#include "platform/AbrirYGuardar.h"
#include "platform/Runtime.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

namespace {
const QString kSinConexion = QStringLiteral("No parece haber conexión de internet!");
const QString kSinCuenta = QStringLiteral("Sin configurar Usuario o Contraseña!");

// Shared by ac_Click and Timer4_Timer so a second version check returns at once while one is under
// way. Both clear it right after BajarVersion returns and before any dialog is shown.
bool verificandoVersion = false;

// The version file fetched twice with the cache bypassed; the second body is kept and written
// to webo.txt. False, with the failure's description and number, when a step fails.
bool BajarVersion(Programa &p, QByteArray *cuerpo, QString *descripcion, int *numero) {
    CanalWeb &inet = p.canal(QStringLiteral("Form1.Inet1"));
    const QUrl url = PedidoVersion(p.UrlSitio);
    // Two requests go out in turn. The second reply's body overwrites the first one's, and a
    // failure at either request ends the download.
    for (int vez = 0; vez < 2; ++vez) {
        const RespuestaWeb r = inet.pedirYEsperar(url, p.Esperas.versionMs, true);
        if (p.terminado()) // the program is ending: nothing is written, nothing said
            return false;
        // On a failed reply, cuerpo may already hold the first reply's body; the caller must go by
        // the returned false.
        if (!r.exito()) {
            *descripcion = r.descripcion;
            *numero = r.numero;
            return false;
        }
        *cuerpo = r.cuerpo;
    }
    // Only a whole reply gets here; webo.txt is replaced whole or kept as it was.
    QString error;
    // A write failure has no error number of its own, so numero is set to 0.
    if (!rt::escribirArchivo(p.ruta(QStringLiteral("webo.txt")), *cuerpo, false, &error)) {
        *descripcion = QStringLiteral("no se pudo escribir webo.txt (") + error + ')';
        *numero = 0;
        return false;
    }
    // The file is read back, and its content becomes the returned body, so the caller compares
    // what webo.txt actually holds.
    QFile f(p.ruta(QStringLiteral("webo.txt")));
    if (!f.open(QIODevice::ReadOnly)) {
        *descripcion = QStringLiteral("no se pudo leer webo.txt (") + f.errorString() + ')';
        *numero = int(f.error());
        return false;
    }
    *cuerpo = f.readAll();
    return true;
}
} // namespace

void ConectarServiciosWeb(Form1 &f) {
    Programa &p = f.programa();
    // Every connection uses f as its context object, so Qt drops it when the window is destroyed,
    // and the lambdas' reference to f is never used after that.
    QObject::connect(&p.canal(QStringLiteral("Form1.WebBrowser1")), &CanalWeb::completo, &f,
                     [&f](const RespuestaWeb &) { f.WebBrowser1_DownloadComplete(); });
    // One login reply runs each of the two handlers once.
    QObject::connect(&p.canal(QStringLiteral("Form1.WebBrowser2")), &CanalWeb::completo, &f,
                     [&f](const RespuestaWeb &r) {
                         // DownloadComplete runs first and sends the record request;
                         // DocumentComplete then reports the service's error or a missing key from
                         // the same reply.
                         f.WebBrowser2_DownloadComplete(r);
                         f.WebBrowser2_DocumentComplete(r);
                     });
    QObject::connect(&p.canal(QStringLiteral("Form1.WebBrowser3")), &CanalWeb::completo, &f,
                     &Form1::WebBrowser3_DocumentComplete);
    QObject::connect(&p.canal(QStringLiteral("Form1.WebBrowser5")), &CanalWeb::completo, &f,
                     &Form1::WebBrowser5_DocumentComplete);
    // Timer4 runs the automatic version check, Timer5 the "on" presence report, Timer6 the closing
    // countdown, Timer8 the one-second gate of the online log lookup, and Timer10 the whole-log
    // upload step.
    QObject::connect(f.Timer4, &QTimer::timeout, &f, &Form1::Timer4_Timer);
    QObject::connect(f.Timer5, &QTimer::timeout, &f, &Form1::Timer5_Timer);
    QObject::connect(f.Timer6, &QTimer::timeout, &f, &Form1::Timer6_Timer);
    QObject::connect(f.Timer8, &QTimer::timeout, &f, &Form1::Timer8_Timer);
    QObject::connect(f.Timer10, &QTimer::timeout, &f, &Form1::Timer10_Timer);
}

// ------------------------------------------------------------------------------------ QRZ

void Form1::Command13_Click() {
    // The searched call is set before the credential check. WebBrowser2_DownloadComplete later
    // puts it into the record request, and WebBrowser3_DocumentComplete uses it to build the
    // result.
    p_.SenalBuscada = Corresponsal->text();
    const QString usuario = p_.form2().Text5->text();
    const QString clave = p_.form2().Text6->text();
    if (usuario.isEmpty() || clave.isEmpty()) {
        aviso(p_.dialogos(), kSinCuenta);
        return;
    }
    // The login reply arrives on the WebBrowser2 channel and runs both handlers wired in
    // ConectarServiciosWeb.
    p_.canal(QStringLiteral("Form1.WebBrowser2"))
        .navegar(PedidoLoginQRZ(p_.Direcciones.qrz, usuario, clave), p_.Esperas.busquedaMs);
    // The label is hidden again only when the record reply is handled in
    // WebBrowser3_DocumentComplete.
    Label20->show();
    Label20->setText(QStringLiteral("Conectando a QRZ ..."));
}

// Follows the same path as Command13_Click, but leaves the main window's status label untouched.
void BuscarEnQRZDesdeEditor(Programa &p, const QString &senal) {
    p.SenalBuscada = senal;
    const QString usuario = p.form2().Text5->text();
    const QString clave = p.form2().Text6->text();
    if (usuario.isEmpty() || clave.isEmpty()) {
        aviso(p.dialogos(), kSinCuenta);
        return;
    }
    p.form1(); // its handlers take the replies
    p.canal(QStringLiteral("Form1.WebBrowser2"))
        .navegar(PedidoLoginQRZ(p.Direcciones.qrz, usuario, clave), p.Esperas.busquedaMs);
}

void BuscarEnPvODesdeEditor(Programa &p, const QString &senal) {
    // This flag makes WebBrowser5_DocumentComplete open the narrower result window (5800 instead
    // of 8000).
    p.BusquedaDesdeEditor = true;
    p.SenalBuscada = senal;
    p.form1();
    // The editor's lookup goes to Direcciones.pvo, while Command14_Click uses UrlServicio.
    p.canal(QStringLiteral("Form1.WebBrowser5")).navegar(PedidoBusquedaPvO(p.Direcciones.pvo, senal), p.Esperas.busquedaMs);
}

void Form1::Command12_Click() {
    // These are the HamQTH credentials, not the QRZ ones from the settings window.
    const QString usuario = p_.HamQTH.usuario;
    const QString clave = p_.HamQTH.clave;
    if (usuario.isEmpty() || clave.isEmpty()) {
        aviso(p_.dialogos(), kSinCuenta);
        return;
    }
    // The searched call is fixed here. The login goes over the same WebBrowser2 channel, so its
    // reply is handled by the QRZ login handlers.
    p_.SenalBuscada = QStringLiteral("LU1AA");
    p_.canal(QStringLiteral("Form1.WebBrowser2"))
        .navegar(PedidoLoginHamQTH(p_.Direcciones.hamqth, usuario, clave), p_.Esperas.busquedaMs);
}

// The login reply, first handler: with a key, the status and the one record request. The key
// goes straight into that request and is kept nowhere.
void Form1::WebBrowser2_DownloadComplete(const RespuestaWeb &r) {
    // Replies are ignored until PrincipalLista is set.
    if (!p_.PrincipalLista)
        return;
    const QString texto = TextoDeXml(r.cuerpo, r.tipo);
    // A reply carrying an Error tag is left to WebBrowser2_DocumentComplete, which reports it.
    if (!ValorEtiqueta(texto, QStringLiteral("Error")).isEmpty())
        return;
    bool hayClave = false;
    const QString clave = ValorEtiqueta(texto, QStringLiteral("Key"), &hayClave);
    // The out flag, not the returned text, decides whether a key came.
    if (!hayClave)
        return;
    Label20->setText(QStringLiteral("Buscando a ") + p_.SenalBuscada + QStringLiteral(" en QRZ"));
    // The record reply arrives on WebBrowser3 and is handled by WebBrowser3_DocumentComplete.
    p_.canal(QStringLiteral("Form1.WebBrowser3"))
        .navegar(PedidoRegistroQRZ(p_.Direcciones.qrz, clave, p_.SenalBuscada), p_.Esperas.busquedaMs);
}

// The same login reply, second handler: the service's error, or no key at all (no reply, an
// error page).
void Form1::WebBrowser2_DocumentComplete(const RespuestaWeb &r) {
    if (!p_.PrincipalLista)
        return;
    const QString texto = TextoDeXml(r.cuerpo, r.tipo);
    const QString error = ValorEtiqueta(texto, QStringLiteral("Error"));
    if (!error.isEmpty()) {
        // The service's own error text is shown after the QRZ domain name.
        critico(p_.dialogos(), QLatin1String(kDominioQRZ) + QStringLiteral(" dice:\r\n") + error);
        return;
    }
    bool hayClave = false;
    // Only the flag is needed here; the key's value is discarded.
    ValorEtiqueta(texto, QStringLiteral("Key"), &hayClave);
    if (!hayClave)
        aviso(p_.dialogos(), AvisoConMotivo(kSinConexion, r));
}

void Form1::WebBrowser3_DocumentComplete(const RespuestaWeb &r) {
    if (!p_.PrincipalLista)
        return;
    if (!r.llego) { // handled like a login reply without a key
        aviso(p_.dialogos(), AvisoConMotivo(kSinConexion, r));
        return;
    }
    // The result text is built from the record XML and the call that was searched.
    const QString resultado = ResultadoQRZ(TextoDeXml(r.cuerpo, r.tipo), p_.SenalBuscada);
    Label20->hide();
    Label20->clear();
    // The shared result window is opened modally, and exec blocks until the user closes it.
    Form33 &v = p_.form33();
    v.setWindowTitle(QStringLiteral("QRZ"));
    v.ponerAnchoExterior(5910);
    v.ponerTexto(resultado);
    v.exec();
}

// --------------------------------------------------------------------- online log service

void Form1::Command14_Click() {
    // False selects the wide (8000) result window.
    p_.BusquedaDesdeEditor = false;
    p_.SenalBuscada = Corresponsal->text();
    // Uses the program's service address; the editor's lookup uses Direcciones.pvo instead.
    const QUrl url = PedidoBusquedaPvO(p_.UrlServicio, p_.SenalBuscada);
    Label20->clear();
    Label20->show();
    Label20->setText(QStringLiteral("Buscando a ") + p_.SenalBuscada + QStringLiteral(" en PvO ..."));
    p_.canal(QStringLiteral("Form1.WebBrowser5")).navegar(url, p_.Esperas.busquedaMs);
}

void Form1::WebBrowser5_DocumentComplete(const RespuestaWeb &r) {
    if (!p_.PrincipalLista)
        return;
    // The one-second gate: the window comes no sooner than the first tick of Timer8.
    p_.EsperaBusquedaCumplida = false;
    Timer8->start();
    while (!p_.EsperaBusquedaCumplida && !p_.terminado())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // When the program is ending, nothing is shown.
    if (p_.terminado())
        return;
    if (!r.llego) {
        Label20->hide();
        Label20->clear();
        aviso(p_.dialogos(), AvisoConMotivo(kSinConexion, r));
        return;
    }
    // The name, email and grid go to the window's three labels, and the remaining text goes to its
    // body.
    const ResultadoPvO res = ArmarResultadoPvO(TextoDeXml(r.cuerpo, r.tipo), p_.SenalBuscada);
    Label20->hide();
    Label20->clear();
    Form33 &v = p_.form33();
    v.Label1->setText(res.nombre);
    v.Label2->setText(res.email);
    v.Label3->setText(res.grilla);
    v.setWindowTitle(QStringLiteral("Pvonet"));
    v.ponerTexto(res.texto);
    v.ponerAnchoExterior(p_.BusquedaDesdeEditor ? 5800 : 8000);
    v.exec();
}

void Form1::Timer8_Timer() {
    // Stopping on the first tick makes Timer8 a one-shot gate for each lookup.
    Timer8->stop();
    p_.EsperaBusquedaCumplida = true;
}

// ------------------------------------------------------------------ version and help links

void Form1::ac_Click() {
    if (verificandoVersion)
        return;
    verificandoVersion = true;
    QByteArray cuerpo;
    QString descripcion;
    int numero = 0;
    const bool bajada = BajarVersion(p_, &cuerpo, &descripcion, &numero);
    verificandoVersion = false;
    if (p_.terminado())
        return;
    // Only the failure's description reaches the message; the number is not shown.
    if (!bajada) {
        critico(p_.dialogos(), MensajeFalloVersion(descripcion));
        return;
    }
    // Only the first line of the fetched file is compared with the program's version. A line that
    // cannot be compared is reported as an invalid version.
    const QString linea = PrimeraLineaVersion(cuerpo);
    const ComparacionVersion c = CompararVersiones(linea, p_.VersionPrograma);
    if (!c.valida) {
        critico(p_.dialogos(), MensajeFalloVersion(MotivoVersionInvalida()));
        return;
    }
    // The user is told the result whether the program is current or outdated.
    aviso(p_.dialogos(), MensajeVersion(p_.VersionPrograma, linea, c.desactualizada));
}

void Form1::Timer4_Timer() {
    // Timer4 is stopped at once, so the automatic check runs once. It says nothing on failure and
    // warns only when a valid comparison finds the program outdated.
    Timer4->stop();
    if (verificandoVersion)
        return;
    verificandoVersion = true;
    QByteArray cuerpo;
    QString descripcion;
    int numero = 0;
    const bool bajada = BajarVersion(p_, &cuerpo, &descripcion, &numero);
    verificandoVersion = false;
    if (!bajada)
        return;
    const QString linea = PrimeraLineaVersion(cuerpo);
    const ComparacionVersion c = CompararVersiones(linea, p_.VersionPrograma);
    if (c.valida && c.desactualizada)
        aviso(p_.dialogos(), MensajeVersion(p_.VersionPrograma, linea, true));
}

void Form1::aywebo_Click() { AbrirDireccion(p_.escritorio(), p_.dialogos(), PaginaAyuda(p_.UrlSitio)); }

void Form1::AbrirAyudaPDF() {
    // The PDF is looked for through p_.ruta and opened as a local file.
    AbrirDireccion(p_.escritorio(), p_.dialogos(),
                   QUrl::fromLocalFile(p_.ruta(QStringLiteral("Corvalen Pellmar 2.pdf"))));
}

// ------------------------------------------------------------- dormant presence and closing

void Form1::Timer5_Timer() {
    // One-shot: the "on" presence report is sent only when the call sign in the settings window is
    // not empty.
    Timer5->stop();
    const QString senal = p_.form2().Text1->text();
    if (senal.isEmpty())
        return;
    p_.canal(QStringLiteral("Form1.WebBrowser1"))
        .navegar(PedidoPresencia(p_.UrlSitio, senal, p_.VersionPrograma, QStringLiteral("on")),
                 p_.Esperas.presenciaMs);
    // The trailing asterisk in the title marks that the "on" report was requested.
    setWindowTitle(QStringLiteral("Corvalen Pellmar V") + p_.VersionPrograma + QStringLiteral("*"));
}

void Form1::Command10_Click() {
    // Requests the site's root and starts the closing countdown that Timer6_Timer runs.
    p_.canal(QStringLiteral("Form1.WebBrowser1")).navegar(QUrl(p_.UrlSitio + '/'), p_.Esperas.presenciaMs);
    Timer6->start();
}

void Form1::Timer6_Timer() {
    // Each tick adds one to the count. After 25 ticks the timer stops and the "off" report is
    // sent. The bar value is clamped to the bar's maximum, so a bar shorter than 25 stays full.
    ++p_.CuentaCierre;
    Form18 &v = p_.form18();
    v.Label1->setText(QStringLiteral("Aguarde, cerrando Corvalen Pellmar2 ...") + QString::number(p_.CuentaCierre) +
                      QStringLiteral("/25"));
    v.ProgressBar1->setValue(qMin(p_.CuentaCierre, v.ProgressBar1->maximum()));
    // Yields so the closing window's label and bar are drawn between ticks.
    p_.ceder();
    if (p_.CuentaCierre < 25)
        return;
    Timer6->stop();
    const QString senal = p_.form2().Text1->text();
    // As with the "on" report, the "off" report needs a call sign.
    if (!senal.isEmpty())
        p_.canal(QStringLiteral("Form1.WebBrowser1"))
            .navegar(PedidoPresencia(p_.UrlSitio, senal, p_.VersionPrograma, QStringLiteral("off")),
                     p_.Esperas.presenciaMs);
}

// Presence replies are received here and ignored.
void Form1::WebBrowser1_DownloadComplete() {}

// ------------------------------------------------------------------------ whole-log upload

void Form1::Timer10_Timer() { p_.PasoSubida = true; }

// The whole upload is left to SubirLogCompleto with the shared program state.
void Form1::suych_Click() { SubirLogCompleto(p_); }

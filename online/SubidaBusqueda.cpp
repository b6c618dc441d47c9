// The search window's uploads of its listed QSOs: the rules, then the window's handlers.
#include "SubidaBusqueda.h"

#include "Consultas.h"
#include "Red.h"
#include "app/Programa.h"
#include "platform/Runtime.h"
#include "search/Form6.h"
#include "search/ModeloBusqueda.h"
#include "settings/Form2.h"
#include "settings/ReglasAjustes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <cmath>

// The text's value is floored to whole megahertz. For example, "14.074" gives 14 and "20m", "29.6"
// gives 29 and "10m", and "145.5" gives "2m". "5.3" gives 5, which matches no case and yields an
// empty band.
QString BandaDeSubida(const QString &frecuencia) {
    const long long mhz = static_cast<long long>(std::floor(rt::val(frecuencia)));
    switch (mhz) {
    case 1: return QStringLiteral("160m");
    case 3: return QStringLiteral("80m");
    case 7: return QStringLiteral("40m");
    case 10: return QStringLiteral("30m");
    case 14: return QStringLiteral("20m");
    case 18: return QStringLiteral("17m");
    case 21: return QStringLiteral("15m");
    case 24: return QStringLiteral("12m");
    case 28:
    case 29: return QStringLiteral("10m");
    default: break;
    }
    // The ranges are inclusive on the floored value, so "55.9" gives 55 and still maps to "6m".
    if (mhz >= 50 && mhz <= 55)
        return QStringLiteral("6m");
    if (mhz >= 144 && mhz <= 148)
        return QStringLiteral("2m");
    if (mhz >= 430 && mhz <= 450)
        return QStringLiteral("70cm");
    // Any other frequency gives an empty band, and that empty band is still sent in the request or
    // record.
    return {};
}

namespace {
// QStringList::value gives an empty string for a missing column, so a short row yields empty
// fields instead of failing.
QString celda(const QStringList &fila, int columna) { return fila.value(columna); }

// A date rt::leerFecha can read is rewritten as dd/MM/yyyy. Any other text is kept as it was, with
// its spaces turned into slashes.
QString fechaSubida(const QString &texto) {
    const QDate d = rt::leerFecha(texto);
    QString f = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : texto;
    return f.replace(QLatin1Char(' '), QLatin1Char('/'));
}

// Takes the last five characters and drops their colons. "10:25" gives "1025", and shorter text is
// taken whole.
QString horaSubida(const QString &texto) { return texto.right(5).remove(QLatin1Char(':')); }

// Builds one ADIF field whose length is the value's QString size. For example, campo("CALL",
// "LU1AA") gives "<CALL:5>LU1AA".
QString campo(const char *nombre, const QString &valor) {
    return QLatin1Char('<') + QLatin1String(nombre) + QLatin1Char(':') + QString::number(valor.size()) +
           QLatin1Char('>') + valor;
}
} // namespace

// Reads the row by column number: 10 own call, 2 worked call, 4 frequency, 5 mode, 6 RST, 8 date,
// 9 time, 12 comment and 16 satellite.
FilaSubida ArmarFilaSubida(const QStringList &fila, bool comentarioComoQSLMSG) {
    FilaSubida f;
    f.micall = celda(fila, 10);
    f.sucall = celda(fila, 2);
    f.banda = BandaDeSubida(celda(fila, 4));
    f.modo = celda(fila, 5);
    f.fecha = fechaSubida(celda(fila, 8));
    f.hora = horaSubida(celda(fila, 9));
    f.rst = celda(fila, 6);
    f.x_qslMSG = comentarioComoQSLMSG ? celda(fila, 12) : QString();
    // Any satellite text sets prop to "SAT". The DV IP and Echo IP modes below replace it with
    // INTERNET and force the band to 2m.
    f.prop = celda(fila, 16).isEmpty() ? QString() : QStringLiteral("SAT");
    if (f.modo == QLatin1String("DVoice")) {
        f.modo = QStringLiteral("DV");
    } else if (f.modo == QLatin1String("DV IP")) {
        f.modo = QStringLiteral("DV");
        f.prop = QStringLiteral("INTERNET");
        f.banda = QStringLiteral("2m");
    } else if (f.modo == QLatin1String("Echo IP")) {
        f.modo = QStringLiteral("ECHO");
        f.prop = QStringLiteral("INTERNET");
        f.banda = QStringLiteral("2m");
    } else if (f.modo == QLatin1String("Echo")) {
        f.prop = QStringLiteral("ECHO");
    }
    return f;
}

QUrl PedidoSubidaPvO(const QString &base, const QString &usuario, const QString &clave, const FilaSubida &f) {
    // Parameters are sent in this order, each row as its own request.
    return ArmarPedido(base, QStringLiteral("/php/corvalen2Pellmar.php?"),
                       {{QStringLiteral("user"), usuario},
                        {QStringLiteral("pass"), clave, true},
                        {QStringLiteral("micall"), f.micall},
                        {QStringLiteral("sucall"), f.sucall},
                        {QStringLiteral("banda"), f.banda},
                        {QStringLiteral("modo"), f.modo},
                        {QStringLiteral("fecha"), f.fecha},
                        {QStringLiteral("hora"), f.hora},
                        {QStringLiteral("rst"), f.rst},
                        {QStringLiteral("x_qslMSG"), f.x_qslMSG},
                        {QStringLiteral("prop"), f.prop}});
}

QString CabeceraEQSL(const QString &version) {
    return QStringLiteral("Corvalen Pellmar Ver ") + version + QStringLiteral("<EOH>");
}

QString RegistroEQSL(const QStringList &fila, bool comentarioComoQSLMSG) {
    // DVoice and DV IP become DIGITALVOICE. Echo and Echo IP become FM and add a PROP_MODE ECH
    // field.
    QString modo = celda(fila, 5);
    bool eco = false;
    if (modo == QLatin1String("DVoice") || modo == QLatin1String("DV IP")) {
        modo = QStringLiteral("DIGITALVOICE");
    } else if (modo == QLatin1String("Echo") || modo == QLatin1String("Echo IP")) {
        modo = QStringLiteral("FM");
        eco = true;
    }
    const QString fecha = fechaSubida(celda(fila, 8));
    // Reorders dd/MM/yyyy into yyyyMMdd by fixed positions: characters 6 to 9, then 3 to 4, then 0
    // to 1. A date text left in another form is cut at those same positions.
    const QString fechaAdif = fecha.mid(6, 4) + fecha.mid(3, 2) + fecha.mid(0, 2);
    const QString satelite = celda(fila, 16);
    const QString obs = celda(fila, 12);
    QString r = campo("STATION_CALLSIGN", celda(fila, 10)) + campo("CALL", celda(fila, 2)) +
                campo("BAND", BandaDeSubida(celda(fila, 4))) + campo("MODE", modo) +
                campo("QSO_DATE", fechaAdif) + campo("TIME_ON", horaSubida(celda(fila, 9)));
    if (eco)
        r += campo("PROP_MODE", QStringLiteral("ECH"));
    // A satellite name adds PROP_MODE SAT followed by SAT_NAME.
    if (!satelite.isEmpty())
        r += campo("PROP_MODE", QStringLiteral("SAT")) + campo("SAT_NAME", satelite);
    // The comment always goes as COMMENT and is repeated as QSLMSG only when the user chose that.
    if (!obs.isEmpty()) {
        r += campo("COMMENT", obs);
        if (comentarioComoQSLMSG)
            r += campo("QSLMSG", obs);
    }
    // Each record closes both the record and the file, so one request carries one QSO.
    return r + QStringLiteral("<EOR><EOF>");
}

QUrl PedidoSubidaEQSL(const QString &base, const QString &adif, const QString &usuario, const QString &clave) {
    return ArmarPedido(base, QStringLiteral("/qslcard/importADIF.cfm?"),
                       {{QStringLiteral("ADIFData"), adif},
                        {QStringLiteral("EQSL_USER"), usuario},
                        {QStringLiteral("EQSL_PSWD"), clave, true}});
}

ClasificacionRespuesta ClasificarRespuestaWeb(const QString &r) {
    // Each text test is made on its own, and every match sets the colour to red. A reply matching
    // none stays dark green. Counts are 0 or 1, and the caller adds them all, whichever service is
    // uploading.
    ClasificacionRespuesta c;
    // A password error or an unknown user sets abortar, which makes the upload loop stop after
    // this row.
    if (r.contains(QStringLiteral("Error de Contraseña!"))) {
        c.color = kRojo;
        c.abortar = true;
    }
    if (r.contains(QLatin1String("NO existe en PvO!"))) {
        c.color = kRojo;
        c.abortar = true;
    }
    // "Error:" counts one error toward both services; "Call ni Alias" below counts toward PvO
    // only.
    if (r.contains(QLatin1String("Error:"))) {
        c.color = kRojo;
        c.erroresPvO += 1;
        c.erroresEQSL += 1;
    }
    // "duplicado!" is tested twice, once for the colour here and once for the PvO duplicate count
    // below.
    if (r.contains(QLatin1String("duplicado!")))
        c.color = kRojo;
    if (r.contains(QLatin1String("Call ni Alias"))) {
        c.color = kRojo;
        c.erroresPvO += 1;
    }
    if (r.contains(QLatin1String("duplicado!")))
        c.duplicadosPvO = 1;
    if (r.contains(QLatin1String("OK!")))
        c.cargadosPvO = 1;
    if (r.contains(QLatin1String("Duplicate")))
        c.duplicadosEQSL = 1;
    // An eQSL row counts as loaded when the reply contains "Result: 1".
    if (r.contains(QLatin1String("Result: 1")))
        c.cargadosEQSL = 1;
    return c;
}

// numero is the 1-based row whose request failed. A failure at row 1 means nothing arrived; at row
// 5 the message says the QSOs from 5 on were not sent.
QString MensajeSubidaBusquedaSinConexion(const QString &servicio, int numero, const QString &descripcion) {
    if (numero <= 1)
        return QStringLiteral("No se pudo conectar con ") + servicio + QStringLiteral(": ") + descripcion +
               QStringLiteral("\r\nNingún QSO llegó al servicio.");
    return QStringLiteral("Se perdió la conexión con ") + servicio + QStringLiteral(": ") + descripcion +
           QStringLiteral("\r\nLos QSOs desde el ") + QString::number(numero) + QStringLiteral(" no llegaron al servicio.");
}

// ------------------------------------------------------------------------ the window's side

namespace {
const QString kGuiones28 = QString(28, QLatin1Char('-'));
// When a loop reaches row 2001, it stops with fallo set and prints no totals.
constexpr int kLimiteFilas = 2000;

// While rows go out, the window is drawn at most once every kPintadoMs: a near server answers
// faster than the panel is drawn, and drawing it at every line took most of a row's time. What
// changed meanwhile is drawn at the next turn, and once more when the upload ends.
class PintadoEspaciado : public QObject {
public:
    static constexpr int kPintadoMs = 30;
    // The clock starts at construction, so requests in the first 30 ms are already held back. The
    // filter is installed on the window itself, where its update requests arrive.
    explicit PintadoEspaciado(QWidget *ventana) : ventana_(ventana) {
        reloj_.start();
        turno_.setSingleShot(true);
        connect(&turno_, &QTimer::timeout, this, [this] { pintar(); });
        ventana_->installEventFilter(this);
    }
    // A held-back turn would die with this object, so a low-priority update request is posted to
    // draw what is still marked. The QPointer skips this when the window is already gone.
    ~PintadoEspaciado() override {
        if (ventana_) {
            ventana_->removeEventFilter(this);
            if (turno_.isActive())
                QCoreApplication::postEvent(ventana_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        }
    }

protected:
    // Example: last pass at 0 ms and a request at 12 ms. The request is swallowed, and the turn is
    // set for 18 ms. At 30 ms pintar sends a new request, which passes because elapsed is 30, and
    // the clock restarts.
    bool eventFilter(QObject *o, QEvent *e) override {
        if (o != ventana_ || e->type() != QEvent::UpdateRequest)
            return false;
        if (reloj_.elapsed() >= kPintadoMs) {
            turno_.stop();
            reloj_.restart();
            return false;
        }
        // Held back: the parts to draw stay marked until the turn comes.
        if (!turno_.isActive())
            turno_.start(int(kPintadoMs - reloj_.elapsed()));
        return true;
    }

private:
    void pintar() {
        if (!ventana_)
            return;
        QEvent pedido(QEvent::UpdateRequest);
        // sendEvent delivers the request synchronously, so it passes through this same filter
        // again.
        QCoreApplication::sendEvent(ventana_, &pedido);
    }
    QPointer<QWidget> ventana_;
    QElapsedTimer reloj_;
    QTimer turno_;
};
} // namespace

// Uses the smaller of the label's count and the model's rows, clamped to 0..2^30. For example, a
// label of 120 with 80 rows gives 80, and a negative label gives 0.
int Form6::cuentaSubida() const {
    const long long etiqueta = rt::valEntero(Label6->text());
    return static_cast<int>(qBound<long long>(0, qMin<long long>(etiqueta, modelo->filas()), 1LL << 30));
}

// Checks run in order: credentials, count, more-than-50 confirmation, QSLMSG question, then the
// zero-row warning. The confirmation reads the raw label, not the clamped count, and any answer
// but OK, including the Cancel default, ends it.
bool Form6::prepararSubida(const QString &usuario, const QString &clave, int *cuenta) {
    if (usuario.isEmpty() || clave.isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Sin configurar Usuario o Contraseña!"));
        return false;
    }
    *cuenta = cuentaSubida();
    if (rt::valEntero(Label6->text()) > 50 &&
        p_.dialogos().message(QStringLiteral("Más de 50 QSOs para subir!\r\n\r\npuede que domore mucho tiempo, "
                                             "prosigue o Cancela?\r\n\r\nSUGERENCIA: Filre por fecha para subilos "
                                             "en etapas"),
                              MsgStyle::Exclamation, MsgButtons::OkCancel, {}, MsgResult::Cancel) != MsgResult::Ok)
        return false;
    // The choice is reset before the question, so an earlier upload's answer never carries over.
    p_.ComentarioComoQSLMSG = false;
    if (preguntaSiNo(p_.dialogos(), QStringLiteral("Desea usar el campo COMMENT como QSLMSG?")))
        p_.ComentarioComoQSLMSG = true;
    if (*cuenta == 0) {
        aviso(p_.dialogos(), QStringLiteral("No hay QSOs para exportar!"));
        return false;
    }
    // Busy from here to the end: no search, filter, export, sort, double-click or other upload.
    sinConexion_.clear();
    ocupado_ = true;
    subiendo_ = true;
    InhabilitarControles();
    return true;
}

// Undoes prepararSubida's busy state, with subiendo_ cleared before the controls come back.
void Form6::terminarSubida() {
    subiendo_ = false;
    HabilitarControles();
    Label6_Change();
    terminarOcupado();
}

// The flag is set either by WebBrowser1_NavigateComplete2 or by Timer2_Timer. Events are pumped
// until then, so other handlers run during the wait.
void Form6::esperarRespuesta(const QUrl &url) {
    p_.RespuestaRecibida = false;
    Timer2->start();
    // The channel's own limit only backs up Timer2.
    p_.canal(QStringLiteral("Form6.WebBrowser1")).navegar(url, 2 * Timer2->interval() + 1000);
    while (!p_.RespuestaRecibida && !p_.terminado())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Timer2 is stopped so it cannot fire during the next row's wait.
    Timer2->stop();
    if (p_.terminado())
        p_.canal(QStringLiteral("Form6.WebBrowser1")).detener();
}

void Form6::Command6_Click() {
    if (subiendo_)
        return;
    Form2 &f2 = p_.form2();
    const QString usuario = f2.Text8->text();
    const QString clave = f2.Text7->text();
    int cuenta = 0;
    if (!prepararSubida(usuario, clave, &cuenta))
        return;
    // Lives for the whole handler; its destructor draws whatever was held back when the upload
    // ends.
    const PintadoEspaciado pintado(this);
    Frame5->setTitle(QStringLiteral("Respuesta de Pvonet ..."));
    RichTextBox1->clear();
    RichTextBox1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Command7->setEnabled(false);
    AgregarLineaSubida(kNegro, QStringLiteral("Conectando con PvO ..."));
    // Set by the reply classification for a password error or an unknown user.
    p_.AbortarSubida = false;
    p_.ceder();
    // The PvO totals are kept as decimal text, while the error count is an int.
    p_.CargadosPvO = QStringLiteral("0");
    p_.DuplicadosPvO = QStringLiteral("0");
    p_.ErroresPvO = 0;
    Frame5->show();
    Frame5->raise();
    ProgressBar1->setRange(0, cuenta);
    ProgressBar1->setValue(0);
    // Direcciones.pvo is used when UrlServicio is empty, and pvoAlternativa otherwise.
    const QString base = p_.UrlServicio.isEmpty() ? p_.Direcciones.pvo : p_.Direcciones.pvoAlternativa;
    bool fallo = false;
    for (int n = 1; n <= cuenta; ++n) {
        if (n > kLimiteFilas) {
            fallo = true;
            break;
        }
        // Rows are numbered from 1, the numbering filaLista and the lost-connection message use.
        const FilaSubida fila = ArmarFilaSubida(filaLista(n), p_.ComentarioComoQSLMSG);
        esperarRespuesta(PedidoSubidaPvO(base, usuario, clave, fila));
        if (p_.terminado()) // the program is ending: no further row is sent
            return;
        if (!sinConexion_.isEmpty()) { // said once, and no further row is sent
            aviso(p_.dialogos(), MensajeSubidaBusquedaSinConexion(QStringLiteral("PvO"), n, sinConexion_));
            break;
        }
        // Three errors added up by the reply handler stop the upload. The counter is reset before
        // the warning.
        if (p_.ErroresPvO >= 3) {
            p_.ErroresPvO = 0;
            aviso(p_.dialogos(), QStringLiteral("Se prdujeron 3 Errores en la subida a PvO \r\nreviste los parámetros"));
            break;
        }
        p_.ceder();
        // The abort flag is read after ceder and ends the loop before the next row.
        if (p_.AbortarSubida)
            break;
    }
    Command7->setEnabled(true);
    // fallo comes only from the 2000-row limit, which ends the upload without totals.
    if (fallo) {
        AgregarLineaSubida(kAzulOscuro, QStringLiteral("Desconectado de PvO."));
    } else {
        AgregarLineaSubida(kAzulOscuro, kGuiones28);
        AgregarLineaSubida(kAzulOscuro, QStringLiteral("QSOs   Cargados: ") + p_.CargadosPvO);
        AgregarLineaSubida(kAzulOscuro, QStringLiteral("QSOs Duplicados: ") + p_.DuplicadosPvO);
        AgregarLineaSubida(kAzulOscuro, QStringLiteral("Desconectado de PvO."));
        AgregarLineaSubida(kAzulOscuro, kGuiones28);
    }
    terminarSubida();
}

void Form6::Command8_Click() {
    if (subiendo_)
        return;
    Form2 &f2 = p_.form2();
    // The eQSL credentials are Text9 and Text10 of the settings window.
    const QString usuario = f2.Text9->text();
    const QString clave = f2.Text10->text();
    int cuenta = 0;
    if (!prepararSubida(usuario, clave, &cuenta))
        return;
    const PintadoEspaciado pintado(this);
    p_.CargadosEQSL = 0;
    p_.DuplicadosEQSL = 0;
    p_.ErroresEQSL = 0;
    Frame5->setTitle(QStringLiteral("Respuesta de Log eQSL ..."));
    RichTextBox1->clear();
    RichTextBox1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Command8->setEnabled(false);
    Command7->setEnabled(true);
    AgregarLineaSubida(kNegro, QStringLiteral("Conectando con eQSL ..."));
    AgregarLineaSubida(kNegro, QString(26, QLatin1Char('-')));
    p_.AbortarSubida = false;
    p_.ceder();
    Frame5->show();
    Frame5->raise();
    ProgressBar1->setRange(0, cuenta);
    ProgressBar1->setValue(0);
    // The header is built once and placed before each record, so every request carries a whole
    // ADIF file.
    const QString cabecera = CabeceraEQSL(p_.VersionPrograma);
    bool fallo = false;
    for (int n = 1; n <= cuenta; ++n) {
        if (n > kLimiteFilas) {
            fallo = true;
            break;
        }
        const QStringList fila = filaLista(n);
        p_.ceder();
        const QString registro = RegistroEQSL(fila, p_.ComentarioComoQSLMSG);
        // The panel shows only the first 75 characters of each record.
        AgregarLineaSubida(kAzulOscuro, registro.left(75) + QStringLiteral(" ..."));
        esperarRespuesta(PedidoSubidaEQSL(p_.Direcciones.eqsl, cabecera + registro, usuario, clave));
        if (p_.terminado()) // the program is ending: no further row is sent
            return;
        if (!sinConexion_.isEmpty()) {
            aviso(p_.dialogos(), MensajeSubidaBusquedaSinConexion(QStringLiteral("eQSL"), n, sinConexion_));
            break;
        }
        // Only the eQSL error count is checked here, although "Error:" replies add to both counts.
        if (p_.ErroresEQSL >= 3) {
            p_.ErroresEQSL = 0;
            aviso(p_.dialogos(), QStringLiteral("Se prdujeron 3 Errores en la subida a eQSL \r\nreviste los parámetros"));
            break;
        }
        p_.ceder();
        if (p_.AbortarSubida)
            break;
    }
    Command8->setEnabled(true);
    if (fallo) {
        AgregarLineaSubida(kNegro, QStringLiteral("Desconectado de eQSL."));
    } else {
        AgregarLineaSubida(kAzulOscuro, kGuiones28);
        AgregarLineaSubida(kAzulOscuro, QStringLiteral("QSOs   Cargados: ") + QString::number(p_.CargadosEQSL));
        AgregarLineaSubida(kAzulOscuro, QStringLiteral("QSOs Duplicados: ") + QString::number(p_.DuplicadosEQSL));
        AgregarLineaSubida(kAzulOscuro, QStringLiteral("Desconectado de eQSL."));
        AgregarLineaSubida(kAzulOscuro, kGuiones28);
    }
    terminarSubida();
}

void Form6::WebBrowser1_NavigateComplete2(const RespuestaWeb &r) {
    // An ignored reply does not set RespuestaRecibida, so the wait then ends only when Timer2
    // fires.
    if (p_.IgnorarRespuestaWeb)
        return;
    if (!r.llego) {
        // The service could not be reached (refused, TLS): the upload stops with the reason. A reply that failed
        // (cut short, too long, compressed, a redirect refused) is listed with its reason and
        // the next row follows; one that never came is neither shown nor counted.
        if (r.sinConexion())
            sinConexion_ = r.descripcion;
        else if (!r.vencida)
            AgregarLineaSubida(kRojo, r.descripcion);
        p_.RespuestaRecibida = true;
        return;
    }
    p_.UltimaRespuestaWeb = TextoDeRespuesta(r.cuerpo, r.tipo);
    const ClasificacionRespuesta c = ClasificarRespuestaWeb(p_.UltimaRespuestaWeb);
    p_.ColorRespuesta = c.color;
    if (c.abortar)
        p_.AbortarSubida = true;
    // Both error counts grow whichever service is uploading; each loop reads only its own.
    p_.ErroresPvO += c.erroresPvO;
    p_.ErroresEQSL += c.erroresEQSL;
    // The bar advances only for replies that arrived and stays at or below its maximum.
    ProgressBar1->setValue(qMin(ProgressBar1->value() + 1, ProgressBar1->maximum()));
    // The text totals are parsed, increased and rewritten, so "3" plus one duplicate becomes "4".
    p_.DuplicadosPvO = QString::number(rt::valEntero(p_.DuplicadosPvO) + c.duplicadosPvO);
    p_.CargadosPvO = QString::number(rt::valEntero(p_.CargadosPvO) + c.cargadosPvO);
    p_.DuplicadosEQSL += c.duplicadosEQSL;
    p_.CargadosEQSL += c.cargadosEQSL;
    if (AjusteDeLineas(p_.UltimaRespuestaWeb) == QTextOption::WrapAnywhere)
        RichTextBox1->setWordWrapMode(QTextOption::WrapAnywhere); // until the next upload
    AgregarLineaSubida(p_.ColorRespuesta, p_.UltimaRespuestaWeb);
    // Set last, so the waiting loop resumes only after the panel and the counts are up to date.
    p_.RespuestaRecibida = true;
}

void Form6::Timer2_Timer() {
    // The row's reply is given up: a late one is never read, nor counted for the next row.
    p_.canal(QStringLiteral("Form6.WebBrowser1")).detener();
    // Ends esperarRespuesta's loop without any count, line or progress for this row.
    p_.RespuestaRecibida = true;
}

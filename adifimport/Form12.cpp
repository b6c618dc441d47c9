/*
 * Builds the import window and runs its two steps. Abrir (Command1) reads the chosen file through
 * LeerAdif into RegistrosADIF, then calls the hidden Command2 reading. That reading converts each
 * record with ConvertirRegistro, looks up duplicates and stages the QSOs in Tabla3 in one
 * transaction. Cargar (Command3) reads Tabla3 back and, in another transaction, adds the new QSOs
 * and replaces the duplicates when the operator agrees. Esc only sets p_.CancelarImportacion, and
 * every long loop polls that flag through preguntarCancelacion and lets events run through ceder.
 * closeEvent reads p_.ImportandoADIF and the same flag to decide whether a step must be stopped
 * first.
 */
#include "Form12.h"
#include "mainwindow/Disposicion.h"

#include "ConversionAdif.h"
#include "Form21.h"
#include "Tabla3.h"
#include "app/Controles.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "logstore/EscriturasQSO.h"
#include "logstore/Estructura.h"
#include "logstore/Duplicados.h"
#include "logstore/Leyenda.h"
#include "logstore/PaginaLog.h"
#include "logstore/SentenciaDirecta.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Minimum gap between progress refreshes and event processing, used by ceder and the loops' bar
// updates.
constexpr int kIntervaloMs = 50;

// The open dialog's filter: native dialogs may match patterns with their letter case.
const char *kFiltro = "ADIF (*.adi *.ADI *.Adi *.adif *.ADIF *.Adif)";

// Shown in place of the program label when the file comes from eQSL.
const char *kNotaEqsl = "Exportado por eQSL.cc";

// Value labels, with text selection turned off.
QLabel *valor(QWidget *padre, const char *nombre, int x, int y, int w) {
    auto *l = controles::etiqueta(padre, QString::fromLatin1(nombre), QString(), x, y, w, 270);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}
} // namespace

Form12::Form12(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Importar ADIF ..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(8400 / 15, 5400 / 15);

    // Captions and rows pair by index; indices 5 and 6 ("QSOs:", "QSOs Duplicados:") get the wider
    // label.
    const char *captions[] = {"Archivo:", "Programa:", "Lineas:", "QSOs:", "Station Call:", "QSOs:", "QSOs Duplicados:",
                              "Path:"};
    const int filas[] = {150, 420, 690, 960, 1230, 4560, 4860, 1500};
    for (int i = 0; i < 8; ++i) {
        auto *l = controles::etiqueta(this, QStringLiteral("Label1_%1").arg(i), QString::fromLatin1(captions[i]), 150,
                                      filas[i], i >= 5 && i < 7 ? 1800 : 1200, 270);
        Label1 << l;
    }
    // The "Path:" caption is hidden, like the Label3 it names.
    Label1[7]->hide();
    Label2 = valor(this, "Label2", 1380, 150, 4200);
    Label4 = valor(this, "Label4", 1380, 420, 4200);
    Label5 = valor(this, "Label5", 1380, 690, 4200);
    Label6 = valor(this, "Label6", 1380, 960, 4200);
    Label7 = valor(this, "Label7", 1380, 1230, 4200);
    Label3 = valor(this, "Label3", 1380, 1500, 4200);
    Label3->hide();
    for (QLabel *l : {Label2, Label4, Label5, Label6, Label7})
        l->setStyleSheet(QStringLiteral("color: #000080"));

    List2 = controles::crear<QListWidget>(this, QStringLiteral("List2"), 150, 1560, 5550, 2100);
    Label8 = controles::etiqueta(this, QStringLiteral("Label8"), QStringLiteral("Procesando ..."), 150, 3750, 5550, 270);
    Label8->hide();
    ProgressBar1 = controles::crear<QProgressBar>(this, QStringLiteral("ProgressBar1"), 150, 4050, 5550, 300);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Label9 = valor(this, "Label9", 1980, 4560, 1500);
    Label10 = valor(this, "Label10", 1980, 4860, 1500);
    for (QLabel *l : {Label9, Label10})
        l->setStyleSheet(QStringLiteral("color: #004000; font-weight: bold"));

    Command1 = controles::boton(this, QStringLiteral("Command1"), QStringLiteral("Abrir"), 5940, 150, 2250, 480);
    Frame2 = controles::marco(this, QStringLiteral("Frame2"), QStringLiteral("Campos Especiales"), 5940, 1560, 2250,
                              1560);
    Check1 = controles::crear<QCheckBox>(Frame2, QStringLiteral("Check1"), 150, 360, 1350, 300);
    Check1->setText(QStringLiteral("SOTA"));
    Check2 = controles::crear<QCheckBox>(Frame2, QStringLiteral("Check2"), 150, 720, 1350, 300);
    Check2->setText(QStringLiteral("POTA"));
    Command6 = controles::boton(Frame2, QStringLiteral("Command6"), QStringLiteral("?"), 1650, 1080, 450, 360);
    Command3 = controles::boton(this, QStringLiteral("Command3"), QStringLiteral("Cargar"), 5940, 4500, 2250, 480);

    // Kept outside the visible area, or never shown.
    List1 = controles::crear<QListWidget>(this, QStringLiteral("List1"), 9000, 150, 1500, 1500);
    List3 = controles::crear<QListWidget>(this, QStringLiteral("List3"), 9000, 1800, 1500, 1500);
    Command2 = controles::boton(this, QStringLiteral("Command2"), QStringLiteral("Command2"), 9000, 3400, 900, 360);
    Command4 = controles::boton(this, QStringLiteral("Command4"), QStringLiteral("Command4"), 9000, 3800, 900, 360);
    Command5 = controles::boton(this, QStringLiteral("Command5"), QStringLiteral("Command5"), 9000, 4200, 900, 360);
    for (QWidget *w : {static_cast<QWidget *>(Command2), static_cast<QWidget *>(Command4),
                       static_cast<QWidget *>(Command5)})
        w->hide();

    // With no auto-default button, Enter in the dialog presses neither Abrir nor Cargar.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // toggled also fires when a handler unchecks the other box; that second run finds no conflict
    // and does nothing.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });

    // Esc reaches the window whichever control has the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    AjustarDialogoAPantalla(p_, this);
}

Form12::~Form12() = default;

bool Form12::ceder(bool forzar) {
    // Without forzar, the refresh runs only when the timer was never started or its interval has
    // passed. The stop state is returned on every call, refreshed or not.
    if (forzar || !reloj_.isValid() || reloj_.elapsed() >= kIntervaloMs) {
        Label9->setText(QString::number(nuevos_));
        Label10->setText(QString::number(duplicados_));
        p_.ceder();
        reloj_.start();
    }
    return !detener_ && !p_.terminado(); // a quit stops the step as the close box does
}

bool Form12::preguntarCancelacion() {
    // The Esc flag is consumed before asking, so one Esc asks once; a No lets the step go on.
    if (!p_.CancelarImportacion)
        return false;
    p_.CancelarImportacion = false;
    return preguntaSiNo(p_.dialogos(), QStringLiteral("Cancela el proceso?"));
}

// ---------------------------------------------------------------------------------------------
// Abrir

void Form12::Command1_Click() {
    detener_ = false;
    lecturaCancelada_ = false;
    Command1->setEnabled(true);
    Command3->setEnabled(false);
    for (QLabel *l : {Label2, Label3, Label4, Label5, Label6, Label7, Label9, Label10})
        l->clear();
    nuevos_ = duplicados_ = 0; // the file's reading shows them: not the previous reading's
    List2->clear();
    List1->clear();
    RegistrosADIF.clear();
    // Marks a running import, so the close box asks before closing.
    p_.ImportandoADIF = true;

    // A "no such table" error triggers one structure update and a second try. Any other error, or
    // a second such error, ends after its message.
    bool reintentado = false;
    for (;;) {
        try {
            if (abrir())
                return;
        } catch (const ErrorBase &e) {
            mensaje(p_.dialogos(), e.texto);
            if (!reintentado && e.texto.contains(QLatin1String("no such table"))) {
                reintentado = true;
                ActualizarEstructuraBase(p_);
                continue;
            }
        }
        break;
    }
    // Reached after a refusal or an error; a true return from abrir skips this, leaving the state
    // abrir or the close box set.
    finAbrir();
}

void Form12::finAbrir() {
    Label8->clear();
    Label8->hide();
    p_.ImportandoADIF = false;
    Command1->setEnabled(true);
}

// Steps of Abrir from emptying the staging table on. True when it ended on its own (the
// reading ran, or the window was closed); false for the refusal end.
bool Form12::abrir() {
    // Emptied before the file dialog, so even a cancelled dialog leaves Tabla3 empty.
    VaciarTabla3(p_);
    const auto ruta = p_.dialogos().openFile(QStringLiteral("Abrir Archivo de ADIF ..."), QString::fromLatin1(kFiltro));
    if (!ruta || ruta->isEmpty())
        return false;
    const QString nombre = QFileInfo(*ruta).fileName();
    Label2->setText(nombre);
    Label3->setText(*ruta);
    Command1->setEnabled(false);
    Label8->setText(QStringLiteral("Multi renglón ..."));
    Label8->show();
    // Forced, so the file name and text appear before the long reading starts.
    ceder(true);

    QFile f(*ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        aviso(p_.dialogos(), QStringLiteral("No se puede leer el archivo ") + nombre + QStringLiteral(":\r\n") +
                                 f.errorString());
        return false;
    }
    QByteArray bytes = f.readAll();
    // A read that fails part-way is refused like a failed open.
    if (f.error() != QFileDevice::NoError) {
        aviso(p_.dialogos(), QStringLiteral("No se puede leer el archivo ") + nombre + QStringLiteral(":\r\n") +
                                 f.errorString());
        return false;
    }
    f.close();

    ArchivoAdif archivo;
    // The bar shows how far each pass over the text got, in hundredths; each step is shown at once
    // and lets events run, so Esc and the close box stop a long reading.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // porMil is in thousandths, e.g. 537 puts the bar at 53. Text and bar refresh when the bar
    // moves or the interval has passed. Returning false stops LeerAdif.
    const bool leido = LeerAdif(bytes, archivo, [this](PasadaAdif pasada, int porMil, long long lineas, long long) {
        const bool mueve = ProgressBar1->value() != porMil / 10;
        if (mueve || reloj_.elapsed() >= kIntervaloMs) {
            Label8->setText(pasada == PasadaAdif::Preparacion
                                ? QStringLiteral("Multi renglón ...")
                                : QStringLiteral("Lineas ...") + QString::number(lineas));
            ProgressBar1->setValue(porMil / 10);
        }
        // Forced whenever the bar moves, so each hundredth is painted at once.
        if (!ceder(mueve))
            return false;
        if (preguntarCancelacion()) {
            cancelarLectura();
            return false;
        }
        return true;
    });
    // Frees the file's bytes before the records are staged.
    bytes = QByteArray();
    if (!leido)
        return true; // stopped by Esc or the close box: nothing is staged
    Label5->setText(QString::number(archivo.lineas));

    Label8->setText(QStringLiteral("Midiendo ...") + QString::number(archivo.registros.size()));
    if (!ceder(true))
        return true;
    Label8->setText(QStringLiteral("Cargando ..."));
    // Label4's text later decides exportacionPvO in Command2_Click, so an eQSL file never counts
    // as that service's export.
    Label4->setText(archivo.deEqsl ? QString::fromLatin1(kNotaEqsl) : archivo.programa);
    List1->addItems(archivo.estaciones);
    RegistrosADIF = std::move(archivo.registros);
    if (!ceder(true))
        return true;

    Label6->setText(QString::number(RegistrosADIF.size()));
    QString estaciones;
    for (const QString &s : archivo.estaciones)
        estaciones += s + QLatin1Char(' ');
    Label7->setText(estaciones);

    if (RegistrosADIF.isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("El Archivo ") + nombre + QStringLiteral(" no tiene QSOss!"));
        return false;
    }
    // No record named a station call: the operator's call is asked for and kept as a List2 line
    // that Command2_Click reads back.
    if (List1->count() == 0) {
        if (!preguntaSiNo(p_.dialogos(), QStringLiteral("El Archivo ") + nombre +
                                             QStringLiteral(" no tiene el campo <STATION_CALLSIGN:\r\n") +
                                             QStringLiteral("Continua con la carga?")))
            return false;
        const QString sd = rt::mayusculasCp1252(
            p_.dialogos()
                .inputBox(QStringLiteral("Ingrese su Señal Distintiva"), QStringLiteral("SD"))
                .value_or(QString())
                .trimmed());
        // The close box may have been used while the input box was open; the step then ends
        // without a message.
        if (detener_)
            return true;
        if (sd.isEmpty()) {
            aviso(p_.dialogos(), QStringLiteral("sin Señal Distintiva se anula la carga de ") + nombre +
                                     QStringLiteral(" !"));
            return false;
        }
        List2->addItem(QStringLiteral("<STATION_CALLSIGN:") + sd);
    }

    // The record reading runs directly; a cancel or the close box ends Abrir without enabling
    // Cargar.
    Command2_Click();
    if (detener_ || lecturaCancelada_)
        return true;
    // Only this completed path enables Cargar.
    Command3->setEnabled(true);
    ProgressBar1->setValue(0);
    ceder(true);
    p_.ImportandoADIF = false;
    Command1->setEnabled(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The record reading

void Form12::Command2_Click() {
    lecturaCancelada_ = false;
    Label8->setText(QStringLiteral("Procesando ..."));
    Label8->show();
    nuevos_ = duplicados_ = 0;
    Label9->setText(QStringLiteral("0"));
    Label10->setText(QStringLiteral("0"));

    OpcionesLectura opciones;
    // The last matching line wins; mid(18) drops the 18-character "<STATION_CALLSIGN:" prefix.
    for (int i = 0; i < List2->count(); ++i) {
        const QString l = List2->item(i)->text();
        if (l.startsWith(QLatin1String("<STATION_CALLSIGN:")))
            opciones.senalPorDefecto = l.mid(18);
    }
    opciones.exportacionPvO = EsExportacionPvO(Label4->text());
    // At least 1, so an empty record list still gives the bar a valid range.
    ProgressBar1->setRange(0, std::max<int>(1, RegistrosADIF.size()));
    ProgressBar1->setValue(0);

    long long errFecha = 0, errHora = 0, errBanda = 0, errAdif = 0;
    long long separados = 0; // records ended at a field met again, their "<EOR>" missing
    long long sinFin = 0;    // other records whose "<EOR>" is missing: the text's last one
    BaseDatos &base = p_.base();
    bool cancelada = false;
    // Staged in one transaction: a failure leaves the table empty and stops Abrir.
    CacheAmplia cache(p_);
    base.transaccion([&] {
        EscritorTabla3 escritor(p_);
        // Duplicates are searched in the log named by the main window's Label6.
        BuscadorDuplicados duplicados(p_, NombreDeLeyenda(p_.form1().Label6->text()));
        for (qsizetype i = 0; i < RegistrosADIF.size(); ++i) {
            // Read for every record, so ticking a box during the reading affects the records after
            // it.
            opciones.sota = Check1->isChecked();
            opciones.pota = Check2->isChecked();
            ResultadoLectura r = ConvertirRegistro(RegistrosADIF.at(i), opciones);
            // Stored without a mode, the QSO would read as a log's header row, listed nowhere.
            if (r.error == ErrorLectura::Ninguno && r.qso.modo.isEmpty())
                r.error = ErrorLectura::ADIF;
            // The bool flags add as 0 or 1; a record counts as separated or as unended, never as
            // both.
            separados += RegistrosADIF.at(i).repetido;
            sinFin += RegistrosADIF.at(i).partido && !RegistrosADIF.at(i).repetido;
            // Every record is in one count: one that is no QSO is counted by its reason alone.
            if (r.sinBandaNiFrecuencia && r.error == ErrorLectura::Ninguno)
                ++errBanda;
            switch (r.error) {
            case ErrorLectura::Fecha:
                ++errFecha;
                break;
            case ErrorLectura::QTR:
                ++errHora;
                break;
            case ErrorLectura::ADIF:
                ++errAdif;
                break;
            case ErrorLectura::Ninguno: {
                // Esc is asked about only for records about to be staged; rejected records only
                // pass through ceder below.
                if (preguntarCancelacion()) {
                    cancelada = true;
                    return;
                }
                // The stored QSO's id becomes the dupe mark and "VA" marks a new QSO; Cargar adds
                // or replaces by this mark.
                if (const auto id = duplicados.buscar(r.qso.micall, r.qso.estacion, r.qso.fecha, r.qso.hora,
                                                      r.bandaPropia, r.qso.modo, r.frecuenciaPropia)) {
                    r.qso.dupe = QString::number(*id);
                    ++duplicados_;
                } else {
                    r.qso.dupe = QStringLiteral("VA");
                    ++nuevos_;
                }
                escritor.agregar(r.qso);
                break;
            }
            }
            // Bar updates are throttled by the same timer that ceder restarts.
            if (reloj_.elapsed() >= kIntervaloMs)
                ProgressBar1->setValue(static_cast<int>(i));
            if (!ceder()) {
                cancelada = true;
                return;
            }
        }
    });
    // Shown even after a cancel, with the counts reached so far.
    Label9->setText(QString::number(nuevos_));
    Label10->setText(QString::number(duplicados_));
    if (cancelada) {
        cancelarLectura();
        return;
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    // Only non-zero counts get a summary line, in this fixed order.
    const std::pair<long long, const char *> errores[] = {
        {errFecha, " error(es) Fecha"}, {errHora, " error(es) QTR"}, {errBanda, " error(es) Banda/Frec."},
        {errAdif, " error(es) ADIF."}};
    for (const auto &[n, texto] : errores)
        if (n > 0)
            List2->addItem(QStringLiteral("> ") + QString::number(n) + QString::fromLatin1(texto));
    if (sinFin > 0)
        List2->addItem(QStringLiteral("> ") + QString::number(sinFin) + QStringLiteral(" registro(s) sin <EOR>"));
    if (separados > 0)
        List2->addItem(QStringLiteral("> ") + QString::number(separados) +
                       QStringLiteral(" registro(s) sin <EOR> (campo repetido)"));
    p_.ImportandoADIF = false;
    Label8->hide();
}

void Form12::cancelarLectura() {
    lecturaCancelada_ = true;
    p_.ImportandoADIF = false;
    // With detener_ set, the close box is already closing the window.
    if (!detener_)
        hide(); // closes the window; the rows staged so far stay until the next Abrir
}

// ---------------------------------------------------------------------------------------------
// Cargar

void Form12::Command3_Click() {
    // Counts read back from the labels of the last reading.
    const long long registros = rt::valEntero(Label6->text());
    const long long dupes = rt::valEntero(Label10->text());
    // With no duplicates the question is skipped and ReemplazarDuplicados keeps its previous
    // value. That value is then unused, since every staged row is "VA".
    if (dupes != 0)
        p_.ReemplazarDuplicados = preguntaSiNo(
            p_.dialogos(), QStringLiteral("de ") + QString::number(registros) + QStringLiteral(" QSOs hay ") +
                               QString::number(dupes) +
                               QStringLiteral(" DUPlLICADOS\r\n\r\nLos desea Reemplazar?\r\n\r\nNota:\r\n"
                                              "Se consideran DUPLICADOS los QSOs en un entorno de 10 minutos"));
    detener_ = false;
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    p_.ImportandoADIF = true;
    Label8->setText(QStringLiteral("Cargando ..."));
    Label8->show();
    // The range comes from Label6's record count; skipped duplicates never advance the bar, so it
    // may stop short.
    ProgressBar1->setRange(0, static_cast<int>(std::max<long long>(1, registros)));
    ProgressBar1->setValue(0);
    ceder(true);

    try {
        CacheAmplia cache(p_);
        p_.base().transaccion([&] {
            SentenciaDirecta q(
                p_.base().db(),
                "SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, Frecuencia, MiGrid, "
                "SuGrid, PvO, Nombre_Sat, Argento, Dupe, SOTA, IOTA, POTA, MYSOTA FROM Tabla3 "
                "ORDER BY " FECHA_ORDEN " DESC, Hora DESC");
            int avance = 0;
            DatosQSO d;
            EscrituraImportados escritura(p_);
            while (q.siguiente()) {
                // Returning leaves the transaction's loop when the close box or the program's end
                // stops the step.
                if (!ceder())
                    return;
                auto c = [&](int i) { return q.columna(i); };
                const QString dupe = c(16).trimmed();
                // Without replacement, duplicate rows are skipped entirely.
                if (dupe != QLatin1String("VA") && !p_.ReemplazarDuplicados)
                    continue;
                d.modo = c(0);
                d.banda = c(1);
                d.micall = c(2);
                d.estacion = c(3);
                d.fecha = c(4);
                // A date not shaped "dd/mm/yyyy" is parsed and rewritten; one that does not parse
                // is kept as read.
                if (d.fecha.size() != 10 || d.fecha[2] != QLatin1Char('/') || d.fecha[5] != QLatin1Char('/')) {
                    const QDate fecha = rt::leerFecha(d.fecha);
                    if (fecha.isValid())
                        d.fecha = rt::textoFecha(fecha);
                }
                d.hora = c(5);
                // The same for a time not shaped "hh:mm".
                if (d.hora.size() != 5 || d.hora[2] != QLatin1Char(':')) {
                    const QTime hora = rt::leerHora(d.hora);
                    if (hora.isValid())
                        d.hora = hora.toString(QStringLiteral("hh:mm"));
                }
                d.rse = c(6);
                d.rsr = c(7);
                d.obs = c(8);
                d.operador = c(9);
                d.frecuencia = c(10);
                d.migrid = c(11);
                d.sugrid = c(12);
                // The upload state is rewritten as the whole number rt::valEntero reads from it.
                const QString pvo = QString::number(rt::valEntero(c(13)));
                d.satelite = c(14);
                const QString argento = c(15).trimmed();
                d.sota = c(17).trimmed();
                d.mypota = c(18).trimmed();
                d.pota = c(19).trimmed();
                d.mysota = c(20).trimmed();
                // "VA" rows are added; any other mark is the id of the stored QSO to update.
                if (dupe == QLatin1String("VA"))
                    escritura.agregar(d, pvo, argento);
                else
                    escritura.actualizar(d, pvo, argento, dupe);
                // Checked after the row is written, so the current row is included when the step
                // stops.
                if (preguntarCancelacion())
                    return;
                ++avance;
                if (reloj_.elapsed() >= kIntervaloMs)
                    ProgressBar1->setValue(std::min(avance, ProgressBar1->maximum()));
            }
            ProgressBar1->setValue(std::min(avance, ProgressBar1->maximum()));
        });
    } catch (const ErrorBase &e) {
        // Nothing of this loading stays in the log; the staged rows wait for another try.
        mensaje(p_.dialogos(), e.texto);
        // Both buttons are enabled again so Cargar can be retried on the same staged rows.
        p_.CancelarImportacion = false;
        p_.ImportandoADIF = false;
        Label8->hide();
        Command1->setEnabled(true);
        Command3->setEnabled(true);
        return;
    }
    p_.CancelarImportacion = false;
    p_.ImportandoADIF = false;
    Form1 &f1 = p_.form1();
    // The log list is cleared and its first page reloaded, whether the loading finished or was
    // stopped.
    f1.ListView2->clear();
    try {
        CargarPaginaLog(p_, p_.NombreLogActual, 1);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    Label8->hide();
    // Not hidden when the close box is already closing the window.
    if (!detener_)
        hide();
}

void Form12::Command4_Click() { Command3->setEnabled(true); }

void Form12::Command5_Click() { Command1_Click(); }

// ---------------------------------------------------------------------------------------------
// Boxes, help, keys and closing

void Form12::Check1_Click() {
    // The box just checked wins; the other is unchecked.
    if (Check1->isChecked() && Check2->isChecked()) {
        p_.dialogos().message(QStringLiteral("No puede ser SOTA y POTA simultaneamente!"), MsgStyle::Information);
        Check2->setChecked(false);
    }
}

void Form12::Check2_Click() {
    if (Check2->isChecked() && Check1->isChecked()) {
        p_.dialogos().message(QStringLiteral("No puede ser SOTA y POTA simultaneamente!"), MsgStyle::Information);
        Check1->setChecked(false);
    }
}

void Form12::Command6_Click() { p_.form21().exec(); }

void Form12::keyPressEvent(QKeyEvent *e) {
    // Esc does not reject the dialog: it only sets the flag that the running step polls.
    if (e->key() == Qt::Key_Escape) {
        p_.CancelarImportacion = true;
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Form12::eventFilter(QObject *o, QEvent *e) {
    // Esc is consumed here before the focused control handles it; the window test keeps this to
    // widgets inside this dialog.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w->window() == this) {
            p_.CancelarImportacion = true;
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Form12::closeEvent(QCloseEvent *e) {
    // When idle, the window closes at once; cerradaPorCierre_ tells iadif_Click to discard it.
    if (!p_.ImportandoADIF && !p_.CancelarImportacion) {
        cerradaPorCierre_ = true;
        QDialog::closeEvent(e);
        return;
    }
    // A No keeps the window open and drops the pending Esc.
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral("Cancela el proceso?"))) {
        p_.CancelarImportacion = false;
        e->ignore();
        return;
    }
    // detener_ is set only when a step is running, so ceder then returns false and the step ends
    // without hiding the window again.
    detener_ = p_.ImportandoADIF;
    p_.ImportandoADIF = false;
    p_.CancelarImportacion = false;
    cerradaPorCierre_ = true;
    QDialog::closeEvent(e);
}

/*
 * Fixed-size dialog that lists the contests having QSOs. Double-clicking one runs
 * AnalizarConcursoEnBase and opens the report in the editor. Form_Activate refills the list on
 * every showing unless usarComoProgreso has turned the dialog into a progress view in List1.
 * analizando_ and cancelado_ are shared by AnalizarConcurso, closeEvent and the stop callback:
 * closing during an analysis only asks whether to cancel, and the callback picks up the flag.
 * Every ending of an analysis hides the window and unloads it through descargarForm13, except a
 * failure, which leaves it open with a message.
 */
#include "Form13.h"
#include "mainwindow/Disposicion.h"

#include "app/Controles.h"
#include "app/Programa.h"
#include "platform/Runtime.h"
#include "platform/AbrirYGuardar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

namespace {
const QString kSinConcursos = QStringLiteral("Ningún Concurso con QSOs para analizar!");

// A design rectangle in twips at the zoom the window was laid out at.
QRect aZoom(const QWidget *ventana, int x, int y, int ancho, int alto) {
    const double z = ZoomDe(ventana);
    // Twips are divided by 15 in integer arithmetic before the zoom, so 8760 becomes 584 pixels at
    // zoom 1.0.
    return QRect(qRound(x / 15 * z), qRound(y / 15 * z), qRound(ancho / 15 * z), qRound(alto / 15 * z));
}

// List1's place in the progress use (over the contest list) and in the analysis use (outside
// the visible area).
constexpr int kProgreso[] = {120, 120, 8760, 5580};
constexpr int kFuera[] = {9600, 120, 6000, 3900};
} // namespace

Form13::Form13(Programa &p) : p_(p) {
    using namespace controles;
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Análisis"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(600, 395);

    ListView1 = crear<QTreeWidget>(this, QStringLiteral("ListView1"), 120, 120, 8760, 3900);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });

    Label13 = etiqueta(this, QStringLiteral("Label13"), QString(), 120, 4080, 8760, 300);
    Label13->setAlignment(Qt::AlignCenter);
    Label13->setVisible(false);

    Frame1 = marco(this, QStringLiteral("Frame1"), QStringLiteral("Multiplicador"), 120, 4440, 8760, 1260);
    Option1 = crear<QRadioButton>(Frame1, QStringLiteral("Option1"), 240, 360, 4000, 300);
    Option1->setText(QStringLiteral("Provincia/País Corresponsal"));
    Option1->setChecked(true);
    Option2 = crear<QRadioButton>(Frame1, QStringLiteral("Option2"), 240, 780, 4000, 300);
    Option2->setText(QStringLiteral("Serie Recibida"));
    Check1 = crear<QCheckBox>(Frame1, QStringLiteral("Check1"), 4800, 360, 3000, 300);
    Check1->setText(QStringLiteral("Valen Propios"));

    List7 = crear<QListWidget>(this, QStringLiteral("List7"), 0, 0, 1500, 1000);
    List7->setVisible(false);
    // Out of the way until the progress use shows it: hidden, outside the window's visible area.
    List1 = crear<QListWidget>(this, QStringLiteral("List1"), kFuera[0], kFuera[1], kFuera[2], kFuera[3]);
    List1->setVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Every 300 ms Timer1_Timer toggles Label13, which makes the label blink.
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &Form13::Timer1_Timer);

    // The filters let Escape reach Form_KeyDown even when the list, its viewport or the frame has
    // the event.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    Frame1->installEventFilter(this);
    AjustarDialogoAPantalla(p_, this);
}

Form13::~Form13() = default;

void Form13::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Centred on the screen.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    Form_Activate();
}

void Form13::closeEvent(QCloseEvent *e) {
    // Closing goes ahead when no analysis runs or the program is ending. Otherwise the close is
    // refused and the operator is asked once; a yes sets cancelado_ for the stop callback.
    if (!analizando_ || p_.terminado()) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    if (!cancelado_ && preguntaSiNo(p_.dialogos(), QStringLiteral("Cancela el proceso?")))
        cancelado_ = true;
}

void Form13::usarComoProgreso(bool progreso) {
    usoProgreso_ = progreso;
    if (progreso) {
        List1->setGeometry(aZoom(this, kProgreso[0], kProgreso[1], kProgreso[2], kProgreso[3]));
        List1->raise();
        List1->show();
    } else {
        List1->hide();
        List1->setGeometry(aZoom(this, kFuera[0], kFuera[1], kFuera[2], kFuera[3]));
    }
}

void Form13::Form_Activate() {
    // In the progress use the list is left alone and no query runs.
    if (usoProgreso_)
        return; // the upload's progress lines; no contest list
    ListView1->clear();
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("Nombref"), QStringLiteral("Nombre"), QStringLiteral("Tipo"),
                                QStringLiteral("QSOSs")});
    ListView1->setColumnHidden(0, true); // a header keeps a minimum width
    // The widths are given in twips and divided by 15 for pixels.
    AjustarColumnas(ListView1, {0, 5200 / 15, 2000 / 15, 1200 / 15}, ZoomDe(this));
    bool hayNombres = false;
    QList<QTreeWidgetItem *> filas;
    try {
        QSqlQuery q = p_.base().ejecutar(
            QStringLiteral("SELECT trim(\"Nombre Log\"), max(trim(coalesce(Nombre_Sat,''))), count(*) FROM Tabla2 "
                           "WHERE \"Nombre Log\"<>'' GROUP BY \"Nombre Log\" ORDER BY min(id)"));
        while (q.next()) {
            hayNombres = true;
            const long long qsos = q.value(2).toLongLong() - 1;
            // A contest with only its header row gets no list entry but still sets hayNombres, so
            // the list can be shown empty; a double-click then blinks kSinConcursos.
            if (qsos != 0)
                filas << new QTreeWidgetItem(QStringList{QStringLiteral("nombre2"), q.value(0).toString(),
                                                         q.value(1).toString(), QString::number(qsos)});
        }
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), QStringLiteral("No se pudo leer la lista de concursos:\r\n") + e.texto);
        return;
    }
    ListView1->addTopLevelItems(filas);
    if (!hayNombres) {
        // Closed as soon as the showing that brought it up is over.
        QMetaObject::invokeMethod(
            &p_,
            [&p = p_] {
                p.descargarForm13();
                aviso(p.dialogos(), kSinConcursos);
            },
            Qt::QueuedConnection);
        hide();
        if (isModal() || testAttribute(Qt::WA_ShowModal))
            reject();
    }
}

bool Form13::Form_KeyDown(int tecla) {
    if (tecla == Qt::Key_Escape) {
        reject(); // hides; ends the modal showing
        return true;
    }
    return false;
}

void Form13::keyPressEvent(QKeyEvent *e) {
    if (Form_KeyDown(e->key()))
        return;
    QDialog::keyPressEvent(e);
}

bool Form13::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent *>(e)->key()))
        return true;
    return QDialog::eventFilter(o, e);
}

void Form13::Timer1_Timer() { Label13->setVisible(!Label13->isVisible()); }

void Form13::ListView1_DblClick() {
    // ceder processes events during an analysis, so a second double-click could otherwise start
    // another analysis inside the first.
    if (analizando_)
        return;
    if (ListView1->topLevelItemCount() == 0) {
        Timer1->start();
        Label13->setText(kSinConcursos);
        Label13->setVisible(true);
        return;
    }
    Timer1->start();
    QTreeWidgetItem *fila = ListView1->currentItem();
    // The current item alone is not enough; it must also be selected.
    if (!fila || !fila->isSelected())
        return;
    const QString nombre = fila->text(1);
    Label13->setText(QStringLiteral("Procesando ") + nombre + QStringLiteral(" ..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AnalizarConcurso(nombre);
}

void Form13::blanqueo(const QString &concurso) {
    MarcasAnalisis m(p_, claves_);
    m.blanqueo(concurso);
    m.escribir();
}

void Form13::AnalizarConcurso(const QString &concurso) {
    analizando_ = true;
    cancelado_ = false;
    // The shared cleanup, run before any message so the cursor and the blinking are back to normal
    // first.
    auto terminar = [this] {
        analizando_ = false;
        Timer1->stop();
        QApplication::restoreOverrideCursor();
    };
    std::optional<QString> ruta;
    QString error;
    bool detenido = false;
    try {
        // ceder keeps events flowing, which is how a close request can reach closeEvent during the
        // analysis. The second callback reports a cancel or the program's end.
        ruta = AnalizarConcursoEnBase(
            p_, concurso, claves_, [this] { p_.ceder(); }, &error,
            [this] { return cancelado_ || p_.terminado(); });
    } catch (const TrabajoDetenido &) {
        detenido = true;
    } catch (const ErrorBase &e) {
        error = e.texto;
    }
    // List7 is refilled from claves_ whatever the outcome.
    List7->clear();
    List7->addItems(claves_.lista());
    terminar();
    if (detenido || p_.terminado()) {
        // Stopped by the operator or by the program's end: the window closes, no report is opened
        // and nothing is said.
        hide();
        if (testAttribute(Qt::WA_ShowModal))
            reject();
        p_.descargarForm13();
        return;
    }
    // On a failure the window stays open, without the blinking label, so another contest can be
    // chosen.
    if (!ruta) {
        Label13->setVisible(false);
        mensaje(p_.dialogos(), QStringLiteral("No se pudo analizar el concurso ") + concurso +
                                   QStringLiteral(":\r\n") + error);
        return;
    }
    // The window closes; the report opens in the text editor.
    hide();
    if (testAttribute(Qt::WA_ShowModal))
        reject();
    // The path and the program are taken into locals before descargarForm13, so nothing after that
    // call reads a member of this window.
    const QString informe = *ruta;
    Programa &p = p_;
    p.descargarForm13();
    AbrirEnEditor(p.escritorio(), p.dialogos(), informe);
}

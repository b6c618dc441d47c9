/*
 * Builds the QSO editor dialog in code at fixed positions, connects its fields and buttons to
 * handlers, and passes storing, deleting, lookups and the QSL card to free functions that read its
 * public widgets. An event filter on every child makes Esc unload the dialog from any field and
 * makes Enter press only buttons. EditandoDesdeLista, set by the openers and cleared in showEvent,
 * holds off the band calculation and the grid shape rule while the fields are filled. probando_
 * stops lost-focus tests from running again while a message box or a refocus moves the focus. An
 * unload sets descargaPedida_, which MostrarEditor reads after exec returns.
 */
#include "online/ServiciosForm1.h"
#include "mainwindow/Disposicion.h"
#include "Form5.h"

#include "app/Programa.h"
#include "DisenadorQSL.h"
#include "logstore/CalculoBanda.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

// ---------------------------------------------------------------------------------------------
// CampoTexto

CampoTexto::CampoTexto(QWidget *padre, FiltroTecla f, int lim)
    : EntradaFiltrada(padre, [f](QChar c) { return FiltrarTeclaEditor(c, f); }, lim) {}

// ---------------------------------------------------------------------------------------------
// Form5

namespace {
QLabel *etiqueta(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w, int h) {
    auto *l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setGeometry(x, y, w, h);
    return l;
}

CampoTexto *campo(QWidget *padre, const char *nombre, FiltroTecla f, int limite, int x, int y, int w) {
    auto *c = new CampoTexto(padre, f, limite);
    c->setObjectName(QString::fromLatin1(nombre));
    // Every field is 22 pixels high; only position, width, filter and limit vary.
    c->setGeometry(x, y, w, 22);
    return c;
}

QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto, int x, int y, int w, int h) {
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false); // Enter in a field never presses a button
    b->setDefault(false);
    return b;
}

void fondo(QWidget *w, const QColor &c) {
    // Base is the background of an editable field; letra sets both Text and ButtonText so the same
    // colour applies to the MHz combo box and to line edits.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
}

void letra(QWidget *w, const QColor &c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    w->setPalette(pal);
}
} // namespace

// Widgets are created in a fixed order and then chained into an explicit tab order, so where a
// widget appears on screen does not set its tab position.
Form5::Form5(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Edición de QSO #"));
    setFixedSize(790, 300);

    // Captions.
    const struct {
        const char *texto;
        int x, y, w;
    } cap[kEtiquetas] = {
        {"Mi Señal Distintiva", 10, 8, 140}, {"Satélite", 650, 64, 120}, {"Operador", 310, 8, 140},
        {"Mi Grilla", 160, 8, 100},          {"Corresponsal", 10, 64, 140}, {"Fecha UTC", 160, 64, 100},
        {"Hora UTC", 270, 64, 70},           {"MY_SOTA_REF", 350, 64, 140}, {"MY_POTA_REF", 500, 64, 140},
        {"Banda", 10, 134, 60},              {"MHz", 80, 134, 60},          {"KHz", 150, 134, 50},
        {"Modo", 210, 134, 80},              {"RSe", 340, 134, 40},         {"RSr", 390, 134, 40},
        {"Su Grilla", 440, 134, 70},         {"SOTA", 520, 134, 120},       {"POTA", 650, 134, 120},
        {"Observaciones", 10, 192, 200},
    };
    // The captions contain accented letters and are decoded as UTF-8.
    for (int i = 0; i < kEtiquetas; ++i)
        Label5[i] = etiqueta(this, QStringLiteral("Label5_%1").arg(i), QString::fromUtf8(cap[i].texto), cap[i].x,
                             cap[i].y, cap[i].w, 18);

    // Own station.
    Text1 = campo(this, "Text1", FiltroTecla::Senal, 0, 10, 26, 140);
    // The limits match the tests: 6 for grids (PruebaGrilla accepts at most six), 10 for the date
    // and 5 for the time (the exact lengths PruebaFecha and PruebaHora require).
    Text10 = campo(this, "Text10", FiltroTecla::Grilla, 6, 160, 26, 100);
    Text3 = campo(this, "Text3", FiltroTecla::Senal, 0, 310, 26, 140);
    Command3 = boton(this, "Command3", QStringLiteral("PvO"), 600, 20, 50, 32);
    Command13 = boton(this, "Command13", QStringLiteral("QRZ"), 660, 20, 50, 32);
    Command4 = boton(this, "Command4", QStringLiteral("QSL"), 720, 20, 50, 32);
    Command3->setToolTip(QStringLiteral("Buscar en Pvonet"));
    Command13->setToolTip(QStringLiteral("Buscar en QRZ"));
    Command4->setToolTip(QStringLiteral("Tarjeta QSL"));

    // Worked station, date and time, activation references, satellite.
    Text2 = campo(this, "Text2", FiltroTecla::Senal, 0, 10, 82, 140);
    Text4 = campo(this, "Text4", FiltroTecla::Fecha, 10, 160, 82, 100);
    Text5 = campo(this, "Text5", FiltroTecla::Hora, 5, 270, 82, 70);
    MYSOTA = campo(this, "MYSOTA", FiltroTecla::Mayusculas, 15, 350, 82, 140);
    IOTA = campo(this, "IOTA", FiltroTecla::Ninguno, 15, 500, 82, 140);
    Text12 = campo(this, "Text12", FiltroTecla::Ninguno, 0, 650, 82, 120);
    // S2S sits under MYSOTA and P2P under the IOTA-column field; both start hidden, and
    // LlenarEditor decides whether they show.
    Label21 = etiqueta(this, "Label21", QStringLiteral("S2S"), 350, 106, 40, 18);
    Label20 = etiqueta(this, "Label20", QStringLiteral("P2P"), 500, 106, 40, 18);
    for (QLabel *l : {Label20, Label21}) {
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->hide();
    }
    Label20->setStyleSheet(QStringLiteral("background-color: rgb(0,0,255); color: white;"));
    Label21->setStyleSheet(QStringLiteral("background-color: rgb(0,128,0); color: white;"));

    // Band, frequency, mode, reports, worked grid, references.
    Label11 = etiqueta(this, "Label11", QString(), 10, 152, 60, 22);
    // The MHz choices are left empty here; LlenarEditor fills them for each opening from
    // MHzDelEditor.
    mhz = new QComboBox(this);
    mhz->setObjectName(QStringLiteral("mhz"));
    mhz->setGeometry(80, 152, 60, 22);
    Text9 = campo(this, "Text9", FiltroTecla::Ninguno, 3, 150, 152, 50);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setGeometry(210, 152, 90, 22);
    // Checking the box shows the satellite field; GuardarQSOEditado also checks it when a "Sat"
    // QSO has no satellite name.
    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(308, 152, 22, 22);
    Check1->setToolTip(QStringLiteral("Satélite"));
    Text6 = campo(this, "Text6", FiltroTecla::Ninguno, 3, 340, 152, 40);
    Text7 = campo(this, "Text7", FiltroTecla::Ninguno, 3, 390, 152, 40);
    Text11 = campo(this, "Text11", FiltroTecla::Grilla, 6, 440, 152, 70);
    SOTA = campo(this, "SOTA", FiltroTecla::Mayusculas, 15, 520, 152, 120);
    POTA = campo(this, "POTA", FiltroTecla::Mayusculas, 15, 650, 152, 120);
    letra(mhz, QColor(0, 128, 0));
    letra(Text9, QColor(0, 128, 0));
    for (QWidget *w : {static_cast<QWidget *>(SOTA), static_cast<QWidget *>(MYSOTA)})
        fondo(w, QColor(192, 255, 192));
    for (QWidget *w : {static_cast<QWidget *>(POTA), static_cast<QWidget *>(IOTA)})
        fondo(w, QColor(192, 255, 255));

    // Remarks and the two buttons.
    Text8 = campo(this, "Text8", FiltroTecla::Ninguno, 50, 10, 210, 760);
    Command2 = boton(this, "Command2", QStringLiteral("Eliminar"), 10, 250, 110, 32);
    Command1 = boton(this, "Command1", QStringLiteral("Guardar"), 660, 250, 110, 32);

    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(300, 250, 100, 30);
    File1->hide();

    // The PvO status group is built hidden; LlenarEditor still writes its two SI/NO labels.
    Frame1 = new QGroupBox(QStringLiteral("Pvonet"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(420, 236, 220, 56);
    Label6 = etiqueta(Frame1, "Label6", QStringLiteral("Subido:"), 8, 18, 70, 16);
    Label7 = etiqueta(Frame1, "Label7", QStringLiteral("Confirmado:"), 8, 36, 70, 16);
    subidoAPvo = etiqueta(Frame1, "subidoAPvo", QStringLiteral("NO"), 90, 18, 40, 16);
    ConfAPvo = etiqueta(Frame1, "ConfAPvo", QStringLiteral("NO"), 90, 36, 40, 16);
    Frame1->hide();

    // The satellite field shows with its box.
    Text12->hide();
    Label5[1]->hide();

    // Tab order.
    QWidget *orden[] = {Text1, Text3, Text2, Text4, Text5, Combo2, Text6, Text7, Text8, Command1, Command2,
                        mhz, Text9, Text10, Text11, Text12, Command13, Command3, Check1, Command4,
                        SOTA, POTA, MYSOTA, IOTA};
    // Each widget is linked to the next one, so Tab runs from the own call down the list to the
    // IOTA-column field.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    // Captions never take the focus, so clicking one cannot set off a field's lost-focus test.
    for (QLabel *l : findChildren<QLabel *>())
        l->setFocusPolicy(Qt::NoFocus);

    // Handlers.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    // Also fires while LlenarEditor refills the list; mhz_Click then finds EditandoDesdeLista set
    // and leaves the band alone.
    connect(mhz, &QComboBox::currentIndexChanged, this, [this] { mhz_Click(); });
    connect(Text10, &QLineEdit::textChanged, this, [this] { alCambiarGrilla(Text10); });
    connect(Text11, &QLineEdit::textChanged, this, [this] { alCambiarGrilla(Text11); });
    // Lost-focus handlers for the kHz, grid, date and time fields; each one starts with the
    // probando_ guard.
    Text9->alSalir = [this] { Text9_LostFocus(); };
    Text10->alSalir = [this] { Text10_LostFocus(); };
    Text11->alSalir = [this] { Text11_LostFocus(); };
    Text4->alSalir = [this] { Text4_LostFocus(); };
    Text5->alSalir = [this] { Text5_LostFocus(); };
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    // The window sees every key first (Esc works in every field).
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    AjustarDialogoAPantalla(p_, this);
}

Form5::~Form5() = default;

// Esc from any child unloads the dialog and is consumed. Enter on a button clicks it; Enter
// anywhere else passes on, and keyPressEvent drops it, so QDialog's default-button handling never
// runs.
bool Form5::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Escape) {
            descargar();
            return true;
        }
        // Enter on a button presses it; in a field it does nothing.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (auto *b = qobject_cast<QPushButton *>(o)) {
                b->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void Form5::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        descargar();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

void Form5::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    p_.EditandoDesdeLista = false; // Form_Activate: the band rule works from now on
}

void Form5::Form_QueryUnload() {
    // Set so the search window can skip its own reload; the main list gets nothing from this.
    if (p_.FormularioLlamador == QLatin1String("Form6"))
        p_.SaltarRecargaBusqueda = true;
}

// reject() hides the dialog and ends exec(); descargaPedida_ then tells MostrarEditor to unload
// the editor instead of keeping it loaded.
void Form5::descargar() {
    Form_QueryUnload();
    descargaPedida_ = true;
    reject();
}

void Form5::closeEvent(QCloseEvent *e) {
    // Only a close of a visible window counts as an unload request.
    if (isVisible()) {
        Form_QueryUnload();
        descargaPedida_ = true;
    }
    QDialog::closeEvent(e);
}

void Form5::Check1_Click() {
    const bool ver = Check1->isChecked();
    Text12->setVisible(ver);
    Label5[1]->setVisible(ver);
}

void Form5::mhz_Click() {
    // The band is recomputed from the MHz and kHz only once the opening has finished.
    if (!p_.EditandoDesdeLista)
        CalcularBandaEditor(p_, mhz, Text9, Label11);
}

void Form5::Text9_LostFocus() {
    // Skipped while another field's test or message is running, so one move of the focus shows at
    // most one message.
    if (probando_)
        return;
    // The kHz is padded before the band is calculated, for example "5" becomes "500"; probando_ is
    // held during the calculation so focus changes it causes run no second test.
    Text9->setText(CompletarKHz(Text9->text()));
    if (!p_.EditandoDesdeLista) {
        probando_ = true;
        CalcularBandaEditor(p_, mhz, Text9, Label11);
        probando_ = false;
    }
}

// probando_ stays set across the message box and the refocus, so the lost-focus events they cause
// run no other test. focoPrimero picks whether the field regains the focus before or after the
// message; date and time refocus first, grids afterwards.
void Form5::rechazar(CampoTexto *c, const QString &mensaje, bool focoPrimero) {
    probando_ = true;
    if (focoPrimero)
        c->setFocus();
    aviso(p_.dialogos(), mensaje);
    if (!focoPrimero)
        c->setFocus();
    probando_ = false;
}

void Form5::Text10_LostFocus() {
    if (probando_)
        return;
    // true selects the own-grid rule (empty or six characters).
    const QString m = PruebaGrilla(Text10->text(), true);
    if (!m.isEmpty())
        rechazar(Text10, m, false);
}

void Form5::Text11_LostFocus() {
    if (probando_)
        return;
    // false selects the worked-grid rule, which also accepts four characters.
    const QString m = PruebaGrilla(Text11->text(), false);
    if (!m.isEmpty())
        rechazar(Text11, m, false);
}

void Form5::Text4_LostFocus() {
    if (probando_)
        return;
    const QString m = PruebaFecha(Text4->text());
    if (!m.isEmpty())
        rechazar(Text4, m, true);
}

void Form5::Text5_LostFocus() {
    if (probando_)
        return;
    const QString m = PruebaHora(Text5->text());
    if (!m.isEmpty())
        rechazar(Text5, m, true);
}

void Form5::alCambiarGrilla(CampoTexto *c) {
    // The opener's values are shown as stored; the shape rule is for what the operator types.
    if (p_.EditandoDesdeLista)
        return;
    const QString t = c->text();
    const QString f = FormaDeGrilla(t);
    if (f != t) {
        // setText fires textChanged again, but the shortened text already passes FormaDeGrilla, so
        // the second pass changes nothing and the recursion stops. The cursor is moved to the end
        // because setText would otherwise leave it elsewhere.
        c->setText(f);
        c->setCursorPosition(static_cast<int>(f.size()));
    }
}

// Storing and deleting run in EdicionQSO; both close the dialog only on success and then refresh
// the list of the window that opened it.
void Form5::Command1_Click() { GuardarQSOEditado(p_); }

void Form5::Command2_Click() { EliminarQSOEditado(p_); }

// The online lookups start from these buttons once their module is in place.
void Form5::Command3_Click() { BuscarEnPvODesdeEditor(p_, Text2->text()); }
void Form5::Command13_Click() { BuscarEnQRZDesdeEditor(p_, Text2->text()); }

// The QSL card is built from the editor's current fields, including any not yet stored.
void Form5::Command4_Click() { TarjetaQSLDelEditor(p_); }

/*
 * Runs the record editor for one contest QSO. The constructor lays out the controls, hooks the
 * leave checks and routes every key through Form_KeyDown. llenar loads a record. Command1_Click
 * checks the boxes, updates the Tabla2 row and reloads the contest window's list at the stored
 * position. Command2_Click asks first, then deletes the row. Both buttons get the row id from the
 * caption, so llenar must run before either of them. bandaAbierta_ and modoAbierto_ keep the
 * stored band and mode for when the combos show no choice.
 */
#include "Form7.h"
#include "mainwindow/Disposicion.h"

#include "app/EntradaFiltrada.h"
#include "ReglasEditor.h"
#include "app/Controles.h"
#include "app/Programa.h"
#include "platform/Runtime.h"
#include "contest/Form4.h"
#include "contest/ListaConcurso.h"

#include <QKeyEvent>
#include <QTreeView>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using controles::boton;
using controles::crear;
using controles::etiqueta;

// llenar refills the combos from these lists at every opening, so a stored band or mode missing
// from them leaves its combo at index -1.
const QStringList kBandas = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
const QStringList kModos = {"SSB", "FM", "CW", "DG"};

// Geometry arguments are in twips and are divided by 15 with integer division, so x = 1560 becomes
// 104 pixels. largo bounds the length twice: once in the filter box and once through setMaxLength.
EntradaFiltrada *caja(QWidget *padre, const char *nombre, int x, int y, int w, int h, int largo,
                      EntradaFiltrada::Filtro filtro = {}) {
    auto *e = new EntradaFiltrada(padre, std::move(filtro), largo);
    e->setMaxLength(largo);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setGeometry(x / 15, y / 15, w / 15, h / 15);
    return e;
}

// Turns a fixed key class into the per-character filter that EntradaFiltrada expects.
EntradaFiltrada::Filtro filtro(TeclaConcurso t) {
    return [t](QChar c) { return FiltrarTeclaConcurso(c, t); };
}
} // namespace

Form7::Form7(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Edición de Registro #"));
    QFont fuente = font();
    fuente.setPointSize(9);
    setFont(fuente);
    // 6600 by 4200 twips gives a fixed 440 by 280 pixel window.
    setFixedSize(6600 / 15, 4200 / 15);
    Label1 = etiqueta(this, "Label1", QStringLiteral("Banda"), 240, 240, 1000, 270);
    Combo1 = crear<QComboBox>(this, "Combo1", 240, 510, 1200, 360);
    Text3 = caja(this, "Text3", 1560, 510, 1100, 360, 6, filtro(TeclaConcurso::Digitos));
    Label2 = etiqueta(this, "Label2", QStringLiteral("Modo"), 2880, 240, 1000, 270);
    Combo2 = crear<QComboBox>(this, "Combo2", 2880, 510, 1100, 360);
    Label4 = etiqueta(this, "Label4", QStringLiteral("Mi Señal Distintiva"), 240, 1020, 2200, 270);
    Text1 = caja(this, "Text1", 240, 1290, 2200, 360, 15, filtro(TeclaConcurso::Senal));
    // The own call can't be edited and, with the NoFocus policy set below, can't get the focus
    // either; it is only carried through to the UPDATE.
    Text1->setEnabled(false);
    Label6 = etiqueta(this, "Label6", QStringLiteral("Corresponsal"), 2640, 1020, 1780, 270); // ends before Command2
    Text2 = caja(this, "Text2", 2640, 1290, 2200, 360, 12, filtro(TeclaConcurso::Senal));
    Label7 = etiqueta(this, "Label7", QStringLiteral("Fecha UTC"), 240, 1800, 1500, 270);
    Text4 = caja(this, "Text4", 240, 2070, 1500, 360, 8, filtro(TeclaConcurso::Digitos));
    Label5[2] = etiqueta(this, "Label5_2", QStringLiteral("AAAAMMDD"), 240, 2460, 1500, 270);
    Label5[0] = etiqueta(this, "Label5_0", QStringLiteral("Hora UTC"), 1920, 1800, 1200, 270);
    Text5 = caja(this, "Text5", 1920, 2070, 1000, 360, 4, filtro(TeclaConcurso::Digitos));
    Label5[1] = etiqueta(this, "Label5_1", QStringLiteral("HHMM"), 1920, 2460, 1000, 270);
    Label8 = etiqueta(this, "Label8", QStringLiteral("Serie E"), 3120, 1800, 1200, 270);
    Text6 = caja(this, "Text6", 3120, 2070, 1200, 360, 6);
    Label9 = etiqueta(this, "Label9", QStringLiteral("Serie R"), 4440, 1800, 1200, 270);
    Text7 = caja(this, "Text7", 4440, 2070, 1200, 360, 6);
    Label5[3] = etiqueta(this, "Label5_3", QStringLiteral("Concurso:"), 240, 2880, 1100, 270);
    Label3 = etiqueta(this, "Label3", QString(), 1380, 2880, 3000, 270);
    Label5[4] = etiqueta(this, "Label5_4", QStringLiteral("Tipo:"), 240, 3180, 1100, 270);
    Label10 = etiqueta(this, "Label10", QString(), 1380, 3180, 2000, 270);
    Label11 = etiqueta(this, "Label11", QString(), 3600, 3180, 600, 270);
    // Label11 holds the record's 1-based position in the contest list; Command1_Click reads it
    // back to reselect the row.
    Label11->hide();
    Command1 = boton(this, "Command1", QStringLiteral("Guardar"), 4440, 240, 1800, 450);
    Command2 = boton(this, "Command2", QStringLiteral("Eliminar"), 4440, 780, 1800, 450);
    // The exchange boxes follow the serial type shown in Label10.
    for (EntradaFiltrada *c : {Text6, Text7})
        c->filtro = [this](QChar ch) { return FiltrarTeclaConcurso(ch, TeclaIntercambio(Label10->text())); };
    // These are the same checks Command1_Click runs before saving, so a bad value is caught on
    // leaving the box and again on saving.
    Text3->alSalir = [this] { Text3_LostFocus(); };
    Text4->alSalir = [this] { Text4_LostFocus(); };
    Text5->alSalir = [this] { Text5_LostFocus(); };
    // With autoDefault off, Return doesn't press a button; Form_KeyDown turns Return into a save
    // instead.
    for (QPushButton *b : {Command1, Command2})
        b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    Text1->setFocusPolicy(Qt::NoFocus);
    // The tab order starts at the received exchange, which is the box Form_Activate focuses.
    QWidget *orden[] = {Text7, Text2, Text4, Text5, Combo1, Text3, Combo2, Text6, Command1, Command2};
    for (size_t i = 0; i + 1 < std::size(orden); ++i)
        setTabOrder(orden[i], orden[i + 1]);
    // The window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    Combo1->addItems(kBandas);
    Combo2->addItems(kModos);
    for (QLineEdit *e : {Text1, Text2, Text3, Text4, Text5, Text6, Text7})
        e->setAlignment(Qt::AlignCenter);
    AjustarDialogoAPantalla(p_, this);
}

Form7::~Form7() = default;

// When a band is not in kBandas, indexOf returns -1, which leaves the combo empty; bandaAbierta_
// is then written back on save. Mode is handled the same way.
void Form7::llenar(const RegistroParaEditar &r) {
    Combo1->clear();
    Combo1->addItems(kBandas);
    Combo1->setCurrentIndex(int(kBandas.indexOf(r.banda)));
    bandaAbierta_ = r.banda;
    Label11->setText(r.posicion);
    // Stored values come back whole, so that "Guardar" never cuts what was not edited.
    Text5->llenar(r.hora);
    Text4->llenar(r.fecha);
    Text1->llenar(r.micall);
    Text6->llenar(r.rse);
    Text2->llenar(r.estacion);
    Text7->llenar(r.rsr);
    // The id is kept only in the caption; idDelTitulo strips this same prefix, so the two literals
    // must match.
    setWindowTitle(QStringLiteral("Edición de Registro #") + r.id);
    Combo2->clear();
    Combo2->addItems(kModos);
    Combo2->setCurrentIndex(int(kModos.indexOf(r.modo)));
    modoAbierto_ = r.modo;
    Label3->setText(r.concurso);
    Label10->setText(r.tipo);
    Text3->llenar(r.frecuencia);
}

// For the caption "Edición de Registro #42" this returns "42". For the bare prefix it returns an
// empty string, which toLongLong turns into 0.
QString Form7::idDelTitulo() const {
    return windowTitle().mid(QStringLiteral("Edición de Registro #").size());
}

void Form7::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void Form7::Form_Activate() { Text7->setFocus(); }

bool Form7::Form_KeyDown(int tecla) {
    // Returns true when the key was consumed. Esc rejects the dialog and then asks the program to
    // unload the editor.
    if (tecla == Qt::Key_Escape) {
        // Unloaded without saving, once its showing is over.
        reject();
        p_.descargarForm7();
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        Command1_Click();
        return true;
    }
    return false;
}

void Form7::keyPressEvent(QKeyEvent *e) {
    if (Form_KeyDown(e->key()))
        return;
    QDialog::keyPressEvent(e);
}

bool Form7::eventFilter(QObject *o, QEvent *e) {
    // Key presses sent to any child reach Form_KeyDown first while the window is visible, so Esc
    // and Return work inside the combos and edit boxes too.
    if (e->type() == QEvent::KeyPress && isVisible() && Form_KeyDown(static_cast<QKeyEvent *>(e)->key()))
        return true;
    return QDialog::eventFilter(o, e);
}

bool Form7::probar(EntradaFiltrada *caja, const QStringList &mensajes) {
    // An empty message list means the box passed.
    if (mensajes.isEmpty())
        return true;
    // A message box takes the focus away, which can fire another leave check. While one check is
    // showing its messages, any other check fails at once and shows nothing.
    if (probando_)
        return false;
    probando_ = true;
    for (const QString &m : mensajes)
        aviso(p_.dialogos(), m);
    caja->setFocus();
    probando_ = false;
    return false;
}

bool Form7::Text3_LostFocus() { return probar(Text3, PruebaKHzConcurso(Text3->text())); }
bool Form7::Text4_LostFocus() { return probar(Text4, PruebaFechaConcurso(Text4->text())); }
bool Form7::Text5_LostFocus() { return probar(Text5, PruebaHoraConcurso(Text5->text())); }

// Reloads the contest window's list for the contest named in its Label2. posicion is 1-based: 3
// selects model row 2 and scrolls to it. A value of 0 or one past the row count selects nothing.
void Form7::recargarLista(int posicion) {
    Form4 &f4 = p_.form4();
    CargarListaConcurso(p_, f4.Label2->text());
    if (posicion >= 1 && posicion <= f4.modelo->rowCount()) {
        const QModelIndex i = f4.modelo->index(posicion - 1, 0);
        f4.ListView2->setCurrentIndex(i);
        f4.ListView2->scrollTo(i);
    }
}

void Form7::Command1_Click() {
    // Nothing is stored while a box holds what its check refuses.
    if (!Text3_LostFocus() || !Text4_LostFocus() || !Text5_LostFocus())
        return;
    // Index -1 means the stored band had no entry in the combo, so it is saved unchanged.
    const QString banda = Combo1->currentIndex() < 0 ? bandaAbierta_ : Combo1->currentText();
    const QString modo = Combo2->currentIndex() < 0 ? modoAbierto_ : Combo2->currentText();
    try {
        // Values bind in placeholder order. Frecuencia comes from Text3, PvO from the contest
        // label, Nombre_Sat from the serial type label, and the id goes last.
        p_.base().ejecutar(QStringLiteral("UPDATE Tabla2 SET Modo=?, Banda=?, MyCall=?, Estacion=?, Fecha=?, Hora=?, "
                                          "RSE=?, RSR=?, Frecuencia=?, PvO=?, Nombre_Sat=? WHERE id=?"),
                           {modo, banda, Text1->text(), Text2->text(), Text4->text(), Text5->text(), Text6->text(),
                            Text7->text(), Text3->text(), Label3->text(), Label10->text(), idDelTitulo().toLongLong()});
        // The list is reloaded only after the UPDATE succeeds. On ErrorBase the editor stays open
        // with the edits still in it.
        recargarLista(static_cast<int>(rt::valEntero(Label11->text())));
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), QStringLiteral("No se pudo guardar el QSO:\r\n") + e.texto);
        return;
    }
    hide();
}

void Form7::Command2_Click() {
    // Answering No only hides the editor; nothing is deleted.
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral("Elimina el QSO con ") + Text2->text() + u'?')) {
        hide();
        return;
    }
    try {
        p_.base().ejecutar(QStringLiteral("DELETE FROM Tabla2 WHERE id=?"), {idDelTitulo().toLongLong()});
        // The deleted row has no position, so the reload selects nothing.
        recargarLista(0);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), QStringLiteral("No se pudo eliminar el QSO:\r\n") + e.texto);
        return;
    }
    hide();
}

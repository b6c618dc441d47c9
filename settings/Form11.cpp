/*
 * Edits the satellite list kept in satelites.txt, one satellite per line in six ";"-separated
 * fields: name, uplink band, downlink band, mode, sub-tone and frequency. The dialog is built in
 * code from design geometry; an edit frame lies over the list frame, and the add frame sits beside
 * them. Adding appends a line to the file as read, while editing and deleting rewrite the file
 * from the list's items. After each save CargarSatelites reloads the program's satellites. The
 * open edit position is held as text in a hidden label, and an event filter guards the two
 * frequency boxes on each key and when they lose focus.
 */
#include "Form11.h"
#include "mainwindow/Disposicion.h"

#include "Satelites.h"
#include "app/EntradaFiltrada.h"
#include "app/Programa.h"
#include "platform/Runtime.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {
const QString kArchivo = QStringLiteral("satelites.txt");
const QStringList kBandas = {QStringLiteral("2m"), QStringLiteral("70cm"), QStringLiteral("23cm")};
const QStringList kModos = {QStringLiteral("FM"), QStringLiteral("SSB")};

// Design geometry in twips (15 to a pixel).
template <typename W> W *crear(QWidget *padre, const QString &nombre, int x, int y, int w, int h) {
    auto *c = new W(padre);
    c->setObjectName(nombre);
    c->setGeometry(x / 15, y / 15, w / 15, h / 15);
    return c;
}

QLabel *etiqueta(QWidget *padre, const QString &nombre, const QString &texto, int x, int y) {
    auto *l = crear<QLabel>(padre, nombre, x, y, 960, 300);
    l->setText(texto);
    return l;
}

QPushButton *boton(QWidget *padre, const QString &nombre, const QString &texto, int x, int y, int w) {
    auto *b = crear<QPushButton>(padre, nombre, x, y, w, 480);
    b->setText(texto);
    return b;
}

// The typing limit of a frequency box: 8 characters for the 23cm band, 7 for every other band.
int limitePara(const QString &banda) { return banda == QLatin1String("23cm") ? 8 : 7; }

// The characters of a frequency box: ASCII digits, "." and "?".
QChar teclaFrecuencia(QChar c) {
    // A null QChar is the filter's "reject".
    return ((c >= u'0' && c <= u'9') || c == u'.' || c == u'?') ? c : QChar();
}

// A frequency box: a dropped text goes in through the box's characters, as typed.
QLineEdit *frecuencia(QWidget *padre, const QString &nombre, int x, int y, int w) {
    auto *c = crear<EntradaFiltrada>(padre, nombre, x, y, w, 360);
    c->filtro = teclaFrecuencia;
    return c;
}

// The field order of a file line; every writer here goes through this.
QString linea(const QString &nombre, const QString &subida, const QString &bajada, const QString &modo,
              const QString &subtono, const QString &frecuencia) {
    return QStringList{nombre, subida, bajada, modo, subtono, frecuencia}.join(';');
}

// A list item as the edit frame shows it; a hand-broken line gives what fields it has.
Satelite partir(const QString &item) {
    if (const auto s = LeerSatelite(item))
        return *s;
    // The fallback fills only the first five fields, and any missing ones stay empty; the
    // frequency stays empty either way.
    const QStringList c = item.split(';');
    Satelite s;
    QString *campos[5] = {&s.nombre, &s.subida, &s.bajada, &s.modo, &s.subtono};
    for (int i = 0; i < 5 && i < c.size(); ++i)
        *campos[i] = c[i];
    return s;
}

// The text before the first ";", or the whole item when there is none: "SAT1;2m;70cm;FM; ;x" gives
// "SAT1".
QString nombreDe(const QString &item) { return item.left(item.indexOf(';') < 0 ? item.size() : item.indexOf(';')); }
} // namespace

Form11::Form11(Programa &p) : QDialog(nullptr), p_(p) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Editar Satélites ..."));
    // Fixed at 544 by 320 pixels.
    setFixedSize(8160 / 15, 4800 / 15);

    Frame2 = crear<QGroupBox>(this, QStringLiteral("Frame2"), 120, 120, 3720, 4560);
    Frame2->setTitle(QStringLiteral("Editar"));
    List1 = crear<QListWidget>(Frame2, QStringLiteral("List1"), 120, 300, 3480, 4140);
    Label2 = crear<QLabel>(Frame2, QStringLiteral("Label2"), 0, 0, 600, 300);
    Label2->hide();

    Frame1 = crear<QGroupBox>(this, QStringLiteral("Frame1"), 3960, 120, 4080, 4560);
    Frame1->setTitle(QStringLiteral("Agregar"));
    // Name and sub-tone take what arrives as typed: a tab or a line break would split the line.
    etiqueta(Frame1, QStringLiteral("LabelNombre1"), QStringLiteral("Nombre:"), 120, 360);
    Text1 = crear<EntradaFiltrada>(Frame1, QStringLiteral("Text1"), 1080, 300, 2760, 360);
    etiqueta(Frame1, QStringLiteral("LabelSubida1"), QStringLiteral("Subida:"), 120, 840);
    Combo1 = crear<QComboBox>(Frame1, QStringLiteral("Combo1"), 1080, 780, 1080, 360);
    Frec_new = frecuencia(Frame1, QStringLiteral("Frec_new"), 2280, 780, 1560);
    etiqueta(Frame1, QStringLiteral("LabelBajada1"), QStringLiteral("Bajada:"), 120, 1320);
    Combo2 = crear<QComboBox>(Frame1, QStringLiteral("Combo2"), 1080, 1260, 1080, 360);
    etiqueta(Frame1, QStringLiteral("LabelModo1"), QStringLiteral("Modo:"), 120, 1800);
    Combo3 = crear<QComboBox>(Frame1, QStringLiteral("Combo3"), 1080, 1740, 1080, 360);
    etiqueta(Frame1, QStringLiteral("LabelSubtono1"), QStringLiteral("Sub Tono:"), 120, 2280);
    Text4 = crear<EntradaFiltrada>(Frame1, QStringLiteral("Text4"), 1080, 2220, 1080, 360);
    Command1 = boton(Frame1, QStringLiteral("Command1"), QStringLiteral("Agregar"), 1080, 3840, 1560);

    // The edit frame lies over the list frame.
    Frame3 = crear<QGroupBox>(this, QStringLiteral("Frame3"), 120, 120, 3720, 4560);
    Frame3->setTitle(QStringLiteral("Editando ..."));
    Frame3->setAutoFillBackground(true); // covers the list beneath it, whole
    etiqueta(Frame3, QStringLiteral("LabelNombre2"), QStringLiteral("Nombre:"), 120, 360);
    Text2 = crear<EntradaFiltrada>(Frame3, QStringLiteral("Text2"), 1080, 300, 2520, 360);
    etiqueta(Frame3, QStringLiteral("LabelSubida2"), QStringLiteral("Subida:"), 120, 840);
    Combo8 = crear<QComboBox>(Frame3, QStringLiteral("Combo8"), 1080, 780, 1080, 360);
    Text5 = frecuencia(Frame3, QStringLiteral("Text5"), 2280, 780, 1320);
    etiqueta(Frame3, QStringLiteral("LabelBajada2"), QStringLiteral("Bajada:"), 120, 1320);
    Combo7 = crear<QComboBox>(Frame3, QStringLiteral("Combo7"), 1080, 1260, 1080, 360);
    etiqueta(Frame3, QStringLiteral("LabelModo2"), QStringLiteral("Modo:"), 120, 1800);
    Combo6 = crear<QComboBox>(Frame3, QStringLiteral("Combo6"), 1080, 1740, 1080, 360);
    etiqueta(Frame3, QStringLiteral("LabelSubtono2"), QStringLiteral("Sub Tono:"), 120, 2280);
    Text3 = crear<EntradaFiltrada>(Frame3, QStringLiteral("Text3"), 1080, 2220, 1080, 360);
    Command2 = boton(Frame3, QStringLiteral("Command2"), QStringLiteral("Aceptar"), 120, 3840, 1080);
    Command4 = boton(Frame3, QStringLiteral("Command4"), QStringLiteral("Eliminar"), 1320, 3840, 1080);
    Command3 = boton(Frame3, QStringLiteral("Command3"), QStringLiteral("Cancelar"), 2520, 3840, 1080);

    // The frequency boxes: key filter and the check on leaving them.
    for (QLineEdit *caja : {Frec_new, Text5}) {
        caja->installEventFilter(this);
        // With no context menu, the menu's paste and cut cannot get past the key filter and the
        // length limit.
        caja->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // Each frequency box's limit follows its uplink band as the choice changes.
    connect(Combo1, &QComboBox::currentTextChanged, this, [this](const QString &b) { limiteNuevo_ = limitePara(b); });
    connect(Combo8, &QComboBox::currentTextChanged, this, [this](const QString &b) { limiteEdicion_ = limitePara(b); });
    connect(Command1, &QPushButton::clicked, this, &Form11::Command1_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &Form11::List1_DblClick);
    connect(Command2, &QPushButton::clicked, this, &Form11::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &Form11::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &Form11::Command3_Click);
    AjustarDialogoAPantalla(p_, this);

    // Runs after the connections, so filling the band boxes reaches the limit lambdas.
    Form_Load();
}

Form11::~Form11() = default;

void Form11::Form_Load() {
    Frame3->hide();
    // Raised so that, when shown, the edit frame draws above the list frame it shares its place
    // with.
    Frame3->raise();
    llenarLista(true);
    Text1->clear();
    Frec_new->clear();
    Text4->clear();
    Combo1->clear();
    Combo1->addItems(kBandas);
    // Setting "2m" fires currentTextChanged, which sets limiteNuevo_ to 7.
    elegir(Combo1, QStringLiteral("2m"));
    Combo2->clear();
    Combo2->addItems(kBandas);
    elegir(Combo2, QStringLiteral("70cm"));
    Combo3->clear();
    Combo3->addItems(kModos);
    elegir(Combo3, QStringLiteral("FM"));
}

// Fills the list from the file: as six-field items when the window loads, else as the lines
// stand (a line with nothing after its fourth ";" gets one blank there). Blank lines are left
// out; a hand-broken line is listed as it stands so that a rewrite keeps it.
void Form11::llenarLista(bool comoSeisCampos) {
    List1->clear();
    const QString ruta = p_.ruta(kArchivo);
    const auto lineas = rt::leerLineas(ruta);
    // A missing file leaves the list empty with no message; only a file that exists but cannot be
    // read is reported.
    if (!lineas) {
        if (QFileInfo::exists(ruta))
            mensaje(p_.dialogos(), QStringLiteral("No se pudo leer ") + kArchivo);
        return;
    }
    QStringList lista;
    for (const QString &l : *lineas) {
        if (l.trimmed().isEmpty())
            continue;
        QString item = l;
        if (const auto s = LeerSatelite(l)) {
            if (comoSeisCampos)
                item = linea(s->nombre, s->subida, s->bajada, s->modo,
                             s->subtono.isEmpty() ? QStringLiteral(" ") : s->subtono, s->frecuencia);
            else if (l.endsWith(';') && l.count(';') == 4)
                item = l + ' ';
        }
        // Each item goes in at the position PosicionOrdenada gives, so the list order comes from
        // that function, not from the file.
        lista.insert(PosicionOrdenada(lista, item), item);
    }
    List1->addItems(lista);
}

// The texts in display order; editing and deleting write exactly these back as the whole file.
QStringList Form11::items() const {
    QStringList l;
    for (int i = 0; i < List1->count(); ++i)
        l << List1->item(i)->text();
    return l;
}

void Form11::elegir(QComboBox *c, const QString &valor) {
    // Only an exact, case-sensitive match counts as a choice already there.
    int i = c->findText(valor, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) { // a hand-edited value that is not among the choices is kept, not lost
        c->addItem(valor);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

int Form11::limiteFrecuencia(const QLineEdit *caja) const {
    return caja == Text5 ? limiteEdicion_ : limiteNuevo_;
}

bool Form11::eventFilter(QObject *obj, QEvent *ev) {
    auto *caja = qobject_cast<QLineEdit *>(obj);
    // Anything but the two frequency boxes goes to the dialog's own filter.
    if (caja != Frec_new && caja != Text5)
        return QDialog::eventFilter(obj, ev);
    if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        // Returning true swallows the key, so paste and cut by keyboard never reach the box.
        if (k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Cut))
            return true;
        const QString t = k->text();
        if (t.isEmpty() || !t[0].isPrint())
            return false; // Backspace, Delete, arrows, Tab, Enter
        if (teclaFrecuencia(t[0]).isNull())
            return true;
        // The typed character would replace the selection, so the limit is tested on the text that
        // would remain: with limit 7 and seven characters, a key is refused; with three of them
        // selected, 4 < 7 lets it through.
        return caja->text().size() - caja->selectedText().size() >= limiteFrecuencia(caja);
    }
    if (ev->type() == QEvent::FocusOut) {
        const auto razon = static_cast<QFocusEvent *>(ev)->reason();
        // Focus lost to another window or to a popup opening is not a departure from the box, so
        // no check runs then.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) {
            if (caja == Frec_new)
                Frec_new_LostFocus();
            else
                Text5_LostFocus();
        }
    }
    return QDialog::eventFilter(obj, ev);
}

bool Form11::verificarFrecuencia(QLineEdit *caja, const QString &banda) {
    // An empty box passes, and so does a check started while another one's warning is up.
    if (caja->text().isEmpty() || verificando_)
        return true;
    // A format error is reported before a range error; the range is checked only on a well-formed
    // frequency.
    QString error = ErrorFormatoFrecuencia(caja->text(), banda);
    if (error.isEmpty())
        error = ErrorRangoFrecuencia(caja->text(), banda);
    if (error.isEmpty())
        return true;
    // The flag is held around the warning because the message box takes the focus, which makes the
    // box lose it again and would re-enter this check.
    verificando_ = true;
    aviso(p_.dialogos(), error);
    verificando_ = false;
    // The focus goes back once the change of focus in progress has ended.
    QTimer::singleShot(0, caja, [caja] { caja->setFocus(); });
    return false;
}

void Form11::Frec_new_LostFocus() { verificarFrecuencia(Frec_new, Combo1->currentText()); }
void Form11::Text5_LostFocus() { verificarFrecuencia(Text5, Combo8->currentText()); }

// A ";" would shift the fields of the line.
bool Form11::rechazaPuntoYComa(QLineEdit *nombre, QLineEdit *frecuencia, QLineEdit *subtono) {
    // Name, frequency, then sub-tone; the first box holding a ";" gets the focus.
    for (QLineEdit *caja : {nombre, frecuencia, subtono})
        if (caja->text().contains(';')) {
            aviso(p_.dialogos(), QStringLiteral("No se puede usar \";\" en los datos del Satélite!"));
            caja->setFocus();
            return true;
        }
    return false;
}

bool Form11::guardarLista(const QStringList &lineas) {
    QString error;
    if (rt::escribirLineas(p_.ruta(kArchivo), lineas, false, &error))
        return true;
    mensaje(p_.dialogos(), QStringLiteral("No se pudo guardar ") + kArchivo + QStringLiteral(":\r\n") + error);
    return false;
}

void Form11::Command1_Click() {
    // Upper-cased first, so the duplicate check and the file both see the upper-case name.
    Text1->setText(rt::mayusculasCp1252(Text1->text()));
    if (Text1->text().trimmed().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Falta el nombre del Satélite!"));
        Text1->setFocus();
        return;
    }
    if (rechazaPuntoYComa(Text1, Frec_new, Text4))
        return;
    // Uplink and downlink in the same band are refused.
    if (Combo1->currentText() == Combo2->currentText()) {
        aviso(p_.dialogos(), QStringLiteral("Banda de Subida igual a la de Bajada ?"));
        Combo2->setFocus();
        return;
    }
    // Only the format is checked on adding; the range is checked when the box is left.
    if (!Frec_new->text().isEmpty()) {
        const QString error = ErrorFormatoFrecuencia(Frec_new->text(), Combo1->currentText());
        if (!error.isEmpty()) {
            aviso(p_.dialogos(), error);
            Frec_new->setFocus();
            return;
        }
    }
    // A name already on the list is refused, compared with the text before each item's first ";".
    for (const QString &item : items())
        if (nombreDe(item) == Text1->text()) {
            aviso(p_.dialogos(), QStringLiteral("el satélite ") + Text1->text() + QStringLiteral(" ya está en la lista!"));
            return;
        }
    // The new line goes after the lines as they stand in the file.
    const QString ruta = p_.ruta(kArchivo);
    QStringList lineas;
    // A missing file starts an empty list; an unreadable one stops the add.
    if (QFileInfo::exists(ruta)) {
        const auto leidas = rt::leerLineas(ruta);
        if (!leidas) {
            mensaje(p_.dialogos(), QStringLiteral("No se pudo leer ") + kArchivo);
            return;
        }
        lineas = *leidas;
    }
    // Empty frequency and sub-tone are written as one blank each, so no field of the line is left
    // empty.
    if (Frec_new->text().isEmpty())
        Frec_new->setText(QStringLiteral(" "));
    if (Text4->text().isEmpty())
        Text4->setText(QStringLiteral(" "));
    lineas << linea(Text1->text(), Combo1->currentText(), Combo2->currentText(), Combo3->currentText(),
                    Text4->text(), Frec_new->text());
    if (!guardarLista(lineas))
        return;
    CargarSatelites(p_);
    // The refilled list can hold another satellite at the remembered position: an open edit
    // frame is closed so that saving or deleting can never hit the wrong line.
    Frame3->hide();
    llenarLista(false);
    Text1->clear();
    Frec_new->clear();
}

void Form11::List1_DblClick() {
    // Nothing happens when no row is current.
    const int pos = List1->currentRow();
    if (pos < 0)
        return;
    // The choices are rebuilt on every open, since elegir may have added values from the previous
    // satellite.
    Combo8->clear();
    Combo8->addItems(kBandas);
    Combo7->clear();
    Combo7->addItems(kBandas);
    Combo6->clear();
    Combo6->addItems(kModos);
    elegir(Combo6, QStringLiteral("FM"));
    Text3->setText(QStringLiteral(" "));
    // The hidden label holds the row being edited; posicionAbierta reads it back.
    Label2->setText(QString::number(pos));
    const Satelite s = partir(List1->item(pos)->text());
    // The edit box's limit is set from the line's own uplink band before the frequency is shown.
    limiteEdicion_ = limitePara(s.subida);
    Text2->setText(s.nombre);
    elegir(Combo8, s.subida);
    elegir(Combo7, s.bajada);
    elegir(Combo6, s.modo);
    Text3->setText(s.subtono);
    Text5->setText(s.frecuencia); // a frequency of blanks only is none: the box stays empty
    Frame3->show();
}

// The list position of the satellite open in the edit frame; -1 when none is open.
int Form11::posicionAbierta() const {
    bool ok = false;
    const int pos = Label2->text().toInt(&ok);
    // -1 when the frame is closed, the label is not a number, or the row lies beyond the list;
    // with 5 items, a stored 5 gives -1.
    return Frame3->isHidden() || !ok || pos < 0 || pos >= List1->count() ? -1 : pos;
}

void Form11::Command2_Click() {
    const int pos = posicionAbierta();
    if (pos < 0)
        return;
    Text2->setText(rt::mayusculasCp1252(Text2->text()));
    if (Text2->text().trimmed().isEmpty()) {
        aviso(p_.dialogos(), QStringLiteral("Falta el nombre del Satélite!"));
        Text2->setFocus();
        return;
    }
    if (rechazaPuntoYComa(Text2, Text5, Text3))
        return;
    // A change is held to the add's rules: a frequency in its band's format and a name that no
    // other satellite has (a look-up by name finds only the first line).
    if (!Text5->text().trimmed().isEmpty()) {
        const QString error = ErrorFormatoFrecuencia(Text5->text(), Combo8->currentText());
        if (!error.isEmpty()) {
            aviso(p_.dialogos(), error);
            Text5->setFocus();
            return;
        }
    }
    // The satellite's own row is skipped, so keeping its name is allowed.
    for (int i = 0; i < List1->count(); ++i)
        if (i != pos && nombreDe(List1->item(i)->text()) == Text2->text()) {
            aviso(p_.dialogos(), QStringLiteral("el satélite ") + Text2->text() + QStringLiteral(" ya está en la lista!"));
            return;
        }
    if (Text3->text().isEmpty())
        Text3->setText(QStringLiteral(" "));
    if (Text5->text().isEmpty())
        Text5->setText(QStringLiteral(" "));
    // Only the open row changes; the file is rewritten whole from the list, in list order.
    QStringList lista = items();
    lista[pos] = linea(Text2->text(), Combo8->currentText(), Combo7->currentText(), Combo6->currentText(),
                       Text3->text(), Text5->text());
    if (!guardarLista(lista))
        return;
    // The list item changes only after the file was saved.
    List1->item(pos)->setText(lista[pos]);
    Frame3->hide();
    hide();
    CargarSatelites(p_);
}

void Form11::Command4_Click() {
    const int pos = posicionAbierta();
    if (pos < 0)
        return;
    // Nothing is removed unless the operator answers yes.
    if (!preguntaSiNo(p_.dialogos(), QStringLiteral("Elimina Satélite ") + Text2->text() + QStringLiteral("?")))
        return;
    QStringList lista = items();
    lista.removeAt(pos);
    if (!guardarLista(lista))
        return;
    Frame3->hide();
    CargarSatelites(p_);
    // Refilled with lines as they stand, so a hand-broken line stays as it was written.
    llenarLista(false);
}

void Form11::Command3_Click() {
    // Closes without saving; the edit frame's boxes are reset on the next double click.
    Frame3->hide();
    hide();
}

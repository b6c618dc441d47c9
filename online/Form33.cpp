/*
 * Builds the lookup result window and wires its copy buttons. Each button disables itself and
 * writes its hidden label's text into the main window's Obs or Text2 field, so the labels must be
 * filled before a click. ponerTexto keeps the CR LF text for texto() and shows it with LF line
 * ends, using the wrap mode AjusteDeLineas picks. Esc is caught both on the children, through the
 * event filter, and on the dialog itself, and both paths go to Form_KeyDown.
 */
#include "Form33.h"

#include "Consultas.h"
#include "app/Controles.h"
#include "app/Programa.h"
#include "mainwindow/Form1.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace controles;

// The main window becomes the parent only once it is loaded; otherwise the dialog has none.
Form33::Form33(Programa &p) : QDialog(p.form1Cargado() ? &p.form1() : nullptr), p_(p) {
    setObjectName(QStringLiteral("Form33"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Text1 = crear<QPlainTextEdit>(this, QStringLiteral("Text1"), 240, 240, 5295, 3375);
    Frame1 = marco(this, QStringLiteral("Frame1"), QStringLiteral("Agregar a Obs."), 5760, 240, 1935, 1575);
    Command1 = boton(Frame1, QStringLiteral("Command1"), QStringLiteral("Nombre"), 240, 360, 1455, 420);
    Command2 = boton(Frame1, QStringLiteral("Command2"), QStringLiteral("eMail"), 240, 900, 1455, 420);
    Frame2 = marco(this, QStringLiteral("Frame2"), QStringLiteral("Agregar"), 5760, 1920, 1935, 975);
    Command4 = boton(Frame2, QStringLiteral("Command4"), QStringLiteral("Grilla"), 240, 360, 1455, 420);
    Label1 = etiqueta(this, QStringLiteral("Label1"), QString(), 0, 0, 15, 15);
    Label2 = etiqueta(this, QStringLiteral("Label2"), QString(), 0, 0, 15, 15);
    Label3 = etiqueta(this, QStringLiteral("Label3"), QString(), 0, 0, 15, 15);
    for (QLabel *l : {Label1, Label2, Label3}) {
        l->setTextFormat(Qt::PlainText);
        l->hide();
    }
    // First in the tab order.
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command4);
    for (QPushButton *b : {Command1, Command2, Command4}) {
        // No button becomes the default, so Enter in the text box presses none of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // Only the children that exist at this point are filtered; a widget added later gets no Esc
    // handling through this filter.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    setFixedHeight(3855 / 15);
    // Applies the default outer width: (5835 - 2 × 60) / 15 = 381 pixels.
    ponerAnchoExterior(anchoExterior_);
}

void Form33::ponerTexto(const QString &t) {
    texto_ = t;
    QString visible = t;
    visible.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setWordWrapMode(AjusteDeLineas(visible));
    Text1->setPlainText(visible);
}

void Form33::ponerAnchoExterior(int twips) {
    anchoExterior_ = twips;
    // The border on both sides is taken off before twips become pixels, and the width never goes
    // below 1.
    setFixedWidth(qMax(1, (twips - 2 * kBordeTwips) / 15));
}

void Form33::Command1_Click() {
    Command1->setEnabled(false);
    // The name line carries its CR LF, which is removed before it replaces the Obs text.
    p_.form1().Obs->setText(Label1->text().remove(QStringLiteral("\r\n")));
}

void Form33::Command2_Click() {
    Command2->setEnabled(false);
    p_.form1().Obs->setText(Label2->text().remove(QStringLiteral("\r\n")));
}

void Form33::Command4_Click() {
    Command4->setEnabled(false);
    // The grid locator is kept bare, so it goes in unchanged.
    p_.form1().Text2->setText(Label3->text());
}

bool Form33::Form_KeyDown(int tecla) {
    // 27 is Esc's key code; any other key is left to the normal handling.
    if (tecla != 27)
        return false;
    reject(); // hides the window; the lookup that showed it goes on
    return true;
}

bool Form33::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
        return Form_KeyDown(27);
    return QDialog::eventFilter(o, e);
}

void Form33::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        Form_KeyDown(27);
        return;
    }
    QDialog::keyPressEvent(e);
}

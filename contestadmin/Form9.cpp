/*
 * Runs the Cabrillo header dialog: a box for the own call, boxes for name, address lines and
 * e-mail, category lists, and a text area that holds the QSO lines. Each time the dialog is shown,
 * Form_Activate resets the lists to their defaults and refills the name, address and e-mail boxes
 * from datos.cbr. The Cabrillo button first saves those boxes back to datos.cbr, then checks the
 * call and the name. It then puts a fresh header in front of the text area, asks where to save,
 * writes the log and reports any QSO lines without a frequency. Closing the window through the
 * close box unloads the dialog through Programa, while a successful export only hides it.
 */
#include "Form9.h"
#include "mainwindow/Disposicion.h"

#include "Cabrillo.h"
#include "app/EntradaFiltrada.h"
#include "LecturaTexto.h"
#include "app/Controles.h"
#include "app/Programa.h"
#include "platform/Runtime.h"
#include "platform/AbrirYGuardar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {
// Keeps only what a callsign may hold, upper-cased: letters, digits, "/" and "?". Every other key
// gives a null character, so 'k' becomes 'K' and '-' is dropped.
QChar teclaSenal(QChar c) {
    const QChar u = c.toUpper();
    const bool letra = u >= u'A' && u <= u'Z';
    const bool digito = u >= u'0' && u <= u'9';
    return (letra || digito || u == u'/' || u == u'?') ? u : QChar();
}

// A header value: what arrives goes in as typed (a tab or a line break would split its line).
QLineEdit *caja(QWidget *padre, const QString &nombre, int x, int y, int w) {
    // The height of 315 matches the lists made by lista(). The limit of 100 characters is the same
    // one Form_Activate applies to each line read from datos.cbr.
    auto *c = controles::crear<EntradaFiltrada>(padre, nombre, x, y, w, 315);
    c->setMaxLength(100);
    return c;
}

QComboBox *lista(QWidget *padre, const QString &nombre, int x, int y, int w) {
    return controles::crear<QComboBox>(padre, nombre, x, y, w, 315);
}

// Signals are blocked while the list is refilled, so Combo1 does not run Combo1_Click on every
// cleared or added item. Form_Activate calls Combo1_Click itself once all the lists are filled.
// When the initial value is not in the list, indexOf gives -1 and no item is selected.
void llenar(QComboBox *c, const QStringList &valores, const QString &inicial) {
    c->blockSignals(true);
    c->clear();
    c->addItems(valores);
    c->setCurrentIndex(static_cast<int>(valores.indexOf(inicial)));
    c->blockSignals(false);
}
} // namespace

Form9::Form9(Programa &p) : p_(p) {
    using namespace controles;
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Encabezado"));
    setFixedSize(760, 600);

    const struct {
        const char *texto;
        int x, y, w;
    } cap[kEtiquetas] = {
        {"Mi Señal Distintiva", 120, 120, 2400}, {"Nombre", 120, 720, 2400},      {"Domicilio", 120, 1320, 2400},
        {"Correo electrónico", 120, 2640, 2400}, {"Concurso", 5400, 120, 2400},   {"Operadores", 5400, 2640, 2400},
        {"Categoría", 5400, 720, 1600},          {"Potencia", 7200, 720, 1600},   {"Bandas", 9000, 720, 1500},
        {"Modo", 5400, 1320, 1600},              {"Category Overlay", 7200, 1320, 2400},
    };
    // Each caption comes from the cap table at the same index, so Label2[5] is the "Operadores"
    // caption that Combo1_Click enables and disables.
    for (int i = 0; i < kEtiquetas; ++i)
        Label2[i] = etiqueta(this, QStringLiteral("Label2_%1").arg(i), QString::fromUtf8(cap[i].texto), cap[i].x,
                             cap[i].y, cap[i].w, 255);

    // Text1 uses the callsign key filter instead of caja(), so its max length and geometry are set
    // by hand. setGeometry takes pixels, so the values are divided by 15: 120 and 375 become 8 and
    // 25.
    Text1 = new EntradaFiltrada(this, teclaSenal);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(120 / 15, 375 / 15, 2400 / 15, 315 / 15);
    Text2 = caja(this, QStringLiteral("Text2"), 120, 975, 5000);
    Text4 = caja(this, QStringLiteral("Text4"), 120, 1575, 5000);
    Text5 = caja(this, QStringLiteral("Text5"), 120, 1935, 5000);
    Text6 = caja(this, QStringLiteral("Text6"), 120, 2295, 5000);
    Text7 = caja(this, QStringLiteral("Text7"), 120, 2895, 5000);
    Text3 = caja(this, QStringLiteral("Text3"), 5400, 375, 5800);
    Combo1 = lista(this, QStringLiteral("Combo1"), 5400, 975, 1700);
    Combo2 = lista(this, QStringLiteral("Combo2"), 7200, 975, 1700);
    Combo3 = lista(this, QStringLiteral("Combo3"), 9000, 975, 1500);
    Combo4 = lista(this, QStringLiteral("Combo4"), 5400, 1575, 1700);
    Combo5 = lista(this, QStringLiteral("Combo5"), 7200, 1575, 2200);
    Text9 = caja(this, QStringLiteral("Text9"), 5400, 2895, 5800);
    // The operators caption and box start disabled. Combo1_Click enables them only while the
    // operator category is MULTI-OP.
    Label2[5]->setEnabled(false);
    Text9->setEnabled(false);

    Text8 = crear<QPlainTextEdit>(this, QStringLiteral("Text8"), 120, 3420, 11160, 4920);
    Text8->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text8->setLineWrapMode(QPlainTextEdit::NoWrap);

    Command1 = boton(this, QStringLiteral("Command1"), QStringLiteral("Cabrillo"), 9480, 8460, 1800, 420);
    // Without this, pressing Enter in any box could trigger the export as the dialog's default
    // button.
    Command1->setAutoDefault(false);

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Tab moves down the left column (call, name, the three address lines, e-mail) and only then
    // to the contest box on the right.
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, Text6);
    setTabOrder(Text6, Text7);
    setTabOrder(Text7, Text3);
    AjustarDialogoAPantalla(p_, this);
}

Form9::~Form9() = default;

void Form9::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Form_Activate();
}

// Only an accepted close unloads the dialog. Command1_Click uses hide(), which does not go through
// here.
void Form9::closeEvent(QCloseEvent *e) {
    QDialog::closeEvent(e);
    if (e->isAccepted())
        p_.descargarForm9(); // the close box unloads the dialog
}

// Runs on every show, so the category choices of an earlier show are not kept: each list returns
// to its default, such as SINGLE-OP or LOW. When datos.cbr is missing, the name and address boxes
// keep whatever they already hold.
void Form9::Form_Activate() {
    Text1->setText(senalConcurso);
    llenar(Combo1, CategoriasOperador(), QStringLiteral("SINGLE-OP"));
    llenar(Combo2, CategoriasPotencia(), QStringLiteral("LOW"));
    llenar(Combo3, CategoriasBanda(), QStringLiteral("ALL"));
    llenar(Combo4, CategoriasModo(), QStringLiteral("SSB"));
    llenar(Combo5, CategoriasOverlay(), QStringLiteral("CLASSIC"));
    Combo1_Click();
    const QString datos = p_.ruta(QStringLiteral("datos.cbr"));
    if (!QFileInfo::exists(datos))
        return;
    QString error;
    const auto lineas = LeerLineasTexto(datos, &error);
    if (!lineas) {
        mensaje(p_.dialogos(), QStringLiteral("No se pudo leer datos.cbr:\r\n") + error);
        return;
    }
    QLineEdit *cajas[] = {Text2, Text4, Text5, Text6, Text7};
    for (int i = 0; i < 5 && i < lineas->size(); ++i)
        cajas[i]->setText(lineas->at(i).left(100));
}

void Form9::Combo1_Click() {
    const bool multi = Combo1->currentText() == QLatin1String("MULTI-OP");
    Label2[5]->setEnabled(multi);
    Text9->setEnabled(multi);
}

// datos.cbr is written before the checks, so a press refused for a missing call or name still
// remembers the fields. Its error is reported only after the log itself is saved.
void Form9::Command1_Click() {
    Dialogs &d = p_.dialogos();
    // A datos.cbr that cannot be written (the program folder's disk full) does not stop the
    // export: the log is written and the operator told that the fields were not remembered.
    QString errorDatos;
    rt::escribirLineas(p_.ruta(QStringLiteral("datos.cbr")),
                       {Text2->text(), Text4->text(), Text5->text(), Text6->text(), Text7->text()}, false,
                       &errorDatos);
    if (Text1->text().isEmpty()) {
        aviso(d, QStringLiteral("Falta su Señal Distintiva!"));
        Text1->setFocus();
        return;
    }
    if (Text2->text().isEmpty()) {
        aviso(d, QStringLiteral("Falta su Nombre!"));
        Text2->setFocus();
        return;
    }
    EncabezadoCabrillo e;
    e.callsign = Text1->text();
    e.contest = Text3->text();
    e.operador = Combo1->currentText();
    e.potencia = Combo2->currentText();
    e.banda = Combo3->currentText();
    e.modo = Combo4->currentText();
    e.overlay = Combo5->currentText();
    e.operadores = Text9->text();
    e.nombre = Text2->text();
    e.domicilio1 = Text4->text();
    e.domicilio2 = Text5->text();
    e.domicilio3 = Text6->text();
    e.email = Text7->text();
    e.version = p_.VersionPrograma;

    // A header put in front by an earlier press is replaced, not repeated.
    QString cuerpo = Text8->toPlainText();
    if (cuerpo.startsWith(QLatin1String("START-OF-LOG:"))) {
        // Example: a text that starts "START-OF-LOG: ...\n...\nCREATED-BY: x\nQSO: ..." keeps only
        // the part from "QSO:" on. When the CREATED-BY line is the last line, the body becomes
        // empty. When no CREATED-BY line is found, the old header stays in the body.
        const qsizetype fin = cuerpo.indexOf(QLatin1String("\nCREATED-BY:"));
        if (fin >= 0) {
            const qsizetype salto = cuerpo.indexOf(u'\n', fin + 1);
            cuerpo = salto < 0 ? QString() : cuerpo.mid(salto + 1);
        }
    }
    Text8->setPlainText(CabeceraCabrillo(e).join(u'\n') + u'\n' + cuerpo);

    QString ruta;
    // Cancelling or an empty name ends the click, leaving the new header in the text area.
    // Answering No to the overwrite question opens the save dialog again.
    for (;;) {
        const auto elegido = d.saveFile(QStringLiteral("Exportar a Cabrillo ..."), QStringLiteral("CABRILLO (*.log)"));
        if (!elegido || elegido->isEmpty())
            return;
        ruta = *elegido;
        if (!QFileInfo::exists(ruta))
            break;
        const QString pregunta =
            QStringLiteral("El archivo \r\n") + ruta + QStringLiteral("\r\nya existe!\r\n\r\nsobregraba?");
        if (d.message(pregunta, MsgStyle::Question, MsgButtons::YesNo, {}, MsgResult::No) == MsgResult::Yes)
            break;
    }
    QString error;
    const QStringList lineas = LineasArchivoCabrillo({}, Text8->toPlainText());
    // On a write failure the dialog stays open with its text, so the operator can try again.
    if (!rt::escribirLineas(ruta, lineas, false, &error)) {
        mensaje(d, QStringLiteral("No se pudo guardar ") + ruta + QStringLiteral("\r\n") + error);
        return;
    }
    if (!errorDatos.isEmpty())
        aviso(d, QStringLiteral("No se pudo guardar datos.cbr: el nombre, el domicilio y el correo electrónico "
                                "no quedan recordados para la próxima vez.\r\n") +
                     errorDatos);
    // Lines of a QSO with neither band nor kHz stored keep a blank frequency, which the format
    // refuses: the operator is told how many the file holds.
    QString sinFrecuencia;
    // Zero lines adds no sentence to the message, one line uses the singular wording, and more
    // lines use the count with the plural wording.
    if (const int n = LineasQSOSinFrecuencia(lineas); n == 1)
        sinFrecuencia = QStringLiteral("1 línea QSO sin frecuencia (banda desconocida): complétela antes de enviar "
                                          "el log.\r\n");
    else if (n > 1)
        sinFrecuencia = QString::number(n) + QStringLiteral(" líneas QSO sin frecuencia (banda desconocida): "
                                                               "complételas antes de enviar el log.\r\n");
    if (d.message(ruta + QStringLiteral("\r\nGuardado!\r\n") + sinFrecuencia + QStringLiteral("\r\nDesea verlo?"),
                  MsgStyle::Exclamation, MsgButtons::YesNo, {}, MsgResult::No) == MsgResult::Yes)
        AbrirDireccion(p_.escritorio(), p_.dialogos(), QUrl::fromLocalFile(ruta));
    // Hides without unloading, so the dialog's contents are still there if it is shown again.
    hide();
}

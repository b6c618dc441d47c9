/*
 * Edits the seven contest macros in a fixed-size dialog beside a legend of the tokens they may
 * contain. Each show made by code runs Form_Activate, which reloads TextoMacro from the file into
 * the boxes. Aceptar writes the boxes back through GuardarMacros, and the panic button restores
 * and writes the defaults. Every way of leaving sets Programa::MacrosEditadas, which the contest
 * window reads to skip its own opening step once.
 */
#include "Form20.h"
#include "mainwindow/Disposicion.h"

#include "AjustesCW.h"
#include "app/Controles.h"
#include "app/EntradaFiltrada.h"
#include "app/Programa.h"
#include "platform/Runtime.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

Form20::Form20(Programa &p, QWidget *padre) : QDialog(padre), p_(p) {
    using namespace controles;
    setObjectName(QStringLiteral("Form20"));
    setWindowTitle(QStringLiteral("Macros CW"));
    // 640 by 312 pixels.
    setFixedSize(9600 / 15, 4680 / 15);

    Frame1 = marco(this, QStringLiteral("Frame1"), QStringLiteral("Variables"), 120, 60, 3720, 3660);
    // Row 5 is skipped, so Label2[5] and Label3[5] stay null; Form_Activate fills exactly these
    // rows.
    for (int i : {0, 1, 2, 3, 4, 6, 7}) {
        const int y = 300 + i * 420;
        Label2[i] = etiqueta(Frame1, QStringLiteral("Label2_%1").arg(i), QString(), 120, y, 2280, 330);
        Label3[i] = etiqueta(Frame1, QStringLiteral("Label3_%1").arg(i), QString(), 2460, y, 1140, 330);
    }
    Frame2 = marco(this, QStringLiteral("Frame2"), QStringLiteral("Macros"), 3960, 60, 5520, 3660);
    for (int i = 0; i < 7; ++i) {
        const int y = 300 + i * 480;
        Label1[i] = etiqueta(Frame2, QStringLiteral("Label1_%1").arg(i), QStringLiteral("F%1").arg(i + 1), 120, y + 30,
                             420, 330);
        // Free text, as typed however it arrives (a tab or a line break would split the file's line).
        Text1[i] = crear<EntradaFiltrada>(Frame2, QStringLiteral("Text1_%1").arg(i), 600, y, 4800, 390);
    }
    Command3 = boton(this, QStringLiteral("Command3"), QStringLiteral("Botón de Pánico (macros default)"), 120, 3900,
                     3720, 480);
    Command1 = boton(this, QStringLiteral("Command1"), QStringLiteral("Aceptar"), 5760, 3900, 1740, 480);
    Command2 = boton(this, QStringLiteral("Command2"), QStringLiteral("Cancelar"), 7740, 3900, 1740, 480);
    // With no auto-default button, Enter in a box presses nothing; keyPressEvent also swallows it.
    for (QPushButton *b : {Command1, Command2, Command3})
        b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    AjustarDialogoAPantalla(p_, this);
}

void Form20::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Only a show made by the program reloads; one coming from the window system keeps the boxes'
    // edits.
    if (!e->spontaneous())
        Form_Activate();
}

void Form20::Form_Activate() {
    const std::pair<int, std::pair<const char *, const char *>> leyenda[] = {
        {0, {"VARIABLES:", ""}},
        {1, {"Mi Señal Distintiva:", "#MISD#"}},
        {2, {"Su Señal Distintiva:", "#SUSD#"}},
        {3, {"Serie Enviada:", "#SERIE#"}},
        {4, {"RST:", "#RST#"}},
        {6, {"Subir velocidad 4ppm:", ">"}},
        {7, {"Bajar velocidad 4ppm:", "<"}}};
    for (const auto &[fila, textos] : leyenda) {
        Label2[fila]->setText(QString::fromUtf8(textos.first));
        Label3[fila]->setText(QString::fromUtf8(textos.second));
    }
    QString error;
    // A missing file is created with the defaults; an unreadable one leaves the defaults in memory
    // and is reported. Either way the boxes then show TextoMacro.
    if (!LeerMacros(p_, &error))
        aviso(p_.dialogos(), error);
    for (int i = 0; i < 7; ++i)
        Text1[i]->setText(p_.TextoMacro[i]);
    Text1[0]->setFocus();
}

bool Form20::guardar() {
    QString error;
    if (GuardarMacros(p_, &error))
        return true;
    aviso(p_.dialogos(), QStringLiteral("No se pudo guardar el archivo de macros macros_concurso_3.cfg:\n") + error +
                             QStringLiteral("\nSe conserva el archivo anterior."));
    return false;
}

void Form20::Command1_Click() {
    // The copy lets a failed write restore memory to match the file still on disk.
    const std::array<QString, 7> anteriores = p_.TextoMacro;
    for (int i = 0; i < 7; ++i) // kept as the file can hold them
        p_.TextoMacro[i] = rt::deCp1252(rt::aCp1252(Text1[i]->text()));
    if (!guardar()) {
        p_.TextoMacro = anteriores;
        return;
    }
    p_.MacrosEditadas = true;
    accept();
}

void Form20::Command2_Click() {
    // Even Cancel sets the flag, so the contest window skips its reload when it becomes active
    // again.
    p_.MacrosEditadas = true;
    reject();
}

void Form20::Command3_Click() {
    p_.TextoMacro = MacrosPorDefecto();
    for (int i = 0; i < 7; ++i)
        Text1[i]->setText(p_.TextoMacro[i]);
    // A failed write is reported by guardar; the defaults stay in the boxes and in TextoMacro.
    guardar();
}

void Form20::Form_KeyDown(int tecla) {
    if (tecla != Qt::Key_Escape)
        return;
    p_.MacrosEditadas = true;
    // Closes with the same outcome as Cancelar.
    done(QDialog::Rejected);
}

void Form20::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        Form_KeyDown(e->key());
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return; // no default button
    QDialog::keyPressEvent(e);
}

void Form20::closeEvent(QCloseEvent *e) {
    // Closing by the title bar also sets the flag, like the other ways out.
    p_.MacrosEditadas = true;
    QDialog::closeEvent(e);
}

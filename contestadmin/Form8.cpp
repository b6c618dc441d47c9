/*
 * Runs the contest manager. LlenarLista fills the table from ListarConcursos. Command1_Click
 * creates a contest by storing one record that carries its name and serial type, and
 * ListView1_DblClick opens an existing one. Both then fill the contest window's labels and call
 * mostrarConcurso, which runs that window modally. A right-click passes through eventFilter to
 * ListView1_MouseDown and the popup, whose Borrar deletes every Tabla2 row of that log.
 * cabro_Click is the menu entry: it resets the contest window's controls, refills the list and
 * shows the manager.
 */
#include "Form8.h"
#include "mainwindow/Disposicion.h"

#include "Concursos.h"
#include "app/Controles.h"
#include "app/EntradaFiltrada.h"
#include "app/Programa.h"
#include "contest/Form4.h"
#include "contest/ListaConcurso.h"
#include "contest/RegistrosConcurso.h"
#include "logstore/BaseDatos.h"
#include "logstore/Estructura.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {
using controles::boton;
using controles::crear;
using controles::etiqueta;
using controles::marco;
} // namespace

Form8::Form8(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Logs de Concursos ..."));
    QFont fuente = font();
    fuente.setPointSize(9);
    setFont(fuente);
    // 7200 by 6300 twips gives a fixed 480 by 420 pixel window.
    setFixedSize(7200 / 15, 6300 / 15);
    Frame1 = marco(this, "Frame1", QStringLiteral("Existentes ..."), 120, 120, 6960, 3540);
    ListView1 = crear<QTreeWidget>(Frame1, "ListView1", 120, 330, 6720, 3090);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter goes on the viewport because mouse presses arrive there, not at the tree widget
    // itself.
    ListView1->viewport()->installEventFilter(this);
    Frame3 = marco(this, "Frame3", QStringLiteral("Crear uno nuevo ..."), 120, 3780, 6960, 2340);
    Label1 = etiqueta(Frame3, "Label1", QStringLiteral("Nombre"), 240, 360, 1200, 300);
    // The name goes in upper case within the code page, however it arrives.
    auto *nombre = new EntradaFiltrada(Frame3, [](QChar c) { return rt::mayusculaCp1252(c); });
    nombre->setObjectName(QStringLiteral("Text1"));
    nombre->setGeometry(240 / 15, 690 / 15, 3600 / 15, 420 / 15);
    Text1 = nombre;
    Frame2 = marco(Frame3, "Frame2", QStringLiteral("Tipo de Serie"), 4080, 300, 2640, 1200);
    Option1 = crear<QRadioButton>(Frame2, "Option1", 180, 330, 2300, 330);
    Option1->setText(QStringLiteral("Incremental"));
    // A new contest gets an incremental series unless "Fija" is picked.
    Option1->setChecked(true);
    Option2 = crear<QRadioButton>(Frame2, "Option2", 180, 720, 2300, 330);
    Option2->setText(QStringLiteral("Fija"));
    Command1 = boton(Frame3, "Command1", QStringLiteral("Aceptar"), 240, 1500, 1800, 480);
    Command1->setAutoDefault(false);
    mnuMenu = new QMenu(QStringLiteral("Menu"), this);
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuBorrar = mnuMenu->addAction(QStringLiteral("Borrar"));
    mnuBorrar->setObjectName(QStringLiteral("mnuBorrar"));

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    connect(mnuBorrar, &QAction::triggered, this, [this] { mnuBorrar_Click(); });
    // Return in the name box works like "Aceptar".
    connect(Text1, &QLineEdit::returnPressed, this, [this] { Command1_Click(); });
    AjustarDialogoAPantalla(p_, this);
}

Form8::~Form8() = default;

void Form8::LlenarLista() {
    ListView1->clear();
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("Nombref"), QStringLiteral("Nombre"), QStringLiteral("Tipo"),
                                QStringLiteral("QSOSs")});
    // Widths are in twips divided by 15. The zero width hides column 0, which holds the constant
    // "nombre2" in every row; name and type are read from columns 1 and 2.
    const QList<int> anchos = {0, 4000 / 15, 1500 / 15, 750 / 15};
    for (int i = 0; i < 4; ++i)
        ListView1->setColumnHidden(i, anchos[i] == 0);
    AjustarColumnas(ListView1, anchos, ZoomDe(this));
    QList<ResumenConcurso> lista;
    try {
        // On failure the list stays cleared, with only its headers shown.
        lista = ListarConcursos(p_);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    QList<QTreeWidgetItem *> filas;
    for (const ResumenConcurso &c : lista)
        filas << new QTreeWidgetItem(
            QStringList{QStringLiteral("nombre2"), c.nombre, c.tipo, QString::number(c.qsos)});
    ListView1->addTopLevelItems(filas);
}

void Form8::Command1_Click() {
    // The cleaned name is written back so the operator sees what gets stored. If cleaning leaves
    // nothing, the box keeps the focus and nothing is created.
    const QString nombre = NombreConcursoLimpio(Text1->text());
    Text1->setText(nombre);
    if (nombre.isEmpty()) {
        Text1->setFocus();
        return;
    }
    try {
        // A duplicate name is refused before anything is written.
        if (ExisteConcurso(p_, nombre)) {
            aviso(p_.dialogos(), QStringLiteral("Ya existe un concurso creado con el nombre ") + nombre +
                                     QStringLiteral("\r\n\r\nElija otro nombre!"));
            return;
        }
        const QString tipo = Option1->isChecked() ? QStringLiteral("Incremental") : QStringLiteral("Fija");
        p_.NombreConcursoNuevo = nombre;
        p_.TipoSerieConcurso = tipo;
        // Only the log name, PvO and Nombre_Sat fields are filled; the others stay empty strings.
        QStringList v(vcCantidad);
        v[vcNombreLog] = nombre;
        v[vcPvO] = nombre;
        v[vcNombreSat] = tipo;
        GuardarQSOConcurso(p_, v);
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
        return;
    }
    // An incremental series starts the sent exchange at "1" with Label4 at "0"; a fixed series
    // leaves both empty.
    hide();
    Form4 &f = p_.form4();
    f.Label2->setText(p_.NombreConcursoNuevo);
    f.Label3->setText(p_.TipoSerieConcurso);
    const bool incremental = p_.TipoSerieConcurso == QLatin1String("Incremental");
    f.RSE->setText(incremental ? QStringLiteral("1") : QString());
    f.Label4->setText(incremental ? QStringLiteral("0") : QString());
    mostrarConcurso();
}

void Form8::ListView1_DblClick() {
    QTreeWidgetItem *it = ListView1->currentItem();
    // A double-click with no selected item does nothing.
    if (!it || !it->isSelected())
        return;
    const QString nombre = it->text(1);
    const QString tipo = it->text(2);
    hide();
    Form4 &f = p_.form4();
    const QDateTime ahora = p_.reloj().localNow();
    f.Fecha->setText(ahora.toString(QStringLiteral("dd/MM/yyyy")));
    f.Hora->setText(ahora.toString(QStringLiteral("HH:mm")));
    try {
        CargarListaConcurso(p_, nombre);
    } catch (const ErrorBase &e) {
        f.ListView2->show();
        mensaje(p_.dialogos(), e.texto);
    }
    f.Label2->setText(nombre);
    f.Label3->setText(tipo);
    mostrarConcurso();
}

void Form8::mostrarConcurso() {
    // The main window is minimised only when it is already loaded. exec blocks until the contest
    // window closes; Form4 is unloaded afterwards only if it is still loaded and has set
    // descargaPendiente.
    if (p_.form1Cargado())
        p_.form1().showMinimized();
    Form4 &f = p_.form4();
    f.exec();
    if (p_.form4Cargado() && p_.form4().descargaPendiente)
        p_.descargarForm4();
}

void Form8::ListView1_MouseDown(Qt::MouseButton b, const QPoint &pos) {
    if (b != Qt::RightButton)
        return;
    // eventFilter has already made the item under the pointer current, so this acts on the row
    // that was clicked.
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    aBorrar_ = it->text(1);
    // The caption shows the name as it is: an "&" is no mnemonic.
    mnuBorrar->setText(QStringLiteral("Borrar ") + QString(aBorrar_).replace('&', QLatin1String("&&")));
    mnuMenu->popup(pos);
}

void Form8::mnuBorrar_Click() {
    const QString nombre = aBorrar_;
    if (nombre.isEmpty())
        return;
    // The question defaults to No, so accepting it by habit keeps the data.
    if (p_.dialogos().message(QStringLiteral("Elimina el concurso ") + nombre +
                                  QStringLiteral("?\r\n\r\nLos datos no se podrán recuperar!"),
                              MsgStyle::Question, MsgButtons::YesNo, {}, MsgResult::No) != MsgResult::Yes)
        return;
    try {
        // Deletes every row of that log. The list is rebuilt even when the delete fails.
        p_.base().ejecutar(QStringLiteral("DELETE FROM Tabla2 WHERE \"Nombre Log\"=?"), {nombre});
    } catch (const ErrorBase &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    LlenarLista();
}

bool Form8::eventFilter(QObject *o, QEvent *e) {
    if (o == ListView1->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        // Right presses are consumed so the tree doesn't handle them, and the other buttons pass
        // through. itemAt needs viewport coordinates, while the popup needs global ones.
        if (m->button() == Qt::RightButton) {
            if (QTreeWidgetItem *it = ListView1->itemAt(m->position().toPoint()))
                ListView1->setCurrentItem(it);
            ListView1_MouseDown(m->button(), m->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Form8::closeEvent(QCloseEvent *e) {
    QDialog::closeEvent(e);
    // Closing unloads the manager; the next menu step loads it afresh.
    Programa *p = &p_;
    // The unload is queued so it runs after this close event has returned, not while the dialog is
    // still inside its own handler.
    QMetaObject::invokeMethod(p, [p] { p->descargarForm8(); }, Qt::QueuedConnection);
}

void cabro_Click(Programa &p) {
    // The database structure is updated before anything in the contest window is reset.
    ActualizarEstructuraBase(p);
    p.SuspenderCambioModo = true;
    Form4 &f = p.form4();
    f.Combo1->clear();
    f.Combo1->addItems({"SSB", "FM", "CW", "DG"});
    f.Combo1->setCurrentIndex(0);
    Form8 &m = p.form8();
    m.Text1->clear();
    f.mhz->clear();
    f.mhz->addItems({"1", "3", "7", "14", "21", "28", "6", "2"});
    // Index 1 selects "3" from the frequency list above.
    f.mhz->setCurrentIndex(1);
    f.Text1->setText(QStringLiteral("650"));
    f.modelo->ponerEncabezados(ModeloConcurso::encabezados());
    f.anchosLista(ModeloConcurso::anchosIniciales());
    // The contest window's Text2 takes its text from the main window's Label2.
    f.Text2->setText(p.form1().Label2->text());
    m.LlenarLista();
    m.show();
    m.raise();
    m.activateWindow();
    m.Text1->setFocus(); // at every opening, wherever the focus was left
}

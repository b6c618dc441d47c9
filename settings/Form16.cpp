/*
 * Shows and writes the names of three station profiles kept in Perfiles.cfg. Each time the window
 * is shown, Form_Activate reads the file through LeerPerfiles, fills the three name boxes and
 * enables either the "Crear" or the "Cargar" button of each row, depending on whether a name was
 * found. Any "Crear" button sends all three boxes through LineasPerfiles and writes the whole file
 * again. Geometry is given in twips and divided by 15 into pixels by crear.
 */
#include "Form16.h"
#include "mainwindow/Disposicion.h"

#include "app/EntradaFiltrada.h"
#include "app/Programa.h"
#include "platform/Runtime.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Relative name, resolved into a full path by p_.ruta each time it is read or written.
const QString kArchivo = QStringLiteral("Perfiles.cfg");

// The index is zero-based, so clave(0) gives "Perfil1=" and clave(2) gives "Perfil3=".
QString clave(int i) { return QStringLiteral("Perfil%1=").arg(i + 1); }

// Design geometry in twips (15 to a pixel).
template <typename W> W *crear(QWidget *padre, const QString &nombre, int x, int y, int w, int h) {
    auto *c = new W(padre);
    c->setObjectName(nombre);
    // Integer division truncates each value: a 2400-twip box becomes 160 px wide, and a 1080-twip
    // offset becomes 72 px.
    c->setGeometry(x / 15, y / 15, w / 15, h / 15);
    return c;
}
} // namespace

// Every line is tested against all three keys, and remove drops each occurrence of the key while
// keeping any text around it. For example, "x Perfil2=ABC" yields nombres[1] == "x ABC". A profile
// with no line stays an empty string.
ListaPerfiles LeerPerfiles(const QStringList &lineas) {
    ListaPerfiles nombres;
    for (const QString &linea : lineas)
        for (int i = 0; i < 3; ++i)
            if (linea.contains(clave(i)))
                nombres[i] = QString(linea).remove(clave(i));
    return nombres;
}

// Always returns three lines in profile order. An empty name is still written as a bare
// "PerfilN=", which LeerPerfiles reads back as empty.
QStringList LineasPerfiles(const ListaPerfiles &nombres) {
    QStringList lineas;
    for (int i = 0; i < 3; ++i)
        lineas << clave(i) + rt::mayusculasCp1252(nombres[i]);
    return lineas;
}

Form16::Form16(Programa &p) : QDialog(nullptr), p_(p) {
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("Perfiles"));
    // 6000 by 2760 twips gives a fixed 400 by 184 pixel window.
    setFixedSize(6000 / 15, 2760 / 15);

    Frame1 = crear<QGroupBox>(this, QStringLiteral("Frame1"), 120, 60, 5760, 2580);
    // Pointers to the member pointers let the loop below fill the named members Crear1..Crear3 and
    // Cargar1..Cargar3.
    QPushButton **crearBotones[3] = {&Crear1, &Crear2, &Crear3};
    QPushButton **cargarBotones[3] = {&Cargar1, &Cargar2, &Cargar3};
    for (int i = 0; i < 3; ++i) {
        // Rows are 720 twips apart, so the tops are 360, 1080 and 1800.
        const int top = 360 + i * 720;
        Label1[i] = crear<QLabel>(Frame1, QStringLiteral("Label1_%1").arg(i), 120, top + 40, 900, 300);
        Label1[i]->setText(QStringLiteral("Perfil %1").arg(i + 1));
        // A name goes in as typed: a tab or a line break would split the file's line.
        Perfil1[i] = crear<EntradaFiltrada>(Frame1, QStringLiteral("Perfil1_%1").arg(i), 1080, top, 2400, 360);
        auto *crearB = crear<QPushButton>(Frame1, QStringLiteral("Crear%1").arg(i + 1), 3600, top, 960, 360);
        crearB->setText(QStringLiteral("Crear"));
        // The buttons start disabled until Form_Activate sets them from the file.
        crearB->setEnabled(false);
        connect(crearB, &QPushButton::clicked, this, &Form16::Crear_Click);
        auto *cargarB = crear<QPushButton>(Frame1, QStringLiteral("Cargar%1").arg(i + 1), 4680, top, 960, 360);
        cargarB->setText(QStringLiteral("Cargar"));
        cargarB->setEnabled(false);
        *crearBotones[i] = crearB;
        *cargarBotones[i] = cargarB;
    }
    AjustarDialogoAPantalla(p_, this);
}

Form16::~Form16() = default;

void Form16::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Form_Activate();
}

// If the file is missing, all names stay empty, so every row offers "Crear". If the read fails,
// the method returns before touching the boxes or buttons, which keep their earlier state.
void Form16::Form_Activate() {
    ListaPerfiles nombres;
    const QString ruta = p_.ruta(kArchivo);
    if (QFileInfo::exists(ruta)) {
        const auto lineas = rt::leerLineas(ruta);
        if (!lineas) {
            mensaje(p_.dialogos(), QStringLiteral("No se pudo leer ") + kArchivo);
            return;
        }
        nombres = LeerPerfiles(*lineas);
    }
    QPushButton *crearBotones[3] = {Crear1, Crear2, Crear3};
    QPushButton *cargarBotones[3] = {Cargar1, Cargar2, Cargar3};
    for (int i = 0; i < 3; ++i) {
        Perfil1[i]->setText(nombres[i]);
        // In each row exactly one of the two buttons is enabled: "Crear" for an empty profile,
        // "Cargar" for a named one.
        crearBotones[i]->setEnabled(nombres[i].isEmpty());
        cargarBotones[i]->setEnabled(!nombres[i].isEmpty());
    }
}

void Form16::Crear_Click() {
    // All three boxes are written, not only the clicked row's, so every "Crear" button produces
    // the same file.
    const ListaPerfiles nombres = {Perfil1[0]->text(), Perfil1[1]->text(), Perfil1[2]->text()};
    QString error;
    if (!rt::escribirLineas(p_.ruta(kArchivo), LineasPerfiles(nombres), false, &error))
        mensaje(p_.dialogos(), QStringLiteral("No se pudo escribir ") + kArchivo + QStringLiteral(": ") + error);
}

#include "Form7.h"

#include "app/Controles.h"
#include "app/Programa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using controles::boton;
using controles::crear;
using controles::etiqueta;

const QStringList kBandas = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
const QStringList kModos = {"SSB", "FM", "CW", "DG"};

QLineEdit *caja(QWidget *padre, const char *nombre, int x, int y, int w, int h, int largo) {
    auto *e = crear<QLineEdit>(padre, QString::fromLatin1(nombre), x, y, w, h);
    e->setMaxLength(largo);
    return e;
}
} // namespace

Form7::Form7(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Edición de Registro #"));
    QFont fuente = font();
    fuente.setPointSize(9);
    setFont(fuente);
    setFixedSize(6600 / 15, 4200 / 15);
    Label1 = etiqueta(this, "Label1", QStringLiteral("Banda"), 240, 240, 1000, 270);
    Combo1 = crear<QComboBox>(this, "Combo1", 240, 510, 1200, 360);
    Text3 = caja(this, "Text3", 1560, 510, 1100, 360, 6);
    Label2 = etiqueta(this, "Label2", QStringLiteral("Modo"), 2880, 240, 1000, 270);
    Combo2 = crear<QComboBox>(this, "Combo2", 2880, 510, 1100, 360);
    Label4 = etiqueta(this, "Label4", QStringLiteral("Mi Señal Distintiva"), 240, 1020, 2200, 270);
    Text1 = caja(this, "Text1", 240, 1290, 2200, 360, 15);
    Text1->setEnabled(false);
    Label6 = etiqueta(this, "Label6", QStringLiteral("Corresponsal"), 2640, 1020, 2200, 270);
    Text2 = caja(this, "Text2", 2640, 1290, 2200, 360, 12);
    Label7 = etiqueta(this, "Label7", QStringLiteral("Fecha UTC"), 240, 1800, 1500, 270);
    Text4 = caja(this, "Text4", 240, 2070, 1500, 360, 8);
    Label5[2] = etiqueta(this, "Label5_2", QStringLiteral("AAAAMMDD"), 240, 2460, 1500, 270);
    Label5[0] = etiqueta(this, "Label5_0", QStringLiteral("Hora UTC"), 1920, 1800, 1200, 270);
    Text5 = caja(this, "Text5", 1920, 2070, 1000, 360, 4);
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
    Label11->hide();
    Command1 = boton(this, "Command1", QStringLiteral("Guardar"), 4440, 240, 1800, 450);
    Command2 = boton(this, "Command2", QStringLiteral("Eliminar"), 4440, 780, 1800, 450);
    // Saving and deleting come with the contest management; until then they are disabled.
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Combo1->addItems(kBandas);
    Combo2->addItems(kModos);
    for (QLineEdit *e : {Text1, Text2, Text3, Text4, Text5, Text6, Text7})
        e->setAlignment(Qt::AlignCenter);
}

Form7::~Form7() = default;

void Form7::llenar(const RegistroParaEditar &r) {
    Combo1->clear();
    Combo1->addItems(kBandas);
    Combo1->setCurrentIndex(int(kBandas.indexOf(r.banda)));
    Label11->setText(r.posicion);
    Text5->setText(r.hora);
    Text4->setText(r.fecha);
    Text1->setText(r.micall);
    Text6->setText(r.rse);
    Text2->setText(r.estacion);
    Text7->setText(r.rsr);
    setWindowTitle(QStringLiteral("Edición de Registro #") + r.id);
    Combo2->clear();
    Combo2->addItems(kModos);
    Combo2->setCurrentIndex(int(kModos.indexOf(r.modo)));
    Label3->setText(r.concurso);
    Label10->setText(r.tipo);
    Text3->setText(r.frecuencia);
}

QString Form7::idDelTitulo() const {
    return windowTitle().mid(QStringLiteral("Edición de Registro #").size());
}

#include "Form3.h"

#include "Logs.h"

#include <QListWidget>
#include <QVBoxLayout>

Form3::Form3(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Abrir Log ..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(List1);
    resize(320, 300);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
}

Form3::~Form3() = default;

void Form3::List1_DblClick() {
    QListWidgetItem *item = List1->currentItem();
    if (!item || !item->isSelected())
        return; // nothing chosen
    // Entries carry the log name itself, so a name holding " (" is read whole.
    const QVariant nombre = item->data(Qt::UserRole);
    if (AbrirLog(p_, nombre.isValid() ? nombre.toString() : NombreDeEntrada(item->text())))
        hide(); // a refused log leaves the picker open for another choice
}

#include "Form3.h"
#include "Disposicion.h"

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
    AjustarDialogoAPantalla(p_, this);
}

Form3::~Form3() = default;

void Form3::List1_DblClick() {
    QListWidgetItem *item = List1->currentItem();
    if (!item || !item->isSelected())
        return; // nothing chosen
    // Entries carry the log name itself, so a name holding " (" is read whole.
    const QVariant dato = item->data(Qt::UserRole);
    // The rows without a log name carry the empty name.
    const QString nombre = dato.isValid() ? dato.toString() : NombreDeEntrada(item->text());
    if (nombre.isEmpty() && !dato.isValid())
        return; // no log
    hide(); // before the log opens, so what it tells shows over the main window alone
    AbrirLog(p_, nombre);
}

#include "Form4.h"

#include "app/Programa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

Form4::Form4(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form4"));
    auto *centro = new QWidget(this);
    setCentralWidget(centro);
    resize(896, 666);
    Frame2 = new QGroupBox(centro);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(600, 300, 280, 300);
    Label8 = new QLabel(QStringLiteral("Tx"), centro);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setGeometry(840, 20, 40, 20);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setAutoFillBackground(true);
    Combo3 = new QComboBox(centro);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setGeometry(600, 20, 120, 24);
    Check3 = new QCheckBox(QStringLiteral("DTR"), centro);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check3->setGeometry(600, 50, 60, 20);
    Check4 = new QCheckBox(QStringLiteral("RTS"), centro);
    Check4->setObjectName(QStringLiteral("Check4"));
    Check4->setGeometry(660, 50, 60, 20);
}

Form4::~Form4() = default;

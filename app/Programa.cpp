#include "Programa.h"

#include "contest/Form4.h"
#include "mainwindow/Form1.h"
#include "platform/QtPlatform.h"

#include <QCoreApplication>

Servicios Servicios::deQt() {
    Servicios s;
    s.dialogos = std::make_unique<QtDialogs>();
    s.reloj = std::make_unique<QtClock>();
    s.puertos = std::make_unique<QtSerialPorts>();
    s.reproductor = std::make_unique<QtAudioPlayer>();
    s.escritorio = std::make_unique<QtDesktop>();
    return s;
}

Programa::Programa(const QString &carpeta, Servicios servicios)
    : carpeta_(carpeta), servicios_(std::move(servicios)), base_(carpeta + QStringLiteral("/base0.mdb")) {}

Programa::~Programa() {
    // Windows go first: their teardown may still release lines or read settings.
    form4_.reset();
    form1_.reset();
    base_.cerrar();
}

void Programa::ceder() { QCoreApplication::processEvents(); }

void Programa::terminar(int codigo) {
    terminado_ = true;
    QCoreApplication::exit(codigo);
}

Form1 &Programa::form1() {
    if (!form1_)
        form1_ = std::make_unique<Form1>(*this);
    return *form1_;
}

Form4 &Programa::form4() {
    if (!form4_)
        form4_ = std::make_unique<Form4>(*this);
    return *form4_;
}

QString PaisDeSenal(Programa &p, const QString &senal) { return p.TablaPrefijos.PaisDeSenal(senal); }

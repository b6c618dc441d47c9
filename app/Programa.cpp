/*
 * Implements the program object: it builds the desktop services, opens the log database in the
 * program folder, and hands out each window, the keyer, the HTTP client and the named web
 * channels, creating each one on first request. Most windows are built with a reference to the
 * program, so they reach back to it for services, shared globals and each other. Unloading either
 * resets a window's pointer at once or, for windows that may be unloaded from inside their own
 * handlers, releases it and schedules deletion with deleteLater. Destruction keeps a fixed order:
 * transmissions stop, windows go, then the keyer, the channels, the client, and last the database.
 */
#include "Programa.h"

#include "adifimport/Form12.h"
#include "adifimport/Form15.h"
#include "adifimport/Form21.h"
#include "awards/Form14.h"
#include "contest/Form4.h"
#include "contestadmin/Form13.h"
#include "contestadmin/Form9.h"
#include "contest/ManipuladorCW.h"
#include "contestadmin/Form7.h"
#include "contestadmin/Form8.h"
#include "search/Form5.h"
#include "search/Form6.h"
#include "settings/Form2.h"
#include "settings/Form11.h"
#include "settings/Form16.h"
#include "mainwindow/Form1.h"
#include "mainwindow/Form10.h"
#include "mainwindow/Form17.h"
#include "mainwindow/Form3.h"
#include "mainwindow/Disposicion.h"
#include "platform/QtPlatform.h"
#include "online/Form18.h"
#include "online/Form33.h"
#include "online/Red.h"
#include "Proceso.h"

#include <optional>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>

Servicios Servicios::deQt() {
    Servicios s;
    // The boxes and file dialogs follow the screen's zoom, as every dialog does.
    s.dialogos = std::make_unique<QtDialogs>([] { return ZoomDePantalla(QtDesktop().screenSize()); });
    s.reloj = std::make_unique<QtClock>();
    s.puertos = std::make_unique<QtSerialPorts>();
    s.reproductor = std::make_unique<QtAudioPlayer>();
    s.escritorio = std::make_unique<QtDesktop>();
    return s;
}

Programa::Programa(const QString &carpeta, Servicios servicios)
    : carpeta_(carpeta), servicios_(std::move(servicios)), base_(carpeta + QStringLiteral("/base0.mdb")) {
    // servicios_ is declared before base_, so the dialogs service already exists when the base can
    // first send a notice; each notice becomes a message box.
    base_.alAvisar([this](const QString &texto) { mensaje(dialogos(), texto); });
}

Programa::~Programa() {
    // Every transmission ends while the windows that show it are still there.
    if (form4_)
        form4_->terminarTransmisiones();
    // Windows go first: their teardown may still release lines or read settings.
    form21_.reset();
    form12_.reset();
    form15_.reset();
    form14_.reset();
    form33_.reset();
    form18_.reset();
    form13_.reset();
    form9_.reset();
    form8_.reset();
    form7_.reset();
    form6_.reset();
    form5_.reset();
    form16_.reset();
    form11_.reset();
    form17_.reset();
    form10_.reset();
    form3_.reset();
    // The contest window goes after terminarTransmisiones above has ended its sending.
    form4_.reset();
    form2_.reset();
    // form18_ was reset earlier, before form1_, the window whose pointer Form18 received when it
    // was built.
    form1_.reset();
    // The keyer releases its line and its thread is joined while the serial service still exists.
    manipulador_.reset();
    qDeleteAll(canales_); // before the client they use
    canales_.clear();
    red_.reset();
    // The database closes last, after every window, the keyer and the channels that could still
    // read or write it are gone.
    base_.cerrar();
}

ClienteWeb &Programa::red() {
    if (!red_)
        red_ = std::make_unique<ClienteWeb>();
    return *red_;
}

CanalWeb &Programa::canal(const QString &nombre) {
    // operator[] inserts a null slot for a new name and the reference fills that slot in place.
    // Two calls with "Form14.WebBrowser1" therefore return the same channel, which the program
    // owns until its destructor deletes it.
    CanalWeb *&c = canales_[nombre];
    if (!c)
        c = new CanalWeb(red(), nombre);
    return *c;
}

void Programa::ceder() {
    // A job that yields inside its write transaction lends the thread to the windows, not the
    // transaction: their writes are refused until the job's step goes on.
    std::optional<EscriturasSuspendidas> suspendidas;
    if (base_.enTransaccion())
        suspendidas.emplace(base_, QStringLiteral("Un trabajo en curso escribe en la base de datos: espere a que "
                                                  "termine e intente de nuevo."));
    QCoreApplication::processEvents();
}

// Also true when a terminate signal arrived and terminar() never ran.
bool Programa::terminado() const { return terminado_ || SenalDeTerminarRecibida(); }

void Programa::terminar(int codigo) {
    // The flags are set before anything else, so every wait that checks terminado() sees the end
    // even though exit() only asks the loop to return.
    terminado_ = true;
    codigo_ = codigo;
    if (salirDeLaAplicacion) {
        QCoreApplication::exit(codigo);
        return;
    }
    // Inside a test the application goes on: end the open modal windows instead.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->reject();
}

Form1 &Programa::form1() {
    if (!form1_)
        form1_ = std::make_unique<Form1>(*this);
    return *form1_;
}

Form2 &Programa::form2() {
    if (!form2_)
        form2_ = std::make_unique<Form2>(*this);
    return *form2_;
}

Form5 &Programa::form5() {
    if (!form5_)
        form5_ = std::make_unique<Form5>(*this);
    return *form5_;
}

// Destroyed at once, unlike descargarForm7, descargarForm9 and descargarForm13, which defer the
// deletion.
void Programa::descargarForm5() { form5_.reset(); }

Form6 &Programa::form6() {
    if (!form6_)
        form6_ = std::make_unique<Form6>(*this);
    return *form6_;
}

ManipuladorCW &Programa::manipulador() {
    if (!manipulador_)
        manipulador_ = std::make_unique<ManipuladorCW>();
    return *manipulador_;
}

Form4 &Programa::form4() {
    if (!form4_)
        form4_ = std::make_unique<Form4>(*this);
    return *form4_;
}

void Programa::descargarForm4() { form4_.reset(); }

Form7 &Programa::form7() {
    if (!form7_)
        form7_ = std::make_unique<Form7>(*this);
    return *form7_;
}

void Programa::descargarForm7() {
    // Deleted once the events under way are over: it may be called from the editor's own keys.
    if (form7_)
        form7_.release()->deleteLater();
}

Form8 &Programa::form8() {
    if (!form8_)
        form8_ = std::make_unique<Form8>(*this);
    return *form8_;
}

void Programa::descargarForm8() { form8_.reset(); }

Form11 &Programa::form11() {
    if (!form11_)
        form11_ = std::make_unique<Form11>(*this);
    return *form11_;
}

Form16 &Programa::form16() {
    if (!form16_)
        form16_ = std::make_unique<Form16>(*this);
    return *form16_;
}

Form3 &Programa::form3() {
    if (!form3_)
        form3_ = std::make_unique<Form3>(*this);
    return *form3_;
}

Form10 &Programa::form10() {
    if (!form10_)
        form10_ = std::make_unique<Form10>(*this);
    return *form10_;
}

void Programa::descargarForm10() { form10_.reset(); }

void Programa::descargarForm6() { form6_.reset(); }

Form17 &Programa::form17() {
    if (!form17_)
        form17_ = std::make_unique<Form17>(*this);
    return *form17_;
}

Form14 &Programa::form14() {
    if (!form14_)
        form14_ = std::make_unique<Form14>(*this);
    return *form14_;
}

void Programa::descargarForm14() { form14_.reset(); }

Form33 &Programa::form33() {
    if (!form33_)
        form33_ = std::make_unique<Form33>(*this);
    return *form33_;
}

Form18 &Programa::form18() {
    if (!form18_) {
        // Unlike the other windows, Form18 gets the main window's pointer, which is null if
        // form1() has not run yet, and is then fitted to the screen here.
        form18_ = std::make_unique<Form18>(form1_.get());
        AjustarDialogoAPantalla(*this, form18_.get());
    }
    return *form18_;
}

Form9 &Programa::form9() {
    if (!form9_)
        form9_ = std::make_unique<Form9>(*this);
    return *form9_;
}

void Programa::descargarForm9() {
    // Releasing before deleteLater clears the pointer at once, so form9Cargado() turns false and
    // the next form9() builds a new window even while the old one waits for deletion.
    if (form9_)
        form9_.release()->deleteLater();
}

Form13 &Programa::form13() {
    if (!form13_)
        form13_ = std::make_unique<Form13>(*this);
    return *form13_;
}

void Programa::descargarForm13() {
    if (form13_)
        form13_.release()->deleteLater();
}

// Forwards to the shared prefix table.
QString PaisDeSenal(Programa &p, const QString &senal) { return p.TablaPrefijos.PaisDeSenal(senal); }

Form12 &Programa::form12() {
    if (!form12_)
        form12_ = std::make_unique<Form12>(*this);
    return *form12_;
}

void Programa::descargarForm12() { form12_.reset(); }

Form15 &Programa::form15() {
    if (!form15_)
        form15_ = std::make_unique<Form15>(*this);
    return *form15_;
}

Form21 &Programa::form21() {
    if (!form21_)
        form21_ = std::make_unique<Form21>(*this);
    return *form21_;
}

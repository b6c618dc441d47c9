#include "ModoSatelite.h"

#include "Form1.h"
#include "app/Programa.h"
#include "platform/Runtime.h"
#include "settings/Form11.h"
#include "settings/Memorias.h"
#include "settings/Satelites.h"
#include "platform/AbrirYGuardar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {
const QString kPrefijoSubida = QStringLiteral("Subida: ");

// Selects a MHz value, adding it to the list in numeric order when the list lacks it (the
// satellite list accepts 148, 440, 1267 and 1268, which the panel does not offer).
void elegirMhz(QComboBox *lista, const QString &mhz) {
    int i = lista->findText(mhz, Qt::MatchExactly);
    if (i < 0) {
        const double valor = rt::val(mhz);
        i = 0;
        while (i < lista->count() && rt::val(lista->itemText(i)) < valor)
            ++i;
        const QSignalBlocker silencio(lista); // the insertion itself chooses nothing
        lista->insertItem(i, mhz);
    }
    lista->setCurrentIndex(i);
}

void elegir(QComboBox *lista, const QString &texto) {
    const int i = lista->findText(texto, Qt::MatchExactly);
    if (i >= 0)
        lista->setCurrentIndex(i);
}
} // namespace

std::optional<FrecuenciaSubida> FrecuenciaDeSubida(const QString &leyendaSubida) {
    if (!leyendaSubida.startsWith(kPrefijoSubida))
        return std::nullopt;
    const QString resto = leyendaSubida.mid(kPrefijoSubida.size());
    const int banda = static_cast<int>(rt::val(resto));
    const int blanco = static_cast<int>(resto.indexOf(' '));
    const QString frecuencia = blanco < 0 ? QString() : resto.mid(blanco + 1);
    const QString parteMhz = frecuencia.left(banda == 23 ? 4 : 3);
    FrecuenciaSubida r;
    if (parteMhz.trimmed().isEmpty()) {
        if (banda == 70) {
            r.mhz = QStringLiteral("435");
            r.khz = QStringLiteral("550");
        } else if (banda == 2) {
            r.mhz = QStringLiteral("145");
            r.khz = QStringLiteral("550");
        }
        return r;
    }
    r.mhz = parteMhz;
    r.khz = frecuencia.right(3);
    return r;
}

ModoSatelite::ModoSatelite(Programa &p, Form1 &f) : QObject(&f), p_(p), f_(f) {
    setObjectName(QStringLiteral("ModoSatelite"));
    connect(f.Check2, &QCheckBox::toggled, this, &ModoSatelite::Check2_Click);
    // A choice raises the handler whether the program or the operator makes it, and also when
    // the operator picks the satellite already chosen.
    auto recien = std::make_shared<bool>(false);
    connect(f.Combo3, &QComboBox::currentIndexChanged, this, [this, recien](int i) {
        if (i < 0)
            return;
        *recien = true;
        QTimer::singleShot(0, this, [recien] { *recien = false; });
        Combo3_Click();
    });
    connect(f.Combo3, &QComboBox::activated, this, [this, recien](int) {
        if (!*recien)
            Combo3_Click();
        *recien = false;
    });
    connect(f.Command1, &QPushButton::clicked, this, &ModoSatelite::Command1_Click);
    connect(f.Command15, &QPushButton::clicked, this, &ModoSatelite::Command15_Click);
    connect(f.Timer9, &QTimer::timeout, this, &ModoSatelite::Timer9_Timer);
}

void ModoSatelite::enfocarCorresponsal() {
    // The focus moves only once the window is ready for it.
    if (p_.PrincipalLista && f_.Corresponsal->isEnabled())
        f_.Corresponsal->setFocus(Qt::OtherFocusReason);
}

bool ModoSatelite::pasoSubida() {
    const auto f = FrecuenciaDeSubida(f_.Subida->text());
    if (!f)
        return false;
    if (f->mhz)
        elegirMhz(f_.mhz, *f->mhz);
    f_.Text1->setText(f->khz);
    return true;
}

void ModoSatelite::Check2_Click() {
    if (f_.Check2->isChecked()) {
        for (QWidget *w : {static_cast<QWidget *>(f_.Combo1), static_cast<QWidget *>(f_.mhz),
                           static_cast<QWidget *>(f_.Text1)})
            w->setEnabled(false);
        ModoAntesSatelite = f_.Combo1->currentText();
        MhzAntesSatelite = f_.mhz->currentText();
        KhzAntesSatelite = f_.Text1->text();
        f_.Frame2->show();
        f_.Command15->show();
        if (!pasoSubida())
            return; // quietly, and the focus stays where it is
        enfocarCorresponsal();
    } else {
        elegir(f_.Combo1, ModoAntesSatelite);
        elegir(f_.mhz, MhzAntesSatelite);
        f_.Text1->setText(KhzAntesSatelite);
        for (QWidget *w : {static_cast<QWidget *>(f_.Combo1), static_cast<QWidget *>(f_.mhz),
                           static_cast<QWidget *>(f_.Text1)})
            w->setEnabled(true);
        f_.Frame2->hide();
        f_.Command15->hide();
        f_.Image2->hide();
        f_.Timer9->stop();
        enfocarCorresponsal();
    }
}

void ModoSatelite::Combo3_Click() {
    const QString nombre = f_.Combo3->currentText();
    std::optional<Satelite> elegido;
    if (const auto lineas = rt::leerLineas(p_.ruta(QStringLiteral("satelites.txt")))) {
        for (const QString &linea : *lineas) {
            const auto s = LeerSatelite(linea);
            if (s && s->nombre == nombre) {
                elegido = s;
                break;
            }
        }
    }
    // A name the file no longer holds (changed outside the program) leaves the panel alone.
    if (!elegido)
        return;
    MostrarSatelite(p_, *elegido);
    try {
        GuardarMemSat(p_, nombre);
    } catch (const std::exception &) {
        // memsat.ini only remembers the choice for the next start
    }
    if (!p_.PrincipalLista)
        return;
    pasoSubida();
    elegir(f_.Combo1, elegido->modo);
    enfocarCorresponsal();
}

void ModoSatelite::Command1_Click() {
    CargarSatelites(p_);
    p_.form11().exec();
}

void ModoSatelite::Command15_Click() {
    AbrirDireccion(p_.escritorio(), p_.dialogos(), QUrl(SitioPasos + QStringLiteral("/pass.htm")));
}

void ModoSatelite::Timer9_Timer() {
    // 30 twips to the left a tick; back at 4080 twips once past -1000 twips (15 twips a pixel).
    QPoint pos = f_.Image2->pos();
    if (pos.x() * 15 <= -1000)
        pos.setX(4080 / 15);
    pos.setX(pos.x() - 2);
    f_.Image2->move(pos);
}

ModoSatelite &ModoSateliteDe(Form1 &f) {
    auto *m = f.findChild<ModoSatelite *>(QStringLiteral("ModoSatelite"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(m);
    return *m;
}

void ConectarModoSatelite(Programa &p, Form1 &f) {
    if (!f.findChild<ModoSatelite *>(QStringLiteral("ModoSatelite"), Qt::FindDirectChildrenOnly))
        new ModoSatelite(p, f);
}

/*
 * Builds the main window's menu bar once per Form1, with a MenuPrincipal child found again by its
 * object name. Every entry runs its handler through conectarEntrada, which checks usable when the
 * entry fires. aplicarContexto switches the shortcut context each time the focused window changes.
 * The event filter keeps the reserved Ctrl letters from the text fields and turns double-clicks on
 * the logo and the Label19 captions into actions.
 */
#include "Menus.h"

#include "Form1.h"
#include "contestadmin/Form13.h"
#include "app/ModalidadPropia.h"
#include "Form10.h"
#include "Logs.h"
#include "Respaldo.h"
#include "adifimport/Entradas.h"
#include "app/Programa.h"
#include "contestadmin/Form8.h"
#include "awards/Premio.h"
#include "logstore/Leyenda.h"
#include "search/Form6.h"
#include "settings/Configuracion.h"
#include "settings/Form16.h"
#include "settings/Form2.h"
#include "platform/AbrirYGuardar.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <QWindow>

namespace {
QMenu *menu(QMenuBar *barra, const char *nombre, const QString &texto) {
    QMenu *m = barra->addMenu(texto);
    m->setObjectName(QString::fromLatin1(nombre));
    m->menuAction()->setObjectName(QString::fromLatin1(nombre));
    return m;
}

QMenu *submenu(QMenu *padre, const char *nombre, const QString &texto) {
    QMenu *m = padre->addMenu(texto);
    m->setObjectName(QString::fromLatin1(nombre));
    m->menuAction()->setObjectName(QString::fromLatin1(nombre));
    return m;
}

// An entry with its caption and, when given, its shortcut Ctrl plus a letter.
QAction *entrada(QMenu *m, const char *nombre, const QString &texto, char letra = 0) {
    QAction *a = m->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    // Only capitals work: 'C' gives Key_A + 2, which is Key_C, so the shortcut is Ctrl+C; Qt's
    // letter keys are consecutive from Key_A to Key_Z.
    if (letra)
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_A + (letra - 'A'))));
    return a;
}

QAction *separador(QMenu *m, const char *nombre) {
    QAction *a = m->addSeparator();
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
}

void inutilizable(QMenu *m) {
    // Both the menu and the action that opens it are disabled, so usable rejects the entries
    // inside from either side.
    m->setEnabled(false);
    m->menuAction()->setEnabled(false);
}
} // namespace

MenuPrincipal::MenuPrincipal(Programa &p, Form1 &f) : QObject(&f), p_(p), f_(f) {
    setObjectName(QStringLiteral("MenuPrincipal"));
    QMenuBar *barra = f.menuBar();

    archivo = menu(barra, "archivo", QStringLiteral("Archivo"));
    ppeerr = entrada(archivo, "ppeerr", QStringLiteral("Perfiles"));
    // A hidden entry still gets a handler below, but usable keeps it from running.
    ppeerr->setVisible(false);
    conf = entrada(archivo, "conf", QStringLiteral("Configuración"), 'C');
    alog = entrada(archivo, "alog", QStringLiteral("Abrir Log"), 'A');
    nuevo = entrada(archivo, "nuevo", QStringLiteral("Nuevo Log"), 'N');
    borralog = entrada(archivo, "borralog", QStringLiteral("Borrar Log"));
    aaa = separador(archivo, "aaa");
    eadif = entrada(archivo, "eadif", QStringLiteral("Buscar/Exportar"), 'B');
    lda2 = entrada(archivo, "lda2", QStringLiteral("Pvonet"));
    lda2->setVisible(false);
    lados = submenu(archivo, "lados", QStringLiteral("Pvonet"));
    suych = entrada(lados, "suych", QStringLiteral("Subir y Chequear Confirmaciones"), 'Q');
    ssub = entrada(lados, "ssub", QStringLiteral("Sólo Subir"), 'U');
    suych->setEnabled(false);
    ssub->setEnabled(false);
    inutilizable(lados);
    lados->menuAction()->setVisible(false);
    parg = entrada(archivo, "parg", QStringLiteral("Provincias Argentinas"), 'P');
    div2 = separador(archivo, "div2");
    iadif = entrada(archivo, "iadif", QStringLiteral("Importar ADIF"), 'I');
    ttt = separador(archivo, "ttt");
    cabro = entrada(archivo, "cabro", QStringLiteral("Concursos"), 'O');
    anacal = entrada(archivo, "anacal", QStringLiteral("Análisis de Concurso"), 'M');
    div = separador(archivo, "div");
    hbdd = submenu(archivo, "hbdd", QStringLiteral("Hacer BackUp"));
    badeda = entrada(hbdd, "badeda", QStringLiteral("Base de Datos"), 'D');
    badif = entrada(hbdd, "badif", QStringLiteral("ADIF"), 'F');
    lll = separador(archivo, "lll");
    salir = entrada(archivo, "salir", QStringLiteral("Salir"), 'S');

    ayuy = menu(barra, "ayuy", QStringLiteral("Ayuda"));
    aywebo = entrada(ayuy, "aywebo", QStringLiteral("Ayuda en la web"), 'Y');
    ac = entrada(ayuy, "ac", QStringLiteral("Actualizaciones"), 'Z');
    aaa888 = separador(ayuy, "aaa888");
    acerca = entrada(ayuy, "acerca", QStringLiteral("Acerca de ..."), 'R');

    // The shortcuts of the usable entries are the menu's, also while a text field has the focus.
    for (QAction *a : {conf, alog, nuevo, eadif, parg, iadif, cabro, anacal, badeda, badif, salir, aywebo, ac, acerca})
        teclasReservadas_ << a->shortcut()[0].key();

    conectarEntrada(ppeerr, [this] { ppeerr_Click(); });
    conectarEntrada(conf, [this] { conf_Click(); });
    conectarEntrada(alog, [this] { alog_Click(); });
    conectarEntrada(nuevo, [this] { nuevo_Click(); });
    conectarEntrada(borralog, [this] { borralog_Click(); });
    conectarEntrada(eadif, [this] { eadif_Click(); });
    conectarEntrada(badeda, [this] { badeda_Click(); });
    conectarEntrada(salir, [this] { f_.salir_Click(); });
    conectarEntrada(cabro, [this] { cabro_Click(p_); });
    conectarEntrada(acerca, [this] { acerca_Click(); });
    conectarEntrada(parg, [this] { parg_Click(); });
    conectarEntrada(aywebo, [this] { f_.aywebo_Click(); });
    conectarEntrada(ac, [this] { f_.ac_Click(); });
    // Usable only while its hidden, disabled menu "Pvonet" is: the handler is there for its callers.
    conectarEntrada(suych, [this] { f_.suych_Click(); });
    conectarEntrada(anacal, [this] { anacal_Click(); });
    conectarEntrada(iadif, [this] { ::iadif_Click(p_); });
    conectarEntrada(badif, [this] { ::badif_Click(p_); });

    for (QLineEdit *campo : f.findChildren<QLineEdit *>())
        campo->installEventFilter(this);
    f.Image1->installEventFilter(this);
    for (QLabel *l : f.Label19)
        l->installEventFilter(this);

    // The context is reapplied each time the focused window changes, and once now for the starting
    // state.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MenuPrincipal::aplicarContexto);
    aplicarContexto();
}

void MenuPrincipal::aplicarContexto() {
    // The shortcuts work wherever this window (or one of its menus) has the focus, also before
    // the desktop has made it active; while another window of the program is active they leave
    // its keys alone.
    QWindow *foco = QGuiApplication::focusWindow();
    QWindow *propia = f_.windowHandle();
    // No focused window counts as this one, and so does a window whose transient parent is this
    // one; any other window gets WindowShortcut.
    const bool esPropia = !foco || (propia && (foco == propia || foco->transientParent() == propia));
    const Qt::ShortcutContext contexto = esPropia ? Qt::ApplicationShortcut : Qt::WindowShortcut;
    // findChildren searches recursively, so the actions of the submenus are adjusted too.
    for (QAction *a : f_.menuBar()->findChildren<QAction *>())
        if (!a->shortcut().isEmpty() && a->shortcutContext() != contexto)
            a->setShortcutContext(contexto);
}

void MenuPrincipal::conectarEntrada(QAction *entrada, std::function<void()> manejador) {
    entrada->setEnabled(true);
    // Usability is checked when the entry fires, so a shortcut of a hidden or disabled entry, or
    // of one in a disabled menu, does nothing.
    connect(entrada, &QAction::triggered, this, [entrada, manejador = std::move(manejador)] {
        if (usable(entrada))
            manejador();
    });
}

bool MenuPrincipal::usable(const QAction *entrada) {
    if (!entrada->isEnabled() || !entrada->isVisible())
        return false;
    // For suych the walk reaches lados, which is disabled and hidden, so the entry is not usable.
    for (QObject *o = entrada->parent(); o; o = o->parent()) {
        auto *m = qobject_cast<QMenu *>(o);
        if (!m)
            continue;
        if (!m->isEnabled() || !m->menuAction()->isEnabled() || !m->menuAction()->isVisible())
            return false;
    }
    return true;
}

bool MenuPrincipal::eventFilter(QObject *o, QEvent *e) {
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        // The modifiers must be exactly Ctrl, so Ctrl+Shift plus a reserved letter still reaches
        // the field.
        if (qobject_cast<QLineEdit *>(o) && k->modifiers() == Qt::ControlModifier &&
            teclasReservadas_.contains(k->key()))
            // Left unaccepted, the override lets the menu's shortcut take the key; a key press
            // that still arrives belongs to an entry that cannot be used now. Either way the
            // field does not copy, select all, undo or otherwise act on it.
            return true;
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (o == f_.Image1) {
            Image1_DblClick();
            // The double-click is consumed, so the logo and the labels never receive it
            // themselves.
            return true;
        }
        for (QLabel *l : f_.Label19)
            if (o == l) {
                Label19_DblClick();
                return true;
            }
        break;
    default:
        break;
    }
    return QObject::eventFilter(o, e);
}

void MenuPrincipal::ppeerr_Click() { p_.form16().exec(); }

void MenuPrincipal::anacal_Click() {
    // Shown modally, the main window's close box still heard (an analysis may run long); the
    // window may unload itself while shown, so nothing is touched afterwards.
    Form13 &f = p_.form13();
    // usarComoProgreso(false) is called before the window is shown.
    f.usarComoProgreso(false);
    MostrarConModalidadPropia(f, {&f_});
}

void MenuPrincipal::conf_Click() {
    try {
        LeerConfig(p_);
    } catch (const ErrorArchivo &e) {
        mensaje(p_.dialogos(), e.texto);
    }
    p_.form2().exec();
}

void MenuPrincipal::alog_Click() { ListarLogs(p_); }

void MenuPrincipal::nuevo_Click() { CrearLog(p_); }

void MenuPrincipal::borralog_Click() { BorrarLogActual(p_); }

void MenuPrincipal::eadif_Click() {
    // The flag is set before the count is checked, so it is set even when no window opens.
    p_.IgnorarRespuestaWeb = true;
    // A count of zero or less on Label6 means the current log has nothing to search.
    if (CantidadDeLeyenda(f_.Label6->text()) <= 0) {
        aviso(p_.dialogos(), QStringLiteral("No Hay QSOs para Buscar!"));
        return;
    }
    p_.form6().exec();
    if (p_.form6Cargado() && p_.form6().descargarAlVolver())
        p_.descargarForm6(); // closed: the next opening loads it afresh
}

void MenuPrincipal::parg_Click() { AbrirPremioDelLog(p_); }

void MenuPrincipal::badeda_Click() { HacerRespaldoBase(p_); }

void MenuPrincipal::acerca_Click() {
    p_.form10().exec();
    p_.descargarForm10(); // the next opening loads it afresh
}

void MenuPrincipal::Image1_DblClick() { AbrirDireccion(p_.escritorio(), p_.dialogos(), QUrl(p_.UrlSitio)); }

void MenuPrincipal::Label19_DblClick() {
    const QString lista = p_.ruta(QStringLiteral("summitslist_Arg.csv"));
    // If the file is missing, the double-click does nothing and no message is shown.
    if (QFileInfo::exists(lista))
        AbrirEnEditor(p_.escritorio(), p_.dialogos(), lista);
}

MenuPrincipal &MenuPrincipalDe(Form1 &f) {
    // Only direct children are searched, by the object name the constructor sets; Q_ASSERT checks
    // only in debug builds, so CrearMenus must run first.
    auto *m = f.findChild<MenuPrincipal *>(QStringLiteral("MenuPrincipal"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(m);
    return *m;
}

void CrearMenus(Programa &p, Form1 &f) {
    // The check makes repeated calls harmless: each window gets one menu bar built for it.
    if (!f.findChild<MenuPrincipal *>(QStringLiteral("MenuPrincipal"), Qt::FindDirectChildrenOnly))
        new MenuPrincipal(p, f);
}

#pragma once
// The main window's menu bar "Archivo" and "Ayuda", the handlers of the entries that open a
// window, and the double-clicks on the logo and on the activation frame's captions.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class Form1;
class Programa;
class QAction;
class QMenu;

class MenuPrincipal : public QObject {
    Q_OBJECT
public:
    // Builds the menu bar of the window; call once its controls exist.
    MenuPrincipal(Programa &p, Form1 &f);

    // Menus, each with the object name of its entry.
    QMenu *archivo;
    QMenu *lados; // "Pvonet", hidden and disabled
    QMenu *hbdd;  // "Hacer BackUp"
    QMenu *ayuy;  // "Ayuda"
    // Entries and separators.
    QAction *ppeerr, *conf, *alog, *nuevo, *borralog, *aaa, *eadif, *lda2, *suych, *ssub, *parg, *div2,
        *iadif, *ttt, *cabro, *anacal, *div, *badeda, *badif, *lll, *salir, *aywebo, *ac, *aaa888, *acerca;

    void ppeerr_Click();
    void conf_Click();
    void alog_Click();
    void nuevo_Click();
    void borralog_Click();
    void eadif_Click();
    void badeda_Click();
    void acerca_Click();
    void parg_Click(); // the provinces award
    void anacal_Click();
    void Image1_DblClick();
    void Label19_DblClick();

    // Gives an entry its handler and enables it (for the entries whose windows come later).
    void conectarEntrada(QAction *entrada, std::function<void()> manejador);
    // True when the entry can be used now: it and every menu holding it are visible and enabled.
    static bool usable(const QAction *entrada);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void aplicarContexto();

    Programa &p_;
    Form1 &f_;
    QList<int> teclasReservadas_; // Ctrl + these letters belong to the menu
};

// The window's menu object (made by CrearMenus).
MenuPrincipal &MenuPrincipalDe(Form1 &f);
void CrearMenus(Programa &p, Form1 &f);

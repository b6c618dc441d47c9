#pragma once
// A text box whose typed and pasted characters pass through a key filter first: the filter
// gives the character to insert (often upper-cased) or a null character to drop it.
#include <QLineEdit>
#include <functional>

class CampoFiltrado : public QLineEdit {
public:
    using Filtro = std::function<QChar(QChar)>;
    CampoFiltrado(QWidget *padre, Filtro filtro, int limite = 0);
    Filtro filtro;
    int limite; // typing limit, 0 for none
    // Run when the box loses the focus to another control of its window.
    std::function<void()> alSalir;
    // Puts a stored value into the box whole: the typing limit is widened to a longer value
    // and comes back for a shorter one.
    void llenar(const QString &valor);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void escribir(const QString &texto);
};

#pragma once
// A one-line field whose text, however it arrives (typed, pasted with Ctrl+V or Shift+Insert or
// the context menu's paste, pasted with the middle button, dropped, committed by an input
// method), goes in as typing the same characters would put it: each character through the
// field's filter (upper-cased or left out; control characters, the line and paragraph separators
// U+2028 and U+2029 and the byte order mark U+FEFF always left out), within the
// field's typing limit, one after the other, and for a date or a time over what the field holds
// (TecleoFormato; a date or time dropped on the field is typed over all of it). A key held with
// Alt, Ctrl+Alt or Meta that carries a character, and is no shortcut of the window, is typed so
// too. A read-only field takes nothing. Text the program puts in with setText or llenar is kept
// as given.
//
// Enter (after the field's returnPressed) and Esc are left to the window; leaving the field for
// another control of the window calls alSalir.
#include "TecleoFormato.h"

#include <QLineEdit>

#include <functional>
#include <optional>

class EntradaFiltrada : public QLineEdit {
public:
    // The character that goes in for one typed, or a null character for one left out; none: the
    // character as it is.
    using Filtro = std::function<QChar(QChar)>;

    explicit EntradaFiltrada(QWidget *padre, Filtro filtro = {}, int limite = 0);

    Filtro filtro;
    std::function<void()> alSalir;

    // Typing limit, 0 for none. What the program puts in is held to the field's maxLength, which
    // the window sets as it needs (a value put in may be longer than what can be typed).
    int limite() const { return limite_; }
    // A date or time form ("dd/mm/yyyy": '/', {2, 2, 4}): what is typed goes over the field.
    void conFormato(QChar separador, QList<int> anchos);
    // Puts a stored value into the field whole: maxLength is the typing limit, widened to a
    // longer value; the typing limit stays.
    void llenar(const QString &valor);
    // What typing texto at the cursor gives (nothing, in a read-only field).
    void escribir(const QString &texto);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    // A click or a key other than a character ends a typing in one go.
    void cortarTecleo();

    int limite_;
    std::optional<TecleoFormato> tecleo_;
};

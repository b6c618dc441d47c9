#pragma once
// Typing into a field of fixed form, a date "dd/mm/yyyy" or a time "hh:mm": what is typed goes
// over what the field holds, from the cursor on, so a whole value typed in one go is what the
// field then holds.
//
// - A selection is replaced by what is typed: the first characters take its place, the next
//   ones go on over the text after it ("05" over the selected day of "14/12/2026" gives
//   "05/12/2026", "15/03/2025" gives "15/03/2025").
// - A separator typed over the same separator moves past it; typed inside a part it ends the
//   part there ("5/3/2025" over the selected day gives "5/3/2025").
// - A digit typed on a separator goes on past it once the part before is whole, else it goes in
//   before it (a part emptied with Delete is filled again).
// - A character that would fall past the end of a full field starts the field over with the
//   characters typed in one go (a whole date typed after a click at the end).
// Any other key (Backspace, Delete, an arrow) and a click end the typing in one go, also where
// they leave the field and its cursor as they were: the field tells (reiniciar).
#include <QLineEdit>
#include <QList>
#include <QString>

class TecleoFormato {
public:
    TecleoFormato(QChar separador, QList<int> anchos) : sep_(separador), anchos_(std::move(anchos)) {}

    // Ends the typing in one go: entering the field, a click, a key other than a character.
    void reiniciar() {
        dejado_.clear();
        cursorDejado_ = -1;
    }

    // One character the field's filter let through, typed into a field of `largo` characters.
    void escribir(QLineEdit *campo, QChar c, int largo) {
        QString s = campo->text();
        int pos = campo->cursorPosition();
        const bool sigue = !campo->hasSelectedText() && s == dejado_ && pos == cursorDejado_;
        if (!sigue) {
            tanda_.clear();
            hueco_ = 0;
            if (campo->hasSelectedText()) {
                pos = campo->selectionStart();
                hueco_ = static_cast<int>(campo->selectedText().size());
                s.remove(pos, hueco_);
            }
        }
        tanda_ += c;
        poner(s, pos, c, largo);
        campo->setText(s);
        campo->setCursorPosition(pos);
        dejado_ = campo->text();
        cursorDejado_ = campo->cursorPosition();
    }

private:
    void poner(QString &s, int &pos, QChar c, int largo) {
        if (hueco_ > 0) {
            if (c != sep_) {
                s.insert(pos++, c);
                --hueco_;
                return;
            }
            hueco_ = 0; // the part typed so far ends here
        }
        if (pos >= s.size() && s.size() >= largo) {
            volverAEmpezar(s, pos, largo);
            return;
        }
        if (c == sep_) {
            if (pos < s.size() && s[pos] == sep_) {
                ++pos;
                return;
            }
            const int siguiente = static_cast<int>(s.indexOf(sep_, pos));
            if (siguiente >= 0) {
                s.remove(pos, siguiente - pos);
                ++pos;
                return;
            }
        } else if (pos < s.size() && s[pos] == sep_) {
            if (largoDeParte(s, pos) >= anchoDeParte(s, pos)) {
                ++pos; // past the separator, then over the next part
                poner(s, pos, c, largo);
                return;
            }
            if (s.size() < largo) {
                s.insert(pos++, c);
                return;
            }
        }
        if (pos < s.size())
            s[pos++] = c;
        else
            s.insert(pos++, c);
    }

    void volverAEmpezar(QString &s, int &pos, int largo) {
        if (tanda_.size() > largo) {
            tanda_.chop(1); // no room even for the whole typing: the key is left out
            return;
        }
        s = tanda_;
        pos = static_cast<int>(s.size());
    }

    // The characters of the part that ends at pos, and the width the form gives that part.
    int largoDeParte(const QString &s, int pos) const {
        return pos == 0 ? 0 : pos - static_cast<int>(s.lastIndexOf(sep_, pos - 1)) - 1;
    }
    int anchoDeParte(const QString &s, int pos) const {
        const int parte = static_cast<int>(s.left(pos).count(sep_));
        return parte < anchos_.size() ? anchos_[parte] : 0;
    }

    QChar sep_;
    QList<int> anchos_;
    QString tanda_;         // the characters typed in one go
    int hueco_ = 0;         // selected characters taken out and not yet typed back
    QString dejado_;        // the field as the last character left it
    int cursorDejado_ = -1;
};

#pragma once
// The log picker "Abrir Log ...": one entry per log with its QSO count; a double-click opens it.
#include <QDialog>

class Programa;
class QListWidget;

class Form3 : public QDialog {
    Q_OBJECT
public:
    explicit Form3(Programa &p);
    ~Form3() override;

    QListWidget *List1;

    // Hides the picker and opens the selected log: its page 1, then the settings saved.
    void List1_DblClick();

private:
    Programa &p_;
};

#pragma once
// The closing-progress window of the dormant closing countdown; nothing shows it.
#include <QDialog>

class QLabel;
class QProgressBar;

class Form18 : public QDialog {
    Q_OBJECT
public:
    explicit Form18(QWidget *padre = nullptr);
    QLabel *Label1;
    QProgressBar *ProgressBar1;
};

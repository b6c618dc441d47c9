// Qt's own dialogs speak Spanish once the program's start has installed their translation.
#include "app/Proceso.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QtTest>

class TstProceso : public QObject {
    Q_OBJECT
private slots:
    void dialogosDeQtEnCastellano() {
        // Reading the English caption first shows the Spanish texts below come from the install,
        // not from an earlier state.
        QDialogButtonBox antes(QDialogButtonBox::Cancel);
        QCOMPARE(antes.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
        QVERIFY(InstalarTraduccionQt(*qApp));

        // These buttons are built after the install, so their captions are taken from the
        // installed translation.
        QDialogButtonBox botones(QDialogButtonBox::Cancel | QDialogButtonBox::Save | QDialogButtonBox::Yes |
                                 QDialogButtonBox::No | QDialogButtonBox::Open);
        QCOMPARE(botones.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
        QCOMPARE(botones.button(QDialogButtonBox::Save)->text(), QStringLiteral("Guardar"));
        QCOMPARE(botones.button(QDialogButtonBox::Open)->text(), QStringLiteral("Abrir"));
        // The translated caption keeps the ampersand that marks the shortcut letter.
        QCOMPARE(botones.button(QDialogButtonBox::No)->text(), QStringLiteral("&No"));

        // The save dialog's own captions.
        QFileDialog guardar;
        // Without this the platform's native dialog could be used, which has no QPushButton
        // children to read.
        guardar.setOption(QFileDialog::DontUseNativeDialog);
        guardar.setAcceptMode(QFileDialog::AcceptSave);
        QStringList textos;
        for (QPushButton *b : guardar.findChildren<QPushButton *>())
            textos << b->text();
        // Either form counts, with or without the shortcut ampersand; on failure every caption
        // found is printed, joined by '|'.
        QVERIFY2(textos.contains(QStringLiteral("&Guardar")) || textos.contains(QStringLiteral("Guardar")),
                 qPrintable(textos.join('|')));
    }
};

QTEST_MAIN(TstProceso)
#include "tst_proceso.moc"

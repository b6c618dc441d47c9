// The station profiles window and Perfiles.cfg.
#include "Llegada.h"
#include "ProgramaDePrueba.h"
#include "settings/Form16.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
QStringList nombres(Form16 &f) { return {f.Perfil1[0]->text(), f.Perfil1[1]->text(), f.Perfil1[2]->text()}; }
// Per row: "Crear" enabled, "Cargar" enabled.
QList<bool> botones(Form16 &f) {
    return {f.Crear1->isEnabled(), f.Cargar1->isEnabled(), f.Crear2->isEnabled(),
            f.Cargar2->isEnabled(), f.Crear3->isEnabled(), f.Cargar3->isEnabled()};
}
void reabrir(Form16 &f) {
    f.hide();
    f.show();
}
} // namespace

class TstForm16 : public QObject {
    Q_OBJECT
private slots:
    void creado() {
        ProgramaDePrueba t(false);
        Form16 &f = t->form16();
        QCOMPARE(f.windowTitle(), QString("Perfiles"));
        QCOMPARE(botones(f), QList<bool>({false, false, false, false, false, false}));
        QCOMPARE(f.findChild<QLineEdit *>("Perfil1_2"), f.Perfil1[2]);
    }

    // No file: three empty rows ready to be created. A name typed in row 2 and saved with the
    // button of row 1 saves all three rows, upper-cased; the next opening reads them back.
    void crearYReleer() {
        ProgramaDePrueba t(false);
        Form16 &f = t->form16();
        f.show();
        QCOMPARE(nombres(f), QStringList({"", "", ""}));
        QCOMPARE(botones(f), QList<bool>({true, false, true, false, true, false}));

        QTest::keyClicks(f.Perfil1[1], "lu1abc m");
        f.Perfil1[1]->insert(QString::fromUtf8("óvil"));
        QTest::mouseClick(f.Crear1, Qt::LeftButton);
        QCOMPARE(t.leer("Perfiles.cfg"), QByteArray("Perfil1=\r\nPerfil2=LU1ABC M\xD3VIL\r\nPerfil3=\r\n"));
        // Saving does not set the buttons; the next activation does.
        QCOMPARE(botones(f), QList<bool>({true, false, true, false, true, false}));

        QTest::keyClicks(f.Perfil1[0], "casa");
        reabrir(f); // the unsaved text in row 1 is replaced by the file's
        QCOMPARE(nombres(f), QStringList({"", QString::fromUtf8("LU1ABC MÓVIL"), ""}));
        QCOMPARE(botones(f), QList<bool>({true, false, false, true, true, false}));

        QTest::keyClicks(f.Perfil1[2], "portable");
        QTest::mouseClick(f.Crear3, Qt::LeftButton);
        QCOMPARE(t.leer("Perfiles.cfg"),
                 QByteArray("Perfil1=\r\nPerfil2=LU1ABC M\xD3VIL\r\nPerfil3=PORTABLE\r\n"));
        reabrir(f);
        QCOMPARE(botones(f), QList<bool>({true, false, false, true, false, true}));
    }

    // A name that reaches its box by any way is saved as the box shows it: a tab or a line
    // break never splits the file's line.
    void nombreQueLlega_data() { llegada::filasPorVia(); }
    void nombreQueLlega() {
        QFETCH(int, via);
        ProgramaDePrueba t(false);
        Form16 &f = t->form16();
        f.show();
        QApplication::setActiveWindow(&f);
        const QString caja =
            llegada::enCampo(f.Perfil1[1], llegada::Via(via), QString::fromUtf8("lu1abc\t m\r\nóvil"));
        QTest::mouseClick(f.Crear1, Qt::LeftButton);
        QCOMPARE(caja, QString::fromUtf8("lu1abc móvil"));
        QCOMPARE(t.leer("Perfiles.cfg"), QByteArray("Perfil1=\r\nPerfil2=LU1ABC M\xD3VIL\r\nPerfil3=\r\n"));
    }

    // Names are upper-cased within Windows-1252: a letter whose upper case the code page lacks,
    // or whose upper case is two letters, is saved as typed.
    void nombresEnMayusculas_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QByteArray>("linea");
        QTest::newRow("µ") << QString::fromUtf8("µ-casa") << QByteArray("Perfil2=\xb5-CASA");
        QTest::newRow("ß") << QString::fromUtf8("straße") << QByteArray("Perfil2=STRA\xdf" "E");
        QTest::newRow("ÿ œ š ž") << QString::fromUtf8("ÿœšž") << QByteArray("Perfil2=\x9f\x8c\x8a\x8e");
    }
    void nombresEnMayusculas() {
        QFETCH(QString, tecleado);
        QFETCH(QByteArray, linea);
        ProgramaDePrueba t(false);
        Form16 &f = t->form16();
        f.show();
        QApplication::setActiveWindow(&f);
        QCOMPARE(llegada::enCampo(f.Perfil1[1], llegada::Via::Teclas, tecleado), tecleado);
        QTest::mouseClick(f.Crear1, Qt::LeftButton);
        QCOMPARE(t.dialogos().texts(), QStringList());
        QCOMPARE(t.leer("Perfiles.cfg"), "Perfil1=\r\n" + linea + "\r\nPerfil3=\r\n");
    }

    void leer_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("solo perfil 3") << QByteArray("Perfil3=QRP\r\n") << QStringList{"", "", "QRP"};
        QTest::newRow("clave en medio, sin recortar") << QByteArray("  Perfil1= A B \r\n") << QStringList{"   A B ", "", ""};
        QTest::newRow("la ultima gana") << QByteArray("Perfil2=X\r\nPerfil2=Y\r\n") << QStringList{"", "Y", ""};
        QTest::newRow("clave repetida en la linea") << QByteArray("Perfil1=APerfil1=B\r\n") << QStringList{"AB", "", ""};
        QTest::newRow("minusculas no son clave") << QByteArray("perfil1=X\r\nPERFIL2=Y\r\n") << QStringList{"", "", ""};
        QTest::newRow("LF y sin fin") << QByteArray("Perfil1=UNO\nPerfil3=TRES") << QStringList{"UNO", "", "TRES"};
        QTest::newRow("vacio") << QByteArray() << QStringList{"", "", ""};
    }
    void leer() {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, esperado);
        ProgramaDePrueba t(false);
        t.escribir("Perfiles.cfg", archivo);
        Form16 &f = t->form16();
        f.show();
        QCOMPARE(nombres(f), esperado);
        for (int i = 0; i < 3; ++i) {
            QPushButton *crear = f.findChild<QPushButton *>(QString("Crear%1").arg(i + 1));
            QPushButton *cargar = f.findChild<QPushButton *>(QString("Cargar%1").arg(i + 1));
            QCOMPARE(crear->isEnabled(), esperado[i].isEmpty());
            QCOMPARE(cargar->isEnabled(), !esperado[i].isEmpty());
        }
    }

    // A file that cannot be written or read is told in a box; the window goes on.
    void fallas() {
        ProgramaDePrueba t(false);
        QVERIFY(QDir(t.carpeta()).mkdir("Perfiles.cfg"));
        Form16 &f = t->form16();
        f.show();
        QCOMPARE(t.dialogos().shown.size(), 1);
        QVERIFY(t.dialogos().lastText().contains("Perfiles.cfg"));
        QTest::keyClicks(f.Perfil1[0], "x");
        QVERIFY(!f.Crear1->isEnabled()); // nothing was read, so nothing is offered
        f.Crear_Click();
        QCOMPARE(t.dialogos().shown.size(), 2);
        QVERIFY(t.dialogos().lastText().startsWith("No se pudo escribir Perfiles.cfg"));
    }
};

QTEST_MAIN(TstForm16)
#include "tst_form16.moc"

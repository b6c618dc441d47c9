// Satellite mode: switching on and off with the panel's mode, MHz and kHz, choosing a satellite,
// memsat.ini, the list editor and the passes page.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Principal.h"
#include "mainwindow/Arranque.h"
#include "mainwindow/Menus.h"
#include "mainwindow/ModoSatelite.h"
#include "settings/Form11.h"
#include "settings/Memorias.h"
#include "settings/Satelites.h"

namespace {
const QStringList kPropios = {"SAT70;70cm;2m;FM;67.0;435.250", "SATX;70cm;2m;FM;88.5",
                              "SAT23;23cm;70cm;FM;;1268.500", "SAT23B;23cm;70cm;SSB; "};

void escribirSatelites(ProgramaDePrueba &t, const QStringList &extra = kPropios) {
    rt::escribirLineas(t.ruta("satelites.txt"), SatelitesPorDefecto() + extra);
}

// The window connected and loaded with its timers held; with lista, also past its first clock tick.
Form1 &cargar(ProgramaDePrueba &t, bool lista = true) {
    Form1 &f = t->form1();
    CrearMenus(t.p(), f);
    ConectarModoSatelite(t.p(), f);
    f.Form_Load();
    f.Timer1->stop();
    f.Timer2->stop();
    f.Timer7->stop();
    if (lista)
        f.Timer1_Timer();
    return f;
}

QStringList panel(Form1 &f) { return {f.Combo1->currentText(), f.mhz->currentText(), f.Text1->text()}; }
QStringList leyendas(Form1 &f) { return {f.Subida->text(), f.Bajada->text(), f.Modo->text(), f.Subtono->text()}; }
QList<bool> habilitados(Form1 &f) { return {f.Combo1->isEnabled(), f.mhz->isEnabled(), f.Text1->isEnabled()}; }

void elegirSatelite(Form1 &f, const QString &nombre) {
    const int i = f.Combo3->findText(nombre);
    QVERIFY2(i >= 0, qPrintable(nombre));
    f.Combo3->setCurrentIndex(i);
}
} // namespace

class TstSatelite : public QObject {
    Q_OBJECT
private slots:
    void frecuenciaDeSubida_data() {
        QTest::addColumn<QString>("leyenda");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QString>("mhz"); // "-": the MHz choice keeps its value
        QTest::addColumn<QString>("khz");
        QTest::newRow("2m sin frecuencia") << "Subida: 2m " << true << "145" << "550";
        QTest::newRow("70cm sin frecuencia") << "Subida: 70cm " << true << "435" << "550";
        QTest::newRow("70cm con blancos") << "Subida: 70cm    " << true << "435" << "550";
        QTest::newRow("70cm") << "Subida: 70cm 435.250" << true << "435" << "250";
        QTest::newRow("2m") << "Subida: 2m 145.990" << true << "145" << "990";
        QTest::newRow("23cm") << "Subida: 23cm 1268.500" << true << "1268" << "500";
        QTest::newRow("23cm sin frecuencia") << "Subida: 23cm " << true << "-" << "";
        QTest::newRow("sin satelite") << "Subida:" << false << "-" << "";
    }
    void frecuenciaDeSubida() {
        QFETCH(QString, leyenda);
        QFETCH(bool, valida);
        QFETCH(QString, mhz);
        QFETCH(QString, khz);
        const auto f = FrecuenciaDeSubida(leyenda);
        QCOMPARE(f.has_value(), valida);
        if (!f)
            return;
        QCOMPARE(f->mhz.value_or("-"), mhz);
        QCOMPARE(f->khz, khz);
    }

    // Choosing a satellite in satellite mode sets the labels, the panel and memsat.ini.
    void elegir_data() {
        QTest::addColumn<QString>("satelite");
        QTest::addColumn<QStringList>("esperado"); // mode, MHz ("-": unchanged), kHz
        QTest::addColumn<QStringList>("etiquetas");
        QTest::newRow("SO-50") << "SO-50" << QStringList{"FM", "145", "550"}
                               << QStringList{"Subida: 2m ", "Bajada: 70cm", "Modo: FM", "SubTono: 67.0"};
        QTest::newRow("AO-7") << "AO-7" << QStringList{"SSB", "435", "550"}
                              << QStringList{"Subida: 70cm ", "Bajada: 2m", "Modo: SSB", "SubTono: 100.4"};
        QTest::newRow("70cm con frecuencia") << "SAT70" << QStringList{"FM", "435", "250"}
                                             << QStringList{"Subida: 70cm 435.250", "Bajada: 2m", "Modo: FM",
                                                            "SubTono: 67.0"};
        QTest::newRow("cinco campos tras seis") << "SATX" << QStringList{"FM", "435", "550"}
                                                << QStringList{"Subida: 70cm ", "Bajada: 2m", "Modo: FM",
                                                               "SubTono: 88.5"};
        QTest::newRow("23cm") << "SAT23" << QStringList{"FM", "1268", "500"}
                              << QStringList{"Subida: 23cm 1268.500", "Bajada: 70cm", "Modo: FM", "SubTono: "};
        QTest::newRow("23cm sin frecuencia") << "SAT23B" << QStringList{"SSB", "-", ""}
                                             << QStringList{"Subida: 23cm ", "Bajada: 70cm", "Modo: SSB",
                                                            "SubTono:  "};
    }
    void elegir() {
        QFETCH(QString, satelite);
        QFETCH(QStringList, esperado);
        QFETCH(QStringList, etiquetas);
        ProgramaDePrueba t;
        escribirSatelites(t);
        Form1 &f = cargar(t);
        f.Check2->setChecked(true);
        const QString mhzAntes = f.mhz->currentText();
        elegirSatelite(f, satelite);
        if (esperado[1] == "-")
            esperado[1] = mhzAntes;
        QCOMPARE(panel(f), esperado);
        QCOMPARE(leyendas(f), etiquetas);
        QCOMPARE(t.leer("memsat.ini"), satelite.toLatin1() + "\r\n");
        QCOMPARE(f.Combo3->currentText(), satelite);
    }

    // On: the panel locked, the frame and the passes button shown, the uplink of the labels
    // applied. Off: exactly the earlier mode, MHz and kHz, unlocked, frame and button hidden.
    void encenderYApagar() {
        ProgramaDePrueba t;
        escribirSatelites(t, {});
        Form1 &f = cargar(t);
        ElegirEnLista(f.Combo1, "CW");
        ElegirEnLista(f.mhz, "14");
        f.Text1->setText("025");
        f.show();
        f.Timer9->start();

        f.Check2->setChecked(true);
        QCOMPARE(habilitados(f), QList<bool>({false, false, false}));
        QVERIFY(f.Frame2->isVisible());
        QVERIFY(f.Command15->isVisible());
        // The labels show the file's last line, AO-92 (70cm uplink without frequency).
        QCOMPARE(panel(f), QStringList({"CW", "435", "550"}));
        GuardarMemoriasCfg(t.p());
        QCOMPARE(t.leer("memqSat.cfg"), QByteArray(" 1 \r\n"));
        QCOMPARE(t.leer("memMhz.cfg"), QByteArray("435\r\n"));

        elegirSatelite(f, "SO-50");
        QCOMPARE(panel(f), QStringList({"FM", "145", "550"}));

        f.Check2->setChecked(false);
        QCOMPARE(panel(f), QStringList({"CW", "14", "025"}));
        QCOMPARE(habilitados(f), QList<bool>({true, true, true}));
        QVERIFY(!f.Frame2->isVisible());
        QVERIFY(!f.Command15->isVisible());
        QVERIFY(f.Image2->isHidden());
        QVERIFY(!f.Timer9->isActive());
        GuardarMemoriasCfg(t.p());
        QCOMPARE(t.leer("memqSat.cfg"), QByteArray(" 0 \r\n"));
        QCOMPARE(t.leer("memModo.cfg"), QByteArray("CW\r\n"));
        QCOMPARE(t.leer("memKhz.cfg"), QByteArray("025\r\n"));
        QCOMPARE(t.leer("memsat.ini"), QByteArray("SO-50\r\n")); // the choice stays remembered
    }

    // The focus goes to the call box once the window is ready.
    void foco() {
        ProgramaDePrueba t;
        prueba::escribirConfig(t);
        Form1 &f = t->form1();
        ConectarModoSatelite(t.p(), f);
        QVERIFY(prueba::arrancar(t));
        f.Obs->setFocus();
        f.Check2->setChecked(true);
        QCOMPARE(prueba::foco(), f.Corresponsal);
        elegirSatelite(f, "AO-7");
        f.Obs->setFocus();
        elegirSatelite(f, "SO-50");
        QCOMPARE(prueba::foco(), f.Corresponsal);
        f.Obs->setFocus();
        f.Check2->setChecked(false);
        QCOMPARE(prueba::foco(), f.Corresponsal);
    }

    // At start-up a choice only writes the labels and memsat.ini; a restart in satellite mode
    // keeps the restored panel as the values to give back.
    void arranque() {
        ProgramaDePrueba t;
        escribirSatelites(t, {});
        rt::escribirLineas(t.ruta("memsat.ini"), {"AO-7"});
        rt::escribirLineas(t.ruta("memModo.cfg"), {"FM"});
        rt::escribirLineas(t.ruta("memMhz.cfg"), {"145"});
        rt::escribirLineas(t.ruta("memKhz.cfg"), {"990"});
        rt::escribirLineas(t.ruta("memqSat.cfg"), {" 1 "});
        Form1 &f = cargar(t, false);
        QVERIFY(f.Check2->isChecked());
        QVERIFY(!f.Frame2->isHidden());
        QCOMPARE(f.Combo3->currentText(), QString("AO-7"));
        QCOMPARE(leyendas(f)[3], QString("SubTono: 100.4"));
        QCOMPARE(panel(f), QStringList({"FM", "435", "550"}));

        // Before the first clock tick a choice changes only the labels and memsat.ini.
        elegirSatelite(f, "SO-50");
        QCOMPARE(leyendas(f)[0], QString("Subida: 2m "));
        QCOMPARE(t.leer("memsat.ini"), QByteArray("SO-50\r\n"));
        QCOMPARE(panel(f), QStringList({"FM", "435", "550"}));

        f.Timer1_Timer();
        f.Check2->setChecked(false);
        QCOMPARE(panel(f), QStringList({"FM", "145", "990"}));
    }

    // "Editar" reloads the list before the editor opens, which drops the choice; after that the
    // uplink step uses the file's last line.
    void editar() {
        ProgramaDePrueba t;
        escribirSatelites(t);
        Form1 &f = cargar(t);
        f.Check2->setChecked(true);
        elegirSatelite(f, "SO-50");
        bool abierto = false;
        QTimer::singleShot(0, [&] {
            abierto = t->form11().isVisible();
            t->form11().reject();
        });
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        QVERIFY(abierto);
        QCOMPARE(f.Combo3->currentIndex(), -1);
        QCOMPARE(f.Combo3->count(), 20);
        QCOMPARE(leyendas(f)[0], QString("Subida: 23cm ")); // SAT23B, the last line
        f.Check2->setChecked(false);
        ElegirEnLista(f.mhz, "7");
        f.Check2->setChecked(true);
        QCOMPARE(panel(f), QStringList({"SSB", "7", ""}));
    }

    void pasos() {
        ProgramaDePrueba t;
        Form1 &f = cargar(t);
        f.Check2->setChecked(true);
        QTest::mouseClick(f.Command15, Qt::LeftButton);
        QCOMPARE(t.escritorio().urls, QList<QUrl>({QUrl("https://www.amsat.org.ar/pass.htm")}));
    }
};

QTEST_MAIN(TstSatelite)
#include "tst_satelite.moc"

// Storing a QSO from the main window: the keyboard road through the fields, the pre-store
// refusals, the time base of the date and time fields and what the panel keeps afterwards.
#include "Principal.h"
#include "mainwindow/Almacenar.h"
#include "settings/Form2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace prueba;

class TstAlmacenar : public QObject {
    Q_OBJECT

    static QList<QVariantList> qsos(ProgramaDePrueba &t) {
        return t.filas("SELECT Estacion, Banda, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, Obs, Frecuencia, "
                       "MiGrid, SuGrid, PvO, Nombre_Sat, Argento, \"Nombre Log\", id FROM Tabla1 WHERE Modo<>'' "
                       "ORDER BY id");
    }

private slots:
    void init() { QApplication::setActiveWindow(nullptr); }

    void qsoTecleadoDeCorrido() {
        ProgramaDePrueba t;
        t.copiarSuministrado("dxcc.txt");
        escribirConfig(t);
        rt::escribirLineas(t.ruta("mem.ini"), {"14.100", "20m", " 0 ", ""});
        agregarQSO(t, "Diario", "LU1HAB", "01/03/2025", "10:00:00");     // no grid yet: back-filled
        agregarQSO(t, "Diario", "LU1HAB", "02/03/2025", "10:00:00", "FF95"); // keeps its own
        agregarQSO(t, "Otro", "LU1HAB", "03/03/2025", "10:00:00");       // another log: untouched
        t.reloj().local = QDateTime(QDate(2026, 12, 14), QTime(21, 30, 45));
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QCOMPARE(f.Fecha->text(), QStringLiteral("15/12/2026")); // the clock shows UTC
        QCOMPARE(f.Hora->text(), QStringLiteral("00:30"));
        QVERIFY(!f.Fecha->isEnabled());

        escribir("lu1hab");
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("LU1HAB"));
        QVERIFY(f.Command13->isEnabled());
        tecla(Qt::Key_Return);
        QCOMPARE(foco(), f.RSE);
        QCOMPARE(f.RSE->selectedText(), QStringLiteral("59"));
        QCOMPARE(f.Text2->text(), QStringLiteral("FF95")); // the grid known from an earlier QSO
        QCOMPARE(f.Label18->text(), QStringLiteral("Córdoba"));
        escribir("57");
        tecla(Qt::Key_Return);
        QCOMPARE(foco(), f.RSR);
        escribir("58");
        tecla(Qt::Key_Return);
        QCOMPARE(foco(), f.Text1);
        QCOMPARE(t->CampoConFoco, 6);
        escribir("200"); // the third digit goes on to the remarks
        QCOMPARE(foco(), f.Obs);
        QCOMPARE(f.Label7->text(), QStringLiteral("20m"));
        tecla(Qt::Key_Backtab);
        QCOMPARE(foco(), f.Text2);
        f.Text2->selectAll();
        escribir("ff78");
        tecla(Qt::Key_Return);
        QCOMPARE(foco(), f.Obs);
        escribir("Buen QSO");
        tecla(Qt::Key_Return);

        QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
        const auto filas = qsos(t);
        QCOMPARE(filas.size(), 4);
        const QVariantList q = filas.last();
        const QStringList esperado = {"LU1HAB", "20m", "SSB", "57", "58", "15/12/2026", "00:30:00", "LU9ABC",
                                      "LU9OPR", "Buen QSO", "14.200", "GF05", "FF78", "1", "", "Córdoba", "Diario"};
        for (int i = 0; i < esperado.size(); ++i)
            QCOMPARE(q[i].toString(), esperado[i]);
        QCOMPARE(f.Label4->text(), q[17].toString());
        QCOMPARE(t->UltimoIdPrincipal, q[17].toString());
        // Back-fill: the earlier QSO without grid of this log gets it; the others keep theirs.
        QCOMPARE(filas[0][12].toString(), QStringLiteral("FF78"));
        QCOMPARE(filas[1][12].toString(), QStringLiteral("FF95"));
        QCOMPARE(filas[2][12].toString(), QString());

        // The panel after the store: call, grid and remarks empty, the rest kept, page 1 listed.
        QVERIFY(f.Corresponsal->text().isEmpty());
        QVERIFY(f.Text2->text().isEmpty());
        QVERIFY(f.Obs->text().isEmpty());
        QCOMPARE(f.RSE->text(), QStringLiteral("57"));
        QCOMPARE(f.Text1->text(), QStringLiteral("200"));
        QCOMPARE(foco(), f.Corresponsal);
        QVERIFY(!f.Command13->isEnabled());
        QVERIFY(f.Label18->text().isEmpty());
        QCOMPARE(f.Label6->text(), QStringLiteral("Log: Diario, con 3 QSOs"));
        QCOMPARE(f.ListView2->topLevelItem(0)->text(2), QStringLiteral("LU1HAB"));
        QCOMPARE(f.ListView2->topLevelItem(0)->text(9), QStringLiteral("00:30"));
        // The entry memory was written with the store.
        QCOMPARE(rt::leerLineas(t.ruta("mem.ini"))->value(0), QStringLiteral("14.200"));
    }

    void rechazos_data() {
        QTest::addColumn<QString>("senal");
        QTest::addColumn<QString>("rse");
        QTest::addColumn<QString>("rsr");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("estilo");
        QTest::addColumn<QString>("campo");
        const int excl = int(MsgStyle::Exclamation), crit = int(MsgStyle::Critical);
        QTest::newRow("sin llamada") << "" << "11" << "11" << "SSB" << "Falta el Corresponsal!" << excl
                                     << "Corresponsal";
        QTest::newRow("recibido") << "LU1HAB" << "60" << "69" << "SSB" << "Reporte Recibido no válido!" << excl
                                  << "RSR";
        QTest::newRow("enviado") << "LU1HAB" << "60" << "59" << "SSB" << "Reporte Enviado no válido!" << excl << "RSE";
        QTest::newRow("enviado CW") << "LU1HAB" << "999" << "599" << "CW" << "Reporte Enviado no válido!" << excl
                                    << "RSE";
        QTest::newRow("propia") << "LU9ABC" << "59" << "59" << "SSB" << "QSO con la propia estación???" << crit
                                << "Corresponsal";
        QTest::newRow("operador") << "LU9OPR" << "59" << "59" << "SSB" << "QSO con el Operador???" << crit
                                  << "Corresponsal";
    }
    void rechazos() {
        QFETCH(QString, senal);
        QFETCH(QString, rse);
        QFETCH(QString, rsr);
        QFETCH(QString, modo);
        QFETCH(QString, texto);
        QFETCH(int, estilo);
        QFETCH(QString, campo);
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Combo1->setCurrentText(modo);
        f.Corresponsal->setText(senal);
        f.RSE->setText(rse);
        f.RSR->setText(rsr);
        f.Obs->setText("x");
        // The checks run on every Enter, in any field: here the remarks, which would store.
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(t.dialogos().shown.size(), 1);
        QCOMPARE(t.dialogos().lastText(), texto);
        QCOMPARE(int(t.dialogos().shown.last().style), estilo);
        QCOMPARE(foco()->objectName(), campo);
        QVERIFY(qsos(t).isEmpty());
        QCOMPARE(f.Obs->text(), QStringLiteral("x"));

        // The button refuses the same QSO: no unchecked store by mouse.
        t.dialogos().clear();
        f.Command2->click();
        QCOMPARE(t.dialogos().texts(), QStringList{texto});
        QVERIFY(qsos(t).isEmpty());
    }

    void botonSinLlamadaConElRaton() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Obs->setFocus();
        QTest::mouseClick(f.Command2, Qt::LeftButton);
        QCOMPARE(t.dialogos().texts(), QStringList{"Falta el Corresponsal!"});
        QCOMPARE(foco(), f.Corresponsal);
        QVERIFY(qsos(t).isEmpty());
        escribir("LU1HAB");
        f.Obs->setFocus();
        QTest::mouseClick(f.Command2, Qt::LeftButton);
        QCOMPARE(qsos(t).size(), 1);
    }

    // "QTR manual" ticked with the mouse, then the next call and Enter typed: Enter goes on to the
    // date, and the date typed next goes there. Also when the tick and the keys come while the
    // store before them is still loading the list (the load lets the operator's input run).
    void qtrManualConElRaton_data() {
        QTest::addColumn<QSize>("pantalla");
        QTest::addColumn<QString>("antes");
        for (const QSize &s : {QSize(1366, 768), QSize(1920, 1080)})
            for (const char *a : {"nada", "foco en Observaciones", "durante el guardado"})
                QTest::addRow("%dx%d, %s", s.width(), s.height(), a) << s << QString::fromLatin1(a);
    }
    void qtrManualConElRaton() {
        QFETCH(QSize, pantalla);
        QFETCH(QString, antes);
        ProgramaDePrueba t;
        t.escritorio().screen = pantalla;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QVERIFY(!f.Fecha->isEnabled());
        bool enLaCarga = false; // the list is hidden while a page loads
        auto marcarYTeclear = [&] {
            enLaCarga = f.ListView2->isHidden();
            QTest::mouseClick(f.Check1, Qt::LeftButton);
            escribir("ea4xyz");
            tecla(Qt::Key_Return);
        };
        if (antes == "durante el guardado") {
            escribir("lu1hab");
            QMetaObject::invokeMethod(&f, marcarYTeclear, Qt::QueuedConnection);
            QTest::mouseClick(f.Command2, Qt::LeftButton);
            QCOMPARE(qsos(t).size(), 1);
            QVERIFY(enLaCarga);
        } else {
            if (antes == "foco en Observaciones")
                QTest::mouseClick(f.Obs, Qt::LeftButton);
            marcarYTeclear();
        }
        QVERIFY(f.Check1->isChecked());
        escribir("31");
        QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("EA4XYZ"));
        QCOMPARE(foco(), f.Fecha);
        QVERIFY2(f.Fecha->text().startsWith("31/"), qPrintable(f.Fecha->text()));
    }

    void baseDelTiempo_data() {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("diferencia");
        QTest::addColumn<QDateTime>("reloj");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("fechaGuardada");
        QTest::addColumn<QString>("horaGuardada");
        const QDateTime noche(QDate(2023, 12, 31), QTime(21, 30, 45));
        QTest::newRow("reloj UTC") << false << "LU" << "-3" << noche << "" << "" << "01/01/2024" << "00:30:00";
        QTest::newRow("reloj sin diferencia") << false << "LU" << "" << noche << "" << "" << "31/12/2023" << "21:30:00";
        QTest::newRow("manual LU") << true << "LU" << "-3" << noche << "31/12/2023" << "23:10" << "01/01/2024"
                                   << "02:10:00";
        QTest::newRow("manual UTC") << true << "UTC" << "-3" << noche << "15/06/2024" << "08:05" << "15/06/2024"
                                    << "08:05:00";
        QTest::newRow("manual LU al este") << true << "LU" << "2" << noche << "01/03/2024" << "01:15" << "29/02/2024"
                                           << "23:15:00";
    }
    void baseDelTiempo() {
        QFETCH(bool, manual);
        QFETCH(QString, etiqueta);
        QFETCH(QString, diferencia);
        QFETCH(QDateTime, reloj);
        QFETCH(QString, fecha);
        QFETCH(QString, hora);
        QFETCH(QString, fechaGuardada);
        QFETCH(QString, horaGuardada);
        ProgramaDePrueba t;
        escribirConfig(t, {"DiferUTC=" + diferencia});
        t.reloj().local = reloj;
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        if (manual) {
            f.Check1->setChecked(true);
            QVERIFY(f.Label11->isVisible());
            if (f.Label11->text() != etiqueta)
                QTest::mouseClick(f.Label11, Qt::LeftButton);
            QCOMPARE(f.Label11->text(), etiqueta);
            f.Timer1_Timer(); // the clock leaves manual fields alone
            QVERIFY(f.Fecha->isEnabled());
            f.Fecha->setText(fecha);
            f.Hora->setText(hora);
        } else {
            f.Label11->setText(etiqueta); // hidden: never shifts the clock's UTC again
            f.Timer1_Timer();
        }
        f.Corresponsal->setFocus();
        escribir("LU1HAB");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        const auto filas = qsos(t);
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][5].toString(), fechaGuardada);
        QCOMPARE(filas[0][6].toString(), horaGuardada);
    }

    void etiquetaLUyUTC() {
        ProgramaDePrueba t;
        escribirConfig(t, {"DiferUTC=-3"});
        t.reloj().local = QDateTime(QDate(2024, 5, 10), QTime(22, 40, 10));
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Label11->setText("UTC");
        f.Check1->setChecked(true); // switched on in UTC: three hours ahead of the local clock
        QCOMPARE(f.Fecha->text(), QStringLiteral("11/05/2024"));
        QCOMPARE(f.Hora->text(), QStringLiteral("01:40"));
        QCOMPARE(foco(), f.Corresponsal);
        QCOMPARE(rt::leerLineas(t.ruta("mem.ini"))->value(2), QStringLiteral(" 1 "));
        f.Hora->setText("05:55");
        QTest::mouseClick(f.Label11, Qt::LeftButton); // back to local time, typed values replaced
        QCOMPARE(f.Label11->text(), QStringLiteral("LU"));
        QCOMPARE(f.Fecha->text(), QStringLiteral("10/05/2024"));
        QCOMPARE(f.Hora->text(), QStringLiteral("22:40"));
        f.Check1->setChecked(false);
        QVERIFY(f.Label11->isHidden());
        QCOMPARE(rt::leerLineas(t.ruta("mem.ini"))->value(2), QStringLiteral(" 0 "));
    }

    void noBorrarYReferencias() {
        ProgramaDePrueba t;
        escribirConfig(t, {"NoBorrar=1", "MySOTA__=LU/BA-001", "MyPOTA__=AR-0001"});
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        QVERIFY(f.Check3->isChecked());
        f.SOTA->setText("LU/CB-010");
        f.POTA_IN->setText("AR-0099");
        escribir("LU1HAB");
        f.Obs->setText("Contest");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(f.Obs->text(), QStringLiteral("Contest"));
        QVERIFY(f.SOTA->text().isEmpty());
        QVERIFY(f.POTA_IN->text().isEmpty());
        const auto r = t.filas("SELECT SOTA, IOTA, POTA, MYSOTA FROM Tabla1 WHERE Modo<>''");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QStringLiteral("LU/CB-010"));
        QCOMPARE(r[0][1].toString(), QStringLiteral("AR-0001")); // own park always
        QCOMPARE(r[0][2].toString(), QStringLiteral("AR-0099"));
        QCOMPARE(r[0][3].toString(), QString()); // own summit only while activating

        f.Check4->setChecked(true);
        QVERIFY(!f.activador->isHidden());
        escribir("LU1HAC");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(t.filas("SELECT MYSOTA FROM Tabla1 WHERE Estacion='LU1HAC'")[0][0].toString(),
                 QStringLiteral("LU/BA-001"));
    }

    void insercionFallidaConservaElQSO() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Label4->setText("7");
        t->base().ejecutar("ALTER TABLE Tabla1 RENAME TO Tabla1Aparte");
        escribir("LU1HAB");
        f.Text2->setText("GF05");
        f.Obs->setText("no perder");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(t.dialogos().shown.size(), 1);
        QVERIFY(t.dialogos().lastText().startsWith("No se pudo guardar el QSO!"));
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("LU1HAB"));
        QCOMPARE(f.Text2->text(), QStringLiteral("GF05"));
        QCOMPARE(f.Obs->text(), QStringLiteral("no perder"));
        QCOMPARE(f.Label4->text(), QStringLiteral("7"));

        t->base().ejecutar("ALTER TABLE Tabla1Aparte RENAME TO Tabla1");
        t.dialogos().clear();
        tecla(Qt::Key_Return);
        QVERIFY(t.dialogos().shown.isEmpty());
        QCOMPARE(qsos(t).size(), 1);
        QCOMPARE(qsos(t)[0][9].toString(), QStringLiteral("no perder"));
    }

    void fechaIlegibleNoSeGuarda() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Check1->setChecked(true);
        f.Fecha->setText("31/02/2024");
        f.Corresponsal->setText("LU1HAB");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QVERIFY(t.dialogos().lastText().startsWith("la Fecha 31/02/2024 no es válida!"));
        QCOMPARE(foco(), f.Fecha);
        QVERIFY(qsos(t).isEmpty());
        QCOMPARE(f.Corresponsal->text(), QStringLiteral("LU1HAB"));
    }

    void satelite() {
        ProgramaDePrueba t;
        escribirConfig(t);
        QVERIFY(arrancar(t));
        Form1 &f = t->form1();
        f.Check2->setChecked(true);
        f.Frame2->show();
        f.Combo3->setCurrentIndex(-1);
        escribir("LU1HAB");
        f.Obs->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(t.dialogos().lastText(), QStringLiteral("Elija un satélite!"));
        QCOMPARE(foco(), f.Combo3);
        QVERIFY(qsos(t).isEmpty());
        f.Combo3->setCurrentText("SO-50");
        f.Modo->setText("Modo: FM");
        AlmacenarQSO(t.p());
        const auto r = t.filas("SELECT Nombre_Sat, Modo FROM Tabla1 WHERE Modo<>''");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QStringLiteral("SO-50"));
        QCOMPARE(r[0][1].toString(), QStringLiteral("FM"));
    }

    void componerFechaHora() {
        QCOMPARE(ComponerFechaHora("31/12/2023", "23:10", -3)->fecha, QStringLiteral("01/01/2024"));
        QCOMPARE(ComponerFechaHora("31/12/2023", "23:10", -3)->hora, QStringLiteral("02:10:00"));
        QCOMPARE(ComponerFechaHora("01/03/2024", "00:30", 1)->fecha, QStringLiteral("29/02/2024"));
        QVERIFY(!ComponerFechaHora("", "10:00", 0));
        QVERIFY(!ComponerFechaHora("01/01/2024", "", 0));
        QVERIFY(!ComponerFechaHora("01/01/2024", "25:00", 0));
    }
};

QTEST_MAIN(TstAlmacenar)
#include "tst_almacenar.moc"

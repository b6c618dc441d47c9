// The settings window: key filters, checks, Guardar and Cancelar, the reveal buttons, the
// account test against a local server and the CQ audio file.
#include "Llegada.h"
#include "ProgramaDePrueba.h"
#include "TestHttpServer.h"
#include "mainwindow/Form1.h"
#include "settings/Configuracion.h"
#include "settings/Form2.h"
#include "settings/ReglasAjustes.h"
#include "platform/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

namespace {
bool existeConfig(ProgramaDePrueba &t) { return QFileInfo::exists(t.ruta(QStringLiteral("config.ini"))); }

// Shows, raises and waits until the window is active, because the focus checks and the paste, drop
// and key ways of llegada need an active window. A failed wait is recorded by QVERIFY but returns
// only from this helper, so the calling test goes on.
void mostrarActiva(QWidget &w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Reads the label's WindowText colour from its palette. The tests use it to tell a normal reply,
// shown in black (0,0,0), from the no-connection message, shown in red (255,0,0).
QColor colorTexto(QLabel *l) { return l->palette().color(QPalette::WindowText); }
} // namespace

// Each slot builds its own ProgramaDePrueba, so every case starts with a fresh program and folder,
// and a config.ini written by one case never reaches another.
class TestForm2 : public QObject {
    Q_OBJECT
private slots:
    void filtrosDeTeclas_data();
    void filtrosDeTeclas();
    void textoQueLlega_data();
    void textoQueLlega();
    void claveQueLlega_data();
    void claveQueLlega();
    void grillaDeLargoIncorrectoRetieneElFoco();
    void comprobacionesDeGuardar_data();
    void comprobacionesDeGuardar();
    void valoresQueLaConfiguracionNoGuarda_data();
    void valoresQueLaConfiguracionNoGuarda();
    void enterEnCualquierCampoGuarda();
    void cancelarGuardaLoEditado();
    void guardarEnPrimeraVezSigueElArranque();
    void guardarFallidoAvisaYQuedaAbierta();
    void cierreYEscNoCierran();
    void execTerminaConGuardar();
    void botonesQueMuestranLaContrasena();
    void temporizadorCuentaSegundos();
    void probarCodificaLaConsulta_data();
    void probarCodificaLaConsulta();
    void probarMuestraLaRespuestaComoTexto_data();
    void probarMuestraLaRespuestaComoTexto();
    void textoDePaginasHostiles_data();
    void textoDePaginasHostiles();
    void probarSinRespuestaEn15Segundos();
    void probarConexionRechazada();
    void probarPorTls();
    void probarRespuestaLargaOCortada_data();
    void probarRespuestaLargaOCortada();
    void elegirArchivoDeAudio();
    void reproduccionDePrueba();
    // Last: ending the program leaves every later event loop of this process ending at once.
    void cancelarEnPrimeraVezTerminaSinArchivo();
};

// Each row names a box by object name, the keys typed into it and the text that must remain. For
// example, Text1 upper-cases and keeps "/" and "?" but drops "-", " " and ".", so "lu1/a?b-c d.e"
// gives "LU1/A?BCDE". Text4 drops a leading digit and a letter in third place, so "gfa05" gives
// "GF05".
void TestForm2::filtrosDeTeclas_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("señal en minúsculas") << "Text1" << "lu1abc" << "LU1ABC";
    QTest::newRow("señal con barra y signos") << "Text1" << "lu1/a?b-c d.e" << "LU1/A?BCDE";
    QTest::newRow("operador") << "Text2" << "lw3 dx#" << "LW3DX";
    QTest::newRow("diferencia UTC") << "Text3" << "-3h" << "-3";
    QTest::newRow("diferencia UTC con ?") << "Text3" << "a?1" << "?1";
    QTest::newRow("grilla JF96") << "Text4" << "jf96" << "JF96";
    QTest::newRow("grilla de 6") << "Text4" << "gf05tj" << "GF05TJ";
    QTest::newRow("dígito inicial en grilla se borra") << "Text4" << "9" << "";
    QTest::newRow("letra en tercer lugar se borra") << "Text4" << "gfa05" << "GF05";
    QTest::newRow("grilla con signos") << "Text4" << "g-f.0" << "GF0";
}

void TestForm2::filtrosDeTeclas() {
    QFETCH(QString, campo);
    QFETCH(QString, teclas);
    QFETCH(QString, esperado);
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    auto *e = f.findChild<QLineEdit *>(campo);
    QVERIFY(e);
    // The box is emptied first, so any value the form loaded when it was built does not prefix the
    // typed result.
    e->clear();
    QTest::keyClicks(e, teclas);
    QCOMPARE(e->text(), esperado);
    // Backspace always passes.
    if (!esperado.isEmpty()) {
        // Deleting one character must get past the filter: "LU1ABC" becomes "LU1AB". The check is
        // skipped when nothing was kept, since there is then nothing to delete.
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), esperado.left(esperado.size() - 1));
    }
}

// Text pasted, dropped or typed into the boxes is what typing its characters gives, and what
// Guardar writes into config.ini.
void TestForm2::textoQueLlega_data() {
    // The way is stored as an int column and cast back with llegada::Via(via) in the test, so
    // every field is tried once per way that llegada::todas() gives.
    QTest::addColumn<int>("via");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("clave");
    // queda is what the box must show and clave is the config.ini key Guardar writes it under.
    // Text1 turns "lu9xyz ñ" into "LU9XYZ", with the space and "ñ" dropped. Text8 turns
    // "yo\tlu1\r\nabc" into "yolu1abc": the tab and the line break go, but the case stays.
    const struct {
        const char *campo, *texto, *queda, *clave;
    } casos[] = {
        {"Text1", "lu9xyz ñ", "LU9XYZ", "Estacion"},
        {"Text2", "lw3/dx-µ\n", "LW3/DX", "Operador"},
        {"Text3", "-3h", "-3", "DiferUTC"},
        {"Text4", "gf05 tj", "GF05TJ", "GridLoca"},
        {"Text8", "yo\tlu1\r\nabc", "yolu1abc", "PVOQuser"},
        {"Text9", "\tlu1abc ñ\n", "lu1abc ñ", "eQSLuser"},
        {"Text5", "lu1\rabc", "lu1abc", "HAMQuser"},
        {"user_pvo", "yo@\tej.com\r\n", "yo@ej.com", "UserPvO_"},
    };
    for (const auto &c : casos)
        for (llegada::Via v : llegada::todas())
            QTest::addRow("%s, %s", c.campo, llegada::nombre(v))
                << int(v) << c.campo << QString::fromUtf8(c.texto)
                << c.queda << c.clave;
}

void TestForm2::textoQueLlega() {
    QFETCH(int, via);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, clave);
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    mostrarActiva(f);
    // The four checked fields get valid values first, so Guardar passes its checks whichever field
    // the row tests. The row's own field is then overwritten through llegada::enCampo.
    f.Text1->setText("LU1ABC");
    f.Text2->setText("LU1ABC");
    f.Text3->setText("-3");
    f.Text4->setText("GF05");
    auto *e = f.findChild<QLineEdit *>(campo);
    QVERIFY(e);
    QCOMPARE(llegada::enCampo(e, llegada::Via(via), texto), queda);
    // Command1 is clicked synchronously, so config.ini is already written when it is read back on
    // the next lines.
    f.Command1->click();
    QFile ini(t.ruta("config.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Each line must be key, "=", the value and then CRLF, so a value that kept a line break, or
    // that split its line, fails the contains check.
    const QString lineas = QString::fromLatin1(ini.readAll());
    QVERIFY2(lineas.contains(clave + "=" + queda + "\r\n"), qPrintable(lineas));
}

// A password pasted, dropped or typed into its box is the characters typed, a tab or a line
// break left out, and that is what Guardar writes in the password's own form.
void TestForm2::claveQueLlega_data() {
    // enClaro is true only for pass_pvo. It tells ClaveAlArchivo to expect that password in clear
    // rather than in the ciphered form.
    QTest::addColumn<int>("via");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("enClaro");
    const struct {
        const char *campo, *clave;
        bool enClaro;
    } casos[] = {
        {"pass_pvo", "PassPvO_", true},
        {"Text6", "HAMQpass", false},
        {"Text7", "PVOQpass", false},
        {"Text10", "eQSLpass", false},
    };
    for (const auto &c : casos)
        for (llegada::Via v : llegada::todas())
            QTest::addRow("%s, %s", c.campo, llegada::nombre(v)) << int(v) << c.campo << c.clave << c.enClaro;
}

void TestForm2::claveQueLlega() {
    QFETCH(int, via);
    QFETCH(QString, campo);
    QFETCH(QString, clave);
    QFETCH(bool, enClaro);
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    mostrarActiva(f);
    f.Text1->setText("LU1ABC");
    auto *e = f.findChild<QLineEdit *>(campo);
    QVERIFY(e);
    const QString queda = QString::fromUtf8("s3cr\u00e9to x");
    QCOMPARE(llegada::enCampo(e, llegada::Via(via), QString::fromUtf8("\ts3cr\u00e9\r\nto x\n")), queda);
    f.Command1->click();
    QFile ini(t.ruta("config.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The file is decoded as Windows-1252 with rt::deCp1252. The expected line is built with
    // ClaveAlArchivo and ClaveCifrado from the same program, so the test checks that Guardar
    // writes that form rather than restating the form itself.
    const QString lineas = rt::deCp1252(ini.readAll());
    const QString guardada = ClaveAlArchivo(queda, ClaveCifrado(t.p()), enClaro);
    QVERIFY2(lineas.contains(clave + "=" + guardada + "\r\n"), qPrintable(lineas));
}

// "jf96" is four characters, so moving focus from Text4 to Text5 brings up one exclamation box.
// QTRY_COMPARE then waits for the focus to come back to Text4, since that happens through later
// events.
void TestForm2::grillaDeLargoIncorrectoRetieneElFoco() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    mostrarActiva(f);
    f.Text4->setFocus();
    QTest::keyClicks(f.Text4, QStringLiteral("jf96"));
    f.Text5->setFocus();
    QCOMPARE(t.dialogos().texts(), QStringList{QStringLiteral("Grilla incorrecta!")});
    QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Exclamation);
    QTRY_COMPARE(QApplication::focusWidget(), f.Text4);
    // Six characters, or none, pass.
    t.dialogos().clear();
    // Adding "tj" makes six characters, "JF96TJ", so leaving the field now shows nothing.
    QTest::keyClicks(f.Text4, QStringLiteral("tj"));
    f.Text5->setFocus();
    QVERIFY(t.dialogos().shown.isEmpty());
    QCOMPARE(f.Text4->text(), QStringLiteral("JF96TJ"));
    // Enter saves and hides the window; leaving the field that way checks nothing.
    f.Text1->setText(QStringLiteral("LU1ABC"));
    f.Text4->setFocus();
    QTest::keyClick(f.Text4, Qt::Key_Backspace);
    QTest::keyClick(f.Text4, Qt::Key_Return);
    QVERIFY(!f.isVisible());
    QVERIFY(t.dialogos().shown.isEmpty());
    // The length rule on its own: three characters are refused and an empty grid passes.
    QVERIFY(!LargoGridValido(QStringLiteral("JF9")));
    QVERIFY(LargoGridValido(QString()));
}

// estilo holds MsgStyle as an int and is 0 in rows that expect no message. An empty foco means the
// row checks no focus.
void TestForm2::comprobacionesDeGuardar_data() {
    QTest::addColumn<QString>("estacion");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("estilo");
    QTest::addColumn<QString>("foco");
    QTest::newRow("sin estación") << "" << "" << "La Señal Distintiva de la Estación es obligatiria!"
                                  << int(MsgStyle::Exclamation) << "";
    QTest::newRow("estación sin dígito") << "LUABC" << "" << "LUABC no es una señal distintiva!"
                                         << int(MsgStyle::Critical) << "Text1";
    QTest::newRow("operador sin letra") << "LU1ABC" << "123" << "123 no es una señal distintiva!"
                                        << int(MsgStyle::Critical) << "Text2";
    QTest::newRow("operador vacío pasa") << "LU1ABC" << "" << "" << 0 << "";
    QTest::newRow("ambas buenas") << "LU1ABC" << "LU2XYZ" << "" << 0 << "";
}

void TestForm2::comprobacionesDeGuardar() {
    QFETCH(QString, estacion);
    QFETCH(QString, operador);
    QFETCH(QString, mensaje);
    QFETCH(int, estilo);
    QFETCH(QString, foco);
    // Each row runs once with Command1 and once with Command2, each on a fresh program. Both
    // buttons apply the same checks and, when they pass, both write config.ini. They differ in the
    // dialog result and in whether Form1's Timer7 runs afterwards.
    for (bool cancelar : {false, true}) {
        ProgramaDePrueba t;
        Form2 &f = t->form2();
        mostrarActiva(f);
        // Focus starts on Text5, so focus that lands on Text1 or Text2 afterwards can only have
        // been moved there by the refused save.
        f.Text5->setFocus();
        f.Text1->setText(estacion);
        f.Text2->setText(operador);
        QTest::mouseClick(cancelar ? f.Command2 : f.Command1, Qt::LeftButton);
        if (mensaje.isEmpty()) {
            QVERIFY(t.dialogos().shown.isEmpty());
            QVERIFY(existeConfig(t));
            QVERIFY(!f.isVisible());
            QCOMPARE(f.result(), cancelar ? int(QDialog::Rejected) : int(QDialog::Accepted));
            // Only the Guardar pass leaves Form1's Timer7 running; after Cancelar it is stopped.
            QCOMPARE(t->form1().Timer7->isActive(), !cancelar);
        } else {
            QCOMPARE(t.dialogos().texts(), QStringList{mensaje});
            QCOMPARE(int(t.dialogos().shown[0].style), estilo);
            QVERIFY(!existeConfig(t));
            QVERIFY(f.isVisible());
            if (!foco.isEmpty())
                QTRY_COMPARE(QApplication::focusWidget(), f.findChild<QWidget *>(foco));
        }
    }
}

void TestForm2::valoresQueLaConfiguracionNoGuarda_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("nombre");
    // Each value is put in with setText, so it skips the key filters and reaches the save check as
    // it is. The PvO user is 92 "a" plus "@ejemplo.ar", 103 characters in all.
    QTest::newRow("usuario eQSL en japones") << "Text9" << QString::fromUtf8("ユーザー") << "Usuario de eQSL";
    QTest::newRow("usuario PvO de 101") << "user_pvo" << (QString(92, 'a') + "@ejemplo.ar") << "Usuario (email) de PvO";
    QTest::newRow("usuario qrz con emoji") << "Text5" << QString::fromUtf8("yo📻") << "Usuario de qrz.com";
    QTest::newRow("usuario Pvonet con salto") << "Text8" << "uno\ndos" << "Usuario de Pvonet";
}

// A value config.ini would not give back is refused with its field named; no file is written.
void TestForm2::valoresQueLaConfiguracionNoGuarda() {
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, nombre);
    for (bool cancelar : {false, true}) {
        ProgramaDePrueba t;
        // config.ini is written beforehand with "Estacion=LU0OLD\r\n", so the test can show that a
        // refused save leaves it byte for byte as it was.
        t.escribir("config.ini", "Estacion=LU0OLD\r\n");
        Form2 &f = t->form2();
        mostrarActiva(f);
        f.Text1->setText("LU1ABC");
        auto *caja = f.findChild<QLineEdit *>(campo);
        QVERIFY(caja);
        caja->setText(valor);
        QTest::mouseClick(cancelar ? f.Command2 : f.Command1, Qt::LeftButton);
        QCOMPARE(t.dialogos().shown.size(), 1);
        QCOMPARE(int(t.dialogos().shown[0].style), int(MsgStyle::Exclamation));
        QVERIFY2(t.dialogos().lastText().startsWith("El valor de \"" + nombre + "\" no se puede guardar"),
                 qPrintable(t.dialogos().lastText()));
        QCOMPARE(t.leer("config.ini"), QByteArray("Estacion=LU0OLD\r\n"));
        QVERIFY(f.isVisible());
        // Focus must move to the refused box. It is cast to QWidget* so both sides of QTRY_COMPARE
        // have the same type.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(caja));
        f.hide();
    }
}

void TestForm2::enterEnCualquierCampoGuarda() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    mostrarActiva(f);
    // Return in a box far from the station field already tries to save. With Text1 empty it stops
    // at the station-required message and the window stays open.
    QTest::keyClick(f.Text9, Qt::Key_Return);
    QCOMPARE(t.dialogos().texts(), QStringList{QStringLiteral("La Señal Distintiva de la Estación es obligatiria!")});
    QVERIFY(f.isVisible());
    f.Text1->setText(QStringLiteral("LU1ABC"));
    f.Check1->setFocus();
    // Enter, the keypad key, on a check box saves as Return does once Text1 is valid, and the
    // dialog ends Accepted.
    QTest::keyClick(f.Check1, Qt::Key_Enter);
    QVERIFY(!f.isVisible());
    QVERIFY(existeConfig(t));
    QCOMPARE(f.result(), int(QDialog::Accepted));
}

void TestForm2::cancelarGuardaLoEditado() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    f.Text1->setText(QStringLiteral("LU1ABC"));
    // A first config.ini with LU1ABC is saved and Timer7 is started, so Cancelar's own effects can
    // be told apart afterwards.
    GuardarConfig(t.p());
    t->form1().Timer7->start();
    mostrarActiva(f);
    f.Text1->setText(QStringLiteral("LU9ZZZ"));
    // Cancelar saves the edited LU9ZZZ rather than the earlier value, stops Timer7 and leaves the
    // program running.
    f.Command2_Click();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.Text1->text(), QStringLiteral("LU9ZZZ"));
    QVERIFY(t.leer(QStringLiteral("config.ini")).startsWith("Estacion=LU9ZZZ\r\n"));
    QVERIFY(!t->form1().Timer7->isActive());
    QVERIFY(!t->terminado());
}

void TestForm2::cancelarEnPrimeraVezTerminaSinArchivo() {
    ProgramaDePrueba t;
    // With PrimeraVez set, Cancelar ends the program. It saves nothing, even a station such as
    // "LUABC" that Guardar would refuse for having no digit, shows no box and leaves Tabla1 empty.
    t->PrimeraVez = true;
    Form2 &f = t->form2();
    mostrarActiva(f);
    f.Text1->setText(QStringLiteral("LUABC")); // not even checked
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    QVERIFY(t->terminado());
    QVERIFY(!existeConfig(t));
    QVERIFY(t.dialogos().shown.isEmpty());
    QVERIFY(t.filas(QStringLiteral("SELECT * FROM Tabla1")).isEmpty());
}

void TestForm2::guardarEnPrimeraVezSigueElArranque() {
    ProgramaDePrueba t;
    t->PrimeraVez = true;
    Form2 &f = t->form2();
    f.Text1->setText(QStringLiteral("LU1ABC"));
    // On first run, Guardar clears PrimeraVez, starts Timer7 and opens a log named "Log inicial",
    // which also appears as a row in Tabla1.
    f.Command1_Click();
    QVERIFY(!t->PrimeraVez);
    QVERIFY(!t->terminado());
    QVERIFY(t->form1().Timer7->isActive());
    QCOMPARE(t->NombreLogActual, QStringLiteral("Log inicial"));
    QCOMPARE(t.filas(QStringLiteral("SELECT \"Nombre Log\" FROM Tabla1"))[0][0].toString(), QStringLiteral("Log inicial"));
}

void TestForm2::guardarFallidoAvisaYQuedaAbierta() {
    ProgramaDePrueba t;
    // A folder named config.ini makes writing the file fail.
    QDir(t.carpeta()).mkdir(QStringLiteral("config.ini")); // cannot become a file
    t->NombreLogActual = QStringLiteral("Mío");
    Form2 &f = t->form2();
    mostrarActiva(f);
    f.Text1->setText(QStringLiteral("LU1ABC"));
    f.Command1_Click();
    QCOMPARE(t.dialogos().shown.size(), 1);
    QVERIFY(t.dialogos().lastText().startsWith(QStringLiteral("No se pudo guardar la configuración!\n")));
    QVERIFY(f.isVisible());
    QVERIFY(!t->terminado());
    t.dialogos().clear();
    // Cancelar also tries to save, so it fails the same way, adds one more box and leaves the
    // window open.
    f.Command2_Click();
    QCOMPARE(t.dialogos().shown.size(), 1);
    QVERIFY(f.isVisible());
}

void TestForm2::cierreYEscNoCierran() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    mostrarActiva(f);
    // close() returns false because closing is refused. Escape, whether it reaches a box or the
    // form itself, neither closes the window nor shows a box.
    QVERIFY(!f.close());
    QVERIFY(f.isVisible());
    QTest::keyClick(f.Text1, Qt::Key_Escape);
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QVERIFY(t.dialogos().shown.isEmpty());
}

void TestForm2::execTerminaConGuardar() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    f.Text1->setText(QStringLiteral("LU1ABC"));
    // The zero-delay single shot runs only once exec() has started its event loop, so the click
    // ends that loop and exec() returns Accepted.
    QTimer::singleShot(0, &f, [&f] { f.Command1->click(); });
    QCOMPARE(f.exec(), int(QDialog::Accepted));
    QVERIFY(existeConfig(t));
}

void TestForm2::botonesQueMuestranLaContrasena() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    mostrarActiva(f);
    // Each pair is a reveal control and the password box it acts on. While the mouse is pressed
    // the box shows its text, and on release it goes back to Password echo.
    const QList<QPair<QWidget *, QLineEdit *>> pares = {
        {f.Command3, f.pass_pvo}, {f.Image1, f.Text6}, {f.Image2, f.Text7}, {f.Image3, f.Text10}};
    for (const auto &[ojo, clave] : pares) {
        QCOMPARE(clave->echoMode(), QLineEdit::Password);
        QTest::mousePress(ojo, Qt::LeftButton);
        QCOMPARE(clave->echoMode(), QLineEdit::Normal);
        QTest::mouseRelease(ojo, Qt::LeftButton);
        QCOMPARE(clave->echoMode(), QLineEdit::Password);
    }
}

void TestForm2::temporizadorCuentaSegundos() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    QVERIFY(!f.Timer1->isActive());
    QCOMPARE(f.Timer1->interval(), 1000);
    t->SegundosEspera = 3;
    // Timer1 starts stopped with a 1000 ms interval, and each tick adds one second to
    // SegundosEspera, here 3 to 4.
    f.Timer1_Timer();
    QCOMPARE(t->SegundosEspera, 4);
}

void TestForm2::probarCodificaLaConsulta_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("senal");
    QTest::addColumn<QByteArray>("consulta");
    // Every reserved character is percent-coded once. In the second row "%26" goes out as "%2526",
    // so the server reads a literal "%26" and not "&". In the last row the user's "&pass=" becomes
    // "%26pass%3D", keeping it inside one value.
    QTest::newRow("ampersand e igual") << "yo@ej.com" << "a&b=c" << "LU1ABC"
                                       << QByteArray("user=yo%40ej.com&pass=a%26b%3Dc&micall=LU1ABC");
    QTest::newRow("por ciento primero, sin doble código")
        << "u" << "%26!*'();:@&=+$,/?#[]" << "LU1ABC"
        << QByteArray("user=u&pass=%2526%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D&micall=LU1ABC");
    // A space is sent as %20 rather than "+", "ñ" as its UTF-8 bytes %C3%B1, and the "/" of LU1/P
    // as %2F.
    QTest::newRow("blancos y eñes") << "mi usuario" << "con ñ" << "LU1/P"
                                    << QByteArray("user=mi%20usuario&pass=con%20%C3%B1&micall=LU1%2FP");
    QTest::newRow("usuario que quiere añadir claves")
        << "x&pass=robada" << "" << "LU1ABC" << QByteArray("user=x%26pass%3Drobada&pass=&micall=LU1ABC");
}

void TestForm2::probarCodificaLaConsulta() {
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, senal);
    QFETCH(QByteArray, consulta);
    TestHttpServer srv;
    QVERIFY(srv.listen());
    srv.on("/php/corvalen_c2.php", [](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.body = "OK";
        r.contentType = "text/plain";
        return r;
    });
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    // Pointing Direcciones.pvo at the local server sends the account test there. Command4_Click
    // returns only after the exchange, as the request count checked right after it shows.
    t->Direcciones.pvo = srv.baseUrl();
    f.user_pvo->setText(usuario);
    f.pass_pvo->setText(clave);
    f.Text1->setText(senal);
    f.Command4_Click();
    QCOMPARE(srv.requests.size(), 1);
    QCOMPARE(srv.requests[0].method, QByteArray("GET"));
    QCOMPARE(srv.requests[0].target, QByteArray("/php/corvalen_c2.php?") + consulta);
    // The server reads back exactly what was typed.
    const QUrlQuery q(srv.requests[0].url());
    QCOMPARE(q.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded), usuario);
    QCOMPARE(q.queryItemValue(QStringLiteral("pass"), QUrl::FullyDecoded), clave);
    QCOMPARE(q.queryItemValue(QStringLiteral("micall"), QUrl::FullyDecoded), senal);
}

void TestForm2::probarMuestraLaRespuestaComoTexto_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QString>("esperado");
    // An HTML reply shows only its body text, with the title and script dropped and "&aacute;"
    // decoded. A text/plain reply is shown as it is, tags included. The iso-8859-1 charset decides
    // how the single byte after "Contrase" is read.
    QTest::newRow("página HTML") << QByteArray("<html><head><title>t</title><script>alert(1)</script></head>"
                                               "<body><b>Usuario v&aacute;lido</b></body></html>")
                                 << QByteArray("text/html; charset=utf-8") << "Usuario válido";
    QTest::newRow("texto con marcas") << QByteArray("<img src=x onerror=y>hola") << QByteArray("text/plain")
                                      << "<img src=x onerror=y>hola";
    QTest::newRow("latin1") << QByteArray("Contrase\xf1" "a incorrecta") << QByteArray("text/plain; charset=iso-8859-1")
                            << "Contraseña incorrecta";
}

void TestForm2::probarMuestraLaRespuestaComoTexto() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(QByteArray, tipo);
    QFETCH(QString, esperado);
    TestHttpServer srv;
    QVERIFY(srv.listen());
    srv.onAny([&](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.body = cuerpo;
        r.contentType = tipo;
        // A 30 ms delay keeps the reply pending, so the 5 ms single shot fires during the wait.
        // visto proves it did.
        r.delayMs = 30;
        return r;
    });
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    t->Direcciones.pvo = srv.baseUrl();
    f.user_pvo->setText(QStringLiteral("yo@ej.com"));
    f.pass_pvo->setText(QStringLiteral("secreta"));
    f.Text1->setText(QStringLiteral("LU1ABC"));
    // While waiting: the request's keys without the password, "Probar" off, the timer on.
    bool visto = false;
    QTimer::singleShot(5, &f, [&] {
        visto = true;
        // While waiting, Label3 lists only the user and micall keys, one per line, never the
        // password. The bar's maximum is 15, one step per second of Timer1.
        QCOMPARE(f.Label3->text(), QStringLiteral("user=yo@ej.com\nmicall=LU1ABC\n"));
        QVERIFY(!f.Command4->isEnabled());
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(f.ProgressBar1->maximum(), 15);
    });
    f.Command4_Click();
    QVERIFY(visto);
    QCOMPARE(f.Label3->text(), esperado);
    // Plain-text format keeps the label from rendering any markup in the reply. After the reply
    // the timer stops and SegundosEspera goes back to 0.
    QCOMPARE(f.Label3->textFormat(), Qt::PlainText);
    QCOMPARE(colorTexto(f.Label3), QColor(0, 0, 0));
    QVERIFY(f.Command4->isEnabled());
    QVERIFY(!f.Timer1->isActive());
    QCOMPARE(t->SegundosEspera, 0);
    QVERIFY(t.dialogos().shown.isEmpty());
}

// Reply pages built to mislead the reader: a ">" inside a quoted attribute value, a "<body"
// inside the head's scripts, styles or comments, references far from their ";".
void TestForm2::textoDePaginasHostiles_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("\">\" en un atributo") << QByteArray("<a href=\"#\" onclick=\"return x > 0\">aqu\xc3\xad</a>")
                                        << QString::fromUtf8("aquí");
    // Inside quotes, a ">" does not end the tag, so "a<img alt=\"->\">b" gives "ab".
    QTest::newRow("\"->\" en alt") << QByteArray("a<img alt=\"->\">b") << "ab";
    QTest::newRow("comillas simples y blancos") << QByteArray("<p title = 'a>b' class=x>c</p>") << "c";
    // Without quotes, the first ">" ends the tag, so the value a"b closes it and the text "c\">d"
    // is kept.
    QTest::newRow("comilla dentro de un valor sin comillas") << QByteArray("<b class=a\"b>c\">d</b>") << "c\">d";
    // An attribute quote left open drops everything from the tag onwards, leaving "antes".
    QTest::newRow("atributo sin cerrar") << QByteArray("antes<a title=\"x>y") << "antes";
    QTest::newRow("<body en un script de la cabecera")
        << QByteArray("<html><head><script>var b = \"<body>\";</script></head><body class=\"a>b\">Hola</body></html>")
        << "Hola";
    QTest::newRow("<body en un estilo y en un comentario")
        << QByteArray("<head><style>/* <body> */</style><!-- <BODY> --></head><Body>Hola</BODY>") << "Hola";
    // With no closing tag, the text runs from "<body>" to the end, and the "texto" before it is
    // dropped.
    QTest::newRow("cuerpo sin cierre") << QByteArray("<head><title>t</title></head>texto<body>Hola") << "Hola";
    QTest::newRow("</body> en un comentario final") << QByteArray("<body>Hola</body>fuera<!-- </body> -->") << "Hola";
    // Only a reference closed by ";" in the expected place is decoded: "&amp b;" and the long
    // "&aacute..." stay as written, and "&&amp;" gives "&&".
    QTest::newRow("& lejos de su ;") << QByteArray("a &amp b; &aacuteaaaaaaaaaaaaa; &&amp;")
                                     << "a &amp b; &aacuteaaaaaaaaaaaaa; &&";
}

void TestForm2::textoDePaginasHostiles() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(QString, esperado);
    // TextoDeRespuesta is called directly with an HTML content type, so these pages need no
    // server.
    QCOMPARE(TextoDeRespuesta(cuerpo, "text/html; charset=utf-8"), esperado);
}

void TestForm2::probarSinRespuestaEn15Segundos() {
    TestHttpServer srv;
    QVERIFY(srv.listen());
    srv.onAny([](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.never = true;
        return r;
    });
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    t->Direcciones.pvo = srv.baseUrl();
    f.Text1->setText(QStringLiteral("LU1ABC"));
    // With a 5 ms tick, the fifteen ticks end the wait in about 75 ms. The 1 ms watcher records
    // the highest bar value, showing that the bar moved before it was reset to 0.
    f.Timer1->setInterval(5); // fifteen quick ticks
    int mayorProgreso = 0;
    QTimer mirar;
    connect(&mirar, &QTimer::timeout, &f, [&] { mayorProgreso = qMax(mayorProgreso, f.ProgressBar1->value()); });
    mirar.start(1);
    f.Command4_Click();
    QVERIFY(mayorProgreso > 0);
    QCOMPARE(srv.requests.size(), 1);
    QCOMPARE(f.Label3->text(), QStringLiteral("No parace haber conexión con internet!"));
    QCOMPARE(colorTexto(f.Label3), QColor(255, 0, 0));
    QCOMPARE(f.ProgressBar1->value(), 0);
    QCOMPARE(t->SegundosEspera, 0);
    QVERIFY(f.Command4->isEnabled());
    QVERIFY(!f.Timer1->isActive());
    // A second test starts black again.
    srv.onAny([](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.body = "OK";
        r.contentType = "text/plain";
        return r;
    });
    f.Command4_Click();
    QCOMPARE(f.Label3->text(), QStringLiteral("OK"));
    QCOMPARE(colorTexto(f.Label3), QColor(0, 0, 0));
}

void TestForm2::probarConexionRechazada() {
    QTcpServer libre;
    // Listening on port 0 gets a free port. Closing it right away leaves a port that refuses the
    // connection.
    QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
    const quint16 puerto = libre.serverPort();
    libre.close();
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    t->Direcciones.pvo = QStringLiteral("http://127.0.0.1:%1").arg(puerto);
    f.Text1->setText(QStringLiteral("LU1ABC"));
    f.Command4_Click();
    // A refused connection gives one Plain box, and Label3 shows the same text as the box.
    QCOMPARE(t.dialogos().shown.size(), 1);
    QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Plain);
    QVERIFY(!t.dialogos().lastText().isEmpty());
    QCOMPARE(f.Label3->text(), t.dialogos().lastText());
    QVERIFY(f.Command4->isEnabled());
    QVERIFY(!f.Timer1->isActive());
}

// The account test goes over TLS to the service's main host through the program's one network
// manager: a peer that speaks no TLS fails the test, and no byte of the query leaves in clear.
void TestForm2::probarPorTls() {
    QVERIFY(ProgramaDePrueba(false)->Direcciones.pvo.startsWith(QStringLiteral("https://")));
    QTcpServer sinTls;
    QVERIFY(sinTls.listen(QHostAddress::LocalHost, 0));
    QByteArray recibido;
    // The server speaks plain TCP and answers any bytes with a plain HTTP "OK". A client that sent
    // clear HTTP would therefore show "OK" and send the password and path readably.
    connect(&sinTls, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *c = sinTls.nextPendingConnection();
        connect(c, &QTcpSocket::readyRead, c, [&recibido, c] {
            recibido += c->readAll();
            c->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK");
            c->disconnectFromHost();
        });
    });
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    // The form owns no QNetworkAccessManager of its own.
    QVERIFY(f.findChildren<QNetworkAccessManager *>().isEmpty());
    t->Direcciones.pvo = QStringLiteral("https://127.0.0.1:%1").arg(sinTls.serverPort());
    f.user_pvo->setText(QStringLiteral("yo@ej.com"));
    f.pass_pvo->setText(QStringLiteral("secreta"));
    f.Text1->setText(QStringLiteral("LU1ABC"));
    f.Command4_Click();
    // Bytes did arrive, the TLS greeting, but neither the password nor the script path appears in
    // them, and the failure is reported in a Plain box.
    QVERIFY(!recibido.isEmpty()); // it was reached
    QVERIFY(!recibido.contains("secreta"));
    QVERIFY(!recibido.contains("corvalen_c2"));
    QCOMPARE(t.dialogos().shown.size(), 1);
    QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Plain);
    QCOMPARE(f.Label3->text(), t.dialogos().lastText());
    QVERIFY(f.Label3->text() != QStringLiteral("OK"));
    QVERIFY(!f.Label3->text().contains(QStringLiteral("secreta")));
    QVERIFY(f.Command4->isEnabled());
    QVERIFY(!f.Timer1->isActive());
}

void TestForm2::probarRespuestaLargaOCortada_data() {
    QTest::addColumn<qint64>("tamano");
    QTest::addColumn<qint64>("declarado");
    QTest::addColumn<QString>("texto");
    // 50 MB are streamed with no declared length (-1), giving the too-long reason. In the second
    // row only 12 of a declared 400 bytes arrive, giving the closed-connection reason.
    QTest::newRow("50 MB") << 50LL * 1024 * 1024 << qint64(-1) << "Respuesta demasiado larga";
    QTest::newRow("cut short") << qint64(12) << qint64(400) << QString::fromUtf8("El servidor cerró la conexión");
}

// A reply longer than what the label reads, or cut short, is a failed test: its reason shown,
// none of its text.
void TestForm2::probarRespuestaLargaOCortada() {
    QFETCH(qint64, tamano);
    QFETCH(qint64, declarado);
    QFETCH(QString, texto);
    TestHttpServer srv;
    QVERIFY(srv.listen());
    srv.onAny([&](const TestHttpServer::Request &) {
        TestHttpServer::Response r;
        r.body = "Usuario OK ";
        r.contentType = "text/plain";
        r.streamBytes = tamano;
        r.declaredLength = declarado;
        return r;
    });
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    t->Direcciones.pvo = srv.baseUrl();
    f.Text1->setText(QStringLiteral("LU1ABC"));
    f.Command4_Click();
    QCOMPARE(srv.requests.size(), 1);
    // The reason appears both in Label3 and as the only box, in place of the reply's own "Usuario
    // OK" text.
    QCOMPARE(f.Label3->text(), texto);
    QCOMPARE(t.dialogos().texts(), QStringList{texto});
    QVERIFY(f.Command4->isEnabled());
    QVERIFY(!f.Timer1->isActive());
}

void TestForm2::elegirArchivoDeAudio() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    // The queue answers three open dialogs in turn: a chosen file, a cancel (nullopt), and a name
    // with letters Windows-1252 lacks, such as "ł".
    t.dialogos().files = {QStringLiteral("/radio/cq.wav"), std::nullopt, QStringLiteral("/radio/łódź.wav")};
    QTest::mouseClick(f.Command5, Qt::LeftButton);
    QCOMPARE(f.Label6->text(), QStringLiteral("/radio/cq.wav"));
    QCOMPARE(t.dialogos().shown[0].kind, QStringLiteral("open"));
    QCOMPARE(t.dialogos().shown[0].title, QStringLiteral("Abrir Archivo de Audio ..."));
    QVERIFY(t.dialogos().shown[0].filter.contains(QStringLiteral("*.mp3")));
    QVERIFY(t.dialogos().shown[0].filter.contains(QStringLiteral("*.wav")));
    // Cancelled: the former path stays, quietly.
    f.Command5_Click();
    QCOMPARE(f.Label6->text(), QStringLiteral("/radio/cq.wav"));
    QCOMPARE(t.dialogos().shown.size(), 2);
    // A name config.ini could not carry back is refused with a message.
    f.Command5_Click();
    QCOMPARE(f.Label6->text(), QStringLiteral("/radio/cq.wav"));
    // The third pick adds two boxes, the open dialog and a refusal, so the fourth box, shown[3],
    // is the Exclamation, and Label6 keeps the first path.
    QCOMPARE(t.dialogos().shown.size(), 4);
    QCOMPARE(t.dialogos().shown[3].style, MsgStyle::Exclamation);
}

void TestForm2::reproduccionDePrueba() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    FakeAudioPlayer &a = t.reproductor();
    // Nothing chosen: nothing happens.
    f.Command6_Click();
    QVERIFY(a.calls.isEmpty());
    QVERIFY(f.Command6->isEnabled());

    f.Label6->setText(QStringLiteral("/radio/cq.wav"));
    QTest::mouseClick(f.Command6, Qt::LeftButton);
    // Playing closes any earlier file, then opens, rewinds and plays in that order. Play is
    // disabled, stop is enabled, and no port event is raised.
    QCOMPARE(a.calls, (QStringList{"close", "open:/radio/cq.wav", "rewind", "play"}));
    QVERIFY(!f.Command6->isEnabled());
    QVERIFY(f.Command7->isEnabled());
    QVERIFY(t.puertos().events.isEmpty()); // the line is not keyed
    // Progress follows the position.
    a.position = a.length / 2;
    emit a.positionChanged(a.position);
    QCOMPARE(f.sPorcentaje->width(), f.sFondo->width() / 2);
    // End of the file swaps the buttons back.
    a.finish(true);
    QVERIFY(f.Command6->isEnabled());
    QVERIFY(!f.Command7->isEnabled());

    // Stopping.
    f.Command6_Click();
    a.calls.clear();
    QTest::mouseClick(f.Command7, Qt::LeftButton);
    QCOMPARE(a.calls, (QStringList{"stop", "close"}));
    QCOMPARE(f.sPorcentaje->width(), 1);
    QVERIFY(f.Command6->isEnabled());
    QVERIFY(!f.Command7->isEnabled());

    // A file that cannot be played is reported and the buttons stay usable.
    a.unplayable << QStringLiteral("/radio/roto.wav");
    f.Label6->setText(QStringLiteral("/radio/roto.wav"));
    f.Command6_Click();
    QCOMPARE(t.dialogos().shown.size(), 1);
    QVERIFY(f.Command6->isEnabled());
    QVERIFY(!f.Command7->isEnabled());
}

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"

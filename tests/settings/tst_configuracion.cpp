// config.ini: writing, reading back, the reading rules and the password scrambler.
#include "ProgramaDePrueba.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "settings/Configuracion.h"
#include "settings/Form2.h"
#include "settings/PTT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QtTest>
#include <functional>

namespace {

// Returns the whole fixture as raw bytes, so comparisons with written files are byte for byte,
// CRLF endings and code page included; a missing fixture stops the run through qFatal instead of
// comparing against an empty array.
QByteArray fixture(const QString &nombre) {
    QFile f(QStringLiteral(FIXTURES_DIR "/settings/") + nombre);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(nombre));
    return f.readAll();
}

// The settings that config_completo.ini holds.
void cargarAjustes(Programa &p) {
    Form2 &f = p.form2();
    Form1 &f1 = p.form1();
    // The PTT lists are filled first: findText on an empty combo box returns -1, and
    // setCurrentIndex(-1) would leave Puerto, Combo1 and Combo2 with no selection instead of
    // ttyUSB0, 200 and 100.
    LlenarListasPTT(p);
    // Call and operator are typed in lower case while the fixture holds them upper-cased, so the
    // byte comparison also covers the conversion on save; the accented log name, audio path and
    // Text7 password need the file's code page.
    f.Text1->setText(QStringLiteral("lu1abc"));
    f.Text2->setText(QStringLiteral("lu2xyz"));
    f.Text3->setText(QStringLiteral("-3"));
    p.NombreLogActual = QStringLiteral("Mi Log ñandú");
    f.Text4->setText(QStringLiteral("GF05TJ"));
    f.user_pvo->setText(QStringLiteral("yo@ejemplo.com.ar"));
    f.pass_pvo->setText(QStringLiteral("Clave#1"));
    f1.Check3->setChecked(true);
    f.panta->setChecked(true);
    f1.MYSOTA->setText(QStringLiteral("LU/BA-001"));
    f1.MY_POTA->setText(QStringLiteral("AR-0001"));
    f1.Check4->setChecked(true);
    f.Text5->setText(QStringLiteral("qrzuser"));
    f.Text6->setText(QStringLiteral("qrz pass!"));
    p.UrlServicio = QStringLiteral("http://127.0.0.1:8080");
    f.Text8->setText(QStringLiteral("consulta"));
    f.Text7->setText(QStringLiteral("Ñoño€"));
    f.Text9->setText(QStringLiteral("eqsluser"));
    f.Text10->setText(QStringLiteral("e$ql"));
    f.Label6->setText(QStringLiteral("/home/radio/cq ñ.wav"));
    f.Puerto->setCurrentIndex(f.Puerto->findText(QStringLiteral("ttyUSB0")));
    f.RTS->setChecked(true);
    f.Combo1->setCurrentIndex(f.Combo1->findText(QStringLiteral("200")));
    f.Combo2->setCurrentIndex(f.Combo2->findText(QStringLiteral("100")));
    f.Check1->setChecked(true);
}

// Check boxes are kept as "1" or "0", the form the file uses, so ajustes can compare them as text.
QString casilla(const QAbstractButton *c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// Every setting config.ini keeps, by its key, as the program holds it.
QMap<QString, QString> ajustes(Programa &p) {
    // Each key here is nine characters, the shorter names padded with blanks before '=' as in
    // "Puerto  =", which lets saltoDeLineaNoParteElArchivo identify a line by its first nine
    // characters; the 25 entries match the 25 lines contrasenasRarasVuelvenIguales counts.
    Form2 &f = p.form2();
    Form1 &f1 = p.form1();
    return {
        {"Estacion=", f.Text1->text()},    {"Operador=", f.Text2->text()},     {"DiferUTC=", f.Text3->text()},
        {"LogenUso=", p.NombreLogActual},  {"GridLoca=", f.Text4->text()},     {"UserPvO_=", f.user_pvo->text()},
        {"PassPvO_=", f.pass_pvo->text()}, {"NoBorrar=", casilla(f1.Check3)},  {"Pantalla=", casilla(f.panta)},
        {"MySOTA__=", f1.MYSOTA->text()},  {"MyPOTA__=", f1.MY_POTA->text()},  {"Activac_=", casilla(f1.Check4)},
        {"HAMQuser=", f.Text5->text()},    {"HAMQpass=", f.Text6->text()},     {"PVOQ_web=", p.UrlServicio},
        {"PVOQuser=", f.Text8->text()},    {"PVOQpass=", f.Text7->text()},     {"eQSLuser=", f.Text9->text()},
        {"eQSLpass=", f.Text10->text()},   {"ArcAudio=", f.Label6->text()},    {"Puerto  =", f.Puerto->currentText()},
        {"PinPTT  =", casilla(f.RTS)},     {"TAntes  =", f.Combo1->currentText()},
        {"TDespues=", f.Combo2->currentText()}, {"BuscaE  =", casilla(f.Check1)},
    };
}

// Puts a value into the control (or global) that config.ini takes a key's value from, as a
// paste or a file dialog would, past the boxes' own checks.
void poner(Programa &p, const QString &clave, const QString &valor) {
    Form2 &f = p.form2();
    Form1 &f1 = p.form1();
    // A combo box receives the value as a new last item and selects it, so the value need not be
    // one the list offers; signals are blocked so handlers tied to the selection do not run.
    auto elegir = [&](QComboBox *c) {
        const QSignalBlocker b(c);
        c->addItem(valor);
        c->setCurrentIndex(c->count() - 1);
    };
    // Only keys whose value is free text have an entry; check-box keys and PinPTT are absent, and
    // at() throws std::out_of_range for them.
    const std::map<QString, std::function<void()>> fuentes = {
        {"Estacion=", [&] { f.Text1->setText(valor); }},   {"Operador=", [&] { f.Text2->setText(valor); }},
        {"DiferUTC=", [&] { f.Text3->setText(valor); }},   {"LogenUso=", [&] { p.NombreLogActual = valor; }},
        {"GridLoca=", [&] { f.Text4->setText(valor); }},   {"UserPvO_=", [&] { f.user_pvo->setText(valor); }},
        {"PassPvO_=", [&] { f.pass_pvo->setText(valor); }}, {"MySOTA__=", [&] { f1.MYSOTA->setText(valor); }},
        {"MyPOTA__=", [&] { f1.MY_POTA->setText(valor); }}, {"HAMQuser=", [&] { f.Text5->setText(valor); }},
        {"HAMQpass=", [&] { f.Text6->setText(valor); }},   {"PVOQ_web=", [&] { p.UrlServicio = valor; }},
        {"PVOQuser=", [&] { f.Text8->setText(valor); }},   {"PVOQpass=", [&] { f.Text7->setText(valor); }},
        {"eQSLuser=", [&] { f.Text9->setText(valor); }},   {"eQSLpass=", [&] { f.Text10->setText(valor); }},
        {"ArcAudio=", [&] { f.Label6->setText(valor); }},  {"Puerto  =", [&] { elegir(f.Puerto); }},
        {"TAntes  =", [&] { elegir(f.Combo1); }},          {"TDespues=", [&] { elegir(f.Combo2); }},
    };
    fuentes.at(clave)();
}

// Each line gets CRLF after it, the ending the saved file has, so hand-built files read like saved
// ones; lineas({}) gives an empty array.
QByteArray lineas(std::initializer_list<const char *> ls) {
    QByteArray out;
    for (const char *l : ls)
        out += QByteArray(l) + "\r\n";
    return out;
}

} // namespace

class TestConfiguracion : public QObject {
    Q_OBJECT
private slots:
    void escribeElArchivoByteAByte();
    void leeTodoEnUnProgramaNuevo();
    void releerYReescribirNoCambiaNada();
    void primerGuardadoRegistraLogInicial();
    void reglasDeLectura_data();
    void reglasDeLectura();
    void clavesDentroDeValores_data();
    void clavesDentroDeValores();
    void valoresLargosVuelvenEnteros();
    void saltoDeLineaNoParteElArchivo_data();
    void saltoDeLineaNoParteElArchivo();
    void mayusculasQueElArchivoGuarda_data();
    void mayusculasQueElArchivoGuarda();
    void activacionNuncaSeDesmarcaAlLeer();
    void archivoSinClavesVaciaGrillaYContrasenas();
    void valoresQueLosControlesNoAdmiten();
    void archivoFaltanteEsError();
    void escrituraFallidaDejaElArchivoAnterior();
    void codificarClaveConocida();
    void codificarClaveInversa();
    void asciiImprimibleNuncaDaFinDeLinea();
    void contrasenasRarasVuelvenIguales_data();
    void contrasenasRarasVuelvenIguales();
    void contrasenaEnClaroDeVersionesAnteriores();
    void claveDeCifradoDesdeArchivo();
};

void TestConfiguracion::escribeElArchivoByteAByte() {
    ProgramaDePrueba t;
    // An earlier file readable by everyone is replaced by one for its owner only.
    t.escribir(QStringLiteral("config.ini"), "Estacion=LU0OLD\r\n");
    QFile::setPermissions(t.ruta(QStringLiteral("config.ini")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    cargarAjustes(t.p());
    GuardarConfig(t.p());
    // The saved file must equal the fixture byte for byte: key order, padding, CRLF, code page and
    // the scrambled passwords all count.
    QCOMPARE(t.leer(QStringLiteral("config.ini")), fixture(QStringLiteral("config_completo.ini")));
    const auto permisos = QFile::permissions(t.ruta(QStringLiteral("config.ini")));
    // The earlier file had group and other read bits; after saving, every group and other bit must
    // be clear and the owner must keep read and write.
    QVERIFY(permisos.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(permisos & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    // The main window's station labels follow.
    Form1 &f1 = t->form1();
    // Saving also refreshes the main window: the call, operator and grid labels upper-cased, and
    // the log name as Frame1's title.
    QCOMPARE(f1.Label2->text(), QStringLiteral("LU1ABC"));
    QCOMPARE(f1.Label3->text(), QStringLiteral("LU2XYZ"));
    QCOMPARE(f1.Label8->text(), QStringLiteral("GF05TJ"));
    QCOMPARE(f1.Frame1->title(), QStringLiteral("Mi Log ñandú"));
}

void TestConfiguracion::leeTodoEnUnProgramaNuevo() {
    ProgramaDePrueba t;
    t.escribir(QStringLiteral("config.ini"), fixture(QStringLiteral("config_completo.ini")));
    // A new program reads every key back from the fixture; beyond the controls, the serial port
    // named in the file is opened, RTS is selected so DTR is cleared, and no dialog is shown.
    LeerConfig(t.p());
    Form2 &f = t->form2();
    Form1 &f1 = t->form1();
    QCOMPARE(f.Text1->text(), QStringLiteral("LU1ABC"));
    QCOMPARE(f.Text2->text(), QStringLiteral("LU2XYZ"));
    QCOMPARE(f.Text3->text(), QStringLiteral("-3"));
    QCOMPARE(t->NombreLogActual, QStringLiteral("Mi Log ñandú"));
    QCOMPARE(f.Text4->text(), QStringLiteral("GF05TJ"));
    QCOMPARE(f.user_pvo->text(), QStringLiteral("yo@ejemplo.com.ar"));
    QCOMPARE(f.pass_pvo->text(), QStringLiteral("Clave#1"));
    QVERIFY(f1.Check3->isChecked());
    QVERIFY(f.panta->isChecked());
    QCOMPARE(f1.MYSOTA->text(), QStringLiteral("LU/BA-001"));
    QCOMPARE(f1.MY_POTA->text(), QStringLiteral("AR-0001"));
    QVERIFY(f1.Check4->isChecked());
    QCOMPARE(f.Text5->text(), QStringLiteral("qrzuser"));
    QCOMPARE(f.Text6->text(), QStringLiteral("qrz pass!"));
    QCOMPARE(t->UrlServicio, QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(f.Text8->text(), QStringLiteral("consulta"));
    QCOMPARE(f.Text7->text(), QStringLiteral("Ñoño€"));
    QCOMPARE(f.Text9->text(), QStringLiteral("eqsluser"));
    QCOMPARE(f.Text10->text(), QStringLiteral("e$ql"));
    QCOMPARE(f.Label6->text(), QStringLiteral("/home/radio/cq ñ.wav"));
    QCOMPARE(f.Puerto->currentText(), QStringLiteral("ttyUSB0"));
    QVERIFY(f.MSComm1 && f.MSComm1->isOpen());
    QCOMPARE(f.MSComm1->portName(), QStringLiteral("ttyUSB0"));
    QVERIFY(f.RTS->isChecked());
    QVERIFY(!f.DTR->isChecked());
    QCOMPARE(f.Combo1->currentText(), QStringLiteral("200"));
    QCOMPARE(f.Combo2->currentText(), QStringLiteral("100"));
    QVERIFY(f.Check1->isChecked());
    QCOMPARE(f1.Label2->text(), QStringLiteral("LU1ABC"));
    QCOMPARE(f1.Label3->text(), QStringLiteral("LU2XYZ"));
    QCOMPARE(f1.Label8->text(), QStringLiteral("GF05TJ"));
    QCOMPARE(f1.Frame1->title(), QStringLiteral("Mi Log ñandú"));
    QVERIFY(t.dialogos().shown.isEmpty());
}

// Reading twice must not change or duplicate anything, and writing what was read must give back
// the fixture exactly.
void TestConfiguracion::releerYReescribirNoCambiaNada() {
    ProgramaDePrueba t;
    t.escribir(QStringLiteral("config.ini"), fixture(QStringLiteral("config_completo.ini")));
    LeerConfig(t.p());
    LeerConfig(t.p());
    GuardarConfig(t.p());
    QCOMPARE(t.leer(QStringLiteral("config.ini")), fixture(QStringLiteral("config_completo.ini")));
}

// With NombreLogActual empty, saving names the log "Log inicial" and adds one row to Tabla1 with
// empty Modo and Estacion; the column "Nombre Log" is double-quoted in SQL because its name holds
// a blank.
void TestConfiguracion::primerGuardadoRegistraLogInicial() {
    ProgramaDePrueba t;
    t->form2().Text1->setText(QStringLiteral("LU1ABC"));
    QVERIFY(t->NombreLogActual.isEmpty());
    GuardarConfig(t.p());
    QCOMPARE(t->NombreLogActual, QStringLiteral("Log inicial"));
    const auto filas = t.filas(QStringLiteral("SELECT \"Nombre Log\", Modo, Estacion, MyCall FROM Tabla1"));
    QCOMPARE(filas.size(), 1);
    QCOMPARE(filas[0][0].toString(), QStringLiteral("Log inicial"));
    QVERIFY(filas[0][1].toString().isEmpty());
    QVERIFY(filas[0][2].toString().isEmpty());
    // The new name goes into config.ini between CRLFs, a line of its own, and becomes Frame1's
    // title.
    QVERIFY(t.leer(QStringLiteral("config.ini")).contains("\r\nLogenUso=Log inicial\r\n"));
    QCOMPARE(t->form1().Frame1->title(), QStringLiteral("Log inicial"));
    // The next save registers nothing more.
    GuardarConfig(t.p());
    // The second save finds the name already set, so Tabla1 still holds one row.
    QCOMPARE(t.filas(QStringLiteral("SELECT count(*) FROM Tabla1"))[0][0].toInt(), 1);
}

// Each row gives the file's bytes, the setting to read afterwards (a name reglasDeLectura
// dispatches on) and the expected text; an empty expectation means the line was ignored and the
// control stayed empty.
void TestConfiguracion::reglasDeLectura_data() {
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QString>("esperado");

    // A key counts only at the start of its line.
    QTest::newRow("clave con blancos delante no cuenta") << lineas({"  Estacion=LU1ABC"}) << "Text1" << "";
    QTest::newRow("clave en medio de la línea no cuenta") << lineas({"xxOperador=LU2XYZ"}) << "Text2" << "";
    // The value is everything after the nine-character key with nothing trimmed: a trailing blank
    // stays, and a second key later on the line is plain text of the first value.
    QTest::newRow("un blanco final se conserva") << lineas({"Estacion=LU1ABC "}) << "Text1" << "LU1ABC ";
    QTest::newRow("una línea, dos claves: la primera")
        << lineas({"Estacion=Operador=x"}) << "Text1" << "Operador=x";
    QTest::newRow("una línea, dos claves: la segunda no cuenta")
        << lineas({"Estacion=Operador=x"}) << "Text2" << "";
    QTest::newRow("las claves distinguen mayúsculas") << lineas({"estacion=LU9ZZZ"}) << "Text1" << "";
    // The log name is cut to its first 100 characters while the audio path is not, both shown with
    // 150-character values.
    QTest::newRow("log de 150 caracteres se lee hasta 100")
        << ("LogenUso=" + QByteArray(150, 'L') + "\r\n") << "NombreLogActual" << QString(100, 'L');
    QTest::newRow("audio de 150 caracteres se lee entero")
        << ("ArcAudio=/" + QByteArray(149, 'a') + "\r\n") << "Label6" << ("/" + QString(149, 'a'));
    // An empty or missing PVOQ_web falls back to UrlServicioIncorporada(); any other value is kept
    // unchanged.
    QTest::newRow("servicio vacío da la dirección incorporada")
        << lineas({"PVOQ_web="}) << "UrlServicio" << UrlServicioIncorporada();
    QTest::newRow("sin servicio da la dirección incorporada")
        << lineas({"Estacion=LU1ABC"}) << "UrlServicio" << UrlServicioIncorporada();
    QTest::newRow("otro servicio se usa tal cual")
        << lineas({"PVOQ_web=https://otro.example"}) << "UrlServicio" << "https://otro.example";
    // Only "1" selects RTS; 0, 2 and an empty value all give DTR.
    QTest::newRow("PinPTT 1 es RTS") << lineas({"PinPTT  =1"}) << "linea" << "RTS";
    QTest::newRow("PinPTT 0 es DTR") << lineas({"PinPTT  =0"}) << "linea" << "DTR";
    QTest::newRow("PinPTT 2 es DTR") << lineas({"PinPTT  =2"}) << "linea" << "DTR";
    QTest::newRow("PinPTT vacío es DTR") << lineas({"PinPTT  ="}) << "linea" << "DTR";
    // BuscaE=2 and NoBorrar=si clear their boxes, while NoBorrar=7 leaves its box as it was (see
    // valoresQueLosControlesNoAdmiten).
    QTest::newRow("BuscaE 1 marca") << lineas({"BuscaE  =1"}) << "Check1" << "1";
    QTest::newRow("BuscaE 2 desmarca") << lineas({"BuscaE  =2"}) << "Check1" << "0";
    QTest::newRow("NoBorrar 1 marca") << lineas({"NoBorrar=1"}) << "Check3" << "1";
    QTest::newRow("NoBorrar sin número desmarca") << lineas({"NoBorrar=si"}) << "Check3" << "0";
    // A file with LF endings only is read too, so the second line's key is still found.
    QTest::newRow("archivo en LF solo") << QByteArray("Estacion=LU1ABC\nOperador=LU2XYZ\n") << "Text2" << "LU2XYZ";
    // The boxes' length limits hold for typing only: what the file holds comes back whole.
    QTest::newRow("señal de 16 caracteres") << lineas({"Estacion=LU1ABCDEFGHIJKLM"}) << "Text1" << "LU1ABCDEFGHIJKLM";
    QTest::newRow("operador de 20 caracteres") << lineas({"Operador=EA8/LU2XYZ/QRP/MM"}) << "Text2"
                                               << "EA8/LU2XYZ/QRP/MM";
    QTest::newRow("grilla de 8 caracteres") << lineas({"GridLoca=GF05TJ12"}) << "Text4" << "GF05TJ12";
    QTest::newRow("diferencia UTC de 5") << lineas({"DiferUTC=-3:30"}) << "Text3" << "-3:30";
    QTest::newRow("SOTA propio de 14") << lineas({"MySOTA__=LU/BA-001-XYZ"}) << "MYSOTA" << "LU/BA-001-XYZ";
    QTest::newRow("POTA propio de 12") << lineas({"MyPOTA__=AR-0001-XYZ"}) << "MY_POTA" << "AR-0001-XYZ";
}

void TestConfiguracion::reglasDeLectura() {
    QFETCH(QByteArray, archivo);
    QFETCH(QString, ajuste);
    QFETCH(QString, esperado);
    ProgramaDePrueba t;
    t.escribir(QStringLiteral("config.ini"), archivo);
    // Both check boxes start ticked, so a row expecting "0" shows that reading cleared them;
    // starting unticked would pass without any reading.
    t->form1().Check3->setChecked(true);
    t->form2().Check1->setChecked(true);
    LeerConfig(t.p());
    Form2 &f = t->form2();
    QString valor;
    if (ajuste == "Text1")
        valor = f.Text1->text();
    else if (ajuste == "Text2")
        valor = f.Text2->text();
    else if (ajuste == "NombreLogActual")
        valor = t->NombreLogActual;
    else if (ajuste == "Label6")
        valor = f.Label6->text();
    else if (ajuste == "UrlServicio")
        valor = t->UrlServicio;
    else if (ajuste == "linea") {
        // LineaPTT gives the line's name, and the two boxes must then act as a pair.
        valor = LineaPTT(t.p());
        QVERIFY(f.RTS->isChecked() != f.DTR->isChecked()); // exactly one of the two
    } else if (ajuste == "Check1")
        valor = f.Check1->isChecked() ? "1" : "0";
    else if (ajuste == "Check3")
        valor = t->form1().Check3->isChecked() ? "1" : "0";
    else {
        // Any other name is a QLineEdit's objectName, looked up first in the settings window and
        // then in the main window, where MYSOTA and MY_POTA are.
        auto *caja = f.findChild<QLineEdit *>(ajuste);
        if (!caja)
            caja = t->form1().findChild<QLineEdit *>(ajuste);
        QVERIFY(caja);
        valor = caja->text();
    }
    QCOMPARE(valor, esperado);
}

// Every key written inside other values (the log name, the own call) and inside a remark line
// of a hand-edited file: only the line that starts with a key sets that setting, so reading the
// file and writing it again gives back the very same settings.
void TestConfiguracion::clavesDentroDeValores_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor"); // differs from the file's own value under the key's rule
    // Row names are the keys themselves, such as "Puerto  =", so a failure names the key that was
    // matched in the wrong place.
    const char *const claves[][2] = {
        {"Estacion=", "LU2"},        {"Operador=", "X1"},         {"DiferUTC=", "5"},
        {"LogenUso=", "Otro"},       {"GridLoca=", "FF11"},       {"UserPvO_=", "x@y"},
        {"PassPvO_=", "X1"},         {"NoBorrar=", "0"},          {"Pantalla=", "0"},
        {"MySOTA__=", "X1"},         {"MyPOTA__=", "X1"},         {"Activac_=", "1"},
        {"HAMQuser=", "X1"},         {"HAMQpass=", "X1"},         {"PVOQ_web=", "http://x"},
        {"PVOQuser=", "X1"},         {"PVOQpass=", "X1"},         {"eQSLuser=", "X1"},
        {"eQSLpass=", "X1"},         {"ArcAudio=", "/x.wav"},     {"Puerto  =", "NINGUNO"},
        {"PinPTT  =", "0"},          {"TAntes  =", "300"},        {"TDespues=", "300"},
        {"BuscaE  =", "0"},
    };
    for (const auto &c : claves)
        QTest::newRow(c[0]) << QString::fromLatin1(c[0]) << QString::fromLatin1(c[1]);
}

void TestConfiguracion::clavesDentroDeValores() {
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    // The default key scrambles the passwords in the built file as ClaveCifrado does when no
    // clave.cfg exists, so the rewritten lines compare equal.
    const QString llave = ClaveCifradoPorDefecto();
    // The value comes first, so the text from the line's 10th character would read as it.
    const QString conClave = valor + ' ' + clave + valor;
    // The log name and the own call carry the other keys.
    const QString log = clave == "LogenUso=" ? QStringLiteral("Diario") : conClave;
    const QString estacion = clave == "Estacion=" ? QStringLiteral("LU1ABC") : conClave;
    auto archivo = [&](bool conNota) {
        QStringList l = {
            "Estacion=" + estacion,
            "Operador=LU2XYZ",
            "DiferUTC=-3",
            "LogenUso=" + log,
            "GridLoca=GF05TJ",
            "UserPvO_=yo@ejemplo.com.ar",
            "PassPvO_=" + ClaveAlArchivo("Clave1", llave, true),
            "NoBorrar=1",
            "Pantalla=1",
            "MySOTA__=LU/BA-001",
            "MyPOTA__=AR-0001",
            "Activac_=0",
            "HAMQuser=qrzuser",
            "HAMQpass=" + ClaveAlArchivo("qrz", llave),
            "PVOQ_web=http://127.0.0.1:8080",
            "PVOQuser=consulta",
            "PVOQpass=" + ClaveAlArchivo("pvo", llave),
            "eQSLuser=eqsluser",
            "eQSLpass=" + ClaveAlArchivo("eqsl", llave),
            "ArcAudio=/home/radio/cq.wav",
            "Puerto  =ttyUSB0",
            "PinPTT  =1",
            "TAntes  =200",
            "TDespues=100",
            "BuscaE  =1",
        };
        // The read version moves the log and call lines to the end and adds two remarks; the save
        // is compared with the plain order, so it must also write the keys in their fixed order
        // and leave the remarks out.
        if (conNota) {
            // Read after the key's own line, so a wrong match would be the last word: the own
            // call and the log name at the end (the one without the key first), then two remarks.
            QString propia = l.takeAt(3), otra = l.takeAt(0);
            if (clave == "LogenUso=")
                std::swap(propia, otra);
            l << otra << propia;
            l << QString(9, '#') + conClave; // a remark whose 10th character starts the value
            l << "Nota: " + conClave;
        }
        return l;
    };
    ProgramaDePrueba t;
    // The file is written through rt::escribirLineas and its result checked, so a failure to
    // create it stops here rather than showing up as a misread setting.
    QVERIFY(rt::escribirLineas(t.ruta(QStringLiteral("config.ini")), archivo(true)));
    LeerConfig(t.p());
    // The log, the call and its label must come through as written, and no dialog may appear;
    // QVERIFY2 lists the texts of any dialog that was shown.
    QCOMPARE(t->NombreLogActual, log);
    QCOMPARE(t->form2().Text1->text(), estacion);
    QCOMPARE(t->form1().Label2->text(), estacion.toUpper());
    QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));

    GuardarConfig(t.p());
    QStringList esperado = archivo(false);
    // The save upper-cases the call, so that line of the expectation is upper-cased too; every
    // other line must come back as built.
    esperado[0] = "Estacion=" + estacion.toUpper();
    const QStringList escrito = rt::deCp1252(t.leer(QStringLiteral("config.ini"))).split("\r\n", Qt::SkipEmptyParts);
    // Lines are compared by index with value(i), which gives an empty string past the end, so a
    // short file fails at its first missing line; the size check then catches extra lines.
    for (int i = 0; i < esperado.size(); ++i)
        QCOMPARE(escrito.value(i), esperado[i]);
    QCOMPARE(escrito.size(), esperado.size());
}

// Each key whose value comes from a text: a value holding a line break never splits the file.
// The own SOTA and POTA boxes and the grid rule leave the break out, the passwords are stored
// in their coded form, a log name the file cannot hold keeps the file's log, and any other
// such value is refused with the setting's name, the file left as it was. Started again, every setting
// reads back as it was saved.
void TestConfiguracion::saltoDeLineaNoParteElArchivo_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("rechazo"); // the setting named by the refusal; empty when saved
    QTest::addColumn<QString>("vuelve");  // the value read back after the restart
    // Example: Estacion with "LU1ABC\nOperador=X" is refused with "Estación" and the file stays as
    // it was, so after the restart Text1 holds LU1ABC; the password rows are saved, and their
    // breaks survive the round trip.
    const struct {
        const char *clave, *valor, *rechazo, *vuelve;
    } casos[] = {
        {"Estacion=", "LU1ABC\nOperador=X", "Estación", "LU1ABC"},
        {"Operador=", "LU2XYZ\rEstacion=", "Operador", "LU2XYZ"},
        {"DiferUTC=", "-3\nPantalla=0", "Diferencia UTC", "-3"},
        {"LogenUso=", "Otro\rLogenUso=Otro", "", "Mi Log ñandú"},
        {"GridLoca=", "GF05TJ\r\nEstacion=", "", "GF05TJ"}, // the grid rule drops what follows
        {"UserPvO_=", "yo@x\nPassPvO_=", "Usuario (email) de PvO", "yo@ejemplo.com.ar"},
        {"PassPvO_=", "a\nPassPvO_=b", "", "a\nPassPvO_=b"},
        {"MySOTA__=", "\nEstacion=", "MY SOTA", "LU/BA-001"}, // typed or pasted, the box leaves it out
        {"MyPOTA__=", "AR\r\nX=1", "MY POTA", "AR-0001"},
        {"HAMQuser=", "qrz\nEstacion=", "Usuario de qrz.com", "qrzuser"},
        {"HAMQpass=", "q\r\nHAMQpass=", "", "q\r\nHAMQpass="},
        {"PVOQ_web=", "http://x\nLogenUso=Otro", "Dirección de Pvonet", "http://127.0.0.1:8080"},
        {"PVOQuser=", "c\rPVOQpass=", "Usuario de Pvonet", "consulta"},
        {"PVOQpass=", "\r", "", "\r"},
        {"eQSLuser=", "e\nEstacion=", "Usuario de eQSL", "eqsluser"},
        {"eQSLpass=", "\n\n", "", "\n\n"},
        {"ArcAudio=", "/tmp/a\nEstacion=.wav", "Archivo de audio", "/home/radio/cq ñ.wav"},
        {"Puerto  =", "ttyX\nPinPTT  =0", "Puerto", "ttyUSB0"},
        {"TAntes  =", "9\nBuscaE  =0", "Tiempo antes", "200"},
        {"TDespues=", "9\rNoBorrar=0", "Tiempo después", "100"},
    };
    for (const auto &c : casos)
        QTest::newRow(c.clave) << QString::fromLatin1(c.clave) << QString::fromUtf8(c.valor)
                               << QString::fromUtf8(c.rechazo) << QString::fromUtf8(c.vuelve);
}

void TestConfiguracion::saltoDeLineaNoParteElArchivo() {
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    QFETCH(QString, rechazo);
    QFETCH(QString, vuelve);
    ProgramaDePrueba t;
    // The fixture gives every other setting a known value; ajustes records them all before one
    // value is changed.
    const QByteArray antes = fixture(QStringLiteral("config_completo.ini"));
    t.escribir(QStringLiteral("config.ini"), antes);
    LeerConfig(t.p());
    QMap<QString, QString> esperado = ajustes(t.p());
    poner(t.p(), clave, valor);
    QString texto;
    // GuardarConfig reports a refusal by throwing ErrorArchivo; texto stays empty when the save
    // went through.
    try {
        GuardarConfig(t.p());
    } catch (const ErrorArchivo &e) {
        texto = e.texto;
    }
    if (rechazo.isEmpty()) {
        QCOMPARE(texto, QString());
    } else {
        // The refusal must name the setting in double quotes, and the file must still hold the
        // fixture's bytes.
        QVERIFY2(texto.contains(QLatin1Char('"') + rechazo + QLatin1Char('"')), qPrintable(texto));
        QCOMPARE(t.leer(QStringLiteral("config.ini")), antes);
    }
    // claves keeps the first nine characters of each line; equal lists mean no value added,
    // removed or reordered a line, as a break written raw would start a line of its own.
    auto claves = [](const QByteArray &archivo) {
        QStringList c;
        for (const QString &l : rt::deCp1252(archivo).split("\r\n", Qt::SkipEmptyParts))
            c << l.left(9);
        return c;
    };
    QCOMPARE(claves(t.leer(QStringLiteral("config.ini"))), claves(antes)); // one line a key, in order

    // reiniciar starts a new instance that reads the saved file; comparing key plus value makes a
    // failure show which key differs.
    t.reiniciar();
    LeerConfig(t.p());
    esperado[clave] = vuelve;
    const QMap<QString, QString> leido = ajustes(t.p());
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        QCOMPARE(it.key() + leido.value(it.key()), it.key() + it.value());
    QVERIFY2(t.dialogos().shown.isEmpty(), qPrintable(t.dialogos().texts().join(" | ")));
}

// The own call and the operator are stored upper-cased, but a letter whose upper case the file
// cannot hold is kept as typed: it comes back the same after a restart.
void TestConfiguracion::mayusculasQueElArchivoGuarda_data() {
    // Cases chosen by whether the capital exists in Windows-1252: µ's capital is Greek Μ and ƒ's
    // is Ƒ, both outside it, so they stay as typed; Ÿ and Ñ are in it, so ÿ and ñ are raised.
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("micro") << "lu1µ" << "LU1µ";
    QTest::newRow("f con gancho") << "lu1ƒ" << "LU1ƒ";
    QTest::newRow("y con diéresis") << "lu1ÿ" << "LU1Ÿ";
    QTest::newRow("eñe") << "lu1ñ" << "LU1Ñ";
}

void TestConfiguracion::mayusculasQueElArchivoGuarda() {
    QFETCH(QString, escrito);
    QFETCH(QString, guardado);
    ProgramaDePrueba t;
    cargarAjustes(t.p());
    t->form2().Text1->setText(escrito);
    t->form2().Text2->setText(escrito);
    // Saving converts the typed text and updates Label2 and Label3 at once; the restart and
    // LeerConfig then show the stored bytes give the same text back.
    GuardarConfig(t.p());
    QCOMPARE(t->form1().Label2->text(), guardado);
    QCOMPARE(t->form1().Label3->text(), guardado);
    t.reiniciar();
    LeerConfig(t.p());
    QCOMPARE(t->form2().Text1->text(), guardado);
    QCOMPARE(t->form2().Text2->text(), guardado);
    QCOMPARE(t->form1().Label2->text(), guardado);
    QCOMPARE(t->form1().Label3->text(), guardado);
}

void TestConfiguracion::valoresLargosVuelvenEnteros() {
    ProgramaDePrueba t;
    // Values longer than the boxes accept when typing are read, kept and written back whole.
    const QByteArray archivo = lineas({"Estacion=LU1ABCDEFGHIJKLM", "GridLoca=GF05TJ12", "MySOTA__=LU/BA-001-XYZ"});
    t.escribir(QStringLiteral("config.ini"), archivo);
    LeerConfig(t.p());
    GuardarConfig(t.p());
    const QByteArray escrito = t.leer(QStringLiteral("config.ini"));
    for (const char *l : {"Estacion=LU1ABCDEFGHIJKLM\r\n", "GridLoca=GF05TJ12\r\n", "MySOTA__=LU/BA-001-XYZ\r\n"})
        QVERIFY2(escrito.contains(l), l);
    QCOMPARE(t->form1().Label2->text(), QStringLiteral("LU1ABCDEFGHIJKLM"));

    // A short value afterwards: typing stops at the box's own limit again.
    t.escribir(QStringLiteral("config.ini"), lineas({"Estacion=LU1ABC"}));
    // Reading a short value brings back the box's limit: QLineEdit::setText keeps at most
    // maxLength characters, so 30 A's become 15.
    LeerConfig(t.p());
    QLineEdit *senal = t->form2().Text1;
    senal->clear();
    senal->setText(QString(30, 'A'));
    QCOMPARE(senal->text().size(), 15);
}

// Activac_ can only tick Check4: 0 and a word leave a ticked box ticked, and 1 ticks a cleared
// one.
void TestConfiguracion::activacionNuncaSeDesmarcaAlLeer() {
    ProgramaDePrueba t;
    t.escribir(QStringLiteral("config.ini"), lineas({"Activac_=0"}));
    t->form1().Check4->setChecked(true);
    LeerConfig(t.p());
    QVERIFY(t->form1().Check4->isChecked());
    t.escribir(QStringLiteral("config.ini"), lineas({"Activac_=no"}));
    LeerConfig(t.p());
    QVERIFY(t->form1().Check4->isChecked());
    t->form1().Check4->setChecked(false);
    t.escribir(QStringLiteral("config.ini"), lineas({"Activac_=1"}));
    LeerConfig(t.p());
    QVERIFY(t->form1().Check4->isChecked());
}

// A file holding only Estacion: the absent Operador and PassPvO_ leave their boxes alone, but the
// grid, its Label8 copy and the HAMQpass, PVOQpass and eQSLpass boxes are emptied.
void TestConfiguracion::archivoSinClavesVaciaGrillaYContrasenas() {
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    f.Text4->setText(QStringLiteral("GF05TJ"));
    f.Text6->setText(QStringLiteral("a"));
    f.Text7->setText(QStringLiteral("b"));
    f.Text10->setText(QStringLiteral("c"));
    f.pass_pvo->setText(QStringLiteral("d"));
    f.Text2->setText(QStringLiteral("LU2XYZ"));
    t.escribir(QStringLiteral("config.ini"), lineas({"Estacion=LU1ABC"}));
    LeerConfig(t.p());
    QCOMPARE(f.Text1->text(), QStringLiteral("LU1ABC"));
    QCOMPARE(f.Text2->text(), QStringLiteral("LU2XYZ")); // absent: left as it was
    QCOMPARE(f.pass_pvo->text(), QStringLiteral("d"));
    QVERIFY(f.Text4->text().isEmpty());
    QVERIFY(t->form1().Label8->text().isEmpty());
    QVERIFY(f.Text6->text().isEmpty());
    QVERIFY(f.Text7->text().isEmpty());
    QVERIFY(f.Text10->text().isEmpty());
}

void TestConfiguracion::valoresQueLosControlesNoAdmiten() {
    ProgramaDePrueba t;
    t->form1().Check3->setChecked(true);
    t.escribir(QStringLiteral("config.ini"), lineas({"Puerto  =COM3", "TAntes  =250", "TDespues=300", "NoBorrar=7",
                                                    "Pantalla=9", "Activac_=x", "PinPTT  =abc", "Estacion=LU1ABC",
                                                    "GridLoca=12"}));
    LeerConfig(t.p());
    Form2 &f = t->form2();
    // A single dialog appears, an exclamation for the unknown port whose text starts with the port
    // name; the other values the controls cannot take raise no dialog.
    QCOMPARE(t.dialogos().shown.size(), 1);
    QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Exclamation);
    QVERIFY(t.dialogos().lastText().startsWith(QStringLiteral("COM3\n")));
    // The port falls back to NINGUNO and no serial object is made; 250 is not in Combo1's list, so
    // nothing is selected, while 300 is in Combo2's.
    QCOMPARE(f.Puerto->currentText(), QStringLiteral("NINGUNO"));
    QVERIFY(!f.MSComm1);
    QCOMPARE(f.Combo1->currentIndex(), -1);
    QCOMPARE(f.Combo2->currentText(), QStringLiteral("300"));
    QVERIFY(t->form1().Check3->isChecked()); // 7 is no state: left alone
    // Pantalla=9 clears panta and PinPTT=abc selects DTR, while NoBorrar=7 left its box ticked.
    QVERIFY(!f.panta->isChecked());
    QVERIFY(f.DTR->isChecked());
    QCOMPARE(f.Text1->text(), QStringLiteral("LU1ABC"));
    QVERIFY(f.Text4->text().isEmpty()); // the grid rule drops a grid of digits
    // The next save stores what the controls hold.
    GuardarConfig(t.p());
    const QByteArray escrito = t.leer(QStringLiteral("config.ini"));
    // The save writes what the controls hold: NINGUNO, an empty TAntes for the combo with no
    // selection, and NoBorrar=1 from the untouched box.
    QVERIFY(escrito.contains("\r\nPuerto  =NINGUNO\r\n"));
    QVERIFY(escrito.contains("\r\nTAntes  =\r\n"));
    QVERIFY(escrito.contains("\r\nNoBorrar=1\r\n"));
}

void TestConfiguracion::archivoFaltanteEsError() {
    ProgramaDePrueba t;
    t->form2().Text1->setText(QStringLiteral("LU1ABC"));
    // With no config.ini LeerConfig throws ErrorArchivo, yet the lists are already filled: NINGUNO
    // plus one item per port the program under test reports, six entries in Combo1, and 500 as
    // Combo2's sixth; Text1 and UrlServicio stay as they were.
    QVERIFY_THROWS_EXCEPTION(ErrorArchivo, LeerConfig(t.p()));
    Form2 &f = t->form2();
    QCOMPARE(f.Puerto->count(), 1 + t.puertos().ports.size());
    QCOMPARE(f.Puerto->itemText(0), QStringLiteral("NINGUNO"));
    QCOMPARE(f.Combo1->count(), 6);
    QCOMPARE(f.Combo2->itemText(5), QStringLiteral("500"));
    QCOMPARE(f.Text1->text(), QStringLiteral("LU1ABC"));
    QVERIFY(t->UrlServicio.isEmpty());
}

void TestConfiguracion::escrituraFallidaDejaElArchivoAnterior() {
    ProgramaDePrueba t;
    t->NombreLogActual = QStringLiteral("Mío");
    // A directory named config.ini makes the write fail; the exception must leave the directory in
    // place and Label2 empty, so the main window labels change only after a successful write.
    QDir(t.carpeta()).mkdir(QStringLiteral("config.ini"));
    t->form2().Text1->setText(QStringLiteral("LU1ABC"));
    QVERIFY_THROWS_EXCEPTION(ErrorArchivo, GuardarConfig(t.p()));
    QVERIFY(QFileInfo(t.ruta(QStringLiteral("config.ini"))).isDir());
    QVERIFY(t->form1().Label2->text().isEmpty());
}

void TestConfiguracion::codificarClaveConocida() {
    const QString k = ClaveCifradoPorDefecto();
    // Expectations go through rt::aCp1252 so the scrambled characters compare as the bytes the
    // file would hold; false is the direction that codificarClaveInversa undoes with true.
    QCOMPARE(rt::aCp1252(CodificarClave(QStringLiteral("Clave#1"), k, false)), QByteArray("\xb5\xb9\x95\xe7\xb9[\xa7"));
    // The key starts again after its ninth character.
    QCOMPARE(rt::aCp1252(CodificarClave(QStringLiteral("abc"), QStringLiteral("AB"), false)), QByteArray("\xa2\xa4\xa4"));
    // An empty password gives an empty result.
    QCOMPARE(CodificarClave(QString(), k, false), QString());
    // 255 is subtracted, not 256.
    QCOMPARE(rt::aCp1252(CodificarClave(QString(QChar(0xFF)), QStringLiteral("A"), false)), QByteArray("A"));
}

void TestConfiguracion::codificarClaveInversa() {
    const QString k = ClaveCifradoPorDefecto();
    QByteArray todos;
    // Codes 0 to 254 all survive scrambling and unscrambling; 255 is left out of the loop because
    // it does not, as the lines below show.
    for (int c = 0; c < 255; ++c)
        todos.append(static_cast<char>(c));
    const QString texto = rt::deCp1252(todos);
    QCOMPARE(CodificarClave(CodificarClave(texto, k, false), k, true), texto);
    // Code 255 comes back as 0: the raw scrambler cannot carry it, the file form can.
    QCOMPARE(rt::aCp1252(CodificarClave(CodificarClave(QString(QChar(0xFF)), k, false), k, true)), QByteArray(1, '\0'));
    // ClaveAlArchivo and ClaveDelArchivo carry 255 through, so the stored form keeps what the raw
    // scrambler loses.
    QCOMPARE(ClaveDelArchivo(ClaveAlArchivo(QString(QChar(0xFF)), k), k), QString(QChar(0xFF)));
}

void TestConfiguracion::asciiImprimibleNuncaDaFinDeLinea() {
    const QString k = ClaveCifradoPorDefecto();
    // For each key position and each printable ASCII character, the scrambled text holds no CR or
    // LF, so ClaveAlArchivo stores it in the plain scrambled form; the 'a' prefix moves the tested
    // character to that position.
    for (int pos = 0; pos < k.size(); ++pos)
        for (int c = 32; c < 127; ++c) {
            const QString texto = QString(pos, 'a') + QChar(c);
            const QString m = CodificarClave(texto, k, false);
            QVERIFY(!m.contains('\r') && !m.contains('\n'));
            QCOMPARE(ClaveAlArchivo(texto, k, true), m); // stored in the plain form
        }
}

void TestConfiguracion::contrasenasRarasVuelvenIguales_data() {
    QTest::addColumn<QString>("clave");
    QTest::newRow("vacía") << QString();
    QTest::newRow("imprimible") << QStringLiteral("p4ss w0rd!#%&=");
    QTest::newRow("eñe y acentos") << QStringLiteral("contraseña_áéíóú");
    // With the default key's first character 'r' (114), "š" (154) scrambles to CR and "—" (151) to LF.
    QTest::newRow("se mezclaría en CR") << QStringLiteral("šabc");
    QTest::newRow("se mezclaría en LF") << QStringLiteral("—abc");
    QTest::newRow("código 255") << QStringLiteral("aÿb");
    QTest::newRow("fuera de la página de códigos") << QStringLiteral("łódź 中文");
    QTest::newRow("emoji") << QStringLiteral("😀clave");
    QTest::newRow("tabulador") << QStringLiteral("a\tb");
    // The escape and "41" are split into two literals: written as one, \x1b41 would be read as a
    // single hex escape.
    QTest::newRow("empieza como la marca") << QStringLiteral("\x1b" "41");
    // 150 copies of ł, a character outside Windows-1252, give a long password that cannot be
    // written as plain code-page bytes.
    QTest::newRow("larga") << QString(150, QChar(0x0142));
}

void TestConfiguracion::contrasenasRarasVuelvenIguales() {
    QFETCH(QString, clave);
    ProgramaDePrueba t;
    Form2 &f = t->form2();
    f.Text1->setText(QStringLiteral("LU1ABC"));
    // The same password goes into all four password boxes, so each stored form is checked.
    for (QLineEdit *e : {f.pass_pvo, f.Text6, f.Text7, f.Text10})
        e->setText(clave);
    GuardarConfig(t.p());
    const auto escritas = rt::leerLineas(t.ruta(QStringLiteral("config.ini")));
    QVERIFY(escritas);
    // Exactly 25 lines, one per key, whatever the password holds.
    QCOMPARE(escritas->size(), 25);
    // The source boxes are overwritten, so the passwords below can only come from reading the file
    // in the second program.
    for (QLineEdit *e : {f.pass_pvo, f.Text6, f.Text7, f.Text10})
        e->setText(QStringLiteral("otra"));

    ProgramaDePrueba nuevo;
    nuevo.escribir(QStringLiteral("config.ini"), t.leer(QStringLiteral("config.ini")));
    LeerConfig(nuevo.p());
    Form2 &g = nuevo->form2();
    QCOMPARE(g.pass_pvo->text(), clave);
    QCOMPARE(g.Text6->text(), clave);
    QCOMPARE(g.Text7->text(), clave);
    QCOMPARE(g.Text10->text(), clave);
}

void TestConfiguracion::contrasenaEnClaroDeVersionesAnteriores() {
    ProgramaDePrueba t;
    t.escribir(QStringLiteral("config.ini"),
               lineas({"PassPvO_=miClave123", "Estacion=LU1ABC"}));
    // A password stored in clear text, as in a file written without scrambling, is read as it
    // stands.
    LeerConfig(t.p());
    QCOMPARE(t->form2().pass_pvo->text(), QStringLiteral("miClave123"));
    // Written scrambled at the next save.
    GuardarConfig(t.p());
    const QByteArray escrito = t.leer(QStringLiteral("config.ini"));
    // After saving, the clear text must be gone from the file, and a new program must still read
    // the original password.
    QVERIFY(!escrito.contains("miClave123"));
    ProgramaDePrueba nuevo;
    nuevo.escribir(QStringLiteral("config.ini"), escrito);
    LeerConfig(nuevo.p());
    QCOMPARE(nuevo->form2().pass_pvo->text(), QStringLiteral("miClave123"));
    // Every printable password in clear text is told apart from a scrambled one.
    const QString k = ClaveCifradoPorDefecto();
    // Each printable first character followed by x9 comes back unchanged from ClaveDelArchivo with
    // true, so no clear password is taken for a scrambled one.
    for (int c = 32; c < 127; ++c) {
        const QString claro = QString(QChar(c)) + QStringLiteral("x9");
        QCOMPARE(ClaveDelArchivo(claro, k, true), claro);
    }
}

void TestConfiguracion::claveDeCifradoDesdeArchivo() {
    ProgramaDePrueba t;
    // Without clave.cfg the default key applies; once the file exists, its first line without the
    // CRLF is the key, read each time ClaveCifrado is called.
    QCOMPARE(ClaveCifrado(t.p()), ClaveCifradoPorDefecto());
    cargarAjustes(t.p());
    t.escribir(QStringLiteral("clave.cfg"), "Zx9Yw8Vu7\r\n");
    QCOMPARE(ClaveCifrado(t.p()), QStringLiteral("Zx9Yw8Vu7"));
    GuardarConfig(t.p());
    const QByteArray escrito = t.leer(QStringLiteral("config.ini"));
    // A different key changes the scrambled lines, so the file differs from the fixture, and
    // PassPvO_ must hold Clave#1 scrambled with the new key.
    QVERIFY(escrito != fixture(QStringLiteral("config_completo.ini")));
    QVERIFY(escrito.contains(rt::aCp1252(QStringLiteral("PassPvO_=") +
                                         CodificarClave(QStringLiteral("Clave#1"), QStringLiteral("Zx9Yw8Vu7"), false))));

    ProgramaDePrueba nuevo;
    // The reading program needs the same key file to recover Clave#1 and the code-page password
    // Ñoño€.
    nuevo.escribir(QStringLiteral("clave.cfg"), "Zx9Yw8Vu7\r\n");
    nuevo.escribir(QStringLiteral("config.ini"), escrito);
    LeerConfig(nuevo.p());
    QCOMPARE(nuevo->form2().pass_pvo->text(), QStringLiteral("Clave#1"));
    QCOMPARE(nuevo->form2().Text7->text(), QStringLiteral("Ñoño€"));
    // An empty key file leaves the default key.
    nuevo.escribir(QStringLiteral("clave.cfg"), "\r\n");
    QCOMPARE(ClaveCifrado(nuevo.p()), ClaveCifradoPorDefecto());
}

QTEST_MAIN(TestConfiguracion)
#include "tst_configuracion.moc"

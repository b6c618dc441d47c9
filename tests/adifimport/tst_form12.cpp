// The import window driven as the operator does: the menu entry, Abrir with the dialog's file,
// the own-call question, the boxes and their help, Esc and the close box while reading and
// loading, Cargar with and without replacing, and failures of the base that leave the log as it was.
#include "CasosBanda.h"
#include "Importacion.h"
#include "VentanaModal.h"
#include "adifimport/Form12.h"
#include "adifimport/Form21.h"
#include "mainwindow/Menus.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {
Form1 &iniciar(ProgramaDePrueba &t) { return prueba::iniciarConMenus(t); }

QByteArray qso(const QByteArray &call, const QByteArray &fecha, const QByteArray &hora, const QByteArray &extra = {}) {
    return "<CALL:" + QByteArray::number(call.size()) + ">" + call + "<QSO_DATE:8>" + fecha + "<TIME_ON:4>" + hora +
           "<BAND:3>20m<MODE:3>SSB" + extra + "<EOR>\r\n";
}

const QByteArray kCabecera = "Exportado\r\n<PROGRAMID:4>Otro<EOH>\r\n";
const QByteArray kMia = "<STATION_CALLSIGN:6>LU9ABC";

// A file of two new QSOs, one duplicate of the stored 10:00 QSO with LU1AA and one bad date.
QByteArray archivoTipico() {
    return kCabecera + qso("LU1AA", "20261225", "1009", kMia + "<COMMENT:5>Nuevo") +
           qso("LU2BB", "20261225", "1200", kMia) + qso("LU3CC", "20261226", "0800", kMia) +
           qso("LU4DD", "20261332", "0800", kMia);
}

void guardado(ProgramaDePrueba &t) {
    prueba::agregarQSO(t, "Diario", "LU1AA", "25/12/2026", "10:00:00");
    t->base().ejecutar("UPDATE Tabla1 SET PvO='2', Obs='Viejo' WHERE Estacion='LU1AA'");
}

QString archivo(ProgramaDePrueba &t, const QByteArray &bytes, const QString &nombre = "log.adi") {
    t.escribir(nombre, bytes);
    return t.ruta(nombre);
}

Form12 *ventana(ProgramaDePrueba &t) { return t->form12Cargado() ? &t->form12() : nullptr; }

// Opens the import from the menu and runs paso once the window is up.
CorridaModal importar(ProgramaDePrueba &t, Form1 &f, const std::function<void(Form12 &)> &paso) {
    return correrModal([&t]() -> QDialog * { return ventana(t); }, [] { return true; },
                       [&t, paso] { paso(t->form12()); },
                       [&f] { f.findChild<QAction *>("iadif")->trigger(); });
}

QList<QVariantList> tabla3(ProgramaDePrueba &t) {
    return t.filas("SELECT Estacion, Dupe, \"Nombre Log\", Argento, MyCall, Perfil FROM Tabla3 ORDER BY id");
}

void enviarEsc(QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); }
} // namespace

class TstForm12 : public QObject {
    Q_OBJECT
private slots:
    void abrirYCargar_data();
    void abrirYCargar();
    void menuDejaLaVentanaComoEnDiseno();
    void senalPropia_data();
    void senalPropia();
    void archivosSinQSOs_data();
    void archivosSinQSOs();
    void cajasYAyuda();
    void escDuranteLectura_data();
    void escDuranteLectura();
    void cierreDuranteLectura_data();
    void cierreDuranteLectura();
    void escYCierreDuranteCarga_data();
    void escYCierreDuranteCarga();
    void lecturaLarga_data();
    void lecturaLarga();
    void falloAlCargarNoTocaElLog();
    void valoresPreparados_data();
    void valoresPreparados();
    void falloAlPrepararDejaVacia();
    void sinTablaDePreparacion();
    void duplicadoAlMinuto_data();
    void duplicadoAlMinuto();
    void dosVecesNoAgrega_data();
    void dosVecesNoAgrega();
    void reemplazarCadaUnoElSuyo();
    void bandasDelDuplicado_data();
    void bandasDelDuplicado();
    void reemplazoSinBandaNiFrecuencia();
    void frecuenciaSinBandaDosVeces_data();
    void frecuenciaSinBandaDosVeces();
    void cabeceraDelArchivo_data();
    void cabeceraDelArchivo();
    void todoRegistroContado_data();
    void todoRegistroContado();
    void cuentasDeLaLecturaNueva_data();
    void cuentasDeLaLecturaNueva();
};

void TstForm12::abrirYCargar_data() {
    QTest::addColumn<bool>("reemplazar");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TstForm12::abrirYCargar() {
    QFETCH(bool, reemplazar);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    guardado(t);
    const QString ruta = archivo(t, archivoTipico());
    t.dialogos().files << ruta;
    t.dialogos().answers << (reemplazar ? MsgResult::Yes : MsgResult::No);
    QString pregunta;
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        QCOMPARE(t.dialogos().shown[0].title, QString("Abrir Archivo de ADIF ..."));
        for (const char *patron : {"*.adi", "*.ADI", "*.adif", "*.ADIF"})
            QVERIFY(t.dialogos().shown[0].filter.split(QRegularExpression("[ ()]")).contains(patron));
        QCOMPARE(w.Label2->text(), QString("log.adi"));
        QCOMPARE(w.Label3->text(), ruta);
        QCOMPARE(w.Label4->text(), QString("Otro"));
        QCOMPARE(w.Label5->text(), QString("6"));
        QCOMPARE(w.Label6->text(), QString("4"));
        QCOMPARE(w.Label7->text(), QString("LU9ABC "));
        QCOMPARE(w.Label9->text(), QString("2"));
        QCOMPARE(w.Label10->text(), QString("1"));
        QCOMPARE(w.List2->item(0)->text(), QString("> 1 error(es) Fecha"));
        QVERIFY(w.Command3->isEnabled() && w.Command1->isEnabled());
        QVERIFY(!w.Label8->isVisible());
        QVERIFY(!t->ImportandoADIF);
        const auto staged = tabla3(t);
        QCOMPARE(staged.size(), 3);
        const QString idGuardado = t.filas("SELECT id FROM Tabla1 WHERE Estacion='LU1AA'")[0][0].toString();
        QCOMPARE(staged[0], (QVariantList{"LU1AA", idGuardado, "Diario", "Capital", "LU9ABC", QString("")}));
        QCOMPARE(staged[1][1].toString(), QString("VA"));
        QCOMPARE(staged[2][3].toString(), QString("Capital"));
        // The log is untouched before Cargar.
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE Modo<>''")[0][0].toInt(), 1);
        w.Command3->click();
        pregunta = t.dialogos().lastText();
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(!r.abiertaTrasPaso);
    QCOMPARE(pregunta, QString("de 4 QSOs hay 1 DUPlLICADOS\r\n\r\nLos desea Reemplazar?\r\n\r\nNota:\r\n"
                               "Se consideran DUPLICADOS los QSOs en un entorno de 10 minutos"));
    QCOMPARE(t->ReemplazarDuplicados, reemplazar);
    QVERIFY(t->form12Cargado()); // hidden, not discarded
    const auto filas = t.filas("SELECT Estacion, Hora, PvO, Obs, \"Nombre Log\", RSE, Frecuencia FROM Tabla1 "
                               "WHERE Modo<>'' ORDER BY id");
    QCOMPARE(filas.size(), 3);
    if (reemplazar)
        QCOMPARE(filas[0], (QVariantList{"LU1AA", "10:09", "0", "Nuevo", "Diario", "59", "14.100"}));
    else
        QCOMPARE(filas[0], (QVariantList{"LU1AA", "10:00:00", "2", "Viejo", "Diario", "59", "14.200"}));
    // Newest first.
    QCOMPARE(filas[1][0].toString(), QString("LU3CC"));
    QCOMPARE(filas[2][0].toString(), QString("LU2BB"));
    QCOMPARE(filas[1][2].toString(), QString("0"));
    QCOMPARE(f.ListView2->topLevelItemCount(), 3);
    QCOMPARE(f.Label6->text(), QString("Log: Diario, con 3 QSOs"));
    QVERIFY(!t->ImportandoADIF && !t->CancelarImportacion);
    // The source file is never written and nothing is left beside it.
    QCOMPARE(t.leer("log.adi"), archivoTipico());
    QCOMPARE(QDir(t.carpeta()).entryList(QDir::Files).filter("log").size(), 1);
}

void TstForm12::menuDejaLaVentanaComoEnDiseno() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    QVERIFY(f.findChild<QAction *>("iadif")->isEnabled());
    QVERIFY(f.findChild<QAction *>("badif")->isEnabled());
    t.dialogos().files << archivo(t, kCabecera + qso("LU2BB", "20261225", "1200", kMia));
    // After a loading the window is hidden: the boxes keep their state, the labels are emptied.
    int barraTrasCargar = 0, barraAlAbrir = -1;
    auto r = importar(t, f, [&](Form12 &w) {
        w.Check2->setChecked(true);
        w.Command1->click();
        w.Command3->click();
        barraTrasCargar = w.ProgressBar1->value();
    });
    QVERIFY(!r.abiertaTrasPaso);
    QVERIFY(barraTrasCargar > 0);
    bool vacias = false, cajas = false, cargar = true;
    r = importar(t, f, [&](Form12 &w) {
        barraAlAbrir = w.ProgressBar1->value(); // the progress bar starts empty
        vacias = w.Label2->text().isEmpty() && w.Label6->text().isEmpty() && w.Label9->text().isEmpty() &&
                 w.List2->count() == 0;
        cajas = w.Check2->isChecked();
        cargar = w.Command3->isEnabled();
        w.close(); // idle: closes without a question
    });
    QVERIFY(vacias && cajas && !cargar);
    QCOMPARE(barraAlAbrir, 0);
    QVERIFY(!r.abiertaTrasPaso);
    QVERIFY(!t->form12Cargado()); // discarded by the close box
    QCOMPARE(t.dialogos().shown.size(), 1); // the file dialog of the first import only
    r = importar(t, f, [&](Form12 &w) {
        cajas = w.Check2->isChecked() || w.Check1->isChecked();
        w.close();
    });
    QVERIFY(!cajas);
}

void TstForm12::senalPropia_data() {
    QTest::addColumn<bool>("continuar");
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("micall");
    QTest::newRow("No") << false << "" << "" << "";
    QTest::newRow("blank answer") << true << "   " << "sin Señal Distintiva se anula la carga de sin.adi !" << "";
    QTest::newRow("padded lower case") << true << "  lu5xx " << "" << "LU5XX";
    // Upper-cased within Windows-1252: µ has its upper case outside it, ß two letters.
    QTest::newRow("µ ß ÿ") << true << QString::fromUtf8("lu5µßÿ") << "" << QString::fromUtf8("LU5µßŸ");
}

void TstForm12::senalPropia() {
    QFETCH(bool, continuar);
    QFETCH(QString, respuesta);
    QFETCH(QString, mensaje);
    QFETCH(QString, micall);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    t.dialogos().files << archivo(t, qso("LU2BB", "20261225", "1200") + qso("LU3CC", "20261225", "1300"), "sin.adi");
    t.dialogos().answers << (continuar ? MsgResult::Yes : MsgResult::No);
    t.dialogos().inputs << respuesta;
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        QCOMPARE(t.dialogos().shown[1].text,
                 QString("El Archivo sin.adi no tiene el campo <STATION_CALLSIGN:\r\nContinua con la carga?"));
        if (continuar) {
            QCOMPARE(t.dialogos().shown[2].kind, QString("input"));
            QCOMPARE(t.dialogos().shown[2].text, QString("Ingrese su Señal Distintiva"));
            QCOMPARE(t.dialogos().shown[2].title, QString("SD"));
        }
        if (!mensaje.isEmpty())
            QCOMPARE(t.dialogos().lastText(), mensaje);
        const auto staged = tabla3(t);
        QCOMPARE(staged.size(), micall.isEmpty() ? 0 : 2);
        for (const auto &fila : staged)
            QCOMPARE(fila[4].toString(), micall);
        if (!micall.isEmpty())
            QCOMPARE(w.List2->item(0)->text(), "<STATION_CALLSIGN:" + micall);
        QCOMPARE(w.Command3->isEnabled(), !micall.isEmpty());
        QVERIFY(w.Command1->isEnabled());
        QVERIFY(!t->ImportandoADIF);
        w.close();
    });
    QVERIFY(!r.abiertaTrasPaso);
}

void TstForm12::archivosSinQSOs_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("empty") << QByteArray() << false << "El Archivo x.adi no tiene QSOss!";
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe<", 18) << false
                            << "El Archivo x.adi no tiene QSOss!";
    QTest::newRow("header only") << kCabecera + "<EOF>" << false << "El Archivo x.adi no tiene QSOss!";
    QTest::newRow("header only, beginning with a tag") << QByteArray("<PROGRAMID:4>Otro<EOH>") << false
                                                       << "El Archivo x.adi no tiene QSOss!";
    QTest::newRow("cannot be read") << QByteArray("-") << false << "No se puede leer el archivo x.adi:";
    QTest::newRow("dialog cancelled") << QByteArray() << true << "";
}

void TstForm12::archivosSinQSOs() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cancelar);
    QFETCH(QString, mensaje);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    guardado(t);
    t->base().ejecutar("INSERT INTO Tabla3 (Estacion) VALUES ('VIEJO')");
    QString ruta = bytes == "-" ? t.ruta("nada/x.adi") : archivo(t, bytes, "x.adi");
    t.dialogos().files << (cancelar ? std::nullopt : std::optional<QString>(ruta));
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        if (mensaje.isEmpty())
            QCOMPARE(t.dialogos().shown.size(), 1); // the dialog only
        else
            QVERIFY2(t.dialogos().lastText().startsWith(mensaje), qPrintable(t.dialogos().lastText()));
        QVERIFY(tabla3(t).isEmpty());
        QVERIFY(w.Command1->isEnabled() && !w.Command3->isEnabled());
        QVERIFY(!w.Label8->isVisible());
        QVERIFY(!t->ImportandoADIF);
        w.close();
    });
    QVERIFY(!r.abiertaTrasPaso);
    QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE Modo<>''")[0][0].toInt(), 1);
}

void TstForm12::cajasYAyuda() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    QString ayuda;
    bool ayudaOculta = false;
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Check1->click();
        QCOMPARE(t.dialogos().shown.size(), 0);
        w.Check2->click();
        QCOMPARE(t.dialogos().shown.size(), 1);
        QCOMPARE(t.dialogos().lastText(), QString("No puede ser SOTA y POTA simultaneamente!"));
        QCOMPARE(t.dialogos().shown[0].style, MsgStyle::Information);
        QVERIFY(w.Check2->isChecked() && !w.Check1->isChecked());
        const auto ayudaR = correrModal(
            [&t]() -> QDialog * { return t->form21Cargado() ? &t->form21() : nullptr; }, [] { return true; },
            [&] {
                ayuda = t->form21().Label1->text();
                enviarEsc(&t->form21());
                ayudaOculta = !t->form21().isVisible();
            },
            [&w] { w.Command6->click(); });
        QVERIFY(!ayudaR.abiertaTrasPaso);
        w.close();
    });
    QVERIFY(!r.abiertaTrasPaso);
    QCOMPARE(ayuda, QString("Usa los campos ADIF\n\nSOTA:\n[COMMENT:] para [MY_SOTA_REF]\n    [NAME:] para [SOTA_REF]\n\n"
                            "POTA:\n[COMMENT:] para [MY_SIG_INFO]\n    [NAME:] para [SIG_INFO]"));
    QVERIFY(ayudaOculta);
    // The help window is as wide as its whole title needs in a bold title bar with its buttons.
    QFont negrita = t->form21().font();
    negrita.setBold(true);
    const QFontMetrics fm(negrita);
    QCOMPARE(t->form21().windowTitle(), QString("Importar SOTA/POTA de Corvalen Dunmere"));
    QVERIFY(t->form21().width() >= fm.horizontalAdvance(t->form21().windowTitle()) + 4 * fm.height());
    QVERIFY(t->form21().Frame1->geometry().right() < t->form21().width());
    QVERIFY(t->form21().Frame1->width() >= t->form21().width() - 2 * t->form21().Frame1->x());
    const QString familia = t->form21().Label1->font().family();
    QVERIFY2(familia == "Consolas" || familia == QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
             qPrintable(familia));
}

// Esc pressed while the own call is asked: the reading asks at its first accepted record.
void TstForm12::escDuranteLectura_data() {
    QTest::addColumn<bool>("cancela");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TstForm12::escDuranteLectura() {
    QFETCH(bool, cancela);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    t.dialogos().files << archivo(t, qso("LU2BB", "20261225", "1200") + qso("LU3CC", "20261225", "1300") +
                                         qso("LU4DD", "20261399", "1300"));
    t.dialogos().answers << MsgResult::Yes << (cancela ? MsgResult::Yes : MsgResult::No);
    t.dialogos().inputs << QString("LU9ABC");
    t.dialogos().onShow = [&t](const FakeDialogs::Shown &s) {
        if (s.kind == "input")
            enviarEsc(t->form12().List2);
    };
    bool listaCargar = false;
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        listaCargar = w.Command3->isEnabled();
        if (!cancela)
            w.close();
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(!r.abiertaTrasPaso);
    QCOMPARE(t.dialogos().shown[3].text, QString("Cancela el proceso?"));
    QVERIFY(!t->CancelarImportacion && !t->ImportandoADIF);
    QCOMPARE(tabla3(t).size(), cancela ? 0 : 2);
    QCOMPARE(listaCargar, !cancela);
    QVERIFY(t->form12Cargado() == cancela); // a cancelled reading hides; the close box discards
    if (cancela)
        QCOMPARE(t->form12().List2->count(), 1); // no summary line
}

// The close box while the own call is asked.
void TstForm12::cierreDuranteLectura_data() {
    QTest::addColumn<bool>("cierra");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TstForm12::cierreDuranteLectura() {
    QFETCH(bool, cierra);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    t.dialogos().files << archivo(t, qso("LU2BB", "20261225", "1200") + qso("LU3CC", "20261225", "1300"));
    t.dialogos().answers << MsgResult::Yes << (cierra ? MsgResult::Yes : MsgResult::No);
    t.dialogos().inputs << QString("LU9ABC");
    bool cerrada = false;
    t.dialogos().onShow = [&](const FakeDialogs::Shown &s) {
        if (s.kind == "input")
            cerrada = t->form12().close();
    };
    int staged = -1;
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        staged = tabla3(t).size();
        if (!cierra) {
            QVERIFY(w.isVisible());
            QVERIFY(w.Command3->isEnabled());
            w.close();
        }
    });
    QVERIFY(!r.abiertaTrasPaso);
    QCOMPARE(cerrada, cierra);
    QCOMPARE(t.dialogos().shown[3].text, QString("Cancela el proceso?"));
    QCOMPARE(staged, cierra ? 0 : 2);
    QVERIFY(!t->form12Cargado());
    QVERIFY(!t->ImportandoADIF && !t->CancelarImportacion);
}

// Esc or the close box during the loading: Yes keeps what was written and ends; No goes on.
void TstForm12::escYCierreDuranteCarga_data() {
    QTest::addColumn<bool>("cierre");
    QTest::addColumn<bool>("si");
    QTest::addColumn<int>("escritos");
    QTest::newRow("Esc, Yes") << false << true << 1;
    QTest::newRow("Esc, No") << false << false << 3;
    QTest::newRow("close box, Yes") << true << true << 0;
    QTest::newRow("close box, No") << true << false << 3;
}

void TstForm12::escYCierreDuranteCarga() {
    QFETCH(bool, cierre);
    QFETCH(bool, si);
    QFETCH(int, escritos);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    guardado(t);
    t.dialogos().files << archivo(t, kCabecera + qso("LU1AA", "20261225", "1005", kMia) +
                                         qso("LU2BB", "20261227", "1200", kMia) +
                                         qso("LU3CC", "20261226", "0800", kMia) +
                                         qso("LU4DD", "20261224", "0800", kMia));
    // The duplicates question is answered No; the action comes while it is shown.
    t.dialogos().answers << MsgResult::No << (si ? MsgResult::Yes : MsgResult::No);
    t.dialogos().onShow = [&](const FakeDialogs::Shown &s) {
        if (!s.text.contains("DUPlLICADOS"))
            return;
        if (cierre)
            QTimer::singleShot(0, &t->form12(), [&t] { t->form12().close(); });
        else
            enviarEsc(t->form12().Command3);
    };
    bool abierta = false;
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        w.Command3->click();
        abierta = w.isVisible();
        if (abierta)
            w.close();
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(!abierta);
    QCOMPARE(t.dialogos().shown.last().text, QString("Cancela el proceso?"));
    const auto filas = t.filas("SELECT Estacion FROM Tabla1 WHERE Modo<>'' ORDER BY id");
    QCOMPARE(filas.size(), 1 + escritos);
    if (escritos == 1)
        QCOMPARE(filas[1][0].toString(), QString("LU2BB")); // the newest staged QSO
    QCOMPARE(f.Label6->text(), QString("Log: Diario, con %1 QSOs").arg(1 + escritos));
    QVERIFY(!t->ImportandoADIF && !t->CancelarImportacion);
    QCOMPARE(t->form12Cargado(), !cierre || !si);
}

// A file that takes long to read: fields the import does not keep, in UTF-8, each declaring as
// many characters as the rest of the file holds bytes, so that each reading of a length runs to
// the end of its record; then one QSO. Before the header's "<EOH>" they are walked by the
// preparation, after it (a record of their own) by the records pass.
QByteArray lecturaLenta(bool enCabecera) {
    const QByteArray campo = "<APP_X_NOTA:0000000>\xC3\xB1 ";
    const QByteArray antes = enCabecera ? "Exportado\r\n" : "Exportado\r\n<EOH>\r\n";
    const int campos = 256 * 1024 / campo.size();
    // The text before the last record is longer than any length read in characters reaches past
    // its start, so that no length fits there, and no length reaches the record.
    const QByteArray registro = qso("LU2BB", "20261225", "1200", kMia);
    const QByteArray despues = QByteArray(enCabecera ? "<EOH>\r\n" : "<EOR>\r\n") + "Fin de las notas." +
                               QByteArray(campos + 64, '.') + "\r\n" + registro;
    QByteArray a = antes + campo.repeated(campos) + despues;
    const qsizetype destino = a.size() - registro.size() - campos - 40; // inside the text before the record
    for (qsizetype i = antes.size(); i < a.size() - despues.size(); i += campo.size()) {
        const QByteArray largo = QByteArray::number(destino - (i + 20)).rightJustified(7, '0');
        a.replace(i + 12, 7, largo);
    }
    return a;
}

// The progress bar moves while the file is read, and Esc or the close box heard during the
// reading (the preparation, or the records pass) stops it at once when answered Yes: nothing is
// staged, the log stays as it was. Answered No, the reading goes on to its end.
void TstForm12::lecturaLarga_data() {
    QTest::addColumn<bool>("enCabecera");
    QTest::addColumn<bool>("cierre");
    QTest::addColumn<bool>("si");
    QTest::newRow("preparation, Esc, Yes") << true << false << true;
    QTest::newRow("preparation, close box, Yes") << true << true << true;
    QTest::newRow("records, Esc, Yes") << false << false << true;
    QTest::newRow("records, close box, Yes") << false << true << true;
    QTest::newRow("records, Esc, No") << false << false << false;
    QTest::newRow("preparation, close box, No") << true << true << false;
}

void TstForm12::lecturaLarga() {
    QFETCH(bool, enCabecera);
    QFETCH(bool, cierre);
    QFETCH(bool, si);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    guardado(t);
    const auto antes = t.filas("SELECT * FROM Tabla1 ORDER BY id");
    t.dialogos().files << archivo(t, lecturaLenta(enCabecera));
    t.dialogos().answers << (si ? MsgResult::Yes : MsgResult::No);
    // The progress text of the pass that walks the slow fields.
    const QString fase = enCabecera ? QString("Multi renglón ...") : QString("Lineas ...");
    QList<int> valores; // the bar's values while that pass runs
    qsizetype valoresAlPreguntar = -1;
    QString textoAlPreguntar;
    t.dialogos().onShow = [&](const FakeDialogs::Shown &s) {
        if (s.text == "Cancela el proceso?") {
            valoresAlPreguntar = valores.size();
            textoAlPreguntar = t->form12().Label8->text();
        }
    };
    int staged = -1;
    bool visible = false, cargar = false;
    const auto r = importar(t, f, [&](Form12 &w) {
        const auto barra = QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, &w, [&](int v) {
            if (!w.Label8->text().startsWith(fase))
                return;
            valores << v;
            // Once the bar has moved twice the operator acts; the window hears it only when it
            // lets events run.
            if (valores.size() == 2)
                QTimer::singleShot(0, &w, [&w, cierre] {
                    if (cierre)
                        w.close();
                    else
                        enviarEsc(w.List2);
                });
        });
        w.Command1->click();
        QObject::disconnect(barra);
        staged = tabla3(t).size();
        visible = w.isVisible();
        cargar = w.Command3->isEnabled();
        if (visible)
            w.close();
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(!r.abiertaTrasPaso);
    // Asked while the slow pass ran, after the bar had moved.
    QVERIFY2(textoAlPreguntar.startsWith(fase), qPrintable(textoAlPreguntar));
    QVERIFY(valoresAlPreguntar >= 2);
    if (si) {
        // Stopped at once: the bar moves no further, nothing is staged, no summary, the window goes.
        QCOMPARE(valores.size(), valoresAlPreguntar);
        QCOMPARE(staged, 0);
        QVERIFY(!visible && !cargar);
        QCOMPARE(t->form12Cargado(), !cierre); // Esc hides the window; the close box discards it
        if (!cierre)
            QCOMPARE(t->form12().List2->count(), 0);
    } else {
        QVERIFY(valores.size() > valoresAlPreguntar);
        QCOMPARE(staged, 1);
        QVERIFY(visible && cargar);
    }
    QCOMPARE(t.filas("SELECT * FROM Tabla1 ORDER BY id"), antes);
    QVERIFY(!t->ImportandoADIF && !t->CancelarImportacion);
    QCOMPARE(t.dialogos().shown.size(), 2); // the file dialog and the question
}

void TstForm12::falloAlCargarNoTocaElLog() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    guardado(t);
    t->base().ejecutar("CREATE TRIGGER falla BEFORE INSERT ON Tabla1 WHEN NEW.Estacion='LU3CC' "
                       "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    t.dialogos().files << archivo(t, archivoTipico());
    t.dialogos().answers << MsgResult::Yes;
    const auto antes = t.filas("SELECT * FROM Tabla1 ORDER BY id");
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        w.Command3->click();
        QCOMPARE(t.dialogos().lastText(), QString("Error en la base de datos!\r\ndisco lleno"));
        QVERIFY(w.isVisible());
        QVERIFY(w.Command3->isEnabled());
        QVERIFY(!t->ImportandoADIF);
        QCOMPARE(tabla3(t).size(), 3);
        w.close();
    });
    QVERIFY(!r.abiertaTrasPaso);
    QCOMPARE(t.filas("SELECT * FROM Tabla1 ORDER BY id"), antes);
}

// A staged value as Cargar stores it, in a new QSO and in the stored QSO it replaces: digital
// voice modes, dates and times in other shapes, upload states, blanks around the references,
// the satellite and the province (Unicode blanks too), and missing values.
void TstForm12::valoresPreparados_data() {
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QVariant>("preparado");
    QTest::addColumn<QString>("agregado");
    QTest::addColumn<QString>("reemplazado");
    const QVariant nulo(QMetaType::fromType<QString>());
    const QString bordes = QString(QChar(0x3000)) + QChar(0xA0) + "\t";
    const struct {
        const char *nombre, *columna;
        QVariant preparado;
        QString agregado, reemplazado;
    } casos[] = {
        {"mode DMR", "Modo", "DMR", "DVoice", "DMR"},
        {"mode C4FM", "Modo", "C4FM", "DVoice", "C4FM"},
        {"mode FREEDV", "Modo", "FREEDV", "DVoice", "FREEDV"},
        {"mode dmr", "Modo", "dmr", "dmr", "dmr"},
        {"mode blank DMR", "Modo", " DMR", " DMR", " DMR"},
        {"mode missing", "Modo", nulo, "", ""},
        {"date in shape", "Fecha", "25/12/2026", "25/12/2026", "25/12/2026"},
        {"date short", "Fecha", "1/2/26", "01/02/2026", "01/02/2026"},
        {"date with blank", "Fecha", " 5/1/2026", "05/01/2026", "05/01/2026"},
        {"date other shape", "Fecha", "2026-12-25", "2026-12-25", "2026-12-25"},
        {"date missing", "Fecha", nulo, "", ""},
        {"time short", "Hora", "9:5", "09:05", "09:05"},
        {"time seconds", "Hora", "10:05:30", "10:05", "10:05"},
        {"time digits", "Hora", "1005", "1005", "1005"},
        {"time missing", "Hora", nulo, "", ""},
        {"state blank 1", "PvO", " 1", "1", "1"},
        {"state 2.7", "PvO", "2.7", "2", "2"},
        {"state x", "PvO", "x", "0", "0"},
        {"state -1", "PvO", "-1", "0", "0"},
        {"state missing", "PvO", nulo, "0", "0"},
        {"satellite blanks", "Nombre_Sat", " AO-91 ", "AO-91", " AO-91 "},
        {"satellite Unicode blanks", "Nombre_Sat", bordes + "AO-91" + bordes, "AO-91", bordes + "AO-91" + bordes},
        {"satellite missing", "Nombre_Sat", nulo, "", ""},
        {"province", "Argento", " Córdoba\t", "Córdoba", "Córdoba"},
        {"province missing", "Argento", nulo, "", ""},
        {"summit", "SOTA", QString(QChar(0x2028)) + "LU/CB-001" + QChar(0x85), "LU/CB-001", "LU/CB-001"},
        {"own park", "IOTA", bordes + "AR-0001\r\n", "AR-0001", "AR-0001"},
        {"park", "POTA", QString(QChar(0x2029)) + " AR-0002", "AR-0002", "AR-0002"},
        {"own summit", "MYSOTA", "LU/SA-002" + QString(QChar(0x202F)), "LU/SA-002", "LU/SA-002"},
        {"inner blanks kept", "SOTA", " LU / CB ", "LU / CB", "LU / CB"},
        {"remark blanks", "Obs", "  nota  ", "  nota  ", "  nota  "},
        {"remark missing", "Obs", nulo, "", ""},
        {"frequency missing", "Frecuencia", nulo, "", ""},
    };
    for (const auto &c : casos)
        QTest::newRow(c.nombre) << QString(c.columna) << c.preparado << c.agregado << c.reemplazado;
}

void TstForm12::valoresPreparados() {
    QFETCH(QString, columna);
    QFETCH(QVariant, preparado);
    QFETCH(QString, agregado);
    QFETCH(QString, reemplazado);
    ProgramaDePrueba t;
    iniciar(t);
    guardado(t);
    const QString viejo = t.filas("SELECT id FROM Tabla1 WHERE Estacion='LU1AA'")[0][0].toString();
    const QString sql =
        "INSERT INTO Tabla3 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, \"Nombre Log\", "
        "Frecuencia, MiGrid, SuGrid, PvO, Nombre_Sat, Argento, Dupe, SOTA, IOTA, POTA, MYSOTA) VALUES "
        "('SSB','20m','LU9ABC',?,'25/12/2026','10:00','59','57','','','Diario','14.200','','','1','','',?,'','','','')";
    t->base().ejecutar(sql, {"LU5EE", "VA"});
    t->base().ejecutar(sql, {"LU1AA", viejo});
    t->base().ejecutar(QString("UPDATE Tabla3 SET \"%1\"=?").arg(columna), {preparado});
    Form12 &w = t->form12();
    w.Label6->setText("2");
    w.Label10->setText("1");
    t.dialogos().answers << MsgResult::Yes; // replace the duplicate
    w.Command3_Click();
    const auto filas = t.filas(QString("SELECT Estacion, \"%1\", \"Nombre Log\", typeof(\"%1\") FROM Tabla1 WHERE Modo IS NOT NULL "
                                       "AND Estacion IN ('LU1AA','LU5EE') ORDER BY Estacion").arg(columna));
    QCOMPARE(filas.size(), 2);
    QCOMPARE(filas[0][1].toString(), reemplazado);
    QCOMPARE(filas[1][1].toString(), agregado);
    QCOMPARE(filas[0][3].toString(), QString("text")); // never NULL
    QCOMPARE(filas[1][3].toString(), QString("text"));
    QCOMPARE(filas[1][2].toString(), QString("Diario"));
    QCOMPARE(t->form1().Label4->text(), t.filas("SELECT max(id) FROM Tabla1")[0][0].toString());
}

void TstForm12::falloAlPrepararDejaVacia() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    t->base().ejecutar("CREATE TRIGGER falla BEFORE INSERT ON Tabla3 WHEN NEW.Estacion='LU3CC' "
                       "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    t.dialogos().files << archivo(t, archivoTipico());
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        QCOMPARE(t.dialogos().lastText(), QString("Error en la base de datos!\r\ndisco lleno"));
        QVERIFY(tabla3(t).isEmpty());
        QVERIFY(!w.Command3->isEnabled() && w.Command1->isEnabled());
        QVERIFY(!t->ImportandoADIF);
        w.close();
    });
    QVERIFY(!r.abiertaTrasPaso);
}

// A base without the staging table: the schema upgrade runs and Abrir starts again, once.
void TstForm12::sinTablaDePreparacion() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    t->base().ejecutar("DROP TABLE Tabla3");
    t.dialogos().files << archivo(t, archivoTipico());
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        const QStringList textos = t.dialogos().texts();
        QCOMPARE(textos.size(), 2);
        for (const QString &m : textos)
            QVERIFY2(m.contains("no such table"), qPrintable(m));
        QVERIFY(w.Command1->isEnabled() && !w.Command3->isEnabled());
        QVERIFY(!t->ImportandoADIF);
        w.close();
    });
    QVERIFY(!r.abiertaTrasPaso);
    QCOMPARE(t.filas("SELECT count(*) FROM Tabla1 WHERE Modo<>''")[0][0].toInt(), 0);
}

// The duplicate rule: the same log, mode, band, own call and worked call less than 10 minutes away.
void TstForm12::duplicadoAlMinuto_data() {
    QTest::addColumn<QByteArray>("registro");
    QTest::addColumn<bool>("duplicado");
    QTest::newRow("10:09") << qso("LU1AA", "20261225", "1009", kMia) << true;
    QTest::newRow("09:51") << qso("LU1AA", "20261225", "0951", kMia) << true;
    QTest::newRow("10:10") << qso("LU1AA", "20261225", "1010", kMia) << false;
    QTest::newRow("other day") << qso("LU1AA", "20261226", "1000", kMia) << false;
    QTest::newRow("lower-case call") << qso("lu1aa", "20261225", "1005", kMia) << true;
    QTest::newRow("other own call") << qso("LU1AA", "20261225", "1005", "<STATION_CALLSIGN:5>LU1XX") << false;
    QTest::newRow("neither band nor frequency") << QByteArray("<STATION_CALLSIGN:6>LU9ABC<CALL:5>LU1AA<QSO_DATE:8>"
                                                            "20261225<TIME_ON:4>1005<MODE:3>SSB<EOR>")
                                                << false;
    QTest::newRow("other band") << QByteArray("<STATION_CALLSIGN:6>LU9ABC<CALL:5>LU1AA<QSO_DATE:8>20261225"
                                              "<TIME_ON:4>1005<BAND:3>40m<MODE:3>SSB<EOR>")
                                << false;
}

void TstForm12::duplicadoAlMinuto() {
    QFETCH(QByteArray, registro);
    QFETCH(bool, duplicado);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    guardado(t);
    prueba::agregarQSO(t, "Otro", "LU1AA", "25/12/2026", "10:05:00"); // another log never counts
    t.dialogos().files << archivo(t, registro);
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        QCOMPARE(w.Label10->text(), QString(duplicado ? "1" : "0"));
        QCOMPARE(w.Label9->text(), QString(duplicado ? "0" : "1"));
        w.close();
    });
    QVERIFY(!r.abiertaTrasPaso);
    const QString id = t.filas("SELECT id FROM Tabla1 WHERE \"Nombre Log\"='Diario'")[0][0].toString();
    QCOMPARE(tabla3(t)[0][1].toString(), duplicado ? id : QString("VA"));
}

// A file that names a station, with one record that lacks it: imported again, it adds nothing,
// whether the duplicates are replaced or left.
void TstForm12::dosVecesNoAgrega_data() {
    QTest::addColumn<bool>("reemplazar");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TstForm12::dosVecesNoAgrega() {
    QFETCH(bool, reemplazar);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    const QString ruta =
        archivo(t, kCabecera + qso("LU1AA", "20261225", "1000", kMia) + qso("LU2BB", "20261225", "1100"));
    for (int vez = 0; vez < 2; ++vez) {
        t.dialogos().files << ruta;
        if (vez == 1)
            t.dialogos().answers << (reemplazar ? MsgResult::Yes : MsgResult::No);
        QString nuevos, duplicados;
        const auto r = importar(t, f, [&](Form12 &w) {
            w.Command1->click();
            nuevos = w.Label9->text();
            duplicados = w.Label10->text();
            w.Command3->click();
        });
        QVERIFY(!r.abiertaTrasPaso);
        QCOMPARE(nuevos, QString(vez == 0 ? "2" : "0"));
        QCOMPARE(duplicados, QString(vez == 0 ? "0" : "2"));
    }
    QCOMPARE(t.filas("SELECT Estacion, MyCall FROM Tabla1 WHERE Modo<>'' ORDER BY Estacion"),
             (QList<QVariantList>{{"LU1AA", "LU9ABC"}, {"LU2BB", QString("")}}));
}

// Two stored QSOs with one station 3 minutes apart, imported again and replaced: each takes its
// own counterpart's values.
void TstForm12::reemplazarCadaUnoElSuyo() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    const QString ruta = archivo(t, kCabecera + qso("LU1AA", "20261225", "1000", kMia + "<RST_SENT:3>-01") +
                                        qso("LU1AA", "20261225", "1003", kMia + "<RST_SENT:3>-02"));
    for (int vez = 0; vez < 2; ++vez) {
        t.dialogos().files << ruta;
        if (vez == 1)
            t.dialogos().answers << MsgResult::Yes;
        const auto r = importar(t, f, [&](Form12 &w) {
            w.Command1->click();
            w.Command3->click();
        });
        QVERIFY(!r.abiertaTrasPaso);
    }
    QCOMPARE(t.filas("SELECT Hora, RSE FROM Tabla1 WHERE Modo<>'' ORDER BY Hora"),
             (QList<QVariantList>{{"10:00", "-01"}, {"10:03", "-02"}}));
}

namespace {
// LU1AA SSB at 10:05 with the band and frequency given (either may be empty: the field is left out).
QByteArray conBanda(const QByteArray &banda, const QByteArray &mhz, const QByteArray &hora = "1005") {
    QByteArray r = kMia + "<CALL:5>LU1AA<QSO_DATE:8>20261225<TIME_ON:4>" + hora + "<MODE:3>SSB";
    if (!banda.isEmpty())
        r += "<BAND:" + QByteArray::number(banda.size()) + ">" + banda;
    if (!mhz.isEmpty())
        r += "<FREQ:" + QByteArray::number(mhz.size()) + ">" + mhz;
    return r + "<EOR>\r\n";
}

// The stored QSO with LU1AA at 10:00 on the band and frequency given; returns its id.
QString guardadoEn(ProgramaDePrueba &t, const QString &banda, const QString &mhz, const QString &hora = "10:00:00") {
    prueba::agregarQSO(t, "Diario", "LU1AA", "25/12/2026", hora);
    t->base().ejecutar("UPDATE Tabla1 SET Banda=?, Frecuencia=? WHERE id=(SELECT max(id) FROM Tabla1)", {banda, mhz});
    return t.filas("SELECT max(id) FROM Tabla1")[0][0].toString();
}
} // namespace

// The band of the duplicate rule, with the record's own BAND and FREQ: a stored QSO against an
// incoming record, read, then loaded answering No or Sí. A copy is counted as a duplicate and,
// answering Sí, takes the record's values; a new QSO is added and leaves the stored one as it was.
void TstForm12::bandasDelDuplicado_data() {
    QTest::addColumn<QString>("bandaGuardada");
    QTest::addColumn<QString>("mhzGuardado");
    QTest::addColumn<QByteArray>("registro");
    QTest::addColumn<bool>("copia");
    QTest::addColumn<bool>("reemplazar");
    for (const bool reemplazar : {false, true}) {
        const QString respuesta = reemplazar ? " (Sí)" : " (No)";
        bandas::cadaCaso([&](const QString &nombre, const bandas::Lado &g, const bandas::Lado &n, bool copia) {
            QTest::newRow(qPrintable(nombre + respuesta))
                << QString(g.banda) << QString(g.mhz) << conBanda(n.banda, n.mhz) << copia << reemplazar;
        });
        // The old export of a base kept before bands were named: an empty band and a kHz stored,
        // neither BAND nor FREQ written.
        QTest::newRow(qPrintable("old export" + respuesta)) << "" << "14200" << conBanda("", "") << true << reemplazar;
        // A QSO on a frequency outside every band, exported and read back: the export writes its
        // FREQ and no BAND.
        QTest::newRow(qPrintable("kHz outside every band" + respuesta))
            << "" << "13.000" << conBanda("", "13.000") << true << reemplazar;
    }
}

void TstForm12::bandasDelDuplicado() {
    QFETCH(QString, bandaGuardada);
    QFETCH(QString, mhzGuardado);
    QFETCH(QByteArray, registro);
    QFETCH(bool, copia);
    QFETCH(bool, reemplazar);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    const QString id = guardadoEn(t, bandaGuardada, mhzGuardado);
    t.dialogos().files << archivo(t, kCabecera + registro);
    if (copia)
        t.dialogos().answers << (reemplazar ? MsgResult::Yes : MsgResult::No);
    QStringList cuentas;
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        cuentas = QStringList{w.Label9->text(), w.Label10->text()};
        w.Command3->click();
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(!r.abiertaTrasPaso);
    QCOMPARE(cuentas, (copia ? QStringList{"0", "1"} : QStringList{"1", "0"}));
    const auto filas = t.filas("SELECT id, Hora, Banda, Frecuencia FROM Tabla1 WHERE Modo<>'' ORDER BY id");
    QCOMPARE(filas.size(), copia ? 1 : 2);
    QCOMPARE(filas[0][0].toString(), id);
    if (copia && reemplazar)
        QCOMPARE(filas[0][1].toString(), QString("10:05"));
    else
        QCOMPARE(filas[0], (QVariantList{id.toLongLong(), "10:00:00", bandaGuardada, mhzGuardado}));
    if (!copia)
        QCOMPARE(filas[1][1].toString(), QString("10:05"));
}

// A record without band and frequency, loaded answering Sí beside QSOs on 20 m and 40 m with the
// same station a minute either side: it is a new QSO and both stored QSOs keep their band and
// frequency.
void TstForm12::reemplazoSinBandaNiFrecuencia() {
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    const QString a = guardadoEn(t, "20m", "14.200", "10:00:00");
    const QString b = guardadoEn(t, "40m", "7.100", "10:02:00");
    t.dialogos().files << archivo(t, kCabecera + conBanda("", "", "1001"));
    t.dialogos().answers << MsgResult::Yes;
    QStringList cuentas;
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        cuentas = QStringList{w.Label9->text(), w.Label10->text()};
        w.Command3->click();
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(cuentas, (QStringList{"1", "0"}));
    QCOMPARE(t.filas("SELECT id, Hora, Banda, Frecuencia FROM Tabla1 WHERE Modo<>'' ORDER BY id"),
             (QList<QVariantList>{{a.toLongLong(), "10:00:00", "20m", "14.200"},
                                  {b.toLongLong(), "10:02:00", "40m", "7.100"},
                                  {b.toLongLong() + 1, "10:01", "", ""}}));
}

// A file with a frequency and no band, imported twice answering No: the first reading files the
// QSO under the band of its frequency, the second finds it as a duplicate and the log holds it
// once, wherever the frequency lies in its band or outside every band.
void TstForm12::frecuenciaSinBandaDosVeces_data() {
    QTest::addColumn<QByteArray>("mhz");
    QTest::addColumn<QString>("banda");
    const char *filas[][2] = {{"3.200", "80m"},  {"7.350", "40m"},  {"1.500", "160m"}, {"10.050", "30m"},
                              {"14.400", "20m"}, {"29.800", "10m"}, {"54.500", "6m"},   {"14.200", "20m"}};
    for (const auto &fila : filas)
        QTest::newRow(fila[0]) << QByteArray(fila[0]) << QString(fila[1]);
    QTest::newRow("13.000, outside every band") << QByteArray("13.000") << QString();
    QTest::newRow("1296.100, filed under no band") << QByteArray("1296.100") << QString();
}

void TstForm12::frecuenciaSinBandaDosVeces() {
    QFETCH(QByteArray, mhz);
    QFETCH(QString, banda);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    const QString ruta = archivo(t, kMia + "<CALL:4>W1AW<QSO_DATE:8>20261225<TIME_ON:4>0930<MODE:2>CW<FREQ:" +
                                        QByteArray::number(mhz.size()) + ">" + mhz + "<EOR>");
    for (int vez = 0; vez < 2; ++vez) {
        t.dialogos().files << ruta;
        if (vez == 1)
            t.dialogos().answers << MsgResult::No;
        QStringList cuentas;
        const auto r = importar(t, f, [&](Form12 &w) {
            w.Command1->click();
            cuentas = QStringList{w.Label9->text(), w.Label10->text()};
            w.Command3->click();
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(cuentas, (vez == 0 ? QStringList{"1", "0"} : QStringList{"0", "1"}));
    }
    QCOMPARE(t.dialogos().answers.size(), 0); // the duplicate question was asked
    QCOMPARE(t.filas("SELECT Estacion, Banda, Frecuencia FROM Tabla1 WHERE Modo<>''"),
             (QList<QVariantList>{{"W1AW", banda, QString::fromLatin1(mhz)}}));
}

// Where the header ends: its fields stay out of the records, and an "<EOH>" inside a remark of a
// file without header is part of the remark. Each row: the file, then per stored QSO
// "call|remark|operator"; every record is counted and stored.
void TstForm12::cabeceraDelArchivo_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("guardados");
    const QByteArray cabecera = "<PROGRAMID:4>Otro<COMMENT:8>cabecera<OPERATOR:4>HDR1<EOH>\r\n";
    const QByteArray registros =
        qso("K1AA", "20261225", "1000", kMia + "<COMMENT:6>propio") + qso("LU2BB", "20261225", "1100", kMia);
    const QStringList propios{"K1AA|propio|", "LU2BB||"};
    QTest::newRow("header beginning with a tag") << cabecera + registros << propios;
    QTest::newRow("header after blank lines") << "\r\n \r\n" + cabecera + registros << propios;
    QTest::newRow("header after text") << "Exportado\r\n" + cabecera + registros << propios;
    QTest::newRow("EOH inside a remark of a file without header")
        << qso("LU1AA", "20261225", "1000", kMia) + qso("LU2BB", "20261225", "1100", kMia + "<COMMENT:9>x <EOH> y") +
               qso("LU3CC", "20261225", "1200", kMia)
        << QStringList{"LU1AA||", "LU2BB|x <EOH> y|", "LU3CC||"};
}

void TstForm12::cabeceraDelArchivo() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, guardados);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    t.dialogos().files << archivo(t, bytes);
    QString registros, nuevos;
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        registros = w.Label6->text();
        nuevos = w.Label9->text();
        w.Command3->click();
    });
    QVERIFY(!r.abiertaTrasPaso);
    QCOMPARE(t.dialogos().texts().size(), 1); // the file dialog only: no own-call question
    const QString n = QString::number(guardados.size());
    QCOMPARE(registros, n);
    QCOMPARE(nuevos, n);
    QStringList filas;
    for (const auto &fila : t.filas("SELECT Estacion, Obs, Operador FROM Tabla1 WHERE Modo<>'' ORDER BY Estacion"))
        filas << fila[0].toString() + '|' + fila[1].toString() + '|' + fila[2].toString();
    QCOMPARE(filas, guardados);
    QCOMPARE(f.Label6->text(), "Log: Diario, con " + n + " QSOs");
}

// Files with broken lengths or mixed encodings: every record of the file is stored, counted as an
// error by name or counted as a duplicate, and the values read as written. The stored QSO is
// LU1AA at 10:00. Each row: the file, the program label, the records, new and duplicate QSOs,
// the error lines, and per stored QSO "call|remark".
void TstForm12::todoRegistroContado_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("programa");
    QTest::addColumn<int>("registros");
    QTest::addColumn<int>("nuevos");
    QTest::addColumn<int>("duplicados");
    QTest::addColumn<QStringList>("errores");
    QTest::addColumn<QStringList>("guardados");
    const QByteArray k1 = qso("K1AA", "20261225", "1000", kMia);
    const QByteArray k3 = qso("K3AA", "20261225", "1200", kMia);
    const QStringList tres{"K1AA|", "K2AA|corto", "K3AA|", "LU1AA|Viejo"};
    QTest::newRow("a length past the end in the second of three records")
        << kCabecera + k1 + qso("K2AA", "20261225", "1100", kMia + "<COMMENT:99999>corto") + k3 << "Otro" << 3 << 3
        << 0 << QStringList{} << tres;
    QTest::newRow("a length past the end in the header")
        << "<PROGRAMID:99999>Otro<EOH>\r\n" + k1 + qso("K2AA", "20261225", "1100", kMia + "<COMMENT:5>corto") + k3
        << "Otro" << 3 << 3 << 0 << QStringList{} << tres;
    QTest::newRow("a length of 11 digits")
        << kCabecera + k1 + qso("K2AA", "20261225", "1100", kMia + "<COMMENT:12345678901>corto") + k3 << "Otro" << 3
        << 3 << 0 << QStringList{} << tres;
    QTest::newRow("a negative length")
        << kCabecera + k1 + qso("K2AA", "20261225", "1100", kMia + "<COMMENT:-5>corto") + k3 << "Otro" << 3 << 3 << 0
        << QStringList{} << tres;
    QTest::newRow("a length past the end beside a duplicate and a bad date")
        << kCabecera + qso("LU1AA", "20261225", "1005", kMia + "<COMMENT:99999>otra vez") +
               qso("K2AA", "20261332", "1100", kMia + "<COMMENT:99999>fecha") + k3 +
               "<CALL:4>K4AA<QSO_DATE:8>20261225<COMMENT:99>sin fin\r\n"
        << "Otro" << 4 << 1 << 1 << QStringList{"> 1 error(es) Fecha", "> 1 error(es) ADIF."}
        << QStringList{"K3AA|", "LU1AA|Viejo"};
    QTest::newRow("a record appended in Windows-1252 to a UTF-8 file")
        << "Exportado \xA9 2026\r\n<PROGRAMID:4>Otro<EOH>\r\n" +
               qso("K1AA", "20261225", "1000", kMia + "<COMMENT:16>" + QStringLiteral("Ñandú en la nota").toUtf8()) +
               qso("K2AA", "20261225", "1100", kMia + "<COMMENT:4>Pe\xF1" "a")
        << "Otro" << 2 << 2 << 0 << QStringList{}
        << QStringList{"K1AA|Ñandú en la nota", "K2AA|Peña", "LU1AA|Viejo"};
    // Every record is in one count: one that is no QSO only in its error's.
    QTest::newRow("a record without call, band or frequency")
        << kCabecera + k1 + "<QSO_DATE:8>20261225<TIME_ON:4>1300<MODE:2>CW<EOR>\r\n" << "Otro" << 2 << 1 << 0
        << QStringList{"> 1 error(es) ADIF."} << QStringList{"K1AA|", "LU1AA|Viejo"};
    // A record whose "<EOR>" is missing or broken ends where its next QSO's fields begin.
    auto sinEor = [](QByteArray registro, const QByteArray &en) { return registro.replace("<EOR>", en); };
    const QString separado = "> 1 registro(s) sin <EOR> (campo repetido)";
    const QStringList tresGuardados{"K1AA|", "K2AA|dos", "K3AA|", "LU1AA|Viejo"};
    QTest::newRow("a record without EOR")
        << kCabecera + k1 + sinEor(qso("K2AA", "20261225", "1100", kMia), "") + k3 << "Otro" << 3 << 3 << 0
        << QStringList{separado} << QStringList{"K1AA|", "K2AA|", "K3AA|", "LU1AA|Viejo"};
    // Its remark, which the next record does not write, may end it or begin the next: neither is
    // stored, both are counted.
    QTest::newRow("a record without EOR, a remark at its end")
        << kCabecera + k1 + sinEor(qso("K2AA", "20261225", "1100", kMia + "<COMMENT:3>dos"), "") + k3 << "Otro" << 3
        << 1 << 0 << QStringList{"> 2 error(es) ADIF.", separado} << QStringList{"K1AA|", "LU1AA|Viejo"};
    // A broken "<EOR" ends its record all the same.
    QTest::newRow("EOR without its closing bracket")
        << kCabecera + k1 + sinEor(qso("K2AA", "20261225", "1100", kMia + "<COMMENT:3>dos"), "<EOR") + k3 << "Otro"
        << 3 << 3 << 0 << QStringList{"> 1 registro(s) sin <EOR>"} << tresGuardados;
    QTest::newRow("records without EOR beside a duplicate and a bad date")
        << kCabecera + sinEor(qso("LU1AA", "20261225", "1005", kMia), "") +
               sinEor(qso("K2AA", "20261332", "1100", kMia), "<EOR") + k3
        << "Otro" << 3 << 1 << 1
        << QStringList{"> 1 error(es) Fecha", "> 1 registro(s) sin <EOR>", "> 1 registro(s) sin <EOR> (campo repetido)"}
        << QStringList{"K3AA|", "LU1AA|Viejo"};
    // The file's last record without "<EOR>", or with "<EOR" without ">": stored where it is a QSO
    // of its own, counted as a record without "<EOR>" (no field met again).
    QTest::newRow("the last record without EOR")
        << kCabecera + k1 + k3 + sinEor(qso("K2AA", "20261225", "1100", kMia + "<COMMENT:3>dos"), "") << "Otro" << 3
        << 3 << 0 << QStringList{"> 1 registro(s) sin <EOR>"} << tresGuardados;
    QTest::newRow("the last record with EOR without its closing bracket")
        << kCabecera + k1 + k3 + sinEor(qso("K2AA", "20261225", "1100", kMia + "<COMMENT:3>dos"), "<EOR") << "Otro"
        << 3 << 3 << 0 << QStringList{"> 1 registro(s) sin <EOR>"} << tresGuardados;
    QTest::newRow("a record without EOR and the last one without EOR")
        << kCabecera + k1 + sinEor(qso("K3AA", "20261225", "1200", kMia), "") +
               sinEor(qso("K2AA", "20261225", "1100", kMia + "<COMMENT:3>dos"), "")
        << "Otro" << 3 << 3 << 0 << QStringList{"> 1 registro(s) sin <EOR>", separado} << tresGuardados;
    // A length that fits is the value, "<EOR>" in its text included; records run together are each
    // stored when whole and counted when not, never completed with another's fields.
    QTest::newRow("a right byte length holding EOR")
        << kCabecera + qso("K6FA", "20240105", "0800", kMia + "<COMMENT:13>sked <EOR> ok<GRIDSQUARE:4>FN42") + k3
        << "Otro" << 2 << 2 << 0 << QStringList{} << QStringList{"K3AA|", "K6FA|sked <EOR> ok", "LU1AA|Viejo"};
    // The call written again begins K6CB's record, but K6CB writes fields K6CA's record does not
    // (a time, a remark, its own call), which it may have lost: both are counted, neither stored.
    QTest::newRow("a record without time or EOR before a whole one")
        << kCabecera + "<CALL:4>K6CA<QSO_DATE:8>20240105<BAND:3>20m<MODE:3>SSB\r\n" +
               qso("K6CB", "20240105", "0805", kMia + "<COMMENT:3>dos")
        << "Otro" << 2 << 0 << 0 << QStringList{"> 2 error(es) ADIF.", separado} << QStringList{"LU1AA|Viejo"};
    QTest::newRow("the last record without EOR, no time")
        << kCabecera + k1 + k3 + "<CALL:4>K2AA<QSO_DATE:8>20261225<BAND:3>20m<MODE:3>SSB" << "Otro" << 3 << 2 << 0
        << QStringList{"> 1 error(es) ADIF."} << QStringList{"K1AA|", "K3AA|", "LU1AA|Viejo"};
    // Fields written twice in one record: the first occurrence counts, no record is split.
    const QByteArray dosVeces = "<STATION_CALLSIGN:5>EI9XX<CALL:4>K9BA<QSO_DATE:8>20240105<COMMENT:3>abc"
                                "<TIME_ON:4>0800<COMMENT:3>def<BAND:3>20m<MODE:3>SSB<EOR>\r\n";
    QByteArray dosVeces2 = dosVeces;
    dosVeces2.replace("K9BA", "K9BB");
    QTest::newRow("two records with COMMENT twice")
        << kCabecera + dosVeces + dosVeces2 << "Otro" << 2 << 2 << 0 << QStringList{}
        << QStringList{"K9BA|abc|20m|14.100", "K9BB|abc|20m|14.100", "LU1AA|Viejo"};
    QTest::newRow("BAND and FREQ twice")
        << kCabecera + qso("K1AA", "20261225", "1000", kMia + "<FREQ:6>14.200<COMMENT:3>abc<BAND:3>40m<FREQ:5>7.100") +
               qso("K3AA", "20261225", "1200", kMia + "<band:3>40m<STATION_CALLSIGN:5>EI9XX")
        << "Otro" << 2 << 2 << 0 << QStringList{}
        << QStringList{"K1AA|abc|20m|14.200", "K3AA||20m|14.100", "LU1AA|Viejo"};
    // A record without MODE would be stored as a log's header row, which no list shows: it is an
    // "ADIF." error, unless PROP_MODE SAT makes it an FM QSO by satellite.
    auto sinModo = [](QByteArray registro) { return registro.replace("<MODE:3>SSB", ""); };
    QTest::newRow("a record without MODE")
        << kCabecera + k1 + sinModo(qso("K2AA", "20261225", "1100", kMia)) + k3 << "Otro" << 3 << 2 << 0
        << QStringList{"> 1 error(es) ADIF."} << QStringList{"K1AA|", "K3AA|", "LU1AA|Viejo"};
    QTest::newRow("records without MODE beside a bad date and a stored QSO's time")
        << kCabecera + sinModo(qso("LU1AA", "20261225", "1005", kMia)) +
               sinModo(qso("K2AA", "20261332", "1100", kMia)) + k3
        << "Otro" << 3 << 1 << 0 << QStringList{"> 1 error(es) Fecha", "> 1 error(es) ADIF."}
        << QStringList{"K3AA|", "LU1AA|Viejo"};
    QTest::newRow("PROP_MODE SAT without MODE")
        << kCabecera + k1 + sinModo(qso("K2AA", "20261225", "1100", kMia + "<PROP_MODE:3>SAT")) << "Otro" << 2 << 2
        << 0 << QStringList{}
        << QStringList{"K1AA|", QString::fromUtf8("K2AA||20m|14.100|FM|Satélite"), "LU1AA|Viejo"};
    QTest::newRow("PROP_MODE sat in lower case without MODE")
        << kCabecera + k1 + sinModo(qso("K2AA", "20261225", "1100", kMia + "<PROP_MODE:3>sat")) << "Otro" << 2 << 2
        << 0 << QStringList{}
        << QStringList{"K1AA|", QString::fromUtf8("K2AA||20m|14.100|FM|Satélite"), "LU1AA|Viejo"};
    const QString emoji = QStringLiteral("\U0001F600");
    // A length that fits in characters right after the "<EOR>" takes it in; the next record is
    // cut from this one, both counted: a value holding a tag may have moved a field.
    QTest::newRow("a UTF-8 length in characters that takes in the EOR")
        << kCabecera + qso("K1AA", "20261225", "1000", kMia + "<COMMENT:9>" + (emoji + emoji).toUtf8()) +
               qso("K3AA", "20261225", "1200", kMia + "<COMMENT:2>ok")
        << "Otro" << 2 << 0 << 0 << QStringList{"> 2 error(es) ADIF.", separado} << QStringList{"LU1AA|Viejo"};
}

void TstForm12::todoRegistroContado() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, programa);
    QFETCH(int, registros);
    QFETCH(int, nuevos);
    QFETCH(int, duplicados);
    QFETCH(QStringList, errores);
    QFETCH(QStringList, guardados);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    guardado(t);
    t.dialogos().files << archivo(t, bytes);
    t.dialogos().answers << MsgResult::No; // duplicates are left as stored
    const auto sinModo = [&t] { return t.filas("SELECT count(*) FROM Tabla1 WHERE Modo=''")[0][0].toInt(); };
    const int cabeceras = sinModo();
    QStringList etiquetas, lineas;
    const auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        etiquetas = QStringList{w.Label4->text(), w.Label6->text(), w.Label9->text(), w.Label10->text()};
        for (int i = 0; i < w.List2->count(); ++i)
            lineas << w.List2->item(i)->text();
        w.Command3->click();
    });
    QCOMPARE(etiquetas, (QStringList{programa, QString::number(registros), QString::number(nuevos),
                                     QString::number(duplicados)}));
    QCOMPARE(lineas, errores);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(!r.abiertaTrasPaso);
    // The window's counts add up to the records of the file: new, duplicates and errors.
    long long contados = nuevos + duplicados;
    for (const QString &l : lineas)
        if (l.contains("error(es)"))
            contados += l.section(' ', 1, 1).toLongLong();
    QCOMPARE(contados, registros);
    // No QSO is stored without a mode, where it would read as a log's header row.
    QCOMPARE(sinModo(), cabeceras);
    // "CALL|Obs", or "CALL|Obs|band|MHz" where the row gives the band and frequency stored, and
    // "|mode|satellite" after them where it gives those.
    QStringList filas;
    const auto leidas = t.filas("SELECT Estacion, Obs, Banda, Frecuencia, Modo, Nombre_Sat FROM Tabla1 "
                                "WHERE Modo<>'' ORDER BY Estacion");
    for (qsizetype i = 0; i < leidas.size(); ++i) {
        const auto &fila = leidas[i];
        filas << fila[0].toString() + '|' + fila[1].toString();
        const int columnas = guardados.value(i).count('|') + 1;
        for (int c = 2; c < columnas && columnas >= 4; ++c)
            filas.last() += '|' + fila[c].toString();
    }
    QCOMPARE(filas, guardados);
}

// The counts of a new reading start from 0 while its file is read, in the same window and in the
// window opened again after a loading: the previous reading's are never shown.
void TstForm12::cuentasDeLaLecturaNueva_data() {
    QTest::addColumn<bool>("reabierta");
    QTest::newRow("Abrir again") << false;
    QTest::newRow("opened again after Cargar") << true;
}

void TstForm12::cuentasDeLaLecturaNueva() {
    QFETCH(bool, reabierta);
    ProgramaDePrueba t;
    Form1 &f = iniciar(t);
    guardado(t);
    QByteArray otro = kCabecera;
    for (int i = 0; i < 200; ++i)
        otro += qso("LU" + QByteArray::number(i) + "X", "20250101", "1200", kMia);
    t.dialogos().files << archivo(t, archivoTipico()) << archivo(t, otro, "otro.adi");
    t.dialogos().answers << MsgResult::No;
    QStringList previas, alLeer, finales;
    // The counts shown each time the bar moves while the file is read, before its records are counted.
    const auto leer = [&](Form12 &w) {
        const auto barra = QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, &w, [&] {
            if (!w.Label8->text().startsWith("Procesando"))
                alLeer << w.Label9->text() + '/' + w.Label10->text();
        });
        w.Command1->click();
        QObject::disconnect(barra);
        finales << w.Label9->text() + '/' + w.Label10->text();
        w.close();
    };
    auto r = importar(t, f, [&](Form12 &w) {
        w.Command1->click();
        previas << w.Label9->text() + '/' + w.Label10->text();
        if (reabierta)
            w.Command3->click();
        else
            leer(w);
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    if (reabierta) {
        QVERIFY(!r.abiertaTrasPaso);
        QVERIFY(t->form12Cargado());
        r = importar(t, f, leer);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    }
    QCOMPARE(previas, QStringList{"2/1"});
    QVERIFY(!alLeer.isEmpty());
    QCOMPARE(alLeer, QStringList(alLeer.size(), "0/0"));
    QCOMPARE(finales, QStringList{"200/0"});
}

QTEST_MAIN(TstForm12)
#include "tst_form12.moc"

// The Cabrillo export through the header dialog Form9, and the contest ADIF export.
#include "BaseDanada.h"
#include "ComprobadorCabrillo.h"
#include "Concursos.h"
#include "Llegada.h"
#include "VentanaModal.h"
#include "app/EntradaFiltrada.h"
#include "contestadmin/ExportarConcurso.h"
#include "contestadmin/Form9.h"
#include "platform/Runtime.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using concursos::Fila;

namespace {
const QString kConcurso = "CQ PRUEBA";

// Creates the contest with exchange type "Incremental" and adds three QSOs from LU1ABC on one
// date. They are added with times 1200, 1230 and 1215, which are not in time order. Their bands
// are 40m, 2m and 6m, so one HF band and two VHF bands. The exports of the tests below are
// compared against fixtures built from exactly these rows.
void concursoDeTres(ProgramaDePrueba &t) {
    const QString i = "Incremental";
    concursos::crear(t, kConcurso, i);
    concursos::qso(t, kConcurso, i, {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1200", "1", "5"});
    concursos::qso(t, kConcurso, i, {"SSB", "2m", "LU1ABC", "LU3GHI", "20240315", "1230", "2", "7"});
    concursos::qso(t, kConcurso, i, {"FM", "6m", "LU1ABC", "CX2AB", "20240315", "1215", "3", "9"});
}

// Returns null while the header dialog is not loaded, so correrModal can poll for it without
// calling form9() on a dialog that does not exist yet.
Form9 *form9(ProgramaDePrueba &t) { return t->form9Cargado() ? &t->form9() : nullptr; }

// Runs the Cabrillo export; paso acts in the dialog once it is shown.
CorridaModal exportar(ProgramaDePrueba &t, const std::function<void(Form9 &)> &paso, const QString &senal = "LU1ABC") {
    // correrModal gets four things: the dialog getter, a condition that is always true, the step
    // run on the shown Form9, and the trigger that starts ExportarCabrillo with the contest and
    // own call senal. The tests read the returned CorridaModal for whether the step ran (corrio)
    // and whether the dialog was still open after it (abiertaTrasPaso). The default call LU1ABC
    // matches every QSO of concursoDeTres.
    return correrModal([&]() -> QDialog * { return form9(t); }, [] { return true; }, [&] { paso(t->form9()); },
                       [&] { ExportarCabrillo(t.p(), kConcurso, senal); });
}

void completar(Form9 &f) {
    f.Text2->setText(QString::fromUtf8("Juan Pérez"));
    f.Text4->setText("Calle 1");
    f.Text5->clear();
    f.Text6->clear();
    f.Text7->setText("j@x.com");
}

// A small ADIF reader: (field, value) pairs per record, values taken by their byte lengths.
using Registro = QList<QPair<QString, QString>>;
// Skips everything through "<EOH>", then walks tag by tag, and skips any byte outside a tag one at
// a time. An "EOR" tag closes the current record. Any other tag "NAME:LEN" takes exactly LEN bytes
// after '>' as its value, so a '<' inside a value is not read as a tag. For example,
// "<CALL:6>LU2DEF" gives ("CALL", "LU2DEF") and moves i past the six bytes. Data without "<EOH>"
// gives an empty list.
QList<Registro> leerAdif(const QByteArray &datos) {
    QList<Registro> registros;
    Registro actual;
    qsizetype i = datos.indexOf("<EOH>");
    if (i < 0)
        return {};
    // 5 is the length of "<EOH>", so reading starts right after the header.
    i += 5;
    while (i < datos.size()) {
        if (datos[i] != '<') {
            ++i;
            continue;
        }
        const qsizetype cierre = datos.indexOf('>', i);
        const QByteArray etiqueta = datos.mid(i + 1, cierre - i - 1);
        i = cierre + 1;
        if (etiqueta == "EOR") {
            registros << actual;
            actual.clear();
            continue;
        }
        const QList<QByteArray> partes = etiqueta.split(':');
        // value(1) also covers a typed tag such as "FREQ:6:N", since only the second part is read.
        // A tag without ':' gives an empty part, which converts to length 0, so the field gets an
        // empty value.
        const int largo = partes.value(1).toInt();
        // The value is decoded from CP-1252 after it is cut by byte count, so the length in the
        // tag must count encoded bytes.
        actual.append({QString::fromLatin1(partes.at(0)), rt::deCp1252(datos.mid(i, largo))});
        i += largo;
    }
    // Fields after the last <EOR> are dropped, because only EOR appends a record.
    return registros;
}
} // namespace

// Each slot builds its own ProgramaDePrueba with its own folder and base. Queued save-dialog paths
// (dialogos().files) and message answers (dialogos().answers) are consumed in the order the
// dialogs appear.
class TstExportar : public QObject {
    Q_OBJECT
private slots:
    // Covers the whole path. The dialog opens with the own call, the contest name and default
    // categories, and with the operators box Text9 disabled for SINGLE-OP. The title counts the
    // QSOs, Text8 holds one line per QSO, and Command1 saves. The save dialog gets destino, "Desea
    // verlo?" gets Yes, and the desktop is asked to open that file once.
    void cabrilloCompleto() {
        ProgramaDePrueba t;
        concursoDeTres(t);
        const QString destino = t.ruta("salida.log");
        t.dialogos().files = {destino};
        t.dialogos().answers = {MsgResult::Yes}; // "Desea verlo?"
        QString titulo;
        QStringList lineasQSO;
        // Values are copied out inside the step, because the dialog is hidden once the save
        // succeeds.
        const auto r = exportar(t, [&](Form9 &f) {
            titulo = f.windowTitle();
            lineasQSO = f.Text8->toPlainText().split('\n', Qt::SkipEmptyParts);
            QCOMPARE(f.Text1->text(), QString("LU1ABC"));
            QCOMPARE(f.Text3->text(), kConcurso);
            QCOMPARE(f.Combo1->currentText(), QString("SINGLE-OP"));
            QCOMPARE(f.Combo2->currentText(), QString("LOW"));
            QCOMPARE(f.Combo3->currentText(), QString("ALL"));
            QCOMPARE(f.Combo4->currentText(), QString("SSB"));
            QCOMPARE(f.Combo5->currentText(), QString("CLASSIC"));
            QVERIFY(!f.Text9->isEnabled());
            completar(f);
            f.Command1->click();
        });
        QVERIFY(r.corrio);
        QVERIFY2(!r.abiertaTrasPaso, "the dialog hides after the save");
        QCOMPARE(titulo, QString("Encabezado de CQ PRUEBA con 3 QSO(s)"));
        QCOMPARE(lineasQSO.size(), 3);
        // The log must match the fixture byte for byte, and datos.cbr must hold the five header
        // boxes in CP-1252 with CRLF after each one.
        QCOMPARE(t.leer("salida.log"), concursos::fixture("cabrillo_esperado.log"));
        QCOMPARE(t.leer("datos.cbr"), rt::aCp1252(QString::fromUtf8("Juan Pérez\r\nCalle 1\r\n\r\n\r\nj@x.com\r\n")));
        const auto &shown = t.dialogos().shown;
        QCOMPARE(shown.at(0).kind, QString("save"));
        QCOMPARE(shown.at(0).text, QString("Exportar a Cabrillo ..."));
        // The last message joins the path, "Guardado!", an empty line and the question, all
        // separated by CRLF.
        QCOMPARE(shown.last().text, destino + "\r\nGuardado!\r\n\r\nDesea verlo?");
        QCOMPARE(t.escritorio().urls, QList<QUrl>{QUrl::fromLocalFile(destino)});
    }

    // Header values that reach their boxes by any way go into the file and into datos.cbr as the
    // boxes show them: a tab or a line break never adds or splits a line.
    void encabezadoQueLlega_data() { llegada::filasPorVia(); }
    // Each data row from llegada::filasPorVia picks one way for text to reach a box. In every box,
    // tabs and line breaks are removed rather than turned into spaces. For example, "Calle\r1"
    // becomes "Calle1", and Text2 keeps its space while it loses the tab and the CRLF.
    void encabezadoQueLlega() {
        QFETCH(int, via);
        ProgramaDePrueba t;
        concursoDeTres(t);
        t.dialogos().files = {t.ruta("salida.log")};
        t.dialogos().answers = {MsgResult::No}; // "Desea verlo?"
        const struct {
            const char *caja, *llega, *queda;
        } cajas[] = {
            {"Text2", "Juan\t P\xc3\xa9rez\r\n", "Juan P\xc3\xa9rez"},
            {"Text4", "Calle\r1", "Calle1"},
            {"Text5", "Piso\n2", "Piso2"},
            {"Text6", "\tCiudad", "Ciudad"},
            {"Text7", "j@x\t.com", "j@x.com"},
            {"Text3", "CQ\tPRUEBA\r\n", "CQPRUEBA"},
            {"Text9", "LU1ABC\t LU2DEF\n", "LU1ABC LU2DEF"},
        };
        QStringList vistas, esperadas;
        const auto r = exportar(t, [&](Form9 &f) {
            // MULTI-OP is picked first so that Text9 is enabled and its text reaches the OPERATORS
            // line.
            f.Combo1->setCurrentIndex(f.Combo1->findText("MULTI-OP"));
            for (const auto &c : cajas) {
                // Boxes are found by object name, so every name in cajas must be a QLineEdit child
                // of Form9.
                auto *caja = f.findChild<QLineEdit *>(c.caja);
                vistas << c.caja + QString(": ") +
                              llegada::enCampo(caja, llegada::Via(via), QString::fromUtf8(c.llega));
                esperadas << c.caja + QString(": ") + QString::fromUtf8(c.queda);
            }
            f.Command1->click();
        });
        QVERIFY(r.corrio);
        QCOMPARE(vistas, esperadas);
        const QStringList lineas = rt::deCp1252(t.leer("salida.log")).split("\r\n");
        // The first 14 lines are the header in a fixed order. CONTEST takes the cleaned Text3, so
        // here it is "CQPRUEBA" and not kConcurso. The three ADDRESS lines come from Text4, Text5
        // and Text6 in that order.
        QCOMPARE(lineas.mid(0, 14), QStringList({"START-OF-LOG: 3.0",
                                                 "CALLSIGN: LU1ABC",
                                                 "CONTEST: CQPRUEBA",
                                                 "CATEGORY-OPERATOR: MULTI-OP",
                                                 "CATEGORY-POWER: LOW",
                                                 "CATEGORY-BAND: ALL",
                                                 "CATEGORY-MODE: SSB",
                                                 "CATEGORY-OVERLAY: CLASSIC",
                                                 "OPERATORS: LU1ABC LU2DEF",
                                                 QString::fromUtf8("NAME: Juan Pérez"),
                                                 "ADDRESS: Calle1",
                                                 "ADDRESS: Piso2",
                                                 "ADDRESS: Ciudad",
                                                 "EMAIL: j@x.com"}));
        // Only the prefix of CREATED-BY is checked, so its value is free.
        QVERIFY2(lineas.at(14).startsWith("CREATED-BY: "), qPrintable(lineas.at(14)));
        QCOMPARE(t.leer("datos.cbr"),
                 rt::aCp1252(QString::fromUtf8("Juan Pérez\r\nCalle1\r\nPiso2\r\nCiudad\r\nj@x.com\r\n")));
    }

    // The file is what the operator reads back with the system's own rules: each QSO line fits
    // the Cabrillo 3.0 template, HF in kHz, 6 m and 2 m as "50" and "144".
    void datosCbrDeTresLineas() {
        // A datos.cbr with three lines fills Text2, Text4 and Text5. Text6 and Text7 have no line
        // in the file and keep what they held.
        ProgramaDePrueba t;
        concursoDeTres(t);
        // The third line has no CRLF after it, so the last line must be read without a line end.
        t.escribir("datos.cbr", rt::aCp1252(QString::fromUtf8("Ana Ñandú\r\nLínea 1\r\nLínea 2")));
        const auto r = exportar(t, [&](Form9 &f) {
            f.Text6->setText("previa");
            f.Text7->setText("previo@x");
            // Form_Activate is called again after Text6 and Text7 are set, to show that reloading
            // leaves boxes without a matching line untouched.
            f.Form_Activate();
            QCOMPARE(f.Text2->text(), QString::fromUtf8("Ana Ñandú"));
            QCOMPARE(f.Text4->text(), QString::fromUtf8("Línea 1"));
            QCOMPARE(f.Text5->text(), QString::fromUtf8("Línea 2"));
            QCOMPARE(f.Text6->text(), QString("previa"));
            QCOMPARE(f.Text7->text(), QString("previo@x"));
            // reject closes without saving, so no save-dialog answer is needed.
            f.reject();
        });
        QVERIFY(r.corrio);
        // A file in UTF-8 reads as well.
        t.escribir("datos.cbr", QString::fromUtf8("Ana Ñandú\nx\n").toUtf8());
        exportar(t, [&](Form9 &f) {
            QCOMPARE(f.Text2->text(), QString::fromUtf8("Ana Ñandú"));
            f.reject();
        });
    }

    void faltanDatos_data() {
        QTest::addColumn<QString>("senal");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("own call") << "" << "Juan" << QString::fromUtf8("Falta su Señal Distintiva!");
        QTest::newRow("name") << "LU1ABC" << "" << "Falta su Nombre!";
    }
    // Each data row blanks one required field. The click must keep the dialog open and show
    // exactly one exclamation message with that row's text.
    void faltanDatos() {
        QFETCH(QString, senal);
        QFETCH(QString, nombre);
        QFETCH(QString, mensaje);
        ProgramaDePrueba t;
        concursoDeTres(t);
        const auto r = exportar(t, [&](Form9 &f) {
            completar(f);
            // completar runs first, so only the field this row blanks is missing.
            f.Text1->setText(senal);
            f.Text2->setText(nombre);
            f.Command1->click();
            QVERIFY(f.isVisible());
            f.reject();
        });
        QVERIFY(r.corrio);
        QCOMPARE(t.dialogos().texts(), QStringList{mensaje});
        QCOMPARE(t.dialogos().shown.at(0).style, MsgStyle::Exclamation);
        // datos.cbr is written before the checks.
        QCOMPARE(t.leer("datos.cbr"), QByteArray(nombre.toLatin1() + "\r\nCalle 1\r\n\r\n\r\nj@x.com\r\n"));
    }

    // MULTI-OP enables the operators; SINGLE-OP again disables them and keeps the text.
    void multiOp() {
        // Switching back to SINGLE-OP disables Text9 but keeps its text. After MULTI-OP is picked
        // again, that text still reaches the OPERATORS line.
        ProgramaDePrueba t;
        concursoDeTres(t);
        t.dialogos().files = {t.ruta("m.log")};
        exportar(t, [&](Form9 &f) {
            completar(f);
            f.Combo1->setCurrentText("MULTI-OP");
            QVERIFY(f.Text9->isEnabled());
            // Label2 is an indexed set of labels; entry 5 is the caption of the operators box and
            // follows its enabled state.
            QVERIFY(f.Label2[5]->isEnabled());
            QCOMPARE(f.Label2[5]->text(), QString("Operadores"));
            f.Text9->setText("LU1ABC LU9ZZZ");
            f.Combo1->setCurrentText("SINGLE-OP");
            QVERIFY(!f.Text9->isEnabled());
            f.Combo1->setCurrentText("MULTI-OP");
            f.Combo3->setCurrentText("40m");
            f.Command1->click();
        });
        const QStringList l = QString::fromLatin1(t.leer("m.log")).split("\r\n");
        QCOMPARE(l.at(3), QString("CATEGORY-OPERATOR: MULTI-OP"));
        // Line indexes follow the header order checked in encabezadoQueLlega. The band picked as
        // "40m" is written upper-case as "40M".
        QCOMPARE(l.at(5), QString("CATEGORY-BAND: 40M"));
        QCOMPARE(l.at(8), QString("OPERATORS: LU1ABC LU9ZZZ"));
    }

    // No to the overwrite question opens the dialog again; a cancel leaves the dialog open, and
    // a second press writes a file with one header.
    void sobrescribir() {
        // viejo.log exists, so each save asks whether to overwrite it.
        ProgramaDePrueba t;
        concursoDeTres(t);
        const QString destino = t.ruta("viejo.log");
        t.escribir("viejo.log", "viejo");
        // The queues play out like this. The first click gets destino, No to overwrite, the save
        // dialog again and a cancel (nullopt), and the dialog stays open with the file untouched.
        // The second click gets destino, Yes to overwrite, then No to "Desea verlo?". That is why
        // six dialogs are listed below.
        t.dialogos().files = {destino, std::nullopt, destino};
        t.dialogos().answers = {MsgResult::No, MsgResult::Yes, MsgResult::No};
        exportar(t, [&](Form9 &f) {
            completar(f);
            f.Command1->click();
            QVERIFY(f.isVisible());
            QCOMPARE(t.leer("viejo.log"), QByteArray("viejo"));
            f.Command1->click();
        });
        QStringList tipos;
        for (const auto &s : t.dialogos().shown)
            tipos << s.kind;
        QCOMPARE(tipos, (QStringList{"save", "message", "save", "save", "message", "message"}));
        const QByteArray datos = t.leer("viejo.log");
        // Exactly one START-OF-LOG shows that the old file is replaced rather than appended to.
        QCOMPARE(datos.count("START-OF-LOG:"), 1);
        QCOMPARE(datos, concursos::fixture("cabrillo_esperado.log"));
    }

    // Edited lines are written as edited; "END-OF-LOG:" stands on its own line.
    void textoEditado() {
        // Text8 is trimmed and the new line is joined with LF. The file must still use CRLF and
        // put END-OF-LOG after the edited text.
        ProgramaDePrueba t;
        concursoDeTres(t);
        t.dialogos().files = {t.ruta("e.log")};
        exportar(t, [&](Form9 &f) {
            completar(f);
            f.Text8->setPlainText(f.Text8->toPlainText().trimmed() + "\nSOAPBOX: editado");
            f.Command1->click();
        });
        const QByteArray datos = t.leer("e.log");
        QVERIFY(datos.endsWith("\r\nSOAPBOX: editado\r\nEND-OF-LOG:\r\n"));
    }

    // A destination that cannot be written: the reason, no "Guardado!", nothing left behind.
    void destinoNoEscribible() {
        // A folder named carpeta.log is picked as the target, so the write fails. The queued Yes
        // is never used, because no "Guardado!" question appears.
        ProgramaDePrueba t;
        concursoDeTres(t);
        QDir(t.carpeta()).mkdir("carpeta.log");
        const QString destino = t.ruta("carpeta.log");
        t.dialogos().files = {destino};
        t.dialogos().answers = {MsgResult::Yes};
        const auto r = exportar(t, [&](Form9 &f) {
            completar(f);
            f.Command1->click();
            QVERIFY(f.isVisible());
            f.reject();
        });
        QVERIFY(r.corrio);
        const QString ultimo = t.dialogos().lastText();
        QVERIFY2(ultimo.startsWith("No se pudo guardar " + destino), qPrintable(ultimo));
        QVERIFY(!t.dialogos().texts().join('|').contains("Guardado!"));
        QVERIFY(QFileInfo(destino).isDir());
        // Only the base and datos.cbr remain as files, so the failed save leaves no partial file
        // beside the folder.
        QCOMPARE(QDir(t.carpeta()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 (QStringList{"base0.mdb", "datos.cbr"}));
    }

    // datos.cbr cannot be written (here a folder takes its name; a full disk of the program folder
    // does the same) while the chosen target can: the log is written, and a warning says why
    // the header fields were not remembered.
    void datosCbrNoEscribible() {
        // datos.cbr is turned into a folder only after the dialog is shown. The save must then
        // show three dialogs: the save, the warning, then "Guardado!".
        ProgramaDePrueba t;
        concursoDeTres(t);
        const QString destino = t.ruta("salida.log");
        t.dialogos().files = {destino};
        t.dialogos().answers = {MsgResult::No}; // "Desea verlo?"
        const auto r = exportar(t, [&](Form9 &f) {
            QVERIFY(QDir(t.carpeta()).mkdir("datos.cbr"));
            completar(f);
            f.Command1->click();
        });
        QVERIFY(r.corrio);
        QVERIFY2(!r.abiertaTrasPaso, "the dialog hides after the save");
        QCOMPARE(t.leer("salida.log"), concursos::fixture("cabrillo_esperado.log"));
        const auto &shown = t.dialogos().shown;
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0).kind, QString("save"));
        QVERIFY2(shown.at(1).text.startsWith(QString::fromUtf8(
                     "No se pudo guardar datos.cbr: el nombre, el domicilio y el correo electrónico no quedan "
                     "recordados para la próxima vez.\r\n")),
                 qPrintable(shown.at(1).text));
        // Checks only that some reason follows the first CRLF, without fixing its wording.
        QVERIFY(shown.at(1).text.size() > shown.at(1).text.indexOf("\r\n") + 2); // the reason follows
        QCOMPARE(shown.at(1).style, MsgStyle::Exclamation);
        QCOMPARE(shown.at(2).text, destino + "\r\nGuardado!\r\n\r\nDesea verlo?");
        QVERIFY(QFileInfo(t.ruta("datos.cbr")).isDir());
    }

    // Rows with an empty band and no stored kHz give QSO lines without a frequency, which a
    // Cabrillo 3.0 check refuses: "Guardado!" says how many the written file holds, counting what
    // the operator completed by hand in the dialog.
    void cabrilloSinFrecuencia_data() {
        QTest::addColumn<QStringList>("completadas");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("sin completar") << QStringList{}
                                       << QString::fromUtf8("2 líneas QSO sin frecuencia (banda desconocida): "
                                                            "complételas antes de enviar el log.\r\n");
        QTest::newRow("una completada") << QStringList{"1201"}
                                        << QString::fromUtf8("1 línea QSO sin frecuencia (banda desconocida): "
                                                             "complétela antes de enviar el log.\r\n");
        QTest::newRow("todas completadas") << QStringList{"1201", "1203"} << QString();
    }
    // Four QSOs use type "Fija". Three of them have an empty band: 1202 has the stored kHz 10136,
    // while 1201 and 1203 have none. That leaves two lines without a frequency. The warning counts
    // what remains in the written text, and the final message is an exclamation in every row, even
    // when no warning line is added.
    void cabrilloSinFrecuencia() {
        QFETCH(QStringList, completadas);
        QFETCH(QString, aviso);
        ProgramaDePrueba t;
        const QString f = "Fija";
        concursos::crear(t, kConcurso, f);
        concursos::qso(t, kConcurso, f, {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1200", "1", "5"});
        // The ninth value is the stored kHz, and here it is empty.
        concursos::qso(t, kConcurso, f, {"CW", "", "LU1ABC", "K6AA", "20240315", "1201", "2", "5", ""});
        concursos::qso(t, kConcurso, f, {"CW", "", "LU1ABC", "K6AB", "20240315", "1202", "3", "5", "10136"});
        concursos::qso(t, kConcurso, f, {"CW", "", "LU1ABC", "K6AC", "20240315", "1203", "4", "5", ""});
        const QString destino = t.ruta("s.log");
        t.dialogos().files = {destino};
        t.dialogos().answers = {MsgResult::No};
        const auto r = exportar(t, [&](Form9 &f9) {
            completar(f9);
            QString texto = f9.Text8->toPlainText();
            for (const QString &hora : completadas)
                texto.replace("QSO:       CW 2024-03-15 " + hora, "QSO:  10120 CW 2024-03-15 " + hora);
            f9.Text8->setPlainText(texto);
            f9.Command1->click();
        });
        QVERIFY(r.corrio);
        QCOMPARE(t.dialogos().lastText(), destino + "\r\nGuardado!\r\n" + aviso + "\r\nDesea verlo?");
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
        const QStringList errores = cabrillo3::erroresArchivo(QString::fromLatin1(t.leer("s.log")));
        // The written file is checked again, and it must show one error for each line that was
        // left without a frequency.
        QCOMPARE(errores.size(), 2 - completadas.size());
    }

    // An empty contest stops both exports with their "no QSO" messages, and the header dialog is
    // not shown.
    void sinQSOsYOtraSenal() {
        ProgramaDePrueba t;
        concursos::crear(t, kConcurso, "Fija");
        ExportarCabrillo(t.p(), kConcurso, "LU1ABC");
        ExportarAdifConcurso(t.p(), kConcurso, "LU1ABC");
        QCOMPARE(t.dialogos().texts(), (QStringList{QString::fromUtf8("No hay ningún QSO para exportar a Cabrillo!"),
                                                    QString::fromUtf8("No hay ningún QSO para exportar a ADIF!")}));
        QVERIFY(!t->form9().isVisible());

        t.dialogos().clear();
        concursos::qso(t, kConcurso, "Fija", {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1200", "1", "5"});
        // The two rows differ only in the case of MyCall ("LU1ABC" and "lu1abc"), and that alone
        // gives the critical error about a different own call.
        concursos::qso(t, kConcurso, "Fija", {"CW", "40m", "lu1abc", "LU3DEF", "20240315", "1201", "1", "5"});
        ExportarCabrillo(t.p(), kConcurso, "LU1ABC");
        QCOMPARE(t.dialogos().texts(), QStringList{QString::fromUtf8("Error!\r\nEn el log distinta Señal Distintiva")});
        QCOMPARE(t.dialogos().shown.at(0).style, MsgStyle::Critical);
    }

    // The fourth row has an empty band, station and kHz, and a non-ASCII received exchange. All
    // four records must still have 11 fields each.
    void adif() {
        ProgramaDePrueba t;
        const QString i = "Incremental";
        concursos::crear(t, kConcurso, i);
        concursos::qso(t, kConcurso, i, {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1200", "001", "5NN"});
        concursos::qso(t, kConcurso, i, {"SSB", "2m", "LU1ABC", "LU3GHI", "20240315", "1230", "2", "7"});
        concursos::qso(t, kConcurso, i, {"FM", "6m", "LU1ABC", "CX2AB", "20240315", "1215", "3", "9"});
        // A row of an empty band with no kHz has no frequency to write.
        concursos::qso(t, kConcurso, i, {"DG", "", "LU1ABC", "", "20240315", "1240", "4", QString::fromUtf8("Ñ"), ""});
        const QString destino = t.ruta("c.adi");
        t.dialogos().files = {destino};
        t.dialogos().answers = {MsgResult::Yes};
        ExportarAdifConcurso(t.p(), kConcurso, "LU1ABC");
        QCOMPARE(t.leer("c.adi"), concursos::fixture("adif_concurso.adi"));
        QCOMPARE(t.dialogos().shown.at(0).text, QString("Exportar a ADIF ..."));
        // Yes to the view question hands the ADIF file to the desktop's edit list, not its URL
        // list as in the Cabrillo test.
        QCOMPARE(t.escritorio().editedFiles, QStringList{destino});
        const auto registros = leerAdif(t.leer("c.adi"));
        QCOMPARE(registros.size(), 4);
        for (const Registro &r : registros)
            QCOMPARE(r.size(), 11);
        // The 6m row stores no kHz, yet its record carries FREQ "52.000" at index 5.
        QCOMPARE(registros.at(2).at(5), (QPair<QString, QString>("FREQ", "52.000")));
        // SRX reads back as the single character only if the tag length counts the encoded byte.
        QCOMPARE(registros.at(3).at(9), (QPair<QString, QString>("SRX", QString::fromUtf8("Ñ"))));
    }

    // A row of an empty band (a Cabrillo line of a band without designator) is written with its
    // kHz as FREQ and the band the log files that kHz under; where the log has no band for it,
    // the ADIF band of the kHz. A band kept as a designator, which has no FREQ of its own, is
    // written with its stored kHz as FREQ and its ADIF band.
    void adifBandaVacia_data() {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("khz");
        QTest::addColumn<QString>("banda"); // empty: no BAND field
        QTest::newRow("54.5 MHz, past ADIF's 6 m") << "" << "54500" << "6m";
        QTest::newRow("29.9 MHz, past ADIF's 10 m") << "" << "29900" << "10m";
        QTest::newRow("70.2 MHz, no band of the log") << "" << "70200" << "4m";
        QTest::newRow("30.5 MHz, in no band") << "" << "30500" << "";
        QTest::newRow("70.2 MHz, designator 70") << "70" << "70200" << "4m";
    }
    // Each row stores one QSO with band guardada and kHz khz. The expected FREQ puts a point after
    // two digits: "54500" becomes "54.500". This only works because every row uses a five-digit
    // kHz.
    void adifBandaVacia() {
        QFETCH(QString, guardada);
        QFETCH(QString, khz);
        QFETCH(QString, banda);
        ProgramaDePrueba t;
        concursos::crear(t, kConcurso, "Fija");
        concursos::qso(t, kConcurso, "Fija", {"CW", guardada, "LU1ABC", "LU2DEF", "20240315", "1200", "1", "5", khz});
        t.dialogos().files = {t.ruta("c.adi")};
        t.dialogos().answers = {MsgResult::No};
        ExportarAdifConcurso(t.p(), kConcurso, "LU1ABC");
        const auto registros = leerAdif(t.leer("c.adi"));
        QCOMPARE(registros.size(), 1);
        const Registro &r = registros.first();
        // QList::value returns an empty pair for a missing index, so a short record fails the
        // compare instead of crashing.
        QCOMPARE(r.value(5), (QPair<QString, QString>("FREQ", khz.left(2) + '.' + khz.mid(2))));
        // With no band expected, RST_SENT follows FREQ directly, which shows that no BAND field
        // was written.
        if (banda.isEmpty())
            QCOMPARE(r.value(6).first, QString("RST_SENT"));
        else
            QCOMPARE(r.value(6), (QPair<QString, QString>("BAND", banda)));
    }

    // Both exports save under the typed name with the filter's extension when it has none; "Sí"
    // to "Desea verlo?" on a desktop that cannot open it tells the operator the file's full path.
    void extensionYVerlo_data() {
        QTest::addColumn<bool>("cabrillo");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("Cabrillo without extension") << true << "lu_contest" << "lu_contest.log";
        QTest::newRow("Cabrillo with its own") << true << "lu_contest.txt" << "lu_contest.txt";
        QTest::newRow("ADIF without extension") << false << "salida" << "salida.adi";
        QTest::newRow("ADIF with extension") << false << "salida.ADI" << "salida.ADI";
        QTest::newRow("ADIF, dotted folder") << false << "v1.2/salida" << "v1.2/salida.adi";
    }
    // The typed name gets the filter's extension only when its file name has none. In
    // "v1.2/salida", the dot in the folder does not count. The folder v1.2 is made so that this
    // path exists.
    void extensionYVerlo() {
        QFETCH(bool, cabrillo);
        QFETCH(QString, tecleado);
        QFETCH(QString, guardado);
        ProgramaDePrueba t;
        concursoDeTres(t);
        QDir(t.carpeta()).mkdir("v1.2");
        const QString destino = t.ruta(guardado);
        t.dialogos().files = {t.ruta(tecleado)};
        t.dialogos().answers = {MsgResult::Yes}; // "Desea verlo?"
        // The desktop is made to fail, so Yes to "Desea verlo?" must end with a third message that
        // gives the full path.
        t.escritorio().failing = true;
        if (cabrillo) {
            const auto r = exportar(t, [&](Form9 &f) {
                completar(f);
                f.Command1->click();
            });
            QVERIFY(r.corrio);
        } else {
            ExportarAdifConcurso(t.p(), kConcurso, "LU1ABC");
        }
        QVERIFY(QFileInfo(destino).isFile());
        QVERIFY(QFileInfo(destino).size() > 0);
        const QStringList textos = t.dialogos().texts();
        QCOMPARE(textos.size(), 3); // the save dialog, "Guardado!", the failure
        QCOMPARE(textos.at(1), destino + "\r\nGuardado!\r\n\r\nDesea verlo?");
        QCOMPARE(textos.at(2), "No se pudo abrir el archivo\r\n" + destino);
        QCOMPARE(t.dialogos().shown.at(2).style, MsgStyle::Exclamation);
    }

    // A contest whose rows cannot all be read: the base's reason, no header dialog and no file,
    // an existing one left whole.
    void baseDanada_data() {
        QTest::addColumn<bool>("cabrillo");
        QTest::newRow("Cabrillo") << true;
        QTest::newRow("ADIF") << false;
    }
    // Tabla2 gets 3000 rows, the base is closed, and then the page holding danada::marca(1500) is
    // damaged on disk.
    void baseDanada() {
        QFETCH(bool, cabrillo);
        ProgramaDePrueba t;
        concursos::crear(t, kConcurso, "Fija");
        danada::llenar(t, "Tabla2", kConcurso, 3000);
        t->base().cerrar();
        QVERIFY(danada::danarHojaCon(t.ruta("base0.mdb"), danada::marca(1500)));
        t.escribir("viejo.adi", "viejo");
        t.dialogos().files = {t.ruta("viejo.adi")};
        t.dialogos().answers = {MsgResult::Yes};
        if (cabrillo)
            ExportarCabrillo(t.p(), kConcurso, "LU9ABC");
        else
            ExportarAdifConcurso(t.p(), kConcurso, "LU9ABC");
        // The message must start with the contest name and the base's damaged text. Anything after
        // that is free.
        QVERIFY2(t.dialogos().lastText().startsWith("No se pudo leer el concurso " + kConcurso +
                                                    QString::fromUtf8(":\r\nLa base de datos está dañada!\r\n")),
                 qPrintable(t.dialogos().lastText()));
        // The header dialog must be either never loaded or hidden.
        QVERIFY(!t->form9Cargado() || !t->form9().isVisible());
        QCOMPARE(t.leer("viejo.adi"), QByteArray("viejo"));
        // The pattern also matches any file starting with "viejo.adi", so no extra file may be
        // left beside the old one.
        QCOMPARE(QDir(t.carpeta()).entryList({"viejo.adi*"}, QDir::Files), QStringList{"viejo.adi"});
    }

    // Another own call: the message, and no file, also in place of an existing one.
    void adifOtraSenal() {
        // The two rows have different own calls. The first export takes n.adi from the queue, and
        // the mismatch stops it before the file is created.
        ProgramaDePrueba t;
        concursos::crear(t, kConcurso, "Fija");
        concursos::qso(t, kConcurso, "Fija", {"CW", "40m", "LU1ABC", "LU2DEF", "20240315", "1200", "1", "5"});
        concursos::qso(t, kConcurso, "Fija", {"CW", "40m", "LU9ZZZ", "LU3DEF", "20240315", "1201", "1", "5"});
        t.dialogos().files = {t.ruta("n.adi"), t.ruta("viejo.adi")};
        ExportarAdifConcurso(t.p(), kConcurso, "LU1ABC");
        QVERIFY(!QFileInfo::exists(t.ruta("n.adi")));
        t.escribir("viejo.adi", "viejo");
        t.dialogos().answers = {MsgResult::Yes};
        // The second export takes viejo.adi and has Yes queued. The old file still keeps its
        // content, and the error text appears a second time.
        ExportarAdifConcurso(t.p(), kConcurso, "LU1ABC");
        QCOMPARE(t.leer("viejo.adi"), QByteArray("viejo"));
        QCOMPARE(t.dialogos().texts().count(QString::fromUtf8("Error!\r\nEn el log distinta Señal Distintiva")), 2);
        // No to the overwrite question ends the export.
        t.dialogos().files = {t.ruta("viejo.adi")};
        t.dialogos().answers = {MsgResult::No};
        t.dialogos().clear();
        ExportarAdifConcurso(t.p(), kConcurso, "LU1ABC");
        // Only the save dialog and the overwrite question appear. No to that question ends the
        // export before any call check is shown.
        QCOMPARE(t.dialogos().shown.size(), 2);
        QCOMPARE(t.leer("viejo.adi"), QByteArray("viejo"));
    }
};

// QTEST_MAIN runs every private slot, and each _data slot feeds the test of the same name.
QTEST_MAIN(TstExportar)
#include "tst_exportar.moc"

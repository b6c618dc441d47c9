// The contest window driven through the program object and the manager, as the operator uses it.
#include "AbrirConcurso.h"
#include "CasosBanda.h"
#include "Llegada.h"
#include "tests/mainwindow/Principal.h"
#include "contest/ListaConcurso.h"
#include "contestadmin/Form7.h"
#include "platform/Runtime.h"
#include "settings/Form2.h"

#include <QLabel>
#include <QLineEdit>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace concurso;
using concurso::fila;

namespace {
// Drives the contest logging window, Form4, through a test program object, ProgramaDePrueba. That
// object provides a settable clock, scripted dialog answers, recorded dialog texts, fake serial
// ports, files and a database whose Tabla2 holds the QSO rows. Most tests hand crear or abrir a
// contest name and a lambda that works the window while it is open, then check the captured values
// and the rows read back by qsos. Keys and mouse clicks go through QTest so the window's own key
// filters and focus handling run. escribir focuses a field before typing into it, so the keys land
// there.
void escribir(QLineEdit *campo, const QString &texto) {
    campo->setFocus();
    QTest::keyClicks(campo, texto);
}
// The target can be a field or the window; the field that has focus decides what Enter does.
void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

// Reads one contest's stored QSOs, oldest first by id, as strings in the SELECT's order. The
// indexes are 0 call, 1 band, 2 mode, 3 sent, 4 received, 5 date, 6 time, 7 own call, 8 contest, 9
// notes, 10 kHz, 11 PvO, 12 Nombre_Sat and 13 operator. Rows with an empty Modo are left out, so
// only real QSOs are counted.
QList<QStringList> qsos(ProgramaDePrueba &t, const QString &concurso) {
    QList<QStringList> r;
    for (const QVariantList &f : t.filas("SELECT Estacion, Banda, Modo, RSE, RSR, Fecha, Hora, MyCall, \"Nombre Log\", Obs, Frecuencia, "
                   "PvO, Nombre_Sat, Operador FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY id",
                   {concurso})) {
        QStringList l;
        for (const QVariant &v : f)
            l << v.toString();
        r << l;
    }
    return r;
}
} // namespace

// Each slot builds its own ProgramaDePrueba, so files, database rows and dialogs never carry over
// from one test to the next.
class TstForm4 : public QObject {
    Q_OBJECT
private slots:
    // A serial contest typed from the keyboard: rows, next serial, count, default frequency, focus.
    void serieDesdeElTeclado() {
        // Text3 in the settings window holds the local-to-UTC difference that the clock applies
        // (see relojUTC).
        ProgramaDePrueba t;
        t->form2().Text3->setText("-3");
        QString rse1, rse2, rse3, label9, foco, fecha, hora, lcontrol;
        int filasLista = 0;
        QString idArriba;
        const auto r = crear(t, "CQ WW", "Incremental", [&](Form4 &f) {
            rse1 = f.RSE->text();
            // The tick handler is called directly, so date and time are filled without waiting for
            // the timer.
            f.Timer1_Timer();
            fecha = f.Fecha->text();
            hora = f.Hora->text();
            f.Combo1->setCurrentText("CW");
            f.Combo2->setCurrentText("20m");
            escribir(f.Corresponsal, "lu2abc");
            escribir(f.RSR, "15");
            // Enter in the received field stores the QSO. After that the sent serial moves to 2
            // and the focus returns to the call field.
            enter(f.RSR);
            rse2 = f.RSE->text();
            lcontrol = f.lcontrol->text();
            foco = f.focusWidget() ? f.focusWidget()->objectName() : QString();
            // SSB counts its own serials: its first QSO is stored with 1, and after the store RSE
            // shows 2 again.
            f.Combo1->setCurrentText("SSB");
            escribir(f.Corresponsal, "w1aw");
            escribir(f.RSR, "7");
            // Enter from the call field also stores, because the received field already holds a
            // value.
            enter(f.Corresponsal);
            rse3 = f.RSE->text();
            label9 = f.Label9->text();
            filasLista = f.modelo->rowCount();
            // Column 9 of the list model holds the call, and row 0 is the newest QSO.
            idArriba = f.modelo->celda(0, 9);
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(rse1, QStringLiteral("1"));
        QCOMPARE(fecha, QStringLiteral("14/12/2026"));
        QCOMPARE(hora, QStringLiteral("12:00"));
        QCOMPARE(rse2, QStringLiteral("2"));
        QCOMPARE(rse3, QStringLiteral("2")); // SSB numbers its own serials: its first QSO went out as 1
        QCOMPARE(lcontrol, QStringLiteral("1"));
        QCOMPARE(foco, QStringLiteral("Corresponsal"));
        QCOMPARE(label9, QStringLiteral("2 QSOs"));
        QCOMPARE(filasLista, 2);
        QCOMPARE(idArriba, QStringLiteral("W1AW"));
        const auto filas = qsos(t, "CQ WW");
        QCOMPARE(filas.size(), 2);
        // The expected row shows 14050 as the kHz stored for CW on 20m; the SSB row below gets
        // 14200. PvO holds the contest name and Nombre_Sat holds the serial type.
        QCOMPARE(filas[0], (QStringList{"LU2ABC", "20m", "CW", "1", "15", "20261214", "1200", "LU1AA", "CQ WW",
                                        "", "14050", "CQ WW", "Incremental", ""}));
        QCOMPARE(filas[1][2], QStringLiteral("SSB"));
        QCOMPARE(filas[1][3], QStringLiteral("1"));
        QCOMPARE(filas[1][10], QStringLiteral("14200"));
        QVERIFY(!t->form4Cargado()); // left: unloaded
        QVERIFY(t.dialogos().texts().contains(" Sale del concurso?"));
    }

    // A fixed-exchange contest: the same QSO again on the same date, mode and band is not stored.
    void fijaIdentico() {
        // A fixed exchange starts with an empty RSE and SSB mode, and "ba" is stored uppercased.
        // The loop enters the same QSO twice, and only the first is stored.
        ProgramaDePrueba t;
        QString rse, call, label9;
        int guardados = 0;
        const auto r = crear(t, "FIJO", "Fija", [&](Form4 &f) {
            f.Timer1_Timer();
            QCOMPARE(f.RSE->text(), QString());
            QCOMPARE(f.Combo1->currentText(), QStringLiteral("SSB"));
            escribir(f.RSE, "ba");
            for (int i = 0; i < 2; ++i) {
                escribir(f.Corresponsal, "w1aw");
                escribir(f.RSR, "ma");
                enter(f.RSR);
            }
            guardados = int(qsos(t, "FIJO").size());
            rse = f.RSE->text();
            call = f.Corresponsal->text();
            label9 = f.Label9->text();
            // The call is cleared before the lambda ends so that closing does not ask about an
            // unregistered call, as salidas shows.
            f.Corresponsal->clear();
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(guardados, 1);
        QCOMPARE(rse, QStringLiteral("BA"));
        QCOMPARE(call, QStringLiteral("W1AW")); // the entry stays as typed
        QCOMPARE(label9, QStringLiteral("1 QSOs"));
        // Reopened, the exchange of its QSOs comes back.
        QString rseAbierto;
        // abrir reopens the existing contest, and RSE is filled from its stored QSOs.
        abrir(t, "FIJO", [&](Form4 &f) { rseAbierto = f.RSE->text(); });
        QCOMPARE(rseAbierto, QStringLiteral("BA"));
    }

    // The worked call and the exchange, however they reach their fields, are stored as typed.
    void textoQueLlega_data() { llegada::filasPorVia(); }
    // The via column, filled by llegada::filasPorVia, picks how the raw text reaches each field.
    // Whatever the via, the call comes out as LU9ZZ and the received text as SF12?X: uppercased,
    // with the slash and the other stray characters dropped and '?' kept.
    void textoQueLlega() {
        QFETCH(int, via);
        ProgramaDePrueba t;
        QString call, rsr;
        const auto r = crear(t, "C", "Fija", [&](Form4 &f) {
            f.Timer1_Timer();
            escribir(f.RSE, "ba");
            call = llegada::enCampo(f.Corresponsal, llegada::Via(via), "lu9zz-µ\n");
            rsr = llegada::enCampo(f.RSR, llegada::Via(via), "sf/12?x");
            enter(f.RSR);
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(call, QStringLiteral("LU9ZZ"));
        QCOMPARE(rsr, QStringLiteral("SF12?X"));
        const auto filas = qsos(t, "C");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][0], QStringLiteral("LU9ZZ"));
        QCOMPARE(filas[0][4], QStringLiteral("SF12?X"));
    }

    // From a field, Alt with a caption's letter is still that control's, Ctrl with W (Alt held
    // too) still empties the call; any other letter held with Alt is typed through the filter.
    void atajosDesdeUnCampo() {
        // The window must be active for the Alt shortcuts to reach it, so the test asserts activa.
        // CW mode and a Timer2 tick bring up the ESM panel, whose buttons ESM, SYP and RUN are
        // among the targets.
        ProgramaDePrueba t;
        QString call, tras;
        bool activa = false;
        QStringList marcados;
        const auto r = crear(t, "C", "Fija", [&](Form4 &f) {
            f.activateWindow();
            activa = QTest::qWaitForWindowActive(&f);
            f.Combo1->setCurrentText("CW"); // the ESM panel
            f.Timer2_Timer();
            f.Corresponsal->setFocus();
            escribir(f.Corresponsal, "lu9");
            // Every key is sent from the call field, with the given text and modifiers, just as a
            // key typed in that field.
            auto alt = [&](Qt::Key k, const char *texto, Qt::KeyboardModifiers m = Qt::AltModifier) {
                f.Corresponsal->setFocus();
                QTest::sendKeyEvent(QTest::Click, f.Corresponsal, k, QString::fromUtf8(texto), m);
            };
            // A caption's letter clicks its control (once the click's animation is over).
            const struct {
                Qt::Key k;
                const char *texto;
                QAbstractButton *b;
                const char *nombre;
            } botones[] = {{Qt::Key_E, "e", f.ESM, "ESM"}, {Qt::Key_S, "s", f.SYP, "SYP"}, {Qt::Key_R, "r", f.RUN, "RUN"},
                           {Qt::Key_A, "a", f.Check9, "Check9"}};
            // Each button gets up to 2000 ms to become checked. Only the checked ones are
            // recorded, so a missing name in the joined list shows which shortcut failed.
            for (const auto &b : botones) {
                alt(b.k, b.texto);
                if (QTest::qWaitFor([&] { return b.b->isChecked(); }, 2000))
                    marcados << QString::fromLatin1(b.nombre);
            }
            // B is no caption letter, so Alt+B types B into the call. The '-' is dropped, and the
            // call reads LU9B.
            alt(Qt::Key_B, "b");
            alt(Qt::Key_Minus, "-");
            call = f.Corresponsal->text();
            // Ctrl+Alt+W empties the call field.
            alt(Qt::Key_W, "w", Qt::ControlModifier | Qt::AltModifier);
            tras = f.Corresponsal->text();
            f.Check9->setChecked(false);
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(activa);
        QCOMPARE(marcados.join(","), QStringLiteral("ESM,SYP,RUN,Check9"));
        QCOMPARE(call, QStringLiteral("LU9B"));
        QCOMPARE(tras, QString());
    }

    // Each row leaves one required value empty or invalid. mensaje is the first dialog text
    // expected, empty where the refusal shows no text. foco is the field that should get focus,
    // and an empty foco means the focus is not checked.
    void rechazos_data() {
        QTest::addColumn<QString>("miSenal");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("senal");
        QTest::addColumn<QString>("rse");
        QTest::addColumn<QString>("rsr");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sin señal propia") << "" << "01/01/2026" << "10:00" << "W1AW" << "1" << "5" << "Falta su Señal Distintiva!" << "";
        QTest::newRow("sin fecha") << "LU1AA" << "" << "10:00" << "W1AW" << "1" << "5" << "Falta la Fecha!" << "Fecha";
        QTest::newRow("sin hora") << "LU1AA" << "01/01/2026" << "" << "W1AW" << "1" << "5" << "Falta el QTR!" << "Hora";
        QTest::newRow("sin corresponsal") << "LU1AA" << "01/01/2026" << "10:00" << "" << "1" << "5" << "" << "Corresponsal";
        QTest::newRow("sin serie enviada") << "LU1AA" << "01/01/2026" << "10:00" << "W1AW" << "" << "5" << "Falta la Serie Enviada" << "RSE";
        QTest::newRow("sin serie recibida") << "LU1AA" << "01/01/2026" << "10:00" << "W1AW" << "1" << "" << "" << "RSR";
        QTest::newRow("fecha nunca revisada") << "LU1AA" << "31/02/2026" << "10:00" << "W1AW" << "1" << "5"
                                              << "la Fecha 31/02/2026 no es válida!\r\n\r\nFormato: dd/mm/aaaa" << "Fecha";
        QTest::newRow("hora nunca revisada") << "LU1AA" << "01/01/2026" << "25:00" << "W1AW" << "1" << "5"
                                             << "la Hora 25:00 no es válida!\r\n\r\nFormato: hh:mm" << "Hora";
    }
    // miSenal is passed to crear as the station's own call, so the first row runs with none.
    void rechazos() {
        QFETCH(QString, miSenal);
        QFETCH(QString, fecha);
        QFETCH(QString, hora);
        QFETCH(QString, senal);
        QFETCH(QString, rse);
        QFETCH(QString, rsr);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        ProgramaDePrueba t;
        QStringList textos;
        QString enfocado;
        const auto r = crear(t, "C", "Incremental", [&](Form4 &f) {
            // Ticking Check2 and running its handler turns on manual date and time. The typed
            // Fecha and Hora are then checked as they are, and no clock tick overwrites them.
            f.Check2->setChecked(true);
            f.Check2_Click();
            f.Fecha->setText(fecha);
            f.Hora->setText(hora);
            f.Corresponsal->setText(senal);
            f.RSE->setText(rse);
            f.RSR->setText(rsr);
            f.Text2->setFocus(); // disabled: the focus stays where it was
            f.Corresponsal->setFocus();
            // Dialogs are cleared just before Form_KeyPress so that textos holds only the messages
            // of this store attempt.
            t.dialogos().clear();
            f.Form_KeyPress();
            textos = t.dialogos().texts();
            enfocado = f.focusWidget() ? f.focusWidget()->objectName() : QString();
            f.Corresponsal->clear();
        }, miSenal);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(textos.value(0), mensaje);
        if (!foco.isEmpty())
            QCOMPARE(enfocado, foco);
        // No row is stored for any refused entry.
        QVERIFY(qsos(t, "C").isEmpty());
    }

    // A store that fails shows the engine's text and keeps the entry; nothing moves.
    void guardadoFallido() {
        // An SQLite trigger aborts every insert of W1AW with this message, so the engine's error
        // text reaches the window.
        ProgramaDePrueba t;
        t->base().ejecutar("CREATE TRIGGER falla BEFORE INSERT ON Tabla2 WHEN NEW.Estacion='W1AW' "
                           "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
        QString call, rse, label9;
        int filas = -1;
        QStringList textos;
        crear(t, "C", "Incremental", [&](Form4 &f) {
            f.Timer1_Timer();
            escribir(f.Corresponsal, "w1aw");
            escribir(f.RSR, "5");
            enter(f.RSR);
            call = f.Corresponsal->text();
            rse = f.RSE->text();
            label9 = f.Label9->text();
            filas = f.modelo->rowCount();
            textos = t.dialogos().texts();
            f.Corresponsal->clear();
        });
        QCOMPARE(call, QStringLiteral("W1AW"));
        QCOMPARE(rse, QStringLiteral("1"));
        // The label keeps its opening text, whose trailing space differs from the "N QSOs" text
        // written after a store.
        QCOMPARE(label9, QStringLiteral("0 QSOs "));
        QCOMPARE(filas, 0);
        QVERIFY(!textos.isEmpty() && textos.first().contains("disco lleno"));
    }

    // Manual date and time: the field checks on leaving and the typed UTC values stored as typed.
    void fechaYHoraManual() {
        // Manual mode stops Timer1 and enables Fecha. A date left without a year gets 2000 on
        // leaving the field, and 9:05 is padded to 09:05. The stored values take the yyyymmdd and
        // hhmm forms.
        ProgramaDePrueba t;
        QString fechaSinAnio, msgFecha, horaForm, foco;
        bool relojParado = false;
        crear(t, "C", "Incremental", [&](Form4 &f) {
            f.Check2->setChecked(true);
            f.Check2_Click();
            relojParado = !f.Timer1->isActive() && f.Fecha->isEnabled();
            f.Fecha->setText("05/06/");
            f.Fecha_LostFocus();
            fechaSinAnio = f.Fecha->text();
            f.Fecha->setText("31/02/2026");
            t.dialogos().clear();
            f.Fecha_LostFocus();
            msgFecha = t.dialogos().lastText();
            f.Fecha->setText("01/01/2025");
            f.Hora->setText("9:05");
            f.Hora_LostFocus();
            horaForm = f.Hora->text();
            f.Corresponsal->setText("W1AW");
            f.RSR->setText("5");
            f.Form_KeyPress();
            // In manual mode the focus ends in Hora after a store, as the assertion requires.
            foco = f.focusWidget() ? f.focusWidget()->objectName() : QString();
        });
        QVERIFY(relojParado);
        QCOMPARE(fechaSinAnio, QStringLiteral("05/06/2000"));
        QCOMPARE(msgFecha, QStringLiteral("la Fecha 31/02/2026 no es válida!\r\n\r\nFormato: dd/mm/aaaa"));
        QCOMPARE(horaForm, QStringLiteral("09:05"));
        QCOMPARE(foco, QStringLiteral("Hora"));
        const auto f = qsos(t, "C");
        QCOMPARE(f.size(), 1);
        QCOMPARE(f[0][5], QStringLiteral("20250101"));
        QCOMPARE(f[0][6], QStringLiteral("0905"));
    }

    // A date or time typed over what the field holds, reached from the call with Shift+Tab
    // ("tab": the date wholly selected, the minutes selected), by a click at a character of the
    // field it is in ("clic N", -1 the end) or by a click that enters it ("entrar N"): the field
    // holds what was typed, and Enter stores it or refuses it.
    void fechaYHoraTecleadas_data() {
        // tecleado goes to llegada::teclear, or is set directly for "puesto". queda is the field's
        // text before Enter, guardada is the stored value (empty means nothing stored), and
        // mensaje is the only dialog expected.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("mensaje");
        const QString malaFecha = "la Fecha %1 no es válida!\r\n\r\nFormato: dd/mm/aaaa";
        const QString malaHora = "la Hora %1 no es válida!\r\n\r\nFormato: hh:mm";
        // The clock shows 14/12/2026 13:20 UTC.
        QTest::newRow("fecha entera") << "Fecha" << "tab" << "15/03/2025" << "15/03/2025" << "20250315" << "";
        QTest::newRow("clic al final") << "Fecha" << "clic -1" << "15/03/2025" << "15/03/2025" << "20250315" << "";
        QTest::newRow("clic al principio") << "Fecha" << "clic 0" << "31/04/2026" << "31/04/2026" << ""
                                           << malaFecha.arg("31/04/2026");
        // Typing overwrites characters from the cursor onward: 05 typed at the start turns
        // 14/12/2026 into 05/12/2026. The next row types at position 3 and replaces the month and
        // year.
        QTest::newRow("clic, dia") << "Fecha" << "clic 0" << "05" << "05/12/2026" << "20261205" << "";
        QTest::newRow("clic en el mes") << "Fecha" << "clic 3" << "03/2025" << "14/03/2025" << "20250314" << "";
        // Shift+Tab selects only the minutes "20", so 45 gives 13:45.
        QTest::newRow("minutos") << "Hora" << "tab" << "45" << "13:45" << "1345" << "";
        QTest::newRow("hora entera") << "Hora" << "tab" << "21:30" << "21:30" << "2130" << "";
        QTest::newRow("hora 25") << "Hora" << "tab" << "25:00" << "25:00" << "" << malaHora.arg("25:00");
        QTest::newRow("hora clic al final") << "Hora" << "clic -1" << "07:45" << "07:45" << "0745" << "";
        QTest::newRow("hora clic al principio") << "Hora" << "clic 0" << "0745" << "07:45" << "0745" << "";
        // A click that enters the time selects its minutes, as Shift+Tab does.
        QTest::newRow("hora entrando con clic") << "Hora" << "entrar 0" << "0745" << "0745" << ""
                                                << malaHora.arg("0745");
        // A click where the cursor is, or Left and Right, end a typing in one go.
        QTest::newRow("clic tras la fecha") << "Fecha" << "clic -1" << "14/12/2026|22/05/2025" << "22/05/2025"
                                            << "20250522" << "";
        QTest::newRow("clic tras 05/0") << "Fecha" << "clic -1" << "05/0|05/01/2025" << "05/01/2025" << "20250105"
                                        << "";
        QTest::newRow("clic tras la hora") << "Hora" << "clic -1" << "07:43|12:30" << "12:30" << "1230" << "";
        QTest::newRow("clic tras 12:3") << "Hora" << "clic -1" << "12:3|12:30" << "12:30" << "1230" << "";
        QTest::newRow("izquierda y derecha") << "Hora" << "clic -1" << "1{}07:45" << "07:45" << "0745" << "";
        // Pasted over the selected date or minutes, or over the whole time ("todo"): as typed.
        QTest::newRow("fecha del menu") << "Fecha" << "tab" << "menu:03/05/2025" << "03/05/2025" << "20250503" << "";
        QTest::newRow("hora del menu") << "Hora" << "tab" << "menu:21:30" << "21:30" << "2130" << "";
        QTest::newRow("hora con Ctrl+V") << "Hora" << "tab" << "pegar:21:30" << "21:30" << "2130" << "";
        QTest::newRow("hora soltada") << "Hora" << "tab" << "soltar:21:30" << "21:30" << "2130" << "";
        // Each paste or drop way replaces the whole time. Letters are filtered out, so 2a:30
        // becomes 2:30 and 21:3O becomes 21:3, and both are then refused.
        for (const char *como : {"menu:", "pegar:", "insert:", "soltar:"}) {
            QTest::addRow("%s2a:30", como) << "Hora" << "todo" << QString(como) + "2a:30" << "2:30" << ""
                                           << malaHora.arg("2:30");
            QTest::addRow("%s21:3O", como) << "Hora" << "todo" << QString(como) + "21:3O" << "21:3" << ""
                                           << malaHora.arg("21:3");
        }
        QTest::addRow("2a:30 tecleado") << "Hora" << "todo" << "2a:30" << "2:30" << "" << malaHora.arg("2:30");
        // A time the field holds however it came there is refused by name, never stored empty.
        QTest::newRow("hora con letras") << "Hora" << "puesto" << "2a:30" << "2a:30" << "" << malaHora.arg("2a:30");
        QTest::newRow("hora con O") << "Hora" << "puesto" << "21:3O" << "21:3O" << "" << malaHora.arg("21:3O");
    }
    // The local time 10:20:45 with a difference of -3 gives 13:20 UTC, which the data rows assume.
    // Check2 is clicked with the mouse to switch to manual date and time.
    void fechaYHoraTecleadas() {
        QFETCH(QString, campo);
        QFETCH(QString, como);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        QFETCH(QString, guardada);
        QFETCH(QString, mensaje);
        ProgramaDePrueba t;
        t.reloj().local = QDateTime(QDate(2026, 12, 14), QTime(10, 20, 45));
        t->form2().Text3->setText("-3");
        QString texto, selAntes, fallo;
        QStringList textos;
        bool activa = false;
        const auto r = crear(t, "C", "Incremental", [&](Form4 &f) {
            f.activateWindow();
            activa = QTest::qWaitForWindowActive(&f);
            f.Timer1_Timer();
            QTest::mouseClick(f.Check2, Qt::LeftButton);
            escribir(f.Corresponsal, "w1aw");
            escribir(f.RSR, "5");
            CampoConcurso *e = campo == "Fecha" ? f.Fecha : f.Hora;
            // Shift+Tab from the call reaches Hora, and a second Shift+Tab from Hora reaches
            // Fecha.
            if (como == "tab" || como == "todo" || como == "puesto") {
                f.Corresponsal->setFocus();
                QTest::keyClick(f.Corresponsal, Qt::Key_Backtab);
                if (campo == "Fecha")
                    QTest::keyClick(f.Hora, Qt::Key_Backtab);
            } else {
                if (como.startsWith("clic ")) { // in the field first: the click only moves the cursor
                    e->setFocus();
                    QCoreApplication::processEvents();
                }
                // n is the character index after "clic " or "entrar ", where -1 means the end. The
                // click lands near the right edge for the end, or at the centre of the cursor
                // rectangle for position n.
                const int n = como.section(' ', 1).toInt();
                e->setCursorPosition(n < 0 ? int(e->text().size()) : n);
                const QPoint punto = n < 0 ? QPoint(e->width() - 4, e->height() / 2) : e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
                QTest::mouseClick(e, Qt::LeftButton, {}, punto);
            }
            QCoreApplication::processEvents(); // the minutes are selected once the time is entered
            selAntes = e->selectedText();
            t.dialogos().clear();
            if (como == "todo")
                e->selectAll();
            if (como == "puesto")
                e->setText(tecleado);
            else
                fallo = llegada::teclear(e, tecleado);
            texto = e->text();
            enter(e);
            textos = t.dialogos().texts();
            f.Corresponsal->clear();
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(activa);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        // Only the Shift+Tab route checks the selection: all of the date, or the minutes "20".
        if (como == "tab")
            QCOMPARE(selAntes, campo == "Fecha" ? QStringLiteral("14/12/2026") : QStringLiteral("20"));
        QCOMPARE(texto, queda);
        // Either exactly the expected message was shown, or no dialog at all.
        QCOMPARE(textos, mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        const auto filas = qsos(t, "C");
        QCOMPARE(filas.size(), guardada.isEmpty() ? 0 : 1);
        if (!guardada.isEmpty())
            QCOMPARE(filas[0][campo == "Fecha" ? 5 : 6], guardada);
    }

    // "QTR Manual" unticked with the mouse and the QSO stored before the clock ticks: the fields
    // show the clock's UTC at once, and the store takes the clock at its own moment.
    void qtrManualDesmarcado_data() {
        // The local time 22:40:10 with a difference of -3 gives 01:40 on 15/12/2026, and the
        // second row's 180 seconds later gives 01:43.
        QTest::addColumn<int>("segundos");
        QTest::addColumn<QString>("hora");
        QTest::newRow("al instante") << 0 << "0140";
        QTest::newRow("tres minutos despues") << 180 << "0143";
    }
    // Unticking shows the clock's UTC at once, replacing the typed values. The clock is then moved
    // on without a tick, so the stored time proves the store reads the clock itself rather than
    // the field.
    void qtrManualDesmarcado() {
        QFETCH(int, segundos);
        QFETCH(QString, hora);
        ProgramaDePrueba t;
        t.reloj().local = QDateTime(QDate(2026, 12, 14), QTime(22, 40, 10));
        t->form2().Text3->setText("-3");
        QString fecha0, hora0;
        bool activa = false;
        const auto r = crear(t, "C", "Incremental", [&](Form4 &f) {
            f.activateWindow();
            activa = QTest::qWaitForWindowActive(&f);
            f.Timer1_Timer();
            QTest::mouseClick(f.Check2, Qt::LeftButton);
            f.Fecha->setText("01/01/2025"); // typed while manual
            f.Hora->setText("09:05");
            QTest::mouseClick(f.Check2, Qt::LeftButton);
            fecha0 = f.Fecha->text();
            hora0 = f.Hora->text();
            t.reloj().local = t.reloj().local.addSecs(segundos); // no tick meanwhile
            escribir(f.Corresponsal, "w1aw");
            escribir(f.RSR, "5");
            enter(f.RSR);
            f.Corresponsal->clear();
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(activa);
        QCOMPARE(fecha0, QStringLiteral("15/12/2026"));
        QCOMPARE(hora0, QStringLiteral("01:40"));
        const auto filas = qsos(t, "C");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][5], QStringLiteral("20261215"));
        QCOMPARE(filas[0][6], hora);
    }

    // "QTR Manual" ticked before the clock's first tick, date and time empty: leaving one for
    // the other tells once, and the focus stays in the field left.
    void fechaYHoraVaciasAlSalir_data() {
        // The date message names 2000 because an empty date gets that year on leaving the field,
        // the same completion seen in fechaYHoraManual.
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("Fecha, then Hora") << "Fecha" << QString::fromUtf8("la Fecha 2000 no es válida!\r\n\r\nFormato: dd/mm/aaaa");
        QTest::newRow("Hora, then Fecha") << "Hora" << QString::fromUtf8("la Hora  no es válida!\r\n\r\nFormato: hh:mm");
    }
    // Check2 is clicked before any tick, so both fields are cleared by hand before moving from one
    // to the other.
    void fechaYHoraVaciasAlSalir() {
        QFETCH(QString, primero);
        QFETCH(QString, mensaje);
        ProgramaDePrueba t;
        QStringList mensajes;
        QString foco;
        bool activa = false;
        crear(t, "C", "Incremental", [&](Form4 &f) {
            f.activateWindow();
            activa = QTest::qWaitForWindowActive(&f);
            QTest::mouseClick(f.Check2, Qt::LeftButton);
            f.Fecha->clear();
            f.Hora->clear();
            CampoConcurso *a = primero == "Fecha" ? f.Fecha : f.Hora;
            CampoConcurso *b = primero == "Fecha" ? f.Hora : f.Fecha;
            t.dialogos().clear();
            QTest::mouseClick(a, Qt::LeftButton);
            QTest::mouseClick(b, Qt::LeftButton);
            mensajes = t.dialogos().texts();
            // The application's focus widget is read, because the focus must stay in the field
            // that was left.
            foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        QVERIFY(activa);
        QCOMPARE(mensajes, QStringList{mensaje});
        QCOMPARE(foco, primero);
    }

    // Fecha and Hora show local time minus the difference. For example, 22:30 with -3 gives 01:30
    // on the next day, and 01:00 with 3 gives 22:00 on the day before. An empty or non-numeric
    // difference changes nothing, and the seconds are dropped.
    void relojUTC_data() {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QString>("diferencia");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("hora");
        QTest::newRow("fin de año") << QDateTime(QDate(2026, 12, 31), QTime(22, 30, 40)) << "-3" << "01/01/2027" << "01:30";
        QTest::newRow("día anterior") << QDateTime(QDate(2027, 1, 1), QTime(1, 0)) << "3" << "31/12/2026" << "22:00";
        QTest::newRow("vacía") << QDateTime(QDate(2026, 3, 1), QTime(8, 15)) << "" << "01/03/2026" << "08:15";
        QTest::newRow("no numérica") << QDateTime(QDate(2026, 3, 1), QTime(8, 15)) << "abc" << "01/03/2026" << "08:15";
    }
    void relojUTC() {
        QFETCH(QDateTime, local);
        QFETCH(QString, diferencia);
        QFETCH(QString, fecha);
        QFETCH(QString, hora);
        ProgramaDePrueba t;
        t.reloj().local = local;
        t->form2().Text3->setText(diferencia);
        // The window is loaded but not shown, so its timer is off and the tick handler is called
        // by hand.
        Form4 &f = t->form4();
        QVERIFY(!f.Timer1->isActive()); // the clock ticks only while the window is shown
        f.Timer1_Timer();
        QCOMPARE(f.Fecha->text(), fecha);
        QCOMPARE(f.Hora->text(), hora);
    }

    // The opening step: skipped once after the keyboard window or the macro editor, run again
    // after the record editor, which the double-click fills from the list row.
    void aperturaTrasEditor() {
        // The two QSOs have serials 1 and 2, so the reopened contest offers 3. Only K1AB is given
        // a frequency, which leaves W1AW's empty.
        ProgramaDePrueba t;
        fila(t, "C", "Incremental");
        fila(t, "C", "Incremental", "CW", "40m", "W1AW", "20260101", "1000", "1", "5");
        fila(t, "C", "Incremental", "CW", "20m", "K1AB", "20260101", "1100", "2", "7");
        t->base().ejecutar("UPDATE Tabla2 SET Frecuencia='14033' WHERE Estacion='K1AB'");
        int velTeclado = 0, velMacros = 0, velEditor = 0;
        bool flagsLimpias = false, suspendidoEnEditor = false, suspendidoDespues = true;
        QString titulo, posicion, banda, modo, khz, rsr, rse, concurso, rseAbierto;
        crear(t, "X", "Incremental", [](Form4 &) {}); // another contest first: the window is loaded afresh
        abrir(t, "C", [&](Form4 &f) {
            rseAbierto = f.RSE->text();
            // Speed 30 is set, then each flag makes Form_Activate skip the opening step once, so
            // the speed stays 30. The flags are cleared afterwards.
            f.HScroll1->setValue(30);
            t->TecladoCWCerrado = true;
            t->DetenerCW = true;
            f.Form_Activate();
            velTeclado = f.HScroll1->value();
            t->MacrosEditadas = true;
            f.Form_Activate();
            velMacros = f.HScroll1->value();
            flagsLimpias = !t->TecladoCWCerrado && !t->MacrosEditadas && !t->DetenerCW;
            // List row 1 is W1AW, since the newest QSO is on top. Its double-click opens the
            // record editor modally.
            f.ListView2->setCurrentIndex(f.modelo->index(1, 0));
            // correrModal waits for the editor to exist, runs the reading lambda while it is
            // modal, and reports whether that lambda ran.
            const auto r = correrModal([&] { return t->form7Cargado() ? &t->form7() : nullptr; }, [] { return true; },
                                       [&] {
                                           Form7 &e = t->form7();
                                           suspendidoEnEditor = t->SuspenderCambioModo;
                                           titulo = e.windowTitle();
                                           posicion = e.Label11->text();
                                           banda = e.Combo1->currentText();
                                           modo = e.Combo2->currentText();
                                           khz = e.Text3->text();
                                           rsr = e.Text7->text();
                                           rse = e.Text6->text();
                                           concurso = e.Label3->text();
                                           e.reject();
                                       },
                                       [&] { f.ListView2_DblClick(); });
            QVERIFY(r.corrio);
            // After the editor the opening step runs again and puts the speed back at 20.
            // SuspenderCambioModo is true only while the editor is open.
            velEditor = f.HScroll1->value();
            suspendidoDespues = t->SuspenderCambioModo;
        });
        QCOMPARE(rseAbierto, QStringLiteral("3"));
        QCOMPARE(velTeclado, 30);
        QCOMPARE(velMacros, 30);
        QVERIFY(flagsLimpias);
        QVERIFY(suspendidoEnEditor);
        QCOMPARE(velEditor, 20);
        QVERIFY(!suspendidoDespues);
        const QString idW1 = t.filas("SELECT id FROM Tabla2 WHERE Estacion='W1AW'")[0][0].toString();
        QCOMPARE(titulo, QStringLiteral("Edición de Registro #") + idW1);
        QCOMPARE(posicion, QStringLiteral("2"));
        QCOMPARE(banda, QStringLiteral("40m"));
        QCOMPARE(modo, QStringLiteral("CW"));
        QCOMPARE(rse, QStringLiteral("1"));
        QCOMPARE(rsr, QStringLiteral("5"));
        QCOMPARE(concurso, QStringLiteral("C"));
        QCOMPARE(khz, QString()); // the row's own frequency, empty here
    }

    // Stores into a contest opened with QSOs listed: each new QSO goes on top, the loaded rows
    // keep their order below it, and every row names its own record.
    void filasNuevasSobreLasCargadas() {
        // Two QSOs are loaded, then two are stored. Each new one goes on top of the list, and
        // column 1 of each model row holds its record id.
        ProgramaDePrueba t;
        fila(t, "C", "Incremental");
        fila(t, "C", "Incremental", "CW", "40m", "W1AW", "20260101", "1000", "1", "5");
        fila(t, "C", "Incremental", "CW", "20m", "K1AB", "20260101", "1100", "2", "7");
        QStringList llamadas, ids;
        const auto r = abrir(t, "C", [&](Form4 &f) {
            f.Timer1_Timer();
            for (const char *c : {"w2aw", "w3aw"}) {
                escribir(f.Corresponsal, c);
                escribir(f.RSR, "9");
                enter(f.RSR);
            }
            for (int i = 0; i < f.modelo->rowCount(); ++i) {
                llamadas << f.modelo->celda(i, 9);
                ids << f.modelo->index(i, 1).data().toString();
            }
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(llamadas, (QStringList{"W3AW", "W2AW", "K1AB", "W1AW"}));
        QStringList guardados;
        for (const QVariantList &f : t.filas("SELECT id FROM Tabla2 WHERE \"Nombre Log\"='C' AND Modo<>'' ORDER BY id DESC"))
            guardados << f[0].toString();
        // The ids in list order match the stored ids in descending order.
        QCOMPARE(ids, guardados);
    }

    // F12's opening of the newest QSO, and nothing for a contest without QSOs.
    void editarUltimo() {
        // With no QSOs, the editor must not be shown. The DG QSO is then stored and opened as the
        // newest: position 1, with the frequency stored for it, 3510.
        ProgramaDePrueba t;
        QString titulo, posicion, khz;
        bool abiertoSinQSOs = true;
        crear(t, "C", "Incremental", [&](Form4 &f) {
            f.EditarUltimoQSOConcurso();
            abiertoSinQSOs = t->form7Cargado() && t->form7().isVisible();
            f.Timer1_Timer();
            f.Combo1->setCurrentText("DG");
            escribir(f.Corresponsal, "w1aw");
            escribir(f.RSR, "5");
            enter(f.RSR);
            correrModal([&] { return t->form7Cargado() ? &t->form7() : nullptr; }, [] { return true; },
                        [&] {
                            titulo = t->form7().windowTitle();
                            posicion = t->form7().Label11->text();
                            khz = t->form7().Text3->text();
                            t->form7().reject();
                        },
                        [&] { f.EditarUltimoQSOConcurso(); });
        });
        QVERIFY(!abiertoSinQSOs);
        QCOMPARE(titulo, "Edición de Registro #" + t.filas("SELECT max(id) FROM Tabla2")[0][0].toString());
        QCOMPARE(posicion, QStringLiteral("1"));
        QCOMPARE(khz, QStringLiteral("3510"));
    }

    // Both ways out, with their questions; leaving saves varCW.cfg and unloads the window.
    void salidas() {
        // CantidadMaster 7 is expected to appear later as "MasterCheck (7)" in the next contest's
        // window.
        ProgramaDePrueba t;
        t->CantidadMaster = 7;
        t->FechaMaster = QDate(2025, 1, 1);
        bool abiertaTrasNo = false, abiertaTrasNoMenu = false, escSinPreguntas = false;
        QString call;
        QStringList preguntas;
        crear(t, "C", "Incremental", [&](Form4 &f) {
            f.Combo3->setCurrentText("ttyS0");
            f.Check4->setChecked(true);
            f.Corresponsal->setText("W1AW");
            t.dialogos().clear();
            // Closing with an unregistered call asks whether to discard it. A No answer keeps the
            // window open with the call still in place.
            t.dialogos().answers = {MsgResult::No};
            f.close();
            abiertaTrasNo = f.isVisible();
            call = f.Corresponsal->text();
            // The menu exit first asks about the call and then asks whether to leave. Answering
            // Yes and then No keeps the window open.
            t.dialogos().answers = {MsgResult::Yes, MsgResult::No};
            f.sdc_Click();
            abiertaTrasNoMenu = f.isVisible();
            preguntas = t.dialogos().texts();
            t.dialogos().clear();
            // Esc, whether in the call field or on the window, asks nothing and leaves the window
            // open.
            QTest::keyClick(f.Corresponsal, Qt::Key_Escape);
            QTest::keyClick(&f, Qt::Key_Escape);
            escSinPreguntas = t.dialogos().shown.isEmpty() && f.isVisible();
            t.dialogos().answers = {MsgResult::Yes, MsgResult::Yes};
            f.close();
        });
        QVERIFY(abiertaTrasNo);
        QCOMPARE(call, QStringLiteral("W1AW"));
        QVERIFY(abiertaTrasNoMenu);
        QVERIFY(escSinPreguntas); // Esc does not leave the contest
        QCOMPARE(preguntas, (QStringList{"W1AW sin registrar, lo descarta?", "W1AW sin registrar, lo descarta?",
                                         " Sale del concurso?"}));
        QVERIFY(!t->form4Cargado());
        // Leaving writes the chosen port on the first line of varCW.cfg, and the next contest
        // reads the port back from it.
        QCOMPARE(t.leer("varCW.cfg"), QByteArray("ttyS0\r\n0\r\n"));
        QVERIFY(t->form1().isVisible()); // back to full size
        // Loaded afresh for the next contest, with the master count and the saved port.
        QString titulo, puerto;
        bool rts = false;
        crear(t, "D", "Incremental", [&](Form4 &f) {
            titulo = f.Frame2->title();
            puerto = f.Combo3->currentText();
            rts = f.Check4->isChecked();
        });
        QCOMPARE(titulo, QStringLiteral("MasterCheck (7)"));
        QCOMPARE(puerto, QStringLiteral("ttyS0"));
        QVERIFY(rts);
    }

    // The port comes from the first line of varCW.cfg. With no file, with a port the machine
    // lacks, or with a port that fails to open, the choice falls back to NINGUNO; the last two
    // cases show a message. In every row Check3 ends up ticked.
    void eleccionDePuerto_data() {
        QTest::addColumn<QByteArray>("varcw");
        QTest::addColumn<QStringList>("fallan");
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin archivo") << QByteArray() << QStringList() << "NINGUNO" << "";
        QTest::newRow("puerto presente") << QByteArray("ttyS1\r\n1\r\n") << QStringList() << "ttyS1" << "";
        QTest::newRow("puerto que no está") << QByteArray("COM3\r\n1\r\n") << QStringList() << "NINGUNO"
                                            << "COM3\nEl puerto no existe en este equipo.";
        QTest::newRow("puerto que falla") << QByteArray("ttyS1\r\n1\r\n") << QStringList{"ttyS1"} << "NINGUNO"
                                          << "No se puede abrir el puerto ttyS1:\r\nNo se puede abrir el puerto ttyS1";
    }
    void eleccionDePuerto() {
        QFETCH(QByteArray, varcw);
        QFETCH(QStringList, fallan);
        QFETCH(QString, elegido);
        QFETCH(QString, mensaje);
        ProgramaDePrueba t;
        if (!varcw.isNull())
            t.escribir("varCW.cfg", varcw);
        t.puertos().failingPorts = fallan;
        QString puerto;
        bool dtr = false, abierto = false;
        QStringList textos;
        crear(t, "C", "Incremental", [&](Form4 &f) {
            puerto = f.Combo3->currentText();
            dtr = f.Check3->isChecked();
            abierto = f.puertoCW() && f.puertoCW()->isOpen();
            textos = t.dialogos().texts();
        });
        QCOMPARE(puerto, elegido);
        QVERIFY(dtr);
        QCOMPARE(abierto, elegido != "NINGUNO");
        QCOMPARE(textos.value(0), mensaje);
        // No message is shown more than once.
        QVERIFY(t.dialogos().texts().count(mensaje) <= 1 || mensaje.isEmpty());
        // For a port that opened, the first port event is OPEN and the last is CLOSE, and no event
        // switches RTS or DTR on.
        if (elegido != "NINGUNO") {
            // Opened with both lines off; leaving closes it with both lines off.
            QCOMPARE(t.puertos().events.first().line, QStringLiteral("OPEN"));
            QVERIFY(!t.puertos().rts(elegido) && !t.puertos().dtr(elegido));
            QCOMPARE(t.puertos().events.last().line, QStringLiteral("CLOSE"));
            for (const auto &e : t.puertos().events)
                QVERIFY2(!(e.on && (e.line == "RTS" || e.line == "DTR")), "a line was switched on");
        }
    }

    // The master frame shows the list's count at start-up and again in the window of a later
    // contest of the same run, an empty list's 0 included.
    void cuentaMasterEnCadaConcurso_data() {
        // A line starting with # is a date line and is not counted, so only call lines add to the
        // count shown in Frame2's title.
        QTest::addColumn<QByteArray>("master");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("empty master.txt") << QByteArray() << "MasterCheck (0)";
        QTest::newRow("date line only") << QByteArray("#02/05/2023\r\n") << "MasterCheck (0)";
        QTest::newRow("two calls") << QByteArray("#02/05/2023\r\nLU1ABC\r\nLU2DEF\r\n") << "MasterCheck (2)";
    }
    void cuentaMasterEnCadaConcurso() {
        QFETCH(QByteArray, master);
        QFETCH(QString, titulo);
        ProgramaDePrueba t;
        prueba::escribirConfig(t);
        t.escribir("master.txt", master);
        prueba::cargar(t);
        QVERIFY(t->form4Cargado());
        QCOMPARE(t->form4().Frame2->title(), titulo);
        // form4() loads the window again after unloading, and the count must carry over to the new
        // window.
        t->descargarForm4(); // the first contest was left
        QCOMPARE(t->form4().Frame2->title(), titulo);
    }

    // The duplicate flag and the worked-before list on the band chosen in the window, against a
    // QSO of the contest with the station on a band and kHz.
    void trabajadoEnLaBanda_data() {
        // Only cases whose new side has no MHz and whose band is 20m or 40m are used, because the
        // window picks its band by name. The stored kHz comes from the case's own MHz.
        QTest::addColumn<QString>("bandaGuardada");
        QTest::addColumn<QString>("khzGuardado");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<bool>("copia");
        bandas::cadaCaso([](const QString &nombre, const bandas::Lado &g, const bandas::Lado &n, bool copia) {
            if (QString(n.mhz).isEmpty() && (QString(n.banda) == "20m" || QString(n.banda) == "40m"))
                QTest::newRow(qPrintable(nombre)) << QString(g.banda) << bandas::khz(g.mhz) << QString(n.banda) << copia;
        });
    }
    void trabajadoEnLaBanda() {
        QFETCH(QString, bandaGuardada);
        QFETCH(QString, khzGuardado);
        QFETCH(QString, banda);
        QFETCH(bool, copia);
        ProgramaDePrueba t;
        fila(t, "C", "Incremental");
        fila(t, "C", "Incremental", "CW", bandaGuardada, "W1AW", "20261214", "1000", "1", "5");
        t.filas("UPDATE Tabla2 SET Frecuencia=? WHERE id=(SELECT max(id) FROM Tabla2)", {khzGuardado});
        // Both values start opposite to the expected result, so the checks fail if the lambda
        // never runs.
        bool duplicado = !copia;
        int filas = -1;
        const auto r = abrir(t, "C", [&](Form4 &f) {
            f.Combo2->setCurrentText(banda);
            f.Combo1->setCurrentText("CW");
            escribir(f.Corresponsal, "W1AW");
            // Label7 shown means a duplicate, and ListView1 lists the one earlier QSO when there
            // is one.
            duplicado = f.Label7->isVisible();
            filas = f.ListView1->topLevelItemCount();
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(duplicado, copia);
        QCOMPARE(filas, copia ? 1 : 0);
    }

    // Start-up with master.txt loads the window hidden: controls only, no file, no port.
    void cargaOcultaAlArrancar() {
        // Starting up with master.txt loads the window hidden. Although varCW.cfg names ttyS0, the
        // clock stays off, no port event is recorded, no macro file is written and the port list
        // stays empty.
        ProgramaDePrueba t;
        prueba::escribirConfig(t);
        t.escribir("master.txt", "#02/05/2023\r\nLU1ABC\r\nLU2DEF\r\n");
        t.escribir("varCW.cfg", "ttyS0\r\n1\r\n");
        prueba::cargar(t);
        QVERIFY(t->form4Cargado());
        Form4 &f = t->form4();
        QVERIFY(!f.isVisible());
        QVERIFY(!f.Timer1->isActive());
        QCOMPARE(f.Frame2->title(), QStringLiteral("MasterCheck (2)"));
        QVERIFY(t.puertos().events.isEmpty());
        QVERIFY(!QFile::exists(t.ruta("macros_concurso_3.cfg")));
        QCOMPARE(f.Combo3->count(), 0);
    }
};

// A full QApplication is needed because the tests show widgets, activate windows and send keys.
QTEST_MAIN(TstForm4)
#include "tst_form4.moc"

// The contest record editor: key filters and checks, saving with the list reselected,
// deleting, Esc.
#include "AbrirConcurso.h"
#include "Llegada.h"
#include "app/EntradaFiltrada.h"
#include "contestadmin/Form7.h"
#include "contestadmin/ReglasEditor.h"
#include "contest/ListaConcurso.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

namespace {
// Opens row `fila` (from 0) of the contest list in the editor and runs paso in it.
CorridaModal editar(ProgramaDePrueba &t, Form4 &f, int fila, const std::function<void(Form7 &)> &paso) {
    // The list row is selected before the double-click handler runs. The guardar test shows that
    // the editor then opens on that row's id.
    f.ListView2->setCurrentIndex(f.modelo->index(fila, 0));
    return correrModal([&] { return t->form7Cargado() ? &t->form7() : nullptr; }, [] { return true; },
                       [&] { paso(t->form7()); }, [&] { f.ListView2_DblClick(); });
}

// The first call adds the contest row. The QSOs are added at 1000, 1010 and 1020. The list shows
// the newest first, so row 0 is G4XX and row 1 is K1AB.
void tresQSOs(ProgramaDePrueba &t, const QString &tipo = "Incremental") {
    concurso::fila(t, "C", tipo);
    concurso::fila(t, "C", tipo, "CW", "40m", "W1AW", "20260101", "1000", "1", "5");
    concurso::fila(t, "C", tipo, "SSB", "20m", "K1AB", "20260101", "1010", "2", "6");
    concurso::fila(t, "C", tipo, "CW", "20m", "G4XX", "20260101", "1020", "3", "7");
}
} // namespace

// Each slot builds its own ProgramaDePrueba, so no rows pass from one test to another.
class TstForm7 : public QObject {
    Q_OBJECT
private slots:
    void filtros_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::newRow("call") << int(TeclaConcurso::Senal) << "lu1abc/p?-# ñ" << "LU1ABC/P?";
        QTest::newRow("digits") << int(TeclaConcurso::Digitos) << "12a/3?:" << "123?";
        QTest::newRow("exchange") << int(TeclaConcurso::Intercambio) << "ba/12?x" << "BA12?X";
    }
    // FiltrarTeclaConcurso returns a null QChar for a dropped key and may change the others. For
    // example, "lu1abc/p?-# ñ" becomes "LU1ABC/P?": letters are upper-cased, '/' and '?' are kept,
    // and '-', '#', the space and the non-ASCII letter are dropped. An incremental contest types
    // its exchange as digits, and "Fija" types it as a free exchange.
    void filtros() {
        QFETCH(int, tipo);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        QString s;
        for (QChar c : tecleado)
            if (const QChar r = FiltrarTeclaConcurso(c, TeclaConcurso(tipo)); !r.isNull())
                s += r;
        QCOMPARE(s, queda);
        QCOMPARE(TeclaIntercambio("Incremental"), TeclaConcurso::Digitos);
        QCOMPARE(TeclaIntercambio("Fija"), TeclaConcurso::Intercambio);
    }

    void pruebas_data() {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("mensajes");
        QTest::newRow("kHz empty") << "khz" << "" << QStringList{"Ingrese la frecuencia en KHZ!"};
        QTest::newRow("kHz below") << "khz" << "999" << QStringList{"999 KHz NO ES BANDA DE CONCURSO!"};
        QTest::newRow("kHz 1 MHz") << "khz" << "1000" << QStringList{};
        QTest::newRow("kHz 150 MHz") << "khz" << "150000" << QStringList{};
        QTest::newRow("kHz above") << "khz" << "150001" << QStringList{"150001 KHz NO ES BANDA DE CONCURSO!"};
        QTest::newRow("30 February") << "fecha" << "20240230" << QStringList{};
        QTest::newRow("day 32") << "fecha" << "20240132" << QStringList{QString::fromUtf8("Error en la fecha, día 32!")};
        QTest::newRow("month 13") << "fecha" << "20241301" << QStringList{"Error en la fecha, mes 13!"};
        QTest::newRow("six characters")
            << "fecha" << "202401"
            << QStringList{"Error en la fecha, el formato es AAAAMMDD!", QString::fromUtf8("Error en la fecha, día 0!")};
        QTest::newRow("24:60") << "hora" << "2460" << QStringList{"Error en la HORA 24!", "Error en los MINUTOS 60!"};
        QTest::newRow("09:60") << "hora" << "0960" << QStringList{"Error en los MINUTOS 60!"};
        QTest::newRow("short time") << "hora" << "123" << QStringList{"Error en la HORA, formato HHMM!"};
        QTest::newRow("good time") << "hora" << "2359" << QStringList{};
    }
    // Each check returns its messages, and an empty list means the text is accepted. kHz is
    // accepted from 1000 to 150000 inclusive. "20240230" passes, so the date check only limits the
    // day to 31 and the month to 12. More than one message can come back: "2460" gives both the
    // hour and the minute messages.
    void pruebas() {
        QFETCH(QString, caja);
        QFETCH(QString, texto);
        QFETCH(QStringList, mensajes);
        const QStringList m = caja == "khz" ? PruebaKHzConcurso(texto)
                              : caja == "fecha" ? PruebaFechaConcurso(texto)
                                                : PruebaHoraConcurso(texto);
        QCOMPARE(m, mensajes);
    }

    // Enter refuses a box that its check refuses; a good save updates the row, reloads the list
    // and selects the same row.
    void guardar() {
        // The first Enter is refused only for month 13. The dialog stays open, the date is
        // corrected, and the second Enter saves. Typing "lu9zz-z" keeps "LU9ZZZ", and "4a2" keeps
        // "42".
        ProgramaDePrueba t;
        tresQSOs(t);
        const long long id = t.filas("SELECT id FROM Tabla2 WHERE Estacion='K1AB'")[0][0].toLongLong();
        QString mensajes;
        int filaElegida = -1;
        QString idElegido;
        bool oculto = false;
        concurso::abrir(t, "C", [&](Form4 &f) {
            const auto r = editar(t, f, 1, [&](Form7 &e) {
                QCOMPARE(e.windowTitle(), QString("Edición de Registro #%1").arg(id));
                // Label11 shows the 1-based list position, here "2" for row 1, which the save
                // later uses to reselect the row.
                QCOMPARE(e.Label11->text(), QString("2"));
                e.Text2->clear();
                QTest::keyClicks(e.Text2, "lu9zz-z");
                e.Text6->clear();
                QTest::keyClicks(e.Text6, "4a2"); // letters are dropped in an incremental contest
                e.Text4->setText("20261301");
                e.Text3->setText("14250");
                QTest::keyClick(e.Text2, Qt::Key_Return);
                mensajes = t.dialogos().texts().join('|');
                QVERIFY(e.isVisible());
                e.Text4->setText("20260102");
                e.Combo1->setCurrentText("15m");
                QTest::keyClick(e.Text7, Qt::Key_Return);
                oculto = !e.isVisible();
            });
            QVERIFY(r.corrio);
            const QModelIndex i = f.ListView2->currentIndex();
            filaElegida = i.row();
            // Column 1 of the list model holds the row id, so the reselected row must be the same
            // QSO.
            idElegido = f.modelo->celda(i.row(), 1);
        });
        QCOMPARE(mensajes, QString("Error en la fecha, mes 13!"));
        QVERIFY(oculto);
        QCOMPARE(filaElegida, 1);
        QCOMPARE(idElegido, QString::number(id));
        // Mode, PvO and Nombre_Sat were not edited and must stay as they were.
        QCOMPARE(t.filas("SELECT Estacion, RSE, Fecha, Banda, Frecuencia, Modo, PvO, Nombre_Sat FROM Tabla2 WHERE id=?", {id})[0],
                 (QVariantList{"LU9ZZZ", "42", "20260102", "15m", "14250", "SSB", "C", "Incremental"}));
    }

    // Text that reaches a box by any way goes in as the same characters typed, and the checks
    // of "Guardar" see it so: a call without what the box refuses, a time that is not one refused.
    void textoQueLlega_data() { llegada::filasPorVia(); }
    // Each way of input must drop what the box refuses. In Text2, "lu9sxµ" keeps "LU9SX". In
    // Text5, "2a3x" keeps "23", which the save refuses as a bad HHMM time. After that, "1234x"
    // keeps "1234", and the second click saves.
    void textoQueLlega() {
        QFETCH(int, via);
        ProgramaDePrueba t;
        tresQSOs(t, "Fija");
        const long long id = t.filas("SELECT id FROM Tabla2 WHERE Estacion='G4XX'")[0][0].toLongLong();
        const auto v = llegada::Via(via);
        QStringList textos, mensajes;
        concurso::abrir(t, "C", [&](Form4 &f) {
            editar(t, f, 0, [&](Form7 &e) {
                textos << llegada::enCampo(e.Text2, v, "lu9sxµ") << llegada::enCampo(e.Text7, v, "ma/1?µ")
                       << llegada::enCampo(e.Text5, v, "2a3x");
                e.Text3->setText("14050");
                // The message log is cleared so that mensajes holds only the first click's
                // messages.
                t.dialogos().clear();
                e.Command1->click();
                mensajes = t.dialogos().texts();
                textos << llegada::enCampo(e.Text5, v, "1234x");
                e.Command1->click();
            });
        });
        QCOMPARE(textos, (QStringList{"LU9SX", "MA1?", "23", "1234"}));
        QCOMPARE(mensajes, QStringList{"Error en la HORA, formato HHMM!"});
        QCOMPARE(t.filas("SELECT Estacion, RSR, Hora FROM Tabla2 WHERE id=?", {id})[0],
                 (QVariantList{"LU9SX", "MA1?", "1234"}));
    }

    // Stored values longer than the boxes' typing limits come back whole, and a save with
    // nothing edited leaves the row as it was; the next opening types to the limits again.
    void guardarSinEditar() {
        // The rows are inserted straight into the base, past the boxes' typing limits. The older
        // row (list row 1) holds values longer than those limits. The newer row (list row 0) holds
        // a kHz, date and time that its checks refuse. "Nombre Log" is quoted because the column
        // name has a space.
        ProgramaDePrueba t;
        concurso::fila(t, "C", "Fija");
        const QString insertar = "INSERT INTO Tabla2 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, "
                                 "\"Nombre Log\", Frecuencia, PvO, Nombre_Sat) VALUES (?,?,?,?,?,?,?,?,'C',?,'C','Fija')";
        t->base().ejecutar(insertar, {"CW", "40m", "LU1ABC/QRP/MM/X", "PA/LU1ABC/QRP", "20260101", "1000", "1234567",
                                      "ABCDEFGH", "7010"});
        t->base().ejecutar(insertar, {"CW", "70cm", "LU1AA", "W1AW", "202601011", "10000", "1", "2", "1296100"});
        const QString columnas = "SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, \"Nombre Log\", "
                                 "Frecuencia, PvO, Nombre_Sat FROM Tabla2 WHERE Modo<>'' ORDER BY id";
        // The snapshot skips rows with an empty Modo, and it must still be equal after both
        // openings.
        const auto antes = t.filas(columnas);
        QStringList largos, cortos;
        QString tecleado;
        concurso::abrir(t, "C", [&](Form4 &f) {
            // The list shows the newest first.
            editar(t, f, 1, [&](Form7 &e) {
                for (QLineEdit *c : {e.Text1, e.Text2, e.Text6, e.Text7})
                    largos << c->text();
                e.Command1->click();
            });
            editar(t, f, 0, [&](Form7 &e) {
                for (QLineEdit *c : {e.Text3, e.Text4, e.Text5})
                    cortos << c->text();
                t.dialogos().clear();
                e.Command1->click(); // its checks refuse the kHz, date and time as they are
                e.Text6->clear();
                e.Text6->setFocus();
                // Typing eight digits keeps six, so Text6 limits typing to six characters while a
                // longer stored value still shows whole.
                QTest::keyClicks(e.Text6, "12345678");
                tecleado = e.Text6->text();
                e.reject();
            });
        });
        QCOMPARE(largos, (QStringList{"LU1ABC/QRP/MM/X", "PA/LU1ABC/QRP", "1234567", "ABCDEFGH"}));
        QCOMPARE(cortos, (QStringList{"1296100", "202601011", "10000"}));
        QCOMPARE(t.dialogos().texts().value(0), QString("1296100 KHz NO ES BANDA DE CONCURSO!"));
        QCOMPARE(tecleado, QString("123456"));
        QCOMPARE(t.filas(columnas), antes);
    }

    // A band outside the list is kept; a position past the reloaded list selects nothing.
    void bandaFueraDeLista() {
        // The row has mode DG and an empty band, which the band list cannot show. Typing "x" after
        // "BA" gives "BAX", and the empty band is saved unchanged.
        ProgramaDePrueba t;
        concurso::fila(t, "C", "Fija");
        concurso::fila(t, "C", "Fija", "DG", "", "W1AW", "20260101", "1000", "BA", "SF");
        bool seleccion = true;
        concurso::abrir(t, "C", [&](Form4 &f) {
            editar(t, f, 0, [&](Form7 &e) {
                QTest::keyClicks(e.Text6, "x");
                e.Text3->setText("7000");
                // A position of 5 is past the one-row list, so nothing is selected after the
                // reload.
                e.Label11->setText("5");
                e.Command1->click();
            });
            seleccion = f.ListView2->currentIndex().isValid();
        });
        QVERIFY(!seleccion);
        QCOMPARE(t.filas("SELECT Banda, RSE FROM Tabla2 WHERE Modo='DG'")[0], (QVariantList{"", "BAX"}));
    }

    // With No to the question the editor still closes. The question quotes the edited Text2, not
    // the stored call. With Yes, row 0 (G4XX) is deleted, and two rows remain in the list.
    void eliminar() {
        ProgramaDePrueba t;
        tresQSOs(t);
        int filas = 0;
        concurso::abrir(t, "C", [&](Form4 &f) {
            t.dialogos().answers = {MsgResult::No};
            editar(t, f, 0, [&](Form7 &e) {
                e.Text2->setText("CAMBIADO");
                e.Command2->click();
                QVERIFY(!e.isVisible());
            });
            t.dialogos().answers = {MsgResult::Yes};
            editar(t, f, 0, [&](Form7 &e) { e.Command2->click(); });
            filas = f.modelo->rowCount();
        });
        const auto &shown = t.dialogos().shown;
        QCOMPARE(shown.at(0).text, QString("Elimina el QSO con CAMBIADO?"));
        QCOMPARE(shown.at(0).style, MsgStyle::Question);
        QCOMPARE(filas, 2);
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2 WHERE Estacion IN ('G4XX', 'CAMBIADO')")[0][0].toInt(), 0);
    }

    // Esc closes and unloads the editor without writing.
    void escape() {
        // Esc closes the editor. QTRY_VERIFY keeps polling until Form7 is unloaded, and the row
        // must still hold G4XX, since the edit was never saved.
        ProgramaDePrueba t;
        tresQSOs(t);
        bool descargado = false;
        concurso::abrir(t, "C", [&](Form4 &f) {
            editar(t, f, 0, [&](Form7 &e) {
                e.Text2->setText("CAMBIADO");
                QTest::keyClick(e.Text2, Qt::Key_Escape);
            });
            QTRY_VERIFY(!t->form7Cargado());
            descargado = true;
        });
        QVERIFY(descargado);
        QCOMPARE(t.filas("SELECT count(*) FROM Tabla2 WHERE Estacion='G4XX'")[0][0].toInt(), 1);
    }
};

// QTEST_MAIN runs every private slot of TstForm7, and each _data slot feeds the test of the same
// name.
QTEST_MAIN(TstForm7)
#include "tst_form7.moc"

// The contest window in CW and phone: function keys and macros handed to the keyer, ESM in RUN
// and S&P, the automatic CQ, the stop, the manual key, the macro editor, keyboard sending, the
// mode change and the voice CQ, driven with keys on the real window.
#include "AbrirConcurso.h"
#include "Llegada.h"
#include "contest/AjustesCW.h"
#include "contest/Form20.h"
#include "contest/Form22.h"
#include "contest/ManipuladorCW.h"
#include "mainwindow/LlamadorCQ.h"
#include "settings/Form2.h"
#include "settings/PTT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace concurso;

namespace {

void tecla(QWidget *w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, Qt::Key(k), m); }
void escribir(QLineEdit *campo, const QString &texto) {
    campo->setFocus();
    QTest::keyClicks(campo, texto);
}

// A contest window in CW on the keying port ttyS0 (DTR).
void prepararCW(ProgramaDePrueba &t) { t.escribir("varCW.cfg", "ttyS0\r\n1\r\n"); }
void aCW(Form4 &f) {
    f.Timer1_Timer(); // the clock's date and time at once
    f.Combo1->setCurrentText("CW");
    f.Corresponsal->setFocus();
}

// The keyer holds back what is handed to it while the manual key is down: the text can be read.
// On a loaded machine the contest window's deactivation, which lets the key go, can come after the
// key was pressed: the key is pressed again until it stays down.
void retener(ProgramaDePrueba &t) {
    for (int vez = 0; vez < 50; ++vez) {
        QTRY_VERIFY_WITH_TIMEOUT(!t->manipulador().enviando(), 30000); // the key is refused while sending
        t->manipulador().ManipuladorAbajo();
        QTRY_VERIFY_WITH_TIMEOUT(t.puertos().dtr("ttyS0") || !t->manipulador().enviando(), 30000);
        QTest::qWait(100);
        if (t.puertos().dtr("ttyS0") && t->manipulador().enviando())
            return;
    }
    QFAIL("the manual key never stayed down");
}
QString entregado(ProgramaDePrueba &t) { return t->manipulador().TextoCW(); }
void soltar(ProgramaDePrueba &t) {
    t->manipulador().ponerTextoCW(QString());
    t->manipulador().ManipuladorArriba();
    QTRY_VERIFY_WITH_TIMEOUT(!t->manipulador().enviando(), 30000);
}

// Runs accion on the modal window named nombre once it is up.
void enModal(const QString &nombre, std::function<void(QDialog *)> accion) {
    auto *sondeo = new QTimer;
    sondeo->setInterval(10);
    QObject::connect(sondeo, &QTimer::timeout, [sondeo, nombre, accion] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != nombre)
            return;
        sondeo->stop();
        sondeo->deleteLater();
        accion(d);
    });
    sondeo->start();
}

QColor fondo(QWidget *w) { return w->palette().color(QPalette::Window); }
int resaltada(Form4 &f) {
    for (int i = 0; i < 7; ++i)
        if (fondo(f.macros[i]) == QColor(255, 192, 128))
            return i;
    return -1;
}

int qsos(ProgramaDePrueba &t, const QString &concurso) {
    return int(t.filas("SELECT id FROM Tabla2 WHERE \"Nombre Log\"=? AND Modo<>''", {concurso}).size());
}

} // namespace

class TstForm4CW : public QObject {
    Q_OBJECT
private slots:
    void teclasDeFuncionEntreganLasMacros_data();
    void teclasDeFuncionEntreganLasMacros();
    void f3ConSenalCorregidaGuardaPrimero();
    void esmEnRun();
    void esmEnSyP();
    void cqAutomatico();
    void escDetieneEnMedioDeUnaRaya();
    void teclasDeVelocidadEspacioF8CtrlW();
    void manipuladorManualConFlechaAbajo();
    void editorDeMacros();
    void macroQueLlega_data();
    void macroQueLlega();
    void focoTrasEditorDeMacros_data();
    void focoTrasEditorDeMacros();
    void transmisionPorTeclado();
    void tecladoQueLlega_data();
    void tecladoQueLlega();
    void cambioDeModo();
    void llamadorDeVoz();
    void salirYTerminarMientrasEnvia();
};

void TstForm4CW::teclasDeFuncionEntreganLasMacros_data() {
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("cortos");
    QTest::addColumn<QString>("texto");
    QTest::newRow("F1") << int(Qt::Key_F1) << true << "CQ LU1AA LU1AA >>TEST<<";
    QTest::newRow("F2") << int(Qt::Key_F2) << true << "W1AW >> 5NN << TT7 TT7";
    QTest::newRow("F2 sin cortos") << int(Qt::Key_F2) << false << "W1AW >> 599 << 007 007";
    QTest::newRow("F4") << int(Qt::Key_F4) << true << "LU1AA";
    QTest::newRow("F5") << int(Qt::Key_F5) << true << "W1AW";
    QTest::newRow("F6") << int(Qt::Key_F6) << true << "AGN";
    QTest::newRow("F7") << int(Qt::Key_F7) << true << "NR?";
}

void TstForm4CW::teclasDeFuncionEntreganLasMacros() {
    QFETCH(int, tecla);
    QFETCH(bool, cortos);
    QFETCH(QString, texto);
    ProgramaDePrueba t;
    prepararCW(t);
    QString visto;
    int velocidad = 0;
    const auto r = crear(t, "M", "Incremental", [&](Form4 &f) {
        aCW(f);
        f.RSE->setText("7");
        f.Check5->setChecked(cortos);
        escribir(f.Corresponsal, "w1aw");
        f.RSE->setText("7"); // the call field's change leaves it; set again as typed
        retener(t);
        ::tecla(f.Corresponsal, tecla);
        visto = entregado(t);
        velocidad = t->VelocidadCW;
        soltar(t);
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(visto, texto);
    QCOMPARE(velocidad, 20);
}

void TstForm4CW::f3ConSenalCorregidaGuardaPrimero() {
    ProgramaDePrueba t;
    prepararCW(t);
    QString visto, rse, call;
    int guardados = 0;
    const auto r = crear(t, "F3", "Incremental", [&](Form4 &f) {
        aCW(f);
        t->SenalESM = "W1AX"; // the exchange went to a call since corrected
        t->SerieESM = "1";
        escribir(f.Corresponsal, "w1aw");
        t->SenalESM = "W1AX";
        escribir(f.RSR, "5");
        retener(t);
        tecla(f.RSR, Qt::Key_F3);
        visto = entregado(t);
        guardados = qsos(t, "F3");
        call = f.Corresponsal->text();
        rse = f.RSE->text();
        soltar(t);
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(visto, QString("W1AW TU"));
    QCOMPARE(guardados, 1);
    QVERIFY(call.isEmpty());
    QCOMPARE(rse, QString("2"));
}

void TstForm4CW::esmEnRun() {
    ProgramaDePrueba t;
    prepararCW(t);
    QStringList textos;
    QList<int> resaltes;
    QStringList focos;
    int guardados = 0;
    bool acq = true;
    const auto r = crear(t, "RUN", "Incremental", [&](Form4 &f) {
        aCW(f);
        f.ESM->setChecked(true);
        QVERIFY(f.RUN->isEnabled() && f.SYP->isEnabled() && f.Check9->isEnabled());
        resaltes << resaltada(f);
        f.Check9->setChecked(true);
        retener(t);
        tecla(f.Corresponsal, Qt::Key_Return); // empty: CQ
        textos << entregado(t);
        focos << f.focusWidget()->objectName();
        t->manipulador().ponerTextoCW(QString());
        escribir(f.Corresponsal, "w1aw");
        tecla(f.Corresponsal, Qt::Key_Return); // call: call and exchange
        textos << entregado(t);
        focos << f.focusWidget()->objectName();
        t->manipulador().ponerTextoCW(QString());
        escribir(f.RSR, "5");
        resaltes << resaltada(f);
        tecla(f.RSR, Qt::Key_Return); // both: TU, stored
        textos << entregado(t);
        focos << f.focusWidget()->objectName();
        guardados = qsos(t, "RUN");
        acq = f.Check9->isChecked() || f.TimerACQ->isActive();
        soltar(t);
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(textos, (QStringList{"CQ LU1AA LU1AA >>TEST<<", "W1AW  >> 5NN << TT1 TT1", "TU"}));
    QCOMPARE(focos, (QStringList{"Corresponsal", "RSR", "Corresponsal"}));
    QCOMPARE(resaltes, (QList<int>{0, 2}));
    QCOMPARE(guardados, 1);
    QVERIFY(!acq);
}

void TstForm4CW::esmEnSyP() {
    ProgramaDePrueba t;
    prepararCW(t);
    QStringList textos;
    QList<int> resaltes;
    int guardados = 0;
    bool runTrasF1 = false;
    const auto r = crear(t, "SYP", "Incremental", [&](Form4 &f) {
        aCW(f);
        f.ESM->setChecked(true);
        f.SYP->setChecked(true);
        resaltes << resaltada(f);
        QVERIFY(!f.Check9->isEnabled());
        retener(t);
        escribir(f.Corresponsal, "w1aw");
        tecla(f.Corresponsal, Qt::Key_Return); // call only: own call
        textos << entregado(t);
        t->manipulador().ponerTextoCW(QString());
        escribir(f.RSR, "5");
        resaltes << resaltada(f);
        tecla(f.RSR, Qt::Key_Return); // both: the exchange, then the QSO is stored
        textos << entregado(t);
        t->manipulador().ponerTextoCW(QString());
        guardados = qsos(t, "SYP");
        tecla(f.Corresponsal, Qt::Key_Return); // empty: the remembered exchange again
        textos << entregado(t);
        t->manipulador().ponerTextoCW(QString());
        tecla(f.Corresponsal, Qt::Key_F1); // F1 selects RUN first
        runTrasF1 = f.RUN->isChecked();
        soltar(t);
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(textos, (QStringList{"LU1AA", "W1AW >> 5NN << TT1 TT1", "W1AW 5NN 1"}));
    QCOMPARE(resaltes, (QList<int>{3, 1}));
    QCOMPARE(guardados, 1);
    QVERIFY(runTrasF1);
}

void TstForm4CW::cqAutomatico() {
    ProgramaDePrueba t;
    prepararCW(t);
    QString tras1, tras2;
    bool activoTrasFin = false;
    const auto r = crear(t, "ACQ", "Incremental", [&](Form4 &f) {
        aCW(f);
        f.ESM->setChecked(true);
        f.Check9->setChecked(true);
        QVERIFY(f.TimerACQ->isActive());
        QCOMPARE(f.TimerACQ->interval(), 4000);
        retener(t);
        f.TimerACQ_Timer(); // while the keyer is busy: nothing queued
        tras1 = entregado(t);
        soltar(t);
        t->form4().HScroll1->setValue(40);
        f.TimerACQ_Timer(); // idle: the CQ goes out
        QVERIFY(t->manipulador().enviando());
        tras2 = entregado(t);
        f.TimerACQ_Timer(); // a tick while it is sent queues no second CQ
        QVERIFY(entregado(t).count("LU1AA") <= 2);
        QTRY_VERIFY_WITH_TIMEOUT(!t->manipulador().enviando(), 20000);
        QTRY_VERIFY(f.Check3->isEnabled());
        activoTrasFin = f.TimerACQ->isActive() && f.TimerACQ->remainingTime() > 3000;
        // Typing a call stops it; Esc stops it but keeps the box ticked.
        escribir(f.Corresponsal, "w");
        QVERIFY(!f.TimerACQ->isActive());
        f.Corresponsal->clear();
        QVERIFY(f.TimerACQ->isActive());
        tecla(f.Corresponsal, Qt::Key_Escape);
        QVERIFY(!f.TimerACQ->isActive());
        QVERIFY(f.Check9->isChecked());
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(tras1.isEmpty());
    QVERIFY(activoTrasFin);
}

void TstForm4CW::escDetieneEnMedioDeUnaRaya() {
    ProgramaDePrueba t;
    prepararCW(t);
    bool lineaArriba = false, controles = false, vacio = false;
    int barra = 0;
    int cambiosTras = -1, cambios = 0;
    QString eco;
    const auto r = crear(t, "ESC", "Incremental", [&](Form4 &f) {
        aCW(f);
        f.HScroll1->setValue(10); // dahs of 360 ms
        tecla(f.Corresponsal, Qt::Key_F6); // AGN: VelocidadCW 10
        tecla(f.Corresponsal, Qt::Key_PageDown);
        QVERIFY(!f.Combo3->isEnabled() && !f.Check3->isEnabled() && !f.Check4->isEnabled());
        // Wait for the dah of A.
        QTRY_VERIFY_WITH_TIMEOUT(t.puertos().eventsOf("DTR").size() >= 4, 3000);
        QTest::qWait(100);
        tecla(f.Corresponsal, Qt::Key_Escape);
        lineaArriba = !t.puertos().dtr("ttyS0");
        controles = f.Combo3->isEnabled() && f.Check3->isEnabled() && f.Check4->isEnabled();
        vacio = t->manipulador().TextoCW().isEmpty() && !t->manipulador().enviando() && !t->DetenerCW;
        barra = f.HScroll1->value();
        cambios = int(t.puertos().eventsOf("DTR").size());
        QTest::qWait(500);
        cambiosTras = int(t.puertos().eventsOf("DTR").size());
        eco = f.Label10->text();
        QVERIFY(f.Image1->isHidden());
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(lineaArriba);
    QVERIFY(controles);
    QVERIFY(vacio);
    QCOMPARE(barra, 10);
    QCOMPARE(cambiosTras, cambios);
    QVERIFY(eco.startsWith("A"));
    QVERIFY(!eco.contains("N"));
}

void TstForm4CW::teclasDeVelocidadEspacioF8CtrlW() {
    ProgramaDePrueba t;
    prepararCW(t);
    QList<int> velocidades;
    QString label, foco1, foco2, call;
    const auto r = crear(t, "TECLAS", "Incremental", [&](Form4 &f) {
        aCW(f);
        f.HScroll1->setValue(39);
        tecla(f.Corresponsal, Qt::Key_PageDown);
        velocidades << f.HScroll1->value();
        tecla(f.Corresponsal, Qt::Key_PageDown); // at 40 nothing changes
        velocidades << f.HScroll1->value();
        label = f.LabelVel->text();
        f.HScroll1->setValue(11);
        tecla(f.Corresponsal, Qt::Key_PageUp);
        velocidades << f.HScroll1->value();
        tecla(f.Corresponsal, Qt::Key_PageUp); // at 10 nothing changes
        velocidades << f.HScroll1->value();
        QCOMPARE(t->manipulador().velocidad(), 10);
        QCOMPARE(t->AjusteVelocidadCW, 70);
        escribir(f.Corresponsal, "w1aw");
        tecla(f.Corresponsal, Qt::Key_Space);
        foco1 = f.focusWidget()->objectName();
        tecla(f.RSR, Qt::Key_Space);
        foco2 = f.focusWidget()->objectName();
        QVERIFY(f.RSR->text().isEmpty());
        tecla(f.Corresponsal, Qt::Key_F8);
        QVERIFY(f.ListView2->isVisible());
        // W alone is a letter; with Ctrl it empties the call field.
        tecla(f.Corresponsal, Qt::Key_W);
        QCOMPARE(f.Corresponsal->text(), QString("W1AWW"));
        tecla(f.RSE, Qt::Key_W, Qt::ControlModifier);
        call = f.Corresponsal->text();
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.Corresponsal));
        // A Ctrl whose key-up a modal window took does not stay held.
        QTest::keyPress(f.Corresponsal, Qt::Key_Control);
        QVERIFY(t->CtrlPresionado);
        tecla(f.Corresponsal, Qt::Key_W);
        QCOMPARE(f.Corresponsal->text(), QString("W"));
        QVERIFY(!t->CtrlPresionado);
        f.Corresponsal->clear();
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(velocidades, (QList<int>{40, 40, 10, 10}));
    QCOMPARE(label, QString("Vel 40 ppm"));
    QCOMPARE(foco1, QString("RSR"));
    QCOMPARE(foco2, QString("Corresponsal"));
    QVERIFY(call.isEmpty());
}

void TstForm4CW::manipuladorManualConFlechaAbajo() {
    ProgramaDePrueba t;
    prepararCW(t);
    QStringList estados;
    const auto r = crear(t, "MANUAL", "Incremental", [&](Form4 &f) {
        aCW(f);
        f.Check4->setChecked(true); // RTS
        QTest::keyPress(f.Corresponsal, Qt::Key_Down);
        QTRY_VERIFY(t.puertos().rts("ttyS0"));
        QTRY_VERIFY(f.Image1->isVisible());
        estados << QString(f.Combo3->isEnabled() ? "libre" : "bloqueado");
        QTest::keyPress(f.Corresponsal, Qt::Key_Down, Qt::NoModifier, -1); // held: repeat
        QTest::qWait(50);
        QVERIFY(t.puertos().rts("ttyS0"));
        QTest::keyRelease(f.Corresponsal, Qt::Key_Down);
        QTRY_VERIFY(!t.puertos().rts("ttyS0"));
        QTRY_VERIFY(f.Combo3->isEnabled());
        QTRY_VERIFY(f.Image1->isHidden());
        QVERIFY(!t.puertos().dtr("ttyS0"));
        // In phone the Down arrow keys nothing.
        f.Combo1->setCurrentText("SSB");
        const int antes = int(t.puertos().eventsOf("RTS").size());
        QTest::keyPress(f.Corresponsal, Qt::Key_Down);
        QTest::keyRelease(f.Corresponsal, Qt::Key_Down);
        QTest::qWait(30);
        estados << QString::number(t.puertos().eventsOf("RTS").size() - antes);
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(estados, (QStringList{"bloqueado", "0"}));
}

void TstForm4CW::editorDeMacros() {
    ProgramaDePrueba t;
    prepararCW(t);
    const QByteArray defecto = "macro1=CQ #MISD# #MISD# >>TEST<<\r\nmacro2=#SUSD# >>#RST#<< #SERIE# #SERIE#\r\n"
                               "macro3=TU\r\nmacro4=#MISD#\r\nmacro5=#SUSD#\r\nmacro6=AGN\r\nmacro7=NR?\r\n";
    QByteArray trasAceptar, trasCancelar, trasPanico;
    QString enMemoria, leyenda, f6, banda;
    int velocidad = 0;
    bool pasos = false;
    const auto r = crear(t, "EDITOR", "Incremental", [&](Form4 &f) {
        aCW(f);
        f.Combo2->setCurrentText("40m");
        f.HScroll1->setValue(33);
        // Aceptar: the boxes are stored and written.
        enModal("Form20", [&](QDialog *d) {
            auto *e = static_cast<Form20 *>(d);
            leyenda = e->Label2[1]->text() + "|" + e->Label3[1]->text() + "|" + e->Label2[6]->text() + "|" +
                      e->Label3[7]->text();
            pasos = e->Label2[5] == nullptr;
            e->Text1[5]->setText("QRZ? €");
            e->Text1[0]->setText("CQ TEST #MISD# ñ");
            e->Command1->click();
        });
        f.Command5->click();
        trasAceptar = t.leer("macros_concurso_3.cfg");
        enMemoria = t->TextoMacro[0];
        velocidad = f.HScroll1->value();
        banda = f.Combo2->currentText();
        // Cancelar keeps what the file holds, even when the boxes were changed.
        enModal("Form20", [&](QDialog *d) {
            static_cast<Form20 *>(d)->Text1[2]->setText("NO");
            static_cast<Form20 *>(d)->Command2->click();
        });
        f.Command5->click();
        trasCancelar = t.leer("macros_concurso_3.cfg");
        // The panic button writes the defaults and stays open; Esc then closes.
        enModal("Form20", [&](QDialog *d) {
            static_cast<Form20 *>(d)->Command3->click();
            trasPanico = t.leer("macros_concurso_3.cfg");
            f6 = static_cast<Form20 *>(d)->Text1[5]->text();
            QVERIFY(d->isVisible());
            QTest::keyClick(static_cast<Form20 *>(d)->Text1[0], Qt::Key_Escape);
        });
        f.Command5->click();
        QVERIFY(!t->MacrosEditadas);
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(leyenda, QString("Mi Señal Distintiva:|#MISD#|Subir velocidad 4ppm:|<"));
    QVERIFY(pasos);
    QByteArray esperado = defecto;
    esperado.replace("macro1=CQ #MISD# #MISD# >>TEST<<", "macro1=CQ TEST #MISD# \xf1");
    esperado.replace("macro6=AGN", "macro6=QRZ? \x80");
    QCOMPARE(trasAceptar, esperado);
    QCOMPARE(enMemoria, QString("CQ TEST #MISD# ñ"));
    QCOMPARE(trasCancelar, esperado);
    QCOMPARE(trasPanico, defecto);
    QCOMPARE(f6, QString("AGN"));
    // The window's next activation after the editor changed nothing.
    QCOMPARE(velocidad, 33);
    QCOMPARE(banda, QString("40m"));
}

// A macro that reaches its box by any way is kept as the box shows it: a tab or a line break is
// no part of it, so the file keeps one line a macro.
void TstForm4CW::macroQueLlega_data() { llegada::filasPorVia(); }

void TstForm4CW::macroQueLlega() {
    QFETCH(int, via);
    ProgramaDePrueba t;
    prepararCW(t);
    QString caja, enMemoria;
    const auto r = crear(t, "EDITOR", "Incremental", [&](Form4 &f) {
        aCW(f);
        enModal("Form20", [&](QDialog *d) {
            auto *e = static_cast<Form20 *>(d);
            caja = llegada::enCampo(e->Text1[0], llegada::Via(via), QString::fromUtf8("CQ\tTEST\r\n#MISD# ñ"));
            e->Command1->click();
        });
        f.Command5->click();
        enMemoria = t->TextoMacro[0];
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(caja, QString::fromUtf8("CQTEST#MISD# ñ"));
    QCOMPARE(enMemoria, caja);
    QCOMPARE(t.leer("macros_concurso_3.cfg").split('\n').value(0), QByteArray("macro1=CQTEST#MISD# \xf1\r"));
}

// However the editor closes, the focus is back on the call field, not on the button that
// opened it: the next typed characters go into the call.
void TstForm4CW::focoTrasEditorDeMacros_data() {
    QTest::addColumn<QString>("cierre");
    QTest::newRow("Aceptar") << "Aceptar";
    QTest::newRow("Cancelar") << "Cancelar";
    QTest::newRow("Esc") << "Esc";
}

void TstForm4CW::focoTrasEditorDeMacros() {
    QFETCH(QString, cierre);
    ProgramaDePrueba t;
    prepararCW(t);
    QString foco; // read while the window exists: it is unloaded once the contest is left
    QString llamada;
    bool cerrado = false;
    const auto r = crear(t, "FOCO", "Incremental", [&](Form4 &f) {
        aCW(f);
        f.Timer2_Timer(); // the CW panel with its "Editar Macros" button
        QVERIFY(f.Command5->isVisible());
        enModal("Form20", [&](QDialog *d) {
            auto *e = static_cast<Form20 *>(d);
            if (cierre == "Aceptar")
                e->Command1->click();
            else if (cierre == "Cancelar")
                e->Command2->click();
            else
                QTest::keyClick(e->Text1[0], Qt::Key_Escape);
            cerrado = !d->isVisible();
        });
        QTest::mouseClick(f.Command5, Qt::LeftButton); // the click gives the button the focus
        foco = f.focusWidget() ? f.focusWidget()->objectName() : QString("ninguno");
        if (f.focusWidget())
            QTest::keyClicks(f.focusWidget(), "lu1");
        llamada = f.Corresponsal->text();
        f.Corresponsal->clear();
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(cerrado);
    QCOMPARE(foco, QString("Corresponsal"));
    QCOMPARE(llamada, QString("LU1"));
}

void TstForm4CW::transmisionPorTeclado() {
    ProgramaDePrueba t;
    prepararCW(t);
    QString enviado, queda, caja, velocidadTras;
    bool cerrado = false;
    const auto r = crear(t, "TECLADO", "Incremental", [&](Form4 &f) {
        aCW(f);
        f.HScroll1->setValue(40);
        f.HScroll1->setValue(25);
        enModal("Form22", [&](QDialog *d) {
            auto *k = static_cast<Form22 *>(d);
            // The contest window lets the manual key go when it loses the keyboard: the key is
            // held only once that has happened, or the keyer would take what it holds back.
            QVERIFY(QTest::qWaitForWindowActive(k));
            QCOMPARE(k->windowTitle(), QString("Tx por teclado"));
            k->Text1->setFocus();
            QTest::keyClicks(k->Text1, "cq test");
            retener(t);
            QTest::keyClick(k->Text1, Qt::Key_Return);
            enviado = t->manipulador().TextoCW();
            caja = k->Text1->text();
            soltar(t);
            QTest::keyClick(k->Text1, Qt::Key_Return); // sends
            QTRY_VERIFY(t->manipulador().enviando());
            QTest::keyClick(k->Text1, Qt::Key_Escape);
            queda = t->manipulador().TextoCW();
            cerrado = !t->manipulador().enviando();
        });
        tecla(f.Corresponsal, Qt::Key_F9);
        velocidadTras = QString::number(f.HScroll1->value());
        QVERIFY(!t->TecladoCWCerrado);
        QVERIFY(!t.puertos().dtr("ttyS0"));
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(enviado, QString("cq test"));
    QCOMPARE(caja, QString("cq test"));
    QVERIFY(queda.isEmpty());
    QVERIFY(cerrado);
    QCOMPARE(velocidadTras, QString("25")); // the activation after Esc left the speed alone
}

// Text that reaches the keyboard-sending box by any way is sent as the box shows it: a tab or a
// line break is no part of what the keyer gets.
void TstForm4CW::tecladoQueLlega_data() { llegada::filasPorVia(); }

void TstForm4CW::tecladoQueLlega() {
    QFETCH(int, via);
    ProgramaDePrueba t;
    prepararCW(t);
    QString caja, enviado;
    const auto r = crear(t, "TECLADO", "Incremental", [&](Form4 &f) {
        aCW(f);
        enModal("Form22", [&](QDialog *d) {
            auto *k = static_cast<Form22 *>(d);
            QVERIFY(QTest::qWaitForWindowActive(k)); // the contest window has let the key go
            caja = llegada::enCampo(k->Text1, llegada::Via(via), QString::fromUtf8("cq\ttest\r\nde ñ"));
            retener(t);
            QTest::keyClick(k->Text1, Qt::Key_Return);
            enviado = entregado(t);
            soltar(t);
            QTest::keyClick(k->Text1, Qt::Key_Escape);
        });
        tecla(f.Corresponsal, Qt::Key_F9);
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(caja, QString::fromUtf8("cqtestde ñ"));
    QCOMPARE(enviado, caja);
}

void TstForm4CW::cambioDeModo() {
    ProgramaDePrueba t;
    prepararCW(t);
    fila(t, "MODOS", "Incremental");
    fila(t, "MODOS", "Incremental", "CW", "40m", "W1AW", "20261214", "1000", "12", "5");
    fila(t, "MODOS", "Incremental", "SSB", "40m", "K1ABC", "20261214", "1010", "3", "5");
    QString rseCW, rseSSB;
    bool paneles = false, duplicado = false, lineaArriba = false, esm = true, acq = true;
    const auto r = abrir(t, "MODOS", [&](Form4 &f) {
        f.Combo2->setCurrentText("40m");
        f.Combo1->setCurrentText("SSB");
        f.Combo1->setCurrentText("CW");
        rseCW = f.RSE->text();
        paneles = !f.Frame1->isHidden() && !f.Frame6->isHidden() && !f.Command5->isHidden() &&
                  f.Label13->isHidden() && f.sFondo->isHidden();
        escribir(f.Corresponsal, "w1aw");
        f.Combo1->setCurrentText("SSB");
        f.Combo1->setCurrentText("CW");
        duplicado = f.Label7->isVisible();
        f.Corresponsal->clear();
        // CW to SSB while sending: the line goes up at once.
        f.ESM->setChecked(true);
        f.Check9->setChecked(true);
        f.HScroll1->setValue(10);
        tecla(f.Corresponsal, Qt::Key_F6);
        QTRY_VERIFY(t.puertos().dtr("ttyS0"));
        f.Combo1->setCurrentText("SSB");
        lineaArriba = !t.puertos().dtr("ttyS0") && !t->manipulador().enviando();
        esm = f.ESM->isChecked();
        acq = f.TimerACQ->isActive();
        rseSSB = f.RSE->text();
        QVERIFY(f.Frame1->isHidden() && !f.Label13->isHidden());
        QVERIFY(f.Combo3->isEnabled());
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(rseCW, QString("13"));
    QVERIFY(paneles);
    QVERIFY(duplicado);
    QVERIFY(lineaArriba);
    QVERIFY(!esm);
    QVERIFY(!acq);
    QCOMPARE(rseSSB, QString("4"));
}

void TstForm4CW::llamadorDeVoz() {
    ProgramaDePrueba t;
    FakeAudioPlayer &a = t.reproductor();
    LlenarListasPTT(t.p());
    SeleccionarPuertoPTT(t.p(), "ttyS1");
    t->form2().RTS->setChecked(true);
    t->form2().Label6->setText("/audio/cq.wav");
    bool clave = false, libre = false, escLibre = false, sinArchivo = false;
    int barra = -1;
    const auto r = crear(t, "VOZ", "Fija", [&](Form4 &f) {
        QTRY_VERIFY(!f.Label13->isHidden());
        tecla(f.Corresponsal, Qt::Key_F1);
        clave = t.puertos().rts("ttyS1") && a.calls.contains("play") &&
                a.calls.indexOf("play") < a.calls.size();
        a.position = 5000;
        emit a.positionChanged(5000);
        QCOMPARE(f.sPorcentaje->width(), f.sFondo->width() / 2);
        a.finish(true);
        libre = !t.puertos().rts("ttyS1");
        tecla(f.Corresponsal, Qt::Key_F1);
        QVERIFY(t.puertos().rts("ttyS1"));
        tecla(f.Corresponsal, Qt::Key_Escape);
        escLibre = !t.puertos().rts("ttyS1") && !a.playing;
        barra = f.sPorcentaje->width();
        // A missing file plays and keys nothing.
        a.unplayable << "/audio/cq.wav";
        tecla(f.Corresponsal, Qt::Key_F1);
        sinArchivo = !t.puertos().rts("ttyS1") && !a.playing;
        a.unplayable.clear();
        // Still playing when the window is left: released.
        tecla(f.Corresponsal, Qt::Key_F1);
        QVERIFY(t.puertos().rts("ttyS1"));
    });
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(clave);
    QVERIFY(libre);
    QVERIFY(escLibre);
    QCOMPARE(barra, 1);
    QVERIFY(sinArchivo);
    QVERIFY(!t.puertos().rts("ttyS1"));
    QVERIFY(!a.playing);
}

void TstForm4CW::salirYTerminarMientrasEnvia() {
    {
        ProgramaDePrueba t;
        prepararCW(t);
        const auto r = crear(t, "SALIR", "Incremental", [&](Form4 &f) {
            aCW(f);
            f.HScroll1->setValue(10);
            tecla(f.Corresponsal, Qt::Key_F1);
            QTRY_VERIFY(t.puertos().dtr("ttyS0"));
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(!t.puertos().dtr("ttyS0"));
        QVERIFY(!t->manipulador().enviando());
    }
    // The window unloaded, and then the program object destroyed, while the keyer sends.
    auto t = std::make_unique<ProgramaDePrueba>();
    prepararCW(*t);
    Form4 &f = (*t)->form4();
    (*t)->TextoMacro = MacrosPorDefecto();
    f.Form_Activate(); // opens ttyS0
    f.Combo1->setCurrentText("CW");
    f.HScroll1->setValue(10);
    f.macros_Click(0);
    QTRY_VERIFY((*t).puertos().dtr("ttyS0"));
    (*t)->descargarForm4();
    QVERIFY(!(*t).puertos().dtr("ttyS0"));
    QVERIFY(!(*t)->manipulador().enviando());
    Form4 &g = (*t)->form4();
    g.Form_Activate();
    g.Combo1->setCurrentText("CW");
    g.HScroll1->setValue(10);
    g.macros_Click(0);
    QTRY_VERIFY((*t).puertos().dtr("ttyS0"));
    t.reset(); // must neither hang nor touch what is gone
}

QTEST_MAIN(TstForm4CW)
#include "tst_form4cw.moc"

// The contest window driven through the program object and the manager, as the operator uses it.
#include "AbrirConcurso.h"
#include "contest/ListaConcurso.h"
#include "contestadmin/Form7.h"
#include "platform/Runtime.h"
#include "settings/Form2.h"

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

namespace {
void escribir(QLineEdit *campo, const QString &texto) {
    campo->setFocus();
    QTest::keyClicks(campo, texto);
}
void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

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

class TstForm4 : public QObject {
    Q_OBJECT
private slots:
    // A serial contest typed from the keyboard: rows, next serial, count, default frequency, focus.
    void serieDesdeElTeclado() {
        ProgramaDePrueba t;
        t->form2().Text3->setText("-3");
        QString rse1, rse2, rse3, label9, foco, fecha, hora, lcontrol;
        int filasLista = 0;
        QString idArriba;
        const auto r = crear(t, "CQ WW", "Incremental", [&](Form4 &f) {
            rse1 = f.RSE->text();
            f.Timer1_Timer();
            fecha = f.Fecha->text();
            hora = f.Hora->text();
            f.Combo1->setCurrentText("CW");
            f.Combo2->setCurrentText("20m");
            escribir(f.Corresponsal, "lu2abc");
            escribir(f.RSR, "15");
            enter(f.RSR);
            rse2 = f.RSE->text();
            lcontrol = f.lcontrol->text();
            foco = f.focusWidget() ? f.focusWidget()->objectName() : QString();
            f.Combo1->setCurrentText("SSB");
            escribir(f.Corresponsal, "w1aw");
            escribir(f.RSR, "7");
            enter(f.Corresponsal);
            rse3 = f.RSE->text();
            label9 = f.Label9->text();
            filasLista = f.modelo->rowCount();
            idArriba = f.modelo->celda(0, 9);
        });
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(rse1, QStringLiteral("1"));
        QCOMPARE(fecha, QStringLiteral("14/12/2026"));
        QCOMPARE(hora, QStringLiteral("12:00"));
        QCOMPARE(rse2, QStringLiteral("2"));
        QCOMPARE(rse3, QStringLiteral("3"));
        QCOMPARE(lcontrol, QStringLiteral("1"));
        QCOMPARE(foco, QStringLiteral("Corresponsal"));
        QCOMPARE(label9, QStringLiteral("2 QSOs"));
        QCOMPARE(filasLista, 2);
        QCOMPARE(idArriba, QStringLiteral("W1AW"));
        const auto filas = qsos(t, "CQ WW");
        QCOMPARE(filas.size(), 2);
        QCOMPARE(filas[0], (QStringList{"LU2ABC", "20m", "CW", "1", "15", "20261214", "1200", "LU1AA", "CQ WW",
                                        "", "14050", "CQ WW", "Incremental", ""}));
        QCOMPARE(filas[1][2], QStringLiteral("SSB"));
        QCOMPARE(filas[1][10], QStringLiteral("14200"));
        QVERIFY(!t->form4Cargado()); // left: unloaded
        QVERIFY(t.dialogos().texts().contains(" Sale del concurso?"));
    }
};

QTEST_MAIN(TstForm4)
#include "tst_form4.moc"

// The earlier QSOs with a call: the padded lines of the previous-QSOs window, their order, the
// matching of the typed call, the empty message, Ctrl+X and the "?" button, and Esc.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "../mainwindow/Principal.h"
#include "mainwindow/Form17.h"
#include "mainwindow/Menus.h"
#include "online/QSOsAnteriores.h"

#include <QThread>

namespace {
void qso(ProgramaDePrueba &t, const QString &log, const QString &miCall, const QString &estacion,
         const QString &banda, const QString &modo, const QString &fecha, const QString &hora) {
    t->base().ejecutar("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, \"Nombre Log\") "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {modo, banda, miCall, estacion, fecha, hora, log});
}

void poblar(ProgramaDePrueba &t) {
    qso(t, "Diario", "LU9ABC", "LU1ABC", "40m", "CW", "05/01/2025", "22:10:00");
    qso(t, "Diario", "LU9ABC", "LU1ABC", "20m", "SSB", "20/12/2024", "13:00:00");
    qso(t, "Diario", "LU9ABC/PORTABLE/P", "LU1ABCD", "", "FM", "03-02-2025", "08:05");
    qso(t, "Diario", "LU9ABC", "LU1AB", "2m", "FM", "01/01/2024", "00:00:00");
    qso(t, "Otro", "LU9ABC", "LU1ABC", "80m", "SSB", "01/01/2020", "10:00:00");
    t->base().ejecutar("INSERT INTO Tabla1 (\"Nombre Log\") VALUES ('Diario')");
}

QStringList lineas(const QListWidget *l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// Runs an action that opens the list window; once it runs its own loop, reads it and presses Esc.
bool abreLista(Form17 &v, const std::function<void()> &accionar, QStringList *vistas = nullptr) {
    bool abierta = false;
    QTimer espera;
    const int nivel = QThread::currentThread()->loopLevel();
    QObject::connect(&espera, &QTimer::timeout, [&] {
        if (!v.isVisible() || QThread::currentThread()->loopLevel() <= nivel)
            return;
        espera.stop();
        abierta = true;
        if (vistas)
            *vistas = lineas(v.List1);
        QTest::keyClick(v.List1, Qt::Key_Escape);
    });
    espera.start(5);
    accionar();
    espera.stop();
    return abierta;
}
} // namespace

class TstAnteriores : public QObject {
    Q_OBJECT
private slots:
    void formato() {
        // Each text padded to its width plus one, then joined by one blank.
        QCOMPARE(EncabezadoQSOsAnteriores(), "MiCall" + QString(11, ' ') + "SuCall" + QString(11, ' ') + "Banda  " +
                                                 "Modo   " + "Fecha    " + "Hora   ");
        QCOMPARE(LineaQSOAnterior("LU9ABC", "LU1ABC", "20m", "SSB", "20-12-2024", "13:00:00"),
                 QString("LU9ABC          |LU1ABC          |20m   |SSB   |20/12/2024|13:00:00"));
        // An empty band is blanks, a call longer than the column stays whole.
        QCOMPARE(LineaQSOAnterior("LU9ABC/PORTABLE/P", "X", "", "DVoice", "", ""),
                 QString("LU9ABC/PORTABLE/P|X               |      |DVoice||"));
    }

    // The current log's QSOs whose station begins with the call, oldest first; other logs and
    // header rows never appear.
    void lista() {
        ProgramaDePrueba t;
        poblar(t);
        t->NombreLogActual = "Diario";
        QCOMPARE(QSOsAnteriores(t.p(), "Diario", "lu1abc"),
                 QStringList({"LU9ABC          |LU1ABC          |20m   |SSB   |20/12/2024|13:00:00",
                              "LU9ABC          |LU1ABC          |40m   |CW    |05/01/2025|22:10:00",
                              "LU9ABC/PORTABLE/P|LU1ABCD         |      |FM    |03/02/2025|08:05"}));
        QCOMPARE(QSOsAnteriores(t.p(), "Diario", "LU1").size(), 4);
        QCOMPARE(QSOsAnteriores(t.p(), "Otro", "LU1ABC").size(), 1);
    }

    // "%" and "_" are characters of the call like any other.
    void comodines_data() {
        QTest::addColumn<QString>("senal");
        QTest::addColumn<int>("cantidad");
        QTest::newRow("guion bajo") << "LU_ABC" << 0;
        QTest::newRow("porcentaje") << "LU%" << 0;
        QTest::newRow("literal") << "LU_" << 1;
    }
    void comodines() {
        QFETCH(QString, senal);
        QFETCH(int, cantidad);
        ProgramaDePrueba t;
        poblar(t);
        qso(t, "Diario", "LU9ABC", "LU_X", "20m", "SSB", "01/01/2025", "10:00:00");
        QCOMPARE(QSOsAnteriores(t.p(), "Diario", senal).size(), cantidad);
    }

    // Ctrl+X in the call box with four or more characters shows the list, captioned with the call;
    // Esc hides it. With three characters Ctrl+X does nothing, the "?" button lists them.
    void ventana() {
        ProgramaDePrueba t;
        poblar(t);
        prueba::escribirConfig(t);
        CrearMenus(t.p(), t->form1());
        QVERIFY(prueba::arrancar(t));
        Form1 &f = t->form1();
        prueba::escribir("LU1ABC");
        QStringList vistas;
        QVERIFY(abreLista(t->form17(), [&] { prueba::tecla(Qt::Key_X, Qt::ControlModifier); }, &vistas));
        QCOMPARE(vistas.size(), 4);
        QCOMPARE(vistas[0], EncabezadoQSOsAnteriores());
        QCOMPARE(vistas[1], QString("LU9ABC          |LU1ABC          |20m   |SSB   |20/12/2024|13:00:00"));
        QCOMPARE(t->form17().windowTitle(), QString("LU1ABC"));
        QVERIFY(!t->form17().isVisible());
        QCOMPARE(f.Corresponsal->text(), QString("LU1ABC"));
        QVERIFY(t.dialogos().shown.isEmpty());

        f.Corresponsal->setText("LU1");
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.Corresponsal->setFocus();
        QVERIFY(!abreLista(t->form17(), [&] { prueba::tecla(Qt::Key_X, Qt::ControlModifier); }));
        QVERIFY(t.dialogos().shown.isEmpty());
        QVERIFY(abreLista(t->form17(), [&] { QTest::mouseClick(f.Command7, Qt::LeftButton); }, &vistas));
        QCOMPARE(vistas.size(), 5);
    }

    // No QSO: the exclamation message and no window, though the list already holds its header.
    void sinQSOs() {
        ProgramaDePrueba t;
        poblar(t);
        prueba::escribirConfig(t);
        Form1 &f = prueba::cargar(t);
        f.Timer2_Timer();
        f.Corresponsal->setText("LU2XYZ");
        QVERIFY(!abreLista(t->form17(), [&] { f.Command7_Click(); }));
        QCOMPARE(t.dialogos().texts(), QStringList({"Sin QSOs con LU2XYZ"}));
        QCOMPARE(t.dialogos().shown.last().style, MsgStyle::Exclamation);
        QCOMPARE(lineas(t->form17().List1), QStringList({EncabezadoQSOsAnteriores()}));
    }
};

QTEST_MAIN(TstAnteriores)
#include "tst_anteriores.moc"

// The real message boxes and save dialog of the platform layer, driven while they are open:
// the Yes/No mnemonics, a box as wide as its title, and the extension a save dialog adds.
#include "platform/AbrirYGuardar.h"
#include "platform/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
// Runs `paso` on the first modal window of type T that shows up while `abrir` runs; a window
// still open afterwards is closed so the test never blocks.
template <typename T>
bool enModal(const std::function<void(T *)> &paso, const std::function<void()> &abrir) {
    bool corrio = false;
    QElapsedTimer desdePaso;
    QTimer sondeo;
    sondeo.setInterval(10);
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        auto *v = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!v || !v->isVisible())
            return;
        if (corrio) { // the step left it open: closed once a button's animated click is over
            if (desdePaso.elapsed() > 2000)
                v->reject();
            return;
        }
        corrio = true;
        desdePaso.start();
        paso(v);
    });
    sondeo.start();
    abrir();
    return corrio;
}

bool activar(QWidget *w) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}
} // namespace

class TstDialogos : public QObject {
    Q_OBJECT
private slots:
    // "&Sí" and "&No": the letter alone or with Alt answers the question.
    void siNoConMnemonicos_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificador");
        QTest::addColumn<int>("respuesta");
        QTest::newRow("S") << int(Qt::Key_S) << int(Qt::NoModifier) << int(MsgResult::Yes);
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << int(MsgResult::Yes);
        QTest::newRow("N") << int(Qt::Key_N) << int(Qt::NoModifier) << int(MsgResult::No);
        QTest::newRow("Alt+N") << int(Qt::Key_N) << int(Qt::AltModifier) << int(MsgResult::No);
    }
    void siNoConMnemonicos() {
        QFETCH(int, tecla);
        QFETCH(int, modificador);
        QFETCH(int, respuesta);
        QtDialogs real;
        Dialogs &d = real;
        QString si, no;
        MsgResult r = MsgResult::Cancel;
        const bool corrio = enModal<QMessageBox>(
            [&](QMessageBox *box) {
                si = box->button(QMessageBox::Yes)->text();
                no = box->button(QMessageBox::No)->text();
                QVERIFY(activar(box));
                QTest::keyClick(box, Qt::Key(tecla), Qt::KeyboardModifiers(modificador));
            },
            [&] { r = d.message("Desea verlo?", MsgStyle::Exclamation, MsgButtons::YesNo, {}, MsgResult::No); });
        QVERIFY(corrio);
        QCOMPARE(si, QString::fromUtf8("&Sí"));
        QCOMPARE(no, QString("&No"));
        QCOMPARE(int(r), respuesta);
    }

    // However short its text, a box leaves its title bar room for the whole title, as the
    // window manager draws it (a bold face, with the bar's icon and buttons beside it).
    void anchoDelTitulo_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("botones");
        QTest::newRow("program's name") << "Corvalen Pellmar" << int(MsgButtons::Ok);
        QTest::newRow("import's title") << "Corvalen te informa" << int(MsgButtons::Ok);
        QTest::newRow("long, Yes/No") << QString::fromUtf8("Importar SOTA/POTA de Corvalen Dunmere, versión larga")
                                      << int(MsgButtons::YesNo);
    }
    void anchoDelTitulo() {
        QFETCH(QString, titulo);
        QFETCH(int, botones);
        QtDialogs real;
        Dialogs &d = real;
        int ancho = 0;
        QFont fuente;
        const bool corrio = enModal<QMessageBox>(
            [&](QMessageBox *box) {
                ancho = box->width();
                fuente = box->font();
                box->reject();
            },
            [&] { d.message("Ok!", MsgStyle::Plain, MsgButtons(botones), titulo); });
        QVERIFY(corrio);
        fuente.setBold(true);
        const QFontMetrics fm(fuente);
        const int necesario = fm.horizontalAdvance(titulo) + 4 * fm.height();
        QVERIFY2(ancho >= necesario, qPrintable(QStringLiteral("%1 < %2").arg(ancho).arg(necesario)));
    }

    // The save dialog adds its filter's extension to a name typed without one.
    void guardarConExtension_data() {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("Cabrillo") << "CABRILLO (*.log)" << "lu_contest" << "lu_contest.log";
        QTest::newRow("ADIF") << "ADIF (*.adi)" << "salida" << "salida.adi";
        QTest::newRow("own extension") << "ADIF (*.adi)" << "salida.txt" << "salida.txt";
        QTest::newRow("upper-case extension") << "ADIF (*.adi)" << "SALIDA.ADI" << "SALIDA.ADI";
    }
    void guardarConExtension() {
        QFETCH(QString, filtro);
        QFETCH(QString, tecleado);
        QFETCH(QString, guardado);
        QTemporaryDir dir;
        QtDialogs real;
        Dialogs &d = real;
        std::optional<QString> r;
        QString sufijo;
        const bool corrio = enModal<QFileDialog>(
            [&](QFileDialog *f) {
                sufijo = f->defaultSuffix();
                auto *nombre = f->findChild<QLineEdit *>("fileNameEdit");
                QVERIFY(nombre);
                nombre->setText(tecleado);
                QMetaObject::invokeMethod(f, "accept");
            },
            [&] { r = d.saveFile("Exportar ...", filtro, dir.path()); });
        QVERIFY(corrio);
        QCOMPARE(sufijo, ExtensionDeFiltro(filtro));
        QVERIFY(r.has_value());
        QCOMPARE(QFileInfo(*r).fileName(), guardado);
        QCOMPARE(QFileInfo(*r).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        // The dialogs double follows the same rule.
        QCOMPARE(ConExtension(dir.path() + '/' + tecleado, filtro), dir.path() + '/' + guardado);
    }

    void extensionDeFiltro_data() {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("extension");
        QTest::newRow("one pattern") << "CABRILLO (*.log)" << "log";
        QTest::newRow("several") << "ADIF (*.adi *.ADI *.adif)" << "adi";
        QTest::newRow("first filter") << "ADIF (*.adi);;Todos (*)" << "adi";
        QTest::newRow("any file") << "Todos (*)" << "";
        QTest::newRow("none") << "" << "";
    }
    void extensionDeFiltro() {
        QFETCH(QString, filtro);
        QFETCH(QString, extension);
        QCOMPARE(ExtensionDeFiltro(filtro), extension);
        // Without an extension to add, a name stays as typed.
        if (extension.isEmpty())
            QCOMPARE(ConExtension("/tmp/salida", filtro), QString("/tmp/salida"));
    }
};

QTEST_MAIN(TstDialogos)
#include "tst_dialogos.moc"

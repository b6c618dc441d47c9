// The real message boxes and save dialog of the platform layer, driven while they are open:
// the Yes/No mnemonics, a box as wide as its title, and the extension a save dialog adds.
#include "mainwindow/Disposicion.h"
#include "platform/AbrirYGuardar.h"
#include "platform/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QListView>
#include <QSettings>
#include <QSplitter>
#include <QTreeView>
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

// What a dialog shows while it is open.
struct Medida {
    bool abierto = false;
    double letra = 0;
    QSize tamano;
    int anchoTitulo = 0; // what its title needs
    int icono = 0;        // the message box's icon
    int lugares = 0;      // the file dialog's side bar: its width and what its widest place needs
    int lugarMasAncho = 0;
    QStringList columnasCortas; // the file list's columns narrower than their captions
};

Medida medir(const QString &clase, double zoom) {
    QtDialogs real([zoom] { return zoom; });
    Dialogs &d = real;
    Medida m;
    QTemporaryDir dir;
    const bool corrio = enModal<QDialog>(
        [&](QDialog *v) {
            m.letra = v->font().pointSizeF();
            m.tamano = v->size();
            m.anchoTitulo = AnchoParaTitulo(*v, v->windowTitle());
            if (auto *icono = v->findChild<QLabel *>("qt_msgboxex_icon_label"))
                m.icono = icono->pixmap().deviceIndependentSize().toSize().width();
            if (auto *lugares = v->findChild<QListView *>("sidebar")) {
                m.lugares = lugares->viewport()->width();
                m.lugarMasAncho = lugares->sizeHintForColumn(0);
            }
            if (auto *lista = v->findChild<QTreeView *>("treeView")) {
                const QHeaderView *h = lista->header();
                for (int i = 0; i < h->count(); ++i)
                    if (!h->isSectionHidden(i) && h->sectionSize(i) < h->sectionSizeHint(i))
                        m.columnasCortas << h->model()->headerData(i, Qt::Horizontal).toString();
            }
            v->reject();
        },
        [&] {
            const QString titulo = QStringLiteral("Corvalen Pellmar");
            if (clase == "mensaje")
                d.message("Desea Reemplazar?", MsgStyle::Question, MsgButtons::YesNo, titulo, MsgResult::No);
            else if (clase == "mensaje largo")
                d.message(QString("Se encontraron QSOs duplicados en el archivo que se importa ").repeated(3),
                          MsgStyle::Exclamation, MsgButtons::Ok, titulo);
            else if (clase == "entrada")
                d.inputBox("Ingrese el nombre del nuevo Log", titulo);
            else if (clase == "abrir")
                d.openFile("Abrir Archivo de ADIF ...", "ADIF (*.adi *.ADI)", dir.path());
            else
                d.saveFile("Exportar a ADIF ...", "ADIF (*.adi)", dir.path());
        });
    m.abierto = corrio;
    return m;
}

bool activar(QWidget *w) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}
} // namespace

class TstDialogos : public QObject {
    Q_OBJECT
    QTemporaryDir ajustesQt_; // Qt's own settings (what the file dialogs remember), not the user's

    // The operator left the file dialog's side bar and list columns narrow; Qt remembers that.
    static void dialogoDeArchivosAngosto() {
        QFileDialog angosto;
        angosto.setOption(QFileDialog::DontUseNativeDialog);
        auto *division = angosto.findChild<QSplitter *>("splitter");
        auto *lista = angosto.findChild<QTreeView *>("treeView");
        QVERIFY(division && lista);
        angosto.show();
        division->setSizes({30, 600});
        for (int i = 0; i < lista->header()->count(); ++i)
            lista->header()->resizeSection(i, 30);
        angosto.reject(); // remembered as it goes
    }

private slots:
    void initTestCase() {
        QVERIFY(ajustesQt_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ajustesQt_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustesQt_.path());
    }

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

    // At 1920 x 1080 the boxes and file dialogs grow with the zoom of every other window: their
    // letters, their size (a long text wraps later, an icon grows), with the title whole and, in
    // a file dialog, every place of the side bar and every column caption whole, at both sizes.
    void alZoom_data() {
        QTest::addColumn<QString>("clase");
        for (const char *c : {"mensaje", "mensaje largo", "entrada", "abrir", "guardar"})
            QTest::newRow(c) << QString(c);
    }
    void alZoom() {
        QFETCH(QString, clase);
        const double zoom = ZoomDePantalla(QSize(1920, 1080));
        dialogoDeArchivosAngosto();
        const Medida base = medir(clase, 1.0);
        dialogoDeArchivosAngosto();
        const Medida grande = medir(clase, zoom);
        QVERIFY(base.abierto && grande.abierto);
        QVERIFY2(qAbs(grande.letra - base.letra * zoom) < 0.05,
                 qPrintable(QStringLiteral("%1 pt, %2 pt at 1").arg(grande.letra).arg(base.letra)));
        const QString tamanos = QStringLiteral("%1x%2 against %3x%4 at 1")
                                    .arg(grande.tamano.width())
                                    .arg(grande.tamano.height())
                                    .arg(base.tamano.width())
                                    .arg(base.tamano.height());
        QVERIFY2(grande.tamano.width() >= 0.9 * zoom * base.tamano.width(), qPrintable(tamanos));
        QVERIFY2(grande.tamano.height() >= 0.8 * zoom * base.tamano.height(), qPrintable(tamanos));
        for (const Medida &m : {base, grande}) {
            QVERIFY2(m.tamano.width() >= m.anchoTitulo, qPrintable(QStringLiteral("%1 < %2").arg(m.tamano.width()).arg(m.anchoTitulo)));
            QVERIFY2(m.lugares >= m.lugarMasAncho, qPrintable(QStringLiteral("side bar %1 < %2").arg(m.lugares).arg(m.lugarMasAncho)));
            QVERIFY2(m.columnasCortas.isEmpty(), qPrintable(m.columnasCortas.join('|')));
        }
        if (clase.startsWith("mensaje"))
            QVERIFY2(grande.icono >= qRound(base.icono * zoom) - 1,
                     qPrintable(QStringLiteral("icon %1, %2 at 1").arg(grande.icono).arg(base.icono)));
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

// The filtered field on its own, in a small window of its own: keys held with a modifier, the
// window's shortcuts and keys, and a field that is read-only.
#include "Llegada.h"
#include "app/EntradaFiltrada.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace {
// Upper-case letters of A-Z only, three of them.
QChar soloLetras(QChar c) {
    const QChar u = c.toUpper();
    return u >= u'A' && u <= u'Z' ? u : QChar();
}

// A window holding the field, a shortcut Alt+K and keys of its own: what reaches it is noted.
class Ventana : public QWidget {
public:
    explicit Ventana(EntradaFiltrada::Filtro filtro = soloLetras, int limite = 3) {
        campo = new EntradaFiltrada(this, std::move(filtro), limite);
        campo->setGeometry(10, 10, 120, 24);
        auto *atajo = new QAction(this);
        atajo->setShortcut(QKeySequence(Qt::ALT | Qt::Key_K));
        connect(atajo, &QAction::triggered, this, [this] { notas << QStringLiteral("atajo"); });
        addAction(atajo);
        resize(200, 60);
    }
    EntradaFiltrada *campo;
    QStringList notas;

protected:
    void keyPressEvent(QKeyEvent *e) override {
        const int k = e->key();
        if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta)
            notas << QKeySequence(e->keyCombination()).toString();
    }
};

void mostrar(Ventana &v) {
    v.show();
    QApplication::setActiveWindow(&v);
    QVERIFY(QTest::qWaitForWindowActive(&v));
    v.campo->setFocus();
}
} // namespace

class TstEntradaFiltrada : public QObject {
    Q_OBJECT
private slots:
    // A key held with a modifier that still carries its character is typed through the filter
    // and the limit; a key that is the window's stays the window's.
    void teclasConModificador_data() {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QStringList>("notas");
        QTest::addColumn<QString>("seleccion");
        const int alt = Qt::AltModifier, ctrl = Qt::ControlModifier, meta = Qt::MetaModifier,
                  mayus = Qt::ShiftModifier, altGr = Qt::GroupSwitchModifier;
        QTest::newRow("Alt+b") << "A" << int(Qt::Key_B) << alt << "b" << "AB" << QStringList() << "";
        QTest::newRow("Alt+1") << "A" << int(Qt::Key_1) << alt << "1" << "A" << QStringList() << "";
        QTest::newRow("Alt+b lleno") << "ABC" << int(Qt::Key_B) << alt << "b" << "ABC" << QStringList() << "";
        QTest::newRow("Ctrl+Alt+@") << "A" << int(Qt::Key_At) << (ctrl | alt) << "@" << "A" << QStringList() << "";
        QTest::newRow("Ctrl+Alt+e") << "A" << int(Qt::Key_E) << (ctrl | alt) << "e" << "AE" << QStringList() << "";
        QTest::newRow("Meta+z") << "" << int(Qt::Key_Z) << meta << "z" << "Z" << QStringList() << "";
        QTest::newRow("Meta+?") << "" << int(Qt::Key_Question) << meta << "?" << "" << QStringList() << "";
        QTest::newRow("AltGr+µ") << "A" << int(Qt::Key_unknown) << altGr << "µ" << "A" << QStringList() << "";
        QTest::newRow("Ctrl+Mayús ZWJ") << "A" << int(Qt::Key_unknown) << (ctrl | mayus) << "\u200d" << "A"
                                        << QStringList() << "";
        // The window's shortcut and keys.
        QTest::newRow("atajo Alt+K") << "A" << int(Qt::Key_K) << alt << "k" << "A" << QStringList{"atajo"} << "";
        QTest::newRow("Ctrl+B a la ventana") << "A" << int(Qt::Key_B) << ctrl << "b" << "A" << QStringList{"Ctrl+B"} << "";
        QTest::newRow("Ctrl+Mayús+B a la ventana")
            << "A" << int(Qt::Key_B) << (ctrl | mayus) << "B" << "A" << QStringList{"Ctrl+Shift+B"} << "";
        // The field's own keys: Ctrl+A selects all.
        QTest::newRow("Ctrl+A") << "AB" << int(Qt::Key_A) << ctrl << "a" << "AB" << QStringList() << "AB";
    }
    void teclasConModificador() {
        QFETCH(QString, antes);
        QFETCH(int, tecla);
        QFETCH(int, mods);
        QFETCH(QString, texto);
        QFETCH(QString, queda);
        QFETCH(QStringList, notas);
        QFETCH(QString, seleccion);
        Ventana v;
        mostrar(v);
        v.campo->setText(antes);
        QTest::sendKeyEvent(QTest::Click, v.campo, Qt::Key(tecla), texto, Qt::KeyboardModifiers(mods));
        QCOMPARE(v.campo->text(), queda);
        QCOMPARE(v.notas, notas);
        QCOMPARE(v.campo->selectedText(), seleccion);
    }

    // A free-text field, whatever way text comes, leaves out what would break a one-line value:
    // controls, the line and paragraph separators and the byte order mark. Other format
    // characters (a zero-width joiner) and letters of any script go in.
    void sinSaltosDeLinea_data() {
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("queda");
        const struct {
            const char *nombre, *texto, *queda;
        } casos[] = {
            {"tab y saltos", "a\tb\r\nc\rd\ne", "abcde"},
            {"U+2028", "a\u2028b", "ab"},
            {"U+2029", "a\u2029b", "ab"},
            {"U+FEFF", "\ufeffa\ufeffb", "ab"},
            {"todos", "\ufeffuno\u2028dos\u2029\ttres\r\n", "unodostres"},
            {"ZWJ y letras", "a\u200db \u03a9\u4e2d", "a\u200db \u03a9\u4e2d"},
        };
        for (const auto &c : casos)
            for (llegada::Via v : llegada::todas())
                QTest::addRow("%s, %s", c.nombre, llegada::nombre(v))
                    << int(v) << QString::fromUtf8(c.texto) << QString::fromUtf8(c.queda);
    }
    void sinSaltosDeLinea() {
        QFETCH(int, via);
        QFETCH(QString, texto);
        QFETCH(QString, queda);
        Ventana v({}, 0);
        mostrar(v);
        QCOMPARE(llegada::enCampo(v.campo, llegada::Via(via), texto), queda);
        QCOMPARE(v.notas, QStringList());
    }

    // A read-only field keeps its text whatever way text comes.
    void soloLectura_data() { llegada::filasPorVia(); }
    void soloLectura() {
        QFETCH(int, via);
        Ventana v;
        mostrar(v);
        v.campo->setText(QStringLiteral("AB"));
        v.campo->setReadOnly(true);
        v.campo->setCursorPosition(1);
        const bool llego = llegada::poner(v.campo, llegada::Via(via), QStringLiteral("x"));
        QVERIFY(llego || llegada::Via(via) == llegada::Via::Menu); // its menu may offer no "Pegar"
        QCOMPARE(v.campo->text(), QStringLiteral("AB"));
        v.campo->setText(QStringLiteral("CD")); // the program still puts its values in
        QCOMPARE(v.campo->text(), QStringLiteral("CD"));
    }
};

QTEST_MAIN(TstEntradaFiltrada)
#include "tst_entradafiltrada.moc"

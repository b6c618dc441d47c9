// The real desktop of the platform layer with openers of the test's own: small programs written
// into a temporary folder that PATH names alone, so what this machine has installed plays no
// part. Each records its arguments, waits until the test lets it go and ends with its code.
#include "platform/AbrirYGuardar.h"
#include "platform/QtPlatform.h"
#include "platform/doubles/Fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kSinPrograma = -1; // the program is not on the PATH
constexpr int kNoArranca = -2;   // it is there, executable, but its interpreter is not

class Abridores {
public:
    Abridores() : pathAnterior_(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(dir_.path()));
        QFile archivo(objetivoArchivo());
        archivo.open(QIODevice::WriteOnly);
    }
    ~Abridores() {
        soltar(); // none is left waiting
        qputenv("PATH", pathAnterior_);
    }
    // A program on the PATH that ends with `codigo`, or one that cannot start (kNoArranca).
    bool poner(const QString &nombre, int codigo) {
        if (codigo == kSinPrograma)
            return true;
        const QString ruta = dir_.filePath(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        if (codigo == kNoArranca) {
            f.write("#!/nonexistent/sh\nexit 0\n");
        } else {
            const QByteArray d = QFile::encodeName(dir_.path());
            f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + d + "/" + nombre.toUtf8() + ".args\"\n" +
                    "while [ ! -e \"" + d + "/seguir\" ]; do /bin/sleep 0.02; done\n" +
                    "exit " + QByteArray::number(codigo) + "\n");
        }
        f.close();
        return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                QFileDevice::ExeOther);
    }
    // The arguments a program was started with, one a line; empty while it has not run.
    QByteArray argumentos(const QString &nombre) const {
        QFile f(dir_.filePath(nombre + ".args"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void soltar() {
        QFile f(dir_.filePath("seguir"));
        f.open(QIODevice::WriteOnly);
    }
    // A file whose name a shell would split and misread.
    QString objetivoArchivo() const { return dir_.filePath("Analisis_PRUEBA FIJA (Fija) $x.txt"); }

private:
    QTemporaryDir dir_;
    QByteArray pathAnterior_;
};

const QString kDireccion = QStringLiteral("https://www.ejemplo.com.ar/ayuda?x=1&y=2");
} // namespace

class TstEscritorio : public QObject {
    Q_OBJECT
private slots:
    // An opener that cannot open, or cannot start, is told to the operator with the address or
    // the file's full path; the window is not held while the opener runs.
    void falloDelAbridorAvisado_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<int>("xdgOpen");
        QTest::addColumn<int>("editor");
        QTest::newRow("dirección, sin método (4)") << "direccion" << 4 << kSinPrograma;
        QTest::newRow("archivo, sin herramienta (3)") << "archivo" << 3 << kSinPrograma;
        QTest::newRow("editor del sistema que falla") << "editor" << 0 << 1;
        QTest::newRow("sin editor, el abridor falla") << "editor" << 4 << kSinPrograma;
        QTest::newRow("el abridor no arranca") << "direccion" << kNoArranca << kSinPrograma;
    }
    void falloDelAbridorAvisado() {
        QFETCH(QString, accion);
        QFETCH(int, xdgOpen);
        QFETCH(int, editor);
        Abridores a;
        QVERIFY(a.poner("xdg-open", xdgOpen));
        QVERIFY(a.poner("gnome-text-editor", editor));
        QtDesktop escritorio;
        FakeDialogs dialogos;
        if (accion == "direccion")
            AbrirDireccion(escritorio, dialogos, QUrl(kDireccion));
        else if (accion == "archivo")
            AbrirDireccion(escritorio, dialogos, QUrl::fromLocalFile(a.objetivoArchivo()));
        else
            AbrirEnEditor(escritorio, dialogos, a.objetivoArchivo());
        const QString esperado = accion == "direccion"
                                     ? QString::fromUtf8("No se pudo abrir la dirección\r\n") + kDireccion
                                     : "No se pudo abrir el archivo\r\n" + a.objetivoArchivo();
        if (xdgOpen != kNoArranca) {
            // Nothing is said while the opener runs.
            const QString quien = editor == kSinPrograma ? "xdg-open" : "gnome-text-editor";
            QTRY_VERIFY(!a.argumentos(quien).isEmpty());
            QTest::qWait(100);
            QVERIFY2(dialogos.shown.isEmpty(), qPrintable(dialogos.texts().join('|')));
            a.soltar();
        }
        QTRY_COMPARE(dialogos.texts(), QStringList{esperado});
        QCOMPARE(dialogos.shown[0].style, MsgStyle::Exclamation);
    }

    // The outcome is told once the opener ends, from its exit code; the file's full path or the
    // address goes to it as one argument, never through a shell.
    void resultadoAlTerminar_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<int>("xdgOpen");
        QTest::addColumn<int>("editor");
        QTest::addColumn<QString>("quien");
        QTest::addColumn<bool>("abierto");
        QTest::newRow("dirección abierta") << "direccion" << 0 << kSinPrograma << "xdg-open" << true;
        QTest::newRow("dirección que no se abre") << "direccion" << 4 << kSinPrograma << "xdg-open" << false;
        QTest::newRow("archivo abierto") << "archivo" << 0 << kSinPrograma << "xdg-open" << true;
        QTest::newRow("editor del sistema") << "editor" << 4 << 0 << "gnome-text-editor" << true;
        QTest::newRow("editor del sistema que falla") << "editor" << 0 << 2 << "gnome-text-editor" << false;
        QTest::newRow("editor por el abridor") << "editor" << 0 << kSinPrograma << "xdg-open" << true;
    }
    void resultadoAlTerminar() {
        QFETCH(QString, accion);
        QFETCH(int, xdgOpen);
        QFETCH(int, editor);
        QFETCH(QString, quien);
        QFETCH(bool, abierto);
        Abridores a;
        QVERIFY(a.poner("xdg-open", xdgOpen));
        QVERIFY(a.poner("gnome-text-editor", editor));
        QtDesktop escritorio;
        QList<bool> resultados;
        auto anotar = [&resultados](bool r) { resultados << r; };
        if (accion == "direccion")
            escritorio.openUrl(QUrl(kDireccion), anotar);
        else if (accion == "archivo")
            escritorio.openUrl(QUrl::fromLocalFile(a.objetivoArchivo()), anotar);
        else
            escritorio.openInTextEditor(a.objetivoArchivo(), anotar);
        QTRY_VERIFY(!a.argumentos(quien).isEmpty());
        QTest::qWait(100);
        QVERIFY(resultados.isEmpty()); // still running
        a.soltar();
        QTRY_COMPARE(resultados.size(), 1);
        QCOMPARE(resultados[0], abierto);
        const QString argumento = accion == "direccion" ? kDireccion : a.objetivoArchivo();
        QCOMPARE(QString::fromUtf8(a.argumentos(quien)), argumento + "\n");
        QTest::qWait(100);
        QCOMPARE(resultados.size(), 1); // told once
    }

    // A program started without waiting (the QSL designer) that cannot run is refused at once.
    void programaQueNoArranca_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<bool>("ejecutable");
        QTest::addColumn<bool>("arranca");
        QTest::newRow("sin permiso de ejecución") << QByteArray("MZ\x90\0\3\0", 6) << false << false;
        QTest::newRow("binario que el sistema no ejecuta") << QByteArray("\0\1\2\3 datos", 10) << true << false;
        QTest::newRow("inexistente") << QByteArray() << false << false;
        QTest::newRow("programa") << QByteArray("#!/bin/sh\nexit 0\n") << true << true;
    }
    void programaQueNoArranca() {
        QFETCH(QByteArray, contenido);
        QFETCH(bool, ejecutable);
        QFETCH(bool, arranca);
        QTemporaryDir dir;
        const QString programa = dir.filePath("Tavrin.exe");
        if (!contenido.isEmpty()) {
            QFile f(programa);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
            f.close();
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     (ejecutable ? QFileDevice::ExeOwner : QFileDevice::Permissions())));
        }
        QtDesktop escritorio;
        QCOMPARE(escritorio.startProgram(programa, {"Tavri$de=Q1AAA"}), arranca);
    }
};

QTEST_MAIN(TstEscritorio)
#include "tst_escritorio.moc"

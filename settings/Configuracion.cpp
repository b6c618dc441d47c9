/*
 * Reads and writes config.ini, one line per setting made of a nine-character key and its value,
 * moving the values between the settings window (Form2), the main window (Form1) and the program's
 * globals. GuardarConfig builds every line first and checks each with ConfigPuedeGuardar, so one
 * bad value throws before the file is touched. LeerConfig matches each line by its key prefix and
 * holds the grid, the screen setting and the raw passwords until the loop ends. Passwords pass
 * through ClaveAlArchivo and ClaveDelArchivo with the key from ClaveCifrado, so writer and reader
 * must see the same clave.cfg.
 */
#include "Configuracion.h"

#include "Colores.h"
#include "Form2.h"
#include "PTT.h"
#include "app/Programa.h"
#include "logstore/Leyenda.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString kArchivo = QStringLiteral("config.ini");
const QString kArchivoClave = QStringLiteral("clave.cfg");
// Marks a password kept in the extended form, the marker followed by hex digits; it stands apart
// from a plain scrambled value.
constexpr QChar kMarcaExtendida = QChar(0x1B);

// Each setting's value starts at the line's 10th character, right after its key.
QString valorDe(const QString &linea, int largo = 100) { return linea.mid(9, largo); }

// A box's length limit holds for typing only: a value read back from the file comes back whole.
void ponerTexto(QLineEdit *caja, const QString &valor) {
    const char *kLimite = "limiteDeTecleo";
    // The box's own limit is stored on the first call only, so a long value read earlier never
    // becomes the typing limit. With a limit of 20, a 35-character value gives 35, and a later
    // 5-character value brings it back to 20.
    if (!caja->property(kLimite).isValid())
        caja->setProperty(kLimite, caja->maxLength());
    const int limite = caja->property(kLimite).toInt();
    caja->setMaxLength(std::max(limite, static_cast<int>(valor.size())));
    caja->setText(valor);
}

// Only Checked writes "1"; a partially checked box writes "0".
QString estado(const QCheckBox *c) { return QString::number(c->checkState() == Qt::Checked ? 1 : 0); }

// A check box set from a number: 0 and 1 are its states; any other number leaves it alone.
void ponerCasilla(QCheckBox *c, double v) {
    if (v == 0)
        c->setChecked(false);
    else if (v == 1)
        c->setChecked(true);
}

// Codes 32 to 126 only; ClaveDelArchivo takes an unscrambled password that passes this as the
// right reading.
bool esAsciiImprimible(const QString &s) {
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// Flags codes below 32 and code 127 only, so text with accented letters has no control characters
// even though esAsciiImprimible rejects it.
bool tieneControl(const QString &s) {
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

// Adds each key byte to the data byte modulo 256, or subtracts it, cycling the key. With data 10
// and key 250 the sum 260 gives 4, and decoding gives 4 - 250 + 256 = 10. The key must not be
// empty, since the index is taken modulo its size.
QByteArray mezclarBytes(const QByteArray &datos, const QByteArray &llave, bool decodificar) {
    QByteArray out;
    out.reserve(datos.size());
    for (int i = 0; i < datos.size(); ++i) {
        const int k = static_cast<unsigned char>(llave[i % llave.size()]);
        const int c = static_cast<unsigned char>(datos[i]);
        out.append(static_cast<char>((decodificar ? c - k + 256 : c + k) % 256));
    }
    return out;
}

std::optional<QString> deExtendida(const QString &valor, const QString &llave) {
    // A valid value is the marker and an even, non-zero number of hex digits: the marker plus "4A"
    // (size 3) passes, while the marker alone or the marker plus three digits does not.
    if (!valor.startsWith(kMarcaExtendida) || valor.size() < 3 || (valor.size() - 1) % 2 != 0)
        return std::nullopt;
    const QString hex = valor.mid(1);
    for (QChar c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    const QByteArray llaveBytes = llave.toUtf8();
    // Guards mezclarBytes, whose modulo by the key size needs at least one byte.
    if (llaveBytes.isEmpty())
        return std::nullopt;
    // Hex to bytes, unscrambled with the UTF-8 key, then read as UTF-8: the reverse of
    // ClaveAlArchivo's extended form.
    return QString::fromUtf8(mezclarBytes(QByteArray::fromHex(hex.toLatin1()), llaveBytes, true));
}

// One line of config.ini: its key, its value as written, how long a value the reader takes, and
// the setting's name for the operator.
struct Linea {
    const char *clave;
    QString valor;
    // Checked against the value's length on writing and matching what the reader cuts; passwords
    // use the int maximum because the reader takes them whole.
    int largo;
    const char *nombre;
};

// The entry panel's caption: the current log, "(sin nombre)" for the rows without one.
void ponerTituloDelLog(Programa &p) {
    p.form1().Frame1->setTitle(p.SinNombreAbierto() ? NombreVisibleDeLog({}) : p.NombreLogActual);
}
} // namespace

bool ConfigPuedeGuardar(const QString &valor, int largo) {
    if (valor.size() > largo || valor.contains(QLatin1Char('\r')) || valor.contains(QLatin1Char('\n')))
        return false;
    // The value goes to the code page and back; any character the code page lacks comes back
    // different and fails. With the default limit, a 101-character value is refused.
    return rt::deCp1252(rt::aCp1252(valor)) == valor;
}

bool ConfigGuardaLog(const QString &nombre) { return !nombre.isEmpty() && ConfigPuedeGuardar(nombre); }

bool CabeEnElArchivo(QChar c) { return c.category() != QChar::Other_Control && rt::enCp1252(c); }

QString UrlServicioIncorporada() { return QStringLiteral("http://www.pvonet.com.ar"); }

QString ClaveCifradoPorDefecto() { return QStringLiteral("rM4qT8vK2"); }

QString ClaveCifrado(Programa &p) {
    // Only the first line counts, trimmed; a missing or unreadable file or a blank first line
    // gives the default key.
    const auto lineas = rt::leerLineas(p.ruta(kArchivoClave));
    if (lineas && !lineas->isEmpty()) {
        const QString k = lineas->first().trimmed();
        if (!k.isEmpty())
            return k;
    }
    return ClaveCifradoPorDefecto();
}

QString CodificarClave(const QString &texto, const QString &clave, bool decodificar) {
    // Both texts go to code-page bytes; each text byte is paired with the next key byte in turn,
    // so a three-byte key is used as bytes 0, 1, 2, 0, 1, ...
    const QByteArray t = rt::aCp1252(texto);
    const QByteArray k = rt::aCp1252(clave);
    // An empty key leaves the text as it is, in both directions.
    if (k.isEmpty())
        return texto;
    QByteArray out;
    out.reserve(t.size());
    int pos = 0;
    for (char ch : t) {
        if (pos == k.size())
            pos = 0;
        ++pos;
        const int c = static_cast<unsigned char>(ch);
        const int kc = static_cast<unsigned char>(k[pos - 1]);
        int v;
        if (decodificar) {
            v = c - kc;
            // Borrows 255, the same step the scrambler wraps by: 45 with key byte 100 gives -55,
            // then 200.
            if (v < 0)
                v += 255;
        } else {
            // Wraps by 255: text byte 200 with key byte 100 gives 300, then 45.
            v = c + kc;
            if (v > 255)
                v -= 255;
        }
        out.append(static_cast<char>(v));
    }
    return rt::deCp1252(out);
}

QString ClaveDelArchivo(const QString &valor, const QString &llave, bool puedeEstarEnClaro) {
    // The extended form is tried first, since its hex text would otherwise be unscrambled as if it
    // were a scrambled value.
    if (auto ext = deExtendida(valor, llave))
        return *ext;
    const QString claro = CodificarClave(valor, llave, true);
    // An empty value unscrambles to empty, which passes this test, so an absent password reads as
    // empty.
    if (esAsciiImprimible(claro))
        return claro;
    // Earlier releases kept the upload password in clear text: a value with no control
    // characters that does not unscramble to printable text is such a password.
    if (puedeEstarEnClaro && !tieneControl(valor))
        return valor;
    // When no test matches, the unscrambled text is returned as it came out.
    return claro;
}

QString ClaveAlArchivo(const QString &clave, const QString &llave, bool puedeEstarEnClaro) {
    const QString mezclada = CodificarClave(clave, llave, false);
    const bool representable = rt::deCp1252(rt::aCp1252(clave)) == clave;
    // The scrambled form is used only if the code page holds the password, the form has no line
    // break, and reading it back through ClaveDelArchivo gives the same password; the read-back
    // also turns down a form that would be taken as clear text or as the extended form.
    if (representable && !mezclada.contains('\r') && !mezclada.contains('\n') &&
        ClaveDelArchivo(mezclada, llave, puedeEstarEnClaro) == clave)
        return mezclada;
    // The fallback: the marker plus the upper-case hex of the UTF-8 bytes mixed with the UTF-8
    // key. Hex digits and the marker always pass ConfigPuedeGuardar, and deExtendida reverses it
    // with the same key.
    return kMarcaExtendida + QString::fromLatin1(mezclarBytes(clave.toUtf8(), llave.toUtf8(), false).toHex().toUpper());
}

void GuardarConfig(Programa &p) {
    Form2 &f = p.form2();
    Form1 &f1 = p.form1();

    // The first log is registered before the lines are built, so LogenUso names it; a failure of
    // the base throws here, before the file is written.
    if (p.NombreLogActual.isEmpty() && !p.SinNombreAbierto()) {
        const QString inicial = QStringLiteral("Log inicial");
        p.base().ejecutar(QStringLiteral("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)"), {inicial});
        p.NombreLogActual = inicial;
    }

    // A log whose name the file cannot hold, or the rows without one, are open for this run
    // only: the file keeps its log.
    const QString logEnUso = ConfigGuardaLog(p.NombreLogActual) ? p.NombreLogActual : p.LogEnConfig;
    // The same key LeerConfig uses, so the passwords written here read back.
    const QString llave = ClaveCifrado(p);
    // Upper-cased before writing so the file and the main window's labels carry the same text.
    const QString estacion = rt::mayusculasCp1252(f.Text1->text());
    const QString operador = rt::mayusculasCp1252(f.Text2->text());
    // Each value on its own line: one that the file cannot carry as it is would split into a
    // line of its own (read back as another key) or come back changed, so the whole file is
    // refused. The boxes keep such values out; this is the last guard. The passwords carry
    // their own form, which a line always holds.
    constexpr int kClave = std::numeric_limits<int>::max();
    // The array order is the file's line order; the reader matches lines by key, so the order does
    // not matter when reading back.
    const Linea lineas[] = {
        {"Estacion=", estacion, 100, "Estación"},
        {"Operador=", operador, 100, "Operador"},
        {"DiferUTC=", f.Text3->text(), 100, "Diferencia UTC"},
        {"LogenUso=", logEnUso, 100, "Log en uso"},
        {"GridLoca=", f.Text4->text(), 100, "Grid Locator"},
        {"UserPvO_=", f.user_pvo->text(), 100, "Usuario (email) de PvO"},
        {"PassPvO_=", ClaveAlArchivo(f.pass_pvo->text(), llave, true), kClave, "Contraseña de PvO"},
        {"NoBorrar=", estado(f1.Check3), 100, "No Borrar"},
        {"Pantalla=", estado(f.panta), 100, "Oscuro"},
        {"MySOTA__=", f1.MYSOTA->text(), 100, "MY SOTA"},
        {"MyPOTA__=", f1.MY_POTA->text(), 100, "MY POTA"},
        {"Activac_=", estado(f1.Check4), 100, "Activación"},
        {"HAMQuser=", f.Text5->text(), 100, "Usuario de qrz.com"},
        {"HAMQpass=", ClaveAlArchivo(f.Text6->text(), llave), kClave, "Contraseña de qrz.com"},
        {"PVOQ_web=", p.UrlServicio, 100, "Dirección de Pvonet"},
        {"PVOQuser=", f.Text8->text(), 100, "Usuario de Pvonet"},
        {"PVOQpass=", ClaveAlArchivo(f.Text7->text(), llave), kClave, "Contraseña de Pvonet"},
        {"eQSLuser=", f.Text9->text(), 100, "Usuario de eQSL"},
        {"eQSLpass=", ClaveAlArchivo(f.Text10->text(), llave), kClave, "Contraseña de eQSL"},
        {"ArcAudio=", f.Label6->text(), 1000, "Archivo de audio"},
        {"Puerto  =", f.Puerto->currentText(), 100, "Puerto"},
        {"PinPTT  =", estado(f.RTS), 100, "RTS"},
        {"TAntes  =", f.Combo1->currentText(), 100, "Tiempo antes"},
        {"TDespues=", f.Combo2->currentText(), 100, "Tiempo después"},
        {"BuscaE  =", estado(f.Check1), 100, "Buscar Ent."},
    };
    QStringList texto;
    for (const Linea &l : lineas) {
        // Every line is checked before any is written; the first value that fails throws with the
        // setting's name, and escribirLineas is never reached.
        if (!ConfigPuedeGuardar(l.valor, l.largo))
            throw ErrorArchivo(QStringLiteral("No se guardó la configuración: el valor de \"%1\" no se puede "
                                              "guardar en %2 (admite un renglón de hasta %3 caracteres, sin saltos "
                                              "de línea, y solo letras, números y signos de Europa occidental).")
                                   .arg(QString::fromUtf8(l.nombre), kArchivo)
                                   .arg(l.largo));
        // Key and value side by side, with no separator beyond the key's own "=": "Puerto  =" and
        // "COM3" give "Puerto  =COM3".
        texto << QString::fromLatin1(l.clave) + l.valor;
    }
    QString error;
    if (!rt::escribirLineas(p.ruta(kArchivo), texto, true, &error))
        throw ErrorArchivo(QStringLiteral("No se pudo escribir ") + kArchivo + QStringLiteral(": ") + error);
    // Changed only after a successful write, so it always names the log the file names.
    p.LogEnConfig = logEnUso;

    // The main window's labels are refreshed from the values just written.
    f1.Label8->setText(f.Text4->text());
    f1.Label2->setText(estacion);
    f1.Label3->setText(operador);
    ponerTituloDelLog(p);
    AplicarPantalla(p, f.panta->isChecked() ? 1 : 0);
}

void LeerConfig(Programa &p) {
    Form2 &f = p.form2();
    // The PTT lists are filled first so the port and the time choices below find their entries;
    // this happens even when the file then turns out to be missing.
    LlenarListasPTT(p);

    const QString ruta = p.ruta(kArchivo);
    if (!QFileInfo::exists(ruta))
        throw ErrorArchivo(QStringLiteral("No se encuentra el archivo ") + ruta);
    const auto lineas = rt::leerLineas(ruta);
    if (!lineas)
        throw ErrorArchivo(QStringLiteral("No se puede leer el archivo ") + ruta);

    Form1 &f1 = p.form1();
    const QString llave = ClaveCifrado(p);
    QString grid, pantalla, hamq, pvoq, eqsl;
    bool hayPantalla = false;
    bool hayUrl = false;

    auto elegir = [](QComboBox *c, const QString &v) {
        if (!v.isEmpty())
            c->setCurrentIndex(c->findText(v)); // a time not in the list leaves none chosen
    };

    const bool sinNombre = p.SinNombreAbierto();
    // Every line is tested against every key; the keys are distinct nine-character prefixes, so a
    // line matches one at most. For a key that appears twice, the later line sets the value last.
    for (const QString &l : *lineas) {
        // A key counts only at the start of its line: a value may hold the text of another key.
        auto es = [&l](const char *clave) { return l.startsWith(QLatin1StringView(clave)); };
        if (es("Estacion="))
            ponerTexto(f.Text1, valorDe(l));
        if (es("Operador="))
            ponerTexto(f.Text2, valorDe(l));
        if (es("DiferUTC="))
            ponerTexto(f.Text3, valorDe(l));
        if (es("LogenUso=")) {
            // A log opened for this run only (a name the file cannot hold, or the rows without
            // one) stays open.
            const bool soloEstaSesion = sinNombre || !ConfigPuedeGuardar(p.NombreLogActual);
            // LogEnConfig always takes the file's log. The current log changes only when it is one
            // the file could hold: with the unnamed rows open, it stays.
            p.LogEnConfig = valorDe(l);
            if (!soloEstaSesion)
                p.NombreLogActual = p.LogEnConfig;
        }
        // The grid is kept until the loop ends and then goes to both the settings box and the main
        // window label.
        if (es("GridLoca="))
            grid = valorDe(l);
        if (es("UserPvO_="))
            ponerTexto(f.user_pvo, valorDe(l));
        // Taken whole, with no length cut, and may be an earlier clear-text password.
        if (es("PassPvO_="))
            f.pass_pvo->setText(ClaveDelArchivo(l.mid(9), llave, true));
        if (es("MySOTA__="))
            ponerTexto(f1.MYSOTA, valorDe(l));
        if (es("MyPOTA__="))
            ponerTexto(f1.MY_POTA, valorDe(l));
        // Only turns the box on; a value other than 1 leaves it as it is.
        if (es("Activac_=") && rt::val(valorDe(l)) == 1)
            f1.Check4->setChecked(true);
        if (es("Pantalla=")) {
            pantalla = valorDe(l);
            hayPantalla = true;
        }
        if (es("NoBorrar="))
            ponerCasilla(f1.Check3, rt::val(valorDe(l)));
        if (es("PVOQ_web=")) {
            p.UrlServicio = valorDe(l);
            hayUrl = hayUrl || !p.UrlServicio.isEmpty();
        }
        if (es("HAMQuser="))
            ponerTexto(f.Text5, valorDe(l));
        // The three passwords are kept raw here and unscrambled below.
        if (es("HAMQpass="))
            hamq = l.mid(9);
        if (es("PVOQuser="))
            ponerTexto(f.Text8, valorDe(l));
        if (es("PVOQpass="))
            pvoq = l.mid(9);
        if (es("eQSLuser="))
            ponerTexto(f.Text9, valorDe(l));
        if (es("eQSLpass="))
            eqsl = l.mid(9);
        if (es("ArcAudio="))
            f.Label6->setText(valorDe(l, 1000));
        if (es("Puerto  =")) {
            const QString v = valorDe(l);
            if (!v.isEmpty())
                SeleccionarPuertoPTT(p, v);
        }
        if (es("PinPTT  =")) {
            // RTS and DTR exclude each other: "1" picks RTS, and any other value, empty included,
            // picks DTR.
            if (valorDe(l) == QLatin1String("1")) {
                f.RTS->setChecked(true);
                f.DTR->setChecked(false);
            } else {
                f.DTR->setChecked(true);
                f.RTS->setChecked(false);
            }
        }
        if (es("BuscaE  ="))
            f.Check1->setChecked(valorDe(l) == QLatin1String("1"));
        if (es("TAntes  ="))
            elegir(f.Combo1, valorDe(l));
        if (es("TDespues="))
            elegir(f.Combo2, valorDe(l));

        // Each pass rewrites the three password boxes from the values collected so far, so after
        // the last line they hold the file's passwords; a file with no lines leaves them
        // untouched.
        f.Text6->setText(ClaveDelArchivo(hamq, llave));
        f.Text7->setText(ClaveDelArchivo(pvoq, llave));
        f.Text10->setText(ClaveDelArchivo(eqsl, llave));
    }
    // The last PVOQ_web line sets the address; when none gives a non-empty one, the built-in
    // address is used.
    if (!hayUrl || p.UrlServicio.isEmpty())
        p.UrlServicio = UrlServicioIncorporada();

    AplicarPantalla(p, static_cast<int>(rt::val(pantalla)));
    f1.Label2->setText(rt::mayusculasCp1252(f.Text1->text()));
    f1.Label3->setText(rt::mayusculasCp1252(f.Text2->text()));
    ponerTituloDelLog(p);
    // ponerTexto lets a grid longer than the box's typing limit come back whole.
    ponerTexto(f.Text4, grid);
    f1.Label8->setText(grid);
    // The screen box changes only when the file has its key.
    if (hayPantalla)
        ponerCasilla(f.panta, rt::val(pantalla));
}

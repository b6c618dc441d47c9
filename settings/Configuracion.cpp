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
#include <optional>

namespace {

const QString kArchivo = QStringLiteral("config.ini");
const QString kArchivoClave = QStringLiteral("clave.cfg");
constexpr QChar kMarcaExtendida = QChar(0x1B);

// Each setting's value starts at the line's 10th character, right after its key.
QString valorDe(const QString &linea, int largo = 100) { return linea.mid(9, largo); }

// A box's length limit holds for typing only: a value read back from the file comes back whole.
void ponerTexto(QLineEdit *caja, const QString &valor) {
    const char *kLimite = "limiteDeTecleo";
    if (!caja->property(kLimite).isValid())
        caja->setProperty(kLimite, caja->maxLength());
    const int limite = caja->property(kLimite).toInt();
    caja->setMaxLength(std::max(limite, static_cast<int>(valor.size())));
    caja->setText(valor);
}

QString estado(const QCheckBox *c) { return QString::number(c->checkState() == Qt::Checked ? 1 : 0); }

// A check box set from a number: 0 and 1 are its states; any other number leaves it alone.
void ponerCasilla(QCheckBox *c, double v) {
    if (v == 0)
        c->setChecked(false);
    else if (v == 1)
        c->setChecked(true);
}

bool esAsciiImprimible(const QString &s) {
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

bool tieneControl(const QString &s) {
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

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
    if (!valor.startsWith(kMarcaExtendida) || valor.size() < 3 || (valor.size() - 1) % 2 != 0)
        return std::nullopt;
    const QString hex = valor.mid(1);
    for (QChar c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    const QByteArray llaveBytes = llave.toUtf8();
    if (llaveBytes.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(mezclarBytes(QByteArray::fromHex(hex.toLatin1()), llaveBytes, true));
}

// The entry panel's caption: the current log, "(sin nombre)" for the rows without one.
void ponerTituloDelLog(Programa &p) {
    p.form1().Frame1->setTitle(p.SinNombreAbierto() ? NombreVisibleDeLog({}) : p.NombreLogActual);
}
} // namespace

bool ConfigPuedeGuardar(const QString &valor, int largo) {
    if (valor.size() > largo || valor.contains(QLatin1Char('\r')) || valor.contains(QLatin1Char('\n')))
        return false;
    return rt::deCp1252(rt::aCp1252(valor)) == valor;
}

bool ConfigGuardaLog(const QString &nombre) { return !nombre.isEmpty() && ConfigPuedeGuardar(nombre); }

QString UrlServicioIncorporada() { return QStringLiteral("http://www.pvonet.com.ar"); }

QString ClaveCifradoPorDefecto() { return QStringLiteral("rM4qT8vK2"); }

QString ClaveCifrado(Programa &p) {
    const auto lineas = rt::leerLineas(p.ruta(kArchivoClave));
    if (lineas && !lineas->isEmpty()) {
        const QString k = lineas->first().trimmed();
        if (!k.isEmpty())
            return k;
    }
    return ClaveCifradoPorDefecto();
}

QString CodificarClave(const QString &texto, const QString &clave, bool decodificar) {
    const QByteArray t = rt::aCp1252(texto);
    const QByteArray k = rt::aCp1252(clave);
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
            if (v < 0)
                v += 255;
        } else {
            v = c + kc;
            if (v > 255)
                v -= 255;
        }
        out.append(static_cast<char>(v));
    }
    return rt::deCp1252(out);
}

QString ClaveDelArchivo(const QString &valor, const QString &llave, bool puedeEstarEnClaro) {
    if (auto ext = deExtendida(valor, llave))
        return *ext;
    const QString claro = CodificarClave(valor, llave, true);
    if (esAsciiImprimible(claro))
        return claro;
    // Earlier releases kept the upload password in clear text: a value with no control
    // characters that does not unscramble to printable text is such a password.
    if (puedeEstarEnClaro && !tieneControl(valor))
        return valor;
    return claro;
}

QString ClaveAlArchivo(const QString &clave, const QString &llave, bool puedeEstarEnClaro) {
    const QString mezclada = CodificarClave(clave, llave, false);
    const bool representable = rt::deCp1252(rt::aCp1252(clave)) == clave;
    if (representable && !mezclada.contains('\r') && !mezclada.contains('\n') &&
        ClaveDelArchivo(mezclada, llave, puedeEstarEnClaro) == clave)
        return mezclada;
    return kMarcaExtendida + QString::fromLatin1(mezclarBytes(clave.toUtf8(), llave.toUtf8(), false).toHex().toUpper());
}

void GuardarConfig(Programa &p) {
    Form2 &f = p.form2();
    Form1 &f1 = p.form1();

    if (p.NombreLogActual.isEmpty() && !p.SinNombreAbierto()) {
        const QString inicial = QStringLiteral("Log inicial");
        p.base().ejecutar(QStringLiteral("INSERT INTO Tabla1 (\"Nombre Log\") VALUES (?)"), {inicial});
        p.NombreLogActual = inicial;
    }

    // A log whose name the file cannot hold, or the rows without one, are open for this run
    // only: the file keeps its log.
    const QString logEnUso = ConfigGuardaLog(p.NombreLogActual) ? p.NombreLogActual : p.LogEnConfig;
    const QString llave = ClaveCifrado(p);
    const QStringList lineas = {
        QStringLiteral("Estacion=") + f.Text1->text().toUpper(),
        QStringLiteral("Operador=") + f.Text2->text().toUpper(),
        QStringLiteral("DiferUTC=") + f.Text3->text(),
        QStringLiteral("LogenUso=") + logEnUso,
        QStringLiteral("GridLoca=") + f.Text4->text(),
        QStringLiteral("UserPvO_=") + f.user_pvo->text(),
        QStringLiteral("PassPvO_=") + ClaveAlArchivo(f.pass_pvo->text(), llave, true),
        QStringLiteral("NoBorrar=") + estado(f1.Check3),
        QStringLiteral("Pantalla=") + estado(f.panta),
        QStringLiteral("MySOTA__=") + f1.MYSOTA->text(),
        QStringLiteral("MyPOTA__=") + f1.MY_POTA->text(),
        QStringLiteral("Activac_=") + estado(f1.Check4),
        QStringLiteral("HAMQuser=") + f.Text5->text(),
        QStringLiteral("HAMQpass=") + ClaveAlArchivo(f.Text6->text(), llave),
        QStringLiteral("PVOQ_web=") + p.UrlServicio,
        QStringLiteral("PVOQuser=") + f.Text8->text(),
        QStringLiteral("PVOQpass=") + ClaveAlArchivo(f.Text7->text(), llave),
        QStringLiteral("eQSLuser=") + f.Text9->text(),
        QStringLiteral("eQSLpass=") + ClaveAlArchivo(f.Text10->text(), llave),
        QStringLiteral("ArcAudio=") + f.Label6->text(),
        QStringLiteral("Puerto  =") + f.Puerto->currentText(),
        QStringLiteral("PinPTT  =") + estado(f.RTS),
        QStringLiteral("TAntes  =") + f.Combo1->currentText(),
        QStringLiteral("TDespues=") + f.Combo2->currentText(),
        QStringLiteral("BuscaE  =") + estado(f.Check1),
    };
    QString error;
    if (!rt::escribirLineas(p.ruta(kArchivo), lineas, true, &error))
        throw ErrorArchivo(QStringLiteral("No se pudo escribir ") + kArchivo + QStringLiteral(": ") + error);
    p.LogEnConfig = logEnUso;

    f1.Label8->setText(f.Text4->text());
    f1.Label2->setText(f.Text1->text().toUpper());
    f1.Label3->setText(f.Text2->text().toUpper());
    ponerTituloDelLog(p);
    AplicarPantalla(p, f.panta->isChecked() ? 1 : 0);
}

void LeerConfig(Programa &p) {
    Form2 &f = p.form2();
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
            p.LogEnConfig = valorDe(l);
            if (!soloEstaSesion)
                p.NombreLogActual = p.LogEnConfig;
        }
        if (es("GridLoca="))
            grid = valorDe(l);
        if (es("UserPvO_="))
            ponerTexto(f.user_pvo, valorDe(l));
        if (es("PassPvO_="))
            f.pass_pvo->setText(ClaveDelArchivo(l.mid(9), llave, true));
        if (es("MySOTA__="))
            ponerTexto(f1.MYSOTA, valorDe(l));
        if (es("MyPOTA__="))
            ponerTexto(f1.MY_POTA, valorDe(l));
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

        f.Text6->setText(ClaveDelArchivo(hamq, llave));
        f.Text7->setText(ClaveDelArchivo(pvoq, llave));
        f.Text10->setText(ClaveDelArchivo(eqsl, llave));
    }
    if (!hayUrl || p.UrlServicio.isEmpty())
        p.UrlServicio = UrlServicioIncorporada();

    AplicarPantalla(p, static_cast<int>(rt::val(pantalla)));
    f1.Label2->setText(f.Text1->text().toUpper());
    f1.Label3->setText(f.Text2->text().toUpper());
    ponerTituloDelLog(p);
    ponerTexto(f.Text4, grid);
    f1.Label8->setText(grid);
    if (hayPantalla)
        ponerCasilla(f.panta, rt::val(pantalla));
}

// A seeded property test of the ADIF reader: files written from known QSOs the ways other programs
// and this program write them, some records damaged in one known way each, and what the reader
// gives checked against the QSOs: every undamaged QSO read exactly, each damage confined to its
// own record, the counts adding up to the file's QSOs.
// Command line (besides Qt Test's): --semilla N and --archivos M run another seed and file count,
// --archivo K only the file K of each row, --resumen every file, with the failing files counted
// per way of writing and damage and the three smallest of each kind printed.
#include "adifimport/ConversionAdif.h"
#include "adifimport/LectorAdif.h"
#include "adifimport/RespaldoAdif.h"
#include "platform/Runtime.h"
#include "search/ExportarAdif.h"

#include <QtTest>
#include <map>
#include <optional>
#include <random>

namespace {

struct Opciones {
    quint64 semilla = 20240106;
    int archivos = 10000; // over the four rows, most of them to other programs' files
    int archivo = -1;     // only this file of each row, whatever the count
    bool resumen = false;
};
Opciones opciones;

// ---- Randomness: one generator per file, from the seed, the row and the file's index.

struct Azar {
    std::mt19937_64 g;
    Azar(quint64 semilla, int fila, int indice) {
        std::seed_seq s{quint32(semilla), quint32(semilla >> 32), quint32(fila), quint32(indice)};
        g.seed(s);
    }
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }
    bool si(double p) { return std::bernoulli_distribution(p)(g); }
    template <typename T> const T &uno(const QList<T> &l) { return l[entre(0, int(l.size()) - 1)]; }
    template <typename T> void barajar(QList<T> &l) { std::shuffle(l.begin(), l.end(), g); }
};

// ---- The QSOs.

const std::pair<Campo, const char *> kNombres[] = {
    {Campo::MY_SIG_INFO, "MY_SIG_INFO"}, {Campo::SOTA_REF, "SOTA_REF"}, {Campo::MY_SOTA_REF, "MY_SOTA_REF"},
    {Campo::SIG_INFO, "SIG_INFO"}, {Campo::NAME, "NAME"}, {Campo::GRIDSQUARE, "GRIDSQUARE"},
    {Campo::MY_GRIDSQUARE, "MY_GRIDSQUARE"}, {Campo::QSL_RCVD, "QSL_RCVD"},
    {Campo::STATION_CALLSIGN, "STATION_CALLSIGN"}, {Campo::CALL, "CALL"}, {Campo::QSO_DATE, "QSO_DATE"},
    {Campo::TIME_ON, "TIME_ON"}, {Campo::BAND, "BAND"}, {Campo::FREQ, "FREQ"}, {Campo::RST_SENT, "RST_SENT"},
    {Campo::RST_RCVD, "RST_RCVD"}, {Campo::OPERATOR, "OPERATOR"}, {Campo::MODE, "MODE"},
    {Campo::PROP_MODE, "PROP_MODE"}, {Campo::COMMENT, "COMMENT"}, {Campo::SAT_NAME, "SAT_NAME"},
    {Campo::PROGRAMID, "PROGRAMID"}, {Campo::APP_CORVALEN_PVO, kCampoEstadoPvO}};
static_assert(std::size(kNombres) == kCamposLeidos);

QByteArray nombreDe(Campo c) { return kNombres[static_cast<int>(c)].second; }

bool esClave(Campo c) { return c == Campo::CALL || c == Campo::QSO_DATE || c == Campo::TIME_ON; }

// One known QSO: its kept fields and their values.
struct Qso {
    std::map<Campo, QString> campos;
    bool tiene(Campo c) const { return campos.count(c) > 0; }
};

const QList<QString> kIndicativos = {
    "LU1AB", "EA2CD", "K6CA",  "LU4FM/P", "CE3ABC", "PY2XX",  "W1AW",   "LU9DPD", "CX2AQ",   "VK2ABC",
    "JA1XYZ", "G4ABC", "F5XYZ", "EA8/DL1XY", "LU5FF/M", "EA7HZ", "XE1ABC", "OA4DX", "HC1AB", "LU8EJ",
    "EA3GHQ", "K9ZZ",  "N2XYZ", "LU2CHQ", "EA1ÑA"};
const QList<QString> kPropios = {"LU5XYZ", "EA4ABC", "CE2XX", "LU1AA/M"};
const QList<std::pair<QString, QString>> kBandas = {
    {"160m", "1.840"}, {"80m", "3.573"}, {"40m", "7.074"},   {"20m", "14.074"}, {"15m", "21.250"},
    {"10m", "28.500"}, {"6m", "50.313"}, {"2m", "145.500"}, {"70cm", "433.500"}};
const QList<QString> kModos = {"SSB", "CW", "FT8", "FM", "RTTY", "AM", "FT4"};
const QList<QString> kReportes = {"59", "599", "57", "579", "-12", "+03"};
const QList<QString> kNombresOp = {"Ana", "José Luis", "Begoña", "Raúl", "Muñoz", "Íñigo", "Güemes",
                                   "Ñandú", " María", "Sofía  Pérez", "Tomás <EOR>", "<NAME:4>Juan",
                                   "Eva <EOH>"};
const QList<QString> kComentarios = {"Buena señal", "QSL vía buró", "Temp 20°C en Ushuaia", "Feliz año",
                                     "sked <EOR> ok", "ver <CALL:3>X9Z", "nota <EOH> fin",
                                     "20240106 0900 K9ZZ", "<EOR>", "antena a 10 m, ¡excelente!",
                                     "73 de Peñarol", "a<b:2>cd", "  dos blancos", "<CALL:4>K9ZZ<TIME_ON:4>0900"};
const QList<QString> kCuadros = {"FF78", "GF05TJ", "IN80dk", "JN11", "FG76"};
const QList<QString> kReferencias = {"AR-0012", "EA-0345", "K-0001", "LU/CB-001"};
const QList<QString> kConfirmadas = {"Y", "N", "R"};

// Each draw in its own statement, so that the files do not depend on the compiler's order of evaluation.
QString fecha(Azar &az) {
    const int a = az.entre(2015, 2026), m = az.entre(1, 12);
    return QDate(a, m, az.entre(1, 28)).toString(QStringLiteral("yyyyMMdd"));
}
QString hora(Azar &az, bool segundos) {
    QString h;
    for (int tope : {23, 59, 59}) {
        if (h.size() == 4 && !segundos)
            break;
        h += QStringLiteral("%1").arg(az.entre(0, tope), 2, 10, QLatin1Char('0'));
    }
    return h;
}

// A value of a non-key field.
QString valorDe(Azar &az, Campo c) {
    switch (c) {
    case Campo::STATION_CALLSIGN:
    case Campo::OPERATOR: return az.uno(kPropios);
    case Campo::BAND: return az.uno(kBandas).first;
    case Campo::FREQ: return az.uno(kBandas).second;
    case Campo::MODE: return az.uno(kModos);
    case Campo::RST_SENT:
    case Campo::RST_RCVD: return az.uno(kReportes);
    case Campo::NAME: return az.uno(kNombresOp);
    case Campo::COMMENT: return az.uno(kComentarios);
    case Campo::GRIDSQUARE:
    case Campo::MY_GRIDSQUARE: return az.uno(kCuadros);
    case Campo::SIG_INFO:
    case Campo::SOTA_REF:
    case Campo::MY_SIG_INFO:
    case Campo::MY_SOTA_REF: return az.uno(kReferencias);
    case Campo::QSL_RCVD: return az.uno(kConfirmadas);
    default: return QStringLiteral("x");
    }
}

// ---- The way a file is written.

enum class Escritor { Otro, Exportacion, Respaldo, RespaldoUtf8 };
enum class Cabecera { Ninguna, Etiquetas, Texto, ConEor };

struct Forma {
    Escritor escritor = Escritor::Otro;
    bool utf8 = false;
    bool enCaracteres = false; // lengths count characters (UTF-8 only)
    QByteArray finLinea = "\r\n";
    QByteArray separador; // between the fields of a record
    int letras = 0;       // tag names: 0 upper case, 1 lower case, 2 mixed
    bool tipos = false;   // type indicators
    Cabecera cabecera = Cabecera::Ninguna;
    QList<Campo> orden; // the kept fields' order, the same in every record

    bool propio() const { return escritor != Escritor::Otro; }
    QString codificacion() const {
        return !utf8 ? QStringLiteral("Windows-1252") : enCaracteres ? QStringLiteral("UTF-8 en caracteres")
                                                                     : QStringLiteral("UTF-8 en bytes");
    }
    QString escritorTexto() const {
        static const char *const n[] = {"otro programa", "exportación propia", "respaldo propio",
                                        "respaldo guardado como UTF-8"};
        return QString::fromUtf8(n[static_cast<int>(escritor)]);
    }
    QString texto() const {
        if (propio())
            return escritorTexto() + QStringLiteral(", ") + codificacion();
        static const char *const l[] = {"mayúsculas", "minúsculas", "mezcladas"};
        static const char *const c[] = {"sin cabecera", "cabecera", "texto y cabecera", "cabecera con <EOR>"};
        QStringList t{escritorTexto(), codificacion(), finLinea == "\r\n" ? "CR LF" : "LF",
                      separador.isEmpty() ? "campos juntos" : separador == " " ? "campos con blancos" : "campos en líneas",
                      QStringLiteral("nombres en ") + QString::fromUtf8(l[letras])};
        if (tipos)
            t << QStringLiteral("con tipos");
        t << QString::fromUtf8(c[int(cabecera)]);
        return t.join(QStringLiteral(", "));
    }
};

const QList<Campo> kCamposOtros = {Campo::STATION_CALLSIGN, Campo::CALL,     Campo::QSO_DATE,   Campo::TIME_ON,
                                   Campo::BAND,             Campo::FREQ,     Campo::MODE,       Campo::RST_SENT,
                                   Campo::RST_RCVD,         Campo::NAME,     Campo::COMMENT,    Campo::GRIDSQUARE,
                                   Campo::MY_GRIDSQUARE,    Campo::OPERATOR, Campo::SIG_INFO,   Campo::QSL_RCVD};

Forma elegirForma(Azar &az, Escritor escritor) {
    Forma f;
    f.escritor = escritor;
    if (f.propio()) {
        f.utf8 = f.enCaracteres = escritor == Escritor::RespaldoUtf8;
        return f;
    }
    f.utf8 = az.si(0.5);
    f.enCaracteres = f.utf8 && az.si(0.5);
    f.finLinea = az.si(0.5) ? "\r\n" : "\n";
    const QByteArray separadores[] = {"", " ", f.finLinea};
    f.separador = separadores[az.entre(0, 2)];
    f.letras = az.entre(0, 2);
    f.tipos = az.si(0.3);
    const int c = az.entre(0, 9);
    f.cabecera = c < 3 ? Cabecera::Ninguna : c < 6 ? Cabecera::Etiquetas : c < 9 ? Cabecera::Texto : Cabecera::ConEor;
    f.orden = kCamposOtros;
    az.barajar(f.orden);
    return f;
}

QList<Qso> elegirQsos(Azar &az, const Forma &f) {
    QList<QString> indicativos = kIndicativos;
    az.barajar(indicativos);
    const int n = az.entre(1, 12);
    QList<Qso> qsos;
    for (int i = 0; i < n; ++i) {
        Qso q;
        q.campos[Campo::CALL] = indicativos[i];
        q.campos[Campo::QSO_DATE] = fecha(az);
        q.campos[Campo::TIME_ON] = hora(az, !f.propio() && az.si(0.5));
        if (f.propio()) {
            // What this program stores and writes in every record, and some of its optional columns.
            for (Campo c : {Campo::STATION_CALLSIGN, Campo::MODE, Campo::RST_SENT, Campo::RST_RCVD})
                q.campos[c] = valorDe(az, c);
            const auto banda = az.uno(kBandas);
            q.campos[Campo::BAND] = banda.first;
            q.campos[Campo::FREQ] = banda.second;
            for (Campo c : {Campo::OPERATOR, Campo::COMMENT, Campo::MY_GRIDSQUARE, Campo::GRIDSQUARE,
                            Campo::SOTA_REF, Campo::SIG_INFO, Campo::MY_SIG_INFO, Campo::MY_SOTA_REF})
                if (az.si(c == Campo::COMMENT ? 0.6 : 0.25))
                    q.campos[c] = valorDe(az, c);
            if (f.escritor != Escritor::Exportacion && az.si(0.4)) {
                const int estado = az.entre(0, 2);
                q.campos[Campo::APP_CORVALEN_PVO] = QString::number(estado);
                if (estado != 1)
                    q.campos[Campo::QSL_RCVD] = estado == 2 ? QStringLiteral("Y") : QStringLiteral("N");
            }
        } else {
            for (Campo c : kCamposOtros)
                if (!esClave(c) && az.si(c == Campo::BAND || c == Campo::MODE ? 0.8 : 0.4))
                    q.campos[c] = valorDe(az, c);
        }
        qsos << q;
    }
    return qsos;
}

// ---- Damage: at most one known kind per record.

enum class Dano { Ninguno, SinEor, EorAbierto, Corto, Largo, SinClave, UltimoSinEor };
const char *const kDanos[] = {"sin daño", "sin <EOR>", "<EOR sin >", "largo corto", "largo de más",
                              "sin clave", "último sin <EOR>"};

struct Danado {
    Dano tipo = Dano::Ninguno;
    int pieza = -1;  // Corto, Largo: the piece whose length is wrong
    int cambio = 0;  // by how much
    Campo clave = Campo::CALL; // SinClave: the key left out
};

bool pierdeEor(Dano d) { return d == Dano::SinEor || d == Dano::EorAbierto || d == Dano::UltimoSinEor; }

// One field as written: name (in the file's letter case), value, the kept field it is, if any.
struct Pieza {
    QByteArray nombre;
    QString valor;
    std::optional<Campo> campo;
    bool repetida = false; // a kept field written a second time
    QByteArray tipo;       // type indicator, or empty
    // Filled as the record is written: in the record, where its tag and its value begin; the value's bytes.
    qsizetype etiqueta = 0, inicio = 0, bytes = 0;
};

struct Registro {
    Qso qso;
    QList<Pieza> piezas; // other programs' records, undamaged
    QString propio;      // this program's record line, "<EOR>" included
    QByteArray eor = "<EOR>";
    Danado dano;
    // Filled as the file is written.
    QList<Pieza> escritas;
    qsizetype inicio = 0, finEor = -1; // in the file; finEor: after its "<EOR>", -1 without one
    QByteArray bytes;
};

struct Archivo {
    Forma forma;
    QByteArray cabecera, pie;
    QList<Registro> registros;
    QByteArray bytes;
};

QByteArray enLetras(Azar &az, QByteArray nombre, int letras) {
    for (char &ch : nombre)
        if (letras == 1 || (letras == 2 && az.si(0.5)))
            ch = char(QChar::toLower(uint(uchar(ch))));
    return nombre;
}

QByteArray codificar(const QString &s, const Forma &f) { return f.utf8 ? s.toUtf8() : rt::aCp1252(s); }
qsizetype largoDe(const QString &s, const Forma &f) { return f.enCaracteres ? s.size() : codificar(s, f).size(); }

QByteArray tipoDe(Campo c) {
    switch (c) {
    case Campo::QSO_DATE: return "D";
    case Campo::TIME_ON: return "T";
    case Campo::FREQ: return "N";
    default: return "S";
    }
}

// The fields of another program's record: the kept ones in the file's order, now and then one
// written twice (the first counts) and fields the reader skips.
QList<Pieza> piezasDe(Azar &az, const Qso &q, const Forma &f) {
    QList<Pieza> piezas;
    for (Campo c : f.orden)
        if (q.tiene(c))
            piezas << Pieza{enLetras(az, nombreDe(c), f.letras), q.campos.at(c), c};
    if (az.si(0.15)) {
        QList<int> repetibles;
        for (int i = 0; i < piezas.size(); ++i)
            if (!esClave(*piezas[i].campo))
                repetibles << i;
        if (!repetibles.isEmpty()) {
            const int i = az.uno(repetibles);
            Pieza otra = piezas[i];
            otra.valor = valorDe(az, *otra.campo);
            if (otra.valor == piezas[i].valor)
                otra.valor += QStringLiteral("x");
            otra.repetida = true;
            const int donde = az.entre(i + 1, int(piezas.size()));
            piezas.insert(donde, otra);
        }
    }
    static const QList<std::pair<QByteArray, QString>> ajenos = {
        {"NOTES", "nota libre"}, {"APP_X_Y", "abc"}, {"USERDEF1", "Córdoba"}, {"MY_RIG", "IC-7300"},
        {"TX_PWR", "100"}};
    for (int k = az.entre(0, 2); k > 0; --k) {
        const auto &[nombre, valor] = az.uno(ajenos);
        const int donde = az.entre(0, int(piezas.size()));
        piezas.insert(donde, Pieza{enLetras(az, nombre, f.letras), valor});
    }
    if (f.tipos)
        for (Pieza &p : piezas)
            if (p.campo && az.si(0.7))
                p.tipo = tipoDe(*p.campo);
    return piezas;
}

FilaRespaldo filaRespaldo(const Qso &q, int i) {
    auto v = [&](Campo c) { return q.tiene(c) ? q.campos.at(c) : QString(); };
    const QString f = v(Campo::QSO_DATE), h = v(Campo::TIME_ON);
    FilaRespaldo r;
    r.micall = v(Campo::STATION_CALLSIGN);
    r.estacion = v(Campo::CALL);
    r.modo = v(Campo::MODE);
    r.banda = v(Campo::BAND);
    r.frecuencia = v(Campo::FREQ);
    r.fecha = f.mid(6, 2) + '/' + f.mid(4, 2) + '/' + f.left(4);
    r.hora = h.left(2) + ':' + h.mid(2, 2);
    r.rse = v(Campo::RST_SENT);
    r.rsr = v(Campo::RST_RCVD);
    r.operador = v(Campo::OPERATOR);
    r.obs = v(Campo::COMMENT);
    r.migrid = v(Campo::MY_GRIDSQUARE);
    r.sugrid = v(Campo::GRIDSQUARE);
    r.sota = v(Campo::SOTA_REF);
    r.pota = v(Campo::SIG_INFO);
    r.mypota = v(Campo::MY_SIG_INFO);
    r.mysota = v(Campo::MY_SOTA_REF);
    r.pvo = v(Campo::APP_CORVALEN_PVO);
    r.nombreLog = QStringLiteral("Log %1").arg(i % 3);
    return r;
}

// The search list's row (FilaQSO cells) that the export writes.
QStringList filaLista(const FilaRespaldo &r) {
    return {"nombre1", "1",        r.estacion, r.banda,  r.frecuencia, r.modo, r.rse,  r.rsr,    r.fecha,  r.hora, r.micall,
            r.operador, r.obs,     r.migrid,   r.sugrid, r.pvo,        "",     "",     r.sota,   r.mypota, r.pota, r.mysota};
}

QList<Registro> registrosDe(Azar &az, const QList<Qso> &qsos, const Forma &f) {
    QList<Registro> registros;
    const bool qslmsg = az.si(0.5);
    for (int i = 0; i < qsos.size(); ++i) {
        Registro r;
        r.qso = qsos[i];
        switch (f.escritor) {
        case Escritor::Otro:
            r.piezas = piezasDe(az, r.qso, f);
            r.eor = enLetras(az, "EOR", f.letras);
            r.eor = '<' + r.eor + '>';
            break;
        case Escritor::Exportacion:
            r.propio = *RegistroAdif(filaLista(filaRespaldo(r.qso, i)), qslmsg);
            break;
        case Escritor::Respaldo:
        case Escritor::RespaldoUtf8: r.propio = RegistroRespaldo(filaRespaldo(r.qso, i)); break;
        }
        registros << r;
    }
    return registros;
}

void elegirCabecera(Azar &az, Archivo &a) {
    const Forma &f = a.forma;
    if (f.propio()) {
        QString texto;
        for (const QString &l : CabeceraAdif(QStringLiteral("3.20"), QDateTime(QDate(2026, 1, 6), QTime(9, 0), Qt::UTC)))
            texto += l + QStringLiteral("\r\n");
        a.cabecera = rt::aCp1252(texto);
        a.pie = "<EOF>\r\n";
        return;
    }
    if (f.cabecera == Cabecera::Ninguna)
        return;
    auto campo = [&](const QByteArray &nombre, const QString &valor) {
        return '<' + enLetras(az, nombre, f.letras) + ':' + QByteArray::number(largoDe(valor, f)) + '>' +
               codificar(valor, f) + f.separador;
    };
    const QString programa = az.uno(QList<QString>{"Otro Log", "QSOmático", "Registro Sur 2.3"});
    if (f.cabecera != Cabecera::Etiquetas)
        a.cabecera = codificar(QStringLiteral("Exportación del registro, %1 QSO").arg(a.registros.size()), f) +
                     f.finLinea;
    a.cabecera += campo("ADIF_VER", "3.1.4") + campo("PROGRAMID", programa);
    if (f.cabecera == Cabecera::ConEor)
        a.cabecera += campo("USERDEF1", QStringLiteral("fin <EOR> campo"));
    a.cabecera += '<' + enLetras(az, "EOH", f.letras) + '>' + f.finLinea;
}

// ---- Writing the file.

// The length written for piece i of a record: its value's, or the damaged one.
qsizetype largoEscrito(const Registro &r, int i, const Forma &f) {
    const qsizetype largo = largoDe(r.escritas[i].valor, f);
    if (i != r.dano.pieza)
        return largo;
    return r.dano.tipo == Dano::Largo ? largo + r.dano.cambio : largo - r.dano.cambio;
}

QList<Pieza> piezasEscritas(const Registro &r, const Forma &f) {
    QList<Pieza> piezas = r.piezas;
    if (r.dano.tipo == Dano::SinClave)
        piezas.removeIf([&](const Pieza &p) { return p.campo == r.dano.clave; });
    for (int i = 0; i < piezas.size(); ++i)
        piezas[i].bytes = codificar(piezas[i].valor, f).size();
    return piezas;
}

void escribir(Archivo &a) {
    const Forma &f = a.forma;
    a.bytes = a.cabecera;
    for (Registro &r : a.registros) {
        r.inicio = a.bytes.size();
        r.bytes.clear();
        QByteArray eor = r.eor;
        if (r.dano.tipo == Dano::SinEor || r.dano.tipo == Dano::UltimoSinEor)
            eor.clear();
        else if (r.dano.tipo == Dano::EorAbierto)
            eor.chop(1);
        if (f.propio()) {
            QString linea = r.propio;
            if (pierdeEor(r.dano.tipo))
                linea.chop(5);
            r.bytes = rt::aCp1252(linea);
            if (f.escritor == Escritor::RespaldoUtf8)
                r.bytes = rt::deCp1252(r.bytes).toUtf8();
        } else {
            r.escritas = piezasEscritas(r, f);
            for (int i = 0; i < r.escritas.size(); ++i) {
                Pieza &p = r.escritas[i];
                if (i > 0)
                    r.bytes += f.separador;
                p.etiqueta = r.bytes.size();
                r.bytes += '<' + p.nombre + ':' + QByteArray::number(largoEscrito(r, i, f)) +
                           (p.tipo.isEmpty() ? QByteArray() : ':' + p.tipo) + '>';
                p.inicio = r.bytes.size();
                r.bytes += codificar(p.valor, f);
            }
            if (f.separador == f.finLinea)
                r.bytes += f.finLinea;
            r.bytes += eor;
        }
        r.finEor = pierdeEor(r.dano.tipo) ? -1 : r.inicio + r.bytes.size();
        r.bytes += f.finLinea;
        a.bytes += r.bytes;
    }
    a.bytes += a.pie;
}

// ---- The reading rule, as far as the oracle needs it for a wrong length.

bool esBlanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A field tag "<NAME:n[:type]>", "<EOR>" or "<EOH>", in any case, starts at d[i].
bool esTag(const QByteArray &d, qsizetype i) {
    static const QRegularExpression tag(QStringLiteral("^<(?:[A-Za-z0-9_]+:\\d+(?::[A-Za-z]+)?|[Ee][Oo][RrHh])>"));
    return tag.match(QString::fromLatin1(d.mid(i, 80))).hasMatch();
}

// A value ending at e fits: after it, past blanks and line ends, comes a tag or the end of the text.
bool encaja(const QByteArray &d, qsizetype e) {
    while (e < d.size() && esBlanco(d[e]))
        ++e;
    return e == d.size() || esTag(d, e);
}

// The ends a declared length n gives a value starting at v: in bytes, and in characters where
// the bytes from v are valid UTF-8. None past the end of the text.
QList<qsizetype> finesDe(const QByteArray &d, qsizetype v, qsizetype n) {
    QList<qsizetype> fines;
    if (v + n <= d.size())
        fines << v + n;
    qsizetype p = v;
    for (qsizetype k = 0; k < n && p <= d.size(); ++k) {
        const uchar c = p < d.size() ? uchar(d[p]) : 0xFF;
        const int largo = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (largo == 0 || p + largo > d.size())
            return fines;
        for (int j = 1; j < largo; ++j)
            if ((uchar(d[p + j]) & 0xC0) != 0x80)
                return fines;
        p += largo;
    }
    if (!fines.contains(p))
        fines << p;
    return fines;
}

// ---- What a correct reader gives for each QSO.

struct Esperado {
    Qso qso;                     // the kept fields at their first occurrence, as written
    QSet<Campo> libres;          // fields the record's damage may change
    std::optional<bool> partido; // none: either
};

// What a wrong length does to its record: the fields it may change, and whether it may take in
// the record's "<EOR>" (a reading that fits past it). False when a reading may reach into the
// next record, whose fields the rule would then give to this one, or fit right before tag-like
// text inside a later value, which would then be read as tags.
bool alcanceDe(const Archivo &a, int i, QSet<Campo> *libres, bool *pasaEor) {
    const Registro &r = a.registros[i];
    const Pieza &p = r.escritas[r.dano.pieza];
    const qsizetype v = r.inicio + p.inicio, natural = v + p.bytes;
    const qsizetype limite = i + 1 < a.registros.size() ? a.registros[i + 1].inicio : a.bytes.size();
    *pasaEor = false;
    if (r.dano.tipo == Dano::Corto)
        *libres << *p.campo;
    for (qsizetype e : finesDe(a.bytes, v, largoEscrito(r, r.dano.pieza, a.forma))) {
        if (e > limite)
            return false;
        if (e <= natural || !encaja(a.bytes, e))
            continue;
        *libres << *p.campo; // it takes in blanks or line ends after the value, or more
        if (!a.bytes.mid(natural, e - natural).contains('<'))
            continue;
        qsizetype tag = e;
        while (tag < a.bytes.size() && esBlanco(a.bytes[tag]))
            ++tag;
        const bool enLimite = tag == limite || tag == a.bytes.size() || (r.finEor >= 0 && tag == r.finEor - r.eor.size()) ||
                              std::any_of(r.escritas.cbegin(), r.escritas.cend(),
                                          [&](const Pieza &x) { return r.inicio + x.etiqueta == tag; });
        if (!enLimite)
            return false;
        for (int k = r.dano.pieza + 1; k < r.escritas.size(); ++k) // it swallows fields after it
            if (r.escritas[k].campo && r.inicio + r.escritas[k].inicio <= e)
                *libres << *r.escritas[k].campo;
        *pasaEor = *pasaEor || (r.finEor >= 0 && e >= r.finEor);
    }
    return true;
}

bool repiteCampo(const Registro &x) {
    return std::any_of(x.escritas.cbegin(), x.escritas.cend(), [](const Pieza &p) { return p.repetida; });
}

// The "<EOR>" lost after record i leaves open to which of the two records a field written twice
// belongs ("<A:1>x<A:1>y" may end one record or begin the next): the keys of both are still read
// exactly and each is a record of its own, their other fields may move between them.
// Record i loses its "<EOR>": by its damage, or a too long length that takes it in.
bool sinSuEor(const Archivo &a, int i) {
    const Registro &r = a.registros[i];
    if (pierdeEor(r.dano.tipo))
        return true;
    QSet<Campo> libres;
    bool pasaEor = false;
    return r.dano.tipo == Dano::Largo && alcanceDe(a, i, &libres, &pasaEor) && pasaEor;
}

bool corteAbierto(const Archivo &a, int i) {
    return i >= 0 && i + 1 < a.registros.size() && !a.forma.propio() && sinSuEor(a, i) &&
           (repiteCampo(a.registros[i]) || repiteCampo(a.registros[i + 1]));
}

// Record i is in a run of records joined by lost "<EOR>"s where one of the cuts is open: the best
// cut of the run may move fields across any of its cuts.
bool enCorteAbierto(const Archivo &a, int i) {
    int desde = i, hasta = i;
    while (desde > 0 && sinSuEor(a, desde - 1))
        --desde;
    while (hasta + 1 < a.registros.size() && sinSuEor(a, hasta))
        ++hasta;
    for (int k = desde; k < hasta; ++k)
        if (corteAbierto(a, k))
            return true;
    return false;
}

Esperado esperadoDe(const Archivo &a, int i) {
    const Registro &r = a.registros[i];
    Esperado e;
    if (enCorteAbierto(a, i))
        for (int k = 0; k < kCamposLeidos; ++k)
            if (!esClave(static_cast<Campo>(k)))
                e.libres << static_cast<Campo>(k);
    e.partido = false;
    if (a.forma.propio())
        e.qso = r.qso;
    else
        for (const Pieza &p : r.escritas)
            if (p.campo && !p.repetida)
                e.qso.campos[*p.campo] = p.valor;
    if (pierdeEor(r.dano.tipo))
        e.partido = true;
    if (r.dano.tipo == Dano::Corto || r.dano.tipo == Dano::Largo) {
        bool pasaEor = false;
        alcanceDe(a, i, &e.libres, &pasaEor);
        if (pasaEor)
            e.partido.reset();
    }
    return e;
}

// ---- Which damages the rule decides: the others are dropped before the file is read.

bool tieneClaves(const Registro &r, bool todas) {
    auto hay = [&](Campo c) {
        return std::any_of(r.escritas.cbegin(), r.escritas.cend(), [&](const Pieza &p) { return p.campo == c; });
    };
    return hay(Campo::CALL) && (todas ? hay(Campo::QSO_DATE) && hay(Campo::TIME_ON) : hay(Campo::QSO_DATE) || hay(Campo::TIME_ON));
}

// Record i and the next one split where the next one begins when the "<EOR>" between them is lost:
// i is a whole QSO, the next one holds CALL and QSO_DATE or TIME_ON, and the next one's first kept
// field is one that i holds (otherwise the text cannot tell to which of the two the fields in
// between belong; where either writes a field twice, see corteAbierto).
bool separables(const Archivo &a, int i) {
    if (i + 1 >= a.registros.size() || a.forma.propio()) // this program begins every record with STATION_CALLSIGN
        return true;
    const Registro &r = a.registros[i], &s = a.registros[i + 1];
    if (!tieneClaves(r, true) || !tieneClaves(s, false))
        return false;
    const auto primero = std::find_if(s.escritas.cbegin(), s.escritas.cend(), [](const Pieza &p) { return p.campo.has_value(); });
    return std::any_of(r.escritas.cbegin(), r.escritas.cend(), [&](const Pieza &p) { return p.campo == primero->campo; });
}

bool admisible(const Archivo &a, int i) {
    const Registro &r = a.registros[i];
    const Dano t = r.dano.tipo;
    // Damages side by side only where a lost "<EOR>" is followed by another or by a missing date or time.
    auto seguidos = [&](const Danado &antes, const Danado &despues) {
        return pierdeEor(antes.tipo) && (pierdeEor(despues.tipo) ||
                                         (despues.tipo == Dano::SinClave && despues.clave != Campo::CALL));
    };
    if (i > 0 && a.registros[i - 1].dano.tipo != Dano::Ninguno && !seguidos(a.registros[i - 1].dano, r.dano))
        return false;
    if (i + 1 < a.registros.size() && a.registros[i + 1].dano.tipo != Dano::Ninguno &&
        !seguidos(r.dano, a.registros[i + 1].dano))
        return false;
    if (pierdeEor(t) && !separables(a, i))
        return false;
    // "<EOR" and "<EOF>" are no tags: the value before them fits in neither count, so it is read
    // as it says only where it holds no tag-like text and both counts say the same.
    if (t == Dano::EorAbierto) {
        const QString &ultimo = r.escritas.last().valor;
        if (ultimo.contains('<') || (a.forma.utf8 && ultimo.toUtf8().size() != ultimo.size()))
            return false;
    }
    if (t == Dano::UltimoSinEor && a.forma.propio())
        for (const auto &[campo, valor] : r.qso.campos)
            if (valor.contains('<'))
                return false;
    if (t == Dano::Corto || t == Dano::Largo) {
        QSet<Campo> libres;
        bool pasaEor = false;
        if (!alcanceDe(a, i, &libres, &pasaEor))
            return false;
        if (pasaEor && (!separables(a, i) || libres.contains(Campo::CALL) || libres.contains(Campo::QSO_DATE) ||
                        libres.contains(Campo::TIME_ON)))
            return false;
    }
    return true;
}

void elegirDanos(Azar &az, Archivo &a) {
    const int n = int(a.registros.size());
    for (int k = az.si(0.25) ? 0 : az.entre(1, 3); k > 0; --k) {
        const int i = az.entre(0, n - 1);
        Danado &d = a.registros[i].dano;
        if (d.tipo != Dano::Ninguno)
            continue;
        const Dano sinEor = i == n - 1 ? Dano::UltimoSinEor : Dano::SinEor;
        if (a.forma.propio()) { // this program's files lose an "<EOR>", nothing else
            d.tipo = sinEor;
            continue;
        }
        d.tipo = az.uno(QList<Dano>{sinEor, Dano::EorAbierto, Dano::Corto, Dano::Largo, Dano::SinClave});
        if (d.tipo == Dano::SinClave)
            d.clave = az.uno(QList<Campo>{Campo::CALL, Campo::QSO_DATE, Campo::TIME_ON});
        if (d.tipo == Dano::Corto || d.tipo == Dano::Largo) {
            d.cambio = d.tipo == Dano::Corto ? az.entre(1, 3) : az.entre(1, 12);
            QList<int> piezas;
            const QList<Pieza> &ps = a.registros[i].piezas;
            for (int j = 0; j < ps.size(); ++j)
                if (ps[j].campo && !ps[j].repetida && !ps[j].valor.contains('<') && !ps[j].valor.contains('>') &&
                    (d.tipo == Dano::Largo || largoDe(ps[j].valor, a.forma) > d.cambio))
                    piezas << j;
            if (piezas.isEmpty())
                d = Danado();
            else
                d.pieza = az.uno(piezas);
        }
    }
}

// Drops each damage whose effect the rule leaves open, until none is left.
void acotarDanos(Archivo &a) {
    for (bool cambio = true; cambio;) {
        escribir(a);
        cambio = false;
        for (int i = 0; i < a.registros.size() && !cambio; ++i)
            if (a.registros[i].dano.tipo != Dano::Ninguno && !admisible(a, i)) {
                a.registros[i].dano = Danado();
                cambio = true;
            }
    }
}

Archivo generar(quint64 semilla, Escritor escritor, int indice) {
    Azar az(semilla, static_cast<int>(escritor), indice);
    Archivo a;
    a.forma = elegirForma(az, escritor);
    a.registros = registrosDe(az, elegirQsos(az, a.forma), a.forma);
    elegirCabecera(az, a);
    escribir(a);
    elegirDanos(az, a);
    acotarDanos(a);
    return a;
}

// ---- The checks.

struct Fallo {
    QString texto;   // empty: the file reads as it must
    int registro = 0; // the first record that differs
};

QString valorTexto(const RegistroLeido &r, Campo c) {
    return r.tiene(c) ? QLatin1Char('"') + r.valor(c) + QLatin1Char('"') : QStringLiteral("(ausente)");
}

Fallo comprobar(const Archivo &a) {
    ArchivoAdif leido;
    if (!LeerAdif(a.bytes, leido))
        return {QStringLiteral("LeerAdif falló"), 0};
    const QList<RegistroLeido> &rs = leido.registros;
    const int n = int(a.registros.size());
    OpcionesLectura o;
    o.exportacionPvO = EsExportacionPvO(leido.programa);
    int guardados = 0, errores = 0;
    for (int j = 0; j < std::min<int>(n, rs.size()); ++j) {
        const Esperado e = esperadoDe(a, j);
        const RegistroLeido &r = rs[j];
        auto fallo = [&](const QString &que) {
            return Fallo{QStringLiteral("registro %1 de %2 (%3): %4")
                             .arg(j + 1)
                             .arg(n)
                             .arg(QString::fromUtf8(kDanos[static_cast<int>(a.registros[j].dano.tipo)]), que),
                         j};
        };
        for (int k = 0; k < kCamposLeidos; ++k) {
            const Campo c = static_cast<Campo>(k);
            if (e.libres.contains(c))
                continue;
            const bool espera = e.qso.tiene(c);
            if (espera != r.tiene(c) || (espera && e.qso.campos.at(c) != r.valor(c)))
                return fallo(QStringLiteral("%1 leído %2, esperado %3")
                                 .arg(QString::fromLatin1(nombreDe(c)), valorTexto(r, c),
                                      espera ? QLatin1Char('"') + e.qso.campos.at(c) + QLatin1Char('"') : QStringLiteral("(ausente)")));
        }
        if (e.partido && *e.partido != r.partido)
            return fallo(r.partido ? QStringLiteral("marcado partido") : QStringLiteral("no marcado partido"));
        const bool entero = e.qso.tiene(Campo::CALL) && e.qso.tiene(Campo::QSO_DATE) && e.qso.tiene(Campo::TIME_ON);
        if (entero && !r.conFin)
            return fallo(QStringLiteral("sin fin"));
        const ErrorLectura error = ConvertirRegistro(r, o).error;
        const bool claveLibre = e.libres.contains(Campo::CALL) || e.libres.contains(Campo::QSO_DATE) ||
                                e.libres.contains(Campo::TIME_ON);
        if (!claveLibre && error != (entero ? ErrorLectura::Ninguno : ErrorLectura::ADIF))
            return fallo(QStringLiteral("la importación lo cuenta como error %1").arg(int(error)));
        (error == ErrorLectura::Ninguno ? guardados : errores) += 1;
    }
    if (rs.size() != n)
        return {QStringLiteral("se leyeron %1 registros de %2 QSOs").arg(rs.size()).arg(n), int(std::min<qsizetype>(n, rs.size()))};
    if (guardados + errores != rs.size())
        return {QStringLiteral("QSOs %1 y errores %2 de %3 registros").arg(guardados).arg(errores).arg(rs.size()), 0};
    return {};
}

// ---- Reports.

QString escapar(const QByteArray &b) {
    QString s;
    for (const char ch : b) {
        const uchar c = uchar(ch);
        if (c == '\n')
            s += QStringLiteral("\\n\n");
        else if (c == '\r')
            s += QStringLiteral("\\r");
        else if (c == '\\')
            s += QStringLiteral("\\\\");
        else if (c >= 0x20 && c < 0x7F)
            s += QLatin1Char(char(c));
        else
            s += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    return s;
}

QString danosTexto(const Archivo &a) {
    QStringList d;
    for (int i = 0; i < a.registros.size(); ++i) {
        const Danado &x = a.registros[i].dano;
        if (x.tipo == Dano::Ninguno)
            continue;
        QString t = QStringLiteral("QSO %1: %2").arg(i + 1).arg(QString::fromUtf8(kDanos[static_cast<int>(x.tipo)]));
        if (x.tipo == Dano::SinClave)
            t += ' ' + QString::fromLatin1(nombreDe(x.clave));
        if (x.pieza >= 0)
            t += QStringLiteral(" %1 por %2").arg(QString::fromLatin1(a.registros[i].escritas[x.pieza].nombre)).arg(x.cambio);
        d << t;
    }
    return d.isEmpty() ? QStringLiteral("ninguno") : d.join(QStringLiteral("; "));
}

QString informe(const Archivo &a, const char *fila, int indice, const Fallo &f) {
    return QStringLiteral("semilla %1, fila %2, archivo %3 (--semilla %1 --archivo %3 'lectura:%2')\nforma: %4\n"
                          "daños: %5\ntexto (%6 bytes):\n%7\nprimera diferencia: %8")
        .arg(opciones.semilla)
        .arg(QString::fromUtf8(fila))
        .arg(indice)
        .arg(a.forma.texto(), danosTexto(a))
        .arg(a.bytes.size())
        .arg(escapar(a.bytes), f.texto);
}

// The failing files counted per way of writing and the damage of the first record that differs,
// with the three smallest files of each kind.
struct Resumen {
    struct Tipo {
        int archivos = 0;
        std::multimap<qsizetype, QString> ejemplos;
    };
    std::map<QString, Tipo> tipos;
    std::map<QString, std::pair<int, int>> rasgos; // failing and total files per trait of the writing
    int fallidos = 0, total = 0;

    static QStringList rasgosDe(const Archivo &a) {
        const Forma &f = a.forma;
        QStringList r{f.escritorTexto(), f.codificacion()};
        if (!f.propio())
            r << QStringLiteral("cabecera %1").arg(int(f.cabecera)) << QStringLiteral("separador \"%1\"").arg(escapar(f.separador))
              << QStringLiteral("letras %1").arg(f.letras) << (f.tipos ? "con tipos" : "sin tipos");
        for (const Registro &x : a.registros)
            if (x.dano.tipo != Dano::Ninguno)
                r << QStringLiteral("con daño ") + QString::fromUtf8(kDanos[static_cast<int>(x.dano.tipo)]);
        r.removeDuplicates();
        return r;
    }
    void anotar(const Archivo &a, const Fallo *f, const QString &texto) {
        ++total;
        for (const QString &r : rasgosDe(a)) {
            rasgos[r].second += 1;
            rasgos[r].first += f != nullptr;
        }
        if (!f)
            return;
        ++fallidos;
        const int j = std::min<int>(f->registro, int(a.registros.size()) - 1);
        QString dano = QString::fromUtf8(kDanos[static_cast<int>(a.registros[j].dano.tipo)]);
        auto nombreDano = [&](int k) { return QString::fromUtf8(kDanos[static_cast<int>(a.registros[k].dano.tipo)]); };
        if (a.registros[j].dano.tipo == Dano::Ninguno && j > 0 && a.registros[j - 1].dano.tipo != Dano::Ninguno)
            dano += QStringLiteral(", tras ") + nombreDano(j - 1);
        if (j + 1 < a.registros.size() && a.registros[j + 1].dano.tipo == Dano::SinClave)
            dano += QStringLiteral(", antes de ") + nombreDano(j + 1);
        if (j == 0 && a.forma.cabecera == Cabecera::ConEor)
            dano += QStringLiteral(", tras una cabecera con <EOR>");
        // The tag-like text of the record and its neighbours, which the rule keeps where the length fits.
        QString valores;
        for (int k = std::max(0, j - 1); k <= std::min<int>(j + 1, int(a.registros.size()) - 1); ++k) {
            for (const Pieza &p : a.registros[k].escritas)
                valores += p.valor;
            for (const auto &[campo, valor] : a.registros[k].qso.campos)
                valores += valor;
        }
        const QString etiquetas = valores.contains(QLatin1String("<EOR>"))   ? QStringLiteral(", un valor con <EOR>")
                                  : valores.contains(QLatin1String("<EOH>")) ? QStringLiteral(", un valor con <EOH>")
                                  : valores.contains('<')                    ? QStringLiteral(", un valor con otra etiqueta")
                                                                             : QString();
        Tipo &t = tipos[a.forma.escritorTexto() + QStringLiteral(", ") + a.forma.codificacion() + QStringLiteral(" | ") +
                        dano + etiquetas];
        ++t.archivos;
        t.ejemplos.emplace(a.bytes.size(), texto);
        if (t.ejemplos.size() > 3)
            t.ejemplos.erase(std::prev(t.ejemplos.end()));
    }
    void imprimir() const {
        qInfo().noquote() << QStringLiteral("%1 de %2 archivos fallan").arg(fallidos).arg(total);
        for (const auto &[nombre, t] : tipos)
            qInfo().noquote() << QStringLiteral("  %1: %2").arg(t.archivos, 5).arg(nombre);
        qInfo().noquote() << "por rasgo (fallan / total):";
        for (const auto &[nombre, n] : rasgos)
            qInfo().noquote() << QStringLiteral("  %1 / %2  %3").arg(n.first, 5).arg(n.second, 5).arg(nombre);
        for (const auto &[nombre, t] : tipos) {
            qInfo().noquote() << QStringLiteral("==== %1").arg(nombre);
            for (const auto &[tamano, texto] : t.ejemplos)
                qInfo().noquote() << texto << "\n----";
        }
    }
};

} // namespace

class TstPropiedades : public QObject {
    Q_OBJECT
private slots:
    void lectura_data();
    void lectura();
};

// One row per kind of writer; most files are other programs', whose ways of writing vary most.
void TstPropiedades::lectura_data() {
    QTest::addColumn<int>("escritor");
    QTest::addColumn<int>("archivos");
    const int n = opciones.archivos;
    QTest::newRow("other programs") << int(Escritor::Otro) << n - 3 * (n / 10);
    QTest::newRow("own export") << int(Escritor::Exportacion) << n / 10;
    QTest::newRow("own backup") << int(Escritor::Respaldo) << n / 10;
    QTest::newRow("own backup saved as UTF-8") << int(Escritor::RespaldoUtf8) << n / 10;
}

void TstPropiedades::lectura() {
    QFETCH(int, escritor);
    QFETCH(int, archivos);
    Resumen resumen;
    const int desde = std::max(opciones.archivo, 0), hasta = opciones.archivo >= 0 ? opciones.archivo + 1 : archivos;
    for (int k = desde; k < hasta; ++k) {
        const Archivo a = generar(opciones.semilla, static_cast<Escritor>(escritor), k);
        const Fallo f = comprobar(a);
        if (f.texto.isEmpty()) {
            resumen.anotar(a, nullptr, {});
            continue;
        }
        const QString texto = informe(a, QTest::currentDataTag(), k, f);
        if (!opciones.resumen) {
            qInfo().noquote() << texto;
            QFAIL(qPrintable(QStringLiteral("archivo %1: %2").arg(k).arg(f.texto)));
        }
        resumen.anotar(a, &f, texto);
    }
    if (resumen.fallidos > 0) {
        resumen.imprimir();
        QFAIL(qPrintable(QStringLiteral("%1 de %2 archivos fallan").arg(resumen.fallidos).arg(resumen.total)));
    }
}

// Qt Test's main, with this test's own options taken out of the command line first.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    for (int i = 1; i < args.size();) {
        const QString &o = args[i];
        if (o == QLatin1String("--resumen")) {
            opciones.resumen = true;
            args.removeAt(i);
        } else if ((o == QLatin1String("--semilla") || o == QLatin1String("--archivos") ||
                    o == QLatin1String("--archivo")) && i + 1 < args.size()) {
            const qulonglong v = args[i + 1].toULongLong();
            if (o == QLatin1String("--semilla"))
                opciones.semilla = v;
            else if (o == QLatin1String("--archivos"))
                opciones.archivos = int(v);
            else
                opciones.archivo = int(v);
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    TstPropiedades t;
    return QTest::qExec(&t, args);
}

#include "tst_propiedades.moc"

// ADIF import and whole-base backup figures: a generated 100,000-record file read, checked and
// staged into a current log already holding 100,000 QSOs and the staged QSOs loaded; the backup
// window filled and the whole base (120,000 QSOs) written before the import, and the same base
// copied by "Hacer BackUp" over the day's copy, its integrity check included; the reading of a
// 10 MB UTF-8 file whose declared lengths run far past their values, with its records ended by
// "<EOR>" and with none; and the reading of three hostile 10 MB files: one record of fields the
// import does not keep, each declaring about half the file; lengths that land in one long run of
// blanks; lengths that land on a '<' followed by a long name. Then the reading of 64 MB files,
// each in a process of its own: a file of ordinary records, one record whose COMMENT is all bytes
// that are no UTF-8, records that no "<EOR>" ends, records run together in pairs, and one COMMENT
// whose length runs over millions of "<EOR>" that fill the rest of the file; each file's peak
// memory and processor time judged by its ratio to the ordinary file's, and the longest gap
// between two progress calls of the reader.
#include "Banco.h"
#include "adifimport/Form12.h"
#include "adifimport/LectorAdif.h"
#include "adifimport/Form15.h"
#include "app/Programa.h"
#include "logstore/Leyenda.h"
#include "logstore/RevisionAparte.h"
#include "mainwindow/Form1.h"
#include "mainwindow/Respaldo.h"
#include "platform/Runtime.h"
#include "platform/doubles/Fakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include "ProgramaDePrueba.h"
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <sys/resource.h>

namespace {
// A figure with its target, the what column as wide as the other lines'.
void linea(const char *que, double valor, const char *unidad, double objetivo, int decimales = 1) {
    banco::linea(que, valor, unidad, objetivo, 56, decimales);
}
using banco::llamada;
using banco::memoriaMaximaKB;
// Processor time of the process in seconds: on a busy machine it shows what a step costs apart
// from the wait for a processor.
constexpr auto cpu = banco::cpuSegundos;

// A timed step in seconds and its processor time, each judged against the same target: on a busy
// machine the processor time shows what the step costs apart from the wait for a processor.
void lineaConCpu(const char *que, double valor, double procesador, double objetivo) {
    std::printf("%-56s %10.1f s   (target <= %.0f s) %s   processor %.2f s (target <= %.0f s) %s\n", que, valor,
                objetivo, banco::veredicto(valor <= objetivo), procesador, objetivo,
                banco::veredicto(procesador <= objetivo));
}

QByteArray campo(const char *nombre, const QByteArray &valor, const char *tipo = nullptr) {
    QByteArray c = "<" + QByteArray(nombre) + ":" + QByteArray::number(valor.size());
    if (tipo)
        c += ":" + QByteArray(tipo);
    return c + ">" + valor;
}

// About 270 bytes a record: mixed-case tags, type indicators, fields the log does not keep,
// CR LF and LF line ends.
// n records; sinEor: none ended by "<EOR>"; sinHora: every sinHora-th without TIME_ON; sinLlamada:
// none with CALL.
QByteArray generar(int n, bool sinEor = false, int sinHora = 0, bool sinLlamada = false, int eorCada = 1) {
    QRandomGenerator g(99);
    QByteArray a;
    a.reserve(n * 280);
    a += "Generated for the benchmark\r\n" + campo("ADIF_VER", "3.1.4") + campo("PROGRAMID", "Generador") +
         "\r\n<EOH>\r\n";
    const QDate inicio(2015, 1, 1);
    static const char *bandas[] = {"20m", "40M", "15m", "10M", "2m"};
    static const char *modos[] = {"SSB", "CW", "FT8", "FM", "RTTY"};
    for (int i = 0; i < n; ++i) {
        const bool minusculas = i % 2;
        const char *fin = i % 3 ? "\r\n" : "\n";
        QByteArray r;
        const QByteArray call = campo(minusculas ? "call" : "CALL", llamada(g).toLatin1());
        if (!sinLlamada)
            r += call;
        r += campo("QSO_DATE", inicio.addDays(g.bounded(4000)).toString("yyyyMMdd").toLatin1(), "D");
        const QByteArray hora =
            campo(minusculas ? "time_on" : "TIME_ON", QTime(g.bounded(24), g.bounded(60)).toString("hhmmss").toLatin1());
        if (sinHora == 0 || i % sinHora != sinHora - 1)
            r += hora;
        r += campo("QSO_DATE_OFF", "20200101", "D") + campo("TIME_OFF", "120000");
        r += fin;
        r += campo(minusculas ? "band" : "BAND", bandas[g.bounded(5)]) + campo("FREQ", "14.074", "N");
        r += campo(minusculas ? "mode" : "MODE", modos[g.bounded(5)]) + campo("RST_SENT", "59") +
             campo("RST_RCVD", "57");
        r += campo("STATION_CALLSIGN", "LU9XYZ") + campo("OPERATOR", "LU9XYZ") + campo("MY_GRIDSQUARE", "GF05");
        r += campo("GRIDSQUARE", "FF95tj") + campo("COMMENT", "Comentario", "S");
        r += campo("QSL_SENT", "Y") + campo("QSL_RCVD", "N");
        r += fin;
        if (!sinEor && (i + 1) % eorCada == 0) {
            r += "<EOR>";
            r += fin;
        }
        a += r;
    }
    return a;
}

// About tamano bytes of UTF-8 records (accented names and remarks) in which every declared length
// runs 100 to 200 kB past its value and ends inside text of a later value, never on a tag, so
// each length is read in characters, up to the end of its record, before the value is ended at
// its next tag. Text without tags after the last record keeps every length inside the file.
// Without conEor the records run together, each ended where its CALL comes again.
QByteArray generarLargosErroneos(qsizetype tamano, int &registros, bool conEor) {
    QRandomGenerator g(7);
    static const char *nombres[] = {"Peña", "Núñez", "José María", "Müller", "Ærøskøbing", "Łódź", "Ñandú"};
    static const char *bandas[] = {"20m", "40m", "15m", "10m", "2m"};
    QByteArray a = "<PROGRAMID:4>Otro<EOH>\r\n";
    a.reserve(tamano + 300000);
    QList<std::pair<qsizetype, qsizetype>> largos; // where each 6-digit length goes, where its value begins
    auto campo = [&](const char *nombre, const QByteArray &valor) {
        a += "<" + QByteArray(nombre) + ":";
        largos.append({a.size(), a.size() + 7});
        a += "000000>" + valor;
    };
    registros = 0;
    while (a.size() < tamano) {
        campo("CALL", llamada(g).toLatin1());
        campo("QSO_DATE", QDate(2020, 1, 1).addDays(g.bounded(2000)).toString("yyyyMMdd").toLatin1());
        campo("TIME_ON", QTime(g.bounded(24), g.bounded(60)).toString("hhmm").toLatin1());
        campo("BAND", bandas[g.bounded(5)]);
        campo("MODE", "SSB");
        campo("NAME", QByteArray(nombres[g.bounded(7)]));
        campo("COMMENT", QStringLiteral("Saludos desde Córdoba, ñandú %1").arg(g.bounded(1000)).toUtf8());
        a += conEor ? "\r\n<EOR>\r\n" : "\r\n";
        ++registros;
    }
    while (a.size() < tamano + 210000)
        a += "Texto final sin etiquetas, año 2026 ";
    for (const auto &[donde, valor] : largos) {
        qsizetype fin = valor + 100000 + g.bounded(100000);
        while (a.at(fin) == ' ' || a[fin] == '\r' || a[fin] == '\n' || a[fin] == '<')
            ++fin;
        const QByteArray n = QByteArray::number(fin - valor);
        std::memcpy(a.data() + donde, n.constData(), 6);
    }
    return a;
}

// The fields of the hostile files: "<APP_X_NOTA:0000000>" and a value, the length to be set.
struct Hostil {
    QByteArray a = "<PROGRAMID:4>Otro<EOH>\r\n";
    QList<std::pair<qsizetype, qsizetype>> largos; // where each 7-digit length goes, where its value begins
    void campo(const QByteArray &valor) {
        a += "<APP_X_NOTA:";
        largos.append({a.size(), a.size() + 8});
        a += "0000000>" + valor;
    }
    void fijar(qsizetype donde, qsizetype largo) {
        const QByteArray n = QByteArray::number(largo).rightJustified(7, '0');
        std::memcpy(a.data() + donde, n.constData(), 7);
    }
};

// One record of UTF-8 fields the import does not keep, each declaring half the file, so that each
// length ends inside text of a later value and is read in characters; one "<EOR>" at the end.
QByteArray generarCamposAjenos(qsizetype tamano) {
    QRandomGenerator g(11);
    Hostil h;
    h.a.reserve(tamano + 100);
    while (h.a.size() < tamano)
        h.campo(QStringLiteral("Saludos desde Córdoba, ñandú %1 ").arg(g.bounded(1000)).toUtf8());
    h.a += "<EOR>\r\n";
    for (const auto &[donde, valor] : h.largos)
        h.fijar(donde, tamano / 2);
    return h.a;
}

// UTF-8 fields over the first half of the file, each length landing in one run of blanks that
// fills the second half and is followed by text, so no length ends cleanly.
QByteArray generarBlancos(qsizetype tamano) {
    QRandomGenerator g(12);
    Hostil h;
    h.a.reserve(tamano + 100);
    while (h.a.size() < tamano / 2)
        h.campo(QStringLiteral("Peña %1 ").arg(g.bounded(1000)).toUtf8());
    const qsizetype blancos = h.a.size();
    h.a += QByteArray(tamano - blancos, ' ') + "fin del texto<EOR>\r\n";
    for (const auto &[donde, valor] : h.largos)
        h.fijar(donde, blancos + g.bounded(tamano - blancos) - valor);
    return h.a;
}

// Fields over the first half of the file, each length landing right on a '<' followed by a name
// that fills the second half.
QByteArray generarNombreLargo(qsizetype tamano) {
    QRandomGenerator g(13);
    Hostil h;
    h.a.reserve(tamano + 100);
    while (h.a.size() < tamano / 2)
        h.campo("nota " + QByteArray::number(g.bounded(1000)) + " ");
    const qsizetype menor = h.a.size();
    h.a += "<" + QByteArray(tamano - menor, 'A') + "<EOR>\r\n";
    for (const auto &[donde, valor] : h.largos)
        h.fijar(donde, menor - valor);
    return h.a;
}

// The 64 MB files whose reading's peak memory is measured, by name.
QByteArray generarMemoria(const QByteArray &nombre) {
    constexpr qsizetype kTamano = 64 * 1024 * 1024;
    if (nombre == "comun") {
        const QByteArray uno = generar(1000);
        return generar(static_cast<int>(1000 * kTamano / uno.size()));
    }
    if (nombre == "invalidos")
        return "<CALL:5>LU1AA<QSO_DATE:8>20261225<TIME_ON:4>1530<COMMENT:" + QByteArray::number(kTamano) + ">" +
               QByteArray(kTamano, '\xE9') + "<EOR>\r\n";
    if (nombre == "comentarioEor") {
        // A QSO's COMMENT followed by nothing but "<EOR>" to the end of the text, its length
        // running over every one of them to the end, where it fits.
        const QByteArray cabeza = "<CALL:5>LU1AA<QSO_DATE:8>20261225<TIME_ON:4>1530<COMMENT:";
        const qsizetype eors = (kTamano - cabeza.size() - 12) / 5;
        return cabeza + QByteArray::number(eors * 5) + ">" + QByteArray("<EOR>").repeated(eors);
    }
    if (nombre == "anidados") {
        // Record k's COMMENT length lands right before the k-th "<EOR>" from the end: the first
        // remarks each run over the records after them.
        QByteArray a;
        a.reserve(kTamano + 4096);
        QList<qsizetype> valores, eors;
        for (int k = 0; a.size() < kTamano; ++k) {
            a += "<CALL:6>LU" + QByteArray::number(1000 + k % 9000) + "<QSO_DATE:8>20261225<TIME_ON:4>" +
                 QByteArray::number(1000 + k % 1400).rightJustified(4, '0') + "<BAND:3>20m<MODE:2>CW<COMMENT:0000000002>";
            valores << a.size();
            a += "ok<EOR>\r\n";
            eors << a.size() - 7;
        }
        const qsizetype n = valores.size();
        for (qsizetype k = 0; k < n; ++k) {
            const qsizetype destino = eors[n - 1 - k];
            if (destino > valores[k])
                a.replace(valores[k] - 11, 10, QByteArray::number(destino - valores[k]).rightJustified(10, '0'));
        }
        return a;
    }
    const int n = static_cast<int>(1000 * kTamano / generar(1000).size());
    if (nombre == "sinEorClaves")
        return generar(n, true, 97);
    if (nombre == "sinQso")
        return generar(n, true, 0, true);
    if (nombre == "pares")
        return generar(n, false, 0, false, 2);
    return generar(n, true);
}

// The child's part: reads the file, as the import does, with a progress call, and prints its peak
// memory in KB, the records read, the processor seconds of the process and the longest gap
// between two progress calls, the start and the end of the reading counted as calls. The gap is
// the reading thread's processor time, which other work on the machine does not stretch.
int leerParaMemoria(const char *ruta) {
    QFile f(QString::fromLocal8Bit(ruta));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = f.readAll();
    ArchivoAdif leido;
    double ultima = banco::cpuHiloMs(), hueco = 0;
    const AvanceLectura avance = [&](PasadaAdif, int, long long, long long) {
        const double ahora = banco::cpuHiloMs();
        hueco = std::max(hueco, ahora - ultima);
        ultima = ahora;
        return true;
    };
    LeerAdif(bytes, leido, avance);
    hueco = std::max(hueco, banco::cpuHiloMs() - ultima);
    std::printf("%lld %lld %.3f %.3f\n", memoriaMaximaKB(), static_cast<long long>(leido.registros.size()), cpu(),
                hueco / 1000);
    return 0;
}

// A file read by a process of its own: its peak memory in MB, the records read, the processor
// seconds of the whole process and the longest gap between two progress calls in processor
// seconds.
struct LecturaAparte {
    double mb = 0;
    long long registros = 0;
    double cpu = 0;
    double hueco = 0;
};

LecturaAparte memoriaDeLectura(const char *programa, const QString &ruta) {
    QProcess hijo;
    hijo.start(QString::fromLocal8Bit(programa), {QStringLiteral("--leer-memoria"), ruta});
    hijo.waitForFinished(-1);
    const QList<QByteArray> campos = hijo.readAllStandardOutput().trimmed().split(' ');
    // A reading that did not end (a crash, out of memory) has no figures: each is infinite, OVER.
    if (hijo.exitStatus() != QProcess::NormalExit || hijo.exitCode() != 0 || campos.size() != 4) {
        constexpr double kNinguna = std::numeric_limits<double>::infinity();
        return {kNinguna, -1, kNinguna, kNinguna};
    }
    return {campos.value(0).toLongLong() / 1024.0, campos.value(1).toLongLong(), campos.value(2).toDouble(),
            campos.value(3).toDouble()};
}

// The 64 MB files by name, and what the figure lines call them; the ordinary file first.
const std::pair<const char *, const char *> k64MB[] = {
    {"comun", "ordinary records"},
    {"invalidos", "one COMMENT of bytes that are no UTF-8"},
    {"sinEor", "records without EOR"},
    {"sinEorClaves", "without EOR, TIME_ON lost in every 97th"},
    {"sinQso", "records without CALL or EOR, no QSO"},
    {"pares", "records run together in pairs"},
    {"comentarioEor", "<COMMENT:N> over millions of EOR"},
    {"anidados", "record k's COMMENT landing on the k-th EOR from the end"},
};
// Each file's peak memory and processor time judged against the ordinary file's of the same run:
// the ratio may reach these margins, so that a figure equal to the ordinary one never flips its
// verdict on noise.
constexpr double kMargenMemoria = 1.10;
constexpr double kMargenProcesador = 1.5;
// The longest a reading may work without a progress call, in processor seconds: the import window
// is answered between two calls.
constexpr double kHuecoMaximo = 0.5;

// Reads each 64 MB file in a process of its own, the file written in carpeta.
std::map<QByteArray, LecturaAparte> leer64MB(const char *programa, const QString &carpeta) {
    std::map<QByteArray, LecturaAparte> lecturas;
    for (const auto &[nombre, que] : k64MB) {
        const QString archivo = carpeta + QString::fromLatin1(nombre) + ".adi";
        {
            QFile f(archivo);
            f.open(QIODevice::WriteOnly);
            f.write(generarMemoria(nombre));
        }
        const LecturaAparte l = memoriaDeLectura(programa, archivo);
        lecturas[nombre] = l;
        QFile::remove(archivo);
        if (l.registros < 0)
            std::printf("64 MB file (%s): the reading did not end\n", que);
        else
            std::printf("64 MB file (%s): %lld record(s) read\n", que, l.registros);
        std::fflush(stdout);
    }
    return lecturas;
}

// The verdicts on the 64 MB readings: the ordinary file's peak memory and processor time against
// fixed targets, every other file's by its ratio to the ordinary file's, and every file's longest
// gap between two progress calls.
void lineas64MB(const std::map<QByteArray, LecturaAparte> &m) {
    constexpr int kAncho = 56;
    const auto &[comun, deComun] = k64MB[0];
    const LecturaAparte &c = m.at(comun);
    auto otros = [&](auto &&cifra) {
        for (const auto &[nombre, que] : k64MB)
            if (std::strcmp(nombre, comun) != 0)
                cifra(QByteArray("  ") + que, m.at(nombre));
    };
    std::printf("Reading 64 MB, each file in a process of its own: peak memory\n");
    linea((QByteArray("  ") + deComun).constData(), c.mb, "MB", 512);
    otros([&](const QByteArray &que, const LecturaAparte &l) {
        banco::lineaRelativa(que.constData(), l.mb, "MB", c.mb, "ordinary", kMargenMemoria, kAncho);
    });
    std::printf("Reading 64 MB: processor time of the process\n");
    linea((QByteArray("  ") + deComun).constData(), c.cpu, "s", 10, 2);
    otros([&](const QByteArray &que, const LecturaAparte &l) {
        banco::lineaRelativa(que.constData(), l.cpu, "s", c.cpu, "ordinary", kMargenProcesador, kAncho, 2);
    });
    std::printf("Reading 64 MB: the longest processor time between two progress calls of the reader\n");
    for (const auto &[nombre, que] : k64MB)
        linea((QByteArray("  ") + que).constData(), m.at(nombre).hueco, "s", kHuecoMaximo, 2);
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--leer-memoria") == 0)
        return leerParaMemoria(argv[2]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--64mb") == 0) { // the 64 MB readings alone
        lineas64MB(leer64MB(argv[0], QDir::tempPath() + QStringLiteral("/bench_importacion_")));
        return 0;
    }
    ProgramaDePrueba prueba; // temporary program folder with the supplied base and the doubles
    Programa &p = prueba.p();
    FakeDialogs *dialogos = &prueba.dialogos();
    std::printf("Filling the base: 100,000 QSOs in the current log, 20,000 in others ...\n");
    banco::poblarLog(p, 100000, 20000, "una nota", false);
    p.NombreLogActual = "Principal";
    Form1 &f1 = p.form1();
    f1.Label6->setText(ConstruirLeyenda("Principal", 100000));

    QElapsedTimer t;
    t.start();
    Form15 &b = p.form15();
    b.Llenar();
    const double llenar = t.nsecsElapsed() / 1e6;
    std::printf("Backup window: %s logs, %s QSOs\n", qPrintable(b.Label1->text()), qPrintable(b.Label2->text()));
    dialogos->files << prueba.ruta("respaldo.adi");
    dialogos->answers << MsgResult::No;
    t.restart();
    const double r0 = cpu();
    b.Command1_Click();
    const double respaldo = t.elapsed() / 1000.0;
    const double respaldoCpu = cpu() - r0;
    std::printf("Backup file: %.1f MB\n", QFile(prueba.ruta("respaldo.adi")).size() / 1e6);

    // "Hacer BackUp" of the base over the day's first copy, which runs the integrity check.
    HacerRespaldoBase(p);
    t.restart();
    const double d0 = cpu();
    HacerRespaldoBase(p);
    const double copiaDelDia = t.elapsed() / 1000.0;
    const double copiaDelDiaCpu = cpu() - d0;
    std::printf("Hacer BackUp: %s, %.1f MB\n", qPrintable(dialogos->lastText()),
                QFile(p.ruta("base0.mdb")).size() / 1e6);
    // The check the backup runs on its new copy, on its own connection.
    const double integridad = banco::ms([&] {
        AvanceRevision avance;
        RevisarIntegridad(p.ruta("base0.mdb").toStdString(), avance);
    }) / 1000.0;

    const QByteArray adif = generar(100000);
    const QString ruta = prueba.ruta("grande.adi");
    {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(adif);
    }
    std::printf("Generated file: %.1f MB, 100,000 records\n", adif.size() / 1e6);
    // Seconds and processor seconds to read the 10 MB file of lengths far past their values.
    auto leerLargos = [&](bool conEor, const char *que) {
        int registros = 0;
        const QByteArray largos = generarLargosErroneos(10'000'000, registros, conEor);
        ArchivoAdif leido;
        QElapsedTimer r;
        r.start();
        const double c = cpu();
        LeerAdif(largos, leido);
        const std::pair<double, double> tiempos{r.elapsed() / 1000.0, cpu() - c};
        std::printf("File with lengths far past their values, %s: %.1f MB, %d records, %lld read\n", que,
                    largos.size() / 1e6, registros, static_cast<long long>(leido.registros.size()));
        return tiempos;
    };
    const auto [lecturaLargos, lecturaLargosCpu] = leerLargos(true, "records ended by EOR");
    const auto [lecturaSinEor, lecturaSinEorCpu] = leerLargos(false, "no EOR at all");
    // Seconds and processor seconds to read one hostile file.
    auto leerHostil = [&](const QByteArray &bytes, const char *que) {
        ArchivoAdif leido;
        QElapsedTimer r;
        r.start();
        const double c = cpu();
        LeerAdif(bytes, leido);
        const std::pair<double, double> tiempos{r.elapsed() / 1000.0, cpu() - c};
        std::printf("File %s: %.1f MB, %lld record(s) read\n", que, bytes.size() / 1e6,
                    static_cast<long long>(leido.registros.size()));
        return tiempos;
    };
    const auto [lecturaAjenos, lecturaAjenosCpu] =
        leerHostil(generarCamposAjenos(10'000'000), "of unkept fields each declaring half of it");
    const auto [lecturaBlancos, lecturaBlancosCpu] =
        leerHostil(generarBlancos(10'000'000), "of lengths landing in a long run of blanks");
    const auto [lecturaNombre, lecturaNombreCpu] =
        leerHostil(generarNombreLargo(10'000'000), "of lengths landing on a '<' before a long name");

    const long long antes = memoriaMaximaKB();

    Form12 &w = p.form12();
    dialogos->files << ruta;
    t.restart();
    double c0 = cpu();
    w.Command1_Click();
    const double abrir = t.elapsed() / 1000.0;
    const double abrirCpu = cpu() - c0;
    std::printf("Abrir: records %s, new %s, duplicates %s, messages %lld\n", qPrintable(w.Label6->text()),
                qPrintable(w.Label9->text()), qPrintable(w.Label10->text()),
                static_cast<long long>(dialogos->shown.size()));

    dialogos->answers << MsgResult::No;
    t.restart();
    c0 = cpu();
    w.Command3_Click();
    const double cargar = t.elapsed() / 1000.0;
    const double cargarCpu = cpu() - c0;
    const long long pico = memoriaMaximaKB();
    std::printf("Cargar: legend \"%s\"\n", qPrintable(f1.Label6->text()));
    const std::map<QByteArray, LecturaAparte> memoria = leer64MB(argv[0], prueba.ruta(QString()));


    std::printf("\n");
    lineaConCpu("Abrir of 100,000 records (read, checks, dupes, staging)", abrir, abrirCpu, 4);
    lineaConCpu("Cargar of the staged QSOs", cargar, cargarCpu, 3);
    lineaConCpu("Reading of 10 MB of UTF-8 with lengths far too long", lecturaLargos, lecturaLargosCpu, 1);
    lineaConCpu("The same, no EOR at all", lecturaSinEor, lecturaSinEorCpu, 1);
    lineaConCpu("Reading of 10 MB: unkept fields, each half the file", lecturaAjenos, lecturaAjenosCpu, 1);
    lineaConCpu("Reading of 10 MB: lengths in a long run of blanks", lecturaBlancos, lecturaBlancosCpu, 1);
    lineaConCpu("Reading of 10 MB: lengths on a '<' and a long name", lecturaNombre, lecturaNombreCpu, 1);
    linea("Peak memory before the import (base, 10 MB readings)", antes / 1024.0, "MB", 300);
    linea("Peak memory of the process during the import", pico / 1024.0, "MB", 300);
    lineas64MB(memoria);
    linea("Backup window filled", llenar, "ms", 100);
    lineaConCpu("Backup of the whole base written", respaldo, respaldoCpu, 2);
    lineaConCpu("Hacer BackUp over the day's copy, check included", copiaDelDia, copiaDelDiaCpu, 2);
    // The check is given half of the copy's target.
    linea("  of which the integrity check, timed alone", integridad, "s", 1, 2);
    return 0;
}

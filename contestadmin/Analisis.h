#pragma once
// The contest analysis: the scratch marks written into a contest's rows of Tabla2 (Argento,
// Perfil, SOTA), the counts read back from them and the report file.
#include "logstore/ReglasBanda.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Programa;

// The key list of the marking procedures: a row is added unless a row added before with the same
// value and mode is on its band (MismaBanda). The list holds "value mode band" of the added rows
// in the order they came, each text once, the band being BandaDeDuplicado's.
class ClavesAnalisis {
public:
    void vaciar();
    // True when the row was added.
    bool agregar(const QString &valor, const QString &modo, const BandaQSO &banda);
    const QStringList &lista() const { return orden_; }

private:
    QStringList orden_;
    QSet<QString> conjunto_;
    QHash<QString, QList<BandaQSO>> bandas_; // by "value mode"
};

// The four marking procedures, and the writing of what they marked. The procedures only note
// the marks; escribir puts them into Tabla2 in one short transaction, so no write transaction of
// the analysis is open while it lets events run.
class MarcasAnalisis {
public:
    MarcasAnalisis(Programa &p, ClavesAnalisis &claves);
    ~MarcasAnalisis();
    // Empties Perfil and SOTA of every row the contest holds now, its header row included (rows
    // stored later keep theirs).
    void blanqueo(const QString &concurso);
    // Argento := the multiplier value, Perfil := the received exchange, on the row with this id.
    void MarcarArgentoPerfil(const QString &concurso, long long id, const QString &rsr, const QString &valor);
    // The first row met for a value and mode on its band gets the value in SOTA.
    void MarcarMultiplicador(const QString &valor, long long id, const QString &modo, const BandaQSO &banda,
                             const QString &concurso);
    // Every row after the first for a call and mode on its band gets "Duplicado" in SOTA.
    void MarcarDuplicado(const QString &estacion, long long id, const QString &modo, const BandaQSO &banda,
                         const QString &concurso);
    // Writes the marks noted since the last writing (the blanking first) in one write transaction
    // that lets no event run. detener is asked before each row: true rolls the writing back and
    // throws TrabajoDetenido. Throws ErrorBase on a database failure, with nothing written.
    void escribir(const std::function<bool()> &detener = {});

private:
    struct Marca {
        QString argento, perfil, sota;
        bool conArgento = false, conSota = false; // perfil goes with argento
    };
    void marcar(long long id, const QString &marca);
    Programa &p_;
    ClavesAnalisis &claves_;
    std::optional<QString> blanqueo_; // the contest to blank
    long long blanqueoHasta_ = 0;     // its rows up to this id
    QHash<long long, Marca> marcas_;
    QList<long long> ids_; // in the order they were first marked
};

// One QSO line of the report, as read back after the marks.
struct FilaAnalisis {
    QString modo;
    QString banda;
    QString fecha;
    QString hora;
    QString micall;
    QString rse;
    QString estacion;
    QString rsr;
    QString marca; // the multiplier value, "Duplicado" or nothing
};

// "Modo Banda Fecha Hora MyCall RSE Estacion RSR >mark" in its padded widths.
QString LineaQSOAnalisis(const FilaAnalisis &f);
// "125" minutes: "2 hs. 5 min."; up to 60: "60 min.".
QString TextoTiempoTotal(long long minutos);
// QSOs per hour with two decimals and a comma ("85,71", "17,5", "0,5", "30,00"); "?" for 0 minutes.
QString TextoRate(long long qsos, long long minutos);
// The date and time of a row ("yyyymmdd", "hhmm"); nothing when they do not read.
std::optional<QDateTime> FechaHoraAnalisis(const QString &fecha, const QString &hora);
// The report's file name: "Analisis_" + contest + " (" + serial type + ").txt", with the
// characters a file name cannot hold replaced by "_" and within the file-name length limit.
QString NombreInformeAnalisis(const QString &concurso, const QString &tipo);

// What the report pass gathers.
struct ConteoAnalisis {
    QString concurso;
    QString tipo;
    QString micall;
    long long qsos = 0;
    long long duplicados = 0;
    long long multiplicadores = 0;
    long long minutos = 0;
    QList<FilaAnalisis> filas;
};
// Counts the rows (in order of date and time) as the report pass does.
ConteoAnalisis ContarAnalisis(const QList<FilaAnalisis> &filas, const QString &concurso, const QString &tipo,
                              const QString &micall);
// The report's lines (without line ends), the QSO lines included.
QStringList InformeAnalisis(const ConteoAnalisis &c);

// The whole analysis of a contest: the marks (worked out from one read of the contest's rows,
// then written in one short transaction), the report pass and the report file in the program
// folder. ceder runs at the first step and then about every 100 ms so that windows repaint; it
// never runs while a write transaction is open, so whatever the windows store meanwhile is
// committed at once. detener is asked at every step (each row read, marked or written, and the
// report's writing last): true stops the analysis with TrabajoDetenido, the marks as before while
// their writing has not ended (it is rolled back), and no report written. Throws ErrorBase on a
// database failure; returns the report's path, or nothing with the reason in error when the file
// cannot be written.
std::optional<QString> AnalizarConcursoEnBase(Programa &p, const QString &concurso, ClavesAnalisis &claves,
                                              const std::function<void()> &ceder, QString *error = nullptr,
                                              const std::function<bool()> &detener = {});

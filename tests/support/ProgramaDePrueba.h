#pragma once
// A fresh program object on a temporary program folder with the platform doubles.
#include "app/Programa.h"
#include "platform/doubles/Fakes.h"

#include <QTemporaryDir>
#include <memory>

class ProgramaDePrueba {
public:
    // With conBase, the supplied empty base0.mdb is copied into the folder first.
    explicit ProgramaDePrueba(bool conBase = true);
    ~ProgramaDePrueba();

    // The restart: the program object and its doubles are replaced by fresh ones on the same
    // folder (what the first one held, windows included, is gone).
    void reiniciar();

    Programa &p() { return *programa_; }
    Programa *operator->() { return programa_.get(); }
    QString carpeta() const { return dir_.path(); }
    QString ruta(const QString &archivo) const { return dir_.path() + '/' + archivo; }

    FakeDialogs &dialogos() { return *dialogos_; }
    FakeClock &reloj() { return *reloj_; }
    FakeSerialPorts &puertos() { return *puertos_; }
    FakeAudioPlayer &reproductor() { return *reproductor_; }
    FakeDesktop &escritorio() { return *escritorio_; }

    // Copies a supplied file (base0.mdb, dxcc.txt, master.txt) into the folder.
    void copiarSuministrado(const QString &archivo);
    // Writes a file of the folder as raw bytes.
    void escribir(const QString &archivo, const QByteArray &bytes);
    QByteArray leer(const QString &archivo) const;

    // Runs a query on base0.mdb through a separate connection and returns the rows.
    QList<QVariantList> filas(const QString &sql, const QVariantList &valores = {});

private:
    void crearPrograma();
    QTemporaryDir dir_;
    FakeDialogs *dialogos_;
    FakeClock *reloj_;
    FakeSerialPorts *puertos_;
    FakeAudioPlayer *reproductor_;
    FakeDesktop *escritorio_;
    std::unique_ptr<Programa> programa_;
};

// Marks an SQLite file as one the engine may read but never write (its header's write version
// above 2). Unlike file permissions, this holds for root too.
void marcarBaseSoloLectura(const QString &ruta);

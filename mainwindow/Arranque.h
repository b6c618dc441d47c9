#pragma once
// Start-up of the program: the steps of the main window's load that read the program folder
// (entry memory, satellites, master-check list, prefix table) and the start-up checkpoints.
#include <QString>
#include <QStringList>

class Programa;
class QComboBox;

// Loads master.txt into the master-check list; false when there is no such file.
bool CargarListaMaster(Programa &p);
// Loads dxcc.txt into the prefix table.
void CargarTablaPrefijos(Programa &p);

// Restores the entry panel from mem.ini ("650" kHz without it).
void RestaurarMemIni(Programa &p);
// Restores mode, MHz, kHz and satellite mode from the one-line memory files that exist.
void RestaurarMemoriasCfg(Programa &p);
// Writes the default satellites when satelites.txt is missing, lists them and selects the remembered one.
void PrepararSatelites(Programa &p);

// Selects an entry of a choice list by its text; the list keeps its selection when it has none such.
bool ElegirEnLista(QComboBox *lista, const QString &texto);
// Fills a choice list without choosing, then selects the given entry (which raises its click).
void LlenarLista(QComboBox *lista, const QStringList &entradas, const QString &elegida);

// "0" disables the menu "Archivo" of the main window, any other value enables it.
void HabilitarMenuArchivo(Programa &p, const QString &valor);

// The start-up checkpoints in debug.txt: the file is made afresh, then one line per checkpoint.
class PuntosDeControl {
public:
    explicit PuntosDeControl(QString ruta) : ruta_(std::move(ruta)) {}
    void marcar();
    int cantidad() const { return static_cast<int>(lineas_.size()); }

private:
    QString ruta_;
    QStringList lineas_;
};

// Runs the program's start: creation of the main window (a second copy ends here), its load and
// its showing at full size. False when the program must end at once.
bool IniciarPrograma(Programa &p);

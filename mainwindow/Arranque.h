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

// The lock corvalen.lock could not be taken: the text that tells why. tomado: a running copy
// holds it. Otherwise numero is the system's error number of a write in the program folder
// carpeta: a full disk (ENOSPC, EDQUOT, EFBIG) or a folder that cannot be written; 0 when writes
// work there (another copy is taking the lock at this moment).
QString TextoSinCandado(const QString &version, const QString &carpeta, bool tomado, int numero);
// Whether a running copy holds the lock file at ruta (its lock on the open file is held).
bool CandadoTomado(const QString &ruta);
// The system's error number of writing a small new file in carpeta (removed again); 0 when it
// can be written.
int ErrorAlEscribirEn(const QString &carpeta);

// Runs the program's start: creation of the main window (a second copy ends here), its load and
// its showing at full size. False when the program must end at once.
bool IniciarPrograma(Programa &p);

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

// The program folder's lock: the file corvalen.lock, opened or made and never removed, whose
// exclusive flock a running copy holds for as long as it runs. The flock alone tells a running
// copy; what the file names (a process, a host), whether it is empty or whether this user may
// write it decides nothing. Only a regular file of the folder itself is the lock: no link is
// followed.
class CandadoPrograma {
public:
    CandadoPrograma() = default;
    ~CandadoPrograma(); // the flock goes with the descriptor; the file stays
    CandadoPrograma(const CandadoPrograma &) = delete;
    CandadoPrograma &operator=(const CandadoPrograma &) = delete;
    // Takes the lock of the program folder carpeta without waiting and writes this process's
    // number, name and host into its file (a file this user cannot write, or one with another name
    // too, a hard link, is locked as it is).
    // False when it cannot: tomado() then tells that a running copy holds it, otherwise error() is
    // the system's error number: with delArchivo(), why corvalen.lock itself is no lock (as
    // TextoSinCandado tells it); without, the file cannot be made or written, or the folder takes
    // no new file (a full disk or a folder that cannot be written).
    bool tomar(const QString &carpeta);
    bool tomado() const { return tomado_; }
    int error() const { return error_; }
    bool delArchivo() const { return delArchivo_; }

private:
    int fd_ = -1;
    bool tomado_ = false;
    int error_ = 0;
    bool delArchivo_ = false;
};

// The lock corvalen.lock could not be taken: the text that tells why. tomado: a running copy
// holds it. delArchivo: the file corvalen.lock cannot be used, numero tells why: ELOOP a symbolic
// link, EISDIR a folder, EINVAL another kind of file that is not a regular one, or the system's
// error of opening it (no right to read it). Otherwise numero is the system's error number of a
// write in the program folder carpeta: a full disk (ENOSPC, EDQUOT, EFBIG) or a folder that
// cannot be written; 0 gives the text of a running copy.
QString TextoSinCandado(const QString &version, const QString &carpeta, bool tomado, int numero, bool delArchivo);
// Whether a running copy holds the lock file at ruta (its lock on the open file is held); a link
// there is not followed.
bool CandadoTomado(const QString &ruta);
// The system's error number of writing a small new file in carpeta (removed again); 0 when it
// can be written.
int ErrorAlEscribirEn(const QString &carpeta);

// Runs the program's start: creation of the main window (a second copy ends here), its load and
// its showing at full size. False when the program must end at once, with the status
// p.codigoDeSalida(): 1 when the start was refused (the lock could not be taken).
bool IniciarPrograma(Programa &p);

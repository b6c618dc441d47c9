#pragma once
// The satellites list satelites.txt: one satellite a line, fields separated by ";"
// (name;uplink band;downlink band;mode;sub-tone[;uplink frequency]).
#include <QString>
#include <QStringList>
#include <optional>

class Programa;
class QComboBox;

struct Satelite {
    QString nombre;
    QString subida;     // uplink band
    QString bajada;     // downlink band
    QString modo;
    QString subtono;    // shown, never interpreted; may be empty or one blank
    QString frecuencia; // uplink frequency "MMM.KKK"/"MMMM.KKK"; empty when none
};

// Splits one line. Nothing is trimmed; a frequency of blanks only counts as none. A line with
// fewer than five fields gives nothing.
std::optional<Satelite> LeerSatelite(const QString &linea);

// Captions of the main window's satellite labels.
QString LeyendaSubida(const Satelite &s);  // "Subida: " band, blank, frequency
QString LeyendaBajada(const Satelite &s);  // "Bajada: " band
QString LeyendaModo(const Satelite &s);    // "Modo: " mode
QString LeyendaSubtono(const Satelite &s); // "SubTono: " sub-tone
// Sets Form1.Subida, Bajada, Modo and Subtono from a satellite.
void MostrarSatelite(Programa &p, const Satelite &s);

// The sixteen default lines, in file order.
const QStringList &SatelitesPorDefecto();

// Writes satelites.txt with the sixteen defaults, replacing whatever it held. Throws
// ErrorArchivo (Configuracion.h) with the file's error text when it cannot be written.
void CrearSatelitesPorDefecto(Programa &p);
// Fills Form1.Combo3 (sorted, none chosen) with the names of satelites.txt and sets the four
// labels from each line in turn, so they show the last line. Lines with fewer than five fields
// are skipped; a missing or unreadable file leaves the list empty. Never throws.
void CargarSatelites(Programa &p);

// Alphabetical order of the satellite lists (case-insensitive, by name first): true when a
// sorts before b. Items may be bare names or whole lines.
bool SateliteAntes(const QString &a, const QString &b);
// Position at which a text goes into a list kept in that order.
int PosicionOrdenada(const QStringList &lista, const QString &texto);

// Checks of an uplink frequency typed for a band ("2m", "70cm", "23cm"). Each gives the
// message to show, or an empty text when the frequency passes.
QString ErrorFormatoFrecuencia(const QString &frecuencia, const QString &banda);
QString ErrorRangoFrecuencia(const QString &frecuencia, const QString &banda);

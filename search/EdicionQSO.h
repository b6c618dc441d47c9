#pragma once
// Opening the QSO editor (Form5) from a list row or from a stored QSO's id, and the rules
// for storing and deleting the edited QSO.
#include <QChar>
#include <QString>
#include <QStringList>

class Programa;
class Form5;

// Fills the editor from the 22 cells of a main-list row (column 0 the row's key, 1 the id,
// 2 the station, ... 21 MYSOTA) and shows it modally. The caller is the main window.
void EditarQSODesdeFila(Programa &p, const QStringList &fila);

// Reads the Tabla1 row with this id in the current log, fills the editor from it and shows it
// modally (the F5 key of the main window). An empty id, or one that is no longer there,
// opens the newest QSO of the current log.
void EditarQSOPorId(Programa &p, const QString &id);

// Fills the editor from a row of the search list and shows it modally; the caller is the
// search window.
void EditarQSODesdeBusqueda(Programa &p, const QStringList &fila);

// One QSO as the openers hand it to the editor.
struct QSOEditable {
    QString id;
    QString estacion;
    QString banda;
    QString frecuencia;
    QString modo;
    QString rse;
    QString rsr;
    QString fecha;
    QString hora;
    QString micall;
    QString operador;
    QString obs;
    QString migrid;
    QString sugrid;
    QString pvo;
    QString satelite;
    QString sota;
    QString mypota; // IOTA column
    QString pota;
    QString mysota;
};

// The window that opens the editor: it chooses the lists of the mode and MHz choices and how
// the fields are filled.
enum class AbridorEditor { ListaPrincipal, TeclaF5, Busqueda };

// The 22 cells of a list row (FilaQSO) as a QSO.
QSOEditable QSODeFila(const QStringList &fila);
QStringList ModosDelEditor(AbridorEditor a);
QStringList MHzDelEditor(AbridorEditor a);
// Splits a frequency text into its MHz and kHz parts as the editor shows them.
void PartirFrecuencia(const QString &frecuencia, AbridorEditor a, QString *mhz, QString *khz);

// Fills the loaded editor (steps after the caller has set FormularioLlamador and
// EditandoDesdeLista). Nothing is shown.
void LlenarEditor(Programa &p, const QSOEditable &q, AbridorEditor a);
// Shows the editor modally; unloads it afterwards when it was closed by Esc or its close box.
void MostrarEditor(Programa &p);

// "Guardar" and "Eliminar" of the editor.
void GuardarQSOEditado(Programa &p);
void EliminarQSOEditado(Programa &p);
// The id held in the editor's caption.
QString IdDelTitulo(const QString &titulo);

// Key filters of the editor's fields.
enum class FiltroTecla { Ninguno, Senal, Grilla, Fecha, Hora, Mayusculas };
// The character passed on (upper-cased), or a null character when it is dropped.
QChar FiltrarTeclaEditor(QChar c, FiltroTecla f);
// The grid text after the shape rule has removed wrong last characters.
QString FormaDeGrilla(const QString &grilla);
// Field tests on leaving a field: the message, or the empty text when the field passes.
QString PruebaGrilla(const QString &grilla, bool propia);
QString PruebaFecha(const QString &fecha);
QString PruebaHora(const QString &hora);
// The kHz text completed to three digits.
QString CompletarKHz(const QString &khz);

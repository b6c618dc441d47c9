#pragma once
// The contest window's QSO list (newest first, twelve columns, alternating row colours) and
// its worked-before list.
#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>

class Programa;

// The rows of Form4.ListView2: cells by column number as FilaConcurso lays them out
// (0 "nombre1", 1 id, 2 band, 3 mode, 4 date, 5 time, 6 own call, 7 report, 8 sent,
// 9 worked call, 10 report, 11 received).
class ModeloConcurso : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloConcurso(QObject *padre = nullptr);
    struct Fila {
        std::array<QString, 12> celdas;
        quint32 color = 0; // &HBBGGRR of cells 1 to 11
    };
    static const QStringList &encabezados();
    // Widths in twips at creation and after the window's opening step.
    static const QList<int> &anchosIniciales();
    static const QList<int> &anchosAbiertos();

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

    QString celda(int fila, int columna) const;
    const Fila &fila(int i) const { return filas_[i]; }
    void vaciar();
    void agregar(const QList<Fila> &filas); // appended at the end
    void insertarArriba(const Fila &f);
    // The header captions the manager's preparation gives (empty until then).
    void ponerEncabezados(const QStringList &h);

private:
    // Newest first. A deque takes a row on top without moving the others: a contiguous list
    // moves every row to new memory whenever its room in front runs out.
    std::deque<Fila> filas_;
    QStringList encabezados_;
};

// "59" for phone, "599" for every other mode.
QString ReporteConcurso(const QString &modo);
// Advances the run-wide row colour: dark green becomes black, anything else dark green.
quint32 AvanzarColorFila(Programa &p);
// Colour of a &HBBGGRR value.
QColor ColorVB(quint32 bgr);

// Fills the list with the contest's QSOs newest first (emptied first), then sets Label9
// ("n QSOs ") and Label4 (the exchange of the oldest QSO). Throws ErrorBase.
void CargarListaConcurso(Programa &p, const QString &concurso);
// Puts the contest's newest QSO at the top of the list (nothing for "Label2" or no QSO).
void AgregarFilaConcurso(Programa &p, const QString &concurso, const QStringList &valores);
// Rebuilds Form4.ListView1 with the earlier QSOs with the station on the mode and band and
// shows Frame4 when there is one. "PH" in modo becomes "SSB". Throws ErrorBase.
bool TrabajadoAntes(Programa &p, const QString &estacion, QString &modo, const QString &banda);

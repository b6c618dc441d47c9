#pragma once
// Paging rules of the main list and the look-ups of the row actions.
#include <QString>

class Programa;

struct EstadoBotonesPagina {
    bool primera;
    bool anterior;
    bool siguiente;
    bool ultima;
};

// Enabled state of "Primera", "Anterior", "Siguiente" and "Ultima" at a page of a log of more than one page.
EstadoBotonesPagina BotonesParaPagina(int pagina, int totalPaginas);
// First row (1-based) of a page of 20.
int PrimerRegistroDePagina(int pagina);
// First row of the last page of a log of n QSOs.
int PrimerRegistroUltimaPagina(long long n);

struct PaginaPedida {
    int pagina;
    QString textoCaja; // what the page box shows afterwards
};
// The page typed into the go-to box: no number, 0 or less counts as 1; beyond the page count as
// the last page (an empty log counts as one page); fractions are cut to the whole page.
PaginaPedida LeerPaginaPedida(const QString &texto, int totalPaginas);

// The id of the QSO that F5 opens: the main log's last stored QSO when it still belongs to the
// current log, else the newest QSO of the current log; empty when the log has none.
QString IdParaEditar(Programa &p);

// Sort column for a click on a list header: the hidden "ID" column sorts by "Banda".
int ColumnaDeOrden(int columnaPulsada);

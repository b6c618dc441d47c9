/*
 * Paging arithmetic for the main list and the look-ups behind two list actions. Each function
 * stands alone, and only IdParaEditar reads the database, through the program's base and its
 * current log name.
 */
#include "Paginado.h"

#include "app/Programa.h"
#include "logstore/PaginaLog.h"
#include "platform/Runtime.h"

#include <cmath>

EstadoBotonesPagina BotonesParaPagina(int pagina, int totalPaginas) {
    // Page 1 is tested first, so it wins over the last-page case.
    if (pagina <= 1)
        return {false, false, true, true};
    if (pagina >= totalPaginas)
        return {true, true, false, false};
    return {true, true, true, true};
}

int PrimerRegistroDePagina(int pagina) { return kFilasPorPagina * (pagina - 1) + 1; }

int PrimerRegistroUltimaPagina(long long n) {
    if (n < 1)
        return 1;
    // The offset within the last page is subtracted: with n = 2*kFilasPorPagina + 5 the remainder
    // is 4, giving 2*kFilasPorPagina + 1.
    return static_cast<int>(n - ((n - 1) % kFilasPorPagina));
}

PaginaPedida LeerPaginaPedida(const QString &texto, int totalPaginas) {
    const int total = std::max(1, totalPaginas);
    const double v = std::floor(rt::val(texto));
    if (v < 1)
        return {1, QStringLiteral("1")};
    if (v > total)
        return {total, QString::number(total)};
    const int pagina = static_cast<int>(v);
    // The typed text is kept only when it already reads as the page, so "03" becomes "3" and "2.7"
    // becomes "2".
    return {pagina, texto.trimmed() == QString::number(pagina) ? texto : QString::number(pagina)};
}

QString IdParaEditar(Programa &p) {
    BaseDatos &b = p.base();
    if (!p.UltimoIdPrincipal.isEmpty()) {
        QSqlQuery q = b.ejecutar(
            QStringLiteral("SELECT id FROM Tabla1 WHERE id=? AND \"Nombre Log\"=? AND Modo<>''"),
            {static_cast<long long>(rt::val(p.UltimoIdPrincipal)), p.NombreLogActual});
        if (q.next())
            return q.value(0).toString();
    }
    QSqlQuery q = b.ejecutar(QStringLiteral("SELECT id FROM Tabla1 WHERE \"Nombre Log\"=? AND Modo<>'' ORDER BY " FECHA_ORDEN
                                            " DESC, Hora DESC, id DESC LIMIT 1"),
                             {p.NombreLogActual});
    return q.next() ? q.value(0).toString() : QString();
}

int ColumnaDeOrden(int columnaPulsada) { return columnaPulsada == 1 ? 3 : columnaPulsada; }

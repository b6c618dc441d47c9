/*
 * Widens the call, frequency and province columns of a QSO list so a sample of their longest usual
 * value fits. Each width is measured through the list's style, once in the list's letters and once
 * in the design letters scaled by the zoom, and the larger width wins.
 */
#include "ColumnasQSO.h"

#include "logstore/ReglasSenal.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kColumnaEstacion = 2;
constexpr int kColumnaFrecuencia = 4;
constexpr int kColumnaProvincia = 17;

// Asks the style for the size of a one-line item showing texto, so the padding the style adds
// around an item's text counts in the width.
int anchoConLetra(const QTreeView *lista, const QFont &letra, const QString &texto) {
    QStyleOptionViewItem op;
    op.initFrom(lista);
    op.font = letra;
    op.fontMetrics = QFontMetrics(letra);
    op.text = texto;
    op.features = QStyleOptionViewItem::HasDisplay;
    op.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    op.textElideMode = lista->textElideMode();
    return lista->style()->sizeFromContents(QStyle::CT_ItemViewItem, &op, QSize(), lista).width();
}

// Every province name, the two of "G" and "X" included.
QStringList provincias() {
    // Each letter is paired with "A" and "Z"; a name given by two pairs is kept once, and a pair
    // without a province adds nothing.
    QStringList r;
    for (char letra = 'A'; letra <= 'Z'; ++letra)
        for (char segunda : {'A', 'Z'}) {
            const QString p = ProvinciaPorLetra(QString(QChar(letra)) + QChar(segunda));
            if (!p.isEmpty() && !r.contains(p))
                r << p;
        }
    return r;
}

} // namespace

void AnchosParaValoresUsuales(QTreeView *lista, double zoom) {
    static const QStringList senal = {QStringLiteral("EA8/DL1ABCD/QRP")};
    static const QStringList frecuencia = {QStringLiteral("1296.100")};
    static const QStringList provincia = provincias();
    QFont disenio = lista->font();
    // Design letters are the list's letters divided by the zoom. For example, 12 points at zoom
    // 1.5 give 8 points, and a text 100 pixels wide at 8 points then needs 150 pixels.
    disenio.setPointSizeF(disenio.pointSizeF() / zoom);
    const std::pair<int, const QStringList *> columnas[] = {
        {kColumnaEstacion, &senal}, {kColumnaFrecuencia, &frecuencia}, {kColumnaProvincia, &provincia}};
    QHeaderView *h = lista->header();
    for (const auto &[columna, valores] : columnas) {
        // Columns the header lacks, hides or has shrunk to nothing are left alone.
        if (columna >= h->count() || h->isSectionHidden(columna) || h->sectionSize(columna) == 0)
            continue;
        int necesario = 0;
        for (const QString &v : *valores)
            necesario = std::max({necesario, anchoConLetra(lista, lista->font(), v),
                                  static_cast<int>(std::ceil(anchoConLetra(lista, disenio, v) * zoom))});
        // Only widens, so a wider column keeps its width.
        if (h->sectionSize(columna) < necesario)
            lista->setColumnWidth(columna, necesario);
    }
}

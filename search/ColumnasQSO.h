#pragma once
// The columns of a QSO row (the main list and the search list share its layout) that must show
// their longest usual values whole: the call, the frequency and the province.
class QTreeView;

// Widens the call, frequency and province columns of a QSO list to their longest usual value
// (a 15-character call, a 7-digit frequency with its decimals, the longest province name) in
// the list's letters, and to no less than that value needs at the design letters times the zoom;
// a column already wide enough and every other column stay as they are.
void AnchosParaValoresUsuales(QTreeView *lista, double zoom);

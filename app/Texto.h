#pragma once
// Small helpers on stored text shared by the search and award queries.
#include <QStringView>

namespace cadenas {

// The text without its leading and trailing spaces.
inline QStringView sinBlancos(QStringView s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

// Whether the characters from `desde`, `cuantos` of them, are all digits 0-9.
inline bool digitos(QStringView s, qsizetype desde, qsizetype cuantos) {
    for (qsizetype i = desde; i < desde + cuantos; ++i)
        if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace cadenas

/*
 * Loads and stores the keyer settings and the seven contest macros as line files under the
 * program's path, and looks up a speed correction in a fixed table. LeerMacros fills
 * Programa::TextoMacro from its file. When no file exists, it falls back to MacrosPorDefecto and
 * writes them out. GuardarMacros writes the same "macroN=" lines that AplicarLineaMacro parses
 * back.
 */
#include "AjustesCW.h"

#include "app/Programa.h"
#include "platform/Runtime.h"

#include <QFileInfo>

VarCW LeerVarCW(Programa &p) {
    VarCW v;
    const auto lineas = rt::leerLineas(p.ruta(QStringLiteral("varCW.cfg")));
    if (!lineas)
        return v;
    const QString puerto = lineas->value(0).trimmed();
    if (!puerto.isEmpty())
        v.puerto = puerto;
    if (lineas->size() > 1)
        v.dtr = rt::val(lineas->at(1)) == 1.0;
    return v;
}

bool GuardarVarCW(Programa &p, const QString &puerto, bool dtr, QString *error) {
    return rt::escribirLineas(p.ruta(QStringLiteral("varCW.cfg")),
                              {puerto, dtr ? QStringLiteral("1") : QStringLiteral("0")}, false, error);
}

const std::array<QString, 7> &MacrosPorDefecto() {
    static const std::array<QString, 7> m = {
        QStringLiteral("CQ #MISD# #MISD# >>TEST<<"), QStringLiteral("#SUSD# >>#RST#<< #SERIE# #SERIE#"),
        QStringLiteral("TU"),   QStringLiteral("#MISD#"), QStringLiteral("#SUSD#"), QStringLiteral("AGN"),
        QStringLiteral("NR?")};
    return m;
}

// The marker may stand anywhere in the line and every occurrence of it is removed: "macro3=TU"
// sets macros[2] to "TU", while a line with no marker changes nothing.
void AplicarLineaMacro(std::array<QString, 7> &macros, const QString &linea) {
    for (int n = 0; n < 7; ++n) {
        const QString marca = QStringLiteral("macro%1=").arg(n + 1);
        if (linea.contains(marca))
            macros[n] = QString(linea).remove(marca);
    }
}

bool LeerMacros(Programa &p, QString *error) {
    const QString ruta = p.ruta(QStringLiteral("macros_concurso_3.cfg"));
    const auto lineas = rt::leerLineas(ruta);
    // When the file cannot be read, the defaults go into memory. An existing but unreadable file
    // is an error; a missing one is created from the defaults.
    if (!lineas) {
        p.TextoMacro = MacrosPorDefecto();
        if (QFileInfo::exists(ruta)) {
            if (error)
                *error = QStringLiteral("No se puede leer el archivo ") + ruta;
            return false;
        }
        return GuardarMacros(p, error);
    }
    // Lines are applied over the current TextoMacro, so a macro absent from the file keeps its
    // previous text.
    for (const QString &l : *lineas)
        AplicarLineaMacro(p.TextoMacro, l);
    return true;
}

bool GuardarMacros(Programa &p, QString *error) {
    QStringList lineas;
    for (int n = 0; n < 7; ++n)
        lineas << QStringLiteral("macro%1=").arg(n + 1) + p.TextoMacro[n];
    return rt::escribirLineas(p.ruta(QStringLiteral("macros_concurso_3.cfg")), lineas, false, error);
}

bool CorreccionVelocidad(int ppm, int *correccion) {
    static const int tabla[] = {70, 60, 52, 44, 36, 30, 25, 21, 17, 13, 10, 6,   3,   1,   -1,  -2,
                                -4, -5, -6, -8, -10, -11, -12, -14, -15, -16, -17, -18, -19, -19, -20};
    // The index is ppm - 10 over 31 entries: 10 wpm gives 70, 25 gives -2 and 40 gives -20.
    // Outside the range *correccion is left untouched.
    if (ppm < 10 || ppm > 40)
        return false;
    *correccion = tabla[ppm - 10];
    return true;
}

#pragma once
// Satellite mode of the main window: the "Vía Satélite" box locks the panel's mode and frequency
// to the satellite chosen in the satellite frame and gives the earlier values back when it is
// switched off.
#include <QObject>
#include <QString>
#include <optional>

class Form1;
class Programa;

// The panel frequency for a satellite's uplink caption "Subida: <band> <frequency>".
struct FrecuenciaSubida {
    std::optional<QString> mhz; // nothing: the MHz choice keeps its value
    QString khz;
};
// Nothing when the caption is no uplink caption.
std::optional<FrecuenciaSubida> FrecuenciaDeSubida(const QString &leyendaSubida);

class ModoSatelite : public QObject {
    Q_OBJECT
public:
    // Connects the satellite controls of the window; call once its controls exist.
    ModoSatelite(Programa &p, Form1 &f);

    void Check2_Click();
    void Combo3_Click();
    void Command1_Click(); // "Editar": the satellite list editor
    void Command15_Click(); // the satellite-pass page
    void Timer9_Timer();    // moves the banner picture

    // The panel's values when satellite mode was last switched on.
    QString ModoAntesSatelite;
    QString MhzAntesSatelite;
    QString KhzAntesSatelite;

    // Address (scheme and host) of the site that serves the satellite-pass page "/pass.htm".
    QString SitioPasos = QStringLiteral("https://www.amsat.org.ar");

private:
    bool pasoSubida();
    void enfocarCorresponsal();

    Programa &p_;
    Form1 &f_;
};

// The window's satellite mode object (made by ConectarModoSatelite).
ModoSatelite &ModoSateliteDe(Form1 &f);
void ConectarModoSatelite(Programa &p, Form1 &f);

#pragma once
// The master-list update from the home site.
#include <QByteArray>
#include <QDate>
#include <QString>

class CanalWeb;
class Programa;

struct DescargaMaster {
    bool ok = false;     // a whole 200 reply arrived in time
    QString error;       // why not: "tiempo", "conexion", "falla" (cut short, too long) or the status
    QString descripcion; // of a "falla"
    QByteArray cuerpo;
};
// The master list's channel, "Form4.Inet1", its limit kLimiteListaMaster.
CanalWeb &CanalMaster(Programa &p);
// One GET of "/assets/pellmar/master.txt" on the home site on that channel, with a time-out:
// ok only for a whole list.
DescargaMaster DescargarMaster(Programa &p, int plazoMs = 15000);
// The date of the list's first line ("#" and a date); invalid when there is none.
QDate FechaDeListaMaster(const QByteArray &cuerpo);
// The body as the update writes it: every LF followed by CR, CR LF after the whole text.
QByteArray TextoWebomc(const QByteArray &cuerpo);

// The menu entry's update (with its messages). With preguntar, the update asks first, and only
// when the web list is newer (the age check's tick).
void ActualizarMaster(Programa &p, bool preguntar = false, int plazoMs = 15000);

#pragma once
// Addresses of the online services and the waits of their requests: values of the program
// object, so the tests point every address at their local server and shorten every wait.
#include <QString>

struct DireccionesWeb {
    // Each a base address with its scheme and no trailing "/".
    QString qrz = QStringLiteral("https://xmldata.qrz.com");              // QRZ XML service
    QString hamqth = QStringLiteral("https://www.hamqth.com");            // HamQTH XML service
    QString pvo = QStringLiteral("https://www.pvonet.com.ar");            // online log service, main host
    QString pvoAlternativa = QStringLiteral("https://pvonet.com.ar");     // online log service, alternative host
    QString eqsl = QStringLiteral("https://www.eqsl.cc");                 // eQSL's ADIF import
    QString pvoMiembros = QStringLiteral("http://www.pvonet.com.ar");     // the service's members page
    QString pvoInicio = QStringLiteral("http://www.pvonet.com.ar");       // the service's home page
    QString sitio = QStringLiteral("http://www.corvalen.com.ar");         // the program's home site
};

struct EsperasWeb {
    int busquedaMs = 15000; // each request of a lookup
    int versionMs = 15000;  // each fetch of the version file
    int presenciaMs = 15000; // the presence reports and the home page
};

// The HamQTH account: settings of their own, empty unless set; nothing enters them.
struct CuentaHamQTH {
    QString usuario;
    QString clave;
};

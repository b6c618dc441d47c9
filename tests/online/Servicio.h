#pragma once
// Helpers of the online tests: the main window started on a temporary program folder with every
// service address pointed at the test server and the waits shortened, and waiting on events.
#include "../mainwindow/Principal.h"
#include "Consulta.h"
#include "TestHttpServer.h"
#include "online/Form33.h"
#include "settings/Form2.h"

#include <QElapsedTimer>

namespace servicio {

inline void apuntar(ProgramaDePrueba &t, const TestHttpServer &s) {
    const QString b = s.baseUrl();
    DireccionesWeb &d = t->Direcciones;
    d.qrz = d.hamqth = d.pvo = d.pvoAlternativa = d.eqsl = d.pvoMiembros = d.pvoInicio = d.sitio = b;
    t->UrlServicio = b;
    t->Esperas.busquedaMs = 300;
    t->Esperas.versionMs = 300;
    t->Esperas.presenciaMs = 300;
}

// The main window started, ready for replies, with its lookup gate shortened.
inline Form1 &arrancar(ProgramaDePrueba &t, const TestHttpServer &s, const QStringList &config = {}) {
    prueba::escribirConfig(t, config);
    Form1 &f = prueba::cargar(t);
    f.Timer2_Timer();
    f.Timer1_Timer();
    apuntar(t, s);
    f.Timer8->setInterval(20);
    return f;
}

// Lets events run until cond holds or ms pass; true when it holds.
inline bool esperar(const std::function<bool()> &cond, int ms = 3000) {
    QElapsedTimer r;
    r.start();
    while (!cond()) {
        if (r.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A reply with a body.
inline TestHttpServer::Response respuesta(const QByteArray &cuerpo, int estado = 200,
                                          const QByteArray &tipo = "text/xml; charset=utf-8") {
    TestHttpServer::Response r;
    r.body = cuerpo;
    r.status = estado;
    r.contentType = tipo;
    return r;
}

} // namespace servicio

// The program's services, every one a test double, for a Programa built by a test or by a helper
// program of the tests.
#pragma once

#include "app/Programa.h"
#include "platform/doubles/Fakes.h"

#include <memory>

// dialogos, when given, receives the dialogs' double.
inline Servicios serviciosDobles(FakeDialogs **dialogos = nullptr) {
    Servicios s;
    auto d = std::make_unique<FakeDialogs>();
    if (dialogos)
        *dialogos = d.get();
    s.dialogos = std::move(d);
    s.reloj = std::make_unique<FakeClock>();
    s.puertos = std::make_unique<FakeSerialPorts>();
    s.reproductor = std::make_unique<FakeAudioPlayer>();
    s.escritorio = std::make_unique<FakeDesktop>();
    return s;
}

// Placeholders until the settings subsystem lands; each is replaced by its real file.
#include "Colores.h"
#include "Configuracion.h"
#include "Memorias.h"
#include "PTT.h"
#include "Satelites.h"


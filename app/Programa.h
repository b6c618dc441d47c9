#pragma once
// The program object: the shared globals of the system, the program folder, the platform
// services, the log database and every window, created on first use.
#include "logstore/BaseDatos.h"
#include "logstore/ReglasSenal.h"
#include "online/Direcciones.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/SerialLines.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class Form1;
class Form3;
class Form10;
class Form17;
class Form2;
class Form4;
class Form11;
class Form16;
class Form5;
class Form6;
class Form12;
class Form15;
class Form21;
class Form9;
class Form13;
class ManipuladorCW;
class Form14;
class CanalWeb;
class ClienteWeb;
class Form18;
class Form33;
class Form7;
class Form8;

struct Servicios {
    std::unique_ptr<Dialogs> dialogos;
    std::unique_ptr<Clock> reloj;
    std::unique_ptr<SerialPorts> puertos;
    std::unique_ptr<AudioPlayer> reproductor;
    std::unique_ptr<Desktop> escritorio;
    // The real services of the desktop.
    static Servicios deQt();
};

class Programa : public QObject {
    Q_OBJECT
public:
    Programa(const QString &carpeta, Servicios servicios);
    ~Programa() override;

    QString carpeta() const { return carpeta_; }
    QString ruta(const QString &archivo) const { return carpeta_ + '/' + archivo; }

    Dialogs &dialogos() { return *servicios_.dialogos; }
    Clock &reloj() { return *servicios_.reloj; }
    SerialPorts &puertos() { return *servicios_.puertos; }
    AudioPlayer &reproductor() { return *servicios_.reproductor; }
    Desktop &escritorio() { return *servicios_.escritorio; }
    BaseDatos &base() { return base_; }

    // Lets pending window events run (the system's yield to the message loop). Called inside a
    // write transaction (a long job's), the base refuses the writes of those events meanwhile.
    void ceder();
    // Ends the program at once: no other window's unload code runs. codigo is its exit status.
    void terminar(int codigo = 0);
    // The exit status terminar() was given; 0 before.
    int codigoDeSalida() const { return codigo_; }
    // False in tests: terminar() then ends the open modal windows and leaves the event loop alone.
    bool salirDeLaAplicacion = true;
    // The program is ending: terminar() ran, or a terminate signal arrived (its handler leaves the
    // event loops as soon as events run). Every wait that runs events looks at it, since after
    // QCoreApplication::exit no loop waits any more; so does every step of a long job, which then
    // stops as its cancel stops it and says nothing.
    bool terminado() const;

    // Windows, created (loaded hidden) on first use.
    Form1 &form1();
    bool form1Cargado() const { return form1_ != nullptr; }
    Form2 &form2();
    bool form2Cargado() const { return form2_ != nullptr; }
    Form4 &form4();
    bool form4Cargado() const { return form4_ != nullptr; }
    // Unloads the contest window (its keyer port closed, both lines off); the next touch loads
    // it afresh. Only once its modal loop has returned, never from inside its own handlers.
    void descargarForm4();
    // The contest record editor and the contest manager.
    Form7 &form7();
    bool form7Cargado() const { return form7_ != nullptr; }
    void descargarForm7();
    Form8 &form8();
    bool form8Cargado() const { return form8_ != nullptr; }
    void descargarForm8();
    Form11 &form11();
    bool form11Cargado() const { return form11_ != nullptr; }
    Form16 &form16();
    bool form16Cargado() const { return form16_ != nullptr; }
    Form5 &form5();
    bool form5Cargado() const { return form5_ != nullptr; }
    // Unloads the QSO editor; the next use loads it afresh. Not from inside its own handlers.
    void descargarForm5();
    Form6 &form6();
    bool form6Cargado() const { return form6_ != nullptr; }
    void descargarForm6();

    Form3 &form3();
    bool form3Cargado() const { return form3_ != nullptr; }
    // The About window: loaded when shown, unloaded when closed.
    Form10 &form10();
    bool form10Cargado() const { return form10_ != nullptr; }
    void descargarForm10();
    Form17 &form17();
    bool form17Cargado() const { return form17_ != nullptr; }
    // The ADIF import window; discarded after its close box, so the next use starts afresh.
    Form12 &form12();
    bool form12Cargado() const { return form12_ != nullptr; }
    void descargarForm12();
    Form15 &form15(); // the ADIF backup window, kept loaded
    bool form15Cargado() const { return form15_ != nullptr; }
    Form21 &form21(); // help of the import's SOTA/POTA boxes
    bool form21Cargado() const { return form21_ != nullptr; }
    // The provinces award window: loaded hidden on first use, unloaded when closed.
    Form14 &form14();
    bool form14Cargado() const { return form14_ != nullptr; }
    void descargarForm14();
    Form33 &form33();
    bool form33Cargado() const { return form33_ != nullptr; }
    Form18 &form18();
    bool form18Cargado() const { return form18_ != nullptr; }
    // The Cabrillo header dialog: unloaded by its close box.
    Form9 &form9();
    bool form9Cargado() const { return form9_ != nullptr; }
    void descargarForm9();
    // The contest analysis: unloaded at the end of an analysis or an activation without
    // contests (the object goes once its events are over; callers drop their reference).
    Form13 &form13();
    bool form13Cargado() const { return form13_ != nullptr; }
    void descargarForm13();

    // The CW keyer, one for the run; stopped and its thread joined before the services go.
    ManipuladorCW &manipulador();

    // Shared globals.
    QString VersionPrograma = QStringLiteral("2.1.34");
    QString NombreLogActual;
    // The log config.ini names (LogenUso): the current log, or the one the file keeps while a log
    // whose name it cannot hold is open for this run only.
    QString LogEnConfig;
    // The rows without a log name, opened from the picker for this run: no current name while
    // config.ini names a log.
    bool SinNombreAbierto() const { return NombreLogActual.isEmpty() && !LogEnConfig.isEmpty(); }
    int TotalPaginas = 0;
    int PaginaActual = 0;
    int PrimerRegistroPagina = 0;
    TablaDePrefijos TablaPrefijos;
    QStringList ListaMaster; // at most 2,001 callsigns
    int CantidadMaster = 0;
    QDate FechaMaster;
    bool CargandoPrincipal = false;
    bool PrincipalLista = false;
    bool CtrlPresionado = false;
    bool PrimeraVez = false;
    bool IgnorarRespuestaWeb = false;
    bool EditandoDesdeLista = false;
    int CampoConFoco = 0;
    int SegundosEspera = 0;
    QString UrlServicio;
    QString FormularioLlamador;
    // Id of the Tabla1 row last stored from the main window (F5 opens it; Form1.Label4 may
    // hold a contest row's id).
    QString UltimoIdPrincipal;
    bool SaltarRecargaBusqueda = false;
    long long ContadorQSOs = 0; // rows listed by the last fill of the search list or the award's source list
    bool ComentarioComoQSLMSG = false;
    // ADIF import: a step runs; Esc asked to stop; the operator chose to replace duplicates.
    bool ImportandoADIF = false;
    bool CancelarImportacion = false;
    bool ReemplazarDuplicados = false;
    bool LlenandoPremio = false; // the award's source list is being filled

    // Online services: the one HTTP client, the channels of the hidden browsers (each named
    // "Form1.WebBrowser2" and the like, made on first use), the service addresses and waits.
    ClienteWeb &red();
    CanalWeb &canal(const QString &nombre);
    DireccionesWeb Direcciones;
    EsperasWeb Esperas;
    CuentaHamQTH HamQTH;
    QString SenalBuscada;
    bool BusquedaDesdeEditor = false;
    bool EsperaBusquedaCumplida = true;
    bool PasoSubida = false;
    int CuentaCierre = 0;
    // Shared state of the search window's two uploads.
    bool RespuestaRecibida = false;
    bool AbortarSubida = false;
    QString UltimaRespuestaWeb;
    quint32 ColorRespuesta = 0;
    int ErroresPvO = 0;
    int ErroresEQSL = 0;
    QString CargadosPvO = QStringLiteral("0");
    QString DuplicadosPvO = QStringLiteral("0");
    int CargadosEQSL = 0;
    int DuplicadosEQSL = 0;
    bool SubidaLogEnCurso = false; // the whole-log upload is running

    // The program's home site: the logo, the master-list update and the version check.
    QString UrlSitio = QStringLiteral("http://www.corvalen.com.ar");

    // Contest window and keyer.
    bool TecladoCWCerrado = false; // the keyboard-sending window was closed with Esc
    bool MacrosEditadas = false;   // the macro editor was closed
    bool DetenerCW = false;        // the keyer's stop request
    bool SuspenderCambioModo = false; // while set, the contest window's mode choice does nothing
    QString NombreConcursoNuevo;   // the contest being created in the manager
    QString TipoSerieConcurso;     // its serial type, "Incremental" or "Fija"
    quint32 ColorFilaConcurso = 0; // text colour (&HBBGGRR) of the contest row drawn last
    std::array<QString, 7> TextoMacro; // TextoMacro1 .. TextoMacro7, the macros of F1 .. F7
    int VelocidadCW = 0;           // speed bar value at the start of the last macro
    int AjusteVelocidadCW = 0;     // keyer correction in ms for the bar's speed
    bool VelocidadCambiada = false; // a speed step of the text moves the bar: the focus stays
    QString SenalESM;              // remembered call of ESM operation
    QString SerieESM;              // remembered sent exchange of ESM operation

private:
    QString carpeta_;
    Servicios servicios_;
    BaseDatos base_;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<Form4> form4_;
    std::unique_ptr<Form11> form11_;
    std::unique_ptr<Form16> form16_;
    std::unique_ptr<Form5> form5_;
    std::unique_ptr<Form6> form6_;
    std::unique_ptr<Form7> form7_;
    std::unique_ptr<Form8> form8_;
    std::unique_ptr<Form3> form3_;
    std::unique_ptr<Form10> form10_;
    std::unique_ptr<Form17> form17_;
    std::unique_ptr<Form12> form12_;
    std::unique_ptr<Form15> form15_;
    std::unique_ptr<Form21> form21_;
    std::unique_ptr<Form14> form14_;
    std::unique_ptr<Form9> form9_;
    std::unique_ptr<Form13> form13_;
    std::unique_ptr<Form1> form1_;
    std::unique_ptr<ManipuladorCW> manipulador_;
    std::unique_ptr<Form33> form33_;
    std::unique_ptr<Form18> form18_;
    std::unique_ptr<ClienteWeb> red_;
    QHash<QString, CanalWeb *> canales_;
    bool terminado_ = false;
    int codigo_ = 0;
};

QString PaisDeSenal(Programa &p, const QString &senal);

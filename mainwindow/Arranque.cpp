#include "Arranque.h"

#include "Form1.h"
#include "app/Programa.h"
#include "contest/Form4.h"
#include "logstore/ReglasBanda.h"
#include "contest/MasterCheck.h"
#include "platform/Runtime.h"
#include "settings/Memorias.h"
#include "settings/Satelites.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString TextoSinCandado(const QString &version, const QString &carpeta, bool tomado, int numero, bool delArchivo) {
    if (tomado || numero == 0)
        return QStringLiteral("Corvalen ") + version + QStringLiteral(" ya se está ejecutando en una instancia anterior!");
    if (delArchivo) {
        const QString causa = numero == ELOOP    ? QStringLiteral("es un enlace simbólico")
                              : numero == EISDIR ? QStringLiteral("es una carpeta")
                              : numero == EINVAL ? QStringLiteral("no es un archivo común")
                                                 : QString::fromLocal8Bit(std::strerror(numero));
        return QStringLiteral("No se puede usar el archivo corvalen.lock!\r\n") + carpeta +
               QStringLiteral("/corvalen.lock: ") + causa;
    }
    const bool lleno = numero == ENOSPC || numero == EDQUOT || numero == EFBIG;
    return (lleno ? QStringLiteral("El disco está lleno!") : QStringLiteral("La carpeta del programa no se puede escribir!")) +
           QStringLiteral("\r\n") + carpeta + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(numero));
}

namespace {
// Writes all of bytes at fd's offset; the system's error number, 0 when written.
int escribirTodo(int fd, const QByteArray &bytes) {
    for (qsizetype hechos = 0; hechos < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + hechos, size_t(bytes.size() - hechos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        hechos += n;
    }
    return 0;
}

// Opens the lock file at ruta with the flags modo, never through a symbolic link and without
// waiting on a pipe.
int abrirCandado(const QByteArray &ruta, int modo) {
    int fd;
    while ((fd = ::open(ruta.constData(), modo | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644)) < 0 &&
           errno == EINTR) {
    }
    return fd;
}

// 0 for a regular file; otherwise why a file of the mode modo is no lock: ELOOP a symbolic link,
// EISDIR a folder, EINVAL any other kind (a pipe, a device, a socket).
int noEsComun(mode_t modo) {
    if (S_ISREG(modo))
        return 0;
    return S_ISLNK(modo) ? ELOOP : S_ISDIR(modo) ? EISDIR : EINVAL;
}
} // namespace

CandadoPrograma::~CandadoPrograma() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool CandadoPrograma::tomar(const QString &carpeta) {
    const QByteArray ruta = QFile::encodeName(carpeta + QStringLiteral("/corvalen.lock"));
    // The file is never removed or replaced: every copy's flock is on the one file, so the flock
    // decides between copies started at the same moment. Only the folder's own regular file is the
    // lock: a link is not followed (nothing is made or written elsewhere).
    bool escribible = true;
    int fd = abrirCandado(ruta, O_RDWR | O_CREAT);
    if (fd < 0) {
        const int numero = errno;
        struct stat st;
        if (::lstat(ruta.constData(), &st) != 0) { // no file: the folder takes no new one
            error_ = numero;
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            error_ = noEsComun(st.st_mode);
            delArchivo_ = true;
            return false;
        }
        if (numero != EACCES && numero != EPERM && numero != EROFS) {
            error_ = numero;
            return false;
        }
        // A lock file this user cannot write (another user's, read-only): the flock works on a
        // descriptor for reading as well, and the file keeps what it holds.
        fd = abrirCandado(ruta, O_RDONLY);
        if (fd < 0) {
            error_ = errno;
            delArchivo_ = true;
            return false;
        }
        escribible = false;
    }
    struct stat st;
    error_ = ::fstat(fd, &st) != 0 ? errno : noEsComun(st.st_mode);
    if (error_ != 0) {
        delArchivo_ = true;
        ::close(fd);
        return false;
    }
    // A file with another name too (a hard link) is another file's text: locked as it is, as a
    // file this user cannot write.
    if (st.st_nlink > 1)
        escribible = false;
    int r;
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        tomado_ = errno == EWOULDBLOCK;
        error_ = tomado_ ? 0 : errno;
        ::close(fd);
        return false;
    }
    // A folder that takes no new file (read-only, a full disk) cannot keep the base's journal
    // or the settings: the start ends, leaving the file as it was.
    error_ = ErrorAlEscribirEn(carpeta);
    if (error_ == 0 && escribible) {
        const QByteArray contenido = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                     QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                                     QSysInfo::machineHostName().toUtf8() + '\n';
        error_ = ::ftruncate(fd, 0) != 0 ? errno : escribirTodo(fd, contenido);
    }
    if (error_ != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool CandadoTomado(const QString &ruta) {
    const int fd = abrirCandado(QFile::encodeName(ruta), O_RDONLY);
    if (fd < 0)
        return false;
    // The running copy holds an exclusive flock on the file for as long as it runs.
    const bool tomado = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return tomado;
}

int ErrorAlEscribirEn(const QString &carpeta) {
    QByteArray nombre = QFile::encodeName(carpeta + QStringLiteral("/corvalen.prueba.XXXXXX"));
    const int fd = ::mkstemp(nombre.data());
    if (fd < 0)
        return errno;
    // About what a lock file holds: a process number, a name and a host name.
    const int numero = escribirTodo(fd, QByteArray(64, 'x'));
    ::close(fd);
    ::unlink(nombre.constData());
    return numero;
}

bool CargarListaMaster(Programa &p) {
    // CR LF, LF CR, LF and CR all end a line; blank lines hold no callsign and are skipped.
    const auto lineas = rt::leerLineas(p.ruta(QStringLiteral("master.txt")));
    if (!lineas)
        return false;
    p.ListaMaster.clear();
    p.CantidadMaster = 0;
    p.FechaMaster = QDate();
    for (const QString &raw : *lineas) {
        const QString l = raw.trimmed().toUpper();
        if (l.contains('#')) {
            const QDate d = LeerFechaMaster(QString(l).remove('#'));
            if (d.isValid())
                p.FechaMaster = d;
            continue;
        }
        if (l.isEmpty())
            continue;
        if (p.ListaMaster.size() >= 2001)
            continue; // no reader goes past the 2,001 stored entries
        p.ListaMaster << l;
        p.CantidadMaster = static_cast<int>(p.ListaMaster.size());
    }
    return true;
}

void CargarTablaPrefijos(Programa &p) {
    const auto lineas = rt::leerLineas(p.ruta(QStringLiteral("dxcc.txt")));
    if (lineas)
        p.TablaPrefijos.cargar(*lineas);
}

bool ElegirEnLista(QComboBox *lista, const QString &texto) {
    const int i = lista->findText(texto, Qt::MatchExactly);
    if (i < 0)
        return false;
    lista->setCurrentIndex(i);
    return true;
}

void LlenarLista(QComboBox *lista, const QStringList &entradas, const QString &elegida) {
    {
        const QSignalBlocker silencio(lista);
        lista->clear();
        lista->addItems(entradas);
        lista->setCurrentIndex(-1);
    }
    ElegirEnLista(lista, elegida);
}

namespace {
// A memory line is taken only when it is short text: a damaged file gives none of its lines.
constexpr int kLargoMemoria = 32;

bool lineaDeMemoria(const QString &l) {
    if (l.size() > kLargoMemoria)
        return false;
    for (QChar c : l)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

// The kHz box takes up to three digits.
bool khzValido(const QString &k) {
    if (k.isEmpty() || k.size() > 3)
        return false;
    return std::all_of(k.cbegin(), k.cend(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// A band the entry panel can show: the band of one of the MHz list's entries.
bool bandaDelPanel(Form1 &f, const QString &banda) {
    if (banda.isEmpty())
        return false;
    for (int i = 0; i < f.mhz->count(); ++i)
        if (BandaDeMHz(rt::val(f.mhz->itemText(i))) == banda)
            return true;
    return false;
}

std::optional<QStringList> leerMemoria(Programa &p, const QString &archivo) {
    if (QFileInfo(p.ruta(archivo)).size() > 4096) // far beyond anything the program writes: damaged
        return std::nullopt;
    return rt::leerLineas(p.ruta(archivo));
}
} // namespace

void RestaurarMemIni(Programa &p) {
    Form1 &f = p.form1();
    const auto lineas = leerMemoria(p, QStringLiteral("mem.ini"));
    if (!lineas) {
        f.Text1->setText(QStringLiteral("650"));
        return;
    }
    // Each value is checked against what the panel accepts; one it does not is left out.
    const QString frecuencia = lineaDeMemoria(lineas->value(0)) ? lineas->value(0) : QString();
    const int punto = static_cast<int>(frecuencia.indexOf('.'));
    const QString khz = punto >= 0 ? frecuencia.mid(punto + 1, 3) : frecuencia.left(3);
    if (punto >= 0)
        ElegirEnLista(f.mhz, frecuencia.left(punto));
    f.Text1->setText(khzValido(khz) ? khz : QStringLiteral("650"));
    if (lineas->size() < 2)
        return;
    if (lineaDeMemoria(lineas->at(1)) && bandaDelPanel(f, lineas->at(1)))
        f.Label7->setText(lineas->at(1));
    if (lineas->size() < 3 || !lineaDeMemoria(lineas->at(2)))
        return;
    if (rt::val(lineas->at(2)) == 0) {
        f.Check1->setChecked(false);
    } else {
        f.Check1->setChecked(true);
        const QDateTime ahora = p.reloj().localNow();
        f.Fecha->setText(rt::textoFecha(ahora.date()));
        f.Hora->setText(ahora.time().toString(QStringLiteral("HH:mm")));
    }
}

void RestaurarMemoriasCfg(Programa &p) {
    Form1 &f = p.form1();
    auto primeraLinea = [&p](const char *archivo) -> std::optional<QString> {
        const auto l = leerMemoria(p, QString::fromLatin1(archivo));
        if (!l || l->isEmpty() || !lineaDeMemoria(l->first()))
            return std::nullopt;
        return l->first();
    };
    if (const auto modo = primeraLinea("memModo.cfg"))
        ElegirEnLista(f.Combo1, *modo);
    if (const auto m = primeraLinea("memMhz.cfg"))
        ElegirEnLista(f.mhz, *m);
    if (const auto k = primeraLinea("memKhz.cfg"); k && khzValido(*k))
        f.Text1->setText(*k);
    if (const auto s = primeraLinea("memqSat.cfg"))
        f.Check2->setChecked(rt::val(*s) != 0);
}

void PrepararSatelites(Programa &p) {
    try {
        if (!QFileInfo::exists(p.ruta(QStringLiteral("satelites.txt"))))
            CrearSatelitesPorDefecto(p);
    } catch (...) {
    }
    try {
        CargarSatelites(p);
    } catch (...) {
    }
    const QString elegido = LeerMemSat(p);
    if (!elegido.isEmpty())
        ElegirEnLista(p.form1().Combo3, elegido);
}

void HabilitarMenuArchivo(Programa &p, const QString &valor) {
    const bool habilitar = valor != QLatin1String("0");
    Form1 &f = p.form1();
    if (auto *menu = f.findChild<QMenu *>(QStringLiteral("archivo")))
        menu->menuAction()->setEnabled(habilitar);
    if (auto *accion = f.findChild<QAction *>(QStringLiteral("archivo")))
        accion->setEnabled(habilitar);
}

void PuntosDeControl::marcar() {
    lineas_ << rt::numeroImpreso(lineas_.size() + 1);
    rt::escribirLineas(ruta_, lineas_); // a folder that cannot be written only loses the checkpoints
}

bool IniciarPrograma(Programa &p) {
    Form1 &f = p.form1();
    if (!f.Form_Initialize())
        return false;
    f.Form_Load();
    if (p.terminado())
        return false;
    f.showMaximized();
    return true;
}

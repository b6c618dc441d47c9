#pragma once
// A folder this thread cannot write while the object lives: its mode loses every write bit, and
// for root, which file modes do not stop, this thread's effective set loses CAP_DAC_OVERRIDE (it
// stays permitted, so it comes back at the end). The program's file work runs on this thread.
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class CarpetaSoloLectura {
public:
    explicit CarpetaSoloLectura(const QString &carpeta) : carpeta_(carpeta) {
        antes_ = QFile::permissions(carpeta_);
        ok_ = QFile::setPermissions(carpeta_, antes_ & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                         QFileDevice::WriteGroup | QFileDevice::WriteOther));
        if (ok_ && ::geteuid() == 0)
            ok_ = cambiarAnulacion(false);
    }
    ~CarpetaSoloLectura() {
        if (::geteuid() == 0)
            cambiarAnulacion(true);
        QFile::setPermissions(carpeta_, antes_);
    }
    CarpetaSoloLectura(const CarpetaSoloLectura &) = delete;
    CarpetaSoloLectura &operator=(const CarpetaSoloLectura &) = delete;
    bool ok() const { return ok_; }

private:
    // Puts CAP_DAC_OVERRIDE in or out of this thread's effective set.
    static bool cambiarAnulacion(bool con) {
        __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct datos[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &cabecera, datos) != 0)
            return false;
        const unsigned bit = 1u << CAP_DAC_OVERRIDE; // in the first word
        datos[0].effective = con ? (datos[0].effective | (datos[0].permitted & bit)) : (datos[0].effective & ~bit);
        return ::syscall(SYS_capset, &cabecera, datos) == 0;
    }
    QString carpeta_;
    QFileDevice::Permissions antes_;
    bool ok_ = false;
};

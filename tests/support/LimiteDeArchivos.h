#pragma once
// Lowers this process's file-size limit (RLIMIT_FSIZE) while it lives, with SIGXFSZ ignored: a
// write past the limit then fails with EFBIG ("File too large"), as a full disk makes it fail,
// for root too. Only the soft limit moves, so the old one can always be put back.
#include <csignal>
#include <sys/resource.h>

class LimiteDeArchivos {
public:
    explicit LimiteDeArchivos(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{bytes, antes_.rlim_max};
        ok_ = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~LimiteDeArchivos() {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }
    LimiteDeArchivos(const LimiteDeArchivos &) = delete;
    LimiteDeArchivos &operator=(const LimiteDeArchivos &) = delete;
    bool ok() const { return ok_; }

private:
    rlimit antes_{};
    void (*senal_)(int) = SIG_DFL;
    bool ok_ = false;
};

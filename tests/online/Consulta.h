#pragma once
// Reading a request that reached the test server: its path and its query, split by the peer's
// separator and percent-decoded as a server does.
#include "TestHttpServer.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace consulta {

inline QByteArray ruta(const TestHttpServer::Request &r) {
    const int q = r.target.indexOf('?');
    return q < 0 ? r.target : r.target.left(q);
}

// The pairs of the query in their order, keys and values decoded.
inline QList<QPair<QString, QString>> pares(const TestHttpServer::Request &r, char separador = '&') {
    QList<QPair<QString, QString>> out;
    const int q = r.target.indexOf('?');
    if (q < 0)
        return out;
    for (const QByteArray &p : r.target.mid(q + 1).split(separador)) {
        if (p.isEmpty())
            continue;
        const int igual = p.indexOf('=');
        const QByteArray k = igual < 0 ? p : p.left(igual);
        const QByteArray v = igual < 0 ? QByteArray() : p.mid(igual + 1);
        out.append({QUrl::fromPercentEncoding(k), QUrl::fromPercentEncoding(v)});
    }
    return out;
}

inline QStringList claves(const TestHttpServer::Request &r, char separador = '&') {
    QStringList k;
    for (const auto &p : pares(r, separador))
        k << p.first;
    return k;
}

inline QString valor(const TestHttpServer::Request &r, const QString &clave, char separador = '&') {
    for (const auto &p : pares(r, separador))
        if (p.first == clave)
            return p.second;
    return QStringLiteral("<ausente>");
}

} // namespace consulta

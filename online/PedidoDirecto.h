#pragma once
// A GET read straight off its own connection, for a file the program puts in place of its own.
// Qt's HTTP client takes a chunked reply whose connection closes before its last chunk for a
// whole one, so here the reply's framing is read as it comes: a body is whole when it is as long
// as its declared length, when a chunked body reached its last chunk, or, with neither, when the
// server closed the connection after it (nothing else marks its end). Otherwise the request is
// a channel's: asked uncompressed (a reply compressed all the same fails at its headers),
// redirects followed unless they loop or leave TLS for plain HTTP, a body past the limit stops
// the transfer, one time-out for the whole, and the answer a RespuestaWeb with the channels'
// texts.
#include "Red.h"

RespuestaWeb PedirDirecto(const QUrl &url, int esperaMs, qint64 limite);

#pragma once
// HTTP through libcurl, for the desktop game. The game opens it as a module on its first request
// (libtopbins_http.so, app/Modules.h) and the HTTP tests link it: libcurl and the TLS and name
// libraries it pulls in cost every start that maps them several milliseconds and megabytes.
#include "platform/Http.h"

#include <memory>

namespace http {

/// libcurl's client, initialised once per process on the first call (from any thread); null with
/// a log line when libcurl cannot be initialised, so requests fail as refused ones do.
std::shared_ptr<platform::HttpClient> curlHttpClient();

} // namespace http

#pragma once
// HTTP through libcurl, for the desktop game. Only the programs that speak HTTP link this library
// (the game itself, the HTTP tests): libcurl and the libraries it pulls in cost every start that
// loads them several milliseconds.
#include "platform/Http.h"

#include <memory>

namespace http {

/// libcurl's client, initialised once per process on the first call (from any thread); null with
/// a log line when libcurl cannot be initialised, so requests fail as refused ones do.
std::shared_ptr<platform::HttpClient> curlHttpClient();

} // namespace http

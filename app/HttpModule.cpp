// libtopbins_http.so: the game's HTTP on libcurl, opened by the first request (app/Modules.h).
#include "app/Modules.h"
#include "http/CurlHttpClient.h"

extern "C" platform::HttpClient* topbinsHttpClient() {
    // curlHttpClient keeps the client for the process
    return http::curlHttpClient().get();
}

#pragma once
// HTTP in the browser: the page's fetch, which never blocks. A request is started, then polled
// from the main loop until its answer (or its failure) is in.
#include "platform/Http.h"

#include <memory>
#include <string>

namespace platform::web {

/// The blocking client of Http.h in a page: a synchronous request on the main thread (a page has
/// no worker thread to wait on), so it serves the rare calls only (the remote configuration's GET).
std::shared_ptr<HttpClient> browserHttpClient();

/// Starts a POST of `body` (or a GET when `body` is null) to `url`, given up after `timeoutMs`.
/// Returns the request's number for fetchPoll.
int fetchStart(const std::string& url, const std::string* body, const char* contentType, long timeoutMs);
/// True once request `id` has finished; `out` then holds its result and the request is forgotten.
bool fetchPoll(int id, HttpResult& out);
/// Gives request `id` up (its answer, if one comes, is dropped).
void fetchAbort(int id);

} // namespace platform::web

// Outbox rows as a damaged or hand-written file may hold them: any bytes as name and params, any
// time. They go into an outbox, come back out and become the body of a POST: never a throw, every
// row one line of valid JSON, and the retry delays stay within their bounds whatever happens.
#include "FuzzReader.h"
#include "platform/AnalyticsOutbox.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using fuzzing::Reader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<platform::AnalyticsOutbox> box = [] {
        std::string err;
        return platform::AnalyticsOutbox::open(":memory:", err);
    }();
    if (!box)
        std::abort();
    Reader r{data, size};
    std::vector<platform::OutboxEvent> rows;
    platform::OutboxBackoff backoff(1 + r.byte(), 1 + r.byte() * 100);
    while (!r.empty() && rows.size() < 64) {
        platform::OutboxEvent e;
        e.seq = static_cast<std::int64_t>(rows.size()) + 1;
        e.t = r.real();
        e.name = r.text(48);
        e.paramsJson = r.text(48);
        if (r.byte() & 1)
            backoff.failed();
        else
            backoff.succeeded();
        if (backoff.delayMs() < 0 || backoff.delayMs() > 1 + 255 * 100)
            std::abort();
        rows.push_back(std::move(e));
    }
    // straight from the rows, and through the file and back
    for (const auto& e : rows)
        (void)box->append(e.t, e.name, e.paramsJson);
    std::vector<platform::OutboxEvent> stored = box->peek(1000);
    (void)box->trimTo(0);
    for (const auto* batch : {&rows, &stored}) {
        const std::string body = platform::outboxBatchBody(*batch);
        std::size_t lines = 0, at = 0;
        while (at < body.size()) {
            const std::size_t end = body.find('\n', at);
            if (end == std::string::npos)
                std::abort(); // every line ends
            const auto line = nlohmann::json::parse(body.substr(at, end - at), nullptr, false);
            if (line.is_discarded() || !line["params"].is_object() || !line["name"].is_string())
                std::abort();
            ++lines;
            at = end + 1;
        }
        if (lines != batch->size())
            std::abort();
    }
    return 0;
}

// Stored values: rows of any kind label and type, read through the checks of the preference
// layer and the coin balance, and written through SQLite and back. The input is a list of
// operations; the balance must never go negative, a win never lowers it, and SQLite returns
// every row exactly as it was written.
#include "FuzzReader.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/menus/GameData.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using fuzzing::Reader;

engine::StoredPref row(Reader& r) {
    engine::StoredPref s;
    switch (r.byte() % 5) {
    case 0: s.kind = "int"; break;
    case 1: s.kind = "float"; break;
    case 2: s.kind = "string"; break;
    case 3: s.kind = r.text(24); break;
    default: break; // no kind
    }
    using T = engine::StoredPref::Type;
    switch (r.byte() % 5) {
    case 0: s.type = T::Null; break;
    case 1:
        s.type = T::Integer;
        s.integer = r.i64();
        break;
    case 2: {
        s.type = T::Real;
        const std::int64_t bits = r.i64();
        std::memcpy(&s.real, &bits, sizeof s.real);
        break;
    }
    case 3:
        s.type = T::Text;
        s.text = r.text(24);
        break;
    default:
        s.type = T::Blob;
        s.text = r.text(24);
        break;
    }
    return s;
}

// A real (non-NaN) double round-trips through SQLite; NaN is kept as the text "NaN".
bool sameRow(const engine::StoredPref& a, const engine::StoredPref& b) {
    using T = engine::StoredPref::Type;
    // Only NaN differs from itself, and it needs its own case because no comparison with `==`
    // could accept it.
    if (a.type == T::Real && a.real != a.real)
        return b.type == T::Text && b.text == "NaN" && a.kind == b.kind;
    return a == b || (a.type == T::Real && b.type == T::Real && a.real == b.real);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<engine::PrefsBackend> sqlite = [] {
        if (!std::getenv("FUZZ_VERBOSE"))
            engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return engine::makeSqlitePrefs(":memory:");
    }();
    if (!sqlite)
        std::abort();
    // Each input starts on new memory preferences, so a crash replays from that input alone. The
    // SQLite store lives on between runs, but its single row "k" is rewritten before each read.
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    Reader r{data, size};
    const std::string keys[] = {"TotalCOins", "MatchPLayed", "Goals", "Name"};
    for (int step = 0; step < 64 && !r.empty(); ++step) {
        const std::string& key = keys[r.byte() % 4];
        switch (r.byte() % 8) {
        case 0: {
            const engine::StoredPref s = row(r);
            (void)engine::Prefs::update(key, [s](const std::optional<engine::StoredPref>&, std::string&) {
                return std::optional<engine::StoredPref>(s);
            });
            // the same row through SQLite comes back as written
            std::optional<engine::StoredPref> back;
            if (sqlite->update(
                    "k",
                    [s](const std::optional<engine::StoredPref>&, std::string&) {
                        return std::optional<engine::StoredPref>(s);
                    },
                    back) != engine::PrefWrite::Done)
                std::abort();
            auto read = sqlite->row("k");
            engine::StoredPref expect = s;
            if (!expect.kind)
                expect.kind = ""; // the file's kind column takes no NULL
            // A Null value is expected back as empty Text with its kind kept; the other fields go
            // to zero.
            if (expect.type == engine::StoredPref::Type::Null)
                expect = {expect.kind, engine::StoredPref::Type::Text, 0, 0.0, ""};
            if (!read || !sameRow(expect, *read))
                std::abort();
            break;
        }
        case 1: (void)engine::Prefs::getInt(key); break;
        case 2: (void)engine::Prefs::getFloat(key); break;
        case 3: (void)engine::Prefs::getString(key); break;
        case 4: {
            const std::int64_t before = game::GameData::balance();
            // The remainder keeps its sign, so amounts run from -99999 to 99999 and the check
            // below also covers negative wins.
            game::GameData::addCoins(static_cast<int>(r.i64() % 100000));
            if (game::GameData::balance() < before)
                std::abort();
            break;
        }
        case 5: (void)game::GameData::spendCoins(static_cast<int>(r.i64() % 100000)); break;
        case 6: (void)engine::Prefs::addInt(key, static_cast<int>(r.i64() % 1000)); break;
        default: (void)engine::Prefs::addFloat(key, 1.0f); break;
        }
        // Checked after every step, because the row just stored may have any kind and type and
        // must still not read as a negative balance.
        if (game::GameData::balance() < 0 || game::GameData::coins() < 0)
            std::abort();
        std::string why;
        if (auto row = engine::Prefs::row(key))
            (void)engine::checkStoredPref(*row, why);
    }
    engine::Prefs::setBackend(nullptr);
    return 0;
}

// The saved-data file as a whole: any bytes as prefs.sqlite. The game must always end up with a
// store it can write (the file itself, or a fresh one with the damaged file moved aside), and a
// win and a purchase on it never make the balance negative nor hand out an item unpaid.
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/menus/GameData.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        if (!std::getenv("FUZZ_VERBOSE"))
            engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return fs::temp_directory_path() / ("topbins-fuzz-store-" + std::to_string(::getpid()));
    }();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string path = (dir / "prefs.sqlite").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto store = engine::makeSqlitePrefs(path);
    if (!store || !store->writable())
        std::abort(); // a folder that can be written always gives a store that can be written
    engine::Prefs::setBackend(std::move(store));
    (void)engine::Prefs::getString("Name");
    (void)engine::Prefs::getFloat("MatchPLayed");
    const std::int64_t before = game::GameData::balance();
    game::GameData::addCoins(game::GameData::kCoinsPerWin);
    const std::int64_t afterWin = game::GameData::balance();
    if (afterWin < before || afterWin < 0)
        std::abort();
    const bool owned = game::GameData::isFlagSet("FuzzBall");
    const bool bought = game::GameData::buyItem("FuzzBall", 30);
    const std::int64_t afterBuy = game::GameData::balance();
    if (afterBuy < 0 || (bought && !game::GameData::isFlagSet("FuzzBall")) ||
        (bought && !owned && afterBuy != afterWin - 30) || (!bought && afterBuy != afterWin))
        std::abort();
    (void)engine::Prefs::save();
    engine::Prefs::setBackend(nullptr);
    fs::remove_all(dir, ec);
    return 0;
}

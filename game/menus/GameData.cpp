#include "game/menus/GameData.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {
namespace {

constexpr std::int64_t kMaxBalance = std::numeric_limits<int>::max();

// The balance as stored. A value of another kind (written by an older build or by hand) is
// converted rather than dropped, so a coin that was saved is never lost.
int readBalance() {
    auto v = engine::Prefs::backend().get(keys::TotalCOins);
    if (!v)
        return 0;
    if (const int* i = std::get_if<int>(&*v))
        return *i;
    if (const float* f = std::get_if<float>(&*v)) {
        if (!std::isfinite(*f)) {
            engine::Log::error("GameData: the coin balance holds a broken number; counting it as 0");
            return 0;
        }
        engine::Log::warning("GameData: the coin balance was stored as a float; it is kept as a whole number");
        return static_cast<int>(std::clamp(static_cast<double>(*f), 0.0, static_cast<double>(kMaxBalance)));
    }
    const std::string& s = std::get<std::string>(*v);
    int parsed = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) {
        engine::Log::warning("GameData: the coin balance was stored as text; it is kept as a number");
        return parsed;
    }
    engine::Log::error(engine::str("GameData: the coin balance holds '", s, "', which is not a number; counting it as 0"));
    return 0;
}

void writeBalance(std::int64_t balance, std::string_view why, std::int64_t delta) {
    const int stored = static_cast<int>(balance);
    engine::Prefs::setInt(keys::TotalCOins, stored);
    TB_TRACE("Coins", {"reason", engine::Trace::v(why)}, {"delta", engine::Trace::v(delta)},
             {"balance", engine::Trace::v(stored)});
}

} // namespace

const SavedKey* findSavedKey(std::string_view name) {
    for (const auto& k : kSavedKeys)
        if (k.name == name)
            return &k;
    return nullptr;
}

int GameData::coins() { return readBalance(); }

int GameData::addCoins(int amount) {
    const int before = readBalance();
    if (amount < 0) {
        engine::Log::error(engine::str("GameData: refused to add ", amount, " coins; spending goes through spendCoins"));
        return before;
    }
    std::int64_t after = static_cast<std::int64_t>(before) + amount;
    if (after > kMaxBalance) {
        engine::Log::warning("GameData: the coin balance is full; it stays at the largest amount");
        after = kMaxBalance;
    }
    writeBalance(after, "add", amount);
    return static_cast<int>(after);
}

bool GameData::spendCoins(int price) {
    const int before = readBalance();
    if (price < 0) {
        engine::Log::error(engine::str("GameData: refused a purchase with the negative price ", price));
        return false;
    }
    if (price > before) {
        engine::Log::warning(engine::str("GameData: a price of ", price, " coins is more than the balance of ", before,
                                         "; nothing was bought"));
        TB_TRACE("CoinsRefused", {"price", engine::Trace::v(price)}, {"balance", engine::Trace::v(before)});
        return false;
    }
    writeBalance(static_cast<std::int64_t>(before) - price, "spend", -price);
    return true;
}

void GameData::setCoins(int balance) {
    if (balance < 0) {
        engine::Log::error(engine::str("GameData: refused to set a negative coin balance (", balance, ")"));
        return;
    }
    writeBalance(balance, "set", static_cast<std::int64_t>(balance) - readBalance());
}

bool GameData::isFlagSet(std::string_view key) { return engine::Prefs::getInt(key) == 1; }

float GameData::incrementFloatCounter(std::string_view key) {
    const float v = engine::Prefs::getFloat(key) + 1.0f;
    engine::Prefs::setFloat(key, v);
    return v;
}

int GameData::timeMatch() {
    return engine::Prefs::hasKey(keys::TimeMatch) ? engine::Prefs::getInt(keys::TimeMatch, 5) : 5;
}

} // namespace game

/*
 * Reads and changes the player's coins, owned items and counters as rows of the preference store,
 * working from the stored value at each call and keeping no balance between calls. Every
 * interpretation of the coin row goes through readBalance, so queries, spending and purchases
 * agree on what counts as an amount. Changes are callbacks that receive the current row and return
 * its replacement, or an empty result to leave it alone. Amounts stay 64-bit through the
 * arithmetic and are narrowed to int only for the values returned to callers. A row that cannot be
 * read as coins is put aside with a reason when an add or a set replaces it.
 */
#include "game/menus/GameData.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace game {
namespace {

// Far above anything play can earn, far below where sums could overflow.
constexpr std::int64_t kMaxBalance = std::int64_t{1} << 60;

void traceCoins(std::string_view why, std::int64_t delta, std::int64_t balance) {
    TB_TRACE("Coins", {"reason", engine::Trace::v(why)}, {"delta", engine::Trace::v(delta)},
             {"balance", engine::Trace::v(balance)});
}

// Clamps for the return value only: a balance of 3,000,000,000 comes back as 2,147,483,647 while
// the stored row keeps the full amount.
int shown(std::int64_t balance) {
    return static_cast<int>(std::clamp<std::int64_t>(balance, 0, std::numeric_limits<int>::max()));
}

// A stored balance above what the game keeps: it reads as the largest, and the row itself is kept
// aside before a change replaces it, so that nothing is cut away unseen.
bool beyondLimit(const std::optional<engine::StoredPref>& row) {
    if (!row)
        return false;
    // Works on the raw row, because readBalance has already cut its result to kMaxBalance and
    // could no longer show the excess. An unreadable row gives false here; balanceStep reports
    // that case separately.
    const auto v = engine::storedWholeNumber(*row);
    return v && *v > kMaxBalance;
}

// One step on the balance: `change` gets the readable balance (0 for an unreadable one, whose
// row is then kept aside) and returns the new one, or nullopt to leave it.
template <class F> engine::PrefUpdate balanceStep(F change) {
    // The returned step captures `change` by value, so it does not depend on the caller's stack
    // when it runs.
    return [change](const std::optional<engine::StoredPref>& cur, std::string& aside) {
        auto before = GameData::readBalance(cur);
        if (!before)
            aside = "not a readable coin balance";
        else if (beyondLimit(cur))
            aside = "a coin balance above the largest the game keeps; it is held at that largest";
        // An unreadable row enters the arithmetic as 0, so adding 50 to it stores 50 and the old
        // row survives only through `aside`.
        std::optional<std::int64_t> after = change(before.value_or(0));
        if (!after)
            return std::optional<engine::StoredPref>();
        return std::optional<engine::StoredPref>(engine::StoredPref::wholeNumber(*after));
    };
}

// A flag row counts as set only when it holds exactly the int 1.
bool isOwned(const std::optional<engine::StoredPref>& row) {
    if (!row)
        return false;
    std::string why;
    const auto v = engine::checkStoredPref(*row, why);
    // The type is tested before the value is taken, since std::get throws on any other
    // alternative. A value of another type does not count as owned, even if it equals one.
    return v && std::holds_alternative<int>(*v) && std::get<int>(*v) == 1;
}

} // namespace

// Three outcomes must stay distinct: an absent row is a valid 0, a negative or non-whole value is
// nullopt, and anything above kMaxBalance is cut to it. Callers rely on nullopt to refuse a
// purchase or to keep the row aside.
std::optional<std::int64_t> GameData::readBalance(const std::optional<engine::StoredPref>& row) {
    if (!row)
        return 0;
    auto v = engine::storedWholeNumber(*row);
    if (!v || *v < 0)
        return std::nullopt;
    return std::min(*v, kMaxBalance);
}

// A linear scan of the constant table. The pointer refers to static storage, so it stays valid for
// the whole run and must not be freed.
const SavedKey* findSavedKey(std::string_view name) {
    for (const auto& k : kSavedKeys)
        if (k.name == name)
            return &k;
    return nullptr;
}

std::int64_t GameData::balance() {
    const auto row = engine::Prefs::row(keys::TotalCOins);
    if (auto v = readBalance(row))
        return *v;
    // The error is logged once per process, as the same bad row would otherwise be reported at
    // each query. Dereferencing `row` relies on readBalance returning 0, not nullopt, for an
    // absent row.
    static bool told = false;
    if (!told) {
        told = true;
        engine::Log::error(engine::str("GameData: the coin balance holds ", engine::describeStoredPref(*row),
                                       ", which is not a number of coins; it counts as 0 and is kept aside "
                                       "before the next change"));
    }
    return 0;
}

int GameData::coins() { return shown(balance()); }

int GameData::addCoins(int amount) {
    if (amount < 0) {
        engine::Log::error(
            engine::str("GameData: refused to add ", amount, " coins; spending goes through spendCoins"));
        return coins();
    }
    auto row =
        engine::Prefs::update(keys::TotalCOins, balanceStep([amount](std::int64_t before) {
                                  // The sum cannot overflow: `before` is at most 2^60 and `amount`
                                  // at most 2^31 - 1, so the 64-bit result is formed first and
                                  // then capped.
                                  return std::optional<std::int64_t>(std::min(before + amount, kMaxBalance));
                              }));
    const std::int64_t after = readBalance(row).value_or(0);
    // The trace carries the amount asked for, which is more than the real change when the cap cuts
    // the sum.
    traceCoins("add", amount, after);
    return shown(after);
}

bool GameData::spendCoins(int price) {
    if (price < 0) {
        engine::Log::error(engine::str("GameData: refused a purchase with the negative price ", price));
        return false;
    }
    // The check and the subtraction are one step: two copies cannot both spend the same coins.
    // A step held back by a lock is replayed later, so what it saw is shared, not a local.
    struct Seen {
        bool paid = false;
        std::int64_t balance = 0;
    };
    // Shared ownership keeps the result alive for a step that runs after this method has returned;
    // a captured reference to a local would dangle.
    auto out = std::make_shared<Seen>();
    (void)engine::Prefs::update(
        keys::TotalCOins, [out, price](const std::optional<engine::StoredPref>& cur, std::string&) {
            auto before = readBalance(cur);
            out->balance = before.value_or(0);
            // An unreadable balance pays for nothing, not even a price of 0. With 30 coins and a
            // price of 50, `paid` is false, `balance` is 30 and the empty result leaves the row as
            // it was.
            out->paid = before && price <= *before;
            if (!out->paid)
                return std::optional<engine::StoredPref>();
            return std::optional<engine::StoredPref>(engine::StoredPref::wholeNumber(*before - price));
        });
    const bool paid = out->paid;
    const std::int64_t seen = out->balance;
    if (!paid) {
        engine::Log::warning(engine::str("GameData: a price of ", price,
                                         " coins is more than the balance of ", seen,
                                         "; nothing was bought"));
        TB_TRACE("CoinsRefused", {"price", engine::Trace::v(price)}, {"balance", engine::Trace::v(seen)});
        return false;
    }
    // `seen` is the balance before the purchase, so the price is taken off once more for the
    // trace.
    traceCoins("spend", -static_cast<std::int64_t>(price), seen - price);
    return true;
}

bool GameData::buyItem(std::string_view itemKey, int price) {
    if (price < 0) {
        engine::Log::error(engine::str("GameData: refused a purchase with the negative price ", price));
        return false;
    }
    const std::string item(itemKey);
    // The purchase writes two rows, an amount and a flag; with one key for both, the flag 1 and
    // the coins would compete for the same row.
    if (item == keys::TotalCOins) {
        engine::Log::error(
            "GameData: an item cannot be stored under the coin balance's key; nothing was bought");
        return false;
    }
    // A balance above the largest the game keeps is first held there, its row kept aside: the
    // purchase itself keeps nothing aside.
    if (beyondLimit(engine::Prefs::row(keys::TotalCOins)))
        (void)engine::Prefs::update(
            keys::TotalCOins, balanceStep([](std::int64_t b) { return std::optional<std::int64_t>(b); }));
    // Rows arrive in the order of the keys, balance at index 0 and item at index 1, and `next`
    // must be filled in that same order. An empty `next` changes neither row.
    auto after =
        engine::Prefs::updateKeys({std::string(keys::TotalCOins), item},
                                  [price](const std::vector<std::optional<engine::StoredPref>>& cur) {
                                      std::vector<std::optional<engine::StoredPref>> next;
                                      // Ownership is tested before the price, so an owned item
                                      // succeeds even when the balance would no longer cover it.
                                      if (isOwned(cur[1]))
                                          return next;
                                      const auto before = readBalance(cur[0]);
                                      if (!before || *before < price)
                                          return next;
                                      // With 120 coins and a price of 50, the two rows become 70
                                      // and 1 together.
                                      next.push_back(engine::StoredPref::wholeNumber(*before - price));
                                      next.push_back(engine::StoredPref::of(1));
                                      return next;
                                  });
    // Success is judged from the rows as they stand after the update, not from a flag set inside
    // the callback.
    const bool owned = isOwned(after[1]);
    const std::int64_t balance = readBalance(after[0]).value_or(0);
    if (!owned) {
        engine::Log::warning(engine::str("GameData: a price of ", price,
                                         " coins is more than the balance of ", balance,
                                         "; nothing was bought"));
        TB_TRACE("CoinsRefused", {"price", engine::Trace::v(price)}, {"balance", engine::Trace::v(balance)});
        return false;
    }
    traceCoins("spend", -static_cast<std::int64_t>(price), balance);
    return true;
}

void GameData::setCoins(int balance) {
    if (balance < 0) {
        engine::Log::error(engine::str("GameData: refused to set a negative coin balance (", balance, ")"));
        return;
    }
    auto before = std::make_shared<std::int64_t>(0);
    (void)engine::Prefs::update(
        keys::TotalCOins,
        [before, balance](const std::optional<engine::StoredPref>& cur, std::string& aside) {
            // The old balance is read only for the trace and for keeping an unreadable row aside;
            // the new value replaces the row whatever it held.
            auto b = readBalance(cur);
            if (!b)
                aside = "not a readable coin balance";
            *before = b.value_or(0);
            return std::optional<engine::StoredPref>(engine::StoredPref::wholeNumber(balance));
        });
    // Going from 120 to 100000 traces a delta of 99880. The subtraction is 64-bit, so an old
    // balance beyond the int range is handled too.
    traceCoins("set", balance - *before, balance);
}

bool GameData::isFlagSet(std::string_view key) { return engine::Prefs::getInt(key) == 1; }

float GameData::incrementFloatCounter(std::string_view key) { return engine::Prefs::addFloat(key, 1.0f); }

// Presence decides, not the value: a stored 0 is returned as 0 and is not turned into 5.
int GameData::timeMatch() {
    return engine::Prefs::hasKey(keys::TimeMatch) ? engine::Prefs::getInt(keys::TimeMatch, 5) : 5;
}

// Rows are deleted rather than zeroed, so later reads fall back to their absent values. The
// deletions are separate steps, and an item whose name is not in `itemKeys` stays owned.
void GameData::resetProgress(const std::vector<std::string>& itemKeys) {
    for (std::string_view k :
         {keys::TotalCOins, keys::unlockstatus, keys::MatchPLayed, keys::Matchwon, keys::TOurnamentPLayed,
          keys::TOurnamentwon, keys::Goals, keys::ScoreLocal, keys::ScoreVisit})
        engine::Prefs::deleteKey(k);
    for (const std::string& k : itemKeys)
        engine::Prefs::deleteKey(k);
    TB_TRACE("ProgressReset", {"items", engine::Trace::v(static_cast<int>(itemKeys.size()))});
}

} // namespace game

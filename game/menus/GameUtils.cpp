/*
 * Stores the ball and stadium choice with a status per index in the preference store, and walks
 * scene trees. Queries and setters meet at the same key, a prefix followed by the index as text,
 * so both sides must build it alike. The two status setters share storeStatus, which checks the
 * whole argument before it writes anything.
 */
#include "game/menus/GameUtils.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/menus/GameData.h"

#include <algorithm>
#include <optional>

namespace game {

namespace {
// For index 3 and the prefix "BALL_STATUS" the key is "BALL_STATUS3", the same text storeStatus
// forms for an int index of 3.
std::string statusKey(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

// The text of the index element: a whole number, or a string of digits (a leading '-' allowed).
// Anything else would make a key nobody can read back.
std::optional<std::string> indexText(const GameUtils::Value& v) {
    if (const int* i = std::get_if<int>(&v))
        return std::to_string(*i);
    if (const std::string* s = std::get_if<std::string>(&v)) {
        // `start` skips a leading minus, and the size test then demands at least one digit after
        // it: "12" and "-4" pass, while "", "-" and "4.5" are refused.
        const std::size_t start = (!s->empty() && (*s)[0] == '-') ? 1 : 0;
        if (s->size() > start && std::all_of(s->begin() + static_cast<std::ptrdiff_t>(start), s->end(),
                                             [](char c) { return c >= '0' && c <= '9'; }))
            return *s;
    }
    return std::nullopt;
}
} // namespace

int GameUtils::SelectedBall() { return engine::Prefs::getInt(keys::BALL, 0); }
void GameUtils::SelectedBall(int index) { engine::Prefs::setInt(keys::BALL, index); }
int GameUtils::SelectedStadium() { return engine::Prefs::getInt(keys::STADIUM, 0); }
void GameUtils::SelectedStadium(int index) { engine::Prefs::setInt(keys::STADIUM, index); }

bool GameUtils::BallStatus(int ballIndex) {
    return engine::Prefs::getInt(statusKey(keys::BALL_STATUS, ballIndex), 0) == 1;
}
void GameUtils::BallStatus(const std::vector<Value>& ballIndexAndStatus) {
    storeStatus(keys::BALL_STATUS, ballIndexAndStatus);
}
bool GameUtils::StadiumStatus(int stadiumIndex) {
    return engine::Prefs::getInt(statusKey(keys::STADIUM_STATUS, stadiumIndex), 0) == 1;
}
void GameUtils::StadiumStatus(const std::vector<Value>& stadiumIndexAndStatus) {
    storeStatus(keys::STADIUM_STATUS, stadiumIndexAndStatus);
}

void GameUtils::storeStatus(std::string_view prefix, const std::vector<Value>& indexAndStatus) {
    if (indexAndStatus.size() < 2) {
        engine::Log::error(engine::str("GameUtils: ", prefix, " needs (index, status); got ",
                                       indexAndStatus.size(), " values, nothing stored"));
        return;
    }
    const auto index = indexText(indexAndStatus[0]);
    // Only the int alternative is accepted; a bool `true` or a float 1.0 gives a null pointer here
    // and is refused.
    const int* status = std::get_if<int>(&indexAndStatus[1]);
    if (!index || !status) {
        engine::Log::error(engine::str("GameUtils: ", prefix,
                                       " takes a whole-number index and an int status; nothing stored"));
        return;
    }
    // Any int is stored as given, but the status queries answer true only for 1.
    engine::Prefs::setInt(std::string(prefix) + *index, *status);
}

void GameUtils::IterateChildren(engine::GameObject* sceneObject, const ChildHandler& childHandler) {
    if (!sceneObject || !childHandler)
        return;
    // Copy the child list: a handler may re-parent or create objects while we walk.
    const std::vector<engine::Transform*> children = sceneObject->transform()->children();
    for (engine::Transform* child : children) {
        // The handler runs before the child's own list is copied, so objects it adds under that
        // child are visited as well, while new siblings are not.
        childHandler(child->gameObject());
        IterateChildren(child->gameObject(), childHandler);
    }
}

} // namespace game

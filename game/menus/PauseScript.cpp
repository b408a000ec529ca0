#include "game/menus/PauseScript.h"

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace game {

void PauseScript::start() {
    engine::Time::setTimeScale(1.0f);
    engine::AudioListener::setVolume(1.0f);
    paused = false;
}

void PauseScript::pause() {
    paused = !paused;
    if (paused) {
        engine::Time::setTimeScale(0.0f);
        engine::AudioListener::setVolume(0.0f);
        if (pausemenu)
            pausemenu->setActive(true);
    } else {
        engine::Time::setTimeScale(1.0f);
        engine::AudioListener::setVolume(1.0f);
        if (pausemenu)
            pausemenu->setActive(false);
    }
    TB_TRACE("PauseMenu", {"paused", engine::Trace::v(paused)});
}

void PauseScript::Increasetime() { engine::Time::setTimeScale(engine::Time::timeScale() * 2.0f); }

void PauseScript::Normalime() { engine::Time::setTimeScale(1.0f); }

void PauseScript::loadScene(const std::string& s) {
    engine::Time::setTimeScale(1.0f);
    // The loading overlay shows until the new scene replaces this one.
    if (loadingads)
        loadingads->setActive(true);
    engine::SceneManager::loadScene(s);
}

} // namespace game

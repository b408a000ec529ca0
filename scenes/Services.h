#pragma once
// The persistent services object and the start of the services chain at launch.
#include "engine/core/Engine.h"

#include <string>

namespace engine {
class GameObject;
}

namespace scenes {

/// Places the services object ("Services", survives scene loads): the task runner, the logs
/// manager, the backend handler, the analytics, crash-report and remote-config initialisers and
/// the chain starter, wired to the shared event assets and the shared remote switches. Does
/// nothing and returns the existing object when the services are already there.
/// `raiseFirebaseAdded`: the starter raises OnFirebaseAdded itself 0.5 s after its first frame
/// (the splash sequence passes false: it raises the event after its web-view warm-up).
engine::GameObject* placeServices(bool raiseFirebaseAdded);

/// A scene that places the services and raises OnFirebaseAdded itself (the splash) registers
/// its name here; a run that starts in any other scene gets the services and the chain from
/// `ServicesBoot` at its first scene load, as the splash would have given them.
void registerServicesScene(const std::string& sceneName);

/// The app installs this in the game's runs (not in unit tests): at the first scene load it
/// places the services unless that scene does; at every load it tells crash reports the scene.
class ServicesBoot : public engine::System {
public:
    void sceneLoaded(const std::string& name) override;

private:
    bool started_ = false;
};

} // namespace scenes

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

namespace game {

/// A general single-pointer touch dispatcher: phases, taps, four swipe directions and
/// multi-touch. Created on first request; subscribers read the dispatcher's fields.
class EventTouch : public engine::Component {
public:
    enum class Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
    using EventTouchDelegate = engine::Event<EventTouch&>;

    /// The dispatcher, creating the object "EventTouchSingleTon" on first call.
    static EventTouch* share();
    static inline engine::PerEngine<engine::Ref<EventTouch>> _instance;

    glm::vec3 _previousPos{0.0f};
    glm::vec3 _currentPos{0.0f};
    glm::vec3 _deltaPos{0.0f};
    float _deltaTime = 0.0f;
    float _currentTime = 0.0f;
    Phase _phase = Phase::Canceled;
    float _touchThresHold = 50.0f;
    bool _isMoved = false;
    bool _isMultiTouchBegan = false;

    EventTouchDelegate eventTouch;
    EventTouchDelegate eventSwipeLeft, eventSwipeRight, eventSwipeUp, eventSwipeDown;
    EventTouchDelegate eventTap;
    EventTouchDelegate eventTouchBegan, eventTouchStationary, eventTouchMoved, eventTouchEnded;
    EventTouchDelegate eventTouchMultiTouchBegan, eventTouchMultiTouchEnded;

    void awake() override;
    void update() override;
    void onDestroy() override;

    /// The swipe a release reports for the last move `delta` made in `dt` seconds with this
    /// threshold (pixels per second): 0 none, or one of the four directions.
    enum class Swipe { None, Left, Right, Up, Down };
    static Swipe classifySwipe(const glm::vec3& delta, float dt, float threshold);

private:
    void raiseSwipe();
};

} // namespace game

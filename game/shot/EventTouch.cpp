/*
 * Turns the pointer state of each frame into events, passing the dispatcher itself so that
 * handlers read its fields. Multi-touch is tested first and ends the frame early, as does the
 * first frame after it; other frames go through press, hold, release or idle and finish with
 * eventTouch. A swipe is worked out on release from the last recorded move.
 */
#include "game/shot/EventTouch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"

#include <cmath>

namespace game {

EventTouch* EventTouch::share() {
    if (EventTouch* t = _instance.get())
        return t;
    auto* go = engine::GameObject::create("EventTouchSingleTon");
    _instance = go->addComponent<EventTouch>();
    return _instance.get();
}

void EventTouch::awake() {
    // The first dispatcher to wake keeps the slot; a later one does not replace it.
    if (!_instance)
        _instance = this;
}

EventTouch::Swipe EventTouch::classifySwipe(const glm::vec3& d, float dt, float threshold) {
    // A release in the same instant as the move cannot measure a speed: it counts as fast.
    const float inv = dt > 0.0f ? 1.0f / dt : INFINITY;
    // The larger axis alone decides, and a tie goes to the vertical. A move of (30, -10) in 0.02 s
    // is 1500 pixels per second, so Right at threshold 50; (0.5, 0.2) in the same time is 25, so
    // None. A zero move with zero time gives NaN, which fails the comparison and also ends as
    // None.
    if (std::abs(d.x) > std::abs(d.y)) {
        if (std::abs(d.x) * inv >= threshold)
            return d.x > 0.0f ? Swipe::Right : (d.x < 0.0f ? Swipe::Left : Swipe::None);
        return Swipe::None;
    }
    if (std::abs(d.y) * inv > threshold)
        return d.y > 0.0f ? Swipe::Up : (d.y < 0.0f ? Swipe::Down : Swipe::None);
    return Swipe::None;
}

void EventTouch::raiseSwipe() {
    switch (classifySwipe(_deltaPos, _deltaTime, _touchThresHold)) {
    case Swipe::Left: eventSwipeLeft.raise(*this); break;
    case Swipe::Right: eventSwipeRight.raise(*this); break;
    case Swipe::Up: eventSwipeUp.raise(*this); break;
    case Swipe::Down: eventSwipeDown.raise(*this); break;
    case Swipe::None: break;
    }
}

void EventTouch::update() {
    using engine::Input;
    const float now = static_cast<float>(engine::Time::time());
    if (Input::touchCount() >= 2) {
        _isMultiTouchBegan = true;
        eventTouchMultiTouchBegan.raise(*this);
        return;
    }
    const glm::vec2 mp = Input::mousePosition();
    const glm::vec3 pointer(mp.x, mp.y, 0.0f);
    if (_isMultiTouchBegan) {
        // Raised before the fields are cleared, so handlers still see the state from before the
        // second finger.
        eventTouchMultiTouchEnded.raise(*this);
        _currentPos = pointer;
        _currentTime = now;
        _isMultiTouchBegan = false;
        _deltaTime = 0.0f;
        _phase = Phase::Began;
        _deltaPos = glm::vec3(0.0f);
        _isMoved = false;
        return;
    }
    if (Input::mouseButtonDown(0)) {
        _previousPos = _currentPos = pointer;
        _currentTime = now;
        _phase = Phase::Began;
        _deltaTime = 0.0f;
        _isMoved = false;
        _deltaPos = glm::vec3(0.0f);
        eventTouchBegan.raise(*this);
    } else if (Input::mouseButton(0)) {
        const glm::vec3 d = pointer - _previousPos;
        if (glm::dot(d, d) < 1e-10f) {
            _phase = Phase::Stationary;
            eventTouchStationary.raise(*this);
        } else {
            // This is the time since the last recorded move or press, not the frame time. Holding
            // still for 0.5 s and then moving 10 pixels gives at most 20 pixels per second, too
            // slow for a swipe.
            _deltaTime = now - _currentTime;
            _currentTime = now;
            _previousPos = _currentPos;
            _deltaPos = pointer - _currentPos;
            _currentPos = pointer;
            _phase = Phase::Moved;
            _isMoved = true;
            eventTouchMoved.raise(*this);
        }
    } else if (Input::mouseButtonUp(0)) {
        _phase = Phase::Ended;
        _previousPos = _currentPos;
        _currentPos = pointer;
        // An unmoved press has a zero delta, so one release cannot report both a swipe and a tap.
        raiseSwipe();
        if (!_isMoved)
            eventTap.raise(*this);
        eventTouchEnded.raise(*this);
    } else {
        _phase = Phase::Canceled;
    }
    eventTouch.raise(*this);
}

void EventTouch::onDestroy() {
    eventTouch.clear();
    eventSwipeLeft.clear();
    eventSwipeRight.clear();
    eventSwipeUp.clear();
    eventSwipeDown.clear();
    eventTap.clear();
    eventTouchBegan.clear();
    eventTouchStationary.clear();
    eventTouchMoved.clear();
    eventTouchEnded.clear();
}

} // namespace game

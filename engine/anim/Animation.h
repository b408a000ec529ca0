#pragma once
#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// How a legacy clip behaves at its end.
/// Default: the clip's own loop flag (Loop if set, else Once). Once: stops at the end (isPlaying
/// turns false, time goes back to 0). Loop: wraps. PingPong: plays back and forth. ClampForever:
/// holds the last pose and keeps playing.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

/// The playback state of one clip of a legacy Animation.
struct AnimationState {
    std::string name;
    AnimationClipPtr clip;
    /// Seconds since the start. Looping (and ping-pong) states keep counting past the length, so
    /// normalizedTime grows past 1 (1.5 = halfway through the second pass).
    float time = 0.0f;
    /// Playback rate; negative plays backwards.
    float speed = 1.0f;
    /// Blend weight in [0, 1] (1 for the one clip that play started).
    float weight = 0.0f;
    /// Playing. A Once clip clears it at its end. Set by play and crossFade (the clip player keeps
    /// a list of the clips that may be playing and advances only those).
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;

    float length() const;
    float normalizedTime() const;
    void setNormalizedTime(float t);
    /// The wrap mode with Default resolved from the clip.
    WrapMode effectiveWrap() const;

    // Engine side.
    bool fresh = true;          ///< just started: an event exactly at `time` still fires
    float fadeTarget = 1.0f;    ///< cross-fade goal of `weight`
    float fadeRate = 0.0f;      ///< weight change per second (0: no fade running)
    bool stopWhenFaded = false; ///< stop once `weight` reaches 0
};

/// The legacy clip player: clips by name, play one (stopping the others), cross-fade, per-clip
/// time/speed/weight. Advanced by the AnimationSystem in the animation stage with the scaled frame
/// time; clip events fire once per pass as for the Animator, through
/// GameObject::sendAnimationEvent.
///
/// Unknown clip names log one warning per name and do nothing.
class Animation : public Component {
public:
    Animation();
    Animation(const Animation& other);
    ~Animation() override;

    /// The clip played by play() with no name and, with `playAutomatically`, when enabled.
    AnimationClipPtr clip;
    bool playAutomatically = false;
    /// Default wrap mode given to clips added after it is set.
    WrapMode wrapMode = WrapMode::Default;

    /// Adds a clip under `name` (default: the clip's name); an existing name is replaced (its state
    /// restarts). The first clip added also becomes `clip` when that is empty.
    void addClip(AnimationClipPtr c, std::string name = "");
    void removeClip(std::string_view name);
    int clipCount() const { return static_cast<int>(states_.size()); }
    /// The state of a clip, nullptr when absent. Pointers stay valid until the clip is removed.
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    /// Sets the playback speed of the named clip (1 = as recorded, negative = backwards); false,
    /// and one warning, for an unknown name. Unlike a change through state(), this leaves what
    /// play() knows of the clips as it is (the speed is not part of it).
    bool setSpeed(std::string_view name, float speed);

    /// Plays `name` with full weight and stops every other clip. A clip already playing goes on
    /// from where it is (it is not rewound); a stopped one starts at time 0 (or at its speed's
    /// start when playing backwards). Returns false for an unknown name.
    bool play(std::string_view name);
    /// Plays `clip` (or the first clip).
    bool play();
    /// Fades `name` in to weight 1 over `fadeSeconds` and every other playing clip out to 0 (they
    /// stop when faded out). Starts `name` as play does if it is not playing. fadeSeconds <= 0 acts
    /// as play.
    void crossFade(std::string_view name, float fadeSeconds = 0.3f);
    /// Puts a clip back at its start without changing whether it plays.
    void rewind(std::string_view name);
    /// Stops every clip (time back to 0, weight 0).
    void stop();
    void stop(std::string_view name);
    bool isPlaying(std::string_view name) const;
    /// Any clip playing.
    bool isPlaying() const;

    /// Adds an event to the named clip at `seconds` (see AnimationClip::addEvent, shared clips keep
    /// one copy of an identical event). Returns false for an unknown clip.
    bool addEvent(std::string_view clipName, float seconds, std::string functionName);

    /// The weighted blend of the playing clips' poses (rest pose when none plays).
    Pose currentPose() const;

    /// Advances by `dt` seconds (already scaled); the AnimationSystem calls this. Tests may too.
    void advance(float dt);

    void onEnable() override;

private:
    AnimationState* startState(std::string_view name);
    void warnOnce(std::string_view name) const;
    void markLive(const AnimationState* st);
    void recountLive();

    // Boxed so that state pointers stay valid while clips are added or removed.
    std::vector<std::unique_ptr<AnimationState>> states_;
    mutable std::size_t lastFound_ = 0; // where the last lookup by name hit
    std::uint64_t generation_ = 0;
    // Bit i: states_[i] may be playing (set when a clip starts, cleared lazily once it is seen
    // stopped). advance visits only these: most of a figure's clips are stopped at any time.
    // With more clips than bits every clip is visited.
    std::uint64_t live_ = 0;
    // The state the last play() left playing alone at full weight, while nothing has touched
    // any state since (another play, a fade, a stop, a change through state()); else nullptr.
    AnimationState* settled_ = nullptr;
    static constexpr std::size_t kLiveBits = 64;
    mutable std::vector<std::string> warned_;
};

} // namespace engine

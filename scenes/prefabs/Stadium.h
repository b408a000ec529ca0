#pragma once
#include "engine/core/Geometry.h"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace scenes {

/// The stadium looks the shop's stadium browser steps through, in its order (Stadium_Day,
/// Stadium_Evening, Stadium_Night).
enum class StadiumLook : int { Day = 0, Dusk = 1, Night = 2 };
inline constexpr int kStadiumLookCount = 3;

/// The rectangle of grass a stadium surrounds, in world metres on the ground plane: its centre
/// (x, z) and half sizes (x, z) out to where the advertising boards stand. Stands rise behind
/// the boards on all four sides.
struct StadiumFrame {
    glm::vec2 centre{0.0f, 0.0f};
    glm::vec2 half{40.0f, 30.0f};
    /// Leave out the stand behind the -x boards (where a camera may stand).
    bool openBehindMinusX = false;
};

/// The frames of the two kinds of scene: the set pieces (goal line at z = 0, the field towards
/// -z) and the full match (64 x 40 m pitch centred on the origin, long axis along x).
StadiumFrame setPieceStadiumFrame();
StadiumFrame matchStadiumFrame();

/// The look the player chose in the shop (StadiumManager's number), kept within the looks; the
/// environment variable TOPBINS_STADIUM=N overrides it (screenshots of every look).
int chosenStadiumLook();

/// The sky of a look and whether its floodlights are lit (the shop's preview paints them; `look`
/// out of range is the day).
engine::Color stadiumSky(int look);
bool stadiumLampsLit(int look);

/// Builds a stadium: stands filled with an instanced crowd that cheers on a goal, perimeter
/// boards with scrolling adverts, four floodlight towers, and the look's sky, light and fog
/// (`look` out of range falls back to the day). Nothing of it collides, so play is unchanged; a
/// headless run gets the sky, light and fog and the crowd's cheer without anything to draw.
/// Returns the root ("Stadium"), which carries the crowd's `CrowdCheer`.
engine::GameObject *buildStadium(const StadiumFrame &frame, int look);

} // namespace scenes

#pragma once

namespace engine {

/// Scene builders that put every kind of thing the renderer draws on screen: a pitch with its
/// lines, a goal with posts, crossbar and net, stands, a spinning ball flying on a loop with a
/// trail and a blob shadow, articulated figures in kits and numbers (a keeper with hands pulled
/// to IK goals, a wall, a kicker), particles, an aim line, fog, and a UI with text, a shield
/// image, a button, a slider, a toggle and a focused input field. Used by the renderer's
/// screenshot test and benchmark.
///
/// The free-kick view: camera behind the ball, 20 m out, the goal ahead.
void buildRenderShowcase();
/// The full-pitch view: 22 figures over a whole pitch from a high side camera.
void buildRenderShowcaseFullPitch();

} // namespace engine

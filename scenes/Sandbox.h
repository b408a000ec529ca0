#pragma once

namespace scenes {
/// A bare scene for engine checks: one spinning object.
void buildSandbox();
} // namespace scenes

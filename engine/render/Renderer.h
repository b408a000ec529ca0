#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {

/// Draws the current engine's scene and UI with OpenGL 3.3 into the current framebuffer.
///
/// Each frame (call after Engine::frame):
/// 1. every live Camera in increasing depth, into its viewport: clears as its flags say (sky:
///    RenderSettings::skyboxColor), then opaque MeshRenderers and Figures, blob shadows under the
///    ball and the figures, alpha-tested and then transparent materials back to front, trails,
///    lines and particles; lit by the first directional Light (a default sun without one) and
///    the ambient light, fogged as RenderSettings say;
/// 2. the retained UI (UISystem::drawList, back to front) at each widget's screenRect(), then
///    the immediate-mode GUI commands of the frame.
/// Needs the window's GL context current for its whole life (destroy it before the window).
class Renderer {
public:
    /// Compiles the shaders and builds the meshes and the font atlas. nullptr and `error` on
    /// failure (a driver without GLSL 3.30).
    [[nodiscard]] static std::unique_ptr<Renderer> create(std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws one frame at a framebuffer of `size` pixels. `realSeconds` drives the input caret's
    /// blink only.
    void drawFrame(glm::ivec2 size, double realSeconds);

    /// Counts of the last frame, for the debug panel and the benchmark.
    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int figures = 0;
        int uiItems = 0;
    };
    const Stats& stats() const;

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

// Pictures the desktop renderer draws, read back from a hidden window: the screen's opaque
// panels and the pitch's mown bands. ctest runs them under xvfb-run (desktop_rendered_pixels,
// which sets TOPBINS_REQUIRE_WINDOW and keeps the driver's allocations out of the leak check);
// elsewhere they are skipped.
#ifdef TOPBINS_HAS_DESKTOP
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/renderdata/RenderSettings.h"
#include "engine/ui/UIFixture.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 360;

/// One hidden window and renderer for the whole suite (a process has one window).
struct Screen {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::string why;
};

Screen& screen() {
    static Screen s = [] {
        Screen o;
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::WindowConfig wc;
        wc.width = kWidth;
        wc.height = kHeight;
        wc.hidden = true;
        wc.vsync = false;
        wc.resizable = false;
        o.window = engine::Window::open(wc, o.why);
        if (o.window && o.window->drawableSize() != glm::ivec2(kWidth, kHeight)) {
            o.why = "the window did not get its asked-for size";
            o.window.reset();
        }
        if (o.window) {
            o.renderer = engine::Renderer::create(o.why);
            if (!o.renderer)
                o.window.reset();
        }
        return o;
    }();
    return s;
}

using Rgb = glm::ivec3;

class RenderedPixels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("TOPBINS_REQUIRE_WINDOW"))
            GTEST_SKIP() << "drawn in a window by the desktop_rendered_pixels test";
        // the run under a virtual display asks for the pictures: no window there is a fault
        if (!screen().window)
            FAIL() << "no window: " << screen().why;
        engine::RenderSettings::reset();
    }
    void TearDown() override { engine::RenderSettings::reset(); }

    /// Draws a frame of the fixture's engine and reads it back.
    void draw() {
        screen().renderer->drawFrame({kWidth, kHeight}, 0.0);
        int w = 0, h = 0;
        ASSERT_TRUE(screen().window->readPixels(pixels_, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    /// The pixel at column x, row y counted from the bottom (as the UI's rectangles are).
    Rgb at(int x, int yUp) const {
        const std::size_t i =
            (static_cast<std::size_t>(kHeight - 1 - yUp) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    static Rgb bytes(engine::Color c) {
        return {static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
                static_cast<int>(c.b * 255.0f + 0.5f)};
    }
    static void expectNear(Rgb got, Rgb want, int tolerance) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], want[k], tolerance) << "channel " << k;
    }

    engine::Engine::Config config() {
        engine::Engine::Config cfg;
        cfg.screenWidth = kWidth;
        cfg.screenHeight = kHeight;
        return cfg;
    }
    std::vector<std::uint8_t> pixels_;
};

// An opaque panel is drawn without blending: its inside is its own colour, its rounded corners
// still show what lies under them, and whatever the screen draws after it blends again.
TEST_F(RenderedPixels, OpaquePanelsCoverAndWhatFollowsStillBlends) {
    testsupport::UIFixture fx(config());
    fx.canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    const engine::Color backdrop(0.8f, 0.1f, 0.1f, 1.0f), panel(0.1f, 0.2f, 0.9f, 1.0f);
    auto* back = fx.widget("Backdrop", {0.5f, 0.5f}, {0, 0}, {0, 0});
    back->getComponent<engine::UIRect>()->stretchToParent();
    back->addComponent<engine::Image>()->color = backdrop;
    // 200 x 100 pixels from (100, 100); the glass over its right half and as far again past it
    fx.widget("Panel", {0.0f, 0.0f}, {100, 100}, {200, 100})->addComponent<engine::Image>()->color = panel;
    fx.widget("Glass", {0.0f, 0.0f}, {200, 120}, {200, 60})->addComponent<engine::Image>()->color =
        engine::Color(1.0f, 1.0f, 1.0f, 0.4f);
    fx.step();
    draw();

    expectNear(at(20, 20), bytes(backdrop), 0);
    expectNear(at(150, 150), bytes(panel), 1);
    // the panel's very corner lies outside its rounded edge
    expectNear(at(100, 100), bytes(backdrop), 1);
    // 40 % white over the panel, and over the backdrop beside it
    const auto over = [](engine::Color c) {
        return Rgb(static_cast<int>((0.4f + 0.6f * c.r) * 255.0f + 0.5f),
                   static_cast<int>((0.4f + 0.6f * c.g) * 255.0f + 0.5f),
                   static_cast<int>((0.4f + 0.6f * c.b) * 255.0f + 0.5f));
    };
    expectNear(at(250, 150), over(panel), 2);
    expectNear(at(350, 150), over(backdrop), 2);
}

// The pitch's bands come from one plane: seen from straight above, light and dark alternate
// along its v, the main colour first, with and without fog (which takes another path).
TEST_F(RenderedPixels, StripedPlaneAlternatesItsTwoColoursAlongV) {
    for (const bool fog : {false, true}) {
        SCOPED_TRACE(fog ? "under fog" : "clear");
        testsupport::CoreFixture fx(config());
        engine::RenderSettings::fog = fog;
        engine::RenderSettings::fogMode = engine::FogMode::Linear;
        // the fog starts far beyond the plane: it takes the fogged path and changes no colour
        engine::RenderSettings::fogStartDistance = 500.0f;
        engine::RenderSettings::fogEndDistance = 900.0f;
        const engine::Color first(0.2f, 0.6f, 0.1f, 1.0f), second(0.1f, 0.3f, 0.5f, 1.0f);

        auto* cam = engine::GameObject::create("Camera")->addComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5.0f; // the view is the plane's 10 m from top to bottom
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->clearColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
        // looking straight down, the top of the picture towards +z
        cam->transform()->setPosition({0.0f, 10.0f, 0.0f});
        cam->transform()->setEulerAngles({90.0f, 0.0f, 0.0f});

        auto mat = engine::Material::create("Unlit/Stripes", first);
        mat->setColor("_StripeColor", second);
        mat->textureScale = {1.0f, 2.0f}; // four bands, v = 0 at z = -5
        auto* plane = engine::GameObject::create("Bands");
        auto* r = plane->addComponent<engine::MeshRenderer>();
        r->mesh = engine::PrimitiveMesh::Plane;
        r->setSharedMaterial(mat);
        fx.step();
        draw();

        // band k covers z from -5 + 2.5 k to -2.5 + 2.5 k: rows 90 k to 90 (k + 1) from the bottom
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            expectNear(at(kWidth / 2, 90 * k + 45), bytes(k % 2 == 0 ? first : second), 1);
            expectNear(at(kWidth / 2, 90 * k + 3), bytes(k % 2 == 0 ? first : second), 1);
            expectNear(at(kWidth / 2, 90 * k + 86), bytes(k % 2 == 0 ? first : second), 1);
        }
        // beside the plane, the camera's clear colour
        expectNear(at(20, 180), Rgb(0, 0, 0), 0);
    }
}

} // namespace
#endif

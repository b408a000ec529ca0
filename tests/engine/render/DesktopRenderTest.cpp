// The desktop layer's logic that needs no window: primitive meshes, text layout, the figures'
// hand IK, how figures and additive materials are drawn, and the sound output's fallback to silence.
#ifdef TOPBINS_HAS_DESKTOP
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/DrawRules.h"
#include "engine/render/FigureIK.h"
#include "engine/render/Font.h"
#include "engine/render/Gpu.h"
#include "engine/render/Meshes.h"
#include "engine/render/SdlAudioOutput.h"
#include "engine/renderdata/Figure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Calls the desktop layer's functions directly and checks the values they return, so no picture is
// ever drawn. The font tests share one font, loaded once for the suite, and are skipped when it
// cannot be had. The figure tests each build a fresh figure inside a core fixture, then read bone
// positions or part looks from it. The sound tests steer SDL through an environment variable that
// belongs to the whole process, so they save it first and put it back at the end. The last test
// feeds small hand-made images to the mip halving.
struct MeshCase {
    const char* name;
    std::function<engine::MeshData()> make;
    glm::vec3 min, max;
};

// The bounds are gathered from the vertices and compared with the table, then the winding of each
// triangle is checked against its own vertex normals.
TEST(PrimitiveMeshes, SizesMatchTheirContractAndFacesWindOutwards) {
    const MeshCase cases[] = {
        {"plane", [] { return engine::planeMesh(); }, {-5, 0, -5}, {5, 0, 5}},
        {"quad", [] { return engine::quadMesh(); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {"box", [] { return engine::boxMesh(); }, glm::vec3(-0.5f), glm::vec3(0.5f)},
        {"sphere", [] { return engine::sphereMesh(); }, glm::vec3(-0.5f), glm::vec3(0.5f)},
        {"cylinder", [] { return engine::cylinderMesh(); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"capsule", [] { return engine::capsuleMesh(); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"disc", [] { return engine::discMesh(); }, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::MeshData m = c.make();
        // Without this an empty mesh would run through the triangle loop below with nothing to
        // find wrong.
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Starts inside out, so that the first vertex sets both corners.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_GE(v.uv.x, -1e-5f);
            EXPECT_LE(v.uv.y, 1.0f + 1e-5f);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], c.min[k], 2e-3f) << "axis " << k;
            EXPECT_NEAR(hi[k], c.max[k], 2e-3f) << "axis " << k;
        }
        // every real triangle turns counter-clockwise seen from the side its normals face
        int wrong = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            // The checked access throws on an index past the vertices, which fails the test
            // instead of reading stray memory.
            const auto& a = m.vertices.at(m.indices[i]);
            const auto& b = m.vertices.at(m.indices[i + 1]);
            const auto& d = m.vertices.at(m.indices[i + 2]);
            // Points to the side from which a, b, d run counter-clockwise: (0,0,0), (1,0,0),
            // (0,1,0) give +z. Its length is twice the triangle's area.
            const glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            // Has to come before the sign test: a triangle without area has a zero cross product,
            // and its dot product of 0 would count as wrong.
            if (glm::length(n) < 1e-7f)
                continue; // the slivers at a sphere's poles
            // On curved meshes the three vertex normals differ, so their sum stands for the side
            // the whole triangle faces.
            if (glm::dot(n, a.normal + b.normal + d.normal) <= 0.0f)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Holds the one font of the suite. The pointer is null when the file is absent or does not load,
// and SetUp then skips the test, so font() is only dereferenced in tests that have a font.
class FontLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (std::filesystem::exists(path)) {
            shared_ = new engine::Font();
            if (!shared_->load(path)) {
                delete shared_;
                // Must be cleared along with the delete, or SetUp would take the dangling pointer
                // for a loaded font.
                shared_ = nullptr;
            }
        }
    }
    static void TearDownTestSuite() {
        // Also runs when no font was loaded; deleting a null pointer does nothing.
        delete shared_;
        shared_ = nullptr;
    }
    void SetUp() override {
        if (!shared_)
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
    static inline engine::Font* shared_ = nullptr;
    static const engine::Font& font() { return *shared_; }
};

TEST_F(FontLayout, WrapsAtWordsWithinTheWidthAndKeepsLineBreaks) {
    const float px = 20.0f;
    const std::string text = "the keeper reads the shot and dives to the top corner";
    // One pixel of slack lets the first three words fit even if the wrapping adds up widths with a
    // slightly different rounding.
    const float width = font().lineWidth("the keeper reads", px) + 1.0f;
    const auto lines = font().wrap(text, px, width);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_LE(font().lineWidth(l, px), width) << l;
        joined += (joined.empty() ? "" : " ") + l;
    }
    // Joining with single spaces gives the text back, so a wrap may drop only the space it breaks
    // at and must not lose or split a word.
    EXPECT_EQ(joined, text);
    // A width of 0 turns wrapping off: only the line breaks split, the empty line between them is
    // kept and "Top Bins" stays together.
    EXPECT_EQ(font().wrap("GOAL!\n\nTop Bins", px, 0.0f),
              (std::vector<std::string>{"GOAL!", "", "Top Bins"}));
    // a single word wider than the box stays whole on its own line
    EXPECT_EQ(font().wrap("Supercalifragilistic", px, 10.0f).size(), 1u);
}

TEST_F(FontLayout, WidthsScaleWithSizeAndPrefixesGrow) {
    EXPECT_FLOAT_EQ(font().lineWidth("", 30.0f), 0.0f);
    EXPECT_NEAR(font().lineWidth("Shots 7", 40.0f), 2.0f * font().lineWidth("Shots 7", 20.0f), 1e-3f);
    // Below zero, so that the empty prefix with its width of 0 passes the strict comparison too.
    float last = -1.0f;
    for (int i = 0; i <= 6; ++i) {
        const float w = font().prefixWidth("Jugador", i, 24.0f);
        EXPECT_GT(w, last);
        last = w;
    }
    // A count past the seven letters is treated as the whole word.
    EXPECT_FLOAT_EQ(font().prefixWidth("Jugador", 99, 24.0f), font().lineWidth("Jugador", 24.0f));
    std::vector<engine::PlacedGlyph> g;
    font().placeLine("Ab", glm::vec2(10, 100), 32.0f, g);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_LT(g[0].max.x, g[1].max.x);
    EXPECT_GT(g[0].max.y, 100.0f); // capitals rise above the base line (y up)
}

// At small sizes thin glyphs ('I', 'l', '.') must still cover a pixel centre that samples their ink,
// wherever the line starts, or a label reads "FREE CO NS".
TEST_F(FontLayout, SmallTextKeepsEveryGlyphOnAPixelWithInk) {
    // The lines mix narrow glyphs and punctuation with ordinary capitals; only ASCII is used, so
    // one byte is one character when they are counted below.
    const char* const lines[] = {"FREE COINS: VIDEO", "ARGENTINA", "il1|.:;,'!", "Tip : Buy new stadiums"};
    const float sizes[] = {5.0f, 6.5f, 8.0f, 10.0f, 12.0f};
    // Fractions of a pixel, so the same glyph falls differently on the pixel grid each time.
    const float starts[] = {0.0f, 0.25f, 0.5f, 0.8f};
    const engine::Font& f = font();
    // what a pixel samples, as the atlas's mip levels give it: the mean ink of the atlas area the
    // pixel spans inside the glyph's box
    auto inkOver = [&](const engine::PlacedGlyph& g, float cx, float cy) {
        // Maps a position between the quad's edges q0 and q1 to a texel coordinate. For a quad
        // from 2 to 6, position 3 is a quarter of the way, so with uv 0.5 to 0.6 in an atlas 1000
        // wide it gives 525. The clamp keeps a pixel that sticks out of the quad from counting ink
        // of neighbouring glyphs.
        auto texel = [](float uv0, float uv1, float q0, float q1, float at, int size) {
            const float t = std::clamp((at - q0) / (q1 - q0), 0.0f, 1.0f);
            return (uv0 + t * (uv1 - uv0)) * static_cast<float>(size);
        };
        // The pixel reaches half a unit to either side of its centre, so these are the texels
        // under its left and right edges.
        const float xa = texel(g.uvMin.x, g.uvMax.x, g.min.x, g.max.x, cx - 0.5f, f.atlasWidth());
        const float xb = texel(g.uvMin.x, g.uvMax.x, g.min.x, g.max.x, cx + 0.5f, f.atlasWidth());
        const float ya = texel(g.uvMin.y, g.uvMax.y, g.min.y, g.max.y, cy - 0.5f, f.atlasHeight());
        const float yb = texel(g.uvMin.y, g.uvMax.y, g.min.y, g.max.y, cy + 0.5f, f.atlasHeight());
        double sum = 0.0;
        int n = 0;
        // The smaller end is sorted out here because the atlas rows may run against the screen's
        // y. Both ends are included, so even a pixel that spans less than a texel reads one.
        for (int y = static_cast<int>(std::min(ya, yb)); y <= static_cast<int>(std::max(ya, yb)); ++y)
            for (int x = static_cast<int>(std::min(xa, xb)); x <= static_cast<int>(std::max(xa, xb)); ++x) {
                // The atlas is stored row by row with one value per texel.
                sum += f.atlas()[static_cast<std::size_t>(y) * static_cast<std::size_t>(f.atlasWidth()) +
                                 static_cast<std::size_t>(x)];
                ++n;
            }
        return n > 0 ? sum / n : 0.0;
    };
    for (const char* line : lines)
        for (float px : sizes)
            for (float start : starts) {
                SCOPED_TRACE(std::string(line) + " at " + std::to_string(px) + " px from x " +
                             std::to_string(start));
                std::vector<engine::PlacedGlyph> placed;
                // The fraction is added to the base line as well, so the glyphs shift against the
                // pixel rows and not only the columns.
                f.placeLine(line, glm::vec2(start, 40.0f + start), px, placed);
                // A space gets no quad, so only the other characters are counted; with equal
                // counts the index i names the same glyph in both.
                std::size_t inked = 0;
                for (const char c : std::string_view(line))
                    inked += c != ' ' ? 1u : 0u;
                ASSERT_EQ(placed.size(), inked);
                for (std::size_t i = 0; i < placed.size(); ++i) {
                    const engine::PlacedGlyph& g = placed[i];
                    // Stays 0 if the quad covers no pixel centre, which fails the check below. A
                    // quad from x 3.6 to 4.4 is such a case: 3.5 lies before it and 4.5 after it.
                    double best = 0.0;
                    // the pixel centres the quad covers (a pixel is drawn when its centre is inside)
                    for (float cy = std::floor(g.min.y) + 0.5f; cy < g.max.y; cy += 1.0f)
                        for (float cx = std::floor(g.min.x) + 0.5f; cx < g.max.x; cx += 1.0f)
                            if (cx >= g.min.x && cy >= g.min.y)
                                best = std::max(best, inkOver(g, cx, cy));
                    EXPECT_GT(best, 48.0) << "glyph " << i << " draws no ink";
                }
            }
}

TEST(FontDecode, BadBytesReadAsQuestionMarks) {
    // The two bytes are one UTF-8 character: the low five bits of C3 give 0xC0 after shifting by
    // six, the low six bits of A9 give 0x29, together 0xE9.
    EXPECT_EQ(engine::Font::decode("a\xC3\xA9"), (std::vector<std::uint32_t>{'a', 0xE9}));
    // FF cannot start a UTF-8 character, so it alone is replaced and decoding goes on with the
    // next byte. The literal is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(engine::Font::decode("\xFF"
                                   "b"),
              (std::vector<std::uint32_t>{'?', 'b'}));
    // C3 announces a second byte, but the string ends; the decoder must stop there and not read
    // on.
    EXPECT_EQ(engine::Font::decode("\xC3"), (std::vector<std::uint32_t>{'?'}));
}

// Gives each test a keeper away from the origin and turned half round, so that mixing up world and
// local space moves the hands visibly. The fixture member is built before the constructor's body
// runs, so the core is up when the object is created.
class HandGoals : public ::testing::Test {
protected:
    HandGoals() {
        auto* go = engine::GameObject::create("Keeper");
        go->transform()->setPosition({1.0f, 0.0f, -2.0f});
        go->transform()->setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        figure_ = go->addComponent<engine::Figure>();
    }
    glm::vec3 hand(const engine::Pose& p, engine::HumanBone b) const { return figure_->bonePosition(b, &p); }
    // Upper arm plus forearm, measured between joints. Turning the joints cannot change this sum,
    // so a difference means that a bone was stretched.
    float armLength(const engine::Pose& p) const {
        using B = engine::HumanBone;
        return glm::distance(figure_->bonePosition(B::LeftUpperArm, &p),
                             figure_->bonePosition(B::LeftLowerArm, &p)) +
               glm::distance(figure_->bonePosition(B::LeftLowerArm, &p),
                             figure_->bonePosition(B::LeftHand, &p));
    }
    testsupport::CoreFixture fx_;
    engine::Figure* figure_ = nullptr;
};

TEST_F(HandGoals, HandsReachGoalsInReachAndPointAtGoalsBeyond) {
    using B = engine::HumanBone;
    const engine::Pose rest;
    const glm::vec3 shoulderL = figure_->bonePosition(B::LeftUpperArm, &rest);
    // Given in the keeper's own space and turned into a world position; with the half turn it
    // becomes (1.35, 1.9, -2.3).
    const glm::vec3 upHigh = figure_->transform()->transformPoint({-0.35f, 1.9f, 0.3f});
    // About 4.2 m from the shoulder, since the offset is 3 up and 3 along z, far more than an arm
    // can span.
    const glm::vec3 farAway = shoulderL + glm::vec3(0.0f, 3.0f, -3.0f);
    // The left goal comes before the right one, each as a world position with its weight; both are
    // solved in a single call from the rest pose.
    const engine::Pose p = engine::poseWithHandGoals(*figure_, &rest, {upHigh, 1.0f}, {farAway, 1.0f});
    EXPECT_LT(glm::distance(hand(p, B::LeftHand), upHigh), 0.01f);
    // the arm keeps its length
    EXPECT_NEAR(armLength(p), armLength(rest), 1e-3f);
    // out of reach: the arm straightens towards the goal
    const glm::vec3 shoulderR = figure_->bonePosition(B::RightUpperArm, &p);
    const glm::vec3 toHand = glm::normalize(hand(p, B::RightHand) - shoulderR);
    // A cosine of 0.999 allows about 2.5 degrees between the arm and the line to the goal.
    EXPECT_GT(glm::dot(toHand, glm::normalize(farAway - shoulderR)), 0.999f);
}

TEST_F(HandGoals, WeightPullsPartWayAndZeroLeavesThePose) {
    using B = engine::HumanBone;
    engine::Pose base;
    // Starts from a raised arm, so that a result built from the rest pose instead of the given one
    // would be noticed.
    base.set(B::LeftUpperArm, {20.0f, 0.0f, -10.0f});
    const glm::vec3 start = hand(base, B::LeftHand);
    const glm::vec3 goal = start + glm::vec3(0.1f, 0.25f, 0.15f);
    // Neither a goal of weight 0 nor a default one may alter the pose.
    const engine::Pose none = engine::poseWithHandGoals(*figure_, &base, {goal, 0.0f}, {});
    EXPECT_TRUE(none.approxEquals(base));
    const engine::Pose half = engine::poseWithHandGoals(*figure_, &base, {goal, 0.5f}, {});
    // The weight moves the target along the straight line from the hand to the goal: at 0.5 the
    // hand goes to start + (0.05, 0.125, 0.075).
    EXPECT_LT(glm::distance(hand(half, B::LeftHand), glm::mix(start, goal, 0.5f)), 0.01f);
    // the right arm had no goal and did not move
    EXPECT_LT(glm::distance(hand(half, B::RightHand), hand(base, B::RightHand)), 1e-5f);
}

// Provides a figure and the list of parts to go through. wearsKit is the tests' own statement of
// which parts the kit texture covers, kept apart from the drawing rule so that the two can
// disagree.
class FigureLooks : public ::testing::Test {
protected:
    FigureLooks() { figure_ = engine::GameObject::create("WallMan")->addComponent<engine::Figure>(); }
    static constexpr engine::FigurePart kParts[] = {engine::FigurePart::Skin,   engine::FigurePart::Shirt,
                                                    engine::FigurePart::Shorts, engine::FigurePart::Socks,
                                                    engine::FigurePart::Boots,  engine::FigurePart::Hair};
    static bool wearsKit(engine::FigurePart p) {
        return p == engine::FigurePart::Shirt || p == engine::FigurePart::Shorts ||
               p == engine::FigurePart::Socks;
    }
    testsupport::CoreFixture fx_;
    engine::Figure* figure_ = nullptr;
};

TEST_F(FigureLooks, OpaqueKitsStayOpaqueAndSeeThroughPartsGoToTheBlendedPass) {
    figure_->kitTexture = "Uniform/UniformFootball_Brazil";
    for (engine::FigurePart p : kParts) {
        SCOPED_TRACE(static_cast<int>(p));
        const engine::FigurePartLook look = engine::figurePartLook(*figure_, p);
        EXPECT_FALSE(look.blended);
        EXPECT_EQ(look.kit, wearsKit(p));
        // A part under the kit is drawn in white, so the texture keeps its own colours; the others
        // use the figure's part colour.
        EXPECT_EQ(look.color, wearsKit(p) ? glm::vec4(1.0f) : glm::vec4(figure_->partColor(p)));
    }
    // the rear view fades the whole wall man, kit texture included
    for (engine::Color* c : {&figure_->shirtColor, &figure_->shortsColor, &figure_->socksColor,
                             &figure_->skinColor, &figure_->bootsColor, &figure_->hairColor})
        c->a = 0.4f;
    for (engine::FigurePart p : kParts) {
        SCOPED_TRACE(static_cast<int>(p));
        const engine::FigurePartLook look = engine::figurePartLook(*figure_, p);
        EXPECT_TRUE(look.blended);
        EXPECT_FLOAT_EQ(look.color.a, 0.4f);
        // Even when faded, a kit part takes only the alpha from its colour; its red, green and
        // blue stay white, so the texture fades without being tinted.
        if (look.kit)
            EXPECT_EQ(glm::vec3(look.color), glm::vec3(1.0f));
        else
            EXPECT_EQ(glm::vec3(look.color), glm::vec3(figure_->partColor(p)));
    }
}

TEST_F(FigureLooks, OnlyTheSeeThroughPartIsBlendedWithOrWithoutAKit) {
    // The part's alpha decides about blending by itself, so the result has to be the same with
    // plain colours and with a kit.
    for (const bool kit : {false, true}) {
        SCOPED_TRACE(kit);
        figure_->kitTexture = kit ? "Uniform/UniformFootball_Japan" : "";
        figure_->shortsColor.a = 0.5f;
        for (engine::FigurePart p : kParts) {
            SCOPED_TRACE(static_cast<int>(p));
            EXPECT_EQ(engine::figurePartLook(*figure_, p).blended, p == engine::FigurePart::Shorts);
        }
        EXPECT_FLOAT_EQ(engine::figurePartLook(*figure_, engine::FigurePart::Shorts).color.a, 0.5f);
    }
}

// The result is 2 x colour x tint in each channel, alpha included.
TEST(AdditiveColor, DoublesColourTimesTintAndTheDefaultTintChangesNothing) {
    const glm::vec4 glow{1.0f, 0.95f, 0.45f, 1.0f};
    // the goal judge lights a scoring area with a tint alpha of 50/255
    const glm::vec4 lit = engine::additiveColor(glow, {1.0f, 1.0f, 1.0f, 50.0f / 255.0f});
    EXPECT_FLOAT_EQ(lit.a, 100.0f / 255.0f);
    // 2 x 1 x 1: the value may go past 1 and must not be clamped here, whereas blue stays below it
    // at 2 x 0.45 x 1 = 0.9.
    EXPECT_FLOAT_EQ(lit.r, 2.0f);
    EXPECT_FLOAT_EQ(lit.b, 0.9f);
    const glm::vec4 trail{1.0f, 1.0f, 1.0f, 0.6f};
    // Leaving the colour as it was takes a tint of one half in each channel, which cancels the
    // doubling.
    const glm::vec4 same = engine::additiveColor(trail, engine::kAdditiveDefaultTint);
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(same[k], trail[k]) << "channel " << k;
    EXPECT_EQ(engine::additiveColor(glow, glm::vec4(0.0f)), glm::vec4(0.0f));
}

TEST(SoundOutput, NoDeviceMeansSilenceAndTheDummyDeviceTakesVoices) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the setenv calls below may invalidate the pointer that getenv
    // returned.
    const std::string saved = old ? old : "";
    // SDL looks up its audio driver by this name, so an unknown one makes opening fail on every
    // machine, with or without a sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(engine::makeSdlAudioOutput(), nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // If the dummy driver is missing as well, the calls are left out but the variable is still
    // restored.
    if (auto out = engine::makeSdlAudioOutput()) {
        // a clip made in code has no file: nothing is heard and nothing fails
        auto clip = engine::AudioClip::create("beep", 0.5f);
        out->play(1, clip, 0.8f, 1.0f, false, 0.0f);
        // The first argument names the voice; 2 is the one that the volume and pause calls below
        // refer to.
        out->play(2, clip, 0.8f, 1.0f, true, 0.25f);
        out->setVolume(2, 0.3f);
        out->setPaused(2, true);
        out->setAllPaused(true);
        out->setAllPaused(false);
        out->stop(1);
        out->stop(2);
        // No voice 99 was ever started, so stopping it has to be harmless.
        out->stop(99);
    }
    // A variable that was not set has to be removed again, since an empty value is not the same as
    // none for code that runs later in the process.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundOutput, AMixerThatCannotOpenPlaysSilentAndSaysWhyOnce) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    // Lets messages of the Info level through, so that the sink below gets to see them.
    engine::Log::setMinLevel(engine::LogLevel::Info);
    // The sink refers to the local vector, and each message is copied into a string because the
    // view may not outlive the call.
    engine::Log::setSink([&](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    EXPECT_EQ(engine::makeSdlAudioOutput(), nullptr);
    // Removed before the checks: a failing ASSERT leaves the function, and a sink still in place
    // would then write to a vector that is gone.
    engine::Log::setSink(nullptr);
    engine::Log::setMinLevel(engine::LogLevel::Warning);
    // Exactly one line, neither silence nor a repeat; stopping here also keeps lines[0] from being
    // read when nothing was logged.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Sound: no "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("playing silent"), std::string::npos) << lines[0];
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

} // namespace
// Mip levels are worked out on the CPU: each texel the rounded mean of the 2 x 2 above it; a
// level's size is half rounded down, so an odd last column or row is left out, as GL sizes it.
TEST(MipLevels, HalvingAveragesWhatEachTexelCovers) {
    struct Case {
        const char* name;
        int w, h, channels;
        // Bytes row by row, with the channels of a texel side by side.
        std::vector<std::uint8_t> src, want;
        int wantW, wantH;
    };
    // The first row averages 3 / 4 = 0.75 up to 1. In the 3x1 row the 200 is left out and (10 +
    // 20) / 2 = 15; a side of 1 stays 1 instead of becoming 0. In the column, (200 + 255) / 2 =
    // 227.5 goes up to 228. The last row averages each channel to 127.5, hence 128 twice.
    const Case cases[] = {
        {"2x2 grey, rounded half up", 2, 2, 1, {0, 1, 1, 1}, {1}, 1, 1},
        {"3x1 odd edge", 3, 1, 1, {10, 20, 200}, {15}, 1, 1},
        {"1x4 column", 1, 4, 1, {0, 100, 200, 255}, {50, 228}, 1, 2},
        {"2x2 colour keeps channels apart", 2, 2, 2, {255, 0, 255, 0, 0, 255, 0, 255}, {128, 128}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::gpu::halve(c.src.data(), c.w, c.h, c.channels), c.want);
        // Holds the table to itself: the expected bytes must fill the size that the row states.
        EXPECT_EQ(static_cast<int>(c.want.size()), c.wantW * c.wantH * c.channels);
    }
}

#endif

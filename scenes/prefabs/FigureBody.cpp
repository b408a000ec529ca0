/*
 * Dresses a new Figure component from a FigureLook: kit colours and texture, number and height are
 * copied over, while skin, hair and boots are worked out from the variant by modular arithmetic,
 * so nothing is random or remembered between calls.
 */
#include "scenes/prefabs/FigureBody.h"

#include "engine/core/GameObject.h"
#include "engine/renderdata/Figure.h"

#include <array>
#include <cstddef>

namespace scenes {

namespace {
// skin tones and hair colours a squad is made of, mixed by the variant
constexpr std::array<engine::Color, 5> kSkins = {{{0.93f, 0.76f, 0.62f, 1.0f},
                                                  {0.87f, 0.68f, 0.53f, 1.0f},
                                                  {0.72f, 0.52f, 0.38f, 1.0f},
                                                  {0.55f, 0.38f, 0.26f, 1.0f},
                                                  {0.38f, 0.25f, 0.17f, 1.0f}}};
constexpr std::array<engine::Color, 5> kHair = {{{0.10f, 0.07f, 0.04f, 1.0f},
                                                 {0.30f, 0.18f, 0.08f, 1.0f},
                                                 {0.05f, 0.05f, 0.05f, 1.0f},
                                                 {0.75f, 0.58f, 0.30f, 1.0f},
                                                 {0.45f, 0.22f, 0.10f, 1.0f}}};
} // namespace

engine::Figure* addFigureBody(engine::GameObject* go, const FigureLook& look) {
    auto* fig = go->addComponent<engine::Figure>();
    fig->height = look.height;
    fig->shirtColor = look.shirt;
    fig->shortsColor = look.shorts;
    fig->socksColor = look.socks;
    fig->kitTexture = look.kit;
    fig->shirtNumber = look.number;
    if (look.number > 0)
        fig->numberTexture = "Numbers/" + std::to_string(look.number);
    // The sign is dropped before the cast, so -7 and 7 give the same man and the table indices
    // stay in range.
    const auto v = static_cast<std::size_t>(look.variant < 0 ? -look.variant : look.variant);
    fig->skinColor = kSkins[v % kSkins.size()];
    // Three and five share no factor, so variants 0 to 4 take hair 1, 4, 2, 0 and 3; variant 7
    // gets skin 2, hair 2 and dark boots.
    fig->hairColor = kHair[(v * 3 + 1) % kHair.size()];
    fig->bootsColor =
        v % 3 == 0 ? engine::Color(0.9f, 0.9f, 0.9f, 1.0f) : engine::Color(0.05f, 0.05f, 0.05f, 1.0f);
    return fig;
}

} // namespace scenes

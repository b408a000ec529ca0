#pragma once
// GLSL of the renderer. Written as 330 core, kept to what OpenGL ES 3.0 also has (no
// geometry shaders, no double precision, explicit precision-friendly maths).

namespace engine::shaders {

// Lit meshes are drawn instanced: each instance brings its model matrix, colour and texture
// offset/scale, so the many primitives of the figures cost a few draw calls.
// Light and fog are worked out per vertex: the fragments, which a software renderer pays for
// most, only sample, tint and blend.
inline constexpr const char* kLitVertex = R"(#version 330 core
in vec3 aPos;
in vec3 aNormal;
in vec2 aUV;
in vec4 iModel0;
in vec4 iModel1;
in vec4 iModel2;
in vec4 iModel3;
in vec4 iColor;
in vec4 iUvST;
in vec4 iNormal0;
in vec4 iNormal1;
in vec4 iNormal2;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEmission;
uniform int uUnlit;
uniform int uTwoSided;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uFogColor;
uniform vec3 uCamPos;
out vec2 vUV;
// the fragment is texture * vScale + vOffset: light, tint, emission and fog folded in here
out vec4 vScale;
out vec3 vOffset;
// the same folded into one colour, for the flat build (Mesa drops it from the others)
out vec4 vFlat;
// the net's colour, its cords a shade darker than the material (the net builds only); flat
// where it is the same at every vertex (a flat sheet without fog)
out vec4 vNet;
flat out vec4 vNetFlat;
// the pitch's two band colours, lit and fogged (the bands build only): the second is the first
// times uStripeRatio; flat where nothing varies over the plane (no fog), which spares every
// fragment interpolating them
out vec4 vBand2;
flat out vec4 vBand1Flat;
flat out vec4 vBand2Flat;
uniform vec3 uStripeRatio;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vUV = aUV * iUvST.xy + iUvST.zw;
    vec3 light = vec3(1.0);
    if (uUnlit == 0) {
        vec3 n = normalize(mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal);
        float d = dot(n, uLightDir);
        d = uTwoSided == 1 ? abs(d) : max(d, 0.0);
        light = uAmbient + uLightColor * d;
    }
    float keep = 1.0;
    if (uFogMode != 0) {
        float dist = length(w.xyz - uCamPos);
        if (uFogMode == 1)
            keep = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 0.0001), 0.0, 1.0);
        else if (uFogMode == 2)
            keep = exp(-uFogParams.x * dist);
        else {
            float k = uFogParams.x * dist;
            keep = exp(-k * k);
        }
    }
    vScale = vec4(iColor.rgb * light * keep, iColor.a);
    vOffset = uEmission * keep + uFogColor * (1.0 - keep);
    vFlat = vec4(vScale.rgb + vOffset, vScale.a);
    vNet = vec4(0.98 * vScale.rgb + vOffset, vScale.a);
    vNetFlat = vNet;
    vBand2 = vec4(vScale.rgb * uStripeRatio + vOffset, vScale.a);
    vBand1Flat = vFlat;
    vBand2Flat = vBand2;
    gl_Position = uViewProj * w;
}
)";

// The fragment shader comes in nine builds: with the alpha cut-out (numbers, sprites), without
// it, flat (no texture: the colour alone), the net's cords (near or at any distance) and the
// pitch's mown bands, each plain or under fog (where their colours vary over a sheet); a shader that can
// discard, or samples a texture it does not need, costs every fragment more on a software renderer.
inline constexpr const char* kLitFragment = R"(#version 330 core
%DEFINES%
#ifdef FLAT
in vec4 vFlat;
#elif defined(NET)
in vec2 vUV;
#ifdef FOGGED
in vec4 vNet;
#else
flat in vec4 vNetFlat;
#define vNet vNetFlat
#endif
uniform float uCutoff;
#elif defined(STRIPES) && defined(FOGGED)
in vec2 vUV;
in vec4 vFlat;
in vec4 vBand2;
#elif defined(STRIPES)
in vec2 vUV;
flat in vec4 vBand1Flat;
flat in vec4 vBand2Flat;
#else
in vec2 vUV;
in vec4 vScale;
in vec3 vOffset;
uniform sampler2D uTex;
uniform float uCutoff;
#endif
out vec4 fragColor;
void main() {
#ifdef FLAT
    fragColor = vFlat;
#elif defined(NET)
    // The net's texture worked out rather than sampled (a sample is the dearest part of a
    // fragment on a software renderer): four cells a tile, each cord about three texels of 64
    // wide. Where a pixel spans more texels, a cord spreads over the pixel and fades by as much,
    // as the texture's mip maps would show it; where a cell shrinks to a few pixels the net
    // turns into its mean cover.
    // The net covers much of the keeper's view and the software renderer pays for every one of
    // its fragments: one division for the footprint, the rest multiplies.
    vec2 q = vUV * 4.0 - 0.03125;
#ifdef NEAR
    // A sheet whose cells span eight pixels or more everywhere (the renderer checks it): the
    // footprint below takes its floor of two texels, and the cords their narrowest profile.
    vec2 f = clamp(1.0 - abs(fract(q + 0.5) - 0.5) * 8.0, 0.0, 1.0);
#else
    // one footprint for both ways, the larger, as a mip map's level is chosen
    vec2 fw = fwidth(q);
    float w = max(fw.x, fw.y) * 16.0;
    // a cord's half width in texels, at least two; 1/r of it fades the cord towards its edge
    float inv = 1.0 / clamp(w, 2.0, 8.0);
    vec2 f = min(1.0, 2.2 * inv) * clamp(1.0 - abs(fract(q + 0.5) - 0.5) * (16.0 * inv), 0.0, 1.0);
    f = mix(f, vec2(0.1375), clamp(w * 0.125 - 1.0, 0.0, 1.0));
#endif
    float a = (1.0 - (1.0 - f.x) * (1.0 - f.y)) * vNet.a;
    if (a < uCutoff)
        discard;
    fragColor = vec4(vNet.rgb, a);
#elif defined(STRIPES) && defined(FOGGED)
    fragColor = fract(vUV.y) < 0.5 ? vFlat : vBand2;
#elif defined(STRIPES)
    // Mown bands on one plane: drawn as a strip of planes, each band's edges cost the software
    // renderer its partly covered blocks all across the screen.
    fragColor = fract(vUV.y) < 0.5 ? vBand1Flat : vBand2Flat;
#else
    vec4 t = texture(uTex, vUV);
#ifdef CUTOUT
    if (t.a * vScale.a < uCutoff)
        discard;
#endif
    fragColor = vec4(t.rgb * vScale.rgb + vOffset, t.a * vScale.a);
#endif
}
)";

// Coloured, textured triangles rebuilt each frame: trails, lines, particles (world space) and
// the UI (pixel space, uViewProj maps pixels to clip space).
inline constexpr const char* kColorVertex = R"(#version 330 core
in vec3 aPos;
in vec2 aUV;
in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Three builds: colour textures, the font atlas (whose one channel is the glyphs' coverage), and
// flat colour for the plain panels and backdrops, which would only sample white (a sample is the
// dearest part of a fragment on a software renderer, and backdrops cover the whole screen).
inline constexpr const char* kColorFragment = R"(#version 330 core
%DEFINES%
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#ifdef ALPHA_ONLY
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUV).r);
#elif defined(FLAT)
    fragColor = vColor;
#else
    fragColor = texture(uTex, vUV) * vColor;
#endif
}
)";

} // namespace engine::shaders

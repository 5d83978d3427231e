/*
 * Supplies GLSL source as plain text and calls no GL itself. The shared helpers come from one
 * function, so that other overlay shaders can prepend them too, while the fire pass adds its own
 * block declarations and both stage bodies. Stage macros pick which body is compiled, so the one
 * string serves vertex and fragment stages alike.
 */
#include "kelvo/effects/pixel_fire_shader.h"

#include <string>

namespace kelvo {

// The fragment guard is needed because gl_FragCoord does not exist in a vertex stage. With cutoff
// 0.999 and fade 0.02, depth 0.979 gives visibility 0, 0.989 gives 0.5 and 0.999 or more gives 1.
std::string_view overlay_common_glsl() {
    return R"(
// GLSL leaves smoothstep undefined when edge0 >= edge1; this one is the usual polynomial either way.
float sstep(float e0, float e1, float x) {
    float d = e1 - e0;
    float t = d == 0.0 ? (x < e0 ? 0.0 : 1.0) : clamp((x - e0) / d, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
#ifdef KELVO_FRAGMENT_STAGE
float depth_visibility(sampler2D depth_tex, float cutoff_in, float fade_in) {
    ivec2 size = textureSize(depth_tex, 0);
    ivec2 texel = clamp(ivec2(gl_FragCoord.xy * fx_globals.inv_resolution * vec2(size)), ivec2(0), size - ivec2(1));
    float depth = texelFetch(depth_tex, texel, 0).r;
    float cutoff = clamp(cutoff_in, 0.0, 1.0);
    float fade = max(fade_in, 0.0001);
    return sstep(cutoff - fade, cutoff, depth);
}
float canvas_fade(float fade_in, float fade_out) {
    float sx = gl_FragCoord.x * fx_globals.inv_resolution.x;
    return sstep(0.0, max(fade_in, 1e-4), sx) * sstep(0.0, max(fade_out, 1e-4), 1.0 - sx);
}
#endif
)";
}

namespace {
// Flipping v_grid.y puts grid row 0 at region.w. Alpha snaps to thirds: a fade of 0.5 becomes
// floor(2.0) / 3 = 2/3, and less than 1/6 vanishes.
constexpr std::string_view k_fire = R"(
layout(std140, binding = 8) uniform FireUniformBlock {
    vec4 region;
    vec4 params;
    vec4 depth_p;
    vec4 palette[37];
} fire;
layout(binding = 9) uniform usampler2D heat_grid;
layout(binding = 10) uniform sampler2D scene_depth;

#ifdef KELVO_VERTEX_STAGE
layout(location = 0) out vec2 v_grid;
void main() {
    int i = min(gl_VertexID, 5);
    vec2 corner = i == 0 ? vec2(0.0, 0.0) : i == 1 ? vec2(1.0, 0.0) : (i == 2 || i == 3) ? vec2(0.0, 1.0)
                : i == 4 ? vec2(1.0, 0.0) : vec2(1.0, 1.0);
    gl_Position = vec4(mix(fire.region.x, fire.region.y, corner.x), mix(fire.region.z, fire.region.w, corner.y), 0.0, 1.0);
    v_grid = vec2(corner.x, 1.0 - corner.y);
}
#endif

#ifdef KELVO_FRAGMENT_STAGE
layout(location = 0) in vec2 v_grid;
layout(location = 0) out vec4 out_color;
void main() {
    ivec2 cell = clamp(ivec2(v_grid * vec2(72.0, 44.0)), ivec2(0), ivec2(71, 43));
    uint heat = texelFetch(heat_grid, cell, 0).r;
    if (heat == 0u) { out_color = vec4(0.0); return; }
    float visibility = depth_visibility(scene_depth, fire.depth_p.x, fire.depth_p.y);
    float fade = canvas_fade(fire.params.y, fire.params.z);
    float alpha = floor(clamp(fade * visibility, 0.0, 1.0) * 3.0 + 0.5) / 3.0;
    if (alpha <= 0.0001) { out_color = vec4(0.0); return; }
    uint index = min(heat, 36u);
    float boost = index >= 34u ? 1.35 : 1.0;
    vec3 colour = fire.palette[index].rgb * fire.params.x * boost;
    out_color = vec4(colour * alpha, alpha);
}
#endif
)";
}  // namespace

std::string_view pixel_fire_glsl() {
    // The helpers must come first because the fire code calls them. The static string keeps the
    // returned view valid after the call.
    static const std::string text = std::string(overlay_common_glsl()) + std::string(k_fire);
    return text;
}

}  // namespace kelvo

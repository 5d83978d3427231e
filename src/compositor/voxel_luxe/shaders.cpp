/*
 * Holds the GLSL that lays a rendered instrument over a picture: an edge-smoothing pass, a blit
 * that adds shadow, reflection, glow and rims, and an averaging downsample. The blit is one text
 * compiled in several stages, chosen by BLIT_STAGE: 0 draws everything at once, 1 and 4 render the
 * layers that do not depend on the picture, 2 joins those layers with the picture's tint and
 * gains, and 3 copies the source out plainly. Its fragment text calls kelvo_ functions that live
 * in a separate prelude, so it has to go through with_scene_surface_prelude before it compiles.
 */
#include "compositor/voxel_luxe/shaders.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

// Block 1: the scene under the overlay.
constexpr std::string_view kSurfaceBlock = R"GLSL(struct KelvoSceneSurfaceConfig {
    vec3 fallback_color;
    vec3 fallback_reflection_tint;
    float luma_min;
    float luma_max;
    float shadow_dark_gain;
    float shadow_bright_gain;
    float reflection_dark_gain;
    float reflection_bright_gain;
    float tint_scene_mix;
    float tint_bright_accent_mix;
    vec3 reflection_tint_accent;
    vec3 scene_cool_bias;
};
bool kelvo_surface_scene_available(float scene_available) { return scene_available >= 0.5; }
vec2 kelvo_surface_scene_uv(vec2 rect_min, vec2 rect_max, vec2 overlay_uv) {
    vec2 ndc = mix(rect_min, rect_max, overlay_uv);
    return vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
}
float kelvo_surface_luma(vec3 color) { return dot(color, vec3(0.2126, 0.7152, 0.0722)); }
vec3 kelvo_surface_color(sampler2D scene_tex, vec2 rect_min, vec2 rect_max, vec2 overlay_uv, float scene_available,
                         KelvoSceneSurfaceConfig config) {
    if (!kelvo_surface_scene_available(scene_available)) return config.fallback_color;
    vec2 suv = clamp(kelvo_surface_scene_uv(rect_min, rect_max, overlay_uv), vec2(0.0), vec2(1.0));
    return clamp(textureLod(scene_tex, suv, 0.0).rgb, vec3(0.0), vec3(1.0));
}
float kelvo_surface_response_t(vec3 color, KelvoSceneSurfaceConfig config) {
    return smoothstep(config.luma_min, config.luma_max, kelvo_surface_luma(color));
}
float kelvo_surface_shadow_gain(vec3 color, KelvoSceneSurfaceConfig config) {
    return mix(config.shadow_dark_gain, config.shadow_bright_gain, kelvo_surface_response_t(color, config));
}
float kelvo_surface_reflection_gain(vec3 color, KelvoSceneSurfaceConfig config) {
    return mix(config.reflection_dark_gain, config.reflection_bright_gain, kelvo_surface_response_t(color, config));
}
vec3 kelvo_surface_reflection_tint(vec3 color, float scene_available, KelvoSceneSurfaceConfig config) {
    if (!kelvo_surface_scene_available(scene_available)) return config.fallback_reflection_tint;
    vec3 cool = mix(color * 0.86 + config.scene_cool_bias, config.reflection_tint_accent, config.tint_scene_mix);
    return mix(cool, config.reflection_tint_accent, kelvo_surface_response_t(color, config) * config.tint_bright_accent_mix);
}
)GLSL";

// Block 2: the planar reflection onto the road below the instrument.
constexpr std::string_view kReflectionBlock = R"GLSL(struct KelvoPlanarReflectionProjection {
    float target_start_y;
    float target_length_y;
    float source_base_y;
    float source_length_y;
    float start_spread;
    float end_spread;
};
struct KelvoPlanarReflectionShape {
    float band_start_y;
    float band_fade_in_end_y;
    float band_fade_out_start_y;
    float band_fade_out_end_y;
    float distance_fade_start_y;
    float distance_fade_end_y;
    float center_fade_start_x;
    float center_fade_end_x;
};
struct KelvoPlanarReflectionBlur {
    vec2 core_radius_px;
    vec2 sheen_radius_px;
    vec2 min_core_radius_uv;
    vec2 min_sheen_radius_uv;
};
// Of the source's height, the part above the frame that uv measures (the flame's room): uv.y 0 is
// the frame's top, 1 the source's bottom.
float kelvo_source_top_room = 0.0;
vec2 kelvo_source_uv(vec2 uv) { return vec2(uv.x, kelvo_source_top_room + uv.y * (1.0 - kelvo_source_top_room)); }
float kelvo_planar_reflection_in_bounds(vec2 uv) {
    float top = -kelvo_source_top_room / max(1.0 - kelvo_source_top_room, 0.1);
    return step(0.0, uv.x) * step(uv.x, 1.0) * step(top, uv.y) * step(uv.y, 1.0);
}
vec4 kelvo_planar_reflection_premul_source(sampler2D source_tex, vec2 uv) {
    vec4 s = textureLod(source_tex, clamp(kelvo_source_uv(uv), vec2(0.0), vec2(1.0)), 0.0);
    return vec4(s.rgb * s.a, s.a) * kelvo_planar_reflection_in_bounds(uv);
}
vec2 kelvo_planar_reflection_project_uv(vec2 target_uv, KelvoPlanarReflectionProjection p) {
    float road_t = clamp((target_uv.y - p.target_start_y) / max(p.target_length_y, 0.0001), 0.0, 1.0);
    float eased = smoothstep(0.0, 1.0, road_t);
    float spread = mix(p.start_spread, p.end_spread, eased);
    return vec2((target_uv.x - 0.5) / max(spread, 0.0001) + 0.5, p.source_base_y - eased * p.source_length_y);
}
float kelvo_planar_reflection_window(vec2 target_uv, KelvoPlanarReflectionShape s) {
    float y = target_uv.y;
    float band = smoothstep(s.band_start_y, s.band_fade_in_end_y, y) *
                 (1.0 - smoothstep(s.band_fade_out_start_y, s.band_fade_out_end_y, y));
    float dist = 1.0 - smoothstep(s.distance_fade_start_y, s.distance_fade_end_y, y);
    float centre = 0.40 + 0.60 * (1.0 - smoothstep(s.center_fade_start_x, s.center_fade_end_x, abs(target_uv.x - 0.5)));
    return band * dist * centre;
}
float kelvo_planar_reflection_breakup(vec2 uv) {
    float grain = fract(sin(dot(floor(uv * vec2(96.0, 42.0)), vec2(12.9898, 78.233))) * 43758.5453);
    float streaks = 0.88 + 0.14 * sin(uv.y * 170.0 + uv.x * 18.0);
    return clamp(streaks * mix(0.82, 1.06, grain), 0.72, 1.04);
}
vec4 kelvo_planar_reflection_blurred_source(sampler2D source_tex, vec2 uv, vec2 radius) {
    vec4 c = kelvo_planar_reflection_premul_source(source_tex, uv) * 0.34;
    vec4 axis = kelvo_planar_reflection_premul_source(source_tex, uv + vec2(radius.x, 0.0)) +
                kelvo_planar_reflection_premul_source(source_tex, uv - vec2(radius.x, 0.0)) +
                kelvo_planar_reflection_premul_source(source_tex, uv + vec2(0.0, radius.y)) +
                kelvo_planar_reflection_premul_source(source_tex, uv - vec2(0.0, radius.y));
    vec4 wide = kelvo_planar_reflection_premul_source(source_tex, uv + vec2(2.4 * radius.x, 0.0)) +
                kelvo_planar_reflection_premul_source(source_tex, uv - vec2(2.4 * radius.x, 0.0)) +
                kelvo_planar_reflection_premul_source(source_tex, uv + vec2(1.2 * radius.x, 1.6 * radius.y)) +
                kelvo_planar_reflection_premul_source(source_tex, uv + vec2(-1.2 * radius.x, 1.6 * radius.y));
    return c + axis * 0.135 + wide * 0.042;
}
vec4 kelvo_planar_reflection_sample(sampler2D source_tex, vec2 target_uv, KelvoPlanarReflectionProjection projection,
                                    KelvoPlanarReflectionShape shape, KelvoPlanarReflectionBlur blur, float source_mask,
                                    float scene_gain, vec3 road_tint, float opacity, float breakup_strength) {
    vec2 texel = 1.0 / (vec2(textureSize(source_tex, 0)) * vec2(1.0, 1.0 - kelvo_source_top_room));
    vec2 source_uv = kelvo_planar_reflection_project_uv(target_uv, projection);
    vec4 core = kelvo_planar_reflection_blurred_source(source_tex, source_uv, max(texel * blur.core_radius_px, blur.min_core_radius_uv));
    vec4 sheen = kelvo_planar_reflection_blurred_source(source_tex, source_uv, max(texel * blur.sheen_radius_px, blur.min_sheen_radius_uv));
    float alpha_s = clamp(clamp(core.a, 0.0, 1.0) * 0.78 + clamp(sheen.a, 0.0, 1.0) * 0.42, 0.0, 1.0);
    vec3 rgb_s = (core.rgb * 0.72 + sheen.rgb * 0.34) / max(alpha_s, 0.0001);
    float luma = dot(rgb_s, vec3(0.2126, 0.7152, 0.0722));
    float alpha = alpha_s * source_mask * kelvo_planar_reflection_window(target_uv, shape) *
                  mix(1.0, kelvo_planar_reflection_breakup(target_uv), clamp(breakup_strength, 0.0, 2.0)) * scene_gain *
                  (0.18 + luma * 0.30) * opacity;
    vec3 rgb = mix(rgb_s, road_tint, 0.36) * (0.52 + luma * 0.40);
    return vec4(rgb, alpha);
}
)GLSL";

// Block 3: the look-development gains.
constexpr std::string_view kLookdevBlock = R"GLSL(struct KelvoPremium3dLookdevControls {
    float reflection_length_gain;
    float reflection_source_gain;
    float reflection_spread_gain;
    float reflection_falloff_gain;
    float reflection_blur_gain;
    float reflection_opacity_gain;
    float reflection_breakup_gain;
    float reserved;
    float rim_strength_gain;
    float face_polish_gain;
    float side_depth_gain;
    float shadow_strength_gain;
};
KelvoPlanarReflectionProjection kelvo_lookdev_reflection_projection(KelvoPlanarReflectionProjection base, KelvoPremium3dLookdevControls l) {
    KelvoPlanarReflectionProjection p = base;
    p.target_length_y = base.target_length_y * max(l.reflection_length_gain, 0.05);
    p.source_length_y = base.source_length_y * max(l.reflection_source_gain, 0.05);
    p.end_spread = base.start_spread + (base.end_spread - base.start_spread) * max(l.reflection_spread_gain, 0.05);
    return p;
}
KelvoPlanarReflectionShape kelvo_lookdev_reflection_shape(KelvoPlanarReflectionShape base, KelvoPremium3dLookdevControls l) {
    float f = max(l.reflection_falloff_gain, 0.05);
    KelvoPlanarReflectionShape s = base;
    s.band_fade_out_start_y = base.band_start_y + (base.band_fade_out_start_y - base.band_start_y) * f;
    s.band_fade_out_end_y = base.band_start_y + (base.band_fade_out_end_y - base.band_start_y) * f;
    s.distance_fade_start_y = base.band_start_y + (base.distance_fade_start_y - base.band_start_y) * f;
    s.distance_fade_end_y = base.band_start_y + (base.distance_fade_end_y - base.band_start_y) * f;
    return s;
}
KelvoPlanarReflectionBlur kelvo_lookdev_reflection_blur(KelvoPlanarReflectionBlur base, KelvoPremium3dLookdevControls l) {
    float g = max(l.reflection_blur_gain, 0.05);
    return KelvoPlanarReflectionBlur(base.core_radius_px * g, base.sheen_radius_px * g, base.min_core_radius_uv * g,
                                     base.min_sheen_radius_uv * g);
}
float kelvo_lookdev_reflection_breakup(float breakup, KelvoPremium3dLookdevControls l) {
    return mix(1.0, breakup, clamp(l.reflection_breakup_gain, 0.0, 2.0));
}
float kelvo_lookdev_reflection_opacity(float opacity, KelvoPremium3dLookdevControls l) {
    return opacity * max(l.reflection_opacity_gain, 0.0);
}
float kelvo_lookdev_rim_strength(float strength, KelvoPremium3dLookdevControls l) { return strength * max(l.rim_strength_gain, 0.0); }
float kelvo_lookdev_face_polish_strength(float strength, KelvoPremium3dLookdevControls l) { return strength * max(l.face_polish_gain, 0.0); }
float kelvo_lookdev_side_depth_strength(float strength, KelvoPremium3dLookdevControls l) { return strength * max(l.side_depth_gain, 0.0); }
float kelvo_lookdev_shadow_strength(float strength, KelvoPremium3dLookdevControls l) { return strength * max(l.shadow_strength_gain, 0.0); }
)GLSL";

// One oversized triangle made from the vertex index alone, so a draw of three vertices needs no
// vertex buffer. Indices 0, 1 and 2 give xy (0,0), (2,0) and (0,2), which become the clip
// positions (-1,-1), (3,-1) and (-1,3); the part outside the target is cut off and the rest covers
// it with no diagonal seam. v_uv.y is turned over: the clip space's top edge reads v_uv.y 0 and
// its bottom edge reads 1, so the source's first row lands at the top of clip space.
constexpr std::string_view kFxaaVertex = R"GLSL(#version 450 core
layout(location = 0) out vec2 v_uv;
void main() {
    vec2 xy = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(xy * 2.0 - 1.0, 0.0, 1.0);
    v_uv = vec2(xy.x, 1.0 - xy.y);
}
)GLSL";

constexpr std::string_view kFxaaFragment = R"GLSL(#version 450 core
layout(binding = 0) uniform sampler2D src;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
float luma_of(vec4 c) {
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114)) + 0.25 * c.a;
    return l / (1.0 + l);
}
vec4 tap(vec2 uv) { return textureLod(src, uv, 0.0); }
void main() {
    vec2 texel = 1.0 / vec2(textureSize(src, 0));
    vec4 centre = tap(v_uv);
    float m = luma_of(centre);
    float nw = luma_of(tap(v_uv + vec2(-1.0, -1.0) * texel));
    float ne = luma_of(tap(v_uv + vec2(1.0, -1.0) * texel));
    float sw = luma_of(tap(v_uv + vec2(-1.0, 1.0) * texel));
    float se = luma_of(tap(v_uv + vec2(1.0, 1.0) * texel));
    float lmin = min(m, min(min(nw, ne), min(sw, se)));
    float lmax = max(m, max(max(nw, ne), max(sw, se)));
    if (lmax - lmin < max(0.0312, 0.125 * lmax)) {
        out_color = centre;
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.25 * (1.0 / 8.0), 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * texel;
    vec4 a = 0.5 * (tap(v_uv + dir * (1.0 / 3.0 - 0.5)) + tap(v_uv + dir * (2.0 / 3.0 - 0.5)));
    vec4 b = 0.5 * a + 0.25 * (tap(v_uv - 0.5 * dir) + tap(v_uv + 0.5 * dir));
    float lb = luma_of(b);
    out_color = (lb < lmin || lb > lmax) ? a : b;
}
)GLSL";

// Six vertices make two triangles. Stages 1 and 4 fill their whole target, because stage 2 later
// reads those layers back with the same 0 to 1 coordinates; the others cover only u.rect, in clip
// coordinates. rect.xy is the corner where v_uv is (0,0), so its y is the top edge's: a rect of
// (-1, 1, 0, 0) is the upper left quarter, and its far corner, clip (0,0), samples the picture at
// (0.5, 0.5). The block is nine vec4, 144 bytes in std140, and must keep the same order as the
// fragment's block and the buffer filled for them.
constexpr std::string_view kBlitVertex = R"GLSL(#version 450 core
layout(std140, binding = 0) uniform Uniforms {
    vec4 rect;  // rect_min.xy, rect_max.xy
    vec4 compositing;
    vec4 controls;
    vec4 uv_mapping;
    vec4 lookdev_projection;
    vec4 lookdev_reflection;
    vec4 lookdev_material;
    vec4 content;  // top room, flame outlined, pixel look
    vec4 figures;  // small figures
} u;
layout(location = 0) out vec2 v_uv;
void main() {
    const float tx[6] = float[6](0.0, 1.0, 0.0, 0.0, 1.0, 1.0);
    const float ty[6] = float[6](0.0, 0.0, 1.0, 1.0, 0.0, 1.0);
    vec2 t = vec2(tx[gl_VertexID], ty[gl_VertexID]);
#if BLIT_STAGE == 1 || BLIT_STAGE == 4
    gl_Position = vec4(mix(-1.0, 1.0, t.x), mix(1.0, -1.0, t.y), 0.0, 1.0);
#else
    gl_Position = vec4(mix(u.rect.x, u.rect.z, t.x), mix(u.rect.y, u.rect.w, t.y), 0.0, 1.0);
#endif
    v_uv = t;
}
)GLSL";

// Stage 0 stacks from the bottom up: contact shadow, reflection, bloom, polish, aura, dark rims,
// digits, unit label. The order matters, as the rims must darken the glow yet stay under the
// digits. Stage 1 keeps the glow and soft rims premultiplied in one target, and writes the
// reflection's untinted colour and alpha, the shadow and the tint weight to two more, since the
// picture's gains are still to come. Stage 4 holds digits, label and sharp rims. Stage 2 applies
// opacity and sRGB encoding once, after joining them, dividing by alpha first because the encoding
// curve needs unpremultiplied colour.
constexpr std::string_view kBlitFragment = R"GLSL(#version 450 core
layout(std140, binding = 0) uniform Uniforms {
    vec4 rect;
    vec4 compositing;
    vec4 controls;
    vec4 uv_mapping;
    vec4 lookdev_projection;
    vec4 lookdev_reflection;
    vec4 lookdev_material;
    vec4 content;  // top room, flame outlined, pixel look
    vec4 figures;  // small figures
} u;
layout(binding = 1) uniform sampler2D src_tex;
layout(binding = 3) uniform sampler2D scene_tex;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
// Set when the target holds B, G, R, A bytes (the export's Cairo-ordered overlay).
layout(location = 0) uniform float store_bgra;
#if BLIT_STAGE == 1
layout(location = 1) out vec4 out_reflection;
layout(location = 2) out vec4 out_contact;
#endif
#if BLIT_STAGE == 2
layout(binding = 4) uniform sampler2D layer_top;
layout(binding = 5) uniform sampler2D layer_reflection;
layout(binding = 6) uniform sampler2D layer_contact;
layout(binding = 7) uniform sampler2D layer_sharp;
#endif

vec2 g_texel;
KelvoPremium3dLookdevControls g_look;

const KelvoSceneSurfaceConfig kSurface = KelvoSceneSurfaceConfig(
    vec3(0.46, 0.48, 0.50), vec3(0.58, 0.86, 0.96), 0.18, 0.78, 0.68, 1.22, 1.24, 0.64, 0.48, 0.36,
    vec3(0.62, 0.88, 0.98), vec3(0.04, 0.08, 0.10));

float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
float inside(vec2 uv) { return kelvo_planar_reflection_in_bounds(uv); }
float alpha_tap(vec2 uv) { return textureLod(src_tex, clamp(kelvo_source_uv(uv), vec2(0.0), vec2(1.0)), 0.0).a * inside(uv); }
vec4 premul_tap(vec2 uv) { return kelvo_planar_reflection_premul_source(src_tex, uv); }
// The least and the most alpha one pixel (`px`) to either side and above and below; past the
// rectangle's side the source goes on as at its side, so a flame cut there gets no rim.
float held_alpha_tap(vec2 uv) { return textureLod(src_tex, clamp(kelvo_source_uv(uv), vec2(0.0), vec2(1.0)), 0.0).a; }
vec2 alpha_span(vec2 uv, vec2 px) {
    float l = held_alpha_tap(uv + vec2(px.x, 0.0)), r = held_alpha_tap(uv - vec2(px.x, 0.0));
    float t = held_alpha_tap(uv + vec2(0.0, px.y)), b = held_alpha_tap(uv - vec2(0.0, px.y));
    return vec2(min(min(l, r), min(t, b)), max(max(l, r), max(t, b)));
}
// The digits stand in front of the flame, both in the one source: told apart by colour, the
// bright cool digit (white, its blue bevel) from the warm flame and the gold label. A digit's
// edge against the flame takes the rim as its edge against the footage does, so the value keeps
// its outline where the flame burns behind it. x: how cool and bright, y: how warm.
vec2 tone_tap(vec2 uv) {
    vec4 t = textureLod(src_tex, clamp(kelvo_source_uv(uv), vec2(0.0), vec2(1.0)), 0.0);
    float hue = t.b / max(t.r, 0.004);
    float lit = smoothstep(0.30, 0.55, max(t.r, max(t.g, t.b)) / max(t.a, 0.004));
    return t.a * lit * vec2(smoothstep(0.80, 0.94, hue), 1.0 - smoothstep(0.66, 0.80, hue));
}
// The share of the rim a pixel takes where a digit meets the flame: the digit's own outermost
// pixel and the flame's pixel next to it.
float flame_rim(vec2 uv, vec2 px) {
    if (u.content.y < 0.5) return 0.0;
    vec2 c = tone_tap(uv);
    vec2 l = tone_tap(uv + vec2(px.x, 0.0)), r = tone_tap(uv - vec2(px.x, 0.0));
    vec2 t = tone_tap(uv + vec2(0.0, px.y)), b = tone_tap(uv - vec2(0.0, px.y));
    vec2 most = max(max(l, r), max(t, b));
    float digit_side = smoothstep(0.9, 1.0, c.x) * smoothstep(0.25, 0.5, most.y);
    float flame_side = smoothstep(0.25, 0.5, c.y) * smoothstep(0.9, 1.0, most.x);
    return max(digit_side, flame_side);
}
// How much of the dark rim a pixel takes: only by an opaque shape's sharp edge (a digit's, a
// letter's), not along a see-through one's or a soft fade (a flame's, a glow's). `inside` is 1
// for the shape's own outermost pixel, 0 for the pixel just outside it.
float rim_share(float a, vec2 span, float inside) {
    float solid = smoothstep(0.9, 1.0, max(span.y, a));
    float edge = inside > 0.5 ? smoothstep(0.25, 0.5, a - span.x) : smoothstep(0.25, 0.5, span.y - a);
    return edge * solid;
}
vec3 srgb_encode(vec3 x) {
    vec3 lo = 12.92 * x;
    vec3 hi = 1.055 * pow(max(x, vec3(0.0)), vec3(1.0 / 2.4)) - 0.055;
    return mix(hi, lo, vec3(lessThanEqual(x, vec3(0.0031308))));
}

float blurred_alpha(vec2 uv, vec2 r) {
    float c = alpha_tap(uv) * 0.24;
    float axis = alpha_tap(uv + vec2(r.x, 0.0)) + alpha_tap(uv - vec2(r.x, 0.0)) + alpha_tap(uv + vec2(0.0, r.y)) +
                 alpha_tap(uv - vec2(0.0, r.y));
    float diag = alpha_tap(uv + r) + alpha_tap(uv - r) + alpha_tap(uv + vec2(r.x, -r.y)) + alpha_tap(uv + vec2(-r.x, r.y));
    return clamp(c + axis * 0.13 + diag * 0.06, 0.0, 1.0);
}
vec4 blurred_premul(vec2 uv, vec2 r) {
    vec4 c = premul_tap(uv) * 0.28;
    vec4 axis = premul_tap(uv + vec2(r.x, 0.0)) + premul_tap(uv - vec2(r.x, 0.0)) + premul_tap(uv + vec2(0.0, r.y)) +
                premul_tap(uv - vec2(0.0, r.y));
    vec4 diag = premul_tap(uv + r) + premul_tap(uv - r) + premul_tap(uv + vec2(r.x, -r.y)) + premul_tap(uv + vec2(-r.x, r.y));
    return c + axis * 0.14 + diag * 0.04;
}
float contact_source(vec2 uv) {
    float a = alpha_tap(uv);
    float below = alpha_tap(uv + vec2(0.0, 5.0 * g_texel.y));
    float side = max(alpha_tap(uv - vec2(4.0 * g_texel.x, 0.0)), alpha_tap(uv + vec2(4.0 * g_texel.x, 0.0)));
    float edge = clamp(0.70 * a + 0.38 * max(a - 0.45 * below, 0.0) + 0.12 * side, 0.0, 1.0);
    return edge * smoothstep(0.46, 0.70, uv.y);
}
float ground_blur(vec2 uv, vec2 r) {
    float c = contact_source(uv) * 0.26;
    float axis = contact_source(uv + vec2(r.x, 0.0)) + contact_source(uv - vec2(r.x, 0.0)) +
                 contact_source(uv + vec2(0.0, r.y)) + contact_source(uv - vec2(0.0, r.y));
    float wide = contact_source(uv + vec2(1.9 * r.x, 0.0)) + contact_source(uv - vec2(1.9 * r.x, 0.0)) +
                 contact_source(uv + vec2(0.9 * r.x, r.y)) + contact_source(uv + vec2(-0.9 * r.x, r.y));
    return clamp(c + axis * 0.13 + wide * 0.055, 0.0, 1.0);
}
vec3 scene_color(vec2 uv) {
    return kelvo_surface_color(scene_tex, u.rect.xy, u.rect.zw, uv, u.controls.w, kSurface);
}
float scene_shadow_gain(vec2 uv) {
    if (u.controls.w < 0.5) return 1.0;
    return kelvo_surface_shadow_gain(scene_color(uv), kSurface);
}
float scene_reflection_gain(vec2 uv) {
    if (u.controls.w < 0.5) return 1.0;
    return kelvo_surface_reflection_gain(scene_color(uv), kSurface);
}
float contact_alpha_unlit(vec2 uv, float s) {
    float t = clamp((uv.y - 0.80) / 0.34, 0.0, 1.0);
    float spread = mix(1.05, 1.42, t);
    vec2 suv = vec2((uv.x - 0.5) / spread + 0.5 - 0.018, mix(0.54, 0.72, smoothstep(0.0, 1.0, t)));
    float soft = ground_blur(suv, max(g_texel * vec2(24.0, 12.0), vec2(0.016, 0.024)));
    return soft * smoothstep(0.78, 0.90, uv.y) * (1.0 - smoothstep(1.08, 1.27, uv.y)) *
           (0.58 + 0.42 * (1.0 - smoothstep(0.90, 1.08, uv.y))) *
           (0.46 + 0.54 * (1.0 - smoothstep(0.38, 0.84, abs(uv.x - 0.5)))) * 0.50 * s *
           max(g_look.shadow_strength_gain, 0.0) *
           // A rectangle that ends at the figures' foot (a panel over its own graph) fades the
           // shadow out before its edge rather than cutting it there.
           (1.0 - smoothstep(0.90, 1.0, v_uv.y));
}
float contact_alpha(vec2 uv, float s) { return contact_alpha_unlit(uv, s) * scene_shadow_gain(uv); }
vec4 reflection(vec2 uv, vec2 out_uv, float s) {
    KelvoPlanarReflectionProjection proj = kelvo_lookdev_reflection_projection(
        KelvoPlanarReflectionProjection(0.86, 0.46, 0.700, 0.52, 1.00, 1.72), g_look);
    KelvoPlanarReflectionShape shape = kelvo_lookdev_reflection_shape(
        KelvoPlanarReflectionShape(0.88, 0.97, 1.26, 1.48, 1.18, 1.44, 0.38, 0.86), g_look);
    KelvoPlanarReflectionBlur blur = kelvo_lookdev_reflection_blur(
        KelvoPlanarReflectionBlur(vec2(7.0, 5.0), vec2(20.0, 11.0), vec2(0.0045, 0.0075), vec2(0.013, 0.018)), g_look);
    vec2 suv = kelvo_planar_reflection_project_uv(uv, proj);
    float mask = smoothstep(0.25, 0.36, suv.y) * (1.0 - smoothstep(0.67, 0.76, suv.y)) * smoothstep(0.88, 0.97, uv.y) *
                 (1.0 - smoothstep(1.26, 1.48, uv.y)) * (1.0 - smoothstep(1.18, 1.44, uv.y));
    vec3 tint = kelvo_surface_reflection_tint(scene_color(out_uv), u.controls.w, kSurface);
    return kelvo_planar_reflection_sample(src_tex, uv, proj, shape, blur, mask, scene_reflection_gain(out_uv), tint,
                                          kelvo_lookdev_reflection_opacity(0.70 * s, g_look),
                                          g_look.reflection_breakup_gain);
}
// The reflection without the picture under it: premultiplied-by-nothing base colour (the part the
// road tint does not touch), the tint weight and the alpha before the picture's gain.
void reflection_terms(vec2 uv, float s, out vec3 base, out float tint_weight, out float alpha) {
    KelvoPlanarReflectionProjection proj = kelvo_lookdev_reflection_projection(
        KelvoPlanarReflectionProjection(0.86, 0.46, 0.700, 0.52, 1.00, 1.72), g_look);
    KelvoPlanarReflectionShape shape = kelvo_lookdev_reflection_shape(
        KelvoPlanarReflectionShape(0.88, 0.97, 1.26, 1.48, 1.18, 1.44, 0.38, 0.86), g_look);
    KelvoPlanarReflectionBlur blur = kelvo_lookdev_reflection_blur(
        KelvoPlanarReflectionBlur(vec2(7.0, 5.0), vec2(20.0, 11.0), vec2(0.0045, 0.0075), vec2(0.013, 0.018)), g_look);
    vec2 suv = kelvo_planar_reflection_project_uv(uv, proj);
    float mask = smoothstep(0.25, 0.36, suv.y) * (1.0 - smoothstep(0.67, 0.76, suv.y)) * smoothstep(0.88, 0.97, uv.y) *
                 (1.0 - smoothstep(1.26, 1.48, uv.y)) * (1.0 - smoothstep(1.18, 1.44, uv.y));
    vec4 core = kelvo_planar_reflection_blurred_source(src_tex, suv, max(g_texel * blur.core_radius_px, blur.min_core_radius_uv));
    vec4 sheen = kelvo_planar_reflection_blurred_source(src_tex, suv, max(g_texel * blur.sheen_radius_px, blur.min_sheen_radius_uv));
    float alpha_s = clamp(clamp(core.a, 0.0, 1.0) * 0.78 + clamp(sheen.a, 0.0, 1.0) * 0.42, 0.0, 1.0);
    vec3 rgb_s = (core.rgb * 0.72 + sheen.rgb * 0.34) / max(alpha_s, 0.0001);
    float l = dot(rgb_s, vec3(0.2126, 0.7152, 0.0722));
    alpha = alpha_s * mask * kelvo_planar_reflection_window(uv, shape) *
            mix(1.0, kelvo_planar_reflection_breakup(uv), clamp(g_look.reflection_breakup_gain, 0.0, 2.0)) *
            (0.18 + l * 0.30) * kelvo_lookdev_reflection_opacity(0.70 * s, g_look);
    tint_weight = 0.36 * (0.52 + l * 0.40);
    base = 0.64 * rgb_s * (0.52 + l * 0.40);
}
float side_cue(vec4 s) {
    float l = luma(s.rgb);
    return s.a * smoothstep(0.035, 0.22, s.b - 0.72 * s.r - 0.10 * s.g) * (1.0 - smoothstep(0.68, 0.98, l));
}
vec3 polished(vec4 s, float f, float d) {
    vec3 rgb = s.rgb;
    float hot = smoothstep(0.62, 0.96, luma(rgb)) * s.a;
    float edge = smoothstep(0.04, 0.42, s.a) * (1.0 - smoothstep(0.56, 0.96, s.a));
    rgb = mix(rgb, 0.91 * rgb + vec3(0.070, 0.082, 0.072), 0.22 * hot * f);
    rgb = mix(rgb, vec3(0.88, 0.98, 1.0), 0.10 * edge * f);
    float c = side_cue(s);
    float deepen = clamp((d - 1.0) * 0.45, 0.0, 0.55);
    float flatten = clamp((1.0 - d) * 0.45, 0.0, 0.45);
    rgb = mix(rgb, rgb * vec3(0.78, 0.92, 1.12), c * deepen);
    float l = luma(rgb);
    return mix(rgb, vec3(0.72 * l, 0.90 * l, 1.02 * l), c * flatten);
}

// Unit-label strokes in cell coordinates (x right, y down): A B C H K M N P S W /.
const vec4 kStrokes[48] = vec4[48](
    vec4(0.10, 0.90, 0.50, 0.10), vec4(0.50, 0.10, 0.90, 0.90), vec4(0.27, 0.58, 0.73, 0.58),
    vec4(0.14, 0.88, 0.14, 0.12), vec4(0.14, 0.12, 0.72, 0.12), vec4(0.72, 0.12, 0.88, 0.26),
    vec4(0.88, 0.26, 0.78, 0.46), vec4(0.78, 0.46, 0.14, 0.50), vec4(0.14, 0.50, 0.78, 0.54),
    vec4(0.78, 0.54, 0.90, 0.72), vec4(0.90, 0.72, 0.72, 0.88), vec4(0.72, 0.88, 0.14, 0.88),
    vec4(0.82, 0.16, 0.25, 0.16), vec4(0.25, 0.16, 0.12, 0.30), vec4(0.12, 0.30, 0.12, 0.70),
    vec4(0.12, 0.70, 0.25, 0.84), vec4(0.25, 0.84, 0.82, 0.84),
    vec4(0.14, 0.12, 0.14, 0.88), vec4(0.86, 0.12, 0.86, 0.88), vec4(0.16, 0.50, 0.84, 0.50),
    vec4(0.14, 0.12, 0.14, 0.88), vec4(0.84, 0.14, 0.18, 0.52), vec4(0.18, 0.52, 0.88, 0.88),
    vec4(0.10, 0.88, 0.10, 0.12), vec4(0.90, 0.88, 0.90, 0.12), vec4(0.10, 0.12, 0.50, 0.48), vec4(0.50, 0.48, 0.90, 0.12),
    vec4(0.12, 0.88, 0.12, 0.12), vec4(0.12, 0.12, 0.88, 0.88), vec4(0.88, 0.88, 0.88, 0.12),
    vec4(0.14, 0.88, 0.14, 0.12), vec4(0.14, 0.12, 0.75, 0.12), vec4(0.75, 0.12, 0.88, 0.26),
    vec4(0.88, 0.26, 0.88, 0.42), vec4(0.88, 0.42, 0.75, 0.52), vec4(0.75, 0.52, 0.14, 0.52),
    vec4(0.82, 0.14, 0.24, 0.14), vec4(0.24, 0.14, 0.12, 0.30), vec4(0.12, 0.30, 0.24, 0.47),
    vec4(0.24, 0.47, 0.76, 0.53), vec4(0.76, 0.53, 0.88, 0.70), vec4(0.88, 0.70, 0.76, 0.86), vec4(0.76, 0.86, 0.18, 0.86),
    vec4(0.08, 0.12, 0.24, 0.88), vec4(0.24, 0.88, 0.50, 0.46), vec4(0.50, 0.46, 0.76, 0.88), vec4(0.76, 0.88, 0.92, 0.12),
    vec4(0.78, 0.12, 0.22, 0.88));
// First stroke and count per glyph code 1..11 (A B C H K M N P S W /); code 0 is no glyph.
const ivec2 kGlyphs[12] = ivec2[12](ivec2(0, 0), ivec2(0, 3), ivec2(3, 9), ivec2(12, 5), ivec2(17, 3), ivec2(20, 3),
                                    ivec2(23, 4), ivec2(27, 3), ivec2(30, 6), ivec2(36, 7), ivec2(43, 4), ivec2(47, 1));
float segment_distance(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float h = clamp(dot(p - a, ab) / max(dot(ab, ab), 0.0001), 0.0, 1.0);
    return length(p - a - ab * h);
}
float glyph_alpha(int code, vec2 p) {
    if (code <= 0 || code > 11) return 0.0;
    float stroke = code == 11 ? 0.054 * 0.78 : 0.054;
    float a = 0.0;
    for (int i = 0; i < kGlyphs[code].y; ++i) {
        vec4 s = kStrokes[kGlyphs[code].x + i];
        a = max(a, 1.0 - smoothstep(stroke, stroke + 0.020, segment_distance(p, s.xy, s.zw)));
    }
    return clamp(a, 0.0, 1.0);
}
// Glyph codes: 1 A, 2 B, 3 C, 4 H, 5 K, 6 M, 7 N, 8 P, 9 S, 10 W, 11 /.
ivec4 label_codes(float kind, out int count) {
    if (kind < 0.5) { count = 0; return ivec4(0); }
    if (kind < 1.5) { count = 3; return ivec4(6, 8, 4, 0); }   // MPH
    if (kind < 2.5) { count = 3; return ivec4(5, 6, 4, 0); }   // KMH
    if (kind < 3.5) { count = 2; return ivec4(5, 7, 0, 0); }   // KN
    if (kind < 4.5) { count = 3; return ivec4(6, 11, 9, 0); }  // M/S
    if (kind < 5.5) { count = 4; return ivec4(6, 1, 3, 4); }   // MACH
    if (kind < 6.5) { count = 3; return ivec4(2, 8, 6, 0); }   // BPM
    count = 1;
    return ivec4(10, 0, 0, 0);                                  // W
}
float label_alpha(vec2 euv) {
    int count;
    ivec4 codes = label_codes(u.compositing.z, count);
    if (count == 0) return 0.0;
    float total = float(count) * 0.046 + float(count - 1) * 0.016;
    vec2 p = euv - vec2(0.5 - total * 0.5, 0.040);
    if (p.x < 0.0 || p.x > total || p.y < 0.0 || p.y > 0.106) return 0.0;
    int index = int(clamp(floor(p.x / 0.062), 0.0, 3.0));
    float lx = p.x - float(index) * 0.062;
    if (lx > 0.046) return 0.0;
    return glyph_alpha(codes[index], vec2(lx / 0.046, p.y / 0.106));
}

vec4 debug_premultiply(vec3 rgb, float alpha, float opacity, float encode) {
    rgb = clamp(rgb, vec3(0.0), vec3(1.0));
    if (encode > 0.5) rgb = srgb_encode(rgb);
    float o = clamp(alpha, 0.0, 1.0) * opacity;
    return vec4(rgb * o, o);
}
const vec3 kRimColor = vec3(0.010, 0.020, 0.025);
const float kRimStrength = 0.95;

// Round the warm flame, a dark band two pixels wide just outside where it is dense and lit, its
// light taken out there: over bright footage the tongues keep their outline; over dark footage the
// band is the footage's own darkness, the flame's body lies next to it and its glow stays. The
// band follows the flame's outline as its smoothed density crosses one half, placed by how far a
// pixel lies past that line (the density's gap over its slope), so it runs along each tongue
// without the steps and breaks of the flame's grainy half-size light.
float flame_band(vec2 uv, vec2 px) {
    if (u.content.y < 0.5) return 0.0;
    // Each linear tap between four pixels: together a box of four pixels a side.
    vec2 o = 1.5 * px;
    float pp = held_alpha_tap(uv + o), mm = held_alpha_tap(uv - o);
    float pm = held_alpha_tap(uv + vec2(o.x, -o.y)), mp = held_alpha_tap(uv + vec2(-o.x, o.y));
    float dense = 0.25 * (pp + mm + pm + mp);
    float slope = length(vec2(pp + pm - mp - mm, pp + mp - pm - mm)) / 6.0;
    float past = (0.5 - dense) / max(slope, 0.04);
    float band = smoothstep(-0.75, 0.25, past) * (1.0 - smoothstep(1.0, 2.0, past));
    // Only where the flame ends at an edge, not in a wide soft fade. The gate stays low so the
    // band also runs whole over the shoulders between tongues, where the edge is gentler: a gate
    // that let it through only in part drew a faint dotted trace there.
    band *= smoothstep(0.006, 0.018, slope);
    // The flame's own dense pixels keep their light: the band lies against them.
    band *= 1.0 - smoothstep(0.53, 0.63, held_alpha_tap(uv));
    vec4 near_tone = blurred_premul(uv, px * 2.0);
    float warm = 1.0 - smoothstep(0.66, 0.80, near_tone.b / max(near_tone.r, 0.004));
    float lit_near = smoothstep(0.06, 0.07, luma(near_tone.rgb));
    return band * warm * lit_near * kRimStrength;
}

// The pixel font's cells are a few pixels across in a small figure: a rim on their own outermost
// pixel would leave a pixel or two lit in each and hatch the strokes. Round a lit shape (a digit,
// a letter) the rim lies wholly outside, sharp, and the cells keep their whole face; a dark shape
// (a caption's casing, a cell's side) keeps the rim on its own edge.
float pixel_look() { return step(0.5, u.content.z); }
float lit_tap(vec2 uv) {
    vec4 t = textureLod(src_tex, clamp(kelvo_source_uv(uv), vec2(0.0), vec2(1.0)), 0.0);
    return t.a * smoothstep(0.45, 0.60, luma(t.rgb / max(t.a, 0.004)));
}
// On a picture showing the file smaller (u.figures.y: a pixel of the file in the picture's
// pixels) the pixel look's rims are the file's, scaled: a rim under a pixel wide inks its pixel
// for the part it covers. Drawn a whole pixel wide they haloed the small figures with dark the
// file has not.
bool scaled_pixel_rims() { return pixel_look() > 0.5 && u.figures.y > 0.0 && u.figures.y < 1.0; }
// In a small figure the smoothed cells seldom reach full alpha at its edge, and a rim asking for
// a solid neighbour came and went along it: over snow the pale figure stood with a broken outline.
float outer_rim(float a, vec2 span) {
    float solid = smoothstep(0.35, 0.6, span.y);
    float edge = smoothstep(0.15, 0.35, span.y - a);
    // Scaled, as wide as the file's band: its pixel, or the wide rim's reach where that is more.
    float cover = scaled_pixel_rims() ? min(max(clamp(u.content.w, 0.0, 4.0), u.figures.y), 1.0) : 1.0;
    return pixel_look() * edge * solid * kRimStrength * cover;
}
// The wide rim: a dark band reaching whole pixels (u.content.w of them) past an opaque shape's
// edge, square at its corners as the figures' cells are. The one- and two-pixel rims read as a
// hairline over snow, where the pale face stands at about 1.1:1; this one carries the figure's
// shape on its own. Not round a soft or see-through shape (a flame, a glow).
float wide_rim(vec2 uv, vec2 px, float a) {
    // No neighbour stands a quarter above a pixel this opaque: no band there, and no taps.
    if (a >= 0.75) return 0.0;
    if (scaled_pixel_rims()) {
        // The file's reach, its last pixel inked for the part of it the reach covers: rounded, a
        // reach under half a pixel drew no band and one over it a whole pixel.
        float rim = clamp(u.content.w, 0.0, 4.0);
        int reach = int(ceil(rim));
        float band = 0.0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                if (dx == 0 && dy == 0) continue;
                float t = held_alpha_tap(uv + vec2(float(dx), float(dy)) * px);
                float cover = clamp(rim - float(max(abs(dx), abs(dy)) - 1), 0.0, 1.0);
                band = max(band, cover * smoothstep(0.9, 1.0, t) * smoothstep(0.25, 0.5, t - a));
            }
        return band * kRimStrength;
    }
    int reach = int(clamp(u.content.w + 0.5, 0.0, 4.0));
    float most = 0.0;
    // Bounded by the reach itself: on the software renderer a loop over the widest square runs
    // every tap for every pixel, the ones it would skip included.
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            if (dx == 0 && dy == 0) continue;
            most = max(most, held_alpha_tap(uv + vec2(float(dx), float(dy)) * px));
        }
    return smoothstep(0.9, 1.0, most) * smoothstep(0.25, 0.5, most - a) * kRimStrength;
}
// In small figures a stroke at most three pixels across (a "1"'s stem is one or two) gives up no
// pixel to its own rim: darkened on both sides it kept no face, and its outline closed round it
// into a box.
float thin_stroke(vec2 uv, vec2 px) {
    if (u.figures.x < 0.5) return 0.0;
    bool across = held_alpha_tap(uv - vec2(2.0 * px.x, 0.0)) < 0.5 && held_alpha_tap(uv + vec2(2.0 * px.x, 0.0)) < 0.5;
    bool down = held_alpha_tap(uv - vec2(0.0, 2.0 * px.y)) < 0.5 && held_alpha_tap(uv + vec2(0.0, 2.0 * px.y)) < 0.5;
    return across || down ? 1.0 : 0.0;
}
// The share of the rim on a shape's own outermost pixel: by the footage or, for a digit, by the
// flame behind it.
float inner_rim(vec2 uv, vec2 px, float a, vec2 span) {
    float lit_face = pixel_look() > 0.5 ? smoothstep(0.6, 0.9, lit_tap(uv)) : 0.0;
    float own = rim_share(a, span, 1.0) * (1.0 - lit_face) * (1.0 - thin_stroke(uv, px));
    return max(own, flame_rim(uv, px) * inside(uv));
}
void over(inout vec4 acc, vec3 rgb, float alpha) {
    float a = clamp(alpha, 0.0, 1.0);
    acc.rgb = rgb * a + acc.rgb * (1.0 - a);
    acc.a = a + acc.a * (1.0 - a);
}

void blit_main() {
    // uv below measures the element's own frame; the flame's room lies above it in the source.
    kelvo_source_top_room = clamp(u.content.x, 0.0, 0.9);
    g_texel = 1.0 / (vec2(textureSize(src_tex, 0)) * vec2(1.0, 1.0 - kelvo_source_top_room));
    g_look = KelvoPremium3dLookdevControls(u.lookdev_projection.x, u.lookdev_projection.y, u.lookdev_projection.z,
                                           u.lookdev_projection.w, u.lookdev_reflection.x, u.lookdev_reflection.y,
                                           u.lookdev_reflection.z, u.lookdev_reflection.w, u.lookdev_material.x,
                                           u.lookdev_material.y, u.lookdev_material.z, u.lookdev_material.w);
    vec2 uv = v_uv;
    float cw = max(u.uv_mapping.y, 0.0001);
    vec2 euv = vec2((uv.x - (1.0 - cw) * 0.5) / cw,
                    (uv.y / max(u.uv_mapping.x, 0.0001) - kelvo_source_top_room) / (1.0 - kelvo_source_top_room));
    // One output pixel in the effect's uv, taken before any branch.
    vec2 out_px = abs(vec2(dFdx(euv.x), dFdy(euv.y)));
    float opacity = clamp(u.compositing.x, 0.0, 1.0);
    float encode = u.compositing.y;
#if BLIT_STAGE == 2
    // The picture-independent layers come from the cache at this rectangle's size.
    vec4 top = textureLod(layer_top, uv, 0.0);
    vec4 sharp = textureLod(layer_sharp, uv, 0.0);
    vec4 refl = textureLod(layer_reflection, uv, 0.0);
    vec4 cont = textureLod(layer_contact, uv, 0.0);
    vec3 tint = kelvo_surface_reflection_tint(scene_color(uv), u.controls.w, kSurface);
    vec4 acc = vec4(0.0);
    over(acc, vec3(0.010, 0.020, 0.025), cont.x * scene_shadow_gain(euv));
    over(acc, refl.rgb + cont.y * tint, refl.a * scene_reflection_gain(uv));
    acc = top + acc * (1.0 - clamp(top.a, 0.0, 1.0));
    acc = sharp + acc * (1.0 - clamp(sharp.a, 0.0, 1.0));
#else
    vec4 s = textureLod(src_tex, clamp(kelvo_source_uv(euv), vec2(0.0), vec2(1.0)), 0.0) * inside(euv);
#if BLIT_STAGE == 3
    vec3 rgb_d = s.rgb;
    if (u.uv_mapping.w > 0.5) rgb_d /= max(s.a, 0.0001);
    out_color = debug_premultiply(rgb_d, s.a, opacity, encode);
    return;
#endif
#if BLIT_STAGE == 4
    // The sharp layers, the digits and the unit label, at the rectangle's full size.
    vec4 sharp_acc = vec4(0.0);
    vec3 sharp_digit =
        polished(s, kelvo_lookdev_face_polish_strength(1.0, g_look), kelvo_lookdev_side_depth_strength(1.0, g_look));
    float sharp_a = alpha_tap(euv);
    vec2 sharp_span = alpha_span(euv, out_px);
    float readable = min(u.controls.x, 1.0);
    float sharp_band = flame_band(euv, out_px) * readable;
    // The rims that must stay sharp lie in this full-size layer, not in the half-size soft one.
    over(sharp_acc, kRimColor, max(sharp_band, max(outer_rim(sharp_a, sharp_span), wide_rim(euv, out_px, sharp_a)) * readable));
    sharp_digit = mix(sharp_digit, kRimColor, sharp_band);
    over(sharp_acc, mix(sharp_digit, kRimColor, inner_rim(euv, out_px, sharp_a, sharp_span) * kRimStrength * readable), s.a);
    over(sharp_acc, vec3(1.0, 0.54, 0.16), 0.86 * label_alpha(euv));
    out_color = sharp_acc;
    return;
#endif
    if (u.uv_mapping.z > 0.5) {
        vec3 rgb = s.rgb;
        if (u.uv_mapping.w > 0.5) rgb /= max(s.a, 0.0001);
        out_color = debug_premultiply(rgb, s.a, opacity, encode);
        return;
    }
    float shadow = u.controls.x;
    float refl = u.controls.y;
    float accent = kelvo_lookdev_rim_strength(u.controls.z, g_look);
#if BLIT_STAGE == 1
    float contact = contact_alpha_unlit(euv, shadow);
    vec3 refl_base;
    float refl_tint, refl_alpha;
    reflection_terms(euv, refl, refl_base, refl_tint, refl_alpha);
    vec4 r = vec4(0.0);
    out_reflection = vec4(refl_base, refl_alpha);
    out_contact = vec4(contact, refl_tint, 0.0, 0.0);
#else
    float contact = contact_alpha(euv, shadow);
    vec4 r = reflection(euv, uv, refl);
#endif
    float mode = u.compositing.w;
    if (mode >= 0.5) {
        if (mode < 1.5) { out_color = debug_premultiply(vec3(s.a), max(s.a, 0.10), opacity, encode); return; }
        if (mode < 2.5) {
            float cue = side_cue(s);
            out_color = debug_premultiply(cue * vec3(0.06, 0.38, 1.0), max(cue, 0.10), opacity, encode);
            return;
        }
        if (mode < 3.5) {
            out_color = debug_premultiply(contact * vec3(1.0, 0.22, 0.06), max(contact, 0.10), opacity, encode);
            return;
        }
        out_color = debug_premultiply(r.a * vec3(0.32, 0.92, 1.0), max(r.a, 0.10), opacity, encode);
        return;
    }
    float a_tap = alpha_tap(euv);
    float aura = max(blurred_alpha(euv, max(g_texel * 10.0, vec2(0.012, 0.020))) - 0.62 * a_tap, 0.0) * 0.22 * accent;
    vec4 soft = blurred_premul(euv, max(g_texel * vec2(7.0, 6.0), vec2(0.007, 0.011)));
    float sa = clamp(soft.a, 0.0, 1.0);
    vec3 srgb = soft.rgb / max(sa, 0.0001);
    float halo = max(sa - 0.74 * a_tap, 0.0);
    float highlight = smoothstep(0.58, 0.94, luma(srgb)) * sa;
    float bloom_a = (0.135 * halo + 0.030 * highlight) * accent;
    vec3 bloom_rgb = mix(srgb, mix(vec3(0.92, 0.98, 1.0), vec3(0.54, 0.94, 1.0), 0.34), 0.40);
    float near = blurred_alpha(euv, max(g_texel * 2.8, vec2(0.003, 0.005)));
    float polish_window = smoothstep(0.02, 0.46, near) * (1.0 - smoothstep(0.78, 1.0, a_tap));
    float polish = max(near - 0.82 * a_tap, 0.0) * polish_window * 0.09 * accent;
    vec3 digit = polished(s, kelvo_lookdev_face_polish_strength(1.0, g_look), kelvo_lookdev_side_depth_strength(1.0, g_look));
    // A dark ring just outside what the layer holds, over the glow and under the digits, in the
    // contact shadow's colour and with the readability's strength; over dark footage it barely
    // shows. Round a soft or see-through shape (a flame) it is thin and faint, about two pixels.
    // On an opaque shape's sharp edge (a digit's, a letter's) it is a dark rim two pixels wide,
    // the pixel just outside and the shape's own outermost pixel: pale digits keep their shape
    // over bright footage, where the faint ring left them a pale blur, and as it adds only a
    // pixel round them, their faces stay close to their edge over dark footage.
    vec2 span = alpha_span(euv, out_px);
    float near_solid = smoothstep(0.9, 1.0, max(max(span.y, a_tap), alpha_span(euv, out_px * 2.0).y));
    float ring = max(smoothstep(0.0, 0.3, blurred_alpha(euv, out_px * 2.0) - a_tap) * 0.7 * (1.0 - near_solid),
                     rim_share(a_tap, span, 0.0) * kRimStrength) *
                 min(shadow, 1.0);
    // The ring is a pixel of this layer wide, in the file a pixel of the file's.
    if (scaled_pixel_rims()) ring *= u.figures.y;
    float band = flame_band(euv, out_px) * min(shadow, 1.0);
    digit = mix(digit, kRimColor, max(inner_rim(euv, out_px, a_tap, span) * kRimStrength * min(shadow, 1.0), band));

    vec4 acc = vec4(0.0);
#if BLIT_STAGE == 0
    over(acc, vec3(0.010, 0.020, 0.025), contact);
    over(acc, r.rgb, r.a);
#endif
    over(acc, bloom_rgb, bloom_a);
    over(acc, vec3(0.78, 0.97, 1.0), polish);
    over(acc, vec3(0.38, 0.92, 1.0), aura);
#if BLIT_STAGE == 0
    // In one pass the sharp layer's wide rim is drawn here.
    ring = max(ring, wide_rim(euv, out_px, a_tap) * min(shadow, 1.0));
#endif
    over(acc, kRimColor, max(ring, band));
#if BLIT_STAGE != 1
    over(acc, digit, s.a);
    over(acc, vec3(1.0, 0.54, 0.16), 0.86 * label_alpha(euv));
#endif
#if BLIT_STAGE == 1
    // Premultiplied, so the later pass lays it over the picture-dependent layers as one.
    out_color = acc;
    return;
#endif
#endif
    float alpha = clamp(acc.a, 0.0, 1.0);
    vec3 rgb = acc.rgb / max(alpha, 0.0001);
    if (encode > 0.5) rgb = srgb_encode(rgb);
    float o = alpha * opacity;
    out_color = vec4(clamp(rgb, vec3(0.0), vec3(1.0)) * o, o);
}

void main() {
    blit_main();
#if BLIT_STAGE != 1 && BLIT_STAGE != 4
    if (store_bgra > 0.5) out_color = out_color.bgra;
#endif
}
)GLSL";

}  // namespace

// Joins the surface, reflection and look-development blocks into the text the blit builds on.
// Their order is fixed: GLSL needs a type declared before its use, and the third block takes and
// returns structs of the second. The reflection reads the source upside down and wider with
// distance. With the blit's base values (start 0.86, length 0.46, source base 0.700, source length
// 0.52, spread 1.00 to 1.72), a target point (0.84, 1.09) is halfway down the road, so the spread
// is 1.36 and it samples the source at (0.75, 0.44).
std::string_view scene_surface_prelude() {
    // Built on the first call and kept for the rest of the run; C++ makes that first
    // initialisation thread-safe. The string copies are there because a string_view cannot be
    // joined with +. Among the functions joined here, the surface gains follow the picture's luma
    // through a smoothstep: with the blit's limits 0.18 and 0.78, a luma of 0.48 gives 0.5, so the
    // shadow gain is 0.95 (between 0.68 and 1.22) and the reflection gain 0.94 (between 1.24 and
    // 0.64). Brighter ground thus takes a stronger shadow and a weaker reflection.
    static const std::string text =
        std::string(kSurfaceBlock) + "\n" + std::string(kReflectionBlock) + "\n" + std::string(kLookdevBlock) + "\n";
    // The returned view points into the static string, which is not changed after it is built, so
    // callers may keep the view. Were `text` an ordinary local, the view would dangle as soon as
    // the function returned.
    return text;
}

// Returns a copy of `source` with the prelude set in just after its #version line, since GLSL
// accepts nothing but white space and comments before that directive. For "#version 450 core\nvoid
// main() {}" the first 18 characters stay in front, then comes the prelude, then main. A source
// with no #version gets the prelude at its very start, and an empty one yields the prelude alone.
// Pass a source through once only: a second pass would define the same structs and functions
// twice, which does not compile. An #extension line after #version ends up below the prelude's
// declarations.
std::string with_scene_surface_prelude(std::string_view source) {
    // Counts the characters that stay ahead of the prelude. Left at 0 it makes the head empty and
    // the tail the whole source, so a source without #version needs no path of its own.
    std::size_t at = 0;
    // Looks at the very first character on purpose simply: a blank line, a comment or a #define
    // ahead of #version makes this test fail, and the prelude would then land before the directive
    // and break the compile. A stage define therefore has to be put in after the #version line,
    // not in front of it.
    if (source.starts_with("#version")) {
        // Only the first line break counts, as the directive ends with its line; later lines
        // belong to the body.
        const auto nl = source.find('\n');
        // One past the line break, so the break stays with the directive. A source that is nothing
        // but a #version line has no break, and the whole of it becomes the head; adding 1 to npos
        // would wrap round to 0 and put the prelude in front of the directive.
        at = nl == std::string_view::npos ? source.size() : nl + 1;
    }
    // Copies the head into a string of its own, because `source` is only a view and the text has
    // to grow. It is empty when there was no #version line.
    std::string out(source.substr(0, at));
    // Needed when the #version line was the whole source: without a break the prelude's first word
    // would run on from the directive, as in "corestruct". The test of `at` comes first because
    // back() on an empty string is undefined.
    if (at > 0 && out.back() != '\n') out += '\n';
    // From here on the compiler's line numbers are shifted: an error in the body is reported
    // further down by the number of lines the prelude takes. The prelude also brings a global,
    // kelvo_source_top_room, which starts at 0 and which the blit sets before its first source
    // tap. With 0.25, uv.y 0 reads the source at 0.25 and uv.y 1 reads it at 1, while uv.y down to
    // about -0.33 still counts as inside, that being the room above the frame. A tap taken before
    // it is set would read the wrong row.
    out += scene_surface_prelude();
    // `at` is at most source.size(), and substr accepts exactly that position, giving an empty
    // tail, so this does not throw for a source that ends with its #version line.
    out += source.substr(at);
    // The result owns its text, so it outlives both the caller's source and the view it was built
    // from.
    return out;
}

// Each pixel the mean of the source texels its footprint covers, a texel cut by the footprint's
// edge counted for the share inside: the larger picture averaged down.
constexpr std::string_view kAreaDownsampleFragment = R"GLSL(#version 450 core
layout(binding = 0) uniform sampler2D src;
layout(location = 0) uniform vec2 out_size;
layout(location = 0) out vec4 out_color;
const int kMostTaps = 10;
void main() {
    ivec2 size = textureSize(src, 0);
    vec2 k = vec2(size) / out_size;
    vec2 lo = floor(gl_FragCoord.xy) * k, hi = lo + k;
    ivec2 first = ivec2(floor(lo)), last = ivec2(ceil(hi)) - 1;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int y = first.y; y <= last.y && y < first.y + kMostTaps; ++y) {
        float wy = min(hi.y, float(y + 1)) - max(lo.y, float(y));
        for (int x = first.x; x <= last.x && x < first.x + kMostTaps; ++x) {
            float w = wy * (min(hi.x, float(x + 1)) - max(lo.x, float(x)));
            sum += w * texelFetch(src, clamp(ivec2(x, y), ivec2(0), size - 1), 0);
            total += w;
        }
    }
    out_color = total > 0.0 ? sum / total : vec4(0.0);
}
)GLSL";

// Each output pixel averages a footprint of k source texels a side. Going from 300 to 200 wide, k
// is 1.5: pixel 1 covers 1.5 to 3.0 and takes texel 1 with weight 0.5 and texel 2 with weight 1,
// divided by 1.5. `out_size` has to be the size of the target in pixels with the viewport at its
// origin, as the footprint comes from gl_FragCoord. Ten taps a side cover reductions of up to nine
// to one whole, wherever the footprint starts. Colour and alpha are averaged alike, which gives
// right edges for premultiplied texels.
std::string_view area_downsample_fragment_source() { return kAreaDownsampleFragment; }
// Like the three accessors below, a view of a constant literal: it is valid for the whole run and
// there is nothing to free. This vertex text and the fragment that goes with it meet at location
// 0, where v_uv passes from one to the other, and neither needs the prelude or a stage define.
std::string_view fxaa_vertex_source() { return kFxaaVertex; }
// Takes its texel size from `src`, so the target should have the source's size for the taps to
// step from pixel to pixel. The taps along an edge fall between texels, and only a sampler with
// linear filtering blends there; with nearest filtering they would snap to whole texels and leave
// steps. The neighbours of a border pixel lie outside the source, where the sampler's wrap mode
// decides what they read.
std::string_view fxaa_fragment_source() { return kFxaaFragment; }
// Tests BLIT_STAGE just as the fragment does, so both texts need the define, with the same value
// and placed after #version. If the two differ, the passes no longer fit: a stage 1 fragment
// behind a stage 0 vertex text would fill only u.rect of its layer instead of the whole of it, and
// stage 2 would then stretch that partly filled layer over the rectangle. It uses nothing from the
// prelude.
std::string_view blit_vertex_source() { return kBlitVertex; }
std::string_view blit_fragment_body() { return kBlitFragment; }

}  // namespace corvanta::compositor::voxel_luxe

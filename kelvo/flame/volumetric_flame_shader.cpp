/*
 * Supplies one GLSL text that holds a full-screen vertex stage, a ray march and an upsample, with
 * defines choosing which is compiled. The march cuts each view ray to the flame's box and to the
 * scene depth, then walks it from front to back. Near the digits the distance volume shapes a
 * burning shell; above them a tapering column takes over, and the same noise breaks up both. The
 * upsample then spreads the half-size result over the full image while holding it back at depth
 * edges.
 */
#include "kelvo/flame/volumetric_flame_shader.h"

namespace kelvo::flame {

// The view points at a string literal, so it stays valid for the whole run. The text has no
// #version line and cannot be compiled as it stands. A fragment build needs KELVO_FRAGMENT_STAGE
// and exactly one of FLAME_RAYMARCH and FLAME_UPSAMPLE: with neither there is no main, with both
// there are two. The vertex build needs only its stage define.
std::string_view volumetric_flame_glsl() {
    // The block must match VolumetricFlameUniform member for member. Under std140 the matrix takes
    // 64 bytes and the 13 vec4 take 208, together the 272 that the struct's static_assert checks.
    // That assert sees only the size, so swapping two vec4 on one side would still compile and
    // feed the wrong values.
    return R"(
layout(std140, binding = 8) uniform VolumetricFlameBlock {
    mat4 inverse_view_projection;
    vec4 bounds_min_intensity;
    vec4 bounds_max_opacity;
    vec4 params;
    vec4 perf_params;
    vec4 volume_params;
    vec4 noise_params;
    vec4 plume_params;
    vec4 density_params;
    vec4 polish_params;
    vec4 palette_a;
    vec4 palette_b;
    vec4 palette_c;
    vec4 palette_d;
} flame;

#ifdef KELVO_VERTEX_STAGE
layout(location = 0) out vec2 v_uv;
void main() {
    int i = gl_VertexID;
    v_uv = vec2(float((i << 1) & 2), float(i & 2));
    gl_Position = vec4(2.0 * v_uv - 1.0, 0.0, 1.0);
}
#endif

#ifdef KELVO_FRAGMENT_STAGE
layout(binding = 9) uniform sampler2D scene_depth;
layout(binding = 10) uniform sampler3D sdf_volume;
layout(binding = 12) uniform sampler2D low_res_flame;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_color;

const float PI = 3.14159265;

// GLSL leaves smoothstep undefined for edge0 >= edge1; the flame uses reversed edges.
float sstep(float e0, float e1, float x) {
    float d = e1 - e0;
    float t = d == 0.0 ? (x < e0 ? 0.0 : 1.0) : clamp((x - e0) / d, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
// Texture rows run top down while uv.y runs up the clip space.
vec2 tex_uv(vec2 uv) { return vec2(uv.x, 1.0 - uv.y); }

vec3 unproject(vec2 uv, float depth) {
    vec4 w = flame.inverse_view_projection * vec4(2.0 * uv.x - 1.0, 2.0 * uv.y - 1.0, depth, 1.0);
    return w.xyz / max(abs(w.w), 1e-6);
}
float scene_depth_at(vec2 uv) {
    ivec2 size = textureSize(scene_depth, 0);
    ivec2 t = clamp(ivec2(tex_uv(uv) * vec2(size)), ivec2(0), size - ivec2(1));
    return texelFetch(scene_depth, t, 0).r;
}
vec2 ray_box(vec3 o, vec3 d, vec3 bmin, vec3 bmax) {
    float entry = -1e30;
    float exit_ = 1e30;
    for (int a = 0; a < 3; ++a) {
        float lo;
        float hi;
        if (abs(d[a]) < 1e-6) {
            bool outside = o[a] < bmin[a] || o[a] > bmax[a];
            lo = outside ? 1.0 : -1e20;
            hi = outside ? 0.0 : 1e20;
        } else {
            float t1 = (bmin[a] - o[a]) / d[a];
            float t2 = (bmax[a] - o[a]) / d[a];
            lo = min(t1, t2);
            hi = max(t1, t2);
        }
        entry = max(entry, lo);
        exit_ = min(exit_, hi);
    }
    return vec2(entry, exit_);
}
float hash3(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453123); }
float value_noise3(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    vec3 u = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
    float x00 = mix(hash3(i), hash3(i + vec3(1, 0, 0)), u.x);
    float x10 = mix(hash3(i + vec3(0, 1, 0)), hash3(i + vec3(1, 1, 0)), u.x);
    float x01 = mix(hash3(i + vec3(0, 0, 1)), hash3(i + vec3(1, 0, 1)), u.x);
    float x11 = mix(hash3(i + vec3(0, 1, 1)), hash3(i + vec3(1, 1, 1)), u.x);
    return mix(mix(x00, x10, u.y), mix(x01, x11, u.y), u.z);
}
vec3 decorrelate3(vec3 p) {
    float a = 0.80 * p.x - 0.60 * p.y;
    float b = 0.60 * p.x + 0.80 * p.y;
    float c = 0.72 * b - 0.69 * p.z;
    float d = 0.69 * b + 0.72 * p.z;
    return vec3(a, c, d);
}
float fbm3(vec3 p) {
    float sum = 0.0;
    float amp = 0.5;
    for (int o = 0; o < 3; ++o) {
        sum += amp * value_noise3(p);
        amp *= 0.5;
        p = decorrelate3(2.03 * p) + vec3(7.7, 13.1, 5.3);
    }
    return sum;
}
float fbm3_light(vec3 p) {
    float sum = 0.0;
    float amp = 0.5;
    for (int o = 0; o < 2; ++o) {
        sum += amp * value_noise3(p);
        amp *= 0.5;
        p = decorrelate3(2.11 * p) + vec3(3.8, 11.6, 6.4);
    }
    return sum;
}
float domain_warp3(vec3 p, float k) {
    vec3 q = 2.0 * vec3(fbm3_light(p), fbm3_light(p + vec3(5.2, 1.3, 4.1)), fbm3_light(p + vec3(1.7, 9.2, 2.8))) - 1.0;
    vec3 r = 2.0 * vec3(value_noise3(p + k * q + vec3(8.3, 2.8, 6.2)), value_noise3(p + k * q + vec3(2.5, 7.1, 11.4)),
                        value_noise3(p + k * q + vec3(9.6, 5.7, 3.3))) - 1.0;
    return fbm3(p + k * r);
}
vec3 palette(float t) {
    t = clamp(t, 0.0, 1.0);
    return flame.palette_a.rgb + flame.palette_b.rgb * cos(2.0 * PI * (flame.palette_c.rgb * t + flame.palette_d.rgb));
}
vec3 saturate_color(vec3 c, float s) {
    float l = luma(c);
    return max(vec3(l) + (c - vec3(l)) * s, vec3(0.0));
}
// Fire: smouldering red at the coolest, through red and orange to a yellow-white core.
vec3 authored_fire_ramp(float t) {
    t = clamp(t, 0.0, 1.0);
    vec3 c = vec3(0.10, 0.012, 0.004);
    c = mix(c, vec3(0.62, 0.05, 0.012), sstep(0.00, 0.20, t));
    c = mix(c, vec3(1.00, 0.24, 0.030), sstep(0.16, 0.48, t));
    c = mix(c, vec3(1.10, 0.55, 0.070), sstep(0.38, 0.74, t));
    c = mix(c, vec3(1.30, 0.92, 0.330), sstep(0.72, 0.98, t));
    return c;
}
vec3 plasma_color(float t, float g) {
    vec3 ramp = authored_fire_ramp(t);
    vec3 pal = saturate_color(max(palette(t), vec3(0.0)), 1.85);
    vec3 tint = clamp(pal / max(luma(pal), 0.08), vec3(0.18), vec3(3.20));
    vec3 seed = max(palette(0.0), vec3(0.0));
    // A warm palette keeps the fire as it is; another colour tints it.
    float warm_palette = sstep(0.08, 0.32, seed.r - seed.b);
    float white_protect = 1.0 - 0.72 * sstep(0.72, 0.98, t);
    vec3 plasma = mix(ramp, ramp * mix(vec3(1.0), tint, 0.58), (1.0 - warm_palette) * white_protect);
    return mix(plasma, vec3(1.26, 0.55, 0.14), clamp(g, 0.0, 0.09));
}
float blue_noise_jitter(vec2 uv) {
    vec2 pixel = floor(tex_uv(uv) * vec2(textureSize(scene_depth, 0)));
    float period = max(flame.plume_params.z, 0.25);
    float phase = fract(max(flame.params.w, 0.0) / period);
    float frame = floor(60.0 * phase * period);
    vec2 base = pixel + vec2(0.067 * frame, 0.113 * frame);
    return fract(52.9829189 * fract(dot(base, vec2(0.06711056, 0.00583715))));
}
float bilateral_depth_weight(vec2 uv, float centre) {
    return exp(-abs(scene_depth_at(clamp(uv, 0.0, 1.0)) - centre) * max(flame.perf_params.z, 0.0));
}
float ridge(float x, float k) { return pow(max(1.0 - abs(2.0 * x - 1.0), 0.0), k); }

#ifdef FLAME_RAYMARCH
vec4 raymarch(vec2 uv) {
    float intensity = clamp(flame.bounds_min_intensity.w, 0.0, 1.0);
    if (intensity <= 0.001) return vec4(0.0);
    vec3 bmin = flame.bounds_min_intensity.xyz;
    vec3 bmax = flame.bounds_max_opacity.xyz;
    vec3 near_p = unproject(uv, 0.0);
    vec3 far_p = unproject(uv, 1.0);
    vec3 dir = normalize(far_p - near_p);
    vec2 tt = ray_box(near_p, dir, bmin, bmax);
    float t0 = max(tt.x, 0.0);
    float t1 = tt.y;
    if (t1 <= t0) return vec4(0.0);
    float depth = scene_depth_at(uv);
    if (depth < 0.99999) t1 = min(t1, dot(unproject(uv, depth) - near_p, dir));
    if (t1 <= t0) return vec4(0.0);

    float density_scale = max(flame.params.x, 0.0);
    float softness = max(flame.params.y, 0.0001);
    uint steps = uint(clamp(flame.params.z, 8.0, 128.0));
    float dt = (t1 - t0) / float(steps);
    vec3 extent = max(bmax - bmin, vec3(1e-5));
    float headroom = max(flame.perf_params.w, 0.0);
    float base_height = max(extent.y / (1.0 + headroom), 1e-5);
    // The glyphs fill the lower part of the box; the plume rises into the rest.
    float plume_height = max(extent.y - base_height, 1e-5);
    float glyph_top = bmax.y - plume_height;
    float band = max(0.10 * base_height, 4.0 * softness);
    float thickness = max(2.0 * softness, flame.volume_params.y * base_height);
    float gain = max(flame.volume_params.x, 0.0);
    float rise = max(flame.volume_params.z, 0.0);
    float absorption = max(flame.volume_params.w, 0.01);
    float noise_freq = max(flame.noise_params.x, 0.25);
    float warp = max(flame.noise_params.y, 0.0);
    float erosion = clamp(flame.noise_params.z, 0.0, 1.0);
    float dissolve_strength = clamp(flame.noise_params.w, 0.0, 1.0);
    float spark_density = clamp(flame.polish_params.x, 0.0, 1.0);
    float lick = clamp(flame.polish_params.z, 0.0, 1.0);
    float pool = clamp(flame.polish_params.w, 0.0, 1.0);
    float taper = clamp(flame.plume_params.x, 0.5, 8.0);
    float tip_radius = clamp(flame.plume_params.y, 0.03, 0.60);
    float period = max(flame.plume_params.z, 0.25);
    float sharp = clamp(flame.plume_params.w, 1.0, 6.0);
    float falloff = clamp(flame.density_params.x, 0.5, 5.0);
    float base_boost = clamp(flame.density_params.y, 0.5, 4.0);
    float tip_floor = clamp(flame.density_params.z, 0.0, 0.35);
    float blue = clamp(flame.density_params.w, 0.0, 0.75);
    float spark_intensity = clamp(flame.polish_params.y, 0.0, 4.0);
    float height_response = sstep(0.02, 1.0, intensity);
    float brightness_response = sstep(0.0, 1.0, intensity);
    vec3 spectral = absorption * vec3(1.0 + blue, 1.0 + 0.22 * blue, max(0.35, 1.0 - 0.46 * blue));
    float phase = fract(max(flame.params.w, 0.0) / period);
    float angle = 2.0 * PI * phase;
    float sn = sin(angle);
    float cs = cos(angle);
    float jitter = (blue_noise_jitter(uv) - 0.5) * clamp(flame.perf_params.y, 0.0, 1.0);

    float T = 1.0;
    vec3 S = vec3(1.0);
    vec3 C = vec3(0.0);
    for (uint i = 0u; i < 128u; ++i) {
        if (i >= steps || T < 0.02) break;
        float t = clamp(t0 + (float(i) + 0.5 + jitter) * dt, t0, t1);
        vec3 p = near_p + t * dir;
        vec3 uvw = clamp((p - bmin) / extent, 0.0, 1.0);

        float core = 0.0;
        float seed = 0.0;
        if (p.y <= glyph_top + band) {
            float e = texture(sdf_volume, uvw).r / max(thickness, 1e-5);
            float shell = exp(-3.10 * abs(e));
            float near_surface = sstep(0.64, -0.18, e);
            core = sstep(-0.10, -1.00, e);
            float outer_gate = 1.0 - sstep(0.78, 1.22, e);
            seed = max(0.86 * shell, 0.42 * near_surface) * outer_gate;
        }
        float base_vertical = clamp((p.y - bmin.y) / max(glyph_top - bmin.y, 1e-5), 0.0, 1.0);

        // The plume's skips, taken before any noise: they depend on height and radius only (the
        // pooling relief narrows the radius by at most 0.82, so the widest radius decides).
        float h = clamp((p.y - glyph_top) / plume_height, 0.0, 1.0);
        float blend = sstep(glyph_top - band, glyph_top + band, p.y);
        float radial = length((uvw.xz - 0.5) * vec2(0.92, 1.65));
        float gate = 1.0 - sstep(height_response, min(1.0, height_response + max(0.035, 0.16 * (1.0 - intensity))), h);
        float sh = mix(h, clamp(h / max(height_response, 1e-4), 0.0, 1.0), blend);
        if (blend > 0.05 && gate <= 0.001) continue;
        float widest = mix(0.58, tip_radius, pow(sh, 0.72));
        if (blend > 0.05 && radial > 1.10 * widest) continue;

        float lane_warp = value_noise3(vec3(3.1 * uvw.z, 1.7 * uvw.x, 2.3));
        float lane_id = floor(5.0 * uvw.x + 0.45 * lane_warp);
        float lane_seed = hash3(vec3(lane_id, floor(4.0 * uvw.z), 4.7));
        float rate = 0.74 + 1.36 * lane_seed;
        float lane_shift = lick * (0.035 * sin(angle * rate + 2.0 * PI * lane_seed)
                                   + 0.020 * sin(angle * (1.71 * rate + 0.37) + 9.17 * lane_seed));
        float flicker_noise = value_noise3(vec3(0.81 * lane_id + 0.68 * sn, 2.3 * uvw.z + 0.51 * cs, 5.1 * lane_seed));
        float lane_flicker = mix(1.0, mix(0.54, 1.42, sstep(0.18, 0.88, flicker_noise)), lick);
        float wave = 0.5 + 0.5 * cos(2.0 * PI * ((uvw.x + lane_shift) * 4.65 + 0.55 * lane_warp));
        float stroke = clamp(max(sstep(0.58, 0.96, wave) * lane_flicker, 0.85 * sstep(0.30, 0.86, 2.0 * abs(uvw.x - 0.5))), 0.0, 1.0);

        float detach = sstep(0.24, 0.88, base_vertical);
        float shape = max(seed * (0.30 + 0.48 * core), seed * mix(0.42, 1.34, stroke) * mix(0.56, 1.42, detach))
                      * mix(0.42, 1.0, sstep(0.18, 0.72, base_vertical));

        float relief = pool * blend * sstep(0.18, 0.72, seed) * (1.0 - sstep(0.38, 0.92, stroke)) * sstep(0.16, 0.80, detach)
                       * (1.0 - sstep(0.26, 0.72, sh));
        float radius = widest * mix(1.0, 0.82, relief);
        if (blend > 0.05 && radial > 1.10 * radius) continue;

        float radial_mask = 1.0 - sstep(0.58 * radius, radius, radial);
        // The plume's foot stands on the digits' strokes, not as a slab across the box: just above
        // the glyph top it burns where a stroke lies below, and spreads into the plume higher up.
        if (blend > 0.05 && sh < 0.55) {
            float below = texture(sdf_volume, vec3(uvw.x, max((glyph_top - bmin.y) / extent.y - 0.02, 0.0), uvw.z)).r;
            float over_stroke = 1.0 - sstep(0.15, 1.1, below / max(thickness, 1e-5));
            radial_mask *= mix(over_stroke, 1.0, sstep(0.12, 0.55, sh));
        }
        float envelope = max(pow(max(1.0 - sh, 0.0), taper), 0.10 * (1.0 - sh)) * mix(1.0, gate, blend);
        float column = mix(0.44, 1.42, stroke) * mix(0.82, 1.18, detach);
        float mask = mix(shape, max(shape, radial_mask * envelope * column), blend);

        float vertical = clamp(base_vertical + 0.55 * sh, 0.0, 1.0);
        float ceiling = 1.0 - sstep(0.86, 1.0, uvw.y);
        float tip = sstep(0.0, 1.0, sh);
        float height_env = mix(1.0, max(tip_floor, pow(max(1.0 - tip, 0.0), falloff)), blend);
        float core_mask = clamp((1.0 - tip) * blend + 0.72 * core, 0.0, 1.0);
        float base_density = mix(1.0, base_boost, core_mask) * mix(1.0, 0.80, relief);
        float density_env = height_env * base_density * ceiling * mix(1.0, gate, blend) * mix(1.0, 0.76, relief);

        vec3 centred = vec3(2.0 * uvw.x - 1.0, 2.0 * vertical - 1.0, 2.0 * uvw.z - 1.0);
        vec3 flow = centred * vec3(1.7, 2.7, 1.55) * noise_freq
                    + vec3(0.45 * vertical + 0.25 * sh + 1.35 * lane_shift, 0.0, 0.22 * core + 0.12 * (lane_flicker - 1.0) * blend);
        vec3 loop_offset = vec3(sn * (0.42 + 0.12 * sh), -cs * rise * (0.74 + 0.38 * sh), 0.31 * sn + cs * (0.13 + 0.08 * core));
        vec3 counter_offset = vec3(-0.27 * cs + 0.08 * sn * sh, 0.46 * sn * rise, -0.21 * cs);
        vec3 flicker_offset = vec3(2.1 * lane_shift, 0.0, 0.31 * (lane_flicker - 1.0) * blend);
        float w1 = domain_warp3(flow + loop_offset + flicker_offset, warp * (1.18 + 0.34 * lick * blend));
        float w2 = domain_warp3(1.43 * flow + vec3(8.3, 0.0, 2.8) + counter_offset - 0.46 * flicker_offset,
                                warp * (0.78 + 0.22 * lick * blend));

        float ra = ridge(w1, sharp);
        float rb = ridge(w2, sharp + 0.85);
        float rc = ridge(abs(w1 - w2), sharp + 0.35);
        float fil = clamp(mix(0.34 * w1, min(1.55 * ra, 1.85 * rb) + 0.34 * rc, 0.86) * (0.64 + 1.02 * rb), 0.0, 1.75);

        float energy = mask * mix(0.68, 1.18, density_env) * (0.06 + 1.68 * fil);
        float te = 0.16 * blend * sstep(0.45, 1.0, sh);
        float eroded = sstep(erosion - 0.08 + te, erosion + 0.04 + te, energy);

        float wisp = domain_warp3(1.9 * flow + 1.3 * loop_offset + vec3(0.0, 0.0, 2.1 * sh), 0.62 * warp);
        float thr = mix(0.02, 0.58, sh);
        float tip_mask = sstep(thr, thr + 0.15, wisp);
        float dissolve = mix(1.0, mix(tip_floor, 1.0, tip_mask), blend * dissolve_strength);

        float density = density_scale * intensity * mask * eroded * dissolve * density_env * (0.20 + 1.25 * fil);
        float od = density * absorption * dt;
        vec3 od_rgb = density * spectral * dt;
        float a = 1.0 - exp(-od);

        float reference = max(1.25 * density_scale * base_boost * ceiling, 1e-5);
        float dh = clamp(density / reference, 0.0, 1.0);
        float heat = clamp(0.04 + 0.86 * dh + 0.36 * core + 0.28 * mask * (1.0 - sh) + 0.08 * fil, 0.0, 1.0);
        // The fire's colour cools as it rises, yellow where it leaves the digits and red at the
        // tips; its brightness keeps to the heat.
        float hue_heat = heat * (1.0 - 0.7 * blend * sstep(0.0, 0.55, sh));

        vec3 cell = floor(vec3(54.0 * uvw.x + 11.0 * lane_shift, 42.0 * sh, 38.0 * uvw.z));
        float s = hash3(cell + vec3(floor(19.0 * phase), 17.2, floor(13.0 * phase)));
        float birth = sstep(mix(0.992, 0.925, spark_density), 1.0, s);
        float age = fract(22.0 * phase + s);
        float flash = birth * (1.0 - sstep(0.045, 0.18, age));
        float spark_gate = blend * sstep(0.52, 0.86, sh) * sstep(0.24, 0.92, tip_mask) * (1.0 - sstep(0.70, 1.0, dh)) * ceiling;
        float spark_alpha = 0.82 * spark_gate * flash * spark_density;

        float gold = sstep(0.72, 0.96, sh) * sstep(0.68, 1.0, tip_mask) * sstep(0.82, 1.55, fil) * blend * ceiling;
        vec3 emission = plasma_color(hue_heat, gold) * gain * ceiling * (0.10 + 0.90 * brightness_response)
                        * (0.42 + 2.20 * heat * heat) * (0.68 + 0.95 * fil);
        vec3 spark_colour = vec3(1.70, 0.62, 0.16) * gain * spark_intensity * (0.80 + brightness_response);

        C += emission * a * S;
        C += spark_colour * spark_alpha * S;
        T *= exp(-(od + 0.58 * spark_alpha));
        S *= exp(-od_rgb);
    }
    float opacity = clamp(flame.bounds_max_opacity.w, 0.0, 1.0);
    // Extended Reinhard with white point 6 on the brightest channel, the others scaled with it:
    // mapped channel by channel, a dense fire's red and green both ran to 1 and it burnt white.
    float peak = max(C.r, max(C.g, C.b));
    vec3 mapped = peak > 1e-6 ? C * (min(peak * (1.0 + peak / 36.0) / (1.0 + peak), 1.0) / peak) : vec3(0.0);
    // The fire covers what lies behind it as far as it is bright, not only as far as it absorbs:
    // added onto bright footage alone it would vanish into it.
    float alpha = max(1.0 - T, 0.9 * clamp(max(mapped.r, max(mapped.g, mapped.b)), 0.0, 1.0)) * opacity;
    return vec4(mapped * opacity, alpha);
}
void main() { o_color = raymarch(v_uv); }
#endif

#ifdef FLAME_UPSAMPLE
void main() {
    vec2 texel = 1.0 / max(vec2(textureSize(low_res_flame, 0)), vec2(1.0));
    float centre = scene_depth_at(v_uv);
    const vec2 offsets[5] = vec2[5](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(-1.0, 0.0), vec2(0.0, 1.0), vec2(0.0, -1.0));
    const float spatial[5] = float[5](0.50, 0.125, 0.125, 0.125, 0.125);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int k = 0; k < 5; ++k) {
        vec2 pos = clamp(v_uv + offsets[k] * texel, 0.0, 1.0);
        float w = spatial[k] * bilateral_depth_weight(pos, centre);
        sum += textureLod(low_res_flame, tex_uv(pos), 0.0) * w;
        total += w;
    }
    o_color = sum / max(total, 1e-5);
}
#endif
#endif
)";
}

}  // namespace kelvo::flame

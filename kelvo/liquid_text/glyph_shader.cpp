/*
 * Assembles the GLSL sources that draw the instance records, joining a shared prefix of uniforms
 * and noise helpers with a vertex body or one of two fragment bodies. One vertex stage serves both
 * fragment stages, so the names and types of the values passed between them must agree.
 * scene.outline.w selects the pass: 0 for the lit surface, 1 for the outline and 2 for the shadow.
 * In the lit pass the fragment stage writes premultiplied colour to output 0 and screen motion to
 * output 1, while the flat passes write zero motion.
 */
#include "kelvo/liquid_text/glyph_shader.h"

#include <string>

namespace kelvo::liquid_text {

namespace {

// Starts with the version directive, which GLSL requires before any other code, so this text must
// stay first in a joined source. The blocks are std140 and the buffers filled by the program must
// match their offsets: SceneGlobals takes 336 bytes with prev_view_proj at 272, and MaterialParams
// takes 80. The noise lives here because the vertex wobble and the surface effects both use it.
// _fire_fbm adds three octaves weighted 0.5, 0.25 and 0.125, so it stays below 0.875. up_frame
// changes its helper axis near vertical normals, where the cross product would otherwise vanish.
constexpr const char* kCommon = R"(#version 450
layout(std140, binding = 0) uniform SceneGlobals {
    mat4 view_proj;
    vec4 light0_dir; vec4 light0_color;
    vec4 light1_dir; vec4 light1_color;
    vec4 light2_dir; vec4 light2_color;
    vec4 sky_color; vec4 ground_color;
    vec4 anim;        // time, wobble amplitude, extrusion depth, outline width
    vec4 absorption;  // rgb coefficients, depth scale
    vec4 outline;     // rgb flat colour, pass flag
    vec4 shadow;      // offset xy, opacity
    vec4 ibl;         // environment rotation
    mat4 prev_view_proj;
} scene;
layout(std140, binding = 1) uniform MaterialParams {
    vec4 base_color;
    float metallic;
    float roughness;
    uint flags;  // written as raw bits
    float clearcoat;
    vec4 emissive;
    vec4 anisotropy;
    vec4 iridescence;
} material;
layout(location = 0) uniform float u_record;

float _fire_hash21(vec2 p) {
    vec2 q = fract(p * vec2(123.34, 456.21));
    q += dot(q, q + 45.32);
    return fract(q.x * q.y);
}
float _fire_noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = _fire_hash21(i);
    float b = _fire_hash21(i + vec2(1.0, 0.0));
    float c = _fire_hash21(i + vec2(0.0, 1.0));
    float d = _fire_hash21(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
float _fire_fbm(vec2 p) {
    float v = 0.0;
    float a = 0.5;
    for (int i = 0; i < 3; ++i) {
        v += a * _fire_noise(p);
        p *= 2.0;
        a *= 0.5;
    }
    return v;
}
void up_frame(vec3 n, out vec3 t, out vec3 b) {
    vec3 up = abs(n.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0);
    t = normalize(cross(up, n));
    b = cross(n, t);
}
)";

// Locations 2 to 6 and 9 to 12 carry the fields of GlyphInstance in order: model, alpha_pad,
// prev_model. Normals go through the model matrix without an inverse transpose, which holds
// because place builds a rotation with uniform scale; uneven scaling would need one. The outline
// pass pushes vertices along the world normal, the shadow pass shifts them in x and y. u_record is
// added because gl_InstanceID restarts at 0 for each draw, and the sum selects palette colours. A
// zero tangent is passed on unnormalised, avoiding NaN, and makes brdf_direct use its round lobe.
constexpr const char* kVertexBody = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 model_0;
layout(location = 3) in vec4 model_1;
layout(location = 4) in vec4 model_2;
layout(location = 5) in vec4 model_3;
layout(location = 6) in vec4 alpha_pad;
layout(location = 7) in vec2 face_id_pad;
layout(location = 8) in vec4 tangent;
layout(location = 9) in vec4 prev_model_0;
layout(location = 10) in vec4 prev_model_1;
layout(location = 11) in vec4 prev_model_2;
layout(location = 12) in vec4 prev_model_3;

out vec3 v_world_normal;
out vec3 v_world_pos;
flat out float v_char_index;
out float v_inst_alpha;
out float v_face_id;
out vec4 v_world_tangent;
out vec4 v_curr_clip;
out vec4 v_prev_clip;

void main() {
    mat4 model = mat4(model_0, model_1, model_2, model_3);
    mat3 m3 = mat3(model);
    vec3 p = position;
    vec3 n = normal;
    float amp = scene.anim.y;
    if (amp > 0.0) {
        float t = scene.anim.x;
        vec2 uv = position.xy * 3.0 + vec2(t * 1.5, t * 1.05);
        float h = (2.0 * _fire_noise(uv) - 1.0) * amp;
        p += n * h;
        const float e = 0.1;
        float dx = (_fire_noise(uv + vec2(e, 0.0)) - _fire_noise(uv - vec2(e, 0.0))) * amp;
        float dy = (_fire_noise(uv + vec2(0.0, e)) - _fire_noise(uv - vec2(0.0, e))) * amp;
        vec3 tt, bb;
        up_frame(n, tt, bb);
        n = normalize(n - tt * dx * 3.0 - bb * dy * 3.0);
    }
    vec4 world = model * vec4(p, 1.0);
    vec3 wn = normalize(m3 * n);
    float flag = scene.outline.w;
    if (flag > 0.5 && flag < 1.5 && scene.anim.w > 0.0) world.xyz += wn * scene.anim.w;
    if (flag > 1.5) world.xyz += vec3(scene.shadow.x, scene.shadow.y, 0.0);
    gl_Position = scene.view_proj * world;
    v_world_normal = wn;
    v_world_pos = world.xyz;
    v_char_index = u_record + float(gl_InstanceID);
    v_inst_alpha = alpha_pad.x;
    v_face_id = face_id_pad.x;
    vec3 wt = (model * vec4(tangent.xyz, 0.0)).xyz;
    v_world_tangent = vec4(length(wt) > 0.0 ? normalize(wt) : wt, tangent.w);
    v_curr_clip = gl_Position;
    mat4 prev_model = mat4(prev_model_0, prev_model_1, prev_model_2, prev_model_3);
    v_prev_clip = scene.prev_view_proj * (prev_model * vec4(position, 1.0));
}
)";

// The order in main matters: effects change normal, base colour and roughness before F0 and the
// lighting read them. material.emissive means different things by flag, such as fire strength,
// normal-effect frequency, parallax depth or frost speed, so combined flags share its values; its
// w is the clearcoat roughness. With FLAG_SSS the emission is left out of the sum and its colour
// is added after absorption, so it is not dimmed twice. Glass alpha runs from 0.15 face-on to 1 at
// the rim. Velocity is half the difference in normalised device coordinates: a move from x = 0 to
// 0.2 gives 0.1.
constexpr const char* kFragmentBody = R"(
layout(std140, binding = 3) uniform LightingUniform {
    vec4 lights[16];  // per light: position_w, right_h, up_enabled, color_two_sided
    vec4 count_pad;
} area_lighting;
layout(binding = 0) uniform sampler2D matcap_tex;  // bound, not sampled
layout(binding = 1) uniform sampler2D scene_color_tex;
layout(binding = 2) uniform samplerCube env_cube;
layout(binding = 3) uniform sampler2D ltc1_tex;
layout(binding = 4) uniform sampler2D ltc2_tex;

in vec3 v_world_normal;
in vec3 v_world_pos;
flat in float v_char_index;
in float v_inst_alpha;
in float v_face_id;
in vec4 v_world_tangent;
in vec4 v_curr_clip;
in vec4 v_prev_clip;
layout(location = 0) out vec4 o_color;
layout(location = 1) out vec2 o_velocity;

const float PI = 3.14159265359;
const uint FLAG_GLASS = 1u, FLAG_HOLOGRAPHIC = 2u, FLAG_FIRE = 4u, FLAG_RETRO = 16u, FLAG_COLOR_CYCLE = 32u,
           FLAG_MULTI_FACE = 64u, FLAG_SSS = 128u, FLAG_LAVA = 256u, FLAG_ELECTRIC = 512u, FLAG_NORMAL_FX = 1024u,
           FLAG_FROST = 2048u, FLAG_PARALLAX = 4096u, FLAG_BALLOON_GRADIENT = 8192u, FLAG_VOXEL_LUXE = 16384u;

bool has(uint f) { return (material.flags & f) != 0u; }
vec3 srgb_to_linear_approx(vec3 c) { return pow(c, vec3(2.2)); }
float luminance(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
float band(float d, float w, float f) { return 1.0 - smoothstep(w, w + f, abs(d)); }
vec3 rotate_y(vec3 v, float a) { return vec3(cos(a) * v.x + sin(a) * v.z, v.y, -sin(a) * v.x + cos(a) * v.z); }

vec2 _voronoi_hash(vec2 p) {
    return fract(sin(vec2(dot(p, vec2(127.1, 311.7)), dot(p, vec2(269.5, 183.3)))) * 43758.5453);
}
float voronoi_f1(vec2 uv) {
    vec2 i = floor(uv);
    vec2 f = fract(uv);
    float best = 8.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            vec2 g = vec2(x, y);
            vec2 o = _voronoi_hash(i + g);
            best = min(best, length(g + o - f));
        }
    return best;
}

vec3 fire_emissive(vec3 wp, float t) {
    float n = _fire_fbm(wp.xy * 4.0 + vec2(0.0, -2.0 * t));
    float bottom_heat = 1.0 - smoothstep(-0.6, 0.6, wp.y);
    float heat = clamp(1.5 * n * bottom_heat, 0.0, 1.0);
    vec3 c = vec3(0.05, 0.0, 0.0);
    c = mix(c, vec3(1.0, 0.15, 0.0), smoothstep(0.15, 0.45, heat));
    c = mix(c, vec3(1.0, 0.55 + material.emissive.y, 0.05), smoothstep(0.4, 0.7, heat));
    c = mix(c, vec3(1.0, 0.95, 0.3), smoothstep(0.65, 0.85, heat));
    c = mix(c, vec3(1.0, 1.0, 0.95), smoothstep(0.85 - 0.4 * material.emissive.z, 1.0, heat));
    return c * heat * material.emissive.x * 4.0;
}
vec3 lava_emissive(vec3 wp, float t) {
    float fa = _fire_fbm(wp.xy * 3.0 + vec2(0.15 * t, 0.1 * t));
    float fb = _fire_fbm(wp.xy * 4.5 + vec2(-0.12 * t, 0.18 * t));
    float crack = 1.0 - smoothstep(0.3, 0.55, min(fa, fb));
    return material.emissive.rgb * crack * (0.8 + 0.2 * sin(1.5 * t));
}
vec3 electric_emissive(vec3 wp, float t) {
    vec2 uv = wp.xy * 5.0;
    float s = 0.8 * t;
    float da = voronoi_f1(uv + vec2(s, 0.7 * s));
    float db = voronoi_f1(1.3 * uv + vec2(-0.6 * s, 0.9 * s));
    float arc = pow(clamp(1.0 - 3.0 * abs(da - db), 0.0, 1.0), 6.0);
    return material.emissive.rgb * smoothstep(0.3 + 0.15 * sin(8.0 * t), 0.7, arc);
}

vec3 procedural_normal_perturb(vec3 wp, vec3 n, float freq, float amp, float pattern) {
    vec2 uv = wp.xy * freq;
    const float e = 0.1;
    float dx, dy;
    if (pattern < 0.5) {
        vec2 q = vec2(uv.x * 0.3, uv.y * 3.0);
        dx = _fire_noise(q + vec2(e, 0.0)) - _fire_noise(q - vec2(e, 0.0));
        dy = (_fire_noise(q + vec2(0.0, e)) - _fire_noise(q - vec2(0.0, e))) * 0.3;
    } else if (pattern < 1.5) {
        dx = _fire_fbm(uv + vec2(e, 0.0)) - _fire_fbm(uv - vec2(e, 0.0));
        dy = _fire_fbm(uv + vec2(0.0, e)) - _fire_fbm(uv - vec2(0.0, e));
    } else {
        float a = cos(2.0 * 3.14159 * (uv.x + uv.y));
        float b = cos(2.0 * 3.14159 * (uv.x - uv.y));
        dx = 0.3 * (a + b);
        dy = 0.3 * (a - b);
    }
    vec3 t, b2;
    up_frame(n, t, b2);
    return normalize(n + (t * dx + b2 * dy) * amp * freq);
}

vec3 hsv_to_rgb(float h, float s, float v) {
    vec3 k = clamp(abs(mod(h * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return v * mix(vec3(1.0), k, s);
}

vec2 env_brdf_approx(float nv, float r) {
    vec4 c = r * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
    float a004 = min(c.x * c.x, exp2(-9.28 * nv)) * c.x + c.y;
    return vec2(-1.04, 1.04) * a004 + c.zw;
}
vec3 fms_contribution(float nv, float r, vec3 f0) {
    vec2 sb = env_brdf_approx(nv, r);
    vec3 fss = f0 * sb.x + sb.y;
    float ems = 1.0 - (sb.x + sb.y);
    vec3 favg = f0 + (1.0 - f0) / 21.0;
    vec3 fms = favg * ems / (1.0 - favg * ems);
    return fss * fms * ems;
}
float d_ggx(float nh, float r) {
    float a = r * r;
    float a2 = a * a;
    float k = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (PI * k * k);
}
float v_smith(float nv, float nl, float r) {
    float r4 = r * r * r * r;
    return 0.5 / max(nl * sqrt(nv * nv * (1.0 - r4) + r4) + nv * sqrt(nl * nl * (1.0 - r4) + r4), 1e-5);
}

vec3 brdf_direct(vec3 N, vec3 V, vec3 L, vec3 base, float metallic, float rough, vec3 F0, vec4 tangent) {
    vec3 H = normalize(V + L);
    float nl = max(dot(N, L), 0.0);
    float nh = max(dot(N, H), 0.0);
    float vh = max(dot(V, H), 0.0);
    float nv = max(dot(N, V), 1e-4);
    vec3 F = F0 + (1.0 - F0) * pow(1.0 - vh, 5.0);
    float aniso = material.anisotropy.x;
    float D, Vis;
    if (abs(aniso) < 1e-4 || dot(tangent.xyz, tangent.xyz) < 0.01) {
        D = d_ggx(nh, rough);
        Vis = v_smith(nv, nl, rough);
    } else {
        float a = rough * rough;
        float at = max(a * (1.0 + aniso), 0.001);
        float ab = max(a * (1.0 - aniso), 0.001);
        vec3 T0 = normalize(tangent.xyz - N * dot(N, tangent.xyz));
        vec3 B0 = cross(N, T0) * tangent.w;
        float c = cos(material.anisotropy.y), s = sin(material.anisotropy.y);
        vec3 T = c * T0 + s * B0;
        vec3 B = -s * T0 + c * B0;
        vec3 q = vec3(ab * dot(T, H), at * dot(B, H), at * ab * nh);
        float w = at * ab / max(dot(q, q), 1e-8);
        D = at * ab * w * w / PI;
        float gv = nl * length(vec3(at * dot(T, V), ab * dot(B, V), nv));
        float gl = nv * length(vec3(at * dot(T, L), ab * dot(B, L), nl));
        Vis = clamp(0.5 / max(gv + gl, 1e-5), 0.0, 1.0);
    }
    vec3 spec = D * Vis * F + fms_contribution(nv, rough, F0);
    vec3 diffuse = (1.0 - F) * (1.0 - metallic) * base / PI;
    float cc = material.clearcoat;
    float ccr = max(material.emissive.w, 0.03);
    float fc = (0.04 + 0.96 * pow(1.0 - vh, 5.0)) * cc;
    float cc_spec = d_ggx(nh, ccr) * v_smith(nv, nl, ccr) * fc;
    return ((diffuse + spec) * (1.0 - fc) + cc_spec) * nl;
}

vec3 indirect_specular(vec3 N, vec3 V, vec3 F0, float rough) {
    float levels = float(textureQueryLevels(env_cube));
    vec3 R = rotate_y(reflect(-V, N), scene.ibl.x);
    float nv = max(dot(N, V), 1e-4);
    vec3 ibl = textureLod(env_cube, R, rough * (levels - 1.0)).rgb;
    vec3 sc = texture(scene_color_tex, clamp(R.xy * 0.3 + 0.5, 0.0, 1.0)).rgb;
    vec3 env = mix(ibl, sc, 1.0 - smoothstep(0.0, 0.2, rough));
    vec2 sb = env_brdf_approx(nv, rough);
    vec3 single = env * (F0 * sb.x + sb.y) * 1.5;
    vec3 multi = env * fms_contribution(nv, rough, F0);
    float cc = material.clearcoat;
    float ccr = max(material.emissive.w, 0.03);
    float fc = (0.04 + 0.96 * pow(1.0 - nv, 5.0)) * cc;
    vec2 sb2 = env_brdf_approx(nv, ccr);
    vec3 cc_spec = textureLod(env_cube, R, ccr * (levels - 1.0)).rgb * (0.04 * sb2.x + sb2.y) * fc;
    return (single + multi) * (1.0 - fc) + cc_spec;
}

float edge_integral(vec3 a, vec3 b) {
    float x = dot(a, b);
    float y = abs(x);
    float v = (0.8543985 + (0.4965155 + 0.0145206 * y) * y) / (3.4175940 + (4.1616724 + y) * y);
    float theta_sin = x > 0.0 ? v : 0.5 / sqrt(max(1.0 - x * x, 1e-7)) - v;
    return cross(a, b).z * theta_sin;
}
float ltc_integral(vec3 N, vec3 V, vec3 P, mat3 Minv, vec3 c[4], bool two_sided) {
    // Seen along the normal the lobe is round and any tangent serves (normalising zero gives NaN).
    vec3 t = V - N * dot(V, N);
    float tl = length(t);
    vec3 T1 = tl > 1e-5 ? t / tl : normalize(cross(N, abs(N.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0)));
    vec3 T2 = cross(N, T1);
    mat3 m = Minv * transpose(mat3(T1, T2, N));
    vec3 l[4];
    for (int i = 0; i < 4; ++i) l[i] = normalize(m * (c[i] - P));
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) sum += edge_integral(l[i], l[(i + 1) % 4]);
    return two_sided ? abs(sum) : max(0.0, -sum);
}
// Thin-film interference (Belcour and Barla 2017): the film's spectral response from three Gaussian
// lobes and an extra red one in XYZ, brought to linear sRGB (D65).
vec3 eval_sensitivity(float opd, float shift) {
    float phase = 2.0 * PI * opd * 1.0e-9;
    vec3 val = vec3(5.4856e-13, 4.4201e-13, 5.2481e-13);
    vec3 pos = vec3(1.6810e+06, 1.7953e+06, 2.2084e+06);
    vec3 var = vec3(4.3278e+09, 9.3046e+09, 6.6121e+09);
    vec3 xyz = val * sqrt(2.0 * PI * var) * cos(pos * phase + shift) * exp(-var * phase * phase);
    xyz.x += 9.7470e-14 * sqrt(2.0 * PI * 4.5282e+09) * cos(2.2399e+06 * phase + shift) * exp(-4.5282e+09 * phase * phase);
    xyz /= 1.0685e-7;
    const mat3 xyz_to_rgb = mat3(3.2404542, -0.9692660, 0.0556434, -1.5371385, 1.8760108, -0.2040259,
                                 -0.4985314, 0.0415560, 1.0572252);
    return xyz_to_rgb * xyz;
}
vec3 irid_fresnel(float cos1, float thickness, float film_ior, vec3 F0) {
    float eta = max(film_ior, 1.0);
    float sin2_sq = (1.0 - cos1 * cos1) / (eta * eta);
    if (sin2_sq > 1.0) return F0;
    float cos2 = sqrt(1.0 - sin2_sq);
    vec3 r12 = vec3(((eta - 1.0) / (eta + 1.0)) * ((eta - 1.0) / (eta + 1.0)));
    vec3 t121 = 1.0 - r12;
    float opd = 2.0 * eta * thickness * cos2;
    vec3 r_base = F0 + (1.0 - F0) * pow(1.0 - cos2, 5.0);
    vec3 c0 = r12 + r_base * t121 * t121;
    vec3 s = eval_sensitivity(opd, 2.0 * PI);
    vec3 amplitude = 2.0 * sqrt(r_base * r12);
    return clamp(c0 + amplitude * s, 0.0, 1.0);
}
vec3 eval_area_lights(vec3 N, vec3 V, vec3 P, vec3 base, float metallic, float rough, vec3 F0) {
    if (area_lighting.count_pad.x <= 0.0) return vec3(0.0);
    float nv = max(dot(N, V), 1e-4);
    vec2 uv = vec2(rough, sqrt(1.0 - nv)) * (63.0 / 64.0) + 0.5 / 64.0;
    vec4 t1 = texture(ltc1_tex, uv);
    vec4 t2 = texture(ltc2_tex, uv);
    // The fitted inverse transform, normalised by its middle term; t2 holds the lobe's magnitude and
    // its Schlick share, so F0 * t2.x + (1 - F0) * t2.y is the lobe's energy with Fresnel.
    mat3 Minv = mat3(vec3(t1.x, 0.0, t1.y), vec3(0.0, 1.0, 0.0), vec3(t1.z, 0.0, t1.w));
    vec3 spec_response = F0 * t2.x + (1.0 - F0) * t2.y;
    vec3 fresnel_avg = F0 + (1.0 - F0) * (t2.y / max(t2.x, 1e-4));
    vec3 kD = (1.0 - fresnel_avg) * (1.0 - metallic);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        vec4 pw = area_lighting.lights[i * 4 + 0];
        vec4 rh = area_lighting.lights[i * 4 + 1];
        vec4 ue = area_lighting.lights[i * 4 + 2];
        vec4 ct = area_lighting.lights[i * 4 + 3];
        if (ue.w < 0.5) continue;
        vec3 r = rh.xyz * pw.w;
        vec3 u = ue.xyz * rh.w;
        vec3 c[4] = vec3[4](pw.xyz - r - u, pw.xyz + r - u, pw.xyz + r + u, pw.xyz - r + u);
        bool two = ct.w > 0.5;
        float spec = ltc_integral(N, V, P, Minv, c, two);
        float diff = ltc_integral(N, V, P, mat3(1.0), c, two);
        sum += ct.rgb * (kD * base * diff + spec_response * spec);
    }
    return sum / (2.0 * PI);
}

void main() {
    vec3 N = normalize(v_world_normal);
    const vec3 V = vec3(0.0, 0.0, 1.0);
    vec3 wp = v_world_pos;
    float time = scene.anim.x;
    float flag = scene.outline.w;
    if (flag > 0.5 && flag < 1.5) {
        o_color = vec4(scene.outline.rgb, 1.0);
        o_velocity = vec2(0.0);
        return;
    }
    if (flag > 1.5) {
        float opacity = scene.shadow.z;
        if (has(FLAG_VOXEL_LUXE)) {
            float lower_contact = 1.0 - smoothstep(-0.25, 0.58, wp.y);
            float side_contact = 0.72 + 0.28 * (1.0 - smoothstep(0.38, 1.15, abs(wp.x)));
            float road_reflection = lower_contact * side_contact * 0.12;
            opacity = opacity * (0.36 + 0.64 * lower_contact) * side_contact;
            vec3 rgb = scene.outline.rgb * opacity +
                       srgb_to_linear_approx(vec3(0.42, 0.88, 1.0)) * road_reflection * scene.shadow.z;
            o_color = vec4(rgb, min(opacity + road_reflection * 0.10, 1.0));
        } else {
            o_color = vec4(scene.outline.rgb * opacity, opacity);
        }
        o_velocity = vec2(0.0);
        return;
    }
    vec3 base = material.base_color.rgb;
    float metallic = material.metallic;
    float roughness = max(material.roughness, 0.04);
    vec3 T, B;
    if (has(FLAG_NORMAL_FX)) N = procedural_normal_perturb(wp, N, material.emissive.x, material.emissive.y, material.emissive.z);
    if (has(FLAG_RETRO)) base = mix(base, material.emissive.rgb, smoothstep(-0.5, 0.5, wp.y));
    vec3 emission;
    if (has(FLAG_FIRE)) emission = fire_emissive(wp, time);
    else if (has(FLAG_LAVA)) emission = lava_emissive(wp, time);
    else if (has(FLAG_ELECTRIC)) emission = electric_emissive(wp, time);
    else emission = material.emissive.rgb;
    int idx = int(v_char_index + 0.5);
    if (has(FLAG_COLOR_CYCLE)) {
        const vec3 palette[5] = vec3[5](vec3(0.55, 0.20, 0.85), vec3(0.95, 0.85, 0.20), vec3(0.25, 0.80, 0.35),
                                        vec3(0.90, 0.30, 0.55), vec3(0.20, 0.75, 0.90));
        base = palette[idx % 5];
    }
    if (has(FLAG_RETRO)) emission = vec3(0.0);
    if (has(FLAG_BALLOON_GRADIENT)) {
        const vec3 bottom[10] = vec3[10](vec3(0.827, 0.184, 0.184), vec3(0.902, 0.318, 0.000), vec3(0.976, 0.659, 0.145),
            vec3(0.333, 0.545, 0.184), vec3(0.000, 0.537, 0.482), vec3(0.000, 0.592, 0.655), vec3(0.082, 0.396, 0.753),
            vec3(0.369, 0.208, 0.694), vec3(0.761, 0.094, 0.357), vec3(0.718, 0.431, 0.475));
        const vec3 top[10] = vec3[10](vec3(1.000, 0.541, 0.502), vec3(1.000, 0.718, 0.302), vec3(1.000, 0.945, 0.463),
            vec3(0.800, 1.000, 0.565), vec3(0.655, 1.000, 0.922), vec3(0.502, 0.871, 0.918), vec3(0.510, 0.694, 1.000),
            vec3(0.702, 0.533, 1.000), vec3(1.000, 0.502, 0.671), vec3(1.000, 0.820, 0.663));
        int k = idx % 10;
        base = mix(srgb_to_linear_approx(bottom[k]), srgb_to_linear_approx(top[k]), smoothstep(0.1, 0.9, wp.y + 0.5));
    }
    if (has(FLAG_PARALLAX)) {
        float depth = material.emissive.x, freq = material.emissive.y;
        const float e = 0.1;
        float h = _fire_fbm(wp.xy * freq);
        float dhx = _fire_fbm((wp.xy + vec2(e, 0.0)) * freq) - _fire_fbm((wp.xy - vec2(e, 0.0)) * freq);
        float dhy = _fire_fbm((wp.xy + vec2(0.0, e)) * freq) - _fire_fbm((wp.xy - vec2(0.0, e)) * freq);
        up_frame(N, T, B);
        N = normalize(N + (T * dhx + B * dhy) * depth * freq * 2.0);
        base *= max(1.0 - h * depth * 8.0, 0.3);
    }
    float rough = roughness;
    float front = 0.0, side = 0.0, bevel = 0.0;
    if (has(FLAG_VOXEL_LUXE)) {
        float f = v_face_id;
        front = 1.0 - smoothstep(0.30, 0.62, abs(f));
        side = 1.0 - smoothstep(0.38, 0.68, abs(f - 1.0));
        bevel = smoothstep(1.35, 1.70, f);
        float zone_total = max(front + side + bevel, 0.001);
        float y_t = smoothstep(0.05, 0.95, wp.y + 0.5);
        float side_depth = clamp(material.anisotropy.w, 0.65, 1.40);
        vec3 lower = mix(srgb_to_linear_approx(material.base_color.rgb), srgb_to_linear_approx(vec3(1.0, 0.988, 0.940)), 0.34);
        vec3 upper = srgb_to_linear_approx(vec3(1.0, 0.998, 0.965));
        vec3 front_c = mix(lower, upper, y_t) + srgb_to_linear_approx(vec3(1.0, 0.992, 0.920)) * band(y_t - 0.74, 0.11, 0.22) * 0.095;
        float shallow = clamp((1.0 - side_depth) / 0.32, 0.0, 1.0);
        float deep = clamp((side_depth - 1.0) / 0.34, 0.0, 1.0);
        vec3 low = mix(mix(srgb_to_linear_approx(vec3(0.16, 0.28, 0.35)), srgb_to_linear_approx(vec3(0.23, 0.36, 0.43)), shallow),
                       srgb_to_linear_approx(vec3(0.08, 0.19, 0.28)), deep);
        vec3 high = mix(mix(srgb_to_linear_approx(vec3(0.34, 0.48, 0.54)), srgb_to_linear_approx(vec3(0.44, 0.58, 0.64)), shallow),
                        srgb_to_linear_approx(vec3(0.22, 0.38, 0.49)), deep);
        vec3 side_c = mix(low, high, y_t);
        vec3 bevel_c = mix(mix(front_c, srgb_to_linear_approx(vec3(0.72, 0.965, 1.0)), 0.26), srgb_to_linear_approx(vec3(1.0, 1.0, 0.995)),
                           band(y_t - 0.68, 0.12, 0.20) * 0.52);
        base = (front_c * front + side_c * side + bevel_c * bevel) / zone_total;
        rough = (clamp(0.62 * roughness, 0.11, 0.18) * front + mix(0.32, 0.44, clamp((side_depth - 0.65) / 0.75, 0.0, 1.0)) * side +
                 0.052 * bevel) / zone_total;
        vec3 rim = mix(srgb_to_linear_approx(vec3(0.52, 0.92, 1.0)), material.emissive.rgb,
                       smoothstep(0.001, 0.010, luminance(material.emissive.rgb)));
        emission += rim * pow(1.0 - max(dot(N, V), 0.0), 3.0) * (0.20 * bevel + 0.055 * side + 0.018 * front);
    }
    float c = length(dFdx(N)) + length(dFdy(N));
    float ao = 1.0 - 0.35 * smoothstep(0.0, 2.0, c);
    vec3 grunge = mix(vec3(1.0), vec3(0.6, 0.5, 0.35), _fire_noise(wp.xy * 3.0) * c * 0.08);
    base *= ao * grunge;
    if (has(FLAG_MULTI_FACE) && !has(FLAG_VOXEL_LUXE)) {
        if (v_face_id > 0.5 && v_face_id < 1.5) {
            base *= 0.3;
            rough = min(roughness + 0.3, 1.0);
        } else if (v_face_id > 1.5) {
            base *= 1.2;
            rough = max(roughness - 0.1, 0.02);
        }
    }
    if (has(FLAG_FROST)) {
        float progress = fract(time * material.emissive.x);
        float edge = 1.0 - max(dot(N, V), 0.0) + 0.3 * _fire_fbm(wp.xy * 8.0 + vec2(0.05 * time, 0.0));
        float coverage = smoothstep(1.5 * progress - 0.15, 1.5 * progress, edge);
        if (coverage > 0.01) {
            const float e = 0.1;
            vec2 q = wp.xy * 25.0;
            float dx = _fire_noise(q + vec2(e, 0.0)) - _fire_noise(q - vec2(e, 0.0));
            float dy = _fire_noise(q + vec2(0.0, e)) - _fire_noise(q - vec2(0.0, e));
            up_frame(N, T, B);
            base = mix(base, vec3(0.92, 0.95, 1.0), coverage);
            rough = mix(rough, 0.85, coverage);
            N = normalize(mix(N, normalize(N + (T * dx + B * dy) * 0.4), coverage));
        }
    }
    vec3 F0 = mix(vec3(0.04), base, metallic);
    if (material.iridescence.x > 0.0)
        F0 = mix(F0, irid_fresnel(max(dot(N, V), 0.0), material.iridescence.y, material.iridescence.z, F0),
                 clamp(material.iridescence.x, 0.0, 1.0));
    vec3 direct = brdf_direct(N, V, normalize(scene.light0_dir.xyz), base, metallic, rough, F0, v_world_tangent) * scene.light0_color.rgb +
                  brdf_direct(N, V, normalize(scene.light1_dir.xyz), base, metallic, rough, F0, v_world_tangent) * scene.light1_color.rgb +
                  brdf_direct(N, V, normalize(scene.light2_dir.xyz), base, metallic, rough, F0, v_world_tangent) * scene.light2_color.rgb +
                  eval_area_lights(N, V, wp, base, metallic, rough, F0);
    vec3 ambient = mix(scene.ground_color.rgb, scene.sky_color.rgb, N.y * 0.5 + 0.5) * base * (1.0 - metallic);
    vec3 indirect = indirect_specular(N, V, F0, rough);
    vec3 color = direct + ambient + indirect + (has(FLAG_SSS) ? vec3(0.0) : emission);
    if (has(FLAG_VOXEL_LUXE)) {
        float nv = max(dot(N, V), 0.0);
        float fresnel = pow(1.0 - nv, 2.0);
        float gain = (0.62 + 0.28 * side + 0.58 * bevel + 0.24 * fresnel) * max(material.iridescence.w, 0.0);
        float face_softbox = band(wp.y - 0.18, 0.075, 0.20) * band(wp.x + 0.18, 0.62, 0.38) * front * max(N.z, 0.0);
        float bevel_glint = pow(max(dot(N, normalize(vec3(-0.48, 0.74, 0.46))), 0.0), 18.0) * bevel;
        float side_sweep = band(wp.x + 0.34, 0.090, 0.22) * smoothstep(-0.38, 0.46, wp.y) * side;
        float rim = pow(1.0 - nv, 2.2) * (0.38 * bevel + 0.20 * side);
        vec3 highlights = srgb_to_linear_approx(vec3(1.0, 1.0, 0.96)) * 0.16 * face_softbox +
                          srgb_to_linear_approx(vec3(0.82, 0.98, 1.0)) * 0.34 * bevel_glint +
                          srgb_to_linear_approx(vec3(0.30, 0.66, 0.88)) * 0.12 * side_sweep +
                          srgb_to_linear_approx(vec3(0.46, 0.90, 1.0)) * 0.18 * rim;
        vec3 R = rotate_y(reflect(-V, N), 0.35 * scene.ibl.x + 0.18);
        float rough_mask = 1.0 - smoothstep(0.18, 0.58, rough);
        vec3 road = srgb_to_linear_approx(vec3(0.18, 0.27, 0.32));
        vec3 sky = srgb_to_linear_approx(vec3(0.74, 0.86, 0.92));
        vec3 white = srgb_to_linear_approx(vec3(1.0, 1.0, 0.95));
        vec3 env = mix(road, sky, smoothstep(-0.35, 0.75, R.y));
        float broaden = smoothstep(0.08, 0.42, rough);
        float upper_box = mix(band(R.y - 0.53, 0.026, 0.060) * smoothstep(-0.85, -0.10, R.x) * (1.0 - smoothstep(0.42, 0.95, R.x)),
                              band(R.y - 0.47, 0.085, 0.18) * smoothstep(-0.95, -0.20, R.x) * (1.0 - smoothstep(0.50, 1.00, R.x)), broaden);
        float vertical = band(R.x - 0.20, 0.032, 0.10) * smoothstep(-0.05, 0.62, R.y) * (1.0 - smoothstep(0.82, 1.0, R.y));
        float road_band = band(R.y + 0.18, 0.055, 0.11) * smoothstep(-0.95, -0.15, R.x);
        float grazing = band(R.y + 0.34, 0.040, 0.12) * smoothstep(-0.60, 0.35, R.x) * (1.0 - smoothstep(0.62, 0.95, R.x));
        float glint = pow(max(dot(N, normalize(vec3(-0.55, 0.76, 0.34))), 0.0), 20.0);
        float sweep = band(R.x + 0.38, 0.060, 0.16) * smoothstep(-0.45, 0.60, R.y);
        float breakup = 0.88 + 0.12 * smoothstep(0.18, 0.82, fract(2.1 * wp.x + 0.7 * wp.y + 0.35 * wp.z));
        vec3 authored = 0.075 * env + white * upper_box * 0.30 * front + white * vertical * (0.050 * front + 0.16 * bevel) +
                        sky * upper_box * (0.13 * side + 0.56 * bevel) + road * road_band * (0.055 * front + 0.22 * side) +
                        road * grazing * (0.035 * front + 0.18 * side + 0.060 * bevel) +
                        srgb_to_linear_approx(vec3(0.82, 0.98, 1.0)) * glint * bevel * 0.56 +
                        srgb_to_linear_approx(vec3(0.42, 0.76, 0.94)) * sweep * side * 0.28;
        vec3 tint = texture(scene_color_tex, clamp(R.xy * vec2(0.28, -0.22) + vec2(0.5, 0.48), 0.0, 1.0)).rgb;
        float luma = luminance(tint);
        tint = tint / (1.0 + 3.5 * luma) * smoothstep(0.015, 0.10, luma) * (0.018 * front + 0.045 * side + 0.060 * bevel);
        color += highlights + (authored * rough_mask * breakup + tint) * gain;
    }
    // The voxel-luxe digits are solid blocks: a wall seen edge-on (a slanted stroke's side) is not a
    // path through glass, and unbounded it absorbs to black, a dark crack inside the stroke.
    float thickness = scene.anim.z / max(dot(N, V), has(FLAG_VOXEL_LUXE) ? 0.30 : 0.05);
    if (scene.absorption.w > 0.0) color *= exp(-scene.absorption.rgb * thickness * scene.absorption.w);
    if (has(FLAG_SSS)) {
        vec3 s = material.emissive.rgb;
        float wrap = max(0.0, (dot(N, normalize(scene.light0_dir.xyz)) + 0.5) / 1.5);
        color += s * wrap * 0.5 + s * exp(-3.0 * thickness) * 1.5;
    }
    if (has(FLAG_HOLOGRAPHIC)) {
        float hue = fract(2.0 * max(dot(N, V), 0.0) + 0.1 * time);
        color += hsv_to_rgb(hue, 0.6, 1.0) * pow(1.0 - dot(N, V), 3.0) * 1.5;
    }
    float alpha = material.base_color.a;
    if (has(FLAG_GLASS)) alpha = mix(0.15, 1.0, pow(1.0 - max(dot(N, V), 0.0), 3.0));
    alpha *= v_inst_alpha;
    o_velocity = (v_curr_clip.xy / max(v_curr_clip.w, 1e-6) - v_prev_clip.xy / max(v_prev_clip.w, 1e-6)) * 0.5;
    o_color = vec4(color * alpha, alpha);
}
)";

// The outline and shadow passes alone: flat colours, no lighting. Kept apart so that these passes do
// not pay for the shading, which a software rasteriser runs even behind a uniform branch.
constexpr const char* kFlatFragmentBody = R"(
in vec3 v_world_pos;
layout(location = 0) out vec4 o_color;
layout(location = 1) out vec2 o_velocity;
const uint FLAG_VOXEL_LUXE = 16384u;
vec3 srgb_to_linear_approx(vec3 c) { return pow(c, vec3(2.2)); }
void main() {
    o_velocity = vec2(0.0);
    if (scene.outline.w < 1.5) {
        o_color = vec4(scene.outline.rgb, 1.0);
        return;
    }
    vec3 wp = v_world_pos;
    float opacity = scene.shadow.z;
    if ((material.flags & FLAG_VOXEL_LUXE) != 0u) {
        float lower_contact = 1.0 - smoothstep(-0.25, 0.58, wp.y);
        float side_contact = 0.72 + 0.28 * (1.0 - smoothstep(0.38, 1.15, abs(wp.x)));
        float road_reflection = lower_contact * side_contact * 0.12;
        opacity = opacity * (0.36 + 0.64 * lower_contact) * side_contact;
        vec3 rgb = scene.outline.rgb * opacity + srgb_to_linear_approx(vec3(0.42, 0.88, 1.0)) * road_reflection * scene.shadow.z;
        o_color = vec4(rgb, min(opacity + road_reflection * 0.10, 1.0));
    } else {
        o_color = vec4(scene.outline.rgb * opacity, opacity);
    }
}
)";

}  // namespace

// For passes with the flag at 1 or 2: anything below 1.5 is painted as outline, including 0. Its
// shadow formula repeats the one in kFragmentBody, so a change to either must be made in both or
// the shadow will depend on which shader draws it. For voxel-luxe at x = 0, opacity keeps its full
// value at y = -0.25 and falls to 0.36 of it at y = 0.58; beyond |x| = 1.15 a further factor of
// 0.72 applies.
std::string glyph_flat_fragment_shader() { return std::string(kCommon) + kFlatFragmentBody; }

// Pairs with either fragment source. Each call builds a new string, so a caller that needs the
// text repeatedly can keep the result.
std::string glyph_vertex_shader() { return std::string(kCommon) + kVertexBody; }
// Handles all three passes by itself, as its main returns early for outline and shadow; the flat
// source gives the same colours for those two without the lighting code.
std::string glyph_fragment_shader() { return std::string(kCommon) + kFragmentBody; }

}  // namespace kelvo::liquid_text

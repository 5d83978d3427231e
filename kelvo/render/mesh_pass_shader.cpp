// GLSL of the mesh pass. One source; defines pick the stage and the entry: the main vertex stage,
// the shadow vertex stage, the colour-only or colour-and-motion fragment stage.
#include <string_view>

#include "kelvo/engine/shader_assembly.h"
#include "kelvo/render/mesh_render_pass.h"

namespace kelvo::render {
namespace {

// Bindings follow GL binding = 8 x group + binding: the scene block at 8, the shadow map on unit 9,
// the host controls at 16, occlusion on unit 17 and the environment cube on unit 24.
constexpr std::string_view k_source = R"GLSL(
#define MAX_MESH_DIRECTIONAL_LIGHTS 4u
#define MAX_MESH_SPOT_LIGHTS 4u
#define MAX_MESH_POINT_LIGHTS 4u
#define MAX_MESH_RECT_LIGHTS 4u
#define PI 3.14159265

struct DirectionalLight { vec4 direction_intensity; vec4 color; };
struct SpotLight { vec4 position_range; vec4 direction_angles; vec4 color_intensity; };
struct PointLight { vec4 position_radius; vec4 color_intensity; };
struct RectLight { vec4 position_width; vec4 right_height; vec4 up_two_sided; vec4 color_intensity; };

layout(std140, binding = 8) uniform MeshSceneBlock {
    mat4 view_projection;
    mat4 previous_view_projection;
    vec4 camera_position_ibl;
    mat4 shadow_view_projection;
    vec4 shadow_params;
    vec4 ambient_color;
    DirectionalLight directional[4];
    SpotLight spot[4];
    PointLight point[4];
    RectLight rect[4];
    vec4 light_counts;
} mesh_scene;

vec2 safe_ndc(vec4 clip) {
    float w = abs(clip.w) > 0.00001 ? clip.w : 1.0;
    return clip.xy / w;
}

#ifdef KELVO_VERTEX_STAGE
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in float face_id;
layout(location = 3) in vec4 tangent;
layout(location = 4) in vec2 uv;
layout(location = 5) in vec4 model_col0;
layout(location = 6) in vec4 model_col1;
layout(location = 7) in vec4 model_col2;
layout(location = 8) in vec4 model_col3;
layout(location = 9) in vec4 normal_col0;
layout(location = 10) in vec4 normal_col1;
layout(location = 11) in vec4 normal_col2;
layout(location = 12) in vec4 normal_col3;
layout(location = 13) in vec4 color;
layout(location = 14) in vec4 material;
layout(location = 15) in vec4 emissive;

#ifdef MESH_SHADOW_STAGE
void main() {
    mat4 model = mat4(model_col0, model_col1, model_col2, model_col3);
    gl_Position = mesh_scene.shadow_view_projection * model * vec4(position, 1.0);
}
#else
layout(location = 0) out vec4 v_color;
layout(location = 1) out vec2 v_motion;
layout(location = 2) out vec3 v_world_position;
layout(location = 3) out vec3 v_world_normal;
layout(location = 4) out vec4 v_material;
layout(location = 5) out vec4 v_emissive;
layout(location = 6) out vec3 v_local_position;
layout(location = 7) out vec2 v_uv;

void main() {
    mat4 model = mat4(model_col0, model_col1, model_col2, model_col3);
    mat4 normal_matrix = mat4(normal_col0, normal_col1, normal_col2, normal_col3);
    vec4 world = model * vec4(position, 1.0);
    vec4 current = mesh_scene.view_projection * world;
    vec4 previous = mesh_scene.previous_view_projection * world;
    gl_Position = current;
    v_color = color;
    v_material = material;
    v_emissive = emissive;
    v_uv = uv;
    v_world_position = world.xyz;
    v_local_position = position;
    v_world_normal = normalize((normal_matrix * vec4(normal, 0.0)).xyz);
    v_motion = (safe_ndc(current) - safe_ndc(previous)) * 0.5;
}
#endif

#else  // fragment stage

#ifdef MESH_SHADOW_STAGE
void main() {}
#else
layout(binding = 9) uniform sampler2DShadow mesh_shadow_depth;
layout(std140, binding = 16) uniform MeshHostControlsBlock {
    vec4 rim_emission;
    vec4 surface_model;
} host_controls;
layout(binding = 17) uniform sampler2D mesh_occlusion;
layout(binding = 24) uniform samplerCube env_cube;

layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_motion;
layout(location = 2) in vec3 v_world_position;
layout(location = 3) in vec3 v_world_normal;
layout(location = 4) in vec4 v_material;
layout(location = 5) in vec4 v_emissive;
layout(location = 6) in vec3 v_local_position;
layout(location = 7) in vec2 v_uv;

layout(location = 0) out vec4 out_color;
#ifdef MESH_MOTION_OUTPUT
layout(location = 1) out vec2 out_motion;
#endif

float saturate(float x) { return clamp(x, 0.0, 1.0); }
vec3 safe_normalize(vec3 v, vec3 fallback) {
    float l = length(v);
    return l > 0.00001 ? v / l : fallback;
}
float luminance(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
// Defined for any edge order, as the formula t = clamp((x - a) / (b - a)).
float smooth_step(float a, float b, float x) {
    float t = clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
float pow5(float x) { float x2 = x * x; return x2 * x2 * x; }

uint light_count(float c) { return min(uint(max(c, 0.0)), 4u); }

float shadow_visibility(float light_type, float light_index, vec3 world_position) {
    if (abs(mesh_scene.shadow_params.z - light_type) > 0.25 || abs(mesh_scene.shadow_params.w - light_index) > 0.25)
        return 1.0;
    vec4 clip = mesh_scene.shadow_view_projection * vec4(world_position, 1.0);
    if (abs(clip.w) <= 0.00001) return 1.0;
    vec3 ndc = clip.xyz / clip.w;
    if (ndc.x < -1.0 || ndc.x > 1.0 || ndc.y < -1.0 || ndc.y > 1.0 || ndc.z < 0.0 || ndc.z > 1.0) return 1.0;
    vec2 suv = vec2(ndc.x * 0.5 + 0.5, ndc.y * -0.5 + 0.5);
    float reference = clamp(ndc.z - mesh_scene.shadow_params.y, 0.0, 1.0);
    float lit = textureLod(mesh_shadow_depth, vec3(suv, reference), 0.0);
    return mix(1.0 - clamp(mesh_scene.shadow_params.x, 0.0, 1.0), 1.0, lit);
}

vec3 rim_glow(float rim, vec3 emissive) {
    float intensity = saturate(host_controls.rim_emission.w);
    float glow = smooth_step(0.004, 0.18, luminance(emissive));
    return host_controls.rim_emission.rgb * rim * (0.16 + glow * 1.08) * intensity * (0.82 + glow * 0.72);
}

vec3 ggx_direct(vec3 N, vec3 V, vec3 L, vec3 base, float metallic, float roughness) {
    vec3 H = safe_normalize(V + L, N);
    float nl = saturate(dot(N, L));
    float nv = max(0.001, dot(N, V));
    float nh = saturate(dot(N, H));
    float vh = saturate(dot(V, H));
    float a2 = roughness * roughness * roughness * roughness;
    float dd = nh * nh * (a2 - 1.0) + 1.0;
    float D = a2 / max(0.00001, PI * dd * dd);
    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    float G = nv / (nv * (1.0 - k) + k) * nl / max(0.001, nl * (1.0 - k) + k);
    vec3 F0 = mix(vec3(0.04), base, metallic);
    vec3 F = F0 + (vec3(1.0) - F0) * pow5(1.0 - vh);
    vec3 specular = D * G * F / max(0.001, 4.0 * nv * nl);
    vec3 diffuse = (vec3(1.0) - F) * (1.0 - metallic) * base / PI;
    return (diffuse + specular) * nl;
}

float env_levels() { return float(textureQueryLevels(env_cube)); }

vec3 shade_simple() {
    vec3 base = v_color.rgb;
    vec3 N = safe_normalize(v_world_normal, vec3(0.0, 0.0, 1.0));
    vec3 P = v_world_position;
    vec3 color = base * mesh_scene.ambient_color.rgb;
    uint nd = light_count(mesh_scene.light_counts.x);
    for (uint i = 0u; i < nd; ++i) {
        vec3 L = safe_normalize(mesh_scene.directional[i].direction_intensity.xyz, vec3(0.0, 0.0, 1.0));
        color += base * mesh_scene.directional[i].color.rgb * saturate(dot(N, L)) * shadow_visibility(1.0, float(i), P);
    }
    uint ns = light_count(mesh_scene.light_counts.y);
    for (uint i = 0u; i < ns; ++i) {
        SpotLight s = mesh_scene.spot[i];
        vec3 to_light = s.position_range.xyz - P;
        float d = max(length(to_light), 0.0001);
        float range = max(s.position_range.w, 0.0001);
        vec3 L = to_light / d;
        float sc = dot(-L, safe_normalize(s.direction_angles.xyz, vec3(0.0, 0.0, -1.0)));
        float outer = s.direction_angles.w;
        float inner = max(s.color_intensity.w, outer + 0.0001);
        float cone = smooth_step(outer, inner, sc);
        float falloff = saturate(1.0 - d / range);
        color += base * s.color_intensity.rgb * saturate(dot(N, L)) * falloff * falloff * cone * shadow_visibility(2.0, float(i), P);
    }
    uint np = light_count(mesh_scene.light_counts.z);
    for (uint i = 0u; i < np; ++i) {
        PointLight p = mesh_scene.point[i];
        vec3 to_light = p.position_radius.xyz - P;
        float d = max(length(to_light), 0.0001);
        float radius = max(p.position_radius.w, 0.0001);
        vec3 L = to_light / d;
        color += base * p.color_intensity.rgb * saturate(dot(N, L)) / (1.0 + (d / radius) * (d / radius));
    }
    uint nr = light_count(mesh_scene.light_counts.w);
    for (uint i = 0u; i < nr; ++i) {
        RectLight r = mesh_scene.rect[i];
        vec3 to_light = r.position_width.xyz - P;
        float d = max(length(to_light), 0.0001);
        vec3 L = to_light / d;
        float area = max(r.position_width.w * r.right_height.w, 0.0001);
        float attenuation = 1.0 / (1.0 + d * d / area);
        float facing = dot(N, L);
        float nl = r.up_two_sided.w > 0.5 ? abs(facing) : saturate(facing);
        color += base * r.color_intensity.rgb * nl * attenuation;
    }
    float metallic = saturate(v_material.x);
    float roughness = clamp(v_material.y, 0.04, 1.0);
    vec3 V = safe_normalize(mesh_scene.camera_position_ibl.xyz - P, vec3(0.0, 0.0, 1.0));
    float NdotV = saturate(dot(N, V));
    vec3 F0 = mix(vec3(0.04), base, metallic);
    vec3 fresnel = F0 + (vec3(1.0) - F0) * pow5(1.0 - NdotV);
    vec3 rim = rim_glow(pow(1.0 - NdotV, 2.35), v_emissive.rgb);
    vec3 R = reflect(-V, N);
    vec3 env = textureLod(env_cube, R, roughness * (env_levels() - 1.0)).rgb;
    color += env * fresnel * mix(0.42, 1.0, metallic) * mix(1.0, 0.45, roughness);
    return color + v_emissive.rgb + rim;
}

vec3 shade_physical() {
    vec2 cell = floor(v_local_position.xy * vec2(420.0, 2400.0));
    float grain = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    float metallic = saturate(v_material.x);
    vec3 P = v_world_position;
    vec3 N = safe_normalize(v_world_normal + vec3(0.0, grain * 0.022 * metallic, 0.0), vec3(0.0, 0.0, 1.0));
    vec3 V = safe_normalize(mesh_scene.camera_position_ibl.xyz - P, N);
    vec3 base = v_color.rgb * (1.0 + grain * 0.075);
    float roughness = clamp(v_material.y + grain * 0.10 * metallic, 0.08, 1.0);
    float s = textureLod(mesh_occlusion, v_uv, 0.0).r;
    float ao = v_uv.x >= 0.0 ? s * s : 1.0;
    vec3 color = base * (1.0 - metallic) * 0.12 * ao;
    uint nd = light_count(mesh_scene.light_counts.x);
    for (uint i = 0u; i < nd; ++i) {
        vec3 L = safe_normalize(mesh_scene.directional[i].direction_intensity.xyz, N);
        color += ggx_direct(N, V, L, base, metallic, roughness) * mesh_scene.directional[i].color.rgb *
                 shadow_visibility(1.0, float(i), P);
    }
    uint ns = light_count(mesh_scene.light_counts.y);
    for (uint i = 0u; i < ns; ++i) {
        SpotLight sp = mesh_scene.spot[i];
        vec3 delta = sp.position_range.xyz - P;
        float d = max(length(delta), 0.0001);
        vec3 L = delta / d;
        float cone = smooth_step(sp.direction_angles.w, max(sp.color_intensity.w, sp.direction_angles.w + 0.0001),
                                 dot(-L, safe_normalize(sp.direction_angles.xyz, -N)));
        float falloff = saturate(1.0 - d / max(sp.position_range.w, 0.0001));
        color += ggx_direct(N, V, L, base, metallic, roughness) * sp.color_intensity.rgb * falloff * falloff * cone *
                 shadow_visibility(2.0, float(i), P);
    }
    uint np = light_count(mesh_scene.light_counts.z);
    for (uint i = 0u; i < np; ++i) {
        PointLight p = mesh_scene.point[i];
        vec3 delta = p.position_radius.xyz - P;
        float radius = max(p.position_radius.w, 0.0001);
        float attenuation = 1.0 / (1.0 + dot(delta, delta) / (radius * radius));
        color += ggx_direct(N, V, safe_normalize(delta, N), base, metallic, roughness) * p.color_intensity.rgb * attenuation;
    }
    uint nr = light_count(mesh_scene.light_counts.w);
    for (uint i = 0u; i < nr; ++i) {
        RectLight r = mesh_scene.rect[i];
        vec3 delta = r.position_width.xyz - P;
        float area = r.position_width.w * r.right_height.w;
        float attenuation = area / max(0.01, dot(delta, delta));
        color += ggx_direct(N, V, normalize(delta), base, metallic, max(roughness, 0.24)) * r.color_intensity.rgb * attenuation;
    }
    vec3 R = reflect(-V, N);
    vec3 env = textureLod(env_cube, R, roughness * (env_levels() - 1.0)).rgb;
    vec3 F0 = mix(vec3(0.04), base, metallic);
    vec3 fresnel = F0 + (max(vec3(1.0 - roughness), F0) - F0) * pow5(1.0 - saturate(dot(N, V)));
    color += env * fresnel * mix(0.30, 1.0, metallic) * ao;
    color += v_emissive.rgb;
    return color / (vec3(1.0) + color * 0.35);
}

void main() {
    vec3 lit = host_controls.surface_model.x > 0.5 ? shade_physical() : shade_simple();
    out_color = vec4(lit, v_color.a);
#ifdef MESH_MOTION_OUTPUT
    out_motion = v_motion;
#endif
}
#endif
#endif
)GLSL";

}  // namespace

// Composes the same text four times and lets the preprocessor cut out one stage each time.
// KELVO_VERTEX_STAGE chooses between the vertex and fragment halves, and MESH_SHADOW_STAGE chooses
// the shadow entry within either half. As the uniform block stands outside these branches, every
// stage sees the same layout. The main vertex outputs and fragment inputs are declared separately,
// at locations 0 to 7, and must be changed together.
MeshPassSources mesh_pass_sources(bool motion_vectors) {
    // Attributes 5 to 15 are the eleven vec4 of MeshInstance in declaration order, so a change to
    // that struct needs the same change here. The stage multiplies by the model matrix once and
    // projects that world position twice. Normals go through with w = 0, which keeps translation
    // out, and are normalised because the normal matrix carries scale.
    const std::string_view vertex[] = {"#define KELVO_VERTEX_STAGE 1"};
    // Motion is the difference between the current and previous projection of one world position,
    // so it records camera movement but not a mesh's own. Halving turns the clip span of 2 into a
    // span of 1: a shift from 0.2 to 0.3 gives 0.05. A w close to zero is replaced by 1 before the
    // division.
    const std::string_view motion[] = {"#define MESH_MOTION_OUTPUT 1"};
    // Both defines are needed: the first selects the vertex half, the second swaps its main for
    // one that reads only the position and model columns. It projects with shadow_view_projection,
    // the matrix the fragment stage uses for its lookup, so stored and compared depths belong to
    // the same space.
    const std::string_view shadow_vertex[] = {"#define KELVO_VERTEX_STAGE 1", "#define MESH_SHADOW_STAGE 1"};
    // Leaving out the vertex define selects the fragment half, where main is empty: the shadow
    // pass needs depth only, and the shadow vertex stage passes no varyings on.
    const std::string_view shadow_fragment[] = {"#define MESH_SHADOW_STAGE 1"};
    // The scene block has room for four lights of each kind, and its counts arrive as floats. The
    // shader raises negative counts to 0 and caps the rest at 4 before looping, which keeps the
    // loops within the arrays. Raising a MAX_MESH define alone changes nothing, because the array
    // sizes and the cap are written as plain numbers. Whoever fills the block must follow its
    // std140 layout.
    MeshPassSources out;
    // Always writes v_motion, whether or not the fragment stage outputs it, so a single vertex
    // variant serves both fragment variants.
    out.vertex = compose_effect_shader(k_source, {}, vertex);
    // A span of length 0 leaves the define out, and with it the second output; the lighting stays
    // the same. At run time surface_model.x above 0.5 picks the physical shading, otherwise the
    // simple one. Both choose the environment mip as roughness times the last level: with 9
    // levels, roughness 0.5 reads mip 4. Spot cones compare cosines, and the inner one is kept at
    // least 0.0001 above the outer so that smooth_step never divides by zero there.
    out.fragment = compose_effect_shader(k_source, {}, std::span(motion, motion_vectors ? 1 : 0));
    // The depth drawn here serves one light. In the lookup, shadow_params.z names its type (1
    // directional, 2 spot) and w its index, matched within 0.25 because they are floats; other
    // lights, and points outside the map's volume, count as lit. The y component is subtracted
    // from the depth before comparing, so a surface does not shadow itself through rounding. The x
    // component is the strength: at 0.6, a fully blocked point keeps 0.4 of that light.
    out.shadow_vertex = compose_effect_shader(k_source, {}, shadow_vertex);
    // Takes the same MESH_SHADOW_STAGE define as its vertex partner. Without it this would be the
    // full lighting stage, whose inputs the shadow vertex stage does not write.
    out.shadow_fragment = compose_effect_shader(k_source, {}, shadow_fragment);
    // The two shading paths finish differently. The simple one adds the rim glow and returns the
    // sum as it is. The physical one has no rim, and compresses with c / (1 + 0.35 c), so 1
    // becomes about 0.74 and no channel reaches 2.86. Its occlusion is squared, 0.5 giving 0.25,
    // and dims only the ambient and environment terms, not the direct lights; a negative u
    // coordinate switches it off. Alpha passes through from the instance colour in both.
    return out;
}

}  // namespace kelvo::render

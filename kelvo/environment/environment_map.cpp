/*
 * Bakes cubemaps for environment lighting with GL compute shaders, from either a procedural sky or
 * an equirectangular HDR image. Both builders allocate a cube with its mip chain, write level 0
 * face by face, and pass it to a shared prefilter step that fills the rougher levels from level 0
 * and packages texture, view and sampler. A GL context must be current throughout. The sky colour
 * and face layout also exist as CPU functions, so a change to the formulas must be made in both
 * places.
 */
#include "kelvo/environment/environment_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <functional>
#include <limits>

#include "core/half_float.h"
#include "gpu/binding.h"

namespace kelvo::environment {
namespace {

namespace gpu = corvanta::gpu;

// Same curve as the GLSL built-in, so the CPU sky follows the shader. The edges must differ, or
// the division is by zero.
float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Shared by the three shaders: the face layout GL's cube sampling uses.
constexpr const char* kFaceDirection = R"(
vec3 face_direction(uint face, uvec2 texel, float size) {
    float u = (float(texel.x) + 0.5) / size * 2.0 - 1.0;
    float v = (float(texel.y) + 0.5) / size * 2.0 - 1.0;
    vec3 d;
    if (face == 0u) d = vec3(1.0, -v, -u);
    else if (face == 1u) d = vec3(-1.0, -v, u);
    else if (face == 2u) d = vec3(u, 1.0, v);
    else if (face == 3u) d = vec3(u, -1.0, -v);
    else if (face == 4u) d = vec3(u, -v, 1.0);
    else d = vec3(-u, -v, -1.0);
    return normalize(d);
}
)";

// Spare vec4 components carry scalars: sun_dir.w switches the sun on, sun_color.w is its angular
// size, and resolution_face holds the face size and index. The early return discards invocations
// beyond the face, which occur because the dispatch is rounded up to whole 8x8 groups.
constexpr const char* kSkyShader = R"(
layout(local_size_x = 8, local_size_y = 8) in;
layout(std140, binding = 0) uniform SkyUniform {
    vec4 top_color;
    vec4 bottom_color;
    vec4 sun_dir;
    vec4 sun_color;
    vec4 resolution_face;
};
layout(rgba16f, binding = 0) writeonly uniform image2D face_out;
void main() {
    uint R = uint(resolution_face.x);
    uint f = uint(resolution_face.y);
    uvec2 p = gl_GlobalInvocationID.xy;
    if (p.x >= R || p.y >= R) return;
    vec3 d = face_direction(f, p, float(R));
    float t = smoothstep(-0.3, 0.6, d.y);
    vec3 color = mix(bottom_color.rgb, top_color.rgb, t);
    if (sun_dir.w > 0.5) {
        vec3 s = normalize(sun_dir.xyz);
        float a = sun_color.w;
        float c = dot(d, s);
        float inner = smoothstep(cos(1.2 * a), cos(0.2 * a), c);
        float halo = 0.15 * smoothstep(cos(5.0 * a), cos(1.5 * a), c);
        color += sun_color.rgb * (inner + halo);
    }
    imageStore(face_out, ivec2(p), vec4(color, 1.0));
}
)";

// Converts each texel's direction to longitude and latitude, then to image coordinates. +X lands
// at (0.5, 0.5), +Z at u = 0.25, and +Y on the top row, v = 0. The clamp keeps rounding from
// pushing asin out of its domain. Compute shaders have no implicit derivatives, so the level is
// given explicitly.
constexpr const char* kEquirectShader = R"(
layout(local_size_x = 8, local_size_y = 8) in;
layout(std140, binding = 0) uniform EquirectUniform { vec4 params; };
layout(binding = 1) uniform sampler2D source;
layout(rgba16f, binding = 0) writeonly uniform image2D face_out;
const float PI = 3.141592653589793;
void main() {
    uint R = uint(params.x);
    uint f = uint(params.y);
    uvec2 p = gl_GlobalInvocationID.xy;
    if (p.x >= R || p.y >= R) return;
    vec3 d = face_direction(f, p, float(R));
    float lon = atan(d.z, d.x);
    float lat = asin(clamp(d.y, -1.0, 1.0));
    vec2 uv = vec2(0.5 - lon / (2.0 * PI), 0.5 - lat / PI);
    imageStore(face_out, ivec2(p), textureLod(source, uv, 0.0));
}
)";

// Importance-samples the GGX lobe around the texel's direction, taking view and normal as equal.
// Sample points pair i / n with the bit-reversed index, which spreads them evenly. Directions
// below the horizon are dropped, and the sum is divided by the summed cosine weights, so a uniform
// environment keeps its colour at any roughness. The helper axis changes near +Z and -Z, where the
// cross product would vanish.
constexpr const char* kPrefilterShader = R"(
layout(local_size_x = 8, local_size_y = 8) in;
layout(std140, binding = 0) uniform PrefilterUniform { vec4 roughness_pad; uvec4 face_pad; };
layout(binding = 1) uniform samplerCube source;
layout(rgba16f, binding = 0) writeonly uniform image2D face_out;
const float PI = 3.141592653589793;
float radical_inverse(uint bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return float(bits) * 2.3283064365386963e-10;
}
void main() {
    uint E = uint(imageSize(face_out).x);
    uvec2 p = gl_GlobalInvocationID.xy;
    if (p.x >= E || p.y >= E) return;
    vec3 N = face_direction(face_pad.x, p, float(E));
    vec3 V = N;
    float roughness = roughness_pad.x;
    uint n = uint(roughness_pad.z);
    float a = roughness * roughness;
    vec3 up = abs(N.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 T = normalize(cross(up, N));
    vec3 B = cross(N, T);
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (uint i = 0u; i < n; ++i) {
        vec2 xi = vec2(float(i) / float(n), radical_inverse(i));
        float phi = 2.0 * PI * xi.x;
        float cos_t = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
        float sin_t = sqrt(1.0 - cos_t * cos_t);
        vec3 h = vec3(cos(phi) * sin_t, sin(phi) * sin_t, cos_t);
        vec3 H = normalize(T * h.x + B * h.y + N * h.z);
        vec3 L = normalize(2.0 * dot(V, H) * H - V);
        float w = max(dot(N, L), 0.0);
        if (w > 0.0) {
            sum += textureLod(source, L, 0.0).rgb * w;
            total += w;
        }
    }
    vec3 result = total > 0.0 ? sum / total : vec3(0.0);
    imageStore(face_out, ivec2(p), vec4(result, 1.0));
}
)";

// The version line must come first, and face_direction must be defined before the body that calls
// it.
std::string shader(const char* body) { return std::string("#version 450\n") + kFaceDirection + body; }

// A view without a copy: the data must outlive its use. The size is in bytes, not elements.
std::span<const std::uint8_t> bytes_of(const void* data, std::size_t size) {
    return {static_cast<const std::uint8_t*>(data), size};
}

// Rounds up to whole groups of 8, matching local_size in the shaders: 8 gives 1 and 9 gives 2.
std::uint32_t groups(std::uint32_t size) { return (size + 7) / 8; }

// Runs `program` once per face of `level`, writing into that level's face through an image binding.
void dispatch_faces(const gpu::Program& program, const gpu::Texture& cube, std::uint32_t level, std::uint32_t edge,
                    const std::function<void(std::uint32_t)>& per_face) {
    program.use();
    for (std::uint32_t f = 0; f < 6; ++f) {
        // The callback runs before the dispatch because it has to put this face's index into the
        // bound uniform buffer.
        per_face(f);
        // With layered set to GL_FALSE, only layer f is bound, so the shader sees one cube face as
        // an ordinary image2D.
        glBindImageTexture(0, cube.id(), static_cast<GLint>(level), GL_FALSE, static_cast<GLint>(f), GL_WRITE_ONLY, GL_RGBA16F);
        program.dispatch(groups(edge), groups(edge));
    }
}

// Expects level 0 to be filled already. Takes over the cube and hands it on inside the returned
// map.
corvanta::Result<EnvironmentMap> prefilter(std::shared_ptr<gpu::Texture> cube, std::uint32_t face_size, std::uint32_t mip_count) {
    // Mirrors environment_mip_count: faces of 8 texels or less have a single level, so there is
    // nothing to fill and the roughness division by L = 0 is never reached.
    if (face_size >= 9) {
        auto program = gpu::Program::compute("kelvo::environment::ggx_prefilter", shader(kPrefilterShader));
        if (!program) return tl::unexpected(program.error());
        // Only level 0 is read while the higher levels are written.
        auto source = gpu::Texture::create_view(*cube, gpu::TextureKind::Cube, 0, 1, 0, 6, "kelvo::environment::prefilter::src");
        if (!source) return tl::unexpected(source.error());
        auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
        if (!sampler) return tl::unexpected(sampler.error());
        const std::uint32_t L = mip_count - 1;
        for (std::uint32_t k = 1; k <= L; ++k) {
            // For a 128 face with 5 levels, the edges are 64, 32, 16 and 8, with roughness 0.25,
            // 0.5, 0.75 and 1.
            const std::uint32_t edge = std::max(1u, face_size >> k);
            for (std::uint32_t f = 0; f < 6; ++f) {
                // Matches the std140 PrefilterUniform block, one vec4 followed by one uvec4. The
                // shader reads its sample count, 64, from the third float.
                struct {
                    float roughness_pad[4];
                    std::uint32_t face_pad[4];
                } u{{static_cast<float>(k) / static_cast<float>(L), static_cast<float>(face_size), 64.0f, 0.0f}, {f, 0, 0, 0}};
                auto buffer = gpu::Buffer::create(sizeof u, bytes_of(&u, sizeof u), gpu::BufferUsage::Static,
                                                  "kelvo::environment::prefilter::uniform");
                if (!buffer) return tl::unexpected(buffer.error());
                program->use();
                gpu::bind_uniform_buffer(0, *buffer);
                glBindTextureUnit(1, source->id());
                glBindSampler(1, sampler->id());
                glBindImageTexture(0, cube->id(), static_cast<GLint>(k), GL_FALSE, static_cast<GLint>(f), GL_WRITE_ONLY,
                                   GL_RGBA16F);
                program->dispatch(groups(edge), groups(edge));
            }
        }
        // A bound sampler object overrides the parameters of whatever texture is on its unit, so
        // it is removed before other code uses unit 1.
        glBindSampler(1, 0);
    }
    auto view = gpu::Texture::create_view(*cube, gpu::TextureKind::Cube, 0, mip_count, 0, 6, "kelvo::environment::cubemap_view");
    if (!view) return tl::unexpected(view.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    // Replaces the plain linear minification so that lookups between two roughness levels blend
    // them. The LOD limit of 32 lies above any level the cube can have.
    glSamplerParameteri(sampler->id(), GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameterf(sampler->id(), GL_TEXTURE_MAX_LOD, 32.0f);
    glSamplerParameteri(sampler->id(), GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    EnvironmentMap map;
    map.texture = std::move(cube);
    map.view = std::make_shared<gpu::Texture>(std::move(*view));
    map.sampler = std::make_shared<gpu::Sampler>(std::move(*sampler));
    map.face_size = face_size;
    map.mip_count = mip_count;
    return map;
}

// Allocates storage only; the bake passes supply the pixels. Rgba16F has to agree with the
// GL_RGBA16F image bindings and the rgba16f qualifiers in the shaders.
corvanta::Result<std::shared_ptr<gpu::Texture>> make_cube(std::uint32_t face_size, std::uint32_t mip_count) {
    auto cube = gpu::Texture::create_cube(face_size, mip_count, gpu::TextureFormat::Rgba16F, "kelvo::environment::cubemap");
    if (!cube) return tl::unexpected(cube.error());
    return std::make_shared<gpu::Texture>(std::move(*cube));
}

}  // namespace

// Halves until the size is 8 or less, so the chain ends there instead of at 1x1. 128 passes 64, 32
// and 16 to reach 8, giving 5 levels; 8 and below give 1.
std::uint32_t environment_mip_count(std::uint32_t face_size) {
    std::uint32_t count = 1;
    for (std::uint32_t s = face_size; s > 8; s /= 2) ++count;
    return count;
}

// The same level-to-roughness mapping the prefilter bakes with: level 2 of 5 is 0.5. A single
// level returns 0 rather than dividing by zero.
float level_roughness(std::uint32_t level, std::uint32_t mip_count) {
    return mip_count <= 1 ? 0.0f : static_cast<float>(level) / static_cast<float>(mip_count - 1);
}

// CPU counterpart of the shader function with the same signs per face. Half a texel is added to
// reach the centre, so on a face of size 2, x = 0 and x = 1 map to u = -0.5 and 0.5. Coordinates
// may be fractional, size must not be zero, and any face above 4 is treated as -Z.
Vec3 face_direction(std::uint32_t face, float x, float y, std::uint32_t size) {
    const float u = (x + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
    const float v = (y + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
    Vec3 d;
    switch (face) {
        case 0: d = {1, -v, -u}; break;
        case 1: d = {-1, -v, u}; break;
        case 2: d = {u, 1, v}; break;
        case 3: d = {u, -1, -v}; break;
        case 4: d = {u, -v, 1}; break;
        default: d = {-u, -v, -1}; break;
    }
    const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return {d[0] / l, d[1] / l, d[2] / l};
}

// Evaluates the sky shader's formula for one direction, which must already have unit length. At
// the horizon, d[1] = 0 gives 0.3 / 0.9 = 0.33 before smoothing and about 0.26 after, so roughly a
// quarter of the top colour is mixed in.
Vec3 sky_radiance(const SkySettings& sky, Vec3 d) {
    const float t = smoothstep(-0.3f, 0.6f, d[1]);
    Vec3 c;
    for (int i = 0; i < 3; ++i) c[i] = sky.bottom_color[i] + (sky.top_color[i] - sky.bottom_color[i]) * t;
    // A sun without colour is skipped, so its direction may then be zero. Otherwise sun_dir can
    // have any length except zero, since it is divided by its length below.
    if (sky.sun_color[0] + sky.sun_color[1] + sky.sun_color[2] > 0.0f) {
        const auto& s0 = sky.sun_dir;
        const float l = std::sqrt(s0[0] * s0[0] + s0[1] * s0[1] + s0[2] * s0[2]);
        const float a = sky.angular_size;
        const float cs = (d[0] * s0[0] + d[1] * s0[1] + d[2] * s0[2]) / l;
        // Cosine falls as the angle grows, so the wider angle is the lower edge. With a = 0.05,
        // the disc is full within 0.01 radians and gone at 0.06; the halo is full within 0.075 and
        // gone at 0.25, at 15 percent strength.
        const float inner = smoothstep(std::cos(1.2f * a), std::cos(0.2f * a), cs);
        const float halo = 0.15f * smoothstep(std::cos(5.0f * a), std::cos(1.5f * a), cs);
        for (int i = 0; i < 3; ++i) c[i] += sky.sun_color[i] * (inner + halo);
    }
    return c;
}

corvanta::Result<EnvironmentMap> build_sky_environment(const SkySettings& sky) {
    const std::uint32_t mips = environment_mip_count(sky.resolution);
    auto cube = make_cube(sky.resolution, mips);
    if (!cube) return tl::unexpected(cube.error());
    auto program = gpu::Program::compute("kelvo::environment::sky_bake", shader(kSkyShader));
    if (!program) return tl::unexpected(program.error());
    // Same test as in sky_radiance, passed as a float that the shader compares with 0.5.
    const float enabled = sky.sun_color[0] + sky.sun_color[1] + sky.sun_color[2] > 0.0f ? 1.0f : 0.0f;
    // Five vec4 in the order of the SkyUniform block. Element 17 is resolution_face.y, the face
    // index, which changes for each dispatch.
    float u[20] = {sky.top_color[0],
                   sky.top_color[1],
                   sky.top_color[2],
                   0,
                   sky.bottom_color[0],
                   sky.bottom_color[1],
                   sky.bottom_color[2],
                   0,
                   sky.sun_dir[0],
                   sky.sun_dir[1],
                   sky.sun_dir[2],
                   enabled,
                   sky.sun_color[0],
                   sky.sun_color[1],
                   sky.sun_color[2],
                   sky.angular_size,
                   static_cast<float>(sky.resolution),
                   0,
                   0,
                   0};
    auto buffer =
        gpu::Buffer::create(sizeof u, bytes_of(u, sizeof u), gpu::BufferUsage::Dynamic, "kelvo::environment::sky::uniform");
    if (!buffer) return tl::unexpected(buffer.error());
    // The lambda edits u by reference and uploads the whole block again before each face is drawn.
    dispatch_faces(*program, **cube, 0, sky.resolution, [&](std::uint32_t f) {
        u[17] = static_cast<float>(f);
        buffer->update(0, bytes_of(u, sizeof u));
        gpu::bind_uniform_buffer(0, *buffer);
    });
    return prefilter(std::move(*cube), sky.resolution, mips);
}

// Every failure, from decoding to GL object creation, is reduced to its message text. The face
// size is chosen by the caller and does not depend on the image's dimensions.
tl::expected<EnvironmentMap, std::string> equirect_to_cubemap(std::span<const std::uint8_t> hdr_bytes, std::uint32_t face_size) {
    auto img = decode_hdr(hdr_bytes);
    if (!img) return tl::unexpected(img.error().to_string());
    // Widening before the multiplication keeps the texel count from wrapping in 32 bits. Each
    // pixel grows from three floats to four halves to fit the RGBA texture.
    std::vector<std::uint16_t> halves(static_cast<std::size_t>(img->width) * img->height * 4);
    for (std::size_t i = 0, n = static_cast<std::size_t>(img->width) * img->height; i < n; ++i) {
        for (int c = 0; c < 3; ++c) halves[i * 4 + c] = corvanta::float_to_half(img->rgb[i * 3 + c]);
        halves[i * 4 + 3] = 0x3C00;  // 1.0
    }
    const std::uint32_t mips = environment_mip_count(face_size);
    auto src = gpu::Texture::create_2d(img->width, img->height, gpu::TextureFormat::Rgba16F, "kelvo::environment::equirect::src");
    if (!src) return tl::unexpected(src.error().message);
    if (auto up = src->upload(bytes_of(halves.data(), halves.size() * 2)); !up) return tl::unexpected(up.error().message);
    auto cube = make_cube(face_size, mips);
    if (!cube) return tl::unexpected(cube.error().message);
    auto program = gpu::Program::compute("kelvo::environment::equirect_to_cube", shader(kEquirectShader));
    if (!program) return tl::unexpected(program.error().message);
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error().message);
    // Repeat across the seam behind -X; clamp at the poles.
    glSamplerParameteri(sampler->id(), GL_TEXTURE_WRAP_S, GL_REPEAT);
    // Holds the face size, then the face index that the lambda rewrites for each face.
    float params[4] = {static_cast<float>(face_size), 0, 0, 0};
    auto buffer = gpu::Buffer::create(sizeof params, bytes_of(params, sizeof params), gpu::BufferUsage::Dynamic,
                                      "kelvo::environment::equirect::uniform");
    if (!buffer) return tl::unexpected(buffer.error().message);
    dispatch_faces(*program, **cube, 0, face_size, [&](std::uint32_t f) {
        params[1] = static_cast<float>(f);
        buffer->update(0, bytes_of(params, sizeof params));
        gpu::bind_uniform_buffer(0, *buffer);
        glBindTextureUnit(1, src->id());
        glBindSampler(1, sampler->id());
    });
    // Clears the unit before prefilter, which returns without touching it when there is only one
    // level.
    glBindSampler(1, 0);
    auto map = prefilter(std::move(*cube), face_size, mips);
    if (!map) return tl::unexpected(map.error().message);
    // Unwrapped and wrapped again because the two result types carry different errors.
    return *map;
}

}  // namespace kelvo::environment

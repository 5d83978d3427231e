/*
 * Draws one effect texture as a blended quad over whatever framebuffer is bound. create() joins a
 * shared shader head, two shade constants and the body chosen by the encoding into one program;
 * draw() then fills a 32-byte uniform block, sets the GL state the quad depends on and issues six
 * vertices. Framebuffer, viewport and scissor stay the caller's business. Afterwards only the
 * vertex array and the sampler are unbound, so blending stays enabled and depth test and culling
 * stay off for whatever draws next.
 */
#include "compositor/gpu_effects/effect_blit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <string>

namespace corvanta::compositor::gpu_effects {

namespace {

// Corner (0, 0) takes uv (0, 0) and lands on rect_min, the left and top. Texture row 0 therefore
// shows at the top, which matches images rendered under the upper-left clip origin of
// OffscreenScope.
constexpr std::string_view kVertex = R"(#version 450 core
layout(std140, binding = 0) uniform Blit {
    vec2 rect_min;
    vec2 rect_max;
    float opacity;
    float encode_srgb_output;
    float swap_red_blue;
    float shade_reach;
};
layout(location = 0) out vec2 uv;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(0, 1), vec2(1, 0), vec2(1, 1));
    vec2 c = corners[gl_VertexID];
    uv = c;
    gl_Position = vec4(mix(rect_min.x, rect_max.x, c.x), mix(rect_min.y, rect_max.y, c.y), 0.0, 1.0);
}
)";

// The Blit block is declared in both shaders and has to match the float order in draw(): two vec2
// and four floats, which std140 packs into 32 bytes without padding. encode() is the sRGB curve,
// taking linear 0.5 to about 0.735; its max() keeps a negative base out of pow(), where the result
// is undefined.
constexpr std::string_view kFragmentHead = R"(#version 450 core
layout(std140, binding = 0) uniform Blit {
    vec2 rect_min;
    vec2 rect_max;
    float opacity;
    float encode_srgb_output;
    float swap_red_blue;
    float shade_reach;
};
layout(binding = 1) uniform sampler2D source;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;
vec3 encode(vec3 c) {
    vec3 lo = c * 12.92;
    vec3 hi = 1.055 * pow(max(c, vec3(0.0)), vec3(1.0 / 2.4)) - 0.055;
    return mix(hi, lo, vec3(lessThanEqual(c, vec3(0.0031308))));
}
)";

// The gauge: its opacity is already in the target's alpha.
constexpr std::string_view kUnpremultiplied = R"(void main() {
    vec4 s = texture(source, uv);
    if (encode_srgb_output > 0.5 && s.a > 0.0) s.rgb = encode(clamp(s.rgb / s.a, 0.0, 1.0)) * s.a;
    colour = swap_red_blue > 0.5 ? s.bgra : s;
}
)";

// The trail: premultiplied values encoded as they are, then the element opacity.
constexpr std::string_view kAsStored = R"(void main() {
    vec4 s = texture(source, uv);
    float o = clamp(opacity, 0.0, 1.0);
    vec3 rgb = encode_srgb_output > 0.5 ? encode(s.rgb) : s.rgb;
    colour = vec4(clamp(rgb, 0.0, 1.0) * o, s.a * o);
    if (swap_red_blue > 0.5) colour = colour.bgra;
}
)";

// The trail's specks over a dark shade reaching `shade_reach` texels round each, drawn under all
// of them: a speck a pixel or two wide then holds over snow as over a dark road.
constexpr std::string_view kShadedSpecks = R"(void main() {
    vec4 s = texture(source, uv);
    float o = clamp(opacity, 0.0, 1.0);
    vec2 texel = 1.0 / vec2(textureSize(source, 0));
    int r = int(ceil(shade_reach));
    float near = 0.0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (float(dx * dx + dy * dy) <= shade_reach * shade_reach + 0.5)
                near = max(near, texture(source, uv + vec2(dx, dy) * texel).a);
    float shade = kShade * clamp(near / kFullShade, 0.0, 1.0);
    vec3 rgb = encode_srgb_output > 0.5 ? encode(s.rgb) : s.rgb;
    colour = vec4(clamp(rgb, 0.0, 1.0) * o, (s.a + (1.0 - s.a) * shade) * o);
    if (swap_red_blue > 0.5) colour = colour.bgra;
}
)";

std::string_view fragment_body(EffectBlit::Encoding encoding) {
    switch (encoding) {
        case EffectBlit::Encoding::Unpremultiplied: return kUnpremultiplied;
        case EffectBlit::Encoding::AsStored: return kAsStored;
        // The loop visits a square of texels and keeps those within the reach: 1.5 gives r = 2 and
        // a limit of 2.75, so 9 of the 25 count. A strongest nearby alpha of 0.04 is half of 0.08
        // and gives a shade of 0.425.
        case EffectBlit::Encoding::ShadedSpecks: return kShadedSpecks;
    }
    // Reached only by a value outside the enumerators.
    return kAsStored;
}

void delete_vertex_array(gpu::GlName n) { glDeleteVertexArrays(1, &n); }

}  // namespace

// The sRGB formats give 0, and the shader then writes its values unencoded.
float encode_srgb_flag(gpu::Format f) { return f == gpu::Format::Rgba8Unorm || f == gpu::Format::Bgra8Unorm ? 1.0f : 0.0f; }

bool stores_bgra(gpu::Format f) { return f == gpu::Format::Bgra8Unorm || f == gpu::Format::Bgra8UnormSrgb; }

Result<EffectBlit> EffectBlit::create(std::string_view name, Encoding encoding) {
    // The constants go after the head because #version has to come first in the source, and before
    // the body that reads them.
    const std::string fragment =
        std::string(kFragmentHead) +
        fmt::format("const float kShade = {:.4f};\nconst float kFullShade = {:.4f};\n", kSpeckShade, kSpeckFullShade) +
        std::string(fragment_body(encoding));
    auto program = gpu::Program::graphics(name, kVertex, fragment);
    if (!program) return tl::unexpected(program.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    // 32 bytes hold the eight floats of draw(); a new uniform changes this size, both shader
    // blocks and that array together.
    auto uniforms = gpu::Buffer::create(32, {}, gpu::BufferUsage::Dynamic, std::string(name) + "_uniforms");
    if (!uniforms) return tl::unexpected(uniforms.error());
    gpu::GlName vao = 0;
    // The core profile draws nothing without a bound vertex array, even when the shader takes no
    // attributes, so an empty one is kept. It is made after the last step that can fail, so no
    // early return has to delete it.
    glCreateVertexArrays(1, &vao);
    EffectBlit b;
    b.program_ = std::move(*program);
    b.sampler_ = std::move(*sampler);
    b.uniforms_ = std::move(*uniforms);
    b.vertex_array_ = gpu::GlHandle(vao, delete_vertex_array);
    return b;
}

void EffectBlit::draw(const gpu::Texture& source, drawing::PointF rect_min, drawing::PointF rect_max, float opacity,
                      float encode_srgb, bool swap_red_blue, float shade_reach) const {
    draw(source.id(), rect_min, rect_max, opacity, encode_srgb, swap_red_blue, shade_reach);
}

void EffectBlit::draw(gpu::GlName source, drawing::PointF rect_min, drawing::PointF rect_max, float opacity, float encode_srgb,
                      bool swap_red_blue, float shade_reach) const {
    const std::array<float, 8> block{
        rect_min.x, rect_min.y, rect_max.x, rect_max.y, opacity, encode_srgb, swap_red_blue ? 1.0f : 0.0f, shade_reach};
    std::array<std::uint8_t, sizeof(block)> bytes{};
    std::memcpy(bytes.data(), block.data(), sizeof(block));
    // draw() is const to its callers but rewrites the whole block before the quad, so no value
    // carries over from the previous draw.
    const_cast<gpu::Buffer&>(uniforms_).update(0, bytes);
    program_.use();
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniforms_.id());
    // Unit 1 and uniform binding 0 are the numbers written in the shaders' layout qualifiers.
    glBindTextureUnit(1, source);
    glBindSampler(1, sampler_.id());
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Premultiplied blending: a source of 0.3 with alpha 0.4 over 0.5 gives 0.3 + 0.5 * 0.6 = 0.6.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(vertex_array_.get());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    // A bound sampler object overrides the texture's own filtering, so leaving it would affect the
    // next user of unit 1.
    glBindSampler(1, 0);
}

}  // namespace corvanta::compositor::gpu_effects

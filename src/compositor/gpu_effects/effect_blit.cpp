#include "compositor/gpu_effects/effect_blit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <epoxy/gl.h>
#include <string>

namespace corvanta::compositor::gpu_effects {

namespace {

constexpr std::string_view kVertex = R"(#version 450 core
layout(std140, binding = 0) uniform Blit {
    vec2 rect_min;
    vec2 rect_max;
    float opacity;
    float encode_srgb_output;
    float swap_red_blue;
    float pad1;
};
layout(location = 0) out vec2 uv;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(0, 1), vec2(1, 0), vec2(1, 1));
    vec2 c = corners[gl_VertexID];
    uv = c;
    gl_Position = vec4(mix(rect_min.x, rect_max.x, c.x), mix(rect_min.y, rect_max.y, c.y), 0.0, 1.0);
}
)";

constexpr std::string_view kFragmentHead = R"(#version 450 core
layout(std140, binding = 0) uniform Blit {
    vec2 rect_min;
    vec2 rect_max;
    float opacity;
    float encode_srgb_output;
    float swap_red_blue;
    float pad1;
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

void delete_vertex_array(gpu::GlName n) { glDeleteVertexArrays(1, &n); }

}  // namespace

float encode_srgb_flag(gpu::Format f) { return f == gpu::Format::Rgba8Unorm || f == gpu::Format::Bgra8Unorm ? 1.0f : 0.0f; }

bool stores_bgra(gpu::Format f) { return f == gpu::Format::Bgra8Unorm || f == gpu::Format::Bgra8UnormSrgb; }

Result<EffectBlit> EffectBlit::create(std::string_view name, Encoding encoding) {
    const std::string fragment =
        std::string(kFragmentHead) + std::string(encoding == Encoding::Unpremultiplied ? kUnpremultiplied : kAsStored);
    auto program = gpu::Program::graphics(name, kVertex, fragment);
    if (!program) return tl::unexpected(program.error());
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    auto uniforms = gpu::Buffer::create(32, {}, gpu::BufferUsage::Dynamic, std::string(name) + "_uniforms");
    if (!uniforms) return tl::unexpected(uniforms.error());
    gpu::GlName vao = 0;
    glCreateVertexArrays(1, &vao);
    EffectBlit b;
    b.program_ = std::move(*program);
    b.sampler_ = std::move(*sampler);
    b.uniforms_ = std::move(*uniforms);
    b.vertex_array_ = gpu::GlHandle(vao, delete_vertex_array);
    return b;
}

void EffectBlit::draw(const gpu::Texture& source, drawing::PointF rect_min, drawing::PointF rect_max, float opacity,
                      float encode_srgb, bool swap_red_blue) const {
    draw(source.id(), rect_min, rect_max, opacity, encode_srgb, swap_red_blue);
}

void EffectBlit::draw(gpu::GlName source, drawing::PointF rect_min, drawing::PointF rect_max, float opacity, float encode_srgb,
                      bool swap_red_blue) const {
    const std::array<float, 8> block{
        rect_min.x, rect_min.y, rect_max.x, rect_max.y, opacity, encode_srgb, swap_red_blue ? 1.0f : 0.0f, 0.0f};
    std::array<std::uint8_t, sizeof(block)> bytes{};
    std::memcpy(bytes.data(), block.data(), sizeof(block));
    const_cast<gpu::Buffer&>(uniforms_).update(0, bytes);
    program_.use();
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniforms_.id());
    glBindTextureUnit(1, source);
    glBindSampler(1, sampler_.id());
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(vertex_array_.get());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindSampler(1, 0);
}

}  // namespace corvanta::compositor::gpu_effects

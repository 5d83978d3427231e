/*
 * Supplies the video quad's GLSL, taking the vertex and stitching texts from the stitch library
 * and keeping only the plain sampler here.
 */
#include "video/mpv/video_shaders.h"

#include "panoweld/nv12/shader_texts.h"

namespace corvanta::video::mpv {

namespace {
constexpr std::string_view k_plain_fragment = R"(#version 450 core
layout(binding = 0) uniform sampler2D video_texture;
layout(location = 0) in vec2 frag_uv;
layout(location = 0) out vec4 frag_colour;
void main() { frag_colour = texture(video_texture, frag_uv); }
)";
}  // namespace

std::string_view video_vertex() {
    // GLSL wants #version first, hence the prefix; static keeps the returned view valid after the
    // call.
    static const std::string text = "#version 450 core\n" + std::string(panoweld::nv12::video_vertex());
    return text;
}

std::string_view video_plain_fragment() { return k_plain_fragment; }

std::string video_stitch_fragment(std::string_view core) {
    return panoweld::nv12::with_core(core, panoweld::nv12::video_stitch_host());
}

}  // namespace corvanta::video::mpv

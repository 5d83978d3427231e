/*
 * Asks the current GL context for its identity strings and limits and gathers them into one value.
 * The small helpers wrap the raw GL queries so that a failed one yields an empty string or zero,
 * which lets the gathering run straight through without error checks. The renderer string is then
 * matched against known software rasterisers to set the software flag. Nothing is cached, so each
 * query describes whichever context is current on the calling thread.
 */
#include "gpu/adapter.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace corvanta::gpu {

namespace {
std::string gl_string(GLenum name) {
    const auto* s = glGetString(name);
    // glGetString returns null on an error, and building a std::string from null is undefined.
    return s ? reinterpret_cast<const char*>(s) : "";
}
std::uint32_t gl_uint(GLenum name) {
    // GL leaves the output untouched when a query fails, so the initial 0 becomes the answer for
    // an unknown limit.
    GLint v = 0;
    glGetIntegerv(name, &v);
    // Without the clamp, -1 would turn into 4294967295 and pass for a huge limit.
    return v < 0 ? 0u : static_cast<std::uint32_t>(v);
}
std::uint32_t gl_uint_i(GLenum name, GLuint i) {
    GLint v = 0;
    glGetIntegeri_v(name, i, &v);
    return v < 0 ? 0u : static_cast<std::uint32_t>(v);
}
}  // namespace

bool is_software_renderer(const std::string& renderer) {
    std::string r = renderer;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* s : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (r.find(s) != std::string::npos) return true;
    return false;
}

const char* backend_name(Backend backend) {
    switch (backend) {
        case Backend::Gl: return "Gl";
        case Backend::Noop: return "Noop";
        case Backend::Vulkan: return "Vulkan";
        case Backend::Metal: return "Metal";
        case Backend::Dx12: return "Dx12";
        case Backend::BrowserWebGpu: return "BrowserWebGpu";
    }
    return "Gl";
}

AdapterInfo query_adapter() {
    AdapterInfo a;
    a.vendor = gl_string(GL_VENDOR);
    a.renderer = gl_string(GL_RENDERER);
    a.version = gl_string(GL_VERSION);
    a.glsl_version = gl_string(GL_SHADING_LANGUAGE_VERSION);
    glGetIntegerv(GL_MAJOR_VERSION, &a.major);
    glGetIntegerv(GL_MINOR_VERSION, &a.minor);
    a.software = is_software_renderer(a.renderer);
    auto& l = a.limits;
    l.max_texture_size = gl_uint(GL_MAX_TEXTURE_SIZE);
    // Compute limits are indexed per dimension: 0, 1 and 2 are x, y and z.
    for (GLuint i = 0; i < 3; ++i) {
        l.max_compute_work_group_count[i] = gl_uint_i(GL_MAX_COMPUTE_WORK_GROUP_COUNT, i);
        l.max_compute_work_group_size[i] = gl_uint_i(GL_MAX_COMPUTE_WORK_GROUP_SIZE, i);
    }
    l.max_compute_invocations = gl_uint(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS);
    l.max_compute_shared_memory = gl_uint(GL_MAX_COMPUTE_SHARED_MEMORY_SIZE);
    // Read as 64 bits because a 32-bit query could not report a block size above 2147483647 bytes.
    GLint64 ssbo = 0;
    glGetInteger64v(GL_MAX_SHADER_STORAGE_BLOCK_SIZE, &ssbo);
    l.max_storage_buffer_size = ssbo < 0 ? 0 : static_cast<std::uint64_t>(ssbo);
    l.max_uniform_block_size = gl_uint(GL_MAX_UNIFORM_BLOCK_SIZE);
    l.max_image_units = gl_uint(GL_MAX_IMAGE_UNITS);
    l.max_texture_units = gl_uint(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    l.max_uniform_buffer_bindings = gl_uint(GL_MAX_UNIFORM_BUFFER_BINDINGS);
    l.max_storage_buffer_bindings = gl_uint(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS);
    l.max_vertex_storage_blocks = gl_uint(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS);
    l.max_fragment_storage_blocks = gl_uint(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS);
    l.max_color_attachments = gl_uint(GL_MAX_COLOR_ATTACHMENTS);
    l.max_draw_buffers = gl_uint(GL_MAX_DRAW_BUFFERS);
    l.max_label_length = gl_uint(GL_MAX_LABEL_LENGTH);
    l.max_cube_map_size = gl_uint(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    l.max_3d_texture_size = gl_uint(GL_MAX_3D_TEXTURE_SIZE);
    return a;
}

}  // namespace corvanta::gpu

#pragma once
// Facts about the GPU behind the current context, for diagnostics and capability checks.
#include <array>
#include <cstdint>
#include <string>

namespace corvanta::gpu {

// Our GPU layer is OpenGL on every machine; the other names are those capability reports use for
// the back-ends effect recipes list.
enum class Backend : std::uint8_t { Gl, Noop, Vulkan, Metal, Dx12, BrowserWebGpu };

struct AdapterLimits {
    std::uint32_t max_texture_size = 0;
    std::array<std::uint32_t, 3> max_compute_work_group_count{};
    std::array<std::uint32_t, 3> max_compute_work_group_size{};
    std::uint32_t max_compute_invocations = 0;
    std::uint32_t max_compute_shared_memory = 0;
    std::uint64_t max_storage_buffer_size = 0;
    std::uint32_t max_uniform_block_size = 0;
    std::uint32_t max_image_units = 0;
    std::uint32_t max_texture_units = 0;
    std::uint32_t max_uniform_buffer_bindings = 0;
    std::uint32_t max_storage_buffer_bindings = 0;
    std::uint32_t max_vertex_storage_blocks = 0;  // GL guarantees none; vertex-stage storage reads need them
    std::uint32_t max_fragment_storage_blocks = 0;
    std::uint32_t max_color_attachments = 0;
    std::uint32_t max_draw_buffers = 0;
    std::uint32_t max_label_length = 0;
    std::uint32_t max_cube_map_size = 0;
    std::uint32_t max_3d_texture_size = 0;
};

struct AdapterInfo {
    Backend backend = Backend::Gl;
    std::string vendor;
    std::string renderer;
    std::string version;
    std::string glsl_version;
    int major = 0;
    int minor = 0;
    bool software = false;  // llvmpipe, softpipe, swrast: no hardware GPU
    AdapterLimits limits;
};

// Needs a current context.
[[nodiscard]] AdapterInfo query_adapter();

[[nodiscard]] const char* backend_name(Backend backend);

// True for the renderer strings of software rasterisers.
[[nodiscard]] bool is_software_renderer(const std::string& renderer);

}  // namespace corvanta::gpu

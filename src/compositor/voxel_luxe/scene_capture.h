#pragma once
// One process-wide copy of the last presented window frame, taken between ImGui's draw and the
// swap while a voxel-luxe primitive asked for it within the last three presents. Row 0 of the
// copy is the top of the frame, like every Kelvo texture.
#include <cstdint>
#include <memory>
#include <optional>

#include "gpu/resources.h"

namespace corvanta::compositor::voxel_luxe {

struct CapturedScene {
    std::shared_ptr<const gpu::Texture> texture;  // stays alive while any copy of the scene does
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    gpu::TextureFormat format = gpu::TextureFormat::Rgba8;
};

namespace scene_capture {

// Asks for the next three presents to be captured (a store, not an addition).
void request();
// The cached frame, or none (also when the cache is poisoned).
[[nodiscard]] std::optional<CapturedScene> latest();
// Copies the read framebuffer's colour (the back buffer, width x height) into the cache when a
// request is pending; empties the cache once requests stopped. Needs the window's GL context.
void capture_frame(std::uint32_t width, std::uint32_t height, gpu::TextureFormat format);

[[nodiscard]] std::uint64_t pending_captures();
// Tests: empty the cache and the counter; mark the cache as left broken by a failure.
void reset_for_tests();
void poison_for_tests();

}  // namespace scene_capture

}  // namespace corvanta::compositor::voxel_luxe

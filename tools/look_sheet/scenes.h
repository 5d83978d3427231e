#pragma once
// What the look sheet draws: a ride at a busy moment, the default layouts with every element shown,
// the GPU widgets at their default size and the segment overlays with long names, each drawn by the
// export's renderer.
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"

namespace corvanta::tools::look_sheet {

inline constexpr const char* kLookNames[] = {"modern",      "gradient_ring", "segmented_led",  "cyberpunk",
                                             "minimal",     "editorial",     "race_broadcast", "voxel_luxe",
                                             "retro_pixel", "apex",          "anime"};
inline constexpr std::uint8_t kLookCount = 11;

enum class Layout : std::uint8_t { Cycling, Motorsport, NoTelemetry };
inline constexpr const char* kLayoutNames[] = {"cycling", "motorsport", "no_telemetry"};

// Premultiplied R, G, B, A rows, top first.
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A default layout with every element shown, in the look, at that size.
[[nodiscard]] Result<Picture> render_layout(Layout layout, std::uint8_t look, int width, int height);
// The GPU widgets (Apex, flame, voxel-luxe, retro-pixel, heads-up display, Pixel Segment) at their
// default size, each alone in the middle of a frame of that size.
[[nodiscard]] Result<std::vector<Picture>> render_gpu_widgets(int width, int height);
// The middle of the picture, a `fraction` of its width and height.
[[nodiscard]] Picture middle_of(const Picture& p, float fraction);
// The segment banner, progress and result with long names, in the look.
[[nodiscard]] Result<Picture> render_long_segment_names(std::uint8_t look, int width, int height);

}  // namespace corvanta::tools::look_sheet

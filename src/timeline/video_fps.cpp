#include "timeline/video_fps.h"

#include <cmath>
#include <limits>

#include "core/log.h"

namespace corvanta::video::fps {

bool is_valid_fps(double rate) noexcept {
    return std::isfinite(rate) && rate > std::numeric_limits<double>::epsilon();
}

FpsChoice valid_fps_or_fallback(double rate, std::string_view source_label) {
    if (is_valid_fps(rate)) return FpsChoice{rate, std::string(source_label), rate, false};
    log::warn("corvanta::video::fps", "Invalid video FPS; using fallback fps={} source={} fallback_fps={}", rate,
              source_label, fallback_fps);
    return FpsChoice{rate, "fallback_default", fallback_fps, true};
}

}  // namespace corvanta::video::fps

/*
 * Picks a usable frame rate from a plain number or from a stream's two fractions. Both routes
 * apply the same validity test and end in the fallback rate with a logged warning; the last field
 * of the result is true just in that case.
 */
#include "timeline/video_fps.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "core/log.h"

namespace corvanta::timeline::fps {

namespace {
constexpr std::string_view k_log = "corvanta::video::fps";
}

// The finite test refuses NaN and infinity; the epsilon bound refuses zero, negatives and
// vanishingly small rates.
bool is_valid_fps(double rate) noexcept { return std::isfinite(rate) && rate > std::numeric_limits<double>::epsilon(); }

FpsChoice valid_fps_or_fallback(double rate, std::string_view source_label) {
    if (is_valid_fps(rate)) return FpsChoice{rate, std::string(source_label), rate, false};
    log::event(log::Level::Warn, k_log, "Invalid video FPS; using fallback",
               {{"fps", rate}, {"source", source_label}, {"fallback_fps", fallback_fps}});
    // The refused rate stays in the first field, beside the fallback that replaces it.
    return FpsChoice{rate, "fallback_default", fallback_fps, true};
}

namespace {
std::optional<double> usable(const std::optional<StreamRate>& r) {
    // The denominator is checked before dividing, so 0/0 counts as no rate.
    if (!r || r->den <= 0) return std::nullopt;
    const double q = static_cast<double>(r->num) / static_cast<double>(r->den);
    return is_valid_fps(q) ? std::optional(q) : std::nullopt;
}
std::string rate_text(const std::optional<StreamRate>& r) {
    return r ? fmt::format("{}/{}", r->num, r->den) : std::string("none");
}
}  // namespace

FpsChoice fps_from_stream_rates(std::optional<StreamRate> average, std::optional<StreamRate> real_base) {
    // The second rate is a reserve: an average of 0/0 with a base of 25/1 gives 25.
    if (const auto q = usable(average)) return FpsChoice{q, "ffmpeg_avg_frame_rate", *q, false};
    if (const auto q = usable(real_base)) return FpsChoice{q, "ffmpeg_r_frame_rate", *q, false};
    log::event(log::Level::Warn, k_log, "Video metadata did not include a valid FPS; using fallback",
               {{"avg_frame_rate", rate_text(average)}, {"r_frame_rate", rate_text(real_base)}, {"fallback_fps", fallback_fps}});
    return FpsChoice{std::nullopt, "fallback_default", fallback_fps, true};
}

}  // namespace corvanta::timeline::fps

/*
 * Reduces a frame's inputs to an equality key of whole milliseconds and thousandths, so frames
 * whose values truncate alike share a key when their samples and segment fields also match.
 */
#include "compositor/headless/frame_inputs.h"

#include <cmath>
#include <limits>

namespace corvanta::compositor::headless {

std::int64_t key_millis(double seconds) {
    const double v = seconds * 1000.0;
    if (std::isnan(v)) return 0;
    // The literal rounds to 2^63 as a double, one past the largest int64; casting such a value is
    // undefined, so the range is tested before the cast.
    if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Progress 0.5004 and 0.5009 both give 500, so a change that small leaves the key equal.
std::uint32_t key_thousandths(float progress) {
    const double v = static_cast<double>(progress) * 1000.0;
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(v);
}

OverlayCacheKey build_overlay_cache_key(std::optional<double> overlay_time_override, const FrameInputs& inputs) {
    OverlayCacheKey key;
    key.sample = inputs.sample;
    // Without a segment state the fields keep 0, 0 and false, the same key as a hidden state with
    // no segments.
    if (inputs.segment_state) {
        key.active_segments = inputs.segment_state->active_count;
        key.finished_segments = inputs.segment_state->finished_count;
        key.segment_display = inputs.segment_state->display;
    }
    key.timeline_ms = key_millis(inputs.timeline_time);
    key.timing_ms = key_millis(inputs.timing_time);
    key.overlay_ms = key_millis(overlay_time_override.value_or(inputs.timeline_time));
    key.profile_ms = key_millis(inputs.profile_time);
    key.track_ms = key_millis(inputs.ride_clock());
    key.progress_thousandths = key_thousandths(inputs.ride_progress);
    return key;
}

}  // namespace corvanta::compositor::headless

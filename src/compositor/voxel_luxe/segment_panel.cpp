/*
 * Turns one segment entry and a clock time into the panel's texts, bar columns, marquee step and
 * motion. A running entry is measured live from its start time; a completed one shows its stored
 * result through a short exit, and with animations off it shows no panel at all. Both branches
 * only set the shared locals at the top, from which one common tail builds the content.
 */
#include "compositor/voxel_luxe/segment_panel.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/distance_text.h"
#include "core/numeric.h"
#include "text_format/time_text.h"

namespace corvanta::compositor::voxel_luxe {

namespace so = segment_overlay::state;

namespace {

std::uint32_t frames_24(double seconds) {
    const double f = std::floor(seconds * 24.0);
    // NaN has no integer value, so it is caught before the cast and counts as frame 0.
    return std::isnan(f) ? 0u : saturating_cast<std::uint32_t>(f);
}

// Clamped first so a fraction past either end still gives 0 to 56: 0.5 gives 28, 1.3 gives 56.
std::uint32_t columns(double fraction) { return static_cast<std::uint32_t>(std::round(std::clamp(fraction, 0.0, 1.0) * 56.0)); }

}  // namespace

std::string panel_elapsed_text(double seconds) {
    const auto s = std::isfinite(seconds) && seconds > 0.0 ? static_cast<std::uint64_t>(seconds) : 0u;
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

std::optional<std::pair<PixelSegmentPanelContent, float>> pixel_segment_panel_content(const so::SegmentOverlayState& state,
                                                                                      const so::SegmentOverlayEntry& entry,
                                                                                      double now,
                                                                                      std::optional<double> current_distance_m,
                                                                                      bool metric, bool animations) {
    float progress = 0.0f, visibility = 1.0f;
    double shown = 0.0, ghost_time = now;
    std::optional<float> delta;
    PixelSegmentPanelMotion motion;
    if (entry.entering() || entry.active()) {
        const double elapsed = now - entry.start_time;
        const std::uint32_t frame = frames_24(elapsed);
        // Frames 0 to 69: 2.9 s is frame 69 and still intro, 3 s is frame 72 and past it.
        const bool intro = animations && frame < 70;
        const auto [value, p] = state.progress(entry, now, current_distance_m);
        progress = p;
        // In the intro the motion frame brings the panel in, so the state's own value must not dim
        // it too.
        visibility = intro ? 1.0f : value;
        motion = intro ? PixelSegmentPanelMotion{PixelSegmentPanelMotion::Kind::Entering, frame} : PixelSegmentPanelMotion{};
        shown = std::max(elapsed, 0.0);
        delta = state.delta_vs_pr(entry, now, progress);
    } else if (const auto* done = entry.completed(); done && animations) {
        const std::uint32_t frame = frames_24(now - done->finished_at);
        // Frame 35, about 1.46 s after the finish, is the first without a panel.
        if (frame > 34) return std::nullopt;
        progress = 1.0f;
        motion = {PixelSegmentPanelMotion::Kind::Exiting, frame};
        shown = done->result.elapsed;
        delta = done->result.delta_vs_previous_pr;
        // Held at the end time, so the ghost does not run on while the panel leaves.
        ghost_time = entry.end_time;
    } else {
        return std::nullopt;
    }
    const auto ghost = state.ghost_progress(entry, ghost_time);
    PixelSegmentPanelContent c;
    c.name = entry.name;
    const double p = std::clamp(static_cast<double>(progress), 0.0, 1.0);
    c.distance_text = drawing::format_distance(static_cast<float>(progress * entry.distance), metric) + " / " +
                      drawing::format_distance(entry.distance, metric);
    c.you_columns = columns(p);
    if (ghost) c.pr_columns = columns(*ghost);
    c.percent_text = fmt::format("{}%", static_cast<long long>(std::round(p * 100.0)));
    c.elapsed_text = panel_elapsed_text(shown);
    if (delta) c.delta_text = text_format::format_signed_delta(*delta);
    // Twelve steps a second, 2.5 s giving 30; in the exit the time is fixed, so the marquee stands
    // still.
    c.marquee_step = saturating_cast<std::uint64_t>(std::floor(std::max(shown, 0.0) * 12.0));
    c.motion = motion;
    return std::pair{std::move(c), visibility};
}

}  // namespace corvanta::compositor::voxel_luxe

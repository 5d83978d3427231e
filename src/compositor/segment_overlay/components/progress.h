#pragma once
// The looks of the segment progress bar. Every routine draws one active segment into its
// rectangle and keeps nothing between frames.
#include <optional>
#include <string>

#include "compositor/drawing/draw_target.h"
#include "compositor/palettes/accent_palette.h"
#include "compositor/segment_overlay/state.h"

namespace corvanta::compositor::segment_overlay::components::progress {

using drawing::DrawTarget;
using drawing::RectF;
using drawing::Rgba;
using state::SegmentOverlayEntry;

// What the progress element computed for one entry this frame.
struct ProgressValues {
    float alpha = 1.0f;              // animation value x element opacity
    float progress = 0.0f;           // 0..1
    float elapsed = 0.0f;            // seconds since the segment start, never negative
    std::optional<float> pr_delta;   // seconds, negative = ahead
    std::optional<float> kom_delta;  // seconds, negative = ahead
    bool metric = true;
    std::optional<float> ghost;       // the ghost's progress 0..1
    std::optional<float> ghost_time;  // seconds the ghost took to get there (dual bar)
};

// Picks the look by theme type: modern (Modern, Minimal, RetroPixel), gradient, LED, cyberpunk.
// Nothing when alpha <= 0. `gradient_accent` is the per-kind gradient accent, else the global one.
void draw_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config,
                   const SegmentColors& colours, const RectF& rect, const ProgressValues& values, ThemeType type,
                   const Rgba& accent, const Rgba& gradient_accent, const std::optional<drawing::Font>& text_font);

void draw_modern_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config, const RectF& rect,
                          const ProgressValues& values, const Rgba& accent);

// A bar of width w whose colour runs from c1 to c2 in slices, with a round end in the colour at f.
void fill_gradient_bar(DrawTarget& frame, float x, float y, float h, float r, float w, const Rgba& c1, const Rgba& c2, float f,
                       float a);

void draw_dual_bar_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config, const RectF& rect,
                            const ProgressValues& values, const Rgba& accent);

void draw_led_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config,
                       const SegmentColors& colours, const RectF& rect, const ProgressValues& values);
// One LED cell filled to `level` (0..1) over its track.
void draw_led_cell(DrawTarget& frame, float x, float y, float w, float h, float r, float level, const Rgba& colour, float alpha);

void draw_cyberpunk_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config, const RectF& rect,
                             const ProgressValues& values, const std::optional<drawing::Font>& text_font);

void draw_gradient_progress(DrawTarget& frame, const SegmentOverlayEntry& entry, const ProgressConfig& config,
                            const SegmentColors& colours, const RectF& rect, const ProgressValues& values,
                            const drawing::AccentPalette& palette);

// Whole seconds, truncated (negative and NaN as 0): "M:SS" below an hour, "H:MM:SS" from it.
[[nodiscard]] std::string elapsed_text(float seconds);
// "covered / total" with the shared distance text.
[[nodiscard]] std::string distance_pair_text(float progress, float distance, bool metric);

}  // namespace corvanta::compositor::segment_overlay::components::progress

#pragma once
// Text runs as the widgets draw them: line height 1.2, no width limit, the drop shadow that
// Bold Labels adds, and the outline that keeps a plain run legible over bright footage.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

[[nodiscard]] TextRun make_run(std::string content, PointF position, Rgba colour, float size, Font font, HAlign h,
                               VAlign v = VAlign::Center);

// Draws the run twice: a black copy at alpha 0.45 * k moved right and down by 0.06 * size, then
// the run itself. Always draws the shadow; callers decide whether to call it.
void fill_text_with_shadow(DrawTarget& frame, const TextRun& run, float k);

// fill_text_with_shadow when `shadow`, else the run alone.
void draw_run(DrawTarget& frame, const TextRun& run, float k, bool shadow);

// What a run draws under itself. A pale run drawn straight over the footage vanishes over a bright
// scene; a thin dark outline keeps its shape there and shows nothing over dark footage.
enum class Backing : std::uint8_t { None, Shadow, Outline };
// The backing of a look drawn straight over the footage: Bold Labels' shadow, else the outline.
[[nodiscard]] constexpr Backing over_footage(bool bold_labels) { return bold_labels ? Backing::Shadow : Backing::Outline; }

// Strokes the run's glyph outlines in black at alpha 0.45 * k, max(legible_px(2), 0.05 * size) wide
// (2 px at 1080 lines at least), then fills the run: half the stroke lies outside the glyphs.
void fill_text_outlined(DrawTarget& frame, const TextRun& run, float k);
// The width fill_text_outlined strokes a run of that size with.
[[nodiscard]] float text_outline_width(float size);
void draw_run(DrawTarget& frame, const TextRun& run, float k, Backing backing);

// The run moved by half a pixel or less each way, so that its letters as drawn (at their readable
// size) start on whole pixels at their left and top: a thin slant drawn small then crosses the same
// pixels wherever it stands. Not by more: a letter's ink a pixel lower moves what keeps clear of it.
[[nodiscard]] TextRun on_whole_pixels(TextRun run);
// The text as lines that each `fits`, broken at its spaces as few times as it can: first where two
// spaces set its parts apart (a status and its average), then between the words of a part still too
// wide. A word too wide for the room stands on a line alone. The whole text when it fits.
[[nodiscard]] std::vector<std::string> wrapped_lines(std::string_view text, const std::function<bool(const std::string&)>& fits);

// The grade's unit: a slash between two small rings, its strokes under a pixel wide at the least
// size. Raised to it, the readouts lay it on whole pixels: where its slash happened to cross pixel
// edges, its casing left pixels of sky half covered at the slash's ends, and the "%" read at 2.3:1
// over a bright sky on a 720 x 900 file.
inline constexpr std::string_view kGradeUnit = "%";

}  // namespace corvanta::compositor::drawing

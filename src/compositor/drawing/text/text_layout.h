#pragma once
// The one text-run layout rule both frames follow (pinned here so targets and tests agree):
//   line box height = line_height x size;
//   the box's top is at position.y (Top), position.y - height / 2 (Center) or position.y - height (Bottom);
//   baseline = box top + (box height - (ascent + descent)) / 2 + ascent, ascent and descent of the
//   run's primary face at that size;
//   the line starts at position.x (Left, Default), position.x - advance / 2 (Center) or
//   position.x - advance (Right), advance being the shaped width (kerning and, for a tabular run,
//   the font's tabular figures included) plus the run's tracking after each letter but the last.
//   Runs never wrap.
#include <optional>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing::text {

struct TextLayout {
    float left = 0;      // x where the pen starts
    float top = 0;       // top of the line box
    float width = 0;     // shaped advance
    float height = 0;    // line box height
    float baseline = 0;  // y of the baseline
    float ascent = 0;    // primary face, px
    float descent = 0;   // primary face, px (positive)
    int glyph_count = 0;
    int face_count = 0;      // distinct faces used (fallback shows as more than one)
    int missing_glyphs = 0;  // characters no face could draw
};

// None when the run cannot be drawn (non-finite position, size not in (0, 8192]).
std::optional<TextLayout> layout_text(const TextRun& run);

// The box of the ink the run's letters would draw where the run stands (no outline); none when
// it draws nothing.
std::optional<RectF> ink_box(const TextRun& run);

// The height of a capital of the font's primary face, as a fraction of the font size.
float cap_height_em(const Font& font);
// The width of an upright stem of the font's primary face (the narrower of its "l" and "I"), as a
// fraction of the font size.
float stem_em(const Font& font);

}  // namespace corvanta::compositor::drawing::text

#pragma once
// Text runs of the text-themed looks (minimal, editorial, race broadcast): the element's text
// theme and the outline that the theme may put around every run.
#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/minimal_text_theme.h"

namespace corvanta::compositor::drawing {

// The element's text theme, or the default theme when it has none.
[[nodiscard]] const minimal_text::MinimalTextTheme& text_theme_of(const ElementStyleContext& context);

// Draws runs with the theme's outline: when it is on and wider than 0, each run is first stroked
// along its glyph outlines (round caps and joins) and then filled.
class OutlinedText {
public:
    // `width` is the outline's stroke width in pixels; `alpha` scales the outline colour's alpha.
    OutlinedText(DrawTarget& frame, const minimal_text::ResolvedMinimalTextStyle& style, float width, float alpha);
    void operator()(const TextRun& run) const;
    // The same outline with its alpha scaled once more.
    [[nodiscard]] OutlinedText faded(float k) const;

private:
    DrawTarget* frame_;
    bool on_;
    Stroke stroke_;
};

}  // namespace corvanta::compositor::drawing

/*
 * Finds an element's text theme and draws runs with its outline. The outline is settled once, at
 * construction, and used for each run; the object and its faded copies keep a pointer to the
 * frame, which must outlive them.
 */
#include "compositor/widgets/themed_text.h"

namespace corvanta::compositor::drawing {

const minimal_text::MinimalTextTheme& text_theme_of(const ElementStyleContext& context) {
    static const minimal_text::MinimalTextTheme fallback = minimal_text::MinimalTextTheme::make_default();
    return context.text_theme ? *context.text_theme : fallback;
}

OutlinedText::OutlinedText(DrawTarget& frame, const minimal_text::ResolvedMinimalTextStyle& style, float width, float alpha)
    : frame_(&frame),
      on_(style.outline_enabled && style.outline_width > 0.0f),
      stroke_(times_alpha(style.outline_color, alpha), width, LineCap::Round, LineJoin::Round) {}

void OutlinedText::operator()(const TextRun& run) const {
    if (on_) frame_->stroke_text_outlines(run, stroke_);
    frame_->fill_text(run);
}

// Only the outline fades; the caller fades the run's own colour.
OutlinedText OutlinedText::faded(float k) const {
    OutlinedText out = *this;
    out.stroke_.colour.a *= k;
    return out;
}

}  // namespace corvanta::compositor::drawing

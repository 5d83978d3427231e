#include "compositor/drawing/fitted_text.h"

#include <cmath>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/text/text_layout.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

float text_width(std::string_view text, float size, const Font& font) {
    TextRun run;
    run.content = std::string(text);
    run.size = size;
    run.font = font;
    const auto layout = text::layout_text(run);
    return layout ? layout->width : 0.0f;
}

FittedText fit_text(std::string_view text, float size, float width, const Font& font, float min_scale) {
    if (!(width > 0.0f) || !(size > 0.0f)) return {{}, size};
    // Sizes below the element's least are drawn at it, so they are measured at it.
    const float drawn = readable_size(size, font);
    const float full = text_width(text, drawn, font);
    if (full <= width) return {std::string(text), size};
    const float smallest = readable_size(size * std::fmin(std::fmax(min_scale, 0.1f), 1.0f), font);
    // Widths grow with the size in proportion: the size that fits follows from one measure.
    if (full * smallest / drawn <= width) return {std::string(text), drawn * width / full};
    // The longest leading run of characters that fits with the ellipsis.
    std::size_t lo = 0, hi = utf8_scalar_count(text);
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (text_width(utf8_take(text, mid) + "…", smallest, font) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    std::string cut = utf8_take(text, lo);
    // No word ends in a space before the ellipsis.
    while (!cut.empty() && (cut.back() == ' ' || cut.back() == ',' || cut.back() == '-')) cut.pop_back();
    if (cut.empty() && text_width("…", smallest, font) > width) return {{}, smallest};
    return {cut + "…", smallest};
}

}  // namespace corvanta::compositor::drawing

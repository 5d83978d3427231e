#include "compositor/segment_overlay/components/fitted_text.h"

#include <cmath>

#include "compositor/drawing/text/text_layout.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::segment_overlay::components {

float text_width(std::string_view text, float size, const drawing::Font& font) {
    drawing::TextRun run;
    run.content = std::string(text);
    run.size = size;
    run.font = font;
    const auto layout = drawing::text::layout_text(run);
    return layout ? layout->width : 0.0f;
}

FittedText fit_text(std::string_view text, float size, float width, const drawing::Font& font, float min_scale) {
    if (!(width > 0.0f) || !(size > 0.0f)) return {{}, size};
    const float full = text_width(text, size, font);
    if (full <= width) return {std::string(text), size};
    const float smallest = size * std::fmin(std::fmax(min_scale, 0.1f), 1.0f);
    // Widths grow with the size in proportion: the size that fits follows from one measure.
    if (full * smallest / size <= width) return {std::string(text), size * width / full};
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

}  // namespace corvanta::compositor::segment_overlay::components

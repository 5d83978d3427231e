/*
 * Wraps the drawing calls the timeline repeats and formats the numbers and shortened texts of its
 * labels. The drawing helpers build a path or text run and hand it straight to the target, keeping
 * no state. The text helpers count UTF-8 characters rather than bytes, and fitted_label combines
 * them to fit a text into a pixel width.
 */
#include "ui/timeline/paint.h"

#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/path.h"
#include "core/numeric.h"

namespace corvanta::ui::timeline::paint {

using compositor::drawing::Path;
using compositor::drawing::RectF;
using compositor::drawing::Stroke;
using compositor::drawing::TextRun;

void rect(DrawTarget& f, float x, float y, float w, float h, Rgba colour) { f.fill(Path::rectangle({x, y, w, h}), colour); }

void stroke_rect(DrawTarget& f, float x, float y, float w, float h, Rgba colour, float width) {
    f.stroke(Path::rectangle({x, y, w, h}), Stroke(colour, width));
}

void line(DrawTarget& f, float x0, float y0, float x1, float y1, Rgba colour, float width, std::vector<float> dash) {
    Stroke s(colour, width);
    s.dash = std::move(dash);
    f.stroke(Path::line({x0, y0}, {x1, y1}), s);
}

void text(DrawTarget& f, std::string content, float x, float y, float size, Rgba colour, HAlign h, VAlign v) {
    TextRun run;
    run.content = std::move(content);
    run.position = {x, y};
    run.colour = colour;
    run.size = size;
    run.line_height = 1.2f;
    run.h_align = h;
    run.v_align = v;
    f.fill_text(run);
}

std::int64_t short_time_seconds(double seconds) {
    return std::max<std::int64_t>(0, saturating_cast<std::int64_t>(seconds));
}

std::string short_time(double seconds) {
    const std::int64_t s = short_time_seconds(seconds);
    // Examples: 59.9 gives "0:59", 3600 gives "1:00:00" and 3725 gives "1:02:05".
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

namespace {
// One decimal, halves away from zero.
double one_decimal(double v) { return std::round(v * 10.0) / 10.0; }
}  // namespace

std::string signed_seconds(double v) {
    // Rounding beforehand turns 0.25 into 0.3, where the formatter alone would print 0.2.
    const double r = one_decimal(v);
    // A small negative such as -0.04 rounds to negative zero, which would print as "-0.0"; the
    // comparison replaces it with plain zero.
    return fmt::format("{}{:.1f}s", v > 0 ? "+" : "", r == 0 ? 0.0 : r);
}

std::string forced_sign_seconds(double v) {
    const double r = one_decimal(v);
    if (r < 0) return fmt::format("-{:.1f}s", -r);
    return fmt::format("+{:.1f}s", r == 0 ? 0.0 : r);
}

std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character, so counting the others counts characters.
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

std::string first_chars(std::string_view text, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut falls on the first byte of character n + 1, so no multi-byte character is
            // split.
            if (count == n) return std::string(text.substr(0, i));
            ++count;
        }
    }
    return std::string(text);
}

std::string fitted_label(std::string_view text, float w, float cw, float m) {
    const double kf = std::floor(static_cast<double>(w - m) / static_cast<double>(cw));
    // The negated test also rejects NaN, as well as widths too small for one character.
    if (!(kf > 0)) return {};
    // The cap keeps the conversion to an integer defined when the quotient is huge or infinite.
    const auto k = static_cast<std::size_t>(std::fmin(kf, 1e9));
    if (char_count(text) <= k) return std::string(text);
    // With w = 60, cw = 5.5 and m = 8, k is 9, so a 12-character text becomes 6 characters and
    // "...". At k = 3 the dots would leave no room for text.
    if (k <= 3) return {};
    return first_chars(text, k - 3) + "...";
}

}  // namespace corvanta::ui::timeline::paint

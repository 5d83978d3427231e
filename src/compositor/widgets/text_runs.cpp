/*
 * Builds text runs, breaks text into lines and draws runs over a shadow, an outline or nothing.
 * Whatever backs a run is drawn first and the run's own fill last. Line breaking measures nothing
 * itself: it asks the caller's `fits` about each candidate line.
 */
#include "compositor/widgets/text_runs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::drawing {

TextRun make_run(std::string content, PointF position, Rgba colour, float size, Font font, HAlign h, VAlign v) {
    TextRun run;
    run.content = std::move(content);
    run.position = position;
    run.colour = colour;
    run.size = size;
    run.line_height = 1.2f;
    run.font = font;
    run.h_align = h;
    run.v_align = v;
    return run;
}

namespace {

// Empty pieces are dropped, and an odd space stays with the next piece: "a", three spaces, "b"
// split at two spaces gives "a" and " b". The separator must not be empty, or `at` would stop
// advancing.
std::vector<std::string> pieces_of(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find(separator, at), text.size());
        if (end > at) out.emplace_back(text.substr(at, end - at));
        at = end + separator.size();
    }
    return out;
}

// The pieces joined by `separator` into as few lines as fit, in order.
std::vector<std::string> joined_while_fitting(const std::vector<std::string>& pieces, std::string_view separator,
                                              const std::function<bool(const std::string&)>& fits) {
    std::vector<std::string> out;
    for (const auto& p : pieces) {
        // Only the last line can still grow. A piece that starts a line is pushed unmeasured, so a
        // returned line may fail `fits`; wrapped_lines checks for that.
        if (!out.empty())
            if (std::string longer = out.back() + std::string(separator) + p; fits(longer)) {
                out.back() = std::move(longer);
                continue;
            }
        out.push_back(p);
    }
    return out;
}

}  // namespace

// With room for 7 characters, "Tempo  avg 251 W" first parts into "Tempo" and "avg 251 W"; the
// second is 9 long, so its words are joined again into "avg 251" and "W".
std::vector<std::string> wrapped_lines(std::string_view text, const std::function<bool(const std::string&)>& fits) {
    if (fits(std::string(text))) return {std::string(text)};
    std::vector<std::string> out;
    for (const auto& line : joined_while_fitting(pieces_of(text, "  "), "  ", fits)) {
        if (fits(line)) {
            out.push_back(line);
            continue;
        }
        for (auto& word_line : joined_while_fitting(pieces_of(line, " "), " ", fits)) out.push_back(std::move(word_line));
    }
    // Text of nothing but spaces leaves no pieces; it is returned as it came, so callers get at
    // least one line.
    if (out.empty()) out.emplace_back(text);
    return out;
}

void fill_text_with_shadow(DrawTarget& frame, const TextRun& run, float k) {
    TextRun shadow = run;
    shadow.position = {run.position.x + 0.06f * run.size, run.position.y + 0.06f * run.size};
    shadow.colour = {0.0f, 0.0f, 0.0f, k * 0.45f};
    frame.fill_text(shadow);
    frame.fill_text(run);
}

// Where legible_px(2) is 2, the floor holds up to size 40; size 60 gives 3.
float text_outline_width(float size) {
    // The least width is 2 px of a 1080-line frame in proportion to the frame being drawn: a preview
    // drawn smaller is the file's frame scaled down, its small letters kept open.
    return std::max(legible_px(2.0f), 0.05f * size);
}

void fill_text_outlined(DrawTarget& frame, const TextRun& run, float k) {
    // Stroked before the fill: the other way round, the stroke's inner half would cover the
    // letters' edges and thin them.
    frame.stroke_text_outlines(
        run, Stroke({0.0f, 0.0f, 0.0f, 0.45f * k}, text_outline_width(run.size), LineCap::Round, LineJoin::Round));
    frame.fill_text(run);
}

void draw_run(DrawTarget& frame, const TextRun& run, float k, Backing backing) {
    switch (backing) {
        case Backing::Shadow: fill_text_with_shadow(frame, run, k); return;
        case Backing::Outline: fill_text_outlined(frame, run, k); return;
        case Backing::None: frame.fill_text(run); return;
    }
}

TextRun on_whole_pixels(TextRun run) {
    if (const auto ink = readable_ink(run)) {
        run.position.x += std::round(ink->x) - ink->x;
        run.position.y += std::round(ink->y) - ink->y;
    }
    return run;
}

void draw_run(DrawTarget& frame, const TextRun& run, float k, bool shadow) {
    if (shadow)
        fill_text_with_shadow(frame, run, k);
    else
        frame.fill_text(run);
}

}  // namespace corvanta::compositor::drawing

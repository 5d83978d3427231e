#include "compositor/widgets/lap_times.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/fitted_text.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/widgets/lap_formats.h"
#include "compositor/widgets/look_support.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"

namespace corvanta::compositor::drawing::lap_times {
namespace {

constexpr Rgba kBestGreen{0.42f, 0.796f, 0.467f, 1.0f};

// A time in the font's tabular figures: its digits keep their places as it counts.
TextRun time_run(const std::string& time, PointF at, Rgba colour, float size, const Font& font) {
    TextRun run = make_run(time, at, colour, size, font, HAlign::Right, VAlign::Center);
    run.tabular = true;
    return run;
}

// The title's two words a reader's gap apart past their casings: at a small list's size the
// font's space left about 2 px between their inks, and the casings closed it ("LAPTIMES").
std::pair<TextRun, TextRun> title_runs(PointF at, Rgba colour, float size, const Font& font) {
    const TextRun lap = make_run("LAP", at, colour, size, font, HAlign::Left, VAlign::Center);
    TextRun times = make_run("TIMES", at, colour, size, font, HAlign::Left, VAlign::Center);
    times.position.x += readable_width(lap) + word_space(size, font);
    const auto lap_ink = readable_ink(lap), times_ink = readable_ink(times);
    if (lap_ink && times_ink) {
        const float gap = 2.0f * std::fmax(legible_px(Casing{}.reach), 1.25f) + legible_px(4.0f) + 2.0f;
        times.position.x += std::fmax(0.0f, lap_ink->x + lap_ink->w + gap - times_ink->x);
    }
    return {lap, times};
}

void draw_title(DrawTarget& frame, PointF at, Rgba colour, float size, const Font& font) {
    const auto [lap, times] = title_runs(at, colour, size, font);
    frame.fill_text(lap);
    frame.fill_text(times);
}

std::string row_label(const LapRow& row) {
    return row.current ? fmt::format("\u25B8 LAP {}", row.lap_number) : fmt::format("LAP {}", row.lap_number);
}

// The width a list `h` tall needs for its title and rows at the sizes they are drawn at: each
// within the margins (7% of the width either side).
float needed_width(const std::vector<LapRow>& rows, float h, const Font& font) {
    const float U = h / (static_cast<float>(rows.size()) * 0.094f + 0.12f + 0.0564f);
    const float RH = 0.094f * U;
    const float M = readable_size(0.52f * RH, font);
    const auto [lap, times] = title_runs({}, {1, 1, 1, 1}, 0.04f * U, font);
    float widest = times.position.x + readable_width(times);
    for (const auto& row : rows) {
        const float label = text_width(row_label(row), readable_size(0.45f * RH, font), font);
        widest = std::fmax(widest, label + 0.3f * M + readable_width(time_run(format_lap_time(row.time), {}, {1, 1, 1, 1}, M, font)));
    }
    return widest / 0.86f;
}

}  // namespace

std::vector<LapRow> visible_lap_rows(const std::optional<telemetry::LapState>& state, float reference_size,
                                     std::uint16_t max_rows) {
    std::vector<LapRow> rows;
    if (!state) return rows;
    const std::size_t limit = max_rows != 0                                               ? std::min(max_rows, kMaxRowsCap)
                              : (std::isfinite(reference_size) && reference_size != 0.0f) ? 8
                                                                                          : 1;
    const auto best = state->best_lap_number;
    rows.reserve(state->completed_laps.size() + 1);
    for (const auto& lap : state->completed_laps)
        rows.push_back({lap.lap_time, lap.lap_number, best && *best == lap.lap_number, false});
    if (const auto current = current_lap_number(state)) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const LapRow& r) { return r.lap_number == *current; });
        if (it != rows.end())
            it->current = true;
        else
            rows.push_back({state->elapsed_in_lap, *current, false, true});
    }
    if (rows.size() <= limit) return rows;

    auto anchor = std::find_if(rows.begin(), rows.end(), [](const LapRow& r) { return r.current; });
    if (anchor == rows.end()) anchor = std::find_if(rows.begin(), rows.end(), [](const LapRow& r) { return r.best; });
    const std::size_t a = anchor == rows.end() ? rows.size() - 1 : static_cast<std::size_t>(anchor - rows.begin());
    const std::size_t start = std::min(a > limit / 2 ? a - limit / 2 : 0, rows.size() - limit);
    std::vector<LapRow> window(rows.begin() + static_cast<std::ptrdiff_t>(start),
                               rows.begin() + static_cast<std::ptrdiff_t>(start + limit));
    const bool has_best = std::any_of(window.begin(), window.end(), [](const LapRow& r) { return r.best; });
    if (!has_best && best) {
        const auto b = std::find_if(rows.begin(), rows.end(), [](const LapRow& r) { return r.best; });
        if (b != rows.end()) window.front() = {b->time, b->lap_number, true, false};
    }
    return window;
}

void draw_lap_times(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::LapState>& state, float opacity,
                    const ElementStyleContext& style, bool show_panel, std::uint16_t max_rows, bool highlight_current,
                    bool outline) {
    if (!visible_opacity(opacity)) return;
    const auto rows = visible_lap_rows(state, rect.h, max_rows);
    if (rows.empty()) return;
    const float n = static_cast<float>(rows.size());
    const Font font = plain_font(style);
    // A list too small for its title (its least text) to stay legible grows, rows and all, so
    // that raised texts keep to their rows.
    RectF grown = legible_layout(frame, rect, 0.04f * rect.h / (n * 0.094f + 0.12f + 0.0564f), font);
    // It grows down from its title's place, as a list does, while the room holds it: grown about its
    // share of the room, its top rose into what stands above it (the lap count's "/").
    if (const RectF room = layout_room(frame); grown.h > rect.h && rect.y + grown.h <= room.y + room.h)
        grown.y = std::fmax(grown.y, rect.y);
    // A narrow file has no width to spare beside it: the list grows only as wide as its raised
    // texts need, on its side of the frame.
    if (on_narrow_file()) {
        const float w = std::clamp(needed_width(rows, grown.h, font), rect.w, grown.w);
        const RectF room = layout_room(frame);
        if (rect.x + 0.5f * rect.w > room.x + 0.5f * room.w) grown.x += grown.w - w;
        grown.w = w;
    }
    const auto [x, y, w, h] = grown;
    const float U = h / (n * 0.094f + 0.12f + 0.0564f);
    const float RH = 0.094f * U;
    const float P = 0.07f * w;
    const Rgba accent = times_alpha(style.accent_color, opacity);
    const auto white = [&](float a) { return Rgba{1, 1, 1, a * opacity}; };

    draw_table_panel(frame, grown, 0.04f * w, opacity, show_panel, outline);
    draw_title(frame, {x + P, y + 0.06f * U}, white(0.58f), 0.04f * U, font);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LapRow& row = rows[i];
        const float top = y + 0.12f * U + static_cast<float>(i) * RH;
        const float mid = top + RH / 2;
        if (highlight_current && row.current) frame.fill(rect_path(x + 0.4f * P, top, w - 0.8f * P, RH), white(0.1f));

        const std::string time = format_lap_time(row.time);
        const Rgba colour = time == "--"  ? white(0.58f)
                            : row.current ? accent
                            : row.best    ? times_alpha(kBestGreen, opacity)
                                          : white(0.95f);
        // Advances follow the size the time is drawn at, which a small list raises to stay legible.
        const float M = readable_size(0.52f * RH, font);
        const TextRun time_text = time_run(time, {0.0f, mid}, colour, M, font);
        const float time_width = readable_width(time_text);
        // Raised texts may not fit the row between the margins: the margins give way first, down
        // to the highlight's inset, then the label is cut; the time is never touched.
        const std::string label = row_label(row);
        const float label_size = 0.45f * RH;
        const float gap = 0.3f * M;
        const float needed = text_width(label, readable_size(label_size, font), font) + gap + time_width;
        const float least_margin = 0.4f * P + 0.1f * M;
        const float margin = std::fmax(std::fmin(P, (w - needed) / 2), least_margin);
        const auto fitted = fit_text(label, label_size, w - 2 * margin - gap - time_width, font, 1.0f);
        draw_text(frame, fitted.text, x + margin, mid, row.current ? accent : white(0.62f), fitted.size, font, HAlign::Left,
                  VAlign::Center);
        TextRun right = time_text;
        right.position.x = x + w - margin;
        frame.fill_text(right);
    }
}

std::optional<std::pair<float, float>> natural_size(float t, float width_divisor, float height_divisor,
                                                    const std::optional<telemetry::LapState>& state, std::uint16_t max_rows) {
    const auto rows = visible_lap_rows(state, t, max_rows);
    if (rows.empty()) return std::nullopt;
    const float RH = 0.094f * t;
    // Both callers measure in frame heights (the frame's aspect and 1 as divisors): a small list
    // draws its texts raised to the least legible size of such a frame, and its rows must hold them.
    const float least = overlay_legibility({width_divisor, height_divisor}, 1.0f).least_cap_height;
    const float em = text::cap_height_em(Font{});
    const float least_size = em > 0.0f ? least / em : 0.0f;
    const float label_size = std::fmax(0.45f * RH, least_size), time_size = std::fmax(0.52f * RH, least_size);
    float widest = 0.0f;
    for (const auto& row : rows) {
        const float label = text_width(row_label(row), label_size);
        TextRun time_text = time_run(format_lap_time(row.time), {}, {1, 1, 1, 1}, time_size, Font{});
        const auto laid = text::layout_text(time_text);
        const float time = laid ? laid->width : 0.0f;
        widest = std::fmax(widest, label + 1.4f * RH + time);
    }
    const float width = std::fmax(0.04f * t * 9.0f * 0.56f, widest) / 0.86f;
    const float height = static_cast<float>(rows.size()) * RH + 0.12f * t + 0.6f * RH;
    return std::pair{width / width_divisor, height / height_divisor};
}

}  // namespace corvanta::compositor::drawing::lap_times

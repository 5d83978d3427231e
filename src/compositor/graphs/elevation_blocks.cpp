// The cyberpunk and segmented-LED elevation looks: bars and LED cells sampled across the view.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/graphs/elevation_graph.h"
#include "compositor/graphs/elevation_profile.h"
#include "compositor/graphs/elevation_windowing.h"
#include "compositor/graphs/led_cells.h"
#include "compositor/palettes/palette_table.h"
#include "compositor/widgets/cyberpunk_segments.h"
#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing::elevation {

Rgba cyberpunk_colour(const ElementStyleContext& context, float t, Rgba for_default) {
    const auto& palette = palette_by_id(context.palette_id);
    if (palette.id == "default") return for_default;
    if (palette.stops.empty()) return {0, 0, 0, 0};
    return palette.color_at(t, 1.0f);
}

namespace {

// Growth a panel takes to fit its texts, never past the frame.
float within_frame(const DrawTarget& frame, const RectF& rect, float grow) {
    return std::fmin(std::fmax(grow, 1.0f), growth_limit(frame, rect));
}

// The reading and the title at the foot of a cyberpunk panel laid out in `rect`.
struct CaptionRow {
    std::optional<TextRun> value, unit;
    TextRun title;
    float reading_right = 0.0f;  // where the reading ends, its unit included
    float gap = 0.0f;            // the least room kept between reading and title
    float raised = 0.0f;         // the caption size as drawn
    float lift = 0.0f;           // how far the row stands above its laid-out line
};

// Raised further than the panel was laid out for (a 720p upright file), the row's ink reached the
// panel's foot: it stands 3 px at 1080 lines clear of it.
void keep_off_foot(CaptionRow& row, const RectF& rect) {
    float bottom = -INFINITY;
    for (const TextRun* t : {&row.title, row.value ? &*row.value : nullptr, row.unit ? &*row.unit : nullptr})
        if (t)
            if (const auto ink = readable_ink(*t)) bottom = std::fmax(bottom, ink->y + ink->h);
    row.lift = std::fmax(bottom + legible_px(3.0f) - (rect.y + rect.h), 0.0f);
    if (!(row.lift > 0.0f)) return;
    row.title.position.y -= row.lift;
    if (row.value) row.value->position.y -= row.lift;
    if (row.unit) row.unit->position.y -= row.lift;
}

CaptionRow cyberpunk_caption_row(const ElevationLook& a, const RectF& rect, const Font& font) {
    const auto [x, y, w, h] = rect;
    const float o = a.opacity, x0 = x + 0.03f * w;
    const float caption = 0.15f * h, raised = readable_size(caption, font);
    CaptionRow row{
        std::nullopt,
        std::nullopt,
        make_run("ELEVATION", {x + 0.97f * w, y + 0.92f * h}, {0.6f, 0.6f, 0.6f, 0.8f * o}, 0.1f * h, font, HAlign::Right),
        x0,
        std::fmax(2.0f, 0.3f * raised),
        raised};
    if (!a.line || a.line->points.size() < 2 || !a.sample || !a.sample->elevation_m) {
        keep_off_foot(row, rect);
        return row;
    }
    const double v = *a.sample->elevation_m * (a.imperial ? 3.28084 : 1.0);
    const std::string number = std::to_string(round_half_away_i64(v));
    const float s1 = 0.15f * h;
    row.value = make_run(number, {x0, y + 0.92f * h}, {1, 1, 1, o}, s1, font, HAlign::Left);
    // The unit a word's space after the value as drawn.
    const float unit_x = x0 + readable_width(*row.value) + word_space(0.1f * h, font);
    row.unit =
        make_run(a.imperial ? "ft" : "m", {unit_x, y + 0.92f * h}, {0.6f, 0.6f, 0.6f, 0.8f * o}, 0.1f * h, font, HAlign::Left);
    row.reading_right = unit_x + readable_width(*row.unit);
    keep_off_foot(row, rect);
    return row;
}

}  // namespace

void draw_cyberpunk(DrawTarget& frame, const ElevationLook& given) {
    const Font font = cyberpunk_font(*given.context);
    // A panel too narrow for its reading and title side by side, once drawn larger to stay
    // legible, grows where it stands until both fit whole.
    ElevationLook a = given;
    const float grow = settled_growth([&](float g) {
        const RectF r = grown_within(frame, given.rect, g);
        const CaptionRow row = cyberpunk_caption_row(given, r, font);
        const float need = row.reading_right + row.gap + readable_width(row.title) - (r.x + 0.03f * r.w);
        return g * need / (0.94f * r.w);
    });
    const float capped = within_frame(frame, given.rect, grow);
    a.rect = grown_within(frame, given.rect, capped);
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity;
    if (a.dark_background) frame.fill(Path::rectangle(a.rect), {0, 0, 0, 0.55f * o});
    const float bw = std::fmax(0.05f * h, 2.0f), pitch = bw + std::fmax(0.035f * h, 1.5f);
    const float q = 0.94f * w / pitch;
    const int n = std::max(1, std::isnan(q) || q < 0.0f ? 0 : saturating_cast<std::int32_t>(std::floor(q)));
    // The bars stand above the caption row; a value drawn larger to stay legible lifts their foot
    // rather than being drawn over them.
    CaptionRow row = cyberpunk_caption_row(a, a.rect, font);
    const float caption = 0.15f * h, raised = readable_size(caption, font);
    const float foot =
        raised > caption ? std::fmin(0.78f * h, 0.92f * h - row.lift - readable_cap_height(caption, font) - 2.0f) : 0.78f * h;
    const float base = y + foot, span = raised > caption ? foot - 0.13f * h : 0.65f * h, x0 = x + 0.03f * w, g = 0.06f * h;
    const Rgba played = cyberpunk_colour(*a.context, 0.25f, {0.722f, 0.714f, 0.69f, 1.0f});
    const Rgba current = cyberpunk_colour(*a.context, 0.85f, {0.769f, 0.314f, 0.188f, 1.0f});
    // A panel already as large as the frame allows keeps its reading whole: the title shortens,
    // and gives way when even that would run over the reading.
    std::optional<TextRun> title = row.title;
    if (capped < grow && row.value) {
        const auto clear = [&](const TextRun& t) { return row.reading_right + row.gap <= t.position.x - readable_width(t); };
        if (!clear(*title)) title->content = "ELEV";
        if (!clear(*title)) title.reset();
    }
    if (a.line && a.line->points.size() >= 2) {
        const float pivot = windowing::sample_at(*a.line, a.playhead);
        const float kf = std::floor(a.playhead * static_cast<float>(n));
        const std::int32_t k = kf < 0.0f ? 0 : saturating_cast<std::int32_t>(kf);
        for (int i = 0; i < n; ++i) {
            const float v = windowing::sample_at(*a.line, static_cast<float>(i) / static_cast<float>(n));
            const float bar = std::fmax(g + scaled_height(v, pivot, a.scale) * (span - g), g);
            const float left = x0 + static_cast<float>(i) * pitch;
            // The profile ahead is hollow: the look's faint white alone sank into the plate over snow.
            if (!(a.playhead > 0.0f) || i > k) {
                draw_unlit_cyberpunk_bar(frame, {left, base - bar, bw, bar}, o);
                continue;
            }
            Rgba c = i < k ? played : current;
            c.a *= o;
            frame.fill(zone_bar_path(left, base - bar, bw, base), c);
        }
        if (row.value) frame.fill_text(*row.value);
        if (row.unit) frame.fill_text(*row.unit);
    } else {
        static const ElementStyleContext builtin = make_default_named_config().context;
        draw_centered_message(frame, a.rect, "NO DATA", o, builtin);
    }
    if (title) frame.fill_text(*title);
}

void draw_segmented_led(DrawTarget& frame, const ElevationLook& given) {
    const Font mono{GenericFamily::Monospace, FontWeight::Bold, FontStyle::Normal};
    const auto title_at = [&](const RectF& r) {
        const float pad = 0.06f * r.w;
        return make_run("ELEV", {r.x + pad, r.y + 0.8f * pad}, {0.7f, 0.7f, 0.7f, given.opacity}, 0.1f * r.h, mono, HAlign::Left,
                        VAlign::Top);
    };
    const auto reading_at = [&](const RectF& r) -> std::optional<TextRun> {
        if (!(given.playhead > 0.0f) || !given.sample || !given.sample->elevation_m) return std::nullopt;
        const float pad = 0.06f * r.w;
        const double shown = *given.sample->elevation_m * (given.imperial ? 3.28084 : 1.0);
        return make_run(fixed(shown, 0) + (given.imperial ? "ft" : "m"), {r.x + r.w - pad, r.y + 0.8f * pad},
                        {1, 1, 1, given.opacity}, 0.12f * r.h, mono, HAlign::Right, VAlign::Top);
    };
    // A panel too narrow for its title and reading side by side, once drawn larger to stay
    // legible, grows where it stands until both fit whole.
    ElevationLook a = given;
    float wanted = 1.0f, capped = 1.0f;
    if (given.line && given.line->points.size() >= 2) {
        wanted = settled_growth([&](float g) {
            const RectF r = grown_within(frame, given.rect, g);
            const auto reading = reading_at(r);
            if (!reading) return 1.0f;
            const float raised = readable_size(0.12f * r.h, mono);
            return g * (readable_width(title_at(r)) + readable_width(*reading) + 0.5f * raised) / (r.w - 0.12f * r.w);
        });
        capped = within_frame(frame, given.rect, wanted);
        a.rect = grown_within(frame, given.rect, capped);
    }
    const auto [x, y, w, h] = a.rect;
    const float o = a.opacity, pad = 0.06f * w;
    draw_led_panel(frame, a.rect, o);
    const TextRun title = title_at(a.rect);
    if (!a.line || a.line->points.size() < 2) {
        frame.fill_text(title);
        return draw_centered_message(frame, a.rect, "NO DATA", o, *a.context);
    }
    const std::optional<TextRun> reading = reading_at(a.rect);
    const float cur = windowing::sample_at(*a.line, a.playhead);
    // The cells stand below the caption row; a caption drawn larger to stay legible pushes them
    // down rather than being drawn over them.
    const float caption = 0.12f * h, raised = readable_size(caption, mono);
    const float head = std::fmax(1.5f * pad, 0.8f * pad + 1.15f * std::fmax(raised, caption) + legible_px(3.0f));
    // A panel already as large as the frame allows keeps its reading whole and leaves out the title
    // it would run over.
    const bool crowded =
        capped < wanted && reading &&
        title.position.x + readable_width(title) + 0.5f * raised > reading->position.x - readable_width(*reading);
    if (!crowded) frame.fill_text(title);
    const float A = (h - head) / 8.0f, c = (w - 2.0f * pad) / 30.0f;
    std::optional<std::int32_t> current;
    if (a.playhead > 0.0f) current = floor_sat_i32(30.0f * a.playhead);
    const float C = 0.008f * h;
    for (int i = 0; i < 30; ++i) {
        const float v = windowing::sample_at(*a.line, static_cast<float>(i) / 30.0f);
        const float e = cur + (v - cur) * a.scale;
        const int lit = std::isnan(e) ? 0 : static_cast<int>(std::ceil(std::fmin(std::fmax(e, 0.0f), 1.0f) * 8.0f));
        const bool is_current = current && *current == i;
        const float left = x + pad + static_cast<float>(i) * c;
        for (int j = 0; j < 8; ++j) {
            const float top = y + h - static_cast<float>(j + 1) * A;
            const RectF cell{left, top, 0.8f * c, 0.85f * A};
            if (is_current) {
                fill_playhead_cell(frame, cell, j < lit, C, o);
                continue;
            }
            Rgba colour;
            if (j >= lit) {
                colour = {0.15f, 0.15f, 0.18f, 0.7f * o};
            } else {
                const float band = static_cast<float>(j) / 8.0f;
                colour = band < 0.5f ? Rgba{0.2f, 0.8f, 0.3f, 0.7f * o}
                                     : (band < 0.75f ? Rgba{0.9f, 0.8f, 0.2f, 0.7f * o} : Rgba{0.9f, 0.3f, 0.2f, 0.7f * o});
            }
            frame.fill(Path::rectangle(cell), colour);
        }
    }
    if (reading) frame.fill_text(*reading);
}

}  // namespace corvanta::compositor::drawing::elevation

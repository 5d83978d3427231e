#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/segment_shapes.h"
#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/look_helpers.h"
#include "compositor/segment_overlay/components/progress.h"
#include "compositor/segment_overlay/components/result.h"
#include "text_format/time_text.h"

namespace corvanta::compositor::segment_overlay::components::result::cyberpunk {

using drawing::HAlign;
using drawing::VAlign;

namespace {
constexpr Rgba kOrange = rgb(1.0f, 0.42f, 0.165f, 1);
constexpr Rgba kGold = rgb(1.0f, 0.843f, 0.0f, 1);
constexpr Rgba kGreen = rgb(0.188f, 0.82f, 0.345f, 1);
constexpr Rgba kRed = rgb(1.0f, 0.271f, 0.227f, 1);

// Half away from zero; negative and NaN give 0, huge values saturate.
std::int64_t count_of(float v) {
    const float r = std::round(v);
    if (!(r > 0.0f)) return 0;
    return r >= 1.0e9f ? 1'000'000'000 : static_cast<std::int64_t>(r);
}

Rgba band_colour(float grade) {
    const float a = std::fabs(grade);
    if (grade < -0.5f) return rgb(0.4f, 0.83f, 0.88f, 1);
    if (a < 3.0f) return rgb(0.7f, 0.7f, 0.7f, 1);
    if (a < 6.0f) {
        const float u = (a - 3.0f) / 3.0f;
        return rgb(0.86f + 0.14f * u, 0.78f - 0.12f * u, 0.31f - 0.12f * u, 1);
    }
    if (a < 10.0f) {
        const float u = (a - 6.0f) / 4.0f;
        return rgb(1.0f, 0.55f - 0.2f * u, 0.165f - 0.04f * u, 1);
    }
    const float u = std::fmin((a - 10.0f) / 8.0f, 1.0f);
    return rgb(1.0f, 0.27f - 0.12f * u, 0.23f - 0.08f * u, 1);
}

void draw_bar(DrawTarget& frame, const StatBar& bar, float xi, float y, float s, std::int64_t n, float a) {
    if (n <= 0) return;
    const float h = bar.kind == StatBar::Kind::Gradient ? 6.0f * s : 6.0f;
    const auto cell = [&](std::int64_t k, const Rgba& c) {
        frame.fill(drawing::rect_path(xi + 6.0f * s * static_cast<float>(k), y, 4.0f * s, h), c);
    };
    const Rgba unlit = rgb(1, 1, 1, 0.12f * a);
    switch (bar.kind) {
        case StatBar::Kind::Comparison: {
            const float v = bar.value;
            const float r = bar.reference;
            if (!(v > 0.0f) && !(r > 0.0f)) return;
            const float m = 1.15f * (std::isnan(v) ? r : std::fmax(v, r));
            if (!(m > 0.0f)) return;
            const auto lit = count_of(v / m * static_cast<float>(n));
            for (std::int64_t k = 0; k < n; ++k) cell(k, k < lit ? with_alpha(kOrange, 0.7f * a) : unlit);
            const auto t = count_of(r / m * static_cast<float>(n));
            if (t >= 1 && t <= n)
                frame.fill(drawing::rect_path(xi + 6.0f * s * static_cast<float>(t - 1) + 4.0f * s, y - 2.0f, 1.5f, 10.0f),
                           rgb(1, 1, 1, 0.55f * a));
            return;
        }
        case StatBar::Kind::Gradient: {
            const auto lit = count_of(std::fmin(std::fabs(bar.value) / 15.0f, 1.0f) * static_cast<float>(n));
            const Rgba band = band_colour(bar.value);
            for (std::int64_t k = 0; k < n; ++k)
                cell(k,
                     k < lit ? with_alpha(band, (static_cast<float>(k + 1) / static_cast<float>(lit) * 0.3f + 0.6f) * a) : unlit);
            return;
        }
        case StatBar::Kind::Fraction: {
            const float f = std::isnan(bar.value) ? 0.0f : std::clamp(bar.value, 0.0f, 1.0f);
            const auto lit = count_of(f * static_cast<float>(n));
            for (std::int64_t k = 0; k < n; ++k)
                cell(k, k < lit ? with_alpha(kOrange, (static_cast<float>(k + 1) / static_cast<float>(n) * 0.4f + 0.5f) * a)
                                : unlit);
            return;
        }
    }
}
}  // namespace

std::vector<CyberpunkStat> build_stat_columns(const SegmentOverlayEntry& entry, const SegmentResult& result) {
    std::vector<CyberpunkStat> out;
    if (result.comparison) {
        const float current = result.comparison->power.first.value_or(0.0f);
        const float previous = result.comparison->power.second.value_or(0.0f);
        out.push_back({fmt::format("{:.0f}", current),
                       fmt::format("PR: {:.0f}W", previous),
                       "POWER",
                       "W",
                       {StatBar::Kind::Comparison, current, previous}});
    } else {
        out.push_back({"\u2014", "", "POWER", "W", {StatBar::Kind::Comparison, 0.0f, 0.0f}});
    }
    const float g = entry.average_grade;
    out.push_back({fmt::format("{}{:.1f}", g > 0.0f ? "+" : "", g),
                   fmt::format("max: {:.1f}%", entry.maximum_grade),
                   "GRADIENT",
                   "%",
                   {StatBar::Kind::Gradient, g, 0.0f}});
    const float gain = std::fabs(g) * entry.distance / 100.0f;
    out.push_back({fmt::format("{:.0f}", gain * 3.28084f),
                   fmt::format("{:.0f}m", gain),
                   "ELEV GAIN",
                   "FT",
                   {StatBar::Kind::Fraction, std::fmin(gain / 500.0f, 1.0f), 0.0f}});
    return out;
}

RectF fit_card(const RectF& rect) {
    const auto [x0, y0, w0, h0] = rect;
    const bool wide = w0 / h0 > 1.75f;
    const float w = wide ? 1.75f * h0 : w0;
    const float h = wide ? h0 : w0 / 1.75f;
    return {x0 + (w0 - w) / 2.0f, y0 + (h0 - h) / 2.0f, w, h};
}

void draw_dashed_line(DrawTarget& frame, float x, float y, float length, float s, float a, const Rgba& colour) {
    const float period = 8.0f * s;
    if (!(period > 0.0f)) return;
    const auto n = count_of(std::floor(length / period));
    for (std::int64_t i = 0; i < std::min<std::int64_t>(n, 100'000); ++i)
        frame.fill(drawing::rect_path(x + period * static_cast<float>(i), y, 5.0f * s, 2.0f), with_alpha(colour, colour.a * a));
}

void draw_cyberpunk_result(DrawTarget& frame, const SegmentOverlayEntry& entry, const SegmentResult& r, const RectF& rect,
                           float a, const std::optional<Font>& font) {
    const auto font_for = [&](std::string_view fallback) {
        Font f = font ? *font : Font::named(fallback);
        if (!font || font->weight == drawing::FontWeight::Normal) f.weight = drawing::FontWeight::Bold;
        f.style = drawing::FontStyle::Normal;
        return f;
    };
    const Font header_font = font_for("Orbitron");
    const Font body_font = font_for("Rajdhani");
    const auto [X, Y, W, H] = fit_card(rect);
    if (!(W > 0.0f) || !(H > 0.0f)) return;
    const float s = W / 420.0f;
    const float L = X + 16.0f * s;
    const float CW = W - 46.0f * s;
    const bool highlight = r.is_pr || r.is_kom;
    const Rgba accent = r.is_kom ? kGold : kOrange;

    const auto panel = drawing::chamfered_rect_path(X, Y, W, H, 14.0f * s);
    frame.fill(panel, rgb(0.06f, 0.06f, 0.08f, 0.5f * a));
    frame.stroke(panel, drawing::Stroke(with_alpha(accent, highlight ? a : 0.25f * a), highlight ? 1.5f : 1.0f));
    if (highlight) {
        frame.fill(panel, with_alpha(accent, 0.08f * a));
        frame.fill(drawing::rect_path(X, Y, 4.0f * s, H - 14.0f * s), with_alpha(accent, 0.8f * a));
        frame.fill(drawing::rect_path(X, Y, 12.0f * s, H - 14.0f * s), with_alpha(accent, 0.1f * a));
    } else {
        frame.fill(drawing::rect_path(X, Y, 3.0f * s, H - 14.0f * s), with_alpha(kOrange, 0.5f * a));
    }
    draw_dashed_line(frame, L, Y + 12.0f * s, CW, s, a, accent);
    text(frame, "SEGMENT COMPLETE", L, Y + 26.0f * s, with_alpha(accent, a), 12.0f * s, HAlign::Left, VAlign::Top, header_font);
    if (highlight) {
        const float bw = (r.is_kom ? 55.0f : 70.0f) * s;
        const float bx = X + W - 30.0f * s - bw;
        const auto box = drawing::rect_path(bx, Y + 20.0f * s, bw, 24.0f * s);
        frame.fill(box, with_alpha(accent, 0.15f * a));
        frame.stroke(box, drawing::Stroke(with_alpha(accent, a), 1.5f));
        text(frame, r.is_kom ? "KOM!" : "NEW PR!", bx + bw / 2.0f, Y + 32.0f * s, with_alpha(accent, a), 14.0f * s,
             HAlign::Center, VAlign::Center, body_font);
    }
    const auto name = fit_text(entry.name, 22.0f * s, CW, body_font);
    text(frame, name.text, L, Y + 48.0f * s, rgb(1, 1, 1, 0.95f * a), name.size, HAlign::Left, VAlign::Top, body_font);
    text(frame, progress::elapsed_text(r.elapsed), L, Y + 72.0f * s, rgb(1, 1, 1, 0.95f * a), 44.0f * s, HAlign::Left,
         VAlign::Top, body_font);
    if (r.delta_vs_previous_pr) {
        // A PR or KOM card always reads as faster: its stored difference is shown negated in green.
        const float d = highlight ? -std::fabs(*r.delta_vs_previous_pr) : *r.delta_vs_previous_pr;
        const Rgba dc = (d < 0.0f || highlight) ? kGreen : kRed;
        const auto pill = drawing::rect_path(L + 154.0f * s, Y + 74.0f * s, 110.0f * s, 26.0f * s);
        frame.fill(pill, with_alpha(dc, 0.12f * a));
        frame.stroke(pill, drawing::Stroke(with_alpha(dc, a), 1.0f));
        text(frame, text_format::format_signed_delta(d) + " vs PR", L + 209.0f * s, Y + 87.0f * s, with_alpha(dc, a), 14.0f * s,
             HAlign::Center, VAlign::Center, body_font);
    }
    draw_dashed_line(frame, L, Y + 112.0f * s, CW, s, a, rgb(1, 1, 1, 0.1f));

    const float cw = CW / 3.0f;
    const auto n = count_of(std::floor((cw - 20.0f * s) / (6.0f * s)));
    const auto columns = build_stat_columns(entry, r);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& col = columns[i];
        const float xi = L + static_cast<float>(i) * cw;
        text(frame, col.label, xi, Y + 126.0f * s, rgb(1, 1, 1, 0.35f * a), 10.0f * s, HAlign::Left, VAlign::Top, header_font);
        text(frame, col.value, xi, Y + 142.0f * s, rgb(1, 1, 1, 0.95f * a), 26.0f * s, HAlign::Left, VAlign::Top, body_font);
        text(frame, col.unit, xi + static_cast<float>(col.value.size()) * 26.0f * s * 0.55f + 4.0f * s,
             Y + 142.0f * s + 0.35f * 26.0f * s, rgb(1, 1, 1, 0.55f * a), 11.0f * s, HAlign::Left, VAlign::Top, header_font);
        draw_bar(frame, col.bar, xi, Y + 172.0f * s, s, n, a);
        if (!col.sub_text.empty())
            text(frame, col.sub_text, xi, Y + 186.0f * s, rgb(1, 1, 1, 0.35f * a), 11.0f * s, HAlign::Left, VAlign::Top,
                 body_font);
    }

    draw_dashed_line(frame, X + 14.0f * s + 2.0f, Y + H - 4.0f * s, W - 28.0f * s - 4.0f, s, highlight ? a : 0.25f * a, accent);
}

}  // namespace corvanta::compositor::segment_overlay::components::result::cyberpunk

#include "compositor/renders/instrument_room.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/renders/row_keep_clear.h"
#include "compositor/renders/segment_renders.h"

namespace corvanta::compositor::renders {

using layout::Anchor;

namespace {

bool at_foot(Anchor a) { return a == Anchor::BottomLeft || a == Anchor::BottomCenter || a == Anchor::BottomRight; }

bool shown(const layout::OverlayElement& e) { return e.visible && e.visibility_mode != layout::VisibilityMode::Hidden; }

// `r` grown by `g` about the corner or edge of its anchor, its distances from the frame's edges with
// it; a centred one about its middle along that side.
drawing::RectF grown_about_anchor(const drawing::RectF& r, Anchor a, drawing::SizeF file, float g) {
    const float w = r.w * g, h = r.h * g;
    float x = r.x * g;
    if (a == Anchor::TopRight || a == Anchor::CenterRight || a == Anchor::BottomRight)
        x = file.w - (file.w - (r.x + r.w)) * g - w;
    if (a == Anchor::TopCenter || a == Anchor::Center || a == Anchor::BottomCenter) x = r.x + r.w / 2.0f - w / 2.0f;
    float y = r.y * g;
    if (at_foot(a)) y = file.h - (file.h - (r.y + r.h)) * g - h;
    if (a == Anchor::CenterLeft || a == Anchor::Center || a == Anchor::CenterRight) y = r.y + r.h / 2.0f - h / 2.0f;
    return {x, y, w, h};
}

// The style the instrument's rect is laid out for, as the GPU looks name their own.
std::optional<style::MetricStyle> rect_style(std::uint8_t gpu_kind) {
    if (gpu_kind == overlay::render_plan::kApexInstrument) return style::MetricStyle::Apex;
    return style::MetricStyle::Anime;
}

// The least capital the file keeps for elements laid out in the window, as its texts keep to it.
float least_cap(drawing::SizeF window, drawing::SizeF file) {
    return drawing::framed_legibility({0.0f, 0.0f, window.w, window.h}, file, 1.0f, 1.0f).least_cap_height;
}

bool meet(const drawing::RectF& a, const drawing::RectF& b, float gap) {
    return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

// How far apart two rects stand: the wider of their clear gaps across and down, under 0 where they overlap.
float apart(const drawing::RectF& a, const drawing::RectF& b) {
    return std::fmax(std::fmax(b.x - (a.x + a.w), a.x - (b.x + b.w)), std::fmax(b.y - (a.y + a.h), a.y - (b.y + b.h)));
}

// Within half a pixel a window is square: a picture worked out from a clip's shape lands a hair off.
constexpr float kSquareSlack = 0.5f;

bool upright(drawing::SizeF window) { return window.h > window.w + kSquareSlack; }

// Whether the file keeps the narrow files' least capital for elements laid out in the window.
bool narrow_file(drawing::SizeF window, drawing::SizeF file) {
    return drawing::framed_legibility({0.0f, 0.0f, window.w, window.h}, file, 1.0f, 1.0f).narrow_file;
}

bool centred(const RowPlace& p) { return p.grows && p.element->anchor == Anchor::BottomCenter; }

// The row of a square window grown by `g` (each no more than its own growth), in `row`'s order: the corners' about their anchors, each
// centred one moved along the foot into the middle of the room the others on its line leave it
// (nearest its own place), kept `gap` clear of them. None where a centred one finds no such room,
// or two stand closer than they did as laid out and than `gap`.
std::optional<std::vector<drawing::RectF>> row_in_line(std::span<const RowPlace> row, drawing::SizeF window, float g, float gap) {
    std::vector<drawing::RectF> out;
    out.reserve(row.size());
    for (const auto& p : row)
        out.push_back(p.grows ? grown_about_anchor(p.rect, p.element->anchor, window, std::fmin(g, p.growth)) : p.rect);
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!centred(row[i])) continue;
        auto& r = out[i];
        const float middle = r.x + r.w / 2.0f;
        float left = 0.0f, right = window.w;
        for (std::size_t j = 0; j < row.size(); ++j) {
            const auto& o = out[j];
            if (j == i || (centred(row[j]) && j > i) || !(o.y < r.y + r.h + gap && r.y < o.y + o.h + gap)) continue;
            if (o.x + o.w / 2.0f < middle)
                left = std::fmax(left, o.x + o.w + gap);
            else
                right = std::fmin(right, o.x - gap);
        }
        if (right - left < r.w) return std::nullopt;
        r.x = std::clamp(r.x, left, right - r.w);
    }
    // A corner's grown instrument and a still one that gives way to it are kept apart by that one.
    const auto kept_apart = [&](const RowPlace& a, const RowPlace& b) { return a.grows && !centred(a) && b.gives_way; };
    for (std::size_t i = 0; i < row.size(); ++i)
        for (std::size_t j = i + 1; j < row.size(); ++j) {
            if (!(row[i].grows || row[j].grows) || kept_apart(row[i], row[j]) || kept_apart(row[j], row[i])) continue;
            if (apart(out[i], out[j]) < std::fmin(gap, apart(row[i].rect, row[j].rect))) return std::nullopt;
        }
    return out;
}

// The most of the growth `g` the row of a square window holds in one line, and where each then
// stands; its rects as laid out where even those meet.
std::vector<drawing::RectF> square_row(std::span<const RowPlace> row, drawing::SizeF window, float g, float gap) {
    if (auto full = row_in_line(row, window, g, gap)) return *full;
    auto best = row_in_line(row, window, 1.0f, gap);
    if (!best) {
        std::vector<drawing::RectF> laid;
        for (const auto& p : row) laid.push_back(p.rect);
        return laid;
    }
    float lo = 1.0f, hi = g;
    for (int step = 0; step < 24; ++step) {
        const float mid = 0.5f * (lo + hi);
        if (auto at = row_in_line(row, window, mid, gap)) {
            lo = mid;
            best = std::move(at);
        } else {
            hi = mid;
        }
    }
    return *best;
}

// Where the row's corner instrument `at` stands in an upright window, or a square one whose row
// stands as an upright one's: grown about its anchor. A dial laid out away from its edge (a
// preset's, beside a centred instrument) has that distance grown with it, and 540 wide ran onto
// the other corner's instruments (the heart rate's plate on the corridor's "120"): it steps back
// towards its edge, no nearer it than laid out, to stand `gap` clear of them, where it meets none
// of its own side's there that it did not meet grown.
drawing::RectF corner_in_row(std::span<const RowPlace> row, std::size_t at, drawing::SizeF window, float gap) {
    const auto& p = row[at];
    const auto grown = grown_about_anchor(p.rect, p.element->anchor, window, p.growth);
    const Anchor a = p.element->anchor;
    if (!p.dial || (a != Anchor::BottomLeft && a != Anchor::BottomRight)) return grown;
    const auto other_at = [&](std::size_t j) {
        return grown_about_anchor(row[j].rect, row[j].element->anchor, window, row[j].growth);
    };
    auto out = grown;
    for (std::size_t j = 0; j < row.size(); ++j) {
        if (j == at || !row[j].grows || centred(row[j]) || row[j].element->anchor == a) continue;
        const auto o = other_at(j);
        if (!meet(grown, o, gap)) continue;
        if (a == Anchor::BottomLeft)
            out.x = std::fmin(out.x, o.x - gap - out.w);
        else
            out.x = std::fmax(out.x, o.x + o.w + gap);
    }
    if (out.x == grown.x) return grown;
    out.x = a == Anchor::BottomLeft ? std::fmax(out.x, p.rect.x) : std::fmin(out.x, p.rect.x + p.rect.w - out.w);
    for (std::size_t j = 0; j < row.size(); ++j) {
        if (j == at || !row[j].grows || centred(row[j]) || row[j].element->anchor != a) continue;
        const auto o = other_at(j);
        if (meet(out, o, gap) && !meet(grown, o, gap)) return grown;
    }
    return out;
}

}  // namespace

float instrument_growth(drawing::SizeF window, drawing::SizeF file) {
    if (!(window.w >= 1.0f) || !(window.h + kSquareSlack >= window.w)) return 1.0f;
    const float raised = least_cap(window, file);
    const float proportional = drawing::laid_out_legibility({0.0f, 0.0f, window.w, window.h}, 1.0f).least_cap_height;
    return proportional > 0.0f ? std::fmax(raised / proportional, 1.0f) : 1.0f;
}

float instrument_growth(drawing::SizeF file) { return instrument_growth(file, file); }

float dial_growth(drawing::SizeF window, drawing::SizeF file) {
    // On a narrow file, upright or square: a square row's instruments each grow by no more than
    // their own share.
    if (!(window.w >= 1.0f) || !drawing::framed_legibility({0.0f, 0.0f, window.w, window.h}, file, 1.0f, 1.0f).narrow_file)
        return 1.0f;
    // The dial's texts were made to read where a file of the window's shape is 720 wide.
    constexpr float kReadsAtWidth = 720.0f;
    const float there = instrument_growth({kReadsAtWidth, kReadsAtWidth * window.h / window.w});
    return there > 0.0f ? std::fmax(instrument_growth(window, file) / there, 1.0f) : 1.0f;
}

bool grows_in_room(const layout::OverlayElement& e, std::uint8_t gpu_kind) {
    namespace plan = overlay::render_plan;
    return shown(e) && (gpu_kind == plan::kApexInstrument || gpu_kind == plan::kAnimeInstrument);
}

bool grows_in_bottom_row(const layout::OverlayElement& e, std::uint8_t gpu_kind) {
    return grows_in_room(e, gpu_kind) && at_foot(e.anchor);
}

bool stands_at_foot(const layout::OverlayElement& e) { return shown(e) && at_foot(e.anchor); }

float room_growth(const layout::OverlayElement& e, std::uint8_t gpu_kind, std::optional<style::SpeedometerStyle> speedometer,
                  drawing::SizeF window, drawing::SizeF file) {
    if (grows_in_room(e, gpu_kind)) return instrument_growth(window, file);
    if (!(shown(e) && gpu_kind == overlay::render_plan::kVoxelLuxeSpeedometer &&
          (speedometer == style::SpeedometerStyle::ApexChronograph || speedometer == style::SpeedometerStyle::FlightCorridor)))
        return 1.0f;
    const float g = dial_growth(window, file);
    if (!(instrument_growth(window, file) > 1.0f)) return g;
    // Where texts are raised, the dial's read at the least capital no narrower than the narrowest
    // the layouts lay out on a 720-wide file (0.15 of it): a preset's dial at 0.12 had its scale
    // figures on the speed and its unit ("0" on "28.3", "80" on "MPH").
    constexpr float kLeastDialWidth = 0.15f * 720.0f;
    const float w = e.pixel_rect(window.w, window.h, speedometer, std::nullopt).w * g;
    return w > 0.0f && w + 0.5f < kLeastDialWidth ? g * kLeastDialWidth / w : g;
}

RowPlace still_in_row(const layout::OverlayElement& e, const drawing::RectF& rect, std::uint8_t gpu_kind) {
    return {&e, rect, false, !seen_by_its_rect(gpu_kind)};
}

drawing::RectF instrument_room(const layout::OverlayElement& e, const drawing::RectF& rect, float growth, drawing::SizeF window,
                               drawing::SizeF file, std::span<const RowPlace> row) {
    const float g = growth;
    if (!(g > 1.0f)) return rect;
    const auto grown = grown_about_anchor(rect, e.anchor, window, g);
    const auto in_row = std::find_if(row.begin(), row.end(), [&](const RowPlace& p) { return p.grows && p.element->id == e.id; });
    if (in_row == row.end()) return grown;
    const float gap = least_cap(window, file);
    const std::size_t at = std::size_t(in_row - row.begin());
    if (!upright(window)) {
        // Held in one line, a narrow square file's row stood at two thirds of the size its texts
        // need and ran them past their plates: its centred instrument rises instead, as upright.
        const float full = instrument_growth(window, file);
        if (auto line = row_in_line(row, window, full, gap)) return (*line)[at];
        if (!narrow_file(window, file)) {
            auto held = square_row(row, window, full, gap);
            // The row held back by its other instruments (a corner's column laid out overlapping
            // grows into itself) left a dial at 720 x 720 as laid out, its raised figures run into
            // each other and its speed cut under the least size: where it stands clear of them at
            // its own growth, it takes it.
            if (in_row->dial && !centred(*in_row)) {
                const auto own = grown_about_anchor(rect, e.anchor, window, g);
                bool clear = own.x >= 0.0f && own.y >= 0.0f && own.x + own.w <= window.w && own.y + own.h <= window.h;
                for (std::size_t j = 0; j < row.size() && clear; ++j)
                    if (j != at && !row[j].gives_way) clear = apart(own, held[j]) >= std::fmin(gap, apart(rect, row[j].rect));
                if (clear) return own;
            }
            return held[at];
        }
    }
    const bool square = !upright(window) && window.w <= window.h + kSquareSlack;
    const auto corner = [&](std::size_t j) { return corner_in_row(row, j, window, gap); };
    if (e.anchor != Anchor::BottomCenter) return corner(at);
    // Where a corner's instrument finally stands: stacked in its column (instrument_column) clear of
    // those grown under it, as the frame draws it.
    const auto stacked = [&](std::size_t j) {
        const auto own = corner(j);
        if (row[j].dial) return own;
        std::vector<ColumnInstrument> column;
        for (std::size_t k = 0; k < row.size(); ++k)
            if (k != j && row[k].grows && !row[k].dial && !centred(row[k]) && shares_column(*row[k].element, *row[j].element))
                column.push_back({row[k].element, corner(k)});
        return instrument_column(*row[j].element, own, column, window);
    };
    // Between the corners the row may not hold it grown: it stands a row higher, clear of the
    // instruments it would meet by a capital's height; risen onto one stacked above those, higher
    // again.
    const auto foot_over = [&](float x) {
        float foot = grown.y + grown.h;
        for (bool rose = true; rose;) {
            rose = false;
            for (std::size_t j = 0; j < row.size(); ++j) {
                if (!row[j].grows || row[j].element->anchor == Anchor::BottomCenter) continue;
                const auto other = stacked(j);
                if (!(other.y - gap < foot) || !meet({x, foot - grown.h, grown.w, grown.h}, other, gap)) continue;
                foot = other.y - gap;
                rose = true;
            }
        }
        return foot;
    };
    float x = grown.x;
    float foot = foot_over(x);
    // One that meets none stands in its place in the row: moved over a corner it stood on it.
    if (square && foot == grown.y + grown.h) return grown;
    if (square) {
        // A square frame's middle holds the cards: risen there it left them no room, so it stands
        // over a corner's instruments, its outer edge on theirs: the right-hand one, or the left
        // where it stands lower there (the right's column stacked three dials high left it no room
        // under the top row).
        float right = -1.0f, left = window.w;
        for (std::size_t j = 0; j < row.size(); ++j) {
            if (!row[j].grows || row[j].element->anchor == Anchor::BottomCenter) continue;
            const auto at = corner(j);
            right = std::fmax(right, at.x + at.w);
            if (row[j].element->anchor == Anchor::BottomLeft) left = std::fmin(left, at.x);
        }
        if (right > grown.w) x = right - grown.w;
        foot = foot_over(x);
        if (left + grown.w < window.w) {
            if (const float there = foot_over(left); there > foot) x = left, foot = there;
        }
    }
    return {x, foot - grown.h, grown.w, grown.h};
}

layout::OverlayElement placed_at(const layout::OverlayElement& e, const drawing::RectF& rect, drawing::SizeF frame) {
    layout::OverlayElement out = e;
    const float w = std::fmax(frame.w, 1.0f), h = std::fmax(frame.h, 1.0f);
    float x = rect.x;
    if (e.anchor == Anchor::TopCenter || e.anchor == Anchor::Center || e.anchor == Anchor::BottomCenter)
        x = rect.x + rect.w / 2.0f;
    else if (e.anchor == Anchor::TopRight || e.anchor == Anchor::CenterRight || e.anchor == Anchor::BottomRight)
        x = w - rect.x - rect.w;
    float y = rect.y;
    if (e.anchor == Anchor::CenterLeft || e.anchor == Anchor::Center || e.anchor == Anchor::CenterRight)
        y = rect.y + rect.h / 2.0f;
    else if (at_foot(e.anchor))
        y = h - rect.y - rect.h;
    out.position = {x / w, y / h};
    out.size = {rect.w / w, rect.h / h};
    out.measured_size.value.reset();
    return out;
}

drawing::SizeF canvas_layout_window(const overlay::OverlayCanvas& c, drawing::SizeF file) {
    if (overlay::output_aspect(c.aspect_ratio)) return file;
    const float a = c.video_aspect_or_default();
    if (!(a > 0.0f) || !std::isfinite(a) || !(file.h > 0.0f)) return file;
    const drawing::SizeF picture = a > file.w / file.h ? drawing::SizeF{file.w, file.w / a} : drawing::SizeF{a * file.h, file.h};
    // A clip of the file's shape fills it: within half a pixel the picture is the file, as the
    // export finds no bars to put around it.
    constexpr float kNear = 0.5f;
    if (std::fabs(picture.w - file.w) < kNear && std::fabs(picture.h - file.h) < kNear) return file;
    return picture;
}

drawing::RectF instrument_column(const layout::OverlayElement& e, const drawing::RectF& rect,
                                 std::span<const ColumnInstrument> column, drawing::SizeF window) {
    std::vector<ColumnInstrument> members{{&e, rect}};
    for (const auto& m : column)
        if (m.element->id != e.id && shown(*m.element)) members.push_back(m);
    if (members.size() < 2 || !shown(e)) return rect;
    const float up = at_foot(e.anchor) ? 1.0f : -1.0f;
    // The nearest the edge first; ties broken alike whichever member is placed.
    std::sort(members.begin(), members.end(), [&](const ColumnInstrument& l, const ColumnInstrument& r) {
        const float ln = up > 0.0f ? -(l.rect.y + l.rect.h) : l.rect.y, rn = up > 0.0f ? -(r.rect.y + r.rect.h) : r.rect.y;
        if (ln != rn) return ln < rn;
        return l.element->id.to_string() < r.element->id.to_string();
    });
    // As far apart as the cards stand from their neighbours: 8 px at 1080 lines, never under 6.
    const float gap = std::fmax(6.0f, 8.0f * std::fmin(window.w, window.h) / 1080.0f);
    bool moved = false;
    for (std::size_t i = 1; i < members.size(); ++i) {
        auto& b = members[i].rect;
        float rise = 0.0f;
        for (std::size_t j = 0; j < i; ++j) {
            const auto& o = members[j].rect;
            if (!(b.x < o.x + o.w + gap && o.x < b.x + b.w + gap)) continue;
            rise = up > 0.0f ? std::fmax(rise, b.y + b.h + gap - o.y) : std::fmax(rise, o.y + o.h + gap - b.y);
        }
        if (!(rise > 0.0f)) continue;
        b.y -= up * std::ceil(rise);
        moved = true;
    }
    if (!moved) return rect;
    if (std::any_of(members.begin(), members.end(),
                    [&](const ColumnInstrument& m) { return m.rect.y < 0.0f || m.rect.y + m.rect.h > window.h; }))
        return rect;
    return std::find_if(members.begin(), members.end(), [&](const ColumnInstrument& m) { return m.element == &e; })->rect;
}

bool keeps_under(const layout::OverlayElement& other, const layout::OverlayElement& e) {
    using layout::OverlayType;
    const auto t = other.overlay_type;
    const bool card = t == OverlayType::SegmentBanner || t == OverlayType::SegmentProgress || t == OverlayType::SegmentResult;
    const auto a = other.anchor;
    return card && other.id != e.id && shown(other) && (a == Anchor::TopCenter || a == Anchor::Center);
}

drawing::RectF instrument_under_cards(const layout::OverlayElement& e, const drawing::RectF& rect,
                                      std::span<const drawing::RectF> cards, drawing::SizeF window, drawing::SizeF file) {
    if (e.anchor != Anchor::BottomCenter || !shown(e) || !(rect.h > 0.0f)) return rect;
    // Under 1080 lines the cards, grown for their texts, step clear of it themselves (on_small_file).
    if (!(std::fmin(file.w, file.h) >= 1080.0f)) return rect;
    // As far apart as the cards stand from their neighbours: 8 px at 1080 lines, never under 6.
    const float gap = std::fmax(6.0f, 8.0f * std::fmin(window.w, window.h) / 1080.0f);
    const float foot = rect.y + rect.h;
    // The lowest it meets first: clear of that one it is clear of those above it, and narrowed it
    // meets none lower that it did not meet.
    std::vector<drawing::RectF> above;
    for (const auto& c : cards)
        if (c.y + c.h < foot) above.push_back(c);
    std::sort(above.begin(), above.end(), [](const drawing::RectF& l, const drawing::RectF& r) { return l.y + l.h > r.y + r.h; });
    for (const auto& c : above) {
        if (!(rect.x < c.x + c.w + gap && c.x < rect.x + rect.w + gap && rect.y < c.y + c.h + gap)) continue;
        const float h = std::floor(foot - (c.y + c.h + gap));
        if (!(h >= 1.0f)) return rect;
        const float w = rect.w * h / rect.h;
        return {rect.x + (rect.w - w) / 2.0f, foot - h, w, h};
    }
    return rect;
}

namespace {

// The canvas's element grown in its room of the file (instrument_room); `e` itself where nothing grows.
layout::OverlayElement canvas_grown_in_room(const overlay::OverlayCanvas& c, const layout::OverlayElement& e, drawing::SizeF file,
                                            drawing::SizeF window) {
    if (!(instrument_growth(window, file) > 1.0f)) return e;
    const auto kind_of = [&](const layout::OverlayElement& x) {
        return overlay::render_plan::element_gpu_kind(
            c, x, c.segment_state ? c.segment_state->theme.theme_type : segment_overlay::ThemeType{});
    };
    const auto growth_of = [&](const layout::OverlayElement& x) {
        return room_growth(x, kind_of(x), c.element_speedometer_style(x), window, file);
    };
    const float growth = growth_of(e);
    if (!(growth > 1.0f)) return e;
    // An instrument fills the rect laid out for its look; a dial is laid out as the speedometer it is.
    const auto laid = [&](const layout::OverlayElement& x) {
        if (grows_in_room(x, kind_of(x))) return x.pixel_rect(window.w, window.h, std::nullopt, rect_style(kind_of(x)));
        return x.pixel_rect(window.w, window.h, c.element_speedometer_style(x), c.resolve_element_style(x));
    };
    std::vector<RowPlace> row;
    for (const auto& other : c.layout.elements) {
        if (!stands_at_foot(other)) continue;
        if (const float g = growth_of(other); g > 1.0f)
            row.push_back({&other, laid(other), true, false, g, !grows_in_room(other, kind_of(other))});
        else
            row.push_back(still_in_row(other, laid(other), kind_of(other)));
    }
    return placed_at(e, instrument_room(e, laid(e), growth, window, file, row), window);
}

}  // namespace

layout::OverlayElement canvas_instrument_stacked(const overlay::OverlayCanvas& c, const layout::OverlayElement& e, bool grows) {
    // With no file known, the column is stacked on a frame of 1080 lines of the canvas's shape.
    const float aspect = overlay::output_aspect(c.aspect_ratio).value_or(c.video_aspect_or_default());
    const drawing::SizeF file = c.file_frame ? *c.file_frame : drawing::SizeF{1080.0f * std::fmax(aspect, 0.01f), 1080.0f};
    const auto window = canvas_layout_window(c, file);
    const auto placed = [&](const layout::OverlayElement& x) {
        return grows && c.file_frame ? canvas_grown_in_room(c, x, file, window) : x;
    };
    const auto kind_of = [&](const layout::OverlayElement& x) {
        return overlay::render_plan::element_gpu_kind(
            c, x, c.segment_state ? c.segment_state->theme.theme_type : segment_overlay::ThemeType{});
    };
    auto own = placed(e);
    if (!grows_in_room(e, kind_of(e))) return own;
    const auto rect_of = [&](const layout::OverlayElement& x) {
        return x.pixel_rect(window.w, window.h, std::nullopt, rect_style(kind_of(x)));
    };
    std::vector<ColumnInstrument> column;
    std::vector<layout::OverlayElement> members;
    members.reserve(c.layout.elements.size());
    for (const auto& other : c.layout.elements)
        if (other.id != e.id && shares_column(other, e) && grows_in_room(other, kind_of(other))) members.push_back(placed(other));
    for (std::size_t i = 0; i < members.size(); ++i) column.push_back({&members[i], rect_of(members[i])});
    const auto at = rect_of(own);
    std::vector<drawing::RectF> cards;
    for (const auto& other : c.layout.elements)
        if (keeps_under(other, own)) cards.push_back(other.pixel_rect(window.w, window.h, std::nullopt, std::nullopt));
    const auto stacked = instrument_under_cards(own, instrument_column(own, at, column, window), cards, window, file);
    if (stacked == at) return own;
    return placed_at(own, stacked, window);
}

layout::OverlayElement canvas_instrument_in_room(const overlay::OverlayCanvas& c, const layout::OverlayElement& e) {
    return canvas_instrument_stacked(c, e, true);
}

}  // namespace corvanta::compositor::renders

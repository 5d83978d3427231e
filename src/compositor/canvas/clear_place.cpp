// Where a new element goes: clear of what the others draw, as near as can be to where it was put.
#include <algorithm>
#include <cmath>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::compositor::overlay {

namespace {

using drawing::RectF;

constexpr float kStep = 0.025f;  // of the frame, between the places tried
constexpr float kGap = 6.0f;     // px kept between what two elements draw

bool meets(const RectF& a, const RectF& b) {
    return a.x < b.x + b.w + kGap && b.x < a.x + a.w + kGap && a.y < b.y + b.h + kGap && b.y < a.y + a.h + kGap;
}

bool inside(const RectF& r, const RectF& frame) {
    return r.x >= frame.x && r.y >= frame.y && r.x + r.w <= frame.x + frame.w && r.y + r.h <= frame.y + frame.h;
}

RectF moved(RectF r, float dx, float dy) {
    r.x += dx;
    r.y += dy;
    return r;
}

// The position that moves the element's box by (dx, dy) px in the frame: a right or bottom anchor
// counts from the far edge.
layout::NormalizedPosition shifted(const layout::OverlayElement& e, float dx, float dy, const RectF& frame) {
    using A = layout::Anchor;
    const A a = e.anchor;
    const bool right = a == A::TopRight || a == A::CenterRight || a == A::BottomRight;
    const bool bottom = a == A::BottomLeft || a == A::BottomCenter || a == A::BottomRight;
    return {e.position.x + (right ? -dx : dx) / frame.w, e.position.y + (bottom ? -dy : dy) / frame.h};
}

// The canvas on which the frame is the file's own, in its pixels (1080 lines while the file is
// unknown): a widget sizes some of its marks in pixels, so what it draws is measured where the
// project is drawn.
drawing::SizeF project_canvas(const OverlayCanvas& canvas) {
    const RectF unit = canvas.layout_rect(1920.0f, 1080.0f);
    const float lines = std::fmin(unit.w, unit.h);
    float wanted = 1080.0f;
    if (const auto& file = canvas.file_frame; file && file->w > 0.0f && file->h > 0.0f) wanted = std::fmin(file->w, file->h);
    const float scale = lines > 0.0f ? wanted / lines : 1.0f;
    return {1920.0f * scale, 1080.0f * scale};
}

}  // namespace

layout::NormalizedPosition OverlayCanvas::clear_place(const layout::OverlayElement& element) const {
    const auto [width, height] = project_canvas(*this);
    const RectF frame = layout_rect(width, height);
    if (!(frame.w > 0.0f) || !(frame.h > 0.0f)) return element.position;
    std::vector<RectF> taken;
    for (const auto& e : layout.elements) {
        if (!e.visible || e.visibility_mode == layout::VisibilityMode::Hidden || e.id == element.id) continue;
        if ((e.overlay_type == layout::OverlayType::SegmentBanner || e.overlay_type == layout::OverlayType::SegmentProgress ||
             e.overlay_type == layout::OverlayType::SegmentResult) &&
            !has_segments)
            continue;
        taken.push_back(standing_rect(e, width, height));
    }
    const RectF own = standing_rect(element, width, height);
    const auto free_at = [&](const RectF& r) {
        return inside(r, frame) && std::none_of(taken.begin(), taken.end(), [&](const RectF& t) { return meets(r, t); });
    };
    if (free_at(own)) return element.position;

    // The box's centre at each place of a grid over the frame, where the box moved there is free,
    // nearest first.
    struct Place {
        float dx, dy, distance;
    };
    std::vector<Place> places;
    const int steps = static_cast<int>(std::lround(1.0f / kStep));
    const float cx = own.x + own.w / 2.0f, cy = own.y + own.h / 2.0f;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j) {
            const float dx = frame.x + static_cast<float>(i) * kStep * frame.w - cx;
            const float dy = frame.y + static_cast<float>(j) * kStep * frame.h - cy;
            if (free_at(moved(own, dx, dy))) places.push_back({dx, dy, dx * dx + dy * dy});
        }
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.distance < b.distance; });
    // A widget that grows keeps its share of the room around it, so its box moves a little with it:
    // the nearest few are drawn where they would stand.
    layout::OverlayElement placed = element;
    for (std::size_t k = 0; k < places.size() && k < 24; ++k) {
        placed.position = shifted(element, places[k].dx, places[k].dy, frame);
        if (free_at(standing_rect(placed, width, height))) return placed.position;
    }
    return element.position;
}

}  // namespace corvanta::compositor::overlay

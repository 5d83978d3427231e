/*
 * Turns drawing calls into one growing rectangle. The public calls drop marks that are too faint
 * to count, work out corner coordinates for the rest and hand them to add, the only place here
 * that changes the box. Nothing shrinks or resets it.
 */
#include "compositor/drawing/ink_extent.h"

#include <algorithm>
#include <cmath>

#include "compositor/drawing/text/text_layout.h"

namespace corvanta::compositor::drawing {

namespace {
constexpr float kFaintest = 0.02f;
}

RectF united(const RectF& a, const RectF& b) {
    // Works on edges, not sizes: {0, 0, 10, 10} with {20, 5, 10, 10} gives {0, 0, 30, 15}.
    const float x0 = std::fmin(a.x, b.x), y0 = std::fmin(a.y, b.y);
    const float x1 = std::fmax(a.x + a.w, b.x + b.w), y1 = std::fmax(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

void InkExtent::add(float x0, float y0, float x1, float y1) {
    // An infinite edge would survive later unions. Equal corners pass, so a level line counts with
    // zero height.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || x1 < x0 || y1 < y0) return;
    const RectF r{x0, y0, x1 - x0, y1 - y0};
    box_ = box_ ? united(*box_, r) : r;
}

void InkExtent::add_path(const Path& path, float reach) {
    const auto points = path.points();
    if (points.empty()) return;
    // Inside out, so the first finite point sets all four sides; with none, the corners stay
    // infinite and add drops them.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const PointF& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
    }
    add(x0 - reach, y0 - reach, x1 + reach, y1 + reach);
}

void InkExtent::add_text(const TextRun& run, float reach) {
    if (run.content.empty()) return;
    const auto layout = text::layout_text(run);
    // Written as a negation so that a NaN width is refused too.
    if (!layout || !(layout->width > 0.0f)) return;
    add(layout->left - reach, layout->top - reach, layout->left + layout->width + reach, layout->top + layout->height + reach);
}

void InkExtent::fill(const Path& path, const Rgba& colour) {
    if (colour.a >= kFaintest) add_path(path, 0.0f);
}

void InkExtent::stroke(const Path& path, const Stroke& stroke) {
    // Half the pen lies on either side of the path: width 6 reaches 3 past its points.
    if (stroke.colour.a >= kFaintest && stroke.width > 0.0f) add_path(path, stroke.width / 2.0f);
}

void InkExtent::fill_text(const TextRun& run) {
    if (run.colour.a >= kFaintest) add_text(run, 0.0f);
}

void InkExtent::stroke_text_outlines(const TextRun& run, const Stroke& stroke) {
    if (stroke.colour.a >= kFaintest && stroke.width > 0.0f) add_text(run, stroke.width / 2.0f);
}

void InkExtent::draw_image(const ImageRef& image, const RectF& dst, const ImageOptions& options) {
    if (!image.data || options.opacity < kFaintest) return;
    add(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
}

}  // namespace corvanta::compositor::drawing

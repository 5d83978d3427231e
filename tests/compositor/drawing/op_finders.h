#pragma once
// Finders over a RecordingFrame: tests pick an operation by what it draws (its text, colour or
// place), so a change of drawing order or an extra shape does not break them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/drawing/recording_frame.h"
#include "path_support.h"  // distance

namespace corvanta::compositor::drawing::testing {

inline std::vector<std::string> texts(const RecordingFrame& f) {
    std::vector<std::string> out;
    for (const auto& t : f.ops_of<TextOp>()) out.push_back(t.run.content);
    return out;
}

// The first text run with this content; fails the test when there is none.
inline TextRun run_of(const RecordingFrame& f, const std::string& content) {
    for (const auto& t : f.ops_of<TextOp>())
        if (t.run.content == content) return t.run;
    ADD_FAILURE() << "no text run \"" << content << "\"";
    return {};
}

// Axis-aligned bounds of every point of the path (curve control points included).
inline RectF bounds(const Path& path) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const PointF p : path.points()) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline bool contains(const RectF& r, PointF p, float slack = 1e-3f) {
    return p.x >= r.x - slack && p.x <= r.x + r.w + slack && p.y >= r.y - slack && p.y <= r.y + r.h + slack;
}
inline PointF centre(const RectF& r) { return {r.x + r.w / 2.0f, r.y + r.h / 2.0f}; }

// Every text drawn, sorted: what is written, whatever the drawing order.
inline std::vector<std::string> sorted_texts(const RecordingFrame& f) {
    auto out = texts(f);
    std::sort(out.begin(), out.end());
    return out;
}

// Every run with this content in drawing order (the last one is on top: shadows come first).
inline std::vector<TextRun> runs_of(const RecordingFrame& f, const std::string& content) {
    std::vector<TextRun> out;
    for (const auto& t : f.ops_of<TextOp>())
        if (t.run.content == content) out.push_back(t.run);
    return out;
}

// The runs written on one line (their anchor at height y), left to right: reading order by place.
inline std::vector<TextRun> line_at(const RecordingFrame& f, float y, float eps = 1e-3f) {
    std::vector<TextRun> out;
    for (const auto& t : f.ops_of<TextOp>())
        if (std::fabs(t.run.position.y - y) < eps) out.push_back(t.run);
    std::stable_sort(out.begin(), out.end(), [](const TextRun& a, const TextRun& b) { return a.position.x < b.position.x; });
    return out;
}
inline std::string line_text(const RecordingFrame& f, float y, float eps = 1e-3f) {
    std::string out;
    for (const auto& run : line_at(f, y, eps)) out += run.content;
    return out;
}

// What is outlined, sorted; and the outline of one text.
inline std::vector<std::string> sorted_outlined_texts(const RecordingFrame& f) {
    std::vector<std::string> out;
    for (const auto& o : f.ops_of<TextOutlineOp>()) out.push_back(o.run.content);
    std::sort(out.begin(), out.end());
    return out;
}
inline TextOutlineOp outline_of(const RecordingFrame& f, const std::string& content) {
    for (const auto& o : f.ops_of<TextOutlineOp>())
        if (o.run.content == content) return o;
    ADD_FAILURE() << "no outline of \"" << content << "\"";
    return {};
}

template <typename Op>
std::vector<Op> ops_where(const RecordingFrame& f, const std::function<bool(const Op&)>& keep) {
    std::vector<Op> out;
    for (const auto& op : f.ops_of<Op>())
        if (keep(op)) out.push_back(op);
    return out;
}

inline std::vector<FillOp> fills_where(const RecordingFrame& f, const std::function<bool(const FillOp&)>& keep) {
    return ops_where<FillOp>(f, keep);
}
inline std::vector<StrokeOp> strokes_where(const RecordingFrame& f, const std::function<bool(const StrokeOp&)>& keep) {
    return ops_where<StrokeOp>(f, keep);
}

// The fills of exactly this colour, bottom first.
inline std::vector<FillOp> fills_coloured(const RecordingFrame& f, const Rgba& colour) {
    return fills_where(f, [&](const FillOp& o) { return o.colour == colour; });
}

// The fills whose bounds hold the point, bottom first.
inline std::vector<FillOp> fills_at(const RecordingFrame& f, PointF p) {
    return fills_where(f, [&](const FillOp& o) { return contains(bounds(o.path), p); });
}

// The fills whose bounds are centred on the point (discs, dots, caps).
inline std::vector<FillOp> fills_centred_at(const RecordingFrame& f, PointF p, float eps = 1e-3f) {
    return fills_where(f, [&](const FillOp& o) { return distance(centre(bounds(o.path)), p) < eps; });
}

// Sorted by the left edge of their bounds: segments or lamps in reading order.
template <typename Op>
std::vector<Op> left_to_right(std::vector<Op> ops) {
    std::stable_sort(ops.begin(), ops.end(), [](const Op& a, const Op& b) { return bounds(a.path).x < bounds(b.path).x; });
    return ops;
}

// The fills whose bounds start at height top and are h tall, left to right: one row of a bar's
// segments or lamps (a glow around one has other bounds).
inline std::vector<FillOp> fills_in_row(const RecordingFrame& f, float top, float h, float eps = 1e-3f) {
    return left_to_right(fills_where(f, [&](const FillOp& o) {
        const RectF b = bounds(o.path);
        return std::fabs(b.y - top) < eps && std::fabs(b.h - h) < eps;
    }));
}

// The fills whose bounds are r, to within eps on every edge.
inline std::vector<FillOp> fills_with_bounds(const RecordingFrame& f, const RectF& r, float eps = 1e-3f) {
    return fills_where(f, [&](const FillOp& o) {
        const RectF b = bounds(o.path);
        return std::fabs(b.x - r.x) < eps && std::fabs(b.y - r.y) < eps && std::fabs(b.w - r.w) < eps &&
               std::fabs(b.h - r.h) < eps;
    });
}

// The fills whose bounds enclose r with room on every side (a glow or a halo around a shape).
inline std::vector<FillOp> fills_around(const RecordingFrame& f, const RectF& r) {
    return fills_where(f, [&](const FillOp& o) {
        const RectF b = bounds(o.path);
        return b.x < r.x && b.y < r.y && b.x + b.w > r.x + r.w && b.y + b.h > r.y + r.h;
    });
}

inline std::vector<StrokeOp> strokes_inside(const RecordingFrame& f, const RectF& r) {
    return strokes_where(f, [&](const StrokeOp& o) {
        const RectF b = bounds(o.path);
        return contains(r, {b.x, b.y}) && contains(r, {b.x + b.w, b.y + b.h});
    });
}

// Position in the drawing order of the first operation equal to op; -1 when it was not drawn.
template <typename Op>
int draw_index(const RecordingFrame& f, const Op& op) {
    for (std::size_t i = 0; i < f.ops().size(); ++i)
        if (const auto* o = std::get_if<Op>(&f.ops()[i]); o && *o == op) return static_cast<int>(i);
    return -1;
}
inline int draw_index_of_text(const RecordingFrame& f, const std::string& content) {
    for (std::size_t i = 0; i < f.ops().size(); ++i)
        if (const auto* o = std::get_if<TextOp>(&f.ops()[i]); o && o->run.content == content) return static_cast<int>(i);
    return -1;
}

}  // namespace corvanta::compositor::drawing::testing

#pragma once
// Small helpers over RecordingFrame for the widget tests.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "compositor/drawing/recording_frame.h"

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

inline PointF first_point(const Path& path) { return path.points().front(); }
inline PointF last_point(const Path& path) { return path.points().back(); }

// True when no coordinate of any operation is NaN or infinite.
inline bool all_finite(const RecordingFrame& f) {
    for (const auto& op : f.ops()) {
        bool ok = true;
        const auto check = [&](const Path& p) {
            for (const PointF q : p.points()) ok = ok && std::isfinite(q.x) && std::isfinite(q.y);
        };
        if (const auto* o = std::get_if<FillOp>(&op)) check(o->path);
        if (const auto* o = std::get_if<StrokeOp>(&op)) check(o->path), ok = ok && std::isfinite(o->stroke.width);
        if (const auto* o = std::get_if<TextOp>(&op))
            ok = ok && std::isfinite(o->run.position.x) && std::isfinite(o->run.position.y) && std::isfinite(o->run.size);
        if (!ok) return false;
    }
    return true;
}

}  // namespace corvanta::compositor::drawing::testing

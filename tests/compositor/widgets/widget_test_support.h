#pragma once
// Small helpers over RecordingFrame for the widget tests.
#include <cmath>

#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::drawing::testing {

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

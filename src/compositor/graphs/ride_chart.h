#pragma once
// The sync-to-map view's chart of one ride metric, with a marker at the current position. Drawn
// only in the editor, in the toolkit's units, with fixed margins.
#include <string>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::graphs {

struct RideChart {
    std::vector<telemetry::SparkPoint> points;  // both coordinates 0..1, x ascending
    std::string title;
    std::string unit;
    double min = 0.0;  // metric value at y = 0
    double max = 0.0;  // metric value at y = 1
    float progress = 0.0f;

    // Height fraction of the metric at the progress: interpolated between the neighbours, the last
    // point's value at or past its x, 0 where no pair of points holds the progress.
    [[nodiscard]] float value_fraction_at(float progress) const;

    void draw(compositor::drawing::DrawTarget& frame, compositor::drawing::SizeF size) const;
};

}  // namespace corvanta::compositor::graphs

#pragma once
// The sync-to-map view's strip under the video: label, position and length, a time ruler, the
// progress bar and the playhead.
#include <string>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::widgets {

// "4:07" under an hour, "1:02:09" from an hour on; seconds are truncated.
[[nodiscard]] std::string strip_time_text(double seconds);
// Ruler step for a video of that many seconds.
[[nodiscard]] double strip_ruler_step(double duration_s);

struct SyncVideoStrip {
    std::string label = "Video";
    double position_s = 0.0;
    double duration_s = 0.0;

    // Draws the whole strip into a frame of the given size.
    void draw(compositor::drawing::DrawTarget& frame, compositor::drawing::SizeF size) const;
};

}  // namespace corvanta::compositor::widgets

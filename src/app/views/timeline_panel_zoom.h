#pragma once
// What the timeline toolbar's zoom strip shows and sends for the widget's current view.
#include <optional>
#include <string>

#include "app/message/message.h"
#include "ui/timeline/canvas.h"

namespace corvanta::app::views {

struct ZoomStripValues {
    std::string label = "100%";
    float thumb_start = 0;
    float thumb_width = 1;
    std::optional<Message> zoom_out;  // absent at (or near) the fit zoom, or before the width is known
    std::optional<Message> zoom_in;   // absent from 99 px/s on
};

[[nodiscard]] ZoomStripValues zoom_strip_values(const ui::timeline::TimelineCanvas& canvas);

}  // namespace corvanta::app::views

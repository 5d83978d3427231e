#pragma once
// The timeline canvas with the widget's messages and the answer of its update step.
#include <optional>

#include "ui/timeline/canvas_state.h"
#include "ui/timeline/events.h"

namespace corvanta::ui::timeline {

// The answer of the update step: the message to send, a redraw request, and whether the event
// is consumed.
struct Action {
    std::optional<TimelineEvent> message;
    bool redraw = false;
    bool captured = true;
};

}  // namespace corvanta::ui::timeline

#pragma once
// Maps the timeline widget's events onto the application's timeline messages, one to one.
#include <optional>

#include "app/message/timeline_message.h"
#include "ui/timeline/events.h"

namespace corvanta::app::views {

[[nodiscard]] TimelineMessage to_timeline_message(ui::timeline::TimelineEvent event);
// A Shot menu action or a lane gesture, each in its own family.
[[nodiscard]] TimelineMessage to_camera_lane_message(ui::timeline::CameraLaneEvent event);
// The message a chosen context-menu entry sends; none for a separator.
[[nodiscard]] std::optional<TimelineMessage> menu_entry_message(const ui::timeline::TimelineMenuEntry& entry);

}  // namespace corvanta::app::views

#pragma once
// What the style handlers keep between messages: the two gauge slider gestures (one undo step
// each) and the colour chooser the openers run (tests put a scripted one here).
#include <chrono>

#include "app/message/payload_types.h"
#include "app/tasks/color_tasks.h"
#include "app/tasks/settle_timer.h"

namespace corvanta::app {

struct StyleEditState {
    tasks::SettleWindow<ElementId, std::chrono::steady_clock::time_point> fill_opacity_window;
    tasks::SettleWindow<ElementId, std::chrono::steady_clock::time_point> effect_intensity_window;
    tasks::ColorChooser color_chooser;  // empty: zenity
};

}  // namespace corvanta::app

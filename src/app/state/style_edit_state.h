#pragma once
// What the style handlers keep between messages: the two gauge slider gestures (one undo step
// each), the colour chooser the openers run (tests put a scripted one here) and the effect inputs.
#include <chrono>
#include <string>

#include "app/message/payload_types.h"
#include "app/tasks/color_tasks.h"
#include "app/tasks/settle_timer.h"

namespace corvanta::app {

struct StyleEditState {
    tasks::SettleWindow<ElementId, std::chrono::steady_clock::time_point> fill_opacity_window;
    tasks::SettleWindow<ElementId, std::chrono::steady_clock::time_point> effect_intensity_window;
    tasks::ColorChooser color_chooser;  // empty: zenity
    // The effect number inputs of the inspector, shown back in canonical digits once stored.
    std::string flame_peak_text, wind_peak_text, stars_min_text, stars_peak_text, pixel_fire_min_text, pixel_fire_peak_text;
};

}  // namespace corvanta::app

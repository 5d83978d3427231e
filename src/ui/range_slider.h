#pragma once
// Widgets that views assume but that no single view owns: a two-handle range slider, and a list
// item that starts a drag (the application follows the drag through a runtime-event subscription
// and scrolls its list with scroll_by tasks).
#include <any>
#include <functional>
#include <memory>
#include <optional>

#include "ui/element.h"

namespace corvanta::ui {

struct RangeSliderSpec {
    double min = 0, max = 1, low = 0, high = 1, step = 0;
    std::function<std::any(double, double)> on_change;  // (low, high)
    std::optional<std::any> on_release;
    std::function<SliderStyle(const Theme&, Status)> style = styles::slider_default;
};

Element range_slider_any(RangeSliderSpec spec);

template <class F>
Element range_slider(double min, double max, double low, double high, F on_change) {
    RangeSliderSpec s;
    s.min = min, s.max = max, s.low = low, s.high = high;
    s.on_change = [f = std::move(on_change)](double a, double b) { return std::any(f(a, b)); };
    return range_slider_any(std::move(s));
}

}  // namespace corvanta::ui

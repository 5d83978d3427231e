#pragma once
// The sections of an element drawn as the angular side gauge (speed gauge and power kinds):
// SIDE, VARIANT, FILL with its colours, and the effect intensity.
#include <string>

#include "app/edits/style_gauge.h"
#include "app/state/app_state.h"
#include "compositor/style_records/angular_side_gauge.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

using compositor::layout::OverlayElement;
using compositor::style::AngularSideGaugeConfig;

// The element's configuration, else its kind's default (the power gauge stands on the right).
using edits::gauge_config_for;
// The element's style override is the angular side gauge.
[[nodiscard]] bool uses_angular_gauge(const OverlayElement* element);
// A non-finite level counts as full; clamped to 0..1.
[[nodiscard]] float effective_level(const std::optional<float>& level);
// "35%": the level times 100, rounded half away from zero.
[[nodiscard]] std::string level_percent(float level);

ui::Element angular_gauge_side_control(const EditorViewState& editor, const OverlayElement& element);
ui::Element angular_gauge_variant_list(const OverlayElement& element);
ui::Element angular_gauge_fill_section(const EditorViewState& editor, const OverlayElement& element);
// "Start Color" (end false) or "End Color": six preset swatches and "Custom...".
ui::Element angular_gauge_fill_color_section(const OverlayElement& element, bool end);
ui::Element angular_gauge_intensity_section(const OverlayElement& element, float intensity);

// SIDE, VARIANT and FILL as titled sections, appended to a panel's items.
void append_angular_gauge_sections(std::vector<ui::Element>& items, const EditorViewState& editor, const OverlayElement& element);

}  // namespace corvanta::app::views::inspector

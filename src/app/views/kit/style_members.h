#pragma once
// The settings chosen with the style picker: for each, its panel, selection key, section, the
// option list with icons and messages, and the rule that finds the current value.
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/message/message.h"
#include "app/views/kit/style_picker.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/style_records/overlay_styles.h"
#include "compositor/style_records/theme_type.h"

namespace corvanta::app::views {

// What the members read: the layout, its styles, the selection and the global settings.
struct StyleContext {
    const compositor::layout::OverlayLayout& layout;
    const compositor::style::OverlayStyles& styles;
    std::optional<ElementId> selected{};
    compositor::style::UnitSystem units = compositor::style::UnitSystem::Metric;
    compositor::segment_overlay::ThemeType segment_theme = compositor::segment_overlay::ThemeType::Modern;
};

struct StyleMember {
    std::string_view panel;    // the inspector panel that shows it ("Power Zone")
    std::string_view key;      // UiAnimations selection key ("power_zone.style")
    std::string_view section;  // titled section holding it; empty when it sits inside another section
    std::function<std::vector<StyleOptionItem>(const StyleContext&)> options;
};

// All members in table order (the Speed Gauge and Power styles last).
[[nodiscard]] std::span<const StyleMember> style_members();
// The member of a key (and section, for the two members under "speed_gauge.style"), or nullptr.
[[nodiscard]] const StyleMember* style_member(std::string_view key, std::string_view section = {});

// How many metric looks a kind offers (7, 9 or 11).
[[nodiscard]] std::size_t offered_metric_looks(compositor::layout::OverlayType kind);

}  // namespace corvanta::app::views

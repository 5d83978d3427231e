#pragma once
// Pieces the single-value metric panels share: the effective look, the STYLE section, the label
// and background toggles, the range and averaging controls, and the assembly of a panel.
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "app/views/inspector/overlay_panel.h"
#include "app/views/kit/controls.h"

namespace corvanta::app::views::inspector {

using compositor::style::CumulativeScope;

// The element's own metric look, else the kind-wide one.
[[nodiscard]] MetricStyle effective_look(const PanelContext& ctx);
[[nodiscard]] bool look_in(MetricStyle look, std::initializer_list<MetricStyle> set);

// "STYLE" around the metric look picker of the kind's offered looks.
ui::Element style_section(const PanelContext& ctx, const std::function<Message(MetricStyle)>& make, std::string_view modern_icon);

// An animated toggle row keyed by the kind's option.
ui::Element option_toggle(const PanelContext& ctx, std::string_view name, std::string_view option, bool on, Message m,
                          std::optional<std::string_view> about = std::nullopt);
ui::Element bold_labels_toggle(const PanelContext& ctx);
ui::Element icon_labels_toggle(const PanelContext& ctx);
ui::Element dark_background_toggle(const PanelContext& ctx);
ui::Element display_section(std::vector<ui::Element> rows);

// A segmented control whose marker follows `key`, else sits on the selected item.
ui::Element animated_choice(const EditorViewState& editor, std::span<const SegmentedOption> options, std::size_t selected,
                            std::string_view key);

// Head (optionally with an id-addressed snap), the sections, then the tail pieces asked for.
struct PanelTail {
    bool typography = true;
    bool colours = true;
};
ui::Element assemble_panel(const PanelContext& ctx, std::vector<ui::Element> sections, PanelTail tail = {});

}  // namespace corvanta::app::views::inspector

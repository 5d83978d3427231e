#pragma once
// The overlay inspector: the dispatcher from the selected element to its kind's panel, the pieces
// every panel is assembled from (head, display toggles, tail) and the one metric panel builder
// that turns a row of panel data into a panel.
#include <functional>
#include <span>
#include <string_view>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/state/kind_table.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// What a panel section reads: the state, the panel's kind and the selected element of the kind.
struct PanelContext {
    const AppState& state;
    OverlayType kind;
    const OverlayElement* element;  // none when the layout has no element of the kind
};
using SectionFn = ui::Element (*)(const PanelContext&);

struct NamedSection {
    std::string_view title;  // the caption of the section ("AVERAGING")
    SectionFn build;
};
enum class DisplayRule : std::uint8_t { None, LabelToggles };
enum class TailRule : std::uint8_t { None, TypographyAndColors, ColorsOnly };

// One panel as data: the STYLE content (none: no STYLE section), named sections after it, whether
// the DISPLAY toggles follow, and the tail.
struct MetricPanelSpec {
    SectionFn style = nullptr;
    std::span<const NamedSection> extra;
    DisplayRule display = DisplayRule::LabelToggles;
    TailRule tail = TailRule::TypographyAndColors;
};

// The panel of the element with this id, or the No Selection view when it is not in the layout.
ui::Element overlay_inspector(const AppState& state, const ElementId& id);
ui::Element metric_panel(const AppState& state, OverlayType kind, const MetricPanelSpec& spec);
ui::Element elevation_gain_loss_panel(const AppState& state, OverlayType kind);

// The shared pieces, each a list of items for the panel's column.
// `snap`: the Snap to Grid message of panels that address their element by id.
std::vector<ui::Element> panel_head(const PanelContext& ctx, std::optional<Message> snap = std::nullopt);
ui::Element display_toggles(const PanelContext& ctx);
std::vector<ui::Element> panel_tail(const PanelContext& ctx, TailRule rule);

// The metric look picker over the kind's offered looks, marking the element's own metric look
// or the kind-wide one; each option sends `make(look)`.
ui::Element metric_style_picker(const PanelContext& ctx, const std::function<Message(MetricStyle)>& make,
                                std::string_view modern_icon);

// "12.5%": the fraction times 100 with one decimal.
[[nodiscard]] std::string percent_text(float fraction);

// What an element's position figures measure, by its anchor: "X"/"Y" from the frame's left and
// top, "Right"/"Bottom" from its right and bottom edges, "Center"/"Middle" for a centred element.
struct PositionLabels {
    std::string_view x, y;
};
[[nodiscard]] PositionLabels position_labels(project::Anchor anchor);

}  // namespace corvanta::app::views::inspector

/*
 * Finds the panel for a selected overlay element and supplies the parts that panels are built
 * from. overlay_inspector turns the id into a kind and offers that kind to the generic, metric and
 * own panels in turn before it falls back to a bare head and tail. metric_panel builds a column
 * from a MetricPanelSpec in a fixed order: head, style, named sections, display toggles, tail. The
 * parts share a PanelContext, whose element may be null; the head deals with that case, and the
 * rows that read the element are built only after its check.
 */
#include "app/views/inspector/overlay_panel.h"

#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/fonts.h"
#include "app/views/inspector/generic_panel.h"
#include "app/views/inspector/kind_options.h"
#include "app/views/inspector/metric_panels.h"
#include "app/views/inspector/own_panels.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/inspector/selection_views.h"
#include "app/views/inspector/timing.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/style_options.h"
#include "app/views/kit/style_picker.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using compositor::layout::VisibilityMode;

namespace {

// Needs a non-null element, which panel_head makes sure of. The stored flag is the negative one,
// so it is inverted for the switch.
ui::Element snap_row(const PanelContext& ctx, std::optional<Message> snap) {
    const bool on = !ctx.element->snap_disabled;
    const float t = ctx.state.editor.ui_animations.switch_value(option_key(ctx.kind, "snap_to_grid"), on);
    // A message from the caller wins, for panels that address one element by id; otherwise the
    // toggle is addressed by kind.
    return toggle_row(
        "Snap to Grid", std::nullopt, t,
        snap ? std::move(*snap) : Message{Message::Canvas{CanvasMessage{CanvasMessage::ToggleOverlaySnap{ctx.kind}}}}, 10, 12,
        12);
}

Message canvas_message(CanvasMessage m) { return Message{Message::Canvas{std::move(m)}}; }

// Shown on the video, and locked in place on the canvas: the element's own two switches.
std::vector<ui::Element> visible_and_lock_rows(const PanelContext& ctx) {
    const auto& e = *ctx.element;
    std::vector<ui::Element> rows;
    // These two switches pass 0 or 1 straight from the element and take no position from
    // ui_animations, unlike the snap row above them.
    rows.push_back(toggle_row("Visible", std::nullopt, e.visible ? 1.0f : 0.0f,
                              canvas_message(CanvasMessage::ToggleOverlayVisibility{ctx.kind}), 10, 12, 12));
    rows.push_back(toggle_row("Lock Position", std::nullopt, e.locked ? 1.0f : 0.0f,
                              canvas_message(CanvasMessage::ToggleOverlayLock{ctx.kind}), 10, 12, 12));
    return rows;
}

ui::Element visibility_control(const PanelContext& ctx) {
    const bool timed = ctx.element->visibility_mode == VisibilityMode::Timed;
    // The order matters: the selected index and the slider position below both count "Always On"
    // as 0 and "Timed" as 1.
    const SegmentedOption options[] = {
        {"Always On", Message{StyleMessage::ChangeVisibility{VisibilityMode::AlwaysOn, ctx.kind}}},
        {"Timed", Message{StyleMessage::ChangeVisibility{VisibilityMode::Timed, ctx.kind}}},
    };
    // The resting position goes in as the fallback, so the slider has a place to stand when no
    // value is held for the key.
    const float position = ctx.state.editor.ui_animations.value_or(option_key(ctx.kind, "visibility_mode"), timed ? 1.0f : 0.0f);
    return titled_section("VISIBILITY", segmented_control(options, timed ? 1 : 0, position));
}

// The animation key joins kind and option, so the same option on two kinds moves independently.
ui::Element toggle(const PanelContext& ctx, std::string_view name, std::string_view option, bool on, Message m) {
    const float t = ctx.state.editor.ui_animations.switch_value(option_key(ctx.kind, option), on);
    return toggle_row(name, std::nullopt, t, std::move(m), 10, 12, 12);
}

}  // namespace

std::string percent_text(float fraction) { return fmt::format("{:.1f}%", static_cast<double>(fraction) * 100.0); }

PositionLabels position_labels(project::Anchor anchor) {
    // The layout places a right- or bottom-anchored element that far in from the right or bottom
    // edge, and a centred one with its middle there: "X 2.0%" would put the right one at the left.
    // Anchors run row by row: top left, top center, top right, center left, ...
    const auto i = static_cast<std::size_t>(anchor);
    // The remainder by 3 gives the column and the quotient the row. Index 5 gives 5 % 3 = 2,
    // "Right", and 5 / 3 = 1, "Middle". Reordering the anchor enum would mislabel the figures, and
    // the second remainder keeps the row inside its array.
    constexpr std::string_view xs[] = {"X", "Center", "Right"}, ys[] = {"Y", "Middle", "Bottom"};
    return {xs[i % 3], ys[(i / 3) % 3]};
}

std::vector<ui::Element> panel_head(const PanelContext& ctx, std::optional<Message> snap) {
    std::vector<ui::Element> items;
    // The header's message selects no overlay, which is how the panel is left.
    items.push_back(inspector_header(svg_icon(overlay_kind_icon(ctx.kind), 16, bs::ACCENT),
                                     compositor::layout::display_name(ctx.kind),
                                     Message{Message::Sidebar{SidebarMessage{SidebarMessage::SelectOverlay{std::nullopt}}}}));
    // Without an element there is nothing to place, snap, lock or time, so the head is the header
    // alone. Everything below may dereference the element.
    if (!ctx.element) return items;
    const auto& e = *ctx.element;
    const auto labels = position_labels(e.anchor);
    items.push_back(
        titled_section("POSITION & SIZE", position_size_row({labels.x, percent_text(e.position.x)},
                                                            {labels.y, percent_text(e.position.y)},
                                                            {"Width", percent_text(e.size.width)})));
    items.push_back(snap_row(ctx, std::move(snap)));
    for (auto& r : visible_and_lock_rows(ctx)) items.push_back(std::move(r));
    items.push_back(visibility_control(ctx));
    // The time settings follow the visibility control directly and appear only while the element
    // is in timed mode.
    if (e.visibility_mode == VisibilityMode::Timed) items.push_back(timing_section(ctx.state, ctx.kind));
    return items;
}

ui::Element display_toggles(const PanelContext& ctx) {
    const auto& s = ctx.state;
    std::vector<ui::Element> rows;
    rows.push_back(toggle(ctx, "Bold Labels", "bold_labels", shown_label_flag(s, ctx.kind, LabelFlag::Bold),
                          Message{StyleMessage::ToggleBoldLabels{ctx.kind}}));
    rows.push_back(toggle(ctx, "Icon Labels", "icon_labels", shown_label_flag(s, ctx.kind, LabelFlag::Icon),
                          Message{StyleMessage::ToggleIconLabels{ctx.kind}}));
    // Bold and icon labels are offered for every kind that reaches this function, the dark
    // background only where the kind supports it.
    if (supports_theme_background(s, ctx.kind))
        rows.push_back(toggle(ctx, "Dark Background", "theme_background", theme_background_enabled(s, ctx.kind),
                              Message{StyleMessage::ToggleThemeBackground{ctx.kind}}));
    return titled_section("DISPLAY", column(std::move(rows), 0));
}

std::vector<ui::Element> panel_tail(const PanelContext& ctx, TailRule rule) {
    std::vector<ui::Element> items;
    // TypographyAndColors gives both sections in that order, ColorsOnly the second alone, and None
    // an empty list that the caller can append without a check.
    if (rule == TailRule::TypographyAndColors) items.push_back(typography_section(ctx.state, ctx.kind));
    if (rule != TailRule::None) items.push_back(colors_section(ctx.state, ctx.kind));
    return items;
}

ui::Element metric_style_picker(const PanelContext& ctx, const std::function<Message(MetricStyle)>& make,
                                std::string_view modern_icon) {
    const auto offered = first_values<MetricStyle>(kind_info(ctx.kind).offered_looks);
    // The element's own look comes first. Without one, the kind-wide style index is cast to a
    // look, so those indices must follow the numbering of MetricStyle.
    std::optional<MetricStyle> current = metric_override(ctx.element);
    if (!current) current = static_cast<MetricStyle>(overlay_style_index(ctx.state.document.overlay.styles, ctx.kind));
    auto items = style_options<MetricStyle>(offered, current, make, IconSet::looks(modern_icon));
    return style_picker(std::move(items), ctx.state.editor.ui_animations.value(option_key(ctx.kind, "style")));
}

ui::Element metric_panel(const AppState& state, OverlayType kind, const MetricPanelSpec& spec) {
    // The element is looked up once here and shared through the context, so the head and the
    // sections of one panel describe the same element.
    const PanelContext ctx{state, kind, inspected_element(state, kind, ElementPolicy::SelectedOrFirst)};
    auto items = panel_head(ctx);
    // A null style function means no STYLE section at all, not an empty one; the functions in
    // `extra` are called without a null check.
    if (spec.style) items.push_back(titled_section("STYLE", spec.style(ctx)));
    for (const auto& section : spec.extra) items.push_back(titled_section(section.title, section.build(ctx)));
    if (spec.display == DisplayRule::LabelToggles) items.push_back(display_toggles(ctx));
    for (auto& t : panel_tail(ctx, spec.tail)) items.push_back(std::move(t));
    return column(std::move(items), 14);
}

// Built by hand rather than from a MetricPanelSpec: the style section goes in without another
// title around it, and no typography section follows.
ui::Element elevation_gain_loss_panel(const AppState& state, OverlayType kind) {
    const PanelContext ctx{state, kind, inspected_element(state, kind, ElementPolicy::SelectedOrFirst)};
    auto items = panel_head(ctx);
    items.push_back(style_section_of(state, kind));
    items.push_back(colors_section(state, kind));
    return column(std::move(items), 14);
}

ui::Element overlay_inspector(const AppState& state, const ElementId& id) {
    const auto* element = find_element(state.document, id);
    if (!element) return no_selection_view();
    // From here on the panels receive the state and the kind, not the id. metric_panel, for one,
    // finds its element again through the inspected_element lookup.
    const OverlayType kind = element->overlay_type;
    const auto panel = kind_info(kind).panel;
    if (panel == Panel::Generic) return generic_panel(state, kind);
    // An empty result from one group passes the kind on to the next, so each group needs to know
    // only its own entries.
    if (auto own = metric_kind_panel(state, kind)) return std::move(*own);
    if (auto own = own_panel(state, kind, panel)) return std::move(*own);
    // Any other kind shows the head and the tail.
    static constexpr MetricPanelSpec kHeadAndTail{nullptr, {}, DisplayRule::None, TailRule::TypographyAndColors};
    return metric_panel(state, kind, kHeadAndTail);
}

}  // namespace corvanta::app::views::inspector

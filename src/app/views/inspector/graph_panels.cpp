/*
 * Turns the application state into the inspector panels of the elevation, power and heart-rate
 * graphs. A panel is a column of sections in a fixed order: the head, the style options, the
 * sections special to that graph, and the colours last. Nothing here changes the state: the
 * controls carry messages, and the values they show are read from the state on every build. The
 * power and heart-rate graphs share one builder, while the elevation graph adds sections that
 * depend on its current look.
 */
#include "app/views/inspector/graph_panels.h"

#include <cmath>
#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector/kind_options.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/panel_rows.h"
#include "app/views/inspector/rider_sections.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/swatches.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "compositor/layout/minimal_text_theme.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
namespace st = compositor::style;
using ui::Length;
using K = OverlayType;

namespace {

Color from_rgba(const compositor::drawing::Rgba& c) { return {c.r, c.g, c.b, c.a}; }

// The element can be null, so code that uses this context has to test ctx.element before it reads
// the element.
PanelContext context(const AppState& state, OverlayType kind) {
    return {state, kind, inspected_element(state, kind, ElementPolicy::SelectedOrFirst)};
}

// The range is stored per element, not in the shared styles, so both messages carry the element's
// id. An unset elevation_trim_to_clip counts as false and selects "Full Ride". Without an element
// the column stays empty.
ui::Element profile_section(const PanelContext& ctx) {
    std::vector<ui::Element> items;
    if (ctx.element) {
        const bool clip = ctx.element->style.elevation_trim_to_clip.value_or(false);
        const ElementId id = ctx.element->id;
        const SegmentedOption options[] = {{"Full Ride", Message{StyleMessage::SetElevationRange{id, false}}},
                                           {"Clip Range", Message{StyleMessage::SetElevationRange{id, true}}}};
        // The fallback is the resting position, 1 for "Clip Range" and 0 for "Full Ride". The id
        // bytes in the lookup keep the animations of two elevation graphs apart.
        const float position =
            ctx.state.editor.ui_animations.element_value_or("elevation_graph.export_length", id.bytes, clip ? 1.0f : 0.0f);
        items.push_back(segmented_control(options, clip ? 1 : 0, position));
    }
    return column(std::move(items), 8);
}

// `own` holds what was set for this graph and decides whether "Reset" appears. `resolved` is
// worked out from `own` and the shared minimal text style, and gives the values the rows show.
// Mixing the two up would either hide inherited values or offer a reset with nothing to undo.
ui::Element minimal_graph_section(const AppState& state) {
    const auto& styles = state.document.overlay.styles;
    const auto& own = styles.minimal_elevation_graph;
    const auto resolved = compositor::minimal_text::resolve_element_text_colors(own, styles.minimal_text);
    std::vector<ui::Element> items;
    items.push_back(minimal_graph_colour_list(state.document, false));
    items.push_back(
        toggle_row("Outline", std::nullopt,
                   state.editor.ui_animations.switch_value("elevation_graph.minimal.outline", resolved.outline_enabled),
                   Message{StyleMessage::ToggleMinimalElevationGraphOutline{}}, 10, 0, 12));
    if (resolved.outline_enabled) {
        // A negative stored width is shown as 0. The upper bound applies only to the slider handle
        // below, so a width of 10 reads "10.0px" while the handle stands at 8.
        const float width = std::fmax(resolved.outline_width, 0.0f);
        auto width_row = ui::row({label("Outline Width", 12, bs::TEXT_DISABLED), ui::horizontal_space(),
                                  label(fmt::format("{:.1f}px", static_cast<double>(width)), 12, bs::TEXT_MUTED)});
        width_row.align_y(ui::Align::Center).width(Length::fill());
        auto slider = ui::slider(0.0, 8.0, std::fmin(width, 8.0f));
        slider.step(0.25).height(Length::fixed(16)).width(Length::fill()).id("elevation-graph-outline-width");
        // The slider reports doubles and the message holds a float. Steps of 0.25 are exact in
        // both, so the narrowing loses nothing at those steps.
        slider.on_change(
            [](double w) { return Message{StyleMessage::ChangeMinimalElevationGraphOutlineWidth{static_cast<float>(w)}}; });
        items.push_back(column({width_row, slider}, 4));
        items.push_back(minimal_graph_colour_list(state.document, true));
    }
    // Inherited values alone do not bring the button up. A line colour set for this graph does,
    // while a colour that comes from the minimal text style does not.
    if (own.line_color || own.outline_enabled || own.outline_color || own.outline_width)
        items.push_back(padded_button(
            centred_row({svg_icon(icons::reset(), 12, bs::TEXT_MUTED), hgap(6), label("Reset", 12, bs::TEXT_MUTED)}),
            ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary), Message{StyleMessage::ResetMinimalElevationGraph{}}));
    return column(std::move(items), 8);
}

// The list is built on the first call and kept until the program ends. The returned span points
// into that static vector, so it stays valid for callers as long as the vector is never changed.
std::span<const Color> swatch_colours() {
    static const std::vector<Color> colours = [] {
        std::vector<Color> out;
        for (const auto& p : preset_colours()) out.push_back(p.colour);
        return out;
    }();
    return colours;
}

// The head, the kind's options under STYLE (the look, the value readout, the label toggles and,
// for heart rate, the MAX HEART RATE block), the power graph's own maximum and the colours.
ui::Element graph_panel(const AppState& state, OverlayType kind, GraphKind graph) {
    // `kind` selects the element, the style options and the colours, while `graph` only decides
    // whether GRAPH MAX appears. Callers must therefore pass a matching pair.
    auto items = panel_head(context(state, kind));
    items.push_back(style_section_of(state, kind));
    // The power graph's scale comes from the power section.
    if (graph == GraphKind::Power) items.push_back(titled_section("GRAPH MAX", power_gauge_scale_section(state, "Graph Max")));
    items.push_back(colors_section(state, kind));
    return column(std::move(items), 14);
}

}  // namespace

// One list serves both colours, and `outline` has to switch every part of it together: the colour
// shown, the test for an own value, the swatch target, the messages and the caption. A part left
// out would make the outline list show or change the line colour.
ui::Element minimal_graph_colour_list(const Document& document, bool outline) {
    const auto& styles = document.overlay.styles;
    const auto& own = styles.minimal_elevation_graph;
    const auto resolved = compositor::minimal_text::resolve_element_text_colors(own, styles.minimal_text);
    const Color current = from_rgba(outline ? resolved.outline_color : resolved.line_color);
    // This looks at the graph's own value, not the resolved one. An inherited colour is still
    // shown as current but gets no "Use Default" button.
    const bool set = outline ? own.outline_color.has_value() : own.line_color.has_value();
    const SwatchTarget target{outline ? SwatchRow::MinimalGraphOutline : SwatchRow::MinimalGraphLine, 0, {}};
    auto swatches = preset_swatches(swatch_colours(), current, target);
    // The swatches are moved out into two rows, the first six and the rest, so twelve give 6 + 6.
    // There must be at least six, or begin() + 6 would run past the end. `swatches` holds only
    // moved-from elements afterwards.
    std::vector<ui::Element> first(std::make_move_iterator(swatches.begin()), std::make_move_iterator(swatches.begin() + 6));
    std::vector<ui::Element> second(std::make_move_iterator(swatches.begin() + 6), std::make_move_iterator(swatches.end()));
    auto row1 = ui::row(std::move(first));
    row1.spacing(4);
    auto row2 = ui::row(std::move(second));
    row2.spacing(4);
    const Message pick = outline ? Message{StyleMessage::ChooseMinimalElevationGraphOutlineColor{}}
                                 : Message{StyleMessage::ChooseMinimalElevationGraphColor{}};
    std::vector<ui::Element> actions{
        padded_button(centred_row({color_swatch(current, 16), hgap(8), label("Custom...", 12, bs::TEXT_MUTED)}),
                      ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary), pick)};
    // Sending nullopt removes the graph's own colour, so the resolved one applies again.
    if (set)
        actions.push_back(padded_button(label("Use Default", 12, bs::TEXT_MUTED), ui::Padding(4, 8),
                                        ui::ButtonStyleFn(bs::secondary),
                                        outline ? Message{StyleMessage::ChangeMinimalElevationGraphOutlineColor{std::nullopt}}
                                                : Message{StyleMessage::ChangeMinimalElevationGraphColor{std::nullopt}}));
    auto action_row = ui::row(std::move(actions));
    action_row.spacing(8);
    return column({label(outline ? "Outline Color" : "Line Color", 12, bs::TEXT_DISABLED), row1, row2, action_row}, 4);
}

// Both looks use the same section body and differ only in the title. If both flags were true,
// "RETRO PIXEL" would win.
std::optional<ui::Element> effects_section(const AppState& state, const OverlayElement* element, bool voxel_luxe,
                                           bool retro_pixel) {
    if (!element || (!voxel_luxe && !retro_pixel)) return std::nullopt;
    return titled_section(retro_pixel ? "RETRO PIXEL" : "3D DIGITAL", voxel_luxe_section(state, *element));
}

ui::Element elevation_graph_panel(const AppState& state) {
    const auto ctx = context(state, K::ElevationGraph);
    const auto look = static_cast<st::ElevationGraphStyle>(effective_style_index(state, K::ElevationGraph));
    auto items = panel_head(ctx);
    items.push_back(style_section_of(state, K::ElevationGraph));
    if (ctx.element) items.push_back(titled_section("PROFILE", profile_section(ctx)));
    // Unlike PROFILE and the effects section, this one works on the overlay's shared styles, so it
    // needs no element.
    if (look == st::ElevationGraphStyle::Minimal) items.push_back(titled_section("MINIMAL GRAPH", minimal_graph_section(state)));
    if (auto fx = effects_section(state, ctx.element, look == st::ElevationGraphStyle::VoxelLuxe,
                                  look == st::ElevationGraphStyle::RetroPixel))
        items.push_back(std::move(*fx));
    items.push_back(colors_section(state, K::ElevationGraph));
    return column(std::move(items), 14);
}

ui::Element power_graph_panel(const AppState& state) { return graph_panel(state, K::PowerGraph, GraphKind::Power); }
ui::Element heart_rate_graph_panel(const AppState& state) { return graph_panel(state, K::HeartRateGraph, GraphKind::HeartRate); }

}  // namespace corvanta::app::views::inspector

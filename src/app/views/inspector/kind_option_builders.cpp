/*
 * Builds the option panels the inspector shows for the overlay kinds that have a layout of their
 * own. own_kind_options is the dispatcher: it maps an OverlayType to its builder and answers
 * nullopt for the remaining kinds. The builders read the state or document through const
 * references, resolve the values to show and stack rows into a column. Nothing is changed here,
 * because buttons, toggles and inputs carry a Message that describes the wanted edit, and a later
 * build shows the result. Settings that exist both per element and kind-wide are resolved through
 * effective_value, and the metric panels share one head made by metric_head.
 */
#include "app/views/inspector/kind_option_builders.h"

#include <cmath>
#include <fmt/format.h>

#include "app/edits/rider_settings.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/state/strava_session_state.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector/inline_editor.h"
#include "app/views/inspector/kind_options.h"
#include "app/views/inspector/map_panels.h"
#include "app/views/inspector/panel_rows.h"
#include "app/views/inspector/power_panels.h"
#include "app/views/inspector/readout_panels.h"
#include "app/views/inspector/rider_sections.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/option_rows.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/style_options.h"
#include "app/views/kit/swatches.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
namespace st = compositor::style;
using compositor::segment_overlay::ThemeType;
using K = OverlayType;
using ui::Length;

namespace {

// "●/○" rows of a style member's options.
std::vector<ui::Element> option_rows_of(const AppState& state, std::string_view key) {
    std::vector<ui::Element> out;
    // The message is moved out of the item, which is why the loop takes a non-const reference.
    // Label and selected are read in the same call but live in other members, so the move does not
    // disturb them.
    for (auto& item : member_options(state, key)) out.push_back(option_row(item.label, item.selected, std::move(item.message)));
    return out;
}

// Takes the second vector by value so that its elements can be moved over one by one. Callers hand
// in a temporary or move their own vector, and the order of the rows is kept.
void append(std::vector<ui::Element>& items, std::vector<ui::Element> more) {
    for (auto& e : more) items.push_back(std::move(e));
}

// Minus, the named value in the middle, plus; a step that is not possible is disabled.
ui::Element step_button(std::string_view icon, const std::optional<Message>& m) {
    return padded_button(svg_icon(icon, 14, bs::TEXT_MUTED), ui::Padding(8, 16), ui::ButtonStyleFn(bs::secondary), m);
}

ui::Element value_stepper(std::string_view name, const Stepped& s) {
    // The two stretching spaces share the free width equally, so the value sits between the
    // buttons and the buttons stay at the edges. The name is glued straight to the text, so a
    // caller has to bring its own separator, as in "Scale: ", or pass an empty name to show the
    // value alone.
    auto r =
        ui::row({step_button(icons::minus(), s.minus), ui::horizontal_space(), label(std::string(name) + s.text, 12, bs::TEXT),
                 ui::horizontal_space(), step_button(icons::plus(), s.plus)});
    r.align_y(ui::Align::Center).width(Length::fill());
    return r;
}

ui::Element about(std::string_view text) { return label(text, 10, bs::TEXT_MUTED).wrap(true); }

// A full-width choice button, the current one tinted and in the accent.
ui::Element pill(std::string_view text, bool marked, Message message) {
    // The label colour and the button style both hang on the same flag, so they have to be changed
    // together or a marked pill would look half selected.
    auto b = padded_button(label(text, 12, marked ? bs::ACCENT : bs::TEXT_MUTED), ui::Padding(8, 16),
                           ui::ButtonStyleFn(marked ? bs::ghost_selected : bs::ghost), std::move(message));
    b.width(Length::fill());
    return b;
}

ui::Element chip(std::string_view text, bool marked, Message message) {
    return padded_button(label(text, 10, marked ? bs::TEXT : bs::TEXT_DISABLED), ui::Padding(4, 8),
                         ui::ButtonStyleFn(bs::selectable_chip(marked)), std::move(message));
}

// A result hold preset: the current one outlined in the accent, the others plain.
ui::Element hold_chip(std::string_view text, bool marked, Message message) {
    return padded_button(label(text, 10, marked ? bs::TEXT : bs::TEXT_DISABLED), ui::Padding(4, 8),
                         ui::ButtonStyleFn(marked ? bs::accent_outline : bs::nav), std::move(message));
}

ui::Element chip_row(std::vector<ui::Element> chips) {
    auto r = ui::row(std::move(chips));
    r.spacing(4);
    return r;
}

// Finds the element whose own settings the panel should reflect. The result may be null, so
// callers test it before reading the style and then go on with the kind-wide value.
const OverlayElement* of_kind(const AppState& state, OverlayType kind) {
    return inspected_element(state, kind, ElementPolicy::SelectedOrFirst);
}

// Resolves one setting for the panels: the element's own override, named by a pointer to member,
// ahead of the kind-wide value. T is deduced from both the pointer and kind_wide, so the override
// must be an optional of exactly the type of the kind-wide field, otherwise the call does not
// compile.
template <class T>
T effective(const AppState& state, OverlayType kind, std::optional<T> st::InstanceStyle::*own, T kind_wide) {
    const auto* e = of_kind(state, kind);
    // Without an element there is no override to read, so an empty optional stands in for it.
    // kind_wide is passed twice, as the middle layer and as the final fallback, because at this
    // point a kind-wide value always exists.
    return effective_value(e ? e->style.*own : std::nullopt, std::optional<T>(kind_wide), kind_wide);
}

// The sync row and the kind's metric look rows (its first `looks` looks).
std::vector<ui::Element> metric_head(const AppState& state, OverlayType kind, bool synced, std::uint8_t looks, float after_sync) {
    // The last entry of the sync row is taken off and replaced by a gap of the caller's size. This
    // relies on style_sync_row returning at least one entry, since pop_back on an empty vector is
    // undefined. The segment and route map panels use the sync rows unchanged.
    auto items = style_sync_row(synced);
    items.pop_back();
    items.push_back(gap(after_sync));
    // The index itself is what identifies a look to style_option_row. A count of 9 therefore gives
    // rows 0 to 8, and a kind that gains a look needs a higher count at its call to metric_head.
    for (std::uint8_t i = 0; i < looks; ++i) items.push_back(style_option_row(state, kind, i));
    return items;
}

// ---- graphs -----------------------------------------------------------------------------------

ui::Element graph_options(const AppState& state, OverlayType kind, GraphKind graph) {
    // Both graphs share this layout. The flag picks the wording and decides whether the heart rate
    // section follows, while the values and toggles are chosen by passing the GraphKind on, so
    // kind and graph must name the same graph.
    const bool power = graph == GraphKind::Power;
    const auto r = graph_readout(state, graph);
    auto items = option_rows_of(state, option_key(kind, "style"));
    items.push_back(gap(16));
    items.push_back(caption(power ? "WATTS DISPLAY" : "BPM DISPLAY"));
    items.push_back(gap(4));
    items.push_back(value_toggle_row(power ? "Show Watts" : "Show BPM", on_off(r.value_shown), graph_value_toggle(graph)));
    items.push_back(gap(4));
    // The position belongs to the printed value, so its row is left out while the value is hidden.
    // The zone row below does not depend on this and stays in either case.
    if (r.value_shown) {
        items.push_back(value_toggle_row("Position", position_text(r.top_left), graph_position_toggle(graph)));
        items.push_back(gap(4));
    }
    items.push_back(value_toggle_row("Show Zone", on_off(r.zone_shown), graph_zone_toggle(graph)));
    // Only the heart rate graph gets the maximum heart rate section. The power graph ends with the
    // zone row.
    if (!power) {
        items.push_back(gap(16));
        items.push_back(caption("MAX HEART RATE"));
        items.push_back(max_hr_section(state));
    }
    return column(std::move(items), 4);
}

// ---- route map --------------------------------------------------------------------------------

std::span<const Color> route_palette() {
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid and the names are looked up once. The order of the names is the order of the colours
    // offered to the user.
    static const std::vector<Color> palette = [] {
        std::vector<Color> out;
        for (auto name : {"Orange", "Cyan", "Green", "Red", "Purple", "Yellow", "Pink", "Teal", "White", "Light Gray", "Coral",
                          "Electric Blue"})
            out.push_back(preset_colour(name));
        return out;
    }();
    return palette;
}

// Builds one colour section of the route map: title, swatches, a way back to the theme and a
// custom picker. The two enum arguments describe the same part twice, as which selects the value
// read and the reset and pick messages, and section goes to the swatches. They must agree, or a
// swatch click would edit a different part from the one displayed.
ui::Element colour_block(const AppState& state, std::string_view title, RouteColour which, RouteMapColourSection section) {
    // An empty value means that no colour has been chosen and the theme decides. In that case "Use
    // Theme" below gets the selected look, otherwise it is an ordinary secondary button.
    const auto current = route_colour(state, which);
    std::vector<ui::Element> swatches;
    route_map_swatches(route_palette(), current, section, 24, swatches);
    // The swatches are split after the sixth one, so twelve of them make two rows of six. The
    // iterator arithmetic needs at least six entries, so a shorter palette requires another split.
    // The elements are moved out, which leaves nothing useful in swatches afterwards.
    std::vector<ui::Element> first(std::make_move_iterator(swatches.begin()), std::make_move_iterator(swatches.begin() + 6));
    std::vector<ui::Element> second(std::make_move_iterator(swatches.begin() + 6), std::make_move_iterator(swatches.end()));
    // Resetting is the same message as setting a colour, only with nullopt in it. The last branch
    // serves the dot, so a further RouteColour would end up there unless it gets a case of its
    // own, both here and in the pick message.
    const Message reset = which == RouteColour::Base       ? Message{StyleMessage::ChangeRouteMapBaseColor{std::nullopt}}
                          : which == RouteColour::Progress ? Message{StyleMessage::ChangeRouteMapProgressColor{std::nullopt}}
                                                           : Message{StyleMessage::ChangeRouteMapDotColor{std::nullopt}};
    const Message pick = which == RouteColour::Base       ? Message{StyleMessage::ChooseRouteMapBaseColor{}}
                         : which == RouteColour::Progress ? Message{StyleMessage::ChooseRouteMapProgressColor{}}
                                                          : Message{StyleMessage::ChooseRouteMapDotColor{}};
    // Used only for the small preview beside "Custom..." while no colour has been chosen. If the
    // stored accent yields no colour, a fixed orange is shown so that the preview is never blank.
    const Color accent = stored_colour(state.document.overlay.styles.accent_color).value_or(Color{1.0f, 0.42f, 0.21f, 1.0f});
    // One above the other: side by side the inspector's narrower widths cut "Custom..." short.
    auto actions = column(
        {padded_button(label("Use Theme", 12, current ? bs::TEXT_MUTED : bs::ACCENT), ui::Padding(4, 8),
                       ui::ButtonStyleFn(current ? bs::secondary : bs::ghost_selected), reset),
         padded_button(centred_row({color_swatch(current.value_or(accent), 16), hgap(8), label("Custom...", 12, bs::TEXT_MUTED)}),
                       ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary), pick)},
        4);
    // The column has no spacing of its own, so the explicit gaps are the only distances between
    // the parts.
    return column({caption(title), gap(4), chip_row(std::move(first)), chip_row(std::move(second)), gap(4), actions}, 0);
}

// ---- segments ---------------------------------------------------------------------------------

ui::Element segment_theme_rows(const Document& document, OverlayType kind, bool synced) {
    // Reading and writing switch together on synced. When synced, the shared theme is marked and a
    // click changes that theme. Otherwise the theme of this segment kind is marked and a click
    // stores an override for this kind alone. Switching just one side would mark a row that the
    // click does not affect.
    auto items = style_sync_row(synced);
    const ThemeType current = synced ? document.segment_theme.theme_type : segment_theme(document, kind);
    // Turns the numbers 0 to 4 into ThemeType values, so the rows follow the numeric order of the
    // enum. A new theme needs a higher bound here to be offered.
    for (std::uint8_t i = 0; i < 5; ++i) {
        const auto t = static_cast<ThemeType>(i);
        items.push_back(option_row(StyleOptionTraits<ThemeType>::label(t), t == current,
                                   synced ? Message{StyleMessage::ChangeTheme{t}}
                                          : Message{StyleMessage::ChangeSegmentStyle{kind, st::StyleOverride{t}}}));
    }
    return column(std::move(items), 4);
}

// ---- power family -----------------------------------------------------------------------------

ui::Element scope_for(bool clip, Message (*make)(st::CumulativeScope)) {
    // Calls make once for each scope, so both messages exist before the row is drawn. It takes a
    // plain function pointer, which the instantiations of scope_message fit without any captured
    // state.
    return scope_row(clip, make(st::CumulativeScope::WholeRide), make(st::CumulativeScope::ExportedRange));
}

// The setting is a template argument, not a parameter, so that each instantiation has the bare
// signature scope_for expects. For example, scope_message<StyleChoice::SetNPScope> turns a scope
// into the message for that one setting.
template <StyleChoice Row>
Message scope_message(st::CumulativeScope s) {
    return Message{style_choice(Row, s)};
}

// Shows an Auto/Custom switch with an inline editor beneath it. The gauge maximum is optional on
// the element as well as kind-wide, which is why it is resolved by hand and not with effective:
// here an empty result is meaningful and stands for Auto.
ui::Element np_gauge_max(const AppState& state) {
    const auto* e = of_kind(state, K::NormalizedPower);
    const auto own = e ? e->style.normalized_power_gauge_max : std::nullopt;
    const auto custom = own ? own : state.document.overlay.styles.normalized_power_gauge_max;
    const bool open = state.editor.np_gauge_max_input.editing;
    // Custom is shown as soon as the editor is open, even before a number has been stored.
    // Otherwise the switch would stay on Auto while the user is typing the first value.
    const bool custom_shown = open || custom.has_value();
    const SegmentedOption options[] = {{"Auto", Message{StyleMessage::ResetNPGaugeMax{}}},
                                       {"Custom", Message{StyleMessage::EditNPGaugeMax{}}}};
    // Where the sliding highlight is drawn: the animated position if one is running under this
    // key, else the resting place, 1 for Custom and 0 for Auto. The same flag sets the selected
    // index below, so highlight and selection come to rest on the same segment.
    const float position = state.editor.ui_animations.value_or("normalized_power.gauge_scale", custom_shown ? 1.0f : 0.0f);
    InlineEditorSpec spec = inline_editor_spec(InlineSetting::NpGaugeMax);
    // The Auto segment already sends the reset, so the editor gets no clear action of its own.
    spec.clear = nullptr;
    std::string value;
    if (custom) {
        value = std::to_string(*custom);
    } else {
        // In Auto the field shows a text worked out from the FTP instead of a stored number. Both
        // unit strings are emptied so that no unit is put behind that text in either unit system.
        value = np_auto_text(state.document.overlay.ftp);
        spec.unit = spec.imperial_unit = "";
    }
    return column(
        {segmented_control(options, custom_shown ? 1 : 0, position), inline_editor(state, spec, value),
         label("Visual scale only \xE2\x80\x94 does not affect NP, IF, TSS, or zones.", 10, bs::TEXT_DISABLED).wrap(true)},
        4);
}

ui::Element behaviour(std::string_view name, bool on, Message m) {
    return column({caption("BEHAVIOR"), gap(4), value_toggle_row(name, on_off(on), std::move(m))}, 0);
}

ui::Element about_block(std::string_view text) { return column({caption("ABOUT"), about(text)}, 0); }

// Weights are stored in kilograms and converted only for display. With imperial units 72 kg
// becomes 72 * 2.20462 = 158.73 and is shown as "158.7", otherwise it is "72.0". The unit is not
// part of the result, so the caller has to add the matching one.
std::string weight_text(float kg, bool imperial) {
    return fmt::format("{:.1f}", static_cast<double>(imperial ? kg * 2.20462f : kg));
}

ui::Element strava_sync_button() {
    return padded_button(label("Sync from Strava", 12, ui::Color{0.99f, 0.32f, 0.0f, 1.0f}), ui::Padding(4, 8),
                         ui::ButtonStyleFn(bs::secondary), Message{Message::Strava{StravaMessage{StravaMessage::SyncFtp{}}}});
}

// The weight with its unit, an editor for it, or the button that opens one.
ui::Element rider_weight_block(const AppState& state) {
    // The one flag drives the unit label, the placeholder and the conversion, so number and unit
    // cannot drift apart within a build.
    const bool imperial = imperial_units(state.document);
    const std::string_view unit = imperial ? "lbs" : "kg";
    const auto& field = state.editor.rider_weight_input;
    // Shared by "Edit" and "Configure Weight", so changing an existing weight and entering the
    // first one open the same editor.
    const Message edit{StyleMessage::EditRiderWeight{}};
    // Editing is tested first and returns early, so the open editor replaces both the stored value
    // and the configure button, whether or not a weight exists.
    if (field.editing) {
        auto input = ui::text_input(imperial ? "e.g. 160.0" : "e.g. 72.0", field.input);
        input.width(Length::fixed(100)).size(12).padding(ui::Padding(8, 16)).style(ui::TextInputStyleFn(bs::text_field));
        // Every change of the text goes out as a message and the field is drawn from the editor
        // state. The typed text therefore survives a rebuild of the panel only because the handler
        // stores it.
        input.on_input([](const std::string& t) { return Message{StyleMessage::Text{StyleText::RiderWeightInputChanged, t}}; });
        // Submitting the field and pressing "Save" send the same commit message, so there is a
        // single path on which the text is taken over.
        input.on_submit(Message{StyleMessage::CommitRiderWeightInput{}}).id("rider_weight.input");
        auto entry = ui::row({input, hgap(4), label(unit, 12, bs::TEXT_DISABLED)});
        entry.align_y(ui::Align::Center);
        auto actions = ui::row({padded_button(label("Save", 12, bs::WHITE), ui::Padding(4, 8), ui::ButtonStyleFn(bs::primary),
                                              Message{StyleMessage::CommitRiderWeightInput{}}),
                                hgap(4),
                                padded_button(label("Cancel", 12, bs::TEXT_DISABLED), ui::Padding(4, 8),
                                              ui::ButtonStyleFn(bs::secondary), Message{StyleMessage::CancelRiderWeightEdit{}})});
        actions.spacing(4);
        return column({entry, actions}, 4);
    }
    // The Strava button is offered only with a connection. It appears below a stored weight as
    // well as below the configure button, where it is stretched to the same full width.
    const bool connected = state.strava.connection.connected();
    std::vector<ui::Element> items;
    if (const auto& kg = state.document.overlay.rider_weight_kg) {
        auto r =
            ui::row({label(fmt::format("{} {}", weight_text(*kg, imperial), unit), 12, bs::TEXT), ui::horizontal_space(),
                     padded_button(label("Edit", 12, bs::ACCENT), ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary), edit)});
        r.align_y(ui::Align::Center).width(Length::fill());
        items.push_back(r);
        if (connected) items.push_back(strava_sync_button());
    } else {
        auto configure =
            padded_button(label("Configure Weight", 12, bs::WHITE), ui::Padding(8, 16), ui::ButtonStyleFn(bs::primary), edit);
        configure.width(Length::fill());
        items.push_back(configure);
        if (connected) {
            auto sync = strava_sync_button();
            sync.width(Length::fill());
            items.push_back(sync);
        } else {
            // Takes the place of the Strava button when there is no connection, so the user at
            // least learns why a weight is wanted.
            items.push_back(label("Required to show W/kg", 10, bs::TEXT_DISABLED));
        }
    }
    return column(std::move(items), 4);
}

// "CP:" / "W':" row: the label, then the value parts.
ui::Element setting_row(std::string_view name, std::vector<ui::Element> parts) {
    // The parts follow the label in the order given. A caller that wants a button at the right
    // edge puts a stretching space in front of it, which works because the row fills the width.
    std::vector<ui::Element> items{label(name, 12, bs::TEXT_MUTED), hgap(8)};
    append(items, std::move(parts));
    auto r = ui::row(std::move(items));
    r.align_y(ui::Align::Center).width(Length::fill());
    return r;
}

ui::Element clear_button(Message m) {
    return padded_button(label("Clear", 10, bs::TEXT_DISABLED), ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary),
                         std::move(m));
}

}  // namespace

// Exactly one of the two buttons is marked, as both looks come from the same flag. The caller
// supplies the finished messages, so the row knows nothing about which setting it changes.
ui::Element scope_row(bool clip_range, Message whole_ride, Message clip) {
    auto buttons =
        ui::row({pill("Whole Ride", !clip_range, std::move(whole_ride)), pill("Clip Range", clip_range, std::move(clip))});
    buttons.spacing(4).width(Length::fill());
    return column({caption("SCOPE"), gap(4), buttons}, 0);
}

// The limits of scale and view range are not checked here. They arrive inside the Stepped values,
// where a missing message turns the matching button off.
ui::Element elevation_graph_options(const AppState& state) {
    auto items = option_rows_of(state, "elevation_graph.style");
    items.push_back(gap(8));
    items.push_back(value_stepper("Scale: ", elevation_scale_step(state)));
    items.push_back(gap(8));
    items.push_back(value_stepper("View: ", elevation_view_range_step(state)));
    return column(std::move(items), 4);
}

ui::Element power_graph_options(const AppState& state) { return graph_options(state, K::PowerGraph, GraphKind::Power); }
ui::Element heart_rate_graph_options(const AppState& state) {
    return graph_options(state, K::HeartRateGraph, GraphKind::HeartRate);
}

ui::Element route_map_options(const AppState& state, bool synced) {
    // The route settings come from route_settings_element, not from of_kind as in the metric
    // panels. The element may be null, and each read below allows for that.
    const auto* e = route_settings_element(state);
    const auto& s = state.document.overlay.styles;
    // Three layers: the element's own value, the kind-wide one, and true as the last resort. The
    // trail setting below is resolved in the same way.
    const bool clip =
        effective_value(e ? e->style.minimap_trim_to_clip : std::nullopt, std::optional(s.minimap_trim_to_clip), true);
    const bool trail = effective_value(e ? e->style.minimap_show_trail : std::nullopt, std::optional(s.minimap_show_trail), true);
    auto items = style_sync_row(synced);
    append(items, option_rows_of(state, "route_map.style"));
    items.push_back(gap(16));
    items.push_back(rotation_row(state.editor));
    items.push_back(gap(4));
    // The button names the current state, not the action: "Clip Range" means the route is trimmed
    // now, and pressing it goes back to the full route.
    items.push_back(value_toggle_row("Route", clip ? "Clip Range" : "Full Route", Message{StyleMessage::ToggleMapTrim{}}));
    items.push_back(gap(16));
    items.push_back(colour_block(state, "BASE COLOR", RouteColour::Base, RouteMapColourSection::Base));
    items.push_back(gap(16));
    items.push_back(value_toggle_row("Progress Line", on_off(trail), Message{StyleMessage::ToggleRouteMapTrail{}}));
    items.push_back(gap(4));
    items.push_back(colour_block(state, "PROGRESS COLOR", RouteColour::Progress, RouteMapColourSection::Progress));
    items.push_back(gap(16));
    items.push_back(caption("LINE THICKNESS"));
    // The width options come from the same source as the style rows above, but are drawn as pills
    // to match the dot sizes further down.
    for (auto& item : member_options(state, "route_map.route_width"))
        items.push_back(pill(item.label, item.selected, std::move(item.message)));
    items.push_back(gap(16));
    items.push_back(colour_block(state, "DOT COLOR", RouteColour::Dot, RouteMapColourSection::Dot));
    items.push_back(gap(16));
    items.push_back(caption("DOT SIZE"));
    // The dot scale is kept in 0.7..1.4, so only the sizes inside that range are offered.
    const float kind_wide = s.minimap_dot_scale;
    // With an element, the limits 0.7 and 1.4 are passed on for the resolved value. Without one,
    // the kind-wide scale is used as it stands.
    const float dot = e ? effective_value(e->style.minimap_dot_scale, std::optional(kind_wide), 1.0f, 0.7f, 1.4f) : kind_wide;
    // The explicit std::pair in the first entry fixes the element type, which lets the later
    // entries be written as bare braces. The sizes are floats and are therefore compared with a
    // tolerance: 1.004 still marks "Medium", whereas 0.85 marks none of the three.
    for (const auto& [name, factor] : {std::pair{"Small", 0.7f}, {"Medium", 1.0f}, {"Large", 1.4f}})
        items.push_back(pill(name, std::fabs(dot - factor) < 0.01f, Message{StyleMessage::ChangeRouteMapDotSize{factor}}));
    return column(std::move(items), 4);
}

// Zoom and opacity are read through their own helpers, which return the value or the text ready
// for display. This panel has no sync rows and so takes no synced flag.
ui::Element tile_map_options(const AppState& state) {
    auto items = option_rows_of(state, "tile_map.style");
    items.push_back(gap(16));
    items.push_back(caption("ZOOM"));
    items.push_back(value_stepper("", zoom_offset_step(state)));
    items.push_back(gap(16));
    items.push_back(caption("MARKER SIZE"));
    for (auto& item : member_options(state, "tile_map.marker_size"))
        items.push_back(pill(item.label, item.selected, std::move(item.message)));
    items.push_back(gap(16));
    items.push_back(caption("MAP OPACITY"));
    items.push_back(gap(4));
    const float opacity = map_opacity(state);
    // The value is held within 0 to 1 before it reaches the slider. The nesting also copes with
    // NaN, because fmax returns the other operand and the slider then starts at 0.
    auto slider = ui::slider(0.0, 1.0, std::fmin(std::fmax(opacity, 0.0f), 1.0f));
    slider.step(0.05).height(Length::fixed(16)).width(Length::fill()).id("tile-map-opacity");
    // The slider reports doubles while the message carries a float, hence the cast. The lambda
    // captures nothing, so it does not hold on to the state passed to this function.
    slider.on_change([](double v) {
        return Message{StyleMessage::Level{StyleLevel::ChangeMapOpacity, {}, static_cast<float>(v)}};
    });
    auto percent = label(map_opacity_step(state).text, 12, bs::TEXT);
    // A fixed width keeps the slider from changing its length while the number of digits varies
    // during a drag.
    percent.width(45);
    auto row = ui::row({slider, hgap(8), percent});
    row.align_y(ui::Align::Center).width(Length::fill());
    items.push_back(row);
    return column(std::move(items), 4);
}

ui::Element segment_banner_options(const Document& document, bool synced) {
    return segment_theme_rows(document, K::SegmentBanner, synced);
}
ui::Element segment_progress_options(const Document& document, bool synced) {
    return segment_theme_rows(document, K::SegmentProgress, synced);
}

ui::Element segment_result_options(const Document& document, bool synced) {
    // The hold time is read from the shared segment theme whatever synced says. Only the theme
    // rows above the chips depend on that flag.
    const float hold = document.segment_theme.result.duration_hold;
    std::vector<ui::Element> chips;
    for (std::size_t i = 0; i < std::size(kHoldPresets); ++i) {
        // Names and presets are matched by index. The loop runs over kHoldPresets, so a preset
        // that is added, removed or moved there needs the same change in this list.
        static constexpr std::string_view kNames[] = {"3s", "5s", "10s"};
        // Compared with a tolerance because the hold is a float. A value that lies 0.05 or more
        // from every preset leaves all chips unmarked.
        chips.push_back(hold_chip(kNames[i], std::fabs(hold - kHoldPresets[i]) < 0.05f,
                                  Message{StyleMessage::ChangeResultHoldDuration{kHoldPresets[i]}}));
    }
    return column({segment_theme_rows(document, K::SegmentResult, synced), gap(16), caption("RESULT DISPLAY TIME"), gap(4),
                   chip_row(std::move(chips))},
                  4);
}

ui::Element normalized_power_options(const AppState& state, bool synced) {
    const auto& s = state.document.overlay.styles;
    auto items = metric_head(state, K::NormalizedPower, synced, 9, 8);
    items.push_back(gap(16));
    items.push_back(column({caption("GAUGE MAX"), np_gauge_max(state)}, 0));
    items.push_back(gap(16));
    // The string is the key of this toggle in the editor state, so it has to differ from the keys
    // of other toggles. The message names only the setting and not the new value, so switching it
    // is left to the handler.
    items.push_back(panel_toggle(state.editor, "Show Avg Power", "normalized_power.show_average",
                                 effective(state, K::NormalizedPower, &st::InstanceStyle::show_np_average, s.show_np_average),
                                 Message{StyleMessage::Toggle{StyleToggle::ToggleNPAverage}}));
    items.push_back(gap(16));
    items.push_back(behaviour("Include Coasting (0 W)",
                              effective(state, K::NormalizedPower, &st::InstanceStyle::normalized_power_include_zeros,
                                        s.normalized_power_include_zeros),
                              Message{StyleMessage::Toggle{StyleToggle::ToggleNPIncludeZeros}}));
    items.push_back(gap(16));
    // Only ExportedRange counts as the clip range. Any other scope value is displayed as "Whole
    // Ride".
    items.push_back(scope_for(effective(state, K::NormalizedPower, &st::InstanceStyle::normalized_power_scope,
                                        s.normalized_power_scope) == st::CumulativeScope::ExportedRange,
                              scope_message<StyleChoice::SetNPScope>));
    items.push_back(gap(16));
    items.push_back(
        about_block("Normalized Power (NP) represents the metabolic cost of a ride, accounting for power variability. "
                    "Requires 30 seconds of power data to calculate. Include Coasting adds recorded 0 W samples to the "
                    "rolling calculation. Intensity Factor follows this scope. Clip Range restarts NP at your trim-in marker."));
    return column(std::move(items), 4);
}

ui::Element average_power_options(const AppState& state, bool synced) {
    const auto& s = state.document.overlay.styles;
    auto items = metric_head(state, K::AveragePower, synced, 9, 8);
    items.push_back(gap(16));
    // Coasting has its own setting for average power, separate from the one in the normalized
    // power panel, so the two can differ for the same ride.
    items.push_back(behaviour(
        "Include Coasting (0 W)",
        effective(state, K::AveragePower, &st::InstanceStyle::average_power_include_zeros, s.average_power_include_zeros),
        Message{StyleMessage::Toggle{StyleToggle::ToggleAvgPowerIncludeZeros}}));
    items.push_back(gap(16));
    items.push_back(scope_for(effective(state, K::AveragePower, &st::InstanceStyle::average_power_scope, s.average_power_scope) ==
                                  st::CumulativeScope::ExportedRange,
                              scope_message<StyleChoice::SetAvgPowerScope>));
    items.push_back(gap(16));
    items.push_back(about_block(
        "Running average power for the ride up to the current point. By default this includes coasting (0 W samples) to match "
        "Garmin's \"Avg Power incl. zeros\". Turn off \"Include Coasting\" to show pedaling-only average, matching Strava's "
        "\"Avg Power\". Use Clip Range to restart the average at your trim-in marker."));
    return column(std::move(items), 4);
}

ui::Element variability_index_options(const AppState& state, bool synced) {
    const auto& s = state.document.overlay.styles;
    auto items = metric_head(state, K::VariabilityIndex, synced, 9, 8);
    items.push_back(gap(16));
    // This panel offers a scope but no coasting switch. The scope is held apart from those of
    // normalized and average power, so changing it here does not alter either of their panels.
    items.push_back(scope_for(effective(state, K::VariabilityIndex, &st::InstanceStyle::variability_index_scope,
                                        s.variability_index_scope) == st::CumulativeScope::ExportedRange,
                              scope_message<StyleChoice::SetVIScope>));
    items.push_back(gap(16));
    // The limits 1.05 and 1.15 are plain text in this paragraph. If the classification changes
    // where it is computed, the wording has to be changed by hand.
    items.push_back(
        about_block("Variability Index (VI) = Normalized Power / Average Power. Shows how surgy vs steady your effort was. "
                    "Under 1.05 is steady (STD), 1.05 to 1.15 is variable (VAR), 1.15 and above is surgy (SRG, "
                    "criterium-style). Requires 30 seconds of power data to start calculating."));
    return column(std::move(items), 4);
}

ui::Element kilojoules_options(const AppState& state, bool synced) {
    const auto& s = state.document.overlay.styles;
    auto items = metric_head(state, K::Kilojoules, synced, 9, 8);
    items.push_back(gap(16));
    items.push_back(scope_for(effective(state, K::Kilojoules, &st::InstanceStyle::kilojoules_scope, s.kilojoules_scope) ==
                                  st::CumulativeScope::ExportedRange,
                              scope_message<StyleChoice::SetKilojoulesScope>));
    items.push_back(gap(16));
    // The escapes are the UTF-8 bytes of the multiplication sign and the dash. A hex escape
    // swallows any hex digits that follow it, so the space after each sequence also ends it and
    // must not be dropped.
    items.push_back(
        about_block("Kilojoules (kJ) is the cumulative mechanical work done on the pedals (power \xC3\x97 time, divided by "
                    "1000). A standard nutrition and recovery metric \xE2\x80\x94 a typical endurance ride burns 600-1000 kJ "
                    "per hour. Available from sample 0, no calibration delay."));
    return column(std::move(items), 4);
}

ui::Element power_to_weight_options(const AppState& state, bool synced) {
    // The ratio is taken from the current watts, so there is no scope row. The one setting it
    // depends on is the weight, edited in the block below.
    auto items = metric_head(state, K::PowerToWeight, synced, 9, 8);
    items.push_back(gap(16));
    items.push_back(caption("RIDER WEIGHT"));
    items.push_back(gap(4));
    items.push_back(rider_weight_block(state));
    items.push_back(gap(16));
    items.push_back(
        about_block("Live Power-to-Weight ratio: current watts divided by rider weight. The climber's speedometer and the "
                    "core metric Zwift uses for racing categories. Values are color-coded by tier: gray (<2), green (2-3), "
                    "yellow (3-4), orange (4-5), red (5+). Auto-populated from Strava on first connect."));
    return column(std::move(items), 4);
}

ui::Element training_stress_options(const AppState& state, bool synced) {
    const auto& s = state.document.overlay.styles;
    auto items = metric_head(state, K::TrainingStress, synced, 9, 8);
    items.push_back(gap(16));
    items.push_back(panel_toggle(state.editor, "Show IF Bar", "tss.if_bar",
                                 effective(state, K::TrainingStress, &st::InstanceStyle::show_if_bar, s.show_if_bar),
                                 Message{StyleMessage::Toggle{StyleToggle::ToggleIFBar}}));
    items.push_back(gap(16));
    // Message and setting must belong together: the scope is read from tss_scope and written
    // through SetTSSScope. A mismatch would compile, because the scopes of the power panels share
    // one type.
    items.push_back(scope_for(
        effective(state, K::TrainingStress, &st::InstanceStyle::tss_scope, s.tss_scope) == st::CumulativeScope::ExportedRange,
        scope_message<StyleChoice::SetTSSScope>));
    items.push_back(gap(16));
    items.push_back(
        about_block("Training Stress Score (TSS) quantifies workout intensity. Intensity Factor (IF) is your Normalized "
                    "Power divided by your FTP. Requires FTP to be set."));
    return column(std::move(items), 4);
}

ui::Element wbal_gauge_options(const AppState& state, bool synced) {
    auto items = metric_head(state, K::WbalGauge, synced, 7, 8);
    items.push_back(gap(16));
    items.push_back(caption("CONFIGURATION"));
    // Shows where the critical power comes from, in falling priority: the rider's own value, the
    // FTP in its place, or nothing. "Clear" is offered only for an own value, since a borrowed FTP
    // is not this panel's to remove.
    if (state.document.overlay.cp)
        items.push_back(setting_row("CP:", {label(fmt::format("{}W", *state.document.overlay.cp), 12, bs::TEXT),
                                            ui::horizontal_space(), clear_button(Message{StyleMessage::SetCP{std::nullopt}})}));
    else if (state.document.overlay.ftp)
        items.push_back(setting_row("CP:", {label(fmt::format("{}W", *state.document.overlay.ftp), 12, bs::TEXT_DISABLED),
                                            hgap(4), label("(using FTP)", 10, bs::TEXT_DISABLED)}));
    else
        items.push_back(setting_row("CP:", {label("Not set", 12, bs::AMBER)}));
    // Repeats the priority of the row above, so a chip can be marked for a borrowed FTP too. With
    // no CP and an FTP of 250, a 250 chip would be lit. If both are missing, the empty optional
    // equals no preset and all chips stay plain.
    const auto effective_cp = state.document.overlay.cp ? state.document.overlay.cp : state.document.overlay.ftp;
    std::vector<ui::Element> cp_chips;
    for (const std::uint16_t w : edits::kCpPresets)
        cp_chips.push_back(chip(std::to_string(w), effective_cp == w, Message{StyleMessage::SetCP{w}}));
    items.push_back(chip_row(std::move(cp_chips)));
    items.push_back(gap(8));
    // The reserve is kept in joules and shown in kilojoules. The "20 kJ" of the other branch is
    // fixed text, so it has to follow by hand if the default used in the calculation changes.
    if (state.document.overlay.w_prime)
        items.push_back(
            setting_row("W':", {label(fmt::format("{} kJ", *state.document.overlay.w_prime / 1000), 12, bs::TEXT),
                                ui::horizontal_space(), clear_button(Message{StyleMessage::SetWPrime{std::nullopt}})}));
    else
        items.push_back(
            setting_row("W':", {label("20 kJ", 12, bs::TEXT_DISABLED), hgap(4), label("(default)", 10, bs::TEXT_DISABLED)}));
    std::vector<ui::Element> w_chips;
    // Presets are in joules as well: 20000 / 1000 gives the label "20kJ", while the message
    // carries the full 20000. Unlike the CP chips, none is marked while the default applies,
    // because the comparison first asks for a stored value.
    for (const std::uint32_t j : edits::kWPrimePresets)
        w_chips.push_back(chip(fmt::format("{}kJ", j / 1000),
                               state.document.overlay.w_prime && *state.document.overlay.w_prime / 1000 == j / 1000,
                               Message{StyleMessage::SetWPrime{j}}));
    items.push_back(chip_row(std::move(w_chips)));
    items.push_back(gap(16));
    items.push_back(
        about_block("W'bal shows remaining anaerobic capacity. Depletes above CP and recovers below. W' is your total "
                    "anaerobic reserve (15-30 kJ typical)."));
    return column(std::move(items), 4);
}

ui::Element time_in_zones_options(const AppState& state, bool synced) {
    auto items = metric_head(state, K::TimeInZones, synced, 7, 8);
    items.push_back(gap(16));
    items.push_back(caption("FTP (THRESHOLD POWER)"));
    // The text handed over is the hint for the case that the FTP is missing. The power zones panel
    // passes the same one, so both explain the requirement in the same words.
    items.push_back(ftp_section(state, "Required to show power zones"));
    items.push_back(gap(16));
    items.push_back(
        about_block("Time in Zones shows accumulated time in each power zone during playback. Requires FTP to be set for "
                    "accurate zone calculation."));
    return column(std::move(items), 4);
}

ui::Element heart_rate_options(const AppState& state, bool synced) {
    // This kind asks for eleven looks, more than the other metric panels, which ask for seven or
    // nine.
    auto items = metric_head(state, K::HeartRate, synced, 11, 8);
    items.push_back(gap(16));
    items.push_back(caption("MAX HEART RATE"));
    items.push_back(max_hr_section(state));
    return column(std::move(items), 4);
}

ui::Element power_zones_options(const AppState& state, bool synced) {
    auto items = metric_head(state, K::PowerZones, synced, 7, 8);
    items.push_back(gap(16));
    items.push_back(caption("FTP (THRESHOLD POWER)"));
    items.push_back(ftp_section(state, "Required to show power zones"));
    return column(std::move(items), 4);
}

// The generic options of the kind, then the race goal the readout measures against.
ui::Element race_goal_options(const AppState& state, OverlayType kind, bool synced) {
    // The generic options receive synced and bring their own rows, so metric_head is not used
    // here. Both race readouts go through this function and so edit the same race goal section.
    return column({generic_metric_options(state, kind, synced), gap(16), caption("RACE GOAL"), race_goal_section(state)}, 4);
}

ui::Element finish_projection_options(const AppState& state, bool synced) {
    return race_goal_options(state, K::FinishProjection, synced);
}
ui::Element pace_vs_target_options(const AppState& state, bool synced) {
    return race_goal_options(state, K::PaceVsTarget, synced);
}

// A new kind with its own panel must be added to this switch. The default branch turns any kind
// not listed into nullopt, so a forgotten case brings no compiler warning and merely leaves the
// kind without its panel. The caller has to handle the empty result.
std::optional<ui::Element> own_kind_options(const AppState& state, OverlayType kind, bool synced) {
    switch (kind) {
        case K::HeartRate: return heart_rate_options(state, synced);
        case K::FinishProjection: return finish_projection_options(state, synced);
        case K::PaceVsTarget: return pace_vs_target_options(state, synced);
        case K::PowerZones: return power_zones_options(state, synced);
        // The graph and tile map builders take no synced flag, so for these kinds it has no effect
        // on the panel. The segment builders further down receive only the document, as they need
        // nothing from the editor state.
        case K::ElevationGraph: return elevation_graph_options(state);
        case K::PowerGraph: return power_graph_options(state);
        case K::HeartRateGraph: return heart_rate_graph_options(state);
        case K::MiniMap: return route_map_options(state, synced);
        case K::TileMap: return tile_map_options(state);
        case K::SegmentBanner: return segment_banner_options(state.document, synced);
        case K::SegmentProgress: return segment_progress_options(state.document, synced);
        case K::SegmentResult: return segment_result_options(state.document, synced);
        case K::NormalizedPower: return normalized_power_options(state, synced);
        case K::AveragePower: return average_power_options(state, synced);
        case K::VariabilityIndex: return variability_index_options(state, synced);
        case K::Kilojoules: return kilojoules_options(state, synced);
        case K::PowerToWeight: return power_to_weight_options(state, synced);
        case K::TrainingStress: return training_stress_options(state, synced);
        case K::WbalGauge: return wbal_gauge_options(state, synced);
        case K::TimeInZones: return time_in_zones_options(state, synced);
        default: return std::nullopt;
    }
}

}  // namespace corvanta::app::views::inspector

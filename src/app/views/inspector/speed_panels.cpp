/*
 * Builds the inspector panels for the speed gauge and for the two average speed kinds, along with
 * the unit, maximum, style and graph sections they are made of. For most settings a value on the
 * inspected element wins and the layout-wide style fills in when it is absent; a null element
 * therefore means editing for the whole kind. Messages follow the same split, by element id or
 * kind-wide. The angular side gauge is a special case: it adds its own sections and hides the rows
 * and the tail that belong to the ordinary looks. Nothing here writes state.
 */
#include "app/views/inspector/speed_panels.h"

#include <cmath>
#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/angular_gauge_sections.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector/inline_editor.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/forms.h"
#include "app/views/kit/option_rows.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/style_picker.h"
#include "app/views/look/button_style.h"
#include "compositor/widgets/speed_format.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using compositor::style::MiniMapRouteWidth;
using compositor::style::SpeedometerStyle;
using K = OverlayType;
using T = OverlayOptionToggle;
using S = SpeedometerStyle;

namespace {

// Metres per second in Mach 1. max_speed_text divides by this fixed value, with no regard to
// altitude.
constexpr double kMach = 340.29228686527705;

bool in(S s, std::initializer_list<S> set) {
    for (auto v : set)
        if (v == s) return true;
    return false;
}

// No element and an element without a unit both give Auto, which is resolved later from the
// document's unit system.
SpeedUnit unit_of(const OverlayElement* e) { return e && e->style.speed_unit ? *e->style.speed_unit : SpeedUnit::Auto; }

S shown_style(const Document& document, const OverlayElement* e) {
    // The element's own look comes first, the layout-wide one second. The angular gauge does not
    // show in this answer, so callers test for it separately.
    if (e && e->style.speedometer_style) return *e->style.speedometer_style;
    return document.overlay.styles.speedometer_style;
}

// A toggle row of a per-element flag: by id with an element, else the kind-wide message.
ui::Element flag_row(const EditorViewState& editor, std::string_view name, std::string_view key, bool on, const OverlayElement* e,
                     T option, Message kind_wide) {
    // The element message names the flag but not the wanted state, so `on` only places the switch.
    // With an element the kind-wide message is dropped.
    return toggle_row(name, std::nullopt, editor.ui_animations.switch_value(key, on),
                      e ? Message{StyleMessage::ToggleOverlayOption{e->id, option}} : std::move(kind_wide), 10, 12, 12);
}

ui::Element hint(std::string_view text) { return label(text, 10, bs::TEXT_DISABLED).wrap(true); }

ui::Element reactive_effects(const AppState& state, const OverlayElement& e) {
    const auto c = gauge_config_for(e);
    const auto& anim = state.editor.ui_animations;
    const auto row = [&](std::string_view name, std::optional<std::string_view> about, std::string_view key, bool on, Message m) {
        // The animation value is looked up by key and element id together, so the switches of two
        // gauges do not share one position.
        return toggle_row(name, about, anim.element_switch_value(key, e.id.bytes, on), std::move(m), 10, 12, 12);
    };
    // These three effects count as on until turned off, unlike the neon below, which counts as off
    // until turned on.
    const bool reactions = c.reaction_enabled.value_or(true);
    const bool sparks = c.sparks_enabled.value_or(true);
    const bool sweep = c.border_flash_enabled.value_or(true);
    const auto& threshold = c.continuous_neon_threshold_mps;
    // Rejects a missing threshold, zero, negative numbers, NaN and infinity, so the value shown
    // further down is a real speed.
    const bool valid_threshold = threshold && std::isfinite(*threshold) && *threshold > 0;
    // Shown as on only with a usable threshold. If the stored flag is true but no speed is set,
    // the switch reads off and the next press sends true.
    const bool neon = c.continuous_neon_enabled.value_or(false) && valid_threshold;
    std::vector<ui::Element> toggles;
    toggles.push_back(row("Reactive Effects", "Plays when Speed crosses a labeled tick upward", "angular_side_gauge.reactions",
                          reactions, Message{StyleMessage::Toggle{StyleToggle::ToggleGaugeReactiveEffects, !reactions, e.id}}));
    toggles.push_back(row("Sparks", std::nullopt, "angular_side_gauge.sparks", sparks,
                          Message{StyleMessage::Toggle{StyleToggle::ToggleGaugeSparks, !sparks, e.id}}));
    toggles.push_back(row("Border Sweep", "Rainbow tracer circles the full border", "angular_side_gauge.border_flash", sweep,
                          Message{StyleMessage::Toggle{StyleToggle::ToggleGaugeBorderFlash, !sweep, e.id}}));
    toggles.push_back(row("Continuous Neon", std::nullopt, "angular_side_gauge.continuous_neon", neon,
                          Message{StyleMessage::ToggleGaugeContinuousNeon{!neon, e.id}}));

    const auto unit = unit_of(&e);
    const bool imperial = imperial_units(state.document);
    const std::string_view unit_name = compositor::drawing::speed_unit_text(unit, imperial);
    const auto& editor = state.editor.neon_speed_editor;
    // A placeholder only; each of the three branches below replaces it.
    ui::Element activation = ui::space(ui::Length::shrink(), ui::Length::shrink());
    // The state holds a single neon speed editor with the id of its element, so the form appears
    // only under the gauge it was opened for.
    if (editor.open && editor.element == e.id) {
        // The sample text suits the unit's scale: Mach values are small fractions, where an
        // example of 30 would mislead.
        activation = inline_edit_form(
            "Activation Speed", unit == SpeedUnit::Mach ? "0.0300" : "30", editor.text, unit_name,
            [](const std::string& t) {
                return Message{StyleMessage::Text{StyleText::GaugeNeonActivationSpeedInput, t}};
            },
            Message{StyleMessage::SetGaugeNeonActivationSpeed{}}, Message{StyleMessage::CancelGaugeNeonActivationSpeedEdit{}});
    } else if (valid_threshold) {
        // An absent elevation at the playhead counts as sea level.
        std::optional<double> altitude;
        if (const auto& sample = state.overlay_canvas.current_sample) altitude = sample->elevation_m;
        const auto [value, shown_unit] = compositor::drawing::speed_unit_label(unit, *threshold, altitude, imperial, true);
        activation =
            editable_value_row("Activation Speed", value, shown_unit, Message{StyleMessage::EditGaugeNeonActivationSpeed{e.id}});
    } else {
        // Without a usable threshold the row reads "Set" with no unit and opens the same editor.
        activation = editable_value_row("Activation Speed", "Set", "", Message{StyleMessage::EditGaugeNeonActivationSpeed{e.id}});
    }
    return titled_section("REACTIVE EFFECTS", column({column(std::move(toggles), 4), activation,
                                                      angular_gauge_intensity_section(e, effective_level(c.reaction_intensity))},
                                                     4));
}

ui::Element speed_gauge_display(const AppState& state, const OverlayElement* e, bool angular) {
    const auto& styles = state.document.overlay.styles;
    const S s = shown_style(state.document, e);
    std::vector<ui::Element> rows;
    // A flag stored on the element wins even when it is false; only an absent one lets the
    // layout-wide flag through.
    const bool decimal = e && e->style.show_decimal ? *e->style.show_decimal : styles.speed_show_decimal;
    rows.push_back(flag_row(state.editor, "Decimal", "speed_gauge.decimal", decimal, e, T::Decimal,
                            Message{StyleMessage::ToggleSpeedDecimal{}}));
    // These two looks get a fixed precision note and are left out of the dual unit, bold and
    // background rows below.
    const bool precise = in(s, {S::ApexChronograph, S::FlightCorridor});
    if (precise) rows.push_back(label("Precision: 0.1", 12, bs::TEXT_MUTED));
    // The angular test is needed because the element can still carry one of these looks while it
    // is drawn as an angular gauge.
    if (!angular && in(s, {S::Modern, S::GradientRing, S::SegmentedLed, S::Cyberpunk, S::Minimal, S::RaceBroadcast})) {
        const bool dual = e && e->style.show_dual_units ? *e->style.show_dual_units : styles.speed_show_dual_units;
        rows.push_back(flag_row(state.editor, "Dual Units", "speed_gauge.dual_units", dual, e, T::DualUnits,
                                Message{StyleMessage::ToggleSpeedDualUnits{}}));
    }
    // Written as a list of exceptions, so a look added later gets the Bold Labels row by default,
    // whereas the Dual Units row has to be granted by name.
    if (!angular &&
        !in(s, {S::Minimal, S::Editorial, S::RaceBroadcast, S::VoxelLuxe, S::PixelGlow, S::ApexChronograph, S::FlightCorridor}))
        rows.push_back(flag_row(state.editor, "Bold Labels", "speed_gauge.bold_labels",
                                shown_label_flag(state, K::SpeedGauge, LabelFlag::Bold), e, T::BoldLabels,
                                Message{StyleMessage::ToggleBoldLabels{K::SpeedGauge}}));
    if (!angular && !precise && in(s, {S::GradientRing, S::Cyberpunk})) {
        // The element's own background flag comes first, then the setting for the whole kind.
        const bool bg =
            e && e->style.theme_bg_visible ? *e->style.theme_bg_visible : theme_background_enabled(state, K::SpeedGauge);
        rows.push_back(flag_row(state.editor, "Dark Background", "speed_gauge.theme_background", bg, e, T::Background,
                                Message{StyleMessage::ToggleThemeBackground{K::SpeedGauge}}));
    }
    return titled_section("DISPLAY", column(std::move(rows), 0));
}

ui::Element style_list(const EditorViewState& editor, std::vector<StyleOptionItem> items, std::string_view key) {
    return style_picker(std::move(items), editor.ui_animations.value(key));
}

// The eleven speedometer looks: by id with an element, else kind-wide.
std::vector<StyleOptionItem> speedometer_items(const Document& document, const OverlayElement* e, bool mark) {
    const S current = shown_style(document, e);
    std::vector<StyleOptionItem> items;
    // The counter is cast to the enum and also passed to speed_gauge_style_label, so the enum must
    // keep its values 0..10 in the order of those labels.
    for (std::uint8_t i = 0; i < 11; ++i) {
        const auto s = static_cast<S>(i);
        // With an element the message carries its id and the raw index; without one it carries the
        // enum value.
        Message m =
            e ? Message{StyleMessage::ChangeOverlaySpeedGaugeStyle{e->id, i}} : Message{StyleMessage::ChangeSpeedGaugeStyle{s}};
        // With `mark` false no row is selected, which speed_gauge_style_options uses when the
        // angular gauge is the active choice.
        items.push_back(
            StyleOptionItem{std::move(m), speed_gauge_style_label(i), std::nullopt, std::nullopt, mark && s == current});
    }
    return items;
}

}  // namespace

std::string_view speed_unit_name(const Document& document, const OverlayElement* e) {
    return compositor::drawing::speed_unit_text(unit_of(e), imperial_units(document));
}

// Converts metres per second into the number shown for the unit, without the unit's name. 10 m/s
// gives "36" for Kmh and "22" for Mph.
std::optional<std::string> max_speed_text(double mps, SpeedUnit unit, bool imperial) {
    double v = mps;
    switch (unit) {
        case SpeedUnit::Kmh: v = mps * 3.6; break;
        case SpeedUnit::Mph: v = mps * 2.236936; break;
        case SpeedUnit::Knots: v = mps * 1.943844; break;
        case SpeedUnit::Ms: break;
        case SpeedUnit::Mach: v = mps / kMach; break;
        // Auto uses the same factors as Mph and Kmh, chosen by the document's unit system, so it
        // reads the same as the unit it stands for.
        case SpeedUnit::Auto: v = imperial ? mps * 2.236936 : mps * 3.6; break;
    }
    // Catches NaN or infinity in the input as well as a product that overflows; the caller then
    // gets none instead of "inf" or "nan".
    if (!std::isfinite(v)) return std::nullopt;
    // Four decimals for Mach: a whole number would read 0 and an unchanged save would store it.
    if (unit == SpeedUnit::Mach) return fmt::format("{:.4f}", v);
    // Rounding first sends halves away from zero: 12.5 m/s gives "13", while formatting alone
    // would take the even neighbour and give "12".
    return fmt::format("{:.0f}", std::round(v));
}

ui::Element speed_unit_picker(const AppState& state, const OverlayElement& e) {
    // Indexed by the value of SpeedUnit. The first entry is never read, since Auto gets its name
    // in the loop.
    static constexpr std::string_view kNames[] = {"", "km/h", "mph", "knots", "m/s", "Mach"};
    const auto current = unit_of(&e);
    std::vector<StyleOptionItem> items;
    for (std::uint8_t i = 0; i < 6; ++i) {
        const auto unit = static_cast<SpeedUnit>(i);
        // Auto tells which unit it stands for at present, so its label changes with the document's
        // unit system.
        const std::string_view name = i == 0 ? (imperial_units(state.document) ? "Auto (mph)" : "Auto (km/h)") : kNames[i];
        items.push_back(StyleOptionItem{Message{StyleMessage::ChangeSpeedUnit{e.id, unit}}, name, std::nullopt, std::nullopt,
                                        unit == current});
    }
    return style_list(state.editor, std::move(items), "speed_gauge.style");
}

ui::Element speed_graph_section(const AppState& state, const OverlayElement& e) {
    const auto& s = e.style;
    // The dot follows the layout's accent colour, and the built-in accent if that text is missing
    // or unreadable.
    const ui::Color accent = parse_colour_text(state.document.overlay.styles.accent_color).value_or(bs::ACCENT);
    std::vector<ui::Element> items;
    // The flag asks whether text is stored, not whether it parses: unreadable text shows white and
    // still counts as a custom colour.
    items.push_back(custom_color_row("Line Color", parse_colour_text(s.speed_graph_line_color).value_or(bs::WHITE),
                                     s.speed_graph_line_color.has_value(),
                                     Message{StyleMessage::PickColour{StyleColour::ChangeSpeedGraphLineColor, e.id}},
                                     Message{StyleMessage::Colour{StyleColour::ChangeSpeedGraphLineColor, e.id, std::nullopt}}));
    items.push_back(custom_color_row("Dot Color", parse_colour_text(s.speed_graph_dot_color).value_or(accent),
                                     s.speed_graph_dot_color.has_value(),
                                     Message{StyleMessage::PickColour{StyleColour::ChangeSpeedGraphDotColor, e.id}},
                                     Message{StyleMessage::Colour{StyleColour::ChangeSpeedGraphDotColor, e.id, std::nullopt}}));
    items.push_back(label("Line Thickness", 12, bs::TEXT_MUTED));
    static constexpr std::string_view kWidths[] = {"Thin", "Medium", "Thick", "X-Thick"};
    // An unset width counts as Medium, so that row is marked although nothing is stored.
    const auto width = s.speed_graph_line_width.value_or(MiniMapRouteWidth::Medium);
    std::vector<StyleOptionItem> options;
    // The index is the label's place, the number sent and the enum value compared with, so kWidths
    // must stay in enum order.
    for (std::uint8_t i = 0; i < 4; ++i)
        options.push_back(StyleOptionItem{Message{StyleMessage::Choose{StyleChoice::ChangeSpeedGraphLineThickness, e.id, i}},
                                          kWidths[i], std::nullopt, std::nullopt, static_cast<std::uint8_t>(width) == i});
    items.push_back(style_list(state.editor, std::move(options), "speed_graph.line_width"));
    return column(std::move(items), 8);
}

ui::Element max_speed_section(const AppState& state, const OverlayElement* e) {
    std::optional<double> maximum = e ? e->style.speed_gauge_max_mps : std::nullopt;
    // Only an absent element maximum falls back to the layout-wide one; if both are absent the
    // gauge counts as Auto.
    if (!maximum) maximum = state.document.overlay.styles.speed_gauge_max_mps;
    const bool editing = state.editor.max_speed_input.editing;
    // Custom is selected as soon as typing starts, before any maximum is stored.
    const std::size_t selected = editing || maximum ? 1 : 0;
    const SegmentedOption options[] = {{"Auto", Message{StyleMessage::ResetMaxSpeed{}}},
                                       {"Custom", Message{StyleMessage::EditMaxSpeed{}}}};
    auto spec = inline_editor_spec(InlineSetting::MaxSpeed);
    // Takes the clear action out of the editor row; going back to automatic is done with the Auto
    // segment above it.
    spec.clear = nullptr;
    std::optional<std::string> value = "Auto";
    // Blanks the units so that "Auto" stands alone; they are filled in again below once there is a
    // number to show or type.
    spec.unit = spec.imperial_unit = "";
    if (maximum) {
        // May give none for a maximum that is not finite; the row then shows an empty value.
        value = max_speed_text(*maximum, unit_of(e), imperial_units(state.document));
        spec.unit = spec.imperial_unit = speed_unit_name(state.document, e);
    }
    // Needed for the first entry, when no maximum exists yet and the unit would otherwise stay
    // blank.
    if (editing) spec.unit = spec.imperial_unit = speed_unit_name(state.document, e);
    // Both unit systems get the same sample text, since the unit shown comes from the gauge's own
    // setting.
    spec.imperial_placeholder = spec.placeholder;
    return titled_section("MAX SPEED", column({segmented_control(options, selected, static_cast<float>(selected)),
                                               inline_editor(state, spec, value.value_or(""), {}),
                                               hint("Visual dial scale only \xE2\x80\x94 does not change the speed shown.")},
                                              4));
}

ui::Element speed_gauge_style_options(const AppState& state, const OverlayElement* e) {
    const bool angular = uses_angular_gauge(e);
    // The ordinary looks stay unmarked while the angular gauge is active, so a single row of the
    // list is selected.
    auto items = speedometer_items(state.document, e, !angular);
    // The angular choice is stored per element and its message needs an id, so the row is missing
    // when no element is inspected.
    if (e)
        items.push_back(StyleOptionItem{Message{StyleMessage::SelectAngularSideGauge{e->id}}, "Angular Side Gauge", std::nullopt,
                                        std::nullopt, angular});
    return style_list(state.editor, std::move(items), "speed_gauge.style");
}

ui::Element section_window_selector(const AppState& state) {
    const SegmentedOption options[] = {{"Auto", Message{StyleMessage::SetSectionWindow{0}}},
                                       {"0.1 km", Message{StyleMessage::SetSectionWindow{1}}},
                                       {"0.1 mi", Message{StyleMessage::SetSectionWindow{2}}}};
    // The stored enum value is the segment index and must match the numbers 0, 1 and 2 in the
    // messages above.
    const auto selected = static_cast<std::size_t>(state.document.overlay.styles.section_window_unit);
    // The animation key is the one the RANGE control uses too. avg_speed_panel builds one or the
    // other, so the two do not meet in its panel.
    return segmented_control(options, selected,
                             state.editor.ui_animations.value_or("avg_speed.scope", static_cast<float>(selected)));
}

// Order matters to the reader: unit and maximum, then the look, then sections that depend on the
// look, and the display rows near the end.
ui::Element speed_gauge_panel(const AppState& state) {
    const auto* e = inspected_element(state, K::SpeedGauge);
    const PanelContext ctx{state, K::SpeedGauge, e};
    const bool angular = uses_angular_gauge(e);
    // The head gets a Snap message only with an element, because the toggle is addressed by id.
    auto items = e ? panel_head(ctx, Message{StyleMessage::ToggleOverlayOption{e->id, T::Snap}}) : panel_head(ctx);
    if (e) items.push_back(titled_section("UNITS", speed_unit_picker(state, *e)));
    items.push_back(max_speed_section(state, e));
    items.push_back(titled_section("STYLE", speed_gauge_style_options(state, e)));
    // Both calls below dereference the element, so this branch relies on uses_angular_gauge being
    // false for null.
    if (angular) {
        append_angular_gauge_sections(items, state.editor, *e);
        items.push_back(reactive_effects(state, *e));
    }
    const S s = shown_style(state.document, e);
    // The section edits the element's own colours, so it needs an element. The two looks share one
    // section under different titles.
    if (e && !angular && (s == S::VoxelLuxe || s == S::PixelGlow))
        items.push_back(titled_section(s == S::VoxelLuxe ? "3D DIGITAL" : "RETRO PIXEL", voxel_luxe_section(state, *e)));
    items.push_back(speed_gauge_display(state, e, angular));
    // The angular gauge ends with its display rows; typography and colours are added for the
    // ordinary looks only.
    if (!angular)
        for (auto& t : panel_tail(ctx, TailRule::TypographyAndColors)) items.push_back(std::move(t));
    return column(std::move(items), 14);
}

// Serves both average speed kinds. The section average gets a window selector, the other a range
// choice plus the bar and delta rows.
ui::Element avg_speed_panel(const AppState& state, OverlayType kind) {
    const auto* e = inspected_element(state, kind);
    const PanelContext ctx{state, kind, e};
    const auto& styles = state.document.overlay.styles;
    auto items = e ? panel_head(ctx, Message{StyleMessage::ToggleOverlayOption{e->id, T::Snap}}) : panel_head(ctx);
    if (e) items.push_back(titled_section("UNITS", speed_unit_picker(state, *e)));
    items.push_back(max_speed_section(state, e));
    // The list has no angular entry here, so the current look is marked in every case.
    items.push_back(
        titled_section("STYLE", style_list(state.editor, speedometer_items(state.document, e, true), "avg_speed.style")));
    const bool section = kind == K::SectionAvgSpeed;
    if (section) {
        items.push_back(titled_section("SECTION", section_window_selector(state)));
    } else {
        // The scope's enum value picks the segment: 0 for the whole ride, 1 for the clip range,
        // the same numbers the messages carry.
        const auto scope = e && e->style.average_speed_scope ? *e->style.average_speed_scope : styles.average_speed_scope;
        const auto selected = static_cast<std::size_t>(scope);
        const SegmentedOption options[] = {{"Whole Ride", Message{StyleMessage::SetAvgSpeedScope{0}}},
                                           {"Clip Range", Message{StyleMessage::SetAvgSpeedScope{1}}}};
        items.push_back(titled_section(
            "RANGE", segmented_control(options, selected,
                                       state.editor.ui_animations.value_or("avg_speed.scope", static_cast<float>(selected)))));
    }
    std::vector<ui::Element> rows;
    const bool decimal = e && e->style.show_decimal ? *e->style.show_decimal : styles.speed_show_decimal;
    rows.push_back(flag_row(state.editor, "Decimal", "avg_speed.decimal", decimal, e, T::Decimal,
                            Message{StyleMessage::ToggleSpeedDecimal{}}));
    // The bar and delta rows are left out for the section average.
    if (!section) {
        const bool bar = e && e->style.avg_speed_show_bar ? *e->style.avg_speed_show_bar : styles.avg_speed_show_bar;
        const bool delta = e && e->style.avg_speed_show_delta ? *e->style.avg_speed_show_delta : styles.avg_speed_show_delta;
        rows.push_back(toggle_row("Progress Bar", std::nullopt,
                                  state.editor.ui_animations.switch_value("avg_speed.progress_bar", bar),
                                  Message{StyleMessage::ToggleAvgSpeedBar{}}, 10, 12, 12));
        rows.push_back(toggle_row("Speed Delta", std::nullopt, state.editor.ui_animations.switch_value("avg_speed.delta", delta),
                                  Message{StyleMessage::Toggle{StyleToggle::ToggleAvgSpeedDelta}}, 10, 12, 12));
    }
    const S s = shown_style(state.document, e);
    // The three looks named here get neither the bold nor the icon row.
    if (!in(s, {S::Minimal, S::Editorial, S::RaceBroadcast})) {
        rows.push_back(flag_row(state.editor, "Bold Labels", "avg_speed.bold_labels",
                                shown_label_flag(state, kind, LabelFlag::Bold), e, T::BoldLabels,
                                Message{StyleMessage::ToggleBoldLabels{kind}}));
        rows.push_back(flag_row(state.editor, "Icon Labels", "avg_speed.icon_labels",
                                shown_label_flag(state, kind, LabelFlag::Icon), e, T::IconLabels,
                                Message{StyleMessage::ToggleIconLabels{kind}}));
    }
    // Asks supports_theme_background about the kind, where speed_gauge_display goes by a list of
    // looks.
    if (supports_theme_background(state, kind)) {
        const bool bg = e && e->style.theme_bg_visible ? *e->style.theme_bg_visible : theme_background_enabled(state, kind);
        rows.push_back(flag_row(state.editor, "Dark Background", "avg_speed.theme_background", bg, e, T::Background,
                                Message{StyleMessage::ToggleThemeBackground{kind}}));
    }
    items.push_back(titled_section("DISPLAY", column(std::move(rows), 0)));
    for (auto& t : panel_tail(ctx, TailRule::TypographyAndColors)) items.push_back(std::move(t));
    return column(std::move(items), 14);
}

}  // namespace corvanta::app::views::inspector

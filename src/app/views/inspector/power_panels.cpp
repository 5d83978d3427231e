/*
 * Assembles the inspector panels of the power readouts: each public panel gathers titled sections
 * and hands them to assemble_panel with a PanelContext naming the kind and its inspected element.
 * The power panel composes its own sections, branching on whether the element is drawn as an
 * angular gauge, while the other panels start from style_section_of. The state comes in as const,
 * so the controls carry StyleMessage values instead of changing it. Settings that an element may
 * override are read from the element first and from the overlay's styles second.
 */
#include "app/views/inspector/power_panels.h"

#include <array>
#include <cmath>
#include <fmt/format.h>

#include "app/edits/rider_settings.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/angular_gauge_sections.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector/inline_editor.h"
#include "app/views/inspector/kind_options.h"
#include "app/views/inspector/metric_panel_parts.h"
#include "app/views/inspector/rider_sections.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/forms.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/style_options.h"
#include "app/views/kit/style_picker.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using K = OverlayType;
using M = MetricStyle;
using telemetry::DisplayAveragingScope;
using telemetry::DisplayAveragingWindow;

namespace {

// The element can be null, so the code below tests it before using it, or falls back to the
// overlay's styles.
PanelContext context(const AppState& state, OverlayType kind) {
    return PanelContext{state, kind, inspected_element(state, kind, ElementPolicy::SelectedOrFirst)};
}

// The row is captured by value because the returned function is called after this one has ended.
std::function<Message(MetricStyle)> style_message(StyleChoice row) {
    return [row](MetricStyle s) { return Message{style_choice(row, s)}; };
}

// The angular gauge is not a MetricStyle, so it is added by hand after the looks. While it is in
// use, current stays empty, which keeps a look from being marked as chosen next to the gauge.
ui::Element power_style(const PanelContext& ctx, bool angular) {
    std::optional<MetricStyle> current;
    if (!angular) current = effective_look(ctx);
    auto items = style_options<MetricStyle>(first_values<MetricStyle>(11), current, style_message(StyleChoice::ChangePowerStyle),
                                            IconSet::looks(views::icons::lightning()));
    // The message needs an element id, so without an element the gauge entry is left out. The last
    // field, angular, marks it as the current choice.
    if (ctx.element)
        items.push_back(StyleOptionItem{Message{StyleMessage::SelectAngularSideGauge{ctx.element->id}}, "Angular Side Gauge",
                                        std::nullopt, views::icons::gauge(), angular});
    return titled_section("STYLE", style_picker(std::move(items), ctx.state.editor.ui_animations.value("power.style")));
}

// Builds the gauge's own extras: the surge switch, the row for its activation power in one of
// three forms, and the reaction intensity.
ui::Element power_reactive_effects(const EditorViewState& editor, const OverlayElement& e) {
    const auto c = gauge_config_for(e);
    const auto& t = c.power_surge_threshold_watts;
    // Infinity would pass the test against 0, so isfinite has to rule it out. An empty, zero or
    // negative threshold also counts as not set.
    const bool valid = t && std::isfinite(*t) && *t > 0;
    // The switch shows on when the stored flag is on and the threshold is usable. A stored flag
    // without a threshold therefore reads as off, and pressing the switch sends true.
    const bool surge = c.power_surge_enabled.value_or(false) && valid;
    std::vector<ui::Element> items;
    // The animation is looked up by key and element id together, so two gauges do not share one
    // switch position.
    items.push_back(
        toggle_row("Power Surge", "Discharges every 50 W above activation",
                   editor.ui_animations.element_value_or("angular_side_gauge.power_surge", e.id.bytes, surge ? 1.0f : 0.0f),
                   Message{StyleMessage::ToggleGaugePowerSurge{!surge, e.id}}, 10, 12, 12));
    // The editor state is shared by the gauges, so the form opens here just when it was opened for
    // this element. Otherwise a usable threshold is shown in whole watts, and a missing one as
    // "Set". Rounding comes before formatting because the format alone sends ties to the even
    // number: 250.5 would read 250, but rounded first it reads 251.
    const auto& surge_editor = editor.power_surge_editor;
    if (surge_editor.open && surge_editor.element == e.id)
        items.push_back(inline_edit_form(
            "Activation Power", "250", surge_editor.text, "W",
            [](const std::string& text) {
                return Message{StyleMessage::Text{StyleText::GaugePowerSurgeThresholdInput, text}};
            },
            Message{StyleMessage::SetGaugePowerSurgeThreshold{}}, Message{StyleMessage::CancelGaugePowerSurgeThresholdEdit{}}));
    else if (valid)
        items.push_back(editable_value_row("Activation Power", fmt::format("{:.0f}", std::round(*t)), "W",
                                           Message{StyleMessage::EditGaugePowerSurgeThreshold{e.id}}));
    else
        items.push_back(
            editable_value_row("Activation Power", "Set", "", Message{StyleMessage::EditGaugePowerSurgeThreshold{e.id}}));
    items.push_back(angular_gauge_intensity_section(e, effective_level(c.reaction_intensity)));
    return titled_section("REACTIVE EFFECTS", column(std::move(items), 4));
}

}  // namespace

std::string np_auto_text(std::optional<std::uint16_t> ftp) {
    if (ftp && *ftp != 0) return fmt::format("FTP {} W", *ftp);
    return "Auto 400 W";
}

ui::Element power_panel(const AppState& state) {
    const auto ctx = context(state, K::Power);
    const auto* e = ctx.element;
    // The gauge sections below dereference the element, so this test must be false for a null one.
    const bool angular = uses_angular_gauge(e);
    const auto look = effective_look(ctx);
    std::vector<ui::Element> sections;
    sections.push_back(power_style(ctx, angular));
    if (angular) {
        append_angular_gauge_sections(sections, state.editor, *e);
        sections.push_back(power_reactive_effects(state.editor, *e));
    }
    const auto& styles = state.document.overlay.styles;
    // Window and scope are resolved separately, so an element can override one and still follow
    // the overlay's styles for the other.
    const auto window =
        e && e->style.power_display_average_window ? *e->style.power_display_average_window : styles.power_display_average_window;
    const auto scope =
        e && e->style.power_display_average_scope ? *e->style.power_display_average_scope : styles.power_display_average_scope;
    // The window's enum value is used as the index of the selected option, so this order must
    // match the order of DisplayAveragingWindow. A new window has to be added in the same place in
    // both.
    const SegmentedOption windows[] = {{"Instant", Message{StyleMessage::ChangePowerAveraging{DisplayAveragingWindow::Instant}}},
                                       {"3s", Message{StyleMessage::ChangePowerAveraging{DisplayAveragingWindow::Seconds3}}},
                                       {"10s", Message{StyleMessage::ChangePowerAveraging{DisplayAveragingWindow::Seconds10}}},
                                       {"30s", Message{StyleMessage::ChangePowerAveraging{DisplayAveragingWindow::Seconds30}}}};
    // These options are also indexed by enum value, here that of DisplayAveragingScope.
    const SegmentedOption scopes[] = {
        {"Full Ride", Message{StyleMessage::ChangePowerAveragingScope{DisplayAveragingScope::FullRide}}},
        {"Export Length", Message{StyleMessage::ChangePowerAveragingScope{DisplayAveragingScope::ExportLength}}}};
    std::vector<ui::Element> averaging{
        animated_choice(state.editor, windows, static_cast<std::size_t>(window), "power.averaging")};
    // The scope row is hidden for an instant reading, where there is no averaging to limit. The
    // stored scope is not touched and shows again with the next averaging window.
    if (window != DisplayAveragingWindow::Instant)
        averaging.push_back(animated_choice(state.editor, scopes, static_cast<std::size_t>(scope), "power.averaging_scope"));
    sections.push_back(titled_section("AVERAGING", column(std::move(averaging), 4)));
    // The label toggles go with these six looks, and never with the angular gauge, whatever look
    // is stored beneath it.
    if (!angular && look_in(look, {M::Modern, M::GradientRing, M::SegmentedLed, M::Cyberpunk, M::VoxelLuxe, M::RetroPixel}))
        sections.push_back(display_toggles(ctx));
    sections.push_back(titled_section("GAUGE MAX", power_gauge_scale_section(state)));
    // Both parts of the panel's tail are switched together: on for Modern, for example, and off
    // for Apex, Anime and the angular gauge.
    const bool tail = !angular && !look_in(look, {M::Apex, M::Anime});
    return assemble_panel(ctx, std::move(sections), {tail, tail});
}

// The kind options under STYLE hold the zone's looks and the FTP it colours by.
ui::Element power_zone_panel(const AppState& state) {
    return assemble_panel(context(state, K::PowerZones), {style_section_of(state, K::PowerZones)}, PanelTail{false, true});
}

namespace {

// The power-analysis readouts: the head, the kind's options under STYLE (they hold the gauge
// scale, the scopes, the rider settings and the label toggles) and the colours.
ui::Element power_analysis_panel(const AppState& state, OverlayType kind) {
    return assemble_panel(context(state, kind), {style_section_of(state, kind)}, PanelTail{false, true});
}

}  // namespace

ui::Element normalized_power_panel(const AppState& state) { return power_analysis_panel(state, K::NormalizedPower); }
// The kind is passed on unchecked, so the caller must give one that has style options.
ui::Element power_summary_panel(const AppState& state, OverlayType kind) { return power_analysis_panel(state, kind); }
namespace {

// A rider value with its preset row and, while it is set, the button that unsets it.
ui::Element preset_block(const EditorViewState& editor, std::string_view name, std::string value, ui::Color value_colour,
                         std::span<const SegmentedOption> presets, std::size_t selected, std::string_view key,
                         std::optional<std::pair<std::string_view, Message>> reset) {
    auto head = ui::row({label(name, 12, bs::TEXT), ui::horizontal_space(), label(value, 12, value_colour)});
    head.align_y(ui::Align::Center).width(ui::Length::fill());
    // The highlight takes its animated position from the key and falls back to the selected index
    // when there is none.
    std::vector<ui::Element> items{
        head, segmented_control(presets, selected, editor.ui_animations.value_or(key, static_cast<float>(selected)))};
    if (reset)
        items.push_back(padded_button(label(reset->first, 12, bs::TEXT), ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary),
                                      std::move(reset->second)));
    return column(std::move(items), 4);
}

ui::Element power_model_section(const AppState& state) {
    const auto& overlay = state.document.overlay;
    // An own critical power of 250 reads "250 W" in the muted colour. Without one, an FTP of 240
    // reads "240 W from FTP", and with neither the text is "Not set". Both of these stay amber to
    // show that no value of its own is set.
    std::string cp_text = "Not set";
    ui::Color cp_colour = bs::AMBER;
    if (overlay.cp) {
        cp_text = fmt::format("{} W", *overlay.cp);
        cp_colour = bs::TEXT_MUTED;
    } else if (overlay.ftp) {
        cp_text = fmt::format("{} W from FTP", *overlay.ftp);
    }
    // The array has its full size from the start, so its strings never move. In a growing vector a
    // short string would move with its buffer and leave the earlier views dangling.
    std::array<std::string, edits::kCpPresets.size()> cp_labels;  // the options hold views of them
    std::vector<SegmentedOption> cps;
    for (std::size_t i = 0; i < cp_labels.size(); ++i) {
        // The label must be stored before its option is made, since the option's view is taken
        // from the finished string.
        cp_labels[i] = std::to_string(edits::kCpPresets[i]);
        cps.push_back({cp_labels[i], Message{StyleMessage::SetCP{edits::kCpPresets[i]}}});
    }
    std::optional<std::pair<std::string_view, Message>> use_ftp;
    // Sending an empty value removes the override, after which the row falls back to the FTP text
    // or to "Not set".
    if (overlay.cp) use_ftp.emplace("Use FTP", Message{StyleMessage::SetCP{std::nullopt}});
    auto cp_block = preset_block(state.editor, "Critical Power", cp_text, cp_colour, cps, edits::cp_preset_index(overlay.cp), "wbal.cp",
                                 std::move(use_ftp));
    std::array<std::string, edits::kWPrimePresets.size()> w_labels;
    std::vector<SegmentedOption> ws;
    for (std::size_t i = 0; i < w_labels.size(); ++i) {
        // The presets are in joules and the labels in kilojoules, so 20000 reads "20kJ".
        w_labels[i] = fmt::format("{}kJ", edits::kWPrimePresets[i] / 1000);
        ws.push_back({w_labels[i], Message{StyleMessage::SetWPrime{edits::kWPrimePresets[i]}}});
    }
    std::optional<std::pair<std::string_view, Message>> clear_w;
    if (overlay.w_prime) clear_w.emplace("Clear W'", Message{StyleMessage::SetWPrime{std::nullopt}});
    auto w_block = preset_block(state.editor, "W' Capacity",
                                overlay.w_prime ? fmt::format("{} kJ", *overlay.w_prime / 1000) : std::string("Not set"),
                                overlay.w_prime ? bs::TEXT_MUTED : bs::AMBER, ws, edits::w_prime_preset_index(overlay.w_prime),
                                "wbal.w_prime", std::move(clear_w));
    return titled_section("POWER MODEL", column({cp_block, gap(8), w_block}, 4));
}

}  // namespace

// The power model edits values of the document's overlay, not of the inspected element, so it is
// shown even when there is no element.
ui::Element wbal_panel(const AppState& state) {
    return assemble_panel(context(state, K::WbalGauge), {style_section_of(state, K::WbalGauge), power_model_section(state)},
                          PanelTail{false, true});
}
ui::Element power_to_weight_panel(const AppState& state) { return power_analysis_panel(state, K::PowerToWeight); }
ui::Element tss_panel(const AppState& state) { return power_analysis_panel(state, K::TrainingStress); }
ui::Element time_in_zones_panel(const AppState& state) { return power_analysis_panel(state, K::TimeInZones); }

}  // namespace corvanta::app::views::inspector

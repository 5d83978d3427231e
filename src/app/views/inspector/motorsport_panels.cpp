/*
 * Assembles the inspector panels of the motorsport widgets and works out the text and the minus
 * and plus messages of their steppers. Each panel function collects its own sections and hands
 * them to motorsport_panel, which puts the shared head before them and the colours after them. The
 * step functions read the inspected element's style, fall back to a default when there is no
 * element or no stored value, and leave out the message of a direction that has reached its limit.
 * Nothing here changes the state: edits leave as messages.
 */
#include "app/views/inspector/motorsport_panels.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/kind_options.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/rows.h"

namespace corvanta::app::views::inspector {

using K = OverlayType;

namespace {

// The result can be null, so the readers below test it before they touch the style, and panel_head
// then gives the header alone.
const OverlayElement* element_of(const AppState& state, OverlayType kind) {
    return inspected_element(state, kind, ElementPolicy::SelectedOrFirst);
}

// The head of the kind, the caller's sections, then the colours.
ui::Element motorsport_panel(const AppState& state, OverlayType kind, std::vector<ui::Element> sections) {
    auto items = panel_head({state, kind, element_of(state, kind)});
    // The vector is taken by value and its elements are moved out, so callers give it up with
    // std::move.
    for (auto& s : sections) items.push_back(std::move(s));
    items.push_back(colors_section(state, kind));
    return column(std::move(items), 14);
}

// One key serves the lap timing panels and the lap times table, so these widgets share a single
// panel style picker.
ui::Element panel_style_section(const AppState& state) {
    return titled_section("PANEL", member_picker(state, "motorsport.panel_style"));
}

}  // namespace

// The scale runs from 1.0 to 2.0 in steps of 0.1 and reads 1.5 when nothing is stored. At 1.5 the
// text is "1.5g" and the buttons send 1.4 and 1.6.
Stepped max_g_step(const AppState& state) {
    const auto* e = element_of(state, K::GForce);
    const float v = std::clamp(e && e->style.g_force_max_g ? *e->style.g_force_max_g : 1.5f, 1.0f, 2.0f);
    Stepped out{fmt::format("{:.1f}g", static_cast<double>(v)), std::nullopt, std::nullopt};
    // Repeated float steps of 0.1 do not land exactly on the limits, so the tests leave a margin
    // of 0.01 and fmax and fmin cut the last step to the limit. At 1.95 plus sends 2.0, not 2.05.
    if (v > 1.01f) out.minus = Message{StyleMessage::Level{StyleLevel::ChangeGForceScale, {}, std::fmax(v - 0.1f, 1.0f)}};
    if (v < 1.99f) out.plus = Message{StyleMessage::Level{StyleLevel::ChangeGForceScale, {}, std::fmin(v + 0.1f, 2.0f)}};
    return out;
}

// The hold runs from 0 to 10 seconds in steps of 0.5, with 5 as the default. Zero reads "Off" and
// keeps only plus; at 0.3 minus sends 0 rather than a negative time.
Stepped sector_hold_step(const AppState& state) {
    const auto* e = element_of(state, K::SectorTimes);
    const float h =
        std::clamp(e && e->style.sector_lap_complete_hold_secs ? *e->style.sector_lap_complete_hold_secs : 5.0f, 0.0f, 10.0f);
    Stepped out{h <= 0.001f ? std::string("Off") : fmt::format("{:.1f}s", static_cast<double>(h)), std::nullopt, std::nullopt};
    if (h > 0.001f) out.minus = Message{StyleMessage::Level{StyleLevel::ChangeSectorHold, {}, std::fmax(h - 0.5f, 0.0f)}};
    if (h < 9.999f) out.plus = Message{StyleMessage::Level{StyleLevel::ChangeSectorHold, {}, std::fmin(h + 0.5f, 10.0f)}};
    return out;
}

Stepped max_rows_step(const AppState& state) {
    const auto* e = element_of(state, K::LapTimes);
    // Zero doubles as "not set" and as "Auto". Stored counts above 20 are read as 20, so a stored
    // 50 shows "20" and offers only 19.
    const std::uint16_t n = std::min<std::uint16_t>(e && e->style.lap_times_max_rows ? *e->style.lap_times_max_rows : 0, 20);
    Stepped out{n == 0 ? std::string("Auto") : std::to_string(n), std::nullopt, std::nullopt};
    // Once a count is set the stepper does not lead back to "Auto".
    if (n >= 2) out.minus = Message{StyleMessage::ChangeLapTimesRows{static_cast<std::uint16_t>(n - 1)}};
    // From "Auto" plus starts at 1, where minus is still absent. The cast is needed because n + 1
    // is computed as an int.
    if (n < 20) out.plus = Message{StyleMessage::ChangeLapTimesRows{static_cast<std::uint16_t>(n + 1)}};
    return out;
}

ui::Element g_force_panel(const AppState& state) {
    std::vector<ui::Element> sections;
    sections.push_back(titled_section("STYLE", member_picker(state, "g_force.style")));
    sections.push_back(titled_section("SCALE", stepper("Max G", max_g_step(state))));
    return motorsport_panel(state, K::GForce, std::move(sections));
}

// Serves several kinds: the lap counter returns early with the shared style options, sector times
// adds its reference, delta and hold rows, and any other kind gets the panel style alone.
ui::Element lap_timing_panel(const AppState& state, OverlayType kind) {
    std::vector<ui::Element> sections;
    if (kind == K::LapCounter) {
        // The lap counter's look comes from the shared STYLE options, with its label toggles and fonts.
        sections.push_back(titled_section("STYLE", style_options_section(state, kind)));
        return motorsport_panel(state, kind, std::move(sections));
    }
    sections.push_back(panel_style_section(state));
    if (kind == K::SectorTimes) {
        const auto* e = element_of(state, K::SectorTimes);
        sections.push_back(titled_section("REFERENCE", member_picker(state, "sector.reference")));
        // The delta counts as shown when no element exists or its flag was never set; only a
        // stored false turns the switch off.
        sections.push_back(panel_toggle(state.editor, "Show Delta", "sector.show_delta",
                                        !e || e->style.show_sector_delta.value_or(true),
                                        Message{StyleMessage::Toggle{StyleToggle::ToggleSectorDelta}}));
        sections.push_back(stepper("Hold", sector_hold_step(state)));
    }
    return motorsport_panel(state, kind, std::move(sections));
}

ui::Element lap_times_panel(const AppState& state) {
    const auto* e = element_of(state, K::LapTimes);
    std::vector<ui::Element> sections;
    sections.push_back(panel_style_section(state));
    // The inner column has a spacing of 0, so the gap of 8 alone separates the stepper from the
    // toggle. The highlight counts as on until false is stored.
    sections.push_back(
        titled_section("DISPLAY", column({stepper("Max Rows", max_rows_step(state)), gap(8),
                                          panel_toggle(state.editor, "Highlight Current Lap", "lap_times.row_highlight",
                                                       !e || e->style.lap_times_show_current_row_highlight.value_or(true),
                                                       Message{StyleMessage::Toggle{StyleToggle::ToggleLapTimesHighlight}})},
                                         0)));
    return motorsport_panel(state, K::LapTimes, std::move(sections));
}

ui::Element lean_angle_panel(const AppState& state) {
    const auto* e = element_of(state, K::LeanAngle);
    std::vector<ui::Element> sections;
    sections.push_back(titled_section("STYLE", member_picker(state, "lean_angle.style")));
    // As with the other toggles here, an unset flag reads as on, and the message flips the setting
    // without carrying the new value.
    sections.push_back(titled_section("DISPLAY", panel_toggle(state.editor, "Show Max", "lean_angle.show_max",
                                                              !e || e->style.lean_angle_show_max.value_or(true),
                                                              Message{StyleMessage::Toggle{StyleToggle::ToggleLeanAngleMax}})));
    return motorsport_panel(state, K::LeanAngle, std::move(sections));
}

}  // namespace corvanta::app::views::inspector

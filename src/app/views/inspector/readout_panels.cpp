/*
 * Assembles the inspector panels of heart rate, grade, pace, distance, timer, race goal and clock
 * readouts from titled sections. Most panels take their STYLE section from style_section_of;
 * distance left and ride duration are routed to a separate builder with mode switches of their
 * own. Where an element can override a setting, its value is read before that of the overlay's
 * styles. The race goal is stored in metres and seconds and is converted to the project's units
 * just for display.
 */
#include "app/views/inspector/readout_panels.h"

#include <cmath>
#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector/inline_editor.h"
#include "app/views/inspector/kind_options.h"
#include "app/views/inspector/metric_panel_parts.h"
#include "app/views/inspector/rider_sections.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "compositor/renders/readout_formats.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using K = OverlayType;
using M = MetricStyle;
using telemetry::DisplayAveragingScope;
using telemetry::DisplayAveragingWindow;

namespace {

// Metres in an international mile, the divisor for imperial distances.
constexpr double kMile = 1609.344;
// Race distances in metres. Their positions double as option indexes in race_goal_section, and
// index 4, one past the end, stands for "Other". Adding a distance means moving that 4 in
// race_distance_preset and race_goal_section as well.
constexpr double kPresets[] = {5000.0, 10000.0, 21097.5, 42195.0};

// The element can be null, in which case the panels read the overlay's styles and leave out what
// needs an element id.
PanelContext context(const AppState& state, OverlayType kind) {
    return PanelContext{state, kind, inspected_element(state, kind, ElementPolicy::SelectedOrFirst)};
}

ui::Element hint(std::string_view text) { return label(text, 10, bs::TEXT_DISABLED).wrap(true); }

ui::Element clear_button(Message m) {
    return padded_button(label("Clear", 10, bs::TEXT_DISABLED), ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary),
                         std::move(m));
}

// The kind's own style message.
std::function<Message(MetricStyle)> style_message(OverlayType kind) {
    // The returned function is called after this one has ended, so it must not refer to the
    // parameter. The named cases need no kind because their message already implies it.
    switch (kind) {
        case K::HeartRate: return [](M s) { return Message{style_choice(StyleChoice::ChangeHeartRateStyle, s)}; };
        case K::HeartRateZone: return [](M s) { return Message{style_choice(StyleChoice::ChangeHeartRateZoneStyle, s)}; };
        case K::Cadence: return [](M s) { return Message{style_choice(StyleChoice::ChangeCadenceStyle, s)}; };
        case K::Temperature: return [](M s) { return Message{style_choice(StyleChoice::ChangeTemperatureStyle, s)}; };
        case K::Elevation: return [](M s) { return Message{style_choice(StyleChoice::ChangeElevationStyle, s)}; };
        // Both grade kinds send the same message, so the choice does not say which of the two
        // panels it came from.
        case K::SectionAvgGrade:
        case K::Gradient: return [](M s) { return Message{style_choice(StyleChoice::ChangeGradeStyle, s)}; };
        case K::DistanceLeft: return [](M s) { return Message{style_choice(StyleChoice::ChangeDistanceStyle, s)}; };
        case K::RideDuration: return [](M s) { return Message{style_choice(StyleChoice::ChangeTimerStyle, s)}; };
        case K::FinishProjection: return [](M s) { return Message{style_choice(StyleChoice::ChangeFinishProjectionStyle, s)}; };
        case K::PaceVsTarget: return [](M s) { return Message{style_choice(StyleChoice::ChangePaceVsTargetStyle, s)}; };
        case K::Pace: return [](M s) { return Message{style_choice(StyleChoice::ChangePaceStyle, s)}; };
        case K::AveragePace: return [](M s) { return Message{style_choice(StyleChoice::ChangeAvgPaceStyle, s)}; };
        case K::GradeAdjustedPace: return [](M s) { return Message{style_choice(StyleChoice::ChangeGradeAdjustedPaceStyle, s)}; };
        // The general message has to name its kind, so the kind is captured here, by value.
        default: return [kind](M s) { return Message{StyleMessage::ChangeOverlayStyle{kind, s}}; };
    }
}

std::vector<ui::Element> label_rows(const PanelContext& ctx) {
    std::vector<ui::Element> rows;
    rows.push_back(bold_labels_toggle(ctx));
    rows.push_back(icon_labels_toggle(ctx));
    return rows;
}

// Follows the same plan as the AVERAGING section of the power panel, with the heart-rate fields
// and messages.
ui::Element averaging_section(const PanelContext& ctx) {
    const auto* e = ctx.element;
    const auto& styles = ctx.state.document.overlay.styles;
    // An element may override the window alone and still take its scope from the overlay's styles,
    // or the other way round.
    const auto window = e && e->style.heart_rate_display_average_window ? *e->style.heart_rate_display_average_window
                                                                        : styles.heart_rate_display_average_window;
    const auto scope = e && e->style.heart_rate_display_average_scope ? *e->style.heart_rate_display_average_scope
                                                                      : styles.heart_rate_display_average_scope;
    // The selected option is found by the window's enum value, so the options must stay in the
    // order of DisplayAveragingWindow.
    const SegmentedOption windows[] = {
        {"Instant", Message{StyleMessage::ChangeHeartRateAveraging{DisplayAveragingWindow::Instant}}},
        {"3s", Message{StyleMessage::ChangeHeartRateAveraging{DisplayAveragingWindow::Seconds3}}},
        {"10s", Message{StyleMessage::ChangeHeartRateAveraging{DisplayAveragingWindow::Seconds10}}},
        {"30s", Message{StyleMessage::ChangeHeartRateAveraging{DisplayAveragingWindow::Seconds30}}}};
    // Indexed by the enum value of DisplayAveragingScope, so the order matters here too.
    const SegmentedOption scopes[] = {
        {"Full Ride", Message{StyleMessage::ChangeHeartRateAveragingScope{DisplayAveragingScope::FullRide}}},
        {"Export Length", Message{StyleMessage::ChangeHeartRateAveragingScope{DisplayAveragingScope::ExportLength}}}};
    std::vector<ui::Element> items{
        animated_choice(ctx.state.editor, windows, static_cast<std::size_t>(window), "heart_rate.averaging")};
    // An instant reading has no span to average, so its scope is not offered.
    if (window != DisplayAveragingWindow::Instant)
        items.push_back(animated_choice(ctx.state.editor, scopes, static_cast<std::size_t>(scope), "heart_rate.averaging_scope"));
    return titled_section("AVERAGING", column(std::move(items), 4));
}

// The distance-left element's own units: 0 follows the project's, 1 metric, 2 imperial.
ui::Element distance_units_section(const compositor::layout::OverlayElement& e) {
    // Each message names the element, which is why the section takes a reference and callers must
    // have an element to show it.
    const SegmentedOption units[] = {{"Auto", Message{StyleMessage::Choose{StyleChoice::ChangeDistanceUnits, e.id, 0}}},
                                     {"Metric", Message{StyleMessage::Choose{StyleChoice::ChangeDistanceUnits, e.id, 1}}},
                                     {"Imperial", Message{StyleMessage::Choose{StyleChoice::ChangeDistanceUnits, e.id, 2}}}};
    // Auto occupies index 0, so a stored unit is shifted up by one: no value gives 0, enum value 0
    // gives 1 (Metric) and enum value 1 gives 2 (Imperial).
    const std::size_t selected = e.style.distance_unit_system ? static_cast<std::size_t>(*e.style.distance_unit_system) + 1 : 0;
    // The highlight is given the selected index as its position, so unlike the other choices here
    // it does not read an animation.
    return titled_section("UNITS", segmented_control(units, selected, static_cast<float>(selected)));
}

// Always prints two decimals: 21097.5 m reads "21.10 km", or "13.11 mi" in imperial units.
std::string distance_in_unit(double metres, bool imperial) {
    return fmt::format("{:.2f} {}", metres / (imperial ? kMile : 1000.0), imperial ? "mi" : "km");
}

}  // namespace

// Serves two kinds, which differ just in the section added after the shared style options.
ui::Element heart_rate_family_panel(const AppState& state, OverlayType kind) {
    const auto ctx = context(state, kind);
    std::vector<ui::Element> sections;
    // The kind options under STYLE (heart rate's end with its Max HR); the zone keeps its Max HR
    // section and heart rate its averaging.
    sections.push_back(style_section_of(state, kind));
    if (kind == K::HeartRate) sections.push_back(averaging_section(ctx));
    if (kind == K::HeartRateZone) sections.push_back(titled_section("MAX HEART RATE", max_hr_section(state)));
    return assemble_panel(ctx, std::move(sections), PanelTail{false, true});
}

namespace {

// Distance and timer: the element's own mode switches, which the kind options' layout-wide Mode
// rows would contradict, under DISPLAY beside the look list.
ui::Element mode_readout_panel(const AppState& state, OverlayType kind) {
    const auto ctx = context(state, kind);
    const auto* e = ctx.element;
    const auto& styles = state.document.overlay.styles;
    std::vector<ui::Element> sections;
    // The look list is built directly from the kind's message, since style_section_of would bring
    // in the layout-wide Mode rows as well.
    sections.push_back(style_section(ctx, style_message(kind), views::icons::clapperboard()));
    if (kind == K::SectionAvgGrade) {
        const SegmentedOption options[] = {{"Auto", Message{StyleMessage::SetSectionWindow{0}}},
                                           {"0.1 km", Message{StyleMessage::SetSectionWindow{1}}},
                                           {"0.1 mi", Message{StyleMessage::SetSectionWindow{2}}}};
        sections.push_back(titled_section(
            "SECTION",
            animated_choice(state.editor, options, static_cast<std::size_t>(styles.section_window_unit), "avg_speed.scope")));
    }
    std::vector<ui::Element> rows;
    if (kind == K::DistanceLeft) {
        // The element's own mode wins when it is set; otherwise the overlay's styles decide.
        const bool remaining =
            e && e->style.distance_show_remaining ? *e->style.distance_show_remaining : styles.distance_show_remaining;
        const SegmentedOption modes[] = {{"Remaining", Message{StyleMessage::SetDistanceMode{true}}},
                                         {"Traveled", Message{StyleMessage::SetDistanceMode{false}}}};
        // "Remaining" comes first in this list, so true maps to index 0. The timer's list below
        // has the opposite order and the opposite mapping; reordering either list means changing
        // its index too.
        rows.push_back(animated_choice(state.editor, modes, remaining ? 0 : 1, "distance.mode"));
    }
    if (kind == K::RideDuration) {
        const bool remaining =
            e && e->style.duration_show_remaining ? *e->style.duration_show_remaining : styles.duration_show_remaining;
        // Resolved apart from the mode, so an element can override the milliseconds and still
        // follow the layout's elapsed or remaining setting.
        const bool millis = e && e->style.duration_show_millis ? *e->style.duration_show_millis : styles.duration_show_millis;
        const SegmentedOption modes[] = {{"Elapsed", Message{StyleMessage::SetDurationMode{false}}},
                                         {"Remaining", Message{StyleMessage::SetDurationMode{true}}}};
        // "Elapsed" comes first here, so a remaining timer selects index 1.
        rows.push_back(animated_choice(state.editor, modes, remaining ? 1 : 0, "timer.mode"));
        // This message carries no value and asks for a flip, while the mode messages above state
        // the value they want.
        rows.push_back(option_toggle(ctx, "Milliseconds", "milliseconds", millis,
                                     Message{StyleMessage::Toggle{StyleToggle::ToggleDurationMilliseconds}}));
    }
    // The loop keeps the returned list alive until it ends, so its rows can be moved out instead
    // of copied.
    for (auto& r : label_rows(ctx)) rows.push_back(std::move(r));
    // The background toggle is added last, and just for kinds that support a theme background.
    if (supports_theme_background(state, kind)) rows.push_back(dark_background_toggle(ctx));
    sections.push_back(display_section(std::move(rows)));
    // Without an element there is no id to address, so the units are left out.
    if (kind == K::DistanceLeft && e) sections.push_back(distance_units_section(*e));
    return assemble_panel(ctx, std::move(sections));
}

}  // namespace

// The kind options under STYLE (the look, the label toggles and the fonts), the grade's section
// window and the colours; distance and timer keep their own mode rows.
ui::Element readout_panel(const AppState& state, OverlayType kind) {
    // These two kinds must leave before the shared style options are added, because those contain
    // mode rows for the whole layout that could disagree with the element's own.
    if (kind == K::DistanceLeft || kind == K::RideDuration) return mode_readout_panel(state, kind);
    const auto ctx = context(state, kind);
    const auto* e = ctx.element;
    const auto& styles = state.document.overlay.styles;
    std::vector<ui::Element> sections;
    sections.push_back(style_section_of(state, kind));
    if (kind == K::SectionAvgGrade) {
        // The number each message sends equals its option's index, so the stored unit selects its
        // option directly: 2 selects "0.1 mi". The unit is read from the overlay's styles, with no
        // override by the element.
        const SegmentedOption options[] = {{"Auto", Message{StyleMessage::SetSectionWindow{0}}},
                                           {"0.1 km", Message{StyleMessage::SetSectionWindow{1}}},
                                           {"0.1 mi", Message{StyleMessage::SetSectionWindow{2}}}};
        sections.push_back(titled_section(
            "SECTION",
            animated_choice(state.editor, options, static_cast<std::size_t>(styles.section_window_unit), "avg_speed.scope")));
    }
    if (kind == K::DistanceLeft && e) sections.push_back(distance_units_section(*e));
    return assemble_panel(ctx, std::move(sections), PanelTail{false, true});
}

// Gives the option index of a stored distance, or 4 ("Other") when there is none or it is no
// preset.
std::size_t race_distance_preset(std::optional<double> metres) {
    if (!metres) return 4;
    // A distance matches when it is less than one metre off, which absorbs rounding: 21097 is 0.5
    // m from the half marathon and gives 2, while 42196 is a full metre from the marathon and
    // gives 4. The presets lie kilometres apart, so at most one can match.
    for (std::size_t i = 0; i < std::size(kPresets); ++i)
        if (std::fabs(*metres - kPresets[i]) < 1.0) return i;
    return 4;
}

// Works out the speed needed to meet the goal. For 10000 m in 3000 s it is about 3.33 m/s, or 5
// minutes a kilometre, which format_pace turns into text. The result is empty when a distance or a
// finish time is lacking.
std::optional<std::string> target_pace_text(const AppState& state) {
    const auto& c = state.overlay_canvas;
    // A target distance set by the user comes first; without one, the canvas's total distance
    // takes its place.
    const std::optional<double> distance =
        state.document.overlay.target_distance_m ? state.document.overlay.target_distance_m : c.total_distance;
    // A finish time of zero is treated as unset, which also keeps it out of the division below.
    if (!distance || !state.document.overlay.target_finish_seconds || *state.document.overlay.target_finish_seconds == 0)
        return std::nullopt;
    const double speed = *distance / static_cast<double>(*state.document.overlay.target_finish_seconds);
    // Written as a negated test so that a speed that is not a number is refused too; a test for
    // zero or less would let it through.
    if (!(speed > 0)) return std::nullopt;
    const auto [pace, unit] = compositor::renders::format_pace(imperial_units(state.document), speed);
    return fmt::format("Target pace: {} {}", pace, unit);
}

// Builds a distance block, a finish time block and, when both values are known, the pace they call
// for.
ui::Element race_goal_section(const AppState& state) {
    const bool imperial = imperial_units(state.document);
    const bool editing_distance = state.editor.race_distance_input.editing;
    // While the distance is being edited, "Other" is selected even if the stored distance is still
    // a preset, so the highlight agrees with the open editor.
    const std::size_t preset = editing_distance ? 4 : race_distance_preset(state.document.overlay.target_distance_m);
    // The first four options follow the order of kPresets, and each stores its distance at once.
    // "Other" stores nothing and opens the editor.
    const SegmentedOption options[] = {{"5K", Message{StyleMessage::SetRaceDistance{kPresets[0]}}},
                                       {"10K", Message{StyleMessage::SetRaceDistance{kPresets[1]}}},
                                       {"Half", Message{StyleMessage::SetRaceDistance{kPresets[2]}}},
                                       {"Full", Message{StyleMessage::SetRaceDistance{kPresets[3]}}},
                                       {"Other", Message{StyleMessage::EditRaceDistance{}}}};
    std::vector<ui::Element> distance{label("Distance", 10, bs::TEXT_MUTED),
                                      animated_choice(state.editor, options, preset, "race_goal.distance")};
    auto distance_spec = inline_editor_spec(InlineSetting::RaceDistance);
    // Three cases: an open editor or no distance gives the editor without a value; a distance of
    // the user's own gives its value and a Clear button; a preset gives a plain line with the
    // distance in the project's units.
    if (editing_distance || !state.document.overlay.target_distance_m) {
        distance.push_back(inline_editor(state, distance_spec, std::nullopt));
    } else if (preset == 4) {
        // The distance is present here, since the branch above took the empty case. For example,
        // 30000 m is passed to the editor as "30.00", or as "18.64" in imperial units.
        const double metres = *state.document.overlay.target_distance_m;
        distance.push_back(inline_editor(state, distance_spec, fmt::format("{:.2f}", metres / (imperial ? kMile : 1000.0))));
        distance.push_back(clear_button(Message{StyleMessage::ClearRaceDistance{}}));
    } else {
        distance.push_back(hint(distance_in_unit(*state.document.overlay.target_distance_m, imperial)));
    }

    std::vector<ui::Element> goal;
    const auto& time_spec = inline_editor_spec(InlineSetting::RaceGoalTime);
    const auto& seconds = state.document.overlay.target_finish_seconds;
    // The stored time and its Clear button are shown while no edit is open. During an edit, or
    // with no time stored, the editor gets no value and there is nothing to clear.
    if (seconds && !state.editor.race_goal_time_input.editing) {
        goal.push_back(inline_editor(state, time_spec, compositor::renders::format_elapsed_seconds(*seconds)));
        goal.push_back(clear_button(Message{StyleMessage::ClearRaceGoalTime{}}));
    } else {
        goal.push_back(inline_editor(state, time_spec, std::nullopt));
    }
    std::vector<ui::Element> blocks{column(std::move(distance), 4), column(std::move(goal), 4)};
    // The pace is computed from the stored goal, not from text still being typed, so it changes
    // once an edit has been applied. It can appear without a target distance, because the total
    // distance stands in.
    if (auto pace = target_pace_text(state)) blocks.push_back(hint(*pace));
    return column(std::move(blocks), 8);
}

ui::Element race_goal_panel(const AppState& state, OverlayType kind) {
    const auto ctx = context(state, kind);
    // The kind options under STYLE carry the race goal after the looks.
    return assemble_panel(ctx, {style_section_of(state, kind)}, PanelTail{false, true});
}

ui::Element pace_panel(const AppState& state, OverlayType kind) {
    return assemble_panel(context(state, kind), {style_section_of(state, kind)}, PanelTail{false, true});
}

ui::Element clock_panel(const AppState& state) {
    const auto ctx = context(state, K::Clock);
    const auto* e = ctx.element;
    const auto& styles = state.document.overlay.styles;
    // The element's own clock format wins over the layout's when it is set.
    const bool h24 = e && e->style.use_24h_clock ? *e->style.use_24h_clock : styles.use_24h_clock;
    std::vector<ui::Element> sections;
    sections.push_back(style_section_of(state, K::Clock));
    // The button names the format now in force, not the one a press would bring; its message asks
    // for a flip and carries no value.
    sections.push_back(titled_section(
        "TIME FORMAT",
        value_button_row("Format", h24 ? "24-hour" : "12-hour", Message{StyleMessage::Toggle{StyleToggle::ToggleClockFormat}})));
    return assemble_panel(ctx, std::move(sections), PanelTail{false, true});
}

}  // namespace corvanta::app::views::inspector

// The rider's physiology and goals (FTP, CP, W', weight, maximum heart rate, race goal) and the
// gauge scales, with their inline editors: Edit opens an editor with the current value, Input
// filters what is typed, the commit reads the text and changes nothing when it is rejected. These
// stay with the editor: its view holds the typed text and the preferences keep the rider; what
// each stores in the document is an edit (app/edits/rider_settings.h).
#include "app/edits/rider_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/style_gauge.h"
#include "app/handlers/styles.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "compositor/layout/overlay_settings.h"
#include "compositor/renders/readout_formats.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

constexpr double kPoundsPerKg = 2.20462, kMetresPerMile = 1609.344, kMachFactor = 340.29228686527705;

void open_editor(EntryField& f, std::string text) {
    f.editing = true;
    f.input = std::move(text);
}

void close_editor(EntryField& f) {
    f.editing = false;
    f.input.clear();
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// An unsigned whole number of type T: an optional "+", then digits only.
template <class T>
std::optional<T> parse_whole(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    T v{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// A whole number for a field that clamps it: digits past the type's range read as its largest.
std::optional<std::uint32_t> parse_whole_clamped(std::string_view text) {
    const auto v = parse_whole<std::uint32_t>(text);
    if (v) return v;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return std::numeric_limits<std::uint32_t>::max();
}

std::optional<double> parse_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// The preferences keep the rider the document holds, for the next project.
void save_rider(preferences::AppPreferences& preferences, const Document& document) {
    auto& ui = preferences.ui;
    const auto& overlay = document.overlay;
    ui.ftp = overlay.ftp;
    ui.cp = overlay.cp;
    ui.w_prime = overlay.w_prime;
    ui.rider_weight_kg = overlay.rider_weight_kg;
    ui.max_hr = overlay.max_hr;
    ui.max_hr_offset = overlay.max_hr_offset;
    save_preferences(preferences);
}

using edits::distance_position;

// The speed overlay the gauge scale rows inspect.
OverlayElement* inspected_speed_overlay(AppState& state) {
    for (OverlayType k : {OverlayType::SpeedGauge, OverlayType::AverageSpeed, OverlayType::SectionAvgSpeed})
        if (OverlayElement* e = target_of(state, k)) return e;
    return nullptr;
}

}  // namespace

// ---- FTP, CP, W' ----------------------------------------------------------------------------------

// Whole state: closes the editor's entry field; the preferences keep the rider.
void set_ftp(AppState& state, std::optional<std::uint16_t> ftp) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_ftp(edit, ftp); });
    close_editor(state.editor.ftp_input);
    save_rider(state.preferences, state.document);
}

// Whole state: the preferences keep the rider.
void set_cp(AppState& state, std::optional<std::uint16_t> cp) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_cp(edit, cp); });
    state.preferences.ui.cp = cp;
    save_preferences(state.preferences);
}

// Whole state: the preferences keep the rider.
void set_w_prime(AppState& state, std::optional<std::uint32_t> w_prime) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_w_prime(edit, w_prime); });
    state.preferences.ui.w_prime = w_prime;
    save_preferences(state.preferences);
}

// Whole state: opens the editor's entry field on the document's value.
void edit_ftp(AppState& state) {
    const auto ftp = state.document.overlay.ftp;
    open_editor(state.editor.ftp_input, ftp ? std::to_string(*ftp) : std::string());
}

// Whole state: reads the text typed in the editor's entry field.
void commit_ftp_input(AppState& state) {
    if (!state.editor.ftp_input.editing) return;  // a commit on a closed field changes nothing
    const auto text = trimmed(state.editor.ftp_input.input);
    if (text.empty()) return set_ftp(state, std::nullopt);
    const auto v = parse_whole<std::uint16_t>(text);
    if (!v || *v < 50 || *v > 500) return;
    set_ftp(state, *v);
}

// ---- weight ---------------------------------------------------------------------------------------

// Whole state: closes the editor's entry field; the preferences keep the rider.
void set_rider_weight(AppState& state, std::optional<float> kg) {
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::change_rider_weight(edit, kg); })) return;
    close_editor(state.editor.rider_weight_input);
    state.preferences.ui.rider_weight_kg = kg;
    save_preferences(state.preferences);
}

// Whole state: opens the editor's entry field on the document's value.
void edit_rider_weight(AppState& state) {
    const auto kg = state.document.overlay.rider_weight_kg;
    std::string text;
    if (kg) text = fmt::format("{:.1f}", imperial_units(state.document) ? *kg * kPoundsPerKg : *kg);
    open_editor(state.editor.rider_weight_input, std::move(text));
}

// Whole state: reads the text typed in the editor's entry field.
void commit_rider_weight_input(AppState& state) {
    if (!state.editor.rider_weight_input.editing) return;  // a commit on a closed field changes nothing
    const auto text = trimmed(state.editor.rider_weight_input.input);
    if (text.empty()) return set_rider_weight(state, std::nullopt);
    const auto v = parse_decimal(text);
    if (!v) return;
    const double kg = imperial_units(state.document) ? *v / kPoundsPerKg : *v;
    if (!std::isfinite(kg) || kg < 30 || kg > 200) return;
    set_rider_weight(state, static_cast<float>(kg));
}

// ---- maximum heart rate ---------------------------------------------------------------------------

// Whole state: closes the editor's entry field; the preferences keep the rider.
void set_max_hr(AppState& state, std::optional<std::uint8_t> bpm) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_max_hr(edit, bpm); });
    close_editor(state.editor.max_hr_input);
    save_rider(state.preferences, state.document);
}

// Whole state: the preferences keep the offset.
void set_max_hr_offset(AppState& state, std::optional<std::int8_t> offset) {
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_max_hr_offset(edit, offset); });
    state.preferences.ui.max_hr_offset = offset;
    save_preferences(state.preferences);
}

// Whole state: opens the editor's entry field on the document's value.
void edit_max_hr(AppState& state) {
    std::string text;
    if (const auto shown = compositor::layout::effective_max_hr(state.document.overlay)) text = std::to_string(*shown);
    open_editor(state.editor.max_hr_input, std::move(text));
}

// Whole state: reads the text typed in the editor's entry field.
void commit_max_hr_input(AppState& state) {
    if (!state.editor.max_hr_input.editing) return;  // a commit on a closed field changes nothing
    const auto text = trimmed(state.editor.max_hr_input.input);
    if (text.empty()) return set_max_hr(state, std::nullopt);
    const auto v = parse_whole<std::uint8_t>(text);
    if (!v || *v < 100 || *v > 230) return;
    set_max_hr(state, *v);
}

// ---- power gauge maximum --------------------------------------------------------------------------

// Whole state: opens the editor's entry field on the document's value.
void edit_gauge_max(AppState& state) {
    open_editor(state.editor.gauge_max_input, std::to_string(views::inspector::power_scale_in_effect(state)));
}

// Whole state: reads the text typed in the editor's entry field.
void set_gauge_max(AppState& state) {
    if (!state.editor.gauge_max_input.editing) return;  // a commit on a closed field changes nothing
    const auto text = trimmed(state.editor.gauge_max_input.input);
    if (text.empty()) return;
    const auto v = parse_whole_clamped(text);
    if (!v) return;
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_gauge_max(edit, *v); });
    close_editor(state.editor.gauge_max_input);
}

// ---- normalized power gauge maximum ---------------------------------------------------------------

// Whole state: opens the editor's entry field on the document's value.
void edit_np_gauge_max(AppState& state) {
    const OverlayElement* e = target_of(state, OverlayType::NormalizedPower);
    auto value = e && e->style.normalized_power_gauge_max ? e->style.normalized_power_gauge_max
                                                          : state.document.overlay.styles.normalized_power_gauge_max;
    std::string text;
    if (value)
        text = std::to_string(*value);
    else
        text = std::to_string(state.document.overlay.ftp && *state.document.overlay.ftp != 0 ? *state.document.overlay.ftp : 400);
    open_editor(state.editor.np_gauge_max_input, std::move(text));
    state.editor.ui_animations.spring_to("normalized_power.gauge_scale", 1.0f, value ? 1.0f : 0.0f);
}

// Whole state: reads the text typed in the editor's entry field.
void set_np_gauge_max(AppState& state) {
    if (!state.editor.np_gauge_max_input.editing) return;  // a commit on a closed field changes nothing
    const auto text = trimmed(state.editor.np_gauge_max_input.input);
    if (text.empty()) return;
    const auto v = parse_whole_clamped(text);
    if (!v) return;
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_np_gauge_max(edit, *v); });
    close_editor(state.editor.np_gauge_max_input);
}

// Whole state: closes the editor's entry field.
void reset_np_gauge_max(AppState& state) {
    const bool open = state.editor.np_gauge_max_input.editing;
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::clear_np_gauge_max(edit, open); });
    close_editor(state.editor.np_gauge_max_input);
}

// ---- speed gauge maximum --------------------------------------------------------------------------

namespace {

double shown_per_mps(SpeedUnit unit, bool imperial) {
    switch (unit) {
        case SpeedUnit::Auto: return imperial ? 2.236936 : 3.6;
        case SpeedUnit::Kmh: return 3.6;
        case SpeedUnit::Mph: return 2.236936;
        case SpeedUnit::Knots: return 1.943844;
        case SpeedUnit::Ms: return 1.0;
        case SpeedUnit::Mach: return 1.0 / kMachFactor;
    }
    return 3.6;
}

}  // namespace

// Whole state: opens the editor's entry field on the document's value.
void edit_max_speed(AppState& state) {
    const OverlayElement* e = inspected_speed_overlay(state);
    const SpeedUnit unit = e ? e->style.speed_unit.value_or(SpeedUnit::Auto) : SpeedUnit::Auto;
    auto value =
        e && e->style.speed_gauge_max_mps ? e->style.speed_gauge_max_mps : state.document.overlay.styles.speed_gauge_max_mps;
    std::string text;
    if (value) text = fmt::format("{:.0f}", std::round(*value * shown_per_mps(unit, imperial_units(state.document))));
    open_editor(state.editor.max_speed_input, std::move(text));
}

// Whole state: reads the text typed in the editor's entry field.
void set_max_speed(AppState& state) {
    if (!state.editor.max_speed_input.editing) return;  // a commit on a closed field changes nothing
    const auto v = parse_decimal(trimmed(state.editor.max_speed_input.input));
    if (!v) return;
    const OverlayElement* inspected = inspected_speed_overlay(state);
    const SpeedUnit unit = inspected ? inspected->style.speed_unit.value_or(SpeedUnit::Auto) : SpeedUnit::Auto;
    const double mps = *v / shown_per_mps(unit, imperial_units(state.document));
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::change_max_speed(edit, mps); })) return;
    close_editor(state.editor.max_speed_input);
}

// Whole state: closes the editor's entry field.
void reset_max_speed(AppState& state) {
    edit_document(state, [](edits::DocumentEdit& edit) { edits::clear_max_speed(edit); });
    close_editor(state.editor.max_speed_input);
}

// ---- race goal ------------------------------------------------------------------------------------

namespace {

// A goal from 30 s to 30 h.
constexpr std::uint32_t kShortestGoal = 30, kLongestGoal = 108000;

}  // namespace

// Whole state: opens the editor's entry field on the document's value.
void edit_race_goal_time(AppState& state) {
    const auto goal = state.document.overlay.target_finish_seconds;
    open_editor(state.editor.race_goal_time_input, goal ? compositor::renders::format_elapsed_seconds(*goal) : std::string());
}

// Whole state: reads the text typed in the editor's entry field.
void set_race_goal_time(AppState& state) {
    if (!state.editor.race_goal_time_input.editing) return;  // a commit on a closed field changes nothing
    const auto text = trimmed(state.editor.race_goal_time_input.input);
    std::optional<std::uint32_t> goal;
    if (!text.empty()) {
        goal = compositor::renders::parse_goal_time(text);
        if (!goal || *goal < kShortestGoal || *goal > kLongestGoal) return;
    }
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_race_goal_time(edit, goal); });
    close_editor(state.editor.race_goal_time_input);
}

// Whole state: closes the editor's entry field.
void clear_race_goal_time(AppState& state) {
    edit_document(state, [](edits::DocumentEdit& edit) { edits::change_race_goal_time(edit, std::nullopt); });
    close_editor(state.editor.race_goal_time_input);
}

// Whole state: closes the editor's entry field.
void set_race_distance(AppState& state, std::optional<double> metres) {
    if (!edit_document(state, [&](edits::DocumentEdit& edit) { return edits::change_race_distance(edit, metres); })) return;
    close_editor(state.editor.race_distance_input);
}

// Whole state: opens the editor's entry field on the document's value.
void edit_race_distance(AppState& state) {
    const auto metres = state.document.overlay.target_distance_m;
    std::string text;
    if (metres) text = fmt::format("{:.3f}", *metres / (imperial_units(state.document) ? kMetresPerMile : 1000.0));
    open_editor(state.editor.race_distance_input, std::move(text));
    state.editor.ui_animations.spring_to("race_goal.distance", 4.0f, distance_position(metres));
}

// Whole state: reads the text typed in the editor's entry field.
void commit_race_distance_input(AppState& state) {
    if (!state.editor.race_distance_input.editing) return;  // a commit on a closed field changes nothing
    const auto text = trimmed(state.editor.race_distance_input.input);
    if (text.empty()) return set_race_distance(state, std::nullopt);
    const auto v = parse_decimal(text);
    if (!v || !std::isfinite(*v) || *v <= 0) return;
    const double metres = *v * (imperial_units(state.document) ? kMetresPerMile : 1000.0);
    if (metres > 500000) return;
    set_race_distance(state, metres);
}

// Whole state: closes the editor's entry field; the row springs back to the document's distance.
void cancel_race_distance_input(AppState& state) {
    close_editor(state.editor.race_distance_input);
    state.editor.ui_animations.spring_to("race_goal.distance", distance_position(state.document.overlay.target_distance_m), 4.0f);
}

}  // namespace corvanta::app::handlers::ui::styles

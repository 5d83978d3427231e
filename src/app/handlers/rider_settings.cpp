// The rider's physiology and goals (FTP, CP, W', weight, maximum heart rate, race goal) and the
// gauge scales, with their inline editors: Edit opens an editor with the current value, Input
// filters what is typed, the commit reads the text and changes nothing when it is rejected.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "app/handlers/style_gauge.h"
#include "app/handlers/styles.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "core/numeric.h"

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

std::optional<double> parse_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

void show_first(AppState& state, OverlayType kind) {
    if (OverlayElement* e = first_of(state, kind); e && !e->visible) {
        e->visible = true;
    }
}

void save_rider(AppState& state) {
    auto& ui = state.preferences.ui;
    ui.ftp = state.document.overlay.ftp;
    ui.cp = state.document.overlay.cp;
    ui.w_prime = state.document.overlay.w_prime;
    ui.rider_weight_kg = state.document.overlay.rider_weight_kg;
    ui.max_hr = state.document.overlay.max_hr;
    ui.max_hr_offset = state.document.overlay.max_hr_offset;
    save_preferences(state);
}

void refresh_at_playhead(AppState& state) {
    refresh_all_derived_profiles(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

float cp_position(std::optional<std::uint16_t> cp) {
    if (!cp) return 1;
    const double v = *cp;
    return v < 225 ? 0 : v < 275 ? 1 : v < 325 ? 2 : 3;
}

float w_prime_position(std::optional<std::uint32_t> w) {
    if (!w) return 1;
    const double v = *w;
    return v < 17500 ? 0 : v < 22500 ? 1 : v < 27500 ? 2 : 3;
}

float distance_position(std::optional<double> metres) {
    if (!metres) return 4;
    constexpr double presets[] = {5000, 10000, 21097.5, 42195};
    for (int i = 0; i < 4; ++i)
        if (std::fabs(*metres - presets[i]) <= 1.0) return static_cast<float>(i);
    return 4;
}

bool is_speed_kind(OverlayType k) {
    return k == OverlayType::SpeedGauge || k == OverlayType::AverageSpeed || k == OverlayType::SectionAvgSpeed;
}

// The speed overlay the gauge scale rows inspect.
OverlayElement* inspected_speed_overlay(AppState& state) {
    for (OverlayType k : {OverlayType::SpeedGauge, OverlayType::AverageSpeed, OverlayType::SectionAvgSpeed})
        if (OverlayElement* e = target_of(state, k)) return e;
    return nullptr;
}

// Whether the stored per-element override differs from what the commit would store.
template <class T>
bool override_differs(const std::optional<T>& stored_value, const std::optional<T>& next) {
    return stored_value != next;
}

}  // namespace

// ---- FTP, CP, W' ----------------------------------------------------------------------------------

void set_ftp(AppState& state, std::optional<std::uint16_t> ftp) {
    record(state, "Set FTP");
    state.document.overlay.ftp = ftp;
    if (ftp && !state.document.overlay.cp)
        state.document.overlay.cp = saturating_cast<std::uint16_t>(std::clamp(std::round(0.96 * *ftp), 0.0, 65535.0));
    if (ftp && !state.document.overlay.w_prime) state.document.overlay.w_prime = 20000;
    close_editor(state.editor.ftp_input);
    refresh_at_playhead(state);
    if (ftp) show_first(state, OverlayType::PowerZones);
    save_rider(state);
}

void set_cp(AppState& state, std::optional<std::uint16_t> cp) {
    const float from = cp_position(state.document.overlay.cp);
    record(state, "Set CP");
    state.document.overlay.cp = cp;
    refresh_at_playhead(state);
    state.preferences.ui.cp = cp;
    save_preferences(state);
    if (cp) show_first(state, OverlayType::WbalGauge);
    state.editor.ui_animations.spring_to("wbal.cp", cp_position(cp), from);
}

void set_w_prime(AppState& state, std::optional<std::uint32_t> w_prime) {
    const float from = w_prime_position(state.document.overlay.w_prime);
    record(state, "Set W'");
    state.document.overlay.w_prime = w_prime;
    refresh_at_playhead(state);
    state.preferences.ui.w_prime = w_prime;
    save_preferences(state);
    state.editor.ui_animations.spring_to("wbal.w_prime", w_prime_position(w_prime), from);
}

void edit_ftp(AppState& state) {
    const auto ftp = state.document.overlay.ftp;
    open_editor(state.editor.ftp_input, ftp ? std::to_string(*ftp) : std::string());
}

void commit_ftp_input(AppState& state) {
    if (!state.editor.ftp_input.editing) return;
    const auto text = trimmed(state.editor.ftp_input.input);
    if (text.empty()) return set_ftp(state, std::nullopt);
    const auto v = parse_whole<std::uint16_t>(text);
    if (!v || *v < 50 || *v > 500) return;
    set_ftp(state, *v);
}

// ---- weight ---------------------------------------------------------------------------------------

void set_rider_weight(AppState& state, std::optional<float> kg) {
    if (kg && !std::isfinite(*kg)) return;
    record(state, "Set Rider Weight");
    state.document.overlay.rider_weight_kg = kg;
    close_editor(state.editor.rider_weight_input);
    if (kg) show_first(state, OverlayType::PowerToWeight);
    state.preferences.ui.rider_weight_kg = kg;
    save_preferences(state);
}

void edit_rider_weight(AppState& state) {
    const auto kg = state.document.overlay.rider_weight_kg;
    std::string text;
    if (kg) text = fmt::format("{:.1f}", imperial_units(state) ? *kg * kPoundsPerKg : *kg);
    open_editor(state.editor.rider_weight_input, std::move(text));
}

void commit_rider_weight_input(AppState& state) {
    if (!state.editor.rider_weight_input.editing) return;
    const auto text = trimmed(state.editor.rider_weight_input.input);
    if (text.empty()) return set_rider_weight(state, std::nullopt);
    const auto v = parse_decimal(text);
    if (!v) return;
    const double kg = imperial_units(state) ? *v / kPoundsPerKg : *v;
    if (!std::isfinite(kg) || kg < 30 || kg > 200) return;
    set_rider_weight(state, static_cast<float>(kg));
}

// ---- maximum heart rate ---------------------------------------------------------------------------

void set_max_hr(AppState& state, std::optional<std::uint8_t> bpm) {
    record(state, "Set Max HR");
    state.document.overlay.max_hr = bpm;
    state.document.overlay.max_hr_source = bpm ? std::optional<std::uint8_t>(2) : std::nullopt;  // manual
    state.document.overlay.max_hr_offset.reset();
    close_editor(state.editor.max_hr_input);
    refresh_at_playhead(state);
    save_rider(state);
}

void edit_max_hr(AppState& state) {
    std::string text;
    if (state.document.overlay.max_hr)
        text = std::to_string(
            std::clamp(int(*state.document.overlay.max_hr) + int(state.document.overlay.max_hr_offset.value_or(0)), 100, 230));
    open_editor(state.editor.max_hr_input, std::move(text));
}

void commit_max_hr_input(AppState& state) {
    if (!state.editor.max_hr_input.editing) return;
    const auto text = trimmed(state.editor.max_hr_input.input);
    if (text.empty()) return set_max_hr(state, std::nullopt);
    const auto v = parse_whole<std::uint8_t>(text);
    if (!v || *v < 100 || *v > 230) return;
    set_max_hr(state, *v);
}

// ---- power gauge maximum --------------------------------------------------------------------------

void edit_gauge_max(AppState& state) {
    const OverlayElement* e = target_of(state, OverlayType::Power);
    const auto max = e && e->style.power_gauge_max ? *e->style.power_gauge_max : state.document.overlay.styles.max_power_display;
    open_editor(state.editor.gauge_max_input, std::to_string(max));
}

void set_gauge_max(AppState& state) {
    if (!state.editor.gauge_max_input.editing) return;
    const auto text = trimmed(state.editor.gauge_max_input.input);
    if (text.empty()) return;
    const auto v = parse_whole<std::uint32_t>(text);
    if (!v) return;
    const auto d = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(*v, 100, 3000));
    record(state, "Set Gauge Max");
    if (OverlayElement* e = selected_of(state, {OverlayType::Power}))
        e->style.power_gauge_max = d == state.document.overlay.styles.max_power_display ? std::nullopt : std::optional(d);
    else
        state.document.overlay.styles.max_power_display = d;
    close_editor(state.editor.gauge_max_input);
}

// ---- normalized power gauge maximum ---------------------------------------------------------------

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

void set_np_gauge_max(AppState& state) {
    if (!state.editor.np_gauge_max_input.editing) return;
    const auto text = trimmed(state.editor.np_gauge_max_input.input);
    if (text.empty()) return;
    const auto v = parse_whole<std::uint32_t>(text);
    if (!v) return;
    const auto l = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(*v, 100, 1000));
    const auto global = state.document.overlay.styles.normalized_power_gauge_max;
    const bool m = global && *global == l;
    bool had_value = global.has_value();
    if (OverlayElement* e = selected_of(state, {OverlayType::NormalizedPower})) {
        had_value = had_value || e->style.normalized_power_gauge_max.has_value();
        const std::optional<std::uint16_t> next = m ? std::nullopt : std::optional(l);
        if (override_differs(e->style.normalized_power_gauge_max, next)) {
            const ElementId id = e->id;
            record(state, "Set NP Gauge Max");
            element_mut(state, id)->style.normalized_power_gauge_max = next;
        }
    } else if (!m) {
        record(state, "Set NP Gauge Max");
        state.document.overlay.styles.normalized_power_gauge_max = l;
    }
    close_editor(state.editor.np_gauge_max_input);
    state.editor.ui_animations.spring_to("normalized_power.gauge_scale", 1.0f, had_value ? 1.0f : 0.0f);
}

void reset_np_gauge_max(AppState& state) {
    float from = state.editor.np_gauge_max_input.editing ? 1.0f : 0.0f;
    if (OverlayElement* e = selected_of(state, {OverlayType::NormalizedPower})) {
        if (e->style.normalized_power_gauge_max) {
            const ElementId id = e->id;
            record(state, "Set NP Gauge Max");
            element_mut(state, id)->style.normalized_power_gauge_max.reset();
            from = 1.0f;
        }
    } else if (state.document.overlay.styles.normalized_power_gauge_max) {
        record(state, "Set NP Gauge Max");
        state.document.overlay.styles.normalized_power_gauge_max.reset();
        from = 1.0f;
    }
    close_editor(state.editor.np_gauge_max_input);
    state.editor.ui_animations.spring_to("normalized_power.gauge_scale", 0.0f, from);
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

void edit_max_speed(AppState& state) {
    const OverlayElement* e = inspected_speed_overlay(state);
    const SpeedUnit unit = e ? e->style.speed_unit.value_or(SpeedUnit::Auto) : SpeedUnit::Auto;
    auto value =
        e && e->style.speed_gauge_max_mps ? e->style.speed_gauge_max_mps : state.document.overlay.styles.speed_gauge_max_mps;
    std::string text;
    if (value) text = fmt::format("{:.0f}", std::round(*value * shown_per_mps(unit, imperial_units(state))));
    open_editor(state.editor.max_speed_input, std::move(text));
}

void set_max_speed(AppState& state) {
    if (!state.editor.max_speed_input.editing) return;
    const auto v = parse_decimal(trimmed(state.editor.max_speed_input.input));
    if (!v) return;
    const OverlayElement* inspected = inspected_speed_overlay(state);
    const SpeedUnit unit = inspected ? inspected->style.speed_unit.value_or(SpeedUnit::Auto) : SpeedUnit::Auto;
    const double mps = *v / shown_per_mps(unit, imperial_units(state));
    if (!std::isfinite(mps)) return;
    const double b = std::clamp(mps, 1.0, 200.0);
    const auto global = state.document.overlay.styles.speed_gauge_max_mps;
    const bool f = global && *global == b;
    OverlayElement* e = nullptr;
    if (state.editor.selected_overlay)
        if (OverlayElement* s = element_mut(state, *state.editor.selected_overlay); s && is_speed_kind(s->overlay_type)) e = s;
    if (e) {
        const std::optional<double> next = f ? std::nullopt : std::optional(b);
        if (e->style.speed_gauge_max_mps != next) {
            const ElementId id = e->id;
            record(state, "Set Max Speed");
            element_mut(state, id)->style.speed_gauge_max_mps = next;
        }
    } else if (!f) {
        record(state, "Set Max Speed");
        state.document.overlay.styles.speed_gauge_max_mps = b;
    }
    close_editor(state.editor.max_speed_input);
}

void reset_max_speed(AppState& state) {
    OverlayElement* e = nullptr;
    if (state.editor.selected_overlay)
        if (OverlayElement* s = element_mut(state, *state.editor.selected_overlay); s && is_speed_kind(s->overlay_type)) e = s;
    if (e && e->style.speed_gauge_max_mps) {
        const ElementId id = e->id;
        record(state, "Set Max Speed");
        element_mut(state, id)->style.speed_gauge_max_mps.reset();
    } else if (!e && state.document.overlay.styles.speed_gauge_max_mps) {
        record(state, "Set Max Speed");
        state.document.overlay.styles.speed_gauge_max_mps.reset();
    }
    close_editor(state.editor.max_speed_input);
}

// ---- race goal ------------------------------------------------------------------------------------

namespace {

std::optional<std::uint32_t> parse_goal_time(std::string_view text) {
    std::vector<std::uint64_t> parts;
    while (true) {
        const auto colon = text.find(':');
        const auto part = parse_whole<std::uint64_t>(text.substr(0, colon));
        if (!part) return std::nullopt;
        parts.push_back(*part);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    std::uint64_t seconds = 0;
    if (parts.size() == 3) {
        if (parts[1] > 59 || parts[2] > 59 || parts[0] > 1'000'000) return std::nullopt;
        seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    } else if (parts.size() == 2) {
        if (parts[1] > 59 || parts[0] > 10'000'000) return std::nullopt;
        seconds = parts[0] * 60 + parts[1];
    } else if (parts.size() == 1) {
        if (parts[0] > 10'000'000) return std::nullopt;
        seconds = parts[0] * 60;
    } else {
        return std::nullopt;
    }
    if (seconds < 30 || seconds > 108000) return std::nullopt;
    return static_cast<std::uint32_t>(seconds);
}

std::string goal_time_text(std::uint32_t s) {
    if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

}  // namespace

void edit_race_goal_time(AppState& state) {
    const auto goal = state.document.overlay.target_finish_seconds;
    open_editor(state.editor.race_goal_time_input, goal ? goal_time_text(*goal) : std::string());
}

void set_race_goal_time(AppState& state) {
    if (!state.editor.race_goal_time_input.editing) return;
    const auto text = trimmed(state.editor.race_goal_time_input.input);
    std::optional<std::uint32_t> goal;
    if (!text.empty()) {
        goal = parse_goal_time(text);
        if (!goal) return;
    }
    record(state, "Set Race Goal Time");
    state.document.overlay.target_finish_seconds = goal;
    close_editor(state.editor.race_goal_time_input);
}

void set_race_distance(AppState& state, std::optional<double> metres) {
    if (metres && !std::isfinite(*metres)) return;
    const float from = distance_position(state.document.overlay.target_distance_m);
    record(state, "Set Race Distance");
    state.document.overlay.target_distance_m = metres;
    close_editor(state.editor.race_distance_input);
    state.editor.ui_animations.spring_to("race_goal.distance", distance_position(metres), from);
}

void edit_race_distance(AppState& state) {
    const auto metres = state.document.overlay.target_distance_m;
    std::string text;
    if (metres) text = fmt::format("{:.3f}", *metres / (imperial_units(state) ? kMetresPerMile : 1000.0));
    open_editor(state.editor.race_distance_input, std::move(text));
    state.editor.ui_animations.spring_to("race_goal.distance", 4.0f, distance_position(metres));
}

void commit_race_distance_input(AppState& state) {
    if (!state.editor.race_distance_input.editing) return;
    const auto text = trimmed(state.editor.race_distance_input.input);
    if (text.empty()) {
        const float from = distance_position(state.document.overlay.target_distance_m);
        record(state, "Set Race Distance");
        state.document.overlay.target_distance_m.reset();
        close_editor(state.editor.race_distance_input);
        state.editor.ui_animations.spring_to("race_goal.distance", 4.0f, from);
        return;
    }
    const auto v = parse_decimal(text);
    if (!v || !std::isfinite(*v) || *v <= 0) return;
    const double metres = *v * (imperial_units(state) ? kMetresPerMile : 1000.0);
    if (metres > 500000) return;
    set_race_distance(state, metres);
}

void cancel_race_distance_input(AppState& state) {
    close_editor(state.editor.race_distance_input);
    state.editor.ui_animations.spring_to("race_goal.distance", distance_position(state.document.overlay.target_distance_m), 4.0f);
}

}  // namespace corvanta::app::handlers::ui::styles

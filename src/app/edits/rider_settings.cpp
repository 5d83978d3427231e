/*
 * Stores rider values, gauge maxima and race goals in the document. A change is checked or clamped
 * first, then recorded as an undo step, then written, so undo returns to the state before it.
 * Edits to FTP, CP, W' and maximum heart rate then refresh the derived profiles, which must see
 * the new values. Rows that animate read their old position before the write and spring from there
 * to the new one. Gauge maxima go to the selected element when its kind fits, otherwise to the
 * layout-wide style.
 */
#include "app/edits/rider_settings.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"

namespace corvanta::app::edits {

namespace {

using compositor::style::InstanceStyle;
using compositor::style::OverlayStyles;

// Reveals only the first element of the kind and adds none when the layout has none. It records no
// undo step, so callers must record before calling it.
void show_first(Document& document, OverlayType kind) {
    if (OverlayElement* e = first_of(document, kind); e && !e->visible) {
        e->visible = true;
    }
}

// The preset nearest the value, ties going up: past the midpoint between two presets is the upper one.
template <class T, std::size_t N>
std::size_t nearest_preset(std::optional<T> value, const std::array<T, N>& presets) {
    if (!value) return 1;
    // Doubling the value avoids a fractional midpoint, and 64 bits keep the doubling and the sum
    // from wrapping. For CP 225, 450 >= 200 + 250 moves on to index 1, while 224 gives 448 and
    // stays at 0. The presets must ascend; a value above them all ends on the last.
    std::size_t i = 0;
    while (i + 1 < N && 2 * std::uint64_t{*value} >= std::uint64_t{presets[i]} + presets[i + 1]) ++i;
    return i;
}

// The selected overlay when it is a speed overlay.
OverlayElement* selected_speed_overlay(DocumentEdit& edit) {
    return selected_of(edit, {OverlayType::SpeedGauge, OverlayType::AverageSpeed, OverlayType::SectionAvgSpeed});
}

template <class T>
using LayoutValue = std::optional<T> OverlayStyles::*;

// A gauge scale's maximum: the element's own (none when it matches the layout-wide one), stored
// when it changes; without an element, the layout-wide one, stored unless it is already.
template <class T>
void store_scale_max(DocumentEdit& edit, OverlayElement* e, OwnValue<T> own, LayoutValue<T> global, T value,
                     std::string_view label) {
    const auto& layout = edit.document.overlay.styles.*global;
    // An unset layout-wide value never counts as the same, so the element then keeps the value as
    // its own.
    const bool same = layout && *layout == value;
    if (e) {
        store_own(edit, e->id, own, same ? std::nullopt : std::optional<T>(value), label);
    } else if (!same) {
        edit.record(label);
        edit.document.overlay.styles.*global = value;
    }
}

// The element's own maximum when it has one; without an element, the layout-wide one. True when
// a value went.
template <class T>
bool clear_scale_max(DocumentEdit& edit, OverlayElement* e, OwnValue<T> own, LayoutValue<T> global, std::string_view label) {
    // With an element selected the layout-wide maximum is left alone, even when the element had no
    // value of its own to clear.
    if (e) return store_own(edit, e->id, own, std::optional<T>{}, label);
    // Nothing is set, so no undo step is taken.
    if (!(edit.document.overlay.styles.*global)) return false;
    edit.record(label);
    (edit.document.overlay.styles.*global).reset();
    return true;
}

}  // namespace

std::size_t cp_preset_index(std::optional<std::uint16_t> cp) { return nearest_preset(cp, kCpPresets); }
std::size_t w_prime_preset_index(std::optional<std::uint32_t> w_prime) { return nearest_preset(w_prime, kWPrimePresets); }

float distance_position(std::optional<double> metres) {
    if (!metres) return 4;
    constexpr double presets[] = {5000, 10000, 21097.5, 42195};
    // One metre of slack lets rounded entries match: 21097 is 0.5 m from the third preset and
    // gives 2, while 21100 is 2.5 m away and gives 4.
    for (int i = 0; i < 4; ++i)
        if (std::fabs(*metres - presets[i]) <= 1.0) return static_cast<float>(i);
    return 4;
}

// ---- FTP, CP, W' ----------------------------------------------------------------------------------

void change_ftp(DocumentEdit& edit, std::optional<std::uint16_t> ftp) {
    auto& overlay = edit.document.overlay;
    edit.record("Set FTP");
    overlay.ftp = ftp;
    // Only a missing CP is filled, so one the rider entered survives a new FTP. An FTP of 255
    // gives 244.8, stored as 245. Clearing FTP leaves CP and W' as they are.
    if (ftp && !overlay.cp) overlay.cp = saturating_cast<std::uint16_t>(std::clamp(std::round(0.96 * *ftp), 0.0, 65535.0));
    if (ftp && !overlay.w_prime) overlay.w_prime = 20000;
    // Runs after all three values are in place, so the profiles are derived from the filled CP and
    // W' too.
    edit.refresh(Refresh::DerivedProfiles);
    if (ftp) show_first(edit.document, OverlayType::PowerZones);
}

void change_cp(DocumentEdit& edit, std::optional<std::uint16_t> cp) {
    // Read before the write, or the spring would start where it ends. Positions are preset
    // indexes, so going from 260 to 270 W stays at 1.
    const float from = static_cast<float>(cp_preset_index(edit.document.overlay.cp));
    edit.record("Set CP");
    edit.document.overlay.cp = cp;
    edit.refresh(Refresh::DerivedProfiles);
    // Clearing CP does not hide the gauge again.
    if (cp) show_first(edit.document, OverlayType::WbalGauge);
    edit.spring_to("wbal.cp", static_cast<float>(cp_preset_index(cp)), from);
}

void change_w_prime(DocumentEdit& edit, std::optional<std::uint32_t> w_prime) {
    // As with CP, the old position is taken first: 17500 J is midway between two presets and
    // counts as 1.
    const float from = static_cast<float>(w_prime_preset_index(edit.document.overlay.w_prime));
    edit.record("Set W'");
    edit.document.overlay.w_prime = w_prime;
    edit.refresh(Refresh::DerivedProfiles);
    edit.spring_to("wbal.w_prime", static_cast<float>(w_prime_preset_index(w_prime)), from);
}

// ---- weight and maximum heart rate ----------------------------------------------------------------

bool change_rider_weight(DocumentEdit& edit, std::optional<float> kg) {
    // Infinities are refused as well; no weight at all passes and clears the stored one.
    if (kg && !std::isfinite(*kg)) return false;
    edit.record("Set Rider Weight");
    edit.document.overlay.rider_weight_kg = kg;
    if (kg) show_first(edit.document, OverlayType::PowerToWeight);
    return true;
}

void change_max_hr(DocumentEdit& edit, std::optional<std::uint8_t> bpm) {
    auto& overlay = edit.document.overlay;
    edit.record("Set Max HR");
    overlay.max_hr = bpm;
    // The source goes with the value, so clearing the maximum leaves neither a source nor an
    // offset behind.
    overlay.max_hr_source = bpm ? std::optional<std::uint8_t>(2) : std::nullopt;  // manual
    overlay.max_hr_offset.reset();
    edit.refresh(Refresh::DerivedProfiles);
}

void change_max_hr_offset(DocumentEdit& edit, std::optional<std::int8_t> offset) {
    edit.record("Set Max HR Offset");
    edit.document.overlay.max_hr_offset = offset;
    edit.refresh(Refresh::DerivedProfiles);
}

// ---- gauge scales ---------------------------------------------------------------------------------

void change_gauge_max(DocumentEdit& edit, std::uint32_t watts) {
    auto& styles = edit.document.overlay.styles;
    // Clamped before narrowing to 16 bits: 70000 becomes 3000, where a bare cast would wrap to
    // 4464.
    const auto d = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(watts, 100, 3000));
    edit.record("Set Gauge Max");
    if (OverlayElement* e = selected_of(edit, {OverlayType::Power}))
        e->style.power_gauge_max = d == styles.max_power_display ? std::nullopt : std::optional(d);
    else
        styles.max_power_display = d;
}

void change_np_gauge_max(DocumentEdit& edit, std::uint32_t watts) {
    const auto l = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(watts, 100, 1000));
    OverlayElement* e = selected_of(edit, {OverlayType::NormalizedPower});
    // Must be read before the store below, which may set the very value it looks for. Either an
    // own or a layout-wide maximum counts as the row being open already.
    const bool had_value = edit.document.overlay.styles.normalized_power_gauge_max || (e && e->style.normalized_power_gauge_max);
    store_scale_max(edit, e, &InstanceStyle::normalized_power_gauge_max, &OverlayStyles::normalized_power_gauge_max, l,
                    "Set NP Gauge Max");
    // The first maximum opens the row from 0 to 1; a later one springs from 1 to 1 and leaves it
    // open.
    edit.spring_to("normalized_power.gauge_scale", 1.0f, had_value ? 1.0f : 0.0f);
}

void clear_np_gauge_max(DocumentEdit& edit, bool editor_open) {
    const bool cleared =
        clear_scale_max(edit, selected_of(edit, {OverlayType::NormalizedPower}), &InstanceStyle::normalized_power_gauge_max,
                        &OverlayStyles::normalized_power_gauge_max, "Set NP Gauge Max");
    // With nothing cleared and the editor closed, the spring runs from 0 to 0 and the row stays
    // shut.
    edit.spring_to("normalized_power.gauge_scale", 0.0f, cleared || editor_open ? 1.0f : 0.0f);
}

bool change_max_speed(DocumentEdit& edit, double mps) {
    // Checked before the clamp, which would let NaN through and turn infinity into 200.
    if (!std::isfinite(mps)) return false;
    store_scale_max(edit, selected_speed_overlay(edit), &InstanceStyle::speed_gauge_max_mps, &OverlayStyles::speed_gauge_max_mps,
                    std::clamp(mps, 1.0, 200.0), "Set Max Speed");
    // True means the speed was accepted, even when it equals the stored one.
    return true;
}

void clear_max_speed(DocumentEdit& edit) {
    clear_scale_max(edit, selected_speed_overlay(edit), &InstanceStyle::speed_gauge_max_mps, &OverlayStyles::speed_gauge_max_mps,
                    "Set Max Speed");
}

// ---- race goal ------------------------------------------------------------------------------------

void change_race_goal_time(DocumentEdit& edit, std::optional<std::uint32_t> seconds) {
    edit.record("Set Race Goal Time");
    edit.document.overlay.target_finish_seconds = seconds;
}

bool change_race_distance(DocumentEdit& edit, std::optional<double> metres) {
    if (metres && !std::isfinite(*metres)) return false;
    // Going from 10 km to the marathon springs from 1 to 3; clearing the distance springs to 4.
    const float from = distance_position(edit.document.overlay.target_distance_m);
    edit.record("Set Race Distance");
    edit.document.overlay.target_distance_m = metres;
    edit.spring_to("race_goal.distance", distance_position(metres), from);
    return true;
}

}  // namespace corvanta::app::edits

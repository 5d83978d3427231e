/*
 * Chooses the samples and settings that the training and motorsport widgets draw from, by trying
 * an ordered list of sources until one has a value. A TrainingSlots view is built from either the
 * canvas or the readout inputs, so the same selection rules run on both. The overloads that take
 * an element first settle scope and zero handling, with the element's setting ahead of the shared
 * styles, and then hand over to the plain overloads. Samples are returned as pointers into the
 * source's own storage, so they must not be kept after that source changes or goes away.
 */
#include "compositor/renders/training_inputs.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::compositor::renders {

namespace {

using style::CumulativeScope;

// The (whole ride, export range) slots of the series that counts zeros or leaves them out.
constexpr int whole_slot(bool include_zeros) { return include_zeros ? 3 : 5; }
// An export slot sits one above its whole-ride twin: 3 and 4 count zeros, 5 and 6 leave them out.
// These numbers are 1-based, as slot() expects.
constexpr int export_slot(bool include_zeros) { return include_zeros ? 4 : 6; }

// The first present slot of the list.
template <std::size_t N>
const TrainingReading* first_of(const TrainingSlots& slots, const int (&numbers)[N]) {
    // The order of the list is the priority, so callers put the preferred slot first. Taking the
    // array by reference lets a braced list such as {4, 3, 2, 1} set N without an allocation.
    for (const int n : numbers)
        if (const TrainingReading* r = slots.slot(n)) return r;
    return nullptr;
}

// A setting of 50 becomes 100 and one of 1200 becomes 1000.
float clamp_gauge(std::uint16_t v) { return std::fmin(std::fmax(static_cast<float>(v), 100.0f), 1000.0f); }

}  // namespace

TrainingSlots TrainingSlots::of(const overlay::OverlayCanvas& canvas) {
    // Keeps the address of the canvas's sample array but copies the two training values, so the
    // view must not outlive the canvas.
    return TrainingSlots{&canvas.training_samples, canvas.training_stress_value, canvas.second_training_value};
}

TrainingSlots TrainingSlots::of(const ReadoutInputs& in) {
    return TrainingSlots{&in.training_samples, in.first_training_value, in.second_training_value};
}

const TrainingReading* TrainingSlots::slot(int number) const {
    // A default-built view has no array, and it answers like an empty slot instead of being
    // dereferenced.
    if (samples == nullptr || number < 1 || number > 6) return nullptr;
    // Slot 1 lives at index 0. The range check above keeps this subtraction from wrapping and the
    // index inside the six entries.
    const auto& s = (*samples)[static_cast<std::size_t>(number - 1)];
    return s ? &*s : nullptr;
}

const TrainingReading* main_slot_sample(const TrainingSlots& slots, CumulativeScope scope) {
    if (scope == CumulativeScope::ExportedRange)
        if (const TrainingReading* r = slots.slot(2)) return r;
    return slots.slot(1);
}

const TrainingReading* average_power_sample(const TrainingSlots& slots, CumulativeScope scope, bool include_zeros) {
    // With zeros counted, WholeRide tries slots 3 and 1, and ExportedRange tries 4, 3, 2 and 1.
    // The zero setting therefore outranks the scope: a whole-ride sample with the right zero
    // handling is taken before the main series' export range.
    const int whole = whole_slot(include_zeros);
    const int range = export_slot(include_zeros);
    if (scope == CumulativeScope::WholeRide) return first_of(slots, {whole, 1});
    return first_of(slots, {range, whole, 2, 1});
}

const TrainingReading* average_power_sample(const TrainingSlots& slots, const style::OverlayStyles& styles,
                                            const layout::OverlayElement& element) {
    return average_power_sample(slots, element.style.average_power_scope.value_or(styles.average_power_scope),
                                element.style.average_power_include_zeros.value_or(styles.average_power_include_zeros));
}

std::optional<PowerPair> normalized_power_pair(const TrainingSlots& slots, CumulativeScope scope, bool np_include_zeros,
                                               bool canvas_avg_include_zeros) {
    const bool range = scope == CumulativeScope::ExportedRange;
    const int np_whole = whole_slot(np_include_zeros);
    // The main slots 1 and 2 are not tried here, unlike in average_power_sample. When the series
    // with the wanted zero handling is absent, the stored training values below step in.
    const TrainingReading* np = range ? first_of(slots, {export_slot(np_include_zeros), np_whole}) : slots.slot(np_whole);
    if (np == nullptr) {
        // Both numbers come from the same stored value, so they belong together. The pair's
        // buffering flag keeps its default of false on this path.
        if (range && slots.second.present) return PowerPair{slots.second.normalized_power, slots.second.average_power};
        if (slots.first.present) return PowerPair{slots.first.normalized_power, slots.first.average_power};
        return std::nullopt;
    }
    const int avg_whole = whole_slot(canvas_avg_include_zeros);
    // The main series goes first here, the reverse of average_power_sample. For the exported range
    // with zeros counted in the average, the order is 2, 1, 4, 3.
    const TrainingReading* avg =
        range ? first_of(slots, {2, 1, export_slot(canvas_avg_include_zeros), avg_whole}) : first_of(slots, {1, avg_whole});
    // The average held in the normalized-power sample itself is the last resort, kept when neither
    // a slot nor a stored training value supplies one.
    float average = np->average_power;
    if (avg != nullptr)
        average = avg->average_power;
    else if (range && slots.second.present)
        average = slots.second.average_power;
    else if (slots.first.present)
        average = slots.first.average_power;
    return PowerPair{np->normalized_power, average, np->np_pending};
}

std::optional<PowerPair> normalized_power_pair(const TrainingSlots& slots, const style::OverlayStyles& styles,
                                               const layout::OverlayElement& element) {
    // The average's zero handling is read from the shared styles alone, so an element that
    // overrides its normalized-power zeros does not change how its average is chosen.
    return normalized_power_pair(slots, element.style.normalized_power_scope.value_or(styles.normalized_power_scope),
                                 element.style.normalized_power_include_zeros.value_or(styles.normalized_power_include_zeros),
                                 styles.average_power_include_zeros);
}

float normalized_power_gauge_max(const layout::OverlayElement& element, const style::OverlayStyles& styles,
                                 std::optional<std::uint16_t> ftp) {
    if (element.style.normalized_power_gauge_max) return clamp_gauge(*element.style.normalized_power_gauge_max);
    if (styles.normalized_power_gauge_max) return clamp_gauge(*styles.normalized_power_gauge_max);
    // FTP is used as it is, outside the 100..1000 clamp: an FTP of 80 gives a maximum of 80, while
    // a configured 80 gives 100. Zero is skipped, so the result is above zero on each path.
    if (ftp && *ftp != 0) return static_cast<float>(*ftp);
    return 400.0f;
}

const telemetry::TelemetryPoint* element_sample(const overlay::OverlayCanvas& canvas, const layout::OverlayElement& element) {
    if (element.style.telemetry_track_id) {
        const auto it = canvas.rider_samples.find(*element.style.telemetry_track_id);
        // A named track without a sample yields null instead of the current sample, so the element
        // cannot show another rider's data under that name.
        return it == canvas.rider_samples.end() ? nullptr : &it->second;
    }
    return canvas.current_sample ? &*canvas.current_sample : nullptr;
}

float heart_rate_of(const telemetry::TelemetryPoint* sample) {
    return sample && sample->heart_rate_bpm ? static_cast<float>(*sample->heart_rate_bpm) : 0.0f;
}

float power_of(const telemetry::TelemetryPoint* sample) {
    return sample && sample->power_w ? static_cast<float>(*sample->power_w) : 0.0f;
}

std::optional<GReading> g_reading(const telemetry::TelemetryPoint* sample) {
    if (sample == nullptr || !sample->motorsport) return std::nullopt;
    const auto& m = *sample->motorsport;
    // One missing axis drops the whole reading, since a default of 0 for it would look like a
    // measured value.
    if (!m.g_force_lateral || !m.g_force_longitudinal) return std::nullopt;
    if (!std::isfinite(*m.g_force_lateral) || !std::isfinite(*m.g_force_longitudinal)) return std::nullopt;
    return GReading{static_cast<float>(*m.g_force_lateral), static_cast<float>(*m.g_force_longitudinal)};
}

float g_force_max_g(const layout::OverlayElement& element) {
    // value_or replaces only an unset value, so a stored NaN gets past it and is turned into the
    // lower bound next. An element asking for 3 gets 2.
    const float v = element.style.g_force_max_g.value_or(1.5f);
    if (std::isnan(v)) return 1.0f;
    return std::fmin(std::fmax(v, 1.0f), 2.0f);
}

std::uint16_t lap_rows_limit(const layout::OverlayElement& element) {
    // The explicit template argument brings the setting and the literal to one type, which
    // std::min needs. A setting of 35 gives 20.
    return std::min<std::uint16_t>(element.style.lap_times_max_rows.value_or(0), 20);
}

float sector_hold_seconds(const layout::OverlayElement& element) {
    const float v = element.style.sector_lap_complete_hold_secs.value_or(5.0f);
    if (std::isnan(v)) return 0.0f;
    return std::fmin(std::fmax(v, 0.0f), 10.0f);
}

style::SplitsStyle splits_style_of(const layout::OverlayElement& element, style::SplitsStyle canvas_style) {
    if (!element.style_override) return canvas_style;
    const auto& p = element.style_override->payload;
    // A splits override is used directly. A metric override has to be translated, and an override
    // holding neither type leaves the canvas style in force.
    if (const auto* s = std::get_if<style::SplitsStyle>(&p)) return *s;
    if (const auto* m = std::get_if<style::MetricStyle>(&p)) {
        switch (*m) {
            case style::MetricStyle::Modern: return style::SplitsStyle::Modern;
            case style::MetricStyle::GradientRing: return style::SplitsStyle::GradientRing;
            case style::MetricStyle::SegmentedLed: return style::SplitsStyle::SegmentedLed;
            case style::MetricStyle::Cyberpunk: return style::SplitsStyle::Cyberpunk;
            // A metric look added later lands here and shows as Minimal until it gets its own
            // case.
            default: return style::SplitsStyle::Minimal;
        }
    }
    return canvas_style;
}

}  // namespace corvanta::compositor::renders

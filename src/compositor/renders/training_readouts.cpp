/*
 * Turns training data into either metric text or a drawn widget. The resolve functions return
 * label, value, unit and gauge share for a generic readout, while render_training_readout draws
 * the kinds with their own routine and reports whether it took the element. It offers the element
 * to the zone widgets first, then checks for the remaining kinds. Sample choice is left to the
 * shared slot rules, and most looks start from one common set of style settings before each kind
 * adds its own.
 */
#include "compositor/renders/training_readouts.h"

#include <cmath>
#include <fmt/format.h>

#include "compositor/renders/training_inputs.h"
#include "compositor/widgets/heart_rate_zone.h"
#include "compositor/widgets/normalized_power.h"
#include "compositor/widgets/power_ratios.h"
#include "compositor/widgets/power_zones.h"
#include "compositor/widgets/time_in_zones.h"
#include "compositor/widgets/training_stress.h"
#include "compositor/widgets/wbal_gauge.h"
#include "core/numeric.h"

namespace corvanta::compositor::renders {

namespace {

// The slot view is a temporary, but the pointer returned refers to the sample array behind the
// inputs, so it stays valid after this call for as long as that array does.
const TrainingReading* variability_sample(const ReadoutInputs& in, const layout::OverlayElement& e) {
    return main_slot_sample(TrainingSlots::of(in),
                            e.style.variability_index_scope.value_or(styles_of(in).variability_index_scope));
}

// An unset FTP becomes 0, which the code here treats as no FTP: resolve_average_power tests for a
// value above 0 before dividing.
float ftp_of(const ReadoutInputs& in) { return in.ftp ? static_cast<float>(*in.ftp) : 0.0f; }

// The settings every training look takes: style, context, Dark Background and the label flags.
template <typename Look>
Look common_look(const ReadoutInputs& in, const ReadoutTarget& t, const drawing::ElementStyleContext& context) {
    // The look stores the address of the context, not a copy. Callers must keep the context in a
    // local that lives until the draw call returns, and must not pass a temporary.
    Look look;
    look.style = t.style;
    look.context = &context;
    look.dark_background = theme_background(in, t.element);
    look.bold_labels = bold_of(in, t.element);
    look.icon_labels = icon_of(in, t.element);
    return look;
}

// The label is copied into an owned string, so the result does not depend on the storage behind
// the view.
MetricText metric_of(std::string_view label, const drawing::RatioText& r) {
    return MetricText{std::string(label), r.value, r.unit, r.colour, r.fraction};
}

// The heart-rate zone, power zones and time-in-zones widgets; false for other kinds.
bool render_zone_widget(const ReadoutInputs& in, const ReadoutTarget& t) {
    using layout::OverlayType;
    const auto& e = t.element;
    const auto kind = e.overlay_type;
    // Leaving before the context is built keeps the work off elements of other kinds, and tells
    // the caller to go on looking.
    if (kind != OverlayType::HeartRateZone && kind != OverlayType::PowerZones && kind != OverlayType::TimeInZones) return false;
    const drawing::ElementStyleContext context = element_text_context(t.kind_context, e);
    // May be null. The heart-rate and power branches turn a missing sample or value into 0 and
    // still draw, so the widget stays on screen when data drops out.
    const telemetry::TelemetryPoint* sample = athlete_sample(in, e);
    if (kind == OverlayType::HeartRateZone) {
        auto look = common_look<drawing::HeartRateZoneLook>(in, t, context);
        look.gradient_accent = context.gradient_accent_color;
        const std::uint8_t bpm = sample && sample->heart_rate_bpm ? *sample->heart_rate_bpm : 0;
        drawing::draw_heart_rate_zone(t.frame, t.rect, bpm, in.effective_max_hr().value_or(0), t.opacity, look);
    } else if (kind == OverlayType::PowerZones) {
        auto look = common_look<drawing::PowerZonesLook>(in, t, context);
        look.gradient_accent = context.gradient_accent_color;
        const float watts = sample && sample->power_w ? static_cast<float>(*sample->power_w) : 0.0f;
        drawing::draw_power_zones(t.frame, t.rect, watts, ftp_of(in), t.opacity, look);
    } else {
        // This look is filled by hand instead of through common_look: it takes the accent colour
        // for its message, and the bold and icon label flags are not set. It reads in.zone, not
        // the element's sample.
        drawing::TimeInZonesLook look;
        look.style = t.style;
        look.context = &context;
        look.message_colour = context.accent_color;
        look.dark_background = theme_background(in, e);
        drawing::draw_time_in_zones(t.frame, t.rect, in.zone, ftp_of(in), t.opacity, look);
    }
    return true;
}

}  // namespace

const TrainingReading* training_stress_sample(const ReadoutInputs& in, const layout::OverlayElement& element) {
    // The element's own scope wins over the shared one. ExportedRange falls back to the whole ride
    // when slot 2 is empty, so a null result means slot 1 is empty too.
    return main_slot_sample(TrainingSlots::of(in), element.style.tss_scope.value_or(styles_of(in).tss_scope));
}

MetricText resolve_average_power(const ReadoutInputs& in, const layout::OverlayElement& element) {
    const style::OverlayStyles& st = styles_of(in);
    // Starts as the no-data readout, with "--" and a share of 0. The steps below overwrite only
    // what they can work out, so an early return still gives a complete text.
    MetricText m{"AVG", "--", "watts", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f};
    const TrainingReading* r = average_power_sample(TrainingSlots::of(in), st, element);
    // Written as a negated comparison so that NaN is caught along with zero and negative averages,
    // before the value is rounded to an integer.
    if (r == nullptr || !(r->average_power > 0.0f)) return m;
    const float p = r->average_power;
    // A half rounds away from zero, so 250.5 reads "251". The share below uses the unrounded
    // average: 200 W at an FTP of 250 gives 0.8, and 350 W would give 1.4 but is held at 1.2.
    m.value = fmt::format("{}", round_half_away_i32(p));
    const float ftp = ftp_of(in);
    // The cap is 1.2, not 1: the looks that draw a gauge apply their own limit on top.
    if (ftp > 0.0f) m.fraction = std::fmin(p / ftp, 1.2f);
    return m;
}

MetricText resolve_power_to_weight(const ReadoutInputs& in, const layout::OverlayElement& element) {
    // Uses the same sample and weight that render_training_readout passes to the drawn version, so
    // text and widget work from the same inputs.
    return metric_of("W/KG", drawing::watts_per_kg_text(athlete_sample(in, element), in.rider_weight_kg));
}

MetricText resolve_variability_index(const ReadoutInputs& in, const layout::OverlayElement& element) {
    return metric_of("VI", drawing::variability_index_text(variability_sample(in, element)));
}

bool render_training_readout(const ReadoutInputs& in, const ReadoutTarget& t) {
    using layout::OverlayType;
    const auto& e = t.element;
    const auto kind = e.overlay_type;
    // Has to come before the kind filter below, which does not list the zone kinds and would
    // report them as not handled.
    if (render_zone_widget(in, t)) return true;
    // Filters out kinds without a routine here. A new kind must be added to this list as well as
    // given a branch, because the code after the branches assumes one of the last two kinds.
    if (kind != OverlayType::PowerToWeight && kind != OverlayType::VariabilityIndex && kind != OverlayType::TrainingStress &&
        kind != OverlayType::WbalGauge && kind != OverlayType::NormalizedPower)
        return false;
    const auto& st = styles_of(in);
    const drawing::ElementStyleContext context = element_text_context(t.kind_context, e);
    if (kind == OverlayType::NormalizedPower) {
        auto look = common_look<drawing::NormalizedPowerLook>(in, t, context);
        // The maximum comes from the element, then the styles, then a non-zero FTP, then 400.
        look.gauge_max = normalized_power_gauge_max(e, st, in.ftp);
        look.show_average = e.style.show_np_average.value_or(st.show_np_average);
        look.controls = drawing::VoxelLuxeControls::from_element(e);
        // Stays empty when no slot or stored value has data. The widget is still drawn and
        // receives the empty reading, and true is returned so that the caller counts the element
        // as handled.
        std::optional<drawing::NormalizedPowerReading> reading;
        if (const auto pair = normalized_power_pair(TrainingSlots::of(in), st, e))
            reading = drawing::NormalizedPowerReading{pair->normalized_power, pair->average_power, pair->buffering};
        drawing::draw_normalized_power(t.frame, t.rect, reading, t.opacity, look);
        return true;
    }
    if (kind == OverlayType::WbalGauge) {
        auto look = common_look<drawing::WbalLook>(in, t, context);
        // Passed separately from the reading itself, so the gauge is told about the configuration
        // whatever in.wbal holds.
        look.configured = in.wbal_configured;
        drawing::draw_wbal_gauge(t.frame, t.rect, in.wbal, t.opacity, look);
        return true;
    }
    if (kind == OverlayType::TrainingStress) {
        auto look = common_look<drawing::TrainingStressLook>(in, t, context);
        look.show_if_bar = e.style.show_if_bar.value_or(st.show_if_bar);
        look.controls = drawing::VoxelLuxeControls::from_element(e);
        // The sample may be null here and is handed on as it is, together with an FTP of 0 when
        // none is set.
        drawing::draw_training_stress(t.frame, t.rect, training_stress_sample(in, e), ftp_of(in), t.opacity, look);
        return true;
    }
    // Only PowerToWeight and VariabilityIndex reach this point, since the filter removed other
    // kinds and the branches above return. That is why the plain else below can stand for
    // VariabilityIndex.
    auto look = common_look<drawing::MetricLookArgs>(in, t, context);
    look.controls = drawing::VoxelLuxeControls::from_element(e);
    if (kind == OverlayType::PowerToWeight)
        drawing::draw_watts_per_kg(t.frame, t.rect, athlete_sample(in, e), in.rider_weight_kg, t.opacity, look);
    else
        drawing::draw_variability_index(t.frame, t.rect, variability_sample(in, e), t.opacity, look);
    return true;
}

}  // namespace corvanta::compositor::renders

/*
 * Turns a speed in metres per second into what the voxel-luxe displays draw. The metric looks get
 * a text readout, tagged from the unit text the shared formatter returns; the dial looks get plain
 * numbers, tagged from the unit setting itself. In both, the element's own style settings win over
 * the caller's arguments. No state is kept between calls.
 */
#include "compositor/voxel_luxe/readouts.h"

#include <cmath>

#include "compositor/widgets/speed_format.h"
#include "core/panic.h"

namespace corvanta::compositor::voxel_luxe {

namespace vl = drawing::speedometer::voxel_luxe;
using style::SpeedUnit;

namespace {

// Matches the formatter's exact spelling, case included. A text outside the list gives None, which
// has_caption in primitive.cpp counts as no caption, so no room is added above the element.
VoxelLuxeUnitLabel tag_for_unit_text(std::string_view unit) {
    UnitLabelKind k = UnitLabelKind::None;
    if (unit == "mph")
        k = UnitLabelKind::Mph;
    else if (unit == "km/h")
        k = UnitLabelKind::Kmh;
    else if (unit == "kn")
        k = UnitLabelKind::Kn;
    else if (unit == "m/s")
        k = UnitLabelKind::Ms;
    else if (unit == "Mach")
        k = UnitLabelKind::Mach;
    return {k, {}};
}

// Only Auto looks at `imperial`; an explicit unit ignores it.
UnitLabelKind tag_for_unit(SpeedUnit unit, bool imperial) {
    switch (unit) {
        case SpeedUnit::Auto: return imperial ? UnitLabelKind::Mph : UnitLabelKind::Kmh;
        case SpeedUnit::Kmh: return UnitLabelKind::Kmh;
        case SpeedUnit::Mph: return UnitLabelKind::Mph;
        case SpeedUnit::Knots: return UnitLabelKind::Kn;
        case SpeedUnit::Ms: return UnitLabelKind::Ms;
        case SpeedUnit::Mach: return UnitLabelKind::Mach;
    }
    // Reached only by a value outside the listed units. With no default in the switch, a compiler
    // can warn when a unit is added.
    return UnitLabelKind::Kmh;
}

// The dial's end when no usable maximum is given, in the tag's own unit; mph and knots share the
// 80 of the default case.
float default_maximum(UnitLabelKind tag) {
    switch (tag) {
        case UnitLabelKind::Kmh: return 120.0f;
        case UnitLabelKind::Ms: return 40.0f;
        case UnitLabelKind::Mach: return 1.0f;
        default: return 80.0f;
    }
}

const char* unit_caps(UnitLabelKind tag) {
    switch (tag) {
        case UnitLabelKind::Mph: return "MPH";
        case UnitLabelKind::Kmh: return "KMH";
        case UnitLabelKind::Kn: return "KN";
        case UnitLabelKind::Ms: return "M/S";
        case UnitLabelKind::Mach: return "MACH";
        default: return "";
    }
}

}  // namespace

// The values are matched to the fields by position, so this order must follow the struct's
// declaration; swapping two of the same type would still compile.
ThreeDigitalSplitsControls ThreeDigitalSplitsControls::from_element(const style::InstanceStyle& s) {
    return {s.three_digital_splits_show_panel,    s.three_digital_splits_panel_color,     s.three_digital_splits_panel_opacity,
            s.three_digital_splits_title_color,   s.three_digital_splits_row_label_color, s.three_digital_splits_row_time_color,
            s.three_digital_splits_divider_color, s.three_digital_splits_active_row_color};
}

VoxelLuxeReadout speed_readout(const layout::OverlayElement& element, double speed_mps, std::optional<double> altitude_m,
                               bool imperial, bool show_decimal) {
    const auto unit = element.style.speed_unit.value_or(SpeedUnit::Auto);
    const bool decimal = element.style.show_decimal.value_or(show_decimal);
    auto [value, unit_text] = drawing::speed_unit_label(unit, speed_mps, altitude_m, imperial, decimal);
    auto readout = VoxelLuxeReadout::from_text(value, tag_for_unit_text(unit_text));
    // The return type cannot report a missing readout, so an empty result stops here.
    if (!readout) panic("speed unit formatting should produce a non-empty numeric value");
    return std::move(*readout);
}

std::optional<VoxelLuxeReadout> section_average_readout(const layout::OverlayElement& element, std::optional<double> average_mps,
                                                        std::optional<double> altitude_m, bool imperial, bool show_decimal) {
    const auto unit = element.style.speed_unit.value_or(SpeedUnit::Auto);
    const bool decimal = element.style.show_decimal.value_or(show_decimal);
    // Without an average, 0.0 is formatted only to obtain the unit text for the tag; the value is
    // then replaced by dashes.
    auto [value, unit_text] = drawing::speed_unit_label(unit, average_mps.value_or(0.0), altitude_m, imperial, decimal);
    if (!average_mps) value = "--";
    const auto tag = vl::metric_tag_for_label(layout::OverlayType::SectionAvgSpeed, "SEC AVG", unit_text);
    if (!tag) return std::nullopt;
    return VoxelLuxeReadout::from_text(value, *tag);
}

ApexFrame speed_readout_with_unit(const layout::OverlayElement& element, std::optional<double> speed_mps,
                                  std::optional<double> maximum_mps, std::optional<double> altitude_m, bool imperial) {
    const auto unit = element.style.speed_unit.value_or(SpeedUnit::Auto);
    const auto tag = tag_for_unit(unit, imperial);
    ApexFrame f;
    f.maximum = default_maximum(tag);
    // Chosen by presence, not by usability: an element maximum of 0 still hides `maximum_mps`, and
    // the dial then keeps the default, 120 for km/h.
    const auto max_source = element.style.speed_gauge_max_mps ? element.style.speed_gauge_max_mps : maximum_mps;
    if (max_source) {
        const float m = static_cast<float>(drawing::speed_in_unit(unit, *max_source, altitude_m, imperial));
        if (std::isfinite(m) && m > 0.0f) f.maximum = m;
    }
    if (speed_mps) {
        const float s = static_cast<float>(drawing::speed_in_unit(unit, *speed_mps, altitude_m, imperial));
        // A speed that is absent or not finite leaves the frame's initial speed; a negative one
        // passes through.
        if (std::isfinite(s)) f.speed = s;
    }
    f.unit = unit_caps(tag);
    return f;
}

}  // namespace corvanta::compositor::voxel_luxe

/*
 * Turns an element's stored style and its metric texts into what a voxel-luxe readout needs.
 * VoxelLuxeControls::from_element resolves the optional style fields on its own. For a readout,
 * from_label_and_value first asks metric_tag_for_label for the caption tag of the element kind,
 * then from_text joins that tag to the trimmed value, and either step can end in nullopt.
 * unit_label_text turns a finished tag into the caption to draw. No state is shared, and the tags
 * made here view string literals, so only the value text is copied.
 */
#include "compositor/widgets/voxel_luxe_readout.h"

#include "core/text_helpers.h"

namespace corvanta::compositor::drawing::speedometer::voxel_luxe {

using layout::OverlayType;

// Switches, amounts and the font get a default through value_or, so an absent switch and a stored
// false end up alike. Colours and thresholds stay optional instead: an absent flame_peak_value
// remains distinct from a stored 0. Colour texts are passed on without being checked. A control
// added to the struct needs a line here too, or it keeps its struct default whatever the element
// stores.
VoxelLuxeControls VoxelLuxeControls::from_element(const layout::OverlayElement& element) {
    const auto& s = element.style;
    VoxelLuxeControls c;
    c.readability = s.voxel_luxe_readability.value_or(style::VoxelLuxeAmount::Balanced);
    c.reflection = s.voxel_luxe_reflection.value_or(style::VoxelLuxeAmount::Balanced);
    c.number_color = s.voxel_luxe_number_color;
    c.label_color = s.voxel_luxe_label_color;
    c.side_color = s.voxel_luxe_side_color;
    c.rim_color = s.voxel_luxe_rim_color;
    c.elevation_label_color = s.voxel_luxe_elevation_label_color;
    c.flame_enabled = s.voxel_luxe_flame_enabled.value_or(false);
    c.flame_peak_value = s.voxel_luxe_flame_peak_value;
    c.flame_color = s.voxel_luxe_flame_color;
    c.wind_enabled = s.voxel_luxe_wind_enabled.value_or(false);
    c.wind_peak_value = s.voxel_luxe_wind_peak_value;
    c.wind_color = s.voxel_luxe_wind_color;
    c.stars_enabled = s.voxel_luxe_stars_enabled.value_or(false);
    c.stars_min_value = s.voxel_luxe_stars_min_value;
    c.stars_peak_value = s.voxel_luxe_stars_peak_value;
    c.stars_color = s.voxel_luxe_stars_color;
    c.pixel_animations = s.voxel_luxe_pixel_animations.value_or(style::PixelAnimationAmount::Off);
    c.pixel_fire_enabled = s.voxel_luxe_pixel_fire_enabled.value_or(false);
    c.pixel_fire_min_value = s.voxel_luxe_pixel_fire_min_value;
    c.pixel_fire_peak_value = s.voxel_luxe_pixel_fire_peak_value;
    c.pixel_fire_color = s.voxel_luxe_pixel_fire_color;
    c.pixel_font = s.voxel_luxe_pixel_font.value_or(style::PixelFontChoice::Upheaval);
    c.inner_color = s.voxel_luxe_inner_color;
    return c;
}

// For Label the result is the tag's own view, so it lasts only as long as the text behind it; the
// other kinds return literals.
std::string_view unit_label_text(const VoxelLuxeUnitLabel& label) {
    switch (label.kind) {
        case UnitLabelKind::None: return "";
        case UnitLabelKind::Mph: return "MPH";
        case UnitLabelKind::Kmh: return "KMH";
        case UnitLabelKind::Kn: return "KN";
        case UnitLabelKind::Ms: return "M/S";
        case UnitLabelKind::Mach: return "MACH";
        case UnitLabelKind::Bpm: return "BPM";
        case UnitLabelKind::Watt: return "WATTS";
        case UnitLabelKind::Label: return label.text;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that check enum switches can point out a newly added kind.
    return "";
}

namespace {

// Keeps the view without copying, so pass literals or other text that outlives the tag.
VoxelLuxeUnitLabel label(std::string_view text) { return {UnitLabelKind::Label, text}; }

// Compares the whole unit exactly, so it must arrive lower-cased, as metric_tag_for_label does:
// "KM/H" becomes "km/h" and picks kmh. An empty or unknown unit gets the caption without a unit,
// such as "AVG".
VoxelLuxeUnitLabel speed_caption(const std::string& unit, std::string_view kn, std::string_view kmh, std::string_view mach,
                                 std::string_view mph, std::string_view ms, std::string_view other) {
    if (unit == "kn") return label(kn);
    if (unit == "km/h") return label(kmh);
    if (unit == "mach") return label(mach);
    if (unit == "mph") return label(mph);
    if (unit == "m/s") return label(ms);
    return label(other);
}

}  // namespace

// "  42 " becomes "42", while a value of blanks alone gives nullopt, which keeps the promise that
// value is never empty. The tag is taken as it is, None included.
std::optional<VoxelLuxeReadout> VoxelLuxeReadout::from_text(std::string_view value, VoxelLuxeUnitLabel unit_label) {
    const std::string_view t = trim_space(value);
    if (t.empty()) return std::nullopt;
    return VoxelLuxeReadout{unit_label, std::string(t)};
}

std::optional<VoxelLuxeReadout> VoxelLuxeReadout::from_label_and_value(OverlayType kind, std::string_view caption,
                                                                       std::string_view value, std::string_view unit) {
    // The tag is looked up first, so a kind without one gives nullopt however good the value is.
    const auto tag = metric_tag_for_label(kind, caption, unit);
    if (!tag) return std::nullopt;
    return from_text(value, *tag);
}

std::optional<VoxelLuxeUnitLabel> metric_tag_for_label(OverlayType kind, std::string_view caption, std::string_view unit_text) {
    const std::string unit = ascii_lower(unit_text);
    switch (kind) {
        case OverlayType::AverageSpeed: return speed_caption(unit, "AVG KN", "AVG KMH", "AVG MACH", "AVG MPH", "AVG M/S", "AVG");
        case OverlayType::SectionAvgSpeed:
            return speed_caption(unit, "SEC AVG KN", "SEC AVG KMH", "SEC AVG MACH", "SEC AVG MPH", "SEC AVG M/S", "SEC AVG");
        case OverlayType::SectionAvgGrade: return label("SEC GRADE");
        case OverlayType::HeartRate: return VoxelLuxeUnitLabel{UnitLabelKind::Bpm, {}};
        case OverlayType::Power: return VoxelLuxeUnitLabel{UnitLabelKind::Watt, {}};
        // Any unit other than "spm", an empty one included, counts as RPM.
        case OverlayType::Cadence: return label(unit == "spm" ? "SPM" : "RPM");
        case OverlayType::Temperature: return label("TEMP");
        case OverlayType::Elevation:
        case OverlayType::FlightAltitude: return label("ALT");
        case OverlayType::DroneForwardSpeed: return label("FWD");
        case OverlayType::DroneSidewaysSpeed: return label("SIDE");
        case OverlayType::AircraftPitch: return label("PITCH");
        case OverlayType::AircraftRoll: return label("ROLL");
        case OverlayType::AircraftYaw: return label("YAW");
        case OverlayType::GimbalPitch: return label("G PITCH");
        case OverlayType::GimbalRoll: return label("G ROLL");
        case OverlayType::GimbalYaw: return label("G YAW");
        case OverlayType::Gradient: return label("GRADE");
        case OverlayType::NormalizedPower: return label("NP");
        case OverlayType::AveragePower: return label("AVG WATTS");
        case OverlayType::VariabilityIndex: return label("VI");
        // The three pace kinds treat every unit but "/mi" as kilometres, so a missing unit reads
        // "PACE/KM".
        case OverlayType::Pace: return label(unit == "/mi" ? "PACE/MI" : "PACE/KM");
        case OverlayType::AveragePace: return label(unit == "/mi" ? "AVG/MI" : "AVG/KM");
        case OverlayType::GradeAdjustedPace: return label(unit == "/mi" ? "GAP/MI" : "GAP/KM");
        case OverlayType::FinishProjection: return label("FINISH");
        case OverlayType::PaceVsTarget: return label("DELTA");
        case OverlayType::Kilojoules: return label("KJ");
        case OverlayType::PowerToWeight: return label("W/KG");
        case OverlayType::TrainingStress: return label("TSS");
        case OverlayType::Clock: return label("TIME");
        case OverlayType::DistanceLeft: return label("DISTANCE");
        case OverlayType::DistanceHome: return label("HOME");
        // Unlike the unit, the caption is compared with its case: "Remaining" gives "ELAPSED".
        case OverlayType::RideDuration: return label(caption == "REMAINING" ? "REMAINING" : "ELAPSED");
        case OverlayType::VerticalSpeed: return label("V/S");
        // A new overlay kind lands here without a compiler warning, so it has no readout until a
        // case is added.
        default: return std::nullopt;
    }
}

}  // namespace corvanta::compositor::drawing::speedometer::voxel_luxe

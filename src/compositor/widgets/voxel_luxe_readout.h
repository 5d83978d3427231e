#pragma once
// What the flat voxel-luxe and retro-pixel looks need of the voxel-luxe readouts: the element's
// colour controls and the metric tag that decides the caption line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compositor/layout/overlay_element.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::drawing::speedometer::voxel_luxe {

// The resolved voxel-luxe controls of one element: colours ("#RRGGBB" texts, parsed by the
// consumer), effect switches and thresholds, readability, reflection and the pixel choices.
struct VoxelLuxeControls {
    style::VoxelLuxeAmount readability = style::VoxelLuxeAmount::Balanced;
    style::VoxelLuxeAmount reflection = style::VoxelLuxeAmount::Balanced;
    std::optional<std::string> number_color;
    std::optional<std::string> label_color;
    std::optional<std::string> side_color;
    std::optional<std::string> rim_color;
    std::optional<std::string> elevation_label_color;
    bool flame_enabled = false;
    std::optional<std::uint32_t> flame_peak_value;
    std::optional<std::string> flame_color;
    bool wind_enabled = false;
    std::optional<std::uint32_t> wind_peak_value;
    std::optional<std::string> wind_color;
    bool stars_enabled = false;
    std::optional<std::uint32_t> stars_min_value;
    std::optional<std::uint32_t> stars_peak_value;
    std::optional<std::string> stars_color;
    style::PixelAnimationAmount pixel_animations = style::PixelAnimationAmount::Off;
    bool pixel_fire_enabled = false;
    std::optional<std::uint32_t> pixel_fire_min_value;
    std::optional<std::uint32_t> pixel_fire_peak_value;
    std::optional<std::string> pixel_fire_color;
    style::PixelFontChoice pixel_font = style::PixelFontChoice::Upheaval;
    std::optional<std::string> inner_color;

    // Absent amounts are balanced, pixel animations off, the font upheaval; the three switches are
    // on only when stored as true, the flame switch included.
    [[nodiscard]] static VoxelLuxeControls from_element(const layout::OverlayElement& element);
    bool operator==(const VoxelLuxeControls&) const = default;
};

enum class UnitLabelKind : unsigned char { None, Mph, Kmh, Kn, Ms, Mach, Bpm, Watt, Label };

struct VoxelLuxeUnitLabel {
    UnitLabelKind kind = UnitLabelKind::None;
    std::string_view text;  // only for Label; static
    bool operator==(const VoxelLuxeUnitLabel&) const = default;
};

// The text the voxel-luxe scene draws for a tag ("" for None).
[[nodiscard]] std::string_view unit_label_text(const VoxelLuxeUnitLabel& label);

struct VoxelLuxeReadout {
    VoxelLuxeUnitLabel unit_label;
    std::string value;  // trimmed, never empty

    // The value trimmed of Unicode white space; none when nothing is left.
    [[nodiscard]] static std::optional<VoxelLuxeReadout> from_text(std::string_view value, VoxelLuxeUnitLabel label);
    // The kind's tag (metric_tag_for_label) with the trimmed value; none without a tag or value.
    [[nodiscard]] static std::optional<VoxelLuxeReadout> from_label_and_value(layout::OverlayType kind, std::string_view caption,
                                                                              std::string_view value, std::string_view unit);
};

// The tag of an element kind's readout; none for kinds without a voxel-luxe readout. Only the
// unit (ASCII lower-cased) and, for ride_duration, the caption are looked at.
[[nodiscard]] std::optional<VoxelLuxeUnitLabel> metric_tag_for_label(layout::OverlayType kind, std::string_view caption,
                                                                     std::string_view unit);

}  // namespace corvanta::compositor::drawing::speedometer::voxel_luxe

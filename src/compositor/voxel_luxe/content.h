#pragma once
// What a voxel-luxe primitive shows, the asset set its effect is built from, and the primitive
// record itself. Equality is exact (floats by IEEE, so a NaN readout never equals its copy): the
// pipeline re-renders exactly when the content or the controls differ.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "compositor/gpu_effects/frame_ctx.h"
#include "compositor/widgets/voxel_luxe_readout.h"
#include "kelvo/instruments/apex_frames.h"
#include "kelvo/instruments/hud_frames.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::voxel_luxe {

using drawing::speedometer::voxel_luxe::UnitLabelKind;
using drawing::speedometer::voxel_luxe::VoxelLuxeControls;
using drawing::speedometer::voxel_luxe::VoxelLuxeReadout;
using drawing::speedometer::voxel_luxe::VoxelLuxeUnitLabel;
using FrameCtx = gpu_effects::FrameCtx;

// The 3D Digital splits settings, copied from the element unresolved.
struct ThreeDigitalSplitsControls {
    std::optional<bool> show_panel;
    std::optional<std::string> panel_color;
    std::optional<float> panel_opacity;
    std::optional<std::string> title_color;
    std::optional<std::string> row_label_color;
    std::optional<std::string> row_time_color;
    std::optional<std::string> divider_color;
    std::optional<std::string> active_row_color;

    [[nodiscard]] static ThreeDigitalSplitsControls from_element(const style::InstanceStyle& style);
    bool operator==(const ThreeDigitalSplitsControls&) const = default;
};

// A speed and the gauge maximum in the display unit, for the dial looks.
struct ApexFrame {
    std::optional<float> speed;
    float maximum = 80.0f;
    std::string unit;  // "MPH", "KMH", "KN", "M/S", "MACH"
    bool operator==(const ApexFrame&) const = default;
};

struct FlightCorridorFrame {
    std::optional<float> speed;
    std::optional<float> distance_m;
    std::string unit;
    float maximum = 80.0f;
    bool operator==(const FlightCorridorFrame&) const = default;
};

// An anime instrument's frame (one of four kinds), drawn by the holographic HUD.
struct AnimeInstrumentContent {
    kelvo::holographic::AnimeInstrumentFrame frame;
    bool operator==(const AnimeInstrumentContent&) const = default;
};
// An Apex gauge's frame, drawn by the instrument renderer of its kind.
struct InstrumentContent {
    kelvo::apex_instruments::ApexInstrumentFrame frame;
    bool operator==(const InstrumentContent&) const = default;
};

struct MetricContent {
    std::string value;
    VoxelLuxeUnitLabel unit_label;
    // Set for the frame it is drawn in: the least capital of the unit or label as a share of the
    // height the value is fitted to (0 keeps the model's size), and whether the value or the unit
    // is left out (a text probe's), which drops its glyphs but keeps the frame they are fitted
    // in, so what is left stands where it stood.
    float least_caption = 0.0f;
    // Where the picture's pixels lie across the content, as shares of its width: an edge of one
    // and a pixel's width (0: unknown). The raised unit's dot letters are laid on them.
    float pixel_edge = 0.0f, pixel_width = 0.0f;
    bool value_hidden = false;
    bool unit_hidden = false;
    bool operator==(const MetricContent&) const = default;
};

struct VoxelLuxeSplitsRow {
    std::string label;
    std::string time;
    bool operator==(const VoxelLuxeSplitsRow&) const = default;
};

struct SplitsContent {
    std::vector<VoxelLuxeSplitsRow> rows;
    std::optional<std::size_t> active_row;
    ThreeDigitalSplitsControls controls;
    // The words a text probe asks for the panel without, one for each word it shows in the order
    // it lays them out; the panel keeps the frame its words are fitted in.
    std::vector<bool> hidden_words;
    bool operator==(const SplitsContent&) const = default;
};

struct PixelSegmentPanelMotion {
    enum class Kind : std::uint8_t { Steady, Entering, Exiting };
    Kind kind = Kind::Steady;
    std::uint32_t frame = 0;  // frames at 24 per second; 0 when steady
    bool operator==(const PixelSegmentPanelMotion&) const = default;
};

struct PixelSegmentPanelContent {
    std::string name;
    std::uint32_t you_columns = 0;
    std::optional<std::uint32_t> pr_columns;
    std::string distance_text;
    std::string percent_text;
    std::string elapsed_text;
    std::optional<std::string> delta_text;
    std::uint64_t marquee_step = 0;
    PixelSegmentPanelMotion motion;
    // The words a text probe asks for the panel without, a bit for each word's role in the layout.
    std::uint32_t hidden_words = 0;
    float casing = 0.0f;        // how far the words' dark edge reaches, of the content's height
    bool operator==(const PixelSegmentPanelContent&) const = default;
};

// Variants in declaration order: Apex, FlightCorridor, AnimeInstrument, Instrument, Metric,
// Splits, SegmentPanel.
using VoxelLuxeContent = std::variant<ApexFrame, FlightCorridorFrame, AnimeInstrumentContent, InstrumentContent, MetricContent,
                                      SplitsContent, PixelSegmentPanelContent>;

[[nodiscard]] inline bool is_segment_panel(const VoxelLuxeContent& c) {
    return std::holds_alternative<PixelSegmentPanelContent>(c);
}

struct VoxelLuxeAssetPack {
    enum class Kind : std::uint8_t { Luxe, ApexChronograph, FlightCorridor, AnimeInstrument, ApexInstrument, PixelGlow };
    Kind kind = Kind::Luxe;
    std::uint8_t payload = 0;  // ApexInstrument: metric index; PixelGlow: pixel font; else unused

    // Equal variants, and equal payloads where the variant carries one.
    [[nodiscard]] bool matches(const VoxelLuxeAssetPack& o) const {
        if (kind != o.kind) return false;
        return (kind != Kind::ApexInstrument && kind != Kind::PixelGlow) || payload == o.payload;
    }
    [[nodiscard]] bool dedicated() const {
        return kind == Kind::ApexChronograph || kind == Kind::FlightCorridor || kind == Kind::AnimeInstrument ||
               kind == Kind::ApexInstrument;
    }
};

struct VoxelLuxePrimitiveData {
    telemetry::Uuid overlay_id;
    VoxelLuxeContent content;
    VoxelLuxeControls controls;
    VoxelLuxeAssetPack asset_pack;
    float opacity = 1.0f;
    float flame_intensity = 0.0f;
    float wind_intensity = 0.0f;
    float stars_intensity = 0.0f;
    float fire_intensity = 0.0f;
    FrameCtx frame;
    float content_height_fraction = 1.0f;
    float content_width_fraction = 1.0f;
    // Of the content's height, the part above the element's own top (the flame's room).
    float content_top_room = 0.0f;
};

}  // namespace corvanta::compositor::voxel_luxe

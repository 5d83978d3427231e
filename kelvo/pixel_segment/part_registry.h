#pragma once
// The eight part shapes of the Pixel Segment panel kit, found by node name and checked against the
// material zones each part must carry, in order.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/voxel_luxe/glyph_registry.h"

namespace kelvo::pixel_segment {

using voxel_luxe::MaterialFactors;
using voxel_luxe::MeshBounds;

enum class PixelSegmentPart : std::uint8_t { Frame, Panel, BarTrough, BarCell, BarCellFill, MarkerDown, MarkerUp, SubPanel };
inline constexpr std::array<PixelSegmentPart, 8> kAllParts = {
    PixelSegmentPart::Frame,       PixelSegmentPart::Panel,      PixelSegmentPart::BarTrough, PixelSegmentPart::BarCell,
    PixelSegmentPart::BarCellFill, PixelSegmentPart::MarkerDown, PixelSegmentPart::MarkerUp,  PixelSegmentPart::SubPanel};

enum class PixelSegmentZone : std::uint8_t { Side, Front, Bevel, RimEmission, Panel };

[[nodiscard]] std::string_view part_name(PixelSegmentPart part);       // "Frame"
[[nodiscard]] std::string_view part_node_name(PixelSegmentPart part);  // "PixelSegment_Frame"
[[nodiscard]] std::string_view zone_name(PixelSegmentZone zone);
// "[Side, Bevel]"
[[nodiscard]] std::string zone_list_text(const std::vector<PixelSegmentZone>& zones);

struct PixelSegmentPartEntry {
    std::string node_name;          // the part's own node name
    std::string matched_node_name;  // as written in the file
    std::vector<PixelSegmentZone> zones;
    std::vector<std::string> mesh_keys;
    std::vector<MaterialFactors> material_factors;
    MeshBounds bounds;
    PixelSegmentPart part = PixelSegmentPart::Frame;
};

using PixelSegmentPartRegistry = std::map<PixelSegmentPart, PixelSegmentPartEntry>;

struct PixelSegmentPartError {
    enum class Kind : std::uint8_t {
        MissingPart,
        DuplicatePart,
        NoMesh,
        MissingMesh,
        NoPrimitives,
        UnnamedMaterial,
        UnknownMaterial,
        ZoneMismatch
    };
    Kind kind = Kind::MissingPart;
    std::string name;  // the part's node name; the key for a duplicate
    std::string earlier, later;
    std::uint64_t index = 0;
    std::string material;
    std::vector<PixelSegmentZone> expected, found;
    [[nodiscard]] std::string to_string() const;
};

inline constexpr std::string_view kPanelLabel = "pixel_segment_panel";

[[nodiscard]] tl::expected<PixelSegmentPartRegistry, PixelSegmentPartError> build_part_registry(
    const assets::ImportedGltf& asset);

}  // namespace kelvo::pixel_segment

#pragma once
// The pixel look's digit-change animation: a tracker of which readout characters changed and when,
// and the per-frame instance overrides (drop-in steps, arcade roll with its neighbours' glow, the
// blinking point) handed to the mesh pass with the rim emission.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compositor/voxel_luxe/content.h"
#include "kelvo/render/mesh_instances.h"

namespace kelvo::render {
class MeshRenderPass;
}

namespace corvanta::compositor::voxel_luxe {

struct DigitChange {
    std::uint32_t active = 0;
    float start = 0.0f;
    char32_t character = 0;
    std::int16_t direction = 1;
};

struct DigitChangeView {
    std::uint32_t active = 0;
    float age = 0.0f;
    std::int16_t direction = 1;
};

struct DigitTracker {
    std::optional<UnitLabelKind> unit;  // none until the first value
    std::string label;
    std::size_t count = 0;
    std::vector<DigitChange> changes;
};

// Per character of the value: the first mesh entry drawing it and the end of its entries.
using CharacterRanges = std::vector<std::pair<std::size_t, std::size_t>>;

[[nodiscard]] std::vector<DigitChangeView> track_digit_changes(DigitTracker& tracker, std::string_view value,
                                                               const VoxelLuxeUnitLabel& unit, float time);

// Empty outside the pixel look, for other contents and with animations off.
[[nodiscard]] std::vector<kelvo::render::MeshInstanceOverride> glyph_overrides(bool pixel_look, const VoxelLuxeContent& content,
                                                                               const VoxelLuxeControls& controls,
                                                                               const std::vector<DigitChangeView>& views,
                                                                               const CharacterRanges& ranges, double time);

// Rim emission every frame; the override list only when it or the pass's list is non-empty.
void apply_glyph_overrides(kelvo::render::MeshRenderPass& pass, std::vector<kelvo::render::MeshInstanceOverride> overrides,
                           float flame_intensity);

}  // namespace corvanta::compositor::voxel_luxe

#pragma once
// Places registry glyphs: the speed value centred on x = 0 with its unit label above it, and the
// splits panel (title, windowed rows, back panel, dividers, highlight bar). Pure functions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/voxel_luxe/glyph_registry.h"

namespace kelvo::voxel_luxe {

struct VoxelLuxeValueMetrics {
    float digit_advance = 1.4f;
    float gap_with_decimal = 0.42f;
    float integer_gap = 0.46f;
    float decimal_advance = 0.42f;
    float decimal_gap = 0.26f;
    float unit_lift = 0.24f;
    float unit_scale = 0.22f;
    bool align_decimal = false;
    float unit_spacing = 0.1f;  // between the unit's glyphs, before the unit scale

    static VoxelLuxeValueMetrics luxe() { return {}; }
    static VoxelLuxeValueMetrics pixel_glow() {
        return {2.0571427f, 0.38571426f, 0.45f, 0.51428568f, 0.25714284f, 0.24f, 0.22f, true, 0.1f};
    }
};

// The glyph role: 0 title, 1 split label, 2 split time or ellipsis, 3 value or unit glyph.
struct VoxelLuxeGlyphInstance {
    std::string node_name;
    std::vector<std::string> mesh_keys;
    std::vector<VoxelLuxeMaterialClass> materials;
    std::vector<MaterialFactors> material_factors;
    std::uint64_t mesh_index = 0;
    MeshBounds world_bounds;
    Vec3 anchor{0, 0, 0};
    Vec3 translation{0, 0, 0};
    float scale = 1.0f;
    VoxelLuxeGlyphKey key;
    bool secondary = false;
    bool highlight = false;
    std::uint8_t role = 3;
};

struct VoxelLuxeValueLayout {
    std::vector<VoxelLuxeGlyphInstance> instances;  // value glyphs, then unit glyphs
    MeshBounds value_bounds;
    MeshBounds total_bounds;
};

struct VoxelLuxeLayoutError {
    enum class Kind : std::uint8_t { UnsupportedSpeedCharacter, UnsupportedUnitLabelCharacter, MissingLayoutGlyph };
    Kind kind = Kind::UnsupportedSpeedCharacter;
    char32_t character = 0;
    VoxelLuxeGlyphKey key;
    // The speed-character text is the one the liquid-text tokens give for the same character.
    [[nodiscard]] std::string to_string() const;
};

template <class T>
using LayoutResult = tl::expected<T, VoxelLuxeLayoutError>;

[[nodiscard]] LayoutResult<VoxelLuxeValueLayout> layout_value(const VoxelLuxeGlyphRegistry& registry,
                                                              const VoxelLuxeValueMetrics& metrics, std::string_view speed_text,
                                                              std::string_view unit_label);

struct VoxelLuxeSplitsRow {
    std::string label;
    std::string time;
};

struct VoxelLuxeSplitsSettings {
    std::uint32_t windowed = 1;
    std::uint64_t head = 1;
    std::uint64_t tail = 5;
    float row_pitch = 2.5f;
    float row_scale = 0.66f;
    float title_scale = 0.45f;
    float title_spacing = 0.081f;
    float label_spacing = 0.12f;
    float time_spacing = 0.15f;
};

struct VoxelLuxePrimitiveInstance {
    std::string name;
    std::string mesh_key;
    std::uint64_t mesh_index = 0;
    MeshBounds world_bounds;
    MaterialFactors material_factors{};
    scene::SceneTransform transform;
    VoxelLuxeSplitsPrimitiveKind kind = VoxelLuxeSplitsPrimitiveKind::PanelBack;
    bool divider = false;
};

struct VoxelLuxeSplitsPanelLayout {
    bool highlight_shown = false;
    std::size_t highlight_slot = 0;
    std::vector<VoxelLuxeGlyphInstance> glyphs;
    // Where each word's glyphs end, in the order splits_words names the words.
    std::vector<std::size_t> word_ends;
    std::vector<VoxelLuxePrimitiveInstance> primitives;
    std::optional<MeshBounds> panel_bounds;
};

[[nodiscard]] LayoutResult<std::vector<VoxelLuxeGlyphInstance>> layout_text(const VoxelLuxeGlyphRegistry& registry,
                                                                            std::string_view text, bool centred, float x, float y,
                                                                            float scale, float spacing, bool secondary,
                                                                            std::uint8_t role);
// alignment: 0 left, 1 centre, 2 right.
[[nodiscard]] LayoutResult<std::vector<VoxelLuxeGlyphInstance>> layout_tabular_text(const VoxelLuxeGlyphRegistry& registry,
                                                                                    std::string_view text, int alignment, float x,
                                                                                    float y, float scale, float spacing,
                                                                                    float digit_cell_width, bool highlight,
                                                                                    std::uint8_t role);

// The words the splits panel shows, in the order it lays them out: the title, then each row's
// label and time, or the dots standing for the rows left out.
[[nodiscard]] std::vector<std::string> splits_words(const VoxelLuxeSplitsSettings& settings,
                                                    const std::vector<VoxelLuxeSplitsRow>& rows);

[[nodiscard]] LayoutResult<VoxelLuxeSplitsPanelLayout> layout_splits(const VoxelLuxeSplitsSettings& settings,
                                                                     const VoxelLuxeGlyphRegistry& registry,
                                                                     const VoxelLuxeSplitsExtension& extension,
                                                                     const std::vector<VoxelLuxeSplitsRow>& rows, bool highlight,
                                                                     std::size_t highlight_row);

}  // namespace kelvo::voxel_luxe

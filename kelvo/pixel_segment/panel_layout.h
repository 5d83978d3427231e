#pragma once
// The Pixel Segment panel's per-frame layout: where every part and glyph goes, with the 70-level
// build-up and tear-down, the stepped title marquee and the fitted sub-panel values. Stateless.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/pixel_segment/part_registry.h"
#include "kelvo/voxel_luxe/glyph_registry.h"

namespace kelvo::pixel_segment {

using voxel_luxe::Vec3;
using voxel_luxe::VoxelLuxeGlyph;
using voxel_luxe::VoxelLuxeGlyphKey;
using voxel_luxe::VoxelLuxeGlyphRegistry;

struct PixelSegmentLayout {
    std::uint64_t cells = 14;
    float title_left = -4.85f, title_right = 0.15f;
    double marquee_steps_per_second = 12.0;
    float bar_center_x = 0.55f, you_bar_y = 0.7f, pr_bar_y = -0.55f, bar_width = 7.6114283f;
    float panel_z = -0.11571427f, cell_z = 0.012857142f, fill_z = 0.06428571f, sub_panel_z = 0.14142856f;
    float text_z = 0.4f, sub_panel_text_z = 0.42f;
    float title_y = 1.8f, title_scale = 0.2f, marquee_step_units = 2.0f;
    float distance_x = 3.45f, distance_y = 1.83f, distance_scale = 0.125f;
    float percent_x = 5.05f, percent_y = 1.8f, percent_scale = 0.175f;
    float bar_label_x = -3.62f, bar_label_scale = 0.125f;
    float you_marker_y = 1.3685713f, pr_marker_y = -1.18f;
    // The smallest words (the bar labels, the distance, "PR" under its marker, "ELAPSED" and
    // "VS PR") are of one size, so the panel is grown for all of them at once to stay legible.
    float pr_marker_label_y = -1.62f, pr_marker_label_scale = 0.125f;
    // The sub-panels with their values and labels sit low enough that the "PR" label under the
    // PR marker never meets them.
    float sub_panel_x = 3.9f, sub_panel_y = -2.45f;
    float sub_value_y = -2.23f, sub_value_scale = 0.26f, sub_value_max_width = 3.55f;
    float sub_label_y = -2.76f, sub_label_scale = 0.125f;
    float letter_spacing = 0.22f, space_width = 1.1f;
};

struct PixelSegmentMotion {
    enum class Kind : std::uint8_t { Steady, Entering, Exiting };
    Kind kind = Kind::Steady;
    std::uint32_t frame = 0;
};

struct PixelSegmentLayoutInput {
    std::uint32_t has_pr = 0;
    float pr_progress = 0;
    PixelSegmentMotion motion;
    std::string_view name, distance_text, percent_text, elapsed_text;
    std::optional<std::string_view> delta_text;
    double marquee_seconds = 0;
    float you_progress = 0;
};

struct PixelSegmentSlot {
    enum class Kind : std::uint8_t { Frame, Panel, BarTrough, BarCell, BarCellFill, Marker, SubPanelLeft, SubPanelRight };
    Kind kind = Kind::Frame;
    std::uint32_t bar = 0;  // BarTrough, BarCell, BarCellFill; the marker number for Marker
    std::uint32_t column = 0;
    std::uint64_t cell = 0;
    bool operator==(const PixelSegmentSlot&) const = default;
};

struct PixelSegmentPartInstance {
    PixelSegmentSlot slot;
    MeshBounds world_bounds;
    Vec3 translation{0, 0, 0};
    Vec3 rotation_degrees{0, 0, 0};
    Vec3 scale{1, 1, 1};
    PixelSegmentPart part = PixelSegmentPart::Frame;
};

struct PixelSegmentGlyphInstance {
    std::string node_name;
    std::vector<voxel_luxe::VoxelLuxeMaterialClass> materials;
    std::vector<std::string> mesh_keys;
    std::vector<MaterialFactors> material_factors;
    MeshBounds world_bounds;
    Vec3 translation{0, 0, 0};
    float scale = 1.0f;
    VoxelLuxeGlyphKey key;
    std::uint64_t char_index = 0;
    std::uint8_t role = 0;
};

struct PixelSegmentPanelLayout {
    std::vector<PixelSegmentPartInstance> parts;
    std::vector<PixelSegmentGlyphInstance> glyphs;
    MeshBounds bounds;
};

struct PixelSegmentLayoutError {
    enum class Kind : std::uint8_t { UnsupportedCharacter, MissingGlyph, MissingRegisteredPart };
    Kind kind = Kind::UnsupportedCharacter;
    char32_t character = 0;
    std::string name;
    [[nodiscard]] std::string to_string() const;
};

template <class T>
using PanelResult = tl::expected<T, PixelSegmentLayoutError>;

// The character as a quoted literal: '#', '\n', '\'' , '\u{7f}'.
[[nodiscard]] std::string char_literal(char32_t c);
// Key for '%', '/', ':', letters of either case; none for everything else.
[[nodiscard]] std::optional<VoxelLuxeGlyphKey> glyph_key_for_symbol(char32_t c);
[[nodiscard]] PanelResult<const VoxelLuxeGlyph*> glyph_for_char(const VoxelLuxeGlyphRegistry& registry, char32_t c);
// Accents folded to base letters, upper case (root locale, full mapping), apostrophes as one form,
// single spaces, only characters the glyph set can show.
[[nodiscard]] std::string normalize_text(std::string_view text);
[[nodiscard]] PanelResult<float> measure_text(const PixelSegmentLayout& layout, const VoxelLuxeGlyphRegistry& registry,
                                              std::string_view text, float scale);
[[nodiscard]] PanelResult<std::vector<PixelSegmentGlyphInstance>> layout_glyph_run(float letter_spacing, float space_width,
                                                                                   const VoxelLuxeGlyphRegistry& registry,
                                                                                   std::string_view text, float x, float y,
                                                                                   float z, float scale);
[[nodiscard]] PanelResult<float> fit_text_scale(const PixelSegmentLayout& layout, const VoxelLuxeGlyphRegistry& registry,
                                                std::string_view text);
// 0..70 from the motion.
[[nodiscard]] std::uint32_t reveal_level(const PixelSegmentMotion& motion);

// A word the panel shows, as its glyphs' role names it: the title (normalized), the distance, the
// percent, the bar labels, the PR marker's label (with a PR), the elapsed time, the comparison
// and their captions.
struct PixelSegmentWord {
    std::uint8_t role = 0;
    std::string text;
};
[[nodiscard]] std::vector<PixelSegmentWord> panel_words(const PixelSegmentLayoutInput& input);

[[nodiscard]] PanelResult<PixelSegmentPanelLayout> layout_panel(const PixelSegmentLayout& layout,
                                                                const PixelSegmentPartRegistry& parts,
                                                                const VoxelLuxeGlyphRegistry& glyphs,
                                                                const PixelSegmentLayoutInput& input);

}  // namespace kelvo::pixel_segment

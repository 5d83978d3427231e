#pragma once
// Per-frame placement of the extruded readout: one instance record per drawn character, with the
// character transitions and the previous frame's placement kept for motion vectors. No GPU here.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvo::liquid_text {

enum class ExtrudedTextMode : std::uint8_t { Glyphs = 0, BlockDigits = 1, Box = 2, Sphere = 3, Cylinder = 4, Voxels = 5 };

// Slot 1 of the glyph pipelines: 144 bytes.
struct GlyphInstance {
    float model[16];  // column by column: translation * rotation * scale
    float alpha_pad[4];
    float prev_model[16];
};
static_assert(sizeof(GlyphInstance) == 144);

using Mat4 = std::array<float, 16>;  // column-major
using Mat3 = std::array<float, 9>;   // column-major

// Rotation about world X by `degrees` (from a unit quaternion, as the tilt is specified).
Mat3 tilt_rotation(float degrees);
// translation * (rotation scaled by `scale`).
Mat4 place(const Mat3& rotation, float scale, float tx, float ty, float tz);
// Right-handed orthographic projection with depth 0 at z = d and 1 at z = -d.
Mat4 text_projection(float aspect, float d);

// 0 linear, 1 cubic out, 2 elastic out, 3 bounce out; any other value falls back to `fallback`.
float ease(std::uint8_t easing, float t, std::uint8_t fallback);

std::vector<char32_t> decode_utf8(std::string_view text);

struct TransitionSlot {
    std::optional<char32_t> outgoing;
    float start = 0.0f;
};

struct TransitionSettings {
    bool enabled = true;
    float duration = 0.3f;
    std::uint8_t easing = 1;
    std::uint8_t style = 0;
};

// What a mode's cache knows of a character: its advance when it has a mesh.
using AdvanceOf = std::function<std::optional<float>(char32_t)>;

struct LineRules {
    bool block_digits = true;   // BlockDigits rules; false gives the Glyphs rules
    float aspect = 1.0f;        // BlockDigits only
    float font_middle = 0.35f;  // Glyphs only: 0.5 * (ascender + descender) in em
};

// The layout state kept from frame to frame.
class TextLayout {
public:
    // Lays the text out as a line of meshes; returns the records (prev_model filled in).
    std::vector<GlyphInstance> layout_line(const std::vector<char32_t>& text, float time, const Mat3& tilt,
                                           const AdvanceOf& advance_of, const LineRules& rules,
                                           const TransitionSettings& transitions);
    // One record of a primitive shape (scale 1.4).
    std::vector<GlyphInstance> layout_single(const Mat3& tilt);
    // Records of the voxel cubes: `cubes` lists per character of the text its cube centres (em) and
    // its pen advance; `mid_y` is 0.7 * (ascender + descender) or 0.49 without a font.
    std::vector<GlyphInstance> layout_voxels(const std::vector<std::pair<float, const std::vector<std::array<float, 3>>*>>& cubes,
                                             float total_advance, float mid_y, const Mat3& tilt);

    // Ends a frame: the records become the previous ones for motion vectors.
    void finish_frame(std::vector<GlyphInstance> records, std::vector<char32_t> text);

    const std::vector<char32_t>& drawn() const { return drawn_; }
    const std::vector<TransitionSlot>& slots() const { return slots_; }
    float scale() const { return scale_; }
    float total_advance() const { return total_; }
    bool layout_known() const { return layout_known_; }
    const std::vector<char32_t>& previous_text() const { return previous_text_; }

private:
    GlyphInstance record(const Mat4& model, float alpha, std::size_t index) const;

    std::vector<GlyphInstance> previous_records_;
    std::vector<char32_t> previous_text_;
    std::vector<TransitionSlot> slots_;
    std::vector<char32_t> drawn_;
    std::optional<float> last_time_;
    float scale_ = 1.0f;
    float total_ = 0.0f;
    bool layout_known_ = false;
};

}  // namespace kelvo::liquid_text

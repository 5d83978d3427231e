#pragma once
// Apex gauge text: glyph meshes modelled inside the gauge's own model (nodes "Glyph_<name>")
// cloned under new nodes along a line, plus the number formats the gauges show.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "kelvo/scene/scene.h"

namespace kelvo::apex_instruments {

using scene::RenderableScene;
using scene::Vec3;

// "Glyph_" + the character's glyph name ("dash" for '-', "7" for '7').
std::string glyph_node_name(char32_t ch);

// `model` is the loaded scene with its glyph library; clones go into `scene`.
// `text` is the text the glyph is part of, as a check's probe knows it.
tl::expected<void, std::string> place_glyph(RenderableScene& scene, const RenderableScene& model, char32_t ch, Vec3 position,
                                            float scale, float squeeze, std::string_view text = {});
// The height of the glyph library's capitals and figures at scale 1.
inline constexpr float kGlyphCapHeight = 0.77f;
// How much taller than the least legible capital the glyphs are set: the turned camera, the bevels'
// shading and the smoothing of the rendered picture take a little off a glyph's height and its
// thin strokes' darkness.
inline constexpr float kGlyphMargin = 1.25f;

// The least room between two letters of a text raised to stay legible, as a share of the least
// capital: their rims and the smoothing of the picture keep a clear pixel between them.
inline constexpr float kLetterGap = 0.3f;
// The chronograph's letters stand out of its dial, their sides and shadows seen to the right: two of
// them at `scale` keep that much more room, in proportion to their size.
inline float dial_letter_gap(float least, float scale) { return least > 0.0f ? kLetterGap * least + 0.04f * scale : 0.0f; }
// The widest x-extent of the glyph's meshes at scale 1, unsqueezed; 0 without the glyph.
float glyph_width(const RenderableScene& model, char32_t ch);

// Proportional advances, centred on `position`, shrunk to `max_width`; never drawn with capitals
// lower than `least` (model units), though that takes it past `max_width`. The letters keep
// kLetterGap of `least` apart.
tl::expected<void, std::string> place_text(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                           Vec3 position, float size, float max_width, float least = 0.0f);
// The room a text raised to stay legible keeps from the next text and from the edge of what it
// stands on, as a share of the least capital (none as modelled).
inline constexpr float kStackGap = 0.5f;
// What a value over its unit stand on: the unit's baseline no lower than `floor`, the value's
// capitals no higher than `ceiling` (model units). Without one, neither moves.
struct StackRoom {
    float floor = 0.0f;
    float ceiling = 0.0f;
    // How wide the two may run on one line (the value's width when 0).
    float line_width = 0.0f;
    // Whether the two stacked stand in the middle of the room (else where modelled): on a plate of
    // their own, a bare stretch over or under them reads as an empty plate.
    bool centred = false;
    // Whether a value the least size holds wider than its room is condensed (as far as its figures
    // still read as themselves); else it keeps its letters' shape and the room must hold it at the
    // least size.
    bool condenses = true;
    // Where the middle of the two on one line stands (the nearer to the gauge's middle of the two
    // places when not a number).
    float line_middle = NAN;
};
// The least share of its width a value's figures are condensed to: a reader takes figures drawn
// 0.9 as wide as they are modelled for themselves (narrower, a "7" reads as a "1", a "0" as an
// "O"), and the smoothing of a small figure's few pixels takes a twentieth more off.
inline constexpr float kValueCondensing = 0.95f;
// A value over its unit, each as place_text would set it: the unit raised to stay legible grows
// upwards from its baseline; where that leaves less than the gap between them, the unit steps down
// into the room, then the value up, and the value gives the rest, its capitals' top kept and its
// baseline raised as far. Where the room has no height for a value of legible capitals over the
// unit, the unit follows the value on one line in the middle of the room. A value (unless the room
// says otherwise) the least size holds wider than its room is condensed to kValueCondensing of its
// width at most, a stacked unit to 0.7; past that they run wider.
tl::expected<void, std::string> place_value_over_unit(RenderableScene& scene, const RenderableScene& model,
                                                      std::string_view value, Vec3 value_at, float value_size, float value_width,
                                                      std::string_view unit, Vec3 unit_at, float unit_size, float unit_width,
                                                      float least, std::optional<StackRoom> room = std::nullopt);
// How wide place_value_over_unit sets a value and its unit on one line, the value's capitals
// `least` tall and not condensed (model units); 0 without their glyphs.
float least_line_width(const RenderableScene& model, std::string_view value, std::string_view unit, float unit_size,
                       float unit_width, float least);
// A label the instrument can do without: as place_text where its capitals, fitted to `max_width`,
// are `least` or taller, else left out (a label too small to read is no label).
tl::expected<void, std::string> place_label(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                            Vec3 position, float size, float max_width, float least);
// How wide place_text sets `text` with capitals `least` tall (model units); 0 without its glyphs.
float least_text_width(const RenderableScene& model, std::string_view text, float least);
// How wide a figure of capitals `least` tall is set within `max_width`, condensed to no less than
// kValueCondensing of its width; 0 where it does not fit so (or has no glyphs).
float condensed_text_width(const RenderableScene& model, std::string_view text, float max_width, float least);
// That text centred on `position`, condensed as far as condensed_text_width tells.
tl::expected<void, std::string> place_condensed_text(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                                     Vec3 position, float max_width, float least);
// Whether place_label would set that label (its glyphs all there, its capitals `least` or taller).
bool label_fits(const RenderableScene& model, std::string_view text, float size, float max_width, float least);
// Fixed advance 0.55 x scale, centred on `position`, the scale no lower than gives capitals of
// `least`, each letter in the middle of its cell, two wide letters raised to stay legible moved
// apart to keep the dial's least gap (a slash, leaning over its cell, that once more); glyphs placed before a failure stay.
tl::expected<void, std::string> place_monospace_text(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                                     Vec3 position, float scale, float least = 0.0f);
// How far left and right of `position` the ink of that text reaches as place_monospace_text sets it.
std::array<float, 2> monospace_ink_extent(const RenderableScene& model, std::string_view text, float scale, float least = 0.0f);

// Removes the nodes named "Glyph_…" (longer than five bytes) and the mesh entries on them.
void remove_glyph_library(RenderableScene& scene);

// Whole number, ties to even; "-0" is written "0".
std::string whole_number(double value);
// `format_elevation`: "--" when absent or not finite, else a whole number with thousands commas.
std::string format_elevation(std::optional<float> elevation);
// Shortest decimal form that reads back as the same float ("600", "12.5").
std::string shortest_float(float value);

// Code points of a UTF-8 text (an invalid byte is U+FFFD).
std::vector<char32_t> code_points(std::string_view text);

}  // namespace kelvo::apex_instruments

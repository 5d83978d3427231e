#pragma once
// Apex gauge text: glyph meshes modelled inside the gauge's own model (nodes "Glyph_<name>")
// cloned under new nodes along a line, plus the number formats the gauges show.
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
tl::expected<void, std::string> place_glyph(RenderableScene& scene, const RenderableScene& model, char32_t ch, Vec3 position,
                                            float scale, float squeeze);
// Proportional advances, centred on `position`, shrunk to `max_width`.
tl::expected<void, std::string> place_text(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                           Vec3 position, float size, float max_width);
// Fixed advance 0.55 x scale, centred on `position`; glyphs placed before a failure stay.
tl::expected<void, std::string> place_monospace_text(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                                     Vec3 position, float scale);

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

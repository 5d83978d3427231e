#include "kelvo/instruments/apex_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text_helpers.h"
#include "core/text_probe.h"
#include "core/utf8_scalars.h"

namespace kelvo::apex_instruments {
namespace {

const scene::SceneNode* find_glyph_node(const RenderableScene& model, const std::string& name) {
    for (const auto& n : model.nodes)
        if (n.name && *n.name == name) return &n;
    return nullptr;
}

// The widest x-extent of the glyph's meshes with bounds, 0 without.
float widest_of(const RenderableScene& model, const scene::SceneNode& glyph) {
    float widest = 0.0f;
    for (const auto& m : model.meshes)
        if (m.node == glyph.id && m.bounds) widest = std::max(widest, m.bounds->max[0] - m.bounds->min[0]);
    return widest;
}

std::string missing(const std::string& node_name) { return "Apex asset missing " + node_name; }

// Clones the glyph node's meshes under a new node; the node was found beforehand.
void clone_glyph(RenderableScene& scene, const RenderableScene& model, const scene::SceneNode& glyph, Vec3 position, float scale,
                 float squeeze, std::string_view text) {
    // A check looking behind the texts has them laid out but not drawn.
    const bool hidden = corvanta::text_probe::hides(text);
    scene::SceneNode node;
    node.id = "apex_text_" + std::to_string(scene.nodes.size());
    node.transform.translation = position;
    node.transform.scale = {squeeze * scale, scale, scale};
    const std::string id = node.id;
    scene.nodes.push_back(std::move(node));
    for (const auto& m : model.meshes) {
        if (m.node != glyph.id) continue;
        scene::SceneMesh copy = m;
        copy.id = id + "_" + std::to_string(scene.meshes.size());
        copy.node = id;
        // A dark ink prints matte: a glossy one catches the studio's light and greys out on the dial.
        if (copy.material) {
            const auto& c = copy.material->base_color;
            if (0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2] < 0.1f) {
                copy.material->metallic = 0.0f;
                copy.material->roughness = 1.0f;
            }
        }
        if (hidden) copy.visible = false;
        scene.meshes.push_back(std::move(copy));
    }
}

}  // namespace

std::vector<char32_t> code_points(std::string_view text) { return corvanta::utf8_scalars(text); }

float glyph_width(const RenderableScene& model, char32_t ch) {
    const auto* glyph = find_glyph_node(model, glyph_node_name(ch));
    return glyph ? widest_of(model, *glyph) : 0.0f;
}

std::string glyph_node_name(char32_t ch) {
    switch (ch) {
        case U'%': return "Glyph_percent";
        case U'+': return "Glyph_plus";
        case U',': return "Glyph_comma";
        case U'-': return "Glyph_dash";
        case U'.': return "Glyph_dot";
        case U'/': return "Glyph_slash";
        default: break;
    }
    std::string out = "Glyph_";
    corvanta::append_utf8(out, ch);
    return out;
}

tl::expected<void, std::string> place_glyph(RenderableScene& scene, const RenderableScene& model, char32_t ch, Vec3 position,
                                            float scale, float squeeze, std::string_view text) {
    const std::string name = glyph_node_name(ch);
    const auto* glyph = find_glyph_node(model, name);
    if (!glyph) return tl::unexpected(missing(name));
    clone_glyph(scene, model, *glyph, position, scale, squeeze, text);
    return {};
}

namespace {

struct Item {
    const scene::SceneNode* glyph = nullptr;  // null for a space
    float advance = 0.0f;
    float descent = 0.0f;  // how far its ink reaches under the baseline (a comma's tail), at scale 1
};

// The glyphs of a text with their advances; a failure names the missing glyph.
tl::expected<std::vector<Item>, std::string> items_of(const RenderableScene& model, std::string_view text) {
    std::vector<Item> items;
    for (char32_t ch : code_points(text)) {
        if (ch == U' ') {
            items.push_back({nullptr, 0.28f});
            continue;
        }
        const std::string name = glyph_node_name(ch);
        const auto* glyph = find_glyph_node(model, name);
        if (!glyph) return tl::unexpected(missing(name));
        float lowest = 0.0f;
        for (const auto& m : model.meshes)
            if (m.node == glyph->id && m.bounds) lowest = std::min(lowest, m.bounds->min[1]);
        items.push_back({glyph, 0.84f * widest_of(model, *glyph), -lowest});
    }
    return items;
}

float descent_of(const std::vector<Item>& items) {
    float most = 0.0f;
    for (const auto& it : items) most = std::max(most, it.descent);
    return most;
}

// The room between two letters at `scale`: 0.065 of the scale as modelled, never less than
// `letter_gap` (model units), so that small letters raised to stay legible keep their rims apart.
float tracking(float scale, float letter_gap) { return std::max(0.065f * scale, letter_gap); }

float advances_of(const std::vector<Item>& items) {
    float sum = 0.0f;
    for (const auto& it : items) sum += it.advance;
    return sum;
}

// How wide the text is set at `scale`, its letters `condensed` to that share of their width, in model units.
float width_at(const std::vector<Item>& items, float scale, float letter_gap, float condensed = 1.0f) {
    if (items.empty()) return 0.0f;
    return advances_of(items) * scale * condensed + tracking(scale, letter_gap) * static_cast<float>(items.size() - 1);
}

// How far a text held at `scale` by the least size is condensed to stay within `max_width`: to no
// less than `most` of its width, past which it runs wider.
float condensing(const std::vector<Item>& items, float scale, float max_width, float letter_gap, float most = 0.7f) {
    if (items.empty() || !(letter_gap > 0.0f)) return 1.0f;
    const float gaps = tracking(scale, letter_gap) * static_cast<float>(items.size() - 1);
    return std::clamp((max_width - gaps) / std::max(advances_of(items) * scale, 0.01f), most, 1.0f);
}

void place_items(RenderableScene& scene, const RenderableScene& model, std::string_view text, const std::vector<Item>& items,
                 Vec3 position, float scale, float letter_gap, float condensed = 1.0f) {
    float x = position[0] - width_at(items, scale, letter_gap, condensed) * 0.5f;
    for (const auto& it : items) {
        if (it.glyph) clone_glyph(scene, model, *it.glyph, {x, position[1], position[2]}, scale, 0.84f * condensed, text);
        x += it.advance * scale * condensed + tracking(scale, letter_gap);
    }
}

// The largest scale up to `size` whose text is no wider than `max_width`.
float fitted_scale(const std::vector<Item>& items, float size, float max_width, float letter_gap) {
    const float gaps = items.empty() ? 0.0f : static_cast<float>(items.size() - 1);
    const float advances = advances_of(items);
    float fit = max_width / std::max(advances + 0.065f * gaps, 0.01f);
    // Where the least gap holds, the gaps take a fixed share of the width.
    if (0.065f * fit < letter_gap) fit = std::max(max_width - gaps * letter_gap, 0.0f) / std::max(advances, 0.01f);
    return std::isnan(size) ? fit : std::min(size, fit);
}

// The space between a value and its unit on one line: twice as wide as between their letters, or
// "180 BPM" reads as one word.
float line_space(float unit_scale, float least) {
    const float letter_gap = kLetterGap * least;
    const float letters = std::max(tracking(unit_scale, letter_gap), tracking(least / kGlyphCapHeight, letter_gap));
    return std::max({0.28f * unit_scale, kStackGap * least, 2.0f * letters});
}

}  // namespace

// A text raised to stay legible grows about the middle of its capitals, into the room the model
// leaves above and below it.
Vec3 hung(Vec3 position, float laid_out, float scale) {
    position[1] -= 0.5f * (scale - laid_out) * kGlyphCapHeight;
    return position;
}

tl::expected<void, std::string> place_text(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                           Vec3 position, float size, float max_width, float least) {
    auto items = items_of(model, text);
    if (!items) return tl::unexpected(items.error());
    if (items->empty()) return {};
    const float laid_out = fitted_scale(*items, size, max_width, kLetterGap * least);
    const float scale = std::max(laid_out, least / kGlyphCapHeight);
    place_items(scene, model, text, *items, hung(position, laid_out, scale), scale, kLetterGap * least);
    return {};
}

tl::expected<void, std::string> place_label(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                            Vec3 position, float size, float max_width, float least) {
    auto items = items_of(model, text);
    if (!items) return tl::unexpected(items.error());
    if (items->empty()) return {};
    // Printed on a plate, it keeps its modelled size: one that would have to grow is left out.
    const float scale = fitted_scale(*items, size, max_width, kLetterGap * least);
    if (scale * kGlyphCapHeight < least) return {};
    place_items(scene, model, text, *items, position, scale, kLetterGap * least);
    return {};
}

float least_text_width(const RenderableScene& model, std::string_view text, float least) {
    auto items = items_of(model, text);
    return items ? width_at(*items, least / kGlyphCapHeight, kLetterGap * least) : 0.0f;
}

float condensed_text_width(const RenderableScene& model, std::string_view text, float max_width, float least) {
    auto items = items_of(model, text);
    if (!items || items->empty()) return 0.0f;
    const float scale = least / kGlyphCapHeight, gap = kLetterGap * least;
    const float w = width_at(*items, scale, gap, condensing(*items, scale, max_width, gap, kValueCondensing));
    return w <= max_width ? w : 0.0f;
}

tl::expected<void, std::string> place_condensed_text(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                                     Vec3 position, float max_width, float least) {
    auto items = items_of(model, text);
    if (!items) return tl::unexpected(items.error());
    const float scale = least / kGlyphCapHeight, gap = kLetterGap * least;
    place_items(scene, model, text, *items, position, scale, gap, condensing(*items, scale, max_width, gap, kValueCondensing));
    return {};
}

bool label_fits(const RenderableScene& model, std::string_view text, float size, float max_width, float least) {
    auto items = items_of(model, text);
    return items && !items->empty() && fitted_scale(*items, size, max_width, kLetterGap * least) * kGlyphCapHeight >= least;
}

float least_line_width(const RenderableScene& model, std::string_view value, std::string_view unit, float unit_size,
                       float unit_width, float least) {
    auto value_items = items_of(model, value);
    auto unit_items = items_of(model, unit);
    if (!value_items || !unit_items || value_items->empty() || unit_items->empty() || !(least > 0.0f)) return 0.0f;
    const float letter_gap = kLetterGap * least, least_scale = least / kGlyphCapHeight;
    const float unit_scale = std::max(fitted_scale(*unit_items, unit_size, unit_width, letter_gap), least_scale);
    return width_at(*value_items, least_scale, letter_gap) + line_space(unit_scale, least) +
           width_at(*unit_items, unit_scale, letter_gap);
}

tl::expected<void, std::string> place_value_over_unit(RenderableScene& scene, const RenderableScene& model,
                                                      std::string_view value, Vec3 value_at, float value_size, float value_width,
                                                      std::string_view unit, Vec3 unit_at, float unit_size, float unit_width,
                                                      float least, std::optional<StackRoom> room) {
    auto value_items = items_of(model, value);
    if (!value_items) return tl::unexpected(value_items.error());
    auto unit_items = items_of(model, unit);
    if (!unit_items) return tl::unexpected(unit_items.error());
    const float letter_gap = kLetterGap * least;
    const float unit_laid = unit_items->empty() ? 0.0f : fitted_scale(*unit_items, unit_size, unit_width, letter_gap);
    const float unit_scale = std::max(unit_laid, least / kGlyphCapHeight);
    if (value_items->empty()) {
        if (!unit_items->empty()) place_items(scene, model, unit, *unit_items, unit_at, unit_scale, letter_gap);
        return {};
    }
    const float value_laid = fitted_scale(*value_items, value_size, value_width, letter_gap);
    // The room the texts take from each other and from the edges of what they stand on: none as
    // modelled, a few pixels once raised to stay legible.
    const float gap = kStackGap * least;
    const float floor = room ? room->floor + gap : unit_at[1];
    const float ceiling = room ? room->ceiling - gap : value_at[1] + value_laid * kGlyphCapHeight;
    // How far the value's ink (a comma's tail under its baseline too) must rise above the unit's capitals.
    const float unit_top = unit_items->empty() ? unit_at[1] : unit_at[1] + unit_scale * kGlyphCapHeight;
    const float tail = least > 0.0f ? descent_of(*value_items) * value_laid : 0.0f;
    float short_by = unit_items->empty() ? 0.0f : unit_top + gap + tail - value_at[1];
    if (short_by > 0.0f) {
        // The unit first steps down into the room under it, then the value up into the room above.
        const float down = std::clamp(unit_at[1] - floor, 0.0f, short_by);
        unit_at[1] -= down;
        short_by -= down;
        const float up = std::clamp(ceiling - (value_at[1] + value_laid * kGlyphCapHeight), 0.0f, short_by);
        value_at[1] += up;
        short_by -= up;
    }
    const float least_scale = least / kGlyphCapHeight;
    // Whether a legible value stacks over the unit, decided by the room alone, so that the gauge keeps
    // one layout whatever the value reads.
    const bool stacks = ceiling - std::min(floor, unit_at[1]) >= least + gap + tail + (unit_top - unit_at[1]) - 1e-5f;
    if (room && !unit_items->empty() && !stacks) {
        // No room to stack them legibly: the unit follows the value on one line, in the middle of the room.
        // A line short of room takes what it lacks from the value's figures, never from the space.
        const float unit_wide = width_at(*unit_items, unit_scale, letter_gap);
        const float line = room->line_width > 0.0f ? room->line_width : value_width;
        const float space = line_space(unit_scale, least);
        const float value_room = line - space - unit_wide;
        const float value_scale = std::max(
            std::min({value_laid, (ceiling - floor) / kGlyphCapHeight, fitted_scale(*value_items, NAN, value_room, letter_gap)}),
            least_scale);
        const float condensed =
            room->condenses ? condensing(*value_items, value_scale, value_room, letter_gap, kValueCondensing) : 1.0f;
        const float value_wide = width_at(*value_items, value_scale, letter_gap, condensed);
        // Centred on the nearer to the gauge's middle of the two places, as a line runs wider.
        const float middle = !std::isnan(room->line_middle)                ? room->line_middle
                             : std::fabs(value_at[0]) < std::fabs(unit_at[0]) ? value_at[0]
                                                                              : unit_at[0];
        const float left = middle - 0.5f * (value_wide + space + unit_wide);
        const float baseline = 0.5f * (floor + ceiling - value_scale * kGlyphCapHeight);
        place_items(scene, model, value, *value_items, {left + 0.5f * value_wide, baseline, value_at[2]}, value_scale, letter_gap,
                    condensed);
        place_items(scene, model, unit, *unit_items, {left + value_wide + space + 0.5f * unit_wide, baseline, unit_at[2]},
                    unit_scale, letter_gap);
        return {};
    }
    // The rest the value gives by shrinking, its capitals' top kept.
    const float value_scale = std::max(value_laid - std::max(short_by, 0.0f) / kGlyphCapHeight, least_scale);
    value_at[1] += (value_laid - value_scale) * kGlyphCapHeight;
    if (room && room->centred && !unit_items->empty()) {
        const float shift = 0.5f * (floor + ceiling - unit_at[1] - (value_at[1] + value_scale * kGlyphCapHeight));
        value_at[1] += shift;
        unit_at[1] += shift;
    }
    place_items(scene, model, value, *value_items, value_at, value_scale, letter_gap,
                !room || room->condenses ? condensing(*value_items, value_scale, value_width, letter_gap, kValueCondensing) : 1.0f);
    if (!unit_items->empty())
        place_items(scene, model, unit, *unit_items, unit_at, unit_scale, letter_gap,
                    condensing(*unit_items, unit_scale, unit_width, letter_gap));
    return {};
}

namespace {

// Where place_monospace_text sets each letter's origin, from the text's middle, at the scale it
// takes, with each letter's ink width.
struct MonospaceLine {
    float scale = 0.0f;
    std::vector<float> x, ink;
};
MonospaceLine monospace_line(const RenderableScene& model, const std::vector<char32_t>& chars, float scale, float least) {
    MonospaceLine line;
    line.scale = std::max(scale, least / kGlyphCapHeight);
    const float cell = 0.55f * line.scale;
    std::vector<float> centre;
    for (const char32_t ch : chars) line.ink.push_back(0.84f * glyph_width(model, ch) * line.scale);
    const auto pair_gap = [&](std::size_t d) {
        const bool slash = chars[d - 1] == U'/' || chars[d] == U'/';
        return dial_letter_gap(least, line.scale) * (slash ? 2.0f : 1.0f);
    };
    // Cells of one advance; raised to stay legible, two wide letters move apart to keep the least gap.
    for (std::size_t d = 0; d < chars.size(); ++d)
        centre.push_back(d == 0 ? 0.0f
                                : centre.back() + std::max(cell, least > 0.0f ? 0.5f * (line.ink[d - 1] + line.ink[d]) + pair_gap(d)
                                                                              : 0.0f));
    const float middle = centre.empty() ? 0.0f : 0.5f * centre.back();
    // A glyph's ink starts at its origin: one narrower than its cell ("/", "1") stands in the
    // cell's middle, or "KM/H" reads "KM/ H".
    for (std::size_t d = 0; d < chars.size(); ++d) line.x.push_back(centre[d] - middle - 0.5f * std::min(line.ink[d], cell));
    return line;
}

}  // namespace

tl::expected<void, std::string> place_monospace_text(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                                     Vec3 position, float scale, float least) {
    const auto chars = code_points(text);
    const auto line = monospace_line(model, chars, scale, least);
    for (std::size_t d = 0; d < chars.size(); ++d)
        if (auto r = place_glyph(scene, model, chars[d], {position[0] + line.x[d], position[1], position[2]}, line.scale, 0.84f, text);
            !r)
            return r;
    return {};
}

std::array<float, 2> monospace_ink_extent(const RenderableScene& model, std::string_view text, float scale, float least) {
    const auto chars = code_points(text);
    const auto line = monospace_line(model, chars, scale, least);
    if (chars.empty()) return {0.0f, 0.0f};
    float left = line.x.front(), right = line.x.front();
    for (std::size_t d = 0; d < chars.size(); ++d) {
        left = std::min(left, line.x[d]);
        right = std::max(right, line.x[d] + line.ink[d]);
    }
    return {left, right};
}

void remove_glyph_library(RenderableScene& scene) {
    std::vector<std::string> ids;
    for (const auto& n : scene.nodes)
        if (n.name && n.name->size() > 5 && n.name->starts_with("Glyph_")) ids.push_back(n.id);
    auto listed = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    std::erase_if(scene.meshes, [&](const scene::SceneMesh& m) { return listed(m.node); });
    std::erase_if(scene.nodes, [&](const scene::SceneNode& n) { return listed(n.id); });
}

std::string whole_number(double value) {
    std::string s = corvanta::fixed(value, 0);
    if (s == "-0") s = "0";
    return s;
}

std::string format_elevation(std::optional<float> elevation) {
    if (!elevation || !std::isfinite(*elevation)) return "--";
    const std::string digits = whole_number(*elevation);
    const bool negative = digits.starts_with('-');
    const std::string_view body = std::string_view(digits).substr(negative ? 1 : 0);
    std::string out = negative ? "-" : "";
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (i > 0 && (body.size() - i) % 3 == 0) out += ',';
        out += body[i];
    }
    return out;
}

std::string shortest_float(float value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace kelvo::apex_instruments

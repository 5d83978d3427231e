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

// The widest x-extent of the glyph's meshes with bounds, 0 without.
float widest_of(const RenderableScene& model, const scene::SceneNode& glyph) {
    float widest = 0.0f;
    for (const auto& m : model.meshes)
        if (m.node == glyph.id && m.bounds) widest = std::max(widest, m.bounds->max[0] - m.bounds->min[0]);
    return widest;
}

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

float natural_width(const std::vector<Item>& items) {
    float natural = items.empty() ? 0.0f : 0.065f * static_cast<float>(items.size() - 1);
    for (const auto& it : items) natural += it.advance;
    return natural;
}

void place_items(RenderableScene& scene, const RenderableScene& model, std::string_view text, const std::vector<Item>& items,
                 Vec3 position, float scale) {
    float x = position[0] - natural_width(items) * scale * 0.5f;
    for (const auto& it : items) {
        if (it.glyph) clone_glyph(scene, model, *it.glyph, {x, position[1], position[2]}, scale, 0.84f, text);
        x += (it.advance + 0.065f) * scale;
    }
}

float fitted_scale(const std::vector<Item>& items, float size, float max_width) {
    const float fit = max_width / std::max(natural_width(items), 0.01f);
    return std::isnan(size) ? fit : std::min(size, fit);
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
    const float laid_out = fitted_scale(*items, size, max_width);
    const float scale = std::max(laid_out, least / kGlyphCapHeight);
    place_items(scene, model, text, *items, hung(position, laid_out, scale), scale);
    return {};
}

tl::expected<void, std::string> place_label(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                            Vec3 position, float size, float max_width, float least) {
    auto items = items_of(model, text);
    if (!items) return tl::unexpected(items.error());
    if (items->empty()) return {};
    // Printed on a plate, it keeps its modelled size: one that would have to grow is left out.
    const float scale = fitted_scale(*items, size, max_width);
    if (scale * kGlyphCapHeight < least) return {};
    place_items(scene, model, text, *items, position, scale);
    return {};
}

bool label_fits(const RenderableScene& model, std::string_view text, float size, float max_width, float least) {
    auto items = items_of(model, text);
    return items && !items->empty() && fitted_scale(*items, size, max_width) * kGlyphCapHeight >= least;
}

tl::expected<void, std::string> place_value_over_unit(RenderableScene& scene, const RenderableScene& model,
                                                      std::string_view value, Vec3 value_at, float value_size, float value_width,
                                                      std::string_view unit, Vec3 unit_at, float unit_size, float unit_width,
                                                      float least, std::optional<StackRoom> room) {
    auto value_items = items_of(model, value);
    if (!value_items) return tl::unexpected(value_items.error());
    auto unit_items = items_of(model, unit);
    if (!unit_items) return tl::unexpected(unit_items.error());
    const float unit_laid = unit_items->empty() ? 0.0f : fitted_scale(*unit_items, unit_size, unit_width);
    const float unit_scale = std::max(unit_laid, least / kGlyphCapHeight);
    if (value_items->empty()) {
        if (!unit_items->empty()) place_items(scene, model, unit, *unit_items, unit_at, unit_scale);
        return {};
    }
    const float value_laid = fitted_scale(*value_items, value_size, value_width);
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
        const float space = std::max(0.28f * unit_scale, gap);
        const float unit_wide = natural_width(*unit_items) * unit_scale, natural = natural_width(*value_items);
        const float value_scale =
            std::max(std::min({value_laid, (ceiling - floor) / kGlyphCapHeight, (value_width - space - unit_wide) / natural}),
                     least_scale);
        const float value_wide = natural * value_scale;
        // Centred on the nearer to the gauge's middle of the two places, as a line runs wider.
        const float middle = std::fabs(value_at[0]) < std::fabs(unit_at[0]) ? value_at[0] : unit_at[0];
        const float left = middle - 0.5f * (value_wide + space + unit_wide);
        const float baseline = 0.5f * (floor + ceiling - value_scale * kGlyphCapHeight);
        place_items(scene, model, value, *value_items, {left + 0.5f * value_wide, baseline, value_at[2]}, value_scale);
        place_items(scene, model, unit, *unit_items, {left + value_wide + space + 0.5f * unit_wide, baseline, unit_at[2]},
                    unit_scale);
        return {};
    }
    // The rest the value gives by shrinking, its capitals' top kept.
    const float value_scale = std::max(value_laid - std::max(short_by, 0.0f) / kGlyphCapHeight, least_scale);
    value_at[1] += (value_laid - value_scale) * kGlyphCapHeight;
    place_items(scene, model, value, *value_items, value_at, value_scale);
    if (!unit_items->empty()) place_items(scene, model, unit, *unit_items, unit_at, unit_scale);
    return {};
}

tl::expected<void, std::string> place_monospace_text(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                                     Vec3 position, float scale, float least) {
    scale = std::max(scale, least / kGlyphCapHeight);
    const auto chars = code_points(text);
    const auto n = static_cast<float>(chars.size());
    for (std::size_t d = 0; d < chars.size(); ++d) {
        float x = position[0] - n * scale * 0.55f * 0.5f + static_cast<float>(d) * scale * 0.55f;
        // A glyph's ink starts at its origin: one narrower than its cell ("/", "1") stands in the
        // cell's middle, or "KM/H" reads "KM/ H".
        if (const auto* glyph = find_glyph_node(model, glyph_node_name(chars[d])))
            x += 0.5f * std::max(0.55f - 0.84f * widest_of(model, *glyph), 0.0f) * scale;
        if (auto r = place_glyph(scene, model, chars[d], {x, position[1], position[2]}, scale, 0.84f, text); !r) return r;
    }
    return {};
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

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
                 float squeeze) {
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
        // A check looking behind the texts has them laid out but not drawn.
        if (corvanta::text_probe::hidden()) copy.visible = false;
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
                                            float scale, float squeeze) {
    const std::string name = glyph_node_name(ch);
    const auto* glyph = find_glyph_node(model, name);
    if (!glyph) return tl::unexpected(missing(name));
    clone_glyph(scene, model, *glyph, position, scale, squeeze);
    return {};
}

namespace {

struct Item {
    const scene::SceneNode* glyph = nullptr;  // null for a space
    float advance = 0.0f;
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
        float widest = 0.0f;
        for (const auto& m : model.meshes)
            if (m.node == glyph->id && m.bounds) widest = std::max(widest, m.bounds->max[0] - m.bounds->min[0]);
        items.push_back({glyph, 0.84f * widest});
    }
    return items;
}

float natural_width(const std::vector<Item>& items) {
    float natural = items.empty() ? 0.0f : 0.065f * static_cast<float>(items.size() - 1);
    for (const auto& it : items) natural += it.advance;
    return natural;
}

void place_items(RenderableScene& scene, const RenderableScene& model, const std::vector<Item>& items, Vec3 position,
                 float scale) {
    float x = position[0] - natural_width(items) * scale * 0.5f;
    for (const auto& it : items) {
        if (it.glyph) clone_glyph(scene, model, *it.glyph, {x, position[1], position[2]}, scale, 0.84f);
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
    place_items(scene, model, *items, hung(position, laid_out, scale), scale);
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
    place_items(scene, model, *items, position, scale);
    return {};
}

tl::expected<void, std::string> place_value_over_unit(RenderableScene& scene, const RenderableScene& model,
                                                      std::string_view value, Vec3 value_at, float value_size, float value_width,
                                                      std::string_view unit, Vec3 unit_at, float unit_size, float unit_width,
                                                      float least) {
    auto value_items = items_of(model, value);
    if (!value_items) return tl::unexpected(value_items.error());
    auto unit_items = items_of(model, unit);
    if (!unit_items) return tl::unexpected(unit_items.error());
    const float unit_laid = unit_items->empty() ? 0.0f : fitted_scale(*unit_items, unit_size, unit_width);
    const float unit_scale = std::max(unit_laid, least / kGlyphCapHeight);
    const float grown = unit_items->empty() ? 0.0f : (unit_scale - unit_laid) * kGlyphCapHeight;
    if (!value_items->empty()) {
        const float value_laid = fitted_scale(*value_items, value_size, value_width);
        const float value_scale = std::max(value_laid - grown / kGlyphCapHeight, least / kGlyphCapHeight);
        value_at[1] += (value_laid - value_scale) * kGlyphCapHeight;
        place_items(scene, model, *value_items, value_at, value_scale);
    }
    if (!unit_items->empty()) place_items(scene, model, *unit_items, unit_at, unit_scale);
    return {};
}

tl::expected<void, std::string> place_monospace_text(RenderableScene& scene, const RenderableScene& model, std::string_view text,
                                                     Vec3 position, float scale, float least) {
    scale = std::max(scale, least / kGlyphCapHeight);
    const auto chars = code_points(text);
    const auto n = static_cast<float>(chars.size());
    for (std::size_t d = 0; d < chars.size(); ++d) {
        const float x = position[0] - n * scale * 0.55f * 0.5f + static_cast<float>(d) * scale * 0.55f;
        if (auto r = place_glyph(scene, model, chars[d], {x, position[1], position[2]}, scale, 0.84f); !r) return r;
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

/*
 * Turns text into positioned glyph instances by looking characters up in the registry and walking
 * a pen from left to right. The text and value layouts work in two phases, characters to keys and
 * keys to glyphs, and the first failure ends the call with an error value and no partial layout.
 * Text lines share text_glyphs and place_line; layout_value does its own walk because its gaps
 * depend on neighbouring characters. layout_splits builds on the text layouts and shares its slot
 * list with splits_words, so their word orders agree.
 */
#include "kelvo/voxel_luxe/layout.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "core/utf8_scalars.h"

namespace kelvo::voxel_luxe {

namespace {

using LE = VoxelLuxeLayoutError;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The start value for a union: grow_bounds lets a NaN give way to the new number, so the first box
// replaces this one whole. Starting from zeros would drag the origin into the result.
constexpr MeshBounds kEmpty{{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}};

// Testing x alone is enough as long as boxes start from kEmpty and grow on all three axes at once.
bool is_empty(const MeshBounds& b) { return std::isnan(b.min[0]) && std::isnan(b.max[0]); }
MeshBounds zero_if_empty(const MeshBounds& b) { return is_empty(b) ? MeshBounds{} : b; }

// Fills the character and leaves key at its default; missing() below does the reverse.
tl::unexpected<LE> char_error(LE::Kind kind, char32_t c) {
    LE e;
    e.kind = kind;
    e.character = c;
    return tl::unexpected(e);
}
tl::unexpected<LE> missing(VoxelLuxeGlyphKey key) {
    LE e;
    e.kind = LE::Kind::MissingLayoutGlyph;
    e.key = key;
    return tl::unexpected(e);
}

float width_of(const VoxelLuxeGlyph& g) { return g.bounds.max[0] - g.bounds.min[0]; }

// Copies what the scene needs from the glyph, so the instance does not depend on the registry's
// lifetime. The box is local * scale + translation with its corners not reordered, so min stays
// below max for a positive scale. anchor is carried along and does not move the glyph.
VoxelLuxeGlyphInstance instance_of(const VoxelLuxeGlyph& g, Vec3 translation, float scale, Vec3 anchor) {
    VoxelLuxeGlyphInstance i;
    i.node_name = g.node_name;
    i.mesh_keys = g.mesh_keys;
    i.materials = g.materials;
    i.material_factors = g.material_factors;
    i.mesh_index = g.mesh_index;
    for (std::size_t a = 0; a < 3; ++a) {
        i.world_bounds.min[a] = g.bounds.min[a] * scale + translation[a];
        i.world_bounds.max[a] = g.bounds.max[a] * scale + translation[a];
    }
    i.anchor = anchor;
    i.translation = translation;
    i.scale = scale;
    i.key = g.key;
    return i;
}

// Decides both the cell width and the gaps in layout_value; a plus or hyphen is a Sign.
enum class ItemClass { Digit, Decimal, Sign };

// The key of a unit label's character: letters of either case, '%', '/', ':'; none for any other.
std::optional<VoxelLuxeGlyphKey> label_key(char32_t c) {
    // Folding to upper case first lets one set of letters serve both: 'm' becomes 'M', which is
    // UpperA + 12.
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    if (c >= U'A' && c <= U'Z') return VoxelLuxeGlyphKey::upper(static_cast<char>(c));
    if (c == U'%') return VoxelLuxeGlyphKey::of(GlyphKind::PunctPercent);
    if (c == U'/') return VoxelLuxeGlyphKey::of(GlyphKind::PunctSlash);
    if (c == U':') return VoxelLuxeGlyphKey::of(GlyphKind::PunctColon);
    return std::nullopt;
}

// Keys of a splits text: digits, '.' and a unit label's characters.
LayoutResult<std::vector<const VoxelLuxeGlyph*>> text_glyphs(const VoxelLuxeGlyphRegistry& registry, std::string_view text) {
    // All characters are checked before the first lookup, so an unsupported character wins over a
    // missing glyph even when it comes later in the text. A space is unsupported here, while
    // layout_value skips it in its unit label.
    std::vector<VoxelLuxeGlyphKey> keys;
    for (char32_t c : corvanta::utf8_scalars(text)) {
        if (c >= U'0' && c <= U'9')
            keys.push_back(VoxelLuxeGlyphKey::digit_of(static_cast<std::uint8_t>(c - U'0')));
        else if (c == U'.')
            keys.push_back(VoxelLuxeGlyphKey::of(GlyphKind::Decimal));
        else if (const auto key = label_key(c))
            keys.push_back(*key);
        else
            return char_error(LE::Kind::UnsupportedUnitLabelCharacter, c);
    }
    // Pointers into the registry's map nodes, valid while the registry keeps these entries.
    std::vector<const VoxelLuxeGlyph*> out;
    for (const auto key : keys) {
        const auto it = registry.find(key);
        if (it == registry.end()) return missing(key);
        out.push_back(&it->second);
    }
    return out;
}

// Shared by both text layouts: advances given, glyph boxes centred in their cells and on the line.
std::vector<VoxelLuxeGlyphInstance> place_line(const std::vector<const VoxelLuxeGlyph*>& glyphs,
                                               const std::vector<float>& advances, int alignment, float x, float y, float s,
                                               float gap) {
    // The line is the cells plus one gap between neighbours: advances 2 and 1 with gap 0.5 make
    // 3.5. Centred on x = 0 the pen starts at -1.75, and the cell centres fall at -0.75 and 1.25.
    float line = 0;
    for (float a : advances) line += a;
    // The test keeps size() - 1 from wrapping round to a huge unsigned value for empty text.
    if (!advances.empty()) line += static_cast<float>(advances.size() - 1) * gap;
    // Any alignment other than 0 and 1 is taken as right: the line ends at x.
    float pen = alignment == 0 ? x : alignment == 1 ? x - line / 2 : x - line;
    std::vector<VoxelLuxeGlyphInstance> out;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const auto& g = *glyphs[i];
        const float a = advances[i];
        // Subtracting the scaled centre of the glyph's own box puts its middle on the cell centre
        // and on y, wherever the model has its origin. A decimal point thus sits at mid height
        // here, not lowered as in layout_value.
        const Vec3 t{pen + a / 2 - (g.bounds.min[0] + g.bounds.max[0]) / 2 * s, y - (g.bounds.min[1] + g.bounds.max[1]) / 2 * s,
                     0};
        out.push_back(instance_of(g, t, s, {pen + a / 2, y, 0}));
        pen += a + gap;
    }
    return out;
}

// Adds one instance of an extension mesh and grows the panel box by it. A kind the extension lacks
// is skipped without an error, unlike a missing glyph. Rotation is not worked into the box, which
// holds because the callers pass zero rotation.
void place_splits_primitive(const VoxelLuxeSplitsExtension& ext, VoxelLuxeSplitsPrimitiveKind kind,
                            const scene::SceneTransform& transform, MeshBounds& panel,
                            std::vector<VoxelLuxePrimitiveInstance>& list) {
    const auto it = ext.primitives.find(kind);
    if (it == ext.primitives.end()) return;
    const auto& p = it->second;
    VoxelLuxePrimitiveInstance out;
    out.name = p.name;
    out.mesh_key = p.mesh_key;
    out.mesh_index = p.mesh_index;
    for (std::size_t a = 0; a < 3; ++a) {
        const float lo = p.bounds.min[a] * transform.scale[a] + transform.translation[a];
        const float hi = p.bounds.max[a] * transform.scale[a] + transform.translation[a];
        // A negative scale would swap the two ends, so they are put in order again.
        out.world_bounds.min[a] = std::fmin(lo, hi);
        out.world_bounds.max[a] = std::fmax(lo, hi);
    }
    out.material_factors = p.material_factors;
    out.transform = transform;
    out.kind = kind;
    out.divider = p.divider;
    grow_bounds(panel, out.world_bounds);
    list.push_back(std::move(out));
}

void append_instances(std::vector<VoxelLuxeGlyphInstance>& list, MeshBounds& panel,
                      std::vector<VoxelLuxeGlyphInstance> instances) {
    for (auto& i : instances) {
        // The box has to be read before the instance is moved from.
        grow_bounds(panel, i.world_bounds);
        list.push_back(std::move(i));
    }
}

}  // namespace

std::string VoxelLuxeLayoutError::to_string() const {
    std::string c;
    corvanta::append_utf8(c, character);
    switch (kind) {
        case Kind::UnsupportedSpeedCharacter: return "unsupported Voxel Luxe speed character '" + c + "'";
        case Kind::UnsupportedUnitLabelCharacter: return "unsupported Voxel Luxe unit label character '" + c + "'";
        case Kind::MissingLayoutGlyph: return "missing Voxel Luxe layout glyph '" + key.text() + "'";
    }
    return {};
}

LayoutResult<VoxelLuxeValueLayout> layout_value(const VoxelLuxeGlyphRegistry& registry, const VoxelLuxeValueMetrics& m,
                                                std::string_view speed_text, std::string_view unit_label) {
    // The unit label first: its character error wins over one in the speed text.
    std::vector<VoxelLuxeGlyphKey> unit_keys;
    // Unit characters become keys before the speed text is read, but their glyphs are looked up
    // after the value is placed, so a missing value glyph is reported ahead of a missing unit
    // glyph. With spaces dropped, "km / h" and "km/h" give the same keys.
    for (char32_t c : corvanta::utf8_scalars(unit_label)) {
        if (corvanta::is_unicode_space(c)) continue;
        const auto key = label_key(c);
        if (!key) return char_error(LE::Kind::UnsupportedUnitLabelCharacter, c);
        unit_keys.push_back(*key);
    }
    std::vector<std::pair<VoxelLuxeGlyphKey, ItemClass>> items;
    bool has_decimal = false;
    for (char32_t c : corvanta::utf8_scalars(speed_text)) {
        if (c >= U'0' && c <= U'9')
            items.push_back({VoxelLuxeGlyphKey::digit_of(static_cast<std::uint8_t>(c - U'0')), ItemClass::Digit});
        else if (c == U'.') {
            items.push_back({VoxelLuxeGlyphKey::of(GlyphKind::Decimal), ItemClass::Decimal});
            has_decimal = true;
        } else if (c == U'-')
            items.push_back({VoxelLuxeGlyphKey::of(GlyphKind::PunctHyphen), ItemClass::Sign});
        else if (c == U'+')
            items.push_back({VoxelLuxeGlyphKey::of(GlyphKind::PunctPlus), ItemClass::Sign});
        else
            return char_error(LE::Kind::UnsupportedSpeedCharacter, c);
    }
    // A sign gets 0.8 of a digit's cell, 1.12 with the default digit_advance of 1.4.
    auto advance = [&](ItemClass k) {
        return k == ItemClass::Digit ? m.digit_advance : k == ItemClass::Decimal ? m.decimal_advance : 0.8f * m.digit_advance;
    };
    // The gap between two digits depends on the whole text, so has_decimal must be final before
    // the first call.
    auto gap = [&](ItemClass a, ItemClass b) {
        if (a == ItemClass::Decimal || b == ItemClass::Decimal) return m.decimal_gap;
        return has_decimal ? m.gap_with_decimal : m.integer_gap;
    };
    // The full width is needed first because the pen starts at minus half of it. With default
    // metrics "12.5" takes 3 * 1.4 + 0.42 for the cells and 0.42 + 2 * 0.26 for the gaps, 5.56 in
    // all, so the pen starts at -2.78.
    float width = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        width += advance(items[i].second);
        if (i > 0) width += gap(items[i - 1].second, items[i].second);
    }
    VoxelLuxeValueLayout out;
    MeshBounds value = kEmpty;
    float pen = -width / 2;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto [key, cls] = items[i];
        // These must be the gaps of the width sum, otherwise the value would drift off x = 0.
        if (i > 0) pen += gap(items[i - 1].second, cls);
        const auto it = registry.find(key);
        if (it == registry.end()) return missing(key);
        const auto& g = it->second;
        const float a = advance(cls);
        float t = 0;
        if (cls == ItemClass::Decimal) {
            if (m.align_decimal) {
                // Puts the foot of the point level with the foot of the zero, provided both boxes
                // are centred on y = 0: with half heights of 0.1 and 0.72, t is -0.62 and the
                // point's lower edge lies at -0.72. Without a zero in the registry, 0.72 stands in
                // for its half height.
                const auto zero = registry.find(VoxelLuxeGlyphKey::digit_of(0));
                const float h0 = zero == registry.end() ? 0.72f : (zero->second.bounds.max[1] - zero->second.bounds.min[1]) / 2;
                t = (g.bounds.max[1] - g.bounds.min[1]) / 2 - h0;
            } else {
                t = -0.72f;
            }
        }
        // Centres in x alone; apart from the point, value glyphs keep the height the model gives
        // them.
        auto inst = instance_of(g, {pen + a / 2 - (g.bounds.min[0] + g.bounds.max[0]) / 2, t, 0}, 1.0f, {pen + a / 2, 0, 0});
        grow_bounds(value, inst.world_bounds);
        out.instances.push_back(std::move(inst));
        pen += a;
    }
    out.value_bounds = zero_if_empty(value);
    // Starts from the raw value box, NaN if there is no value, not from the zeroed copy: a unit
    // label on its own then gets a box around its glyphs alone.
    MeshBounds total = value;
    if (!unit_keys.empty()) {
        std::vector<const VoxelLuxeGlyph*> glyphs;
        for (const auto key : unit_keys) {
            const auto it = registry.find(key);
            if (it == registry.end()) return missing(key);
            glyphs.push_back(&it->second);
        }
        const float s = m.unit_scale;
        float u = 0;
        for (const auto* g : glyphs) u += width_of(*g);
        // u is the unscaled sum of widths, so widths and spacing are scaled together.
        float unit_pen = -((static_cast<float>(glyphs.size()) - 1) * m.unit_spacing + u) * s / 2;
        // The unit's lower edge lies unit_lift above the value's upper edge, or on y = 0 without a
        // value.
        const float base = items.empty() ? 0.0f : out.value_bounds.max[1] + m.unit_lift;
        for (const auto* g : glyphs) {
            const float w = width_of(*g) * s;
            // Each glyph is set by its lower edge instead of its middle, so that glyphs of
            // different heights share one base line.
            const Vec3 t{unit_pen + w / 2 - (g->bounds.min[0] + g->bounds.max[0]) / 2 * s, base - g->bounds.min[1] * s, 0};
            auto inst = instance_of(*g, t, s, {unit_pen + w / 2, 0, 0});
            inst.anchor[1] = (inst.world_bounds.min[1] + inst.world_bounds.max[1]) / 2;
            inst.secondary = true;
            grow_bounds(total, inst.world_bounds);
            out.instances.push_back(std::move(inst));
            unit_pen += w + m.unit_spacing * s;
        }
    }
    out.total_bounds = zero_if_empty(total);
    return out;
}

LayoutResult<std::vector<VoxelLuxeGlyphInstance>> layout_text(const VoxelLuxeGlyphRegistry& registry, std::string_view text,
                                                              bool centred, float x, float y, float scale, float spacing,
                                                              bool secondary, std::uint8_t role) {
    auto glyphs = text_glyphs(registry, text);
    if (!glyphs) return tl::unexpected(glyphs.error());
    std::vector<float> advances;
    // Each cell is the glyph's own width. Spacing is given in unscaled units and shrinks with the
    // glyphs.
    for (const auto* g : *glyphs) advances.push_back(width_of(*g) * scale);
    auto out = place_line(*glyphs, advances, centred ? 1 : 0, x, y, scale, spacing * scale);
    for (auto& i : out) {
        i.secondary = secondary;
        i.role = role;
    }
    return out;
}

LayoutResult<std::vector<VoxelLuxeGlyphInstance>> layout_tabular_text(const VoxelLuxeGlyphRegistry& registry,
                                                                      std::string_view text, int alignment, float x, float y,
                                                                      float scale, float spacing, float digit_cell_width,
                                                                      bool highlight, std::uint8_t role) {
    auto glyphs = text_glyphs(registry, text);
    if (!glyphs) return tl::unexpected(glyphs.error());
    std::vector<float> advances;
    for (const auto* g : *glyphs) {
        // Digits share one cell so that columns of times line up whatever digits they hold. With a
        // digit cell of 1 and scale 0.66 a digit advances 0.66 and a point or colon 0.2772;
        // letters and other signs keep their own width.
        float a = width_of(*g);
        if (g->key.kind == GlyphKind::Digit)
            a = digit_cell_width;
        else if (g->key.kind == GlyphKind::Decimal || g->key.kind == GlyphKind::PunctColon)
            a = 0.42f * digit_cell_width;
        advances.push_back(a * scale);
    }
    auto out = place_line(*glyphs, advances, alignment, x, y, scale, spacing * scale);
    for (auto& i : out) {
        i.highlight = highlight;
        i.role = role;
    }
    return out;
}

namespace {

// The largest std::size_t, which cannot be the index of a row in a vector.
constexpr std::size_t kEllipsis = static_cast<std::size_t>(-1);
constexpr std::string_view kSplitsTitle = "SPLITS", kRowsLeftOut = "...";

// The rows the panel has room for, each by its index, the rows left out by kEllipsis.
std::vector<std::size_t> splits_slots(const VoxelLuxeSplitsSettings& st, std::size_t n) {
    std::vector<std::size_t> slots;
    // The window applies when it hides at least one row. Head 1 and tail 5 with 8 rows give row 0,
    // the dots, then rows 3 to 7; with 6 rows all are listed and no dots appear.
    if (st.windowed == 1 && st.head + st.tail < n) {
        for (std::size_t r = 0; r < st.head; ++r) slots.push_back(r);
        slots.push_back(kEllipsis);
        for (std::size_t r = n > st.tail ? n - st.tail : 0; r < n; ++r) slots.push_back(r);
    } else {
        for (std::size_t r = 0; r < n; ++r) slots.push_back(r);
    }
    return slots;
}

}  // namespace

std::vector<std::string> splits_words(const VoxelLuxeSplitsSettings& st, const std::vector<VoxelLuxeSplitsRow>& rows) {
    // The order here must follow the add_word calls in layout_splits, since word k belongs to
    // word_ends[k].
    std::vector<std::string> out{std::string(kSplitsTitle)};
    for (const std::size_t slot : splits_slots(st, rows.size())) {
        if (slot == kEllipsis) {
            out.emplace_back(kRowsLeftOut);
            continue;
        }
        out.push_back(rows[slot].label);
        out.push_back(rows[slot].time);
    }
    return out;
}

LayoutResult<VoxelLuxeSplitsPanelLayout> layout_splits(const VoxelLuxeSplitsSettings& st, const VoxelLuxeGlyphRegistry& registry,
                                                       const VoxelLuxeSplitsExtension& extension,
                                                       const std::vector<VoxelLuxeSplitsRow>& rows, bool highlight,
                                                       std::size_t highlight_row) {
    const std::vector<std::size_t> slots = splits_slots(st, rows.size());
    VoxelLuxeSplitsPanelLayout out;
    if (highlight) {
        // Translates the row index to its slot in the window. A row hidden behind the dots is not
        // found, so highlight_shown stays false and no bar is placed.
        for (std::size_t j = 0; j < slots.size(); ++j)
            if (slots[j] == highlight_row) {
                out.highlight_shown = true;
                out.highlight_slot = j;
                break;
            }
    }
    // The panel's nominal width. A label of two or more characters widens it to 17 even when its
    // row is left out of the window.
    float f = 14.0f;
    for (const auto& r : rows)
        if (corvanta::utf8_scalar_count(r.label) > 1) f = 17.0f;
    // The widest digit becomes the common cell. All ten must be in the registry, even if the rows
    // do not use them.
    float h = 0;
    for (std::uint8_t d = 0; d <= 9; ++d) {
        const auto it = registry.find(VoxelLuxeGlyphKey::digit_of(d));
        if (it == registry.end()) return missing(VoxelLuxeGlyphKey::digit_of(d));
        h = std::fmax(h, width_of(it->second));
    }
    // Rows sit at y = 4 - slot * p, and e is half a pitch. For seven slots at p = 2.5 the last row
    // is at -11, bottom at -13.75 and the title at 6.75, which gives the back panel a height scale
    // of 22.1 / 12.
    const float p = st.row_pitch, e = p / 2;
    const std::size_t count = slots.size();
    const float y_title = e + 5.5f;
    const float bottom = 4 - static_cast<float>(count > 0 ? count - 1 : 0) * p - e - 1.5f;
    MeshBounds panel = kEmpty;

    place_splits_primitive(extension, VoxelLuxeSplitsPrimitiveKind::PanelBack,
                           {{0, bottom, -0.1f}, {0, 0, 0}, {f / 14, (y_title + 1.6f - bottom) / 12, 1}}, panel, out.primitives);
    // One line more than there are slots, so that each has one above and one below: at p = 2.5 the
    // first is at 5.25, half a pitch over slot 0. An empty list still gets two lines.
    const std::size_t lines = std::max<std::size_t>(count, 1);
    for (std::size_t i = 0; i <= lines; ++i)
        place_splits_primitive(extension, VoxelLuxeSplitsPrimitiveKind::RowDivider,
                               {{0, e + 4 - static_cast<float>(i) * p, -0.08f}, {0, 0, 0}, {f / 12.88f, 1, 1}}, panel,
                               out.primitives);
    // The bar is the divider mesh again, 1.45 times as high and in front of the lines in z. At p =
    // 2.5 slot 2 gets it at -2.15, just above its lower line at -2.25.
    if (out.highlight_shown)
        place_splits_primitive(
            extension, VoxelLuxeSplitsPrimitiveKind::RowDivider,
            {{0, 4 - static_cast<float>(out.highlight_slot) * p - 0.46f * p, -0.055f}, {0, 0, 0}, {f / 12.88f, 1.45f, 1}}, panel,
            out.primitives);

    const auto add_word = [&](std::vector<VoxelLuxeGlyphInstance> word) {
        append_instances(out.glyphs, panel, std::move(word));
        // The end is the running glyph count, so word k covers the glyphs from word_ends[k - 1],
        // or 0 for the first, up to word_ends[k]. An empty word repeats the previous end.
        out.word_ends.push_back(out.glyphs.size());
    };
    auto title = layout_text(registry, kSplitsTitle, true, 0, y_title, st.title_scale, st.title_spacing, true, 0);
    if (!title) return tl::unexpected(title.error());
    add_word(std::move(*title));
    // Labels end at x_label and times start 3.5 further right. The wider panel moves both left:
    // x_label is -4.38 at f = 14 and -5.88 at f = 17.
    const float x_label = 2.62f - f / 2, x_time = x_label + 3.5f;
    for (std::size_t j = 0; j < count; ++j) {
        const float y = 4 - static_cast<float>(j) * p;
        if (slots[j] == kEllipsis) {
            // The dots stand in the time column and count as one word, not two.
            auto dots = layout_text(registry, kRowsLeftOut, false, x_time, y, st.row_scale, st.time_spacing, false, 2);
            if (!dots) return tl::unexpected(dots.error());
            add_word(std::move(*dots));
            continue;
        }
        const auto& row = rows[slots[j]];
        const bool lit = out.highlight_shown && out.highlight_slot == j;
        auto label = layout_tabular_text(registry, row.label, 2, x_label, y, st.row_scale, st.label_spacing, h, lit, 1);
        if (!label) return tl::unexpected(label.error());
        add_word(std::move(*label));
        auto time = layout_tabular_text(registry, row.time, 0, x_time, y, st.row_scale, st.time_spacing, h, lit, 2);
        if (!time) return tl::unexpected(time.error());
        add_word(std::move(*time));
    }
    if (!is_empty(panel)) out.panel_bounds = panel;
    return out;
}

}  // namespace kelvo::voxel_luxe

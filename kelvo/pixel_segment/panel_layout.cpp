/*
 * Turns one moment of the panel's state into positioned parts and glyphs. The motion becomes a
 * level from 0 to 70, and that level decides which parts and letters show and how far the parts
 * are stretched or dropped. layout_panel runs the whole pass: parts first, then the title, then
 * the other texts, each text being measured before its glyphs are laid out from a start position.
 * The first missing part, missing glyph or undrawable character ends the pass with an error.
 * Nothing is kept between calls, so the same input gives the same layout.
 */
#include "kelvo/pixel_segment/panel_layout.h"

#include <cmath>
#include <limits>

#include "core/numeric.h"
#include "core/utf8_scalars.h"
#include "kelvo/pixel_segment/base_letters.h"

namespace kelvo::pixel_segment {

namespace {

using LE = PixelSegmentLayoutError;
using SK = PixelSegmentSlot::Kind;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// NaN stands for "nothing yet": fmin and fmax return their other argument when one is NaN, so the
// first box passed to grow replaces these values. Zeros here would pull the origin into every
// result.
constexpr MeshBounds kEmpty{{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}};

tl::unexpected<LE> missing_part(PixelSegmentPart p) {
    LE e;
    e.kind = LE::Kind::MissingRegisteredPart;
    e.name = std::string(part_node_name(p));
    return tl::unexpected(std::move(e));
}

// Relies on std::fmin and std::fmax skipping NaN, both for the kEmpty start and for a box with a
// NaN side. std::min and std::max would not do this.
void grow(MeshBounds& r, const MeshBounds& a) {
    for (std::size_t i = 0; i < 3; ++i) {
        r.min[i] = std::fmin(r.min[i], a.min[i]);
        r.max[i] = std::fmax(r.max[i], a.max[i]);
    }
}

float width_of(const VoxelLuxeGlyph& g) { return g.bounds.max[0] - g.bounds.min[0]; }

// The level from which glyph i of a text with this role shows; the title only at full reveal.
std::uint32_t glyph_threshold(std::uint8_t role, std::uint64_t i) {
    std::uint32_t base = 70;
    switch (role) {
        case 0: base = 56; break;
        case 1: base = 58; break;
        case 3: base = 58; break;
        case 4: base = 64; break;
        case 6: base = 66; break;
        case 7: base = 60; break;
        case 8: base = 66; break;
        case 9: base = 62; break;
        case 10: base = 68; break;
        default: return 70;
    }
    // Letters follow one another a level apart: "YOU" in role 0 appears at 56, 57 and 58. The cap
    // at 70 means that even a long text is complete at the full level.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(base + i, 70));
}

// Borrows everything for the length of one layout_panel call. The place functions add to out and
// widen its bounds as they go.
struct Context {
    const PixelSegmentLayout& layout;
    const PixelSegmentPartRegistry& parts;
    const VoxelLuxeGlyphRegistry& glyphs;
    std::uint32_t level;
    PixelSegmentPanelLayout& out;
};

// X and y scale of the frame and its panel. A thin line first widens to full width by level 9,
// then opens in height from level 12, overshoots to 1.06 at levels 22 and 23, and rests at full
// size from 24.
std::array<float, 2> frame_scale(std::uint32_t l) {
    if (l == 0) return {0.02f, 0.035f};
    if (l <= 2) return {0.18f, 0.035f};
    if (l <= 4) return {0.4f, 0.035f};
    if (l <= 6) return {0.62f, 0.035f};
    if (l <= 8) return {0.84f, 0.035f};
    if (l <= 11) return {1.0f, 0.035f};
    if (l <= 13) return {1.0f, 0.12f};
    if (l <= 15) return {1.0f, 0.26f};
    if (l <= 17) return {1.0f, 0.42f};
    if (l <= 19) return {1.0f, 0.6f};
    if (l <= 21) return {1.0f, 0.8f};
    if (l <= 23) return {1.0f, 1.06f};
    return {1.0f, 1.0f};
}

// |2 c - cells + 1| rounded down to even: the middle pair first, then outwards.
std::uint64_t cell_delay(std::uint64_t cell, std::uint64_t cells) {
    // The difference is negative for the left half, hence the signed arithmetic. With 14 cells,
    // cells 6 and 7 give 1, rounded down to 0, while cells 0 and 13 give 13, rounded down to 12.
    // Mirrored cells thus share a delay.
    const auto a = static_cast<std::int64_t>(2 * cell) - static_cast<std::int64_t>(cells) + 1;
    const auto d = static_cast<std::uint64_t>(a < 0 ? -a : a);
    return d & ~std::uint64_t{1};
}

// Adds one part at its resting position plus whatever the current level does to it. A part that is
// not yet visible is a success without an instance, so the caller can't tell the two apart from
// the result; a part absent from the registry is an error at any level.
PanelResult<void> place_part(Context& ctx, PixelSegmentPart part, PixelSegmentSlot slot, Vec3 position) {
    const auto it = ctx.parts.find(part);
    if (it == ctx.parts.end()) return missing_part(part);
    const auto& b = it->second.bounds;
    MeshBounds world;
    for (std::size_t a = 0; a < 3; ++a) {
        world.min[a] = b.min[a] + position[a];
        world.max[a] = b.max[a] + position[a];
    }
    grow(ctx.out.bounds, world);  // hidden instances too, so the framing holds still
    const std::uint32_t l = ctx.level;
    bool visible = true;
    Vec3 scale{1, 1, 1};
    float drop = 0;
    switch (slot.kind) {
        case SK::Frame:
        case SK::Panel: {
            const auto s = frame_scale(l);
            scale = {s[0], s[1], 1};
            break;
        }
        case SK::BarTrough: visible = l >= 26; break;
        // With 14 cells the delays run from 0 to 12, so the middle pair shows at level 28 and the
        // outer pair at 40.
        case SK::BarCell: visible = l >= 28 + cell_delay(slot.cell, ctx.layout.cells); break;
        // Each fill column comes one level after the one to its left. In an outer cell of 14 the
        // last column shows at 32 + 12 + 3 = 47, before the sub-panels at 50 and the markers at
        // 52.
        case SK::BarCellFill: visible = l >= 32 + cell_delay(slot.cell, ctx.layout.cells) + slot.column; break;
        case SK::Marker:
            visible = l >= 52;
            // The marker falls into place in three steps: 0.45 above its rest at levels 52 and 53,
            // 0.18 above at 54 and 55, then at rest.
            drop = l <= 53 ? 0.45f : l <= 55 ? 0.18f : 0.0f;
            break;
        case SK::SubPanelLeft:
        case SK::SubPanelRight: {
            visible = l >= 50;
            // The plate pops in: small at levels 50 and 51, slightly too large at 52 and 53, then
            // its true size.
            const float s = l <= 51 ? 0.3f : l <= 53 ? 1.08f : 1.0f;
            scale = {s, s, 1};
            break;
        }
    }
    if (!visible) return {};
    PixelSegmentPartInstance inst;
    inst.slot = slot;
    // This is the box at rest; the scale and drop of the current level are not in it.
    inst.world_bounds = world;
    inst.translation = {position[0], position[1] + drop, position[2]};
    inst.scale = scale;
    inst.part = part;
    ctx.out.parts.push_back(inst);
    return {};
}

// Here x is the centre of the text if centred is set and its right edge otherwise. The full run is
// laid out at any level and hidden letters still widen the bounds, so the panel does not shift as
// letters appear.
PanelResult<void> place_text(Context& ctx, std::string_view text, bool centred, float x, float y, float z, float scale,
                             std::uint8_t role) {
    auto width = measure_text(ctx.layout, ctx.glyphs, text, scale);
    if (!width) return tl::unexpected(width.error());
    const float start = centred ? x - *width / 2 : x - *width;
    auto run = layout_glyph_run(ctx.layout.letter_spacing, ctx.layout.space_width, ctx.glyphs, text, start, y, z, scale);
    if (!run) return tl::unexpected(run.error());
    for (auto& g : *run) {
        g.role = role;
        grow(ctx.out.bounds, g.world_bounds);
        if (ctx.level >= 70 || ctx.level >= glyph_threshold(role, g.char_index)) ctx.out.glyphs.push_back(std::move(g));
    }
    return {};
}

// Shows the title from the left edge if it fits its window, and otherwise steps it through the
// window from right to left. layout_panel calls this at the full level alone, so there is no
// per-letter threshold here.
PanelResult<void> place_marquee_title(Context& ctx, std::string_view text, double seconds) {
    if (text.empty()) return {};
    const auto& L = ctx.layout;
    const float s = L.title_scale;
    auto width = measure_text(L, ctx.glyphs, text, s);
    if (!width) return tl::unexpected(width.error());
    const float window = L.title_right - L.title_left;
    float start = L.title_left;
    bool scrolling = false;
    if (!(window >= *width)) {
        scrolling = true;
        const float d = L.marquee_step_units * 0.25714284f * s;
        // One pass carries the text from starting at the right edge until its end has left on the
        // left, which is window plus width. At the default sizes a step is 2 * 0.25714284 * 0.2,
        // about 0.103, so a title 6 wide in the window of 5 needs ceil(11 / 0.103) = 107 steps,
        // about nine seconds at 12 steps a second. The floor of 1 keeps the modulo below from
        // dividing by zero.
        const auto n = std::max<std::uint64_t>(corvanta::saturating_cast<std::uint64_t>(std::ceil((window + *width) / d)), 1);
        // fmax turns negative and NaN seconds into 0. The floor makes the title move in whole
        // steps rather than glide.
        const auto u = corvanta::saturating_cast<std::uint64_t>(std::floor(std::fmax(seconds, 0.0) * L.marquee_steps_per_second));
        start = L.title_right - d * static_cast<float>(u % n);
    }
    auto run = layout_glyph_run(L.letter_spacing, L.space_width, ctx.glyphs, text, start, L.title_y, L.text_z, s);
    if (!run) return tl::unexpected(run.error());
    for (auto& g : *run) {
        // There is no clipping, so a glyph that would stick out of the window on either side is
        // left out whole. It does not widen the bounds either.
        if (scrolling && !(g.world_bounds.min[0] >= L.title_left && g.world_bounds.max[0] <= L.title_right)) continue;
        g.role = 2;
        grow(ctx.out.bounds, g.world_bounds);
        ctx.out.glyphs.push_back(std::move(g));
    }
    return {};
}

// NaN counts as no progress, which gives an empty bar and a marker at its left end.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::fmin(std::fmax(v, 0.0f), 1.0f); }

}  // namespace

std::string char_literal(char32_t c) {
    std::string body;
    switch (c) {
        case U'\0': body = "\\0"; break;
        case U'\t': body = "\\t"; break;
        case U'\r': body = "\\r"; break;
        case U'\n': body = "\\n"; break;
        case U'\'': body = "\\'"; break;
        case U'\\': body = "\\\\"; break;
        default:
            if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                static constexpr char hex[] = "0123456789abcdef";
                std::string digits;
                // Writes the lowest hex digit first and puts each next one in front: 0x7F gives
                // "f", then "7f". Zero would produce no digits, but it has its own case above.
                for (char32_t v = c; v; v >>= 4) digits.insert(digits.begin(), hex[v & 0xF]);
                body = "\\u{" + digits + "}";
            } else {
                corvanta::append_utf8(body, c);
            }
    }
    return "'" + body + "'";
}

std::string PixelSegmentLayoutError::to_string() const {
    switch (kind) {
        case Kind::UnsupportedCharacter: return "Pixel Segment text contains unsupported character " + char_literal(character);
        case Kind::MissingGlyph: return "Pixel Segment layout requires glyph '" + name + "' which the pack does not provide";
        case Kind::MissingRegisteredPart:
            return "Pixel Segment layout requires part '" + name + "' which the registry does not provide";
    }
    return {};
}

std::optional<VoxelLuxeGlyphKey> glyph_key_for_symbol(char32_t c) {
    // The range runs from '%' to 'z'. It leaves only ASCII, so the cast to char further down loses
    // nothing.
    if (c < 0x25 || c > 0x7A) return std::nullopt;
    // Clearing bit 0x20 turns an ASCII lower-case letter into its capital, 0x61 into 0x41. That
    // holds for letters only, hence the range test.
    if (c >= U'a' && c <= U'z') c &= ~char32_t{0x20};
    if (c == U'%') return VoxelLuxeGlyphKey::of(voxel_luxe::GlyphKind::PunctPercent);
    if (c == U'/') return VoxelLuxeGlyphKey::of(voxel_luxe::GlyphKind::PunctSlash);
    if (c == U':') return VoxelLuxeGlyphKey::of(voxel_luxe::GlyphKind::PunctColon);
    if (c >= U'A' && c <= U'Z') return VoxelLuxeGlyphKey::upper(static_cast<char>(c));
    return std::nullopt;
}

// The result points into the registry, so it lasts no longer than the entry there. A space has no
// glyph and comes back as UnsupportedCharacter, which is why the callers deal with spaces before
// asking.
PanelResult<const VoxelLuxeGlyph*> glyph_for_char(const VoxelLuxeGlyphRegistry& registry, char32_t c) {
    std::optional<VoxelLuxeGlyphKey> key;
    if (c >= U'0' && c <= U'9')
        key = VoxelLuxeGlyphKey::digit_of(static_cast<std::uint8_t>(c - U'0'));
    else if (c == U'+')
        key = VoxelLuxeGlyphKey::of(voxel_luxe::GlyphKind::PunctPlus);
    else if (c == U'-')
        key = VoxelLuxeGlyphKey::of(voxel_luxe::GlyphKind::PunctHyphen);
    else if (c == U'.' || c == U'\'')
        key = VoxelLuxeGlyphKey::of(voxel_luxe::GlyphKind::Decimal);
    else
        key = glyph_key_for_symbol(c);
    if (!key) {
        LE e;
        e.kind = LE::Kind::UnsupportedCharacter;
        e.character = c;
        return tl::unexpected(std::move(e));
    }
    const auto it = registry.find(*key);
    if (it == registry.end()) {
        LE e;
        e.kind = LE::Kind::MissingGlyph;
        e.name = key->asset_name();
        return tl::unexpected(std::move(e));
    }
    return &it->second;
}

std::string normalize_text(std::string_view text) {
    std::string out;
    bool pending = false;
    for (char32_t c : corvanta::utf8_scalars(corvanta::upper_full(fold_to_base_letters(text)))) {
        if (corvanta::is_unicode_space(c)) {
            // The space is only remembered here and written before the next kept character.
            // Leading and trailing spaces thus vanish, and "a & b" becomes "A B", although a space
            // stands on both sides of the dropped sign.
            if (!out.empty()) pending = true;
            continue;
        }
        // Every apostrophe form is the one the glyph set draws.
        if (c == U'\u2019' || c == U'\u02BC' || c == U'\u2018') c = U'\'';
        // Accepts the same characters as glyph_for_char, so normalized text cannot fail there as
        // unsupported; a glyph may still be missing from the registry. A character added to one
        // must be added to the other.
        const bool keep =
            (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'.' || c == U'\'' || glyph_key_for_symbol(c);
        if (!keep) continue;
        if (pending) out += ' ';
        pending = false;
        corvanta::append_utf8(out, c);
    }
    return out;
}

// Must advance just as layout_glyph_run does, because place_text and the marquee derive their
// start from this width.
PanelResult<float> measure_text(const PixelSegmentLayout& layout, const VoxelLuxeGlyphRegistry& registry, std::string_view text,
                                float scale) {
    const auto chars = corvanta::utf8_scalars(text);
    float width = 0;
    for (char32_t c : chars) {
        if (c == U' ') {
            width += layout.space_width * scale;
            continue;
        }
        auto g = glyph_for_char(registry, c);
        if (!g) return tl::unexpected(g.error());
        width += width_of(**g) * scale;
    }
    // Spacing lies between characters, with spaces counted as characters: "A B" has two gaps. No
    // gap follows the last one, so centred and right-aligned text sits true.
    if (chars.size() > 1) width += layout.letter_spacing * scale * static_cast<float>(chars.size() - 1);
    return width;
}

PanelResult<std::vector<PixelSegmentGlyphInstance>> layout_glyph_run(float letter_spacing, float space_width,
                                                                     const VoxelLuxeGlyphRegistry& registry,
                                                                     std::string_view text, float x, float y, float z, float s) {
    const float a = letter_spacing * s;
    std::vector<PixelSegmentGlyphInstance> out;
    std::uint64_t i = 0;
    for (char32_t c : corvanta::utf8_scalars(text)) {
        // Spaces use up an index too, so char_index is the position in the text, and the reveal
        // pauses for a level at each space.
        const std::uint64_t index = i++;
        if (c == U' ') {
            x += space_width * s + a;
            continue;
        }
        auto found = glyph_for_char(registry, c);
        if (!found) return tl::unexpected(found.error());
        const auto& g = **found;
        const float w = width_of(g) * s;
        const float cx = (g.bounds.min[0] + g.bounds.max[0]) / 2, cy = (g.bounds.min[1] + g.bounds.max[1]) / 2;
        // The apostrophe is the point glyph raised to cap height.
        const float line = c == U'.' ? y - 0.72f * s : (c == U'\'' ? y + 0.72f * s : y);
        PixelSegmentGlyphInstance inst;
        inst.node_name = g.node_name;
        inst.materials = g.materials;
        inst.mesh_keys = g.mesh_keys;
        inst.material_factors = g.material_factors;
        // Places the glyph's box, not its mesh origin: the left edge lands on x and the vertical
        // middle on line, wherever the mesh was modelled. In depth the mesh origin goes straight
        // to z.
        inst.translation = {x + w / 2 - cx * s, line - cy * s, z};
        for (std::size_t k = 0; k < 3; ++k) {
            inst.world_bounds.min[k] = inst.translation[k] + g.bounds.min[k] * s;
            inst.world_bounds.max[k] = inst.translation[k] + g.bounds.max[k] * s;
        }
        inst.scale = s;
        inst.key = g.key;
        inst.char_index = index;
        out.push_back(std::move(inst));
        x += w + a;
    }
    return out;
}

PanelResult<float> fit_text_scale(const PixelSegmentLayout& layout, const VoxelLuxeGlyphRegistry& registry,
                                  std::string_view text) {
    const float b = layout.sub_value_scale, m = layout.sub_value_max_width;
    auto w = measure_text(layout, registry, text, b);
    if (!w) return tl::unexpected(w.error());
    // Width grows in proportion to scale, so one measurement is enough. A text measuring 7.1 at
    // scale 0.26 against a limit of 3.55 gets 0.13. Shorter text keeps the base scale and is not
    // enlarged; empty text measures 0 and takes that branch as well, so there is no division by
    // zero.
    return m >= *w ? b : m * b / *w;
}

std::uint32_t reveal_level(const PixelSegmentMotion& m) {
    switch (m.kind) {
        case PixelSegmentMotion::Kind::Steady: return 70;
        case PixelSegmentMotion::Kind::Entering: return std::min<std::uint32_t>(m.frame, 70);
        // Leaving is twice as fast as entering: frame 10 gives level 50, and frame 35 reaches 0.
        // The test for 35 comes first because the unsigned subtraction would wrap round for later
        // frames.
        case PixelSegmentMotion::Kind::Exiting: return m.frame >= 35 ? 0 : 70 - 2 * m.frame;
    }
    return 70;
}

// Lists the same words and roles that layout_panel draws and has to change along with it. The
// motion plays no part, so the title is listed even while it is still hidden. The words are copies
// and do not depend on the input's views.
std::vector<PixelSegmentWord> panel_words(const PixelSegmentLayoutInput& in) {
    std::vector<PixelSegmentWord> out;
    if (!in.name.empty()) out.push_back({2, normalize_text(in.name)});
    out.push_back({3, std::string(in.distance_text)});
    out.push_back({4, std::string(in.percent_text)});
    out.push_back({0, "YOU"});
    out.push_back({1, "PR"});
    if (in.has_pr != 0) out.push_back({6, "PR"});
    out.push_back({7, std::string(in.elapsed_text)});
    out.push_back({8, "ELAPSED"});
    out.push_back({9, std::string(in.delta_text.value_or("--"))});
    out.push_back({10, "VS PR"});
    return out;
}

// Hidden parts are still looked up and still count towards the bounds, so a registry lacking one
// of the parts used here fails at the first frame instead of midway through the build-up.
PanelResult<PixelSegmentPanelLayout> layout_panel(const PixelSegmentLayout& L, const PixelSegmentPartRegistry& parts,
                                                  const VoxelLuxeGlyphRegistry& glyphs, const PixelSegmentLayoutInput& in) {
    PixelSegmentPanelLayout out;
    out.bounds = kEmpty;
    Context ctx{L, parts, glyphs, reveal_level(in.motion), out};
    if (auto r = place_part(ctx, PixelSegmentPart::Frame, {SK::Frame}, {0, 0, 0}); !r) return tl::unexpected(r.error());
    if (auto r = place_part(ctx, PixelSegmentPart::Panel, {SK::Panel}, {0, 0, L.panel_z}); !r) return tl::unexpected(r.error());
    const float pitch = L.bar_width / static_cast<float>(L.cells);
    // The centre of cell c, with the first half a pitch in from the bar's left end.
    auto cell_x = [&](std::uint64_t c) { return L.bar_center_x - L.bar_width / 2 + pitch / 2 + static_cast<float>(c) * pitch; };
    // Fetched ahead of the loop because its width is the distance between fill columns. A missing
    // fill part is therefore reported even when both bars are empty.
    const auto fill = parts.find(PixelSegmentPart::BarCellFill);
    if (fill == parts.end()) return missing_part(PixelSegmentPart::BarCellFill);
    const float w = fill->second.bounds.max[0] - fill->second.bounds.min[0];
    struct Bar {
        float y;
        bool has_value;
        float progress;
    };
    // Without a PR the second bar keeps its trough and cells but gets no fill.
    const Bar bars[2] = {{L.you_bar_y, true, in.you_progress}, {L.pr_bar_y, in.has_pr != 0, in.pr_progress}};
    for (std::uint32_t b = 0; b < 2; ++b) {
        const auto& bar = bars[b];
        if (auto r = place_part(ctx, PixelSegmentPart::BarTrough, {SK::BarTrough, b}, {L.bar_center_x, bar.y, 0}); !r)
            return tl::unexpected(r.error());
        // Progress is counted in quarter cells, 56 of them for 14 cells. A progress of 0.3 gives
        // 16.8, rounded to 17: cells 0 to 3 are full and cell 4 has one column.
        const std::uint32_t filled =
            bar.has_value
                ? corvanta::saturating_cast<std::uint32_t>(std::round(clamp01(bar.progress) * static_cast<float>(L.cells) * 4.0f))
                : 0;
        for (std::uint64_t c = 0; c < L.cells; ++c) {
            if (auto r = place_part(ctx, PixelSegmentPart::BarCell, {SK::BarCell, b, 0, c}, {cell_x(c), bar.y, L.cell_z}); !r)
                return tl::unexpected(r.error());
            // The columns left for this cell, from 0 to 4. Signed, since the difference goes below
            // zero in the cells past the fill.
            const std::int64_t k = std::min<std::int64_t>(
                std::max<std::int64_t>(static_cast<std::int64_t>(filled) - 4 * static_cast<std::int64_t>(c), 0), 4);
            for (std::int64_t j = 0; j < k; ++j) {
                // Offsets of -1.5, -0.5, 0.5 and 1.5 widths set the four columns edge to edge
                // about the cell's centre.
                const Vec3 at{cell_x(c) + (static_cast<float>(j) - 1.5f) * w, bar.y, L.fill_z};
                if (auto r = place_part(ctx, PixelSegmentPart::BarCellFill,
                                        {SK::BarCellFill, b, static_cast<std::uint32_t>(j), c}, at);
                    !r)
                    return tl::unexpected(r.error());
            }
        }
    }
    // The marker follows the exact progress, not the rounded quarters, so it may stand slightly
    // off the end of the fill.
    const float you_x = L.bar_center_x + (clamp01(in.you_progress) - 0.5f) * L.bar_width;
    if (auto r = place_part(ctx, PixelSegmentPart::MarkerDown, {SK::Marker, 0}, {you_x, L.you_marker_y, 0}); !r)
        return tl::unexpected(r.error());
    // Computed outside the condition because the label under the marker is centred on it too.
    const float pr_x = L.bar_center_x + (clamp01(in.pr_progress) - 0.5f) * L.bar_width;
    if (in.has_pr != 0) {
        if (auto r = place_part(ctx, PixelSegmentPart::MarkerUp, {SK::Marker, 1}, {pr_x, L.pr_marker_y, 0}); !r)
            return tl::unexpected(r.error());
    }
    if (auto r = place_part(ctx, PixelSegmentPart::SubPanel, {SK::SubPanelLeft}, {-L.sub_panel_x, L.sub_panel_y, L.sub_panel_z});
        !r)
        return tl::unexpected(r.error());
    if (auto r = place_part(ctx, PixelSegmentPart::SubPanel, {SK::SubPanelRight}, {L.sub_panel_x, L.sub_panel_y, L.sub_panel_z});
        !r)
        return tl::unexpected(r.error());
    if (ctx.level >= 70) {
        if (auto r = place_marquee_title(ctx, normalize_text(in.name), in.marquee_seconds); !r) return tl::unexpected(r.error());
    }
    // The text is a view of the caller's input or of a literal, so these entries must not outlive
    // the call. Where fitted is set, the scale given is a placeholder that fit_text_scale
    // replaces.
    struct Text {
        std::string_view text;
        bool centred;
        float x, y, z, scale;
        std::uint8_t role;
        bool fitted;
    };
    std::vector<Text> texts = {{in.distance_text, false, L.distance_x, L.distance_y, L.text_z, L.distance_scale, 3, false},
                               {in.percent_text, false, L.percent_x, L.percent_y, L.text_z, L.percent_scale, 4, false},
                               {"YOU", false, L.bar_label_x, L.you_bar_y, L.text_z, L.bar_label_scale, 0, false},
                               {"PR", false, L.bar_label_x, L.pr_bar_y, L.text_z, L.bar_label_scale, 1, false}};
    if (in.has_pr != 0) texts.push_back({"PR", true, pr_x, L.pr_marker_label_y, L.text_z, L.pr_marker_label_scale, 6, false});
    texts.push_back({in.elapsed_text, true, -L.sub_panel_x, L.sub_value_y, L.sub_panel_text_z, 0, 7, true});
    texts.push_back({"ELAPSED", true, -L.sub_panel_x, L.sub_label_y, L.sub_panel_text_z, L.sub_label_scale, 8, false});
    // Before the comparison starts the box shows the readouts' "no value yet", not an empty plate.
    texts.push_back({in.delta_text.value_or("--"), true, L.sub_panel_x, L.sub_value_y, L.sub_panel_text_z, 0, 9, true});
    texts.push_back({"VS PR", true, L.sub_panel_x, L.sub_label_y, L.sub_panel_text_z, L.sub_label_scale, 10, false});
    for (const auto& t : texts) {
        float scale = t.scale;
        if (t.fitted) {
            auto s = fit_text_scale(L, glyphs, t.text);
            if (!s) return tl::unexpected(s.error());
            scale = *s;
        }
        // Unlike the title, these texts are not normalized. The caller must supply only spaces and
        // characters that glyph_for_char knows, or the whole layout fails.
        if (auto r = place_text(ctx, t.text, t.centred, t.x, t.y, t.z, scale, t.role); !r) return tl::unexpected(r.error());
    }
    // If no real number ever reached the bounds, hand out the default box so that NaN does not
    // spread into the scene's scale.
    if (std::isnan(out.bounds.min[0])) out.bounds = MeshBounds{};
    return out;
}

}  // namespace kelvo::pixel_segment

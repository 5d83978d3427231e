#include "kelvo/instruments/hud_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "core/text_helpers.h"
#include "core/text_probe.h"
#include "kelvo/instruments/apex_text.h"

namespace kelvo::holographic {
namespace {

constexpr float k_deg = 0.017453292f;

std::array<float, 4> rgba(const Stroke& s) { return {s.color[0], s.color[1], s.color[2], s.alpha}; }

Stroke st(float w, float g, Rgb c, float a, bool fade = false) { return {w, g, c, a, fade}; }

float smooth(float u) { return (3.0f - 2.0f * u) * u * u; }

const instruments::GlyphInfo* glyph(const HudFont& f, char32_t ch) {
    if (!f.glyphs) return nullptr;
    auto it = f.glyphs->find(ch);
    return it == f.glyphs->end() ? nullptr : &it->second;
}

bool present(std::optional<float> v) { return v && std::isfinite(*v); }

}  // namespace

namespace {

// A unit after its value, a word's space clear of the value's letters however large either is drawn.
// Moved past `right` (the canvas's edge, or a frame's side less a clear gap), the unit takes its
// value back in with it, as far as `left` lets the value's letters go.
void unit_after(HudGeometry& g, const HudFont& font, std::string_view unit, float anchor_x, float anchor_y, float size,
                float max_width, float right = k_hud_canvas_width, float left = 0.0f, float least = 0.0f) {
    const HudTextInk value = g.last_text;
    g.push_text(font, unit, anchor_x, anchor_y, size, max_width, HUD_WARM_WHITE, 1, false, 0, least);
    g.keep_after(value, HudGeometry::word_space(g.last_text.box[3] - g.last_text.box[1]));
    const float edge = std::min(right, k_hud_canvas_width);
    const float over = std::min(g.last_text.box[2] + g.rim() - edge, std::max(value.box[0] - g.rim() - left, 0.0f));
    if (!(over > 0.0f)) return;
    for (std::size_t i = value.first; i < g.last_text.end && i < g.instances.size(); ++i) {
        g.instances[i].bounds[0] -= over;
        g.instances[i].bounds[2] -= over;
    }
    g.last_text.box[0] -= over, g.last_text.box[2] -= over;
    if (g.text_boxes.size() >= 2) {
        for (auto* b : {&g.text_boxes[g.text_boxes.size() - 1], &g.text_boxes[g.text_boxes.size() - 2]})
            (*b)[0] -= over, (*b)[2] -= over;
    }
}

// Where the geometry stands, to go back to after trying a layout.
struct Checkpoint {
    HudGeometry& g;
    std::size_t instances = g.instances.size(), boxes = g.text_boxes.size();
    HudTextInk last = g.last_text;
    void restore() const {
        g.instances.resize(instances), g.text_boxes.resize(boxes);
        g.last_text = last;
    }
};

struct PlacedText {
    std::string text;
    float x, y, size, max_width = 590.0f;
    float least = 0.0f;  // raised at least this far (canvas units), past the least size
};

// How a gauge's value and unit stood between its frame's sides.
struct Between {
    float out = 0.0f;         // how far each side stands out
    float value_size = 0.0f;  // the value's size as drawn
};

// A gauge's large value under its title and its unit after it, both held between the frame's sides
// at `left` and `right` (lines `width` wide): the two move in together as far as the left side
// lets them; what still does not fit, the value gives up in size, keeping its letters' shape, down
// to the least size; then the sides stand further out, each by up to `give`; only then does the
// value give up width (condensed, "171" read as "111"). With `sides_first` the sides stand out
// before the value gives up size.
Between value_and_unit_between(HudGeometry& g, const HudFont& font, const HudTextInk& title, const PlacedText& value,
                               const PlacedText& unit, float left, float right, float width, float give = 0.0f,
                               bool sides_first = false) {
    const float side = g.frame_clearance(width) + 2.0f * g.pixel();
    const std::size_t from = g.instances.size(), boxes = g.text_boxes.size();
    float value_size = value.size, value_width = value.max_width, out = 0.0f;
    for (int pass = 0; pass < 4; ++pass) {
        g.push_text(font, value.text, value.x, value.y, value_size, value_width, HUD_WARM_WHITE, 1, true, 4);
        const float value_ink = g.last_text.box[2] - g.last_text.box[0];
        const float down = g.keep_below(title);
        // Never taller than its value: a unit over its value's size reads as the gauge's figure.
        unit_after(g, font, unit.text, unit.x, unit.y + down, unit.size, unit.max_width, right + out - side, left - out + side,
                   std::min(unit.least, value_size));
        const float over = g.last_text.box[2] + g.rim() - (right + out - side);
        if (!(over > 0.0f) || pass == 3 || !(value_ink > over)) return {out, value_size};
        g.instances.resize(from);
        g.text_boxes.resize(boxes);
        g.last_text = title;
        const float keep = (value_ink - over) / value_ink;
        if (sides_first && out < give) {
            out = std::min(out + 0.5f * over + 1.0f, give);
        } else if (value_size > g.least_text_size) {
            const float smaller = std::max(value_size * keep, g.least_text_size);
            value_width *= smaller / value_size;
            value_size = smaller;
        } else if (out < give) {
            // Half the overrun each side, and a canvas unit for the rounding.
            out = std::min(out + 0.5f * over + 1.0f, give);
        } else {
            value_width *= keep;
        }
    }
    return {out, value_size};
}

// The accent rules either side of a centred title, cut back to keep a space from its letters.
void rules_beside_title(HudGeometry& g, float y, float left_from, float left_to, float right_from, float right_to,
                        const Stroke& s) {
    const auto& t = g.last_text.box;
    const float space = std::max(HudGeometry::word_space(t[3] - t[1]), g.text_room(s.width));
    const float lt = std::min(left_to, t[0] - space), rf = std::max(right_from, t[2] + space);
    // Cut back to no longer than its own glow, a rule reads as a stray dot by the title: left out.
    const float shortest = std::max(s.width, s.glow);
    if (lt - left_from > shortest) g.segment(left_from, y, lt, y, s);
    if (right_to - rf > shortest) g.segment(rf, y, right_to, y, s);
}

// A corner bracket or an accent by a text, drawn whole where it keeps the text's room and left out
// where it does not: a raised title takes its place (cut round the title, it left the title
// sitting in a gap of its own frame).
void mark_clear_of(HudGeometry& g, const std::vector<std::array<float, 4>>& letters,
                   std::initializer_list<std::array<float, 2>> points, const Stroke& s) {
    const float room = g.text_room(s.width);
    const std::array<float, 2>* prev = nullptr;
    for (const auto& p : points) {
        for (const auto& box : letters)
            if (prev && HudGeometry::near_line(box, *prev, p, room)) return;
        prev = &p;
    }
    g.polyline(points, s);
}

// Moves the last text pushed down by `dy`.
void lower_last_text(HudGeometry& g, float dy) {
    if (!(dy > 0.0f)) return;
    for (std::size_t i = g.last_text.first; i < g.last_text.end && i < g.instances.size(); ++i) {
        g.instances[i].bounds[1] += dy;
        g.instances[i].bounds[3] += dy;
    }
    g.last_text.box[1] += dy, g.last_text.box[3] += dy;
    if (!g.text_boxes.empty()) g.text_boxes.back() = g.last_text.box;
}

// Moves the last text pushed by (dx, dy).
void move_last_text(HudGeometry& g, float dx, float dy) {
    for (std::size_t i = g.last_text.first; i < g.last_text.end && i < g.instances.size(); ++i) {
        g.instances[i].bounds[0] += dx, g.instances[i].bounds[2] += dx;
        g.instances[i].bounds[1] += dy, g.instances[i].bounds[3] += dy;
    }
    g.last_text.box[0] += dx, g.last_text.box[2] += dx, g.last_text.box[1] += dy, g.last_text.box[3] += dy;
    g.last_text.quads[0] += dx, g.last_text.quads[1] += dx;
    if (!g.text_boxes.empty()) g.text_boxes.back() = g.last_text.box;
}

// Whether texts are raised to a least size: only then do the lines make room beyond the laid-out
// look's.
bool raised(const HudGeometry& g) { return g.least_text_size > 0.0f; }

// An orange scale figure ("0", "1400"), laid like push_text at 25 units, its rim at least the
// geometry's figure_rim.
void push_scale_figure(HudGeometry& g, const HudFont& font, std::string_view text, float x, float y, float max_width) {
    const float kept = g.least_rim;
    g.least_rim = std::max(kept, g.figure_rim);
    g.push_text(font, text, x, y, 25, max_width, HUD_ORANGE, 1, false, 0);
    g.least_rim = kept;
}

// The lowest letters of the last two texts pushed (a value and its unit).
float value_bottom(const HudGeometry& g) {
    return g.text_boxes.size() >= 2 ? std::max(g.text_boxes.end()[-1][3], g.text_boxes.end()[-2][3]) : 0.0f;
}

}  // namespace

std::string hud_whole(std::optional<float> value) {
    if (!present(value)) return "--";
    return apex_instruments::whole_number(*value > 0.0f ? *value : 0.0f);
}

void HudGeometry::segment(float x0, float y0, float x1, float y1, const Stroke& s) {
    instances.push_back({{x0, y0, x1, y1}, {s.width, s.glow, 0.0f, s.fade ? 1.0f : 0.0f}, rgba(s), {0, 0, 0, 0}});
}

void HudGeometry::polyline(std::initializer_list<std::array<float, 2>> points, const Stroke& s) {
    const std::array<float, 2>* prev = nullptr;
    for (const auto& p : points) {
        if (prev) segment((*prev)[0], (*prev)[1], p[0], p[1], s);
        prev = &p;
    }
}

void HudGeometry::arc(float cx, float cy, float rx, float ry, float start_rad, float end_rad, const Stroke& s) {
    const float m = s.width * 0.5f + s.glow * 2.5f + 2.0f;
    instances.push_back({{cx - (rx + m), cy - (ry + m), cx + (rx + m), cy + (ry + m)},
                         {s.width, s.glow, 5.0f, s.fade ? 1.0f : 0.0f},
                         rgba(s),
                         {start_rad, end_rad, 0, 0}});
}

void HudGeometry::shape(HudPrimitiveKind kind, std::array<float, 4> bounds, float width, float glow, const Stroke& s) {
    instances.push_back({bounds, {width, glow, static_cast<float>(kind), s.fade ? 1.0f : 0.0f}, rgba(s), {0, 0, 0, 0}});
}

float HudGeometry::push_text(const HudFont& font, std::string_view text, float anchor_x, float anchor_y, float size,
                             float max_width, Rgb color, float alpha, bool tabular, std::uint32_t min_cells, float least) {
    const auto chars = apex_instruments::code_points(text);
    if (chars.empty()) return 0.0f;
    const auto* zero = glyph(font, U'0');
    const float h = zero ? -zero->offset[1] - font.sdf_range_px : 70.0f;
    // Raised to the least size, a text right of the middle (a unit after its value) keeps its left
    // edge and grows rightwards, away from what it follows; one left of it keeps its right edge.
    least = least_text_size > 0.0f ? std::max(least, least_text_size) : 0.0f;
    const float grow = least > size && size > 0.0f ? least / size : 1.0f;
    const float laid_out_sy = size / h;
    size *= grow;
    // Grown wider than the canvas, a text would lose letters at both sides: it narrows to the
    // canvas instead, its capitals kept at the least size.
    max_width = grow > 1.0f ? std::min(max_width * grow, k_hud_canvas_width - 2.0f * font.sdf_range_px * size / h) : max_width;
    const float sy = size / h;
    float digit = 0.0f;
    for (char32_t d = U'0'; d <= U'9'; ++d)
        if (const auto* g = glyph(font, d)) digit = std::max(digit, g->advance);
    float width = 0.0f;
    if (tabular) {
        std::uint32_t cells = 0;
        for (char32_t c : chars) cells += c != U'.';
        width = static_cast<float>(std::max(cells, min_cells)) * digit;
        if (const auto* dot = glyph(font, U'.')) width += dot->advance;
    } else {
        for (char32_t c : chars)
            if (const auto* g = glyph(font, c)) width += g->advance;
    }
    const float fit = max_width / std::max(width, 1.0f);
    const float sx = std::isnan(sy) ? fit : std::min(sy, fit);
    if (grow > 1.0f && anchor_x > 500.0f) {
        const float laid_out_fit = max_width / grow / std::max(width, 1.0f);
        const float laid_out_sx = std::isnan(laid_out_sy) ? laid_out_fit : std::min(laid_out_sy, laid_out_fit);
        anchor_x += width * (sx - laid_out_sx);
    }
    const std::size_t first = instances.size();
    float pen = anchor_x;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
        const auto* g = glyph(font, *it);
        if (!g) continue;
        const bool cell = tabular && ((*it >= U'0' && *it <= U'9') || *it == U'-');
        const float c = cell ? digit : g->advance;
        pen -= c * sx;
        const float x0 = pen + ((c - g->advance) * 0.5f + g->offset[0]) * sx;
        const float y0 = anchor_y + g->offset[1] * sy;
        instances.push_back({{x0, y0, x0 + static_cast<float>(g->size[0]) * sx, y0 + static_cast<float>(g->size[1]) * sy},
                             {0, 0, 1.0f, 0},
                             {color[0], color[1], color[2], alpha},
                             {g->uv_min[0], g->uv_min[1], g->uv_max[0], g->uv_max[1]}});
    }
    const float moved = keep_inside_canvas(first, font.sdf_range_px * sx);
    // The atlas pads each glyph further than its field's range.
    const float outline = static_cast<float>(k_hud_font_padding_px) - font.sdf_range_px;
    last_text = {
        first, instances.size(), {INFINITY, INFINITY, -INFINITY, -INFINITY}, {INFINITY, -INFINITY}, {outline * sx, outline * sy}};
    const float inset_x = font.sdf_range_px * sx, inset_y = font.sdf_range_px * sy;
    for (std::size_t i = first; i < instances.size(); ++i) {
        const auto& b = instances[i].bounds;
        last_text.quads = {std::min(last_text.quads[0], b[0]), std::max(last_text.quads[1], b[2])};
        last_text.box = {std::min(last_text.box[0], b[0] + inset_x), std::min(last_text.box[1], b[1] + inset_y),
                         std::max(last_text.box[2], b[2] - inset_x), std::max(last_text.box[3], b[3] - inset_y)};
    }
    outline_text(first);
    last_text.end = instances.size();
    text_boxes.push_back(last_text.box);
    // A check looking behind the texts lays them out but draws none.
    if (corvanta::text_probe::hides(text)) instances.resize(first), last_text.end = first;
    return moved;
}

float HudGeometry::keep_inside_canvas(std::size_t first, float inset) {
    // A text raised to the least size grows past its anchor; near a side it would run off the
    // picture and lose letters, so it moves back in whole. The letters' ink lies `inset` inside
    // their quads: only the ink has to stay in.
    if (first >= instances.size()) return 0.0f;
    float lo = INFINITY, hi = -INFINITY;
    for (std::size_t i = first; i < instances.size(); ++i) {
        lo = std::min(lo, instances[i].bounds[0] + inset);
        hi = std::max(hi, instances[i].bounds[2] - inset);
    }
    const float shift = lo < 0.0f ? -lo : hi > k_hud_canvas_width ? k_hud_canvas_width - hi : 0.0f;
    if (shift == 0.0f) return 0.0f;
    for (std::size_t i = first; i < instances.size(); ++i) {
        instances[i].bounds[0] += shift;
        instances[i].bounds[2] += shift;
    }
    return shift;
}

void HudGeometry::outline_text(std::size_t first) {
    // A text's own dark edge is under a pixel wide, too thin to set pale letters off bright
    // footage, the large values' as much as the small labels': dark copies 1.75 px out (at 1080
    // lines, the 2-D looks' casing) all round, under the letters, give it one.
    if (!(least_text_size > 0.0f)) return;
    const float d = rim(), e = 0.7071f * d;
    const std::size_t last = instances.size();
    const std::array<std::array<float, 2>, 8> kOut{{{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-e, -e}, {e, -e}, {-e, e}, {e, e}}};
    for (const auto& o : kOut)
        for (std::size_t i = first; i < last; ++i) {
            HudInstance dark = instances[i];
            dark.bounds = {dark.bounds[0] + o[0], dark.bounds[1] + o[1], dark.bounds[2] + o[0], dark.bounds[3] + o[1]};
            dark.color = {0.0f, 0.0f, 0.0f, dark.color[3]};
            instances.push_back(dark);
        }
    std::rotate(instances.begin() + static_cast<std::ptrdiff_t>(first), instances.begin() + static_cast<std::ptrdiff_t>(last),
                instances.end());
}

void HudGeometry::snap_last_text() {
    // From the letters' outlines, not their instances: a text a check hides keeps its place.
    const float px = pixel_grid.pixel;
    const auto& t = last_text;
    const float left = t.box[0] + t.outline[0], top = t.box[1] + t.outline[1], bottom = t.box[3] - t.outline[1];
    if (!(px > 0.0f) || !(bottom > top) || !std::isfinite(left) || !std::isfinite(bottom - top)) return;
    const auto on_grid = [px](float v, float o) { return o + px * std::round((v - o) / px); };
    const float x = on_grid(left, pixel_grid.origin[0]), base = on_grid(bottom, pixel_grid.origin[1]);
    const float k = std::max(std::round((bottom - top) / px), 1.0f) * px / (bottom - top);
    const auto across = [&](float v) { return x + k * (v - left); };
    const auto down = [&](float v) { return base + k * (v - bottom); };
    const auto moved = [&](const std::array<float, 4>& b) {
        return std::array<float, 4>{across(b[0]), down(b[1]), across(b[2]), down(b[3])};
    };
    for (std::size_t i = t.first; i < t.end && i < instances.size(); ++i) instances[i].bounds = moved(instances[i].bounds);
    last_text.box = moved(t.box);
    last_text.outline = {k * t.outline[0], k * t.outline[1]};
    last_text.quads = {across(t.quads[0]), across(t.quads[1])};
    if (!text_boxes.empty()) text_boxes.back() = last_text.box;
}

float HudGeometry::keep_after(const HudTextInk& before, float space) {
    // The space is between the letters' rims, the soft edge of each a pixel past it.
    const float px = least_text_size > 0.0f ? least_text_size / 9.0f : 1.0f;
    const float shift = before.box[2] + space + 2.0f * (rim() + px) - last_text.box[0];
    if (!(shift > 0.0f) || !std::isfinite(shift)) return 0.0f;
    for (std::size_t i = last_text.first; i < last_text.end && i < instances.size(); ++i) {
        instances[i].bounds[0] += shift;
        instances[i].bounds[2] += shift;
    }
    last_text.box[0] += shift;
    last_text.box[2] += shift;
    if (!text_boxes.empty()) text_boxes.back() = last_text.box;
    return shift;
}

float HudGeometry::keep_below(const HudTextInk& above) {
    // Both rims and their soft edges, then a clear gap of at least 2 px between them.
    const float px = least_text_size > 0.0f ? least_text_size / 9.0f : 1.0f;
    const float shift = above.box[3] + 2.0f * rim() + 5.0f * px - last_text.box[1];
    if (!(shift > 0.0f) || !std::isfinite(shift)) return 0.0f;
    for (std::size_t i = last_text.first; i < last_text.end && i < instances.size(); ++i) {
        instances[i].bounds[1] += shift;
        instances[i].bounds[3] += shift;
    }
    last_text.box[1] += shift;
    last_text.box[3] += shift;
    if (!text_boxes.empty()) text_boxes.back() = last_text.box;
    return shift;
}

bool HudGeometry::near_line(const std::array<float, 4>& letters, std::array<float, 2> a, std::array<float, 2> b, float room) {
    // Sampled along the line: the nearest point of the box to each.
    const int steps = 32;
    for (int k = 0; k <= steps; ++k) {
        const float u = float(k) / float(steps);
        const float x = a[0] + (b[0] - a[0]) * u, y = a[1] + (b[1] - a[1]) * u;
        const float dx = std::max({letters[0] - x, 0.0f, x - letters[2]}), dy = std::max({letters[1] - y, 0.0f, y - letters[3]});
        if (dx * dx + dy * dy < room * room) return true;
    }
    return false;
}

namespace {

// The parts of the segment a->b outside the box, as fractions [t0, t1] along it.
std::vector<std::array<float, 2>> outside(std::array<float, 2> a, std::array<float, 2> b, const std::array<float, 4>& box) {
    // Liang-Barsky: the part inside, then what is left either side of it.
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    const float p[4] = {-dx, dx, -dy, dy}, q[4] = {a[0] - box[0], box[2] - a[0], a[1] - box[1], box[3] - a[1]};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f) return {{0.0f, 1.0f}};
            continue;
        }
        const float r = q[i] / p[i];
        if (p[i] < 0.0f)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    if (t0 > t1) return {{0.0f, 1.0f}};
    std::vector<std::array<float, 2>> out;
    if (t0 > 0.0f) out.push_back({0.0f, t0});
    if (t1 < 1.0f) out.push_back({t1, 1.0f});
    return out;
}

}  // namespace

// Lines at least this opaque are read, not texture: they carry a dark casing. Between the
// texture's most and this a line takes its casing and its light by degrees, so a gate fading in
// with the distance does not jump.
constexpr float kTextureAlpha = 0.2f, kCasedAlpha = 0.3f;
// A read line is drawn at least this opaque, so it stands out over a dark road as its casing sets
// it off snow.
constexpr float kReadAlpha = 0.85f;
// How far past a stroke's edge its dark halo reaches, in canvas units (the shader's).
constexpr float kHaloReach = 3.8f;

void HudGeometry::case_lines() {
    const float d = rim();
    if (!(d > 0.0f)) return;
    // A pixel at the size drawn, in canvas units: a hairline thinner than that is drawn as one.
    const float px = least_text_size / 9.0f;
    std::vector<HudInstance> casings;
    for (auto& in : instances) {
        const auto kind = static_cast<HudPrimitiveKind>(static_cast<int>(in.style[2]));
        // The faint ground texture is left as it is: only the lines a viewer reads are cased.
        if ((kind != HudPrimitiveKind::Segment && kind != HudPrimitiveKind::Arc) || !(in.color[3] > kTextureAlpha)) continue;
        const float read = std::min((in.color[3] - kTextureAlpha) / (kCasedAlpha - kTextureAlpha), 1.0f);
        const float old_width = in.style[0];
        in.style[0] = std::max(in.style[0], px);
        in.color[3] += read * std::max(kReadAlpha - in.color[3], 0.0f);
        HudInstance dark = in;
        dark.style[0] = in.style[0] + 2.0f * d;
        dark.style[1] = 0.0f;
        dark.color = {0.0f, 0.0f, 0.0f, read * in.color[3]};
        if (kind == HudPrimitiveKind::Arc) {
            // The arc's box holds its stroke and glow: the same radii in boxes for the new strokes.
            const float m = 0.5f * old_width + 2.5f * in.style[1] + 2.0f;
            const float cx = 0.5f * (in.bounds[0] + in.bounds[2]), cy = 0.5f * (in.bounds[1] + in.bounds[3]);
            const float rx = 0.5f * (in.bounds[2] - in.bounds[0]) - m, ry = 0.5f * (in.bounds[3] - in.bounds[1]) - m;
            const auto box = [&](const HudInstance& a) {
                const float w = 0.5f * a.style[0] + 2.5f * a.style[1] + 2.0f;
                return std::array<float, 4>{cx - (rx + w), cy - (ry + w), cx + (rx + w), cy + (ry + w)};
            };
            in.bounds = box(in);
            dark.bounds = box(dark);
        }
        casings.push_back(dark);
    }
    instances.insert(instances.begin(), casings.begin(), casings.end());
}

void HudGeometry::knock_out_texts() {
    if (text_boxes.empty()) return;
    // A few pixels past the rim, in canvas units.
    const float px = least_text_size > 0.0f ? least_text_size / 9.0f : 1.0f;
    const float clear = rim() + 3.0f * px;
    std::vector<HudInstance> kept;
    kept.reserve(instances.size());
    for (const auto& in : instances) {
        const auto kind = static_cast<HudPrimitiveKind>(static_cast<int>(in.style[2]));
        if (kind == HudPrimitiveKind::Segment) {
            const float reach = clear + 0.5f * in.style[0] + std::max(in.style[1], kHaloReach);
            std::vector<std::array<float, 2>> parts{{0.0f, 1.0f}};
            const std::array<float, 2> a{in.bounds[0], in.bounds[1]}, b{in.bounds[2], in.bounds[3]};
            for (const auto& t : text_boxes) {
                const std::array<float, 4> box{t[0] - reach, t[1] - reach, t[2] + reach, t[3] + reach};
                std::vector<std::array<float, 2>> next;
                for (const auto& part : parts) {
                    const auto lerp = [&](float u) {
                        return std::array<float, 2>{a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u};
                    };
                    for (const auto& o : outside(lerp(part[0]), lerp(part[1]), box))
                        next.push_back({part[0] + (part[1] - part[0]) * o[0], part[0] + (part[1] - part[0]) * o[1]});
                }
                parts = std::move(next);
            }
            const bool dot = a == b;
            for (const auto& part : parts) {
                if (!dot && part[1] - part[0] < 1e-3f) continue;
                HudInstance piece = in;
                piece.bounds = {a[0] + (b[0] - a[0]) * part[0], a[1] + (b[1] - a[1]) * part[0], a[0] + (b[0] - a[0]) * part[1],
                                a[1] + (b[1] - a[1]) * part[1]};
                kept.push_back(piece);
            }
            continue;
        }
        if (kind == HudPrimitiveKind::Arc) {
            // Sampled a degree at a time; the runs clear of every text stay, each its own arc.
            const float m = 0.5f * in.style[0] + 2.5f * in.style[1] + 2.0f;
            const float cx = 0.5f * (in.bounds[0] + in.bounds[2]), cy = 0.5f * (in.bounds[1] + in.bounds[3]);
            const float rx = 0.5f * (in.bounds[2] - in.bounds[0]) - m, ry = 0.5f * (in.bounds[3] - in.bounds[1]) - m;
            const float start = in.atlas_uv[0], end = in.atlas_uv[1];
            const float reach = clear + 0.5f * in.style[0] + std::max(in.style[1], kHaloReach);
            const auto clear_at = [&](float ang) {
                const float x = cx + rx * std::cos(ang), y = cy + ry * std::sin(ang);
                for (const auto& t : text_boxes)
                    if (x > t[0] - reach && x < t[2] + reach && y > t[1] - reach && y < t[3] + reach) return false;
                return true;
            };
            const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(end - start) / 0.0175f)));
            float run_from = start;
            bool in_run = clear_at(start);
            for (int k = 1; k <= steps; ++k) {
                const float ang = start + (end - start) * float(k) / float(steps);
                const bool ok = clear_at(ang);
                if (ok == in_run && k < steps) continue;
                if (in_run) {
                    HudInstance piece = in;
                    piece.atlas_uv[0] = run_from;
                    piece.atlas_uv[1] = ok && k == steps ? end : start + (end - start) * float(k - 1) / float(steps);
                    if (piece.atlas_uv[1] != piece.atlas_uv[0]) kept.push_back(piece);
                }
                in_run = ok;
                run_from = ang;
            }
            continue;
        }
        if (kind != HudPrimitiveKind::Glyph) {
            // A small shape (a lamp, a marker) in the way is left out whole.
            bool hit = false;
            for (const auto& t : text_boxes)
                hit = hit || (in.bounds[0] < t[2] + clear && in.bounds[2] > t[0] - clear && in.bounds[1] < t[3] + clear &&
                              in.bounds[3] > t[1] - clear);
            if (hit) continue;
        }
        kept.push_back(in);
    }
    instances = std::move(kept);
}

void HudGeometry::center_range(std::size_t mark) {
    // Over the letters' quads, which a check looking behind the texts keeps though it draws none.
    const bool text = last_text.first >= mark && last_text.quads[0] <= last_text.quads[1];
    if (!text && mark >= instances.size()) return;
    float lo = text ? last_text.quads[0] : instances[mark].bounds[0], hi = text ? last_text.quads[1] : instances[mark].bounds[2];
    for (std::size_t i = mark; i < instances.size(); ++i) {
        lo = std::min(lo, instances[i].bounds[0]);
        hi = std::max(hi, instances[i].bounds[2]);
    }
    const float shift = 500.0f - (lo + hi) / 2.0f;
    for (std::size_t i = mark; i < instances.size(); ++i) {
        instances[i].bounds[0] += shift;
        instances[i].bounds[2] += shift;
    }
    if (text) {
        last_text.box[0] += shift, last_text.box[2] += shift;
        last_text.quads[0] += shift, last_text.quads[1] += shift;
        if (!text_boxes.empty()) text_boxes.back() = last_text.box;
    }
}

// How far above the least size the corridor's scale figures stand where texts are raised.
constexpr float k_scale_figure_growth = 1.4f;

void flight_corridor(HudGeometry& g, const HudFont& font, const FlightCorridorFrame& f) {
    const float S = std::isfinite(f.maximum) && f.maximum > 0.0f ? f.maximum : 80.0f;
    const bool finite_distance = std::isfinite(f.distance_m);
    const double d = finite_distance ? std::max(f.distance_m, 0.0) : 0.0;
    // 1-3: horizon, ground fan, rails.
    g.polyline({{48, 252}, {280, 239}, {500, 236}, {720, 239}, {952, 252}}, st(1.1f, 4, HUD_CYAN, 0.7f, true));
    for (int k = 0; k <= 24; ++k) g.segment(500, 236, 62.5f * float(k) - 250.0f, 438, st(0.6f, 0.3f, HUD_CYAN, 0.11f, true));
    for (float x : {65.0f, 170.0f, 830.0f, 935.0f}) g.segment(500, 236, x, 421, st(1.25f, 4, HUD_CYAN, 0.74f, true));
    // 4: ground rows, far to near.
    const double row = 80.0 / 27.0;
    const float q = finite_distance ? static_cast<float>(std::fmod(d, row) / row) : 0.0f;
    for (int k = 21; k >= 0; --k) {
        const float z = float(k) + 1.0f - q;
        const float u = std::clamp((z - 16.0f) / 6.0f, 0.0f, 1.0f), v = std::clamp(z / 0.6f, 0.0f, 1.0f);
        const float V = (1.0f - smooth(u)) * smooth(v);
        const float p = 1.0f / (0.23f * z + 0.55f);
        std::array<float, 2> prev{};
        for (int j = 0; j <= 24; ++j) {
            const float gx = (float(j) / 24.0f - 0.5f) * 960.0f;
            const float b = (std::fabs(gx) - 285.0f) / 88.0f;
            const std::array<float, 2> pt{500.0f + gx * p, 236.0f + (178.0f - 19.0f * std::exp(-b * b)) * p};
            if (j > 0) g.segment(prev[0], prev[1], pt[0], pt[1], st(0.6f, 0.7f, HUD_CYAN, std::min(p, 1.0f) * V * 0.2f, true));
            prev = pt;
        }
        g.segment(500, 236 + 178 * p, 500, 236 + 186 * p, st(std::min(p, 1.2f) * 2.3f, 3, HUD_CYAN, V, true));
    }
    // 5: gates, far to near.
    const double gate = 80.0 / 9.0;
    const float e = finite_distance ? static_cast<float>(std::fmod(d, gate) / gate) + 0.15f : 0.15f;
    for (int n = 5; n >= 0; --n) {
        const float z = float(n) + 1.0f - (e - std::floor(e));
        const float u = std::clamp((z - 4.8f) / 1.2f, 0.0f, 1.0f), v = std::clamp((z - 0.08f) / 0.37f, 0.0f, 1.0f);
        const float p = 1.0f / (0.75f * z + 0.4f);
        // A near gate fades out whole while its top still stands in the picture: left to run off
        // the top, its posts and strut stood cut by the edge, stray marks at the corners of a still.
        const float whole = std::clamp((236.0f - 175.0f * p - 40.0f) / 50.0f, 0.0f, 1.0f);
        const float V = (1.0f - smooth(u)) * smooth(v) * smooth(whole);
        const std::array<float, 2> BL{500 - 412 * p, 236 + 163 * p}, BR{500 + 412 * p, 236 + 163 * p},
            TL{500 - 222 * p, 236 - 170 * p}, TR{500 + 222 * p, 236 - 170 * p};
        for (const auto& s : {st(2.2f * p + 1.2f, 8, HUD_ORANGE, V, true), st(0.6f * p + 0.7f, 0.2f, HUD_CORE_WHITE, V, true)}) {
            g.segment(BL[0], BL[1], TL[0], TL[1], s);
            g.segment(TL[0], TL[1], TR[0], TR[1], s);
            g.segment(TR[0], TR[1], BR[0], BR[1], s);
        }
        g.segment(BL[0], BL[1], 500 - 359 * p, 236 + 163 * p, st(2.6f, 6, HUD_ORANGE, V, true));
        g.segment(BR[0], BR[1], 500 + 359 * p, 236 + 163 * p, st(2.6f, 6, HUD_ORANGE, V, true));
        g.segment(500 - 215 * p, 236 - 175 * p, 500, 236, st(0.55f, 2, HUD_ORANGE, 0.44f * V, true));
    }
    // 6-9: flight-path marker, side scales, panel rules and corners.
    g.shape(HudPrimitiveKind::Chevron, {452, 349, 548, 392}, 1, 5, st(1, 5, HUD_CYAN, 1, true));
    for (float x : {58.0f, 125.0f, 875.0f, 942.0f}) {
        g.segment(x, 227, x, 329, st(0.65f, 1.2f, HUD_CYAN, 0.45f, true));
        g.segment(x - 3, 227, x + 3, 227, st(1.6f, 3, HUD_CYAN, 1, true));
    }
    const Stroke rule = st(1.5f, 4.5f, HUD_CYAN, 1);
    g.segment(146, 457, 854, 457, rule);
    const Stroke corner = st(2.1f, 4, HUD_ORANGE, 1);
    g.segment(138, 457, 123, 457, corner);
    g.segment(123, 457, 99, 484, corner);
    g.segment(862, 457, 877, 457, corner);
    g.segment(877, 457, 901, 484, corner);
    // 10-11: speed and unit. Raised, the speed stands between the panel's rules with their room,
    // as large as that leaves it; laid out it is taller than the panel and the rules give way.
    const bool shown = present(f.speed);
    const std::string speed = shown ? corvanta::fixed(*f.speed > 0.0f ? *f.speed : 0.0f, 1) : "--.-";
    const float room = g.text_room(1.5f);
    const float speed_size = raised(g) ? std::clamp(184.0f - 2.0f * (room + g.pixel()), g.least_text_size, 150.0f) : 150.0f;
    const float baseline = raised(g) ? 549.0f + 0.5f * speed_size : 619.0f;
    const std::size_t speed_from = g.instances.size(), speed_box = g.text_boxes.size();
    g.push_text(font, speed, 747, baseline, speed_size, 610.0f * speed_size / 150.0f, HUD_WARM_WHITE, 1, true, 4);
    if (raised(g)) {
        // The unit keeps to the panel's right side, clear of its corners, and to the speed's foot;
        // the two stand in the panel's middle. Raised only to the least size, its capitals fall
        // across the pixel rows wherever the dial stands and may keep a row less of face ("KMH"
        // 7 px at 720 x 720): they keep 15 % more than the least, as the heart rate's "BPM" does.
        unit_after(g, font, corvanta::upper_full(f.unit), 862, baseline - 9.0f * speed_size / 150.0f, 38, 98,
                   877.0f - g.text_room(corner.width), 0.0f, 1.15f * g.least_text_size);
        lower_last_text(g, std::min(baseline, 641.0f - room) - g.last_text.box[3]);
        auto& value_box = g.text_boxes.end()[-2];
        const float shift = std::min(500.0f - 0.5f * (value_box[0] + g.last_text.box[2]), 0.0f);
        for (std::size_t i = speed_from; i < g.instances.size(); ++i)
            g.instances[i].bounds[0] += shift, g.instances[i].bounds[2] += shift;
        value_box[0] += shift, value_box[2] += shift;
        g.last_text.box[0] += shift, g.last_text.box[2] += shift;
        g.text_boxes.back() = g.last_text.box;
    } else {
        unit_after(g, font, corvanta::upper_full(f.unit), 862, 610, 38, 98);
    }
    const std::size_t speed_end = g.instances.size();
    // 12-13: bar frame, ticks and the level. Raised, the bar gives up length at its right for the
    // full scale to stand after it with room.
    const std::string full = corvanta::fixed(S, S < 1.0f ? 2 : 0);
    // Raised, the scale's figures stand two fifths above the least size: at it, the black weight's
    // slashed zero closed round its slash and each figure read as an orange square in its rim.
    // Grown, they stand centred on the bar (their rims inside the canvas), where the panel's
    // bottom corners above them keep their room.
    // Their rim is theirs at that size: the canvas's sides keep it and 2 px of clear picture
    // beyond their letters. Kept to the canvas by their letters alone, a figure grown past a side
    // lost its rim and the edge of its outer digit there.
    const float figure_edge = [&] {
        const float least = g.least_text_size;
        g.least_text_size = least * k_scale_figure_growth;
        const float rim = g.rim();
        g.least_text_size = least;
        return rim + 2.0f * g.pixel();
    }();
    const auto scale_figure = [&](std::string_view text, float x, float max_width) {
        const float least = g.least_text_size;
        float baseline = 695.0f;
        if (raised(g)) {
            g.least_text_size = least * k_scale_figure_growth;
            const float size = std::max(25.0f, g.least_text_size);
            baseline = std::clamp(685.5f + 0.5f * size, 695.0f, k_corridor_canvas_height - g.rim() - 2.0f * g.pixel());
        }
        g.push_text(font, text, x, baseline, 25, max_width, HUD_ORANGE, 1, false, 0);
        g.least_text_size = least;
        if (raised(g))
            move_last_text(g,
                           std::max(figure_edge - g.last_text.box[0], 0.0f) -
                               std::max(g.last_text.box[2] - (k_hud_canvas_width - figure_edge), 0.0f),
                           0.0f);
    };
    float left = 134.0f, right = 853.0f;
    if (raised(g)) {
        const std::size_t drawn = g.instances.size(), boxes = g.text_boxes.size();
        const HudTextInk kept = g.last_text;
        const auto width_of = [&](std::string_view text, float x, float max_width) {
            scale_figure(text, x, max_width);
            const float width = g.last_text.box[2] - g.last_text.box[0];
            g.instances.resize(drawn), g.text_boxes.resize(boxes), g.last_text = kept;
            return width;
        };
        const float edge = figure_edge + g.text_room(1.4f);
        right = std::clamp(k_hud_canvas_width - edge - width_of(full, 946, 62) - 13.0f, 500.0f, 853.0f);
        // So too its left end for the zero, where the canvas is too narrow for it beside the bar.
        left = std::clamp(edge + width_of("0", 119, 35), 134.0f, 400.0f);
    }
    const float span = right - (left + 13.0f);
    g.polyline({{left, 697}, {left + 13, 674}, {right, 674}, {right + 13, 697}, {left, 697}}, st(1.4f, 3, HUD_ORANGE, 1));
    for (int i = 1; i <= 15; ++i) {
        const float x = left + 13.0f + span * float(i) / 16.0f;
        g.segment(x, 682, x, 689, st(1.05f, 1, HUD_ORANGE, 0.72f));
    }
    if (shown) {
        const float X = left + 13.0f + span * std::clamp(*f.speed / S, 0.0f, 1.0f);
        for (int m = 0; m < 32; ++m) {
            const float x0 = left + 13.0f + span * float(m) / 32.0f, x1 = std::min(x0 + 19.0625f * span / 706.0f, X);
            if (x0 < x1) g.segment(x0, 685.5f, x1, 685.5f, st(8, 2.5f, HUD_ORANGE, 1));
        }
        g.segment(X, 671, X, 699, st(2, 3.5f, HUD_CYAN, 1));
        g.shape(HudPrimitiveKind::Triangle, {X - 13, 653, X + 13, 674}, 1, 2, st(1, 2, HUD_CYAN, 1));
    }
    // 14: scale labels, raised a room clear of the bar's ends; the panel's bottom corners give way
    // where they stand by them.
    const std::size_t labels_from = g.instances.size();
    // A figure by a bottom corner of the panel stands farther out, where the canvas leaves it room
    // to, so that the corner keeps its room from the figure and is drawn. The figure stands off the
    // corner's end across a diagonal: 2 px more keep its rim a gap clear of the corner's casing.
    const auto clear_of_corner = [&](float direction, std::initializer_list<std::array<float, 2>> points) {
        const float room = g.text_room(corner.width) + 2.0f * g.pixel();
        const auto near = [&] {
            const std::array<float, 2>* prev = nullptr;
            for (const auto& p : points) {
                if (prev && HudGeometry::near_line(g.last_text.box, *prev, p, room)) return true;
                prev = &p;
            }
            return false;
        };
        const float edge = figure_edge, step = 0.5f * g.pixel();
        float moved = 0.0f;
        while (near()) {
            if (direction < 0.0f ? g.last_text.box[0] - step < edge : g.last_text.box[2] + step > k_hud_canvas_width - edge) {
                move_last_text(g, -moved, 0.0f);
                return;
            }
            move_last_text(g, direction * step, 0.0f);
            moved += direction * step;
        }
    };
    scale_figure("0", 119, 35);
    if (raised(g)) {
        move_last_text(g, -std::max(g.last_text.box[2] - (left - g.text_room(1.4f)), 0.0f), 0.0f);
        clear_of_corner(-1.0f, {{138, 641}, {123, 641}, {99, 614}});
    }
    const auto zero = g.last_text.box;
    scale_figure(full, 946, 62);
    if (raised(g)) {
        move_last_text(g, std::max(right + 13.0f + g.text_room(1.4f) - g.last_text.box[0], 0.0f), 0.0f);
        clear_of_corner(1.0f, {{862, 641}, {877, 641}, {901, 614}});
        // Where a figure stands by the speed or its unit, short of 2 px of clear picture between
        // their rims, the two move along their row between the figures; with no room for that
        // (the metric "120" ran onto the "H" of "KMH"), they rise clear above them.
        const float gap = figure_edge + g.rim() + 2.0f * g.pixel();
        auto& value_box = g.text_boxes[speed_box];
        auto& unit_box = g.text_boxes[speed_box + 1];
        const std::array<float, 4> both{std::min(value_box[0], unit_box[0]), std::min(value_box[1], unit_box[1]),
                                        std::max(value_box[2], unit_box[2]), std::max(value_box[3], unit_box[3])};
        const auto level = [&](const std::array<float, 4>& b) { return b[1] < both[3] + gap && b[3] > both[1] - gap; };
        const auto& full_box = g.last_text.box;
        const float lo = level(zero) ? zero[2] + gap : g.rim() + 2.0f * g.pixel();
        const float hi = level(full_box) ? full_box[0] - gap : k_hud_canvas_width - g.rim() - 2.0f * g.pixel();
        float dx = 0.0f, dy = 0.0f;
        if (both[2] - both[0] <= hi - lo) {
            dx = std::max(lo - both[0], 0.0f) + std::min(hi - both[2], 0.0f);
        } else {
            for (const auto& b : {zero, full_box})
                if (b[0] < both[2] + gap && b[2] > both[0] - gap) dy = std::max(dy, both[3] + gap - b[1]);
            dy = std::min(dy, both[1] - g.rim() - 2.0f * g.pixel());
        }
        if (dx != 0.0f || dy > 0.0f) {
            for (std::size_t i = speed_from; i < speed_end; ++i) {
                auto& b = g.instances[i].bounds;
                b[0] += dx, b[2] += dx, b[1] -= dy, b[3] -= dy;
            }
            for (auto* b : {&value_box, &unit_box}) (*b)[0] += dx, (*b)[2] += dx, (*b)[1] -= dy, (*b)[3] -= dy;
        }
    }
    const std::vector<std::array<float, 4>> ends{zero, g.last_text.box};
    // The bottom rule stops a room short of the scale's ends.
    const float rule_room = raised(g) ? g.text_room(rule.width) : 0.0f;
    const float rule_from = raised(g) ? std::max(146.0f, zero[2] + rule_room) : 146.0f;
    const float rule_to = raised(g) ? std::min(854.0f, g.last_text.box[0] - rule_room) : 854.0f;
    if (rule_to > rule_from) g.segment(rule_from, 641, rule_to, 641, rule);
    mark_clear_of(g, ends, {{138, 641}, {123, 641}, {99, 614}}, corner);
    mark_clear_of(g, ends, {{862, 641}, {877, 641}, {901, 614}}, corner);
    // The labels stay drawn last, over the line work.
    const auto labels_end = static_cast<std::ptrdiff_t>(g.last_text.end);
    const auto lines_after = static_cast<std::ptrdiff_t>(g.instances.size()) - labels_end;
    std::rotate(g.instances.begin() + static_cast<std::ptrdiff_t>(labels_from), g.instances.begin() + labels_end,
                g.instances.end());
    g.last_text.first += static_cast<std::size_t>(lines_after), g.last_text.end += static_cast<std::size_t>(lines_after);
}

void heart_rate(HudGeometry& g, const HudFont& font, const HeartRateFrame& f) {
    const std::size_t mark = g.instances.size();
    g.push_text(font, f.label, 0, 109, 22, 330, HUD_CYAN, 1, false, 0);
    g.center_range(mark);
    const std::size_t rules_first = g.instances.size();
    const Stroke rule = st(1, 3, HUD_CYAN, 1);
    rules_beside_title(g, 101, 202, 318, 682, 798, rule);
    const std::size_t rules_end = g.instances.size();
    const HudTextInk title = g.last_text;
    const std::size_t title_boxes = g.text_boxes.size();
    // The title's corner marks, laid before the value. A value the sides stand out for may reach
    // one; it then goes, as the sides' own marks do.
    struct Corner {
        std::size_t first, end;
        std::array<std::array<float, 2>, 3> points;
    };
    const Stroke corner_stroke = st(2.2f, 5, HUD_ORANGE, 1);
    std::array<Corner, 2> corners{};
    for (std::size_t k = 0; k < 2; ++k) {
        const float side = k == 0 ? -1.0f : 1.0f;
        const std::array<std::array<float, 2>, 3> points{
            {{500 + 297 * side, 96}, {500 + 322 * side, 96}, {500 + 347 * side, 124}}};
        corners[k].first = g.instances.size();
        mark_clear_of(g, {title.box}, {points[0], points[1], points[2]}, corner_stroke);
        corners[k] = {corners[k].first, g.instances.size(), points};
    }
    // The frame's sides hold the value and its unit: a raised "BPM" ran across the right one.
    // Drawn small, the sides stand out, as far as the canvas keeps their ticks, before the value
    // gives up size: held between the sides as laid out, "171" stood no taller than its title and
    // unit. The value stands as large as that leaves it, its foot no lower than lets the graph
    // under it keep its swing.
    // Raised only to the least size, the black face rounds the B's corners like an 8's ("8PM"):
    // its capitals keep 15 % more pixels than the least.
    const PlacedText unit{"BPM", 833, 312, 36, 130, 1.15f * g.least_text_size};
    const auto value_at = [&](float size) { return PlacedText{hud_whole(f.value), 698, 315, size, 590.0f * size / 169.0f}; };
    float out = 0.0f;
    if (!raised(g)) {
        out = value_and_unit_between(g, font, title, value_at(169), unit, 148.0f, 852.0f, 1.0f).out;
    } else {
        const float give = std::max(148.0f - 8.0f - g.rim() - 2.0f * g.pixel(), 40.0f);
        const float deepest = 359.0f + std::max(667.0f - 586.0f - g.rim() - g.pixel(), 0.0f) - g.text_room(2.3f);
        const Checkpoint titled{g};
        bool placed = false;
        for (float size = 169.0f; size > g.least_text_size; size *= 0.96f) {
            titled.restore();
            const auto b = value_and_unit_between(g, font, title, value_at(size), unit, 148.0f, 852.0f, 1.0f, give, true);
            if (b.value_size >= size && value_bottom(g) <= deepest) {
                out = b.out, placed = true;
                break;
            }
        }
        if (!placed) {
            titled.restore();
            out = value_and_unit_between(g, font, title, value_at(169), unit, 148.0f, 852.0f, 1.0f, give).out;
        }
    }
    // "BPM" at 7-9 px: laid between pixels, its B's stem and cap top drew half-lit and it read
    // as "8PM".
    g.snap_last_text();
    std::array<bool, 2> gone{};
    for (auto k = corners.size(); k-- > 0;) {
        const auto& c = corners[k];
        for (std::size_t b = title_boxes; b < g.text_boxes.size() && !gone[k]; ++b)
            for (std::size_t i = 1; i < c.points.size() && !gone[k]; ++i)
                gone[k] = HudGeometry::near_line(g.text_boxes[b], c.points[i - 1], c.points[i], g.text_room(corner_stroke.width));
        if (!gone[k] || c.end <= c.first) continue;
        const std::size_t n = c.end - c.first;
        g.instances.erase(g.instances.begin() + std::ptrdiff_t(c.first), g.instances.begin() + std::ptrdiff_t(c.end));
        if (g.last_text.first >= c.end) g.last_text.first -= n, g.last_text.end -= n;
    }
    // The title's rule on a side whose corner went, cut back by the title to a stub no longer than
    // the corner's arm, lay under the corner: alone it reads as a stray dot.
    for (auto i = rules_end; i-- > rules_first;) {
        const auto& b = g.instances[i].bounds;
        if (!gone[b[0] < 500.0f ? 0 : 1] || std::fabs(b[2] - b[0]) > 25.0f) continue;
        g.instances.erase(g.instances.begin() + std::ptrdiff_t(i));
        if (g.last_text.first > i) --g.last_text.first, --g.last_text.end;
    }
    // A raised title as wide as the frame stands over the sides' tops: they start under its room.
    const Stroke side = st(1, 3, HUD_CYAN, 0.8f);
    const float side_top =
        title.box[0] - g.text_room(side.width) < 148.0f - out ? std::max(174.0f, title.box[3] + g.text_room(side.width)) : 174.0f;
    for (float x : {148.0f - out, 852.0f + out}) {
        if (side_top < 311.0f) g.segment(x, side_top, x, 311, side);
        mark_clear_of(g, g.text_boxes, {{x - 8, 244}, {x + 8, 244}}, st(1, 3, HUD_ORANGE, 1));
    }
    auto valid = [](const std::optional<float>& v) { return v && std::isfinite(*v) && *v > 0.0f; };
    float lo = INFINITY, hi = -INFINITY;
    for (const auto& s : f.history)
        if (valid(s)) lo = std::min(lo, *s), hi = std::max(hi, *s);
    const float range = std::max(hi - lo, 5.0f);
    const float low = lo - (range - (hi - lo)) / 2.0f;
    auto t_of = [&](float v) { return std::clamp((v - low) / range, 0.0f, 1.0f); };
    // The history starts under the value's room: a raised value or unit pushed down by its title
    // stood on the graph's top. The graph and what stands under it then move down as far as the
    // canvas lets them, so the line keeps its swing: held above its foot, a climb drew flat.
    const float needed = raised(g) ? std::max(359.0f, value_bottom(g) + g.text_room(2.3f)) : 359.0f;
    const float dy = raised(g) ? std::clamp(needed - 359.0f, 0.0f, std::max(667.0f - 586.0f - g.rim() - g.pixel(), 0.0f)) : 0.0f;
    const float top = std::min(needed, 460.0f + dy);
    const float swing = 478.0f + dy - top;
    g.segment(159, top, 159, 530 + dy, st(0.8f, 2, HUD_CYAN, 0.6f));
    g.segment(159, 530 + dy, 841, 530 + dy, st(0.7f, 2, HUD_CYAN, 0.5f));
    for (int k = 0; k < 8; ++k) {
        const float y = 360.0f + dy + 24.0f * float(k);
        if (y < top) continue;
        g.segment(159, y, 169, y, st(0.7f, 1, HUD_CYAN, 0.6f));
        g.segment(831, y, 841, y, st(0.7f, 1, HUD_CYAN, 0.6f));
    }
    for (int j = 1; j <= 5; ++j)
        for (int m = 0; m <= 21; ++m) {
            const float x = 159.0f + float(j) * 682.0f / 6.0f, y = 360.0f + dy + 8.0f * float(m);
            if (y >= top) g.segment(x, y, x, y + 1, st(0.4f, 0, HUD_CYAN, 0.13f));
        }
    for (int i = 0; i < 60; ++i) {
        if (!valid(f.history[i]) || !valid(f.history[i + 1])) continue;
        const float x0 = 178.0f + float(i) * 632.0f / 60.0f, x1 = 178.0f + float(i + 1) * 632.0f / 60.0f;
        const float t0 = t_of(*f.history[i]), t1 = t_of(*f.history[i + 1]);
        g.segment(x0, 512 + dy - swing * t0, x1, 512 + dy - swing * t1, st(0.7f, 2, HUD_CYAN, 0.5f));
        g.segment(x0, 506 + dy - swing * t0, x1, 506 + dy - swing * t1, st(2.3f, 5.5f, HUD_ORANGE, 1));
    }
    if (valid(f.history[60])) {
        const float y = 506 + dy - swing * t_of(*f.history[60]);
        g.dot(810, y, st(9, 8, HUD_ORANGE, 1));
        for (auto [sx, sy] : {std::pair{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}}) {
            const float cx = 810 + 17 * sx, cy = y + 17 * sy;
            g.segment(cx - 7 * sx, cy, cx, cy, st(0.8f, 2, HUD_CYAN, 1));
            g.segment(cx, cy, cx, cy - 7 * sy, st(0.8f, 2, HUD_CYAN, 1));
        }
    }
    g.polyline({{159, 550 + dy}, {183, 576 + dy}, {216, 576 + dy}}, st(2.2f, 5, HUD_ORANGE, 1));
    g.polyline({{841, 550 + dy}, {817, 576 + dy}, {784, 576 + dy}}, st(2.2f, 5, HUD_ORANGE, 1));
    const bool value_on = present(f.value) && *f.value > 0.0f;
    for (int z = 1; z <= 5; ++z) {
        const float x = 230.0f + 109.0f * float(z - 1);
        const bool lit = value_on && f.zone && *f.zone == z;
        g.polyline({{x, 585 + dy}, {x + 9, 570 + dy}, {x + 104, 570 + dy}, {x + 95, 585 + dy}, {x, 585 + dy}},
                   lit ? st(2, 6, HUD_ORANGE, 1) : st(0.8f, 2, HUD_CYAN, 0.7f));
    }
}

void power(HudGeometry& g, const HudFont& font, const PowerFrame& f) {
    const float M = std::isfinite(f.maximum) && f.maximum > 0.0f ? f.maximum : 1400.0f;
    const bool shown = present(f.value);
    const float frac = shown ? std::clamp(std::max(*f.value, 0.0f) / M, 0.0f, 1.0f) : 0.0f;
    const std::size_t mark = g.instances.size();
    g.push_text(font, f.label, 0, 145, 23, 255, HUD_CYAN, 1, false, 0);
    g.center_range(mark);
    rules_beside_title(g, 138, 130, 350, 650, 868, st(1, 3.5f, HUD_CYAN, 1));
    const HudTextInk title = g.last_text;
    mark_clear_of(g, {title.box}, {{136, 138}, {121, 138}, {105, 155}}, st(2.3f, 5.5f, HUD_ORANGE, 1));
    mark_clear_of(g, {title.box}, {{864, 138}, {879, 138}, {895, 155}}, st(2.3f, 5.5f, HUD_ORANGE, 1));
    // The dashed sides hold the value and its unit: a raised "W" ran across the right one.
    const std::size_t value_from = g.instances.size(), value_boxes = g.text_boxes.size();
    const auto value_and_unit = [&](float lift) {
        value_and_unit_between(g, font, title, {hud_whole(f.value), 727, 355 - lift, 169 - lift},
                               {"W", 853, 352 - lift, 48, 102}, 114.0f, 886.0f, 0.65f);
    };
    value_and_unit(0.0f);
    // Raised, the value gives up height at its foot where that leaves the last minute under it a
    // swing that reads: squeezed under a full-size value it drew a flat rule beside a stub of an
    // axis. Where even the value's least size leaves too little, the history and the bar under it
    // stand as low as the canvas lets them and the value gives up what is still short; where that
    // too is not enough, the value keeps its size and the history is left out.
    const float least_swing = 8.0f * g.pixel();
    const float lowest = 667.0f - 567.0f - g.rim() - g.pixel() - 0.5f * g.pixel();
    if (raised(g) && g.text_boxes.size() >= value_boxes + 2) {
        const float short_by = value_bottom(g) + g.text_room(5.5f) + least_swing - 427.0f;
        const auto& v = g.text_boxes[value_boxes];
        const float height = v[3] - v[1];
        const float lift = height - short_by >= g.least_text_size            ? short_by
                           : height - (short_by - lowest) >= g.least_text_size ? short_by - lowest
                                                                               : 0.0f;
        if (lift > 0.0f) {
            g.instances.resize(value_from), g.text_boxes.resize(value_boxes), g.last_text = title;
            value_and_unit(lift);
        }
    }
    for (float x : {114.0f, 886.0f})
        for (int k = 0; k < 12; ++k)
            g.segment(x, 235.0f + 8.0f * float(k), x, 237.0f + 8.0f * float(k), st(0.65f, 1.4f, HUD_CYAN, 0.58f));
    // Raised, the bar stands under the value's room, as low as the canvas lets it; the history
    // takes what is left between them, and is left out where it would be too flat to read.
    const float value_floor = raised(g) ? value_bottom(g) : 0.0f;
    float dy = raised(g) ? std::clamp(value_floor + g.text_room(1.1f) - 448.0f, 0.0f, lowest) : 0.0f;
    const float top = raised(g) ? std::max(381.0f, value_floor + g.text_room(5.5f)) : 381.0f;
    // Where the value leaves the history too little height, the history's foot and the bar under
    // it move down, as far as the canvas lets them, for it to keep its least swing.
    if (raised(g) && 427.0f + dy - top < least_swing) dy = std::min(std::max(dy, top + least_swing - 427.0f), lowest);
    const float floor = 427.0f + dy, swing = floor - top;
    auto top_of = [&](float b) {
        return dy + 504.0f - 46.0f * std::min(b / 0.64f, 1.0f) + 10.0f * std::max((b - 0.64f) / 0.36f, 0.0f);
    };
    const float foot = 548.0f + dy;
    // The scale's ends hang under the bar's line work as far as the canvas lets them; where they
    // still stand by the corners, the corners give way. Where they cannot keep clear of the bar's
    // cells (a small gauge under a raised value and its history), they stand either side of a
    // shorter bar, its corners a room from them; drawn under it, they cut the bar's cells away and
    // it read short of the value.
    const std::string full = apex_instruments::whole_number(M);
    const auto scale_labels = [&] {
        std::vector<std::array<float, 4>> ends;
        for (const auto& [text, x, width] : {std::tuple{std::string("0"), 116.0f, 40.0f}, {full, 914.0f, 145.0f}}) {
            push_scale_figure(g, font, text, x, 596 + dy, width);
            const float under = 567.0f + dy + g.text_room(2.2f) - g.last_text.box[1];
            lower_last_text(g, std::min(under, 667.0f - g.rim() - g.last_text.box[3]));
            ends.push_back(g.last_text.box);
        }
        return ends;
    };
    // Laid out once to place the bar, its corners and the history by, then drawn last. Beside the
    // bar, the history stands over the bar's span, clear of them too.
    const std::size_t drawn = g.instances.size(), boxes = g.text_boxes.size();
    const HudTextInk value_ink = g.last_text;
    auto ends = scale_labels();
    g.instances.resize(drawn), g.text_boxes.resize(boxes), g.last_text = value_ink;
    // The knock-out leaves a shape out whole within the rim and 3 px of a text.
    const float cell_clear = g.rim() + 3.0f * g.pixel();
    const bool under =
        !raised(g) || std::all_of(ends.begin(), ends.end(), [&](const auto& e) { return e[1] > foot + cell_clear; });
    // Beside the bar: "0" at the canvas's left, the full scale at its right, on the bar's middle;
    // the bar, its corners from 66 to 941 as laid out, between them.
    float bar_left = 66.0f, bar_k = 1.0f;
    bool beside = false;
    if (!under) {
        const float edge = g.rim() + 2.0f * g.pixel(), room = g.text_room(2.2f);
        const float w0 = ends[0][2] - ends[0][0], w1 = ends[1][2] - ends[1][0];
        const float k = (k_hud_canvas_width - 2.0f * edge - w0 - w1 - 2.0f * room) / (941.0f - 66.0f);
        const float h = ends[0][3] - ends[0][1];
        const float y0 = std::min(520.0f + dy - 0.5f * h, 667.0f - g.rim() - g.pixel() - h);
        if (k >= 0.3f) {
            beside = true;
            bar_left = edge + w0 + room, bar_k = k;
            ends[0] = {edge, y0, edge + w0, y0 + h};
            ends[1] = {k_hud_canvas_width - edge - w1, y0, k_hud_canvas_width - edge, y0 + h};
        }
    }
    const auto bx = [&](float x) { return bar_left + (x - 66.0f) * bar_k; };
    if (!raised(g) || swing >= least_swing - 0.5f * g.pixel()) {
        for (float y : {385.0f, 407.0f, 429.0f})
            if (y + dy >= top) g.segment(bx(138), y + dy, bx(862), y + dy, st(0.4f, 0, HUD_CYAN, 0.18f));
        g.segment(bx(138), top + 1.0f, bx(138), floor + 6.0f, st(0.8f, 2.5f, HUD_CYAN, 0.7f));
        auto valid = [](const std::optional<float>& v) { return v && std::isfinite(*v); };
        auto t_of = [&](float v) { return std::clamp(v / M, 0.0f, 1.0f); };
        for (int i = 0; i < 60; ++i) {
            if (!valid(f.history[i]) || !valid(f.history[i + 1])) continue;
            const float x0 = bx(138.0f + float(i) * 724.0f / 60.0f), x1 = bx(138.0f + float(i + 1) * 724.0f / 60.0f);
            g.segment(x0, floor - swing * t_of(*f.history[i]), x1, floor - swing * t_of(*f.history[i + 1]),
                      st(1.6f, 4, HUD_CYAN, 1));
        }
        if (valid(f.history[60])) g.dot(bx(862), floor - swing * t_of(*f.history[60]), st(5.5f, 5, HUD_CYAN, 1));
    }
    // Raised, the bar holds as many of its 48 cells as stand 3 px apart or more, as they do at 16:9:
    // drawn small beside the scale's ends, 48 stood under a pixel apart and ran into one band.
    // Each keeps its share of the span, its face and the gap after it in the look's proportion.
    const int cells = raised(g) ? std::clamp(int(756.0f * bar_k / (3.0f * g.pixel())), 1, 48) : 48;
    const float face = 10.0f * bar_k * 48.0f / float(cells);
    // Raised, the lit cells stand on a dark backing a pixel past them all round and across the
    // gaps between them: over snow the footage showing in the gaps was as light as the cells, and
    // the bar read by its hue alone.
    if (raised(g) && shown)
        for (int n = 0; n < cells; ++n) {
            if (float(cells) * frac - float(n) <= 0.0f) break;
            const float b = float(n) / float(cells), pad = g.pixel();
            const float x = bx(113.0f + 756.0f * b), s = 18.0f * (1.0f - 0.8f * b) * bar_k;
            const float across = bx(113.0f + 756.0f * float(n + 1) / float(cells)) - x + 2.0f * pad;
            g.shape(HudPrimitiveKind::EnergyCell, {x - pad, top_of(b) - pad, x - pad + across + s, foot + pad}, s, 0,
                    st(s, 0, Rgb{0.0f, 0.0f, 0.0f}, 1));
        }
    for (int n = 0; n < cells; ++n) {
        const float b = float(n) / float(cells);
        const float x = bx(113.0f + 756.0f * b), top = top_of(b), s = 18.0f * (1.0f - 0.8f * b) * bar_k, w = s + face;
        const float k = shown ? std::clamp(float(cells) * frac - float(n), 0.0f, 1.0f) : 0.0f;
        // Drawn small, the cells' outlines, a pixel wide at least, fill them: the unlit ones ran
        // together into a pale band that grey footage swallows. There each is a dark face inside
        // the bar's own cased outline instead, as a lamp that is off.
        if (!raised(g))
            g.polyline({{x, foot}, {x + s, top}, {x + w, top}, {x + w - s, foot}, {x, foot}}, st(0.65f, 1, HUD_CYAN, 0.55f));
        else if (k < 1.0f)
            g.shape(HudPrimitiveKind::EnergyCell, {x, top, x + w, foot}, s, 0, st(s, 0, Rgb{0.0f, 0.0f, 0.0f}, 1));
        if (k > 0.0f) g.shape(HudPrimitiveKind::EnergyCell, {x, top, x + w, foot}, s, 2, st(s, 2, HUD_ORANGE, k));
    }
    g.polyline({{bx(93), 557 + dy}, {bx(130), 495 + dy}, {bx(609), 448 + dy}, {bx(879), 461 + dy}, {bx(914), 557 + dy},
                {bx(93), 557 + dy}},
               st(1.1f, 3, HUD_CYAN, 0.8f));
    g.segment(bx(98), 561 + dy, bx(909), 561 + dy, st(0.65f, 2, HUD_CYAN, 0.35f));
    const Stroke corner = st(2.2f, 5, HUD_ORANGE, 1);
    if (under || beside) {
        mark_clear_of(g, ends, {{bx(102), 550 + dy}, {bx(82), 550 + dy}, {bx(66), 567 + dy}}, corner);
        mark_clear_of(g, ends, {{bx(903), 550 + dy}, {bx(925), 550 + dy}, {bx(941), 567 + dy}}, corner);
    } else {
        g.polyline({{102, 550 + dy}, {82, 550 + dy}, {66, 567 + dy}}, corner);
        g.polyline({{903, 550 + dy}, {925, 550 + dy}, {941, 567 + dy}}, corner);
    }
    if (shown) {
        const float X = bx(118.0f + 756.0f * frac), T = top_of(frac);
        g.shape(HudPrimitiveKind::Triangle, {X - 10, T - 32, X + 10, T - 15}, 1, 3, st(1, 3, HUD_CYAN, 1));
        g.segment(X, T - 15, X, 554 + dy, st(1.6f, 5, HUD_CYAN, 1));
    }
    if (under) {
        scale_labels();
    } else if (beside) {
        for (std::size_t i = 0; i < 2; ++i) {
            push_scale_figure(g, font, i == 0 ? std::string("0") : full, i == 0 ? 116.0f : 914.0f, 596 + dy, i == 0 ? 40.0f : 145.0f);
            move_last_text(g, ends[i][0] - g.last_text.box[0], ends[i][1] - g.last_text.box[1]);
        }
    }
}

}  // namespace kelvo::holographic

namespace kelvo::holographic {

namespace {

float box_distance(const std::array<float, 4>& b, std::array<float, 2> p) {
    const float dx = std::max({b[0] - p[0], 0.0f, p[0] - b[2]}), dy = std::max({b[1] - p[1], 0.0f, p[1] - b[3]});
    return std::hypot(dx, dy);
}

float boxes_apart(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    const float dx = std::max({a[0] - b[2], 0.0f, b[0] - a[2]}), dy = std::max({a[1] - b[3], 0.0f, b[1] - a[3]});
    return std::hypot(dx, dy);
}

// Where the cadence dial stands and how large: laid out it is centred at (500, 352) at scale 1.
struct Dial {
    float cx = 500.0f, cy = 352.0f, s = 1.0f;
    [[nodiscard]] std::array<float, 2> at(float deg, float rx, float ry) const {
        const float a = deg * k_deg;
        return {cx + s * rx * std::cos(a), cy + s * ry * std::sin(a)};
    }
};

// The outer ring's three arcs, in radians, about a centre 10 left of and 3 under the dial's.
constexpr std::array<std::array<float, 2>, 3> kOuterRing{
    {{2.3212879f, 3.2114058f}, {3.8397243f, 5.6723199f}, {6.0388393f, 7.3827429f}}};

// Points along the dial's ticks, track and outer ring a text keeps its room from; `marker` adds the
// crank marker's path over the ring's sweep.
std::vector<std::array<float, 2>> dial_points(const Dial& d, bool marker) {
    // About the dial's centre at scale 1, worked out once; the crank marker's path last.
    static const auto [points, marker_from] = [] {
        std::vector<std::array<float, 2>> ring, path;
        const Dial unit{0.0f, 0.0f, 1.0f};
        for (float deg = 140.0f; deg <= 420.0f; deg += 1.0f) {
            ring.push_back(unit.at(deg, 286, 241));
            ring.push_back(unit.at(deg, 315, 270));
            path.push_back(unit.at(deg, 345, 300));
        }
        for (const auto& [s, e] : kOuterRing)
            for (float a = s; a <= e; a += k_deg) ring.push_back({-10.0f + 332.0f * std::cos(a), 3.0f + 287.0f * std::sin(a)});
        const std::size_t from = ring.size();
        ring.insert(ring.end(), path.begin(), path.end());
        return std::pair{ring, from};
    }();
    std::vector<std::array<float, 2>> out;
    const std::size_t n = marker ? points.size() : marker_from;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back({d.cx + d.s * points[i][0], d.cy + d.s * points[i][1]});
    return out;
}

// What the cadence's raised texts are held to: their room from the dial's lines and the canvas's
// sides, and two texts' ink apart (both rims, their soft edges and 2 px between).
struct DialRoom {
    const HudGeometry& g;
    std::vector<std::array<float, 2>> ring;
    float room = g.text_room(2.8f);
    float apart = 2.0f * g.rim() + 4.0f * g.pixel();
    float lowest = 667.0f - g.rim() - g.pixel();
    [[nodiscard]] bool clear(const std::array<float, 4>& b) const {
        if (b[0] < g.rim() || b[2] > k_hud_canvas_width - g.rim() || b[1] < g.rim() || b[3] > lowest) return false;
        for (const auto& p : ring)
            if (box_distance(b, p) < room) return false;
        return true;
    }
};

// The scale's ends outside the ring's ends, each where it keeps its room nearest its end and clear
// of the texts from `boxes` on and of the other end: placed each alone, both ends of a small ring
// took the one place under its gap and the full scale stood over the "0". The "0" finds its place
// first, or where that leaves the full scale none, the full scale first. Where neither order
// places both, both are left out and it returns false. With `spaced`, each also stands a word's
// space clear of a text beside it on its line: nearer, "0 140" and "RPM 0" read as one word.
bool dial_scale_ends(HudGeometry& g, const HudFont& font, const DialRoom& r, const Dial& d, float full_scale, std::size_t boxes,
                     bool spaced) {
    const std::vector<std::array<float, 4>> inside(g.text_boxes.begin() + static_cast<std::ptrdiff_t>(boxes), g.text_boxes.end());
    const Checkpoint before{g};
    const std::array<std::array<float, 2>, 2> ends{d.at(140, 315, 270), d.at(420, 315, 270)};
    std::array<HudTextInk, 2> texts;
    push_scale_figure(g, font, "0", 348, 523, 65);
    texts[0] = g.last_text;
    push_scale_figure(g, font, apex_instruments::whole_number(full_scale), 711, 523, 65);
    texts[1] = g.last_text;
    const auto apart_from = [&](const std::array<float, 4>& c, const std::array<float, 4>& t) {
        if (boxes_apart(c, t) < r.apart) return false;
        const bool one_line = c[1] < t[3] && t[1] < c[3];
        return !spaced || !one_line || std::max(c[0] - t[2], t[0] - c[2]) >= r.apart + HudGeometry::word_space(c[3] - c[1]);
    };
    // An end's figure inside the ring's inner circle, or over the gap's middle, reads as the dial's
    // reading or as the other end's: it stands on its own end's side, outside the circle.
    const auto by_its_end = [&](const std::array<float, 4>& c, std::size_t k) {
        if (k == 0 ? c[2] > d.cx : c[0] < d.cx) return false;
        const float nx = std::clamp(d.cx, c[0], c[2]) - d.cx, ny = std::clamp(d.cy, c[1], c[3]) - d.cy;
        const float rx = 286.0f * d.s, ry = 241.0f * d.s;
        return nx * nx / (rx * rx) + ny * ny / (ry * ry) >= 1.0f && box_distance(c, ends[k]) < box_distance(c, ends[1 - k]);
    };
    // The top left of the place nearest end `k` for a text of box `b`, by that end, clear of the
    // ring, of `others` and of the other end, `placed`.
    const auto place = [&](const std::array<float, 4>& b, std::size_t k, const std::vector<std::array<float, 4>>& others,
                           const std::optional<std::array<float, 4>>& placed) -> std::optional<std::array<float, 2>> {
        const float w = b[2] - b[0], h = b[3] - b[1], step = g.pixel();
        const auto end = ends[k];
        float best = INFINITY;
        std::array<float, 2> at{};
        // From a whole pixel: a figure straddling a pixel row drew its capitals a row short.
        for (float y = std::ceil((end[1] - h) / step) * step; y + h <= r.lowest; y += step)
            for (float x = g.rim() + 2.0f * step; x + w <= k_hud_canvas_width - g.rim() - 2.0f * step; x += step) {
                const std::array<float, 4> c{x, y, x + w, y + h};
                const float dist = box_distance(c, end);
                if (!(dist < best) || !by_its_end(c, k) || !r.clear(c)) continue;
                bool free = !placed || apart_from(c, *placed);
                for (const auto& t : others) free = free && apart_from(c, t);
                if (free) best = dist, at = {x, y};
            }
        if (!std::isfinite(best)) return std::nullopt;
        return at;
    };
    for (const auto order : {std::array<std::size_t, 2>{0, 1}, {1, 0}}) {
        std::optional<std::array<float, 4>> first;
        std::array<std::array<float, 2>, 2> at{};
        bool placed = true;
        for (const std::size_t k : order) {
            const auto& b = texts[k].box;
            const auto p = place(b, k, inside, first);
            if (!p) {
                placed = false;
                break;
            }
            at[k] = *p;
            first = {(*p)[0], (*p)[1], (*p)[0] + b[2] - b[0], (*p)[1] + b[3] - b[1]};
        }
        if (!placed) continue;
        for (std::size_t k = 0; k < 2; ++k) {
            const float dx = at[k][0] - texts[k].box[0], dy = at[k][1] - texts[k].box[1];
            for (std::size_t i = texts[k].first; i < texts[k].end && i < g.instances.size(); ++i) {
                g.instances[i].bounds[0] += dx, g.instances[i].bounds[2] += dx;
                g.instances[i].bounds[1] += dy, g.instances[i].bounds[3] += dy;
            }
            auto& box = g.text_boxes[before.boxes + k];
            box = {box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy};
        }
        g.last_text.box = g.text_boxes.back();
        g.last_text.quads[0] += at[1][0] - texts[1].box[0], g.last_text.quads[1] += at[1][0] - texts[1].box[0];
        return true;
    }
    before.restore();
    return false;
}

// Raised to the least size, the cadence's texts keep their room inside the dial's ring: the title
// lowered to where the ring is wide enough for it ("CAD" where "CADENCE" is wider than the ring,
// none where neither fits with the value), the value as large as the room under it lets it, the
// unit after it, and the scale's ends outside the ring's two ends. The ruler under the value is
// left out: with its own room it left the value no height. False, with nothing drawn, where even
// the value and its unit at the least size do not fit, or, with `ends`, where the scale's ends
// find no place.
bool cadence_texts_inside(HudGeometry& g, const HudFont& font, const CadenceFrame& f, float full_scale, const Dial& dial,
                          bool ends, bool spaced) {
    const DialRoom r{g, dial_points(dial, false)};
    const Checkpoint start{g};
    const std::size_t boxes = start.boxes;
    const auto undo = [&] { start.restore(); };
    const std::string value = hud_whole(f.value), unit = f.running ? "SPM" : "RPM";
    bool placed = false;
    for (const char* word : {"CADENCE", "CAD"}) {
        for (float size = 210.0f;; size = std::max(size * 0.94f, g.least_text_size)) {
            undo();
            std::optional<HudTextInk> title;
            if (*word) {
                const std::size_t mark = g.instances.size();
                g.push_text(font, word, 0, 195, 23, 250, HUD_CYAN, 1, false, 0);
                g.center_range(mark);
                while (!r.clear(g.last_text.box) && g.last_text.box[3] < 352.0f) move_last_text(g, 0.0f, g.pixel());
                if (!r.clear(g.last_text.box)) break;
                title = g.last_text;
            }
            const std::size_t pair = g.instances.size();
            const float baseline = title ? title->box[3] + size : 352.0f + 0.5f * size;
            g.push_text(font, value, 650, baseline, size, 465.0f * size / 210.0f, HUD_WARM_WHITE, 1, true, 3);
            const float down = title ? g.keep_below(*title) : 0.0f;
            unit_after(g, font, unit, 737, baseline - 8.0f * size / 210.0f + down, 36, 85);
            // The value and its unit stand on the dial's middle.
            auto& value_box = g.text_boxes.end()[-2];
            const float shift = 500.0f - 0.5f * (value_box[0] + g.last_text.box[2]);
            for (std::size_t i = pair; i < g.instances.size(); ++i)
                g.instances[i].bounds[0] += shift, g.instances[i].bounds[2] += shift;
            value_box[0] += shift, value_box[2] += shift;
            g.last_text.box[0] += shift, g.last_text.box[2] += shift;
            g.text_boxes.back() = g.last_text.box;
            placed = r.clear(value_box) && r.clear(g.last_text.box);
            if (placed || !(size > g.least_text_size)) break;
        }
        if (placed) break;
    }
    if (!placed) {
        undo();
        return false;
    }
    if (!dial_scale_ends(g, font, r, dial, full_scale, boxes, spaced) && ends) {
        undo();
        return false;
    }
    return true;
}

// Drawn too small for its texts inside the ring (a dial 108 px wide), the dial stands smaller
// under its title, as the other instruments carry theirs, with the value on its middle and the
// unit after the value: inside the ring where both fit, beside the ring where they do not. The
// largest dial that holds them at the least size, the crank marker's path kept clear too, and the
// scale's ends by the ring's ends; then the value as large as the ring and the scale's ends leave
// it. Where the ring leaves the value little more than the least size, the dial stands at the
// left with the value beside it and the unit under the value, as large as that room lets them,
// where that draws the value clearly larger. Nothing drawn where no dial holds them, nor, with
// `ends`, where none keeps the scale's ends too (`spaced` as dial_scale_ends).
std::optional<Dial> cadence_texts_around(HudGeometry& g, const HudFont& font, const CadenceFrame& f, float full_scale, bool ends,
                                         bool spaced) {
    const Checkpoint start{g};
    const std::size_t boxes = start.boxes;
    const auto undo = [&] { start.restore(); };
    const bool keep_ends = ends;
    const std::string value = hud_whole(f.value), unit = f.running ? "SPM" : "RPM";
    const float room = g.text_room(2.8f) + 1.0f;
    // The unit's width and height, to place the pair by.
    g.push_text(font, unit, 737, 400, 36, 85, HUD_WARM_WHITE, 1, false, 0);
    const float unit_width = g.last_text.box[2] - g.last_text.box[0];
    const float gap = HudGeometry::word_space(g.last_text.box[3] - g.last_text.box[1]) + 2.0f * (g.rim() + g.pixel());
    undo();
    // How far the dial reaches under its centre at scale 1.
    float below = 0.0f;
    for (const auto& p : dial_points({0.0f, 0.0f, 1.0f}, true)) below = std::max(below, p[1]);
    // Where the value and its unit stand: on the ring's middle, the unit after the value or beside
    // the ring, or both beside the ring, the unit under the value.
    enum class Pair { Inside, UnitBeside, Stacked };
    for (const char* word : {"CADENCE", "CAD"}) {
        undo();
        const std::size_t mark = g.instances.size();
        g.push_text(font, word, 0, 195, 23, 250, HUD_CYAN, 1, false, 0);
        g.center_range(mark);
        move_last_text(g, 0.0f, g.rim() + g.pixel() - g.last_text.box[1]);
        const HudTextInk title = g.last_text;
        const Checkpoint titled{g};
        const std::size_t titled_boxes = titled.boxes;
        const auto back_to_title = [&] { titled.restore(); };
        // The ring's top, the marker's path, stands the title's room under it; its foot above the
        // canvas's bottom.
        const float top = title.box[3] + room, lowest = 667.0f - g.rim() - g.pixel();
        const float largest = std::min(1.0f, (lowest - top) / (300.0f + below));
        // The value's letters and the unit placed for the dial; whether both keep their room from
        // the ring and stand apart from `others`.
        const auto pair_fits = [&](const Dial& d, const DialRoom& r, float size, Pair pair,
                                   const std::vector<std::array<float, 4>>& others) {
            g.push_text(font, value, 650, 400, size, 465.0f * size / 210.0f, HUD_WARM_WHITE, 1, true, 3);
            const auto& v = g.last_text.box;
            const float ring_right = d.cx + 345.0f * d.s + room;
            if (pair == Pair::Stacked) {
                // Under the title, leaving the ring's right end room for the scale's end below.
                move_last_text(g, ring_right - v[0], title.box[3] + r.apart - v[1]);
            } else {
                const float width = pair == Pair::UnitBeside ? v[2] - v[0] : v[2] - v[0] + gap + unit_width;
                move_last_text(g, d.cx - 0.5f * width - v[0], d.cy - 0.5f * (v[1] + v[3]));
            }
            const auto value_box = g.last_text.box;
            g.push_text(font, unit, 737, 400, 36, 85, HUD_WARM_WHITE, 1, false, 0);
            if (pair == Pair::Stacked) {
                move_last_text(g, value_box[0] - g.last_text.box[0], value_box[3] + r.apart - g.last_text.box[1]);
            } else {
                const float unit_left = pair == Pair::UnitBeside ? ring_right : value_box[2] + gap;
                move_last_text(g, unit_left - g.last_text.box[0], value_box[3] - g.last_text.box[3]);
            }
            // The stacked unit stands exactly `apart` under the value: a hundredth of a unit of
            // slack, or rounding left it out at some least sizes.
            bool fits = r.clear(value_box) && r.clear(g.last_text.box) &&
                        boxes_apart(value_box, g.last_text.box) + 0.01f >= r.apart;
            for (const auto& o : others)
                fits = fits && boxes_apart(value_box, o) >= r.apart && boxes_apart(g.last_text.box, o) >= r.apart;
            return fits;
        };
        // The dial for a pair at scale s; none where its ring runs off the canvas.
        const auto dial_for = [&](float s, Pair pair) -> std::optional<Dial> {
            Dial d{500.0f, top + 300.0f * s, s};
            // The unit's rim and soft edge keep inside the widget's box: the next widget's ink
            // may start at its edge.
            if (pair == Pair::UnitBeside)
                d.cx = std::min(500.0f, k_hud_canvas_width - g.rim() - 3.0f * g.pixel() - unit_width - room - 345.0f * s);
            if (pair == Pair::Stacked) d.cx = g.rim() + 3.0f * g.pixel() + 345.0f * s;
            if (d.cx - 345.0f * s < g.rim()) return std::nullopt;
            return d;
        };
        // Lays out the scale's ends and the value as large as the ring and the ends leave it;
        // returns that size and whether the ends found their places, the texts drawn.
        const auto settle = [&](const Dial& d, const DialRoom& r, Pair pair) {
            back_to_title();
            pair_fits(d, r, g.least_text_size, pair, {});
            dial_scale_ends(g, font, r, d, full_scale, boxes, spaced);
            const std::vector<std::array<float, 4>> ends(g.text_boxes.begin() + static_cast<std::ptrdiff_t>(titled_boxes + 2),
                                                         g.text_boxes.end());
            float size = g.least_text_size;
            for (float grown = 210.0f; grown > g.least_text_size; grown *= 0.94f) {
                back_to_title();
                if (pair_fits(d, r, grown, pair, ends)) {
                    size = grown;
                    break;
                }
            }
            back_to_title();
            pair_fits(d, r, size, pair, ends);
            for (std::size_t k = 0; k < ends.size(); ++k) {
                push_scale_figure(g, font, k == 0 ? std::string("0") : apex_instruments::whole_number(full_scale), 348, 523, 65);
                move_last_text(g, ends[k][0] - g.last_text.box[0], ends[k][1] - g.last_text.box[1]);
            }
            return std::pair{size, !ends.empty()};
        };
        struct Found {
            Dial dial;
            Pair pair;
            float size;
            bool ends = false;
        };
        // The largest ring that holds the pair, or a smaller one where that leaves the scale's ends
        // no place and a smaller one finds them one.
        std::optional<Found> ring;
        for (float s = largest; s >= 0.4f && !(ring && ring->ends); s -= 0.02f)
            for (const Pair pair : {Pair::Inside, Pair::UnitBeside}) {
                back_to_title();
                const auto d = dial_for(s, pair);
                if (!d) continue;
                const DialRoom r{g, dial_points(*d, true)};
                if (!r.clear(title.box) || !pair_fits(*d, r, g.least_text_size, pair, {})) continue;
                const auto [size, ends] = settle(*d, r, pair);
                if (!ring || ends) ring = Found{*d, pair, size, ends};
                break;
            }
        // Beside the dial, from the largest dial down while the value grows, the scale's ends kept;
        // where no ring holds the pair and the ends may be left out, without them.
        std::optional<Found> stacked;
        for (float s = largest; s >= 0.4f; s -= 0.04f) {
            back_to_title();
            const auto d = dial_for(s, Pair::Stacked);
            if (!d) continue;
            const DialRoom r{g, dial_points(*d, true)};
            if (!r.clear(title.box) || !pair_fits(*d, r, g.least_text_size, Pair::Stacked, {})) continue;
            const auto [size, ends] = settle(*d, r, Pair::Stacked);
            if (!ends && (keep_ends || ring || (stacked && stacked->ends))) continue;
            if (stacked && stacked->ends == ends && !(size > stacked->size)) break;
            stacked = Found{*d, Pair::Stacked, size, ends};
        }
        // A ring that left its scale's ends out gives way to a stacked pair that keeps them.
        if (stacked && (!ring || (stacked->ends && (!ring->ends || stacked->size > 1.25f * ring->size)))) ring = stacked;
        if (!ring || (ends && !ring->ends)) continue;
        const DialRoom r{g, dial_points(ring->dial, true)};
        settle(ring->dial, r, ring->pair);
        return ring->dial;
    }
    undo();
    return std::nullopt;
}

}  // namespace

void cadence(HudGeometry& g, const HudFont& font, const CadenceFrame& f) {
    const float F = f.running ? 200.0f : 140.0f;
    const bool shown = present(f.value);
    const float A = shown ? 140.0f + 280.0f * std::clamp(std::max(*f.value, 0.0f) / F, 0.0f, 1.0f) : 140.0f;
    // Raised, the texts are laid out first, to know where the dial stands and how large, and the
    // dial's lines then go under them.
    const std::size_t texts_from = g.instances.size();
    Dial dial;
    bool placed = false;
    if (raised(g)) {
        // Without its scale's ends the dial reads as no scale: where the ring leaves them no place,
        // the dial standing under its title keeps them, and only where that holds nothing either
        // does the ring hold its texts without them.
        // The scale's ends are looked for a word's space clear of the texts beside them first.
        for (const bool spaced : {true, false}) {
            placed = cadence_texts_inside(g, font, f, F, dial, true, spaced);
            if (!placed)
                if (const auto around = cadence_texts_around(g, font, f, F, true, spaced)) dial = *around, placed = true;
            if (placed) break;
        }
        if (!placed)
            if (const auto around = cadence_texts_around(g, font, f, F, false, false)) dial = *around, placed = true;
        if (!placed) placed = cadence_texts_inside(g, font, f, F, dial, false, false);
    }
    const std::size_t lines_from = g.instances.size();
    const float s = dial.s;
    const auto at = [&](float deg, float rx, float ry) { return dial.at(deg, rx, ry); };
    // 1: outer ring.
    for (const auto& [a0, a1] : kOuterRing)
        g.arc(dial.cx - 10.0f * s, dial.cy + 3.0f * s, 332 * s, 287 * s, a0, a1, st(0.8f, 2, HUD_CYAN, 0.62f));
    // 2: track pieces with the value drawn over them.
    struct Piece {
        float start, end, r;
    };
    for (const auto& p : {Piece{140, 218, 0}, Piece{224, 244, 0}, Piece{244, 298, 7}, Piece{298, 354, 0}, Piece{362, 364, 0},
                          Piece{364, 400, 7}, Piece{400, 420, 0}}) {
        g.arc(dial.cx, dial.cy, (315 + p.r) * s, (270 + p.r) * s, p.start * k_deg, p.end * k_deg, st(1, 2.5f, HUD_CYAN, 0.35f));
        const float to = std::min(p.end, A);
        if (p.start < to)
            g.arc(dial.cx, dial.cy, (315 + p.r) * s, (270 + p.r) * s, p.start * k_deg, to * k_deg, st(2.8f, 6, HUD_ORANGE, 1));
    }
    // 3: step marks.
    for (float deg : {244.0f, 298.0f, 364.0f, 400.0f}) {
        const auto a = at(deg, 315, 270), b = at(deg, 322, 277);
        g.segment(a[0], a[1], b[0], b[1], st(1, 2.5f, HUD_CYAN, 0.35f));
        if (A >= deg) g.segment(a[0], a[1], b[0], b[1], st(2.8f, 6, HUD_ORANGE, 1));
    }
    // 4: ticks.
    for (int k = 0; k <= 70; ++k) {
        const float deg = 140.0f + 4.0f * float(k);
        const bool major = k % 10 == 0;
        const auto a = at(deg, 298, 253);
        const auto b = major ? at(deg, 286, 241) : at(deg, 295.5f, 250.5f);
        g.segment(a[0], a[1], b[0], b[1], major ? st(1.3f, 2, HUD_CYAN, 0.95f) : st(0.7f, 2, HUD_CYAN, 0.65f));
    }
    if (placed) {
        // The texts stay drawn over the line work.
        const auto lines = static_cast<std::ptrdiff_t>(g.instances.size() - lines_from);
        std::rotate(g.instances.begin() + static_cast<std::ptrdiff_t>(texts_from),
                    g.instances.begin() + static_cast<std::ptrdiff_t>(lines_from), g.instances.end());
        g.last_text.first += static_cast<std::size_t>(lines), g.last_text.end += static_cast<std::size_t>(lines);
    } else {
        // 5-6: title and its accents.
        const std::size_t mark = g.instances.size();
        g.push_text(font, "CADENCE", 0, 195, 23, 250, HUD_CYAN, 1, false, 0);
        g.center_range(mark);
        const HudTextInk title = g.last_text;
        for (const auto& a :
             {std::array<float, 4>{340, 188, 332, 188}, {332, 188, 326, 194}, {660, 188, 668, 188}, {668, 188, 674, 194}})
            g.segment(a[0], a[1], a[2], a[3], st(1, 3, HUD_ORANGE, 1));
        rules_beside_title(g, 188, 340, 403, 597, 660, st(0.8f, 2, HUD_CYAN, 1));
        // 7: value and unit.
        g.push_text(font, hud_whole(f.value), 650, 440, 210, 465, HUD_WARM_WHITE, 1, true, 3);
        const float down = g.keep_below(title);
        unit_after(g, font, f.running ? "SPM" : "RPM", 737, 432 + down, 36, 85);
        // 8-10: ruler, labels, accents.
        g.segment(363, 512, 637, 512, st(1, 3, HUD_CYAN, 1));
        for (int k = 0; k <= 6; ++k) {
            const float x = 363.0f + 274.0f * float(k) / 6.0f;
            g.segment(x, 510, x, 517, st(0.8f, 1.5f, HUD_CYAN, 1));
        }
        // Raised to the least size, the end labels hang from where their tops stand, growing down away
        // from the value above them.
        const float value_bottom =
            g.text_boxes.size() >= 2 ? std::max(g.text_boxes.end()[-1][3], g.text_boxes.end()[-2][3]) : 0.0f;
        const float px = g.least_text_size > 0.0f ? g.least_text_size / 9.0f : 1.0f;
        const float scale_baseline = std::max(523.0f + std::max(g.least_text_size - 25.0f, 0.0f),
                                              value_bottom + 2.0f * g.rim() + 5.0f * px + std::max(25.0f, g.least_text_size));
        push_scale_figure(g, font, "0", 348, scale_baseline, 45);
        push_scale_figure(g, font, apex_instruments::whole_number(F), 711, scale_baseline, 65);
        g.polyline({{317, 530}, {341, 553}, {370, 553}}, st(1.5f, 3.5f, HUD_ORANGE, 1));
        g.polyline({{683, 530}, {659, 553}, {630, 553}}, st(1.5f, 3.5f, HUD_ORANGE, 1));
    }
    // 11: revolution marker.
    if (shown) {
        const double r = f.revolutions && std::isfinite(*f.revolutions) && *f.revolutions >= 0.0 ? *f.revolutions : 0.0;
        const float phase = static_cast<float>(r - std::floor(r));
        const float deg = 140.0f + 360.0f * phase, a = deg * k_deg;
        const auto U = at(deg, 335, 290);
        const float t[2] = {-s * std::sin(a), s * std::cos(a)}, n[2] = {s * std::cos(a), s * std::sin(a)};
        const std::array<float, 2> p0{U[0] + 10 * t[0], U[1] + 10 * t[1]},
            p1{U[0] - 7 * t[0] + 6 * n[0], U[1] - 7 * t[1] + 6 * n[1]},
            p2{U[0] - 7 * t[0] - 6 * n[0], U[1] - 7 * t[1] - 6 * n[1]};
        g.polyline({p0, p1, p2, p0}, st(2.8f, 6, HUD_ORANGE, 1));
        g.dot(U[0], U[1], st(5.5f, 3, HUD_ORANGE, 1));
    }
}

void elevation_profile(HudGeometry& g, const HudFont& font, const ElevationProfileFrame& f) {
    // The frame stands a tenth in from its box's sides: the tall box reaches up beside the readouts
    // set either side of it, whose figures ran under its top corners.
    const auto in = [](float x) { return 500.0f + 0.9f * (x - 500.0f); };
    auto X = [&](float x) { return in(55.0f + 890.0f * std::clamp(x, 0.0f, 1.0f)); };
    float span = 194.0f;
    auto H = [&](float y) { return 24.0f + span * std::clamp(y, 0.0f, 1.0f); };
    const Stroke corner = st(1.8f, 5, HUD_ORANGE, 1);
    // The title starts clear after the top-left corner, raised or not, and the rule after it.
    g.push_text(font, "ELEVATION PROFILE", in(434), 79, 19, 350, HUD_CYAN, 1, false, 0);
    HudTextInk corner_end;
    corner_end.box = {in(48), 73, in(62) + 0.5f * std::max(corner.width, g.pixel()), 73};
    g.keep_after(corner_end, 4.0f * g.pixel());
    const Stroke rule = st(0.75f, 2, HUD_CYAN, 1);
    const float rule_from =
        g.last_text.box[2] + std::max(HudGeometry::word_space(g.last_text.box[3] - g.last_text.box[1]), g.text_room(rule.width));
    g.segment(std::max(in(454), rule_from), 73, in(945), 73, rule);
    // The top corners turn down half as far as the bottom ones turn up: a readout set just left of
    // the profile keeps its figures clear of the corner's casing.
    for (const auto& s : {std::array<float, 4>{62, 73, 48, 73}, {48, 73, 40, 81.5f}, {949, 73, 962, 73}, {962, 73, 970, 81.5f}})
        g.segment(in(s[0]), s[1], in(s[2]), s[3], corner);
    const std::string value = present(f.value) ? apex_instruments::whole_number(*f.value) : "--";
    g.push_text(font, value, 695, 255, 137, 640, HUD_WARM_WHITE, 1, true, 5);
    unit_after(g, font, f.value_unit, 777, 255, 39, 69);
    // The profile's top stands under the value's room.
    if (raised(g)) span = std::clamp(463.0f - value_bottom(g) - g.text_room(2.4f), 100.0f, 194.0f);
    const auto& pts = f.points;
    for (int L = 9; L >= 0; --L) {
        const float squash = 1.0f - 0.095f * float(L);
        const Stroke s = L == 0 ? st(2.4f, 7, HUD_ORANGE, 1) : st(0.8f, 2.6f, HUD_CYAN, 0.82f - 0.035f * float(L));
        for (std::size_t j = 1; j < pts.size(); ++j) {
            if (std::binary_search(f.gaps.begin(), f.gaps.end(), static_cast<std::uint32_t>(j))) continue;
            const auto& a = pts[j - 1];
            const auto& b = pts[j];
            if (!std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(b[0]) || !std::isfinite(b[1])) continue;
            g.segment(X(a[0]), 487 - H(a[1]) * squash, X(b[0]), 487 - H(b[1]) * squash, s);
        }
    }
    g.segment(X(0), 498, X(1), 498, st(1.3f, 4, HUD_CYAN, 1));
    for (int k = 0; k <= 8; ++k) {
        const float x = X(float(k) / 8.0f);
        g.segment(x, 494, x, 502, st(1.2f, 3, HUD_CYAN, 1));
    }
    g.segment(X(0), 498, in(72), 498, st(2.5f, 4.5f, HUD_ORANGE, 1));
    g.segment(in(928), 498, X(1), 498, st(2.5f, 4.5f, HUD_ORANGE, 1));
    if (pts.size() >= 2 && present(f.position)) {
        const float height = std::isfinite(f.position_height) ? f.position_height : 0.0f;
        const float x = X(*f.position), y = 487 - H(height);
        g.segment(x, y - 20, x, 510, st(1.5f, 5.5f, HUD_CYAN, 1));
        for (int i = 0; i < 32; ++i) {
            const float a0 = 6.2831853f * float(i) / 32.0f, a1 = 6.2831853f * float(i + 1) / 32.0f;
            g.segment(x + 5.5f * std::cos(a0), y + 5.5f * std::sin(a0), x + 5.5f * std::cos(a1), y + 5.5f * std::sin(a1),
                      st(2.8f, 6, HUD_ORANGE, 1));
        }
        g.dot(x, y, st(5, 2, HUD_WARM_WHITE, 1));
        g.segment(x - 6, 498, x + 6, 498, st(2.8f, 5, HUD_ORANGE, 1));
    }
    const std::string left = f.distance_labels.empty() ? "--" : f.distance_labels[0];
    const std::string right = f.distance_labels.size() < 5 ? "--" : f.distance_labels[4];
    // The distance ends hang under the axis's room, raised or not, and the bottom rule and corners
    // stand under theirs.
    const auto labels = [&] {
        float bottom = 0.0f;
        for (const auto& [text, x] : {std::pair{left, in(220)}, std::pair{right, in(944)}}) {
            g.push_text(font, text + " " + f.distance_unit, x, 550, 28, 170, HUD_WARM_WHITE, 1, false, 0);
            if (raised(g)) lower_last_text(g, 502.0f + g.text_room(1.3f) - g.last_text.box[1]);
            bottom = std::max(bottom, g.last_text.box[3]);
        }
        return bottom;
    };
    // Laid out once to place the bottom rule by, then drawn last.
    const std::size_t drawn = g.instances.size(), boxes = g.text_boxes.size();
    const HudTextInk value_ink = g.last_text;
    const float labels_bottom = labels();
    g.instances.resize(drawn), g.text_boxes.resize(boxes), g.last_text = value_ink;
    const Stroke bottom_rule = st(0.7f, 1.5f, HUD_CYAN, 0.75f);
    const float dy = !raised(g) ? 0.0f
                                : std::min(std::max({0.0f, labels_bottom + g.text_room(corner.width) - 561.0f,
                                                     labels_bottom + g.text_room(bottom_rule.width) - 578.0f}),
                                           62.0f);
    const float y = 578.0f + dy;
    for (const auto& s : {std::array<float, 4>{62, 578, 48, 578}, {48, 578, 32, 561}, {949, 578, 962, 578}, {962, 578, 978, 561}})
        g.segment(in(s[0]), s[1] + dy, in(s[2]), s[3] + dy, corner);
    g.segment(in(65), y, in(945), y, bottom_rule);
    labels();
}

void anime_instrument(HudGeometry& g, const HudFont& font, const AnimeInstrumentFrame& f) {
    std::visit(
        [&](const auto& frame) {
            using T = std::decay_t<decltype(frame)>;
            if constexpr (std::is_same_v<T, ElevationProfileFrame>)
                elevation_profile(g, font, frame);
            else if constexpr (std::is_same_v<T, PowerFrame>)
                power(g, font, frame);
            else if constexpr (std::is_same_v<T, HeartRateFrame>)
                heart_rate(g, font, frame);
            else
                cadence(g, font, frame);
        },
        f);
}

void anime_instrument_within(HudGeometry& g, const HudFont& font, const AnimeInstrumentFrame& f, float height) {
    // Two canvas units (a fifth of a pixel on the smallest files) of slack: a raised title's
    // rim may touch the edge.
    constexpr float slack = 2.0f;
    const auto inside = [&] {
        return std::all_of(g.text_boxes.begin(), g.text_boxes.end(), [&](const std::array<float, 4>& b) {
            return b[0] >= -slack && b[1] >= -slack && b[2] <= k_hud_canvas_width + slack && b[3] <= height + slack;
        });
    };
    const float asked = g.least_text_size;
    for (float least = asked;; least *= 0.96f) {
        g.instances.clear();
        g.text_boxes.clear();
        g.least_text_size = least;
        anime_instrument(g, font, f);
        if (!(asked > 0.0f) || least * 0.96f < 0.5f * asked || inside()) return;
    }
}

}  // namespace kelvo::holographic

#pragma once
// The holographic heads-up looks as lists of 64-byte instances (segments, arcs, distance-field
// glyphs, chevrons, triangles and energy cells) in design pixels, y down; one instanced pass
// draws them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "kelvo/instruments/font_atlas.h"
#include "kelvo/instruments/hud_frames.h"

namespace kelvo::holographic {

using Rgb = std::array<float, 3>;
inline constexpr Rgb HUD_CYAN{0.015f, 0.77f, 1.0f};
inline constexpr Rgb HUD_ORANGE{1.0f, 0.43f, 0.025f};
inline constexpr Rgb HUD_WARM_WHITE{1.0f, 0.94f, 0.69f};
inline constexpr Rgb HUD_CORE_WHITE{1.0f, 0.94f, 0.65f};

enum class HudPrimitiveKind : std::uint8_t { Segment = 0, Glyph = 1, Chevron = 2, Triangle = 3, EnergyCell = 4, Arc = 5 };

struct HudInstance {
    std::array<float, 4> bounds{};    // segment: two end points; else x0, y0, x1, y1
    std::array<float, 4> style{};     // width (cell: slant), glow, kind, fade flag
    std::array<float, 4> color{};     // straight rgb, alpha
    std::array<float, 4> atlas_uv{};  // glyph rectangle, or arc start and end in radians
};
static_assert(sizeof(HudInstance) == 64);

// What text layout reads from the atlas.
struct HudFont {
    const std::unordered_map<char32_t, instruments::GlyphInfo>* glyphs = nullptr;
    float sdf_range_px = 0.0f;
};

struct Stroke {
    float width = 1.0f, glow = 0.0f;
    Rgb color = HUD_CYAN;
    float alpha = 1.0f;
    bool fade = false;
};

// Both looks are laid out this many units wide, y down; texts stay within it.
inline constexpr float k_hud_canvas_width = 1000.0f;
// The corridor's canvas is this many units tall.
inline constexpr float k_corridor_canvas_height = 714.0f;
// The font atlas's padding round each glyph, in atlas pixels: the letters' ink lies this far
// inside their quads.
inline constexpr std::uint32_t k_hud_font_padding_px = 14;

// Where the last text pushed lies: its instances (rim copies included) and its letters' ink box.
struct HudTextInk {
    std::size_t first = 0, end = 0;
    std::array<float, 4> box{};    // x0, y0, x1, y1
    std::array<float, 2> quads{};  // left and right of its letters' quads
    std::array<float, 2> outline{};  // how far inside box its letters' outlines lie, across and down
};

// The pixels of the picture drawn for, in canvas units: `pixel` wide, one corner at `origin`.
struct HudPixelGrid {
    std::array<float, 2> origin{};
    float pixel = 0.0f;  // 0: unknown
};

struct HudGeometry {
    std::vector<HudInstance> instances;
    HudTextInk last_text;
    // The letters' ink of every text pushed.
    std::vector<std::array<float, 4>> text_boxes;
    // No text is drawn with digits lower than this, in canvas units: an instrument drawn small
    // keeps its titles and units readable. Its room grows with it.
    float least_text_size = 0.0f;
    // No dark rim under the letters is narrower than this, in canvas units (0: in proportion alone).
    float least_rim = 0.0f;
    // Nor, under an instrument's orange scale figures, than this.
    float figure_rim = 0.0f;
    // The picture's pixels, where known: a small text whose letters have to keep their corners
    // square is laid on them.
    HudPixelGrid pixel_grid;
    HudGeometry() { instances.reserve(2048); }

    void segment(float x0, float y0, float x1, float y1, const Stroke& s);
    void dot(float x, float y, const Stroke& s) { segment(x, y, x, y, s); }
    void polyline(std::initializer_list<std::array<float, 2>> points, const Stroke& s);
    void arc(float cx, float cy, float rx, float ry, float start_rad, float end_rad, const Stroke& s);
    void shape(HudPrimitiveKind kind, std::array<float, 4> bounds, float width, float glow, const Stroke& s);
    // Right-aligned at the anchor on the baseline; `size` is the digit height. Returns how far the
    // text was moved sideways to keep it inside the canvas.
    // `least` raises the text further than the least size, where its letters need more pixels.
    float push_text(const HudFont& font, std::string_view text, float anchor_x, float anchor_y, float size, float max_width,
                    Rgb color, float alpha, bool tabular, std::uint32_t min_cells, float least = 0.0f);
    // Moves the glyphs from `first` on back inside the canvas's width when their ink, `inset`
    // inside their quads, runs past a side.
    float keep_inside_canvas(std::size_t first, float inset);
    // Lays dark copies of the text instances from `first` on under them: a dark rim a pixel and
    // more wide, at every size, that sets pale letters off bright footage.
    void outline_text(std::size_t first);
    // Moves the last text pushed right until its letters stand `space` after those of `before`
    // (a unit after its value); returns how far it moved.
    float keep_after(const HudTextInk& before, float space);
    // Moves the last text pushed down until its letters and rim stand clear below those of `above`
    // (a value under its title); returns how far it moved.
    float keep_below(const HudTextInk& above);
    // A word's space after a text whose letters stand `height` tall.
    [[nodiscard]] static float word_space(float height) { return 0.5f * height; }
    // The width of the dark rim laid under the letters, in canvas units (0 without a least size).
    [[nodiscard]] float rim() const {
        return least_text_size > 0.0f ? std::max(1.75f * least_text_size / 9.0f, least_rim) : 0.0f;
    }
    // How far a text's rim keeps from the middle of a line `width` wide: the line's half (never
    // under a pixel) and its dark casing, then 4 px (at 1080 lines) of clear picture.
    [[nodiscard]] float frame_clearance(float width) const {
        const float px = least_text_size > 0.0f ? least_text_size / 9.0f : 1.0f;
        return 0.5f * std::max(width, px) + rim() + 4.0f * px;
    }
    // How far a text's letters keep from the middle of a line `width` wide: their rim, the line's
    // clearance, and a pixel for each soft edge.
    [[nodiscard]] float text_room(float width) const { return frame_clearance(width) + rim() + 2.0f * pixel(); }
    // A pixel at the size drawn, in canvas units.
    [[nodiscard]] float pixel() const { return least_text_size > 0.0f ? least_text_size / 9.0f : 1.0f; }
    // Whether a text's letters stand within `text_room(width)` of the line a-b.
    [[nodiscard]] static bool near_line(const std::array<float, 4>& letters, std::array<float, 2> a, std::array<float, 2> b,
                                        float room);
    // Cuts every line and arc back where it would pass through a text's letters or their rim, a few
    // pixels clear: a raised text never has a rule or a frame drawn through it.
    void knock_out_texts();
    // Lays a dark copy of every line and arc a viewer reads, the texts' rim wider each side and
    // without glow, under all the instrument, and draws those lines at least a pixel wide and
    // nearly opaque: pale line work holds over snow as over a dark road. Before knock_out_texts,
    // which cuts the copies back from the texts (their halo included) as it cuts the lines.
    void case_lines();
    // Lays the last text pushed (its rim with it) on the pixel grid: its letters' left and
    // baseline on pixel edges, its capitals a whole number of pixels tall. Laid between pixels,
    // a stem and a cap top at 7-9 px drew half-lit, and a B's square corners as round as an 8's.
    void snap_last_text();
    // Centres the instances appended since `mark` on x = 500.
    void center_range(std::size_t mark);
};

// No decimals of max(value, 0), ties to even; "--" when absent or not finite.
std::string hud_whole(std::optional<float> value);

void flight_corridor(HudGeometry& g, const HudFont& font, const FlightCorridorFrame& f);

void heart_rate(HudGeometry& g, const HudFont& font, const HeartRateFrame& f);
void cadence(HudGeometry& g, const HudFont& font, const CadenceFrame& f);
void elevation_profile(HudGeometry& g, const HudFont& font, const ElevationProfileFrame& f);
void anime_instrument(HudGeometry& g, const HudFont& font, const AnimeInstrumentFrame& f);
// anime_instrument at the least text size `g` asks for, or, where a text raised that far would
// stand past the canvas (`height` tall) and lose letters, the largest a 4% step below it at
// which every text lies inside (down to half the size asked).
void anime_instrument_within(HudGeometry& g, const HudFont& font, const AnimeInstrumentFrame& f, float height);
void power(HudGeometry& g, const HudFont& font, const PowerFrame& f);

}  // namespace kelvo::holographic

#pragma once
// The one drawing interface every 2-D overlay routine is written against. PreviewFrame and
// ExportFrame implement it over Cairo; RecordingFrame keeps the operations for tests.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "compositor/drawing/geometry.h"
#include "compositor/drawing/path.h"

namespace corvanta::compositor::drawing {

enum class LineCap : std::uint8_t { Butt, Square, Round };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

struct Stroke {
    Stroke() = default;
    Stroke(Rgba c, float w, LineCap line_cap = LineCap::Butt, LineJoin line_join = LineJoin::Miter)
        : colour(c), width(w), cap(line_cap), join(line_join) {}

    Rgba colour;
    float width = 1.0f;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    std::vector<float> dash;  // empty = solid
    float dash_offset = 0.0f;
    bool operator==(const Stroke&) const = default;
};

enum class GenericFamily : std::uint8_t { Serif, SansSerif, Cursive, Fantasy, Monospace };

enum class FontWeight : std::uint16_t {
    Thin = 100,
    ExtraLight = 200,
    Light = 300,
    Normal = 400,
    Medium = 500,
    SemiBold = 600,
    Bold = 700,
    ExtraBold = 800,
    Black = 900,
};

enum class FontStyle : std::uint8_t { Normal, Italic, Oblique };

struct Font {
    // A named family must stay alive for the draw call; configured names come from
    // font_discovery::static_family_name, which keeps them for the whole run.
    std::variant<GenericFamily, std::string_view> family = GenericFamily::SansSerif;
    FontWeight weight = FontWeight::Normal;
    FontStyle style = FontStyle::Normal;
    bool operator==(const Font&) const = default;

    static Font named(std::string_view family, FontWeight weight = FontWeight::Normal) {
        return Font{family, weight, FontStyle::Normal};
    }
};

// Default behaves as Left for left-to-right text.
enum class HAlign : std::uint8_t { Default, Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Center, Bottom };

struct TextRun {
    std::string content;  // UTF-8
    PointF position;      // the anchor; its meaning follows the alignments
    Rgba colour{1, 1, 1, 1};
    float size = 16.0f;        // px
    float line_height = 1.2f;  // relative to size
    Font font;
    HAlign h_align = HAlign::Left;
    VAlign v_align = VAlign::Top;
    float max_width = std::numeric_limits<float>::infinity();  // runs never wrap
    // Room added after every letter but the last, px (spaced capitals); the font's own advances
    // and kerning set the letters, this only widens them apart.
    float tracking = 0.0f;
    // Digits of one width (the font's tabular figures), so a changing value keeps its place.
    bool tabular = false;
    // px the letters' strokes are widened by (half on either side), the run's colour kept even
    // where it is translucent; 0 draws the letters as the font has them.
    float embolden = 0.0f;
    bool operator==(const TextRun&) const = default;
};

enum class PixelFormat : std::uint8_t {
    Bgra8Premultiplied,  // Cairo's ARGB32 in memory on little-endian machines
    Rgba8Premultiplied,
    Rgba8Straight,
};

// Borrowed pixels; stride in bytes.
struct ImageRef {
    const std::uint8_t* data = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t stride = 0;
    PixelFormat format = PixelFormat::Rgba8Straight;
};

enum class ImageFilter : std::uint8_t { Nearest, Linear };

struct ImageOptions {
    float opacity = 1.0f;
    float rotation_rad = 0.0f;            // about the centre of the destination rectangle
    std::array<float, 4> corner_radii{};  // top-left, top-right, bottom-right, bottom-left
    ImageFilter filter = ImageFilter::Linear;
    bool operator==(const ImageOptions&) const = default;
};

class DrawTarget {
public:
    virtual ~DrawTarget() = default;
    [[nodiscard]] virtual SizeF size() const = 0;
    // Paints the inside of the path by the non-zero winding rule.
    virtual void fill(const Path& path, const Rgba& colour) = 0;
    virtual void stroke(const Path& path, const Stroke& stroke) = 0;
    virtual void fill_text(const TextRun& run) = 0;
    // Lays the run out exactly as fill_text and strokes every glyph outline; paints no fill.
    virtual void stroke_text_outlines(const TextRun& run, const Stroke& stroke) = 0;
    virtual void draw_image(const ImageRef& image, const RectF& dst, const ImageOptions& options) = 0;
    // What follows until underlay(false) lies under the element's ink (its casing): a hint for
    // targets that sort what they are given; drawing targets ignore it.
    virtual void underlay(bool /*on*/) {}
    // Whether what is drawn ends up as pixels someone looks at (a frame), not only as operations
    // kept (a recording): only pixels need an element's casing.
    [[nodiscard]] virtual bool shows_pixels() const { return false; }
};

}  // namespace corvanta::compositor::drawing

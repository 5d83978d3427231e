#pragma once
// A signed-distance font atlas: every requested character rasterised at one glyph size, turned
// into a padded distance field, packed into shelves and uploaded as one R16F texture.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tl/expected.hpp>
#include <unordered_map>
#include <vector>

#include "gpu/resources.h"

namespace kelvo::instruments {

struct FontAtlasConfig {
    std::string chars;  // UTF-8, in order; duplicates allowed
    std::vector<std::uint8_t> font_bytes;
    float px_size = 256.0f;
    float sdf_range_px = 8.0f;
    std::uint32_t padding_px = 10;
    std::uint32_t atlas_width = 2048;
};

struct GlyphInfo {
    std::array<float, 2> uv_min{0, 0};
    std::array<float, 2> uv_max{0, 0};
    std::array<std::uint32_t, 2> size{0, 0};
    float advance = 0.0f;
    // Top-left of the padded bitmap from the pen on the baseline, y down.
    std::array<float, 2> offset{0, 0};
    bool operator==(const GlyphInfo&) const = default;
};

struct FontAtlasError {
    enum class Kind { FontParse, GlyphTooLarge, GpuLimit, Gpu };
    Kind kind = Kind::FontParse;
    std::string detail;  // parser or GL text
    std::uint32_t height = 0, limit = 0;
    [[nodiscard]] std::string to_string() const;
};

// Shelf packing.
struct PackItem {
    std::uint32_t id = 0, width = 0, height = 0;
};
struct PackedRect {
    std::uint32_t id = 0, x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PackedRect&) const = default;
};
struct ShelfPacking {
    std::vector<PackedRect> rects;
    std::uint32_t width = 1, height = 1;
};
// Nothing when an item is wider than the atlas width.
std::optional<ShelfPacking> pack_shelves(std::vector<PackItem> items, std::uint32_t atlas_width);

// An 8-bit coverage bitmap with the rasteriser's metrics (ymin is the bottom edge, y up).
struct CoverageBitmap {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // row-major
    std::int32_t xmin = 0, ymin = 0;
    float advance = 0.0f;
};

// A font opened once for rasterising at one pixel size.
class GlyphRasterizer {
public:
    static tl::expected<GlyphRasterizer, std::string> open(std::span<const std::uint8_t> bytes, float px_size);
    GlyphRasterizer(GlyphRasterizer&&) noexcept;
    GlyphRasterizer& operator=(GlyphRasterizer&&) noexcept;
    ~GlyphRasterizer();

    // A character the font lacks gets its missing-glyph shape.
    [[nodiscard]] tl::expected<CoverageBitmap, std::string> rasterize(char32_t ch) const;
    // px_size x (ascent - descent + gap) / units per em, or 1.2 x px_size without line metrics.
    [[nodiscard]] float line_height() const;

private:
    struct Face;
    explicit GlyphRasterizer(std::unique_ptr<Face> face);
    std::unique_ptr<Face> face_;
};

// Field value of a signed distance in pixels (negative inside), as a half float.
std::uint16_t encode_distance(float distance, float range_px);
// The padded distance field of a coverage bitmap: (w + 2p) x (h + 2p) half floats. The squared
// distances come from an exact separable transform limited to the search window, so they equal
// the nearest-opposite-pixel search over that window. Panics when range_px <= 0.
std::vector<std::uint16_t> coverage_to_sdf(const CoverageBitmap& bitmap, std::uint32_t padding_px, float range_px);

// The atlas on the CPU, before upload.
struct FontAtlasImage {
    std::vector<std::uint16_t> pixels;  // width x height half floats
    std::uint32_t width = 1, height = 1;
    std::unordered_map<char32_t, GlyphInfo> glyphs;
    float line_height = 0.0f;
    float sdf_range_px = 0.0f;
    float px_size = 0.0f;
};
// Glyphs are rasterised and converted in parallel.
tl::expected<FontAtlasImage, FontAtlasError> build_font_atlas_image(const FontAtlasConfig& config);

struct FontAtlas {
    std::shared_ptr<const corvanta::gpu::Texture> texture;
    std::shared_ptr<const corvanta::gpu::Sampler> sampler;
    std::unordered_map<char32_t, GlyphInfo> glyphs;
    std::uint32_t width = 1, height = 1;
    float line_height = 0.0f;
    float sdf_range_px = 0.0f;
    float px_size = 0.0f;

    // Builds and uploads; needs a current GL context.
    static tl::expected<FontAtlas, FontAtlasError> create(const FontAtlasConfig& config);
    // Uploads a built image; an atlas beyond `max_texture_size` on either side is refused.
    static tl::expected<FontAtlas, FontAtlasError> upload(FontAtlasImage image, std::uint32_t max_texture_size);
};

}  // namespace kelvo::instruments

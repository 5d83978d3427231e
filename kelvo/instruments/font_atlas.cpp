/*
 * Turns font bytes and a list of characters into a signed-distance atlas and its GPU texture.
 * FontAtlas::create runs the whole path: build_font_atlas_image does the CPU work, then upload
 * checks the size and makes the texture and sampler. Inside the build, GlyphRasterizer yields
 * coverage bitmaps one after another, pack_shelves assigns places, coverage_to_sdf fills the
 * fields in parallel, and the results are copied into one image. Records, pack items and placed
 * rectangles are tied together by the record's index, carried as the item id. Failures travel back
 * as expected values, except a non-positive distance range, which panics.
 */
#include "kelvo/instruments/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <ft2build.h>
#include <limits>

#include "core/half_float.h"
#include FT_FREETYPE_H
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <tbb/parallel_for.h>

#include "core/panic.h"
#include "core/text_helpers.h"
#include "core/utf8_scalars.h"
#include "gpu/binding.h"
#include "kelvo/text/area_lights.h"

namespace kelvo::instruments {
namespace {

// FT_Error_String returns null when FreeType was built without its message table, so the bare
// number is the fallback.
std::string freetype_text(FT_Error e) {
    if (const char* s = FT_Error_String(e)) return s;
    return "FreeType error " + std::to_string(e);
}

std::vector<char32_t> scalars(std::string_view text) { return corvanta::utf8_scalars(text); }

// Smallest power of two that is at least v: 0 and 1 give 1, 300 gives 512. The cap at 2^31 stops
// the shift from overflowing to zero and looping forever.
std::uint32_t next_pow2(std::uint32_t v) {
    std::uint32_t p = 1;
    while (p < v && p < (1u << 31)) p <<= 1;
    return p;
}

}  // namespace

// For GpuLimit, detail names the side and the height member holds that side's size, even when the
// side is the width: "atlas width 4096 exceeds the GPU limit 2048".
std::string FontAtlasError::to_string() const {
    switch (kind) {
        case Kind::FontParse: return "font parse failed: " + detail;
        case Kind::GlyphTooLarge: return "glyph too large for atlas width";
        case Kind::GpuLimit: return fmt::format("atlas {} {} exceeds the GPU limit {}", detail, height, limit);
        case Kind::Gpu: return "font atlas upload failed: " + detail;
    }
    return detail;
}

// Fills rows left to right after sorting tallest first, so the first item of a shelf sets its
// height. With width 128 and items 80x20, 50x10 and 30x10, the second would end at 130 and opens a
// shelf at y 20, the third lands at (50, 20), and the used 80x30 area is rounded up to 128x32.
std::optional<ShelfPacking> pack_shelves(std::vector<PackItem> items, std::uint32_t atlas_width) {
    for (const auto& it : items)
        if (it.width > atlas_width) return std::nullopt;
    ShelfPacking out;
    if (items.empty()) return out;
    // Wider items go first among equal heights. Full ties keep their input order, so the same
    // characters give the same layout.
    std::stable_sort(items.begin(), items.end(), [](const PackItem& a, const PackItem& b) {
        return a.height != b.height ? a.height > b.height : a.width > b.width;
    });
    // 64-bit sums keep the wrap test and the running height from overflowing before clamp32
    // narrows them.
    std::uint64_t x = 0, y = 0, row = 0, right = 0;
    for (const auto& it : items) {
        if (x + it.width > atlas_width) {
            y += row;
            x = 0;
            row = it.height;
        } else {
            row = std::max<std::uint64_t>(row, it.height);
        }
        out.rects.push_back({it.id, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), it.width, it.height});
        x += it.width;
        right = std::max(right, x);
    }
    const auto clamp32 = [](std::uint64_t v) {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, std::numeric_limits<std::uint32_t>::max()));
    };
    // The floor of 1 keeps both sides non-zero, as it does when the items have no area.
    out.width = next_pow2(std::max(clamp32(right), 1u));
    out.height = next_pow2(std::max(clamp32(y + row), 1u));
    return out;
}

// Owns the FreeType handles together with the font bytes. The face is released before its library,
// and the bytes go last because members are destroyed after the destructor body. Null checks let a
// half-opened Face be dropped at any step of open.
struct GlyphRasterizer::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<std::uint8_t> bytes;  // FreeType reads from these for the face's lifetime
    float px_size = 0.0f;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

GlyphRasterizer::GlyphRasterizer(std::unique_ptr<Face> face) : face_(std::move(face)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete Face to
// delete it, and the header only declares that type.
GlyphRasterizer::GlyphRasterizer(GlyphRasterizer&&) noexcept = default;
GlyphRasterizer& GlyphRasterizer::operator=(GlyphRasterizer&&) noexcept = default;
GlyphRasterizer::~GlyphRasterizer() = default;

// Copies the bytes, so the caller's buffer may go away afterwards. Every early return frees what
// was opened so far through ~Face.
tl::expected<GlyphRasterizer, std::string> GlyphRasterizer::open(std::span<const std::uint8_t> bytes, float px_size) {
    auto f = std::make_unique<Face>();
    f->bytes.assign(bytes.begin(), bytes.end());
    f->px_size = px_size;
    if (const FT_Error e = FT_Init_FreeType(&f->library)) return tl::unexpected(freetype_text(e));
    // FreeType keeps this pointer and makes no copy. It stays valid when the rasterizer moves,
    // since only the unique_ptr changes hands.
    if (const FT_Error e = FT_New_Memory_Face(f->library, f->bytes.data(), static_cast<FT_Long>(f->bytes.size()), 0, &f->face)) {
        f->face = nullptr;
        return tl::unexpected(freetype_text(e));
    }
    // The negated comparison also rejects NaN, which would pass a plain px_size <= 0 test.
    if (!(px_size > 0.0f) || !std::isfinite(px_size)) return tl::unexpected(fmt::format("invalid glyph size {}", px_size));
    // One point is one pixel at 72 dpi, so fractional sizes are kept.
    const auto size26 = static_cast<FT_F26Dot6>(std::lround(static_cast<double>(px_size) * 64.0));
    // Sizes are in 1/64 units, so 10.5 px becomes 672. A zero width means the same as the height.
    if (const FT_Error e = FT_Set_Char_Size(f->face, 0, size26, 72, 72)) return tl::unexpected(freetype_text(e));
    return GlyphRasterizer(std::move(f));
}

// Loads into the face's single glyph slot, which the next load overwrites, so the pixels are
// copied out. Although const, it changes the shared face and must not run on two threads at once
// for one rasterizer.
tl::expected<CoverageBitmap, std::string> GlyphRasterizer::rasterize(char32_t ch) const {
    FT_Face face = face_->face;
    const FT_UInt index = FT_Get_Char_Index(face, ch);  // 0: the missing-glyph shape
    if (const FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING))
        return tl::unexpected(freetype_text(e));
    const FT_GlyphSlot g = face->glyph;
    if (g->format != FT_GLYPH_FORMAT_BITMAP && g->bitmap.rows != 0) return tl::unexpected(std::string("glyph did not render"));
    CoverageBitmap out;
    // linearHoriAdvance is 16.16 fixed point: 98304 becomes 1.5 pixels. It is not rounded to whole
    // pixels.
    out.advance = static_cast<float>(g->linearHoriAdvance) / 65536.0f;
    out.xmin = g->bitmap_left;
    // bitmap_top counts upward from the baseline to the top edge, so 7 with 10 rows gives a bottom
    // at -3.
    out.ymin = g->bitmap_top - static_cast<std::int32_t>(g->bitmap.rows);
    const FT_Bitmap& b = g->bitmap;
    // Blank glyphs such as a space succeed here with an advance but no pixels.
    if (b.width == 0 || b.rows == 0) return out;
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return tl::unexpected(std::string("glyph bitmap is not 8-bit coverage"));
    out.width = b.width;
    out.height = b.rows;
    out.pixels.resize(std::size_t(out.width) * out.height);
    for (std::uint32_t row = 0; row < out.height; ++row) {
        // The pitch can be larger than the width because of row padding, so rows are copied singly
        // to give a tightly packed result.
        const std::uint8_t* src = b.buffer + static_cast<std::ptrdiff_t>(row) * b.pitch;
        std::copy_n(src, out.width, out.pixels.begin() + std::ptrdiff_t(row) * out.width);
    }
    return out;
}

// Works from design units instead of FreeType's scaled metrics, which are rounded to pixels. A
// height of 1200 on a 1000-unit em at 256 px gives 307.2.
float GlyphRasterizer::line_height() const {
    const FT_Face f = face_->face;
    if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0 || f->height <= 0) return 1.2f * face_->px_size;
    return face_->px_size * static_cast<float>(f->height) / static_cast<float>(f->units_per_EM);
}

// Maps the edge to 0.5, full depth inside to 1 and full distance outside to 0. With a range of 8,
// a distance of -4 gives 0.75. The range must be positive, since it divides.
std::uint16_t encode_distance(float distance, float range_px) {
    const float v = std::clamp(0.5f - 0.5f * std::clamp(distance / range_px, -1.0f, 1.0f), 0.0f, 1.0f);
    return corvanta::float_to_half(v);
}

// Each pixel gets the distance to the nearest pixel of the other class, measured between pixel
// centres. Pixels on either side of an edge are therefore at -1 and +1, never 0: with a range of 8
// they encode to 0.5625 and 0.4375.
std::vector<std::uint16_t> coverage_to_sdf(const CoverageBitmap& bitmap, std::uint32_t padding_px, float range_px) {
    const std::int64_t p = padding_px;
    const std::int64_t W = bitmap.width + 2 * p, H = bitmap.height + 2 * p;
    // The padding starts as outside, which gives the field room to fall off around the shape.
    // Coverage of 128 or more counts as inside.
    std::vector<std::uint8_t> inside(std::size_t(W * H), 0);
    for (std::int64_t y = 0; y < bitmap.height; ++y)
        for (std::int64_t x = 0; x < bitmap.width; ++x)
            inside[std::size_t((y + p) * W + x + p)] = bitmap.pixels[std::size_t(y * bitmap.width + x)] >= 128 ? 1 : 0;
    if (!(range_px > 0.0f)) corvanta::panic("assertion failed: sdf_range_px > 0.0");

    // The search reaches one pixel past the rounded-up range: 8 gives 9. The cap keeps the
    // conversion to an integer defined for huge ranges.
    const double ceil_r = std::ceil(static_cast<double>(range_px)) + 1.0;
    const std::int64_t R = ceil_r >= double(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                                      : static_cast<std::int64_t>(ceil_r);
    // Squared distance used when no opposite pixel is near. It lies beyond the range, so
    // encode_distance clamps it to 0 or 1.
    const float start = (range_px + 1.0f) * (range_px + 1.0f);

    // Per column and class: the vertical distance to the nearest pixel of that class, or
    // "none" (above R, outside the window) — exact and cheap since only |dy| <= R matters.
    const std::int64_t none = R + 1;
    std::vector<std::int64_t> to_in(std::size_t(W * H)), to_out(std::size_t(W * H));
    for (std::int64_t x = 0; x < W; ++x) {
        std::int64_t last_in = -1, last_out = -1;
        // The downward pass knows the nearest pixels at or above y, and the upward pass adds those
        // below. For a column 0 1 0 0, to_in goes from none 0 1 2 to 1 0 1 2.
        for (std::int64_t y = 0; y < H; ++y) {
            const std::size_t i = std::size_t(y * W + x);
            (inside[i] ? last_in : last_out) = y;
            to_in[i] = last_in < 0 ? none : std::min(none, y - last_in);
            to_out[i] = last_out < 0 ? none : std::min(none, y - last_out);
        }
        last_in = last_out = -1;
        for (std::int64_t y = H - 1; y >= 0; --y) {
            const std::size_t i = std::size_t(y * W + x);
            (inside[i] ? last_in : last_out) = y;
            if (last_in >= 0) to_in[i] = std::min(to_in[i], std::min(none, last_in - y));
            if (last_out >= 0) to_out[i] = std::min(to_out[i], std::min(none, last_out - y));
        }
    }

    std::vector<std::uint16_t> field(std::size_t(W * H));
    for (std::int64_t y = 0; y < H; ++y) {
        for (std::int64_t x = 0; x < W; ++x) {
            const bool in = inside[std::size_t(y * W + x)] != 0;
            const auto& other = in ? to_out : to_in;
            std::int64_t best = std::numeric_limits<std::int64_t>::max();
            const std::int64_t x0 = std::max<std::int64_t>(0, x - R), x1 = std::min<std::int64_t>(W - 1, x + R);
            for (std::int64_t cx = x0; cx <= x1; ++cx) {
                // The smallest vertical distance is the best this column can offer, so one lookup
                // replaces a scan over its rows.
                const std::int64_t dy = other[std::size_t(y * W + cx)];
                if (dy > R) continue;
                const std::int64_t dx = cx - x;
                best = std::min(best, dx * dx + dy * dy);
            }
            float b = start;
            // An opposite pixel 3 across and 4 down gives 25, a distance of 5. Diagonal finds
            // beyond the start value are cut to it.
            if (best != std::numeric_limits<std::int64_t>::max()) b = std::min(b, static_cast<float>(best));
            const float d = std::sqrt(b);
            field[std::size_t(y * W + x)] = encode_distance(in ? -d : d, range_px);
        }
    }
    return field;
}

// Rejects a glyph that is too wide before the costly field step. An empty character list still
// succeeds with a 1x1 image and no glyphs.
tl::expected<FontAtlasImage, FontAtlasError> build_font_atlas_image(const FontAtlasConfig& config) {
    auto parse_error = [](std::string text) {
        return tl::unexpected(FontAtlasError{FontAtlasError::Kind::FontParse, std::move(text)});
    };
    auto raster = GlyphRasterizer::open(config.font_bytes, config.px_size);
    if (!raster) return parse_error(raster.error());

    struct Record {
        char32_t ch = 0;
        CoverageBitmap coverage;
        std::vector<std::uint16_t> field;
        std::uint32_t width = 0, height = 0;
        float advance = 0.0f;
        std::array<float, 2> offset{0, 0};
    };
    std::vector<Record> records;
    // FreeType faces are not shared between threads: rasterise here, convert in parallel.
    for (char32_t ch : scalars(config.chars)) {
        auto cov = raster->rasterize(ch);
        if (!cov) return parse_error(cov.error());
        Record r;
        r.ch = ch;
        r.advance = cov->advance;
        // Turns the y-up metrics into a y-down offset: a bottom at -3 and a height of 10 put the
        // top at -7.
        const float top = -static_cast<float>(cov->ymin + static_cast<std::int32_t>(cov->height));
        // Blank glyphs keep zero width and height, which excludes them from packing and field
        // conversion, but they still get an entry with their advance.
        if (cov->width == 0 || cov->height == 0) {
            r.offset = {static_cast<float>(cov->xmin), top};
        } else {
            const auto pad = static_cast<float>(config.padding_px);
            // The corner moves out by the padding, so the visible shape stays where the unpadded
            // bitmap would have put it.
            r.offset = {static_cast<float>(cov->xmin) - pad, top - pad};
            r.width = cov->width + 2 * config.padding_px;
            r.height = cov->height + 2 * config.padding_px;
            r.coverage = std::move(*cov);
        }
        records.push_back(std::move(r));
    }
    // Too wide is known before any field is computed.
    std::vector<PackItem> items;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].width && records[i].height)
            items.push_back({static_cast<std::uint32_t>(i), records[i].width, records[i].height});
    auto packing = pack_shelves(items, config.atlas_width);
    if (!packing) return tl::unexpected(FontAtlasError{FontAtlasError::Kind::GlyphTooLarge, {}});

    // Each task touches only its own record and the vector is not resized meanwhile, so no lock is
    // needed.
    tbb::parallel_for(std::size_t(0), records.size(), [&](std::size_t i) {
        auto& r = records[i];
        if (r.width) r.field = coverage_to_sdf(r.coverage, config.padding_px, config.sdf_range_px);
    });

    FontAtlasImage out;
    out.width = packing->width;
    out.height = packing->height;
    // Zero is also half-float 0.0, the value for far outside, so gaps between glyphs read as
    // empty.
    out.pixels.assign(std::size_t(out.width) * out.height, 0);
    out.line_height = raster->line_height();
    out.sdf_range_px = config.sdf_range_px;
    out.px_size = config.px_size;
    std::vector<std::optional<PackedRect>> placed(records.size());
    for (const auto& rect : packing->rects) {
        placed[rect.id] = rect;
        const auto& field = records[rect.id].field;
        for (std::uint32_t row = 0; row < rect.height; ++row)
            std::copy_n(field.begin() + std::ptrdiff_t(row) * rect.width, rect.width,
                        out.pixels.begin() + std::ptrdiff_t(rect.y + row) * out.width + rect.x);
    }
    const auto W = static_cast<float>(out.width), H = static_cast<float>(out.height);
    for (std::size_t i = 0; i < records.size(); ++i) {
        GlyphInfo g;
        g.advance = records[i].advance;
        g.offset = records[i].offset;
        // Blank glyphs have no rectangle and keep zero UVs and size. The others are divided by the
        // rounded-up atlas size, not by the configured width.
        if (const auto& p = placed[i]) {
            g.uv_min = {static_cast<float>(p->x) / W, static_cast<float>(p->y) / H};
            g.uv_max = {static_cast<float>(p->x + p->width) / W, static_cast<float>(p->y + p->height) / H};
            g.size = {p->width, p->height};
        }
        // For a repeated character the last record wins, so its UVs point at the last copy placed
        // in the image.
        out.glyphs[records[i].ch] = g;
    }
    return out;
}

// Checks both sides before creating any GPU object. The pixels are read through a byte view of the
// image, which this function owns until it returns.
tl::expected<FontAtlas, FontAtlasError> FontAtlas::upload(FontAtlasImage image, std::uint32_t max_texture_size) {
    using Kind = FontAtlasError::Kind;
    if (image.height > max_texture_size)
        return tl::unexpected(FontAtlasError{Kind::GpuLimit, "height", image.height, max_texture_size});
    if (image.width > max_texture_size)
        return tl::unexpected(FontAtlasError{Kind::GpuLimit, "width", image.width, max_texture_size});
    namespace gpu = corvanta::gpu;
    auto tex = gpu::Texture::create_2d(image.width, image.height, gpu::TextureFormat::R16F, "kelvo::text::font_atlas");
    if (!tex) return tl::unexpected(FontAtlasError{Kind::Gpu, tex.error().message});
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(image.pixels.data()),
                                              image.pixels.size() * sizeof(std::uint16_t));
    if (auto s = tex->upload(bytes); !s) return tl::unexpected(FontAtlasError{Kind::Gpu, s.error().message});
    // Linear filtering blends neighbouring distances, which keeps the 0.5 contour smooth when
    // glyphs are scaled.
    auto sampler = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(FontAtlasError{Kind::Gpu, sampler.error().message});
    gpu::set_label(GL_SAMPLER, sampler->id(), "kelvo::text::font_atlas::sampler");
    FontAtlas out;
    // Shared ownership lets copies of a FontAtlas use one texture and one sampler.
    out.texture = std::make_shared<const gpu::Texture>(std::move(*tex));
    out.sampler = std::make_shared<const gpu::Sampler>(std::move(*sampler));
    out.glyphs = std::move(image.glyphs);
    out.width = image.width;
    out.height = image.height;
    out.line_height = image.line_height;
    out.sdf_range_px = image.sdf_range_px;
    out.px_size = image.px_size;
    return out;
}

tl::expected<FontAtlas, FontAtlasError> FontAtlas::create(const FontAtlasConfig& config) {
    auto image = build_font_atlas_image(config);
    if (!image) return tl::unexpected(image.error());
    // If the query writes nothing, the limit stays 0 and upload refuses the atlas. The clamp below
    // keeps a negative value from turning into a huge unsigned one.
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    return upload(std::move(*image), static_cast<std::uint32_t>(std::max(limit, 0)));
}

}  // namespace kelvo::instruments

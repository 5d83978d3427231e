#pragma once
// PreviewFrame and ExportFrame: the two drawing targets of every 2-D overlay routine. Both draw
// with Cairo into a premultiplied ARGB32 image (B, G, R, A bytes in memory), either their own or
// memory the caller owns, so one routine gives identical pixels on both.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "compositor/drawing/draw_target.h"
#include "core/result.h"

namespace corvanta::compositor::drawing {

// Premultiplied ARGB32 pixels in native byte order (B, G, R, A on x86-64).
struct PixelView {
    std::uint8_t* data = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t stride = 0;  // bytes per row
};

// The premultiplied pixel both frames paint for a colour.
[[nodiscard]] std::uint32_t cairo_pixel(const Rgba& colour);

// Device pixels, ends exclusive.
struct PixelBox {
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
    // Grows to hold the other box too.
    void add(const PixelBox& b) {
        if (b.empty()) return;
        if (empty()) {
            *this = b;
            return;
        }
        x0 = x0 < b.x0 ? x0 : b.x0, y0 = y0 < b.y0 ? y0 : b.y0;
        x1 = x1 > b.x1 ? x1 : b.x1, y1 = y1 > b.y1 ? y1 : b.y1;
    }
    bool operator==(const PixelBox&) const = default;
};

// The device pixels that ink drawn inside the logical rectangle, or up to `margin` logical pixels
// outside it, can reach at the given device scale: two more all round for anti-aliasing and glyph
// placement, within a frame of the given size. All of it when any value is not finite.
[[nodiscard]] PixelBox device_box(const RectF& logical, double margin, double scale, std::uint32_t width, std::uint32_t height);

class CairoFrame : public DrawTarget {
public:
    ~CairoFrame() override;
    CairoFrame(CairoFrame&&) noexcept;
    CairoFrame& operator=(CairoFrame&&) noexcept;

    // Logical size: pixels divided by the device scale.
    [[nodiscard]] SizeF size() const override;
    void fill(const Path& path, const Rgba& colour) override;
    void stroke(const Path& path, const Stroke& stroke) override;
    void fill_text(const TextRun& run) override;
    void stroke_text_outlines(const TextRun& run, const Stroke& stroke) override;
    void draw_image(const ImageRef& image, const RectF& dst, const ImageOptions& options) override;
    [[nodiscard]] bool shows_pixels() const override { return true; }

    // Every pixel transparent: wipes what lies inside ink_bounds(). Shapes drawn afterwards get
    // the pixels they get on a new frame.
    void clear();
    // Nothing drawn since clear().
    [[nodiscard]] bool cleared() const;
    // HiDPI: logical pixels times the scale are device pixels. Default 1.
    void set_device_scale(float scale);
    [[nodiscard]] float device_scale() const;
    // The pixels after all drawing so far. After writing them directly, call mark_dirty().
    [[nodiscard]] PixelView pixels();
    void mark_dirty();
    // The same, when only pixels inside the box were written.
    void mark_dirty(const PixelBox& written);
    // After the caller made every pixel transparent again.
    void mark_transparent();
    // Every pixel outside the box is transparent: what was drawn since clear() lies inside it
    // (a few pixels to spare). The whole frame when not known, before a clear or after mark_dirty().
    [[nodiscard]] PixelBox ink_bounds() const;
    // A few boxes, maybe overlapping, that together hold what ink_bounds() holds: every pixel
    // outside them is transparent.
    [[nodiscard]] std::span<const PixelBox> ink_boxes() const;
    [[nodiscard]] Status write_png(const std::string& path);

    struct Impl;

protected:
    explicit CairoFrame(std::unique_ptr<Impl> impl);
    static Result<std::unique_ptr<Impl>> make_owned(std::uint32_t width, std::uint32_t height);
    static Result<std::unique_ptr<Impl>> make_wrapped(std::uint8_t* data, std::uint32_t width, std::uint32_t height,
                                                      std::uint32_t stride);

private:
    std::unique_ptr<Impl> impl_;
};

// The editor canvas's target (UI thread).
class PreviewFrame final : public CairoFrame {
public:
    [[nodiscard]] static Result<PreviewFrame> create(std::uint32_t width, std::uint32_t height);
    // Over caller-owned premultiplied ARGB32 memory that must outlive the frame; stride in bytes,
    // a multiple of 4 and at least width * 4.
    [[nodiscard]] static Result<PreviewFrame> wrap(std::uint8_t* data, std::uint32_t width, std::uint32_t height,
                                                   std::uint32_t stride);

private:
    using CairoFrame::CairoFrame;
};

// The export renderer's target (export threads).
class ExportFrame final : public CairoFrame {
public:
    [[nodiscard]] static Result<ExportFrame> create(std::uint32_t width, std::uint32_t height);
    [[nodiscard]] static Result<ExportFrame> wrap(std::uint8_t* data, std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t stride);

private:
    using CairoFrame::CairoFrame;
};

}  // namespace corvanta::compositor::drawing

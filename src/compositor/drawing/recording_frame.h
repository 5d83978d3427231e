/*
 * Turns each drawing call into a value appended to one list, so the list order is the drawing
 * order. Nothing is rasterised or cut to the frame size, which is only reported back. Readers look
 * at the list in place, filter it by kind or take it away whole. Two operations are equal when
 * they are of the same kind and all their members match.
 */
#pragma once
// A drawing target that keeps every operation: tests check exact geometry and text with it, and
// the layer cache compares and replays drawings with it.
#include <utility>
#include <variant>
#include <vector>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

struct FillOp {
    Path path;
    Rgba colour;
    bool operator==(const FillOp&) const = default;
};
struct StrokeOp {
    Path path;
    Stroke stroke;
    bool operator==(const StrokeOp&) const = default;
};
struct TextOp {
    TextRun run;
    bool operator==(const TextOp&) const = default;
};
struct TextOutlineOp {
    TextRun run;
    Stroke stroke;
    bool operator==(const TextOutlineOp&) const = default;
};
// Keeps the image's size and format but not its pixels, so equality here speaks of shape,
// placement and options, not of content.
struct ImageOp {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PixelFormat format = PixelFormat::Rgba8Straight;
    RectF dst;
    ImageOptions options;
    bool operator==(const ImageOp&) const = default;
};

using DrawOp = std::variant<FillOp, StrokeOp, TextOp, TextOutlineOp, ImageOp>;

class RecordingFrame final : public DrawTarget {
public:
    explicit RecordingFrame(SizeF size = {1920, 1080}) : size_(size) {}

    [[nodiscard]] SizeF size() const override { return size_; }
    void fill(const Path& path, const Rgba& colour) override { ops_.push_back(FillOp{path, colour}); }
    void stroke(const Path& path, const Stroke& stroke) override { ops_.push_back(StrokeOp{path, stroke}); }
    void fill_text(const TextRun& run) override { ops_.push_back(TextOp{run}); }
    void stroke_text_outlines(const TextRun& run, const Stroke& stroke) override { ops_.push_back(TextOutlineOp{run, stroke}); }
    void draw_image(const ImageRef& image, const RectF& dst, const ImageOptions& options) override {
        ops_.push_back(ImageOp{image.width, image.height, image.format, dst, options});
    }

    // The reference shows later changes too, but iterators and element references into it may be
    // invalidated by the next drawing call.
    [[nodiscard]] const std::vector<DrawOp>& ops() const { return ops_; }
    void clear() { ops_.clear(); }
    // Hands the operations over and starts empty.
    [[nodiscard]] std::vector<DrawOp> take_ops() { return std::exchange(ops_, {}); }

    // The operations of one kind, in order.
    template <typename Op>
    [[nodiscard]] std::vector<Op> ops_of() const {
        // Returns copies, which stay valid after the frame is cleared or drawn on again; a kind
        // that was never drawn gives an empty list.
        std::vector<Op> out;
        for (const auto& op : ops_)
            if (const auto* o = std::get_if<Op>(&op)) out.push_back(*o);
        return out;
    }

private:
    SizeF size_;
    std::vector<DrawOp> ops_;
};

}  // namespace corvanta::compositor::drawing

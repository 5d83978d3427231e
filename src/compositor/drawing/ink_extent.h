#pragma once
// A target that paints nothing and keeps the box of what it was given to paint: where a widget's
// ink would land, its grown layout, raised texts and strokes included. Marks too faint to see
// (alpha under 2 %) do not count.
#include <optional>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

class InkExtent final : public DrawTarget {
public:
    explicit InkExtent(SizeF size) : size_(size) {}

    [[nodiscard]] SizeF size() const override { return size_; }
    void fill(const Path& path, const Rgba& colour) override;
    void stroke(const Path& path, const Stroke& stroke) override;
    void fill_text(const TextRun& run) override;
    void stroke_text_outlines(const TextRun& run, const Stroke& stroke) override;
    void draw_image(const ImageRef& image, const RectF& dst, const ImageOptions& options) override;

    // The box of everything given so far; none when nothing visible was.
    [[nodiscard]] const std::optional<RectF>& box() const { return box_; }

private:
    void add(float x0, float y0, float x1, float y1);
    void add_path(const Path& path, float reach);
    void add_text(const TextRun& run, float reach);

    SizeF size_;
    std::optional<RectF> box_;
};

// The smallest rectangle holding both.
[[nodiscard]] RectF united(const RectF& a, const RectF& b);

}  // namespace corvanta::compositor::drawing

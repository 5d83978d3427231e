#pragma once
// Measures of what a viewer reads in one element's picture: every text and mark the 2-D drawing
// paints, told apart from the plates, outlines and shadows that carry it, with the pixels it
// changed; the cap height of each text; the contrast of each text and mark against what lies
// around it once the picture is laid over footage.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backdrops.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::headless::measures {

// The files the card tables measure at: the sheet's three shapes and the small files users export.
struct NamedShape {
    const char* name;
    tools::look_sheet::Shape shape;
};
inline constexpr NamedShape kCardFiles[] = {{"landscape", {1920, 1080}},  {"portrait", {1080, 1920}},
                                            {"square", {1080, 1080}},     {"small", {960, 540}},
                                            {"upright_540", {540, 960}},  {"square_720", {720, 720}},
                                            {"square_540", {540, 540}},   {"upright_720", {720, 1280}}};

// One drawing operation's effect on the picture.
struct OpInk {
    enum class Kind : std::uint8_t { Fill, Stroke, Text, TextOutline, Image };
    Kind kind = Kind::Fill;
    std::optional<drawing::TextRun> run;  // of a text
    float colour_alpha = 1.0f;
    std::vector<std::uint32_t> pixels;  // frame indices it changed
    std::vector<std::uint32_t> core;    // the ones it changed most (half its largest change or more)
    drawing::Rgba colour;
    bool underlay = false;  // drawn as the element's casing
    // What the viewer reads: not a plate, outline, shadow, glow or casing under later ink, and no
    // image.
    bool mark = false;
    // Shapes drawn one after another that touch read as one mark (a bar drawn in slices, a ring
    // in steps): the index of the first of them.
    std::size_t group = 0;
};

// A drawing target that keeps, for every operation, the pixels it changed within a region.
class AnalysedFrame final : public drawing::DrawTarget {
public:
    AnalysedFrame(drawing::ExportFrame frame, drawing::PixelBox region);

    [[nodiscard]] drawing::SizeF size() const override { return frame_.size(); }
    void fill(const drawing::Path& path, const drawing::Rgba& colour) override;
    void stroke(const drawing::Path& path, const drawing::Stroke& stroke) override;
    void fill_text(const drawing::TextRun& run) override;
    void stroke_text_outlines(const drawing::TextRun& run, const drawing::Stroke& stroke) override;
    void draw_image(const drawing::ImageRef& image, const drawing::RectF& dst, const drawing::ImageOptions& options) override;
    void underlay(bool on) override { underlay_ = on; }
    [[nodiscard]] bool shows_pixels() const override { return true; }

    // Sorts the operations into marks and what carries them; call once after drawing.
    void classify();
    [[nodiscard]] const std::vector<OpInk>& ops() const { return ops_; }
    // Premultiplied R, G, B, A of the whole frame.
    [[nodiscard]] std::vector<std::uint8_t> rgba();
    [[nodiscard]] drawing::PixelBox region() const { return region_; }

private:
    template <typename Draw>
    void record(OpInk op, Draw&& draw);
    drawing::ExportFrame frame_;
    drawing::PixelBox region_;
    std::vector<std::uint8_t> before_;
    std::vector<OpInk> ops_;
    bool underlay_ = false;
};

// The layout's element of that kind as the look sheet lays it out; none when the layout has none.
[[nodiscard]] std::optional<compositor::layout::OverlayElement> element_of(tools::look_sheet::Layout layout,
                                                                           compositor::layout::OverlayType type);

// One element drawn alone by the export's 2-D drawing, analysed, its segment cards with the long
// names or the short ones; none when it draws nothing.
struct ElementDrawing {
    std::unique_ptr<AnalysedFrame> frame;
    std::vector<std::uint8_t> rgba;  // premultiplied, the whole frame
};
[[nodiscard]] std::optional<ElementDrawing> draw_element(const compositor::layout::OverlayElement& element, std::uint8_t look,
                                                         const tools::look_sheet::Ride& ride, tools::look_sheet::Shape shape,
                                                         bool long_names = false, bool imperial = false);
// The same of a canvas made ready by the caller (its elements, look and settings), at the ride's moment.
[[nodiscard]] std::optional<ElementDrawing> draw_canvas(const compositor::overlay::OverlayCanvas& canvas,
                                                        const tools::look_sheet::Ride& ride, tools::look_sheet::Shape shape);

// The element drawn as `draw_element` draws it at `shape`, in every look at each of the cycling
// ride's value sets, each handed to `visit` with its case's name ("WxH look values"); where the GPU
// draws the element the drawing is none.
void each_cycling_drawing(const compositor::layout::OverlayElement& element, tools::look_sheet::Shape shape,
                          const std::function<void(const std::string& what, const std::optional<ElementDrawing>& drawn)>& visit);

// The least gap a reader needs between two marks on a frame of that size: 4 px at 1080 lines, in
// proportion to the frame's shorter side, whole pixels.
[[nodiscard]] inline int readers_gap(double width, double height) {
    return int(std::ceil(4.0 * std::min(width, height) / 1080.0 - 1e-9));
}

// The height of a capital H the run's font draws at the run's size, in pixels.
[[nodiscard]] float cap_height(const drawing::TextRun& run);

// WCAG relative luminance of an sRGB colour (bytes).
[[nodiscard]] double luminance(const std::array<std::uint8_t, 3>& rgb);
// (lighter + 0.05) / (darker + 0.05).
[[nodiscard]] double contrast_ratio(double a, double b);

// The contrast of ink (its most changed pixels, `core`, of all it changed, `pixels`) against the
// pixels next to it that are not `taken` (non-zero: other ink, or its own), with the picture laid
// over the backdrop: medians of both luminances. None when either side is empty.
[[nodiscard]] std::optional<double> ink_contrast(const std::vector<std::uint8_t>& rgba, int width, int height,
                                                 const std::vector<std::uint32_t>& core, const std::vector<std::uint32_t>& pixels,
                                                 const std::vector<std::uint8_t>& taken, tools::look_sheet::Backdrop backdrop);

// The contrast of a mark (the group that starts at `mark`) against the pixels next to it that no
// other mark paints, with the picture laid over the backdrop: medians of both luminances. None
// when either side is empty.
[[nodiscard]] std::optional<double> mark_contrast(const std::vector<std::uint8_t>& rgba, int width, int height,
                                                  const std::vector<OpInk>& ops, std::size_t mark,
                                                  tools::look_sheet::Backdrop backdrop);

// The texts a viewer reads as words: each text mark of more than one character, and the letters a
// widget sets one by one on one line (same size, colour and centre line, left to right) joined
// into one, their pixels together. A letter standing alone is left out.
[[nodiscard]] std::vector<OpInk> words(const std::vector<OpInk>& ops);

// Whether two texts' glyphs run into each other or leave no pixel between them.
[[nodiscard]] bool texts_meet(const OpInk& a, const OpInk& b, int width);

// The room between two texts that stand side by side on one line or one above the other: the
// pixels between their ink boxes across the way they are apart; none when they stand apart both
// ways (corner to corner) or their boxes overlap.
[[nodiscard]] std::optional<int> room_between(const OpInk& a, const OpInk& b, int width);

// The box of the pixels an operation changed, ends exclusive.
[[nodiscard]] drawing::PixelBox box_of(const OpInk& op, int width);

// Short text naming an operation in a failure.
[[nodiscard]] std::string describe(const OpInk& op, int width);

// A text's ink with its outline and casing: the pixels of every operation drawing that run where it stands.
[[nodiscard]] std::vector<std::uint32_t> rimmed(const std::vector<OpInk>& ops, const OpInk& text);

// The pixels clear between two sets of pixels (indices in a frame `width` wide), diagonals counting as one.
[[nodiscard]] int clear_between(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::uint32_t width);

}  // namespace corvanta::compositor::headless::measures

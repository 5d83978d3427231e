#pragma once
// Draws a laid-out tree into an ImGui draw list, in tree order: boxes, text, widgets, canvas
// textures and GPU primitives; open menus and tooltips last, above everything.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gpu/pipelines.h"
#include "ui/canvas.h"
#include "ui/element.h"
#include "ui/text_cuts.h"
#include "ui/theme.h"
#include "ui/widget_store.h"
#include "ui/window/covered_draws.h"

struct ImDrawList;

namespace corvanta::ui::window {

class FontLibrary;
class TextureCache;

// A box of whole pixels in a picture, origin at the top-left.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox&) const = default;
};
// The boxes of a premultiplied picture that hold any non-zero pixel, on a grid of `tile` pixels:
// tiles in a run along a row are one box, and a box that repeats on the next row grows down. A
// transparent picture has none. Blending the rest would cost a software rasteriser for nothing.
[[nodiscard]] std::vector<PixelBox> inked_boxes(const std::uint8_t* pixels, int width, int height, int stride, int tile = 32);

struct FrameInfo {
    Rect screen;            // logical pixels
    float pixel_scale = 1;  // framebuffer pixels per logical pixel
    std::optional<Point> pointer;
    float default_text_size = 16;
};

class Renderer {
public:
    Renderer(FontLibrary& fonts, TextureCache& textures);
    ~Renderer();

    // Fills `dl` for one frame; GPU primitives get `prepare` now and `render` during the GL pass.
    void draw(Node& root, WidgetStore& store, const Theme& theme, const FrameInfo& frame, ImDrawList* dl);
    // While the window repaints part of itself: that area in framebuffer pixels (origin at the
    // top-left), which GPU primitives keep their drawing to. Nothing: the whole window.
    static void set_repaint_area(std::optional<Rect> framebuffer_area);
    [[nodiscard]] gpu::GpuPipelineStore& pipelines() { return pipelines_; }
    // The opaque primitives of the last `draw` and the boxes they paint (at a pixel scale of 1 only).
    [[nodiscard]] const std::vector<OpaqueDraw>& opaque_draws() const { return opaque_draws_; }

private:
    struct Ctx;
    void node(Ctx& c, Node& n, const Transform& tr, const Rect& clip, Color text_color);
    void overlays(Ctx& c);

    FontLibrary& fonts_;
    // The cuts of the ellipsised texts, for the fonts of `cuts_fonts_`.
    TextCuts cuts_;
    std::uint64_t cuts_fonts_ = 0;
    TextureCache& textures_;
    struct CanvasBuffer {
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0;
        std::vector<PixelBox> inked;  // where the picture holds any pixel (the rest is transparent)
    };
    std::unordered_map<std::string, CanvasBuffer> canvases_;
    struct PrimitiveCall {
        std::shared_ptr<GpuPrimitive> primitive;
        GpuViewport viewport;
    };
    std::vector<std::unique_ptr<PrimitiveCall>> calls_;
    std::vector<OpaqueDraw> opaque_draws_;
    gpu::GpuPipelineStore pipelines_;
};

}  // namespace corvanta::ui::window

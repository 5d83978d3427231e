#pragma once
// Canvas widgets: a program with per-widget state that handles pointer events itself and paints a
// 2-D frame (premultiplied ARGB32, Cairo's layout) that the layer shows as a texture.
#include <any>
#include <cstdint>
#include <optional>

#include "gpu/opaque_cover.h"
#include "gpu/primitive.h"
#include "ui/input.h"
#include "ui/theme.h"

namespace corvanta::ui {

// Caller-visible pixels: premultiplied ARGB32 in native order (bytes B, G, R, A), `stride` in bytes.
// `width` and `height` are physical pixels; `scale` is physical pixels per logical pixel.
struct PixelBuffer {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    float scale = 1;
};

// What the event hook answers: an optional message, whether the event is captured (a captured press
// keeps the pointer until release, and is not seen by widgets below), and whether to repaint.
struct CanvasResponse {
    std::optional<std::any> message;
    bool captured = false;
    bool redraw = false;
};

class CanvasProgram {
public:
    virtual ~CanvasProgram() = default;
    // State made the first time the widget is seen; it survives rebuilds under the widget's id.
    virtual std::any create_state() const { return {}; }
    // Pointer positions in events are relative to the widget's top-left corner (logical pixels);
    // `cursor` is the pointer position when it lies over the widget.
    virtual CanvasResponse on_event(std::any& state, const InputEvent& event, Size bounds, std::optional<Point> cursor) const {
        (void)state, (void)event, (void)bounds, (void)cursor;
        return {};
    }
    virtual void draw(const std::any& state, PixelBuffer& frame, Size bounds, std::optional<Point> cursor,
                      const Theme& theme) const = 0;
    // Called after each layout with the widget's place in the window (logical pixels, scroll offsets
    // applied): a message it returns is sent like one of an event (for a widget that must know its
    // size before the first pointer event, or where it lies for input reported in window coordinates).
    virtual std::optional<std::any> on_layout(Rect placed) const {
        (void)placed;
        return std::nullopt;
    }
    virtual CursorShape cursor(const std::any& state, Size bounds, std::optional<Point> cursor) const {
        (void)state, (void)bounds, (void)cursor;
        return CursorShape::Default;
    }
    // Whether this program paints exactly what `shown` (the program of the view on screen) painted,
    // so the window may skip a redraw. The same program object always does; another one by default
    // does not.
    virtual bool draws_like(const CanvasProgram& shown) const {
        (void)shown;
        return false;
    }
};

// The toolkit's GPU widgets draw through the primitive interface of the GPU layer.
using GpuViewport = gpu::GpuViewport;
using GpuPrimitive = gpu::GpuPrimitive;
using OpaqueCover = gpu::OpaqueCover;

}  // namespace corvanta::ui

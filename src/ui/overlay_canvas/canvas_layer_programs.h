#pragma once
// The overlay canvas layers as toolkit canvas programs. Each holds a pointer to the canvas owned
// by the application state; the view rebuilds them with the state, so the pointer never outlives
// it. The toolkit shows each frame as a texture with premultiplied blending.
#include <cstdint>

#include "compositor/canvas/canvas_layers.h"
#include "compositor/canvas/overlay_canvas.h"
#include "ui/canvas.h"

namespace corvanta::ui::overlay_canvas {

using compositor::overlay::CanvasInteractionState;
using compositor::overlay::ElementRange;
using compositor::overlay::LayerTarget;
using compositor::overlay::OverlayCanvas;

// Everything in one cached drawing: the export dialog's preview of its canvas copy.
class FullPassLayer final : public ui::CanvasProgram {
public:
    explicit FullPassLayer(const OverlayCanvas& canvas) : canvas_(&canvas) {}
    std::any create_state() const override { return CanvasInteractionState{}; }
    ui::CanvasResponse on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                std::optional<ui::Point> cursor) const override;
    ui::CursorShape cursor(const std::any& state, ui::Size bounds, std::optional<ui::Point> cursor) const override;
    void draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point> cursor,
              const ui::Theme& theme) const override;
    // Each cached layer paints what it painted last while its cache holds (nothing changed since).
    bool draws_like(const ui::CanvasProgram& shown) const override;

private:
    const OverlayCanvas* canvas_;
};

// One canvas run of the render plan.
class CanvasRunLayer final : public ui::CanvasProgram {
public:
    CanvasRunLayer(const OverlayCanvas& canvas, std::uint64_t start, std::uint64_t end) : canvas_(&canvas), range_{start, end} {}
    void draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point> cursor,
              const ui::Theme& theme) const override;
    bool draws_like(const ui::CanvasProgram& shown) const override;

private:
    const OverlayCanvas* canvas_;
    ElementRange range_;
};

// The darkened margins of the chosen output aspect.
class AspectMaskLayer final : public ui::CanvasProgram {
public:
    explicit AspectMaskLayer(const OverlayCanvas& canvas) : canvas_(&canvas) {}
    void draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point> cursor,
              const ui::Theme& theme) const override;
    bool draws_like(const ui::CanvasProgram& shown) const override;

private:
    const OverlayCanvas* canvas_;
};

// Animation clips with chrome, selection decorations and guides, drawn every time. Outside the
// edit modes it takes no input and draws the clips on screen, as the export does.
// Its events answer with CanvasMessageValue messages, which the view maps onto its own.
class InteractionLayer final : public ui::CanvasProgram {
public:
    explicit InteractionLayer(const OverlayCanvas& canvas) : canvas_(&canvas), blank_(interaction_layer_blank(canvas)) {}
    std::any create_state() const override { return CanvasInteractionState{}; }
    ui::CanvasResponse on_event(std::any& state, const ui::InputEvent& event, ui::Size bounds,
                                std::optional<ui::Point> cursor) const override;
    ui::CursorShape cursor(const std::any& state, ui::Size bounds, std::optional<ui::Point> cursor) const override;
    void draw(const std::any& state, ui::PixelBuffer& frame, ui::Size bounds, std::optional<ui::Point> cursor,
              const ui::Theme& theme) const override;
    // Two layers built while nothing was to be drawn paint the same nothing: a project without
    // a sticker on screen costs no redraw.
    bool draws_like(const ui::CanvasProgram& shown) const override;

private:
    const OverlayCanvas* canvas_;
    bool blank_;  // nothing to draw when the view was built
};

// A window event handed to the canvas, and the pointer shape, for the layers that take input.
[[nodiscard]] ui::CanvasResponse canvas_event_response(const OverlayCanvas& canvas, std::any& state, const ui::InputEvent& event,
                                                       ui::Size bounds, std::optional<ui::Point> cursor);
[[nodiscard]] ui::CursorShape canvas_cursor_shape(const OverlayCanvas& canvas, const std::any& state, ui::Size bounds,
                                                  std::optional<ui::Point> cursor);

// The toolkit's pixel buffer as a layer target.
[[nodiscard]] LayerTarget layer_target(ui::PixelBuffer& frame, ui::Size bounds);

}  // namespace corvanta::ui::overlay_canvas

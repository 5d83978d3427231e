#pragma once
// The per-overlay render pass: every visible element of the canvas drawn at the playhead into
// any 2-D target (the preview's PreviewFrame or an exporter's ExportFrame), through the render
// registered for its kind, plus the helpers those renders share. Free of toolkit types.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compositor/canvas/canvas_records.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::overlay {

// A half-open range of element indexes: one canvas run of the render plan.
struct ElementRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// Draws the canvas's overlays into the frame for a W x H canvas. Without a range it also draws
// the aspect mask, the animation clips, and (in edit mode) selection decorations and guides.
void render_canvas_overlays(const OverlayCanvas& canvas, drawing::DrawTarget& frame, float width, float height,
                            const CanvasInteractionState& interaction, std::optional<ElementRange> range);

// The rectangle an element's selection decoration goes round on a W x H canvas: where the element
// is drawn when the decoration shows (selected, hovered, dragged or locked), else `rect`, its own.
[[nodiscard]] drawing::RectF decorated_rect(const OverlayCanvas& canvas, const layout::OverlayElement& element,
                                            const drawing::RectF& rect, float width, float height,
                                            const CanvasInteractionState& interaction);

// Where the element being drawn has its rect moved to stand, off its laid-out place (a column
// standing in rows side by side), or cut back off the neighbours it keeps clear of: noted while
// the canvas finds where an element is drawn, so the box a click takes and the selection shows
// goes with it, not where it was laid out.
void note_moved_rect(const drawing::RectF& rect);
// Whether the canvas is finding where the element being drawn stands (note_moved_rect is heard).
[[nodiscard]] bool noting_moved_rect();

// The lifted element alone (with its decoration), as the interaction layer draws it.
void render_lifted_overlay(const OverlayCanvas& canvas, drawing::DrawTarget& frame, float width, float height);

// How strongly an element shows at time t (0..1), before its own opacity.
[[nodiscard]] float visibility_factor(const layout::OverlayElement& element, double t);

// The drawing context of a pass: the canvas's context with the current number font, text theme
// and minimal elevation graph style.
[[nodiscard]] OverlayTextContext pass_text_context(const OverlayCanvas& canvas);
// A custom font weight mapped to the nine standard weights (none gives normal).
[[nodiscard]] drawing::FontWeight standard_font_weight(std::optional<std::uint16_t> weight);

// True when the pass would draw the element at the canvas's playhead with this rectangle.
struct ElementVisibility {
    bool drawn = false;
    float opacity = 0.0f;
    drawing::RectF rect;
};
[[nodiscard]] ElementVisibility element_visibility(const OverlayCanvas& canvas, const layout::OverlayElement& element,
                                                   float width, float height, bool cull);

// With the flag, fills the rectangle with the context's background at alpha x 0.72 x O; always
// outlines it with the secondary text colour at alpha x 0.28 x O, width 1.
void draw_panel(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity, const OverlayTextContext& context,
                bool fill);
// Text centred on the point in the default sans-serif, size at least 8.
void draw_centered_text(drawing::DrawTarget& frame, drawing::PointF at, std::string_view text, float size, drawing::Rgba colour,
                        float alpha);
// M:SS below an hour, else H:MM:SS, rounded half away from zero; negative or NaN gives 0:00.
[[nodiscard]] std::string format_whole_seconds(double seconds);
// The darkened margins outside the chosen output aspect, and the crop outline.
void draw_aspect_mask(const OverlayCanvas& canvas, drawing::DrawTarget& frame, const drawing::RectF& video_rect);
// The output aspect of an aspect choice (none for 0, as recorded).
[[nodiscard]] std::optional<float> output_aspect(std::uint8_t choice);
// What the canvas lays the elements out in (`OverlayCanvas::layout_rect`), kept apart from it: the
// GPU layers, placed later at their widget's size, use the frame the 2-D widgets use.
struct LayoutFraming {
    float video_aspect = 16.0f / 9.0f;
    std::optional<float> output;
    drawing::PointF focus{0.5f, 0.5f};
    bool export_preview = false;
    std::optional<drawing::SizeF> file;  // the frame the export writes, in its pixels
    // The layout's look raises its texts on a small square file (style::raised_on_small_square_file).
    bool small_square_raised = true;
    // The frame in a W x H box, from its top-left corner.
    [[nodiscard]] drawing::RectF rect(float width, float height) const;
    // What the elements laid out in `box` keep to (OverlayCanvas::legibility), the room placed in it.
    [[nodiscard]] drawing::Legibility legibility(const drawing::RectF& box, float opacity) const;
};
[[nodiscard]] LayoutFraming layout_framing(const OverlayCanvas& canvas);

// The process-wide count of visible elements skipped for having no opacity.
[[nodiscard]] std::uint64_t render_skip_count();
// Starts the count again (tests).
void reset_render_skip_count();

}  // namespace corvanta::compositor::overlay

#pragma once
// The input side of the overlay canvas: what the layer programs hand in (pointer and buttons
// relative to the canvas, modifier changes) and what they answer (a canvas message for the
// application, the pointer shape). Free of toolkit and application types.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "compositor/canvas/canvas_records.h"
#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/geometry.h"

namespace corvanta::compositor::overlay {

namespace canvas_input {
struct PointerMoved {};
struct LeftPressed {};
struct LeftReleased {};
struct ModifiersChanged {
    bool shift = false;
    bool control = false;
};
struct Other {};
}  // namespace canvas_input

using CanvasInput = std::variant<canvas_input::PointerMoved, canvas_input::LeftPressed, canvas_input::LeftReleased,
                                 canvas_input::ModifiersChanged, canvas_input::Other>;

// The messages the canvas sends; the view maps each onto the application's canvas message.
namespace canvas_messages {
struct MoveOverlay {
    ElementId id;
    float x = 0.0f;
    float y = 0.0f;
};
struct ResizeOverlay {
    ElementId id;
    float width = 0.0f;
    std::optional<float> height;  // none: the height follows the width and the aspect
};
struct SelectOverlay {
    std::optional<ElementId> id;
};
struct InteractionEnded {};
struct SelectAnimationClip {
    std::optional<std::uint64_t> clip_id;
};
struct MoveAnimationClip {
    std::uint64_t clip_id = 0;
    float x = 0.0f;
    float y = 0.0f;
};
struct ResizeAnimationClip {
    std::uint64_t clip_id = 0;
    float size = 0.0f;
};
}  // namespace canvas_messages

using CanvasMessageValue =
    std::variant<canvas_messages::MoveOverlay, canvas_messages::ResizeOverlay, canvas_messages::SelectOverlay,
                 canvas_messages::InteractionEnded, canvas_messages::SelectAnimationClip, canvas_messages::MoveAnimationClip,
                 canvas_messages::ResizeAnimationClip>;

// A captured event, with or without a message. No action means the event passes on.
struct CanvasAction {
    std::optional<CanvasMessageValue> message;
};

enum class CanvasCursor : std::uint8_t { Default, Grab, Grabbing, ResizeNeSw, ResizeNwSe };

// Guide fractions of the video rectangle: vertical lines (x) and horizontal lines (y).
struct SnapGuides {
    std::vector<float> x;
    std::vector<float> y;
};

// The 41 fractions 0, 0.025, ..., 1 every guide list starts with.
[[nodiscard]] const std::vector<float>& base_guide_fractions();

// The clip under a point, searching tracks and clips from last to first. `canvas_rect` is the
// rectangle clip positions and sizes are fractions of.
[[nodiscard]] std::optional<std::uint64_t> animation_clip_at_point(drawing::PointF p, const drawing::RectF& canvas_rect,
                                                                   const std::vector<project::AnimationTrack>& tracks, double t,
                                                                   bool all_clips, std::optional<std::uint64_t> selected_track);
// The selected clip's corner handle under a point (handle kNoHandle when none).
[[nodiscard]] ClipHandleHit animation_clip_handle_at_point(drawing::PointF p, const drawing::RectF& canvas_rect,
                                                           const std::vector<project::AnimationTrack>& tracks, double t,
                                                           bool all_clips, std::optional<std::uint64_t> selected_clip);

class OverlayCanvas;

// The 82 guide lines over the video rectangle, the one the drag snapped to in magenta, and the
// output crop's edges in cyan.
void draw_snap_guides(const OverlayCanvas& canvas, drawing::DrawTarget& frame, const drawing::RectF& video,
                      const CanvasInteractionState& interaction);

}  // namespace corvanta::compositor::overlay

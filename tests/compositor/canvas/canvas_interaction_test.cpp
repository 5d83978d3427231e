/*
 * Checks how pointer input on the canvas becomes selecting, moving and resizing of overlay
 * elements and animation clips. Each event goes through handle_canvas_event with an interaction
 * state that remembers the gesture and the modifier keys, and the answer is an optional action
 * that may carry a message. The canvas is not changed by these events: a drag only reports the new
 * place, so an element's rectangle stays the same for the whole gesture. The later tests cover
 * snap guides, cursor shapes, and the cached drawing while a dragged element is lifted out of the
 * others.
 */
#include "compositor/canvas/canvas_interaction.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "canvas_fixtures.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::overlay {
namespace {

using namespace canvas_messages;
using drawing::PointF;
using drawing::RectF;
using project::Anchor;

constexpr RectF kBounds{0, 0, 1600, 900};  // 16:9: the video fills the canvas

// Drives the canvas as the layer program does.
struct Pointer {
    // Held by reference, so changes a test makes to the canvas show at once, while each Pointer
    // starts with its own fresh gesture state.
    const OverlayCanvas& canvas;
    CanvasInteractionState state{};
    RectF bounds = kBounds;

    // An empty position stands for an event that comes without a pointer place, such as a change
    // of modifier keys.
    std::optional<CanvasAction> send(CanvasInput event, std::optional<PointF> at) {
        return canvas.handle_canvas_event(state, event, bounds, at);
    }
    std::optional<CanvasAction> press(PointF at) { return send(canvas_input::LeftPressed{}, at); }
    std::optional<CanvasAction> move(PointF at) { return send(canvas_input::PointerMoved{}, at); }
    std::optional<CanvasAction> release(PointF at) { return send(canvas_input::LeftReleased{}, at); }
};

// Takes the expected kind of message out of an action. When there is none or it is another kind,
// it records a failure and hands back a default message, so the test runs on instead of throwing
// from std::get.
template <class M>
const M& message_of(const std::optional<CanvasAction>& action) {
    static const M none{};
    if (!action || !action->message || !std::holds_alternative<M>(*action->message)) {
        ADD_FAILURE() << "no message of the expected kind";
        return none;
    }
    return std::get<M>(*action->message);
}

class CanvasInteractionTest : public ::testing::Test {
protected:
    layout::OverlayElement& add(Anchor anchor, float x, float y, float width = 0.2f) {
        auto e = testing::element(layout::OverlayType::HeartRate, x, y, width);
        e.anchor = anchor;
        canvas.layout.elements.push_back(e);
        // The reference is good until the next add, which may move the vector's storage. A test
        // with several elements therefore takes its references or ids after the last add.
        return canvas.layout.elements.back();
    }
    // The aspect is passed in as 16:9 and not read from the canvas, so the rectangle does not
    // follow changes to canvas.video_aspect.
    RectF rect_of(const layout::OverlayElement& e) const { return canvas.element_rect(e, 1600, 900, 1.7777778f); }
    PointF centre_of(const layout::OverlayElement& e) const {
        const RectF r = rect_of(e);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    OverlayCanvas canvas = testing::canvas_with({});
};

TEST_F(CanvasInteractionTest, DragsMeasureFromTheAnchorEdge) {
    canvas.overlay_edit_mode = true;
    const auto& right = add(Anchor::TopRight, 0.3f, 0.1f);
    Pointer p{canvas};
    const PointF start = centre_of(right);
    EXPECT_EQ(message_of<SelectOverlay>(p.press(start)).id, right.id);
    const auto& moved = message_of<MoveOverlay>(p.move({start.x + 400, start.y}));  // a quarter of the width
    // With a right-hand anchor x counts from the right edge, so moving 400 px to the right lowers
    // it: 0.3 - 400 / 1600 = 0.05.
    EXPECT_NEAR(moved.x, 0.05f, 1e-6);
    EXPECT_NEAR(moved.y, 0.1f, 1e-6);
    // The guide is stored from the left edge: 1 - 0.05.
    ASSERT_TRUE(p.state.snap_guide_x);
    EXPECT_NEAR(*p.state.snap_guide_x, 0.95f, 1e-6);
    EXPECT_TRUE(std::holds_alternative<InteractionEnded>(*p.release({0, 0})->message));
    EXPECT_FALSE(p.state.dragging);
    EXPECT_FALSE(p.state.snap_guide_x);
}

TEST_F(CanvasInteractionTest, SnapsToTheHalfWidthGuideUnlessControlIsHeld) {
    canvas.overlay_edit_mode = true;
    const auto& e = add(Anchor::TopLeft, 0.3f, 0.1f);
    for (const bool control : {false, true}) {
        Pointer p{canvas};
        // Sent before the press and remembered in the state, so the move that follows obeys it.
        // The flags are shift, then control.
        p.send(canvas_input::ModifiersChanged{false, control}, std::nullopt);
        const PointF start = centre_of(e);
        p.press(start);
        // The raw place is 0.3 + 0.208 = 0.508, which is 12.8 px from the guide at 0.5: near
        // enough to snap, yet easy to tell from the snapped value.
        const auto& moved = message_of<MoveOverlay>(p.move({start.x + 0.208f * 1600, start.y}));
        if (!control) {
            EXPECT_FLOAT_EQ(moved.x, 0.5f);
            EXPECT_EQ(p.state.snap_guide_x, 0.5f);
            drawing::RecordingFrame frame{{1600, 900}};
            draw_snap_guides(canvas, frame, kBounds, p.state);
            // The vertical line at half width turns magenta (y also caught its guide at 0.1).
            std::vector<PointF> magenta;
            for (const auto& s : frame.ops_of<drawing::StrokeOp>())
                if (s.stroke.colour == drawing::Rgba{1.0f, 0.0f, 0.8f, 0.8f}) {
                    // The first point tells the two lines apart: the vertical one starts at 0.5 x
                    // 1600 = 800 on the top edge, the horizontal one at 0.1 x 900 = 90 on the left
                    // edge.
                    magenta.push_back(s.path.points()[0]);
                    EXPECT_FLOAT_EQ(s.stroke.width, 2.0f);
                }
            ASSERT_EQ(magenta.size(), 2u);
            EXPECT_EQ(magenta[0], (PointF{800.0f, 0.0f}));
            EXPECT_EQ(magenta[1], (PointF{0.0f, 90.0f}));
        } else {
            EXPECT_NEAR(moved.x, 0.508f, 1e-5);
            EXPECT_FALSE(p.state.snap_guide_x);
        }
    }
    // The element's own flag has the same effect as holding control, so the raw 0.508 comes
    // through although no key is down.
    canvas.layout.elements[0].snap_disabled = true;  // never snaps
    Pointer p{canvas};
    p.press(centre_of(e));
    EXPECT_NEAR(message_of<MoveOverlay>(p.move({centre_of(e).x + 0.208f * 1600, centre_of(e).y})).x, 0.508f, 1e-5);
}

TEST_F(CanvasInteractionTest, CentredElementResizesTwiceAsFastWithinLimits) {
    canvas.overlay_edit_mode = true;
    const auto& e = add(Anchor::Center, 0.5f, 0.5f, 0.3f);
    // Selected first, so that a press on its corner takes hold of a handle.
    canvas.selected_overlay = e.id;
    const RectF r = rect_of(e);
    const PointF handle{r.x + r.w - 4, r.y + r.h - 4};  // bottom-right
    struct Case {
        float dx;
        float width;
    };
    // A centred element grows on both sides, so the pointer's way counts twice. 160 px is 0.1 of
    // the width: 0.3 + 2 x 0.1 = 0.5. For -800 px the sum is 0.3 - 2 x 0.5 = -0.7, held at the
    // lower limit of 0.05.
    for (const Case c : {Case{160, 0.5f}, Case{-800, 0.05f}}) {
        Pointer p{canvas};
        EXPECT_FALSE(p.press(handle)->message);  // a resize starts without a message
        const auto& resized = message_of<ResizeOverlay>(p.move({handle.x + c.dx, handle.y}));
        EXPECT_NEAR(resized.width, c.width, 1e-5) << c.dx;
        EXPECT_FALSE(resized.height);  // no shift: the height follows the aspect
        EXPECT_EQ(p.state.resizing.handle, 3);
    }
    // A canvas wider than the picture leaves room to reach the upper limit.
    Pointer wide{canvas};
    wide.bounds = {0, 0, 3200, 900};
    const RectF wr = canvas.element_rect(e, 3200, 900, 1.7777778f);
    wide.press({wr.x + wr.w - 4, wr.y + wr.h - 4});
    EXPECT_NEAR(message_of<ResizeOverlay>(wide.move({3190, wr.y + wr.h - 4})).width, 1.2f, 1e-6);

    Pointer shifted{canvas};
    // Holding shift frees the height from the aspect. 90 px is 0.1 of the canvas height, doubled
    // to 0.2 and added to the starting height kept in the state.
    shifted.send(canvas_input::ModifiersChanged{true, false}, std::nullopt);
    shifted.press(handle);
    const auto& tall = message_of<ResizeOverlay>(shifted.move({handle.x, handle.y + 90}));
    ASSERT_TRUE(tall.height);
    EXPECT_NEAR(*tall.height, shifted.state.resizing.height + 0.2f, 1e-5);  // doubled for the centre anchor
}

TEST_F(CanvasInteractionTest, LockedElementIsSelectedNotMoved) {
    canvas.overlay_edit_mode = true;
    auto& e = add(Anchor::TopLeft, 0.3f, 0.3f);
    e.locked = true;
    canvas.selected_overlay = e.id;
    Pointer p{canvas};
    const RectF r = rect_of(e);
    // The press is on the top-left corner, where an unlocked selected element would start a
    // resize. Here it only selects.
    EXPECT_EQ(message_of<SelectOverlay>(p.press({r.x, r.y})).id, e.id);  // its handle does not react
    EXPECT_FALSE(p.state.dragging);
    EXPECT_FALSE(p.state.element_resize());
    EXPECT_FALSE(p.move({r.x + 100, r.y}));
    // No gesture was started, so the release has nothing to end and sends no InteractionEnded.
    EXPECT_FALSE(p.release({r.x + 100, r.y}));
    EXPECT_EQ(canvas.cursor_for(p.state, kBounds, PointF{r.x + r.w / 2, r.y + r.h / 2}), CanvasCursor::Default);
}

TEST_F(CanvasInteractionTest, NearestCentreWinsAndEmptyPressDeselects) {
    canvas.overlay_edit_mode = true;
    add(Anchor::TopLeft, 0.2f, 0.2f, 0.3f);
    add(Anchor::TopLeft, 0.1f, 0.1f, 0.3f);  // drawn on top, overlapping
    // Taken after both adds, since the second one may have moved the first element.
    const auto& below = canvas.layout.elements[0];
    Pointer p{canvas};
    // The point also lies under the element drawn on top, so picking by drawing order would give
    // the wrong id.
    EXPECT_EQ(message_of<SelectOverlay>(p.press(centre_of(below))).id, below.id);
    p.release({0, 0});
    // In overlay edit mode a press on an empty spot still sends a selection message, but without
    // an id, and that clears the selection.
    EXPECT_FALSE(message_of<SelectOverlay>(p.press({1590, 890})).id);

    canvas.overlay_edit_mode = false;
    canvas.animation_edit_mode = true;
    Pointer anim{canvas};
    EXPECT_FALSE(anim.press({1590, 890}));  // animation mode alone: nothing
    canvas.animation_edit_mode = false;
    // The point is on an element this time, which shows that the mode and not the place decides.
    EXPECT_FALSE(anim.press(centre_of(below)));  // no edit mode: clicks go through
    EXPECT_EQ(canvas.cursor_for(anim.state, kBounds, centre_of(below)), CanvasCursor::Default);
}

TEST_F(CanvasInteractionTest, ClipDragAndResize) {
    canvas.animation_edit_mode = true;
    project::AnimationTrack track;
    track.id = 1;
    project::AnimationClip clip;
    clip.id = 5;
    clip.start_time = 100;  // far from the playhead: edit mode shows every clip
    clip.duration = 1;
    clip.position = {0.5f, 0.5f};
    clip.size = 0.2f;
    track.clips.push_back(clip);
    canvas.animation_tracks = {track};
    canvas.selected_animation_clip = 5;

    Pointer drag{canvas};
    // Pressing the middle of a clip that is already selected still sends the selection, and starts
    // the drag as well.
    EXPECT_EQ(message_of<SelectAnimationClip>(drag.press({800, 450})).clip_id, 5u);
    const auto& moved = message_of<MoveAnimationClip>(drag.move({800 + 0.208f * 1600, 450}));
    EXPECT_FLOAT_EQ(moved.x, 0.7f);  // 0.708 caught by the guide at 0.7
    EXPECT_EQ(canvas.cursor_for(drag.state, kBounds, PointF{900, 450}), CanvasCursor::Grabbing);
    EXPECT_TRUE(std::holds_alternative<InteractionEnded>(*drag.release({0, 0})->message));

    // Side 320 about (800, 450): the bottom-right handle box reaches from (950, 600).
    for (const auto& [dx, size] : {std::pair{600.0f, 0.5f}, std::pair{-800.0f, 0.05f}}) {
        Pointer resize{canvas};
        resize.press({955, 605});
        EXPECT_EQ(resize.state.resizing_clip.handle, 3);
        EXPECT_FLOAT_EQ(message_of<ResizeAnimationClip>(resize.move({955 + dx, 605})).size, size);
    }
    canvas.animation_tracks[0].locked = true;
    Pointer locked{canvas};
    // A locked clip can still be selected, but the press starts no drag.
    EXPECT_EQ(message_of<SelectAnimationClip>(locked.press({800, 450})).clip_id, 5u);
    EXPECT_FALSE(locked.state.dragging_clip);
}

TEST_F(CanvasInteractionTest, OutputCropAddsGuides) {
    canvas.aspect_ratio = 2;  // 9:16 of a 16:9 video
    const SnapGuides g = canvas.snap_guides(1600, 900);
    ASSERT_EQ(g.x.size(), 43u);
    // A 9:16 crop of a 900 px high picture is 506.25 px wide, or 0.31640625 of 1600. Half of what
    // remains is 0.341796875 on each side. The crop keeps the full height, so y gains no guides.
    EXPECT_NEAR(g.x[41], 0.341796875f, 1e-6);
    EXPECT_NEAR(g.x[42], 0.658203125f, 1e-6);
    EXPECT_EQ(g.y.size(), 41u);
    canvas.aspect_ratio = 1;  // same as the video: nothing added
    EXPECT_EQ(canvas.snap_guides(1600, 900).x.size(), 41u);
    canvas.set_aspect_ratio(3);
    EXPECT_EQ(canvas.aspect_ratio, 3);
}

TEST_F(CanvasInteractionTest, BadPointersAndEmptyCanvasesMoveNothing) {
    canvas.overlay_edit_mode = true;
    const auto& e = add(Anchor::TopLeft, 0.3f, 0.3f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Pointer p{canvas};
    // A NaN position is dropped before it can count as a press on an empty spot, which would clear
    // the selection.
    EXPECT_FALSE(p.press({nan, nan}));
    EXPECT_FALSE(p.send(canvas_input::LeftPressed{}, std::nullopt));
    p.press(centre_of(e));
    ASSERT_TRUE(p.state.dragging);
    EXPECT_FALSE(p.move({nan, 100}));
    // This point is finite, so a check for NaN and infinity alone would let it through.
    EXPECT_FALSE(p.move({1e30f, 1e30f}));
    EXPECT_FALSE(p.move({std::numeric_limits<float>::infinity(), 100}));
    EXPECT_TRUE(p.state.dragging);  // the gesture stays until release

    Pointer empty{canvas};
    // With no width or no height there is no picture to measure positions against, so a press
    // gives no action.
    empty.bounds = {0, 0, 0, 0};
    EXPECT_FALSE(empty.press({0, 0}));
    empty.bounds = {0, 0, 1600, 0};
    EXPECT_FALSE(empty.press({10, 0}));
    canvas.video_aspect = 0.0f;  // an invalid aspect falls back to 16:9
    Pointer fallback{canvas};
    EXPECT_TRUE(fallback.press(centre_of(e)));
}

TEST_F(CanvasInteractionTest, DraggedElementMovesOnTheInteractionLayer) {
    canvas.overlay_edit_mode = true;
    add(Anchor::TopLeft, 0.1f, 0.1f);
    add(Anchor::TopLeft, 0.5f, 0.5f);
    const auto dragged = canvas.layout.elements[1].id;
    std::vector<ElementId> drawn;
    // The callback notes which elements are drawn. It skips the casing pass, so an element drawn
    // with a casing is not noted twice.
    register_element_render(layout::OverlayType::HeartRate, [&](const ElementRenderArgs& a) {
        if (!drawing::casing_pass(a.frame)) drawn.push_back(a.element.id);
    });
    const auto draw_run = [&] {
        drawn.clear();
        drawing::RecordingFrame frame{{1600, 900}};
        // The range covers both elements, so a missing id means the element was left out because
        // it is lifted.
        render_canvas_overlays(canvas, frame, 1600, 900, {}, ElementRange{0, 2});
        return drawn;
    };
    const auto draw_lifted = [&] {
        drawn.clear();
        drawing::RecordingFrame frame{{1600, 900}};
        render_lifted_overlay(canvas, frame, 1600, 900);
        return drawn;
    };

    // Filled by hand, so that the checks below can tell whether a call cleared the cache or kept
    // it.
    testing::fill_base_cache(canvas);
    // The first move takes the element out of the cached runs. Were the cache kept, the element
    // would also stay visible at its old place.
    EXPECT_TRUE(canvas.move_overlay_during_drag(dragged, 0.3f, 0.3f));  // lifts: the runs are drawn once more
    EXPECT_FALSE(canvas.caches.base_layer.filled());
    EXPECT_EQ(draw_run(), std::vector<ElementId>{canvas.layout.elements[0].id});
    EXPECT_EQ(draw_lifted(), std::vector<ElementId>{dragged});
    testing::fill_base_cache(canvas);
    EXPECT_TRUE(canvas.move_overlay_during_drag(dragged, 0.35f, 0.3f));  // later moves keep the cached runs
    EXPECT_TRUE(canvas.caches.base_layer.filled());
    EXPECT_FLOAT_EQ(canvas.layout.elements[1].position.x, 0.35f);
    // An id that no element has moves nothing and returns false.
    EXPECT_FALSE(canvas.move_overlay_during_drag(telemetry::Uuid::new_v4(), 0.1f, 0.1f));

    canvas.drop_lifted_overlay();  // back into the runs
    // The element belongs to the runs again, and the cached ones were drawn without it, so they
    // have to go.
    EXPECT_FALSE(canvas.caches.base_layer.filled());
    EXPECT_EQ(draw_run().size(), 2u);
    EXPECT_TRUE(draw_lifted().empty());
    // The registered callback refers to local variables of this test, so the shared routines are
    // reset before those go out of scope.
    overlay_routines_mut() = OverlayRoutines{};
}

TEST_F(CanvasInteractionTest, CursorShapes) {
    canvas.overlay_edit_mode = true;
    const auto& e = add(Anchor::TopLeft, 0.3f, 0.3f);
    canvas.selected_overlay = e.id;
    const RectF r = rect_of(e);
    CanvasInteractionState idle;
    struct Case {
        PointF at;
        CanvasCursor cursor;
    };
    // The selected element shows a resize cursor on its corners, with opposite corners sharing one
    // shape. The right and bottom points lie 2 px inside the edge, to stay within the rectangle.
    // The last point is outside the canvas.
    const Case cases[] = {
        {{r.x, r.y}, CanvasCursor::ResizeNwSe},
        {{r.x + r.w - 2, r.y}, CanvasCursor::ResizeNeSw},
        {{r.x, r.y + r.h - 2}, CanvasCursor::ResizeNeSw},
        {{r.x + r.w - 2, r.y + r.h - 2}, CanvasCursor::ResizeNwSe},
        {{r.x + r.w / 2, r.y + r.h / 2}, CanvasCursor::Grab},
        {{1590, 890}, CanvasCursor::Default},
        {{-5, 10}, CanvasCursor::Default},
    };
    for (const auto& c : cases) EXPECT_EQ(canvas.cursor_for(idle, kBounds, c.at), c.cursor) << c.at.x << "," << c.at.y;
}

}  // namespace
}  // namespace corvanta::compositor::overlay

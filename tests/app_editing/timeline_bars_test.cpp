// The timeline's overlay timing bars, animation clips, view limits and context menu, through the
// messages the widget sends in the order it sends them.
#include <cmath>
#include <gtest/gtest.h>

#include "app/handlers/animation_tracks.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/views/timeline_context_menu.h"
#include "editing_fixture.h"

namespace corvanta::app {
namespace {

using namespace editing_testing;
using T = TimelineMessage;
using compositor::layout::VisibilityMode;
using compositor::layout::VisibilityWindow;

// Adds one timed overlay and one animation track to the three clips of the base fixture, so that
// bars and animation clips can be dragged in a known state.
class Bars : public ThreeClips {
public:
    void SetUp() override {
        // The base must run first, because the lines below edit the document it prepares.
        ThreeClips::SetUp();
        auto& elements = s.document.overlay.layout.elements;
        ASSERT_GE(elements.size(), 2u);
        // Element 1 gets a window from 2 to 6 s with unequal fades, so a swap or a reset of the
        // fades would show. Element 0 keeps no window, which the resize below depends on.
        elements[1].visibility_mode = VisibilityMode::Timed;
        elements[1].visibility_window = VisibilityWindow{2.0, 6.0, 1.0f, 2.0f};
        // The layout was written directly, so the bars the timeline draws have to be derived from
        // it again. The animation rows need the same after the track is added.
        handlers::rebuild_overlay_bars(s.editor, s.document);

        project::AnimationTrack track;
        track.id = 5;
        // Clip 51 covers 1 to 2 s and clip 52 covers 8 to 9 s, in order of start and with a gap
        // between them.
        for (auto [id, start] : {std::pair{51u, 1.0}, std::pair{52u, 8.0}}) {
            project::AnimationClip c;
            c.id = id;
            c.animation_id = "confetti";
            c.start_time = start;
            c.duration = 1;
            track.clips.push_back(c);
        }
        s.document.animation_tracks.tracks.push_back(track);
        handlers::animation_tracks::rebuild_animation_rows(s.editor, s.document);
    }
    // Looks the element up afresh on each call, so a test does not keep a reference across an edit
    // or an undo. at() throws for an index past the end.
    const compositor::layout::OverlayElement& element(std::size_t i) const { return s.document.overlay.layout.elements.at(i); }
    std::size_t depth() const { return s.lifecycle.undo_manager.undo_depth(); }
};

TEST_F(Bars, ABarMoveIsOneStepKeepingItsFadesAndAnUntimedOverlayGetsHalfSecondFades) {
    const auto before = depth();
    send(s, T::BeginOverlayBarMove{1});
    // The drag reports twenty positions and ends at 2.0 + 0.1 x 20 = 4 s and 8 s, the values the
    // release then sends. The twenty-one changes must make one undo step.
    for (int i = 1; i <= 20; ++i) send(s, T::OverlayBarDragged{1, 2.0 + 0.1 * i, 6.0 + 0.1 * i});
    send(s, T::SetOverlayTiming{1, 4.0, 8.0});
    EXPECT_EQ(depth(), before + 1);
    EXPECT_EQ(s.editor.selected_overlay, element(1).id);
    ASSERT_TRUE(element(1).visibility_window);
    EXPECT_EQ(*element(1).visibility_window, (VisibilityWindow{4.0, 8.0, 1.0f, 2.0f}));
    // Bars exist for timed overlays only. Element 1's bar is therefore bar 0, and the two indices
    // must not be mixed up.
    ASSERT_EQ(s.editor.timeline_canvas.overlay_bars.size(), 1u);
    EXPECT_DOUBLE_EQ(s.editor.timeline_canvas.overlay_bars[0].start, 4.0);
    EXPECT_TRUE(s.editor.timeline_canvas.overlay_bars[0].selected);

    // A resize of an overlay that had no window: timed, with half-second fades.
    send(s, T::BeginOverlayBarResize{0, true});
    send(s, T::OverlayBarResized{0, 3.0, true});
    send(s, T::SetOverlayTiming{0, 1.0, 3.0});
    EXPECT_EQ(depth(), before + 2);
    EXPECT_EQ(element(0).visibility_mode, VisibilityMode::Timed);
    EXPECT_EQ(*element(0).visibility_window, (VisibilityWindow{1.0, 3.0, 0.5f, 0.5f}));

    s.lifecycle.continuous_edit_snapshot_taken = false;
    // Each undo takes back a whole gesture. The first removes the window that the resize gave
    // element 0, and the second returns element 1 to its start at 2 s, not to the last position of
    // the drag.
    handlers::undo::undo(s);
    EXPECT_FALSE(element(0).visibility_window);
    handlers::undo::undo(s);
    EXPECT_DOUBLE_EQ(element(1).visibility_window->start, 2.0);
}

TEST_F(Bars, DeletingATimingMakesTheOverlayAlwaysShownAndDeselectsIt) {
    send(s, T::SelectOverlayBar{1});
    ASSERT_EQ(s.editor.selected_overlay, element(1).id);
    send(s, T::DeleteOverlayBar{1});
    // Only the timing is deleted. The overlay itself stays in the layout, shown for the whole
    // video, and its bar is gone.
    EXPECT_EQ(element(1).visibility_mode, VisibilityMode::AlwaysOn);
    EXPECT_FALSE(element(1).visibility_window);
    EXPECT_FALSE(s.editor.selected_overlay);
    EXPECT_TRUE(s.editor.timeline_canvas.overlay_bars.empty());

    // An index past the layout changes nothing and leaves no step.
    const auto before = depth();
    send(s, T::DeleteOverlayBar{99});
    EXPECT_EQ(depth(), before);
}

TEST_F(Bars, MovingAnAnimationClipPastAnotherReordersItsTrackInOneStep) {
    const auto before = depth();
    send(s, T::BeginAnimationClipMove{51, 5});
    // The selection is stored as track and then clip, the reverse of the order in the message
    // above.
    EXPECT_EQ(s.editor.selected_animation_clip, (WordPair{5, 51}));
    for (int i = 1; i <= 10; ++i) send(s, T::AnimationClipDragged{51, 1.0 + i, false});
    send(s, T::MoveAnimationClip{51, 11.0});
    EXPECT_EQ(depth(), before + 1);
    const auto& clips = s.document.animation_tracks.tracks[0].clips;
    ASSERT_EQ(clips.size(), 2u);
    // The track's clips are kept in order of start time: 52 at 8 s now comes before 51 at 11 s.
    // Code that looks a clip up has to go by id, not by a remembered index.
    EXPECT_EQ(clips[0].id, 52u);
    EXPECT_EQ(clips[1].id, 51u);
    EXPECT_DOUBLE_EQ(clips[1].start_time, 11.0);
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
}

TEST_F(ThreeClips, AClipDragIsOneStepAndADropAloneIsOneToo) {
    // This earlier edit gives the undo below something it must leave in place.
    send(s, T::FlipHorizontal{id(0)});
    const auto before = s.lifecycle.undo_manager.undo_depth();
    send(s, T::SelectClip{id(2)});
    for (int i = 1; i <= 10; ++i) send(s, T::ClipDragged{false, 0, id(2), 20.0 + i, false});
    // The ten drag messages end at 30 s, where the drop also lands, and together they add one
    // step.
    send(s, T::ClipDropped{false, 0, id(2), 30.0});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), before + 1);
    EXPECT_DOUBLE_EQ(s.find_clip(id(2))->timeline_start, 30.0);
    handlers::undo::undo(s);
    EXPECT_DOUBLE_EQ(s.find_clip(id(2))->timeline_start, 20.0);
    EXPECT_TRUE(s.find_clip(id(0))->flip_horizontal);  // the edit before the drag stays

    const ClipId middle = id(1);
    send(s, T::SelectClip{middle});
    // A drop with no drag messages before it has to take its own snapshot. The undo above brought
    // the depth back to `before`, so one new step makes it before + 1.
    send(s, T::ClipDropped{true, 0, middle, 0});
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), before + 1);
    EXPECT_EQ(clip_order(s).front(), middle);
}

TEST_F(ThreeClips, TheViewStaysWithinItsLimits) {
    auto& tc = s.editor.timeline_canvas;
    // Before the first layout only the fixed limits hold, and Fit only asks for a fit.
    tc.viewport.reset();
    tc.fit_request_ = false;
    struct Case {
        float zoom;
        float expected;
    };
    // 500 is cut to the upper limit of 100, 0.001 is raised to the lower limit of 0.01, and 25
    // lies between them and is kept.
    for (const Case c : {Case{500, 100}, Case{0.001f, 0.01f}, Case{25, 25}}) {
        send(s, T::SetZoom{c.zoom});
        EXPECT_FLOAT_EQ(tc.pixels_per_second, c.expected) << c.zoom;
    }
    // Without a viewport there is no width to fit to, so the request is only noted.
    send(s, T::FitZoom{});
    EXPECT_TRUE(tc.fit_request_);
    send(s, T::ScrollToFraction{0.5f});
    EXPECT_DOUBLE_EQ(tc.scroll_offset, 0.0);

    // 30 s over a 600 px track area: the fit zoom is 600 / 40 = 15 px/s.
    tc.viewport = ui::timeline::Viewport{0, 0, 600 + ui::timeline::content_origin, 200};
    send(s, T::SetZoom{1});
    EXPECT_FLOAT_EQ(tc.pixels_per_second, 15.0f);
    // The scroll comes first and the zoom second: the zoom of 40 is accepted, and the scroll of
    // 100 is cut to 30 - 600 / 40 = 15.
    send(s, T::SetZoomAndScroll{100, 40});  // 600 px show 15 s at 40 px/s: scroll at most 15 s
    EXPECT_FLOAT_EQ(tc.pixels_per_second, 40.0f);
    EXPECT_DOUBLE_EQ(tc.scroll_offset, 15.0);
    send(s, T::SetZoom{60});
    // At 60 px/s the area shows 10 s, so the far end of the scroll range is 20 s.
    send(s, T::ScrollToFraction{1.0f});
    EXPECT_DOUBLE_EQ(tc.scroll_offset, 30.0 - 600.0 / 60.0);
    send(s, T::SetScroll{-5});
    EXPECT_DOUBLE_EQ(tc.scroll_offset, 0.0);
    send(s, T::FitZoom{});
    // With a width known, the fit takes effect at once. It uses 98 % of the area, 588 px for 30 s
    // or 19.6 px/s, and returns the scroll to the start.
    EXPECT_FLOAT_EQ(tc.pixels_per_second, 0.98f * 600 / 30);
    EXPECT_DOUBLE_EQ(tc.scroll_offset, 0.0);
}

TEST_F(ThreeClips, TheContextMenuOpensAtTheWidgetsPointAndClosesForItsChoice) {
    // The message gives a point inside the widget and the menu stores one in the window, so the
    // viewport's origin is added: 10 + 300 = 310 and 600 + 40 = 640.
    s.editor.timeline_canvas.viewport = ui::timeline::Viewport{10, 600, 1200, 200};
    send(s, T::ShowContextMenu{s.editor.timeline_canvas.clip_menu(id(1)), 300, 40});
    ASSERT_TRUE(s.editor.timeline_context_menu);
    EXPECT_FLOAT_EQ(s.editor.timeline_context_menu->x, 310);
    EXPECT_FLOAT_EQ(s.editor.timeline_context_menu->y, 640);
    EXPECT_EQ(s.editor.timeline_context_menu->entries.size(), 4u);  // three clip entries and a separator

    send(s, T::AskRemoveClip{id(1)});
    // Asking for the removal closes the menu and records which clip is waiting for an answer.
    EXPECT_FALSE(s.editor.timeline_context_menu);
    ASSERT_TRUE(s.editor.pending_clip_removal);
    EXPECT_EQ(s.editor.pending_clip_removal->clip, id(1));
}

TEST(ContextMenuPlacement, StaysInsideTheWindow) {
    using ui::timeline::TimelineMenuEntry;
    namespace me = ui::timeline::menu_entry;
    TimelineContextMenu menu;
    // Two entries at 28 px and one separator at 7 px, with 10 px for the frame, give the height
    // used below.
    menu.entries = {TimelineMenuEntry{me::DeleteClip{1}}, TimelineMenuEntry{me::Separator{}},
                    TimelineMenuEntry{me::SyncToMap{1}}};
    struct Case {
        float x, y, left, top;
    };
    // height 10 + 2 x 28 + 7 = 73 in a 1000 x 800 window
    for (const Case c : {Case{100, 100, 100, 100}, Case{990, 100, 812, 100}, Case{-20, 100, 0, 100},
                         Case{100, 760, 100, 760 - 73}, Case{std::nanf(""), 10, 812, 10}}) {
        menu.x = c.x;
        menu.y = c.y;
        // A menu too far right is moved to 812, the last place where it fits, and one left of the
        // window goes to 0. At y 760 it would end at 833, past 800, so it opens upwards from the
        // point, at 687. An x that is not a number is placed at 812 as well.
        const auto p = views::place_context_menu(menu, 1000, 800);
        EXPECT_FLOAT_EQ(p.height, 73) << c.x;
        EXPECT_FLOAT_EQ(p.left, c.left) << c.x;
        EXPECT_FLOAT_EQ(p.top, c.top) << c.y;
    }
}

}  // namespace
}  // namespace corvanta::app

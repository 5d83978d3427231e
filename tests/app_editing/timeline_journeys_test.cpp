// Editing on the timeline the way a user does it: pointer events on the timeline widget and on the
// buttons the views draw, through the real runtime and its menu bar. The file dialog is the
// stand-in zenity.
#include <gtest/gtest.h>

#include "app/handlers/overlay_rows.h"
#include "app/project_io/apply_project.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/menu_driving.h"
#include "common/editor_window.h"
#include "project/project.h"
#include "ui/testing/harness.h"
#include "ui/timeline/hit_testing.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace tl = ui::timeline;

// The editor as a reopened project leaves it: the first overlay shows from 2 s to 6 s.
ui::Application<AppState, Message> editor_application(std::shared_ptr<ScriptedOpener> opener) {
    JourneyStart start;
    start.seed = [](AppState& s) {
        // The seed edits the first overlay of the starting layout; `at(0)` throws if that layout
        // holds none, so the setup fails loudly instead of leaving the tests without a bar.
        auto& first = s.document.overlay.layout.elements.at(0);
        first.visibility_mode = compositor::layout::VisibilityMode::Timed;
        first.visibility_window = compositor::layout::VisibilityWindow{2.0, 6.0, 0.5f, 0.5f};
        // The tests find the bar through the canvas's `overlay_bars`, which follow from the
        // layout, so they are rebuilt once the layout has been changed by hand.
        handlers::rebuild_overlay_bars(s.editor, s.document);
    };
    return journey_editor(std::move(opener), std::move(start));
}

// Starts each test with two clips on the timeline and one Timed overlay. Tests act through `d` and
// read results from `state()`; `at` and `on_video_row` turn widget positions and times into the
// window points that pointer events take.
class TimelineJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    std::unique_ptr<JourneyDriver> d;
    FakeZenity zenity;

    void SetUp() override {
        const fs::path a = make_clip("journey_a.mp4", 1), b = make_clip("journey_b.mp4", 1);
        // A failed assertion here ends `SetUp`, and gtest then skips the test body, so no test
        // runs without both clips.
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        // The answer has to be in place before the click on "Open Video" that brings up the
        // dialog.
        zenity.answer_videos({a, b});
        d = std::make_unique<JourneyDriver>(editor_application(opener));
        ASSERT_TRUE(d->click("Open Video"));
        // Opening finishes some time after the click, so the wait is for both clips; tests index
        // `clips[1]` without checking.
        ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
        d->advance(std::chrono::milliseconds(50));
    }

    const AppState& state() const { return d->state(); }
    const tl::TimelineCanvas& canvas() const { return state().editor.timeline_canvas; }

    // A point of the widget, in window coordinates, from its own local coordinates.
    ui::Point at(float x, float y) {
        // The checks are EXPECT with an early return because gtest's ASSERT macros cannot be used
        // in a function that returns a value. On failure the caller gets the point {0, 0} and the
        // test goes on, already marked failed.
        ui::Node* widget = d->find("timeline.widget");
        EXPECT_TRUE(widget);
        if (!widget) return {};
        const auto chain = ui::locate(d->runtime().tree(), widget->path, d->runtime().widgets(), {0, 0, 1e6f, 1e6f});
        EXPECT_FALSE(chain.empty());
        if (chain.empty()) return {};
        // The last entry of the chain is the widget itself, so its corner plus the local offset
        // gives the window point.
        return {chain.back().rect.x + x, chain.back().rect.y + y};
    }
    // The middle of the video row at timeline time t.
    ui::Point on_video_row(double t) { return at(canvas().x_of(t), 48); }

    // Presses at `from`, moves in `steps` equal parts and releases at `to`. From x = 100 to x =
    // 180 in 8 steps the moves land on 110, 120 and so on to 180, so the last one is already at
    // `to` and the release adds no further movement.
    void drag(ui::Point from, ui::Point to, int steps = 8) {
        d->move(from);
        d->input(ui::PointerPressed{from, ui::MouseButton::Left});
        for (int i = 1; i <= steps; ++i) {
            // Both casts matter: integer division would give 0 for every step but the last, and
            // the drag would become a single jump.
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            d->move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        d->input(ui::PointerReleased{to, ui::MouseButton::Left});
    }

    bool shown(std::string_view text) { return d->find(text) != nullptr; }
};

TEST_F(TimelineJourney, ClickingAClipOpensTheVideoClipInspectorWithItsFileName) {
    ASSERT_TRUE(shown("No Selection"));
    // The Files tab's row of the first clip: the text of that name in the left sidebar.
    std::optional<ui::Point> row;
    ui::visit(d->runtime().tree(), [&](ui::Node& n) {
        // Returning true keeps the walk going, so `row` itself guards the result: once it is set,
        // later matches are passed over and the first one wins.
        if (row || n.kind != ui::Kind::Text || n.text.content != "journey_a.mp4") return true;
        const auto chain = ui::locate(d->runtime().tree(), n.path, d->runtime().widgets(), {0, 0, 1e6f, 1e6f});
        // The same file name can be drawn elsewhere in the window, so only a text near the left
        // side and below the top strip counts.
        if (!chain.empty() && chain.back().rect.x < 400 && chain.back().rect.y > 60) row = chain.back().rect.center();
        return true;
    });
    ASSERT_TRUE(row);
    d->click(*row);
    ASSERT_TRUE(state().editor.selected_clip) << row->x << "," << row->y;
    ASSERT_TRUE(state().editor.selected_clip);
    EXPECT_EQ(state().editor.selected_clip->id, state().document.timeline.clips[0].id);
    EXPECT_TRUE(shown("Video Clip"));
    EXPECT_FALSE(shown("No Selection"));

    // One second past the clip's start, so the click lands on its body and not on its edge.
    d->click(on_video_row(state().document.timeline.clips[1].timeline_start + 1));
    ASSERT_TRUE(state().editor.selected_clip);
    EXPECT_EQ(state().editor.selected_clip->id, state().document.timeline.clips[1].id);
    EXPECT_TRUE(shown("Video Clip"));
    EXPECT_TRUE(shown("journey_b.mp4"));
    EXPECT_FALSE(shown("No Selection"));
}

TEST_F(TimelineJourney, RightClickMenuDeletesAClipAndUndoBringsItBack) {
    // The id is copied before the deletion, because afterwards index 1 no longer exists.
    const ClipId second = state().document.timeline.clips[1].id;
    d->click(on_video_row(state().document.timeline.clips[1].timeline_start + 1), ui::MouseButton::Right);
    ASSERT_TRUE(state().editor.timeline_context_menu);
    for (const char* entry : {"Auto Sync This Clip", "Sync to Map", "Delete Clip"}) EXPECT_TRUE(shown(entry)) << entry;

    ASSERT_TRUE(d->click("Delete Clip"));
    EXPECT_FALSE(state().editor.timeline_context_menu);
    // The menu entry only raises a question; the clip leaves the document when "Remove" is
    // clicked.
    ASSERT_TRUE(state().editor.pending_clip_removal);
    ASSERT_TRUE(d->click("Remove"));
    ASSERT_EQ(state().document.timeline.clips.size(), 1u);
    EXPECT_FALSE(state().find_clip(second));

    press(*d, 'z', true);
    ASSERT_EQ(state().document.timeline.clips.size(), 2u);
    EXPECT_TRUE(state().find_clip(second));
}

TEST_F(TimelineJourney, APressOutsideTheMenuClosesItAndChoosesNothing) {
    d->click(on_video_row(0.5), ui::MouseButton::Right);
    ASSERT_TRUE(state().editor.timeline_context_menu);
    // The depth before the outside press is the baseline: an unchanged depth shows that the press
    // recorded no edit.
    const auto depth = state().lifecycle.undo_manager.undo_depth();
    d->click({20, 200});
    EXPECT_FALSE(state().editor.timeline_context_menu);
    EXPECT_FALSE(shown("Delete Clip"));
    EXPECT_EQ(state().lifecycle.undo_manager.undo_depth(), depth);
    EXPECT_EQ(state().document.timeline.clips.size(), 2u);
}

TEST_F(TimelineJourney, DraggingAClipIsOneUndoStepThatKeepsTheEditBeforeIt) {
    // An edit before the drag: the first clip flipped from its inspector.
    d->click(on_video_row(0.5));
    ASSERT_TRUE(d->click("Flip Horizontal"));
    ASSERT_TRUE(state().document.timeline.clips[0].flip_horizontal);
    // Taken after the flip, so the `depth + 1` below counts the drag alone.
    const auto depth = state().lifecycle.undo_manager.undo_depth();

    const ClipId second = state().document.timeline.clips[1].id;
    const double start = state().document.timeline.clips[1].timeline_start;
    // Three seconds in 12 moves is a quarter second per move; all of them together must add one
    // undo step, not twelve.
    drag(on_video_row(start + 1), on_video_row(start + 4), 12);
    const auto* moved = state().find_clip(second);
    ASSERT_TRUE(moved);
    // A loose bound: the pointer travels 3 s, and any shift above 1 s passes, so the exact landing
    // place is not fixed here.
    EXPECT_GT(moved->timeline_start, start + 1.0);
    EXPECT_EQ(state().lifecycle.undo_manager.undo_depth(), depth + 1);

    press(*d, 'z', true);
    EXPECT_DOUBLE_EQ(state().find_clip(second)->timeline_start, start);
    EXPECT_TRUE(state().document.timeline.clips[0].flip_horizontal);  // the edit before the drag stays
}

TEST_F(TimelineJourney, DraggingAnOverlayBarsEndChangesItsTimingAndTheSavedProject) {
    ASSERT_EQ(canvas().overlay_bars.size(), 1u);
    const auto depth = state().lifecycle.undo_manager.undo_depth();

    // Find the bar's end edge through the widget's own hit test.
    const float x_end = canvas().x_of(6.0);
    std::optional<float> y;
    // Goes down the column at the bar's end one pixel at a time, from 0 to 399, and stops at the
    // first row where the hit test reports the End side.
    for (float probe = 0; probe < 400 && !y; probe += 1)
        if (auto hit = tl::hit::overlay_edge(canvas(), x_end, probe); hit && hit->side == tl::Side::End) y = probe;
    ASSERT_TRUE(y);
    drag(at(x_end, *y), at(canvas().x_of(9.0), *y));

    const auto& e = state().document.overlay.layout.elements[0];
    ASSERT_TRUE(e.visibility_window);
    EXPECT_NEAR(e.visibility_window->start, 2.0, 1e-9);
    // The end comes from a pointer position, hence the wider tolerance; the start was not dragged
    // and must stay at 2.
    EXPECT_NEAR(e.visibility_window->end, 9.0, 0.15);
    EXPECT_EQ(state().lifecycle.undo_manager.undo_depth(), depth + 1);
    EXPECT_TRUE(state().lifecycle.has_unsaved_changes);

    // What a save writes reads back with the new end.
    auto text = project::project_to_text(project_io::build_project(state()));
    ASSERT_TRUE(text);
    auto saved = project::project_from_text(*text);
    ASSERT_TRUE(saved);
    const auto& back = saved->overlay.layout.elements.at(0);
    ASSERT_TRUE(back.visibility_window);
    // Compared with the end the drag really produced, not with 9, so the tolerance can be tight.
    EXPECT_NEAR(back.visibility_window->end, e.visibility_window->end, 1e-6);
}

// What the pointer touched but did not move leaves nothing to undo and nothing to save: a press on
// a bar's body or edge, and a clip dragged away and back to where it was.
TEST_F(TimelineJourney, GesturesThatEndWhereTheyStartedLeaveNoStep) {
    ASSERT_EQ(canvas().overlay_bars.size(), 1u);
    const auto depth = state().lifecycle.undo_manager.undo_depth();
    // Compared with its earlier value instead of false, since opening the videos may already have
    // marked the project unsaved.
    const bool unsaved = state().lifecycle.has_unsaved_changes;
    const float x_end = canvas().x_of(6.0), x_mid = canvas().x_of(4.0);
    std::optional<float> edge_y, body_y;
    // Runs until both rows are known. The one found first keeps being updated while the other is
    // still sought, so it ends as its latest hit.
    for (float probe = 0; probe < 400 && !(edge_y && body_y); probe += 1) {
        if (auto hit = tl::hit::overlay_edge(canvas(), x_end, probe); hit && hit->side == tl::Side::End) edge_y = probe;
        if (tl::hit::overlay_body(canvas(), x_mid, probe)) body_y = probe;
    }
    ASSERT_TRUE(edge_y);
    ASSERT_TRUE(body_y);
    d->click(at(x_mid, *body_y));
    d->click(at(x_end, *edge_y));
    const double start = state().document.timeline.clips[1].timeline_start;
    d->move(on_video_row(start + 1));
    d->input(ui::PointerPressed{on_video_row(start + 1), ui::MouseButton::Left});
    // The press was at `start + 1`, so these moves shift the clip by 1, 2, 1 and 0 seconds: it
    // really leaves its place before coming back.
    for (double t : {2.0, 3.0, 2.0, 1.0}) d->move(on_video_row(start + t));
    d->input(ui::PointerReleased{on_video_row(start + 1), ui::MouseButton::Left});

    EXPECT_DOUBLE_EQ(state().document.timeline.clips[1].timeline_start, start);
    const auto& e = state().document.overlay.layout.elements[0];
    ASSERT_TRUE(e.visibility_window);
    EXPECT_DOUBLE_EQ(e.visibility_window->start, 2.0);
    EXPECT_DOUBLE_EQ(e.visibility_window->end, 6.0);
    EXPECT_EQ(state().lifecycle.undo_manager.undo_depth(), depth) << state().lifecycle.undo_manager.undo_label().value_or("");
    EXPECT_EQ(state().lifecycle.has_unsaved_changes, unsaved);
}

}  // namespace
}  // namespace corvanta::app

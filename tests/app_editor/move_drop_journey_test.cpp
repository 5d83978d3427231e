// Dragging a Move from the Moves tab over the laid-out window, pointer move by pointer move: onto
// empty Camera lane, near the playhead, over a Shot, over the inspector, across the picture and
// away from it; and a double-click on a Moves row. A My Move's row does the same.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "reframe_journey.h"
#include "text_format/time_text.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

constexpr const char* kNoTarget = "Drop on the Camera lane or the picture";

// A 20 s recording with one Shot, "Behind", whose window runs from 0:05 to 0:10 and holds the
// playhead; the Moves tab open with "Push In" in view.
struct MoveDropJourney : ::testing::Test {
    ReframeJourney j;
    JourneyDriver& d = j.d;
    ui::Point row;
    std::string moved = "Push In";  // the Move of `row`, named by the drag's chip

    void SetUp() override {
        j.opener->duration = 20;
        j.open(camera_recording("VID_20240602_110000_00_014.insv", true, 20));
        seek(5);
        d.key('4');
        ASSERT_EQ(j.shots().size(), 1u);
        ASSERT_EQ(j.shots()[0].name, "Behind");
        ASSERT_DOUBLE_EQ(j.shots()[0].at - j.shots()[0].swing_in, 5.0);
        ASSERT_DOUBLE_EQ(j.shots()[0].at + j.shots()[0].hold + j.shots()[0].swing_out, 10.0);
        ASSERT_TRUE(d.click("Moves"));
        scroll_to("Push In");
        ASSERT_LT(row.x, j.rect_of("preview").x) << "the Moves tab lies left of the picture";
    }
    // The list scrolls until the row showing `text` is in view above the timeline; `row` is its middle.
    void scroll_to(std::string_view text) {
        const ui::Rect list = j.rect_of("Glance");
        const float timeline_top = j.rect_of("timeline.widget").y;
        for (int i = 0; i < 60 && j.rect_of(text).y > timeline_top - 100; ++i)
            d.input(ui::WheelScrolled{{list.x + 20, 400}, 0, -1, false});
        row = j.rect_of(text).center();
        ASSERT_LT(row.y, timeline_top - 40);
    }
    // The playhead where the scripted player's media time is put.
    void seek(double t) {
        *j.opener->log->media_time = t;
        d.advance(120ms, 10ms);
        ASSERT_NEAR(d.state().playhead_time, t, 0.05);
    }
    // Pressed on the Push In row, the pointer travels through the points, still held.
    void press_and_glide(std::initializer_list<ui::Point> through) {
        d.input(ui::PointerMoved{row});
        d.input(ui::PointerPressed{row, ui::MouseButton::Left});
        j.glide(row, through);
        ASSERT_TRUE(d.find("move_drag.chip"));
        ASSERT_TRUE(d.find(moved));
    }
    // Below the row, level with the Camera lane: the way into the timeline without crossing the picture.
    ui::Point lane_below_row() { return {row.x, j.lane_at(0).y}; }
    void release(ui::Point at) { d.input(ui::PointerReleased{at, ui::MouseButton::Left}); }
    bool ghost_shown() { return d.state().editor.timeline_canvas.pending_shot.has_value(); }
    std::string starts_at(double t) { return "Starts at " + text_format::format_timecode_centiseconds(t); }
    const timeline::CameraShot* shot_named(std::string_view name) {
        for (const auto& s : j.shots())
            if (s.name == name) return &s;
        return nullptr;
    }
    // Pressed on the row and dragged below it onto empty Camera lane at about `seconds`: the chip
    // names the pointer's time, not the Shot under the playhead, and the lane shows the ghost;
    // released there, the Move lands as its own step. The pointer's time.
    double drop_on_empty_lane(double seconds) {
        const ui::Point over = j.lane_at(seconds);
        press_and_glide({lane_below_row(), over});
        const double t = d.state().editor.timeline_canvas.time_at(over.x - j.rect_of("timeline.widget").x);
        EXPECT_NEAR(t, seconds, 0.02);
        EXPECT_TRUE(d.find(starts_at(t)));
        EXPECT_FALSE(
            d.find("Replaces \xE2\x80\x9C"
                   "Behind\xE2\x80\x9D"));
        EXPECT_TRUE(ghost_shown());
        release(over);
        EXPECT_FALSE(d.find("move_drag.chip"));
        EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Add Move");
        EXPECT_TRUE(d.find("Added \xE2\x80\x9C" + moved + "\xE2\x80\x9D. Press Space to watch it."));
        return t;
    }
};

TEST_F(MoveDropJourney, OntoEmptyLaneItStartsWhereThePointerIsAndLandsThere) {
    const double t = drop_on_empty_lane(14);
    ASSERT_EQ(j.shots().size(), 2u);
    const auto* push = shot_named("Push In");
    ASSERT_TRUE(push);
    EXPECT_NEAR(push->at - push->swing_in, t, 1e-6);
    EXPECT_TRUE(shot_named("Behind"));
}

TEST_F(MoveDropJourney, NearThePlayheadItStartsAtThePlayhead) {
    seek(15);
    const ui::Point near{j.lane_at(15).x + 5, j.lane_at(15).y};
    press_and_glide({lane_below_row(), near});
    EXPECT_TRUE(d.find(starts_at(d.state().playhead_time)));
    EXPECT_TRUE(ghost_shown());
    release(near);
    const auto* push = shot_named("Push In");
    ASSERT_TRUE(push);
    EXPECT_NEAR(push->at - push->swing_in, d.state().playhead_time, 1e-6);
}

TEST_F(MoveDropJourney, OverAShotItReplacesTheShotUnderThePointer) {
    seek(15);  // the playhead is away from the Shot: the pointer's Shot is the one replaced
    const ui::Point over = j.lane_at(8);
    press_and_glide({lane_below_row(), over});
    EXPECT_TRUE(
        d.find("Replaces \xE2\x80\x9C"
               "Behind\xE2\x80\x9D"));
    EXPECT_TRUE(ghost_shown());
    release(over);
    ASSERT_EQ(j.shots().size(), 1u);
    EXPECT_EQ(j.shots()[0].name, "Push In");
    EXPECT_NEAR(j.shots()[0].at - j.shots()[0].swing_in, 5.0, 1e-6) << "it takes over the replaced Shot's window start";
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Replace Shot");
}

TEST_F(MoveDropJourney, CrossingThePictureThenTheInspectorPlacesNothing) {
    const ui::Rect picture = j.rect_of("preview");
    const ui::Point inspector{picture.x + picture.width + 120, picture.y + 200};
    press_and_glide({picture.center()});
    EXPECT_TRUE(
        d.find("Replaces \xE2\x80\x9C"
               "Behind\xE2\x80\x9D"))
        << "over the picture: the Shot under the playhead";
    j.glide(picture.center(), {inspector});
    EXPECT_TRUE(d.find(kNoTarget));
    EXPECT_FALSE(ghost_shown());
    release(inspector);
    EXPECT_FALSE(d.find("move_drag.chip"));
    ASSERT_EQ(j.shots().size(), 1u);
    EXPECT_EQ(j.shots()[0].name, "Behind");
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Add Shot");
}

TEST_F(MoveDropJourney, CrossingThePictureThenTheLaneLandsAtThePointer) {
    const ui::Rect picture = j.rect_of("preview");
    const ui::Point over = j.lane_at(14);
    press_and_glide({picture.center(), {picture.x + picture.width - 40, picture.y + picture.height + 60}, over});
    EXPECT_FALSE(
        d.find("Replaces \xE2\x80\x9C"
               "Behind\xE2\x80\x9D"))
        << "the Shot under the playhead is not the target";
    const double t = d.state().editor.timeline_canvas.time_at(over.x - j.rect_of("timeline.widget").x);
    EXPECT_TRUE(d.find(starts_at(t)));
    release(over);
    ASSERT_EQ(j.shots().size(), 2u);
    ASSERT_TRUE(shot_named("Push In"));
    EXPECT_NEAR(shot_named("Push In")->at - shot_named("Push In")->swing_in, t, 1e-6);
}

TEST_F(MoveDropJourney, ADoubleClickOnARowAddsTheMoveAtThePlayhead) {
    seek(15);
    d.click(row);
    EXPECT_EQ(j.shots().size(), 1u) << "one click adds nothing";
    d.click(row);
    ASSERT_EQ(j.shots().size(), 2u);
    const auto* push = shot_named("Push In");
    ASSERT_TRUE(push);
    EXPECT_NEAR(push->at - push->swing_in, d.state().playhead_time, 1e-6);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Add Move");
}

// "Behind" saved as a My Move from its Shot's menu on the Camera lane; its row in the Moves tab in view.
struct MyMoveDropJourney : MoveDropJourney {
    static constexpr const char* kRow = "Your own move \xC2\xB7 key 7";

    void SetUp() override {
        MoveDropJourney::SetUp();
        if (HasFatalFailure()) return;
        j.save_as_my_move(j.lane_at(7.5));
        if (HasFatalFailure()) return;
        ASSERT_EQ(d.state().preferences.my_shots.size(), 1u);
        scroll_to(kRow);
        moved = "Behind";
    }
    // The Shots named "Behind" other than the one at 0:05 it was saved from.
    std::vector<timeline::CameraShot> copies() {
        std::vector<timeline::CameraShot> out;
        for (const auto& s : j.shots())
            if (s.name == "Behind" && std::fabs(s.at - s.swing_in - 5.0) > 1e-6) out.push_back(s);
        return out;
    }
};

TEST_F(MyMoveDropJourney, OntoEmptyLaneItStartsWhereThePointerIsAndLandsThere) {
    const double t = drop_on_empty_lane(13);
    ASSERT_EQ(j.shots().size(), 2u);
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_NEAR(copies()[0].at - copies()[0].swing_in, t, 1e-6);
}

TEST_F(MyMoveDropJourney, ADoubleClickOnItsRowAddsItAtThePlayhead) {
    seek(13);
    d.click(row);
    EXPECT_EQ(j.shots().size(), 1u) << "one click adds nothing";
    d.click(row);
    ASSERT_EQ(j.shots().size(), 2u);
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_NEAR(copies()[0].at - copies()[0].swing_in, d.state().playhead_time, 1e-6);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_label(), "Add Move");
}

}  // namespace
}  // namespace corvanta::app

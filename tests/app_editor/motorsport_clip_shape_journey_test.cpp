// A motorsport ride over a landscape clip, the clip then replaced by a portrait one from the clip
// inspector's Replace, the playhead left where it was: the lap list is drawn for the new clip at
// once, the picture the preview shows after the playhead moves away and comes back.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "common/racebox_laps.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

class MotorsportClipShape : public ::testing::Test {
protected:
    void SetUp() override {
        menu::reset_menu_slots_for_test();
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
        opener->duration = 200;
        opener->shapes = {{"portrait", {1080, 1920, 30}}};
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// A point of the timeline widget, in window coordinates, from its own coordinates.
std::optional<ui::Point> on_video_row(Driver& d, double t) {
    ui::Node* widget = d.find("timeline.widget");
    if (!widget) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return ui::Point{chain.back().rect.x + d.state().editor.timeline_canvas.x_of(t), chain.back().rect.y + 48};
}

TEST_F(MotorsportClipShape, AReplacedClipOfAnotherShapeDrawsTheLapListForItsFrame) {
    const fs::path laps = write_text("clip_shape_laps.csv", corvanta::testing::racebox_laps_recording(1e-4));
    const fs::path wide = make_clip("clip_shape_landscape.mp4", 1), tall = make_clip("clip_shape_portrait.mp4", 1);
    ASSERT_FALSE(wide.empty() || tall.empty());
    // Tall enough that the clip inspector's Replace button is on screen without scrolling.
    JourneyDriver d(journey_editor(opener), ui::Size{1400, 2400});
    ASSERT_NO_FATAL_FAILURE(open_clip_and_ride(d, zenity, wide, laps));
    ASSERT_TRUE(
        run_until(d, [](const AppState& s) { return s.document.project_sport_type == telemetry::SportType::Motorsport; }));
    // Two laps done, the third under way: the list has rows to size.
    ASSERT_NO_FATAL_FAILURE(set_playhead(d, 150.0));

    zenity.answer_video(tall);
    const auto on_clip = on_video_row(d, 100.0);
    ASSERT_TRUE(on_clip);
    d.click(*on_clip);
    d.advance(100ms, 10ms);
    ASSERT_TRUE(d.click("Replace"));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) {
        return s.document.timeline.clips.size() == 1 && s.document.timeline.clips[0].path == tall;
    }));
    let_overlays_follow(d);
    ASSERT_NEAR(d.state().playhead_time, 150.0, 1e-9);
    const auto& canvas = d.state().overlay_canvas;
    ASSERT_TRUE(canvas.video_aspect);
    ASSERT_NEAR(*canvas.video_aspect, 9.0f / 16.0f, 0.01f);

    constexpr int W = 540, H = 960;
    const auto replaced = preview_picture(d, W, H);
    ASSERT_TRUE(replaced);
    ASSERT_NO_FATAL_FAILURE(set_playhead(d, 151.0));
    ASSERT_NO_FATAL_FAILURE(set_playhead(d, 150.0));
    const auto settled = preview_picture(d, W, H);
    ASSERT_TRUE(settled);
    review("clip_shape_lap_list", *replaced, *settled);

    const Region whole{0, 0, W, H};
    ASSERT_GT(drawn(*settled, whole), 0);
    EXPECT_EQ(unmatched(*replaced, *settled, whole), 0) << "the preview after the Replace differs from the one the "
                                                           "playhead's move back draws";
    for (const auto& e : shown_elements(d.state(), W, H))
        if (e.name == "Lap Times") {
            EXPECT_EQ(unmatched(*replaced, *settled, e.box), 0) << "in the lap list's box";
            EXPECT_GT(drawn(*settled, e.box), 0) << "the lap list draws nothing";
        }
}

}  // namespace
}  // namespace corvanta::app

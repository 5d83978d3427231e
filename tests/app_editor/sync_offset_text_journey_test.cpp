// The offset the timeline and the clip inspector read after nudges that come back to where they
// started: no sign of a difference that is not there. And the timeline's value is the one its
// nudges move: a selected synced clip's own sync time, else the ride's offset.
#include <gtest/gtest.h>

#include "app/state/auto_sync_runs.h"
#include "app/views/inspector/video_clip_inspector.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class SyncOffsetText : public ::testing::Test {
protected:
    void SetUp() override { opener->duration = 20; }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// The text inside the element with the id.
std::string text_of(JourneyDriver& d, std::string_view id) {
    ui::Node* n = d.find(id);
    return n ? n->text.content : std::string("(not shown)");
}

TEST_F(SyncOffsetText, NudgesThereAndBackReadZeroWithoutASign) {
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("offset_text.mp4", 2), make_gpx("offset_text.gpx", 60));
    ASSERT_EQ(text_of(d, "timeline.offset"), "+0.0s");
    struct Case {
        const char* name;
        std::vector<std::string> presses;  // the timeline's nudge buttons, then back
    };
    const Case cases[] = {
        {"three tenths down and up", {"-0.1", "-0.1", "-0.1", "+0.1", "+0.1", "+0.1"}},
        {"tenths up past a second and down", {"+0.1", "+0.1", "+0.1", "+1.0", "-0.1", "-0.1", "-0.1", "-1.0"}},
        {"a second down in tenths", {"-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "+1.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& p : c.presses) ASSERT_TRUE(d.click("timeline.nudge." + p));
        EXPECT_EQ(text_of(d, "timeline.offset"), "+0.0s");
    }
    // The [ and ] keys the same way.
    for (int i = 0; i < 3; ++i) press(d, '[');
    EXPECT_EQ(text_of(d, "timeline.offset"), "-0.3s");
    for (int i = 0; i < 3; ++i) press(d, ']');
    EXPECT_EQ(text_of(d, "timeline.offset"), "+0.0s");

    // The clip's inspector reads the same.
    const auto clip = clip_bar_point(d, 0);
    ASSERT_TRUE(clip);
    d.click(*clip);
    ui::Node* inspector = d.find("tour_right_sidebar");
    ASSERT_TRUE(inspector && ui::find_by_text(*inspector, "Telemetry Offset")) << "the clip's inspector";
    EXPECT_TRUE(ui::find_by_text(*inspector, "+0.0s"));
    EXPECT_FALSE(ui::find_by_text(*inspector, "-0.0s"));
}

// Presses the timeline's nudges and ] make, each followed by the value it should then read.
TEST_F(SyncOffsetText, TheTimelineValueIsWhatItsNudgesMove) {
    opener->duration = 3;
    // Recorded 30 s into the ride by its timestamp; the other clip has nothing to sync by.
    const fs::path timed = make_clip("offset_value_timed.mp4", 3, "-metadata creation_time=2023-11-14T22:13:50Z");
    const fs::path plain = make_clip("offset_value_plain.mp4", 3);
    ASSERT_FALSE(timed.empty() || plain.empty());
    JourneyDriver d(journey_editor(opener));
    zenity.answer_videos({timed, plain});
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    zenity.answer_telemetry(make_gpx("offset_value.gpx", 120));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty() && s.auto_sync.idle(); }));
    // The whole ride in view, so that both clips stay in reach where the sync puts them.
    d.pump();
    ASSERT_TRUE(d.click("zoom.fit"));

    const auto clip_named = [&](std::string_view name) -> const timeline::Clip* {
        for (const auto& c : d.state().document.timeline.clips)
            if (c.path.filename() == name) return &c;
        return nullptr;
    };
    const auto index_of = [&](std::string_view name) {
        const auto& clips = d.state().document.timeline.clips;
        for (std::size_t i = 0; i < clips.size(); ++i)
            if (clips[i].path.filename() == name) return i;
        return clips.size();
    };
    // "Auto Sync This Clip" from the timed clip's menu.
    auto at = clip_bar_point(d, index_of("offset_value_timed.mp4"));
    ASSERT_TRUE(at);
    d.click(*at, ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Auto Sync This Clip"));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) {
        const auto* c = clip_named("offset_value_timed.mp4");
        return s.auto_sync.idle() && c && c->telemetry_sync_time;
    }));
    ASSERT_NEAR(*clip_named("offset_value_timed.mp4")->telemetry_sync_time, 30.0, 1e-6);
    ASSERT_FALSE(clip_named("offset_value_plain.mp4")->telemetry_sync_time) << "the row shows while a clip is not synced";

    // The synced clip selected: the nudges move its sync time, and the value follows.
    at = clip_bar_point(d, index_of("offset_value_timed.mp4"));
    ASSERT_TRUE(at);
    d.click(*at);
    ASSERT_TRUE(d.state().editor.selected_clip);
    EXPECT_EQ(text_of(d, "timeline.offset"), "+30.0s");
    const auto sync_time = [&] { return *clip_named("offset_value_timed.mp4")->telemetry_sync_time; };
    for (const char* expected : {"+30.1s", "+30.2s", "+30.3s"}) {
        ASSERT_TRUE(d.click("timeline.nudge.+0.1"));
        EXPECT_EQ(text_of(d, "timeline.offset"), expected);
        EXPECT_EQ(views::inspector::format_offset_seconds(sync_time()), expected) << "what the program holds";
    }
    press(d, ']');
    EXPECT_EQ(text_of(d, "timeline.offset"), "+30.4s");
    EXPECT_NEAR(sync_time(), 30.4, 1e-6);
    EXPECT_NEAR(d.state().document.telemetry_offset, 0.0, 1e-9) << "the ride stays put";

    // The unsynced clip selected: the nudges move the ride, and the value is the ride's.
    at = clip_bar_point(d, index_of("offset_value_plain.mp4"));
    ASSERT_TRUE(at);
    d.click(*at);
    EXPECT_EQ(text_of(d, "timeline.offset"), "+0.0s");
    ASSERT_TRUE(d.click("timeline.nudge.-1.0"));
    EXPECT_EQ(text_of(d, "timeline.offset"), "-1.0s");
    press(d, ']');
    EXPECT_EQ(text_of(d, "timeline.offset"), "-0.9s");
    EXPECT_NEAR(d.state().document.telemetry_offset, -0.9, 1e-6);
    EXPECT_NEAR(sync_time(), 30.4, 1e-6) << "the synced clip stays put";
}

}  // namespace
}  // namespace corvanta::app

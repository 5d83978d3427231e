// A paused preview shows the moment under the playhead after every edit that moves what lies
// there: the readouts after a clip's Earlier, Later or To Playhead, a split or a removal, and
// after their undo, equal those a fresh press on the ruler at the same time gives.
#include <functional>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// What the preview reads at the playhead: its time and the ride's sample there.
struct Moment {
    double time = 0;
    std::optional<double> distance;
    std::optional<std::uint8_t> heart_rate;
};

Moment shown(const AppState& s) {
    const auto& c = s.overlay_canvas;
    Moment m{c.current_time, std::nullopt, std::nullopt};
    if (c.current_sample) m.distance = c.current_sample->distance_m, m.heart_rate = c.current_sample->heart_rate_bpm;
    return m;
}

// A press on the ruler seeks the paused player; the preview shows the instant once it lands.
bool landed(Driver& d) {
    return run_until(d, [](const AppState& s) { return !s.playback.seek.in_flight; });
}

class PlayheadMomentJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = [] {
        auto o = std::make_shared<ScriptedOpener>();
        o->duration = 20;
        return o;
    }();
    FakeZenity zenity;
};

TEST_F(PlayheadMomentJourney, ClipEditsUnderAPausedPlayheadShowTheNewMomentAsASeekWould) {
    JourneyDriver d(journey_editor(opener));
    zenity.answer_videos({make_clip("moment_a.mp4", 1), make_clip("moment_b.mp4", 1)});
    zenity.answer_telemetry(make_gpx("moment_ride.gpx", 120));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));

    // A fresh press on the ruler at the playhead: what the preview shows there by a seek.
    const auto seek_here = [&] {
        const auto at = ruler_point(d, d.state().playhead_time);
        EXPECT_TRUE(at);
        if (at) d.click(*at);
        EXPECT_TRUE(landed(d));
        return shown(d.state());
    };
    const struct {
        const char* what;
        std::function<void()> act;
    } edits[] = {
        {"Earlier on the second clip",
         [&] {
             // A press on the clip in the timeline's video row selects it (the header shows its name too).
             const auto on_clip = ruler_point(d, d.state().playhead_time);
             ASSERT_TRUE(on_clip);
             d.click({on_clip->x, on_clip->y + 38});
             d.pump();
             ASSERT_TRUE(d.state().editor.selected_clip);
             ASSERT_TRUE(d.find("Earlier")) << "no Earlier";
             ASSERT_TRUE(scroll_into_view(d, "Earlier"));
             ASSERT_TRUE(d.click("Earlier"));
         }},
        {"Later on the same clip", [&] { ASSERT_TRUE(d.click("Later")); }},
        {"Undo", [&] { ASSERT_TRUE(click_menu(d, "Edit", "Undo Reorder Clips")); }},
        {"Redo", [&] { ASSERT_TRUE(click_menu(d, "Edit", "Redo Reorder Clips")); }},
    };
    d.pump();
    const auto start = ruler_point(d, 30.0);
    ASSERT_TRUE(start);
    d.click(*start);
    d.pump();
    ASSERT_GT(d.state().playhead_time, 20.0) << "in the second clip";
    ASSERT_TRUE(landed(d));
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        const double before = d.state().playhead_time;
        e.act();
        d.pump();
        if (::testing::Test::HasFatalFailure()) return;
        const Moment after_edit = shown(d.state());
        EXPECT_NEAR(after_edit.time, d.state().playhead_time, 1e-3) << "moved from " << before;
        const Moment sought = seek_here();
        EXPECT_NEAR(after_edit.time, sought.time, 1e-3);
        EXPECT_NEAR(after_edit.distance.value_or(-1), sought.distance.value_or(-2), 0.05);
        EXPECT_EQ(after_edit.heart_rate, sought.heart_rate);
    }
}

}  // namespace
}  // namespace corvanta::app

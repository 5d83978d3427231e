// Every way a user puts another ride in place of the project's: a clip placed by auto-sync (its
// creation time) is matched again against the new ride, a clip placed by hand with Sync to Map
// keeps its time, and Undo and Redo bring each back as it was.
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>

#include "app/handlers/playback_controls.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/sync_view_state.h"
#include "app/views/sync_modal/map_column.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_steps.h"
#include "app_editor/kept_preferences.h"
#include "common/run_until.h"
#include "strava_flow_fixture.h"
#include "ui/tree_query.h"
#include "app_editor/sync_map_steps.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;
using namespace editor_testing;
using timeline::SyncConfidence;

// Activity 100 starts 2024-03-05 07:12:00 UTC, this many seconds after the test rides' epoch.
constexpr int kActivityStart = 1'709'622'720 - 1'700'000'000;
constexpr int kFilmedIntoActivity = 40;  // the timed clip's creation time, in seconds of the activity

const timeline::Clip* clip_named(const AppState& s, std::string_view name) {
    for (const auto& c : s.document.timeline.clips)
        if (c.filename == name) return &c;
    return nullptr;
}

std::optional<SyncConfidence> status_of(const AppState& s, ClipId id) {
    const auto it = s.document.clip_sync_status.find(id);
    return it == s.document.clip_sync_status.end() ? std::nullopt : std::optional(it->second);
}

// The ride's second the preview shows `into` seconds into the clip, counted from the active ride's start.
std::optional<double> ride_second_shown(const AppState& s, const timeline::Clip& clip, double into) {
    const auto* ride = s.document.track_manager.active_entry();
    const auto shown = handlers::playback::telemetry::telemetry_sample_at(s.document, clip.timeline_start + into);
    if (!ride || !ride->track.start_time || !shown || !shown->timestamp) return std::nullopt;
    return std::chrono::duration<double>(*shown->timestamp - *ride->track.start_time).count();
}

// One step of Edit > Undo (or Redo), as the menu names it.
bool step(Driver& d, bool undo) {
    const auto& history = d.state().lifecycle.undo_manager;
    const auto label = undo ? history.undo_label() : history.redo_label();
    return label && click_menu(d, "Edit", fmt::format("{} {}", undo ? "Undo" : "Redo", *label));
}

class ReplacedRideSyncs : public StravaFlow {
protected:
    const char* key = nullptr;
    std::string saved_key;
    std::optional<KeptPreferences> kept;  // auto-sync on import is this journey's; the editor saves it
    void SetUp() override {
        StravaFlow::SetUp();
        kept.emplace();  // in the test's home, which the set-up gives
        // No map key: Sync to Map draws the route alone.
        if ((key = std::getenv("MAPBOX_API_KEY"))) saved_key = key;
        ::unsetenv("MAPBOX_API_KEY");
    }
    void TearDown() override {
        if (key) ::setenv("MAPBOX_API_KEY", saved_key.c_str(), 1);
        kept.reset();
        StravaFlow::TearDown();
    }
};

enum class Way { FileOverTheRide, StravaActivity, SameFileAgain };

struct Case {
    const char* name;
    Way way;
    double timed_sync;  // where the timed clip's first frame is on the new ride
};

TEST_F(ReplacedRideSyncs, AutoSyncsAreMatchedAgainstTheNewRideAndHandSyncsStay) {
    const Case cases[] = {
        {"File > Import Telemetry... over the ride, Replace", Way::FileOverTheRide, kFilmedIntoActivity + 10.0},
        {"a Strava activity picked over the ride, Replace", Way::StravaActivity, kFilmedIntoActivity},
        {"the same file imported again, Replace", Way::SameFileAgain, kFilmedIntoActivity + 20.0},
    };
    const fs::path timed = make_clip("replaced_timed.mp4", 3, "-metadata creation_time=2024-03-05T07:12:40Z");
    const fs::path by_hand = make_clip("replaced_by_hand.mp4", 3);
    ASSERT_FALSE(timed.empty());
    ASSERT_FALSE(by_hand.empty());
    // Ride A starts 20 s before the activity, ride B 10 s before it.
    const fs::path ride_a = make_gpx("replaced_ride_a.gpx", 300, kActivityStart - 20);
    const fs::path ride_b = make_gpx("replaced_ride_b.gpx", 300, kActivityStart - 10);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 20;
        FakeZenity zenity;
        AppState start = connected_with(real_service());
        start.preferences.ui.auto_sync_on_import = true;
        AppState scripted = editor_state(opener);
        ::corvanta::testing::player_opener(start) = std::move(::corvanta::testing::player_opener(scripted));
        JourneyDriver d(application(std::move(start), Screen::Welcome));

        zenity.answer_videos({timed, by_hand});
        ASSERT_TRUE(d.click("Open Video"));
        // Both clips on the timeline, the timed one's creation time read.
        ASSERT_TRUE(run_until(d, [](const AppState& s) {
            const auto* t = clip_named(s, "replaced_timed.mp4");
            return s.document.timeline.clips.size() == 2 && t && s.document.clip_metadata.contains(t->id);
        }));
        zenity.answer_telemetry(ride_a);
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) {
            return !s.document.track_manager.entries.empty() && s.auto_sync.idle() &&
                   s.document.clip_sync_status.contains(clip_named(s, "replaced_timed.mp4")->id);
        }));
        const auto a_id = d.state().document.track_manager.active_entry()->id;
        const ClipId timed_id = clip_named(d.state(), "replaced_timed.mp4")->id;
        const ClipId hand_id = clip_named(d.state(), "replaced_by_hand.mp4")->id;
        ASSERT_NEAR(d.state().find_clip(timed_id)->telemetry_sync_time.value_or(-1), kFilmedIntoActivity + 20.0, 0.01);

        // The second clip placed by hand: Sync to Map from its menu, point 150 of ride A, Sync.
        d.pump();
        ASSERT_TRUE(d.click("zoom.fit"));
        d.pump();
        const auto widget = rect_of(d, d.find("timeline.widget"));
        ASSERT_TRUE(widget);
        const auto* hand = d.state().find_clip(hand_id);
        ASSERT_TRUE(hand);
        d.click({widget->x + d.state().editor.timeline_canvas.x_of(hand->timeline_start + 1.0), widget->y + 48},
                ui::MouseButton::Right);
        ASSERT_TRUE(d.state().editor.timeline_context_menu && d.click("Sync to Map") && d.state().sync_view.modal_open);
        ASSERT_EQ(d.state().sync_view.clip, hand_id);
        ASSERT_TRUE(sync_at_route_point(d, 150));
        ASSERT_EQ(status_of(d.state(), hand_id), SyncConfidence::Manual);
        const double hand_sync = d.state().find_clip(hand_id)->telemetry_sync_time.value_or(-1);
        ASSERT_GT(hand_sync, 0);
        const auto before = d.state().document.timeline.clips;
        const auto status_before = d.state().document.clip_sync_status;

        // Another ride in ride A's place.
        switch (c.way) {
            case Way::FileOverTheRide:
            case Way::SameFileAgain:
                zenity.answer_telemetry(c.way == Way::SameFileAgain ? ride_a : ride_b);
                ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
                ASSERT_TRUE(answer_replace_ride(d));
                break;
            case Way::StravaActivity:
                ASSERT_TRUE(poll_until(d, [](const AppState& s) {
                    return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty();
                }));
                ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
                ASSERT_TRUE(d.find("replace_ride.card"));
                ASSERT_TRUE(d.click("Replace"));
                ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading; }));
                break;
        }
        ASSERT_TRUE(poll_until(d, [&](const AppState& s) {
            const auto* ride = s.document.track_manager.active_entry();
            return ride && ride->id != a_id && s.auto_sync.idle();
        }));
        d.pump();
        const auto new_id = d.state().document.track_manager.active_entry()->id;

        auto expect_synced_to = [&](const char* when, telemetry::TelemetryTrackId ride, double timed_sync) {
            SCOPED_TRACE(when);
            const auto& s = d.state();
            const auto* t = s.find_clip(timed_id);
            const auto* h = s.find_clip(hand_id);
            ASSERT_TRUE(t && h);
            EXPECT_NEAR(t->telemetry_sync_time.value_or(-1), timed_sync, 0.01) << "the timed clip's ride time";
            EXPECT_TRUE(t->telemetry_sync_track_id && telemetry::TelemetryTrackId{t->telemetry_sync_track_id->bytes} == ride)
                << "the timed clip is synced to the ride the project holds";
            const auto ts = status_of(s, timed_id);
            EXPECT_TRUE(ts == SyncConfidence::Medium || ts == SyncConfidence::High);
            for (const double into : {0.5, 2.5}) {
                const auto shown = ride_second_shown(s, *t, into);
                ASSERT_TRUE(shown) << into << " s into the timed clip shows no ride";
                EXPECT_NEAR(*shown, timed_sync + into, 0.5) << into << " s into the timed clip";
            }
            EXPECT_NEAR(h->telemetry_sync_time.value_or(-1), hand_sync, 1e-9) << "the time set by hand stays";
            EXPECT_EQ(status_of(s, hand_id), SyncConfidence::Manual);
        };
        expect_synced_to("after the replace", new_id, c.timed_sync);

        // Undo until ride A is back: the clips are as they were before the replace.
        for (int i = 0; i < 4 && d.state().document.track_manager.active_entry()->id != a_id; ++i) ASSERT_TRUE(step(d, true));
        d.pump();
        ASSERT_EQ(d.state().document.track_manager.active_entry()->id, a_id);
        EXPECT_EQ(d.state().document.timeline.clips, before);
        EXPECT_EQ(d.state().document.clip_sync_status, status_before);
        expect_synced_to("after the undo", a_id, kFilmedIntoActivity + 20.0);

        // Redo it all: the new ride and the match against it.
        while (d.state().lifecycle.undo_manager.redo_label()) ASSERT_TRUE(step(d, false));
        d.pump();
        ASSERT_EQ(d.state().document.track_manager.active_entry()->id, new_id);
        expect_synced_to("after the redo", new_id, c.timed_sync);
    }
}

}  // namespace
}  // namespace corvanta::app

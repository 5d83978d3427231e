// What the import dialogs' answers do: several videos go on the timeline in recording order and
// the first reports its preview; a telemetry file is parsed off the UI thread, brings its
// recorded maximum heart rate, and a lap-less Motorsport ride says why its lap overlays are blank.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/telemetry_import.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "common/editor_window.h"
#include "common/import_ride.h"
#include "common/recording_analytics.h"
#include "editor_fixtures.h"
#include "menu_driving.h"
#include "telemetry/importers/fit_encoder.h"
#include "telemetry/importers/fit_profile.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;
using Driver = ui::testing::AppDriver<AppState, Message>;

// An empty creation_time passes no extra arguments at all, which is how the ordering test gets its
// undated clip.
fs::path dated_clip(const std::string& name, const std::string& creation_time) {
    return make_clip(name, 0.5, creation_time.empty() ? std::string() : "-metadata creation_time=" + creation_time);
}

TEST(VideoImportBatch, PickedFilesArePlacedInRecordingOrderAndTheFirstReportsItsPreview) {
    // Picked as b, a, c, Z: dated files first by time, equal times and undated ones by file name.
    const fs::path b = dated_clip("order_b.mp4", "2024-05-01T10:05:00Z");
    const fs::path a = dated_clip("order_a.mp4", "");
    const fs::path c = dated_clip("order_c.mp4", "2024-05-01T10:00:00Z");
    // Shares its time with order_c and is picked after it, so only the name can put it first: in
    // byte order 'Z' (0x5A) comes before 'c' (0x63), while a comparison that ignores case would
    // reverse the two.
    const fs::path z = dated_clip("order_Z.mp4", "2024-05-01T10:00:00Z");
    for (const auto& p : {a, b, c, z}) ASSERT_FALSE(p.empty());
    auto events = std::make_shared<corvanta::testing::RecordingAnalytics>();
    AppState s = editor_state();
    // Set before the dispatch so the import's events land in this recorder; the test keeps its own
    // pointer to read them back.
    s.export_session.analytics = events;

    (void)update_dispatch(s, Message::VideoFilesSelected{PathList{b, a, c, z}});
    std::vector<std::string> order;
    for (const auto& clip : s.document.timeline.clips) order.push_back(clip.path.filename().string());
    // The two 10:00 clips lead, the 10:05 one follows, and order_a comes last for want of a date
    // although its name sorts first.
    EXPECT_EQ(order, (std::vector<std::string>{"order_Z.mp4", "order_c.mp4", "order_b.mp4", "order_a.mp4"}));
    EXPECT_EQ(s.document.active_clip, s.document.timeline.clips.front().id);  // the earliest recording is the preview

    // Collects every preview report rather than the first, so that a report per clip would show up
    // as four instead of one.
    std::vector<json::Value> started;
    for (const auto& e : events->events)
        if (e.name == "video_preview_started") started.push_back(e.properties);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].find("decode_mode")->as_string(), "hardware");
    EXPECT_FALSE(started[0].find("fallback_enabled")->as_bool());
    EXPECT_FALSE(started[0].find("is_hdr")->as_bool());
    const auto names = events->names();
    const auto imported = std::find(names.begin(), names.end(), "video_imported");
    // Must stop the test on failure, because the iterator's distance from the start is used below
    // as an index into the events.
    ASSERT_NE(imported, names.end());
    EXPECT_EQ(events->events[imported - names.begin()].properties.find("batch_size")->as_uint(), 4u);
}

TEST(TelemetryImportTask, TheFileIsParsedOffTheUiThreadAndAppliedWhenItArrives) {
    const fs::path gpx = make_gpx("async_ride.gpx", 120);
    AppState s = editor_state();
    Task t = update_dispatch(s, Message::TelemetryFileSelected{gpx});
    // The returned task is never run here, so the still empty track list below shows that the
    // dispatch alone adds no ride.
    EXPECT_FALSE(t.actions().empty());  // the parse is a task
    EXPECT_TRUE(s.document.track_manager.entries.empty());

    // In the window: the welcome screen's Import Telemetry, answered by the stand-in dialog.
    FakeZenity zenity;
    // The answer has to be in place before the click that opens the dialog.
    zenity.answer_telemetry(gpx);
    JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>()));
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& st) { return !st.document.track_manager.entries.empty(); }));
    ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
    EXPECT_EQ(d.state().screen, Screen::Editor);
    EXPECT_EQ(d.state().document.primary_telemetry_name, "async_ride.gpx");

    // A file that cannot be read still answers, with its reason.
    zenity.answer_telemetry(write_text("async_broken.gpx", "<gpx><trk>"));
    // The ride above has already left the welcome screen for the editor, so the second import goes
    // through the menu.
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    run_until(d, [](const AppState& st) { return st.editor.status_notice.has_value(); });
    ASSERT_TRUE(d.state().editor.status_notice);
    EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Error);
    EXPECT_EQ(d.state().document.track_manager.entries.size(), 1u);  // the ride already in stays
}

// A FIT ride whose zones record a maximum heart rate of 185.
fs::path fit_with_max_heart_rate() {
    namespace fit = telemetry::fit;
    namespace bt = fit::base_type;
    constexpr std::uint32_t t0 = 1'000'000'000;
    test::FitEncoder e;
    // A definition ties a local number to a message and its field layout; it has to precede the
    // data written under that number.
    e.define(0, fit::mesg_num::kZonesTarget, {{1, 1, bt::kUInt8}});
    e.data(0, {185});
    e.define(1, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {3, 1, bt::kUInt8}});
    // The samples run from 130 to 159 beats, so a maximum of 185 can only have come from the zones
    // message and not from the ride itself.
    for (std::uint32_t i = 0; i < 30; ++i) e.data(1, {t0 + i, 130 + i});
    const fs::path out = test_home() / "max_hr.fit";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(out, std::ios::binary) << e.finish();
    return out;
}

TEST(TelemetryImportFile, RecordedMaximumHeartRateReplacesOnlyAFileOrUnsetValue) {
    constexpr std::uint8_t kStrava = 0, kFit = 1, kManual = 2;
    struct Case {
        std::optional<std::uint8_t> source, before;
        std::uint8_t after;
        std::optional<std::uint8_t> source_after;
    };
    // An unset value takes 185 and becomes the file's; 170 from an earlier file gives way to 185;
    // 170 set by hand and 175 from Strava both stay, along with their source.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 185, kFit},
        {kFit, 170, 185, kFit},
        {kManual, 170, 170, kManual},
        {kStrava, 175, 175, kStrava},
    };
    const fs::path fit = fit_with_max_heart_rate();
    for (const Case& c : cases) {
        AppState s = editor_state();
        s.document.overlay.max_hr = c.before;
        s.document.overlay.max_hr_source = c.source;
        corvanta::testing::import_ride(s, fit);
        ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
        // 9 is none of the three sources, so it marks the unset case in a failure message.
        EXPECT_EQ(s.document.overlay.max_hr, c.after) << int(c.source.value_or(9));
        EXPECT_EQ(s.document.overlay.max_hr_source, c.source_after) << int(c.source.value_or(9));
        // Holds in all four cases, even where the maximum is kept, since the ride itself was
        // added.
        EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
    }
}

TEST(TelemetryImportFile, AMotorsportRideWithoutLapsSaysItsLapOverlaysStayBlank) {
    // Compared as a whole below, so a change to the notice's wording has to be made here too.
    const std::string warning =
        "This file has no lap times, so the lap timing overlays will be blank. Import the RaceBox \"Telemetry Overlay\" "
        "or \"Fast Lap\" CSV for full lap and sector timing.";
    // Cycling is the counterpart: the same points under another sport must not bring the warning.
    for (const auto sport : {telemetry::SportType::Motorsport, telemetry::SportType::Cycling}) {
        std::vector<telemetry::TelemetryPoint> points;
        for (int i = 0; i < 60; ++i) {
            telemetry::TelemetryPoint p;
            p.timestamp = telemetry::UtcTime(std::chrono::seconds(1'700'000'000 + i));
            // About 33 metres north each second along one meridian; the path never returns to an
            // earlier point, so it holds no lap.
            p.latitude = 46.0 + i * 0.0003;
            p.longitude = 7.0;
            points.push_back(p);
        }
        auto track = telemetry::TelemetryTrack::from_points(std::move(points));
        // Set before writing, so the sport reaches the import through the file.
        track.sport = sport;
        const fs::path file = write_text(sport == telemetry::SportType::Motorsport ? "track_day.gpx" : "ride_day.gpx",
                                         *telemetry::export_::write_gpx(track));
        AppState s = editor_state();
        corvanta::testing::import_ride(s, file);
        // Were the sport lost on the way through the file, the check on the warning would prove
        // nothing.
        ASSERT_EQ(s.document.project_sport_type, sport);
        // Matches the text and not just the presence of a notice, so an unrelated notice on the
        // cycling ride does not count.
        const bool warned = s.editor.status_notice && s.editor.status_notice->text == warning;
        EXPECT_EQ(warned, sport == telemetry::SportType::Motorsport);
        if (warned) {
            EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Warning);
        }
    }
}

}  // namespace
}  // namespace corvanta::app

// A clip group's telemetry offset, dragged on the timeline, reaches the export: at three times of
// the grouped clips the export's frame sample is the one the preview shows. Two clips and a ride
// come through the dialogs, the group through the clip menu, the offset through its badge and the
// export through Ctrl+E and the dialog's Export button; the export service records the job.
#include <gtest/gtest.h>
#include <mutex>

#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "export/job/sampling.h"
#include "export/service/export_service.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class NoSleepGuard : public export_::service::power_guard::PowerPlatform {
public:
    Result<int> inhibit_sleep() override { return 1; }
    Status release_inhibitor(int) override { return {}; }
};

// The jobs the service was given; each ends at once.
struct JobLog {
    std::mutex mutex;
    std::vector<export_::ExportJob> jobs;
};

ExportServiceHandle recording_service(std::shared_ptr<JobLog> log) {
    export_::service::ServiceOptions o;
    o.power = std::make_shared<NoSleepGuard>();
    o.runner = [log](export_::ExportJob& job, const auto&, const auto&, const auto&) -> export_::ExportResult {
        std::lock_guard lock(log->mutex);
        log->jobs.push_back(job);
        return {};
    };
    auto s = export_::service::ExportService::spawn(std::move(o));
    return ExportServiceHandle(s ? s->release() : nullptr);
}

// The menu bar this editor installs is left for no test after it.
class GroupOffsetExport : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
};

TEST_F(GroupOffsetExport, TheExportSamplesAGroupedClipAsThePreviewShowsIt) {
    const fs::path a = make_clip("grouped_a.mp4", 4), b = make_clip("grouped_b.mp4", 4);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    FakeZenity zenity;
    zenity.answer_video(a.string() + "\x1e" + b.string());
    zenity.answer_telemetry(make_gpx("grouped_ride.gpx", 120));
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 4;
    auto jobs = std::make_shared<JobLog>();
    Driver d(menu_application(opener,
                              [jobs](AppState& s) {
                                  s.export_session.service = recording_service(jobs);
                                  s.preferences.export_.output_dir = test_home() / "grouped_exports";
                              }),
             {1400, 900});
    fs::create_directories(test_home() / "grouped_exports");

    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    for (const auto& c : d.state().document.timeline.clips) ASSERT_FALSE(c.telemetry_sync_time) << "no sync time hides the group";

    // Both clips grouped, the group's badge dragged 2.5 s to the right.
    group_clips_and_drag_offset(d, 2.5);
    const auto& canvas = d.state().editor.timeline_canvas;
    const double offset = d.state().document.timeline.groups.at(0).telemetry_offset_seconds;
    ASSERT_GT(offset, 1.0);

    // What the preview shows at three instants: one early in each clip, one late in the second.
    struct Shown {
        double x, telemetry_time;
        std::optional<telemetry::TelemetryPoint> sample;
    };
    std::vector<Shown> shown;
    for (double t : {0.8, 4.6, 7.3}) {
        const auto p = on_timeline(d, canvas.x_of(t), 10);  // the ruler
        ASSERT_TRUE(p);
        d.click(*p);
        const auto& s = d.state();
        ASSERT_TRUE(s.overlay_canvas.current_sample) << t;
        shown.push_back({s.playhead_time, s.overlay_canvas.telemetry_time, s.overlay_canvas.current_sample});
        // The preview follows the group: its clock runs the offset behind the timeline.
        EXPECT_NEAR(shown.back().telemetry_time, s.playhead_time - offset + s.document.telemetry_offset, 1e-9) << t;
    }

    press(d, 'e', true);
    ASSERT_TRUE(d.state().export_session.dialog);
    ASSERT_TRUE(d.click("export_start"));
    ASSERT_TRUE(run_until(d, [&](const AppState&) {
        std::lock_guard lock(jobs->mutex);
        return !jobs->jobs.empty();
    }));
    export_::ExportJob job;
    {
        std::lock_guard lock(jobs->mutex);
        job = jobs->jobs.front();
    }
    ASSERT_EQ(job.clips.size(), 2u);

    // The frame the export draws at each instant: its sample time and sample are the preview's.
    for (const auto& want : shown) {
        SCOPED_TRACE(::testing::Message() << "at " << want.x);
        const auto [time, sample] = export_::job::sampling::frame_sample_with_lead_in_at(job, want.x);
        EXPECT_EQ(time, want.telemetry_time);
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample, want.sample);
    }
    // The ride's export window starts on the first frame's clock: one clock for the whole export.
    const double first = job.clips.front().timeline_start;
    EXPECT_EQ(job.overlay_drawing.profiles.export_start_time,
              export_::job::sampling::frame_sample_with_lead_in_at(job, first).first);
}

}  // namespace
}  // namespace corvanta::app

// (1) start_export on the UI thread: a 4 h ride at 10 Hz, 50 clips, a job handed to a service
//     that finishes at once. (2) A 20 s 1080p30 clip exported through the editor's messages
//     (dialog, start, 50 ms polls) against the library export of the same job.
// Usage: bench_app_export [work folder]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <thread>

#include "app/handlers/export.h"
#include "app/handlers/export_dialog.h"
#include "app/handlers/export_start.h"
#include "app/handlers/refresh.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "export/job/export_job_body.h"
#include "export/service/export_service.h"
#include "platform/process.h"

namespace {

using namespace corvanta;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Stands in for the platform's sleep inhibitor: both calls answer at once, with 1 as the inhibitor
// number, so no system service adds to the timings.
class NoPower : public export_::service::power_guard::PowerPlatform {
public:
    Result<int> inhibit_sleep() override { return 1; }
    Status release_inhibitor(int) override { return {}; }
};

// Points lie 100 ms apart, which is 10 Hz. Latitude climbs for 1,000 points and then starts over
// while longitude moves one step: point 2,500 lies at 45.005, 8.00002. The integer division in i /
// 1000 makes those steps.
telemetry::TelemetryTrack long_ride(std::size_t points) {
    std::vector<telemetry::TelemetryPoint> pts(points);
    for (std::size_t i = 0; i < points; ++i) {
        auto& p = pts[i];
        p.timestamp = telemetry::UtcTime{} + std::chrono::milliseconds(100 * static_cast<std::int64_t>(i));
        p.latitude = 45.0 + 1e-5 * static_cast<double>(i % 1000);
        p.longitude = 8.0 + 1e-5 * static_cast<double>(i / 1000);
        p.elevation_m = 100.0 + static_cast<double>(i % 50);
        p.speed_mps = 8.0;
        p.heart_rate_bpm = 140;
        p.power_w = 220;
    }
    return telemetry::TelemetryTrack::from_points(std::move(pts));
}

// Lays the clips end to end, all backed by the same file, and selects the whole length as the
// export range. The dialog is opened last, when clips, range and last settings are already in the
// state for it to use.
app::AppState editor_state(const fs::path& clip, int clips, double clip_seconds, const fs::path& out) {
    app::AppState s = app::state::defaults::build_initial_state_from({}, false);
    for (int i = 0; i < clips; ++i) {
        timeline::Clip c;
        // Ids start at 1 and are distinct, although every clip has the same path.
        c.id = static_cast<app::ClipId>(i + 1);
        c.path = clip;
        c.timeline_start = i * clip_seconds;
        c.duration = clip_seconds;
        c.fps = 30;
        c.resolution = {1920, 1080};
        s.document.timeline.clips.push_back(c);
    }
    s.editor.timeline_canvas.set_video_duration(clips * clip_seconds);
    app::handlers::set_in_out(s, 0, clips * clip_seconds);
    preferences::LastExportSettings last;
    last.quality = project::ExportQuality::Medium1080p;
    last.hardware_acceleration = false;
    s.preferences.export_.last_settings = last;
    app::handlers::export_::dialog::open_export_dialog(s, {"20250131", out});
    // The editor export then writes ride.mp4, the name main removes before each round; the two
    // must change together.
    s.export_session.dialog->set_file_name("ride");
    return s;
}

// A process that could not be run and one that exits with a nonzero code both give false; r is
// tested first because it has no exit code to read in the first case.
bool run(const std::vector<std::string>& argv) {
    auto r = platform::run_process(argv);
    return r && r->exit_code == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "cv_bench_app_export";
    // ffmpeg and the exports write into this folder, so it must exist first; one that is already
    // there is kept. XDG_CONFIG_HOME is pointed into it before any state is built, which keeps
    // saved preferences away from the user's own.
    fs::create_directories(dir);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // Made once and reused by later runs with the same folder. 20 s at 30 fps gives the 600 frames
    // that part (2) bases its rates on, so length, rate and kFrames belong together.
    const fs::path clip = dir / "clip_1080p30_20s.mp4";
    if (!fs::exists(clip) && !run({"ffmpeg",  "-v",       "error",     "-y",
                                   "-f",      "lavfi",    "-i",        "testsrc2=size=1920x1080:rate=30",
                                   "-f",      "lavfi",    "-i",        "sine=frequency=440:sample_rate=48000",
                                   "-t",      "20",       "-c:v",      "libx264",
                                   "-preset", "veryfast", "-pix_fmt",  "yuv420p",
                                   "-c:a",    "aac",      "-shortest", clip.string()}))
        return 1;

    // (1) The start on the UI thread.
    {
        // 50 clips of 288 s cover 14,400 s, the same 4 h that the 144,000 track points span at 10
        // Hz.
        app::AppState s = editor_state(clip, 50, 288, dir);
        const auto track = long_ride(4 * 3600 * 10);
        s.document.track_manager.add_track(telemetry::TelemetryTrackEntry::create(
            track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
        s.document.telemetry_track = track;
        export_::service::ServiceOptions o;
        o.power = std::make_shared<NoPower>();
        // Returns an empty result without rendering, so the timed call holds the UI thread's share
        // of the work and not the export itself.
        o.runner = [](export_::ExportJob&, const auto&, const auto&, const auto&) { return export_::ExportResult{}; };
        s.export_session.service = app::ExportServiceHandle(export_::service::ExportService::spawn(std::move(o))->release());
        double best = 1e9, total = 0;
        constexpr int kRounds = 10;
        for (int i = 0; i < kRounds; ++i) {
            // Both resets come before the clock is read: each round starts from an idle session,
            // and the cost of resetting is not counted.
            s.export_session.status = app::ExportRunStatus::Idle{};
            s.export_session.dialog->reset_job_state();
            const auto t = Clock::now();
            app::handlers::export_::execution::start_export(s);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
            best = std::min(best, ms);
            total += ms;
            // Outside the timed span. The pause gives the service time to finish the empty job,
            // and draining its events keeps them from piling up over the rounds.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            (void)s.export_session.service->drain_events();
        }
        {
            // The three steps are run again here, once each and on their own, so their times are a
            // guide to where start_export spends its time and need not add up to its mean.
            const auto b = Clock::now();
            auto job = app::handlers::export_::execution::build_export_job(s, *s.export_session.dialog, 0, 50 * 288);
            std::printf("  of which build_export_job: %.1f ms\n",
                        std::chrono::duration<double, std::milli>(Clock::now() - b).count());
            const auto c = Clock::now();
            app::handlers::export_::dialog::save_export_preferences(s, *s.export_session.dialog);
            std::printf("  of which saving the preferences: %.1f ms\n",
                        std::chrono::duration<double, std::milli>(Clock::now() - c).count());
            const auto d = Clock::now();
            // The copy is never read; making it is what is timed.
            auto tracks = s.document.track_manager;
            std::printf("  of which copying the tracks: %.1f ms\n",
                        std::chrono::duration<double, std::milli>(Clock::now() - d).count());
        }
        std::printf("start_export, 4 h at 10 Hz (%zu points), 50 clips: best %.1f ms, mean %.1f ms\n", track.points.size(), best,
                    total / kRounds);
    }

    // (2) Editor messages against the library, alternating.
    constexpr double kFrames = 20 * 30;
    double library_total = 0, editor_total = 0;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        // A fresh state for every round, with one 20 s clip and without the stub runner of part
        // (1), so this export really renders.
        app::AppState s = editor_state(clip, 1, 20, dir);
        export_::ExportJob job = app::handlers::export_::execution::build_export_job(s, *s.export_session.dialog, 0, 20);
        // A name of its own keeps the library's file apart from the editor's ride.mp4.
        job.output_path = dir / "library.mp4";
        auto [tx, rx] = export_::service::make_pipe<export_::service::ExportEvent>(0);
        // Both flags stay false for the whole run, so the library export is neither cancelled nor
        // paused.
        auto cancel = std::make_shared<std::atomic<bool>>(false), pause = std::make_shared<std::atomic<bool>>(false);
        auto t = Clock::now();
        if (!export_::job::run_full_export(job, tx, cancel, pause)) return 1;
        const double library_s = std::chrono::duration<double>(Clock::now() - t).count();

        // Clears the last round's output before the clock starts. In a first run there is no such
        // file, which remove does not treat as an error.
        fs::remove(dir / "ride.mp4");
        t = Clock::now();
        app::handlers::export_::handle_export_message(s, app::ExportMessage::StartExport{});
        // The end is noticed only at a poll, so up to about 50 ms of waiting counts as editor
        // time: 0.5 % of a 10 s export. A start that is refused leaves the loop at once and is
        // caught by the check for Completed.
        while (s.export_session.status.in_progress()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            app::handlers::export_::handle_export_message(s, app::ExportMessage::PollProgress{});
        }
        const double editor_s = std::chrono::duration<double>(Clock::now() - t).count();
        if (!s.export_session.status.is<app::ExportRunStatus::Completed>()) {
            std::fprintf(stderr, "editor export did not complete\n");
            return 1;
        }
        std::printf("round %d: library %.1f fps, editor %.1f fps\n", round + 1, kFrames / library_s, kFrames / editor_s);
        library_total += library_s;
        editor_total += editor_s;
    }
    // The rates divide all 1,800 frames by the summed seconds instead of averaging the rates of
    // the rounds. The ratio is library time over editor time: 19 s against 20 s gives 0.950, an
    // editor at 95 % of the library's speed.
    std::printf("library export: %.1f fps; editor export: %.1f fps; ratio %.3f\n", kFrames * kRounds / library_total,
                kFrames * kRounds / editor_total, library_total / editor_total);
    return 0;
}

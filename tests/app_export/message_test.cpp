/*
 * Drives the export dialog by passing messages to handle_export_message and then looking at what
 * they left behind: the dialog, the session's run status, the saved settings, the recorded
 * analytics or a returned task. The dialog and the session each keep their own record of a run,
 * and closing the dialog must leave the session's alone. Remembered settings go to a preferences
 * file under the test home, which outlives a single state, so the table of setters deletes it
 * before each case. Two tests go further, one into the file manager request with a scripted
 * process runner, the other into a spawned service whose events arrive only by polling.
 */
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "app/export_state/export_reveal.h"
#include "app/handlers/export.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "export_fixture.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

using namespace testing;
using handlers::export_::handle_export_message;
using M = ExportMessage;

AppState dialog_state(const fs::path& dir) {
    AppState s = base_state();
    // The folder is assigned as a plain field before the name is set, so that the output path can
    // be formed from both; with the default format it ends in `ride.mp4`.
    ExportDialogState d;
    d.output_folder = dir;
    d.set_file_name("ride");
    s.export_session.dialog = d;
    return s;
}

// Reads the file anew instead of asking the state, so it tells what was really written. A failed
// load counts as nothing saved.
std::optional<preferences::LastExportSettings> saved_settings() {
    auto p = preferences::load_preferences();
    return p ? p->export_.last_settings : std::nullopt;
}

TEST(ExportMessages, SettersChangeTheDialogAndRememberOnlyTheRememberedSettings) {
    const fs::path dir = scratch("setters");
    // `before` prepares the dialog, `message` is the step under test and `check` looks at the
    // outcome. Several cases pin down corrected input: the name "../x" is shown as typed, but its
    // path uses ".._x.mp4" and stays in the folder, and a speed of 9 is cut to 4.
    struct Case {
        const char* what;
        std::function<void(ExportDialogState&)> before;
        M message;
        std::function<bool(const ExportDialogState&)> check;
        // Whether the message must write the settings file. The file name, the folded options and
        // the comparison layer belong to the current dialog and must not.
        bool remembered;
    } cases[] = {
        {"format to ProRes drops HDR", [](auto& d) { d.preserve_hdr = true, d.format = ExportFormat::Mp4H265; },
         M::SetFormat{ExportFormat::MovProRes},
         [&](const auto& d) { return !d.preserve_hdr && d.output_path == dir / "ride.mov"; }, true},
        {"HDR on selects H.265", [](auto& d) { d.set_format(ExportFormat::MovProRes); }, M::TogglePreserveHdr{},
         [&](const auto& d) { return d.preserve_hdr && d.format == ExportFormat::Mp4H265 && d.output_path == dir / "ride.mp4"; },
         true},
        {"PNG sequence has no extension", [](auto&) {}, M::SetFormat{ExportFormat::OverlayOnlyPngSequence},
         [&](const auto& d) { return d.output_path == dir / "ride"; }, true},
        {"empty name removes the path", [](auto&) {}, M::SetFileName{""},
         [](const auto& d) { return !d.output_path && d.file_name.empty(); }, false},
        {"name with a slash stays in the folder", [](auto&) {}, M::SetFileName{"../x"},
         [&](const auto& d) { return d.file_name == "../x" && d.output_path == dir / ".._x.mp4"; }, false},
        {"quality", [](auto&) {}, M::SetQuality{ExportQuality::Low720p},
         [](const auto& d) { return d.quality == ExportQuality::Low720p; }, true},
        {"speed", [](auto&) {}, M::SetExportSpeed{2}, [](const auto& d) { return d.speed == 2; }, true},
        {"speed beyond 16x", [](auto&) {}, M::SetExportSpeed{9}, [](const auto& d) { return d.speed == 4; }, true},
        {"advanced options", [](auto&) {}, M::ToggleAdvancedOptions{}, [](const auto& d) { return !d.advanced_options_expanded; },
         false},
        {"comparison layer", [](auto&) {}, M::ToggleSeparateComparisonExport{},
         [](const auto& d) { return d.separate_comparison; }, false},
        {"map orientation", [](auto&) {}, M::SetMapOrientation{MapOrientation::NorthUp},
         [](const auto& d) { return d.map_orientation == MapOrientation::NorthUp; }, true},
    };
    for (auto& c : cases) {
        // A file saved by an earlier case would make a message that remembers nothing look as if
        // it had saved.
        fs::remove_all(test_home() / "config");
        AppState s = dialog_state(dir);
        c.before(*s.export_session.dialog);
        // A setter finishes its work at once, so it hands back no task to run.
        EXPECT_TRUE(handle_export_message(s, c.message).is_none()) << c.what;
        EXPECT_TRUE(c.check(*s.export_session.dialog)) << c.what;
        EXPECT_EQ(saved_settings().has_value(), c.remembered) << c.what;
    }
}

TEST(ExportMessages, WithTheDialogClosedOnlyTheAudioPairActs) {
    AppState s = base_state();
    // Without a dialog these have nothing to act on: they must return no task and, as checked
    // after the loop, must not open one.
    for (M m : {M(M::SetFormat{ExportFormat::MovProRes}), M(M::SetFileName{"x"}), M(M::StartExport{}),
                M(M::ToggleUseTrimPoints{}), M(M::RevealInExplorer{}), M(M::ChooseOutputFolder{})})
        EXPECT_TRUE(handle_export_message(s, m).is_none());
    EXPECT_FALSE(s.export_session.dialog);
    // Volumes are held to 0 through 1, so 1.7 becomes 1. NaN needs its own rule, since it fails
    // every comparison and would pass through a plain clamp; it becomes 0.
    const std::pair<float, float> volumes[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.5f, 0.5f}, {NAN, 0.0f}};
    for (const auto& [in, out] : volumes) {
        handle_export_message(s, M::SetAudioVolume{in});
        EXPECT_EQ(s.playback.audio_volume, out) << in;
    }
    handle_export_message(s, M::ToggleAudioMuted{});
    EXPECT_TRUE(s.playback.audio_muted);
}

TEST(ExportMessages, StartAsksBeforeReplacingAndCancelKeepsTheSettings) {
    const fs::path dir = scratch("overwrite");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // start looks for it.
    std::ofstream(dir / "ride.mp4") << "old";
    AppState s = dialog_state(dir);
    s.export_session.dialog->quality = ExportQuality::Low720p;
    handle_export_message(s, M::StartExport{});
    // The question carries the bare file name, not the path.
    EXPECT_EQ(s.export_session.dialog->job_state, ExportJobState(ExportJobState::FileExists{"ride.mp4"}));
    // While the question is open no run has begun, so the session still counts as idle.
    EXPECT_TRUE(s.export_session.status.is<ExportRunStatus::Idle>());
    handle_export_message(s, M::CancelOverwrite{});
    EXPECT_TRUE(s.export_session.dialog->job_state.is<ExportJobState::Idle>());
    EXPECT_EQ(s.export_session.dialog->quality, ExportQuality::Low720p);

    handle_export_message(s, M::SetFormat{ExportFormat::OverlayOnlyPngSequence});
    // A PNG sequence goes into a folder named without an extension, so here a folder is what
    // stands in the way. It is enough that it exists; this one is empty.
    fs::create_directories(dir / "ride");
    handle_export_message(s, M::StartExport{});
    EXPECT_EQ(s.export_session.dialog->job_state, ExportJobState(ExportJobState::FileExists{"ride"}));

    // An empty name removes the output path. The start then has no target, and the state must end
    // as idle, not as another question.
    handle_export_message(s, M::SetFileName{""});
    handle_export_message(s, M::DismissExportResult{});
    handle_export_message(s, M::StartExport{});
    EXPECT_TRUE(s.export_session.dialog->job_state.is<ExportJobState::Idle>());
}

TEST(ExportMessages, PauseResumeAndCancelWithoutAService) {
    AppState s = dialog_state(scratch("controls"));
    // Dialog and session are filled separately because each keeps its own copy of the progress;
    // only the dialog's also has the rate of 30.
    s.export_session.dialog->job_state = ExportJobState::Running{42.0, 450, 900, 30.0};
    s.export_session.status = ExportRunStatus::Running{42.0, 450, 900};
    handle_export_message(s, M::PauseExport{});
    // Pausing keeps the counts and drops the first value, 42, which would no longer hold while the
    // run stands still.
    EXPECT_EQ(s.export_session.status, ExportRunStatus(ExportRunStatus::Paused{450, 900}));
    EXPECT_EQ(s.export_session.dialog->job_state, ExportJobState(ExportJobState::Paused{450, 900, 30.0}));
    handle_export_message(s, M::ResumeExport{});
    // The dropped value does not come back on resuming; it stays empty while the counts carry on
    // from 450 of 900.
    EXPECT_EQ(s.export_session.status, ExportRunStatus(ExportRunStatus::Running{std::nullopt, 450, 900}));
    EXPECT_EQ(s.export_session.dialog->job_state, ExportJobState(ExportJobState::Running{std::nullopt, 450, 900, 30.0}));
    handle_export_message(s, M::PauseExport{});
    handle_export_message(s, M::CancelExport{});
    EXPECT_TRUE(s.export_session.status.is<ExportRunStatus::Cancelled>());
    // The 50 is worked out from the counts, 450 of 900. It cannot come from the 42, which the
    // first pause removed.
    EXPECT_EQ(s.export_session.dialog->job_state, ExportJobState(ExportJobState::Cancelled{50}));
    handle_export_message(s, M::PollProgress{});  // nothing to drain
}

TEST(ExportMessages, CancelAnalyticsStageAndFigures) {
    using Clock = std::chrono::steady_clock;
    struct Case {
        const char* what;
        std::function<void(AppState&)> setup;
        // The stage follows from the recorded times. A tile start alone means "tiles", an encode
        // start outranks it, and a progress time is enough for "encode" even when no start was
        // noted.
        const char* stage;
    } cases[] = {
        {"before anything", [](AppState&) {}, "other"},
        {"during tile prefetch", [](AppState& s) { s.export_session.perf.tile_prefetch_start = Clock::now(); }, "tiles"},
        {"after the start",
         [](AppState& s) { s.export_session.perf.tile_prefetch_start = s.export_session.perf.encode_start = Clock::now(); },
         "encode"},
        {"after progress", [](AppState& s) { s.export_session.perf.last_progress = Clock::now(); }, "encode"},
    };
    for (auto& c : cases) {
        AppState s = dialog_state(scratch("cancel"));
        // The test keeps its own shared pointer, so it can read the events after handing the
        // client to the session.
        auto analytics = std::make_shared<RecordingAnalytics>();
        s.export_session.analytics = analytics;
        s.export_session.dialog->job_state = ExportJobState::Paused{450, 900, 30};
        c.setup(s);
        handle_export_message(s, M::CancelExport{});
        const json::Value* p = analytics->last("export_cancelled");
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(p->find("stage_at_cancel")->as_string(), c.stage) << c.what;
        EXPECT_EQ(p->find("progress_percent")->as_uint(), 50u);
        // Without rate samples the key is left out, not sent as zero, so a missing measurement
        // cannot pass for a rate of nothing.
        EXPECT_FALSE(p->find("p50_fps"));
        EXPECT_EQ(p->find("format")->as_string(), "Mp4H264");
    }
    // With no dialog a cancel is still reported. There is no format to name and no progress to
    // compute, so that key is absent and the percentage is 0, while the samples held by the
    // session still yield both rate figures.
    AppState closed = base_state();
    auto analytics = std::make_shared<RecordingAnalytics>();
    closed.export_session.analytics = analytics;
    closed.export_session.perf.fps_samples = {10, 20, 30, 40};
    handle_export_message(closed, M::CancelExport{});
    const json::Value* p = analytics->last("export_cancelled");
    // Compares the whole list in order, so an extra, missing or moved key fails.
    EXPECT_EQ(keys_of(*p), (std::vector<std::string>{"progress_percent", "stage_at_cancel", "p50_fps", "p95_fps"}));
    EXPECT_EQ(p->find("progress_percent")->as_uint(), 0u);
}

TEST(ExportMessages, FolderPickedAndCloseDialog) {
    AppState s = dialog_state(scratch("picked"));
    // An empty answer is what a dismissed picker sends, and the chosen folder must survive it.
    handle_export_message(s, M::OutputFolderPicked{std::nullopt});
    EXPECT_EQ(s.export_session.dialog->output_folder, test_home() / "picked");
    // Choosing only returns a task; the folder arrives later in a message of its own, as sent on
    // the next line.
    EXPECT_FALSE(handle_export_message(s, M::ChooseOutputFolder{}).is_none());
    handle_export_message(s, M::OutputFolderPicked{fs::path("/elsewhere")});
    // The name stays and is joined to the new folder. The session gets the folder as well, so it
    // is still known once the dialog has closed.
    EXPECT_EQ(s.export_session.dialog->output_path, fs::path("/elsewhere/ride.mp4"));
    EXPECT_EQ(s.export_session.output_folder, fs::path("/elsewhere"));
    EXPECT_EQ(saved_settings().has_value(), true);

    // Filled in first so that closing has something to clear.
    s.export_session.preview_canvas = s.overlay_canvas;
    s.export_session.status = ExportRunStatus::Running{};
    handle_export_message(s, M::CloseExportDialog{});
    EXPECT_FALSE(s.export_session.dialog);
    EXPECT_FALSE(s.export_session.preview_canvas);
    // Closing the dialog does not end the run, which goes on in the session.
    EXPECT_TRUE(s.export_session.status.is<ExportRunStatus::Running>());
}

TEST(ExportMessages, RevealOnlyForACompletedExport) {
    AppState s = dialog_state(scratch("reveal"));
    EXPECT_TRUE(handle_export_message(s, M::RevealInExplorer{}).is_none());
    s.export_session.dialog->job_state = ExportJobState::Failed{"x"};
    EXPECT_TRUE(handle_export_message(s, M::RevealInExplorer{}).is_none());
    // Of the states tried here only this one carries the path of a finished file, so it alone
    // yields a task. The task is not run.
    s.export_session.dialog->job_state = ExportJobState::Completed{"/out/ride.mp4", 1, 1};
    EXPECT_FALSE(handle_export_message(s, M::RevealInExplorer{}).is_none());
}

TEST(RevealInFileManager, AsksTheFileManagerThenFallsBackToTheFolder) {
    // The two UTF-8 bytes of the accented letter are escaped one by one. The apostrophe must be
    // escaped too, because the address is later placed between single quotes in an argument, as
    // the check on the first call shows.
    EXPECT_EQ(handlers::export_::file_uri("/a b/r\xc3\xa9'x\".mp4"), "file:///a%20b/r%C3%A9%27x%22.mp4");
    std::vector<std::vector<std::string>> calls;
    // Counts the calls that are still to fail. At 1 the first call exits with 1 and the second
    // with 0; below zero they all succeed.
    int fail_first = 1;
    // Records the arguments and starts no process, so the test needs neither a desktop nor the two
    // programs.
    auto runner = [&](const std::vector<std::string>& argv) -> Result<platform::ProcessOutput> {
        calls.push_back(argv);
        platform::ProcessOutput out;
        out.exit_code = fail_first-- > 0 ? 1 : 0;
        return out;
    };
    EXPECT_TRUE(handlers::export_::reveal_in_file_manager("/out/-ride.mp4", runner));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0][0], "gdbus");
    EXPECT_NE(std::find(calls[0].begin(), calls[0].end(), "['file:///out/-ride.mp4']"), calls[0].end());
    // The second attempt names the folder and not the file, since xdg-open would open the video
    // itself.
    EXPECT_EQ(calls[1], (std::vector<std::string>{"xdg-open", "file:///out"}));

    calls.clear();
    // Now the first call succeeds, and a second one would mean that the folder opens in addition.
    fail_first = 0;
    EXPECT_TRUE(handlers::export_::reveal_in_file_manager("/out/ride.mp4", runner));
    EXPECT_EQ(calls.size(), 1u);
}

TEST(ExportMessages, PollDrainsTheServiceInOrder) {
    FakeService fake;
    AppState s = dialog_state(scratch("poll"));
    // The job function sends both events itself and returns at once, so they may be waiting before
    // the test polls for the first time.
    s.export_session.service = fake.spawn([](export_::ExportJob&, const export_::service::EventSender& ev, auto&, auto&) {
        using E = export_::service::ExportEvent;
        ev.send(E::Started{10});
        ev.send(E::Progress{std::nullopt, 5, 10, 25.0});
        return export_::ExportResult{};
    });
    s.export_session.dialog->set_format(ExportFormat::OverlayOnlyProRes4444);
    handle_export_message(s, M::StartExport{});
    // Shows only that the job arrived. It is recorded before the function runs, so its events may
    // not have been sent yet.
    ASSERT_TRUE(fake.wait_for(1));
    // Events reach the state only through PollProgress, so the loop has to keep sending it. It
    // ends when the progress event has left a rate sample, or after 400 rounds of 5 ms.
    for (int i = 0; i < 400 && s.export_session.perf.fps_samples.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        handle_export_message(s, M::PollProgress{});
    }
    // The values are those of the second event, so the start was handled before the progress and
    // did not overwrite it.
    EXPECT_EQ(s.export_session.dialog->job_state, ExportJobState(ExportJobState::Running{std::nullopt, 5, 10, 25.0}));
}

}  // namespace
}  // namespace corvanta::app

// The editor's export messages driving the real export service on a generated clip.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/state/export_session_state.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "app/views/export/export_views.h"
#include "common/tone_clip.h"
#include "export_fixture.h"
#include "platform/process.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace testing;
using M = ExportMessage;
using Driver = ui::testing::AppDriver<AppState, Message>;

// An existing file is reused without a look at its length, so clips of different lengths need
// different file names, as clip6 and clip20 have.
bool make_clip(const fs::path& path, int seconds) {
    if (fs::exists(path)) return true;
    auto r = platform::run_process(corvanta::testing::tone_clip_command("testsrc2=size=640x360:rate=30", seconds, path));
    return r && r->exit_code == 0;
}

// Prints one codec name per stream and then the duration on the last line, a layout the caller
// relies on. If the process cannot be run, the result is empty.
std::string probe(const fs::path& path) {
    auto r = platform::run_process(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_name:format=duration", "-of", "csv=p=0", path.string()});
    return r ? r->stdout_text : std::string();
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Builds a driver whose dialog is already open with the name "ride". Timeline and settings are
// filled in first because the dialog reads them as it opens.
std::unique_ptr<Driver> editor_with_clip(const fs::path& clip, double clip_seconds, const fs::path& folder, double in,
                                         double out) {
    ui::Application<AppState, Message> app;
    app.boot = [=] {
        AppState s = base_state();
        auto c = clip_at(0, clip_seconds, clip);
        c.resolution = {640, 360};
        s.document.timeline.clips.push_back(c);
        set_timeline(s, clip_seconds, in, out);
        preferences::LastExportSettings last;
        last.quality = ExportQuality::Low720p;
        last.quality_level = ExportQualityLevel::Smallest;
        // Hardware encoding is off so that the result does not hang on the encoders of the machine
        // running the test.
        last.hardware_acceleration = false;
        s.preferences.export_.last_settings = last;
        handlers::export_::dialog::open_export_dialog(s, fixed_env(folder));
        s.export_session.dialog->set_file_name("ride");
        return std::pair{std::move(s), Task::none()};
    };
    app.update = update_dispatch;
    // Only the export dialog is drawn, so a text search cannot match anything in the rest of the
    // editor.
    app.view = [](const AppState& s) { return views::export_::export_modal(s); };
    app.subscription = subscriptions::build_subscriptions;
    return std::make_unique<Driver>(std::move(app), ui::Size{1400, 900});
}

// Runs the 50 ms poll on the fake clock while the real export threads work.
template <class Pred>
bool poll_until(Driver& d, Pred done, int max_ms = 120000) {
    // Each round moves the fake clock by 50 ms but sleeps 10 ms of real time, which is what the
    // limit counts. The default of 120000 therefore allows 12000 rounds: at least two real minutes
    // and ten minutes on the fake clock.
    for (int waited = 0; waited < max_ms; waited += 10) {
        d.advance(std::chrono::milliseconds(50), std::chrono::milliseconds(50));
        if (done(d.state())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ExportEndToEnd, OverwriteQuestionThenAnExportOfTheRange) {
    const fs::path dir = scratch("e2e_done");
    const fs::path clip = test_home() / "clip6.mp4";
    ASSERT_TRUE(make_clip(clip, 6));
    std::ofstream(dir / "ride.mp4") << "old";
    auto d = editor_with_clip(clip, 6, dir, 1, 4);

    // Because ride.mp4 already exists, starting only raises the question and no export runs. The
    // confirmation is what sets the status to in progress.
    d->send(Message::Export{M::StartExport{}});
    EXPECT_EQ(d->state().export_session.dialog->job_state, ExportJobState(ExportJobState::FileExists{"ride.mp4"}));
    EXPECT_TRUE(d->find("\"ride.mp4\""));
    d->send(Message::Export{M::ConfirmOverwrite{}});
    EXPECT_TRUE(d->state().export_session.status.in_progress());

    // Failure also ends the wait, so the next check asks for Completed and prints the failure
    // message if there is one.
    ASSERT_TRUE(poll_until(*d, [](const AppState& s) { return !s.export_session.status.in_progress(); }));
    ASSERT_TRUE(d->state().export_session.status.is<ExportRunStatus::Completed>())
        << (d->state().export_session.status.is<ExportRunStatus::Failed>()
                ? d->state().export_session.status.get_if<ExportRunStatus::Failed>()->message
                : "");
    const auto* done = d->state().export_session.dialog->job_state.get_if<ExportJobState::Completed>();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->output_path, dir / "ride.mp4");
    d->pump();
    EXPECT_TRUE(d->find("Export Complete"));

    const std::string info = probe(dir / "ride.mp4");
    EXPECT_NE(info.find("h264"), std::string::npos) << info;
    EXPECT_NE(info.find("aac"), std::string::npos) << info;
    // Takes the last line of the output. The text ends with a newline, so the search starts one
    // character before it and finds the break in front of the duration; for "h264\naac\n3.0\n"
    // that leaves "3.0".
    const double duration = std::stod(info.substr(info.rfind('\n', info.size() - 2) + 1));
    // The range from 1 to 4 gives 3 s, and the tolerance of 0.15 s is 4.5 frames at 30 fps.
    EXPECT_NEAR(duration, 3.0, 0.15) << info;
}

TEST(ExportEndToEnd, CancelHalfWayKeepsTheReplacedFileAndLeavesNoPartialFile) {
    const fs::path dir = scratch("e2e_cancel");
    const fs::path clip = test_home() / "clip20.mp4";
    ASSERT_TRUE(make_clip(clip, 20));
    std::ofstream(dir / "ride.mp4") << "old";
    auto d = editor_with_clip(clip, 20, dir, 0, 20);
    // The confirmation is sent without a start message before it, which goes straight to exporting
    // although ride.mp4 exists.
    d->send(Message::Export{M::ConfirmOverwrite{}});
    ASSERT_TRUE(poll_until(*d, [](const AppState& s) {
        const auto* r = s.export_session.status.get_if<ExportRunStatus::Running>();
        // True once a fifth of the frames are done, for example frame 120 of 600. The second half
        // stops the wait if the export ends early, so the assertion below can report it instead of
        // a timeout.
        return (r && r->total_frames > 0 && r->current_frame * 5 >= r->total_frames) || !s.export_session.status.in_progress();
    }));
    ASSERT_TRUE(d->state().export_session.status.in_progress()) << "the export ended before it could be cancelled";
    d->send(Message::Export{M::CancelExport{}});
    // The dialog shows the cancelled phase right after the message, without waiting for the export
    // threads to finish.
    const auto* cancelled = d->state().export_session.dialog->job_state.get_if<ExportJobState::Cancelled>();
    ASSERT_TRUE(cancelled);
    EXPECT_GT(cancelled->percent, 0);
    EXPECT_TRUE(d->find(fmt::format("Export was cancelled at {}%", cancelled->percent)));

    // The job winds down on its own threads; then only the old file is left.
    auto only_old = [&] {
        // One other entry, such as a partial file, is enough to fail, and the old file must still
        // have its old content.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "ride.mp4") return false;
        return read_all(dir / "ride.mp4") == "old";
    };
    bool clean = false;
    // Checks up to 1000 times with 10 ms between checks, about 10 s, and leaves the loop as soon
    // as the folder is as expected.
    for (int i = 0; i < 1000 && !(clean = only_old()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(clean);
}

}  // namespace
}  // namespace corvanta::app
